#include "printing_sales/correo_documento.h"

#include "platform/kit/dialogs.h"
#include "printing/ventanaimpresion.h"
#include "shell/enviocorreo.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QDir>
#include <QLineEdit>

namespace {

// Clears the window's e-mail flag on every way out.
struct Bandera {
    bool& b;
    explicit Bandera(bool& x) : b(x) { b = true; }
    ~Bandera() { b = false; }
};

} // namespace

bool CorreoDocumento::envie(VentanaImpresion& w) const {
    bool enviado = false;
    w.acciones([&] {
        std::optional<mail::Account> cuenta;
        {
            Bandera b(w.envio_correo);
            cuenta = correo::cuenta_usuario(fprincipal ? fprincipal->usuario : fdm->usuario);
            if (!cuenta) {
                kit::dialogs::information(QStringLiteral("Debe configurar una cuenta de correo para el usuario."), &w);
                return;
            }
            cuenta->port = puerto;
            // A window that reads its print data only when it prints reads it here as its print does.
            if (w.perfil().datos_al_imprimir)
                w.abra_datos();
        }
        w.CImprime->first();
        auto valor = [&w](const QString& c) {
            const ds::Field* f = w.CImprime->isEmpty() ? nullptr : w.CImprime->findField(c);
            return f ? f->value() : fb::Value();
        };
        const fb::Value nit = valor(columna_nit);
        const QString direcciones =
            nit.isNull() || nit.toString().isEmpty()
                ? QString()
                : fdm->Velmora.scalar(QStringLiteral("select terc_email from terceros where terc_nit = ?"), {nit}).toString();
        if (direcciones.trimmed().isEmpty()) {
            kit::dialogs::information(QStringLiteral("Debe configurar una cuenta de correo para el cliente."), &w);
            return;
        }
        const QString numero = valor(columna_prefijo).toString() + valor(columna_numero).toString();
        const QString ruta = QDir(Tfprincipal::Diraplicacion()).filePath(archivo + numero + QStringLiteral(".PDF"));
        // The print clears the flag itself when it ends; only a file this run wrote is sent.
        w.imprima_pdf(ruta, [&](bool escrito) {
            if (!escrito)
                return;
            mail::Message m;
            m.to = mail::splitAddresses(direcciones);
            const QString copia = fdm->configuracion(
                QStringLiteral("FACTURACION"), QStringLiteral("GENERAL"),
                QStringLiteral("DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS"));
            if (copia.contains(QLatin1Char('@')))
                m.cc = mail::splitAddresses(copia);
            m.subject = (fprincipal ? fprincipal->Edcompania->text() : QString()) + asunto + numero;
            m.body = cuerpo + QStringLiteral("\n\n\n") + correo::pie();
            m.date = QDateTime::currentDateTime();
            m.attachments = {ruta};
            const mail::Result r = mail::send(*cuenta, m, {}, opciones);
            if (!r.ok)
                kit::dialogs::error(QStringLiteral("ERROR: ") + r.error, &w);
            enviado = r.ok;
        });
    });
    w.envio_correo = false;
    return enviado;
}
