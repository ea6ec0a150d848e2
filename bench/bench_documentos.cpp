// Saving purchase documents. Later document issues add their figures here.
//
// factura_compra: 1,000 invoices of 10 lines, each taken from a purchase order of its own
// (the order fetched by its number into the invoice window, untimed), saved by the
// window's own save offscreen (F2's sequence: interface, id, one apply of header and
// lines, the ledger, crossings and audit of the triggers, the posting and its voucher;
// print, review, price replication and the stock-company copy off), against the same
// rows written by plain prepared statements in the same run (the purchasing triggers
// inactive, the same posting procedures called), one transaction per invoice.
//
// Figures:
// - factura_compra_save_ratio: the window's save time over the floor's;
// - factura_compra_saves: invoices saved per second by the window.
//
// VELMORA_BENCH_FACTURAS overrides the number of invoices. Prints "SUMMARY ..." lines.

#include "bench_util.h"

#include "app/modulos.h"
#include "platform/fb/firebird.h"
#include "purchasing/factcomp.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using bench::ms;
using bench::summary;

namespace {

constexpr int kLineas = 10;
const char* const kTriggers[] = {"FACTURAS_COMPRA_BI", "FACTURAS_COMPRA_BU", "FACTURAS_COMPRA_AI", "FACTURAS_COMPRA_AIUD",
                                 "FACTURAS_COMPRA_MOV", "FACTURAS_COMPRAS_DETALLE_BI", "FACTURAS_COMPRAS_DETALLE_AIUD",
                                 "FACTURAS_COMPRAS_DETALLE_MOV"};

void ordenes(fb::Database& db, int n) {
    db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                           "values (23, 'B001', 'S', 'N', '000001') matching (tido_cod, pref_pre)"));
    fb::Transaction tr(db);
    for (int i = 1; i <= n; ++i) {
        db.exec(tr, QStringLiteral("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, "
                                   "ordc_numero, ordc_fecha, ordc_validez, ordc_aprobado, ordc_anulado) values (?, "
                                   "'900123456', 23, 'B001', '01', ?, current_date, 30, 'S', 'N')"),
                {100000 + i, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, "
                                       "ocde_cant, ocde_unidad, ocde_factor, ocde_prunit, ocde_dtoporc, ocde_codbar) "
                                       "values (?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, ?)"),
                    {100000 + i, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l,
                     l % 2 ? QStringLiteral("1001") : QStringLiteral("1002")});
    }
    tr.commit();
}

// The floor: the same invoice by plain statements with the triggers off, then the posting.
double piso(fb::Database& db, int n, int interfaz) {
    for (const char* t : kTriggers) db.execRaw(QStringLiteral("alter trigger %1 inactive").arg(QLatin1String(t)));
    QElapsedTimer reloj;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        reloj.start();
        fb::Transaction tr(db);
        const int factura = int(db.scalar(tr, QStringLiteral("select gen_id(gen_facturas_compra, 1) from rdb$database")).toInt());
        db.exec(tr, QStringLiteral("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, "
                                   "faco_numero, faco_fecha, faco_vence, faco_imptos, faco_anulado, faco_total, "
                                   "faco_consolida) values (?, '01', '900123456', 21, 'P001', ?, current_date, "
                                   "current_date, 'S', 'N', 550, 0)"),
                {factura, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into facturas_compras_detalle (fcde_id, faco_id, fcde_item, arti_cod, "
                                       "bode_cod, fcde_cant, fcde_unidad, fcde_factor, fcde_prunit, fcde_dtoporc, "
                                       "fcde_ivaporc, fcde_total, fcde_anulado, fcde_transmit) values "
                                       "(gen_id(gen_facturas_compras_detalle, 1), ?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, "
                                       "19, ?, 'N', 'N')"),
                    {factura, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l, l * 10});
        tr.commit();
        const fb::Value idc = db.scalar(QStringLiteral("select idc from contabil_factcomp(?, ?)"), {factura, interfaz});
        if (!idc.isNull() && idc.toInt() != 0)
            db.exec(QStringLiteral("execute procedure contabiliza_pendiente(?)"), {idc});
        total += ms(reloj);
    }
    for (const char* t : kTriggers) db.execRaw(QStringLiteral("alter trigger %1 active").arg(QLatin1String(t)));
    return total;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SinCajas cajas;
    const int n = qEnvironmentVariableIsEmpty("VELMORA_BENCH_FACTURAS") ? 1000
                                                                      : qEnvironmentVariableIntValue("VELMORA_BENCH_FACTURAS");
    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        bool cargar = false;
        const QString ruta = bench::base_de_bench(dir, &cargar);
        bench::ajuste_base(ruta, 20000);
        Modulos modulos;
        fdm->Velmora.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        fdm->usuario = QStringLiteral("ADMIN");
        fdm->modulo = QStringLiteral("COMPRAS");
        fb::Database& db = fdm->Velmora;
        db.exec(QStringLiteral("update configuracion set conf_valor = '2100' where conf_propiedad = 'AÑO BALANCE DE "
                               "APERTURA NIIF'"));
        db.exec(QStringLiteral("update compromisos_prov set copr_cumplido = 'S'"));
        db.exec(QStringLiteral("delete from ordenes_compra where ordc_id > 100000"));
        db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                               "values (21, 'P001', 'N', 'N', '000001') matching (tido_cod, pref_pre)"));
        fdm->cargue_configuracion();
        ordenes(db, n);
        const int interfaz = int(
            db.scalar(QStringLiteral("select min(inco_id) from interfaz_compras where tido_cod = 21 and pref_pre = '0000'"))
                .toInt());

        auto* w = new Tffactcomp;
        double ventana = 0;
        QElapsedTimer reloj;
        for (int i = 1; i <= n; ++i) {
            w->CFactura->edit();
            w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
            cajas.script.yes();   // every warehouse of the order
            w->CFactura->field(QStringLiteral("FACO_ORDEN")) = QStringLiteral("B001%1").arg(i, 6, 10, QChar(u'0'));
            w->salga_referencia(23);
            if (w->CDetalle->rowCount() != kLineas) throw std::runtime_error("the order's lines did not come");
            reloj.start();
            if (!w->grabar())
                throw std::runtime_error("the invoice was not saved: " + cajas.script.texts().join(u'|').toStdString());
            ventana += ms(reloj);
        }
        delete w;
        const double crudo = piso(db, n, interfaz);
        std::fprintf(stderr, "%d invoices: window %.0f ms, plain statements %.0f ms\n", n, ventana, crudo);
        summary("factura_compra_save_ratio", ventana / std::max(crudo, 1e-6), "ratio", "<=1.5");
        summary("factura_compra_saves", n / (ventana / 1000.0), "docs/s", ">=256");
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_documentos: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_documentos: %s\n", e.what());
        return 1;
    }
    return cajas.inesperadas == 0 ? 0 : 1;
}
