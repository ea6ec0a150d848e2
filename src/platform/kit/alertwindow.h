#pragma once
// A small always-on-top window showing one of several alerts at a time: simple rich text
// on the alert's own colour, "n of m", previous/next, a reply button and a close button.
// Text that comes from the database must go through kit::escapeRich() before it is
// put into an alert's rich text.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QToolButton;
class QPushButton;

namespace kit {

// Plain text made safe for rich text (&, <, >, quotes; line ends become <br>).
QString escapeRich(const QString& plain);

class AlertWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlertWindow(QWidget* parent = nullptr);

    void clear();
    // Adds an alert; tag is handed back with the alert's events.
    void add(const QString& richText, const QColor& color, const QVariant& tag = {});
    int count() const { return int(alerts_.size()); }
    int index() const { return index_; }               // the alert showing, 0-based (-1: none)
    void setIndex(int i);
    QString text(int i) const { return alerts_.value(i).text; }
    QVariant tag(int i) const { return alerts_.value(i).tag; }

    void setBackground(const QColor& c);                // behind the alerts' own colour
    void setPositionFormat(const QString& f);           // "%1 of %2" by default
    QString positionText() const;
    void setReplyVisible(bool on);

    // Shows the window centred on the screen (it does not hide by itself).
    void popup();

    void next();
    void previous();

signals:
    void messageClicked(int index, const QVariant& tag);
    void replyClicked(int index, const QVariant& tag);
    void indexChanged(int index);
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Alert {
        QString text;
        QColor color;
        QVariant tag;
    };
    void refresh();

    QList<Alert> alerts_;
    int index_ = -1;
    QColor background_ = Qt::white;
    QString positionFormat_ = QStringLiteral("%1 of %2");
    QLabel* message_;
    QLabel* position_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
    QPushButton* reply_;
};

} // namespace kit
