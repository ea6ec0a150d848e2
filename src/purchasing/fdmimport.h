#pragma once
// Foreign-trade data module: the found ids of import files (133), import requests (139),
// import costs (138) and pro-forma invoices (137).

#include "shell/fdm.h"

#include <QObject>
#include <QString>

class Tfdmimport : public QObject {
    Q_OBJECT
public:
    explicit Tfdmimport(QObject* parent = nullptr);
    ~Tfdmimport() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_importacion;
    QString id_solicitud_importacion;
    QString id_gastos_importacion;
    QString id_factura_proforma;

    // ---- services (filled in by this area's own code)

private:
    campos_id::Registros registros_;   // after the fields it registers
};

// nullptr before the module is created.
extern Tfdmimport* fdmimport;
