#pragma once
// What the chronological and the consecutive document reports share: the "Comprobantes"
// box of document kinds, the "Incluir " box, the report dataset's fields with the
// calculated Subtotal and Diferencia, and the two layouts (a heading, the lines and the
// document's totals per document; or a row per document).

#include <QObject>
#include <QString>

class QCheckBox;
class QGroupBox;
class VentanaInforme;
namespace ds {
class ClientDataset;
}
namespace page {
class Listing;
}

class ComprobantesCompra : public QObject {
    Q_OBJECT
public:
    // The kinds box, in the window's body; none checked.
    explicit ComprobantesCompra(VentanaInforme* v);

    QGroupBox* GroupBox1;
    QCheckBox *Fact, *Remi, *Orde, *Devo, *Coti;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox *CkDetalle = nullptr, *CkAnulados = nullptr;

    // "Incluir ": "Detalle de comprobantes" and "Anulados", in the window's body.
    void incluir();
    // 1 "Facturas", 2 "Remisiones", 4 "Devoluciones", 8 "Ordenes", 16 "Cotizaciones" summed
    // over the boxes checked (0 for none).
    int tipos() const;
    bool detalle() const;
    bool anulados() const;

    // The report dataset's money fields and the calculated Subtotal (TOTAL - EXTRA -
    // IVAMONTO - ADICIONAL + DTOMONTO, "#,###.00") and Diferencia (ADICIONAL + EXTRA -
    // DTOMONTO).
    static void campos(ds::ClientDataset* d);
    // The layout of the run: with detail a heading per document, its lines and its totals;
    // without, a row per document. `proyecto` adds the project columns.
    void disene(page::Listing& l, bool proyecto) const;

private:
    VentanaInforme* v_;
};
