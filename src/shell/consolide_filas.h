#pragma once
// Marked rows of a document list written as a new consolidation run (CONSOLIDE_FALTANTES):
// the windows that hand several documents at once to the one that called them.

#include <optional>
#include <vector>

namespace ds {
class ClientDataset;
}

// Writes rows `filas` of `origen` (their TIPO and ID) as the items of a new run bound for
// documents of type `tipo_destino`, through `elegidos` (a dataset over CONSOLIDE_FALTANTES
// with the parameter ID), in one apply. Returns the run id; nullopt when the apply is
// refused (its pending rows cancelled, nothing written).
std::optional<int> consolide_filas(ds::ClientDataset& elegidos, ds::ClientDataset& origen, const std::vector<int>& filas,
                                   int tipo_destino);
