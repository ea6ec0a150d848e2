// The grid's find dialog: a modal window over the grid that looks for a text in the
// cells as they are shown, row after row from the current one.

#include "platform/grid/grid.h"
#include "platform/grid/grid_parts.h"
#include "platform/kit/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit {

namespace {

// AnyPart leaves the switch for the last line, which so serves as the default as well. An empty
// search text would match each cell there; findFrom() turns it away beforehand.
bool matches(const QString& cell, const FindOptions& o) {
    const Qt::CaseSensitivity cs = o.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (o.match) {
    case FindMatch::WholeField: return cell.compare(o.text, cs) == 0;
    case FindMatch::FromBeginning: return cell.startsWith(o.text, cs);
    case FindMatch::AnyPart: break;
    }
    return cell.contains(o.text, cs);
}

// "Buscar": the text, where, how; "Buscar siguiente" finds the next row and keeps the
// dialog open, Esc or "Cancelar" closes it and leaves the options with the grid.
class FindDialog : public Window {
public:
    explicit FindDialog(Grid* g) : grid_(g) {
        setObjectName(QStringLiteral("FBuscarRejilla"));
        setWindowTitle(QStringLiteral("Buscar"));
        setPlacement([](QSize, int) { return QRect(0, 0, 380, 170); });
        // The controls start from the options kept in the grid, so a dialog opened again shows the
        // last search.
        const FindOptions& o = g->findOptions();
        auto* texto = new QLineEdit(o.text, this);
        texto->setObjectName(QStringLiteral("EBuscar"));
        auto* columna = new QComboBox(this);
        columna->setObjectName(QStringLiteral("CBColumna"));
        // The data -1 means all columns: findFrom() searches the visible ones for a number outside
        // the column range.
        columna->addItem(QStringLiteral("Todas las columnas"), -1);
        for (int c : g->visibleColumns()) columna->addItem(g->column(c).title(), c);
        const int actual = g->currentColumn();
        // The current column goes before the remembered one. findData() gives -1 for a column not
        // in the list, a hidden one for example, and qMax turns that into entry 0, all columns.
        columna->setCurrentIndex(qMax(0, columna->findData(actual >= 0 ? actual : o.column)));
        auto* coincidencia = new QComboBox(this);
        coincidencia->setObjectName(QStringLiteral("CBCoincidencia"));
        coincidencia->addItem(QStringLiteral("Cualquier parte del campo"), int(FindMatch::AnyPart));
        coincidencia->addItem(QStringLiteral("Campo completo"), int(FindMatch::WholeField));
        coincidencia->addItem(QStringLiteral("Inicio del campo"), int(FindMatch::FromBeginning));
        coincidencia->setCurrentIndex(coincidencia->findData(int(o.match)));
        auto* mayusculas = new QCheckBox(QStringLiteral("Distinguir mayúsculas y minúsculas"), this);
        mayusculas->setObjectName(QStringLiteral("CBMayusculas"));
        mayusculas->setChecked(o.caseSensitive);
        auto* siguiente = new QPushButton(QStringLiteral("Buscar siguiente"), this);
        siguiente->setObjectName(QStringLiteral("BSiguiente"));
        // Enter is bound to the search below, so neither button is left to take it as a dialog's
        // default button.
        siguiente->setAutoDefault(false);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        cancelar->setObjectName(QStringLiteral("BCancelar"));
        cancelar->setAutoDefault(false);

        auto* formulario = new QFormLayout;
        formulario->addRow(QStringLiteral("Texto a buscar:"), texto);
        formulario->addRow(QStringLiteral("Buscar en:"), columna);
        formulario->addRow(QStringLiteral("Coincidencia:"), coincidencia);
        formulario->addRow(mayusculas);
        auto* botones = new QHBoxLayout;
        botones->addStretch(1);
        botones->addWidget(siguiente);
        botones->addWidget(cancelar);
        auto* l = new QVBoxLayout(this);
        l->addLayout(formulario);
        l->addLayout(botones);

        // Enter in the text looks for the next row as the button does.
        bindKey(Qt::Key_Return, [siguiente] { siguiente->click(); });
        connect(siguiente, &QPushButton::clicked, this, [this, texto, columna, coincidencia, mayusculas] {
            // The QPointer turns null if the grid is destroyed while the dialog is open.
            if (!grid_) return;
            // This is the grid's own options object, so the choices are kept even when the text is
            // empty and no search runs.
            FindOptions& f = grid_->findOptions();
            f.text = texto->text();
            f.column = columna->currentData().toInt();
            f.match = FindMatch(coincidencia->currentData().toInt());
            f.caseSensitive = mayusculas->isChecked();
            if (f.text.isEmpty()) return;
            if (!grid_->findNext(f))
                dialogs::information(QStringLiteral("No se encontró el texto \"%1\".").arg(f.text), this);
        });
        connect(cancelar, &QPushButton::clicked, this, [this] { done(Cancelled); });
    }

private:
    QPointer<Grid> grid_;
};

} // namespace

void Grid::setFindDialog(bool v) { d->findDialog = v; }
bool Grid::findDialog() const { return d->findDialog; }
// Gives the stored options themselves and not a copy; the dialog changes them in place.
FindOptions& Grid::findOptions() { return d->findOptions; }

void Grid::showFindDialog() {
    if (!d->dataset || !d->dataset->isActive()) return;
    (new FindDialog(this))->showModal(this);
}

// Returns row and column of the first match after row from, or {-1, -1}; a from of -1 starts at
// row 0. It moves no cursor and does not go round to the top. As each search starts on a later
// row, a second match in the same row is passed over.
std::pair<int, int> Grid::findFrom(const FindOptions& o, int from) const {
    if (!d->dataset || !d->dataset->isActive() || o.text.isEmpty()) return {-1, -1};
    std::vector<int> columnas;
    // A column asked for by number is searched even if it is hidden.
    if (o.column >= 0 && o.column < columnCount()) columnas.push_back(o.column);
    else columnas = visibleColumns();
    // The loop has no limit of its own because rowCount() can grow on the way: with 50 rows
    // fetched, reaching row 50 calls fetchMore(), and the search ends when nothing more comes.
    for (int r = qMax(0, from + 1);; ++r) {
        // Rows not fetched yet are read as the search reaches them.
        if (r >= d->dataset->rowCount() && (!d->dataset->canFetchMore() || d->dataset->fetchMore() == 0)) break;
        for (int c : columnas)
            if (matches(cellText(r, c), o)) return {r, c};
    }
    return {-1, -1};
}

// Starts from the dataset's current row, which a match then becomes, so repeated calls go from
// match to match.
bool Grid::findNext(const FindOptions& o) {
    if (!d->dataset) return false;
    const auto [fila, columna] = findFrom(o, d->dataset->recNo());
    if (fila < 0) return false;
    try {
        // Moving the dataset can throw. Abort ends the move without a message, other exceptions
        // are reported, and in both cases the current column stays as it was.
        d->dataset->setRecNo(fila);
    } catch (const ds::Abort&) {
        return false;
    } catch (const std::exception& e) {
        d->reportError(e);
        return false;
    }
    // Set after the row has moved, so a refused move does not leave the cursor in a new column of
    // the old row.
    setCurrentColumn(columna);
    return true;
}

} // namespace kit
