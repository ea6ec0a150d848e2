/*
 * Edits one third party as a driver, either as a new row or as an existing one. The base
 * constructor creates the dataset, editors and saving rules; each derived constructor then adds
 * its buttons and handlers and calls abra_conductor last, because that call opens the data. The
 * callback it passes prepares the row: the new window appends one, the other checks that one was
 * found. The SQL texts and the tax id to modify come from the shared fdmter.
 */
#include "field_sales/conductores.h"

#include "masterdata/fdmter.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

VELMORA_REGISTRE_VENTANA(Tfnvoconductor)
VELMORA_REGISTRE_VENTANA(Tfmodconductor)

namespace {

// The right of the driver windows.
bool derecho_transporte() {
    return fdm->valide_acceso(QStringLiteral("TRANSPORTE"), 0);
}

} // namespace

// ---------------------------------------------------------------- TMarcoConductor

TMarcoConductor::TMarcoConductor(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo)
    : TMarcoMaestro(parent, nombre, titulo), ajustes(terceros::Ajustes::lea()), nuevo_(nuevo) {
    // One dataset under two names: maestro is the one the base class works with, CTercero the one
    // used here.
    maestro = CTercero = datos("CTercero", fdmter->TTercero->commandText());
    CTercero->setParam("NIT", QString());
    editar_tras_fallo = true;
    CTipoid = datos("CTipoid", fdmter->Ttipoid->commandText());
    CCiudades = datos("CCiudades", fdmter->TCiudades->commandText());

    FTercero = formulario(CTercero);
    // Must run before the rows are laid out below, as it creates ENit, EDv, CBTipoid, the name
    // boxes and CBCiudad that they place.
    cree_editores(FTercero, CTipoid, CCiudades, ajustes, nuevo_);
    ELicencia = FTercero->date("TERC_LICVEN", {}, "ELicencia");
    ECategoria = FTercero->text("TERC_CATEGORIA", {}, "ECategoria");
    BCiudad = tres_puntos("BCiudad", [] { ventanas::abra("Tfciudades"); });

    auto* columnas = new QHBoxLayout;
    izquierda_ = new QFormLayout;
    derecha_ = new QFormLayout;
    columnas->addLayout(izquierda_, 1);
    columnas->addLayout(derecha_, 1);
    izquierda_->addRow("N.I.T.:", en_fila({ENit, new QLabel("DV:", this), EDv}));
    izquierda_->addRow("Tipo:", CBTipoid);
    izquierda_->addRow("Razon social:", ENombre);
    izquierda_->addRow("1er. nombre:", ENombre1);
    izquierda_->addRow("2do. nombre:", ENombre2);
    izquierda_->addRow("1er. apellido:", EApellido1);
    izquierda_->addRow("2do. apellido:", EApellido2);
    izquierda_->addRow("Vencimiento licencia", ELicencia);
    izquierda_->addRow("Categoría Lic.:", ECategoria);
    derecha_->addRow("Dirección:", FTercero->text("TERC_DIR", {}, "EDireccion"));
    derecha_->addRow("Ciudad:", en_fila({CBCiudad, BCiudad}));
    derecha_->addRow("Teléfonos:", FTercero->text("TERC_TEL", {}, "ETelefono"));
    derecha_->addRow("Fax:", FTercero->text("TERC_FAX", {}, "EFax"));
    derecha_->addRow("Celular:", FTercero->text("TERC_CEL", {}, "ECelular"));
    derecha_->addRow("e-mail:", FTercero->text("TERC_EMAIL", {}, "EEmail"));
    derecha_->addRow("Contacto:", FTercero->text("TERC_CONTACTO", {}, "EContacto"));
    derecha_->addRow("Fecha afiliación:", FTercero->date("TERC_ANIV", {}, "EAfiliacion"));
    cuerpo()->addLayout(columnas);
    cuerpo()->addWidget(new QLabel("Observaciones", this));
    cuerpo()->addWidget(FTercero->memo("TERC_OBS", {}, "MObservaciones"), 1);

    // A natural person's name follows its parts whenever the row is posted.
    CTercero->beforePost = [](ds::ClientDataset& d) { terceros::componga_nombre(d); };
    valide = [this] { return valide_conductor(nuevo_); };
}

// The order inside matters. The right is checked before anything of the driver is read, the
// handlers are attached once CTercero is open, and inicio runs after them so that they already
// apply to a row it appends. The name parts are adjusted once more at the end, to suit the row
// that inicio left current.
bool TMarcoConductor::abra_conductor(QSize tamano, bool exige_derecho, const std::function<void()>& inicio) {
    return abra(tamano, {CTipoid, CCiudades}, [&] {
        if (exige_derecho && !derecho_transporte()) {
            kit::dialogs::information(terceros::rechazo(), this);
            throw ds::Abort();
        }
        CTercero->open();
        // Only a change to "J" empties the name parts; a change to any other type leaves their
        // contents and just adjusts the editors.
        CTercero->field("TERC_TIPOID").onChange = [this](ds::Field& f) {
            if (f.asString() == QLatin1String("J"))
                for (const char* parte : terceros::kPartesNombre) CTercero->field(parte).clear();
            partes_segun_tipo(*CTercero, !nuevo_);
        };
        terceros::regla_ciudad(*CTercero, *CCiudades);
        if (inicio) inicio();
        partes_segun_tipo(*CTercero, !nuevo_);
    });
}

// Shows one message for the first thing missing and puts the focus where it can be typed. For a
// missing name that is the whole-name box, unless it is disabled; then it is the first surname,
// since a disabled box cannot take the focus.
bool TMarcoConductor::valide_conductor(bool con_nit) {
    const terceros::Falta falta = terceros::revise_tercero(*CTercero, con_nit);
    if (falta == terceros::Falta::Nada) return true;
    kit::dialogs::warning(terceros::mensaje(falta), this);
    if (falta == terceros::Falta::Nit) ENit->setFocus();
    else if (falta == terceros::Falta::Tipo) CBTipoid->setFocus();
    else (ENombre->isEnabled() ? ENombre : EApellido1)->setFocus();
    return false;
}

// ---------------------------------------------------------------- new driver

Tfnvoconductor::Tfnvoconductor(QWidget* parent) : TMarcoConductor(parent, "Fnvoconductor", "Nuevo Conductor", true) {
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    despues_de_grabar = [this] { fila_nueva(); };
    // Has to be set before abra_conductor, whose callback appends the first row. It runs again for
    // each row that fila_nueva appends, so all new drivers start from the same defaults.
    CTercero->onNewRecord = [this](ds::ClientDataset& d) {
        for (const char* rol : {"TERC_CLIE", "TERC_PROV", "TERC_EMPL"}) d.field(rol) = "N";
        d.field("TERC_TIPOID") = "J";
        d.field("TERC_CONDUCTOR") = "S";
        d.field("TERC_ESTADO") = "S";
        if (!ajustes.ciudad.isEmpty()) d.field("CIUD_COD") = ajustes.ciudad;
    };
    abra_conductor({508, 404}, true, [this] {
        CTercero->field("TERC_NIT").onChange = [this](ds::Field& f) { nit_cambiado(f); };
        CTercero->append();
        ENit->setFocus();
    });
}

// Closing and opening lets go of the driver just saved before the next row is appended; the append
// then fills in the defaults again.
void Tfnvoconductor::fila_nueva() {
    CTercero->close();
    CTercero->open();
    CTercero->append();
    ENit->setFocus();
}

// The order of the checks decides the outcome. Existing drivers are sorted out first, or they
// would be offered to be marked as drivers again. An unknown tax id is a true new entry and gets
// its check digit calculated, unless the settings allow letters. What remains is a third party
// that is no driver. An emptied box does nothing, and none of the branches clears the typed
// number.
void Tfnvoconductor::nit_cambiado(ds::Field& nit) {
    const QString valor = nit.asString();
    if (valor.isEmpty()) return;
    if (fdmter->valide_conductor(valor)) {
        kit::dialogs::information(
            "Conductor previamente registrado, use la opción modificar para consultar o modificar los datos.", this);
        return;
    }
    if (!fdmter->existe_nit(valor)) {
        if (!ajustes.letras) CTercero->field("TERC_DV") = QString::number(Tfdmter::dv(valor));
        return;
    }
    // On No the window stays open with the number as typed. On Yes it closes only if the update
    // went through; a failed one leaves the window as it was.
    if (!kit::dialogs::ask("NIT ya registrado, marcar como conductor?", this)) return;
    // The third party becomes a driver as it is; the new row is dropped with the window
    // (closed once the typing that got here is over).
    if (acciones([&] { fdm->Velmora.exec("update terceros set terc_conductor = 'S' where terc_nit = ?", {valor}); }))
        QTimer::singleShot(0, this, &kit::Window::closeWindow);
}

// ---------------------------------------------------------------- modify driver

Tfmodconductor::Tfmodconductor(QWidget* parent)
    : TMarcoConductor(parent, "Fmodconductor", "Modificar conductor", false) {
    PEstado = FTercero->choice("TERC_ESTADO", "Estado", {{"S", "&Activo"}, {"N", "I&nactivo"}}, "PEstado",
                               kit::Form::Detached);
    derecha()->addRow(PEstado);
    separe();
    BGrabar = boton("F2:Guardar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    // Must come before abra_conductor, which opens CTercero with this parameter. Taking the value
    // also clears it, so it serves for one opening only.
    CTercero->setParam("NIT", kit::take(fdmter->nit_consulta));
    // The right is not demanded at opening: without it the driver can still be looked up, and only
    // the save button is disabled.
    abra_conductor({566, 384}, false, [this] {
        if (CTercero->isEmpty()) {
            kit::dialogs::information("Error. No se encontró el tercero.", this);
            throw ds::Abort();
        }
        BGrabar->setEnabled(derecho_transporte());
    });
}
