// The depreciation windows offscreen on the test company: the voucher heading, the run
// with its units panel, the write-off, and the list of runs with its voucher and delete.

#include "fixed_assets_fixture.h"

#include "accounting/depreciacion.h"
#include "accounting/encabezado_comprobante.h"
#include "accounting/valactivo.h"
#include "accounting/cataactivos.h"

#include <QFile>
#include <QTemporaryDir>
#include "platform/core/literal.h"
#include "support/opening.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace shelltest;
using namespace aftest;
using mdtest::cambie;

namespace {

// Each test opens a real window with abra, drives it by keys and clicks, then checks the window's
// fields and the rows it left in the database. SetUp prepares what they share: the voucher types,
// the accounts and the working month in fdmcnt; activo_de then adds assets and tipo picks the
// voucher type. The scripted dialogs in guion answer questions and record the messages shown. The
// windows are held in QPointer, so a null pointer means the window has closed and been destroyed.
struct DepreciationWindowTest : ActivosTest {
    void SetUp() override {
        ActivosTest::SetUp();
        // With "matching" the row is overwritten if it exists, so the setting is NO whatever the
        // database held before.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                "('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'NO') "
                "matching (conf_modulo, conf_categoria, conf_propiedad)");
        // Both types are removed first so that the plain inserts below cannot collide with rows
        // already there.
        db.exec("delete from tipo_comprobante where tico_cod in ('DP', 'SP')");
        db.exec("insert into tipo_comprobante (tico_cod, tico_nom) values ('DP', 'AAA Depreciaciones')");
        db.exec("insert into tipo_comprobante (tico_cod, tico_nom) values ('SP', 'AAB Sin prefijos')");
        // Only DP gets a prefix; SP stays without one so that the heading has a case to refuse.
        // The number 000007 is the one the tests expect in the heading and in the saved rows.
        db.exec("insert into prefijos_conta (tico_cod, prco_pref, pref_numero) values ('DP', '0001', '000007')");
        for (const char* c : {"516015", "220505"})
            db.exec("update or insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta') matching (cuen_cod)",
                    {QString::fromLatin1(c)});
        // 220505 is needed in both charts of accounts because activo_de credits it in the ordinary
        // and in the NIIF voucher lines.
        db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values ('220505', 'Cuenta') matching (cuen_cod)");
        fdmcnt->ano_trabajo = "2024";
        // The month counts from 0 here, while nombres_periodo is read with 3 for the same March.
        fdmcnt->mes_trabajo = 2;   // March
    }
    // An asset of `grupo` (1 straight line, 2 units) with every account, bought in 2023.
    void activo_de(const QString& codigo, int grupo, int unidades = 0) {
        // The 10 in acfj_mesdep and acfj_depniif spreads the cost of 1000 posted below over ten
        // months, so a straight-line run gives 1000 / 10 = 100. For units, a total of 1000 makes
        // each unit worth 1.
        db.exec("insert into activos_fijos (acfj_cod, acfj_desc, acgr_id, acfj_mesdep, acfj_depniif, acfj_unitot, "
                "acfj_ctaconta, acfj_ctadepd, acfj_ctadepc, acfj_ctaniif, acfj_ctaniifd, acfj_ctaniifc) values "
                "(?, ?, ?, 10, 10, ?, '152405', '516015', '159205', '152405', '516015', '159205')",
                {codigo, QStringLiteral("Activo ") + codigo, grupo, unidades});
        fb::Transaction tr(db);
        // The id follows the number of vouchers already stored, so successive calls get different
        // ids as long as no voucher is deleted between them. With none stored the id is 500, and
        // the same value padded to six digits, 000500, becomes the voucher number.
        const int id = 500 + int(db.scalar(tr, "select count(*) from comprobante_encabezado").toInt());
        db.exec(tr, "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) "
                    "values (?, 'CC', '0000', ?, '20231201')",
                {id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'))});
        // The same purchase goes into both books: a debit of 1000 that carries the asset code and
        // a credit of 1000 that does not. This gives the asset its value of 1000. The table name
        // is put in with arg because a statement parameter cannot stand for a table.
        for (const char* t : {"comprobante_detalle", "comprobante_detalle_niif"}) {
            db.exec(tr, QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, arti_cod, code_debito) "
                                       "values (?, 1, '152405', ?, 1000)").arg(QString::fromLatin1(t)),
                    {id, codigo});
            db.exec(tr, QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, code_credito) "
                                       "values (?, 2, '220505', 1000)").arg(QString::fromLatin1(t)),
                    {id});
        }
        // Until this commit the voucher is invisible to other transactions, so the asset would
        // have no cost for the windows opened afterwards.
        tr.commit();
    }
    // The heading's type chosen by its name, as the user picks it.
    template <class W>
    static void tipo(W* w, const char* nombre) {
        // findText gives -1 when the name is absent. The ASSERT then leaves only this helper: the
        // failure is recorded, but the calling test carries on.
        const int i = w->encabezado->CBTipo->findText(QString::fromUtf8(nombre));
        ASSERT_GE(i, 0) << nombre;
        w->encabezado->CBTipo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is emitted by hand to make the heading react.
        emit w->encabezado->CBTipo->activated(i);
    }
};

TEST_F(DepreciationWindowTest, HeadingFillsTheSeriesNumberAndARunWithoutUnitsSavesAtOnce) {
    activo_de("L1", 1);
    QPointer<Tfcalculadep> w = abra<Tfcalculadep>(s);
    EXPECT_EQ(w->windowTitle(), L("Cálculo depreciación"));
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(560, 250)));
    EXPECT_EQ(w->encabezado->EDia->text(), "1");
    EXPECT_TRUE(w->encabezado->LFecha->text().startsWith("2024"));
    EXPECT_TRUE(w->encabezado->LFecha->text().contains(fdmcnt->nombres_periodo[3]));
    EXPECT_FALSE(w->PUnidades->isVisible());
    // A type without prefixes: the message, no prefix.
    tipo(w.data(), "AAB Sin prefijos");
    EXPECT_TRUE(guion.texts().join("|").contains("Debe registrar antes los prefijos.")) << guion.texts().join("|").toStdString();
    EXPECT_TRUE(w->CDepreciacion->field("PRCO_PREF").isNull());
    // One prefix: its number, the prefix locked.
    tipo(w.data(), "AAA Depreciaciones");
    EXPECT_EQ(w->CDepreciacion->field("PRCO_PREF").asString(), "0001");
    EXPECT_EQ(w->encabezado->ENumero->text(), "000007");
    EXPECT_FALSE(w->encabezado->CBPrefijo->isEnabled());
    w->EConcepto->setText(L("Depreciación marzo"));
    // Only the day is typed; year and month come from the working period, so 15 is stored as
    // 20240315.
    w->encabezado->EDia->setText("15");
    w->EConcepto->setFocus();
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // lea returns one string per row with the columns joined by "|", in the order of the select.
    EXPECT_EQ(lea("select depr_fecha, depr_tipo, tico_cod, prco_pref, enco_numero, depr_conc from depreciacion"),
              QStringList{L("20240315|D|DP|0001|000007|Depreciación marzo")});
    // One month of the ten: 1000 / 10 = 100.
    EXPECT_EQ(valor("select sum(dede_valor) from depreciacion_detalle where acfj_cod = 'L1'"), "100");
}

TEST_F(DepreciationWindowTest, UnitsPanelAsksEveryLineAndSavesOnContinuar) {
    for (const char* c : {"U1", "U2", "U3"}) activo_de(c, 2, 1000);
    QPointer<Tfcalculadep> w = abra<Tfcalculadep>(s);
    tipo(w.data(), "AAA Depreciaciones");
    // With unit assets present, the first F2 does not save: it shows the panel with one line for
    // each of the three assets.
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->PUnidades->isVisible());
    ASSERT_EQ(w->CUnidades->rowCount(), 3);
    w->CUnidades->first();
    EXPECT_EQ(w->CUnidades->field("DEPU_ITEM").asInt(), 1);
    EXPECT_EQ(w->CUnidades->field("ACFJ_COD").asString(), "U1");
    EXPECT_EQ(w->CUnidades->field("DESCRIPCION").asString(), "Activo U1");
    // No earlier run exists for this asset, so the last date is blank and the remaining units are
    // still the whole 1000.
    EXPECT_EQ(w->CUnidades->field("FECULT").asString(), "");
    EXPECT_EQ(w->CUnidades->field("UNIREST").asInt(), 1000);
    // F2 again adds no lines; lines at 0 block the save.
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->CUnidades->rowCount(), 3);
    EXPECT_EQ(guion.last(), L("Debe indicar el número de unidades/horas producidas."));
    EXPECT_EQ(valor("select count(*) from depreciacion"), "0");
    for (int i = 0; i < 2; ++i) {
        w->CUnidades->locate("DEPU_ITEM", i + 1);
        cambie(w->CUnidades, "DEPU_UNIDADES", 100 * (i + 1));
        w->CUnidades->post();
    }
    QTest::mouseClick(w->BContinuar, Qt::LeftButton);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->CUnidades->field("DEPU_ITEM").asInt(), 3);   // the line at 0 is the current one
    EXPECT_EQ(valor("select count(*) from depreciacion"), "0");
    cambie(w->CUnidades, "DEPU_UNIDADES", 300);
    QTest::mouseClick(w->BContinuar, Qt::LeftButton);
    // A deletion posted by the closing window waits in the event queue; delivering it here lets
    // the QPointer turn null before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Cost 1000 over 1000 units is 1 per unit, so each value equals its units.
    EXPECT_EQ(lea("select acfj_cod, dede_unidades, dede_valor from depreciacion_detalle order by acfj_cod"),
              (QStringList{"U1|100|100", "U2|200|200", "U3|300|300"}));
}

TEST_F(DepreciationWindowTest, RefusedRunKeepsTheWindowOpenAndAWriteOffStoresItsType) {
    activo_de("L1", 1);
    // Removing one depreciation account is enough to have the whole run refused.
    db.exec("update activos_fijos set acfj_ctadepd = null where acfj_cod = 'L1'");
    QPointer<Tfcalculadep> w = abra<Tfcalculadep>(s);
    tipo(w.data(), "AAA Depreciaciones");
    w->EConcepto->setText("Marzo");
    w->EConcepto->setFocus();
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().contains(L("El activo L1 no tiene cuentas de depreciación."))) << guion.last().toStdString();
    EXPECT_EQ(w->CDepreciacion->field("DEPR_CONC").asString(), "Marzo");
    EXPECT_EQ(valor("select count(*) from depreciacion"), "0");
    // The refused window is still open, so it is closed by hand before the write-off is tried.
    w->closeWindow();

    QPointer<Tfbajaactivo> b = abra<Tfbajaactivo>(s);
    EXPECT_EQ(b->windowTitle(), "Baja de activo");
    EXPECT_TRUE(testsupport::opensFrom(b, QSize(560, 177)));
    tipo(b.data(), "AAA Depreciaciones");
    b->EConcepto->setFocus();
    pulse(b, Qt::Key_F2);
    EXPECT_TRUE(b.isNull());
    // Nothing after the "|" means that enco_consec is null: a write-off is stored without a
    // voucher, and the next check shows it has no detail lines either.
    EXPECT_EQ(lea("select depr_tipo, enco_consec from depreciacion"), QStringList{"B|"});
    EXPECT_EQ(valor("select count(*) from depreciacion_detalle"), "0");
}

TEST_F(DepreciationWindowTest, ListFiltersOpensAndDeletes) {
    activo_de("L1", 1);
    Suplente editor{"Tfedtmovimien", [] { return kit::take(fdmcnt->consecutivo_comprobante); }};
    Suplente nueva{"Tfcalculadep"};
    // Runs are inserted straight into the table, with 0 as id and no enco_consec; the voucher and
    // amounts checked later are produced by the database itself. All three share the number
    // 000001, so the test tells them apart by concept.
    auto corrida = [&](const char* fecha, const char* concepto, const char* tipo_) {
        db.exec("insert into depreciacion (depr_id, depr_fecha, tico_cod, prco_pref, enco_numero, depr_conc, depr_tipo) "
                "values (0, ?, 'DP', '0001', '000001', ?, ?)",
                {QString::fromLatin1(fecha), QString::fromUtf8(concepto), QString::fromLatin1(tipo_)});
    };
    corrida("20240131", "Depreciación enero", "D");
    corrida("20240229", "Depreciación febrero", "D");
    corrida("20240305", "Baja escritorio", "B");
    QPointer<Tfbuscdep> w = abra<Tfbuscdep>(s);
    EXPECT_EQ(w->windowTitle(), "Depreciaciones");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(715, 278)));
    EXPECT_EQ(w->resultado->rowCount(), 3);
    // Concept and date combine.
    w->EConcepto->setText(L("Depreciación"));
    // The date is a lower bound: 20240131 falls out and 20240229 stays. The write-off of 20240305
    // would pass the date but fails on the concept, which leaves one row.
    w->EFecha->setText("20240201");
    w->EConcepto->setFocus();
    QTest::mouseClick(w->BBuscar, Qt::LeftButton);
    ASSERT_EQ(w->resultado->rowCount(), 1);
    EXPECT_EQ(w->actual("DEPR_CONC"), L("Depreciación febrero"));
    // F6 does nothing; F5 opens a new run; F4 opens the run's voucher.
    pulse(w, Qt::Key_F6);
    EXPECT_EQ(nueva.abiertas, 0);
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(nueva.abiertas, 1);
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F4);
    ASSERT_EQ(editor.abiertas, 1);
    EXPECT_EQ(editor.entregas.last(), valor("select enco_consec from depreciacion where depr_conc = 'Depreciación febrero'"));
    // A write-off has no voucher: nothing opens.
    w->EConcepto->setText("Baja");
    // Clearing the date lifts the bound; it stays empty for the later searches, which is why
    // January shows up again below.
    w->EFecha->setText("");
    w->EConcepto->setFocus();
    QTest::mouseClick(w->BBuscar, Qt::LeftButton);
    ASSERT_EQ(w->resultado->rowCount(), 1);
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F4);
    // The count is cumulative, so 1 is still the earlier opening for February.
    EXPECT_EQ(editor.abiertas, 1);

    // January is not the latest run of L1: refused; February goes with its voucher.
    w->EConcepto->setText(L("Depreciación"));
    QTest::mouseClick(w->BBuscar, Qt::LeftButton);
    ASSERT_EQ(w->resultado->rowCount(), 2);
    ASSERT_TRUE(w->resultado->locate("DEPR_CONC", L("Depreciación enero")));
    // The answer must be ready before F3, because the question comes up while the key is being
    // handled. The second deletion needs its own yes.
    guion.yes();
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F3);
    EXPECT_TRUE(guion.texts().contains(L("Desea borrar definitivamente la depreciación DP 0001 000001?")))
        << guion.texts().join("|").toStdString();
    EXPECT_TRUE(guion.last().contains(L("Solo puede borrarse la última depreciación de cada activo.")));
    EXPECT_EQ(valor("select count(*) from depreciacion"), "3");
    ASSERT_TRUE(w->resultado->locate("DEPR_CONC", L("Depreciación febrero")));
    guion.yes();
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(valor("select count(*) from depreciacion"), "2");
    // The list has refreshed under the same concept filter: January alone remains, while the table
    // still holds January and the write-off.
    EXPECT_EQ(w->resultado->rowCount(), 1);
    // January's 100 is still deducted from 1000, and February's 100 has come back with its
    // deletion.
    EXPECT_EQ(valor("select valor from activo_valor('L1', '20240331', 'S')"), "900");
}

TEST_F(DepreciationWindowTest, ImpairmentTestComputesTheRecoverableValueAndPostsTheDifference) {
    activo_de("L1", 1);
    // activo_de leaves the impairment accounts empty, and without them the posting is refused, as
    // the next test shows.
    db.exec("update activos_fijos set acfj_ctadeterd = '516015', acfj_ctadeterc = '159205' where acfj_cod = 'L1'");
    // The asset is handed over through this shared field, which the window empties on opening; it
    // must be set before each opening.
    fdmcnt->activo_elegido = "L1";
    QPointer<Tfvalactivo> w = abra<Tfvalactivo>(s);
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
    EXPECT_EQ(w->windowTitle(), "Nuevo valor activo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(706, 432)));
    EXPECT_EQ(w->EDescripcion->text(), "Activo L1");
    EXPECT_EQ(w->CValor->field("ACFV_FECHA").asString(), "20240301");
    EXPECT_EQ(w->CValor->field("ACFV_VALOR").asDecimal(), Decimal::fromScaled(1000, 0));
    // The recoverable value is the higher of value in use (vruso - csuso) and fair value (prventa
    // - csventa), and the difference is that value less the book value of 1000. First case: 900
    // against 950 gives 950 and -50. Last case: 1500.1234 against 100 gives a gain of 500.1234,
    // with all four decimals kept.
    struct Caso {
        const char *vruso, *csuso, *prventa, *csventa, *recuperable, *diferencia;
    } casos[] = {
        {"1000", "100", "1200", "250", "950", "-50"},
        {"1000", "50", "1200", "250", "950", "-50"},      // equal: the fair value
        {"1500.1234", "0", "100", "0", "1500.1234", "500.1234"},
    };
    for (const Caso& c : casos) {
        cambie(w->CValor, "ACFV_VRUSO", *Decimal::parse(c.vruso));
        cambie(w->CValor, "ACFJ_CSUSO", *Decimal::parse(c.csuso));
        cambie(w->CValor, "ACFV_PRVENTA", *Decimal::parse(c.prventa));
        cambie(w->CValor, "ACFV_CSVENTA", *Decimal::parse(c.csventa));
        EXPECT_EQ(w->CValor->field("ACFV_VRRECUP").asDecimal(), *Decimal::parse(c.recuperable)) << c.vruso;
        EXPECT_EQ(w->CValor->field("ACFV_DIFER").asDecimal(), *Decimal::parse(c.diferencia)) << c.vruso;
    }
    // The loop leaves the third case in the fields, so the first is entered again; these are the
    // figures saved below.
    cambie(w->CValor, "ACFV_VRUSO", *Decimal::parse("1000"));
    cambie(w->CValor, "ACFJ_CSUSO", *Decimal::parse("100"));
    cambie(w->CValor, "ACFV_PRVENTA", *Decimal::parse("1200"));
    cambie(w->CValor, "ACFV_CSVENTA", *Decimal::parse("250"));
    EXPECT_EQ(w->CValor->field("VALOR_USO").asDecimal(), *Decimal::parse("900"));
    EXPECT_EQ(w->CValor->field("VALOR_RAZONABLE").asDecimal(), *Decimal::parse("950"));
    // The day moves the date, not the book value.
    tipo(w.data(), "AAA Depreciaciones");
    w->encabezado->EDia->setText("20");
    w->BGrabar->setFocus();
    QTest::mouseClick(w->BDocumento, Qt::LeftButton);
    EXPECT_FALSE(w.isNull());
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The final 1 says that acfv_idcomp is filled, that is, a voucher was created along with the
    // row.
    EXPECT_EQ(lea("select acfv_fecha, acfv_valor, acfv_vrrecup, acfv_difer, enco_numero, acfv_idcomp is not null "
                  "from activos_fijos_valor"),
              QStringList{"20240320|1000|950|-50|000007|1"});
    // The -50 has reached the NIIF value of the asset: 1000 - 50 = 950.
    EXPECT_EQ(valor("select valor from activo_valor_niif('L1', '20240331', 'S')"), "950");
}

TEST_F(DepreciationWindowTest, RefusedImpairmentKeepsTheWindowOpen) {
    activo_de("L1", 1);   // without impairment accounts
    fdmcnt->activo_elegido = "L1";
    QPointer<Tfvalactivo> w = abra<Tfvalactivo>(s);
    tipo(w.data(), "AAA Depreciaciones");
    cambie(w->CValor, "ACFV_VRUSO", *Decimal::parse("10"));
    w->BGrabar->setFocus();
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().contains(L("El activo L1 no tiene cuentas de deterioro."))) << guion.last().toStdString();
    // The typed 10 must survive the refusal so that the user can correct the cause and try again.
    EXPECT_EQ(w->CValor->field("ACFV_VRUSO").asDecimal(), *Decimal::parse("10"));
    EXPECT_EQ(valor("select count(*) from activos_fijos_valor"), "0");
}

TEST_F(DepreciationWindowTest, CatalogueOpenRangeListsEveryAssetAndExports) {
    activo_de("A1", 1);
    // In byte order ñ sorts after Z, so a literal range up to ZZ would drop this asset; its
    // presence in the export shows that the open range really takes in every code.
    activo_de(L("ñandú"), 1);
    QPointer<Tfcataactivos> w = abra<Tfcataactivos>(s);
    EXPECT_EQ(w->windowTitle(), L("Catálogo de activos"));
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(346, 247)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "RepActivos.");
    QTemporaryDir dir;
    const QString hoja = dir.filePath("activos.csv");
    // The file name is scripted before the click, since the export asks for it while the click is
    // being handled.
    guion.file(hoja);
    QTest::mouseClick(w->BExportar, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    QFile f(hoja);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("A1"));
    EXPECT_TRUE(texto.contains(L("ñandú"))) << texto.toStdString();

    // A closed range; an empty "Hasta:" takes "Desde:"; the title composed.
    QPointer<Tfcataactivos> v = abra<Tfcataactivos>(s);
    v->EDesde->setText("A1");
    ASSERT_TRUE(v->consulta);
    // Calling consulta also copies "Desde:" into an empty "Hasta:", so it has to run before the
    // field and the title are checked.
    const VentanaInforme::Consulta c = v->consulta();
    EXPECT_EQ(v->EHasta->text(), "A1");
    EXPECT_EQ(c.parametros.size(), 2u);
    EXPECT_EQ(v->compone_titulo(), L("Orden:Código:A1...A1"));
    v->EDesde->setText("");
    v->EHasta->setText("");
    // Called only for its effect on the fields. With both ends empty the title shows 0...ZZ.
    v->consulta();
    EXPECT_EQ(v->compone_titulo(), L("Orden:Código:0...ZZ"));
    // No rows: the message, and the window closes.
    v->EDesde->setText("X");
    // Neither A1 nor ñandú lies between X and Y, so the report has no rows.
    v->EHasta->setText("Y");
    tecla(v->BImprimir, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(v.isNull());
}

} // namespace
