#pragma once

// What a capture window's own steps tell the proposal of a new document's number
// (TMarcoCaptura::nuevo_documento and proponga_numero), which otherwise reads the series'
// current number and has it tested once by the prefix's rule, once by the number rule
// the proposal's assignment runs and once more by itself:
// - prefijos_al_dia: the new row's defaults have just read the series list again, so
//   its PREF_ACTUAL is current and the proposal takes the number from the list;
// - numero_libre: the window's number rule found `numero` free (no document to consult);
// - numero_probado: whether `numero` was found free earlier in this same new-document
//   step: the number rule and the proposal then skip the repeated test.
// All count only inside TMarcoCaptura::nuevo_documento of `marco` (the GUI thread).

#include <QString>

class TMarcoCaptura;

namespace propuesta_numero {
void prefijos_al_dia(const TMarcoCaptura* marco);
void numero_libre(const TMarcoCaptura* marco, const QString& numero);
bool numero_probado(const TMarcoCaptura* marco, const QString& numero);
} // namespace propuesta_numero
