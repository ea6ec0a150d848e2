#pragma once
// Receivables data module.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmcar;
extern Tfdmcar* fdmcar;

class Tfdmcar : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcar(QObject* parent = nullptr);
    ~Tfdmcar() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_nota_debito;
    QString id_nota_credito;
    QString id_aplicacion;
    QString id_pago;
    QString id_causa_credito;
    QString id_anticipo;

    // ---- services (filled in by this area's own code)

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcar> instancia_{this, fdmcar};
};

