#pragma once
// Receivables data module: the customer receivables documents (debit notes 41, credit notes
// 42, applications 43, advances 45), the hand-off fields of their windows, the look-up of a
// receivable with its balance and withholdings (read from the customer ledger), and the
// posting of notes and applications.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QDate>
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
    // The customer statement selects a document on double click or Enter (cleared when it
    // closes).
    bool seleccionar_documento = false;

    // ---- documents by :ID
    ds::ClientDataset* tnotadebito = nullptr;     // NOTAS_DEBITO_CLIENTES
    ds::ClientDataset* tnotacredito = nullptr;    // NOTAS_CREDITO_CLIENTES
    ds::ClientDataset* tanticipo = nullptr;       // ANTICIPOS_CLIENTE
    ds::ClientDataset* tmaplicacion = nullptr;    // APLICACION_CLIENTE
    ds::ClientDataset* tdaplicacion = nullptr;    // APLICACION_CLIENTE_DETALLE nested by APCL_ID
    ds::StoredProc* spcambienidnotadebito = nullptr;   // CAMBIE_ID_NOTADBCLIE
    ds::StoredProc* spcambieidnotacredito = nullptr;   // CAMBIE_ID_NOTACRCLIE
    ds::StoredProc* spcambieidanticipo = nullptr;      // CAMBIE_ID_ANTICLIE
    ds::StoredProc* spcambieidaplicacion = nullptr;    // CAMBIE_ID_APLICLIE
    ds::StoredProc* spcambieidpago = nullptr;          // CAMBIE_ID_PAGOCLIE
    // INTERFAZ_CARTERA by :ID with its account lines and NIIF row nested by INCA_ID.
    ds::ClientDataset* TInterfazCar = nullptr;
    ds::ClientDataset* TInterfazctas = nullptr;
    ds::ClientDataset* TInterniif = nullptr;
    ds::StoredProc* SIdinterfazCar = nullptr;          // CAMBIE_ID_INTERCARTERA
    // The module's scratch (also used by the receivables windows), the answers of the
    // postings and the interfaces of a type and prefix (ID, NOMBRE).
    ds::ClientDataset* CBorrar = nullptr;
    ds::ClientDataset* CContand = nullptr;
    ds::ClientDataset* CContanc = nullptr;
    ds::ClientDataset* CContaapl = nullptr;
    ds::ClientDataset* CInterfaces = nullptr;
    // COMISIONES_PUNTOS: the vendors' points factors (the factors window edits them through a
    // client dataset of its own over this statement).
    ds::ClientDataset* TPtosvend = nullptr;

    // ---- services

    // The id of a receivable (0 when there is none, or it is another customer's, later
    // than `fecha` or paid). Found: its balance and withholdings in the five fields below;
    // not found: zeros. No message either way.
    int id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero);
    Decimal saldo_doc, rtfte_doc, rtiva_doc, rtica_doc, rcree_doc;

    // A receivable against a payment dated `fecha`: true when found, its amounts, id and
    // customer branch in the caller's fields (an advance without a cash receipt with its
    // six amounts negated; an advance that is missing leaves them as they were). Refused:
    // the code's message (none for an unknown code or no answer), id 0, amounts 0, false.
    bool valide_doc_cartera(const QString& nit, int tipo, int bandera, ds::Field& sucursal, ds::Field& saldo,
                            ds::Field& dtof, ds::Field& rcree, ds::Field& rtica, ds::Field& rtiva, ds::Field& rtfte,
                            ds::Field& id, const QDate& fecha, const QString& numero, const QString& prefijo);

    // The balance of a receivable at `fecha` (every settlement counted; 0 when none); an
    // advance's is negated when it has no cash receipt, and 0 when the advance is missing.
    Decimal saldo_doc_cartera(int tipo, int id, const QDate& fecha);
    // The same with the flag: 1 counts only the settlements dated up to `fecha`.
    Decimal saldo_doc_carteram(int tipo, int id, int bandera, const QDate& fecha);

    // Posting (the shell's sequence): the provisional posting id, 0 when none was made.
    int contabilice_notadb(int id, int interfaz, const QDate& fecha);   // 41
    int contabilice_notacr(int id, int interfaz, const QDate& fecha);   // 42
    int contabilice_aplica(int id, int interfaz, const QDate& fecha);   // 43

    // The receivables interface of a type and prefix (0 when none or cancelled).
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmcar> instancia_{this, fdmcar};
};
