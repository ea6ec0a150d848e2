/*
 * Answers which printers exist and which one a name or the program's choice stands for, and sends
 * a range of pages to one. Both sendToPrinter overloads reduce their source to a page-size lookup
 * and a function that walks a span; sendPages then records the pages in the current PrinterScript
 * or plays them on a QPrinter. The script pointer and the choice are globals that a script swaps
 * on construction and puts back on destruction, so nested scripts have to end in reverse order.
 */
#include "platform/page/printers.h"
#include "platform/page/printers_release.h"

#include "platform/page/render.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace page {

namespace {

PrinterScript* g_script = nullptr;
PrinterChoice g_choice;

PrinterInfo fromQt(const QPrinterInfo& p, const QString& defaultName) {
    PrinterInfo i;
    i.name = p.printerName();
    i.port = p.location();
    i.isDefault = p.printerName() == defaultName;
    // A printer that reports no usable default size keeps the kLetter that PrinterInfo starts
    // with.
    const QSizeF paper = p.defaultPageSize().size(QPageSize::Inch);
    if (paper.isValid() && !paper.isEmpty()) i.paper = paper;
    const auto modes = p.supportedDuplexModes();
    i.duplex = modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide);
    return i;
}

QPrinter::DuplexMode toQt(Duplex d) {
    switch (d) {
    case Duplex::LongSide: return QPrinter::DuplexLongSide;
    case Duplex::ShortSide: return QPrinter::DuplexShortSide;
    case Duplex::None: break;
    }
    return QPrinter::DuplexNone;
}

} // namespace

QList<PrinterInfo> installedPrinters() {
    if (PrinterScript* s = PrinterScript::current()) return s->printers();
    QList<PrinterInfo> out;
    const QString def = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) out << fromQt(p, def);
    return out;
}

PrinterChoice printerChoice() { return g_choice; }

void setPrinterChoice(const PrinterChoice& choice) { g_choice = choice; }

std::optional<PrinterInfo> defaultPrinter() {
    const QList<PrinterInfo> all = installedPrinters();
    // A chosen printer that is no longer in the list is passed over without an error, and the
    // search goes on.
    if (!g_choice.printer.isEmpty())
        for (const PrinterInfo& p : all)
            if (p.name.compare(g_choice.printer, Qt::CaseInsensitive) == 0) return p;
    for (const PrinterInfo& p : all)
        if (p.isDefault) return p;
    if (all.isEmpty()) return std::nullopt;
    return all.first();
}

std::optional<PrinterInfo> findPrinter(const QString& name) {
    // An empty name matches nothing, which is how choosePrinter with "" ends at the default
    // printer.
    if (name.isEmpty()) return std::nullopt;
    for (const PrinterInfo& p : installedPrinters())
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) return p;
    return std::nullopt;
}

std::optional<PrinterInfo> choosePrinter(const QString& name) {
    if (auto p = findPrinter(name)) return p;
    return defaultPrinter();
}

void applyRequest(QPrinter& printer, const PrintRequest& r) {
    // The file wins when both are set; with neither, the QPrinter keeps the printer it was
    // constructed with.
    if (!r.outputFile.isEmpty()) printer.setOutputFileName(r.outputFile);   // PDF
    else if (!r.printer.isEmpty()) printer.setPrinterName(r.printer);
    // paintPage measures from the sheet's corner, so the printer's margins must not shift the
    // origin.
    printer.setFullPage(true);
    printer.setCopyCount(qMax(1, r.copies));
    printer.setCollateCopies(r.collate);
    printer.setDuplex(toQt(r.duplex));
    printer.setDocName(r.title);
}

PrintRequest requestFrom(const QPrinter& printer) {
    PrintRequest r;
    r.printer = printer.printerName();
    r.copies = printer.copyCount();
    r.collate = printer.collateCopies();
    // Duplex has no automatic value, so DuplexAuto is read back as LongSide.
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: r.duplex = Duplex::LongSide; break;
    case QPrinter::DuplexShortSide: r.duplex = Duplex::ShortSide; break;
    default: r.duplex = Duplex::None; break;
    }
    r.title = printer.docName();
    if (printer.outputFormat() == QPrinter::PdfFormat) r.outputFile = printer.outputFileName();
    // In the other range modes fromPage and toPage stay 1 and 0, which sendPages takes as the
    // whole document.
    if (printer.printRange() == QPrinter::PageRange) {
        r.fromPage = printer.fromPage();
        r.toPage = printer.toPage();
    }
    return r;
}

namespace {

// Pages from..to of a run handed one by one to f.
using PageSpan = std::function<void(int from, int to, const std::function<void(const Page&)>& f)>;

bool sendPages(const QString& title, int count, const std::function<QSizeF(int)>& sizeOf, const PageSpan& span,
               const PrintRequest& r, QString* error) {
    // With count 10, a request for 0..0 gives 1..10, 4..25 gives 4..10, and 12..0 gives 12..10, an
    // empty range.
    const int from = qMax(1, r.fromPage), to = r.toPage < 1 ? count : qMin(r.toPage, count);
    if (PrinterScript* s = PrinterScript::current()) {
        if (!findPrinter(r.printer)) {
            if (error) *error = QStringLiteral("No hay impresoras instaladas.");
            return false;
        }
        SentJob j;
        j.printer = r.printer;
        j.copies = qMax(1, r.copies);
        j.collate = r.collate;
        j.duplex = r.duplex;
        j.title = r.title;
        j.document.title = title;
        // An empty range still records a job, without pages and with an invalid paper size, while
        // the QPrinter path returns before opening one.
        if (from <= to) span(from, to, [&](const Page& p) { j.document.pages.push_back(p); });
        j.pages = j.document.pageCount();
        j.paper = j.document.pages.empty() ? QSizeF() : j.document.pages.front().size;
        s->record(std::move(j));
        return true;
    }
    if (from > to) return true;
    QPrinter printer(QPrinter::HighResolution);
    applyRequest(printer, r);
    // The first page's size has to be set before begin, because paintNextPage leaves the device
    // page alone when first is true.
    setDevicePage(printer, sizeOf(from));
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = QStringLiteral("No se pudo imprimir en ") + r.printer;
        return false;
    }
    bool first = true;
    span(from, to, [&](const Page& page) {
        paintNextPage(p, printer, page, first);
        first = false;
    });
    // Ending the painter closes the print job, which has to happen while printer still exists.
    p.end();
    return true;
}

} // namespace

bool sendToPrinter(const Document& doc, const PrintRequest& r, QString* error) {
    // Page numbers are 1-based and the vector is 0-based, so page 1 is pages[0]; sendPages clamps
    // the range before it calls either lambda.
    return sendPages(
        doc.title, doc.pageCount(), [&](int i) { return doc.pages[size_t(i - 1)].size; },
        [&](int from, int to, const std::function<void(const Page&)>& f) {
            for (int i = from; i <= to; ++i) f(doc.pages[size_t(i - 1)]);
        },
        r, error);
}

bool sendToPrinter(Pages& pages, const PrintRequest& r, QString* error) {
    return sendPages(
        pages.title(), pages.pageCount(), [&](int i) { return pages.pageSize(i); },
        [&](int from, int to, const std::function<void(const Page&)>& f) { pages.forEach(from, to, f); }, r, error);
}

// ---------------------------------------------------------------- script

PrinterScript::PrinterScript() : previous_(g_script), previousChoice_(g_choice) {
    g_script = this;
    g_choice = {};
}
PrinterScript::~PrinterScript() {
    g_script = previous_;
    g_choice = previousChoice_;
}
PrinterScript* PrinterScript::current() { return g_script; }
// Outer scripts are reachable only through previous_, so clearing this pointer drops the whole
// chain; the script objects are not deleted and g_choice keeps its value.
bool releasePrinterScripts() { return std::exchange(g_script, nullptr) != nullptr; }

PrinterScript& PrinterScript::install(const QString& name, const QString& port, bool isDefault, QSizeF paper,
                                      bool duplex) {
    printers_.append(PrinterInfo{name, port, isDefault, paper, duplex});
    return *this;
}

} // namespace page
