// Every window of the registry, opened as the program opens it (child windows in the MDI
// area, modal ones created by name and shown without waiting) at its opening size in a
// 1600x1000 main window, on the test company with a two-line document wherever the window
// shows one, its texts as long as their columns allow, its codes in the users' shapes
// (series "DEMO", eight- and twenty-character accounts, a NIT with its check digit) and its
// amounts in the thousands of millions. Each window must settle within 2 s and show all it
// holds: no widget painted over another, no editor or grid below its minimum, nothing
// outside the window, no text cut, no code cut anywhere, no grid column out of view, no
// text below 4.5:1 against what is painted under it (window_check.h). Tab, pressed round
// it, reaches every control a user edits, in the order the window shows them, and leaves
// multi-line boxes as it leaves the rest. A window that cannot be opened is a failure too.
//
// Then each function key the window binds is pressed, one after the other: a panel it shows
// is looked at the same way, and so is every dialog the window opens (shown, looked at,
// titled, and cancelled); windows it opens beside itself are closed again. The document
// windows are walked a second time on the same documents annulled, with a reason as long as
// the audit keeps; those that open a document read-only once more on documents closed or
// posted; and every window once more in the main window of a 1280x1024 screen, the document
// windows there also on their documents annulled, and in a main window filling a 1366x768
// and a 1024x768 screen.
//
// The registry is walked in slices, one test case each, so CTest runs them side by side;
// every case starts its own session and closes whatever it opened. VELMORA_VENTANAS (class
// names separated by commas) narrows a run to those windows, to look at one.
// VELMORA_CAPTURAS (a folder) keeps a picture of each window looked at; VELMORA_VOLCADO
// writes its widgets' places and sizes on the error output.

#include "../shell/sesion.h"
#include "apertura.h"
#include "documentos.h"
#include "support/screens.h"
#include "support/settle.h"
#include "window_check.h"

#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

using namespace shelltest;

constexpr int kPorCaso = 10;      // windows per test case
constexpr int kQuietudMs = 2000;  // a window must settle within this

QString tecla(QKeyCombination k) { return QKeySequence(k).toString(); }

// Widgets inside `w` hidden now (not windows of their own).
QSet<QWidget*> ocultos(QWidget* w) {
    QSet<QWidget*> out;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (!c->isWindow() && c->isHidden()) out.insert(c);
    return out;
}

// VELMORA_VOLCADO set: the widgets of a window looked at, their places and sizes and its grids' columns,
// on the error output, to see why a window does not fit.
void volcado(QWidget* w, int nivel) {
    std::fprintf(stderr, "%*s%s %s at %d,%d %dx%d min %dx%d minset %dx%d hint %dx%d\n", nivel * 2, "", w->metaObject()->className(),
                 qPrintable(w->objectName()), w->x(), w->y(), w->width(), w->height(), w->minimumSizeHint().width(),
                 w->minimumSizeHint().height(), w->minimumWidth(), w->minimumHeight(), w->sizeHint().width(), w->sizeHint().height());
    if (auto* g = qobject_cast<kit::Grid*>(w)) {
        std::fprintf(stderr, "%*s  view %d\n", nivel * 2, "", g->viewport()->width());
        for (int col : g->visibleColumns())
            std::fprintf(stderr, "%*s  col %d \"%s\" x %d w %d wanted %d numeric %d\n", nivel * 2, "", col,
                         qPrintable(g->column(col).title()), g->columnViewportPosition(col), g->columnWidth(col),
                         g->wantedWidth(col), int(g->column(col).numeric()));
    }
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible() && !c->isWindow()) volcado(c, nivel + 1);
}

class Recorrido : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guion.onUnscripted([this](const QString& texto) { sin_guion << texto; });
        guion.driveEveryModal([this](kit::Window* d) { revise_dialogo(d); });
        // The demo company's window colour, as the start-up reads it.
        s.dm->color_ventana = QStringLiteral("8000");
        recorrido::prepare(s, tamano());
        recorrido::llene_a_lo_ancho(s.dm->Velmora);
    }
    void TearDown() override { recorrido::cierre_todo(s); }
    // The main window's size for the walk.
    virtual QSize tamano() const { return QSize(1600, 1000); }

    // Opens one window as the program would, looks at it, presses its keys and closes it.
    void revise(const QString& clase);
    void pulse_teclas(const QString& clase, QPointer<QWidget> w, QPointer<QWidget> raiz);
    // A dialog a window opened, shown modally: looked at, then cancelled.
    void revise_dialogo(kit::Window* d);
    void informe(const QString& donde, const QStringList& problemas, QWidget* w);

    QString actual_;   // the window being walked, and the key last pressed
    QString estado_;   // the documents' state, before the window's name in a finding

    Sesion s;
    Guion guion;
    QStringList sin_guion;   // questions and modal windows nothing answered
    // A window whose code never returns to the event loop cannot be stopped from inside.
    recorrido::Vigia vigia;
};

void Recorrido::revise(const QString& clase) {
    const qsizetype mensajes = guion.shown().size();
    sin_guion.clear();
    vigia.empiece(clase);
    QPointer<QWidget> raiz;
    QPointer<QWidget> w = recorrido::abra(s, clase, &raiz);
    const bool quieta = testsupport::settles(raiz, kQuietudMs);
    vigia.termine();
    QStringList dicho;
    for (qsizetype i = mensajes; i < guion.shown().size(); ++i) dicho << guion.shown()[i].text;
    dicho << sin_guion;
    if (!w) {
        ADD_FAILURE() << clase.toStdString() << ": could not be opened; it said: " << dicho.join(u'|').toStdString();
    } else if (!quieta) {
        ADD_FAILURE() << clase.toStdString() << ": the event loop did not settle within 2 s";
    } else {
        actual_ = estado_ + clase;
        if (qEnvironmentVariableIsSet("VELMORA_VOLCADO")) volcado(w, 0);
        informe(actual_, windowcheck::frameProblems(w) + windowcheck::problems(w), w);
        informe(actual_, windowcheck::tabProblems(w), nullptr);
        informe(actual_, windowcheck::keyProblems(w), nullptr);
        pulse_teclas(clase, w, raiz);
    }
    recorrido::cierre_todo(s);
}

void Recorrido::informe(const QString& donde, const QStringList& problemas, QWidget* w) {
    for (const QString& p : problemas) ADD_FAILURE() << donde.toStdString() << ": " << p.toStdString();
    // VELMORA_CAPTURAS names a folder where each window looked at is kept as a picture.
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (carpeta.isEmpty() || !w) return;
    QWidget* marco = w;
    if (auto* kw = qobject_cast<kit::Window*>(w); kw && kw->subWindow()) marco = kw->subWindow();
    QString archivo = donde;
    archivo.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_+-]+")), QStringLiteral("_"));
    marco->grab().save(carpeta + u'/' + archivo + QStringLiteral(".png"));
}

void Recorrido::pulse_teclas(const QString& clase, QPointer<QWidget> w, QPointer<QWidget> raiz) {
    auto* kw = qobject_cast<kit::Window*>(w.data());
    if (!kw) return;
    for (const QKeyCombination k : kw->boundKeys()) {
        if (!w || !w->isVisible()) return;   // a key closed it
        if (k.key() < Qt::Key_F1 || k.key() > Qt::Key_F12) continue;
        if (k.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier)) continue;
        const QSet<QWidget*> antes = ocultos(w);
        const int ancho = kw->subWindow() ? kw->subWindow()->width() : kw->width();
        actual_ = estado_ + clase + QStringLiteral(" after ") + tecla(k);
        vigia.empiece(actual_);
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : w.data(), Qt::Key(k.key()), k.keyboardModifiers());
        const bool quieta = testsupport::settles(raiz, kQuietudMs);
        vigia.termine();
        if (!w || !w->isVisible()) return;
        if (!quieta) ADD_FAILURE() << actual_.toStdString() << ": the event loop did not settle within 2 s";
        bool panel = false;
        for (QWidget* c : antes)
            if (w->findChildren<QWidget*>().contains(c) && c->isVisibleTo(w)) panel = true;
        if (panel && qEnvironmentVariableIsSet("VELMORA_VOLCADO")) volcado(w, 0);
        // A panel a key shows beside what the window opened with may take its body past the
        // room's height on any screen: it scrolls up and down then, its buttons in view.
        const bool antes_permitido = windowcheck::allowScrollingUpAndDown(true);
        if (panel) informe(actual_, windowcheck::frameProblems(w, ancho) + windowcheck::problems(w), w);
        if (panel) informe(actual_, windowcheck::tabProblems(w), nullptr);
        if (panel) informe(actual_, windowcheck::keyProblems(w), nullptr);
        windowcheck::allowScrollingUpAndDown(antes_permitido);
        recorrido::cierre_todo(s, raiz);
    }
}

void Recorrido::revise_dialogo(kit::Window* d) {
    QPointer<kit::Window> dialogo(d);
    testsupport::settles(d, kQuietudMs);
    if (dialogo) {
        const QString donde = actual_ + QStringLiteral(", dialog ") + QString::fromLatin1(d->metaObject()->className());
        informe(donde, windowcheck::dialogProblems(d) + windowcheck::frameProblems(d) + windowcheck::problems(d), d);
    }
    if (dialogo) dialogo->done(kit::Cancelled);
}

TEST_P(Recorrido, EveryWindowShowsAllItHoldsAtItsOpeningSize) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) revise(clase);
}

INSTANTIATE_TEST_SUITE_P(Registro, Recorrido, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

// The document windows again, their documents annulled.
class RecorridoAnulado : public Recorrido {
protected:
    void SetUp() override {
        Recorrido::SetUp();
        recorrido::anule_documentos(s.dm->Velmora);
        estado_ = QStringLiteral("annulled ");
    }
};

TEST_P(RecorridoAnulado, EveryDocumentWindowShowsAllItHoldsOnAnAnnulledDocument) {
    for (const QString& clase : recorrido::tramo(recorrido::ventanas_de_documento(), GetParam(), kPorCaso)) revise(clase);
}

INSTANTIATE_TEST_SUITE_P(Anulados, RecorridoAnulado,
                         ::testing::Range(0, recorrido::tramos(recorrido::ventanas_de_documento(), kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso, "Documentos"); });

// The windows that open a document read-only, on documents in that state (closed, posted).
class RecorridoSoloLectura : public Recorrido {
protected:
    void SetUp() override {
        Recorrido::SetUp();
        recorrido::cierre_documentos(s.dm->Velmora);
        estado_ = QStringLiteral("read-only ");
    }
};

TEST_F(RecorridoSoloLectura, EveryReadOnlyDocumentWindowShowsAllItHolds) {
    for (const QString& clase : recorrido::ventanas_de_solo_lectura()) revise(clase);
}

// Every window again in the main window of a 1280x1024 screen, whose workspace is some
// 1150 px wide: no window may be wider or taller than the workspace, nor scroll to show its
// contents.
class RecorridoChico : public Recorrido {
protected:
    QSize tamano() const override { return QSize(1280, 1024); }
    void SetUp() override {
        Recorrido::SetUp();
        estado_ = QStringLiteral("1280x1024 ");
    }
};

TEST_P(RecorridoChico, EveryWindowFitsTheWorkspaceOfASmallScreen) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) revise(clase);
}

INSTANTIATE_TEST_SUITE_P(Pantalla1280, RecorridoChico, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

// The document windows on their documents annulled in that main window: the annulment's
// reason takes room the other boxes must spare.
class RecorridoAnuladoChico : public RecorridoChico {
protected:
    void SetUp() override {
        RecorridoChico::SetUp();
        recorrido::anule_documentos(s.dm->Velmora);
        estado_ = QStringLiteral("1280x1024 annulled ");
    }
};

TEST_P(RecorridoAnuladoChico, EveryDocumentWindowFitsASmallScreenOnAnAnnulledDocument) {
    for (const QString& clase : recorrido::tramo(recorrido::ventanas_de_documento(), GetParam(), kPorCaso)) revise(clase);
}

INSTANTIATE_TEST_SUITE_P(Anulados1280, RecorridoAnuladoChico,
                         ::testing::Range(0, recorrido::tramos(recorrido::ventanas_de_documento(), kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso, "Documentos"); });

// Every window again with the main window filling a laptop's screen, 1366 x 768 and
// 1024 x 768: each opens within the workspace with its buttons in view, its figures whole
// and the boxes it fills as wide as their texts; dialogs take that screen's room.
// A body may scroll up and down there, never sideways, its buttons in view: the 768 px of
// those screens cannot hold every window's rows.
class RecorridoPantalla : public Recorrido {
protected:
    virtual QSize pantalla() const = 0;
    void SetUp() override {
        Recorrido::SetUp();
        ASSERT_TRUE(testsupport::fillScreen(s.principal, pantalla())) << "no test screen of that size";
        estado_ = QStringLiteral("%1x%2 ").arg(pantalla().width()).arg(pantalla().height());
        windowcheck::allowScrollingUpAndDown(true);
    }
    void TearDown() override {
        windowcheck::allowScrollingUpAndDown(false);
        Recorrido::TearDown();
    }
};

class Recorrido1366 : public RecorridoPantalla {
    QSize pantalla() const override { return QSize(1366, 768); }
};

class Recorrido1024 : public RecorridoPantalla {
    QSize pantalla() const override { return QSize(1024, 768); }
};

TEST_P(Recorrido1366, EveryWindowFitsAWideLaptopScreen) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) revise(clase);
}

TEST_P(Recorrido1024, EveryWindowFitsASmallLaptopScreen) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) revise(clase);
}

INSTANTIATE_TEST_SUITE_P(Pantalla1366, Recorrido1366, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });
INSTANTIATE_TEST_SUITE_P(Pantalla1024, Recorrido1024, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

// Every window by keys alone in the main window of the two smaller screens: opened, then Tab,
// Shift+Tab and Enter pressed round it (windowcheck::tabProblems, keyProblems); a screen's
// size changes where the controls stand, never the order keys take them in, and a control
// the keys reach in a body that scrolls comes into view.
class RecorridoTeclas : public Recorrido {
protected:
    void teclas(const QString& clase) {
        vigia.empiece(clase);
        QPointer<QWidget> raiz;
        QPointer<QWidget> w = recorrido::abra(s, clase, &raiz);
        const bool quieta = testsupport::settles(raiz, kQuietudMs);
        vigia.termine();
        if (w && quieta) {
            actual_ = estado_ + clase;
            if (qEnvironmentVariableIsSet("VELMORA_VOLCADO")) volcado(w, 0);
            informe(actual_, windowcheck::tabProblems(w), nullptr);
            informe(actual_, windowcheck::keyProblems(w), nullptr);
        }
        recorrido::cierre_todo(s);
    }
};

class Teclas1024 : public RecorridoTeclas {
protected:
    QSize tamano() const override { return QSize(1024, 768); }
    void SetUp() override {
        RecorridoTeclas::SetUp();
        estado_ = QStringLiteral("1024x768 ");
    }
};

class Teclas1366 : public RecorridoTeclas {
protected:
    QSize tamano() const override { return QSize(1366, 768); }
    void SetUp() override {
        RecorridoTeclas::SetUp();
        estado_ = QStringLiteral("1366x768 ");
    }
};

TEST_P(Teclas1024, EveryWindowWorksByKeysOnA1024x768Screen) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) teclas(clase);
}

TEST_P(Teclas1366, EveryWindowWorksByKeysOnA1366x768Screen) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) teclas(clase);
}

INSTANTIATE_TEST_SUITE_P(TeclasPantalla1024, Teclas1024, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });
INSTANTIATE_TEST_SUITE_P(TeclasPantalla1366, Teclas1366, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

} // namespace
