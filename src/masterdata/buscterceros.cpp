/*
 * Lists third parties of every kind from one table and lets the user pick, create, modify or
 * delete them. The constructor reads the mode and the initial name, builds the controls and opens
 * a first list by name; later searches pass through componga(), which turns the options into SQL
 * with sentencia(). The mode decides what a double click does, whether inactive rows appear and
 * which controls are visible. Picking goes through seleccione(), which stores the name and leaves
 * the rest to elija(), while modifying hands the tax id over in a separate field.
 */
#include "masterdata/buscterceros.h"

#include "masterdata/fdmter.h"
#include "masterdata/terceros_comun.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

VELMORA_REGISTRE_VENTANA(Tfterceros)

namespace {

// There is no where clause here, so sentencia() has to add the word itself when at least one
// condition applies.
const char* const kBase = "select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, TERC_EMPL, "
                          "TERC_ESTADO from terceros  ";

} // namespace

Tfterceros::Tfterceros(QWidget* parent) : TMarcoBusqueda(parent, "Fterceros", "Busqueda de Terceros") {
    // The mode has to be known before the controls are built: the "Activo" column, the select
    // button and the first statement depend on it.
    consulta_ = fdm->modo_consulta;
    fdm->seleccion_modal = false;   // a modal opening answers kit::Chosen by itself
    inicial_ = kit::take(fdmter->busqueda_tercero);

    EBuscar = qobject_cast<QLineEdit*>(criterio("TEXTO", ds::FieldType::Text, 60, "Buscar:"));
    auto* opciones = new QHBoxLayout;
    auto* buscar_en = new QGroupBox("Buscar en:", this);
    auto* radios = new QHBoxLayout(buscar_en);
    RBNit = new QRadioButton("&NIT", buscar_en);
    RBNit->setObjectName("RBNit");
    RBNombre = new QRadioButton("No&mbre", buscar_en);
    RBNombre->setObjectName("RBNombre");
    RBContacto = new QRadioButton("Con&tacto", buscar_en);
    RBContacto->setObjectName("RBContacto");
    RBNombre->setChecked(true);
    for (QRadioButton* r : {RBNit, RBNombre, RBContacto}) radios->addWidget(r);
    CBCualquiera = new QCheckBox("Buscar e&n cualquier posición", this);
    CBCualquiera->setObjectName("CBCualquiera");
    CBCualquiera->setChecked(true);
    CBFiltros = new QCheckBox("Habilitar filtros", this);
    CBFiltros->setObjectName("CBFiltros");
    BBuscar = new QPushButton("&Buscar", this);
    BBuscar->setObjectName("BBuscar");
    BBuscar->setAutoDefault(false);
    opciones->addWidget(buscar_en);
    auto* marcas = new QVBoxLayout;
    marcas->addWidget(CBCualquiera);
    marcas->addWidget(CBFiltros);
    opciones->addLayout(marcas);
    opciones->addStretch(1);
    opciones->addWidget(BBuscar);
    cuerpo()->addLayout(opciones);

    resultados(QString::fromLatin1(kBase) + "order by terc_nom", "Terceros");
    DBGridEh1->setToolTip("Haga Click sobre el nombre la columna para ordenar la consulta.");
    DBGridEh1->addColumn("TERC_NIT", "NIT", 90);
    DBGridEh1->addColumn("TERC_NOM", "Nombre", 220);
    DBGridEh1->addColumn("TERC_CONTACTO", "Contacto", 120);
    DBGridEh1->addColumn("TERC_CIU", "Ciudad", 90);
    DBGridEh1->addColumn("TERC_TEL", "Teléfonos", 90);
    DBGridEh1->addColumn("TERC_CLIE", "Cli", 30).setCheckBox();
    DBGridEh1->addColumn("TERC_PROV", "Prv", 30).setCheckBox();
    DBGridEh1->addColumn("TERC_EMPL", "Emp", 30).setCheckBox();
    // When picking, the statement admits just the rows with state 'S', so the column would show
    // the same value throughout and is hidden.
    DBGridEh1->addColumn("TERC_ESTADO", "Activo", 40).setCheckBox().setVisible(consulta_);
    // The style is asked for by row number, so the state is read from that row with value() and
    // not from the current record; field() would colour rows by wherever the cursor stands. The
    // null test covers a result without that column.
    DBGridEh1->onRowStyle = [this](int fila, kit::CellStyle& estilo) {
        const ds::Field* f = resultado->findField("TERC_ESTADO");
        if (f && resultado->value(fila, f->index()).toString() == QLatin1String("N")) estilo.text = Qt::red;
    };
    auto* ayuda = new QLabel("Para ubicar un tercero seleccione la columna por la que desea buscar y digite parte del "
                             "dato a ubicar.",
                             this);
    ayuda->setWordWrap(true);
    cuerpo()->addWidget(ayuda);

    DBNavigator1 = navegador(resultado, "DBNavigator1", kit::NavMoves | kit::NavRefresh);
    separe();
    BSeleccionar = boton("Enter:Seleccionar", "BSeleccionar", [this] { seleccione(); });
    BSeleccionar->setVisible(!consulta_);
    BEliminar = boton("F3:&Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BModificar = boton("F4:&Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BNuevo = boton("F5:&Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });

    // Set in both modes, because Enter also selects in consultation mode and elija() needs to know
    // which field receives the tax id.
    modo_eleccion(&fdmter->nit_elegido, "TERC_NIT");
    antes_de_buscar = [this] { componga(); };
    // Enter selects, also in consultation mode; a double click modifies there.
    DBGridEh1->onEnter = [this] { acciones([this] { seleccione(); }); };
    doble_clic(DBGridEh1, [this](int) {
        if (consulta_) modifique();
        else seleccione();
        return true;
    });
    connect(BBuscar, &QPushButton::clicked, this, [this] { busque(); });
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            // Activation can come before the opening below has finished; reading the list again
            // only makes sense once it has.
            if (!construida()) return;
            relea("TERC_NIT");
            DBGridEh1->setFocus();
            DBGridEh1->setCurrentColumn(1);
        });
    });

    abra({737, 395}, {criterios}, [this] {
        resultado->setParam("INICIAL", inicial_);
        // The initial name is also shown in the search box, as a new row left unposted. The first
        // list does not use it as :TEXTO, since INICIAL already limits the names.
        if (!inicial_.isEmpty()) {
            criterios->append();
            criterios->field("TEXTO") = inicial_;
        }
        resultado->setCommandText(sentencia("terc_nom", false, true));
        resultado->open();
    });
}

QString Tfterceros::columna() const {
    if (RBNit->isChecked()) return "terc_nit";
    if (RBContacto->isChecked()) return "terc_contacto";
    // The name is both the initial choice and the fallback, so a valid column comes back whatever
    // the state of the buttons.
    return "terc_nom";
}

// Conditions are collected first and joined afterwards, so any of them can be absent without
// leaving a stray "and". Picking by name with text in any position and no initial name gives
// "where position(:TEXTO in terc_nom) > 0 and terc_estado = 'S' order by terc_nom". In
// consultation mode with neither text nor initial name there is no where at all and the whole
// table is listed.
QString Tfterceros::sentencia(const QString& col, bool con_texto, bool cualquier_posicion) const {
    QStringList condiciones;
    // This condition stays beside the one for the typed text: opened with "GOMEZ" and then
    // searched by name for "ANA", the window lists names containing both.
    if (!inicial_.isEmpty()) condiciones << "position(:INICIAL in TERC_NOM) > 0";
    if (con_texto) condiciones << (cualquier_posicion ? "position(:TEXTO in " + col + ") > 0" : col + " >= :TEXTO");
    if (!consulta_) condiciones << "terc_estado = 'S'";
    QString sql = QString::fromLatin1(kBase);
    if (!condiciones.isEmpty()) sql += "where " + condiciones.join(" and ") + " ";
    return sql + "order by " + col;
}

void Tfterceros::componga() {
    // Besides posted rows, a row still being edited counts, which is the state the constructor
    // leaves the initial name in. Without that test, such text could be taken as absent and the
    // search would ignore it.
    const bool con_texto = criterios->isActive() && (!criterios->isEmpty() || criterios->isEditing()) &&
                           !criterios->field("TEXTO").asString().isEmpty();
    resultado->setCommandText(sentencia(columna(), con_texto, CBCualquiera->isChecked()));
}

void Tfterceros::seleccione() {
    if (!resultado->isActive() || resultado->isEmpty()) return;
    // The name is stored before elija(), which ends the selection and returns control to the
    // opener. A later window that takes busqueda_tercero will start limited to this name.
    fdmter->busqueda_tercero = resultado->field("TERC_NOM").asString();
    elija();
}

void Tfterceros::modifique() {
    if (!resultado->isActive() || resultado->isEmpty()) return;
    // Using nit_consulta leaves nit_elegido alone, so a window waiting for a pick does not mistake
    // the modified third party for one.
    terceros::entregue(fdmter->nit_consulta, resultado->field("TERC_NIT").asString(), "Tfmodtercero");
}

void Tfterceros::nuevo() {
    // A refusal leaves this window open, so the user can go on searching; in elimine() it closes.
    if (!fdm->valide_acceso(fdm->modulo, 10)) {
        kit::dialogs::information(terceros::rechazo(true), this);
        return;
    }
    ventanas::abra("Tfnvotercero");
}

void Tfterceros::elimine() {
    if (!fdm->valide_acceso(fdm->modulo, 12)) {
        kit::dialogs::information(terceros::rechazo(), this);
        closeWindow();
        return;
    }
    if (!resultado->isActive() || resultado->isEmpty()) return;
    // The value is kept in a local copy so that the question and the delete refer to the same
    // third party, whatever happens to the current row while the dialog is open.
    const QString nit = resultado->field("TERC_NIT").asString();
    if (!kit::dialogs::askDestructive("Desea borrar definitivamente el tercero con NIT " + nit + " ?", this)) return;
    // A third party that documents or movements name is refused by the database: told,
    // and the list is read again all the same.
    acciones([&] { fdm->CBorrar->execSql("delete from terceros where terc_nit = :NIT", {{"NIT", nit}}); });
    relea("TERC_NIT");
}
