/*
 * Keeps a document whose pages start as empty sheets with a size and are filled by the drawer when
 * first asked for. page() and document() keep what they draw, while forEach() reuses kept pages
 * and discards those it draws itself. done_ runs parallel to doc_.pages and tells which ones are
 * recorded.
 */
#include "platform/page/pages.h"

namespace page {

Pages::Pages(QString title, int count, QSizeF size, Drawer draw) : draw_(std::move(draw)) {
    doc_.title = std::move(title);
    doc_.pages.resize(size_t(qMax(0, count)));
    for (Page& p : doc_.pages) p.size = size;
    done_.assign(doc_.pages.size(), 0);
}

Pages::Pages(Document doc) : doc_(std::move(doc)) {
    // All marked as done, so draw() is not reached and no drawer is needed.
    done_.assign(doc_.pages.size(), 1);
    recorded_ = doc_.pageCount();
}

QSizeF Pages::pageSize(int page) const {
    if (page < 1 || page > pageCount()) return kLetter;
    return doc_.pages[size_t(page - 1)].size;
}

bool Pages::recorded(int page) const { return page >= 1 && page <= pageCount() && done_[size_t(page - 1)]; }

Page Pages::draw(int page) const {
    Document one;
    Canvas c(one, doc_.pages[size_t(page - 1)].size);
    if (draw_) draw_(c, page);
    return std::move(one.pages.front());
}

const Page& Pages::page(int page) {
    page = qBound(1, page, qMax(1, pageCount()));
    Page& p = doc_.pages[size_t(page - 1)];
    if (!done_[size_t(page - 1)]) {
        p = draw(page);
        done_[size_t(page - 1)] = 1;
        ++recorded_;
    }
    return p;
}

const Document& Pages::document() {
    for (int i = 1; i <= pageCount(); ++i) page(i);
    return doc_;
}

void Pages::forEach(int from, int to, const std::function<void(const Page&)>& f) {
    if (to < 1 || to > pageCount()) to = pageCount();
    for (int i = qMax(1, from); i <= to; ++i) {
        if (done_[size_t(i - 1)]) f(doc_.pages[size_t(i - 1)]);
        else f(draw(i));
    }
}

} // namespace page
