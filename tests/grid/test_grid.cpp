// Grid behaviour through its widgets: footers, filter row, titles, incremental search,
// marks, check columns, editing and the popup menu.

#include "gridtest.h"
#include "support/settle.h"

#include "platform/grid/grid_navigator.h"
#include "platform/kit/skin.h"
#include "platform/kit/window.h"

#include <QAction>
#include <QComboBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QMdiSubWindow>

using kit::FooterKind;

namespace {

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

// Types into the grid's current cell: the first key opens the editor, the rest go to it.
void typeInCell(kit::Grid* g, const QString& text) {
    QTest::keyClicks(g, text.left(1));
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
}

QStringList column(const ds::ClientDataset& d, const char* field) {
    QStringList out;
    const int f = d.field(QString::fromLatin1(field)).index();
    for (int r = 0; r < d.rowCount(); ++r) out << d.value(r, f).toString();
    return out;
}

} // namespace

// ---------------------------------------------------------------- footers

TEST_F(GridFixture, FootersSumAndCountWithFormatAfterEditsAndFilters) {
    fillArticles();
    g->column(0).setFooter(FooterKind::Count, QStringLiteral("#,##0"));
    g->column(2).setFooter(FooterKind::Sum, QStringLiteral("#,##0.00"), QColor(192, 220, 192));
    EXPECT_TRUE(g->footerVisible());
    EXPECT_EQ(g->footerText(0), "5");
    EXPECT_EQ(g->footerText(2), "1,248.00");   // NULL quantity counts as nothing
    EXPECT_EQ(g->footerValue(2).toDecimal(), Decimal::parse("1248").value());

    // An edit through the grid's model reaches the dataset and the footer follows.
    ASSERT_TRUE(g->model()->setData(g->model()->index(2, 2), QStringLiteral("100"), Qt::EditRole));
    EXPECT_EQ(d->state(), ds::State::Edit);
    EXPECT_EQ(g->footerText(2), "1,348.00");
    d->post();

    // A filter leaves the sum of the rows shown.
    g->setFilterRowVisible(true);
    g->setFilterText(1, QStringLiteral("ca"));   // Café, Azúcar, Cacao, Canela
    g->applyFilter();
    EXPECT_EQ(d->rowCount(), 4);
    EXPECT_EQ(g->footerText(0), "4");
    EXPECT_EQ(g->footerText(2), "1,347.75");

    // Cleared for a new document, back with the next change or on demand.
    g->clearFooters();
    EXPECT_EQ(g->footerText(2), "");
    EXPECT_TRUE(g->footerValue(2).isNull());
    g->recomputeFooters();
    EXPECT_EQ(g->footerText(2), "1,347.75");
    g->clearFooters();
    d->append();
    d->field(QStringLiteral("DES")).setValue(fb::Value(QStringLiteral("Caramelo")));
    d->field(QStringLiteral("CANT")).setValue(fb::Value(QStringLiteral("0.25")));
    d->post();
    EXPECT_EQ(g->footerText(2), "1,348.00");
}

TEST_F(GridFixture, FooterOfAnEmptyGridAndFooterWithoutOwnFormat) {
    g->column(2).setDisplayFormat(QStringLiteral("#,###")).setFooter(FooterKind::Sum);
    g->column(0).setFooter(FooterKind::Count);
    g->column(1).setFooterText(QStringLiteral("Totales"));
    EXPECT_EQ(g->footerText(2), "");          // an all-# format shows zero as empty
    EXPECT_EQ(g->footerText(0), "0");
    EXPECT_EQ(g->footerText(1), "Totales");
    fillArticles();
    EXPECT_EQ(g->footerText(2), "1,248");     // the column's format
    EXPECT_EQ(g->cellText(3, 2), "1,234");
}

// ---------------------------------------------------------------- filter row and Enter

TEST_F(GridFixture, FilterRowTakesEnterAwayFromTheWindowAction) {
    fillArticles();
    int consults = 0;
    g->onEnter = [&] { ++consults; };
    show();
    g->setFocus();
    key(g, Qt::Key_Return);
    EXPECT_EQ(consults, 1);

    g->setFilterRowVisible(true);
    QApplication::processEvents();
    QLineEdit* fe = g->filterEditor(1);
    ASSERT_NE(fe, nullptr);
    EXPECT_TRUE(fe->isVisible());
    EXPECT_GT(fe->geometry().top(), 0);        // under the titles
    QTest::keyClicks(fe, QStringLiteral("ca"));
    key(fe, Qt::Key_Return);                    // Enter in the filter cell filters
    EXPECT_EQ(column(*d, "CODIGO"), QStringList({"A01", "B02", "C03", "D04"}));
    g->setFocus();
    key(g, Qt::Key_Return);
    key(g, Qt::Key_Enter);
    EXPECT_EQ(consults, 1);                     // the window's action does not run

    g->setFilterRowVisible(false);              // hiding the row drops the filter
    EXPECT_EQ(d->rowCount(), 5);
    EXPECT_EQ(g->filterText(1), "");
    key(g, Qt::Key_Return);
    EXPECT_EQ(consults, 2);
}

TEST_F(GridFixture, FilterOperatorsAndTheWindowsOwnFilterHook) {
    fillArticles();
    // The window filters inactive rows itself; the grid's filter comes on top of it.
    d->onFilterRecord = [](ds::ClientDataset& x) { return x.field(QStringLiteral("ACTIVO")).asString() == "S"; };
    d->setFiltered(true);
    EXPECT_EQ(d->rowCount(), 3);
    g->setFilterRowVisible(true);
    struct Case {
        int col;
        const char* text;
        QStringList codes;
    } cases[] = {
        {2, ">= 10", {"A01", "D04"}},
        {2, "<10", {"B02"}},
        {2, "= 3", {"B02"}},
        {2, "<> 3", {"A01", "D04"}},
        {1, "AZÚ", {"B02"}},
        {1, "", {"A01", "B02", "D04"}},
        {2, "> abc", {}},   // not a number: nothing passes
    };
    for (const Case& c : cases) {
        g->clearFilter();
        g->setFilterText(c.col, QString::fromUtf8(c.text));
        g->applyFilter();
        EXPECT_EQ(column(*d, "CODIGO"), c.codes) << c.text;
    }
    g->setFilterRowVisible(false);
    EXPECT_EQ(column(*d, "CODIGO"), QStringList({"A01", "B02", "D04"}));   // the window's hook stays
    EXPECT_TRUE(d->filtered());
}

// A window's datasets go before its grids: a grid whose filtered dataset is deleted lets
// go of it, filters the next dataset it is given, and at its own end gives that one back
// the window's own filter.
TEST_F(GridFixture, ADatasetDeletedBeforeItsFilteredGridIsLetGo) {
    fillArticles();
    g->setFilterRowVisible(true);
    g->setFilterText(1, QStringLiteral("ca"));
    g->applyFilter();
    ASSERT_EQ(d->rowCount(), 4);
    d.reset();
    ASSERT_EQ(g->dataset(), nullptr);
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(g->cellText(0, 1), QString());

    ds::ClientDataset other(nullptr, QStringLiteral("cdsOtros"));
    other.addField(QStringLiteral("CODIGO"), ds::FieldType::Text, 10);
    other.addField(QStringLiteral("DES"), ds::FieldType::Text, 40);
    other.addField(QStringLiteral("ACTIVO"), ds::FieldType::Text, 1);
    other.createDataSet();
    for (const char* r : {"X1 Cacao S", "X2 Canela N", "X3 Arroz S"}) {
        const QStringList p = QString::fromUtf8(r).split(QLatin1Char(' '));
        other.append();
        other[QStringLiteral("CODIGO")] = p[0];
        other[QStringLiteral("DES")] = p[1];
        other[QStringLiteral("ACTIVO")] = p[2];
        other.post();
    }
    other.onFilterRecord = [](ds::ClientDataset& x) { return x.field(QStringLiteral("ACTIVO")).asString() == "S"; };
    other.setFiltered(true);
    g->setDataset(&other);
    g->setFilterText(1, QStringLiteral("ca"));
    g->applyFilter();
    EXPECT_EQ(column(other, "CODIGO"), QStringList({"X1"}));
    host.reset();
    EXPECT_TRUE(other.filtered());
    EXPECT_EQ(column(other, "CODIGO"), QStringList({"X1", "X3"}));
}

// ---------------------------------------------------------------- titles

TEST_F(GridFixture, TitleClickSortsLocallyAscendingThenDescending) {
    fillArticles();
    g->setTitleClick(kit::TitleClick::LocalSort);
    show();
    QHeaderView* h = g->horizontalHeader();
    auto clickTitle = [&](int col) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 10, 6));
    };
    clickTitle(1);
    EXPECT_EQ(column(*d, "DES").first(), "Arroz");
    EXPECT_EQ(column(*d, "DES").last(), "Canela");
    EXPECT_EQ(g->sortColumn(), 1);
    EXPECT_FALSE(g->sortDescending());
    clickTitle(1);
    EXPECT_EQ(column(*d, "DES").first(), "Canela");
    EXPECT_TRUE(g->sortDescending());
    clickTitle(2);   // another column starts ascending again; NULL first
    EXPECT_EQ(column(*d, "CODIGO"), QStringList({"C03", "E05", "B02", "A01", "D04"}));
    EXPECT_EQ(h->sortIndicatorSection(), 2);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(GridFixture, TitleClickCallbackLeavesTheOrderToTheWindow) {
    fillArticles();
    g->setTitleClick(kit::TitleClick::Callback);
    QStringList calls;
    g->onTitleClick = [&](const kit::GridColumn& c, bool desc) {
        calls << c.fieldName() + (desc ? " DESC" : "");
    };
    g->clickTitle(1);
    g->clickTitle(1);
    g->clickTitle(0);
    EXPECT_EQ(calls, QStringList({"DES", "DES DESC", "CODIGO"}));
    EXPECT_EQ(column(*d, "CODIGO").first(), "A01");   // no local sort
}

// ---------------------------------------------------------------- incremental search

TEST_F(GridFixture, IncrementalSearchAndItsTimeOut) {
    fillArticles();
    g->setReadOnly(true);
    g->setSearchTimeout(700);
    show();
    g->setFocus();
    g->setCurrentColumn(1);
    QTest::keyClicks(g, QStringLiteral("ca"));
    EXPECT_EQ(g->searchText(), "ca");
    EXPECT_EQ(d->recNo(), 0);                        // "Café molido"
    QTest::keyClicks(g, QStringLiteral("n"));
    EXPECT_EQ(text(d->recNo(), "DES"), "Canela");
    EXPECT_EQ(g->currentColumn(), 1);
    QTest::keyClicks(g, QStringLiteral("q"));       // no row: text kept, a beep
    EXPECT_EQ(g->searchText(), "can");
    EXPECT_EQ(script.beeps(), 1);
    EXPECT_EQ(text(d->recNo(), "DES"), "Canela");

    EXPECT_TRUE(g->searchTimer()->isActive());
    EXPECT_EQ(g->searchTimer()->interval(), 700);
    QMetaObject::invokeMethod(g->searchTimer(), "timeout");   // the pause ran out
    EXPECT_EQ(g->searchText(), "");
    QTest::keyClicks(g, QStringLiteral("a"));
    EXPECT_EQ(text(d->recNo(), "DES"), "Azúcar, refinada \"extra\"");

    // Numbers are searched as shown.
    QMetaObject::invokeMethod(g->searchTimer(), "timeout");
    g->setCurrentColumn(2);
    QTest::keyClicks(g, QStringLiteral("1,2"));
    EXPECT_EQ(text(d->recNo(), "CODIGO"), "D04");
}

// ---------------------------------------------------------------- find dialog

TEST_F(GridFixture, FindDialogMovesToTheNextRowHoldingTheTextAndSaysWhenThereIsNone) {
    fillArticles();
    g->setReadOnly(true);
    show();
    g->setFocus();
    key(g, Qt::Key_F, Qt::ControlModifier);   // off by default: nothing opens
    EXPECT_TRUE(script.shown().isEmpty());

    // The find options as a table: text, column (-1 all), match, case; the rows found one
    // after the other from the top.
    struct Caso {
        const char* texto;
        int columna;
        kit::FindMatch como;
        bool mayusculas;
        std::vector<int> filas;
    };
    const Caso casos[] = {
        {"ca", 1, kit::FindMatch::AnyPart, false, {0, 1, 2, 3}},        // "Azúcar" holds it too
        {"Ca", 1, kit::FindMatch::AnyPart, true, {0, 2, 3}},
        {"ca", 1, kit::FindMatch::FromBeginning, false, {0, 2, 3}},
        {"cacao", 1, kit::FindMatch::WholeField, false, {2}},
        {"34.2", -1, kit::FindMatch::AnyPart, false, {3}},            // numbers as shown, any column
        {"E05", 1, kit::FindMatch::AnyPart, false, {}},
    };
    for (const Caso& c : casos) {
        kit::FindOptions o{QString::fromUtf8(c.texto), c.columna, c.como, c.mayusculas};
        std::vector<int> filas;
        for (int desde = -1;;) {
            desde = g->findFrom(o, desde).first;
            if (desde < 0) break;
            filas.push_back(desde);
        }
        EXPECT_EQ(filas, c.filas) << c.texto;
    }

    // Through the dialog: Ctrl+F, the text typed, "Buscar siguiente" twice; opened again
    // with the text kept, once more and then past the last row holding it.
    g->setFindDialog(true);
    g->setCurrentColumn(1);
    script.modal([](kit::Window* w) {
        w->findChild<QLineEdit*>(QStringLiteral("EBuscar"))->setText(QStringLiteral("ca"));
        auto* siguiente = w->findChild<QPushButton*>(QStringLiteral("BSiguiente"));
        siguiente->click();
        siguiente->click();
        w->done(kit::Cancelled);
    });
    key(g, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(text(d->recNo(), "DES"), "Cacao");   // after "Azúcar"
    EXPECT_EQ(g->currentColumn(), 1);
    ASSERT_EQ(script.shown().size(), 1);            // the dialog itself, no box
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Modal);

    script.modal([](kit::Window* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("EBuscar"))->text(), "ca");
        EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("CBColumna"))->currentData().toInt(), 1);
        auto* siguiente = w->findChild<QPushButton*>(QStringLiteral("BSiguiente"));
        siguiente->click();
        siguiente->click();
        w->done(kit::Cancelled);
    });
    key(g, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Information);
    EXPECT_EQ(script.last(), "No se encontró el texto \"ca\".");
    EXPECT_EQ(text(d->recNo(), "DES"), "Canela");
}

// ---------------------------------------------------------------- marks

TEST_F(GridFixture, MarksComeBackInMarkingOrder) {
    fillArticles();
    g->setMultiSelect(true);
    g->setReadOnly(true);
    show();
    auto click = [&](int row, Qt::KeyboardModifiers m) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, m, cellCentre(row, 1));
    };
    click(3, Qt::ControlModifier);
    click(0, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    click(1, Qt::ControlModifier);
    click(0, Qt::ControlModifier);   // unmarks
    auto bm = [&](int r) { return d->bookmarkAt(r); };
    EXPECT_EQ(g->marks(), (std::vector<ds::ClientDataset::Bookmark>{bm(3), bm(4), bm(1)}));
    EXPECT_EQ(g->markedRows(), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(g->selectedRows(), (std::vector<int>{1, 3, 4}));

    // Marks follow their rows through a re-sort.
    const auto before = g->marks();
    d->setSort({ds::SortKey{QStringLiteral("DES"), false}});
    EXPECT_EQ(g->marks(), before);
    QStringList marked;
    for (int r : g->markedRows()) marked << text(r, "CODIGO");
    EXPECT_EQ(marked, QStringList({"D04", "E05", "B02"}));

    // Painting: marked rows on the selection colour with white text.
    const int r = g->markedRows().front();
    const kit::CellStyle st = g->cellStyle(r, 0);
    EXPECT_EQ(st.background, kit::skin().selectionColor());
    EXPECT_EQ(st.text, QColor(Qt::white));

    click(2, Qt::NoModifier);   // a plain click starts over
    EXPECT_TRUE(g->marks().empty());
    click(0, Qt::NoModifier);
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(g->markedRows(), (std::vector<int>{0, 1, 2}));
    g->selectAllRows();
    EXPECT_EQ(g->markedRows(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(GridFixture, PaintingHooksAndFocusedCell) {
    fillArticles();
    g->setOddRowColor(QColor(192, 192, 192));
    g->onRowStyle = [this](int row, kit::CellStyle& s) {
        if (text(row, "ACTIVO") == "N") s.text = Qt::red;
        if (text(row, "CODIGO") == "D04") {
            s.background = Qt::yellow;
            s.bold = true;
        }
    };
    show();
    g->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(g->cellStyle(1, 1).background, QColor(192, 192, 192));
    EXPECT_FALSE(g->cellStyle(2, 1).background.isValid());
    // Red as far as it reads on white: a darker red.
    EXPECT_EQ(g->cellStyle(2, 1).text.hslHue(), 0);
    EXPECT_GE(kit::contrastRatio(g->cellStyle(2, 1).text, g->palette().color(QPalette::Base)), kit::kReadable);
    EXPECT_EQ(g->cellStyle(3, 1).background, QColor(Qt::yellow));
    EXPECT_TRUE(g->cellStyle(3, 1).bold);
    // The focused cell: yellow text on the selection colour; the rest of its row is plain
    // unless the grid selects whole rows, then white.
    g->setCurrentColumn(1);
    EXPECT_EQ(g->cellStyle(0, 1).background, kit::skin().selectionColor());
    EXPECT_EQ(g->cellStyle(0, 1).text, QColor(Qt::yellow));
    EXPECT_FALSE(g->cellStyle(0, 2).background.isValid());
    g->setRowSelect(true);
    EXPECT_EQ(g->cellStyle(0, 2).text, QColor(Qt::white));
    EXPECT_EQ(g->cellStyle(0, 2).background, kit::skin().selectionColor());
}

// ---------------------------------------------------------------- editing

TEST_F(GridFixture, CheckColumnWritesSAndN) {
    fillArticles();
    show();
    g->setFocus();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(0, 3));
    EXPECT_EQ(text(0, "ACTIVO"), "N");
    EXPECT_EQ(d->state(), ds::State::Edit);
    EXPECT_EQ(g->model()->index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    key(g, Qt::Key_Space);
    EXPECT_EQ(text(0, "ACTIVO"), "S");
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(2, 3));   // leaving posts row 0
    EXPECT_EQ(text(0, "ACTIVO"), "S");
    EXPECT_EQ(text(2, "ACTIVO"), "S");   // clicked from "N"
    EXPECT_EQ(d->recNo(), 2);

    g->column(3).setReadOnly(true);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(4, 3));
    EXPECT_EQ(text(4, "ACTIVO"), "N");
    EXPECT_EQ(g->cellText(4, 3), "N");
}

TEST_F(GridFixture, EditingRunsRulesPostsOnLeavingAndEscCancelsInAWindow) {
    fillArticles();
    QStringList changes;
    d->field(QStringLiteral("CANT")).onChange = [&](ds::Field& f) { changes << f.asString(); };
    kit::Window win;
    win.resize(640, 400);
    g->setParent(&win);
    g->setGeometry(0, 0, 640, 400);
    win.show();
    QApplication::processEvents();
    g->setFocus();
    g->setCurrentColumn(2);
    QTest::keyClicks(g, QStringLiteral("7"));   // typing opens the editor
    QApplication::processEvents();
    ASSERT_TRUE(g->editorOpen());
    key(QApplication::focusWidget(), Qt::Key_Return);   // commits and moves on as Tab does
    EXPECT_EQ(changes, QStringList({"7"}));
    EXPECT_EQ(text(0, "CANT"), "7");
    EXPECT_EQ(g->currentColumn(), 3);
    EXPECT_EQ(d->state(), ds::State::Edit);

    key(g, Qt::Key_Down);                         // leaving the row posts it
    EXPECT_EQ(d->state(), ds::State::Browse);
    EXPECT_EQ(d->recNo(), 1);
    EXPECT_EQ(text(0, "CANT"), "7");

    g->setCurrentColumn(1);
    QTest::keyClicks(g, QStringLiteral("X"));
    key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(text(1, "DES"), "X");
    if (g->editorOpen()) key(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(d->state(), ds::State::Edit);
    key(g, Qt::Key_Escape);                       // cancels the row, the window stays
    EXPECT_EQ(d->state(), ds::State::Browse);
    EXPECT_EQ(text(1, "DES"), "Azúcar, refinada \"extra\"");
    EXPECT_TRUE(win.isVisible());
    g->setParent(host.get());                     // the fixture owns the grid again
}

// Down on the last row, Insert and Ctrl+Delete add and delete rows, unless the grid is
// read-only or forbids it.
TEST_F(GridFixture, RowKeysAddAndDeleteOnlyWhereAllowed) {
    fillArticles();
    show();
    g->setFocus();
    d->last();
    key(g, Qt::Key_Down);
    EXPECT_EQ(d->rowCount(), 6);
    EXPECT_EQ(d->state(), ds::State::Insert);
    d->cancel();
    d->first();
    key(g, Qt::Key_Insert);
    EXPECT_EQ(d->rowCount(), 6);
    EXPECT_EQ(d->recNo(), 0);
    d->cancel();

    struct Case { const char* what; std::function<void()> setUp; };
    const Case cases[] = {
        {"read-only", [&] { g->setReadOnly(true); }},
        {"forbidden", [&] { g->setReadOnly(false); g->setAllowInsert(false); g->setAllowDelete(false); }},
    };
    for (const Case& c : cases) {
        c.setUp();
        d->last();
        key(g, Qt::Key_Down);
        key(g, Qt::Key_Insert);
        key(g, Qt::Key_Delete, Qt::ControlModifier);   // would ask: the script fails the test
        EXPECT_EQ(d->rowCount(), 5) << c.what;
        EXPECT_EQ(d->state(), ds::State::Browse) << c.what;
        EXPECT_EQ(d->recNo(), 4) << c.what;
    }
}

// A number typed in a cell follows the one rule for typed numbers; a refused text stays in
// the editor for correction, stores nothing and leaves the row's other edits alone.
TEST_F(GridFixture, TypedNumbersInCellsFollowTheNumberRule) {
    fillArticles();
    kit::Window win;
    win.resize(640, 400);
    g->setParent(&win);
    g->setGeometry(0, 0, 640, 400);
    win.show();
    QApplication::processEvents();
    g->setFocus();
    for (const auto& [typed, stored] : {std::pair{"3150.25", "3150.25"}, {"3,150.25", "3150.25"}, {"1,234", "1234"}}) {
        g->setCurrentColumn(2);
        typeInCell(g, QString::fromLatin1(typed));
        key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(text(0, "CANT"), stored) << typed;
        EXPECT_FALSE(g->editorOpen()) << typed;
    }
    g->setCurrentColumn(1);
    typeInCell(g, QStringLiteral("Otro"));
    key(QApplication::focusWidget(), Qt::Key_Tab);
    for (const char* bad : {"3150,25", "3.150,25", "12,3,4", "3,150.25.1", "0.12345"}) {
        script.onUnscripted([](const QString&) {});
        g->setCurrentColumn(2);
        if (g->editorOpen()) key(QApplication::focusWidget(), Qt::Key_Escape);
        typeInCell(g, QString::fromLatin1(bad));
        key(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_FALSE(script.shown().isEmpty()) << bad;
        EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Error) << bad;
        EXPECT_TRUE(script.last().startsWith(QString::fromUtf8("'%1' no es un número válido para el campo Cantidad.").arg(bad)))
            << script.last().toStdString();
        EXPECT_EQ(text(0, "CANT"), "1234") << bad;
        ASSERT_TRUE(g->editorOpen()) << bad;
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << bad;
        EXPECT_EQ(editor->text(), QString::fromLatin1(bad));
        EXPECT_EQ(g->currentColumn(), 2) << bad;
        // Leaving the row does not leave the refused text behind either.
        key(editor, Qt::Key_Down);
        EXPECT_EQ(d->recNo(), 0) << bad;
        EXPECT_TRUE(g->editorOpen()) << bad;
    }
    key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(text(0, "DES"), "Otro");
    EXPECT_EQ(d->state(), ds::State::Edit);
    g->setParent(host.get());
}

// Esc in a capture window: first the cell editor, then the row edit or insert, and only
// then the window's question.
TEST_F(GridFixture, EscCancelsEditsBeforeTheWindowAsksToClose) {
    fillArticles();
    kit::Window win;
    win.setAskBeforeCancel(true);
    win.resize(640, 400);
    g->setParent(&win);
    g->setGeometry(0, 0, 640, 400);
    win.show();
    QApplication::processEvents();
    g->setFocus();
    g->setCurrentColumn(1);

    QTest::keyClicks(g, QStringLiteral("X"));
    ASSERT_TRUE(g->editorOpen());
    key(QApplication::focusWidget(), Qt::Key_Escape);   // the editor closes, the text is dropped
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(text(0, "DES"), "Café molido");

    QTest::keyClicks(g, QStringLiteral("X"));
    key(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(d->state(), ds::State::Edit);
    if (g->editorOpen()) key(QApplication::focusWidget(), Qt::Key_Escape);
    key(g, Qt::Key_Escape);                               // the row edit is cancelled
    EXPECT_EQ(d->state(), ds::State::Browse);
    EXPECT_EQ(text(0, "DES"), "Café molido");

    d->append();
    ASSERT_EQ(d->state(), ds::State::Insert);
    key(g, Qt::Key_Escape);                               // the new row goes away
    EXPECT_EQ(d->state(), ds::State::Browse);
    EXPECT_EQ(d->rowCount(), 5);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_TRUE(win.isVisible());

    // Nothing is being edited: Esc asks before closing, as in any capture window.
    script.no();
    key(g, Qt::Key_Escape);
    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
    EXPECT_TRUE(win.isVisible());
    script.yes();
    key(g, Qt::Key_Escape);
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(script.unused(), 0);
    g->setParent(host.get());                             // the fixture owns the grid again
}

TEST_F(GridFixture, EnterWithoutHookMovesAlongTheRowThenDown) {
    fillArticles();
    show();
    g->setFocus();
    g->setCurrentColumn(2);
    key(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 3);
    key(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_EQ(d->recNo(), 1);
    g->column(1).setVisible(false);
    key(g, Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 2);   // hidden columns are skipped
}

TEST_F(GridFixture, PickAndLookupColumnsOfferTheirLists) {
    ds::ClientDataset branches(nullptr, QStringLiteral("cdsSucursales"));
    branches.addField(QStringLiteral("SUCU_ID"), ds::FieldType::Integer);
    branches.addField(QStringLiteral("SUCU_NOMBRE"), ds::FieldType::Text, 60);
    branches.createDataSet();
    for (auto [id, name] : {std::pair{1, "Centro"}, std::pair{2, "Norte"}}) {
        branches.append();
        branches.field(QStringLiteral("SUCU_ID")).setValue(fb::Value(id));
        branches.field(QStringLiteral("SUCU_NOMBRE")).setValue(fb::Value(name));
        branches.post();
    }
    fillArticles();
    g->column(0).setPickList({QStringLiteral("UND"), QStringLiteral("CAJA")});
    g->column(1).setLookupList(&branches, QStringLiteral("SUCU_ID"), QStringLiteral("SUCU_NOMBRE"));
    show();
    g->setFocus();
    g->edit(g->model()->index(0, 0));
    auto* pick = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->count(), 2);
    pick->setCurrentIndex(1);
    key(pick, Qt::Key_Tab);
    EXPECT_EQ(text(0, "CODIGO"), "CAJA");

    g->edit(g->model()->index(0, 1));
    auto* look = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look->count(), 2);
    EXPECT_EQ(look->itemText(1), "2 - Norte");
    look->setCurrentIndex(1);
    key(look, Qt::Key_Tab);
    EXPECT_EQ(text(0, "DES"), "2");
}

// Typing in a pick-list cell opens its box with what is typed in place of the value; Enter
// stores it, as the list spells it when it is one of its items.
TEST_F(GridFixture, APickListCellTakesWhatIsTyped) {
    fillArticles();
    g->column(0).setPickList({QStringLiteral("UND"), QStringLiteral("CJ24")});
    show();
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"CJ24", "CJ24"}, {"cj24", "CJ24"}, {"C", "CJ24"}, {"XL", "XL"}};
    for (const auto& c : cases) {
        g->setFocus();
        g->setCurrentIndex(g->model()->index(1, 0));
        for (QChar ch : QString::fromLatin1(c.typed)) QTest::keyClicks(QApplication::focusWidget(), ch);
        ASSERT_NE(qobject_cast<QComboBox*>(QApplication::focusWidget()), nullptr) << c.typed;
        key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(text(1, "CODIGO").toStdString(), c.stored) << c.typed;
    }
}

// ---------------------------------------------------------------- popup

TEST_F(GridFixture, PopupEntriesInTheProgramsWordsAndTheirStates) {
    fillArticles();
    g->setPopupEntries(kit::PopupAll);
    QStringList texts;
    auto actions = [&] {
        QMap<QString, QAction*> m;
        for (QAction* a : g->popupMenu()->actions())
            if (!a->isSeparator()) m[a->text()] = a;
        return m;
    };
    for (QAction* a : g->popupMenu()->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, QStringList({"Cor&tar", "&Copiar", "&Pegar", "&Borrar", "Se&lecccionar todo", "&Imprimir",
                                  "&Guardar selección"}));
    QApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_TRUE(actions()["&Pegar"]->isEnabled());
    g->setReadOnly(true);
    auto m = actions();
    EXPECT_FALSE(m["Cor&tar"]->isEnabled());
    EXPECT_FALSE(m["&Pegar"]->isEnabled());
    EXPECT_FALSE(m["&Borrar"]->isEnabled());
    EXPECT_TRUE(m["&Copiar"]->isEnabled());

    g->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    EXPECT_EQ(actions().keys().size(), 4);
    actions()["Se&lecccionar todo"]->trigger();
    actions()["&Copiar"]->trigger();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], "D04\tCanela\t1,234.25\tS");   // amounts as shown

    script.modal([](kit::Window*) {});
    actions()["&Imprimir"]->trigger();
    EXPECT_EQ(script.last(), "Vista preliminar");
}

TEST_F(GridFixture, PastePostsTheLineFirstThenWritesCellsFromTheCurrentOne) {
    fillArticles();
    g->setFocus();
    int posts = 0;
    g->beforePaste = [&] {
        if (d->isEditing() && !d->field(QStringLiteral("CODIGO")).asString().isEmpty()) {
            d->post();
            ++posts;
        }
    };
    d->setRecNo(3);
    d->edit();
    d->field(QStringLiteral("DES")).setValue(fb::Value(QStringLiteral("Canela en polvo")));
    g->setCurrentColumn(1);
    QApplication::clipboard()->setText(QStringLiteral("Uno\t5\r\nDos\t6\r\nTres\t7\r\n"));
    g->pasteClipboard();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(text(3, "DES"), "Uno");
    EXPECT_EQ(text(3, "CANT"), "5");
    EXPECT_EQ(text(4, "DES"), "Dos");
    ASSERT_EQ(d->rowCount(), 6);          // the third line becomes a new row
    EXPECT_EQ(text(5, "DES"), "Tres");
    EXPECT_EQ(text(5, "CANT"), "7");
    EXPECT_EQ(text(3, "CODIGO"), "D04");  // cells before the current column untouched

    // A value the field refuses stops the paste with the dataset's message.
    d->post();
    d->setRecNo(0);
    g->setCurrentColumn(2);
    QApplication::clipboard()->setText(QStringLiteral("no es número"));
    g->pasteClipboard();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(text(0, "CANT"), "10.5");
}

TEST_F(GridFixture, DeletingMarkedRowsAsksFirst) {
    fillArticles();
    g->setMultiSelect(true);
    g->markRow(1);
    g->markRow(3);
    script.no();
    g->deleteSelection();
    EXPECT_EQ(d->rowCount(), 5);
    script.yes();
    g->deleteSelection();
    EXPECT_EQ(column(*d, "CODIGO"), QStringList({"A01", "C03", "E05"}));
    EXPECT_TRUE(g->marks().empty());
}

// ---------------------------------------------------------------- navigator

TEST_F(GridFixture, NavigatorButtonsMoveEditAndFollowTheState) {
    fillArticles();
    kit::Navigator nav(nullptr, QStringLiteral("DBNavigator1"));
    nav.setDataset(d.get());
    nav.setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    auto* first = nav.findChild<QToolButton*>(QStringLiteral("navPrimero"));
    auto* next = nav.findChild<QToolButton*>(QStringLiteral("navSiguiente"));
    auto* post = nav.findChild<QToolButton*>(QStringLiteral("navGrabar"));
    ASSERT_TRUE(first && next && post);
    EXPECT_TRUE(nav.button(kit::NavRefresh)->isHidden());
    EXPECT_FALSE(first->isEnabled());   // on the first row
    EXPECT_FALSE(post->isEnabled());    // nothing being edited
    next->click();
    EXPECT_EQ(d->recNo(), 1);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(g->currentIndex().row(), 1);   // the grid follows
    nav.click(kit::NavLast);
    EXPECT_FALSE(next->isEnabled());

    nav.click(kit::NavInsert);
    EXPECT_EQ(d->state(), ds::State::Insert);
    EXPECT_TRUE(post->isEnabled());
    nav.click(kit::NavCancel);
    EXPECT_EQ(d->rowCount(), 5);

    script.no();
    nav.click(kit::NavDelete);
    EXPECT_EQ(d->rowCount(), 5);
    script.yes();
    nav.click(kit::NavDelete);
    EXPECT_EQ(d->rowCount(), 4);
    EXPECT_EQ(script.last(), "¿Borrar el registro?");
}

// Rows leaving the grid (deleted, or a new row cancelled) never move the dataset on their
// own: a window that edits the row the cursor arrives at keeps editing the row it shows.
TEST_F(GridFixture, RowsLeavingTheGridDoNotMoveTheDatasetBehindItsBack) {
    fillArticles();
    int llegadas = 0;
    d->afterScroll = [&](ds::ClientDataset& x) {
        ++llegadas;
        if (!x.isEditing() && !x.isEmpty()) x.edit();
    };
    show();
    d->setRecNo(1);
    ASSERT_EQ(d->state(), ds::State::Edit);
    llegadas = 0;
    d->remove();
    EXPECT_EQ(llegadas, 0);
    EXPECT_EQ(text(d->recNo(), "CODIGO"), "C03");
    EXPECT_EQ(g->currentIndex().row(), d->recNo());   // the grid follows the dataset
    // Cancelling what is typed there gives back that row's own values.
    if (!d->isEditing()) d->edit();
    d->field(QStringLiteral("DES")) = QStringLiteral("X");
    d->cancel();
    EXPECT_EQ(text(d->recNo(), "DES"), "Cacao");
    EXPECT_EQ(text(0, "DES"), "Café molido");

    d->setRecNo(2);
    d->insert();
    d->cancel();
    EXPECT_EQ(g->currentIndex().row(), d->recNo());
    if (!d->isEditing()) d->edit();
    d->field(QStringLiteral("DES")) = QStringLiteral("Y");
    d->cancel();
    EXPECT_EQ(QStringList({text(0, "DES"), text(1, "DES"), text(2, "DES"), text(3, "DES")}),
              QStringList({"Café molido", "Cacao", "Canela", "Arroz"}));
}

TEST_F(GridFixture, IconColumnShowsTheIconOfItsCodeOrElseTheText) {
    fillArticles();
    QPixmap pm(12, 12);
    pm.fill(Qt::green);
    g->column(1).setIcon(QStringLiteral("Cacao"), QIcon(pm));
    const QModelIndex cacao = g->model()->index(2, 1), cafe = g->model()->index(0, 1);
    EXPECT_FALSE(cacao.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(cacao.data(Qt::DisplayRole).toString(), "");
    EXPECT_TRUE(cafe.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(cafe.data(Qt::DisplayRole).toString(), "Café molido");
    EXPECT_FALSE(g->model()->flags(cacao) & Qt::ItemIsEditable);
}

// ---------------------------------------------------------------- geometry

// A grid with a footer settles whatever rows it holds and whatever height it is given:
// a turn of the event loop soon has nothing left for it, the rows shown stop above the
// footer and the scroll range reaches the last row.
TEST_F(GridFixture, GeometrySettlesWithAFooterAtAnyHeight) {
    g->column(2).setFooter(FooterKind::Sum);
    show();
    for (int rows : {2, 3, 5, 20, 50}) {
        d->close();
        d->createDataSet();
        for (int i = 0; i < rows; ++i) {
            d->append();
            d->field(QStringLiteral("CODIGO")).setValue(fb::Value(QStringLiteral("R%1").arg(i)));
            d->field(QStringLiteral("CANT")).setValue(fb::Value(QStringLiteral("1")));
            d->post();
        }
        for (int height : {40, 55, 70, 100, 150, 230, 400}) {
            g->resize(640, height);
            EXPECT_TRUE(testsupport::settles(g, 2000)) << rows << " rows at " << height << " px";
            const int rh = g->verticalHeader()->defaultSectionSize();
            const int fit = std::max(1, g->viewport()->height() / rh);
            EXPECT_EQ(g->verticalScrollBar()->maximum(), std::max(0, rows - fit)) << rows << " rows at " << height << " px";
            EXPECT_EQ(g->footerText(2), QStringLiteral("%1.00").arg(rows)) << rows << " rows at " << height << " px";
        }
    }
}

// A column is as wide as its title, the values shown in it and its footer need; the width
// a window gives is the least. A footer of a seven-figure amount shows every digit.
TEST_F(GridFixture, ColumnsWidenForTitlesValuesAndFootersAndNeverClipAFigure) {
    g->column(2).setFooter(FooterKind::Sum);
    g->column(0).setTitle(QStringLiteral("Código del artículo vendido"));
    fill({{"A01", "Café molido de la casa, empaque de quinientos gramos", "661117.00", "S"},
          {"B02", "Azúcar", "661117.00", "S"}});
    show();
    ASSERT_TRUE(testsupport::settles(g, 2000));
    EXPECT_EQ(g->footerText(2), QStringLiteral("1,322,234.00"));
    EXPECT_EQ(g->cellText(0, 2), QStringLiteral("661,117.00"));
    const QFontMetrics fm(g->font());
    EXPECT_GT(g->columnWidth(2), fm.horizontalAdvance(QStringLiteral("1,322,234.00")) + 7);
    EXPECT_GT(g->columnWidth(1), fm.horizontalAdvance(g->cellText(0, 1)));
    EXPECT_GT(g->columnWidth(0), QFontMetrics(g->horizontalHeader()->font()).horizontalAdvance(g->column(0).title()));
    EXPECT_EQ(g->columnWidth(3), 50);   // nothing wider in it: the window's width

    // A row added later widens its column too.
    d->last();
    d->append();
    d->field(QStringLiteral("CODIGO")).setValue(fb::Value(QStringLiteral("WWWWWWWWWW")));
    d->post();
    ASSERT_TRUE(testsupport::settles(g, 2000));
    EXPECT_GT(g->columnWidth(0), fm.horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
}

// Columns asking for more than the view's width stay in sight: the text columns give up room
// (down to their titles), the figures keep theirs; below their least widths they scroll;
// widened again, the view gives the text columns back what they ask.
TEST_F(GridFixture, ColumnsStayInSightWhenTheyAskForMoreThanTheView) {
    g->column(2).setFooter(FooterKind::Sum);
    fill({{"A01", "Café molido de la casa, empaque de quinientos gramos", "987654321.98", "S"},
          {"B02", "Azúcar refinada extra fina en bolsa de kilo y medio", "987654321.98", "S"}});
    g->resize(330, 200);
    show();
    ASSERT_TRUE(testsupport::settles(g, 2000));
    const QFontMetrics fm(g->font());
    const int view = g->viewport()->width();
    int right = 0;
    for (int col : g->visibleColumns()) right = std::max(right, g->columnViewportPosition(col) + g->columnWidth(col));
    EXPECT_LE(right, view);
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    // The figures whole: the amount and its footer, the check box.
    EXPECT_GE(g->columnWidth(2), fm.horizontalAdvance(g->footerText(2)) + 7);
    EXPECT_EQ(g->columnWidth(2), g->wantedWidth(2));
    EXPECT_GE(g->columnWidth(3), QFontMetrics(g->horizontalHeader()->font()).horizontalAdvance(g->column(3).title()));
    // The description gave room, not below its title.
    EXPECT_LT(g->columnWidth(1), g->wantedWidth(1));
    EXPECT_GE(g->columnWidth(1), QFontMetrics(g->horizontalHeader()->font()).horizontalAdvance(g->column(1).title()));

    // Narrower than the columns' least widths: each column stands at its least, the amount
    // still whole, and the rest scrolls.
    g->resize(150, 200);
    ASSERT_TRUE(testsupport::settles(g, 2000));
    int least = 0;
    for (int col : g->visibleColumns()) {
        EXPECT_EQ(g->columnWidth(col), g->leastWidth(col)) << col;
        least += g->leastWidth(col);
    }
    EXPECT_GT(least, g->viewport()->width());
    EXPECT_GT(g->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(g->leastWidth(2), fm.horizontalAdvance(g->footerText(2)) + 7);
    EXPECT_LT(g->leastWidth(1), g->wantedWidth(1));

    g->resize(900, 200);
    ASSERT_TRUE(testsupport::settles(g, 2000));
    for (int col : g->visibleColumns()) EXPECT_EQ(g->columnWidth(col), g->wantedWidth(col)) << col;
    EXPECT_GT(g->columnWidth(1), fm.horizontalAdvance(g->cellText(0, 1)));
}

// Codes (a text of up to kit::kCodeChars characters: accounts, NITs, series) keep the
// width of the widest value they hold, as figures do, whatever their letters; the text
// columns give way first.
TEST_F(GridFixture, CodeColumnsKeepTheirWidestValueWhileTextsGiveWay) {
    auto* lineas = new ds::ClientDataset(host.get(), QStringLiteral("CLineas"));
    lineas->addField(QStringLiteral("CUENTA"), ds::FieldType::Text, 20);
    lineas->addField(QStringLiteral("SERIE"), ds::FieldType::Text, 4);
    lineas->addField(QStringLiteral("CONCEPTO"), ds::FieldType::Text, 60);
    lineas->addDecimalField(QStringLiteral("DEBITO"), 2);
    lineas->createDataSet();
    g->clearColumns();
    g->setDataset(lineas);
    g->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 50);
    g->addColumn(QStringLiteral("SERIE"), QStringLiteral("Pref."), 20);
    g->addColumn(QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), 300);
    g->addColumn(QStringLiteral("DEBITO"), QStringLiteral("Débito"), 60);
    for (const auto& [cuenta, serie] : {std::pair{"14350501", "DEMO"}, std::pair{"14350501000000000001", "WWMM"}}) {
        lineas->append();
        lineas->field(QStringLiteral("CUENTA")) = QString::fromLatin1(cuenta);
        lineas->field(QStringLiteral("SERIE")) = QString::fromLatin1(serie);
        lineas->field(QStringLiteral("CONCEPTO")) = QStringLiteral("Causación de la factura de compra del proveedor de aceros");
        lineas->field(QStringLiteral("DEBITO")) = QStringLiteral("9876543210.98");
        lineas->post();
    }
    EXPECT_TRUE(g->column(0).keepsWhole());
    EXPECT_TRUE(g->column(1).keepsWhole());
    EXPECT_FALSE(g->column(2).keepsWhole());
    g->resize(400, 200);
    show();
    ASSERT_TRUE(testsupport::settles(g, 2000));
    const QFontMetrics fm(g->font());
    for (int row = 0; row < 2; ++row)
        for (int col : {0, 1, 3})
            EXPECT_GT(g->columnWidth(col), fm.horizontalAdvance(g->cellText(row, col))) << row << " " << col;
    EXPECT_LT(g->columnWidth(2), g->wantedWidth(2));
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);

    // A code shown by its name is a text: it gives way.
    g->column(1).setLookupList(lineas, QStringLiteral("SERIE"), QStringLiteral("CONCEPTO")).setLookupShowsName();
    EXPECT_FALSE(g->column(1).keepsWhole());
}

// A window's painting colours are kept as far as they stay readable on the cell: red rows on
// the silver odd rows and on white come out a darker red.
TEST_F(GridFixture, PaintedColoursStayReadableOnTheirCells) {
    g->setOddRowColor(QColor(192, 192, 192));
    g->onRowStyle = [](int, kit::CellStyle& st) { st.text = Qt::red; };
    fillArticles();
    show();
    for (int row : {0, 1, 2})
        for (int col : {0, 1}) {
            const kit::CellStyle st = g->cellStyle(row, col);
            const QColor bg = st.background.isValid() ? st.background : g->palette().color(QPalette::Base);
            EXPECT_GE(kit::contrastRatio(st.text, bg), kit::kReadable) << row << ", " << col;
            if (g->currentIndex().row() != row) EXPECT_EQ(st.text.hslHue(), 0) << row << ", " << col;
        }
}

// The minimum height holds the titles, the footer and the rows asked for.
TEST_F(GridFixture, MinimumHeightHoldsTheRowsAskedFor) {
    g->column(2).setFooter(FooterKind::Sum);
    const int rh = g->verticalHeader()->defaultSectionSize();
    const int three = g->minimumSizeHint().height();
    EXPECT_GE(three, 3 * rh + g->horizontalHeader()->sizeHint().height());
    g->setMinimumRows(5);
    EXPECT_EQ(g->minimumSizeHint().height(), three + 2 * rh);
}

// ---------------------------------------------------------------- Tab

namespace {

// A work window in a workspace: a box, the fixture's grid, another box, in that order.
struct TabWindow {
    kit::Workspace ws;
    QPointer<kit::Window> win;
    QLineEdit* antes = nullptr;
    QLineEdit* despues = nullptr;

    explicit TabWindow(kit::Grid* g) {
        ws.resize(900, 600);
        ws.show();
        ws.activateWindow();
        win = new kit::Window;
        auto* lay = new QVBoxLayout(win);
        antes = new QLineEdit(win);
        antes->setObjectName(QStringLiteral("Antes"));
        despues = new QLineEdit(win);
        despues->setObjectName(QStringLiteral("Despues"));
        lay->addWidget(antes);
        lay->addWidget(g);
        lay->addWidget(despues);
        ws.open(win);
        QApplication::processEvents();
    }
};

std::string focusName() {
    QWidget* f = QApplication::focusWidget();
    for (QWidget* w = f; w; w = w->parentWidget())
        if (qobject_cast<kit::Grid*>(w)) return w->objectName().toStdString();
    return f ? f->objectName().toStdString() : std::string();
}

void tab(int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

void backtab(int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
}

} // namespace

// Tab walks a capture grid's cells row after row and past the last one goes on to the next
// control; Shift+Tab walks back and before the first cell goes to the previous one. From a
// cell's editor the same, its text kept. A grid with nothing to type in is one Tab stop.
TEST_F(GridFixture, TabLeavesTheGridPastItsLastCellAndShiftTabBeforeItsFirst) {
    fill({{"A01", "Café molido", "10.50", "S"}, {"B02", "Azúcar", "3", "S"}});
    g->column(3).setVisible(false);   // three columns, two rows: six cells
    TabWindow t(g);
    t.antes->setFocus();
    tab();
    ASSERT_EQ(focusName(), "DBGridEh1");
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
    tab(5);
    EXPECT_EQ(focusName(), "DBGridEh1");
    EXPECT_EQ(g->currentIndex(), g->model()->index(1, 2));
    tab();
    EXPECT_EQ(focusName(), "Despues");
    backtab();
    ASSERT_EQ(focusName(), "DBGridEh1");
    backtab(5);
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 0));
    backtab();
    EXPECT_EQ(focusName(), "Antes");

    // From the last cell's editor and the first's: the text goes to its row, the focus on.
    t.antes->setFocus();
    tab();
    d->last();
    g->setCurrentColumn(2);
    typeInCell(g, QStringLiteral("7"));
    ASSERT_TRUE(g->editorOpen());
    tab();
    EXPECT_EQ(focusName(), "Despues");
    EXPECT_EQ(text(1, "CANT"), "7");
    g->setFocus();
    d->first();
    g->setCurrentColumn(0);
    typeInCell(g, QStringLiteral("Z01"));
    backtab();
    EXPECT_EQ(focusName(), "Antes");
    EXPECT_EQ(text(0, "CODIGO"), "Z01");

    // Read-only: Tab and Shift+Tab pass the grid in one step each way.
    g->setReadOnly(true);
    tab(2);
    EXPECT_EQ(focusName(), "Despues");
    backtab(2);
    EXPECT_EQ(focusName(), "Antes");
    g->setParent(host.get());   // the fixture owns the grid again
}

// Ctrl+Tab in a grid is the workspace's: it moves to the other window, not to a cell.
TEST_F(GridFixture, CtrlTabInAGridSwitchesWindows) {
    fillArticles();
    TabWindow t(g);
    auto* other = new kit::Window;
    new QLineEdit(other);
    t.ws.open(other);
    t.ws.setActiveSubWindow(t.win->subWindow());
    g->setFocus();
    g->setCurrentColumn(1);
    ASSERT_EQ(t.ws.activeChild(), t.win.data());
    QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(t.ws.activeChild(), other);
    EXPECT_EQ(g->currentIndex(), g->model()->index(0, 1));
    g->setParent(host.get());
}

// A key typed in an empty grid that takes rows starts its first row, into the first cell
// one types in; a grid that takes none loses nothing by it and adds nothing.
TEST_F(GridFixture, TypingInAnEmptyGridStartsItsFirstRow) {
    TabWindow t(g);
    t.antes->setFocus();
    tab();
    ASSERT_EQ(focusName(), "DBGridEh1");
    typeInCell(g, QStringLiteral("A01"));
    ASSERT_EQ(d->rowCount(), 1);
    tab();
    EXPECT_EQ(text(0, "CODIGO"), "A01");
    EXPECT_EQ(g->currentColumn(), 1);

    d->cancel();
    ASSERT_EQ(d->rowCount(), 0);
    for (const auto& [what, setUp] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"read-only", [&] { g->setReadOnly(true); }},
             {"no insert", [&] { g->setReadOnly(false); g->setAllowInsert(false); }}}) {
        setUp();
        g->setFocus();
        QTest::keyClicks(g, QStringLiteral("A"));
        EXPECT_EQ(d->rowCount(), 0) << what;
        EXPECT_FALSE(g->editorOpen()) << what;
    }
    g->setParent(host.get());
}
