#include "inventory/fdmpro.h"

Tfdmpro* fdmpro = nullptr;

Tfdmpro::Tfdmpro(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmpro"));
}

Tfdmpro::~Tfdmpro() = default;
