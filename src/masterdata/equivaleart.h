#pragma once
// "Equivalencias": the articles that can stand in for one article, in a numbered grid
// (lines from the article's highest stored number on, each new line taking the next one
// even when it is then dropped), with each equivalent's description. A double click
// picks in the article search; the pick arrives on activation into the line being
// edited, else into a new line. The article itself is refused as its own equivalent; a
// line without equivalent is dropped when posted.

#include "masterdata/detalle_articulo.h"

class Tfequivaleart : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfequivaleart(QWidget* parent = nullptr);

    ds::ClientDataset* CArtEquivale;   // ARTICULO_EQUIVALENCIA of the article (calculated Descripcion)
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    int item = 0;   // highest line number given

    static inline const QString kMismoArticulo = QStringLiteral("El código equivalente no puede ser igual al artículo.");
};
