// The customer sales order print: IMPR_PEDIDO over orders written into the test database,
// and the order print window printing them (jobs recorded by the printer script) or
// sending them to the customer as a PDF through the test SMTP server.

#include "../printing/inventory_print_fixture.h"
#include "mail_fixture.h"
#include "printing_sales/impresion_factura.h"
#include "printing_sales/impresion_ventas.h"
#include "sales/consultas_venta.h"
#include "sales/fdmfact.h"

#include <QCheckBox>
#include <algorithm>
#include <QDir>
#include <QLineEdit>

namespace {

// Shared base for the order tests. It adds helpers that write one order and its print format and
// drive the print window by key presses. Formats and settings live in the database, so a test
// changes rows before the window is opened rather than passing options to it.
class OrderSalesPrintTest : public InventoryPrintTest {
protected:
    // The base fixture goes first because db and s are used straight after it. Formats of type 34
    // are then removed, so the ones a test writes are the only candidates for its order.
    void SetUp() override {
        InventoryPrintTest::SetUp();
        db.exec("delete from formatos where tido_cod = 34");
        // Each row pairs the short code a format carries with a printer name. A format on UNO is
        // therefore expected to come out as a job for "Printer One".
        ASSERT_TRUE(writeBytes(s.directorio.path() + "/impresoras.cfg", "UNO,Printer One\nCAJA2,Printer Two\n"));
        conf("PEDIDOS", "CODIGO DE LA SEGUNDA IMPRESORA", "Predeterminada");
    }

    // Writes one setting of the FACTURACION module. The row is matched on module, category and
    // property, so calling it again for the same property replaces the value, which the tests that
    // loop over settings rely on.
    void conf(const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('FACTURACION', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(categoria), QString::fromLatin1(propiedad), QString::fromLatin1(valor)});
        // The settings are loaded again after the write, so the data module does not go on with
        // the values it read earlier. Call this before the window that depends on the setting is
        // opened.
        s.dm->cargue_configuracion();
    }

    // Order PV / 000123 (id 123) of customer 800: `n` lines cycling over P1, P2, P3, line i
    // for i units at 10, the first at 19 % VAT.
    void pedido(int n, const char* aprobado = "N", const char* trm = "1") {
        // The id 123 is fixed, and the print helpers and later updates refer to it directly. The
        // rate is stored with the order; the line amounts below are not converted by it.
        db.exec("insert into pedidos (pedi_id, terc_nit, tido_cod, pref_pre, pedi_numero, pedi_fecha, pedi_nomterc, "
                "pedi_aprobado, pedi_trm, pedi_entr, pedi_entrega) values (123, '800', 34, 'PV', '000123', ?, "
                "'Proveedor uno', ?, ?, 'En bodega', ?)",
                {kDia, QString::fromLatin1(aprobado), dec(trm), kDia.addDays(5)});
        Decimal total(0);
        for (int i = 1; i <= n; ++i) {
            // Line i sells i units at 10, so its base is 10 times i. Different amounts per line
            // make a missing or repeated line show up in the total.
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
        // Items with repite "S" are printed once per order line, and the one with liquida "S"
        // carries the closing total. The name and the article code share posx 100, so a test can
        // read both as one column.
        std::vector<Dato> d = {
            {.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
            {.dato = "NUMERO", .posx = 900, .posy = 100},
            {.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
            {.dato = "CANTIDAD", .posx = 500, .posy = 400, .repite = "S"},
            {.dato = "TOTAL FACTURA", .posx = 900, .posy = 1500, .liquida = "S", .formato = "2"},
        };
        // Items a test adds go after the common ones, so the basic layout stays the same in every
        // order test.
        d.insert(d.end(), extra.begin(), extra.end());
        formato(34, prefijo, d, {}, 3, "UNO", QString::fromLatin1(paginas));
    }
    // Opens the order print, lets `antes` set it up, presses the keys, then Esc when the
    // window stays open.
    void imprima_pedido(std::vector<Qt::Key> teclas, std::function<void(Tfimprpedido*)> antes = {}) {
        // The window takes no argument: the order id is handed over through fdmfact and has to be
        // set before the window is constructed. It is written on each call because the window
        // leaves it empty afterwards.
        fdmfact->id_pedido_impr = QStringLiteral("123");
        // A QPointer turns null when its object is destroyed, which lets the end of this helper
        // check that the closed window was also deleted.
        QPointer<Tfimprpedido> w = new Tfimprpedido;
        // The script has to be registered before showModal, since that call does not return until
        // the window is closed. The keys and the callback are captured by copy.
        guion.modal([teclas, antes](kit::Window* v) {
            // The setup callback runs with the window already constructed and shown but before the
            // first key, so it can read what the window displays and still change what will be
            // printed.
            if (antes)
                antes(static_cast<Tfimprpedido*>(v));
            for (Qt::Key k : teclas) {
                // A key may close the window, for instance once the print is done. The remaining
                // keys are then dropped instead of being sent to a closed window.
                if (!v->isVisible())
                    break;
                QTest::keyClick(v, k);
            }
            // Without this Esc a window that stays open, say after a failed print, would keep
            // showModal from returning and hang the test.
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        });
        w->showModal(s.principal);
        // Control goes back through vuelva before the pointer is checked, so that a deletion left
        // for later has had its chance to happen.
        vuelva(s);
        EXPECT_TRUE(w.isNull());
    }
    // Counts whole texts, not fragments: a page with "$2.00" and "2.00" gives 1 for "2.00".
    static int veces(const page::Page& p, const QString& texto) { return int(en(p, texto).size()); }
    // The texts on the line of p where `texto` is printed, left to right.
    static QStringList en_linea(const page::Page& p, const QString& texto) {
        // The first match gives the height of the line. If the text is not on the page the result
        // is an empty list, so a comparison fails without reading a missing element.
        const auto ancla = en(p, texto);
        QStringList r;
        if (ancla.empty())
            return r;
        std::vector<std::pair<double, QString>> fila;
        // Texts belong to the same line when their y differs by less than 1e-6, a tolerance for
        // floating point only. Texts merely close in height are left out.
        for (auto* t : p.texts())
            if (std::abs(t->at.y() - ancla.front()->at.y()) < 1e-6)
                fila.emplace_back(t->at.x(), t->text);
        // Pairs sort by x first, so the result reads left to right whatever the order in which the
        // texts were drawn.
        std::sort(fila.begin(), fila.end());
        for (const auto& f : fila)
            r << f.second;
        return r;
    }
};

TEST_F(OrderSalesPrintTest, ProcedureGivesOneRowPerLineWithTheOrdersTotals) {
    // Four lines have bases 10 + 20 + 30 + 40 = 100. Of that, 10 is taxed and 90 is not, and with
    // 1.9 VAT the order totals 101.9. The rate 4 matters only for the second currency choice.
    pedido(4, "N", "4");
    db.exec("insert into terminos_pago (tepa_id, tepa_nom) values (3, 'Treinta días')");
    db.exec("update pedidos set tepa_cod = 3, pedi_numneg = 'N-7', pedi_ordenc = 'OC-55' where pedi_id = 123");
    fb::Statement st(db, "select item, articulo, cant, total, sumagr, suma1, iva1, sumaex, totalfac, terminospago, "
                         "numneg, ordencli, entr from impr_pedido(123, ?)");
    QStringList filas;
    // The same prepared statement runs once per currency choice: "N" gives the amounts as stored
    // and "S" gives them divided by the rate. Rows 0 to 3 of the list are the first run and rows 4
    // to 7 the second.
    for (const char* moneda : {"N", "S"}) {
        st.bind(0, QString::fromLatin1(moneda));
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < 13; ++i)
                f << st.value(i).toString();
            filas << f.join('|');
        }
        // The cursor is closed before the next pass binds a new value and executes the statement
        // again.
        st.close();
    }
    ASSERT_EQ(filas.size(), 8);
    EXPECT_EQ(filas[0], "1|P1|1|11.9|10|10|1.9|90|101.9|Treinta días|N-7|OC-55|En bodega");
    EXPECT_EQ(filas[3].section('|', 0, 3), "4|P1|4|40");
    // Foreign currency: the amounts divided by the rate.
    EXPECT_EQ(filas[4].section('|', 3, 8), "2.98|2.5|2.5|0.48|22.5|25.48");
    // An id with no order must give no rows at all, not one row of nulls; the count tells these
    // apart.
    fb::Statement ninguno(db, "select count(*) from impr_pedido(999, 'N')");
    ninguno.execute();
    ASSERT_TRUE(ninguno.next());
    EXPECT_EQ(ninguno.value(0).toInt(), 0);
}

TEST_F(OrderSalesPrintTest, SevenLinesThreeAPage) {
    // With three lines a page, seven lines need 3 + 3 + 1, that is three sheets. With paging set
    // to "N" the same order must stay on a single sheet that shows the first three lines.
    pedido(7);
    struct Caso {
        const char* paginas;
        int hojas;
        QStringList articulos;   // the first page's
    };
    for (const Caso& c : {Caso{"S", 3, {"P1", "P2", "P3"}}, Caso{"N", 1, {"P1", "P2", "P3"}}}) {
        SCOPED_TRACE(c.paginas);
        formato_pedido("PV", {}, c.paginas);
        // Recorded jobs pile up over the loop, so each pass compares with the count taken just
        // before printing.
        const int antes = int(printers.jobs().size());
        imprima_pedido({Qt::Key_F2});
        ASSERT_EQ(int(printers.jobs().size()), antes + 1) << guion.texts().join('|').toStdString();
        const auto& job = printers.jobs().last();
        EXPECT_EQ(job.title, "Pedido No. PV000123");
        EXPECT_EQ(job.printer, "Printer One");
        const page::Document& d = job.document;
        ASSERT_EQ(int(d.pages.size()), c.hojas);
        // Multiplying by kEh turns a format's horizontal position into page coordinates. Column
        // 100 holds the customer name above the article codes, which is why the name comes first
        // in the list.
        EXPECT_EQ(en_x(d.pages[0], 100 * kEh), (QStringList{"Proveedor uno"} + c.articulos));
        // "PASAN" beside the total on every page but the last; the total of all 7 lines last.
        for (int p = 0; p < c.hojas; ++p)
            EXPECT_EQ(veces(d.pages[p], "PASAN"), p + 1 < c.hojas ? 1 : 0) << "page " << p + 1;
        // 281.90 covers all seven lines. In the "N" case it must appear although four of the lines
        // are not on the sheet.
        EXPECT_EQ(veces(d.pages.back(), "$281.90"), 1);
    }
}

TEST_F(OrderSalesPrintTest, ApprovedOrderPrintsTheSettingsNote) {
    conf("PEDIDOS", "NOTA A MOSTRAR EN EL PEDIDO CUANDO ESTA CONFIRMADO", "PEDIDO CONFIRMADO");
    formato_pedido("PV", {{.dato = "PEDIDO APROBADO", .posx = 100, .posy = 200}});
    pedido(1);
    // The unapproved state goes first. If the second pass printed nothing, the last job would
    // still be the one without the note, and the count of 1 expected for "S" would fail.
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
    bool visible = false;
    // Capturing by reference is fine here because the callback runs inside showModal, before
    // imprima_pedido returns. Visibility is read before the box is ticked, so it reflects what the
    // rate alone brought about.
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
    // Four lines at three a page give two pages, so the attached PDF has a page that carries
    // "PASAN" as well as a last one.
    pedido(4);
    formato_pedido("PV", {}, "S");
    // A second printer is configured on purpose: sending by mail must still leave the list of
    // print jobs empty.
    conf("PEDIDOS", "CODIGO DE LA SEGUNDA IMPRESORA", "CAJA2");
    conf("GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS", "c@x.test");
    // The customer field holds two addresses separated by a comma. Each must become a recipient of
    // its own, followed by the copy address from the settings.
    db.exec("update terceros set terc_email = 'a@x.test,b@x.test' where terc_nit = '800'");
    correo_prueba::cuenta(db, s.principal->usuario, "secreta");
    s.principal->Edcompania->setText("ACME");
    // The server has to be listening before the window opens, because its port is known only then.
    // The port is put into the window by the callback, as the window is created inside the helper.
    testsupport::SmtpServer server(correo_prueba::servidor());
    const int puerto = server.port();
    imprima_pedido({Qt::Key_F12}, [puerto](Tfimprpedido* w) { w->correo.puerto = puerto; });
    ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
    // Any message box shown while sending would mean a warning or an error, so none is expected.
    // The texts are printed on failure to show what the window said.
    EXPECT_TRUE(correo_prueba::mensajes(guion).isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(printers.jobs().isEmpty());
    const auto m = server.messages().first();
    EXPECT_EQ(m.mailFrom, "ventas@velmora.example");
    // The copy address is both an envelope recipient and the only one named in the Cc header.
    EXPECT_EQ(m.rcptTo, (QStringList{"a@x.test", "b@x.test", "c@x.test"}));
    const testsupport::ParsedMail p = testsupport::parseMail(m.data);
    EXPECT_EQ(p.decodedHeader("Cc"), "c@x.test");
    EXPECT_EQ(p.decodedHeader("Subject"), "ACME-PEDIDO No PV000123");
    // One part is the message text and the other the PDF. This must hold before the parts are
    // indexed below.
    ASSERT_EQ(p.parts.size(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.parts[0].body)
                    .startsWith("Adjunto pedido de venta expedido a su nombre.\r\n\r\n\r\n" + correo_prueba::pie()))
        << p.parts[0].body.toStdString();
    EXPECT_EQ(p.parts[1].filename(), "Pedido No PV000123.PDF");
    const QString texto = correo_prueba::texto_pdf(s.directorio.path(), p.parts[1].body);
    // The attachment is read back as text. P3 and "PASAN" show that it holds the lines and the
    // page break, not just the header.
    for (const char* t : {"000123", "P1", "P2", "P3", "PASAN"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
    // The PDF is also left in the application directory, under the same name as the attachment.
    EXPECT_TRUE(QFile::exists(QDir(Tfprincipal::Diraplicacion()).filePath("Pedido No PV000123.PDF")));
    // The handed-over id is cleared once the window has used it, so it cannot be taken up by a
    // later window.
    EXPECT_TRUE(fdmfact->id_pedido_impr.isEmpty());
}

// ---------------------------------------------------------------- delivery and return

class DeliveryReturnPrintTest : public OrderSalesPrintTest {
protected:
    // The order setup still runs, so printers and settings are the same. Only the formats of types
    // 32 and 33 are removed in addition, for the same reason as type 34.
    void SetUp() override {
        OrderSalesPrintTest::SetUp();
        db.exec("delete from formatos where tido_cod in (32, 33)");
    }
    // Delivery RM01 / 00000010 (id 10): 10 of P1 at 5 in 2 boxes, 3 of P2 at 0.
    void remision() {
        // The header total of 50 is 10 x 5 for P1 plus 3 x 0 for P2. The number and prefix
        // together form RM0100000010, the key by which returns and invoices point to this
        // delivery.
        db.exec("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, revt_nomterc, "
                "bode_cod, revt_subtotal, revt_total) values (10, 'RM01', '00000010', ?, '800', 'Proveedor uno', '01', "
                "50, 50)",
                {kDia});
        linea_remision(1, "P1", "10", "5", "2");
        linea_remision(2, "P2", "3", "0", "0");
    }
    // Adds one line to delivery 10 and works out its total as quantity times price. The header is
    // not updated, so a line added later leaves the 50 as it was.
    void linea_remision(int item, const char* articulo, const char* cant, const char* prunit, const char* cajas) {
        db.exec("insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, bode_cod, rvde_cant, rvde_unidad, "
                "rvde_prunit, rvde_cajas, rvde_total) values (10, ?, ?, '01', ?, 'UND', ?, ?, ?)",
                {item, QString::fromLatin1(articulo), dec(cant), dec(prunit), dec(cajas), dec(cant) * dec(prunit)});
    }
    // Return DV01 / 00000004 (id 4): P1 x 2 at 10 less 1 a unit, P2 x 1 at 0.
    void devolucion() {
        // The reason is matched on its id, so this works whether or not reason 1 exists, and the
        // printed name is known either way.
        db.exec("update or insert into motivo_devolucion (modv_id, modv_nom) values (1, 'Producto averiado') matching (modv_id)");
        db.exec("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, devt_nomterc, "
                "bode_cod, devt_motivo, devt_subtotal, devt_total) values (4, 'DV01', '00000004', ?, '800', "
                "'Proveedor uno', '01', 1, 18, 18)",
                {kDia});
        // P1 is 2 x 10 = 20 less 2 x 1 discount, so base and total are 18. The gap between 20 and
        // 18 is what the subtotal test looks at.
        db.exec("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant, dvde_unidad, "
                "dvde_prunit, dvde_dtomonto, dvde_base, dvde_total) values (4, 1, 'P1', '01', 2, 'UND', 10, 1, 18, 18)");
        db.exec("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant, dvde_unidad, "
                "dvde_prunit, dvde_dtomonto, dvde_base, dvde_total) values (4, 2, 'P2', '01', 1, 'UND', 0, 0, 0, 0)");
    }
    template <class W>
    void imprima_con(QString* traspaso, const char* id, std::vector<Qt::Key> teclas,
                     std::function<void(W*)> antes = {}) {
        *traspaso = QString::fromLatin1(id);
        QPointer<W> w = new W;
        guion.modal([teclas, antes](kit::Window* v) {
            if (antes)
                antes(static_cast<W*>(v));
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
};

TEST_F(DeliveryReturnPrintTest, DeliveryPrintsTheRowsReadAtCreationWithBoxesAndQuantitiesUsed) {
    remision();
    // Of the 10 delivered: 2 on a live return, 5 on a live invoice; annulled ones do not count.
    db.exec("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
            "devt_remision) values (1, 'DV01', '00000001', ?, '800', '01', 'RM0100000010')", {kDia});
    db.exec("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant) "
            "values (1, 1, 'P1', '01', 2)");
    db.exec("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
            "devt_remision) values (2, 'DV01', '00000002', ?, '800', '01', 'RM0100000010')", {kDia});
    db.exec("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant) "
            "values (2, 1, 'P1', '01', 7)");
    // The second return, with 7 units, is annulled only after its line is in. If it were still
    // counted, P1 would show 9 returned instead of 2.
    db.exec("update devoluciones_ventas set devt_anulado = 'S' where devt_id = 2");
    db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_remision) "
            "values (70, 'FV01', '00000070', ?, '800', '01', 'RM0100000010')", {kDia});
    // The live invoice uses 5 units of the delivery. Returned and used quantities differ so that
    // swapping the two columns would be noticed.
    db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant) values (70, 1, 'P1', '01', 5)");
    formato(32, "RM01", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
                         {.dato = "DEVUELTO", .posx = 300, .posy = 400, .repite = "S", .formato = "0"},
                         {.dato = "CONSUMIDO", .posx = 500, .posy = 400, .repite = "S", .formato = "0"},
                         {.dato = "CAJAS", .posx = 700, .posy = 400, .repite = "S", .formato = "2"},
                         {.dato = "SUMA CAJAS", .posx = 700, .posy = 1500, .liquida = "S", .formato = "2"},
                         {.dato = "NUMERO BARRAS", .posx = 100, .posy = 100}},
            {}, 10, "UNO");
    // The callback adds P3 when the window already exists. As the rows were read at creation, the
    // print must still hold P1 and P2 only.
    imprima_con<Tfimprremision>(&fdmfact->id_remision_impr, "10", {Qt::Key_F2}, [&](Tfimprremision*) {
        linea_remision(3, "P3", "1", "1", "0");   // after the window read its rows
    });
    ASSERT_EQ(printers.jobs().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_EQ(printers.jobs()[0].title, "Remisión No. RM0100000010");
    const page::Page& p = printers.jobs()[0].document.pages[0];
    // NUMERO BARRAS sits at the same horizontal position as the article codes, so this list also
    // shows that it left no text in that column.
    EXPECT_EQ(en_x(p, 100 * kEh), (QStringList{"P1", "P2"}));
    EXPECT_EQ(veces(p, "*00000010*"), 0);
    // Left to right: the article, 2 returned, 5 used and 2 boxes. The boxes of a line carry a
    // currency sign, while their sum at the foot does not.
    EXPECT_EQ(en_linea(p, "P1"), (QStringList{"P1", "2", "5", "$2.00"}));
    EXPECT_EQ(veces(p, "2.00"), 1);   // SUMA CAJAS, plain
    EXPECT_TRUE(fdmfact->id_remision_impr.isEmpty());
}

TEST_F(DeliveryReturnPrintTest, ReturnZeroAmountsAndSubtotalBeforeLineDiscounts) {
    devolucion();
    formato(33, "DV01", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
                         {.dato = "PRECIO UNITARIO", .posx = 700, .posy = 400, .repite = "S", .formato = "2"},
                         {.dato = "MOTIVO DEVOLUCION", .posx = 100, .posy = 100},
                         {.dato = "SUBTOTAL SIN DESCUENTOS ITEM", .posx = 700, .posy = 1500, .liquida = "S", .formato = "2"}},
            {}, 10, "UNO");
    struct Caso {
        const char* ceros;
        const char* pie_igual;
        QStringList p2;      // what the P2 line shows
        const char* subtotal;
    };
    // Both settings change together. With "NO" the zero price of P2 is left blank and the subtotal
    // is 2 x 10 = 20 before line discounts; with "SI" the zero is printed and the subtotal is the
    // discounted 18.
    for (const Caso& c : {Caso{"NO", "NO", {"P2"}, "$20.00"}, Caso{"SI", "SI", {"P2", "$0.00"}, "$18.00"}}) {
        SCOPED_TRACE(c.ceros);
        conf("DOCUMENTOS", "IMPRIMIR CANTIDADES Y PRECIOS EN CERO", c.ceros);
        conf("FACTURAS", "DESCUENTO PIE FACTURA IGUAL A SUMA DE DESCUENTOS POR ITEM", c.pie_igual);
        const int antes = int(printers.jobs().size());
        imprima_con<Tfimprdevolucion>(&fdmfact->id_devolucion_venta, "4", {Qt::Key_F2});
        ASSERT_EQ(int(printers.jobs().size()), antes + 1) << guion.texts().join('|').toStdString();
        EXPECT_EQ(printers.jobs().last().title, "Devolución en venta No. DV0100000004");
        const page::Page& p = printers.jobs().last().document.pages[0];
        // Only the items placed at the height of P2 are compared, so a blank price shows up as a
        // shorter list, not as an empty text.
        EXPECT_EQ(en_linea(p, "P2"), c.p2);
        EXPECT_EQ(veces(p, "Producto averiado"), 1);
        EXPECT_EQ(veces(p, QString::fromLatin1(c.subtotal)), 1);
    }
}

TEST_F(DeliveryReturnPrintTest, DeliveryAndReturnGoToTheirCustomerAsPdf) {
    remision();
    devolucion();
    formato(32, "RM01", {{.dato = "NUMERO", .posx = 900, .posy = 100},
                         {.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"}}, {}, 10, "UNO");
    formato(33, "DV01", {{.dato = "NUMERO", .posx = 900, .posy = 100},
                         {.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"}}, {}, 10, "UNO");
    db.exec("update terceros set terc_email = 'a@x.test' where terc_nit = '800'");
    correo_prueba::cuenta(db, s.principal->usuario, "secreta");
    s.principal->Edcompania->setText("ACME");
    struct Caso {
        std::function<void(int)> envie;
        const char* archivo;
        const char* asunto;
        const char* cuerpo;
        const char* numero;
    };
    // Each case keeps its own send function because the window classes differ, while the checks in
    // the loop are shared. The closures use the fixture by reference and are run within this test.
    const Caso casos[] = {
        {[&](int puerto) {
             imprima_con<Tfimprremision>(&fdmfact->id_remision_impr, "10", {Qt::Key_F12},
                                         [puerto](Tfimprremision* w) { w->correo.puerto = puerto; });
         },
         "Remision venta No RM0100000010.PDF", "ACME-REMISION VENTA No RM0100000010",
         "Adjunto remisión venta expedida a su nombre.", "00000010"},
        {[&](int puerto) {
             imprima_con<Tfimprdevolucion>(&fdmfact->id_devolucion_venta, "4", {Qt::Key_F12},
                                           [puerto](Tfimprdevolucion* w) { w->correo.puerto = puerto; });
         },
         "Devolucion venta No DV0100000004.PDF", "ACME-DEVOLUCION VENTA No DV0100000004",
         "Adjunto devolución venta expedida a su nombre.", "00000004"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        // A new server for each case means its first message is always the one just sent.
        testsupport::SmtpServer server(correo_prueba::servidor());
        c.envie(server.port());
        ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
        const testsupport::ParsedMail p = testsupport::parseMail(server.messages().first().data);
        EXPECT_EQ(server.messages().first().rcptTo, QStringList{"a@x.test"});
        // No copy address is set here, so the customer is the only recipient and the Cc header
        // must be absent, not empty.
        EXPECT_EQ(p.headerCount("Cc"), 0);
        EXPECT_EQ(p.decodedHeader("Subject"), QString::fromLatin1(c.asunto));
        ASSERT_EQ(p.parts.size(), 2);
        // The expected body has accented letters and is decoded as UTF-8; reading it as Latin-1
        // would split each of them into two characters. Subjects and file names are plain ASCII.
        EXPECT_TRUE(QString::fromUtf8(p.parts[0].body).startsWith(QString::fromUtf8(c.cuerpo) + "\r\n\r\n\r\n"));
        EXPECT_EQ(p.parts[1].filename(), QString::fromLatin1(c.archivo));
        const QString texto = correo_prueba::texto_pdf(s.directorio.path(), p.parts[1].body);
        for (const char* t : {c.numero, "P1", "P2"})
            EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(Tfprincipal::Diraplicacion()).filePath(QString::fromLatin1(c.archivo))));
    }
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_TRUE(correo_prueba::mensajes(guion).isEmpty()) << guion.texts().join('|').toStdString();
}

// 1,000 units of an article of 12 kg (ARTI_PESO 12,000: the article's weight is kept in
// grams) on an invoice, an approved order and a sales return: each print states the
// weight of 12,000,000 g (12 t), in a PDF read back.
TEST_F(DeliveryReturnPrintTest, InvoiceOrderAndReturnPrintTheWeightOfTwelveTonnes) {
    db.exec("update articulo set arti_peso = 12000 where arti_cod = 'P1'");
    // The invoice amounts agree with each other: 1000 x 1,200,000 = 1,200,000,000, 19 % of that is
    // 228,000,000, and the sum is 1,428,000,000.
    db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, fact_nomterc, "
            "bode_cod, fact_subtotal, fact_ivamonto, fact_total, fact_usuario) values (46, 'FV01', '00000046', ?, ?, "
            "'800', 'Proveedor uno', '01', 1200000000, 228000000, 1428000000, 'ADMIN')",
            {kDia, kDia.addDays(30)});
    db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_codbar, bode_cod, fade_cant, fade_unidad, "
            "fade_factor, fade_prunit, fade_ivaporc, fade_base, fade_ivamonto, fade_total) values (46, 1, 'P1', 'P1', "
            "'01', 1000, 'UND', 1, 1200000, 19, 1200000000, 228000000, 1428000000)");
    pedido(1, "S");
    // Only quantity and factor are raised, since the weight is what this test reads. The order's
    // money amounts remain those of a single unit.
    db.exec("update pedidos_detalle set pede_cant = 1000, pede_factor = 1 where pedi_id = 123");
    devolucion();
    // The change is limited to item 1, the P1 line. P2 must add nothing to the expected weight.
    db.exec("update devoluciones_ventas_detalle set dvde_cant = 1000, dvde_factor = 1 where devt_id = 4 and dvde_item = 1");
    struct Caso {
        int tipo;
        const char* prefijo;
        const char* item;
        std::function<void(const QString&)> imprima;
    };
    // Opens an already built window and has it write a PDF from inside the modal script, while it
    // is still alive. Esc then closes it, because saving the file does not have to.
    const auto en_pdf = [this](auto* w, const QString& ruta) {
        guion.modal([w, ruta](kit::Window* v) {
            EXPECT_TRUE(w->imprima_pdf(ruta));
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        });
        w->showModal(s.principal);
        vuelva(s);
    };
    const Caso casos[] = {
        {31, "FV01", "PESO FACTURA", [&](const QString& ruta) {
             // The id is assigned before new, as the window picks it up on construction. The order
             // and return cases below follow the same sequence.
             fdmfact->id_factura_impr = "46";
             en_pdf(new Tfimprfactura, ruta);
         }},
        {34, "PV", "PESO PEDIDO", [&](const QString& ruta) {
             fdmfact->id_pedido_impr = "123";
             en_pdf(new Tfimprpedido, ruta);
         }},
        {33, "DV01", "PESO TOTAL", [&](const QString& ruta) {
             fdmfact->id_devolucion_venta = "4";
             en_pdf(new Tfimprdevolucion, ruta);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.item);
        formato(c.tipo, QString::fromLatin1(c.prefijo),
                {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
                 {.dato = QString::fromLatin1(c.item), .posx = 900, .posy = 1500, .liquida = "S", .formato = "2"}},
                {}, 10, "UNO");
        // The document type is part of the file name, so one case cannot read back the PDF of
        // another.
        const QString ruta = s.directorio.path() + "/peso" + QString::number(c.tipo) + ".pdf";
        c.imprima(ruta);
        // The "-" makes pdftotext write to standard output. Runs of blanks are then reduced to
        // one, so the layout spacing does not affect the searches.
        const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
        EXPECT_TRUE(texto.contains("P1")) << texto.toStdString();
        // 1000 units x 12,000 g = 12,000,000 g, printed with two decimals and thousands separators
        // by format "2".
        EXPECT_TRUE(texto.contains("12,000,000.00")) << texto.toStdString() << "\n" << guion.texts().join('|').toStdString();
    }
}

TEST_F(DeliveryReturnPrintTest, ConsultationsPrintThroughTheseWindows) {
    remision();
    devolucion();
    formato(32, "RM01", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"}}, {}, 10, "UNO");
    formato(33, "DV01", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"}}, {}, 10, "UNO");
    struct Caso {
        std::function<kit::Window*()> abra;
        const char* clase;
        const char* titulo;
    };
    const Caso casos[] = {
        {[&]() -> kit::Window* {
             // The consultation window has its own field for the id. The field read by the print
             // window is not set here, so the consultation has to pass the document on.
             fdmfact->id_remision = "10";
             return abra<Tfconsremision>(s);
         },
         "Tfimprremision", "Remisión No. RM0100000010"},
        {[&]() -> kit::Window* {
             fdmfact->id_devolucion = "4";
             return abra<Tfconsdevolucion>(s);
         },
         "Tfimprdevolucion", "Devolución en venta No. DV0100000004"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        QPointer<kit::Window> w = c.abra();
        ASSERT_TRUE(w);
        const QString clase = QString::fromLatin1(c.clase);
        // Registered before the click, because the click opens the print window modally and does
        // not return until it closes. The class name proves which window came up.
        guion.modal([clase](kit::Window* v) {
            EXPECT_EQ(QString::fromLatin1(v->metaObject()->className()), clase);
            QTest::keyClick(v, Qt::Key_F2);
        });
        w->findChild<QPushButton*>("BImprimir")->click();
        vuelva(s);
        // An unused script means that no modal window was opened. Without this check the job title
        // below could be the only sign that the button did nothing.
        EXPECT_EQ(guion.unused(), 0) << guion.texts().join('\n').toStdString();
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_EQ(printers.jobs().last().title, QString::fromUtf8(c.titulo));
        // The consultation is closed and control handed back before the next case opens its own
        // window.
        w->closeWindow();
        vuelva(s);
    }
}

TEST_F(DeliveryReturnPrintTest, DeliveryExtraPagesAndStampDepthComeFromItsOwnPrefix) {
    remision();
    // The delivery is annulled so that its pages carry the stamp, which the loop below looks for
    // as the first thing drawn.
    db.exec("update remisiones_venta set revt_anulado = 'S' where revt_id = 10");
    // The item on page 2 is what asks for a second sheet: two lines at ten a page would fit on
    // one. The lowest position in this format is 1500.
    formato(32, "RM01", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
                         {.dato = "NUMERO PAGINA", .posx = 900, .posy = 1500},
                         {.dato = "NUMERO PAGINA", .posx = 900, .posy = 1200, .pagina = 2}},
            {}, 10, "UNO");
    // A second format of the same type, under another prefix, reaches down to 1800 and has no page
    // 2. If it were consulted by mistake, the stamp depth or the page count would change.
    formato(32, "0000", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
                         {.dato = "NUMERO PAGINA", .posx = 900, .posy = 1800}},
            {}, 10, "UNO");
    // Both keys have to arrive at the same two pages and the same stamp depth.
    for (Qt::Key tecla : {Qt::Key_F2, Qt::Key_F10}) {
        SCOPED_TRACE(tecla == Qt::Key_F2 ? "F2" : "F10");
        imprima_con<Tfimprremision>(&fdmfact->id_remision_impr, "10", {tecla});
        ASSERT_FALSE(printers.jobs().isEmpty()) << guion.texts().join('|').toStdString();
        const page::Document& d = printers.jobs().last().document;
        ASSERT_EQ(int(d.pages.size()), 2);
        for (const page::Page& pg : d.pages) {
            ASSERT_FALSE(pg.ops.empty());
            // The stamp is drawn before the texts, so it must be the first operation on each page,
            // the extra one included. get_if gives null for any other kind of operation, and the
            // assert stops before it is used.
            const auto* img = std::get_if<page::ImageOp>(&pg.ops.front());
            ASSERT_TRUE(img);
            // kEv converts vertical format units to page coordinates. The image ends at 1500, not
            // at the 1200 of the page 2 item nor at the 1800 of the other prefix.
            EXPECT_NEAR(img->rect.bottom(), 1500 * kEv, 1e-9);   // RM01's lowest printed item
        }
        // The extra page keeps the page number.
        if (tecla == Qt::Key_F2)
            EXPECT_EQ(en_x(d.pages[1], 900 * kEh), QStringList{"1"});
    }
}

} // namespace
