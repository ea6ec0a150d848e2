// The new and modify asset windows offscreen on the test company: defaults, refused saves,
// the group and subgroup lists, account picks from the charts, book values, the cost-centre
// split and the documents.

#include "fixed_assets_fixture.h"

#include "accounting/activos.h"
#include "accounting/docsact.h"
#include "accounting/gruposact.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>

using namespace shelltest;
using namespace aftest;

namespace {

// Exercises the windows that create and modify an asset, from opening to the row that F2 stores.
// The modify window takes its code from fdmcnt->activo_elegido, and an account picked in a chart
// comes back through fdmcnt->cuenta_elegida when the window is active again. Tests write either
// through the widgets or through the CActivo and CCentros records behind them, then read the
// tables with lea and valor. A save that succeeds closes the window, so a null QPointer after F2
// means saved and a live one means refused.
struct FixedAssetRecordTest : ActivosTest {
    // Gives the entries in the order shown, so the comparisons cover the order of the list too.
    QStringList elementos(QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // The code must be in place before the window opens, since the window loads its asset on
    // opening.
    QPointer<Tfedtactivo> modifique(const QString& codigo) {
        fdmcnt->activo_elegido = codigo;
        return abra<Tfedtactivo>(s);
    }
};

TEST_F(FixedAssetRecordTest, ANewAssetSavedWithItsCodeAloneIsInUseAndDepreciated) {
    QPointer<Tfnvoactivo> w = abra<Tfnvoactivo>(s);
    EXPECT_EQ(w->windowTitle(), "Nuevo Activo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(431, 431)));
    EXPECT_EQ(w->PageControl1->tabText(0), "Dec. 2649");
    EXPECT_EQ(w->PageControl1->tabText(1), "NIIF");
    EXPECT_TRUE(w->CBDepreciable->isHidden());   // the modify window's only
    w->ECodigo->setFocus();
    QTest::keyClicks(w->ECodigo, "N1");
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The bars separate the columns: in use S, depreciated S, then an empty description and no
    // group. Typing the code alone must give both defaults.
    EXPECT_EQ(lea("select acfj_activo, acfj_dep, acfj_desc, acgr_id from activos_fijos where acfj_cod = 'N1'"),
              QStringList{"S|S||"});
    EXPECT_TRUE(guion.shown().isEmpty());
}

// Two refused saves in one window, first without a code and then with one already taken. The
// third, with a free code, must store what was typed before the refusals.
TEST_F(FixedAssetRecordTest, AnEmptyOrDuplicateCodeKeepsTheWindowAndEverythingTyped) {
    activo("A1", "Escritorio");
    QPointer<Tfnvoactivo> w = abra<Tfnvoactivo>(s);
    w->CActivo->field("ACFJ_DESC") = "Sin código";
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(w->EDescripcion->text(), "Sin código");
    w->CActivo->field("ACFJ_COD") = "A1";
    w->CActivo->field("ACFJ_DESC") = "Otro escritorio";
    w->CActivo->field("ACFJ_CTAIVA") = "24080501";
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    // The record must still be in edit state after the error, or the corrected code could not be
    // entered and saved.
    EXPECT_TRUE(w->CActivo->isEditing());
    EXPECT_EQ(w->ECodigo->text(), "A1");
    EXPECT_EQ(w->EDescripcion->text(), "Otro escritorio");
    EXPECT_EQ(w->caja_cuenta("ACFJ_CTAIVA")->text(), "24080501");
    // The refused save must not have written over the stored asset that owns the code.
    EXPECT_EQ(lea("select acfj_desc from activos_fijos where acfj_cod = 'A1'"), QStringList{"Escritorio"});
    // Corrected, it is stored.
    w->CActivo->field("ACFJ_COD") = "A2";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select acfj_desc, acfj_ctaiva from activos_fijos where acfj_cod = 'A2'"),
              QStringList{"Otro escritorio|24080501"});
}

TEST_F(FixedAssetRecordTest, SubgroupsFollowTheGroupAndTheListsAreReadAgainOnReturn) {
    QPointer<Tfnvoactivo> w = abra<Tfnvoactivo>(s);
    EXPECT_EQ(elementos(w->CBGrupo), (QStringList{"Maquinaria", "Muebles"}));
    EXPECT_TRUE(elementos(w->CBSubgrupo).isEmpty());
    w->CBGrupo->setCurrentIndex(w->CBGrupo->findText("Muebles"));
    EXPECT_EQ(elementos(w->CBSubgrupo), (QStringList{"Escritorios", "Sillas"}));
    w->CBSubgrupo->setCurrentIndex(w->CBSubgrupo->findText("Sillas"));
    // Sillas is subgroup 2 of Muebles. Subgroup numbers start again in each group, so a number
    // kept across a change of group could name another subgroup.
    EXPECT_EQ(w->CActivo->field("ACSG_ID").asInt(), 2);
    // Another group: its subgroups, and the former choice goes.
    w->CBGrupo->setCurrentIndex(w->CBGrupo->findText("Maquinaria"));
    EXPECT_EQ(elementos(w->CBSubgrupo), QStringList{"Empacadoras"});
    EXPECT_TRUE(w->CActivo->field("ACSG_ID").isNull());
    w->CBSubgrupo->setCurrentIndex(0);

    // The groups window from the button beside "Subgrupo:"; a subgroup added there shows on
    // return, the choice kept.
    QTest::mouseClick(w->BGrupos, Qt::LeftButton);
    QPointer<Tfgruposact> grupos = activa<Tfgruposact>();
    ASSERT_FALSE(grupos.isNull());
    grupos->closeWindow();
    // Written directly to the database once the groups window is closed, so the asset window can
    // learn of the subgroup and the new group name only by reading its lists again.
    db.exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (2, 2, 'Selladoras')");
    db.exec("update activos_grupos set acgr_nom = 'Maquinaria pesada' where acgr_id = 2");
    vuelva_a(w);
    EXPECT_EQ(elementos(w->CBSubgrupo), (QStringList{"Empacadoras", "Selladoras"}));
    EXPECT_EQ(w->CBGrupo->currentText(), "Maquinaria pesada");
    // The lists were filled anew, yet the choice made before the visit must still be selected.
    EXPECT_EQ(w->CBSubgrupo->currentText(), "Empacadoras");
    w->CActivo->field("ACFJ_COD") = "N2";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select acgr_id, acsg_id from activos_fijos where acfj_cod = 'N2'"), QStringList{"2|1"});
}

// The same steps run in the new window and then in the modify window. Both charts are substitutes,
// so the test itself puts the answer in fdmcnt->cuenta_elegida.
TEST_F(FixedAssetRecordTest, AnAccountChosenInTheChartFillsTheBoxThatAskedOnly) {
    Suplente local("Tfcuentas"), niif("Tfcuentasniif");
    for (bool modificar : {false, true}) {
        activo("A1", "Escritorio");
        QPointer<TMarcoActivo> w;
        if (modificar) {
            fdmcnt->activo_elegido = "A1";
            // The pointer is held as TMarcoActivo, the type both windows share, so one set of
            // checks serves the two.
            w = abra<Tfedtactivo>(s).data();
        } else {
            w = abra<Tfnvoactivo>(s).data();
        }
        ASSERT_FALSE(w.isNull());
        // Remembered because the value differs between the passes: the modify window opens on a
        // stored asset, the new one on a blank record.
        const QString antes = w->caja_cuenta("ACFJ_CTADEPC")->text();
        QTest::mouseDClick(w->caja_cuenta("ACFJ_CTAIVA"), Qt::LeftButton);
        // The substitutes outlive both passes, so their counts run on: 1 after the new window, 2
        // after the modify window.
        EXPECT_EQ(local.abiertas, modificar ? 2 : 1);
        EXPECT_EQ(w->cuenta_pedida(), "ACFJ_CTAIVA");
        // The chart answers "240810" and closes: the window takes it when active again.
        fdmcnt->cuenta_elegida = "240810";
        local.ultima->closeWindow();
        vuelva_a(w);
        EXPECT_EQ(w->caja_cuenta("ACFJ_CTAIVA")->text(), "240810");
        EXPECT_EQ(w->CActivo->field("ACFJ_CTAIVA").asString(), "240810");
        EXPECT_EQ(w->caja_cuenta("ACFJ_CTADEPC")->text(), antes);
        EXPECT_TRUE(w->caja_cuenta("ACFJ_CTAIVANIIF")->text().isEmpty());
        // The window empties the field when it takes the account; a value left there would be
        // taken again at the next activation.
        EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
        // An activation without a choice changes nothing; a NIIF box asks the NIIF chart.
        vuelva_a(w);
        EXPECT_EQ(w->caja_cuenta("ACFJ_CTAIVA")->text(), "240810");
        QTest::mouseDClick(w->caja_cuenta("ACFJ_CTADETERC"), Qt::LeftButton);
        EXPECT_EQ(niif.abiertas, modificar ? 2 : 1);
        fdmcnt->cuenta_elegida = "159705";
        niif.ultima->closeWindow();
        vuelva_a(w);
        EXPECT_EQ(w->caja_cuenta("ACFJ_CTADETERC")->text(), "159705");
        // The second answer goes to the NIIF box that asked for it, and the box filled earlier
        // keeps its own.
        EXPECT_EQ(w->caja_cuenta("ACFJ_CTAIVA")->text(), "240810");
        w->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next pass stores A1 again, which would fail on a duplicate code if this row were
        // still there.
        db.exec("delete from activos_fijos");
    }
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(FixedAssetRecordTest, ModifyShowsTheBookValuesAtTheEndOfTheWorkingMonth) {
    activo("A1", "Escritorio");
    comprobante(1, "20240115", "A1", "152405", "12000000.00");
    comprobante(2, "20240229", "A1", "159205", "-100000.00");
    comprobante(3, "20240301", "A1", "159205", "-100000.00");
    // A credit of 50000 in the NIIF book alone, as item 2 of voucher 2, to make the two values
    // differ.
    db.exec("insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, arti_cod, code_credito) "
            "values (2, 2, '159205', 'A1', 50000)");
    fdmcnt->ano_trabajo = "2024";
    // Months count from 0 here, so 1 is February and the values run to 20240229. The voucher of
    // that day counts and the one of 20240301 does not.
    fdmcnt->mes_trabajo = 1;   // February of a leap year: day 31 is the 29th
    QPointer<Tfedtactivo> w = modifique("A1");
    EXPECT_EQ(w->windowTitle(), "Consultar Activo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(406, 410)));
    EXPECT_EQ(fdmcnt->activo_elegido, "A1");   // left for the caller
    // 12,000,000 less the 100,000 of February. The NIIF value takes off the extra 50,000 too,
    // which gives 11,850,000.
    EXPECT_EQ(w->EValor->text(), "11,900,000.00");
    EXPECT_EQ(w->EValorniif->text(), "11,850,000.00");
    EXPECT_TRUE(w->EValor->isReadOnly());
    EXPECT_FALSE(w->CBDepreciable->isHidden());
    EXPECT_TRUE(w->CActivo->isEditing());
    EXPECT_EQ(w->EDescripcion->text(), "Escritorio");
    EXPECT_EQ(w->CBGrupo->currentText(), "Muebles");
    EXPECT_EQ(w->CBSubgrupo->currentText(), "Escritorios");
    // The asset starts as depreciated, so one click turns the stored S into N.
    w->CBDepreciable->click();
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(lea("select acfj_dep from activos_fijos where acfj_cod = 'A1'"), QStringList{"N"});
}

// The window opens even though the asset is missing, but it is read-only: the typing and the F2
// that follow must not create a row with that code.
TEST_F(FixedAssetRecordTest, AnUnknownCodeShowsTheMessageAndAnEmptyFormThatTakesNoTyping) {
    QPointer<Tfedtactivo> w = modifique("NO-EXISTE");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"No se encontró el activo NO-EXISTE"});
    EXPECT_TRUE(w->ECodigo->text().isEmpty());
    EXPECT_TRUE(w->EDescripcion->isReadOnly());
    EXPECT_FALSE(w->BCentros->isEnabled());
    QTest::keyClicks(w->EDescripcion, "algo");
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(valor("select count(*) from activos_fijos where acfj_cod = 'NO-EXISTE'"), "0");
}

TEST_F(FixedAssetRecordTest, CentreLinesOfTwoVisitsContinueFromTheHighestStoredItem) {
    activo("A1", "Escritorio");
    db.exec("insert into activos_centros (acfj_cod, acce_item, acce_proy, acce_porc) values ('A1', 1, 'P1', 40)");
    db.exec("insert into activos_centros (acfj_cod, acce_item, acce_proy, acce_porc) values ('A1', 2, 'P1', 35)");
    QPointer<Tfedtactivo> w = modifique("A1");
    // Each pass is a full visit to the panel: open, add a line, save. No item is given, so the
    // window must number the lines: 15 becomes item 3, and 10 item 4 because the first visit is
    // already stored.
    for (const char* porcentaje : {"15", "10"}) {
        QTest::mouseClick(w->BCentros, Qt::LeftButton);
        ASSERT_TRUE(w->PCentros->isVisible());
        w->CCentros->append();
        w->CCentros->field("ACCE_PROY") = "P2";
        w->CCentros->field("ACCE_PORC") = *Decimal::parse(porcentaje);
        QTest::mouseClick(w->BGrabarCentros, Qt::LeftButton);
        EXPECT_FALSE(w->PCentros->isVisible());
    }
    EXPECT_EQ(lea("select acce_item, acce_proy, acce_porc from activos_centros where acfj_cod = 'A1' order by acce_item"),
              (QStringList{"1|P1|40", "2|P1|35", "3|P2|15", "4|P2|10"}));
    QTest::mouseClick(w->BCentros, Qt::LeftButton);
    // Column 4 adds up the percentages of the four lines: 40 + 35 + 15 + 10.
    EXPECT_EQ(w->DBGridEh1->footerText(4), "100.0000");

    // A refused write keeps the panel and the line; "Esc:Cancela" drops it.
    w->CCentros->append();
    w->CCentros->field("ACCE_ITEM") = 1;   // taken
    QTest::mouseClick(w->BGrabarCentros, Qt::LeftButton);
    EXPECT_TRUE(w->PCentros->isVisible());
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    // The line is still pending after the refusal, so it can be corrected. Cancelling drops it,
    // and the table keeps its four rows.
    EXPECT_TRUE(w->CCentros->hasChanges());
    QTest::mouseClick(w->BCancelaCentros, Qt::LeftButton);
    EXPECT_FALSE(w->PCentros->isVisible());
    EXPECT_EQ(valor("select count(*) from activos_centros"), "4");
    // The asset itself is saved by F2 as before.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
}

TEST_F(FixedAssetRecordTest, DocumentoOpensTheAssetsDocuments) {
    activo("A1", "Escritorio");
    QPointer<Tfedtactivo> w = modifique("A1");
    QTest::mouseClick(w->BDocumento, Qt::LeftButton);
    QPointer<Tfdocsact> docs = activa<Tfdocsact>();
    ASSERT_FALSE(docs.isNull());
    EXPECT_EQ(docs->activo, "A1");
    EXPECT_EQ(docs->EDescripcion->text(), "Escritorio");
    // The modify window leaves the code for its caller, but the documents window empties the field
    // once it has read it.
    EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());   // taken by the documents
}

} // namespace
