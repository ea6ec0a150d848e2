#include "platform/kit/calendar.h"

#include "platform/core/dates.h"
#include "platform/kit/datebox.h"
#include "platform/kit/leave.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kit {

namespace {

const QString kName = QStringLiteral("kit_calendar");

// The drop-down arrow the style draws for its own drop-down lists.
QIcon arrow(QWidget* box) {
    const int side = box->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, box);
    const qreal ratio = box->devicePixelRatioF();
    QPixmap pm(QSize(side, side) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QStyleOption opt;
    opt.initFrom(box);
    opt.state |= QStyle::State_Enabled;
    opt.rect = QRect(0, 0, side, side).adjusted(side / 8, side / 4, -side / 8, -side / 4);
    box->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, box);
    return QIcon(pm);
}

// Where a popup of `size` goes for `box`: under it, or above it when the screen has no room
// below; kept inside the screen's area.
QPoint placeFor(const QLineEdit* box, QSize size) {
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QPoint top = box->mapToGlobal(QPoint(0, 0));
    int y = top.y() + box->height();
    if (y + size.height() > area.bottom() + 1) {
        const int above = top.y() - size.height();
        y = above >= area.top() ? above : std::max(area.top(), area.bottom() + 1 - size.height());
    }
    const int x = std::clamp(top.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    return {x, y};
}

// One box's calendar: the button, the keys and the popup while it is open.
class Calendar : public QObject {
public:
    Calendar(QLineEdit* box, std::function<bool()> take) : QObject(box), box_(box), take_(std::move(take)) {
        setObjectName(kName);
        button_ = box->addAction(arrow(box), QLineEdit::TrailingPosition);
        button_->setToolTip(QStringLiteral("Calendario (Alt+Flecha abajo)"));
        for (QToolButton* b : box->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->defaultAction() == button_) {
                b->setObjectName(QStringLiteral("BCalendario"));
                b->setFocusPolicy(Qt::NoFocus);
            }
        connect(button_, &QAction::triggered, this, [this] { open(); });
        box->installEventFilter(this);
        follow();
    }

    QCalendarWidget* open() {
        if (popup_ && popup_->isVisible()) return calendar_;
        if (!box_->isEnabled() || box_->isReadOnly() || !box_->isVisible()) return nullptr;
        // Only from the box: a click on its button gives the box the focus first, as a
        // click in it does, and an editor left on the way that refuses its typing keeps it.
        if (box_->window()->focusWidget() != box_) return nullptr;

        auto* pop = new QFrame(box_, Qt::Popup);
        pop->setObjectName(QStringLiteral("PCalendario"));
        pop->setAttribute(Qt::WA_DeleteOnClose);
        pop->setAttribute(Qt::WA_NoMouseReplay);   // a click on the button only closes it
        pop->setFrameShape(QFrame::Box);
        auto* lay = new QVBoxLayout(pop);
        lay->setContentsMargins(1, 1, 1, 1);
        auto* cal = new QCalendarWidget(pop);
        cal->setObjectName(QStringLiteral("Calendario"));
        cal->setLocale(QLocale(QLocale::Spanish));
        cal->setFirstDayOfWeek(Qt::Monday);
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        cal->setDateEditEnabled(false);
        cal->setSelectedDate(opening());
        lay->addWidget(cal);
        connect(cal, &QCalendarWidget::activated, this, [this](QDate d) { choose(d); });
        connect(cal, &QCalendarWidget::clicked, this, [this](QDate d) { choose(d); });
        pop->installEventFilter(this);
        for (QWidget* w : pop->findChildren<QWidget*>()) w->installEventFilter(this);
        popup_ = pop;
        calendar_ = cal;
        active_ = QApplication::activeWindow();
        pop->adjustSize();
        pop->setGeometry(QRect(placeFor(box_, pop->size()), pop->size()));
        pop->show();
        cal->setFocus(Qt::PopupFocusReason);
        return cal;
    }

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj == box_) {
            if (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange) follow();
            if (e->type() == QEvent::KeyPress) {
                const auto* k = static_cast<QKeyEvent*>(e);
                if (k->key() == Qt::Key_Down && (k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
                    open();
                    return true;
                }
            }
            return false;
        }
        if (obj == popup_ && e->type() == QEvent::Hide) {
            closed();
            return false;
        }
        if (e->type() == QEvent::KeyPress && popup_) {
            const auto* k = static_cast<QKeyEvent*>(e);
            const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
            if ((k->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
                (k->key() == Qt::Key_Up && mods == Qt::AltModifier)) {
                close();
                return true;
            }
        }
        return false;
    }

private:
    // The button shows while the box takes typing.
    void follow() {
        const bool on = box_->isEnabled() && !box_->isReadOnly();
        if (button_->isVisible() == on) return;
        button_->setVisible(on);
        box_->updateGeometry();
    }

    // The date the box shows, else the one it holds, else today.
    QDate opening() const {
        if (const std::optional<QDate> shown = core::parseDate(box_->text())) return *shown;
        if (const auto* d = qobject_cast<const DateBox*>(box_); d && d->date().isValid()) return d->date();
        return QDate::currentDate();
    }

    // Closes the popup; the box keeps what it had.
    void close() {
        if (popup_) popup_->close();
    }

    // The popup went away, closed here or by a click elsewhere: the window active when it
    // opened is active again (a platform that made the popup the active window would
    // otherwise leave none; kit::ActivationKept does the same for boxes), and the box has
    // the focus.
    void closed() {
        popup_ = nullptr;
        calendar_ = nullptr;
        if (!box_->isVisible()) return;
        if (active_ && active_->isVisible()) active_->activateWindow();
        if (box_->window()->focusWidget() != box_) box_->setFocus(Qt::PopupFocusReason);
    }

    // The day written as typed, then handed over by the box's rule.
    void choose(QDate d) {
        if (!popup_ || !d.isValid()) return;
        close();
        box_->selectAll();
        box_->insert(core::dateText(d));
        if (take_) take_();
        else leaveNow(box_);
    }

    QLineEdit* box_;   // the parent
    std::function<bool()> take_;
    QAction* button_ = nullptr;
    QPointer<QFrame> popup_;
    QPointer<QCalendarWidget> calendar_;
    QPointer<QWidget> active_;   // the window active when it opened
};

Calendar* calendarOf(const QLineEdit* box) {
    return box ? static_cast<Calendar*>(box->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) : nullptr;
}

} // namespace

void addCalendar(QLineEdit* box, std::function<bool()> take) {
    if (box && !calendarOf(box)) new Calendar(box, std::move(take));
}

bool hasCalendar(const QLineEdit* box) { return calendarOf(box) != nullptr; }

QCalendarWidget* openCalendar(QLineEdit* box) {
    Calendar* c = calendarOf(box);
    return c ? c->open() : nullptr;
}

} // namespace kit
