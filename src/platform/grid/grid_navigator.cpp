/*
 * Builds a row of small tool buttons that move through a dataset and edit it, with icons painted
 * in code. A click goes through Navigator::click, which first hands over the text being typed,
 * then calls the dataset, reports its errors and ends in updateState. The dataset's signals lead
 * to updateState too, so the buttons follow changes made elsewhere. What shows and what is enabled
 * is worked out afresh there from the button mask, the dataset's state and the grids of the same
 * window over that dataset.
 */
#include "platform/grid/grid_navigator.h"
#include "platform/grid/grid_parts.h"
#include "platform/kit/dialogs.h"

#include <QHBoxLayout>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace kit {

namespace {

// Small monochrome glyphs drawn at run time (no image files to ship).
QIcon glyph(NavButton b, const QColor& ink) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // Triangle 5 wide and 10 high whose leftmost x is given: tri(6, true) has its tip at (6, 8)
    // and its base at x = 11.
    auto tri = [&](double x, bool left) {
        QPainterPath path;
        if (left) {
            path.moveTo(x + 5, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 5, 13);
        } else {
            path.moveTo(x, 3);
            path.lineTo(x + 5, 8);
            path.lineTo(x, 13);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (b) {
    case NavFirst: p.drawLine(QPointF(4, 3), QPointF(4, 13)); tri(6, true); break;
    case NavPrior: tri(5, true); break;
    case NavNext: tri(6, false); break;
    case NavLast: tri(5, false); p.drawLine(QPointF(12, 3), QPointF(12, 13)); break;
    case NavInsert: p.drawLine(QPointF(8, 3), QPointF(8, 13)); p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case NavDelete: p.drawLine(QPointF(3, 8), QPointF(13, 8)); break;
    case NavPost: p.setBrush(Qt::NoBrush); p.drawPolyline(QPolygonF({{3, 8}, {6.5, 12}, {13, 4}})); break;
    case NavCancel: p.drawLine(QPointF(4, 4), QPointF(12, 12)); p.drawLine(QPointF(12, 4), QPointF(4, 12)); break;
    case NavRefresh:
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: the
        // arc starts at 60 degrees and sweeps 280, leaving a gap of 80 on the right, with the
        // arrowhead at its start.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({{10, 1.5}, {13.5, 4}, {9.5, 6}}));
        break;
    default: break;
    }
    return QIcon(pm);
}

struct ButtonDef {
    NavButton b;
    const char* name;
    const char* tip;
};
// The order here is the order of the buttons from left to right.
const ButtonDef kButtons[] = {
    {NavFirst, "navPrimero", "Primero"},     {NavPrior, "navAnterior", "Anterior"},
    {NavNext, "navSiguiente", "Siguiente"},  {NavLast, "navUltimo", "Último"},
    {NavInsert, "navInsertar", "Insertar"},  {NavDelete, "navBorrar", "Borrar"},
    {NavPost, "navGrabar", "Grabar"},        {NavCancel, "navCancelar", "Cancelar"},
    {NavRefresh, "navRefrescar", "Refrescar"},
};

// The grids of the navigator's window over its dataset.
std::vector<Grid*> gridsOver(Navigator* n, ds::ClientDataset* d) {
    std::vector<Grid*> out;
    QWidget* owner = workWindow(n);
    if (!d || !owner) return out;
    for (Grid* g : owner->findChildren<Grid*>())
        if (g->dataset() == d) out.push_back(g);
    return out;
}

// Rows shown only in read-only grids (a confirmed or annulled document's lines) are not
// added nor deleted from the navigator either.
bool rowsEditable(Navigator* n, ds::ClientDataset* d) {
    // No grid over the dataset counts as editable, and so does one writable grid beside a
    // read-only one; only when all of them are read-only is the answer false.
    const std::vector<Grid*> shown = gridsOver(n, d);
    return shown.empty() || std::any_of(shown.begin(), shown.end(), [](Grid* g) { return !g->isReadOnly(); });
}

} // namespace

Navigator::Navigator(QWidget* parent, const QString& objectName) : QWidget(parent) {
    setObjectName(objectName);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    for (const ButtonDef& s : kButtons) {
        auto* tb = new QToolButton(this);
        tb->setObjectName(QLatin1String(s.name));
        tb->setToolTip(QString::fromUtf8(s.tip));
        tb->setIcon(glyph(s.b, palette().color(QPalette::ButtonText)));
        tb->setAutoRaise(false);
        tb->setFocusPolicy(Qt::NoFocus);
        tb->setFixedSize(24, 22);
        connect(tb, &QToolButton::clicked, this, [this, b = s.b] { click(b); });
        lay->addWidget(tb);
        all_.push_back({s.b, tb});
    }
    lay->addStretch(1);
    // Comes after the loop because it ends in updateState, which walks all_.
    setButtons(NavAll);
}

// Finds hidden buttons too; a combined value such as NavMoves matches no entry and gives nullptr.
QToolButton* Navigator::button(NavButton b) const {
    for (auto& [k, tb] : all_)
        if (k == b) return tb;
    return nullptr;
}

void Navigator::setButtons(int buttons) {
    buttons_ = buttons;
    updateState();
}

void Navigator::setDataset(ds::ClientDataset* d) {
    // Without this the previous dataset would go on triggering updates here.
    for (auto& c : conns_) disconnect(c);
    conns_.clear();
    ds_ = d;
    if (d) {
        auto upd = [this] { updateState(); };
        conns_.push_back(connect(d, &ds::ClientDataset::currentRowChanged, this, upd));
        conns_.push_back(connect(d, &ds::ClientDataset::stateChanged, this, upd));
        conns_.push_back(connect(d, &ds::ClientDataset::dataReset, this, upd));
        conns_.push_back(connect(d, &ds::ClientDataset::rowsInserted, this, upd));
        conns_.push_back(connect(d, &ds::ClientDataset::rowsRemoved, this, upd));
    }
    updateState();
}

void Navigator::updateState() {
    const bool active = ds_ && ds_->isActive();
    const bool editing = active && ds_->isEditing();
    const int row = active ? ds_->recNo() : -1;
    const int n = active ? ds_->rowCount() : 0;
    // On the last loaded row, say row 4 of 5, 4 + 1 < 5 fails, so Next and Last stay enabled only
    // while the dataset can still fetch rows.
    const bool more = active && (row + 1 < n || ds_->canFetchMore());
    const bool editable = rowsEditable(this, ds_);
    for (auto& [k, tb] : all_) {
        // The mask decides first; Insert and Delete also need rowsEditable. With NavMoves (0x00f)
        // as mask, Insert (0x010) gives 0 and is hidden whatever the grids allow.
        tb->setVisible((buttons_ & k) && (editable || (k != NavInsert && k != NavDelete)));
        bool on = false;
        switch (k) {
        case NavFirst: case NavPrior: on = active && row > 0; break;
        case NavNext: case NavLast: on = more; break;
        case NavInsert: on = active; break;
        case NavDelete: on = active && n > 0; break;
        case NavPost: case NavCancel: on = editing; break;
        case NavRefresh: on = active && ds_->database() != nullptr; break;
        default: break;
        }
        tb->setEnabled(on);
    }
}

bool deleteCurrentRow(ds::ClientDataset& d, QWidget* parent, bool confirm) {
    // Tested before asking, so the user is never asked about a row that isn't there.
    if (!d.isActive() || d.isEmpty()) return false;
    if (confirm && !dialogs::askDestructive(QStringLiteral("¿Borrar el registro?"), parent)) return false;
    d.remove();
    return true;
}

void Navigator::click(NavButton b) {
    if (!ds_ || !ds_->isActive()) return;
    // The buttons take no focus: what is being typed in the window is handed over first,
    // as leaving the control would; a refused text stays where it is and the button does
    // nothing.
    if (!commitTyping(workWindow(this)) || !ds_ || !ds_->isActive()) return;
    // ds_ was tested again after commitTyping because the dataset may have closed or gone
    // meanwhile. Below, Abort ends the action without a message, while other errors are shown in a
    // box; the specific handlers stand before std::exception so that it cannot take their cases.
    try {
        switch (b) {
        case NavFirst: ds_->first(); break;
        case NavPrior: ds_->prior(); break;
        case NavNext: ds_->next(); break;
        case NavLast: ds_->last(); break;
        case NavInsert:
            ds_->insert();
            // The new row is typed in its grid, from its first editable cell.
            for (Grid* g : gridsOver(this, ds_))
                if (g->isVisible() && !g->isReadOnly()) {
                    // Only the first visible, writable grid gets the focus, even when several show
                    // the dataset.
                    focusNewRow(*g);
                    break;
                }
            break;
        case NavDelete: deleteCurrentRow(*ds_, this, confirmDelete_); break;
        case NavPost: ds_->post(); break;
        case NavCancel: ds_->cancel(); break;
        // If checkBrowseMode throws, the refresh is not reached.
        case NavRefresh: ds_->checkBrowseMode(); ds_->refresh(); break;
        default: break;
        }
    } catch (const ds::Abort&) {
    } catch (const ds::DatasetError& e) {
        dialogs::error(e.message(), this);
    } catch (const std::exception& e) {
        dialogs::error(QString::fromUtf8(e.what()), this);
    }
    // Runs after a caught error as well, so the buttons match whatever state the failed action
    // left.
    updateState();
}

} // namespace kit
