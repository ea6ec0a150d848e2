/*
 * Holds the treasury queries and document ids, posts cash documents and answers questions about
 * cash boxes. The posting methods pick the procedure names of their document type and hand them,
 * with CContacja, to the shared contabilizacion routines, so one answer dataset serves them all.
 * Payment vouchers, cash receipts and provisional receipts each have a header query that is master
 * of its detail queries. The cash box methods run their own statements on fdm->Velmora and need
 * fdm to exist, although the constructor accepts it missing.
 */
#include "accounting/fdmcja.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"

Tfdmcja* fdmcja = nullptr;

namespace {

// The number is the document type; the two names are its local and NIIF posting procedures.
// contabilice_recibo and contabilice_recicaja both use this entry, so a change here affects both.
const contabilizacion::Procedimientos kRecibo{61, "CONTABIL_RECICAJA", "CONTABIL_RECICAJA_NIIF"};
const contabilizacion::Procedimientos kReciprov{65, "CONTABIL_RECIPROV", "CONTABIL_RECIPROV_NIIF"};
const contabilizacion::Procedimientos kEgreso{62, "CONTABIL_EGRESO", "CONTABIL_EGRESO_NIIF"};
const contabilizacion::Procedimientos kTrascaja{66, "CONTABIL_TRASLACAJA", "CONTABIL_TRASLACAJA_NIIF"};
const contabilizacion::Procedimientos kConsignatj{64, "CONTABIL_CONSIGNATAR", "CONTABIL_CONSIGNATAR_NIIF"};
// Unlike the bank interfaces, no account column is given: cash interfaces are chosen by type and
// prefix only.
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_CAJA", "INCJ_ID", "INCJ_NOMBRE", nullptr};

} // namespace

Tfdmcja::Tfdmcja(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcja"), {
          {"id_anticipo_cliente", &id_anticipo_cliente},
          {"id_anticipo_proveedor", &id_anticipo_proveedor},
          {"id_recibo_caja", &id_recibo_caja},
          {"id_egreso", &id_egreso},
          {"id_cambio_documentos", &id_cambio_documentos},
          {"id_consigna_tarjetas", &id_consigna_tarjetas},
          {"id_recibo_provisional", &id_recibo_provisional},
          {"id_traslado_caja", &id_traslado_caja},
          {"id_arqueo_caja", &id_arqueo_caja}
      }) {
    setObjectName(QStringLiteral("fdmcja"));
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    // Takes the member pointer by reference and fills it in, so each dataset exists only after its
    // own call.
    auto consulta = [&](ds::ClientDataset*& d, const char* nombre, const char* sql) {
        d = new ds::ClientDataset(this, L(nombre), bd, L(sql));
    };
    consulta(TEgreso, "TEgreso", "SELECT * FROM EGRESOS WHERE EGRE_ID = :ID");
    consulta(TEgresosDetalle, "TEgresosDetalle", "SELECT * FROM EGRESOS_DETALLE WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosCaja, "TEgresosCaja", "SELECT * FROM EGRESOS_CAJA WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosContabilidad, "TEgresosContabilidad", "SELECT * FROM EGRESOS_CONTABILIDAD WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosBanco, "TEgresosBanco", "SELECT * FROM EGRESOS_BANCO WHERE EGRE_ID = :EGRE_ID");
    consulta(TEgresosCrucec, "TEgresosCrucec", "SELECT * FROM EGRESOS_CRUCEC WHERE EGRE_ID = :EGRE_ID");
    // The list copies the pointers, so this loop must follow the five calls that create the
    // details. Each detail then takes :EGRE_ID from the current TEgreso row.
    for (ds::ClientDataset* d : {TEgresosDetalle, TEgresosCaja, TEgresosContabilidad, TEgresosBanco, TEgresosCrucec})
        d->setMaster(TEgreso, L("EGRE_ID"));
    consulta(CBorrar, "CBorrar", "");
    consulta(CContacja, "CContacja", "");
    consulta(CInterfaces, "CInterfaces", "");
    Sidegreso = new ds::StoredProc(this, QStringLiteral("Sidegreso"));
    Sidegreso->setDatabase(bd);
    Sidegreso->setProcedureName(QStringLiteral("CAMBIE_ID_EGRESO"));
    cambio = Decimal();
    consulta(TRecicja, "TRecicja", "SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID");
    consulta(TRecicjaPago, "TRecicjaPago", "SELECT * FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = :RECA_ID ORDER BY RCPA_ITEM");
    consulta(TRecicjaDetalle, "TRecicjaDetalle",
             "SELECT * FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = :RECA_ID ORDER BY RCDE_ITEM");
    consulta(TRecicjaCrucec, "TRecicjaCrucec", "SELECT * FROM RECIBOS_CAJA_CRUCEC WHERE RECA_ID = :RECA_ID ORDER BY RCCR_ITEM");
    // The three details take :RECA_ID from the current receipt, and their ORDER BY keeps the lines
    // in item order.
    for (ds::ClientDataset* d : {TRecicjaPago, TRecicjaDetalle, TRecicjaCrucec})
        d->setMaster(TRecicja, L("RECA_ID"));
    consulta(TReciprov, "TReciprov", "SELECT * FROM RECIBO_PROVISIONAL WHERE RCPR_ID = :ID");
    consulta(TReciprovPago, "TReciprovPago",
             "SELECT * FROM RECIBO_PROVISIONAL_PAGO WHERE RCPR_ID = :RCPR_ID ORDER BY RPPA_ITEM");
    consulta(TReciprovDetalle, "TReciprovDetalle",
             "SELECT * FROM RECIBO_PROVISIONAL_DETALLE WHERE RCPR_ID = :RCPR_ID ORDER BY RPDE_ITEM");
    for (ds::ClientDataset* d : {TReciprovPago, TReciprovDetalle})
        d->setMaster(TReciprov, L("RCPR_ID"));
}

Tfdmcja::~Tfdmcja() = default;

int Tfdmcja::contabilice_recibo(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacja, kRecibo, id, interfaz, fecha);
}

int Tfdmcja::contabilice_egreso(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacja, kEgreso, id, interfaz, fecha);
}

int Tfdmcja::contabilice_y_procese_egreso(int id, int interfaz, const QDate& fecha, QWidget* dueno) {
    return contabilizacion::contabilice_y_procese(*CContacja, kEgreso, id, interfaz, fecha, dueno);
}

int Tfdmcja::contabilice_reciprov(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacja, kReciprov, id, interfaz, fecha);
}

int Tfdmcja::contabilice_trascaja(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacja, kTrascaja, id, interfaz, fecha);
}

int Tfdmcja::contabilice_consignatj(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacja, kConsignatj, id, interfaz, fecha);
}

// If the prefix has interfaces 4 and 9, 4 is used. min() over no rows still answers one row,
// holding null, so the test for 0 is what detects a missing interface, not next() alone.
int Tfdmcja::contabilice_recicaja(int id, const QString& prefijo, const QDate& fecha) {
    fb::Statement st(fdm->Velmora, L("select min(incj_id) from interfaz_caja where tido_cod = 61 and pref_pre = ?"));
    st.bind(0, prefijo);
    st.execute();
    const int interfaz = st.next() ? int(st.value(0).toInt()) : 0;
    if (interfaz == 0) {
        kit::dialogs::information(L("Interfaz de recibo no encontrada. No se contabilizará el recibo."));
        // No posting is made on this path, so there is nothing to review.
        fdm->revisar_contabilizacion = false;
        return 0;
    }
    return contabilizacion::contabilice(*CContacja, kRecibo, id, interfaz, fecha);
}

int Tfdmcja::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}

// For an amount of 500 and a balance of 300 it returns 300, and warns if the box checks its cash.
// With no balance row it returns 500, yet the comparison uses 0 and can still warn. The warning
// does not stop the caller, who must act on the returned balance.
Decimal Tfdmcja::efectivo_caja(int caja, const QDate& fecha, Decimal monto) {
    Decimal saldo = monto;
    Decimal leido;   // an empty answer counts as 0 against the amount
    {
        fb::Statement st(fdm->Velmora, L("select saldo from saldo_en_efectivo(?, ?)"));
        st.bind(0, caja);
        // The day after is passed to cover all of `fecha`: for 31 March the procedure receives 1
        // April.
        st.bind(1, fecha.addDays(1));
        st.execute();
        if (st.next()) {
            saldo = leido = st.value(0).toDecimal();
        }
    }
    fb::Statement st(fdm->Velmora, L("select caja_valef from cajas where caja_id = ?"));
    st.bind(0, caja);
    st.execute();
    // A balance equal to the amount is enough, so 500 against 500 gives no warning.
    if (st.next() && st.value(0).toString() == QLatin1String("S") && leido < monto)
        kit::dialogs::information(L("El saldo de efectivo es insuficiente."));
    return saldo;
}

namespace {

// The payment document still in the box (TIPOSAL and IDSAL 0): its amount and date.
bool documento_en_caja(int caja, int forma, const QString& numero, const QString& cuenta, const QString& banco,
                       Decimal* monto, QDate* fecha) {
    // Bound in the order of the SQL text, which is not that of the parameters: bank, account and
    // number here, but number, account and bank in the signature. All three are strings, so a swap
    // would compile and simply find nothing.
    fb::Statement st(fdm->Velmora, L("select dpca_monto, dpca_fecha from documentos_pago_caja where fopa_id = ? "
                                     "and dpca_banco = ? and dpca_cuenta = ? and dpca_numero = ? and caja_id = ? "
                                     "and dpca_tiposal = 0 and dpca_idsal = 0"));
    st.bind(0, forma);
    st.bind(1, banco);
    st.bind(2, cuenta);
    st.bind(3, numero);
    st.bind(4, caja);
    st.execute();
    if (!st.next())
        return false;
    // Either output may be null when the caller only wants to know whether the document exists.
    // Both stay untouched if it is not found.
    if (monto)
        *monto = st.value(0).toDecimal();
    if (fecha)
        *fecha = st.value(1).toDate();
    return true;
}

} // namespace

bool Tfdmcja::valide_doc_en_caja(int caja, int forma, const QString& numero, const QString& cuenta,
                                 const QString& banco) {
    // Form 1 and incomplete keys answer false without a query, so false does not by itself prove
    // that a lookup was made.
    if (forma == 1 || banco.isEmpty() || cuenta.isEmpty() || numero.isEmpty())
        return false;
    return documento_en_caja(caja, forma, numero, cuenta, banco, nullptr, nullptr);
}

Decimal Tfdmcja::monto_doc_en_caja(int caja, int forma, ds::Field* fecha, const QString& numero,
                                   const QString& cuenta, const QString& banco) {
    Decimal monto;
    QDate dia;
    // A result of 0 may also be a stored amount, so use valide_doc_en_caja to test for presence.
    // `fecha` changes only when the document is found.
    if (!documento_en_caja(caja, forma, numero, cuenta, banco, &monto, &dia))
        return Decimal();
    if (fecha)
        fecha->setValue(dia);
    return monto;
}

// Only reads the procedure's answer into the fields; this method itself runs no update that marks
// the document as taken.
bool Tfdmcja::valide_bono(ds::Field& banco, ds::Field& cuenta, ds::Field& fecha, ds::Field& numero, Decimal monto,
                          const QDate& dia) {
    fb::Statement st(fdm->Velmora, L("select banco, cuenta, numero, fecha from valide_bono(?, ?)"));
    st.bind(0, dia);
    st.bind(1, monto);
    st.execute();
    if (!st.next())
        return false;
    // The answer's columns run bank, account, number, date, while the parameters put the date
    // before the number.
    banco.setValue(st.value(0).toString());
    cuenta.setValue(st.value(1).toString());
    numero.setValue(st.value(2).toString());
    fecha.setValue(st.value(3).toDate());
    return true;
}

// The company check runs first and may change the field, so the box's date is compared with what
// that check left.
void Tfdmcja::valide_fecha_caja(int caja, ds::Field& fecha) {
    fdm->valide_fecha(fecha);
    fb::Statement st(fdm->Velmora, L("select caja_fecblo from cajas where caja_id = ?"));
    st.bind(0, caja);
    st.execute();
    // A box that is unknown or has no lock date adds no limit of its own.
    if (!st.next() || st.value(0).isNull())
        return;
    const QDate bloqueo = st.value(0).toDate();
    // With a lock date of 10 March, 9 March is moved to the 10th and the 10th itself is accepted.
    // An empty date is left empty.
    if (!fecha.isNull() && fecha.asDate() < bloqueo) {
        kit::dialogs::information(L("La fecha indicada es anterior a la fecha de bloqueo de la caja."));
        fecha.setValue(bloqueo);
    }
}
