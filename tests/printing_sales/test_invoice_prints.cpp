// The sales invoice print: IMPR_FACTURA, IMPR_CERTRETE and IMPR_SORTEO over invoices
// written into the test database, and the invoice and payment bond print windows printing
// them (jobs recorded by the printer script, or written to a PDF and read back): the
// formats, foreign currency, the second printer and copy counter, the certificate, the
// raffle tickets, the bond, and the e-mail mode.

#include "../printing/inventory_print_fixture.h"
#include "mail_fixture.h"
#include "../printing/sheet_check.h"
#include "printing_sales/impresion_factura.h"
#include "sales/consultas_venta.h"
#include "sales/fdmfact.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include "platform/page/preview.h"

namespace {

// Job title of invoice 45: prefix FV01 followed by the eight-digit number. The tests append "@"
// and a printer name to compare it with titulos(), and the PDF's own information must contain it
// too.
const QString kFactura = QStringLiteral("Factura de venta No. FV0100000045");

// Base of the fixtures here. SetUp stores the master data and settings but no invoice and no
// format, so a test calls factura() and formato_factura() itself and then opens the window through
// abra_factura() or imprima_factura(). Tests that print more than once note the job count first,
// because the recorded jobs pile up over the whole test.
class InvoicePrintTest : public InventoryPrintTest {
protected:
    void SetUp() override {
        InventoryPrintTest::SetUp();
        // The types cleared are 31 invoice, 68 payment bond, 82 certificate and 84 raffle ticket.
        // With them gone a test meets just the formats it writes, which is what lets it expect a
        // "format not found" message.
        if (!demo_)
            db.exec("delete from formatos where tido_cod in (31, 68, 82, 84)");
        db.exec("insert into vendedores (vend_cod, vend_nombre, vend_email, vend_estado) "
                "values (5, 'Vera Vendedora', 'vera@ejemplo.com', 'A')");
        // A plain update: it relies on customer 800 being there already and would change nothing
        // otherwise.
        db.exec("update terceros set terc_email = 'cliente@ejemplo.com' where terc_nit = '800'");
        // The two payment forms that factura() refers to by id. "update or insert" works whether
        // or not the database already holds these ids.
        db.exec("update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'EFECTIVO') matching (fopa_id)");
        db.exec("update or insert into formas_pago (fopa_id, fopa_nom) values (2, 'TARJETA') matching (fopa_id)");
        // One "code,name" pair per line. Formats and settings use the codes UNO and CAJA2, while
        // the recorded jobs carry the names Printer One and Printer Two. The file is closed, and
        // so flushed, when cfg goes out of scope at the end of this method, before a test opens a
        // window.
        QFile cfg(s.directorio.path() + "/impresoras.cfg");
        if (cfg.open(QIODevice::WriteOnly))
            cfg.write("UNO,Printer One\nCAJA2,Printer Two\n");
        // With this value no second copy is printed, so one F2 gives one invoice job unless a test
        // chooses another printer.
        conf("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", "Predeterminada");
    }

    // Read once, inside SetUp, so a derived fixture has to set it before calling
    // InvoicePrintTest::SetUp.
    bool demo_ = false;   // the demo formats stay

    // Stores one setting of the FACTURACION module and reloads the configuration, so that windows
    // opened afterwards work with the new value. Matching on module, category and property makes a
    // second call replace the value instead of adding a row, and tests use this to change a
    // setting halfway through.
    void conf(const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('FACTURACION', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(categoria), QString::fromLatin1(propiedad), QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    }

    // One invoice line. The amounts are text handed to dec(), and nothing is computed from them:
    // base must be cant times prunit and iva must be ivaporc per cent of it, as in 2 x 100 = 200
    // with 5 % = 10.
    struct Linea {
        const char* articulo;
        const char* cant;
        const char* prunit;
        const char* ivaporc;
        const char* base;
        const char* iva;
    };
    // Invoice FV01 / 00000045 of customer 800 and vendor 5: lines at 19 %, 5 % and 0 %,
    // a withholding of 20, two cash payments.
    void factura(int id = 45, const char* trm = "1") {
        // The header amounts agree with the lines and payments below: bases 100 + 200 + 300 = 600,
        // VAT 19 + 10 + 0 = 29, total 629, and less the withholding of 20 there are 609 to pay.
        // Change one and the expected figures of several tests move. The number is the id padded
        // to eight digits, and the order number joins prefix PV01 and number 000123.
        db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, fact_nomterc, "
                "fact_nomcliente, bode_cod, vend_cod, fact_trm, fact_pedido, fact_subtotal, fact_ivamonto, fact_total, "
                "fact_rtftepor, fact_rtftemonto, fact_usuario) values (?, 'FV01', ?, ?, ?, '800', 'Proveedor uno', "
                "'Cliente Uno', '01', 5, ?, 'PV01000123', 600, 29, 629, 2.5, 20, 'ADMIN')",
                {id, QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0')), kDia, kDia.addDays(30), dec(trm)});
        const Linea lineas[] = {{"P1", "1", "100", "19", "100", "19"},
                                {"P2", "2", "100", "5", "200", "10"},
                                {"P3", "3", "100", "0", "300", "0"}};
        int item = 0;
        for (const Linea& l : lineas)
            db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_codbar, bode_cod, fade_cant, "
                    "fade_unidad, fade_factor, fade_prunit, fade_ivaporc, fade_base, fade_ivamonto, fade_total) "
                    "values (?, ?, ?, ?, '01', ?, 'UND', 1, ?, ?, ?, ?, ?)",
                    {id, ++item, QString::fromLatin1(l.articulo), QStringLiteral("B%1").arg(item), dec(l.cant),
                     dec(l.prunit), dec(l.ivaporc), dec(l.base), dec(l.iva), dec(l.base) + dec(l.iva)});
        // 400 in cash and 209 by card make up the 609 to pay. fcnt_id holds the invoice's id.
        db.exec("insert into facturas_contado_pago (fcnt_id, fcpa_item, fopa_id, fcpa_valor) values (?, 1, 1, 400)",
                {id});
        db.exec("insert into facturas_contado_pago (fcnt_id, fcpa_item, fopa_id, fcpa_valor) values (?, 2, 2, 209)",
                {id});
    }

    // Type-31 format FV01 (or `prefijo`) on printer UNO naming the given items.
    void formato_factura(const QString& prefijo = "FV01", std::vector<Dato> extra = {}) {
        // Three kinds of items: plain ones belong to the header, repite "S" prints once per row,
        // and liquida "S" belongs to the totals at the end. The article code and the line total
        // share posy 400 on purpose, since en_linea_de() finds a line's texts by their common
        // height.
        std::vector<Dato> d = {
            {.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
            {.dato = "NOMBRE COPIA", .posx = 900, .posy = 100},
            {.dato = "ARTICULO CODIGO", .posx = 100, .posy = 400, .repite = "S"},
            {.dato = "TOTAL ITEM", .posx = 900, .posy = 400, .repite = "S", .formato = "2"},
            {.dato = "SUMA TARIFA 1", .posx = 900, .posy = 1500, .liquida = "S", .formato = "2"},
            {.dato = "TOTAL A PAGAR", .posx = 900, .posy = 1550, .liquida = "S", .formato = "2"},
            {.dato = "FORMA PAGO 1", .posx = 100, .posy = 1600, .liquida = "S"},
            {.dato = "FORMA PAGO 2", .posx = 100, .posy = 1650, .liquida = "S"},
            {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1000, .repite = "S"},
        };
        // Extras come after the common items. One that should show up in en_linea_de() next to an
        // article needs posy 400 as well.
        d.insert(d.end(), extra.begin(), extra.end());
        formato(31, prefijo, d, {}, 10, "UNO");
    }
    // Opens the invoice print for `id`; `guion` already holds what the window must do.
    QPointer<Tfimprfactura> abra_factura(int id = 45) {
        // The window has no parameter for the invoice; the id travels through fdmfact and must be
        // set before the window is constructed. The QPointer is there because the window is
        // deleted when it closes: after that it reads null instead of dangling.
        fdmfact->id_factura_impr = QString::number(id);
        return QPointer<Tfimprfactura>(new Tfimprfactura);
    }
    // Opens the invoice print and presses the keys, then Esc when the window stays open.
    // `bonos`: the keys pressed on each bond window that opens; `ventanas` queues what drives
    // the windows the keys open over the print window (queued after the print window's own).
    void imprima_factura(std::vector<Qt::Key> teclas, int id = 45, std::function<void(Tfimprfactura*)> antes = {},
                         std::vector<Qt::Key> bonos = {}, std::function<void()> ventanas = {}) {
        // The scripts are queued in the order in which the windows will open: the print window,
        // then the bond windows, then whatever `ventanas` adds. They must be queued before
        // showModal, which does not return until the window has closed.
        QPointer<Tfimprfactura> w = abra_factura(id);
        guion.modal([teclas, antes](kit::Window* v) {
            // Runs with the window already on screen, so a test can read which boxes are visible
            // or enabled and change them before the first key arrives.
            if (antes)
                antes(static_cast<Tfimprfactura*>(v));
            // A print may close the window, and the keys left over are then dropped. This lets a
            // test pass {F12, F2} without knowing whether the window survives F12.
            for (Qt::Key k : teclas) {
                if (!v->isVisible())
                    break;
                QTest::keyClick(v, k);
            }
            // Without this Esc a window that stays open would keep showModal from returning.
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        });
        for (Qt::Key k : bonos)
            guion.modal([k](kit::Window* v) { QTest::keyClick(v, k); });
        if (ventanas)
            ventanas();
        w->showModal(s.principal);
        vuelva(s);
    }
    // "title@printer" of the jobs from the `desde`-th on.
    QStringList titulos(int desde = 0) const {
        // Passing the job count taken before an action as `desde` leaves out the jobs of earlier
        // steps; a `desde` equal to the current count gives an empty list.
        QStringList r;
        for (int i = desde; i < int(printers.jobs().size()); ++i)
            r << printers.jobs()[i].title + "@" + printers.jobs()[i].printer;
        return r;
    }
    // The texts on the line of page p where `texto` is printed.
    static QStringList en_linea_de(const page::Page& p, const QString& texto) {
        // The first text equal to `texto` is the anchor, and the result includes it. If it was not
        // printed the list is empty, which a comparison with the expected texts reports as a plain
        // mismatch.
        const auto ancla = formatos::en(p, texto);
        QStringList r;
        if (ancla.empty())
            return r;
        // Heights are floating point numbers, hence the small tolerance instead of equality.
        for (auto* t : p.texts())
            if (std::abs(t->at.y() - ancla.front()->at.y()) < 1e-6)
                r << t->text;
        return r;
    }
    // Gives the texts page by page in the page's own order. Calling contains() on the result
    // compares whole texts, so "$0.16" does not match a longer amount that merely includes it.
    static QStringList textos(const page::Document& d) {
        QStringList r;
        for (const page::Page& p : d.pages)
            for (auto* t : p.texts())
                r << t->text;
        return r;
    }
};

// ---------------------------------------------------------------- the procedures

TEST_F(InvoicePrintTest, ProceduresGiveTheInvoiceTicketsAndCertificate) {
    // Brand and weight are given to P1 alone, so the rows of P2 and P3 show how the procedure
    // returns articles that have neither.
    db.exec("insert into marcas (marc_cod, marc_nom) values ('M1', 'Marca Uno')");
    db.exec("update articulo set marc_cod = 'M1', arti_peso = 500 where arti_cod = 'P1'");
    factura();
    // Runs a query and gives one string per row, the named columns joined by "|". A null column
    // becomes an empty piece, so a row without brand and weight reads "||500".
    auto filas = [&](const QString& sql, const QStringList& columnas) {
        fb::Statement st(db, sql);
        st.execute();
        QStringList r;
        while (st.next()) {
            QStringList f;
            for (const QString& c : columnas)
                f << st.value(c).toString();
            r << f.join('|');
        }
        return r;
    };
    const QStringList totales = {"SUMA1", "IVA1", "SUMA2", "IVA2", "SUMA3", "SUMAEX", "SUMAGR", "TOTALPAGAR",
                                 "FORMAPAGO1", "MONTOPAGO1", "FORMAPAGO2", "MONTOPAGO2", "NOMVENDEDOR"};
    // One row per line; rates ascending: 5 % first, then 19 %; the 0 % line exempt.
    const QStringList r = filas("select * from impr_factura(45, 'N')", totales + QStringList{"ITEM"});
    ASSERT_EQ(r.size(), 3);
    // The 5 % rate comes first with 200 and 10, then 19 % with 100 and 19. There is no third rate,
    // so SUMA3 is empty. The exempt sum is 300, the taxed sum 200 + 100 = 300, and the amount to
    // pay 629 - 20 = 609. These totals are repeated on the rows; ITEM tells the rows apart.
    EXPECT_EQ(r[0], "200|10|100|19||300|300|609|EFECTIVO|400|TARJETA|209|Vera Vendedora|1");
    EXPECT_EQ(r[2].section('|', -1), "3");
    // The weight of the line belongs to its own row, while PESOTOT, the sum for the invoice, is
    // present on all three.
    EXPECT_EQ(filas("select * from impr_factura(45, 'N')", {"NOMMARCA", "PESO", "PESOTOT"}),
              (QStringList{"Marca Uno|500|500", "||500", "||500"}));

    // Foreign currency: the amounts divided by the rate; a rate of 0 divides by nothing.
    db.exec("update facturas set fact_trm = 4 where fact_id = 45");
    // At a rate of 4: 200 / 4 = 50, 609 / 4 = 152.25, 209 / 4 = 52.25, and the unit price 100 / 4
    // = 25.
    EXPECT_EQ(filas("select first 1 * from impr_factura(45, 'S')", {"SUMA1", "TOTALPAGAR", "MONTOPAGO2", "PRUNIT"}),
              QStringList{"50|152.25|52.25|25"});
    // The second argument decides about the conversion: with 'N' the amount stays in pesos
    // although the invoice carries a rate.
    EXPECT_EQ(filas("select first 1 * from impr_factura(45, 'N')", {"TOTALPAGAR"}), QStringList{"609"});
    db.exec("update facturas set fact_trm = 0 where fact_id = 45");
    EXPECT_EQ(filas("select first 1 * from impr_factura(45, 'S')", {"TOTALPAGAR"}), QStringList{"609"});

    EXPECT_EQ(filas("select * from impr_certrete(45)", {"NUMERO", "NIT", "SUBTOTAL", "RTEFTEMONTO"}),
              QStringList{"00000045|800|600|20"});
    db.exec("insert into sorteos (sort_id, sort_premio, sort_texto, sort_monto) values (1, 'Bicicleta', 'Gran rifa', 50)");
    // Stored with the second ticket first, so the expected order below cannot come from the order
    // of insertion.
    db.exec("insert into sorteo_boletas (sobo_id, fact_id, pref_pre, sobo_numero, sort_id) values (2, 45, 'S2', '000002', 1)");
    db.exec("insert into sorteo_boletas (sobo_id, fact_id, pref_pre, sobo_numero, sort_id) values (1, 45, 'S1', '000001', 1)");
    EXPECT_EQ(filas("select * from impr_sorteo(45)", {"PREF", "NUMERO", "PREMIO", "MONTO", "NUMFAC"}),
              (QStringList{"S1|000001|Bicicleta|50|FV0100000045", "S2|000002|Bicicleta|50|FV0100000045"}));

    // An unknown invoice must give no rows at all, not one row of nulls: the windows tell "nothing
    // to print" from that.
    for (const char* sql : {"select * from impr_factura(999, 'N')", "select * from impr_certrete(999)",
                            "select * from impr_sorteo(999)"})
        EXPECT_TRUE(filas(QString::fromLatin1(sql), {"PREF"}).isEmpty()) << sql;
}

// ---------------------------------------------------------------- the invoice

TEST_F(InvoicePrintTest, InvoiceToPdfShowsCustomerLinesTotalsPaymentsAndAccounts) {
    factura();
    // Adds two accounting entries to document 45 of type 31. Their accounts, 1101 and 1102, are
    // what the CUENTA CONTABLE item prints.
    comprobante(31, 45, 2);
    formato_factura();
    const QString ruta = s.directorio.path() + "/factura.pdf";
    QPointer<Tfimprfactura> w = abra_factura();
    // The PDF is requested while the window is shown, from the script that drives it, as showModal
    // below blocks the test until the window closes.
    guion.modal([&](kit::Window*) { EXPECT_TRUE(w->imprima_pdf(ruta)); });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(printers.jobs().isEmpty());
    // The -layout option pads the columns with blanks and simplified() folds them to single ones,
    // so the search does not depend on the spacing.
    const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    for (const char* t : {"Proveedor uno", "P1", "P2", "P3", "200.00", "609.00", "EFECTIVO", "TARJETA", "1101", "1102"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << " in " << texto.toStdString();
    EXPECT_TRUE(runTool("pdfinfo", {ruta}).contains(kFactura));
}

TEST_F(InvoicePrintTest, CascadedLineDiscountsFollowTheRoundingDigit) {
    factura();
    db.exec("update facturas_detalle set fade_cant = 3, fade_prunit = 1000, fade_dtoporc = 10, fade_dtomonto = 100, "
            "fade_dto1 = 5, fade_dto2 = 2, fade_dto3 = 0 where fact_id = 45 and fade_item = 1");
    // Both extra items sit at posy 400, on the article's line, so that en_linea_de() picks them up
    // further down.
    formato_factura("FV01", {{.dato = "DESCUENTO ITEM TOTAL", .posx = 1300, .posy = 400, .repite = "S", .formato = "2"},
                             {.dato = "PRECIO NETO MAS IVA", .posx = 1450, .posy = 400, .repite = "S", .formato = "2"}});
    struct Caso {
        const char* digito;
        const char* total;   // DESCUENTO ITEM TOTAL of line 1
    } casos[] = {{"2", "500.00"}, {"0", "486.00"}, {"-2", "486.30"}};
    for (const Caso& c : casos) {
        conf("DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", c.digito);
        // Exactly one more job must appear. Without that assertion ultimo() could still be the
        // print of the previous case and its texts would be judged against the wrong digit.
        const int antes = int(printers.jobs().size());
        imprima_factura({Qt::Key_F2});
        ASSERT_EQ(int(printers.jobs().size()), antes + 1) << c.digito;
        EXPECT_TRUE(textos(ultimo()).contains(QString::fromLatin1(c.total))) << c.digito << ": "
                                                                         << textos(ultimo()).join(',').toStdString();
    }
    // A line of quantity 0: the net price plus VAT is the net price (line 3: 100, no VAT).
    db.exec("update facturas_detalle set fade_cant = 0, fade_ivamonto = 5 where fact_id = 45 and fade_item = 3");
    imprima_factura({Qt::Key_F2});
    // The stored VAT of 5 has no quantity to be divided by, so the last column is the bare price.
    // The line total stays at 300.00 as stored, and the discount item, zero on this line, leaves
    // no text between the two.
    EXPECT_EQ(en_linea_de(ultimo().pages[0], "P3"), (QStringList{"P3", "300.00", "100.00"}));

    // A rounding setting that is no whole number: the error, the window closes unprinted.
    conf("DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "abc");
    const int antes = int(printers.jobs().size());
    QPointer<Tfimprfactura> w = abra_factura();
    // No script is queued for this window because it has to close by itself; the null QPointer
    // below proves that it did.
    abra(s, w.data());
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(int(printers.jobs().size()), antes);
    EXPECT_TRUE(guion.texts().join('\n').contains("abc"));
}

// Invoice 45 has a rate of 1 and counts as pesos, invoice 46 has a real rate. Three formats
// compete: the one of the invoice's own prefix, "EXTR" for foreign currency and "0000" for F10,
// told apart by the TRM item and the fixed text FORMATO CERO.
TEST_F(InvoicePrintTest, ForeignCurrencyBoxAndTheAlternateFormat) {
    factura(45, "1");
    factura(46, "3800.50");
    formato_factura();
    formato_factura("EXTR", {{.dato = "TRM", .posx = 100, .posy = 300, .formato = "2"}});
    formato(31, "0000", {{.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
                         {.dato = "TOTAL A PAGAR", .posx = 900, .posy = 1550, .liquida = "S", .formato = "2"}},
            {{.tipo = "T", .posx = 600, .posy = 50, .cadena = "FORMATO CERO"}}, 10, "UNO");

    // Starts with the opposite of the expected value, so the check below also fails if the
    // callback did not run.
    bool visible = true;
    imprima_factura({Qt::Key_Escape}, 45, [&](Tfimprfactura* w) { visible = w->ckmoneda->isVisible(); });
    EXPECT_FALSE(visible);
    // Ticked: the "EXTR" format, amounts divided by the rate.
    imprima_factura({Qt::Key_F2}, 46, [&](Tfimprfactura* w) {
        visible = w->ckmoneda->isVisible();
        w->ckmoneda->setChecked(true);
    });
    EXPECT_TRUE(visible);
    ASSERT_EQ(printers.jobs().size(), 1);
    const QStringList t = textos(ultimo());
    // The TRM item exists on the "EXTR" format and not on the other two, so finding the rate
    // proves which format was taken.
    EXPECT_TRUE(t.contains("$3,800.50")) << t.join(',').toStdString();
    EXPECT_TRUE(t.contains("$0.16")) << t.join(',').toStdString();   // 609 / 3,800.50

    // F10 prints on "0000" even ticked, and a later F2 of the window kept open does too.
    conf("DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
    // The setting above keeps the window open after a print, so F2 reaches the same window that
    // handled F10. That is how the test sees that the choice of "0000" outlasts the first print.
    imprima_factura({Qt::Key_F10, Qt::Key_F2}, 46, [](Tfimprfactura* w) { w->ckmoneda->setChecked(true); });
    ASSERT_EQ(printers.jobs().size(), 3);
    for (int i : {1, 2})
        EXPECT_TRUE(textos(printers.jobs()[i].document).contains("FORMATO CERO")) << i;
}

// A second printer code adds a copy on that printer, and "Predeterminada" adds none. With the
// setting missing altogether the user gets a message and the copy still comes out, on Printer One.
TEST_F(InvoicePrintTest, SecondPrinterAndCopyCounter) {
    factura();
    formato_factura();
    struct Caso {
        const char* segunda;   // nullptr: no setting row
        QStringList trabajos;
        bool mensaje;
    } casos[] = {
        {"CAJA2", {kFactura + "@Printer One", kFactura + "@Printer Two"}, false},
        {"Predeterminada", {kFactura + "@Printer One"}, false},
        {nullptr, {kFactura + "@Printer One", kFactura + "@Printer One"}, true},
    };
    for (const Caso& c : casos) {
        const int desde = int(printers.jobs().size());
        // conf() can add or replace a row but not remove one, so the row is deleted here before
        // the cases that need it write it again.
        db.exec("delete from configuracion where conf_modulo = 'FACTURACION' and conf_categoria = 'FACTURAS' "
                "and conf_propiedad = 'CODIGO DE LA SEGUNDA IMPRESORA'");
        if (c.segunda)
            conf("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", c.segunda);
        // Needed for the case without a row: conf(), which also reloads, was not called there, and
        // the value of the previous case would still be in memory.
        s.dm->cargue_configuracion();
        const QString falta = "No se encontró la configuración CODIGO DE LA SEGUNDA IMPRESORA";
        // The recorded texts pile up over the loop, so the message is detected by its count
        // growing, not by its mere presence.
        const int mensajes = int(guion.texts().filter(falta).size());
        imprima_factura({Qt::Key_F2});
        EXPECT_EQ(titulos(desde), c.trabajos) << (c.segunda ? c.segunda : "none");
        EXPECT_EQ(int(guion.texts().filter(falta).size()) > mensajes, c.mensaje) << (c.segunda ? c.segunda : "none");
    }
    // The copy counter counts every invoice job: the original, then its copy.
    conf("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", "CAJA2");
    conf("DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
    const int desde = int(printers.jobs().size());
    imprima_factura({Qt::Key_F2});
    ASSERT_EQ(int(printers.jobs().size()), desde + 2);
    EXPECT_TRUE(textos(printers.jobs()[desde].document).contains("ORIGINAL"));
    EXPECT_TRUE(textos(printers.jobs()[desde + 1].document).contains("COPIA 1"));
    // One F2 made two jobs and the counter stands at 2. The prints of the loop above were made
    // before the control was switched on and are not included.
    EXPECT_EQ(db.scalar("select imdo_veces from impresiones_documento where tido_cod = 31 and imdo_iddoc = 45").toInt(), 2);
}

TEST_F(InvoicePrintTest, InvoiceConsultationPrintsThroughThisWindow) {
    factura();
    formato_factura();
    // The consultation reads its invoice from id_factura. The button has to hand it on through
    // id_factura_impr, the variable the print window reads, and that one must be empty again
    // afterwards.
    fdmfact->id_factura = "45";
    auto c = abra<Tfconsfactventa>(s);
    ASSERT_TRUE(c);
    // Queued before the click, because the click opens a modal window and returns once it has
    // closed.
    guion.modal([](kit::Window* v) {
        EXPECT_STREQ(v->metaObject()->className(), "Tfimprfactura");
        QTest::keyClick(v, Qt::Key_F2);
    });
    c->findChild<QPushButton*>("BImprimir")->click();
    vuelva(s);
    // A script left over would mean that the print window did not open and its checks were not
    // made.
    EXPECT_EQ(guion.unused(), 0) << guion.texts().join('\n').toStdString();
    EXPECT_EQ(titulos(), QStringList{kFactura + "@Printer One"});
    EXPECT_TRUE(fdmfact->id_factura_impr.isEmpty());
    c->closeWindow();
}

// ---------------------------------------------------------------- further documents

class FurtherDocumentsTest : public InvoicePrintTest {
protected:
    // Prepares invoice 45 so that one F2 brings out every further document: certificate, raffle
    // tickets and bond, plus the copy on a second printer. Several rows are stored in the "wrong"
    // order or left without a format, so that the tests can tell a real choice from a lucky one.
    void SetUp() override {
        InvoicePrintTest::SetUp();
        factura();
        formato_factura();
        conf("FACTURAS", "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN LA "
                         "FUENTE", "SI");
        conf("FACTURAS", "GENERAR BOLETAS DE SORTEO POR COMPRAS", "SI");
        conf("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", "CAJA2");
        // Certificates under two prefixes: the lowest one prints.
        formato(82, "C2", {{.dato = "NUMERO", .posx = 100, .posy = 100}}, {}, 10, "UNO");
        // Stored after C2 although its prefix is lower, so taking the first one stored would print
        // the wrong format. The fixed text CERTIFICADO identifies this one.
        formato(82, "C1", {{.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
                           {.dato = "RETEFUENTE MONTO", .posx = 900, .posy = 150, .formato = "2"},
                           {.dato = "USUARIO REGISTRO", .posx = 100, .posy = 200},
                           {.dato = "TERCERO CIUDAD", .posx = 100, .posy = 250, .liquida = "S"}},   // final: never
                {{.tipo = "T", .posx = 600, .posy = 50, .cadena = "CERTIFICADO"}}, 10, "UNO");
        db.exec("insert into sorteos (sort_id, sort_premio, sort_texto, sort_monto) values (1, 'Bicicleta', 'Rifa', 0)");
        int n = 0;
        // Tickets 000001 to 000003, each under its own prefix, because a ticket is printed on the
        // format of its prefix.
        for (const char* pref : {"S1", "S2", "S3"}) {
            ++n;
            db.exec("insert into sorteo_boletas (sobo_id, fact_id, pref_pre, sobo_numero, sort_id) values (?, 45, ?, ?, 1)",
                    {n, QString::fromLatin1(pref), QStringLiteral("00000%1").arg(n)});
        }
        // S3 gets no format on purpose: its ticket has to end in a message while the other two
        // still print.
        for (const char* pref : {"S1", "S2"})
            formato(84, pref, {{.dato = "PREMIO", .posx = 100, .posy = 100}, {.dato = "NUMERO", .posx = 100, .posy = 150}},
                    {}, 10, "UNO");
        // Two bonds: item 1 prints, whatever the stored order.
        db.exec("insert into bonos_pago (bopa_id, bopa_factura, bopa_pref, bopa_numero, bopa_item, bopa_monto) "
                "values (8, 45, 'BP', '000008', 2, 10)");
        db.exec("insert into bonos_pago (bopa_id, bopa_factura, bopa_pref, bopa_numero, bopa_item, bopa_monto) "
                "values (7, 45, 'BP', '000007', 1, 0)");
        formato(68, "BP", {{.dato = "NUMERO", .posx = 100, .posy = 100},
                           {.dato = "MONTO", .posx = 900, .posy = 150, .formato = "2"}},
                {}, 10, "UNO");
        db.exec("insert into auditoria (audi_id, tido_cod, audi_iddoc, audi_oper, audi_fecha, audi_usuario) "
                "values (gen_id(gen_auditoria, 1), 31, 45, 'I', current_date, 'ADMIN')");
    }
    // Drives the bond window when it opens: F2 (or `tecla`).
    void bono(Qt::Key tecla = Qt::Key_F2) {
        // To be called just before the key that makes the bond window open: the script must be
        // waiting by then, as the key press does not return until that window is closed.
        guion.modal([tecla](kit::Window* v) { QTest::keyClick(v, tecla); });
    }
};

// One F2 runs through invoice, copy on the second printer, certificate, tickets and bond. The
// setting keeps the window open, so a second F2 can show which of these are repeated.
TEST_F(FurtherDocumentsTest, InvoiceThenCopyCertificateTicketsAndBondInOrder) {
    conf("DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
    QPointer<Tfimprfactura> w = abra_factura();
    bool marcados = false;
    // The bond scripts are queued inside this one, each before its F2, so they follow the order in
    // which the windows open. w->ckcert and w->ckSorteo are read before the first key, with the
    // values the window itself gave them.
    guion.modal([&](kit::Window* v) {
        marcados = w->ckcert->isVisible() && w->ckcert->isChecked() && w->ckSorteo->isChecked();
        bono();
        QTest::keyClick(v, Qt::Key_F2);
        bono();
        QTest::keyClick(v, Qt::Key_F2);   // kept open: again, without tickets
        QTest::keyClick(v, Qt::Key_Escape);
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(marcados);
    const QString cert = "Certificado factura de venta No. FV0100000045@Printer One";
    const QString sorteo = "Sorteo factura de venta No. FV0100000045@Printer One";
    const QString bono = "Bono de pago No. BP000007@Printer One";
    const QStringList una = {kFactura + "@Printer One", kFactura + "@Printer Two", cert, sorteo, sorteo, bono};
    // The second round is the first one without the two tickets: 6 + 4 = 10 jobs. The indexes used
    // below refer to the first round: 2 is the certificate, 3 and 4 the tickets, 5 the bond.
    EXPECT_EQ(titulos(), (una + QStringList{kFactura + "@Printer One", kFactura + "@Printer Two", cert, bono}));
    // One message after two prints confirms that the tickets were not even tried the second time.
    EXPECT_EQ(guion.texts().filter("sorteo con prefijo S3").size(), 1);

    // The certificate: its lowest prefix, header rows only, the user's code.
    const QStringList c = textos(printers.jobs()[2].document);
    // The list is compared whole, so it also shows that the city, marked as a final item in the
    // format, was not printed.
    EXPECT_EQ(c, (QStringList{"CERTIFICADO", "Proveedor uno", "$20.00", "ADMIN"}));
    EXPECT_EQ(textos(printers.jobs()[3].document), (QStringList{"Bicicleta", "000001"}));
    EXPECT_EQ(textos(printers.jobs()[4].document), (QStringList{"Bicicleta", "000002"}));
    // The bond of item 1, its zero amount printed.
    EXPECT_EQ(textos(printers.jobs()[5].document), (QStringList{"000007", "$0.00"}));
    // The invoice window hands the bond over through this variable; it must not stay behind for
    // the next bond window.
    EXPECT_TRUE(fdmfact->id_bono_pago.isEmpty());
}

TEST_F(FurtherDocumentsTest, MissingFormatsAndUntickedBoxes) {
    // No certificate format: its message, tickets and bond still follow.
    db.exec("delete from formatos where tido_cod = 82");
    // The last argument drives the bond window. It has to open even though the certificate before
    // it could not be printed.
    imprima_factura({Qt::Key_F2}, 45, {}, {Qt::Key_F2});
    EXPECT_TRUE(guion.texts().contains("No se encontró el formato de impresión del certificado."));
    EXPECT_EQ(titulos().size(), 5);   // invoice, copy, two tickets, bond

    // Boxes unticked: neither certificate nor tickets; the bond window closed by F4 prints nothing.
    formato(82, "C1", {{.dato = "NUMERO", .posx = 100, .posy = 100}}, {}, 10, "UNO");
    int desde = int(printers.jobs().size());
    // The boxes are cleared before F2. The bond has no box in this test: its window opens all the
    // same and is closed with F4, so just the invoice and its copy remain.
    imprima_factura({Qt::Key_F2}, 45, [](Tfimprfactura* w) {
        w->ckcert->setChecked(false);
        w->ckSorteo->setChecked(false);
    }, {Qt::Key_F4});
    EXPECT_EQ(titulos(desde), (QStringList{kFactura + "@Printer One", kFactura + "@Printer Two"}));

    // No invoice format: none of the three.
    db.exec("delete from formatos where tido_cod = 31");
    desde = int(printers.jobs().size());
    imprima_factura({Qt::Key_F2});
    // No script was queued for a bond window here, as none may open without a printed invoice.
    EXPECT_EQ(guion.unused(), 0);
    EXPECT_EQ(titulos(desde), QStringList());
    // Being the last text recorded, it also shows that no message about the certificate or a
    // ticket came after it.
    EXPECT_EQ(guion.last(), "No se encontró el formato de impresión.");

    // An unknown invoice: no print data, the same message.
    formato_factura();
    // `desde` still has the value taken before the previous print, so the check below covers both
    // attempts.
    imprima_factura({Qt::Key_F2}, 999);
    EXPECT_EQ(titulos(desde), QStringList());
    EXPECT_EQ(guion.last(), "No se encontró el formato de impresión.");
}

TEST_F(FurtherDocumentsTest, BondWindowKeysAndPreviewDialog) {
    // Alt alone held does nothing, F4 closes unprinted.
    fdmfact->id_bono_pago = "8";
    QPointer<Tfimprbonopago> w = new Tfimprbonopago;
    // The constructor takes the id and empties the variable at once, before the window is shown. A
    // later window therefore needs it set again, as is done further down.
    EXPECT_TRUE(fdmfact->id_bono_pago.isEmpty());
    // F2 together with Alt must not count as the print key. Had it printed, the list of jobs below
    // would not be empty.
    guion.modal([](kit::Window* v) {
        QTest::keyClick(v, Qt::Key_F2, Qt::AltModifier);
        QTest::keyClick(v, Qt::Key_F4);
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(printers.jobs().isEmpty());

    // With the preview setting "SI": the options dialog "Output Options", the format's
    // printer not applied; the bond's own amount, item 2's.
    ajuste("SI");
    fdmfact->id_bono_pago = "8";
    w = new Tfimprbonopago;
    QString titulo;
    // Two scripts for two windows: F2 in the bond window opens the options dialog, and the second
    // script accepts it after noting its title.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    guion.modal([&](kit::Window* v) {
        titulo = v->windowTitle();
        v->findChild<QPushButton*>("bbtnOK")->click();
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(titulo, "Output Options");
    // The format names UNO, which is Printer One. The job on Printer Two shows that the dialog's
    // printer was used instead.
    EXPECT_EQ(titulos(), QStringList{"Bono de pago No. BP000008@Printer Two"});
    EXPECT_EQ(textos(ultimo()), (QStringList{"000008", "$10.00"}));
}

// Invoice and certificate go into the file, while tickets and bond still go to their printers.
// SetUp has set a second printer, so the absence of its copy is a real result of this mode.
TEST_F(FurtherDocumentsTest, EmailModeWritesInvoiceThenCertificateIntoOnePdf) {
    conf("DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
    const QString ruta = s.directorio.path() + "/factura.pdf";
    QPointer<Tfimprfactura> w = abra_factura();
    guion.modal([&](kit::Window*) {
        // Queued from inside the script because imprima_pdf() itself opens the bond window, before
        // it returns.
        bono();
        EXPECT_TRUE(w->imprima_pdf(ruta));
    });
    w->showModal(s.principal);
    vuelva(s);
    // Tickets and bond on their printers; no second copy.
    const QString sorteo = "Sorteo factura de venta No. FV0100000045@Printer One";
    EXPECT_EQ(titulos(), (QStringList{sorteo, sorteo, "Bono de pago No. BP000007@Printer One"}));
    const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    // TARJETA is a payment form from the foot of the invoice, so a certificate text found after it
    // means the certificate follows the complete invoice.
    const int factura = texto.indexOf("TARJETA"), certificado = texto.indexOf("CERTIFICADO");
    EXPECT_GE(factura, 0) << texto.toStdString();
    EXPECT_GT(certificado, factura) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Bicicleta"));
    // The file counts as one print of the invoice. With the copy of the second printer it would be
    // 2.
    EXPECT_EQ(db.scalar("select imdo_veces from impresiones_documento where tido_cod = 31 and imdo_iddoc = 45").toInt(), 1);
}

TEST_F(InvoicePrintTest, DatabaseErrorInEmailModeLeavesNoFile) {
    // Amounts that overflow once divided by a tiny rate: the print data fails.
    factura(45, "0.0001");
    // 10,000,000,000,000 divided by 0.0001 is 10 to the 17th, too large for the converted amount.
    // The error comes from the database while the print data is read, after the window has opened
    // normally.
    db.exec("update facturas set fact_total = 10000000000000 where fact_id = 45");
    formato_factura();
    // Ticking the box selects "EXTR". Without that format the run could end in the message about a
    // missing format before reaching the overflow.
    formato_factura("EXTR");
    const QString ruta = s.directorio.path() + "/factura.pdf";
    // An older file is already there, so the test can tell "nothing written" from "removed": after
    // a failure no outdated PDF may remain that could pass for this invoice.
    ASSERT_TRUE(writeBytes(ruta, "viejo"));
    QPointer<Tfimprfactura> w = abra_factura();
    // Starts as true, so the expected false must really come from imprima_pdf().
    bool escrito = true;
    guion.modal([&](kit::Window*) {
        w->ckmoneda->setChecked(true);
        escrito = w->imprima_pdf(ruta);
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_FALSE(escrito);
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_TRUE(guion.texts().join('\n').contains("overflow")) << guion.texts().join('\n').toStdString();
}

// fact_transmit 'S' marks the invoice as still open at the point of sale. The window opens but
// refuses both printing and mailing.
TEST_F(InvoicePrintTest, InvoiceOpenAtThePointOfSaleDoesNotPrint) {
    factura();
    formato_factura();
    db.exec("update facturas set fact_transmit = 'S' where fact_id = 45");
    bool imprimir = true, correo = true;
    // Four keys are tried on the window, which stays open throughout; imprima_factura() closes it
    // with Esc at the end. Both flags start as true and must be turned to false by the disabled
    // buttons.
    imprima_factura({Qt::Key_F2, Qt::Key_F10, Qt::Key_Return, Qt::Key_F12}, 45, [&](Tfimprfactura* w) {
        imprimir = w->SpeedButton1->isEnabled();
        correo = w->SpeedButton2->isEnabled();
    });
    EXPECT_FALSE(imprimir);
    EXPECT_FALSE(correo);
    EXPECT_TRUE(printers.jobs().isEmpty());
    // The message, then the window shown: nothing the keys did said anything more.
    EXPECT_EQ(guion.texts(), (QStringList{"La factura FV0100000045 no se ha terminado de cerrar en el POS. No podrá "
                                          "imprimirla hasta que se cierre correctamente.",
                                          "Fimprfactura"}));
}

TEST_F(InvoicePrintTest, VendorAndCustomerOrderLookups) {
    factura();
    // Prefix PV01 and number 000123 joined give PV01000123, the order named in the invoice. The
    // next order differs in its last digit and in its customer order, so a loose match would print
    // OC-78.
    db.exec("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_ordenc) values (1, 34, 'PV01', '000123', current_date, '800', 'OC-77')");
    db.exec("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_ordenc) values (2, 34, 'PV01', '000124', current_date, '800', 'OC-78')");
    // Two authorizations under the same prefix: the first covers numbers 1 to 40, the second 41 to
    // 100. Invoice number 45 lies in the second, and the prefix alone could not decide.
    db.exec("insert into autorizaciones (pref_pre, auto_numero, auto_fecha, auto_inicial, auto_final) "
            "values ('FV01', 'RES-1', '2026-01-15', '00000001', '00000040')");
    db.exec("insert into autorizaciones (pref_pre, auto_numero, auto_fecha, auto_inicial, auto_final) "
            "values ('FV01', 'RES-2', '2026-06-01', '00000041', '00000100')");
    // The authorization text joins resolution, date and both ends of the range; a length of 80
    // leaves room for it, since the check compares it whole.
    formato_factura("FV01", {{.dato = "VENDEDOR EMAIL", .posx = 100, .posy = 200},
                             {.dato = "ORDEN CLIENTE", .posx = 100, .posy = 250},
                             {.dato = "TERCERO EMAIL", .posx = 100, .posy = 300},
                             {.dato = "NUMERO AUTORIZACION", .posx = 100, .posy = 350, .longitud = 80},
                             {.dato = "CONTADO/CREDITO", .posx = 100, .posy = 450}});
    imprima_factura({Qt::Key_F2});
    QStringList t = textos(ultimo());
    // The authorization whose range holds the number; the invoice paid in cash.
    for (const char* x : {"vera@ejemplo.com", "OC-77", "cliente@ejemplo.com",
                          "RES-2 de 2026-06-01 del FV0100000041 al FV0100000100", "CONTADO"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(x))) << x << ": " << t.join(',').toStdString();
    // No vendor: nothing for the vendor's lookups, and no error; unpaid: "CREDITO".
    db.exec("update facturas set vend_cod = null where fact_id = 45");
    // What makes the invoice CONTADO or CREDITO here is whether it has payment rows; nothing in
    // its header changes in that respect.
    db.exec("delete from facturas_contado_pago where fcnt_id = 45");
    imprima_factura({Qt::Key_F2});
    t = textos(ultimo());
    EXPECT_FALSE(t.contains("vera@ejemplo.com"));
    // The customer's order is looked up independently of the vendor and must survive the vendor's
    // absence.
    EXPECT_TRUE(t.contains("OC-77"));
    EXPECT_TRUE(t.contains("CREDITO")) << t.join(',').toStdString();
}

// ---------------------------------------------------------------- the demo formats

class DemoFormatsTest : public InvoicePrintTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which looks at the flag to decide whether it deletes
        // the stored formats.
        demo_ = true;
        InvoicePrintTest::SetUp();
    }
};

TEST_F(DemoFormatsTest, InvoiceAndCertificatePrintOnTheDemoFormats) {
    factura();
    conf("FACTURAS", "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN LA "
                     "FUENTE", "SI");
    // F10 prints on "0000", so no format for prefix FV01 has to be written here.
    imprima_factura({Qt::Key_F10});
    ASSERT_EQ(printers.jobs().size(), 2);
    const QStringList f = textos(printers.jobs()[0].document);
    for (const char* t : {"FACTURA DE VENTA", "Proveedor uno", "P1", "EFECTIVO", "$609.00", "ORIGINAL"})
        EXPECT_TRUE(f.contains(QString::fromLatin1(t))) << t << ": " << f.join(',').toStdString();
    const QStringList c = textos(printers.jobs()[1].document);
    for (const char* t : {"CERTIFICADO DE RETENCION EN LA FUENTE", "Proveedor uno", "$20.00"})
        EXPECT_TRUE(c.contains(QString::fromLatin1(t))) << t << ": " << c.join(',').toStdString();
}

// The shipped invoice formats with 1, 14 and 40 lines, in pesos ("0000", F10) and in
// foreign currency ("EXTR"): everything on the sheet, each total's label on its amount's
// line on the last page.
TEST_F(DemoFormatsTest, TotalsKeepTheirLabelsAndStayOnTheSheet) {
    // Each number of lines gets an invoice of its own: 45 with 1 line, 46 with 14 and 47 with 40.
    int id = 45;
    for (int lineas : {1, 14, 40}) {
        factura(id, "2");
        db.exec("delete from facturas_detalle where fact_id = ? and fade_item > ?", {id, lineas});
        for (int item = 4; item <= lineas; ++item)
            db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                    "fade_factor, fade_prunit, fade_base, fade_total) values (?, ?, 'P1', '01', 1, 'UND', 1, 10, 10, 10)",
                    {id, item});
        for (bool extranjera : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 lines, %2").arg(lineas).arg(extranjera ? "EXTR" : "0000").toStdString());
            const auto antes = printers.jobs().size();
            // The box is set both ways explicitly, so the pesos run does not depend on how the
            // window opens for an invoice with a rate of 2.
            imprima_factura({extranjera ? Qt::Key_F2 : Qt::Key_F10}, id,
                            [extranjera](Tfimprfactura* w) { w->ckmoneda->setChecked(extranjera); });
            ASSERT_EQ(printers.jobs().size(), antes + 1);
            const page::Document& d = ultimo();
            // 1 and 14 lines fit on one sheet, 40 need a second. The page break matters because
            // the totals then have to land complete on the last page.
            EXPECT_EQ(d.pageCount(), lineas > 20 ? 2 : 1);
            EXPECT_FALSE(d.find(extranjera ? "FACTURA DE VENTA - MONEDA EXTRANJERA" : "FACTURA DE VENTA").empty());
            hoja::dentro(d);
            for (const char* etiqueta : {"SUBTOTAL:", "IVA:", "RETENCION:", "TOTAL FACTURA:", "TOTAL A PAGAR:"})
                hoja::junto_a_su_monto(d.pages.back(), QString::fromLatin1(etiqueta));
        }
        ++id;
    }
}

// ---------------------------------------------------------------- the e-mail

class InvoiceMailTest : public InvoicePrintTest {
protected:
    // Everything a successful mail needs is in place after this, so the failure cases can each
    // spoil a single thing. The second printer is set as well, to show that mailing makes no copy
    // on it.
    void SetUp() override {
        InvoicePrintTest::SetUp();
        factura();
        formato_factura();
        conf("FACTURAS", "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN LA "
                         "FUENTE", "SI");
        conf("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", "CAJA2");
        conf("GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS", "c@x.test");
        formato(82, "C1", {{.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100}},
                {{.tipo = "T", .posx = 600, .posy = 50, .cadena = "CERTIFICADO"}}, 10, "UNO");
        // Two addresses in one field, separated by a comma: both have to become recipients of the
        // message.
        db.exec("update terceros set terc_email = 'a@x.test,b@x.test' where terc_nit = '800'");
        correo_prueba::cuenta(db, s.principal->usuario, "secreta");
        // The company name is taken from the main window and opens the subject of the message.
        s.principal->Edcompania->setText("ACME");
    }
    // Where the mailed PDF is written: the application's directory. Its name has no dot after
    // "No", unlike the job title.
    QString archivo() const {
        return QDir(Tfprincipal::Diraplicacion()).filePath("Factura de venta No FV0100000045.PDF");
    }
    // Opens the invoice print, points its e-mail at `puerto` and presses the keys, then Esc
    // when the window stays open.
    void envie(int puerto, std::vector<Qt::Key> teclas = {Qt::Key_F12}) {
        // The port is set on the open window before the first key, so that the mail goes to the
        // local test server.
        imprima_factura(teclas, 45, [puerto](Tfimprfactura* w) { w->correo.puerto = puerto; });
    }
};

TEST_F(InvoiceMailTest, FirstActionSendsInvoiceAndCertificateAsOnePdf) {
    // The server must be running before envie(), which needs its port and connects to it.
    testsupport::SmtpServer server(correo_prueba::servidor());
    envie(server.port());
    // An assertion and not an expectation, since the code below takes the first message and there
    // has to be one.
    ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(correo_prueba::mensajes(guion).isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(printers.jobs().isEmpty());   // no copy on the second printer
    const auto m = server.messages().first();
    EXPECT_EQ(m.mailFrom, "ventas@velmora.example");
    // The two addresses of the customer, then the one for copies from the settings, which also
    // appears as Cc.
    EXPECT_EQ(m.rcptTo, (QStringList{"a@x.test", "b@x.test", "c@x.test"}));
    const testsupport::ParsedMail p = testsupport::parseMail(m.data);
    EXPECT_EQ(p.decodedHeader("From"), "ventas@velmora.example");
    EXPECT_EQ(p.decodedHeader("Cc"), "c@x.test");
    EXPECT_EQ(p.decodedHeader("Subject"), "ACME-FACTURA DE VENTA No FV0100000045");
    ASSERT_EQ(p.parts.size(), 2);
    // Compared by its start, so text after the signature does not matter.
    EXPECT_TRUE(QString::fromUtf8(p.parts[0].body)
                    .startsWith("Adjunto factura de venta expedida a su nombre.\r\n\r\n\r\n" + correo_prueba::pie()))
        << p.parts[0].body.toStdString();
    EXPECT_EQ(p.parts[1].filename(), "Factura de venta No FV0100000045.PDF");
    const QString texto = correo_prueba::texto_pdf(s.directorio.path(), p.parts[1].body);
    for (const char* t : {"Proveedor uno", "P1", "P2", "P3"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
    // Both documents are in the one attachment, the certificate after the invoice's last line.
    EXPECT_GT(texto.indexOf("CERTIFICADO"), texto.indexOf("P3")) << texto.toStdString();
    EXPECT_TRUE(QFile::exists(archivo()));
}

// Without printers: F2 offers the preview and the file (the preview shows, a cancelled
// dialog prints nothing, "Archivo" writes the PDF), and F12 still mails the invoice.
TEST_F(InvoiceMailTest, WithoutPrintersPreviewFileAndMailWork) {
    // Undoes two settings of SetUp. With certificate and second copy off, each F2 leads to a
    // single document and so to a single options dialog, which keeps the queue of scripts below
    // predictable.
    conf("FACTURAS", "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN LA "
                     "FUENTE", "NO");
    conf("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", "Predeterminada");
    conf("DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
    // From here on the program sees a printer script without printers in place of the fixture's.
    // It must stay in scope until the last key has been handled.
    page::PrinterScript ninguna;
    testsupport::SmtpServer server(correo_prueba::servidor());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("factura.pdf");
    int paginas = 0;
    // Three F2 and one F12 in one window, kept open by the setting above. The queued scripts
    // follow the keys: the first F2 uses two, dialog and preview, the second and third one dialog
    // each, and F12 none.
    imprima_factura({Qt::Key_F2, Qt::Key_F2, Qt::Key_F2, Qt::Key_F12}, 45,
                    [&](Tfimprfactura* w) { w->correo.puerto = server.port(); }, {}, [&] {
                        guion.modal([](kit::Window* d) {   // F2: the preview
                            expectOfferedWithoutPrinters(d);
                            d->findChild<QPushButton*>("bbtnOK")->click();
                        });
                        guion.modal([&](kit::Window* v) { paginas = static_cast<page::TFormMyPreview*>(v)->pageCount(); });
                        guion.modal([](kit::Window* d) { d->findChild<QPushButton*>("bbtnCancel")->click(); });   // F2: cancelled
                        guion.modal([&](kit::Window* d) { chooseAsPdf(d, pdf); });   // F2: the file
                    });
    EXPECT_GE(paginas, 1);
    // The second F2 was cancelled, so this file can come from the third one alone.
    EXPECT_TRUE(correo_prueba::texto_pdf(dir.path(), readBytes(pdf)).contains("Proveedor uno"));
    ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
    EXPECT_EQ(testsupport::parseMail(server.messages().first().data).parts.value(1).filename(),
              "Factura de venta No FV0100000045.PDF");
    EXPECT_TRUE(ninguna.jobs().isEmpty());
    EXPECT_FALSE(guion.texts().contains("No hay impresoras instaladas."));
    EXPECT_EQ(guion.unused(), 0);
}

// What stops the message and what is left of it.
struct CasoCorreo {
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* nombre;
    // The single thing that is spoiled after SetUp: no password, no customer address, no invoice
    // format, a password the server refuses, or a copy setting that is no address.
    enum { SinClave, SinDireccion, SinFormato, ClaveErrada, CopiaSinArroba } falla;
    const char* mensaje;   // start of the one message shown; empty: none
    bool recibido;         // the server received the message
    bool archivo;          // the PDF is there afterwards
    bool conexion;         // the server was connected to
};

// GoogleTest finds this function by its argument's namespace and shows the case's name in its
// output instead of the bytes of the struct.
void PrintTo(const CasoCorreo& c, std::ostream* os) { *os << c.nombre; }

// InvoiceMailTest is already a test fixture, so just the parameter interface is added; deriving
// from TestWithParam too would bring in a second test base.
class InvoiceMailFailureTest : public InvoiceMailTest, public ::testing::WithParamInterface<CasoCorreo> {};

TEST_P(InvoiceMailFailureTest, StopsOrSendsAsTheCaseSays) {
    const CasoCorreo& c = GetParam();
    // Each branch changes one piece of what SetUp left working, so the outcome can be put down to
    // that piece.
    switch (c.falla) {
    case CasoCorreo::SinClave:
        correo_prueba::cuenta(db, s.principal->usuario, "");
        break;
    case CasoCorreo::SinDireccion:
        db.exec("update terceros set terc_email = '' where terc_nit = '800'");
        break;
    case CasoCorreo::SinFormato:
        // An older PDF is waiting under the name the mail uses. The case expects it to be gone
        // afterwards, so that it is neither sent nor mistaken for a new one.
        ASSERT_TRUE(writeBytes(archivo(), "%PDF-1.4 viejo"));
        db.exec("delete from formato_datos where tido_cod = 31");
        db.exec("delete from formatos where tido_cod = 31");
        break;
    case CasoCorreo::ClaveErrada:
        correo_prueba::cuenta(db, s.principal->usuario, "otra");
        break;
    case CasoCorreo::CopiaSinArroba:
        // "NO" contains no at sign. The message must then go out to the customer without a copy,
        // not fail.
        conf("GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS", "NO");
        break;
    }
    testsupport::SmtpServer server(correo_prueba::servidor());
    // F12, then F2 in the same window when it stays open.
    envie(server.port(), {Qt::Key_F12, Qt::Key_F2});
    const QStringList textos = correo_prueba::mensajes(guion);
    // An empty expected text stands for "no message at all", so its first character is the
    // terminating zero.
    if (*c.mensaje) {
        ASSERT_EQ(textos.size(), 1) << textos.join('|').toStdString();
        EXPECT_TRUE(textos.first().startsWith(QString::fromUtf8(c.mensaje))) << textos.first().toStdString();
        // The prefix "ERROR: " has seven characters. A longer text means that the reason follows
        // it.
        EXPECT_GT(textos.first().size(), 7);
    } else {
        EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
    }
    // When a message is expected the wait is up to five seconds; when none is, 300 milliseconds
    // are enough and keep the suite quick.
    EXPECT_EQ(c.recibido, server.waitForMessages(1, c.recibido ? 5000 : 300));
    EXPECT_EQ(c.archivo, QFile::exists(archivo()));
    EXPECT_EQ(c.conexion, server.connections() > 0);
    if (c.recibido) {
        const auto m = server.messages().first();
        EXPECT_EQ(m.rcptTo, (QStringList{"a@x.test", "b@x.test"}));
        // Not just an empty Cc: the header must be missing altogether.
        EXPECT_EQ(testsupport::parseMail(m.data).headerCount("Cc"), 0);
    }
    // Stopped before the print, the window stays open and F2 prints on the printers.
    if (c.falla == CasoCorreo::SinClave || c.falla == CasoCorreo::SinDireccion)
        EXPECT_EQ(titulos(), (QStringList{kFactura + "@Printer One", kFactura + "@Printer Two",
                                          "Certificado factura de venta No. FV0100000045@Printer One"}));
    else
        EXPECT_TRUE(printers.jobs().isEmpty()) << titulos().join('|').toStdString();
}

// The three flags are received, file there and connected, in that order. The first three cases
// stop before the server is reached. A refused password comes later, so the PDF exists and a
// connection was made, but no message arrived. The last case succeeds and has no text to show.
INSTANTIATE_TEST_SUITE_P(
    Casos, InvoiceMailFailureTest,
    ::testing::Values(
        CasoCorreo{"EmptyPassword", CasoCorreo::SinClave, "Debe configurar una cuenta de correo para el usuario.", false, false, false},
        CasoCorreo{"CustomerWithoutAddress", CasoCorreo::SinDireccion, "Debe configurar una cuenta de correo para el cliente.", false, false, false},
        CasoCorreo{"NoFormatOldFileThere", CasoCorreo::SinFormato, "No se encontró el formato de impresión.", false, false, false},
        CasoCorreo{"WrongPassword", CasoCorreo::ClaveErrada, "ERROR: ", false, true, true},
        CasoCorreo{"CopySettingWithoutAddress", CasoCorreo::CopiaSinArroba, "", true, true, true}),
    [](const ::testing::TestParamInfo<CasoCorreo>& i) { return std::string(i.param.nombre); });

} // namespace
