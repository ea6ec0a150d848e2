#include "platform/page/job.h"

#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "platform/page/setupform.h"

namespace page {

QSizeF Job::pageSize() const {
    if (paper.isValid() && !paper.isEmpty()) return paper;
    if (auto p = chosenPrinter()) return p->paper;
    return kLetter;
}

Outcome Job::finish(Outcome o) {
    if (afterJob) afterJob(*this, o);
    return o;
}

Outcome Job::run() {
    doc_ = Document();
    error_.clear();
    if (setupStep && !(onSetup ? onSetup(*this) : runSetupDialog(*this))) return finish(Outcome::Cancelled);
    if (beforePrint) beforePrint(*this);
    const auto printerInfo = chosenPrinter();
    if (settings.destination == Destination::Printer && !printerInfo && !deliver) {
        error_ = QStringLiteral("No hay impresoras instaladas.");
        kit::dialogs::error(error_, parent);
        return finish(Outcome::Failed);
    }
    doc_.title = title;
    try {
        Canvas c(doc_, pageSize());
        if (body) body(c);
    } catch (const ds::Abort&) {
        doc_ = Document();
        return finish(Outcome::Cancelled);
    } catch (const std::exception& e) {
        doc_ = Document();
        error_ = QString::fromUtf8(e.what());
        kit::dialogs::error(error_, parent);
        return finish(Outcome::Failed);
    }
    if (deliver) {
        if (!deliver(doc_, &error_)) {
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
        if (!sendToPrinter(doc_, r, &error_)) {
            kit::dialogs::error(error_, parent);
            return finish(Outcome::Failed);
        }
        return finish(Outcome::Printed);
    }
    case Destination::Preview:
        preview(doc_, previewTitle, modalPreview, parent, printerInfo ? printerInfo->name : QString());
        return finish(Outcome::Previewed);
    case Destination::File: {
        const FileFormat f = settings.nativeOutput ? FileFormat::Prn : settings.format;
        if (!writeFile(doc_, f, settings.outputFile, &error_)) {
            kit::dialogs::error(error_, parent);
            return finish(Outcome::Failed);
        }
        return finish(Outcome::Written);
    }
    }
    return finish(Outcome::Failed);
}

} // namespace page
