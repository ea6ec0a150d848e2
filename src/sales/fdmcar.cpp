/*
 * Builds the datasets and stored procedures behind the customer receivables documents, then serves
 * their windows in three ways: finding a document with its balance, posting notes and
 * applications, and choosing an interface. The constructor creates and links the objects. The
 * services do little work of their own and hand the constants declared first to the shell's
 * `saldo_documento` and `contabilizacion` routines. `id_doc` leaves its amounts in the module's
 * shared fields, so the next look-up replaces them, while `valide_doc_cartera` writes into the
 * caller's dataset fields.
 */
#include "sales/fdmcar.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"
#include "shell/saldo_documento.h"

Tfdmcar* fdmcar = nullptr;

namespace {

// 45 is the advance, the type whose sign depends on a second document: the query reads the receipt
// of an advance by its id, and without one the amounts come back negated.
const saldo_documento::Libro kCartera{"BUSCA_ID_DOC_CARTERA", false, "SALDO_DOC_CARTERA", 45,
                                     "select reca_id from anticipos_cliente where ancl_id = ?"};

// The type code comes first, then the posting procedure and its NIIF counterpart.
const contabilizacion::Procedimientos kNotadb{41, "CONTABIL_NOTADBCL", "CONTABIL_NOTADBCL_NIIF"};
const contabilizacion::Procedimientos kNotacr{42, "CONTABIL_NOTACRCL", "CONTABIL_NOTACRCL_NIIF"};
const contabilizacion::Procedimientos kAplica{43, "CONTABIL_APLICACL", "CONTABIL_APLICACL_NIIF"};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_CARTERA", "INCA_ID", "INCA_NOMBRE", nullptr};

} // namespace

// `registros_` takes the address of each hand-off field with its name, so those fields must be
// constructed first. The declaration order in the header decides that, not the order written here.
Tfdmcar::Tfdmcar(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcar"), {
          {"id_nota_debito", &id_nota_debito},
          {"id_nota_credito", &id_nota_credito},
          {"id_aplicacion", &id_aplicacion},
          {"id_pago", &id_pago},
          {"id_causa_credito", &id_causa_credito},
          {"id_anticipo", &id_anticipo}
      }) {
    setObjectName(QStringLiteral("fdmcar"));
    // Without the main data module the objects are still created, but with no database, and the
    // provider step at the end is skipped.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    auto datos = [&](const char* nombre, const char* sql = "") {
        return new ds::ClientDataset(this, L(nombre), bd, L(sql));
    };
    auto procedimiento = [&](const char* nombre, const char* proc) {
        auto* s = new ds::StoredProc(this, L(nombre));
        s->setDatabase(bd);
        s->setProcedureName(L(proc));
        return s;
    };
    tnotadebito = datos("tnotadebito", "SELECT * FROM NOTAS_DEBITO_CLIENTES  WHERE NDCL_ID = :ID");
    tnotacredito = datos("tnotacredito", "SELECT * FROM  NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = :ID");
    tanticipo = datos("tanticipo", "SELECT * FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = :ID");
    tmaplicacion = datos("tmaplicacion", "SELECT * FROM APLICACION_CLIENTE WHERE APCL_ID = :ID");
    tdaplicacion = datos("tdaplicacion", "SELECT * FROM APLICACION_CLIENTE_DETALLE WHERE APCL_ID = :APCL_ID");
    // The link runs on APCL_ID, which is also the parameter name in the detail's statement, so the
    // two must change together. The header dataset has to exist before this call.
    tdaplicacion->setMaster(tmaplicacion, L("APCL_ID"));
    spcambienidnotadebito = procedimiento("spcambienidnotadebito", "CAMBIE_ID_NOTADBCLIE");
    spcambieidnotacredito = procedimiento("spcambieidnotacredito", "CAMBIE_ID_NOTACRCLIE");
    spcambieidanticipo = procedimiento("spcambieidanticipo", "CAMBIE_ID_ANTICLIE");
    spcambieidaplicacion = procedimiento("spcambieidaplicacion", "CAMBIE_ID_APLICLIE");
    spcambieidpago = procedimiento("spcambieidpago", "CAMBIE_ID_PAGOCLIE");
    TInterfazCar = datos("TInterfazCar", "SELECT * FROM INTERFAZ_CARTERA WHERE INCA_ID = :ID");
    TInterfazctas = datos("TInterfazctas", "SELECT * FROM INTERFAZ_CARTERA_CTAS WHERE INCA_ID = :INCA_ID");
    TInterfazctas->setMaster(TInterfazCar, L("INCA_ID"));
    TInterniif = datos("TInterniif", "SELECT * FROM INTERFAZ_CARTERA_NIIF WHERE INCA_ID = :INCA_ID");
    TInterniif->setMaster(TInterfazCar, L("INCA_ID"));
    SIdinterfazCar = procedimiento("SIdinterfazCar", "CAMBIE_ID_INTERCARTERA");
    // These start with the empty default statement of `datos`; their SQL has to be set before they
    // are opened.
    CBorrar = datos("CBorrar");
    CContand = datos("CContand");
    CContanc = datos("CContanc");
    CContaapl = datos("CContaapl");
    CInterfaces = datos("CInterfaces");
    TPtosvend = datos("TPtosvend", "SELECT * FROM COMISIONES_PUNTOS ORDER BY COPU_COD");
    // Placed last, when the datasets and procedures above already exist as children of this
    // object.
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcar::~Tfdmcar() = default;

int Tfdmcar::id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero) {
    // The withholdings go in as rtfte, rtiva, rtica, rcree, the reverse of the order
    // `ponga_importes` takes them. All of them are Decimals, so the compiler would not notice a
    // swap.
    return saldo_documento::id_doc(kCartera, tipo, prefijo, fecha, nit, numero, saldo_doc, rtfte_doc, rtiva_doc,
                                   rtica_doc, rcree_doc);
}

bool Tfdmcar::valide_doc_cartera(const QString& nit, int tipo, int bandera, ds::Field& sucursal, ds::Field& saldo,
                                 ds::Field& dtof, ds::Field& rcree, ds::Field& rtica, ds::Field& rtiva,
                                 ds::Field& rtfte, ds::Field& id, const QDate& fecha, const QString& numero,
                                 const QString& prefijo) {
    const auto d = saldo_documento::valide(kCartera, tipo, bandera, nit, fecha, numero, prefijo);
    if (!d) {
        // A refusal overwrites id and amounts so that the row keeps nothing from a document
        // entered earlier; the branch field is not touched.
        id = fb::Value(0);
        saldo_documento::ponga_importes(nullptr, saldo, dtof, rcree, rtica, rtiva, rtfte);
        return false;
    }
    id = fb::Value(d->id);
    // An answer without amounts, as for a missing advance, still sets the id but leaves the
    // caller's amounts as they were.
    if (d->importes)
        saldo_documento::ponga_importes(&*d, saldo, dtof, rcree, rtica, rtiva, rtfte);
    // The customer branch of the document's own ledger row.
    fb::Statement st(fdm->Velmora, L("select first 1 mvcl_sucursal from movimiento_clientes "
                                     "where mvcl_tiporef = ? and mvcl_idref = ? "
                                     "order by iif(mvcl_tipodoc = mvcl_tiporef and mvcl_iddoc = mvcl_idref, 0, 1)"));
    // Settlements also carry the document as their reference, so the ordering puts the document's
    // own row first. For debit note 41 with id 10, row 41/10 sorts as 0 and an application 43/7
    // against it as 1.
    st.bind(0, tipo);
    st.bind(1, d->id);
    st.execute();
    // With no ledger row the branch keeps its value and the document is still accepted.
    if (st.next())
        sucursal = st.value(0);
    return true;
}

Decimal Tfdmcar::saldo_doc_carteram(int tipo, int id, int bandera, const QDate& fecha) {
    return saldo_documento::saldo(kCartera, tipo, id, bandera, fecha);
}

Decimal Tfdmcar::saldo_doc_cartera(int tipo, int id, const QDate& fecha) {
    return saldo_doc_carteram(tipo, id, 0, fecha);
}

int Tfdmcar::contabilice_notadb(int id, int interfaz, const QDate& fecha) {
    // Each of the three postings has its own answer dataset, so posting a credit note or an
    // application does not disturb this one.
    return contabilizacion::contabilice(*CContand, kNotadb, id, interfaz, fecha);
}

int Tfdmcar::contabilice_notacr(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContanc, kNotacr, id, interfaz, fecha);
}

int Tfdmcar::contabilice_aplica(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContaapl, kAplica, id, interfaz, fecha);
}

int Tfdmcar::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}
