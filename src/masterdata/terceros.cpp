/*
 * Builds the windows that register and modify a third party, and the cities and countries lists
 * those windows choose from. The first two add their own fields, accounts and buttons to the
 * shared frame, set their check and follow-up in valide and despues_de_grabar, and end with
 * abra_ficha, whose callback starts or loads the row once the datasets are open. Accounts have to
 * be added before that call, because it attaches their checks. Tax ids pass between windows
 * through fdmter: nit_elegido for new third parties, nit_consulta for existing ones. The two lists
 * put grids over client datasets and end with abra.
 */
#include "masterdata/terceros.h"

#include "masterdata/fdmter.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfnvotercero)
VELMORA_REGISTRE_VENTANA(Tfmodtercero)
VELMORA_REGISTRE_VENTANA(Tfciudades)
VELMORA_REGISTRE_VENTANA(Tfpaises)

namespace {

// The third party's own data in the right column of both windows.
void datos_tercero(TMarcoTercero* w, QFormLayout* derecha) {
    // FTercero and CConcepto are created by the frame's constructor, so this can run from the body
    // of either window's constructor but not earlier.
    kit::Form* f = w->FTercero;
    derecha->addRow("Aniversario:", f->date("TERC_ANIV", {}, "EAniversario"));
    QLineEdit* dian = f->text("TERC_NITCONTA", {}, "ENitconta");
    QLineEdit* dv_dian = f->text("TERC_DVDIAN", {}, "EDvdian");
    dv_dian->setReadOnly(true);
    dv_dian->setMaximumWidth(34);
    auto* fila = new QWidget(w);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(dian, 1);
    l->addWidget(new QLabel("-", fila));
    l->addWidget(dv_dian);
    derecha->addRow("Ident. DIAN:", fila);
    derecha->addRow(QStringLiteral("Concepto:"), f->lookup("TERC_CONCSH", w->CConcepto, "CODIGO", "NOMBRE", {}, "CBConcepto"));
    auto* roles = new QWidget(w);
    auto* r = new QGridLayout(roles);
    r->setContentsMargins(0, 0, 0, 0);
    // TERC_CLIE and TERC_PROV do more than keep a mark: after a save filas_de_rol reads them and,
    // on "S", inserts the customer or supplier row if it is missing.
    r->addWidget(f->check("TERC_CLIE", "Cliente", "S", "N", "CBCliente", kit::Form::Detached), 0, 0);
    r->addWidget(f->check("TERC_PROV", "Acreedor", "S", "N", "CBProveedor", kit::Form::Detached), 0, 1);
    r->addWidget(f->check("TERC_EMPL", "Empleado", "S", "N", "CBEmpleado", kit::Form::Detached), 1, 0);
    r->addWidget(f->check("TERC_CONDUCTOR", "Conductor", "S", "N", "CBConductor", kit::Form::Detached), 1, 1);
    r->addWidget(f->check("TERC_EXENTO", "Exento de IVA", "S", "N", "CBExento", kit::Form::Detached), 2, 0);
    r->addWidget(f->check("TERC_SIMPLIFICA", "Régimen Simplificado", "S", "N", "CBSimplificado", kit::Form::Detached), 2, 1);
    derecha->addRow(roles);
    QPlainTextEdit* obs = f->memo("TERC_OBS", {}, "MObservaciones");
    obs->setMaximumHeight(70);
    derecha->addRow("Observaciones:", obs);
}

// "F2: Continuar" at the foot of the accounting panel: hides it.
QPushButton* continuar(TMarcoTercero* w) {
    auto* b = new QPushButton("F2: Continuar", w->PContabilidad);
    b->setObjectName("BContinuar");
    b->setAutoDefault(false);
    w->PContabilidad->layout()->addWidget(b);
    // The window is the context object of the connection, so the lambda cannot run after the
    // window is destroyed.
    QObject::connect(b, &QPushButton::clicked, w, [w] { w->muestre_contabilidad(false); });
    return b;
}

// The five accounts both windows check when they change.
const char* const kCuentas[] = {"TERC_CTACLIENTE", "TERC_CTARTFTE", "TERC_CTAVENTA", "TERC_CTARTIVA", "TERC_CTARTICA"};

} // namespace

// ---------------------------------------------------------------- new third party

Tfnvotercero::Tfnvotercero(QWidget* parent)
    : TMarcoTercero(parent, "Fnvotercero", "Nuevo tercero", Ficha::NuevoTercero) {
    datos_tercero(this, derecha());
    const char* const etiquetas[] = {"Cuenta tercero:", "Retención fuente:", "Gastos:", "Retención IVA:", "Retención ICA:"};
    // Labels and kCuentas pair by index, so a change in the order of one must be made in the other
    // and in Tfmodtercero's labels. Index 2, TERC_CTAVENTA, reads "Gastos:" here and "Ventas:"
    // there. All five accounts are checked on change and open the chart on a double click.
    for (int i = 0; i < 5; ++i) cuenta(FTercero, kCuentas[i], QString::fromUtf8(etiquetas[i]), true, true);
    BContinuar = continuar(this);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BContabilidad = boton("F11:Contabilidad", "BContabilidad", [this] { muestre_contabilidad(true); });
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });

    valide = [this] { return valide_tercero(true); };
    // The order matters: filas_de_rol and nit_elegido read the saved row, and fila_nueva then
    // closes the dataset and leaves a blank one in its place.
    despues_de_grabar = [this] {
        filas_de_rol();
        fdmter->nit_elegido = CTercero->field("TERC_NIT").asString();
        fila_nueva();
    };
    // The city list is read again on each activation, so a city saved meanwhile in the cities
    // window can be chosen on coming back. An activation that arrives before construction has
    // ended is ignored.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (!construida()) return;
            CCiudades->close();
            CCiudades->open();
            ENit->setFocus();
        });
    });

    // Taken before the window opens, since after each save the same field carries the saved tax id
    // back to the opener.
    const QString nit = kit::take(fdmter->nit_elegido);
    abra_ficha({437, 442}, [&] {
        // Both rules are attached before the row exists, so a preset tax id passes through
        // nit_nuevo like a typed one: if it is already registered the user is warned and the field
        // is emptied.
        CTercero->field("TERC_NIT").onChange = [this](ds::Field& f) { nit_nuevo(f); };
        CTercero->field("TERC_NOM").onChange = [this](ds::Field& f) { nombre_repetido(f); };
        CTercero->append();
        if (!nit.isEmpty()) CTercero->field("TERC_NIT") = nit;
    });
}

// ---------------------------------------------------------------- modify third party

Tfmodtercero::Tfmodtercero(QWidget* parent)
    : TMarcoTercero(parent, "Fmodtercero", "Modificar tercero", Ficha::ModTercero) {
    derecha()->addRow("Estado:", estado());
    datos_tercero(this, derecha());
    const char* const etiquetas[] = {"Cuenta tercero:", "Retención fuente:", "Ventas:", "Retención IVA:", "Retención ICA:"};
    // All five accounts are checked on change, but the double click is given to i == 0, "Cuenta
    // tercero:", alone.
    for (int i = 0; i < 5; ++i) cuenta(FTercero, kCuentas[i], QString::fromUtf8(etiquetas[i]), true, i == 0);
    // With both flags false this account joins neither revisadas_ nor dobles_: reglas puts no
    // check on it and a double click opens no chart.
    cuenta(FTercero, "TERC_CTARCREE", "Retención CREE:", false, false);
    BContinuar = continuar(this);
    LModificado = new QLabel(this);
    LModificado->setObjectName("LModificado");
    cuerpo()->addWidget(LModificado);
    separe();
    BGrabar = boton("F2: Guardar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BContabilidad = boton("F11:Contabilidad", "BContabilidad", [this] { muestre_contabilidad(true); });
    BDocumento = boton("Documento", "BDocumento", [this] {
        terceros::entregue(fdmter->nit_consulta, CTercero->field("TERC_NIT").asString(), "Tfdocsterc");
    });
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    // The tax id is not asked for here, because the row was found by it.
    valide = [this] { return valide_tercero(false); };
    // edite puts the saved row back into edit and stamps the user again, so the next change can be
    // typed without reopening the window.
    despues_de_grabar = [this] {
        filas_de_rol();
        edite();
        ENit->setFocus();
    };
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) ENombre->setFocus();
    });

    const QString nit = kit::take(fdmter->nit_consulta);
    // Replaces the blank parameter set by the frame. It has to come before abra_ficha, which opens
    // CTercero with it.
    CTercero->setParam("NIT", nit);
    abra_ficha({459, 471}, [&] {
        // encontrado has already told the user, so the abort just ends the opening before edite
        // could touch an empty dataset.
        if (!encontrado()) throw ds::Abort();
        // Without option 10 the row still goes into edit and can be looked through, but the save
        // button stays disabled.
        BGrabar->setEnabled(fdm->valide_acceso(fdm->modulo, 10));
        LModificado->setText(ultima_modificacion(nit));
        edite();
        // Loading a row changes no field, so the rule on TERC_TIPOID has not run; the name parts
        // must be set to match the stored type here.
        muestre_tipo();
    });
}

// The stamp is written on each call, also when the row is already in edit, so the row carries the
// current user before anything is typed.
void Tfmodtercero::edite() {
    if (!CTercero->isEditing()) CTercero->edit();
    CTercero->field("TERC_USUARIO") = fdm->usuario;
}

// Rows with the same date and time are told apart by the highest audi_id. The result reads like
// "Modificado: " + date + "  14:05:09  " + user; without an audit row it is the bare "Modificado:
// ".
QString Tfmodtercero::ultima_modificacion(const QString& nit) {
    fb::Statement st(fdm->Velmora, "select first 1 audi_fecha, audi_hora, audi_usuario from auditoria "
                                   "where tido_cod = 102 and audi_cod = ? "
                                   "order by audi_fecha desc, audi_hora desc, audi_id desc");
    st.bind(0, nit);
    st.execute();
    QString linea;
    if (st.next())
        linea = Tfdm::fecha_texto(st.value(0).toDate()) + "  " + st.value(1).toTime().toString("HH:mm:ss").left(8) +
                "  " + st.value(2).toString();
    return "Modificado: " + linea;
}

// ---------------------------------------------------------------- cities

Tfciudades::Tfciudades(QWidget* parent) : TMarcoMaestro(parent, "Fciudades", "Ciudades") {
    maestro = CCiudades = datos("CCiudades", fdmter->TCiudades->commandText());
    CBarrios = datos("CBarrios", fdmter->TBarrios->commandText());
    // Ties the neighbourhoods to the current city: moving in the first grid changes what the
    // second one shows.
    CBarrios->setMaster(CCiudades, "CIUD_COD");
    sin_codigo_se_descarta(CCiudades, "CIUD_COD");
    // A new city is offered to third parties at once.
    CCiudades->onNewRecord = [](ds::ClientDataset& d) {
        // "S" is the value the third-party windows filter their city list by, so a city without it
        // would not appear there.
        d.field("CIUD_ACTIVA") = "S";
        d.field("CIUD_FLETE") = 0;
        d.field("CIUD_FLEMIN") = 0;
    };

    DBGridEh1 = rejilla(CCiudades, "DBGridEh1", "Ciudades");
    DBGridEh1->addColumn("CIUD_COD", "Código", 60);
    DBGridEh1->addColumn("CIUD_NOM", "Nombre", 200);
    DBGridEh1->addColumn("CIUD_FLETE", "Flete", 70);
    DBGridEh1->addColumn("CIUD_FLEMIN", "Fl.Mínimo", 70);
    DBGridEh1->addColumn("CIUD_ACTIVA", "Activa", 45).setCheckBox();

    PBarrios = new QFrame(this);
    PBarrios->setObjectName("PBarrios");
    static_cast<QFrame*>(PBarrios)->setFrameShape(QFrame::Panel);
    auto* panel = new QVBoxLayout(PBarrios);
    auto* titulo = new QLabel("Barrios", PBarrios);
    titulo->setAlignment(Qt::AlignCenter);
    panel->addWidget(titulo);
    DBGridEh2 = rejilla(CBarrios, "DBGridEh2", "Ciudades", false);
    // As a child of PBarrios the grid is shown and hidden together with the panel.
    DBGridEh2->setParent(PBarrios);
    DBGridEh2->addColumn("BARR_ID", "Cod.", 50);
    DBGridEh2->addColumn("BARR_NOMBRE", "Nombre", 250);
    panel->addWidget(DBGridEh2, 1);
    auto* pie = new QHBoxLayout;
    DBNavigator2 = new kit::Navigator(PBarrios, "DBNavigator2");
    DBNavigator2->setDataset(CBarrios);
    DBNavigator2->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete);
    BContinuar = new QPushButton("Continuar", PBarrios);
    BContinuar->setObjectName("BContinuar");
    BCerrar = new QPushButton("Cerrar", PBarrios);
    BCerrar->setObjectName("BCerrar");
    pie->addWidget(DBNavigator2);
    pie->addStretch(1);
    pie->addWidget(BContinuar);
    pie->addWidget(BCerrar);
    panel->addLayout(pie);
    PBarrios->hide();
    cuerpo()->addWidget(PBarrios, 1);
    for (QPushButton* b : {BContinuar, BCerrar}) b->setAutoDefault(false);
    // Text still in the cell is committed first, then the row is posted. If either is refused the
    // panel stays open on the row, so the user can correct it.
    connect(BContinuar, &QPushButton::clicked, this, [this] {
        if (!kit::commitTyping(this)) return;
        acciones([this] {
            if (CBarrios->isEditing() && !CBarrios->tryPost()) return;
            PBarrios->hide();
        });
    });
    // Drops just the row being edited. Neighbourhoods posted before it stay in the dataset and are
    // saved with the cities.
    connect(BCerrar, &QPushButton::clicked, this, [this] {
        acciones([this] {
            if (CBarrios->isEditing()) CBarrios->cancel();
            PBarrios->hide();
        });
    });

    DBNavigator1 = navegador(CCiudades, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    BBarrios = boton("F5: Barrios", "BBarrios", [this] {
        // Without a city there is nothing for a neighbourhood to belong to. A first city still
        // being typed counts, since isEditing is then true.
        if (CCiudades->isEmpty() && !CCiudades->isEditing()) return;
        PBarrios->show();
        DBGridEh2->setFocus();
    });
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    // CBarrios is not in the list to open because it hangs from CCiudades as its detail.
    abra({506, 265}, {CCiudades});
}

// ---------------------------------------------------------------- countries

Tfpaises::Tfpaises(QWidget* parent) : TMarcoMaestro(parent, "Fpaises", "Paises") {
    maestro = CPaises = datos("CPaises", fdmter->TPaises->commandText());
    sin_codigo_se_descarta(CPaises, "PAIS_ID");
    DBGridEh1 = rejilla(CPaises, "DBGridEh1", "Paises");
    DBGridEh1->addColumn("PAIS_ID", "Cód.", 50);
    DBGridEh1->addColumn("PAIS_NOM", "Nombre", 250);
    DBNavigator1 = navegador(CPaises, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    // Comes last, once the grid, navigator and buttons that work on CPaises exist.
    abra({372, 265}, {CPaises});
}
