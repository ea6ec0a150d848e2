#pragma once
// Tfvalactivo, "Nuevo valor activo": an impairment test of the asset handed in
// Tfdmcnt.activo_elegido (cleared): the book value on day 1 of the working month, the
// value in use (value of use less its cost) and the fair value (sale price less its cost),
// the recoverable value (the larger) and the difference with the book value, recomputed
// on every change; the voucher heading under which the database posts the difference in
// the NIIF books. The grid lists the asset's tests, the new one included. F2 saves; a
// refused save keeps the window open with everything typed.

#include "shell/marcos.h"

class EncabezadoComprobante;
class QLineEdit;

class Tfvalactivo : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfvalactivo(QWidget* parent = nullptr);

    const QString activo;
    ds::ClientDataset* CValor;
    kit::Form* FValor;
    EncabezadoComprobante* encabezado;
    QLineEdit* ECodigo;
    QLineEdit* EDescripcion;
    kit::Grid* DBGridEh1;
    QPushButton* BGrabar;
    QPushButton* BDocumento;   // "F8:Docum.": no action
    QPushButton* BSalir;

private:
    void recalcule();
};
