/*
 * Fills a company database with one linked set of documents and hands their ids to the windows
 * that open on them. cree_documentos comes first, since the other database functions only change
 * rows that must already exist: llene_a_lo_ancho widens texts and amounts, anule_documentos
 * annuls, and cierre_documentos closes a route sheet and ties a voucher to its invoice. Nearly all
 * documents share the id kDocumento, which lets a single table of names and id columns drive the
 * widening and the annulling, and lets entregue give the same id to different windows.
 */
#include "documentos.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/fb/firebird.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <stdexcept>
#include <tuple>
#include <string>
#include <vector>

namespace recorrido {
namespace {

// Decodes as UTF-8 because the SQL and the texts here hold accented letters, which a Latin-1
// reading would turn into two wrong characters each.
QString L(const char* s) { return QString::fromUtf8(s); }

// A line's description long enough to need its column's room.
const char* const kDescripcion = "Tornillo hexagonal de acero inoxidable 1/2 pulgada";
// Codes in the users' shapes: an eight-digit account, a twenty-character one, a NIT with
// its check digit (the documents' series is "DEMO").
const char* const kCuenta = "14350501";
// cree_documentos adds this account to cuentas before a voucher names it, while kCuenta is used
// without being inserted here.
const char* const kCuentaLarga = "14350501000000000001";
// The hyphen and the digit are part of the key stored in terc_nit, so this is a different third
// party from the plain 900123456 the purchase documents use.
const char* const kNitConDigito = "900123456-8";
// An amount in the thousands of millions.
const Decimal kMonto = Decimal::fromScaled(246801357950LL, 2);

} // namespace

// Writes the whole set in dependency order: accounts and third parties, then headers, then their
// lines, then the records that refer to them. The documents use plain inserts with fixed ids, so
// it is meant to run once on a fresh copy; the shared catalogue rows use "update or insert" and
// accept a row that is already there. Apart from the voucher's two lines, no transaction spans
// several statements here, so a failure halfway can leave the earlier rows in place.
void cree_documentos(fb::Database& db) {
    const QDate hoy = QDate::currentDate();
    // Pads the id with zeros to six digits, so an id of 42 would give 000042; a longer number is
    // not cut.
    const QString numero = QStringLiteral("%1").arg(kDocumento, 6, 10, QChar(u'0'));
    // Runs one statement and, on failure, throws again with its first 60 characters in front of
    // the database's message. That is enough to reach the table name in these statements, so the
    // failing one can be told from its many neighbours.
    const auto exec = [&](const char* sql, std::vector<fb::Value> p = {}) {
        try {
            db.exec(L(sql), p);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(sql).substr(0, 60) + "...: " + e.what());
        }
    };
    const int id = kDocumento;
    const QString des = L(kDescripcion);
    // The accounts and the third party of the users' shapes the vouchers name.
    exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Inventario de aceros y tornillería importados') "
         "matching (cuen_cod)",
         {L(kCuentaLarga)});
    // The check digit is stored twice, inside the NIT and in terc_dv, so a window that shows both
    // columns has both to show. The row is marked as a supplier and not as a customer.
    exec("update or insert into terceros (terc_nit, terc_dv, terc_tipoid, terc_nom, terc_clie, terc_prov, terc_empl, "
         "terc_conductor, terc_estado) values (?, '8', 'J', 'Aceros del Meta S.A.S.', 'N', 'S', 'N', 'N', 'S') "
         "matching (terc_nit)",
         {L(kNitConDigito)});

    // ---- purchasing
    exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
         "ordc_validez, ordc_aprobado, ordc_anulado, ordc_total) values (?, '900123456', 23, 'DEMO', '01', ?, ?, 30, 'S', "
         "'N', 1322234)",
         {id, numero, hoy});
    // This header carries no total, unlike the order's; its amounts are only on its lines, where
    // two units at 1000 less 50 each make 1900.
    exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
         "repr_numprov, repr_anulado) values (?, '900123456', 22, 'DEMO', '01', ?, ?, 'R-5', 'N')",
         {id, numero, hoy});
    // The total and the tax are the sums of the two lines inserted below: 2 x 557179.24 =
    // 1114358.48 and 2 x 88961.24 = 177922.48. Each line is its price plus its tax, 468218 +
    // 88961.24. Change the lines and the header together.
    exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, faco_vence, "
         "faco_numprov, faco_anulado, faco_total, faco_ivamonto, faco_rtftemonto) values (?, '01', '900123456', 21, 'DEMO', ?, "
         "?, ?, 'F-9', 'N', 1114358.48, 177922.48, 25)",
         {id, numero, hoy, hoy});
    // This header is written without a document type column; the type that finds its audit rows,
    // 24, is given in kTablas instead.
    exec("insert into devoluciones_compras (dvco_id, terc_nit, pref_pre, bode_cod, dvco_numero, dvco_fecha, dvco_total, "
         "dvco_anulado) values (?, '900123456', 'DEMO', '01', ?, ?, 3803.5, 'N')",
         {id, numero, hoy});
    exec("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, copr_numero, copr_fecha, "
         "copr_anulado, copr_total) values (?, '900123456', 25, 'DEMO', '01', ?, ?, 'N', 1322234)",
         {id, numero, hoy});
    // Two lines per document, so grids show more than one row and item numbers differ. Both lines
    // carry the same amounts, which makes a header's total twice that of a line: 2 x 661117 =
    // 1322234 for the order and the quotation, and 2 x 1901.75 = 3803.5 for the return.
    for (int item : {1, 2}) {
        exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, ocde_codbar, bode_cod, ocde_cant, "
             "ocde_unidad, ocde_factor, ocde_prunit, ocde_total, ocde_desc) values (?, ?, '1001', '1001', '01', 1, 'UNIDAD', "
             "1, 661117, 661117, ?)",
             {id, item, des});
        exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, rpvd_codbar, bode_cod, rpvd_cant, "
             "rpvd_unidad, rpvd_factor, rpvd_prunit, rpvd_dtomonto, rpvd_total, rpvd_desc) values (?, ?, '1001', '1001', "
             "'01', 2, 'UNIDAD', 1, 1000, 50, 1900, ?)",
             {id, item, des});
        exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, fcde_codbar, bode_cod, fcde_cant, "
             "fcde_unidad, fcde_factor, fcde_prunit, fcde_dtomonto, fcde_ivamonto, fcde_total, fcde_desc) values (?, ?, "
             "'1001', '1001', '01', 1, 'UNIDAD', 1, 468218, 0, 88961.24, 557179.24, ?)",
             {id, item, des});
        exec("insert into devoluciones_compras_det (dvco_id, dvcd_item, arti_cod, dvcd_codbar, bode_cod, dvcd_cant, "
             "dvcd_unidad, dvcd_factor, dvcd_prunit, dvcd_total, dvcd_desc) values (?, ?, '1001', '1001', '01', 1, 'UNIDAD', "
             "1, 1598.11, 1901.75, ?)",
             {id, item, des});
        exec("insert into cotizaciones_proveedor_det (copr_id, cprd_item, arti_cod, bode_cod, cprd_cant, cprd_unidad, "
             "cprd_prunit, cprd_factor, cprd_ivaporc, cprd_ivamonto, cprd_total, cprd_codbar, cprd_desc) values (?, ?, "
             "'1001', '01', 1, 'UNIDAD', 661117, 1, 0, 0, 661117, '1001', ?)",
             {id, item, des});
    }

    // ---- sales
    exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_nomterc, fact_nomcliente, "
         "bode_cod, fact_ivainc, fact_total, fact_ivamonto, fact_usuario, fact_obs) values (?, 'DEMO', ?, ?, '860001234', "
         "'Ferretería El Tornillo S.A.S.', 'Ferretería El Tornillo S.A.S.', '01', 'N', 1322234, 211111.11, 'ADMIN', "
         "'Entrega en bodega')",
         {id, numero, hoy});
    // Adds up from its lines: 2 x 1190 = 2380 in total and 2 x 190 = 380 in tax.
    exec("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, revt_nomterc, bode_cod, "
         "revt_ivainc, revt_total, revt_ivamonto, revt_usuario) values (?, 'DEMO', ?, ?, '860001234', 'Ferretería El "
         "Tornillo S.A.S.', '01', 'N', 2380, 380, 'ADMIN')",
         {id, numero, hoy});
    exec("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, devt_nomterc, bode_cod, "
         "devt_ivainc, devt_total, devt_ivamonto, devt_usuario) values (?, 'DEMO', ?, ?, '860001234', 'Ferretería El "
         "Tornillo S.A.S.', '01', 'N', 3803.5, 607.28, 'ADMIN')",
         {id, numero, hoy});
    // Each of the order's lines is 10 x 1628.15 = 16281.50 plus 3093.50 of tax, 19375 in all; two
    // of them make the 38750 and 6187 of this header.
    exec("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_nomterc, pedi_ivainc, "
         "pedi_total, pedi_ivamonto, pedi_aprobado, pedi_trm, pedi_usuario) values (?, 34, 'DEMO', ?, ?, '860001234', "
         "'Ferretería El Tornillo S.A.S.', 'N', 38750, 6187, 'S', 0, 'ADMIN')",
         {id, numero, hoy});
    for (int item : {1, 2}) {
        exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_codbar, bode_cod, fade_cant, fade_unidad, "
             "fade_factor, fade_prunit, fade_ivaporc, fade_ivamonto, fade_total, fade_desc) values (?, ?, '1001', '1001', "
             "'01', 1, 'UNIDAD', 1, 555561.34, 19, 105556.66, 661117, ?)",
             {id, item, des});
        exec("insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, rvde_codbar, bode_cod, rvde_cant, "
             "rvde_unidad, rvde_factor, rvde_prunit, rvde_dtoporc, rvde_ivamonto, rvde_total, rvde_desc) values (?, ?, "
             "'1001', '1001', '01', 1, 'UNIDAD', 1, 1000, 0, 190, 1190, ?)",
             {id, item, des});
        exec("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, dvde_codbar, bode_cod, dvde_cant, "
             "dvde_unidad, dvde_factor, dvde_prunit, dvde_ivamonto, dvde_total, dvde_desc) values (?, ?, '1001', '1001', "
             "'01', 1, 'UNIDAD', 1, 1598.11, 303.64, 1901.75, ?)",
             {id, item, des});
        exec("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, pede_codbar, pede_desc, bode_cod, pede_cant, "
             "pede_unidad, pede_factor, pede_prunit, pede_dtoporc, pede_ivaporc, pede_ivamonto, pede_consumo, pede_total) "
             "values (?, ?, '1001', '1001', ?, '01', 10, 'UNIDAD', 1, 1628.15, 0, 19, 3093.5, 0, 19375)",
             {id, item, des});
    }

    // ---- receivables and cash
    exec("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_monto, "
         "ndcl_ivamonto, ndcl_rtftemonto) values (?, '860001234', 'DEMO', ?, ?, 1322234, 211111.11, 25)",
         {id, numero, hoy});
    // The document this note names, F-7 of type 31, is only text in the row; it is not the number
    // of the sales invoice created above.
    exec("insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_monto, "
         "nccl_ivamonto, nccl_tipodocapl, nccl_numdocapl) values (?, '860001234', 'DEMO', ?, ?, 1322234, 211111.11, 31, "
         "'F-7')",
         {id, numero, hoy});
    exec("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_base, ancl_ivamonto) "
         "values (?, '860001234', 'DEMO', ?, ?, 500000, 95000)",
         {id, numero, hoy});
    exec("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_concepto) values "
         "(?, '860001234', 'DEMO', ?, ?, 'Cruce de anticipo')",
         {id, numero, hoy});
    exec("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, dvch_monto, dvch_conc, terc_nit, "
         "dvch_cartera) values (?, 'B1', ?, ?, 500000, 'Cheque sin fondos', '860001234', 'S')",
         {id, numero, hoy});
    // The cash desk and the payment form come before the receipt, whose rows name both by the id
    // 1. Matching on the id reuses a row the database may already hold, and gives it this name.
    exec("update or insert into cajas (caja_id, caja_nombre) values (1, 'Caja general') matching (caja_id)");
    exec("update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'Efectivo') matching (fopa_id)");
    exec("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, reca_nomterc, caja_id, "
         "reca_monto) values (?, 'DEMO', ?, ?, '860001234', 'Ferretería El Tornillo S.A.S.', 1, 1322234)",
         {id, numero, hoy});
    // The single payment equals the receipt's amount, 1322234, which is also what its two lines
    // settle at 661117 each.
    exec("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values (?, 1, 1, 1322234)", {id});
    exec("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_monto) values (?, 62, "
         "'DEMO', ?, ?, '900123456', 500000)",
         {id, numero, hoy});
    exec("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit, appr_anulado) values (?, "
         "'DEMO', ?, ?, '900123456', 'N')",
         {id, numero, hoy});
    for (int item : {1, 2}) {
        // The lines of these settlements point at documents created above through a type and an
        // id: 41 is the debit note, 31 the sales invoice and 21 the purchase invoice. Both lines
        // of a settlement name the same document, so together they apply 2 x 661117 to the debit
        // note, and the payment's lines add up to its 500000 with 2 x 250000.
        exec("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_prefijo, acde_numero, "
             "acde_aplicado) values (?, ?, 41, ?, 'DEMO', ?, 661117)",
             {id, item, id, numero});
        exec("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_prefijo, rcde_numero, "
             "rcde_abono) values (?, ?, 31, ?, 'DEMO', ?, 661117)",
             {id, item, id, numero});
        exec("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono) values (?, ?, 21, ?, "
             "250000)",
             {id, item, id});
        exec("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado, "
             "appd_anulado) values (?, ?, 21, ?, 250000, 'N')",
             {id, item, id});
    }

    // ---- samples, points, route sheets
    exec("insert into entrega_muestras (enmu_id, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod, enmu_obs) values "
         "(?, 'DEMO', ?, ?, 1, '01', 'Muestras de temporada')",
         {id, numero, hoy});
    for (int item : {1, 2}) {
        exec("insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, bode_cod, enmd_cant, "
             "enmd_unidad, enmd_factor) values (?, ?, '1001', '1001', '01', 5, 'UNIDAD', 1)",
             {id, item});
        // The same delivery is also broken down by customer: each row gives 2 of the 5 units its
        // sample line delivers, so what is handed out stays below what was taken.
        exec("insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, enmc_fecha, enmc_codbar, arti_cod, "
             "enmc_cant, enmc_unidad, enmc_factor) values (?, ?, '860001234', ?, '1001', '1001', 2, 'UNIDAD', 1)",
             {id, item, hoy});
    }
    // The points are dated ten days back and refer to the sales invoice, so they precede today's
    // redemption; 5000 earned covers the 1500 redeemed below. The seller's points further down
    // follow the same pattern.
    exec("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) values (0, "
         "'860001234', ?, 31, ?, 5000, 0)",
         {hoy.addDays(-10), id});
    exec("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptre_puntos, ptre_anulado) "
         "values (?, 'DEMO', ?, ?, '860001234', 1500, 'N')",
         {id, numero, hoy});
    exec("insert into puntos_vendedor (ptvt_id, vend_cod, ptvt_fecha, ptvt_tipodoc, ptvt_iddoc, ptvt_db, ptvt_cr, ptvt_saldo) "
         "values (0, 1, ?, 31, ?, 5000, 0, 0)",
         {hoy.addDays(-10), id});
    exec("insert into puntos_vend_redencion (ptvr_id, ptvr_numero, ptvr_fecha, ptvr_vend, ptvr_puntos, ptvr_premio, "
         "ptvr_anulado) values (?, ?, ?, 1, 1500, 'Radio', 'N')",
         {id, numero, hoy});
    exec("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_confimado, rute_cerrado) values (?, "
         "'DEMO', ?, ?, 'S', 'N')",
         {id, numero, hoy});
    // Its second line takes an invoice of its own: an invoice goes on one line of one live sheet.
    const QString numero2 = QStringLiteral("%1").arg(kDocumento + 1, 6, 10, QChar(u'0'));
    // This second invoice is a header without lines, under the next id. The widening and annulling
    // functions look for kDocumento alone, so it keeps its short texts and stays valid when the
    // first one is annulled.
    exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_nomterc, fact_nomcliente, "
         "bode_cod, fact_ivainc, fact_total, fact_ivamonto, fact_usuario) values (?, 'DEMO', ?, ?, '860001234', "
         "'Ferretería El Tornillo S.A.S.', 'Ferretería El Tornillo S.A.S.', '01', 'N', 661117, 0, 'ADMIN')",
         {id + 1, numero2, hoy});
    // The item number picks the invoice: item 1 takes id + 0 with the first number, and item 2
    // takes id + 1 with the second. The id and the number have to move together, as the row stores
    // both.
    for (int item : {1, 2})
        exec("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero, rutd_valor) values (?, "
             "?, ?, 'DEMO', ?, 661117)",
             {id, item, id + item - 1, item == 1 ? numero : numero2});

    // ---- inventory
    exec("insert into entradas (entr_id, tido_cod, pref_pre, bode_cod, entr_numero, entr_fecha, entr_conc, entr_imptos, "
         "terc_nit, entr_nomterc, entr_usuario) values (?, 11, 'DEMO', '01', ?, ?, 'Compra', 'N', '900123456', 'Aceros del "
         "Meta S.A.S.', 'ADMIN')",
         {id, numero, hoy});
    exec("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, sali_imptos, sali_usuario) "
         "values (?, 12, 'DEMO', '01', ?, ?, 'N', 'ADMIN')",
         {id, numero, hoy});
    // Origin and destination differ, 01 and 02, so a window that mixed up the two warehouses would
    // show it. The inventory order and the production plan below use the same pair.
    exec("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, tran_imptos, "
         "tran_confirma, terc_nit) values (?, 'DEMO', '01', '02', ?, ?, 'N', 'N', '900123456')",
         {id, numero, hoy});
    // Article 1001 is put together from 1002: each line takes 6 units at a cost of 10, which gives
    // its total of 60. The disassembly below uses the same articles in the opposite direction.
    exec("insert into ensambles (ensa_id, pref_pre, ensa_numero, ensa_fecha, bode_cod, ensa_codbar, ensa_cant, ensa_unidad) "
         "values (?, 'DEMO', ?, ?, '01', '1001', 1, 'UNIDAD')",
         {id, numero, hoy});
    exec("insert into desensambles (dese_id, pref_pre, dese_numero, dese_fecha, bode_cod, dese_codbar, dese_cant, "
         "dese_unidad) values (?, 'DEMO', ?, ?, '01', '1001', 1, 'UNIDAD')",
         {id, numero, hoy});
    exec("insert into reservas (rese_id, pref_pre, rese_numero, rese_fecha, bode_cod) values (?, 'DEMO', ?, ?, '01')",
         {id, numero, hoy});
    exec("insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, bode_cod, orin_boddes) values (?, "
         "'DEMO', ?, ?, '01', '02')",
         {id, numero, hoy});
    // The plan runs from today to seven days later, so the two dates differ on screen.
    exec("insert into plan_produccion (plpr_id, plpr_pref, plpr_numero, plpr_fecini, plpr_fecfin, plpr_conc, plpr_bodori, "
         "plpr_boddes) values (?, 'DEMO', ?, ?, ?, 'Semana', '01', '02')",
         {id, numero, hoy, hoy.addDays(7)});
    exec("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha, bode_cod, ajus_conc, ajus_noajustar, "
         "ajus_usuario) values (?, 'DEMO', ?, ?, '01', 'Conteo', 'S', 'ADMIN')",
         {id, numero, hoy});
    for (int item : {1, 2}) {
        // Two units at 1000 plus 380 of tax give the line's 2380; the outgoing and transfer lines
        // below repeat the same sum.
        exec("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_unidad, ende_factor, "
             "ende_costo, ende_ivaporc, ende_ivamonto, ende_total, ende_codbar, ende_desc) values (?, ?, '1001', '01', 2, "
             "'UNIDAD', 1, 1000, 19, 380, 2380, '1001', ?)",
             {id, item, des});
        exec("insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad, sade_factor, "
             "sade_costo, sade_ivaporc, sade_ivamonto, sade_consumo, sade_total, sade_codbar, sade_desc) values (?, ?, "
             "'1001', '01', 2, 'UNIDAD', 1, 1000, 19, 380, 0, 2380, '1001', ?)",
             {id, item, des});
        exec("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_codbar, tras_cant, tras_unidad, "
             "tras_factor, tras_ivaporc, tras_costo, tras_ivamonto, tras_total, tras_desc) values (?, ?, '1001', '1001', 2, "
             "'UNIDAD', 1, 19, 1000, 380, 2380, ?)",
             {id, item, des});
        exec("insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_unidad, esde_factor, "
             "esde_costo, esde_total) values (?, ?, '1002', '01', 6, 'UNIDAD', 1, 10, 60)",
             {id, item});
        exec("insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_unidad, dede_costo) "
             "values (?, ?, '1002', '01', 6, 'UNIDAD', 10)",
             {id, item});
        // The quantity column is rdse_cant while its neighbours begin with rsde; the statement has
        // to keep both spellings as the table has them.
        exec("insert into reservas_detalle (rese_id, rsde_item, arti_cod, bode_cod, rdse_cant, rsde_unidad, rsde_factor, "
             "rsde_liberar) values (?, ?, '1001', '01', 3, 'UNIDAD', 1, 'N')",
             {id, item});
        exec("insert into ordeninventario_detalle (orin_id, orid_item, arti_cod, orid_cant, orid_unidad, orid_factor) "
             "values (?, ?, '1001', 8, 'UNIDAD', 1)",
             {id, item});
        exec("insert into plan_produccion_det (plpr_id, plpd_item, arti_cod, plpd_codbar, plpd_cant, plpd_unidad) values "
             "(?, ?, '1001', '1001', 5, 'UNIDAD')",
             {id, item});
        // The two stock figures differ, 10 and 12, so the line carries a real difference of 2
        // units.
        exec("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, ajus_codbar, bode_cod, ajus_exant, ajus_exnue, "
             "ajus_unidad) values (?, ?, '1001', '1001', '01', 10, 12, 'UNIDAD')",
             {id, item});
    }

    // ---- accounting
    exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_concepto) "
         "values (?, 'CC', 'DEMO', ?, ?, 'Causación de la factura de compra')",
         {id, numero, hoy.toString(QStringLiteral("yyyyMMdd"))});
    {
        // Both sides in one transaction: a voucher is balanced when it commits.
        fb::Transaction tr(db);
        // Item 1 debits the first account and item 2 credits the long one with the same amount,
        // 2,468,013,579.50, and the opposite side of each line is zero. The local exec helper
        // takes no transaction, so the statements go straight to the database object and an error
        // here arrives without the helper's added text.
        for (auto [item, cuenta] : {std::pair{1, kCuenta}, std::pair{2, kCuentaLarga}})
            db.exec(tr,
                    L("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, code_debito, "
                      "code_credito) values (?, ?, ?, ?, ?, ?)"),
                    {id, item, L(cuenta), L(kNitConDigito), item == 1 ? kMonto : Decimal(), item == 2 ? kMonto : Decimal()});
        tr.commit();
    }

    // ---- a provisional posting of the purchase invoice, for the posting review
    exec("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, cntb_numref, cntb_fecha, "
         "cntb_tipocomp, cntb_prefcnt, cntb_numero, cntb_ref, cntb_concepto, cntb_procesado) values (?, 21, ?, 'DEMO', ?, "
         "?, 'CC', 'DEMO', ?, ?, 'Causación de la factura de compra', 'N')",
         {id, id, numero, hoy.toString(QStringLiteral("yyyyMMdd")), numero, L("DEMO-") + numero});
    // Repeats the voucher's two sides with the same accounts and amount, but as provisional lines
    // under a header marked as not processed. Unlike the voucher's lines these share no
    // transaction. The header names the purchase invoice by type 21 and its id, the pair entregue
    // gives to the posting window.
    for (auto [item, cuenta] : {std::pair{1, kCuenta}, std::pair{2, kCuentaLarga}})
        exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_terc, cnde_conc, cnde_ref, "
             "cnde_debitos, cnde_creditos) values (?, ?, ?, ?, 'Causación de la factura de compra', ?, ?, ?)",
             {id, item, L(cuenta), L(kNitConDigito), numero, item == 1 ? kMonto : Decimal(), item == 2 ? kMonto : Decimal()});

    // ---- records the editing windows open
    exec("update or insert into notas_clientes (nocl_id, terc_nit, nocl_texto) values (?, '860001234', 'Llamar antes de "
         "entregar') matching (nocl_id)",
         {id});
    // The asset is written before the row that lends it to the customer, because that row names it
    // by its code. entregue hands the same customer and code to the two asset windows.
    exec("update or insert into activos_fijos (acfj_cod, acfj_desc) values ('NEV01', 'Nevera exhibidora') matching "
         "(acfj_cod)");
    exec("update or insert into cliente_activos (terc_nit, acfj_cod, clac_fecent) values ('860001234', 'NEV01', ?) "
         "matching (terc_nit, acfj_cod)",
         {hoy});
    // Turns an existing third party into a driver, for the window that edits one. The count of
    // changed rows is not looked at, so a database without this NIT passes here in silence.
    exec("update terceros set terc_conductor = 'S' where terc_nit = '79456123'");
    // The note hangs from the purchase invoice through type 21 and its id, which is the pair
    // entregue sets for the notes windows.
    exec("insert into notas_documento (nodo_id, tido_cod, nodo_iddoc, nodo_tipo, nodo_fecha, nodo_user, nodo_resumen, "
         "nodo_texto) values (?, 21, ?, 1, ?, 'ADMIN', 'Llamada al proveedor', 'Confirmó la entrega')",
         {id, id, hoy});
}

namespace {

// The documents' tables by their id column (the header first), with the document type
// whose audit rows tell an annulment's reason (0: none).
struct Tabla {
    // Written in capitals because it is also compared as a value with the system tables, where
    // Firebird keeps unquoted names in capitals.
    const char* tabla;
    // Besides finding the row, the part before the underscore gives the name of the annulment
    // flag: ORDC_ID leads to ORDC_ANULADO.
    const char* id;
    // Used in two ways: a value other than zero marks a header when amounts are filled, and it is
    // the key of the audit rows when a reason is written.
    int tipo;
};
// Drives both llene_a_lo_ancho and anule_documentos, so a table left out is neither widened nor
// annulled by them. A detail table is listed with its header's id column and type 0, which lets
// one condition reach all the lines of a document. A new kind of document needs its row here as
// well as its inserts in cree_documentos.
const Tabla kTablas[] = {
    {"ORDENES_COMPRA", "ORDC_ID", 23}, {"ORDENES_COMPRA_DETALLE", "ORDC_ID", 0},
    {"REMISION_PROVEEDOR", "REPR_ID", 22}, {"REMISION_PROVEEDOR_DET", "REPR_ID", 0},
    {"FACTURAS_COMPRA", "FACO_ID", 21}, {"FACTURAS_COMPRAS_DETALLE", "FACO_ID", 0},
    {"DEVOLUCIONES_COMPRAS", "DVCO_ID", 24}, {"DEVOLUCIONES_COMPRAS_DET", "DVCO_ID", 0},
    {"COTIZACION_PROVEEDOR", "COPR_ID", 25}, {"COTIZACIONES_PROVEEDOR_DET", "COPR_ID", 0},
    {"FACTURAS", "FACT_ID", 31}, {"FACTURAS_DETALLE", "FACT_ID", 0},
    {"REMISIONES_VENTA", "REVT_ID", 32}, {"REMISIONES_VENTA_DETALLE", "REVT_ID", 0},
    {"DEVOLUCIONES_VENTAS", "DEVT_ID", 33}, {"DEVOLUCIONES_VENTAS_DETALLE", "DEVT_ID", 0},
    {"PEDIDOS", "PEDI_ID", 34}, {"PEDIDOS_DETALLE", "PEDI_ID", 0},
    {"NOTAS_DEBITO_CLIENTES", "NDCL_ID", 41}, {"NOTAS_CREDITO_CLIENTES", "NCCL_ID", 42},
    {"ANTICIPOS_CLIENTE", "ANCL_ID", 45}, {"APLICACION_CLIENTE", "APCL_ID", 43},
    {"APLICACION_CLIENTE_DETALLE", "APCL_ID", 0}, {"DEVOLUCION_CHEQUES", "DVCH_ID", 77},
    {"RECIBOS_CAJA", "RECA_ID", 61}, {"RECIBOS_CAJA_DETALLE", "RECA_ID", 0},
    {"EGRESOS", "EGRE_ID", 62}, {"EGRESOS_DETALLE", "EGRE_ID", 0},
    {"APLICACION_PROVEDOR", "APPR_ID", 0}, {"APLICACION_PROVEEDOR_DETALLE", "APPR_ID", 0},
    {"ENTREGA_MUESTRAS", "ENMU_ID", 48}, {"ENTREGA_MUESTRAS_DETALLE", "ENMU_ID", 0},
    {"ENTREGA_MUESTRAS_CLIENTES", "ENMU_ID", 0}, {"PUNTOS_REDENCION", "PTRE_ID", 0},
    {"PUNTOS_VEND_REDENCION", "PTVR_ID", 0}, {"RUTERO", "RUTE_ID", 37}, {"RUTERO_DETALLE", "RUTE_ID", 0},
    {"ENTRADAS", "ENTR_ID", 11}, {"ENTRADAS_DETALLE", "ENTR_ID", 0},
    {"SALIDAS", "SALI_ID", 12}, {"SALIDAS_DETALLE", "SALI_ID", 0},
    {"TRASFERENCIAS", "TRAN_ID", 0}, {"TRASFERENCIAS_DETALLE", "TRAN_ID", 0},
    {"ENSAMBLES", "ENSA_ID", 0}, {"DESENSAMBLES", "DESE_ID", 0}, {"RESERVAS", "RESE_ID", 0},
    {"ORDENES_INVENTARIO", "ORIN_ID", 0}, {"PLAN_PRODUCCION", "PLPR_ID", 0}, {"AJUSTES", "AJUS_ID", 0},
    {"COMPROBANTE_ENCABEZADO", "ENCO_CONSEC", 0}, {"COMPROBANTE_DETALLE", "ENCO_CONSEC", 0},
    {"CONTABILIZACION", "CNTB_ID", 0}, {"CONTABILIZACION_DET", "CNTB_ID", 0},
};

// Parts of a column's name that mark a code or a reference to another row (a third
// party, an article, a warehouse, a series, a user, ...): such columns keep their values.
const char* const kCodigos[] = {"NIT", "COD", "UNIDAD", "USUARIO", "USER", "PREF", "BOD", "VEND", "LISTA", "CIUD",
                                "PAIS", "ZONA", "CAJA", "NEGOCIO", "TIPO", "LOTE", "MONEDA", "ESTADO", "SUCURSAL",
                                "CUEN", "CENT", "PROY", "SUBC", "CLASE", "FORMA", "BANCO", "NUMERO", "ID", "HORA",
                                "FEC", "PERIODO", "_PRE", "CONFI", "PUNTO", "PLACA", "COND", "RUTA", "ARTI", "TERC"};

// Looks for the marks anywhere in the name, with letter case counting, which suits the capitals
// the system tables return. FACT_USUARIO is kept because it contains USUARIO, while FACT_OBS
// matches nothing and may be overwritten. Short marks such as ID reach far, so adding one can
// quietly take more columns out of the filling than intended.
bool codigo(const QString& columna) {
    for (const char* c : kCodigos)
        if (columna.contains(QLatin1String(c))) return true;
    return false;
}

// The text of a column filled to its width: words as the demo's names and descriptions have.
QString texto_de(int ancho) {
    // The phrase ends in a space so that its repetitions stay separate words, which lets a wide
    // text wrap where real text would.
    const QString frase = L("Ferretería El Tornillo S.A.S. distribuidora de aceros y tornillería ");
    QString t;
    while (t.size() < ancho) t += frase;
    // Cutting can leave a space at the end, which would not be seen and would make the text look
    // shorter, so it is trimmed and made up with x. A width of 11 cuts to the ten letters of the
    // first word and a space, and ends as that word plus one x. The result has exactly the
    // requested length, and a width of 0 gives an empty text.
    return t.left(ancho).trimmed().leftJustified(ancho, u'x');
}

// One column that may be filled. Either ancho is above five or monto is true, never both, because
// columnas sets one of them in separate branches and drops the column otherwise.
struct Columna {
    QString nombre;
    int ancho = 0;     // characters of a text column
    // True for a number stored with two decimals; fije then writes an amount and does not look at
    // ancho.
    bool monto = false;
};

// The columns of `tabla` a fixture may fill: text columns of more than five characters and
// two-decimal numbers, none in a key, a unique index or a reference.
std::vector<Columna> columnas(fb::Database& db, const QString& tabla) {
    // Reads the columns from Firebird's system tables. Names are trimmed because they can come
    // padded with blanks. Computed columns are left out since they cannot be assigned, and so is a
    // column in an index that belongs to a constraint, where a made-up value could repeat a key or
    // point at a row that does not exist. An index created without a constraint does not exclude
    // its columns.
    fb::Statement st(db, L("select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$character_length, f.rdb$field_scale "
                           "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = ? and f.rdb$computed_blr is null and not exists ("
                           "select 1 from rdb$relation_constraints rc join rdb$index_segments s on s.rdb$index_name = "
                           "rc.rdb$index_name where rc.rdb$relation_name = rf.rdb$relation_name and s.rdb$field_name = "
                           "rf.rdb$field_name) order by rf.rdb$field_position"));
    // The name is matched exactly as stored, so it must come in capitals; a table that is not
    // found gives an empty list and no error.
    st.bind(0, tabla);
    st.execute();
    std::vector<Columna> out;
    while (st.next()) {
        Columna c;
        c.nombre = st.value(0).toString();
        const int tipo = int(st.value(1).toInt());
        // Codes are dropped by name before the type is looked at, so a numeric code is kept as
        // well as a text one.
        if (codigo(c.nombre)) continue;
        // Types 14 and 37 are Firebird's CHAR and VARCHAR, and 16 and 8 its 64-bit and 32-bit
        // integers, which hold decimals by means of a negative scale. A text of 5 characters is
        // left out and one of 6 is taken; a scale of -2 means two decimals, so whole numbers and
        // quantities with other scales are left alone.
        if ((tipo == 14 || tipo == 37) && st.value(2).toInt() > 5) c.ancho = int(st.value(2).toInt());
        else if ((tipo == 16 || tipo == 8) && st.value(3).toInt() == -2) c.monto = true;
        else continue;
        out.push_back(c);
    }
    return out;
}

// Sets one column where `donde` holds; a value the table's rules refuse is left out.
void fije(fb::Database& db, const QString& tabla, const Columna& c, const QString& donde, const fb::Value& clave) {
    // The amount is 9,876,543,210.98. It does not fit a column stored in 32 bits, whose limit with
    // two decimals is 21,474,836.47, so there the update is refused and the old value stays.
    const fb::Value v = c.monto ? fb::Value(Decimal::fromScaled(987654321098LL, 2)) : fb::Value(texto_de(c.ancho));
    try {
        // Each column has an update of its own, so a refused value costs only that column and not
        // the others. Table and column names cannot be parameters and are joined into the text;
        // they come from the lists here and from the system tables. The condition must hold
        // exactly one placeholder, filled by the key after the new value.
        db.exec(L("update ") + tabla + L(" set ") + c.nombre + L(" = ? where ") + donde, {v, clave});
    } catch (const std::exception&) {
    }
}

} // namespace

// Rewrites rows in place, so it has to run after cree_documentos; where a row does not exist, its
// update changes nothing and raises no error. Refused values are skipped too, which means that a
// finished call does not prove that a given column was widened.
void llene_a_lo_ancho(fb::Database& db) {
    for (const Tabla& t : kTablas) {
        const QString tabla = L(t.tabla);
        // A table counts as a header when it has a document type or when its name lacks DET.
        // FACTURAS passes by its type 31 and RESERVAS by its name, while FACTURAS_DETALLE fails
        // both. Only headers get the large amount; the lines keep their own figures and have just
        // their texts widened.
        const bool cabecera = t.tipo != 0 || !tabla.contains(QLatin1String("DET"));
        for (const Columna& c : columnas(db, tabla))
            if (!c.monto || cabecera) fije(db, tabla, c, L(t.id) + L(" = ?"), kDocumento);
    }
    // These rows are found by their NIT and not by the document's id, so they cannot be handled
    // through kTablas; the article below is in the same position with its code.
    for (const char* nit : {"900123456", "860001234", "79456123", kNitConDigito})
        for (const Columna& c : columnas(db, L("TERCEROS")))
            if (!c.monto) fije(db, L("TERCEROS"), c, L("TERC_NIT = ?"), L(nit));
    for (const Columna& c : columnas(db, L("ARTICULOS")))
        if (!c.monto) fije(db, L("ARTICULOS"), c, L("ARTI_COD = ?"), L("1001"));
}

// Annuls the documents directly in the tables, without going through the program's windows. For
// each table it works out the flag's name, asks the database whether the column exists, sets it,
// and then stores the reason where the table has a document type. It needs the rows of
// cree_documentos; without them the updates touch nothing, yet audit rows would still be inserted.
void anule_documentos(fb::Database& db) {
    // A reason of exactly 255 characters, so the windows that show it are tested with a long one.
    const QString razon = texto_de(255);
    for (const Tabla& t : kTablas) {
        const QString tabla = L(t.tabla);
        // Takes the text before the first underscore: FACO_ID gives FACO and then FACO_ANULADO. A
        // detail table is tested with its header's prefix, because it is listed by the header's id
        // column.
        const QString prefijo = L(t.id).section(u'_', 0, 0);
        const QString bandera = prefijo + L("_ANULADO");
        // Not all the listed tables have the flag, so the system tables are asked first; a null
        // answer means there is no such column. Without this test the update would fail on the
        // first table that lacks it.
        const bool tiene = !db.scalar(L("select 1 from rdb$relation_fields where rdb$relation_name = ? and "
                                         "rdb$field_name = ?"),
                                      {tabla, bandera})
                                .isNull();
        if (!tiene) continue;
        try {
            // Must run before the reason is written, since this change is what makes an audit
            // trigger add the annulment row that the reason then goes on.
            db.exec(L("update ") + tabla + L(" set ") + bandera + L(" = 'S' where ") + L(t.id) + L(" = ?"), {kDocumento});
        } catch (const std::exception& e) {
            // Unlike a refused text in fije, a failure here stops the run and names the table: a
            // document left valid would make the later checks meaningless.
            throw std::runtime_error(tabla.toStdString() + " could not be annulled: " + e.what());
        }
        // Without a type there is no key to find an audit row by, so such a document is annulled
        // with no reason. For the rest, the update's count of changed rows decides: 0 means no
        // annulment row was there, and one is inserted with the same type, id and reason.
        if (t.tipo == 0) continue;
        // The reason goes where the program writes it: on the annulment row the document's
        // audit trigger wrote, or on a row of its own where no trigger writes one.
        if (db.exec(L("update auditoria set audi_razon = ? where tido_cod = ? and audi_iddoc = ? and audi_oper = 'A'"),
                    {razon, t.tipo, kDocumento}) == 0)
            db.exec(L("insert into auditoria (audi_id, tido_cod, audi_iddoc, audi_oper, audi_razon, audi_fecha, audi_hora, "
                      "audi_usuario) values (gen_id(gen_auditoria, 1), ?, ?, 'A', ?, current_date, current_time, 'ADMIN')"),
                    {t.tipo, kDocumento, razon});
    }
}

namespace {

// The document consultations read their id from the data modules' hand-off fields.
const QHash<QString, const char*>& consultas() {
    // Built once, on the first call, and shared from then on. The values are a module and a field
    // joined by a dot, which entregue turns into the field itself. Several windows read the same
    // field, as the purchase and sales invoice consultations do with id_factura; that works
    // because both documents were created under one id.
    static const QHash<QString, const char*> tabla = {
        {QStringLiteral("Tfconsordencomp"), "Tfdmfact.id_orden"},
        {QStringLiteral("Tfconsremiprov"), "Tfdmfact.id_remision"},
        {QStringLiteral("Tfconsfactcomp"), "Tfdmfact.id_factura"},
        {QStringLiteral("Tfconsdevolcomp"), "Tfdmfact.id_devolucion"},
        {QStringLiteral("Tfconscoticomp"), "Tfdmfact.id_cotizacion"},
        {QStringLiteral("Tfconsfactventa"), "Tfdmfact.id_factura"},
        {QStringLiteral("Tfconsremision"), "Tfdmfact.id_remision"},
        {QStringLiteral("Tfconsdevolucion"), "Tfdmfact.id_devolucion"},
        {QStringLiteral("Tfconspedido"), "Tfdmfact.id_orden"},
        {QStringLiteral("Tfconsnotadebicar"), "Tfdmcar.id_nota_debito"},
        {QStringLiteral("Tfconsnotacredcar"), "Tfdmcar.id_nota_credito"},
        {QStringLiteral("TfconsaplicaCar"), "Tfdmcar.id_aplicacion"},
        {QStringLiteral("Tfconsanticipocar"), "Tfdmcar.id_anticipo"},
        {QStringLiteral("Tfconsdevolucioncheque"), "Tfdmbnc.id_devolucion_cheque"},
        {QStringLiteral("Tfconsrecicaja"), "Tfdmcja.id_recibo_caja"},
        {QStringLiteral("Tfconsegresos"), "Tfdmcja.id_egreso"},
        {QStringLiteral("Tfconsaplicacxp"), "Tfdmcxp.id_aplicacion"},
        {QStringLiteral("Tfconsentregam"), "Tfdmfact.id_entrega_muestras"},
        {QStringLiteral("Tfentregamcli"), "Tfdmfact.id_entrega_muestras"},
        {QStringLiteral("Tfedtentrada"), "TfdmInv.id_entrada"},
        {QStringLiteral("Tfedtsalidas"), "TfdmInv.id_salida"},
        {QStringLiteral("Tfedttraslado"), "TfdmInv.id_traslado"},
        {QStringLiteral("Tfedtensambles"), "TfdmInv.id_ensamble"},
        {QStringLiteral("Tfedtdesensamble"), "TfdmInv.id_desensamble"},
        {QStringLiteral("Tfedtreservas"), "TfdmInv.id_reserva"},
        {QStringLiteral("Tfedtordenmcia"), "TfdmInv.id_orden_inventario"},
        {QStringLiteral("Tfedtplanproduc"), "TfdmInv.id_plan_produccion"},
        {QStringLiteral("Tfedtajuste"), "TfdmInv.id_ajuste"},
    };
    return tabla;
}

} // namespace

// Sets what a window reads when it opens, and so must be called before the window is created, as
// abra does. The consultations are tried first and end the function; the other classes go through
// a table of small functions that write to the global data modules, which must exist by then. A
// class found in neither table is left alone without an error, since many windows need no
// hand-off.
void entregue(const QString& clase) {
    const QString doc = QString::number(kDocumento);
    // For a class that is not in the table, value() returns a null pointer, which is what sends
    // the function on to the second table.
    if (const char* c = consultas().value(clase)) {
        // A field name that cannot be resolved is passed over silently, and the window then opens
        // on whatever id was there before.
        if (QString* campo = campos_id::campo(L(c))) *campo = doc;
        return;
    }
    // The record windows read theirs from the data modules' members.
    static const QHash<QString, std::function<void(const QString&)>> registros = {
        {QStringLiteral("Tfedtmovimien"), [](const QString& d) { fdmcnt->consecutivo_comprobante = d; }},
        {QStringLiteral("Tfcontabiliza"),
         [](const QString& d) {
             // Type and id together match the provisional posting cree_documentos stores for the
             // purchase invoice, so the review has a row to show.
             fdm->contabiliza_tipodoc = 21;
             fdm->contabiliza_iddoc = d.toInt();
         }},
        {QStringLiteral("Tflegruteros"), [](const QString& d) { fdmfact->id_rutero = d; }},
        {QStringLiteral("Tfconsrediptos"), [](const QString& d) { fdmter->redencion_elegida = d; }},
        {QStringLiteral("Tfconsrediptosv"), [](const QString& d) { fdmter->redencion_elegida = d; }},
        {QStringLiteral("Tfnotasdoc"),
         [](const QString& d) {
             // The same type and id the sample note was saved under, so the list of notes is not
             // empty.
             fdm->tipo_documento = QStringLiteral("21");
             fdm->id_documento = d;
         }},
        {QStringLiteral("Tfnvanotadoc"),
         [](const QString& d) {
             fdm->tipo_documento = QStringLiteral("21");
             fdm->id_documento = d;
         }},
        {QStringLiteral("Tfarticulosprod"), [](const QString&) { fdm->codigo_detalle = QStringLiteral("1001"); }},
        {QStringLiteral("Tfedtarticulo"), [](const QString&) { fdm->articulo_editar = QStringLiteral("1001"); }},
        {QStringLiteral("Tfmodinterfaz"), [](const QString&) { fdm->interfaz_id = QStringLiteral("1"); }},
        {QStringLiteral("Tfmodformato"),
         [](const QString&) {
             // This window is keyed by a document type and a series, and takes series 0000 instead
             // of the DEMO of the documents created here.
             fdm->formato_tipo = QStringLiteral("21");
             fdm->formato_prefijo = QStringLiteral("0000");
         }},
        {QStringLiteral("Tfmodcliente"), [](const QString&) { fdmter->nit_consulta = QStringLiteral("860001234"); }},
        {QStringLiteral("Tfmodproveedor"), [](const QString&) { fdmter->nit_consulta = QStringLiteral("900123456"); }},
        {QStringLiteral("Tfmodtercero"), [](const QString&) { fdmter->nit_consulta = QStringLiteral("900123456"); }},
        {QStringLiteral("Tfnvodocterc"), [](const QString&) { fdmter->nit_consulta = QStringLiteral("900123456"); }},
        {QStringLiteral("Tfmodconductor"), [](const QString&) { fdmter->nit_consulta = QStringLiteral("79456123"); }},
        {QStringLiteral("Tfmodvehiculo"), [](const QString&) { fdmter->vehiculo_elegido = QStringLiteral("SNK482"); }},
        {QStringLiteral("Tfmodnotacliente"),
         [](const QString& d) {
             // The note cannot be found by kDocumento, so the highest id this customer has is
             // looked up each time the window is opened; if a test adds another note for the
             // customer, that newer one is edited.
             fdmter->nit_consulta = QStringLiteral("860001234");
             // The notes' trigger numbers them.
             fdmter->nota_cliente =
                 fdm->Velmora.scalar(L("select max(nocl_id) from notas_clientes where terc_nit = '860001234'")).toString();
             Q_UNUSED(d);
         }},
        {QStringLiteral("Tfcliactivoimg"),
         [](const QString&) {
             // Customer and asset must be the pair stored in cliente_activos, as the window is
             // given both parts of that key.
             fdmter->nit_consulta = QStringLiteral("860001234");
             fdmcnt->activo_elegido = QStringLiteral("NEV01");
         }},
        {QStringLiteral("Tfcliactivor"),
         [](const QString&) {
             fdmter->nit_consulta = QStringLiteral("860001234");
             fdmcnt->activo_elegido = QStringLiteral("NEV01");
         }},
        // Opened by the purchase order only, which hands over its date and no supplier.
        {QStringLiteral("Tfpedxorden"),
         [](const QString&) {
             // The date is handed over as text in the program's own form. The supplier is cleared
             // explicitly because the modules outlive a window, and one opened earlier may have
             // left its choice there.
             fdm->fecha_documento = Tfdm::fecha_texto(QDate::currentDate());
             fdmter->nit_elegido.clear();
         }},
    };
    // The lookup and the call are one step, so only the function of this class runs; functions
    // that need no id ignore the one they are given.
    if (auto it = registros.constFind(clase); it != registros.constEnd()) it.value()(doc);
}

// Lists the windows that show a stored document: the consultations, taken from their table so a
// new one is included by itself, and five record windows named by hand. Those five also need their
// entries in entregue, or they would open without an id.
QStringList ventanas_de_documento() {
    QStringList out = consultas().keys();
    out << QStringLiteral("Tfedtmovimien") << QStringLiteral("Tflegruteros") << QStringLiteral("Tfconsrediptos")
        << QStringLiteral("Tfconsrediptosv") << QStringLiteral("Tfnotasdoc");
    // A hash gives its keys in no fixed order, so sorting keeps the list, and any slices cut from
    // it, the same from one run to the next.
    out.sort();
    return out;
}

// Moves two of the sample documents to a later state: the route sheet is closed, and the voucher
// is tied to the purchase invoice by type 21 and its id. It needs the rows cree_documentos wrote,
// since both updates pass silently when nothing matches.
void cierre_documentos(fb::Database& db) {
    db.exec(L("update rutero set rute_cerrado = 'S' where rute_id = ?"), {kDocumento});
    db.exec(L("update comprobante_encabezado set enco_tiporef = 21, enco_idref = ? where enco_consec = ?"),
            {kDocumento, kDocumento});
}

// Two of these, the voucher's window and the route sheet's, open the very records
// cierre_documentos changes, by the ids entregue hands them. The list is fixed by hand and does
// not look at the state of the database, so it stays the same whether or not that function has
// run.
QStringList ventanas_de_solo_lectura() {
    return {QStringLiteral("Tfconsfactcomp"), QStringLiteral("Tfedtmovimien"), QStringLiteral("Tflegruteros")};
}

} // namespace recorrido
