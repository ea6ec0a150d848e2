#pragma once
// A window (or panel) painted with a vertical gradient from white to the colour of a
// setting kept as an integer (0x00BBGGRR, as Tfdm.color_ventana holds it); its children keep
// their own look. A value that is not a number leaves it as it is.

#include <QColor>
#include <QString>
#include <QWidget>

inline void pinte_degradado(QWidget* panel, const QString& color) {
    bool ok = false;
    const uint n = color.trimmed().toUInt(&ok);
    if (!panel || !ok) return;
    if (panel->objectName().isEmpty()) panel->setObjectName(QStringLiteral("PDegradado"));
    const QColor c(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %2); }")
                             .arg(panel->objectName(), c.name()));
}
