#pragma once
// Text measurement that does not depend on the destination: the fonts' own design
// advances (unhinted, no kerning), so a run is as wide in a test, the preview, a PDF and
// on a printer. Destinations draw runs glyph by glyph at these advances.

#include "platform/page/document.h"

#include <QGlyphRun>

namespace page::metrics {

double width(const Font& f, const QString& text);   // inches
double ascent(const Font& f);                       // inches above the baseline
double descent(const Font& f);                      // inches below the baseline
double lineHeight(const Font& f);                   // ascent + descent + leading

// The run's glyphs positioned at the measured advances, in pixels of a device with
// pixelsPerInch, relative to the run's left end on the baseline.
QGlyphRun glyphRun(const Font& f, const QString& text, double pixelsPerInch);

} // namespace page::metrics
