#pragma once
// The sample delivery search `Tfbuscentregam`: the deliveries of the user's branch searched
// by number, date or vendor, consulted (Tfconsentregam), annulled or, when annulled,
// deleted by an administrator (the reason panel with its motive when the company asks for
// a reason), and the balances the vendor still holds of a delivery, from which a balance
// row is handed to Tfentregamcli.

#include "shell/marcos.h"

class PanelRazon;
class QFrame;
class QLabel;

class Tfbuscentregam : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscentregam(QWidget* parent = nullptr);

    BarraBusqueda barra;
    QCheckBox* CBFiltros = nullptr;
    PanelRazon* PRazon = nullptr;
    QFrame* PSaldos = nullptr;
    QLabel* LSaldos = nullptr;
    ds::ClientDataset* CSaldomues = nullptr;
    kit::Grid* GrSaldos = nullptr;
    QPushButton *BConsultar = nullptr, *BAnular = nullptr, *BSalir = nullptr, *BSaldos = nullptr;
    QPushButton *BEntcliente = nullptr, *BSalirSaldos = nullptr;

    void anule();
    void continue_razon();
    void saldos();
    void entregue_cliente();
    void escape();

protected:
    // Enter in the search text searches ordered by the search column, as "&Buscar" does.
    bool keyPreview(QKeyEvent* e) override;

private:
    void busque_por_columna();
    void opere(bool con_razon);
    QString orden_ = QStringLiteral("enmu_id");
};
