/*
 * Recognises barcode fonts by their family name and has zint compute the bars for a text. encode
 * answers from a cache and calls run on a miss; positions come out in modules, which moduleWidth
 * converts to inches.
 */
#include "platform/page/barcode.h"

#include <QHash>
#include <zint.h>

#include <limits>

namespace page::barcode {

// Code 39 is tested first, so it wins for a family containing both numbers.
std::optional<Symbology> forFamily(const QString& family) {
    const QString f = family.toLower();
    if (f.contains(QLatin1String("3 of 9")) || f.contains(QLatin1String("39"))) return Symbology::Code39;
    if (f.contains(QLatin1String("128"))) return Symbology::Code128;
    return std::nullopt;
}

QString stripDelimiters(const QString& text) {
    // Two characters are required so that a lone "*" is not taken as both delimiters; "**" gives
    // an empty text.
    if (text.size() >= 2) {
        const QChar a = text.front(), b = text.back();
        if ((a == QLatin1Char('*') && b == QLatin1Char('*')) || (a == QLatin1Char('#') && b == QLatin1Char('#')))
            return text.mid(1, text.size() - 2);
    }
    return text;
}

namespace {

Bars run(Symbology s, const QString& data) {
    Bars out;
    if (data.isEmpty()) return out;
    zint_symbol* sym = ZBarcode_Create();
    if (!sym) return out;
    sym->symbology = s == Symbology::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings, and their symbol is still used.
    if (rc < ZINT_ERROR && sym->vector && sym->width > 0) {
        double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
        for (auto* r = sym->vector->rectangles; r; r = r->next) {
            lo = qMin(lo, double(r->x));
            hi = qMax(hi, double(r->x + r->width));
        }
        // False when there are no rectangles, which also avoids dividing by zero. A span of 180
        // units for 90 modules gives k = 0.5, so a 4-unit bar is 2 modules wide.
        if (hi > lo) {
            const double k = sym->width / (hi - lo);
            for (auto* r = sym->vector->rectangles; r; r = r->next)
                out.bars.emplace_back((r->x - lo) * k, r->width * k);
            out.modules = sym->width;
        }
    }
    ZBarcode_Delete(sym);
    return out;
}

} // namespace

Bars encode(Symbology s, const QString& data) {
    static QHash<QString, Bars> cache;
    const QString key = QString::number(int(s)) + QLatin1Char(':') + data;
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // Refusals are cached too, as empty Bars.
    if (cache.size() > 4096) cache.clear();
    const Bars b = run(s, data);
    cache.insert(key, b);
    return b;
}

// At 15 points a module is 1/72 inch.
double moduleWidth(double fontSize) { return fontSize / 72.0 / 15.0; }

} // namespace page::barcode
