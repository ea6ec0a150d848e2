#pragma once
// What an article carries beyond its main record:
// - Tfdatosadicart, "Datos adicionales artículo": weight and dimensions, the automatic
//   weighing flag, an additional description and a photo loaded from a file, on the
//   article's own row;
// - Tfalertas, "Alertas artículo": dated reminders of the article, numbered from its
//   highest stored item, each with the user who wrote it.

#include "masterdata/detalle_articulo.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TPanelImagen;

class Tfdatosadicart : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfdatosadicart(QWidget* parent = nullptr);

    ds::ClientDataset* CArticulo;   // the article's ARTICULO row
    QLineEdit* EArticulo;
    QLineEdit* EDescripcion;
    QLineEdit* EPeso;
    QLineEdit* ELargo;
    QLineEdit* EAncho;
    QLineEdit* EAlto;
    QCheckBox* CBPesoauto;
    QPlainTextEdit* MObservacion;
    TPanelImagen* PFoto;            // a click loads the photo from a file
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};

class Tfalertas : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfalertas(QWidget* parent = nullptr);

    ds::ClientDataset* CAlertas;    // ARTICULO_ALERTAS of the article
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    int item = 0;   // highest item given
};
