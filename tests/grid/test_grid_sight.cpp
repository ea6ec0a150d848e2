// A window of fixed size holding a grid, at the size it opens at: where the grid's columns
// fit it keeps the size its rule gives; where they do not, the window opens wider by what the
// columns lack (the figures and codes whole, every title whole, the name the rows are told
// apart by whole up to kit::kBoxChars characters), as far as its room allows; only then do
// the name and the other texts give way, then the short codes' titles wider than their codes;
// short of even that, the texts before the figures give way below their titles as far as
// that brings the figures into sight, and only the rest scrolls.

#include "gridtest.h"
#include "support/drawn.h"
#include "support/settle.h"

#include "platform/grid/grid_sight.h"
#include "platform/kit/window.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using kit::FooterKind;

namespace {

class Asientos : public kit::Window {
public:
    explicit Asientos(QSize tamano) {
        lineas = new ds::ClientDataset(this, QStringLiteral("CLineas"));
        lineas->addField(QStringLiteral("CUENTA"), ds::FieldType::Text, 20);
        lineas->addField(QStringLiteral("PROY"), ds::FieldType::Text, 4);
        lineas->addField(QStringLiteral("CONC"), ds::FieldType::Text, 60);
        lineas->addDecimalField(QStringLiteral("DEBITO"), 2);
        lineas->addDecimalField(QStringLiteral("CREDITO"), 2);
        lineas->createDataSet();
        grid = new kit::Grid(this, QStringLiteral("DBGridEh1"));
        grid->setDataset(lineas);
        grid->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 60);
        grid->addColumn(QStringLiteral("PROY"), QStringLiteral("Proyecto"), 45);
        grid->addColumn(QStringLiteral("CONC"), QStringLiteral("Concepto"), 120);
        grid->addColumn(QStringLiteral("DEBITO"), QStringLiteral("Débito"), 70).setFooter(FooterKind::Sum, QStringLiteral("#,###.00"));
        grid->addColumn(QStringLiteral("CREDITO"), QStringLiteral("Crédito"), 70).setFooter(FooterKind::Sum, QStringLiteral("#,###.00"));
        (new QVBoxLayout(this))->addWidget(grid);
        setPlacement(kit::centred(tamano));
    }
    void linea(const char* cuenta, const char* concepto, const char* debito, const char* credito) {
        lineas->append();
        lineas->field(QStringLiteral("CUENTA")) = QString::fromLatin1(cuenta);
        lineas->field(QStringLiteral("PROY")) = QStringLiteral("1001");
        lineas->field(QStringLiteral("CONC")) = QString::fromUtf8(concepto);
        lineas->field(QStringLiteral("DEBITO")) = QString::fromLatin1(debito);
        lineas->field(QStringLiteral("CREDITO")) = QString::fromLatin1(credito);
        lineas->post();
    }
    // A posting of thousands of millions on eight- and twenty-character accounts, with a
    // concept longer than kit::kBoxChars characters.
    void grande() {
        const char* concepto = "Causación de la factura de compra del proveedor de aceros laminados";
        linea("14350501", concepto, "5647358010.00", "0");
        linea("22050501000000000001", concepto, "0", "5647358010.00");
    }
    ds::ClientDataset* lineas;
    kit::Grid* grid;
};

struct SightTest : ::testing::Test {
    GridScript script;
    kit::Workspace ws;
    void SetUp() override {
        ws.resize(1200, 700);
        ws.show();
        ws.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ws));
    }
    void TearDown() override {
        ws.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QMdiSubWindow* abra(Asientos* w) {
        QMdiSubWindow* sub = ws.open(w);
        EXPECT_TRUE(testsupport::settles(sub, 2000));
        return sub;
    }
    // Every column wholly in sight, none scrolled away.
    static void todas_a_la_vista(const kit::Grid* g) {
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
        for (int col : g->visibleColumns())
            EXPECT_LE(g->columnViewportPosition(col) + g->columnWidth(col), g->viewport()->width()) << col;
    }
};

TEST_F(SightTest, AWindowWhoseColumnsFitKeepsTheSizeOfItsRule) {
    auto* w = new Asientos({560, 300});
    w->linea("14350501", "Compra", "100.00", "0");
    w->linea("22050501", "Compra", "0", "100.00");
    QMdiSubWindow* sub = abra(w);
    EXPECT_EQ(sub->size(), QSize(560, 300));
    EXPECT_EQ(kit::widthShort(*w->grid), 0);
    todas_a_la_vista(w->grid);
}

TEST_F(SightTest, AWindowOpensWiderByWhatItsColumnsLackAndNoMore) {
    auto* w = new Asientos({560, 300});
    w->grande();
    QMdiSubWindow* sub = abra(w);
    kit::Grid* g = w->grid;
    EXPECT_GT(sub->width(), 560);
    EXPECT_EQ(sub->height(), 300);
    EXPECT_EQ(kit::widthShort(*g), 0);
    EXPECT_LE(g->viewport()->width(), kit::readableColumnsWidth(*g) + 1);   // no wider than they need
    todas_a_la_vista(g);
    for (int fila = 0; fila < 2; ++fila)
        for (int col : {0, 1, 3, 4}) EXPECT_TRUE(testsupport::drawnWhole(g, fila, col)) << fila << " " << col;
    for (int col : {3, 4}) EXPECT_GE(g->columnWidth(col), g->fontMetrics().horizontalAdvance(g->footerText(col)) + 7);
    // The name reads whole up to its box's characters; the short code keeps its whole title.
    EXPECT_EQ(kit::nameColumn(*g), 2);
    EXPECT_GE(g->columnWidth(2), kit::kBoxChars * g->fontMetrics().averageCharWidth());
    EXPECT_LT(g->columnWidth(2), g->wantedWidth(2));
    EXPECT_GT(kit::codeWidth(*g, 1), 0);
    EXPECT_LT(g->leastWidth(1), kit::titledWidth(*g, 1));
    EXPECT_GE(g->columnWidth(1), QFontMetrics(g->horizontalHeader()->font()).horizontalAdvance(QStringLiteral("Proyecto")));
    EXPECT_EQ(g->columnWidth(1), kit::titledWidth(*g, 1));

    // Shown as a dialog, it grows within the screen, around its centre.
    auto* d = new Asientos({560, 300});
    d->grande();
    d->placeOver(&ws);
    const QPoint centro = d->geometry().center();
    d->show();
    EXPECT_TRUE(testsupport::settles(d, 2000));
    EXPECT_GT(d->width(), 560);
    EXPECT_EQ(kit::widthShort(*d->grid), 0);
    EXPECT_LE(std::abs(d->geometry().center().x() - centro.x()), 3);   // (its frame, the rounding)
    EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry()));
    d->done(kit::Cancelled);
    delete d;
}

// An area narrower than the columns at their readable widths: the window takes the whole
// area, the name gives way, the figures stay whole in sight; narrower than their least, the
// columns scroll.
TEST_F(SightTest, BeyondItsRoomTheNameGivesWayBeforeAnyColumnScrolls) {
    auto* probe = new Asientos({560, 300});
    probe->grande();
    const int lee = abra(probe)->width();
    int menos = 0;
    for (int col : probe->grid->visibleColumns()) menos += probe->grid->leastWidth(col);
    const int marco = lee - probe->grid->viewport()->width();
    ws.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Between what the columns at their least and at their readable widths need.
    ws.resize((lee + marco + menos) / 2 + (ws.width() - ws.viewport()->width()), 700);
    auto* w = new Asientos({560, 300});
    w->grande();
    QMdiSubWindow* sub = abra(w);
    kit::Grid* g = w->grid;
    EXPECT_EQ(sub->width(), ws.viewport()->width());
    EXPECT_GT(kit::widthShort(*g), 0);
    todas_a_la_vista(g);
    EXPECT_LT(g->columnWidth(2), kit::readableWidth(*g, 2));
    for (int fila = 0; fila < 2; ++fila)
        for (int col : {0, 3, 4}) EXPECT_TRUE(testsupport::drawnWhole(g, fila, col)) << fila << " " << col;
}

// Short of the least widths, the concept gives way below its title as far as that brings the
// amounts after it into sight, the short code's title first; where nothing it gives can, it
// keeps its title and the amounts scroll.
TEST_F(SightTest, ShortOfTheirLeastTheTextsMakeRoomForTheFigures) {
    auto* probe = new Asientos({560, 300});
    probe->grande();
    QMdiSubWindow* sub = abra(probe);
    kit::Grid* pg = probe->grid;
    int menos = 0, debajo = 0;
    for (int col : pg->visibleColumns()) {
        menos += pg->leastWidth(col);
        debajo += kit::leastForFigures(*pg, col);
    }
    const int marco = sub->width() - pg->viewport()->width();
    ASSERT_LT(debajo, menos);   // the concept gives way below its title
    const QFontMetrics titulo(pg->horizontalHeader()->font());
    ws.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    struct Caso {
        int vista;           // the grid's view
        bool a_la_vista;     // every column in sight, the amounts included
    };
    for (const Caso c : {Caso{(menos + debajo) / 2, true}, Caso{debajo - 20, false}}) {
        ws.resize(c.vista + marco + (ws.width() - ws.viewport()->width()), 700);
        auto* w = new Asientos({560, 300});
        w->grande();
        abra(w);
        kit::Grid* g = w->grid;
        ASSERT_LT(g->viewport()->width(), menos) << c.vista;
        for (int col : g->visibleColumns()) EXPECT_GE(g->columnWidth(col), kit::leastForFigures(*g, col)) << c.vista << " " << col;
        // The codes and figures whole, whatever happens to the titles.
        for (int col : {0, 3, 4}) EXPECT_EQ(g->columnWidth(col), g->leastWidth(col)) << c.vista << " " << col;
        EXPECT_EQ(g->columnWidth(1), g->leastWidth(1)) << c.vista;   // "Proyecto" cut first
        if (c.a_la_vista) {
            todas_a_la_vista(g);
            EXPECT_LT(g->columnWidth(2), titulo.horizontalAdvance(QStringLiteral("Concepto"))) << c.vista;
            EXPECT_EQ(g->model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Concepto"));
            for (int fila = 0; fila < 2; ++fila)
                for (int col : {3, 4}) EXPECT_TRUE(testsupport::drawnWhole(g, fila, col)) << fila << " " << col;
        } else {
            EXPECT_EQ(g->columnWidth(2), g->leastWidth(2));   // nothing it gives would bring them in
            EXPECT_GT(g->horizontalScrollBar()->maximum(), 0);
        }
        ws.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}


// Scrolled so that an edge of the view cuts an amount's column, its cells and its sum show
// each amount whole or only "…", never part of it ("745,679,000.00" read for 4,745,679,000.00).
TEST_F(SightTest, AnAmountCutByTheViewsEdgeShowsWholeOrOnlyItsMark) {
    ws.resize(300, 700);   // narrower than the columns at their least
    auto* w = new Asientos({280, 300});
    w->grande();
    abra(w);
    kit::Grid* g = w->grid;
    QWidget* pie = nullptr;
    for (QWidget* c : g->findChildren<QWidget*>())
        if (qstrcmp(c->metaObject()->className(), "kit::GridFooter") == 0) pie = c;
    ASSERT_TRUE(pie && pie->isVisible());
    QScrollBar* bar = g->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int vista = g->viewport()->width();
    // The ink in `franja` of `img`: the whole of `texto` or the mark alone.
    auto entero_o_marca = [](const QImage& img, const QRect& franja, const QString& texto, const QFontMetrics& fm) {
        const int tinta = testsupport::inkSpan(img, franja);
        const int marca = fm.horizontalAdvance(QString(QChar(0x2026)));
        return tinta <= marca + 2 || tinta >= fm.horizontalAdvance(texto) - 2
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << tinta << " px of \"" << texto.toStdString() << "\" in " << franja.width() << " px";
    };
    int cortes = 0;
    for (int col : {3, 4})
        for (bool izquierda : {false, true}) {
            const int medio = g->horizontalHeader()->sectionPosition(col) + g->columnWidth(col) / 2;
            bar->setValue(std::clamp(izquierda ? medio : medio - vista, 0, bar->maximum()));
            const int x = g->columnViewportPosition(col), ancho = g->columnWidth(col);
            if (x >= 0 && x + ancho <= vista) continue;
            ++cortes;
            const int x0 = std::max(x + 2, 0), x1 = std::min(x + ancho - 3, vista - 1);
            const QImage celdas = g->viewport()->grab().toImage();
            for (int fila = 0; fila < 2; ++fila) {
                const int y = g->rowViewportPosition(fila);
                EXPECT_TRUE(entero_o_marca(celdas, QRect(QPoint(x0, y + 2), QPoint(x1, y + g->rowHeight(fila) - 3)), g->cellText(fila, col),
                                           g->fontMetrics()))
                    << "cell " << fila << " " << col << " scrolled " << bar->value();
            }
            EXPECT_TRUE(entero_o_marca(pie->grab().toImage(), QRect(QPoint(x0, 2), QPoint(x1, pie->height() - 3)), g->footerText(col),
                                       pie->fontMetrics()))
                << "sum " << col << " scrolled " << bar->value();
        }
    EXPECT_GE(cortes, 2) << "a view of " << vista << ", scrolling " << bar->maximum();
}

} // namespace
