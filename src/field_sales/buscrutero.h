#pragma once
// The route sheet search `Tfbuscrutero` ("Búsqueda de ruteros") and the articles of one
// sheet `Tfruteroart` ("Rutero por artículo").
//
// The search lists BUSQUEDA_RUTEROS for the user's branch: unconfirmed sheets (confirmed
// ones too under FACTURACION / RUTERO "MOSTRAR RUTEROS CONFIRMADOS EN BUSQUEDA DE
// RUTEROS" = "SI"), or only confirmed ones when opened for settlement
// (Tfdmfact.legalizar_rutero). It opens a sheet (Tfruteros, or Tflegruteros for
// settlement), picks one (Tfdm.modo_consulta at creation), annuls or deletes one through
// the annulment protocol (type 37, with the reason panel), consolidates up to five selected
// sheets (CONSOLIDE_RUTEROS), prints a valued sheet (Tfimprutero), shows a sheet's
// articles, opens the route sheet report (Tfrngruteros) and exports the articles of a
// district's sheets of a date (RUTERO_ARTICULO_FECHA). Picking, printing and the articles
// act only on a row with an id above 0.

#include "purchasing/anulacion.h"
#include "shell/marcos.h"

class PanelRazon;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace ruteros {
// The route sheet as the annulment protocol handles it.
anulacion::Clase clase_anulacion();
} // namespace ruteros

class Tfbuscrutero : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscrutero(QWidget* parent = nullptr);

    BarraBusqueda barra;
    QCheckBox* CBFiltros = nullptr;
    PanelRazon* PRazon = nullptr;
    QPushButton *BConsultar = nullptr, *BSelecciona = nullptr, *BAnular = nullptr, *BArticulo = nullptr;
    QPushButton *BValorizado = nullptr, *BConsolidar = nullptr, *BInforme = nullptr, *BZona = nullptr;
    QPushButton* BSalir = nullptr;
    // The district export panel "Reporte consolidado por artículo".
    QFrame* PZona = nullptr;
    kit::DateBox* EFecha = nullptr;
    QComboBox* CBDistrito = nullptr;
    QPushButton* BExportar = nullptr;
    ds::ClientDataset* CZonas = nullptr;
    ds::ClientDataset* CArticulos = nullptr;
    kit::Grid* GrArticulos = nullptr;   // hidden: the export's columns

    bool liquidacion() const { return liquidar_; }
    bool eleccion() const { return elegir_; }

    void abra_rutero();
    void anule();
    void continue_razon();
    void articulos();
    void valorizado();
    void consolide();
    void informe();
    void muestre_zona();
    void exporte_zona();
    void escape();

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    int id_actual() const;
    void busque_por_columna();
    void opere(const QString& razon);

    bool liquidar_ = false;
    bool elegir_ = false;
    QString orden_ = QStringLiteral("rute_id");
};

class Tfruteroart : public TMarco {
    Q_OBJECT
public:
    explicit Tfruteroart(QWidget* parent = nullptr);

    ds::ClientDataset* CRutero = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QLabel* LRuta = nullptr;
    QLineEdit *Prefijo = nullptr, *Numero = nullptr, *Fecha = nullptr, *Vehiculo = nullptr, *Ruta = nullptr;
    QLineEdit *Conductor = nullptr, *NomCond = nullptr, *Hora = nullptr, *Auxiliar1 = nullptr, *NomAux1 = nullptr;
    QLineEdit *Auxiliar2 = nullptr, *NomAux2 = nullptr, *Asegura = nullptr;
    QPushButton *BImprimir = nullptr, *BSalir = nullptr;

    QString id() const { return id_; }
    void imprima();

private:
    void muestre_encabezado();
    QString id_;
    bool por_distrito_ = false;
};
