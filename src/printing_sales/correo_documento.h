#pragma once
// A printed document sent to its third party by e-mail as a PDF: the window's own print in
// e-mail mode (VentanaImpresion::imprima_pdf) into "<application directory>/<file text>
// <PREF><NUMERO>.PDF", attached to a short message from the current user's mail account.
// A window holds one and starts it from its "F12:Email" button:
//
//   CorreoDocumento correo{"Pedido No ", "-PEDIDO No ", "Adjunto pedido de venta expedido a su nombre."};
//   boton("F12:Email", "SpeedButton2", [this] { correo.envie(*this); }, Qt::Key_F12);
//
// Every way out is a message box or nothing: the user's or the customer's missing address,
// the print's own messages when it wrote no file (nothing sent then), "ERROR: " + the mail
// layer's text on a failed send. A successful send says nothing. The PDF stays.

#include "platform/mail/mail.h"

#include <QString>

class VentanaImpresion;

struct CorreoDocumento {
    QString archivo;   // file name before PREF and NUMERO
    QString asunto;    // subject after the company box, before PREF and NUMERO
    QString cuerpo;    // first line of the body
    // Columns of the print data naming the third party and the document.
    QString columna_nit = QStringLiteral("NIT");
    QString columna_prefijo = QStringLiteral("PREF");
    QString columna_numero = QStringLiteral("NUMERO");
    int puerto = 25;
    mail::Options opciones;

    // The whole operation on window w. True when the message went out.
    bool envie(VentanaImpresion& w) const;
};
