#pragma once
// Navigator bar: the buttons a window chooses for moving through a dataset and editing
// it. Buttons are named navPrimero, navAnterior, navSiguiente, navUltimo, navInsertar,
// navBorrar, navGrabar, navCancelar and navRefrescar, and enable themselves by state.

#include "platform/ds/dataset.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace kit {

enum NavButton {
    NavFirst = 0x001,
    NavPrior = 0x002,
    NavNext = 0x004,
    NavLast = 0x008,
    NavInsert = 0x010,
    NavDelete = 0x020,
    NavPost = 0x040,
    NavCancel = 0x080,
    NavRefresh = 0x100,
    NavMoves = NavFirst | NavPrior | NavNext | NavLast,
    NavAll = 0x1ff
};

// Deletes the dataset's current row after asking "¿Borrar el registro?" (when confirm);
// false when there is no row or the user said no. What the navigator's delete button and
// the grid's Ctrl+Delete do. Dataset errors propagate to the caller.
bool deleteCurrentRow(ds::ClientDataset& d, QWidget* parent, bool confirm = true);

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr, const QString& objectName = {});
    void setDataset(ds::ClientDataset* d);
    ds::ClientDataset* dataset() const { return ds_; }
    void setButtons(int buttons);
    int buttons() const { return buttons_; }
    QToolButton* button(NavButton b) const;
    // Asks before deleting the current row (default on).
    void setConfirmDelete(bool v) { confirmDelete_ = v; }
    void click(NavButton b);      // what a click on the button does
    void updateState();

private:
    QPointer<ds::ClientDataset> ds_;
    int buttons_ = NavAll;
    bool confirmDelete_ = true;
    std::vector<std::pair<NavButton, QToolButton*>> all_;
    std::vector<QMetaObject::Connection> conns_;
};

} // namespace kit
