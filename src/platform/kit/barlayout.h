#pragma once
// A window's button bar: its buttons in one row while the window is wide enough for them at
// the width they ask for, in as many rows as it takes when it is not. A window of fixed
// size is never made wider by its bar; it gets the height of the rows instead.
//
// In one row it lays out as a horizontal box: the extra width goes to its stretches
// (addStretch, by factor), without them to the widgets that expand, without those shared
// by the widgets that may grow. In several rows each row starts at the left and a stretch
// in it pushes what follows to the row's right end.

#include <QLayout>
#include <QList>

namespace kit {

class BarLayout : public QLayout {
public:
    explicit BarLayout(QWidget* parent = nullptr);
    ~BarLayout() override;

    void addStretch(int stretch = 1);
    void addSpacing(int size);
    void insertWidget(int index, QWidget* w);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& r) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;   // > 0: a stretch that takes this share of a row's extra width
    };
    int gap() const;
    // Lays the items out in `r` (or only measures, when `apply` is false); the height used.
    int place(const QRect& r, bool apply) const;

    QList<Entry> entries_;
};

} // namespace kit
