#pragma once
// Foreign-trade data module: the found ids of import files (133), import requests (139),
// import costs (138) and pro-forma invoices (137), and the names of international
// carriers and bonded warehouses.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmimport;
extern Tfdmimport* fdmimport;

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

    // Incoterms, "SELECT * FROM TERMINOS_COMERCIO_INT" (TERM_COD, TERM_NOM): the delivery-form
    // lists build on it.
    ds::ClientDataset* Ttermcomint = nullptr;

    // ---- lookups ("" when nothing matches; values are bound)
    // The name (TERC_NOM) of the international carrier (TRANSPORTADORES_INTERNAC) with
    // that tax id.
    QString nombre_transportador(const QString& nit);
    // The name (DEPO_NOMBRE) of the bonded warehouse (DEPOSITOS) with that code.
    QString nombre_deposito(const QString& codigo);

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmimport> instancia_{this, fdmimport};
};

