#pragma once
// The PDF documents stored for a third party (TERCERO_DOCUMENTOS).
// - Tfdocsterc, "Documentos por tercero": the documents of the tax id in
//   Tfdmter.nit_consulta, the current one shown in a PDF viewer from a working file
//   "pdf" + tax id + item + ".pdf" in the application directory (else the temporary
//   folder). Only the current document's file exists: the one left is deleted when the
//   row changes, and the last one when the window closes. F5 adds a document, F3 deletes
//   one (option 12).
// - Tfnvodocterc, "Registrar documento del tercero": a title and a PDF file for the tax
//   id in Tfdmter.nit_consulta, saved with the tax id's next item.

#include "shell/marcos.h"

class QLineEdit;
class QPdfDocument;
class QPdfView;

class Tfdocsterc : public TMarco {
    Q_OBJECT
public:
    explicit Tfdocsterc(QWidget* parent = nullptr);
    ~Tfdocsterc() override;

    QString nit;
    ds::ClientDataset* CDocumentos;   // items and titles of the tax id's documents
    QLineEdit* ENit;
    QLineEdit* ENombre;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BNuevo;
    QPushButton* BBorrar;
    QPushButton* BSalir;

    QString archivo;   // the working file on show ("" when none)

    // The working file of a document: "pdf" + tax id + item + ".pdf" in the folder of PDF
    // files; characters of the tax id that could leave the folder become "_".
    static QString archivo_de(const QString& nit, int item);

    void lea();        // re-reads the list (every activation)
    void nuevo();      // F5
    void borre();      // F3

private:
    void muestre();    // the current document into its working file and the viewer
    void suelte();     // the viewer lets its file go and the file is deleted
};

class Tfnvodocterc : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfnvodocterc(QWidget* parent = nullptr);

    ds::ClientDataset* CDocumento;   // the new TERCERO_DOCUMENTOS row
    QLineEdit* ENit;
    QLineEdit* ENombre;
    QLineEdit* ETitulo;
    QPushButton* BArchivo;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BGrabar;
    QPushButton* BCancela;

    // Asks for a PDF file and keeps its bytes in the row; false when cancelled or refused.
    bool cargue_pdf();
};
