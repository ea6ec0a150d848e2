// Child process of the interruption test: saves purchase invoices the way the invoice
// window does, until it is killed.
//
//   velmora-test-purchase-save-child <database> <documents> <pause step>
//
// For each document: a pending-quantity run over the order of the test's fixture
// (committed on its own, as the window's picker does), then, in one transaction, a new
// id, the header in the automatic series "A1" with the number the window proposed (the
// series' next number read before the save) and 10 lines of one unit of P1, then the
// commit. Before each step it prints "paso <n>" (n counts from 0 across documents) and,
// after each commit, "guardado <id>"; at step <pause step> it prints "pausa" and waits on
// its standard input for ever, so the test can kill it at that exact point (-1: never).
// It exits 0 after <documents> documents, 2 on a database error.

#include "purchase_fixture.h"
#include "support/engine_loading.h"
#include "support/engine_memory.h"

#include <cstdio>
#include <cstdlib>

using namespace compras;

namespace {

int g_paso = 0;
int g_pausa = -1;

void paso() {
    std::printf("paso %d\n", g_paso);
    std::fflush(stdout);
    if (g_paso++ == g_pausa) {
        std::printf("pausa\n");
        std::fflush(stdout);
        for (;;)
            if (std::getchar() == EOF)
                std::abort();
    }
}

} // namespace

int main(int argc, char** argv) {
    // Started again and again by a test: the engine's memory and library searches as in a
    // test process.
    testsupport::keepEngineMemory();
    testsupport::shortenEngineLibrarySearch();
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <database> <documents> <pause step>\n", argv[0]);
        return 1;
    }
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    const int documentos = std::atoi(argv[2]);
    g_pausa = std::atoi(argv[3]);
    try {
        fb::Database db;
        attach_when_free(db, ruta);
        const int orden = int(db.scalar(QStringLiteral("select min(ordc_id) from ordenes_compra where pref_pre <> 'DEMO'")).toInt());
        for (int d = 0; d < documentos; ++d) {
            paso();
            const int run = corrida(db, 21, {{23, orden}});
            const QString propuesto =
                db.scalar(QStringLiteral("select pref_actual from prefijos where tido_cod = 21 and pref_pre = 'A1'")).toString();
            fb::Transaction tr(db);
            paso();
            const int id = nuevo_id(db, 21, &tr);
            inserte(db, Cabecera{21, id, propuesto, run, QStringLiteral("A1")}, &tr);
            for (int i = 1; i <= 10; ++i) {
                paso();
                inserte(db, Linea{21, id, i}, &tr);
            }
            paso();
            tr.commit();
            std::printf("guardado %d\n", id);
            std::fflush(stdout);
        }
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 2;
    }
    return 0;
}
