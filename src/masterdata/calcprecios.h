#pragma once
// "Cálculo de precios": the prices of one list ("Lista a calcular:") from another's
// ("Lista base:") with one operation and value, VAT added or not and a rounding, for a
// range of articles narrowed by family, group, subgroup, brand and sub-brand. "F2: Grabar"
// runs FORMULA_PRECIOS here (the replication flags of kind 126 off meanwhile) and, with
// immediate replication, in every related company (journal kind "L" under the base list's
// name), then closes; a failure keeps the window open. Right (FACTURACION, 126) at
// opening. Buttons only: the window binds no keys of its own.

#include "shell/marcos.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class RangoPrecios;

class Tfcalcprecios : public TMarco {
    Q_OBJECT
public:
    explicit Tfcalcprecios(QWidget* parent = nullptr);

    static inline const QString kSinListas = QStringLiteral("Debe indicar la lista a calcular y la lista base.");
    static inline const QString kSinIva = QStringLiteral("Debe indicar si se suma el IVA.");
    static inline const QString kDivisionCero = QStringLiteral("No se puede dividir por cero.");

    ds::ClientDataset* CListas;
    QComboBox *Destino, *Origen, *Oper, *Iva;
    QDoubleSpinBox* Valor;
    QSpinBox* Dec;
    RangoPrecios* Rango;
    QLabel* Panel1;   // progress of the replication
    QPushButton *BGrabar, *BCancelar;

    void grabar();
};
