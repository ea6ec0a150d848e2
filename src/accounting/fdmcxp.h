#pragma once
// Payables data module.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmcxp;
extern Tfdmcxp* fdmcxp;

class Tfdmcxp : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcxp(QObject* parent = nullptr);
    ~Tfdmcxp() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_nota_debito;
    QString id_nota_credito;
    QString id_aplicacion;
    QString id_anticipo;

    // The supplier commitment the commitment window opens ("0" = a new one); the window
    // reads it and sets it back to "0".
    QString id_compromiso = QStringLiteral("0");

    // ---- services (filled in by this area's own code)

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcxp> instancia_{this, fdmcxp};
};

