/*
 * Serves the supplier side of accounts payable: it finds documents and their balances, posts debit
 * notes, credit notes and applications, and opens posting interfaces. The work is done by the
 * shared saldo_documento and contabilizacion routines; this module supplies the constants naming
 * its procedures and tables, plus the datasets they run on. The constructor creates those datasets
 * and the stored procedures and registers the identifier fields by name, so it has to run before
 * any other method is used.
 */
#include "accounting/fdmcxp.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"
#include "shell/saldo_documento.h"

#include <QDate>

Tfdmcxp* fdmcxp = nullptr;

namespace {

// Positional values read by the shared balance routines. The statement uses an unnamed ? marker,
// unlike the named parameters of the datasets below, so its single value is bound by position.
const saldo_documento::Libro kCxpagar{"BUSCA_ID_DOC_CXPAGAR", true, "SALDO_DOC_CXPAGAR", 55,
                                     "select egre_id from anticipos_proveedor where anpr_id = ?"};

// Each kind of document has a pair of procedures, one for the local books and one for NIIF. The
// three constants differ only in values, so a mix-up compiles and posts through the wrong
// procedures.
const contabilizacion::Procedimientos kNotadb{51, "CONTABIL_NOTADBPR", "CONTABIL_NOTADBPR_NIIF"};
const contabilizacion::Procedimientos kNotacr{52, "CONTABIL_NOTACRPR", "CONTABIL_NOTACRPR_NIIF"};
const contabilizacion::Procedimientos kAplicapr{53, "CONTABIL_APLICAPR", "CONTABIL_APLICAPR_NIIF"};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE", nullptr};

} // namespace

// registros_ takes the addresses of the four identifier members, which must remain in place while
// the registration exists.
Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcxp"), {
          {"id_nota_debito", &id_nota_debito},
          {"id_nota_credito", &id_nota_credito},
          {"id_aplicacion", &id_aplicacion},
          {"id_anticipo", &id_anticipo}
      }) {
    setObjectName(QStringLiteral("fdmcxp"));
    // A missing fdm leaves the database null, but the datasets and procedures are created all the
    // same.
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
    Tnotasdebito = datos("Tnotasdebito", "SELECT * FROM  NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID = :ID");
    Tnotascredito = datos("Tnotascredito", "SELECT * FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_ID = :ID");
    TAnticipos = datos("TAnticipos", "SELECT * FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID = :ID");
    Tmaplicacion = datos("Tmaplicacion", "SELECT * FROM APLICACION_PROVEDOR WHERE APPR_ID = :ID");
    Tmaplicaciondet = datos("Tmaplicaciondet", "SELECT * FROM APLICACION_PROVEEDOR_DETALLE WHERE APPR_ID = :APPR_ID");
    // The detail lines follow the application through APPR_ID, the name shared by the master's
    // field and the detail's parameter, so the master is created first.
    Tmaplicaciondet->setMaster(Tmaplicacion, L("APPR_ID"));
    spcambieidaplicacion = procedimiento("spcambieidaplicacion", "CAMBIE_ID_APLIPROV");
    spcambieidnotadb = procedimiento("spcambieidnotadb", "CAMBIE_ID_NOTADBPR");
    spcambieidnotacr = procedimiento("spcambieidnotacr", "CAMBIE_ID_NOTACRPR");
    spcambieidanticipo = procedimiento("spcambieidanticipo", "CAMBIE_ID_ANTICIPOPR");
    TInterfazcxp = datos("TInterfazcxp", "SELECT * FROM INTERFAZ_CXPAGAR WHERE INCP_ID = :ID");
    TInterfazcxpniif = datos("TInterfazcxpniif", "SELECT * FROM INTERFAZ_CXPAGAR_NIIF WHERE INCP_ID = :INCP_ID");
    TInterfazcxpniif->setMaster(TInterfazcxp, L("INCP_ID"));
    // These five are created without a statement. CContacxp and CInterfaces are handed to the
    // shared posting routines by the methods below.
    QTipodoc = datos("QTipodoc");
    QMovimiento = datos("QMovimiento");
    CBorrar = datos("CBorrar");
    CContacxp = datos("CContacxp");
    CInterfaces = datos("CInterfaces");
}

Tfdmcxp::~Tfdmcxp() = default;

int Tfdmcxp::id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero,
                    fb::Transaction* tr) {
    // Besides the caller's arguments this passes saldo_doc and the four withholding members of the
    // module, so the call works on shared state and not only on its parameters.
    return saldo_documento::id_doc(kCxpagar, tipo, prefijo, fecha, nit, numero, saldo_doc, rtfte_doc, rtiva_doc,
                                   rtica_doc, rcree_doc, tr);
}

bool Tfdmcxp::valide_doc_cxpagar(const QString& nit, int tipo, int bandera, ds::Field& numprov, ds::Field& saldo,
                                 ds::Field& dtof, ds::Field& rcree, ds::Field& rtica, ds::Field& rtiva,
                                 ds::Field& rtfte, ds::Field& id, const QDate& fecha, const QString& numero,
                                 const QString& prefijo) {
    // The order differs from this method's own: tipo and bandera come before nit. Both are int,
    // and the texts share one type too, so swapped arguments would compile unnoticed.
    const auto d = saldo_documento::valide(kCxpagar, tipo, bandera, nit, fecha, numero, prefijo);
    if (!d) {
        // A refused document overwrites every output field, with id at 0 and numprov empty, so
        // values of a previously accepted document cannot remain in the row.
        id = fb::Value(0);
        saldo_documento::ponga_importes(nullptr, saldo, dtof, rcree, rtica, rtiva, rtfte);
        numprov = fb::Value(QString());
        return false;
    }
    // Without importes, only id is written, and the amounts and numprov keep what the row already
    // had.
    if (d->importes) {
        saldo_documento::ponga_importes(&*d, saldo, dtof, rcree, rtica, rtiva, rtfte);
        numprov = fb::Value(d->numprov);
    }
    id = fb::Value(d->id);
    return true;
}

Decimal Tfdmcxp::saldo_doc_cxpagarm(int tipo, int id, int bandera, const QDate& fecha) {
    return saldo_documento::saldo(kCxpagar, tipo, id, bandera, fecha);
}

Decimal Tfdmcxp::saldo_doc_cxpagar(int tipo, int id, const QDate& fecha) {
    // Same calculation with bandera fixed at 0, so a change in saldo_doc_cxpagarm reaches callers
    // of both.
    return saldo_doc_cxpagarm(tipo, id, 0, fecha);
}

int Tfdmcxp::contabilice_notadb(int id, int interfaz, const QDate& fecha) {
    // The three posting methods share CContacxp and differ only in the procedure pair, so one
    // posting must finish with the dataset before the next begins.
    return contabilizacion::contabilice(*CContacxp, kNotadb, id, interfaz, fecha);
}

int Tfdmcxp::contabilice_notacr(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacxp, kNotacr, id, interfaz, fecha);
}

int Tfdmcxp::contabilice_aplicapr(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacxp, kAplicapr, id, interfaz, fecha);
}

int Tfdmcxp::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    // Uses its own dataset, CInterfaces, so opening an interface does not disturb CContacxp.
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}
