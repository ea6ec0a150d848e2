// Print jobs and the options dialog: destinations, the file name rules, copies and
// duplex, printers chosen by name, cancelled and failed jobs, hooks.

#include "pagetest.h"

#include "platform/page/job.h"
#include "platform/page/preview.h"
#include "platform/page/setupform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using page::Destination;
using page::FileFormat;
using page::Job;
using page::Outcome;
using page::TdtSetupForm;

namespace {

// EXPECT and not ASSERT, because this returns a value and gtest's ASSERT macros need a void
// function. A widget that is not found is reported under its name before the caller gets the null
// pointer.
template <class W>
W* child(QWidget* w, const char* name) {
    W* c = w->findChild<W*>(QLatin1String(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// A job of three pages of "Página n".
Job threePages() {
    Job j;
    j.title = QStringLiteral("Orden de compra No. 0001-15");
    // The body captures nothing, so it may run again on each run of the job and in copies of it.
    j.body = [](page::Canvas& c) {
        c.setFont({QStringLiteral("Arial"), 10});
        for (int i = 1; i <= 3; ++i) {
            // The canvas already has its first page open, so a break is asked for before pages 2
            // and 3 alone; breaking at i = 1 too would give four pages.
            if (i > 1) c.newPage();
            c.text(1, 1, QStringLiteral("Página %1").arg(i));
        }
    };
    return j;
}

// threePages() written straight to a file, without a setup step.
Job toFile(const QString& path, FileFormat format) {
    Job j = threePages();
    // With this off and a file destination, run() goes to the file without opening the dialog, so
    // callers script no modal for it.
    j.setupStep = false;
    j.settings.destination = Destination::File;
    j.settings.format = format;
    j.settings.outputFile = path;
    return j;
}

} // namespace

// Drives the dialog by its widgets and reads the result from the job it was built on, which OK
// fills in. "x" as PDF becomes "x.pdf", blanks around a name are trimmed, and "x.out" keeps the
// extension typed. In "/tmp/a.b/x" the dot belongs to the folder, so ".pdf" is still added.
TEST(PageSetupForm, FileNamesGetTheExtensionOfTheirFormat) {
    page::PrinterScript printers;
    printers.install("Laser");
    struct Row {
        const char* typed;
        FileFormat format;
        const char* written;
        bool native;
    };
    for (const Row& r : {Row{"x", FileFormat::Ndr, "x.ndr", false}, Row{"x", FileFormat::Prn, "x.prn", true},
                         Row{"x", FileFormat::Pdf, "x.pdf", false}, Row{"x", FileFormat::Html, "x.html", false},
                         Row{"  x  ", FileFormat::Rtf, "x.rtf", false}, Row{"x", FileFormat::Txt, "x.txt", false},
                         Row{"x.out", FileFormat::Pdf, "x.out", false},
                         Row{"/tmp/a.b/x", FileFormat::Pdf, "/tmp/a.b/x.pdf", false}}) {
        Job job;
        TdtSetupForm f(job);
        child<QRadioButton>(&f, "FileRB")->setChecked(true);
        child<QLineEdit>(&f, "editFileName")->setText(r.typed);
        auto* list = child<QComboBox>(&f, "cboxFormat");
        // The combo box lists the formats in the order of formats(), so a position there is the
        // item's index. The ASSERT on the caption below stops the test if the two lists part.
        list->setCurrentIndex(int(f.formats().indexOf(r.format)));
        ASSERT_EQ(list->currentText(), page::formatCaption(r.format));
        // click() does nothing on a disabled button, so the settings checked next also prove that
        // OK was enabled for this name.
        child<QPushButton>(&f, "bbtnOK")->click();
        EXPECT_EQ(job.settings.destination, Destination::File) << r.typed;
        EXPECT_EQ(job.settings.outputFile, r.written) << r.typed;
        EXPECT_EQ(job.settings.format, r.format);
        // Of the six formats, PRN alone is expected to set nativeOutput.
        EXPECT_EQ(job.settings.nativeOutput, r.native);
    }
}

// Follows one dialog through its states: the printer as default, a file with and without a name,
// three save dialogs, then the printer setup. The steps build on each other, so their order
// matters.
TEST(PageSetupForm, FileDestinationNeedsANameAndFollowsTheSaveDialog) {
    PageScript script;
    page::PrinterScript printers;
    printers.install("Laser", "LPT1:");
    Job job;
    TdtSetupForm f(job);
    // Printer and port are joined by "en". A printer installed with an empty port shows its name
    // alone, as the copies test below expects.
    EXPECT_EQ(child<QLabel>(&f, "PrinterLabel")->text(), "Laser en LPT1:");
    EXPECT_EQ(f.windowTitle(), "Opciones");
    auto* ok = child<QPushButton>(&f, "bbtnOK");
    auto* name = child<QLineEdit>(&f, "editFileName");
    auto* list = child<QComboBox>(&f, "cboxFormat");
    EXPECT_TRUE(child<QRadioButton>(&f, "PrinterRB")->isChecked());   // the default destination
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->currentIndex(), 0);
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    EXPECT_EQ(items, QStringList({"Rave Snapshot File (NDR)", "Native Printer Output (PRN)", "Adobe Acrobat (PDF)",
                                  "Web Page (HTML)", "Rich Text Format (RTF)", "Plain Text (TXT)"}));

    child<QRadioButton>(&f, "FileRB")->setChecked(true);
    EXPECT_TRUE(name->isEnabled());
    // Printer setup and copies have no meaning for a file, so choosing "Archivo" switches them
    // off.
    EXPECT_FALSE(child<QPushButton>(&f, "bbtnSetup")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(&f, "editCopies")->isEnabled());
    // A name of blanks counts as no name, in line with the trimming done at OK.
    for (const char* t : {"", "   "}) {
        name->setText(t);
        EXPECT_FALSE(ok->isEnabled()) << '"' << t << '"';
    }
    name->setText("r");
    EXPECT_TRUE(ok->isEnabled());

    // The save dialog: the filter chosen there picks the list's item (filter n, item n - 1).
    QTemporaryDir dir;
    const QStringList filters = f.filterEntries();
    ASSERT_EQ(filters.size(), 6);
    EXPECT_EQ(filters[2], "Adobe Acrobat (PDF) (*.pdf)");
    EXPECT_EQ(filters[3], "Web Page (HTML) (*.html *.htm)");
    // Queues the answer before the click that opens the save dialog. The third filter is the PDF
    // one, so item 2 of the list is expected.
    script.file(dir.filePath("salida"), "Adobe Acrobat (PDF) (*.pdf)");
    QTest::mouseClick(child<QWidget>(&f, "FileNameSB"), Qt::LeftButton);
    EXPECT_EQ(script.last(), "Guardar como");
    // The name comes back as chosen, without ".pdf"; the extension is added at OK, not here.
    EXPECT_EQ(name->text(), dir.filePath("salida"));
    EXPECT_EQ(list->currentText(), "Adobe Acrobat (PDF)");
    // No filter is given this time. "htm" is the second pattern of the HTML entry, so every
    // pattern of an entry has to be compared and not just the first.
    script.file(dir.filePath("otra.htm"));   // by extension: the HTML entry
    QTest::mouseClick(child<QWidget>(&f, "FileNameSB"), Qt::LeftButton);
    EXPECT_EQ(list->currentText(), "Web Page (HTML)");
    script.file("");   // cancelled: nothing changes
    QTest::mouseClick(child<QWidget>(&f, "FileNameSB"), Qt::LeftButton);
    EXPECT_EQ(name->text(), dir.filePath("otra.htm"));

    // Configurar: the system's printer dialog, then the label again.
    script.yes();
    // "Archivo" is still chosen and keeps bbtnSetup disabled, so another destination has to be
    // picked before the click.
    child<QRadioButton>(&f, "PreviewRB")->setChecked(true);
    ASSERT_TRUE(child<QPushButton>(&f, "bbtnSetup")->isEnabled());
    child<QPushButton>(&f, "bbtnSetup")->click();
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Printer);
    EXPECT_EQ(script.last(), "Configurar impresora");
    EXPECT_EQ(child<QLabel>(&f, "PrinterLabel")->text(), "Laser en LPT1:");
    // No scripted answer is left over, so each dialog expected above really opened.
    EXPECT_EQ(script.unused(), 0);
}

// Each row gives what the job allows and asks for, and the choice the dialog must fall back to
// without printers. A job bound for the printer moves to the preview, or to the file if preview is
// not allowed. One already bound for a file stays there, and with neither allowed nothing is
// checked.
TEST(PageSetupForm, WithoutPrintersPreviewAndFileAreOffered) {
    page::PrinterScript none;
    struct Row {
        bool previewAllowed, fileAllowed;
        Destination destination;
        const char* checked;   // "" none
    };
    for (const Row& r : {Row{true, true, Destination::Printer, "PreviewRB"}, Row{false, true, Destination::Printer, "FileRB"},
                         Row{true, true, Destination::File, "FileRB"}, Row{false, false, Destination::Printer, ""}}) {
        Job job;
        job.settings.allowPreview = r.previewAllowed;
        job.settings.allowFile = r.fileAllowed;
        job.settings.destination = r.destination;
        // A value other than 1 shows that the disabled copies box still displays the job's own
        // setting.
        job.settings.copies = 2;
        TdtSetupForm f(job);
        SCOPED_TRACE(r.checked);
        EXPECT_EQ(child<QLabel>(&f, "PrinterLabel")->text(), "No hay impresoras instaladas!");
        for (const char* name : {"PrinterRB", "editCopies", "cboxCollate", "cboxDuplex", "bbtnSetup"})
            EXPECT_FALSE(child<QWidget>(&f, name)->isEnabled()) << name;
        auto* preview = child<QRadioButton>(&f, "PreviewRB");
        auto* file = child<QRadioButton>(&f, "FileRB");
        EXPECT_EQ(preview->isEnabled(), r.previewAllowed);
        EXPECT_EQ(file->isEnabled(), r.fileAllowed);
        EXPECT_EQ(preview->isChecked(), QLatin1String(r.checked) == "PreviewRB");
        EXPECT_EQ(file->isChecked(), QLatin1String(r.checked) == "FileRB");
        EXPECT_EQ(child<QLineEdit>(&f, "editCopies")->text(), "2");
        // In the two "FileRB" rows the name is still empty, and in the last row nothing is chosen,
        // so OK is enabled in the first row alone.
        EXPECT_EQ(child<QPushButton>(&f, "bbtnOK")->isEnabled(), preview->isChecked());   // a file needs its name
    }
    // With printers, what the run settings do not allow is disabled.
    page::PrinterScript printers;
    printers.install("Laser");
    Job job;
    job.settings.allowFile = false;
    job.settings.allowCollate = false;
    job.settings.destination = Destination::Preview;
    TdtSetupForm f(job);
    EXPECT_TRUE(child<QRadioButton>(&f, "PreviewRB")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&f, "FileRB")->isEnabled());
    // Copies are disabled for a file, so the printer is chosen first. The collate box can then be
    // off only because of allowCollate, as the enabled duplex box beside it shows.
    child<QRadioButton>(&f, "PrinterRB")->setChecked(true);
    EXPECT_FALSE(child<QCheckBox>(&f, "cboxCollate")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(&f, "cboxDuplex")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(&f, "editCopies")->isEnabled());
}

// Sets the options in the dialog and compares them with what the scripted printer received. The
// arguments of install() are name, port, whether it is the default, and page size.
TEST(PageJob, CopiesCollationAndDuplexReachThePrinter) {
    PageScript script;
    page::PrinterScript printers;
    // The default is installed second, so a job that merely took the first printer would fail
    // here.
    printers.install("Matriz", "LPT1:").install("Laser Oficina", "", true, {8.27, 11.69});
    struct Row {
        const char* copies;
        bool collate;
        bool duplex;
        int wantCopies;
        page::Duplex wantDuplex;
    };
    // The copies text must be a number as a whole: "3" gives 3, while "3a" and the empty text give
    // 1 and not an error. A duplex box ticked by the user means LongSide.
    for (const Row& r : {Row{"3", true, false, 3, page::Duplex::None}, Row{"3a", false, true, 1, page::Duplex::LongSide},
                         Row{"", false, false, 1, page::Duplex::None}}) {
        Job job = threePages();
        // Queued before run(), which opens the dialog and returns after it has closed. The handler
        // works the dialog from inside that call, so it can use `r` and the other locals by
        // reference.
        script.modal([&](kit::Window* w) {
            EXPECT_EQ(w->windowTitle(), "Opciones");
            EXPECT_EQ(child<QLabel>(w, "PrinterLabel")->text(), "Laser Oficina");   // the default
            child<QLineEdit>(w, "editCopies")->setText(r.copies);
            child<QCheckBox>(w, "cboxCollate")->setChecked(r.collate);
            child<QCheckBox>(w, "cboxDuplex")->setChecked(r.duplex);
            child<QPushButton>(w, "bbtnOK")->click();
        });
        EXPECT_EQ(job.run(), Outcome::Printed);
        EXPECT_EQ(script.last(), "TdtSetupForm");
        ASSERT_FALSE(printers.jobs().isEmpty());
        const page::SentJob& sent = printers.jobs().last();
        EXPECT_EQ(sent.printer, "Laser Oficina");
        EXPECT_EQ(sent.copies, r.wantCopies) << r.copies;
        EXPECT_EQ(sent.collate, r.collate);
        EXPECT_EQ(sent.duplex, r.wantDuplex);
        EXPECT_EQ(sent.title, "Orden de compra No. 0001-15");
        EXPECT_EQ(sent.pages, 3);
        EXPECT_EQ(sent.paper, QSizeF(8.27, 11.69));   // drawn at the printer's page size
        // Pages count from 0, so pages[2] is the third one.
        EXPECT_EQ(sent.document.pages[2].texts().front()->text, "Página 3");
    }
    EXPECT_EQ(printers.jobs().size(), 3);

    // A printer already in a duplex mode keeps it when the box stays ticked.
    Job job = threePages();
    // The tick box can say just yes or no, while the job knows two duplex modes. An untouched tick
    // must leave ShortSide alone and not turn it into the LongSide that a fresh tick gives.
    job.settings.duplex = page::Duplex::ShortSide;
    script.modal([](kit::Window* w) {
        EXPECT_TRUE(child<QCheckBox>(w, "cboxDuplex")->isChecked());
        child<QPushButton>(w, "bbtnOK")->click();
    });
    EXPECT_EQ(job.run(), Outcome::Printed);
    EXPECT_EQ(printers.jobs().last().duplex, page::Duplex::ShortSide);
}

// Runs one job twice. "MATRIZ" finds "Matriz" although it is not the default, and the name of a
// printer that is not installed falls back to "Laser" without an error.
TEST(PageJob, PrinterByNameWithoutRegardToCaseElseTheDefault) {
    page::PrinterScript printers;
    printers.install("Matriz", "", false, {8.5, 5.5}).install("Laser", "", true);
    Job job = threePages();
    job.setupStep = false;   // straight to the printer
    job.printer = "MATRIZ";
    EXPECT_EQ(job.run(), Outcome::Printed);
    EXPECT_EQ(printers.jobs().last().printer, "Matriz");
    // The job sets no paper of its own here, so its pages take the size of the printer found.
    EXPECT_EQ(printers.jobs().last().paper, QSizeF(8.5, 5.5));
    job.printer = "No instalada";
    // A paper set on the job wins over the printer's page size, both in what is sent and in the
    // recording kept by the job.
    job.paper = QSizeF(4, 6);   // custom paper
    EXPECT_EQ(job.run(), Outcome::Printed);
    EXPECT_EQ(printers.jobs().last().printer, "Laser");
    EXPECT_EQ(printers.jobs().last().paper, QSizeF(4, 6));
    EXPECT_EQ(job.document().pages[0].size, QSizeF(4, 6));
}

// Without printers a paper job opens the options dialog even when its setup step is off, which is
// why the loop expects the same from both values. The same job then runs three times: cancelled,
// written as PDF and previewed.
TEST(PageJob, WithoutPrintersAPaperJobOffersTheDialogOnThePreview) {
    PageScript script;
    page::PrinterScript none;
    QTemporaryDir dir;
    for (bool setupStep : {false, true}) {
        SCOPED_TRACE(setupStep);
        // Cancelled: nothing drawn, nothing said.
        Job job = threePages();
        job.setupStep = setupStep;
        std::vector<Outcome> after;
        // Called for cancelled jobs too, and once per run: the vector must hold exactly one entry
        // after the first.
        job.afterJob = [&](Job&, Outcome o) { after.push_back(o); };
        script.modal([](kit::Window* w) {
            expectOfferedWithoutPrinters(w);
            child<QPushButton>(w, "bbtnCancel")->click();
        });
        EXPECT_EQ(job.run(), Outcome::Cancelled);
        EXPECT_EQ(after, std::vector<Outcome>({Outcome::Cancelled}));

        // "Archivo" as PDF: the file, read back.
        const QString path = dir.filePath(QStringLiteral("orden%1").arg(setupStep));
        // The path is typed without an extension, so the file to read back is path + ".pdf". Each
        // pass of the loop has a file name of its own.
        script.modal([&](kit::Window* w) { chooseAsPdf(w, path); });
        EXPECT_EQ(job.run(), Outcome::Written);
        // "-" makes pdftotext write to its standard output, which runTool returns; should the tool
        // fail, that is a test failure of its own.
        EXPECT_TRUE(runTool("pdftotext", {path + ".pdf", "-"}).contains("Página 3"));

        // The same job again proposes the file; the preview.
        script.modal([](kit::Window* w) {
            EXPECT_TRUE(child<QRadioButton>(w, "FileRB")->isChecked());
            child<QRadioButton>(w, "PreviewRB")->setChecked(true);
            child<QPushButton>(w, "bbtnOK")->click();
        });
        // The second window of the same run: scripted handlers are taken in the order queued,
        // first the options dialog and then the preview.
        script.modal([](kit::Window* w) { EXPECT_EQ(qobject_cast<page::TFormMyPreview*>(w)->pageCount(), 3); });
        EXPECT_EQ(job.run(), Outcome::Previewed);
    }
    EXPECT_FALSE(script.texts().contains("No hay impresoras instaladas."));
    EXPECT_EQ(script.unused(), 0);
    EXPECT_TRUE(none.jobs().isEmpty());

    // Only a job that still asks for paper after its own setup is told there is none.
    Job job = threePages();
    // onSetup stands in for the options dialog, so no modal is scripted. By asking for the printer
    // again it leaves the job nowhere to go, and run() ends in the error box.
    job.onSetup = [](Job& j) {
        j.settings.destination = Destination::Printer;
        return true;
    };
    EXPECT_EQ(job.run(), Outcome::Failed);
    EXPECT_EQ(script.last(), "No hay impresoras instaladas.");
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Error);

    // Files and `deliver` never look for a printer, with or without a setup step.
    job = toFile(dir.filePath("orden.txt"), FileFormat::Txt);
    EXPECT_EQ(job.run(), Outcome::Written);
    job = threePages();
    job.setupStep = false;
    int delivered = 0;
    // `deliver` receives the finished recording in place of a printer or file. Returning true
    // makes the outcome Written, although the destination was left at its default and no file is
    // named.
    job.deliver = [&](const page::Document& d, QString*) {
        delivered = d.pageCount();
        return true;
    };
    EXPECT_EQ(job.run(), Outcome::Written);
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(script.unused(), 0);
}

// configurePrinter() stores a choice for the whole program, which later jobs read when they run.
// The test sets it to a printer and then to a PDF file, and checks which jobs follow it.
TEST(PageJob, TheProgramsPrinterChoiceStandsForTheDefault) {
    PageScript script;
    page::PrinterScript printers;
    printers.install("Matriz").install("Laser", "", true);
    QTemporaryDir dir;
    // Configurar impresora on a printer: jobs without a printer of their own print there.
    script.printOn("Matriz");
    EXPECT_TRUE(page::configurePrinter());
    EXPECT_EQ(script.last(), "Configurar impresora");
    Job job = threePages();
    job.setupStep = false;
    EXPECT_EQ(job.run(), Outcome::Printed);
    EXPECT_EQ(printers.jobs().last().printer, "Matriz");
    job.printer = "Laser";   // a job's own printer still wins
    EXPECT_EQ(job.run(), Outcome::Printed);
    EXPECT_EQ(printers.jobs().last().printer, "Laser");

    // On a PDF file: jobs bound for the printer write it, without a dialog or with it
    // proposing that file; a cancelled setup keeps the choice.
    const QString pdf = dir.filePath("impreso.pdf");
    // Refusing the dialog makes configurePrinter() return false, and the earlier "Matriz" must
    // survive.
    script.no();
    EXPECT_FALSE(page::configurePrinter());
    EXPECT_EQ(page::printerChoice().printer, "Matriz");
    script.printToFile(pdf);
    EXPECT_TRUE(page::configurePrinter());
    // A new job is needed, since the last one names "Laser" itself and a job's own printer goes
    // before the program's choice.
    job = threePages();
    job.setupStep = false;
    // Written and not Printed, though the job itself still asks for the default destination: the
    // program's choice has turned the printer into a file.
    EXPECT_EQ(job.run(), Outcome::Written);
    EXPECT_TRUE(runTool("pdftotext", {pdf, "-"}).contains("Página 2"));
    job = threePages();
    script.modal([&](kit::Window* w) {
        EXPECT_TRUE(child<QRadioButton>(w, "FileRB")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "editFileName")->text(), pdf);
        EXPECT_EQ(child<QComboBox>(w, "cboxFormat")->currentText(), "Adobe Acrobat (PDF)");
        child<QPushButton>(w, "bbtnCancel")->click();
    });
    EXPECT_EQ(job.run(), Outcome::Cancelled);
    // Two jobs, one on "Matriz" and one on "Laser"; neither the run written as PDF nor the
    // cancelled one reached a printer.
    EXPECT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(script.unused(), 0);
}

// Each hook adds to one list, so a single comparison checks both which hooks ran and in what
// order.
TEST(PageJob, HooksRunInOrderAndTheBodyDrawsAtTheChosenPaper) {
    page::PrinterScript printers;
    printers.install("Laser", "", true);
    QStringList calls;
    Job job;
    job.onSetup = [&](Job& j) {
        calls << "setup";
        j.settings.destination = Destination::Printer;
        return true;
    };
    // Runs after the setup and before the canvas exists. That is why a paper or title set here
    // still counts: the body sees 5x7, and the printed job carries the new title.
    job.beforePrint = [&](Job& j) {
        calls << "before";
        j.paper = QSizeF(5, 7);
        j.title = "Titulo del trabajo";
    };
    job.body = [&](page::Canvas& c) {
        calls << QStringLiteral("body %1x%2").arg(c.pageWidth()).arg(c.pageHeight());
        c.text(1, 1, "x");
    };
    job.afterJob = [&](Job&, Outcome o) { calls << (o == Outcome::Printed ? "after printed" : "after other"); };
    EXPECT_EQ(job.run(), Outcome::Printed);
    EXPECT_EQ(calls, QStringList({"setup", "before", "body 5x7", "after printed"}));
    EXPECT_EQ(printers.jobs().last().title, "Titulo del trabajo");
    EXPECT_EQ(job.document().title, "Titulo del trabajo");

    calls.clear();
    // Returning false from onSetup cancels the job: beforePrint and the body are skipped, while
    // afterJob still runs and gets the outcome.
    job.onSetup = [&](Job&) {
        calls << "setup";
        return false;
    };
    EXPECT_EQ(job.run(), Outcome::Cancelled);
    EXPECT_EQ(calls, QStringList({"setup", "after other"}));
    // Still the one job of the first run.
    EXPECT_EQ(printers.jobs().size(), 1);
}

// Starts from a file with known contents and takes a job through cancel, a failing body and a bad
// path, checking that the file is untouched after the first two. The last run then succeeds and
// replaces it.
TEST(PageJob, CancelledOrFailedJobsLeaveTheFileAsItWas) {
    PageScript script;
    page::PrinterScript printers;
    printers.install("Laser");
    QTemporaryDir dir;
    const QString old = dir.filePath("orden.pdf");
    ASSERT_TRUE(writeBytes(old, "anterior"));

    // Cancel in the dialog: nothing written, nothing recorded.
    Job job = threePages();
    job.settings.destination = Destination::File;
    job.settings.format = FileFormat::Pdf;
    job.settings.outputFile = old;
    bool bodyRan = false;
    // The original body is copied out before job.body is replaced; a wrapper that called job.body
    // itself would call itself without end.
    auto draw = job.body;
    job.body = [&](page::Canvas& c) {
        bodyRan = true;
        draw(c);
    };
    script.modal([](kit::Window* w) {
        EXPECT_TRUE(child<QRadioButton>(w, "FileRB")->isChecked());
        EXPECT_EQ(child<QComboBox>(w, "cboxFormat")->currentText(), "Adobe Acrobat (PDF)");
        child<QPushButton>(w, "bbtnCancel")->click();
    });
    EXPECT_EQ(job.run(), Outcome::Cancelled);
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(readBytes(old), "anterior");
    EXPECT_TRUE(printers.jobs().isEmpty());

    // A body that fails: the message, and the old file stays whole.
    job.setupStep = false;
    // Throws after something has been drawn. run() turns the exception into a Failed outcome and
    // an error box with its text, so callers need no try block.
    job.body = [](page::Canvas& c) {
        c.text(1, 1, "a medias");
        throw std::runtime_error("Error de lectura");
    };
    EXPECT_EQ(job.run(), Outcome::Failed);
    EXPECT_EQ(script.last(), "Error de lectura");
    EXPECT_EQ(readBytes(old), "anterior");
    // The old file is the sole entry, so no partial or temporary file was left beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"orden.pdf"}));

    // An unwritable path: its message, the job fails.
    job = toFile(dir.filePath("no/hay/carpeta.txt"), FileFormat::Txt);
    EXPECT_EQ(job.run(), Outcome::Failed);
    EXPECT_EQ(script.last(), "No se pudo crear el archivo " + dir.filePath("no/hay/carpeta.txt"));
    EXPECT_EQ(job.error(), script.last());

    // A complete job replaces the file.
    job.settings.format = FileFormat::Pdf;
    job.settings.outputFile = old;
    EXPECT_EQ(job.run(), Outcome::Written);
    EXPECT_TRUE(runTool("pdftotext", {old, "-"}).contains("Página 3"));
}

TEST(PageJob, PreviewDestinationShowsThePagesInThePreviewWindow) {
    PageScript script;
    page::PrinterScript printers;
    printers.install("Laser");
    Job job = threePages();
    job.settings.destination = Destination::Preview;
    job.setupStep = false;
    int pages = 0;
    // The preview is examined while run() has it open. A failed ASSERT leaves just this lambda,
    // but `pages` then stays 0 and the check after run() fails as well.
    script.modal([&](kit::Window* w) {
        auto* p = qobject_cast<page::TFormMyPreview*>(w);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), "Vista preliminar");
        EXPECT_TRUE(p->isVisible());
        pages = p->pageCount();
    });
    EXPECT_EQ(job.run(), Outcome::Previewed);
    EXPECT_EQ(script.last(), "Vista preliminar");
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(printers.jobs().isEmpty());
}
