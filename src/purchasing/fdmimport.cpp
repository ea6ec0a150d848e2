#include "purchasing/fdmimport.h"

Tfdmimport* fdmimport = nullptr;

Tfdmimport::Tfdmimport(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmimport"), {
          {"id_importacion", &id_importacion},
          {"id_solicitud_importacion", &id_solicitud_importacion},
          {"id_gastos_importacion", &id_gastos_importacion},
          {"id_factura_proforma", &id_factura_proforma}
      }) {
    setObjectName(QStringLiteral("fdmimport"));
    if (!fdmimport)
        fdmimport = this;
}

Tfdmimport::~Tfdmimport() {
    if (fdmimport == this)
        fdmimport = nullptr;
}
