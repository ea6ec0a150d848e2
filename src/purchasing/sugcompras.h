#pragma once
// "Compras sugeridas": what SUGERIDO_TOTAL suggests buying at a cut-off date for a range of
// families and groups, optionally of one purchase type, ordered by supplier and article
// description. The list is empty until "F2:Calcula"; "F5: Actualizar" runs the last
// computation again. From the current row: a purchase order for its supplier ("F6:
// Ordenar", with the right to create orders), the article's suppliers ("F8:Proveedores")
// and its additional data (Shift+F6). The print panel prints the rows of one purchase type
// grouped by supplier.

#include "shell/marcos.h"

class QComboBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfsugcompras : public TMarco {
    Q_OBJECT
public:
    explicit Tfsugcompras(QWidget* parent = nullptr);

    ds::ClientDataset* CProv;       // in memory: FAMINI, FAMFIN, GRPINI, GRPFIN, FECINI, DIAS
    ds::ClientDataset* CFamilias;
    ds::ClientDataset* CGrupos;     // of the family last chosen
    ds::ClientDataset* CMovimes;    // the suggestion
    QComboBox* FamIni;
    QComboBox* FamFin;
    QComboBox* GrpIni;
    QComboBox* GrpFin;
    QComboBox* DiaP;
    QComboBox* Tipocmp;             // "", "Directa" (C), "Orden previa" (R), "Exterior" (E)
    QLineEdit* Fecini;
    QCheckBox* ckfiltro;
    QLabel* PEspera;                // "Calculando informe. Espere un momento..."
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* SpeedButton9;      // "F2:Calcula"
    QPushButton* SpeedButton3;      // "F5: Actualizar"
    QPushButton* SpeedButton5;      // "F6: Ordenar"
    QPushButton* SpeedButton6;      // "F8:Proveedores"
    QPushButton* SpeedButton1;      // "F2: Imprimir" (opens the print panel)
    // Print panel "Informe de compras sugeridas".
    QFrame* AdvPanel1;
    QComboBox* Tipocomp;            // "Directa", "Orden previa", "Exterior"
    QPushButton* SpeedButton4;      // "F2: Imprimir"
    QPushButton* SpeedButton7;      // "F8: Diseñar" (the report designer on the template)
    QPushButton* SpeedButton2;      // "Esc: Salir"

    void compone_query();
    void actualice();
    void ordene();
    void proveedores();
    void datos_adicionales();
    void imprima();
    void disene();
    QString titulo() const;

private:
    void espere(bool si);
    void grupos_de(const QString& familia);
};
