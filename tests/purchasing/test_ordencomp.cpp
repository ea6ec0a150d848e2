// The purchase order window offscreen: the header rules (approval, minimum rating, related
// lines, simplified supplier, days and dates), the line amounts, the footer with its
// discounts and withholdings, the quotation sources, the save with its id, the customer
// order raised in a related company, and the print condition.

#include "sesion.h"

#include "../masterdata/support.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/grid/grid.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/ordenes_auxiliares.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>

namespace {

using namespace shelltest;

// Drives the purchase order window and its helper windows by setting fields and sending keys, then
// checks fields, messages and database rows. A test usually writes settings and master data first,
// opens the window, picks the supplier, adds lines and saves with F2. Replies to questions and
// handlers for modal windows are queued in guion before the action that needs them, and its
// collected texts show which messages appeared. Windows pass choices to one another through fields
// of fdmcmp, fdmter, fdmfact and fdmArt, so those are set or cleared before use. Window pointers
// are QPointers, so a closed window that has been deleted tests as null.
struct OrdenTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    // The base setup runs first. The update then marks every supplier commitment as fulfilled,
    // because a commitments search opening on a supplier change would be one more window for the
    // tests to handle.
    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");   // no commitments search opens
    }
    // Upserts one setting, matched on module, category and property, then reloads the
    // configuration so the session sees the new value. Repeated calls for the same setting replace
    // the value instead of adding rows. Texts go through UTF-8 because some property names carry
    // accented letters.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // Returns a single value as text, which lets ids, counts and names be compared alike. A list()
    // over no rows is null in SQL, and the tests expect it to read as an empty string.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(sql), p).toString(); }
    QPointer<Tfordencomp> abra_orden() { return abra(s, new Tfordencomp); }
    // Puts the header into edit mode before handing out the field, even when the caller only
    // reads. Assignments therefore also work right after a save or another post has left the
    // dataset out of editing.
    static ds::Field& h(Tfordencomp* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    // Returns a field of the current line and, unlike h, does not start editing. What it refers to
    // depends on the row the last append, post or move left current.
    static ds::Field& l(Tfordencomp* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }
    static QString texto(Tfordencomp* w, const char* campo) { return h(w, campo).asString(); }
    // Compares amounts as text with two decimals, so the expected values are exact decimals and no
    // floating point tolerance is involved.
    static QString dinero(const ds::Field& f) { return f.asDecimal().toString(2); }
    // A new line: the code, then quantity, cost, discount and VAT when given; posted.
    static void linea(Tfordencomp* w, const char* codigo, const char* cantidad, const char* costo = nullptr,
                      const char* dto = nullptr, const char* iva = nullptr, bool grabe = true) {
        // The fields are assigned one after another, the way a user would fill them, so the
        // window's calculations see partial lines along the way. A null argument leaves the field
        // as the window set it, while "0" is written as a real value; that is why some tests pass
        // an explicit VAT of "0".
        w->CDetalle->append();
        l(w, "OCDE_CODBAR") = QString::fromLatin1(codigo);
        l(w, "OCDE_CANT") = QString::fromLatin1(cantidad);
        if (costo) l(w, "OCDE_PRUNIT") = QString::fromLatin1(costo);
        if (dto) l(w, "OCDE_DTOPORC") = QString::fromLatin1(dto);
        if (iva) l(w, "OCDE_IVAPORC") = QString::fromLatin1(iva);
        if (grabe) w->CDetalle->tryPost();   // a line the rules drop is gone
    }
    void grabe(Tfordencomp* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    // A stored quotation of the credit supplier with one line of 3 x 1001 at 250.
    int cotizacion(const char* numero, const char* anulada = "N") {
        // Steps the generator and adds 1000, so a generator value of 7 gives id 1007. Two
        // quotations made in one test get different ids.
        const int id = db.scalar("select gen_id(gen_cotizacion_proveedor, 1) from rdb$database").toInt() + 1000;
        // The header below uses document type 25 with prefix 0001, so that prefix must exist and
        // be active. The order window later looks the quotation up by prefix and number joined:
        // 0001 and 000007 make 0001000007.
        db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo) values (25, '0001', 'S') "
                "matching (tido_cod, pref_pre)");
        db.exec("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, copr_numero, copr_fecha, "
                "copr_anulado, copr_obs, copr_termpago) values (?, '900123456', 25, '0001', '01', ?, current_date, ?, "
                "'obs de la cotizacion', 'contado')",
                {id, QString::fromLatin1(numero), QString::fromLatin1(anulada)});
        // The line carries a 10 % discount on purpose: the quotation test expects the order line
        // to arrive with a discount of 0.00, which shows that this figure is not copied.
        db.exec("insert into cotizaciones_proveedor_det (copr_id, cprd_item, arti_cod, bode_cod, cprd_cant, cprd_unidad, "
                "cprd_prunit, cprd_dtoporc, cprd_factor) values (?, 1, '1001', '01', 3, 'UNIDAD', 250, 10, 1)",
                {id});
        return id;
    }
};

// Checks what a new order holds before anything is typed. Settings are written before each window
// opens, because the defaults are filled in at opening.
TEST_F(OrdenTest, NewOrderDefaultsAndApproval) {
    for (const char* requerir : {"SI", "NO"}) {
        ajuste("COMPRAS", "ORDENES", "REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA", QString::fromLatin1(requerir));
        auto w = abra_orden();
        ASSERT_TRUE(w);
        // Requiring approval makes the order start unapproved: SI gives N, and NO gives S.
        EXPECT_EQ(texto(w, "ORDC_APROBADO"), QString::fromLatin1(requerir) == "SI" ? "N" : "S") << requerir;
        EXPECT_EQ(h(w, "TIDO_COD").asInt(), 23);
        // The id stays 0 until a save takes one from the generator, so 0 marks an order that is
        // not stored yet.
        EXPECT_EQ(h(w, "ORDC_ID").asInt(), 0);
        EXPECT_EQ(h(w, "ORDC_VALIDEZ").asInt(), 30);
        EXPECT_EQ(texto(w, "ORDC_ACTCOSPROV"), "S");
        // Days and dates follow each other.
        h(w, "ORDC_FECHA") = QDate(2017, 3, 1);
        // Either side of the pair can be typed and the other follows. 1 March plus 10 days is 11
        // March; typing 21 March gives 20 days back; 4 delivery days give 5 March.
        h(w, "ORDC_DIASPAGO") = 10;
        EXPECT_EQ(h(w, "ORDC_FECPAGO").asDate(), QDate(2017, 3, 11));
        h(w, "ORDC_FECPAGO") = QDate(2017, 3, 21);
        EXPECT_EQ(h(w, "ORDC_DIASPAGO").asInt(), 20);
        h(w, "ORDC_DIASLLEGA") = 4;
        EXPECT_EQ(h(w, "ORDC_FECLLEGA").asDate(), QDate(2017, 3, 5));
        w->done(kit::Cancelled);
    }
    ajuste("COMPRAS", "DOCUMENTOS", "ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR DOCUMENTOS", "NO");
    auto w = abra_orden();
    ASSERT_TRUE(w);
    EXPECT_EQ(texto(w, "ORDC_ACTCOSPROV"), "N");
    // No message may have appeared during the whole test. The collected texts are printed on
    // failure, so an unexpected one can be read at once.
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// Goes through the minimum rating at, above and not comparable with the supplier's own rating,
// then the simplified regime. The rating comes from the database procedure, so the test follows
// the data instead of fixing a number.
TEST_F(OrdenTest, SupplierRatingDefaultsAndSimplifiedRegime) {
    const Decimal calificacion = db.scalar("select califica from calificacion_prov('900123456')").toDecimal();
    // The setting is written as a whole number, so the rating is rounded to build both the equal
    // minimum and the one that is one higher.
    const QString entera = calificacion.round(0).toString(0);
    // Equal to the minimum passes; the supplier's defaults come.
    ajuste("COMPRAS", "ORDENES", "CALIFICACION MINIMA DEL PROVEEDOR PARA PERMITIR ORDEN DE COMPRA", entera);
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(texto(w, "TERC_NIT"), "900123456");
    EXPECT_FALSE(w->Edit1->text().isEmpty());
    // Payment days, delivery days and the withholding rate were not typed. They come from the
    // supplier's record as soon as the tax number is accepted.
    EXPECT_EQ(h(w, "ORDC_DIASPAGO").asInt(), 30);
    EXPECT_EQ(h(w, "ORDC_DIASLLEGA").asInt(), 5);
    EXPECT_EQ(dinero(h(w, "ORDC_RTFTEPORC")), "2.50");
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    w->done(kit::Cancelled);
    // Above the rating: refused and cleared.
    const QString minimo = QString::number(entera.toInt() + 1);
    ajuste("COMPRAS", "ORDENES", "CALIFICACION MINIMA DEL PROVEEDOR PARA PERMITIR ORDEN DE COMPRA", minimo);
    w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(texto(w, "TERC_NIT"), "");
    ASSERT_EQ(guion.texts().size(), 1);
    // The rating is printed whole and the minimum with two decimals: a rating of 4 against a
    // minimum of 5 reads "4 es inferior al mínimo exigido:5.00".
    EXPECT_EQ(guion.last(), "La calificación actual del proveedor " + entera + " es inferior al mínimo exigido:" + minimo + ".00");
    w->done(kit::Cancelled);
    // Not a number: the conversion error, the supplier unchanged.
    ajuste("COMPRAS", "ORDENES", "CALIFICACION MINIMA DEL PROVEEDOR PARA PERMITIR ORDEN DE COMPRA", "0");
    w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "800456789";
    // The setting changes while the window is open and already affects the next supplier
    // assignment, so the minimum is looked up at each change and not kept from opening.
    ajuste("COMPRAS", "ORDENES", "CALIFICACION MINIMA DEL PROVEEDOR PARA PERMITIR ORDEN DE COMPRA", "alto");
    // acciones runs the assignment the way the window runs a user action: the conversion error
    // becomes a message and a false result instead of an exception leaving the test. The count of
    // two is the earlier refusal plus this error.
    EXPECT_FALSE(w->acciones([&] { h(w, "TERC_NIT") = "900123456"; }));
    EXPECT_EQ(guion.texts().size(), 2);
    EXPECT_TRUE(guion.last().contains("alto")) << guion.last().toStdString();
    EXPECT_EQ(texto(w, "TERC_NIT"), "800456789");
    w->done(kit::Cancelled);
    // A simplified supplier forces prices without taxes.
    ajuste("COMPRAS", "ORDENES", "CALIFICACION MINIMA DEL PROVEEDOR PARA PERMITIR ORDEN DE COMPRA", "0");
    w = abra_orden();
    ASSERT_TRUE(w);
    // Taxes included is set first, so the N found afterwards can only come from choosing the
    // simplified supplier.
    h(w, "ORDC_IMPTOS") = "S";
    h(w, "TERC_NIT") = "79456123";
    EXPECT_EQ(texto(w, "ORDC_SIMPLIFICADO"), "S");
    EXPECT_EQ(texto(w, "ORDC_IMPTOS"), "N");
}

// Follows one line through prices with and without taxes, the switch between the two modes, and a
// packaged unit with a consumption tax.
TEST_F(OrdenTest, LineAmounts) {
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    // Taxes included: 119 x 1 at 19 %.
    h(w, "ORDC_IMPTOS") = "S";
    // With taxes included the VAT is taken out of the price: 119 / 1.19 = 100, leaving 19 of VAT,
    // and the total stays at 119.
    linea(w, "1001", "1", "119", nullptr, "19");
    EXPECT_EQ(dinero(l(w, "OCDE_TOTAL")), "119.00");
    EXPECT_EQ(dinero(l(w, "OCDE_IVAMONTO")), "19.00");
    w->done(kit::Cancelled);
    // Excluded: 100 x 2 at 10 % discount, VAT 19 %.
    w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    h(w, "ORDC_IMPTOS") = "N";
    // The discount amount is per unit: 10 % of 100 is 10. The net is 2 x 90 = 180, VAT is 19 % of
    // that, 34.20, and the total is 214.20.
    linea(w, "1001", "2", "100", "10", "19");
    EXPECT_EQ(dinero(l(w, "OCDE_DTOMONTO")), "10.00");
    EXPECT_EQ(dinero(l(w, "OCDE_IVAMONTO")), "34.20");
    EXPECT_EQ(dinero(l(w, "OCDE_TOTAL")), "214.20");
    // N -> S converts the cost, and back.
    h(w, "ORDC_IMPTOS") = "S";
    EXPECT_EQ(dinero(l(w, "OCDE_PRUNIT")), "119.00");
    h(w, "ORDC_IMPTOS") = "N";
    EXPECT_EQ(dinero(l(w, "OCDE_PRUNIT")), "100.00");
    // A box of 12 with a consumption rate of 50 a base unit: 2 x 50 x 12.
    db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, unar_compra, "
            "unar_venta, unar_ptovta) values ('1002', 'CAJA', 12, 12, 'S', 'S', 'S', 'N')");
    // The unit and the consumption rate are stored before the article is entered on a line, so the
    // window finds both when it looks the article up.
    db.exec("update articulo set arti_consumo = 50 where arti_cod = '1002'");
    w->CDetalle->append();
    l(w, "OCDE_CODBAR") = "1002";
    l(w, "OCDE_CANT") = 2;
    // The unit is set last, with the quantity already in place. Choosing it must bring the factor
    // 12 and recalculate the consumption amount from the base unit rate.
    l(w, "OCDE_UNIDAD") = "CAJA";
    EXPECT_EQ(dinero(l(w, "OCDE_FACTOR")), "12.00");
    EXPECT_EQ(dinero(l(w, "OCDE_CONSUMO")), "1200.00");
    w->CDetalle->post();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// With the repeated code check switched on, a second line for the same article is refused; lines
// without quantity are removed on posting.
TEST_F(OrdenTest, LineRulesRefuseRepeatsAndDropEmptyLines) {
    ajuste("COMPRAS", "FACTURAS", "VERIFICAR CODIGOS DE LA ORDEN", "SI");
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "2", "100");
    linea(w, "1002", "1", "50");
    w->CDetalle->append();
    // The refusal also discards the line just appended: the row count returns to 2, and the cursor
    // lands on the existing line so the user can change that one instead.
    EXPECT_FALSE(w->acciones([&] { l(w, "OCDE_CODBAR") = "1001"; }));
    EXPECT_EQ(guion.last(), Tfordencomp::kRepetido);
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1001");   // on the first line of that article
    // A quantity of 0 is dropped on posting.
    linea(w, "2001", "0", "10");
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
}

// The withholding base is raised to 1,000,000, far above this order's subtotal of 2 x 100 + 300 =
// 500. VAT must come out as zero although 19 % is typed on both lines.
TEST_F(OrdenTest, SimplifiedSupplierAtItsBaseGetsNoVat) {
    auto w = abra_orden();
    ASSERT_TRUE(w);
    db.exec("update proveedores set prov_rtftebase = 1000000 where terc_nit = '79456123'");
    h(w, "TERC_NIT") = "79456123";
    linea(w, "1001", "2", "100", nullptr, "19");
    linea(w, "1002", "1", "300", nullptr, "19");
    // Both lines are visited because the rule has to reach the line posted earlier too, not just
    // the one being posted. The header must agree with them.
    w->CDetalle->first();
    EXPECT_EQ(dinero(l(w, "OCDE_IVAMONTO")), "0.00");
    w->CDetalle->last();
    EXPECT_EQ(dinero(l(w, "OCDE_IVAMONTO")), "0.00");
    EXPECT_EQ(dinero(h(w, "ORDC_IVAMONTO")), "0.00");
}

// Follows the footer as discounts and withholdings are typed over calculated values. Both bases
// are 0, so any positive subtotal is enough for withholding to apply.
TEST_F(OrdenTest, FooterDiscountsAndWithholdings) {
    db.exec("update proveedores set prov_rtftebase = 0, prov_rticabase = 0 where terc_nit = '900123456'");
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    h(w, "ORDC_IMPTOS") = "N";
    h(w, "ORDC_DTOPORC") = 10;
    // Lines 1,190 with VAT 190: subtotal 1,000, discount 100, VAT 171, total 1,071.
    linea(w, "1001", "10", "100", nullptr, "19");
    EXPECT_EQ(w->subtotal().toString(2), "1000.00");
    EXPECT_EQ(dinero(h(w, "ORDC_DTOMONTO")), "100.00");
    EXPECT_EQ(dinero(h(w, "ORDC_IVAMONTO")), "171.00");
    EXPECT_EQ(dinero(h(w, "ORDC_TOTAL")), "1071.00");
    // A typed withholding stays while the subtotal stays; a new discount amount clears all four.
    h(w, "ORDC_RTFTEMONTO") = 5;
    EXPECT_EQ(dinero(h(w, "ORDC_RTFTEMONTO")), "5.00");
    // Typing the discount amount replaces the 10 % result and also drops the typed withholding of
    // 5. The supplier's 2.5 % is then applied to 1,000 - 50 = 950.
    h(w, "ORDC_DTOMONTO") = 50;
    EXPECT_EQ(dinero(h(w, "ORDC_RTFTEMONTO")), "23.75");   // 2.5 % of 950, computed again
    // A discount above the subtotal.
    h(w, "ORDC_DTOMONTO") = 5000;
    EXPECT_EQ(guion.last(), Tfordencomp::kDescuentoMayor);
    EXPECT_EQ(dinero(h(w, "ORDC_DTOMONTO")), "0.00");
    // Early payment: a date before the order becomes the next day.
    h(w, "ORDC_FECHA") = QDate::currentDate();
    h(w, "ORDC_DTOFECHA") = QDate::currentDate().addDays(-3);
    EXPECT_EQ(guion.last(), Tfordencomp::kFechaPosterior);
    EXPECT_EQ(h(w, "ORDC_DTOFECHA").asDate(), QDate::currentDate().addDays(1));
    h(w, "ORDC_DTOFECHA") = QDate::currentDate();
    EXPECT_EQ(guion.last(), Tfordencomp::kFechaPosterior);   // the same date passes silently
    // The stored date tells acceptance from correction: a refused date would have become tomorrow,
    // as in the step before.
    EXPECT_EQ(h(w, "ORDC_DTOFECHA").asDate(), QDate::currentDate());
}

// Runs a table of footer cases, each in a new window so the supplier's rates and the rounding
// setting are picked up again.
TEST_F(OrdenTest, FooterBasesRatesAndRounding) {
    struct Caso {
        const char* nombre;
        // Order of the columns: withholding base, quantity, expected withholding, ICA rate and
        // amount, rounding exponent k, CREE rate and amount. The unit cost is fixed at 100, so the
        // quantity alone decides the subtotal.
        const char *base_rtfte, *cantidad, *rtfte, *rtica_porc, *rtica, *k, *cree_porc, *cree;
    };
    // v is the subtotal (no discount): 500,000 and 500,001 around a base of 500,000; ICA
    // per thousand; CREE always in units, also with k = -2.
    const Caso casos[] = {
        {"at the base", "500000", "5000", "0.00", "0", "0.00", "0", "0", "0.00"},
        {"above the base", "500000", "5000.01", "12500.00", "0", "0.00", "0", "0", "0.00"},
        {"ica", "0", "10000", "25000.00", "6.9", "6900.00", "0", "0", "0.00"},
        {"cree in units", "0", "10.05", "25.12", "0", "0.00", "-2", "0.4", "4.00"},
    };
    for (const Caso& c : casos) {
        ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", QString::fromLatin1(c.k));
        // VAT withholding and the supplier's own discount are set to 0 so that neither moves the
        // figures being compared.
        db.exec("update proveedores set prov_rtftebase = ?, prov_rticabase = 0, prov_rteica = ?, prov_rtcree = ?, "
                "prov_rteiva = 0, prov_dto = 0 where terc_nit = '900123456'",
                {QString::fromLatin1(c.base_rtfte), QString::fromLatin1(c.rtica_porc), QString::fromLatin1(c.cree_porc)});
        auto w = abra_orden();
        ASSERT_TRUE(w);
        h(w, "TERC_NIT") = "900123456";
        h(w, "ORDC_IMPTOS") = "N";
        linea(w, "1001", c.cantidad, "100", nullptr, "0");
        EXPECT_EQ(dinero(h(w, "ORDC_RTFTEMONTO")), c.rtfte) << c.nombre;
        EXPECT_EQ(dinero(h(w, "ORDC_RTICAMONTO")), c.rtica) << c.nombre;
        EXPECT_EQ(dinero(h(w, "ORDC_RTCREEM")), c.cree) << c.nombre;
        w->done(kit::Cancelled);
    }
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// Takes rate and base from the articles instead of the supplier. Cents are kept with -2, otherwise
// the expected 27.50 would be rounded to a whole amount.
TEST_F(OrdenTest, WithholdingPerArticle) {
    ajuste("COMPRAS", "DOCUMENTOS", "CALCULAR RETENCIONES POR ARTICULO", "SI");
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "-2");
    for (const char* base : {"1000", "1200"}) {
        db.exec("update or insert into contabil_articulo (arti_cod, coar_rtfte, coar_rtbase) values ('1001', 2.5, ?) "
                "matching (arti_cod)", {QString::fromLatin1(base)});
        db.exec("update or insert into contabil_articulo (arti_cod, coar_rtfte, coar_rtbase) values ('1002', 2.5, ?) "
                "matching (arti_cod)", {QString::fromLatin1(base)});
        auto w = abra_orden();
        ASSERT_TRUE(w);
        h(w, "TERC_NIT") = "900123456";
        h(w, "ORDC_IMPTOS") = "N";
        // The supplier's usual 2.5 % must not appear in the header in this mode, even though that
        // supplier brings it in other tests.
        EXPECT_EQ(dinero(h(w, "ORDC_RTFTEPORC")), "0.00");
        linea(w, "1001", "6", "100", nullptr, "0");
        linea(w, "1002", "5", "100", nullptr, "0");
        // The lines come to 600 and 500. Neither passes a base of 1,000 alone, but together they
        // make 1,100 and 2.5 % of that is 27.50, so the base is compared with the sum. Against
        // 1,200 the sum falls short and nothing is withheld.
        EXPECT_EQ(dinero(h(w, "ORDC_RTFTEMONTO")), QString::fromLatin1(base) == "1000" ? "27.50" : "0.00") << base;
        w->done(kit::Cancelled);
    }
}

// With this setting the footer discount is derived from the lines: each gives 10 x 100 x 10 % =
// 100, together 200. The subtotal stays at 2,000 before discount, and the footer box is read-only
// because a typed amount would contradict the lines.
TEST_F(OrdenTest, DiscountFromTheLinesAndRelatedLinesQuestion) {
    ajuste("COMPRAS", "ORDENES", "DESCUENTO PIE ORDEN IGUAL A SUMA DE DESCUENTOS POR ITEM", "SI");
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    h(w, "ORDC_IMPTOS") = "N";
    linea(w, "1001", "10", "100", "10", "0");
    linea(w, "1002", "10", "100", "10", "0");
    EXPECT_EQ(w->subtotal().toString(2), "2000.00");
    EXPECT_EQ(dinero(h(w, "ORDC_DTOMONTO")), "200.00");
    EXPECT_TRUE(w->DBDtomonto->isReadOnly());
}

// Loads a quotation by its number, then changes the supplier with the loaded lines in place,
// answering the question first with No and then with Yes.
TEST_F(OrdenTest, QuotationByNumberAndChangingTheSupplier) {
    const int id = cotizacion("000007");
    cotizacion("000008", "S");
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    // Annulled: not found, nothing happens.
    h(w, "ORDC_COTIZACION") = "0001000008";
    w->traiga_cotizacion();
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    h(w, "ORDC_COTIZACION") = "0001000007";
    w->traiga_cotizacion();
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1001");
    EXPECT_EQ(dinero(l(w, "OCDE_CANT")), "3.00");
    EXPECT_EQ(dinero(l(w, "OCDE_PRUNIT")), "250.00");
    EXPECT_EQ(dinero(l(w, "OCDE_DTOPORC")), "0.00");
    EXPECT_EQ(texto(w, "ORDC_OBS"), "obs de la cotizacion");
    EXPECT_EQ(texto(w, "ORDC_COTIZACION"), "0001000007");
    // Loading also creates a consolidation run whose id is kept in the header. Its rows point back
    // to the quotation through cefa_idori, which is how the order remembers where its lines came
    // from.
    const int corrida = int(h(w, "ORDC_CONSOLIDA").asInt());
    EXPECT_NE(corrida, 0);
    EXPECT_EQ(uno("select cefa_idori from consolide_faltantes where cefa_id = ?", {corrida}), QString::number(id));
    // Another supplier: No keeps lines and run.
    guion.no();
    h(w, "TERC_NIT") = "800456789";
    EXPECT_EQ(guion.last(), Tfordencomp::kRelacionado);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(h(w, "ORDC_CONSOLIDA").asInt(), corrida);
    // Yes empties both.
    guion.yes();
    h(w, "TERC_NIT") = "800456789";
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(h(w, "ORDC_CONSOLIDA").asInt(), 0);
    // The run's rows must leave the database too; clearing just the id in the header would leave
    // rows that no order refers to.
    EXPECT_EQ(uno("select count(*) from consolide_faltantes where cefa_id = ?", {corrida}), "0");
    // Everything already ordered.
    h(w, "TERC_NIT") = "900123456";
    // A quantity of zero leaves nothing to order on the quotation, so loading it gives the
    // "already ordered" message.
    db.exec("update cotizaciones_proveedor_det set cprd_cant = 0 where copr_id = ?", {id});
    h(w, "ORDC_COTIZACION") = "0001000007";
    w->traiga_cotizacion();
    EXPECT_EQ(guion.last(), Tfordencomp::kTotalmente);
}

// Covers both ends of a save: a refused one that must not use up an id, and a good one that prints
// and leaves the window ready for the next order.
TEST_F(OrdenTest, SaveTakesAnIdOnlyWithLinesAndStartsTheNextOrder) {
    auto w = abra_orden();
    ASSERT_TRUE(w);
    // The footer labels are remembered while the order is still blank, to compare with the blank
    // order that follows the save.
    const QString vacio_subtotal = w->Subtotal->text(), vacio_neto = w->Neto->text();
    h(w, "TERC_NIT") = "900123456";
    // gen_id with a step of 0 reads the generator without advancing it, so the check itself does
    // not disturb the value it compares.
    const QString generador = uno("select gen_id(gen_ordenes_compra, 0) from rdb$database");
    grabe(w);
    EXPECT_EQ(guion.last(), Tfordencomp::kSinLineas);
    EXPECT_EQ(uno("select gen_id(gen_ordenes_compra, 0) from rdb$database"), generador);
    // Saved: with its lines and audit row; the print window opens (approved order).
    int impresas = 0;
    QString visto;
    ventanas::registre("Tfimprorden", [&] {
        ++impresas;
        visto = kit::take(fdmcmp->id_orden_impr);
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);
    // A modal window would otherwise hold the save until somebody closed it, so its cancellation
    // is queued in advance.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    linea(w, "1001", "2", "100");
    // The number is read before saving because afterwards the header already belongs to the next
    // order.
    const QString numero = texto(w, "ORDC_NUMERO");
    grabe(w);
    ventanas::retire("Tfimprorden");
    const QString id = uno("select ordc_id from ordenes_compra where pref_pre <> 'DEMO' and ordc_numero = ? and ordc_id <> 0", {numero});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(visto, id);
    EXPECT_EQ(impresas, 1);
    EXPECT_EQ(uno("select count(*) from ordenes_compra_detalle where ordc_id = ?", {id.toInt()}), "1");
    EXPECT_EQ(h(w, "ORDC_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    // The next number is the saved one plus one, padded to six digits: 000012 would be followed by
    // 000013.
    EXPECT_EQ(texto(w, "ORDC_NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')));
    // The next order's footer starts at zero, not empty and not the saved order's.
    for (const char* c : {"ORDC_TOTAL", "ORDC_IVAMONTO", "ORDC_DTOMONTO", "ORDC_RTFTEMONTO", "ORDC_RTIVAMONTO",
                          "ORDC_RTICAMONTO", "ORDC_RTCREEM"}) {
        // Null is checked apart from the amount, since a formatted value alone might not tell an
        // empty field from a real zero.
        EXPECT_FALSE(h(w, c).isNull()) << c;
        EXPECT_EQ(dinero(h(w, c)), "0.00") << c;
    }
    EXPECT_EQ(w->Subtotal->text(), vacio_subtotal);
    EXPECT_EQ(w->Neto->text(), vacio_neto);
}

// Makes the database refuse the save, then removes the cause and saves again. The order has to
// survive the failure with its line and the id it already took.
TEST_F(OrdenTest, RefusedApplyKeepsTheOrderAndItsId) {
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "2", "100");
    // The number taken by another user meanwhile (a manual number is kept as typed).
    db.exec("update prefijos set pref_auto = 'N' where tido_cod = 23");
    const QString numero = texto(w, "ORDC_NUMERO");
    // The rival order uses the same prefix and number under a negative id, which keeps it clear of
    // ids taken from the generator.
    db.exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
            "ordc_validez) values (-7, '900123456', 23, ?, '01', ?, current_date, 30)",
            {texto(w, "PREF_PRE"), numero});
    grabe(w);
    ASSERT_FALSE(guion.texts().isEmpty());
    EXPECT_EQ(guion.texts(), QStringList{QStringLiteral("Orden de compra No. ") + texto(w, "PREF_PRE").trimmed() + "-" + numero +
                                         QStringLiteral(" ya existe.")});
    // The id was taken before the refusal and stays in the header. The retry must store the order
    // under this same id, so the generator is read here and compared after the second save.
    const int id = int(h(w, "ORDC_ID").asInt());
    EXPECT_NE(id, 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    const QString generador = uno("select gen_id(gen_ordenes_compra, 0) from rdb$database");
    db.exec("delete from ordenes_compra where ordc_id = -7");
    ventanas::registre("Tfimprorden", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    ventanas::retire("Tfimprorden");
    EXPECT_EQ(uno("select ordc_numero from ordenes_compra where ordc_id = ?", {id}), numero);
    EXPECT_EQ(uno("select gen_id(gen_ordenes_compra, 0) from rdb$database"), generador);   // no new id
}

// Saves an unapproved order twice, with and without permission to print it. The first save must
// still store the order; only its printing is held back.
TEST_F(OrdenTest, UnconfirmedOrderIsNotPrintedUnlessAllowed) {
    ajuste("COMPRAS", "ORDENES", "REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA", "SI");
    int impresas = 0;
    ventanas::registre("Tfimprorden", [&] {
        ++impresas;
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "2", "100");
    grabe(w);
    EXPECT_EQ(impresas, 0);
    EXPECT_EQ(uno("select count(*) from ordenes_compra where ordc_aprobado = 'N' and ordc_id > 0"), "1");
    w->done(kit::Cancelled);
    ajuste("COMPRAS", "ORDENES", "PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR", "SI");
    // The closing handler is queued just now because the earlier save must not open a modal
    // window. The approval setting is still SI, so the second order is unapproved as well and the
    // permission alone makes the difference.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "2", "100");
    grabe(w);
    ventanas::retire("Tfimprorden");
    EXPECT_EQ(impresas, 1);
}

// Raises a customer order in a related company from a purchase order. It tries a company that
// cannot be reached, then one that can, and finally an order saved without connecting again.
TEST_F(OrdenTest, CustomerOrderInTheRelatedCompany) {
    mdtest::Relacionadas r{s};
    r.agregue("005", "Relacionada");
    r.agregue("007", "Sin base", false);
    ajuste("COMPRAS", "ORDENES", "TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO EN COMPAÑÍA RELACIONADA", "900123456");
    {
        auto rel = r.base("005");
        // Type 34 with prefix PD and current number 000041 is what the window later offers, and
        // point of sale 7 is the one expected in the customer order's header.
        rel->exec("update or insert into prefijos (tido_cod, pref_pre, pref_actual, pref_activo) values (34, 'PD', "
                  "'000041', 'S') matching (tido_cod, pref_pre)");
        rel->exec("update bodega set bode_activa = 'S' where bode_cod = '01'");
        rel->exec("insert into punto_venta (ptvt_id, bode_cod, ptvt_nom) values (7, '01', 'Mostrador')");
    }
    ventanas::registre("Tfimprorden", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    // The replication panel shows because the chosen supplier is the one named in the setting. The
    // list holds both companies, including the one without a database.
    EXPECT_TRUE(w->GReplica->isVisibleTo(w));
    ASSERT_EQ(w->Server->count(), 2);
    // The company without a database: its message and journal row, keyed by the journal's id.
    w->Server->setCurrentIndex(1);
    w->CBGenerar->setChecked(true);
    EXPECT_TRUE(w->BConectar->isEnabled());
    // This handler is for the print window of the save further down; the connection failures show
    // messages and do not use it.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    w->conecte();
    w->conecte();   // a second failure writes a second row, no duplicate key
    EXPECT_TRUE(guion.texts().at(0).startsWith("No se pudo entablar la conexión con ")) << guion.texts().join('|').toStdString();
    EXPECT_EQ(r.diario().size(), 2);
    EXPECT_TRUE(r.diario().at(0).startsWith("O|0000") && r.diario().at(0).contains("|007|")) << r.diario().join(';').toStdString();
    // The reachable one: the customer order follows the purchase order.
    w->Server->setCurrentIndex(0);
    w->conecte();
    EXPECT_TRUE(s.dm->ConReplica.isAttached());
    // Choosing the prefix shows its current number, which the customer order then takes.
    w->PrefRep->setCurrentText("PD");
    EXPECT_EQ(w->Numrep->text(), "000041");
    linea(w, "1001", "2", "100", "5", "19");
    linea(w, "1002", "1.5", "33.33", nullptr, "19");
    grabe(w);
    // Three messages in total: the two failed connections and one from this save. The related
    // connection must be closed once the save is over.
    EXPECT_EQ(guion.texts().size(), 3) << guion.texts().join('|').toStdString();
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
    // Joins the header fields into one text so a single comparison covers numbering, type,
    // customer, seller, point of sale and total. The total is read back from the purchase order,
    // so both documents must agree.
    EXPECT_EQ(r.valor("005", "select pref_pre || pedi_numero || '|' || tido_cod || '|' || terc_nit || '|' || vend_cod || '|' || "
                             "ptvt_id || '|' || pedi_total from pedidos").toString(),
              "PD000041|34|900123456|0|7|" +
                  db.scalar("select ordc_total from ordenes_compra where ordc_id > 0 and pref_pre <> 'DEMO'")
                      .toDecimal()
                      .toString(2));
    EXPECT_EQ(r.valor("005", "select list(pede_item || ':' || arti_cod || ':' || pede_cant || ':' || pede_prunit || ':' || "
                             "pede_dtomonto || ':' || pede_ivamonto || ':' || bode_cod, ';') from (select * from pedidos_detalle "
                             "order by pede_item)").toString(),
              "1:1001:2.0000:100.00:5.00:36.10:01;2:1002:1.5000:33.33:0.00:9.50:01");
    // Without "Conectar": only the purchase order.
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1", "100");
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    ventanas::retire("Tfimprorden");
    EXPECT_EQ(r.valor("005", "select count(*) from pedidos").toInt(), 1);
    EXPECT_EQ(uno("select count(*) from ordenes_compra where ordc_id > 0 and pref_pre <> 'DEMO'"), "2");
}

// A customer order of 900123456's article 1001 (2 units) and of 3001, which only
// 800456789 supplies.
int pedido(fb::Database& db, const char* numero) {
    // The id comes from the generator and is returned, because the tests use it to follow the
    // customer order through to the purchase lines.
    const int id = db.scalar("select gen_id(gen_pedidos, 1) from rdb$database").toInt();
    db.exec("insert into pedidos (pedi_id, terc_nit, tido_cod, pref_pre, pedi_numero, pedi_fecha, pedi_validez, "
            "pedi_nomterc, pedi_total, pedi_ivamonto) values (?, '800456789', 34, '0000', ?, current_date, 10, 'Cliente', "
            "119, 19)",
            {id, QString::fromLatin1(numero)});
    // The note on the first line is there to be found again on the purchase order line made from
    // it.
    db.exec("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, pede_codbar, pede_cant, pede_unidad, pede_obs) "
            "values (?, 1, '1001', '1001', 2, 'UNIDAD', 'para el cliente')", {id});
    db.exec("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, pede_codbar, pede_cant, pede_unidad) "
            "values (?, 2, '3001', '3001', 4, 'UNIDAD')", {id});
    return id;
}

// Follows a customer order from the list of pending ones into a purchase order, then checks what
// remains pending, the document crossings, and a choice that brings no lines.
TEST_F(OrdenTest, CustomerOrdersAwaitingPurchaseHandTheSameOrder) {
    const int id = pedido(db, "000101");
    // Every way of choosing hands the same order and supplier.
    for (int forma = 0; forma < 3; ++forma) {
        // The list window takes its date from fdm and gives its choice back through nit_elegido.
        // Clearing that field on each pass keeps an earlier choice from passing as the new result.
        fdm->fecha_documento = Tfdm::fecha_texto(QDate::currentDate());
        fdmter->nit_elegido.clear();
        auto p = abra(s, new Tfpedxorden);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->CDocumentos->rowCount(), 3);   // one row per supplier of its articles
        ASSERT_TRUE(p->CDocumentos->locate("PROVEEDOR", "900123456"));
        int resultado = 0;
        // The result is captured in the closed signal, since the window may no longer exist when
        // the key or click returns. The lambda uses the raw pointer, which is still valid while
        // the signal is being sent.
        QObject::connect(p, &kit::Window::closed, [&resultado, raw = p.data()] { resultado = raw->result(); });
        if (forma == 0) tecla(p->DBGridEh1, Qt::Key_F4);
        else if (forma == 1) doble_clic(p->DBGridEh1, p->CDocumentos->recNo(), 0);
        else p->BSelecciona->click();
        EXPECT_EQ(resultado, Tfpedxorden::kUno) << forma;
        EXPECT_EQ(kit::take(fdmfact->id_orden), QString::number(id)) << forma;
        EXPECT_EQ(kit::take(fdmter->nit_elegido), "900123456") << forma;
    }
    // Through the order window: the supplier's lines come in, tied to the customer order.
    auto w = abra_orden();
    ASSERT_TRUE(w);
    // The handler is queued before pedidos runs, because that call opens the list as a modal
    // window and continues after it closes.
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfpedxorden*>(v);
        ASSERT_TRUE(p);
        p->CDocumentos->locate("PROVEEDOR", "900123456");
        tecla(p->DBGridEh1, Qt::Key_F4);
    });
    w->pedidos();
    EXPECT_EQ(texto(w, "TERC_NIT"), "900123456");
    // Article 3001 of the same customer order is left out because the chosen supplier does not
    // supply it. The new line keeps the customer order's id, and the later checks depend on that
    // link.
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1001");
    EXPECT_EQ(dinero(l(w, "OCDE_CANT")), "2.00");
    EXPECT_EQ(l(w, "OCDE_PEDIID").asInt(), id);
    EXPECT_EQ(l(w, "OCDE_OBS").asString(), "para el cliente");
    // Once ordered, that supplier's row is gone; the other supplier's stays.
    ventanas::registre("Tfimprorden", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    ventanas::retire("Tfimprorden");
    // Only article 3001 is still waiting, so its supplier is the one name left in the list.
    EXPECT_EQ(uno("select list(proveedor) from pedidos_x_ordenar(?, 0, '')", {Tfdm::fecha_texto(QDate::currentDate())}),
              "800456789");
    // The saved order's crossings list the customer order it serves, and no longer once that is annulled.
    const int orden = uno("select max(ordc_id) from ordenes_compra where pref_pre <> 'DEMO'").toInt();
    const char* cruces = "select list(usoori || '|' || nomtipo || '|' || prefijo || numero || '|' || tipodes || '|' || id) "
                         "from cruces_documentos(23, ?)";
    // Prefix 0000 and number 000101 appear joined as 0000000101, followed by type 34 and the id of
    // the customer order.
    EXPECT_EQ(uno(cruces, {orden}), QStringLiteral("Origen|PEDIDO|0000000101|34|%1").arg(id));
    db.exec("update pedidos set pedi_anulado = 'S' where pedi_id = ?", {id});
    EXPECT_EQ(uno(cruces, {orden}), "");
    // The annulment is undone so that the customer order can be chosen again in the last part.
    db.exec("update pedidos set pedi_anulado = 'N' where pedi_id = ?", {id});
    // A customer order whose articles the supplier does not supply adds nothing.
    h(w, "TERC_NIT") = "79456123";
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfpedxorden*>(v);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->CDocumentos->locate("PROVEEDOR", "800456789"));
        tecla(p->DBGridEh1, Qt::Key_F4);
    });
    w->pedidos();
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    // The handed-over order and supplier must be used up even when nothing was added; left behind,
    // they could be taken by a later operation.
    EXPECT_TRUE(fdmfact->id_orden.isEmpty());
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
}

// Checks the suggested quantity, then the way the list passes its lines to the order: F5 fills a
// buffer and raises a flag, and the order window consumes both.
TEST_F(OrdenTest, SuggestedOrderFiguresAndCopy) {
    // 3001 in warehouse 01: stock 4, 6 pending on an approved order, 60 exits in the last
    // 30 days, 10 days of stock wanted: 2 x 10 - (4 + 6) = 10.
    const QDate hoy = QDate::currentDate();
    // Existing movements of the article are removed so that stock and average depend only on the
    // two rows below.
    db.exec("delete from movimiento_articulo where arti_cod = '3001'");
    // The entry of 64 lies 40 days back, outside the 30 day window, so it counts for stock but not
    // for exits. With the exit of 60 two days ago, stock is 4 and the daily average is 60 / 30 =
    // 2.
    db.exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_cant) values "
            "(990001, '3001', '01', ?, 64)", {hoy.addDays(-40)});
    db.exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_cant) values "
            "(990002, '3001', '01', ?, -60)", {hoy.addDays(-2)});
    db.exec("update articulo set arti_dias = 10 where arti_cod = '3001'");
    // The pending order is approved, so its 6 units count as on the way. Its negative id stays
    // clear of generated ones.
    db.exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
            "ordc_validez, ordc_aprobado) values (-5, '800456789', 23, '0000', '01', '990005', ?, 30, 'S')", {hoy});
    db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_factor) "
            "values (-5, 1, '3001', '01', 6, 1)");
    // The suggestion window takes no arguments: supplier and warehouse are left in shared fields
    // and must be set before it opens.
    fdmter->nit_elegido = "800456789";
    fdmArt->bodega_consulta = "01";
    auto v = abra(s, new Tfordensugerida);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->COrdensug->rowCount(), 1);
    EXPECT_EQ(dinero(v->COrdensug->field("EXISTENCIA")), "4.00");
    EXPECT_EQ(dinero(v->COrdensug->field("ORDENADO")), "6.00");
    EXPECT_EQ(dinero(v->COrdensug->field("PROMEDIO")), "2.00");
    EXPECT_EQ(dinero(v->COrdensug->field("SUGERIDO")), "10.00");
    // The stock procedure must report the same 6 units on order, so that the two sources of the
    // figure do not drift apart.
    EXPECT_EQ(db.scalar("select ordenado from existencias_unidad_bod('3001', current_date, 'UNIDAD', '01')").toDecimal().toString(2),
              "6.00");
    tecla(v->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(v);

    // 5, 0 and -2: one line; two when lines of quantity 0 are allowed.
    for (const char* cero : {"NO", "SI"}) {
        ajuste("COMPRAS", "ORDENES", "TRAER A LAS ORDENES ARTICULOS CON CANTIDAD EN CERO", QString::fromLatin1(cero));
        fdmter->nit_elegido = "900123456";
        auto o = abra(s, new Tfordensugerida);
        ASSERT_TRUE(o);
        // The row count is asserted before the loop because the array read inside it holds exactly
        // three values.
        ASSERT_EQ(o->COrdensug->rowCount(), 3);
        const char* valores[] = {"5", "0", "-2"};
        int i = 0;
        for (o->COrdensug->first(); !o->COrdensug->eof(); o->COrdensug->next()) {
            o->COrdensug->edit();
            o->COrdensug->field("SUGERIDO") = QString::fromLatin1(valores[i++]);
            // Each row is posted before moving on, so the typed quantity is in the dataset when F5
            // copies it.
            o->COrdensug->post();
        }
        fdmcmp->copiar_sugerido = false;
        tecla(o->DBGridEh1, Qt::Key_F5);
        EXPECT_FALSE(o);   // closed
        EXPECT_TRUE(fdmcmp->copiar_sugerido);
        EXPECT_EQ(fdmcmp->Csugerido->rowCount(), QString::fromLatin1(cero) == "SI" ? 2 : 1) << cero;
    }
    // The order takes the buffer as lines at its next activation.
    ajuste("COMPRAS", "ORDENES", "TRAER A LAS ORDENES ARTICULOS CON CANTIDAD EN CERO", "NO");
    auto w = abra_orden();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    w->copiesugerido();
    EXPECT_EQ(w->CDetalle->rowCount(), 2);   // the buffer of the "SI" run: 5 and -2
    // Lowering the flag after the copy keeps the same buffer from being added again.
    EXPECT_FALSE(fdmcmp->copiar_sugerido);
    w->done(kit::Cancelled);
    // An empty list: F5 does nothing and the window stays.
    fdmter->nit_elegido = "52789456";
    auto vacia = abra(s, new Tfordensugerida);
    ASSERT_TRUE(vacia);
    EXPECT_EQ(vacia->COrdensug->rowCount(), 0);
    tecla(vacia->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(vacia);
    EXPECT_FALSE(fdmcmp->copiar_sugerido);
}

// Edits delivery terms in their own window. Posting changes just the local rows; F2 sends them to
// the database and closes the window if that succeeds.
TEST_F(OrdenTest, DeliveryTerms) {
    const QString antes = uno("select count(*) from terminos_entrega");
    auto v = abra(s, new Tftermentrega);
    ASSERT_TRUE(v);
    // A term without a code vanishes when posted.
    v->CTermentrega->append();
    v->CTermentrega->field("TEEN_NOM") = "Sin codigo";
    v->CTermentrega->tryPost();
    EXPECT_EQ(QString::number(v->CTermentrega->rowCount()), antes);
    // A duplicate code: the database's error, the window stays with the row pending.
    const int existente = db.scalar("select first 1 teen_id from terminos_entrega").toInt();
    v->CTermentrega->append();
    v->CTermentrega->field("TEEN_ID") = existente;
    v->CTermentrega->field("TEEN_NOM") = "Repetido";
    // The duplicate passes this local post, because the clash with the existing key shows up when
    // F2 applies the row.
    v->CTermentrega->post();
    tecla(v->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(v);
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select count(*) from terminos_entrega"), antes);
    // A new code saves and closes.
    v->CTermentrega->edit();
    v->CTermentrega->field("TEEN_ID") = 9901;
    v->CTermentrega->post();
    tecla(v->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(v);
    EXPECT_EQ(uno("select teen_nom from terminos_entrega where teen_id = 9901"), "Repetido");
}

} // namespace
