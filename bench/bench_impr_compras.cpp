// The purchase invoice's print data: IMPR_FACTCOMP of a 300-line invoice (every column of
// every row read, blobs included) against one plain select of the same lines joined with
// their article, the invoice, its supplier and its warehouse, reading the columns the
// procedure takes from them, both prepared once and run in the same process on a copy of
// the company template. Prints "SUMMARY <name> <value> <unit> <target>" lines: the
// procedure's median time and its ratio to the plain select's.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLineas = 300;
constexpr int kRondas = 30;

void prepare(fb::Database& db) {
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov, terc_dir) values ('800', 'Proveedor', 'S', 'Calle 1')");
    db.exec("insert into proveedores (terc_nit, grpr_cod, prov_cod) "
            "values ('800', (select first 1 grpr_cod from grupos_proveedores), 'P800')");
    db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, pref_pre, faco_numero, faco_fecha, faco_vence, "
            "faco_total) values (1, '01', '800', 'BF', '000001', current_date, current_date + 30, 1000)");
    db.execRaw(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD, ARTI_PESO) "
                   "VALUES ('B' || :I, 'Articulo ' || :I, 'UND', 0, 1.5); "
                   "INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, "
                   "FCDE_UNIDAD, FCDE_PRUNIT, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_TOTAL, FCDE_OBS) "
                   "VALUES (1, :I, 'B' || :I, '01', 2, 'UND', 100, MOD(:I, 3) * 5, MOD(:I, 3) * 10, "
                   "200 + MOD(:I, 3) * 10, 'Linea ' || :I); "
                   "I = I + 1; END END")
                   .arg(kLineas));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ruta = bench::copie_plantilla(dir, "velmora.fdb", "velmora.fdb");
    fb::Database db;
    db.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    prepare(db);

    fb::Statement proc(db, QStringLiteral("select * from impr_factcomp(?)"));
    // The same data read plainly: the invoice's header, supplier and warehouse columns and
    // the lines' own and article columns the procedure delivers, on every line.
    fb::Statement crudo(db, QStringLiteral(
        "select f.pref_pre, f.faco_numero, f.faco_fecha, f.faco_vence, f.faco_vence - f.faco_fecha, f.terc_nit, "
        "t.terc_dv, t.terc_nom, t.terc_dir, t.terc_ciu, t.terc_tel, t.terc_contacto, t.terc_fax, "
        "f.faco_simplificado, f.bode_cod, b.bode_nom, f.faco_numprov, f.faco_cotizaci, f.faco_orden, "
        "f.faco_remision, f.faco_negocio, f.faco_obs, f.faco_dtoporc, f.faco_dtomonto, f.faco_adicional, "
        "f.faco_ivamonto, f.faco_extra, f.faco_rtfteporc, f.faco_rtftemonto, f.faco_rtivapor, f.faco_rtivamonto, "
        "f.faco_rticapor, f.faco_rticamonto, f.faco_rtcree, f.faco_rtcreem, f.faco_dtofpor, f.faco_dtofmonto, "
        "f.faco_dtoffecha, f.faco_total, f.faco_fomento, f.faco_deguello, "
        "d.fcde_item, d.arti_cod, d.fcde_codbar, d.fcde_codprov, d.fcde_desc, a.arti_des, d.fcde_cant, d.fcde_lote, "
        "d.fcde_unidad, d.fcde_referencia, d.bode_cod, d.fcde_prunit, d.fcde_dtoporc, d.fcde_dtomonto, "
        "d.fcde_ivaporc, d.fcde_ivamonto, d.fcde_consumo, d.fcde_total, d.fcde_obs, d.fcde_stand, "
        "a.fain_cod, a.grin_cod, a.sgin_cod, a.marc_cod, a.arti_subm, a.arti_peso, a.arti_ancho, a.arti_alto, "
        "a.arti_largo "
        "from facturas_compras_detalle d join facturas_compra f on f.faco_id = d.faco_id "
        "join articulo a on a.arti_cod = d.arti_cod join terceros t on t.terc_nit = f.terc_nit "
        "join bodega b on b.bode_cod = f.bode_cod where d.faco_id = ? order by d.fcde_item"));
    return bench::informe_procedimiento("impr_factcomp", proc, crudo, 1, kLineas, kRondas);
}
