// Every print window the program registers, opened by its class name on a document of its
// own as the program opens it, on a machine without printers and with one printer. With
// the setting "PREVISUALIZAR IMPRESION DE DOCUMENTOS" at "NO" a window prints without a
// dialog; without printers F2 must still offer the options dialog on the preview with
// "Archivo" available (never "No hay impresoras instaladas."), at its own size with every
// choice and both buttons in view, and "Archivo" as PDF must write the document. With one
// printer F2 sends one job, without a dialog. Every shipped format, printed for a document
// of long values, keeps each field in a box of its own.

#include "printing_sales/impresion_ruteros.h"
#include "platform/report/report.h"
#include "inventory_print_fixture.h"
#include "sheet_check.h"
#include "accounting/fdmbnc.h"
#include "accounting/fdmcja.h"
#include "accounting/fdmcnt.h"
#include "accounting/fdmcxp.h"
#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/page/output.h"
#include "platform/page/preview.h"
#include "purchasing/fdmcmp.h"
#include "sales/fdmcar.h"
#include "sales/fdmfact.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QString kNumero = QStringLiteral("000777");
const int kId = 77;

// One print window of the registry and the document it prints.
struct Ventana {
    const char* clase;
    int tipo;                                   // the type of its format (a NUMERO item is added when missing)
    std::function<void(fb::Database&)> documento;
    std::function<void()> traspaso;             // writes kId where the window takes it from
    enum Modo {
        Formato,        // the format engine: no dialog with a printer and the setting "NO"
        Dialogo,        // its own print always offers the options dialog
        AlAbrir,        // prints as it opens (labels of a document)
        Vista           // shows its pages in the preview, whose "Imprimir" prints or writes them
    } modo = Formato;
    QString numero = kNumero;                   // what its pages print of the document
};

// The lines a document's writer gives it, and the tables the writers wrote.
int lineas_por_documento = 1;
QStringList tablas_escritas;

// A statement of a document's writer (the tables it writes, by insert or update or insert,
// are kept in `tablas_escritas`). A line ("insert into ..._detalle ... values (?, 1, ...")
// is written once per line of the document, items 1, 2, ...
void exec(fb::Database& db, const char* sql, const std::vector<fb::Value>& p = {}) {
    QString texto = QString::fromUtf8(sql);
    db.exec(texto, p);
    static const QRegularExpression tabla(QStringLiteral("^(?:update or )?insert into (\\w+)"));
    if (const auto m = tabla.match(texto); m.hasMatch() && !tablas_escritas.contains(m.captured(1)))
        tablas_escritas << m.captured(1);
    static const QRegularExpression linea(QStringLiteral("^insert into \\w+_detalle .* values \\(\\?, 1,"));
    if (linea.match(texto).hasMatch())
        for (int i = 2; i <= lineas_por_documento; ++i)
            db.exec(QString(texto).replace(QStringLiteral("values (?, 1,"), QStringLiteral("values (?, %1,").arg(i)), p);
}

void compra(fb::Database& db, int tipo) {
    compras::inserte(db, compras::Cabecera{.tipo = tipo, .id = kId, .numero = kNumero, .fecha = kDia});
    for (int i = 1; i <= lineas_por_documento; ++i)
        compras::inserte(db, compras::Linea{.tipo = tipo, .id = kId, .item = i});
    const compras::Tipo& t = compras::tipo(tipo);
    tablas_escritas << QString::fromLatin1(t.cabecera) << QString::fromLatin1(t.detalle);
}

// The voucher 7000 + tipo of document (tipo, kId), of third party 800: a debit and a credit.
void comprobante(fb::Database& db, int tipo) {
    exec(db, "update or insert into cuentas (cuen_cod, cuen_nom) values ('1105', 'Caja') matching (cuen_cod)");
    exec(db, "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
             "enco_tiporef, enco_idref, enco_concepto, enco_monto, terc_nit) "
             "values (?, 'CC', '0000', ?, ?, ?, ?, 'Prueba', 10, '800')",
         {7000 + tipo, QString::number(7000 + tipo), kDia.toString("yyyyMMdd"), tipo, kId});
    fb::Transaction tr(db);   // a voucher balances when its transaction commits
    db.exec(tr, "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, code_debito, code_credito, terc_nit) "
                "values (?, 1, '1105', 10, 0, '800')",
            {7000 + tipo});
    db.exec(tr, "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, code_debito, code_credito, terc_nit) "
                "values (?, 2, '1105', 0, 10, '800')",
            {7000 + tipo});
    tr.commit();
    if (!tablas_escritas.contains(QLatin1String("comprobante_detalle")))
        tablas_escritas << QStringLiteral("comprobante_detalle");
}

// Route sheet kId, a line per invoice (ids 79, 80, ...): an invoice goes on one line of one
// live sheet.
void rutero(fb::Database& db) {
    exec(db, "insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_nomcond) "
             "values (?, '0000', ?, ?, 'Conductor')",
         {kId, kNumero, kDia});
    for (int item = 1; item <= lineas_por_documento; ++item) {
        const int factura = 78 + item;
        const QString numero = QString::number(factura).rightJustified(8, QLatin1Char('0'));
        exec(db, "insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total) "
                 "values (?, 'FV', ?, ?, '800', '01', 10)",
             {factura, numero, kDia});
        exec(db, "insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant) values (?, ?, 'P1', '01', 1)",
             {factura, 1});
        exec(db, "insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero, rutd_nit, "
                 "rutd_valor) values (?, ?, ?, 'FV', ?, '800', 10)",
             {kId, item, factura, numero});
    }
}

std::vector<Ventana> ventanas_de_impresion() {
    const auto inv = [](QString TfdmInv::*campo) { return [campo] { fdmInv->*campo = QString::number(kId); }; };
    const auto cmp = [](QString Tfdmcmp::*campo) { return [campo] { fdmcmp->*campo = QString::number(kId); }; };
    const auto fact = [](QString Tfdmfact::*campo) { return [campo] { fdmfact->*campo = QString::number(kId); }; };
    const auto cja = [](QString Tfdmcja::*campo) { return [campo] { fdmcja->*campo = QString::number(kId); }; };
    const auto car = [](QString Tfdmcar::*campo) { return [campo] { fdmcar->*campo = QString::number(kId); }; };
    const auto cxp = [](QString Tfdmcxp::*campo) { return [campo] { fdmcxp->*campo = QString::number(kId); }; };
    return {
        // ---- purchasing
        {"Tfimprfacturac", 21, [](fb::Database& db) { compra(db, 21); comprobante(db, 21); }, cmp(&Tfdmcmp::id_factura_impr)},
        {"Tfimprremisionc", 22, [](fb::Database& db) { compra(db, 22); }, cmp(&Tfdmcmp::id_remision_impr)},
        {"Tfimprorden", 23, [](fb::Database& db) { compra(db, 23); }, cmp(&Tfdmcmp::id_orden_impr)},
        {"Tfimprdevolucionc", 24, [](fb::Database& db) { compra(db, 24); comprobante(db, 24); },
         cmp(&Tfdmcmp::id_devolucion_impr)},
        {"Tfimprcotizaci", 25, [](fb::Database& db) { compra(db, 25); }, cmp(&Tfdmcmp::id_cotizacion_impr)},
        // ---- inventory
        {"Tfimprajuste", 14,
         [](fb::Database& db) {
             exec(db, "insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha, bode_cod, terc_nit, ajus_conc, "
                      "ajus_noajustar) values (?, '0000', ?, ?, '01', '800', 'Conteo', 'N')",
                  {kId, kNumero, kDia});
             exec(db, "insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, "
                      "ajus_unidad, ajus_factor, ajde_costo) values (?, 1, 'P1', '01', 0, 2, 'UND', 1, 10)",
                  {kId});
             comprobante(db, 14);
         },
         inv(&TfdmInv::id_ajuste)},
        {"Tfimprentrada", 11,
         [](fb::Database& db) {
             exec(db, "insert into entradas (entr_id, tido_cod, pref_pre, bode_cod, entr_numero, entr_fecha, terc_nit, "
                      "entr_conc) values (?, 11, '0000', '01', ?, ?, '800', 'Compra')",
                  {kId, kNumero, kDia});
             exec(db, "insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_unidad, "
                      "ende_costo) values (?, 1, 'P1', '01', 1, 'UND', 10)",
                  {kId});
             comprobante(db, 11);
         },
         inv(&TfdmInv::id_entrada)},
        {"Tfimprsalida", 12,
         [](fb::Database& db) {
             exec(db, "insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, terc_nit, "
                      "sali_conc) values (?, 12, '0000', '01', ?, ?, '800', 'Consumo')",
                  {kId, kNumero, kDia});
             exec(db, "insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad, "
                      "sade_costo) values (?, 1, 'P1', '01', 1, 'UND', 10)",
                  {kId});
             comprobante(db, 12);
         },
         inv(&TfdmInv::id_salida)},
        {"Tfimprtrasferen", 13,
         [](fb::Database& db) {
             exec(db, "insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, "
                      "terc_nit, tran_conc) values (?, '0000', '01', '02', ?, ?, '800', 'Traslado')",
                  {kId, kNumero, kDia});
             exec(db, "insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_cant, tras_unidad, "
                      "tras_factor, tras_costo) values (?, 1, 'P1', 1, 'UND', 1, 10)",
                  {kId});
         },
         inv(&TfdmInv::id_traslado)},
        {"Tfimprreserva", 17,
         [](fb::Database& db) {
             exec(db, "insert into reservas (rese_id, pref_pre, rese_numero, rese_fecha, rese_vence, rese_conc, terc_nit, "
                      "bode_cod) values (?, '0000', ?, ?, ?, 'Separado', '800', '01')",
                  {kId, kNumero, kDia, kDia.addDays(5)});
             exec(db, "insert into reservas_detalle (rese_id, rsde_item, arti_cod, bode_cod, rdse_cant, rsde_unidad) "
                      "values (?, 1, 'P1', '02', 1, 'UND')",
                  {kId});
         },
         inv(&TfdmInv::id_reserva)},
        {"Tfimprensamble", 15,
         [](fb::Database& db) {
             exec(db, "insert into ensambles (ensa_id, pref_pre, ensa_numero, ensa_fecha, bode_cod, ensa_codbar, "
                      "ensa_cant, ensa_unidad, ensa_costo, ensa_conc) values (?, '0000', ?, ?, '01', 'P1', 1, 'UND', 10, "
                      "'Armado')",
                  {kId, kNumero, kDia});
             exec(db, "insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_unidad, "
                      "esde_factor, esde_costo) values (?, 1, 'P2', '01', 1, 'UND', 1, 10)",
                  {kId});
             comprobante(db, 15);
         },
         inv(&TfdmInv::id_ensamble)},
        {"Tfimprdesensamble", 16,
         [](fb::Database& db) {
             exec(db, "insert into desensambles (dese_id, pref_pre, dese_numero, dese_fecha, bode_cod, dese_codbar, "
                      "dese_cant, dese_unidad, dese_conc) values (?, '0000', ?, ?, '01', 'P1', 1, 'UND', 'Despiece')",
                  {kId, kNumero, kDia});
             exec(db, "insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_unidad, "
                      "dede_costo) values (?, 1, 'P2', '01', 1, 'UND', 10)",
                  {kId});
             comprobante(db, 16);
         },
         inv(&TfdmInv::id_desensamble)},
        {"Tfimprordeninv", 18,
         [](fb::Database& db) {
             exec(db, "insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, orin_conc, bode_cod, "
                      "orin_boddes) values (?, '0000', ?, ?, 'Pedido', '01', '02')",
                  {kId, kNumero, kDia});
             exec(db, "insert into ordeninventario_detalle (orin_id, orid_item, arti_cod, bode_cod, orid_cant, "
                      "orid_unidad, orin_costo) values (?, 1, 'P1', '01', 1, 'UND', 10)",
                  {kId});
         },
         inv(&TfdmInv::id_orden_inventario)},
        {"Tfimprplanprod", 27,
         [](fb::Database& db) {
             exec(db, "insert into plan_produccion (plpr_id, plpr_pref, plpr_numero, plpr_fecini, plpr_fecfin, plpr_conc, "
                      "plpr_bodori) values (?, '0000', ?, ?, ?, 'Produccion', '01')",
                  {kId, kNumero, kDia, kDia.addDays(10)});
             exec(db, "insert into plan_produccion_det (plpr_id, plpd_item, arti_cod, plpd_cant, plpd_unidad, plpd_factor) "
                      "values (?, 1, 'P1', 5, 'UND', 1)",
                  {kId});
         },
         inv(&TfdmInv::id_plan_produccion)},
        // ---- sales
        {"Tfimprfactura", 31,
         [](fb::Database& db) {
             exec(db, "insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, bode_cod, "
                      "fact_trm, fact_subtotal, fact_total, vend_cod) values (?, '0000', ?, ?, ?, '800', '01', 1, 10, 10, 5)",
                  {kId, kNumero, kDia, kDia});
             exec(db, "insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, "
                      "fade_factor, fade_prunit, fade_total) values (?, 1, 'P1', '01', 1, 'UND', 1, 10, 10)",
                  {kId});
         },
         fact(&Tfdmfact::id_factura_impr)},
        {"Tfimprbonopago", 68,
         [](fb::Database& db) {
             exec(db, "insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod) "
                      "values (78, 'FB', '00000078', ?, '800', '01')",
                  {kDia});
             exec(db, "insert into bonos_pago (bopa_id, bopa_factura, bopa_pref, bopa_numero, bopa_item, bopa_monto) "
                      "values (?, 78, '0000', ?, 1, 10)",
                  {kId, kNumero});
         },
         fact(&Tfdmfact::id_bono_pago)},
        {"Tfimprpedido", 34,
         [](fb::Database& db) {
             exec(db, "insert into pedidos (pedi_id, terc_nit, tido_cod, pref_pre, pedi_numero, pedi_fecha, pedi_trm) "
                      "values (?, '800', 34, '0000', ?, ?, 1)",
                  {kId, kNumero, kDia});
             exec(db, "insert into pedidos_detalle (pedi_id, pede_item, arti_cod, bode_cod, pede_cant, pede_unidad, "
                      "pede_prunit, pede_total) values (?, 1, 'P1', '01', 1, 'UND', 10, 10)",
                  {kId});
         },
         fact(&Tfdmfact::id_pedido_impr)},
        {"Tfimprremision", 32,
         [](fb::Database& db) {
             exec(db, "insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, bode_cod, "
                      "revt_total) values (?, '0000', ?, ?, '800', '01', 10)",
                  {kId, kNumero, kDia});
             exec(db, "insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, bode_cod, rvde_cant, "
                      "rvde_unidad, rvde_prunit, rvde_total) values (?, 1, 'P1', '01', 1, 'UND', 10, 10)",
                  {kId});
         },
         fact(&Tfdmfact::id_remision_impr)},
        {"Tfimprdevolucion", 33,
         [](fb::Database& db) {
             exec(db, "insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
                      "devt_total) values (?, '0000', ?, ?, '800', '01', 10)",
                  {kId, kNumero, kDia});
             exec(db, "insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant, "
                      "dvde_unidad, dvde_prunit, dvde_total) values (?, 1, 'P1', '01', 1, 'UND', 10, 10)",
                  {kId});
         },
         fact(&Tfdmfact::id_devolucion_venta)},
        // ---- cash
        {"Tfimprrecicaja", 61,
         [](fb::Database& db) {
             exec(db, "insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id, cobr_cod, "
                      "reca_monto) values (?, '0000', ?, ?, '800', 1, 7, 10)",
                  {kId, kNumero, kDia});
             exec(db, "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values (?, 1, 1, 10)", {kId});
             comprobante(db, 61);
         },
         cja(&Tfdmcja::id_recibo_impr)},
        {"Tfimprreciprov", 65,
         [](fb::Database& db) {
             exec(db, "insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id, "
                      "vend_cod, rcpr_monto) values (?, '0000', ?, ?, '800', 1, 7, 10)",
                  {kId, kNumero, kDia});
             exec(db, "insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, rppa_monto) values (?, 1, 1, 10)",
                  {kId});
         },
         cja(&Tfdmcja::id_recibo_prov_impr)},
        {"Tfimpregreso", 62,
         [](fb::Database& db) {
             exec(db, "insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_monto, "
                      "egre_tipo) values (?, 62, '0000', ?, ?, '800', 10, '1')",
                  {kId, kNumero, kDia});
             exec(db, "insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) values (?, 1, 1, 1, 10)",
                  {kId});
             comprobante(db, 62);
         },
         cja(&Tfdmcja::id_egreso_impr)},
        // ---- receivables
        {"Tfimprimenotadebitocar", 41,
         [](fb::Database& db) {
             exec(db, "insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_vence, "
                      "ndcl_conc, ndcl_monto, ndcl_trm, cobr_cod) values (?, '800', '0000', ?, ?, ?, 'Intereses', 10, 1, 7)",
                  {kId, kNumero, kDia, kDia});
             comprobante(db, 41);
         },
         car(&Tfdmcar::id_nota_debito)},
        {"Tfimprimenotacreditocar", 42,
         [](fb::Database& db) {
             exec(db, "insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_conc, "
                      "nccl_monto, nccl_trm, cobr_cod) values (?, '800', '0000', ?, ?, 'Descuento', 10, 1, 7)",
                  {kId, kNumero, kDia});
             comprobante(db, 42);
         },
         car(&Tfdmcar::id_nota_credito)},
        {"Tfimprimeplicacion", 43,
         [](fb::Database& db) {
             exec(db, "insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_concepto, "
                      "cobr_cod) values (?, '800', '0000', ?, ?, 'Cruce', 7)",
                  {kId, kNumero, kDia});
             exec(db, "insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_prefijo, "
                      "acde_numero, acde_aplicado) values (?, 1, 41, ?, '0000', ?, 10)",   // the debit note above
                  {kId, kId, kNumero});
         },
         car(&Tfdmcar::id_aplicacion)},
        {"Tfimprimeanticiposcar", 45,
         [](fb::Database& db) {
             exec(db, "insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_conc, "
                      "ancl_base) values (?, '800', '0000', ?, ?, 'Anticipo', 10)",
                  {kId, kNumero, kDia});
         },
         car(&Tfdmcar::id_anticipo)},
        // ---- payables
        {"Tfimprnotadbp", 51,
         [](fb::Database& db) {
             exec(db, "insert into notas_debito_proveedor (ndpr_id, terc_nit, pref_pre, ndpr_numero, ndpr_fecha, ndpr_conc, "
                      "ndpr_monto, ndpr_vence) values (?, '800', '0000', ?, ?, 'Fletes', 10, ?)",
                  {kId, kNumero, kDia, kDia});
             comprobante(db, 51);
         },
         cxp(&Tfdmcxp::id_nota_debito)},
        {"Tfimprnotacrp", 52,
         [](fb::Database& db) {
             exec(db, "insert into notas_credito_proveedor (ncpr_id, terc_nit, pref_pre, ncpr_numero, ncpr_fecha, ncpr_conc, "
                      "ncpr_monto) values (?, '800', '0000', ?, ?, 'Descuento', 10)",
                  {kId, kNumero, kDia});
             comprobante(db, 52);
         },
         cxp(&Tfdmcxp::id_nota_credito)},
        {"Tfimpranticipoprv", 55,
         [](fb::Database& db) {
             exec(db, "insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_conc, "
                      "anpr_base) values (?, '800', '0000', ?, ?, 'Anticipo', 10)",
                  {kId, kNumero, kDia});
         },
         cxp(&Tfdmcxp::id_anticipo)},
        {"Tfimpraplicacionp", 53,
         [](fb::Database& db) {
             exec(db, "insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit, appr_conc) "
                      "values (?, '0000', ?, ?, '800', 'Cruce')",
                  {kId, kNumero, kDia});
             exec(db, "insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, "
                      "appd_aplicado, appd_prefijo, appd_numero) values (?, 1, 51, ?, 10, '0000', ?)",   // the note above
                  {kId, kId, kNumero});
             comprobante(db, 53);
         },
         cxp(&Tfdmcxp::id_aplicacion)},
        {"Tfimprdevcheque", 77,
         [](fb::Database& db) {
             exec(db, "update or insert into bancos (banc_cod, banc_nombre) values ('01', 'Banco Uno') matching (banc_cod)");
             exec(db, "update or insert into cuentas_banco (cuba_cod, cuba_numero, banc_cod, cuba_codcta) "
                      "values ('CTA1', '123-45', '01', 'C1') matching (cuba_cod)");
             exec(db, "insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, cuba_cod, dvch_monto, "
                      "dvch_conc, terc_nit) values (?, '0000', ?, ?, 'CTA1', 10, 'Sin fondos', '800')",
                  {kId, kNumero, kDia});
             comprobante(db, 77);
         },
         [] { fdmbnc->id_devolucion_cheque = QString::number(kId); }},
        // ---- points and samples
        {"Tfimpredencion", 81,
         [](fb::Database& db) {
             exec(db, "insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, "
                      "ptcl_cr) values (0, '800', ?, 31, 7, 40, 0)",
                  {kDia.addDays(-10)});
             exec(db, "insert into puntos_premios (ptpr_cod, ptpr_nombre, ptpr_puntos) values ('PR1', 'Licuadora', 10)");
             exec(db, "insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptpr_cod, "
                      "ptre_puntos) values (?, '0000', ?, ?, '800', 'PR1', 10)",
                  {kId, kNumero, kDia});
         },
         [] { fdmter->redencion_elegida = QString::number(kId); }},
        {"Tfimpredencionv", 81,
         [](fb::Database& db) {
             exec(db, "insert into puntos_vendedor (ptvt_id, vend_cod, ptvt_fecha, ptvt_tipodoc, ptvt_iddoc, ptvt_db, "
                      "ptvt_cr, ptvt_saldo) values (0, 5, ?, 31, 9, 50, 0, 0)",
                  {kDia.addDays(-3)});
             exec(db, "insert into puntos_vend_redencion (ptvr_id, ptvr_numero, ptvr_fecha, ptvr_vend, ptvr_puntos, "
                      "ptvr_premio) values (?, ?, ?, 5, 10, 'Premio')",
                  {kId, kNumero, kDia});
         },
         [] { fdmter->redencion_elegida = QString::number(kId); }},
        {"Tfimprentregam", 48,
         [](fb::Database& db) {
             exec(db, "insert into entrega_muestras (enmu_id, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod) "
                      "values (?, '0000', ?, ?, 5, '01')",
                  {kId, kNumero, kDia});
             exec(db, "insert into entrega_muestras_detalle (enmu_id, enmd_item, arti_cod, bode_cod, enmd_cant, "
                      "enmd_unidad, enmd_factor) values (?, 1, 'P1', '01', 1, 'UND', 1)",
                  {kId});
             comprobante(db, 48);
         },
         fact(&Tfdmfact::id_entrega_muestras)},
        // ---- route sheets
        {"Tfimprutero", 37, rutero, fact(&Tfdmfact::id_rutero_impr)},
        // ---- prints of their own layout
        {"Tfimpruteroart", 0, nullptr, fact(&Tfdmfact::id_rutero_impr), Ventana::Vista},   // the sheet above
        {"Tfimprcomproba", 1,
         [](fb::Database& db) { comprobante(db, 0); },
         [] { fdmcnt->consecutivo_comprobante = QStringLiteral("7000"); }, Ventana::Dialogo, QStringLiteral("7000")},
        {"Tfimprrevision", 0,
         [](fb::Database& db) {
             exec(db, "insert into lista_precios (lipr_cod, lipr_nom) values (61, 'Mostrador')");
             exec(db, "insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_fecha, rvpr_lista) "
                      "values (?, '0000', ?, ?, 61)",
                  {kId, kNumero, kDia});
             exec(db, "insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo) "
                      "values (?, 1, 'P1', 10, 11)",
                  {kId});
         },
         fact(&Tfdmfact::id_revision_impr), Ventana::Dialogo},
        {"Tfimprarticulo", 36,
         [](fb::Database& db) {
             // One label a unit in stock.
             exec(db, "insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, "
                      "mvar_idref, mvar_item, mvar_cant, mvar_costo) values (0, 'P1', '01', current_date, 11, 1, 1, 1, 10)");
             exec(db, "insert into articulos_reporte (arti_cod, arre_orden) values ('P1', 1)");
         },
         [] {
             fdmArt->rotulos_documento = true;
             fdmfact->id_revision_precios = QString::number(kId);
             fdm->articulo_elegido = QStringLiteral("P1");
         },
         Ventana::AlAbrir, QStringLiteral("P1")},
    };
}

class RegistryPrintTest : public InventoryPrintTest {
protected:
    void SetUp() override {
        InventoryPrintTest::SetUp();
        // The loading list's templates the program ships, where its print reads them.
        using D = Tfimpruteroart::Disposicion;
        for (D d : {D::Grupos, D::Separadas, D::Cantidades})
            ASSERT_TRUE(report::guardar(Tfimpruteroart::diseno_propio(d), s.directorio.filePath(Tfimpruteroart::plantilla(d))));
        exec(db, "update configuracion set conf_valor = 'NO' where conf_propiedad = 'PREVISUALIZAR IMPRESION DE DOCUMENTOS'");
        for (const char* categoria : {"FACTURAS", "PEDIDOS", "REMISIONES"})
            exec(db, "update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                     "values ('FACTURACION', ?, 'CODIGO DE LA SEGUNDA IMPRESORA', 'Predeterminada') "
                     "matching (conf_modulo, conf_categoria, conf_propiedad)",
                 {QString::fromLatin1(categoria)});
        exec(db, "insert into vendedores (vend_cod, vend_nombre, vend_estado) values (5, 'Vera Vendedora', 'A')");
        exec(db, "update or insert into cobradores (cobr_cod, cobr_nom) values (7, 'Cobrador') matching (cobr_cod)");
        exec(db, "update or insert into cajas (caja_id, caja_nombre) values (1, 'Caja general') matching (caja_id)");
        exec(db, "update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'Efectivo') matching (fopa_id)");
        s.dm->cargue_configuracion();
    }

    // The format of `tipo` and "0000" prints NUMERO (the format is made when there is none).
    void con_numero(int tipo) {
        if (db.scalar("select count(*) from formatos where tido_cod = ? and pref_pre = '0000'", {tipo}).toInt() == 0)
            formatos::formato(db, {.prefijo = "0000", .documento = tipo});
        if (db.scalar("select count(*) from formato_datos where tido_cod = ? and pref_pre = '0000' and dafo_dato = 'NUMERO' "
                      "and dafo_imprime = 'S'",
                      {tipo})
                .toInt()
            > 0)
            return;
        const int item = db.scalar("select coalesce(max(dafo_item), 0) + 1 from formato_datos where tido_cod = ? "
                                   "and pref_pre = '0000'",
                                   {tipo})
                             .toInt();
        formatos::dato(db, "0000", item, {.dato = "NUMERO", .posx = 700, .posy = 10, .documento = tipo});
    }

    // Opens window v by its class name as the program does, after its hand-off; `guion`
    // then drives it: F2 (none for a window that prints as it opens), and Esc when it is
    // still open after `siguen`, the modal windows it opens meanwhile, and `mas`, what the
    // script answers after them.
    void abra(const Ventana& v, const std::vector<std::function<void(kit::Window*)>>& siguen,
              const std::function<void()>& mas = {}, Qt::Key imprime = Qt::Key_F2) {
        v.traspaso();
        // A window that prints as it opens does so while its driver waits to run (both
        // start once it shows), and closes itself once printed: its driver does nothing.
        const bool tecla = v.modo != Ventana::AlAbrir;
        guion.modal([tecla, imprime](kit::Window* w) {
            if (!tecla)
                return;
            if (w->isVisible())
                QTest::keyClick(w, imprime);
            if (w->isVisible())
                QTest::keyClick(w, Qt::Key_Escape);
        });
        for (const auto& s : siguen)
            guion.modal(s);
        if (mas)
            mas();
        ventanas::abra_modal(QString::fromLatin1(v.clase), s.principal);
        vuelva(s);
    }
    static QString texto_pdf(const QString& ruta) {
        QProcess p;
        p.start("pdftotext", {"-layout", ruta, "-"});
        return p.waitForFinished(60000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }
};

// The options dialog offered without printers: on the preview, "Archivo" available; it
// writes `pdf` as a PDF.
std::function<void(kit::Window*)> a_pdf(const QString& pdf) {
    return [pdf](kit::Window* d) {
        expectOfferedWithoutPrinters(d);
        expectWholeInView(d);
        chooseAsPdf(d, pdf);
    };
}

// The preview's "Imprimir", answered by what the script holds next.
void imprima_vista(kit::Window* w) {
    EXPECT_TRUE(qobject_cast<page::TFormMyPreview*>(w));
    if (auto* b = w->findChild<QToolButton*>("SBImprimir"))
        b->click();
}

TEST_F(RegistryPrintTest, EveryPrintWindowPrintsWithoutPrintersAndOnTheOnePrinter) {
    const std::vector<Ventana> tabla = ventanas_de_impresion();
    QStringList registradas, tabuladas;
    for (const QString& c : ventanas::clases())
        if (c.startsWith("Tfimpr"))
            registradas << c;
    for (const Ventana& v : tabla)
        tabuladas << QString::fromLatin1(v.clase);
    registradas.sort();
    tabuladas.sort();
    EXPECT_EQ(registradas, tabuladas);   // every print window of the program has its row

    QTemporaryDir dir;
    for (const Ventana& v : tabla) {
        SCOPED_TRACE(v.clase);
        if (v.documento)
            v.documento(db);
        if (v.tipo)
            con_numero(v.tipo);
        const int mensajes = int(guion.shown().size());

        // No printer: the options dialog on the preview, "Archivo" as PDF writes the document.
        const QString pdf = dir.filePath(QString::fromLatin1(v.clase) + ".pdf");
        {
            page::PrinterScript ninguna;
            if (v.modo == Ventana::Vista) {
                abra(v, {imprima_vista}, [&] { guion.printToFile(pdf); });
            } else {
                abra(v, {a_pdf(pdf)});
            }
            EXPECT_TRUE(ninguna.jobs().isEmpty());
        }
        EXPECT_TRUE(texto_pdf(pdf).contains(v.numero)) << guion.texts().mid(mensajes).join('|').toStdString();
        EXPECT_EQ(guion.unused(), 0);

        // One printer: one job, a dialog only where the window always shows one.
        {
            page::PrinterScript una;
            una.install("Laser", "", true);
            switch (v.modo) {
            case Ventana::Dialogo:
                abra(v, {[](kit::Window* d) {
                    expectWholeInView(d);
                    EXPECT_TRUE(d->findChild<QRadioButton*>("PrinterRB")->isChecked());
                    d->findChild<QPushButton*>("bbtnOK")->click();
                }});
                break;
            case Ventana::Vista:
                abra(v, {imprima_vista}, [&] { guion.yes(); });
                break;
            default:
                abra(v, {});
            }
            ASSERT_EQ(una.jobs().size(), 1) << guion.texts().mid(mensajes).join('|').toStdString();
            EXPECT_EQ(una.jobs()[0].printer, "Laser");
            EXPECT_TRUE(una.jobs()[0].document.pages.front().readingOrder().join(' ').contains(v.numero));
        }
        EXPECT_EQ(guion.unused(), 0);
        const QStringList dichos = guion.texts().mid(mensajes);
        EXPECT_FALSE(dichos.contains("No hay impresoras instaladas.")) << dichos.join('|').toStdString();
        EXPECT_FALSE(dichos.contains("No se encontró el formato de impresión.")) << dichos.join('|').toStdString();
    }
}

// ---------------------------------------------------------------- long values

const QString kTelefonos = QStringLiteral("601 555 0100 - 315 555 0199");
const QString kNitCompania = QStringLiteral("900.123.456-7");
const QString kDireccionCompania = QStringLiteral("Avenida Carrera 68 No. 75A-50 Bodega 12 Parque Industrial");
const Decimal kMonto = *Decimal::parse(QStringLiteral("4178748271.91"));

// A text of n characters: the beginning of a long name, its last character "#" (so a text
// read back from a print shows whether it was printed to its end).
const QString kNombre = QStringLiteral("Distribuidora de Herramientas y Ferreteria Industrial Andina Ltda");
QString largo(int n) {
    return kNombre.left(n - 1) + QLatin1Char('#');
}

// Where the rows of a print read back (`filas`) cut a text: `valor` is read from every place
// its first six characters show, along its row and, where the row ends before the text
// does, on from the same column of the next row; a text goes on to the next row only
// between two words. The text is whole when it is read to its end or up to `fin`.
QStringList cortes(const QStringList& filas, const QString& valor, QChar fin = {}) {
    QStringList malos;
    const QString inicio = valor.left(6);
    for (qsizetype i = 0; i < filas.size(); ++i)
        for (qsizetype p = filas[i].indexOf(inicio); p >= 0; p = filas[i].indexOf(inicio, p + 1)) {
            qsizetype k = 0, fila = i, col = p;
            for (;;) {
                const QString& f = filas[fila];
                while (col < f.size() && k < valor.size() && f[col] == valor[k])
                    ++col, ++k;
                if (k == valor.size() || (!fin.isNull() && col < f.size() && f[col] == fin))
                    break;   // whole
                const QString leido = valor.left(k);
                if (valor[k] != QLatin1Char(' ') && !leido.endsWith(QLatin1Char(' '))) {
                    malos << QStringLiteral("«%1» (row %2)").arg(leido).arg(i + 1);
                    break;
                }
                qsizetype r = k;
                while (r < valor.size() && valor[r] == QLatin1Char(' '))
                    ++r;
                // The rest starts near the column the text started at, on one of the next rows.
                qsizetype donde = -1;
                for (qsizetype g = fila + 1; g < filas.size() && g <= fila + 2 && donde < 0; ++g) {
                    for (qsizetype c = std::max<qsizetype>(0, p - 3); c <= p + 3 && c < filas[g].size(); ++c)
                        if (filas[g].mid(c).startsWith(valor.mid(r, 1))) {
                            donde = c;
                            fila = g;
                            break;
                        }
                }
                if (donde < 0) {
                    malos << QStringLiteral("«%1» (row %2)").arg(leido).arg(i + 1);
                    break;
                }
                k = r;
                col = donde;
            }
        }
    return malos;
}

// Long values in every row of `tabla`: each text column of 30 characters or more that no
// key holds (primary, foreign or unique) gets a text as long as the column (60 characters at most; a phone column
// the phone numbers), each amount column (2 decimals, 15 digits or more; not a rate, a
// factor nor a quantity) 987,654,321.98; a unit column of eight characters or more "SERVICIO".
void alargue(fb::Database& db, const QString& tabla) {
    fb::Statement st(db, QStringLiteral(
        "select trim(r.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_scale, 0), "
        "coalesce(f.rdb$field_precision, 0), coalesce(f.rdb$character_length, 0), coalesce(f.rdb$field_sub_type, 0) "
        "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where r.rdb$relation_name = ? and f.rdb$computed_blr is null and not exists ("
        "select 1 from rdb$index_segments s join rdb$relation_constraints c on c.rdb$index_name = s.rdb$index_name "
        "where c.rdb$relation_name = r.rdb$relation_name and s.rdb$field_name = r.rdb$field_name)"));
    st.bind(0, fb::Value(tabla.toUpper()));
    st.execute();
    QStringList sets;
    std::vector<fb::Value> valores;
    // Rates, exchange rates, factors and quantities kept with 2 decimals stay as they are.
    static const QRegularExpression tasa(QStringLiteral("POR|TRM|TASA|FACTOR|CANT|PESO|DIAS|PUNTOS|_RTCREE$"));
    while (st.next()) {
        const QString col = st.value(0).toString();
        const int tipo = int(st.value(1).toInt()), escala = int(st.value(2).toInt()), precision = int(st.value(3).toInt());
        const int n = int(st.value(4).toInt()), subtipo = int(st.value(5).toInt());
        if ((tipo == 37 || tipo == 14) && n >= 8 && col.endsWith(QLatin1String("UNIDAD"))) {
            sets << col + QStringLiteral(" = ?");
            valores.emplace_back(QStringLiteral("SERVICIO"));
        } else if ((tipo == 37 || tipo == 14) && n >= 30) {
            sets << col + QStringLiteral(" = ?");
            valores.emplace_back(col.contains(QLatin1String("TEL")) ? kTelefonos : largo(std::min(n, 60)));
        } else if (tipo == 261 && subtipo == 1) {
            sets << col + QStringLiteral(" = ?");
            valores.emplace_back(largo(60));
        } else if ((tipo == 16 || tipo == 8) && escala == -2 && precision >= 15 && !tasa.match(col).hasMatch()) {
            sets << col + QStringLiteral(" = ?");
            valores.emplace_back(kMonto);
        }
    }
    if (!sets.isEmpty())
        db.exec(QStringLiteral("update %1 set %2").arg(tabla, sets.join(QStringLiteral(", "))), valores);
}

// Every print format the company database ships, printed by its window for a document of its own
// with three lines and long values (texts as long as their columns, amounts of thousands of
// millions, units "SERVICIO", the company's name, address, phones and tax id and the user's name
// long too; the route sheet also on its valued copy's format, the payment voucher also on the
// cheque's, the accounting voucher on its format "0000", the supplier application also with one
// and with six applied documents over four voucher lines): on every page each run stands in a box of
// its own on the sheet and no figure is cut short; read back from its PDF, no long text, unit or
// amount in words is cut short or split inside a word where it goes on to another row.
TEST_F(RegistryPrintTest, EveryShippedFormatPrintsLongValuesEachInABoxOfItsOwn) {
    lineas_por_documento = 3;
    for (const char* t : {"TERCEROS", "ARTICULO", "BODEGA", "CUENTAS", "VENDEDORES", "COBRADORES", "CAJAS",
                          "FORMAS_PAGO", "BANCOS", "PROVEEDORES", "PUNTOS_PREMIOS", "LISTA_PRECIOS", "SUCURSALES"})
        alargue(db, QString::fromLatin1(t));
    s.principal->nombre_compania = largo(60);
    s.principal->direccion_compania = kDireccionCompania;
    s.principal->telefonos_compania = kTelefonos;
    s.principal->nit_compania = kNitCompania;
    s.principal->encabezado_compania = largo(60);
    s.dm->nombre_usuario = largo(60);
    const QStringList figuras{kTelefonos, kNitCompania, QStringLiteral("4,178,748,271.91"),
                              QStringLiteral("$4,178,748,271.91"), kNumero};

    const QString letras = s.dm->numero_a_letras(kMonto);
    QStringList impresos;
    // Prints v's document on the format of series `serie` and holds it against the sheet and
    // its read-back; its first page shows `numero` (the document's number but on a cheque).
    const auto revise = [&](const Ventana& v, const QString& serie, const QString& numero) {
        page::PrinterScript una;
        una.install("Laser", "", true);
        if (v.modo == Ventana::Dialogo) {
            // The voucher: its type prints on a format, F10 on the format "0000".
            db.exec("update tipo_comprobante set tico_formato = 'S'");
            abra(v, {[](kit::Window* d) { d->findChild<QPushButton*>("bbtnOK")->click(); }}, {}, Qt::Key_F10);
        } else
            abra(v, {});
        ASSERT_EQ(una.jobs().size(), 1) << guion.texts().join('|').toStdString();
        const page::Document& d = una.jobs()[0].document;
        EXPECT_TRUE(d.pages.front().readingOrder().join(' ').contains(numero));
        hoja::dentro(d);
        hoja::sin_encimar(d);
        hoja::cifras_enteras(d, figuras);
        // Read back from the PDF: names, descriptions, addresses, units and the amount in words whole.
        const QString pdf = s.directorio.filePath(QStringLiteral("largo%1%2.pdf").arg(v.tipo).arg(serie));
        ASSERT_TRUE(page::writePdf(d, pdf));
        const QStringList filas = texto_pdf(pdf).split(QLatin1Char('\n'));
        QStringList malos = cortes(filas, kNombre, QLatin1Char('#')) + cortes(filas, letras) + cortes(filas, kDireccionCompania);
        for (qsizetype i = 0; i < filas.size(); ++i)
            for (qsizetype p = filas[i].indexOf(QLatin1String("SERV")); p >= 0; p = filas[i].indexOf(QLatin1String("SERV"), p + 1))
                if ((p == 0 || !filas[i][p - 1].isLetter()) && filas[i].mid(p, 8) != QLatin1String("SERVICIO"))
                    malos << QStringLiteral("«%1» (row %2)").arg(filas[i].mid(p, 8).trimmed()).arg(i + 1);
        EXPECT_TRUE(malos.isEmpty()) << v.clase << " " << serie.toStdString() << " cuts " << malos.join(", ").toStdString()
                                     << "\n" << filas.join('\n').toStdString();
        impresos << QStringLiteral("%1 %2").arg(v.tipo).arg(serie);
    };
    for (const Ventana& v : ventanas_de_impresion()) {
        if ((v.modo != Ventana::Formato && v.modo != Ventana::Dialogo) || !v.documento || v.tipo == 0)
            continue;
        if (db.scalar("select count(*) from formatos where tido_cod = ? and pref_pre = '0000'", {v.tipo}).toInt() == 0)
            continue;   // a type the database ships no format for
        SCOPED_TRACE(v.clase);
        tablas_escritas.clear();
        v.documento(db);
        for (const QString& t : tablas_escritas)
            alargue(db, t);
        revise(v, QStringLiteral("0000"), v.numero);
        if (v.tipo == 37) {
            fdmfact->rutero_valorizado = true;
            revise(v, QStringLiteral("VALR"), v.numero);
            fdmfact->rutero_valorizado = false;
        }
        if (v.tipo == 62) {
            // Paid by cheque 777 of the bank series "0000": the voucher prints on the cheque's format.
            exec(db, "update or insert into cuentas_banco (cuba_cod, cuba_numero, cuba_codcta) values ('B1', '123-45', '001') "
                     "matching (cuba_cod)");
            exec(db, "insert into egresos_banco (egre_id, egba_item, egba_cuenta, egba_numero, egba_monto, egba_tipobco, "
                     "egba_fecha, prba_pref, egba_benef, egba_conc) values (?, 1, 'B1', '777', 10, 72, ?, '0000', 'B', 'C')",
                 {kId, kDia.addDays(27)});   // a day of two digits
            alargue(db, QStringLiteral("EGRESOS_BANCO"));
            exec(db, "update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                     "values ('CAJA', 'EGRESOS', 'IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO', 'SI') "
                     "matching (conf_modulo, conf_categoria, conf_propiedad)");
            s.dm->cargue_configuracion();
            revise(v, QStringLiteral("cheque"), QStringLiteral("777"));
        }
        if (v.tipo == 53) {
            // Four voucher lines, under one applied document and under six.
            fb::Transaction tr(db);
            for (int i : {3, 4})
                db.exec(tr, "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, code_debito, code_credito, "
                            "terc_nit) values (7053, ?, '1105', ?, ?, '800')",
                        {i, i == 3 ? 10 : 0, i == 3 ? 0 : 10});
            tr.commit();
            alargue(db, QStringLiteral("COMPROBANTE_DETALLE"));
            exec(db, "delete from aplicacion_proveedor_detalle where appr_id = ? and appd_item > 1", {kId});
            revise(v, QStringLiteral("0000-1"), v.numero);
            for (int i = 2; i <= 6; ++i)
                exec(db, "insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, "
                         "appd_aplicado, appd_prefijo, appd_numero) values (?, ?, 51, ?, 10, '0000', ?)",
                     {kId, i, kId, kNumero});
            alargue(db, QStringLiteral("APLICACION_PROVEEDOR_DETALLE"));
            revise(v, QStringLiteral("0000-6"), v.numero);
        }
    }
    lineas_por_documento = 1;
    EXPECT_GE(impresos.size(), 30) << impresos.join(", ").toStdString();
}

} // namespace
