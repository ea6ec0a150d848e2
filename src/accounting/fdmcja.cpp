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
    auto consulta = [this](ds::ClientDataset*& d, const char* nombre, const char* sql) {
        d = new ds::ClientDataset(this, QString::fromLatin1(nombre), &fdm->Velmora, QString::fromLatin1(sql));
    };
    consulta(TEgreso, "TEgreso", "SELECT * FROM EGRESOS WHERE EGRE_ID = :ID");
    consulta(TEgresosDetalle, "TEgresosDetalle", "SELECT * FROM EGRESOS_DETALLE WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosCaja, "TEgresosCaja", "SELECT * FROM EGRESOS_CAJA WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosContabilidad, "TEgresosContabilidad", "SELECT * FROM EGRESOS_CONTABILIDAD WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosBanco, "TEgresosBanco", "SELECT * FROM EGRESOS_BANCO WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosCrucec, "TEgresosCrucec", "SELECT * FROM EGRESOS_CRUCEC WHERE EGRE_ID = :EGRE_ID");
    Sidegreso = new ds::StoredProc(this, QStringLiteral("Sidegreso"));
    Sidegreso->setDatabase(&fdm->Velmora);
    Sidegreso->setProcedureName(QStringLiteral("CAMBIE_ID_EGRESO"));
}

Tfdmcja::~Tfdmcja() = default;
