// The sales invoice's print data: IMPR_FACTURA of a 300-line invoice (every column of
// every row read, blobs included) against one plain select of the same lines joined with
// their article, the invoice and its customer, both prepared once and run in the same
// process on a copy of the company template. Prints "SUMMARY <name> <value> <unit>
// <target>" lines: the procedure's median time and its ratio to the plain select's.

#include "bench_util.h"
#include "platform/fb/firebird.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLineas = 300;
constexpr int kRondas = 30;

void prepare(fb::Database& db) {
    db.exec("update or insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S') "
            "matching (terc_nit)");
    db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, fact_nomterc, "
            "bode_cod, fact_subtotal, fact_ivamonto, fact_total, fact_rtftemonto, fact_obs) values (9001, 'FB01', "
            "'00009001', current_date, current_date + 30, '900', 'Cliente', '01', 60000, 5000, 65000, 100, "
            "'Factura de prueba')");
    db.execRaw(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD, ARTI_PESO, ARTI_PRECIO) "
                   "VALUES ('F' || :I, 'Articulo ' || :I, 'UND', 0, 1.5, 100); "
                   "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_UNIDAD, "
                   "FADE_FACTOR, FADE_PRUNIT, FADE_IVAPORC, FADE_BASE, FADE_IVAMONTO, FADE_TOTAL, FADE_OBS) "
                   "VALUES (9001, :I, 'F' || :I, '01', 2, 'UND', 1, 100, MOD(:I, 3) * 5, 200, MOD(:I, 3) * 10, "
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

    fb::Statement proc(db, QStringLiteral("select * from impr_factura(?, 'N')"));
    // The same lines read plainly: the invoice's header and customer, the lines' own
    // columns, the article's description and classification.
    fb::Statement crudo(db, QStringLiteral(
        "select f.pref_pre, f.fact_numero, f.fact_fecha, f.fact_vence, f.terc_nit, t.terc_dv, f.fact_nomterc, "
        "t.terc_dir, t.terc_ciu, t.terc_tel, f.fact_subtotal, f.fact_ivamonto, f.fact_total, f.fact_rtftemonto, "
        "f.fact_obs, d.fade_item, d.arti_cod, d.fade_codbar, a.arti_des, a.arti_descorta, d.fade_cant, "
        "d.fade_unidad, d.fade_factor, d.fade_prunit, d.fade_dtoporc, d.fade_dtomonto, d.fade_ivaporc, "
        "d.fade_ivamonto, d.fade_base, d.fade_total, a.grin_cod, a.sgin_cod, a.marc_cod, a.fain_cod, d.fade_obs "
        "from facturas_detalle d join facturas f on f.fact_id = d.fact_id "
        "join articulo a on a.arti_cod = d.arti_cod left join terceros t on t.terc_nit = f.terc_nit "
        "where d.fact_id = ? order by d.fade_item"));
    return bench::informe_procedimiento("impr_factura", proc, crudo, 9001, kLineas, kRondas);
}
