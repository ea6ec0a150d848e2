#pragma once
// "Cruces de documentos": the documents crossed with one document (those it was made from
// and those that used it), as CRUCES_DOCUMENTOS reports them, newest first. The opener
// writes the type code (Tfdm.tipo_documento) and the id (Tfdm.id_documento); both are read
// at creation and left as they are. F4 or Enter opens the consultation of the selected
// row's type with its id in that type's hand-off field; types without a consultation open
// nothing.

#include "shell/marcos.h"

class Tfcrucesdoc : public TMarco {
    Q_OBJECT
public:
    explicit Tfcrucesdoc(QWidget* parent = nullptr);

    ds::ClientDataset* CCrucesdoc = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::Navigator* DBNavigator1 = nullptr;
    QPushButton *BConsultar = nullptr, *BSalir = nullptr;

    void consulte();

    // Hand-off field ("Class.field") and consultation window of a document type; empty
    // for a type without one.
    struct Consulta {
        const char* campo;
        const char* ventana;
    };
    static Consulta consulta(int tipo);

private:
    int tipo_ = 0, id_ = 0;
};
