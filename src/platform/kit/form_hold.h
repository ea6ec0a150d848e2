#pragma once
// Holding the editors of a dataset while code writes many of its fields.
//
//   {
//       kit::FormsHeld una_vez(*CFactura);   // the new document's defaults
//       CFactura->append();
//       CFactura->field("FACO_FECHA") = hoy;
//       ...
//   }                                        // the editors show the row once, here
//
// A Form refreshes every editor it binds each time a field of the current row is written
// (by code or by a change rule), the row moves, the dataset reloads or changes state.
// While a hold on its dataset stands, it only notes what happened; when the last hold on
// that dataset ends, each Form that noted something shows the current row once: as a
// reload when the row moved, reloaded or went back to browsing (typing in progress is
// dropped, as then), else keeping the editors where the user is typing.

#include "platform/ds/dataset.h"

#include <QPointer>

namespace kit {

class FormsHeld {
public:
    explicit FormsHeld(ds::ClientDataset& dataset);
    ~FormsHeld();
    FormsHeld(const FormsHeld&) = delete;
    FormsHeld& operator=(const FormsHeld&) = delete;

private:
    const ds::ClientDataset* key_;
    QPointer<ds::ClientDataset> ds_;
};

} // namespace kit
