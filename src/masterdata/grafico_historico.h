#pragma once
// The line chart of a history over time (prices of an article, its costs): one series of
// (date, value) points with a date axis and a value axis, the popup "Configurar
// impresora" / "Imprimir" and, when asked for, "3D/2D" (a drawn depth: the series repeated
// a little up and to the right in a darker colour, since the chart draws no 3D lines).
// Printing puts the chart, as it shows, on one page of the chosen (else the default)
// printer: from a tenth to nine tenths of the page across and from a third to nine
// tenths down, font "Arial" 10, the busy cursor while it runs. The owner window hands its
// action runner (`acciones`) so that errors of the popup reach its error sink.

#include <QChartView>
#include <QDate>

#include <functional>
#include <utility>
#include <vector>

class QChart;
class QLineSeries;
namespace ds {
class ClientDataset;
}

// A sales chart by period: each row of `d` (PERIODO, TOTAL) a point of `serie` (already in
// `chart`), the periods as categories along the bottom and the amounts from 0 to a tenth
// above the largest (0 to 1 with none above 0).
void llene_periodos(QChart* chart, QLineSeries* serie, ds::ClientDataset& d);

class GraficoHistorico : public QChartView {
    Q_OBJECT
public:
    // `titulo` and `nombre_serie` empty: no title, no legend.
    GraficoHistorico(QWidget* parent, const QString& titulo, const QString& nombre_serie, bool con_3d);

    std::function<bool(const std::function<void()>&)> acciones;
    QString titulo_trabajo;                  // the print job's title

    void llene(const std::vector<std::pair<QDate, double>>& puntos);   // dates ascending
    int puntos() const;
    bool tres_d() const { return tres_d_; }
    void alterne_3d();                       // "3D/2D"
    void configure_impresora();              // "Configurar impresora": the program's printer choice
    void imprima();                          // "Imprimir"

private:
    QLineSeries* serie_ = nullptr;
    QLineSeries* fondo_ = nullptr;           // the drawn depth
    bool tres_d_ = false;
    void ejecute(const std::function<void()>& f);
};
