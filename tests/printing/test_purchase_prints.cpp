// The purchase document prints: the four print procedures over real documents, and the
// invoice, delivery, return and quotation windows printing them on their formats (pages
// recorded by the printer script, or written to a PDF and read back), with the invoice's
// hand-off of its articles to the label print.

#include "format_fixture.h"
#include "sheet_check.h"
#include "../page/pagetest.h"
#include "../purchasing/purchase_fixture.h"
#include "masterdata/fdmart.h"
#include "printing/impresion_compras.h"
#include "purchasing/fdmcmp.h"
#include "sales/fdmfact.h"
#include "sesion.h"
#include "support/smtpserver.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include "platform/page/output.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QLineEdit>
#include <QComboBox>
#include <algorithm>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QRegularExpression>

using namespace shelltest;
using formatos::Dato;
using formatos::en;

namespace {

// The factor ties a format's vertical positions to the recorded page: 2000 units fill the 11
// inches of letter paper, so a datum at posy 500 is drawn 2.75 inches down. The tests use it both
// ways, to place an expected text and to turn a drawn one back into units.
constexpr double kEv = 0.0055;   // letter paper: inches per grid unit down

// One line of a test document, with its amounts as text so that they reach Decimal without passing
// through a binary fraction. The amounts are stored just as given: total already includes iva and
// consumo, and a test must keep the figures consistent itself, as in 1190 with 190 of VAT for a
// base of 1000.
struct LineaDoc {
    QString articulo = QStringLiteral("P1");
    const char* cant = "1";
    const char* prunit = "0";
    const char* iva_porc = "0";
    const char* iva = "0";
    const char* consumo = "0";
    const char* total = "0";
    QString obs;
    QString unidad = QStringLiteral("UND");
};

// Precondition: the text reads as a number, because the parse result is dereferenced without a
// check. It is meant for the literals of these tests.
Decimal dec(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// Base fixture of the purchase prints. It holds the printer script and the helpers that write a
// document, its voucher and its format straight to the database; a test then opens the print
// window, drives it with queued scripts and reads the pages from the recorded jobs.
class PurchasePrintTest : public WindowTest {
protected:
    // This initializer reads s, a member of the base class, which is constructed before the
    // members here. The reference spares the helpers the path through the data module.
    fb::Database& db = s.dm->Velmora;
    page::PrinterScript printers;

    // The base class must set up first, since each step after it works on the session's database
    // or configuration.
    void SetUp() override {
        WindowTest::SetUp();
        // The expected texts carry English separators, as in "$2,000.00". A default locale taken
        // from the machine could group and point the numbers otherwise and fail the comparisons.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        printers.install("PRINTER ONE", "", true);
        compras::prepare(db);
        db.exec("update terceros set terc_dv = '7', terc_dir = 'Calle 1', terc_email = 'ventas@uno.co', "
                "terc_contacto = 'Ana Ruiz', pais_id = (select first 1 pais_id from paises) where terc_nit = '800'");
        // The supplier's own code lives in this table and not in terceros; the four procedures
        // must return it as CODIGOPR on each row.
        db.exec("insert into proveedores (terc_nit, grpr_cod, prov_cod) "
                "values ('800', (select first 1 grpr_cod from grupos_proveedores), 'PRV-800')");
        // With the preview off, F2 goes straight to the printer and leaves a recorded job. A test
        // that needs the options dialog turns the setting to "SI" itself.
        ajuste("COMPRAS", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    }
    // The default locale belongs to the whole process, so it is put back here; otherwise the tests
    // that run later in the same binary would inherit the English one.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        WindowTest::TearDown();
    }

    // Writes one configuration value, found by module, category and property. Because the
    // statement updates or inserts, a test can call it again for the same property and the last
    // value stands.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        // The program works from the configuration it has loaded, so a row changed in the table
        // has no effect on the windows until it is read again.
        s.dm->cargue_configuracion();
    }

    // A document of type `tipo` of supplier 800 in warehouse 01 with its lines.
    void documento(int tipo, int id, const QString& prefijo, const QString& numero, const std::vector<LineaDoc>& lineas,
                   bool anulado = false) {
        // The header goes in before the lines, which refer to it by type and id. Nothing here sums
        // the lines into the header: a test that prints header totals must write them with its own
        // update.
        compras::inserte(db, compras::Cabecera{.tipo = tipo, .id = id, .numero = numero, .prefijo = prefijo,
                                               .fecha = QDate(2026, 12, 1)});
        // The type's record gives the table and column names, so one body serves the invoice, the
        // delivery, the return and the quotation.
        const compras::Tipo& t = compras::tipo(tipo);
        const QString col = QString::fromLatin1(t.col);
        int item = 0;
        for (const LineaDoc& l : lineas) {
            // The line is inserted with its article, quantity and unit first. The call returns the
            // key of the new row, which the update below needs to reach exactly this line. Items
            // count from 1 in the order of the vector.
            const int fila = compras::inserte(db, compras::Linea{.tipo = tipo, .id = id, .item = ++item,
                                                                 .articulo = l.articulo, .cant = dec(l.cant),
                                                                 .unidad = l.unidad});
            // Table and column names cannot be bound as parameters, so they are placed in the
            // text, while the values are bound. An empty obs is stored as null, not as an empty
            // string.
            db.exec(QStringLiteral("update %1 set %2_PRUNIT = ?, %2_IVAPORC = ?, %2_IVAMONTO = ?, %2_CONSUMO = ?, "
                                   "%2_TOTAL = ?, %2_OBS = ? where %3 = ?")
                        .arg(QLatin1String(t.detalle), col, QLatin1String(t.linea)),
                    {dec(l.prunit), dec(l.iva_porc), dec(l.iva), dec(l.consumo), dec(l.total),
                     l.obs.isEmpty() ? fb::Value() : fb::Value(l.obs), fila});
        }
        // The annulled flag is a column of the header whose name also changes with the type. The
        // print window reads it when it is created, so it must be set before the window is made.
        if (anulado)
            db.exec(QStringLiteral("update %1 set %2 = 'S' where %3 = ?")
                        .arg(QLatin1String(t.cabecera), QLatin1String(t.anulado), QLatin1String(t.id)),
                    {id});
    }
    // The voucher of a document: lines (account, debit, credit, subcentre).
    void comprobante(int tipo, int id, const std::vector<std::tuple<const char*, const char*, const char*>>& lineas) {
        // The accounts must exist before the voucher lines name them. Update or insert lets
        // several vouchers share an account, as 143505 does throughout these tests.
        for (const auto& [cuenta, debito, credito] : lineas)
            db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, ?) matching (cuen_cod)",
                    {QString::fromLatin1(cuenta), QStringLiteral("Cuenta ") + QString::fromLatin1(cuenta)});
        // The next voucher number is the highest plus one; coalesce turns the null of an empty
        // table into 0, so the first voucher gets 1. The same number, padded to six digits,
        // becomes enco_numero.
        const int consec = int(db.scalar("select coalesce(max(enco_consec), 0) + 1 from comprobante_encabezado").toInt());
        // Header and lines share one transaction because a voucher is unbalanced while its lines
        // go in one by one: 3000 and 790 on the debit side match the credit of 3790 only once the
        // third line is there.
        fb::Transaction tr(db);   // balanced when it commits
        db.exec(tr, "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                "enco_tiporef, enco_idref) values (?, 'CC', '0000', ?, '20261201', ?, ?)",
                {consec, QStringLiteral("%1").arg(consec, 6, 10, QLatin1Char('0')), tipo, id});
        // Each line takes the fixed subcentre 'S1', which is the text that the "AUXILIAR CENTRO
        // CONTABLE" item later prints for an invoice.
        int item = 0;
        for (const auto& [cuenta, debito, credito] : lineas)
            db.exec(tr, "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, subc_cod, code_debito, "
                    "code_credito) values (?, ?, ?, 'S1', ?, ?)",
                    {consec, ++item, QString::fromLatin1(cuenta), dec(debito), dec(credito)});
        // Until this commit the rows are visible only inside tr, and a print reading through
        // another transaction would find no voucher.
        tr.commit();
    }
    // The format `prefijo` of type `tipo` with these items (detail items repeat).
    void formato(int tipo, const QString& prefijo, std::vector<Dato> datos, std::optional<int> por_pagina = 20,
                 const char* paginas = "S") {
        // The format row goes in before its items, which belong to it by type and prefix.
        // por_pagina is optional so that a test can leave the number of lines per page without a
        // value.
        formatos::formato(db, {.prefijo = prefijo, .nro_items = por_pagina, .paginas = QString::fromLatin1(paginas),
                               .documento = tipo});
        // Items are numbered from 1 in the order given, and each one takes the type of this call
        // whatever its documento said. The vector is a copy, so the caller's data keep their own
        // values and can be used again.
        int item = 0;
        for (Dato& d : datos) {
            d.documento = tipo;
            formatos::dato(db, prefijo, ++item, d);
        }
    }

    // Prints document `id` in a new window of class W (F2), the hand-off written first.
    template <class W>
    QPointer<W> imprima(QString Tfdmcmp::*traspaso, int id, const std::function<void(W*)>& antes = {}) {
        // The pointer to member selects which hand-off field of fdmcmp the window reads. It must
        // be written before the window is created, because the constructor takes the id from it
        // and leaves it empty.
        fdmcmp->*traspaso = QString::number(id);
        QPointer<W> w = new W;
        EXPECT_TRUE((fdmcmp->*traspaso).isEmpty());   // consumed at creation
        // The script is queued before showModal, which does not return until the window closes.
        // antes is copied into the script and runs ahead of the key, so a test can change the
        // window's controls before the print starts.
        guion.modal([antes](kit::Window* v) {
            if (antes)
                antes(static_cast<W*>(v));
            QTest::keyClick(v, Qt::Key_F2);
        });
        // The script queued above runs inside this call. The result is a QPointer, which turns
        // null once the window is destroyed, so a caller can check that the print closed it.
        w->showModal(s.principal);
        vuelva(s);
        return w;
    }
    // Needs at least one recorded job, since last() on an empty list is not allowed. Tests that
    // might have printed nothing check the number of jobs first.
    const page::Document& ultimo() const { return printers.jobs().last().document; }
    // Gives the texts in the order of the document's own list, which some tests compare as it
    // stands and others sort first when the position does not matter.
    static QStringList textos(const page::Document& d) {
        QStringList r;
        for (auto* t : d.texts())
            r << t->text;
        return r;
    }
};

// ---------------------------------------------------------------- the procedures

TEST_F(PurchasePrintTest, ProceduresGiveOneRowPerLineWithTheSumsOfTheDocument) {
    // Rates 19, 5, 0, 16 and 8: 5 and 8 fill the first two, 16 and 19 add into the third.
    const std::vector<LineaDoc> lineas = {
        {.articulo = "P1", .cant = "2", .prunit = "600", .iva_porc = "19", .iva = "190", .total = "1190"},
        {.articulo = "P2", .cant = "3", .iva_porc = "5", .iva = "100", .total = "2100"},
        {.articulo = "P1", .iva_porc = "0", .consumo = "50", .total = "550"},
        {.articulo = "P2", .iva_porc = "16", .iva = "16", .total = "116"},
        {.articulo = "P2", .iva_porc = "8", .iva = "8", .total = "108"},
    };
    // The same id and the same lines go to the four types, so one set of expected sums serves the
    // four procedures. Type 23, the order, is not here because its procedure also takes a
    // warehouse range and has its own tests.
    for (int tipo : {21, 22, 24, 25})
        documento(tipo, 7, "X1", "000001", lineas);
    // The four withholdings add up to 64 (10 + 20 + 30 + 4), so the invoice's total of 4064 leaves
    // 4000 to pay. The due date, 30 days after the invoice's, is what DIASVENCE must count back.
    db.exec("update facturas_compra set faco_vence = faco_fecha + 30, faco_simplificado = 'S', faco_total = 4064, "
            "faco_rtftemonto = 10, faco_rtivamonto = 20, faco_rticamonto = 30, faco_rtcreem = 4 where faco_id = 7");
    // A quotation takes its days from this column, not from the distance between two dates as the
    // invoice does.
    db.exec("update cotizacion_proveedor set copr_validez = 12 where copr_id = 7");
    // Only item 1 gets a description, a discount and a stand of its own. Item 2 is left without
    // them, so the two rows show both the line's own data and the fallback to the article's.
    db.exec("update facturas_compras_detalle set fcde_desc = 'Descripción propia', fcde_dtomonto = 100, "
            "fcde_stand = 'E-9' where faco_id = 7 and fcde_item = 1");
    // The stand of P2 in warehouse 01, which is where the lines are. Item 2 has no stand of its
    // own and must show this one.
    db.exec("insert into stands (arti_cod, stand_bodega, stand_cod) values ('P2', '01', 'B-2')");
    documento(21, 8, "X1", "000002", {});   // no lines
    // A delivery with no lines, used only as the source of the supplier's number 'R-77', which the
    // return reaches through dvco_remid.
    documento(22, 9, "X1", "000003", {});
    db.exec("update remision_proveedor set repr_numprov = 'R-77' where repr_id = 9");
    db.exec("update devoluciones_compras set dvco_remid = 9 where dvco_id = 7");

    // The four procedures share their column names, so the same checks run over each; the trace
    // names the procedure that failed.
    for (const char* proc : {"impr_factcomp", "impr_remiprov", "impr_devolprov", "impr_cotiprov"}) {
        SCOPED_TRACE(proc);
        fb::Statement st(db, QStringLiteral("select * from %1(?)").arg(QLatin1String(proc)));
        st.bind(0, 7);
        st.execute();
        QStringList items;
        // The sums describe the whole document and are repeated on each row, so they are checked
        // on every row and not only on the first.
        while (st.next()) {
            items << st.value("ITEM").toString();
            EXPECT_EQ(st.value("NOMTERCERO").toString(), "Proveedor uno");
            EXPECT_EQ(st.value("CODIGOPR").toString(), "PRV-800");
            EXPECT_EQ(st.value("NOMBODEGA").toString(),
                      db.scalar("select bode_nom from bodega where bode_cod = '01'").toString());
            // The lines total 4064 (1190 + 2100 + 550 + 116 + 108) and their VAT is 314, which
            // leaves 3750. The consumption tax stays inside: 3200 taxed, 500 exempt and 50 of
            // consumption.
            EXPECT_EQ(st.value("SUBTOTAL").toString(), "3750");      // totals less VAT
            // The line at rate 0 totals 550 and carries 50 of consumption tax, so its exempt base
            // is 500.
            EXPECT_EQ(st.value("SUMAEX").toString(), "500");         // less the consumption tax
            EXPECT_EQ(st.value("SUMA1").toString(), "2000");         // 5 %
            EXPECT_EQ(st.value("IVA1").toString(), "100");
            EXPECT_EQ(st.value("SUMA2").toString(), "100");          // 8 %
            // Two rates share the third place: 1190 - 190 gives 1000 and 116 - 16 gives 100,
            // together 1100. Their VAT joins in the same way, 190 + 16 = 206.
            EXPECT_EQ(st.value("SUMA3").toString(), "1100");         // 16 % and 19 %
            EXPECT_EQ(st.value("IVA3").toString(), "206");
            // The taxed bases of the three places together: 2000 + 100 + 1100.
            EXPECT_EQ(st.value("SUMAGR").toString(), "3200");
            // Item 2 has no description of its own, so the article's name shows here; item 1 of
            // the invoice is checked further down with its own text.
            if (st.value("ITEM").toInt() == 2) {
                EXPECT_EQ(st.value("ARTIDES").toString(), "Tuerca de prueba");   // the article's
                EXPECT_EQ(st.value("CANT").toString(), "3");
            }
        }
        // One row per line in item order, though P1 and P2 repeat: rows are not merged by article.
        EXPECT_EQ(items, (QStringList{"1", "2", "3", "4", "5"}));
        // No document, or one without lines: no row.
        for (int id : {8, 123})
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from %1(?)").arg(QLatin1String(proc)), {id}).toInt(), 0);
    }

    // Invoice 7 is read again for the columns that the other three documents do not share. The
    // first row is item 1, with its own description and stand, and the second is item 2.
    fb::Statement f(db, "select * from impr_factcomp(7)");
    f.execute();
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value("DIASVENCE").toInt(), 30);
    EXPECT_EQ(f.value("SIMPLIFICADO").toString(), "SIMPLIFICADO");
    EXPECT_EQ(f.value("TOTALPAGAR").toString(), "4000");
    EXPECT_EQ(f.value("ARTIDES").toString(), "Descripción propia");
    // The line's price of 600 less its discount of 100 gives 500. Two units make 1000, which is
    // also the total of 1190 less its VAT of 190, so the three figures checked here agree.
    EXPECT_EQ(f.value("PRNETO").toString(), "500");
    EXPECT_EQ(f.value("SUBTOTIT").toString(), "1000");
    EXPECT_EQ(f.value("SUBTOTITCON").toString(), "1190");
    EXPECT_EQ(f.value("STAND").toString(), "E-9");   // the line's
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value("STAND").toString(), "B-2");   // the article's in the line's warehouse
    f.close();
    EXPECT_EQ(db.scalar("select first 1 diasvence from impr_cotiprov(7)").toInt(), 12);
    EXPECT_EQ(db.scalar("select first 1 numprov from impr_devolprov(7)").toString(), "R-77");
    // Invoice 8 has no lines, so the procedure returns no row and the scalar reads as an empty
    // text.
    EXPECT_EQ(db.scalar("select first 1 simplificado from impr_factcomp(8)").toString(), "");
}

// ---------------------------------------------------------------- the invoice to PDF

TEST_F(PurchasePrintTest, InvoiceToPdfShowsSupplierLinesTotalsAndVoucher) {
    // Three lines at three rates: bases of 1000 at 19 %, 2000 at 5 % and 500 at 0 %. Only two
    // rates carry VAT, so each one has a place of its own, and the taxed sum is 3000.
    documento(21, 45, "FC01", "000045",
              {{.articulo = "P1", .iva_porc = "19", .iva = "190", .total = "1190"},
               {.articulo = "P2", .iva_porc = "5", .iva = "100", .total = "2100"},
               {.articulo = "P1", .iva_porc = "0", .total = "500"}});
    // The total is the sum of the lines, 1190 + 2100 + 500 = 3790. The withholdings make 80 (35 +
    // 29 + 11 + 5), so "TOTAL A PAGAR" must print $3,710.00.
    db.exec("update facturas_compra set faco_total = 3790, faco_rtftemonto = 35, faco_rtivamonto = 29, "
            "faco_rticamonto = 11, faco_rtcreem = 5 where faco_id = 45");
    // The voucher balances at 3790: debits of 3000 and 790 against one credit. Its accounts are
    // what the repeating "CUENTA CONTABLE" and "DEBITO CONTABLE" items print.
    comprobante(21, 45, {{"143505", "3000", "0"}, {"240805", "790", "0"}, {"220505", "0", "3790"}});
    // The items that repeat print one row per article line or voucher line from their posy down;
    // those marked liquida are the closing figures. The total in words is cut at 120 characters,
    // which is why the expected text below is cut there too.
    formato(21, "FC01",
            {{.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
             {.dato = "NIT", .posx = 100, .posy = 130},
             {.dato = "ARTICULO DESCRIPCION", .posx = 100, .posy = 300, .repite = "S"},
             {.dato = "SUMA TARIFA 1", .posx = 300, .posy = 1200, .formato = "2"},
             {.dato = "SUMA TARIFA 2", .posx = 600, .posy = 1200, .formato = "2"},
             {.dato = "SUMA EXENTOS", .posx = 900, .posy = 1200, .formato = "2"},
             {.dato = "SUMA GRAVADOS", .posx = 1200, .posy = 1200, .formato = "2"},
             {.dato = "TOTAL A PAGAR", .posx = 1400, .posy = 1300, .liquida = "S", .formato = "2"},
             {.dato = "TOTAL FACTURA LETRAS", .posx = 100, .posy = 1400, .liquida = "S", .longitud = 120},
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1500, .repite = "S"},
             {.dato = "DEBITO CONTABLE", .posx = 1000, .posy = 1500, .repite = "S", .formato = "2"}});
    const QString ruta = s.directorio.path() + "/factura.pdf";
    fdmcmp->id_factura_impr = "45";
    QPointer<Tfimprfacturac> w = new Tfimprfacturac;
    // The PDF is written from the script, while the window is open as a modal one. This path asks
    // for no printer and shows no options dialog.
    guion.modal([&](kit::Window*) { EXPECT_TRUE(w->imprima_pdf(ruta)); });
    w->showModal(s.principal);
    vuelva(s);
    // The layout's runs of blanks are not the document's.
    const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    // The texts are looked for anywhere in the page, without regard to their place. The words come
    // from the program's own numero_a_letras, so the check covers what the print does with them
    // and not how they are spelled.
    for (const QString& esperado :
         {QStringLiteral("Proveedor uno"), QStringLiteral("800"), QStringLiteral("Tornillo de prueba"),
          QStringLiteral("Tuerca de prueba"), QStringLiteral("$2,000.00"), QStringLiteral("$1,000.00"),
          QStringLiteral("$500.00"), QStringLiteral("$3,000.00"), QStringLiteral("$3,710.00"), QStringLiteral("143505"),
          QStringLiteral("240805"), QStringLiteral("220505"), QStringLiteral("790.00"),
          s.dm->numero_a_letras(Decimal(3790)).left(120).simplified()})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // Printed: the job's title joins prefix and number.
    imprima<Tfimprfacturac>(&Tfdmcmp::id_factura_impr, 45);
    // One job after two runs of the same invoice: writing the PDF left nothing on the printer.
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Factura de compra No. FC01000045");
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the four windows

TEST_F(PurchasePrintTest, TheFourWindowsPrintTheirDocumentsOnTheirFormats) {
    // What differs between the four windows. crea returns the common base class, so the loop can
    // open any of them, and traspaso names the field each one reads its document from.
    struct Caso {
        int tipo;
        QString Tfdmcmp::*traspaso;
        std::function<VentanaImpresion*()> crea;
        QString caption, titulo;
        QSize tamano;
        bool contabiliza;
        QStringList nada;   // items of other documents: nothing printed
    };
    // Only the invoice and the return have accounting vouchers here. The list in nada changes with
    // the window because an item can be valid in one document and foreign to another: "TOTAL A
    // PAGAR" is tried on the delivery and the quotation only.
    const Caso casos[] = {
        {21, &Tfdmcmp::id_factura_impr, [] { return new Tfimprfacturac; }, "Impresión de facturas",
         "Factura de compra No. A1000010", {324, 140}, true, {"CONCEPTO", "NUMERO BARRAS", "DIAS VALIDEZ"}},
        {22, &Tfdmcmp::id_remision_impr, [] { return new Tfimprremisionc; }, "Imprimir remisión",
         "Remision proveedor No. A1000010", {324, 140}, false, {"CONCEPTO", "IVA TARIFA 1", "TOTAL A PAGAR"}},
        {24, &Tfdmcmp::id_devolucion_impr, [] { return new Tfimprdevolucionc; }, "Imprimir devolución",
         "Devolucion proveedor No. A1000010", {337, 140}, true,
         {"CONCEPTO", "REFERENCIA", "SUMA CANTIDADES", "AUXILIAR CENTRO CONTABLE"}},
        {25, &Tfdmcmp::id_cotizacion_impr, [] { return new Tfimprcotizaci; }, "Imprimir Cotización",
         "Cotizacion proveedor No. A1000010", {343, 140}, false, {"CONCEPTO", "LOTE", "TOTAL A PAGAR"}},
    };
    // The user's branch names the company on every page.
    db.exec("insert into sucursales (sucu_id, sucu_nombre) values (4, 'SUCURSAL NORTE')");
    s.dm->sucursal = 4;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Three lines at two per page, so the articles need two pages. The document is annulled to
        // make the print stamp its pages.
        documento(c.tipo, 10, "A1", "000010",
                  {{.articulo = "P1", .consumo = "1000", .total = "11000"}, {.articulo = "P2"}, {.articulo = "P1"}},
                  true);
        const compras::Tipo& t = compras::tipo(c.tipo);
        // A null amount prints nothing.
        db.exec(QStringLiteral("update %1 set %2_DTOMONTO = null where %3 = 10")
                    .arg(QLatin1String(t.cabecera), QString::fromLatin1(t.id).left(4), QLatin1String(t.id)));
        // Two voucher lines, which at two per page fill one more page after those of the articles.
        if (c.contabiliza)
            comprobante(c.tipo, 10, {{"143505", "7", "0"}, {"220505", "0", "7"}});
        // Two lines a page; "ARTICULO CODIGO" marked "S" in both DAFO_REPITE and DAFO_LIQUIDA.
        std::vector<Dato> datos = {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 500, .repite = "S", .liquida = "S"},
                                   {.dato = "DESCUENTO PIE MONTO", .posx = 800, .posy = 100, .formato = "2"},
                                   {.dato = "NUMERO PAGINA", .posx = 1200, .posy = 100},
                                   {.dato = "NOMBRE COMPANIA", .posx = 100, .posy = 50},
                                   {.dato = "TERCERO NOMBRE", .posx = 100, .posy = 1800, .liquida = "S"}};
        // The account item exists only where there is a voucher. On the delivery and the quotation
        // it would have nothing to read.
        if (c.contabiliza)
            datos.push_back({.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1500, .repite = "S", .liquida = "S"});
        // The foreign items go down the left side 30 units apart. Those that belong to lines are
        // marked to repeat, so that each is tried in the pass where it would print if the window
        // accepted it.
        int y = 200;
        for (const QString& n : c.nada)
            datos.push_back({.dato = n, .posx = 100, .posy = y += 30, .repite = n.contains("CONTABLE") || n == "LOTE" ? "S" : "N"});
        formato(c.tipo, "A1", datos, 2);

        // The window reads and clears the field when it is created, so the check that it is empty
        // comes straight after the constructor and before anything is printed.
        fdmcmp->*c.traspaso = "10";
        QPointer<VentanaImpresion> w = c.crea();
        EXPECT_TRUE((fdmcmp->*c.traspaso).isEmpty());
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->size(), c.tamano);
        // Known as soon as the window exists, before any printing, from the flag that documento
        // set.
        EXPECT_TRUE(w->es_anulado);
        // Enter starts the print here, where the other tests press F2.
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_Return); });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_TRUE(w.isNull());   // closed after the print
        ASSERT_FALSE(printers.jobs().isEmpty());
        const auto& job = printers.jobs().last();
        EXPECT_EQ(job.title, c.titulo);
        const page::Document& doc = job.document;
        // Two lines a page, the voucher's on the pages after them; the quotation's page 1
        // holds one line.
        const int paginas = c.contabiliza ? 3 : 2;
        // Three article lines take two pages. On the invoice and the return the voucher adds a
        // third; the quotation puts one line on page 1 and two on page 2, so it also ends at two.
        ASSERT_EQ(doc.pageCount(), paginas);
        for (const page::Page& p : doc.pages) {
            // The annulled stamp first on every page, and only there.
            ASSERT_FALSE(p.ops.empty());
            EXPECT_TRUE(std::holds_alternative<page::ImageOp>(p.ops.front()));
            // Counting the images as well as looking at the first one shows that the stamp is not
            // drawn again by the later passes over a page.
            EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                                    [](const page::Op& o) { return std::holds_alternative<page::ImageOp>(o); }),
                      1);
        }
        EXPECT_EQ(doc.find("P1").size(), 2u);
        EXPECT_EQ(doc.find("P2").size(), 1u);
        EXPECT_EQ(doc.find("Proveedor uno").size(), 1u);   // the final pass, once
        // The branch's name is expected as the company name and on each page, unlike the
        // supplier's, which belongs to the closing pass and is printed once.
        EXPECT_EQ(int(doc.find("SUCURSAL NORTE").size()), paginas);
        EXPECT_EQ(doc.find(QString::number(paginas)).size(), 1u);
        if (c.contabiliza)
            EXPECT_EQ(doc.find("143505").size() + doc.find("220505").size(), 2u);
        // After the known texts are taken out nothing may be left. This is what proves that the
        // foreign items and the null discount printed nothing at all.
        QStringList otros = textos(doc);
        for (const char* conocido : {"P1", "P2", "Proveedor uno", "SUCURSAL NORTE", "1", "2", "3", "143505", "220505"})
            otros.removeAll(QString::fromLatin1(conocido));
        EXPECT_TRUE(otros.isEmpty()) << otros.join('|').toStdString();
    }
    s.dm->sucursal = 0;
    EXPECT_TRUE(guion.failures().isEmpty());
}

// The shipped formats of the five purchase documents print every part of their total, each
// beside its label, in a box of its own: subtotal - footer discount + additional value + VAT
// + extra value (- slaughter tax - levy on an invoice, - slaughter tax on a return) is the
// total printed, and the total less the four withholdings the net to pay, to the cent, for
// a document of three lines and amounts of nine digits.
TEST_F(PurchasePrintTest, ShippedFormatsPrintTotalsThatAddUp) {
    struct Caso {
        int tipo;
        QString Tfdmcmp::*traspaso;
        std::function<VentanaImpresion*()> crea;
    };
    // The five types, the order included: without a warehouse chosen, its window prints with the
    // same single key as the other four.
    const Caso casos[] = {
        {21, &Tfdmcmp::id_factura_impr, [] { return new Tfimprfacturac; }},
        {22, &Tfdmcmp::id_remision_impr, [] { return new Tfimprremisionc; }},
        {23, &Tfdmcmp::id_orden_impr, [] { return new Tfimprorden; }},
        {24, &Tfdmcmp::id_devolucion_impr, [] { return new Tfimprdevolucionc; }},
        {25, &Tfdmcmp::id_cotizacion_impr, [] { return new Tfimprcotizaci; }},
    };
    // The amount printed beside a label, on its baseline.
    auto monto = [](const page::Page& p, const char* etiqueta) -> std::optional<Decimal> {
        // Looks for the label by its exact text and then for a right-aligned text on the same
        // baseline that starts after the label ends. The tolerance only absorbs rounding of the
        // coordinates.
        for (const page::TextOp* l : p.texts()) {
            if (l->text != QString::fromUtf8(etiqueta)) continue;
            for (const page::TextOp* t : p.texts())
                if (t->align == page::Align::Right && std::abs(t->at.y() - l->at.y()) < 1e-6 && t->left() > l->right()) {
                    // Everything but digits, point and minus sign is dropped before parsing, so
                    // "$12,345,678.90" is read as 12345678.90.
                    QString cifra = t->text;
                    cifra.remove(QRegularExpression(QStringLiteral("[^0-9.-]")));
                    return Decimal::parse(cifra);
                }
        }
        // No amount beside the label, or no such label: the caller leaves it out of its map, which
        // is how an absent part of the total is noticed.
        return std::nullopt;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const int id = 40 + c.tipo;
        // Series "0000" is the one the shipped formats belong to, so no format is written here.
        // Three lines of 100,000,000 plus 19 % give the subtotal of 300,000,000.
        documento(c.tipo, id, "0000", QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')),
                  {{.articulo = "P1", .prunit = "100000000", .iva_porc = "19", .iva = "19000000", .total = "119000000"},
                   {.articulo = "P2", .prunit = "100000000", .iva_porc = "19", .iva = "19000000", .total = "119000000"},
                   {.articulo = "P1", .prunit = "100000000", .iva_porc = "19", .iva = "19000000", .total = "119000000"}});
        const compras::Tipo& t = compras::tipo(c.tipo);
        const QString h = QString::fromLatin1(t.id).left(4);
        // Only the invoice and the return carry withholdings, and so only they have a net to pay
        // that differs from the total.
        const bool retiene = c.tipo == 21 || c.tipo == 24;
        // 300,000,000.00 - 12,345,678.90 + 1,000,000.00 + 54,000,000.00 + 2,000,000.00 (- 300,000.00 - 150,000.00)
        const Decimal total = *Decimal::parse(c.tipo == 21 ? "344204321.10" : c.tipo == 24 ? "344354321.10" : "344654321.10");
        // The header's VAT is set to 54,000,000 while the lines add up to 57,000,000. The sum
        // checked below closes only with 54,000,000, so the amount printed has to be the header's.
        QString sql = QStringLiteral("update %1 set %2_DTOMONTO = 12345678.90, %2_ADICIONAL = 1000000, %2_IVAMONTO = 54000000, "
                                     "%2_EXTRA = 2000000, %2_TOTAL = ?").arg(QLatin1String(t.cabecera), h);
        // The return gets a levy of 0, and its format is expected to show no "Fomento:" label.
        // This clause adds no bound parameter, so the two values of the statement stay in order:
        // the total and then the id.
        if (retiene)
            sql += QStringLiteral(", %1_DEGUELLO = 300000, %1_FOMENTO = %2, %1_RTFTEMONTO = 7500000, %1_RTIVAMONTO = 8100000, "
                                  "%1_RTICAMONTO = 2070000, %1_RTCREEM = 1200000").arg(h, c.tipo == 21 ? "150000" : "0");
        db.exec(sql + QStringLiteral(" where %1 = ?").arg(QLatin1String(t.id)), {total, id});

        fdmcmp->*c.traspaso = QString::number(id);
        QPointer<VentanaImpresion> w = c.crea();
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        w->showModal(s.principal);
        vuelva(s);
        ASSERT_FALSE(printers.jobs().isEmpty());
        const page::Document& doc = ultimo();
        hoja::dentro(doc);
        hoja::sin_encimar(doc);
        // The totals are read from the last page, where a document that needs several pages
        // closes.
        const page::Page& p = doc.pages.back();
        // Only the labels found go into the map. Reading it with brackets adds a missing key with
        // a default value, so the checks with count must come before the sums.
        std::map<QString, Decimal> m;
        for (const char* e : {"Subtotal:", "Descuento:", "Adicional:", "IVA:", "Valor extra:", "Total:", "Degüello:",
                              "Fomento:", "Ret. fuente:", "Ret. IVA:", "Ret. ICA:", "Ret. CREE:", "Neto a pagar:"}) {
            const auto v = monto(p, e);
            if (v) m[QString::fromUtf8(e)] = *v;
        }
        // The invoice shows the slaughter tax and the levy, the return only the tax, and the other
        // three documents neither of them.
        EXPECT_EQ(m.count("Degüello:") + m.count("Fomento:"), c.tipo == 21 ? 2u : c.tipo == 24 ? 1u : 0u);
        EXPECT_EQ(m.count("Neto a pagar:"), retiene ? 1u : 0u);
        EXPECT_EQ(m["Subtotal:"], *Decimal::parse("300000000"));
        EXPECT_EQ(m["Descuento:"], *Decimal::parse("12345678.90"));
        EXPECT_EQ(m["Total:"], total);
        // Parts that a document does not print count as zero through the map's default value. For
        // the invoice: 300,000,000 - 12,345,678.90 + 1,000,000 + 54,000,000 + 2,000,000 - 300,000
        // - 150,000 = 344,204,321.10.
        EXPECT_EQ(m["Subtotal:"] - m["Descuento:"] + m["Adicional:"] + m["IVA:"] + m["Valor extra:"] - m["Degüello:"] -
                      m["Fomento:"],
                  m["Total:"]);
        if (retiene) {
            EXPECT_EQ(m["Total:"] - m["Ret. fuente:"] - m["Ret. IVA:"] - m["Ret. ICA:"] - m["Ret. CREE:"], m["Neto a pagar:"]);
            // The withholdings set above add up to 18,870,000 (7,500,000 + 8,100,000 + 2,070,000 +
            // 1,200,000), so the invoice's net is 325,334,321.10. This ties the net to the stored
            // data and not just to the other printed figures.
            EXPECT_EQ(m["Neto a pagar:"], total - *Decimal::parse("18870000"));
        }
        EXPECT_FALSE(doc.find(QStringLiteral("Son:")).empty());
    }
}

// Whether `valor` reads whole in the lines of a printed text: on one line, or begun on a line
// (its longest start found there) and carried on at the start of the next line, the break
// between two words.
bool se_lee_entero(const QStringList& lineas, const QString& valor) {
    // Each line is tried as the one where the value begins. A value spread over three or more rows
    // is not accepted: the rest must all stand at the start of the very next line.
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (lineas[i].contains(valor))
            return true;
        // k is the length of the start, tried from the longest down, so the first match is the
        // point where the printed line really stopped and not some shorter start that also happens
        // to be there.
        for (qsizetype k = valor.size() - 1; k > 0; --k) {
            if (!lineas[i].contains(valor.left(k)))
                continue;
            // The cut falls between two words when the character on either side of it is a blank.
            // For "rollo de 100 m" cut after "rollo de" it is, but after "rollo d" it is not.
            if (valor[k] != QLatin1Char(' ') && valor[k - 1] != QLatin1Char(' '))
                break;   // a word split across the rows
            // Both sides are trimmed, because the next row may be indented and the blank at the
            // cut belongs to neither row.
            if (i + 1 < lineas.size() && lineas[i + 1].trimmed().startsWith(valor.mid(k).trimmed()))
                return true;
            // Only the longest start of each line is tried. If the rest does not follow it, the
            // search goes on with the next line.
            break;
        }
    }
    return false;
}

// The shipped formats of series "0000" give the users' long values room: the total in words
// of ten and of twelve digits, an article description of 60 characters, a unit of eight
// letters and the company's name of 60 print whole (on a second row where one does not hold
// them, breaking between words), read back from the file the print writes through the
// options dialog, a PDF or a plain text.
TEST_F(PurchasePrintTest, ShippedFormatsPrintAmountsInWordsDescriptionsAndUnitsWhole) {
    // Each case pairs a document with a file format and with long values, so that the two formats
    // and the two totals are spread over the five windows.
    struct Caso {
        int tipo;
        QString Tfdmcmp::*traspaso;
        std::function<VentanaImpresion*()> crea;
        page::FileFormat archivo;
        const char* total;
        QString descripcion;
        QString unidad;
    };
    const Caso casos[] = {
        {21, &Tfdmcmp::id_factura_impr, [] { return new Tfimprfacturac; }, page::FileFormat::Pdf, "4178748271.91",
         QStringLiteral("Tornillo hexagonal acero 1/4 x 2 pulgadas galvanizado x 100u"), QStringLiteral("SERVICIO")},
        {22, &Tfdmcmp::id_remision_impr, [] { return new Tfimprremisionc; }, page::FileFormat::Txt, "777777777777.77",
         QStringLiteral("Cable encauchetado 3x12 AWG para intemperie, rollo de 100 m"), QStringLiteral("KILOGRAM")},
        {23, &Tfdmcmp::id_orden_impr, [] { return new Tfimprorden; }, page::FileFormat::Pdf, "4178748271.91",
         QStringLiteral("Tornillo hexagonal acero 1/4 x 2 pulgadas galvanizado x 100u"), QStringLiteral("SERVICIO")},
        {24, &Tfdmcmp::id_devolucion_impr, [] { return new Tfimprdevolucionc; }, page::FileFormat::Txt,
         "4178748271.50", QStringLiteral("Mantenimiento preventivo de planta electrica con repuestos 1"),
         QStringLiteral("SERVICIO")},
        {25, &Tfdmcmp::id_cotizacion_impr, [] { return new Tfimprcotizaci; }, page::FileFormat::Pdf, "777777777777.77",
         QStringLiteral("Cable encauchetado 3x12 AWG para intemperie, rollo de 100 m"), QStringLiteral("KILOGRAM")},
    };
    // With the preview on, F2 opens the options dialog in place of printing at once; that dialog
    // is where a file can be chosen.
    ajuste("COMPRAS", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
    const QString compania = QStringLiteral("Distribuidora de Herramientas y Ferreteria Industrial Andina");
    s.principal->nombre_compania = compania;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const int id = 60 + c.tipo;
        // The line written next has no description of its own, so the print takes this one from
        // the article. It is changed in each case because the articles are shared by the whole
        // test.
        db.exec("update articulo set arti_des = ? where arti_cod = 'P1'", {c.descripcion});
        documento(c.tipo, id, "0000", QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')),
                  {{.articulo = "P1", .prunit = "100", .total = "100", .unidad = c.unidad}});
        const compras::Tipo& t = compras::tipo(c.tipo);
        db.exec(QStringLiteral("update %1 set %2_TOTAL = ? where %3 = ?")
                    .arg(QLatin1String(t.cabecera), QString::fromLatin1(t.id).left(4), QLatin1String(t.id)),
                {dec(c.total), id});
        // The expected words come from the same function the program has for them, applied to the
        // total just stored in the header.
        const QString letras = s.dm->numero_a_letras(dec(c.total));
        ASSERT_GT(letras.size(), 110);   // more than a row of the sheet holds

        const bool pdf = c.archivo == page::FileFormat::Pdf;
        // The type is part of the file's name, so a case that wrote nothing cannot pass by reading
        // the file of the one before it.
        const QString ruta = s.directorio.path() + QStringLiteral("/impreso%1.%2").arg(c.tipo).arg(pdf ? "pdf" : "txt");
        fdmcmp->*c.traspaso = QString::number(id);
        QPointer<VentanaImpresion> w = c.crea();
        // The scripts serve the modal windows in the order they open: this one is for the print
        // window, whose F2 opens the options dialog, and the next one is for that dialog.
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        guion.modal([&](kit::Window* d) {
            d->findChild<QRadioButton*>("FileRB")->setChecked(true);
            d->findChild<QLineEdit*>("editFileName")->setText(ruta);
            // The format is chosen by its caption rather than by a fixed position in the list, so
            // the order of the entries does not matter.
            auto* formato = d->findChild<QComboBox*>("cboxFormat");
            formato->setCurrentIndex(formato->findText(page::formatCaption(c.archivo)));
            d->findChild<QPushButton*>("bbtnOK")->click();
        });
        w->showModal(s.principal);
        vuelva(s);
        const QString texto = pdf ? runTool("pdftotext", {"-layout", ruta, "-"}) : QString::fromUtf8(readBytes(ruta));
        // Both kinds of line end are accepted, since the text comes from pdftotext in one case and
        // straight from the program's own file in the other.
        const QStringList lineas = texto.split(QRegularExpression(QStringLiteral("\\r?\\n")));
        // The document's number is looked for first and stops the test if it is absent; without it
        // the searches below would run over a wrong or empty file.
        ASSERT_TRUE(texto.contains(QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')))) << texto.toStdString();
        for (const QString& valor : {letras, c.descripcion, c.unidad, compania})
            EXPECT_TRUE(se_lee_entero(lineas, valor)) << valor.toStdString() << "\n" << texto.toStdString();
    }
    // The two scripts of each case were used, which means that each options dialog really opened.
    EXPECT_EQ(guion.unused(), 0);
}

// Runs the same items over the invoice and the return to show where they differ: two of the four
// print on the invoice only.
TEST_F(PurchasePrintTest, AmountsRatesAndTheAccountingItemsOfInvoiceAndReturn) {
    for (int tipo : {21, 24}) {
        SCOPED_TRACE(tipo);
        // The total of 11,000 includes 1,000 of consumption tax, so "SUBTOTAL SIN IMPTOS" must
        // print $10,000.00.
        documento(tipo, 20, "B1", "000020", {{.articulo = "P1", .consumo = "1000", .total = "11000"}});
        comprobante(tipo, 20, {{"143505", "11000", "0"}, {"220505", "0", "11000"}});
        const compras::Tipo& t = compras::tipo(tipo);
        db.exec(QStringLiteral("update %1 set %2_DTOPORC = 2.5 where %3 = 20")
                    .arg(QLatin1String(t.cabecera), QString::fromLatin1(t.id).left(4), QLatin1String(t.id)));
        // The financial discount is a column of the invoice alone, so on the return its item has
        // no value to print.
        if (tipo == 21)
            db.exec("update facturas_compra set faco_dtofpor = 3 where faco_id = 20");
        formato(tipo, "B1",
                {{.dato = "SUBTOTAL SIN IMPTOS", .posx = 100, .posy = 100, .formato = "2"},
                 {.dato = "DESCUENTO PIE PORCENTAJE", .posx = 400, .posy = 100, .formato = "2"},
                 {.dato = "DESCUENTO FINANCIERO PORC.", .posx = 700, .posy = 100, .formato = "2"},
                 {.dato = "AUXILIAR CENTRO CONTABLE", .posx = 100, .posy = 1500, .repite = "S"}});
        if (tipo == 21)
            imprima<Tfimprfacturac>(&Tfdmcmp::id_factura_impr, 20);
        else
            imprima<Tfimprdevolucionc>(&Tfdmcmp::id_devolucion_impr, 20);
        QStringList t2 = textos(ultimo());
        // Sorted because only the set of texts matters. The invoice prints S1 twice, once for each
        // voucher line, and the return not at all, though its voucher has the same lines. The
        // financial rate comes out as "$3.00" and the footer's as "2.50".
        t2.sort();
        if (tipo == 21)
            EXPECT_EQ(t2, (QStringList{"$10,000.00", "$3.00", "2.50", "S1", "S1"}));
        else
            EXPECT_EQ(t2, (QStringList{"$10,000.00", "2.50"}));
    }
}

// ---------------------------------------------------------------- pages

TEST_F(PurchasePrintTest, DeliveryPagesSumsAndTheObservationsCarryOver) {
    std::vector<LineaDoc> lineas;
    for (int i = 1; i <= 25; ++i)
        lineas.push_back({.articulo = i == 9 ? "P2" : "P1", .cant = i == 1 ? "1.25" : "2"});
    documento(22, 30, "R1", "000030", lineas);
    formatos::articulo(db, "P2", "Tuerca corta", "uno\ndos\ntres\ncuatro\ncinco");
    // "S" and "N" are the format's setting for going on to further pages. Both must split the
    // description, but only "S" goes on to print all 25 lines.
    for (const char* paginas : {"S", "N"}) {
        SCOPED_TRACE(paginas);
        // The format of the previous round goes first, because the helper below inserts the same
        // type and prefix again.
        db.exec("delete from formatos where tido_cod = 22 and pref_pre = 'R1'");
        formato(22, "R1",
                {{.dato = "NUMERO ITEM", .posx = 100, .posy = 500, .repite = "S"},
                 {.dato = "ARTICULO DESC. ADICIONAL", .posx = 300, .posy = 500, .repite = "S"},
                 {.dato = "SUMA CANTIDADES", .posx = 700, .posy = 100, .formato = "2"},
                 {.dato = "NUMERO PAGINA", .posx = 1200, .posy = 100},
                 {.dato = "TOTAL FACTURA", .posx = 1300, .posy = 1900, .liquida = "S", .formato = "2"}},
                10, paginas);
        imprima<Tfimprremisionc>(&Tfdmcmp::id_remision_impr, 30);
        const page::Document& doc = ultimo();
        // Page 1: the sum of all 25 lines; item 9 and the first of its five observation lines,
        // then "PASAN" 100 units left of the total and the page number one higher.
        EXPECT_EQ(en(doc.pages[0], "49.25").size(), 1u);
        const auto pasan = doc.find("PASAN");
        ASSERT_EQ(pasan.size(), 1u);
        EXPECT_EQ(en(doc.pages[0], "PASAN").size(), 1u);
        // The word shares the height of the total, whose posy is 1900: 1900 x 0.0055 = 10.45
        // inches.
        EXPECT_NEAR(pasan[0]->at.y(), 1900 * kEv, 1e-9);
        ASSERT_GE(doc.pageCount(), 2);
        EXPECT_EQ(en(doc.pages[1], "2").size(), 1u);   // its page number
        // The fifth line of the description falls on page 2 only, which shows that the rest of the
        // block is carried over and neither lost nor printed twice.
        EXPECT_EQ(en(doc.pages[0], "cinco").size(), 0u);
        EXPECT_EQ(en(doc.pages[1], "cinco").size(), 1u);
        if (QString::fromLatin1(paginas) == "S") {
            // The ordinary breaks carry no "PASAN"; every line printed.
            for (int i = 1; i <= 25; ++i)
                EXPECT_EQ(doc.find(QString::number(i)).size() > 0, true) << i;
            EXPECT_GE(doc.pageCount(), 3);
        } else {
            // Without pages the block's break still happens; the lines stop with the page.
            EXPECT_EQ(doc.pageCount(), 2);
            // Lines that do not fit are dropped without a further page, so the last item number is
            // nowhere in the document.
            EXPECT_TRUE(doc.find("25").empty());
        }
    }
}

// Compares, page by page, which items were drawn and on which row. The rule checked is that page 1
// leaves its first row empty and the later pages do not.
TEST_F(PurchasePrintTest, QuotationStartsOneLineDownOnItsFirstPage) {
    std::vector<LineaDoc> lineas(12);
    documento(25, 40, "Q1", "000040", lineas);
    struct Caso {
        std::optional<int> por_pagina;
        const char* paginas;
        std::vector<std::vector<std::pair<int, int>>> esperado;   // per page: (item, offset)
    };
    // With ten rows a page, page 1 has room for items 1 to 9 on rows 1 to 9, and page 2 takes
    // items 10 to 12 from row 0.
    std::vector<std::pair<int, int>> p1, p2;
    for (int i = 1; i <= 9; ++i) p1.push_back({i, i});
    for (int i = 10; i <= 12; ++i) p2.push_back({i, i - 10});
    // The pages expected when the format gives no usable number of lines: one item on each, the
    // first on row 1 and the others on row 0.
    std::vector<std::vector<std::pair<int, int>>> una_por_pagina;
    una_por_pagina.push_back({{1, 1}});
    for (int i = 2; i <= 12; ++i) una_por_pagina.push_back({{i, 0}});
    // A number of 0 and a missing one behave alike and still print item 1 on page 1. A true 1 does
    // not: the empty first row already uses up the page, and without further pages no item is
    // printed.
    const Caso casos[] = {
        {10, "S", {p1, p2}},
        {10, "N", {p1}},
        {0, "S", una_por_pagina},
        {std::nullopt, "S", una_por_pagina},
        {1, "N", {{}}},   // one line a page: page 1 holds none
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.paginas) + " " + std::to_string(c.por_pagina.value_or(-1)));
        db.exec("delete from formatos where tido_cod = 25 and pref_pre = 'Q1'");
        formato(25, "Q1", {{.dato = "NUMERO ITEM", .posx = 100, .posy = 500, .repite = "S"}}, c.por_pagina, c.paginas);
        imprima<Tfimprcotizaci>(&Tfdmcmp::id_cotizacion_impr, 40);
        const page::Document& doc = ultimo();
        ASSERT_EQ(doc.pageCount(), int(c.esperado.size()));
        for (size_t p = 0; p < c.esperado.size(); ++p) {
            std::vector<std::pair<int, int>> visto;
            // Turns the height back into a row number: repeated lines are 40 units apart from posy
            // 500, so a text at 540 units is on row 1. Rounding absorbs the error of the division.
            for (auto* t : doc.pages[p].texts())
                visto.push_back({t->text.toInt(), int(std::lround((t->at.y() / kEv - 500) / 40))});
            EXPECT_EQ(visto, c.esperado[p]) << "page " << p + 1;
        }
    }
}

// The same time is printed by the invoice and by the quotation, and only the quotation keeps the
// fraction of the second.
TEST_F(PurchasePrintTest, TheQuotationPrintsTheWholeRegistrationTime) {
    for (int tipo : {21, 25}) {
        SCOPED_TRACE(tipo);
        documento(tipo, 41, "T1", "000041", {{}});
        // The audit row is expected to exist already from the insertion of the document; the
        // update only gives it a known time with four decimals.
        db.exec("update auditoria set audi_hora = '10:11:12.3456' where tido_cod = ? and audi_iddoc = 41", {tipo});
        formato(tipo, "T1", {{.dato = "HORA REGISTRO", .posx = 100, .posy = 100}});
        if (tipo == 21)
            imprima<Tfimprfacturac>(&Tfdmcmp::id_factura_impr, 41);
        else
            imprima<Tfimprcotizaci>(&Tfdmcmp::id_cotizacion_impr, 41);
        // The quotation cuts the fraction at three decimals and does not round it: .3456 gives
        // .345, not .346.
        EXPECT_EQ(textos(ultimo()), QStringList{tipo == 25 ? "10:11:12.345" : "10:11:12"});
    }
}

// ---------------------------------------------------------------- lookups

TEST_F(PurchasePrintTest, LookupsOfTheInvoice) {
    // One invoice is printed four times below with different project and price list settings,
    // while the user and supplier data stay the same.
    documento(21, 50, "L1", "000050", {{.articulo = "P1"}});
    // "REFERENCIA" joins three columns of this row with hyphens, so the project NEG1 must print as
    // P1-C1-S1.
    db.exec("insert into proyectos_ventas (prvt_numero, grvt_id, lnvt_id, prvt_proy, prvt_centro, prvt_subc) "
            "values ('NEG1', 'G', 'L', 'P1', 'C1', 'S1')");
    db.exec("insert into lista_precios (lipr_cod, lipr_nom) values (77, 'Lista de prueba')");
    // The sale price comes from the list named in the configuration and not from the invoice:
    // 1234.5 in list 77 prints as $1,234.50.
    db.exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (77, 'P1', 1234.5)");
    db.exec("update or insert into usuario (user_cod, user_tel, user_email) values ('U1', '111', 'u1@x.co') "
            "matching (user_cod)");
    db.exec("update or insert into usuario (user_cod, user_tel, user_email) values ('U2', '222', 'u2@x.co') "
            "matching (user_cod)");
    // Two more insert audit rows of the invoice: the newest names U2.
    for (const char* u : {"U1", "U2"}) {
        // The insert returns the id the row really got, and the update uses that id to set the
        // user on this row alone. U2 goes in last, so its row is the newest and its telephone and
        // e-mail are the ones printed.
        const fb::Value audi = db.scalar("insert into auditoria (audi_id, tido_cod, audi_iddoc, audi_oper) "
                                         "values (0, 21, 50, 'I') returning audi_id");
        db.exec("update auditoria set audi_usuario = ? where audi_id = ?", {QString::fromLatin1(u), audi});
    }
    formato(21, "L1",
            {{.dato = "REFERENCIA", .posx = 100, .posy = 100},
             {.dato = "USUARIO TELEFONO", .posx = 400, .posy = 100},
             {.dato = "USUARIO EMAIL", .posx = 600, .posy = 100},
             {.dato = "TERCERO EMAIL", .posx = 800, .posy = 100},
             {.dato = "CONTACTO PROVEEDOR", .posx = 1000, .posy = 100},
             {.dato = "USUARIO REGISTRO", .posx = 1200, .posy = 100},
             {.dato = "PRECIO VENTA", .posx = 100, .posy = 500, .repite = "S", .formato = "2"}});
    struct Caso {
        const char* negocio;
        const char* lista;
        QStringList textos;
    };
    // An invoice without a project, or with one that does not exist, prints "--". The price prints
    // only when the setting is the number of a list that has the article; an empty text, one that
    // is no number or a list without it gives no text and no error.
    const Caso casos[] = {
        {nullptr, "", {"--", "222", "u2@x.co", "ventas@uno.co", "Ana Ruiz"}},
        {"NEG1", "77", {"P1-C1-S1", "222", "u2@x.co", "ventas@uno.co", "Ana Ruiz", "$1,234.50"}},
        {"OTRO", "1 or 1=1", {"--", "222", "u2@x.co", "ventas@uno.co", "Ana Ruiz"}},
        {"NEG1", "5", {"P1-C1-S1", "222", "u2@x.co", "ventas@uno.co", "Ana Ruiz"}},   // no price in that list
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        // A case without a project stores null in the column, not an empty text.
        db.exec("update facturas_compra set faco_negocio = ? where faco_id = 50",
                {c.negocio ? fb::Value(QString::fromLatin1(c.negocio)) : fb::Value()});
        ajuste("COMPRAS", "DOCUMENTOS", "CODIGO DE LISTA DE PRECIOS A IMPRIMIR EN DOCUMENTOS", QString::fromLatin1(c.lista));
        imprima<Tfimprfacturac>(&Tfdmcmp::id_factura_impr, 50);
        // Both lists are sorted, as the order in which the items are drawn is not part of what is
        // checked here.
        QStringList vistos = textos(ultimo()), esperados = c.textos;
        vistos.sort();
        esperados.sort();
        EXPECT_EQ(vistos, esperados);
    }
    // The registering user U2 is no user of the program: said once per print, no name printed.
    EXPECT_EQ(guion.texts().count("Nombre de usuario incorrecto"), 4);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// A lookup made to fail in the database: the print must answer false, leave no file and keep the
// window open.
TEST_F(PurchasePrintTest, ADatabaseErrorOfALookupEndsThePrintWithoutAFile) {
    documento(22, 70, "E1", "000070", {{}});
    // The format's single item needs the user's telephone, so the print cannot avoid the statement
    // that fails.
    formato(22, "E1", {{.dato = "TELEFONO USUARIO", .posx = 100, .posy = 100}});
    // The lookup's statement no longer prepares (the owner's attachment changes the table).
    s.layout.attachCompany()->exec("alter table usuario drop user_tel");
    // The path is new in this test's folder, so a file found there at the end could only come from
    // the failed print.
    const QString ruta = s.directorio.path() + "/remision.pdf";
    fdmcmp->id_remision_impr = "70";
    QPointer<Tfimprremisionc> w = new Tfimprremisionc;
    // The print is called from the script to read its result while the window is still open. As
    // the failure does not close the window, Esc has to, or showModal would not return.
    guion.modal([&](kit::Window* v) {
        EXPECT_FALSE(w->imprima_pdf(ruta));
        EXPECT_TRUE(v->isVisible());   // the failed print leaves the window for another try
        QTest::keyClick(v, Qt::Key_Escape);
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(QFile::exists(ruta));
    // Told once, through the error handling.
    EXPECT_EQ(guion.texts().filter("USER_TEL").size(), 1) << guion.texts().join('|').toStdString();
}

// ---------------------------------------------------------------- the label hand-off

TEST_F(PurchasePrintTest, TickedLabelsHandTheInvoiceArticlesToTheLabelPrint) {
    // P1 is on three lines and P2 on one. The list handed to the label print must keep the repeats
    // and the order of the lines.
    documento(21, 60, "H1", "000060", {{.articulo = "P1"}, {.articulo = "P1"}, {.articulo = "P1"}, {.articulo = "P2"}});
    int abiertas = 0;
    QStringList lista;
    // Stands in for the label print's window. It reads articulos_reporte at the moment it is
    // created, so the invoice's window must have filled the table before it opens this one. The
    // function holds references to the test's local variables and is therefore removed again
    // before the test ends.
    ventanas::registre("Tfimprarticulo", [&] {
        ++abiertas;
        fb::Statement st(db, "select arti_cod from articulos_reporte order by arre_orden");
        st.execute();
        lista.clear();
        while (st.next())
            lista << st.value(0).toString();
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);

    struct Caso {
        bool con_formato, marcado;
    };
    // The label print depends on the tick alone: it opens also when the invoice has no format and
    // nothing was printed. The third case shows that without the tick a normal print hands nothing
    // over.
    for (const Caso& c : {Caso{true, true}, Caso{false, true}, Caso{true, false}}) {
        SCOPED_TRACE(std::to_string(c.con_formato) + std::to_string(c.marcado));
        db.exec("delete from formatos where tido_cod = 21 and pref_pre = 'H1'");
        if (c.con_formato)
            formato(21, "H1", {{.dato = "ARTICULO CODIGO", .posx = 100, .posy = 500, .repite = "S"}});
        abiertas = 0;
        lista.clear();
        // These fields belong to shared data modules and keep their values from one round to the
        // next, so they are cleared for the later checks to see only what this round wrote.
        s.dm->articulo_elegido.clear();
        fdmfact->id_revision_precios.clear();
        fdmArt->rotulos_documento = false;
        // Jobs and messages accumulate over the whole test, so each round compares with the counts
        // taken here.
        const qsizetype trabajos = printers.jobs().size();
        const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
        fdmcmp->id_factura_impr = "60";
        QPointer<Tfimprfacturac> w = new Tfimprfacturac;
        EXPECT_FALSE(w->CBRotulos->isChecked());   // unticked at opening
        EXPECT_EQ(w->CBRotulos->text(), "Imprimir rótulos de artículos");
        guion.modal([&](kit::Window* v) {
            w->CBRotulos->setChecked(c.marcado);
            QTest::keyClick(v, Qt::Key_F2);
        });
        // The second script is queued only when the label window is expected; otherwise it would
        // wait for a window that never opens.
        if (c.marcado)
            guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });   // the label print
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_EQ(printers.jobs().size(), trabajos + (c.con_formato ? 1 : 0));
        EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + (c.con_formato ? 0 : 1));
        EXPECT_EQ(abiertas, c.marcado ? 1 : 0);
        if (c.marcado) {
            // One row per invoice line, in line order and with the repeats.
            EXPECT_EQ(lista, (QStringList{"P1", "P1", "P1", "P2"}));
            // The chosen article is left at the last one of the list.
            EXPECT_EQ(s.dm->articulo_elegido, "P2");
            EXPECT_EQ(fdmfact->id_revision_precios, "60");
            EXPECT_TRUE(fdmArt->rotulos_documento);
        } else {
            // Without the tick the invoice's id and the label mark stay as they were cleared
            // above.
            EXPECT_TRUE(fdmfact->id_revision_precios.isEmpty());
            EXPECT_FALSE(fdmArt->rotulos_documento);
        }
    }
    // Takes the registration away both for the case below and because its function refers to
    // variables of this test.
    ventanas::retire("Tfimprarticulo");
    // Not registered: the status bar's warning, nothing fails.
    fdmcmp->id_factura_impr = "60";
    // The box is ticked with no label window to open. The print window must still finish and close
    // as usual.
    QPointer<Tfimprfacturac> w = new Tfimprfacturac;
    guion.modal([&](kit::Window* v) {
        w->CBRotulos->setChecked(true);
        QTest::keyClick(v, Qt::Key_F2);
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.failures().isEmpty());
}


// ---------------------------------------------------------------- the purchase order

// Order `id` of supplier 800, prefix OC01: one line per (warehouse, article, quantity, total
// with 19 % VAT included).
void orden(fb::Database& db, int id, const QString& numero,
           const std::vector<std::tuple<const char*, const char*, const char*, const char*>>& lineas) {
    // Only the prefix, number and date of the header are written. Tests that print the order's
    // totals, dates or terms add them with their own update.
    compras::inserte(db, compras::Cabecera{.tipo = 23, .id = id, .numero = numero, .prefijo = QStringLiteral("OC01"),
                                           .fecha = QDate(2026, 12, 10)});
    int item = 0;
    for (const auto& [bodega, articulo, cant, total] : lineas) {
        // Each line has its own warehouse, unlike the lines of the other documents; the range of
        // the order print selects by it.
        const int fila = compras::inserte(db, compras::Linea{.tipo = 23, .id = id, .item = ++item,
                                                             .articulo = QString::fromLatin1(articulo),
                                                             .bodega = QString::fromLatin1(bodega),
                                                             .cant = dec(cant)});
        // The total includes 19 % VAT, so the tax is 19 of every 119: 1190 gives 190 and leaves a
        // base of 1000. It is rounded to cents, as totals that are no multiple of 119 would not
        // divide exactly.
        const Decimal t = dec(total), iva = (t * Decimal(19) / Decimal(119)).round(2);
        db.exec("update ordenes_compra_detalle set ocde_ivaporc = 19, ocde_ivamonto = ?, ocde_total = ? "
                "where ocde_id = ?",
                {iva, t, fila});
    }
}

// Makes the warehouses 01 up to hasta with names such as "Bodega 2". Those that exist are renamed
// and made active, so it can be called again with a higher number, as the test of the ten columns
// does.
void bodegas(fb::Database& db, int hasta) {
    for (int b = 1; b <= hasta; ++b)
        db.exec("update or insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values (?, ?, 0, 'S') "
                "matching (bode_cod)",
                {QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0')), QStringLiteral("Bodega %1").arg(b)});
}

TEST_F(PurchasePrintTest, OrderProcedureTakesTheLinesOfTheWarehouseRange) {
    bodegas(db, 3);
    // The lines are deliberately out of warehouse order: items 1 to 4 lie in 03, 01, 02 and 01.
    // This tells apart the order of the rows, by item, and that of the warehouse columns, by code.
    orden(db, 123, "000123",
          {{"03", "P1", "2", "1190"}, {"01", "P2", "3", "238"}, {"02", "P1", "5", "119"}, {"01", "P1", "7", "595"}});
    db.exec("insert into tipos_moneda (timo_cod, timo_nombre) values (7, 'Dólar')");
    // The order's total is the sum of its lines, 1190 + 238 + 119 + 595 = 2142, with 342 of VAT.
    // The delivery term points at the row with the lowest id, and the expected text is read from
    // that same row.
    db.exec("update ordenes_compra set ordc_validez = 15, ordc_diaspago = 30, ordc_diasllega = 8, "
            "ordc_vence = '2026-12-25', ordc_fecpago = '2027-01-09', ordc_fecllega = '2026-12-18', "
            "ordc_moneda = 7, ordc_condentrega = 'Puerta a puerta', ordc_termpago = 'Contado', teen_cod = "
            "(select min(teen_id) from terminos_entrega), ordc_total = 2142, ordc_ivamonto = 342 where ordc_id = 123");
    const QString entrega = db.scalar("select teen_obs from terminos_entrega where teen_id = "
                                      "(select min(teen_id) from terminos_entrega)").toString();

    struct Caso {
        const char *desde, *hasta;
        QStringList items;              // in item order
        QStringList bodegas;            // BOD1 .. BOD0
        QStringList cantb;              // CANTB1 .. CANTB0 of the first row
        const char* subtotal;           // sums over the range's lines
        const char *total, *iva;        // the order's, or the share of the range's warehouses
        const char* bodega;             // the range's warehouse when its lines lie in one
    };
    // Range 01 to 01 takes items 2 and 4: 238 + 595 = 833 with 133 of VAT, so a subtotal of 700.
    // Range 02 to 03 takes items 1 and 3, and with two warehouses CODBODEGA stays at 01, which is
    // outside the range. The last range has no lines: no row comes back and its null pointers are
    // not read.
    const Caso casos[] = {
        {"0", "zz", {"1", "2", "3", "4"}, {"01", "02", "03"}, {"0", "0", "2"}, "1800", "2142", "342", "01"},
        {"01", "01", {"2", "4"}, {"01"}, {"3"}, "700", "833", "133", "01"},
        {"02", "03", {"1", "3"}, {"02", "03"}, {"0", "2"}, "1100", "1309", "209", "01"},
        {"03", "03", {"1"}, {"03"}, {"2"}, "1000", "1190", "190", "03"},
        {"04", "09", {}, {}, {}, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.desde, c.hasta).toStdString());
        fb::Statement st(db, "select * from impr_ordencmp(?, ?, ?)");
        // The bounds are compared as text. "0" and "zz" lie on either side of the two-digit codes,
        // which makes them the bounds for the whole order.
        st.bind(0, 123);
        st.bind(1, QString::fromLatin1(c.desde));
        st.bind(2, QString::fromLatin1(c.hasta));
        st.execute();
        QStringList items;
        while (st.next()) {
            // The columns and sums are checked on the first row only. There item 1 lies in
            // warehouse 03, so its quantity of 2 stands in the third column and the first two hold
            // 0.
            if (items.isEmpty()) {
                QStringList bods, cants;
                // The tenth column is named with 0, so the names run from 1 to 9 and end in 0.
                for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
                    const QString b = st.value(QStringLiteral("BOD") + n).toString();
                    if (!b.isEmpty()) {
                        bods << b;
                        cants << st.value(QStringLiteral("CANTB") + n).toString();
                    } else {
                        // A column without a warehouse still carries a quantity of 0, not null.
                        EXPECT_EQ(st.value(QStringLiteral("CANTB") + n).toString(), "0");
                    }
                }
                EXPECT_EQ(bods, c.bodegas);
                EXPECT_EQ(cants, c.cantb);
                EXPECT_EQ(st.value("SUBTOTAL").toString(), c.subtotal);
                EXPECT_EQ(st.value("SUMA1").toString(), c.subtotal);
                EXPECT_EQ(st.value("TOTALFAC").toString(), c.total);
                EXPECT_EQ(st.value("IVAMONTO").toString(), c.iva);
                EXPECT_EQ(st.value("CODBODEGA").toString(), c.bodega);
            }
            items << st.value("ITEM").toString();
            EXPECT_EQ(st.value("PREF").toString(), "OC01");
            EXPECT_EQ(st.value("NUMERO").toString(), "000123");
            EXPECT_EQ(st.value("NOMTERCERO").toString(), "Proveedor uno");
            EXPECT_EQ(st.value("DIASVENCE").toInt(), 15);
            EXPECT_EQ(st.value("DIASPAGO").toInt(), 30);
            EXPECT_EQ(st.value("DIASLLEGA").toInt(), 8);
            EXPECT_EQ(st.value("VENCE").toDate(), QDate(2026, 12, 25));
            EXPECT_EQ(st.value("FECPAGO").toDate(), QDate(2027, 1, 9));
            EXPECT_EQ(st.value("FECLLEGA").toDate(), QDate(2026, 12, 18));
            EXPECT_EQ(st.value("MONEDA").toString(), "Dólar");
            EXPECT_EQ(st.value("CONDENTREGA").toString(), "Puerta a puerta");
            EXPECT_EQ(st.value("TERMINOSPAGO").toString(), "Contado");
            EXPECT_EQ(st.value("ENTREGA").toString(), entrega);
        }
        EXPECT_EQ(items, c.items);
    }
    // An order that does not exist gives no row, even with the widest range.
    EXPECT_EQ(db.scalar("select count(*) from impr_ordencmp(999, '0', 'zz')").toInt(), 0);
}

TEST_F(PurchasePrintTest, OrderPagesPerWarehouseTakeTheirShareAndAddUpToTheOrder) {
    bodegas(db, 2);
    // 46,000 + VAT in 01; 10,000 and 15,000 + VAT in 02; 10 % footer discount, the VAT
    // after it, withholdings at source and ICA.
    orden(db, 125, "000125", {{"01", "P1", "1", "54740"}, {"02", "P2", "1", "11900"}, {"02", "P1", "1", "17850"}});
    // The discount is 7,100, which leaves 63,900; its VAT is 12,141 and the total 76,041. The
    // withholding at source is 2.5 % of 63,900, or 1,597.50, while the ICA rate counts per
    // thousand: 63,900 x 0.966 / 1,000 = 61.73.
    db.exec("update ordenes_compra set ordc_dtoporc = 10, ordc_dtomonto = 7100, ordc_ivamonto = 12141, ordc_total = 76041, "
            "ordc_rtfteporc = 2.5, ordc_rtftemonto = 1597.50, ordc_rticaporc = 0.966, ordc_rticamonto = 61.73 "
            "where ordc_id = 125");
    // Reads the page of one warehouse by giving the same code as both bounds. The values are
    // joined in the order of the select, and an order without lines there gives an empty text.
    auto pagina = [&](const char* bodega) {
        fb::Statement st(db, "select first 1 codbodega, nombodega, subtotal, dtomonto, ivamonto, totalfac, totalpagar, "
                             "rteftemonto, rteicamonto, rteicaporc from impr_ordencmp(125, ?, ?)");
        st.bind(0, QString::fromLatin1(bodega));
        st.bind(1, QString::fromLatin1(bodega));
        st.execute();
        QStringList f;
        if (st.next())
            for (int i = 0; i < 10; ++i) f << st.value(i).toString();
        return f.join('|');
    };
    // 46,000 less 10 % is 41,400; with 7,866 of VAT the total is 49,266. Less 1,035 at source and
    // 39.99 of ICA, 48,191.01 are left to pay.
    EXPECT_EQ(pagina("01"), "01|Bodega 1|46000|4600|7866|49266|48191.01|1035|39.99|0.966");
    // 25,000 less 10 % is 22,500; with 4,275 of VAT the total is 26,775. The ICA share of 21.74
    // and the 39.99 of the other page make up the order's 61.73 to the cent.
    EXPECT_EQ(pagina("02"), "02|Bodega 2|25000|2500|4275|26775|26190.76|562.5|21.74|0.966");
    // The pages add up to the order: 49,266 + 26,775 = 76,041 and 48,191.01 + 26,190.76 =
    // 76,041 - 1,597.50 - 61.73.
    EXPECT_EQ(db.scalar("select first 1 totalfac || '|' || totalpagar from impr_ordencmp(125, '0', 'zz')").toString(),
              "76041.00|74381.77");
}

TEST_F(PurchasePrintTest, OrderProcedureFillsTenWarehouseColumnsAtMost) {
    bodegas(db, 11);
    std::vector<std::tuple<const char*, const char*, const char*, const char*>> lineas;
    // Item 1 lies in warehouse 11 and item 11 in warehouse 01, and each quantity equals its
    // warehouse's number. A value in the wrong column is therefore seen at once.
    static const char* const codigos[] = {"11", "10", "09", "08", "07", "06", "05", "04", "03", "02", "01"};
    static const char* const cantidades[] = {"11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1"};
    for (int i = 0; i < 11; ++i)
        lineas.emplace_back(codigos[i], "P1", cantidades[i], "119");
    orden(db, 124, "000124", lineas);
    fb::Statement st(db, "select * from impr_ordencmp(124, '0', 'zz')");
    st.execute();
    QStringList filas;
    while (st.next()) {
        // Each row becomes one text, its own warehouse followed by the ten columns as
        // code=quantity, so a failure shows the whole row.
        QStringList f{st.value("BODITEM").toString()};
        for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
            f << st.value(QStringLiteral("BOD") + n).toString() + "=" + st.value(QStringLiteral("CANTB") + n).toString();
        filas << f.join(' ');
    }
    ASSERT_EQ(filas.size(), 11);
    // By code: 01 .. 10 fill the columns, 11 has none.
    EXPECT_EQ(filas[0], "11 01=0 02=0 03=0 04=0 05=0 06=0 07=0 08=0 09=0 10=0");
    // Item 2 lies in warehouse 10, the last that gets a column, so its quantity is in the one
    // named with 0.
    EXPECT_EQ(filas[1], "10 01=0 02=0 03=0 04=0 05=0 06=0 07=0 08=0 09=0 10=10");
    EXPECT_EQ(filas[10], "01 01=1 02=0 03=0 04=0 05=0 06=0 07=0 08=0 09=0 10=0");
}


// The order print's format: supplier, number, SUMA CANTIDADES and the lines' article and
// quantity.
class OrderPrintTest : public PurchasePrintTest {
protected:
    // The format is written here once for the order tests. Those that need other items delete
    // these from formato_datos and keep the format's own row.
    void SetUp() override {
        PurchasePrintTest::SetUp();
        bodegas(db, 3);
        formato(23, "OC01",
                {{.dato = "TERCERO NOMBRE", .posx = 100, .posy = 100},
                 {.dato = "NUMERO PAGINA", .posx = 1300, .posy = 100},
                 {.dato = "ARTICULO DESCRIPCION", .posx = 100, .posy = 300, .repite = "S"},
                 {.dato = "BODEGA ITEM", .posx = 800, .posy = 300, .repite = "S"},
                 {.dato = "SUMA CANTIDADES", .posx = 1000, .posy = 1300, .liquida = "S", .formato = "2"}});
    }
    // Opens Tfimprorden on order `id`, lets `antes` set it up and presses `tecla`.
    QPointer<Tfimprorden> abra(int id, int tecla, const std::function<void(Tfimprorden*)>& antes = {}) {
        // Unlike the windows of the other documents, this one does not clear the hand-off when it
        // is created: the id must last until a print or mail run ends, since one window may need
        // several tries.
        fdmcmp->id_orden_impr = QString::number(id);
        QPointer<Tfimprorden> w = new Tfimprorden;
        EXPECT_EQ(fdmcmp->id_orden_impr, QString::number(id));   // kept until a print run ends
        // antes sets the warehouses and the page box before the key. The key is a parameter
        // because F2 prints and F12 sends the order by e-mail.
        guion.modal([antes, tecla](kit::Window* v) {
            if (antes)
                antes(static_cast<Tfimprorden*>(v));
            QTest::keyClick(v, Qt::Key(tecla));
        });
        w->showModal(s.principal);
        vuelva(s);
        return w;
    }
    // Selects by the code stored with the entry and not by the text shown. An empty code picks the
    // first entry, which stands for no warehouse chosen.
    static void elija(QComboBox* lista, const QString& codigo) { lista->setCurrentIndex(lista->findData(codigo)); }
    // Per job from the `desde`th: its title and its texts in drawing order.
    QStringList trabajos(int desde) const {
        // Jobs accumulate over a test, so the caller passes the count it had before its run. Title
        // and texts are joined into one string per job, which keeps the order of drawing in the
        // comparison.
        QStringList r;
        for (const auto& j : printers.jobs().mid(desde)) {
            QStringList t;
            for (auto* x : j.document.texts())
                t << x->text;
            r << j.title + ": " + t.join('|');
        }
        return r;
    }
};

TEST_F(OrderPrintTest, TheWindowAndItsWarehouseRange) {
    fdmcmp->id_orden_impr = "123";
    orden(db, 123, "000123", {{"01", "P1", "2", "119"}});
    QPointer<Tfimprorden> w = new Tfimprorden;
    EXPECT_EQ(w->windowTitle(), "Impresión de ordenes de compra");
    EXPECT_EQ(w->size(), QSize(359, 178));
    EXPECT_EQ(w->Label1->text(), "Prepare la impresora y presione Imprimir para generar la orden");
    EXPECT_EQ(w->SpeedButton1->text(), "F2: Imprimir");
    EXPECT_EQ(w->SpeedButton2->text(), "F12:Email");
    EXPECT_EQ(w->SBSalir->text(), "ESC: Salir");
    EXPECT_EQ(w->ckpagina->text(), "Imprimir una página por cada bodega");
    EXPECT_FALSE(w->ckpagina->isChecked());
    // Empty at opening, then the warehouses by name, code and name shown.
    ASSERT_EQ(w->bodini->count(), 1 + db.scalar("select count(*) from bodega").toInt());
    EXPECT_EQ(w->bodini->currentData().toString(), "");
    EXPECT_EQ(w->Bodfin->currentData().toString(), "");
    EXPECT_EQ(w->bodini->itemText(w->bodini->findData("02")), "02 - Bodega 2");
    QStringList nombres;
    // The code and its separator, as in "02 - ", take five characters, so what is left is the
    // name. Comparing with a sorted copy shows that the list runs by name and not by code.
    for (int i = 1; i < w->bodini->count(); ++i)
        nombres << w->bodini->itemText(i).mid(5);
    QStringList ordenados = nombres;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(nombres, ordenados);

    using R = std::pair<QString, QString>;
    struct Caso { const char *desde, *hasta; R rango; };
    // Nothing chosen means the whole order, and a single choice in either list means that one
    // warehouse, used for both ends.
    for (const Caso& c : {Caso{"", "", R{"0", "zz"}}, Caso{"01", "", R{"01", "01"}}, Caso{"", "03", R{"03", "03"}},
                          Caso{"01", "03", R{"01", "03"}}}) {
        elija(w->bodini, c.desde);
        elija(w->Bodfin, c.hasta);
        EXPECT_EQ(w->rango(), c.rango) << c.desde << "-" << c.hasta;
    }
    // Esc: nothing printed, the hand-off left as it was.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_Escape); });
    // Esc does not count as a run, so the order's id is still there afterwards, while a print
    // clears it.
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_EQ(fdmcmp->id_orden_impr, "123");
}

TEST_F(OrderPrintTest, OneJobForTheRangeOrOnePerWarehouseWithLines) {
    // Warehouse names order 03 before 01: "A tercera", "B primera", "C segunda".
    db.exec("update bodega set bode_nom = 'B primera' where bode_cod = '01'");
    db.exec("update bodega set bode_nom = 'C segunda' where bode_cod = '02'");
    db.exec("update bodega set bode_nom = 'A tercera' where bode_cod = '03'");
    // Warehouse 01 has items 1 and 3, 03 has item 2 and 02 none, so the pages by warehouse differ
    // from the item order.
    orden(db, 123, "000123", {{"01", "P1", "2", "119"}, {"03", "P2", "5", "119"}, {"01", "P2", "4", "119"}});

    struct Caso {
        const char *desde, *hasta;
        bool por_bodega;
        QStringList trabajos;
    };
    // The start that the expected jobs share: the title, the supplier and page number 1. Each
    // warehouse's job is a document of its own and starts again at page 1.
    const QString t = QStringLiteral("Orden de compra No. OC01000123: Proveedor uno|1|");
    // The single job runs in item order and sums 2 + 5 + 4 = 11. By warehouse, 03 comes first
    // because its name does, with 5, then 01 with 2 + 4 = 6; 02 lies in the range but has no lines
    // and gives no job. A range without lines gives a message in place of a job.
    const Caso casos[] = {
        {"", "", false,
         {t + "Tornillo de prueba|01|Tuerca de prueba|03|Tuerca de prueba|01|11.00"}},
        {"01", "03", true,
         {t + "Tuerca de prueba|03|5.00", t + "Tornillo de prueba|01|Tuerca de prueba|01|6.00"}},
        {"01", "", false, {t + "Tornillo de prueba|01|Tuerca de prueba|01|6.00"}},
        {"02", "02", true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1-%2 %3").arg(c.desde, c.hasta).arg(c.por_bodega).toStdString());
        const int antes = int(printers.jobs().size());
        QPointer<Tfimprorden> w = abra(123, Qt::Key_F2, [&](Tfimprorden* v) {
            elija(v->bodini, c.desde);
            elija(v->Bodfin, c.hasta);
            v->ckpagina->setChecked(c.por_bodega);
        });
        EXPECT_EQ(trabajos(antes), c.trabajos);
        // An empty range still ends the run: the user is told, the window closes and the hand-off
        // is cleared as after a print.
        if (c.trabajos.isEmpty())
            EXPECT_EQ(guion.last(), "La orden no tiene artículos en las bodegas escogidas.");
        EXPECT_TRUE(w.isNull());                       // closed
        EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());  // cleared by the run
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(OrderPrintTest, TheTenWarehouseQuantityColumnsPrint) {
    bodegas(db, 10);
    // One line per warehouse, with a quantity equal to its position, so that each value names the
    // column it must be in.
    std::vector<std::tuple<const char*, const char*, const char*, const char*>> lineas;
    static const char* const codigos[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
    static const char* const cantidades[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int i = 0; i < 10; ++i)
        lineas.emplace_back(codigos[i], "P1", cantidades[i], "119");
    orden(db, 123, "000123", lineas);
    // Only the items are replaced; the format's own row, with its lines per page, stays.
    db.exec("delete from formato_datos where tido_cod = 23 and pref_pre = 'OC01'");
    int item = 0;
    for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        formatos::dato(db, "OC01", ++item,
                       Dato{.dato = QStringLiteral("CANTIDAD BODEGA") + n, .posx = 100 * item, .posy = 300,
                            .repite = "S", .documento = 23});
    abra(123, Qt::Key_F2);
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Document& d = ultimo();
    // Line i prints its quantity in column i and 0 in the other nine.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(d.find(QString::number(i) + ".00").size(), 1u) << i;
    // Ten rows of ten columns make 100 quantities, of which ten are not zero. "10.00" is not
    // counted here, so the search compares whole texts.
    EXPECT_EQ(d.find("0.00").size(), 90u);
}


TEST_F(OrderPrintTest, TheOrderHeaderItems) {
    orden(db, 123, "000123", {{"01", "P1", "2", "119"}});
    db.exec("insert into tipos_moneda (timo_cod, timo_nombre) values (7, 'Dólar')");
    // The total and the withholding are set to show that "TOTAL A PAGAR" and "RETEFUENTE MONTO"
    // print nothing on an order even when the data exist.
    db.exec("update ordenes_compra set ordc_diaspago = 30, ordc_diasllega = 8, ordc_fecllega = '2026-12-18', "
            "ordc_fecpago = '2027-01-09', ordc_moneda = 7, ordc_condentrega = 'Puerta a puerta', "
            "ordc_termpago = 'Contado', teen_cod = 1, ordc_total = 119, ordc_rtftemonto = 5 where ordc_id = 123");
    // Three items with similar names read three different places: "ENTREGA" the order's own text,
    // "TERMINOS ENTREGA" the notes of this table and "CONDICIONES DE ENTREGA" the supplier's
    // record.
    db.exec("update or insert into terminos_entrega (teen_id, teen_nom, teen_obs) values (1, 'T1', 'En bodega') "
            "matching (teen_id)");
    db.exec("update proveedores set prov_codentrega = 'Lunes a viernes' where terc_nit = '800'");
    db.exec("delete from formato_datos where tido_cod = 23 and pref_pre = 'OC01'");
    const char* const items[] = {"DIAS PAGO", "DIAS LLEGA", "FECHA LLEGA", "FECHA PAGO", "MONEDA", "ENTREGA",
                                 "TERMINOS PAGO", "TERMINOS ENTREGA", "CONDICIONES DE ENTREGA",
                                 // not the order's: nothing
                                 "TOTAL A PAGAR", "RETEFUENTE MONTO", "IVA TARIFA 1", "VENCE LETRAS", "LOTE"};
    int item = 0;
    // Each item stands 50 units below the one before it, so a text can be traced to its item. The
    // result is compared without sorting, in the order of this list.
    for (const char* n : items) {
        ++item;
        formatos::dato(db, "OC01", item, Dato{.dato = QString::fromUtf8(n), .posx = 100, .posy = 50 * item,
                                              .documento = 23});
    }
    abra(123, Qt::Key_F2);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(textos(ultimo()), (QStringList{"30", "8", "2026/12/18", "2027/01/09", "Dólar", "Puerta a puerta",
                                             "Contado", "En bodega", "Lunes a viernes"}));
}

// ---------------------------------------------------------------- the order by e-mail

class OrderMailTest : public OrderPrintTest {
protected:
    // Starts from the order print's format and adds what a mail needs: an order with lines in two
    // warehouses, the supplier's addresses, the address for the copy and the user's account.
    void SetUp() override {
        OrderPrintTest::SetUp();
        // Number 99 keeps clear of the items 1 to 5 that the base class wrote. The order's number
        // is added so that it can be looked for in the PDF.
        formatos::dato(db, "OC01", 99, Dato{.dato = "NUMERO", .posx = 1300, .posy = 50, .documento = 23});
        orden(db, 123, "000123", {{"01", "P1", "2", "119"}, {"03", "P2", "5", "119"}});
        db.exec("update terceros set terc_email = 'a@x.test,b@x.test' where terc_nit = '800'");
        ajuste("COMPRAS", "ORDENES", "CUENTA PARA ENVIAR COPIA DEL CORREO ELECTRONICO DE ORDENES DE COMPRA", "c@x.test");
        cuenta(QStringLiteral("secreta"));
        // The two company names differ on purpose: the subject must carry the one of the edit box
        // and the signature in the body the other.
        s.principal->Edcompania->setText(QStringLiteral("Compañía del ajuste"));
        s.principal->nombre_compania = QStringLiteral("Compañía de la fila");
        s.principal->telefonos_compania = QStringLiteral("555 1234");
    }
    // Writes the mail account to the row of the user the program runs as. A test can call it again
    // with another password, or repair an account it had emptied.
    void cuenta(const QString& clave, const QString& host = QStringLiteral("127.0.0.1")) {
        db.exec("update usuario set user_mailserver = ?, user_mailuser = 'compras', user_mailpass = ?, "
                "user_email = 'compras@velmora.example' where user_cod = ?",
                {host, clave, s.principal->usuario});
    }
    // The server accepts only the user and password that cuenta stores by default, so a mail that
    // arrives also proves that the program authenticated.
    testsupport::SmtpServer::Options servidor() const {
        testsupport::SmtpServer::Options o;
        o.user = QStringLiteral("compras");
        o.password = QStringLiteral("secreta");
        o.requireAuth = true;
        return o;
    }
    // The port is read from the configuration, so it has to be set after the test's server has
    // started and before the window sends.
    void puerto(int p) { ajuste("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(p)); }
    // The file the program writes and attaches. Its name has no point after "No", unlike the title
    // of the print job, which reads "No. OC01000123".
    QString archivo() const {
        return QDir(Tfprincipal::Diraplicacion()).filePath(QStringLiteral("Orden de compra No OC01000123.PDF"));
    }
    // The text of a PDF held in memory.
    QString texto_pdf(const QByteArray& bytes) {
        const QString ruta = s.directorio.path() + "/recibido.pdf";
        QFile f(ruta);
        // The file is closed before pdftotext opens it, because bytes still in the buffer would be
        // missing from what the tool reads.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        return runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    }
};

TEST_F(OrderMailTest, TheOrderGoesToItsSupplierAsOnePdf) {
    testsupport::SmtpServer server(servidor());
    puerto(server.port());
    QPointer<Tfimprorden> w = abra(123, Qt::Key_F12);
    // The wait covers the delivery to the test's server, which may end after the window has
    // closed. If nothing arrives, the messages shown to the user explain the failure.
    ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.failures().isEmpty());
    const auto correos = server.messages();
    ASSERT_EQ(correos.size(), 1);
    const auto& m = correos.first();
    EXPECT_EQ(m.authUser, "compras");
    EXPECT_EQ(m.mailFrom, "compras@velmora.example");
    // The supplier's two addresses, separated by a comma in its record, become two recipients, and
    // the copy's address is the third. It is the only one named in the "Cc" header.
    EXPECT_EQ(m.rcptTo, (QStringList{"a@x.test", "b@x.test", "c@x.test"}));
    const testsupport::ParsedMail p = testsupport::parseMail(m.data);
    EXPECT_EQ(p.decodedHeader("Cc"), "c@x.test");
    EXPECT_EQ(p.decodedHeader("Subject"), "Compañía del ajuste-ORDEN DE COMPRA No OC01000123");
    // Two parts, the text and a single PDF, though the order's lines lie in two warehouses.
    ASSERT_EQ(p.parts.size(), 2);
    const QString cuerpo = QString::fromUtf8(p.parts[0].body);
    // No footer message or signature is configured in this test, so the text ends in blank lines
    // after the rule.
    EXPECT_EQ(cuerpo, QStringLiteral("SEÑORES:\r\nProveedor uno\r\n\r\n"
                                     "Anexo órden de compra No. OC01000123 de fecha 2026/12/10 expedida a su nombre.\r\n"
                                     "\r\nCordialmente,\r\n\r\nCompañía de la fila\r\nDepartamento de compras\r\n"
                                     "555 1234\r\n\r\n\r\n________________________\r\n\r\n\r\n"));
    EXPECT_EQ(p.parts[1].filename(), "Orden de compra No OC01000123.PDF");
    EXPECT_TRUE(p.parts[1].header("Content-Type").startsWith("application/pdf"));
    const QString texto = texto_pdf(p.parts[1].body);
    for (const char* esperado : {"000123", "Proveedor uno", "Tornillo de prueba", "Tuerca de prueba"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The PDF remains in the program's folder after it is sent, and the hand-off is cleared as
    // after a print.
    EXPECT_TRUE(QFile::exists(archivo()));
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
}

TEST_F(OrderMailTest, OnePagePerWarehouseSendsEveryWarehouseInTheOneFile) {
    testsupport::SmtpServer server(servidor());
    puerto(server.port());
    // With no address for the copy the mail must have no "Cc" header at all, and only the
    // supplier's two recipients.
    ajuste("COMPRAS", "ORDENES", "CUENTA PARA ENVIAR COPIA DEL CORREO ELECTRONICO DE ORDENES DE COMPRA", "");
    // The footer is stored with plain line feeds and must reach the mail as CR LF, like the rest
    // of the text.
    ajuste("COMPRAS", "ORDENES", "MENSAJE DE PIE DE CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA", "Pie 1\nPie 2");
    ajuste("COMPRAS", "ORDENES", "FIRMA DEL CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA", "Firma");
    // The last warehouse by name has no lines of the order.
    db.exec("update bodega set bode_nom = 'ZZ vacía' where bode_cod = '02'");
    // F2 with this box ticked gives one job per warehouse; F12 must gather them in one file and
    // send one mail.
    abra(123, Qt::Key_F12, [](Tfimprorden* v) { v->ckpagina->setChecked(true); });
    ASSERT_TRUE(server.waitForMessages(1)) << guion.texts().join('|').toStdString();
    const auto m = server.messages().first();
    EXPECT_EQ(m.rcptTo, (QStringList{"a@x.test", "b@x.test"}));
    const testsupport::ParsedMail p = testsupport::parseMail(m.data);
    EXPECT_EQ(p.headerCount("Cc"), 0);
    EXPECT_TRUE(QString::fromUtf8(p.parts[0].body)
                    .endsWith("________________________\r\nPie 1\r\nPie 2\r\n\r\n\r\nFirma"));
    ASSERT_EQ(p.parts.size(), 2);
    EXPECT_EQ(p.parts[1].filename(), "Orden de compra No OC01000123.PDF");
    // The articles of both warehouses are looked for in the same file, which shows that a later
    // warehouse does not overwrite an earlier one.
    const QString texto = texto_pdf(p.parts[1].body);
    EXPECT_TRUE(texto.contains("Tornillo de prueba")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Tuerca de prueba")) << texto.toStdString();
}

TEST_F(OrderMailTest, NothingIsSentWithoutAFormatAccountOrAddressOrOnAWrongPassword) {
    testsupport::SmtpServer server(servidor());
    puerto(server.port());
    // A missing account and a missing supplier address give this same message, so the test below
    // has to count the messages shown and not only read the last one.
    const QString falta = QStringLiteral("Debe configurar una cuenta de correo para el usuario.");

    // No account, then no supplier address: the window stays open, F2 then prints.
    db.exec("update usuario set user_mailserver = '' where user_cod = ?", {s.principal->usuario});
    db.exec("update terceros set terc_email = '' where terc_nit = '800'");
    const int antes = int(printers.jobs().size());
    // All the failed tries happen in one window: F12 without an account, F12 again with the
    // account repaired but still no address, and at last the F2 that abra presses.
    QPointer<Tfimprorden> w = abra(123, Qt::Key_F2, [&](Tfimprorden* v) {
        QTest::keyClick(v, Qt::Key_F12);
        EXPECT_EQ(guion.last(), falta);
        cuenta(QStringLiteral("secreta"));
        // The text of the second failure equals that of the first, so only the count shows that
        // F12 was answered again.
        const int mostrados = int(guion.shown().size());
        QTest::keyClick(v, Qt::Key_F12);
        EXPECT_EQ(int(guion.shown().size()), mostrados + 1);
        EXPECT_EQ(guion.last(), falta);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(fdmcmp->id_orden_impr, "123");
    });
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(int(printers.jobs().size()), antes + 1);
    EXPECT_EQ(printers.jobs().last().title, "Orden de compra No. OC01000123");

    // A wrong password: the server's answer, nothing received, the window closed.
    db.exec("update terceros set terc_email = 'a@x.test' where terc_nit = '800'");
    // The server expects another password and refuses the login. Unlike a missing account or
    // address, this failure comes once the sending has begun, and it closes the window.
    cuenta(QStringLiteral("otra"));
    w = abra(123, Qt::Key_F12);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.last().startsWith("ERROR: ")) << guion.last().toStdString();
    // The prefix "ERROR: " has seven characters, so a longer text means that a reason follows it.
    EXPECT_GT(guion.last().size(), 7);

    // No format for the prefix, an older file of the order there: nothing sent, the file gone.
    cuenta(QStringLiteral("secreta"));
    // An older PDF of the same order is left in place to show that it is neither attached nor kept
    // when the new one cannot be made.
    QFile viejo(archivo());
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly) && viejo.write("%PDF-1.4 viejo") > 0);
    viejo.close();
    db.exec("delete from formato_datos where tido_cod = 23 and pref_pre = 'OC01'");
    db.exec("delete from formatos where tido_cod = 23 and pref_pre = 'OC01'");
    w = abra(123, Qt::Key_F12);
    EXPECT_EQ(guion.last(), "No se encontró el formato de impresión.");
    EXPECT_FALSE(QFile::exists(archivo()));
    // Checked at the end for the whole test: none of the failed tries delivered a message.
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_TRUE(guion.failures().isEmpty());
}


TEST_F(OrderMailTest, ABadPortAddressOrHostSendsNothing) {
    testsupport::SmtpServer server(servidor());
    // A port that is no whole number reaches the error handling; the window stays open in
    // print mode and F2 prints.
    ajuste("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", "25x");
    // Counted before the window opens, so the single job that F2 adds after the failed F12 can be
    // told apart.
    const int antes = int(printers.jobs().size());
    QPointer<Tfimprorden> w = abra(123, Qt::Key_F2, [&](Tfimprorden* v) {
        QTest::keyClick(v, Qt::Key_F12);
        EXPECT_TRUE(guion.last().contains("no es un número entero")) << guion.last().toStdString();
        EXPECT_TRUE(v->isVisible());
        // The window must leave its mail mode after the failure; otherwise the F2 that follows
        // would be taken as another mail and not as a print.
        EXPECT_FALSE(v->envio_correo);
    });
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(int(printers.jobs().size()), antes + 1);

    struct Caso { const char* direccion; int puerto; };
    // In the first case the server is reachable and one address is good, but the other has no at
    // sign, and the mail goes to neither. In the second the address is good and nothing listens on
    // the port.
    for (const Caso& c : {Caso{"a@x.test;sin-arroba", server.port()},
                          Caso{"a@x.test", testsupport::SmtpServer::closedPort()}}) {
        SCOPED_TRACE(c.direccion);
        db.exec("update terceros set terc_email = ? where terc_nit = '800'", {QString::fromLatin1(c.direccion)});
        puerto(c.puerto);
        // Both cases end the run: the window closes and the error is shown, where the port that is
        // no number left it open.
        w = abra(123, Qt::Key_F12);
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(guion.last().startsWith("ERROR: ")) << guion.last().toStdString();
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

} // namespace
