/*
 * Builds the cash payment of a purchase invoice in linked in-memory datasets and writes it once
 * the invoice has an id. The caller installs the dataset rules, calls reinicie for each invoice,
 * prepare when the user wants to pay, and grabe after the save. The rules do much of the work:
 * appending a record fills it from the invoice held in f_, and posting a payment carries the new
 * sum to the voucher and to the paid document. The flags preparado_ and grabado_ decide which
 * calls act, while tocado_ tells reinicie whether it must read the datasets again.
 */
#include "purchasing/egreso_compra.h"

#include "accounting/fdmcja.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"

#include <QWidget>

namespace {
const QString kCompras = QStringLiteral("COMPRAS");
const QString kFacturas = QStringLiteral("FACTURAS");
} // namespace

EgresoCompra::EgresoCompra(QWidget* ventana, Datos d) : ventana_(ventana), d_(d) {}

void EgresoCompra::asigne_reglas() {
    igual_factura_ = fdm->configuracion(kCompras, kFacturas, L("NUMERO DE EGRESO IGUAL AL DE FACTURA PARA COMPRAS DE CONTADO")) ==
                     QLatin1String("SI");
    d_.CEgreso->onNewRecord = [this](ds::ClientDataset& d) { nuevo(d); };
    d_.CEgrecaja->onNewRecord = [this](ds::ClientDataset& d) { nueva_linea(d); };
    // cancel drops the record and Abort then stops the post that was under way; without the Abort
    // the post would go on with a record that no longer exists.
    d_.CEgrecaja->beforePost = [](ds::ClientDataset& d) {
        // A payment without an amount is dropped as it is posted.
        const ds::Field& monto = d.field(QStringLiteral("EGCA_MONTO"));
        if (monto.isNull() || monto.asDecimal().isZero()) {
            d.cancel();
            throw ds::Abort();
        }
    };
    d_.CEgrecaja->afterPost = [this](ds::ClientDataset&) { linea_asentada(); };
}

void EgresoCompra::reinicie() {
    preparado_ = grabado_ = false;
    item_ = 0;
    // Nothing touched the empty voucher opened last time: it is read again only when a
    // voucher was prepared (or its preparation cancelled) or written since.
    if (!tocado_ && d_.CEgreso->isActive()) return;
    tocado_ = false;
    d_.CEgreso->close();
    // Id 0 marks a voucher not yet written, so this query normally opens empty. A row found here
    // is left over from before; it is deleted and the dataset opened again, because prepare takes
    // an empty CEgreso as the sign that it must create the voucher.
    d_.CEgreso->setParam(QStringLiteral("ID"), QStringLiteral("0"));
    d_.CEgreso->open();
    if (!d_.CEgreso->isEmpty()) {
        d_.CEgreso->close();
        fdm->Velmora.exec(L("delete from egresos where egre_id = 0"));
        d_.CEgreso->open();
    }
    // The fields come with the statement once it is open.
    d_.CEgreso->field(QStringLiteral("PREF_PRE")).onChange = [this](ds::Field&) { prefijo_cambiado(); };
}

Decimal EgresoCompra::suma_pagos() const {
    const fb::Value v = d_.CEgrecaja->aggregate(QStringLiteral("SumPago"));
    return v.isNull() ? Decimal() : v.toDecimal();
}

// Runs when prepare appends to CEgreso, so f_, CCaja and CPrefegre must be ready by then. PREF_PRE
// is assigned last, and its change rule fills the voucher number.
void EgresoCompra::nuevo(ds::ClientDataset& d) {
    auto c = [&d](const char* campo) -> ds::Field& { return d.field(L(campo)); };
    c("EGRE_ID") = 0;
    c("TIDO_COD") = 62;
    c("EGRE_TIPO") = QStringLiteral("1");
    c("EGRE_ANULADO") = QStringLiteral("N");
    c("EGRE_TRANSMIT") = QStringLiteral("N");
    if (!d_.CCaja->isEmpty()) c("CAJA_ID") = d_.CCaja->field(QStringLiteral("CAJA_ID")).value();
    // The concept and the name are cut to 60 characters; grabe cuts the concept the same way when
    // it writes it again.
    c("EGRE_CONC") = (L("Ab. Factura ") + f_.prefijo + f_.numero).left(60);
    c("TERC_NIT") = f_.nit;
    c("EGRE_NOMTERC") = f_.nombre.left(60);
    c("EGRE_USUARIO") = f_.usuario;
    c("EGRE_FECHA") = f_.fecha;
    c("EGRE_RTFTEMONTO") = f_.rtfte;
    c("EGRE_RTIVAMONTO") = f_.rtiva;
    c("EGRE_RTICAMONTO") = f_.rtica;
    c("EGRE_RTCREE") = f_.rcree;
    c("EGRE_DTOF") = 0;
    c("EGRE_MONTO") = f_.neto;
    if (!d_.CPrefegre->isEmpty()) c("PREF_PRE") = d_.CPrefegre->field(QStringLiteral("PREF_PRE")).value();
}

// The voucher number is either the invoice's own, when the setting asks for it, or the PREF_ACTUAL
// of the chosen prefix. A prefix missing from CPrefegre leaves the number as it was.
void EgresoCompra::prefijo_cambiado() {
    const QString prefijo = d_.CEgreso->field(QStringLiteral("PREF_PRE")).asString();
    if (igual_factura_) {
        d_.CEgreso->field(QStringLiteral("EGRE_NUMERO")) = f_.numero;
        return;
    }
    if (d_.CPrefegre->locate(QStringLiteral("PREF_PRE"), prefijo))
        d_.CEgreso->field(QStringLiteral("EGRE_NUMERO")) = d_.CPrefegre->field(QStringLiteral("PREF_ACTUAL")).value();
}

void EgresoCompra::nueva_linea(ds::ClientDataset& d) {
    auto c = [&d](const char* campo) -> ds::Field& { return d.field(L(campo)); };
    c("EGCA_ITEM") = ++item_;
    if (!d_.CFormapago->isEmpty()) c("FOPA_ID") = d_.CFormapago->field(QStringLiteral("FOPA_ID")).value();
    c("EGCA_FECHA") = f_.fecha;
    c("CAJA_ID") = d_.CEgreso->field(QStringLiteral("CAJA_ID")).value();
    // The amount proposed is what is still unpaid. With a net of 1000 the first line gets 1000,
    // since the sum is null without lines; if the user lowers it to 600, the next line gets 400.
    const fb::Value suma = d_.CEgrecaja->aggregate(QStringLiteral("SumPago"));
    c("EGCA_MONTO") = suma.isNull() ? f_.neto : f_.neto - suma.toDecimal();
    c("EGCA_ANULADO") = QStringLiteral("N");
    c("EGCA_TRANSMIT") = QStringLiteral("N");
}

// Runs after each posted payment. The paid document is posted at once, but the voucher stays in
// edit for the dialog, so prepare has to post it at the end.
void EgresoCompra::linea_asentada() {
    const Decimal suma = suma_pagos();
    if (!d_.CEgreso->isEditing()) d_.CEgreso->edit();
    d_.CEgreso->field(QStringLiteral("EGRE_MONTO")) = suma;
    if (!d_.CEgredeta->isEmpty()) {
        if (!d_.CEgredeta->isEditing()) d_.CEgredeta->edit();
        d_.CEgredeta->field(QStringLiteral("EGDE_ABONO")) = suma;
        d_.CEgredeta->post();
    }
}

// The two detail datasets are cancelled before their master. cancelUpdates then drops the posted
// but unwritten changes too, and item_ returns to 0 so that the next voucher numbers its payments
// from 1.
void EgresoCompra::cancele() {
    for (ds::ClientDataset* d : {d_.CEgrecaja, d_.CEgredeta, d_.CEgreso})
        if (d->isEditing()) d->cancel();
    d_.CEgreso->cancelUpdates();
    item_ = 0;
}

void EgresoCompra::prepare(const Factura& f, const std::function<int()>& dialogo) {
    if (grabado_) return;
    f_ = f;
    fdmcmp->factura_egreso = f.prefijo + f.numero;
    // The cash boxes offered: the active ones, the user's own when he has one, of his branch.
    QString sql = L("SELECT * FROM CAJAS WHERE CAJA_ACTIVA = 'S'");
    std::vector<std::pair<QString, fb::Value>> valores;
    const QString caja = fdm->Velmora.scalar(L("select caja_id from usuario where user_cod = ?"), {fdm->usuario}).toString();
    // An empty or "0" cash box means that the user has none of his own, so the list is not
    // narrowed to one.
    if (!caja.isEmpty() && caja != QLatin1String("0")) {
        sql += L(" AND CAJA_ID = :CAJA");
        valores.emplace_back(QStringLiteral("CAJA"), caja.toInt());
    }
    if (fdm->sucursal != 0) {
        sql += L(" AND ((SUCU_ID = :SUCURSAL) OR (SUCU_ID = 0))");
        valores.emplace_back(QStringLiteral("SUCURSAL"), fdm->sucursal);
    }
    d_.CCaja->openSql(sql + L(" ORDER BY CAJA_ID"), valores);
    QString prefijos = L("select pref_pre, pref_actual, pref_auto, sucu_id from prefijos where tido_cod = 62 "
                         "and pref_activo = 'S'");
    valores.clear();
    if (fdm->sucursal != 0) {
        prefijos += L(" and (sucu_id = :SUCURSAL or sucu_id = 0)");
        valores.emplace_back(QStringLiteral("SUCURSAL"), fdm->sucursal);
    }
    d_.CPrefegre->openSql(prefijos + L(" order by pref_pre"), valores);
    // Closes both lists on each way out, including the early returns and an exception. They are
    // needed open while the dialog runs, as its lookups read them.
    struct Cierre {
        Datos& d;
        ~Cierre() {
            d.CPrefegre->close();
            d.CCaja->close();
        }
    } cierre{d_};
    if (d_.CPrefegre->isEmpty()) {
        kit::dialogs::information(L("Debe crear antes el prefijo de egresos."), ventana_);
        return;
    }
    QString prefijo = fdm->configuracion(kCompras, kFacturas, L("PREFIJO DEL EGRESO PARA COMPRAS DE CONTADO"));
    // Without a configured prefix the invoice's own is tried. The row located here is the one
    // nuevo copies into PREF_PRE.
    if (prefijo.isEmpty()) prefijo = f.prefijo;
    d_.CPrefegre->locate(QStringLiteral("PREF_PRE"), prefijo);
    if (!d_.CFormapago->isActive()) d_.CFormapago->open();

    tocado_ = true;
    // An empty dataset means a first F4, or one after a cancelled voucher. Otherwise the voucher
    // prepared before is put in edit again with the payments it has.
    if (d_.CEgreso->isEmpty()) {
        d_.CEgreso->append();
        // The voucher is posted before its details are appended, since they hang from it; it goes
        // back to edit below, once the first payment line has been proposed.
        d_.CEgreso->post();
        d_.CEgredeta->append();
        auto c = [this](const char* campo) -> ds::Field& { return d_.CEgredeta->field(L(campo)); };
        c("EGDE_ITEM") = 1;
        c("EGDE_TIPODOC") = 21;
        c("EGDE_IDDOC") = 0;
        c("EGDE_PREFIJO") = f.prefijo;
        c("EGDE_NUMERO") = f.numero;
        c("EGDE_ABONO") = f.neto;
        c("EGDE_RTFTE") = f.rtfte;
        c("EGDE_RTIVA") = f.rtiva;
        c("EGDE_RTICA") = f.rtica;
        c("EGDE_RCREE") = f.rcree;
        c("EGDE_DTOF") = 0;
        c("EGDE_ANULADO") = QStringLiteral("N");
        c("EGDE_TRANSMIT") = QStringLiteral("N");
        d_.CEgredeta->post();
        d_.CEgrecaja->append();
        d_.CEgreso->edit();
    } else {
        d_.CEgreso->edit();
    }
    preparado_ = false;
    const int r = dialogo();
    if (r != kit::Chosen) {
        cancele();
        return;
    }
    if (d_.CEgrecaja->isEditing()) d_.CEgrecaja->tryPost();
    const fb::Value interfaz = fdm->Velmora.scalar(
        L("select min(incj_id) from interfaz_caja where tido_cod = 62 and pref_pre = ?"), {d_.CEgreso->field(QStringLiteral("PREF_PRE")).value()});
    auto rechace = [this](const char* mensaje) {
        kit::dialogs::information(L(mensaje), ventana_);
        cancele();
    };
    if (interfaz.isNull() || interfaz.toInt() == 0) {
        rechace("No se ha definido interfaz para egresos. No se puede grabar el egreso.");
        return;
    }
    interfaz_ = int(interfaz.toInt());
    if (d_.CEgrecaja->isEmpty()) {
        rechace("Debe indicar la forma de pago del egreso de caja.");
        return;
    }
    // Posting a payment updates EGRE_MONTO, but deleting one has no such rule here. Payments of
    // 600 and 400 with the second deleted leave a sum of 600 against 1000, and the voucher is
    // refused.
    if (suma_pagos() != d_.CEgreso->field(QStringLiteral("EGRE_MONTO")).asDecimal()) {
        rechace("La suma de las formas de pago debe ser igual al monto pagado.");
        return;
    }
    const fb::Value caja_egreso = d_.CEgreso->field(QStringLiteral("CAJA_ID")).value();
    // The user may have changed the voucher's cash box after a line copied it, so each line takes
    // the final one. These posts run linea_asentada, which puts the voucher in edit; that is why
    // it is posted after the loop.
    for (d_.CEgrecaja->first(); !d_.CEgrecaja->eof(); d_.CEgrecaja->next()) {
        d_.CEgrecaja->edit();
        d_.CEgrecaja->field(QStringLiteral("CAJA_ID")) = caja_egreso;
        d_.CEgrecaja->post();
    }
    if (d_.CEgreso->isEditing()) d_.CEgreso->post();
    preparado_ = true;
}

bool EgresoCompra::grabe(int id, const Factura& f) {
    if (!preparado_) return false;
    // The number is read from the stored invoice, because the one known at F4 may have changed by
    // the time of the save.
    const QString numero =
        fdm->Velmora.scalar(L("select faco_numero from facturas_compra where faco_id = ?"), {id}).toString();
    d_.CEgreso->edit();
    if (igual_factura_) d_.CEgreso->field(QStringLiteral("EGRE_NUMERO")) = numero;
    d_.CEgreso->field(QStringLiteral("EGRE_CONC")) = (L("Ab. factura ") + f.prefijo + numero).left(60);
    // The procedure supplies the real id that replaces 0. It must be in place before applyUpdates
    // sends the voucher and its details.
    fdmcja->Sidegreso->execProc();
    d_.CEgreso->field(QStringLiteral("EGRE_ID")) = fdmcja->Sidegreso->param(QStringLiteral("ID"));
    d_.CEgreso->post();
    d_.CEgredeta->first();
    d_.CEgredeta->edit();
    // prepare could only put 0 here, as the invoice had no id yet.
    d_.CEgredeta->field(QStringLiteral("EGDE_IDDOC")) = id;
    d_.CEgredeta->field(QStringLiteral("EGDE_NUMERO")) = numero;
    d_.CEgredeta->post();
    if (d_.CEgreso->applyUpdates(0) > 0) return false;   // told by the error sink; still prepared
    preparado_ = false;
    grabado_ = true;
    // Posted through the cash interface it was prepared with, as any saved document is.
    fdmcja->contabilice_y_procese_egreso(int(d_.CEgreso->field(QStringLiteral("EGRE_ID")).asInt()), interfaz_,
                                         d_.CEgreso->field(QStringLiteral("EGRE_FECHA")).asDate(), ventana_);
    return true;
}
