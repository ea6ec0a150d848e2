#pragma once
// Treasury data module: the cash documents' queries and hand-off fields, their posting,
// and the services over cash boxes (cash balance, payment documents held in a box, payment
// bonds, the box's lock date). The id of a supplier payment (54) and of a payment voucher
// (62) share `id_egreso`.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QDate>
#include <QObject>
#include <QString>

class QWidget;

// nullptr before the module is created.
class Tfdmcja;
extern Tfdmcja* fdmcja;

class Tfdmcja : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcja(QObject* parent = nullptr);
    ~Tfdmcja() override;

    // Hand-off ids (text); the number test of Tfdm also leaves its found ids here.
    QString id_anticipo_cliente;
    QString id_anticipo_proveedor;
    QString id_recibo_caja;
    QString id_egreso;
    QString id_cambio_documentos;
    QString id_consigna_tarjetas;
    QString id_recibo_provisional;
    QString id_traslado_caja;
    QString id_arqueo_caja;
    // Ids handed to the print windows of a cash receipt, provisional receipt and voucher.
    QString id_recibo_impr, id_recibo_prov_impr, id_egreso_impr;
    // The change to print on a cash receipt.
    Decimal cambio;

    // ---- payment vouchers (62): header by :ID (text) with its five details nested by EGRE_ID
    ds::ClientDataset* TEgreso = nullptr;                // EGRESOS
    ds::ClientDataset* TEgresosDetalle = nullptr;        // EGRESOS_DETALLE: the documents paid
    ds::ClientDataset* TEgresosCaja = nullptr;           // EGRESOS_CAJA: how they were paid
    ds::ClientDataset* TEgresosContabilidad = nullptr;   // EGRESOS_CONTABILIDAD
    ds::ClientDataset* TEgresosBanco = nullptr;          // EGRESOS_BANCO
    ds::ClientDataset* TEgresosCrucec = nullptr;         // EGRESOS_CRUCEC
    ds::StoredProc* Sidegreso = nullptr;                 // CAMBIE_ID_EGRESO -> ID
    // The module's scratch, the answer of a posting procedure and the interfaces of a
    // type and prefix (ID, NOMBRE).
    ds::ClientDataset* CBorrar = nullptr;
    ds::ClientDataset* CContacja = nullptr;
    ds::ClientDataset* CInterfaces = nullptr;

    // ---- posting (the shell's sequence): the provisional posting id, 0 when none
    int contabilice_recibo(int id, int interfaz, const QDate& fecha);      // 61
    int contabilice_egreso(int id, int interfaz, const QDate& fecha);      // 62
    int contabilice_reciprov(int id, int interfaz, const QDate& fecha);    // 65
    int contabilice_trascaja(int id, int interfaz, const QDate& fecha);    // 66
    int contabilice_consignatj(int id, int interfaz, const QDate& fecha);  // 64
    // A payment voucher just written, posted and turned into its voucher (or shown for
    // review) as any saved document is; errors shown in the posting's message box.
    int contabilice_y_procese_egreso(int id, int interfaz, const QDate& fecha, QWidget* dueno = nullptr);
    // A cash receipt on the lowest receipt interface of its prefix, without asking. None:
    // "Interfaz de recibo no encontrada. No se contabilizará el recibo.", review flag
    // cleared, 0.
    int contabilice_recicaja(int id, const QString& prefijo, const QDate& fecha);

    // The cash interface of a type and prefix (0 when none or cancelled).
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);

    // The cash a box holds at the end of `fecha` (the amount itself when the box has no
    // balance); a box that checks its cash warns "El saldo de efectivo es insuficiente."
    // when it holds less than `monto`.
    Decimal efectivo_caja(int caja, const QDate& fecha, Decimal monto);
    // Whether a payment document (not cash) is still in the box.
    bool valide_doc_en_caja(int caja, int forma, const QString& numero, const QString& cuenta, const QString& banco);
    // Its amount (0 when it is not there), its date into `fecha` when given.
    Decimal monto_doc_en_caja(int caja, int forma, ds::Field* fecha, const QString& numero, const QString& cuenta,
                              const QString& banco);
    // The oldest payment document of `monto` still in a box, dated up to `dia`, into the
    // four fields; false (fields untouched) when there is none.
    bool valide_bono(ds::Field& banco, ds::Field& cuenta, ds::Field& fecha, ds::Field& numero, Decimal monto,
                     const QDate& dia);
    // The company's lock date, then the box's: a date before CAJA_FECBLO is told and set to
    // it.
    void valide_fecha_caja(int caja, ds::Field& fecha);

    // ---- cash receipts (61): header by :ID with its payments, documents paid and payables
    // crossed nested by RECA_ID; provisional receipts (65): header by :ID with its payments
    // and documents nested by RCPR_ID.
    ds::ClientDataset* TRecicja = nullptr;          // RECIBOS_CAJA
    ds::ClientDataset* TRecicjaPago = nullptr;      // RECIBOS_CAJA_PAGO
    ds::ClientDataset* TRecicjaDetalle = nullptr;   // RECIBOS_CAJA_DETALLE
    ds::ClientDataset* TRecicjaCrucec = nullptr;    // RECIBOS_CAJA_CRUCEC
    ds::ClientDataset* TReciprov = nullptr;         // RECIBO_PROVISIONAL
    ds::ClientDataset* TReciprovPago = nullptr;     // RECIBO_PROVISIONAL_PAGO
    ds::ClientDataset* TReciprovDetalle = nullptr;  // RECIBO_PROVISIONAL_DETALLE

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcja> instancia_{this, fdmcja};
};
