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
// per article, lot and warehouse) in the preview and stays open, through the template the
// FACTURACION / RUTERO settings choose: grouped by group and subgroup (ruteroart), boxes
// and units apart by family (ruteroartsinf), or quantity and unit by family
// (ruteroartcant); a missing template prints an empty report. For administrators an image
// button (BDisenar) opens the report designer on that same template, over the sheet's
// rows, so that what is designed there is what prints.

#include "printing/ventanaimpresion.h"
#include "platform/report/report.h"

class QToolButton;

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
    // The layout the settings choose, its template under the application directory and
    // the design that template ships with.
    static Disposicion disposicion();
    static QString plantilla(Disposicion d);
    static report::Plantilla diseno_propio(Disposicion d);
    // The administrators' design template.
    static inline const QString kPlantillaDiseno = QStringLiteral("Facturacion/Reportes/ruteroa.informe");

    ds::ClientDataset* RRutero = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBSalir = nullptr;
    QToolButton* BDisenar = nullptr;   // administrators only
    QString id_rutero;

    // The design button: the report designer on plantilla(disposicion()) over the rows.
    void BDisenarClick();

    // Nothing for a sheet without articles; else the preview, the window staying open.
    void SpeedButton1Click();
};
