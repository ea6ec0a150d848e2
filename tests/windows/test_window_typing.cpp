// Typing where the user aims, over every registered window opened as in the window walk:
//
// - Each date box a window shows (a kit::DateBox of its own, or a Form's date editor) is
//   given a day that does not exist, 2026/02/31, and Tab: the refusal is told in a real box
//   naming the box, and the box keeps the text and the focus.
// - A key its bar shows, pressed while typing stands in a text box, a date box, a grid row
//   or a search box, finds the typing handed over when it acts (its button is pressed with
//   nothing pending), or leaves its action for a refusal a box told.
//
// The registry is walked in slices, one case each; VELMORA_VENTANAS narrows a run.

#include "../shell/sesion.h"
#include "apertura.h"
#include "support/boxes.h"
#include "support/settle.h"

#include "platform/core/dates.h"
#include "platform/grid/grid.h"
#include "platform/kit/button_keys.h"
#include "platform/kit/datebox.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/window.h"
#include "shell/registro_ventanas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

using namespace shelltest;

constexpr int kVentanasPorCaso = 25;

// A control the user types in: shown, enabled, reached by Tab, of `w` itself (not of a
// window inside it, not a list's or a spin box's own editor, not a grid's cell editor).
bool escribible(QWidget* w, QWidget* c) {
    if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus)) return false;
    for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<kit::Window*>(p) || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p) ||
            qobject_cast<QAbstractSpinBox*>(p))
            return false;
    return true;
}

// A box showing a date the user may change: a date box, or a Form's date editor (a box
// whose text reads as a date).
bool caja_de_fecha(QLineEdit* e) {
    return !e->isReadOnly() && (qobject_cast<kit::DateBox*>(e) || core::parseDate(e->text()).has_value());
}

QList<QLineEdit*> cajas_de_fecha(QWidget* w) {
    QList<QLineEdit*> out;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (escribible(w, e) && caja_de_fecha(e)) out << e;
    return out;
}

class Escritura : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guion.onUnscripted([](const QString&) {});   // pickers and files the windows ask for: dismissed
        kit::dialogs::showRealBoxes(guion);
        recorrido::prepare(s);
    }
    void TearDown() override { recorrido::cierre_todo(s); }

    // `clase` opened afresh and active, as the window system leaves a window it opens.
    QPointer<QWidget> abra(const QString& clase) {
        recorrido::cierre_todo(s);
        vigia.empiece(clase);
        QPointer<QWidget> raiz;
        QPointer<QWidget> w = recorrido::abra(s, clase, &raiz);
        testsupport::settles(raiz);
        vigia.termine();
        if (w) QApplication::setActiveWindow(w->window());
        return w;
    }

    // The date boxes of `clase` refused 2026/02/31; how many were tried.
    int fechas(const QString& clase);
    // The key check over the kinds of focus `clase` offers; the kinds tried.
    QStringList teclas(const QString& clase);

    Sesion s;
    Guion guion;
    recorrido::Vigia vigia;
    testsupport::BoxAnswerer cajas;
};

int Escritura::fechas(const QString& clase) {
    QPointer<QWidget> w = abra(clase);
    if (!w) return 0;
    int probadas = 0;
    const QList<QLineEdit*> todas = cajas_de_fecha(w);
    for (int i = 0; i < todas.size() && w; ++i) {
        QPointer<QLineEdit> e = cajas_de_fecha(w).value(i);
        if (!e) break;
        const std::string donde = clase.toStdString() + " " + e->objectName().toStdString();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("2026/02/31"));
        cajas.clear();
        if (e) QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        ++probadas;
        if (!w || !w->isVisible() || !e) {
            ADD_FAILURE() << donde << ": the window or the box went away";
            break;
        }
        const QStringList dicho = cajas.texts();
        EXPECT_TRUE(!dicho.isEmpty() &&
                    dicho[0].startsWith(QString::fromUtf8("'2026/02/31' no es una fecha válida para el campo ")))
            << donde << ": " << dicho.join(u'|').toStdString();
        EXPECT_EQ(e->text(), QStringLiteral("2026/02/31")) << donde;
        EXPECT_EQ(QApplication::focusWidget(), e.data()) << donde;
        // The next box is tried in a fresh window.
        w = abra(clase);
        if (!w) break;
    }
    return probadas;
}

QStringList Escritura::teclas(const QString& clase) {
    QStringList probados;
    QPointer<QWidget> w = abra(clase);
    if (!w) return probados;
    // The first key its bar shows that acts (not Esc, which gives typing up; not a
    // click-only button), found by its name and caption in each fresh window.
    QString nombre, texto;
    QKeyCombination tecla;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isVisible() || !b->isEnabled()) continue;
        const QKeyCombination k = kit::captionKey(b->text());
        if (k.key() == Qt::Key_unknown || k.key() == Qt::Key_Escape || kit::isClickOnly(*w, *b)) continue;
        nombre = b->objectName();
        texto = b->text();
        tecla = k;
        break;
    }
    if (texto.isEmpty()) return probados;
    const bool busqueda = w->inherits("TMarcoBusqueda");
    struct Foco {
        const char* nombre;
        std::function<QWidget*(QWidget*)> control;   // where the focus goes, null: none
        QString escrito;                              // what is typed there
    };
    const auto caja = [](bool de_fecha, bool de_busqueda) {
        return [de_fecha, de_busqueda](QWidget* w) -> QWidget* {
            if (w->inherits("TMarcoBusqueda") != de_busqueda) return nullptr;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (escribible(w, e) && !e->isReadOnly() && caja_de_fecha(e) == de_fecha) return e;
            return nullptr;
        };
    };
    const Foco focos[] = {
        {"text box", caja(false, false), QStringLiteral("7")},
        {"date box", caja(true, busqueda), QStringLiteral("2026/01/15")},
        {"grid row",
         [](QWidget* w) -> QWidget* {
             for (kit::Grid* g : w->findChildren<kit::Grid*>())
                 if (escribible(w, g) && g->model()->rowCount() > 0) return g;
             return nullptr;
         },
         QStringLiteral("7")},
        {"search box", caja(false, true), QStringLiteral("7")},
    };
    for (const Foco& f : focos) {
        w = abra(clase);
        QWidget* c = w ? f.control(w) : nullptr;
        if (!c) continue;
        const std::string donde = clase.toStdString() + " (" + f.nombre + ") " + texto.toStdString();
        QAbstractButton* b = nullptr;
        for (QAbstractButton* x : w->findChildren<QAbstractButton*>())
            if (x->objectName() == nombre && x->text() == texto) b = x;
        if (!b) continue;
        c->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(c)) e->selectAll();
        QTest::keyClicks(c, f.escrito);
        int pulsado = 0;
        bool pendiente = false;
        const QMetaObject::Connection visto = QObject::connect(b, &QAbstractButton::pressed, b, [&, w] {
            ++pulsado;
            pendiente = w && kit::typingPending(w);
        });
        cajas.clear();
        QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (!destino) {
            ADD_FAILURE() << donde << ": no window is active";
            continue;
        }
        vigia.empiece(clase);
        QTest::keyClick(destino, tecla.key(), tecla.keyboardModifiers());
        vigia.termine();
        QObject::disconnect(visto);
        probados << QString::fromLatin1(f.nombre);
        if (pulsado > 0)
            EXPECT_FALSE(pendiente) << donde << ": the key acted with the typing still in the control";
        // Not pressed: the key acts otherwise (a binding of the window's own), or waits for
        // a refusal told in a box; either way no typing may still stand.
        else if (w && cajas.answered() == 0)
            EXPECT_FALSE(kit::typingPending(w)) << donde << ": the key neither acted nor handed the typing over";
    }
    return probados;
}

TEST_P(Escritura, EveryDateBoxRefusesADayThatDoesNotExist) {
    QStringList probadas;
    for (const QString& clase : recorrido::tramo(GetParam(), kVentanasPorCaso))
        if (const int n = fechas(clase); n > 0) probadas << QStringLiteral("%1 (%2)").arg(clase).arg(n);
    std::printf("date boxes tried: %s\n", qPrintable(probadas.join(QStringLiteral(", "))));
}

TEST_P(Escritura, AKeyActsOnWhatIsTypedWhereverTheFocusIs) {
    QStringList probadas;
    for (const QString& clase : recorrido::tramo(GetParam(), kVentanasPorCaso))
        if (const QStringList k = teclas(clase); !k.isEmpty())
            probadas << QStringLiteral("%1 (%2)").arg(clase, k.join(QStringLiteral(", ")));
    std::printf("keys tried: %s\n", qPrintable(probadas.join(QStringLiteral("; "))));
}

// The windows whose date boxes took dates day first, or went back silently, are among those
// tried, with all their date boxes; and each kind of focus is met somewhere.
TEST_F(Escritura, TheWindowsWhereTheFaultsWereMetAreTried) {
    const struct {
        const char* clase;
        int cajas;
    } conocidas[] = {
        {"Tfcmpxproveedor", 2}, {"Tfcmpxarticulo", 2}, {"Tfartxcli", 2},     {"Tfmovarti", 2},
        {"Tfhistcostos", 1},    {"TFExistencias", 1},  {"Tftasacambiodia", 1}, {"Tfsugcompras", 1},
    };
    for (const auto& c : conocidas) EXPECT_GE(fechas(QString::fromLatin1(c.clase)), c.cajas) << c.clase;
    QStringList focos;
    for (const char* clase : {"Tfcmpxproveedor", "Tffactcomp", "Tfbuscfactura"})
        focos << teclas(QString::fromLatin1(clase));
    for (const char* f : {"text box", "date box", "grid row", "search box"})
        EXPECT_TRUE(focos.contains(QString::fromLatin1(f))) << f << " never tried: " << focos.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Registro, Escritura, ::testing::Range(0, recorrido::tramos(kVentanasPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kVentanasPorCaso); });

} // namespace
