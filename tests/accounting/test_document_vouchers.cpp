// The voucher of every document the program posts, on the test company: each kind walked
// through its posting procedure (local and NIIF, on the accounts' equivalences) into its
// voucher, which carries the document's number, names the article on every inventory
// line and passes the voucher editor's line check untouched; a document with nothing to
// post makes no voucher and takes no number; and what annulling a posted document, and
// revoking the annulment, does to its voucher in an open and in a locked period.

#include "support.h"
#include "support/testdb.h"

#include "accounting/edtmovimien.h"

#include <QDate>
#include <QSet>

using namespace cnttest;

namespace {

// One kind of posted document: its header table and columns, its posting procedures, the
// header of an instance (parameters: id, number) and what gives it something to post
// (statements with the id as their one parameter).
struct Documento {
    // The key that ties an entry to the rest: poste looks up contabilizacion_tipos and the
    // interface table by it, and comprobante finds the voucher by it in enco_tiporef. It need not
    // be the kind stored in the header row: the entry of kind 49 inserts its header with tido_cod
    // 48 and is still posted and looked up as 49.
    int tipo;
    // The ids go up in twos, from 7100 to 7146, so that each id + 1 stays free for the empty
    // instance. A new entry needs an even id of its own, because the lookup in errores goes by the
    // id alone, without the kind.
    int id;   // of the instance with content; id + 1 is the empty one
    // The names of the table and its columns are pasted into the SQL text by annul, since
    // identifiers cannot be bound as parameters. They must therefore be exact names and not user
    // text.
    const char* tabla;
    const char* col_id;
    const char* col_numero;
    const char* col_anulado;
    // A selectable procedure called with the document's id and the interface's id. It answers a
    // row with an error code and idc, the key that the NIIF procedure and contabiliza_pendiente
    // are then given.
    const char* local;
    // Takes idc as a third argument and so can only run after the local procedure has answered
    // one. Kinds 48, 49 and 81 have none, and the tests then skip the comparison of the two parts.
    const char* niif;   // nullptr: no NIIF posting
    // The first question mark is the id and the second the number, wherever they fall in the
    // column list, because cree binds them by position. Any other value, such as the date or the
    // third party, has to be written out in the statement.
    const char* cabecera;
    std::vector<const char*> contenido;
};

// In this order: the entry gives the stock the later documents take out; the application
// of customer notes takes the notes before it.
const std::vector<Documento>& documentos() {
    // Built on the first call and shared by the tests. Order is not the only tie between entries,
    // since some name others by literal id. Kind 43 applies 119 of note 7124 and -119 of note
    // 7126, each being 100 plus 19 of tax, and kind 53 applies 100 to purchase invoice 7112.
    // Changing one of those ids or amounts means changing the application too.
    static const std::vector<Documento> d = {
        {11, 7100, "ENTRADAS", "ENTR_ID", "ENTR_NUMERO", "ENTR_ANULADO", "CONTABIL_ENTRADA", "CONTABIL_ENTRADA_NIIF",
         "insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
         "values (?, 11, '0000', ?, current_date, '900123456', '01')",
         {"insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
          "values (?, 1, '1001', '01', 10, 100)",
          "insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
          "values (?, 2, '1002', '01', 5, 20)",
          "insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
          "values (?, 3, '1001', '01', 10, 100)"}},
        {12, 7102, "SALIDAS", "SALI_ID", "SALI_NUMERO", "SALI_ANULADO", "CONTABIL_SALIDA", "CONTABIL_SALIDA_NIIF",
         "insert into salidas (sali_id, tido_cod, pref_pre, sali_numero, sali_fecha, terc_nit, bode_cod) "
         "values (?, 12, '0000', ?, current_date, '900123456', '01')",
         {"insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad) "
          "values (?, 1, '1001', '01', 2, 'UND')"}},
        {13, 7104, "TRASFERENCIAS", "TRAN_ID", "TRAN_NUMERO", "TRAN_ANULADO", "CONTABIL_TRASLAMERCANCIA",
         "CONTABIL_TRASMERC_NIIF",
         "insert into trasferencias (tran_id, tido_cod, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, "
         "terc_nit) values (?, 13, '0000', '01', '02', ?, current_date, '900123456')",
         {"insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_cant, tras_unidad) "
          "values (?, 1, '1001', 3, 'UND')"}},
        {14, 7106, "AJUSTES", "AJUS_ID", "AJUS_NUMERO", "AJUS_ANULADO", "CONTABIL_AJUSTE", "CONTABIL_AJUSTE_NIIF",
         "insert into ajustes (ajus_id, tido_cod, pref_pre, ajus_numero, ajus_fecha, bode_cod, terc_nit, ajus_noajustar) "
         "values (?, 14, '0000', ?, current_date, '01', '900123456', 'N')",
         {"insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, ajus_unidad) "
          "values (?, 1, '1001', '01', 8, 7, 'UND')"}},
        {15, 7108, "ENSAMBLES", "ENSA_ID", "ENSA_NUMERO", "ENSA_ANULADO", "CONTABIL_ENSAMBLE", "CONTABIL_ENSAMBLE_NIIF",
         "insert into ensambles (ensa_id, tido_cod, pref_pre, ensa_numero, ensa_fecha, bode_cod, arti_cod, ensa_codbar, "
         "ensa_cant, ensa_costo) values (?, 15, '0000', ?, current_date, '01', '2001', '2001', 1, 0)",
         {"insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_total) "
          "values (?, 1, '1001', '01', 2, 200)"}},
        {16, 7110, "DESENSAMBLES", "DESE_ID", "DESE_NUMERO", "DESE_ANULADO", "CONTABIL_DESENSAMBLE",
         "CONTABIL_DESENSAMBLE_NIIF",
         "insert into desensambles (dese_id, tido_cod, pref_pre, dese_numero, dese_fecha, bode_cod, arti_cod, "
         "dese_codbar, dese_cant) values (?, 16, '0000', ?, current_date, '01', '2001', '2001', 1)",
         {"insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_total) "
          "values (?, 1, '1001', '01', 2, 200)"}},
        {21, 7112, "FACTURAS_COMPRA", "FACO_ID", "FACO_NUMERO", "FACO_ANULADO", "CONTABIL_FACTCOMP",
         "CONTABIL_FACTCOMP_NIIF",
         "insert into facturas_compra (faco_id, terc_nit, pref_pre, bode_cod, faco_numero, faco_fecha, faco_vence) "
         "values (?, '900123456', '0000', '01', ?, current_date, current_date)",
         {"insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
          "fcde_factor, fcde_prunit, fcde_ivaporc, fcde_ivamonto, fcde_total) "
          "values (?, 1, '1002', '01', 10, 'UND', 1, 100, 19, 190, 1190)",
          "insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
          "fcde_factor, fcde_prunit, fcde_ivaporc, fcde_ivamonto, fcde_total) "
          "values (?, 2, '1001', '01', 1, 'UND', 1, 100, 19, 19, 119)",
          "update facturas_compra set faco_total = 1309, faco_ivamonto = 209 where faco_id = ?"}},
        {22, 7114, "REMISION_PROVEEDOR", "REPR_ID", "REPR_NUMERO", "REPR_ANULADO", "CONTABIL_REMIPROV",
         "CONTABIL_REMIPROV_NIIF",
         "insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
         "values (?, '900123456', 22, '0000', '01', ?, current_date)",
         {"insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
          "rpvd_factor, rpvd_prunit, rpvd_ivaporc, rpvd_ivamonto, rpvd_total) "
          "values (?, 1, '1001', '01', 2, 'UND', 1, 100, 19, 38, 238)",
          "update remision_proveedor set repr_total = 238, repr_ivamonto = 38 where repr_id = ?"}},
        {24, 7116, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "DVCO_NUMERO", "DVCO_ANULADO", "CONTABIL_DEVOLCOMP",
         "CONTABIL_DEVOLCOMP_NIIF",
         "insert into devoluciones_compras (dvco_id, terc_nit, tido_cod, pref_pre, bode_cod, dvco_numero, dvco_fecha) "
         "values (?, '900123456', 24, '0000', '01', ?, current_date)",
         {"insert into devoluciones_compras_det (dvco_id, dvcd_item, arti_cod, bode_cod, dvcd_cant, dvcd_unidad, "
          "dvcd_factor, dvcd_prunit, dvcd_ivaporc, dvcd_ivamonto, dvcd_total) "
          "values (?, 1, '1001', '01', 1, 'UND', 1, 100, 19, 19, 119)",
          "update devoluciones_compras set dvco_total = 119, dvco_ivamonto = 19 where dvco_id = ?"}},
        {31, 7118, "FACTURAS", "FACT_ID", "FACT_NUMERO", "FACT_ANULADO", "CONTABIL_FACTURA", "CONTABIL_FACTURA_NIIF",
         "insert into facturas (fact_id, tido_cod, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod) "
         "values (?, 31, '0000', ?, current_date, '900', '01')",
         {"insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, fade_factor, "
          "fade_prunit, fade_base, fade_ivaporc, fade_ivamonto, fade_total) "
          "values (?, 1, '1001', '01', 1, 'UND', 1, 200, 200, 19, 38, 238)",
          "update facturas set fact_total = 238, fact_ivamonto = 38 where fact_id = ?"}},
        {32, 7120, "REMISIONES_VENTA", "REVT_ID", "REVT_NUMERO", "REVT_ANULADO", "CONTABIL_REMICLIE",
         "CONTABIL_REMICLIE_NIIF",
         "insert into remisiones_venta (revt_id, tido_cod, pref_pre, revt_numero, revt_fecha, terc_nit, bode_cod) "
         "values (?, 32, '0000', ?, current_date, '900', '01')",
         {"insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, bode_cod, rvde_cant, rvde_unidad, "
          "rvde_factor) values (?, 1, '1001', '01', 1, 'UND', 1)"}},
        {33, 7122, "DEVOLUCIONES_VENTAS", "DEVT_ID", "DEVT_NUMERO", "DEVT_ANULADO", "CONTABIL_DEVOLCLI",
         "CONTABIL_DEVOLCLI_NIIF",
         "insert into devoluciones_ventas (devt_id, tido_cod, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod) "
         "values (?, 33, '0000', ?, current_date, '900', '01')",
         {"insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, bode_cod, dvde_cant, dvde_unidad, "
          "dvde_factor, dvde_prunit, dvde_base, dvde_ivaporc, dvde_ivamonto, dvde_total) "
          "values (?, 1, '1001', '01', 1, 'UND', 1, 200, 200, 19, 38, 238)",
          "update devoluciones_ventas set devt_total = 238, devt_ivamonto = 38 where devt_id = ?"}},
        {41, 7124, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "NDCL_NUMERO", "NDCL_ANULADO", "CONTABIL_NOTADBCL",
         "CONTABIL_NOTADBCL_NIIF",
         "insert into notas_debito_clientes (ndcl_id, terc_nit, tido_cod, pref_pre, ndcl_numero, ndcl_fecha) "
         "values (?, '900', 41, '0000', ?, current_date)",
         {"update notas_debito_clientes set ndcl_monto = 100, ndcl_ivamonto = 19 where ndcl_id = ?"}},
        {42, 7126, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "NCCL_NUMERO", "NCCL_ANULADO", "CONTABIL_NOTACRCL",
         "CONTABIL_NOTACRCL_NIIF",
         "insert into notas_credito_clientes (nccl_id, terc_nit, tido_cod, pref_pre, nccl_numero, nccl_fecha) "
         "values (?, '900', 42, '0000', ?, current_date)",
         {"update notas_credito_clientes set nccl_monto = 100, nccl_ivamonto = 19 where nccl_id = ?"}},
        {43, 7128, "APLICACION_CLIENTE", "APCL_ID", "APCL_NUMERO", "APCL_ANULADO", "CONTABIL_APLICACL",
         "CONTABIL_APLICACL_NIIF",
         "insert into aplicacion_cliente (apcl_id, terc_nit, tido_cod, pref_pre, apcl_numero, apcl_fecha) "
         "values (?, '900', 43, '0000', ?, current_date)",
         {"insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado) "
          "values (?, 1, 41, 7124, 119)",
          "insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado) "
          "values (?, 2, 42, 7126, -119)"}},
        {77, 7130, "DEVOLUCION_CHEQUES", "DVCH_ID", "DVCH_NUMDOC", "DVCH_ANULADO", "CONTABIL_DEVOLCHEQ",
         "CONTABIL_DEVOLCHEQ_NIIF",
         "insert into devolucion_cheques (dvch_id, tido_cod, prba_pref, dvch_numdoc, dvch_fecha, cuba_cod, terc_nit, "
         "dvch_cartera) values (?, 77, '0000', ?, current_date, 'B1', '900', 'S')",
         {"update devolucion_cheques set dvch_monto = 500 where dvch_id = ?"}},
        {51, 7132, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "NDPR_NUMERO", "NDPR_ANULADO", "CONTABIL_NOTADBPR",
         "CONTABIL_NOTADBPR_NIIF",
         "insert into notas_debito_proveedor (ndpr_id, terc_nit, tido_cod, pref_pre, ndpr_numero, ndpr_fecha, "
         "ndpr_ctacausa) values (?, '900123456', 51, '0000', ?, current_date, '51050501')",
         {"update notas_debito_proveedor set ndpr_monto = 100, ndpr_ivamonto = 19 where ndpr_id = ?"}},
        {52, 7134, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "NCPR_NUMERO", "NCPR_ANULADO", "CONTABIL_NOTACRPR",
         "CONTABIL_NOTACRPR_NIIF",
         "insert into notas_credito_proveedor (ncpr_id, terc_nit, tido_cod, pref_pre, ncpr_numero, ncpr_fecha, "
         "ncpr_ctacausa) values (?, '900123456', 52, '0000', ?, current_date, '51050501')",
         {"update notas_credito_proveedor set ncpr_monto = 100, ncpr_ivamonto = 19 where ncpr_id = ?"}},
        {53, 7136, "APLICACION_PROVEDOR", "APPR_ID", "APPR_NUMERO", "APPR_ANULADO", "CONTABIL_APLICAPR",
         "CONTABIL_APLICAPR_NIIF",
         "insert into aplicacion_provedor (appr_id, tido_cod, pref_pre, appr_numero, appr_fecha, terc_nit) "
         "values (?, 53, '0000', ?, current_date, '900123456')",
         {"insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
          "values (?, 1, 21, 7112, 100)",
          "insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
          "values (?, 2, 55, 1, -100)"}},
        {61, 7138, "RECIBOS_CAJA", "RECA_ID", "RECA_NUMERO", "RECA_ANULADO", "CONTABIL_RECICAJA",
         "CONTABIL_RECICAJA_NIIF",
         "insert into recibos_caja (reca_id, tido_cod, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
         "values (?, 61, '0000', ?, current_date, '900', 1)",
         {"insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values (?, 1, 1, 50)",
          "update recibos_caja set reca_exedente = 50 where reca_id = ?"}},
        {62, 7140, "EGRESOS", "EGRE_ID", "EGRE_NUMERO", "EGRE_ANULADO", "CONTABIL_EGRESO", "CONTABIL_EGRESO_NIIF",
         "insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
         "values (?, 62, '0000', ?, current_date, '900123456')",
         {"insert into egresos_contabilidad (egre_id, egco_item, cuen_cod, egco_debito, egco_credito) "
          "values (?, 1, '22050501', 80, 0)",
          "insert into egresos_contabilidad (egre_id, egco_item, cuen_cod, egco_debito, egco_credito) "
          "values (?, 2, '110505', 0, 80)"}},
        {48, 7142, "ENTREGA_MUESTRAS", "ENMU_ID", "ENMU_NUMERO", "ENMU_ANULADO", "CONTABIL_ENTREGAM", nullptr,
         "insert into entrega_muestras (enmu_id, tido_cod, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod) "
         "values (?, 48, '0000', ?, current_date, 1, '01')",
         {"insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, bode_cod, enmd_cant, "
          "enmd_unidad, enmd_factor) values (?, 1, '1001', '1001', '01', 3, 'UND', 1)"}},
        // The samples a vendor passed on are posted under their delivery.
        {49, 7144, "ENTREGA_MUESTRAS", "ENMU_ID", "ENMU_NUMERO", "ENMU_ANULADO", "CONTABIL_ENTREGAMC", nullptr,
         "insert into entrega_muestras (enmu_id, tido_cod, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod) "
         "values (?, 48, '0000', ?, current_date, 1, '01')",
         {"insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, bode_cod, enmd_cant, "
          "enmd_unidad, enmd_factor) values (?, 1, '1001', '1001', '01', 3, 'UND', 1)",
          "insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, arti_cod, enmc_cant, enmc_factor) "
          "values (?, 1, '900', '1001', 1, 1)"}},
        // A prize that is an article, redeemed for 5 points at 10 each.
        {81, 7146, "PUNTOS_REDENCION", "PTRE_ID", "PTRE_NUMERO", "PTRE_ANULADO", "CONTABIL_REDENCION", nullptr,
         "insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptpr_cod, ptre_puntos) "
         "values (?, '0000', ?, current_date, '900', '1002', 0)",
         {"update puntos_redencion set ptre_puntos = 5 where ptre_id = ?"}},
    };
    // The content statements keep header totals in step with the lines. In the purchase invoice
    // the lines are 1190 and 119, tax included, so the closing update writes 1309, with 190 + 19 =
    // 209 of tax. A line added to such a document needs the same change in its update.
    return d;
}

// Enough for the ASCII names and statements of the catalogue. Text with accents must not go
// through it: the Ñ of a setting's name takes two bytes in UTF-8 and would come out as two wrong
// characters, which is why ajuste converts with fromUtf8.
QString T(const char* s) { return QString::fromLatin1(s); }

// The fixture of the three tests. cree writes a document, poste takes it through its procedures,
// and comprobante, sumas and lineas read back what came of it; annul only sets the document's
// flag. The readers go to the database on each call, so a test has to keep for itself any figure
// it wants to compare later.
struct DocumentVoucherTest : AccountingTest {
    // Runs before each test of the fixture. The base class goes first because everything after it
    // uses the inherited database and session. The steps are ordered among themselves too:
    // accounts before their NIIF twins, and old interface rows out before the new ones go in.
    void SetUp() override {
        AccountingTest::SetUp();
        ajuste("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "NO");
        testsupport::removeDemoCustomerDocuments(db);   // the demo's customer documents: the test's own figures only
        ajuste("CONTABILIDAD", "GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "EQUIVALENCIAS");
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2016");
        ajuste("CONTABILIDAD", "COMPROBANTES", "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", "SI");
        ajuste("FACTURACION", "PUNTOS", "VALOR DEL PUNTO", "10");
        // The NIIF chart a twin of the local one, each account its own equivalence.
        for (const char* c : {"110505", "111005", "51050501"})
            sql("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)",
                {T(c)});
        // Adds only the accounts the NIIF chart lacks and leaves existing rows alone. It has to
        // follow the loop above, or the three accounts ensured there could be left without a twin.
        // The copied cuen_tipo matters later, as the check on inventory lines in the NIIF part
        // selects by it.
        sql("insert into cuentas_niif (cuen_cod, cuen_nom, cuen_tipo, cuen_tercero, cuen_centro, cuen_retencion) "
            "select c.cuen_cod, c.cuen_nom, c.cuen_tipo, c.cuen_tercero, c.cuen_centro, c.cuen_retencion from cuentas c "
            "where not exists (select 1 from cuentas_niif n where n.cuen_cod = c.cuen_cod)");
        // With each account equivalent to itself, both parts of a voucher must show the same sums,
        // and the tests rely on this when they compare the NIIF part with the local one as text.
        // An account mapped elsewhere would still balance, but the article check by account type
        // could then read another type.
        sql("update cuentas set cuen_eqniif = cuen_cod");
        // The interfaces the demo lacks.
        sql("insert into cuentas_banco (cuba_cod, cuba_numero, cuba_nombre, cuen_cod, cuba_ctaconta) "
            "values ('B1', '123', 'Banco uno', '111005', '111005')");
        // poste takes the interface with the lowest id for a kind and prefix, so a row left here
        // with an id below the test's own would be chosen instead of it. The delete has no filter
        // by kind and clears the whole series "0000" of this table.
        sql("delete from interfaz_cxpagar where pref_pre = '0000'");   // the demo's give way too
        // The interface ids are 70 plus the kind, that is 121, 122 and 123, so that the three rows
        // do not share an id. All three use the same payable, tax and advance accounts.
        for (int t : {51, 52, 53})
            sql("insert into interfaz_cxpagar (incp_id, tido_cod, pref_pre, incp_nombre, tico_cod, prco_pre, incp_ctacxp, "
                "incp_ctaiva, incp_ctaanticipo) values (?, ?, '0000', 'Prueba', 'CC', '0000', '22050501', '24080501', "
                "'28050101')",
                {70 + t, t});
        // The demo's receipt and redemption interfaces of series "0000" give way to the test's own.
        sql("delete from interfaz_caja where tido_cod = 61 and pref_pre = '0000'");
        // Needed before the insert of row 81 below for the same reason as above: two rows of one
        // kind and prefix would leave the choice to whichever id is lower.
        sql("delete from interfaz_ventas where tido_cod = 81 and pref_pre = '0000'");
        // The voucher type CC and prefix 0000 given here, as in the other interfaces of this
        // set-up, are the series that serie() reads. An interface pointing to another series would
        // take its numbers where the tests do not look.
        sql("insert into interfaz_caja (incj_id, tido_cod, pref_pre, incj_nombre, tico_cod, prco_pre, incj_ctacxp, "
            "incj_ctaanticipo, incj_ctacxc) values (61, 61, '0000', 'Recibos', 'CC', '0000', '22050501', '28050101', "
            "'13050101')");
        // Unlike kind 61, the interface of kind 62 is changed in place. The update has no filter
        // by prefix, so all the rows of the kind get these accounts, and it creates nothing if
        // there is none.
        sql("update interfaz_caja set tico_cod = 'CC', prco_pre = '0000', incj_ctacxp = '22050501', "
            "incj_ctaanticipo = '28050101', incj_ctacxc = '13050101' where tido_cod = 62");
        // The redemption is of article 1002, so its interface gives an inventory account,
        // 14350501, next to the discount account. It has no NIIF counterpart to set up, as kind 81
        // is posted only locally.
        sql("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre, tico_cod, prco_pre, inve_ctadescto, "
            "inve_ctainven) values (81, 81, '0000', 'Redenciones', 'CC', '0000', '41750201', '14350501')");
        sql("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S')");
        sql("insert into terceros (terc_nit, terc_nom) values ('52123456', 'Vendedora')");   // vendor 1
        sql("insert into clientes (terc_nit, clie_cod, clie_estado) values ('900', '900', 'A')");
        sql("insert into puntos_premios (ptpr_cod, ptpr_nombre, ptpr_puntos) values ('1002', 'Premio', 5)");
        // Gives the customer 100 points dated the day before, so that they precede the redemption
        // made today. The redemption takes 5 of them, which is also what the prize costs in the
        // row above.
        sql("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) "
            "values (0, '900', current_date - 1, 31, 7, 100, 0)");
    }
    // Writes one setting, whether or not its row exists: the match is on module, category and
    // property, so a second call with the same three replaces the value instead of adding a row.
    // The lock date is set this way in the middle of a test.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
            "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
            {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), QString::fromUtf8(valor)});
        // The row alone is not enough for code that works from settings already loaded in the data
        // module, so they are loaded again after each change.
        s.dm->cargue_configuracion();
    }
    // Pads with zeros to six digits: 7100 gives "007100" and its empty twin 7101 gives "007101".
    // The voucher's enco_refer is compared with this very text, so header and check must both go
    // through here.
    static QString numero(int id) { return QString::number(id).rightJustified(6, u'0'); }
    // The document `id` of kind d, with its content or header only.
    void cree(const Documento& d, int id, bool contenido) {
        // The header goes first because the content either hangs detail rows on its id or updates
        // the header itself. With contenido false the row stays as the header statement left it,
        // which is the case of a document with nothing to post.
        sql(T(d.cabecera), {id, numero(id)});
        if (contenido)
            for (const char* q : d.contenido) sql(T(q), {id});
    }
    // Posts the document as the program does: the interface of its kind and prefix, the
    // local procedure, the NIIF one, and the voucher. Answers the local ERROR.
    int poste(const Documento& d, int id) {
        // The program's own table of kinds tells which interface table to search and which column
        // is its id. Both come back as names and are joined into the next query, so one function
        // serves kinds whose interfaces live in different tables.
        fb::Statement q(db, "select coti_interfaz, coti_interfaz_id from contabilizacion_tipos where tido_cod = ?");
        q.bind(0, d.tipo);
        q.execute();
        EXPECT_TRUE(q.next()) << d.tipo;
        // Order by 1 sorts on the id column just selected, which makes the choice repeatable when
        // several rows share the kind and prefix: the lowest id wins. If there is no row the value
        // is null and the interface becomes 0.
        const int interfaz = int(db.scalar("select first 1 " + q.value(1).toString() + " from " + q.value(0).toString() +
                                               " where tido_cod = ? and pref_pre = '0000' order by 1",
                                           {d.tipo})
                                     .toInt());
        fb::Statement p(db, "select error, idc from " + T(d.local) + "(?, ?)");
        p.bind(0, id);
        p.bind(1, interfaz);
        p.execute();
        // A procedure that returns no row is taken as having nothing to post, not as a failure.
        if (!p.next()) return 0;
        const int error = int(p.value(0).toInt()), idc = int(p.value(1).toInt());
        // An idc of 0 without error also means nothing to post, and the caller gets 0. So 0 alone
        // does not prove that a voucher exists; the tests ask comprobante for that. With an error,
        // the NIIF procedure and the voucher are both left out.
        if (error != 0 || idc == 0) return error;
        // A NIIF error is reported as a test failure here and does not reach the caller, whose
        // result speaks only of the local posting.
        if (d.niif)
            EXPECT_EQ(db.scalar("select error from " + T(d.niif) + "(?, ?, ?)", {id, interfaz, idc}).toInt(), 0) << d.tipo;
        // Comes last because it turns what was posted under idc into the voucher, and both parts
        // have to be there by then.
        sql("execute procedure contabiliza_pendiente(?)", {idc});
        return 0;
    }
    // The series' number as it stands, read as text. The tests only compare it before and after a
    // step: equal values mean that the step took no number.
    QString serie() { return texto("select pref_numero from prefijos_conta where tico_cod = 'CC' and prco_pref = '0000'"); }
    // Answers 0 when there is no voucher, as a null result converts to 0. A reversing voucher
    // carries enco_tiporef 0, so this keeps finding the document's own voucher after a reversal
    // has been made.
    int comprobante(int tipo, int id) {
        return db.scalar("select enco_consec from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?",
                         {tipo, id})
            .toInt();
    }
    // "debits/credits" of a part of voucher `consec`.
    QString sumas(int consec, bool niif) {
        // A part without lines gives "0/0" rather than null, so it looks balanced. That is why the
        // tests also ask for lineas above 0 where a voucher should have content.
        return texto(QString("select coalesce(sum(code_debito), 0) || '/' || coalesce(sum(code_credito), 0) from %1 "
                             "where enco_consec = ?")
                         .arg(niif ? "comprobante_detalle_niif" : "comprobante_detalle"),
                     {consec});
    }
    // The lines of voucher `consec` in both parts.
    int lineas(int consec) {
        // The one-row table rdb$database lets both counts come back as a single figure. A result
        // of 0 proves both parts empty, while a positive one only says that at least one of them
        // has lines.
        return db.scalar("select (select count(*) from comprobante_detalle where enco_consec = ?) + "
                         "(select count(*) from comprobante_detalle_niif where enco_consec = ?) from rdb$database",
                         {consec, consec})
            .toInt();
    }
    // Only the flag is written, "S" to annul and "N" to revoke. The tests call no posting
    // procedure afterwards, so what they then find in the vouchers has to follow from this update
    // by itself.
    void annul(const Documento& d, int id, const char* valor) {
        sql(QString("update %1 set %2 = ? where %3 = ?").arg(T(d.tabla), T(d.col_anulado), T(d.col_id)), {T(valor), id});
    }
};

// Keeps the catalogue and the program's table of kinds in step in both directions. A wrong
// procedure name fails in the loop, and a kind in the table without an entry here fails in the
// final count, which tells the maintainer to add it to the catalogue.
TEST_F(DocumentVoucherTest, TheCatalogueNamesEveryPostedKind) {
    // A set, so that a kind entered twice counts once and cannot make up for a missing one in the
    // count at the end.
    QSet<int> tipos;
    for (const Documento& d : documentos()) {
        tipos << d.tipo;
        // Joins both names with a bar, a missing NIIF procedure giving an empty second half: kind
        // 48 must read "CONTABIL_ENTREGAM|". The names are trimmed so that padding does not make
        // them differ.
        EXPECT_EQ(texto("select trim(coti_local) || '|' || coalesce(trim(coti_niif), '') from contabilizacion_tipos "
                        "where tido_cod = ?",
                        {d.tipo}),
                  T(d.local) + u'|' + (d.niif ? T(d.niif) : QString()))
            << d.tipo;
    }
    EXPECT_EQ(db.scalar("select count(*) from contabilizacion_tipos").toInt(), tipos.size());
}

// The documents build up in the database as the loop advances, so each kind is posted on the stock
// and notes left by the earlier ones. For each kind the empty instance is tried first and the full
// one after it.
TEST_F(DocumentVoucherTest, EveryPostingMakesAVoucherOfTheDocumentsNumberAndArticlesTheEditorAccepts) {
    for (const Documento& d : documentos()) {
        SCOPED_TRACE(d.tipo);
        // Header only: nothing to post, no voucher, no number taken (a disassembly's header
        // takes its product out of stock itself: here it takes none).
        const QString antes = serie();
        cree(d, d.id + 1, false);
        if (d.tipo == 16) sql("update desensambles set dese_cant = 0 where dese_id = ?", {d.id + 1});
        EXPECT_EQ(poste(d, d.id + 1), 0);
        EXPECT_EQ(comprobante(d.tipo, d.id + 1), 0);
        EXPECT_EQ(serie(), antes);

        cree(d, d.id, true);
        // Stops the test instead of going on, since later kinds lean on this document. The failure
        // message carries the error texts the posting left for the id.
        ASSERT_EQ(poste(d, d.id), 0) << filas("select erro_cadena from errores where erro_iddoc = ?", {d.id}).join('|')
                                            .toStdString();
        const int consec = comprobante(d.tipo, d.id);
        // A consec of 0 would make the queries below read no voucher at all, and some of them,
        // such as the count of inventory lines without article, would then pass for nothing.
        ASSERT_NE(consec, 0);
        EXPECT_EQ(texto("select enco_refer from comprobante_encabezado where enco_consec = ?", {consec}), numero(d.id));
        const QString local = sumas(consec, false);
        // Splits the "debits/credits" text at the slash and compares both halves, so "119/119"
        // passes and "119/100" does not.
        EXPECT_EQ(local.section('/', 0, 0), local.section('/', 1, 1));
        // Without this an empty voucher would pass the balance check above as 0 against 0.
        EXPECT_GT(lineas(consec), 0);
        if (d.niif) EXPECT_EQ(sumas(consec, true), local);
        // Every line of an inventory account names its article, in both parts.
        for (const char* q : {"select count(*) from comprobante_detalle d join cuentas c on c.cuen_cod = d.cuen_cod "
                              "where d.enco_consec = ? and c.cuen_tipo = 'I' and d.arti_cod is null",
                              "select count(*) from comprobante_detalle_niif d join cuentas_niif c on c.cuen_cod = d.cuen_cod "
                              "where d.enco_consec = ? and c.cuen_tipo = 'I' and d.arti_cod is null"})
            EXPECT_EQ(db.scalar(T(q), {consec}).toInt(), 0);

        // The editor takes every line as it stands.
        cnt.consecutivo_comprobante = QString::number(consec);
        // The voucher is handed over through the shared consecutivo_comprobante, which therefore
        // has to be set before the window is opened.
        auto w = abra(s, new Tfedtmovimien);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->solo_lectura());
        // Remembered so that the check after the loops catches any message shown while posting the
        // lines, even one that did not stop the post.
        const qsizetype mensajes = guion.shown().size();
        for (ds::ClientDataset* lineas : {w->CDetalle, w->CDetalleniif})
            for (int fila = 0; fila < lineas->rowCount(); ++fila) {
                // Rows count from 0 here. Putting the row in edit mode and posting it without
                // touching a field sends it through the editor's line check exactly as the posting
                // procedures wrote it.
                lineas->setRecNo(fila);
                lineas->edit();
                EXPECT_TRUE(lineas->tryPost()) << fila << " " << guion.last().toStdString();
            }
        EXPECT_EQ(guion.shown().size(), mensajes) << guion.last().toStdString();
        w->closeWindow();
        vuelva(s);
    }
    // The kinds that move goods or prizes put them on inventory lines with their articles:
    // inventory (6), purchases (3), sales (3), samples to a vendor and redemptions.
    EXPECT_EQ(db.scalar("select count(distinct e.enco_tiporef) from comprobante_detalle d "
                        "join comprobante_encabezado e on e.enco_consec = d.enco_consec where d.arti_cod is not null")
                  .toInt(),
              14);
}

// Takes the same vouchers through annulment and revocation twice, first with the period open and
// then locked. Each stage starts from the state the one before left, so the stages cannot be
// reordered or run alone.
TEST_F(DocumentVoucherTest, AnnulmentTakesTheVoucherAwayInItsPeriodOrReversesItOnceLocked) {
    for (const Documento& d : documentos()) {
        cree(d, d.id, true);
        ASSERT_EQ(poste(d, d.id), 0) << d.tipo;
    }
    // What each voucher was before a change: its key, its number, date and flag as one text, and
    // its local sums. The sums are refreshed halfway through the test, while the key and the
    // header text hold for all of it.
    struct Antes {
        int consec;
        QString cabecera, local;
    };
    std::map<int, Antes> antes;
    // The annulled flag goes last in the text on purpose of the comparison further down, which
    // replaces just the final character and so checks number and date at the same time.
    auto cabecera = [&](int c) {
        return texto("select enco_numero || enco_fecha || enco_anulado from comprobante_encabezado where enco_consec = ?",
                     {c});
    };
    for (const Documento& d : documentos()) {
        const int c = comprobante(d.tipo, d.id);
        antes[d.tipo] = {c, cabecera(c), sumas(c, false)};
    }
    const QString serie_antes = serie();
    // The delivery whose samples were passed on (49) is annulled with its own flag.
    auto marque = [&](const char* valor) {
        for (const Documento& d : documentos()) annul(d, d.id, valor);
    };

    // In an open period: annulled where it stands, number and date kept, no lines in
    // either part, no number taken.
    marque("S");
    for (const Documento& d : documentos()) {
        SCOPED_TRACE(d.tipo);
        const Antes& a = antes[d.tipo];
        EXPECT_EQ(comprobante(d.tipo, d.id), a.consec);
        // Cutting the last character and adding "S" gives the old header with only its flag
        // changed. Any change of number or date makes the texts differ.
        EXPECT_EQ(cabecera(a.consec), a.cabecera.chopped(1) + "S");
        EXPECT_EQ(lineas(a.consec), 0);
    }
    EXPECT_EQ(serie(), serie_antes);

    // Revoked: posted again under the same number, both parts balanced again (what goods
    // cost is read again from the ledger).
    marque("N");
    for (const Documento& d : documentos()) {
        SCOPED_TRACE(d.tipo);
        const Antes& a = antes[d.tipo];
        EXPECT_EQ(comprobante(d.tipo, d.id), a.consec);
        EXPECT_EQ(cabecera(a.consec), a.cabecera);
        const QString local = sumas(a.consec, false);
        EXPECT_GT(lineas(a.consec), 0);
        EXPECT_EQ(local.section('/', 0, 0), local.section('/', 1, 1));
        if (d.niif) EXPECT_EQ(sumas(a.consec, true), local);
        // Goods may be costed differently when posted again, so the first sums are no longer a
        // valid reference. The new ones are stored because the locked stage compares the original
        // voucher with them.
        antes[d.tipo].local = local;
    }
    EXPECT_EQ(serie(), serie_antes);

    // The period locked (the documents' day before the lock date): annulment leaves the
    // voucher whole and a reversing voucher of the series nets it to zero, in both parts;
    // revoked, the reversal (dated after the lock) is annulled in turn.
    const QDate hoy = QDate::currentDate();
    // The lock date is tomorrow, which puts today's documents inside the locked period. The text
    // is written as year, month and day without separators, and the temporary bytes behind the
    // pointer live until the call ends.
    ajuste("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", hoy.addDays(1).toString("yyyyMMdd").toLatin1().constData());
    marque("S");
    // The date expected on the reversal, one day after the lock: with documents on day 10 and the
    // lock on day 11, the reversal is dated day 12.
    const QString despues = hoy.addDays(2).toString("yyyyMMdd");
    for (const Documento& d : documentos()) {
        SCOPED_TRACE(d.tipo);
        const Antes& a = antes[d.tipo];
        // Under the lock the original must keep its lines, in contrast with the open period, where
        // annulment emptied it.
        EXPECT_EQ(sumas(a.consec, false), a.local);
        // The reversal is found by enco_revierte, which holds the key of the voucher it undoes. It
        // cannot be found by document, as its enco_tiporef is 0; the next check confirms this with
        // the final "0" of the expected text.
        const int r = db.scalar("select enco_consec from comprobante_encabezado where enco_revierte = ?", {a.consec}).toInt();
        ASSERT_NE(r, 0);
        EXPECT_EQ(texto("select tico_cod || prco_pref || enco_fecha || enco_refer || enco_tiporef from comprobante_encabezado "
                        "where enco_consec = ?",
                        {r}),
                  "CC0000" + despues + numero(d.id) + "0");
        // Adds original and reversal by account and article and counts the groups that do not come
        // to zero. A debit of 100 on article 1001 has to be met by a credit of 100 on the same
        // account and article; one on 1002 would leave two groups open. Lines without article are
        // grouped under an empty text, and a part with no lines has no groups and passes.
        for (const char* tabla : {"comprobante_detalle", "comprobante_detalle_niif"})
            EXPECT_EQ(db.scalar(QString("select count(*) from (select cuen_cod, coalesce(arti_cod, '') a, sum(code_debito - "
                                        "code_credito) s from %1 where enco_consec in (?, ?) group by 1, 2) where s <> 0")
                                    .arg(tabla),
                                {a.consec, r})
                          .toInt(),
                      0)
                << tabla;
    }
    marque("N");
    for (const Documento& d : documentos()) {
        SCOPED_TRACE(d.tipo);
        const Antes& a = antes[d.tipo];
        // The text joins the reversal's flag and its number of local lines, so "S0" means annulled
        // and emptied. As the reversal is dated after the lock, it is treated like a voucher of an
        // open period.
        EXPECT_EQ(texto("select enco_anulado || (select count(*) from comprobante_detalle l where l.enco_consec = "
                        "e.enco_consec) from comprobante_encabezado e where enco_revierte = ?",
                        {a.consec}),
                  "S0");
        // With the reversal emptied, the original has to stand with its full sums, so the document
        // is posted once again without having been posted anew.
        EXPECT_EQ(sumas(a.consec, false), a.local);
    }
}

} // namespace
