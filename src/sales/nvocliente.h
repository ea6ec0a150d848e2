#pragma once
// Tfnvocliente, "Nuevo cliente": a new customer (third party marked as customer, its
// customer row, branches and contacts) on TMarcoCliente, saved in one apply and then sent
// to the related companies; after each save an empty record starts.
//
// The tax id typed: an existing customer's is told ("Cliente previamente registrado…");
// a third party's that is not a customer yet may be marked as customer at once (flag and
// customer row in one transaction, the window closes, nothing replicated); a new one
// gets its check digit while letters are not allowed. A digits-only tax id waiting in
// Tfdmter.nit_elegido starts the record.

#include "sales/ficha_cliente.h"

class Tfnvocliente : public TMarcoCliente {
    Q_OBJECT
public:
    explicit Tfnvocliente(QWidget* parent = nullptr);

    QPushButton* BGrabar;
    QPushButton* BCancelar;

    void grabe();   // F2

private:
    void nit_ingresado(ds::Field& nit);
    void nombre_ingresado(ds::Field& nombre);
    void marque_como_cliente(const QString& nit);
    void registro_nuevo();
    void derechos();
};
