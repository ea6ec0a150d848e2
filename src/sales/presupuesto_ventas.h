#pragma once
// The vendors' sales figures kept by hand: Tfcomiventa ("Comisiones ventas", the
// commission ranges of the vendor in Tfdmter.vendedor_elegido), Tfnvopresup ("Nuevo
// presupuesto", the vendors' goals of one month, with the copy of another month's) and
// Tfhistoventas ("Histórico de ventas", the monthly sales per branch). Each saves with F2
// and closes only when the apply succeeded; a refused apply keeps the rows pending.

#include "shell/marcos.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

namespace kit {
class Grid;
}

class Tfcomiventa : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfcomiventa(QWidget* parent = nullptr);
    ds::ClientDataset* CComiventa;
    kit::Grid* DBGridEh1;
    QString vendedor;    // the vendor's code (the hand-off is not cleared)
    int maximo = 0;      // the highest range number handed out
};

class Tfnvopresup : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfnvopresup(QWidget* parent = nullptr);
    ds::ClientDataset* CPresupuesto;
    ds::ClientDataset* CVendedor;
    kit::Grid* DBGridEh1;
    QLineEdit* EAno;
    QComboBox* EMes;           // "Enero" .. "Diciembre"
    QFrame* PCopia;            // "Copiar de:"
    QLineEdit* ECopiaAno;
    QComboBox* ECopiaMes;
    QPushButton* BGrabar;
    QPushButton* BCopiar;      // "F5: &Copiar"
    QPushButton* BCopiarDe;    // "F2:Copiar"

    int mes() const { return EMes->currentIndex() + 1; }
    // Shows another period: the rows of the one shown, saved or not, are dropped.
    void periodo(int ano, int mes);
    void mueva(int meses);     // Alt+Left / Alt+Right and the arrows
    void abra_copia();
    void copie();              // "F2:Copiar"
    void tecla_f2();
    void tecla_esc();

private:
    void relea();
    bool cambiando_ = false;
};

class Tfhistoventas : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfhistoventas(QWidget* parent = nullptr);
    ds::ClientDataset* CHistoventas;
    ds::ClientDataset* CAgencia;
    kit::Grid* DBGridEh1;
};
