#pragma once
// "Histórico costos": the changes of an article's entry cost from a date on
// (VARIACION_COSTOS: the cost in force at "Desde:", then each change), as a grid and as
// the history line chart (GraficoHistorico, with its 3D/2D), swapped by "Histórico". The
// article comes from Tfdm.articulo_consulta (cleared); "Desde:" starts today; the list is
// read again on every change of the date and of "Ver costos en moneda orgen" (flag 1:
// purchase invoices' costs in their own currency). "F4:Consultar" opens the row's
// document through consulta_tipo. Only Esc is a key.

#include "shell/marcos.h"

#include <QDate>

class GraficoHistorico;
class QCheckBox;
class QLineEdit;
class QStackedWidget;

class Tfhistcostos : public TMarco {
    Q_OBJECT
public:
    explicit Tfhistcostos(QWidget* parent = nullptr);

    const QString articulo;
    ds::ClientDataset* CCostos = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *EArticulo = nullptr, *EDescripcion = nullptr;
    kit::DateBox* DTPDesde = nullptr;
    QCheckBox *CBMoneda = nullptr, *CBFiltros = nullptr;
    QPushButton *BHistorico = nullptr, *BConsultar = nullptr, *BActualizar = nullptr, *BSalir = nullptr;
    QStackedWidget* Paginas = nullptr;
    GraficoHistorico* Grafico = nullptr;

    void lea();
    void alterne();                  // "Histórico": grid <-> chart
    bool muestra_grafico() const;
    void consulte();                 // "F4:Consultar"

};
