/*
 * Builds the windows that create and modify a supplier, and the grid where supplier groups get
 * their accounts. A supplier is two rows, a third party in CTercero and its supplier data in
 * CProveedor, tied by the NIT; both supplier windows share the helpers that lay out the right
 * column and the accounting panel. In the new-supplier window the typed NIT decides the path: a
 * known supplier is refused, an unknown NIT goes on as a new entry, and an existing third party
 * can be marked as supplier directly in the database. Saving a new one relies on the third party
 * being posted before the supplier row is completed.
 */
#include "masterdata/proveedores.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

VELMORA_REGISTRE_VENTANA(Tfnvoproveedor)
VELMORA_REGISTRE_VENTANA(Tfmodproveedor)
VELMORA_REGISTRE_VENTANA(Tfgruprov)

namespace {

// The supplier row's data in the right column of both windows.
void datos_proveedor(TMarcoTercero* w, QFormLayout* derecha) {
    kit::Form* f = w->FProveedor;
    // The combo and its button share one container because a form row holds a single field widget;
    // the zero margins keep it in line with the rows below.
    auto* grupo = new QWidget(w);
    auto* l = new QHBoxLayout(grupo);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(w->CBGrupo, 1);
    l->addWidget(w->BGrupo);
    derecha->addRow("Grupo:", grupo);
    derecha->addRow("Código:", f->text("PROV_COD", {}, "ECodigo"));
    derecha->addRow("Contacto ventas:", f->text("PROV_VENDEDOR", {}, "EVendedor"));
    derecha->addRow("Contacto cartera:", f->text("PROV_CARTERA", {}, "ECartera"));
    derecha->addRow("Días pago:", f->number("PROV_DIASPAGO", {}, "EDiaspago"));
    derecha->addRow("Descuento:", f->number("PROV_DTO", {}, "EDescuento"));
    derecha->addRow("Días entrega:", f->number("PROV_DIASE", {}, "EDiasentrega"));
    QPlainTextEdit* entrega = f->memo("PROV_CODENTREGA", {}, "MEntrega");
    kit::setLines(entrega, 2);
    derecha->addRow("Condiciones de entrega", entrega);
    derecha->addRow("Porcentaje retención:", f->number("PROV_RETEFTE", {}, "ERetefte"));
    derecha->addRow("Base mínima:", f->number("PROV_RTFTEBASE", {}, "EBaseretefte"));
    derecha->addRow("Porcentaje ReteIVA:", f->number("PROV_RTEIVA", {}, "EReteiva"));
    derecha->addRow("Porcentaje ReteICA:", f->number("PROV_RTEICA", {}, "EReteica"));
    // Same label as an earlier row: this base goes with the ReteICA percentage above it,
    // PROV_RTFTEBASE with the first retention percentage.
    derecha->addRow("Base mínima:", f->number("PROV_RTICABASE", {}, "EBasereteica"));
    derecha->addRow("Porcentaje Rt.CREE:", f->number("PROV_RTCREE", {}, "ERetecree"));
    auto* marcas = new QWidget(w);
    auto* g = new QGridLayout(marcas);
    g->setContentsMargins(0, 0, 0, 0);
    // The flags are stored as "S" or "N", not as booleans, and laid out two by two.
    g->addWidget(f->check("PROV_CONTADO", "Contado", "S", "N", "CBContado", kit::Form::Detached), 0, 0);
    g->addWidget(f->check("PROV_SIMPLIFICADO", "Rég. simplificado", "S", "N", "CBSimplificado", kit::Form::Detached), 0, 1);
    g->addWidget(f->check("PROV_EXENTO", "Exento de IVA", "S", "N", "CBExento", kit::Form::Detached), 1, 0);
    g->addWidget(f->check("PROV_FOMENTO", "Desc. Fomento:", "S", "N", "CBFomento", kit::Form::Detached), 1, 1);
    derecha->addRow(marcas);
}

// The six accounts of the supplier on the " Contabilización " panel: each opens the
// chart on a double click; all but the CREE one are checked when they change.
struct Cuenta {
    // Both texts point to string literals, so nothing has to be freed. The label holds accented
    // UTF-8, which is why the constructors pass it through QString::fromUtf8.
    const char* campo;
    const char* etiqueta;
    bool revisa;
};
// Both supplier windows walk this table in order, so a row added here adds an account to each of
// them.
const Cuenta kCuentas[] = {
    {"PROV_CTAPAGAR", "Cuenta x pagar:", true}, {"PROV_CTARTFTE", "Retención fuente:", true},
    {"PROV_CTARTIVA", "Retención IVA:", true},  {"PROV_CTARTICA", "Retención ICA:", true},
    {"PROV_CTACAUSA", "Cuenta gasto:", true},   {"PROV_CTARTCREE", "Retención CREE:", false},
};

// Adds the button that hides the accounting panel. It needs a panel that already has a layout, and
// is called after the account rows so that it is added behind them. The F5 in its text is a
// caption; each window binds the key itself.
QPushButton* continuar(TMarcoTercero* w) {
    auto* b = new QPushButton("F5:Continuar", w->PContabilidad);
    b->setObjectName("BContinuar");
    b->setAutoDefault(false);
    w->PContabilidad->layout()->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, w, [w] { w->muestre_contabilidad(false); });
    return b;
}

} // namespace

// ---------------------------------------------------------------- new supplier

Tfnvoproveedor::Tfnvoproveedor(QWidget* parent)
    : TMarcoTercero(parent, "Fnvoproveedor", "Nuevo acreedor", Ficha::NuevoProveedor) {
    datos_proveedor(this, derecha());
    for (const Cuenta& c : kCuentas) cuenta(FProveedor, c.campo, QString::fromUtf8(c.etiqueta), c.revisa, true);
    BContinuar = continuar(this);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BContabilidad = boton("F11:Contabilidad", "BContabilidad", [this] { muestre_contabilidad(true); }, Qt::Key_F11);
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });
    // F5 does nothing while the accounting panel is hidden.
    bindKey(Qt::Key_F5, [this] {
        if (contabilidad_visible()) muestre_contabilidad(false);
    });

    valide = [this] {
        // A failed check returns before complete_proveedor, so it posts no row and fills in no
        // code.
        if (!valide_tercero(true)) return false;
        complete_proveedor();
        return true;
    };
    despues_de_grabar = [this] { fila_nueva(); };
    // The groups are read again when the window is activated, so a group added meanwhile in the
    // groups window can be chosen. The construida test skips activations that come before the
    // window is ready.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (!construida()) return;
            CGrupos->close();
            CGrupos->open();
        });
    });

    abra_ficha({508, 522}, [this] {
        // Without the right (module, 10) the abort leaves the callback before a row is appended.
        // The field handlers are hooked ahead of append, so they already cover the new row.
        if (!fdm->valide_acceso(fdm->modulo, 10)) {
            kit::dialogs::information(terceros::rechazo(), this);
            throw ds::Abort();
        }
        CTercero->field("TERC_NIT").onChange = [this](ds::Field& f) { nit_cambiado(f); };
        CTercero->field("TERC_NOM").onChange = [this](ds::Field& f) { nombre_repetido(f); };
        CTercero->append();
    });
}

// Sorts the typed NIT into three cases, and the order matters: a supplier is also a registered
// third party, so the supplier test must come before existe_nit. What gets past both is a third
// party that is not yet a supplier, and the user is asked whether to mark it.
void Tfnvoproveedor::nit_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    if (nit.isEmpty()) return;
    if (!fdmter->valide_proveedor(nit).isEmpty()) {
        kit::dialogs::warning("Proveedor previamente registrado, use la opción modificar para consultar o modificar los datos.",
                              this);
        return;
    }
    if (!fdmter->existe_nit(nit)) {
        // The check digit is filled in only for a NIT not yet registered, and only when
        // ajustes.letras is off.
        if (!ajustes.letras) CTercero->field("TERC_DV") = QString::number(Tfdmter::dv(nit));
        // With its name typed the third party can be posted: its supplier row starts now.
        if (!CTercero->field("TERC_NOM").asString().trimmed().isEmpty() && CProveedor->isEmpty() &&
            !CProveedor->isEditing())
            CProveedor->append();
        return;
    }
    // An inactive third party.
    if (!kit::dialogs::ask("NIT ya registrado, marcar como proveedor?", this)) return;
    // A failure is shown and the window stays open, with the typed data still there.
    try {
        marque_proveedor(nit);
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        return;
    }
    // Done: nothing typed is left to lose.
    QMetaObject::invokeMethod(this, [this] { done(kit::Cancelled); }, Qt::QueuedConnection);
}

// Turns an existing third party into a supplier. Both statements share one transaction and are
// committed together, so the mark is not stored without its supplier row.
void Tfnvoproveedor::marque_proveedor(const QString& nit) {
    fb::Transaction tr(fdm->Velmora);
    fdm->Velmora.exec(tr, "update terceros set terc_prov = 'S' where terc_nit = ?", {nit});
    // rdb$database has exactly one row, so the merge runs once: it inserts the supplier if the NIT
    // has none and otherwise changes nothing. The first parameter serves the match, the other two
    // the inserted values.
    fdm->Velmora.exec(tr,
                      "merge into proveedores p using rdb$database on p.terc_nit = ? "
                      "when not matched then insert (terc_nit, grpr_cod, prov_simplificado) values (?, ?, 'N')",
                      {nit, nit, grupo_actual()});
    tr.commit();
}

// Makes sure a supplier row with a code exists before saving. The third party is posted first. The
// isEditing test avoids a second append when nit_cambiado has already started the row. A typed
// code is kept; an empty one takes the NIT, so 900123 without a code gets the code 900123.
void Tfnvoproveedor::complete_proveedor() {
    if (CTercero->isEditing()) CTercero->post();
    if (CProveedor->isEmpty() && !CProveedor->isEditing()) CProveedor->append();
    if (CProveedor->field("PROV_COD").asString().isEmpty()) {
        if (!CProveedor->isEditing()) CProveedor->edit();
        CProveedor->field("PROV_COD") = CTercero->field("TERC_NIT").value();
    }
}

// ---------------------------------------------------------------- modify supplier

Tfmodproveedor::Tfmodproveedor(QWidget* parent)
    : TMarcoTercero(parent, "Fmodproveedor", "Modificar acreedor", Ficha::ModProveedor) {
    nombre_bloqueado = true;
    derecha()->addRow("Estado:", estado());
    derecha()->addRow("Actividad económica:", FTercero->text("TERC_ACTIVIDAD", {}, "EActividad"));
    datos_proveedor(this, derecha());
    for (const Cuenta& c : kCuentas) cuenta(FProveedor, c.campo, QString::fromUtf8(c.etiqueta), c.revisa, true);
    BContinuar = continuar(this);
    separe();
    BGrabar = boton("F2:Guardar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BContabilidad = boton("F11:Contabilidad", "BContabilidad", [this] { muestre_contabilidad(true); }, Qt::Key_F11);
    // F5 has two uses: with the accounting panel open it hides the panel, otherwise it hands the
    // current NIT to Tfcalificaprov through fdmter->nit_consulta.
    BCalificacion = boton("F5:Calificación", "BCalificacion", [this] {
        if (contabilidad_visible()) muestre_contabilidad(false);
        else terceros::entregue(fdmter->nit_consulta, CTercero->field("TERC_NIT").asString(), "Tfcalificaprov");
    }, Qt::Key_F5);
    BDocumento = boton("F8:Documento", "BDocumento", [this] {
        terceros::entregue(fdmter->nit_consulta, CTercero->field("TERC_NIT").asString(), "Tfdocsterc");
    });
    BCancelar = boton("Esc:Cancelar", "BCancelar", [this] { closeWindow(); });
    // Esc with the accounting panel open only hides it.
    bindKey(Qt::Key_Escape, [this] {
        if (contabilidad_visible()) muestre_contabilidad(false);
        else closeWindow();
    });

    valide = [this] { return valide_tercero(false); };

    // The NIT left in fdmter->nit_consulta selects the third party, so the parameter has to be set
    // before abra_ficha runs.
    CTercero->setParam("NIT", kit::take(fdmter->nit_consulta));
    abra_ficha({508, 531}, [this] {
        if (!encontrado()) throw ds::Abort();
        // Unlike the new-supplier window, this one still opens without the right (module, 10); it
        // just disables the save button.
        BGrabar->setEnabled(fdm->valide_acceso(fdm->modulo, 10));
        muestre_tipo();
    });
}

// ---------------------------------------------------------------- supplier groups

Tfgruprov::Tfgruprov(QWidget* parent) : TMarcoMaestro(parent, "Fgruprov", "Grupos acreedores") {
    // Takes its SQL from fdmter->TGruposprv, so a change to that query also reaches this grid,
    // whose columns need the GRPR fields named below.
    maestro = CGrupos = datos("CGrupos", fdmter->TGruposprv->commandText());
    sin_codigo_se_descarta(CGrupos, "GRPR_COD");
    DBGridEh1 = rejilla(CGrupos, "DBGridEh1", "grupos");
    DBGridEh1->addColumn("GRPR_COD", "Código", 50);
    DBGridEh1->addColumn("GRPR_NOM", "Nombre", 180);
    DBGridEh1->addColumn("GRPR_CTAPROV", "Cta. pagar", 80);
    DBGridEh1->addColumn("GRPR_CTARTFTE", "Cta. Retefte", 80);
    DBGridEh1->addColumn("GRPR_CTARTIVA", "Cta. ReteIVA", 80);
    DBGridEh1->addColumn("GRPR_CTARTICA", "Cta. Ret. ICA", 80);
    doble_clic(DBGridEh1, [this](int columna) { return DBGridEh1DblClick(columna); });
    DBNavigator1 = navegador(CGrupos, "DBNavigator1",
                             kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    // Columns 2 to 5 are the four accounts, GRPR_CTAPROV to GRPR_CTARTICA, counted from 0. Their
    // check is hooked only if the window opened. DBGridEh1DblClick relies on the same range, so a
    // change in the column order must be made in both places.
    if (abra({587, 282}, {CGrupos}))
        for (int c = 2; c <= 5; ++c)
            CGrupos->field(DBGridEh1->column(c).fieldName()).onChange = [this](ds::Field& f) {
                fdmcnt->revise_cuenta(f, false, this);
            };
}

// Lets the user pick an account from the chart for the cell that was double-clicked. It returns
// false for the code and name columns, or when there is no row to write to.
bool Tfgruprov::DBGridEh1DblClick(int columna) {
    if (columna < 2 || columna > 5 || (CGrupos->isEmpty() && !CGrupos->isEditing())) return false;
    if (const std::optional<QString> cuenta = fdmcnt->elija_cuenta(false, QString(), this)) {
        if (!CGrupos->isEditing()) CGrupos->edit();
        // The suspension ends with this block, so accounts typed later are checked as usual.
        ds::RulesSuspended sin_reglas(*CGrupos);   // the chart's choice is not checked again
        CGrupos->field(DBGridEh1->column(columna).fieldName()) = *cuenta;
    }
    // Also true when the chart was closed without a choice: the double click was handled, and the
    // field keeps its value.
    return true;
}
