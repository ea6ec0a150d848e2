// Every registered window, opened as the program opens it, holds the focus on one of its
// controls. Every button of it whose caption names a key ("F11:Contabilidad", "S+F8:Precios",
// "ESC: Salir"), among the enabled ones it shows when it opens: the key, sent right after
// opening to the control that has the focus (or, with none, to the window the system gives
// keys to), does what a click on the button does; a button the program rules click-only
// (shell/teclas_botones.h) does not act by its key.
//
// "Does what the click does": the key clicks the button, or it leaves the program as a
// click on the same button of a window opened afresh leaves it: the same messages and
// questions, the same windows open, the same controls shown, the same control focused, the
// same datasets in the same states on the same rows, the same status-bar text.
//
// The registry is walked in slices, one test case each. VELMORA_VENTANAS (class names
// separated by commas) narrows a run to those windows.

#include "apertura.h"
#include "support/settle.h"

#include "platform/ds/dataset.h"
#include "platform/kit/button_keys.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/window.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "shell/teclas_botones.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <string>

namespace {

constexpr int kPorCaso = 8;   // windows per test case

// A button as found in a window just opened: its name, caption and place among the
// buttons of that name (names repeat: panels built alike).
struct Boton {
    QString nombre, texto;
    int orden = 0;
    QKeyCombination tecla;
    bool solo_clic = false;
    std::string describa(const QString& clase) const {
        return (clase + u'.' + (nombre.isEmpty() ? QStringLiteral("(sin nombre)") : nombre) + QStringLiteral(" \"") +
                texto + u'"')
            .toStdString();
    }
};

QList<QAbstractButton*> botones_con_tecla(QWidget* w) {
    QList<QAbstractButton*> out;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || !b->isVisible()) continue;
        if (kit::captionKey(b->text()).key() != Qt::Key_unknown) out << b;
    }
    return out;
}

class Ventanas : public ::testing::Test {
protected:
    // Opens `clase` afresh; null when it could not be opened or did not settle.
    QPointer<QWidget> abra(const QString& clase) {
        bool quieta = false;
        QPointer<QWidget> w = e.abra(clase, quieta);
        return quieta ? w : nullptr;
    }
    void cierre() { e.cierre(); }

    // The button `b` describes in the window `w` just opened.
    static QAbstractButton* busque(QWidget* w, const Boton& b) {
        int n = 0;
        for (QAbstractButton* x : botones_con_tecla(w))
            if (x->objectName() == b.nombre && x->text() == b.texto && n++ == b.orden) return x;
        return nullptr;
    }

    // What the program shows after an action on `w`, opened last (see the file's head).
    QStringList estado(const QPointer<QWidget>& w) {
        Tfprincipal* principal = e.s.principal;
        testsupport::settles(principal, recorrido::kQuietudMs);
        QStringList estado;
        for (qsizetype i = e.desde; i < e.guion.shown().size(); ++i)
            estado << QStringLiteral("dijo %1: %2").arg(int(e.guion.shown()[i].kind)).arg(e.guion.shown()[i].text);
        for (const QString& t : e.sin_guion) estado << QStringLiteral("sin guion: ") + t;
        for (kit::Window* h : principal->workspace()->children())
            if (h != w) estado << QStringLiteral("hija: ") + h->objectName();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t != principal && t != w && t->isVisible()) estado << QStringLiteral("ventana: ") + t->objectName();
        estado << QStringLiteral("barra: ") + principal->StatusBar1->text();
        if (!w || !w->isVisible()) {
            estado << QStringLiteral("cerrada");
            return estado;
        }
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisible() && !c->objectName().isEmpty() && !c->objectName().startsWith(u"qt_"))
                estado << QStringLiteral("muestra: ") + c->objectName();
        if (QWidget* f = QApplication::focusWidget(); f && w->isAncestorOf(f))
            estado << QStringLiteral("foco: ") + f->objectName();
        for (ds::ClientDataset* d : w->findChildren<ds::ClientDataset*>())
            estado << QStringLiteral("datos: %1 %2 %3/%4")
                     .arg(d->objectName())
                     .arg(int(d->state()))
                     .arg(d->state() == ds::State::Inactive ? -1 : d->recNo())
                     .arg(d->state() == ds::State::Inactive ? -1 : d->recordCount());
        return estado;
    }

    // The key of `b`, as the system delivers it: to the focused control, else to the
    // active window.
    static void pulse(QKeyCombination k) {
        QWidget* destino = QApplication::focusWidget();
        if (!destino) destino = QApplication::activeWindow();
        ASSERT_TRUE(destino) << "no window is active";
        QTest::keyClick(destino, k.key(), k.keyboardModifiers());
    }

    recorrido::Escena e;
};

class TeclasDeBotones : public Ventanas, public ::testing::WithParamInterface<int> {
protected:
    void revise(const QString& clase);
};

void TeclasDeBotones::revise(const QString& clase) {
    QList<Boton> botones;
    {
        QPointer<QWidget> w = abra(clase);
        if (!w) {
            cierre();
            return;   // the window walk reports windows that do not open or settle
        }
        // A window that has a control for it holds the focus once open, wherever it was
        // opened from: the keys typed next go to it.
        const QList<QWidget*> controles = w->findChildren<QWidget*>();
        if (std::any_of(controles.begin(), controles.end(), [](QWidget* c) {
                return c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
            })) {
            QWidget* foco = QApplication::focusWidget();
            EXPECT_TRUE(foco && w->isAncestorOf(foco)) << clase.toStdString() << ": no control has the focus once open";
        }
        QHash<QString, int> vistos;
        for (QAbstractButton* b : botones_con_tecla(w)) {
            // What the key of a disabled button does is its window's: nothing in most, the
            // button's action in the few whose keys act on disabled buttons too.
            if (!b->isEnabled()) continue;
            Boton x{b->objectName(), b->text(), vistos[b->objectName() + u'\n' + b->text()]++, kit::captionKey(b->text())};
            x.solo_clic = kit::isClickOnly(*w, *b);
            botones << x;
        }
        cierre();
    }
    for (const Boton& b : botones) {
        SCOPED_TRACE(b.describa(clase));
        bool clic = false;
        QStringList por_tecla;
        {
            QPointer<QWidget> w = abra(clase);
            ASSERT_TRUE(w) << "opened once, not again";
            QAbstractButton* x = busque(w, b);
            ASSERT_TRUE(x);
            QObject::connect(x, &QAbstractButton::clicked, x, [&clic] { clic = true; });
            pulse(b.tecla);
            por_tecla = estado(w);
            cierre();
        }
        if (b.solo_clic) {
            EXPECT_FALSE(clic) << b.describa(clase) << ": click-only, yet its key clicks it";
            continue;
        }
        if (clic) continue;
        QStringList por_clic;
        {
            QPointer<QWidget> w = abra(clase);
            ASSERT_TRUE(w);
            QAbstractButton* x = busque(w, b);
            ASSERT_TRUE(x);
            x->click();
            por_clic = estado(w);
            cierre();
        }
        if (por_tecla != por_clic) {
            QStringList solo_tecla, solo_clic;
            for (const QString& e : por_tecla)
                if (!por_clic.contains(e)) solo_tecla << e;
            for (const QString& e : por_clic)
                if (!por_tecla.contains(e)) solo_clic << e;
            ADD_FAILURE() << b.describa(clase) << ": the key does not do what the click does; after the key only: "
                          << solo_tecla.join(QStringLiteral(" | ")).toStdString()
                          << "; after the click only: " << solo_clic.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

TEST_P(TeclasDeBotones, EveryKeyAButtonShowsDoesWhatItsClickDoes) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) revise(clase);
}

// Every row of the click-only table names a button its window holds (shown or not); the
// window is known by its class, which the table goes by, and a frame's row by one window
// built on the frame.
TEST_F(Ventanas, EveryRowOfTheClickOnlyTableNamesAButtonOfItsWindow) {
    QMap<QString, QStringList> por_ventana;
    QMap<QString, QString> marcos;   // window shown for a frame -> the frame
    for (const teclas_botones::SoloClic& f : teclas_botones::tabla()) {
        const QString ventana = QString::fromLatin1(f.ejemplo ? f.ejemplo : f.ventana);
        por_ventana[ventana] << QString::fromLatin1(f.boton);
        if (f.ejemplo) marcos[ventana] = QString::fromLatin1(f.ventana);
    }
    for (auto it = por_ventana.cbegin(); it != por_ventana.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(ventanas::registrada(it.key()));
        QPointer<QWidget> w = abra(it.key());
        ASSERT_TRUE(w) << "the window does not open";
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), it.key());
        if (marcos.contains(it.key())) EXPECT_TRUE(w->inherits(marcos[it.key()].toLatin1().constData()));
        for (const QString& nombre : it.value())
            EXPECT_FALSE(w->findChildren<QAbstractButton*>(nombre).isEmpty())
                << nombre.toStdString() << " is not a button of the window";
        cierre();
    }
}

INSTANTIATE_TEST_SUITE_P(Registro, TeclasDeBotones, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

} // namespace
