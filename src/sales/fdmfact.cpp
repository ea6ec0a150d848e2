#include "sales/fdmfact.h"

#include <tuple>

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
          {"negocio_elegido", &negocio_elegido},
          {"ruta_elegida", &ruta_elegida},
          {"id_revision_impr", &id_revision_impr}
      }) {
    setObjectName(QStringLiteral("fdmfact"));
    for (auto [sp, nombre, procedimiento] :
         {std::tuple{&SFormulaprec, "SFormulaprec", "FORMULA_PRECIOS"},
          std::tuple{&SCambiaprec, "SCambiaprec", "CAMBIO_PRECIOS"},
          std::tuple{&SCopialista, "SCopialista", "COPIA_LISTA_PRECIOS"},
          std::tuple{&SRevprecio, "SRevprecio", "CAMBIE_ID_REVPRECIO"}}) {
        *sp = new ds::StoredProc(this, QString::fromLatin1(nombre));
        (*sp)->setDatabase(fdm ? &fdm->Velmora : nullptr);   // the main data module comes first
        (*sp)->setProcedureName(QString::fromLatin1(procedimiento));
    }
    TRutas = new ds::ClientDataset(this, QStringLiteral("TRutas"), fdm ? &fdm->Velmora : nullptr,
                                   QStringLiteral("SELECT * FROM RUTAS_ENTREGA ORDER BY RUTA_ID"));
    for (auto [d, nombre, sql] :
         {std::tuple{&TGrupvtas, "TGrupvtas", "SELECT * FROM GRUPOS_VENTAS"},
          std::tuple{&TLinvtas, "TLinvtas", "SELECT * FROM LINEAS_VENTAS WHERE GRVT_ID = :GRVT_ID"},
          std::tuple{&TNegocios, "TNegocios", "SELECT * FROM PROYECTOS_VENTAS WHERE PRVT_NUMERO = :NUMERO"}})
        *d = new ds::ClientDataset(this, QString::fromLatin1(nombre), fdm ? &fdm->Velmora : nullptr,
                                   QString::fromLatin1(sql));
}

Tfdmfact::~Tfdmfact() = default;
