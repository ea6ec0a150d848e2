// The receivables clerk's week on the shipped demo company, through the windows: the
// statement of customer 860001234 printed to PDF and mailed with it to a local SMTP server
// (the message and its PDF read back), a route sheet made from a demo invoice, confirmed
// and settled, and points redeemed for a prize and the redemption printed. Every box the
// program shows on the way is one the script expects.

#include "../page/pagetest.h"
#include "avisos.h"
#include "sesion.h"
#include "support/stored_rows.h"

#include "field_sales/buscrutero.h"
#include "field_sales/legruteros.h"
#include "field_sales/ptoscliente.h"
#include "field_sales/puntos.h"
#include "field_sales/ruteros.h"
#include "masterdata/fdmter.h"
#include "printing_sales/impresion_puntos_muestras.h"
#include "printing_sales/impresion_ruteros.h"
#include "platform/grid/grid.h"
#include "platform/page/printers.h"
#include "sales/cartera_cliente.h"
#include "sales/fdmfact.h"
#include "shell/enviocorreo.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/smtpserver.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using namespace shelltest;

// Runs one long scenario in which each step leans on what earlier ones stored, so the blocks can't
// be reordered. Data reaches a window through fields of the shared modules (fdmter, fdmfact) set
// just before it opens, and results are checked both in the window's datasets and by SQL on the
// same database. Modal windows are answered by handlers queued on guion before the action that
// opens them. Keys and clicks drive the windows, and vuelva(s) follows the steps that close
// something. The last lines check that no handler was left over.
const char* kCliente = "860001234";

struct SemanaClientesTest : WindowTest {
    SemanaClientesTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    void SetUp() override {
        WindowTest::SetUp();
        // The print windows the program opens by name, linked as the program links them.
        ventanas::registre(QStringLiteral("Tfimprutero"), [] { return static_cast<QWidget*>(new Tfimprutero); },
                           ventanas::Modo::Modal);
        ventanas::registre(QStringLiteral("Tfimpredencion"), [] { return static_cast<QWidget*>(new Tfimpredencion); },
                           ventanas::Modo::Modal);
    }
    // Bound while the fixture is being constructed, before SetUp runs, so the base class must
    // already have s.dm in place by then.
    fb::Database& db = s.dm->Velmora;
    // Removed with its contents when the fixture is destroyed, so the PDFs last only as long as
    // the test.
    QTemporaryDir dir;

    // First value of the query as text. Callers that need an id add toInt(), which gives 0 for
    // empty or non-numeric text, hence their checks against 0.
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    // Amounts are compared as text with two decimals, such as "2000.00", so no floating-point
    // rounding enters the comparison.
    QString cifra(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(sql, p).toDecimal().toString(2);
    }
    // Needs the pdftotext program on the path; "-" sends the text to standard output and -layout
    // keeps the columns side by side. If it can't start, takes over 60 seconds or exits with an
    // error, the result is an empty string, and the caller's contains() checks then fail.
    static QString pdftotext(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        return p.waitForFinished(60000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
    // The ASSERT leaves only this helper, not the test, so callers must still check the window
    // they expected to open.
    void menu(const char* nombre) {
        auto* a = s.principal->findChild<QAction*>(QString::fromLatin1(nombre));
        ASSERT_TRUE(a) << nombre;
        a->trigger();
    }
    QWidget* activa() { return s.principal->workspace()->activeChild(); }
};

TEST_F(SemanaClientesTest, StatementMailedRouteSheetSettledAndPointsRedeemed) {
    page::PrinterScript sin_impresoras;   // the clerk's machine has no printer: PDFs only

    // ---- Monday: the statement of Ferretería El Tornillo, printed to PDF and mailed.
    testsupport::SmtpServer buzon;
    {
        fdmter->nit_elegido = QString::fromLatin1(kCliente);
        auto w = abra<Tfcartcliente>(s);
        ASSERT_TRUE(w);
        // Moves the dataset to the row of document 000001; the balance read next belongs to that
        // row.
        ASSERT_TRUE(w->resultado->locate(QStringLiteral("NUMERO"), QStringLiteral("000001")))
            << guion.texts().join('|').toStdString();
        EXPECT_EQ(w->resultado->field(QStringLiteral("SALDO")).asDecimal().toString(2), "202180.00");
        const QString pdf = dir.filePath(QStringLiteral("estado.pdf"));
        // Queued before print(), because the preview is modal and is answered while that call is
        // still running. The target file is set before the button is clicked.
        guion.modal([&](kit::Window* v) {
            EXPECT_EQ(v->windowTitle(), "Vista preliminar");
            guion.printToFile(pdf);
            v->findChild<QAbstractButton*>(QStringLiteral("SBImprimir"))->click();
        });
        w->DBGridEh1->print();
        vuelva(s);
        const QString impreso = pdftotext(pdf);
        // Every figure whole: the text columns give up the room the page lacks.
        for (const char* t : {"Ferretería El Tornillo S.A.S.", "202,180.00", "178,500.00", "-11,900.00", "585,130.00"})
            EXPECT_TRUE(impreso.contains(QString::fromUtf8(t))) << t << "\n" << impreso.toStdString();

        // "Enviar por correo": the e-mail window with the statement, the PDF added to it.
        guion.modal([&](kit::Window* v) {
            auto* correo = qobject_cast<Tfenviocorreo*>(v);
            ASSERT_TRUE(correo);
            // The default port is checked first, then replaced below by the one the local server
            // listens on.
            EXPECT_EQ(correo->puerto, 25);
            // Second attachment slot: the statement itself travels as Cartera.rtf ahead of it,
            // which is the order the received parts are checked in.
            correo->Adjuntos[1]->setText(pdf);
            correo->puerto = buzon.port();
            // Short limits, 3 seconds to connect and 8 in total, so a stalled send fails the test
            // instead of holding it up.
            correo->opciones.connectTimeoutMs = 3000;
            correo->opciones.totalTimeoutMs = 8000;
            // A failed send is recorded with the window's status lines, and the window is then
            // cancelled here so that the modal call can return.
            if (!correo->envie()) {
                ADD_FAILURE() << correo->lineasStatus().join(QStringLiteral(" | ")).toStdString();
                correo->done(kit::Cancelled);
            }
        });
        w->envie_relacion();
        vuelva(s);
        w->closeWindow();
        vuelva(s);
    }
    ASSERT_TRUE(buzon.waitForMessages(1));
    {
        const testsupport::ReceivedMail& m = buzon.messages().first();
        EXPECT_EQ(m.rcptTo, QStringList{QStringLiteral("compras@eltornillo.example")});
        const testsupport::ParsedMail p = testsupport::parseMail(m.data);
        EXPECT_TRUE(p.decodedHeader("Subject").startsWith(QStringLiteral("RELACION DE CARTERA Ferretería El Tornillo")))
            << p.decodedHeader("Subject").toStdString();
        // The message text, the RTF and the PDF. This must be an ASSERT because the parts are
        // indexed below.
        ASSERT_EQ(p.parts.size(), 3);
        EXPECT_EQ(p.parts[1].filename(), "Cartera.rtf");
        EXPECT_EQ(p.parts[2].filename(), "estado.pdf");
        EXPECT_TRUE(p.parts[2].body.startsWith("%PDF"));
        // pdftotext reads from a path, so the attachment is written back to disk, and closed so
        // that its bytes are flushed before it is read.
        QFile recibido(dir.filePath(QStringLiteral("recibido.pdf")));
        ASSERT_TRUE(recibido.open(QIODevice::WriteOnly));
        recibido.write(p.parts[2].body);
        recibido.close();
        EXPECT_TRUE(pdftotext(recibido.fileName()).contains(QStringLiteral("202,180.00")));
    }
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Tuesday: a route sheet for invoice 0001-000006, on the Occidente route.
    const int id_factura = uno("select fact_id from facturas where pref_pre = '0001' and fact_numero = '000006'").toInt();
    ASSERT_NE(id_factura, 0);
    int id_rutero = 0;
    {
        menu("Nuevorutero1");
        // A QPointer turns null once the window is destroyed, so it can be tested later without
        // touching freed memory.
        QPointer<Tfruteros> c = qobject_cast<Tfruteros*>(activa());
        ASSERT_TRUE(c);
        c->CRutero->edit();
        c->CRutero->field(QStringLiteral("RUTE_VEHICULO")) = QStringLiteral("WPT915");
        c->CRutero->field(QStringLiteral("RUTE_RUTA")) = 2;
        // The test never writes the driver: it is filled in from the vehicle chosen above.
        EXPECT_EQ(c->CRutero->field(QStringLiteral("RUTE_CONDUCTOR")).asString(), "1032789654");
        c->CRuterodet->append();
        c->CRuterodet->field(QStringLiteral("RUTD_PREF")) = QStringLiteral("0001");
        // Typed without leading zeros: prefix 0001 and number 6 must resolve to the invoice stored
        // as 000006, giving its id and its value of 35700.00.
        c->CRuterodet->field(QStringLiteral("RUTD_NUMERO")) = QStringLiteral("6");
        EXPECT_EQ(c->CRuterodet->field(QStringLiteral("RUTD_FACTID")).asInt(), id_factura)
            << guion.texts().join('|').toStdString();
        EXPECT_EQ(c->CRuterodet->field(QStringLiteral("RUTD_VALOR")).asDecimal().toString(2), "35700.00");
        c->CRuterodet->post();
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), "Fimprutero");
            v->done(kit::Chosen);
        });
        tecla(c->DBGridEh1, Qt::Key_F2);
        vuelva(s);
        // The sheet's id is found through its invoice line; 0 means that F2 stored nothing.
        id_rutero = uno("select rute_id from rutero_detalle where rutd_factid = ?", {id_factura}).toInt();
        ASSERT_NE(id_rutero, 0) << guion.texts().join('|').toStdString();
        c->closeWindow();
        vuelva(s);
    }
    // Confirmed once loaded.
    {
        // Set before the window is built, so that it opens the stored sheet instead of a new one.
        fdmfact->id_rutero = QString::number(id_rutero);
        auto c = abra(s, new Tfruteros);
        ASSERT_TRUE(c);
        c->CBConfirmado->click();
        guion.modal([](kit::Window* v) { v->done(kit::Chosen); });   // the print
        tecla(c->DBGridEh1, Qt::Key_F2);
        vuelva(s);
        // Saving a confirmed sheet closes its window, unlike Monday's kind of explicit
        // closeWindow() used after the first save.
        EXPECT_FALSE(c);
    }
    EXPECT_EQ(uno("select rute_confimado from rutero where rute_id = ?", {id_rutero}), "S");
    // Wednesday: back from the trip, settled from "Legalizar ruteros": the invoice paid in
    // cash on delivery, the sheet closed.
    {
        menu("Legalizarruteros1");
        QPointer<Tfbuscrutero> b = qobject_cast<Tfbuscrutero*>(activa());
        ASSERT_TRUE(b);
        // F4 works on the current row, so the list must stand on this sheet first.
        ASSERT_TRUE(b->resultado->locate(QStringLiteral("RUTE_ID"), fb::Value(id_rutero)));
        tecla(b->DBGridEh1, Qt::Key_F4);
        QPointer<Tflegruteros> w = qobject_cast<Tflegruteros*>(activa());
        ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
        w->abra_recibo();
        ASSERT_EQ(w->panel(), Tflegruteros::Panel::Recibo) << guion.texts().join('|').toStdString();
        EXPECT_EQ(w->CRecibo->field(QStringLiteral("RTRC_MONTO")).asDecimal().toString(2), "35700.00");
        // With the receipt panel open, F2 accepts the receipt and returns to no panel; the later
        // F2, with no panel open, saves the settlement.
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(w->panel(), Tflegruteros::Panel::Ninguno);
        w->CBCerrado->click();
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), "Fimprutero");
            v->done(kit::Chosen);
        });
        tecla(w->DBGridEh1, Qt::Key_F2);
        vuelva(s);
        EXPECT_FALSE(w);
        if (b) b->closeWindow();
        vuelva(s);
    }
    // Closed flag, receipts summed on the lines and receipts summed in their own table, joined in
    // one text. Both sums must agree, and a null in any of the three makes the whole result null,
    // so the comparison fails.
    EXPECT_EQ(uno("select rute_cerrado || ' ' || (select cast(sum(rutd_vrrecibo) as numeric(15,2)) from rutero_detalle d "
                  "where d.rute_id = r.rute_id) || ' ' || (select cast(sum(rtrc_monto) as numeric(15,2)) from "
                  "rutero_recibo x where x.rute_id = r.rute_id) from rutero r where rute_id = ?",
                  {id_rutero}),
              "S 35700.00 35700.00");
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Thursday: 200 of the customer's 500 points for a cap, from the points ledger.
    const QString antes = uno("select cast(ptacum as integer) from consulta_puntos_cliente(0, ?, current_date)",
                              {QString::fromLatin1(kCliente)});
    EXPECT_EQ(antes, "500");
    const QString pdf = dir.filePath(QStringLiteral("redencion.pdf"));
    {
        fdmter->nit_consulta = QString::fromLatin1(kCliente);
        auto l = abra<Tfptoscliente>(s);
        ASSERT_TRUE(l && l->construida()) << guion.texts().join('|').toStdString();
        EXPECT_GT(l->DBGridEh1->dataset()->rowCount(), 0);
        tecla(l->DBGridEh1, Qt::Key_F5);
        QPointer<Tfredimirptos> r = qobject_cast<Tfredimirptos*>(activa());
        ASSERT_TRUE(r && r->construida()) << guion.texts().join('|').toStdString();
        EXPECT_EQ(r->premios_ofrecidos(), QStringList({"GORRA", "TERMO"}));
        // Choosing the prize fills in its cost, 200 points.
        r->CRedeptos->field(QStringLiteral("PTPR_COD")) = QStringLiteral("GORRA");
        EXPECT_EQ(r->CRedeptos->field(QStringLiteral("PTRE_PUNTOS")).asInt(), 200);
        // Two handlers for one F2: the first answers the print window, and the F2 it sends there
        // opens the dialog that the second one answers with the PDF path. Both must be queued
        // before the key is sent.
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), "Fimpredencion");
            tecla(v, Qt::Key_F2);
        });
        guion.modal([&](kit::Window* d) { chooseAsPdf(d, pdf); });
        tecla(r->ENit, Qt::Key_F2);
        vuelva(s);
        EXPECT_FALSE(r) << guion.texts().join('|').toStdString();
        if (l) l->closeWindow();
        vuelva(s);
    }
    // The highest id is taken as the redemption just made; with no rows max() is null and the text
    // comes back empty.
    const QString id_redencion = uno("select max(ptre_id) from puntos_redencion where ptpr_cod = 'GORRA'");
    ASSERT_FALSE(id_redencion.isEmpty());
    // 500 points less the 200 redeemed leaves 300.
    EXPECT_EQ(uno("select cast(ptacum as integer) from consulta_puntos_cliente(0, ?, current_date)",
                  {QString::fromLatin1(kCliente)}),
              "300");
    // Posted: the points at the point's value (10) on the sales discounts.
    EXPECT_EQ(cifra("select sum(d.code_debito) from comprobante_encabezado e join comprobante_detalle d on d.enco_consec "
                    "= e.enco_consec where e.enco_tiporef = 81 and e.enco_idref = ? and d.cuen_cod = '41750201'",
                    {id_redencion.toInt()}),
              "2000.00");
    // simplified() turns each run of spaces and line breaks into one space, so names of several
    // words match despite the column layout.
    const QString impreso = pdftotext(pdf).simplified();
    const QString numero = uno("select ptre_numero from puntos_redencion where ptre_id = ?", {id_redencion.toInt()});
    for (const QString& t : {numero, QStringLiteral("Ferretería El Tornillo"), QStringLiteral("Gorra bordada"),
                             QStringLiteral("200")})
        EXPECT_TRUE(impreso.contains(t)) << t.toStdString() << "\n" << impreso.toStdString();
    testsupport::keepStoredRowsIfAsked(db, QStringLiteral("demo_week_customers"));
    EXPECT_EQ(avisos(guion), QStringList{});

    EXPECT_TRUE(sin_impresoras.jobs().isEmpty());
    // A handler still queued means an expected window never opened, and the checks inside it never
    // ran.
    EXPECT_EQ(guion.unused(), 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(guion.failures(), QStringList{});
}

} // namespace
