/*
 * Shows a dataset in a table view and carries edits back to it. The model keeps no copy of the
 * data: reads go to the dataset, and edits pass through setData() and write(), which turn
 * exceptions into a false result. The delegate paints cells and runs their editors; what it knows
 * of a refused edit lives in the grid's private part, where setModelData(), setEditorData() and
 * eventFilter() share it. Header, footer and filter row take their positions from the header's
 * sections, and painting can ask for wider columns when a text does not fit.
 */
#include "platform/grid/grid_parts.h"
#include "platform/kit/calendar.h"
#include "platform/kit/form.h"
#include "platform/kit/skin.h"
#include "platform/kit/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace kit {

// ---------------------------------------------------------------- model

GridModel::GridModel(Grid* grid) : QAbstractTableModel(grid), g_(grid) {}

// A valid parent is a cell, and cells of a table have no rows below them. A closed dataset counts
// as empty.
int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    ds::ClientDataset* d = g_->dataset();
    return d && d->isActive() ? d->rowCount() : 0;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : g_->columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    ds::ClientDataset* d = g_->dataset();
    // An index can outlive its row, so the row is checked against the dataset before each read.
    if (!d || !index.isValid() || index.row() >= d->rowCount()) return {};
    const GridColumn& c = g_->column(index.column());
    if (c.fieldIndex_ < 0) return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Check cells are painted from their check state; a text here would be drawn beside the
        // box.
        if (c.kind_ == ColumnKind::Check) return {};
        const fb::Value v = d->value(index.row(), c.fieldIndex_);
        // A value with an icon shows the icon alone, one without falls back to its text.
        if (c.kind_ == ColumnKind::Icon && !c.iconFor(v.toString()).isNull()) return {};
        return c.format(v);
    }
    // Editors get the stored text and not the formatted one, and setModelData() compares with this
    // same text to see whether anything was typed.
    case Qt::EditRole: return d->value(index.row(), c.fieldIndex_).toString();
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.alignment());
    case Qt::CheckStateRole:
        if (c.kind_ != ColumnKind::Check) return {};
        // Any text other than on_ counts as unchecked, not just off_.
        return d->value(index.row(), c.fieldIndex_).toString() == c.on_ ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (c.kind_ != ColumnKind::Icon) return {};
        return c.iconFor(d->value(index.row(), c.fieldIndex_).toString());
    default: return {};
    }
}

// The model's one way into the dataset. False means that the value was not taken: silently for
// Abort, after a report for other exceptions.
bool GridModel::write(int row, int col, const fb::Value& v) {
    ds::ClientDataset* d = g_->dataset();
    const GridColumn& c = g_->column(col);
    if (!d || c.fieldIndex_ < 0) return false;
    try {
        d->setValueAt(row, c.fieldIndex_, v);
        return true;
    } catch (const ds::Abort&) {
        return false;
    } catch (const std::exception& e) {
        g_->d->reportError(e);
        return false;
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Editability is checked again here because code can call setData() directly, without the view
    // having asked flags().
    if (!index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
    const GridColumn& c = g_->column(index.column());
    if (role == Qt::CheckStateRole && c.kind_ == ColumnKind::Check) {
        const bool on = value.toInt() == Qt::Checked;
        return write(index.row(), index.column(), fb::Value(on ? c.on_ : c.off_));
    }
    if (role != Qt::EditRole) return false;
    const QString text = value.toString();
    ds::Field* field = c.field();
    // An emptied cell is stored as null and not as an empty string.
    if (!field || text.isEmpty()) return write(index.row(), index.column(), text.isEmpty() ? fb::Value() : fb::Value(text));
    try {
        // typed() can throw on text that does not suit the field's type, and that happens before
        // write() and its own handlers are entered, so it is caught here.
        return write(index.row(), index.column(), field->typed(text));
    } catch (const std::exception& e) {
        g_->d->reportError(e);
        return false;
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable(index.column())) {
        f |= Qt::ItemIsEditable;
        if (g_->column(index.column()).kind_ == ColumnKind::Check) f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

// Grid, column and field must all allow it. Calculated and lookup fields are ruled out by their
// kind, and icon cells have no editor.
bool GridModel::editable(int column) const {
    if (column < 0 || column >= g_->columnCount()) return false;
    const GridColumn& c = g_->column(column);
    ds::Field* field = c.field();
    return !g_->isReadOnly() && !c.readOnly_ && field && !field->readOnly() && field->kind() != ds::FieldKind::Calculated &&
           field->kind() != ds::FieldKind::Lookup && c.kind_ != ColumnKind::Icon;
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= g_->columnCount()) return {};
    if (role == Qt::DisplayRole) return g_->column(section).title();
    // A title shown cut (a short code's column gives it no more than its codes take) reads
    // whole under the pointer.
    if (role == Qt::ToolTipRole && section < int(g_->d->titleNeed.size()) &&
        g_->columnWidth(section) < g_->d->titleNeed[size_t(section)])
        return g_->column(section).title();
    return {};
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    ds::ClientDataset* d = g_->dataset();
    return !parent.isValid() && d && d->isActive() && d->canFetchMore();
}

// The view calls this by itself as it scrolls, and Qt does not support exceptions passing through
// its event handling, so a failed fetch is reported here and goes no further.
void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        g_->dataset()->fetchMore();
    } catch (const std::exception& e) {
        g_->d->reportError(e);
    }
}

// The range check lets callers name a row that is already gone; without columns there would be no
// valid last index to announce.
void GridModel::rowUpdated(int row) {
    if (row < 0 || row >= rowCount() || columnCount() == 0) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// ---------------------------------------------------------------- delegate

void keepWholeInView(const QFontMetrics& fm, Qt::LayoutDirection direction, Qt::Alignment alignment, int viewWidth, QRect& r,
                     QString& text) {
    // Deals with a cell that the view's edge cuts through: a number with its first digits out of
    // view would read as another number. The text is moved into the visible part or, lacking room,
    // replaced by "…". r and text are changed in place.
    if (r.left() >= 0 && r.right() < viewWidth) return;   // the cell whole in view: nothing laid out
    const QRect inView = r.intersected(QRect(0, r.top(), viewWidth, r.height()));
    const int advance = fm.horizontalAdvance(text);
    const QRect laid = QStyle::alignedRect(direction, alignment, QSize(advance, r.height()), r);
    // What counts is where the text lies, not the cell. In a cell from -40 to 59, a text 50 wide
    // aligned right lies at 10 to 59 and stays; aligned left it would start at -40, so it is
    // moved.
    if (laid.left() >= inView.left() && laid.right() <= inView.right()) return;
    r = inView;
    // In that example 60 pixels are in view, so the text 50 wide fits there, while one 70 wide
    // gives way to the mark.
    if (advance <= r.width()) return;
    const QString mark(QChar(0x2026));
    text = fm.horizontalAdvance(mark) <= r.width() ? mark : QString();
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const {
    QStyleOptionViewItem opt = o;
    initStyleOption(&opt, index);
    const CellStyle st = g_->cellStyle(index.row(), index.column());
    // Without these states the style does not paint its selection over the colours from
    // cellStyle(); the current cell gets its own frame at the end.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (st.background.isValid()) opt.backgroundBrush = st.background;
    if (st.text.isValid()) {
        // Both roles are set, so the colour holds whichever of them the style draws with.
        opt.palette.setColor(QPalette::Text, st.text);
        opt.palette.setColor(QPalette::HighlightedText, st.text);
    }
    if (st.bold) opt.font.setBold(true);
    if (st.pointSize > 0) opt.font.setPointSize(st.pointSize);
    const GridColumn& c = g_->column(index.column());
    QStyle* style = g_->style();
    if (c.kind() == ColumnKind::Check) {
        // Centred box without the item's own check indicator.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, g_);
        QStyleOptionViewItem box = opt;
        const QSize sz(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g_),
                       style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, g_));
        // center() rounds down: in a cell 100 wide starting at 0 it is 49, so a box 16 wide would
        // start at 41. The added pixel puts it at 42, with 42 free on each side.
        box.rect = QRect(opt.rect.center() - QPoint(sz.width() / 2, sz.height() / 2) + QPoint(1, 1), sz);
        box.state = (opt.state & ~QStyle::State_HasFocus) | QStyle::State_Enabled;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, g_);
    } else {
        // A text wider than its cell widens the column (rows beyond those measured).
        if (!opt.text.isEmpty() && c.kind() != ColumnKind::Icon)
            g_->d->fitText(index.column(), opt.font, opt.text, opt.rect.width() - g_->d->cellPadding());
        // Cells with a check mark or an icon need the style's own layout; text alone goes to
        // paintText(), which can keep it whole at the view's edge.
        const bool plain = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
                        && !opt.text.contains(u'\n');
        if (plain) paintText(p, opt, c.keepsWhole());
        else style->drawControl(QStyle::CE_ItemViewItem, &opt, p, g_);
    }
    // Cell lines are drawn by the view; the current cell gets a focus frame.
    if (g_->currentIndex() == index && g_->hasFocus()) {
        p->save();
        QPen pen(st.text.isValid() ? st.text : opt.palette.color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        // An outline covers one pixel more than its rectangle to the right and below, so it is
        // made smaller by one to stay inside the cell.
        p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
        p->restore();
    }
}

// Draws the background through the style and then the text itself, in this order: cut to the cell
// with an ellipsis, then, if whole is set, fitted to the part in view.
void GridDelegate::paintText(QPainter* p, const QStyleOptionViewItem& opt, bool whole) const {
    QStyle* style = g_->style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, g_);
    if (!(opt.features & QStyleOptionViewItem::HasDisplay) || opt.text.isEmpty()) return;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g_) + 1;
    QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
    QString text = opt.text;
    // The estimate saves measuring texts that clearly fit. A negative one counts as no estimate,
    // and one pixel is kept in reserve; for 99.5 in a cell 100 wide the exact width is measured.
    const qreal estimate = g_->d->estimateWidth(opt.font, text);
    if (estimate < 0 || estimate + 1 > r.width()) {
        const QFontMetrics fm(opt.font);
        if (fm.horizontalAdvance(text) > r.width()) text = fm.elidedText(text, opt.textElideMode, r.width());
    }
    // The view's edges matter only when painting on the viewport; on another device, such as an
    // image, the cell is not cut by scrolling.
    if (whole && p->device() == g_->viewport())
        keepWholeInView(QFontMetrics(opt.font), opt.direction, opt.displayAlignment, g_->viewport()->width(), r, text);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    p->save();
    // The clip keeps a text that still comes out too wide from running into the next cell.
    p->setClipRect(opt.rect);
    p->setFont(opt.font);
    p->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(r, int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)) | Qt::TextSingleLine, text);
    p->restore();
}

// Null means that no editor opens: check cells are switched in editorEvent(), and icon cells
// cannot be edited.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    const GridColumn& c = g_->column(index.column());
    switch (c.kind()) {
    case ColumnKind::Check:
    case ColumnKind::Icon: return nullptr;
    case ColumnKind::PickList: {
        auto* box = new QComboBox(parent);
        // The list offers values without limiting them; other text can be typed.
        box->setEditable(true);
        box->addItems(c.pickList());
        return box;
    }
    case ColumnKind::Lookup: {
        auto* box = new QComboBox(parent);
        ds::ClientDataset* src = c.lookupSource();
        ds::Field* key = src ? src->findField(c.lookupKeyField()) : nullptr;
        ds::Field* name = src ? src->findField(c.lookupNameField()) : nullptr;
        if (key) {
            for (int r = 0; r < src->rowCount(); ++r) {
                const QString k = src->value(r, key->index()).toString();
                const QString n = name ? src->value(r, name->index()).toString() : QString();
                // The key goes along as the item's data, so an item shown as "12 - Centro" is
                // stored by setModelData() as 12. Without a name the key stands alone.
                box->addItem(n.isEmpty() ? k : k + QStringLiteral(" - ") + n, k);
            }
        }
        return box;
    }
    case ColumnKind::Text: break;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, opt, index);
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        ds::Field* f = c.field();
        // The editor stops at the field's size, so a longer text cannot be typed in.
        if (f && f->type() == ds::FieldType::Text && f->size() > 0) le->setMaxLength(f->size());
        if (f && f->type() == ds::FieldType::Date) addCalendar(le);
    }
    return w;
}

void GridDelegate::addCalendar(QLineEdit* editor) const {
    Grid* g = g_;
    kit::addCalendar(editor, [g] { return g->d->commitEditor(); });
    // Room for the frame and a date of ten characters, so the date stays readable when the column
    // is narrower than that.
    editor->setMinimumWidth(kit::textFrame(editor) + editor->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 1);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A refused cell's editor keeps what was typed while its row changes around it, and so
    // does the editor whose text is being handed over: a refusal takes the row back (its
    // former values shown everywhere else) before the cell is known to be refused.
    if (g_->d->committing > 0 || g_->d->isRefused(editor)) return;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QString v = index.data(Qt::EditRole).toString();
        // Lookup items are found by the key in their data. Pick list items carry no data, so their
        // value is put in as text; in a box that cannot be typed in, a value not found leaves
        // nothing selected.
        const int i = box->findData(v);
        if (i >= 0) box->setCurrentIndex(i);
        else if (box->isEditable()) box->setCurrentText(v);
        else box->setCurrentIndex(box->findText(v));
        // What is typed replaces the value, as in a text cell.
        if (box->lineEdit()) box->lineEdit()->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

// An edit ends here as nothing to write, as written or as refused. The first two clear
// refusedIndex if it points to this cell, and a refusal sets it, which is how later calls know
// that the editor still holds text not accepted.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    // The text is read before it is handed over: the message of a refusal runs an event
    // loop of its own, and nothing may rely on the editor after it.
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const QVariant data = box->currentData();
        // A box that cannot be typed in gives the key behind its item; an editable one gives the
        // text, since its selected item may no longer match what was typed.
        text = !box->isEditable() && data.isValid() ? data.toString() : box->currentText();
        // A text typed as one of the list's items, in any case, is that item.
        if (const int i = box->isEditable() ? box->findText(text, Qt::MatchFixedString) : -1; i >= 0)
            text = box->itemText(i);
    } else if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        text = le->text();
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    Grid::Private& d = *g_->d;
    // The dataset went to another row by itself (a row inserted or moved to by code) while
    // this editor stayed open on the row it left: writing there would take the dataset
    // back, posting (or dropping) the row it went to.
    const bool left = d.syncing && d.dataset && index.row() != d.dataset->recNo();
    // Unchanged text is not written, so passing through a cell does not touch the dataset.
    if (left || text == index.data(Qt::EditRole).toString() || !(model->flags(index) & Qt::ItemIsEditable)) {
        if (d.refusedIndex == index) d.refusedIndex = QPersistentModelIndex();   // nothing typed
        return;
    }
    // The editor can be destroyed during the write, so from here on it is reached only through
    // this guarded pointer.
    const QPointer<QWidget> alive(editor);
    // Compared again after the write: a different number means that a message was shown meanwhile,
    // even if the write itself succeeded.
    const int told = kit::dialogs::told();
    // A counter and not a flag, so that a hand-over started within another does not end the outer
    // one. While it is above 0, setEditorData() leaves editors alone.
    ++d.committing;
    const bool written = model->setData(index, text, Qt::EditRole);
    --d.committing;
    if (written && kit::dialogs::told() == told) {
        if (d.refusedIndex == index) d.refusedIndex = QPersistentModelIndex();
        return;
    }
    if (written && alive) {
        // Taken, but its rule told the user why it left the cell as it did (a code not
        // found emptied, a quantity beyond what the source holds put back to 0): a refusal
        // too. The editor shows what the rule left there, to be typed over.
        d.refusedIndex = QPersistentModelIndex();
        setEditorData(alive, index);
    }
    d.refusedIndex = index;
}

// Returning true ends the event here. Enter without Shift, Ctrl or Alt goes to the grid's
// enterKey(), since the base class would commit and close the editor by itself; with one of them
// held the base class decides.
bool GridDelegate::eventFilter(QObject* obj, QEvent* e) {
    auto* editor = qobject_cast<QWidget*>(obj);
    if (editor && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool held = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !held) {
            g_->d->enterKey();
            return true;
        }
    }
    if (editor && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // A box, a dialog, another window or a menu taking the focus: the user is still in
        // the cell, which keeps its editor and its text (a refusal's own box would
        // otherwise hand over the next editor it takes the focus from, and so on).
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason) return false;
        // A click in the grid: the press commits the editor once, before the cursor moves.
        if (why == Qt::MouseFocusReason && QApplication::focusWidget() == g_) return false;
        // On losing the focus the base class commits the text and closes the editor, which may be
        // gone when the call returns.
        const QPointer<QWidget> alive(editor);
        const bool handled = QStyledItemDelegate::eventFilter(obj, e);
        // Refused, the editor took the focus back with its text selected: the focus it lost
        // meanwhile is no news to it.
        return handled || (alive && g_->d->isRefused(alive));
    }
    return QStyledItemDelegate::eventFilter(obj, e);
}

bool GridDelegate::editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& opt,
                               const QModelIndex& index) {
    const GridColumn& c = g_->column(index.column());
    if (c.kind() == ColumnKind::Check) {
        // Returning false here also keeps a check cell that cannot be edited from reacting to the
        // mouse.
        if (!(model->flags(index) & Qt::ItemIsEditable)) return false;
        // The box switches on release and inside the cell, so a press dragged elsewhere changes
        // nothing. The whole cell answers to the click, not just the box.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            opt.rect.contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        // Swallowed, so that a double click does nothing beyond what its releases do.
        return e->type() == QEvent::MouseButtonDblClick;
    }
    return QStyledItemDelegate::editorEvent(e, model, opt, index);
}

// ---------------------------------------------------------------- header

GridHeader::GridHeader(Grid* grid) : QHeaderView(Qt::Horizontal, grid), g_(grid) {
    setDefaultAlignment(Qt::AlignCenter);
}

namespace {
int lineHeight(const QWidget* w) { return w->fontMetrics().height() + 8; }

// The room a section `width` wide leaves its title: the header's margins and the sort mark aside.
int titleRoom(const QHeaderView* h, int width, bool sorted) {
    // With a margin of 4 and a sort mark of 12, a sorted section of 100 leaves 80 for its title.
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int mark = sorted ? h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) : 0;
    return width - margin - mark;
}

// A title its section gives no room for reads from its start, "…" where it is cut (whole in
// its tooltip), rather than clipped at both ends.
void fitTitle(const QHeaderView* h, QStyleOptionHeader& opt, bool sorted) {
    const int room = titleRoom(h, opt.rect.width(), sorted);
    if (h->fontMetrics().horizontalAdvance(opt.text) <= room) return;
    // A very narrow section can leave less than nothing, and the width asked for must not be
    // negative.
    opt.text = h->fontMetrics().elidedText(opt.text, Qt::ElideRight, qMax(0, room));
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

// Splits at the first bar: "Ventas|Total" gives "Ventas" and "Total". A title without a bar has an
// empty group.
std::pair<QString, QString> splitTitle(const QString& t) {
    const int bar = t.indexOf(QLatin1Char('|'));
    if (bar < 0) return {{}, t};
    return {t.left(bar), t.mid(bar + 1)};
}
} // namespace

// The height adds up one or two title lines and, when shown, the filter row, which
// GridFilterRow::place() puts into that lower strip.
QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    int h = lineHeight(this) * (g_->multiTitle() ? 2 : 1);
    if (g_->filterRowVisible()) h += g_->d->filterRow->rowHeight();
    s.setHeight(h);
    return s;
}

void GridHeader::paintSection(QPainter* p, const QRect& rect, int logical) const {
    if (logical < 0 || logical >= g_->columnCount()) return;
    const int titleH = lineHeight(this) * (g_->multiTitle() ? 2 : 1);
    // Titles keep to the upper part, as the rest of the section belongs to the filter row.
    const QRect titleRect(rect.left(), rect.top(), rect.width(), qMin(rect.height(), titleH));
    const QString title = g_->column(logical).title();
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logical;
    // Qt draws a single title that fits. Only cut titles and two-line headers need the painting
    // below.
    if (!g_->multiTitle() && fontMetrics().horizontalAdvance(title) <= titleRoom(this, titleRect.width(), sorted)) {
        QHeaderView::paintSection(p, titleRect, logical);
        return;
    }
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logical;
    opt.position = QStyleOptionHeader::Middle;
    if (g_->multiTitle()) opt.textAlignment = Qt::AlignCenter;
    const auto [group, sub] = splitTitle(title);
    const int half = titleH / 2;
    if (!g_->multiTitle()) {
        // A title its section cuts (fitTitle below).
        opt.rect = titleRect;
        opt.text = title;
    } else if (group.isEmpty()) {
        opt.rect = titleRect;
        opt.text = sub;
    } else {
        // Group band across the neighbouring columns of the same group, clipped to this one.
        int first = visualIndex(logical), last = first;
        // Works on visual positions, since columns can be moved and a group holds together by what
        // stands side by side. A hidden section returns an empty group and so ends the band.
        auto groupOf = [this](int visual) {
            const int l = logicalIndex(visual);
            if (l < 0 || l >= g_->columnCount() || isSectionHidden(l)) return QString();
            return splitTitle(g_->column(l).title()).first;
        };
        while (first > 0 && groupOf(first - 1) == group) --first;
        while (last + 1 < count() && groupOf(last + 1) == group) ++last;
        const int x0 = sectionViewportPosition(logicalIndex(first));
        const int x1 = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        QStyleOptionHeader band = opt;
        // Each section draws the full band clipped to its own part, so the group's name stays
        // centred over all its columns whichever section is repainted.
        band.rect = QRect(x0, rect.top(), x1 - x0, half);
        band.text = group;
        p->save();
        p->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
        style()->drawControl(QStyle::CE_Header, &band, p, this);
        p->restore();
        // The lower line takes the odd pixel: a height of 51 gives 25 above and 26 below.
        opt.rect = QRect(rect.left(), rect.top() + half, rect.width(), titleH - half);
        opt.text = sub;
    }
    if (sorted)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
    fitTitle(this, opt, sorted);
    style()->drawControl(QStyle::CE_Header, &opt, p, this);
}

// ---------------------------------------------------------------- footer

GridFooter::GridFooter(Grid* grid) : QWidget(grid), g_(grid) {
    setAutoFillBackground(false);
}

int GridFooter::rowHeight() const { return fontMetrics().height() + 8; }

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = g_->palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    // Positions come from the header less its scroll offset, so the footer stays under its columns
    // when the grid is scrolled sideways.
    const int offset = g_->horizontalHeader()->offset();
    for (int col : g_->visibleColumns()) {
        const GridColumn& c = g_->column(col);
        const int x = g_->horizontalHeader()->sectionPosition(col) - offset;
        const QRect r(x, 0, g_->columnWidth(col), height());
        if (r.right() < 0 || r.left() > width()) continue;
        if (c.footerKind() != FooterKind::None && c.footerColor().isValid()) p.fillRect(r, c.footerColor());
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.topRight(), r.bottomRight());
        const QString text = g_->footerText(col);
        if (text.isEmpty()) continue;
        // The text colour is chosen against the colour really behind it: the footer's own if one
        // is set, otherwise the button colour filled in at the start.
        const QColor fondo = c.footerKind() != FooterKind::None && c.footerColor().isValid() ? c.footerColor()
                                                                                             : pal.color(QPalette::Button);
        p.setPen(readableOn(fondo, pal.color(QPalette::ButtonText)));
        // Asks for a wider column when the footer does not fit: a text 60 wide needs 69, of which
        // 7 are the margins of the rectangle it is drawn in.
        if (const int w = fontMetrics().horizontalAdvance(text) + 9; w > r.width()) g_->d->want(col, w);
        Qt::Alignment a = c.alignment();
        const bool figure = c.footerKind() == FooterKind::Sum || c.footerKind() == FooterKind::Count;
        // Sums and counts stand on the right even under a column aligned otherwise, a count under
        // a text column for instance.
        if (figure) a = Qt::AlignRight;
        a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        QRect at = r.adjusted(3, 0, -4, 0);
        QString shown = text;
        // Figures are kept whole at the edge of the view, as numeric cells are, because a part of
        // a sum reads as another sum.
        if (figure || c.keepsWhole()) keepWholeInView(fontMetrics(), layoutDirection(), a, width(), at, shown);
        p.drawText(at, int(a), shown);
    }
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
}

// ---------------------------------------------------------------- filter row

GridFilterRow::GridFilterRow(Grid* grid) : QWidget(grid->horizontalHeader()), g_(grid) {}

int GridFilterRow::rowHeight() const { return fontMetrics().height() + 8; }

// Makes one editor per column, hidden ones included, so a position in edits_ is the grid's column
// number. That number is fixed in each connection, so a change in the set of columns calls for a
// new rebuild.
void GridFilterRow::rebuild() {
    for (QLineEdit* e : edits_) delete e;
    edits_.clear();
    for (int i = 0; i < g_->columnCount(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("filtro%1").arg(i));
        e->setFrame(false);
        e->setText(g_->filterText(i));
        // textEdited is sent for typing and not for setText(), so filling in the kept filter text
        // does not call the grid back.
        QObject::connect(e, &QLineEdit::textEdited, g_, [this, i](const QString& t) { g_->setFilterText(i, t); });
        QObject::connect(e, &QLineEdit::returnPressed, g_, [this] { g_->applyFilter(); });
        edits_.push_back(e);
    }
    place();
}

// Must run again whenever sections move, change size or are scrolled, since the editors keep the
// geometry given here.
void GridFilterRow::place() {
    QHeaderView* h = g_->horizontalHeader();
    const int hh = h->height();
    const int fh = rowHeight();
    // Takes the bottom strip of the header that sizeHint() made room for, and stays at the top if
    // the header is lower than the row.
    setGeometry(0, qMax(0, hh - fh), h->width(), fh);
    const int offset = h->offset();
    for (int i = 0; i < int(edits_.size()); ++i) {
        QLineEdit* e = edits_[size_t(i)];
        if (h->isSectionHidden(i)) {
            e->hide();
            continue;
        }
        // One pixel stays free on each side so the lines between columns show: a section at 200,
        // 80 wide, scrolled by 50, gets an editor at 151 that is 78 wide.
        e->setGeometry(h->sectionPosition(i) - offset + 1, 1, h->sectionSize(i) - 2, fh - 2);
        e->show();
    }
}

} // namespace kit
