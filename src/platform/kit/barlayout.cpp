/*
 * Arranges widgets and spacers from left to right and breaks them into rows when the width runs
 * out. heightForWidth() and setGeometry() both go through place(), one to measure and the other to
 * move the items, so the height announced and the height used come from the same rules. The layout
 * owns the items in its list, and a change to that list calls invalidate() so that Qt asks for the
 * sizes again.
 */
#include "platform/kit/barlayout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace kit {
namespace {

// What an item asks for: its size hint, never below its minimum.
QSize wanted(const QLayoutItem* item) { return item->sizeHint().expandedTo(item->minimumSize()); }

} // namespace

BarLayout::BarLayout(QWidget* parent) : QLayout(parent) {}

// takeAt() gives up ownership, so each item is deleted here. Deleting a widget's item leaves the
// widget itself to its parent.
BarLayout::~BarLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void BarLayout::addStretch(int stretch) {
    // A factor below 1 is raised to 1, because a factor of 0 marks an entry that is no stretch.
    entries_.append({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), std::max(stretch, 1)});
    invalidate();
}

void BarLayout::addSpacing(int size) {
    entries_.append({new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0});
    invalidate();
}

void BarLayout::insertWidget(int index, QWidget* w) {
    // Takes the widget out of a layout it was in and gives it this layout's parent widget; a
    // QWidgetItem alone does neither.
    addChildWidget(w);
    if (index < 0 || index > entries_.size()) index = int(entries_.size());
    entries_.insert(index, {new QWidgetItem(w), 0});
    invalidate();
}

void BarLayout::addItem(QLayoutItem* item) {
    entries_.append({item, 0});
    invalidate();
}

int BarLayout::count() const { return int(entries_.size()); }

QLayoutItem* BarLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* BarLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    QLayoutItem* item = entries_.takeAt(index).item;
    invalidate();
    return item;
}

Qt::Orientations BarLayout::expandingDirections() const {
    // A spacer item reports itself empty, so the stretch factor is tested before isEmpty(); fixed
    // spacing therefore does not count as expanding.
    for (const Entry& e : entries_)
        if (e.stretch > 0 || (!e.item->isEmpty() && (e.item->expandingDirections() & Qt::Horizontal))) return Qt::Horizontal;
    return {};
}

int BarLayout::gap() const {
    // spacing() is negative when none is set and the style gives no single value.
    const int s = spacing();
    return s >= 0 ? s : 4;
}

// The size of everything in one row. Widgets of 80 and 60 with spacing of 10 and a gap of 4 ask
// for 154, plus the margins.
QSize BarLayout::sizeHint() const {
    int width = 0, height = 0, widgets = 0;
    for (const Entry& e : entries_) {
        if (e.item->spacerItem()) {
            width += e.item->sizeHint().width();
            continue;
        }
        if (e.item->isEmpty()) continue;
        const QSize s = wanted(e.item);
        width += s.width() + (widgets++ ? gap() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

// The widest single minimum is enough, since the bar can break down to one widget per row;
// heightForWidth() accounts for the height of further rows.
QSize BarLayout::minimumSize() const {
    int width = 0, height = 0;
    for (const Entry& e : entries_) {
        if (e.item->isEmpty()) continue;
        width = std::max(width, e.item->minimumSize().width());
        height = std::max(height, wanted(e.item).height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

bool BarLayout::hasHeightForWidth() const { return true; }

int BarLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void BarLayout::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    place(r, true);
}

int BarLayout::place(const QRect& r, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = r.marginsRemoved(m);
    const int room = std::max(area.width(), 1);
    struct Part {
        const Entry* e;
        int width;
    };
    // Rows of the entries in sight, each as wide as the room holds at the widths they ask for.
    std::vector<std::vector<Part>> rows(1);
    int used = 0;            // width taken in the last row
    bool rowWidgets = false; // the last row holds a widget
    for (const Entry& e : entries_) {
        if (e.item->spacerItem()) {
            const int w = e.item->sizeHint().width();
            // A spacer that does not fit is dropped, not carried to the next row, so it cannot
            // indent that row.
            if (used + w <= room) {
                rows.back().push_back({&e, w});
                used += w;
            }
            continue;
        }
        if (e.item->isEmpty()) continue;
        const int want = wanted(e.item).width();
        // Breaks only after a widget, so one wider than the room still gets its row. With room
        // 200, gap 4 and three widgets of 90, two take 184 and the third would need 278, so it
        // starts a row.
        if (rowWidgets && used + gap() + want > room) {
            rows.emplace_back();
            used = 0;
            rowWidgets = false;
        }
        // Cut to the room but never below the item's minimum, so a row can still be wider than the
        // room.
        const int w = std::max(std::min(want, room), e.item->minimumSize().width());
        used += (rowWidgets ? gap() : 0) + w;
        rowWidgets = true;
        rows.back().push_back({&e, w});
    }
    int y = area.top();
    bool any = false;
    for (std::vector<Part>& row : rows) {
        int height = 0, width = 0, widgets = 0;
        for (const Part& p : row) {
            if (p.e->item->spacerItem()) {
                width += p.width;
                continue;
            }
            height = std::max(height, wanted(p.e->item).height());
            width += p.width + (widgets++ ? gap() : 0);
        }
        // A row of spacers alone takes neither height nor a gap.
        if (!widgets) continue;
        if (any) y += gap();
        any = true;
        if (apply) {
            // The row's extra width: to its stretches, else to the widgets that expand, else to
            // those that may grow.
            int extra = std::max(0, room - width);
            int stretches = 0;
            for (const Part& p : row) stretches += p.e->stretch;
            auto grows = [&](const Part& p, QSizePolicy::PolicyFlag flag) {
                const QWidget* w = p.e->item->widget();
                return w && (w->sizePolicy().horizontalPolicy() & flag) && p.width < p.e->item->maximumSize().width();
            };
            std::vector<int> share(row.size(), 0);
            if (stretches > 0) {
                // Whole pixels only: an extra of 100 over factors 1 and 2 gives 33 and 66, and the
                // last pixel stays unused.
                for (size_t i = 0; i < row.size(); ++i) share[i] = extra * row[i].e->stretch / stretches;
            } else {
                for (QSizePolicy::PolicyFlag flag : {QSizePolicy::ExpandFlag, QSizePolicy::GrowFlag}) {
                    const int n = int(std::count_if(row.begin(), row.end(), [&](const Part& p) { return grows(p, flag); }));
                    if (!n) continue;
                    for (size_t i = 0; i < row.size(); ++i)
                        if (grows(row[i], flag)) share[i] = extra / n;
                    break;
                }
            }
            int x = area.left();
            bool first = true;
            for (size_t i = 0; i < row.size(); ++i) {
                const Part& p = row[i];
                // A share stops at the item's maximum, and what is cut off is not passed on to the
                // others.
                const int w = std::min(p.width + share[i], std::max(p.width, p.e->item->maximumSize().width()));
                if (p.e->item->spacerItem()) {
                    x += w;
                    continue;
                }
                if (!first) x += gap();
                first = false;
                const int h = std::min(height, p.e->item->maximumSize().height());
                p.e->item->setGeometry(QRect(x, y + (height - h) / 2, w, h));
                x += w;
            }
        }
        y += height;
    }
    return y - area.top() + m.top() + m.bottom();
}

} // namespace kit
