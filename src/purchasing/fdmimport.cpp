/*
 * Keeps the international trade terms dataset and the ids passed between import windows, and looks
 * up names for carriers and warehouses. The constructor registers four id fields by name in
 * registros_, through their addresses.
 */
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
    Ttermcomint = new ds::ClientDataset(this, QStringLiteral("Ttermcomint"), fdm ? &fdm->Velmora : nullptr,
                                        QStringLiteral("SELECT * FROM TERMINOS_COMERCIO_INT"));
}

Tfdmimport::~Tfdmimport() = default;

QString Tfdmimport::nombre_transportador(const QString& nit) {
    // A key longer than the column cannot match, so 20 characters are still queried and 21 return
    // an empty name without reaching the database.
    if (nit.isEmpty() || nit.size() > 20)   // TERC_NIT
        return {};
    return fdm->Velmora
        .scalar(QStringLiteral("select t.terc_nom from transportadores_internac i "
                               "join terceros t on t.terc_nit = i.terc_nit where i.terc_nit = ?"),
                {nit})
        .toString();
}

QString Tfdmimport::nombre_deposito(const QString& codigo) {
    // The same guard with the shorter limit of this code: 10 characters pass, 11 do not.
    if (codigo.isEmpty() || codigo.size() > 10)   // DEPO_COD
        return {};
    return fdm->Velmora.scalar(QStringLiteral("select depo_nombre from depositos where depo_cod = ?"), {codigo})
        .toString();
}
