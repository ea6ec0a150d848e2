#pragma once
// Vendor loyalty points. The database keeps the ledger and answers the totals
// (db/company/field_sales/922_…); the windows write initial points and redemptions only.
//
// Tfptosvend, "Puntos por vendedor": the ledger of the vendor of Tfdmter.vendedor_elegido
// (read and cleared; none: an empty ledger) between two dates (this month at first),
// re-read when a date or the import date changes; "Puntos acumulados" at the end date,
// read once. F5 redeems (the current row's vendor handed on), F9 shows the initial points
// panel, whose button alone imports: every record (vendor code, points) is checked first,
// then each becomes a row (type 31, document 0) written on its own. Esc closes.
//
// Tfredimirptosv, "Redimir puntos vendedor": one redemption for the vendor of
// Tfdmter.vendedor_elegido (read and cleared), its number proposed as the highest stored
// + 1; nothing is checked before F2 (the database moves a number taken meanwhile). F2
// takes the id, writes, prints through Tfimpredencionv and closes.
//
// Tfbuscredencionv, "Búsqueda de redenciones vendedor": the redemption search over the
// vendors' redemptions (see Tfbuscredencion). Tfconsrediptosv, "Consulta de Redención de
// puntos vendedor": the redemption of Tfdmter.redencion_elegida (left set), F2 reprints.
//
// Tffactorptosv, "Factores puntos vendedor": the points factors per concept
// (COMISIONES_PUNTOS), saved whole with F2; a refused save keeps the window open.
//
// Tfrngptosvend, "Puntos vendedor": the vendor points report (PUNTOS_VENDEDOR_FECHAS) by
// vendor and date range, printed as "Puntosvend" or exported.

#include "field_sales/planpuntos.h"
#include "field_sales/puntos.h"
#include "shell/informe.h"

class QGroupBox;
class QProgressBar;

class Tfptosvend : public TMarcoPuntos {
    Q_OBJECT
public:
    explicit Tfptosvend(QWidget* parent = nullptr);

    ds::ClientDataset* CPuntos;   // the ledger rows shown
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QLineEdit* EAcumulados;
    kit::DateBox* Fechain;
    kit::DateBox* Fechafin;
    QPushButton* BConfigura;


    QPushButton* BRedimir;
    QPushButton* BIniciales;
    QPushButton* BReporte;
    QPushButton* BCerrar;

    fb::Value vendedor() const { return vendedor_; }
    void importe();

private:
    void lea_libro();
    fb::Value vendedor_;
};

class Tfredimirptosv : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfredimirptosv(QWidget* parent = nullptr);

    ds::ClientDataset* CRedeptos;     // PUNTOS_VEND_REDENCION by :ID
    ds::ClientDataset* CVendedores;   // the active vendors by name
    kit::Form* FRedencion;
    QLineEdit* ENumero;
    QPushButton* BBuscar;
    QLineEdit* EFecha;
    QComboBox* CBVendedor;
    QPushButton* BVendedores;
    QLineEdit* EPremio;
    QLineEdit* EPuntos;
    QPushButton* SpeedButton1;        // "F2: Grabar"
    QPushButton* SpeedButton2;        // "ESC: Cancelar"

    // The number after the highest stored one, in six digits.
    static QString siguiente_numero();

private:
    void nueva();
    QString vendedor_;
};

class Tfbuscredencionv : public Tfbuscredencion {
    Q_OBJECT
public:
    explicit Tfbuscredencionv(QWidget* parent = nullptr) : Tfbuscredencion(parent, puntos::kVendedores) {}
};

class Tfconsrediptosv : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfconsrediptosv(QWidget* parent = nullptr);

    ds::ClientDataset* CRedeptos;
    ds::ClientDataset* CVendedores;
    kit::Form* FRedencion;
    QPushButton* SpeedButton1;   // "F2: Imprimir"
    QPushButton* SpeedButton2;   // "ESC: Cancelar"
};

// The vendors' points factors: the plan frame's CPlan over Tfdmcar's TPtosvend.
class Tffactorptosv : public TMarcoPlanPuntos {
    Q_OBJECT
public:
    explicit Tffactorptosv(QWidget* parent = nullptr);
    ds::ClientDataset* TPtosvend;   // CPlan, the window's own rows
};

class Tfrngptosvend : public VentanaInforme {
    Q_OBJECT
public:
    explicit Tfrngptosvend(QWidget* parent = nullptr);

    static const QStringList kColumnasExportacion;
    ds::ClientDataset* CVendedores;
    QComboBox* VenIni;
    QComboBox* VenFin;
};
