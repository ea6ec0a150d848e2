#pragma once
// Helpers of the tests that send a printed document by e-mail: the user's account on the
// test SMTP server and the text of an attached PDF.

#include "../page/pagetest.h"
#include "platform/fb/firebird.h"
#include "platform/kit/dialogs.h"
#include "support/smtpserver.h"

#include <QFile>

namespace correo_prueba {

// The user's account with password `clave` (empty: incomplete).
inline void cuenta(fb::Database& db, const QString& usuario, const QString& clave) {
    db.exec("update usuario set user_mailserver = '127.0.0.1', user_mailuser = 'ventas', user_mailpass = ?, "
            "user_email = 'ventas@velmora.example' where user_cod = ?",
            {clave, usuario});
}

// A server that accepts user "ventas" with password "secreta" only.
inline testsupport::SmtpServer::Options servidor() {
    testsupport::SmtpServer::Options o;
    o.user = QStringLiteral("ventas");
    o.password = QStringLiteral("secreta");
    o.requireAuth = true;
    return o;
}

// The text of a PDF held in memory, through a file in `dir`.
inline QString texto_pdf(const QString& dir, const QByteArray& bytes) {
    const QString ruta = dir + "/recibido.pdf";
    if (!writeBytes(ruta, bytes))
        return QString();
    return runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
}

// The messages a script saw (not its modal windows).
inline QStringList mensajes(const kit::dialogs::Script& guion) {
    QStringList r;
    for (const auto& m : guion.shown())
        if (m.kind != kit::dialogs::Kind::Modal)
            r << m.text;
    return r;
}

inline QString pie() {
    return QStringLiteral("________________________\r\nMensaje enviado automáticamente por la aplicación "
                          "administrativa y contable Velmora(R). www.dalvo.example");
}

} // namespace correo_prueba
