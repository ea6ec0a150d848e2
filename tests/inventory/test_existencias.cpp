// The stock query offscreen on the shell's test session: rights, the stock list with the
// stock company's rows, cost boxes and price, the copy of quantities to buy, lots, third
// parties and stands.

#include "../shell/sesion.h"

#include "inventory/existencias.h"
#include "masterdata/fdmart.h"
#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

class StockWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('EX1', 'Tornillo', 'UND', 1)");
        exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
             "values ('EX1', 'CAJA', 12, 12, 'S')");
        exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('EX0', 'Exento', 'UND', 0)");
        mov("EX1", "01", 24, "1000");
        mov("EX1", "02", 12, "1000");
        mov("EX0", "01", 2, "12.5");
    }
    void TearDown() override {
        if (fdmArt->Compania2.isAttached()) fdmArt->Compania2.detach();
        fdmArt->bodega_consulta.clear();
        fdmcmp->imptos_incluidos.clear();
        fdmcmp->copiar_sugerido = false;
        WindowTest::TearDown();
    }
    void exec(const char* sql, const std::vector<fb::Value>& p = {}) { s.dm->Velmora.exec(L(sql), p); }
    void mov(const char* art, const char* bod, int cant, const char* costo) {
        exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
             "mvar_item, mvar_cant, mvar_costo) values (0, ?, ?, current_date - 3, 11, 1, 1, ?, ?)",
             {L(art), L(bod), cant, *Decimal::parse(L(costo))});
    }
    QPointer<TFExistencias> abra_para(const char* articulo, const QString& fecha = {}) {
        s.dm->articulo_consulta = L(articulo);
        s.dm->fecha_consulta = fecha;
        return abra<TFExistencias>(s);
    }
    static QStringList filas(TFExistencias* w, const char* campo) {
        QStringList r;
        ds::ClientDataset& d = *w->CExistencias;
        for (d.first(); !d.eof(); d.next())
            r << d.field(L("BODEGA")).asString() + "=" + d.field(L(campo)).asString();
        return r;
    }
    void solo_derechos(std::initializer_list<int> opciones) {
        s.principal->administrador = false;
        exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        for (int o : opciones)
            exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, 'S')",
                 {s.dm->usuario, o});
    }
};

TEST_F(StockWindowTest, WithoutTheStockRightTheWindowStaysEmptyAndTheHandOffsAreCleared) {
    solo_derechos({5});
    auto w = abra_para("EX1", L("2025/01/01"));
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), L("Acceso no permitido. Consulte con el administrador del sistema."));
    EXPECT_FALSE(w->CExistencias->isActive());
    EXPECT_TRUE(w->EArticulo->text().isEmpty());
    EXPECT_TRUE(s.dm->articulo_consulta.isEmpty());
    EXPECT_TRUE(s.dm->fecha_consulta.isEmpty());
}

// Own rows by warehouse in the article's unit, highlighted when handed in; the cost boxes
// plus VAT rounded to whole amounts (halves to even); the proposed price and its taxes.
TEST_F(StockWindowTest, StockCostsAndPrice) {
    fdmArt->bodega_consulta = L("02");
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->fecha(), QDate::currentDate());
    EXPECT_EQ(w->EDescripcion->text(), L("Tornillo"));
    EXPECT_EQ(w->unidad(), L("UND"));
    EXPECT_EQ(filas(w, "EXISTENCIA"), (QStringList{L("01=24"), L("02=12")}));
    kit::CellStyle estilo;
    w->DBGridEh1->onRowStyle(1, estilo);
    EXPECT_TRUE(estilo.bold);
    kit::CellStyle otro;
    w->DBGridEh1->onRowStyle(0, otro);
    EXPECT_FALSE(otro.bold);
    EXPECT_EQ(w->EPromedio->text(), L("1000.00"));
    EXPECT_EQ(w->EPromedioImp->text(), L("1190"));
    EXPECT_EQ(w->EUltimoImp->text(), L("1190"));
    EXPECT_EQ(w->EPrecio->text(), L("1000.00"));   // the last cost: the document has no VAT included

    // A change of unit reads the list and the costs again; the typed price stays.
    w->EPrecio->setText(L("1000"));
    w->salga_precio();
    EXPECT_EQ(w->EPrecioImp->text(), L("1190"));
    w->CBUnidad->setCurrentText(L("CAJA"));
    EXPECT_EQ(filas(w, "EXISTENCIA"), (QStringList{L("01=2"), L("02=1")}));
    EXPECT_EQ(w->EPromedio->text(), L("12000.00"));
    EXPECT_EQ(w->EPrecio->text(), L("1000"));

    // Leaving the price box empty.
    w->EPrecio->clear();
    w->salga_precio();
    EXPECT_EQ(guion.last(), L("Digite el precio unitario de compra."));

    auto exento = abra_para("EX0");
    ASSERT_TRUE(exento);
    EXPECT_EQ(exento->EUltimoImp->text(), L("12"));   // 12.50 at 0 %: halves to even
}

// The totals row adds up the quantities of the warehouses; the average cost of each
// warehouse adds up to nothing, so its footer stays blank.
TEST_F(StockWindowTest, TheTotalsRowAddsQuantitiesButNotTheAverageCost) {
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    ASSERT_EQ(filas(w, "PROMEDIO"), (QStringList{L("01=1000"), L("02=1000")}));
    struct Pie {
        const char* campo;
        const char* texto;
    };
    const Pie pies[] = {{"EXISTENCIA", "36.00"}, {"RESERVADO", ".00"}, {"PROMEDIO", ""}, {"BODEGA", ""}};
    kit::Grid* g = w->DBGridEh1;
    for (const Pie& p : pies) {
        SCOPED_TRACE(p.campo);
        int col = -1;
        for (int i = 0; i < g->columnCount(); ++i)
            if (g->column(i).fieldName() == L(p.campo)) col = i;
        ASSERT_GE(col, 0);
        EXPECT_EQ(g->footerText(col), L(p.texto));
        if (!*p.texto) EXPECT_TRUE(g->footerValue(col).isNull());
    }
}

// An approved order of 10 boxes of 12 with 5 boxes delivered (the delivered quantity is
// kept in base units): 60 units, or 5 boxes, are still ordered.
TEST_F(StockWindowTest, AnOrderInBoxesHalfDeliveredIsOrderedByHalfInEitherUnit) {
    exec("update or insert into terceros (terc_nit, terc_nom) values ('800', 'Proveedor') matching (terc_nit)");
    exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (23, '0001', 'S', 'N') "
         "matching (tido_cod, pref_pre)");
    exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
         "ordc_validez, ordc_aprobado, ordc_anulado) values (9070, '800', 23, '0001', '01', '009070', current_date - 1, "
         "30, 'S', 'N')");
    exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
         "ocde_factor, ocde_prunit, ocde_remisionado) values (9070, 1, 'EX1', '01', 10, 'CAJA', 12, 120, 60)");
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    EXPECT_EQ(filas(w, "ORDENADO"), (QStringList{L("01=60"), L("02=0")}));
    w->CBUnidad->setCurrentText(L("CAJA"));
    EXPECT_EQ(filas(w, "ORDENADO"), (QStringList{L("01=5"), L("02=0")}));
}

TEST_F(StockWindowTest, WithoutTheCostRightNoCostBoxes) {
    solo_derechos({4});
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    EXPECT_EQ(filas(w, "EXISTENCIA"), (QStringList{L("01=24"), L("02=12")}));
    EXPECT_FALSE(w->EPromedio->isVisible());
    EXPECT_FALSE(w->EPrecio->isVisible());
    EXPECT_TRUE(w->EPrecio->text().isEmpty());
    EXPECT_TRUE(w->EIva->isVisible());
}

// F5: rows whose quantity to buy is neither empty nor zero go to the buffer in the
// window's unit, the flag is set and the window closes; an empty list only says so.
TEST_F(StockWindowTest, CopyOfQuantitiesToBuy) {
    exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('03', 'Tercera', 0, 'S')");
    exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('04', 'Cuarta', 0, 'S')");
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    ds::ClientDataset& d = *w->CExistencias;
    ASSERT_EQ(d.recordCount(), 4);
    const char* cantidades[] = {"5", "0", "", "-2"};
    d.first();
    for (const char* c : cantidades) {
        d.edit();
        if (*c) d.field(L("CANTCOMPRAR")) = *Decimal::parse(L(c));
        d.post();
        d.next();
    }
    QTest::keyClick(w->DBGridEh1, Qt::Key_F5, Qt::ShiftModifier);   // ignored with Shift
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_FALSE(w);
    EXPECT_TRUE(fdmcmp->copiar_sugerido);
    ds::ClientDataset& b = *fdmcmp->Csugerido;
    QStringList copiados;
    for (b.first(); !b.eof(); b.next())
        copiados << b.field(L("Articulo")).asString() + "/" + b.field(L("Bodega")).asString() + "/" +
                        b.field(L("Sugerido")).asString() + "/" + b.field(L("Unidad")).asString();
    EXPECT_EQ(copiados, (QStringList{L("EX1/01/5/UND"), L("EX1/04/-2/UND")}));

    fdmcmp->copiar_sugerido = false;
    auto vacia = abra_para("NOHAY");
    ASSERT_TRUE(vacia);
    EXPECT_EQ(vacia->CExistencias->recordCount(), 0);
    tecla(vacia->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(vacia);
    EXPECT_EQ(guion.last(), L("No se pueden copiar sugeridos en cero."));
    EXPECT_FALSE(fdmcmp->copiar_sugerido);
}

// The stock company's rows come with every activation, not with a change of unit; its
// warehouse of the same code is highlighted too.
TEST_F(StockWindowTest, StockCompanyRowsOnActivation) {
    s.layout.addCompany(QStringLiteral("005"));
    {
        auto otra = s.layout.attachCompany(QStringLiteral("005"));
        otra->exec(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('EX1', 'Tornillo', 'UND', 1)"));
        otra->exec(L("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_cant) "
                     "values (0, 'EX1', '02', current_date - 1, 11, 7)"));
    }
    fdmArt->Compania2.attach(s.layout.companyPath(QStringLiteral("005")), QString::fromLatin1(testsupport::kTestUser),
                             QString::fromLatin1(testsupport::kTestPassword));
    exec("update configuracion set conf_valor = '005' where conf_modulo = 'INVENTARIO' and conf_categoria = 'EXISTENCIAS' "
         "and conf_propiedad = ?",
         {L("CODIGO COMPAÑIA CONSULTA EXISTENCIAS")});
    s.dm->cargue_configuracion();
    fdmArt->bodega_consulta = L("02");
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->runActivation());
    EXPECT_EQ(filas(w, "EXISTENCIA"), (QStringList{L("01=24"), L("02=12"), L("01=0"), L("02=7")}));
    EXPECT_EQ(filas(w, "NOMBOD").last(), L("02="));
    kit::CellStyle estilo;
    w->DBGridEh1->onRowStyle(3, estilo);
    EXPECT_TRUE(estilo.bold);
    w->CBUnidad->setCurrentText(L("CAJA"));
    EXPECT_EQ(filas(w, "EXISTENCIA"), (QStringList{L("01=2"), L("02=1")}));
    ASSERT_TRUE(w->runActivation());
    EXPECT_EQ(w->CExistencias->recordCount(), 4);

    // The stock company out of reach: the error is told, the own rows stay.
    fdmArt->Compania2.detach();
    const int antes = int(guion.texts().size());
    ASSERT_TRUE(w->runActivation());
    EXPECT_GT(guion.texts().size(), antes);
    EXPECT_EQ(filas(w, "EXISTENCIA"), (QStringList{L("01=2"), L("02=1")}));
}

// Lots and third parties of the selected warehouse; a new stand pre-filled, saved and
// shown; Esc in the stand box leaves the window open.
TEST_F(StockWindowTest, LotsThirdPartiesAndStands) {
    exec("insert into lotes (arti_cod, lote_nro, lote_vence) values ('EX1', 'L2', '2030-01-01')");
    exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_lote, mvar_fecha, mvar_tipodoc, mvar_cant, "
         "terc_nit) values (0, 'EX1', '01', 'L2', current_date - 2, 11, 5, (select min(terc_nit) from terceros))");
    auto w = abra_para("EX1");
    ASSERT_TRUE(w);
    w->CExistencias->first();
    tecla(w->DBGridEh1, Qt::Key_F7);
    EXPECT_TRUE(w->PLotes->isVisible());
    ASSERT_EQ(w->CLotes->recordCount(), 1);
    EXPECT_EQ(w->CLotes->field(L("LOTE")).asString(), L("L2"));
    EXPECT_EQ(w->CLotes->field(L("SALDO")).asDecimal(), Decimal(5));
    w->vea_terceros();
    EXPECT_TRUE(w->PTerceros->isVisible());
    ASSERT_EQ(w->CTerceros->recordCount(), 1);
    EXPECT_EQ(w->CTerceros->field(L("SALDO")).asDecimal(), Decimal(5));

    tecla(w->DBGridEh1, Qt::Key_F6);
    ASSERT_TRUE(w->GBStand->isVisible());
    ds::ClientDataset& t = *fdmArt->TStands;
    EXPECT_EQ(t.field(L("ARTI_COD")).asString(), L("EX1"));
    EXPECT_EQ(t.field(L("STAND_BODEGA")).asString(), L("01"));
    auto* stand = w->findChild<QLineEdit*>(L("EStand"));
    ASSERT_TRUE(stand);
    stand->setText(L("P-9"));
    tecla(stand, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->GBStand->isVisible());
    EXPECT_EQ(s.dm->Velmora.scalar(L("select stand_cod from stands where arti_cod = 'EX1' and stand_bodega = '01'")).toString(),
              L("P-9"));
    EXPECT_EQ(filas(w, "STAND").first(), L("01=P-9"));

    // A stand without its code is refused by the database: the box stays with its values.
    w->CExistencias->last();
    tecla(w->DBGridEh1, Qt::Key_F6);
    ASSERT_TRUE(w->GBStand->isVisible());
    w->findChild<QLineEdit*>(L("EStandMax"))->setText(L("40"));
    tecla(w->findChild<QLineEdit*>(L("EStand")), Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->GBStand->isVisible());
    EXPECT_EQ(w->findChild<QLineEdit*>(L("EStandMax"))->text(), L("40"));
    EXPECT_FALSE(guion.texts().isEmpty());
    tecla(w->findChild<QLineEdit*>(L("EStand")), Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->GBStand->isVisible());
    EXPECT_EQ(s.dm->Velmora.scalar(L("select count(*) from stands where arti_cod = 'EX1'")).toInt(), 1);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
}

}  // namespace
