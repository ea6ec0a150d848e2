#pragma once
// The group " Rango de artículos" of the price windows: rows "Artículos:" (ArtIni, ArtFin,
// codes typed, up to 20 characters), "Familias:", "Grupos:", "Subgrupos:" and the two rows
// of brands and sub-brands (their captions are the window's), columns "Desde:" and
// "Hasta:". The group lists offer the groups of the family chosen last in a family list,
// the subgroup lists the subgroups of the group chosen last, the sub-brand lists the
// sub-brands of the brand chosen last; families are listed by code, brands by name, every
// list with an empty first entry (no bound).

#include "masterdata/listas_precios.h"

#include <QGroupBox>

class QComboBox;
class QLineEdit;

namespace ds {
class ClientDataset;
}

class RangoPrecios : public QGroupBox {
    Q_OBJECT
public:
    RangoPrecios(QWidget* parent, const QString& titulo_marcas, const QString& titulo_submarcas);

    QLineEdit *ArtIni, *ArtFin;
    QComboBox *FamIni, *FamFin, *GrpIni, *GrpFin, *SubIni, *SubFin, *MarIni, *MarFin, *SbmIni, *SbmFin;
    // The block's lists: families > groups > subgroups, brands > sub-brands. The window
    // opens TFamilia and TMarcas, then calls llene().
    ds::ClientDataset *TFamilia, *TGrupos, *TSubgrupo, *TMarcas, *TSubmarca;
    void llene();

    // A double click on an article box opens the article search to pick; tome_articulo()
    // (on the window's activation) puts the code picked (Tfdm.articulo_elegido, cleared)
    // into the box that asked.
    void busque_articulos();
    void tome_articulo();

    // The bounds as the boxes give them. Articles: an empty "Hasta" takes the "Desde"; both
    // empty run from empty text to "zz". Other rows: both empty run from empty text to
    // "zz"; otherwise both boxes as they are, except that with `hasta_es_desde` an empty
    // "Hasta" takes the "Desde" in these rows too.
    listas_precios::Rango valores(bool hasta_es_desde) const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void grupos_de(const QString& familia);
    void subgrupos_de(const QString& grupo);
    void submarcas_de(const QString& marca);
    QLineEdit* pide_articulo_ = nullptr;   // the box whose double click opened the search
};
