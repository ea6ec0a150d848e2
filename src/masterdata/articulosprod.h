#pragma once
// "Composición producto": the components of a product (typed as code or barcode, "?" +
// text or a double click picking in the article search), its assembly steps ("Montaje
// producto", shown by the button "F8:Montaje") and the production figures kept on the
// article (cycle, waste, leftover material and %, two flags) in plain boxes above the
// grid; the production boxes show only with "HABILITAR EL CONTROL DE ORDENES DE
// PRODUCCION" = "SI" and are saved either way. Components and steps are numbered from the
// product's highest stored line. F2 writes the components, the steps and the figures in
// one transaction, after checking the three figures are numbers (an empty box is 0).

#include "masterdata/detalle_articulo.h"

#include <QStringList>

class QCheckBox;
class QFrame;
class QLineEdit;
class QWidget;

class Tfarticulosprod : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfarticulosprod(QWidget* parent = nullptr);

    ds::ClientDataset* CProducto;        // the product's ARTICULO row, with nested
    ds::ClientDataset* CArticulosProd;   //   ARTICULOS_PRODUCTO (calculated Desc)
    ds::ClientDataset* CMontaje;         //   PRODUCTO_MONTAJE
    kit::Grid* DBGridEh1;                // components
    kit::Grid* DBGridEh2;                // steps
    kit::Navigator* DBNavigator1;
    QLineEdit* EProducto;
    QLineEdit* EDescripcion;
    QLineEdit* ECiclo;
    QLineEdit* EMerma;
    QLineEdit* ESobrante;
    QLineEdit* EPorcsobr;
    QCheckBox* CBProdcant;
    QCheckBox* CBEnsamble;
    QWidget* PProduccion;                // the production boxes with their labels
    QFrame* PMontaje;                    // "Montaje producto"
    QPushButton* BGrabar;
    QPushButton* BMontaje;               // "F8:Montaje"
    QPushButton* BContinuar;             // "F5:Continuar"
    QPushButton* BCancelar;

    int item_componente = 0;   // highest component line given
    int item_paso = 0;         // highest step given
    QStringList unidades;      // units of the current component

    static inline const QString kNoNumeros =
        QStringLiteral("El ciclo, la merma y el porcentaje de sobrante deben ser números.");

private:
    void lea_cabecera();
    bool cifras();
    void cambio_componente(ds::Field& f);
    void cargue_unidades();
    ds::ClientDataset* CValida;   // receives the description the validation writes
};
