#pragma once
// "Cambiar vencimiento factura": the due date of a recorded purchase invoice, found by its
// prefix and number typed together (the last six characters are the number), is changed
// and nothing else. The invoice is looked up when the number box is left; "F5: Cambiar"
// looks it up again when the box no longer shows the number last found, so the change
// always falls on the invoice shown.

#include "shell/marcos.h"

class QLineEdit;
class QPushButton;

class Tfcambiavence : public TMarco {
    Q_OBJECT
public:
    explicit Tfcambiavence(QWidget* parent = nullptr);

    ds::ClientDataset* CFactura;   // in memory: what the boxes show
    ds::ClientDataset* CBorrar;    // the look-up and the update
    kit::Form* campos;
    QLineEdit* NroFac;
    QLineEdit* NroProv;
    QLineEdit* Fecha;
    QLineEdit* Vence;
    QLineEdit* NomProv;
    QLineEdit* NvoVence;
    QPushButton* SBCopiar;
    QPushButton* BSalir;

    static inline const QString kNoEncontrada = QStringLiteral("No se encontró la factura de compra.");
    static inline const QString kIncompleto =
        QStringLiteral("Debe indicar el número completo de la factura y el nuevo vencimiento.");

    // The invoice of the number box; false (message shown, box emptied) when there is none.
    bool busque();
    void cambie();

private:
    int id_ = 0;          // invoice of the last look-up (0: none)
    QString buscado_;     // the number box's text that found it
};
