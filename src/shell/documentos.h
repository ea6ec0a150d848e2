#pragma once
// Frames of the windows that keep the PDF documents of one record (an article, a fixed
// asset) in a table of their own: the record's key column, the document's item and
// title, and the file's bytes.
//
// TMarcoDocumentos: the record's code and name on top, its documents (the window adds the
//   grid's columns) re-read on every activation, and the current one in a PDF viewer. F5
//   opens the new-document window with the record's code in a hand-off field; F3 deletes
//   the current document after "Desea borrar definitivamente el documento <title>?" when
//   the user holds the right, otherwise the refusal closes the window; Esc closes. The
//   viewer shows the document from memory unless the window names a working file for it
//   (archivo_vista): then only the current row's file exists, and none once it closes.
// TMarcoNuevoDocumento: the record's code and name, "Título doc.:" and a button that picks
//   the PDF file, shown at once. F2 stores the document with item 0, for which the
//   database gives the record's next item; a refused write keeps the window as it is.
//   Esc leaves.
//
// A window ends its constructor with abra_documentos / abra_documento, giving the record's
// name.

#include "shell/marcos.h"

#include <functional>

class QLineEdit;
class QPdfDocument;
class QPdfView;

// The table of the documents and the caption of the record's code.
struct TablaDocumentos {
    const char* tabla;      // ARTICULO_DOCUMENTOS
    const char* clave;      // ARTI_COD
    const char* item;       // ARDO_ITEM
    const char* titulo;     // ARDO_NOMBRE
    const char* archivo;    // ARDO_ARCHIVO
    const char* etiqueta;   // "Artículo:"
};

class TMarcoDocumentos : public TMarco {
    Q_OBJECT
public:
    TMarcoDocumentos(QWidget* parent, const QString& nombre, const QString& titulo, const TablaDocumentos& tabla,
                     const QString& codigo);
    ~TMarcoDocumentos() override;

    const TablaDocumentos tabla;
    const QString codigo;             // the record
    ds::ClientDataset* CDocumentos;   // the record's documents, by item
    QLineEdit* ECodigo;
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

protected:
    // The window's own parts, set before abra_documentos.
    QString clase_nuevo;              // the new-document window
    QString* entrega = nullptr;       // the hand-off field it takes the record's code from
    QString modulo;                   // the right to delete: (modulo, opcion)
    int opcion = 0;
    // The working file (a name in the folder of PDF files) a document is shown from; none:
    // shown from memory.
    std::function<QString(const QString& item)> archivo_vista;

    void abra_documentos(const std::function<QString()>& descripcion);

private:
    void muestre();
    void quite_archivo();
};

class TMarcoNuevoDocumento : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoNuevoDocumento(QWidget* parent, const QString& nombre, const QString& titulo, const TablaDocumentos& tabla,
                         const QString& codigo);

    const TablaDocumentos tabla;
    const QString codigo;            // the record
    ds::ClientDataset* CDocumento;   // the new document
    QLineEdit* ECodigo;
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

protected:
    QString no_pdf;   // the refusal of a file that is no PDF ("": the one naming the file)

    void abra_documento(const std::function<QString()>& descripcion);
};
