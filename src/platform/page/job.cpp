/*
 * Runs a print job from its settings and hooks to one outcome. Setup and beforePrint may change
 * the job, so the printer and the page size are read again after them; then the body is recorded,
 * or the pages are fetched, and the result goes to deliver or to the chosen destination. Failures
 * leave a message in error_ and show it. Every return of run() passes through finish(), so
 * afterJob hears of the outcome.
 */
#include "platform/page/job.h"

#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "platform/page/setupform.h"

namespace page {

QSizeF Job::pageSize() const {
    // An unset or zero-sized paper falls through to the printer's, and to Letter when there is no
    // printer.
    if (paper.isValid() && !paper.isEmpty()) return paper;
    if (auto p = chosenPrinter()) return p->paper;
    return kLetter;
}

Outcome Job::finish(Outcome o) {
    if (afterJob) afterJob(*this, o);
    return o;
}

Outcome Job::run() {
    // Clears what an earlier run left, so that document() and error() speak of this run, even when
    // it is cancelled at setup.
    doc_ = Document();
    pages_.reset();
    error_.clear();
    // The program's choice of a PDF file stands for the printer.
    const PrinterChoice choice = printerChoice();
    if (settings.destination == Destination::Printer && !choice.pdfFile.isEmpty()) {
        // This rewrites the job's own settings, which stay so after the run; the setup step that
        // follows sees a file destination.
        settings.destination = Destination::File;
        settings.format = FileFormat::Pdf;
        settings.nativeOutput = false;
        settings.outputFile = choice.pdfFile;
    }
    // Only paper needs a printer: without one, a job bound for it offers the options
    // dialog on the preview instead, with or without a setup step of its own.
    if (!deliver && settings.destination == Destination::Printer && !chosenPrinter()) {
        // With preview not allowed the destination stays Printer, and the run fails further down
        // unless setup or beforePrint changes that.
        if (settings.allowPreview) settings.destination = Destination::Preview;
        setupStep = true;
    }
    if (setupStep && !(onSetup ? onSetup(*this) : runSetupDialog(*this))) return finish(Outcome::Cancelled);
    if (beforePrint) beforePrint(*this);
    const auto printerInfo = chosenPrinter();
    if (settings.destination == Destination::Printer && !printerInfo && !deliver) {
        error_ = QStringLiteral("No hay impresoras instaladas.");
        kit::dialogs::error(error_, parent);
        return finish(Outcome::Failed);
    }
    doc_.title = title;
    // What goes to the destination: the body's recording, or the pages drawn on demand.
    try {
        if (pages && !body) {
            pages_ = pages();
        } else {
            Canvas c(doc_, pageSize());
            if (body) body(c);
        }
    } catch (const ds::Abort&) {
        // Drops the pages drawn so far, so document() does not show half a report.
        doc_ = Document();
        pages_.reset();
        return finish(Outcome::Cancelled);
    } catch (const std::exception& e) {
        doc_ = Document();
        pages_.reset();
        error_ = QString::fromUtf8(e.what());
        kit::dialogs::error(error_, parent);
        return finish(Outcome::Failed);
    }
    try {
        if (deliver) {
            if (!deliver(pages_ ? pages_->document() : doc_, &error_)) {
                kit::dialogs::error(error_, parent);
                return finish(Outcome::Failed);
            }
            return finish(Outcome::Written);
        }
        switch (settings.destination) {
        case Destination::Printer: {
            PrintRequest r;
            r.printer = printerInfo->name;
            r.copies = settings.copies;
            r.collate = settings.collate;
            r.duplex = settings.duplex;
            r.title = title;
            if (!(pages_ ? sendToPrinter(*pages_, r, &error_) : sendToPrinter(doc_, r, &error_))) {
                kit::dialogs::error(error_, parent);
                return finish(Outcome::Failed);
            }
            return finish(Outcome::Printed);
        }
        case Destination::Preview:
            if (pages_) preview(pages_, previewTitle, modalPreview, parent, printerInfo ? printerInfo->name : QString());
            else preview(doc_, previewTitle, modalPreview, parent, printerInfo ? printerInfo->name : QString());
            return finish(Outcome::Previewed);
        case Destination::File: {
            // nativeOutput wins over format: Pdf with nativeOutput on is written as Prn.
            const FileFormat f = settings.nativeOutput ? FileFormat::Prn : settings.format;
            if (!(pages_ ? writeFile(*pages_, f, settings.outputFile, &error_)
                        : writeFile(doc_, f, settings.outputFile, &error_))) {
                kit::dialogs::error(error_, parent);
                return finish(Outcome::Failed);
            }
            return finish(Outcome::Written);
        }
        }
    } catch (const ds::Abort&) {
        // Pages drawn on demand run their code while being sent, so an abort can also arrive here.
        return finish(Outcome::Cancelled);
    } catch (const std::exception& e) {   // a page drawn on demand failed
        error_ = QString::fromUtf8(e.what());
        kit::dialogs::error(error_, parent);
        return finish(Outcome::Failed);
    }
    return finish(Outcome::Failed);
}

} // namespace page
