#pragma once
// Treasury data module. The id of a supplier payment (54) and of a payment voucher (62)
// share `id_egreso`.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmcja;
extern Tfdmcja* fdmcja;

class Tfdmcja : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcja(QObject* parent = nullptr);
    ~Tfdmcja() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_anticipo_cliente;
    QString id_anticipo_proveedor;
    QString id_recibo_caja;
    QString id_egreso;
    QString id_cambio_documentos;
    QString id_consigna_tarjetas;
    QString id_recibo_provisional;
    QString id_traslado_caja;
    QString id_arqueo_caja;

    // ---- payment vouchers (62): header by :ID (text) with its nested lines by EGRE_ID
    ds::ClientDataset* TEgreso = nullptr;                // EGRESOS
    ds::ClientDataset* TEgresosDetalle = nullptr;        // EGRESOS_DETALLE: the documents paid
    ds::ClientDataset* TEgresosCaja = nullptr;           // EGRESOS_CAJA: how they were paid
    ds::ClientDataset* TEgresosContabilidad = nullptr;   // EGRESOS_CONTABILIDAD
    ds::ClientDataset* TEgresosBanco = nullptr;          // EGRESOS_BANCO
    ds::ClientDataset* TEgresosCrucec = nullptr;         // EGRESOS_CRUCEC
    ds::StoredProc* Sidegreso = nullptr;                 // CAMBIE_ID_EGRESO -> ID

    // ---- services (filled in by this area's own code)

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcja> instancia_{this, fdmcja};
};

