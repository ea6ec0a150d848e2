#pragma once
// "Artículos bajo mínimo ": for a cut-off date, the articles whose stock in a warehouse is
// below their minimum there (EXISTENCIAS_BAJO_MINIMO over every family, group and
// warehouse), with the quantity missing and the last cost. A new date reads the list again
// and stays on the article that was selected; "F2: Actualizar" reads it again as it is.

#include "shell/marcos.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class Tfartbajomin : public TMarco {
    Q_OBJECT
public:
    explicit Tfartbajomin(QWidget* parent = nullptr);

    ds::ClientDataset* CFecha;     // in memory: FECINI
    ds::ClientDataset* CMovimes;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QLineEdit* Fecini;
    QCheckBox* ckfiltro;
    QPushButton* SpeedButton3;     // "F2: Actualizar"

    void compone_query();
};
