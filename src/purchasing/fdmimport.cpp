#include "purchasing/fdmimport.h"

Tfdmimport* fdmimport = nullptr;

Tfdmimport::Tfdmimport(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmimport"));
    campos_id::registre(QStringLiteral("Tfdmimport.id_importacion"), &id_importacion);
    campos_id::registre(QStringLiteral("Tfdmimport.id_solicitud_importacion"), &id_solicitud_importacion);
    campos_id::registre(QStringLiteral("Tfdmimport.id_gastos_importacion"), &id_gastos_importacion);
    campos_id::registre(QStringLiteral("Tfdmimport.id_factura_proforma"), &id_factura_proforma);
    if (!fdmimport)
        fdmimport = this;
}

Tfdmimport::~Tfdmimport() {
    campos_id::retire(&id_importacion);
    campos_id::retire(&id_solicitud_importacion);
    campos_id::retire(&id_gastos_importacion);
    campos_id::retire(&id_factura_proforma);
    if (fdmimport == this)
        fdmimport = nullptr;
}
