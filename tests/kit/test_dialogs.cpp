#include "kittest.h"
#include "platform/kit/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <functional>

using kit::dialogs::Answer;
using kit::dialogs::Kind;
namespace dlg = kit::dialogs;

namespace {

TEST(Dialogs, ScriptAnswersInOrderAndRecordsEveryText) {
    TestScript script;
    script.yes().no().answer(Answer::Abort).answer(Answer::Retry).file(QStringLiteral("/tmp/BusArti.csv")).file({});

    dlg::error(QStringLiteral("Ya existe el registro en la tabla ARTICULO"));
    dlg::information(QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
    EXPECT_TRUE(dlg::ask(QStringLiteral("Esta seguro de eliminar el artículo TORNILLO?")));
    EXPECT_FALSE(dlg::ask(QStringLiteral("Documento 000123 previamente registrado. Consultar?")));
    EXPECT_EQ(dlg::abortRetry(QStringLiteral("Se encontró una factura previa. Desea Eliminarla o Recuperarla?")),
              Answer::Abort);
    EXPECT_EQ(dlg::abortRetry(QStringLiteral("Se encontró una orden previa.")), Answer::Retry);
    EXPECT_EQ(dlg::saveFileName(QStringLiteral("Guardar selección"), QStringLiteral("BusArti")),
              QStringLiteral("/tmp/BusArti.csv"));
    EXPECT_EQ(dlg::openFileName(QStringLiteral("Importar")), QString());   // cancelled

    ASSERT_EQ(script.shown().size(), 8);
    const Kind kinds[] = {Kind::Error, Kind::Information, Kind::Question, Kind::Question,
                          Kind::Question, Kind::Question, Kind::FileSave, Kind::FileOpen};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(script.shown()[i].kind, kinds[i]) << i;
    EXPECT_EQ(script.texts()[0], QStringLiteral("Ya existe el registro en la tabla ARTICULO"));
    EXPECT_EQ(script.last(), QStringLiteral("Importar"));
    EXPECT_EQ(script.beeps(), 1);   // the error box only
    EXPECT_EQ(script.unused(), 0);
    EXPECT_TRUE(script.failures().isEmpty());
}

// A question the test did not foresee must fail the test, not wait for a click, and be
// treated as dismissed so the code under test goes on safely.
TEST(Dialogs, UnscriptedOrMismatchedQuestionsFailLoudlyAndCountAsDismissed) {
    dlg::Script script;
    QStringList failures;
    script.onUnscripted([&](const QString& why) { failures << why; });

    EXPECT_FALSE(dlg::ask(QStringLiteral("Desea continuar?")));
    EXPECT_EQ(dlg::abortRetry(QStringLiteral("Eliminarla o Recuperarla?")), Answer::Cancel);
    EXPECT_EQ(dlg::saveFileName(QStringLiteral("Guardar"), QStringLiteral("x")), QString());
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Desea continuar?"))) << failures[0].toStdString();

    // An answer of the wrong kind is no answer: Abort does not mean Yes.
    script.answer(Answer::Abort);
    EXPECT_FALSE(dlg::ask(QStringLiteral("Borrar?")));
    // A file name queued where a question comes is not taken as an answer either.
    script.file(QStringLiteral("/tmp/a.txt"));
    EXPECT_FALSE(dlg::ask(QStringLiteral("Otra?")));
    EXPECT_EQ(failures.size(), 5);
    EXPECT_EQ(script.unused(), 1);
    EXPECT_EQ(script.failures(), failures);

    // Information boxes need no answer.
    dlg::information(QStringLiteral("Listo"));
    EXPECT_EQ(failures.size(), 5);
}

// The file type (filter entry) chosen comes back to the caller: as scripted, else the entry
// matching the name's extension in any case, else the first; an entry the dialog does not
// offer is a scripting mistake.
TEST(Dialogs, SaveDialogTellsTheChosenFileType) {
    const QString filter = QStringLiteral("Archivo texto (*.txt);;Valores separados por comas (*.csv);;Hoja (*.xlsx *.xls)");
    struct Case {
        const char* path;
        const char* scripted;
        const char* chosen;
    } cases[] = {
        {"/tmp/x", "Valores separados por comas (*.csv)", "Valores separados por comas (*.csv)"},
        {"/tmp/x.CSV", "", "Valores separados por comas (*.csv)"},
        {"/tmp/libro.Xls", "", "Hoja (*.xlsx *.xls)"},
        {"/tmp/x", "", "Archivo texto (*.txt)"},
        {"/tmp/x.dat", "", "Archivo texto (*.txt)"},
        {"/tmp/x.csv", "Hoja (*.xlsx *.xls)", "Hoja (*.xlsx *.xls)"},   // the choice wins over the name
    };
    for (const Case& c : cases) {
        TestScript script;
        script.file(QString::fromUtf8(c.path), QString::fromUtf8(c.scripted));
        QString chosen = QStringLiteral("antes");
        EXPECT_EQ(dlg::saveFileName(QStringLiteral("Guardar"), QStringLiteral("x"), filter, nullptr, &chosen),
                  QString::fromUtf8(c.path));
        EXPECT_EQ(chosen, QString::fromUtf8(c.chosen)) << c.path << " / " << c.scripted;
    }

    dlg::Script script;
    QStringList failures;
    script.onUnscripted([&](const QString& why) { failures << why; });
    QString chosen = QStringLiteral("antes");
    script.file(QString());   // cancelled: the out-argument is left alone
    EXPECT_EQ(dlg::saveFileName(QStringLiteral("Guardar"), {}, filter, nullptr, &chosen), QString());
    EXPECT_EQ(chosen, QStringLiteral("antes"));
    script.file(QStringLiteral("/tmp/x"), QStringLiteral("PDF (*.pdf)"));
    EXPECT_EQ(dlg::saveFileName(QStringLiteral("Guardar"), {}, filter, nullptr, &chosen), QString());
    EXPECT_EQ(chosen, QStringLiteral("antes"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("PDF (*.pdf)"))) << failures[0].toStdString();
}

TEST(Dialogs, NestedScriptsRestoreTheOuterOne) {
    TestScript outer;
    {
        TestScript inner;
        dlg::information(QStringLiteral("dentro"));
        EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("dentro")});
    }
    EXPECT_EQ(dlg::Script::current(), &outer);
    dlg::warning(QStringLiteral("fuera"));
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("fuera")});
}

// Boxes and questions show their text as typed: markup in a quoted value is not rendered.
TEST(Dialogs, BoxesShowTheirTextAsPlainText) {
    const QString text = QStringLiteral("<b>x</b> <a href=y>z</a>");
    for (Kind kind : {Kind::Error, Kind::Information, Kind::Warning, Kind::Question}) {
        SCOPED_TRACE(int(kind));
        const std::unique_ptr<QMessageBox> box = dlg::detail::messageBox(kind, text);
        box->addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        box->show();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Rendered, the label is as wide as every character of the text, not as "x z".
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(text));
        box->close();
    }
}

// The real boxes worked by real keys: Enter takes the default button, which is No for a
// question whose Yes gives something up (Retry for Abort/Retry); Esc answers No. The
// buttons and their texts, mnemonics included, are the same for both kinds of question.
TEST(Dialogs, EnterOnARealBoxKeepsThingsWhenYesWouldGiveThemUp) {
    struct Caso {
        const char* nombre;
        Qt::Key tecla;
        std::function<int()> pregunta;
        int esperado;
    };
    const QString texto = QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?");
    const Caso casos[] = {
        {"ask, Enter", Qt::Key_Return, [&] { return int(dlg::ask(texto)); }, 1},
        {"askDestructive, Enter", Qt::Key_Return, [&] { return int(dlg::askDestructive(texto)); }, 0},
        {"askDestructive, keypad Enter", Qt::Key_Enter, [&] { return int(dlg::askDestructive(texto)); }, 0},
        {"askDestructive, Esc", Qt::Key_Escape, [&] { return int(dlg::askDestructive(texto)); }, 0},
        {"abortRetry, Enter", Qt::Key_Return, [&] { return int(dlg::abortRetry(texto)); }, int(Answer::Retry)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TestScript script;
        QStringList botones;
        script.box([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) botones << b->text();
            QApplication::setActiveWindow(box);   // as the window system leaves a box it shows
            QWidget* foco = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(foco, c.tecla);
            // A key the box ignored would leave it open: close it as dismissed.
            if (box->isVisible()) box->reject();
        });
        EXPECT_EQ(c.pregunta(), c.esperado);
        EXPECT_EQ(script.texts(), QStringList{texto});
        EXPECT_EQ(script.unused(), 0);
        if (QString(c.nombre).startsWith("abortRetry"))
            EXPECT_EQ(botones, (QStringList{QStringLiteral("&Anular"), QStringLiteral("&Reintentar")}));
        else
            EXPECT_EQ(botones, (QStringList{QStringLiteral("&Sí"), QStringLiteral("&No")}));
    }
}

// The window a box came up over is active again once the box is gone, whatever the window
// system does: without a window manager nothing else would make it so, and its keys would
// reach no control.
TEST(Dialogs, TheWindowUnderABoxIsActiveAgainAfterIt) {
    kit::Window win;
    auto* field = new QLineEdit(&win);
    win.resize(300, 100);
    win.show();
    QApplication::setActiveWindow(&win);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &win);

    TestScript script;
    // The window system activates a box or a window that comes up.
    script.box([](QMessageBox* box) {
        box->activateWindow();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), box);
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    EXPECT_TRUE(dlg::ask(QStringLiteral("¿Continuar?"), &win));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &win);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST(DialogsDeathTest, WithoutAHandlerAnUnscriptedQuestionEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            dlg::Script::setDefaultFailureHandler(nullptr);
            dlg::Script script;
            dlg::ask(QStringLiteral("Pregunta imprevista"));
        },
        "Pregunta imprevista");
}

} // namespace
