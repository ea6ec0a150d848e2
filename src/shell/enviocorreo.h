#pragma once
// "Envio de correo": one e-mail through the current user's mail account (USUARIO of the
// company database), with recipients proposed from the third party's addresses, the
// subject, first attachment and body template handed over in Tfdm (asunto_correo,
// adjunto_correo, nit_correo, id_mensaje_correo, correo_cartera), up to three attachments
// and a fixed footer. A successful send is recorded as a CRM_EVENTOS row (type 906) of
// the third party, credited to Tfprincipal.vendedor.
//
//   auto* w = new Tfenviocorreo(this);
//   if (!w->utilizable()) { delete w; return; }    // the user has no mail account (told)
//   w->Asunto->setText(...);  w->Body->setPlainText(...);   // optional
//   w->muestre(this);                              // modal; released afterwards
//
// Other subsystems create it by class name (ventanas::cree("Tfenviocorreo")): the
// dynamic property "utilizable" tells whether it can be shown, and the subject and body
// boxes are the children named "Asunto" and "Body".

#include "platform/mail/mail.h"
#include "platform/kit/window.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace correo {

// The user's account: address, host, user name and password from the company database's
// USUARIO row, port 25; nullopt when any of the four is empty (or the row is missing).
std::optional<mail::Account> cuenta_usuario(const QString& usuario);

// The fixed footer, and the body as it is sent (two line ends, then the footer).
QString pie();
QString cuerpo_con_pie(const QString& cuerpo);

// The CRM_EVENTOS row of a sent message (type 906, origin 0, reason 6, value 0,
// activity 0, not annulled) with the subject, the body as typed and the third party.
void registre_evento(const QString& asunto, const QString& cuerpo, const QString& nit, const QString& vendedor);

} // namespace correo

class Tfenviocorreo : public kit::Window {
    Q_OBJECT
public:
    explicit Tfenviocorreo(QWidget* parent = nullptr);
    ~Tfenviocorreo() override;

    QComboBox* Para = nullptr;                // editable; the third party's addresses
    QComboBox* CC = nullptr;                  // editable; the addresses after the first
    QLineEdit* Asunto = nullptr;
    std::array<QLineEdit*, 3> Adjuntos{};     // Adjunto1..3
    std::array<QToolButton*, 3> BotonesAdjunto{};
    QPlainTextEdit* Body = nullptr;
    QPlainTextEdit* Status = nullptr;         // newest line first
    QPushButton* BotonEnviar = nullptr;       // "F2: Enviar"

    // False when the user has no complete mail account: the message was shown and the
    // window must not be shown.
    bool utilizable() const { return cuenta_.has_value(); }
    const std::optional<mail::Account>& cuenta() const { return cuenta_; }
    int puerto = 25;
    mail::Options opciones;

    // Sends the message as the controls hold it. True when it went out: the event is
    // recorded and the window closes; false leaves the window open with the status lines
    // and the failure message.
    bool envie();
    QStringList lineasStatus() const { return status_; }

    // Shows the window modally over owner (Cancelled at once, and released, when it is
    // not usable).
    int muestre(QWidget* owner = nullptr);

protected:
    // An unusable window that is shown anyway (opened by class name) closes at once.
    void showEvent(QShowEvent* e) override;
    // The window has no keys of its own: Esc does not close it, so what was typed stays.
    bool keyPreview(QKeyEvent* e) override;

private:
    void agregue_status(const QString& linea);
    void elija_adjunto(int n);

    std::optional<mail::Account> cuenta_;
    QStringList status_;
};
