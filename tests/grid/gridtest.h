/*
 * Gives each test a fresh dataset of four fields and a grid with a column for each, built in
 * SetUp() with no rows. A test loads rows with fill() or fillArticles(), calls show() when it
 * needs the widgets on screen, then reads values through text() or aims the mouse with
 * cellCentre().
 */
#pragma once
// Shared by the grid tests: a small in-memory article list shown in a grid, and a dialogs
// script whose unscripted boxes fail the running test.

#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The test main makes an unscripted question fail the running test.
using GridScript = kit::dialogs::Script;

struct Article {
    const char* code;
    const char* des;
    const char* qty;   // decimal text, "" = NULL
    const char* active;
};

class GridFixture : public ::testing::Test {
protected:
    GridScript script;
    // Declaration order matters: members are destroyed in reverse, so host goes first and deletes
    // the grid, its child, while the dataset the grid points to is still alive.
    std::unique_ptr<ds::ClientDataset> d;
    std::unique_ptr<QWidget> host;
    kit::Grid* g = nullptr;

    void SetUp() override {
        d = std::make_unique<ds::ClientDataset>(nullptr, QStringLiteral("cdsArticulos"));
        d->addField(QStringLiteral("CODIGO"), ds::FieldType::Text, 10);
        d->addField(QStringLiteral("DES"), ds::FieldType::Text, 40);
        d->addDecimalField(QStringLiteral("CANT"), 2);
        d->addField(QStringLiteral("ACTIVO"), ds::FieldType::Text, 1);
        d->createDataSet();
        host = std::make_unique<QWidget>();
        host->resize(640, 400);
        g = new kit::Grid(host.get(), QStringLiteral("DBGridEh1"));
        g->setGeometry(0, 0, 640, 400);
        g->setDataset(d.get());
        g->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 70);
        g->addColumn(QStringLiteral("DES"), QStringLiteral("Descripción"), 200);
        g->addColumn(QStringLiteral("CANT"), QStringLiteral("Cantidad"), 90);
        g->addColumn(QStringLiteral("ACTIVO"), QStringLiteral("Activo"), 50).setCheckBox();
    }

    void fill(std::initializer_list<Article> rows) {
        for (const Article& a : rows) {
            d->append();
            d->field(QStringLiteral("CODIGO")).setValue(fb::Value(QString::fromUtf8(a.code)));
            d->field(QStringLiteral("DES")).setValue(fb::Value(QString::fromUtf8(a.des)));
            // Only the first character is tested, so qty may be "" but not a null pointer. For ""
            // the field is never set, as with C03.
            if (*a.qty) d->field(QStringLiteral("CANT")).setValue(fb::Value(QString::fromUtf8(a.qty)));
            d->field(QStringLiteral("ACTIVO")).setValue(fb::Value(QString::fromUtf8(a.active)));
            d->post();
        }
        d->first();
    }

    // The usual five articles.
    void fillArticles() {
        // The rows cover accents, a comma with quotes, a missing quantity, one below 1 and one
        // above 1000.
        fill({{"A01", "Café molido", "10.50", "S"},
              {"B02", "Azúcar, refinada \"extra\"", "3", "S"},
              {"C03", "Cacao", "", "N"},
              {"D04", "Canela", "1234.25", "S"},
              {"E05", "Arroz", "0.25", "N"}});
    }

    QString text(int row, const char* field) const {
        return d->value(row, d->field(QString::fromLatin1(field)).index()).toString();
    }

    void show() {
        host->show();
        QApplication::processEvents();
    }

    // The point is in viewport coordinates, so mouse events belong on g->viewport(), not on the
    // grid.
    QPoint cellCentre(int row, int col) const {
        return g->visualRect(g->model()->index(row, col)).center();
    }
};
