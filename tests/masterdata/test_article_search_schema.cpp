// The article search's procedure and the structures its triggers keep, on a copy of the
// test company database: how words match each column, the order of the rows, the
// columns of a row, the structures following changes of articles, barcodes and ledger
// rows, and the price lists of an article.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QDate kHoy = QDate::currentDate();

struct ArticleSearchSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    int documento = 0;

    void SetUp() override {
        articulo("ZB-100", "Zócalo blanco pared", "A", "ZOC BLANCO");
        articulo("ZB-200", "zócalo NEGRO 50%", "A", "ZOC NEGRO");
        articulo("ZB-300", "Zeta A'B_x", "N", "ANTES");
        articulo("ZB-400", "Zzz inactivo", "I", "INACTIVO");
        db->exec(QStringLiteral("update articulo set arti_obs = 'Para el baño', arti_clase = 'K', taiv_cod = 1 "
                                "where arti_cod = 'ZB-100'"));
        barra("9900100", "ZB-100");
        barra("9900200", "ZB-200");
        barra("9900150", "ZB-200");
    }

    void articulo(const char* codigo, const char* des, const char* estado, const char* corta) {
        db->exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_descorta, arti_unidad, taiv_cod, "
                                "esar_cod) values (?, ?, ?, 'UND', 0, ?)"),
                 {QString::fromUtf8(codigo), QString::fromUtf8(des), QString::fromUtf8(corta),
                  QString::fromUtf8(estado)});
    }
    void barra(const char* codigo, const char* articulo) {
        db->exec(QStringLiteral("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) "
                                "values (?, ?, 'Barra', 'UND')"),
                 {QString::fromUtf8(codigo), QString::fromUtf8(articulo)});
    }
    void mov(const char* articulo, const QDate& fecha, int cantidad) {
        db->exec(QStringLiteral("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, "
                                "mvar_tipodoc, mvar_idref, mvar_item, mvar_cant) values (0, ?, '01', ?, 11, ?, 1, ?)"),
                 {QString::fromUtf8(articulo), fecha, ++documento, cantidad});
    }
    void corta(const char* valor) {
        db->exec(QStringLiteral("update configuracion set conf_valor = ? where conf_modulo = 'FACTURACION' "
                                "and conf_categoria = 'ARTICULOS' and conf_propiedad = 'MOSTRAR DESCRIPCION CORTA EN "
                                "LUGAR DE CODIGO DE BARRAS EN BUSQUEDA DE ARTICULOS'"),
                 {QString::fromLatin1(valor)});
    }

    // The codes the procedure answers, in its order; `palabras` fills PALABRA1..5.
    QStringList busque(int opcion, const char* cualquiera, const std::vector<const char*>& palabras,
                       const char* inactivos = "C", int lista = 0) {
        std::vector<fb::Value> p{kHoy, QString::fromLatin1(inactivos), QStringLiteral("COMPRAS"), lista};
        QStringList w;
        for (const char* x : palabras) w << QString::fromUtf8(x);
        while (w.size() < 5) w << QString();
        p.push_back(w[0]);
        p.push_back(QString::fromLatin1(cualquiera));
        p.push_back(opcion);
        for (int i = 1; i < 5; ++i) p.push_back(w[i]);
        fb::Statement st(*db, QStringLiteral("select codigo from consulta_articulos_vtas(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        QStringList out;
        while (st.next()) out << st.value(0).toString();
        return out;
    }
    // One row of the search for `codigo` (by code), its columns as text.
    QString fila(const char* codigo, const char* columnas, int lista = 0, const QDate& fecha = kHoy) {
        return db->scalar(QStringLiteral("select %1 from consulta_articulos_vtas(?, 'S', 'COMPRAS', ?, ?, 'S', 0, '', "
                                         "'', '', '') where codigo = ?")
                              .arg(QString::fromLatin1(columnas)),
                          {fecha, lista, QStringLiteral("%") + QString::fromUtf8(codigo) + u'%', QString::fromUtf8(codigo)})
            .toString();
    }
};

TEST_F(ArticleSearchSchemaTest, WordsMatchTheChosenColumnAsLiteralTextIgnoringCase) {
    struct Caso {
        int opcion;
        const char* cualquiera;
        std::vector<const char*> palabras;
        QStringList esperados;
    };
    const Caso casos[] = {
        {1, "S", {"%zócalo%"}, {"ZB-100", "ZB-200"}},            // description order: "Z" before "z"
        {1, "S", {"%ZÓCA%"}, {"ZB-100", "ZB-200"}},               // case folded, accents too
        {1, "S", {"%50%%"}, {"ZB-200"}},                          // "%" typed is a "%"
        {1, "S", {"%a'b%"}, {"ZB-300"}},                          // a quote is a quote
        {1, "S", {"%_x%"}, {"ZB-300"}},                           // "_" is no wildcard
        {1, "S", {"%óc%"}, {"ZB-100", "ZB-200"}},                 // a word of two letters
        {1, "N", {"%zócalo%", "%%", "%negro%"}, {"ZB-200"}},      // every word
        {1, "N", {"%zóc%", "%blanco%"}, {"ZB-100"}},
        {1, "S", {"%blanco%", "%%", "%negro%"}, {"ZB-100", "ZB-200"}},   // "%%" widens nothing
        {1, "S", {"%negro%", "%zeta%"}, {"ZB-300", "ZB-200"}},    // any word, in description order
        {1, "S", {"%negro%", "%zeta%", "%ausente%"}, {"ZB-300", "ZB-200"}},
        {1, "S", {"%negro%", "%ze%"}, {"ZB-300", "ZB-200"}},      // a short word among them
        {1, "S", {"%zzz%"}, {}},                                  // inactive: left out
        {0, "S", {"%zb-%"}, {"ZB-100", "ZB-200", "ZB-300"}},     // by code, in code order
        {0, "N", {"%zb%", "%3%"}, {"ZB-300"}},
        {2, "S", {"%BAÑO%"}, {"ZB-100"}},                         // the additional description
        {3, "S", {"%00150%"}, {"ZB-200"}},                        // any barcode, not only the lowest
        {3, "S", {"%99001%", "%9900200%"}, {"ZB-100", "ZB-200"}}, // by the lowest barcode
        {9, "S", {"%negro%"}, {"ZB-200"}},                        // an unknown choice is the description
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.opcion << " " << c.cualquiera << " " << c.palabras.front());
        EXPECT_EQ(busque(c.opcion, c.cualquiera, c.palabras), c.esperados);
    }
    EXPECT_EQ(busque(1, "S", {"%zzz%"}, "S"), QStringList{"ZB-400"});
    // No words: every article (the inactive one only when asked for).
    const int todos = int(db->scalar(QStringLiteral("select count(*) from articulo")).toInt());
    EXPECT_EQ(busque(1, "S", {}).size(), todos - 2);   // ZB-400 and the demo's inactive one
    EXPECT_EQ(busque(1, "S", {"%%", "", "%%"}, "S").size(), todos);
    const QStringList por_descripcion = busque(1, "S", {});
    EXPECT_LT(por_descripcion.indexOf("ZB-300"), por_descripcion.indexOf("ZB-200"));
}

TEST_F(ArticleSearchSchemaTest, ColumnsOfARow) {
    db->exec(QStringLiteral("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (1, 'ZB-100', 1234.5)"));
    mov("ZB-100", kHoy.addDays(-10), 20);
    mov("ZB-100", kHoy.addDays(-1), -5);
    mov("ZB-100", kHoy.addDays(3), 100);   // dated after today
    EXPECT_EQ(fila("ZB-100", "ref || '|' || iva || '|' || unidad || '|' || clase || '|' || estado"),
              "9900100|19.00|UND|K|A");
    EXPECT_EQ(fila("ZB-200", "ref"), "9900150");   // the lowest barcode
    EXPECT_EQ(fila("ZB-300", "coalesce(ref, '-')"), "-");
    EXPECT_EQ(fila("ZB-100", "precio", 1), "1234.5");
    EXPECT_EQ(fila("ZB-100", "precio", 0), "0");
    EXPECT_EQ(fila("ZB-100", "existen"), "15");
    EXPECT_EQ(fila("ZB-100", "existen", 0, kHoy.addDays(-5)), "20");
    EXPECT_EQ(fila("ZB-100", "existen", 0, kHoy.addDays(5)), "115");
    EXPECT_EQ(fila("ZB-300", "existen"), "0");

    // The short description in place of the barcode: shown and ordered by.
    corta("SI");
    EXPECT_EQ(fila("ZB-100", "ref"), "ZOC BLANCO");
    EXPECT_EQ(busque(3, "S", {"%990%"}), (QStringList{"ZB-100", "ZB-200"}));
    const QStringList por_corta = busque(3, "S", {});
    EXPECT_LT(por_corta.indexOf("ZB-300"), por_corta.indexOf("ZB-100"));   // "ANTES" < "ZOC BLANCO"
    corta("NO");
    const QStringList por_barra = busque(3, "S", {});
    EXPECT_LT(por_barra.indexOf("ZB-300"), por_barra.indexOf("ZB-100"));   // no barcode first
    EXPECT_LT(por_barra.indexOf("ZB-100"), por_barra.indexOf("ZB-200"));   // 9900100 < 9900150
}

TEST_F(ArticleSearchSchemaTest, StructuresFollowArticlesBarcodesAndLedger) {
    mov("ZB-200", kHoy.addDays(-3), 7);
    auto existen = [&](const char* codigo) { return fila(codigo, "existen"); };

    // A new description: found by its words, no longer by the old ones.
    db->exec(QStringLiteral("update articulo set arti_des = 'Guardaescoba gris' where arti_cod = 'ZB-100'"));
    EXPECT_EQ(busque(1, "S", {"%blanco%"}), QStringList{});
    EXPECT_EQ(busque(1, "S", {"%escoba%"}), QStringList{"ZB-100"});

    // The row shows the article's columns and its rate as they are now.
    db->exec(QStringLiteral("update articulo set arti_unidad = 'CAJA', esar_cod = 'N', taiv_cod = 2 "
                            "where arti_cod = 'ZB-200'"));
    EXPECT_EQ(fila("ZB-200", "unidad || ' ' || estado || ' ' || iva"), "CAJA N 5.00");
    db->exec(QStringLiteral("update tarifa_iva set taiv_porc = 8 where taiv_cod = 2"));
    EXPECT_EQ(fila("ZB-200", "iva"), "8");

    // A new code: the summary (barcode, stock) and the pieces go with the article.
    db->exec(QStringLiteral("update articulo set arti_cod = 'ZN-200' where arti_cod = 'ZB-200'"));
    EXPECT_EQ(busque(1, "S", {"%negro%"}), QStringList{"ZN-200"});
    EXPECT_EQ(fila("ZN-200", "ref || ' ' || existen"), "9900150 7.0000");

    // Barcodes: the lowest one after a delete, none after the last.
    db->exec(QStringLiteral("delete from barras_articulo where coba_cod = '9900150'"));
    EXPECT_EQ(fila("ZN-200", "ref"), "9900200");
    db->exec(QStringLiteral("update barras_articulo set arti_cod = 'ZB-300' where coba_cod = '9900200'"));
    EXPECT_EQ(fila("ZN-200", "coalesce(ref, '-')"), "-");
    EXPECT_EQ(fila("ZB-300", "ref"), "9900200");

    // Ledger: a changed quantity, a row moved to another article, a deleted row.
    db->exec(QStringLiteral("update movimiento_articulo set mvar_cant = 9 where arti_cod = 'ZN-200'"));
    EXPECT_EQ(existen("ZN-200"), "9");
    db->exec(QStringLiteral("update movimiento_articulo set arti_cod = 'ZB-300' where arti_cod = 'ZN-200'"));
    EXPECT_EQ(existen("ZN-200"), "0");
    EXPECT_EQ(existen("ZB-300"), "9");
    mov("ZB-300", kHoy.addDays(2), 4);
    EXPECT_EQ(existen("ZB-300"), "9");   // the row after today does not count yet
    db->exec(QStringLiteral("delete from movimiento_articulo where arti_cod = 'ZB-300' and mvar_fecha > ?"), {kHoy});
    db->exec(QStringLiteral("delete from movimiento_articulo where arti_cod = 'ZB-300'"));
    EXPECT_EQ(existen("ZB-300"), "0");
    EXPECT_EQ(db->scalar(QStringLiteral("select coalesce(arre_ultima, date '1900-01-01') from articulo_resumen "
                                        "where arti_cod = 'ZB-300'"))
                  .toString(),
              "1900/01/01");

    // A deleted article takes its structures with it.
    db->exec(QStringLiteral("delete from articulo where arti_cod = 'ZB-300'"));
    EXPECT_EQ(db->scalar(QStringLiteral("select (select count(*) from articulo_resumen where arti_cod = 'ZB-300') + "
                                        "(select count(*) from articulo_trigrama where arti_cod = 'ZB-300') "
                                        "from rdb$database"))
                  .toInt(),
              0);
}

TEST_F(ArticleSearchSchemaTest, PriceListsOfAnArticleByBranchAndValidity) {
    const QDate hoy = kHoy;
    const int dia = hoy.dayOfWeek() % 7 + 1;   // 1 Sunday ... 7 Saturday
    auto lista = [&](int codigo, const char* nombre, int sucursal, const fb::Value& ini, const fb::Value& fin,
                     int diasem, const fb::Value& hini, const fb::Value& hfin) {
        db->exec(QStringLiteral("insert into lista_precios (lipr_cod, lipr_nom, sucu_id, lipr_fecini, lipr_fecfin, "
                                "lipr_diasem, lipr_horaini, lipr_horafin) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {codigo, QString::fromUtf8(nombre), sucursal, ini, fin, diasem, hini, hfin});
        db->exec(QStringLiteral("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (?, 'ZB-100', 10)"),
                 {codigo});
    };
    lista(20, "Sucursal dos", 2, {}, {}, 0, {}, {});
    lista(30, "Sucursal tres", 3, {}, {}, 0, {}, {});
    lista(40, "Vencida", 0, hoy.addDays(-9), hoy.addDays(-1), 0, {}, {});
    lista(50, "Otro día", 0, {}, {}, dia % 7 + 1, {}, {});
    lista(60, "Del día", 0, hoy, hoy, dia, QTime(0, 0), QTime(23, 59, 59));
    auto listas = [&](const char* articulo, const char* todas, int sucursal) {
        fb::Statement st(*db, QStringLiteral("select codlista from listas_articulo(?, ?, 0, ?, ?, ?)"));
        st.bind(0, QString::fromLatin1(articulo));
        st.bind(1, hoy);
        st.bind(2, QString::fromLatin1(todas));
        st.bind(3, QTime::currentTime());
        st.bind(4, sucursal);
        st.execute();
        QStringList out;
        while (st.next()) out << st.value(0).toString();
        return out.join(u',');
    };
    // Demo lists 0 and 1 are open to every branch; ZB-100 has no price in them.
    EXPECT_EQ(listas("ZB-100", "S", 2), "0,1,20,40,50,60");
    EXPECT_EQ(listas("ZB-100", "S", 0), "0,1,20,30,40,50,60");
    EXPECT_EQ(listas("ZB-100", "N", 2), "20,60");
    EXPECT_EQ(listas("1001", "N", 0), "0,1");
}

} // namespace
