#include "platform/kit/skin.h"

#include <QApplication>
#include <algorithm>

namespace kit {

Skin& Skin::instance() {
    static Skin* s = new Skin;   // lives for the whole run
    return *s;
}

void Skin::setHueSaturation(int hue, int saturation) {
    hue = std::clamp(hue, 0, 360);
    saturation = std::clamp(saturation, 0, 100);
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
    setHueSaturation(v / 100, v % 100);
    return true;
}

// A colour of the skin's hue: saturation minSat + the skin's saturation x satFactor (percent),
// lightness 0-255.
QColor Skin::tint(double satFactor, int minSat, int lightness) const {
    const double pct = std::clamp(minSat + saturation_ * satFactor, 0.0, 100.0);
    return QColor::fromHsl(hue_ % 360, int(pct * 255 / 100 + 0.5), lightness);
}

QColor Skin::activeColor() const { return tint(0.6, 35, 200); }

QColor Skin::selectionColor() const { return tint(0.9, 0, 100); }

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
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(140, 140, 140));
    p.setColor(QPalette::Disabled, QPalette::Highlight, tint(0.3, 0, 170));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::white);
    return p;
}

void Skin::apply() const {
    if (qApp) QApplication::setPalette(palette());
}

} // namespace kit
