#include "masterdata/fdmter.h"

Tfdmter* fdmter = nullptr;

Tfdmter::Tfdmter(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmter"));
    if (!fdmter)
        fdmter = this;
}

Tfdmter::~Tfdmter() {
    if (fdmter == this)
        fdmter = nullptr;
}
