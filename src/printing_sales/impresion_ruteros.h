#pragma once
// The print windows of a route sheet (type 37).
//
// Tfimprutero prints the sheet on its print format: the plain sheet on the format of the
// sheet's prefix, the valued settlement copy (Tfdmfact.rutero_valorizado, read and left
// set) on "VALR". The sheet id comes from Tfdmfact.id_rutero_impr (cleared at creation);
// the print data is IMPR_RUTERO (db/company/field_sales/962_...), read once at creation. Header and
// final passes draw every format row whatever its page; full pages mark "PASAN" at the
// "TOTAL MONTO" item; an annulled sheet carries the stamp at its natural size on every
// page. The window closes after a print unless FACTURACION / DOCUMENTOS "ESPERAR PARA
// IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS" is "SI".
//
// Tfimpruteroart shows the loading list of a sheet (RUTERO_CONSOLIDADO_ARTICULO, one row
// per article, lot and warehouse) in the preview and stays open. The layout follows the
// FACTURACION / RUTERO settings: grouped by group and subgroup, boxes and units apart by
// family, or quantity and unit by family.

#include "printing/ventanaimpresion.h"
#include "platform/page/listing.h"

class Tfimprutero : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprutero(QWidget* parent = nullptr);

    bool valorizado = false;

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    QString prefijo_formato(bool en_alterno) override;
};

class Tfimpruteroart : public TMarco {
    Q_OBJECT
public:
    explicit Tfimpruteroart(QWidget* parent = nullptr);

    enum class Disposicion { Grupos, Separadas, Cantidades };
    // The layout the settings choose.
    static Disposicion disposicion();
    // The loading list of the rows read at creation on layout d.
    void disene(page::Listing& l, Disposicion d) const;

    ds::ClientDataset* RRutero = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBSalir = nullptr;
    QString id_rutero;

    // Nothing for a sheet without articles; else the preview, the window staying open.
    void SpeedButton1Click();
};
