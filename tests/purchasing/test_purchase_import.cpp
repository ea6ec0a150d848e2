// The purchase invoice import offscreen on the test company database: the wizard's steps
// through their widgets, files written to a temporary folder, the invoices read back.

#include "sesion.h"

#include "platform/grid/grid.h"
#include "purchasing/importacion_compras.h"
#include "purchasing/importarcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace shelltest;

namespace {

// Fixture for the import tests. The tests read results back through db, the session's own
// connection. Each test follows the same path: mapa stores the column map, archivo writes the
// file, paso3 opens step 3 on it, and a click on BImportar runs the import. The map has to be
// stored before paso3, because the grid CMapa is already filled when the window opens.
struct PurchaseImportTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        // The invoices counted are the import's alone.
        testsupport::removeDemoPurchaseDocuments(db);
        // mapa only inserts, so rows left in kind 27 would mix with the test's own map; the first
        // test counts exactly the 9 rows it stored.
        db.exec("delete from importacion_inventario where imin_tipo = 27");
    }
    // The map of kind 27: name -> field number.
    void mapa(std::initializer_list<std::pair<const char*, int>> filas) {
        // The number is the field's position in the record counted from 1, so {"TERC_NIT", 3}
        // reads the third field. The width is a fixed 10 for each row.
        for (const auto& [dato, columna] : filas)
            db.exec("insert into importacion_inventario (imin_tipo, imin_dato, imin_columna, imin_ancho) values (27, ?, ?, 10)",
                    {QString::fromLatin1(dato), columna});
    }
    // Each call overwrites the same compras.csv, so a path kept from an earlier call leads to the
    // newest content. The bytes go out as given, which lets a test choose its encoding and line
    // ends. The QFile closes when the function returns, so the content is on disk before a window
    // reads it.
    QString archivo(const QByteArray& contenido) {
        const QString ruta = dir.filePath("compras.csv");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenido);
        return ruta;
    }
    // Step 3 on the hand-off fields as steps 1 and 2 leave them.
    QPointer<Tfimportarcmp3> paso3(const QString& ruta, int tipo = 0) {
        // The hand-off fields are filled before the window is created. Kind 0 imports invoices and
        // 1 delivery notes. Prefix, warehouse and date are the values an invoice falls back on
        // when its file has no column for them. The result is a QPointer because the window may be
        // destroyed once the import closes it.
        s.dm->importar_tipo = tipo;
        s.dm->importar_prefijo = "0000";
        s.dm->importar_bodega = "01";
        s.dm->importar_fecha = QDateTime(QDate(2024, 3, 5), QTime());
        s.dm->importar_archivo = ruta;
        s.dm->importar_separador = ",";
        s.dm->importar_delimitador = "";
        return abra<Tfimportarcmp3>(s);
    }
    // The row with id 0 is not counted; other queries on this table leave it out with the same
    // condition.
    int facturas() { return db.scalar("select count(*) from facturas_compra where faco_id <> 0").toInt(); }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toString();
    }
    // Amounts are compared as Decimal and not as text, so an expected 232 matches a stored 232.00.
    Decimal dec(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toDecimal();
    }
};

// Gives the string's UTF-16 units as raw bytes in the machine's byte order, two per unit and
// without a byte order mark. For plain ASCII text every second byte is therefore zero, which is
// what the import has to notice. The array copies the bytes, so it outlives the string.
QByteArray utf16(const QString& texto) {
    return QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
}

// The layout most tests share: prefix, number, supplier, article, quantity, unit price, VAT rate,
// whether prices include taxes (S or N), concept. It has no date or warehouse column, so those
// come from step 1.
const std::initializer_list<std::pair<const char*, int>> kMapa = {
    {"PREF_PRE", 1}, {"FACO_NUMERO", 2}, {"TERC_NIT", 3}, {"ARTI_COD", 4}, {"FCDE_CANT", 5},
    {"FCDE_PRUNIT", 6}, {"FCDE_IVAPORC", 7}, {"FACO_IMPTOS", 8}, {"FACO_CONC", 9}};

TEST_F(PurchaseImportTest, RecordsBecomeInvoicesByPrefixAndNumberWithCarriedValuesAndStepOneDefaults) {
    mapa(kMapa);
    // Three records for two invoices. The second has neither prefix nor number and so belongs to
    // 100001; it states its own price of 50 and takes over the quantity 2. The change of number in
    // the last record starts the second invoice.
    const QString ruta = archivo("0000,100001,900123456,1001,2,116,16,S,Primera\r\n"
                                 ",,,1001,,50,16,,\r\n"           // header and quantity carry over
                                 "\r\n"                           // a blank line adds nothing
                                 "0000,100002,900123456,1001,1,100,16,N,Segunda\r\n");
    auto w = paso3(ruta);
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    ASSERT_EQ(w->CMapa->rowCount(), 9);
    // A map row starts out ticked, so a user who touches nothing imports every mapped column.
    EXPECT_EQ(w->CMapa->field("IMPORTAR").asString(), "SI");
    w->BImportar->click();
    QApplication::processEvents();
    EXPECT_EQ(guion.last(), QString::fromUtf8("Importación finalizada. Se grabaron 2 facturas."));
    ASSERT_EQ(facturas(), 2);
    // The id is only assigned when the invoice is written, so it is looked up by the number the
    // file gave.
    const int id1 = db.scalar("select faco_id from facturas_compra where faco_numero = '100001'").toInt();
    EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle where faco_id = ?", {id1}).toInt(), 2);
    EXPECT_EQ(uno("select faco_conc from facturas_compra where faco_id = ?", {id1}), "Primera");
    // No date or warehouse column: step 1's.
    EXPECT_EQ(db.scalar("select faco_fecha from facturas_compra where faco_id = ?", {id1}).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(uno("select bode_cod from facturas_compra where faco_id = ?", {id1}), "01");
    EXPECT_EQ(uno("select min(bode_cod) from facturas_compras_detalle where faco_id = ?", {id1}), "01");
    // The second line kept the quantity 2; taxes included: 2 x 116 at 16 % is 232 with VAT 32.
    EXPECT_EQ(dec("select fcde_cant from facturas_compras_detalle where faco_id = ? and fcde_item = 2", {id1}), Decimal(2));
    EXPECT_EQ(dec("select fcde_total from facturas_compras_detalle where faco_id = ? and fcde_item = 1", {id1}), Decimal(232));
    EXPECT_EQ(dec("select fcde_ivamonto from facturas_compras_detalle where faco_id = ? and fcde_item = 1", {id1}), Decimal(32));
    // 232 from the first line plus 2 x 50 = 100 from the second. The S for included taxes carries
    // over too: had it been lost, 16 of VAT would be added to the 100 and the total would be 348.
    EXPECT_EQ(dec("select faco_total from facturas_compra where faco_id = ?", {id1}), Decimal(332));
    // Taxes not included: 100 + 16.
    EXPECT_EQ(dec("select faco_total from facturas_compra where faco_numero = '100002'"), Decimal(116));
    EXPECT_EQ(dec("select faco_ivamonto from facturas_compra where faco_numero = '100002'"), Decimal(16));
    // A closed window may already be destroyed, which leaves the QPointer null, or only be hidden;
    // both count as closed.
    EXPECT_TRUE(!w || !w->isVisible());   // step 3 closed
}

TEST_F(PurchaseImportTest, VatWithoutTaxesIncludedIsOnTheBaseAloneBesideTheConsumptionTax) {
    // The file has no column for the consumption tax; it comes from the article, so it is set
    // there before the import.
    db.exec("update articulo set arti_consumo = 10 where arti_cod = '1001'");
    mapa(kMapa);
    auto w = paso3(archivo("0000,100011,900123456,1001,1,100,16,N,\n"));
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    ASSERT_EQ(facturas(), 1);
    EXPECT_EQ(dec("select fcde_consumo from facturas_compras_detalle"), Decimal(10));
    EXPECT_EQ(dec("select fcde_ivamonto from facturas_compras_detalle"), Decimal(16));
    EXPECT_EQ(dec("select fcde_total from facturas_compras_detalle"), Decimal(126));
    EXPECT_EQ(dec("select faco_total from facturas_compra where faco_id <> 0"), Decimal(126));
}

TEST_F(PurchaseImportTest, AnUntickedMapRowIsIgnored) {
    mapa(kMapa);
    auto w = paso3(archivo("0000,100021,900123456,1001,1,100,16,N,No va\n"));
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    // The edit below acts on the grid's current row, so the cursor must first stand on the
    // concept's row; otherwise another column would be unticked.
    ASSERT_TRUE(w->CMapa->locate("DATO", QString("FACO_CONC")));
    w->CMapa->edit();
    w->CMapa->field("IMPORTAR") = QString("NO");
    w->CMapa->post();
    w->BImportar->click();
    ASSERT_EQ(facturas(), 1);
    // The concept may be stored as null or as an empty text; coalesce lets either pass, as long as
    // "No va" was not written.
    EXPECT_TRUE(uno("select coalesce(faco_conc, '') from facturas_compra where faco_id <> 0").isEmpty());
}

// One rule for whatever is wrong with an invoice: it is dropped whole, the others are
// written, and the closing message counts what was written and names each refusal by its
// line. The series, supplier, warehouse and article are checked before the write.
TEST_F(PurchaseImportTest, ARefusedInvoiceIsDroppedWholeTheOthersWrittenAndTheLinesListed) {
    // This map has a warehouse column, so that a single line can name a bad one, and leaves out
    // taxes and concept.
    mapa({{"PREF_PRE", 1}, {"FACO_NUMERO", 2}, {"TERC_NIT", 3}, {"ARTI_COD", 4}, {"FCDE_CANT", 5}, {"FCDE_PRUNIT", 6},
          {"BODE_COD", 7}});
    // A correct invoice added to every case, before or after the bad one, to show that a refusal
    // does not stop its neighbours.
    const QByteArray bueno = "0000,700001,900123456,1001,1,100,01\n";
    struct Caso {
        const char* nombre;
        QByteArray archivo;
        int escritas;
        QStringList rechazos;
    };
    const Caso casos[] = {
        {"header without articles", "0000,700007,900123456\n" + bueno, 1,
         {"Línea 1: la factura 0000700007 no tiene artículos."}},
        {"a bad quantity between two good ones",
         bueno + "0000,700002,900123456,1001,12x,100,01\n0000,700003,900123456,1001,1,100,01\n", 2,
         {"Línea 2: la cantidad no es un número."}},
        {"the bad line drops its whole invoice",
         "0000,700004,900123456,1001,1,100,01\n0000,700004,,1001,x,100,\n0000,700004,,1001,1,100,\n" + bueno, 1,
         {"Línea 2: la cantidad no es un número."}},
        {"unknown supplier", "0000,700005,999,1001,1,100,01\n" + bueno, 1, {"Línea 1: el proveedor 999 no existe."}},
        {"unknown series", "ZZ,700006,900123456,1001,1,100,01\n" + bueno, 1, {"Línea 1: el prefijo ZZ no existe."}},
        {"unknown warehouse of a line", "0000,700008,900123456,1001,1,100,01\n0000,700008,,1001,1,100,77\n" + bueno, 1,
         {"Línea 2: la bodega 77 no existe."}},
        {"unknown article", "0000,700009,900123456,XX-1,1,100,01\n" + bueno, 1, {"Línea 1: el artículo XX-1 no existe."}},
        {"a line without separators", "0000700010900123456\n" + bueno, 1,
         {"Línea 1: la factura 0000700010900123456000001 no tiene artículos."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The good invoice has the same number in each case; left over from the previous one, it
        // would be refused as already existing.
        db.exec("delete from facturas_compra");
        auto w = paso3(archivo(c.archivo));
        ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
        // The script keeps the messages of earlier cases, so the count before the click shows that
        // the import closes with exactly one message, however many lines it refuses.
        const qsizetype antes = guion.shown().size();
        w->BImportar->click();
        ASSERT_EQ(guion.texts().size(), antes + 1) << guion.texts().mid(antes).join("|").toStdString();
        QString esperado = QString::fromUtf8("Importación finalizada. ") +
                           (c.escritas == 1 ? QString::fromUtf8("Se grabó 1 factura.") : QString::fromUtf8("Se grabaron %1 facturas.").arg(c.escritas));
        esperado += QString::fromUtf8("\n\nFacturas rechazadas:");
        for (const QString& r : c.rechazos) esperado += u'\n' + r;
        // The whole text is compared, so a refusal too many or in another order fails as well as a
        // missing one.
        EXPECT_EQ(guion.last(), esperado);
        EXPECT_EQ(facturas(), c.escritas);
        // Looks for detail lines without a header: a dropped invoice must not leave part of itself
        // behind.
        EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle d where not exists "
                            "(select 1 from facturas_compra f where f.faco_id = d.faco_id)").toInt(), 0);
    }
}

TEST_F(PurchaseImportTest, ImportingAgainIntoAnAutomaticSeriesWritesNoInvoiceTwice) {
    // An automatic series normally hands out its own numbers. The import has to keep those of the
    // file even here, since it recognises an invoice it already wrote by that number.
    db.exec("update prefijos set pref_auto = 'S' where tido_cod = 21 and pref_pre = '0000'");
    mapa(kMapa);
    const QString ruta = archivo("0000,100041,900123456,1001,1,100,16,N,\n0000,100042,900123456,1001,1,100,16,N,\n");
    auto w = paso3(ruta);
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    ASSERT_EQ(facturas(), 2);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compra where faco_numero in ('100041', '100042')").toInt(), 2);
    // Same file, second run: both numbers exist by now, so each invoice is refused with its own
    // line and the count stays at 2.
    auto otra = paso3(ruta);
    ASSERT_TRUE(otra);
    otra->BImportar->click();
    EXPECT_EQ(facturas(), 2);
    EXPECT_EQ(guion.last(), QString::fromUtf8("Importación finalizada. No se grabó ninguna factura.\n\nFacturas rechazadas:\n"
                                              "Línea 1: la factura 0000100041 ya existe.\n"
                                              "Línea 2: la factura 0000100042 ya existe."));
    // The connection numbers automatically again afterwards.
    EXPECT_TRUE(db.scalar("select rdb$get_context('USER_SESSION', 'NUMERO_FIJO') from rdb$database").isNull());
}

TEST_F(PurchaseImportTest, ABadValueDropsItsInvoiceAndTheImportGoesOn) {
    mapa(kMapa);
    QByteArray contenido;
    // The integer division groups the lines by eight: i = 8 gives 7 / 8 = 0 and number 100050, i =
    // 9 gives 8 / 8 = 1 and number 100051.
    for (int i = 1; i <= 16; ++i)   // lines 1-8 invoice 1, 9-16 invoice 2
        contenido += "0000," + QByteArray::number(100050 + (i - 1) / 8) + ",900123456,1001,1,100,16,N,\n";
    contenido += "0000,100052,900123456,1001,12x,100,16,N,\n";   // line 17, third invoice
    contenido += "0000,100052,900123456,1001,1,100,16,N,\n";
    contenido += "0000,100053,900123456,1001,1,100,16,N,\n";
    auto w = paso3(archivo(contenido));
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    // The full list of messages is compared, so nothing may be shown besides the closing message,
    // not even at the bad value.
    EXPECT_EQ(guion.texts(), QStringList{QString::fromUtf8("Importación finalizada. Se grabaron 3 facturas.\n\n"
                                                          "Facturas rechazadas:\nLínea 17: la cantidad no es un número.")});
    EXPECT_EQ(facturas(), 3);
    // 8 + 8 lines of the first two invoices and 1 of 100053; an 18th would be the good line of the
    // refused 100052.
    EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle").toInt(), 17);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compra where faco_numero = '100052'").toInt(), 0);
    EXPECT_TRUE(!w || !w->isVisible());
}

// Figures past what the program can register refuse their invoice, as any value that does
// not fit: each line of the second invoice fits its columns, their sums do not; a single
// line whose own figures do not fit refuses its invoice the same way. The invoices around
// them are written.
TEST_F(PurchaseImportTest, FiguresPastTheRangeRefuseTheirInvoiceAndTheImportGoesOn) {
    mapa(kMapa);
    QByteArray contenido = "0000,100070,900123456,1001,1,100,16,N,\n";
    for (int i = 0; i < 200; ++i) contenido += "0000,100071,900123456,1001,1000,5000000000.00,16,N,\n";
    contenido += "0000,100072,900123456,1001,2,100,16,N,\n";
    contenido += "0000,100073,900123456,1001,1,100,16,N,\n";
    contenido += "0000,100073,900123456,1001,1000000,900000000000,16,N,\n";   // line 204
    contenido += "0000,100074,900123456,1001,3,100,16,N,\n";
    auto w = paso3(archivo(contenido));
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    EXPECT_EQ(guion.texts(),
              QStringList{QString::fromUtf8("Importación finalizada. Se grabaron 3 facturas.\n\nFacturas rechazadas:\n"
                                            "Línea 2: las cifras de la factura 0000100071 exceden las que se pueden "
                                            "registrar.\n"
                                            "Línea 204: las cifras de la factura 0000100073 exceden las que se pueden "
                                            "registrar.")});
    // Numbers and totals in one text, so a missing, extra or wrong invoice shows at once. The
    // quantities 1, 2 and 3 at 100 plus 16 % give 116, 232 and 348. The inner query sorts the rows
    // before they are joined.
    EXPECT_EQ(db.scalar("select list(faco_numero || ':' || faco_total, ' ') from "
                        "(select faco_numero, faco_total from facturas_compra where faco_id <> 0 order by faco_numero)")
                  .toString(),
              "100070:116.00 100072:232.00 100074:348.00");
    EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle").toInt(), 3);
    EXPECT_TRUE(!w || !w->isVisible());
}

// The window's rule for quantity 0 (dropped unless the company keeps such lines); a
// negative quantity is written and told.
TEST_F(PurchaseImportTest, QuantityZeroFollowsTheWindowsRuleAndANegativeOneIsTold) {
    mapa(kMapa);
    // 100071 mixes the quantities 2, 0 and -1; 100072 has nothing but a 0, so dropping zeros
    // leaves it without lines.
    const QByteArray contenido = "0000,100071,900123456,1001,2,100,16,N,\n"
                                 "0000,100071,900123456,1002,0,100,16,N,\n"
                                 "0000,100071,900123456,1001,-1,100,16,N,\n"
                                 "0000,100072,900123456,1001,0,100,16,N,\n";
    for (const char* cero : {"NO", "SI"}) {
        SCOPED_TRACE(cero);
        db.exec("delete from facturas_compra");
        // Works whether or not the setting already has a row: matching names the three columns
        // that identify it, and only the value changes.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                "('COMPRAS', 'ORDENES', 'TRAER A LAS ORDENES ARTICULOS CON CANTIDAD EN CERO', ?) "
                "matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(cero)});
        // The setting was written with plain SQL, so the data module loads its configuration again
        // before the window opens.
        s.dm->cargue_configuracion();
        auto w = paso3(archivo(contenido));
        ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
        w->BImportar->click();
        const bool ceros = QByteArray(cero) == "SI";
        // With zeros kept there is nothing to refuse and only the negative quantity is told. With
        // zeros dropped, 100072 is refused, and the line removed from 100071 is told under "Para
        // revisar", since its invoice was still written.
        EXPECT_EQ(guion.last(),
                  ceros ? QString::fromUtf8("Importación finalizada. Se grabaron 2 facturas.\n\n"
                                            "Para revisar:\nLínea 3: la cantidad es negativa.")
                        : QString::fromUtf8("Importación finalizada. Se grabó 1 factura.\n\n"
                                            "Facturas rechazadas:\nLínea 4: la factura 0000100072 solo tiene líneas con cantidad 0."
                                            "\n\nPara revisar:\nLínea 2: la cantidad es 0; la línea no se importó.\n"
                                            "Línea 3: la cantidad es negativa."));
        EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle d join facturas_compra f on f.faco_id = d.faco_id "
                            "where f.faco_numero = '100071'").toInt(),
                  ceros ? 3 : 2);
        // The sum is the same in both rounds: 2 - 1 = 1 without the zero lines, and 2 + 0 - 1 + 0
        // = 1 with them. It shows that the negative quantity was stored with its sign.
        EXPECT_EQ(db.scalar("select sum(fcde_cant) from facturas_compras_detalle").toDecimal(), Decimal(1));
    }
}

// A UTF-8 file (most editors' default), with or without its mark, is read as UTF-8; any
// other as ISO 8859-1. A character the database cannot hold refuses its invoice naming
// the column as the map shows it; a zero byte (not a text file) refuses its line.
TEST_F(PurchaseImportTest, TextIsReadAsUtf8WhenItIsAndRefusedWhereTheDatabaseCannotHoldIt) {
    mapa(kMapa);
    const QString nandu = QString::fromUtf8("Ñandú");
    struct Caso {
        const char* nombre;
        QByteArray archivo;
        QStringList conceptos;   // of the invoices written, in number order
        QStringList rechazos;
    };
    const QByteArray utf8 = "0000,100081,900123456,1001,1,100,16,N," + nandu.toUtf8() + "\n";
    // In ISO 8859-1 "Ñandú" begins with the bytes D1 61. In UTF-8, D1 must be followed by a byte
    // from 80 to BF, so the file cannot be UTF-8 and is read as ISO 8859-1. The zero byte is added
    // as an array of its own because a plain literal would end at it.
    const Caso casos[] = {
        {"UTF-8", utf8, {nandu}, {}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, {nandu}, {}},
        {"ISO 8859-1", "0000,100081,900123456,1001,1,100,16,N," + nandu.toLatin1() + "\n", {nandu}, {}},
        {"a character outside ISO 8859-1",
         "0000,100082,900123456,1001,1,100,16,N,Ω\n" + utf8, {nandu},
         {QString::fromUtf8("Línea 1: El carácter «Ω» en el campo Concepto no se puede guardar: no existe en el juego de "
                            "caracteres de la base de datos (ISO8859_1).")}},
        {"a zero byte", utf8 + "0000,100083,900123456,1001,1,100,16,N,a" + QByteArray(1, '\0') + "b\n", {nandu},
         {QString::fromUtf8("Línea 2: tiene un carácter nulo; el archivo no es de texto.")}},
        {"UTF-16", utf16(QStringLiteral("0000,100084,900123456,1001,1,100,16,N,x\n")), {},
         {QString::fromUtf8("Línea 1: tiene un carácter nulo; el archivo no es de texto.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        db.exec("delete from facturas_compra");
        auto w = paso3(archivo(c.archivo));
        ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
        w->BImportar->click();
        QStringList conceptos;
        fb::Statement st(db, QStringLiteral("select faco_conc from facturas_compra where faco_id <> 0 order by faco_numero"));
        st.execute();
        while (st.next()) conceptos << st.value(0).toString();
        EXPECT_EQ(conceptos, c.conceptos);
        // The leading line break requires the refusal to start a line of its own in the message.
        for (const QString& r : c.rechazos) EXPECT_TRUE(guion.last().contains(u'\n' + r)) << guion.last().toStdString();
        if (c.rechazos.isEmpty()) EXPECT_FALSE(guion.last().contains(QString::fromUtf8("rechazadas"))) << guion.last().toStdString();
    }
}

TEST_F(PurchaseImportTest, DeliveryNotesWriteNothingAndSaySo) {
    mapa(kMapa);
    db.exec("delete from importacion_inventario where imin_tipo = 28");
    // Delivery notes have their own map, kind 28. It is filled like that of the invoices, so the
    // refusal is seen with a usable map in place.
    db.exec("insert into importacion_inventario (imin_tipo, imin_dato, imin_columna) select 28, imin_dato, imin_columna "
            "from importacion_inventario where imin_tipo = 27");
    auto w = paso3(archivo("0000,100061,900123456,1001,1,100,16,N,\n"), 1);
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    EXPECT_EQ(facturas(), 0);
    EXPECT_EQ(guion.last(),
              QString::fromUtf8("No se importó ningún documento: la importación de remisiones no está disponible."));
}

TEST_F(PurchaseImportTest, TheStepsHandOnTheirChoicesAndRefuseAMissingFile) {
    auto p1 = abra<Tfimportarcmp1>(s);
    ASSERT_TRUE(p1) << guion.texts().join("|").toStdString();
    EXPECT_EQ(p1->parentWidget()->size(), QSize(405, 380));
    EXPECT_EQ(p1->CBPrefijo->currentData().toString(), "0000");
    EXPECT_EQ(p1->ENumero->text(), "000001");
    // Entry 1 of the box switches off the invoice group and entry 0 brings it back. The box is
    // left at 0, which is handed on below as importar_tipo 0.
    p1->CBImportar->setCurrentIndex(1);
    EXPECT_FALSE(p1->GBFactura->isEnabled());
    p1->CBImportar->setCurrentIndex(0);
    EXPECT_TRUE(p1->GBFactura->isEnabled());
    // F2 accepts the step: the choices go into the data module's hand-off fields and step 2 opens.
    tecla(p1->EFecha, Qt::Key_F2);
    EXPECT_EQ(s.dm->importar_prefijo, "0000");
    EXPECT_EQ(s.dm->importar_tipo, 0);
    Tfimportarcmp2* p2 = nullptr;
    // Step 2 may be a window of its own or a child of the main window, so both places are
    // searched.
    for (QWidget* w : QApplication::topLevelWidgets() + s.principal->findChildren<QWidget*>())
        if (auto* x = qobject_cast<Tfimportarcmp2*>(w)) p2 = x;
    ASSERT_TRUE(p2);
    EXPECT_TRUE(p1->isVisible());   // step 1 stays open
    // With fixed-width columns there is no separator to choose. The test goes back to delimited
    // before it sets the two boxes below.
    p2->RBAncho->setChecked(true);
    EXPECT_FALSE(p2->CBSeparador->isEnabled());
    p2->RBDelimitado->setChecked(true);
    // F2 without a file, and then with a path that does not exist, only gives a message; step 2
    // stays open and the same widget is used again each time.
    tecla(p2->EArchivo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), QString::fromUtf8("Debe indicar antes el archivo con los datos a importar."));
    p2->EArchivo->setText(dir.filePath("no_hay.csv"));
    tecla(p2->EArchivo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), QString::fromUtf8("No se encontró el archivo a importar."));
    p2->CBSeparador->setCurrentIndex(1);
    p2->CBDelimitador->setCurrentIndex(1);
    // One letter is enough here: step 2 hands the path on without judging the content.
    const QString ruta = archivo("x");
    p2->EArchivo->setText(ruta);
    tecla(p2->EArchivo, Qt::Key_F2);
    EXPECT_EQ(s.dm->importar_archivo, ruta);
    EXPECT_EQ(s.dm->importar_separador, ";");
    EXPECT_EQ(s.dm->importar_delimitador, "\"");

    // The file gone before step 3 reads it: told, nothing written.
    QFile::remove(ruta);
    // paso3 fills the hand-off fields again, so this step 3 works with the comma and not with the
    // semicolon chosen above.
    auto p3 = paso3(ruta);
    ASSERT_TRUE(p3);
    p3->BImportar->click();
    EXPECT_TRUE(guion.last().startsWith(QString::fromUtf8("Error al abrir el archivo")));
    EXPECT_EQ(facturas(), 0);
}

// ---- the records' grouping alone

core::DelimitedRecord registro(qint64 linea, std::initializer_list<const char*> campos) {
    // Builds by hand a record like those read from a file. The line number is given by the caller
    // because the error messages quote it.
    core::DelimitedRecord r;
    r.line = linea;
    for (const char* c : campos) r.fields.push_back(QByteArray(c));
    return r;
}

// Works on the grouping class alone, without window or database. A record is handed over with
// registro and evaluated by procese, which is where a bad value throws; termine returns the
// invoice gathered so far, or nothing if there is none.
TEST(PurchaseImportRecords, ARecordBeforeAnyInvoiceIsSkippedAndBadDatesNameTheirLine) {
    using namespace importacion_compras;
    // The second argument holds the step 1 defaults: prefix, warehouse and date. The quantity is
    // mapped to column 60 on purpose, past the last one accepted.
    Agrupador a({{"PREF_PRE", 1}, {"FACO_NUMERO", 2}, {"ARTI_COD", 3}, {"FACO_FECHA", 4}, {"FCDE_CANT", 60}},
                {"0000", "01", QDate(2024, 1, 2)});
    // Prefix and number are empty and no earlier invoice exists to take them from, so the record
    // is counted as skipped and no invoice begins.
    EXPECT_FALSE(a.registro(registro(1, {"", "", "1001"})));
    a.procese();
    EXPECT_EQ(a.omitidos(), 1);
    EXPECT_FALSE(a.termine());
    // The date has the right form but no such day exists: February 2024 ends on the 29th.
    EXPECT_FALSE(a.registro(registro(2, {"0000", "1", "1001", "2024/02/30"})));
    try {
        a.procese();
        FAIL() << "no error";
    } catch (const ErrorLinea& e) {
        EXPECT_EQ(e.mensaje, QString::fromUtf8("Línea 2: la fecha de la factura no es una fecha válida."));
    }
    a.descarte();
    EXPECT_FALSE(a.termine());
    // A column past the record's fields reads as empty; a map column past 51 is ignored.
    EXPECT_FALSE(a.registro(registro(3, {"0000", "2", "1001", "2024/02/03"})));
    a.procese();
    const std::optional<Factura> f = a.termine();
    ASSERT_TRUE(f);
    // The date is the record's own and not the default of 2 January, which only stands in when the
    // file gives none.
    EXPECT_EQ(f->fecha, QDate(2024, 2, 3));
    ASSERT_EQ(f->lineas.size(), 1u);
    // With its column ignored the quantity stays at zero, and the line is still there: the
    // grouping itself does not drop lines with quantity 0.
    EXPECT_EQ(f->lineas[0].cantidad, Decimal());
}

} // namespace
