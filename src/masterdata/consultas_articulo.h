#pragma once
// Read-only looks at one article (from the article search and a few other windows): its
// prices per list for a unit, its composition, its suppliers, its monthly sales, the
// customers who bought it and the detail of those sales. Each takes the article from a
// hand-off field at creation and writes nothing.

#include "shell/marcos.h"

#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class QLineSeries;

class Tfconsprecios : public TMarco {
    Q_OBJECT
public:
    explicit Tfconsprecios(QWidget* parent = nullptr);
    const QString articulo;
    ds::ClientDataset* CPrecios = nullptr;
    ds::ClientDataset* CListas = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QComboBox* CBUnidad = nullptr;
    QLabel* LMinimo = nullptr;
    QLineEdit* EMinimo = nullptr;
    void lea();

private:
    bool creando_ = true;
};

class Tfconsartixprod : public TMarco {
    Q_OBJECT
public:
    explicit Tfconsartixprod(QWidget* parent = nullptr);
    const QString articulo;
    ds::ClientDataset* CComponentes = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *EProducto = nullptr, *EDescripcion = nullptr;
};

class Tfprovxart : public TMarco {
    Q_OBJECT
public:
    explicit Tfprovxart(QWidget* parent = nullptr);
    const QString articulo;
    ds::ClientDataset* CArticulo = nullptr;
    ds::ClientDataset* CProveedores = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *EArticulo = nullptr, *EUnidad = nullptr, *EIva = nullptr, *EDescripcion = nullptr;
};

class Tfvtasanualesa : public TMarco {
    Q_OBJECT
public:
    explicit Tfvtasanualesa(QWidget* parent = nullptr);
    const QString articulo;
    ds::ClientDataset* CVentas = nullptr;
    QChartView* Grafico = nullptr;
    QLineSeries* serie = nullptr;
    QPushButton* BSalir = nullptr;

protected:
    bool keyPreview(QKeyEvent* e) override;   // Esc with any modifier closes
};

class Tfartxcli : public TMarco {
    Q_OBJECT
public:
    explicit Tfartxcli(QWidget* parent = nullptr);
    const QString articulo;
    ds::ClientDataset* CClientes = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::DateBox *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QPushButton *BDetalle = nullptr, *BSalir = nullptr;
    QDate desde, hasta;
    void fije_periodo(const QDate& d, const QDate& h);
    void detalle();

private:
    void lea();
};

class Tfdetallevtas : public TMarco {
    Q_OBJECT
public:
    explicit Tfdetallevtas(QWidget* parent = nullptr);
    const QString articulo, nit;
    QDate desde, hasta;
    QString orden = QStringLiteral("FECDOC");
    ds::ClientDataset* CDetalle = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::DateBox *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QPushButton *BConsultar = nullptr, *BSalir = nullptr;
    void ordene(const QString& columna);
    void consulte();
    void lea();
};
