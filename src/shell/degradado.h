#pragma once
// A window (or panel) painted with a vertical gradient from white to the colour of a
// setting kept as an integer (0x00BBGGRR, as Tfdm.color_ventana holds it); its children keep
// their own look. A value that is not a number leaves it as it is. A colour too dark for
// the panel's text is lightened (same hue) until the text reads on every part of it.

#include "platform/kit/skin.h"

#include <QColor>
#include <QString>
#include <QWidget>

inline void pinte_degradado(QWidget* panel, const QString& color) {
    bool ok = false;
    const uint n = color.trimmed().toUInt(&ok);
    if (!panel || !ok) return;
    if (panel->objectName().isEmpty()) panel->setObjectName(QStringLiteral("PDegradado"));
    const QColor c = kit::readableBackground(QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF)),
                                             {panel->palette().color(QPalette::WindowText)});
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %2); }")
                             .arg(panel->objectName(), c.name()));
}
