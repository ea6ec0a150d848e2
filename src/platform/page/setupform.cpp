/*
 * Lets the user pick where a report goes (printer, preview or file) and with which copies,
 * collation, duplex and printer, and separately sets the program-wide printer choice. The form
 * fills its widgets from the job's settings, destinationChanged keeps the enabled states in step
 * with the selection, and accept writes the widgets back into the same job, which therefore has to
 * outlive the form. configure and configurePrinter both seed a QPrinter with applyRequest, show
 * the system dialog and read the answer with requestFrom; the first changes this form, the second
 * the global choice.
 */
#include "platform/page/setupform.h"
#include "platform/kit/activation.h"

#include "platform/kit/dialogs.h"
#include "platform/page/output.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace page {

TdtSetupForm::TdtSetupForm(Job& job, QWidget* parent) : kit::Window(parent), job_(job) {
    setObjectName(QStringLiteral("TdtSetupForm"));
    setWindowTitle(job.setupTitle.isEmpty() ? QStringLiteral("Opciones de impresión") : job.setupTitle);
    setPlacement({});   // its own size: the layout's, fixed (below)
    const RunSettings& s = job.settings;

    auto* printerBox = new QGroupBox(QStringLiteral("Impresora seleccionada"), this);
    PrinterLabel = new QLabel(printerBox);
    PrinterLabel->setObjectName(QStringLiteral("PrinterLabel"));
    (new QVBoxLayout(printerBox))->addWidget(PrinterLabel);

    auto* destBox = new QGroupBox(QStringLiteral("Destino del reporte"), this);
    PrinterRB = new QRadioButton(QStringLiteral("Impresora"), destBox);
    PrinterRB->setObjectName(QStringLiteral("PrinterRB"));
    PreviewRB = new QRadioButton(QStringLiteral("Vista preliminar"), destBox);
    PreviewRB->setObjectName(QStringLiteral("PreviewRB"));
    FileRB = new QRadioButton(QStringLiteral("&Archivo"), destBox);
    FileRB->setObjectName(QStringLiteral("FileRB"));
    auto* group = new QButtonGroup(this);
    group->addButton(PrinterRB);
    group->addButton(PreviewRB);
    group->addButton(FileRB);
    editFileName = new QLineEdit(destBox);
    editFileName->setObjectName(QStringLiteral("editFileName"));
    FileNameSB = new QToolButton(destBox);
    FileNameSB->setObjectName(QStringLiteral("FileNameSB"));
    FileNameSB->setText(QStringLiteral("..."));
    // Without a focus policy of its own, the button is skipped when tabbing from the file name to
    // the format.
    FileNameSB->setFocusPolicy(Qt::NoFocus);
    cboxFormat = new QComboBox(destBox);
    cboxFormat->setObjectName(QStringLiteral("cboxFormat"));
    auto* dl = new QGridLayout(destBox);
    dl->addWidget(PrinterRB, 0, 0, 1, 3);
    dl->addWidget(PreviewRB, 1, 0, 1, 3);
    dl->addWidget(FileRB, 2, 0, 1, 3);
    dl->addWidget(editFileName, 3, 0, 1, 2);
    dl->addWidget(FileNameSB, 3, 2);
    dl->addWidget(cboxFormat, 4, 0, 1, 3);

    auto* optBox = new QGroupBox(QStringLiteral("Opciones "), this);
    auto* copiesLabel = new QLabel(QStringLiteral("Copias:"), optBox);
    editCopies = new QLineEdit(optBox);
    editCopies->setObjectName(QStringLiteral("editCopies"));
    // The pattern also accepts an empty field and sets no upper limit, so accept still has to
    // check the number.
    editCopies->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), editCopies));
    copiesLabel->setBuddy(editCopies);
    cboxCollate = new QCheckBox(QStringLiteral("in&tercalar"), optBox);
    cboxCollate->setObjectName(QStringLiteral("cboxCollate"));
    cboxDuplex = new QCheckBox(QStringLiteral("&Duplex"), optBox);
    cboxDuplex->setObjectName(QStringLiteral("cboxDuplex"));
    bbtnSetup = new QPushButton(QStringLiteral("Configurar"), optBox);
    bbtnSetup->setObjectName(QStringLiteral("bbtnSetup"));
    auto* ol = new QGridLayout(optBox);
    ol->addWidget(copiesLabel, 0, 0);
    ol->addWidget(editCopies, 0, 1);
    ol->addWidget(cboxCollate, 1, 0, 1, 2);
    ol->addWidget(cboxDuplex, 2, 0, 1, 2);
    ol->addWidget(bbtnSetup, 3, 0, 1, 2);

    bbtnOK = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(destBox, 1);
    top->addWidget(optBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto* main = new QVBoxLayout(this);
    // The window follows the layout's size hint and the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(printerBox);
    main->addLayout(top);
    main->addLayout(buttons);

    // The file formats: NDR, PRN, then the job's renderers.
    formats_ = {FileFormat::Ndr, FileFormat::Prn};
    // Skipping duplicates keeps one entry per format. The combo box is filled in the order of
    // formats_, and accept and browse rely on both having the same indexes.
    for (FileFormat f : s.renderers)
        if (!formats_.contains(f)) formats_ << f;
    for (FileFormat f : formats_) cboxFormat->addItem(formatCaption(f));
    // nativeOutput outranks the stored format. A format that is not on offer gives index -1, which
    // qMax turns into 0, the NDR entry.
    const FileFormat chosen = s.nativeOutput ? FileFormat::Prn : s.format;
    cboxFormat->setCurrentIndex(qMax(0, int(formats_.indexOf(chosen))));
    editFileName->setText(s.outputFile);

    // Printer and destinations.
    const auto printer = job.chosenPrinter();
    hasPrinter_ = printer.has_value();
    printerName_ = printer ? printer->name : QString();
    refreshPrinterLabel();
    if (!hasPrinter_) {
        // Preview and file need no printer.
        PrinterRB->setEnabled(false);
        PreviewRB->setEnabled(s.allowPreview);
        FileRB->setEnabled(s.allowFile);
        // File stays selected if it was asked for and is allowed; otherwise preview is tried
        // first, then file. With neither allowed nothing is checked, and destinationChanged leaves
        // the accept button disabled.
        if (s.destination == Destination::File && s.allowFile) FileRB->setChecked(true);
        else if (s.allowPreview) PreviewRB->setChecked(true);
        else if (s.allowFile) FileRB->setChecked(true);
    } else {
        PrinterRB->setEnabled(s.allowPrinter);
        PreviewRB->setEnabled(s.allowPreview);
        FileRB->setEnabled(s.allowFile);
        switch (s.destination) {
        case Destination::Printer: PrinterRB->setChecked(true); break;
        case Destination::Preview: PreviewRB->setChecked(true); break;
        case Destination::File: FileRB->setChecked(true); break;
        }
    }
    editCopies->setText(QString::number(s.copies));
    cboxCollate->setChecked(s.collate);
    cboxDuplex->setChecked(s.duplex != Duplex::None);

    // The signals are connected only after the widgets have their values, so filling them does not
    // run destinationChanged on a half-built state; the single call at the end sets the enabled
    // states.
    connect(PrinterRB, &QRadioButton::toggled, this, &TdtSetupForm::destinationChanged);
    connect(PreviewRB, &QRadioButton::toggled, this, &TdtSetupForm::destinationChanged);
    connect(FileRB, &QRadioButton::toggled, this, &TdtSetupForm::destinationChanged);
    connect(editFileName, &QLineEdit::textChanged, this, &TdtSetupForm::destinationChanged);
    connect(FileNameSB, &QToolButton::clicked, this, &TdtSetupForm::browse);
    connect(bbtnSetup, &QPushButton::clicked, this, &TdtSetupForm::configure);
    connect(bbtnOK, &QPushButton::clicked, this, &TdtSetupForm::accept);
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { done(kit::Cancelled); });
    destinationChanged();
}

void TdtSetupForm::showEvent(QShowEvent* e) {
    kit::Window::showEvent(e);
    // The zero timer runs once control is back in the event loop, after the window's own show
    // handling, so the focus set here comes last. Passing bbtnOK as context drops the call if the
    // button is destroyed first.
    QTimer::singleShot(0, bbtnOK, [b = bbtnOK] { b->setFocus(); });
}

QStringList TdtSetupForm::filterEntries() const {
    QStringList out;
    // Qt's filter syntax separates patterns with spaces, so "*.a;*.b" becomes "(*.a *.b)". The
    // entries keep the order of formats_, so an entry's index is also its combo box index.
    for (FileFormat f : formats_)
        out << formatCaption(f) + QStringLiteral(" (") + formatPatterns(f).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
    return out;
}

void TdtSetupForm::refreshPrinterLabel() {
    if (!hasPrinter_) {
        PrinterLabel->setText(QStringLiteral("No hay impresoras instaladas!"));
        return;
    }
    // The port is looked up anew because configure may have changed the printer; a name that is
    // not in the list is shown without a port.
    const auto p = findPrinter(printerName_);
    const QString port = p ? p->port : QString();
    PrinterLabel->setText(port.isEmpty() ? printerName_ : QStringLiteral("%1 en %2").arg(printerName_, port));
}

// Works out each state from the current selection rather than from the change. Switching radio
// buttons emits toggled twice, once for each button involved, and the second call simply settles
// the result.
void TdtSetupForm::destinationChanged() {
    const RunSettings& s = job_.settings;
    const bool file = FileRB->isChecked();
    const bool printer = PrinterRB->isChecked();
    editFileName->setEnabled(file);
    FileNameSB->setEnabled(file);
    cboxFormat->setEnabled(file);
    // Setup stays available for a preview too, while copies, collation and duplex need the printer
    // destination.
    bbtnSetup->setEnabled(hasPrinter_ && !file && s.allowPrinterSetup);
    editCopies->setEnabled(hasPrinter_ && printer && s.allowCopies);
    cboxCollate->setEnabled(hasPrinter_ && printer && s.allowCollate);
    cboxDuplex->setEnabled(hasPrinter_ && printer && s.allowDuplex);
    if (file) bbtnOK->setEnabled(!editFileName->text().trimmed().isEmpty());
    else bbtnOK->setEnabled(printer || PreviewRB->isChecked());
}

void TdtSetupForm::browse() {
    const QStringList entries = filterEntries();
    // Goes in as the filter to preselect and is read afterwards as the one the user picked. It has
    // to match an entry exactly for indexOf to find it; otherwise the format stays as it was.
    QString selected = entries.value(cboxFormat->currentIndex());
    const QString typed = editFileName->text().trimmed();
    const QString path = kit::dialogs::saveFileName(QStringLiteral("Guardar como"),
                                                    typed.isEmpty() ? proposedFileName(job_.title) : typed,
                                                    entries.join(QStringLiteral(";;")), this, &selected);
    // An empty path means no file was picked, so the name and format are left alone.
    if (path.isEmpty()) return;
    editFileName->setText(path);
    const qsizetype n = entries.indexOf(selected);
    if (n >= 0) cboxFormat->setCurrentIndex(int(n));
}

void TdtSetupForm::configure() {
    bool ok = false;
    // When the scripted dialog answers, the system dialog is not shown and the form's fields keep
    // their values.
    if (!kit::dialogs::detail::scriptedPrinterDialog(QStringLiteral("Configurar impresora"), ok)) {
        QPrinter printer(QPrinter::HighResolution);
        PrintRequest r;
        r.printer = printerName_;
        r.copies = editCopies->text().toInt();
        r.collate = cboxCollate->isChecked();
        // The check box only knows on and off, so the side comes from the settings: ticked with
        // ShortSide stored gives ShortSide, ticked with None stored gives LongSide.
        r.duplex = cboxDuplex->isChecked() ? (job_.settings.duplex == Duplex::None ? Duplex::LongSide : job_.settings.duplex)
                                           : Duplex::None;
        applyRequest(printer, r);
        QPrintDialog dlg(&printer, this);
        dlg.setWindowTitle(QStringLiteral("Configurar impresora"));
        // The form has its own file destination, and the page range is not read back below, so the
        // dialog offers neither.
        dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        ok = kit::ActivationKept::exec(dlg) == QDialog::Accepted;
        if (ok) {
            const PrintRequest back = requestFrom(printer);
            printerName_ = back.printer;
            editCopies->setText(QString::number(back.copies));
            cboxCollate->setChecked(back.collate);
            cboxDuplex->setChecked(back.duplex != Duplex::None);
            // The side is stored at once because the check box cannot hold it. If the user picks
            // short side here, accept finds the box ticked and a side already set, and keeps
            // ShortSide.
            if (back.duplex != Duplex::None) job_.settings.duplex = back.duplex;
        }
    }
    refreshPrinterLabel();
}

void TdtSetupForm::accept() {
    RunSettings& s = job_.settings;
    if (PrinterRB->isChecked()) {
        s.destination = Destination::Printer;
        // Clears a path left from an earlier file destination so that it does not travel with a
        // printer job.
        s.outputFile.clear();
    } else if (PreviewRB->isChecked()) {
        s.destination = Destination::Preview;
        s.outputFile.clear();
    } else if (FileRB->isChecked()) {
        QString name = editFileName->text().trimmed();
        // Returns without calling done, so the form stays open.
        if (name.isEmpty()) return;
        const FileFormat f = formats_.value(cboxFormat->currentIndex(), FileFormat::Ndr);
        // The extension goes on a file name that has none (a dot in a folder does not count).
        if (!QFileInfo(name).fileName().contains(QLatin1Char('.'))) name += formatExtension(f);
        s.destination = Destination::File;
        s.outputFile = name;
        // Kept in step with format, since the constructor lets nativeOutput decide which entry is
        // selected next time.
        s.nativeOutput = f == FileFormat::Prn;
        s.format = f;
    } else {
        return;
    }
    if (hasPrinter_) {
        bool number = false;
        const int copies = editCopies->text().toInt(&number);
        // toInt fails on an empty field and on a number too large for int, and 0 is refused here;
        // in these cases the job keeps its earlier count.
        if (s.allowCopies && number && copies > 0) s.copies = copies;
        if (s.allowCollate) s.collate = cboxCollate->isChecked();
        if (s.allowDuplex) {
            // A ticked box replaces only None, so a stored ShortSide is not turned into LongSide.
            if (!cboxDuplex->isChecked()) s.duplex = Duplex::None;
            else if (s.duplex == Duplex::None) s.duplex = Duplex::LongSide;
        }
        // Stored for preview and file destinations as well, so a printer picked through configure
        // is not lost.
        job_.printer = printerName_;
    }
    done(kit::Chosen);
}

bool runSetupDialog(Job& job) {
    auto* form = new TdtSetupForm(job);
    // Owned by no window: neither a small print prompt nor a report window bounds its size
    // or places it; it opens at its own fixed size, every choice and both buttons in view,
    // centred within the screen.
    return form->showModal(form) == kit::Chosen;
}

bool configurePrinter(QWidget* parent) {
    PrinterChoice choice = printerChoice();
    bool ok = false;
    QString printer, pdf;
    // Print to file is not switched off here, unlike in configure, because a PDF file is a valid
    // answer and comes back in outputFile.
    if (!kit::dialogs::detail::scriptedPrinterDialog(QStringLiteral("Configurar impresora"), ok, &printer, &pdf)) {
        QPrinter p(QPrinter::HighResolution);
        PrintRequest r;
        r.printer = choice.printer;
        r.outputFile = choice.pdfFile;
        applyRequest(p, r);
        QPrintDialog dlg(&p, parent);
        dlg.setWindowTitle(QStringLiteral("Configurar impresora"));
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
        ok = kit::ActivationKept::exec(dlg) == QDialog::Accepted;
        if (ok) {
            const PrintRequest back = requestFrom(p);
            printer = back.printer;
            pdf = back.outputFile;
        }
    } else if (ok && printer.isEmpty() && pdf.isEmpty()) {
        return true;   // OK on what was proposed: the choice stays
    }
    // Cancelling leaves the program's choice untouched.
    if (!ok) return false;
    // Printer and PDF file exclude each other: setting one clears the other, and the file wins
    // when both come back.
    if (!pdf.isEmpty()) choice = {QString(), pdf};
    else choice = {printer, QString()};
    setPrinterChoice(choice);
    return true;
}

} // namespace page
