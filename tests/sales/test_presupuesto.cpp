// The vendors' commission ranges, the sales budget with its copy and the sales history
// offscreen: numbering, rows dropped without their key, the period and its moves, the copy's
// question and immediate delete, saves and refused saves that keep the rows.

#include "../shell/sesion.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "sales/presupuesto_ventas.h"
#include "shell/fdm.h"

#include <QDate>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using namespace shelltest;

// Tests open a window with abra, edit its dataset, press keys with tecla and then read the table
// with uno, so they check both what the window holds and what reached the database.
struct PresupuestoTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db().scalar(sql, p).toString(); }

    void SetUp() override {
        WindowTest::SetUp();
        for (const char* t : {"comisiones", "presupuesto_ventas", "historico_ventas"})
            db().exec(L("delete from ") + L(t));
        // Any of the three tables refuses a row of 99.
        auto bd = s.layout.attachCompany();
        // The exception comes first because the triggers below name it; the grant to public lets
        // whichever user the session inserts as raise it.
        bd->execRaw("create exception ex_venta_prueba 'Fila rechazada'");
        bd->execRaw("grant usage on exception ex_venta_prueba to public");
        // A null comi_porc makes the comparison unknown, not true, so ranges posted without a
        // percentage still get through.
        bd->execRaw("create trigger comisiones_prueba for comisiones before insert as begin "
                    "if (new.comi_porc = 99) then exception ex_venta_prueba; end");
        bd->execRaw("create trigger presupuesto_prueba for presupuesto_ventas before insert as begin "
                    "if (new.prve_venta = 99) then exception ex_venta_prueba; end");
        bd->execRaw("create trigger historico_prueba for historico_ventas before insert as begin "
                    "if (new.hive_venta = 99) then exception ex_venta_prueba; end");
    }
    // The messages are joined and searched as one text, since the exception's words may be only
    // part of a longer server message.
    bool rechazado() const { return guion.texts().join('|').contains(L("Fila rechazada")); }
};

TEST_F(PresupuestoTest, CommissionRangesNumberFromTheHighestAndKeepRowsOnARefusal) {
    fdmter->vendedor_elegido = "2";
    // Id 5 of vendor 1 also guards the numbering: were the highest id taken over all vendors,
    // vendor 2 would start at 6 instead of 1.
    db().exec(L("insert into comisiones (vend_cod, comi_id, comi_porc) values (1, 5, 1)"));
    auto w = abra<Tfcomiventa>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(fdmter->vendedor_elegido, "2");   // not cleared
    EXPECT_EQ(w->CComiventa->rowCount(), 0);    // vendor 1's range is not shown
    for (int i = 0; i < 3; ++i) {
        w->CComiventa->append();
        w->CComiventa->field(L("COMI_FINAL")) = 1000 * (i + 1);
        w->CComiventa->post();
    }
    // Positions count from 0, so record 1 is the second row, id 2; that is why ids 1 and 3 are the
    // ones stored at the end.
    w->CComiventa->setRecNo(1);
    w->CComiventa->remove();
    // A row that lost its key vanishes when stored.
    w->CComiventa->append();
    // append has already filled in an id, so it has to be blanked by hand to get a row without
    // key.
    w->CComiventa->field(L("COMI_ID")) = fb::Value();
    w->CComiventa->tryPost();
    EXPECT_EQ(w->CComiventa->rowCount(), 2);
    // F2 applies the pending rows and closes; w is a guarded pointer and turns null once the
    // window is destroyed.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno(L("select list(comi_id, ',') from (select comi_id from comisiones where vend_cod = 2 order by comi_id)")),
              "1,3");

    // Numbering goes on from the stored highest; a refused apply keeps the window and rows.
    w = abra<Tfcomiventa>(s);
    ASSERT_TRUE(w);
    w->CComiventa->append();
    // The stored ids are 1 and 3, so the next is 3 + 1 = 4; the gap left by the removed 2 is not
    // filled.
    EXPECT_EQ(w->CComiventa->field(L("COMI_ID")).asInt(), 4);
    w->CComiventa->field(L("COMI_PORC")) = 99;
    w->CComiventa->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(rechazado());
    // One pending change means the refused insert is still in the dataset and was not taken for
    // stored.
    EXPECT_EQ(w->CComiventa->changeCount(), 1);
    // Esc forgets the rows and closes.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno(L("select count(*) from comisiones where vend_cod = 2")), "2");
}

TEST_F(PresupuestoTest, BudgetPeriodCopyAndSave) {
    const QDate hoy = QDate::currentDate();
    auto w = abra<Tfnvopresup>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EAno->text(), QString::number(hoy.year()));
    EXPECT_EQ(w->EMes->currentText(), s.dm->nombres_periodo[size_t(hoy.month())]);

    // Alt+Left in January: December of the year before; Alt+Right back.
    w->periodo(2030, 1);
    tecla(w->DBGridEh1, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->EAno->text(), "2029");
    EXPECT_EQ(w->mes(), 12);
    tecla(w->DBGridEh1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->EAno->text(), "2030");
    EXPECT_EQ(w->mes(), 1);

    // New rows take the period and pending 0; one without vendor is dropped.
    w->CPresupuesto->append();
    w->CPresupuesto->field(L("VEND_COD")) = 1;
    w->CPresupuesto->field(L("PRVE_VENTA")) = 500;
    w->CPresupuesto->field(L("PRVE_RECAUDO")) = 400;
    w->CPresupuesto->post();
    w->CPresupuesto->append();
    w->CPresupuesto->field(L("VEND_COD")) = 2;
    w->CPresupuesto->field(L("PRVE_VENTA")) = 600;
    w->CPresupuesto->post();
    w->CPresupuesto->append();
    w->CPresupuesto->tryPost();
    EXPECT_EQ(w->CPresupuesto->rowCount(), 2);
    // A period change drops unsaved rows.
    w->mueva(1);
    // Forward and back ends in January 2030 again, but the rows are reread from the table, where
    // nothing has been stored yet.
    w->mueva(-1);
    EXPECT_EQ(w->CPresupuesto->rowCount(), 0);
    // Pending amounts of 77 and 88 let the later checks tell a copy that resets them to 0 from one
    // that carries them over.
    db().exec(L("insert into presupuesto_ventas (vend_cod, prve_ano, prve_mes, prve_venta, prve_recaudo, prve_pendiente) "
                "values (1, 2030, 1, 500, 400, 77)"));
    db().exec(L("insert into presupuesto_ventas (vend_cod, prve_ano, prve_mes, prve_venta, prve_recaudo, prve_pendiente) "
                "values (2, 2030, 1, 600, 300, 88)"));
    db().exec(L("insert into presupuesto_ventas (vend_cod, prve_ano, prve_mes, prve_venta) values (1, 2030, 2, 1)"));

    // Copy into a month with rows: No leaves it; Yes deletes it at once and Esc leaves it empty.
    w->periodo(2030, 2);
    ASSERT_EQ(w->CPresupuesto->rowCount(), 1);
    w->BCopiar->click();
    ASSERT_FALSE(w->PCopia->isHidden());
    // The combo index counts from 0, so 0 is January, while mes() and periodo() count months from
    // 1.
    w->ECopiaMes->setCurrentIndex(0);
    // The answer has to be queued before the key, because the question is asked and answered while
    // the key is being handled.
    guion.no();
    // With the copy panel open F2 runs the copy instead of the save: the panel hides and the
    // window stays.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w->PCopia->isHidden());
    EXPECT_EQ(uno(L("select count(*) from presupuesto_ventas where prve_ano = 2030 and prve_mes = 2")), "1");
    w->BCopiar->click();
    w->ECopiaMes->setCurrentIndex(0);
    guion.yes();
    w->BCopiarDe->click();
    EXPECT_EQ(guion.last(), L("Se borrará el presupuesto previamente digitado para este mes. Continuar?"));
    // The delete has reached the table although nothing was saved; the two copied rows checked
    // next exist only in the dataset.
    EXPECT_EQ(uno(L("select count(*) from presupuesto_ventas where prve_ano = 2030 and prve_mes = 2")), "0");
    ASSERT_EQ(w->CPresupuesto->rowCount(), 2);
    w->CPresupuesto->first();
    EXPECT_EQ(w->CPresupuesto->field(L("PRVE_VENTA")).asDecimal(), Decimal(500));
    EXPECT_EQ(w->CPresupuesto->field(L("PRVE_PENDIENTE")).asDecimal(), Decimal(0));
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
    // Esc drops the copied rows but does not bring back the deleted one, so February holds 0 rows
    // and not its former 1.
    EXPECT_EQ(uno(L("select count(*) from presupuesto_ventas where prve_ano = 2030 and prve_mes = 2")), "0");

    // Copied again into the empty month (no question), F2 stores the goals with pending 0.
    w = abra<Tfnvopresup>(s);
    ASSERT_TRUE(w);
    w->periodo(2030, 2);
    w->BCopiar->click();
    w->ECopiaMes->setCurrentIndex(0);
    w->BCopiarDe->click();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno(L("select list(vend_cod || ':' || prve_venta || ':' || prve_recaudo || ':' || prve_pendiente, ' ') "
                    "from (select * from presupuesto_ventas where prve_ano = 2030 and prve_mes = 2 order by vend_cod)")),
              "1:500.00:400.00:0.00 2:600.00:300.00:0.00");

    // A refused apply keeps the window and the row.
    w = abra<Tfnvopresup>(s);
    ASSERT_TRUE(w);
    w->periodo(2030, 3);
    w->CPresupuesto->append();
    w->CPresupuesto->field(L("VEND_COD")) = 1;
    w->CPresupuesto->field(L("PRVE_VENTA")) = 99;
    w->CPresupuesto->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(rechazado());
    EXPECT_EQ(w->CPresupuesto->changeCount(), 1);
}

TEST_F(PresupuestoTest, HistoryDropsRowsWithoutSalesAndKeepsRowsOnARefusal) {
    auto w = abra<Tfhistoventas>(s);
    ASSERT_TRUE(w);
    w->CHistoventas->append();
    w->CHistoventas->field(L("HIVE_ANO")) = 2030;
    w->CHistoventas->field(L("HIVE_MES")) = 1;
    w->CHistoventas->field(L("SUCU_ID")) = 1;
    w->CHistoventas->field(L("HIVE_VENTA")) = 1500;
    w->CHistoventas->post();
    w->CHistoventas->append();
    w->CHistoventas->field(L("HIVE_ANO")) = 2030;
    w->CHistoventas->field(L("HIVE_MES")) = 2;
    w->CHistoventas->field(L("SUCU_ID")) = 1;
    // Year, month and branch are filled in, so the empty sale alone is what makes this row vanish.
    w->CHistoventas->field(L("HIVE_VENTA")) = fb::Value();
    w->CHistoventas->tryPost();
    EXPECT_EQ(w->CHistoventas->rowCount(), 1);
    // The third column shows the name found through SUCU_ID 1, not the number itself.
    EXPECT_EQ(w->DBGridEh1->cellText(0, 2), "Sede principal");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno(L("select count(*) || ':' || sum(hive_venta) from historico_ventas")), "1:1500.00");

    w = abra<Tfhistoventas>(s);
    ASSERT_TRUE(w);
    w->CHistoventas->append();
    w->CHistoventas->field(L("HIVE_ANO")) = 2030;
    w->CHistoventas->field(L("HIVE_MES")) = 3;
    w->CHistoventas->field(L("SUCU_ID")) = 2;
    w->CHistoventas->field(L("HIVE_VENTA")) = 99;
    w->CHistoventas->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(rechazado());
    EXPECT_EQ(w->CHistoventas->changeCount(), 1);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
    // The remaining row is the 1500 stored by the first window; the refused 99 left nothing
    // behind.
    EXPECT_EQ(uno(L("select count(*) from historico_ventas")), "1");
}

} // namespace
