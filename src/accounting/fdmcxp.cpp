#include "accounting/fdmcxp.h"

Tfdmcxp* fdmcxp = nullptr;

Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcxp"), {
          {"id_nota_debito", &id_nota_debito},
          {"id_nota_credito", &id_nota_credito},
          {"id_aplicacion", &id_aplicacion},
          {"id_anticipo", &id_anticipo}
      }) {
    setObjectName(QStringLiteral("fdmcxp"));
}

Tfdmcxp::~Tfdmcxp() = default;
