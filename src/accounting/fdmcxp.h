#pragma once
// Payables data module: the supplier payables documents (debit notes 51, credit notes 52,
// applications 53, advances 55), the hand-off fields of their windows, the look-up of a
// payable document with its balance and withholdings, and the posting of notes and
// applications.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QDate>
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

    // Hand-off ids (text): written before the reading window is created. The number test
    // of Tfdm also leaves its found ids here (empty when the number was free).
    QString id_nota_debito;
    QString id_nota_credito;
    QString id_aplicacion;
    QString id_anticipo;

    // The supplier commitment the commitment window opens ("0" = a new one); the window
    // reads it and sets it back to "0".
    QString id_compromiso = QStringLiteral("0");

    // ---- documents by :ID
    ds::ClientDataset* Tnotasdebito = nullptr;      // NOTAS_DEBITO_PROVEEDOR
    ds::ClientDataset* Tnotascredito = nullptr;     // NOTAS_CREDITO_PROVEEDOR
    ds::ClientDataset* TAnticipos = nullptr;        // ANTICIPOS_PROVEEDOR
    // ---- supplier applications (type 53): header and nested lines, and their id
    ds::ClientDataset* Tmaplicacion = nullptr;      // APLICACION_PROVEDOR
    ds::ClientDataset* Tmaplicaciondet = nullptr;   // APLICACION_PROVEEDOR_DETALLE
    ds::StoredProc* spcambieidaplicacion = nullptr; // CAMBIE_ID_APLIPROV
    ds::StoredProc* spcambieidnotadb = nullptr;     // CAMBIE_ID_NOTADBPR
    ds::StoredProc* spcambieidnotacr = nullptr;     // CAMBIE_ID_NOTACRPR
    ds::StoredProc* spcambieidanticipo = nullptr;   // CAMBIE_ID_ANTICIPOPR
    // INTERFAZ_CXPAGAR with its NIIF row nested by INCP_ID.
    ds::ClientDataset* TInterfazcxp = nullptr;
    ds::ClientDataset* TInterfazcxpniif = nullptr;
    // Text-driven queries (the window sets the statement) and the module's scratch.
    ds::ClientDataset* QTipodoc = nullptr;
    ds::ClientDataset* QMovimiento = nullptr;
    ds::ClientDataset* CBorrar = nullptr;
    // The answer of a posting procedure and the interfaces of a type and prefix (ID, NOMBRE).
    ds::ClientDataset* CContacxp = nullptr;
    ds::ClientDataset* CInterfaces = nullptr;

    // ---- services

    // The id of a payable document (0 when there is none, or it is another supplier's,
    // later than `fecha` or paid). When found it leaves the document's pending balance and
    // withholdings in the five fields below; zeros when not.
    int id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero,
               fb::Transaction* tr = nullptr);
    Decimal saldo_doc, rtfte_doc, rtiva_doc, rtica_doc, rcree_doc;

    // A payable document against a payment dated `fecha`: true when found, its amounts and
    // number in the caller's fields (an advance without a payment voucher with its six
    // amounts negated). Not found or refused: the code's message (none for an unknown
    // code or no answer), id 0, amounts "0", number empty, false.
    bool valide_doc_cxpagar(const QString& nit, int tipo, int bandera, ds::Field& numprov, ds::Field& saldo,
                            ds::Field& dtof, ds::Field& rcree, ds::Field& rtica, ds::Field& rtiva, ds::Field& rtfte,
                            ds::Field& id, const QDate& fecha, const QString& numero, const QString& prefijo);

    // The balance of a document (0 when none); an advance's is negated when it has no
    // payment voucher, and 0 when the advance is missing.
    Decimal saldo_doc_cxpagar(int tipo, int id, const QDate& fecha);
    Decimal saldo_doc_cxpagarm(int tipo, int id, int bandera, const QDate& fecha);

    // Posting (the shell's sequence): the provisional posting id, 0 when none was made.
    int contabilice_notadb(int id, int interfaz, const QDate& fecha);    // 51
    int contabilice_notacr(int id, int interfaz, const QDate& fecha);    // 52
    int contabilice_aplicapr(int id, int interfaz, const QDate& fecha);  // 53

    // The payables interface of a type and prefix (0 when none or cancelled).
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcxp> instancia_{this, fdmcxp};
};
