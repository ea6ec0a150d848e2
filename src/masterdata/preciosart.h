#pragma once
// Sale prices of one article, one row per price list (Tfpreciosart), and the price
// history of one article in one list (Tfhistprecios).
//
// Tfpreciosart: the article comes from Tfdm.codigo_detalle. A price is typed or suggested
// by SUGIERE_PRECIO from the row's margin or utility; a typed price may recompute the
// percentage instead (guarded so that the percentage it writes asks for no suggestion).
// F2 stores the price rows and the article's minimum price and maximum discount in one
// transaction; F5 copies the default list's price and rounding to the other rows on
// screen; F6 reviews every row against REVISA_PRECIOS_ARTICULO and stores the ticked new
// prices at once. Without the right (module, 3) nothing reaches the database.

#include "masterdata/detalle_articulo.h"
#include "masterdata/grafico_historico.h"

#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

class QLineSeries;

class Tfpreciosart : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfpreciosart(QWidget* parent = nullptr);

    static inline const QString kSinPredeterminada = QStringLiteral("No hay una lista de precios predeterminada.");

    ds::ClientDataset* CListas = nullptr;
    ds::ClientDataset* CArticulo = nullptr;
    ds::ClientDataset* CPreciosart = nullptr;
    ds::ClientDataset* CRevisa = nullptr;      // the review panel's rows
    ds::ClientDataset* CNombres = nullptr;     // lists offered in the list column
    kit::Grid* DBGridEh1 = nullptr;
    kit::Grid* DBGridRevisa = nullptr;
    kit::Form* FArticulo = nullptr;
    QWidget* PRevisa = nullptr;                // "Revisión de Precios del artículo"
    QLineEdit *EDescripcion = nullptr, *EUnidad = nullptr, *EIva = nullptr, *EPrecio = nullptr, *EDtomax = nullptr,
              *EPrmasiva = nullptr;
    QLineEdit *ECostoprom = nullptr, *ECostopromIva = nullptr, *EUltcosto = nullptr, *EUltcostoIva = nullptr;
    QLabel *LCostoprom = nullptr, *LCostopromIva = nullptr, *LUltcosto = nullptr, *LUltcostoIva = nullptr;
    QPushButton *BGrabar = nullptr, *BCopiar = nullptr, *BRevisar = nullptr, *BVariacion = nullptr,
                *BCancelar = nullptr, *BAceptarRev = nullptr, *BCancelarRev = nullptr;

    bool solo_lectura() const { return !derecho_; }
    void copie_todas();     // F5
    void revise();          // F6
    void acepte_revision();
    void cancele_revision();
    void variacion();       // price history of the current row's list
    void grabe();           // F2

private:
    void sugiera(const QString& porcentaje, const char* tipo);
    void precio_cambiado();
    void lista_cambiada();
    void redondeo_cambiado();
    void actualice_articulo(fb::Transaction& tr);
    void relea_precios();
    void ajuste_columna_precio();
    void muestre_prmasiva();

    bool derecho_ = false;
    bool recalculando_ = false;   // a percentage written from a typed price
    bool utilidad_ = false;       // suggestions from the utility
    bool calcular_ = false;       // a typed price recomputes the percentage
    int redondeo_ = 0;
    Decimal precio_inicial_, dtomax_inicial_;
    QStringList listas_;
};

class Tfhistprecios : public TMarco {
    Q_OBJECT
public:
    explicit Tfhistprecios(QWidget* parent = nullptr);

    const QString articulo;
    const int lista;
    ds::ClientDataset* CCambios = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *EArticulo = nullptr, *EDescripcion = nullptr;
    kit::DateBox* EDesde = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QPushButton *BHistorico = nullptr, *BSalir = nullptr;
    QStackedWidget* Paginas = nullptr;
    GraficoHistorico* Grafico = nullptr;

    QDate desde() const { return desde_; }
    void fije_desde(const QDate& d);
    void alterne();                       // grid <-> chart
    bool muestra_grafico() const;
    int puntos() const;                   // points drawn
    void configure_impresora();
    void imprima();

private:
    void lea();
    QDate desde_;
};
