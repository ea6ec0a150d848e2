/*
 * Runs the program or its launcher as a child process and lets a test follow it through its merged
 * output, exit code and process id. A start method is called first; espere, termine and salida
 * then all append what they read to salida_, so no text is lost between calls. por_lanzador_
 * decides whether the process id is the child's own or must be searched for in /proc.
 */
#include "programa.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/prctl.h>

namespace programatest {

QProcessEnvironment entorno(const QString& directorio) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("VELMORA_DIRECTORIO"), directorio);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return e;
}

Corrida::~Corrida() {
    if (proceso_.state() != QProcess::NotRunning) {
        // Goes before the launcher is killed: once that is dead, its child gets another parent and
        // the PPid search no longer finds it.
        if (const pid_t p = pid_programa(); p > 0)
            ::kill(p, SIGKILL);
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
}

void Corrida::programa(const QList<QByteArray>& parametros, const QProcessEnvironment& e) {
    // Through sh, whose printf writes the bytes: QProcess would re-encode them as UTF-8.
    QString guion = QStringLiteral("exec \"$0\"");
    for (const QByteArray& p : parametros) {
        QString octales;
        // Three octal digits after \0 for each byte, so the shell text stays ASCII: '-' (45)
        // becomes \0055.
        for (char c : p)
            octales += QStringLiteral("\\0%1").arg(uint(uchar(c)), 3, 8, QLatin1Char('0'));
        guion += QStringLiteral(" \"$(printf '%b' '%1')\"").arg(octales);
    }
    proceso_.setProcessEnvironment(e);
    proceso_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The path after the script becomes $0, and exec keeps the shell's process id, so processId()
    // is the program's own.
    proceso_.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), guion, QStringLiteral(VELMORA_COMPRAS)});
    proceso_.waitForStarted(10000);
}

void Corrida::lanzador(const QStringList& argumentos, const QProcessEnvironment& e) {
    por_lanzador_ = true;
    proceso_.setProcessEnvironment(e);
    proceso_.start(QStringLiteral(VELMORA_LAUNCHER),
                   QStringList{QStringLiteral("--programa"), QStringLiteral(VELMORA_COMPRAS)} + argumentos);
    proceso_.waitForStarted(10000);
}

bool Corrida::espere(const QString& texto, int ms) {
    const QDeadlineTimer plazo(ms);
    for (;;) {
        salida_ += proceso_.readAll();
        // Searches all the output so far, since a read may end inside the text or inside a UTF-8
        // character.
        if (QString::fromUtf8(salida_).contains(texto))
            return true;
        if (proceso_.state() == QProcess::NotRunning || plazo.hasExpired())
            return false;
        // Waits at most 200 ms a turn, and at least 1 because a negative time would mean no limit.
        proceso_.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(plazo.remainingTime(), 200))));
    }
}

bool Corrida::termine(int ms) {
    // waitForFinished returns false for a process that has already ended, hence the state check
    // first.
    const bool fin = proceso_.state() == QProcess::NotRunning || proceso_.waitForFinished(ms);
    salida_ += proceso_.readAll();
    return fin;
}

int Corrida::codigo() const {
    return proceso_.exitStatus() == QProcess::NormalExit ? proceso_.exitCode() : -1;
}

QString Corrida::salida() {
    salida_ += proceso_.readAll();
    return QString::fromUtf8(salida_);
}

pid_t Corrida::pid_programa() const {
    const pid_t propio = pid_t(proceso_.processId());
    if (!por_lanzador_ || propio <= 0)
        return propio;
    // The launcher's child.
    for (const QString& nombre : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numero = false;
        const int pid = nombre.toInt(&numero);
        if (!numero)
            continue;
        QFile estado(QStringLiteral("/proc/%1/status").arg(pid));
        if (!estado.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& linea : estado.readAll().split('\n'))
            if (linea.startsWith("PPid:") && linea.mid(5).trimmed().toInt() == propio)
                return pid_t(pid);
    }
    return -1;
}

QByteArray linea_de_ordenes(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace programatest
