/*
 * Lists the accounting interfaces of purchases and lets the user create, edit, copy and delete
 * them. The new and edit windows share one base, which builds two pages from the same table of
 * parts, one for the local accounts and one for NIIF, plus a grid of additional accounts. The
 * records live in datasets of the data modules, not in the windows, so the base opens them, hooks
 * its rules on them and unhooks them when destroyed. Opening runs in a fixed order: lists, default
 * rules, the derived window's own start, account checks, then the controls are loaded.
 */
#include "purchasing/interfaces_compra.h"

#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/reading_order.h"
#include "purchasing/fdmcmp.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

// The list names the other two windows as text (in ventanas::abra and modo_consulta), so renaming
// a class means changing those strings too.
VELMORA_REGISTRE_VENTANA(Tfinterfaces)
VELMORA_REGISTRE_VENTANA(Tfnvainterfaz)
VELMORA_REGISTRE_VENTANA(Tfmodinterfaz)

namespace {

// The parts of an interface in the order of its pages: caption, code column (none for
// the three accounts without code), account column and the codes its selector offers.
struct Parte {
    // Readers test the first character of codigo to know whether the part has a selector, so it
    // must point to a string and not be null.
    const char* etiqueta;
    const char* codigo;
    const char* cuenta;
    QStringList codigos;
};

// The single source for both pages, the account checks and the NIIF defaults. A part added here
// appears on both pages, so its columns must exist in the main dataset and in the NIIF one.
const std::vector<Parte>& partes() {
    static const std::vector<Parte> p{
        {"Cuenta invent.:", "INCO_INVEN", "INCO_CTAINVEN", {"A", "K", "N"}},
        {"IVA en compra:", "INCO_IVA", "INCO_CTAIVA", {"A", "K", "N"}},
        {"Consumo:", "INCO_CONSUMO", "INCO_CTACONSUMO", {"A", "K", "N"}},
        {"Descuento:", "", "INCO_CTADTO", {}},
        {"Adicional:", "", "INCO_CTAADIC", {}},
        {"Valor extra:", "", "INCO_CTAEXTRA", {}},
        {"Ret. fuente:", "INCO_RTFTE", "INCO_CTARTFTE", {"A", "P", "K", "N"}},
        {"Ret. IVA:", "INCO_RTIVA", "INCO_CTARTIVA", {"P", "K", "N"}},
        {"Ret. ICA:", "INCO_RTICA", "INCO_CTARTICA", {"P", "K", "N"}},
        {"Ret. CREE:", "INCO_RTCREE", "INCO_CTARTCREE", {"P", "K", "N"}},
        {"C. x pagar:", "INCO_CXP", "INCO_CTACXP", {"P", "K", "N"}},
    };
    return p;
}

const QString kCompras = QStringLiteral("COMPRAS");

} // namespace

// ==================================================================== the list

Tfinterfaces::Tfinterfaces(QWidget* parent) : TMarcoBusqueda(parent, L("Finterfaces"), L("Interfaces compras")) {
    // INCO_ID gets no grid column but must stay in the select: deleting, copying, editing and
    // finding the row again all go by it. The join leaves out interfaces whose document type is
    // outside the COMPRAS module.
    resultados(L("select inco_id, inco_nombre, pref_pre, tido_nomlargo, tico_cod, prco_pre, inco_confirmar "
                 "from interfaz_compras i, tipo_documento t where t.tido_cod = i.tido_cod and tido_modulo = 'COMPRAS'"),
               L("InterfComp"));
    DBGridEh1->addColumn(L("INCO_NOMBRE"), L("Interfaz"), 190);
    DBGridEh1->addColumn(L("TIDO_NOMLARGO"), L("Operación"), 140);
    DBGridEh1->addColumn(L("PREF_PRE"), L("Prefijo"), 50);
    DBGridEh1->addColumn(L("TICO_COD"), L("Comp."), 45);
    DBGridEh1->addColumn(L("PRCO_PRE"), L("Pref conta"), 60);
    DBGridEh1->addColumn(L("INCO_CONFIRMAR"), L("Confirmar"), 60).setCheckBox();
    DBGridEh1->setReadOnly(true);

    // Offers the series of the document type of the selected interface, found by its long name
    // because that is what the list's rows carry.
    CPrefcopia = datos(L("CPrefcopia"),
                       L("select p.pref_pre, d.tido_cod from prefijos p, tipo_documento d where d.tido_cod = p.tido_cod "
                         "and d.tido_modulo = 'COMPRAS' and d.tido_nomlargo = :NOMBRE order by p.pref_pre"));
    PCopia = new QFrame(this);
    PCopia->setObjectName(L("PCopia"));
    PCopia->setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(PCopia);
    CBNuevoprefijo = new QComboBox(PCopia);
    CBNuevoprefijo->setObjectName(L("CBNuevoprefijo"));
    BCopiarPanel = new QPushButton(L("F2: Copiar"), PCopia);
    BCopiarPanel->setObjectName(L("BCopiarPanel"));
    BCancelarPanel = new QPushButton(L("ESC: Cancelar"), PCopia);
    BCancelarPanel->setObjectName(L("BCancelarPanel"));
    fila->addWidget(new QLabel(L("Nuevo prefijo:"), PCopia));
    fila->addWidget(CBNuevoprefijo, 1);
    fila->addWidget(BCopiarPanel);
    fila->addWidget(BCancelarPanel);
    cuerpo()->addWidget(PCopia);
    PCopia->hide();
    connect(BCopiarPanel, &QPushButton::clicked, this, [this] { acciones([this] { copie(); }); });
    connect(BCancelarPanel, &QPushButton::clicked, this, [this] { acciones([this] { oculte_copia(); }); });
    // The key is bound to the whole window, so it must do nothing while the copy panel is hidden;
    // otherwise F2 would copy with whatever the combo last held.
    bindKey(Qt::Key_F2, [this] {
        if (!PCopia->isHidden()) acciones([this] { copie(); });
    });

    BNuevo = boton(L("F5: Nuevo"), L("BNuevo"), [] { ventanas::abra(L("Tfnvainterfaz")); }, Qt::Key_F5);
    BModificar = boton(L("F4: Modificar"), L("BModificar"), [this] { consulte(); }, Qt::Key_F4);
    BBorrar = boton(L("F3: Borrar"), L("BBorrar"), [this] { borre(); }, Qt::Key_F3);
    BCopiar = boton(L("F8: Copiar"), L("BCopiar"), [this] { muestre_copia(); }, Qt::Key_F8);
    separe();
    BSalir = boton(L("ESC:Salir"), L("BSalir"), [this] { closeWindow(); });
    modo_consulta(L("Tfmodinterfaz"), &fdm->interfaz_id, L("INCO_ID"));

    // Creating and editing happen in other windows, so the list is read again when this one
    // becomes active, looking for the same INCO_ID. The guard skips activations that come before
    // the window is built or its query open.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida() && resultado->isActive()) relea(L("INCO_ID"));
        });
    });
    abra({601, 306}, {criterios}, [this] { busque(); });
}

// An empty list or an id that is not positive ends it before the question. The id is taken before
// the dialog, so the row deleted is the one that was current when the question was asked.
void Tfinterfaces::borre() {
    if (resultado->isEmpty() || resultado->field(L("INCO_ID")).asInt() <= 0) return;
    const int id = int(resultado->field(L("INCO_ID")).asInt());
    if (!kit::dialogs::askDestructive(L("Esta seguro de borrar la interface ") + resultado->field(L("INCO_NOMBRE")).asString() + L("?"),
                                      this))
        return;
    // Its account lines and NIIF row go with it (cascaded keys).
    acciones([&] { fdm->Velmora.exec(L("delete from interfaz_compras where inco_id = ?"), {id}); });
    relea(L("INCO_ID"));
}

void Tfinterfaces::muestre_copia() {
    if (resultado->isEmpty()) return;
    // Closed first so that opening runs the query again with the type of the current row, not that
    // of an earlier copy.
    CPrefcopia->close();
    CPrefcopia->setParam(L("NOMBRE"), resultado->field(L("TIDO_NOMLARGO")).asString());
    CPrefcopia->open();
    kit::fillList(CBNuevoprefijo, *CPrefcopia, L("PREF_PRE"), L("PREF_PRE"));
    // No series is preselected: copie returns without copying when the text is empty, so the user
    // has to choose one.
    CBNuevoprefijo->setCurrentIndex(-1);
    PCopia->show();
    CBNuevoprefijo->setFocus();
}

void Tfinterfaces::oculte_copia() {
    PCopia->hide();
    CPrefcopia->close();
}

// Copies the current interface in three inserts, each selecting the rows of the origin and
// replacing the id; the header also takes the chosen series and the current user. With origin 7
// and new id 12, every row read where inco_id = 7 is written again with inco_id 12.
void Tfinterfaces::copie() {
    PCopia->hide();
    const QString prefijo = CBNuevoprefijo->currentText().trimmed();
    if (prefijo.isEmpty() || resultado->isEmpty()) return;
    const int origen = int(resultado->field(L("INCO_ID")).asInt());
    fb::Database& bd = fdm->Velmora;
    fb::Transaction tr(bd);
    // The new id is needed before the first insert, since the header, the further lines and the
    // NIIF row must all carry the same one.
    fdmcmp->SIdinterfazcmp->execProc();
    const int nuevo = int(fdmcmp->SIdinterfazcmp->param(L("ID")).toInt());
    // Every column of the row, the further lines and the NIIF row, under the new series.
    bd.exec(tr,
            L("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre, tico_cod, prco_pre, inco_confirmar, "
              "inco_inven, inco_iva, inco_cxp, inco_consumo, inco_rtfte, inco_rtiva, inco_rtica, inco_rtcree, "
              "inco_ctainven, inco_ctaiva, inco_ctacxp, inco_ctaconsumo, inco_ctaextra, inco_ctartfte, inco_ctartiva, "
              "inco_ctartica, inco_ctartcree, inco_ctadto, inco_ctaadic, inco_centro, inco_usuario, inco_fomento, "
              "inco_ctafomento, inco_ctadeguello) "
              "select ?, tido_cod, ?, inco_nombre, tico_cod, prco_pre, inco_confirmar, "
              "inco_inven, inco_iva, inco_cxp, inco_consumo, inco_rtfte, inco_rtiva, inco_rtica, inco_rtcree, "
              "inco_ctainven, inco_ctaiva, inco_ctacxp, inco_ctaconsumo, inco_ctaextra, inco_ctartfte, inco_ctartiva, "
              "inco_ctartica, inco_ctartcree, inco_ctadto, inco_ctaadic, inco_centro, ?, inco_fomento, "
              "inco_ctafomento, inco_ctadeguello from interfaz_compras where inco_id = ?"),
            {nuevo, prefijo, fdm->usuario, origen});
    bd.exec(tr,
            L("insert into interfaz_compras_ctas (inco_id, incc_item, incc_cuenta, incc_base, incc_porc, incc_valor, "
              "incc_db, incc_cn) select ?, incc_item, incc_cuenta, incc_base, incc_porc, incc_valor, incc_db, incc_cn "
              "from interfaz_compras_ctas where inco_id = ?"),
            {nuevo, origen});
    bd.exec(tr,
            L("insert into interfaz_compras_niif (inco_id, inco_inven, inco_iva, inco_cxp, inco_consumo, inco_rtfte, "
              "inco_rtiva, inco_rtica, inco_rtcree, inco_ctainven, inco_ctaiva, inco_ctacxp, inco_ctaconsumo, "
              "inco_ctaextra, inco_ctartfte, inco_ctartiva, inco_ctartica, inco_ctadto, inco_ctaadic, inco_ctartcree) "
              "select ?, inco_inven, inco_iva, inco_cxp, inco_consumo, inco_rtfte, inco_rtiva, inco_rtica, inco_rtcree, "
              "inco_ctainven, inco_ctaiva, inco_ctacxp, inco_ctaconsumo, inco_ctaextra, inco_ctartfte, inco_ctartiva, "
              "inco_ctartica, inco_ctadto, inco_ctaadic, inco_ctartcree from interfaz_compras_niif where inco_id = ?"),
            {nuevo, origen});
    // The three inserts share one transaction and become visible together, so other users don't
    // see a copy that has its header but lacks its lines.
    tr.commit();
    CPrefcopia->close();
    relea(L("INCO_ID"));
}

// ==================================================================== new and edit

TMarcoInterfaz::TMarcoInterfaz(QWidget* parent, const QString& nombre, const QString& titulo, bool nueva_)
    : TMarcoMaestro(parent, nombre, titulo), nueva(nueva_) {
    // These pointers borrow the data module's datasets and don't own them. Two interface windows
    // open at once would work on the same records and replace each other's rules.
    maestro = TIntercomp = fdmcmp->TIntercomp;
    TIntercmpctas = fdmcmp->TIntercmpctas;
    TIntcmpniif = fdmcmp->TIntcmpniif;
    editar_tras_fallo = true;
    // The data modules' datasets report through the program's error handling as the
    // window's own do.
    for (ds::ClientDataset* d : {TIntercomp, TIntercmpctas, TIntcmpniif, fdm->TTipodoc, fdm->TPrefijo, fdm->TTipocomp,
                                 fdm->TPrefconta})
        fdm->ConfigurarProviders(d);

    FInterfaz = formulario(TIntercomp);
    FNiif = formulario(TIntcmpniif);
    CBDocumento = new QComboBox(this);
    CBDocumento->setObjectName(L("CBDocumento"));
    CBComprobante = new QComboBox(this);
    CBComprobante->setObjectName(L("CBComprobante"));
    CBPrefijo = FInterfaz->lookup(L("PREF_PRE"), fdm->TPrefijo, L("PREF_PRE"), L("PREF_PRE"), {}, L("CBPrefijo"));
    CBPrefconta = FInterfaz->lookup(L("PRCO_PRE"), fdm->TPrefconta, L("PRCO_PREF"), L("PRCO_PREF"), {}, L("CBPrefconta"));
    CBCentro = FInterfaz->choice(L("INCO_CENTRO"), QStringList{L("B"), L("P")}, {}, L("CBCentro"));
    ENombre = FInterfaz->text(L("INCO_NOMBRE"), {}, L("ENombre"));
    CHConfirmar = FInterfaz->check(L("INCO_CONFIRMAR"), L("Ver comprobante en pantalla antes de grabar"), L("S"), L("N"),
                                   L("CHConfirmar"), kit::Form::Detached);
    // The document type of an interface being edited stays as stored.
    CBDocumento->setEnabled(nueva);

    auto* cabeza = new QGridLayout;
    cabeza->addWidget(new QLabel(L("Documento:"), this), 0, 0);
    cabeza->addWidget(CBDocumento, 0, 1);
    cabeza->addWidget(new QLabel(L("Prefijo:"), this), 0, 2);
    cabeza->addWidget(CBPrefijo, 0, 3);
    cabeza->addWidget(new QLabel(L("Nombre:"), this), 1, 0);
    cabeza->addWidget(ENombre, 1, 1, 1, 3);
    cabeza->addWidget(new QLabel(L("Comprobante:"), this), 2, 0);
    cabeza->addWidget(CBComprobante, 2, 1);
    cabeza->addWidget(new QLabel(L("Prefijo conta:"), this), 2, 2);
    cabeza->addWidget(CBPrefconta, 2, 3);
    cabeza->addWidget(new QLabel(L("C.Costos:"), this), 3, 0);
    cabeza->addWidget(CBCentro, 3, 1);
    cabeza->addWidget(CHConfirmar, 3, 2, 1, 2);
    cuerpo()->addLayout(cabeza);
    cuerpo()->addWidget(new QLabel(L("A: Artículo P:Proveedor I:Tarifa IVA K:Constante"), this));

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(L("Paginas"));
    Paginas->addTab(pagina(false), L("Colgap Dec.2649"));
    Paginas->addTab(pagina(true), L("NIIF"));
    cuerpo()->addWidget(Paginas, 1);
    // The NIIF record is created or put in edit when its page is entered, not when the window
    // opens, so an interface whose NIIF page is never visited doesn't gain a NIIF row here.
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) acciones([this] { entre_niif(); });
    });

    cuerpo()->addWidget(new QLabel(L("Cuentas adicionales "), this));
    DBGCuentas = rejilla(TIntercmpctas, L("DBGCuentas"));
    DBGCuentas->addColumn(L("INCC_CUENTA"), L("Cuenta"), 90);
    DBGCuentas->addColumn(L("INCC_BASE"), L("Base"), 90)
        .setPickList({L("SUBTOTAL"), L("IVA"), L("CONSUMO"), L("DESCUENTO"), L("ADICIONAL"), L("EXTRA")});
    DBGCuentas->addColumn(L("INCC_VALOR"), nueva ? L("Valor base") : L("Valor"), 80);
    DBGCuentas->addColumn(L("INCC_PORC"), L("Porc."), 60);
    DBGCuentas->addColumn(L("INCC_DB"), nueva ? L("Déb.") : L("Db/Cr"), 40).setCheckBox();
    DBNavigator1 = navegador(TIntercmpctas, L("DBNavigator1"), kit::NavAll & ~kit::NavRefresh, false);
    cuerpo()->addWidget(DBNavigator1);
    // Only the account column opens the account picker; on the other columns the handler returns
    // false without acting.
    doble_clic(DBGCuentas, [this](int columna) {
        if (DBGCuentas->column(columna).fieldName() != QLatin1String("INCC_CUENTA")) return false;
        fdmcnt->elija_cuenta(TIntercmpctas->field(L("INCC_CUENTA")), false, this);
        return true;
    });

    separe();
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton(L("ESC:Cancelar"), L("BCancelar"), [this] { closeWindow(); });

    // activated fires only when the user picks an entry. The setCurrentIndex calls in
    // muestre_listas therefore don't come back into elija_documento or elija_comprobante, which
    // themselves call muestre_listas.
    connect(CBDocumento, &QComboBox::activated, this, [this](int i) { acciones([&] { elija_documento(i); }); });
    connect(CBComprobante, &QComboBox::activated, this, [this](int i) { acciones([&] { elija_comprobante(i); }); });
}

TMarcoInterfaz::~TMarcoInterfaz() {
    // The datasets belong to the data modules and outlive the window: its rules go with it.
    for (ds::ClientDataset* d : {TIntercomp, TIntercmpctas, TIntcmpniif}) {
        // The handlers set in abra_interfaz and vigile_cuentas capture this window, so one left
        // behind would run on a destroyed object at the next change or new record.
        d->onNewRecord = nullptr;
        if (d->isActive())
            for (const Parte& p : partes())
                if (d->findField(L(p.cuenta))) d->field(L(p.cuenta)).onChange = nullptr;
    }
    if (TIntercmpctas->isActive() && TIntercmpctas->findField(L("INCC_CUENTA")))
        TIntercmpctas->field(L("INCC_CUENTA")).onChange = nullptr;
    // Discards what was not saved. An exception leaving a destructor would end the program, so
    // failures here are swallowed.
    try {
        TIntercomp->cancelUpdates();
        TIntercomp->close();
        fdm->TTipodoc->setFiltered(false);
    } catch (const std::exception&) {
    }
}

// Builds one page from partes(), a row per part: caption, selector if it has a code, account. Both
// pages come from the same loop and differ in form, dataset and the "N" added to the object names:
// INCO_IVA gives CBINCO_IVA on the first page and CBINCO_IVAN on the NIIF one.
QWidget* TMarcoInterfaz::pagina(bool niif) {
    auto* w = new QWidget(this);
    auto* filas = new QGridLayout(w);
    kit::Form* f = niif ? FNiif : FInterfaz;
    Pagina& pg = niif ? niif_ : local_;
    const QString sufijo = niif ? L("N") : QString();
    int r = 0;
    for (const Parte& p : partes()) {
        filas->addWidget(new QLabel(L(p.etiqueta), w), r, 0);
        if (*p.codigo) {
            QComboBox* s = f->choice(L(p.codigo), p.codigos, {}, L("CB") + L(p.codigo) + sufijo);
            s->setParent(w);
            filas->addWidget(s, r, 1);
            pg.selectores[L(p.codigo)] = s;
            const QString codigo = L(p.codigo);
            al_evento(s, QEvent::FocusOut, [this, niif, codigo] { acciones([&] { salga_selector(niif, codigo); }); });
        }
        QLineEdit* e = f->text(L(p.cuenta), {}, L("E") + L(p.cuenta) + sufijo);
        e->setParent(w);
        filas->addWidget(e, r, 2);
        pg.cuentas[L(p.cuenta)] = e;
        if (*p.codigo) {
            // The account edit is filed under its code column too, so salga_selector, which knows
            // only the code, can find it: INCO_IVA and INCO_CTAIVA lead to the same edit.
            pg.cuentas[L(p.codigo)] = e;
            e->setEnabled(false);   // until its code is "K"
        }
        const QString campo = L(p.cuenta);
        doble_clic(e, [this, niif, campo] {
            ds::ClientDataset* d = niif ? TIntcmpniif : TIntercomp;
            // With no record and none being inserted there is no field to receive the account. A
            // record just appended passes, because it is being edited.
            if (d->isEmpty() && !d->isEditing()) return;
            fdmcnt->elija_cuenta(d->field(campo), niif, this);
        });
        ++r;
    }
    return w;
}

// Returns null for a column without selector, such as INCO_CTADTO.
QComboBox* TMarcoInterfaz::selector(bool niif, const QString& campo) const {
    const auto& m = (niif ? niif_ : local_).selectores;
    const auto i = m.find(campo);
    return i == m.end() ? nullptr : i->second;
}

// Accepts the account column or its code column; null when the page has neither.
QLineEdit* TMarcoInterfaz::cuenta(bool niif, const QString& campo) const {
    const auto& m = (niif ? niif_ : local_).cuentas;
    const auto i = m.find(campo);
    return i == m.end() ? nullptr : i->second;
}

// Makes each change of an account field go through fdmcnt->revise_cuenta, told whether it is a
// NIIF account. Call it with the dataset open, since the handlers are put on its fields; columns
// the dataset lacks are skipped.
void TMarcoInterfaz::vigile_cuentas(bool niif) {
    ds::ClientDataset* d = niif ? TIntcmpniif : TIntercomp;
    for (const Parte& p : partes())
        if (d->findField(L(p.cuenta)))
            d->field(L(p.cuenta)).onChange = [this, niif](ds::Field& f) { fdmcnt->revise_cuenta(f, niif, this); };
}

// Calling edit only when needed keeps a record that is being inserted, or already has changes, as
// it is.
void TMarcoInterfaz::en_edicion(ds::ClientDataset* d) {
    if (!d->isEditing()) d->edit();
}

// Keeps the account in step with its code: only "K" carries an account of its own. Changing
// INCO_IVA from "K" to "A" clears INCO_CTAIVA and disables its edit; changing it back enables the
// edit, but the old account is gone.
void TMarcoInterfaz::salga_selector(bool niif, const QString& campo) {
    kit::Form* f = niif ? FNiif : FInterfaz;
    ds::ClientDataset* d = niif ? TIntcmpniif : TIntercomp;
    // The selector's value must reach the field first, because the decision below reads the field
    // and not the combo.
    if (!f->commit() || (d->isEmpty() && !d->isEditing())) return;
    QLineEdit* e = cuenta(niif, campo);
    if (!e) return;
    if (d->field(campo).asString() == QLatin1String("K")) {
        e->setEnabled(true);
        // Left forward (Tab, Enter): on to its account. Shift+Tab or a click goes where it went.
        QWidget* ahora = QApplication::focusWidget();
        // The account was still disabled when the focus moved, so Tab jumped over it to the
        // control that follows. Finding the focus there, inside it or nowhere is what tells that
        // the selector was left forward.
        QWidget* siguiente = kit::nextInReadingOrder(this, e, true);
        if (!ahora || (siguiente && (siguiente == ahora || siguiente->isAncestorOf(ahora)))) e->setFocus();
        return;
    }
    QString columna;
    for (const Parte& p : partes())
        if (campo == QLatin1String(p.codigo)) columna = L(p.cuenta);
    en_edicion(d);
    d->field(columna).clear();
    e->setEnabled(false);
}

// An empty dataset gets its row here, with "N" in every code from onNewRecord. The account checks
// are hooked afterwards, once there is a record.
void TMarcoInterfaz::entre_niif() {
    if (TIntcmpniif->isEmpty()) {
        TIntcmpniif->append();
    } else {
        en_edicion(TIntcmpniif);
    }
    vigile_cuentas(true);
}

// The derived window passes its start in inicio, which must leave TIntercomp on the record to
// show. It runs after the datasets are open and the new-record rules set, and before
// muestre_listas reads that record.
bool TMarcoInterfaz::abra_interfaz(QSize tamano, const std::function<void()>& inicio) {
    return abra(tamano, {}, [this, inicio] {
        fdm->TTipodoc->close();
        fdm->TTipodoc->open();
        fdm->TTipodoc->setFilter(L("TIDO_MODULO = ") + ds::filterLiteral(kCompras));
        fdm->TTipodoc->setFiltered(true);
        fdm->TTipocomp->close();
        fdm->TTipocomp->open();
        CBDocumento->clear();
        // Each entry shows the name and keeps the code as its data: muestre_listas selects by
        // code, while elija_documento looks the type up by the text shown.
        for (fdm->TTipodoc->first(); !fdm->TTipodoc->eof(); fdm->TTipodoc->next())
            CBDocumento->addItem(fdm->TTipodoc->field(L("TIDO_NOMLARGO")).asString(),
                                 fdm->TTipodoc->field(L("TIDO_COD")).asString());
        CBComprobante->clear();
        for (fdm->TTipocomp->first(); !fdm->TTipocomp->eof(); fdm->TTipocomp->next())
            CBComprobante->addItem(fdm->TTipocomp->field(L("TICO_NOM")).asString(),
                                   fdm->TTipocomp->field(L("TICO_COD")).asString());
        fdm->TTipodoc->first();
        fdm->TTipocomp->first();
        TIntercomp->close();
        TIntercomp->open();
        TIntercmpctas->onNewRecord = [this](ds::ClientDataset& d) {
            d.field(L("INCC_DB")) = L("S");
            // Numbers the additional lines from the counter that inicio sets: 0 for a new
            // interface, so its first line is 1; the highest stored item when editing, so after 4
            // comes 5.
            d.field(L("INCC_ITEM")) = ++contador;
        };
        TIntcmpniif->onNewRecord = [](ds::ClientDataset& d) {
            for (const Parte& p : partes())
                if (*p.codigo) d.field(L(p.codigo)) = L("N");
        };
        inicio();
        // Hooked after inicio, so the values it writes don't go through the account check, only
        // later changes do.
        vigile_cuentas(false);
        if (TIntercmpctas->findField(L("INCC_CUENTA")))
            TIntercmpctas->field(L("INCC_CUENTA")).onChange = [this](ds::Field& f) {
                fdmcnt->revise_cuenta(f, false, this);
            };
        muestre_listas();
    });
}

// Brings the controls in line with the record. The document and voucher types are located before
// the series and accounting prefixes are listed, because those lists are read for the current
// type. The form is loaded last, when the combos already hold the entries its values must match.
void TMarcoInterfaz::muestre_listas() {
    const QString tido = TIntercomp->field(L("TIDO_COD")).asString();
    const QString tico = TIntercomp->field(L("TICO_COD")).asString();
    fdm->TTipodoc->locate(L("TIDO_COD"), TIntercomp->field(L("TIDO_COD")).value());
    fdm->TTipocomp->locate(L("TICO_COD"), tico);
    CBDocumento->setCurrentIndex(CBDocumento->findData(tido));
    CBComprobante->setCurrentIndex(CBComprobante->findData(tico));
    kit::fillList(CBPrefijo, *fdm->TPrefijo, L("PREF_PRE"), L("PREF_PRE"));
    kit::fillList(CBPrefconta, *fdm->TPrefconta, L("PRCO_PREF"), L("PRCO_PREF"));
    FInterfaz->load();
}

void TMarcoInterfaz::elija_documento(int indice) {
    if (indice < 0 || !fdm->TTipodoc->locate(L("TIDO_NOMLARGO"), CBDocumento->itemText(indice))) return;
    en_edicion(TIntercomp);
    TIntercomp->field(L("TIDO_COD")) = fdm->TTipodoc->field(L("TIDO_COD")).value();
    fdm->TPrefijo->first();
    // The old series belonged to the previous type, so it is replaced by the first of the new one,
    // or by an empty value when the type has none.
    TIntercomp->field(L("PREF_PRE")) =
        fdm->TPrefijo->isEmpty() ? fb::Value() : fdm->TPrefijo->field(L("PREF_PRE")).value();
    muestre_listas();
}

void TMarcoInterfaz::elija_comprobante(int indice) {
    if (indice < 0 || !fdm->TTipocomp->locate(L("TICO_NOM"), CBComprobante->itemText(indice))) return;
    en_edicion(TIntercomp);
    TIntercomp->field(L("TICO_COD")) = fdm->TTipocomp->field(L("TICO_COD")).value();
    // Only a new interface takes the first accounting prefix of the chosen voucher type; when
    // editing, PRCO_PRE keeps its value until the user changes it.
    if (nueva) {
        fdm->TPrefconta->first();
        TIntercomp->field(L("PRCO_PRE")) =
            fdm->TPrefconta->isEmpty() ? fb::Value() : fdm->TPrefconta->field(L("PRCO_PREF")).value();
    }
    muestre_listas();
}

// ---------------------------------------------------------------- new interface

Tfnvainterfaz::Tfnvainterfaz(QWidget* parent) : TMarcoInterfaz(parent, L("Fnvainterfaz"), L("Nueva interface contable"), true) {
    campo_id = L("INCO_ID");
    procedimiento_id = L("CAMBIE_ID_INTERCOMPRA");
    abra_interfaz({}, [this] {
        contador = 0;
        // Set before the append below, which triggers it. The first document and voucher types are
        // made current before their series and prefix are read, and an empty table just leaves its
        // columns without a default.
        TIntercomp->onNewRecord = [](ds::ClientDataset& d) {
            d.field(L("INCO_ID")) = 0;
            for (const char* c : {"INCO_INVEN", "INCO_IVA", "INCO_CONSUMO"}) d.field(L(c)) = L("A");
            for (const char* c : {"INCO_CXP", "INCO_RTFTE", "INCO_RTIVA", "INCO_RTICA"}) d.field(L(c)) = L("P");
            d.field(L("INCO_CONFIRMAR")) = L("N");
            d.field(L("INCO_CENTRO")) = L("B");
            fdm->TTipodoc->first();
            fdm->TTipocomp->first();
            if (!fdm->TTipodoc->isEmpty()) {
                d.field(L("TIDO_COD")) = fdm->TTipodoc->field(L("TIDO_COD")).value();
                if (!fdm->TPrefijo->isEmpty()) d.field(L("PREF_PRE")) = fdm->TPrefijo->field(L("PREF_PRE")).value();
            }
            if (!fdm->TTipocomp->isEmpty()) {
                d.field(L("TICO_COD")) = fdm->TTipocomp->field(L("TICO_COD")).value();
                if (!fdm->TPrefconta->isEmpty())
                    d.field(L("PRCO_PRE")) = fdm->TPrefconta->field(L("PRCO_PREF")).value();
            }
        };
        TIntercomp->append();
    });
}

// ---------------------------------------------------------------- edit interface

Tfmodinterfaz::Tfmodinterfaz(QWidget* parent) : TMarcoInterfaz(parent, L("Fmodinterfaz"), L("Editar interface contable"), false) {
    // Taken from the data module while constructing and captured by value, so the opening code
    // works on this id even if fdm->interfaz_id changes.
    const QString id = kit::take(fdm->interfaz_id);
    abra_interfaz({571, 453}, [this, id] {
        bool ok = false;
        const int n = id.toInt(&ok);
        // A text that is not a number and an id no longer in the table end alike: the user is told
        // and Abort stops the start before any record is put in edit.
        if (!ok || !TIntercomp->locate(L("INCO_ID"), n)) {
            kit::dialogs::information(L("No se encontró la interface contable."), this);
            throw ds::Abort();
        }
        TIntercomp->edit();
        TIntercomp->field(L("INCO_USUARIO")) = fdm->usuario;
        contador = int(fdm->Velmora.scalar(L("select max(incc_item) from interfaz_compras_ctas where inco_id = ?"), {n})
                           .toInt());
        // pagina left every account with a code disabled, so those stored with "K" are enabled
        // here; the others wait until their selector is changed to "K".
        for (const Parte& p : partes())
            if (*p.codigo && TIntercomp->field(L(p.codigo)).asString() == QLatin1String("K"))
                cuenta(false, L(p.codigo))->setEnabled(true);
    });
}
