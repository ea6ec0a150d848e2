// The error sink: every failure that reaches the user is logged to "ERRORES.TXT",
// translated into a Spanish sentence and shown in an error box.

#include "shell/fdm.h"

#include "shell/en_curso.h"

#include "platform/kit/dialogs.h"
#include "shell/principal.h"
#include "platform/kit/statusbar.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>
#include <utility>

namespace {

const QString kCerrada = QStringLiteral("Connection Closed Gracefully.");

// What the sink knows of an exception: its raw message and, for database errors, the
// client layer's classification.
struct Datos {
    QString mensaje;
    std::optional<fb::ErrorKind> db;
    QString detalle;
    const ds::DatasetError* dse = nullptr;
};

Datos datos_de(const std::exception& e) {
    Datos d;
    if (const auto* f = dynamic_cast<const fb::Error*>(&e)) {
        d.mensaje = f->text();
        d.db = f->kind();
        d.detalle = f->detail();
    } else if (const auto* x = dynamic_cast<const ds::DatasetError*>(&e)) {
        d.dse = x;
        d.db = x->dbKind();
        d.detalle = x->dbDetail();
        d.mensaje = x->dbKind() && !x->dbText().isEmpty() ? x->dbText() : x->message();
    } else if (const auto* c = dynamic_cast<const ErrorConversion*>(&e)) {
        d.mensaje = c->mensaje();
    } else {
        d.mensaje = QString::fromUtf8(e.what());
    }
    return d;
}

// "QFacturas" and "PFacturas" name the table "Facturas" (the first letter is the
// component's role); a plain table name ("FACTURAS_COMPRA") is used as it is.
QString tabla_de(const QString& fuente) {
    if (fuente.size() > 1 && (fuente[0] == u'P' || fuente[0] == u'Q') && fuente[1].isUpper()) {
        for (QChar ch : fuente)
            if (ch.isLower())
                return fuente.mid(1);
    }
    return fuente;
}

// What the box says of a database refusal whatever the operation: the connection gone,
// another user's transaction in the way (a lock race lost: nothing of the operation is
// kept, it can be tried again; named by the operation under way), or a refusal the schema
// raises (already a sentence for the user). Empty for the rest.
QString texto_comun(const Datos& d) {
    if (d.db == fb::ErrorKind::UpdateConflict) {
        const QString op = en_curso::actual();
        return (op.isEmpty() ? QStringLiteral("Otro usuario") : QStringLiteral("No se pudo ") + op + QStringLiteral(": otro usuario"))
             + QStringLiteral(" modificaba los mismos datos al mismo tiempo. No se guardó nada; vuelva a intentarlo.");
    }
    if (d.db == fb::ErrorKind::ConnectionLost)
        // Whatever was being done: the connection is gone and the work is not saved.
        return QStringLiteral("Se perdió la conexión con la base de datos ") + d.detalle
             + QStringLiteral(". La operación no se completó; vuelva a intentarla cuando la conexión se restablezca.");
    if (d.db == fb::ErrorKind::Raised)
        return d.detalle;
    return {};
}

// The table an engine message names ('... on table "FORMATOS"'), empty when none.
QString tabla_del_motor(const QString& texto) {
    static const QRegularExpression tabla(QStringLiteral("on table \"([^\"]+)\""));
    return tabla.match(texto).captured(1);
}

// The sentence for a key or reference the database refused, the same whoever ran the
// statement: a provider's save names its source table, any other origin the table the
// engine names (a unique index's refusal names none). Empty for any other error.
QString clave_rechazada(const Datos& d, const QString& tabla) {
    const bool duplicado = d.db == fb::ErrorKind::DuplicateKey;
    if (!duplicado && d.db != fb::ErrorKind::ForeignKey)
        return {};
    if (duplicado)
        return tabla.isEmpty() ? QStringLiteral("Ya existe un registro con la misma clave.")
                               : QStringLiteral("Ya existe el registro en la tabla ") + tabla;
    return QStringLiteral("Está borrando o insertando un registro")
         + (tabla.isEmpty() ? QString() : QStringLiteral(" en la tabla ") + tabla)
         + QStringLiteral(" que tiene una relación con otra tabla.");
}

// The table of the key a foreign key constraint points to (the row being deleted while
// others still name it); empty when the catalogue cannot tell.
QString tabla_referida(fb::Database& db, const QString& restriccion) {
    if (restriccion.isEmpty() || !db.isAttached())
        return {};
    try {
        return db
            .scalar(QStringLiteral("select trim(u.rdb$relation_name) from rdb$ref_constraints r "
                                   "join rdb$relation_constraints u on u.rdb$constraint_name = r.rdb$const_name_uq "
                                   "where r.rdb$constraint_name = ?"),
                    {restriccion})
            .toString();
    } catch (const fb::Error&) {
        return {};   // the sentence then names no table
    }
}

// An update error of an apply, naming the table the rows went to: a refused key or
// reference however the dataset told it, else the raw text.
QString texto_proveedor(Datos d, const QString& M, const QString& fuente) {
    if (!d.db && d.dse && d.dse->kind() == ds::ErrorKind::KeyViolation)
        d.db = fb::ErrorKind::DuplicateKey;
    else if (!d.db && d.dse && d.dse->kind() == ds::ErrorKind::ForeignKey)
        d.db = fb::ErrorKind::ForeignKey;
    const QString clave = clave_rechazada(d, tabla_de(fuente));
    return clave.isEmpty() ? M : clave;
}

} // namespace

QString Tfdm::texto_error_grabacion(const ds::DatasetError& e, const QString& origen) {
    const Datos d = datos_de(e);
    escriba_log(d.mensaje);
    const QString comun = texto_comun(d);
    return comun.isEmpty() ? texto_proveedor(d, d.mensaje, origen) : comun;
}

namespace en_curso {

namespace {
std::function<QString()>& texto_actual() {
    static std::function<QString()> t;
    return t;
}
} // namespace

Operacion::Operacion(std::function<QString()> texto) : previa_(std::exchange(texto_actual(), std::move(texto))) {}

Operacion::~Operacion() {
    texto_actual() = std::move(previa_);
}

QString actual() {
    const auto& t = texto_actual();
    return t ? t() : QString();
}

} // namespace en_curso

QString Tfdm::archivo_errores() {
    const QString dir = Tfprincipal::Diraplicacion();
    const QFileInfo info(dir);
    if (!dir.isEmpty() && info.isDir() && info.isWritable()) {
        const QFileInfo archivo(dir + QStringLiteral("/ERRORES.TXT"));
        if (!archivo.exists() || archivo.isWritable())
            return archivo.filePath();
    }
    QString datos = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (datos.isEmpty())
        datos = QDir::tempPath();
    QDir().mkpath(datos);
    return datos + QStringLiteral("/ERRORES.TXT");
}

void Tfdm::escriba_log(const QString& mensaje) {
    const QDateTime ahora = QDateTime::currentDateTime();
    // Date, time, user and the message exactly as raised (commas and the engine's line
    // ends included), then the system's line end.
#ifdef Q_OS_WIN
    const QString fin = QStringLiteral("\r\n");
#else
    const QString fin = QStringLiteral("\n");
#endif
    const QString linea = fecha_texto(ahora.date()) + u',' + ahora.time().toString(QStringLiteral("HH:mm:ss"))
                        + u',' + usuario + u',' + mensaje + fin;
    QFile f(archivo_errores());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;   // nowhere to write: the box still tells the user
    f.write(linea.toUtf8());
}

QString Tfdm::nombre_campo(const QString& nombre) {
    if (!Velmora.isAttached())
        return nombre;
    try {
        fb::Statement st(Velmora, QStringLiteral("select descripcion from nombres_campos where nombre = ?"));
        st.bind(0, fb::Value(nombre));
        st.execute();
        if (st.next())
            return st.value(0).toString();
    } catch (const fb::Error&) {
        // no captions table: the column's own name
    }
    return nombre;
}

void Tfdm::sumidero(const QString& M, Origen origen, const std::exception* e, ds::ClientDataset* dataset,
                    const QString& fuente) {
    if (M == kCerrada)
        return;
    escriba_log(M);
    hubo_error = true;
    Datos d;
    if (e)
        d = datos_de(*e);
    QString T = texto_comun(d);
    // The bar keeps its state and shows the raw text, but for a refusal the schema words
    // for the user or a race lost to another user: the engine's lines around those (the
    // exception's name, the procedure and line) stay in the log.
    if (fprincipal && fprincipal->StatusBar1)
        fprincipal->StatusBar1->setMessage(T.isEmpty() ? M : T);
    if (!T.isEmpty()) {
        kit::dialogs::error(T);
        return;
    }
    T = M;
    // A key or reference the database refused reads the same from every origin (a client
    // dataset's own duplicate, found without the engine, keeps its sentence below).
    QString clave;
    if (origen != Origen::Proveedor) {
        const QString tabla = d.db == fb::ErrorKind::ForeignKey && d.mensaje.contains(QLatin1String("references are present"))
                                ? tabla_referida(Velmora, d.detalle)   // a deleted row others name: its own table
                                : tabla_del_motor(d.mensaje);
        clave = clave_rechazada(d, tabla);
    }
    switch (origen) {
    case Origen::Proveedor:
        T = texto_proveedor(d, M, fuente);
        break;
    case Origen::Cliente: {
        mostrar_advertencia(dataset->objectName() + QStringLiteral(": ") + M);
        // A field as the user knows it: its caption (the label it is shown under, else the
        // NOMBRES_CAMPOS one), or the column's caption when the dataset lacks the field.
        const auto caption = [this](const ds::ClientDataset& d, const QString& campo) {
            if (const ds::Field* f = d.findField(campo)) return f->caption();
            return nombre_campo(campo);
        };
        const ds::ErrorKind k = d.dse ? d.dse->kind() : ds::ErrorKind::Invalid;
        if (!clave.isEmpty()) {
            T = clave;
        } else if (k == ds::ErrorKind::MasterHasDetails) {
            T = QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
        } else if (k == ds::ErrorKind::RequiredFields) {
            QString L;
            for (const QString& f : d.dse->fields())
                L += caption(*dataset, f) + QStringLiteral(", ");
            T = QStringLiteral("Los campos ") + L + QStringLiteral(" son obligatorios.");
        } else if (k == ds::ErrorKind::KeyViolation) {
            QString L;
            for (const QString& f : dataset->keyFields())
                L += caption(*dataset, f) + u' ';
            T = QStringLiteral("Ya existe un registro con el mismo ") + L;
        }
        break;
    }
    case Origen::Aplicacion:
        if (!clave.isEmpty())
            T = clave;
        else if (d.db == fb::ErrorKind::LoginRefused)
            T = QStringLiteral("El nombre de Usuario o la clave son incorrectas.");
        else if (d.db == fb::ErrorKind::FileNotFound)
            T = QStringLiteral("No se encontró el archivo o la ruta ") + d.detalle;
        else if (d.db == fb::ErrorKind::HostNotFound)
            T = QStringLiteral("No se encontró el equipo servidor con nombre ") + d.detalle;
        else if (d.db == fb::ErrorKind::InUse)
            T = QStringLiteral("La base de datos ") + d.detalle
              + QStringLiteral(" está abierta en otro programa. Sin un servidor, cada base de datos la abre un solo "
                               "programa a la vez; para que varios usuarios trabajen en la misma compañía las bases "
                               "deben estar en un servidor Firebird (vea el archivo README).");
        else if (d.db == fb::ErrorKind::ServerUnreachable)
            T = QStringLiteral("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de "
                               "control y puerto TCP 3050.");
        else
            T = QStringLiteral("Se presento el siguiente error: ") + M;
        break;
    }
    kit::dialogs::error(T);   // beeps
}

void Tfdm::ENoManejada(QObject*, const std::exception& e) {
    if (dynamic_cast<const ds::Abort*>(&e))
        return;   // an operation abandoned on purpose: nothing to tell
    sumidero(datos_de(e).mensaje, Origen::Aplicacion, &e, nullptr, {});
}

void Tfdm::ENoManejada(QObject*, const QString& mensaje) {
    sumidero(mensaje, Origen::Aplicacion, nullptr, nullptr, {});
}

ds::ErrorAction Tfdm::ManejarClientError(ds::ClientDataset& dataset, const ds::DatasetError& e, ds::ErrorOp) {
    sumidero(datos_de(e).mensaje, Origen::Cliente, &e, &dataset, {});
    return ds::ErrorAction::Abort;
}

ds::UpdateAction Tfdm::ManejarError(ds::ClientDataset& dataset, const ds::RowView&, const ds::DatasetError& e,
                                    ds::UpdateKind, const QString& origen) {
    sumidero(datos_de(e).mensaje, Origen::Proveedor, &e, &dataset, origen);
    return ds::UpdateAction::Abort;
}
