#pragma once
// The program's colours: a palette tinted from a hue (0-360) and a saturation (0-100),
// and the colours the grids and the status bar paint with.

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

namespace kit {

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
    QColor activeColor() const;              // background of the waiting status
    QColor selectionColor() const;           // background of selected cells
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
