#include "purchasing/aplicacion_devolucion.h"

#include "accounting/fdmcxp.h"
#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "shell/en_curso.h"
#include "shell/fdm.h"

namespace aplicacion_devolucion {

Resultado aplique(const Devolucion& d, QWidget* dueno) {
    fdm->Velmora.exec(L("delete from aplicacion_proveedor_detalle where appr_id = 0"));
    fdm->Velmora.exec(L("delete from aplicacion_provedor where appr_id = 0"));
    if (d.factid == 0) return Resultado::SinFactura;

    const QString prefijo_fac = d.factura.left(std::max<qsizetype>(0, d.factura.size() - 6));
    const QString numero_fac = d.factura.right(6);
    fdmcxp->id_doc(21, prefijo_fac, d.fecha, d.nit, numero_fac);
    const Decimal neto = d.total - d.rtfte - d.rtiva - d.rtica;
    if (fdmcxp->saldo_doc < neto || fdmcxp->rtfte_doc < d.rtfte || fdmcxp->rtiva_doc < d.rtiva ||
        fdmcxp->rtica_doc < d.rtica || fdmcxp->rcree_doc < d.rcree) {
        kit::dialogs::information(kInsuficiente, dueno);
        return Resultado::Insuficiente;
    }

    // Mended: without a prefix of applications nothing is written (an application without
    // prefix, number or supplier could never be found again).
    fb::Statement pref(fdm->Velmora,
                       L("select pref_pre, pref_actual from prefijos where tido_cod = 53 and pref_activo = 'S' "
                         "order by pref_pre"));
    pref.execute();
    if (!pref.next()) {
        kit::dialogs::information(kSinPrefijo, dueno);
        return Resultado::SinPrefijo;
    }
    const auto primero = pref.row();
    const bool igual = fdm->configuracion(L("COMPRAS"), L("DEVOLUCIONES"),
                                          L("PREFIJO PARA APLICACIONES AUTOMATICAS IGUAL A PREFIJO DEVOLUCION")) ==
                       QLatin1String("SI");

    ds::ClientDataset& h = *fdmcxp->Tmaplicacion;
    ds::ClientDataset& l = *fdmcxp->Tmaplicaciondet;
    h.close();
    h.setParam(L("ID"), L("0"));
    h.open();
    fdmcxp->spcambieidaplicacion->execProc();
    const int id = int(fdmcxp->spcambieidaplicacion->param(L("ID")).toInt());
    h.append();
    h.field(L("APPR_ID")) = id;
    h.field(L("TIDO_COD")) = 53;
    h.field(L("TERC_NIT")) = d.nit;
    h.field(L("PREF_PRE")) = igual ? d.prefijo : primero[0].toString();
    h.field(L("APPR_NUMERO")) = primero[1];
    h.field(L("APPR_FECHA")) = d.fecha;
    h.field(L("APPR_ANULADO")) = L("N");
    h.field(L("APPR_TRANSMIT")) = L("N");
    h.field(L("NUMOK")) = L("N");
    h.field(L("APPR_USUARIO")) = fdm->usuario;
    h.field(L("APPR_CONC")) = (L("APLICACION DEVOLUCION A COMPRA No.") + d.factura).left(60);
    h.post();
    auto linea = [&](int item, int tipo, int iddoc, const QString& prefijo, const QString& numero, int signo) {
        l.append();
        l.field(L("APPR_ID")) = id;
        l.field(L("APPD_ITEM")) = item;
        l.field(L("APPD_TIPODOC")) = tipo;
        l.field(L("APPD_IDDOC")) = iddoc;
        l.field(L("APPD_PREFIJO")) = prefijo;
        l.field(L("APPD_NUMERO")) = numero;
        const Decimal s(signo);
        l.field(L("APPD_APLICADO")) = s * (d.total - d.rtfte - d.rtiva - d.rtica - d.rcree);
        l.field(L("APPD_RTFTE")) = s * d.rtfte;
        l.field(L("APPD_RTIVA")) = s * d.rtiva;
        l.field(L("APPD_RTICA")) = s * d.rtica;
        l.field(L("APPD_RCREE")) = s * d.rcree;
        l.field(L("APPD_DIFCAMBIO")) = 0;
        l.field(L("APPD_ANULADO")) = L("N");
        l.field(L("APPD_TRANSMIT")) = L("N");
        l.post();
    };
    linea(1, 24, d.id, d.prefijo, d.numero, -1);
    linea(2, 21, d.factid, prefijo_fac, numero_fac, 1);
    // At the save: the invoice is locked as its line is written (a payment, another
    // application or return, its annulment wait for this commit, or this save for theirs;
    // one annulled meanwhile is refused: "La factura … ya fue anulada por otro usuario.",
    // 360_salidas_aplicaciones.sql), and before the commit what it still owes after this
    // application is read again under that lock: nothing of it below zero.
    bool insuficiente = false;
    struct Gancho {
        ds::ClientDataset& h;
        std::function<void(fb::Transaction&)> previo;
        decltype(ds::ClientDataset::onUpdateError) error_previo;
        ~Gancho() {
            h.beforeCommit = previo;
            h.onUpdateError = error_previo;
        }
    } gancho{h, h.beforeCommit, h.onUpdateError};
    // Mended: a refused row was counted and nothing told (the payables module's datasets
    // have no error handler): the error sink tells it.
    if (!h.onUpdateError)
        h.onUpdateError = [](ds::ClientDataset& x, const ds::RowView& fila, const ds::DatasetError& e, ds::UpdateKind k,
                             const QString& origen) { return fdm->ManejarError(x, fila, e, k, origen); };
    h.beforeCommit = [&](fb::Transaction& tr) {
        fdmcxp->id_doc(21, prefijo_fac, d.fecha, d.nit, numero_fac, &tr);
        if (fdmcxp->saldo_doc < Decimal() || fdmcxp->rtfte_doc < Decimal() || fdmcxp->rtiva_doc < Decimal() ||
            fdmcxp->rtica_doc < Decimal() || fdmcxp->rcree_doc < Decimal()) {
            insuficiente = true;
            throw ds::Abort();
        }
    };
    const en_curso::Operacion operacion(L("aplicar la devolución ") + d.prefijo + d.numero + L(" a la factura ") +
                                        d.factura);
    int errores = 0;
    try {
        errores = h.applyUpdates(0);
    } catch (const ds::Abort&) {
        errores = 1;
    } catch (const std::exception& e) {
        h.close();
        fdm->ENoManejada(nullptr, e);
        return Resultado::Rechazada;
    }
    h.close();
    if (insuficiente) {
        kit::dialogs::information(kInsuficiente, dueno);
        return Resultado::Insuficiente;
    }
    if (errores > 0) return Resultado::Rechazada;
    fdmcxp->id_aplicacion = QString::number(id);
    return Resultado::Aplicada;
}

} // namespace aplicacion_devolucion
