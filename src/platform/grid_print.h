#pragma once
// Printing of a grid: the column titles, every row of the dataset's view and the footers,
// under a page header and over a page footer whose macros are replaced per page.

#include "platform/grid.h"

#include <QDateTime>

class QPagedPaintDevice;
class QPainter;

namespace kit {

// Macros (either prefix): &[Page], &[Pages], %[Today] / &[Date], %[Time] / &[Time].
QString expandPrintMacros(const QString& text, int page, int pages, const PrintOptions& o,
                          const QDateTime& now = QDateTime::currentDateTime());

// Paints every page on the device through the painter (begun on it); returns the page
// count. The device's page layout decides the paper and the margins.
int paintGridPages(const Grid& g, QPainter& p, QPagedPaintDevice& device, const PrintOptions& o);

// Writes the grid to a PDF file; false with a message in *error on failure.
bool printGridToPdf(const Grid& g, const QString& path, const PrintOptions& o, QString* error = nullptr);

// The print preview window (printer or PDF from there). Under a dialogs script it is
// recorded as the modal window "Vista preliminar" and not shown.
void previewGrid(Grid& g, const PrintOptions& o);

} // namespace kit
