#pragma once
// Inventory data module.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class TfdmInv;
extern TfdmInv* fdmInv;

class TfdmInv : public QObject {
    Q_OBJECT
public:
    explicit TfdmInv(QObject* parent = nullptr);
    ~TfdmInv() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_cambio_costo;
    QString id_entrada;
    QString id_salida;
    QString id_traslado;
    QString id_ajuste;
    QString id_ensamble;
    QString id_desensamble;
    QString id_reserva;
    QString id_orden_inventario;
    QString id_orden_produccion;
    QString id_produccion_entrada;
    QString id_plan_produccion;
    QString id_produccion_salida;
    QString id_produccion_devolucion;

    // ---- services (filled in by this area's own code)

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<TfdmInv> instancia_{this, fdmInv};
};

