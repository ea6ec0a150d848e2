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
// - factura_compra_saves_durable: the same save, 200 further invoices (untimed first one
//   apart) with the database's forced writes on, as every user's database has them: each
//   commit waits for its pages on disk;
// - factura_compra_commits: read-write transactions committed by one such save (write and
//   posting), each a synchronous flush when writes are forced.
// - factura_compra_paginas_por_guardado: the pages the engine writes for one such save (each
//   a wait for the disc when writes are forced), from the page writes of the database's
//   stat group (MON$IO_STATS, MON$STAT_GROUP 0: with the garbage collector's writes that
//   follow a commit), less the monitoring reading's own (an empty pair of readings); the
//   durable orders' lines are of ten different articles (B01 .. B10), as a real invoice's.
//   Beside it on stderr the attachment's own figure and the rows one save inserts, updates
//   and deletes per table (MON$TABLE_STATS), so that the reader sees where the pages go.
//
// importacion_facturas: a text file of 1,000 invoices of 10 lines imported by the import's
// last step (records grouped into invoices, each line validated through the article
// services, each invoice saved by the frame's save: new id and one apply, triggers on),
// against the same rows written by plain statements (triggers on), one transaction per
// invoice, in the same run.
// - importacion_facturas_ratio: the import's time over the plain statements'.
//
// remision: 1,000 supplier deliveries of 10 lines, composed in the delivery window
// (untimed), saved from F2 to the next delivery (interface, id, one apply, the ledger and
// supplier-cost triggers, the posting and its voucher; print and review absent), against
// the same rows by plain prepared statements with the same id and posting procedure calls
// (the delivery triggers active, as for the window: the same ledger and supplier-cost rows
// are written), one transaction per delivery, the two arms taking turns delivery by
// delivery, the window first on odd deliveries and the floor on even ones (see por_turnos).
// - remision_save_ratio: the window's save time over the floor's;
// - remision_saves: deliveries saved per second by the window.
//
// orden_compra: 1,000 purchase orders of 10 lines, each taken from a supplier quotation of
// its own (the quotation fetched by its number into the order window, untimed), saved by
// the window's own save offscreen (from F2 to the next empty order: id, one apply of
// header and lines, the triggers' counter, crossings and audit; print and related company
// off), against the same rows written by plain prepared statements (the order triggers
// inactive), one transaction per order each.
// - orden_compra_save_ratio, orden_compra_saves: as for the invoice.
//
// cotizacion: 1,000 supplier quotations of 10 lines, composed in the quotation window
// (untimed), saved from F2 to the next empty quotation (id, one apply, the numbering, audit
// and supplier-cost triggers; print absent), against the same rows by plain prepared
// statements with the same id procedure call (the quotation triggers active, as for the
// window: they number, audit and call the supplier-cost procedure), one transaction per
// quotation, the two arms taking turns as for the deliveries.
// - cotizacion_save_ratio: the window's save time over the floor's.
//
// entrega_muestras: 1,000 sample deliveries of 10 lines to a vendor, composed in the delivery
// window (untimed), saved from F2 to the next delivery (interface, id, one apply, the
// numbering, audit and ledger triggers, the posting and its voucher; print absent), against
// the same rows by plain prepared statements with the same id and posting procedure calls
// (the delivery triggers active, as for the window: they number, audit and write the same
// ledger rows, which the posting then turns into the same voucher), one transaction per
// delivery, the two arms taking turns delivery by delivery (each after an untimed first
// one); the first 100 also print each arm's page fetches, page writes and transactions.
// - entrega_muestras_save_ratio: the window's save time over the floor's.
//
// sugerido_ordenes: purchase orders generated from a supplier's suggested order "Por bodega":
// 10 warehouses with 100 suggested articles each give 10 orders of 100 lines, generated ten
// times (sugeridos::genere: id, series, supplier, the article services once per article,
// the footer, one apply per order), against the same orders written by plain prepared
// statements with the same id procedure and the same reads of series, branch and
// supplier, one transaction per order; the order triggers on in both, with the header's
// supplier-cost flag as the generation writes it.
// - sugerido_ordenes_ratio: the generation's time over the plain statements'.
//
// sugerido_total: SUGERIDO_TOTAL over every family and group with 20,000 more articles
// and 500,000 more ledger rows (25 per article over 60 days in two warehouses), all rows
// fetched.
// - sugerido_total_s: seconds of that call.
//
// Each window saves one document of its kind untimed before the timed ones: the first save
// of a run compiles the triggers and procedures it reaches, which the floors, running
// after the windows, find compiled (the floors that take turns with a window leave their
// first document untimed too). The invoice and order floors cannot take turns: they switch
// the purchasing triggers off, and that DDL between two saves would empty every prepared
// statement the window keeps.
//
// VELMORA_BENCH_FACTURAS overrides the number of each kind of document (not of the
// suggestion's); VELMORA_BENCH_SECCIONES runs only the sections it names (see seccion).
// Prints "SUMMARY ..." lines.

#include "bench_util.h"

#include "app/modulos.h"
#include "platform/fb/fb_counters.h"
#include "platform/fb/firebird.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/coticomp.h"
#include "purchasing/remiprov.h"
#include "purchasing/importarcmp.h"
#include "purchasing/ordenes_sugeridas.h"
#include "sales/entregamues.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

using bench::ms;
using bench::summary;

namespace {

constexpr int kLineas = 10;

// Transactions started by each window save, read from the engine's transaction counter
// around it (outside the timed part; the bench's attachment is the only one, and the
// second reading's own transaction is not counted).
struct Transacciones {
    fb::Database& db;
    int64_t antes = 0, total = 0;
    int docs = 0;
    uint64_t ejecutadas = 0, preparadas = 0, confirmadas = 0;
    fb::Counters cuenta = {};
    int64_t actual() { return db.scalar(QStringLiteral("select current_transaction from rdb$database")).toInt(); }
    void inicio() {
        antes = actual();
        cuenta = fb::counters();
    }
    void fin() {
        const fb::Counters ahora = fb::counters();
        ejecutadas += ahora.executes - cuenta.executes;
        preparadas += ahora.prepares - cuenta.prepares;
        confirmadas += ahora.commits - cuenta.commits;
        total += actual() - antes - 1;
        ++docs;
    }
    void informe(const char* que) const {
        const double d = docs ? docs : 1;
        std::fprintf(stderr, "%s: %.2f transactions, %.2f commits, %.1f statements run, %.1f prepared a save\n", que,
                     total / d, confirmadas / d, ejecutadas / d, preparadas / d);
    }
    double commits() const { return docs ? double(confirmadas) / docs : 0; }
};
// What the engine wrote, from the monitoring tables, read in one transaction of their own:
// the page writes of the database's stat group (every attachment's, and the garbage
// collector's that follow a commit) and of this attachment's, and the rows this attachment
// inserted, updated and deleted per table. Each reading writes a page or so itself (its
// transaction): see Escrituras::vacia.
struct Monitor {
    int64_t base = 0, conexion = 0;
    std::map<QString, std::array<int64_t, 3>> tablas;
};

Monitor monitor(fb::Database& db) {
    Monitor m;
    fb::Transaction tr(db);
    fb::Statement io(db, QStringLiteral("select (select i.mon$page_writes from mon$io_stats i where i.mon$stat_group = 0), "
                                        "(select i.mon$page_writes from mon$attachments a join mon$io_stats i "
                                        "on i.mon$stat_id = a.mon$stat_id where a.mon$attachment_id = current_connection) "
                                        "from rdb$database"));
    io.execute(tr);
    if (io.next()) {
        m.base = io.value(0).toInt();
        m.conexion = io.value(1).toInt();
    }
    io.close();
    fb::Statement filas(db, QStringLiteral("select trim(t.mon$table_name), r.mon$record_inserts, r.mon$record_updates, "
                                           "r.mon$record_deletes from mon$attachments a join mon$table_stats t "
                                           "on t.mon$stat_id = a.mon$stat_id join mon$record_stats r "
                                           "on r.mon$stat_id = t.mon$record_stat_id "
                                           "where a.mon$attachment_id = current_connection"));
    filas.execute(tr);
    while (filas.next())
        m.tablas[filas.value(0).toString()] = {filas.value(1).toInt(), filas.value(2).toInt(), filas.value(3).toInt()};
    tr.commit();
    return m;
}

// Page writes and rows per save, summed over the saves between two readings each; the
// readings' own writes (an empty pair: one reading right after another) are taken off.
struct Escrituras {
    explicit Escrituras(fb::Database& d) : db(d) {}
    fb::Database& db;
    int64_t base = 0, conexion = 0, vacia_base = 0, vacia_conexion = 0;
    int docs = 0;
    std::map<QString, std::array<int64_t, 3>> tablas;
    Monitor antes;
    // `entre`: what runs between the readings of a save besides the save itself.
    template <class Entre>
    void vacia(Entre&& entre) {
        std::vector<int64_t> b, c;
        for (int i = 0; i < 5; ++i) {
            const Monitor x = monitor(db);
            entre();
            const Monitor y = monitor(db);
            b.push_back(y.base - x.base);
            c.push_back(y.conexion - x.conexion);
        }
        std::sort(b.begin(), b.end());
        std::sort(c.begin(), c.end());
        vacia_base = b[b.size() / 2];
        vacia_conexion = c[c.size() / 2];
    }
    void inicio() { antes = monitor(db); }
    void fin() {
        const Monitor despues = monitor(db);
        base += despues.base - antes.base - vacia_base;
        conexion += despues.conexion - antes.conexion - vacia_conexion;
        for (const auto& [tabla, n] : despues.tablas) {
            const auto previo = antes.tablas.find(tabla);
            for (int k = 0; k < 3; ++k) tablas[tabla][k] += n[k] - (previo == antes.tablas.end() ? 0 : previo->second[k]);
        }
        ++docs;
    }
    double por_documento(int64_t v) const { return docs ? double(v) / docs : 0; }
    void informe(const char* que) const {
        std::fprintf(stderr, "%s, pages written a save: %.1f by the database (%.1f by this attachment); an empty "
                             "monitoring pair writes %lld (%lld)\n",
                     que, por_documento(base), por_documento(conexion), static_cast<long long>(vacia_base),
                     static_cast<long long>(vacia_conexion));
        std::fprintf(stderr, "%s, rows a save (inserted / updated / deleted):\n", que);
        for (const auto& [tabla, n] : tablas)
            if (n[0] || n[1] || n[2])
                std::fprintf(stderr, "  %-32s %6.2f %6.2f %6.2f\n", qPrintable(tabla), por_documento(n[0]),
                             por_documento(n[1]), por_documento(n[2]));
    }
};

const char* const kTriggers[] = {"FACTURAS_COMPRA_BI", "FACTURAS_COMPRA_BU", "FACTURAS_COMPRA_AI", "FACTURAS_COMPRA_AIUD",
                                 "FACTURAS_COMPRA_MOV", "FACTURAS_COMPRAS_DETALLE_BI", "FACTURAS_COMPRAS_DETALLE_AIUD",
                                 "FACTURAS_COMPRAS_DETALLE_MOV"};

// The article of line l (1-based) of an order: 1001 and 1002 in turn, or, from the first
// order `variados` on, a different article on each line (B01 .. B10, see articulos_bench).
QString articulo_orden(int i, int l, int variados) {
    if (i >= variados) return QStringLiteral("B%1").arg(l, 2, 10, QChar(u'0'));
    return l % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
}

// Articles B01 .. B10: copies of 1001 (stock per warehouse, the same family, VAT and unit),
// so that an invoice's lines move as many articles as lines, as a real invoice does.
void articulos_bench(fb::Database& db) {
    for (int l = 1; l <= kLineas; ++l)
        db.exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_descorta, arti_desvar, arti_unidad, "
                               "fain_cod, grin_cod, sgin_cod, marc_cod, arti_subm, esar_cod, taiv_cod, arti_consumo, "
                               "arti_exist, arti_tipo, arti_precio, arti_min, arti_max, arti_fecha, arti_usuario, "
                               "arti_tipocmp, arti_dias) select ?, arti_des || ' ' || ?, arti_descorta, arti_desvar, "
                               "arti_unidad, fain_cod, grin_cod, sgin_cod, marc_cod, arti_subm, esar_cod, taiv_cod, "
                               "arti_consumo, arti_exist, arti_tipo, arti_precio, arti_min, arti_max, arti_fecha, "
                               "arti_usuario, arti_tipocmp, arti_dias from articulo where arti_cod = '1001' "
                               "and not exists (select 1 from articulo where arti_cod = ?)"),
                {articulo_orden(1, l, 1), QString::number(l), articulo_orden(1, l, 1)});
}

// Orders B001 000001 .. n (ids 100001 ..), 10 lines each; from order `variados` on, each
// line of another article.
void ordenes(fb::Database& db, int n, int variados) {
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
                    {100000 + i, l, articulo_orden(i, l, variados), l, articulo_orden(i, l, variados)});
    }
    tr.commit();
}

const char* const kTriggersOrden[] = {"ORDENES_COMPRA_BI", "ORDENES_COMPRA_BU", "ORDENES_COMPRA_AI", "ORDENES_COMPRA_AIUD",
                                      "ORDENES_COMPRA_DETALLE_BI", "ORDENES_COMPRA_DETALLE_AIUD"};

void cotizaciones(fb::Database& db, int n) {
    db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                           "values (25, 'Q001', 'S', 'N', '000001') matching (tido_cod, pref_pre)"));
    fb::Transaction tr(db);
    for (int i = 1; i <= n; ++i) {
        db.exec(tr, QStringLiteral("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, "
                                   "copr_numero, copr_fecha, copr_anulado) values (?, '900123456', 25, 'Q001', '01', ?, "
                                   "current_date, 'N')"),
                {200000 + i, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into cotizaciones_proveedor_det (copr_id, cprd_item, arti_cod, bode_cod, "
                                       "cprd_cant, cprd_unidad, cprd_factor, cprd_prunit, cprd_dtoporc) "
                                       "values (?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0)"),
                    {200000 + i, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l});
    }
    tr.commit();
}

// The floor of the orders: the same rows by plain statements with the order triggers off.
double piso_ordenes(fb::Database& db, int n) {
    for (const char* t : kTriggersOrden) db.execRaw(QStringLiteral("alter trigger %1 inactive").arg(QLatin1String(t)));
    QElapsedTimer reloj;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        reloj.start();
        fb::Transaction tr(db);
        const int orden = int(db.scalar(tr, QStringLiteral("select gen_id(gen_ordenes_compra, 1) from rdb$database")).toInt());
        db.exec(tr, QStringLiteral("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, "
                                   "ordc_fecha, ordc_validez, ordc_imptos, ordc_anulado, ordc_aprobado, ordc_total, "
                                   "ordc_consolida) values (?, '900123456', 23, 'P023', '01', ?, current_date, 30, 'S', "
                                   "'N', 'N', 550, 0)"),
                {orden, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into ordenes_compra_detalle (ocde_id, ordc_id, ocde_item, arti_cod, bode_cod, "
                                       "ocde_cant, ocde_unidad, ocde_factor, ocde_prunit, ocde_dtoporc, ocde_ivaporc, "
                                       "ocde_total, ocde_anulado, ocde_transmit, ocde_facturado, ocde_remisionado) values "
                                       "(gen_id(gen_ordenes_compra_detalle, 1), ?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, 19, ?, "
                                       "'N', 'N', 0, 0)"),
                    {orden, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l, l * 10});
        tr.commit();
        total += ms(reloj);
    }
    for (const char* t : kTriggersOrden) db.execRaw(QStringLiteral("alter trigger %1 active").arg(QLatin1String(t)));
    return total;
}

// The floor: the same invoice by plain statements with the triggers off, then the posting.
// The header and lines carry the amounts the window stores for these lines and this supplier
// (VAT, the ICA withholding and the rates), so that the posting writes the same voucher.
double piso(fb::Database& db, int n, int interfaz) {
    for (const char* t : kTriggers) db.execRaw(QStringLiteral("alter trigger %1 inactive").arg(QLatin1String(t)));
    QElapsedTimer reloj;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        reloj.start();
        fb::Transaction tr(db);
        const int factura = int(db.scalar(tr, QStringLiteral("select gen_id(gen_facturas_compra, 1) from rdb$database")).toInt());
        db.exec(tr, QStringLiteral("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, "
                                   "faco_numero, faco_fecha, faco_vence, faco_imptos, faco_anulado, faco_ivamonto, "
                                   "faco_total, faco_rtfteporc, faco_rtivapor, faco_rticapor, faco_rticamonto, "
                                   "faco_consolida) values (?, '01', '900123456', 21, 'P001', ?, current_date, "
                                   "current_date + 30, 'N', 'N', 104.50, 654.50, 2.50, 15, 0.97, 0.53, 0)"),
                {factura, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into facturas_compras_detalle (fcde_id, faco_id, fcde_item, arti_cod, "
                                       "bode_cod, fcde_cant, fcde_unidad, fcde_factor, fcde_prunit, fcde_dtoporc, "
                                       "fcde_ivaporc, fcde_ivamonto, fcde_total, fcde_anulado, fcde_transmit) values "
                                       "(gen_id(gen_facturas_compras_detalle, 1), ?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, "
                                       "19, ?, ?, 'N', 'N')"),
                    {factura, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l,
                     *Decimal::parse(QString::number(l * 19 / 10.0, 'f', 2)),
                     *Decimal::parse(QString::number(l * 119 / 10.0, 'f', 2))});
        tr.commit();
        const fb::Value idc = db.scalar(QStringLiteral("select idc from contabil_factcomp(?, ?)"), {factura, interfaz});
        if (!idc.isNull() && idc.toInt() != 0)
            db.exec(QStringLiteral("execute procedure contabiliza_pendiente(?)"), {idc});
        total += ms(reloj);
    }
    for (const char* t : kTriggers) db.execRaw(QStringLiteral("alter trigger %1 active").arg(QLatin1String(t)));
    return total;
}

// The floor of one delivery: the window's rows by plain statements (the delivery triggers
// active), its procedure calls.
double piso_remision(fb::Database& db, int i, int interfaz) {
    QElapsedTimer reloj;
    reloj.start();
    fb::Transaction tr(db);
    const int id = int(db.scalar(tr, QStringLiteral("execute procedure cambie_id_remiprov")).toInt());
    db.exec(tr, QStringLiteral("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, "
                               "repr_numero, repr_fecha, repr_imptos, repr_anulado, repr_actcosprov, repr_ivamonto, "
                               "repr_total) values (?, '900123456', 22, 'R002', '01', ?, current_date, 'N', 'N', 'S', "
                               "104.50, 654.50)"),
            {id, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
    for (int l = 1; l <= kLineas; ++l)
        db.exec(tr, QStringLiteral("insert into remision_proveedor_det (rpvd_id, repr_id, rpvd_item, arti_cod, bode_cod, "
                                   "rpvd_cant, rpvd_unidad, rpvd_factor, rpvd_prunit, rpvd_dtoporc, rpvd_ivaporc, "
                                   "rpvd_ivamonto, rpvd_total, rpvd_codbar, rpvd_anulado, rpvd_transmit) values "
                                   "(gen_id(gen_remision_proveedor_det, 1), ?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, 19, "
                                   "?, ?, ?, 'N', 'N')"),
                {id, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l, *Decimal::parse(QString::number(l * 19 / 10.0, 'f', 2)),
                 *Decimal::parse(QString::number(l * 119 / 10.0, 'f', 2)), l % 2 ? QStringLiteral("1001") : QStringLiteral("1002")});
    tr.commit();
    const fb::Value idc = db.scalar(QStringLiteral("select idc from contabil_remiprov(?, ?)"), {id, interfaz});
    if (!idc.isNull() && idc.toInt() != 0)
        db.exec(QStringLiteral("execute procedure contabiliza_pendiente(?)"), {idc});
    return ms(reloj);
}

// Document i of a window arm and of its floor, taking turns: the window saves first on odd
// documents and the floor on even ones, so that each arm runs as often right after the
// window's untimed composition of a document as right after the other arm's save.
template <class Ventana, class Piso>
void por_turnos(int i, Ventana&& ventana, Piso&& piso) {
    if (i % 2) {
        ventana();
        piso();
    } else {
        piso();
        ventana();
    }
}

// The window's save of n deliveries, each composed through its fields first, taking turns
// with the floor's (added to piso).
double ventana_remisiones(bench::SinCajas& cajas, fb::Database& db, int n, int interfaz, double& piso) {
    auto* w = new Tfremiprov;
    double total = 0;
    piso = 0;
    QElapsedTimer reloj;
    Transacciones tx{fdm->Velmora};
    for (int i = 0; i <= n; ++i) {   // 0: untimed
        w->CFactura->edit();
        w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
        for (int l = 1; l <= kLineas; ++l) {
            w->CDetalle->append();
            w->CDetalle->field(QStringLiteral("RPVD_CODBAR")) = l % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
            w->CDetalle->field(QStringLiteral("RPVD_CANT")) = l;
            w->CDetalle->field(QStringLiteral("RPVD_PRUNIT")) = 10;
            w->CDetalle->post();
        }
        if (w->CDetalle->rowCount() != kLineas) throw std::runtime_error("the delivery's lines were not composed");
        por_turnos(
            i,
            [&] {
                tx.inicio();
                reloj.start();
                if (!w->grabar())
                    throw std::runtime_error("the delivery was not saved: " + cajas.script.texts().join(u'|').toStdString());
                if (i > 0) total += ms(reloj);
                tx.fin();
            },
            [&] {
                const double t = piso_remision(db, i + 1, interfaz);
                if (i > 0) piso += t;
            });
    }
    tx.informe("delivery window");
    delete w;
    return total;
}

// The floor of one quotation: the window's rows by plain statements (the quotation
// triggers active: the supplier cost of each line is theirs), with the window's id call.
double piso_cotizacion(fb::Database& db, int i) {
    QElapsedTimer reloj;
    reloj.start();
    fb::Transaction tr(db);
    const int id = int(db.scalar(tr, QStringLiteral("execute procedure cambie_id_coticomp")).toInt());
    db.exec(tr, QStringLiteral("insert into cotizacion_proveedor (copr_id, copr_numero, terc_nit, tido_cod, pref_pre, "
                               "bode_cod, copr_fecha, copr_validez, copr_imptos, copr_anulado, copr_transmit, numok, "
                               "copr_actcosprov, copr_usuario, copr_dtoporc, copr_dtomonto, copr_adicional, copr_extra, "
                               "copr_ivamonto, copr_total) values (?, ?, '900123456', 25, 'C002', '01', current_date, "
                               "15, 'N', 'N', 'N', 'N', 'S', 'BENCH', 0, 0, 0, 0, 104.50, 654.50)"),
            {id, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
    for (int l = 1; l <= kLineas; ++l) {
        const QString articulo = l % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
        db.exec(tr, QStringLiteral("insert into cotizaciones_proveedor_det (cprd_id, copr_id, cprd_item, arti_cod, "
                                   "bode_cod, cprd_cant, cprd_unidad, cprd_factor, cprd_prunit, cprd_dtoporc, "
                                   "cprd_dtomonto, cprd_ivaporc, cprd_ivamonto, cprd_consumo, cprd_total, cprd_codbar, "
                                   "cprd_facturado, cprd_ordenado, cprd_remisionado, cprd_anulado, cprd_transmit) values "
                                   "(gen_id(gen_cotizaciones_proveedor_det, 1), ?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, 0, "
                                   "19, ?, 0, ?, ?, 0, 0, 0, 'N', 'N')"),
                {id, l, articulo, l, *Decimal::parse(QString::number(l * 19 / 10.0, 'f', 2)),
                 *Decimal::parse(QString::number(l * 119 / 10.0, 'f', 2)), articulo});
    }
    tr.commit();
    return ms(reloj);
}

// The quotation window's save of n quotations (F2 to the next empty one), each composed
// through its fields first, taking turns with the floor's (added to piso).
double ventana_cotizaciones(bench::SinCajas& cajas, fb::Database& db, int n, double& piso) {
    auto* w = new Tfcoticomp;
    double total = 0;
    piso = 0;
    QElapsedTimer reloj;
    Transacciones tx{fdm->Velmora};
    for (int i = 0; i <= n; ++i) {   // 0: untimed
        w->CFactura->edit();
        w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
        w->CFactura->field(QStringLiteral("COPR_IMPTOS")) = QStringLiteral("N");
        for (int l = 1; l <= kLineas; ++l) {
            w->CDetalle->append();
            w->CDetalle->field(QStringLiteral("CPRD_CODBAR")) = l % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
            w->CDetalle->field(QStringLiteral("CPRD_CANT")) = l;
            w->CDetalle->field(QStringLiteral("CPRD_PRUNIT")) = 10;
            w->CDetalle->post();
        }
        if (w->CDetalle->rowCount() != kLineas) throw std::runtime_error("the quotation's lines were not composed");
        por_turnos(
            i,
            [&] {
                tx.inicio();
                reloj.start();
                if (!w->grabar())
                    throw std::runtime_error("the quotation was not saved: " + cajas.script.texts().join(u'|').toStdString());
                if (i > 0) total += ms(reloj);
                tx.fin();
            },
            [&] {
                const double t = piso_cotizacion(db, i + 1);
                if (i > 0) piso += t;
            });
    }
    tx.informe("quotation window");
    delete w;
    return total;
}

// The same rows as the import writes, by plain statements in series P004.
double importacion_piso(fb::Database& db, int n) {
    QElapsedTimer reloj;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        reloj.start();
        fb::Transaction tr(db);
        const int factura = int(db.scalar(tr, QStringLiteral("select gen_id(gen_facturas_compra, 1) from rdb$database")).toInt());
        db.exec(tr, QStringLiteral("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, "
                                   "faco_numero, faco_fecha, faco_vence, faco_imptos, faco_anulado, faco_ivamonto, "
                                   "faco_total) values (?, '01', '900123456', 21, 'P004', ?, current_date, current_date, "
                                   "'N', 'N', 104.5, 654.5)"),
                {factura, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
        for (int l = 1; l <= kLineas; ++l)
            db.exec(tr, QStringLiteral("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, fcde_codbar, "
                                       "bode_cod, fcde_cant, fcde_unidad, fcde_factor, fcde_prunit, fcde_dtoporc, "
                                       "fcde_ivaporc, fcde_ivamonto, fcde_total, fcde_anulado, fcde_transmit) values "
                                       "(?, ?, ?, ?, '01', ?, 'UNIDAD', 1, 10, 0, 19, ?, ?, 'N', 'N')"),
                    {factura, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"),
                     l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"), l, QString::number(l * 1.9, 'f', 2),
                     QString::number(l * 11.9, 'f', 2)});
        tr.commit();
        total += ms(reloj);
    }
    return total;
}

// The import of n invoices of 10 lines from a text file into series P003.
double importacion(fb::Database& db, int n, const QString& carpeta) {
    db.exec(QStringLiteral("delete from importacion_inventario where imin_tipo = 27"));
    const char* const mapa[] = {"PREF_PRE", "FACO_NUMERO", "TERC_NIT", "ARTI_COD", "FCDE_CANT", "FCDE_PRUNIT", "FCDE_UNIDAD"};
    for (int c = 0; c < 7; ++c)
        db.exec(QStringLiteral("insert into importacion_inventario (imin_tipo, imin_dato, imin_columna) values (27, ?, ?)"),
                {QString::fromLatin1(mapa[c]), c + 1});
    const QString ruta = carpeta + QStringLiteral("/facturas.csv");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the import file");
    for (int i = 1; i <= n; ++i)
        for (int l = 1; l <= kLineas; ++l)
            f.write(QStringLiteral("P003,%1,900123456,%2,%3,10,UNIDAD\r\n")
                        .arg(i, 6, 10, QChar(u'0'))
                        .arg(l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"))
                        .arg(l)
                        .toLatin1());
    f.close();
    fdm->importar_tipo = 0;
    fdm->importar_prefijo = QStringLiteral("P003");
    fdm->importar_bodega = QStringLiteral("01");
    fdm->importar_fecha = QDateTime(QDate::currentDate(), QTime());
    fdm->importar_archivo = ruta;
    fdm->importar_separador = QStringLiteral(",");
    fdm->importar_delimitador.clear();
    auto* w = new Tfimportarcmp3;
    QElapsedTimer reloj;
    reloj.start();
    const bool fin = w->importe();
    const double t = ms(reloj);
    const int escritas = w->escritas();
    delete w;
    if (!fin || escritas != n) throw std::runtime_error("the import did not write every invoice");
    return t;
}

// ---------------------------------------------------------------- suggestions

constexpr int kBodegasSugerido = 10;
constexpr int kArticulosSugerido = 100;

// Warehouses S0..S9 (every branch) and articles SG000..SG099 of supplier 900123456.
void prepare_sugerido(fb::Database& db) {
    for (int b = 0; b < kBodegasSugerido; ++b)
        db.exec(QStringLiteral("update or insert into bodega (bode_cod, bode_id, bode_nom, sucu_id, bode_activa) values "
                               "(?, ?, ?, 0, 'S') matching (bode_cod)"),
                {QStringLiteral("S%1").arg(b), 900 + b, QStringLiteral("Bodega sugerido %1").arg(b)});
    db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual, "
                           "pref_ivainc, sucu_id) values (23, 'S023', 'S', 'N', '000001', 'N', 0) "
                           "matching (tido_cod, pref_pre)"));
    fb::Transaction tr(db);
    for (int a = 0; a < kArticulosSugerido; ++a) {
        const QString cod = QStringLiteral("SG%1").arg(a, 3, 10, QChar(u'0'));
        db.exec(tr, QStringLiteral("update or insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values "
                                   "(?, ?, 'UNIDAD', 1) matching (arti_cod)"),
                {cod, QStringLiteral("Articulo sugerido %1").arg(a)});
    }
    tr.commit();
}

// The suggestion rows the window would hold: every article in every warehouse.
void filas_sugerido(ds::ClientDataset& d) {
    d.close();
    d.clearFields();
    d.addField(QStringLiteral("CODART"), ds::FieldType::Text, 20);
    d.addField(QStringLiteral("CODBOD"), ds::FieldType::Text, 2);
    d.addDecimalField(QStringLiteral("CANT"), 4);
    d.addField(QStringLiteral("UNIDAD"), ds::FieldType::Text, 8);
    d.addDecimalField(QStringLiteral("COSTO"), 2);
    d.createDataSet();
    for (int b = 0; b < kBodegasSugerido; ++b)
        for (int a = 0; a < kArticulosSugerido; ++a) {
            d.append();
            d.field(QStringLiteral("CODART")) = QStringLiteral("SG%1").arg(a, 3, 10, QChar(u'0'));
            d.field(QStringLiteral("CODBOD")) = QStringLiteral("S%1").arg(b);
            d.field(QStringLiteral("CANT")) = a % 7 + 1;
            d.field(QStringLiteral("UNIDAD")) = QStringLiteral("UNIDAD");
            d.field(QStringLiteral("COSTO")) = 10 + a;
            d.post();
        }
}

// The same orders by plain statements: id, series, branch and supplier read as the
// generation reads them, and the same procedure calls and reads as the article services
// (VALIDE_ARTICULO, the alert of the day, VAT and consumption, FACTOR_UNIDAD_CANT) once per
// article as the generation makes them, prepared once; header and lines inserted with the
// generation's values, the supplier-cost flag of the setting included (the line trigger
// calls the supplier-cost procedure for both arms), one transaction per order.
double piso_sugerido(fb::Database& db, bool actcosprov) {
    QElapsedTimer reloj;
    reloj.start();
    fb::Statement valide(db, QStringLiteral("select * from valide_articulo(?)"));
    fb::Statement alerta(db, QStringLiteral("select aral_mensaje from articulo_alertas where arti_cod = ? and "
                                            "aral_fechaini <= ? and aral_fechafin >= ? order by arti_item"));
    fb::Statement imptos(db, QStringLiteral("select t.taiv_porc, a.arti_consumo from articulo a join tarifa_iva t on "
                                            "t.taiv_cod = a.taiv_cod where a.arti_cod = ?"));
    fb::Statement factor(db, QStringLiteral("select * from factor_unidad_cant(?, ?)"));
    fb::Statement linea(db, QStringLiteral("insert into ordenes_compra_detalle (ocde_id, ordc_id, ocde_item, arti_cod, "
                                           "ocde_codbar, bode_cod, ocde_cant, ocde_unidad, ocde_factor, ocde_prunit, "
                                           "ocde_ivaporc, ocde_ivamonto, ocde_total, ocde_anulado, ocde_transmit, "
                                           "ocde_facturado, ocde_remisionado, ocde_desc, ocde_consumo) values (0, ?, ?, ?, ?, "
                                           "?, ?, 'UNIDAD', 1, ?, 19, ?, ?, 'N', 'N', 0, 0, ?, 0)"));
    auto corra = [](fb::Statement& st, fb::Transaction& tr, const std::vector<fb::Value>& v) {
        for (size_t i = 0; i < v.size(); ++i) st.bind(int(i), v[i]);
        st.execute(tr);
        if (st.isSelect())
            while (st.next()) {
            }
    };
    const QDate hoy = QDate::currentDate();
    for (int b = 0; b < kBodegasSugerido; ++b) {
        fb::Transaction tr(db);
        const QString bodega = QStringLiteral("S%1").arg(b);
        const int id = int(db.scalar(tr, QStringLiteral("execute procedure cambie_id_ordencomp")).toInt());
        db.scalar(tr, QStringLiteral("select sucu_id from bodega where bode_cod = ?"), {bodega});
        const QString numero = db.scalar(tr, QStringLiteral("select pref_actual from prefijos where tido_cod = 23 and "
                                                             "pref_pre = 'S023'"))
                                   .toString();
        db.scalar(tr, QStringLiteral("select prov_diaspago, prov_simplificado, prov_dto, prov_diase from proveedores "
                                     "where terc_nit = '900123456'"));
        db.exec(tr, QStringLiteral("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, "
                                   "ordc_fecha, ordc_validez, ordc_imptos, ordc_anulado, ordc_aprobado, ordc_total, "
                                   "ordc_actcosprov) values "
                                   "(?, '900123456', 23, 'S023', ?, ?, current_date, 30, 'N', 'N', 'S', 1000, ?)"),
                {id, bodega, numero, actcosprov ? QStringLiteral("S") : QStringLiteral("N")});
        for (int a = 0; a < kArticulosSugerido; ++a) {
            const QString cod = QStringLiteral("SG%1").arg(a, 3, 10, QChar(u'0'));
            if (b == 0) {
                corra(valide, tr, {cod});
                corra(alerta, tr, {cod, hoy, hoy});
                corra(imptos, tr, {cod});
                corra(factor, tr, {cod, QStringLiteral("UNIDAD")});
            }
            corra(linea, tr, {id, a + 1, cod, cod, bodega, a % 7 + 1, 10 + a,
                              QString::number((a % 7 + 1) * (10 + a) * 0.19, 'f', 2),
                              QString::number((a % 7 + 1) * (10 + a) * 1.19, 'f', 2),
                              QStringLiteral("Articulo sugerido %1").arg(a)});
        }
        tr.commit();
    }
    return ms(reloj);
}

// 20,000 articles with a minimum and 500,000 ledger rows, written inside the engine.
void carga_sugerido_total(fb::Database& db) {
    db.execRaw(QStringLiteral(
        "execute block as "
        "declare a integer = 0; declare m integer; declare cod varchar(15); "
        "begin "
        "  while (a < 20000) do begin "
        "    cod = 'BT' || lpad(a, 6, '0'); "
        "    insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_min, arti_dias, arti_tipocmp) "
        "      values (:cod, 'Articulo carga ' || :a, 'UNIDAD', 0, 100, 10, 'C'); "
        "    m = 0; "
        "    while (m < 25) do begin "
        "      insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_cant, mvar_costo) "
        "        values (:cod, iif(mod(:m, 2) = 0, '01', '02'), current_date - 60 + :m * 2, 11, "
        "                iif(mod(:m, 5) = 0, 20, -1), iif(mod(:m, 5) = 0, 7, null)); "
        "      m = m + 1; "
        "    end "
        "    a = a + 1; "
        "  end "
        "end"));
}

// One delivery of the floor of the sample deliveries (number `i` of series M002): the
// window's rows by plain statements, with its id and posting calls. The delivery triggers
// stay on: with them off the floor wrote no ledger rows, so its posting call found nothing
// to post and the floor skipped work the window must do.
double piso_entrega(fb::Database& db, int i, int interfaz) {
    QElapsedTimer reloj;
    reloj.start();
    fb::Transaction tr(db);
    const int id = int(db.scalar(tr, QStringLiteral("execute procedure cambie_id_entrega")).toInt());
    db.exec(tr, QStringLiteral("insert into entrega_muestras (enmu_id, tido_cod, pref_pre, enmu_numero, enmu_fecha, "
                               "vend_cod, enmu_anulado, enmu_transmit, bode_cod, numok, enmu_usuario) values (?, 48, "
                               "'M002', ?, current_date, 1, 'N', 'N', '01', 'N', 'ADMIN')"),
            {id, QStringLiteral("%1").arg(i, 6, 10, QChar(u'0'))});
    for (int l = 1; l <= kLineas; ++l)
        db.exec(tr, QStringLiteral("insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, "
                                   "enmd_desc, bode_cod, enmd_cant, enmd_unidad, enmd_factor, enmd_anulado, "
                                   "enmd_transmit) values (?, ?, ?, ?, 'Muestra', '01', 1, 'UNIDAD', 1, 'N', 'N')"),
                {id, l, l % 2 ? QStringLiteral("1001") : QStringLiteral("1002"),
                 l % 2 ? QStringLiteral("1001") : QStringLiteral("1002")});
    tr.commit();
    const fb::Value idc = db.scalar(QStringLiteral("select idc from contabil_entregam(?, ?)"), {id, interfaz});
    if (!idc.isNull() && idc.toInt() != 0)
        db.exec(QStringLiteral("execute procedure contabiliza_pendiente(?)"), {idc});
    return ms(reloj);
}

// This attachment's page fetches and writes and the database's next transaction number
// (the reading's own transaction counts one).
struct Contadores {
    qint64 lecturas = 0, escrituras = 0, transacciones = 0;
};
Contadores contadores(fb::Database& db) {
    fb::Statement st(db, QStringLiteral("select i.mon$page_fetches, i.mon$page_writes, d.mon$next_transaction "
                                        "from mon$attachments a join mon$io_stats i on i.mon$stat_id = a.mon$stat_id "
                                        "cross join mon$database d where a.mon$attachment_id = current_connection"));
    st.execute();
    if (!st.next()) throw std::runtime_error("no monitoring row for this attachment");
    return {st.value(0).toInt(), st.value(1).toInt(), st.value(2).toInt()};
}

// The window's save and the floor, delivery by delivery (both arms under the same load and
// over the same tables as they grow); the first delivery of each arm is untimed. Each
// window delivery is composed through its fields first (untimed). The first kMedidas
// deliveries also count page fetches, page writes and transactions of each arm.
void entregas(bench::SinCajas& cajas, fb::Database& db, int n, int interfaz, double& ventana, double& piso) {
    constexpr int kMedidas = 100;
    auto* w = new Tfentregamues;
    ventana = piso = 0;
    Contadores cv, cp;
    int medidas = 0;
    auto sume = [](Contadores& total, const Contadores& antes, const Contadores& despues) {
        total.lecturas += despues.lecturas - antes.lecturas;
        total.escrituras += despues.escrituras - antes.escrituras;
        total.transacciones += despues.transacciones - antes.transacciones - 1;
    };
    QElapsedTimer reloj;
    for (int i = 0; i <= n; ++i) {   // 0: untimed
        w->CEntrega->edit();
        w->CEntrega->field(QStringLiteral("PREF_PRE")) = QStringLiteral("M001");
        w->CEntrega->field(QStringLiteral("VEND_COD")) = 1;
        w->CEntrega->field(QStringLiteral("BODE_COD")) = QStringLiteral("01");
        for (int l = 1; l <= kLineas; ++l) {
            w->CEntregaDet->append();
            w->CEntregaDet->field(QStringLiteral("ENMD_CODBAR")) = l % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
            w->CEntregaDet->field(QStringLiteral("ENMD_CANT")) = 1;
            w->CEntregaDet->post();
        }
        if (w->CEntregaDet->rowCount() != kLineas) throw std::runtime_error("the delivery's lines were not composed");
        const bool mida = i > 0 && i <= kMedidas;
        const Contadores a = mida ? contadores(db) : Contadores{};
        reloj.start();
        if (!w->grabar())
            throw std::runtime_error("the delivery was not saved: " + cajas.script.texts().join(u'|').toStdString());
        if (i > 0) ventana += ms(reloj);
        if (mida) {
            const Contadores b = contadores(db);
            sume(cv, a, b);
            const double t = piso_entrega(db, i + 1, interfaz);
            sume(cp, b, contadores(db));
            piso += t;
            ++medidas;
        } else {
            const double t = piso_entrega(db, i + 1, interfaz);
            if (i > 0) piso += t;
        }
    }
    delete w;
    if (medidas > 0)
        std::fprintf(stderr, "sample deliveries, per delivery over %d: window %.1f page fetches, %.1f page writes, "
                             "%.2f transactions; plain statements %.1f, %.1f, %.2f\n",
                     medidas, double(cv.lecturas) / medidas, double(cv.escrituras) / medidas,
                     double(cv.transacciones) / medidas, double(cp.lecturas) / medidas, double(cp.escrituras) / medidas,
                     double(cp.transacciones) / medidas);
}

void sugeridos_bench(fb::Database& db) {
    prepare_sugerido(db);
    const sugeridos::Ajustes ajustes = sugeridos::lea_ajustes();
    sugeridos::Pedido p;
    p.nit = QStringLiteral("900123456");
    for (int b = 0; b < kBodegasSugerido; ++b) p.bodegas.push_back(QStringLiteral("S%1").arg(b));
    ds::ClientDataset filas(nullptr, QStringLiteral("CMovimes"));
    filas_sugerido(filas);
    std::vector<double> generacion, plano;
    QElapsedTimer reloj;
    for (int vez = 0; vez < 10; ++vez) {
        reloj.start();
        const std::vector<int> ids = sugeridos::genere(filas, ajustes, p);
        generacion.push_back(ms(reloj));
        if (int(ids.size()) != kBodegasSugerido) throw std::runtime_error("the suggested orders were not all written");
        plano.push_back(piso_sugerido(db, ajustes.actcosprov));
    }
    double g = 0, f = 0;
    for (double v : generacion) g += v;
    for (double v : plano) f += v;
    std::fprintf(stderr, "suggested orders (10 x 10 orders of 100 lines): generation %.0f ms, plain statements %.0f ms\n",
                 g, f);
    summary("sugerido_ordenes_ratio", g / std::max(f, 1e-6), "ratio", "<=1.5");

    carga_sugerido_total(db);
    reloj.start();
    const fb::Value filas_total = db.scalar(
        QStringLiteral("select count(*) from sugerido_total(current_date, '', 'zz', '', 'zzz', 30)"));
    const double t = ms(reloj) / 1000.0;
    std::fprintf(stderr, "sugerido_total: %lld rows in %.2f s\n", static_cast<long long>(filas_total.toInt()), t);
    summary("sugerido_total_s", t, "s", "<=2");
}

// VELMORA_BENCH_SECCIONES (a comma-separated list of factura, importacion, remision, orden,
// cotizacion, muestras, sugerido) runs only the sections named; empty runs them all.
bool seccion(const char* nombre) {
    const QString lista = qEnvironmentVariable("VELMORA_BENCH_SECCIONES");
    return lista.isEmpty() || lista.split(u',', Qt::SkipEmptyParts).contains(QString::fromLatin1(nombre));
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
        QElapsedTimer reloj;
        if (seccion("factura")) {
            constexpr int kDurables = 200;
            articulos_bench(db);
            ordenes(db, n + 1 + kDurables + 1, n + 2);
            const int interfaz = int(
                db.scalar(QStringLiteral("select min(inco_id) from interfaz_compras where tido_cod = 21 and pref_pre = '0000'"))
                    .toInt());

            auto* w = new Tffactcomp;
            double ventana = 0;
            Transacciones tx{db};
            for (int i = 1; i <= n + 1; ++i) {   // 1: untimed
                w->CFactura->edit();
                w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
                cajas.script.yes();   // every warehouse of the order
                w->CFactura->field(QStringLiteral("FACO_ORDEN")) = QStringLiteral("B001%1").arg(i, 6, 10, QChar(u'0'));
                w->salga_referencia(23);
                if (w->CDetalle->rowCount() != kLineas) throw std::runtime_error("the order's lines did not come");
                tx.inicio();
                reloj.start();
                if (!w->grabar())
                    throw std::runtime_error("the invoice was not saved: " + cajas.script.texts().join(u'|').toStdString());
                if (i > 1) ventana += ms(reloj);
                tx.fin();
            }
            tx.informe("invoice window");

            // The same save with forced writes on: the orders after the timed ones, by a new
            // window on a new attachment (the engine reopens the file to switch forced
            // writes, which it may refuse while an attachment holds it).
            delete w;
            const auto reabra = [&](bool forzadas) {
                db.detach();
                bench::ajuste_base(ruta, 0, forzadas);
                db.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
                fdm->cargue_configuracion();
            };
            reabra(true);
            w = new Tffactcomp;
            double durable = 0;
            std::vector<double> tiempos;
            Transacciones txd{db};
            Escrituras paginas{db};
            paginas.vacia([&] {   // the transaction counter's two readings
                txd.actual();
                txd.actual();
            });
            for (int i = n + 2; i <= n + 2 + kDurables; ++i) {   // n + 2: untimed
                w->CFactura->edit();
                w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
                cajas.script.yes();
                w->CFactura->field(QStringLiteral("FACO_ORDEN")) = QStringLiteral("B001%1").arg(i, 6, 10, QChar(u'0'));
                w->salga_referencia(23);
                if (w->CDetalle->rowCount() != kLineas) throw std::runtime_error("the order's lines did not come");
                if (i > n + 2) paginas.inicio();
                txd.inicio();
                reloj.start();
                if (!w->grabar())
                    throw std::runtime_error("the invoice was not saved: " + cajas.script.texts().join(u'|').toStdString());
                if (i > n + 2) {
                    tiempos.push_back(ms(reloj));
                    durable += tiempos.back();
                }
                txd.fin();
                if (i > n + 2) paginas.fin();
            }
            delete w;
            reabra(false);
            txd.informe("invoice window, forced writes");
            paginas.informe("invoice window, forced writes");
            std::sort(tiempos.begin(), tiempos.end());
            std::fprintf(stderr, "%d invoices with forced writes: %.0f ms, p50 %.1f ms, p95 %.1f ms\n", kDurables, durable,
                         tiempos[tiempos.size() / 2], tiempos[tiempos.size() * 95 / 100]);
            const double crudo = piso(db, n, interfaz);
            std::fprintf(stderr, "%d invoices: window %.0f ms, plain statements %.0f ms\n", n, ventana, crudo);
            summary("factura_compra_save_ratio", ventana / std::max(crudo, 1e-6), "ratio", "<=1.5");
            summary("factura_compra_saves", n / (ventana / 1000.0), "docs/s", ">=256");
            summary("factura_compra_saves_durable", kDurables / (durable / 1000.0), "docs/s", ">=20");
            summary("factura_compra_commits", txd.commits(), "commits/save", "-");
            summary("factura_compra_paginas_por_guardado", paginas.por_documento(paginas.base), "pages/save", "<=49");
        }

        if (seccion("importacion")) {
            for (const char* p : {"P003", "P004"})
                db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, "
                                       "pref_actual) values (21, ?, 'N', 'N', '000001') matching (tido_cod, pref_pre)"),
                        {QString::fromLatin1(p)});
            const double importada = importacion(db, n, dir.path());
            const double plano = importacion_piso(db, n);
            std::fprintf(stderr, "%d invoices: import %.0f ms, plain statements %.0f ms\n", n, importada, plano);
            summary("importacion_facturas_ratio", importada / std::max(plano, 1e-6), "ratio", "<=2");
        }

        if (seccion("remision")) {
            db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                                   "values (22, 'R002', 'N', 'N', '000001') matching (tido_cod, pref_pre)"));
            const int interfaz_remision = int(
                db.scalar(QStringLiteral("select min(inco_id) from interfaz_compras where tido_cod = 22 and pref_pre = '0000'"))
                    .toInt());
            double crudo_r = 0;
            const double ventana_r = ventana_remisiones(cajas, db, n, interfaz_remision, crudo_r);
            std::fprintf(stderr, "%d deliveries: window %.0f ms, plain statements %.0f ms\n", n, ventana_r, crudo_r);
            summary("remision_save_ratio", ventana_r / std::max(crudo_r, 1e-6), "ratio", "<=1.5");
            summary("remision_saves", n / (ventana_r / 1000.0), "docs/s", ">=168");
        }

        if (seccion("orden")) {
            // ---- purchase orders from quotations (no print: unconfirmed orders are not printed)
            db.exec(QStringLiteral("update configuracion set conf_valor = 'SI' where conf_propiedad = "
                                   "'REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA'"));
            db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                                   "values (23, 'P023', 'N', 'N', '000001') matching (tido_cod, pref_pre)"));
            fdm->cargue_configuracion();
            cotizaciones(db, n + 1);
            auto* o = new Tfordencomp;
            double ventana_o = 0;
            Transacciones tx{db};
            for (int i = 1; i <= n + 1; ++i) {   // 1: untimed
                o->CFactura->edit();
                o->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
                o->CFactura->field(QStringLiteral("ORDC_COTIZACION")) = QStringLiteral("Q001%1").arg(i, 6, 10, QChar(u'0'));
                o->traiga_cotizacion();
                if (o->CDetalle->rowCount() != kLineas) throw std::runtime_error("the quotation's lines did not come");
                tx.inicio();
                reloj.start();
                if (!o->grabar())
                    throw std::runtime_error("the order was not saved: " + cajas.script.texts().join(u'|').toStdString());
                if (i > 1) ventana_o += ms(reloj);
                tx.fin();
            }
            tx.informe("order window");
            delete o;
            const double crudo_o = piso_ordenes(db, n);
            std::fprintf(stderr, "%d orders: window %.0f ms, plain statements %.0f ms\n", n, ventana_o, crudo_o);
            summary("orden_compra_save_ratio", ventana_o / std::max(crudo_o, 1e-6), "ratio", "<=1.5");
            summary("orden_compra_saves", n / (ventana_o / 1000.0), "docs/s", ">=250");
        }

        if (seccion("cotizacion")) {
            // ---- supplier quotations (print absent)
            db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
                                   "values (25, 'C002', 'N', 'N', '000001') matching (tido_cod, pref_pre)"));
            double crudo_c = 0;
            const double ventana_c = ventana_cotizaciones(cajas, db, n, crudo_c);
            std::fprintf(stderr, "%d quotations: window %.0f ms, plain statements %.0f ms\n", n, ventana_c, crudo_c);
            summary("cotizacion_save_ratio", ventana_c / std::max(crudo_c, 1e-6), "ratio", "<=1.5");
        }

        if (seccion("muestras")) {
            // ---- sample deliveries to a vendor (print absent); each writer has a series of its own
            for (const char* p : {"M001", "M002"})
                db.exec(QStringLiteral("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, "
                                       "pref_actual, sucu_id) values (48, ?, 'S', 'N', '000001', 0) matching (tido_cod, pref_pre)"),
                        {QString::fromLatin1(p)});
            for (const char* p : {"M001", "M002"})
                db.exec(QStringLiteral("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre, tico_cod, prco_pre, "
                                       "inve_confirmar, inve_ctainven, inve_ctacosto, inve_ctamuestras) select "
                                       "gen_id(gen_interfaz_ventas, 1), 48, ?, 'Muestras', tico_cod, prco_pre, 'N', inve_ctainven, "
                                       "inve_ctacosto, inve_ctamuestras from interfaz_ventas where tido_cod = 48 and pref_pre = '0000'"),
                        {QString::fromLatin1(p)});
            const int interfaz_m = int(
                db.scalar(QStringLiteral("select min(inve_id) from interfaz_ventas where tido_cod = 48 and pref_pre = 'M002'")).toInt());
            double ventana_m = 0, crudo_m = 0;
            entregas(cajas, db, n, interfaz_m, ventana_m, crudo_m);
            std::fprintf(stderr, "%d sample deliveries: window %.0f ms, plain statements %.0f ms\n", n, ventana_m, crudo_m);
            summary("entrega_muestras_save_ratio", ventana_m / std::max(crudo_m, 1e-6), "ratio", "<=1.5");
        }

        if (seccion("sugerido")) sugeridos_bench(db);
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_documentos: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_documentos: %s\n", e.what());
        return 1;
    }
    return cajas.inesperadas == 0 ? 0 : 1;
}
