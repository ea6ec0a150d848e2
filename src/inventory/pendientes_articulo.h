#pragma once
// What explains the "Reservado" and "Ordenado" figures of an article at a date:
//   - Tfreservart, "Reservas por artículo" (597 x 244): reservations (17) and customer
//     orders (34) from RESERVAS_ARTICULO_FECHA, export "ReservArti";
//   - Tfordeninvart, "Ordenes por artículo" (565 x 245): purchase orders (23) and
//     inventory orders (18) from ORDENES_ARTICULO_FECHA, export "OrdenInv"; a click on a
//     column title reads the list again ordered by that column (the looked-up "Tipo" is
//     no column of the statement and leaves the order as it is); incremental search.
// Hand-offs read at creation and cleared: Tfdm.articulo_consulta and Tfdm.fecha_consulta
// (short date format; empty or bad: today). F4 and a double click open the row's document
// through consulta_tipo.

#include "shell/marcos.h"

#include <QDate>

class TPendientesArticulo : public TMarco {
    Q_OBJECT
public:
    enum class Clase { Reservas, Ordenes };
    TPendientesArticulo(QWidget* parent, Clase clase);

    const Clase clase;
    ds::ClientDataset* CLista = nullptr;
    ds::ClientDataset* CTipos = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QPushButton *BConsultar = nullptr, *BSalir = nullptr;

    QString articulo() const { return articulo_; }
    QDate fecha() const { return fecha_; }
    QString orden() const { return orden_; }   // the field the list is ordered by ("" = the procedure's order)

    void lea();
    void ordene(const QString& campo);   // orders window: a title click
    void consulte();

private:
    QString articulo_, orden_;
    QDate fecha_;
};

class Tfreservart : public TPendientesArticulo {
    Q_OBJECT
public:
    explicit Tfreservart(QWidget* parent = nullptr) : TPendientesArticulo(parent, Clase::Reservas) {}
};

class Tfordeninvart : public TPendientesArticulo {
    Q_OBJECT
public:
    explicit Tfordeninvart(QWidget* parent = nullptr) : TPendientesArticulo(parent, Clase::Ordenes) {}
};
