// The program's application object hands an exception thrown by any event handler to the
// error sink, and the program goes on.

#include "sesion.h"
#include "support/runner.h"

#include "shell/aplicacion.h"
#include "shell/fdm.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gmock/gmock.h>

using namespace shelltest;

namespace {

// Raises exceptions inside a button click and inside timer handlers, then counts the dialogs in
// the script and the entries in the session's error log. A second case checks the language of a
// standard dialog. Both depend on main building a TAplicacion before the tests run.
TEST(Application, ExceptionsOfEventHandlersReachTheSink) {
    Sesion s;
    Guion guion;
    QPushButton boton(QStringLiteral("Grabar"));
    QObject::connect(&boton, &QPushButton::clicked, [&] {
        s.dm->Velmora.scalar(QStringLiteral("select no_existe from rdb$database"));
    });
    boton.show();
    QTest::mouseClick(&boton, Qt::LeftButton);
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_TRUE(guion.last().startsWith(QStringLiteral("Se presento el siguiente error: ")));
    EXPECT_TRUE(guion.last().contains(QStringLiteral("NO_EXISTE"))) << guion.last().toStdString();
    EXPECT_EQ(s.entradasErrores().size(), 1);

    // A timer's handler, and an abandoned operation that is not reported.
    QTimer::singleShot(0, [] { throw std::runtime_error("desde el temporizador"); });
    // Had the Abort been reported, the last box would no longer be the timer's message and both
    // counts below would be 3, not 2.
    QTimer::singleShot(0, [] { throw ds::Abort(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(guion.last(), QStringLiteral("Se presento el siguiente error: desde el temporizador"));
    EXPECT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(s.entradasErrores().size(), 2);
}

// The standard dialogs speak Spanish.
TEST(Application, StandardDialogsInSpanish) {
    QFileDialog dialogo;
    // A native dialog would have no QDialogButtonBox child for findChild to return.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.show();
    auto* botones = dialogo.findChild<QDialogButtonBox*>();
    ASSERT_NE(botones, nullptr);
    ASSERT_NE(botones->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(botones->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    dialogo.close();
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is built, so this must come first;
    // a value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    TAplicacion app(argc, argv);
    testsupport::installRunner();
    return RUN_ALL_TESTS();
}
