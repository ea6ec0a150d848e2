#include "accounting/fdmcja.h"

Tfdmcja* fdmcja = nullptr;

Tfdmcja::Tfdmcja(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcja"));
    campos_id::registre(QStringLiteral("Tfdmcja.id_anticipo_cliente"), &id_anticipo_cliente);
    campos_id::registre(QStringLiteral("Tfdmcja.id_anticipo_proveedor"), &id_anticipo_proveedor);
    campos_id::registre(QStringLiteral("Tfdmcja.id_recibo_caja"), &id_recibo_caja);
    campos_id::registre(QStringLiteral("Tfdmcja.id_egreso"), &id_egreso);
    campos_id::registre(QStringLiteral("Tfdmcja.id_cambio_documentos"), &id_cambio_documentos);
    campos_id::registre(QStringLiteral("Tfdmcja.id_consigna_tarjetas"), &id_consigna_tarjetas);
    campos_id::registre(QStringLiteral("Tfdmcja.id_recibo_provisional"), &id_recibo_provisional);
    campos_id::registre(QStringLiteral("Tfdmcja.id_traslado_caja"), &id_traslado_caja);
    campos_id::registre(QStringLiteral("Tfdmcja.id_arqueo_caja"), &id_arqueo_caja);
    if (!fdmcja)
        fdmcja = this;
}

Tfdmcja::~Tfdmcja() {
    campos_id::retire(&id_anticipo_cliente);
    campos_id::retire(&id_anticipo_proveedor);
    campos_id::retire(&id_recibo_caja);
    campos_id::retire(&id_egreso);
    campos_id::retire(&id_cambio_documentos);
    campos_id::retire(&id_consigna_tarjetas);
    campos_id::retire(&id_recibo_provisional);
    campos_id::retire(&id_traslado_caja);
    campos_id::retire(&id_arqueo_caja);
    if (fdmcja == this)
        fdmcja = nullptr;
}
