#pragma once
// Tfconspedido, "Consulta de pedidos de clientes": one customer order on the sales
// consultation frame. An approved order (PEDI_APROBADO anything but "N") is consulted and
// printed; an order waiting for approval edits its lines and some header amounts, with the
// totals of totales_pedido, and saves with "F2: Grabar" (then the database recomputes the
// stored totals, the order prints and the window closes). On any order the article of one
// line can be replaced ("F9:Camb.artículo"): the audit row 1034 and the line's update in
// one transaction.

#include "sales/consulta_venta.h"
#include "sales/totales_pedido.h"

class Tfconspedido : public TMarcoConsultaVenta {
    Q_OBJECT
public:
    explicit Tfconspedido(QWidget* parent = nullptr);

    ds::ClientDataset* CTermpago;
    ds::ClientDataset* CTermentr;
    ds::ClientDataset* CTerminoent;
    ds::ClientDataset* CMoneda;
    QLineEdit* ESubtotal;        // "Suma Mercancía:"
    QLineEdit* ENeto;            // "Neto a pagar:"
    QPushButton* BGrabar;        // "F2: Grabar" (click only)
    QPushButton* BCambiar;       // "F9:Camb.artículo" (click only)
    QFrame* PCambio;             // "Cambiar artículo pedido"
    QLineEdit* EActual;          // "Artículo actual:"
    QLineEdit* EDescActual;
    QLineEdit* ENuevo;           // "Nuevo artículo:"
    QLineEdit* EDescNuevo;
    QPushButton* BCambiarArt;    // "F2:Cambiar"
    QFrame* PCentro;             // "Centro de costos"

    int n = 0;                   // rounding power of the totals
    bool pie_igual_items = false;
    bool descuentos_adicionales = false;
    bool centro_costos = false;

    bool aprobado() const;       // anything but "N"
    // The totals routine: the lines' sums and the header's figures into the header.
    void calcule_totales();
    // "F2: Grabar"; true when saved (the window then closes).
    bool grabe();
    void imprima() override;     // F2: the article change while its panel is open
    void abra_cambio();          // "F9:Camb.artículo"
    bool valide_nuevo();         // leaving "Nuevo artículo:": false when not an article
    bool cambie_articulo();      // "F2:Cambiar": true when written
    void moneda_original_pedido();

private:
    void estado_aprobacion();
    void linea_cambiada();
    // The current line's total and VAT from its quantity, discount and VAT rate and the
    // unit price and consumption tax given (four decimals; the fields keep two).
    void totalice_linea(const Decimal& precio, const Decimal& consumo);
    // The order's totals from its lines (the one being typed as it stands) and its header,
    // written nowhere; the sums of the additional item discounts into `dtos` (none where no
    // line has one). Throws std::overflow_error when a sum cannot be held.
    totales_pedido::Totales totales_de_lineas(std::optional<Decimal> (&dtos)[3]) const;
    bool calculando_ = false;
    bool editable_ = false;
};
