#include "inventory/fdminv.h"

TfdmInv* fdmInv = nullptr;

TfdmInv::TfdmInv(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("TfdmInv"), {
          {"id_cambio_costo", &id_cambio_costo},
          {"id_entrada", &id_entrada},
          {"id_salida", &id_salida},
          {"id_traslado", &id_traslado},
          {"id_ajuste", &id_ajuste},
          {"id_ensamble", &id_ensamble},
          {"id_desensamble", &id_desensamble},
          {"id_reserva", &id_reserva},
          {"id_orden_inventario", &id_orden_inventario},
          {"id_orden_produccion", &id_orden_produccion},
          {"id_produccion_entrada", &id_produccion_entrada},
          {"id_plan_produccion", &id_plan_produccion},
          {"id_produccion_salida", &id_produccion_salida},
          {"id_produccion_devolucion", &id_produccion_devolucion}
      }) {
    setObjectName(QStringLiteral("fdmInv"));
}

TfdmInv::~TfdmInv() = default;
