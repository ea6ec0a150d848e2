#pragma once
// Notes of a document. Tfnotasdoc, "Notas al documento", lists the notes of the document
// named by the hand-off fields Tfdm.tipo_documento / Tfdm.id_documento and shows the text
// and the attached PDF of the selected note; Tfnvanotadoc, "Registrar Nota al documento",
// adds one (text, type, summary and an optional PDF kept in NODO_ARCHIVO).

#include "platform/ds/dataset.h"
#include "platform/kit/window.h"
#include "shell/marcos.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;

namespace kit {
class Grid;
class Navigator;
} // namespace kit

namespace notas {
// Folder of the PDF files shown by the list: the application directory when it exists
// and can be written, else the system's temporary folder.
QString carpeta_pdf();
// "pdf" + the note type's name + ".pdf", with every character that could leave the
// folder or is not allowed in a file name replaced by "_".
QString nombre_pdf(const QString& tipo_nota);
// A PDF viewer filling `panel`, over a document of its own (returned in `documento`).
QPdfView* visor(QWidget* panel, QPdfDocument*& documento);
// Asks for a PDF file ("Archivo Adobe PDF (*.pdf)") and reads it. Its bytes, with its path
// in *ruta; nothing when cancelled, and nothing after an error box when the file cannot be
// read or is not a PDF (the box says `no_pdf` when given, else names the file).
std::optional<QByteArray> elija_pdf(QWidget* parent, QString* ruta = nullptr, const QString& no_pdf = {});
// Shows `pdf` in `documento` straight from memory, writing no file; empty bytes just clear
// the viewer. False, after a status-bar warning, when the bytes cannot be shown as a PDF.
bool muestre_pdf(QPdfDocument* documento, const QByteArray& pdf);
// Writes `pdf` as the file `nombre` of carpeta_pdf() and shows it in `documento`. The
// file's path; "" (after a status-bar warning) when it could not be written.
QString muestre_pdf(QPdfDocument* documento, const QByteArray& pdf, const QString& nombre);
} // namespace notas

class Tfnotasdoc : public kit::Window {
    Q_OBJECT
public:
    explicit Tfnotasdoc(QWidget* parent = nullptr);
    ~Tfnotasdoc() override;

    int tipo = 0;        // document type
    int documento = 0;   // document id

    ds::ClientDataset* CNotas;   // BUSQUEDA_NOTASDOC(type, id)
    kit::Grid* DBGridEh1;
    QPlainTextEdit* DBMemo1;
    kit::Navigator* DBNavigator1;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BNueva;
    QPushButton* BCancela;

    QString archivo_pdf;   // file of the PDF shown ("" when none)

    void nueva();          // F5
    void lea_notas();      // re-reads the list (on every activation)

private:
    void muestre_nota();
    bool valida_ = false;
};

class Tfnvanotadoc : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfnvanotadoc(QWidget* parent = nullptr);

    ds::ClientDataset* CTiponota;   // types offered to users
    ds::ClientDataset* CNota;       // NOTAS_DOCUMENTO, the new row (id from CAMBIE_IDNOTADOC)

    QLineEdit* EUsuario;
    QLineEdit* EFecha;
    QComboBox* CBTipo;
    QLineEdit* EResumen;
    QLineEdit* EArchivo;
    QPushButton* BArchivo;
    QPlainTextEdit* MTexto;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BGrabar;
    QPushButton* BCancela;

    // Asks for a PDF file and keeps its contents in the note; false when cancelled or
    // refused.
    bool cargue_pdf();
};
