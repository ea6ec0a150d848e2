#pragma once
// Inner pieces of kit::Grid: its private state, the model over the dataset, the cell
// delegate, the header with two-level titles, the footer strip and the filter row.

#include "platform/grid/grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

class QLineEdit;

namespace kit {

class LatinWidths;

// Everything a grid keeps, and the steps its public operations are made of.
struct Grid::Private {
    explicit Private(Grid* grid) : q(grid) {}

    Grid* const q;

    ds::ClientDataset* dataset = nullptr;
    GridModel* model = nullptr;
    GridHeader* header = nullptr;
    GridFooter* footer = nullptr;
    GridFilterRow* filterRow = nullptr;
    std::vector<std::unique_ptr<GridColumn>> columns;
    bool readOnly = false, multiSelect = false, rowSelect = false, multiTitle = false;
    bool allowInsert = true, allowDelete = true;
    bool escapeCancelsRow = true;
    // The cell whose typed text the dataset refused last, or whose rule told the user
    // something as it took the text: its editor stays open with the text (selected, with
    // the focus; what the rule left there when it took it) until the text is accepted or
    // Esc drops it.
    QPersistentModelIndex refusedIndex;
    int committing = 0;      // a cell's text is being handed to the dataset (its box may be up)
    bool restoring = false;
    QColor oddColor;
    TitleClick titleClick = TitleClick::None;
    int sortCol = -1;
    bool sortDesc = false;
    bool incSearch = true;
    QTimer* searchTimer = nullptr;
    QString searchText;
    bool findDialog = false;
    FindOptions findOptions;
    int popup = 0;
    QMenu* menu = nullptr;
    QString exportName;
    PrintOptions printOptions;
    bool syncing = false;
    bool footerVisible = false;
    bool footersDirty = true;
    bool fetchingForFooters = false;
    bool footerFetchFailed = false;   // reading the rest failed: blank until reopened
    bool footersCleared = false;
    std::vector<fb::Value> footerValues;
    // Marks: bookmarks in marking order, and the set for lookups.
    std::vector<ds::ClientDataset::Bookmark> marks;
    QSet<ds::ClientDataset::Bookmark> markSet;
    int anchor = -1;
    int lastCol = -1;   // column of the focused cell, kept through model resets
    bool inGeom = false;
    int minRows = 3;
    // Room the contents ask of each column (text, title, footer), grown as they are
    // measured; applied by fitColumns, which runs once per turn of the event loop.
    std::vector<int> need;
    std::vector<int> titleNeed;   // what each column's title alone asks
    std::vector<int> shownNeed;   // what each column's values and footer alone ask
    int fittedRoom = -1;          // the viewport width the columns were last fitted to
    int askedReadable = 0;        // the readable width last asked of the window (more than the view)
    bool fitDue = false;
    void measureRows(int first, int last);    // values of those dataset rows
    void measureTitles();
    void measureFooters();
    void want(int col, int width, bool title = false);   // a column needs at least this much
    void scheduleFit();
    void placeRows();   // the rows placed by the scroll bar, the last page ending above the footer
    void fitColumns();
    // The width a column takes at its least: a figure (number, date, time), a code or a check box
    // what its values, title and footer take (less than the width it was given, when they
    // take less), an icon all it was given; a text column may give up room down to its
    // title's width (and a few characters), its longer texts then shown cut with an ellipsis.
    // A code column gives its title no more than its widest code takes: a title wider than
    // that shows cut when the room is short (after the text columns gave theirs), the codes
    // never do.
    int leastWidth(const GridColumn& c, int wanted) const;
    // The least with the title whole: a code column whose title is wider than its widest
    // code keeps its title (its least otherwise); any other column its least.
    int titledWidth(const GridColumn& c, int wanted, int least) const;
    // What a column gives way down to so that a figure after it stays in sight: a text column
    // a few characters, its title cut (never below the header's least section); any other
    // column its least.
    int figuresFloor(const GridColumn& c, int least) const;
    // A number, date or time shown as such: not a code, a check box, an icon or a name shown
    // for a number.
    bool figureColumn(const GridColumn& c) const;
    int fewChars() const;          // what four characters of a text take in a cell
    int wantedOf(int col) const;   // what it asks, never below the header's least section
    // The width a column takes for its rows to read apart: the name column (nameColumn) its
    // values whole, up to kBoxChars characters; a code its title whole (titledWidth); any
    // other its least.
    int readableWidth(const GridColumn& c, int wanted, int least) const;
    // What the column's widest code takes (its field's size in digits); 0 for a column of
    // no code.
    int codeWidth(const GridColumn& c) const;
    // The grid column holding the name its rows are told apart by: the first visible text
    // column (display order) that is not a code; -1 when there is none.
    int nameColumn() const;
    static bool figure(const GridColumn& c) { return c.keepsWhole(); }   // a number, a date, a time, a code
    int cellPadding() const;
    // A cell's text in `font`: its column needs the text's width and the padding. `room` is
    // the room for text the column gives now; a text is laid out only when its estimate
    // (LatinWidths) comes near that room.
    void fitText(int col, const QFont& font, const QString& text, int room);
    // The text's width in `font` as LatinWidths estimates it; < 0 when it cannot.
    qreal estimateWidth(const QFont& font, const QString& text);
    QFont widthsFont;
    LatinWidths* widths = nullptr;   // of widthsFont
    bool filterActive = false;
    std::vector<QString> filterTexts;
    std::function<bool(ds::ClientDataset&)> prevFilterHook;
    bool prevFiltered = false;
    std::vector<QMetaObject::Connection> dsConnections;

    void columnChanged(GridColumn& c, bool layout);
    // The column's title becomes its field's caption in the dataset's messages (the first
    // caption a field is given stays).
    void noteCaption(const GridColumn& c) const;
    void bindFields();
    void layoutColumn(const GridColumn& c);   // hidden or shown, at its width
    // After the columns or the rows changed wholesale: fields bound again, the model reset,
    // the columns laid out, the footers due and the cursor followed.
    void rebuildView();
    void followDataset(int row);
    void datasetReset();
    void markFootersDirty();
    void computeFooters();
    bool rowEditKey(QKeyEvent* e);            // Esc while the row is being edited
    bool rowKey(QKeyEvent* e);                // Down on the last row, Insert, Ctrl+Delete
    bool firstLineKey(QKeyEvent* e);          // a key typed in an empty grid starts its first row
    bool walksCells() const;                  // Tab moves between cells (something to type in them)
    void enterKey();                          // Enter, in the grid or in its cell editor
    // An open cell editor's text to its row; false when it was refused (the editor stays).
    bool commitEditor();
    QWidget* openEditor() const;              // the current cell's editor, nullptr when none
    bool isRefused(const QWidget* editor) const;
    // The refused cell's editor keeps the text, selected, and takes the focus back.
    void holdRefused(QWidget* editor);
    void reportError(const std::exception& e);
    bool filterAccepts(ds::ClientDataset& rows);
};

// The current row's first editable cell becomes current and the grid takes the focus:
// where a new row is typed in, whether the grid's keys or a navigator added it.
void focusNewRow(Grid& g);
// The work window (kit::Window) a widget is in; its top-level window when it is in none.
QWidget* workWindow(QWidget* w);

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(Grid* grid);
    // The grid's private state, for the grid's own free functions (grid_sight.h).
    static Grid::Private& state(const Grid& g) { return *g.d; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool editable(int column) const;          // its cells take typing (whatever the row)
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void resetAll() { beginResetModel(); endResetModel(); }
    void columnsChanged(int first, int last) {
        emit headerDataChanged(Qt::Horizontal, first, last);
        if (rowCount() > 0) emit dataChanged(index(0, first), index(rowCount() - 1, last));
    }
    // Dataset notifications arrive after the change: announce them at once.
    void rowsAdded(int first, int last) { beginInsertRows({}, first, last); endInsertRows(); }
    void rowsGone(int first, int last) { beginRemoveRows({}, first, last); endRemoveRows(); }
    void rowUpdated(int row);
    // Writes a value of a cell through the dataset; false (after telling the user) when
    // the dataset refused it.
    bool write(int row, int col, const fb::Value& v);

private:
    Grid* g_;
};

// A figure or a code an edge of the view cuts (scrolled sideways, or the view narrower than
// its columns) is never drawn in part, where it would read as another value: where `text`
// laid out in `r` by `alignment` would cross 0 or `viewWidth`, `r` becomes the part in view
// and the text is laid out there when it fits, else it becomes "…" alone (nothing where even
// that does not fit).
void keepWholeInView(const QFontMetrics& fm, Qt::LayoutDirection direction, Qt::Alignment alignment, int viewWidth, QRect& r,
                     QString& text);

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), g_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& opt,
                     const QModelIndex& index) override;

protected:
    // Enter in a cell editor is the grid's Enter, handled at once; the focus leaving the
    // editor for another place in the grid leaves the commit to the move that follows; the
    // focus going to another window, a box or a menu is no leaving (kit/leave.h).
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // A cell of one line of text: its background, then the text (elided where it is cut),
    // as the style draws an item without laying the text out first. A value kept `whole`
    // (a figure, a code) is never drawn in part where an edge of the view cuts its cell.
    void paintText(QPainter* p, const QStyleOptionViewItem& opt, bool whole) const;
    // A date cell's editor gets its calendar: the day chosen is handed to the cell as
    // leaving it does (refused, the editor stays with it); wide enough for a date and its
    // button.
    void addCalendar(QLineEdit* editor) const;
    Grid* g_;
};

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(Grid* grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override;

private:
    Grid* g_;
};

class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(Grid* grid);
    int rowHeight() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Grid* g_;
};

class GridFilterRow : public QWidget {
    Q_OBJECT
public:
    explicit GridFilterRow(Grid* grid);
    void rebuild();          // one editor per column
    void place();            // editors over their columns
    QLineEdit* editor(int col) const {
        return col >= 0 && col < int(edits_.size()) ? edits_[size_t(col)] : nullptr;
    }
    int rowHeight() const;

private:
    Grid* g_;
    std::vector<QLineEdit*> edits_;
};

} // namespace kit
