#pragma once
// PDF documents of a fixed asset:
// - Tfdocsact, "Documentos por activo": the asset's documents (the asset from
//   Tfdmcnt.activo_elegido, taken at creation), re-read on every activation, and a viewer
//   of the current one, shown from memory (no file is written); F5 adds one, F3 deletes
//   one with the right ("CONTABILIDAD", 12), whose refusal closes the window.
// - Tfnvodocact, "Registrar documento al activo": a title and a PDF file; the document
//   takes the asset's next item when stored. A refused write keeps the window as typed.

#include "shell/marcos.h"

class QLineEdit;
class QPdfDocument;
class QPdfView;

class Tfdocsact : public TMarco {
    Q_OBJECT
public:
    explicit Tfdocsact(QWidget* parent = nullptr);

    const QString activo;
    ds::ClientDataset* CDocumentos;   // ACTIVOS_DOCUMENTOS of the asset
    QLineEdit* EActivo;
    QLineEdit* EDescripcion;
    kit::Grid* DBGridEh1;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BNuevo;
    QPushButton* BBorrar;
    QPushButton* BSalir;

    void nuevo();   // F5
    void borre();   // F3
    void lea();     // re-reads the list, back on the row that was current

private:
    void muestre();
};

class Tfnvodocact : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfnvodocact(QWidget* parent = nullptr);

    const QString activo;
    ds::ClientDataset* CDocumento;   // the new ACTIVOS_DOCUMENTOS row
    QLineEdit* EActivo;
    QLineEdit* EDescripcion;
    QLineEdit* ETitulo;
    QPushButton* BArchivo;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BGrabar;
    QPushButton* BCancela;

    // Asks for a PDF file and keeps it in the document; false when cancelled or refused.
    bool cargue_pdf();
};
