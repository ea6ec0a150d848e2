#pragma once
// PDF documents attached to an article:
// - Tfdocsarti, "Documentos por artículo": the article's documents, re-read on every
//   activation, and a viewer of the current one, written first to the working file
//   "pdf" + code + item + ".pdf" in the application directory (a temporary folder when
//   that cannot be written), which is deleted when the list leaves the row; F5 adds one,
//   F3 deletes one with the right ("FACTURACION", 1), whose refusal closes the window.
// - Tfnvodocarti, "Registrar documento al articulo": a title and a PDF file; the document
//   takes the article's next item when stored.

#include "shell/marcos.h"

class QLineEdit;
class QPdfDocument;
class QPdfView;

class Tfdocsarti : public TMarco {
    Q_OBJECT
public:
    explicit Tfdocsarti(QWidget* parent = nullptr);
    ~Tfdocsarti() override;

    const QString articulo;
    ds::ClientDataset* CDocumentos;   // ARTICULO_DOCUMENTOS of the article
    QLineEdit* EArticulo;
    QLineEdit* EDescripcion;
    kit::Grid* DBGridEh1;
    QWidget* PVisor;
    QPdfView* Visor;
    QPdfDocument* Documento;
    QPushButton* BNuevo;
    QPushButton* BBorrar;
    QPushButton* BSalir;

    QString archivo_pdf;   // the working file of the row on show ("" when none)

    void nuevo();   // F5
    void borre();   // F3
    void lea();     // re-reads the list, back on the row that was current

    static inline const QString kSinAcceso =
        QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");

private:
    void muestre();
    void quite_archivo();
};

class Tfnvodocarti : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfnvodocarti(QWidget* parent = nullptr);

    const QString articulo;
    ds::ClientDataset* CDocumento;   // the new ARTICULO_DOCUMENTOS row
    QLineEdit* EArticulo;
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
