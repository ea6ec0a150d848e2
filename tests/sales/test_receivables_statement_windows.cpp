// The customer statement windows offscreen on the test company: the open documents with
// their selections, drill-downs and the two e-mails (to a local SMTP server), the
// movements with their balances, the history, the payments of a document and the sales
// per article. The windows of other areas they open stand in under their class names.

#include "../shell/sesion.h"

#include "accounting/fdmcja.h"
#include "masterdata/fdmter.h"
#include "masterdata/grafico_historico.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "sales/cartera_cliente.h"
#include "sales/fdmcar.h"
#include "shell/enviocorreo.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/smtpserver.h"

#include <QComboBox>
#include <QLineSeries>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <tuple>

namespace {

using namespace shelltest;

// Decodes the literal as UTF-8, so the accented Spanish texts compare equal to what the windows
// and the mail carry. Literals with accents must go through it, not through a Latin-1 conversion.
QString L(const char* s) { return QString::fromUtf8(s); }

// Each test seeds rows with SQL, puts the customer in fdmter, opens the real window and drives it
// with keys or clicks. Results are read from the database, from the shared hand-off fields of the
// data modules and from abiertas, which records what the windows tried to open.
struct StatementWindowTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    // Entries keep the order of opening, and most tests compare the whole list, so one unexpected
    // window makes them fail.
    QStringList abiertas;   // class:hand-off seen by the stand-ins
    const QDate hoy = QDate::currentDate();
    // SetUp registers and TearDown retires by this one list. A class added here also needs its own
    // branch in the hand-off expression of SetUp, or it is recorded with the customer and article
    // of the final branch.
    static constexpr const char* kSuplentes[] = {"Tfconsfactventa", "Tfconsreciprov", "Tfconsrecicaja",
                                                 "Tfdetallevtas", "Tfmodnotacliente", "Tfnotascliente"};

    // The base SetUp runs first because everything after it writes through the database.
    void SetUp() override {
        WindowTest::SetUp();
        // "Update or insert ... matching" leaves the same row whether or not the customer already
        // exists. The address and the contact reappear in the reminder as recipient and "Atn:"
        // line.
        exec("update or insert into terceros (terc_nit, terc_nom, terc_clie, terc_email, terc_contacto) "
             "values ('C1', 'Cliente uno', 'S', 'pagos@cliente.test', 'Ana Ruiz') matching (terc_nit)");
        // Vendor 12 is the value the statement e-mail test expects to be in force while its dialog
        // is open.
        exec("update or insert into clientes (terc_nit, vend_cod) values ('C1', 12) matching (terc_nit)");
        // C2 has no e-mail address, which the refused reminder needs, and the tests give it no
        // documents except where they need one.
        exec("update or insert into terceros (terc_nit, terc_nom, terc_clie) values ('C2', 'Sin correo', 'S') "
             "matching (terc_nit)");
        // This text closes the body that the reminder test expects.
        exec("update or insert into reportes_mensaje (repm_id, repm_nombre, repm_mensaje) values "
             "(999, 'Cartera', 'Texto final') matching (repm_id)");
        // Only the factory is stored here. The hand-off fields are read when a window asks for the
        // class, so an entry shows what the opener had set at that moment.
        for (const char* c : kSuplentes)
            ventanas::registre(L(c), [this, c = QString::fromLatin1(c)] {
                // One branch per class picks the fields that its opener must fill, joined with "/"
                // when there are several: a note opened for C1 gives "Tfmodnotacliente:C1/" plus
                // the note id. The last branch, customer and article, serves Tfdetallevtas.
                abiertas << c + L(":") +
                                (c == L("Tfconsfactventa")   ? *campos_id::campo(L("Tfdmfact.id_factura"))
                                 : c == L("Tfconsreciprov")  ? fdmcja->id_recibo_provisional
                                 : c == L("Tfconsrecicaja")  ? fdmcja->id_recibo_caja
                                 : c == L("Tfmodnotacliente") ? fdmter->nit_consulta + L("/") + fdmter->nota_cliente
                                 : c == L("Tfnotascliente")
                                     ? QStringList{fdmter->nit_consulta, fdm->tipo_doc_cartera, fdm->prefijo_doc,
                                                   fdm->numero_doc, fdm->id_documento}.join(L("/"))
                                     : fdmter->nit_consulta + L("/") + fdm->articulo_elegido);
                auto* w = new kit::Window;
                w->setObjectName(c);
                // The cast makes the deduced return type of the lambda QWidget* instead of the
                // derived window type.
                return static_cast<QWidget*>(w);
            });
    }
    // The registered factories capture this fixture, so they are retired before it is destroyed;
    // one left behind would write into a dead abiertas.
    void TearDown() override {
        for (const char* c : kSuplentes) ventanas::retire(L(c));
        // A test that stops at a failed assertion can leave the picking mode on, and the next
        // statement opened would then select documents.
        fdmcar->seleccionar_documento = false;
        WindowTest::TearDown();
    }
    void exec(const char* sql, const std::vector<fb::Value>& p = {}) { db().exec(L(sql), p); }
    // Reads one value as text, whatever the column type, so that ids and counts can be compared
    // with literals.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db().scalar(L(sql), p).toString(); }
    // The id doubles as the document number and the prefix is "F", so invoice 2 shows as F2. It
    // falls due 30 days after its date. The total is passed as text, which keeps amounts such as
    // 1500.5 exact.
    void factura(int id, const QDate& fecha, const char* total, const char* nit = "C1") {
        db().exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, bode_cod, "
                    "fact_total) values (?, 'F', ?, ?, ?, ?, '01', ?)"),
                  {id, QString::number(id), fecha, fecha.addDays(30), L(nit), L(total)});
    }
    // The customer must be in nit_elegido before the window opens. The QPointer turns null when
    // the window is destroyed, which is how the tests tell a closed statement from an open one.
    QPointer<Tfcartcliente> cartera(const char* nit = "C1") {
        fdmter->nit_elegido = L(nit);
        return abra<Tfcartcliente>(s);
    }
    // Sends through the local server; a failed send closes the dialog (the test fails).
    static void envie(Tfenviocorreo* correo, const testsupport::SmtpServer& server) {
        // Port and time limits are set on the open dialog, just before sending, so a server that
        // does not answer costs the test 8 seconds at most.
        correo->puerto = server.port();
        correo->opciones.connectTimeoutMs = 3000;
        correo->opciones.totalTimeoutMs = 8000;
        if (!correo->envie()) {
            ADD_FAILURE() << correo->lineasStatus().join(L(" | ")).toStdString();
            // Without this the modal dialog would stay open and the click that opened it would not
            // return.
            correo->done(kit::Cancelled);
        }
    }
    // Call it before opening the window that sends. It prepares both the configured port and the
    // mail account of the current user.
    void puerto(int p) {
        exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
             "('GENERAL', 'GENERAL', 'PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO', ?) "
             "matching (conf_modulo, conf_categoria, conf_propiedad)",
             {QString::number(p)});
        // The port was written straight to the table, so the configuration has to be loaded again
        // for the program to see it.
        s.dm->cargue_configuracion();
        // The loopback address keeps the messages on this machine, where the test's own server
        // receives them.
        exec("update usuario set user_mailserver = '127.0.0.1', user_mailuser = 'cartera', user_mailpass = 'x', "
             "user_email = 'cartera@velmora.example' where user_cod = ?",
             {s.principal->usuario});
    }
};

// C2 has no documents here, so there is no current row for the buttons to act on. The key still
// reaches the action, which must answer with the message and close the window.
TEST_F(StatementWindowTest, EmptyStatementDisablesItsActionsAndF4ClosesWithTheMessage) {
    auto w = cartera("C2");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), L("Cartera por cliente"));
    EXPECT_EQ(w->CBSucursal->currentText(), L("Todas..."));
    for (QPushButton* b : {w->BConsultar, w->BAbonos, w->BSeleccionar, w->BMarcados, w->BReciprov})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // F5 with nothing marked writes nothing and closes; F4 acts though its button is off.
    tecla(w->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(guion.last(), L("No Existe un Documento a Consultar"));
    EXPECT_TRUE(w.isNull());
}

TEST_F(StatementWindowTest, MarkedRowsGoInMarkingOrderAndEnterSelectsUnderTheHandOff) {
    // The dates are 9, 8 and 7 days ago for invoices 1, 2 and 3, so grid rows 0, 1 and 2 hold them
    // in that order.
    for (int i = 1; i <= 3; ++i) factura(i, hoy.addDays(-10 + i), "100");
    auto w = cartera();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->resultado->rowCount(), 3);
    // Marked from the bottom up so that marking order and grid order differ: row 2 (invoice 3)
    // must become item 0 and row 0 (invoice 1) item 1.
    w->DBGridEh1->markRow(2);
    w->DBGridEh1->markRow(0);
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(w.isNull());
    const int run = s.dm->id_consolidacion_cartera;
    EXPECT_NE(run, 0);
    // The rows are sorted in the inner query because list() has no ordering of its own. Each entry
    // reads item:origin type:origin id:target type, so "0:31:3:61" is invoice 3 as the first item.
    EXPECT_EQ(db().scalar(L("select list(cefa_item || ':' || cefa_tipoori || ':' || cefa_idori || ':' || cefa_tipodes, ' ') "
                            "from (select * from consolide_faltantes where cefa_id = ? order by cefa_item)"),
                          {run}).toString(),
              L("0:31:3:61 1:31:1:61"));

    // Picked for a note: a double click selects, handing the four fields, and closes.
    fdmcar->seleccionar_documento = true;
    auto v = cartera();
    ASSERT_TRUE(v);
    // Row 1 is invoice 2. Its number and id are both "2" because factura() uses one value for the
    // two.
    doble_clic(v->DBGridEh1, 1, 0);
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(QStringList({s.dm->tipo_doc_cartera, s.dm->prefijo_doc, s.dm->numero_doc, s.dm->id_documento}),
              (QStringList{L("31"), L("F"), L("2"), L("2")}));
    EXPECT_FALSE(fdmcar->seleccionar_documento);   // cleared when the statement closed
}

TEST_F(StatementWindowTest, RefusedSelectionKeepsTheWindowItsMarksAndNoRunId) {
    for (int i = 1; i <= 3; ++i) factura(i, hoy.addDays(-10 + i), "100");
    // The next run's second item is already taken: the apply is refused.
    const int siguiente = int(db().scalar(L("select gen_id(gen_consolidacion, 0) + 1 from rdb$database")).toInt());
    // Item 0 of that run is still free and item 1 is taken. The first marked row can therefore be
    // written before the second collides, which makes this a test of undoing a half-done apply.
    exec("insert into consolide_faltantes (cefa_id, cefa_item, cefa_tipoori, cefa_idori, cefa_tipodes) "
         "values (?, 1, 31, 99, 62)", {siguiente});
    auto w = cartera();
    ASSERT_TRUE(w);
    w->DBGridEh1->markRow(2);
    w->DBGridEh1->markRow(0);
    // Starts from a known 0, so the later check shows that the refused run did not leave its id in
    // the hand-off.
    s.dm->id_consolidacion_cartera = 0;
    tecla(w->DBGridEh1, Qt::Key_F5);
    ASSERT_TRUE(w);
    EXPECT_FALSE(guion.shown().isEmpty());
    EXPECT_EQ(s.dm->id_consolidacion_cartera, 0);
    // The marks must survive in marking order, so that pressing F5 again would send the same
    // documents in the same sequence.
    EXPECT_EQ(w->DBGridEh1->markedRows(), (std::vector<int>{2, 0}));
    // Only the row seeded above is left; a count of 2 would mean that item 0 had stayed behind.
    EXPECT_EQ(uno("select count(*) from consolide_faltantes"), L("1"));
}

TEST_F(StatementWindowTest, NotesOfARowAndTheConsultationMode) {
    // The notes go in with id 0 and are looked up afterwards by their text, so the test does not
    // depend on the ids they end up with.
    factura(1, hoy.addDays(-5), "100");
    // Two notes of the document, then one of another document (newer still).
    for (auto [texto, doc] : {std::pair{"Primera", 1}, {"Llamar", 1}, {"Otra", 2}})
        exec("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, nocl_tipodoc, nocl_iddoc, clsu_cod) "
             "values (0, 'C1', ?, 31, ?, '0')", {L(texto), doc});
    const QString reciente = uno("select nocl_id from notas_clientes where nocl_texto = 'Llamar'");
    // Guards the scenario: the note of document 2 must have the higher id, or taking the
    // customer's newest note instead of the document's would go unnoticed.
    ASSERT_LT(reciente.toInt(), uno("select nocl_id from notas_clientes where nocl_texto = 'Otra'").toInt());
    // Set before the window opens, since the two selection buttons are expected to be hidden from
    // the start.
    s.dm->modo_consulta = true;
    auto w = cartera();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BSeleccionar->isHidden());
    EXPECT_TRUE(w->BMarcados->isHidden());
    // "Llamar" is the later of the two notes of document 1; "Otra" is newer but belongs to
    // document 2.
    EXPECT_EQ(w->resultado->field(L("NOTA")).asString(), L("Llamar"));
    tecla(w->DBGridEh1, Qt::Key_F9);
    w->abra_nota();   // what a double click on the "Nota" cell does
    // F9 hands over customer, type, prefix, number and id of the row, while the "Nota" cell hands
    // over only the customer and the note to edit.
    EXPECT_EQ(abiertas, (QStringList{L("Tfnotascliente:C1/31/F/1/1"), L("Tfmodnotacliente:C1/") + reciente}));
    EXPECT_TRUE(fdmter->notas_cartera);
    s.dm->modo_consulta = false;
}

TEST_F(StatementWindowTest, ProvisionalReceiptRowIsRedAndF7OpensIt) {
    factura(1, hoy.addDays(-5), "100");
    factura(2, hoy.addDays(-4), "200");
    exec("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id) "
         "values (5, 'P', '5', current_date, 'C1', 1)");
    // The receipt is tied to invoice 2 by type 31 and id 2, so only the second grid row should
    // turn red and enable the receipt button.
    exec("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc) values (5, 1, 31, 2)");
    auto w = cartera();
    ASSERT_TRUE(w);
    // The current row is still invoice 1, which has no provisional receipt. The next() below moves
    // to invoice 2 and the button must follow.
    EXPECT_FALSE(w->BReciprov->isEnabled());
    EXPECT_EQ(w->DBGridEh1->cellStyle(1, 0).text.hslHue(), 0);   // a red, darkened as far as it must be to read
    w->resultado->next();
    EXPECT_TRUE(w->BReciprov->isEnabled());
    EXPECT_NE(w->DBGridEh1->cellStyle(0, 0).text, w->DBGridEh1->cellStyle(1, 0).text);   // not the red
    tecla(w->DBGridEh1, Qt::Key_F7);
    tecla(w->DBGridEh1, Qt::Key_F4);
    // On the same row F7 hands over the receipt id, 5, and F4 the invoice id, 2.
    EXPECT_EQ(abiertas, (QStringList{L("Tfconsreciprov:5"), L("Tfconsfactventa:2")}));
}

// Leftovers of an earlier e-mail are planted in the shared fields first; neither the old
// attachment nor the old subject may reach this message.
TEST_F(StatementWindowTest, ReminderListsTheRowsInGridOrderWithoutAnEarlierAttachment) {
    testsupport::SmtpServer server;
    puerto(server.port());
    factura(1, hoy.addDays(-20), "1500.5");
    factura(2, hoy.addDays(-10), "250");
    s.dm->adjunto_correo = QDir::temp().filePath(L("otro_cliente.pdf"));   // an earlier e-mail's
    s.dm->asunto_correo = L("Otro asunto");
    s.principal->vendedor = L("4");
    auto w = cartera();
    ASSERT_TRUE(w);
    w->DBGridEh1->clickTitle(2);   // by number
    // The second click on the same title reverses the order, so F2 must come before F1 in the body
    // although it is the later invoice.
    w->DBGridEh1->clickTitle(2);   // descending
    // The "?" tells a dialog that never opened from one that opened with an empty attachment.
    QString adjunto = L("?");
    // The handler is left ready before the click because the dialog is modal: it has to be driven
    // and closed from inside, while click() is still waiting.
    guion.modal([&](kit::Window* v) {
        auto* correo = static_cast<Tfenviocorreo*>(v);
        adjunto = correo->Adjuntos[0]->text();
        EXPECT_EQ(correo->Asunto->text(), L("RECORDATORIO DE CARTERA A LA FECHA"));
        envie(correo, server);
    });
    w->BCorreo->click();
    ASSERT_TRUE(server.waitForMessages(1));
    EXPECT_EQ(adjunto, QString());
    EXPECT_EQ(s.dm->id_mensaje_correo, 4);
    const auto p = testsupport::parseMail(server.messages().first().data);
    EXPECT_EQ(server.messages().first().rcptTo, QStringList{L("pagos@cliente.test")});
    ASSERT_EQ(p.parts.size(), 1);   // no attachment
    // With 30 days of term, the invoice of 20 days ago falls due in 10 days and the one of 10 days
    // ago in 20 days, which are the due dates built into the expected text.
    const QString f1 = hoy.addDays(-20).toString(L("dd/MM/yyyy")), f2 = hoy.addDays(-10).toString(L("dd/MM/yyyy"));
    const QString t = L("\t\t");
    // The document type name and the money format come from the program itself, so the test fixes
    // layout, order and sums (250 + 1500.5 = 1750.5) rather than local formatting.
    const QString esperado =
        L("SEÑORES:\r\nCliente uno\r\nAtn: Ana Ruiz\r\n\r\n"
          "A continuación relacionamos los documentos pendientes de pago a la fecha:") +
        hoy.toString(L("dd/MM/yyyy")) + L("\r\n\r\nDOCUMENTO\t\tNUMERO\t\tFECHA FACTURA\t\tVENCIMIENTO\t\tSALDO PENDIENTE\r\n") +
        w->resultado->field(L("TIPONOM")).asString() + t + L("F2") + t + f2 + t +
        hoy.addDays(20).toString(L("dd/MM/yyyy")) + t + cartera_cliente::moneda(Decimal::parse(L("250")).value()) +
        L("\r\n") + w->resultado->field(L("TIPONOM")).asString() + t + L("F1") + t + f1 + t +
        hoy.addDays(10).toString(L("dd/MM/yyyy")) + t + cartera_cliente::moneda(Decimal::parse(L("1500.5")).value()) +
        L("\r\n\r\nTOTAL CARTERA A LA FECHA:") + cartera_cliente::moneda(Decimal::parse(L("1750.5")).value()) +
        L("\r\n\r\nSi ya efectuó el pago por favor ignore el presente mensaje, de lo contrario lo invitamos "
          "cordialmente a ponerse al día con sus obligaciones,\r\n\r\nTexto final");
    const QString cuerpo = QString::fromUtf8(p.parts[0].body);
    // Compares only the beginning, so anything after the final text, such as a closing line break,
    // does not matter.
    EXPECT_TRUE(cuerpo.startsWith(esperado)) << cuerpo.toStdString();
}

// The customer has a debt to remind of, so the missing address is what stops the e-mail. Zero
// connections shows that the server was not even contacted.
TEST_F(StatementWindowTest, ReminderWithoutAddressSendsNothing) {
    testsupport::SmtpServer server;
    puerto(server.port());
    factura(1, hoy, "100", "C2");
    auto w = cartera("C2");
    ASSERT_TRUE(w);
    w->BCorreo->click();
    EXPECT_EQ(guion.last(), L("Debe ingresar el correo electrónico del cliente."));
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(StatementWindowTest, StatementSentAsOneRtfFromATemporaryFolderAndTheVendorRestored) {
    testsupport::SmtpServer server;
    puerto(server.port());
    factura(1, hoy.addDays(-3), "100");
    factura(2, hoy.addDays(-2), "200");
    // The session starts as vendor 4 while the customer belongs to vendor 12, so both the switch
    // and the return can be seen.
    s.principal->vendedor = L("4");
    auto w = cartera();
    ASSERT_TRUE(w);
    QString archivo, vendedor;
    // The path, the vendor and the existence of the file are captured while the dialog is open,
    // because the vendor is put back and the file deleted once it closes.
    guion.modal([&](kit::Window* v) {
        auto* correo = static_cast<Tfenviocorreo*>(v);
        archivo = correo->Adjuntos[0]->text();
        vendedor = s.principal->vendedor;
        EXPECT_TRUE(QFile::exists(archivo));
        envie(correo, server);
    });
    w->envie_relacion();
    ASSERT_TRUE(server.waitForMessages(1));
    EXPECT_EQ(vendedor, L("12"));
    EXPECT_EQ(s.principal->vendedor, L("4"));
    EXPECT_EQ(QFileInfo(archivo).fileName(), L("Cartera.rtf"));
    EXPECT_NE(QFileInfo(archivo).absolutePath(), QDir::currentPath());
    // The attachment lives only as long as the sending; the message has its own copy, checked
    // below.
    EXPECT_FALSE(QFile::exists(archivo));
    const auto p = testsupport::parseMail(server.messages().first().data);
    EXPECT_TRUE(p.decodedHeader("Subject").startsWith(L("RELACION DE CARTERA Cliente uno CON CORTE A ")));
    // Two parts: the text of the message and the RTF attached to it.
    ASSERT_EQ(p.parts.size(), 2);
    EXPECT_EQ(p.parts[1].filename(), L("Cartera.rtf"));
    const QString rtf = QString::fromUtf8(p.parts[1].body);
    EXPECT_TRUE(rtf.startsWith(L("{\\rtf")));
    EXPECT_TRUE(rtf.contains(L("200.00")) && rtf.contains(L("100.00")));
}

TEST_F(StatementWindowTest, MovementsBalancesBranchesAndDrillDown) {
    // Counting from the first of the month keeps the test independent of the day it runs: five
    // days earlier is always in the previous month, and a receipt dated on the first is always in
    // this one.
    const QDate inicio(hoy.year(), hoy.month(), 1);
    factura(1, inicio.addDays(-5), "300");   // before the month
    // None in the month: both balances are the balance before it; F4 closes.
    fdmter->nit_elegido = L("C1");
    auto w = abra<Tfmovcliente>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ESaldoini->text(), L("300.00"));
    EXPECT_EQ(w->ESaldofin->text(), L("300.00"));
    EXPECT_FALSE(w->CBAgencia->isHidden());   // the administrator has no branch
    tecla(w->DBGridEh1, Qt::Key_F4);
    // With no movements there is no document to open, so F4 gives the message and closes, as in
    // the open documents window.
    EXPECT_EQ(guion.last(), L("No Existe un Documento a Consultar"));
    EXPECT_TRUE(w.isNull());

    // A receipt in the month: F8 on it opens nothing, F4 opens it.
    exec("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
         "values (70, 'R', '70', ?, 'C1', 1)", {inicio});
    // Pays 100 of the 300 of invoice 1, so the final balance below must be 200 while the initial
    // one stays at 300.
    exec("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_abono) "
         "values (70, 1, 31, 1, 100)");
    // Set before the window opens, because the branch decides both the visibility of the selector
    // and the criterion of the query.
    s.dm->sucursal = 5;   // a user of branch 5 never sees "Agencias:"
    fdmter->nit_elegido = L("C1");
    auto v = abra<Tfmovcliente>(s);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->CBAgencia->isHidden());
    EXPECT_EQ(v->criterios->field(L("SUCURSAL")).asInt(), 5);
    EXPECT_EQ(v->ESaldoini->text(), L("300.00"));
    EXPECT_EQ(v->ESaldofin->text(), L("200.00"));
    EXPECT_EQ(v->resultado->field(L("TIPODOC")).asString(), L("RECICAJA"));
    tecla(v->DBGridEh1, Qt::Key_F8);
    tecla(v->DBGridEh1, Qt::Key_F4);
    // A single entry proves that F8 added nothing and that F4 opened receipt 70.
    EXPECT_EQ(abiertas, QStringList{L("Tfconsrecicaja:70")});
}

TEST_F(StatementWindowTest, HistoryPaymentsAndSalesPerArticle) {
    // Older than the 365 days of the history, so it counts in the balance without being inside the
    // period.
    factura(1, hoy.addDays(-400), "100");
    factura(2, hoy.addDays(-30), "50");
    exec("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
         "values (70, 'R', '70', ?, 'C1', 1)", {hoy.addDays(-2)});
    // The payment of 45 and the 5 in rcde_rtfte together cover the 50 of invoice 2.
    exec("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_abono, rcde_rtfte) "
         "values (70, 1, 31, 2, 45, 5)");
    // The statement's "Todas..." reaches the history as every branch, from 365 days back.
    auto w = cartera();
    ASSERT_TRUE(w);
    w->BHistorico->click();
    // The button opens the history as a separate window, so it is looked up among the children of
    // the main window.
    auto* h = qobject_cast<Tfhistcartera*>(s.principal->findChild<Tfhistcartera*>());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->criterios->field(L("DESDE")).asDate(), hoy.addDays(-365));
    EXPECT_EQ(h->criterios->field(L("SUCURSAL")).asString(), L("0"));
    EXPECT_EQ(h->resultado->rowCount(), 2);
    h->resultado->last();
    // The running balance ends at 100 + 50 - 45 - 5 = 100, which is the unpaid invoice 1.
    EXPECT_EQ(h->resultado->field(L("SALDO")).asDecimal().toString(2), L("100.00"));
    // The same button switches between table and chart, and its caption names the view it would go
    // back to.
    h->BHistorico->click();
    EXPECT_EQ(h->BHistorico->text(), L("F5:Tabla"));
    EXPECT_EQ(h->Grafico->puntos(), 2);

    // Payments of invoice 2; a non-numeric id finds nothing.
    s.dm->tipo_documento = L("31");
    s.dm->id_documento = L("2");
    auto a = abra<Tfabonoscli>(s);
    ASSERT_TRUE(a);
    // The window takes the type and clears it on opening, which is why it is set again before the
    // second opening below.
    EXPECT_TRUE(s.dm->tipo_documento.isEmpty());
    ASSERT_EQ(a->CAbonos->rowCount(), 1);
    // The footers add up the two amounts of the receipt separately: 45 paid and 5 from rcde_rtfte.
    EXPECT_EQ(a->DBGridEh1->footerText(4), L("45.00"));
    EXPECT_EQ(a->DBGridEh1->footerText(5), L("5.00"));
    a->BConsultar->click();
    EXPECT_EQ(abiertas, QStringList{L("Tfconsrecicaja:70")});
    s.dm->tipo_documento = L("31");
    // The id travels as text; "2x" must not be read as 2, which would list the payments of invoice
    // 2.
    s.dm->id_documento = L("2x");
    auto b = abra<Tfabonoscli>(s);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->CAbonos->rowCount(), 0);

    // Sales per article of the month: F8 hands customer and article to the detail.
    exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total) "
         "values (9, 'F', '9', current_date, 'C1', '01', 0)");
    exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A1', 'Articulo uno', 'UND', 0)");
    // Three units sold for 30, against the return below of one unit for 10: the quantities stay in
    // separate columns and the annual chart shows the net 20.
    exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_total) values (9, 1, 'A1', 3, 30)");
    exec("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, devt_total) "
         "values (9, 'D', '9', current_date, 'C1', '01', 0)");
    exec("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, dvde_cant, dvde_total) "
         "values (9, 1, 'A1', 1, 10)");
    fdmter->nit_elegido = L("C1");
    auto vx = abra<Tfvtasxarticli>(s);
    ASSERT_TRUE(vx);
    ASSERT_EQ(vx->resultado->rowCount(), 1);
    EXPECT_EQ(vx->resultado->field(L("CANTVTAS")).asDecimal().toString(0), L("3"));
    EXPECT_EQ(vx->resultado->field(L("CANTDEV")).asDecimal().toString(0), L("1"));
    tecla(vx->DBGridEh1, Qt::Key_F8);
    // Only the last entry is checked, since abiertas already holds the receipt opened from the
    // payments.
    EXPECT_EQ(abiertas.last(), L("Tfdetallevtas:C1/A1"));

    // The annual chart: twelve months ending with this one; none for a customer without sales.
    for (auto [nit, puntos, ultimo] : {std::tuple{"C1", 12, 20.0}, {"C2", 0, 0.0}}) {
        // The annual chart takes its customer from nit_consulta, not from nit_elegido as the
        // windows above do.
        fdmter->nit_consulta = L(nit);
        auto an = abra<Tfvtasanualesc>(s);
        ASSERT_TRUE(an);
        EXPECT_EQ(an->windowTitle(), L("Ventas anulaes por cliente"));
        ASSERT_EQ(an->Serie->count(), puntos) << nit;
        // The last point is this month: 30 sold - 10 returned = 20. An empty series has no point
        // to read, hence the condition.
        if (puntos) EXPECT_EQ(an->Serie->at(puntos - 1).y(), ultimo);
    }
}

} // namespace
