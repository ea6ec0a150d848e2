#pragma once
// TdtSetupForm, the print options dialog: printer, copies, collation, duplex and the
// destination (printer, preview or a file in one of the job's formats). It works on a
// job's run settings and writes them back on OK.

#include "platform/page/job.h"
#include "platform/kit/window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace page {

class TdtSetupForm : public kit::Window {
    Q_OBJECT
public:
    explicit TdtSetupForm(Job& job, QWidget* parent = nullptr);

    // The save dialog's filter entries, one per format of the list, in its order.
    QStringList filterEntries() const;
    QList<FileFormat> formats() const { return formats_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refreshPrinterLabel();
    void destinationChanged();
    void browse();
    void configure();
    void accept();

    Job& job_;
    QList<FileFormat> formats_;
    QString printerName_;
    bool hasPrinter_ = false;
    QLabel* PrinterLabel;
    QRadioButton *PrinterRB, *PreviewRB, *FileRB;
    QLineEdit* editFileName;
    QToolButton* FileNameSB;
    QComboBox* cboxFormat;
    QLineEdit* editCopies;
    QCheckBox *cboxCollate, *cboxDuplex;
    QPushButton *bbtnSetup, *bbtnOK, *bbtnCancel;
};

// The default setup step of a job: the dialog shown modally; false when cancelled.
bool runSetupDialog(Job& job);

// Archivo -> Configurar impresora: the system's print dialog on the program's printer
// choice; on OK its printer, or its "print to file" PDF file, becomes the choice
// (setPrinterChoice). False when cancelled.
bool configurePrinter(QWidget* parent = nullptr);

} // namespace page
