#pragma once
// The purchase document consultations on TMarcoConsulta:
//   - Tfconsordencomp, "Consulta órdenes de compra" (type 23, right 61, Tfdmfact.id_orden
//     kept): F4 approval as the order search approves; F2 print only for an approved order
//     or with COMPRAS / ORDENES "PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR" = "SI",
//     both as read at opening;
//   - Tfconsremiprov, "Consulta de remisión proveedor" (type 22, right 31,
//     Tfdmfact.id_remision kept): lot columns by setting, F2 prints and closes, F11 by its
//     button only (disabled when annulled, as its sisters'), "Replicar Inv." copies the
//     delivery once (an existing copy silently);
//   - Tfconsfactcomp, "Consulta factura de compra" (type 21, right 21,
//     Tfdmfact.id_factura cleared): F11 disabled when annulled, "Imp deguello:" by its
//     setting, "Ult.Costo:" the article's entry cost before the invoice date, Shift+F8 the
//     prices, "Replicar Inv." with "Ya se encontro la entrada …" on an existing copy and "No
//     se pudo abrir la conexión." after the connection message;
//   - Tfconsdevolcomp, "Consulta devolución en compra" (type 24, right 41,
//     Tfdmfact.id_devolucion cleared): F2 prints and the window stays, F11 disabled when
//     annulled, "Impuesto deguello:" by its setting, "Replicar Inv." copies the return as an
//     exit once (an existing copy silently).

#include "purchasing/consulta_compra.h"

class Tfconsordencomp : public TMarcoConsulta {
    Q_OBJECT
public:
    explicit Tfconsordencomp(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BAprobar, *BNotas, *BSalir;
    void imprima();
    void apruebe();

private:
    bool imprimible_ = false;   // as read at opening
};

class Tfconsremiprov : public TMarcoConsulta {
    Q_OBJECT
public:
    explicit Tfconsremiprov(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BNotas, *BSalir;
    void imprima();
    void replica();
};

class Tfconsfactcomp : public TMarcoConsulta {
    Q_OBJECT
public:
    explicit Tfconsfactcomp(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BNotas, *BPrecios, *BSalir;
    QLineEdit *EDescripcion, *EUltcosto, *ENeto;
    void imprima();
    void replica();
    void muestre_linea();   // the line's description and its cost before the invoice
};

class Tfconsdevolcomp : public TMarcoConsulta {
    Q_OBJECT
public:
    explicit Tfconsdevolcomp(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BNotas, *BSalir;
    QLineEdit *ENumprov, *ENeto;
    void imprima();
    void replica();
};
