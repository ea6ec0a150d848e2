#pragma once
// Accounting data module.

#include "shell/fdm.h"

#include <QObject>
#include <QString>

class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject* parent = nullptr);
    ~Tfdmcnt() override;

    // ---- services (filled in by this area's own code)
};

// nullptr before the module is created.
extern Tfdmcnt* fdmcnt;
