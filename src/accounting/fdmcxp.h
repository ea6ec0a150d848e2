#pragma once
// Payables data module.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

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

    // ---- supplier applications (type 53): header and nested lines, and their id
    ds::ClientDataset* Tmaplicacion = nullptr;      // APLICACION_PROVEDOR
    ds::ClientDataset* Tmaplicaciondet = nullptr;   // APLICACION_PROVEEDOR_DETALLE
    ds::StoredProc* spcambieidaplicacion = nullptr; // CAMBIE_ID_APLIPROV

    // ---- services (filled in by this area's own code)

    // The id of a payable document (0 when there is none or it is another supplier's).
    // When found it leaves the document's pending balance and withholdings in the five
    // fields below; zeros when not.
    int id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero);
    Decimal saldo_doc, rtfte_doc, rtiva_doc, rtica_doc, rcree_doc;

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcxp> instancia_{this, fdmcxp};
};

