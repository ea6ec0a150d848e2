#pragma once
// PDF documents attached to an article (the article from Tfdm.codigo_detalle):
// - Tfdocsarti, "Documentos por artículo": the article's documents, re-read on every
//   activation, and a viewer of the current one, written first to the working file
//   "pdf" + code + item + ".pdf" in the application directory (a temporary folder when
//   that cannot be written), which is deleted when the list leaves the row; F5 adds one,
//   F3 deletes one with the right ("FACTURACION", 1), whose refusal closes the window.
// - Tfnvodocarti, "Registrar documento al articulo": a title and a PDF file; the document
//   takes the article's next item when stored.

#include "shell/documentos.h"

class Tfdocsarti : public TMarcoDocumentos {
    Q_OBJECT
public:
    explicit Tfdocsarti(QWidget* parent = nullptr);

    const QString& articulo = codigo;
};

class Tfnvodocarti : public TMarcoNuevoDocumento {
    Q_OBJECT
public:
    explicit Tfnvodocarti(QWidget* parent = nullptr);

    const QString& articulo = codigo;
};
