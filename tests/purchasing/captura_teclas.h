#pragma once
// Typing into a purchase capture with real key events, as the user does: a header box
// filled and left with Tab, a lines cell typed through its editor.

#include "platform/grid/grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace capturatest {

// `texto` typed into the box over what it showed, and Tab: the box hands it over.
inline void escriba_caja(QLineEdit* caja, const QString& texto) {
    ASSERT_TRUE(caja);
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, texto);
    QTest::keyClick(caja, Qt::Key_Tab);
    QApplication::processEvents();
}

// `texto` typed into the line's cell of `campo`: its first key opens the cell's editor,
// the others go to the editor; the editor is left open.
inline void escriba_en_celda(kit::Grid* g, const QString& campo, const QString& texto) {
    g->setFocus();
    ASSERT_TRUE(g->columnByField(campo)) << campo.toStdString();
    g->setCurrentColumn(g->columnByField(campo)->index());
    QTest::keyClicks(g, texto.left(1));
    QApplication::processEvents();
    ASSERT_TRUE(g->editorOpen());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, texto.mid(1));
    EXPECT_EQ(editor->text(), texto);
}

// The same, and Enter: the cell is handed over, the line stays in edit.
inline void teclee_celda(kit::Grid* g, const QString& campo, const QString& texto) {
    escriba_en_celda(g, campo, texto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace capturatest
