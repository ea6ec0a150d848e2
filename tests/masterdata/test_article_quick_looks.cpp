// The article quick looks: prices per unit, composition, suppliers, annual sales, sales
// per customer and their detail, offscreen on the test company (the sales procedures'
// bodies are set on this session's own database copy).

#include "detail_fixture.h"

#include "masterdata/consultas_articulo.h"
#include "masterdata/fdmter.h"
#include "platform/grid/grid.h"
#include "platform/kit/statusbar.h"
#include "sales/fdmfact.h"
#include "shell/principal.h"
#include "support/opening.h"

#include <QLineSeries>

using namespace shelltest;
using namespace mdtest;

namespace {

// Sets up article PX with a unit and two price lists, one of the user's branch and one of another.
// The tests follow one pattern: put the article code in a field of a data module, open the window,
// check that it took the code and cleared the field, then read its datasets and grid as a user
// would see them. Procedures replaced through procedimiento must be in place before the window
// that reads them opens.
struct LooksTest : DetalleTest {
    LooksTest() : DetalleTest(QStringLiteral("USUARIO1")) {}   // branch 1
    void SetUp() override {
        DetalleTest::SetUp();
        // VAT code 0 keeps tax out of the minimum price, so the base price of 1000 shows
        // unchanged.
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_precio) "
                "values ('PX', 'Pintura', 'UND', 0, 1000)");
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
                "values ('PX', 'CAJA', 12, 10, 'S')");
        db.exec("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (51, 'Cincuenta', 1)");
        db.exec("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (52, 'Cientos', 2)");
        // Both lists hold 1230 and differ only in the rounding code, so different totals can come
        // only from rounding.
        db.exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_redon) values (51, 'PX', 1230, 5)");
        db.exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_redon) values (52, 'PX', 1230, 2)");
    }
    // Goes through the layout's attachment to the company instead of db, and sends the text raw
    // because a procedure body contains its own semicolons and variables.
    void procedimiento(const char* sql) { s.layout.attachCompany()->execRaw(QString::fromUtf8(sql)); }
};

TEST_F(LooksTest, PricesPerUnitRoundTheTotalAndFollowTheUnit) {
    configure("FACTURACION", "ARTICULOS", "VER COSTOS EN CONSULTA DE PRECIOS", "SI");
    s.dm->codigo_detalle = "PX";
    auto w = abra<Tfconsprecios>(s);
    ASSERT_TRUE(w);
    // The code is taken once; left in place, it could reach the next window opened.
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(525, 207)));
    ASSERT_EQ(w->CPrecios->recordCount(), 2);
    // Reads the total as the grid displays it, so the number format is checked along with the
    // value.
    auto totales = [&] {
        QStringList t;
        for (int r = 0; r < w->CPrecios->rowCount(); ++r) t << w->DBGridEh1->model()->index(r, 5).data().toString();
        return t;
    };
    // 1230 / 50 = 24.6 gives 25 x 50 = 1250 under code 5; 1230 / 100 = 12.3 gives 12 x 100 = 1200
    // under code 2.
    EXPECT_EQ(totales(), (QStringList{"1,250.00", "1,200.00"}));
    EXPECT_EQ(w->DBGridEh1->model()->index(0, 0).data().toString(), "Cincuenta");
    EXPECT_EQ(w->EMinimo->text(), "1,000.00");
    w->CPrecios->setRecNo(1);   // the current row paints as selected
    EXPECT_TRUE(w->DBGridEh1->cellStyle(0, 0).bold);   // the user's branch
    EXPECT_EQ(w->DBGridEh1->cellStyle(0, 0).background, QColor(Qt::yellow));
    EXPECT_FALSE(w->DBGridEh1->cellStyle(1, 0).bold);

    w->CBUnidad->setCurrentText("CAJA");   // price factor 10, quantity factor 12
    // The unit's factor comes before rounding: 12300 is already a multiple of both fifty and a
    // hundred. Rounding first would give 12,500 and 12,000.
    EXPECT_EQ(totales(), (QStringList{"12,300.00", "12,300.00"}));
    EXPECT_EQ(w->EMinimo->text(), "12,000.00");   // the minimum price follows the quantity factor
    // every activation reads again
    db.exec("update precios_articulo set prar_fijo = 2000 where lipr_cod = 52");
    w->runActivation();
    EXPECT_EQ(totales(), (QStringList{"12,300.00", "20,000.00"}));
    pulse(w, Qt::Key_F2);
    // The pointer turns null when the window is destroyed, so this proves that the key closed it
    // and did not just hide it.
    EXPECT_TRUE(w.isNull());
}

TEST_F(LooksTest, CompositionSuppliersAndAnnualSales) {
    db.exec("insert into articulos_producto (arti_cod, arpr_item, arpr_codbar, arpr_comp, arpr_cant, arpr_unidad) "
            "values ('PX', 1, '1001', '1001', 2, 'UND')");
    s.dm->codigo_detalle = "PX";
    // Marks the opening as coming from a new article; like the code, the mark has to be cleared by
    // the window that reads it.
    s.dm->desde_nuevo_articulo = true;
    auto c = abra<Tfconsartixprod>(s);
    ASSERT_TRUE(c);
    EXPECT_FALSE(s.dm->desde_nuevo_articulo);
    EXPECT_EQ(c->EDescripcion->text(), "Pintura");
    // The change is posted to the window's dataset only. After closing, the table still holds 2,
    // so looking at a composition cannot alter it.
    cambie(c->CComponentes, "ARPR_CANT", 9);
    c->CComponentes->post();
    pulse(c, Qt::Key_Escape);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(valor("select arpr_cant from articulos_producto where arti_cod = 'PX'"), "2");

    db.exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) "
            "values ('900123456', 'PX', 'VIEJO', 100, '2020-01-01')");
    // Moves PX from no VAT to 19 %, which the supplier costs below need.
    db.exec("update articulo set taiv_cod = 1 where arti_cod = 'PX'");
    // Takes whichever other supplier the test company has; the assertion stops the test here if
    // there is none, before the insert depends on it.
    const QString otro = valor("select first 1 terc_nit from proveedores where terc_nit <> '900123456'");
    ASSERT_FALSE(otro.isEmpty());
    db.exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) "
            "values (?, 'PX', 'NUEVO', 200, '2024-01-01')", {otro});
    s.dm->articulo_consulta = "PX";
    auto p = abra<Tfprovxart>(s);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->EIva->text(), "19.00");
    ASSERT_EQ(p->CProveedores->recordCount(), 2);
    p->CProveedores->first();
    // The 2024 offer comes ahead of the 2020 one.
    EXPECT_EQ(p->CProveedores->field("PVAR_COD").asString(), "NUEVO");
    // 200 x 1.19 = 238, the supplier's cost with the article's VAT.
    EXPECT_EQ(p->CProveedores->field("PVAR_COSTOMASIVA").asDecimal(), Decimal(238));
    p->CProveedores->next();
    EXPECT_EQ(p->CProveedores->field("PVAR_CALIFICA").asDecimal(), *Decimal::parse("81.5"));

    // This window takes its article from the article module, not from the session's data module as
    // the two before it.
    fdmArt->articulo_ventas = "PX";
    auto v = abra<Tfvtasanualesa>(s);
    ASSERT_TRUE(v);
    EXPECT_TRUE(fdmArt->articulo_ventas.isEmpty());
    // The chart has its twelve points even though this test inserts no sale of PX.
    EXPECT_EQ(v->serie->count(), 12);
    pulse(v, QKeyCombination(Qt::ShiftModifier, Qt::Key_Escape));
    EXPECT_TRUE(v.isNull());
}

TEST_F(LooksTest, SalesPerCustomerAndTheirDetailDrillDown) {
    // The name returned echoes the article and branch arguments, so the grid shows what the window
    // passed. The second row has quantity 0 to exercise the unit price without a divisor.
    procedimiento("CREATE OR ALTER PROCEDURE CLIENTES_ARTICULO (DESDE DATE, HASTA DATE, ARTICULO VARCHAR(15), "
                  "SUCURSAL_USUARIO INTEGER) RETURNS (NIT VARCHAR(20), NOMBRE VARCHAR(60), SUCURSAL VARCHAR(10), "
                  "DV VARCHAR(2), TELEFONO VARCHAR(60), CIUDAD VARCHAR(60), CODZONA VARCHAR(10), CANTIDAD NUMERIC(15,4), "
                  "BASE NUMERIC(15,2), IVA NUMERIC(15,2), TOTAL NUMERIC(15,2)) AS BEGIN "
                  "NIT = '800'; NOMBRE = ARTICULO || '/' || SUCURSAL_USUARIO; CANTIDAD = 4; BASE = 1000; SUSPEND; "
                  "NIT = '801'; CANTIDAD = 0; BASE = 500; SUSPEND; END");
    // Answers only for customer 800 and article PX, so rows in the detail prove that both were
    // handed over. Dates and numbers run in opposite orders (B first by date, A first by number),
    // which makes a change of sorting visible.
    procedimiento("CREATE OR ALTER PROCEDURE DETALLE_VENTAS_ARTICULO (ARTICULO VARCHAR(15), DESDE DATE, HASTA DATE, "
                  "NIT VARCHAR(20)) RETURNS (TIPO VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(40), FECDOC DATE, "
                  "CANTIDAD NUMERIC(15,4), PRUNIT NUMERIC(15,2), DTO NUMERIC(15,4), IVA NUMERIC(15,2), TOTAL NUMERIC(15,2), "
                  "ID INTEGER) AS BEGIN IF (NIT <> '800' OR ARTICULO <> 'PX') THEN EXIT; "
                  "TIPO = 'FACTVENT'; NUMERO = 'B'; FECDOC = DESDE; CANTIDAD = 1; IVA = 10; TOTAL = 100; ID = 7; SUSPEND; "
                  "TIPO = 'DEVVENTA'; NUMERO = 'A'; FECDOC = HASTA; CANTIDAD = 2; IVA = 5; TOTAL = 50; ID = 8; SUSPEND; END");
    s.dm->articulo_elegido = "PX";
    auto w = abra<Tfartxcli>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    // The period runs from the first day of the month 360 days ago to the last day of the current
    // one: on 15 March 2024 that is 1 March 2023 to 31 March 2024.
    const QDate hoy = QDate::currentDate(), atras = hoy.addDays(-360);
    EXPECT_EQ(w->desde, QDate(atras.year(), atras.month(), 1));
    EXPECT_EQ(w->hasta, QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    ASSERT_EQ(w->CClientes->recordCount(), 2);
    EXPECT_EQ(w->CClientes->field("NOMBRE").asString(), "PX/1");   // the user's branch goes in
    // 1000 / 4 = 250, the base divided by the quantity.
    EXPECT_EQ(w->CClientes->field("UNITARIO").asDecimal(), Decimal(250));
    w->CClientes->next();
    // A quantity of 0 gives a unit price of 0 instead of a division error.
    EXPECT_EQ(w->CClientes->field("UNITARIO").asDecimal(), Decimal());
    // F8 drills into the current row, so the cursor has to go back to customer 800; 801 would give
    // an empty detail.
    w->CClientes->first();
    pulse(w, Qt::Key_F8);
    auto* d = qobject_cast<Tfdetallevtas*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(d);
    EXPECT_EQ(fdmter->nit_consulta, "800");
    EXPECT_EQ(d->desde, w->desde);
    EXPECT_EQ(d->hasta, w->hasta);
    ASSERT_EQ(d->CDetalle->recordCount(), 2);
    EXPECT_EQ(d->CDetalle->field("TIPO").asString(), "FACTVENT");   // by date
    // Footers add the rows as they come, 1 + 2 = 3 and 100 + 50 = 150; the return is not
    // subtracted.
    EXPECT_EQ(d->DBGridEh1->footerText(4), "3");
    EXPECT_EQ(d->DBGridEh1->footerText(8), "150.00");
    d->ordene("NUMERO");
    EXPECT_EQ(d->CDetalle->field("NUMERO").asString(), "A");
    // The total, 10 + 5 = 15, survives the change of order.
    EXPECT_EQ(d->DBGridEh1->footerText(7), "15.00");

    // The row's document opens in its sales consultation by class name; no document has
    // these ids here, so each consultation tells it, closes and clears its field.
    for (int opcion : {21, 41})
        db.exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                "values (?, 'FACTURACION', ?, 'S') matching (user_cod, acus_modulo, acus_opcion)",
                {s.dm->usuario, opcion});
    d->consulte();   // the return, first in number order
    EXPECT_EQ(guion.last(), "No se encontró la devolución a consultar");
    // The id must not stay behind after a failed search, or a later opening could pick it up.
    EXPECT_TRUE(fdmfact->id_devolucion.isEmpty());
    // Moves to invoice B; F4 then takes the same path as calling consulte directly.
    d->CDetalle->next();
    pulse(d, Qt::Key_F4);
    EXPECT_EQ(guion.last(), "No se encontró la factura a consultar");
    EXPECT_TRUE(fdmfact->id_factura.isEmpty());
}

} // namespace
