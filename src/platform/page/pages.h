#pragma once
// Pages drawn on demand: how many there are and each one's size are known at once, and a
// page is recorded the first time a destination asks for it. The preview asks only for
// the pages it shows; a file or a printer asks for all of them, in order.
//
//   auto pages = std::make_shared<page::Pages>("Listado", 3000, page::kLetter,
//                                              [&](page::Canvas& c, int n) { drawPage(c, n); });
//   pages->pageCount();          // 3000, nothing drawn yet
//   pages->page(1);              // page 1 recorded now
//   pages->document();           // every page recorded, in order
//
// A finished recording is Pages too (every page known from the start).

#include "platform/page/canvas.h"

#include <functional>
#include <memory>

namespace page {

class Pages {
public:
    // Draws page n (1-based) on the canvas, whose current page is a fresh one of the size.
    using Drawer = std::function<void(Canvas&, int page)>;

    Pages(QString title, int count, QSizeF size, Drawer draw);
    explicit Pages(Document doc);

    const QString& title() const { return doc_.title; }
    int pageCount() const { return doc_.pageCount(); }
    QSizeF pageSize(int page) const;   // 1-based; without drawing
    // The page, recorded when it was not yet.
    const Page& page(int page);
    bool recorded(int page) const;
    int recordedCount() const { return recorded_; }

    // Every page recorded, in order.
    const Document& document();
    // The pages as recorded so far (the others empty, with their size).
    const Document& recording() const { return doc_; }
    // f with pages from..to (1-based, inclusive; to < 1 = the last) in order. A page not
    // recorded yet is drawn for the call and not kept, so a long document streams through.
    void forEach(int from, int to, const std::function<void(const Page&)>& f);

private:
    Page draw(int page) const;

    Document doc_;                 // unrecorded pages: empty, with their size
    std::vector<char> done_;
    Drawer draw_;
    int recorded_ = 0;
};

using PagesPtr = std::shared_ptr<Pages>;

} // namespace page
