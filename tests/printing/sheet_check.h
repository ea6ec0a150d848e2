#pragma once
// What a print drew, held against its sheet (the tests of the shipped formats).

#include "platform/page/canvas.h"
#include "platform/page/document.h"
#include "platform/page/metrics.h"

#include <QStringList>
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

// A run's box: its width, from its font's ascent above the baseline to its descent below.
inline QRectF caja(const page::TextOp& t) {
    return QRectF(QPointF(t.left(), t.at.y() - page::metrics::ascent(t.font)),
                  QPointF(t.right(), t.at.y() + page::metrics::descent(t.font)));
}

// Every run of every page in a box of its own: no two runs overlap (boxes touching at an
// edge do not count), and no line, nor a box's edge, runs through a run.
inline void sin_encimar(const page::Document& d) {
    constexpr double e = 0.004;   // inches a box may touch another by
    for (int i = 0; i < d.pageCount(); ++i) {
        const page::Page& p = d.pages[size_t(i)];
        const std::vector<const page::TextOp*> runs = p.texts();
        std::vector<QRectF> cajas;
        for (const page::TextOp* t : runs) cajas.push_back(caja(*t).adjusted(e, e, -e, -e));
        // Where a run stands, in grid units (1500 across, 2000 down the sheet).
        auto donde = [&p](const page::TextOp* t) {
            return QStringLiteral(" (x %1 to %2, y %3)")
                .arg(qRound(t->left() * 1500 / p.size.width()))
                .arg(qRound(t->right() * 1500 / p.size.width()))
                .arg(qRound(t->at.y() * 2000 / p.size.height()))
                .toStdString();
        };
        for (size_t a = 0; a < runs.size(); ++a)
            for (size_t b = a + 1; b < runs.size(); ++b)
                EXPECT_FALSE(cajas[a].intersects(cajas[b]))
                    << "page " << i + 1 << ": \"" << runs[a]->text.toStdString() << "\"" << donde(runs[a]) << " and \""
                    << runs[b]->text.toStdString() << "\"" << donde(runs[b]) << " overlap";
        auto cruza = [&](QPointF from, QPointF to, const char* que) {
            for (size_t a = 0; a < runs.size(); ++a) {
                const QRectF& c = cajas[a];
                const bool horizontal = std::abs(from.y() - to.y()) < 1e-9, vertical = std::abs(from.x() - to.x()) < 1e-9;
                const bool corta = horizontal ? from.y() > c.top() && from.y() < c.bottom() &&
                                                    std::min(from.x(), to.x()) < c.right() && std::max(from.x(), to.x()) > c.left()
                                 : vertical ? from.x() > c.left() && from.x() < c.right() &&
                                                  std::min(from.y(), to.y()) < c.bottom() && std::max(from.y(), to.y()) > c.top()
                                            : false;
                EXPECT_FALSE(corta) << "page " << i + 1 << ": " << que << " runs through \"" << runs[a]->text.toStdString()
                                    << "\"" << donde(runs[a]) << ", the line from y " << qRound(from.y() * 2000 / p.size.height())
                                    << " to " << qRound(to.y() * 2000 / p.size.height());
            }
        };
        for (const page::Op& op : p.ops) {
            if (auto* l = std::get_if<page::LineOp>(&op)) cruza(l->from, l->to, "a line");
            else if (auto* r = std::get_if<page::RectOp>(&op)) {
                const QRectF q = r->rect;
                cruza(q.topLeft(), q.topRight(), "a box");
                cruza(q.bottomLeft(), q.bottomRight(), "a box");
                cruza(q.topLeft(), q.bottomLeft(), "a box");
                cruza(q.topRight(), q.bottomRight(), "a box");
            }
        }
    }
}

// No figure printed cut short: no run that is a figure (page::isFigure) is the beginning,
// shorter by a character or more, of one of `figuras`, the figures the document holds.
inline void cifras_enteras(const page::Document& d, const QStringList& figuras) {
    for (const page::TextOp* t : d.texts()) {
        if (!page::isFigure(t->text) || t->text.size() < 2) continue;
        for (const QString& f : figuras)
            EXPECT_FALSE(t->text.size() < f.size() && f.startsWith(t->text))
                << "\"" << t->text.toStdString() << "\" is \"" << f.toStdString() << "\" cut short";
    }
}

} // namespace hoja
