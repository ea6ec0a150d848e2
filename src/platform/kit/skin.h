#pragma once
// The program's colours: a palette tinted from a hue (0-360) and a saturation (0-100),
// and the colours the grids and the status bar paint with.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

#include <initializer_list>

namespace kit {

// The contrast of two colours as the accessibility guidelines measure it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, the lighter over the darker (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// The least contrast a text keeps against its background.
inline constexpr double kReadable = 4.5;
// `text` as it can be read on `background`: unchanged when the two reach `ratio`; else
// the same hue darkened, or lightened where darkening cannot reach it, just as far as it
// takes (black or white at the end).
QColor readableOn(const QColor& background, const QColor& text, double ratio = kReadable);
// `background` as the texts of `texts` can be read on it: unchanged when they all reach
// `ratio`; else the same hue darkened, or lightened where darkening cannot serve them all.
QColor readableBackground(const QColor& background, std::initializer_list<QColor> texts, double ratio = kReadable);

class Skin : public QObject {
    Q_OBJECT
public:
    static Skin& instance();

    int hue() const { return hue_; }
    int saturation() const { return saturation_; }
    void setHueSaturation(int hue, int saturation);   // clamped; applies when changed
    // The setting "COLOR VENTANA PRINCIPAL": hue = value div 100, saturation = value mod 100.
    // Text that is not a whole non-negative number leaves the skin as it is (false).
    bool setColorSetting(const QString& value);

    QPalette palette() const;
    // The skin's own backgrounds keep its texts readable at every hue and saturation.
    QColor activeColor() const;              // background of the waiting status
    QColor selectionColor() const;           // background of selected cells (white or yellow text)
    QColor focusedSelectionText() const { return QColor(Qt::yellow); }   // the focused cell
    QColor selectionText() const { return QColor(Qt::white); }           // other selected cells

    // Puts the palette on the application (called by setHueSaturation when it changes).
    void apply() const;

signals:
    void changed();

private:
    Skin() = default;
    QColor tint(double satFactor, int minSat, int lightness) const;
    int hue_ = 80;
    int saturation_ = 0;
};

inline Skin& skin() { return Skin::instance(); }

} // namespace kit
