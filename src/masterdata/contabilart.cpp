/*
 * Edits the accounting accounts of one article as two parallel rows, local and NIIF, each on its
 * own tab built from the same table of boxes. Opening builds the tabs, attaches the account checks
 * and puts both rows into editing, appending a row where there is none. sugerir() overwrites the
 * visible tab's row with the accounts of the IVA rate, the group or the family, without storing
 * them. Saving handles the local row first, and tras_grabar_local() then stores the NIIF row and
 * finishes.
 */
#include "masterdata/contabilart.h"
#include "platform/core/literal.h"

#include "accounting/fdmcnt.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <vector>

VELMORA_REGISTRE_VENTANA(Tfcontabilart)

namespace {

// Describes one box for both tabs, which works because the local and NIIF tables use the same
// column names.
struct Caja {
    const char* etiqueta;
    const char* columna;
    // False for the withholding rate and the minimum base, which get a number box and no chart
    // picker.
    bool cuenta;
};

// The boxes of both tabs, in the order of their labels.
const Caja kCajas[] = {
    {"Inventario/Compras:", "COAR_CTAINV", true},    {"I.V.A. en compras:", "COAR_CTAIVAC", true},
    {"Ventas:", "COAR_CTAVNT", true},                {"I.V.A. en ventas:", "COAR_CTAIVAV", true},
    {"Costo ventas:", "COAR_CTACOS", true},          {"Estampilla/Consumo:", "COAR_CTACONS", true},
    {"Devoluciones:", "COAR_CTADEV", true},          {"Compras:", "COAR_CTACOMP", true},
    {"Retefuente compras:", "COAR_CTARTFTE", true},  {"Retefuente ventas:", "COAR_CTARTFTEV", true},
    {"Tarifa Retefuente:", "COAR_RTFTE", false},     {"Base mínima:", "COAR_RTBASE", false},
    {"Rete. ICA compras:", "COAR_CTARTICA", true},   {"Rete. ICA ventas:", "COAR_CTARTICAV", true},
    {"IVA Devoluciones:", "COAR_CTAIVADV", true},    {"IVA Dev. Compras:", "COAR_CTAIVADC", true},
    {"Fomento:", "COAR_CTAFOMENTO", true},
};

// Local accounts checked against the chart when typed.
const char* const kRevisadas[] = {"COAR_CTAINV",  "COAR_CTAIVAC", "COAR_CTAIVAV",  "COAR_CTACONS",  "COAR_CTAVNT",
                                  "COAR_CTACOS",  "COAR_CTACOMP", "COAR_CTADEV",   "COAR_CTARTFTE", "COAR_CTARTFTEV"};
// NIIF boxes that open the NIIF chart on a double click.
const char* const kNiifConCatalogo[] = {"COAR_CTAINV", "COAR_CTAIVADV", "COAR_CTAIVADC", "COAR_CTAFOMENTO"};

// A suggestion: the source table's columns and the row's columns they go to.
struct Copia {
    const char* tabla;
    // Each ? is bound by position, so the values passed to copie() must follow this order: family
    // first, then group.
    const char* llave;   // the bound key condition
    std::vector<std::pair<const char*, const char*>> columnas;
};

// Has no withholding columns, so those accounts, the rate and the base keep what they had.
// sugerir() uses it for either tab, so the NIIF row receives the same accounts as the local one.
const Copia kDeTarifa{"TARIFA_IVA",
                      "TAIV_COD = ?",
                      {{"TAIV_CTAINV", "COAR_CTAINV"},
                       {"TAIV_CTACOMP", "COAR_CTACOMP"},
                       {"TAIV_CTAIVACMP", "COAR_CTAIVAC"},
                       {"TAIV_CTAIVAVNT", "COAR_CTAIVAV"},
                       {"TAIV_CTAVTA", "COAR_CTAVNT"},
                       {"TAIV_CTADEV", "COAR_CTADEV"},
                       {"TAIV_CTACOSTO", "COAR_CTACOS"}}};
// Also replaces the withholding accounts, base and percentage, which a suggestion by IVA rate
// leaves alone.
const Copia kDeGrupo{"GRUPO_INVENTARIO",
                     "FAIN_COD = ? AND GRIN_COD = ?",
                     {{"GRIN_CTAINV", "COAR_CTAINV"},
                      {"GRIN_CTACMP", "COAR_CTACOMP"},
                      {"GRIN_CTAIVAC", "COAR_CTAIVAC"},
                      {"GRIN_CTAIVAV", "COAR_CTAIVAV"},
                      {"GRIN_CTAVNT", "COAR_CTAVNT"},
                      {"GRIN_CTADEV", "COAR_CTADEV"},
                      {"GRIN_CTACOS", "COAR_CTACOS"},
                      {"GRIN_CTARTFC", "COAR_CTARTFTE"},
                      {"GRIN_CTARTFV", "COAR_CTARTFTEV"},
                      {"GRIN_RTFBASE", "COAR_RTBASE"},
                      {"GRIN_RTFPORC", "COAR_RTFTE"}}};
// The targets are the same as in kDeGrupo, but the accounts come from the group's NIIF columns.
// The withholding base and percentage have no NIIF version here and are shared. The sales column
// is spelled CTAVTA, not CTAVNT as in the local set.
const Copia kDeGrupoNiif{"GRUPO_INVENTARIO",
                         "FAIN_COD = ? AND GRIN_COD = ?",
                         {{"GRIN_CTAINVNIIF", "COAR_CTAINV"},
                          {"GRIN_CTACMPNIIF", "COAR_CTACOMP"},
                          {"GRIN_CTAIVACNIIF", "COAR_CTAIVAC"},
                          {"GRIN_CTAIVAVNIIF", "COAR_CTAIVAV"},
                          {"GRIN_CTAVTANIIF", "COAR_CTAVNT"},
                          {"GRIN_CTADEVNIIF", "COAR_CTADEV"},
                          {"GRIN_CTACOSNIIF", "COAR_CTACOS"},
                          {"GRIN_CTARTFCNIIF", "COAR_CTARTFTE"},
                          {"GRIN_CTARTFVNIIF", "COAR_CTARTFTEV"},
                          {"GRIN_RTFBASE", "COAR_RTBASE"},
                          {"GRIN_RTFPORC", "COAR_RTFTE"}}};
// The family's local accounts, whichever tab is shown.
const Copia kDeFamilia{"FAMILIA_INVENTARIO",
                       "FAIN_COD = ?",
                       {{"FAIN_CTAINV", "COAR_CTAINV"},
                        {"FAIN_CTACMP", "COAR_CTACOMP"},
                        {"FAIN_CTAIVAC", "COAR_CTAIVAC"},
                        {"FAIN_CTAIVAV", "COAR_CTAIVAV"},
                        {"FAIN_CTAVNT", "COAR_CTAVNT"},
                        {"FAIN_CTADEV", "COAR_CTADEV"},
                        {"FAIN_CTACOS", "COAR_CTACOS"},
                        {"FAIN_CTARTFC", "COAR_CTARTFTE"},
                        {"FAIN_CTARTFV", "COAR_CTARTFTEV"}}};

// Copies the source row found by `llaves` into the current row of d (put into editing);
// nothing when there is no such row.
void copie(const Copia& c, const std::vector<fb::Value>& llaves, ds::ClientDataset& d) {
    // The SELECT lists the source columns in the order of the pairs, so value i of the result
    // belongs to target i. Table, columns and condition come from the constants above; the keys
    // are bound.
    QStringList columnas;
    for (const auto& [origen, destino] : c.columnas) columnas << L(origen);
    fb::Statement st(fdm->Velmora, L("SELECT %1 FROM %2 WHERE %3").arg(columnas.join(u','), L(c.tabla), L(c.llave)));
    for (size_t i = 0; i < llaves.size(); ++i) st.bind(int(i), llaves[i]);
    st.execute();
    if (!st.next()) return;
    // All values are read before the first one is written, so field handlers that run on
    // assignment cannot interfere with the open statement.
    std::vector<fb::Value> valores;
    for (int i = 0; i < columnas.size(); ++i) valores.push_back(st.value(i));
    if (!d.isEditing()) d.edit();
    // Values are copied as they come, so an empty account in the source also replaces one already
    // typed in the row.
    for (size_t i = 0; i < valores.size(); ++i) d.field(L(c.columnas[i].second)) = valores[i];
}

} // namespace

Tfcontabilart::Tfcontabilart(QWidget* parent)
    : TMarcoDetalle(parent, "Fcontabilart", "Contabilización artículo"),
      familia(kit::take(fdm->familia_articulo)),
      grupo(kit::take(fdm->grupo_articulo)),
      tarifa_iva(fdm->tarifa_iva_articulo) {
    maestro = CArticuloContabil = datos("CArticuloContabil", "SELECT * FROM CONTABIL_ARTICULO WHERE ARTI_COD = :ARTI");
    CContaartn = datos("CContaartn", "SELECT * FROM CONTABIL_ARTICULO_NIIF WHERE ARTI_COD = :ARTI");
    for (ds::ClientDataset* d : {CArticuloContabil, CContaartn}) {
        d->setParam("ARTI", articulo);
        // Runs for the row appended when the article has none. It ties the row to the article and
        // starts the rate and the base at 0 instead of null.
        d->onNewRecord = [this](ds::ClientDataset& x) {
            x.field("ARTI_COD") = articulo;
            x.field("COAR_RTFTE") = 0;
            x.field("COAR_RTBASE") = 0;
        };
    }

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    cuerpo()->addWidget(PageControl1, 1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BSugerir = boton("F5: Sugerir", "BSugerir", [this] { sugerir(); }, Qt::Key_F5);
    BCancelar = boton("ESC: Cancelar", "BCancelar", [this] { closeWindow(); });
    editar_tras_fallo = true;
    despues_de_grabar = [this] { tras_grabar_local(); };

    abra({518, 340}, {CArticuloContabil, CContaartn}, [this] {
        // The order of the tabs matters: sugerir() takes index 1 to mean the NIIF row.
        PageControl1->addTab(pestana(false, CArticuloContabil), "Colgap Dec.2649");
        PageControl1->addTab(pestana(true, CContaartn), "NIIF");
        PageControl1->setCurrentIndex(0);
        for (const char* c : kRevisadas)
            CArticuloContabil->field(L(c)).onChange = [this](ds::Field& f) { fdmcnt->revise_cuenta(f, false, this); };
        for (ds::ClientDataset* d : {CArticuloContabil, CContaartn}) {
            if (d->isEmpty()) d->append();
            else d->edit();
        }
    });
}

// Builds one tab bound to the given dataset and records its boxes, so that caja() can find them
// and eventFilter() can recognise those with a picker.
QWidget* Tfcontabilart::pestana(bool niif, ds::ClientDataset* d) {
    auto* p = new QWidget;
    p->setObjectName(niif ? "TabNiif" : "TabColgap");
    auto* f = new kit::Form(p, d);
    auto* g = new QGridLayout(p);
    const int n = int(std::size(kCajas));
    // Rounding up keeps the boxes in two halves. With 17 boxes each half holds up to 9 rows: box 8
    // ends the first at row 8, and box 9 starts the second at row 0, grid column 2. Rounding down
    // to 8 would push box 16 into a third half.
    const int mitad = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        const Caja& c = kCajas[i];
        const QString columna = L(c.columna);
        // The suffix keeps the object names of the two tabs distinct; the bound column is the same
        // in both.
        const QString nombre = niif ? columna + "_NIIF" : columna;
        QLineEdit* e = c.cuenta ? f->text(columna, {}, nombre) : f->number(columna, {}, nombre);
        cajas_[{niif, columna}] = e;
        const int fila = i % mitad;
        const int col = i / mitad * 2;
        g->addWidget(new QLabel(QString::fromUtf8(c.etiqueta), p), fila, col);
        g->addWidget(e, fila, col + 1);
        // On the local tab all account boxes open the chart; on the NIIF tab just those in
        // kNiifConCatalogo do.
        const bool con_catalogo =
            c.cuenta && (!niif || std::find_if(std::begin(kNiifConCatalogo), std::end(kNiifConCatalogo), [&](const char* x) {
                                      return columna == L(x);
                                  }) != std::end(kNiifConCatalogo));
        if (con_catalogo) {
            pickers_[e] = {d, niif, columna};
            e->installEventFilter(this);
        }
    }
    g->setRowStretch(mitad, 1);
    return p;
}

// Returns null for a column that has no box, so the result needs a check when the name is not one
// from kCajas.
QLineEdit* Tfcontabilart::caja(bool niif, const QString& columna) const {
    const auto it = cajas_.find({niif, columna});
    return it == cajas_.end() ? nullptr : it->second;
}

bool Tfcontabilart::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonDblClick) {
        // The cast gives null for an object that is not a line edit, and null is never a key of
        // pickers_, so such events go on to the base class.
        const auto it = pickers_.find(qobject_cast<QLineEdit*>(obj));
        if (it != pickers_.end()) {
            const Selector& s = it->second;
            // What has been typed must reach the field before the chart opens, and if it is
            // refused the chart does not open. The double click is consumed either way, so the box
            // does not also select a word.
            if (kit::commitTyping(this)) acciones([&] { fdmcnt->elija_cuenta(s.d->field(s.columna), s.niif, this); });
            return true;
        }
    }
    return TMarcoDetalle::eventFilter(obj, ev);
}

void Tfcontabilart::sugerir() {
    if (!kit::dialogs::askDestructive(kPregunta, this)) return;
    const bool niif = PageControl1->currentIndex() == 1;
    ds::ClientDataset& d = niif ? *CContaartn : *CArticuloContabil;
    // The setting chooses the source: any value other than GRUPOS means the IVA rate. With GRUPOS,
    // the group is used when the article has one, and the family otherwise.
    const bool por_grupos = fdm->configuracion("INVENTARIO", "ARTICULOS",
                                               "OPCION PARA CAMBIAR AUTOMATICAMENTE LAS CTAS CONTABLES DEL ARTICULO") ==
                            L("GRUPOS");
    if (!por_grupos) {
        bool ok = false;
        // The rate code arrives as text. If it is empty or not a whole number, nothing is copied
        // and the row stays as it was.
        const int tarifa = tarifa_iva.trimmed().toInt(&ok);
        if (ok) copie(kDeTarifa, {tarifa}, d);
    } else if (!grupo.isEmpty()) {
        copie(niif ? kDeGrupoNiif : kDeGrupo, {familia, grupo}, d);
    } else {
        copie(kDeFamilia, {familia}, d);
    }
}

void Tfcontabilart::tras_grabar_local() {
    // The NIIF row only once the local one is stored; a refusal keeps it pending.
    if (CContaartn->isEditing() && !CContaartn->tryPost()) return;
    // Zero errors are tolerated, so a positive count means the row was not stored. It goes back
    // into editing for correction, and grabado() is not reached, although the local row is already
    // saved.
    if (CContaartn->applyUpdates(0) > 0) {
        CContaartn->edit();
        return;
    }
    grabado();
}
