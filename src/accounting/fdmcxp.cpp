#include "accounting/fdmcxp.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"

#include <QDate>

Tfdmcxp* fdmcxp = nullptr;

namespace {

// What the lookup answers, by position.
struct Busqueda {
    bool fila = false;
    int id = 0, error = 0;
    Decimal saldo, rtfte, rtiva, rtica, rcree, dtof;
    QString numprov;
};

Busqueda busque(int tipo, const QString& prefijo, const QString& numero, const QString& nit, const QDate& fecha,
                int bandera) {
    Busqueda b;
    fb::Statement st(fdm->Velmora, L("select id, saldo, rtfte, rtiva, rtica, rcree, dtof, error, numprov "
                                     "from busca_id_doc_cxpagar(?, ?, ?, ?, ?, ?)"));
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
    b.numprov = st.value(8).toString();
    return b;
}

const contabilizacion::Procedimientos kNotadb{51, "CONTABIL_NOTADBPR", "CONTABIL_NOTADBPR_NIIF"};
const contabilizacion::Procedimientos kNotacr{52, "CONTABIL_NOTACRPR", "CONTABIL_NOTACRPR_NIIF"};
const contabilizacion::Procedimientos kAplicapr{53, "CONTABIL_APLICAPR", "CONTABIL_APLICAPR_NIIF"};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE", nullptr};

} // namespace

Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcxp"), {
          {"id_nota_debito", &id_nota_debito},
          {"id_nota_credito", &id_nota_credito},
          {"id_aplicacion", &id_aplicacion},
          {"id_anticipo", &id_anticipo}
      }) {
    setObjectName(QStringLiteral("fdmcxp"));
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
    Tmaplicaciondet->setMaster(Tmaplicacion, L("APPR_ID"));
    spcambieidaplicacion = procedimiento("spcambieidaplicacion", "CAMBIE_ID_APLIPROV");
    spcambieidnotadb = procedimiento("spcambieidnotadb", "CAMBIE_ID_NOTADBPR");
    spcambieidnotacr = procedimiento("spcambieidnotacr", "CAMBIE_ID_NOTACRPR");
    spcambieidanticipo = procedimiento("spcambieidanticipo", "CAMBIE_ID_ANTICIPOPR");
    TInterfazcxp = datos("TInterfazcxp", "SELECT * FROM INTERFAZ_CXPAGAR WHERE INCP_ID = :ID");
    TInterfazcxpniif = datos("TInterfazcxpniif", "SELECT * FROM INTERFAZ_CXPAGAR_NIIF WHERE INCP_ID = :INCP_ID");
    TInterfazcxpniif->setMaster(TInterfazcxp, L("INCP_ID"));
    QTipodoc = datos("QTipodoc");
    QMovimiento = datos("QMovimiento");
    CBorrar = datos("CBorrar");
    CContacxp = datos("CContacxp");
    CInterfaces = datos("CInterfaces");
}

Tfdmcxp::~Tfdmcxp() = default;

int Tfdmcxp::id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero) {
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

int Tfdmcxp::anticipo_pagado(int id) {
    fb::Statement st(fdm->Velmora, L("select egre_id from anticipos_proveedor where anpr_id = ?"));
    st.bind(0, id);
    st.execute();
    if (!st.next())
        return -1;
    return st.value(0).toInt() != 0 ? 1 : 0;
}

bool Tfdmcxp::valide_doc_cxpagar(const QString& nit, int tipo, int bandera, ds::Field& numprov, ds::Field& saldo,
                                 ds::Field& dtof, ds::Field& rcree, ds::Field& rtica, ds::Field& rtiva,
                                 ds::Field& rtfte, ds::Field& id, const QDate& fecha, const QString& numero,
                                 const QString& prefijo) {
    auto limpie = [&] {
        id = fb::Value(0);
        for (ds::Field* f : {&rtfte, &rtiva, &rtica, &rcree, &dtof, &saldo})
            *f = fb::Value(Decimal());
        numprov = fb::Value(QString());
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
    auto ponga = [&](Decimal signo) {
        rtfte = fb::Value(b.rtfte * signo);
        rtiva = fb::Value(b.rtiva * signo);
        rtica = fb::Value(b.rtica * signo);
        rcree = fb::Value(b.rcree * signo);
        dtof = fb::Value(b.dtof * signo);
        saldo = fb::Value(b.saldo * signo);
        numprov = fb::Value(b.numprov);
    };
    if (tipo != 55) {
        ponga(Decimal(1));
    } else {
        const int pagado = anticipo_pagado(b.id);
        if (pagado >= 0)
            ponga(Decimal(pagado == 1 ? 1 : -1));
    }
    id = fb::Value(b.id);
    return true;
}

Decimal Tfdmcxp::saldo_doc_cxpagarm(int tipo, int id, int bandera, const QDate& fecha) {
    fb::Statement st(fdm->Velmora, L("select saldo from saldo_doc_cxpagar(?, ?, ?, ?)"));
    st.bind(0, tipo);
    st.bind(1, id);
    st.bind(2, fecha);
    st.bind(3, bandera);
    st.execute();
    if (!st.next())
        return Decimal();
    const Decimal saldo = st.value(0).toDecimal();
    if (tipo != 55)
        return saldo;
    const int pagado = anticipo_pagado(id);
    if (pagado < 0)
        return Decimal();
    return pagado == 1 ? saldo : Decimal() - saldo;
}

Decimal Tfdmcxp::saldo_doc_cxpagar(int tipo, int id, const QDate& fecha) {
    return saldo_doc_cxpagarm(tipo, id, 0, fecha);
}

int Tfdmcxp::contabilice_notadb(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacxp, kNotadb, id, interfaz, fecha);
}

int Tfdmcxp::contabilice_notacr(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacxp, kNotacr, id, interfaz, fecha);
}

int Tfdmcxp::contabilice_aplicapr(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacxp, kAplicapr, id, interfaz, fecha);
}

int Tfdmcxp::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}
