// Windows whose grids hold more columns than the smaller screens show, opened as the program
// opens them in a main window the size of each screen the users work on, on the walk's
// records with their longest values: the figures stay in sight as far as the columns before
// them can make room, the titles of the columns in sight read whole wherever the room allows
// (windowcheck::gridSightProblems), and the customer movements show rows enough to read.

#include "apertura.h"
#include "documentos.h"
#include "support/drawn.h"
#include "support/settle.h"
#include "window_check.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_sight.h"
#include "platform/kit/window.h"
#include "masterdata/fdmter.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ::testing::IsEmpty;

struct Pantalla {
    QSize tamano;
    std::string nombre() const { return std::to_string(tamano.width()) + "x" + std::to_string(tamano.height()); }
};

const Pantalla kPantallas[] = {{{1024, 768}}, {{1366, 768}}, {{1280, 1024}}};

struct RejillasEnPantalla : ::testing::Test {
    recorrido::Escena e;
    void SetUp() override { recorrido::llene_a_lo_ancho(e.s.dm->Velmora); }
    // `clase` opened in a main window of `p`'s size; nullptr (a failure told) when it could not be.
    QPointer<QWidget> abra(const Pantalla& p, const char* clase) {
        e.s.principal->resize(p.tamano);
        testsupport::settles(e.s.principal, recorrido::kQuietudMs);
        // The movements of the walk's customer, whose documents are all of this month.
        if (qstrcmp(clase, "Tfmovcliente") == 0) fdmter->nit_elegido = QStringLiteral("860001234");
        bool quieta = false;
        QPointer<QWidget> w = e.abra(QString::fromLatin1(clase), quieta);
        if (!w || !quieta) {
            ADD_FAILURE() << clase << " at " << p.nombre() << ": did not open and settle";
            return nullptr;
        }
        // Painted once (the rows in sight measured as they are drawn) and settled again.
        w->grab();
        testsupport::settles(w, recorrido::kQuietudMs);
        // VELMORA_CAPTURAS names a folder where each window looked at is kept as a picture.
        if (const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS"); !carpeta.isEmpty())
            if (auto* kw = qobject_cast<kit::Window*>(w.data()); kw && kw->subWindow())
                kw->subWindow()->grab().save(carpeta + QStringLiteral("/rejillas_%1_%2.png")
                                                           .arg(QString::fromLatin1(clase), QString::fromStdString(p.nombre())));
        if (qEnvironmentVariableIsSet("VELMORA_VOLCADO")) {
            if (auto* kw = qobject_cast<kit::Window*>(w.data()); kw && kw->subWindow())
                std::fprintf(stderr, "%s %s: window %d,%d %dx%d in an area of %dx%d\n", clase, p.nombre().c_str(), kw->subWindow()->x(),
                             kw->subWindow()->y(), kw->subWindow()->width(), kw->subWindow()->height(),
                             kw->subWindow()->mdiArea()->viewport()->width(), kw->subWindow()->mdiArea()->viewport()->height());
            for (kit::Grid* g : w->findChildren<kit::Grid*>()) {
                std::fprintf(stderr, "%s %s %s: view %d scrolled %d\n", clase, p.nombre().c_str(), qPrintable(g->objectName()),
                             g->viewport()->width(), g->horizontalScrollBar()->value());
                for (int col : g->visibleColumns())
                    std::fprintf(stderr, "  %d \"%s\" x %d w %d wanted %d least %d readable %d forfig %d code %d\n", col, qPrintable(g->column(col).title()),
                                 g->columnViewportPosition(col), g->columnWidth(col), g->wantedWidth(col), g->leastWidth(col),
                                 kit::readableWidth(*g, col), kit::leastForFigures(*g, col), kit::codeWidth(*g, col));
            }
        }
        return w;
    }
};

// Many columns in a child window of fixed size: the inventory groups (accounts, then the
// withholding figures last), the districts (accounts, then the commission percentages), the
// customer movements (a short code under a long title beside a concept with room to give).
TEST_F(RejillasEnPantalla, FiguresAndTitlesStayInSightOnEveryScreen) {
    for (const Pantalla& p : kPantallas)
        for (const char* clase : {"TFGrupinve", "Tfzonas", "Tfmovcliente"}) {
            QPointer<QWidget> w = abra(p, clase);
            if (!w) continue;
            EXPECT_THAT(windowcheck::gridSightProblems(w), IsEmpty()) << clase << " at " << p.nombre();
            // The districts' commission percentages, last of twenty-one columns, in sight from
            // 1280 px on: the names and the supervisor give way for them.
            if (qstrcmp(clase, "Tfzonas") == 0 && p.tamano.width() >= 1280) {
                auto* g = w->findChild<kit::Grid*>(QStringLiteral("DBGridEh1"));
                ASSERT_TRUE(g);
                EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << p.nombre();
            }
            // The movements' balance, last of eleven columns, in sight on every screen: the
            // codes before it give way to their values, the concept below its title.
            if (qstrcmp(clase, "Tfmovcliente") == 0) {
                auto* g = w->findChild<kit::Grid*>(QStringLiteral("DBGridEh1"));
                ASSERT_TRUE(g);
                const int saldo = g->visibleColumns().back();
                EXPECT_LE(g->columnViewportPosition(saldo) + g->columnWidth(saldo), g->viewport()->width()) << p.nombre();
            }
            e.cierre();
        }
}

// The figures and codes of the cells an edge of the view cuts, at the scrolls that cut each
// of them on either side: each cell shows its value whole or only the mark "…", never part of
// it (a figure read as another, "745,679,000.00" for 4,745,679,000.00).
void cutCellProblems(const char* clase, const Pantalla& p, kit::Grid* g) {
    QScrollBar* bar = g->horizontalScrollBar();
    const int view = g->viewport()->width();
    std::vector<int> scrolls{0, bar->maximum()};
    for (int col : g->visibleColumns())
        if (g->column(col).keepsWhole()) {
            const int middle = g->horizontalHeader()->sectionPosition(col) + g->columnWidth(col) / 2;
            scrolls.push_back(std::clamp(middle, 0, bar->maximum()));
            scrolls.push_back(std::clamp(middle - view, 0, bar->maximum()));
        }
    std::sort(scrolls.begin(), scrolls.end());
    scrolls.erase(std::unique(scrolls.begin(), scrolls.end()), scrolls.end());
    const QFontMetrics fm(g->font());
    const int mark = fm.horizontalAdvance(QString(QChar(0x2026)));
    for (int scroll : scrolls) {
        bar->setValue(scroll);
        const QImage img = g->viewport()->grab().toImage();
        const int height = g->viewport()->height();
        for (int col : g->visibleColumns()) {
            if (!g->column(col).keepsWhole()) continue;
            const int x = g->columnViewportPosition(col), w = g->columnWidth(col);
            if (x >= 0 && x + w <= view) continue;   // whole in the view
            const int x0 = std::max(x + 2, 0), x1 = std::min(x + w - 3, view - 1);
            if (x1 - x0 < 2) continue;
            for (int r = std::max(0, g->rowAt(0)); r < g->model()->rowCount(); ++r) {
                const int y = g->rowViewportPosition(r), h = g->rowHeight(r);
                if (y < 0 || y + h > height) break;
                const QString text = g->cellText(r, col);
                if (text.trimmed().isEmpty()) continue;
                const int ink = testsupport::inkSpan(img, QRect(QPoint(x0, y + 2), QPoint(x1, y + h - 3)));
                const int whole = fm.horizontalAdvance(text);
                EXPECT_TRUE(ink <= mark + 2 || ink >= whole - 2)
                    << clase << " at " << p.nombre() << " scrolled " << scroll << ": \"" << qPrintable(g->column(col).title()) << "\" row "
                    << r << " shows " << ink << " px of \"" << qPrintable(text) << "\" (" << whole << " px) in " << (x1 - x0 + 1)
                    << " px of its cell in view";
            }
        }
    }
    bar->setValue(0);
}

TEST_F(RejillasEnPantalla, AFigureOrCodeCutByTheViewsEdgeShowsWholeOrOnlyItsMark) {
    for (const Pantalla& p : kPantallas)
        for (const char* clase : {"TFGrupinve", "Tfzonas", "Tfmovcliente"}) {
            QPointer<QWidget> w = abra(p, clase);
            if (!w) continue;
            if (QWidget* f = QApplication::focusWidget()) f->clearFocus();   // no focus frame over a cell
            for (kit::Grid* g : w->findChildren<kit::Grid*>())
                if (g->isVisible() && g->horizontalScrollBar()->maximum() > 0) cutCellProblems(clase, p, g);
            e.cierre();
        }
}

// What the view cannot hold at once the arrow keys bring into it: each cell the current one
// in turn, right to the last column and back to the first, stands whole in the view.
TEST_F(RejillasEnPantalla, TheArrowKeysBringEachCellWholeIntoView) {
    const Pantalla& p = kPantallas[0];
    int walked = 0;   // the grids that scroll sideways at this size
    for (const char* clase : {"TFGrupinve", "Tfzonas", "Tfmovcliente"}) {
        QPointer<QWidget> w = abra(p, clase);
        if (!w) continue;
        for (kit::Grid* g : w->findChildren<kit::Grid*>()) {
            if (!g->isVisible() || g->horizontalScrollBar()->maximum() == 0 || g->model()->rowCount() == 0) continue;
            const std::vector<int> cols = g->visibleColumns();
            ++walked;
            g->setFocus();
            g->setCurrentIndex(g->model()->index(0, cols.front()));
            auto whole = [&](const char* way) {
                const int col = g->currentIndex().column();
                const int x = g->columnViewportPosition(col);
                EXPECT_TRUE(x >= 0 && x + g->columnWidth(col) <= g->viewport()->width())
                    << clase << " " << qPrintable(g->objectName()) << " " << way << ": \"" << qPrintable(g->column(col).title()) << "\" at "
                    << x << ", " << g->columnWidth(col) << " wide, in a view of " << g->viewport()->width();
            };
            for (size_t i = 1; i < cols.size(); ++i) {
                QTest::keyClick(g, Qt::Key_Right);
                ASSERT_EQ(g->currentIndex().column(), cols[i]) << clase << " " << qPrintable(g->objectName());
                whole("right");
            }
            for (size_t i = cols.size() - 1; i-- > 0;) {
                QTest::keyClick(g, Qt::Key_Left);
                ASSERT_EQ(g->currentIndex().column(), cols[i]) << clase << " " << qPrintable(g->objectName());
                whole("left");
            }
        }
        e.cierre();
    }
    EXPECT_GE(walked, 3);   // the inventory families and groups, the districts
}

// The movements' window holds its criteria above a grid of rows to read: at its least size it
// showed three, its first title cut. It opens tall enough for ten, within the workspace.
TEST_F(RejillasEnPantalla, TheCustomerMovementsShowRowsEnoughOnEveryScreen) {
    for (const Pantalla& p : kPantallas) {
        QPointer<QWidget> w = abra(p, "Tfmovcliente");
        if (!w) continue;
        auto* kw = qobject_cast<kit::Window*>(w.data());
        auto* g = w->findChild<kit::Grid*>(QStringLiteral("DBGridEh1"));
        ASSERT_TRUE(kw && kw->subWindow() && g);
        const int filas = g->viewport()->height() / g->verticalHeader()->defaultSectionSize();
        EXPECT_GE(filas, 10) << p.nombre() << ": a grid " << g->viewport()->height() << " px high";
        const QSize area = kw->subWindow()->mdiArea()->viewport()->size();
        EXPECT_LE(kw->subWindow()->height(), area.height()) << p.nombre();
        EXPECT_LE(kw->subWindow()->width(), area.width()) << p.nombre();
        e.cierre();
    }
}

// Every window of the registry in the main window of the two laptop screens: its grids keep
// their figures in sight where the texts before them can make the room, and their titles
// whole where the room allows.
class RejillasDelRegistro : public ::testing::TestWithParam<int> {};

TEST_P(RejillasDelRegistro, EveryGridKeepsItsFiguresAndTitlesOnTheSmallerScreens) {
    recorrido::Escena e;
    recorrido::llene_a_lo_ancho(e.s.dm->Velmora);
    for (const Pantalla& p : {kPantallas[0], kPantallas[1]}) {
        e.s.principal->resize(p.tamano);
        testsupport::settles(e.s.principal, recorrido::kQuietudMs);
        for (const QString& clase : recorrido::tramo(GetParam(), 25)) {
            bool quieta = false;
            QPointer<QWidget> w = e.abra(clase, quieta);
            if (!w || !quieta) ADD_FAILURE() << p.nombre() << " " << clase.toStdString() << ": did not open and settle";
            if (w && quieta) {
                if (qEnvironmentVariableIsSet("VELMORA_VOLCADO"))
                    std::fprintf(stderr, "%s %s: %d grids\n", p.nombre().c_str(), qPrintable(clase),
                                 int(w->findChildren<kit::Grid*>().size()));
                w->grab();
                testsupport::settles(w, recorrido::kQuietudMs);
                for (const QString& problema : windowcheck::gridSightProblems(w))
                    ADD_FAILURE() << p.nombre() << " " << clase.toStdString() << ": " << problema.toStdString();
            }
            e.cierre();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Registro, RejillasDelRegistro, ::testing::Range(0, recorrido::tramos(25)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, 25); });

} // namespace
