#pragma once
// Picture resampling with a 3-lobe Lanczos filter (separable: rows, then columns),
// answering a 24-bit picture (QImage::Format_RGB888) of exactly the size asked.

#include <QImage>

namespace kit {

// `origen` resampled to `tamano`; an empty picture or size answers an empty picture.
QImage lanczos3(const QImage& origen, QSize tamano);

// The size `porcentaje` % of `s`, fractions dropped.
inline QSize escala(QSize s, int porcentaje) { return {s.width() * porcentaje / 100, s.height() * porcentaje / 100}; }

} // namespace kit
