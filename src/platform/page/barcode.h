#pragma once
// Barcodes through zint: a text drawn in a barcode font becomes the bars of its
// symbology.

#include "platform/page/document.h"

#include <optional>
#include <utility>
#include <vector>

namespace page::barcode {

// The symbology a font family stands for: one containing "3 of 9" or "39" is Code 39, one
// containing "128" Code 128 (case does not matter); nullopt for a text font.
std::optional<Symbology> forFamily(const QString& family);

// The text a barcode font prints without its start and stop delimiters ("*A1*" and
// "#A1#" give "A1"); the text itself when it is not delimited.
QString stripDelimiters(const QString& text);

struct Bars {
    int modules = 0;                              // width of the symbol in modules
    std::vector<std::pair<double, double>> bars;  // (start, width) in modules
    bool ok() const { return modules > 0 && !bars.empty(); }
};

// The symbol of data; empty Bars when the symbology refuses the data. Cached.
Bars encode(Symbology s, const QString& data);

// Width of one module for a barcode font of the given size in points, in inches.
double moduleWidth(double fontSize);

} // namespace page::barcode
