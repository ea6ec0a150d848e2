/*
 * Takes a new run number from a stored procedure, copies the type and id of each marked row under
 * it, and saves the rows together.
 */
#include "shell/consolide_filas.h"

#include "platform/ds/dataset.h"
#include "shell/fdm.h"

std::optional<int> consolide_filas(ds::ClientDataset& elegidos, ds::ClientDataset& origen, const std::vector<int>& filas,
                                   int tipo_destino) {
    // The procedure must run before its ID parameter is read; that value identifies the run.
    fdm->IdConsolide->execProc();
    const int id = int(fdm->IdConsolide->param(QStringLiteral("ID")).toInt());
    elegidos.close();
    elegidos.setParam(QStringLiteral("ID"), 0);
    elegidos.open();
    const int tipo = origen.field(QStringLiteral("TIPO")).index();
    const int ident = origen.field(QStringLiteral("ID")).index();
    int item = 0;
    for (int fila : filas) {
        elegidos.append();
        elegidos.field(QStringLiteral("CEFA_ID")) = id;
        // Items count from 0 in the order of filas: rows 4 and 7 become items 0 and 1.
        elegidos.field(QStringLiteral("CEFA_ITEM")) = item++;
        elegidos.field(QStringLiteral("CEFA_TIPOORI")) = origen.value(fila, tipo);
        elegidos.field(QStringLiteral("CEFA_IDORI")) = origen.value(fila, ident);
        elegidos.field(QStringLiteral("CEFA_TIPODES")) = tipo_destino;
        elegidos.post();
    }
    // One apply: a refused one leaves no run.
    if (elegidos.applyUpdates(0) != 0) {
        // The refused rows are dropped so that a later apply cannot send them.
        elegidos.cancelUpdates();
        return std::nullopt;
    }
    return id;
}
