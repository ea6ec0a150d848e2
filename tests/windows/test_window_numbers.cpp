// Every registered window, opened as in the window walk (a purchase document given its
// supplier): each editable number column of each grid it shows gets a text that is no
// number, and Enter. The refusal is told in a
// real box (its own event loop in the middle of the key), answered as a user answers it;
// the window stays open, the cell's editor keeps the text and the focus, and Esc takes it
// back. The registry is walked in slices, one case each; VELMORA_VENTANAS narrows a run.

#include "../shell/sesion.h"
#include "apertura.h"
#include "support/boxes.h"

#include "platform/kit/dialogs_real.h"
#include "support/settle.h"

#include "platform/ds/dataset.h"
#include "platform/grid/grid.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

using namespace shelltest;

constexpr int kVentanasPorCaso = 25;

class NumeroRechazado : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guion.onUnscripted([](const QString&) {});   // pickers and files the windows ask for: dismissed
        kit::dialogs::showRealBoxes(guion);
        recorrido::prepare(s);
    }
    void TearDown() override { recorrido::cierre_todo(s); }

    // The number columns tried in the window.
    int revise(const QString& clase);
    // Types a text that is no number into one column of the grid's current row and
    // presses Enter; false when the column took no typing there.
    bool pruebe(const QString& clase, QPointer<QWidget> ventana, kit::Grid* g, int columna);

    Sesion s;
    Guion guion;
    recorrido::Vigia vigia;
    testsupport::BoxAnswerer cajas;   // every box, the window's own as it opens among them
};

bool NumeroRechazado::pruebe(const QString& clase, QPointer<QWidget> ventana, kit::Grid* g, int columna) {
    ds::ClientDataset* d = g->dataset();
    const std::string donde = clase.toStdString() + " " + g->objectName().toStdString() + " \"" +
                              g->column(columna).title().toStdString() + "\"";
    if (!(g->model()->flags(g->model()->index(d->recNo(), columna)) & Qt::ItemIsEditable)) return false;
    g->setFocus();
    g->setCurrentColumn(columna);
    QTest::keyClicks(g, QStringLiteral("1"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!g->editorOpen() || !editor) {
        ADD_FAILURE() << donde << ": typing opened no editor";
        return false;
    }
    cajas.clear();
    QTest::keyClicks(editor, QStringLiteral("x5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    if (!ventana || !ventana->isVisible()) {
        ADD_FAILURE() << donde << ": the window closed";
        return true;
    }
    const QStringList dicho = cajas.texts();
    EXPECT_TRUE(!dicho.isEmpty() && dicho[0].startsWith(QString::fromUtf8("'1x5' no es un número válido para el campo ")))
        << donde << ": " << dicho.join(u'|').toStdString();
    EXPECT_TRUE(g->editorOpen()) << donde;
    auto* queda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_TRUE(queda && queda->parentWidget() == g->viewport() && queda->text() == QStringLiteral("1x5")) << donde;
    if (queda) QTest::keyClick(queda, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(g->editorOpen()) << donde << ": Esc left the editor open";
    return true;
}

int NumeroRechazado::revise(const QString& clase) {
    int probadas = 0;
    vigia.empiece(clase);
    QPointer<QWidget> raiz;
    QPointer<QWidget> w = recorrido::abra(s, clase, &raiz);
    testsupport::settles(raiz);
    if (w) QApplication::setActiveWindow(w->window());   // as the window system leaves a window it opens
    // A purchase document takes its lines once it has its supplier: one is typed in.
    if (auto* nit = w ? w->findChild<QLineEdit*>(QStringLiteral("DBNit")) : nullptr;
        nit && nit->isVisible() && nit->isEnabled() && !nit->isReadOnly() && nit->text().isEmpty()) {
        nit->setFocus();
        QTest::keyClicks(nit, QStringLiteral("900123456"));
        QTest::keyClick(nit, Qt::Key_Tab);
        testsupport::settles(raiz);
    }
    if (w) {
        for (const QPointer<kit::Grid> g : w->findChildren<kit::Grid*>()) {
            if (!g || !w || !g->isVisible() || g->isReadOnly() || !g->dataset() || !g->dataset()->isActive()) continue;
            for (int columna : g->visibleColumns()) {
                const kit::GridColumn& c = g->column(columna);
                if (!g || !c.numeric() || c.kind() != kit::ColumnKind::Text) continue;
                ds::ClientDataset* d = g->dataset();
                if (d->rowCount() == 0 && g->allowInsert()) {
                    g->setFocus();
                    QTest::keyClick(g, Qt::Key_Insert);
                }
                if (d->rowCount() == 0 || d->recNo() < 0) break;
                if (pruebe(clase, w, g, columna)) ++probadas;
                if (!w) break;
            }
        }
    }
    vigia.termine();
    recorrido::cierre_todo(s);
    return probadas;
}

TEST_P(NumeroRechazado, ANonNumberInANumberCellKeepsTheWindowAndTheText) {
    QStringList probadas;
    for (const QString& clase : recorrido::tramo(GetParam(), kVentanasPorCaso))
        if (const int n = revise(clase); n > 0) probadas << QStringLiteral("%1 (%2)").arg(clase).arg(n);
    std::printf("number columns tried: %s\n", qPrintable(probadas.join(QStringLiteral(", "))));
}

// The windows where a user met the fault, and the column each one was met in, are among
// those tried.
TEST_F(NumeroRechazado, TheWindowsWhereTheFaultWasMetAreTried) {
    for (const char* clase : {"Tfedtajuste", "Tffactcomp", "Tfpremios"})
        EXPECT_GT(revise(QString::fromLatin1(clase)), 0) << clase;
}

INSTANTIATE_TEST_SUITE_P(Registro, NumeroRechazado, ::testing::Range(0, recorrido::tramos(kVentanasPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kVentanasPorCaso); });

} // namespace
