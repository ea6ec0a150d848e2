// The print data procedures of labels, price revisions and accounting vouchers on a copy
// of the test company database.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Runs the selectable print procedures on rows that each test inserts itself and compares what
// they return as text. The helpers insert articles, stock movements, prices and the label list;
// filas() then runs a query and gives one string per row, its columns joined by a bar in the order
// of the select. For labels the list must be filled on the same connection that calls
// impr_articulo. Some expected names and prices come from the company data already in the copy.
struct PrintProceduresTest : ::testing::Test {
    TestDb copia;
    // Must stay declared after copia: it is initialised from it, and members are destroyed in
    // reverse order, so the connection goes before the copy it was opened on.
    std::unique_ptr<fb::Database> db = copia.attach();

    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    // Takes the connection as a parameter so that a test can query through a second one; the
    // overload below uses the fixture's own.
    static QStringList filas(fb::Database& bd, const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(bd, QString::fromUtf8(q));
        for (int i = 0; i < int(p.size()); ++i)
            st.bind(i, p[i]);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i)
                f << st.value(i).toString();
            // An empty column still leaves its bar, so the expected texts must hold one bar fewer
            // than the query has columns, even when the last ones are empty.
            out << f.join(u'|');
        }
        return out;
    }
    QStringList filas(const char* q, const std::vector<fb::Value>& p = {}) { return filas(*db, q, p); }
    // Without a weight the column is stored as null, not as 0.
    void articulo(const char* cod, const char* precio, const char* peso = nullptr) {
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_precio, arti_peso) "
            "values (?, ?, 'UND', 1, ?, ?)",
            {QString::fromLatin1(cod), QStringLiteral("Artículo ") + QString::fromLatin1(cod),
             *Decimal::parse(QString::fromLatin1(precio)),
             peso ? fb::Value(*Decimal::parse(QString::fromLatin1(peso))) : fb::Value()});
    }
    // Each call adds one more movement in warehouse 01, so the stock is the sum of the calls and a
    // negative quantity takes units out.
    void existencia(const char* cod, int cantidad) {
        sql("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
            "mvar_item, mvar_cant, mvar_costo) values (0, ?, '01', current_date, 11, 1, 1, ?, 100)",
            {QString::fromLatin1(cod), cantidad});
    }
    // Replaces the connection's whole list. The order number rises with each entry, so an article
    // can be listed twice and keep both places.
    static void lista(fb::Database& bd, const QStringList& articulos) {
        bd.exec(QStringLiteral("delete from articulos_reporte"));
        int orden = 0;
        for (const QString& a : articulos)
            bd.exec(QStringLiteral("insert into articulos_reporte (arti_cod, arre_orden) values (?, ?)"), {a, ++orden});
    }
    // The list itself may already exist, in the copy or from an earlier call, so it is updated or
    // inserted; the article's price is a plain insert.
    void precio(int lista_cod, const char* art, const char* fijo, int cantmin, const char* nombre = "") {
        sql("update or insert into lista_precios (lipr_cod, lipr_nom) values (?, ?) matching (lipr_cod)",
            {lista_cod, QStringLiteral("Lista %1").arg(lista_cod)});
        sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_cantmin, prar_nombre) values (?, ?, ?, ?, ?)",
            {lista_cod, QString::fromLatin1(art), *Decimal::parse(QString::fromLatin1(fijo)), cantmin,
             QString::fromUtf8(nombre)});
    }
};

TEST_F(PrintProceduresTest, LabelRowsFollowTheListQuantityStockAndPrices) {
    // The weight is needed for the price per unit of weight below: 1000 / 500 gives the expected
    // 2.
    articulo("LA", "1000", "500");
    articulo("LB", "2000");
    articulo("LC", "3000");
    existencia("LA", 5);
    existencia("LC", 4);
    existencia("LC", -4);   // balance 0 over the warehouses
    lista(*db, {"LA", "LB", "LC", "LA"});

    // Quantity doubles each listed article; "N" drops those without stock.
    EXPECT_EQ(filas("select articulo from impr_articulo('0000', 2, 'S', 0)"),
              (QStringList{"LA", "LA", "LB", "LB", "LC", "LC", "LA", "LA"}));
    // LB has no movements and LC comes to 4 - 4 = 0, so only LA with its 5 units remains, once for
    // each of its two places in the list.
    EXPECT_EQ(filas("select articulo from impr_articulo('0000', 1, 'N', 0)"), (QStringList{"LA", "LA"}));
    EXPECT_TRUE(filas("select articulo from impr_articulo('0000', 0, 'S', 0)").isEmpty());

    // No list set: the article's own price under list 0; price per unit of weight.
    EXPECT_EQ(filas("select first 1 precio, lista, nomlista, pum, fecha = current_date from impr_articulo('0000', 1, 'S', 0)"),
              QStringList{"1000|0||2|1"});
    // An article with a price in list 0 (the general list) prints that one: demo 3001 sells
    // at 9,400 there whatever its ARTI_PRECIO says.
    lista(*db, {"3001"});
    EXPECT_EQ(filas("select precio, lista, nomlista from impr_articulo('0000', 1, 'S', 0)"),
              QStringList{"9400|0|Precio general"});
    // Puts back the four entries that the check of article 3001 replaced.
    lista(*db, {"LA", "LB", "LC", "LA"});

    // The set list's price where the article has one; further prices of other lists with
    // a minimum quantity, by minimum then list.
    precio(5, "LA", "900", 0);
    // Inserted out of order on purpose: lists 8 and 9 share the minimum 5 and list 7 has 10, so
    // the further prices must come out as 8, 9, 7.
    precio(7, "LA", "850", 10, "Caja");
    precio(9, "LA", "870", 5, "Media caja");
    precio(8, "LA", "880", 5, "Paquete");
    precio(6, "LA", "990", 0);   // no minimum: not a further price
    // A plain update, so the setting has to be present in the copy already; otherwise list 5 would
    // not be picked and LA would not print at 900.
    sql("update configuracion set conf_valor = '5' where conf_modulo = 'COMPRAS' and conf_categoria = 'DOCUMENTOS' "
        "and conf_propiedad = 'CODIGO DE LISTA DE PRECIOS A IMPRIMIR EN DOCUMENTOS'");
    // LA takes 900 from list 5 instead of its own 1000. LB has no price there and falls back to
    // its own 2000 under list 0. The empty precio4 shows that list 6, without a minimum, was left
    // out.
    EXPECT_EQ(filas("select articulo, precio, lista, nomlista, precio1, cantmin1, nombre1, precio2, nombre2, "
                    "precio3, cantmin3, nombre3, precio4 from impr_articulo('0000', 1, 'S', 0) where articulo in ('LA', 'LB')"),
              (QStringList{"LA|900|5|Lista 5|880|5|Paquete|870|Media caja|850|10|Caja|", "LB|2000|0||||||||||",
                           "LA|900|5|Lista 5|880|5|Paquete|870|Media caja|850|10|Caja|"}));
}

TEST_F(PrintProceduresTest, TwoConnectionsPrintTheirOwnLists) {
    articulo("LA", "1000");
    articulo("LB", "2000");
    auto otra = copia.attach();
    lista(*db, {"LA"});
    // This also deletes before it inserts, yet the entry of the first connection must survive, as
    // the next check shows.
    lista(*otra, {"LB", "LB"});
    EXPECT_EQ(filas("select articulo from impr_articulo('0000', 1, 'S', 0)"), QStringList{"LA"});
    EXPECT_EQ(filas(*otra, "select articulo from impr_articulo('0000', 1, 'S', 0)"), (QStringList{"LB", "LB"}));
}

TEST_F(PrintProceduresTest, RevisionLinesByItemWithNamesAndLowestActiveBarcode) {
    sql("insert into familia_inventario (fain_cod, fain_nom) values ('F1', 'Aseo')");
    sql("insert into marcas (marc_cod, marc_nom) values ('M1', 'Fabricante uno')");
    sql("insert into submarca (marc_cod, subm_cod, subm_nom) values ('M1', 'S1', 'Marca uno')");
    articulo("RA", "100");
    articulo("RB", "200");
    sql("update articulo set fain_cod = 'F1', marc_cod = 'M1', arti_subm = 'S1' where arti_cod = 'RA'");
    // 0550 is the lowest code but inactive, so 0660 is the one expected. RB gets no barcode at all
    // and must still return its line.
    for (const char* b : {"0770", "0660", "0550"})
        sql("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad, coba_activo) values (?, 'RA', 'x', 'UND', ?)",
            {QString::fromLatin1(b), QString::fromLatin1(QByteArray(b) == "0550" ? "N" : "S")});
    sql("insert into lista_precios (lipr_cod, lipr_nom) values (61, 'Mostrador')");
    sql("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_fecha, rvpr_lista, rvpr_confirma) "
        "values (0, '0001', '000012', '2026-03-05', 61, 'N')");
    // The row went in with id 0, so its real id is read back as the highest one. This relies on
    // new ids being above those already present.
    const int id = db->scalar(QStringLiteral("select max(rvpr_id) from revision_precios")).toInt();
    // Item 2 is inserted before item 1 so that the expected order can only come from sorting by
    // item.
    sql("insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo) values (?, 2, 'RB', 150, 175.5)", {id});
    sql("insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo) values (?, 1, 'RA', 90, 100)", {id});
    EXPECT_EQ(filas("select pref, numero, lista, nomlista, item, artic, descripcion, prviejo, prnuevo, codbar, nomfami, "
                    "nommarca, nomsubm from impr_revprecios(?)", {id}),
              (QStringList{"0001|000012|61|Mostrador|1|RA|Artículo RA|90|100|0660|Aseo|Fabricante uno|Marca uno",
                           "0001|000012|61|Mostrador|2|RB|Artículo RB|150|175.5||||"}));
    // The id was the highest in the table, so adding 1000 gives one that no revision has.
    EXPECT_TRUE(filas("select item from impr_revprecios(?)", {id + 1000}).isEmpty());
}

TEST_F(PrintProceduresTest, VoucherLinesWithTheirNamesLocalAndNiif) {
    // Set before the lines are inserted, because they go in one by one: after the first, the
    // voucher has a credit of 150 and no debit.
    sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
        "values ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
        "matching (conf_modulo, conf_categoria, conf_propiedad)");
    // The code carries a trailing blank to fill three characters, and the blank shows up in the
    // expected rows as well.
    sql("insert into tipo_comprobante (tico_cod, tico_nom, tico_formato) values ('EG ', 'Egreso', 'S')");
    sql("insert into cuentas (cuen_cod, cuen_nom) values ('9105', 'Cuenta local')");
    // The same account code has a different name in each table, which reveals where each procedure
    // looks the name up.
    sql("insert into cuentas_niif (cuen_cod, cuen_nom) values ('9105', 'Cuenta NIIF')");
    articulo("VA", "10");
    sql("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_concepto, "
        "enco_monto) values (7001, 'EG ', 'EG', '000044', '20260305', 'Pago', 150)");
    for (const char* t : {"comprobante_detalle", "comprobante_detalle_niif"}) {
        db->exec(QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, proy_cod, cent_cod, subc_cod, code_debito, "
                                "code_credito, arti_cod, code_tiponue, cnde_docnumero, code_refer) "
                                "values (7001, 2, '9105', 'P1', 'C1', 'S1', 0, 150, 'VA', 21, '000123', 'R9')")
                     .arg(QString::fromLatin1(t)));
        db->exec(QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
                                "values (7001, 1, '9105', 150, 0)")
                     .arg(QString::fromLatin1(t)));
    }
    const char* q = "select tipo, nomtipo, numero, fecha, fto, item, nomcuenta, nomproy, nomcent, nomsubcent, nomartic, "
                    "debito, credito, tipodoc, numdoc, itrefer from %1(7001)";
    for (const char* p : {"impr_comprobante", "impr_comprobante_niif"}) {
        SCOPED_TRACE(p);
        const QString cuenta = QString::fromLatin1(QByteArray(p).endsWith("niif") ? "Cuenta NIIF" : "Cuenta local");
        // The byte array made by toUtf8() lives until the end of the whole statement, so the
        // pointer passed to filas() stays valid during the query.
        EXPECT_EQ(filas(*db, QString::fromLatin1(q).arg(QString::fromLatin1(p)).toUtf8().constData()),
                  (QStringList{"EG |Egreso|000044|20260305|S|1|" + cuenta + "|||||150|0|||",
                               "EG |Egreso|000044|20260305|S|2|" + cuenta
                                   + "|Operación general|Administración|Gerencia|Artículo VA|0|150|21|000123|R9"}));
    }
    // Without a condition this changes every voucher type; a null format flag must be reported as
    // N, where the rows above showed S.
    sql("update tipo_comprobante set tico_formato = null");
    EXPECT_EQ(filas("select distinct fto from impr_comprobante(7001)"), QStringList{"N"});
    EXPECT_TRUE(filas("select item from impr_comprobante(7002)").isEmpty());
}

} // namespace
