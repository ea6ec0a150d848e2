// Instant messages: the poll into the alert window, marking read, the reply into the
// message window, and the message window's users, history and send.

#include "sesion.h"

#include "platform/kit/alertwindow.h"
#include "platform/ds/dataset.h"
#include "platform/fb/firebird.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/mensajes.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

using namespace shelltest;

namespace {

// Each test plants rows in mensajeria through envie(), runs the poll by hand with consulte() or
// the window's own handlers, and then checks the alert, the mens_leido flag and the boxes that
// guion recorded. The tests share timer3 as the sign of whether polling goes on: an alert on
// screen must stop it, and each way of leaving the alert must start it again. A Mensajeria built
// inside a test holds a pointer to that timer, which as a member of the fixture outlives it.
struct MessagesTest : ::testing::Test {
    Sesion s;
    Guion guion;
    QTimer timer3;

    // Started here so that a stopped timer later on can only be the poll's doing. Tests call
    // consulte() themselves and never wait the ten seconds.
    MessagesTest() { timer3.setInterval(10000); timer3.start(); }

    // Sends a message as `autor` (the trigger takes the author from the connection).
    int envie(const QString& autor, const QString& destino, const QString& texto, int nivel) {
        // A connection of its own for each call, closed on return, so that messages can come from
        // several authors while the session stays connected as its own user.
        fb::Database db;
        db.attach(s.layout.companyPath(), autor, QStringLiteral("x"));
        db.exec(QStringLiteral("insert into mensajeria (mens_id, mens_mensaje, mens_nivel, mens_destino, mens_leido, "
                               "mens_respuesta) values (0, ?, ?, ?, 'N', 0)"),
                {texto, nivel, destino});
        // The insert passes 0 as id and the trigger assigns the real one, so it is read back as
        // the highest. That holds while ids only grow and nobody else inserts in between; a test
        // that turns the generator back must call this first.
        return int(db.scalar(QStringLiteral("select max(mens_id) from mensajeria")).toInt());
    }
    // Answers "S" once the message is marked read and "N" before, read from the table through the
    // session's connection and not from the alert.
    QString leido(int id) {
        return s.dm->Velmora.scalar(QStringLiteral("select mens_leido from mensajeria where mens_id = ?"), {id})
            .toString();
    }
    // Renders the rich text and returns what a reader would see. Escaped markup comes back as the
    // typed characters, while a live tag would vanish: an unescaped "<b>negrita</b>" would come
    // out as just "negrita".
    static QString plano(const QString& rico) {
        QTextDocument d;
        d.setHtml(rico);
        return d.toPlainText();
    }
    // Colour painted behind the alert showing, at a third of its height on the left margin.
    static QColor colorMostrado(kit::AlertWindow& a) {
        // grab() paints the widget into an image, so the colour does not depend on what covers the
        // window on screen. The row is cut to a whole number: an image 101 pixels high is sampled
        // at row 35.
        const QImage img = a.grab().toImage();
        return img.pixelColor(4, int(img.height() * 0.35));
    }
    // The tolerance is per channel and includes its limit: 245 passes for 255 and 244 does not.
    // Alpha is not compared.
    static bool parecido(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
               std::abs(a.blue() - b.blue()) <= 10;
    }
};

// Follows two messages through one alert: what the poll loads, how each is formatted and coloured,
// and that a click marks the one on display and leaves the other for the next poll.
TEST_F(MessagesTest, TwoUnreadMessagesOneAlertEachMarkedReadAlone) {
    const int alta = envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"), QStringLiteral("Revisar la orden 12"), 1);
    const int media = envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"),
                            QStringLiteral("Use <b>negrita</b> & \"comillas\""), 2);
    // Addressed to another user, so it must not reach this session's alert: the count below stays
    // at 2 and not 3.
    envie(QStringLiteral("USUARIO1"), QStringLiteral("USUARIO1"), QStringLiteral("Para otro"), 3);

    Mensajeria m(&timer3);
    m.consulte();
    kit::AlertWindow& a = *m.alerta();
    ASSERT_TRUE(a.isVisible());
    EXPECT_FALSE(timer3.isActive());   // no poll while the alert is up
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(a.tag(0).toInt(), alta);
    // The position shown counts from 1, while tag(), text() and indice_alerta count from 0.
    EXPECT_EQ(a.positionText(), QStringLiteral("1 of 2"));

    // Anchored at both ends, so anything extra in the text fails the match. The groups are id,
    // message, author, date and time, in that order; the author must be the full name and not the
    // user code.
    const QRegularExpression forma(QStringLiteral(
        R"(^(\d+)<br><b>(.*)<br>De : (.*)</b><br>Fecha : (\d{4}/\d\d/\d\d)-(\d\d:\d\d:\d\d)<br>Haga clic para marcar como leído$)"));
    const auto r = forma.match(a.text(0));
    ASSERT_TRUE(r.hasMatch()) << a.text(0).toStdString();
    EXPECT_EQ(r.captured(1).toInt(), alta);
    EXPECT_EQ(r.captured(2), QStringLiteral("Revisar la orden 12"));
    EXPECT_EQ(r.captured(3), QStringLiteral("María Fernanda Gómez"));
    EXPECT_EQ(r.captured(4), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    // Markup in a message shows as typed.
    EXPECT_TRUE(plano(a.text(1)).contains(QStringLiteral("Use <b>negrita</b> & \"comillas\"")));
    // Completes the check above on the raw text: the tag must already be escaped in the string
    // handed to the alert, not merely look right once rendered.
    EXPECT_FALSE(a.text(1).contains(QStringLiteral("<b>negrita")));

    // The level chooses the background: 1 gives this colour and 2 the one checked after moving on.
    // The two differ by 127 in green and in blue, far beyond the tolerance of 10, so one cannot
    // pass for the other.
    EXPECT_TRUE(parecido(colorMostrado(a), QColor(255, 128, 255))) << colorMostrado(a).name().toStdString();
    // Moving on changes which message the next click marks. Without this step the click below
    // would mark the first one.
    QTest::mouseClick(a.findChild<QToolButton*>(QStringLiteral("Siguiente")), Qt::LeftButton);
    EXPECT_EQ(m.indice_alerta, 1);
    EXPECT_TRUE(parecido(colorMostrado(a), QColor(255, 255, 128))) << colorMostrado(a).name().toStdString();
    auto* texto = a.findChild<QLabel*>(QStringLiteral("Mensaje"));
    EXPECT_TRUE(plano(texto->text()).contains(QStringLiteral("<b>negrita</b>")));

    // A click on the text marks only the message on display, yet it hides the whole alert. The
    // other one stays "N" and comes back with the next poll.
    QTest::mouseClick(texto, Qt::LeftButton);
    EXPECT_EQ(leido(media), QStringLiteral("S"));
    EXPECT_EQ(leido(alta), QStringLiteral("N"));
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(timer3.isActive());   // the poll resumes

    // The next poll shows only what is still unread.
    m.consulte();
    // The alert is filled afresh by each poll: appending to the two earlier entries would give 3
    // here.
    ASSERT_EQ(a.count(), 1);
    EXPECT_EQ(a.tag(0).toInt(), alta);
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(MessagesTest, PollResumesAfterCloseAndWithoutConnectionOrMessages) {
    Mensajeria m(&timer3);
    m.consulte();   // nothing unread
    EXPECT_FALSE(m.alerta()->isVisible());
    EXPECT_TRUE(timer3.isActive());

    // An author unknown in the general database: the user's message, then an empty name.
    envie(QStringLiteral("PEDRO"), QStringLiteral("ADMIN"), QStringLiteral("Hola"), 3);
    // A message sent to oneself is shown too.
    envie(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("Recordatorio"), 3);
    // An author without a known name does not hold back the message: it is listed with the name
    // left blank, and the row after it is still loaded.
    m.consulte();
    ASSERT_EQ(m.alerta()->count(), 2);
    EXPECT_TRUE(m.alerta()->text(0).contains(QStringLiteral("<br>De : </b>")));
    EXPECT_TRUE(m.alerta()->text(1).contains(QStringLiteral("De : Administrador del sistema")));
    // Exactly one box, for the unknown author; the second message resolves its name and adds none.
    EXPECT_EQ(guion.texts(), QStringList{QStringLiteral("Nombre de usuario incorrecto")});
    EXPECT_FALSE(timer3.isActive());
    QTest::mouseClick(m.alerta()->findChild<QToolButton*>(QStringLiteral("Cerrar")), Qt::LeftButton);
    EXPECT_FALSE(m.alerta()->isVisible());
    EXPECT_TRUE(timer3.isActive());

    // The company connection gone: the poll keeps running and tries again later.
    s.dm->Velmora.detach();
    // Two messages are still unread, but without a connection the poll can show nothing. It must
    // leave the timer running, or no later tick would try again.
    m.consulte();
    EXPECT_TRUE(timer3.isActive());
    EXPECT_FALSE(m.alerta()->isVisible());
}

// The company connection lost: one box, then quiet polls while the database cannot be
// reached, other work told plainly, and the poll back at work once it can be reached.
TEST_F(MessagesTest, LostConnectionIsToldOnceAndThePollComesBack) {
    Mensajeria m(&timer3);
    // A first poll that works, so that the loss below is a change from a good state and has to be
    // told.
    m.consulte();
    EXPECT_TRUE(guion.shown().isEmpty());
    // The number of the session's own attachment, needed to end it from outside. In Firebird,
    // deleting a row of mon$attachments closes that connection, so the session finds out only at
    // its next statement.
    const int64_t id = s.dm->Velmora.scalar(QStringLiteral("select current_connection from rdb$database")).toInt();
    s.layout.attachCompany()->exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {id});

    const QString ruta = s.layout.companyPath();
    m.consulte();
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.last(), QStringLiteral("Se perdió la conexión con la base de datos ") + ruta
                                + QStringLiteral(". La operación no se completó; vuelva a intentarla cuando la "
                                                 "conexión se restablezca."));
    // Lost is a state apart from merely not attached: it stays set through the failed polls below,
    // until a poll manages to reconnect.
    EXPECT_TRUE(s.dm->Velmora.isLost());
    EXPECT_FALSE(s.dm->Velmora.isAttached());
    EXPECT_TRUE(timer3.isActive());

    // The database out of reach for a while: the polls say nothing.
    const QString aparte = ruta + QStringLiteral(".aparte");
    // With the file moved away, attempts to reconnect fail. It must be moved back before envie()
    // is called again, since that attaches by the same path.
    ASSERT_TRUE(QFile::rename(ruta, aparte));
    for (int i = 0; i < 3; ++i) {
        m.consulte();
        EXPECT_TRUE(timer3.isActive());
    }
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_TRUE(s.dm->Velmora.isLost());
    // Other work on the lost connection is told plainly.
    try {
        // Only an exception is right here; reaching the next line means the call returned without
        // a connection and fails the test.
        s.dm->nombre_tipo(21);
        ADD_FAILURE() << "no error without a connection";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.kind(), fb::ErrorKind::ConnectionLost);
        // The test has caught the error itself, so it hands it to the handler directly to get the
        // box. Unlike the polls, this adds a second one.
        s.dm->ENoManejada(nullptr, e);
    }
    ASSERT_EQ(guion.shown().size(), 2);
    EXPECT_TRUE(guion.last().startsWith(QStringLiteral("Se perdió la conexión con la base de datos ") + ruta));

    // Back: the next poll reconnects and shows what is unread.
    ASSERT_TRUE(QFile::rename(aparte, ruta));
    envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"), QStringLiteral("Ya volvió la conexión"), 3);
    m.consulte();
    EXPECT_TRUE(s.dm->Velmora.isAttached());
    ASSERT_TRUE(m.alerta()->isVisible());
    EXPECT_TRUE(m.alerta()->text(0).contains(QStringLiteral("Ya volvió la conexión")));
    // Still the same two boxes: reconnecting is silent.
    EXPECT_EQ(guion.shown().size(), 2);

    // Having worked, the poll tells the next loss again.
    QTest::mouseClick(m.alerta()->findChild<QToolButton*>(QStringLiteral("Cerrar")), Qt::LeftButton);
    // The reconnected session has a new attachment number, so it is read again; the earlier one
    // names a connection that no longer exists.
    const int64_t otro = s.dm->Velmora.scalar(QStringLiteral("select current_connection from rdb$database")).toInt();
    s.layout.attachCompany()->exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {otro});
    m.consulte();
    EXPECT_EQ(guion.shown().size(), 3);
}

// Covers the hand-off from alert to message window: the reply stores the id and the author in
// s.dm, the window reads them when it opens, and the sent row carries the id in mens_respuesta.
TEST_F(MessagesTest, ReplyOpensTheMessageWindowOnTheAuthorAndSendsLinked) {
    const int id = envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"), QStringLiteral("¿Aprobó la orden?"), 2);
    Mensajeria m(&timer3);
    m.consulte();
    QWidget* abierta = nullptr;
    // Connected before the click, because the signal is the test's only way to get hold of the
    // window the reply opens.
    QObject::connect(&m, &Mensajeria::ventanaAbierta, [&](QWidget* w) { abierta = w; });
    QTest::mouseClick(m.alerta()->findChild<QPushButton*>(QStringLiteral("Contestar")), Qt::LeftButton);

    EXPECT_FALSE(m.alerta()->isVisible());
    EXPECT_TRUE(timer3.isActive());
    EXPECT_EQ(leido(id), QStringLiteral("S"));
    EXPECT_EQ(s.dm->mensaje_respuesta, QString::number(id));
    EXPECT_EQ(s.dm->autor_mensaje, QStringLiteral("USUARIO1"));
    // The cast gives null both for a window of another type and when no signal came, so one
    // assertion covers the two.
    auto* w = qobject_cast<Tfmensaje*>(abierta);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s.principal->workspace()->activeChild(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mensaje instantáneo"));
    EXPECT_EQ(w->CUsuarios->field("USUARIO").asString(), QStringLiteral("USUARIO1"));
    EXPECT_EQ(w->CMensaje->field("MENS_RESPUESTA").asInt(), id);
    // History: only the conversation with the selected user.
    ASSERT_EQ(w->CHistoria->recordCount(), 1);
    // "E" marks a message that came from the other user, here USUARIO1 writing to ADMIN.
    EXPECT_EQ(w->CHistoria->field("EOS").asString(), QStringLiteral("E"));

    // The accents and single quotes must reach the table unchanged, as checked below.
    w->EMensaje->setText(QStringLiteral("Sí, ya quedó 'aprobada'"));
    QTest::keyClick(w->EMensaje, Qt::Key_F2);
    // Reads only rows newer than the message answered. The final next() must fail, which proves
    // that one F2 wrote one row.
    fb::Statement st(s.dm->Velmora,
                     QStringLiteral("select mens_autor, mens_destino, mens_mensaje, mens_nivel, mens_respuesta, "
                                    "mens_leido from mensajeria where mens_id > ?"));
    st.bind(0, fb::Value(id));
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("USUARIO1"));
    EXPECT_EQ(st.value(2).toString(), QStringLiteral("Sí, ya quedó 'aprobada'"));
    EXPECT_EQ(st.value(3).toInt(), 3);   // priority left untouched
    EXPECT_EQ(st.value(4).toInt(), id);
    EXPECT_EQ(st.value(5).toString(), QStringLiteral("N"));
    EXPECT_FALSE(st.next());
    // The closed window is deleted later through a posted event. Without delivering those events
    // here the workspace could still list it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.principal->workspace()->children().isEmpty());

    // Opened again from the menu: the hand-off fields were left as they were.
    auto* otra = new Tfmensaje;
    s.principal->workspace()->open(otra);
    EXPECT_EQ(otra->CUsuarios->field("USUARIO").asString(), QStringLiteral("USUARIO1"));
    EXPECT_EQ(otra->CMensaje->field("MENS_RESPUESTA").asInt(), id);
    otra->closeWindow();
}

TEST_F(MessagesTest, UsersConnectedTodayHistoryPanelPriorityAndCancel) {
    auto general = s.layout.attachGeneral();
    // CONECTADO depends on the date in feccon: today gives "S", and the day before, set for ADMIN
    // next, gives "N".
    general->exec(QStringLiteral("update usuario set feccon = current_date where usua_cod = 'USUARIO1'"));
    general->exec(QStringLiteral("update usuario set feccon = current_date - 1 where usua_cod = 'ADMIN'"));
    envie(QStringLiteral("ADMIN"), QStringLiteral("USUARIO1"), QStringLiteral("Primero"), 3);
    envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"), QStringLiteral("Segundo, más largo"), 3);
    // Left filled, these fields would open the window as a reply to a given user.
    s.dm->autor_mensaje.clear();
    s.dm->mensaje_respuesta.clear();

    auto* w = new Tfmensaje;
    s.principal->workspace()->open(w);
    EXPECT_EQ(w->Timer1->interval(), 15000);
    EXPECT_TRUE(w->Timer1->isActive());
    // Looking a user up also moves the cursor of CUsuarios there. The last call leaves it on
    // ADMIN, and the check after the refresh relies on that.
    auto conectado = [&](const char* u) {
        EXPECT_TRUE(w->CUsuarios->locate("USUARIO", fb::Value(QString::fromLatin1(u))));
        return w->CUsuarios->field("CONECTADO").asString();
    };
    EXPECT_EQ(conectado("USUARIO1"), QStringLiteral("S"));
    EXPECT_EQ(conectado("ADMIN"), QStringLiteral("N"));
    general->exec(QStringLiteral("update usuario set feccon = current_date where usua_cod = 'ADMIN'"));
    // Called directly so as not to wait the 15 seconds. It must read the users again without
    // losing the selected row.
    w->Timer1Timer();
    EXPECT_EQ(w->CUsuarios->field("USUARIO").asString(), QStringLiteral("ADMIN"));   // kept
    EXPECT_EQ(w->CUsuarios->field("CONECTADO").asString(), QStringLiteral("S"));

    // Moving to USUARIO1 shows both directions of that conversation, newest first.
    w->CUsuarios->locate("USUARIO", fb::Value(QStringLiteral("USUARIO1")));
    // Nothing reloads the history explicitly: it follows the selected user as the cursor moves.
    ASSERT_EQ(w->CHistoria->recordCount(), 2);
    w->CHistoria->first();
    EXPECT_EQ(w->CHistoria->field("EOS").asString(), QStringLiteral("E"));
    EXPECT_EQ(w->CHistoria->field("MENSAJE").asString(), QStringLiteral("Segundo, más largo"));
    w->muestre_mensaje();
    EXPECT_FALSE(w->PanelMensaje->isHidden());
    EXPECT_EQ(w->TextoMensaje->toPlainText(), QStringLiteral("Segundo, más largo"));
    // Escape works in two steps: with the panel open it only closes the panel, and with the panel
    // hidden, as further down, it closes the window.
    QTest::keyClick(w->GridHistoria, Qt::Key_Escape);   // hides the panel only
    EXPECT_TRUE(w->PanelMensaje->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);   // the window stays

    w->EMensaje->setText(QStringLiteral("No se envía"));
    w->CBPrioridad->setCurrentText(QStringLiteral("Alta"));
    QTest::keyClick(w->EMensaje, Qt::Key_Escape);   // discards and closes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.principal->workspace()->children().isEmpty());
    // Only the two messages planted at the start: the discarded text was not written.
    EXPECT_EQ(s.dm->Velmora.scalar(QStringLiteral("select count(*) from mensajeria")).toInt(), 2);

    // Priority "Alta" is stored as 1.
    auto* w2 = new Tfmensaje;
    s.principal->workspace()->open(w2);
    w2->CUsuarios->locate("USUARIO", fb::Value(QStringLiteral("USUARIO1")));
    w2->EMensaje->setText(QStringLiteral("Urgente"));
    w2->CBPrioridad->setCurrentText(QStringLiteral("Alta"));
    w2->BotonEnviar->click();
    // Filtering by destination as well proves that the user selected in the list became the
    // addressee. A priority left alone is stored as 3, so the 1 comes from the choice.
    EXPECT_EQ(s.dm->Velmora
                  .scalar(QStringLiteral("select mens_nivel from mensajeria where mens_mensaje = ? and mens_destino = ?"),
                          {QStringLiteral("Urgente"), QStringLiteral("USUARIO1")})
                  .toInt(),
              1);
    EXPECT_TRUE(guion.shown().isEmpty());
}

} // namespace

namespace {

// Runs the same cycle through the main window's own timer and alert, then checks that the windows
// can be opened by class name.
TEST_F(MessagesTest, MainWindowTimerPollsIntoItsAlertWindowAndWindowsAreRegistered) {
    const int id = envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"), QStringLiteral("Desde el menú"), 3);
    Tfprincipal& p = *s.principal;
    ASSERT_NE(p.Timer3, nullptr);
    EXPECT_EQ(p.Timer3->interval(), 10000);
    // Started by hand so that finding it stopped after the poll means something.
    p.Timer3->start();
    p.Timer3Timer();
    ASSERT_TRUE(p.Alerta->isVisible());
    EXPECT_FALSE(p.Timer3->isActive());
    ASSERT_EQ(p.Alerta->count(), 1);
    EXPECT_EQ(p.Alerta->tag(0).toInt(), id);
    p.Timer3Timer();   // while the alert is up nothing is added twice
    EXPECT_EQ(p.Alerta->count(), 1);
    QTest::mouseClick(p.Alerta->findChild<QLabel*>(QStringLiteral("Mensaje")), Qt::LeftButton);
    EXPECT_FALSE(p.Alerta->isVisible());
    EXPECT_TRUE(p.Timer3->isActive());
    EXPECT_EQ(leido(id), QStringLiteral("S"));

    for (const char* clase : {"Tfmensaje", "Tfprocusr", "Tfenviocorreo"})
        EXPECT_TRUE(ventanas::registrada(QString::fromLatin1(clase))) << clase;
    EXPECT_EQ(ventanas::modo(QStringLiteral("Tfenviocorreo")), ventanas::Modo::Modal);
    QWidget* w = ventanas::abra(QStringLiteral("Tfmensaje"), p.workspace());
    EXPECT_NE(qobject_cast<Tfmensaje*>(w), nullptr);
    // Created by name without a mail account: the caller can tell it is not usable.
    s.dm->Velmora.exec(QStringLiteral("update usuario set user_mailserver = null where user_cod = ?"),
                       {s.principal->usuario});
    // cree() only builds the window and the pointer here owns it, whereas abra() above also opens
    // one in the workspace.
    std::unique_ptr<QWidget> correo(ventanas::cree(QStringLiteral("Tfenviocorreo")));
    ASSERT_NE(correo, nullptr);
    // A pointer that is not null is not enough: the window is built even without a mail account,
    // and the caller has to read this property before using it.
    EXPECT_FALSE(correo->property("utilizable").toBool());
    EXPECT_EQ(guion.last(), QStringLiteral("Debe configurar una cuenta de correo para el usuario."));
}

} // namespace

namespace {

// A send the database refuses keeps the window open with the message as typed; sending
// again once the cause is gone writes it once and closes the window.
TEST_F(MessagesTest, RefusedSendKeepsTheMessageForAnotherTry) {
    // Must come before the generator is turned back. If this message gets id 41, the generator
    // goes back to 40 and the next insert is given 41 again, which the key refuses.
    const int previo = envie(QStringLiteral("USUARIO1"), QStringLiteral("ADMIN"), QStringLiteral("Hola"), 3);
    // The next id the trigger issues is one that already exists: a duplicate key.
    s.dm->Velmora.scalar(QStringLiteral("select gen_id(gen_mensajeria, -1) from rdb$database"));

    auto* w = new Tfmensaje;
    s.principal->workspace()->open(w);
    // Becomes null when the window is destroyed, so it can still be asked after the close, when w
    // itself can no longer be used.
    QPointer<Tfmensaje> vive(w);
    ASSERT_TRUE(w->CUsuarios->locate(QStringLiteral("USUARIO"), fb::Value(QStringLiteral("USUARIO1"))));
    w->EMensaje->setText(QStringLiteral("Revise la remisión"));
    w->BotonEnviar->click();

    EXPECT_EQ(guion.shown().size(), 1) << "the error box";
    // Delivers any pending deletion before the check, so that a window already on its way out
    // cannot pass for one that stayed open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(vive) << "the window stays open";
    EXPECT_EQ(w->EMensaje->text(), QStringLiteral("Revise la remisión"));
    EXPECT_EQ(s.dm->Velmora.scalar(QStringLiteral("select count(*) from mensajeria where mens_id > ?"), {previo})
                  .toInt(),
              0);

    // Moves the generator forward so the next id lies above previo. Firebird does not roll
    // generators back, so the refused try may have used a number already; the count below asks
    // only for a greater id.
    s.dm->Velmora.scalar(QStringLiteral("select gen_id(gen_mensajeria, 1) from rdb$database"));
    w->BotonEnviar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vive);
    // Exactly one row with this text: the refused try left nothing behind, and the second click
    // sent the text kept in the editor without retyping.
    EXPECT_EQ(s.dm->Velmora
                  .scalar(QStringLiteral("select count(*) from mensajeria where mens_id > ? and mens_mensaje = ?"),
                          {previo, QStringLiteral("Revise la remisión")})
                  .toInt(),
              1);
}

} // namespace
