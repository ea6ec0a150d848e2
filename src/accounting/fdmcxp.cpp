#include "accounting/fdmcxp.h"

Tfdmcxp* fdmcxp = nullptr;

Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcxp"));
    campos_id::registre(QStringLiteral("Tfdmcxp.id_nota_debito"), &id_nota_debito);
    campos_id::registre(QStringLiteral("Tfdmcxp.id_nota_credito"), &id_nota_credito);
    campos_id::registre(QStringLiteral("Tfdmcxp.id_aplicacion"), &id_aplicacion);
    campos_id::registre(QStringLiteral("Tfdmcxp.id_anticipo"), &id_anticipo);
    if (!fdmcxp)
        fdmcxp = this;
}

Tfdmcxp::~Tfdmcxp() {
    campos_id::retire(&id_nota_debito);
    campos_id::retire(&id_nota_credito);
    campos_id::retire(&id_aplicacion);
    campos_id::retire(&id_anticipo);
    if (fdmcxp == this)
        fdmcxp = nullptr;
}
