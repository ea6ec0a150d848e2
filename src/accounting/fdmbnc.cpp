/*
 * Gives bank documents their queries, the posting of bounced cheques and the choice of an
 * accounting interface. Posting and choosing are delegated to the shared contabilizacion routines,
 * which receive this module's constants and its own working datasets, Ccontabanco and CInterfaces.
 * The constructor tolerates a missing fdm, leaving the datasets without a database.
 */
#include "accounting/fdmbnc.h"

#include "platform/core/literal.h"
#include "shell/contabilizacion.h"

Tfdmbnc* fdmbnc = nullptr;

namespace {

const contabilizacion::Procedimientos kDevolucion{77, "CONTABIL_DEVOLCHEQ", "CONTABIL_DEVOLCHEQ_NIIF"};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_BANCOS", "INBA_ID", "INBA_NOMBRE", nullptr, false, "CUBA_COD"};

} // namespace

Tfdmbnc::Tfdmbnc(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmbnc"), {{"id_devolucion_cheque", &id_devolucion_cheque}}) {
    setObjectName(QStringLiteral("fdmbnc"));
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    auto datos = [&](const char* nombre, const char* sql = "") {
        return new ds::ClientDataset(this, L(nombre), bd, L(sql));
    };
    tcuentasbanco = datos("tcuentasbanco", "SELECT * FROM CUENTAS_BANCO ORDER BY CUBA_CODCTA");
    TDevolcheque = datos("TDevolcheque", "SELECT * FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = :ID");
    spcambieiddevcheque = new ds::StoredProc(this, L("spcambieiddevcheque"));
    spcambieiddevcheque->setDatabase(bd);
    spcambieiddevcheque->setProcedureName(L("CAMBIE_ID_DEV_CHEQUES"));
    TInterfazBancos = datos("TInterfazBancos", "SELECT * FROM INTERFAZ_BANCOS WHERE INBA_ID = :ID");
    TInterfazBancosniif = datos("TInterfazBancosniif", "SELECT * FROM INTERFAZ_BANCOS_NIIF WHERE INBA_ID = :INBA_ID");
    // The NIIF query takes its :INBA_ID from the current row of TInterfazBancos, so it follows
    // that row.
    TInterfazBancosniif->setMaster(TInterfazBancos, L("INBA_ID"));
    CBorrar = datos("CBorrar");
    Ccontabanco = datos("Ccontabanco");
    CInterfaces = datos("CInterfaces");
    // Comes last, when the datasets above already exist as children of this module.
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmbnc::~Tfdmbnc() = default;

int Tfdmbnc::contabilice_devolucion_cheque(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*Ccontabanco, kDevolucion, id, interfaz, fecha);
}

// A null account pointer means that no account limits the choice. Type 77 with the setting "NO"
// passes null; with " si " it passes `cuenta`, since blanks and case are ignored. Other types pass
// the account without reading the setting.
int Tfdmbnc::abre_interfaz_bancos(int tido, const QString& cuenta, const QString& prefijo, bool preguntar) {
    const bool por_cuenta = tido != 77
        || fdm->configuracion(L("BANCOS"), L("DEVOLUCIONES"), L("CONSECUTIVOS POR CUENTA")).trimmed()
               .compare(L("SI"), Qt::CaseInsensitive) == 0;
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar,
                                          por_cuenta ? &cuenta : nullptr);
}
