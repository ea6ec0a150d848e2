/*
 * Lists, creates, modifies and deletes vehicles through a search window and two edit windows that
 * share the form built by TMarcoVehiculo. The windows talk through fdmter: vehiculo_elegido
 * carries a plate into the modify window or out of a pick, and nit_elegido brings the third party
 * chosen in a selector. That answer is collected when the edit window is activated again, so
 * abra_selector first notes in destino_ which field awaits it and tome_elegido writes it there.
 * Each edit window sets its parameters and hooks before calling abra_vehiculo, which opens the
 * data and installs the field rules.
 */
#include "field_sales/vehiculos.h"

#include "masterdata/fdmter.h"
#include "masterdata/terceros_reglas.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/busqueda_texto.h"
#include "shell/registro_ventanas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <utility>
#include <vector>

// Registration goes with opening by class name: ventanas::abra("Tfnvovehiculo") and the
// "Tfmodvehiculo" strings below must keep matching these names.
VELMORA_REGISTRE_VENTANA(Tfvehiculos)
VELMORA_REGISTRE_VENTANA(Tfnvovehiculo)
VELMORA_REGISTRE_VENTANA(Tfmodvehiculo)

namespace {

// Longest plate, in characters, that the modify window passes to its query: one of 10 goes through
// as it is, one of 11 is replaced by an empty id.
constexpr int kPlaca = 10;   // VEHI_COD

} // namespace

// ---------------------------------------------------------------- vehicles search

Tfvehiculos::Tfvehiculos(QWidget* parent) : TMarcoBusqueda(parent, "Fvehiculos", "Vehículos") {
    // Read and reset in one step, so a vehicle search opened later starts in picking mode unless
    // its caller sets the flag again.
    consulta_ = std::exchange(fdm->modo_consulta, false);
    propietario_ = kit::take(fdmter->nit_consulta);
    // Taken here, before the same variable is given to modo_consulta or modo_eleccion below as the
    // place for the outgoing plate; the incoming one is kept for the locate after the first
    // search.
    const QString mostrar = kit::take(fdmter->vehiculo_elegido);

    texto_ = new BusquedaTexto(this, cuerpo(),
                               {{"Placa", "vehi_cod", "RBPlaca"},
                                {"Nit/CC", "terc_nit", "RBNit"},
                                {"Nombre", "terc_nom", "RBNombre"},
                                {"Nro. Interno", "vehi_numero", "RBNumero"}},
                               1);
    EBuscar = texto_->EBuscar;
    // The indexes follow the order of the options passed to BusquedaTexto above; reordering that
    // list means changing these four lines too.
    RBPlaca = texto_->radios[0];
    RBNit = texto_->radios[1];
    RBNombre = texto_->radios[2];
    RBNumero = texto_->radios[3];

    resultados("select * from busqueda_vehiculos", "Vehiculos");
    DBGridEh1->addColumn("VEHI_COD", "Placa", 70);
    DBGridEh1->addColumn("TERC_NIT", "Cliente", 90);
    DBGridEh1->addColumn("TERC_NOM", "Propietario", 180);
    DBGridEh1->addColumn("VEHI_NUMERO", "Número interno", 80);
    DBGridEh1->addColumn("TICH_NOM", "Tipo", 90);
    DBGridEh1->addColumn("CONDUCTOR", "Conductor", 150);
    // A title orders the list by its column (a name of the grid's own, never typed text).
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    // The chosen order stays in orden_ for the searches that follow, in place of the text option's
    // column. A descending click on the internal number gives "VEHI_NUMERO desc".
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool descendente) {
        orden_ = c.fieldName() + (descendente ? " desc" : "");
        busque();
    };
    // The owner restriction is a local filter on an exact TERC_NIT, not part of the SQL: vehicles
    // of other owners are still fetched and then hidden, whatever text is searched.
    if (!propietario_.isEmpty()) {
        resultado->onFilterRecord = [this](ds::ClientDataset& d) {
            return d.field("TERC_NIT").asString() == propietario_;
        };
        resultado->setFiltered(true);
    }

    separe();
    BEliminar = boton("F3:Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BModificar = boton("F4:Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BNuevo = boton("F5:Nuevo", "BNuevo", [] { ventanas::abra("Tfnvovehiculo"); }, Qt::Key_F5);
    BMovimiento = boton("F9:Movimiento", "BMovimiento", [] {}, Qt::Key_F9);
    BSeleccionar = boton("F10:Seleccionar", "BSeleccionar", [this] { elija(); }, Qt::Key_F10);
    BSeleccionar->setVisible(!consulta_);
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });

    // Enter and a double click: modify in consultation mode, pick otherwise.
    if (consulta_) modo_consulta("Tfmodvehiculo", &fdmter->vehiculo_elegido, "VEHI_COD");
    else modo_eleccion(&fdmter->vehiculo_elegido, "VEHI_COD");
    // Rebuilds the whole statement from the current state. In picking mode with text typed, the
    // text condition and "vehi_activo = 'S'" are joined with "and"; in consultation mode without
    // text there is no "where" at all. Inactive vehicles are thus listed in consultation but
    // cannot be picked for use elsewhere.
    antes_de_buscar = [this] {
        QStringList condiciones;
        if (texto_->hay_texto()) condiciones << texto_->condicion();
        if (!consulta_) condiciones << "vehi_activo = 'S'";
        QString sql = "select * from busqueda_vehiculos";
        if (!condiciones.isEmpty()) sql += " where " + condiciones.join(" and ");
        resultado->setCommandText(sql + " order by " + (orden_.isEmpty() ? texto_->columna() : orden_));
    };
    // Coming back from another window rereads the list around the current plate, and a third party
    // left in nit_elegido is written into the search box and searched at once. An activation that
    // arrives before the window is built is ignored.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (!construida()) return;
            relea("VEHI_COD");
            if (!fdmter->nit_elegido.isEmpty()) {
                texto_->escriba(kit::take(fdmter->nit_elegido));
                busque();
            }
            DBGridEh1->setFocus();
        });
    });

    abra({690, 480}, {criterios}, [this, mostrar] {
        busque();
        // The locate needs the rows of the search just made, so it comes after busque.
        if (!mostrar.isEmpty()) resultado->locate("VEHI_COD", mostrar);
    });
}

// The plate travels in vehiculo_elegido, which the constructor of Tfmodvehiculo takes. Without a
// current plate nothing opens.
void Tfvehiculos::modifique() {
    const QString placa = actual("VEHI_COD");
    if (!placa.isEmpty()) terceros::entregue(fdmter->vehiculo_elegido, placa, "Tfmodvehiculo");
}

// The plate is read once, before the question, so the vehicle deleted is the one the question
// named even if the current row moves meanwhile.
void Tfvehiculos::elimine() {
    const QString placa = actual("VEHI_COD");
    if (placa.isEmpty()) return;
    if (!kit::dialogs::askDestructive("Desea borrar definitivamente el vehículo con placa " + placa + " ?", this)) return;
    // A vehicle a route names is refused by the database: told, and the list read again.
    acciones([&] { fdm->Velmora.exec("delete from vehiculos where vehi_cod = ?", {placa}); });
    relea("VEHI_COD");
}

// ---------------------------------------------------------------- TMarcoVehiculo

TMarcoVehiculo::TMarcoVehiculo(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo)
    : TMarcoMaestro(parent, nombre, titulo), nuevo_(nuevo) {
    maestro = CVehiculo = datos("CVehiculo", "SELECT * FROM VEHICULOS WHERE VEHI_COD = :ID");
    // Tfmodvehiculo replaces this parameter before the dataset opens; Tfnvovehiculo leaves it
    // alone and appends its own row.
    CVehiculo->setParam("ID", QString());
    editar_tras_fallo = true;
    CTipos = datos("CTipos", "SELECT * FROM TIPO_VEHICULO ORDER BY TICH_NOM");
    CMarcas = datos("CMarcas", "SELECT * FROM VEHICULO_MARCA ORDER BY VHMA_NOM");
    CLineas = datos("CLineas", "SELECT * FROM VEHICULO_LINEA ORDER BY VHLI_NOM");
    CCarrocerias = datos("CCarrocerias", "SELECT * FROM VEHICULO_CARROCERIA ORDER BY VHCA_NOM");
    CAseguradoras = datos("CAseguradoras", "SELECT * FROM ASEGURADORA ORDER BY ASEG_NOMBRE");
    // Requires both the driver flag and state 'S', so a stored driver who has lost either one is
    // missing from this list although the vehicle still names him.
    CConductores = datos("CConductores", "select terc_nit, terc_nom from terceros where terc_conductor = 'S' and "
                                         "terc_estado = 'S' order by terc_nom");

    FVehiculo = formulario(CVehiculo);
    EPlaca = FVehiculo->text("VEHI_COD", {}, "EPlaca");
    EPropietario = FVehiculo->text("TERC_NIT", {}, "EPropietario");
    ETenedor = FVehiculo->text("VEHI_TENEDOR", {}, "ETenedor");
    // These two boxes are not bound to the dataset: nombre_de and muestre_nombres fill them from
    // the NIT fields. They take no focus, so tabbing goes past them.
    for (QLineEdit** nombre_ : {&ENomPropietario, &ENomTenedor}) {
        *nombre_ = new QLineEdit(this);
        (*nombre_)->setReadOnly(true);
        (*nombre_)->setFocusPolicy(Qt::NoFocus);
    }
    ENomPropietario->setObjectName("ENomPropietario");
    ENomTenedor->setObjectName("ENomTenedor");
    CBTipo = FVehiculo->lookup("VEHI_TIPO", CTipos, "TIVH_COD", "TICH_NOM", {}, "CBTipo");
    CBMarca = FVehiculo->lookup("VEHI_MARCA", CMarcas, "VHMA_COD", "VHMA_NOM", {}, "CBMarca");
    CBLinea = FVehiculo->lookup("VEHI_LINEA", CLineas, "VHLI_COD", "VHLI_NOM", {}, "CBLinea");
    CBCarroceria = FVehiculo->lookup("VEHI_CARROC", CCarrocerias, "VHCA_ID", "VHCA_NOM", {}, "CBCarroceria");
    CBAseguradora = FVehiculo->lookup("VEHI_SOATASEG", CAseguradoras, "ASEG_NIT", "ASEG_NOMBRE", {}, "CBAseguradora");
    CBConductor = FVehiculo->lookup("VEHI_CONDUCTOR", CConductores, "TERC_NIT", "TERC_NOM", {}, "CBConductor");
    // The letter says which field receives the pick: "A" the owner, "T" the holder, "C" the
    // driver. The catalogue buttons further down need none, since tome_elegido merely rereads
    // their lists.
    BPropietario = tres_puntos("BPropietario", [this] { abra_selector("A", "Tfterceros"); });
    BTenedor = tres_puntos("BTenedor", [this] { abra_selector("T", "Tfterceros"); });
    BConductor = tres_puntos("BConductor", [this] { abra_selector("C", "Tfbusconductor"); });
    BTipo = tres_puntos("BTipo", [] { ventanas::abra("Tftipovehi"); });
    BMarca = tres_puntos("BMarca", [] { ventanas::abra("Tfvehimarca"); });
    BLinea = tres_puntos("BLinea", [] { ventanas::abra("Tfvehilinea"); });
    BCarroceria = tres_puntos("BCarroceria", [] { ventanas::abra("Tfvehicarroc"); });
    BAseguradora = tres_puntos("BAseguradora", [] { ventanas::abra("Tfasegura"); });
    for (QLineEdit* e : {EPropietario, ETenedor}) e->installEventFilter(this);

    auto* columnas = new QHBoxLayout;
    auto* izquierda = new QFormLayout;
    auto* derecha = new QFormLayout;
    columnas->addLayout(izquierda, 1);
    columnas->addLayout(derecha, 1);
    izquierda->addRow("Placa:", EPlaca);
    izquierda->addRow("Propietario:", en_fila({EPropietario, BPropietario}));
    izquierda->addRow(ENomPropietario);
    izquierda->addRow("Nro. Interno:", FVehiculo->text("VEHI_NUMERO", {}, "ENumero"));
    izquierda->addRow("Tipo:", en_fila({CBTipo, BTipo}));
    izquierda->addRow("Marca:", en_fila({CBMarca, BMarca}));
    izquierda->addRow("Línea:", en_fila({CBLinea, BLinea}));
    izquierda->addRow("Modelo:", FVehiculo->text("VEHI_MODELO", {}, "EModelo"));
    izquierda->addRow("Capacidad:", FVehiculo->number("VEHI_CAPACIDAD", {}, "ECapacidad"));
    izquierda->addRow("Peso vacio:", FVehiculo->number("VEHI_PESOV", {}, "EPeso"));
    izquierda->addRow("Tenedor", en_fila({ETenedor, BTenedor}));
    izquierda->addRow(ENomTenedor);
    derecha->addRow("Conductor:", en_fila({CBConductor, BConductor}));
    derecha->addRow("Reg. Nal. de carga:", FVehiculo->text("VEHI_REGISTRONC", {}, "ERegistro"));
    derecha->addRow("Carroceria:", en_fila({CBCarroceria, BCarroceria}));
    derecha->addRow("Repotenciado a:", FVehiculo->text("VEHI_REPOTENCIADO", {}, "ERepotenciado"));
    derecha->addRow("Vence Seg. contractual:", FVehiculo->date("VEHI_SEGCONTR", {}, "ESegcontr"));
    derecha->addRow("Vence Seg. extracontrac.:", FVehiculo->date("VEHI_SEGEXTRA", {}, "ESegextra"));
    derecha->addRow("Color:", FVehiculo->text("VEHI_COLOR", {}, "EColor"));
    derecha->addRow("Serie:", FVehiculo->text("VEHI_SERIE", {}, "ESerie"));
    auto* soat = new QGroupBox("SOAT", this);
    auto* filas_soat = new QFormLayout(soat);
    filas_soat->addRow("Fecha:", FVehiculo->date("VEHI_FECSOAT", {}, "EFecsoat"));
    filas_soat->addRow("Aseguradora:", en_fila({CBAseguradora, BAseguradora}));
    filas_soat->addRow("Póliza:", FVehiculo->text("VEHI_SOAT", {}, "EPoliza"));
    derecha->addRow(soat);
    cuerpo()->addLayout(columnas, 1);

    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    // The row is put in edit state first, then checked in order, stopping at the first missing
    // value with the focus on its box. Blanks count as missing, but the trimming serves the test
    // alone and the field keeps what was typed.
    valide = [this] {
        if (!CVehiculo->isEditing()) CVehiculo->edit();
        if (CVehiculo->field("VEHI_COD").asString().trimmed().isEmpty()) {
            kit::dialogs::warning("Falta ingresar la placa del vehículo.", this);
            EPlaca->setFocus();
            return false;
        }
        if (CVehiculo->field("TERC_NIT").asString().trimmed().isEmpty()) {
            kit::dialogs::warning("Falta ingresar el NIT o CC del cliente.", this);
            EPropietario->setFocus();
            return false;
        }
        return true;
    };
    // Row changes outside an edit, such as those from opening the dataset, do not count as the
    // user's. Changes made by the code while it prepares a row do, which is why those paths end in
    // sin_cambios.
    connect(CVehiculo, &ds::ClientDataset::rowChanged, this, [this] {
        if (CVehiculo->isEditing()) cambiado_ = true;
    });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) tome_elegido();
        });
    });
}

// The order inside matters: the vehicle dataset is opened, the rules are attached, and inicio runs
// last, with both ready. The block captures inicio by reference, so it must run before this call
// returns.
bool TMarcoVehiculo::abra_vehiculo(const std::function<void()>& inicio) {
    return abra({472, 414}, {CTipos, CMarcas, CLineas, CCarrocerias, CAseguradoras, CConductores}, [&] {
        CVehiculo->open();
        CVehiculo->field("VEHI_COD").onChange = [this](ds::Field& f) {
            const QString placa = f.asString();
            if (placa.isEmpty()) return;
            // The stored plate of the vehicle being modified is its own.
            const QString propia = nuevo_ ? QString() : f.oldValue().toString();
            // When a stored ABC123 is being modified, typing ABC123 again finds nothing, because
            // its own row is excluded; typing XYZ789, held by another vehicle, returns a row and
            // the plate is refused.
            const fb::Value otra = fdm->Velmora.scalar("select vehi_cod from vehiculos where vehi_cod = ? and vehi_cod <> ?",
                                                       {placa, propia});
            if (otra.isNull()) return;
            kit::dialogs::warning("Ya existe el vehículo con placa " + placa, this);
            f.clear();
            EPlaca->setFocus();
        };
        // The owner and holder rules hang on the fields, not on the edit boxes, so a NIT written
        // by tome_elegido is looked up just like a typed one.
        CVehiculo->field("TERC_NIT").onChange = [this](ds::Field&) {
            nombre_de("TERC_NIT", ENomPropietario, "No se encontró el tercero.");
        };
        CVehiculo->field("VEHI_TENEDOR").onChange = [this](ds::Field&) {
            nombre_de("VEHI_TENEDOR", ENomTenedor, "Tercero no encontrado.");
        };
        if (inicio) inicio();
    });
}

// The name box is written before the checks, so an unknown NIT also wipes the previous name. An
// empty NIT ends without a message; that also keeps the clear at the end from warning a second
// time if it fires the rule again.
void TMarcoVehiculo::nombre_de(const char* campo, QLineEdit* nombre, const QString& mensaje) {
    ds::Field& nit = CVehiculo->field(campo);
    const QString valor = nit.asString();
    const QString encontrado = fdmter->nom_tercero(valor);
    nombre->setText(encontrado);
    if (valor.isEmpty() || !encontrado.isEmpty()) return;
    kit::dialogs::warning(mensaje, this);
    nit.clear();
}

// Shows the names for a row just loaded or appended. Unlike nombre_de it neither warns nor clears,
// so a stored NIT without a matching third party survives merely opening the window. The editing
// test counts a row that is appended but not yet posted.
void TMarcoVehiculo::muestre_nombres() {
    const bool fila = !CVehiculo->isEmpty() || CVehiculo->isEditing();
    ENomPropietario->setText(fila ? fdmter->nom_tercero(CVehiculo->field("TERC_NIT").asString()) : QString());
    ENomTenedor->setText(fila ? fdmter->nom_tercero(CVehiculo->field("VEHI_TENEDOR").asString()) : QString());
}

// Returns without a result: the pick arrives later in nit_elegido, when this window is activated
// again. The destination has to be noted before the selector opens.
void TMarcoVehiculo::abra_selector(const QString& destino, const QString& clase) {
    destino_ = destino;
    ventanas::abra(clase);
}

void TMarcoVehiculo::tome_elegido() {
    // The lists as their windows left them; the drivers too when one was picked (it may
    // have been created in the drivers search meanwhile).
    std::vector<ds::ClientDataset*> listas{CTipos, CMarcas, CLineas, CCarrocerias};
    if (!nuevo_) listas.push_back(CAseguradoras);
    if (destino_ == QLatin1String("C") && !fdmter->nit_elegido.isEmpty()) listas.push_back(CConductores);
    for (ds::ClientDataset* lista : listas) {
        lista->close();
        lista->open();
    }
    // Most activations bring no pick, for example after a catalogue window, and end here with the
    // lists reread and the vehicle untouched.
    if (fdmter->nit_elegido.isEmpty() || destino_.isEmpty()) return;
    const QString nit = kit::take(fdmter->nit_elegido);
    // Any letter other than "A" or "T" falls to the driver, so a new destination needs its own
    // case here.
    const char* campo = destino_ == QLatin1String("A") ? "TERC_NIT"
                      : destino_ == QLatin1String("T") ? "VEHI_TENEDOR"
                                                       : "VEHI_CONDUCTOR";
    // A field can be written only in an edit state, so a row is opened first: a new one if the
    // dataset is empty, otherwise the current one.
    if (!CVehiculo->isEditing()) {
        if (CVehiculo->isEmpty()) CVehiculo->append();
        else CVehiculo->edit();
    }
    CVehiculo->field(campo) = nit;
}

// Two sources are needed: cambiado_ knows what has reached the dataset, while hasPendingTyping
// covers text still sitting in an editor.
bool TMarcoVehiculo::pendiente() const {
    // The window holds one row: anything written into it since it was shown, or typed.
    return cambiado_ || FVehiculo->hasPendingTyping();
}

void TMarcoVehiculo::closeEvent(QCloseEvent* e) {
    // The question only while something typed would be lost.
    setAskBeforeCancel(pendiente());
    TMarcoMaestro::closeEvent(e);
}

bool TMarcoVehiculo::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonDblClick && (obj == EPropietario || obj == ETenedor)) {
        // Typing is committed before the selector opens, so that half-typed text does not later
        // compete with the picked NIT. If the commit fails the selector stays closed, and the
        // double click is consumed either way.
        if (!kit::commitTyping(this)) return true;
        acciones([&] { abra_selector(obj == EPropietario ? "A" : "T", "Tfterceros"); });
        return true;
    }
    return TMarcoMaestro::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- new vehicle

Tfnvovehiculo::Tfnvovehiculo(QWidget* parent) : TMarcoVehiculo(parent, "Fnvovehiculo", "Nuevo vehículo", true) {
    // Rows appended here start active; without this value the search would leave the new vehicle
    // out in picking mode.
    CVehiculo->onNewRecord = [](ds::ClientDataset& d) { d.field("VEHI_ACTIVO") = "S"; };
    // After a save the window stays open with a fresh row, ready for the next vehicle.
    despues_de_grabar = [this] { fila_nueva(); };
    abra_vehiculo([this] { fila_nueva(); });
}

// Reopening drops the row just saved before a blank one is appended, and muestre_nombres empties
// the previous owner's and holder's names. sin_cambios comes after the append and its default
// value, which would otherwise count as changes and make closing ask a question.
void Tfnvovehiculo::fila_nueva() {
    CVehiculo->close();
    CVehiculo->open();
    CVehiculo->append();
    muestre_nombres();
    sin_cambios();
    EPlaca->setFocus();
}

// ---------------------------------------------------------------- modify vehicle

Tfmodvehiculo::Tfmodvehiculo(QWidget* parent) : TMarcoVehiculo(parent, "Fmodvehiculo", "Modificar vehículo", false) {
    const QString placa = kit::take(fdmter->vehiculo_elegido);
    CVehiculo->setParam("ID", placa.size() <= kPlaca ? placa : QString());   // a longer one names no vehicle
    despues_de_grabar = [this] {
        sin_cambios();   // saved: closing asks nothing
        closeWindow();
    };
    abra_vehiculo([this] {
        // Abort stops the opening at this point, after the user has been told, so no edit starts
        // on a missing row.
        if (CVehiculo->isEmpty()) {
            kit::dialogs::information("Error. No se encontró el Vehículo.", this);
            throw ds::Abort();
        }
        CVehiculo->edit();
        muestre_nombres();
        // Last on purpose: entering edit state must not leave cambiado_ set, or closing an
        // untouched vehicle would ask about lost changes.
        sin_cambios();
    });
}
