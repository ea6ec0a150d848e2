#include "sales/fdmcar.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"

Tfdmcar* fdmcar = nullptr;

namespace {

// What the look-up answers.
struct Busqueda {
    bool fila = false;
    int id = 0, error = 0;
    Decimal saldo, rtfte, rtiva, rtica, rcree, dtof;
};

Busqueda busque(int tipo, const QString& prefijo, const QString& numero, const QString& nit, const QDate& fecha,
                int bandera) {
    Busqueda b;
    fb::Statement st(fdm->Velmora, L("select id, saldo, rtfte, rtiva, rtica, rcree, dtof, error "
                                     "from busca_id_doc_cartera(?, ?, ?, ?, ?, ?)"));
    st.bind(0, tipo);
    st.bind(1, prefijo);
    st.bind(2, numero);
    st.bind(3, nit);
    st.bind(4, fecha);
    st.bind(5, bandera);
    st.execute();
    if (!st.next())
        return b;
    b.fila = true;
    b.id = int(st.value(0).toInt());
    b.saldo = st.value(1).toDecimal();
    b.rtfte = st.value(2).toDecimal();
    b.rtiva = st.value(3).toDecimal();
    b.rtica = st.value(4).toDecimal();
    b.rcree = st.value(5).toDecimal();
    b.dtof = st.value(6).toDecimal();
    b.error = int(st.value(7).toInt());
    return b;
}

const contabilizacion::Procedimientos kNotadb{41, "CONTABIL_NOTADBCL", "CONTABIL_NOTADBCL_NIIF"};
const contabilizacion::Procedimientos kNotacr{42, "CONTABIL_NOTACRCL", "CONTABIL_NOTACRCL_NIIF"};
const contabilizacion::Procedimientos kAplica{43, "CONTABIL_APLICACL", "CONTABIL_APLICACL_NIIF"};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_CARTERA", "INCA_ID", "INCA_NOMBRE", nullptr};

} // namespace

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
    CBorrar = datos("CBorrar");
    CContand = datos("CContand");
    CContanc = datos("CContanc");
    CContaapl = datos("CContaapl");
    CInterfaces = datos("CInterfaces");
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcar::~Tfdmcar() = default;

int Tfdmcar::id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero) {
    saldo_doc = rtfte_doc = rtiva_doc = rtica_doc = rcree_doc = Decimal();
    const Busqueda b = busque(tipo, prefijo, numero, nit, fecha, 0);
    if (!b.fila || b.error != 0)
        return 0;
    saldo_doc = b.saldo;
    rtfte_doc = b.rtfte;
    rtiva_doc = b.rtiva;
    rtica_doc = b.rtica;
    rcree_doc = b.rcree;
    return b.id;
}

int Tfdmcar::anticipo_con_recibo(int id) {
    fb::Statement st(fdm->Velmora, L("select reca_id from anticipos_cliente where ancl_id = ?"));
    st.bind(0, id);
    st.execute();
    if (!st.next())
        return -1;
    return st.value(0).toInt() != 0 ? 1 : 0;
}

bool Tfdmcar::valide_doc_cartera(const QString& nit, int tipo, int bandera, ds::Field& sucursal, ds::Field& saldo,
                                 ds::Field& dtof, ds::Field& rcree, ds::Field& rtica, ds::Field& rtiva,
                                 ds::Field& rtfte, ds::Field& id, const QDate& fecha, const QString& numero,
                                 const QString& prefijo) {
    auto limpie = [&] {
        id = fb::Value(0);
        for (ds::Field* f : {&rtfte, &rtiva, &rtica, &rcree, &dtof, &saldo})
            *f = fb::Value(Decimal());
    };
    const Busqueda b = busque(tipo, prefijo, numero, nit, fecha, bandera);
    if (!b.fila) {
        limpie();
        return false;
    }
    if (b.error != 0) {
        static const char* const mensajes[] = {nullptr, "No se encontró el documento indicado.",
                                               "El documento indicado pertenece a otro Cliente.",
                                               "La fecha del abono es anterior al documento.",
                                               "Documento totalmente cancelado."};
        if (b.error > 0 && b.error < 5)
            kit::dialogs::information(L(mensajes[b.error]));
        limpie();
        return false;
    }
    id = fb::Value(b.id);
    auto ponga = [&](Decimal signo) {
        rtfte = fb::Value(b.rtfte * signo);
        rtiva = fb::Value(b.rtiva * signo);
        rtica = fb::Value(b.rtica * signo);
        rcree = fb::Value(b.rcree * signo);
        dtof = fb::Value(b.dtof * signo);
        saldo = fb::Value(b.saldo * signo);
    };
    if (tipo != 45) {
        ponga(Decimal(1));
    } else {
        const int recibo = anticipo_con_recibo(b.id);
        if (recibo >= 0)
            ponga(Decimal(recibo == 1 ? 1 : -1));
    }
    // The customer branch of the document's own ledger row.
    fb::Statement st(fdm->Velmora, L("select first 1 mvcl_sucursal from movimiento_clientes "
                                     "where mvcl_tiporef = ? and mvcl_idref = ? "
                                     "order by iif(mvcl_tipodoc = mvcl_tiporef and mvcl_iddoc = mvcl_idref, 0, 1)"));
    st.bind(0, tipo);
    st.bind(1, b.id);
    st.execute();
    if (st.next())
        sucursal = st.value(0);
    return true;
}

Decimal Tfdmcar::saldo_doc_carteram(int tipo, int id, int bandera, const QDate& fecha) {
    fb::Statement st(fdm->Velmora, L("select saldo from saldo_doc_cartera(?, ?, ?, ?)"));
    st.bind(0, tipo);
    st.bind(1, id);
    st.bind(2, fecha);
    st.bind(3, bandera);
    st.execute();
    if (!st.next())
        return Decimal();
    const Decimal saldo = st.value(0).toDecimal();
    if (tipo != 45)
        return saldo;
    const int recibo = anticipo_con_recibo(id);
    if (recibo < 0)
        return Decimal();
    return recibo == 1 ? saldo : Decimal() - saldo;
}

Decimal Tfdmcar::saldo_doc_cartera(int tipo, int id, const QDate& fecha) {
    return saldo_doc_carteram(tipo, id, 0, fecha);
}

int Tfdmcar::contabilice_notadb(int id, int interfaz, const QDate& fecha) {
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
