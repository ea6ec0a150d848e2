#include "accounting/fdmcxp.h"

#include "platform/core/literal.h"

#include <QDate>

Tfdmcxp* fdmcxp = nullptr;

Tfdmcxp::Tfdmcxp(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmcxp"), {
          {"id_nota_debito", &id_nota_debito},
          {"id_nota_credito", &id_nota_credito},
          {"id_aplicacion", &id_aplicacion},
          {"id_anticipo", &id_anticipo}
      }) {
    setObjectName(QStringLiteral("fdmcxp"));
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    Tmaplicacion = new ds::ClientDataset(this, L("Tmaplicacion"), bd,
                                         L("SELECT * FROM APLICACION_PROVEDOR WHERE APPR_ID = :ID"));
    Tmaplicaciondet = new ds::ClientDataset(this, L("Tmaplicaciondet"), bd,
                                            L("SELECT * FROM APLICACION_PROVEEDOR_DETALLE WHERE APPR_ID = :APPR_ID"));
    Tmaplicaciondet->setMaster(Tmaplicacion, L("APPR_ID"));
    spcambieidaplicacion = new ds::StoredProc(this, L("spcambieidaplicacion"));
    spcambieidaplicacion->setDatabase(bd);
    spcambieidaplicacion->setProcedureName(L("CAMBIE_ID_APLIPROV"));
}

int Tfdmcxp::id_doc(int tipo, const QString& prefijo, const QDate& fecha, const QString& nit, const QString& numero) {
    saldo_doc = rtfte_doc = rtiva_doc = rtica_doc = rcree_doc = Decimal();
    fb::Statement st(fdm->Velmora, L("select id, saldo, rtfte, rtiva, rtica, rcree, error "
                                     "from busca_id_doc_cxpagar(?, ?, ?, ?, ?, 0)"));
    st.bind(0, tipo);
    st.bind(1, prefijo);
    st.bind(2, numero);
    st.bind(3, nit);
    st.bind(4, fecha);
    st.execute();
    if (!st.next() || st.value(6).toInt() != 0) return 0;
    saldo_doc = st.value(1).toDecimal();
    rtfte_doc = st.value(2).toDecimal();
    rtiva_doc = st.value(3).toDecimal();
    rtica_doc = st.value(4).toDecimal();
    rcree_doc = st.value(5).toDecimal();
    return int(st.value(0).toInt());
}

Tfdmcxp::~Tfdmcxp() = default;
