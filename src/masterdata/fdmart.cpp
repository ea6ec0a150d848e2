#include "masterdata/fdmart.h"

TfdmArt* fdmArt = nullptr;

TfdmArt::TfdmArt(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmArt"));
    if (!fdmArt)
        fdmArt = this;
}

TfdmArt::~TfdmArt() {
    if (fdmArt == this)
        fdmArt = nullptr;
}
