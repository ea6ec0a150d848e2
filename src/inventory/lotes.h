#pragma once
// "Lotes": the lots of one article in one warehouse that hold stock (LISTA_LOTES), with
// their balance and expiry. Reads Tfdm.articulo_consulta and Tfdm.bodega_lotes at
// creation (clearing neither) and again at each activation; hands nothing back.

#include "shell/marcos.h"

class Tflistalotes : public TMarco {
    Q_OBJECT
public:
    explicit Tflistalotes(QWidget* parent = nullptr);

    ds::ClientDataset* CLotes = nullptr;   // LOTE, SALDO, VENCE
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit* EArticulo = nullptr;

private:
    void lea();
    QString articulo_, bodega_;
};
