// E-mail window against a local SMTP server: the account check, the proposed recipients,
// what arrives (recipients, subject, body with the footer, existing attachments), the
// CRM event of a send, and failures that keep the window open without an event.

#include "sesion.h"

#include "platform/kit/window.h"
#include "shell/enviocorreo.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "support/smtpserver.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;
using testsupport::SmtpServer;

namespace {

// Fixture whose members are built anew for each test. SetUp() leaves a complete account, one third
// party and the mail fields of s.dm filled in, and a test changes only what it needs before it
// creates its window. The message boxes and modal windows that appear are read back from guion,
// and the events from the company database.
struct MailWindowTest : ::testing::Test {
    Sesion s;
    Guion guion;

    // Rewrites the four account columns of the ADMIN row, with the values bound in the order of
    // the question marks. A test calls it again to replace the account SetUp() stored, before it
    // builds the window that will read it.
    void cuenta(const QString& host, const QString& usuario = QStringLiteral("compras"),
                const QString& clave = QStringLiteral("secreta"),
                const QString& direccion = QStringLiteral("compras@velmora.example")) {
        s.dm->Velmora.exec(QStringLiteral("update usuario set user_mailserver = ?, user_mailuser = ?, user_mailpass = ?, "
                                          "user_email = ? where user_cod = 'ADMIN'"),
                           {host, usuario, clave, direccion});
    }
    void SetUp() override {
        cuenta(QStringLiteral("127.0.0.1"));
        s.dm->asunto_correo = QStringLiteral("Orden de compra 000123");
        s.dm->adjunto_correo.clear();
        s.dm->nit_correo = QStringLiteral("800111222");
        s.dm->id_mensaje_correo = 1;
        s.dm->correo_cartera = false;
        // The nit is the one in nit_correo, which ties the window to this row. The three addresses
        // share one column, with a blank after the first comma and none after the second, so the
        // proposed lists must come out trimmed either way.
        s.dm->Velmora.exec(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_email) values (?, ?, ?)"),
                           {QStringLiteral("800111222"), QStringLiteral("Distribuciones Andina"),
                            QStringLiteral("compras@andina.test, gerencia@andina.test,bodega@andina.test")});
    }
    // Counts the whole table without a filter, so a test that expects 0 or 1 needs it to start
    // without events.
    int eventos() {
        return int(s.dm->Velmora.scalar(QStringLiteral("select count(*) from crm_eventos")).toInt());
    }
    // Reads the entries of the drop-down list only. The edit line is separate, so the tests check
    // currentText() as well.
    static QStringList items(QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // Texts of the message boxes (modal windows left out).
    QStringList mensajes() const {
        QStringList l;
        for (const auto& m : guion.shown())
            if (m.kind != kit::dialogs::Kind::Modal) l << m.text;
        return l;
    }
    // Short limits, 3 seconds to connect and 8 in all, so that an attempt that gets no answer does
    // not hold up the test.
    static mail::Options rapidas() {
        mail::Options o;
        o.connectTimeoutMs = 3000;
        o.totalTimeoutMs = 8000;
        return o;
    }
};

TEST_F(MailWindowTest, UserWithoutCompleteAccountGetsTheMessageAndNoDialog) {
    struct Caso { const char *host, *usuario, *clave, *direccion; };
    // Each row blanks one of the four values and keeps the other three, so each missing value has
    // to be enough on its own to refuse the account.
    const Caso casos[] = {{"", "compras", "secreta", "a@b.test"},
                          {"127.0.0.1", "", "secreta", "a@b.test"},
                          {"127.0.0.1", "compras", "", "a@b.test"},
                          {"127.0.0.1", "compras", "secreta", ""}};
    for (const Caso& c : casos) {
        cuenta(QString::fromLatin1(c.host), QString::fromLatin1(c.usuario), QString::fromLatin1(c.clave),
               QString::fromLatin1(c.direccion));
        // The count is taken before the window is built, because construction and muestre()
        // together may add just one entry: with 1 entry before, 2 are expected after. A second
        // box, or a modal window, would make it 3.
        const int antes = int(guion.shown().size());
        auto* w = new Tfenviocorreo;
        EXPECT_FALSE(w->utilizable());
        EXPECT_EQ(w->muestre(s.principal), kit::Cancelled);   // no modal window is shown
        ASSERT_EQ(guion.shown().size(), antes + 1);
        EXPECT_EQ(guion.last(), QStringLiteral("Debe configurar una cuenta de correo para el usuario."));
    }
    // A user without a row in the company database is told the same.
    s.principal->usuario = QStringLiteral("NADIE");
    Tfenviocorreo sinFila;
    EXPECT_FALSE(sinFila.utilizable());
    EXPECT_EQ(guion.last(), QStringLiteral("Debe configurar una cuenta de correo para el usuario."));
}

TEST_F(MailWindowTest, ProposesTheThirdPartyAddressesSubjectAttachmentAndTemplate) {
    // The test does not create this file, since only the proposed path is looked at and nothing is
    // sent.
    s.dm->adjunto_correo = QStringLiteral("/tmp/orden.pdf");
    Tfenviocorreo w;
    ASSERT_TRUE(w.utilizable());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Envio de correo"));
    EXPECT_EQ(items(w.Para), (QStringList{QStringLiteral("compras@andina.test"), QStringLiteral("gerencia@andina.test"),
                                          QStringLiteral("bodega@andina.test")}));
    EXPECT_EQ(w.Para->currentText(), QStringLiteral("compras@andina.test"));
    // CC offers the addresses after the first, which Para already has as its current text. Its
    // edit line starts empty, so nobody is copied until the user picks or types an address.
    EXPECT_EQ(items(w.CC), (QStringList{QStringLiteral("gerencia@andina.test"), QStringLiteral("bodega@andina.test")}));
    EXPECT_EQ(w.CC->currentText(), QString());
    EXPECT_EQ(w.Asunto->text(), QStringLiteral("Orden de compra 000123"));
    EXPECT_EQ(w.Adjuntos[0]->text(), QStringLiteral("/tmp/orden.pdf"));
    EXPECT_TRUE(w.Body->toPlainText().startsWith(QStringLiteral("Señores:")));
    // cuenta() stores no port, and the account still reports 25.
    EXPECT_EQ(w.cuenta()->port, 25);

    s.dm->correo_cartera = true;   // receivables contacts: the same addresses
    Tfenviocorreo cartera;
    EXPECT_EQ(items(cartera.Para), items(w.Para));
    EXPECT_EQ(items(cartera.CC), items(w.CC));

    // The quote has to be taken as part of the value. Pasted into the SQL text, the condition 1=1
    // would match every third party and Para would list the three addresses instead of none.
    s.dm->nit_correo = QStringLiteral("' or 1=1 --");   // no addresses: the user types them
    Tfenviocorreo ninguno;
    EXPECT_EQ(ninguno.Para->count(), 0);
    EXPECT_EQ(ninguno.Para->currentText(), QString());
    EXPECT_EQ(ninguno.CC->count(), 0);
    // Missing addresses are no error: none of the three windows has raised a box.
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(MailWindowTest, SendDeliversBodyFooterAndExistingAttachmentsAndRecordsOneEvent) {
    SmtpServer::Options so;
    // User and password must equal the defaults of cuenta(), because with requireAuth the server
    // expects the window to log in with the stored account.
    so.user = QStringLiteral("compras");
    so.password = QStringLiteral("secreta");
    so.requireAuth = true;
    so.advertiseStartTls = true;   // offered and refused: the send goes on in plain text
    SmtpServer server(so);
    QTemporaryDir dir;
    // Holds bytes that are not text, to show that attachments travel unchanged. The blank after
    // \xff also ends the hexadecimal escape: the b that follows is a hexadecimal digit and would
    // otherwise be read into it.
    static constexpr char kPdf[] = "%PDF-1.4\n\x01\x02\xff binario\n%%EOF";
    // The length is given explicitly, and the 1 subtracted drops the terminating null of the
    // literal.
    const QByteArray pdf(kPdf, sizeof kPdf - 1);
    // A line with a lone dot marks the end of a message in SMTP, so this file arrives whole only
    // if the sender encodes or escapes it.
    const QByteArray txt("línea 1\r\n.\r\nlínea 3");
    QFile f1(dir.filePath("orden 000123.pdf"));
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly) && f1.write(pdf) == pdf.size());
    // Closing flushes the buffer. Without it the window could read a file that is still short.
    f1.close();
    QFile f3(dir.filePath("notas.txt"));
    ASSERT_TRUE(f3.open(QIODevice::WriteOnly) && f3.write(txt) == txt.size());
    f3.close();
    s.dm->adjunto_correo = dir.filePath("orden 000123.pdf");
    s.principal->vendedor = QStringLiteral("7");

    auto* w = new Tfenviocorreo;
    ASSERT_TRUE(w->utilizable());
    // Replaces the account's port 25 with the one the local server listens on.
    w->puerto = server.port();
    w->opciones = rapidas();
    // The caller may replace subject and body between creation and showing.
    w->Asunto->setText(QStringLiteral("Estado de cuenta: 'marzo'"));
    w->Body->setPlainText(QStringLiteral("Buenos días,\nadjuntamos la orden de 'marzo'.\n."));
    // The missing file sits between two existing ones. It is left out without a box, and notas.txt
    // still arrives as the last of three parts.
    w->Adjuntos[1]->setText(dir.filePath("no-existe.pdf"));
    w->Adjuntos[2]->setText(dir.filePath("notas.txt"));
    QStringList status;
    // Registered before muestre(), the handler plays the user while the window is up. The status
    // lines are copied inside it, so the checks afterwards do not need the window.
    guion.modal([&](kit::Window* m) {
        auto* e = qobject_cast<Tfenviocorreo*>(m);
        ASSERT_NE(e, nullptr);
        e->CC->setEditText(QStringLiteral("gerencia@andina.test"));
        e->BotonEnviar->click();
        status = e->lineasStatus();
    });
    EXPECT_EQ(w->muestre(s.principal), kit::Chosen);

    // Waits for the delivery first, then requires that there was just one.
    ASSERT_TRUE(server.waitForMessages(1));
    ASSERT_EQ(server.messages().size(), 1);
    const testsupport::ReceivedMail rec = server.messages().first();
    EXPECT_EQ(rec.authUser, QStringLiteral("compras"));
    EXPECT_TRUE(rec.startTlsAsked);
    EXPECT_EQ(rec.mailFrom, QStringLiteral("compras@velmora.example"));
    EXPECT_EQ(rec.rcptTo, (QStringList{QStringLiteral("compras@andina.test"), QStringLiteral("gerencia@andina.test")}));
    const testsupport::ParsedMail p = testsupport::parseMail(rec.data);
    EXPECT_EQ(p.decodedHeader("Subject"), QStringLiteral("Estado de cuenta: 'marzo'"));
    ASSERT_EQ(p.parts.size(), 3);   // body and the two existing files
    const QString cuerpo = QString::fromUtf8(p.parts[0].body);
    // Line ends typed as \n arrive as \r\n, and the lone dot that closes the body survives. A
    // blank line and the footer follow it.
    EXPECT_EQ(cuerpo, QStringLiteral("Buenos días,\r\nadjuntamos la orden de 'marzo'.\r\n.\r\n\r\n"
                                     "________________________\r\n"
                                     "Mensaje enviado automáticamente por la aplicación administrativa y contable "
                                     "Velmora(R). www.dalvo.example"));
    EXPECT_EQ(p.parts[1].filename(), QStringLiteral("orden 000123.pdf"));
    EXPECT_EQ(p.parts[1].body, pdf);
    EXPECT_EQ(p.parts[2].filename(), QStringLiteral("notas.txt"));
    EXPECT_EQ(p.parts[2].body, txt);
    EXPECT_TRUE(status.contains(QStringLiteral("Status: Mensaje enviado."))) << status.join(" / ").toStdString();
    EXPECT_FALSE(status.join(u'\n').contains(QStringLiteral("ERROR: ")));

    fb::Statement st(s.dm->Velmora,
                     QStringLiteral("select crev_tipo, crev_origen, crev_fecha, crev_motivo, crev_asesor, crev_valor, "
                                    "crev_explica, crev_obs, crev_actividad, crcl_nit, crev_anulado from crm_eventos"));
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toInt(), 906);
    EXPECT_EQ(st.value(1).toInt(), 0);
    EXPECT_EQ(st.value(2).toDate(), QDate::currentDate());
    EXPECT_EQ(st.value(3).toInt(), 6);
    // The 7 is the text set in principal->vendedor above, stored as a number.
    EXPECT_EQ(st.value(4).toInt(), 7);
    EXPECT_EQ(st.value(5).toDecimal(), Decimal(0));
    EXPECT_EQ(st.value(6).toString(), QStringLiteral("Estado de cuenta: 'marzo'"));
    // The event keeps the body as typed, with plain \n and without the footer that the mail
    // carries.
    EXPECT_EQ(st.value(7).toString(), QStringLiteral("Buenos días,\nadjuntamos la orden de 'marzo'.\n."));
    EXPECT_EQ(st.value(8).toInt(), 0);
    EXPECT_EQ(st.value(9).toString(), QStringLiteral("800111222"));
    EXPECT_EQ(st.value(10).toString(), QStringLiteral("N"));
    EXPECT_FALSE(st.next());   // exactly one
    // Nothing scripted is left over, so the modal handler did run.
    EXPECT_EQ(guion.unused(), 0);
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(MailWindowTest, FailedSendKeepsTheWindowOpenWithoutEventAndCanBeRetried) {
    const QString fallo = QStringLiteral("No se pudo enviar el correo, verifique el status para identificar el problema.");
    // A host that does not exist.
    cuenta(QStringLiteral("smtp.no-existe.invalid"));
    {
        // Names ending in .invalid are reserved and never resolve, so this failure does not depend
        // on the network.
        Tfenviocorreo w;
        w.opciones = rapidas();
        // envie() is called directly on a window that is not shown, so the failure box is the only
        // thing that appears.
        EXPECT_FALSE(w.envie());
        ASSERT_FALSE(w.lineasStatus().isEmpty());
        EXPECT_TRUE(w.lineasStatus().first().startsWith(QStringLiteral("ERROR: "))) << w.lineasStatus().first().toStdString();
        EXPECT_TRUE(w.Status->toPlainText().startsWith(QStringLiteral("ERROR: ")));
        EXPECT_EQ(guion.last(), fallo);
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
        EXPECT_EQ(eventos(), 0);
    }

    // Nothing listening, then the server: the second attempt rebuilds the message from the
    // controls (the footer once) and records one event.
    cuenta(QStringLiteral("127.0.0.1"));
    SmtpServer::Options so;
    so.user = QStringLiteral("compras");
    so.password = QStringLiteral("secreta");
    SmtpServer server(so);
    auto* w = new Tfenviocorreo;
    w->opciones = rapidas();
    // Nothing listens on this port, so the first click fails. The handler then moves the same
    // window to the real server.
    w->puerto = SmtpServer::closedPort();
    // Both start as false, so the test also fails if the handler never runs.
    bool abiertaTrasFallo = false, abiertaTrasEsc = false;
    guion.modal([&](kit::Window* m) {
        auto* e = static_cast<Tfenviocorreo*>(m);
        e->BotonEnviar->click();
        // value(0) gives an empty text when there are no status lines, which makes the check false
        // instead of reading out of range.
        abiertaTrasFallo = e->isVisible() && e->lineasStatus().value(0).startsWith(QStringLiteral("ERROR: "));
        EXPECT_EQ(eventos(), 0);
        // Esc does not close the window: what was typed stays for the next attempt.
        e->Body->setPlainText(QStringLiteral("Segundo intento"));
        e->Body->setFocus();
        // The key goes to the editor, where a user would be typing, and must neither close the
        // window nor touch the text.
        QTest::keyClick(e->Body, Qt::Key_Escape);
        abiertaTrasEsc = e->isVisible() && e->Body->toPlainText() == QStringLiteral("Segundo intento");
        e->puerto = server.port();
        e->BotonEnviar->click();
    });
    EXPECT_EQ(w->muestre(s.principal), kit::Chosen);
    EXPECT_TRUE(abiertaTrasFallo);
    EXPECT_TRUE(abiertaTrasEsc);
    ASSERT_TRUE(server.waitForMessages(1));
    const testsupport::ParsedMail p = testsupport::parseMail(server.messages().first().data);
    EXPECT_EQ(QString::fromUtf8(p.parts.value(0).body).count(QStringLiteral("Velmora(R)")), 1);
    EXPECT_EQ(eventos(), 1);
    // One box comes from the unknown host and one from the closed port. The successful send adds
    // none.
    EXPECT_EQ(mensajes(), (QStringList{fallo, fallo}));
}

} // namespace
