#pragma once
// "Ajuste de existencias" (type 14): one stock adjustment or physical count on the
// consultation frame, the only one whose lines are edited. Per line the stock the system
// had ("Ex.Anterior", read at the adjustment's date), the counted stock ("Nueva
// Existencia") and their difference ("Ajuste"). While not confirmed (AJUS_NOAJUSTAR "S")
// the lines are edited and F2 saves in one apply (posting when "Ajuste confirmado" was
// ticked) and prints; a confirmed or annulled adjustment only prints. "Replicar Inv." copies it into
// the stock company (journal kind "J"), found again there by its concept.

#include "inventory/consulta_inventario.h"

class QCheckBox;
class QComboBox;

class Tfedtajuste : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedtajuste(QWidget* parent = nullptr);

    bool editable = false;    // neither confirmed nor annulled when the window opened
    bool lotes = false;       // the current line's article keeps stock by lots
    bool consultas = false;   // lookups while moving through the lines
    int item = 0;             // highest line number used
    kit::Form* editables = nullptr;   // stand, count and the confirmation
    QCheckBox* CBConfirmado = nullptr;
    QComboBox* DBPasada = nullptr;
    QLabel* LStand = nullptr;
    QPushButton* BBodega = nullptr;
    int col_exant = -1, col_ajuste = -1, col_unidad = -1, col_lote = -1, col_codigo = -1, col_exnue = -1;

    void grabe();          // F2
    void replica();        // "Replicar Inv."
    bool pendiente() const;   // lines not saved

private:
    ds::ClientDataset* CPasadas = nullptr;
    ds::ClientDataset* CValida = nullptr;   // in memory: what the article validation answers
    bool en_cantidad_ = false, en_unidad_ = false;

    void instale_reglas();
    void reglas_campos();   // the lines' field rules, once open
    void linea_visitada();       // moving to a line
    void codigo(ds::Field& f);   // a code typed
    void saldo();                // the stock at the adjustment's date into both columns
    void existencias();          // F8
    void busqueda();             // F9 and "?"
    ds::Field& l(const char* campo) const;
};
