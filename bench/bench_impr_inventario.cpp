// The goods entry's print data: IMPR_ENTRADA of a 300-line entry (every column of every
// row read, blobs included) against one plain select of the same lines joined with their
// article, the entry's warehouse and the article's stand in the line's warehouse, reading
// the columns the procedure takes from them, both prepared once and run in the same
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
    db.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('800', 'Proveedor', 'S')");
    db.exec("insert into entradas (entr_id, tido_cod, pref_pre, bode_cod, entr_numero, entr_fecha, terc_nit, "
            "entr_obs) values (9001, 11, '0000', '01', '009001', current_date, '800', 'Entrada de prueba')");
    db.execRaw(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                   "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD, ARTI_PESO, ARTI_PRECIO, "
                   "ARTI_ANCHO, ARTI_LARGO, ARTI_ALTO) VALUES ('E' || :I, 'Articulo ' || :I, 'UND', 0, 1.5, 100, "
                   "10, 20, 30); "
                   "IF (MOD(:I, 2) = 0) THEN INSERT INTO STANDS (ARTI_COD, STAND_BODEGA, STAND_COD) "
                   "VALUES ('E' || :I, '01', 'S-' || :I); "
                   "INSERT INTO ENTRADAS_DETALLE (ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_CANT, ENDE_UNIDAD, "
                   "ENDE_COSTO, ENDE_IVAPORC, ENDE_IVAMONTO, ENDE_CONSUMO, ENDE_TOTAL, ENDE_OBS) "
                   "VALUES (9001, :I, 'E' || :I, '01', 2, 'UND', 100, MOD(:I, 3) * 5, MOD(:I, 3) * 10, 0, "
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

    fb::Statement proc(db, QStringLiteral("select * from impr_entrada(?)"));
    // The same lines read plainly: the entry's header and warehouse, the lines' own
    // columns, the article's description, price and measures, the stand.
    fb::Statement crudo(db, QStringLiteral(
        "select e.pref_pre, e.entr_numero, e.entr_fecha, e.entr_conc, e.entr_refer, e.bode_cod, b.bode_nom, "
        "e.entr_nomterc, e.entr_obs, d.ende_item, d.arti_cod, d.ende_codbar, d.ende_desc, a.arti_des, d.ende_cant, "
        "d.ende_unidad, d.bode_cod, d.ende_stand, s.stand_cod, d.ende_lote, d.ende_costo, d.ende_dtoporc, "
        "d.ende_dtomonto, d.ende_ivaporc, d.ende_ivamonto, d.ende_consumo, a.arti_precio, d.ende_total, "
        "a.arti_peso, a.arti_ancho, a.arti_largo, a.arti_alto "
        "from entradas_detalle d join entradas e on e.entr_id = d.entr_id "
        "join articulo a on a.arti_cod = d.arti_cod left join bodega b on b.bode_cod = e.bode_cod "
        "left join stands s on s.arti_cod = d.arti_cod and s.stand_bodega = d.bode_cod "
        "where d.entr_id = ? order by d.ende_item"));
    return bench::informe_procedimiento("impr_entrada", proc, crudo, 9001, kLineas, kRondas);
}
