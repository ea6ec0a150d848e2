#pragma once
// The program and its launcher run as processes, headless, for the tests of the whole
// program: start-up refusals and their exit status, signals, the password's way from the
// launcher, a second program on one embedded database.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

namespace programatest {

// Text the program writes once a session has started.
inline const QString kSesionIniciada = QStringLiteral("Sesión iniciada: ");

// Environment of a headless run with its own application directory.
QProcessEnvironment entorno(const QString& directorio);

// One run of the program (directly, the parameters as bytes) or of the launcher.
class Corrida {
public:
    Corrida() { proceso_.setProcessChannelMode(QProcess::MergedChannels); }
    ~Corrida();

    // The program with these parameters after its name, passed byte for byte (a scrambled
    // password may hold any byte but 0).
    void programa(const QList<QByteArray>& parametros, const QProcessEnvironment& e);
    // The launcher with these arguments (text) and the program as --programa.
    void lanzador(const QStringList& argumentos, const QProcessEnvironment& e);

    // Waits until the output holds `texto`; false when the run ended or the time passed first.
    bool espere(const QString& texto, int ms = 60000);
    // Waits for the end; false when it did not end within ms.
    bool termine(int ms = 60000);
    int codigo() const;          // exit status; -1 when it did not exit normally
    QString salida();            // everything written so far
    // The program's process id: the run itself, or the launcher's child.
    pid_t pid_programa() const;
    QProcess& proceso() { return proceso_; }

private:
    QProcess proceso_;
    QByteArray salida_;
    bool por_lanzador_ = false;
};

// The program's command line as /proc shows it (arguments separated by byte 0).
QByteArray linea_de_ordenes(pid_t pid);

} // namespace programatest
