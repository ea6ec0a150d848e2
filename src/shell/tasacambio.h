#pragma once
// "Tasa de cambio diaria": the rate of one currency for one date. The window edits one
// row of TASA_CAMBIO_MONEDA at a time: choosing another currency or date discards the
// unsaved value and moves to (or starts) that pair's row. A failed save keeps the row in
// edit and the window open.

#include "shell/marcos.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tftasacambiodia : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tftasacambiodia(QWidget* parent = nullptr);

    // Whether TASA_CAMBIO_MONEDA lacks the rate of the default foreign currency (setting
    // "MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR") for the date. Throws
    // ErrorConversion when the setting holds no currency code.
    static bool falta_tasa(const QDate& fecha = QDate::currentDate());
    // Whether the rate is stored; false when the setting holds no currency code.
    static bool tasa_registrada(const QDate& fecha = QDate::currentDate());
    // The start-up's test: the setting "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS
    // POR PAGAR" is "SI" and today's rate of the default currency is missing. Throws
    // ErrorConversion when the default currency is no number.
    static bool pedir_tasa_al_iniciar();

    ds::ClientDataset* CMonedas;   // TIPOS_MONEDA
    ds::ClientDataset* CTasa;      // TASA_CAMBIO_MONEDA, the whole table
    kit::DateBox* DTPFecha;
    QComboBox* CBMoneda;           // names; item data = TIMO_COD
    QLineEdit* ETasa;
    QToolButton* BMonedas;   // opens the currency list
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // Moves to the row of (currency, date): edits it when stored, else starts a new one.
    void posicione(int moneda, const QDate& fecha);
    void abrir_monedas();

private:
    void llene_monedas();
    void cambio_seleccion();
    int moneda_elegida() const;
};
