#pragma once
// Small helpers every benchmark uses to time its runs and print its headline figures.

#include "platform/fb/firebird.h"
#include "platform/kit/dialogs.h"
#include "../tests/support/demo_documents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <optional>
#include <firebird/Interface.h>
#include <stdexcept>
#include <string>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// CPU time of the calling thread (ms): the embedded engine works in it, so this tells a
// busy machine's waiting apart from the work itself.
inline double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The middle value (the upper one of an even count; 0 for none).
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One "SUMMARY <name> <value> <unit> <target>" line on stdout, as bench/run expects.
inline void summary(const char* name, double value, const char* unit, const char* target) {
    std::printf("SUMMARY %s %.2f %s %s\n", name, value, unit, target);
    std::fflush(stdout);
}

// A dialogs script under which no box blocks a bench: an unexpected one is counted and told.
struct SinCajas {
    kit::dialogs::Script script;
    int inesperadas = 0;
    SinCajas() {
        script.onUnscripted([this](const QString& texto) {
            ++inesperadas;
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(texto));
        });
    }
};

// The bench's company database: the file VELMORA_BENCH_BASE names (kept between runs, so
// it is loaded once), else one in dir. Copied from the company template when missing, and
// then *nueva is set: it is to be loaded.
inline QString base_de_bench(const QTemporaryDir& dir, bool* nueva) {
    const QString guardada = qEnvironmentVariable("VELMORA_BENCH_BASE");
    const QString ruta = guardada.isEmpty() ? dir.filePath(QStringLiteral("velmora.fdb")) : guardada;
    *nueva = !QFileInfo::exists(ruta);
    if (*nueva) {
        const QString plantilla = QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(QStringLiteral("velmora.fdb"));
        if (!QFile::copy(plantilla, ruta))
            throw std::runtime_error("cannot copy the company template (build velmora_templates)");
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return ruta;
}

// Forced writes (off unless `forzadas`) and the page buffers of a database's header (0: left
// as they are), through the object API (a bench database held in memory as a company
// database on a server would be; forced writes on as the templates and every user's
// database have them, for the durable figures).
inline void ajuste_base_una_vez(const QString& path, int buffers, bool forzadas) {
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    dpb->insertInt(&st, isc_dpb_force_write, forzadas ? 1 : 0);
    if (buffers > 0) dpb->insertInt(&st, isc_dpb_set_page_buffers, buffers);
    IProvider* provider = master->getDispatcher();
    const QByteArray file = QFile::encodeName(path);
    try {
        IAttachment* att = provider->attachDatabase(&st, file.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
    } catch (const FbException& e) {
        char texto[1024];
        master->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        provider->release();
        dpb->dispose();
        st.dispose();
        throw std::runtime_error(std::string("cannot set the database's header: ") + texto);
    }
    provider->release();
    dpb->dispose();
    st.dispose();
}

// Switching forced writes reopens the file in the engine, which now and then refuses it for
// a moment ("lock" I/O error) while another attachment of the process has it open: tried
// again a few times.
inline void ajuste_base(const QString& path, int buffers, bool forzadas = false) {
    for (int intento = 1;; ++intento) {
        try {
            ajuste_base_una_vez(path, buffers, forzadas);
            return;
        } catch (const std::runtime_error& e) {
            if (intento == 5) throw;
            std::fprintf(stderr, "%s; trying again\n", e.what());
            QThread::msleep(200);
        }
    }
}

// The template `plantilla` of VELMORA_TEMPLATE_DIR copied into `dir` as `nombre`, writable,
// with forced writes off (as the tests' copies have them): a bench that writes measures
// the program's work, not the disk's flush time.
inline QString copie_plantilla(const QTemporaryDir& dir, const char* plantilla, const char* nombre) {
    const QString ruta = dir.filePath(QString::fromLatin1(nombre));
    if (!dir.isValid()
        || !QFile::copy(QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(QString::fromLatin1(plantilla)), ruta))
        throw std::runtime_error("cannot copy the template (build velmora_templates)");
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ajuste_base(ruta, 0);
    return ruta;
}

// Runs st (prepared) for `id` and reads every column of every row; answers the rows read.
inline int lea_todo(fb::Statement& st, const fb::Value& id) {
    st.bind(0, id);
    st.execute();
    int filas = 0;
    while (st.next()) {
        for (int c = 0; c < int(st.columns().size()); ++c)
            (void)st.value(c);
        ++filas;
    }
    return filas;
}

// A print procedure against the plain select of the same rows, both prepared and run for
// `id` in turn (the plain one first) `rondas` times after a check that each gives `filas`
// rows: the medians in ms (procedure, plain), or nullopt when a row count differs.
inline std::optional<std::pair<double, double>> procedimiento_y_crudo(fb::Statement& proc, fb::Statement& crudo,
                                                                      const fb::Value& id, int filas, int rondas) {
    if (lea_todo(proc, id) != filas || lea_todo(crudo, id) != filas)
        return std::nullopt;
    std::vector<double> tp, tc;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        lea_todo(crudo, id);
        tc.push_back(ms(t));
        t.restart();
        lea_todo(proc, id);
        tp.push_back(ms(t));
    }
    return std::pair{median(tp), median(tc)};
}

// procedimiento_y_crudo for the print procedure `nombre`, reported: a line on stderr and
// "SUMMARY <nombre>_ms" and "SUMMARY <nombre>_ratio" (target <=2). Answers main's exit
// status: 1 when a row count differs.
inline int informe_procedimiento(const char* nombre, fb::Statement& proc, fb::Statement& crudo, const fb::Value& id,
                                 int filas, int rondas) {
    const auto tiempos = procedimiento_y_crudo(proc, crudo, id, filas, rondas);
    if (!tiempos) {
        std::fprintf(stderr, "unexpected row count\n");
        return 1;
    }
    const auto [p, c] = *tiempos;
    std::fprintf(stderr, "%s %.2f ms, plain select %.2f ms (%d lines, median of %d)\n", nombre, p, c, filas, rondas);
    summary((std::string(nombre) + "_ms").c_str(), p, "ms", "-");
    summary((std::string(nombre) + "_ratio").c_str(), p / c, "ratio", "<=2");
    return 0;
}

} // namespace bench
