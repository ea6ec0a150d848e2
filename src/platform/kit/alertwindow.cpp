/*
 * Shows a list of alerts one at a time in a small frameless window with buttons to step, close and
 * reply. What is on display follows from alerts_ and index_: the methods that change them call
 * refresh, which brings the message, position text and buttons into line and asks for a repaint.
 * An index_ of -1 stands for an empty list, and code that reads alerts_[index_] tests for it
 * first. Clicks on the message and the reply button go out as signals with the index and the
 * alert's tag.
 */
#include "platform/kit/alertwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kit {

// Escaping comes first, or the break tags added after it would be escaped too. The two-character
// line end goes before the lone newline, so that it gives one break and leaves no carriage return
// behind.
QString escapeRich(const QString& plain) {
    QString s = plain.toHtmlEscaped();
    s.replace(QLatin1String("'"), QLatin1String("&#39;"));
    s.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    s.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return s;
}

AlertWindow::AlertWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("AlertWindow"));
    // Showing the window leaves the keyboard focus where the user is working.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(340, 190);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Mensaje"));
    message_->setTextFormat(Qt::RichText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setCursor(Qt::PointingHandCursor);
    message_->setTextInteractionFlags(Qt::NoTextInteraction);
    // A QLabel has no click signal, so eventFilter catches the mouse release on it.
    message_->installEventFilter(this);

    auto makeTool = [this](const char* name, const QString& tip, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        return b;
    };
    previous_ = makeTool("Anterior", QStringLiteral("Anterior"), QStyle::SP_ArrowLeft);
    next_ = makeTool("Siguiente", QStringLiteral("Siguiente"), QStyle::SP_ArrowRight);
    close_ = makeTool("Cerrar", QStringLiteral("Cerrar"), QStyle::SP_TitleBarCloseButton);
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("Posicion"));
    reply_ = new QPushButton(QStringLiteral("Contestar al autor"), this);
    reply_->setObjectName(QStringLiteral("Contestar"));
    reply_->setFlat(true);
    reply_->setCursor(Qt::PointingHandCursor);

    auto* top = new QHBoxLayout;
    top->addWidget(message_, 1);
    top->addWidget(close_, 0, Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(previous_);
    bottom->addWidget(position_);
    bottom->addWidget(next_);
    bottom->addStretch(1);
    bottom->addWidget(reply_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 6);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(previous_, &QToolButton::clicked, this, &AlertWindow::previous);
    connect(next_, &QToolButton::clicked, this, &AlertWindow::next);
    connect(close_, &QToolButton::clicked, this, &QWidget::close);
    connect(reply_, &QPushButton::clicked, this, [this] {
        if (index_ >= 0) emit replyClicked(index_, alerts_[index_].tag);
    });
    refresh();
}

void AlertWindow::clear() {
    alerts_.clear();
    // Reset before refresh, which would otherwise index into the emptied list.
    index_ = -1;
    refresh();
}

void AlertWindow::add(const QString& richText, const QColor& color, const QVariant& tag) {
    alerts_.append(Alert{richText, color, tag});
    // The first alert is shown at once; later ones leave the current one in place. No indexChanged
    // goes out in either case.
    if (index_ < 0) index_ = 0;
    refresh();
}

void AlertWindow::setIndex(int i) {
    if (alerts_.isEmpty()) return;
    // Clamped, so next on the last alert and previous on the first stay put and emit nothing.
    i = std::clamp(i, 0, int(alerts_.size()) - 1);
    if (i == index_) return;
    index_ = i;
    refresh();
    emit indexChanged(index_);
}

void AlertWindow::next() { setIndex(index_ + 1); }
void AlertWindow::previous() { setIndex(index_ - 1); }

void AlertWindow::setBackground(const QColor& c) {
    background_ = c;
    update();
}

void AlertWindow::setPositionFormat(const QString& f) {
    positionFormat_ = f;
    refresh();
}

QString AlertWindow::positionText() const {
    if (index_ < 0) return {};
    // Counts from 1: with index_ at 2 and 5 alerts, a format of "%1/%2" gives "3/5".
    return positionFormat_.arg(index_ + 1).arg(alerts_.size());
}

void AlertWindow::setReplyVisible(bool on) { reply_->setVisible(on); }

void AlertWindow::refresh() {
    message_->setText(index_ >= 0 ? alerts_[index_].text : QString());
    position_->setText(positionText());
    previous_->setEnabled(index_ > 0);
    next_->setEnabled(index_ >= 0 && index_ + 1 < alerts_.size());
    reply_->setEnabled(index_ >= 0);
    update();
}

void AlertWindow::popup() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The parent's screen wins over the primary one, so the alert opens on the monitor that shows
    // the parent.
    if (parentWidget() && parentWidget()->screen()) screen = parentWidget()->screen();
    if (screen) move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void AlertWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = index_ >= 0 ? alerts_[index_].color : background_;
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    g.setColorAt(0, background_);
    // background_ blends into the alert's colour over the top 35 percent, about 66 of 190 pixels,
    // and the colour then darkens towards the bottom.
    g.setColorAt(0.35, c);
    g.setColorAt(1, c.darker(112));
    p.fillRect(rect(), g);
    p.setPen(QColor(90, 90, 90));
    // One pixel less each way, or the right and bottom lines would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool AlertWindow::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == message_ && ev->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton && index_ >= 0) {
        emit messageClicked(index_, alerts_[index_].tag);
        return true;
    }
    return QWidget::eventFilter(obj, ev);
}

void AlertWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    emit closed();
}

} // namespace kit
