#pragma once
// Districts and zones: the districts (ZONAS) with the zones of the current one (SUBZONA)
// and, in a panel of its own, the district's settlement schedule (ZONA_LEGALIZA).

#include "shell/marcos.h"

class PanelDias;
class TPanelImagen;
class QFrame;
class QPlainTextEdit;

class Tfzonas : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfzonas(QWidget* parent = nullptr);

    ds::ClientDataset *CZona, *CSubzona, *CZonaleg;
    ds::ClientDataset *CSucursales, *CVendedores, *CCobradores, *CConductores, *CDias;
    kit::Grid *DBGridEh1, *DBGridEh2, *DBGridEh3;
    kit::Navigator *DBNavigator1, *DBNavigator2, *DBNavigator3;
    QPushButton *BGrabar, *BCancelar, *BVisitas, *BEntregas;
    PanelDias* PDias;                // "Programación de contactos con clientes"
    TPanelImagen* PMapazona;         // "Mapa del distrito"
    TPanelImagen* PMapasubzona;      // "Mapa de la Subzona"
    QFrame* PRuta;                   // "Descripción de la ruta"
    QPlainTextEdit* MRuta;
    QFrame* PLegaliza;               // "Horario de legalización"
    QPushButton* BContinuarleg;

    // Grid column indexes the double clicks act on.
    static constexpr int kPrimeraCuenta = 3, kUltimaCuenta = 8, kBodega = 12;   // districts
    static constexpr int kDescuento = 7, kSubcentro = 8;                         // zones

    void visitas();      // "F8: Visitas"
    void entregas();     // "F9: Entregas"
    void continuar_legalizacion();

private:
    bool doble_clic_distrito(int columna);
    bool doble_clic_zona(int columna);
    void muestre_panel(QWidget* panel, QSize tamano);
    void escape();
};
