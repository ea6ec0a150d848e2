#include "sales/fdmfact.h"

Tfdmfact* fdmfact = nullptr;

Tfdmfact::Tfdmfact(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmfact"));
    campos_id::registre(QStringLiteral("Tfdmfact.id_factura"), &id_factura);
    campos_id::registre(QStringLiteral("Tfdmfact.id_remision"), &id_remision);
    campos_id::registre(QStringLiteral("Tfdmfact.id_orden"), &id_orden);
    campos_id::registre(QStringLiteral("Tfdmfact.id_devolucion"), &id_devolucion);
    campos_id::registre(QStringLiteral("Tfdmfact.id_cotizacion"), &id_cotizacion);
    campos_id::registre(QStringLiteral("Tfdmfact.id_entrega_muestras"), &id_entrega_muestras);
    campos_id::registre(QStringLiteral("Tfdmfact.id_inicio_operdia"), &id_inicio_operdia);
    campos_id::registre(QStringLiteral("Tfdmfact.id_cierre_operdia"), &id_cierre_operdia);
    campos_id::registre(QStringLiteral("Tfdmfact.id_reabastecimiento"), &id_reabastecimiento);
    if (!fdmfact)
        fdmfact = this;
}

Tfdmfact::~Tfdmfact() {
    campos_id::retire(&id_factura);
    campos_id::retire(&id_remision);
    campos_id::retire(&id_orden);
    campos_id::retire(&id_devolucion);
    campos_id::retire(&id_cotizacion);
    campos_id::retire(&id_entrega_muestras);
    campos_id::retire(&id_inicio_operdia);
    campos_id::retire(&id_cierre_operdia);
    campos_id::retire(&id_reabastecimiento);
    if (fdmfact == this)
        fdmfact = nullptr;
}
