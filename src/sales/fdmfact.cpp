#include "sales/fdmfact.h"

Tfdmfact* fdmfact = nullptr;

Tfdmfact::Tfdmfact(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmfact"), {
          {"id_factura", &id_factura},
          {"id_remision", &id_remision},
          {"id_orden", &id_orden},
          {"id_devolucion", &id_devolucion},
          {"id_cotizacion", &id_cotizacion},
          {"id_entrega_muestras", &id_entrega_muestras},
          {"id_inicio_operdia", &id_inicio_operdia},
          {"id_cierre_operdia", &id_cierre_operdia},
          {"id_reabastecimiento", &id_reabastecimiento},
          {"negocio_elegido", &negocio_elegido}
      }) {
    setObjectName(QStringLiteral("fdmfact"));
}

Tfdmfact::~Tfdmfact() = default;
