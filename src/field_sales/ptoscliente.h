#pragma once
// Tfptoscliente, "Puntos por cliente": the points ledger of the customer of
// Tfdmter.nit_consulta (read and cleared) between two dates (this month at first), with
// the accumulated points and those expiring within 30 days at the end date (read once,
// at opening). F5 redeems (the customer handed to Tfredimirptos), F6 prizes, F7 special
// days, F8 points per article, F9 shows the initial points panel; all five need
// ("FACTURACION", 13) and do nothing without it.
//
// Initial points ("Importación de puntos iniciales", F2 while it shows): with a file, its
// records (tax id, points; core::DelimitedReader) are all checked first: a points field
// that is not a number is told with its line ("Línea n: los puntos no son un número.")
// and nothing is written. Then each record with a tax id becomes a row (type 31, document
// 0, DB = the points, CR 0) written on its own; a refused one is reported and the rest go
// on; "Importación finalizada." Without a file, the typed balance updates the customer's
// initial row of that day (type 31, document 0) or adds one; other rows of the day (an
// invoice's points) are never touched.
//
// The report ("F2: Reporte" shows its panel): the customers between "Desde:" and "Hasta:"
// ("0" to "zz" when both are empty; a double click opens the customer search and the
// pick comes back into that box) from REPORTE_PUNTOS at the cut date, by tax id or name;
// printed as the listing "ptosclientes" through the print options dialog, or exported as
// "Ptosclien" in the grid export's formats. No rows: "No se encontraron datos que
// cumplan con los rangos."; either way the window closes.

#include "field_sales/puntos.h"
#include "shell/marcos.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;

class Tfptoscliente : public TMarcoPuntos {
    Q_OBJECT
public:
    explicit Tfptoscliente(QWidget* parent = nullptr);

    ds::ClientDataset* CPuntos;    // the ledger rows shown
    ds::ClientDataset* CReporte;   // the report's rows
    kit::Grid* DBGridEh1;
    kit::Grid* GReporte = nullptr; // hidden: the rows the export writes
    kit::Navigator* DBNavigator1;
    QLineEdit* EAcumulados;
    QLineEdit* EPorvencer;
    kit::DateBox* Fechain;
    kit::DateBox* Fechafin;
    QCheckBox* CBFiltros;

    QLineEdit* ESaldo;             // in PImportar: "Saldo inicial:"

    QGroupBox* PReporte;           // "Rangos del reporte"
    QLineEdit* EDesde;
    QLineEdit* EHasta;
    QRadioButton* RBNit;
    QRadioButton* RBNombre;
    kit::DateBox* ECorte;
    QCheckBox* CBSinPuntos;
    QPushButton* SpeedButton11;    // "F2: Imprimir"
    QPushButton* BExportar;        // "F4: Exportar"
    QPushButton* BSalirRep;

    QPushButton* BRedimir;
    QPushButton* BPremios;
    QPushButton* BDias;
    QPushButton* BArticulos;
    QPushButton* BIniciales;
    QPushButton* BReporte;
    QPushButton* BCerrar;

    QString cliente() const { return cliente_; }
    void importe();
    // The report printed (or exported with `exportar`); the window closes afterwards.
    void reporte(bool exportar);

private:
    void lea_libro();
    void con_derecho(const char* clase);
    void importe_archivo(const QString& archivo);
    void grabe_saldo();
    void busque_cliente(QLineEdit* caja);

    QString cliente_;
    QLineEdit* caja_elegida_ = nullptr;
};
