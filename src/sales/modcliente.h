#pragma once
// Tfmodcliente, "Modificar cliente": an existing customer on TMarcoCliente, named by
// Tfdmter.nit_consulta. The tax id cannot change; the state is a radio group; a third
// party without customer row gets one with the defaults (the price list of FACTURACION /
// FACTURAS "CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"). A district changed
// empties the zone and asks before copying its accounts; a zone other than the one
// remembered asks before copying its days. The lent assets (tab "Activos") open the
// deliver, withdraw and photo windows; F5 the map position, F8 the notes. Saving applies
// the record in one call, replicates it and reads it again; in every case the record is
// left in edit.

#include "sales/ficha_cliente.h"

class PanelFoto;

class Tfmodcliente : public TMarcoCliente {
    Q_OBJECT
public:
    explicit Tfmodcliente(QWidget* parent = nullptr);

    QString nit;                        // the customer shown
    ds::ClientDataset* CActivos;        // CLIENTE_ACTIVOS of the customer
    kit::Grid* GActivos;
    QLabel* LRegistro;                  // "Registro: " + the newest audit line
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BUbicacion;
    QPushButton* BNotas;
    QPushButton* BEntrega;
    QPushButton* BRetirar;
    QPushButton* BImagen;
    QLabel* IFoto;                      // on "Adicionales": a click shows the photo panel
    PanelFoto* PFoto;
    QString zona_recordada;             // the zone when the customer row went into edit

    void grabe();   // F2

private:
    bool activos_ = false;              // CARTERA / CLIENTES "CONTROLAR ACTIVOS EN PODER DEL CLIENTE"
    void cargue();
    void en_edicion();
    void registro();
    void derechos();
    void abra_activo(const char* clase);
};
