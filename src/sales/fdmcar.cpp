#include "sales/fdmcar.h"

Tfdmcar* fdmcar = nullptr;

Tfdmcar::Tfdmcar(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcar"), {
          {"id_nota_debito", &id_nota_debito},
          {"id_nota_credito", &id_nota_credito},
          {"id_aplicacion", &id_aplicacion},
          {"id_pago", &id_pago},
          {"id_causa_credito", &id_causa_credito},
          {"id_anticipo", &id_anticipo}
      }) {
    setObjectName(QStringLiteral("fdmcar"));
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcar::~Tfdmcar() = default;
