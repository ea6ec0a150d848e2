/*
 * Shows notices, questions and file dialogs, or lets a Script stand in for them. A call looks at
 * the current script first: if there is one, the call is recorded and what it needs is taken from
 * the head of the script's queue. Without a script, an offscreen run logs notices and hands the
 * rest to the default failure handler, and any other run shows a real box and waits for it. The
 * current script is shared state: a Script puts the previous one back when it ends, so nested
 * scripts must end in reverse order.
 */
#include "platform/kit/dialogs.h"
#include "platform/kit/activation.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/dialogs_release.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kit::dialogs {

namespace {

Script* g_current = nullptr;
const Script* g_realBoxes = nullptr;   // the script whose boxes are shown for real

// Without the null test, having no script would match having no real-box script.
bool realBoxes(const Script* s) { return s && s == g_realBoxes; }

void fatalHandler(const QString& what) {
    // qFatal ends the program, so unless another handler is set, an unscripted question stops a
    // headless run at once.
    qFatal("kit::dialogs: %s", qPrintable(what));
}

std::function<void(const QString&)>& defaultHandler() {
    // Built on first use, so it is ready whenever a caller asks; the reference returned lets
    // setDefaultFailureHandler() replace it in place.
    static std::function<void(const QString&)> h = fatalHandler;
    return h;
}

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Error: return "error box";
    case Kind::Information: return "information box";
    case Kind::Warning: return "warning box";
    case Kind::Question: return "question";
    case Kind::FileSave: return "save file dialog";
    case Kind::FileOpen: return "open file dialog";
    case Kind::Modal: return "modal window";
    case Kind::Printer: return "printer dialog";
    }
    return "dialog";
}

// Without a script, a headless run must never wait on a box nobody can close.
bool headless() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// A question, file dialog or modal window asked for in a headless run with no script.
void unscriptedHeadless(Kind kind, const QString& text) {
    // A handler that returns lets the caller go on as if cancelled: scripted() answers Cancel,
    // fileDialog() gives an empty path and driveModal() gives false.
    defaultHandler()(
        QStringLiteral("%1 in a headless run without a script: %2").arg(QLatin1String(kindName(kind)), text));
}

// May return null when no window is active; the box then has no parent.
QWidget* parentFor(QWidget* parent) {
    if (parent) return parent->window();
    return QApplication::activeWindow();
}

QString title() {
    QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Aviso") : t;
}

// The control that had the focus when a box came up has it again once the box is gone
// (its window made active again by ActivationKept, or by the window manager later): the
// next key the user types lands where it was typed before the box. A grid's cell editor
// closed meanwhile gives the focus to its grid, editing the same cell again.
class FocusBack {
public:
    FocusBack() : had_(QApplication::focusWidget()) {
        // A cell editor is a child of the view's viewport, so the view is two parents up. The cell
        // is noted now because the editor may be gone when the box closes, and a persistent index
        // follows its row or turns invalid with it.
        QWidget* p = had_ ? had_->parentWidget() : nullptr;
        if (auto* view = p ? qobject_cast<QAbstractItemView*>(p->parentWidget()) : nullptr;
            view && view->viewport() == p) {
            view_ = view;
            cell_ = view->currentIndex();
        }
    }
    ~FocusBack() {
        // had_ turns null by itself when the widget is deleted while the box is up.
        if (had_ && had_->isVisible() && had_->isEnabled()) {
            had_->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!view_ || !view_->isVisible() || !cell_.isValid()) return;
        view_->setFocus(Qt::OtherFocusReason);
        // Later: the box came up in the middle of the editor's own hand-over.
        QTimer::singleShot(0, view_, [view = view_, cell = cell_] {
            // Things may have moved on before this runs: the cell is edited again only if it is
            // still current, holds no widget already and can be edited.
            if (view && cell.isValid() && view->currentIndex() == cell && !view->indexWidget(cell) &&
                (cell.flags() & Qt::ItemIsEditable))
                view->edit(cell);
        });
    }
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;

private:
    QPointer<QWidget> had_;
    QPointer<QAbstractItemView> view_;
    QPersistentModelIndex cell_;
};

void showBox(Kind kind, const QString& text, QWidget* parent) {
    // The order of these locals matters: they are destroyed in reverse, so the box is gone and the
    // activation handled before the focus goes back.
    const FocusBack back;
    const std::unique_ptr<QMessageBox> box = detail::messageBox(kind, text, parent);
    box->addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    const ActivationKept kept(box.get());
    box->exec();
}

// Counts errors, warnings and information, scripted and headless ones included, but not questions;
// comparing told() before and after a call shows whether it gave a notice.
int g_told = 0;

void notice(Kind kind, const QString& text, QWidget* parent) {
    ++g_told;
    if (auto* s = Script::current()) {
        s->record(kind, text);
        // The text is recorded even when the box is also shown, so the script's list of texts is
        // the same either way.
        if (realBoxes(s)) showBox(kind, text, parent);
        return;
    }
    if (headless()) {
        qInfo("kit::dialogs (%s): %s", kindName(kind), qPrintable(text));
        return;
    }
    showBox(kind, text, parent);
}

using BoxDrive = std::function<void(QMessageBox*)>;

// A scripted or headless question: true with the answer set; false when a real box is due
// (worked by `drive` when a script shows it).
bool scripted(Kind kind, const QString& text, std::initializer_list<Answer> fits, Answer& answer,
              BoxDrive* drive = nullptr) {
    Script* s = Script::current();
    if (!s) {
        if (!headless()) return false;
        unscriptedHeadless(kind, text);
        answer = Answer::Cancel;
        return true;
    }
    s->record(kind, text);
    // Leaves the queue alone and the drive empty: the box waits to be worked from outside the
    // queue.
    if (realBoxes(s) && kind == Kind::Question) return false;
    Script::Entry e;
    // Not required, so a queued answer is no failure here and is left for the take() below. A
    // caller that passes no drive never takes a box driver.
    if (drive && s->take(Script::Entry::Box, text, e, false)) {
        *drive = std::move(e.box);
        return false;
    }
    answer = s->take(Script::Entry::Answer_, text, e) ? e.answer : Answer::Cancel;
    // Cancel fits any question. A Retry queued for ask() is recorded as a failure and becomes
    // Cancel, which yesNo() returns as false.
    if (answer != Answer::Cancel && std::find(fits.begin(), fits.end(), answer) == fits.end()) {
        s->fail(QStringLiteral("the scripted answer does not fit the question \"%1\"").arg(text));
        answer = Answer::Cancel;
    }
    return true;
}

// The question's box: `buttons` in order, Enter on the one answering `byDefault`, Esc on
// the one answering `escape`.
Answer runQuestion(const QString& text, QWidget* parent, const QList<std::pair<QString, Answer>>& buttons,
                   Answer byDefault, Answer escape, const BoxDrive& drive = {}) {
    const FocusBack back;
    const std::unique_ptr<QMessageBox> box = detail::messageBox(Kind::Question, text, parent);
    QList<std::pair<QAbstractButton*, Answer>> map;
    for (const auto& [caption, a] : buttons) {
        QPushButton* b = box->addButton(caption, QMessageBox::ActionRole);
        map.append({b, a});
        if (a == byDefault) box->setDefaultButton(b);
        if (a == escape) box->setEscapeButton(b);
    }
    if (drive) {
        QMessageBox* shown = box.get();
        // Queued before exec() and run by its event loop, so the driver finds the box already up;
        // with the box as context, it is dropped if the box goes first.
        QTimer::singleShot(0, shown, [shown, drive] { drive(shown); });
    }
    const ActivationKept kept(box.get());
    box->exec();
    for (const auto& [b, a] : map)
        if (box->clickedButton() == b) return a;
    // Reached when the box closed without one of its buttons being clicked.
    return Answer::Cancel;
}

QStringList filterEntries(const QString& filter) {
    QStringList out;
    for (const QString& e : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty()) out << e.trimmed();
    return out;
}

// The entry whose patterns ("Texto (*.txt *.text)", or bare "*.txt") match the file name,
// in any case; the first entry when none does.
QString entryFor(const QStringList& entries, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    for (const QString& e : entries) {
        QString patterns = e;
        // The last parenthesis counts, so a description may hold others: "Datos (2) (*.csv)"
        // yields "*.csv".
        const qsizetype open = e.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && e.endsWith(QLatin1Char(')'))) patterns = e.mid(open + 1, e.size() - open - 2);
        for (const QString& p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!name.isEmpty() && QRegularExpression::fromWildcard(p, Qt::CaseInsensitive).match(name).hasMatch())
                return e;
    }
    return entries.isEmpty() ? QString() : entries.first();
}

QString fileDialog(Kind kind, const QString& caption, const QString& start, const QString& filter,
                   QWidget* parent, QString* selectedFilter = nullptr) {
    Script* s = Script::current();
    if (!s && headless()) {
        unscriptedHeadless(kind, caption);
        return {};
    }
    const QStringList entries = filterEntries(filter);
    if (s) {
        s->record(kind, caption);
        Script::Entry e;
        // An empty path in the queue plays a user who cancels the dialog, and is no failure.
        if (!s->take(Script::Entry::File, caption, e) || e.path.isEmpty()) return {};
        QString chosen = e.filter.trimmed();
        // A script that names no file type gets the one matching its path; one that does must give
        // an offered entry in full, or the call fails and returns no path.
        if (chosen.isEmpty()) {
            chosen = entryFor(entries, e.path);
        } else if (!entries.isEmpty() && !entries.contains(chosen)) {
            s->fail(QStringLiteral("the file type \"%1\" is not offered by \"%2\"").arg(chosen, caption));
            return {};
        }
        if (selectedFilter) *selectedFilter = chosen;
        return e.path;
    }
    // The type the caller passes in wins over the one guessed from the starting name.
    QString chosen = selectedFilter && !selectedFilter->isEmpty() ? *selectedFilter : entryFor(entries, start);
    const ActivationKept kept(nullptr);
    const QString path = kind == Kind::FileSave
                             ? QFileDialog::getSaveFileName(parentFor(parent), caption, start, filter, &chosen)
                             : QFileDialog::getOpenFileName(parentFor(parent), caption, start, filter, &chosen);
    // After a cancel the caller's file type stays as it was.
    if (!path.isEmpty() && selectedFilter) *selectedFilter = chosen;
    return path;
}

} // namespace

void beep() {
    if (auto* s = Script::current()) {
        s->recordBeep();
        return;
    }
    QApplication::beep();
}

void error(const QString& text, QWidget* parent) {
    // Before the notice, since a real box does not return until it is closed.
    beep();
    notice(Kind::Error, text, parent);
}

int told() { return g_told; }

void information(const QString& text, QWidget* parent) {
    notice(Kind::Information, text, parent);
}

void warning(const QString& text, QWidget* parent) {
    notice(Kind::Warning, text, parent);
}

namespace {
// byDefault matters only in a real box, where it decides what Enter presses; Esc means No in both
// cases. A script has to queue its own answer.
bool yesNo(const QString& text, QWidget* parent, Answer byDefault) {
    Answer a;
    BoxDrive drive;
    if (scripted(Kind::Question, text, {Answer::Yes, Answer::No}, a, &drive)) return a == Answer::Yes;
    return runQuestion(text, parent, {{QStringLiteral("&Sí"), Answer::Yes}, {QStringLiteral("&No"), Answer::No}},
                       byDefault, Answer::No, drive) == Answer::Yes;
}
} // namespace

bool ask(const QString& text, QWidget* parent) {
    return yesNo(text, parent, Answer::Yes);
}

bool askDestructive(const QString& text, QWidget* parent) {
    return yesNo(text, parent, Answer::No);
}

// Cancel comes back as an answer of its own, also when the script has nothing fitting queued, so
// callers must not treat it as No.
Answer askYesNoCancel(const QString& text, QWidget* parent) {
    Answer a;
    BoxDrive drive;
    if (scripted(Kind::Question, text, {Answer::Yes, Answer::No}, a, &drive)) return a;
    return runQuestion(text, parent,
                       {{QStringLiteral("&Sí"), Answer::Yes},
                        {QStringLiteral("&No"), Answer::No},
                        {QStringLiteral("Cancelar"), Answer::Cancel}},
                       Answer::Yes, Answer::Cancel, drive);
}

Answer abortRetry(const QString& text, QWidget* parent) {
    Answer a;
    BoxDrive drive;
    if (scripted(Kind::Question, text, {Answer::Abort, Answer::Retry}, a, &drive)) return a;
    return runQuestion(text, parent,
                       {{QStringLiteral("&Anular"), Answer::Abort}, {QStringLiteral("&Reintentar"), Answer::Retry}},
                       Answer::Retry, Answer::Cancel, drive);
}

QString saveFileName(const QString& caption, const QString& defaultName, const QString& filter, QWidget* parent,
                     QString* selectedFilter) {
    return fileDialog(Kind::FileSave, caption, defaultName, filter, parent, selectedFilter);
}

QString openFileName(const QString& caption, const QString& dir, const QString& filter, QWidget* parent) {
    return fileDialog(Kind::FileOpen, caption, dir, filter, parent);
}

namespace detail {
std::unique_ptr<QMessageBox> messageBox(Kind kind, const QString& text, QWidget* parent) {
    const QMessageBox::Icon icon = kind == Kind::Error         ? QMessageBox::Critical
                                 : kind == Kind::Warning       ? QMessageBox::Warning
                                 : kind == Kind::Question      ? QMessageBox::Question
                                                               : QMessageBox::Information;
    // Made without buttons: the callers add theirs with their own captions before exec().
    auto box = std::make_unique<QMessageBox>(icon, title(), QString(), QMessageBox::NoButton, parentFor(parent));
    // Texts carry typed values and other users' data: shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

// True means the window is to be run, with drive set if a script works it; false means it must not
// be shown. Outside a script, drive is left as it was.
bool driveModal(const QString& what, std::function<void(Window*)>& drive) {
    Script* s = Script::current();
    if (!s) {
        if (!headless()) return true;
        unscriptedHeadless(Kind::Modal, what);
        return false;
    }
    s->record(Kind::Modal, what);
    Script::Entry e;
    // A modal driver at the head of the queue goes before the general one, which only fills in
    // when there is none.
    if (s->everyModal() && !s->take(Script::Entry::Modal, what, e, false)) {
        drive = s->everyModal();
        return true;
    }
    // When the take() above has already filled e.drive, another one would use up the next window's
    // entry.
    if (!e.drive && !s->take(Script::Entry::Modal, what, e)) return false;
    drive = std::move(e.drive);
    return true;
}

// False means the real dialog is due. A queued print choice always accepts; otherwise a plain Yes
// or No sets ok and leaves the printer and the file untouched.
bool scriptedPrinterDialog(const QString& caption, bool& ok, QString* printer, QString* pdfFile) {
    Script* s = Script::current();
    if (s && s->nextIsPrint()) {
        s->record(Kind::Printer, caption);
        Script::Entry e;
        // Cannot fail, as nextIsPrint() has just seen the entry at the head of the queue.
        s->take(Script::Entry::Print, caption, e);
        ok = true;
        if (e.path.isEmpty()) {
            if (printer) *printer = e.filter;
            // Cleared so that a file name left from before is not taken for this choice.
            if (pdfFile) pdfFile->clear();
        } else if (pdfFile) {
            *pdfFile = e.path;
        }
        return true;
    }
    Answer a;
    if (!scripted(Kind::Printer, caption, {Answer::Yes, Answer::No}, a)) return false;
    ok = a == Answer::Yes;
    return true;
}
} // namespace detail

// ---------------------------------------------------------------- Script

Script::Script() : handler_(defaultHandler()), previous_(g_current) { g_current = this; }

Script::~Script() {
    g_current = previous_;
    // Otherwise a later script created at the same address would show its boxes for real.
    if (g_realBoxes == this) g_realBoxes = nullptr;
}

void showRealBoxes(Script& script, bool on) {
    if (on) g_realBoxes = &script;
    else if (g_realBoxes == &script) g_realBoxes = nullptr;
}

Script* Script::current() { return g_current; }

// The Script objects live on; they just stop answering. Returns whether one was current.
bool releaseScripts() {
    g_realBoxes = nullptr;
    return std::exchange(g_current, nullptr) != nullptr;
}

void Script::setDefaultFailureHandler(std::function<void(const QString&)> handler) {
    // An empty function brings back the fatal handler, so there is always one to call.
    defaultHandler() = handler ? std::move(handler) : fatalHandler;
}

Script& Script::answer(Answer a) {
    // The values follow the order of Entry's fields: kind, answer, path, modal driver, filter, box
    // driver.
    queue_.append(Entry{Entry::Answer_, a, {}, {}, {}, {}});
    return *this;
}

Script& Script::file(const QString& path, const QString& filter) {
    queue_.append(Entry{Entry::File, Answer::Cancel, path, {}, filter, {}});
    return *this;
}

Script& Script::modal(std::function<void(Window*)> drive) {
    queue_.append(Entry{Entry::Modal, Answer::Cancel, {}, std::move(drive), {}, {}});
    return *this;
}

Script& Script::box(std::function<void(QMessageBox*)> drive) {
    queue_.append(Entry{Entry::Box, Answer::Cancel, {}, {}, {}, std::move(drive)});
    return *this;
}

Script& Script::printOn(const QString& printer) {
    // The printer's name travels in the filter field, and the empty path tells it apart from
    // printing to a file.
    queue_.append(Entry{Entry::Print, Answer::Yes, {}, {}, printer, {}});
    return *this;
}

Script& Script::printToFile(const QString& path) {
    queue_.append(Entry{Entry::Print, Answer::Yes, path, {}, {}, {}});
    return *this;
}

bool Script::nextIsPrint() const { return !queue_.isEmpty() && queue_.first().kind == Entry::Print; }

QStringList Script::texts() const {
    QStringList out;
    for (const Shown& s : shown_) out << s.text;
    return out;
}

QString Script::last() const { return shown_.isEmpty() ? QString() : shown_.last().text; }

void Script::record(Kind kind, const QString& text) { shown_.append(Shown{kind, text}); }

// Only the head of the queue is considered, so entries must be queued in the order the dialogs
// come up. An entry of another kind stays where it is, and a later call can still take it.
bool Script::take(decltype(Entry::kind) kind, const QString& text, Entry& out, bool required) {
    // Indexed by the entry's kind, so the order must match that of the enumerators.
    static const char* names[] = {"an answer", "a file name", "a modal driver", "a print choice", "a box driver"};
    if (!queue_.isEmpty() && queue_.first().kind == kind) {
        out = queue_.takeFirst();
        return true;
    }
    if (!required) return false;
    QString why = queue_.isEmpty()
                      ? QStringLiteral("unscripted: nothing queued for \"%1\"").arg(text)
                      : QStringLiteral("unscripted: \"%1\" wants %2 but the queue holds %3")
                            .arg(text, QLatin1String(names[kind]), QLatin1String(names[queue_.first().kind]));
    fail(why);
    return false;
}

void Script::fail(const QString& why) {
    // Recorded before the handler runs, so the failure is kept even if the handler does not return
    // normally.
    failures_ << why;
    if (handler_) handler_(why);
}

} // namespace kit::dialogs
