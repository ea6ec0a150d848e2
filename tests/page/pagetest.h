#pragma once
// Shared by the page tests: a dialogs script that fails the running test on an unscripted
// box, the external readers (poppler, zbar) and a few recordings.

#include "platform/kit/dialogs.h"
#include "platform/page/canvas.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The test main makes an unscripted question fail the running test.
using PageScript = kit::dialogs::Script;

// Output of a program that must succeed.
inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// n pages of "Página i" at (1, 1) in Arial 12 with a box each.
inline page::Document pagesDocument(int n, QSizeF size = page::kLetter) {
    page::Document d;
    d.title = QStringLiteral("Prueba");
    page::Canvas c(d, size);
    c.setFont({QStringLiteral("Arial"), 12});
    for (int i = 1; i <= n; ++i) {
        if (i > 1) c.newPage();
        c.text(1, 1, QStringLiteral("Página %1").arg(i));
        c.rect(0.5, 0.5, size.width() - 0.5, size.height() - 0.5);
    }
    return d;
}

// The print options dialog (TdtSetupForm) as a job without printers offers it: on
// "Vista preliminar", "Archivo" available, "Impresora" not.
inline void expectOfferedWithoutPrinters(QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "TdtSetupForm");
    auto* preview = dialog->findChild<QRadioButton*>(QStringLiteral("PreviewRB"));
    auto* file = dialog->findChild<QRadioButton*>(QStringLiteral("FileRB"));
    auto* printer = dialog->findChild<QRadioButton*>(QStringLiteral("PrinterRB"));
    ASSERT_TRUE(preview && file && printer);
    EXPECT_TRUE(preview->isChecked());
    EXPECT_TRUE(file->isEnabled());
    EXPECT_FALSE(printer->isEnabled());
}

// The print options dialog (TdtSetupForm) at the size it opened at: every choice and both
// buttons inside its visible area, nothing in a scroll area, the dialog centred within
// the screen.
inline void expectWholeInView(QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "TdtSetupForm");
    EXPECT_FALSE(dialog->findChild<QScrollArea*>()) << "the dialog's contents scroll";
    const QRect area = dialog->rect();
    const char* const names[] = {"PrinterLabel", "PrinterRB", "PreviewRB", "FileRB", "editFileName", "FileNameSB",
                                 "cboxFormat", "editCopies", "cboxCollate", "cboxDuplex", "bbtnSetup", "bbtnOK",
                                 "bbtnCancel"};
    for (const char* name : names) {
        auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        EXPECT_TRUE(w->isVisibleTo(dialog)) << name;
        const QRect r(w->mapTo(dialog, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(r)) << name << " lies outside the dialog's " << area.width() << "x" << area.height();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
    }
    EXPECT_EQ(dialog->findChild<QAbstractButton*>(QStringLiteral("bbtnOK"))->text(), "Aceptar");
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QPoint off = dialog->frameGeometry().center() - s->availableGeometry().center();
        EXPECT_LE(off.manhattanLength(), 4) << "not centred within the screen";
    }
}

// The print options dialog (TdtSetupForm) left on "Archivo" as a PDF at path, then OK.
inline void chooseAsPdf(QWidget* dialog, const QString& path) {
    auto* file = dialog->findChild<QRadioButton*>(QStringLiteral("FileRB"));
    ASSERT_TRUE(file && file->isEnabled());
    file->setChecked(true);
    dialog->findChild<QLineEdit*>(QStringLiteral("editFileName"))->setText(path);
    auto* format = dialog->findChild<QComboBox*>(QStringLiteral("cboxFormat"));
    format->setCurrentIndex(format->findText(QStringLiteral("Adobe Acrobat (PDF)")));
    dialog->findChild<QPushButton*>(QStringLiteral("bbtnOK"))->click();
}
