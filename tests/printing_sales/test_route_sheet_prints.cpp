// The route sheet prints: IMPR_RUTERO over real sheets, the sheet print window on its
// plain and valued formats (pages recorded by the printer script), and the loading list of
// a sheet by article in the preview.

#include "../printing/inventory_print_fixture.h"
#include "../printing/sheet_check.h"
#include "field_sales/buscrutero.h"
#include "field_sales/liquidacion.h"
#include "printing_sales/impresion_ruteros.h"
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include "platform/page/preview.h"
#include "sales/fdmfact.h"

namespace {

// Every sheet and invoice made here carries this date, and the audit test offsets its receipts
// from it, so the stamp "2024/05/10-17:03:11" is expected on paper.
const QDate kFecha(2024, 5, 10);

// Shared ground for the tests: SetUp puts the templates and the customer in place, hoja() builds a
// route sheet with its invoices, and imprima() or abra() hand its id to a print window and drive
// that window through the script. What went to paper is then read from the recorded printer jobs,
// while the loading list is read from the preview on screen.
class RouteSheetPrintTest : public InventoryPrintTest {
protected:
    // SetUp reads this, so a derived fixture has to change it before calling the SetUp of this
    // class. When false, the tests have to supply their own formats through formato().
    bool demo_ = false;   // the shipped formats stay

    void SetUp() override {
        // Runs before the rest, which writes into the working directory and the database.
        InventoryPrintTest::SetUp();
        // The loading list's templates the program ships, where the print reads them.
        using D = Tfimpruteroart::Disposicion;
        // One template file per layout, because the settings of each test decide which of the
        // three the print opens. A failed save ends SetUp, and the test body is then not run.
        for (D d : {D::Grupos, D::Separadas, D::Cantidades})
            ASSERT_TRUE(report::guardar(Tfimpruteroart::diseno_propio(d), s.directorio.filePath(Tfimpruteroart::plantilla(d))));
        // 37 is the document type the tests pass to formato(); with its rows gone, a sheet finds a
        // format only if the test made one, which the "format not found" checks depend on.
        if (!demo_)
            db.exec("delete from formatos where tido_cod = 37");
        // hoja() puts all its invoices on this customer, and the print data test expects the name
        // and address back from here.
        db.exec("insert into terceros (terc_nit, terc_nom, terc_clie, terc_dir, terc_tel) "
                "values ('Q100', 'Rosa Ruiz', 'S', 'Calle 1', '555-0100')");
        // The flag keeps its value after a print, so each test begins explicitly on the plain
        // sheet.
        fdmfact->rutero_valorizado = false;
    }

    // Sheet 45 with one invoice whose one line is two boxes of article A1, "Galletas".
    void hoja_con_galletas() {
        // The family goes in before the article that names it by code.
        db.exec("insert into familia_inventario (fain_cod, fain_nom) values ('F1', 'Alimentos')");
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) "
                "values ('A1', 'Galletas', 'CAJA', 0, 'F1')");
        // Creates invoice 4501 (45 * 100 + 1), which the detail row below refers to. The line's
        // 50.25 is independent of the invoice's 100: the loading list works from the lines.
        hoja(45, "RT01", "000045", 1, "100");
        db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
                "fade_cajas, fade_total, bode_cod) values (4501, 1, 'A1', 2, 'CAJA', 1, 2, 50.25, '01')");
    }

    // Sheet `id` of `facturas` invoices of `valor` each (VAT 10 % of it), ids id*100 + n.
    void hoja(int id, const char* prefijo, const char* numero, int facturas, const char* valor = "80",
              const char* anulado = "N") {
        // Inserted without the annulled mark, which is set by the last statement once the lines
        // are in. With `facturas` at 0 only this header exists, which is how the tests get a sheet
        // without lines.
        db.exec("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_nomcond, rute_vehiculo) "
                "values (?, ?, ?, ?, 'Diego Duarte', NULL)",
                {id, QString::fromLatin1(prefijo), QString::fromLatin1(numero), kFecha});
        for (int n = 1; n <= facturas; ++n) {
            // Sheet 45 gives 4501, 4502 and so on. The ids stay apart between sheets for up to 99
            // invoices each; a 101st on sheet 45 would be 4601, the first of sheet 46.
            const int f = id * 100 + n;
            // The printed number is the id padded to eight digits, 4501 becoming "00004501", so
            // the tests can name an invoice without looking it up. A value of 80 carries 8 of VAT.
            db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total, "
                    "fact_ivamonto) values (?, 'FV', ?, ?, 'Q100', '01', ?, ?)",
                    {f, QString::number(f).rightJustified(8, u'0'), kFecha, dec(valor), dec(valor) / Decimal(10)});
            // The line repeats the invoice's number, customer and value, with one box each, so the
            // box total of a sheet equals its invoice count. Received, returned and receipt
            // columns are left out; tests that need them update the line by `rutd_item`.
            db.exec("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero, rutd_nit, "
                    "rutd_valor, rutd_cajas) values (?, ?, ?, 'FV', ?, 'Q100', ?, 1)",
                    {id, n, f, QString::number(f).rightJustified(8, u'0'), dec(valor)});
        }
        db.exec("update rutero set rute_anulado = ? where rute_id = ?", {QString::fromLatin1(anulado), id});
    }

    // Works whether or not the setting already exists, because the statement matches on module,
    // category and property. The configuration is loaded again afterwards so that windows opened
    // later see the new value. The category is fixed to RUTERO; settings of another category need
    // their own statement.
    void ajuste_rutero(const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('FACTURACION', 'RUTERO', ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(propiedad), QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    }

    // Opens W on sheet `id`, presses `tecla`; returns the window (null once it closed).
    template <class W>
    QPointer<W> abra(const QString& id, const std::function<void(kit::Window*)>& en_modal) {
        // Has to be set before the window is created, since the constructor takes the id and
        // clears it, as the check two lines below confirms.
        fdmfact->id_rutero_impr = id;
        // A QPointer turns null when the window is destroyed, which lets a caller tell a window
        // that closed itself from one still alive.
        QPointer<W> w = new W;
        EXPECT_TRUE(fdmfact->id_rutero_impr.isEmpty());   // read and cleared at creation
        // Registered before showModal, which does not return until the window is finished; the
        // step is what presses the keys meanwhile.
        guion.modal([en_modal](kit::Window* v) { en_modal(v); });
        w->showModal(s.principal);
        vuelva(s);
        return w;
    }
    // F2 prints. No Escape follows, because this window goes away by itself after printing; the
    // loading list window stays open and its tests close it.
    QPointer<Tfimprutero> imprima(const QString& id) {
        return abra<Tfimprutero>(id, [](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    }
    // Gives the texts in the page's own order, which the column head check of the loading list
    // relies on.
    static QStringList textos(const page::Page& p) {
        QStringList r;
        for (auto* t : p.texts())
            r << t->text;
        return r;
    }
    // Runs a query with one parameter and returns each row as a single string, its columns joined
    // by "|" in the order asked for. A whole result can then be compared at once, and no rows
    // gives an empty list. Row order is the query's own.
    QStringList fila(const char* sql, int id, const QStringList& columnas) {
        fb::Statement st(db, QString::fromLatin1(sql));
        st.bind(0, id);
        st.execute();
        QStringList r;
        while (st.next()) {
            QStringList c;
            for (const QString& n : columnas)
                c << st.value(n).toString();
            r << c.join(u'|');
        }
        return r;
    }
};

// ---------------------------------------------------------------- the print data

TEST_F(RouteSheetPrintTest, PrintDataFollowsTheSettlementFigures) {
    // Two invoices of 1,000.00: the first received in full, the second with 100.00 returned;
    // expenses 50.00; general base 2,000.00 at 3 % for the vendor, group base 500 at 1.5 %.
    hoja(45, "RT01", "000045", 2, "1000");
    // Fully received, so nothing of this invoice is left in the portfolio.
    db.exec("update rutero_detalle set rutd_vrrecibo = 1000 where rute_id = 45 and rutd_item = 1");
    db.exec("update rutero_detalle set rutd_vrdev = 100 where rute_id = 45 and rutd_item = 2");
    // Expected commissions: 3 % and 1 % of 2000 give 60 and 20; 1.5 % of 500 gives 7.5; 0.333 % of
    // 500 is 1.665, which comes out as 1.67 and so checks the rounding. The sums are 67.5 and
    // 21.67.
    db.exec("update rutero set rute_gastos = 50, rute_baseg = 2000, rute_basegr = 500, rute_comivnd = 3, "
            "rute_comient = 1, rute_comivgr = 1.5, rute_comiegr = 0.333 where rute_id = 45");
    // These are figures of the whole sheet, and the procedure repeats them on each of its rows.
    const QStringList cabecera{"TOTALVR", "TOTRDC", "GASTOS", "RECIBIR", "DEVP", "COMIVGENM", "COMIEGENM",
                               "COMIVGRM", "COMIEGRM", "COMIVM", "COMIEM", "TOTALCAJAS"};
    // Two identical rows, one per invoice. To receive: 1000 less 50 of expenses is 950. Returned
    // share: 100 of 2000 is 5 %.
    EXPECT_EQ(fila("select * from impr_rutero(?)", 45, cabecera),
              QStringList(2, "2000|1000|50|950|5|60|20|7.5|1.67|67.5|21.67|2"));
    // The columns that differ by line. The base is 900 on both, 1000 less 100 of VAT, so the
    // return does not lower it; the return does lower the second line's net value to 900, and with
    // nothing received that is also its portfolio.
    EXPECT_EQ(fila("select * from impr_rutero(?)", 45,
                   {"ITEMDOC", "ENTREGA", "NUMDOC", "NOMCLIEN", "MONTO", "MONTORDC", "MONTODEV", "CARTERA", "BASE",
                    "VRNETO", "DIRCLIEN"}),
              (QStringList{"1|1|00004501|Rosa Ruiz|1000|1000|0|0|900|1000|Calle 1",
                           "2|2|00004502|Rosa Ruiz|1000|0|100|900|900|900|Calle 1"}));

    // The settlement window's totals for the same rows agree.
    liquidacion::Sumas s;
    // Filled by hand with the same amounts as sheet 45, so the window's arithmetic and the stored
    // procedure are checked against each other and a change in one alone shows up.
    s.valor = dec("2000");
    s.recibido = dec("1000");
    s.devuelto = dec("100");
    s.gastos = dec("50");
    const liquidacion::Totales t = liquidacion::calcule_totales(s);
    // The portfolio is a line figure and has to be added up, 0 + 900. The amount to receive is
    // already a sheet total repeated on each row, so max picks it; a sum would double it.
    EXPECT_EQ(db.scalar("select sum(cartera) from impr_rutero(45)").toDecimal(), t.cartera);
    EXPECT_EQ(db.scalar("select max(recibir) from impr_rutero(45)").toDecimal(), t.neto);

    // No line with a received value: the portfolio is the whole amount.
    hoja(46, "RT01", "000046", 1, "300");
    // The 100 returned still counts in the percentage, 100 of 300 being 33.33, but does not reduce
    // the portfolio of 300. Sheet 45 has a receipt on one line and there the return is subtracted.
    db.exec("update rutero_detalle set rutd_vrdev = 100 where rute_id = 46");
    EXPECT_EQ(fila("select * from impr_rutero(?)", 46, {"CARTERA", "TOTRDC", "DEVP"}),
              QStringList{"300|0|33.33"});
    // An unknown sheet, and a sheet without lines: no rows.
    hoja(47, "RT01", "000047", 0);
    // An unknown id and a header without lines look the same to the caller: no rows, so not even
    // the prefix can be read.
    EXPECT_TRUE(fila("select * from impr_rutero(?)", 999, {"PREFIJO"}).isEmpty());
    EXPECT_TRUE(fila("select * from impr_rutero(?)", 47, {"PREFIJO"}).isEmpty());
}

// ---------------------------------------------------------------- the shipped formats

class RouteSheetDemoTest : public RouteSheetPrintTest {
protected:
    // The flag goes first because the inherited SetUp deletes the formats when it is false.
    void SetUp() override {
        demo_ = true;
        RouteSheetPrintTest::SetUp();
    }
};

// The plain and the valued sheet of the series "0000" with 1, 14 and 40 invoices: every
// number whole on the sheet (the delivery order's among them), every item on the page.
TEST_F(RouteSheetDemoTest, ShippedFormatsKeepEveryNumberOnTheSheet) {
    int id = 45;
    // Each size gets a sheet of its own, 45, 46 and 47, and each sheet is printed plain and then
    // valued.
    for (int facturas : {1, 14, 40}) {
        // qPrintable points into a temporary that lives until the end of this statement, long
        // enough for the call; the pointer must not be kept.
        hoja(id, "0000", qPrintable(QString::number(id).rightJustified(6, u'0')), facturas, "1234.50");
        for (bool valorizado : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 invoices, %2").arg(facturas).arg(valorizado ? "VALR" : "0000").toStdString());
            fdmfact->rutero_valorizado = valorizado;
            // Counted before each print so that the check proves exactly one new job. Otherwise a
            // print that failed would leave the previous job to be examined again.
            const auto antes = printers.jobs().size();
            imprima(QString::number(id));
            ASSERT_EQ(printers.jobs().size(), antes + 1) << guion.texts().join('|').toStdString();
            const page::Document& d = ultimo();
            // Twenty rows a page, rounded up: 1 and 14 invoices give one page, 40 give (40 + 19) /
            // 20 = 2.
            EXPECT_EQ(d.pageCount(), (facturas + 19) / 20);
            EXPECT_EQ(d.find(QStringLiteral("%1.00").arg(facturas)).empty(), false);   // the last delivery order
            // In front of `::` the name means the namespace from sheet_check.h, not the fixture's
            // method hoja(), because lookup there skips functions.
            hoja::dentro(d);
        }
        ++id;
    }
}

// ---------------------------------------------------------------- the sheet on its format

TEST_F(RouteSheetPrintTest, PlainSheetBreaksPagesWithCarryOverAndFinalTotals) {
    hoja(45, "RT01", "000045", 25);   // 25 x 80.00 = 2,000.00
    // One variation of the format with what it should give: the text expected as carry-over mark
    // and the number of pages.
    struct Caso {
        const char* nombre;
        const char* paginas;
        std::optional<int> largo_total;   // DAFO_LONG of "TOTAL MONTO"; none: no such item
        QString pasan;
        int hojas;
    };
    // The mark is cut to the length of the total item, so 3 leaves "PAS", and without that item
    // there is no mark. With "N" printing stops after the first page, and that page counts as the
    // last one.
    const Caso casos[] = {
        {"pages", "S", 15, "PASAN", 3},
        {"short carry-over", "S", 3, "PAS", 3},
        {"no total item", "S", std::nullopt, "", 3},
        {"one page", "N", 15, "", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each item has its own `posx`, so the checks below can pick an item's texts by column
        // alone. Items with `repite` print once per row and those with `liquida` only on the last
        // page.
        std::vector<Dato> datos{{.dato = "FACTURA NUMERO", .posx = 100, .posy = 300, .repite = "S", .longitud = 8},
                                {.dato = "FACTURA MONTO", .posx = 800, .posy = 300, .repite = "S", .longitud = 12},
                                {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 4, .formato = "0"},
                                {.dato = "CANTIDAD FACTURAS", .posx = 300, .posy = 1500, .liquida = "S",
                                 .longitud = 5, .formato = "0"}};
        if (c.largo_total)
            datos.push_back({.dato = "TOTAL MONTO", .posx = 1200, .posy = 1600, .liquida = "S",
                             .longitud = *c.largo_total});
        // Ten lines a page, so 25 invoices split into 10, 10 and 5.
        formato(37, "RT01", datos, {}, 10, {}, QString::fromLatin1(c.paginas));
        const qsizetype antes = printers.jobs().size();
        // Null means the window closed and was destroyed after printing.
        EXPECT_TRUE(imprima("45").isNull());
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        const page::SentJob& j = printers.jobs().last();
        EXPECT_EQ(j.title, "RUTERO No. RT01000045");
        ASSERT_EQ(j.document.pageCount(), c.hojas);
        const int filas_por_hoja[] = {10, 10, 5};
        for (int p = 0; p < c.hojas; ++p) {
            SCOPED_TRACE(p + 1);
            const page::Page& hoja = j.document.pages[size_t(p)];
            // The single-page case shows 10 of the 25 rows.
            EXPECT_EQ(en_x(hoja, 100 * kEh).size(), c.hojas == 1 ? 10 : filas_por_hoja[p]);
            // The format's positions are scaled by kEh to the page's units; numbering starts at 1.
            EXPECT_EQ(en_x(hoja, 1400 * kEh), QStringList{QString::number(p + 1)});
            const bool ultima = p == c.hojas - 1;
            // The carry-over mark beside "TOTAL MONTO" on every full page but the last.
            const QStringList marca = en_x(hoja, 1100 * kEh);
            EXPECT_EQ(marca, (!ultima && !c.pasan.isEmpty()) ? QStringList{c.pasan} : QStringList{});
            // The final items once, on the last page, over all 25 rows.
            EXPECT_EQ(en_x(hoja, 300 * kEh), ultima ? QStringList{"25"} : QStringList{});
            const QStringList total = textos(hoja).filter("2,000.00");
            // The total is expected whole even where the item is only 3 long; that length shortens
            // the mark, not the number.
            EXPECT_EQ(total.size(), ultima && c.largo_total ? 1 : 0) << textos(hoja).join(" / ").toStdString();
        }
    }
}

// Zero and a negative line count both have to act as one row a page, without looping forever or
// dropping rows.
TEST_F(RouteSheetPrintTest, FormatWithoutLineCountPrintsOneRowAPage) {
    hoja(45, "RT01", "000045", 4);
    for (int lineas : {0, -1}) {
        SCOPED_TRACE(lineas);
        formato(37, "RT01", {{.dato = "FACTURA NUMERO", .posx = 100, .posy = 300, .repite = "S", .longitud = 8}}, {},
                lineas);
        const qsizetype antes = printers.jobs().size();
        imprima("45");
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        const page::Document& d = printers.jobs().last().document;
        ASSERT_EQ(d.pageCount(), 4);
        QStringList numeros;
        // Collected in page order, so the comparison also shows that no row is lost, repeated or
        // moved.
        for (const page::Page& p : d.pages)
            numeros << en_x(p, 100 * kEh);
        EXPECT_EQ(numeros, (QStringList{"00004501", "00004502", "00004503", "00004504"}));
    }
}

// Covers the choice of format: a plain sheet looks for the one named by its prefix, a valued sheet
// for "VALR". The flag chooses, and it outlives the window.
TEST_F(RouteSheetPrintTest, ValuedSheetUsesItsFormatAndKeepsTheVariant) {
    hoja(45, "RT01", "000045", 2, "1000");
    hoja(47, "RT01", "000047", 0);
    db.exec("update rutero_detalle set rutd_vrrecibo = 1000 where rute_id = 45 and rutd_item = 1");
    db.exec("update rutero set rute_gastos = 50, rute_baseg = 2000, rute_comivnd = 3 where rute_id = 45");
    // The plain format has no totals, so the total columns checked below can only come from
    // "VALR".
    formato(37, "RT01", {{.dato = "FACTURA NUMERO", .posx = 100, .posy = 300, .repite = "S", .longitud = 8}});
    formato(37, "VALR", {{.dato = "FACTURA NUMERO", .posx = 100, .posy = 300, .repite = "S", .longitud = 8},
                         {.dato = "TOTAL RECIBIDO", .posx = 200, .posy = 1500, .liquida = "S", .longitud = 15},
                         {.dato = "TOTAL CARTERA", .posx = 400, .posy = 1500, .liquida = "S", .longitud = 15},
                         {.dato = "TOTAL RECIBIR", .posx = 600, .posy = 1500, .liquida = "S", .longitud = 15},
                         {.dato = "COMISION VENDEDOR GENERAL M", .posx = 800, .posy = 1500, .liquida = "S",
                          .longitud = 15},
                         {.dato = "CANTIDAD FACTURAS", .posx = 1000, .posy = 1500, .liquida = "S", .longitud = 5,
                          .formato = "0"}});
    fdmfact->rutero_valorizado = true;
    imprima("45");
    const page::Page& p = printers.jobs().last().document.pages[0];
    EXPECT_EQ(en_x(p, 100 * kEh).size(), 2);
    // Joining first makes a missing text an empty string, which fails the check instead of reading
    // past an empty list.
    EXPECT_TRUE(en_x(p, 200 * kEh).join("").contains("1,000.00"));
    EXPECT_TRUE(en_x(p, 400 * kEh).join("").contains("1,000.00"));   // 2,000 less 1,000 received
    // 1,000 received less 50 of expenses.
    EXPECT_EQ(en_x(p, 600 * kEh), QStringList{"950.00"});
    // 3 % of the general base of 2,000.
    EXPECT_EQ(en_x(p, 800 * kEh), QStringList{"60.00"});
    EXPECT_TRUE(fdmfact->rutero_valorizado);   // left set: the next opening prints valued again
    // Printed again without touching the flag, to prove it still selects the valued format.
    imprima("45");
    EXPECT_EQ(en_x(printers.jobs().last().document.pages[0], 600 * kEh), QStringList{"950.00"});

    // An empty sheet valued: headers and totals without lines; the count only with zero printing.
    for (const char* ceros : {"NO", "SI"}) {
        // This setting belongs to the category DOCUMENTOS, so ajuste_rutero(), tied to RUTERO,
        // cannot write it.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, "
                                    "conf_valor) values ('FACTURACION', 'DOCUMENTOS', "
                                    "'IMPRIMIR CANTIDADES Y PRECIOS EN CERO', ?) "
                                    "matching (conf_modulo, conf_categoria, conf_propiedad)",
                                    {QString::fromLatin1(ceros)});
        s.dm->cargue_configuracion();
        const qsizetype antes = printers.jobs().size();
        imprima("47");
        ASSERT_EQ(printers.jobs().size(), antes + 1) << ceros;
        const page::Page& v = printers.jobs().last().document.pages[0];
        EXPECT_TRUE(en_x(v, 100 * kEh).isEmpty());
        // The count of an empty sheet is zero and follows the zero printing setting, whereas the
        // page itself is printed either way.
        EXPECT_EQ(en_x(v, 1000 * kEh), QString(ceros) == "SI" ? QStringList{"0"} : QStringList{}) << ceros;
    }
    // The same empty sheet plain: no prefix, no format.
    fdmfact->rutero_valorizado = false;
    // Taken once for all three ids, since none of them may send a job.
    const qsizetype antes = printers.jobs().size();
    // an unknown sheet and an id that is no number.
    for (const char* id : {"47", "999", "12abc"}) {
        // Messages pile up over the test, so each id is checked for adding exactly one.
        const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
        imprima(id);
        EXPECT_EQ(printers.jobs().size(), antes) << id;
        EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + 1) << id;
    }
}

// Checks which receipts feed the settlement stamp, that header items repeat on both pages, and
// that an annulled sheet carries an image.
TEST_F(RouteSheetPrintTest, SettlementAuditAndAnnulledStamp) {
    hoja(45, "RT01", "000045", 12, "80", "S");
    // Two receipts recorded on lines; their insert audit rows, the later one first by date.
    db.exec("update rutero_detalle set rutd_recid = 501 where rute_id = 45 and rutd_item = 1");
    db.exec("update rutero_detalle set rutd_recid = 502 where rute_id = 45 and rutd_item = 2");
    // (the insert trigger stamps the server's time and user: set afterwards).
    auto audita = [&](int recibo, const QDate& dia, const QTime& hora, const char* usuario) {
        // Inserted first and corrected after, because the trigger would overwrite a date, time or
        // user given in the insert.
        db.exec("insert into auditoria (tido_cod, audi_oper, audi_iddoc) values (61, 'I', ?)", {recibo});
        db.exec("update auditoria set audi_fecha = ?, audi_hora = ?, audi_usuario = ? "
                "where tido_cod = 61 and audi_iddoc = ?",
                {dia, hora, QString::fromLatin1(usuario), recibo});
    };
    audita(501, kFecha, QTime(17, 3, 11), "CAJA1");
    audita(502, kFecha.addDays(1), QTime(8, 0, 0), "CAJA2");
    // Earlier than the other two, so it would show up in the time if the print did not restrict
    // itself to receipts recorded on the sheet's lines.
    audita(503, kFecha.addDays(-5), QTime(6, 0, 0), "OTRO");   // a receipt of no line
    // The length of 19 is exactly that of "2024/05/10-17:03:11"; a shorter one could not hold the
    // seconds.
    formato(37, "RT01", {{.dato = "FACTURA NUMERO", .posx = 100, .posy = 300, .repite = "S", .longitud = 8},
                         {.dato = "HORA LEGALIZA", .posx = 200, .posy = 100, .longitud = 19},
                         {.dato = "USUARIO LEGALIZA", .posx = 700, .posy = 100, .longitud = 10},
                         {.dato = "FACTURA CONTENIDO", .posx = 900, .posy = 300, .repite = "S", .longitud = 30},
                         {.dato = "FACTURA TRANSPORTE", .posx = 1200, .posy = 300, .repite = "S", .longitud = 30}});
    imprima("45");
    const page::Document& d = printers.jobs().last().document;
    // Twelve rows at ten a page, leaving two for the second page.
    ASSERT_EQ(d.pageCount(), 2);
    for (const page::Page& p : d.pages) {
        // The two items come from different receipts: the time is that of 501 and the user that of
        // 502.
        EXPECT_EQ(en_x(p, 200 * kEh), QStringList{"2024/05/10-17:03:11"});
        EXPECT_EQ(en_x(p, 700 * kEh), QStringList{"CAJA2"});
        ASSERT_FALSE(p.ops.empty());
        // The image has to be the first operation of the page, ahead of the texts. The two
        // assertions guard the lines after them: front() needs a non-empty list and std::get
        // throws on another type.
        ASSERT_TRUE(std::holds_alternative<page::ImageOp>(p.ops.front()));
        const QRectF sello = std::get<page::ImageOp>(p.ops.front()).rect;
        EXPECT_EQ(sello.topLeft(), QPointF(1, 1));
        // 600 / 96 is 6.25 in the page's units, with a small tolerance for rounding.
        EXPECT_NEAR(sello.width(), 600 / 96.0, 0.01);
    }
    // These two items print a fixed text on each row, so the second page shows it twice.
    EXPECT_EQ(en_x(d.pages[1], 900 * kEh), QStringList(2, "VIVERES Y ALIMENTOS"));
    EXPECT_EQ(en_x(d.pages[1], 1200 * kEh), QStringList(2, "VEHICULO PROPIO"));
}

// ---------------------------------------------------------------- the loading list

TEST_F(RouteSheetPrintTest, LoadingListLayoutsFollowTheSettings) {
    // A1 has family, group and subgroup, while A2 has a family only, so the layouts by group and
    // by family have different headings to show.
    db.exec("insert into familia_inventario (fain_cod, fain_nom) values ('F1', 'Alimentos')");
    db.exec("insert into familia_inventario (fain_cod, fain_nom) values ('F2', 'Bebidas')");
    db.exec("insert into grupo_inventario (fain_cod, grin_cod, grin_nom) values ('F1', 'G1', 'Secos')");
    db.exec("insert into subgrupo_inventario (fain_cod, grin_cod, sgin_cod, sgin_nom) values ('F1', 'G1', 'S1', 'Galletería')");
    db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, grin_cod, sgin_cod) "
            "values ('A1', 'Galletas', 'CAJA', 0, 'F1', 'G1', 'S1')");
    db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) "
            "values ('A2', 'Jugo', 'UND', 0, 'F2')");
    hoja(45, "RT01", "000045", 2, "100");
    hoja(47, "RT01", "000047", 0);
    // `cant` serves as both quantity and boxes, with a factor of 1; the unit alone says whether a
    // line counts as boxes or units.
    auto linea = [&](int factura, int item, const char* arti, const char* cant, const char* unidad, const char* total) {
        db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
                "fade_cajas, fade_total, bode_cod) values (?, ?, ?, ?, ?, 1, ?, ?, '01')",
                {factura, item, QString::fromLatin1(arti), dec(cant), QString::fromLatin1(unidad), dec(cant),
                 dec(total)});
    };
    linea(4501, 1, "A1", "2", "CAJA", "50.25");
    // The same article in its other unit and on another invoice, to see that the list merges both
    // into one row.
    linea(4502, 1, "A1", "6", "UND", "10.50");
    linea(4502, 2, "A2", "3", "UND", "9.10");
    // A made-up value, so finding it on the page proves the print reads it from the main window.
    s.principal->version_programa = "Velmora 9.9";

    // A pair of settings with the layout it should select, recognised by its column heads and
    // group headings.
    struct Caso {
        const char* grupos;
        const char* separar;
        QStringList cabeceras;   // the column heads, in order
        QStringList grupos_vistos;
    };
    const Caso casos[] = {
        {"SI", "SI", {"Código", "Descripción", "Lote", "Cajas", "Unidades", "Valor"}, {"Secos", "Galletería"}},
        {"NO", "SI", {"Cajas", "Código", "Descripción", "Lote", "Unidades", "Valor"}, {"Alimentos", "Bebidas"}},
        {"NO", "NO", {"Código", "Descripción", "Lote", "Cantidad", "Unidad", "Valor"}, {"Alimentos", "Bebidas"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.grupos) + c.separar);
        ajuste_rutero("RUTERO POR ARTICULO CON ROMPIMIENTO POR GRUPO Y SUBGRUPO", c.grupos);
        ajuste_rutero("SEPARAR UNIDADES ALTERNATIVAS Y PRINCIPALES AL IMPRIMIR", c.separar);
        QStringList texto;
        int vistas = 0;
        // Runs while the print window is open. The step for the preview is registered inside it,
        // before F2, because the preview opens during that key press and the press returns only
        // when the preview is done.
        QPointer<Tfimpruteroart> w = abra<Tfimpruteroart>("45", [&](kit::Window* v) {
            guion.modal([&](kit::Window* x) {
                // A failed assertion leaves only this lambda, not the test. `vistas` is raised
                // after it, so the later check on the counter also tells whether the preview was
                // really reached.
                auto* p = qobject_cast<page::TFormMyPreview*>(x);
                ASSERT_TRUE(p);
                ++vistas;
                for (const page::Page& pg : p->document().pages)
                    texto << textos(pg);
            });
            QTest::keyClick(v, Qt::Key_F2);
            EXPECT_EQ(vistas, 1);
            EXPECT_TRUE(v->isVisible());   // the window stays open after the preview
            // Closes the window, which lets showModal in abra() return.
            QTest::keyClick(v, Qt::Key_Escape);
        });
        EXPECT_EQ(vistas, 1);
        // Heads in their order.
        qsizetype desde = 0;
        // Each search starts where the previous head was found, so the heads must appear in this
        // order; a missing one gives -1 and fails.
        for (const QString& h : c.cabeceras) {
            const qsizetype i = texto.indexOf(h, desde);
            EXPECT_GE(i, desde) << h.toStdString() << "\n" << texto.join(" / ").toStdString();
            desde = i;
        }
        for (const QString& g : c.grupos_vistos)
            EXPECT_TRUE(texto.contains(g)) << g.toStdString();
        // A1 on two invoices, 2 boxes and 6 units: one row.
        EXPECT_EQ(texto.count("A1"), 1);
        // The family's and the grand total of VALOR.
        EXPECT_TRUE(texto.contains("60.75"));
        // 60.75 plus the 9.10 of A2.
        EXPECT_TRUE(texto.contains("69.85"));
        for (const QString& t : {QString("Cargue ruta por artículo"), QString("<< Total cajas y unidades"),
                                 QString("Analista: ___________      Jefe Callcenter: __________")})
            EXPECT_TRUE(texto.contains(t)) << t.toStdString();
        // filter() matches part of a text, since these values are printed together with others.
        EXPECT_TRUE(texto.filter("Impreso por:" + s.dm->nombre_usuario).size() >= 1);
        EXPECT_TRUE(texto.filter("Velmora 9.9").size() >= 1);
        EXPECT_TRUE(texto.filter("Diego Duarte").size() >= 1);
    }

    // A sheet without articles: no preview, no message.
    const qsizetype mensajes = guion.texts().size();
    // No step for a preview is registered here, as F2 on an empty sheet should open nothing.
    QPointer<Tfimpruteroart> w = abra<Tfimpruteroart>("47", [](kit::Window* v) {
        QTest::keyClick(v, Qt::Key_F2);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    // Only the window itself showed: no preview, no message box.
    EXPECT_EQ(guion.texts().mid(mensajes), QStringList{"Fimpruteroart"});
}

// The loading list reads the template of its settings when it prints: an edit on disk
// shows; a missing template gives an empty preview without a message.
TEST_F(RouteSheetPrintTest, LoadingListReadsItsTemplateWhenItPrints) {
    // One article is enough here, because the test is about where the template comes from.
    hoja_con_galletas();
    ajuste_rutero("RUTERO POR ARTICULO CON ROMPIMIENTO POR GRUPO Y SUBGRUPO", "NO");
    ajuste_rutero("SEPARAR UNIDADES ALTERNATIVAS Y PRINCIPALES AL IMPRIMIR", "NO");
    // With both settings at NO the print picks this layout; editing another file would change
    // nothing.
    const QString ruta =
        s.directorio.filePath(Tfimpruteroart::plantilla(Tfimpruteroart::Disposicion::Cantidades));
    // Opens a new window, prints to the preview and returns its texts, so each call shows the
    // template as it is on disk at that moment.
    auto vea = [&] {
        QStringList texto;
        int vistas = 0;
        abra<Tfimpruteroart>("45", [&](kit::Window* v) {
            guion.modal([&](kit::Window* x) {
                auto* p = qobject_cast<page::TFormMyPreview*>(x);
                ASSERT_TRUE(p);
                ++vistas;
                for (const page::Page& pg : p->document().pages) texto << textos(pg);
            });
            QTest::keyClick(v, Qt::Key_F2);
            QTest::keyClick(v, Qt::Key_Escape);
        });
        // Also holds for the missing template: the preview must still open, only with nothing on
        // it.
        EXPECT_EQ(vistas, 1);
        return texto;
    };
    EXPECT_TRUE(vea().contains("Cargue ruta por artículo"));

    report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l) << l.error.toStdString();
    for (report::Banda& b : l.plantilla->bandas) {
        for (report::Objeto& o : b.objetos)
            if (o.texto == "Cargue ruta por artículo") o.texto = "Cargue del vehículo";
        // The head and its field go together, so no column is left half removed. It runs after the
        // loop over the same objects because erasing inside it would invalidate the iteration.
        std::erase_if(b.objetos, [](const report::Objeto& o) { return o.texto == "Lote" || o.texto == "[LOTE]"; });
    }
    // Written over the file the print reads; the next call to vea() has to pick it up without any
    // reload.
    ASSERT_TRUE(report::guardar(*l.plantilla, ruta));
    QStringList texto = vea();
    EXPECT_TRUE(texto.contains("Cargue del vehículo"));
    EXPECT_FALSE(texto.contains("Cargue ruta por artículo"));
    EXPECT_FALSE(texto.contains("Lote"));
    // Shows that the data still prints and the edit took away only what it meant to.
    EXPECT_TRUE(texto.contains("Galletas"));

    // The assertion matters: with the file still there, the checks below would test the wrong
    // case.
    ASSERT_TRUE(QFile::remove(ruta));
    const qsizetype mensajes = guion.texts().size();
    EXPECT_TRUE(vea().isEmpty());
    // Only the texts recorded since the removal are looked at, and none may speak of the template.
    for (const QString& t : guion.texts().mid(mensajes)) EXPECT_FALSE(t.contains("plantilla")) << t.toStdString();
}

// The design button shows for administrators only; it opens the template the print
// chooses, and what is saved there prints next.
TEST_F(RouteSheetPrintTest, AdministratorsDesignTheTemplateThePrintUses) {
    hoja_con_galletas();
    ajuste_rutero("RUTERO POR ARTICULO CON ROMPIMIENTO POR GRUPO Y SUBGRUPO", "NO");
    // NO and SI select the layout that separates boxes from units, so this is the file the design
    // button should open.
    ajuste_rutero("SEPARAR UNIDADES ALTERNATIVAS Y PRINCIPALES AL IMPRIMIR", "SI");
    using D = Tfimpruteroart::Disposicion;
    ASSERT_TRUE(report::guardar(Tfimpruteroart::diseno_propio(D::Separadas),   // as shipped
                                s.directorio.filePath(Tfimpruteroart::plantilla(D::Separadas))));

    // Set before the window is opened, so the button is judged for the right kind of user.
    s.principal->administrador = false;
    abra<Tfimpruteroart>("45", [](kit::Window* v) {
        auto* b = v->findChild<QToolButton*>("BDisenar");
        ASSERT_TRUE(b);
        // The button exists but is hidden. This is checked while the window is showing, because
        // isVisible() is false for any child of a hidden window and would prove nothing.
        EXPECT_FALSE(b->isVisible());
        QTest::keyClick(v, Qt::Key_Escape);
    });

    s.principal->administrador = true;
    QString ruta;
    QStringList texto;
    abra<Tfimpruteroart>("45", [&](kit::Window* v) {
        auto* b = v->findChild<QToolButton*>("BDisenar");
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible());
        // Registered before the click below, which opens the designer and waits for it to close.
        guion.modal([&](kit::Window* x) {
            auto* d = qobject_cast<report::Disenador*>(x);
            ASSERT_TRUE(d);
            // Kept for comparison after the designer is gone.
            ruta = d->ruta();
            d->hoja->setFocus();
            // Tab moves the selection from object to object until the title is reached. The limit
            // of 60 keeps the test from hanging when the title is absent; another object would
            // then be edited and the text checks at the end would fail.
            for (int i = 0; i < 60 && !(d->seleccionado() && d->seleccionado()->texto == "Cargue ruta por artículo"); ++i)
                QTest::keyClick(d->hoja, Qt::Key_Tab);
            ASSERT_TRUE(d->seleccionado());
            // Selecting everything makes the typed text replace the old title instead of adding to
            // it.
            d->ETexto->selectAll();
            QTest::keyClicks(d->ETexto, "Cargue del camion");
            // F2 saves the template and Escape closes the designer, in that order, or the edit
            // would not reach the disk.
            QTest::keyClick(d, Qt::Key_F2);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        b->click();
        // Registered only once the click has returned, so the designer's step is already used up
        // and this one goes to the preview. The same print window stays open throughout, which
        // shows the template is read at F2 and not when the window opens.
        guion.modal([&](kit::Window* x) {
            auto* p = qobject_cast<page::TFormMyPreview*>(x);
            ASSERT_TRUE(p);
            for (const page::Page& pg : p->document().pages) texto << textos(pg);
        });
        QTest::keyClick(v, Qt::Key_F2);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    // The designer and the print must agree on the file, or an administrator would edit one that
    // is never printed.
    EXPECT_EQ(ruta, s.directorio.filePath(Tfimpruteroart::plantilla(D::Separadas)));
    EXPECT_TRUE(texto.contains("Cargue del camion")) << texto.join('|').toStdString();
    EXPECT_FALSE(texto.contains("Cargue ruta por artículo"));
    EXPECT_TRUE(texto.contains("Galletas"));
    // Both registered steps were used, so the designer and the preview each did open.
    EXPECT_EQ(guion.unused(), 0);
}

// ---------------------------------------------------------------- through the search

TEST_F(RouteSheetPrintTest, SearchPrintsTheValuedSheetAndTheLoadingList) {
    // Goes the way a user does, from the search window to both prints, instead of setting the id
    // by hand.
    hoja(45, "RT01", "000045", 2);
    db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A1', 'Galletas', 'CAJA', 0)");
    db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
            "fade_cajas, fade_total, bode_cod) values (4501, 1, 'A1', 2, 'CAJA', 1, 2, 20, '01')");
    // No format exists for "RT01", so a job can appear only if the button really asks for the
    // valued sheet.
    formato(37, "VALR", {{.dato = "FACTURA NUMERO", .posx = 100, .posy = 300, .repite = "S", .longitud = 8}});
    // Qualified, because the unqualified name would find the fixture's own abra().
    auto w = shelltest::abra<Tfbuscrutero>(s);
    w->barra.texto->setText("");
    w->barra.buscar->click();
    // Makes sheet 45 the current row, which the button and F8 act on.
    ASSERT_TRUE(w->resultado->locate("RUTE_NUMERO", QString("000045")));
    // The step goes in before the click, since the print window opens within it.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    w->BValorizado->click();
    vuelva(s);
    ASSERT_FALSE(printers.jobs().isEmpty());
    EXPECT_EQ(printers.jobs().last().title, "RUTERO No. RT01000045");
    EXPECT_EQ(en_x(printers.jobs().last().document.pages[0], 100 * kEh).size(), 2);   // on "VALR"
    // The print window took the id and cleared it, so nothing is left for a later opening.
    EXPECT_TRUE(fdmfact->id_rutero_impr.isEmpty());

    // F8: the articles of the sheet, whose print shows the loading list.
    tecla(w->DBGridEh1, Qt::Key_F8);
    // The articles open as a child of the workspace, not as a modal window, so they are fetched
    // from there.
    auto* art = qobject_cast<Tfruteroart*>(s.principal->workspace()->activeChild());
    ASSERT_NE(art, nullptr);
    QString titulo;
    // Two levels: the outer step answers the print window, and the inner one, registered before
    // F2, answers the preview that opens from it.
    guion.modal([&](kit::Window* v) {
        guion.modal([&](kit::Window* x) {
            titulo = x->windowTitle();
            // The name is added once per page that shows it, so the exact comparison below
            // requires the article on one page only.
            for (const page::Page& pg : qobject_cast<page::TFormMyPreview*>(x)->document().pages)
                if (textos(pg).contains("Galletas")) titulo += " / Galletas";
        });
        QTest::keyClick(v, Qt::Key_F2);
        QTest::keyClick(v, Qt::Key_Escape);
    });
    art->imprima();
    vuelva(s);
    EXPECT_EQ(titulo, "Vista preliminar / Galletas");
    // Not modal, so it has to be closed by hand before the fixture is taken down.
    art->closeWindow();
    vuelva(s);
}

} // namespace
