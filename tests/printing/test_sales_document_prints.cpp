// The customer sales order print: IMPR_PEDIDO over orders written into the test database,
// and the order print window printing them (jobs recorded by the printer script) or
// sending them to the customer as a PDF through the test SMTP server.

#include "inventory_print_fixture.h"
#include "mail_fixture.h"
#include "printing/impresion_ventas.h"
#include "sales/fdmfact.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

namespace {

// Checks the order print at two levels: the rows the stored procedure returns, and the pages or
// mail the window makes of them. pedido writes an order whose amounts follow from its line count,
// formato_pedido lays out a page of three lines, and conf changes a setting and has it reloaded.
// imprima_pedido then hands over the order id, plays the keys and makes sure the window ends. The
// order and its format must be written before the window opens. Most expected totals come straight
// from pedido: n lines give 10 x (1 + ... + n) plus 1.90 of tax.
class OrderSalesPrintTest : public InventoryPrintTest {
protected:
    void SetUp() override {
        InventoryPrintTest::SetUp();
        // Removes the stored order formats, so that a print can find just the ones a test writes.
        db.exec("delete from formatos where tido_cod = 34");
        // The file maps printer codes to names: a format that names UNO must end up on "Printer
        // One", which the page test checks.
        ASSERT_TRUE(writeBytes(s.directorio.path() + "/impresoras.cfg", "UNO,Printer One\nCAJA2,Printer Two\n"));
        conf("PEDIDOS", "CODIGO DE LA SEGUNDA IMPRESORA", "Predeterminada");
    }

    void conf(const char* categoria, const char* propiedad, const char* valor) {
        // The matching clause rewrites the row with the same module, category and property, so a
        // test can call conf again with another value without leaving two rows.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('FACTURACION', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(categoria), QString::fromLatin1(propiedad), QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    }

    // Order PV / 000123 (id 123) of customer 800: `n` lines cycling over P1, P2, P3, line i
    // for i units at 10, the first at 19 % VAT.
    void pedido(int n, const char* aprobado = "N", const char* trm = "1") {
        db.exec("insert into pedidos (pedi_id, terc_nit, tido_cod, pref_pre, pedi_numero, pedi_fecha, pedi_nomterc, "
                "pedi_aprobado, pedi_trm, pedi_entr, pedi_entrega) values (123, '800', 34, 'PV', '000123', ?, "
                "'Proveedor uno', ?, ?, 'En bodega', ?)",
                {kDia, QString::fromLatin1(aprobado), dec(trm), kDia.addDays(5)});
        Decimal total(0);
        for (int i = 1; i <= n; ++i) {
            const Decimal base = Decimal(10) * Decimal(i);
            const Decimal iva = i == 1 ? dec("1.9") : Decimal(0);
            total += base + iva;
            db.exec("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, "
                    "pede_prunit, pede_ivaporc, pede_ivamonto, pede_total) values (123, ?, ?, '01', ?, 'UND', 10, ?, ?, ?)",
                    {i, QStringLiteral("P%1").arg((i - 1) % 3 + 1), Decimal(i), i == 1 ? Decimal(19) : Decimal(0), iva,
                     base + iva});
        }
        db.exec("update pedidos set pedi_total = ?, pedi_ivamonto = 1.9 where pedi_id = 123", {total});
    }
    // Type-34 format `prefijo` on printer UNO, three lines a page.
    void formato_pedido(const QString& prefijo = "PV", std::vector<Dato> extra = {}, const char* paginas = "S") {
        // Items with repite are printed for each order line from y 400 down; the one with liquida
        // belongs to the closing part, where the total or the carry-over mark goes.
        std::vector<Dato> d = {
            {.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
            {.dato = "NUMERO", .posx = 900, .posy = 100},
            {.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
            {.dato = "CANTIDAD", .posx = 500, .posy = 400, .repite = "S"},
            {.dato = "TOTAL FACTURA", .posx = 900, .posy = 1500, .liquida = "S", .formato = "2"},
        };
        d.insert(d.end(), extra.begin(), extra.end());
        formato(34, prefijo, d, {}, 3, "UNO", QString::fromLatin1(paginas));
    }
    // Opens the order print, lets `antes` set it up, presses the keys, then Esc when the
    // window stays open.
    void imprima_pedido(std::vector<Qt::Key> teclas, std::function<void(Tfimprpedido*)> antes = {}) {
        fdmfact->id_pedido_impr = QStringLiteral("123");
        QPointer<Tfimprpedido> w = new Tfimprpedido;
        guion.modal([teclas, antes](kit::Window* v) {
            if (antes)
                antes(static_cast<Tfimprpedido*>(v));
            // A print closes the window, so visibility is tested before each key and the rest are
            // dropped once it has gone. If it is still open after the last key, Esc ends it;
            // otherwise showModal would not return.
            for (Qt::Key k : teclas) {
                if (!v->isVisible())
                    break;
                QTest::keyClick(v, k);
            }
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_TRUE(w.isNull());
    }
    static int veces(const page::Page& p, const QString& texto) { return int(en(p, texto).size()); }
};

TEST_F(OrderSalesPrintTest, ProcedureGivesOneRowPerLineWithTheOrdersTotals) {
    pedido(4, "N", "4");
    db.exec("insert into terminos_pago (tepa_id, tepa_nom) values (3, 'Treinta días')");
    db.exec("update pedidos set tepa_cod = 3, pedi_numneg = 'N-7', pedi_ordenc = 'OC-55' where pedi_id = 123");
    fb::Statement st(db, "select item, articulo, cant, total, sumagr, suma1, iva1, sumaex, totalfac, terminospago, "
                         "numneg, ordencli, entr from impr_pedido(123, ?)");
    QStringList filas;
    // The order has rate 4, so the 'S' run divides and rounds to cents: 11.9 / 4 = 2.975 gives
    // 2.98, 1.9 / 4 = 0.475 gives 0.48 and 101.9 / 4 = 25.475 gives 25.48. Four lines in two runs
    // make the 8 rows asserted below.
    for (const char* moneda : {"N", "S"}) {
        st.bind(0, QString::fromLatin1(moneda));
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < 13; ++i)
                f << st.value(i).toString();
            filas << f.join('|');
        }
        // The cursor is closed before the next turn binds the other currency and executes the same
        // statement again.
        st.close();
    }
    ASSERT_EQ(filas.size(), 8);
    EXPECT_EQ(filas[0], "1|P1|1|11.9|10|10|1.9|90|101.9|Treinta días|N-7|OC-55|En bodega");
    EXPECT_EQ(filas[3].section('|', 0, 3), "4|P1|4|40");
    // Foreign currency: the amounts divided by the rate.
    EXPECT_EQ(filas[4].section('|', 3, 8), "2.98|2.5|2.5|0.48|22.5|25.48");
    fb::Statement ninguno(db, "select count(*) from impr_pedido(999, 'N')");
    ninguno.execute();
    ASSERT_TRUE(ninguno.next());
    EXPECT_EQ(ninguno.value(0).toInt(), 0);
}

TEST_F(OrderSalesPrintTest, SevenLinesThreeAPage) {
    pedido(7);
    struct Caso {
        const char* paginas;
        int hojas;
        QStringList articulos;   // the first page's
    };
    // Seven lines at three a page need 3 pages. With paging off there is one page with the first
    // three lines, yet the total printed on it still covers all seven.
    for (const Caso& c : {Caso{"S", 3, {"P1", "P2", "P3"}}, Caso{"N", 1, {"P1", "P2", "P3"}}}) {
        SCOPED_TRACE(c.paginas);
        formato_pedido("PV", {}, c.paginas);
        const int antes = int(printers.jobs().size());
        imprima_pedido({Qt::Key_F2});
        ASSERT_EQ(int(printers.jobs().size()), antes + 1) << guion.texts().join('|').toStdString();
        const auto& job = printers.jobs().last();
        EXPECT_EQ(job.title, "Pedido No. PV000123");
        EXPECT_EQ(job.printer, "Printer One");
        const page::Document& d = job.document;
        ASSERT_EQ(int(d.pages.size()), c.hojas);
        // The customer's name and the article codes share x 100, so reading that column top to
        // bottom gives the name followed by the codes of the page's lines.
        EXPECT_EQ(en_x(d.pages[0], 100 * kEh), (QStringList{"Proveedor uno"} + c.articulos));
        // "PASAN" beside the total on every page but the last; the total of all 7 lines last.
        for (int p = 0; p < c.hojas; ++p)
            EXPECT_EQ(veces(d.pages[p], "PASAN"), p + 1 < c.hojas ? 1 : 0) << "page " << p + 1;
        EXPECT_EQ(veces(d.pages.back(), "$281.90"), 1);
    }
}

TEST_F(OrderSalesPrintTest, ApprovedOrderPrintsTheSettingsNote) {
    conf("PEDIDOS", "NOTA A MOSTRAR EN EL PEDIDO CUANDO ESTA CONFIRMADO", "PEDIDO CONFIRMADO");
    formato_pedido("PV", {{.dato = "PEDIDO APROBADO", .posx = 100, .posy = 200}});
    pedido(1);
    // The same order is printed twice with just the flag changed, so the note's presence can
    // depend on nothing else.
    for (const char* aprobado : {"N", "S"}) {
        SCOPED_TRACE(aprobado);
        db.exec("update pedidos set pedi_aprobado = ? where pedi_id = 123", {QString::fromLatin1(aprobado)});
        imprima_pedido({Qt::Key_F2});
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_EQ(veces(printers.jobs().last().document.pages[0], "PEDIDO CONFIRMADO"), *aprobado == 'S' ? 1 : 0);
    }
}

TEST_F(OrderSalesPrintTest, CurrencyBoxShowsForAnotherRateAndPrintsOnExtr) {
    pedido(2, "N", "4");
    formato_pedido();
    formato_pedido("EXTR");
    // Noted inside the handler, while the window is on screen; after imprima_pedido returns there
    // is no window left to ask.
    bool visible = false;
    imprima_pedido({Qt::Key_F2}, [&](Tfimprpedido* w) {
        visible = w->ckmoneda->isVisible();
        w->ckmoneda->setChecked(true);
    });
    EXPECT_TRUE(visible);
    ASSERT_EQ(printers.jobs().size(), 1);
    // 31.9 at a rate of 4.
    EXPECT_EQ(veces(printers.jobs().last().document.pages[0], "$7.98"), 1);
}

// ---------------------------------------------------------------- the e-mail

TEST_F(OrderSalesPrintTest, FirstActionSendsTheOrderToItsCustomer) {
    // Four lines at three a page make two pages, which is why "PASAN" must be found in the
    // attached PDF.
    pedido(4);
    formato_pedido("PV", {}, "S");
    conf("PEDIDOS", "CODIGO DE LA SEGUNDA IMPRESORA", "CAJA2");
    conf("GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS", "c@x.test");
    // Two addresses in one field have to become two recipients; the copy address from the settings
    // follows as the third, and it alone appears in Cc.
    db.exec("update terceros set terc_email = 'a@x.test,b@x.test' where terc_nit = '800'");
    correo_prueba::cuenta(db, s.principal->usuario, "secreta");
    s.principal->Edcompania->setText("ACME");
    testsupport::SmtpServer server(correo_prueba::servidor());
    const int puerto = server.port();
    // The server's port is known once it has started, so it is put into the window's mail settings
    // before F12 is pressed.
    imprima_pedido({Qt::Key_F12}, [puerto](Tfimprpedido* w) { w->correo.puerto = puerto; });
    ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(correo_prueba::mensajes(guion).isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(printers.jobs().isEmpty());
    const auto m = server.messages().first();
    EXPECT_EQ(m.mailFrom, "ventas@velmora.example");
    EXPECT_EQ(m.rcptTo, (QStringList{"a@x.test", "b@x.test", "c@x.test"}));
    const testsupport::ParsedMail p = testsupport::parseMail(m.data);
    EXPECT_EQ(p.decodedHeader("Cc"), "c@x.test");
    EXPECT_EQ(p.decodedHeader("Subject"), "ACME-PEDIDO No PV000123");
    // Part 0 is the message text and part 1 the PDF; the checks below index both.
    ASSERT_EQ(p.parts.size(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.parts[0].body)
                    .startsWith("Adjunto pedido de venta expedido a su nombre.\r\n\r\n\r\n" + correo_prueba::pie()))
        << p.parts[0].body.toStdString();
    EXPECT_EQ(p.parts[1].filename(), "Pedido No PV000123.PDF");
    const QString texto = correo_prueba::texto_pdf(s.directorio.path(), p.parts[1].body);
    for (const char* t : {"000123", "P1", "P2", "P3", "PASAN"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
    // The PDF that was attached also remains in the application's directory under the same name.
    EXPECT_TRUE(QFile::exists(QDir(Tfprincipal::Diraplicacion()).filePath("Pedido No PV000123.PDF")));
    EXPECT_TRUE(fdmfact->id_pedido_impr.isEmpty());
}

} // namespace
