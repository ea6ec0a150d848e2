#pragma once
// Third-party data module.

#include "shell/fdm.h"

#include <QObject>
#include <QString>

class Tfdmter : public QObject {
    Q_OBJECT
public:
    explicit Tfdmter(QObject* parent = nullptr);
    ~Tfdmter() override;

    // ---- services (filled in by this area's own code)
};

// nullptr before the module is created.
extern Tfdmter* fdmter;
