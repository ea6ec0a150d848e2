#pragma once
// A running session for the shell's tests: the program's folder layout on copies of the
// template databases, an application directory of its own, the main data module and the
// area data modules created in the program's order, a main window, and the connections
// opened as the program does with the launcher's parameters (user, company, password,
// location).

#include "platform/kit/dialogs.h"
#include "support/testdb.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QString>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class Modulos;
class QObject;
class QWidget;
class Tfdm;
class Tfprincipal;
namespace kit {
class Grid;
class Window;
} // namespace kit

namespace shelltest {

// Dialog script of a test (an unscripted question fails the running test: the test main
// installs that handler for every script).
using Guion = kit::dialogs::Script;

// Document type 999 of the test databases' own table DOCUMENTO_PRUEBA, known to the
// numbering and document lookups while the object lives.
struct TipoPrueba {
    static constexpr int kTipo = 999;
    TipoPrueba();
    ~TipoPrueba();
    TipoPrueba(const TipoPrueba&) = delete;
    TipoPrueba& operator=(const TipoPrueba&) = delete;
};

class Sesion {
public:
    // Conectada: connected as the launcher's start-up would leave it. SinConectar: the
    // modules and the main window only, for tests that run the start-up themselves
    // (Tfprincipal::parametros + FormActivate).
    enum class Inicio { Conectada, SinConectar };
    // plantilla: the company template copied for company 001 (the shipped demo company is
    // testsupport::kCompanyTemplate).
    explicit Sesion(const QString& usuario = QStringLiteral("ADMIN"), Inicio inicio = Inicio::Conectada,
                    const QString& plantilla = QString::fromLatin1(testsupport::kTestCompanyTemplate));
    ~Sesion();

    testsupport::TestLayout layout;
    QTemporaryDir directorio;   // application directory (ERRORES.TXT, impresoras.cfg)
    Tfdm* dm = nullptr;
    Tfprincipal* principal = nullptr;

    // The launcher's command line for this layout: ENTRADA, user, company, scrambled
    // password, location.
    void parametros(const QString& usuario, const QByteArray& clave = "clave");

    QString archivoErrores() const;
    QStringList lineasErrores() const;   // lines of ERRORES.TXT (none when missing)
    // Entries of ERRORES.TXT read byte for byte: each starts "yyyy/MM/dd,HH:mm:ss," at a
    // line's start and runs on over the lines of a multi-line message; its own final line
    // end is not part of it.
    QStringList entradasErrores() const;

private:
    std::unique_ptr<Modulos> modulos_;   // the program block's data modules
};

// ---- working a window's widgets

// A window opened as a child of the session's main window, its events processed (a window
// that failed to build is gone when this returns).
template <class W>
QPointer<W> abra(Sesion& s, W* w = new W) {
    QPointer<W> p(w);
    abra_ventana(s, w);
    return p;
}
void abra_ventana(Sesion& s, kit::Window* w);
// A key pressed on a widget; windows it closed are released.
void tecla(QWidget* en, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
// A double click on a grid cell (dataset row, grid column), as the user makes it (the
// grid's window may close on it).
void doble_clic(kit::Grid* g, int fila, int columna);
// Modal windows are gone and the main window is active again, as the window system leaves
// it when a modal window closes.
void vuelva(Sesion& s);

// Base of window tests: a connected session whose main window shows (without running the
// start-up), a dialog script, and every child window closed without a question at the end.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() = default;
    // On a copy of that company template.
    explicit WindowTest(const QString& plantilla) : s(QStringLiteral("ADMIN"), Sesion::Inicio::Conectada, plantilla) {}
    void SetUp() override;
    void TearDown() override;
    Sesion s;
    Guion guion;
};

} // namespace shelltest
