// Tab, Shift+Tab and Enter in the windows where they once jumped across the form, opened as
// the program opens them: each goes down a column as the screen shows it, what is typed
// after a Tab lands in the box beside the next label, and a multi-line box lets Tab and
// Shift+Tab go while Enter stays a new line in it. (The walk over every registered window,
// windowcheck::tabProblems, holds all windows to the same.)

#include "apertura.h"

#include "platform/ds/dataset.h"
#include "platform/kit/window.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

// The control holding the focus, by name (a list for its own text box).
QString enfocado() {
    QWidget* c = QApplication::focusWidget();
    for (QWidget* p = c ? c->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p)) c = p;
    return c ? c->objectName() : QStringLiteral("(none)");
}

void pulse(int tecla) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, Qt::Key(tecla), tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
}

class Tabulacion : public ::testing::Test {
protected:
    QPointer<QWidget> abra(const char* clase) {
        bool quieta = false;
        QPointer<QWidget> w = e.abra(QString::fromLatin1(clase), quieta);
        EXPECT_TRUE(w && quieta) << clase;
        if (w) QApplication::setActiveWindow(w->window());
        return w;
    }
    // The control named `nombre` of `w`, focused.
    static QWidget* enfoque(QWidget* w, const char* nombre) {
        auto* c = w->findChild<QWidget*>(QString::fromLatin1(nombre));
        if (c) c->setFocus(Qt::OtherFocusReason);
        return c;
    }

    recorrido::Escena e;
};

TEST_F(Tabulacion, TabShiftTabAndEnterGoDownTheColumnsAsTheFormShowsThem) {
    struct Caso {
        const char* clase;
        const char* desde;
        int tecla;
        std::vector<const char*> camino;
    };
    const Caso casos[] = {
        // "Dirección" stands between "Razón social" and "Ciudad"; the "..." beside a list is clicked.
        {"Tfnvoproveedor", "ENombre", Qt::Key_Tab, {"EDireccion", "CBCiudad", "CBPais", "ETelefono"}},
        {"Tfnvoproveedor", "ETelefono", Qt::Key_Backtab, {"CBPais", "CBCiudad", "EDireccion", "ENombre"}},
        {"Tfnvoproveedor", "ENombre", Qt::Key_Return, {"EDireccion", "CBCiudad"}},
        // The left column ends the data; "Niveles de stock" follows the right one.
        {"TFNuevoarti", "EFecha", Qt::Key_Tab, {"CBDesvar", "EConsumo"}},
        {"TFNuevoarti", "ECantmax", Qt::Key_Tab, {"EMaximo", "EMinimo", "BFranquicia"}},
        {"TFNuevoarti", "ECantmax", Qt::Key_Return, {"EMaximo", "EMinimo"}},
        // The order's number, then its supplier below it ("Fecha:" heads the next column).
        {"Tfordencomp", "numero", Qt::Key_Tab, {"Nit"}},
        {"Tfordencomp", "numero", Qt::Key_Return, {"Nit"}},
        // A supplier's flags down each column; Enter leaves a check box as Tab does.
        {"Tfnvoproveedor", "CBContado", Qt::Key_Tab, {"CBExento", "CBSimplificado", "CBFomento"}},
        {"Tfnvoproveedor", "CBFomento", Qt::Key_Backtab, {"CBSimplificado", "CBExento", "CBContado"}},
        {"Tfnvoproveedor", "CBContado", Qt::Key_Return, {"CBExento", "CBSimplificado"}},
        {"Tfnvotercero", "CBCliente", Qt::Key_Tab, {"CBEmpleado", "CBExento", "CBProveedor", "CBConductor", "CBSimplificado"}},
        // The depreciation list's filter: Enter moves on.
        {"Tfbuscdep", "CONCEPTO", Qt::Key_Return, {"FECHA"}},
    };
    for (const Caso& c : casos) {
        QPointer<QWidget> w = abra(c.clase);
        if (!w) continue;
        ASSERT_NE(enfoque(w, c.desde), nullptr) << c.clase << " " << c.desde;
        QStringList visto, esperado;
        for (const char* n : c.camino) {
            pulse(c.tecla);
            visto << enfocado();
            esperado << QString::fromLatin1(n);
        }
        EXPECT_EQ(visto, esperado) << c.clase << " from " << c.desde << " by " << QKeySequence(c.tecla).toString().toStdString();
        e.cierre();
    }
}

// Enter on a check box of a document's header moves on and ticks nothing; Space ticks it.
TEST_F(Tabulacion, EnterLeavesACheckBoxAsItWasAndSpaceTicksIt) {
    QPointer<QWidget> w = abra("Tffactcomp");
    ASSERT_TRUE(w);
    auto* caja = qobject_cast<QCheckBox*>(enfoque(w, "CBSimplificado"));
    ASSERT_NE(caja, nullptr);
    const bool antes = caja->isChecked();
    pulse(Qt::Key_Tab);
    const QString siguiente = enfocado();
    caja->setFocus(Qt::OtherFocusReason);
    pulse(Qt::Key_Return);
    EXPECT_EQ(caja->isChecked(), antes);
    EXPECT_EQ(enfocado(), siguiente);
    caja->setFocus(Qt::OtherFocusReason);
    pulse(Qt::Key_Space);
    EXPECT_NE(caja->isChecked(), antes);
    EXPECT_EQ(enfocado(), QStringLiteral("CBSimplificado"));
}

// A window a "..." button opens takes the keys at once, clicked as a user clicks it: the
// focus is in it and what is typed next goes there.
TEST_F(Tabulacion, AWindowOpenedByADotsButtonTakesTheKeys) {
    QPointer<QWidget> w = abra("Tfnvoproveedor");
    ASSERT_TRUE(w);
    ASSERT_NE(enfoque(w, "ENombre"), nullptr);
    auto* puntos = w->findChild<QPushButton*>(QStringLiteral("BCiudad"));
    ASSERT_NE(puntos, nullptr);
    QTest::mouseClick(puntos, Qt::LeftButton);
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QWidget* ventana = foco;
    while (ventana && !qobject_cast<kit::Window*>(ventana)) ventana = ventana->parentWidget();
    ASSERT_NE(ventana, nullptr);
    EXPECT_STREQ(ventana->metaObject()->className(), "Tfciudades");
    auto* caja = qobject_cast<QLineEdit*>(foco);
    if (caja) {
        const QString antes = caja->text();
        QTest::keyClicks(foco, QStringLiteral("Cali"));
        EXPECT_EQ(caja->text(), antes + QStringLiteral("Cali"));
    }
}

TEST_F(Tabulacion, AnAddressTypedAfterTabGoesToTheAddress) {
    QPointer<QWidget> w = abra("Tfnvoproveedor");
    ASSERT_TRUE(w);
    ASSERT_NE(enfoque(w, "ENombre"), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ferreteria La Esquina"));
    pulse(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Calle 10 # 20-30"));
    pulse(Qt::Key_Tab);
    auto* tercero = w->findChild<ds::ClientDataset*>(QStringLiteral("CTercero"));
    ASSERT_NE(tercero, nullptr);
    EXPECT_EQ(tercero->field(QStringLiteral("TERC_DIR")).asString(), QStringLiteral("Calle 10 # 20-30"));
    EXPECT_EQ(tercero->field(QStringLiteral("TERC_NOM")).asString(), QStringLiteral("Ferreteria La Esquina"));
    EXPECT_EQ(tercero->field(QStringLiteral("CIUD_COD")).asString(),
              w->findChild<QComboBox*>(QStringLiteral("CBCiudad"))->currentData().toString());
}

TEST_F(Tabulacion, AMultiLineBoxLetsTabGoAndKeepsEnterAsANewLine) {
    QPointer<QWidget> w = abra("Tfnvoproveedor");
    ASSERT_TRUE(w);
    // A supplier named and given its tax id, so its row holds what is typed below.
    ASSERT_NE(enfoque(w, "ENombre"), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ferreteria La Esquina"));
    ASSERT_NE(enfoque(w, "ENit"), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("800555555"));
    pulse(Qt::Key_Tab);
    auto* memo = qobject_cast<QPlainTextEdit*>(enfoque(w, "MEntrega"));
    ASSERT_NE(memo, nullptr);
    QTest::keyClicks(memo, QStringLiteral("En bodega"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("los sabados"));
    const QString escrito = QStringLiteral("En bodega\nlos sabados");
    EXPECT_EQ(memo->toPlainText(), escrito);
    pulse(Qt::Key_Tab);
    EXPECT_EQ(enfocado(), QStringLiteral("ERetefte"));
    pulse(Qt::Key_Backtab);
    EXPECT_EQ(enfocado(), QStringLiteral("MEntrega"));
    pulse(Qt::Key_Backtab);
    EXPECT_EQ(enfocado(), QStringLiteral("EDiasentrega"));
    EXPECT_EQ(memo->toPlainText(), escrito);   // no tab written into it
    auto* proveedor = w->findChild<ds::ClientDataset*>(QStringLiteral("CProveedor"));
    ASSERT_NE(proveedor, nullptr);
    EXPECT_EQ(proveedor->field(QStringLiteral("PROV_CODENTREGA")).asString(), escrito);
}

} // namespace
