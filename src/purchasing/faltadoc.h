#pragma once
// "Pendientes por documento": the pending lines of one purchase document for a destination
// type. The opener writes Tfdm.tipo_documento (source type), Tfdm.tipo_destino and
// Tfdm.id_documento; all three are taken at creation. A warehouse range narrows the list
// in place; "F2: Imprimir" previews the grid; Esc closes.

#include "shell/marcos.h"

class QComboBox;

class Tffaltadoc : public TMarco {
    Q_OBJECT
public:
    explicit Tffaltadoc(QWidget* parent = nullptr);

    ds::ClientDataset* CFaltantes = nullptr;
    ds::ClientDataset* CBodegas = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *ETipo = nullptr, *EDocumento = nullptr;
    QComboBox *DBDesde = nullptr, *DBHasta = nullptr;
    QPushButton *BImprimir = nullptr, *BSalir = nullptr;

    void filtre();
};
