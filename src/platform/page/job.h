#pragma once
// A print job: what the user chose (printer, copies, destination...), the hooks of the
// caller and the body that draws the pages.
//
//   page::Job job;
//   job.title = "Ajuste de Saldo  No. 0001123";
//   job.setupStep = previsualizar;                   // options dialog or straight to the printer
//   job.beforePrint = [&](page::Job& j) { j.printer = "Laser"; j.paper = {8.5, 5.5}; };
//   job.body = [&](page::Canvas& c) { ... c.newPage(); ... };
//   switch (job.run()) { case page::Outcome::Printed: ... }
//
// Run: the setup hook (by default the options dialog TdtSetupForm; false cancels), then
// before-print, then the body draws on pages of the paper (when set) or the chosen
// printer's page size, then the pages go to the destination (or to `deliver`) and the
// after-job hook runs.
// Only paper needs a printer: a job bound for the printer when none is installed gets the
// setup step (setupStep becomes true) with the preview as its destination; the preview,
// files and `deliver` never look for one. While the program's printer choice is a PDF
// file (printerChoice()), a job bound for the printer writes that file instead.
// A job may give `pages` in place of a body: pages whose count is known before any is
// drawn, drawn as the destination asks for them (the preview only those it shows, a file
// or a printer all of them in order, without keeping them); a body, when given, wins.

#include "platform/page/canvas.h"
#include "platform/page/output.h"
#include "platform/page/pages.h"
#include "platform/page/printers.h"

#include <functional>

class QWidget;

namespace page {

enum class Destination { Printer, Preview, File };
enum class Outcome { Printed, Previewed, Written, Cancelled, Failed };

// The run settings the options dialog works on.
struct RunSettings {
    // Choices the setup allows.
    bool allowCopies = true, allowCollate = true, allowDuplex = true;
    bool allowPrinter = true, allowPreview = true, allowFile = true, allowPrinterSetup = true;
    Destination destination = Destination::Printer;   // default destination, then the chosen one
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
    QString outputFile;
    FileFormat format = FileFormat::Ndr;              // of a file destination
    bool nativeOutput = false;                        // PRN chosen
    // The file formats the caller offers besides NDR and PRN.
    QList<FileFormat> renderers = {FileFormat::Pdf, FileFormat::Html, FileFormat::Rtf, FileFormat::Txt};
};

class Job {
public:
    RunSettings settings;
    QString printer;          // printer name ("" = the default); case does not matter
    QSizeF paper;             // custom paper in inches; empty = the printer's
    QString title;            // job title
    bool setupStep = true;    // false: no setup hook, straight to settings.destination (see above)
    bool modalPreview = true;
    QString setupTitle = QStringLiteral("Opciones");
    QString previewTitle = QStringLiteral("Vista preliminar");
    QWidget* parent = nullptr;

    std::function<bool(Job&)> onSetup;         // default: the options dialog
    std::function<void(Job&)> beforePrint;
    std::function<void(Canvas&)> body;
    std::function<PagesPtr()> pages;           // without a body: pages drawn on demand
    std::function<void(Job&, Outcome)> afterJob;
    // Takes the pages in place of the destination (no printer needed): the run answers
    // Written, or Failed with the message it gives when it answers false.
    std::function<bool(const Document&, QString* error)> deliver;

    Outcome run();

    // After a run: the pages drawn (of `pages`, those recorded) and, for a failed one, why.
    const Document& document() const { return pages_ ? pages_->recording() : doc_; }
    QString error() const { return error_; }
    // The page size the body draws on: the paper when set, else the chosen printer's.
    QSizeF pageSize() const;
    // The printer chosen by name, else the default (nullopt without printers).
    std::optional<PrinterInfo> chosenPrinter() const { return choosePrinter(printer); }

private:
    Outcome finish(Outcome o);
    Document doc_;
    PagesPtr pages_;
    QString error_;
};

// Shows a recording in the preview window; modal or not, returns once it is closed.
// "Imprimir reporte" there offers printer first (the default when "").
void preview(const Document& doc, const QString& caption = QStringLiteral("Vista preliminar"), bool modal = true,
             QWidget* parent = nullptr, const QString& printer = {});
// The same for pages drawn on demand: the preview draws only the pages it shows.
void preview(PagesPtr pages, const QString& caption = QStringLiteral("Vista preliminar"), bool modal = true,
             QWidget* parent = nullptr, const QString& printer = {});

} // namespace page
