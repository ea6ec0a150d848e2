// The purchase invoice import offscreen on the test company database: the wizard's steps
// through their widgets, files written to a temporary folder, the invoices read back.

#include "sesion.h"

#include "platform/grid/grid.h"
#include "purchasing/importacion_compras.h"
#include "purchasing/importarcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"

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

struct PurchaseImportTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QTemporaryDir dir;

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("delete from importacion_inventario where imin_tipo = 27");
    }
    // The map of kind 27: name -> field number.
    void mapa(std::initializer_list<std::pair<const char*, int>> filas) {
        for (const auto& [dato, columna] : filas)
            db.exec("insert into importacion_inventario (imin_tipo, imin_dato, imin_columna, imin_ancho) values (27, ?, ?, 10)",
                    {QString::fromLatin1(dato), columna});
    }
    QString archivo(const QByteArray& contenido) {
        const QString ruta = dir.filePath("compras.csv");
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenido);
        return ruta;
    }
    // Step 3 on the hand-off fields as steps 1 and 2 leave them.
    QPointer<Tfimportarcmp3> paso3(const QString& ruta, int tipo = 0) {
        s.dm->importar_tipo = tipo;
        s.dm->importar_prefijo = "0000";
        s.dm->importar_bodega = "01";
        s.dm->importar_fecha = QDateTime(QDate(2024, 3, 5), QTime());
        s.dm->importar_archivo = ruta;
        s.dm->importar_separador = ",";
        s.dm->importar_delimitador = "";
        return abra<Tfimportarcmp3>(s);
    }
    int facturas() { return db.scalar("select count(*) from facturas_compra where faco_id <> 0").toInt(); }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toString();
    }
    Decimal dec(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(sql), p).toDecimal();
    }
};

const std::initializer_list<std::pair<const char*, int>> kMapa = {
    {"PREF_PRE", 1}, {"FACO_NUMERO", 2}, {"TERC_NIT", 3}, {"ARTI_COD", 4}, {"FCDE_CANT", 5},
    {"FCDE_PRUNIT", 6}, {"FCDE_IVAPORC", 7}, {"FACO_IMPTOS", 8}, {"FACO_CONC", 9}};

TEST_F(PurchaseImportTest, RecordsBecomeInvoicesByPrefixAndNumberWithCarriedValuesAndStepOneDefaults) {
    mapa(kMapa);
    const QString ruta = archivo("0000,100001,900123456,1001,2,116,16,S,Primera\r\n"
                                 ",,,1001,,50,16,,\r\n"           // header and quantity carry over
                                 "\r\n"                           // a blank line adds nothing
                                 "0000,100002,900123456,1001,1,100,16,N,Segunda\r\n");
    auto w = paso3(ruta);
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    ASSERT_EQ(w->CMapa->rowCount(), 9);
    EXPECT_EQ(w->CMapa->field("IMPORTAR").asString(), "SI");
    w->BImportar->click();
    QApplication::processEvents();
    EXPECT_EQ(guion.last(), QString::fromUtf8("Importación finalizada."));
    ASSERT_EQ(facturas(), 2);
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
    EXPECT_EQ(dec("select faco_total from facturas_compra where faco_id = ?", {id1}), Decimal(332));
    // Taxes not included: 100 + 16.
    EXPECT_EQ(dec("select faco_total from facturas_compra where faco_numero = '100002'"), Decimal(116));
    EXPECT_EQ(dec("select faco_ivamonto from facturas_compra where faco_numero = '100002'"), Decimal(16));
    EXPECT_TRUE(!w || !w->isVisible());   // step 3 closed
}

TEST_F(PurchaseImportTest, VatWithoutTaxesIncludedIsOnTheBaseAloneBesideTheConsumptionTax) {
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
    ASSERT_TRUE(w->CMapa->locate("DATO", QString("FACO_CONC")));
    w->CMapa->edit();
    w->CMapa->field("IMPORTAR") = QString("NO");
    w->CMapa->post();
    w->BImportar->click();
    ASSERT_EQ(facturas(), 1);
    EXPECT_TRUE(uno("select coalesce(faco_conc, '') from facturas_compra where faco_id <> 0").isEmpty());
}

TEST_F(PurchaseImportTest, ARefusedInvoiceIsDroppedWholeAndTheOthersAreWritten) {
    mapa(kMapa);
    auto w = paso3(archivo("0000,100031,900123456,1001,1,100,16,N,\n"
                           "0000,100032,NOEXISTE,1001,1,100,16,N,\n"   // unknown supplier
                           "0000,100032,,1001,1,100,16,N,\n"
                           "0000,100033,900123456,1001,1,100,16,N,\n"));
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    EXPECT_EQ(guion.last(), QString::fromUtf8("Importación finalizada."));
    EXPECT_EQ(facturas(), 2);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compra where faco_numero = '100032'").toInt(), 0);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle d where not exists "
                        "(select 1 from facturas_compra f where f.faco_id = d.faco_id)").toInt(), 0);
}

TEST_F(PurchaseImportTest, ImportingAgainIntoAnAutomaticSeriesWritesNoInvoiceTwice) {
    db.exec("update prefijos set pref_auto = 'S' where tido_cod = 21 and pref_pre = '0000'");
    mapa(kMapa);
    const QString ruta = archivo("0000,100041,900123456,1001,1,100,16,N,\n0000,100042,900123456,1001,1,100,16,N,\n");
    auto w = paso3(ruta);
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    ASSERT_EQ(facturas(), 2);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compra where faco_numero in ('100041', '100042')").toInt(), 2);
    auto otra = paso3(ruta);
    ASSERT_TRUE(otra);
    otra->BImportar->click();
    EXPECT_EQ(facturas(), 2);
    // The connection numbers automatically again afterwards.
    EXPECT_TRUE(db.scalar("select rdb$get_context('USER_SESSION', 'NUMERO_FIJO') from rdb$database").isNull());
}

TEST_F(PurchaseImportTest, ABadValueStopsTheImportNamingItsLineAndDropsTheInvoiceBeingBuilt) {
    mapa(kMapa);
    QByteArray contenido;
    for (int i = 1; i <= 16; ++i)   // lines 1-8 invoice 1, 9-16 invoice 2
        contenido += "0000," + QByteArray::number(100050 + (i - 1) / 8) + ",900123456,1001,1,100,16,N,\n";
    contenido += "0000,100052,900123456,1001,12x,100,16,N,\n";   // line 17, third invoice
    contenido += "0000,100052,900123456,1001,1,100,16,N,\n";
    auto w = paso3(archivo(contenido));
    ASSERT_TRUE(w) << guion.texts().join("|").toStdString();
    w->BImportar->click();
    EXPECT_TRUE(guion.texts().join("|").contains(QString::fromUtf8("Línea 17: la cantidad no es un número."))) << guion.texts().join("|").toStdString();
    EXPECT_FALSE(guion.texts().contains(QString::fromUtf8("Importación finalizada.")));
    EXPECT_EQ(facturas(), 2);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compras_detalle").toInt(), 16);
    EXPECT_EQ(db.scalar("select count(*) from facturas_compra where faco_numero = '100052'").toInt(), 0);
    EXPECT_TRUE(w);   // stays open with its map
}

TEST_F(PurchaseImportTest, DeliveryNotesWriteNothingAndSaySo) {
    mapa(kMapa);
    db.exec("delete from importacion_inventario where imin_tipo = 28");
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
    p1->CBImportar->setCurrentIndex(1);
    EXPECT_FALSE(p1->GBFactura->isEnabled());
    p1->CBImportar->setCurrentIndex(0);
    EXPECT_TRUE(p1->GBFactura->isEnabled());
    tecla(p1->EFecha, Qt::Key_F2);
    EXPECT_EQ(s.dm->importar_prefijo, "0000");
    EXPECT_EQ(s.dm->importar_tipo, 0);
    Tfimportarcmp2* p2 = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets() + s.principal->findChildren<QWidget*>())
        if (auto* x = qobject_cast<Tfimportarcmp2*>(w)) p2 = x;
    ASSERT_TRUE(p2);
    EXPECT_TRUE(p1->isVisible());   // step 1 stays open
    p2->RBAncho->setChecked(true);
    EXPECT_FALSE(p2->CBSeparador->isEnabled());
    p2->RBDelimitado->setChecked(true);
    tecla(p2->EArchivo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), QString::fromUtf8("Debe indicar antes el archivo con los datos a importar."));
    p2->EArchivo->setText(dir.filePath("no_hay.csv"));
    tecla(p2->EArchivo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), QString::fromUtf8("No se encontró el archivo a importar."));
    p2->CBSeparador->setCurrentIndex(1);
    p2->CBDelimitador->setCurrentIndex(1);
    const QString ruta = archivo("x");
    p2->EArchivo->setText(ruta);
    tecla(p2->EArchivo, Qt::Key_F2);
    EXPECT_EQ(s.dm->importar_archivo, ruta);
    EXPECT_EQ(s.dm->importar_separador, ";");
    EXPECT_EQ(s.dm->importar_delimitador, "\"");

    // The file gone before step 3 reads it: told, nothing written.
    QFile::remove(ruta);
    auto p3 = paso3(ruta);
    ASSERT_TRUE(p3);
    p3->BImportar->click();
    EXPECT_TRUE(guion.last().startsWith(QString::fromUtf8("Error al abrir el archivo")));
    EXPECT_EQ(facturas(), 0);
}

// ---- the records' grouping alone

core::DelimitedRecord registro(qint64 linea, std::initializer_list<const char*> campos) {
    core::DelimitedRecord r;
    r.line = linea;
    for (const char* c : campos) r.fields.push_back(QByteArray(c));
    return r;
}

TEST(PurchaseImportRecords, ARecordBeforeAnyInvoiceIsSkippedAndBadDatesNameTheirLine) {
    using namespace importacion_compras;
    Agrupador a({{"PREF_PRE", 1}, {"FACO_NUMERO", 2}, {"ARTI_COD", 3}, {"FACO_FECHA", 4}, {"FCDE_CANT", 60}},
                {"0000", "01", QDate(2024, 1, 2)});
    EXPECT_FALSE(a.registro(registro(1, {"", "", "1001"})));
    a.procese();
    EXPECT_EQ(a.omitidos(), 1);
    EXPECT_FALSE(a.termine());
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
    EXPECT_EQ(f->fecha, QDate(2024, 2, 3));
    ASSERT_EQ(f->lineas.size(), 1u);
    EXPECT_EQ(f->lineas[0].cantidad, Decimal());
}

} // namespace
