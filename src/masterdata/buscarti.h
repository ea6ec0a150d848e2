#pragma once
// "Busqueda de artículos": the article search. Opened from the menu to browse
// (Tfdm.modo_consulta set before creating it) and from line grids, range fields and
// detail windows to pick (see TfdmArt::pida_articulo). A pick writes the article's code
// into Tfdm.articulo_elegido and closes; the opener reads it at its next activation.
//
// The list is CONSULTA_ARTICULOS_VTAS over the box's words (see compone_query), read in
// packets and kept by description, ignoring case (a click on a title sorts by that
// column). It is read at creation, on every change of the box's text from the third
// character on, on "&Buscar", Enter or F12 in the box (whatever the length), and when
// "Mostrar inactivos" is clicked. The other windows of its commands open by class name,
// after the hand-off fields they read have been written.

#include "shell/marcos.h"

#include <QColor>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFBuscarti : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit TFBuscarti(QWidget* parent = nullptr);

    ds::ClientDataset* CArticulos;   // the result, by description
    QButtonGroup* RGBuscar;          // "Buscar por : " 0 code, 1 description, 2 additional, 3 barcodes
    QRadioButton* RBCodigo;
    QRadioButton* RBDescripcion;
    QRadioButton* RBAdicional;
    QRadioButton* RBBarras;
    QLineEdit* TxBuscar;             // the search box (the main window writes scanned codes here)
    QPushButton* BBuscar;
    QCheckBox* CBTodas;              // "Traer sólo los artículos con TODAS las palabras"
    QCheckBox* CBInactivos;          // "Mostrar inactivos" (browse mode only)
    QCheckBox* CBFiltros;            // "Habilitar filtros": the grid's filter row
    kit::Navigator* DBNavigator1;
    QLabel* Panel1;                  // progress of the replication of a deletion
    QPushButton* BActualizar;        // F2
    QPushButton* BBorrar;            // F3
    QPushButton* BModificar;         // F4
    QPushButton* BNuevo;             // F5
    QPushButton* BProveedor;         // "F6:Proveedor" (purchasing) / "F6:Clientes": click only
    QPushButton* BMovimiento;        // F7
    QPushButton* BExistencia;        // F8
    QPushButton* BPrecios;           // F9
    QPushButton* BRotulos;           // F11
    QPushButton* BVentas;            // "F12:Vta Año": click only
    QPushButton* BSeleccionar;       // "Enter:Selecc." (pick mode only)
    QPushButton* BSalir;

    // The five words of a search text: cut at every single blank, each piece (empty ones
    // too) wrapped as "%" + piece + "%"; a sixth piece and later ones are dropped, missing
    // words (all five for an empty text) are "".
    static QStringList palabras(const QString& texto);
    // The search's arguments from the window as it stands (today, "S" when browsing with
    // "Mostrar inactivos" checked else "C", Tfdm.modulo, the price list, the words, "N"
    // when every word must match else "S", the choice), and the order column ("CODIGO",
    // "DES" or "REF" for the choice) into Tfdm.orden_articulos.
    void compone_query();
    // compone_query, then the list is read again.
    void busque_articulos();

    bool en_consulta() const { return consulta_; }   // opened to browse
    QString articulo_volver() const { return volver_; }
    QColor color_no_vender() const { return color_no_vender_; }

    // Every activation: Tfdm.articulo_elegido cleared; back on the remembered article
    // (focus in the grid), else the focus where the cursor setting says.
    void FormActivate();

    // The commands.
    void actualice();         // F2: the same search read again, back on the article
    void borre();             // F3
    void modifique();         // F4
    void nuevo_articulo();    // F5
    void proveedor();         // F6 button
    void movimientos();       // F7
    void existencias();       // F8
    void precios();           // F9
    void rotulos();           // F11
    void ventas_anio();       // F12 button
    void datos_adicionales(); // Shift+F6
    void composicion();       // Shift+F12

protected:
    bool keyPreview(QKeyEvent* e) override;

private:
    QString actual() const;   // CODIGO of the current row ("" when none)
    void recuerde();          // the current article becomes the one to return to
    void vuelva();            // positions on the article to return to
    void busque_desde_caja(); // "&Buscar": search, then the grid

    bool consulta_ = false;
    bool creando_ = true;
    bool cursor_busqueda_ = false;
    QString volver_;
    QString lista_;
    QColor color_no_vender_;
};
