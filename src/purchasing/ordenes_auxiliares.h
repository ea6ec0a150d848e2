#pragma once
// The small windows of the purchase order: the customer orders awaiting purchase
// (Tfpedxorden), the suggested purchase order (Tfordensugerida) and the delivery terms
// (Tftermentrega).

#include "shell/marcos.h"

// "Pedidos por ordenar": modal picker of the customer orders whose articles are still to
// be bought. Takes Tfdm.fecha_documento (cleared) and Tfdmter.nit_elegido at creation.
// Enter, F4 or a double click hand the row's order (Tfdmfact.id_orden) and supplier
// (Tfdmter.nit_elegido) back with result 3; F8 leaves the row's id for the pending-lines
// hand-off and opens nothing; Esc or "Salir" close.
class Tfpedxorden : public TMarco {
    Q_OBJECT
public:
    explicit Tfpedxorden(QWidget* parent = nullptr);
    static constexpr int kUno = 3;

    ds::ClientDataset* CDocumentos = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QPushButton *BSelecciona = nullptr, *BPendientes = nullptr, *BSalir = nullptr;

    void seleccione();
    void vea_pendientes();
};

// "Orden de compra sugerida": per article of the supplier, the stock figures and a
// suggested quantity the user may change; F5 copies the suggestions into
// Tfdmcmp.Csugerido for the calling document and closes. The caller writes
// Tfdmter.nit_elegido (cleared here) and TfdmArt.bodega_consulta.
class Tfordensugerida : public TMarco {
    Q_OBJECT
public:
    explicit Tfordensugerida(QWidget* parent = nullptr);

    ds::ClientDataset* COrdensug = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *ENit = nullptr, *ENombre = nullptr;
    QPushButton *BCopiar = nullptr, *BProveedores = nullptr, *BReservas = nullptr, *BOrdenes = nullptr,
                *BUltcompras = nullptr, *BSalir = nullptr;

    void copie();

private:
    void abra_por_articulo(const QString& clase, bool con_fecha);
    bool cant_cero_ = false;
};

// "Términos de entrega": the delivery terms; F2 saves every row it can and closes when
// none was refused; a row without a code is dropped silently.
class Tftermentrega : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tftermentrega(QWidget* parent = nullptr);

    ds::ClientDataset* CTermentrega = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::Navigator* DBNavigator1 = nullptr;
};
