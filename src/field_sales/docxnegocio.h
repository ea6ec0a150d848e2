#pragma once
// Tfdocxnegocio, "Documentos por proyecto": the project of Tfdmfact.negocio_elegido (read
// and cleared) with its description, and the live documents that name it
// (DOCUMENTOS_PROYECTO), newest id first.

#include "shell/marcos.h"

class Tfdocxnegocio : public TMarco {
    Q_OBJECT
public:
    explicit Tfdocxnegocio(QWidget* parent = nullptr);

    ds::ClientDataset* CDocumentos;   // DOCUMENTOS_PROYECTO (:NUMERO)
    kit::Grid* DBGridEh1;
    QLineEdit* ENumero;
    QLineEdit* ENombre;
};
