#include "platform/kit/form.h"

#include "platform/core/dates.h"
#include "platform/kit/calendar.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form_hold.h"
#include "platform/kit/form_list.h"
#include "platform/kit/leave.h"
#include "platform/kit/start_shown.h"
#include "platform/kit/window.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolTip>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kit {

void fillList(QComboBox* list, const ds::ClientDataset& source, const QString& keyField, const QString& nameField) {
    const QSignalBlocker quiet(list);
    list->clear();
    ds::Field* key = source.findField(keyField);
    ds::Field* name = source.findField(nameField);
    if (!source.isActive() || !key || !name) return;
    for (int r = 0; r < source.rowCount(); ++r)
        list->addItem(source.value(r, name->index()).toString(), source.value(r, key->index()).toString());
}

namespace {
const QString kAmount = QStringLiteral("#,##0.00");

bool amountField(const ds::Field& f) {
    return f.displayFormat().isEmpty() && f.type() == ds::FieldType::Decimal && f.decimals() == 2;
}

// A date the table keeps as the text of its eight digits, yyyymmdd: its date editor shows
// and takes it as every other date box does.
const QString kDigits = QStringLiteral("yyyyMMdd");

QString digitsShown(const QString& digits) {
    const QDate d = QDate::fromString(digits.trimmed(), kDigits);
    return d.isValid() ? core::dateText(d) : digits.trimmed();
}

// The digits of a typed date ("" for no text); nothing for a text that is no date.
std::optional<QString> typedDigits(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QString();
    const std::optional<QDate> d = core::parseDate(typed);
    if (!d) return std::nullopt;
    return d->toString(kDigits);
}
} // namespace

QString amountText(const Decimal& d) { return ds::formatNumber(d, kAmount); }

QString shownFormat(const ds::Field& f) { return amountField(f) ? kAmount : f.displayFormat(); }

QString shownText(const ds::Field& f, const fb::Value& v) {
    return !v.isNull() && amountField(f) ? amountText(v.toDecimal()) : f.format(v);
}

int FormLayout::hSpacing() const {
    const int s = horizontalSpacing();
    return s >= 0 ? s : 6;
}

int FormLayout::vSpacing() const {
    const int s = verticalSpacing();
    return s >= 0 ? s : 6;
}

void FormLayout::setRowsPerColumn(int rows) {
    perColumn_ = std::max(0, rows);
    invalidate();
}

std::vector<FormLayout::Row> FormLayout::rowsShown() const {
    std::vector<Row> out;
    for (int r = 0; r < rowCount(); ++r) {
        Row row;
        QLayoutItem* label = itemAt(r, QFormLayout::LabelRole);
        QLayoutItem* field = itemAt(r, QFormLayout::FieldRole);
        QLayoutItem* span = itemAt(r, QFormLayout::SpanningRole);
        if (label && !label->isEmpty()) row.label = label;
        if (span && !span->isEmpty()) {
            row.field = span;
            row.spans = true;
        } else if (field && !field->isEmpty()) {
            row.field = field;
        }
        if (row.label || row.field) out.push_back(row);
    }
    return out;
}

int FormLayout::rowHeight(const Row& r) {
    int h = 0;
    for (QLayoutItem* i : {r.label, r.field})
        if (i) h = std::max(h, i->minimumSize().height());
    return h;
}

std::vector<FormLayout::Column> FormLayout::columns(bool least, int per) const {
    const std::vector<Row> rows = rowsShown();
    const int n = int(rows.size());
    const int count = std::max(1, (n + per - 1) / std::max(1, per));
    const int each = (n + count - 1) / count;
    std::vector<Column> out(static_cast<size_t>(count));
    for (Column& c : out) c.spacing = hSpacing();
    for (int i = 0; i < n; ++i) {
        Column& c = out[size_t(i / each)];
        const Row& r = rows[size_t(i)];
        c.rows.push_back(r);
        if (r.label) c.label = std::max(c.label, r.label->sizeHint().width());
        if (r.field) {
            const int w = least ? r.field->minimumSize().width() : r.field->sizeHint().width();
            (r.spans ? c.span : c.field) = std::max(r.spans ? c.span : c.field, w);
        }
    }
    return out;
}

QSize FormLayout::measure(bool least, int per) const {
    const std::vector<Column> cols = columns(least, per);
    int w = 0, h = 0;
    for (const Column& c : cols) {
        w += c.width();
        // Rows are laid at their least height (a memo its lines, not the tall box an editor
        // would like): the height the layout asks for is that, so a window's extra height
        // goes to what stretches (its grid), not to a strip below the form.
        int ch = 0;
        for (const Row& r : c.rows) ch += rowHeight(r);
        ch += vSpacing() * std::max(0, int(c.rows.size()) - 1);
        h = std::max(h, ch);
    }
    w += gap() * std::max(0, int(cols.size()) - 1);
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

int FormLayout::perColumnAt(int width) const {
    const int n = int(rowsShown().size());
    // From as many columns as the rows were given down to one: the first that fits.
    for (int count = (n + perColumn_ - 1) / perColumn_; count > 1; --count) {
        const int per = (n + count - 1) / count;
        if (measure(true, per).width() <= width) return per;
    }
    return std::max(1, n);
}

QSize FormLayout::minimumSize() const {
    if (!spread()) return QFormLayout::minimumSize();
    return QSize(measure(true, int(rowsShown().size())).width(), measure(true, perColumn_).height());
}

int FormLayout::heightForWidth(int w) const {
    if (!spread()) return QFormLayout::hasHeightForWidth() ? QFormLayout::heightForWidth(w) : -1;
    return measure(true, perColumnAt(w)).height();
}

void FormLayout::setGeometry(const QRect& r) {
    if (!spread()) {
        QFormLayout::setGeometry(r);
        return;
    }
    QLayout::setGeometry(r);
    const QRect area = contentsRect();
    const int per = perColumnAt(r.width());
    std::vector<Column> cols = columns(true, per);
    const std::vector<Column> wanted = columns(false, per);
    // Each column its wanted width and a share of what is left over; short of that, each
    // gives up the same part of what it wants beyond its least.
    const int n = int(cols.size());
    const int room = area.width() - gap() * std::max(0, n - 1);
    int leastSum = 0, wantedSum = 0;
    for (int i = 0; i < n; ++i) {
        leastSum += cols[size_t(i)].width();
        wantedSum += std::max(cols[size_t(i)].width(), wanted[size_t(i)].width());
    }
    int x = area.left();
    for (int i = 0; i < n; ++i) {
        Column& c = cols[size_t(i)];
        const int least = c.width();
        const int want = std::max(least, wanted[size_t(i)].width());
        int width = least;
        if (room >= wantedSum) width = want + (room - wantedSum) / n;
        else if (room > leastSum) width = least + int(qint64(want - least) * (room - leastSum) / (wantedSum - leastSum));
        const int fieldX = c.label > 0 ? x + c.label + c.spacing : x;
        int y = area.top();
        for (const Row& row : c.rows) {
            const int h = rowHeight(row);
            if (row.spans) {
                row.field->setGeometry(QRect(x, y, width, h));
            } else {
                const int first = row.field ? std::min(h, row.field->sizeHint().height()) : h;
                if (row.label) row.label->setGeometry(QRect(x, y, c.label, std::max(first, row.label->sizeHint().height())));
                if (row.field) row.field->setGeometry(QRect(fieldX, y, x + width - fieldX, h));
            }
            y += h + vSpacing();
        }
        x += width + gap();
    }
}

namespace {

QString labelText(const QLayoutItem* item) {
    auto* l = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return l ? l->text().trimmed() : QString();
}

// The layout under `in` that holds `what` (a widget or a layout) directly, and its index.
bool holder(QLayout* in, const QObject* what, QLayout*& found, int& index) {
    for (int i = 0; i < in->count(); ++i) {
        QLayoutItem* it = in->itemAt(i);
        if (it->widget() == what || it->layout() == what) {
            found = in;
            index = i;
            return true;
        }
        if (QLayout* inner = it->layout(); inner && holder(inner, what, found, index)) return true;
    }
    return false;
}

// The label before item `index` of `l`: a form layout's row label, the nearest label to
// its left in a grid row or a row box, the item right above it in a column.
QString labelBefore(QLayout* l, int index) {
    if (auto* form = qobject_cast<QFormLayout*>(l)) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        return row >= 0 && role == QFormLayout::FieldRole ? labelText(form->itemAt(row, QFormLayout::LabelRole))
                                                          : QString();
    }
    if (auto* grid = qobject_cast<QGridLayout*>(l)) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(index, &row, &col, &rows, &cols);
        for (int c = col - 1; c >= 0; --c)
            if (QString t = labelText(grid->itemAtPosition(row, c)); !t.isEmpty()) return t;
        return {};
    }
    // A row of a box reads back to its label; in a column only the item right above counts.
    auto* box = qobject_cast<QBoxLayout*>(l);
    const bool row = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
    for (int i = index - 1; i >= 0; --i) {
        if (QString t = labelText(l->itemAt(i)); !t.isEmpty()) return t;
        if (!row) break;
    }
    return {};
}

} // namespace

QString captionOf(const QWidget* editor) {
    if (!editor) return {};
    if (auto* b = qobject_cast<const QAbstractButton*>(editor); b && !b->text().isEmpty()) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(editor); g && !g->title().isEmpty()) return g->title();
    for (const QLabel* l : editor->window()->findChildren<QLabel*>())
        if (l->buddy() == editor) return l->text().trimmed();
    // From the layout holding the editor outwards; a container widget is looked for in its
    // own parent's layout in turn.
    const QObject* what = editor;
    for (const QWidget* p = editor->parentWidget(); p; what = p, p = p->parentWidget()) {
        QLayout* top = p->layout();
        QLayout* at = nullptr;
        int index = -1;
        if (top && holder(top, what, at, index)) {
            for (;;) {
                if (QString t = labelBefore(at, index); !t.isEmpty()) return t;
                if (at == top) break;
                const QObject* inner = at;
                if (!holder(top, inner, at, index)) break;
            }
        }
        if (p->isWindow() || qobject_cast<const Window*>(p)) break;
    }
    return {};
}

namespace {

// The datasets whose Forms are held (see form_hold.h), each with what its Forms put off.
// Forms and datasets live in the GUI thread.
struct PutOff {
    QPointer<QObject> form;
    std::function<void(bool)> show;   // true: load() (typing dropped), false: the row again
    bool load = false;
};
struct Hold {
    const ds::ClientDataset* dataset;
    int depth = 0;
    std::vector<PutOff> refreshes;   // one per Form
};
std::vector<Hold> holds;

// Every live Form, in the order they were made (never freed: a Form may outlive statics).
std::vector<Form*>& forms() {
    static auto* all = new std::vector<Form*>;
    return *all;
}

Hold* holdOf(const ds::ClientDataset* d) {
    for (Hold& h : holds)
        if (h.dataset == d) return &h;
    return nullptr;
}

} // namespace

std::vector<Form*> formsWithin(const QObject* root) {
    std::vector<Form*> out;
    if (!root) return out;
    for (Form* f : forms())
        for (const QObject* o = f->parent(); o; o = o->parent())
            if (o == root) {
                out.push_back(f);
                break;
            }
    return out;
}

FormsHeld::FormsHeld(ds::ClientDataset& dataset) : key_(&dataset), ds_(&dataset) {
    Hold* h = holdOf(&dataset);
    if (!h) {
        holds.push_back(Hold{&dataset, 0, {}});
        h = &holds.back();
    }
    ++h->depth;
}

FormsHeld::~FormsHeld() {
    auto at = std::find_if(holds.begin(), holds.end(), [this](const Hold& h) { return h.dataset == key_; });
    if (at == holds.end() || --at->depth > 0) return;
    const auto refreshes = std::move(at->refreshes);
    holds.erase(at);
    if (!ds_) return;   // the dataset went with its Forms
    for (const PutOff& p : refreshes) {
        if (!p.form) continue;
        try {
            p.show(p.load);
        } catch (...) {
            // A destructor cannot pass it on; the fields hold the values, the editors show
            // them on the next refresh.
        }
    }
}

Form::Form(QWidget* owner, ds::ClientDataset* dataset) : QObject(owner), owner_(owner), ds_(dataset) {
    forms().push_back(this);
    owner->installEventFilter(this);   // its first showing: the captions the window placed
    setObjectName(QStringLiteral("Form") + dataset->objectName());
    // full: load() (typing dropped); otherwise the row again where the user is not typing
    // (only what shows `changed` when one field was written). Under a hold on the dataset
    // it is put off to the hold's end, once.
    auto follow = [this](bool full, const ds::Field* changed = nullptr) {
        loadedAtBrowse_ = false;
        if (Hold* h = holdOf(ds_)) {
            auto p = std::find_if(h->refreshes.begin(), h->refreshes.end(),
                                  [this](const PutOff& r) { return r.form == this; });
            if (p == h->refreshes.end()) {
                h->refreshes.push_back(PutOff{this, [this](bool all) {
                                                  if (all) load();
                                                  else refresh(nullptr);
                                              }});
                p = h->refreshes.end() - 1;
            }
            p->load = p->load || full;
            return false;
        }
        if (full) load();
        else refresh(changed);
        return true;
    };
    // Another row, a reload or a cancelled edit: the editors show the row as it is.
    connect(dataset, &ds::ClientDataset::currentRowChanged, this, [follow] { follow(true); });
    connect(dataset, &ds::ClientDataset::dataReset, this, [follow] { follow(true); });
    connect(dataset, &ds::ClientDataset::stateChanged, this, [this, follow](ds::State s) {
        if (writing_) return;
        // Entering an edit leaves the row's values as they are; a new row is shown when
        // the dataset moves to it, right after.
        if (s == ds::State::Edit || s == ds::State::Insert) {
            loadedAtBrowse_ = false;
            return;
        }
        const bool browse = s == ds::State::Browse || s == ds::State::Inactive;
        if (follow(browse) && browse) loadedAtBrowse_ = true;
    });
    // A field written by code or by a change rule: shown, unless the user is typing there.
    connect(dataset, &ds::ClientDataset::rowChanged, this, [this, follow](int row) {
        if (!ds_ || row != ds_->recNo()) return;
        const ds::Field* changed = ds_->changedField();
        if (!changed && std::exchange(loadedAtBrowse_, false)) return;
        follow(false, changed);
    });
}

Form::~Form() {
    auto& all = forms();
    all.erase(std::find(all.begin(), all.end(), this));
}

ds::Field* Form::fieldOf(const Binding& b) const {
    return ds_ ? ds_->findField(b.field) : nullptr;
}

QFormLayout* Form::layout() {
    if (!layout_) {
        layout_ = new FormLayout;
        layout_->setContentsMargins(0, 0, 0, 0);
    }
    return layout_;
}

void Form::setRowsPerColumn(int rows) {
    static_cast<FormLayout*>(layout())->setRowsPerColumn(rows);
}

void Form::addRow(const QString& label, QWidget* widget) {
    layout()->addRow(label, widget);
}

Form::Binding& Form::bind(Kind kind, const QString& field, QWidget* w, const QString& label, const QString& name) {
    w->setObjectName(name.isEmpty() ? field : name);
    Binding b;
    b.kind = kind;
    b.field = field;
    b.widget = w;
    bindings_.push_back(b);
    if (!label.isEmpty()) {
        addRow(label, w);
        if (ds_) ds_->setFieldCaption(field, label);
    }
    return bindings_.back();
}

void Form::noteCaption(const Binding& b) {
    if (!ds_ || !b.widget || !ds_->fieldCaption(b.field).isEmpty()) return;
    ds_->setFieldCaption(b.field, captionOf(b.widget));
}

bool holdsCode(const ds::Field& f) {
    return f.type() == ds::FieldType::Text && f.size() > 0 && f.size() <= kCodeChars;
}

namespace {
// A line editor placed by another control (a spin box's, a grid's cell editor or filter
// box): that control decides what of its text shows.
bool placedByOther(const QLineEdit* e) {
    for (const QWidget* p = e->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QAbstractItemView*>(p)) return true;
        if (p->isWindow()) break;
    }
    return false;
}

const char* const kFilledLeast = "kit_filledLeast";   // the width a set text keeps, frame included
const char* const kOwnLeast = "kit_ownLeast";         // a plain editor's own minimum width

// A figure as a plain line editor shows one: an amount (right-aligned), or a text of digits
// and no letter (a date, a percentage, a cost).
bool showsFigure(const QLineEdit* e) {
    if (e->alignment() & Qt::AlignRight) return true;
    bool digit = false;
    for (const QChar ch : e->text()) {
        if (ch.isLetter()) return false;
        digit = digit || ch.isDigit();
    }
    return digit;
}

// A line editor the program fills keeps the text it set as its least width, up to
// kFilledChars characters (a longer one scrolls in a box as wide as those), so no window shows it
// cut: a kit::Box adds it to its own least, any other line editor (but a list's) gets it
// as its minimum width. What the user types changes nothing.
// That is the opening layout's: a name or other text set once the editor shows (a supplier
// chosen, a document fetched) never widens it beyond what it kept before, so a form keeps
// its window's width and the text shows from its start in the room the editor has. A
// figure keeps its text whole whenever it comes (a kit::Box's figures and codes keep theirs
// by their own least).
void holdFilled(QLineEdit* e) {
    if (qobject_cast<QComboBox*>(e->parentWidget()) || placedByOther(e)) return;
    const QFontMetrics fm = e->fontMetrics();
    int least = e->text().isEmpty() || e->echoMode() != QLineEdit::Normal
                    ? 0
                    : textFrame(e) + fm.horizontalAdvance(e->text().left(kFilledChars)) + 1;
    auto* box = qobject_cast<Box*>(e);
    const bool figure = box ? box->keepsWhole() : showsFigure(e);
    if (e->isVisible() && !figure) least = std::min(least, e->property(kFilledLeast).toInt());
    if (e->property(kFilledLeast).toInt() == least) return;
    e->setProperty(kFilledLeast, least);
    if (box) {
        e->updateGeometry();
        return;
    }
    if (!e->property(kOwnLeast).isValid()) e->setProperty(kOwnLeast, e->minimumWidth());
    const int width = std::max(e->property(kOwnLeast).toInt(), least);
    // A width the window fixed gives way to the text too.
    if (e->maximumWidth() < width) e->setMaximumWidth(width);
    e->setMinimumWidth(width);
}

// What a line editor shows of a text the program set in it. A line editor puts its cursor,
// and so what it shows of a text wider than itself, at the text's end; while the user is not
// typing in it (it has no focus) and has not selected in it, the cursor is put at the start
// instead, to show the text from there, and so it is again when the focus leaves it. That is
// for showing only: in an editor that can be typed in, the first typing interaction (the
// focus coming by the keyboard or the program, or a key reaching the editor while the cursor
// sits at the start only because it was put there) gives the cursor back where the editor
// had it; a mouse press places it where pressed. A read-only editor keeps showing the start.
// What is typed stays where the typing is (an editor tells typing, textEdited, just before
// the change).
class StartKeeper : public QObject {
public:
    explicit StartKeeper(QLineEdit* e) : QObject(e), e_(e) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { typed_ = true; });
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (std::exchange(typed_, false)) return;
            toStart();
            holdFilled(e_);
        });
        connect(e, &QLineEdit::cursorPositionChanged, this, [this](int old, int now) {
            if (moving_) return;
            // A read-only editor given the same text again: the editor moves its cursor to
            // the end and tells no change of text. It goes on showing its start.
            if (e_->isReadOnly() && old == 0 && now > 0 && now == int(e_->text().size()) && !e_->hasFocus() &&
                !e_->hasSelectedText()) {
                leftToStart();
                return;
            }
            // Moved anywhere else by anyone: no longer at the start by this rule.
            if (now != 0) putFrom_ = -1;
        });
        toStart();
        holdFilled(e);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // An editor being destroyed (a QWidget by now) loses the focus too: nothing to keep.
        if (!qobject_cast<QLineEdit*>(obj)) return false;
        switch (ev->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason) putFrom_ = -1;
            else giveBack();
            // A read-only editor reached by the keyboard selects its whole text (to copy
            // it), which would show its end: selected from the end back, it shows its start.
            if (e_->isReadOnly() && static_cast<QFocusEvent*>(ev)->reason() != Qt::MouseFocusReason)
                QMetaObject::invokeMethod(this, [this] {
                    const int n = int(e_->text().size());
                    if (n > 0 && e_->hasFocus() && e_->selectionStart() == 0 && e_->selectedText().size() == n) {
                        moving_ = true;
                        e_->setSelection(n, -n);
                        moving_ = false;
                    }
                }, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut: {
            // Left (not for a popup of its own, nor by the window losing the activation): it
            // shows its start again, as a box the user never typed in; the cursor comes back
            // where it was when the keyboard brings the focus back. The editor deselects on
            // this leaving anyway.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(ev)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) leftToStart();
            break;
        }
        case QEvent::KeyPress: giveBack(); break;
        case QEvent::ToolTip:
            // A text wider than the editor (a long name shown from its start) reads whole
            // in its tooltip, unless the window gave the editor a tooltip of its own.
            if (e_->toolTip().isEmpty() && e_->echoMode() == QLineEdit::Normal && !fits()) {
                QToolTip::showText(static_cast<QHelpEvent*>(ev)->globalPos(), e_->text(), e_);
                return true;
            }
            break;
        case QEvent::FontChange:
        case QEvent::Polish: holdFilled(e_); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: putFrom_ = -1; break;
        default: break;
        }
        return false;
    }

private:
    // The text shows whole in the editor's room for text.
    bool fits() const {
        const QRect r = e_->contentsRect().marginsRemoved(e_->textMargins());
        return e_->fontMetrics().horizontalAdvance(e_->text()) <= r.width() - 4;   // the editor's own margins
    }
    void moveTo(int at) {
        moving_ = true;
        e_->setCursorPosition(at);
        moving_ = false;
    }
    void toStart() {
        // A read-only editor is never typed in: a text set while it has the focus (a name
        // looked up into the box the focus went to) shows its start as well.
        if ((!e_->hasFocus() || e_->isReadOnly()) && !e_->hasSelectedText()) leftToStart();
    }
    void leftToStart() {
        const int was = e_->cursorPosition();
        if (was == 0) return;
        moveTo(0);
        putFrom_ = was;
    }
    void giveBack() {
        if (e_->isReadOnly()) return;   // never typed in: it goes on showing its start
        const int was = std::exchange(putFrom_, -1);
        if (was > 0 && e_->cursorPosition() == 0 && !e_->hasSelectedText()) moveTo(std::min(was, int(e_->text().size())));
    }

    QLineEdit* e_;
    int putFrom_ = -1;   // where the cursor was before it was put at the start; -1: not put there
    bool typed_ = false;
    bool moving_ = false;
};

// `e` keeps what it shows of a text the program sets as StartKeeper tells (once per editor).
void keepStart(QLineEdit* e) {
    static const char* const kept = "kit_startKept";
    if (e->property(kept).toBool()) return;
    e->setProperty(kept, true);
    new StartKeeper(e);
}

// Sees each line editor of the application as it is first shown (polished): a kit::Box is
// seen to from its making, any other line editor from then on.
class StartShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::Polish) return false;
        auto* e = qobject_cast<QLineEdit*>(obj);
        if (e && !placedByOther(e)) keepStart(e);
        return false;
    }
};
} // namespace

int filledWidth(const QLineEdit* e) { return e ? e->property(kFilledLeast).toInt() : 0; }

void showStartOfFilledText() {
    static QPointer<StartShown> filter;
    if (filter || !qApp) return;
    filter = new StartShown(qApp);
    qApp->installEventFilter(filter);
}

Box::Box(QWidget* parent) : QLineEdit(parent) {
    showStartOfFilledText();
    // A text set by the window reads from its start, also before the box is first shown.
    keepStart(this);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // A figure or a code keeps what it shows whole: its least width follows its text.
        if (figure_ && leastWidth() != shownLeast_) updateGeometry();
    });
}

int textFrame(const QLineEdit* e) {
    return e->QLineEdit::sizeHint().width() - 17 * e->fontMetrics().horizontalAdvance(QLatin1Char('x'));
}

int Box::frame() const { return textFrame(this); }

int Box::wantedWidth() const { return wanted_ > 0 ? frame() + wanted_ : 0; }

int Box::leastWidth() const {
    if (!figure_) return std::max(least_ > 0 ? frame() + least_ : 0, property(kFilledLeast).toInt());
    const int shown = text().isEmpty() ? 0 : frame() + fontMetrics().horizontalAdvance(text()) + 1;
    return std::max(shown, std::min(wantedWidth(), frame() + kLeastChars * fontMetrics().averageCharWidth()));
}

QSize Box::sizeHint() const {
    QSize s = QLineEdit::sizeHint();
    s.setWidth(wanted_ > 0 ? std::max(wantedWidth(), leastWidth()) : std::max(s.width(), leastWidth()));
    return s;
}

QSize Box::minimumSizeHint() const {
    QSize s = QLineEdit::minimumSizeHint();
    const int least = leastWidth();
    const_cast<Box*>(this)->shownLeast_ = least;
    s.setWidth(std::max(s.width(), least));
    return s;
}

namespace {
// A character as wide as a digit at least: codes and numbers kept as text show whole.
int charWidth(const QWidget* w) {
    return std::max(w->fontMetrics().averageCharWidth(), w->fontMetrics().horizontalAdvance(QLatin1Char('0')));
}
} // namespace

void fitChars(Box* box, int chars) {
    if (!box || chars <= 0) return;
    const int avg = charWidth(box);
    box->wanted_ = std::max(box->wanted_, std::min(chars, kBoxChars) * avg);
    box->least_ = std::max(box->least_, std::min(chars, kLeastChars) * avg);
    box->updateGeometry();
}

void fitText(Box* box, const QString& sample) {
    if (!box || sample.isEmpty()) return;
    box->figure_ = true;
    box->wanted_ = std::max(box->wanted_, box->fontMetrics().horizontalAdvance(sample) + 1);
    box->updateGeometry();
}

void fitCode(Box* box, int chars) {
    if (!box || chars <= 0) return;
    box->figure_ = true;
    box->wanted_ = std::max(box->wanted_, chars * charWidth(box));
    box->updateGeometry();
}

QLineEdit* Form::lineEditor(Kind kind, const QString& field, const QString& label, const QString& name) {
    auto* e = new Box(owner_);
    if (kind == Kind::Number) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bind(kind, field, e, label, name);
    const size_t index = bindings_.size() - 1;
    connect(e, &QLineEdit::textChanged, this, [this, index] {
        if (!loading_) bindings_[index].dirty = true;
    });
    onLeave(e, this, [this, index] {
        if (bindings_[index].dirty) write(bindings_[index]);
    });
    show(bindings_[index]);
    return e;
}

QLineEdit* Form::text(const QString& field, const QString& label, const QString& name) {
    return lineEditor(Kind::Text, field, label, name);
}

QLineEdit* Form::number(const QString& field, const QString& label, const QString& name) {
    return lineEditor(Kind::Number, field, label, name);
}

QLineEdit* Form::date(const QString& field, const QString& label, const QString& name) {
    return lineEditor(Kind::Date, field, label, name);
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {}

namespace {
int linesHeight(const QPlainTextEdit* e, int lines) {
    const QMargins m = e->contentsMargins();
    return e->fontMetrics().lineSpacing() * lines + int(2 * e->document()->documentMargin()) + m.top() + m.bottom() + 1;
}
} // namespace

QSize Memo::minimumSizeHint() const {
    return QSize(QPlainTextEdit::minimumSizeHint().width(), linesHeight(this, lines_));
}

void Memo::setLines(int lines) {
    lines_ = std::max(1, lines);
    updateGeometry();
}

void setLines(QPlainTextEdit* memo, int lines) {
    if (auto* m = qobject_cast<Memo*>(memo)) m->setLines(lines);
    memo->setMaximumHeight(linesHeight(memo, std::max(1, lines)));
}

Memo* Form::memo(const QString& field, const QString& label, const QString& name) {
    auto* e = new Memo(owner_);
    bind(Kind::Memo, field, e, label, name);
    const size_t index = bindings_.size() - 1;
    connect(e, &QPlainTextEdit::textChanged, this, [this, index] {
        if (!loading_) bindings_[index].dirty = true;
    });
    onLeave(e, this, [this, index] {
        if (bindings_[index].dirty) write(bindings_[index]);
    });
    show(bindings_[index]);
    return e;
}

QCheckBox* Form::check(const QString& field, const QString& caption, const QString& on, const QString& off,
                       const QString& name, Place place) {
    auto* c = new QCheckBox(caption, owner_);
    Binding& b = bind(Kind::Check, field, c, {}, name);
    if (place == Row) layout()->addRow(QString(), c);
    b.on = on;
    b.off = off;
    const size_t index = bindings_.size() - 1;
    connect(c, &QCheckBox::toggled, this, [this, index] {
        if (loading_) return;
        bindings_[index].dirty = true;
        write(bindings_[index]);
    });
    show(bindings_[index]);
    return c;
}

QGroupBox* Form::choice(const QString& field, const QString& caption,
                        const std::vector<std::pair<QString, QString>>& items, const QString& name, Place place) {
    auto* box = new QGroupBox(caption, owner_);
    auto* l = new QHBoxLayout(box);
    Binding& b = bind(Kind::Radio, field, box, {}, name);
    if (place == Row) layout()->addRow(QString(), box);
    const size_t index = bindings_.size() - 1;
    for (const auto& [value, text] : items) {
        auto* r = new QRadioButton(text, box);
        r->setObjectName(box->objectName() + u'_' + value);
        l->addWidget(r);
        b.values << value;
        connect(r, &QRadioButton::toggled, this, [this, index](bool on) {
            if (loading_ || !on) return;
            bindings_[index].dirty = true;
            write(bindings_[index]);
        });
    }
    l->addStretch(1);
    show(bindings_[index]);
    return box;
}

QComboBox* Form::lookup(const QString& field, ds::ClientDataset* source, const QString& keyField,
                        const QString& nameField, const QString& label, const QString& name) {
    auto* c = new QComboBox(owner_);
    Binding& b = bind(Kind::Lookup, field, c, label, name);
    b.source = source;
    b.keyField = keyField;
    b.nameField = nameField;
    const size_t index = bindings_.size() - 1;
    connect(c, &QComboBox::currentIndexChanged, this, [this, index] {
        if (loading_) return;
        bindings_[index].dirty = true;
        write(bindings_[index]);
    });
    auto refill = [this, index] {
        fillList(bindings_[index]);
        show(bindings_[index]);
    };
    // A source closed keeps the list as it was until it is read again (a list reopened for
    // every new document is not emptied and refilled in between).
    connect(source, &ds::ClientDataset::dataReset, this, [this, index, refill] {
        if (const ds::ClientDataset* s = bindings_[index].source; s && s->isActive()) refill();
    });
    connect(source, &ds::ClientDataset::rowsInserted, this, refill);
    connect(source, &ds::ClientDataset::rowsRemoved, this, refill);
    refill();
    return c;
}

void Form::showWithoutRow(const QString& field, std::function<QString()> code) {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (b.kind != Kind::Lookup || b.field.compare(field, Qt::CaseInsensitive) != 0) continue;
        b.withoutRow = std::move(code);
        show(b);
        // The code often follows the list's own rows (the one it stands on): shown again as
        // that row changes, while there is no row of ours.
        if (b.source)
            connect(b.source, &ds::ClientDataset::currentRowChanged, this, [this, i] {
                if (ds_ && !(ds_->isActive() && (!ds_->isEmpty() || ds_->isEditing()))) show(bindings_[i]);
            });
        return;
    }
}

QComboBox* Form::choice(const QString& field, const QStringList& items, const QString& label, const QString& name) {
    auto* c = new QComboBox(owner_);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    bind(Kind::Choice, field, c, label, name);
    const size_t index = bindings_.size() - 1;
    connect(c, &QComboBox::editTextChanged, this, [this, index] {
        if (!loading_) bindings_[index].dirty = true;
    });
    // Picked from the list: at once; typed: when the editor is left.
    connect(c, &QComboBox::activated, this, [this, index] {
        if (loading_) return;
        bindings_[index].dirty = true;
        write(bindings_[index]);
    });
    onLeave(c, this, [this, index] {
        if (bindings_[index].dirty) write(bindings_[index]);
    });
    show(bindings_[index]);
    return c;
}

void Form::fillList(Binding& b) {
    auto* c = qobject_cast<QComboBox*>(b.widget.data());
    if (!c || !b.source) return;
    // A source read again with the same rows (a list reopened to see other users' changes)
    // leaves the list as it is; the editor shows the field right after.
    const ds::Field* key = b.source->findField(b.keyField);
    const ds::Field* name = b.source->findField(b.nameField);
    const int n = b.source->isActive() && key && name ? b.source->rowCount() : 0;
    bool same = c->count() == n;
    for (int r = 0; same && r < n; ++r)
        same = c->itemText(r) == b.source->value(r, name->index()).toString() &&
               c->itemData(r).toString() == b.source->value(r, key->index()).toString();
    if (!same) {
        kit::fillList(c, *b.source, b.keyField, b.nameField);
        b.shownField = nullptr;   // the items changed: the code is searched again
    }
}

QWidget* Form::editor(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0) return b.widget;
    return nullptr;
}

void Form::show(Binding& b) {
    QWidget* w = b.widget;
    if (!w) return;
    ds::Field* f = fieldOf(b);
    const bool row = f && ds_->isActive() && (!ds_->isEmpty() || ds_->isEditing());
    const bool was = loading_;
    loading_ = true;
    switch (b.kind) {
    case Kind::Text: case Kind::Number: case Kind::Date: {
        auto* e = static_cast<Box*>(w);
        // Setting the length lays the text out again: only when it changes.
        if (f && b.kind == Kind::Text && f->size() > 0 && e->maxLength() != f->size()) e->setMaxLength(f->size());
        if (f && !b.sized) {
            // Room for the longest value the field holds: its characters (a code's whole),
            // a nine-digit amount, a date.
            b.sized = true;
            switch (f->type()) {
            case ds::FieldType::Text:
                if (b.kind == Kind::Date) {
                    addCalendar(e);
                    fitText(e, QStringLiteral("00/00/0000"));
                } else if (holdsCode(*f)) fitCode(e, f->size());
                else fitChars(e, f->size());
                break;
            case ds::FieldType::Date:
                // A date typed, or chosen in its calendar.
                if (b.kind != Kind::Number) addCalendar(e);
                fitText(e, QStringLiteral("00/00/0000"));
                break;
            case ds::FieldType::Time: fitText(e, QStringLiteral("00:00:00")); break;
            case ds::FieldType::Timestamp: fitText(e, QStringLiteral("00/00/0000 00:00:00")); break;
            case ds::FieldType::Decimal: case ds::FieldType::Float: fitText(e, QStringLiteral("-999,999,999.99")); break;
            case ds::FieldType::Integer: fitText(e, QStringLiteral("999,999,999")); break;
            default: break;
            }
        }
        if (!row) {
            if (!e->text().isEmpty()) e->clear();
            b.shownField = nullptr;
        } else {
            fb::Value v = f->value();
            const QString text = e->text();
            if (b.shownField != f || !(v == b.shownValue) || text != b.shownText) {
                // Text that already reads as the field's value stays as the user wrote it.
                const bool digits = b.kind == Kind::Date && f->type() == ds::FieldType::Text;
                if (digits ? typedDigits(text) != f->asString().trimmed() : !showsValue(*f, text)) {
                    e->setText(digits ? digitsShown(f->asString()) : shownText(*f, v));
                    e->setCursorPosition(0);
                }
                b.shownField = f;
                b.shownValue = std::move(v);
                b.shownText = e->text();
            }
        }
        break;
    }
    case Kind::Memo: {
        // Rebuilding the document is costly: only a changed text is set again. Reading the
        // document's text back is not free either: not while the text last shown is still
        // there (the document's revision unchanged; kept in shownValue).
        auto* m = static_cast<QPlainTextEdit*>(w);
        const QString texto = row ? f->asString() : QString();
        const int revision = m->document()->revision();
        const bool still = b.shownField && b.shownValue == fb::Value(revision) && b.shownText == texto;
        if (!still && m->toPlainText() != texto) m->setPlainText(texto);
        b.shownField = f;
        b.shownValue = fb::Value(m->document()->revision());
        b.shownText = texto;
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox*>(w)->setChecked(row && f->asString() == b.on);
        break;
    case Kind::Lookup: {
        auto* c = static_cast<QComboBox*>(w);
        if (!row) {
            c->setCurrentIndex(b.withoutRow ? c->findData(b.withoutRow()) : -1);
            break;
        }
        // Searching the list's model is slow: not when the item chosen already holds the code,
        // nor again for a code the list was found to lack while nothing is chosen and the
        // list was not refilled since (the code then in shownText).
        const QString code = f->asString();
        const int at = c->currentIndex();
        if (at < 0 && b.shownField && b.shownText == code) break;
        if (at < 0 || c->itemData(at).toString() != code) c->setCurrentIndex(c->findData(code));
        b.shownField = c->currentIndex() < 0 ? f : nullptr;
        b.shownText = code;
        break;
    }
    case Kind::Radio: {
        const qsizetype at = row ? b.values.indexOf(f->asString()) : -1;
        const QList<QRadioButton*> buttons = w->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked() == (i == at)) continue;
            // Exclusive buttons cannot all be unchecked; the group is exclusive by hand.
            buttons[i]->setAutoExclusive(false);
            buttons[i]->setChecked(i == at);
            buttons[i]->setAutoExclusive(true);
        }
        break;
    }
    case Kind::Choice: {
        auto* c = static_cast<QComboBox*>(w);
        if (f && f->size() > 0 && c->lineEdit()->maxLength() != f->size()) c->lineEdit()->setMaxLength(f->size());
        const QString text = row ? f->asString() : QString();
        if (c->currentText() != text) c->setEditText(text);
        break;
    }
    }
    if (f && b.kind != Kind::Check && b.kind != Kind::Lookup && b.kind != Kind::Choice && b.kind != Kind::Radio) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(e->isReadOnly() || f->readOnly());
    }
    loading_ = was;
    b.dirty = false;
}

bool Form::showsValue(const ds::Field& f, const QString& text) {
    if (text.isEmpty()) return f.isNull();
    try {
        return f.typed(text) == f.value();
    } catch (const std::exception&) {
        return false;
    }
}

void Form::load() {
    for (Binding& b : bindings_) show(b);
}

void Form::refresh(const ds::Field* changed) {
    for (Binding& b : bindings_) {
        if (b.dirty) continue;
        if (changed) {
            const ds::Field* f = fieldOf(b);
            if (f != changed && (!f || f->kind() == ds::FieldKind::Data || f->kind() == ds::FieldKind::InMemory))
                continue;
        }
        show(b);
    }
}

bool Form::ensureEditing() {
    if (ds_->isEditing()) return true;
    if (ds_->isEmpty()) ds_->append();
    else ds_->edit();
    return ds_->isEditing();
}

namespace {
// A commit() under way, and whether a refused editor of it took the focus already: the
// first one refused keeps it.
struct Committing {
    bool on = false;
    bool held = false;
};
Committing g_commit;
} // namespace

bool Form::write(Binding& b) {
    if (writing_ || !ds_ || !ds_->isActive() || !b.widget) return false;
    ds::Field* f = fieldOf(b);
    if (!f) return false;
    fb::Value v;
    QString typed, refusal;
    noteCaption(b);   // a refusal names the field as the window shows it
    const int told = dialogs::told();
    bool toldAlready = false;
    writing_ = true;
    try {
        switch (b.kind) {
        case Kind::Text: case Kind::Number: case Kind::Date:
            typed = static_cast<QLineEdit*>(b.widget.data())->text();
            if (b.kind == Kind::Date && f->type() == ds::FieldType::Text) {
                const std::optional<QString> digits = typedDigits(typed);
                if (!digits) throw std::runtime_error(core::dateRefusal(typed, ds::plainCaption(f->caption())).toStdString());
                v = f->typed(*digits);
            } else {
                v = f->typed(typed);
            }
            break;
        case Kind::Memo:
            typed = static_cast<QPlainTextEdit*>(b.widget.data())->toPlainText();
            v = f->typed(typed);
            break;
        case Kind::Check:
            v = fb::Value(static_cast<QCheckBox*>(b.widget.data())->isChecked() ? b.on : b.off);
            break;
        case Kind::Lookup: {
            const QVariant code = static_cast<QComboBox*>(b.widget.data())->currentData();
            if (code.isValid()) v = fb::Value(code.toString());
            break;
        }
        case Kind::Radio: {
            const QList<QRadioButton*> buttons = b.widget->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
            for (qsizetype i = 0; i < buttons.size() && i < b.values.size(); ++i)
                if (buttons[i]->isChecked()) v = fb::Value(b.values[i]);
            break;
        }
        case Kind::Choice:
            typed = static_cast<QComboBox*>(b.widget.data())->currentText();
            v = f->typed(typed);
            break;
        }
        ensureEditing();
        f->setValue(v);
        writing_ = false;
        show(b);
        return true;
    } catch (const ds::Abort&) {
        // A rule gave up silently: the editor shows the field as it is. One that told the
        // user why first (an error handler's box: a master row that could not be stored for
        // this one) refused what was typed, which stays for correction.
        toldAlready = dialogs::told() != told;
        if (!toldAlready) {
            writing_ = false;
            show(b);
            return true;
        }
    } catch (const ds::DatasetError& e) {
        refusal = e.message();
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
    }
    // Told while still writing: the focus its box takes from the editor writes nothing again.
    const QPointer<Form> alive(this);
    if (!toldAlready) dialogs::error(refusal, owner_);
    if (!alive) return false;
    writing_ = false;
    // Refused: the typed text stays for correction; check boxes and lists show the field.
    if (b.kind == Kind::Check || b.kind == Kind::Lookup || b.kind == Kind::Radio) show(b);
    if (!g_commit.on || !std::exchange(g_commit.held, true)) holdRefused(b.widget);
    return false;
}

bool Form::commit() {
    const Committing before = std::exchange(g_commit, Committing{true, g_commit.on && g_commit.held});
    const struct Restore {
        Committing was;
        ~Restore() { g_commit = was; }
    } restore{before};
    bool ok = true;
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].dirty && !write(bindings_[i])) ok = false;
    return ok;
}

bool Form::hasPendingTyping() const {
    for (const Binding& b : bindings_)
        if (b.dirty) return true;
    return false;
}

void Form::setReadOnly(bool v) {
    for (Binding& b : bindings_) {
        if (auto* e = qobject_cast<QLineEdit*>(b.widget.data())) e->setReadOnly(v);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget.data())) m->setReadOnly(v);
        else if (b.widget) b.widget->setEnabled(!v);
    }
}

bool Form::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == owner_ && ev->type() == QEvent::Show && !captionsRead_) {
        captionsRead_ = true;
        for (const Binding& b : bindings_) noteCaption(b);
    }
    return QObject::eventFilter(obj, ev);
}

} // namespace kit
