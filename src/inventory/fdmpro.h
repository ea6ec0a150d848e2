#pragma once
// Production data module. Created at start; no window of this program uses its services yet.

#include "shell/fdm.h"

#include <QObject>
#include <QString>

class Tfdmpro : public QObject {
    Q_OBJECT
public:
    explicit Tfdmpro(QObject* parent = nullptr);
    ~Tfdmpro() override;

    // ---- services (filled in by this area's own code)
};

// nullptr before the module is created.
extern Tfdmpro* fdmpro;
