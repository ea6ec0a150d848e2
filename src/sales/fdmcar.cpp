#include "sales/fdmcar.h"

Tfdmcar* fdmcar = nullptr;

Tfdmcar::Tfdmcar(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcar"));
    campos_id::registre(QStringLiteral("Tfdmcar.id_nota_debito"), &id_nota_debito);
    campos_id::registre(QStringLiteral("Tfdmcar.id_nota_credito"), &id_nota_credito);
    campos_id::registre(QStringLiteral("Tfdmcar.id_aplicacion"), &id_aplicacion);
    campos_id::registre(QStringLiteral("Tfdmcar.id_pago"), &id_pago);
    campos_id::registre(QStringLiteral("Tfdmcar.id_causa_credito"), &id_causa_credito);
    campos_id::registre(QStringLiteral("Tfdmcar.id_anticipo"), &id_anticipo);
    if (fdm)
        fdm->ConfigurarProviders(this);
    if (!fdmcar)
        fdmcar = this;
}

Tfdmcar::~Tfdmcar() {
    campos_id::retire(&id_nota_debito);
    campos_id::retire(&id_nota_credito);
    campos_id::retire(&id_aplicacion);
    campos_id::retire(&id_pago);
    campos_id::retire(&id_causa_credito);
    campos_id::retire(&id_anticipo);
    if (fdmcar == this)
        fdmcar = nullptr;
}
