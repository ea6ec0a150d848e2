#include "accounting/fdmcnt.h"

Tfdmcnt* fdmcnt = nullptr;

Tfdmcnt::Tfdmcnt(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcnt"));
    if (fdm)
        fdm->ConfigurarProviders(this);
    if (!fdmcnt)
        fdmcnt = this;
}

Tfdmcnt::~Tfdmcnt() {
    if (fdmcnt == this)
        fdmcnt = nullptr;
}
