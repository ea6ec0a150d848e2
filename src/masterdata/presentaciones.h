#pragma once
// The presentations ("Presentaciones") and the barcodes ("Códigos de barras") of one
// article, each in one editable grid over the article's rows.
// - Presentations: a new row is active and not for purchases; every change of the quantity
//   factor writes the price factor too, which the setting "INACTIVAR FACTOR DE PRECIO DE
//   FORMA QUE SIEMPRE SEA IGUAL AL DE CANTIDAD" = "SI" makes read-only; a row without unit
//   is dropped, one without factors refused with a message.
// - Barcodes: units from the article's unit list; a new row takes the article's
//   description, its first unit and "Activo"; a typed code that is already a barcode or an
//   article's own code is refused and emptied; a scanned code arrives on activation into
//   the current row; a row without code is dropped.

#include "masterdata/detalle_articulo.h"

#include <QStringList>

class Tfunidadarticulo : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfunidadarticulo(QWidget* parent = nullptr);

    ds::ClientDataset* CArticuloUnidad;   // UNIDAD_ARTICULO of the article
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    static inline const QString kSinFactorCantidad = QStringLiteral("No puede dejar el factor de cantidad vacio.");
    static inline const QString kSinFactorPrecio = QStringLiteral("No puede dejar el factor de precio vacio.");

private:
    void antes_de_grabar_fila(ds::ClientDataset& d);
};

class Tfcodigosbarrart : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfcodigosbarrart(QWidget* parent = nullptr);

    ds::ClientDataset* CArticuloBarras;   // BARRAS_ARTICULO of the article
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QStringList unidades;                 // the article's units

private:
    void revise_codigo(ds::Field& f);
};
