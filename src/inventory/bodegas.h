#pragma once
// "Bodegas": the warehouses (TfdmArt.TBodega) with, per warehouse, the users allowed in
// it and the inventory groups it admits (its two nested details), edited in memory and
// saved in one apply. The users panel (F8) and the groups panel (F7) edit the current
// warehouse's rows; F2 and Esc act on the panel showing first, then on the window.

#include "shell/marcos.h"

class QGroupBox;

class TFBodega : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit TFBodega(QWidget* parent = nullptr);
    ~TFBodega() override;

    kit::Grid* DBGridEh1 = nullptr;
    kit::Grid* DBGridUsuarios = nullptr;
    kit::Grid* DBGridGrupos = nullptr;
    QGroupBox* PUsuarios = nullptr;   // "Usuarios válidos"
    QGroupBox* PGrupos = nullptr;     // "Grupos válidos"
    int col_id = -1, col_centro = -1;
    bool usuarios_aceptados = false, grupos_aceptados = false;

private:
    QGroupBox* panel(const QString& titulo, const QString& nombre, ds::ClientDataset* d, kit::Grid*& g,
                     bool& aceptado);
    void muestre(QGroupBox* p, kit::Grid* g);
    void acepte(QGroupBox* p, bool& aceptado);
    void centros();      // the "Centro" pick list of the row's project
    void ordene(const kit::GridColumn& c, bool descendente);
    void suelte();       // the module datasets' events back as they were
};
