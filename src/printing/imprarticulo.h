#pragma once
// "Imprimir rótulo artículo": article labels on a print format of type 36, many to a
// sheet. In range mode the user chooses the articles by code and classification ranges
// and F2 replaces the connection's label list (ARTICULOS_REPORTE) with them; in document
// mode the opener has filled the list with a document's articles and the window prints
// as soon as it shows. The label rows come from IMPR_ARTICULO, one per label. The window
// closes after every print attempt; a quantity or start row that is no valid number is
// refused with the window kept open.

#include "printing/ventanaimpresion.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;

class Tfimprarticulo : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprarticulo(QWidget* parent = nullptr);

    QLineEdit *Pref, *Desde, *Hasta, *Cant, *PosI, *Texto;
    QCheckBox* ckcero;
    QComboBox *FamIni, *FamFin, *GrpIni, *GrpFin, *SubIni, *SubFin, *MarIni, *MarFin, *SubmIni, *SubmFin;
    ds::ClientDataset *TFamilia, *TGrupos, *TSubgrupo, *TMarcas;
    ds::ClientDataset* CImpfactura;   // the label rows

    bool documento() const { return documento_; }
    void SpeedButton1Click() override;

protected:
    void abra_datos() override {}
    void vocabulario(Vocabulario& v) override;
    QString prefijo_formato(bool en_alterno) override;
    void trabajos() override;
    void showEvent(QShowEvent* e) override;

private:
    static Disposicion disposicion();
    // The label list from the ranges, in one transaction.
    void llene_lista();
    void abra_rotulos();
    fb::Value columna(const char* campo) const;
    fb::Value registro(const QString& columna) const;
    void grupos_de(const QString& familia);
    void subgrupos_de(const QString& grupo);

    bool documento_ = false;
    bool activado_ = false;
    int cantidad_ = 1;
    double filas_libres_ = 0;
    struct Barras {
        QString unidad, barras;
    };
    QHash<QString, Barras> barras_;   // by article, read once per print
};
