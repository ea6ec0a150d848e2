#pragma once
// Printing of a grid: a page::Listing of the visible columns, every row of the dataset's
// view and the footers, under a page header and over a page footer whose macros are
// replaced per page.

#include "platform/grid/grid.h"
#include "platform/page/listing.h"

#include <QDateTime>

namespace kit {

// Macros (either prefix): &[Page], &[Pages], %[Today] / &[Date], %[Time] / &[Time].
QString expandPrintMacros(const QString& text, int page, int pages, const PrintOptions& o,
                          const QDateTime& now = QDateTime::currentDateTime());

// The listing the grid prints: its visible columns with their titles, widths, alignments
// and cell texts, and its footers as the totals line.
page::Listing gridListing(const Grid& g, const PrintOptions& o);

// Writes the grid to a PDF file; false with a message in *error on failure.
bool printGridToPdf(const Grid& g, const QString& path, const PrintOptions& o, QString* error = nullptr);

// The preview window TFormMyPreview ("Vista preliminar") with the grid's pages.
void previewGrid(Grid& g, const PrintOptions& o);

} // namespace kit
