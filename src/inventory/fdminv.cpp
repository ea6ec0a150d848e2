#include "inventory/fdminv.h"

TfdmInv* fdmInv = nullptr;

TfdmInv::TfdmInv(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmInv"));
    campos_id::registre(QStringLiteral("TfdmInv.id_cambio_costo"), &id_cambio_costo);
    campos_id::registre(QStringLiteral("TfdmInv.id_entrada"), &id_entrada);
    campos_id::registre(QStringLiteral("TfdmInv.id_salida"), &id_salida);
    campos_id::registre(QStringLiteral("TfdmInv.id_traslado"), &id_traslado);
    campos_id::registre(QStringLiteral("TfdmInv.id_ajuste"), &id_ajuste);
    campos_id::registre(QStringLiteral("TfdmInv.id_ensamble"), &id_ensamble);
    campos_id::registre(QStringLiteral("TfdmInv.id_desensamble"), &id_desensamble);
    campos_id::registre(QStringLiteral("TfdmInv.id_reserva"), &id_reserva);
    campos_id::registre(QStringLiteral("TfdmInv.id_orden_inventario"), &id_orden_inventario);
    campos_id::registre(QStringLiteral("TfdmInv.id_orden_produccion"), &id_orden_produccion);
    campos_id::registre(QStringLiteral("TfdmInv.id_produccion_entrada"), &id_produccion_entrada);
    campos_id::registre(QStringLiteral("TfdmInv.id_plan_produccion"), &id_plan_produccion);
    campos_id::registre(QStringLiteral("TfdmInv.id_produccion_salida"), &id_produccion_salida);
    campos_id::registre(QStringLiteral("TfdmInv.id_produccion_devolucion"), &id_produccion_devolucion);
    if (!fdmInv)
        fdmInv = this;
}

TfdmInv::~TfdmInv() {
    campos_id::retire(&id_cambio_costo);
    campos_id::retire(&id_entrada);
    campos_id::retire(&id_salida);
    campos_id::retire(&id_traslado);
    campos_id::retire(&id_ajuste);
    campos_id::retire(&id_ensamble);
    campos_id::retire(&id_desensamble);
    campos_id::retire(&id_reserva);
    campos_id::retire(&id_orden_inventario);
    campos_id::retire(&id_orden_produccion);
    campos_id::retire(&id_produccion_entrada);
    campos_id::retire(&id_plan_produccion);
    campos_id::retire(&id_produccion_salida);
    campos_id::retire(&id_produccion_devolucion);
    if (fdmInv == this)
        fdmInv = nullptr;
}
