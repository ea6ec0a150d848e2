#include "accounting/fdmcja.h"

Tfdmcja* fdmcja = nullptr;

Tfdmcja::Tfdmcja(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcja"), {
          {"id_anticipo_cliente", &id_anticipo_cliente},
          {"id_anticipo_proveedor", &id_anticipo_proveedor},
          {"id_recibo_caja", &id_recibo_caja},
          {"id_egreso", &id_egreso},
          {"id_cambio_documentos", &id_cambio_documentos},
          {"id_consigna_tarjetas", &id_consigna_tarjetas},
          {"id_recibo_provisional", &id_recibo_provisional},
          {"id_traslado_caja", &id_traslado_caja},
          {"id_arqueo_caja", &id_arqueo_caja}
      }) {
    setObjectName(QStringLiteral("fdmcja"));
}

Tfdmcja::~Tfdmcja() = default;
