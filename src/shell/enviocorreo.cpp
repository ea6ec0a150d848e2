/*
 * Builds, sends and records one e-mail. The constructor lays out the controls, then loads the
 * user's account and fills the fields from values that the caller left in fdm, so those must be
 * set before the window is created. The optional cuenta_ decides whether the window can be used at
 * all: muestre, showEvent and envie test it before doing anything. envie assembles the message
 * from the controls, hands it to mail::send, which reports its progress through agregue_status,
 * and writes the CRM event only after a successful send.
 */
#include "shell/enviocorreo.h"

#include "platform/kit/dialogs.h"
#include "platform/fb/firebird.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA_MODAL(Tfenviocorreo)

namespace correo {

// Only the first row found is read. Address, host and user name are trimmed before the test, so a
// field holding just blanks counts as empty and gives nullopt. The password is taken exactly as
// stored, since blanks can be part of it.
std::optional<mail::Account> cuenta_usuario(const QString& usuario) {
    fb::Statement st(fdm->Velmora, QStringLiteral("select user_email, user_mailserver, user_mailuser, user_mailpass "
                                                  "from usuario where user_cod = ?"));
    st.bind(0, fb::Value(usuario));
    st.execute();
    if (!st.next())
        return std::nullopt;
    mail::Account a;
    // A default: envie replaces it with the window's puerto before sending.
    a.port = 25;
    a.fromAddress = st.value(0).toString().trimmed();
    a.host = st.value(1).toString().trimmed();
    a.user = st.value(2).toString().trimmed();
    a.password = st.value(3).toString();
    if (a.fromAddress.isEmpty() || a.host.isEmpty() || a.user.isEmpty() || a.password.isEmpty())
        return std::nullopt;
    return a;
}

QString pie() {
    return QStringLiteral("________________________\n"
                          "Mensaje enviado automáticamente por la aplicación administrativa y contable Velmora(R). "
                          "www.dalvo.example");
}

// For "Hola" the result is "Hola", one blank line, then the footer's rule and text.
QString cuerpo_con_pie(const QString& cuerpo) {
    return cuerpo + QStringLiteral("\n\n") + pie();
}

void registre_evento(const QString& asunto, const QString& cuerpo, const QString& nit, const QString& vendedor) {
    bool ok = false;
    // A seller code that is not a number is stored as 0: " 12 " gives 12, while "" or "A1" leaves
    // ok false.
    const int asesor = vendedor.trimmed().toInt(&ok);
    // The four bound values follow the order of the question marks: seller, subject, body, third
    // party. The subject is cut to 255 characters; the body goes as a text blob and is not cut
    // here.
    fdm->Velmora.exec(
        QStringLiteral("insert into crm_eventos (CREV_TIPO, CREV_ORIGEN, CREV_FECHA, CREV_HORA, CREV_MOTIVO, "
                       "CREV_ASESOR, CREV_VALOR, CREV_EXPLICA, CREV_OBS, CREV_ACTIVIDAD, CRCL_NIT, CREV_ANULADO) "
                       "VALUES (906, 0, cast('now' as date), cast('now' as time), 6, ?, 0, ?, ?, 0, ?, 'N')"),
        {ok ? asesor : 0, asunto.left(255), fb::Value::textBlob(cuerpo), nit});
}

} // namespace correo

Tfenviocorreo::Tfenviocorreo(QWidget* parent) : kit::Window(parent) {
    // Set before the queries below can fail, so code that knows the window only by class name
    // finds the property present, and false, until an account has been loaded.
    setProperty("utilizable", false);
    setObjectName(QStringLiteral("fenviocorreo"));
    setWindowTitle(QStringLiteral("Envio de correo"));
    setPlacement(kit::centred({640, 520}));
    resize(640, 520);

    Para = new QComboBox(this);
    Para->setObjectName(QStringLiteral("Para"));
    CC = new QComboBox(this);
    CC->setObjectName(QStringLiteral("CC"));
    for (QComboBox* c : {Para, CC}) {
        c->setEditable(true);
        // What the user types is used as the recipient text but is not added to the list when
        // Enter is pressed.
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    Asunto = new QLineEdit(this);
    Asunto->setObjectName(QStringLiteral("Asunto"));
    Body = new QPlainTextEdit(this);
    Body->setObjectName(QStringLiteral("Body"));
    Status = new QPlainTextEdit(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setReadOnly(true);
    Status->setMaximumHeight(90);
    BotonEnviar = new QPushButton(QStringLiteral("F2: Enviar"), this);
    BotonEnviar->setObjectName(QStringLiteral("BotonEnviar"));

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Para:"), this), 0, 0);
    campos->addWidget(Para, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("CC:"), this), 1, 0);
    campos->addWidget(CC, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Asunto:"), this), 2, 0);
    campos->addWidget(Asunto, 2, 1);
    campos->addWidget(new QLabel(QStringLiteral("Archivo adjunto:"), this), 3, 0, Qt::AlignTop);
    auto* adjuntos = new QVBoxLayout;
    adjuntos->setSpacing(3);
    for (int n = 0; n < 3; ++n) {
        Adjuntos[size_t(n)] = new QLineEdit(this);
        Adjuntos[size_t(n)]->setObjectName(QStringLiteral("Adjunto%1").arg(n + 1));
        BotonesAdjunto[size_t(n)] = new QToolButton(this);
        BotonesAdjunto[size_t(n)]->setObjectName(QStringLiteral("BotonAdjunto%1").arg(n + 1));
        BotonesAdjunto[size_t(n)]->setText(QStringLiteral("..."));
        // Clicking the button leaves the keyboard focus where it was, and Tab goes from one path
        // box to the next without stopping here.
        BotonesAdjunto[size_t(n)]->setFocusPolicy(Qt::NoFocus);
        // n is captured by value, so each button keeps the index of its own box after the loop has
        // ended.
        connect(BotonesAdjunto[size_t(n)], &QToolButton::clicked, this, [this, n] { elija_adjunto(n); });
        auto* fila = new QHBoxLayout;
        fila->addWidget(Adjuntos[size_t(n)], 1);
        fila->addWidget(BotonesAdjunto[size_t(n)]);
        adjuntos->addLayout(fila);
    }
    campos->addLayout(adjuntos, 3, 1);
    campos->setColumnStretch(1, 1);

    auto* abajo = new QHBoxLayout;
    auto* estado = new QVBoxLayout;
    estado->addWidget(new QLabel(QStringLiteral("Status"), this));
    estado->addWidget(Status);
    abajo->addLayout(estado, 1);
    abajo->addWidget(BotonEnviar, 0, Qt::AlignBottom);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->addLayout(campos);
    lay->addWidget(Body, 1);
    lay->addLayout(abajo);
    connect(BotonEnviar, &QPushButton::clicked, this, [this] { envie(); });

    // ---- account, subject, attachment, body and recipients
    try {
        // The user held by fprincipal comes first; fdm->usuario serves when fprincipal does not
        // exist.
        const QString usuario = fprincipal ? fprincipal->usuario : fdm->usuario;
        cuenta_ = correo::cuenta_usuario(usuario);
        setProperty("utilizable", cuenta_.has_value());
        // Returning here leaves the fields empty and cuenta_ without a value, which is what
        // utilizable() reports. The object is still fully built and its owner must release it.
        if (!cuenta_) {
            kit::dialogs::information(QStringLiteral("Debe configurar una cuenta de correo para el usuario."), this);
            return;
        }
        // The sender's display name comes from the session, as the account query does not supply
        // it.
        cuenta_->fromName = fdm->nombre_usuario;
        Asunto->setText(fdm->asunto_correo);
        Adjuntos[0]->setText(fdm->adjunto_correo);
        Body->setPlainText(fdm->Velmora
                               .scalar(QStringLiteral("select repm_mensaje from reportes_mensaje where repm_id = ?"),
                                       {fdm->id_mensaje_correo})
                               .toString());
        fb::Statement st(fdm->Velmora, QStringLiteral("SELECT * FROM CORREOS_TERCERO(?, ?)"));
        st.bind(0, fb::Value(fdm->nit_correo));
        st.bind(1, fb::Value(fdm->correo_cartera ? QStringLiteral("S") : QStringLiteral("N")));
        st.execute();
        // The first address is proposed as the recipient and is therefore left out of the copies:
        // with a, b and c, Para lists all three and CC lists b and c.
        bool primera = true;
        while (st.next()) {
            const QString direccion = st.value(0).toString().trimmed();
            Para->addItem(direccion);
            if (!primera)
                CC->addItem(direccion);
            primera = false;
        }
        Para->setCurrentIndex(Para->count() > 0 ? 0 : -1);
        // Adding the first item to an empty combo box makes it current. Without this reset the
        // second address would receive a copy that nobody chose.
        CC->setCurrentIndex(-1);
        CC->setEditText(QString());
    } catch (const std::exception& e) {
        // The error is reported and does not leave the constructor. If the account was already
        // loaded the window stays usable, with whatever fields were filled before the failure.
        fdm->ENoManejada(this, e);
    }
}

Tfenviocorreo::~Tfenviocorreo() = default;

int Tfenviocorreo::muestre(QWidget* owner) {
    if (!utilizable()) {
        // The member function is still running on this object, so the release is deferred to the
        // event loop. The window must therefore have been created with new.
        deleteLater();
        return kit::Cancelled;
    }
    return showModal(owner);
}

void Tfenviocorreo::showEvent(QShowEvent* e) {
    kit::Window::showEvent(e);
    if (!utilizable())
        QMetaObject::invokeMethod(this, [this] { done(kit::Cancelled); }, Qt::QueuedConnection);
}

bool Tfenviocorreo::keyPreview(QKeyEvent* e) {
    // Only a plain Esc is claimed; with Shift, Ctrl or Alt held the key follows its normal course.
    return e->key() == Qt::Key_Escape &&
           !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

void Tfenviocorreo::elija_adjunto(int n) {
    const QString archivo = kit::dialogs::openFileName(QStringLiteral("Archivo adjunto"), {}, {}, this);
    // An empty name means the dialog was cancelled, and the path already in the box is kept.
    if (!archivo.isEmpty())
        Adjuntos[size_t(n)]->setText(archivo);
}

void Tfenviocorreo::agregue_status(const QString& linea) {
    // status_ holds the lines and the box is rewritten from it: after "a" and then "b" it shows
    // "b" above "a".
    status_.prepend(linea);
    Status->setPlainText(status_.join(u'\n'));
}

bool Tfenviocorreo::envie() {
    if (!cuenta_)
        return false;
    // Each attempt starts with an empty status, so lines of an earlier failure are not mixed with
    // the new ones.
    status_.clear();
    Status->clear();

    // Works on a copy, so the loaded account stays as it was for another attempt.
    mail::Account cuenta = *cuenta_;
    cuenta.port = puerto;
    mail::Message m;
    m.to = mail::splitAddresses(Para->currentText());
    m.cc = mail::splitAddresses(CC->currentText());
    m.subject = Asunto->text();
    m.date = QDateTime::currentDateTime();
    // The text without the footer is kept apart because the CRM event stores what was typed, not
    // what was sent.
    const QString cuerpo = Body->toPlainText();
    m.body = correo::cuerpo_con_pie(cuerpo);
    for (QLineEdit* a : Adjuntos) {
        const QString ruta = a->text().trimmed();
        // Empty boxes and paths that do not lead to a file add no attachment.
        if (!ruta.isEmpty() && QFileInfo(ruta).isFile())
            m.attachments << ruta;
    }

    // Remembers whether the sender already reported an error line, so that the result's error is
    // added below only when the status does not show one yet.
    bool huboError = false;
    const mail::Result r = mail::send(cuenta, m, [&](const QString& linea) {
        if (linea.startsWith(QLatin1String("ERROR: ")))
            huboError = true;
        agregue_status(linea);
    }, opciones);
    if (!r.ok) {
        if (!huboError)
            agregue_status(QStringLiteral("ERROR: ") + r.error);
        kit::dialogs::error(QStringLiteral("No se pudo enviar el correo, verifique el status para identificar el problema."),
                            this);
        return false;
    }
    try {
        correo::registre_evento(m.subject, cuerpo, fdm->nit_correo, fprincipal ? fprincipal->vendedor : QStringLiteral("0"));
    } catch (const std::exception& e) {
        // The message has already gone out, so a failure to record it is reported but the window
        // still closes and the result is true. Keeping it open would invite a second send.
        fdm->ENoManejada(this, e);
    }
    done(kit::Chosen);
    return true;
}
