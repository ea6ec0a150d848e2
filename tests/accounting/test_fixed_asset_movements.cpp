// The vouchers of a fixed asset offscreen on the test company: the list oldest first, the
// keys that open the voucher editor (a stand-in) and the list read again on return.

#include "fixed_assets_fixture.h"

#include "accounting/movactivo.h"
#include "support/opening.h"

#include <QLineEdit>

using namespace shelltest;
using namespace aftest;

namespace {

// Opens the voucher list of one asset and checks which voucher id reaches the editor by key,
// button and double click. The asset travels in fdmcnt->activo_elegido, which must be set before
// the window opens, and the voucher in fdmcnt->consecutivo_comprobante. The editor is a substitute
// that notes the id at each opening, so a test compares the whole sequence at once.
struct FixedAssetMovementTest : ActivosTest {
    // The function runs at each opening, so entregas keeps the ids in the order the editor was
    // asked for.
    Suplente editor{"Tfedtmovimien", [] { return kit::take(fdmcnt->consecutivo_comprobante); }};

    QPointer<Tfmovactivo> movimientos(const QString& codigo) {
        fdmcnt->activo_elegido = codigo;
        return abra<Tfmovactivo>(s);
    }
    QStringList fechas(Tfmovactivo* w) {
        QStringList l;
        for (int i = 0; i < w->resultado->rowCount(); ++i)
            l << w->resultado->value(i, w->resultado->field("FECHA").index()).toString();
        return l;
    }
};

TEST_F(FixedAssetMovementTest, EnterF8DoubleClickAndConsultarOpenTheVoucherOfTheRow) {
    activo("A1", "Escritorio");
    activo("A2", "Silla");
    // Stored out of date order, so the list has to sort; voucher 9 belongs to A2 and must not
    // appear.
    comprobante(7, "20240131", "A1", "159205", "-100000.00", "Depreciación enero");
    comprobante(5, "20240115", "A1", "152405", "12000000.00", "Compra escritorio");
    comprobante(9, "20240120", "A2", "152405", "300000.00", "Compra silla");
    QPointer<Tfmovactivo> w = movimientos("A1");
    EXPECT_EQ(w->windowTitle(), "Movimiento por activo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(676, 273)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Movactivo");
    EXPECT_EQ(fdmcnt->activo_elegido, "A1");   // left as it was
    EXPECT_EQ(w->EActivo->text(), "A1");
    EXPECT_EQ(w->EDescripcion->text(), "Escritorio");
    EXPECT_FALSE(w->EActivo->isEnabled());
    EXPECT_FALSE(w->EDescripcion->isEnabled());
    EXPECT_EQ(fechas(w), (QStringList{"20240115", "20240131"}));
    EXPECT_EQ(w->DBGridEh1->cellText(0, 4), "Compra escritorio");

    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F4);   // unbound
    EXPECT_EQ(editor.abiertas, 0);
    pulse(w, Qt::Key_Return);
    ASSERT_TRUE(w->resultado->locate("ID", 7));
    pulse(w, Qt::Key_F8);
    QTest::mouseClick(w->BConsultar, Qt::LeftButton);
    doble_clic(w->DBGridEh1, 0, 1);
    // Enter acts on the first row, voucher 5. After the locate, F8 and the button both give 7, and
    // the double click on row 0 moves back to 5.
    EXPECT_EQ(editor.entregas, (QStringList{"5", "7", "7", "5"}));

    // A voucher added meanwhile shows when the list is active again.
    comprobante(11, "20240229", "A1", "159205", "-100000.00", "Depreciación febrero");
    // The open list learns of voucher 11 through this activation, not through the insert.
    vuelva_a(w);
    EXPECT_EQ(fechas(w), (QStringList{"20240115", "20240131", "20240229"}));
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(FixedAssetMovementTest, AnAssetWithoutVouchersOpensNothing) {
    activo("A1", "Escritorio");
    QPointer<Tfmovactivo> w = movimientos("A1");
    EXPECT_EQ(w->resultado->rowCount(), 0);
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_Return);
    pulse(w, Qt::Key_F8);
    QTest::mouseClick(w->BConsultar, Qt::LeftButton);
    EXPECT_EQ(editor.abiertas, 0);
    // With no row there is no id to hand over, so the shared field must stay empty as well.
    EXPECT_TRUE(fdmcnt->consecutivo_comprobante.isEmpty());
    EXPECT_FALSE(w.isNull());
}

} // namespace
