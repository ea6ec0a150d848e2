#pragma once
// Accounting data module.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmcnt;
extern Tfdmcnt* fdmcnt;

class Tfdmcnt : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcnt(QObject* parent = nullptr);
    ~Tfdmcnt() override;

    // ---- services (filled in by this area's own code)

private:
    Instancia<Tfdmcnt> instancia_{this, fdmcnt};
};

