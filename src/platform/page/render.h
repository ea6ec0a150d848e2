#pragma once
// Plays a recording on a painter: the PDF file, the printer, the preview and pictures of
// pages all draw through here.

#include "platform/page/document.h"

#include <QImage>

class QPainter;
class QPagedPaintDevice;

namespace page {

// Draws one page; the painter's origin is the sheet's top-left corner and its unit one
// device pixel, pixelsPerInch of them to the inch.
void paintPage(QPainter& p, const Page& page, double pixelsPerInch);

// Draws pages from..to (1-based, inclusive; to < 1 = the last) on a paged device whose
// painter p is begun, one device page each, giving every device page its recorded size
// when the device takes it (full page, no margins).
void paintPages(QPainter& p, QPagedPaintDevice& device, const Document& doc, int from = 1, int to = 0);
// One page of such a run: a new device page unless it is the run's first, with the page's
// size when it differs from the device's.
void paintNextPage(QPainter& p, QPagedPaintDevice& device, const Page& page, bool first);

// Gives the device's next page the size (inches), full page without margins.
void setDevicePage(QPagedPaintDevice& device, QSizeF inches);

// A picture of one page at dpi, on white.
QImage renderPage(const Page& page, double dpi);

} // namespace page
