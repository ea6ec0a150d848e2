/*
 * Edits the prices of one article per price list, and shows the history of one of those prices in
 * a second window. The price grid is driven by field handlers: choosing a list copies its
 * percentages, a percentage or rounding suggests a price, and a typed price can work its
 * percentage back, with recalculando_ stopping the circle. The review panel writes accepted prices
 * straight to the database and then reads the grid again around unsaved changes. Saving stores the
 * price rows together with the article's minimum price and maximum discount. The history window
 * gets its article and list through fdm and fdmArt.
 */
#include "masterdata/preciosart.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/core/dates.h"
#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QChart>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QLineSeries>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QValueAxis>

VELMORA_REGISTRE_VENTANA(Tfpreciosart)
VELMORA_REGISTRE_VENTANA(Tfhistprecios)

namespace {

const QString kFacturacion = QStringLiteral("FACTURACION");
const QString kArticulos = QStringLiteral("ARTICULOS");

QLineEdit* caja(bool soloLectura = true) {
    auto* e = new QLineEdit;
    e->setReadOnly(soloLectura);
    return e;
}

// Rounds to whole units, halves to even, as the cost boxes show it.
QString entero(Decimal v) { return v.round(0).toString(0); }

} // namespace

// ==================================================================== prices

Tfpreciosart::Tfpreciosart(QWidget* parent)
    : TMarcoDetalle(parent, "Fpreciosart", "Precios artículo") {
    fb::Database* bd = &fdm->Velmora;
    CListas = datos("CListas", L("SELECT LIPR_COD, LIPR_NOM, LIPR_COMI, LIPR_COMIMONTO, LIPR_MARGEN, LIPR_UTIL, "
                                 "LIPR_AUTO, LIPR_MODIF, SUCU_ID, LIPR_DIASMAX, LIPR_FECINI, LIPR_FECFIN, LIPR_PREDET "
                                 "FROM LISTA_PRECIOS ORDER BY LIPR_COD"));
    const int sucursal = fdm->sucursal;
    if (sucursal != 0) {
        // A branch sees its own lists and those of branch 0. In branch 3, lists with SUCU_ID 3 and
        // 0 pass and one with 2 does not; working as branch 0 sets no filter.
        CListas->onFilterRecord = [sucursal](ds::ClientDataset& d) {
            const int s = int(d.field("SUCU_ID").asInt());
            return s == sucursal || s == 0;
        };
        CListas->setFiltered(true);
    }
    // Held in memory, with no query behind it: the opening block fills it with the code and name
    // pairs that the "Lista" column offers.
    CNombres = new ds::ClientDataset(this, "CNombres");
    CNombres->addField("LIPR_COD", ds::FieldType::Integer);
    CNombres->addField("LIPR_NOM", ds::FieldType::Text, 30);

    CArticulo = datos("CArticulo", L("select arti_unidad, arti_des, taiv_porc, arti_precio, arti_dtomax from articulo a, "
                                     "tarifa_iva t where a.taiv_cod = t.taiv_cod and arti_cod = :ARTI"));
    CArticulo->setParam("ARTI", articulo);
    maestro = CPreciosart = datos("CPreciosart", L("SELECT * FROM PRECIOS_ARTICULO WHERE ARTI_COD = :ARTI_COD"), bd);
    CPreciosart->setParam("ARTI_COD", articulo);
    CRevisa = datos("CRevisa", L("select * from revisa_precios_articulo(:ARTI, :FECHA)"));

    // ---- header
    auto* cabecera = new QGridLayout;
    // Places a caption and its box side by side and returns the caption, so that the cost captions
    // can be hidden together with their boxes.
    auto fila = [&](int f, int c, const QString& texto, QWidget* w) {
        auto* l = new QLabel(texto);
        cabecera->addWidget(l, f, c);
        cabecera->addWidget(w, f, c + 1);
        return l;
    };
    fila(0, 0, L("Descripción:"), EDescripcion = caja());
    fila(1, 0, L("Unidad:"), EUnidad = caja());
    fila(1, 2, L("IVA:"), EIva = caja());
    FArticulo = formulario(CArticulo);
    EPrecio = FArticulo->number("ARTI_PRECIO", {}, "EPrecio");
    EDtomax = FArticulo->number("ARTI_DTOMAX", {}, "EDtomax");
    fila(2, 0, L("P.Mínimo:"), EPrecio);
    fila(2, 2, L("+ Imptos:"), EPrmasiva = caja());
    fila(3, 0, L("Dto.Máximo:"), EDtomax);
    LCostoprom = fila(0, 4, L("Costo promedio:"), ECostoprom = caja());
    LCostopromIva = fila(1, 4, L("+ Imptos:"), ECostopromIva = caja());
    LUltcosto = fila(2, 4, L("Ultimo costo:"), EUltcosto = caja());
    LUltcostoIva = fila(3, 4, L("+ Imptos:"), EUltcostoIva = caja());
    cuerpo()->addLayout(cabecera);

    // ---- price rows
    DBGridEh1 = rejilla(CPreciosart, "DBGridEh1", "Precios");
    // The row stores the list's code while the cell shows its name, both taken from CNombres.
    DBGridEh1->addColumn("LIPR_COD", "Lista", 120).setLookupList(CNombres, "LIPR_COD", "LIPR_NOM").setLookupShowsName();
    DBGridEh1->addColumn("PRAR_FIJO", "Precio", 80);
    DBGridEh1->addColumn("PRAR_NOMBRE", "Nombre", 150);
    DBGridEh1->addColumn("PRAR_MARGEN", "%Rentab", 55).setDisplayFormat("0.00");
    DBGridEh1->addColumn("PRAR_UTIL", "%Util", 55).setDisplayFormat("0.00");
    DBGridEh1->addColumn("PRAR_AUTO", "Auto", 35).setCheckBox();
    DBGridEh1->addColumn("PRAR_REDON", "Redon.", 45);
    DBGridEh1->addColumn("PRAR_COMI", "%Comi", 50).setDisplayFormat("0.00");
    DBGridEh1->addColumn("PRAR_COMIMONTO", "Monto comi", 70);
    DBGridEh1->addColumn("PRAR_CONSUMO", "Consumo", 60);
    DBGridEh1->addColumn("PRAR_CANTMIN", "Cant. Min", 60);
    DBGridEh1->addColumn("PRAR_DTO1", "Dto.1", 50);
    DBGridEh1->addColumn("PRAR_DTO2", "Dto.2", 50);
    DBGridEh1->addColumn("PRAR_COMIC", "Com.Cob.", 55);
    esc_cierra(DBGridEh1);
    navegador(CPreciosart, "DBNavigator1",
              kit::NavFirst | kit::NavPrior | kit::NavNext | kit::NavLast | kit::NavInsert | kit::NavDelete |
                  kit::NavCancel);

    // ---- review panel
    PRevisa = new QWidget(this);
    PRevisa->setObjectName("PRevisa");
    auto* rv = new QVBoxLayout(PRevisa);
    rv->addWidget(new QLabel(L("Revisión de Precios del artículo")));
    DBGridRevisa = rejilla(CRevisa, "DBGridRevisa", {}, false);
    DBGridRevisa->addColumn("NOMLISTA", "Lista", 120).setReadOnly();
    DBGridRevisa->addColumn("COSTO", "Costo", 70).setReadOnly();
    DBGridRevisa->addColumn("PORC", "%", 45).setReadOnly();
    DBGridRevisa->addColumn("FIJO", "Pr.Actual", 70).setReadOnly();
    DBGridRevisa->addColumn("SUGERIDO", "Sugerido", 70).setReadOnly();
    DBGridRevisa->addColumn("DIFER", "Dif.", 60).setReadOnly();
    DBGridRevisa->addColumn("NUEVO", "Nuevo pr.", 70);
    DBGridRevisa->addColumn("OK", "OK", 30).setCheckBox();
    rv->addWidget(DBGridRevisa);
    auto* rb = new QHBoxLayout;
    BAceptarRev = new QPushButton(L("F2:Aceptar"));
    BCancelarRev = new QPushButton(L("Esc:Cancelar"));
    connect(BAceptarRev, &QPushButton::clicked, this, [this] { acciones([this] { acepte_revision(); }); });
    connect(BCancelarRev, &QPushButton::clicked, this, [this] { acciones([this] { cancele_revision(); }); });
    rb->addStretch();
    rb->addWidget(BAceptarRev);
    rb->addWidget(BCancelarRev);
    rv->addLayout(rb);
    cuerpo()->addWidget(PRevisa);
    PRevisa->hide();

    // ---- buttons and keys (F2 and Esc act on the review panel while it shows)
    BGrabar = boton(L("F2: Grabar"), "BGrabar", [this] { grabe(); });
    BCopiar = boton(L("F5:Copiar todas"), "BCopiar", [this] { copie_todas(); });
    BRevisar = boton(L("F6: Revisar"), "BRevisar", [this] { revise(); });
    BVariacion = boton(L("F8: Variación"), "BVariacion", [this] { variacion(); });
    separe();
    BCancelar = boton(L("ESC:Cancelar"), "BCancelar", [this] { closeWindow(); });
    // These keys are bound apart from their buttons because their meaning depends on whether the
    // review panel shows.
    bindKey(Qt::Key_F2, [this] {
        if (PRevisa->isVisible()) acciones([this] { acepte_revision(); });
        else if (BGrabar->isEnabled()) grabe();
    });
    // Copying prices under an open review would change rows the user cannot attend to, so the key
    // rests until the panel closes.
    bindKey(Qt::Key_F5, [this] {
        if (!PRevisa->isVisible()) acciones([this] { copie_todas(); });
    });
    bindKey(Qt::Key_F6, [this] {
        if (!PRevisa->isVisible() && BRevisar->isEnabled()) acciones([this] { revise(); });
    });
    bindKey(Qt::Key_Escape, [this] {
        if (PRevisa->isVisible()) acciones([this] { cancele_revision(); });
        else closeWindow();
    });

    // ---- row rules
    CPreciosart->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ARTI_COD") = articulo;
        d.field("PRAR_AUTO") = "N";
        d.field("PRAR_CONSUMO") = 0;
        d.field("PRAR_FIJO") = 0;
        d.field("PRAR_CANTMIN") = 0;
        // redondeo_ is read in the opening block before empiece, so new rows start with the
        // configured rounding.
        d.field("PRAR_REDON") = redondeo_;
    };
    sin_codigo_se_descarta(CPreciosart, "LIPR_COD");
    CPreciosart->afterScroll = [this](ds::ClientDataset& d) {
        // A row the cursor reaches goes into edit at once. One without a list is left as it is,
        // and so is a row already being edited.
        if (!d.isEditing() && !d.isEmpty() && !d.field("LIPR_COD").isNull()) d.edit();
        // Whether the price can be typed depends on the row's "Auto" mark, so it is decided again
        // at each move.
        ajuste_columna_precio();
    };

    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            DBGridEh1->setFocus();
            // Lists may have changed while another window was in front, and lista_cambiada copies
            // its figures from here.
            CListas->refresh();
        });
    });

    abra({784, 349}, {CListas, CNombres, CArticulo, CPreciosart}, [this] {
        // Without this right the window still opens for consultation; grabe, revise and
        // acepte_revision test derecho_ themselves as well, since keys can reach them without the
        // buttons.
        derecho_ = fdm->valide_acceso(fdm->modulo, 3);
        BGrabar->setEnabled(derecho_);
        BRevisar->setEnabled(derecho_);
        utilidad_ = fdm->configuracion(kFacturacion, kArticulos, L("SUGERIR PRECIOS CON PORCENTAJE DE MARGEN O UTILIDAD")) ==
                    L("UTILIDAD");
        calcular_ = fdm->configuracion(kFacturacion, kArticulos,
                                       L("CALCULAR EL PORCENTAJE DE UTILIDAD/MARGEN AL DIGITAR PRECIO FIJO MANUAL")) ==
                    L("SI");
        redondeo_ = fdm->configuracion_entero(kFacturacion, kArticulos, L("REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS"));
        // One percentage column is open at a time: "%Util" when the setting says "UTILIDAD",
        // "%Rentab" for any other value.
        DBGridEh1->columnByField("PRAR_MARGEN")->setReadOnly(utilidad_);
        DBGridEh1->columnByField("PRAR_UTIL")->setReadOnly(!utilidad_);

        EDescripcion->setText(CArticulo->field("ARTI_DES").asString());
        EUnidad->setText(CArticulo->field("ARTI_UNIDAD").asString());
        EIva->setText(CArticulo->field("TAIV_PORC").asDecimal().toString(2));
        // Kept to compare at saving, so that actualice_articulo updates just the figure that
        // differs.
        precio_inicial_ = CArticulo->field("ARTI_PRECIO").asDecimal();
        dtomax_inicial_ = CArticulo->field("ARTI_DTOMAX").asDecimal();
        muestre_prmasiva();
        CArticulo->field("ARTI_PRECIO").onChange = [this](ds::Field&) { muestre_prmasiva(); };

        const bool costos = fdm->configuracion(kFacturacion, kArticulos, L("VER COSTOS EN CONSULTA DE PRECIOS")) == L("SI");
        for (QWidget* w : std::initializer_list<QWidget*>{ECostoprom, ECostopromIva, EUltcosto, EUltcostoIva, LCostoprom,
                                                          LCostopromIva, LUltcosto, LUltcostoIva})
            w->setVisible(costos);
        if (costos) {
            const QString unidad = CArticulo->field("ARTI_UNIDAD").asString();
            const QDate hoy = QDate::currentDate();
            // Turns the rate into a factor: with 19 it is 1.19, and a cost of 1000 shows as 1190
            // with taxes.
            const Decimal iva = Decimal(1) + CArticulo->field("TAIV_PORC").asDecimal() / Decimal(100);
            const Decimal prom = fdmArt->costo_promedio(articulo, unidad, hoy);
            const Decimal ult = fdmArt->ultimo_costo(articulo, unidad, hoy);
            ECostoprom->setText(entero(prom));
            ECostopromIva->setText(entero(prom * iva));
            EUltcosto->setText(entero(ult));
            EUltcostoIva->setText(entero(ult * iva));
        }

        // The list column offers the lists that apply to the article today, and names
        // every list the article already has.
        fdmArt->lista_listas(articulo, L("S"), listas_, QDate::currentDate());
        for (CListas->first(); !CListas->eof(); CListas->next()) {
            const QString nombre = CListas->field("LIPR_NOM").asString();
            const fb::Value codigo = CListas->field("LIPR_COD").value();
            // A null answer means the article has no row for this list.
            const bool tiene = CPreciosart->lookup("LIPR_COD", {codigo}, "LIPR_COD").isNull() == false;
            // A list that no longer applies is still named when the article has a price in it;
            // otherwise its row would show no name. A list that neither applies nor is used is
            // left out.
            if (!listas_.contains(nombre) && !tiene) continue;
            CNombres->append();
            CNombres->field("LIPR_COD") = codigo;
            CNombres->field("LIPR_NOM") = nombre;
            CNombres->post();
        }

        CPreciosart->field("LIPR_COD").onChange = [this](ds::Field&) { lista_cambiada(); };
        // A typed margin sets the price through sugiera, and the price handler may write a margin
        // back. That second write happens with recalculando_ on, so it suggests nothing and the
        // chain ends there.
        CPreciosart->field("PRAR_MARGEN").onChange = [this](ds::Field& f) {
            if (!recalculando_ && !f.isNull()) sugiera(f.asString(), "M");
        };
        CPreciosart->field("PRAR_UTIL").onChange = [this](ds::Field& f) {
            if (!recalculando_ && !f.isNull()) sugiera(f.asString(), "U");
        };
        CPreciosart->field("PRAR_REDON").onChange = [this](ds::Field&) { redondeo_cambiado(); };
        CPreciosart->field("PRAR_FIJO").onChange = [this](ds::Field&) { precio_cambiado(); };
        CPreciosart->field("PRAR_AUTO").onChange = [this](ds::Field&) { ajuste_columna_precio(); };

        empiece(CPreciosart);
        ajuste_columna_precio();
        DBGridEh1->setFocus();
    });
}

// Minimum price with tax, to two decimals: 1000 at a rate of 19 gives 1190.00. Called at opening
// and after each change of the price.
void Tfpreciosart::muestre_prmasiva() {
    const Decimal iva = Decimal(1) + CArticulo->field("TAIV_PORC").asDecimal() / Decimal(100);
    EPrmasiva->setText((CArticulo->field("ARTI_PRECIO").asDecimal() * iva).round(2).toString(2));
}

void Tfpreciosart::ajuste_columna_precio() {
    if (!CPreciosart->isActive()) return;
    // An automatic row has its price locked. With no rows the column stays open, so the first row
    // can be typed.
    DBGridEh1->columnByField("PRAR_FIJO")->setReadOnly(!CPreciosart->isEmpty() &&
                                                       CPreciosart->field("PRAR_AUTO").asString() == L("S"));
}

// Asks the database procedure for the price that a percentage gives on this row's list and
// rounding. tipo is "M" for a margin and "U" for a utility; text that is not a number leaves the
// price as it was.
void Tfpreciosart::sugiera(const QString& porcentaje, const char* tipo) {
    const std::optional<Decimal> p = Decimal::parse(porcentaje);
    if (!p) return;
    // The six values go by position: article, list, date, percentage, type and rounding, with 0
    // when the row has no rounding.
    const fb::Value precio = fdm->Velmora.scalar(
        L("SELECT PRECIO FROM SUGIERE_PRECIO(?, ?, ?, ?, ?, ?)"),
        {articulo, CPreciosart->field("LIPR_COD").value(), QDate::currentDate(), *p, QString::fromLatin1(tipo),
         CPreciosart->field("PRAR_REDON").isNull() ? fb::Value(0) : CPreciosart->field("PRAR_REDON").value()});
    // This assignment wakes precio_cambiado, which may in turn adjust the percentage.
    CPreciosart->field("PRAR_FIJO") = precio;
}

// Gives the row the figures of the list just chosen, replacing whatever it had in those five
// fields.
void Tfpreciosart::lista_cambiada() {
    ds::Field& lista = CPreciosart->field("LIPR_COD");
    if (lista.isNull()) return;
    const fb::Value codigo = lista.value();
    auto valor = [&](const char* campo) { return CListas->lookup("LIPR_COD", {codigo}, QString::fromLatin1(campo)); };
    // The figures are fetched before the first one is assigned, because the assignments below set
    // off price suggestions of their own.
    const fb::Value margen = valor("LIPR_MARGEN"), util = valor("LIPR_UTIL"), comi = valor("LIPR_COMI"),
                    monto = valor("LIPR_COMIMONTO"), automatico = valor("LIPR_AUTO");
    CPreciosart->field("PRAR_MARGEN") = margen;
    // Margin and utility can both suggest a price; utility is set second, so its price is the one
    // that remains.
    CPreciosart->field("PRAR_UTIL") = util;
    CPreciosart->field("PRAR_COMI") = comi;
    CPreciosart->field("PRAR_COMIMONTO") = monto;
    // Set last, and it just locks or opens the price column; the price suggested above is not
    // touched.
    CPreciosart->field("PRAR_AUTO") = automatico;
}

void Tfpreciosart::redondeo_cambiado() {
    if (recalculando_) return;
    // Null and zero both count as no percentage. A new row, which receives its rounding before it
    // has percentages, therefore suggests nothing.
    auto puesto = [](ds::Field& f) { return !f.isNull() && !f.asDecimal().isZero(); };
    ds::Field& margen = CPreciosart->field("PRAR_MARGEN");
    ds::Field& util = CPreciosart->field("PRAR_UTIL");
    if (puesto(margen)) sugiera(margen.asString(), "M");
    if (puesto(util)) sugiera(util.asString(), "U");
}

// Works the percentage back from a price, when the setting asks for it and the row is not
// automatic. A zero price is passed over; it would also be the divisor of the margin.
void Tfpreciosart::precio_cambiado() {
    if (!calcular_ || CPreciosart->field("PRAR_AUTO").asString() == L("S")) return;
    const Decimal precio = CPreciosart->field("PRAR_FIJO").asDecimal();
    if (precio.isZero()) return;
    const fb::Value lista = CPreciosart->field("LIPR_COD").value();
    // Without a list the text is empty, which is treated below like "N".
    const QString modif = lista.isNull() ? QString() : CListas->lookup("LIPR_COD", {lista}, "LIPR_MODIF").toString();
    // Raised while the percentage is written, so its handler does not suggest a new price over the
    // one just typed.
    recalculando_ = true;
    try {
        const Decimal m = fdmArt->precio_minimo(articulo, CArticulo->field("ARTI_UNIDAD").asString(), Decimal(1),
                                                modif == L("S") ? L("S") : L("N"));
        // A zero base gives nothing to measure against, and the utility would divide by it.
        if (!m.isZero()) {
            // Utility is measured on the base and margin on the price. With a base of 800 and a
            // price of 1000, the utility is 200 * 100 / 800 = 25.00 and the margin 200 * 100 /
            // 1000 = 20.00.
            if (utilidad_)
                CPreciosart->field("PRAR_UTIL") = ((precio - m) * Decimal(100) / m).round(2);
            else
                CPreciosart->field("PRAR_MARGEN") = ((precio - m) * Decimal(100) / precio).round(2);
        }
    } catch (...) {
        // Lowered on failure too; left on, it would silence the percentage and rounding handlers
        // for the rest of the window's life.
        recalculando_ = false;
        throw;
    }
    recalculando_ = false;
}

// Copies rounding and price from the default list's row to the article's other rows. The changes
// stay in the grid until F2 saves them.
void Tfpreciosart::copie_todas() {
    if (!kit::commitTyping(this)) return;
    // If several lists are marked as default, the one with the lowest code is used.
    const fb::Value predet =
        fdm->Velmora.scalar(L("SELECT FIRST 1 LIPR_COD FROM LISTA_PRECIOS WHERE LIPR_PREDET = 'S' ORDER BY LIPR_COD"));
    if (predet.isNull()) {
        fdm->mostrar_advertencia(kSinPredeterminada);
        return;
    }
    // The row in hand must be accepted before the cursor may leave it; a refusal ends the copy
    // with nothing changed.
    if (CPreciosart->isEditing() && !CPreciosart->tryPost()) return;
    if (CPreciosart->isEmpty()) return;
    CPreciosart->locate("LIPR_COD", predet);   // without the default list's row, the current row serves
    // The source is remembered by bookmark, so the loop can recognise it and the cursor can return
    // to it.
    const ds::ClientDataset::Bookmark fuente = CPreciosart->bookmark();
    const fb::Value redondeo = CPreciosart->field("PRAR_REDON").value();
    const fb::Value precio = CPreciosart->field("PRAR_FIJO").value();
    // Moving to the source row can put it in edit again through afterScroll, so it is posted
    // before the loop moves on.
    if (CPreciosart->isEditing() && !CPreciosart->tryPost()) return;
    for (int r = 0; r < CPreciosart->recordCount(); ++r) {
        CPreciosart->setRecNo(r);
        if (CPreciosart->bookmark() == fuente) continue;
        // afterScroll has usually put the row in edit already; this covers a row it passed over.
        if (!CPreciosart->isEditing()) CPreciosart->edit();
        CPreciosart->field("PRAR_REDON") = redondeo;
        // The price goes after the rounding on purpose: a changed rounding suggests a price from
        // the row's percentages, and the copied price must be the one that stands.
        CPreciosart->field("PRAR_FIJO") = precio;
        CPreciosart->post();
    }
    CPreciosart->gotoBookmark(fuente);
}

// Runs the revision procedure afresh for today at each call, so prices accepted earlier are taken
// into account.
void Tfpreciosart::revise() {
    if (!derecho_) return;
    CRevisa->close();
    CRevisa->setParam("ARTI", articulo);
    CRevisa->setParam("FECHA", QDate::currentDate());
    CRevisa->open();
    PRevisa->show();
    DBGridRevisa->setFocus();
}

void Tfpreciosart::acepte_revision() {
    if (!derecho_ || !kit::commitTyping(this)) return;
    // A tick or a new price still in the edited row is posted first, so that the loop reads it.
    if (CRevisa->isEditing()) CRevisa->post();
    {
        // The ticked prices share one transaction and the commit comes after the last of them, so
        // an error on the way never reaches it.
        fb::Transaction tr(fdm->Velmora);
        for (int r = 0; r < CRevisa->recordCount(); ++r) {
            CRevisa->setRecNo(r);
            // Rows without the tick are passed over, even if a new price was typed in them.
            if (CRevisa->field("OK").asString() != L("S")) continue;
            fdm->Velmora.exec(tr, L("update precios_articulo set prar_fijo = ? where arti_cod = ? and lipr_cod = ?"),
                              {CRevisa->field("NUEVO").value(), articulo, CRevisa->field("LISTA").value()});
        }
        tr.commit();
    }
    // The panel closes first; then the grid is read again, because the update went past it and it
    // still holds the old prices.
    cancele_revision();
    relea_precios();
}

void Tfpreciosart::cancele_revision() {
    // Closing the dataset discards ticks and typed prices, so the next revision starts clean.
    CRevisa->close();
    PRevisa->hide();
    DBGridEh1->setFocus();
}

// Reads the stored rows again; a row the user changed and did not save keeps the user's
// values (a new row comes back as new).
void Tfpreciosart::relea_precios() {
    // The row in hand is posted so that it counts among the changed ones; if it is refused, its
    // typing is dropped.
    if (CPreciosart->isEditing() && !CPreciosart->tryPost()) CPreciosart->cancel();
    struct Fila {
        // Tells rows to be appended from rows to be edited after the reading.
        bool nueva;
        std::vector<fb::Value> valores;
    };
    std::vector<Fila> cambiadas;
    const int n = CPreciosart->fieldCount();
    // The values are copied out before cancelUpdates, which throws the pending changes away.
    for (int r = 0; r < CPreciosart->rowCount(); ++r) {
        const ds::RowStatus st = CPreciosart->rowStatus(r);
        if (st == ds::RowStatus::Unchanged) continue;
        Fila f{st == ds::RowStatus::Inserted, {}};
        for (int c = 0; c < n; ++c) f.valores.push_back(CPreciosart->value(r, c));
        cambiadas.push_back(std::move(f));
    }
    CPreciosart->cancelUpdates();
    CPreciosart->close();
    CPreciosart->open();
    {
        // Putting the values back must not run the handlers; they would suggest prices and
        // recompute percentages over what the user had.
        ds::RulesSuspended sin_reglas(*CPreciosart);
        const int lista = CPreciosart->field("LIPR_COD").index();
        for (const Fila& f : cambiadas) {
            // A changed row is found again by its list. If list 2 was typed at 1500 and the review
            // stored 1400, the reading brings 1400 and this edit puts 1500 back as a pending
            // change. A row whose list is no longer found is added.
            if (f.nueva || !CPreciosart->locate("LIPR_COD", f.valores[size_t(lista)])) CPreciosart->append();
            else CPreciosart->edit();
            for (int c = 0; c < n; ++c) CPreciosart->field(c) = f.valores[size_t(c)];
            CPreciosart->post();
        }
    }
    empiece(CPreciosart);
}

// The history is kept per article and list, so a row without a list has none to show.
void Tfpreciosart::variacion() {
    if (CPreciosart->isEmpty() || CPreciosart->field("LIPR_COD").isNull()) return;
    // Both values must be in place before the window is opened, as its constructor picks them up
    // from there.
    fdm->articulo_consulta = articulo;
    fdmArt->lista_precios = CPreciosart->field("LIPR_COD").asString();
    ventanas::abra(L("Tfhistprecios"));
}

// Writes the two figures that belong to the article and not to its price rows. It uses the
// caller's transaction and leaves the commit to the caller.
void Tfpreciosart::actualice_articulo(fb::Transaction& tr) {
    const Decimal precio = CArticulo->field("ARTI_PRECIO").asDecimal();
    const Decimal dtomax = CArticulo->field("ARTI_DTOMAX").asDecimal();
    if (precio != precio_inicial_)
        fdm->Velmora.exec(tr, L("update articulo set arti_precio = ? where arti_cod = ?"), {precio, articulo});
    if (dtomax != dtomax_inicial_)
        fdm->Velmora.exec(tr, L("update articulo set arti_dtomax = ? where arti_cod = ?"), {dtomax, articulo});
}

// Prepares the frame's three hooks and then calls grabar(), so the steps below run from there and
// not in the order written.
void Tfpreciosart::grabe() {
    if (!derecho_ || PRevisa->isVisible()) return;
    valide = [this] {
        // Posted first, because actualice_articulo reads the price and discount from this dataset.
        if (CArticulo->isEditing()) CArticulo->post();
        // A row without a real list is dropped. List 0 is the default list of every
        // company: its row is kept like any other.
        if (CPreciosart->isEditing()) {
            const ds::Field& lista = CPreciosart->field("LIPR_COD");
            // A null list never survives. A code of 0 or less survives just when CListas has it,
            // so 0 is kept where that list exists.
            if (lista.isNull() || (lista.asInt() <= 0 && CListas->lookup("LIPR_COD", {lista.value()}, "LIPR_COD").isNull()))
                CPreciosart->cancel();
        }
        if (CPreciosart->isEditing() && !CPreciosart->tryPost()) return false;
        if (!CPreciosart->hasChanges()) {
            // Only the article changed: its updates go alone.
            fb::Transaction tr(fdm->Velmora);
            actualice_articulo(tr);
            tr.commit();
        }
        return true;
    };
    // The article's figures travel in the transaction of the price rows, so both are committed
    // together.
    CPreciosart->beforeCommit = [this](fb::Transaction& tr) { actualice_articulo(tr); };
    despues_de_grabar = [this] {
        // Leaves word that the article's data changed; TFNuevoarti::grabe clears this mark once
        // its article is saved.
        fdmArt->articulo_modificado = true;
        closeWindow();
    };
    grabar();
}

// ==================================================================== price history

Tfhistprecios::Tfhistprecios(QWidget* parent)
    : TMarco(parent, "Fhistprecios", "Histórico precios"), articulo(kit::take(fdm->articulo_consulta)),
      lista(fdmArt->lista_precios.toInt()) {
    // DESDE has no value yet; lea gives it one before it opens the query.
    CCambios = datos("CCambios", L("SELECT * FROM cambia_precios where arti_cod = :ARTI and lipr_cod = :LISTA "
                                   "and capr_fecha >= :DESDE"));
    CCambios->setParam("ARTI", articulo);
    CCambios->setParam("LISTA", lista);

    auto* cab = new QHBoxLayout;
    cab->addWidget(new QLabel(L("Artículo:")));
    cab->addWidget(EArticulo = caja());
    cab->addWidget(EDescripcion = caja());
    cab->addWidget(new QLabel(L("Desde:")));
    // The box writes the chosen date into desde_ and reads the changes again through lea.
    cab->addWidget(EDesde = caja_fecha("EDesde", &desde_, [this] { lea(); }));
    CBFiltros = new QCheckBox(L("Habilitar filtros"));
    cab->addWidget(CBFiltros);
    cuerpo()->addLayout(cab);

    Paginas = new QStackedWidget;
    DBGridEh1 = rejilla(CCambios, "DBGridEh1", "histoprecios", false);
    DBGridEh1->addColumn("CAPR_FECHA", "Fecha", 90);
    DBGridEh1->addColumn("CAPR_PRECIO", "Precio", 90);
    DBGridEh1->addColumn("CAPR_USUARIO", "Usuario", 90);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupSave);
    Paginas->addWidget(DBGridEh1);
    Grafico = new GraficoHistorico(this, L("Histórico de precios (miles)"), L("Neto"), false);
    Grafico->acciones = [this](const std::function<void()>& f) { return acciones(f); };
    Grafico->titulo_trabajo = windowTitle();
    Paginas->addWidget(Grafico);
    cuerpo()->addWidget(Paginas);
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    BHistorico = boton(L("F5:Gráfico"), "BHistorico", [this] { alterne(); }, Qt::Key_F5);
    separe();
    BSalir = boton(L("Esc: Salir"), "BSalir", [this] { closeWindow(); });

    // No dataset is handed over for opening, since the query still lacks its start date;
    // fije_desde does the first reading.
    abra({705, 296}, {}, [this] {
        EArticulo->setText(articulo);
        EDescripcion->setText(fdmArt->desc_articulo(articulo));
        // Starts at the first of January of the current year, so a window opened in July shows the
        // changes since January.
        fije_desde(QDate(QDate::currentDate().year(), 1, 1));
    });
}

// Keeps the variable and the box in step before reading, as lea takes the date from desde_.
void Tfhistprecios::fije_desde(const QDate& d) {
    desde_ = d;
    EDesde->setDate(d);
    lea();
}

// Reads the changes from desde_ on and feeds the same rows to the chart, so table and chart cover
// the same period.
void Tfhistprecios::lea() {
    CCambios->close();
    CCambios->setParam("DESDE", desde_);
    CCambios->open();
    std::vector<std::pair<QDate, double>> puntos;
    // Prices go to the chart in thousands, as its title says: 25500 becomes 25.5.
    for (int r = 0; r < CCambios->rowCount(); ++r)
        puntos.emplace_back(CCambios->value(r, CCambios->field("CAPR_FECHA").index()).toDate(),
                            CCambios->value(r, CCambios->field("CAPR_PRECIO").index()).toDouble() / 1000.0);
    Grafico->llene(puntos);
}

bool Tfhistprecios::muestra_grafico() const { return Paginas->currentWidget() == Grafico; }
int Tfhistprecios::puntos() const { return Grafico->puntos(); }

void Tfhistprecios::alterne() {
    // The cast gives both branches one pointer type, which the conditional operator needs.
    Paginas->setCurrentWidget(muestra_grafico() ? static_cast<QWidget*>(DBGridEh1) : Grafico);
    // Asked again after the switch: the button names the page the next press leads to, so it reads
    // "F5:Tabla" while the chart shows.
    BHistorico->setText(muestra_grafico() ? L("F5:Tabla") : L("F5:Gráfico"));
}

// Printer setup and printing belong to the chart object; the window just passes the calls on,
// whichever page is showing.
void Tfhistprecios::configure_impresora() { Grafico->configure_impresora(); }

void Tfhistprecios::imprima() { Grafico->imprima(); }
