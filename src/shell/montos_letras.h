#pragma once
// Amounts in Spanish words for printed documents, and the printer map lookup.

#include "platform/core/decimal.h"

#include <QString>

namespace montos {

// The amount in words: "UN MIL CIEN PESOS 50 CENTAVOS M/CTE". Zero or negative amounts give
// empty text. Amounts are rounded to cents (halves to even) before they are split, so 0.995
// reads one unit and no cents. Thousands of millions read "DOS MIL MILLONES"; amounts of a
// million millions or more are out of range: empty text and `*fuera_de_rango` set.
QString numero_a_letras(Decimal monto, const QString& moneda, const QString& fraccion,
                        const QString& final_, bool* fuera_de_rango = nullptr);

// Printer map text ("logical name,installed printer" per line): the installed printer of the
// first line whose name before its first comma, trimmed, equals `logico` (case-sensitive).
// Empty text when no line maps it.
QString impresora_de(const QString& contenido, const QString& logico);

} // namespace montos
