#pragma once
// PDF documents of a fixed asset (the asset from Tfdmcnt.activo_elegido, taken at
// creation):
// - Tfdocsact, "Documentos por activo": the asset's documents, re-read on every
//   activation, and a viewer of the current one, shown from memory (no file is written);
//   F5 adds one, F3 deletes one with the right ("CONTABILIDAD", 12), whose refusal closes
//   the window.
// - Tfnvodocact, "Registrar documento al activo": a title and a PDF file; the document
//   takes the asset's next item when stored. A refused write keeps the window as typed.

#include "shell/documentos.h"

class Tfdocsact : public TMarcoDocumentos {
    Q_OBJECT
public:
    explicit Tfdocsact(QWidget* parent = nullptr);

    const QString& activo = codigo;
};

class Tfnvodocact : public TMarcoNuevoDocumento {
    Q_OBJECT
public:
    explicit Tfnvodocact(QWidget* parent = nullptr);

    const QString& activo = codigo;
};
