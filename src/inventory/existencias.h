#pragma once
// "Existencias": where an article's stock is. One row per warehouse from
// EXISTENCIAS_COMPRAS (article, date, unit), the stock company's warehouses appended on
// every refresh, the cost boxes and a proposed purchase price for users with the cost
// right, a quantity to buy per row that F5 hands to the purchase order or invoice
// (Tfdmcmp.Csugerido), the lots and third parties holding the stock of a warehouse and
// the article's stand there.
//
// Hand-offs read at creation: Tfdm.articulo_consulta and Tfdm.fecha_consulta (both
// cleared, empty date: today), TfdmArt.bodega_consulta (its rows are highlighted) and
// Tfdmcmp.imptos_incluidos.

#include "shell/marcos.h"

#include <QDate>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class TFExistencias : public TMarco {
    Q_OBJECT
public:
    explicit TFExistencias(QWidget* parent = nullptr);

    ds::ClientDataset* CExistencias = nullptr;   // EXISTENCIAS_COMPRAS, then the stock company's rows
    ds::ClientDataset* CLotes = nullptr;         // SALDO_LOTES_FECHA
    ds::ClientDataset* CTerceros = nullptr;      // SALDO_TERCEROS_FECHA
    kit::Grid* DBGridEh1 = nullptr;
    kit::Grid* DBGridLotes = nullptr;
    kit::Grid* DBGridTerceros = nullptr;
    QLineEdit *EArticulo = nullptr, *EDescripcion = nullptr, *EIva = nullptr;
    QComboBox* CBUnidad = nullptr;
    kit::DateBox* DTPFecha = nullptr;
    QLineEdit *EPromedio = nullptr, *EPromedioImp = nullptr, *EUltimo = nullptr, *EUltimoImp = nullptr,
              *EPrecio = nullptr, *EPrecioImp = nullptr;
    QGroupBox *PLotes = nullptr, *PTerceros = nullptr, *GBStand = nullptr;
    QPushButton *BCopiar = nullptr, *BTerceros = nullptr, *BCostos = nullptr, *BSalir = nullptr;

    QString articulo() const { return articulo_; }
    QDate fecha() const { return fecha_; }
    QString unidad() const;

    // Reads the list again: the own rows, then (on a refresh) the stock company's.
    void lea_existencias(bool con_compania2);
    void calcule_costos();
    void copie();            // F5
    void vea_lotes();        // F7
    void vea_terceros();     // "F4:Terceros"
    void edite_stand();      // F6
    void grabe_stand();      // F2 in the stand box
    void cancele_stand();    // Esc in the stand box
    void salga_precio();     // leaving the price box

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    QLineEdit* caja(const QString& nombre, bool editable = false);
    void abra_por_articulo(const QString& clase, bool con_fecha);
    QString bodega_actual() const;
    Decimal con_impuestos(Decimal valor, bool con_consumo) const;

    QString articulo_, bodega_resaltada_;
    QDate fecha_;
    bool imptos_incluidos_ = false;
    bool ver_costos_ = false;
    Decimal iva_, consumo_;
    QStringList unidades_;
    kit::Form* FStand = nullptr;
};
