#pragma once
// The payables queries of one supplier, with drill-down into the documents:
//   - Tfmovimientos "Movimientos": the supplier's movements between two dates (from
//     Tfdm.fecha_desde / fecha_hasta under Tfdm.modo_consulta, else the current month),
//     "Saldo inicial:" the balance at the end of the day before the start (so that it plus
//     the period's charges less its credits is "Saldo final:"), re-read on every date or
//     currency change and on activation; F4 / double click open the document of the row's
//     tag, F8 the payments applied to notes, advances, invoices and returns;
//   - Tfabonosprv "Abonos al documento": the vouchers and applications that paid one
//     document (Tfdm.tipo_documento, id_documento), "F4: Consultar" opening the payer;
//   - Tfconscxpagar "Consulta de cuentas x pagar": the supplier's open documents at a date,
//     in consultation mode (Tfdm.modo_consulta) or in selection mode, which hands back the
//     current row or writes the marked rows into CONSOLIDE_FALTANTES for a payment voucher.

#include "shell/marcos.h"

#include <QLabel>

class Tfmovimientos : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfmovimientos(QWidget* parent = nullptr);
    const QString nit;
    QLineEdit *ENit, *ENombre, *ESaldoini, *ESaldofin;
    QWidget *EDesde, *EHasta;
    QComboBox* CBMoneda;
    QCheckBox* CHFiltros;
    ds::ClientDataset* CMonedas;
    QPushButton *BConsultar, *BAbonos, *BSalir;
    void consulte_documento();   // F4
    void abonos();               // F8

private:
    void saldos();
    void pida();   // the query, once the change that asked for it is stored
};

class Tfabonosprv : public TMarco {
    Q_OBJECT
public:
    explicit Tfabonosprv(QWidget* parent = nullptr);
    ds::ClientDataset* CAbonos;
    kit::Grid* DBGridEh1;
    QPushButton *BConsultar, *BSalir;
    void consulte();
};

class Tfconscxpagar : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfconscxpagar(QWidget* parent = nullptr);
    const QString nit;
    const bool consulta;   // mode as read at creation
    QLineEdit *ENit, *ENombre;
    QWidget* EFecha;
    QComboBox* CBMoneda;
    QCheckBox* CHFiltros;
    ds::ClientDataset *CMonedas, *CConsolide;
    QPushButton *BSeleccionar, *BMarcados, *BConsultar, *BAbonos, *BSalir;
    void consulte_documento();   // F4, double click, Enter in consultation mode
    void seleccione();           // Enter in selection mode
    void seleccione_marcados();  // F5 in selection mode
    void abonos();               // F8

private:
    void pida();
};
