#include "platform/page/metrics.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <array>
#include <memory>

namespace page::metrics {

namespace {

// One face (family and style as the fonts installed resolve it), measured in font units.
struct Face {
    QRawFont design;             // at unitsPerEm pixels: advances in font units
    double em = 1;               // units per em
    double ascent = 0, descent = 0, leading = 0;   // in em
    QHash<quint32, double> advances;               // glyph -> em
    QHash<int, QRawFont> sized;                    // drawing fonts by 1/64 pixel size
    // Latin-1 characters -> em (negative: not looked up yet). A character maps to one
    // glyph through the font's character map, so a run of them is the sum of theirs.
    std::array<double, 256> latin;

    double advance(quint32 glyph) {
        auto it = advances.constFind(glyph);
        if (it != advances.constEnd()) return *it;
        const QList<QPointF> a = design.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
        const double v = a.isEmpty() ? 0 : a.first().x() / em;
        advances.insert(glyph, v);
        return v;
    }
};

Face& face(const Font& f) {
    // The faces last asked for, by the family as written: a listing measures every cell of
    // a report in two or three fonts, and the key below costs more than the measuring.
    struct Recent {
        QString family;
        bool bold = false, italic = false;
        Face* face = nullptr;
    };
    static std::array<Recent, 4> recent;
    static size_t nextRecent = 0;
    for (const Recent& r : recent)
        if (r.face && r.bold == f.bold && r.italic == f.italic && r.family == f.family) return *r.face;
    auto remember = [&f](Face& fc) -> Face& {
        recent[nextRecent++ % recent.size()] = Recent{f.family, f.bold, f.italic, &fc};
        return fc;
    };

    static QHash<QString, std::shared_ptr<Face>> faces;
    const QString key = f.family.toLower() + QLatin1Char('|') + QLatin1Char(f.bold ? 'b' : '-') +
                        QLatin1Char(f.italic ? 'i' : '-');
    auto it = faces.constFind(key);
    if (it != faces.constEnd()) return remember(**it);
    auto fc = std::make_shared<Face>();
    fc->latin.fill(-1);
    QFont q(f.family);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setPixelSize(100);
    q.setHintingPreference(QFont::PreferNoHinting);
    fc->design = QRawFont::fromFont(q);
    fc->em = fc->design.isValid() && fc->design.unitsPerEm() > 0 ? fc->design.unitsPerEm() : 1000;
    fc->design.setPixelSize(fc->em);
    if (fc->design.isValid()) {
        fc->ascent = fc->design.ascent() / fc->em;
        fc->descent = fc->design.descent() / fc->em;
        fc->leading = fc->design.leading() / fc->em;
    } else {
        fc->ascent = 0.9;
        fc->descent = 0.2;
    }
    faces.insert(key, fc);
    return remember(*fc);
}

} // namespace

double width(const Font& f, const QString& text) {
    if (text.isEmpty()) return 0;
    Face& fc = face(f);
    if (!fc.design.isValid()) return text.size() * 0.5 * f.size / 72.0;
    double em = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u > 0xff) {   // beyond Latin-1: the whole run through the character map
            em = 0;
            for (quint32 g : fc.design.glyphIndexesForString(text)) em += fc.advance(g);
            return em * f.size / 72.0;
        }
        double& a = fc.latin[u];
        if (a < 0) {
            const QList<quint32> g = fc.design.glyphIndexesForString(QString(ch));
            a = g.isEmpty() ? 0 : fc.advance(g.first());
        }
        em += a;
    }
    return em * f.size / 72.0;
}

double ascent(const Font& f) { return face(f).ascent * f.size / 72.0; }
double descent(const Font& f) { return face(f).descent * f.size / 72.0; }
double lineHeight(const Font& f) {
    const Face& fc = face(f);
    return (fc.ascent + fc.descent + fc.leading) * f.size / 72.0;
}

QGlyphRun glyphRun(const Font& f, const QString& text, double pixelsPerInch) {
    Face& fc = face(f);
    QGlyphRun run;
    if (!fc.design.isValid() || text.isEmpty()) return run;
    const double px = f.size * pixelsPerInch / 72.0;
    const int key = qRound(px * 64);
    auto it = fc.sized.find(key);
    if (it == fc.sized.end()) {
        QRawFont r = fc.design;
        r.setPixelSize(px);
        it = fc.sized.insert(key, r);
    }
    const QList<quint32> glyphs = fc.design.glyphIndexesForString(text);
    QList<QPointF> pos;
    pos.reserve(glyphs.size());
    double x = 0;
    for (quint32 g : glyphs) {
        pos.append(QPointF(x, 0));
        x += fc.advance(g) * px;
    }
    run.setRawFont(*it);
    run.setGlyphIndexes(glyphs);
    run.setPositions(pos);
    run.setUnderline(f.underline);
    return run;
}

} // namespace page::metrics
