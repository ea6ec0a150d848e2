#include "platform/grid/grid.h"
#include "platform/core/dates.h"
#include "platform/kit/calendar.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_navigator.h"
#include "platform/grid/grid_parts.h"
#include "platform/grid/grid_print.h"
#include "platform/grid/grid_sight.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "platform/kit/skin.h"
#include "platform/kit/width.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace kit {

namespace {
// What the user is told for an error: a dataset error's own message, else the text.
QString errorText(const std::exception& e) {
    if (auto* de = dynamic_cast<const ds::DatasetError*>(&e)) return de->message();
    return QString::fromUtf8(e.what());
}
} // namespace

Grid::Grid(QWidget* parent, const QString& objectName) : QTableView(parent), d(std::make_unique<Private>(this)) {
    setObjectName(objectName);
    d->model = new GridModel(this);
    d->header = new GridHeader(this);
    setHorizontalHeader(d->header);
    d->footer = new GridFooter(this);
    d->footer->hide();
    d->filterRow = new GridFilterRow(this);
    d->filterRow->hide();
    setModel(d->model);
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
    d->header->setSortIndicator(-1, Qt::AscendingOrder);   // no column sorted yet
    d->header->setSectionsClickable(true);
    d->header->setHighlightSections(false);
    connect(d->header, &QHeaderView::sectionClicked, this, [this](int logical) { clickTitle(logical); });

    d->searchTimer = new QTimer(this);
    d->searchTimer->setSingleShot(true);
    d->searchTimer->setInterval(1500);
    connect(d->searchTimer, &QTimer::timeout, this, [this] { d->searchText.clear(); });

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        d->filterRow->place();
        d->footer->update();
    });
    connect(d->header, &QHeaderView::sectionResized, this, [this] {
        d->filterRow->place();
        d->footer->update();
    });
}

Grid::~Grid() {
    if (!d->dataset || !d->filterActive) return;
    // The dataset outlives the grid: give it back its own filter.
    d->dataset->onFilterRecord = d->prevFilterHook;
    try {
        if (d->prevFiltered) d->dataset->refilter(); else d->dataset->setFiltered(false);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- data

ds::ClientDataset* Grid::dataset() const { return d->dataset; }
GridModel* Grid::gridModel() const { return d->model; }

void Grid::setDataset(ds::ClientDataset* source) {
    for (auto& c : d->dsConnections) disconnect(c);
    d->dsConnections.clear();
    if (d->dataset && d->filterActive) clearFilter();
    d->dataset = source;
    d->marks.clear();
    d->markSet.clear();
    if (source) {
        // The view moves its current cell while rows come and go; the dataset, which
        // places its own cursor afterwards, must not follow those moves.
        d->dsConnections.push_back(connect(source, &ds::ClientDataset::rowsInserted, this, [this](int a, int b) {
            const bool was = std::exchange(d->syncing, true);
            d->model->rowsAdded(a, b);
            d->syncing = was;
            d->measureRows(a, b);
            d->markFootersDirty();
        }));
        d->dsConnections.push_back(connect(source, &ds::ClientDataset::rowsRemoved, this, [this](int a, int b) {
            const bool was = std::exchange(d->syncing, true);
            d->model->rowsGone(a, b);
            d->syncing = was;
            d->markFootersDirty();
        }));
        d->dsConnections.push_back(connect(source, &ds::ClientDataset::rowChanged, this, [this](int r) {
            d->model->rowUpdated(r);
            d->measureRows(r, r);
            d->markFootersDirty();
        }));
        d->dsConnections.push_back(connect(source, &ds::ClientDataset::dataReset, this, [this] { d->datasetReset(); }));
        d->dsConnections.push_back(connect(source, &ds::ClientDataset::currentRowChanged, this, [this](int r) {
            if (!d->syncing) d->followDataset(r);
        }));
        d->dsConnections.push_back(connect(source, &ds::ClientDataset::stateChanged, this, [this] {
            viewport()->update();
            d->markFootersDirty();
        }));
        d->dsConnections.push_back(connect(source, &QObject::destroyed, this, [this] {
            d->dataset = nullptr;
            d->dsConnections.clear();
            d->filterActive = false;
            d->model->resetAll();
        }));
        for (const auto& c : d->columns) d->noteCaption(*c);
    }
    d->datasetReset();
}

void Grid::Private::noteCaption(const GridColumn& c) const {
    if (!dataset || c.title_.isEmpty()) return;
    QString title = c.title_;
    dataset->setFieldCaption(c.field_, title.replace(u'|', u' '));
}

void Grid::Private::bindFields() {
    for (auto& c : columns) {
        ds::Field* f = dataset ? dataset->findField(c->field_) : nullptr;
        c->fieldIndex_ = f ? f->index() : -1;
    }
}

void Grid::Private::layoutColumn(const GridColumn& c) {
    q->setColumnHidden(c.index_, !c.visible_);
    if (c.width_ > 0) q->setColumnWidth(c.index_, c.width_);
}

void Grid::Private::rebuildView() {
    bindFields();
    model->resetAll();
    for (auto& c : columns) layoutColumn(*c);
    need.assign(columns.size(), 0);
    shownNeed.assign(columns.size(), 0);
    measureTitles();
    if (dataset && dataset->isActive()) measureRows(0, dataset->rowCount() - 1);
    scheduleFit();
    markFootersDirty();
    if (dataset && dataset->isActive()) followDataset(dataset->recNo());
}

void Grid::Private::datasetReset() {
    footerFetchFailed = false;
    if (sortCol >= 0) header->setSortIndicator(sortCol, sortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    rebuildView();
}

void Grid::Private::followDataset(int row) {
    if (!dataset || row < 0 || row >= model->rowCount()) {
        q->viewport()->update();
        return;
    }
    int col = q->currentIndex().isValid() ? q->currentIndex().column() : lastCol;
    if (col < 0 || col >= q->columnCount() || q->isColumnHidden(col)) {
        const auto vis = q->visibleColumns();
        col = vis.empty() ? 0 : vis.front();
    }
    const QModelIndex idx = model->index(row, col);
    if (q->currentIndex() != idx) {
        const bool was = syncing;
        syncing = true;
        q->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        syncing = was;
    }
    q->scrollTo(idx);
    q->viewport()->update();
}

void Grid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);   // commits and closes an open editor
    if (d->refusedIndex.isValid() && d->refusedIndex == previous && !d->restoring) {
        QWidget* editor = indexWidget(d->refusedIndex);
        if (editor && d->dataset && d->dataset->recNo() == previous.row()) {
            // The text typed in the cell left behind was refused: back to it, editing.
            const bool was = d->syncing;
            d->syncing = d->restoring = true;
            setCurrentIndex(d->refusedIndex);
            d->syncing = was;
            d->restoring = false;
            d->holdRefused(editor);
            return;
        }
        // The dataset itself went to another row: the refused text cannot stay there.
        d->refusedIndex = QPersistentModelIndex();
        if (editor) QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    if (current.isValid()) d->lastCol = current.column();
    viewport()->update();
    if (onColumnExit && !d->restoring && previous.isValid() && current.isValid() && previous.column() != current.column()
        && d->dataset && d->dataset->isActive()) {
        // The row left is still the dataset's current row.
        try {
            onColumnExit(previous.column());
        } catch (const ds::Abort&) {
        } catch (const std::exception& e) {
            d->reportError(e);
        }
    }
    if (d->syncing || !d->dataset || !d->dataset->isActive() || !current.isValid()) return;
    if (current.row() == d->dataset->recNo()) return;
    const auto target = d->dataset->bookmarkAt(current.row());
    d->syncing = true;
    try {
        d->dataset->setRecNo(current.row());
    } catch (const ds::Abort&) {
        // A before-post handler dropped the row: carry on to the row asked for.
        if (!d->dataset->isEditing()) {
            try { d->dataset->gotoBookmark(target); } catch (const std::exception& e) { d->reportError(e); }
        }
    } catch (const std::exception& e) {
        d->reportError(e);
    }
    d->syncing = false;
    d->followDataset(d->dataset->recNo());
}

void Grid::Private::reportError(const std::exception& e) { dialogs::error(errorText(e), q); }

// ---------------------------------------------------------------- columns

GridColumn& Grid::addColumn(const QString& field, const QString& title, int width) {
    auto c = std::unique_ptr<GridColumn>(new GridColumn(this, field));
    c->index_ = int(d->columns.size());
    c->title_ = title;
    c->width_ = width;
    d->noteCaption(*c);
    d->columns.push_back(std::move(c));
    d->filterTexts.resize(d->columns.size());
    d->rebuildView();
    d->filterRow->rebuild();
    return *d->columns.back();
}

void Grid::addFieldColumns() {
    if (!d->dataset) return;
    for (int i = 0; i < d->dataset->fieldCount(); ++i) {
        const ds::Field& f = d->dataset->field(i);
        if (!f.visible()) continue;
        const int chars = f.type() == ds::FieldType::Text ? qBound(4, f.size(), 40) : 12;
        addColumn(f.name(), {}, fontMetrics().averageCharWidth() * chars + 8);
    }
}

int Grid::columnCount() const { return int(d->columns.size()); }
GridColumn& Grid::column(int i) const { return *d->columns.at(size_t(i)); }

GridColumn* Grid::columnByField(const QString& field) const {
    for (auto& c : d->columns)
        if (c->field_.compare(field, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

void Grid::clearColumns() {
    if (d->filterActive) clearFilter();
    d->columns.clear();
    d->filterTexts.clear();
    d->sortCol = -1;
    d->lastCol = -1;
    d->model->resetAll();
    d->filterRow->rebuild();
    d->markFootersDirty();
}

void Grid::Private::columnChanged(GridColumn& c, bool layout) {
    if (c.index_ >= model->columnCount()) return;
    if (layout) {
        layoutColumn(c);
        measureTitles();
        if (c.footerKind_ != FooterKind::None && !footerVisible) q->setFooterVisible(true);
        header->updateGeometry();
        filterRow->place();
        markFootersDirty();
    }
    model->columnsChanged(c.index_, c.index_);
}

int Grid::currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void Grid::setCurrentColumn(int col) {
    int row = d->dataset && d->dataset->isActive() ? d->dataset->recNo() : -1;
    if (row < 0 || col < 0 || col >= columnCount()) return;
    const bool was = d->syncing;
    d->syncing = true;
    setCurrentIndex(d->model->index(row, col));
    d->syncing = was;
}

std::vector<int> Grid::visibleColumns() const {
    std::vector<int> out;
    for (int v = 0; v < d->header->count(); ++v) {
        const int l = d->header->logicalIndex(v);
        if (l >= 0 && l < columnCount() && !isColumnHidden(l)) out.push_back(l);
    }
    return out;
}

QString Grid::cellText(int row, int col) const {
    if (!d->dataset || col < 0 || col >= columnCount()) return {};
    const GridColumn& c = column(col);
    if (c.fieldIndex_ < 0) return {};
    return c.format(d->dataset->value(row, c.fieldIndex_));
}

// ---------------------------------------------------------------- behaviour

void Grid::setReadOnly(bool v) {
    d->readOnly = v;
    viewport()->update();
    // The navigators over the same rows offer adding and deleting them or not.
    if (QWidget* owner = workWindow(this))
        for (Navigator* n : owner->findChildren<Navigator*>())
            if (d->dataset && n->dataset() == d->dataset) n->updateState();
}

QWidget* workWindow(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<Window*>(p)) return p;
    return w ? w->window() : nullptr;
}

bool Grid::isReadOnly() const { return d->readOnly; }

void Grid::setMultiSelect(bool v) {
    d->multiSelect = v;
    if (!v) clearMarks();
}

bool Grid::multiSelect() const { return d->multiSelect; }

void Grid::setRowSelect(bool v) {
    d->rowSelect = v;
    viewport()->update();
}

bool Grid::rowSelect() const { return d->rowSelect; }

void Grid::setAllowInsert(bool v) { d->allowInsert = v; }
bool Grid::allowInsert() const { return d->allowInsert && !d->readOnly; }
void Grid::setAllowDelete(bool v) { d->allowDelete = v; }
bool Grid::allowDelete() const { return d->allowDelete && !d->readOnly; }

void Grid::setMultiTitle(bool v) {
    d->multiTitle = v;
    d->header->updateGeometry();
    updateGeometries();
    d->header->viewport()->update();
}

bool Grid::multiTitle() const { return d->multiTitle; }

void Grid::setOddRowColor(const QColor& c) {
    d->oddColor = c;
    viewport()->update();
}

QColor Grid::oddRowColor() const { return d->oddColor; }

CellStyle Grid::cellStyle(int row, int col) const {
    CellStyle s;
    if (d->oddColor.isValid() && row % 2 == 1) s.background = d->oddColor;
    if (onRowStyle) onRowStyle(row, s);
    if (onCellStyle && col >= 0 && col < columnCount()) onCellStyle(row, column(col), s);
    const QModelIndex cur = currentIndex();
    const bool currentRow = cur.isValid() && cur.row() == row;
    const bool currentCell = currentRow && cur.column() == col;
    if (currentCell || isMarked(row) || (d->rowSelect && currentRow)) {
        s.background = skin().selectionColor();
        s.text = currentCell && hasFocus() ? skin().focusedSelectionText() : skin().selectionText();
    }
    // A colour a window's painting rule chose (red for inactive rows, say) is kept as far as
    // it stays readable on the cell's background.
    const QColor fondo = s.background.isValid() ? s.background : palette().color(QPalette::Base);
    const QColor tinta = s.text.isValid() ? s.text : palette().color(QPalette::Text);
    if (contrastRatio(fondo, tinta) < kReadable) s.text = readableOn(fondo, tinta);
    return s;
}

// ---------------------------------------------------------------- footers

void Grid::setFooterVisible(bool v) {
    d->footerVisible = v;
    d->footer->setVisible(v);
    updateGeometries();
    d->footer->update();
}

bool Grid::footerVisible() const { return d->footerVisible; }

bool Grid::hasFooters() const {
    for (auto& c : d->columns)
        if (c->footerKind_ != FooterKind::None) return true;
    return false;
}

void Grid::Private::markFootersDirty() {
    footersDirty = true;
    footersCleared = false;
    footer->update();
    if (footerVisible) scheduleFit();
}

void Grid::recomputeFooters() {
    d->markFootersDirty();
    d->computeFooters();
}

void Grid::clearFooters() {
    d->footersCleared = true;
    d->footer->update();
}

void Grid::Private::computeFooters() {
    if (!footersDirty || fetchingForFooters) return;
    footerValues.assign(columns.size(), fb::Value());
    const bool overRows = std::any_of(columns.begin(), columns.end(), [](const auto& c) {
        return c->footerKind_ == FooterKind::Sum || c->footerKind_ == FooterKind::Count;
    });
    if (!dataset || !dataset->isActive() || !overRows || footerFetchFailed) {
        footersDirty = false;
        return;
    }
    if (dataset->canFetchMore()) {
        // A total over the packets read so far would be wrong: read the rest first (the
        // rows read stay as they are). The footer is repainted once the rows are in.
        fetchingForFooters = true;
        try {
            dataset->fetchAll();
        } catch (const std::exception& e) {
            // Blank footers rather than a total over part of the rows; not tried again
            // until the dataset is reopened. Reported once painting is over.
            footerFetchFailed = true;
            const QString text = errorText(e);
            QPointer<Grid> self(q);
            QTimer::singleShot(0, footer, [self, text] {
                if (self) dialogs::error(text, self.data());
            });
        }
        fetchingForFooters = false;
        if (footerFetchFailed) {
            footersDirty = false;
            return;
        }
    }
    footersDirty = false;
    const int n = dataset->rowCount();
    for (auto& c : columns) {
        if (c->footerKind_ == FooterKind::Count) {
            footerValues[size_t(c->index_)] = fb::Value(int64_t(n));
        } else if (c->footerKind_ == FooterKind::Sum && c->fieldIndex_ >= 0) {
            // A sum past what a figure holds shows nothing rather than a wrong figure.
            fb::Value total;
            try {
                Decimal sum;
                for (int r = 0; r < n; ++r) {
                    const fb::Value v = dataset->value(r, c->fieldIndex_);
                    if (!v.isNull()) sum += v.toDecimal();
                }
                total = fb::Value(sum);
            } catch (const std::overflow_error&) {
            }
            footerValues[size_t(c->index_)] = total;
        }
    }
}

fb::Value Grid::footerValue(int col) const {
    if (d->footersCleared || col < 0 || col >= columnCount()) return {};
    d->computeFooters();
    return d->footerValues.at(size_t(col));
}

QString Grid::footerText(int col) const {
    if (d->footersCleared || col < 0 || col >= columnCount()) return {};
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
        if (fmt.isEmpty() && c.footerKind_ == FooterKind::Sum && c.field()) fmt = shownFormat(*c.field());
        return fmt.isEmpty() ? v.toDecimal().toString() : ds::formatNumber(v.toDecimal(), fmt);
    }
    }
    return {};
}

// ---------------------------------------------------------------- filter row

void Grid::setFilterRowVisible(bool v) {
    if (!v && d->filterActive) clearFilter();
    d->filterRow->setVisible(v);
    d->header->updateGeometry();
    updateGeometries();
    d->filterRow->place();
    d->header->viewport()->update();
}

bool Grid::filterRowVisible() const { return d->filterRow && !d->filterRow->isHidden(); }

QLineEdit* Grid::filterEditor(int col) const { return d->filterRow->editor(col); }

void Grid::setFilterText(int col, const QString& text) {
    if (col < 0 || col >= columnCount()) return;
    d->filterTexts[size_t(col)] = text;
    if (QLineEdit* e = filterEditor(col); e && e->text() != text) {
        const QSignalBlocker block(e);
        e->setText(text);
    }
}

QString Grid::filterText(int col) const {
    return col >= 0 && col < int(d->filterTexts.size()) ? d->filterTexts[size_t(col)] : QString();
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

bool Grid::Private::filterAccepts(ds::ClientDataset& rows) {
    for (auto& c : columns) {
        const QString text = filterTexts[size_t(c->index_)].trimmed();
        if (text.isEmpty() || c->fieldIndex_ < 0) continue;
        const ds::Field& f = rows.field(c->fieldIndex_);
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
    if (!d->dataset || !d->dataset->isActive()) return;
    bool any = false;
    for (const QString& t : d->filterTexts) any = any || !t.trimmed().isEmpty();
    try {
        d->dataset->checkBrowseMode();
        if (!any) {
            clearFilter();
            return;
        }
        if (!d->filterActive) {
            d->prevFilterHook = d->dataset->onFilterRecord;
            d->prevFiltered = d->dataset->filtered();
            d->filterActive = true;
            auto prev = d->prevFilterHook;
            d->dataset->onFilterRecord = [this, prev](ds::ClientDataset& rows) {
                if (prev && !prev(rows)) return false;
                return d->filterAccepts(rows);
            };
        }
        if (d->dataset->filtered()) d->dataset->refilter(); else d->dataset->setFiltered(true);
    } catch (const std::exception& e) {
        d->reportError(e);
    }
}

void Grid::clearFilter() {
    for (int i = 0; i < columnCount(); ++i) setFilterText(i, {});
    if (!d->filterActive || !d->dataset) {
        d->filterActive = false;
        return;
    }
    d->filterActive = false;
    d->dataset->onFilterRecord = d->prevFilterHook;
    d->prevFilterHook = nullptr;
    try {
        d->dataset->checkBrowseMode();
        if (d->prevFiltered) d->dataset->refilter(); else d->dataset->setFiltered(false);
    } catch (const std::exception& e) {
        d->reportError(e);
    }
}

// ---------------------------------------------------------------- titles

void Grid::setTitleClick(TitleClick mode) {
    d->titleClick = mode;
    d->header->setSortIndicatorShown(mode != TitleClick::None);
}

TitleClick Grid::titleClick() const { return d->titleClick; }

void Grid::clickTitle(int col) {
    if (d->titleClick == TitleClick::None || col < 0 || col >= columnCount()) return;
    const bool desc = d->sortCol == col ? !d->sortDesc : false;
    const GridColumn& c = column(col);
    try {
        if (d->titleClick == TitleClick::LocalSort) {
            if (!d->dataset || !d->dataset->isActive()) return;
            d->dataset->checkBrowseMode();
            d->sortCol = col;
            d->sortDesc = desc;
            d->dataset->setSort({ds::SortKey{c.fieldName(), desc}});
        } else {
            d->sortCol = col;
            d->sortDesc = desc;
            if (onTitleClick) onTitleClick(c, desc);
        }
    } catch (const ds::Abort&) {
    } catch (const std::exception& e) {
        d->reportError(e);
    }
    d->header->setSortIndicator(d->sortCol, d->sortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    d->measureTitles();
}

int Grid::sortColumn() const { return d->sortCol; }
bool Grid::sortDescending() const { return d->sortDesc; }

// ---------------------------------------------------------------- incremental search

void Grid::setIncrementalSearch(bool v) { d->incSearch = v; }
bool Grid::incrementalSearch() const { return d->incSearch; }
QTimer* Grid::searchTimer() const { return d->searchTimer; }
QString Grid::searchText() const { return d->searchText; }

void Grid::setSearchTimeout(int ms) { d->searchTimer->setInterval(qMax(1, ms)); }

int Grid::searchTimeout() const { return d->searchTimer->interval(); }

int Grid::findPrefix(int col, const QString& text) const {
    if (!d->dataset || col < 0 || col >= columnCount() || text.isEmpty()) return -1;
    const GridColumn& c = column(col);
    if (c.fieldIndex_ < 0) return -1;
    const int n = d->dataset->rowCount();
    const bool plain = c.format_.isEmpty() && d->dataset->field(c.fieldIndex_).type() == ds::FieldType::Text &&
                       d->dataset->field(c.fieldIndex_).displayFormat().isEmpty();
    for (int r = 0; r < n; ++r) {
        const fb::Value v = d->dataset->value(r, c.fieldIndex_);
        const QString s = plain ? v.toString() : c.format(v);
        if (s.startsWith(text, Qt::CaseInsensitive)) return r;
    }
    return -1;
}

bool Grid::searchType(const QString& text) {
    const int col = currentColumn() >= 0 ? currentColumn() : (visibleColumns().empty() ? -1 : visibleColumns().front());
    const QString want = d->searchText + text;
    d->searchTimer->start();
    const int row = findPrefix(col, want);
    if (row < 0) {
        dialogs::beep();
        return false;
    }
    d->searchText = want;
    if (d->dataset->recNo() != row) {
        try {
            d->dataset->setRecNo(row);
        } catch (const ds::Abort&) {
        } catch (const std::exception& e) {
            d->reportError(e);
        }
    }
    if (currentColumn() != col) setCurrentColumn(col);
    return true;
}

// ---------------------------------------------------------------- marks

std::vector<ds::ClientDataset::Bookmark> Grid::marks() const {
    std::vector<ds::ClientDataset::Bookmark> out;
    out.reserve(d->marks.size());
    for (auto b : d->marks)
        if (d->dataset && d->dataset->bookmarkValid(b)) out.push_back(b);
    return out;
}

std::vector<int> Grid::markedRows() const {
    std::vector<int> out;
    if (!d->dataset || d->marks.empty()) return out;
    QHash<ds::ClientDataset::Bookmark, int> rowOf;
    rowOf.reserve(int(d->marks.size()));
    const int n = d->dataset->rowCount();
    for (int r = 0; r < n; ++r) {
        const auto b = d->dataset->bookmarkAt(r);
        if (d->markSet.contains(b)) rowOf.insert(b, r);
    }
    for (auto b : d->marks) {
        auto it = rowOf.find(b);
        if (it != rowOf.end()) out.push_back(it.value());
    }
    return out;
}

bool Grid::isMarked(int row) const {
    if (d->markSet.isEmpty() || !d->dataset) return false;
    return d->markSet.contains(d->dataset->bookmarkAt(row));
}

void Grid::markRow(int row, bool on) {
    if (!d->dataset || row < 0 || row >= d->dataset->rowCount()) return;
    const auto b = d->dataset->bookmarkAt(row);
    if (on && !d->markSet.contains(b)) {
        d->markSet.insert(b);
        d->marks.push_back(b);
    } else if (!on && d->markSet.remove(b)) {
        d->marks.erase(std::remove(d->marks.begin(), d->marks.end(), b), d->marks.end());
    }
    viewport()->update();
}

void Grid::selectAllRows() {
    if (!d->dataset || !d->dataset->isActive()) return;
    try {
        d->dataset->checkBrowseMode();
        d->dataset->fetchAll();
    } catch (const std::exception& e) {
        d->reportError(e);
        return;
    }
    d->marks.clear();
    d->markSet.clear();
    const int n = d->dataset->rowCount();
    d->marks.reserve(size_t(n));
    d->markSet.reserve(n);
    for (int r = 0; r < n; ++r) {
        const auto b = d->dataset->bookmarkAt(r);
        d->marks.push_back(b);
        d->markSet.insert(b);
    }
    viewport()->update();
}

void Grid::clearMarks() {
    d->marks.clear();
    d->markSet.clear();
    d->anchor = -1;
    viewport()->update();
}

std::vector<int> Grid::selectedRows() const {
    std::vector<int> rows = markedRows();
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && d->dataset && d->dataset->isActive() && d->dataset->recNo() >= 0 && d->dataset->rowCount() > 0) rows.push_back(d->dataset->recNo());
    return rows;
}

void Grid::mousePressEvent(QMouseEvent* e) {
    const QModelIndex idx = indexAt(e->position().toPoint());
    // An open editor hands its text over before the click acts; refused, the click does
    // nothing and the editor keeps the text.
    if (d->openEditor() && !d->commitEditor()) return;
    QTableView::mousePressEvent(e);
    if (!d->multiSelect || !idx.isValid() || e->button() != Qt::LeftButton) return;
    const Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ControlModifier) {
        markRow(idx.row(), !isMarked(idx.row()));
        d->anchor = idx.row();
    } else if (m & Qt::ShiftModifier) {
        const int from = d->anchor >= 0 ? d->anchor : idx.row();
        const int step = idx.row() >= from ? 1 : -1;
        for (int r = from;; r += step) {
            markRow(r, true);
            if (r == idx.row()) break;
        }
    } else {
        clearMarks();
        d->anchor = idx.row();
    }
}

// ---------------------------------------------------------------- keys

bool Grid::Private::rowEditKey(QKeyEvent* e) {
    if (e->key() != Qt::Key_Escape || !escapeCancelsRow || !dataset || !dataset->isEditing()) return false;
    try {
        dataset->cancel();
    } catch (const std::exception& ex) {
        reportError(ex);
    }
    return true;
}

bool Grid::takesEscape() const { return d->escapeCancelsRow && d->dataset && d->dataset->isEditing(); }

void Grid::setEscapeCancelsRow(bool v) { d->escapeCancelsRow = v; }
bool Grid::escapeCancelsRow() const { return d->escapeCancelsRow; }

void Grid::moveToNextColumn() {
    const auto vis = visibleColumns();
    if (vis.empty() || !d->dataset || !d->dataset->isActive()) return;
    const int cur = currentColumn();
    auto it = std::find(vis.begin(), vis.end(), cur);
    if (it != vis.end() && std::next(it) != vis.end()) {
        setCurrentColumn(*std::next(it));
        return;
    }
    if (d->dataset->recNo() + 1 < d->dataset->rowCount() || d->dataset->canFetchMore()) {
        setCurrentIndex(d->model->index(d->dataset->recNo() + 1, vis.front()));
    }
}

QWidget* Grid::Private::openEditor() const {
    if (!q->editorOpen()) return nullptr;
    if (QWidget* editor = q->indexWidget(q->currentIndex())) return editor;
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (w->parentWidget() == q->viewport()) return w;
    return nullptr;
}

bool Grid::Private::commitEditor() {
    const QPointer<QWidget> editor = openEditor();
    if (!editor) return true;
    emit q->itemDelegate()->commitData(editor);
    // A refused text keeps its editor open: closing it is refused too.
    if (editor) emit q->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !editor || !isRefused(editor);
}

bool Grid::Private::isRefused(const QWidget* editor) const {
    return editor && refusedIndex.isValid() && q->indexWidget(refusedIndex) == editor;
}

void Grid::Private::holdRefused(QWidget* editor) { kit::holdRefused(editor); }

void Grid::Private::enterKey() {
    if (!commitEditor()) return;   // the typed text was refused: stay on it
    if (q->filterRowVisible()) return;   // the filter row is in use: Enter consults nothing
    if (q->onEnter) q->onEnter();
    else q->moveToNextColumn();
}

void focusNewRow(Grid& g) {
    ds::ClientDataset* d = g.dataset();
    const auto vis = g.visibleColumns();
    if (!d || !d->isActive() || d->recNo() < 0 || vis.empty()) return;
    int col = vis.front();
    for (int c : vis)
        if (g.model()->flags(g.model()->index(d->recNo(), c)) & Qt::ItemIsEditable) {
            col = c;
            break;
        }
    g.setCurrentColumn(col);
    g.setFocus(Qt::OtherFocusReason);
}

bool Grid::Private::rowKey(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool down = e->key() == Qt::Key_Down && mods == Qt::NoModifier;
    const bool ins = e->key() == Qt::Key_Insert && mods == Qt::NoModifier;
    const bool del = e->key() == Qt::Key_Delete && mods == Qt::ControlModifier;
    if (!(down || ins || del) || !dataset || !dataset->isActive()) return false;
    if ((down || ins) && !q->allowInsert()) return false;
    if (del && !q->allowDelete()) return false;
    if (down && (dataset->recNo() + 1 < dataset->rowCount() || dataset->canFetchMore())) return false;
    if (!commitEditor()) return true;   // the typed text was refused: stay on it
    try {
        if (del) {
            deleteCurrentRow(*dataset, q);
            return true;
        }
        // A new row left as it came is posted (or dropped by the window's rules) first.
        if (dataset->isEditing() && !dataset->tryPost()) return true;
        if (down) dataset->append(); else dataset->insert();
        focusNewRow(*q);
    } catch (const ds::Abort&) {
    } catch (const std::exception& ex) {
        reportError(ex);
    }
    return true;
}

bool Grid::Private::walksCells() const {
    if (!q->tabKeyNavigation()) return false;
    for (int col : q->visibleColumns())
        if (model->editable(col)) return true;
    return false;
}

bool Grid::Private::firstLineKey(QKeyEvent* e) {
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable || !dataset || !dataset->isActive() || dataset->rowCount() > 0 || dataset->canFetchMore() ||
        !q->allowInsert() || !walksCells())
        return false;
    try {
        dataset->append();
        focusNewRow(*q);
    } catch (const ds::Abort&) {
        return true;
    } catch (const std::exception& ex) {
        reportError(ex);
        return true;
    }
    return !q->currentIndex().isValid();   // the key itself opens the new row's cell
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers mods) {
    if (action != MoveNext && action != MovePrevious) return QTableView::moveCursor(action, mods);
    // Tab and Shift+Tab: cell after cell, no further than the first and last cell (no way
    // round), so that the next Tab goes on to the window's next control.
    const QModelIndex cur = currentIndex();
    const auto vis = visibleColumns();
    if (!cur.isValid() || vis.empty() || !d->walksCells()) return {};
    const auto at = std::find(vis.begin(), vis.end(), cur.column());
    const int row = cur.row();
    if (action == MoveNext) {
        if (at != vis.end() && std::next(at) != vis.end()) return d->model->index(row, *std::next(at));
        if (row + 1 >= d->model->rowCount() && d->model->canFetchMore({})) d->model->fetchMore({});
        return row + 1 < d->model->rowCount() ? d->model->index(row + 1, vis.front()) : QModelIndex();
    }
    if (at != vis.end() && at != vis.begin()) return d->model->index(row, *std::prev(at));
    return row > 0 ? d->model->index(row - 1, vis.back()) : QModelIndex();
}

void Grid::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        e->ignore();   // the workspace's switch between windows
        return;
    }
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier && d->rowEditKey(e)) return;
    // Alt+Down on a date cell the user may change opens its editor and the calendar.
    if (e->key() == Qt::Key_Down && mods == Qt::AltModifier) {
        const QModelIndex cur = currentIndex();
        const ds::Field* f = cur.isValid() ? column(cur.column()).field() : nullptr;
        if (f && f->type() == ds::FieldType::Date && column(cur.column()).kind() == ColumnKind::Text &&
            (d->model->flags(cur) & Qt::ItemIsEditable)) {
            if (!d->openEditor()) edit(cur);
            if (auto* editor = qobject_cast<QLineEdit*>(d->openEditor())) kit::openCalendar(editor);
            return;
        }
    }
    if (d->rowKey(e) || d->firstLineKey(e)) return;
    switch (e->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Left: case Qt::Key_Right:
        // A key the cell's editor left to the grid moves the cursor: the editor hands its
        // text over first, once; refused, the cursor stays.
        if (d->openEditor() && !d->commitEditor()) return;
        break;
    default:
        break;
    }
    if (e->key() == Qt::Key_F && mods == Qt::ControlModifier && d->findDialog) {
        showFindDialog();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        d->enterKey();
        return;
    }
    if (e->key() == Qt::Key_Space && mods == Qt::NoModifier) {
        const int col = currentColumn();
        if (col >= 0 && column(col).kind() == ColumnKind::Check &&
            (d->model->flags(currentIndex()) & Qt::ItemIsEditable)) {
            const bool on = cellText(d->dataset->recNo(), col) == column(col).checkedValue();
            d->model->write(d->dataset->recNo(), col, fb::Value(on ? column(col).uncheckedValue() : column(col).checkedValue()));
            return;
        }
    }
    if (e->key() == Qt::Key_Backspace && !d->searchText.isEmpty()) {
        d->searchText.chop(1);
        d->searchTimer->start();
        return;
    }
    if (d->multiSelect && (mods & Qt::ShiftModifier) && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        const int before = d->dataset ? d->dataset->recNo() : -1;
        QTableView::keyPressEvent(e);
        if (d->dataset && before >= 0) {
            markRow(before, true);
            markRow(d->dataset->recNo(), true);
        }
        return;
    }
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && d->incSearch && d->dataset && d->dataset->isActive()) {
        const QModelIndex cur = currentIndex();
        const bool editable = cur.isValid() && (d->model->flags(cur) & Qt::ItemIsEditable);
        if (!editable) {
            searchType(text);
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // While a cell's text is being handed over (its message may be up) nothing closes it.
    if (d->committing > 0) return;
    if (d->isRefused(editor)) {
        if (hint != QAbstractItemDelegate::RevertModelCache) {
            // The text was refused: the editor stays, with it, and no move follows.
            d->holdRefused(editor);
            return;
        }
        d->refusedIndex = QPersistentModelIndex();   // Esc: the stored value again
    }
    const QPersistentModelIndex before = currentIndex();
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    QTableView::closeEditor(editor, tab || hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint
                                                                                           : hint);
    if (!tab) return;
    // Tab from a cell's editor (Shift+Tab): the next (previous) cell, in its editor when it
    // takes typing; past the last cell (before the first) on to the window's next (previous)
    // control, as Tab does from the grid itself. Where leaving the cell sent the focus to
    // another control of the window (a box the row's rule opened), it stays there.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const QPersistentModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!to.isValid()) {
        if (currentIndex() == before && !editorOpen() && hasFocus()) QWidget::focusNextPrevChild(next);
        return;
    }
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate;
    if (selectionMode() != NoSelection)
        flags = QItemSelectionModel::ClearAndSelect
              | (selectionBehavior() == SelectRows      ? QItemSelectionModel::Rows
                 : selectionBehavior() == SelectColumns ? QItemSelectionModel::Columns
                                                        : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(to, flags);
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus)) return;
    if ((to.flags() & Qt::ItemIsEditable) && !editorOpen()) edit(to);
}

// ---------------------------------------------------------------- geometry

void Grid::updateGeometries() {
    if (d->inGeom) return;
    d->inGeom = true;
    // The base class lays the view out without the footer (it sets its own margins) and
    // ranges the scroll bars for that; the footer's strip is then taken off the bottom and
    // the vertical range set for the rows that fit above it, before the margins change, so
    // the bars' visibility is decided on the final range every time. A bar shown or hidden
    // changes the room, which the next pass measures; the passes are bounded.
    QScrollBar* vs = verticalScrollBar();
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        const int value = vs->value();
        QTableView::updateGeometries();
        const int fh = d->footerVisible ? d->footer->rowHeight() : 0;
        QMargins m = viewportMargins();
        if (fh > 0) {
            const int height = viewport()->height() - (fh - m.bottom());
            const int rh = qMax(1, verticalHeader()->defaultSectionSize());
            const int fit = qMax(1, height / rh);
            vs->setRange(0, qMax(0, d->model->rowCount() - fit));
            vs->setPageStep(fit);
            vs->setValue(value);
        }
        if (m.bottom() != fh) {
            m.setBottom(fh);
            setViewportMargins(m);
        }
        const QRect vg = viewport()->geometry();
        if (fh > 0) {
            // The row header measures the last page of rows: give it the smaller height too.
            QHeaderView* vh = verticalHeader();
            vh->setGeometry(vh->geometry().left(), vg.top(), vh->geometry().width(), vg.height());
            d->footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), fh);
        }
        if (viewport()->size() == before) break;
    }
    d->filterRow->place();
    d->inGeom = false;
    // The base class scrolled (a row added at the end brought into view) while the footer's
    // strip was not taken off yet, measuring the last page at the taller height.
    d->placeRows();
    // The room changed (the window resized, a scroll bar came or went): the columns are
    // fitted to it again.
    if (d->fittedRoom >= 0 && viewport()->width() != d->fittedRoom) d->scheduleFit();
}

void Grid::setMinimumRows(int rows) {
    d->minRows = qMax(1, rows);
    updateGeometry();
}

int Grid::minimumRows() const { return d->minRows; }

int Grid::wantedWidth(int col) const {
    if (col < 0 || col >= int(d->columns.size())) return 0;
    const int need = col < int(d->need.size()) ? d->need[size_t(col)] : 0;
    return qMax(d->columns[size_t(col)]->width_, need);
}

int Grid::leastWidth(int col) const {
    if (col < 0 || col >= int(d->columns.size())) return 0;
    // The header never makes a section narrower than its least: what is asked is at least that.
    const int section = horizontalHeader()->minimumSectionSize();
    const int wanted = qMax(wantedWidth(col), qMax(section, 1));
    return qMax(d->leastWidth(*d->columns[size_t(col)], wanted), section);
}

QSize Grid::minimumSizeHint() const {
    QSize s = QTableView::minimumSizeHint();
    int h = 2 * frameWidth() + d->minRows * verticalHeader()->defaultSectionSize();
    if (!horizontalHeader()->isHidden()) h += d->header->sizeHint().height();
    if (d->footerVisible) h += d->footer->rowHeight();
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        h += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    s.setHeight(qMax(s.height(), h));
    return s;
}

// ---------------------------------------------------------------- column widths

int Grid::Private::cellPadding() const {
    // The item's text margins on both sides and the cell's grid line.
    return 2 * (q->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, q) + 1) + 2;
}

void Grid::Private::want(int col, int width, bool title) {
    if (col < 0 || col >= int(columns.size())) return;
    if (need.size() < columns.size()) need.resize(columns.size(), 0);
    if (!title) {
        if (shownNeed.size() < columns.size()) shownNeed.resize(columns.size(), 0);
        shownNeed[size_t(col)] = qMax(shownNeed[size_t(col)], width);
        // A code wider than the room its column kept (its title cut) needs that room back,
        // though its title asked for more.
        if (width > q->columnWidth(col)) scheduleFit();
    }
    if (width <= need[size_t(col)]) return;
    need[size_t(col)] = width;
    if (width > q->columnWidth(col)) scheduleFit();
}

// Widths of Latin-1 text in one font without laying it out: the characters' advances plus
// the kerning of each pair of neighbours (what a layout of such text adds up to), each
// read once per font as it first appears.
class LatinWidths {
public:
    static LatinWidths& of(const QFont& font) {
        static QHash<QString, std::shared_ptr<LatinWidths>> byFont;
        std::shared_ptr<LatinWidths>& w = byFont[font.key()];
        if (!w) w = std::make_shared<LatinWidths>(font);
        return *w;
    }
    explicit LatinWidths(const QFont& font) : fm_(font) { advance_.fill(-1); }
    // < 0: the text holds a character outside Latin-1 or a control character.
    qreal width(const QString& text) {
        qreal w = 0;
        ushort before = 0;
        for (const QChar ch : text) {
            const ushort u = ch.unicode();
            if (u < 0x20 || u >= advance_.size()) return -1;
            w += advance(u);
            if (before) w += kerning(before, u);
            before = u;
        }
        return w;
    }

private:
    qreal advance(ushort u) {
        if (advance_[u] < 0) advance_[u] = fm_.horizontalAdvance(QChar(u));
        return advance_[u];
    }
    qreal kerning(ushort a, ushort b) {
        const quint32 key = quint32(a) << 8 | b;
        auto it = kerning_.constFind(key);
        if (it == kerning_.cend()) {
            const QChar pair[2] = {QChar(a), QChar(b)};
            it = kerning_.insert(key, fm_.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b));
        }
        return *it;
    }

    QFontMetricsF fm_;
    std::array<qreal, 256> advance_;
    QHash<quint32, qreal> kerning_;
};

qreal Grid::Private::estimateWidth(const QFont& font, const QString& text) {
    if (!widths || !(widthsFont == font)) {
        widths = &LatinWidths::of(font);
        widthsFont = font;
    }
    return widths->width(text);
}

void Grid::Private::fitText(int col, const QFont& font, const QString& text, int room) {
    // Laying a text out is what costs (a packet of a thousand rows took tens of
    // milliseconds): it is laid out only when its estimate does not fit, and the column
    // takes the larger of the two, so that texts estimated alike fit from then on.
    const qreal estimate = estimateWidth(font, text);
    if (estimate >= 0 && estimate + 1 <= room) return;
    const int exact = QFontMetrics(font).horizontalAdvance(text);
    if (estimate < 0 && exact <= room) return;
    want(col, (estimate >= 0 ? qMax(exact, qCeil(estimate + 1)) : exact) + cellPadding());
}

void Grid::Private::measureRows(int first, int last) {
    if (!dataset || !dataset->isActive()) return;
    // The first thousand rows of a change; later ones as they are painted.
    last = qMin(last, qMin(dataset->rowCount() - 1, first + 999));
    if (first > last) return;
    const QFont font = q->font();
    const int pad = cellPadding();
    const int widest = qMax(1, QFontMetrics(font).maxWidth());
    const int name = nameColumn();
    for (auto& c : columns) {
        if (!c->visible_ || c->fieldIndex_ < 0 || c->kind_ == ColumnKind::Check || c->kind_ == ColumnKind::Icon) continue;
        const int col = c->index_;
        // A figure, a code or the rows' name is measured against what its values took so far,
        // so that its need is what it shows (the least width it keeps, what the name reads
        // whole in); a text against the room it has.
        // A code against what its values alone took, which it keeps when its title gives way.
        const bool measured = figure(*c) || col == name;
        const bool code = codeWidth(*c) > 0;
        auto roomNow = [&] {
            if (code) return (col < int(shownNeed.size()) ? shownNeed[size_t(col)] : 0) - pad;
            const int needed = col < int(need.size()) ? need[size_t(col)] : 0;
            return (measured ? needed : qMax(q->columnWidth(col), needed)) - pad;
        };
        int room = roomNow();
        for (int r = first; r <= last; ++r) {
            const QString t = c->format(dataset->value(r, c->fieldIndex_));
            if (t.size() * widest <= room) continue;   // fits whatever its letters
            fitText(col, font, t, room);
            room = roomNow();
        }
    }
}

void Grid::Private::measureTitles() {
    const QFontMetrics fm(header->font());
    const int margin = 2 * q->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    titleNeed.assign(columns.size(), 0);
    for (auto& c : columns) {
        QString t = c->title();
        if (multiTitle && t.contains(u'|')) t = t.mid(t.indexOf(u'|') + 1);
        int w = fm.horizontalAdvance(t) + margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c->index_)
            w += q->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin / 2;
        titleNeed[size_t(c->index_)] = w;
        want(c->index_, w, true);
    }
}

void Grid::Private::measureFooters() {
    if (!footerVisible) return;
    const QFontMetrics fm(footer->font());
    for (auto& c : columns)
        if (c->visible_ && c->footerKind_ != FooterKind::None) {
            const QString t = q->footerText(c->index_);
            if (!t.isEmpty()) want(c->index_, fm.horizontalAdvance(t) + 9);
        }
}

void Grid::Private::scheduleFit() {
    if (fitDue) return;
    fitDue = true;
    QMetaObject::invokeMethod(q, [this] { fitColumns(); }, Qt::QueuedConnection);
}

int Grid::Private::leastWidth(const GridColumn& c, int wanted) const {
    if (c.kind_ == ColumnKind::Icon) return wanted;
    // A figure, a date, a code or a check box needs what its values, title and footer take, not
    // the width the window gave it; a code's title no more than its widest code.
    const int measured = c.index_ < int(need.size()) ? need[size_t(c.index_)] : wanted;
    const int title = c.index_ < int(titleNeed.size()) ? titleNeed[size_t(c.index_)] : 0;
    if (const int code = codeWidth(c); code > 0) {
        const int shown = c.index_ < int(shownNeed.size()) ? shownNeed[size_t(c.index_)] : 0;
        return qMin(wanted, qMax(qMax(shown, qMin(title, code)), 1));
    }
    if (c.kind_ == ColumnKind::Check || figure(c)) return qMin(wanted, qMax(measured, 1));
    return qMin(wanted, qMax(title, fewChars()));
}

int Grid::Private::fewChars() const { return 4 * q->fontMetrics().averageCharWidth() + cellPadding(); }

int Grid::Private::titledWidth(const GridColumn& c, int wanted, int least) const {
    if (codeWidth(c) <= 0) return least;
    const int title = c.index_ < int(titleNeed.size()) ? titleNeed[size_t(c.index_)] : 0;
    return qMax(least, qMin(wanted, title));
}

int Grid::Private::figuresFloor(const GridColumn& c, int least) const {
    // A code gives up what its title takes beyond its values shown (the title then cut,
    // whole in its tooltip), never a character of the values.
    if (codeWidth(c) > 0) {
        const int shown = c.index_ < int(shownNeed.size()) ? shownNeed[size_t(c.index_)] : 0;
        return shown > 0 ? qMin(least, qMax(shown, q->horizontalHeader()->minimumSectionSize())) : least;
    }
    if (c.kind_ == ColumnKind::Check || c.kind_ == ColumnKind::Icon || figure(c)) return least;
    return qMin(least, qMax(fewChars(), q->horizontalHeader()->minimumSectionSize()));
}

bool Grid::Private::figureColumn(const GridColumn& c) const {
    if (c.kind_ == ColumnKind::Check || c.kind_ == ColumnKind::Icon || !c.keepsWhole()) return false;
    const ds::Field* f = c.field();
    if (!f) return false;
    const ds::FieldType t = f->type();
    return c.numeric() || t == ds::FieldType::Date || t == ds::FieldType::Time || t == ds::FieldType::Timestamp;
}

int Grid::Private::wantedOf(int col) const {
    return qMax(q->wantedWidth(col), qMax(q->horizontalHeader()->minimumSectionSize(), 1));
}

int Grid::Private::readableWidth(const GridColumn& c, int wanted, int least) const {
    if (c.index_ != nameColumn()) return titledWidth(c, wanted, least);
    const int shown = c.index_ < int(shownNeed.size()) ? shownNeed[size_t(c.index_)] : 0;
    const int most = kBoxChars * q->fontMetrics().averageCharWidth() + cellPadding();
    return qMax(least, qMin(wanted, qMin(shown, most)));
}

int Grid::Private::codeWidth(const GridColumn& c) const {
    const ds::Field* f = c.field();
    const bool shown = c.kind_ == ColumnKind::Text || c.kind_ == ColumnKind::PickList;   // as text
    if (!f || !shown || !c.keepsWhole() || c.numeric() || !holdsCode(*f)) return 0;
    const QFontMetrics fm = q->fontMetrics();
    return f->size() * qMax(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0'))) + cellPadding();
}

int Grid::Private::nameColumn() const {
    const QHeaderView* h = q->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int col = h->logicalIndex(v);
        if (col < 0 || col >= int(columns.size())) continue;
        const GridColumn& c = *columns[size_t(col)];
        if (!c.visible_ || c.kind_ == ColumnKind::Check || c.kind_ == ColumnKind::Icon || figure(c)) continue;
        const ds::Field* f = c.field();
        if (f && (f->type() == ds::FieldType::Text || (c.kind_ == ColumnKind::Lookup && c.lookupShowsName_))) return col;
    }
    return -1;
}

void Grid::Private::fitColumns() {
    fitDue = false;
    measureFooters();
    fitDue = false;   // measured now: whatever the footers asked is applied below
    // Each column asks for its width and what its contents need. When that is more than the
    // view shows, the columns give up room so that every column stays in sight: first the
    // figures, codes and check boxes the room they have beyond what they show and their
    // titles, then the name the rows are told by what it has beyond its values whole, then
    // the other text columns down to their titles, then the name down to its title, each in
    // proportion to what it can give, and last the codes' titles wider than their widest
    // code. Where even that does not fit, the columns before the figures give way below their
    // titles as far as that brings the figures into sight, the codes down to their values
    // first; the rest scrolls.
    enum Turn { Figures, NameBeyond, Texts, Name, CodeTitles, Turns };
    struct Ancho {
        int col, width;
        int floor[Turns];   // the width it gives up to in each turn
        bool gives[Turns];
        int below;          // what it gives way down to for a figure after it
        bool text, code, figure;
    };
    std::vector<Ancho> anchos;
    int total = 0;
    const int name = nameColumn();
    for (auto& c : columns) {
        const int col = c->index_;
        if (!c->visible_ || col >= model->columnCount() || col >= int(need.size())) continue;
        // The header never makes a section narrower than its least: what is asked is at least that.
        const int wanted = wantedOf(col);
        const int least = q->leastWidth(col);
        const int readable = qMax(least, readableWidth(*c, wanted, least));
        const int titled = titledWidth(*c, wanted, least);
        const bool text = c->kind_ != ColumnKind::Check && c->kind_ != ColumnKind::Icon && !figure(*c);
        const bool code = codeWidth(*c) > 0;
        Ancho a{col, wanted, {titled, readable, least, least, least},
                {!text, col == name, text && col != name, col == name, code}, figuresFloor(*c, least), text, code, figureColumn(*c)};
        anchos.push_back(a);
        total += wanted;
    }
    const int room = q->viewport()->width();
    fittedRoom = room;
    int excess = room > 0 ? qMax(0, total - room) : 0;
    // Columns that came to want more than the view at their readable widths (rows read, a
    // sum grown) ask the window again for the width, as they did when it opened.
    int readable = 0;
    for (const Ancho& a : anchos) readable += a.floor[NameBeyond];
    if (room > 0 && readable > room && readable > askedReadable) {
        askedReadable = readable;
        q->updateGeometry();
    }
    // Takes up to `wanted` from the columns `gives` picks, each down to `floor` and in
    // proportion to what it can give; what was taken.
    auto giveWay = [&anchos](int wanted, const auto& gives, const auto& floor) {
        int slack = 0;
        for (const Ancho& a : anchos)
            if (gives(a)) slack += qMax(0, a.width - floor(a));
        const int take = qMin(wanted, slack);
        if (take <= 0) return 0;
        int given = 0;   // taken so far, so the rounding never leaves the total over the room
        int slackSeen = 0;
        for (Ancho& a : anchos) {
            if (!gives(a) || a.width <= floor(a)) continue;
            slackSeen += a.width - floor(a);
            const int upto = int((qint64(take) * slackSeen + slack - 1) / slack);
            a.width -= upto - given;
            given = upto;
        }
        return take;
    };
    for (int turn = Figures; turn < Turns; ++turn)
        excess -= giveWay(excess, [turn](const Ancho& a) { return a.gives[turn]; },
                          [turn](const Ancho& a) { return a.floor[turn]; });
    if (excess > 0) {
        // Every column stands at its least and some scroll: the last figure the text columns
        // before it can bring into sight, and what they give for it.
        const QHeaderView* h = q->horizontalHeader();
        std::vector<Ancho*> shown;
        for (Ancho& a : anchos) shown.push_back(&a);
        std::stable_sort(shown.begin(), shown.end(),
                         [h](const Ancho* x, const Ancho* y) { return h->visualIndex(x->col) < h->visualIndex(y->col); });
        int right = 0, slackBefore = 0, lacking = 0, last = -1;
        for (int i = 0; i < int(shown.size()); ++i) {
            const Ancho& a = *shown[size_t(i)];
            right += a.width;
            if (a.figure && right > room && right - room <= slackBefore) {
                lacking = right - room;
                last = i;
            }
            if (a.text || a.code) slackBefore += qMax(0, a.width - a.below);
        }
        if (last >= 0) {
            std::set<int> before;
            for (int i = 0; i < last; ++i) before.insert(shown[size_t(i)]->col);
            auto under = [&before](const Ancho& a) { return a.below; };
            // The codes' titles first (their values stay whole), then the other text
            // columns, the name last.
            lacking -= giveWay(lacking, [&](const Ancho& a) { return a.code && before.count(a.col); }, under);
            lacking -= giveWay(lacking, [&](const Ancho& a) { return a.text && a.col != name && before.count(a.col); }, under);
            giveWay(lacking, [&](const Ancho& a) { return a.col == name && before.count(a.col); }, under);
        }
    }
    for (const Ancho& a : anchos)
        if (q->columnWidth(a.col) != a.width) q->setColumnWidth(a.col, a.width);
}

void Grid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    updateGeometries();
}

void Grid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0) d->placeRows();
    if (dx != 0) {
        d->filterRow->place();
        d->footer->update();
    }
}

void Grid::Private::placeRows() {
    // The rows stand where the scroll bar says: at the end of its range the last row ends
    // above the footer's strip. The view itself aligns the last row with the bottom of the
    // height it measures its hidden row header by, which knows nothing of the footer and may
    // be that of a pass of its layout before the strip was taken off; such an offset would
    // stay after the range grew past it.
    QScrollBar* vs = q->verticalScrollBar();
    QHeaderView* vh = q->verticalHeader();
    if (!footerVisible || q->verticalScrollMode() != QAbstractItemView::ScrollPerItem || vh->count() == 0) return;
    const int offset = vs->maximum() > 0 && vs->value() >= vs->maximum()
                         ? qMax(0, vh->length() - q->viewport()->height())
                         : vh->sectionPosition(vh->logicalIndex(qBound(0, vs->value(), vh->count() - 1)));
    if (vh->offset() == offset) return;
    vh->setOffset(offset);
    q->viewport()->update();
}

// ---------------------------------------------------------------- popup

void Grid::setPopupEntries(int entries) {
    d->popup = entries;
    delete d->menu;
    d->menu = nullptr;
}

int Grid::popupEntries() const { return d->popup; }

bool Grid::canEdit() const {
    if (d->readOnly || !d->dataset || !d->dataset->isActive()) return false;
    for (auto& c : d->columns)
        if (c->visible_ && !c->readOnly_ && c->field() && c->field()->kind() != ds::FieldKind::Calculated &&
            c->field()->kind() != ds::FieldKind::Lookup && !c->field()->readOnly())
            return true;
    return false;
}

QMenu* Grid::popupMenu() {
    if (!d->menu) {
        d->menu = new QMenu(this);
        d->menu->setObjectName(objectName() + QStringLiteral("Popup"));
        auto add = [this](int flag, const QString& text, void (Grid::*fn)()) {
            if (!(d->popup & flag)) return;
            QAction* a = d->menu->addAction(text);
            a->setData(flag);
            connect(a, &QAction::triggered, this, fn);
        };
        add(PopupCut, QStringLiteral("Cor&tar"), &Grid::cutSelection);
        add(PopupCopy, QStringLiteral("&Copiar"), &Grid::copySelection);
        add(PopupPaste, QStringLiteral("&Pegar"), &Grid::pasteClipboard);
        add(PopupDelete, QStringLiteral("&Borrar"), &Grid::deleteSelection);
        if (d->popup & (PopupCut | PopupCopy | PopupPaste | PopupDelete) && d->popup & (PopupSelectAll | PopupPrint | PopupSave))
            d->menu->addSeparator();
        add(PopupSelectAll, QStringLiteral("Se&lecccionar todo"), &Grid::selectAllRows);
        if (d->popup & PopupSelectAll && d->popup & (PopupPrint | PopupSave)) d->menu->addSeparator();
        add(PopupPrint, QStringLiteral("&Imprimir"), &Grid::print);
        if (d->popup & PopupSave) {
            QAction* a = d->menu->addAction(QStringLiteral("&Guardar selección"));
            a->setData(int(PopupSave));
            connect(a, &QAction::triggered, this, [this] { saveSelection(); });
        }
    }
    const bool hasRows = d->dataset && d->dataset->isActive() && d->dataset->rowCount() > 0;
    const bool editable = canEdit();
    for (QAction* a : d->menu->actions()) {
        switch (a->data().toInt()) {
        case PopupCut: case PopupDelete: a->setEnabled(editable && hasRows); break;
        case PopupPaste: a->setEnabled(editable && !QApplication::clipboard()->text().isEmpty()); break;
        case PopupCopy: case PopupSelectAll: case PopupPrint: case PopupSave: a->setEnabled(hasRows); break;
        default: break;
        }
    }
    return d->menu;
}

void Grid::contextMenuEvent(QContextMenuEvent* e) {
    if (d->popup == 0) return;
    popupMenu()->popup(e->globalPos());
}

void Grid::copySelection() {
    if (!d->dataset || !d->dataset->isActive() || d->dataset->rowCount() == 0) return;
    QString text;
    if (d->marks.empty()) {
        text = cellText(d->dataset->recNo(), currentColumn());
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
    if (!canEdit() || d->dataset->rowCount() == 0) return;
    try {
        if (!d->marks.empty()) {
            const auto rows = marks();
            if (!dialogs::askDestructive(QStringLiteral("¿Borrar los %1 registros seleccionados?").arg(rows.size()), this)) return;
            d->dataset->checkBrowseMode();
            for (auto b : rows)
                if (d->dataset->gotoBookmark(b)) d->dataset->remove();
            clearMarks();
            return;
        }
        const int col = currentColumn();
        if (col < 0 || !(d->model->flags(currentIndex()) & Qt::ItemIsEditable)) return;
        d->model->write(d->dataset->recNo(), col, fb::Value());
    } catch (const ds::Abort&) {
    } catch (const std::exception& e) {
        d->reportError(e);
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
        int row = qMax(0, d->dataset->recNo());
        for (int i = 0; i < lines.size(); ++i, ++row) {
            if (row >= d->dataset->rowCount()) {
                d->dataset->checkBrowseMode();
                d->dataset->append();
                row = d->dataset->recNo();
            }
            const QStringList cells = lines[i].split(QLatin1Char('\t'));
            auto it = start;
            for (const QString& cell : cells) {
                while (it != vis.end() && !(d->model->flags(d->model->index(row, *it)) & Qt::ItemIsEditable)) ++it;
                if (it == vis.end()) break;
                d->dataset->setValueAt(row, column(*it).fieldIndex_, fb::Value(cell));
                ++it;
            }
        }
    } catch (const ds::Abort&) {
    } catch (const std::exception& e) {
        d->reportError(e);
    }
}

void Grid::print() {
    if (!d->dataset || !d->dataset->isActive()) return;
    try {
        d->dataset->checkBrowseMode();
    } catch (const std::exception& e) {
        d->reportError(e);
        return;
    }
    previewGrid(*this, d->printOptions);
}

void Grid::setExportFileName(const QString& name) { d->exportName = name; }
QString Grid::exportFileName() const { return d->exportName; }
PrintOptions& Grid::printOptions() { return d->printOptions; }

bool Grid::saveSelection() {
    if (!d->dataset || !d->dataset->isActive()) return false;
    QString chosen;
    const QString name = dialogs::saveFileName(QStringLiteral("Guardar selección"), d->exportName,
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

// ---------------------------------------------------------------- what stays in sight

int nameColumn(const Grid& g) { return GridModel::state(g).nameColumn(); }

int readableWidth(const Grid& g, int col) {
    const auto& d = GridModel::state(g);
    if (col < 0 || col >= int(d.columns.size())) return 0;
    const int least = g.leastWidth(col);
    return qMax(least, d.readableWidth(*d.columns[size_t(col)], d.wantedOf(col), least));
}

int codeWidth(const Grid& g, int col) {
    const auto& d = GridModel::state(g);
    if (col < 0 || col >= int(d.columns.size())) return 0;
    return d.codeWidth(*d.columns[size_t(col)]);
}

int titledWidth(const Grid& g, int col) {
    const auto& d = GridModel::state(g);
    if (col < 0 || col >= int(d.columns.size())) return 0;
    return d.titledWidth(*d.columns[size_t(col)], d.wantedOf(col), g.leastWidth(col));
}

int leastForFigures(const Grid& g, int col) {
    const auto& d = GridModel::state(g);
    if (col < 0 || col >= int(d.columns.size())) return 0;
    return d.figuresFloor(*d.columns[size_t(col)], g.leastWidth(col));
}

bool figureColumn(const Grid& g, int col) {
    const auto& d = GridModel::state(g);
    return col >= 0 && col < int(d.columns.size()) && d.figureColumn(*d.columns[size_t(col)]);
}

int readableColumnsWidth(const Grid& g) {
    GridModel::state(g).measureFooters();   // the sums shown ask their room too
    int total = 0;
    for (int col : g.visibleColumns()) total += readableWidth(g, col);
    return total;
}

int widthShort(const Grid& g) {
    if (!g.dataset() || g.visibleColumns().empty()) return 0;
    return qMax(0, readableColumnsWidth(g) - g.viewport()->width());
}

namespace {
// A grid's window opens as wide as its columns want at their readable widths.
const bool kWidthRule = (addWidthShortRule([](const QWidget* w) {
                             auto* g = qobject_cast<const Grid*>(w);
                             return g ? widthShort(*g) : 0;
                         }),
                         true);
} // namespace

} // namespace kit
