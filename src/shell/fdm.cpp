/*
 * Holds the state and services that the program's windows share through the global fdm. The
 * constructor creates the datasets and procedures on three connections without opening them;
 * cargue_configuracion then has to load the settings before configuracion can find any.
 * ConfigurarProviders ties a window's datasets to the module's wait message and error handlers,
 * and grabe_fila saves one row through that arrangement. Messages go to the status bar of
 * fprincipal and must cope with its absence. The campos_id registry lets separately built modules
 * expose text fields by name, without passing ownership.
 */
#include "shell/fdm.h"
#include "platform/core/dates.h"

#include "platform/grid/grid.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/statusbar.h"
#include "shell/principal.h"
#include "shell/registros.h"
#include "shell/teclas_botones.h"

#include <QHash>
#include <tuple>

Tfdm* fdm = nullptr;

// Keeps the QString beside the UTF-8 copy given to the base class, so mensaje() returns the text
// without converting it back from what().
ErrorConversion::ErrorConversion(const QString& mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}


Tfdm::Tfdm(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdm"));
    const char* const meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                                 "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    for (int i = 0; i < 12; ++i)
        nombres_periodo[size_t(i + 1)] = QString::fromLatin1(meses[i]);
    nombres_periodo[13] = QStringLiteral("Ajustes");
    nombres_periodo[14] = QStringLiteral("Cierre");
    sin_mensaje_espera = false;
    terceros_solo_consulta = false;
    hubo_error = false;
    tamano_paquete = 1000;
    // A field no view names is named in messages by its NOMBRES_CAMPOS caption.
    ds::setCaptionSource([this](const QString& columna) { return nombre_campo(columna); });
    // The buttons whose key is not theirs.
    teclas_botones::instale();

    CConfiguracion = new ds::ClientDataset(this, "CConfiguracion", &Velmora, QStringLiteral("SELECT * FROM CONFIGURACION"));
    CConfiguracion->setPacketSize(0);   // the whole table at open
    CNomcampos = new ds::ClientDataset(this, "CNomcampos", &Velmora, QStringLiteral("SELECT * FROM NOMBRES_CAMPOS"));
    CCompania = new ds::ClientDataset(this, "CCompania", &ConGeneral, QStringLiteral("SELECT * FROM COMPANIA"));
    CAgencia = new ds::ClientDataset(this, "CAgencia", &Velmora, QStringLiteral("SELECT * FROM SUCURSALES"));
    // CAudit and CBorrar start without a statement; one has to be set before they are opened.
    CAudit = new ds::ClientDataset(this, "CAudit", &Velmora, {});
    CBorrar = new ds::ClientDataset(this, "CBorrar", &Velmora, {});
    CConsolide = new ds::ClientDataset(this, "CConsolide", &Velmora,
                         QStringLiteral("SELECT * FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = :ID"));
    IdConsolide = new ds::StoredProc(this, QStringLiteral("IdConsolide"));
    IdConsolide->setDatabase(&Velmora);
    IdConsolide->setProcedureName(QStringLiteral("CAMBIE_ID_CONS"));
    QInterfaces = new ds::ClientDataset(this, QStringLiteral("QInterfaces"), &Velmora);
    TTipodoc = new ds::ClientDataset(this, QStringLiteral("TTipodoc"), &Velmora,
                                     QStringLiteral("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO"));
    TPrefijo = new ds::ClientDataset(this, QStringLiteral("TPrefijo"), &Velmora,
                                     QStringLiteral("SELECT * FROM PREFIJOS WHERE TIDO_COD = :TIDO_COD ORDER BY PREF_PRE"));
    // The detail's parameter carries the name of the master's column, so TPrefijo follows the
    // current row of TTipodoc. Renaming either one breaks the link. TPrefconta, TCentros and
    // Tfactdetreplica are tied to their masters in the same way.
    TPrefijo->setMaster(TTipodoc, QStringLiteral("TIDO_COD"));
    TTipocomp = new ds::ClientDataset(this, QStringLiteral("TTipocomp"), &Velmora,
                                      QStringLiteral("SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD"));
    TPrefconta = new ds::ClientDataset(this, QStringLiteral("TPrefconta"), &Velmora,
                                       QStringLiteral("SELECT * FROM PREFIJOS_CONTA WHERE TICO_COD = :TICO_COD ORDER BY PRCO_PREF"));
    TPrefconta->setMaster(TTipocomp, QStringLiteral("TICO_COD"));
    SContapend = new ds::StoredProc(this, QStringLiteral("SContapend"));
    SContapend->setDatabase(&Velmora);
    SContapend->setProcedureName(QStringLiteral("CONTABILIZA_PENDIENTE"));
    Smueveformato = new ds::StoredProc(this, QStringLiteral("Smueveformato"));
    Smueveformato->setDatabase(&Velmora);
    Smueveformato->setProcedureName(QStringLiteral("MOVER_FORMATO"));
    CReplica = new ds::ClientDataset(this, "CReplica", &Velmora, QStringLiteral("SELECT * FROM REPLICA_COMPANIA"));
    CReplarticulo = new ds::ClientDataset(this, "CReplarticulo", &Velmora,
                            QStringLiteral("SELECT * FROM REPLICA_ARTICULO_ESTADO WHERE RPAE_ID = :ID"));
    CReplicas = new ds::ClientDataset(this, "CReplicas", &ConReplica, {});
    // Each tuple holds the address of the member to fill, the object name and the procedure name.
    // The three run on ConReplica, not on the company database.
    for (auto [sp, nombre, procedimiento] :
         {std::tuple{&SFormprecRep, "SFormprecRep", "FORMULA_PRECIOS"},
          std::tuple{&SCopyListReplic, "SCopyListReplic", "COPIA_LISTA_PRECIOS"},
          std::tuple{&SCambiaprecReplic, "SCambiaprecReplic", "CAMBIO_PRECIOS"}}) {
        *sp = new ds::StoredProc(this, QString::fromLatin1(nombre));
        (*sp)->setDatabase(&ConReplica);
        (*sp)->setProcedureName(QString::fromLatin1(procedimiento));
    }
    TProyectos = new ds::ClientDataset(this, "TProyectos", &Velmora, QStringLiteral("SELECT * FROM PROYECTOS ORDER BY PROY_COD"));
    TCentros = new ds::ClientDataset(this, "TCentros", &Velmora,
                                     QStringLiteral("SELECT * FROM CENTROS WHERE PROY_COD = :PROY_COD ORDER BY CENT_COD"));
    TCentros->setMaster(TProyectos, QStringLiteral("PROY_COD"));
    QUsuarios = new ds::ClientDataset(this, "QUsuarios", &ConGeneral,
                                      QStringLiteral("SELECT C.USUA_COD, USUA_NOMBRE FROM USUARIO U, COMPANIA_USUARIO C "
                                                     "WHERE U.USUA_COD = C.USUA_COD AND C.COMP_COD = :COMP"));
    SIdfactreplica = new ds::StoredProc(this, QStringLiteral("SIdfactreplica"));
    SIdfactreplica->setDatabase(&ConReplica);
    SIdfactreplica->setProcedureName(QStringLiteral("CAMBIE_ID_FACTURA"));
    Tfactreplica = new ds::ClientDataset(this, "Tfactreplica", &ConReplica,
                                         QStringLiteral("SELECT * FROM FACTURAS WHERE FACT_ID = :ID"));
    Tfactdetreplica = new ds::ClientDataset(this, "Tfactdetreplica", &ConReplica,
                                            QStringLiteral("SELECT * FROM FACTURAS_DETALLE WHERE FACT_ID = :FACT_ID"));
    // The invoice itself is chosen by :ID, while its lines take :FACT_ID from the invoice row, so
    // the master has to be opened with its parameter first.
    Tfactdetreplica->setMaster(Tfactreplica, QStringLiteral("FACT_ID"));

}

Tfdm::~Tfdm() {
    // The caption function installed by the constructor captures this module, so it is withdrawn
    // before the module goes; otherwise a later caption request would call into a destroyed
    // object.
    ds::setCaptionSource({});
}

// ---------------------------------------------------------------- settings

void Tfdm::cargue_configuracion() {
    // Closing first makes a repeated call read the settings again, so changes stored since the
    // last load are picked up.
    if (CConfiguracion->isActive())
        CConfiguracion->close();
    CConfiguracion->open();
    CConfiguracion->last();
}

QString Tfdm::configuracion(const QString& modulo_, const QString& categoria, const QString& propiedad) {
    // The search moves the cursor of CConfiguracion, so no caller should rely on its current row
    // across a call. A dataset that is not open ends in the same error box and empty text as a
    // missing row.
    if (CConfiguracion->isActive()
        && CConfiguracion->locate(QStringLiteral("CONF_MODULO;CONF_CATEGORIA;CONF_PROPIEDAD"),
                                  {fb::Value(modulo_), fb::Value(categoria), fb::Value(propiedad)}))
        return CConfiguracion->field(QStringLiteral("CONF_VALOR")).asString();
    kit::dialogs::error(QStringLiteral("No se encontró la configuración ") + propiedad);
    return {};
}

// " 20 " gives 20, while "" and "12a" throw. A missing setting therefore first shows the box of
// configuracion and then throws here, because the empty text it returns is no number.
int Tfdm::configuracion_entero(const QString& modulo_, const QString& categoria, const QString& propiedad) {
    const QString valor = configuracion(modulo_, categoria, propiedad);
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConversion(QStringLiteral("'%1' no es un valor entero válido").arg(valor));
    return n;
}

// ---------------------------------------------------------------- access rights and users

bool Tfdm::valide_acceso(const QString& modulo_, int opcion) {
    return acceso_editacomproba(usuario, modulo_, opcion);
}

bool Tfdm::acceso_editacomproba(const QString& usuario_, const QString& modulo_, int opcion) {
    // A session marked as administrator in fprincipal is granted the option without a query.
    if (fprincipal && fprincipal->administrador)
        return true;
    const fb::Value si = Velmora.scalar(
        QStringLiteral("select acus_si from acceso_usuario where user_cod = ? and acus_modulo = ? "
                       "and acus_opcion = ?"),
        {fb::Value(usuario_), fb::Value(modulo_), fb::Value(opcion)});
    // Access has to be granted explicitly: a null, or any value other than a capital "S", refuses
    // it.
    return !si.isNull() && si.toString() == QLatin1String("S");
}

// Gives the user's name from the general database, not the code. An unknown code shows the error
// box and gives empty text.
QString Tfdm::valide_usuario(const QString& usuario_) {
    fb::Statement st(ConGeneral, QStringLiteral("select usua_nombre from usuario where usua_cod = ?"));
    st.bind(0, fb::Value(usuario_));
    st.execute();
    if (!st.next()) {
        kit::dialogs::error(QStringLiteral("Nombre de usuario incorrecto"));
        return {};
    }
    return st.value(0).toString();
}

// ---------------------------------------------------------------- message bar

void Tfdm::mostrar_mensaje() {
    if (sin_mensaje_espera || !fprincipal)
        return;
    fprincipal->StatusBar1->showWaiting();   // only from idle; repainted at once
}

void Tfdm::quitar_mensaje() {
    // Unlike mostrar_mensaje, this does not look at sin_mensaje_espera, so a message shown before
    // the flag was raised can still be cleared.
    if (fprincipal)
        fprincipal->StatusBar1->clearWaiting();
}

namespace {
// Tenths of a second of "DURACION DE LAS ADVERTENCIAS", in milliseconds. A value that is
// not a number (after the missing-setting box, when missing) keeps three seconds.
int duracion_advertencias(Tfdm& m) {
    bool ok = false;
    const int decimas = m.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                        QStringLiteral("DURACION DE LAS ADVERTENCIAS"))
                            .trimmed()
                            .toInt(&ok);
    // The setting is in tenths of a second: "25" gives 2500 ms.
    return ok ? decimas * 100 : 3000;
}
} // namespace

void Tfdm::mostrar_advertencia(const QString& mensaje) {
    // Without fprincipal there is no bar to write on, and the beep is the only sign given.
    if (!fprincipal) {
        kit::dialogs::beep();
        return;
    }
    fprincipal->StatusBar1->showWarning(mensaje, duracion_advertencias(*this));
}

void Tfdm::mostrar_alerta(const QString& mensaje) {
    if (!fprincipal) {
        kit::dialogs::beep();
        return;
    }
    kit::StatusBar* bar = fprincipal->StatusBar1;
    // A reminder gives way to a text already on the bar: while a warning or another reminder is
    // showing, the new text is dropped and only the beep is heard. mostrar_advertencia makes no
    // such test.
    if (bar->state() == kit::StatusBar::State::Warning || bar->state() == kit::StatusBar::State::Reminder) {
        kit::dialogs::beep();
        return;
    }
    bar->showReminder(mensaje, duracion_advertencias(*this));
}

// ---------------------------------------------------------------- dataset configuration

void Tfdm::ConfigurarProviders(QObject* owner) {
    ds::DatasetConfig config;
    // The packet size is copied now, and so is the grid time-out below. Both must be set before
    // this call, and a later change reaches a window only if it is configured again.
    config.packetSize = tamano_paquete;
    // The two fetch handlers work as a pair: one puts up the wait message and the other takes it
    // down. They and the error handlers capture this module, so it must outlive the datasets it
    // configures.
    config.beforeFetch = [this](ds::ClientDataset&) { mostrar_mensaje(); };
    config.afterFetch = [this](ds::ClientDataset&) { quitar_mensaje(); };
    config.onError = [this](ds::ClientDataset& d, const ds::DatasetError& e, ds::ErrorOp op) {
        return ManejarClientError(d, e, op);
    };
    config.onUpdateError = [this](ds::ClientDataset& d, const ds::RowView& row, const ds::DatasetError& e,
                                  ds::UpdateKind kind, const QString& origen) {
        return ManejarError(d, row, e, kind, origen);
    };
    ds::configureDatasets(owner, config);
    // Covers the grids that exist under owner at this moment, at any depth. One created later
    // keeps its own time-out, so this belongs after the window's controls have been built.
    for (kit::Grid* g : owner->findChildren<kit::Grid*>())
        g->setSearchTimeout(duracion_busquedas);
}

bool Tfdm::grabe_fila(QObject* ventana, ds::ClientDataset& d, const std::function<void()>& escriba) {
    try {
        // A row already in edit or insert state is kept as it is, so values entered before this
        // call are saved together with those written by escriba.
        if (!d.isEditing())
            d.edit();
        escriba();
        d.post();
        // Posting only closes the edit in the local dataset; applying is what sends it to the
        // database. A positive count means the row was refused, and reopening the edit lets the
        // user correct it and save again.
        if (d.applyUpdates(0) > 0) {
            d.edit();
            return false;
        }
    } catch (const std::exception& e) {
        // Also catches what escriba or the post throws. The dataset is left in whatever state the
        // failure found it, with nothing undone here.
        ENoManejada(ventana, e);   // silent for ds::Abort
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- dates

QString Tfdm::fecha_texto(const QDate& fecha) {
    return core::dateText(fecha);
}

QDate Tfdm::texto_fecha(const QString& texto) {
    // A text that cannot be read gives a null QDate, so callers should test isValid() before using
    // the result.
    return core::parseDate(texto).value_or(QDate());
}

// ---------------------------------------------------------------- found-id registry

namespace campos_id {
namespace {
// The table is created on first use, so it is ready whichever module registers first. It stores
// plain pointers to fields that belong to their modules.
QHash<QString, QString*>& tabla() {
    static QHash<QString, QString*> t;
    return t;
}
} // namespace

void registre(const QString& nombre, QString* campo) {
    // Inserting under a name already present replaces its pointer, so the last module to register
    // a name is the one found.
    tabla().insert(nombre, campo);
}

// Withdraws by address: every name that leads to this field is removed, and none that leads
// elsewhere. erase returns the following entry, so the loop advances by itself only when it keeps
// one.
void retire(QString* campo) {
    for (auto it = tabla().begin(); it != tabla().end();)
        it = it.value() == campo ? tabla().erase(it) : std::next(it);
}

QString* campo(const QString& nombre) {
    return tabla().value(nombre, nullptr);
}
Registros::Registros(const QString& clase,
                     std::initializer_list<std::pair<const char*, QString*>> campos) {
    for (const auto& [nombre, campo] : campos) {
        // The class and field are joined with a dot: "Tfdmfact" and "id_factura" are found as
        // "Tfdmfact.id_factura".
        registre(clase + u'.' + QLatin1String(nombre), campo);
        campos_.push_back(campo);
    }
}

Registros::~Registros() {
    // Because retire compares addresses, a second module that has meanwhile taken over the same
    // names keeps its entries when the first one is destroyed.
    for (QString* campo : campos_)
        retire(campo);
}

std::function<void()> recuerde() {
    // The returned function carries a copy of the table as it is now. Calling it puts that copy
    // back whole: names registered since are dropped and withdrawn ones return, so the fields they
    // point to must still exist by then.
    return [copia = tabla()] { tabla() = copia; };
}

} // namespace campos_id
