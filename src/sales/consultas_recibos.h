#pragma once
// The cash receipt (61) and provisional receipt (65) consultations, on the consultation
// frame: header, payment forms, the customer-payment panel with the documents paid, the
// crossed payables and the crossings of the payment forms; nothing shown is ever saved.

#include "shell/consulta_cxp.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace kit {
class Grid;
}

namespace cartera {
// GENERAL / GENERAL "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA" is "SI".
bool pregunta_tasa();
} // namespace cartera

class Tfconsrecicaja : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    explicit Tfconsrecicaja(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BVerpago, *BCruce, *BCruces, *BContabilidad, *BNotas, *BSalir;
    QLineEdit *ECaja, *ECruce, *EDifCambio, *EVrOrigen, *ECobrador, *EProvisional;
    ds::ClientDataset *CPago, *CDetalle, *CCruce, *CCruces;
    kit::Grid *GPago, *GDetalle, *GCruce, *GCruces;
    QGroupBox *GBPago, *GBCruce, *GBCruces;
    // The receipt is annulled by its header or by its first payment line.
    bool anulado_recibo() const;

private:
    void muestre();
    void imprima();
    void cruces();
    // F2 and Esc inside the customer-payment or crossed-payables panel hide the first.
    bool en_panel() const;
};

class Tfconsreciprov : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    explicit Tfconsreciprov(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BVerpago, *BSalir;
    QLineEdit *ECaja, *ECobrador;
    ds::ClientDataset *CPago, *CDetalle;
    kit::Grid *GPago, *GDetalle;
    QGroupBox* GBPago;

private:
    void muestre();
    void imprima();
};
