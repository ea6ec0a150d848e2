#include "platform/grid/grid.h"
#include "platform/core/dates.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_navigator.h"
#include "platform/grid/grid_parts.h"
#include "platform/grid/grid_print.h"
#include "platform/kit/skin.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <utility>

namespace kit {

namespace {
// What the user is told for an error: a dataset error's own message, else the text.
QString errorText(const std::exception& e) {
    if (auto* de = dynamic_cast<const ds::DatasetError*>(&e)) return de->message();
    return QString::fromUtf8(e.what());
}
} // namespace

Grid::Grid(QWidget* parent, const QString& objectName) : QTableView(parent) {
    setObjectName(objectName);
    model_ = new GridModel(this);
    header_ = new GridHeader(this);
    setHorizontalHeader(header_);
    footer_ = new GridFooter(this);
    footer_->hide();
    filterRow_ = new GridFilterRow(this);
    filterRow_->hide();
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setTabKeyNavigation(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* vh = verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setMinimumSectionSize(fontMetrics().height() + 2);
    vh->setDefaultSectionSize(fontMetrics().height() + 5);
    vh->setVisible(false);
    header_->setSortIndicator(-1, Qt::AscendingOrder);   // no column sorted yet
    header_->setSectionsClickable(true);
    header_->setHighlightSections(false);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) { clickTitle(logical); });

    searchTimer_ = new QTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(1500);
    connect(searchTimer_, &QTimer::timeout, this, [this] { searchText_.clear(); });

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        filterRow_->place();
        footer_->update();
    });
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        filterRow_->place();
        footer_->update();
    });
}

Grid::~Grid() {
    if (!ds_ || !filterActive_) return;
    // The dataset outlives the grid: give it back its own filter.
    ds_->onFilterRecord = prevFilterHook_;
    try {
        if (prevFiltered_) ds_->refilter(); else ds_->setFiltered(false);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- data

void Grid::setDataset(ds::ClientDataset* d) {
    for (auto& c : dsConnections_) disconnect(c);
    dsConnections_.clear();
    if (ds_ && filterActive_) clearFilter();
    ds_ = d;
    marks_.clear();
    markSet_.clear();
    if (d) {
        // The view moves its current cell while rows come and go; the dataset, which
        // places its own cursor afterwards, must not follow those moves.
        dsConnections_.push_back(connect(d, &ds::ClientDataset::rowsInserted, this, [this](int a, int b) {
            const bool was = std::exchange(syncing_, true);
            model_->rowsAdded(a, b);
            syncing_ = was;
            markFootersDirty();
        }));
        dsConnections_.push_back(connect(d, &ds::ClientDataset::rowsRemoved, this, [this](int a, int b) {
            const bool was = std::exchange(syncing_, true);
            model_->rowsGone(a, b);
            syncing_ = was;
            markFootersDirty();
        }));
        dsConnections_.push_back(connect(d, &ds::ClientDataset::rowChanged, this, [this](int r) {
            model_->rowUpdated(r);
            markFootersDirty();
        }));
        dsConnections_.push_back(connect(d, &ds::ClientDataset::dataReset, this, [this] { datasetReset(); }));
        dsConnections_.push_back(connect(d, &ds::ClientDataset::currentRowChanged, this, [this](int r) {
            if (!syncing_) followDataset(r);
        }));
        dsConnections_.push_back(connect(d, &ds::ClientDataset::stateChanged, this, [this] {
            viewport()->update();
            markFootersDirty();
        }));
        dsConnections_.push_back(connect(d, &QObject::destroyed, this, [this] {
            ds_ = nullptr;
            dsConnections_.clear();
            filterActive_ = false;
            model_->resetAll();
        }));
    }
    datasetReset();
}

void Grid::bindFields() {
    for (auto& c : columns_) {
        ds::Field* f = ds_ ? ds_->findField(c->field_) : nullptr;
        c->fieldIndex_ = f ? f->index() : -1;
    }
}

void Grid::layoutColumn(const GridColumn& c) {
    setColumnHidden(c.index_, !c.visible_);
    if (c.width_ > 0) setColumnWidth(c.index_, c.width_);
}

void Grid::rebuildView() {
    bindFields();
    model_->resetAll();
    for (auto& c : columns_) layoutColumn(*c);
    markFootersDirty();
    if (ds_ && ds_->isActive()) followDataset(ds_->recNo());
}

void Grid::datasetReset() {
    footerFetchFailed_ = false;
    rebuildView();
    if (sortCol_ >= 0) header_->setSortIndicator(sortCol_, sortDesc_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void Grid::followDataset(int row) {
    if (!ds_ || row < 0 || row >= model_->rowCount()) {
        viewport()->update();
        return;
    }
    int col = currentIndex().isValid() ? currentIndex().column() : lastCol_;
    if (col < 0 || col >= columnCount() || isColumnHidden(col)) {
        const auto vis = visibleColumns();
        col = vis.empty() ? 0 : vis.front();
    }
    const QModelIndex idx = model_->index(row, col);
    if (currentIndex() != idx) {
        const bool was = syncing_;
        syncing_ = true;
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        syncing_ = was;
    }
    scrollTo(idx);
    viewport()->update();
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    inCurrentChange_ = true;
    QTableView::currentChanged(current, previous);   // commits and closes an open editor
    inCurrentChange_ = false;
    if (refusedIndex_.isValid() && !restoring_) {
        // The text typed in the cell left behind was refused: back to it, editing.
        const bool was = syncing_;
        syncing_ = restoring_ = true;
        setCurrentIndex(refusedIndex_);
        syncing_ = was;
        restoring_ = false;
        reopenRefused();
        return;
    }
    if (current.isValid()) lastCol_ = current.column();
    viewport()->update();
    if (syncing_ || !ds_ || !ds_->isActive() || !current.isValid()) return;
    if (current.row() == ds_->recNo()) return;
    const auto target = ds_->bookmarkAt(current.row());
    syncing_ = true;
    try {
        ds_->setRecNo(current.row());
    } catch (const ds::Abort&) {
        // A before-post handler dropped the row: carry on to the row asked for.
        if (!ds_->isEditing()) {
            try { ds_->gotoBookmark(target); } catch (const std::exception& e) { reportError(e); }
        }
    } catch (const std::exception& e) {
        reportError(e);
    }
    syncing_ = false;
    followDataset(ds_->recNo());
}

void Grid::reportError(const std::exception& e) { dialogs::error(errorText(e), this); }

// ---------------------------------------------------------------- columns

GridColumn& Grid::addColumn(const QString& field, const QString& title, int width) {
    auto c = std::unique_ptr<GridColumn>(new GridColumn(this, field));
    c->index_ = int(columns_.size());
    c->title_ = title;
    c->width_ = width;
    columns_.push_back(std::move(c));
    filterTexts_.resize(columns_.size());
    rebuildView();
    filterRow_->rebuild();
    return *columns_.back();
}

void Grid::addFieldColumns() {
    if (!ds_) return;
    for (int i = 0; i < ds_->fieldCount(); ++i) {
        const ds::Field& f = ds_->field(i);
        if (!f.visible()) continue;
        const int chars = f.type() == ds::FieldType::Text ? qBound(4, f.size(), 40) : 12;
        addColumn(f.name(), {}, fontMetrics().averageCharWidth() * chars + 8);
    }
}

GridColumn* Grid::columnByField(const QString& field) const {
    for (auto& c : columns_)
        if (c->field_.compare(field, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void Grid::clearColumns() {
    if (filterActive_) clearFilter();
    columns_.clear();
    filterTexts_.clear();
    sortCol_ = -1;
    lastCol_ = -1;
    model_->resetAll();
    filterRow_->rebuild();
    markFootersDirty();
}

void Grid::columnChanged(GridColumn& c, bool layout) {
    if (c.index_ >= model_->columnCount()) return;
    if (layout) {
        layoutColumn(c);
        if (c.footerKind_ != FooterKind::None && !footerVisible_) setFooterVisible(true);
        header_->updateGeometry();
        filterRow_->place();
        markFootersDirty();
    }
    model_->columnsChanged(c.index_, c.index_);
}

int Grid::currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void Grid::setCurrentColumn(int col) {
    int row = ds_ && ds_->isActive() ? ds_->recNo() : -1;
    if (row < 0 || col < 0 || col >= columnCount()) return;
    const bool was = syncing_;
    syncing_ = true;
    setCurrentIndex(model_->index(row, col));
    syncing_ = was;
}

std::vector<int> Grid::visibleColumns() const {
    std::vector<int> out;
    for (int v = 0; v < header_->count(); ++v) {
        const int l = header_->logicalIndex(v);
        if (l >= 0 && l < columnCount() && !isColumnHidden(l)) out.push_back(l);
    }
    return out;
}

QString Grid::cellText(int row, int col) const {
    if (!ds_ || col < 0 || col >= columnCount()) return {};
    const GridColumn& c = column(col);
    if (c.fieldIndex_ < 0) return {};
    return c.format(ds_->value(row, c.fieldIndex_));
}

// ---------------------------------------------------------------- behaviour

void Grid::setReadOnly(bool v) {
    readOnly_ = v;
    viewport()->update();
}

void Grid::setMultiSelect(bool v) {
    multiSelect_ = v;
    if (!v) clearMarks();
}

void Grid::setRowSelect(bool v) {
    rowSelect_ = v;
    viewport()->update();
}

void Grid::setMultiTitle(bool v) {
    multiTitle_ = v;
    header_->updateGeometry();
    updateGeometries();
    header_->viewport()->update();
}

void Grid::setOddRowColor(const QColor& c) {
    oddColor_ = c;
    viewport()->update();
}

CellStyle Grid::cellStyle(int row, int col) const {
    CellStyle s;
    if (oddColor_.isValid() && row % 2 == 1) s.background = oddColor_;
    if (onRowStyle) onRowStyle(row, s);
    if (onCellStyle && col >= 0 && col < columnCount()) onCellStyle(row, column(col), s);
    const QModelIndex cur = currentIndex();
    const bool currentRow = cur.isValid() && cur.row() == row;
    const bool currentCell = currentRow && cur.column() == col;
    if (currentCell || isMarked(row) || (rowSelect_ && currentRow)) {
        s.background = skin().selectionColor();
        s.text = currentCell && hasFocus() ? skin().focusedSelectionText() : skin().selectionText();
    }
    return s;
}

// ---------------------------------------------------------------- footers

void Grid::setFooterVisible(bool v) {
    footerVisible_ = v;
    footer_->setVisible(v);
    updateGeometries();
    footer_->update();
}

bool Grid::footerVisible() const { return footerVisible_; }

bool Grid::hasFooters() const {
    for (auto& c : columns_)
        if (c->footerKind_ != FooterKind::None) return true;
    return false;
}

void Grid::markFootersDirty() {
    footersDirty_ = true;
    footersCleared_ = false;
    footer_->update();
}

void Grid::recomputeFooters() {
    markFootersDirty();
    computeFooters();
}

void Grid::clearFooters() {
    footersCleared_ = true;
    footer_->update();
}

void Grid::computeFooters() const {
    if (!footersDirty_ || fetchingForFooters_) return;
    footerValues_.assign(columns_.size(), fb::Value());
    const bool overRows = std::any_of(columns_.begin(), columns_.end(), [](const auto& c) {
        return c->footerKind_ == FooterKind::Sum || c->footerKind_ == FooterKind::Count;
    });
    if (!ds_ || !ds_->isActive() || !overRows || footerFetchFailed_) {
        footersDirty_ = false;
        return;
    }
    if (ds_->canFetchMore()) {
        // A total over the packets read so far would be wrong: read the rest first (the
        // rows read stay as they are). The footer is repainted once the rows are in.
        fetchingForFooters_ = true;
        try {
            ds_->fetchAll();
        } catch (const std::exception& e) {
            // Blank footers rather than a total over part of the rows; not tried again
            // until the dataset is reopened. Reported once painting is over.
            footerFetchFailed_ = true;
            const QString text = errorText(e);
            QPointer<const Grid> self(this);
            QTimer::singleShot(0, footer_, [self, text] {
                if (self) dialogs::error(text, const_cast<Grid*>(self.data()));
            });
        }
        fetchingForFooters_ = false;
        if (footerFetchFailed_) {
            footersDirty_ = false;
            return;
        }
    }
    footersDirty_ = false;
    const int n = ds_->rowCount();
    for (auto& c : columns_) {
        if (c->footerKind_ == FooterKind::Count) {
            footerValues_[size_t(c->index_)] = fb::Value(int64_t(n));
        } else if (c->footerKind_ == FooterKind::Sum && c->fieldIndex_ >= 0) {
            Decimal sum;
            for (int r = 0; r < n; ++r) {
                const fb::Value v = ds_->value(r, c->fieldIndex_);
                if (!v.isNull()) sum += v.toDecimal();
            }
            footerValues_[size_t(c->index_)] = fb::Value(sum);
        }
    }
}

fb::Value Grid::footerValue(int col) const {
    if (footersCleared_ || col < 0 || col >= columnCount()) return {};
    computeFooters();
    return footerValues_.at(size_t(col));
}

QString Grid::footerText(int col) const {
    if (footersCleared_ || col < 0 || col >= columnCount()) return {};
    const GridColumn& c = column(col);
    switch (c.footerKind_) {
    case FooterKind::None: return {};
    case FooterKind::Text: return c.footerText_;
    case FooterKind::Sum:
    case FooterKind::Count: {
        const fb::Value v = footerValue(col);
        if (v.isNull()) return {};
        QString fmt = c.footerFormat_;
        if (fmt.isEmpty() && c.footerKind_ == FooterKind::Sum) fmt = c.format_;
        if (fmt.isEmpty() && c.footerKind_ == FooterKind::Sum && c.field()) fmt = c.field()->displayFormat();
        return fmt.isEmpty() ? v.toDecimal().toString() : ds::formatNumber(v.toDecimal(), fmt);
    }
    }
    return {};
}

// ---------------------------------------------------------------- filter row

void Grid::setFilterRowVisible(bool v) {
    if (!v && filterActive_) clearFilter();
    filterRow_->setVisible(v);
    header_->updateGeometry();
    updateGeometries();
    filterRow_->place();
    header_->viewport()->update();
}

bool Grid::filterRowVisible() const { return filterRow_ && !filterRow_->isHidden(); }

QLineEdit* Grid::filterEditor(int col) const { return filterRow_->editor(col); }

void Grid::setFilterText(int col, const QString& text) {
    if (col < 0 || col >= columnCount()) return;
    filterTexts_[size_t(col)] = text;
    if (QLineEdit* e = filterEditor(col); e && e->text() != text) {
        const QSignalBlocker block(e);
        e->setText(text);
    }
}

QString Grid::filterText(int col) const {
    return col >= 0 && col < int(filterTexts_.size()) ? filterTexts_[size_t(col)] : QString();
}

namespace {
// "<= 10" -> ("<=", "10"); "abc" -> ("", "abc")
std::pair<QString, QString> splitOperator(const QString& text) {
    static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
    const QString t = text.trimmed();
    for (const char* op : ops)
        if (t.startsWith(QLatin1String(op))) return {QLatin1String(op), t.mid(int(qstrlen(op))).trimmed()};
    return {{}, t};
}

int compareFilterValue(const ds::Field& f, const fb::Value& have, const QString& want, bool* ok) {
    *ok = true;
    switch (f.type()) {
    case ds::FieldType::Integer:
    case ds::FieldType::Decimal:
    case ds::FieldType::Float: {
        auto w = Decimal::parse(want);
        if (!w) { *ok = false; return 0; }
        const Decimal h = have.toDecimal();
        return h < *w ? -1 : (h > *w ? 1 : 0);
    }
    case ds::FieldType::Date:
    case ds::FieldType::Timestamp: {
        const auto parsed = core::parseDate(want);
        if (!parsed) { *ok = false; return 0; }
        const QDate w = *parsed;
        const QDate h = have.toDate();
        return h < w ? -1 : (h > w ? 1 : 0);
    }
    default:
        return QString::compare(have.toString(), want, Qt::CaseInsensitive);
    }
}
} // namespace

bool Grid::filterAccepts(ds::ClientDataset& d) {
    for (auto& c : columns_) {
        const QString text = filterTexts_[size_t(c->index_)].trimmed();
        if (text.isEmpty() || c->fieldIndex_ < 0) continue;
        const ds::Field& f = d.field(c->fieldIndex_);
        const fb::Value v = f.value();
        const auto [op, want] = splitOperator(text);
        if (op.isEmpty()) {
            if (!c->format(v).contains(want, Qt::CaseInsensitive)) return false;
            continue;
        }
        if (v.isNull()) return false;
        bool ok = false;
        const int cmp = compareFilterValue(f, v, want, &ok);
        if (!ok) return false;
        const bool pass = op == QLatin1String("=")    ? cmp == 0
                          : op == QLatin1String("<>") ? cmp != 0
                          : op == QLatin1String("<")  ? cmp < 0
                          : op == QLatin1String("<=") ? cmp <= 0
                          : op == QLatin1String(">")  ? cmp > 0
                                                      : cmp >= 0;
        if (!pass) return false;
    }
    return true;
}

void Grid::applyFilter() {
    if (!ds_ || !ds_->isActive()) return;
    bool any = false;
    for (const QString& t : filterTexts_) any = any || !t.trimmed().isEmpty();
    try {
        ds_->checkBrowseMode();
        if (!any) {
            clearFilter();
            return;
        }
        if (!filterActive_) {
            prevFilterHook_ = ds_->onFilterRecord;
            prevFiltered_ = ds_->filtered();
            filterActive_ = true;
            auto prev = prevFilterHook_;
            ds_->onFilterRecord = [this, prev](ds::ClientDataset& d) {
                if (prev && !prev(d)) return false;
                return filterAccepts(d);
            };
        }
        if (ds_->filtered()) ds_->refilter(); else ds_->setFiltered(true);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void Grid::clearFilter() {
    for (int i = 0; i < columnCount(); ++i) setFilterText(i, {});
    if (!filterActive_ || !ds_) {
        filterActive_ = false;
        return;
    }
    filterActive_ = false;
    ds_->onFilterRecord = prevFilterHook_;
    prevFilterHook_ = nullptr;
    try {
        ds_->checkBrowseMode();
        if (prevFiltered_) ds_->refilter(); else ds_->setFiltered(false);
    } catch (const std::exception& e) {
        reportError(e);
    }
}

// ---------------------------------------------------------------- titles

void Grid::setTitleClick(TitleClick mode) {
    titleClick_ = mode;
    header_->setSortIndicatorShown(mode != TitleClick::None);
}

void Grid::clickTitle(int col) {
    if (titleClick_ == TitleClick::None || col < 0 || col >= columnCount()) return;
    const bool desc = sortCol_ == col ? !sortDesc_ : false;
    const GridColumn& c = column(col);
    try {
        if (titleClick_ == TitleClick::LocalSort) {
            if (!ds_ || !ds_->isActive()) return;
            ds_->checkBrowseMode();
            sortCol_ = col;
            sortDesc_ = desc;
            ds_->setSort({ds::SortKey{c.fieldName(), desc}});
        } else {
            sortCol_ = col;
            sortDesc_ = desc;
            if (onTitleClick) onTitleClick(c, desc);
        }
    } catch (const ds::Abort&) {
    } catch (const std::exception& e) {
        reportError(e);
    }
    header_->setSortIndicator(sortCol_, sortDesc_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---------------------------------------------------------------- incremental search

void Grid::setSearchTimeout(int ms) { searchTimer_->setInterval(qMax(1, ms)); }

int Grid::searchTimeout() const { return searchTimer_->interval(); }

int Grid::findPrefix(int col, const QString& text) const {
    if (!ds_ || col < 0 || col >= columnCount() || text.isEmpty()) return -1;
    const GridColumn& c = column(col);
    if (c.fieldIndex_ < 0) return -1;
    const int n = ds_->rowCount();
    const bool plain = c.format_.isEmpty() && ds_->field(c.fieldIndex_).type() == ds::FieldType::Text &&
                       ds_->field(c.fieldIndex_).displayFormat().isEmpty();
    for (int r = 0; r < n; ++r) {
        const fb::Value v = ds_->value(r, c.fieldIndex_);
        const QString s = plain ? v.toString() : c.format(v);
        if (s.startsWith(text, Qt::CaseInsensitive)) return r;
    }
    return -1;
}

bool Grid::searchType(const QString& text) {
    const int col = currentColumn() >= 0 ? currentColumn() : (visibleColumns().empty() ? -1 : visibleColumns().front());
    const QString want = searchText_ + text;
    searchTimer_->start();
    const int row = findPrefix(col, want);
    if (row < 0) {
        dialogs::beep();
        return false;
    }
    searchText_ = want;
    if (ds_->recNo() != row) {
        try {
            ds_->setRecNo(row);
        } catch (const ds::Abort&) {
        } catch (const std::exception& e) {
            reportError(e);
        }
    }
    if (currentColumn() != col) setCurrentColumn(col);
    return true;
}

// ---------------------------------------------------------------- marks

std::vector<ds::ClientDataset::Bookmark> Grid::marks() const {
    std::vector<ds::ClientDataset::Bookmark> out;
    out.reserve(marks_.size());
    for (auto b : marks_)
        if (ds_ && ds_->bookmarkValid(b)) out.push_back(b);
    return out;
}

std::vector<int> Grid::markedRows() const {
    std::vector<int> out;
    if (!ds_ || marks_.empty()) return out;
    QHash<ds::ClientDataset::Bookmark, int> rowOf;
    rowOf.reserve(int(marks_.size()));
    const int n = ds_->rowCount();
    for (int r = 0; r < n; ++r) {
        const auto b = ds_->bookmarkAt(r);
        if (markSet_.contains(b)) rowOf.insert(b, r);
    }
    for (auto b : marks_) {
        auto it = rowOf.find(b);
        if (it != rowOf.end()) out.push_back(it.value());
    }
    return out;
}

bool Grid::isMarked(int row) const {
    if (markSet_.isEmpty() || !ds_) return false;
    return markSet_.contains(ds_->bookmarkAt(row));
}

void Grid::markRow(int row, bool on) {
    if (!ds_ || row < 0 || row >= ds_->rowCount()) return;
    const auto b = ds_->bookmarkAt(row);
    if (on && !markSet_.contains(b)) {
        markSet_.insert(b);
        marks_.push_back(b);
    } else if (!on && markSet_.remove(b)) {
        marks_.erase(std::remove(marks_.begin(), marks_.end(), b), marks_.end());
    }
    viewport()->update();
}

void Grid::selectAllRows() {
    if (!ds_ || !ds_->isActive()) return;
    try {
        ds_->checkBrowseMode();
        ds_->fetchAll();
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    marks_.clear();
    markSet_.clear();
    const int n = ds_->rowCount();
    marks_.reserve(size_t(n));
    markSet_.reserve(n);
    for (int r = 0; r < n; ++r) {
        const auto b = ds_->bookmarkAt(r);
        marks_.push_back(b);
        markSet_.insert(b);
    }
    viewport()->update();
}

void Grid::clearMarks() {
    marks_.clear();
    markSet_.clear();
    anchor_ = -1;
    viewport()->update();
}

std::vector<int> Grid::selectedRows() const {
    std::vector<int> rows = markedRows();
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && ds_ && ds_->isActive() && ds_->recNo() >= 0 && ds_->rowCount() > 0) rows.push_back(ds_->recNo());
    return rows;
}

void Grid::mousePressEvent(QMouseEvent* e) {
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
    if (!multiSelect_ || !idx.isValid() || e->button() != Qt::LeftButton) return;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ControlModifier) {
        markRow(idx.row(), !isMarked(idx.row()));
        anchor_ = idx.row();
    } else if (m & Qt::ShiftModifier) {
        const int from = anchor_ >= 0 ? anchor_ : idx.row();
        const int step = idx.row() >= from ? 1 : -1;
        for (int r = from;; r += step) {
            markRow(r, true);
            if (r == idx.row()) break;
        }
    } else {
        clearMarks();
        anchor_ = idx.row();
    }
}

// ---------------------------------------------------------------- keys

bool Grid::rowEditKey(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape || !ds_ || !ds_->isEditing()) return false;
    try {
        ds_->cancel();
    } catch (const std::exception& ex) {
        reportError(ex);
    }
    return true;
}

void Grid::moveToNextColumn() {
    const auto vis = visibleColumns();
    if (vis.empty() || !ds_ || !ds_->isActive()) return;
    const int cur = currentColumn();
    auto it = std::find(vis.begin(), vis.end(), cur);
    if (it != vis.end() && std::next(it) != vis.end()) {
        setCurrentColumn(*std::next(it));
        return;
    }
    if (ds_->recNo() + 1 < ds_->rowCount() || ds_->canFetchMore()) {
        setCurrentIndex(model_->index(ds_->recNo() + 1, vis.front()));
    }
}

bool Grid::commitEditor() {
    if (!editorOpen()) return true;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor->parentWidget() != viewport()) return true;
    emit itemDelegate()->commitData(editor);
    emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !refusedIndex_.isValid() && !editorOpen();
}

void Grid::keepRefused(const QModelIndex& index, const QString& text) {
    refusedIndex_ = index;
    refusedText_ = text;
}

QString Grid::takeRefusedText(const QModelIndex& index) {
    if (!refusedIndex_.isValid() || refusedIndex_ != index) return {};
    refusedIndex_ = QPersistentModelIndex();
    return std::exchange(refusedText_, QString());
}

bool Grid::reopenRefused() {
    if (!refusedIndex_.isValid()) return false;
    const QModelIndex index = refusedIndex_;
    if (currentIndex() != index) setCurrentIndex(index);
    if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr)) refusedIndex_ = QPersistentModelIndex();
    return true;
}

bool Grid::rowKey(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool down = e->key() == Qt::Key_Down && mods == Qt::NoModifier;
    const bool ins = e->key() == Qt::Key_Insert && mods == Qt::NoModifier;
    const bool del = e->key() == Qt::Key_Delete && mods == Qt::ControlModifier;
    if (!(down || ins || del) || !ds_ || !ds_->isActive()) return false;
    if ((down || ins) && !allowInsert()) return false;
    if (del && !allowDelete()) return false;
    if (down && (ds_->recNo() + 1 < ds_->rowCount() || ds_->canFetchMore())) return false;
    if (!commitEditor()) return true;   // the typed text was refused: stay on it
    try {
        if (del) {
            deleteCurrentRow(*ds_, this);
            return true;
        }
        // A new row left as it came is posted (or dropped by the window's rules) first.
        if (ds_->isEditing() && !ds_->tryPost()) return true;
        if (down) ds_->append(); else ds_->insert();
        const auto vis = visibleColumns();
        if (!vis.empty()) setCurrentColumn(vis.front());
    } catch (const ds::Abort&) {
    } catch (const std::exception& ex) {
        reportError(ex);
    }
    return true;
}

void Grid::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier && rowEditKey(e)) return;
    if (rowKey(e)) return;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (filterRowVisible()) return;   // the filter row is in use: Enter consults nothing
        if (onEnter) onEnter();
        else moveToNextColumn();
        return;
    }
    if (e->key() == Qt::Key_Space && mods == Qt::NoModifier) {
        const int col = currentColumn();
        if (col >= 0 && column(col).kind() == ColumnKind::Check &&
            (model_->flags(currentIndex()) & Qt::ItemIsEditable)) {
            const bool on = cellText(ds_->recNo(), col) == column(col).checkedValue();
            model_->write(ds_->recNo(), col, fb::Value(on ? column(col).uncheckedValue() : column(col).checkedValue()));
            return;
        }
    }
    if (e->key() == Qt::Key_Backspace && !searchText_.isEmpty()) {
        searchText_.chop(1);
        searchTimer_->start();
        return;
    }
    if (multiSelect_ && (mods & Qt::ShiftModifier) && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        const int before = ds_ ? ds_->recNo() : -1;
        QTableView::keyPressEvent(e);
        if (ds_ && before >= 0) {
            markRow(before, true);
            markRow(ds_->recNo(), true);
        }
        return;
    }
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && incSearch_ && ds_ && ds_->isActive()) {
        const QModelIndex cur = currentIndex();
        const bool editable = cur.isValid() && (model_->flags(cur) & Qt::ItemIsEditable);
        if (!editable) {
            searchType(text);
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (refusedIndex_.isValid()) {
        // The text was refused: no move; the editor opens again with it (once the cursor
        // change that closed it is undone).
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (!inCurrentChange_) reopenRefused();
        return;
    }
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    // Enter acts as Tab; a cursor moved to another row closes the editor the same way and
    // is already where it goes.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !inCurrentChange_) moveToNextColumn();
}

// ---------------------------------------------------------------- geometry

void Grid::updateGeometries() {
    if (inGeom_) return;
    inGeom_ = true;
    QTableView::updateGeometries();
    const int fh = footerVisible_ ? footer_->rowHeight() : 0;
    QMargins m = viewportMargins();
    if (m.bottom() != fh) {
        m.setBottom(fh);
        setViewportMargins(m);
    }
    const QRect vg = viewport()->geometry();
    if (fh > 0) {
        // The row header measures the last page of rows: give it the smaller height too.
        QHeaderView* vh = verticalHeader();
        vh->setGeometry(vh->geometry().left(), vg.top(), vh->geometry().width(), vg.height());
        footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), fh);
        const int rh = qMax(1, verticalHeader()->defaultSectionSize());
        const int fit = qMax(1, vg.height() / rh);
        verticalScrollBar()->setPageStep(fit);
        verticalScrollBar()->setRange(0, qMax(0, model_->rowCount() - fit));
    }
    filterRow_->place();
    inGeom_ = false;
}

void Grid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    updateGeometries();
}

void Grid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    QScrollBar* vs = verticalScrollBar();
    if (dy != 0 && footerVisible_ && vs->value() == vs->maximum() && vs->maximum() > 0) {
        // At the end the view aligns the last row with its own (taller) height: keep it
        // above the footer.
        verticalHeader()->setOffset(qMax(0, verticalHeader()->length() - viewport()->height()));
        viewport()->update();
    }
    if (dx != 0) {
        filterRow_->place();
        footer_->update();
    }
}

// ---------------------------------------------------------------- popup

void Grid::setPopupEntries(int entries) {
    popup_ = entries;
    delete menu_;
    menu_ = nullptr;
}

bool Grid::canEdit() const {
    if (readOnly_ || !ds_ || !ds_->isActive()) return false;
    for (auto& c : columns_)
        if (c->visible_ && !c->readOnly_ && c->field() && c->field()->kind() != ds::FieldKind::Calculated &&
            c->field()->kind() != ds::FieldKind::Lookup && !c->field()->readOnly())
            return true;
    return false;
}

QMenu* Grid::popupMenu() {
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->setObjectName(objectName() + QStringLiteral("Popup"));
        auto add = [this](int flag, const QString& text, void (Grid::*fn)()) {
            if (!(popup_ & flag)) return;
            QAction* a = menu_->addAction(text);
            a->setData(flag);
            connect(a, &QAction::triggered, this, fn);
        };
        add(PopupCut, QStringLiteral("Cor&tar"), &Grid::cutSelection);
        add(PopupCopy, QStringLiteral("&Copiar"), &Grid::copySelection);
        add(PopupPaste, QStringLiteral("&Pegar"), &Grid::pasteClipboard);
        add(PopupDelete, QStringLiteral("&Borrar"), &Grid::deleteSelection);
        if (popup_ & (PopupCut | PopupCopy | PopupPaste | PopupDelete) && popup_ & (PopupSelectAll | PopupPrint | PopupSave))
            menu_->addSeparator();
        add(PopupSelectAll, QStringLiteral("Se&lecccionar todo"), &Grid::selectAllRows);
        if (popup_ & PopupSelectAll && popup_ & (PopupPrint | PopupSave)) menu_->addSeparator();
        add(PopupPrint, QStringLiteral("&Imprimir"), &Grid::print);
        if (popup_ & PopupSave) {
            QAction* a = menu_->addAction(QStringLiteral("&Guardar selección"));
            a->setData(int(PopupSave));
            connect(a, &QAction::triggered, this, [this] { saveSelection(); });
        }
    }
    const bool hasRows = ds_ && ds_->isActive() && ds_->rowCount() > 0;
    const bool editable = canEdit();
    for (QAction* a : menu_->actions()) {
        switch (a->data().toInt()) {
        case PopupCut: case PopupDelete: a->setEnabled(editable && hasRows); break;
        case PopupPaste: a->setEnabled(editable && !QApplication::clipboard()->text().isEmpty()); break;
        case PopupCopy: case PopupSelectAll: case PopupPrint: case PopupSave: a->setEnabled(hasRows); break;
        default: break;
        }
    }
    return menu_;
}

void Grid::contextMenuEvent(QContextMenuEvent* e) {
    if (popup_ == 0) return;
    popupMenu()->popup(e->globalPos());
}

void Grid::copySelection() {
    if (!ds_ || !ds_->isActive() || ds_->rowCount() == 0) return;
    QString text;
    if (marks_.empty()) {
        text = cellText(ds_->recNo(), currentColumn());
    } else {
        const auto cols = visibleColumns();
        for (int r : selectedRows()) {
            QStringList cells;
            for (int c : cols) cells << cellText(r, c);
            text += cells.join(QLatin1Char('\t')) + QLatin1String("\r\n");
        }
    }
    QApplication::clipboard()->setText(text);
}

void Grid::cutSelection() {
    if (!canEdit()) return;
    copySelection();
    deleteSelection();
}

void Grid::deleteSelection() {
    if (!canEdit() || ds_->rowCount() == 0) return;
    try {
        if (!marks_.empty()) {
            const auto rows = marks();
            if (!dialogs::ask(QStringLiteral("¿Borrar los %1 registros seleccionados?").arg(rows.size()), this)) return;
            ds_->checkBrowseMode();
            for (auto b : rows)
                if (ds_->gotoBookmark(b)) ds_->remove();
            clearMarks();
            return;
        }
        const int col = currentColumn();
        if (col < 0 || !(model_->flags(currentIndex()) & Qt::ItemIsEditable)) return;
        model_->write(ds_->recNo(), col, fb::Value());
    } catch (const ds::Abort&) {
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void Grid::pasteClipboard() {
    if (!canEdit()) return;
    QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    try {
        if (beforePaste) beforePaste();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
        const auto vis = visibleColumns();
        auto start = std::find(vis.begin(), vis.end(), currentColumn());
        if (start == vis.end()) start = vis.begin();
        int row = qMax(0, ds_->recNo());
        for (int i = 0; i < lines.size(); ++i, ++row) {
            if (row >= ds_->rowCount()) {
                ds_->checkBrowseMode();
                ds_->append();
                row = ds_->recNo();
            }
            const QStringList cells = lines[i].split(QLatin1Char('\t'));
            auto it = start;
            for (const QString& cell : cells) {
                while (it != vis.end() && !(model_->flags(model_->index(row, *it)) & Qt::ItemIsEditable)) ++it;
                if (it == vis.end()) break;
                ds_->setValueAt(row, column(*it).fieldIndex_, fb::Value(cell));
                ++it;
            }
        }
    } catch (const ds::Abort&) {
    } catch (const std::exception& e) {
        reportError(e);
    }
}

void Grid::print() {
    if (!ds_ || !ds_->isActive()) return;
    try {
        ds_->checkBrowseMode();
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    previewGrid(*this, printOptions_);
}

bool Grid::saveSelection() {
    if (!ds_ || !ds_->isActive()) return false;
    QString chosen;
    const QString name = dialogs::saveFileName(QStringLiteral("Guardar selección"), exportName_,
                                               exportFilters().join(QLatin1String(";;")), this, &chosen);
    if (name.isEmpty()) return false;
    // The file type chosen in the dialog decides; its extension is added when missing.
    const ExportFormat format = formatOfFilter(chosen).value_or(formatOfName(name).value_or(ExportFormat::Text));
    const QString path = withExtension(name, format);
    QString error;
    if (!exportRows(*this, selectedRows(), path, format, &error)) {
        dialogs::error(error, this);
        return false;
    }
    return true;
}

} // namespace kit
