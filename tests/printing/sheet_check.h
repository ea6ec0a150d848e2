#pragma once
// What a print drew, held against its sheet (the tests of the shipped formats).

#include "platform/page/document.h"

#include <gtest/gtest.h>

namespace hoja {

// Every run, line, box, picture and barcode of every page inside its page; a number (a
// right-aligned run) never starts left of the page's edge.
inline void dentro(const page::Document& d) {
    constexpr double e = 1e-6;
    for (int i = 0; i < d.pageCount(); ++i) {
        const page::Page& p = d.pages[size_t(i)];
        const QRectF hoja(QPointF(0, 0), p.size);
        auto punto = [&](QPointF q) { return q.x() >= -e && q.y() >= -e && q.x() <= hoja.width() + e && q.y() <= hoja.height() + e; };
        auto caja = [&](const QRectF& r) { return punto(r.normalized().topLeft()) && punto(r.normalized().bottomRight()); };
        for (const page::Op& op : p.ops) {
            if (auto* t = std::get_if<page::TextOp>(&op))
                EXPECT_TRUE(t->left() >= -e && t->right() <= hoja.width() + e && t->at.y() > 0 &&
                            t->at.y() <= hoja.height() + e)
                    << "page " << i + 1 << ": \"" << t->text.toStdString() << "\" from " << t->left() << " to "
                    << t->right() << " on " << t->at.y();
            else if (auto* l = std::get_if<page::LineOp>(&op))
                EXPECT_TRUE(punto(l->from) && punto(l->to)) << "page " << i + 1 << ": a line to " << l->to.y();
            else if (auto* r = std::get_if<page::RectOp>(&op))
                EXPECT_TRUE(caja(r->rect)) << "page " << i + 1 << ": a box down to " << r->rect.bottom();
            else if (auto* f = std::get_if<page::FillOp>(&op))
                EXPECT_TRUE(caja(f->rect)) << "page " << i + 1;
            else if (auto* g = std::get_if<page::ImageOp>(&op))
                EXPECT_TRUE(caja(g->rect)) << "page " << i + 1 << ": a picture";
            else if (auto* b = std::get_if<page::BarcodeOp>(&op))
                EXPECT_TRUE(caja(b->rect)) << "page " << i + 1 << ": a barcode";
        }
    }
}

// On page p the run `etiqueta` and, to its right, a right-aligned run (its amount) whose
// baseline lies within `unidades` grid units of the label's (2,000 units down the page).
inline void junto_a_su_monto(const page::Page& p, const QString& etiqueta, double unidades = 5) {
    const page::TextOp* label = nullptr;
    for (auto* t : p.texts())
        if (t->text == etiqueta)
            label = t;
    ASSERT_TRUE(label) << etiqueta.toStdString();
    const double tolerancia = unidades * p.size.height() / 2000;
    double cerca = 1e9;
    for (auto* t : p.texts())
        if (t->align == page::Align::Right && t->left() > label->right())
            cerca = std::min(cerca, std::abs(t->at.y() - label->at.y()));
    EXPECT_LE(cerca, tolerancia) << etiqueta.toStdString() << ": the nearest amount is "
                                 << cerca * 2000 / p.size.height() << " units off its line";
}

} // namespace hoja
