/*
 * Shows the unprocessed posting of one document as a modal window where its accounting lines can
 * be corrected, balanced and saved. One dataset holds the lines of two parts, told apart by item
 * number, and the tab picks which part the filter lets through. New lines, the tab and the
 * template loader follow the part showing, while the balance check lifts the filter to add up
 * both. Saving goes from the line being edited, through the balance check, to the apply. Closing
 * asks first when something is still unsaved.
 */
#include "accounting/contabiliza.h"

#include "accounting/buscplantilla.h"
#include "accounting/fdmcnt.h"
#include "accounting/lineas_contables.h"
#include "platform/core/literal.h"
#include "shell/degradado.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>

#include <QSignalBlocker>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

VELMORA_REGISTRE_VENTANA_MODAL(Tfcontabiliza)

namespace {

// Item numbers from here up belong to the NIIF part, lower ones to the local part: 99999 is local,
// 100000 is NIIF.
constexpr int kPrimerItemNiif = 100000;
// Indexed by the tab number, 0 local and 1 NIIF. The limit is written out again in the text, so it
// has to change together with kPrimerItemNiif; otherwise the tabs and the balance check would
// split the lines differently.
const char* const kFiltros[] = {"CNDE_ITEM < 100000", "CNDE_ITEM >= 100000"};
// Columns that do not tell whether a line was changed: its key.
const char* const kLlave[] = {"CNTB_ID", "CNDE_ITEM"};

// Whether the row being edited holds anything the user gave: a new row any value besides
// its key, an edited row any value other than the stored one.
bool fila_cambiada(const ds::ClientDataset& d) {
    // The key is skipped because al_insertar numbers a new line by itself, and that alone must not
    // count as user input. In a new row, null and empty text both count as nothing given.
    for (int i = 0; i < d.fieldCount(); ++i) {
        const ds::Field& f = d.field(i);
        if (!f.isData() || std::any_of(std::begin(kLlave), std::end(kLlave),
                                       [&](const char* k) { return f.name() == QLatin1String(k); }))
            continue;
        if (d.state() == ds::State::Insert ? !f.isNull() && !f.asString().isEmpty() : !(f.value() == f.oldValue()))
            return true;
    }
    return false;
}

// Returns the same box so that it can wrap the call that creates it. Without focus, the Tab key
// passes over these boxes to the ones that can be typed in.
QLineEdit* solo_lectura(QLineEdit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

Tfcontabiliza::Tfcontabiliza(QWidget* parent) : TMarcoCaptura(parent, L("Fcontabiliza"), L("Contabilización")) {
    // The document to show is handed over in two fields of fdm. They are zeroed as they are read,
    // so a later opening can't pick up this document by mistake.
    tipo_doc_ = std::exchange(fdm->contabiliza_tipodoc, 0);
    id_doc_ = std::exchange(fdm->contabiliza_iddoc, 0);
    pregunta_captura = false;   // its own question (mayClose)
    setAskBeforeCancel(false);
    despues_de_grabar = [this] { done(kit::Chosen); };

    maestro = CContabiliza = datos(L("CContabiliza"), L("SELECT * FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND "
                                                       "CNTB_IDREF = :ID AND CNTB_PROCESADO = 'N' ORDER BY CNTB_ID"));
    CContabiliza->setParam(L("TIPO"), tipo_doc_);
    CContabiliza->setParam(L("ID"), id_doc_);
    lineas = CContabilizadet =
        datos(L("CContabilizadet"), L("SELECT * FROM CONTABILIZACION_DET WHERE CNTB_ID = :CNTB_ID ORDER BY CNDE_ITEM"));
    // The detail query takes its CNTB_ID from the current header row, so the lines follow the
    // header.
    CContabilizadet->setMaster(CContabiliza, L("CNTB_ID"));
    for (ds::ClientDataset* d : {CContabiliza, CContabilizadet}) {
        // A post that leaves the row as it was stored doesn't count as a change; a deletion counts
        // whatever the row held. pendiente reads this flag.
        d->afterPost = [this](ds::ClientDataset& x) {
            if (x.rowStatus() != ds::RowStatus::Unchanged) modificado_ = true;
        };
        d->afterDelete = [this](ds::ClientDataset&) { modificado_ = true; };
    }

    campos = formulario(CContabiliza);
    ETipocomp = solo_lectura(campos->text(L("CNTB_TIPOCOMP"), {}, L("ETipocomp")));
    EPrefijo = solo_lectura(campos->text(L("CNTB_PREFCNT"), {}, L("EPrefijo")));
    ENumero = solo_lectura(campos->text(L("CNTB_NUMERO"), {}, L("ENumero")));
    EFecha = solo_lectura(campos->text(L("CNTB_FECHA"), {}, L("EFecha")));
    EReferencia = campos->text(L("CNTB_REF"), {}, L("EReferencia"));
    EConcepto = campos->text(L("CNTB_CONCEPTO"), {}, L("EConcepto"));
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(L("Comprobante:"), this));
    fila->addWidget(ETipocomp);
    fila->addWidget(new QLabel(L("Número:"), this));
    fila->addWidget(EPrefijo);
    fila->addWidget(ENumero);
    fila->addWidget(new QLabel(L("Fecha:"), this));
    fila->addWidget(EFecha);
    fila->addWidget(new QLabel(L("Referencia:"), this));
    fila->addWidget(EReferencia, 1);
    cuerpo()->addLayout(fila);
    auto* concepto = new QHBoxLayout;
    concepto->addWidget(new QLabel(L("Concepto:"), this));
    concepto->addWidget(EConcepto, 1);
    cuerpo()->addLayout(concepto);

    TabPartes = new QTabBar(this);
    TabPartes->setObjectName(L("TabPartes"));
    TabPartes->addTab(L("Dec.2649"));
    TabPartes->addTab(L("NIIF"));
    cuerpo()->addWidget(TabPartes);

    DBGridEh1 = rejilla(CContabilizadet, L("DBGridEh1"), L("Contabilizacion"));
    DBGridEh1->addColumn(L("CNDE_CUENTA"), L("Cuenta"), 80);
    DBGridEh1->addColumn(L("CNDE_TERC"), L("Tercero"), 80);
    DBGridEh1->addColumn(L("CNDE_PROY"), L("Proyecto"), 45);
    DBGridEh1->addColumn(L("CNDE_CENTRO"), L("Centro"), 45);
    DBGridEh1->addColumn(L("CNDE_SUBC"), L("Subc"), 40);
    DBGridEh1->addColumn(L("CNDE_CONC"), L("Concepto"), 150);
    DBGridEh1->addColumn(L("CNDE_REF"), L("Ref."), 60);
    DBGridEh1->addColumn(L("CNDE_CONCOD"), L("Categoría"), 55);
    DBGridEh1->addColumn(L("CNDE_BASE"), L("Base"), 80);
    DBGridEh1->addColumn(L("CNDE_PORC"), L("Porc."), 45);
    DBGridEh1->addColumn(L("CNDE_DEBITOS"), L("Débito"), 85).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("CNDE_CREDITOS"), L("Crédito"), 85).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->setFooterVisible(true);
    CContabilizadet->addAggregate(L("SumDebitos"), L("SUM(CNDE_DEBITOS)"));
    CContabilizadet->addAggregate(L("SumCreditos"), L("SUM(CNDE_CREDITOS)"));

    PInferior = new QWidget(this);
    PInferior->setObjectName(L("PInferior"));
    auto* inferior = new QHBoxLayout(PInferior);
    inferior->setContentsMargins(4, 2, 4, 2);
    ENomcuenta = solo_lectura(new QLineEdit(PInferior));
    ENomcuenta->setObjectName(L("ENomcuenta"));
    ENomtercero = solo_lectura(new QLineEdit(PInferior));
    ENomtercero->setObjectName(L("ENomtercero"));
    inferior->addWidget(new QLabel(L("Cuenta:"), PInferior));
    inferior->addWidget(ENomcuenta, 1);
    inferior->addWidget(new QLabel(L("Tercero:"), PInferior));
    inferior->addWidget(ENomtercero, 1);
    cuerpo()->addWidget(PInferior);
    pinte_degradado(PInferior, fdm->color_ventana);

    lineas_contables = new LineasContables(this, CContabilizadet, LineasContables::Parte::PorItem);
    lineas_contables->encabezado(CContabiliza, L("CNTB_CONCEPTO"), L("CNTB_REF"));
    lineas_contables->nombres(ENomcuenta, ENomtercero);
    lineas_contables->rejilla(DBGridEh1);
    // The number given here decides which part the line belongs to, so it comes from the counter
    // of the part showing. With local items 1, 2 and 7 loaded, the next local line gets 8; the gap
    // is not filled.
    lineas_contables->al_insertar = [this](ds::ClientDataset& d) {
        d.field(L("CNDE_ITEM")) = parte_ == 0 ? ++item_local_ : ++item_niif_;
    };
    doble_clic(DBGridEh1, [this](int columna) { return lineas_contables->doble_clic(DBGridEh1, columna); });

    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { guarde(); }, Qt::Key_F2);
    BPlantilla = boton(L("F9:Plantilla"), L("BPlantilla"), [this] { traiga_plantilla(); }, Qt::Key_F9);
    separe();
    BCancelar = boton(L("Esc: Cancelar"), L("BCancelar"), [this] { closeWindow(); });
    bindKey(Qt::Key_F5, [this] { acciones([this] { sugiera_db_cr(); }); });

    connect(TabPartes, &QTabBar::currentChanged, this, [this](int parte) {
        if (parte == parte_) return;
        // Set only once the new part is on screen. If the line being edited stays refused, the
        // step returns early and the tab goes back to parte_, so tab and filter keep agreeing.
        bool ok = false;
        acciones([&] {
            // The line being edited is stored (or dropped) before the other part shows.
            if (CContabilizadet->isEditing() && !CContabilizadet->tryPost() && CContabilizadet->isEditing()) return;
            muestre_parte(parte);
            ok = true;
        });
        if (!ok) {
            // Putting the tab back is not a user's change of part, so its signal is held while the
            // index moves.
            const QSignalBlocker sin_senales(TabPartes);
            TabPartes->setCurrentIndex(parte_);
        }
    });
    mayClose = [this] {
        bool cerrar = true;
        acciones([&] {
            if (pendiente())
                cerrar = kit::dialogs::askDestructive(L("Desea salir del comprobante y perder los movimientos que no ha grabado?"), this);
        });
        return cerrar;
    };
    connect(this, &kit::Window::activated, this, [this] { activacion(); });

    abra({751, 365}, {CContabiliza}, [this] {
        lineas_contables->instale();
        // Both counters are raised to the highest item already stored, so new lines don't repeat a
        // number. This has to come before muestre_parte sets the filter, which would hide the NIIF
        // lines from the loop. Items 1, 2, 7 and 100003 raise the local counter to 7 and the NIIF
        // one to 100003, if they were lower.
        const int item = CContabilizadet->field(L("CNDE_ITEM")).index();
        for (int fila = 0; fila < CContabilizadet->rowCount(); ++fila) {
            const int n = int(CContabilizadet->value(fila, item).toInt());
            if (n < kPrimerItemNiif) item_local_ = std::max(item_local_, n);
            else if (n > kPrimerItemNiif) item_niif_ = std::max(item_niif_, n);
        }
        // The NIIF tab opens only when the setting reads INTERFAZ, whatever its case or
        // surrounding spaces. cuadra adds up the NIIF lines even when the tab is disabled.
        TabPartes->setTabEnabled(1, fdm->configuracion(L("CONTABILIDAD"), L("GENERAL"),
                                                       L("GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS"))
                                            .trimmed()
                                            .toUpper() == QLatin1String("INTERFAZ"));
        DBGridEh1->setReadOnly(CContabiliza->isEmpty());   // no posting: nothing to review
        muestre_parte(0);
    });
}

void Tfcontabiliza::muestre_parte(int parte) {
    // parte_ is set along with the filter because al_insertar numbers new lines by it; if the two
    // disagreed, a new line would vanish from the grid showing.
    parte_ = parte;
    CContabilizadet->setFilter(L(kFiltros[parte]));
    CContabilizadet->setFiltered(true);
    CContabilizadet->first();
    // Esc cancels a line being edited in the local part; in the NIIF part it closes.
    DBGridEh1->setEscapeCancelsRow(parte == 0);
}

bool Tfcontabiliza::event(QEvent* e) {
    const bool r = TMarcoCaptura::event(e);
    // The base class handles the event first. Activation is announced only while the window is
    // shown modally, and it leads to activacion.
    if (e->type() == QEvent::WindowActivate && isShownModally()) emit activated();
    return r;
}

void Tfcontabiliza::activacion() {
    acciones([this] {
        if (!construida()) return;
        // The first activation is the window appearing, when there is no choice to collect yet, so
        // only the footers are added up. Later ones, such as coming back from a search window,
        // hand over to tome_elecciones.
        if (!activada_) {
            activada_ = true;
            DBGridEh1->recomputeFooters();
            return;
        }
        if (!CContabiliza->isEmpty()) lineas_contables->tome_elecciones();
    });
}

bool Tfcontabiliza::pendiente() const {
    // Text typed in a header box may not have reached the dataset yet, so it is asked for
    // separately.
    if (modificado_ || campos->hasPendingTyping()) return true;
    // A row merely open for editing isn't enough; it must hold a change. cuadra reopens a line
    // after refusing a save, and that alone must not bring up the question on closing.
    for (const ds::ClientDataset* d : {CContabiliza, CContabilizadet})
        if (d->isActive() && d->isEditing() && fila_cambiada(*d)) return true;
    return false;
}

void Tfcontabiliza::sugiera_db_cr() {
    lineas_contables->sugiera_db_cr();
}

// ---------------------------------------------------------------- save

bool Tfcontabiliza::cuadra() {
    ds::ClientDataset& d = *CContabilizadet;
    // The debits and credits of each part (local, NIIF), as the footers add them; a part
    // whose sums pass what the program can register is refused, whatever its balance.
    Decimal debitos[2], creditos[2];
    bool fuera[2] = {false, false};
    {
        // Both parts are read with the filter off; the tab showing gets its filter and its
        // row back however the reading ends.
        struct Vuelta {
            ds::ClientDataset& d;
            ds::ClientDataset::Bookmark donde;
            // The filter goes back on before the row is looked for, so the bookmark is resolved
            // among the lines of the tab showing. As a destructor it also runs if the reading
            // throws.
            ~Vuelta() {
                d.setFiltered(true);
                if (donde) d.gotoBookmark(donde);
            }
        } vuelta{d, d.bookmark()};
        d.setFiltered(false);
        const int item = d.field(L("CNDE_ITEM")).index();
        const int debito = d.field(L("CNDE_DEBITOS")).index();
        const int credito = d.field(L("CNDE_CREDITOS")).index();
        for (int fila = 0; fila < d.rowCount(); ++fila) {
            const int parte = d.value(fila, item).toInt() >= kPrimerItemNiif ? 1 : 0;
            // A part that has overflowed is no longer added, since its sums mean nothing, but the
            // other part is still read to the end.
            if (fuera[parte]) continue;
            try {
                debitos[parte] += d.value(fila, debito).toDecimal();
                creditos[parte] += d.value(fila, credito).toDecimal();
            } catch (const std::overflow_error&) {
                fuera[parte] = true;
            }
        }
    }
    // This comes before the setting that permits unbalanced vouchers, so that setting can't let an
    // overflow through. When both parts overflow, the local one is named.
    if (fuera[0] || fuera[1]) {
        kit::dialogs::information(fuera[0] ? L("Las sumas del comprobante exceden las cifras que se pueden registrar.")
                                           : L("Las sumas del comprobante NIIF exceden las cifras que se pueden registrar."),
                                  this);
        return false;
    }
    // Each part must balance by itself; a difference in one is not made up by the other. Local
    // 1500 against 1500 with NIIF 300 against 250 gives true and false, so the NIIF message is
    // shown.
    const bool cuadra_local = debitos[0] == creditos[0], cuadra_niif = debitos[1] == creditos[1];
    if (cuadra_local && cuadra_niif) return true;
    if (fdm->configuracion(L("CONTABILIDAD"), L("GENERAL"), L("PERMITIR COMPROBANTES DESCUADRADOS")).trimmed().toUpper()
        == QLatin1String("SI"))
        return true;
    kit::dialogs::information(cuadra_local ? L("No puede grabar un comprobante NIIF descuadrado")
                                           : L("No puede grabar un comprobante descuadrado"),
                              this);
    // The current line is left open so the user can go on correcting it; a part with no lines has
    // none to open.
    if (!d.isEmpty() && !d.isEditing()) d.edit();
    return false;
}

void Tfcontabiliza::guarde() {
    // Tells apart two ways of failing: it stays false when the line or the balance is refused, and
    // turns true once both have passed.
    aplicando_ = false;
    valide = [this] {
        ds::ClientDataset& d = *CContabilizadet;
        if (d.isEditing()) {
            // A line with an account is stored (its check may refuse it); one without goes.
            if (d.field(L("CNDE_CUENTA")).asString().trimmed().isEmpty()) d.cancel();
            else if (!d.tryPost()) return false;
        }
        if (!cuadra()) return false;
        aplicando_ = true;
        return true;
    };
    // After a refused check the user stays on the tab and line where they were. Only a failure
    // past the checks goes on to the local tab and the grid.
    if (grabar() || !aplicando_) return;
    // The database refused the apply (told by the error sink): everything stays pending.
    TabPartes->setCurrentIndex(0);
    DBGridEh1->setFocus();
}

// ---------------------------------------------------------------- templates

void Tfcontabiliza::traiga_plantilla() {
    if (CContabiliza->isEmpty()) return;
    auto* busqueda = new Tfbuscplantilla;
    busqueda->tipo(CContabiliza->field(L("CNTB_TIPOCOMP")).asString());
    busqueda->busque();
    busqueda->showModal(this);
    // The search window leaves its choice in this shared field; empty means none was made, and the
    // voucher is left untouched.
    const QString plantilla = kit::take(fdmcnt->plantilla_elegida);
    if (plantilla.isEmpty()) return;
    ds::ClientDataset& d = *CContabilizadet;
    // The open line is stored first. If it is refused and still in edit, the template is not
    // brought in.
    if (d.isEditing() && !d.tryPost() && d.isEditing()) return;
    if (!d.isEmpty()) {
        if (!kit::dialogs::askDestructive(L("Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?"),
                                          this))
            return;
        while (!d.isEmpty()) {   // the lines shown: the other part keeps its own
            d.first();
            d.remove();
        }
    }
    ds::ClientDataset* plantilla_lineas = datos(L("CPlantilla"), fdmcnt->TPlantilladet->commandText());
    struct Cierre {
        ds::ClientDataset* d;
        // The template dataset is released on each way out, including the early return when a line
        // is refused.
        ~Cierre() { d->deleteLater(); }
    } cierre{plantilla_lineas};
    plantilla_lineas->setParam(L("PLAN_ID"), plantilla.toInt());
    plantilla_lineas->open();
    ds::ClientDataset& p = *plantilla_lineas;
    for (p.first(); !p.eof(); p.next()) {
        // New lines are numbered for the part showing, so the template lands there. The counters
        // don't go back when lines are removed: after deleting items 1 to 7, the first template
        // line gets 8.
        d.append();
        // Each value through its rule, as if typed: names, withholding bases and amounts.
        d.field(L("CNDE_CUENTA")) = p.field(L("CUEN_COD")).value();
        d.field(L("CNDE_TERC")) = p.field(L("TERC_NIT")).value();
        d.field(L("CNDE_PROY")) = p.field(L("PROY_COD")).value();
        d.field(L("CNDE_CENTRO")) = p.field(L("CENT_COD")).value();
        d.field(L("CNDE_SUBC")) = p.field(L("SUBC_COD")).value();
        // The header has to be in edit before its concept can be written. Each template line
        // overwrites that concept, so the last line's text is the one that stays.
        if (!CContabiliza->isEditing()) CContabiliza->edit();
        CContabiliza->field(L("CNTB_CONCEPTO")) = p.field(L("PLDE_CONCEPTO")).value();
        d.field(L("CNDE_CONC")) = p.field(L("PLDE_CONCEPTO")).value();
        d.field(L("CNDE_DEBITOS")) = p.field(L("PLDE_DEBITOS")).value();
        d.field(L("CNDE_CREDITOS")) = p.field(L("PLDE_CREDITOS")).value();
        d.field(L("CNDE_BASE")) = p.field(L("PLDE_BASE")).value();
        d.field(L("CNDE_PORC")) = p.field(L("PLDE_PORC")).value();
        // The lines already stored remain, and the rest of the template is not brought in.
        if (!d.tryPost()) return;   // refused: told by its check, the line stays in edit
    }
}
