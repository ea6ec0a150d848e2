/*
 * Collects the text runs of a recording, page by page, and answers queries about them by position
 * or by text. The results point into the pages' ops, so they hold only while those pages and their
 * ops stay unchanged.
 */
#include "platform/page/document.h"

#include <QStringList>
#include <algorithm>

namespace page {

std::vector<const TextOp*> Page::texts() const {
    std::vector<const TextOp*> out;
    for (const Op& op : ops)
        if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(t);
    return out;
}

QStringList Page::readingOrder() const {
    auto runs = texts();
    std::stable_sort(runs.begin(), runs.end(), [](const TextOp* a, const TextOp* b) {
        // Baselines within a millionth of an inch count as one line, so rounding does not break
        // the left-to-right order.
        if (qAbs(a->at.y() - b->at.y()) > 1e-6) return a->at.y() < b->at.y();
        return a->left() < b->left();
    });
    QStringList out;
    for (const TextOp* t : runs) out << t->text;
    return out;
}

std::vector<const TextOp*> Document::texts() const {
    std::vector<const TextOp*> out;
    for (const Page& p : pages) {
        auto t = p.texts();
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

std::vector<const TextOp*> Document::find(const QString& t) const {
    std::vector<const TextOp*> out;
    for (const TextOp* op : texts())
        if (op->text == t) out.push_back(op);
    return out;
}

} // namespace page
