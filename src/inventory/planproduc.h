#pragma once
// "Consulta plan de producción" (type 27): one production plan on the consultation frame,
// its end date, concept, observation and lines edited and saved in one apply (with its
// consolidated materials, carried unchanged), then printed; F11's button posts it or
// opens its voucher. Reads TfdmInv.id_plan_produccion at creation and keeps it.

#include "inventory/consulta_inventario.h"

class Tfedtplanproduc : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedtplanproduc(QWidget* parent = nullptr);

    ds::ClientDataset* CConsolidado = nullptr;   // PLAN_PRODUCCION_CONS, nested
    kit::Form* editables = nullptr;
    QPushButton* BGrabar = nullptr;
    int item = 0;               // highest line number used
    bool revalide = false;      // after a refused save, lines are checked again when visited
    int col_codigo = -1, col_cant = -1, col_unidad = -1;

    void grabe();               // F2
    bool pendiente() const;

private:
    void reglas_campos();
    void codigo(ds::Field& f);
    void valide_linea(bool revision);
    void poste_o_descarte();    // the current line posted when it has an article, else dropped
    void existencias();
    void busqueda();
    ds::Field& l(const char* campo) const;
};
