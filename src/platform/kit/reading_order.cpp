#include "platform/kit/reading_order.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kit {
namespace {

// A control whose children are parts of it: read as one (a tab bar's scroll arrows, shown
// only when its tabs do not fit, are parts of it).
bool whole(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTabBar*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
}

bool mayFocus(const QWidget* w) { return w->focusPolicy() != Qt::NoFocus || w->focusProxy(); }

// One item of a grid layout, where it stands.
struct Cell {
    QLayoutItem* item;
    int row, col, rows, cols;
    bool shown;   // takes room now
    bool label;   // a label with a text
    bool box;     // a check box or radio button
    int end() const { return col + cols; }
    int lastRow() const { return row + rows - 1; }
};

class Reader {
public:
    explicit Reader(QWidget* root) { seen_.insert(root); }
    QList<QWidget*> out;

    void widget(QWidget* w) {
        if (!w || w->isWindow() || seen_.contains(w)) return;
        seen_.insert(w);
        // A scroll area is read by what it holds; it is no control of its own.
        if (mayFocus(w) && !qobject_cast<QScrollArea*>(w)) out << w;
        if (whole(w)) return;
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            widget(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i) widget(tabs->widget(i));
        } else if (auto* area = qobject_cast<QScrollArea*>(w)) {
            widget(area->widget());
        } else if (auto* split = qobject_cast<QSplitter*>(w)) {
            for (int i = 0; i < split->count(); ++i) widget(split->widget(i));
        } else if (QLayout* l = w->layout()) {
            layout(l);
        }
        children(w);
    }

    // What a widget holds outside its layout, as it was made.
    void children(QWidget* w) {
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o)) widget(c);
    }

    void item(QLayoutItem* it) {
        if (!it) return;
        if (QWidget* w = it->widget()) widget(w);
        else if (QLayout* l = it->layout()) layout(l);
    }

    void layout(QLayout* l) {
        if (auto* form = qobject_cast<QFormLayout*>(l)) {
            for (int r = 0; r < form->rowCount(); ++r)
                for (QFormLayout::ItemRole role : {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                    item(form->itemAt(r, role));
        } else if (auto* grid = qobject_cast<QGridLayout*>(l)) {
            gridLayout(grid);
        } else if (auto* box = qobject_cast<QBoxLayout*>(l);
                   box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop)) {
            for (int i = box->count() - 1; i >= 0; --i) item(box->itemAt(i));
        } else {
            for (int i = 0; i < l->count(); ++i) item(l->itemAt(i));
        }
    }

private:
    void gridLayout(QGridLayout* g) {
        std::vector<Cell> cells;
        for (int i = 0; i < g->count(); ++i) {
            QLayoutItem* it = g->itemAt(i);
            if (!it || it->spacerItem()) continue;
            int r = 0, c = 0, rs = 1, cs = 1;
            g->getItemPosition(i, &r, &c, &rs, &cs);
            const bool shown = !it->isEmpty();
            auto* label = qobject_cast<QLabel*>(it->widget());
            const bool box = qobject_cast<QCheckBox*>(it->widget()) || qobject_cast<QRadioButton*>(it->widget());
            cells.push_back({it, r, c, std::max(1, rs), std::max(1, cs), shown,
                             shown && label && !label->text().trimmed().isEmpty(), box});
        }
        std::vector<const Cell*> all;
        for (const Cell& c : cells) all.push_back(&c);
        region(all);
    }

    // The grid columns where a column of labelled fields begins in `cells`: labels stand
    // there and no item shown crosses the line before it.
    static std::vector<int> columnStarts(const std::vector<const Cell*>& cells) {
        std::vector<int> starts;
        int first = 0, last = 0;
        bool any = false;
        for (const Cell* c : cells) {
            if (!c->shown) continue;
            first = any ? std::min(first, c->col) : c->col;
            last = any ? std::max(last, c->end()) : c->end();
            any = true;
        }
        for (int b = first + 1; any && b < last; ++b) {
            bool crossed = false, labelled = false;
            for (const Cell* c : cells) {
                if (!c->shown) continue;
                crossed = crossed || (c->col < b && b < c->end());
                labelled = labelled || (c->label && c->col == b);
            }
            if (labelled && !crossed) starts.push_back(b);
        }
        return starts;
    }

    // Rows bound together by items that span them, top to bottom.
    static std::vector<std::vector<const Cell*>> rowGroups(std::vector<const Cell*> cells) {
        std::sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) { return a->row < b->row; });
        std::vector<std::vector<const Cell*>> groups;
        int reach = -1;
        for (const Cell* c : cells) {
            if (groups.empty() || c->row > reach) groups.emplace_back();
            groups.back().push_back(c);
            reach = std::max(reach, c->lastRow());
        }
        return groups;
    }

    void rowByRow(std::vector<const Cell*> cells) {
        std::stable_sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) {
            return a->row != b->row ? a->row < b->row : a->col < b->col;
        });
        for (const Cell* c : cells) item(c->item);
    }

    // A block of check boxes (or radio buttons) alone: down each column, then the next.
    static bool boxesAlone(const std::vector<const Cell*>& cells) {
        return std::any_of(cells.begin(), cells.end(), [](const Cell* c) { return c->box; }) &&
               std::all_of(cells.begin(), cells.end(), [](const Cell* c) { return c->box || !c->shown; });
    }

    void columnByColumn(std::vector<const Cell*> cells) {
        std::stable_sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) {
            return a->col != b->col ? a->col < b->col : a->row < b->row;
        });
        for (const Cell* c : cells) item(c->item);
    }

    void region(const std::vector<const Cell*>& cells) {
        if (boxesAlone(cells)) {
            columnByColumn(cells);
            return;
        }
        if (const std::vector<int> starts = columnStarts(cells); !starts.empty()) {
            // Column after column, each read on its own.
            std::vector<std::vector<const Cell*>> columns(starts.size() + 1);
            for (const Cell* c : cells) {
                const auto at = std::upper_bound(starts.begin(), starts.end(), c->col) - starts.begin();
                columns[size_t(at)].push_back(c);
            }
            for (const auto& column : columns) region(column);
            return;
        }
        const auto groups = rowGroups(cells);
        if (groups.size() <= 1) {
            rowByRow(cells);
            return;
        }
        // Rows with no columns of their own are read between the runs of rows that have.
        for (size_t i = 0; i < groups.size();) {
            size_t upTo = i;
            std::vector<const Cell*> run;
            for (size_t j = i; j < groups.size(); ++j) {
                run.insert(run.end(), groups[j].begin(), groups[j].end());
                if (!columnStarts(run).empty()) upTo = j;
            }
            // (never all of them: those had no columns)
            std::vector<const Cell*> part;
            for (size_t j = i; j <= upTo; ++j) part.insert(part.end(), groups[j].begin(), groups[j].end());
            region(part);
            i = upTo + 1;
        }
    }

    QSet<const QWidget*> seen_;
};

QWidget* deepestProxy(QWidget* w) {
    while (w && w->focusProxy()) w = w->focusProxy();
    return w;
}

// Whether Tab stops at `w` in `root` now.
bool stopsAt(QWidget* root, QWidget* w) {
    QWidget* target = deepestProxy(w);
    return target && w->isVisibleTo(root) && w->isEnabled() && target->isEnabled() &&
           (target->focusPolicy() & Qt::TabFocus) && target->window() == root->window();
}

} // namespace

QList<QWidget*> readingOrder(QWidget* root) {
    if (!root) return {};
    Reader r(root);
    if (QLayout* l = root->layout()) r.layout(l);
    r.children(root);
    return r.out;
}

QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> stops;
    QSet<const QWidget*> targets;
    for (QWidget* w : readingOrder(root))
        if (stopsAt(root, w) && !targets.contains(deepestProxy(w))) {
            targets.insert(deepestProxy(w));
            stops << w;
        }
    return stops;
}

QWidget* nextInReadingOrder(QWidget* root, QWidget* from, bool next) {
    const QList<QWidget*> all = readingOrder(root);
    const qsizetype n = all.size();
    // Where `from` stands: itself, the control it stands for, else the nearest that holds it
    // (a stop or not: a control being hidden or disabled hands the focus on from its place).
    qsizetype at = -1;
    for (qsizetype i = 0; from && i < n; ++i) {
        QWidget* w = all[i];
        if (w == from || deepestProxy(w) == from) {
            at = i;
            break;
        }
        if (w->isAncestorOf(from) && (at < 0 || all[at]->isAncestorOf(w))) at = i;
    }
    const QWidget* here = at < 0 ? nullptr : deepestProxy(all[at]);
    for (qsizetype k = 1; k <= n; ++k) {
        const qsizetype i = at < 0 ? (next ? k - 1 : n - k) : (at + (next ? k : n - k)) % n;
        if (stopsAt(root, all[i]) && deepestProxy(all[i]) != here) return all[i];
    }
    return at >= 0 && stopsAt(root, all[at]) ? all[at] : nullptr;   // the only one
}

} // namespace kit
