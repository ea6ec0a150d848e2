#pragma once
// "Contabilización artículo": the article's own accounts and withholding figures for the
// local books ("Colgap Dec.2649") and the NIIF books ("NIIF"), one row of each, in two
// tabs. Ten local accounts are checked against the chart when typed ("?" opens it); a
// double click on an account box opens the chart as a picker (on the NIIF tab only its
// inventory, VAT-return and "Fomento" boxes, over the NIIF chart). F5 fills the shown tab
// from the article's group or family, or from its VAT rate, by the setting "OPCION PARA
// CAMBIAR AUTOMATICAMENTE LAS CTAS CONTABLES DEL ARTICULO". F2 saves the local row and,
// once that is stored, the NIIF row.

#include "masterdata/detalle_articulo.h"

#include <map>

class QLineEdit;
class QTabWidget;

class Tfcontabilart : public TMarcoDetalle {
    Q_OBJECT
public:
    explicit Tfcontabilart(QWidget* parent = nullptr);

    QString familia, grupo, tarifa_iva;   // handed by the article window

    ds::ClientDataset* CArticuloContabil;   // CONTABIL_ARTICULO of the article
    ds::ClientDataset* CContaartn;          // CONTABIL_ARTICULO_NIIF of the article
    QTabWidget* PageControl1;               // "Colgap Dec.2649", "NIIF"
    QPushButton* BGrabar;
    QPushButton* BSugerir;
    QPushButton* BCancelar;

    // The box of a column on a tab.
    QLineEdit* caja(bool niif, const QString& columna) const;

    // F5: asks, then fills the shown tab's row.
    void sugerir();

    static inline const QString kPregunta =
        QStringLiteral("Se reemplazaran las cuentas actuales por las de la Familia/grupo o Tarifa de iva. Continuar?");

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QWidget* pestana(bool niif, ds::ClientDataset* d);
    void tras_grabar_local();
    struct Selector {
        ds::ClientDataset* d;
        bool niif;          // the NIIF chart
        QString columna;
    };
    std::map<QLineEdit*, Selector> pickers_;
    std::map<std::pair<bool, QString>, QLineEdit*> cajas_;
};
