#pragma once
// The installed printers and the sending of a recording to one of them.
//
// Tests install a page::PrinterScript: while it lives the printers it declares are the
// installed ones (none when it declares none) and every job sent to a printer is
// recorded in it instead of being queued.

#include "platform/page/pages.h"

#include <QList>
#include <QStringList>
#include <optional>

class QPrinter;

namespace page {

enum class Duplex { None, LongSide, ShortSide };

struct PrinterInfo {
    QString name;
    QString port;            // where it is connected, "" when not known
    bool isDefault = false;
    QSizeF paper = kLetter;  // its default paper, inches
    bool duplex = false;     // it prints on both sides
};

QList<PrinterInfo> installedPrinters();

// The program's printer choice (Archivo -> Configurar impresora), held until the program
// ends: a printer that stands for the default, or a PDF file that jobs bound for the
// printer write instead.
struct PrinterChoice {
    QString printer;   // "" = the system's default
    QString pdfFile;   // not "": jobs for the printer write this PDF file
};
PrinterChoice printerChoice();
void setPrinterChoice(const PrinterChoice& choice);

// The default printer: the one chosen for the program when it is installed, else the one
// marked default, else the first installed one; nullopt without any.
std::optional<PrinterInfo> defaultPrinter();
// The installed printer named so, compared without regard to case.
std::optional<PrinterInfo> findPrinter(const QString& name);
// The printer a job with that name prints on: the named one, else the default.
std::optional<PrinterInfo> choosePrinter(const QString& name);

struct PrintRequest {
    QString printer;        // installed printer's name
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
    QString title;          // job title
    int fromPage = 1;       // 1-based, inclusive
    int toPage = 0;         // 0 = the last
    QString outputFile;     // not "": a PDF file in place of the printer (the dialog's "print to file")
};

// A job as a PrinterScript records it.
struct SentJob {
    QString printer;
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
    QSizeF paper;           // size of the first page sent
    QString title;
    int pages = 0;          // pages sent
    Document document;      // the pages sent
};

// Sends pages of doc to the printer; false with a Spanish message in *error.
bool sendToPrinter(const Document& doc, const PrintRequest& r, QString* error = nullptr);
// The same from pages drawn on demand, asked for in order.
bool sendToPrinter(Pages& pages, const PrintRequest& r, QString* error = nullptr);

// Applies a request to a QPrinter (name or PDF file, copies, collation, duplex, title, full
// page) and reads one back from it (after the system's print dialog).
void applyRequest(QPrinter& printer, const PrintRequest& r);
PrintRequest requestFrom(const QPrinter& printer);

// While a script lives the program's printer choice starts empty; the one before it comes
// back when it ends.
class PrinterScript {
public:
    PrinterScript();
    ~PrinterScript();
    PrinterScript(const PrinterScript&) = delete;
    PrinterScript& operator=(const PrinterScript&) = delete;

    PrinterScript& install(const QString& name, const QString& port = {}, bool isDefault = false,
                           QSizeF paper = kLetter, bool duplex = false);
    const QList<PrinterInfo>& printers() const { return printers_; }
    const QList<SentJob>& jobs() const { return jobs_; }

    static PrinterScript* current();
    void record(SentJob job) { jobs_.append(std::move(job)); }

private:
    QList<PrinterInfo> printers_;
    QList<SentJob> jobs_;
    PrinterScript* previous_ = nullptr;
    PrinterChoice previousChoice_;
};

} // namespace page
