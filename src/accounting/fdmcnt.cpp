#include "accounting/fdmcnt.h"

Tfdmcnt* fdmcnt = nullptr;

Tfdmcnt::Tfdmcnt(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcnt"));
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcnt::~Tfdmcnt() = default;
