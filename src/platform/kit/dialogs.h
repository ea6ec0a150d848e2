#pragma once
// Every message box, question and file dialog of the program goes through here.
// A test installs a kit::dialogs::Script: while it lives no box is shown, the texts
// are recorded, and questions take their answers from the script's queue.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace kit {
class Window;
}

namespace kit::dialogs {

// Printer: the system's print or printer setup dialog (text: its caption), answered by
// yes() (OK as it stands), no() (Cancel), printOn() (OK on a printer) or printToFile() (OK
// on its "print to file (PDF)" choice).
enum class Kind { Error, Information, Warning, Question, FileSave, FileOpen, Modal, Printer };

// Answers of questions. Cancel also stands for a box closed without choosing.
enum class Answer { Yes, No, Cancel, Abort, Retry };

void beep();

// Error box (with a beep), information box and warning box.
void error(const QString& text, QWidget* parent = nullptr);
void information(const QString& text, QWidget* parent = nullptr);
void warning(const QString& text, QWidget* parent = nullptr);

// How many error, information and warning boxes have told the user something so far
// (scripted ones included): a step that compares it before and after knows whether it
// raised one.
int told();

// Yes/No question; true for Yes. Enter answers Yes, Esc No.
bool ask(const QString& text, QWidget* parent = nullptr);
// A Yes/No question whose Yes discards, annuls, deletes or closes something: the same
// buttons and keys, but Enter answers No, so one keystroke keeps things as they are.
bool askDestructive(const QString& text, QWidget* parent = nullptr);
// Yes/No/Cancel question.
Answer askYesNoCancel(const QString& text, QWidget* parent = nullptr);
// The Abort/Retry pair (Enter answers Retry: Abort gives something up); Cancel when the
// box is closed otherwise.
Answer abortRetry(const QString& text, QWidget* parent = nullptr);

// File dialogs; empty text when cancelled. filter as in QFileDialog ("CSV (*.csv)", entries
// separated by ";;"). selectedFilter, when given, receives the entry the user left chosen
// (untouched when cancelled); the dialog opens on the entry it holds, else on the one
// matching defaultName's extension.
QString saveFileName(const QString& caption, const QString& defaultName, const QString& filter = {},
                     QWidget* parent = nullptr, QString* selectedFilter = nullptr);
QString openFileName(const QString& caption, const QString& dir = {}, const QString& filter = {},
                     QWidget* parent = nullptr);

struct Shown {
    Kind kind;
    QString text;   // message, or the caption of a file dialog / the class of a modal window
};

// Test double. Construct it at the start of a test; answers are taken in queue order.
// A question, file dialog or modal window that finds no fitting entry in the queue calls
// the failure handler (by default a fatal error naming the text) and is then treated
// as dismissed: ask() false, abortRetry() Cancel, file dialogs empty, modal windows 2.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    Script& answer(Answer a);
    Script& yes() { return answer(Answer::Yes); }
    Script& no() { return answer(Answer::No); }
    // A file dialog's outcome: "" = cancelled. filter is the entry chosen as the dialog shows
    // it ("Libro de Microsoft Excel (*.xlsx)"); by default the entry matching the path's
    // extension, else the first. An entry the dialog does not offer fails the script.
    Script& file(const QString& path, const QString& filter = {});
    Script& modal(std::function<void(Window*)> drive);       // runs once the window is showing
    // The next question is shown in its real box, as the user sees it; `drive` runs once
    // it shows (presses its keys) and the answer is the button the box ends with.
    Script& box(std::function<void(QMessageBox*)> drive);
    // A system print dialog left with OK on the printer so named / on a PDF file at path.
    Script& printOn(const QString& printer);
    Script& printToFile(const QString& path);

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;                               // texts of all boxes and questions
    QString last() const;                                    // text of the last one ("" if none)
    int beeps() const { return beeps_; }
    int unused() const { return int(queue_.size()); }        // queued entries not consumed
    QStringList failures() const { return failures_; }

    // A modal window that finds no entry of its own in the queue is shown all the same and
    // driven by `drive` (recorded, no failure): a walk over windows looks at every dialog
    // they open without knowing them in advance.
    void driveEveryModal(std::function<void(Window*)> drive) { everyModal_ = std::move(drive); }
    const std::function<void(Window*)>& everyModal() const { return everyModal_; }

    // Replaces the failure handler of this script (e.g. with a test framework's failure).
    void onUnscripted(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }
    // Handler used by scripts created from now on (the test support library sets it once);
    // an empty handler restores the built-in one, which ends the run naming the text.
    static void setDefaultFailureHandler(std::function<void(const QString&)> handler);

    static Script* current();

    // Used by the service itself.
    struct Entry {
        enum { Answer_, File, Modal, Print, Box } kind;
        Answer answer = Answer::Cancel;
        QString path;                        // File: the file; Print: the PDF file ("" = a printer)
        std::function<void(Window*)> drive;
        QString filter;                      // File: the filter; Print: the printer
        std::function<void(QMessageBox*)> box;
    };
    void record(Kind kind, const QString& text);
    void recordBeep() { ++beeps_; }
    // The next entry when it is of `kind`; otherwise false, and a failure of the script
    // when `required`.
    bool take(decltype(Entry::kind) kind, const QString& text, Entry& out, bool required = true);
    bool nextIsPrint() const;
    void fail(const QString& why);

private:
    QList<Shown> shown_;
    QList<Entry> queue_;
    QStringList failures_;
    int beeps_ = 0;
    std::function<void(const QString&)> handler_;
    std::function<void(Window*)> everyModal_;
    Script* previous_ = nullptr;
};

namespace detail {
// The box a message or a question is shown in, without buttons: the program's title, the
// kind's icon and the text as plain text.
std::unique_ptr<QMessageBox> messageBox(Kind kind, const QString& text, QWidget* parent = nullptr);
// For kit::Window::showModal. Sets drive when a script supplies a driver; false when the
// window must not be shown at all (a script or headless run with nothing queued for it).
bool driveModal(const QString& what, std::function<void(Window*)>& drive);
// For the page layer's system printer dialogs: true with ok set when a script (or a
// headless run, which fails as for any unscripted dialog) answers; false when the real
// dialog is due. A scripted printer goes into *printer (and clears *pdfFile), a scripted
// PDF file into *pdfFile; a plain OK leaves both as they are.
bool scriptedPrinterDialog(const QString& caption, bool& ok, QString* printer = nullptr, QString* pdfFile = nullptr);
} // namespace detail

} // namespace kit::dialogs
