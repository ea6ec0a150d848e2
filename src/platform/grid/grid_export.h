#pragma once
// Export of grid rows to text, CSV, HTML, RTF and spreadsheet (.xlsx) files: the visible
// columns in display order, a line of titles, then one line per row as the grid shows it.
// In text and CSV files a text cell starting with "=", "+", "-", "@", a tab or a carriage
// return gets a leading apostrophe, so a spreadsheet opens it as text and not as a formula (numeric columns are
// written as shown; the .xlsx file stores text cells as strings).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kit {

class Grid;

enum class ExportFormat { Text, Csv, Html, Rtf, Xlsx };

// Entries of the save dialog, in ExportFormat order.
QStringList exportFilters();
QString exportFilter(ExportFormat f);
QString extensionOf(ExportFormat f);                                // ".csv"
std::optional<ExportFormat> formatOfFilter(const QString& filter);  // a dialog entry
std::optional<ExportFormat> formatOfName(const QString& name);      // by its extension
// Appends the format's extension unless the name already ends with it (any case; .htm
// counts for HTML).
QString withExtension(const QString& name, ExportFormat f);

// Writes the rows (dataset rows of the grid's view) to path. False with a message in
// *error when the file cannot be written.
bool exportRows(const Grid& g, const std::vector<int>& rows, const QString& path, ExportFormat f,
                QString* error = nullptr);

} // namespace kit
