#pragma once
// The data-aware grid: a table view over a client dataset whose columns are bound to
// fields. The grid follows the dataset's cursor (and moves it), writes edits through the
// dataset (so its change rules run), posts a row when the user leaves it and cancels the
// row edit on Esc.
//
//   auto* g = new kit::Grid(this, "DBGridEh1");
//   g->setDataset(cdsLineas);
//   g->addColumn("PREF_PRE", "Prefijo", 60);
//   g->addColumn("PREF_AUTO", "Auto", 40).setCheckBox();           // stores "S"/"N"
//   g->addColumn("FCDE_TOTAL", "Total").setFooter(kit::FooterKind::Sum, "#,###.00");
//   g->setTitleClick(kit::TitleClick::LocalSort);
//   g->setSearchTimeout(fdm->duracion_busquedas);                  // milliseconds
//   g->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
//   g->setExportFileName("Monedas");
//   g->onEnter = [this] { consultar(); };                         // not while filtering
//
// Extras: footers (sum / count / text per column), a filter row under the titles,
// title-click sorting (local or through a callback), incremental search, a find dialog
// (Ctrl+F), multi-row marks read back in marking order, painting hooks, a popup menu,
// export of the selection and a print preview (grid_export.h, grid_print.h).

#include "platform/ds/dataset.h"
#include "platform/kit/window.h"

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QMenu;
class QTimer;

namespace kit {

class Grid;
class GridModel;
class GridFooter;
class GridFilterRow;
class GridHeader;

enum class ColumnKind { Text, Check, PickList, Lookup, Icon };
enum class FooterKind { None, Sum, Count, Text };
enum class TitleClick { None, LocalSort, Callback };

enum PopupEntry {
    PopupCut = 0x01,
    PopupCopy = 0x02,
    PopupPaste = 0x04,
    PopupDelete = 0x08,
    PopupSelectAll = 0x10,
    PopupPrint = 0x20,
    PopupSave = 0x40,
    PopupAll = 0x7f
};

// What a painting hook may change for a row or a cell. Invalid colours keep the default.
struct CellStyle {
    QColor background;
    QColor text;
    bool bold = false;
    int pointSize = 0;   // 0 keeps the grid's font size
};

class GridColumn {
public:
    const QString& fieldName() const { return field_; }
    ds::Field* field() const;                 // nullptr while the dataset lacks it
    int index() const { return index_; }      // position in the grid
    bool numeric() const;                     // the field holds integers, decimals or floats
    // The column shows its values whole, giving up no room they need: a figure (number,
    // date, time) or a code (kit::holdsCode: a series, an account, a NIT, a document
    // number), not a name shown for a code.
    bool keepsWhole() const;

    GridColumn& setTitle(const QString& t);   // "Group|Title" gives two-level titles
    QString title() const;                    // the field's label when no title was set
    GridColumn& setWidth(int px);
    int width() const;
    GridColumn& setAlignment(Qt::Alignment a);
    Qt::Alignment alignment() const;          // numbers right, the rest left by default
    GridColumn& setDisplayFormat(const QString& f);   // numeric format; "" = the field's
    QString displayFormat() const { return format_; }
    GridColumn& setReadOnly(bool v = true);
    bool readOnly() const { return readOnly_; }
    GridColumn& setVisible(bool v = true);
    bool visible() const { return visible_; }

    ColumnKind kind() const { return kind_; }
    // Check box writing `on` / `off` into the field.
    GridColumn& setCheckBox(const QString& on = QStringLiteral("S"), const QString& off = QStringLiteral("N"));
    QString checkedValue() const { return on_; }
    QString uncheckedValue() const { return off_; }
    // Drop-down of values; the window refills it at run time (e.g. on every row change).
    GridColumn& setPickList(const QStringList& items);
    QStringList pickList() const { return pick_; }
    // Drop-down over another dataset showing code and name; choosing writes the code.
    GridColumn& setLookupList(ds::ClientDataset* source, const QString& keyField, const QString& nameField);
    ds::ClientDataset* lookupSource() const { return lookupDs_; }
    QString lookupKeyField() const { return lookupKey_; }
    QString lookupNameField() const { return lookupName_; }
    // The cell shows the source's name for the stored code (the code when none matches).
    GridColumn& setLookupShowsName(bool v = true);
    bool lookupShowsName() const { return lookupShowsName_; }
    // Icon per stored value (coded values); a value without icon shows its text.
    GridColumn& setIcon(const QString& value, const QIcon& icon);
    QIcon iconFor(const QString& value) const;

    // Footer: Sum of the column's values, Count of rows, or a fixed Text.
    GridColumn& setFooter(FooterKind kind, const QString& format = {}, const QColor& background = {});
    GridColumn& setFooterText(const QString& text);
    FooterKind footerKind() const { return footerKind_; }
    QString footerFormat() const { return footerFormat_; }
    QColor footerColor() const { return footerColor_; }

    // Text of a value as the column shows it.
    QString format(const fb::Value& v) const;

private:
    friend class Grid;
    friend class GridModel;
    GridColumn(Grid* g, QString field) : grid_(g), field_(std::move(field)) {}
    void changed(bool layout = false);

    Grid* grid_;
    QString field_;
    int index_ = 0;
    int fieldIndex_ = -1;
    QString title_, format_;
    int width_ = 0;
    Qt::Alignment align_;
    bool readOnly_ = false, visible_ = true;
    ColumnKind kind_ = ColumnKind::Text;
    QString on_, off_;
    QStringList pick_;
    QPointer<ds::ClientDataset> lookupDs_;
    QString lookupKey_, lookupName_;
    bool lookupShowsName_ = false;
    std::map<QString, QIcon> icons_;
    FooterKind footerKind_ = FooterKind::None;
    QString footerFormat_, footerText_;
    QColor footerColor_;
};

// What the find dialog looks for, in the texts the cells show.
enum class FindMatch { AnyPart, WholeField, FromBeginning };
struct FindOptions {
    QString text;
    int column = -1;          // grid column; -1 every visible column
    FindMatch match = FindMatch::AnyPart;
    bool caseSensitive = false;
};

struct PrintOptions {
    QString title;            // printed above the grid on the first page
    QString pageHeader;       // macros: &[Page] &[Pages] %[Today] &[Date] %[Time] &[Time]
    QString pageFooter = QStringLiteral("&[Page]");
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    bool landscape = false;
};

class Grid : public QTableView, public EscapeTaker {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr, const QString& objectName = {});
    ~Grid() override;

    // ---- data
    void setDataset(ds::ClientDataset* ds);
    ds::ClientDataset* dataset() const;
    GridModel* gridModel() const;

    // ---- columns
    GridColumn& addColumn(const QString& field, const QString& title = {}, int width = 0);
    int columnCount() const;
    GridColumn& column(int i) const;
    GridColumn* columnByField(const QString& field) const;   // case-insensitive
    void clearColumns();
    // One column per visible field of the dataset (when the window defines none).
    void addFieldColumns();
    int currentColumn() const;                // grid column of the focused cell (-1)
    void setCurrentColumn(int col);

    // ---- behaviour
    void setReadOnly(bool v);
    bool isReadOnly() const;
    void setMultiSelect(bool v);              // Ctrl/Shift-click marks several rows
    bool multiSelect() const;
    void setRowSelect(bool v);                // the whole current row shows selected
    bool rowSelect() const;
    // Rows added and deleted from the keyboard: Down on the last row appends one, Insert
    // inserts one, Ctrl+Delete asks "¿Borrar el registro?" and deletes. On by default; a
    // read-only grid ignores these keys.
    void setAllowInsert(bool v);
    bool allowInsert() const;
    void setAllowDelete(bool v);
    bool allowDelete() const;
    void setMultiTitle(bool v);               // "Group|Title" titles on two levels
    bool multiTitle() const;

    // ---- painting
    void setOddRowColor(const QColor& c);     // e.g. silver; invalid = none
    QColor oddRowColor() const;
    // Whole-row style by dataset row (inactive rows in red, own-branch rows bold on yellow).
    std::function<void(int row, CellStyle&)> onRowStyle;
    // Per cell, after the row style.
    std::function<void(int row, const GridColumn&, CellStyle&)> onCellStyle;
    // Style a cell ends up with (selection included); what the delegate paints.
    CellStyle cellStyle(int row, int col) const;

    // ---- geometry
    // A column is as wide as its width asks, and wider where its title, the values shown
    // in it or its footer need more room (widened as rows arrive or are painted). When the
    // columns ask for more than the view's width, they give up room so the columns stay in
    // sight at the window's size: first figures, dates, codes and check boxes the room beyond
    // what their values, title and footer take, then the text columns (each in proportion to
    // what it has above its least: its title, a few characters), a text longer than its
    // column then shown cut with an ellipsis, then a code its title's room beyond its widest
    // code; icons keep theirs. Short of even that, the columns before the figures give way below
    // their titles as far as that brings them into sight, codes first (grid_sight.h). A cut title
    // reads from its start with "…", whole in its tooltip; a cut figure or code shows whole or "…".
    // The grid's minimum height holds its titles, its footer and this many rows (3 unless set).
    void setMinimumRows(int rows);
    int minimumRows() const;
    // What column `col` asks for: its width, or more where its title, values or footer need it.
    int wantedWidth(int col) const;
    // The least column `col` is given before the columns scroll out of view: what its values,
    // title and footer take for a figure, date, code or check box, its title (and a few characters)
    // for a text, all it asks for an icon; never below the header's least section.
    int leastWidth(int col) const;
    QSize minimumSizeHint() const override;

    // ---- footers
    void setFooterVisible(bool v);
    bool footerVisible() const;
    bool hasFooters() const;
    // Sums and counts cover every row of the result: the packets not read yet are read
    // first (once; rows already read are not read again).
    void recomputeFooters();                  // also runs by itself when the data changes
    void clearFooters();                      // blank until the data changes or recompute
    fb::Value footerValue(int col) const;     // Sum: Decimal, Count: Integer; NULL when blank
    QString footerText(int col) const;        // as shown

    // ---- filter row
    void setFilterRowVisible(bool v);         // hiding it drops the filter
    bool filterRowVisible() const;
    QLineEdit* filterEditor(int col) const;
    void setFilterText(int col, const QString& text);   // then applyFilter()
    QString filterText(int col) const;
    // Text is matched case-insensitively against the shown text ("contains"); a text
    // starting with =, <>, <, <=, >, >= compares values (numbers, dates, text).
    void applyFilter();
    void clearFilter();

    // ---- titles
    void setTitleClick(TitleClick mode);
    TitleClick titleClick() const;
    // Callback mode: the window re-queries (ORDER BY) for the column and direction.
    std::function<void(const GridColumn&, bool descending)> onTitleClick;
    void clickTitle(int col);                 // what a click on the title does
    int sortColumn() const;
    bool sortDescending() const;

    // ---- incremental search
    void setIncrementalSearch(bool v);
    bool incrementalSearch() const;
    void setSearchTimeout(int ms);            // the typed text resets after this pause
    int searchTimeout() const;
    QTimer* searchTimer() const;
    QString searchText() const;
    // Adds text to the typed text and moves to the first row of the current column that
    // starts with it; false (and the text kept as before) when no row matches.
    bool searchType(const QString& text);
    // First row whose value in grid column col starts with text (case-insensitive), -1.
    int findPrefix(int col, const QString& text) const;

    // ---- find dialog
    // Ctrl+F opens the modal find dialog ("Buscar", off by default): the text, the column
    // it is looked for in (the current one or all of them), how it must match and whether
    // case counts; "Buscar siguiente" moves to the next row that holds it, and a text found
    // nowhere further is told ("No se encontró el texto ...").
    void setFindDialog(bool v);
    bool findDialog() const;
    void showFindDialog();
    FindOptions& findOptions();               // as the dialog last left them
    // The first row after `from` (dataset row; -1 starts at the top) that matches, and the
    // grid column it matched in; {-1, -1} when none does.
    std::pair<int, int> findFrom(const FindOptions& o, int from) const;
    // Moves to the next match after the current row; false when there is none.
    bool findNext(const FindOptions& o);

    // ---- marks (multi-row selection)
    std::vector<ds::ClientDataset::Bookmark> marks() const;   // in marking order
    std::vector<int> markedRows() const;                       // rows, in marking order
    bool isMarked(int row) const;
    void markRow(int row, bool on = true);
    void selectAllRows();
    void clearMarks();
    // Rows the export, copy and print act on: the marks, else the current row.
    std::vector<int> selectedRows() const;

    // ---- popup menu and its actions
    void setPopupEntries(int entries);
    int popupEntries() const;
    QMenu* popupMenu();                       // built on demand, enabled per state
    bool canEdit() const;                     // cut, paste and delete act only then
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void deleteSelection();                   // clears the editable cells of the selection
    void print();                             // print preview
    bool saveSelection();                     // asks for a file; false when cancelled
    // Runs before a paste; the window posts the current line there (when it has an
    // article). Throwing ds::Abort stops the paste.
    std::function<void()> beforePaste;
    void setExportFileName(const QString& name);
    QString exportFileName() const;
    PrintOptions& printOptions();

    // ---- keys
    // Tab walks the cells of a grid with cells to type in, row after row, and past the last
    // one (Shift+Tab: before the first) goes on to the window's next (previous) control; a
    // grid with nothing to type in is one stop: Tab leaves it at once. Ctrl+Tab is never
    // the grid's (the workspace switches windows with it). A key typed in an empty grid
    // that takes rows starts its first row and goes into its first editable cell.
    // Enter in the grid while the filter row is hidden; without a hook Enter moves to the
    // next column as Tab does.
    std::function<void()> onEnter;
    void moveToNextColumn();
    bool editorOpen() const { return state() == QAbstractItemView::EditingState; }
    // While the row is being edited Esc cancels it: the window does not close on it then.
    // Off: Esc is the window's even then (the row stays in edit).
    bool takesEscape() const override;
    void setEscapeCancelsRow(bool v);
    bool escapeCancelsRow() const;
    // The focused cell moved to another column: the column left, while the row left is
    // still the dataset's current row (before the grid moves to another row). Errors are
    // reported as the grid reports them; ds::Abort silently.
    std::function<void(int column)> onColumnExit;

    // Shown text of a cell (dataset row, grid column).
    QString cellText(int row, int col) const;
    // Visible columns in display order.
    std::vector<int> visibleColumns() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;

private:
    friend class GridColumn;
    friend class GridModel;
    friend class GridFooter;
    friend class GridHeader;
    friend class GridDelegate;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kit
