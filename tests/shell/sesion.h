#pragma once
// A running session for the shell's tests: the program's folder layout on copies of the
// template databases, an application directory of its own, the main data module and the
// area data modules created in the program's order, a main window, and the connections
// opened as the program does with the launcher's parameters (user, company, password,
// location).

#include "platform/kit/dialogs.h"
#include "support/testdb.h"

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
class Tfdm;
class Tfprincipal;

namespace shelltest {

// Dialog script whose unscripted questions fail the running test.
struct Guion : kit::dialogs::Script {
    Guion() {
        onUnscripted([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
    }
};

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
    explicit Sesion(const QString& usuario = QStringLiteral("ADMIN"), Inicio inicio = Inicio::Conectada);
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

} // namespace shelltest
