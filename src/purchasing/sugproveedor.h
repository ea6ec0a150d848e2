#pragma once
// "Sugerido proveedor": one supplier's suggested order per warehouse (SUGERIDO_PROVEEDOR),
// turned into a pivot with one row per article, one column per warehouse (titled by its
// name, quantities with four decimals) and the article's total. Each "F2:Calcula" builds
// the pivot again from the warehouses of that computation. Edits of the pivot's cells are
// written back to the suggestion rows (TOTAL = CANT x COSTO); the panel "Detalle cálculo
// por bodega" shows and changes one suggestion row; "Orden de compra por bodega" shows
// one warehouse's rows (its edits stay in the suggestion rows); the print panel prints
// the rows as they stand; "Generar ordenes de compra" writes purchase orders from the
// suggestion rows (see ordenes_sugeridas.h).

#include "purchasing/ordenes_sugeridas.h"
#include "shell/marcos.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class Tfsugproveedor : public TMarco {
    Q_OBJECT
public:
    explicit Tfsugproveedor(QWidget* parent = nullptr);

    ds::ClientDataset* CSel;       // in memory: NIT, FECINI, NREP
    ds::ClientDataset* CMovimes;   // the suggestion rows
    ds::ClientDataset* CBodega;    // the suggestion's warehouses (CODBOD, NOMBOD)
    ds::ClientDataset* CProv;      // the pivot, defined at each computation
    QLineEdit* Nit;
    QLineEdit* Edit1;              // the supplier's name
    QPushButton* SBterc;
    QLineEdit* Fecini;
    QComboBox* Tipocmp;            // "Directa" (C), "Orden previa" (R), "Exterior" (E)
    QLineEdit* NRep;
    QCheckBox* ckfiltro;
    QLabel* PEspera;
    kit::Grid* DBGridEh1;          // the pivot
    QPushButton* SpeedButton9;     // "F2:Calcula"
    QPushButton* SpeedButton3;     // "F5: Ord x Bod"
    QPushButton* SpeedButton5;     // "F6: Ordenar"
    QPushButton* SpeedButton10;    // "F8:Existencia"
    QPushButton* SpeedButton6;     // "F9:Proveedores"
    QPushButton* SpeedButton1;     // "F2: Imprimir"
    QPushButton* SpeedButton14;    // "Esc: Salir"
    // "Detalle cálculo por bodega"
    QFrame* AdvPanel2;
    kit::Form* detalle;
    QLineEdit* ECant;              // "Sugerido:"
    QPushButton* SpeedButton13;    // "F2:Cambiar"
    QPushButton* SpeedButton8;     // "Esc: Salir"
    // "Orden de compra por bodega"
    QFrame* AdvPanel3;
    QComboBox* LBodega;
    kit::Grid* DBGridEh2;
    QPushButton* BCerrar3;         // its close button
    // "Informe de compras sugeridas"
    QFrame* AdvPanel1;
    QPushButton* SpeedButton4;     // "F2: Imprimir"
    QPushButton* SpeedButton7;     // "F8: Diseñar" (the report designer on the template; click only)
    QPushButton* SpeedButton2;     // "Esc: Salir"
    // "Generar ordenes de compra"
    QFrame* AdvPanel4;
    QRadioButton* RPorbod;         // "Por bodega"
    QRadioButton* RGeneral;        // "General"
    QPlainTextEdit* Memo1;
    QComboBox* LoPre;
    QPushButton* SpeedButton12;    // "F2: Grabar"
    QPushButton* SpeedButton11;    // "Esc: Salir"

    sugeridos::Ajustes ajustes;
    std::vector<int> ultimas_ordenes;   // ids written by the last generation

    static inline const QString kSinNit = QStringLiteral("Debe indicar el NIT del proveedor.");
    static inline const QString kSinNivel = QStringLiteral("Debe indicar el nivel de reposición.");
    static inline const QString kNoProveedor = QStringLiteral("No se encontró el proveedor.");
    static inline const QString kSinSugerido = QStringLiteral("No hay sugerido para la bodega ");

    void calcule();
    void salga_nit();
    void muestre_detalle(const QString& campo);
    void cambie_detalle();
    void elija_bodega();
    void cierre_bodega();
    void imprima();
    void disene();
    void genere();
    void f2();
    void esc();

private:
    void defina_pivote();
    void total_fila();
    void escriba_fila();
    void espere(bool si);
    void modo_generacion();
    QStringList bodegas() const;
    bool calculando_ = false;
};
