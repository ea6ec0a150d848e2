/*
 * Works out colours that can be read against each other and builds the application's palette from
 * one hue and one saturation. Contrast decides both searches: readableOn moves a text's lightness
 * and readableBackground a background's, each by bisection, until the ratio is reached. The skin's
 * shades come from tint(), and activeColor and selectionColor then pass through
 * readableBackground. A change of hue or saturation puts the palette on the application before
 * changed() goes out.
 */
#include "platform/kit/skin.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace kit {

namespace {

// Undoes the sRGB gamma of one component (0 to 1): a straight line near black, a power curve above
// it. Luminance weights hold only for such linear values.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// `c` with its HSL lightness set to `l` (0 to 1).
QColor withLightness(const QColor& c, double l) {
    // A grey has hue -1 in Qt; 0 stands in for it, which changes nothing at saturation 0.
    const QColor hsl = c.toHsl();
    return QColor::fromHslF(hsl.hslHueF() < 0 ? 0 : hsl.hslHueF(), hsl.hslSaturationF(), std::clamp(l, 0.0, 1.0));
}

// The lightness of `from` moved towards `target` (0 or 1) just as far as it takes to reach
// `ratio` against `against`; invalid when even the end does not.
QColor towards(const QColor& from, double target, const QColor& against, double ratio) {
    const QColor end = withLightness(from, target);
    if (contrastRatio(end, against) < ratio) return {};
    double lo = from.toHsl().lightnessF(), hi = target;   // lo fails, hi reaches it
    // Twenty halvings bring lo and hi within a millionth of each other. hi is the one returned,
    // since it has reached the ratio at every step.
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        (contrastRatio(withLightness(from, mid), against) >= ratio ? hi : lo) = mid;
    }
    return withLightness(from, hi);
}

} // namespace

QColor readableBackground(const QColor& background, std::initializer_list<QColor> texts, double ratio) {
    auto fits = [&](const QColor& b) {
        for (const QColor& t : texts)
            if (contrastRatio(b, t) < ratio) return false;
        return true;
    };
    if (fits(background)) return background;
    // Black is tried first, then white; an end that does not serve all the texts is skipped, as
    // the bisection needs an hi that fits.
    for (double target : {0.0, 1.0}) {
        double lo = background.toHsl().lightnessF(), hi = target;
        if (!fits(withLightness(background, hi))) continue;
        for (int i = 0; i < 20; ++i) {
            const double mid = (lo + hi) / 2;
            (fits(withLightness(background, mid)) ? hi : lo) = mid;
        }
        return withLightness(background, hi);
    }
    // Neither end serves all the texts (black and white ones together, say): the background comes
    // back as it was, below the ratio.
    return background;
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& text, double ratio) {
    if (!background.isValid() || !text.isValid() || contrastRatio(background, text) >= ratio) return text;
    // Darker text on a light background, lighter on a dark one; the other way when the
    // first cannot reach it.
    const bool light = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    // Black contrasts at least as well as white from a background luminance of about 0.18 up, so
    // `light` covers many middling colours too.
    const double first = light ? 0.0 : 1.0;
    for (double target : {first, 1.0 - first})
        if (QColor c = towards(text, target, background, ratio); c.isValid()) return c.toRgb();
    // Reached only with a ratio neither black nor white can give. At 4.5 one of them does: the
    // better of the two gives at least the square root of 21, about 4.58.
    return light ? QColor(Qt::black) : QColor(Qt::white);
}

Skin& Skin::instance() {
    static Skin* s = new Skin;   // lives for the whole run
    return *s;
}

void Skin::setHueSaturation(int hue, int saturation) {
    hue = std::clamp(hue, 0, 360);
    saturation = std::clamp(saturation, 0, 100);
    // Compared after clamping, so 400 on a hue of 360 changes nothing. Setting the initial 80 and
    // 0 on a new skin also ends here: only a direct apply() puts that palette up.
    if (hue == hue_ && saturation == saturation_) return;
    hue_ = hue;
    saturation_ = saturation;
    apply();
    emit changed();
}

bool Skin::setColorSetting(const QString& value) {
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < 0) return false;
    // 12050 gives hue 120 and saturation 50; 40000 gives hue 400, clamped to 360, and saturation
    // 0.
    setHueSaturation(v / 100, v % 100);
    return true;
}

// A colour of the skin's hue: saturation minSat + the skin's saturation x satFactor (percent),
// lightness 0-255.
QColor Skin::tint(double satFactor, int minSat, int lightness) const {
    // With saturation 50, tint(0.6, 35, 200) gives 35 + 30 = 65 percent, which is 166 of 255. Hue
    // 360 wraps to 0.
    const double pct = std::clamp(minSat + saturation_ * satFactor, 0.0, 100.0);
    return QColor::fromHsl(hue_ % 360, int(pct * 255 / 100 + 0.5), lightness);
}

QColor Skin::activeColor() const {
    // The minimum of 35 keeps this coloured even when the skin's saturation is 0. The text is the
    // palette's own, so a change to one needs the other.
    return readableBackground(tint(0.6, 35, 200), {QColor(20, 20, 20)}, kReadable).toRgb();
}

QColor Skin::selectionColor() const {
    // At saturation 0 this is grey 100, about 5.9 against white and 5.5 against yellow, and stays.
    // A strong yellow hue is too light for both and gets darkened.
    return readableBackground(tint(0.9, 0, 100), {selectionText(), focusedSelectionText()}, kReadable).toRgb();
}

QPalette Skin::palette() const {
    QPalette p;
    const QColor window = tint(0.3, 0, 238);
    const QColor button = tint(0.35, 0, 230);
    const QColor text(20, 20, 20);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, tint(0.05, 0, 253));
        p.setColor(group, QPalette::AlternateBase, tint(0.2, 0, 245));
        p.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        // Frames draw their edges with these: the lightness must keep falling from Light to
        // Shadow, with Button (230) between Midlight and Mid, for raised and sunken to show.
        p.setColor(group, QPalette::Light, tint(0.2, 0, 252));
        p.setColor(group, QPalette::Midlight, tint(0.3, 0, 242));
        p.setColor(group, QPalette::Mid, tint(0.4, 0, 190));
        p.setColor(group, QPalette::Dark, tint(0.4, 0, 150));
        p.setColor(group, QPalette::Shadow, tint(0.4, 0, 90));
        p.setColor(group, QPalette::Highlight, selectionColor());
        p.setColor(group, QPalette::HighlightedText, selectionText());
        p.setColor(group, QPalette::PlaceholderText, QColor(120, 120, 120));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Button, button);
    // A disabled field takes the window's colour in place of the near-white base.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::Highlight, tint(0.3, 0, 170));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::white);
    return p;
}

void Skin::apply() const {
    // Without an application nothing is put up, and setting the same colour later does not retry:
    // apply() has to be called once it exists.
    if (qApp) QApplication::setPalette(palette());
}

} // namespace kit
