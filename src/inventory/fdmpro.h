#pragma once
// Production data module. Created at start; no window of this program uses its services yet.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmpro;
extern Tfdmpro* fdmpro;

class Tfdmpro : public QObject {
    Q_OBJECT
public:
    explicit Tfdmpro(QObject* parent = nullptr);
    ~Tfdmpro() override;

    // ---- services (filled in by this area's own code)

private:
    Instancia<Tfdmpro> instancia_{this, fdmpro};
};

