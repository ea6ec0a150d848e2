#pragma once
// "Búsqueda de órdenes de compra": the purchase orders (type 23) of
// BUSQUEDA_ORDENES_COMPRA(branch) found by number, date or supplier, on the purchase
// searches' layer. F4 (Enter, double click) opens the order consultation; F3 annuls or
// deletes by the annulment protocol (right ("COMPRAS", 62); a used order is left as it is,
// silently); "F2:Aprobar" and "F6: Descargar" (rights 63 and 64); "F7:Estado" shows the
// state panel only with right 63; "F8: cruces" and F12 hand the order to the crossings and
// notes windows; "F12:Imprimir" (button only) prints an approved order, or any with
// COMPRAS / ORDENES "PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR" = "SI" at creation.

#include "purchasing/busqueda_compra.h"

#include <QComboBox>

class Tfbuscpedido : public TMarcoBuscaCompra {
    Q_OBJECT
public:
    explicit Tfbuscpedido(QWidget* parent = nullptr);

    QRadioButton *RBNumero, *RBFecha, *RBProveedor;
    QPushButton *BConsultar, *BAnular, *BAprobar, *BDescargar, *BEstado, *BCruces, *BNotas, *BImprimir, *BSalir;
    ds::ClientDataset* Cestados;   // the states an order may take (DOES_ORD = 'S')
    QFrame* PEstado;               // "Cambiar estado"
    QComboBox* CBEstado;           // "Nuevo Estado:"
    QPushButton* BCambiar;         // "F7:Cambiar"

    void apruebe();
    void descargue();
    void muestre_estados();
    void cambie_estado();
    void imprima();

private:
    bool imprimir_sin_aprobar_ = false;
};
