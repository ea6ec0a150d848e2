#pragma once
// Samples a vendor passes on to a customer (`Tfentregamcli`, document type 49): one
// customer line under a sample delivery, its quantity held to what the vendor still holds
// of the article and lot (in base units, after the window's other lines; tested when the
// quantity is typed and again at the save, and by the database under the delivery's lock
// in the save's transaction, which also refuses a delivery annulled meanwhile), saved with
// the delivery, posted (49), printed; the window then closes.

#include "shell/marcos.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class Tfentregamcli : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfentregamcli(QWidget* parent = nullptr);

    ds::ClientDataset* CEntrega = nullptr;
    ds::ClientDataset* CEntregaCli = nullptr;
    QLineEdit *EPrefijo = nullptr, *ENumero = nullptr, *EVendedor = nullptr;
    QLineEdit *Nit = nullptr, *NomCliente = nullptr, *Fecha = nullptr;
    QLineEdit *Codigo = nullptr, *Desc = nullptr, *Lote = nullptr, *Cantidad = nullptr;
    QComboBox* Unidad = nullptr;
    QPlainTextEdit* DBObs = nullptr;
    QPushButton* SBCliente = nullptr;

    int id_entrega() const { return id_; }
    int contador = 0;   // the highest customer line of the delivery
    int interfaz = 0;   // of the last save

private:
    void inicie();
    void traspasos();
    void busque_cliente();
    void cliente_cambiado(ds::Field& f);
    void codigo_cambiado(ds::Field& f);
    void articulo_cambiado(ds::Field& f);
    void bodega_cambiada(ds::Field& f);
    void cantidad_cambiada(ds::Field& f);
    // What the vendor still holds for the current line of its article and lot, in base
    // units, after the window's other lines.
    Decimal saldo_de_linea();
    // Above that balance: the message, the quantity lowered to it and false.
    bool dentro_del_saldo();
    void antes_de_grabar_linea(ds::ClientDataset& d);
    bool valide_linea();
    void tras_grabar();
    void cancele();
    void edite_linea();

    int id_ = 0;
    bool lote_ = false;
    bool en_cantidad_ = false;
    QStringList unidades_, lotes_;
};
