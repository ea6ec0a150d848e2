// The article schema on a copy of the test company database: keys and cascades, audit
// triggers, defaults, and the procedures behind the article services (validation,
// units, stock from the ledger, lots, minimum and maximum, costs, rounding).

#include "platform/fb/firebird.h"
#include "support/exact_arith.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <random>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

struct ArticleSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    int documento = 0;

    void SetUp() override {
        exec("insert into familia_inventario (fain_cod, fain_nom) values ('F1', 'Familia uno')");
        exec("insert into grupo_inventario (fain_cod, grin_cod, grin_nom) values ('F1', 'G1', 'Grupo uno')");
        exec("insert into subgrupo_inventario (fain_cod, grin_cod, sgin_cod, sgin_nom) values ('F1', 'G1', 'S1', 'Sub')");
        exec("insert into marcas (marc_cod, marc_nom) values ('ABC', 'Marca ABC')");
        exec("insert into submarca (marc_cod, subm_cod, subm_nom) values ('ABC', '0001', 'Línea')");
        articulo("A1", "UND", "B");
        exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
             "values ('A1', 'CAJA', 12, 11, 'S')");
        exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
             "values ('A1', 'PAQ', 6, 6, 'N')");
        exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
             "values ('A1', 'DOCENA', 12, 12, 'S')");
        exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) "
             "values ('77001', 'A1', 'Tornillo caja', 'CAJA')");
    }

    void exec(const char* sql) { db->exec(QString::fromUtf8(sql)); }
    void articulo(const QString& codigo, const QString& unidad, const QString& existencias) {
        db->exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist) "
                                "values (?, ?, ?, 0, ?)"),
                 {codigo, QStringLiteral("Artículo ") + codigo, unidad, existencias});
    }
    void mov(const QString& art, const QString& bod, const fb::Value& lote, const QDate& fecha, const char* cant,
             const fb::Value& costo = {}) {
        db->exec(QStringLiteral("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_lote, mvar_fecha, "
                                "mvar_tipodoc, mvar_idref, mvar_item, mvar_cant, mvar_costo) "
                                "values (0, ?, ?, ?, ?, 11, ?, 1, ?, ?)"),
                 {art, bod, lote, fecha, ++documento, D(cant), costo});
    }
    fb::Value uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db->scalar(sql, p); }
    int cuenta(const QString& sql, const std::vector<fb::Value>& p = {}) { return int(uno(sql, p).toInt()); }
    std::optional<Decimal> factor(const char* unidad) {
        fb::Value v = uno(QStringLiteral("select factor from factor_unidad_cant('A1', ?)"), {QString::fromLatin1(unidad)});
        if (v.isNull())
            return std::nullopt;
        return v.toDecimal();
    }
    Decimal existencia(const char* unidad, const QDate& fecha) {
        return uno(QStringLiteral("select existencia from existencias_unidad_bod('A1', ?, ?, '01')"),
                   {fecha, QString::fromLatin1(unidad)}).toDecimal();
    }
    Decimal costo(const char* proc, const char* unidad, const QDate& fecha) {
        return uno(QStringLiteral("select first 1 * from ") + QString::fromLatin1(proc) + QStringLiteral("('A1', ?, ?)"),
                   {fecha, QString::fromLatin1(unidad)}).toDecimal();
    }
    std::vector<std::pair<QString, Decimal>> lotes(const char* proc, const std::vector<fb::Value>& args) {
        fb::Statement st(*db, QStringLiteral("select lote, saldo from ") + QString::fromLatin1(proc));
        for (size_t i = 0; i < args.size(); ++i)
            st.bind(int(i), args[i]);
        st.execute();
        std::vector<std::pair<QString, Decimal>> filas;
        while (st.next())
            filas.emplace_back(st.value(0).toString(), st.value(1).toDecimal());
        return filas;
    }
    bool rechaza(const QString& sql) {
        try {
            db->exec(sql);
        } catch (const fb::Error& e) {
            return e.kind() == fb::ErrorKind::ForeignKey;
        }
        return false;
    }
};

const QDate kHoy = QDate::currentDate();

TEST_F(ArticleSchemaTest, ValidationAndUnits) {
    struct Caso { const char* codigo; const char* tipo; const char* id; const char* des; const char* unidad; const char* lote; };
    for (const Caso& c : {Caso{"A1", "2", "A1", "Artículo A1", "UND", "N"},
                          Caso{"77001", "1", "A1", "Tornillo caja", "CAJA", "N"},
                          Caso{"XX", "0", "", "", "", ""},
                          Caso{"A'1", "0", "", "", "", ""}}) {
        for (const char* proc : {"valide_articulo", "valide_articulov"}) {
            fb::Statement st(*db, QStringLiteral("select tipo, id, descripcion, unidad, lote from ") +
                                      QString::fromLatin1(proc) + QStringLiteral("(?)"));
            st.bind(0, QString::fromUtf8(c.codigo));
            st.execute();
            ASSERT_TRUE(st.next()) << c.codigo;
            EXPECT_EQ(st.value(0).toString(), QString::fromLatin1(c.tipo)) << proc << c.codigo;
            EXPECT_EQ(st.value(1).toString(), QString::fromLatin1(c.id)) << c.codigo;
            EXPECT_EQ(st.value(2).toString(), QString::fromUtf8(c.des)) << c.codigo;
            EXPECT_EQ(st.value(3).toString(), QString::fromLatin1(c.unidad)) << c.codigo;
            EXPECT_EQ(st.value(4).toString(), QString::fromLatin1(c.lote)) << c.codigo;
            EXPECT_FALSE(st.next());
        }
    }
    articulo("L1", "UND", "L");
    EXPECT_EQ(uno("select lote from valide_articulo('L1')").toString(), QStringLiteral("L"));

    // Base unit first, then active presentations by factor (then name); PAQ is inactive.
    fb::Statement st(*db, QStringLiteral("select unidad, faccan, facpre from unidades('A1')"));
    st.execute();
    QStringList unidades;
    while (st.next())
        unidades << st.value(0).toString() + "=" + st.value(1).toDecimal().toString() + "/" + st.value(2).toDecimal().toString();
    EXPECT_EQ(unidades, (QStringList{"UND=1/1", "CAJA=12/11", "DOCENA=12/12"}));
    EXPECT_EQ(cuenta("select count(*) from unidades('ZZ')"), 0);

    EXPECT_EQ(factor("UND"), Decimal(1));
    EXPECT_EQ(factor("CAJA"), Decimal(12));
    EXPECT_EQ(factor("PAQ"), Decimal(6));   // inactive, still converts
    EXPECT_EQ(factor("caja"), std::nullopt);
    EXPECT_EQ(factor(""), std::nullopt);
    EXPECT_EQ(uno("select factor from factor_unidad_pre('A1', 'CAJA')").toDecimal(), Decimal(11));
    EXPECT_EQ(uno("select factor from factor_unidad_pre('A1', 'UND')").toDecimal(), Decimal(1));
    EXPECT_TRUE(uno("select factor from factor_unidad_pre('ZZ', 'UND')").isNull());
}

TEST_F(ArticleSchemaTest, StockFromTheLedger) {
    const QDate d1(2016, 3, 1), d2(2016, 3, 5);
    // Never moved here: no row, whatever the unit.
    EXPECT_EQ(cuenta("select count(*) from existencias_unidad_bod('A1', ?, 'UND', '01')", {kHoy}), 0);

    mov("A1", "01", {}, d1, "10");
    mov("A1", "01", {}, d2, "-3");
    mov("A1", "02", {}, d2, "5");
    EXPECT_EQ(existencia("UND", d1), Decimal(10));
    EXPECT_EQ(existencia("UND", d2), Decimal(7));
    EXPECT_EQ(existencia("CAJA", d2), D("0.5833"));   // 7 / 12 = 0.58333...
    EXPECT_EQ(existencia("", d2), Decimal(7));        // empty or unknown unit: base units
    EXPECT_EQ(existencia("XX", d2), Decimal(7));
    EXPECT_EQ(cuenta("select count(*) from existencias_unidad_bod('A1', ?, 'UND', '01')", {d1.addDays(-1)}), 0);
    EXPECT_EQ(uno("select saldo from saldo_inventario('A1', '01', ?)", {d2}).toDecimal(), Decimal(7));
    EXPECT_EQ(uno("select saldo from saldo_inventario('A1', '03', ?)", {d2}).toDecimal(), Decimal(0));

    // One row per warehouse that moved up to the date, reserved and ordered 0.
    fb::Statement st(*db, QStringLiteral("select bodega, existencia, reservado, ordenado from existencias_unidad('A1', ?, 'UND')"));
    st.bind(0, d2);
    st.execute();
    QStringList filas;
    while (st.next())
        filas << st.value(0).toString() + "=" + st.value(1).toDecimal().toString() + "/" +
                     st.value(2).toDecimal().toString() + "/" + st.value(3).toDecimal().toString();
    EXPECT_EQ(filas, (QStringList{"01=7/0/0", "02=5/0/0"}));

    // Quotients and roundings take halves to the even neighbour.
    struct Caso { const char *n, *d, *r; };
    for (const Caso& c : {Caso{"0.0005", "10", "0"}, Caso{"0.0015", "10", "0.0002"}, Caso{"-0.0015", "10", "-0.0002"},
                          Caso{"0.0025", "10", "0.0002"}, Caso{"7", "12", "0.5833"}, Caso{"-7", "12", "-0.5833"},
                          Caso{"123456789", "7", "17636684.1429"}})
        EXPECT_EQ(uno("select divida_par(?, ?) from rdb$database", {D(c.n), D(c.d)}).toDecimal(), D(c.r)) << c.n;
    EXPECT_TRUE(uno("select divida_par(1, 0) from rdb$database").isNull());
    for (const Caso& c : {Caso{"0.125", "2", "0.12"}, Caso{"0.135", "2", "0.14"}, Caso{"-0.125", "2", "-0.12"},
                          Caso{"2.5", "0", "2"}, Caso{"3.5", "0", "4"}, Caso{"98765432.12345678", "4", "98765432.1235"},
                          Caso{"0.12500001", "2", "0.13"}})
        EXPECT_EQ(uno("select redondee_par(cast(cast(? as varchar(30)) as numeric(18,8)), ?) from rdb$database",
                      {QString::fromLatin1(c.n), QString::fromLatin1(c.d).toInt()})
                      .toDecimal(),
                  D(c.r))
            << c.n;
}

// MULTIPLIQUE_DIVIDA (A, B, C, DECIMALES, PAR) against exact arithmetic worked apart, over
// operands from a ten-thousandth up to the limit of a NUMERIC(18,4) column, every number of
// decimals, both roundings, and over results landing exactly on half of the last kept place.
// A result that does not fit NUMERIC(18,4) is an error; nothing else is.
// One MULTIPLIQUE_DIVIDA of raw values (scaled by 10^4) held against exact::mulDiv: the
// same result, or refused exactly when that does not fit. Counts the results that fit.
struct MultiplicaDivide {
    fb::Database& db;
    fb::Statement st{db, QStringLiteral("select multiplique_divida(?, ?, ?, ?, ?) from rdb$database")};
    fb::Transaction tr{db};
    int fits = 0;
    void operator()(int64_t a, int64_t b, int64_t c, int places, bool even) {
        const auto want = exact::mulDiv(a, b, c, places, even);
        SCOPED_TRACE(testing::Message() << a << " x " << b << " / " << c << " (raw) decimales " << places
                                        << " par " << even);
        st.bind(0, Decimal::fromRaw(a));
        st.bind(1, Decimal::fromRaw(b));
        st.bind(2, Decimal::fromRaw(c));
        st.bind(3, places);
        st.bind(4, even ? 1 : 0);
        std::optional<int64_t> got;
        try {
            st.execute(tr);
            EXPECT_TRUE(st.next());
            got = st.value(0).toDecimal().raw();
            st.close();
        } catch (const fb::Error& e) {
            EXPECT_FALSE(want) << "refused: " << e.what();
            return;
        }
        EXPECT_EQ(got, want);
        fits += want.has_value();
    }
};

TEST_F(ArticleSchemaTest, MultiplyDivideAgreesWithExactArithmetic) {
    MultiplicaDivide check{*db};
    int& fits = check.fits;

    std::mt19937_64 rng(20261217);
    for (int i = 0; i < 3000; ++i) {
        const int64_t a = exact::operand(rng), b = exact::operand(rng), c = exact::operand(rng);
        check(a, b, c, int(rng() % 5), i % 2 == 0);
    }
    EXPECT_GT(fits, 800);   // most draws fit, not only overflows

    // The users' sizes: goods of 1,428,000,000.00 less nothing, times their VAT of
    // 228,000,000.00, over the goods; 12,000 boxes of 24 at 85,000.00; the largest figures.
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    check(14280000000000, 2280000000000, 12000000000000, 4, false);
    check(14280000000000, 190000, 1000000, 2, true);
    check(120000000, 850000000, 10000, 4, false);
    check(kMax, kMax, kMax, 4, false);
    check(-kMax, kMax, -kMax, 2, true);
    check(kMax, 10000, 10000, 0, false);
    check(kMax, 20000, 10000, 4, false);   // twice the limit: refused

    // Halves of the last kept place at two, none and four decimals, both ways.
    exact::halves(rng, 600, check);
    EXPECT_TRUE(uno("select multiplique_divida(1, 1, 0, 4) from rdb$database").isNull());
}

// Quotients within a kept place of the 64-bit limit, on both sides: one that rounds back
// within it is a result (-461,168,601,842,738.7907 x 2.3568 / 1.1784 is
// -922,337,203,685,477.58 to the cent), one that rounds past it is refused.
TEST_F(ArticleSchemaTest, MultiplyDivideRoundsBackWithinTheLimit) {
    MultiplicaDivide check{*db};
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    check(-4611686018427387907, 23568, 11784, 2, false);
    check(4611686018427387904, 20000, 10000, 2, false);   // 2^63: ...5808 to ...5800
    check(4611686018427387904, 20000, 10000, 4, false);   // 2^63 itself: refused
    check(4611686018427387925, 20000, 10000, 2, false);   // ...5850: up, past the limit
    check(4611686018427387925, 20000, 10000, 2, true);    // ...5850 to the even ...5800
    check(3074457345618258603, 30000, 10000, 1, false);
    check(kMax, 10001, 10000, 2, false);
    // Draws whose exact quotient lies within 120 units of 10^-4 of the limit, any sign,
    // divisor, decimals and rounding.
    std::mt19937_64 rng(20261216);
    int draws = 0;
    while (draws < 400) {
        const int64_t c = exact::operand(rng, false) % 1000000000000 + 1;
        const int64_t b = exact::operand(rng, false);
        // a = (limit + d) x c / b, truncated: the quotient a x b / c lands just around the limit.
        exact::Digits q, r;
        const int64_t d = int64_t(rng() % 241) - 120;
        const exact::Digits objetivo = d < 0 ? exact::digits(uint64_t(kMax) - uint64_t(-d))
                                             : exact::add(exact::digits(uint64_t(kMax)), exact::digits(uint64_t(d)));
        exact::divide(exact::multiply(objetivo, exact::digits(uint64_t(c))), exact::digits(uint64_t(b)), q, r);
        if (q.empty() || exact::compare(q, exact::digits(uint64_t(kMax))) > 0) continue;
        uint64_t a = 0;
        for (size_t i = q.size(); i-- > 0;) a = a * 10 + uint64_t(q[i]);
        check(rng() % 2 ? int64_t(a) : -int64_t(a), b, c, int(rng() % 5), rng() % 2 == 0);
        ++draws;
    }
    EXPECT_GT(check.fits, 100);   // both sides of the limit are drawn
}

TEST_F(ArticleSchemaTest, MovingAverageAndLastCost) {
    const QDate d(2016, 4, 1);
    EXPECT_EQ(costo("costo_promedio_unidad", "UND", d), Decimal(0));   // no entries
    EXPECT_EQ(costo("ultimo_costo", "UND", d), Decimal(0));

    // 10 at 100, all of it leaves, 10 at 200: the new stock's average is 200, not 150.
    mov("A1", "01", {}, d, "10", D("100"));
    mov("A1", "01", {}, d, "-10", D("100"));
    mov("A1", "01", {}, d.addDays(1), "10", D("200"));
    EXPECT_EQ(costo("costo_promedio_unidad", "UND", d), Decimal(100));
    EXPECT_EQ(costo("costo_promedio_unidad", "UND", d.addDays(1)), Decimal(200));
    EXPECT_EQ(costo("costo_promedio_unidad", "CAJA", d.addDays(1)), Decimal(2400));
    EXPECT_EQ(costo("ultimo_costo", "CAJA", d.addDays(1)), Decimal(2400));
    EXPECT_EQ(costo("ultimo_costo", "UND", d), Decimal(100));   // the latest entry on or before the date

    // Entries over stock on hand average; an exit keeps the average; a cost of one base
    // unit with four decimals comes back per box with two, halves to even.
    mov("A1", "01", {}, d.addDays(2), "10", D("300"));   // (10 * 200 + 10 * 300) / 20 = 250
    mov("A1", "01", {}, d.addDays(3), "-15", D("250"));
    EXPECT_EQ(costo("costo_promedio_unidad", "UND", d.addDays(3)), Decimal(250));
    mov("A1", "01", {}, d.addDays(4), "15", D("8.3333"));   // (5 * 250 + 15 * 8.3333) / 20 = 68.749975
    EXPECT_EQ(costo("costo_promedio_unidad", "UND", d.addDays(4)), D("68.75"));
    EXPECT_EQ(costo("ultimo_costo", "CAJA", d.addDays(4)), D("100"));   // 8.3333 * 12 = 99.9996

    // Stock owed (negative) is no base for an average: the entry's own cost.
    db->exec(QStringLiteral("delete from movimiento_articulo"));
    mov("A1", "01", {}, d, "-5", D("90"));
    mov("A1", "01", {}, d.addDays(1), "10", D("200"));
    EXPECT_EQ(costo("costo_promedio_unidad", "UND", d.addDays(1)), Decimal(200));
}

TEST_F(ArticleSchemaTest, LotsMinimumAndMaximum) {
    db->exec(QStringLiteral("insert into lotes (arti_cod, lote_nro, lote_vence) values ('A1', 'TARDE', ?)"), {QDate(2031, 1, 1)});
    db->exec(QStringLiteral("insert into lotes (arti_cod, lote_nro, lote_vence) values ('A1', 'PRONTO', ?)"), {QDate(2030, 1, 1)});
    db->exec(QStringLiteral("insert into lotes (arti_cod, lote_nro, lote_vence) values ('A1', 'VACIO', ?)"), {QDate(2029, 1, 1)});
    const QDate d(2016, 1, 1);
    mov("A1", "02", QStringLiteral("TARDE"), d, "50");
    mov("A1", "02", QStringLiteral("PRONTO"), d, "30");
    mov("A1", "02", QStringLiteral("SINFECHA"), d, "80");
    mov("A1", "02", QStringLiteral("VACIO"), d, "10");
    mov("A1", "02", QStringLiteral("VACIO"), d, "-10");
    mov("A1", "01", QStringLiteral("OTRA"), d, "500");   // another warehouse

    using Filas = std::vector<std::pair<QString, Decimal>>;
    EXPECT_EQ(lotes("lista_lotes(?, ?, ?)", {"A1", "02", D("40")}),
              (Filas{{"TARDE", Decimal(50)}, {"SINFECHA", Decimal(80)}}));
    EXPECT_EQ(lotes("lista_lotes(?, ?, ?)", {"A1", "02", D("0")}),
              (Filas{{"PRONTO", Decimal(30)}, {"TARDE", Decimal(50)}, {"SINFECHA", Decimal(80)}}));
    EXPECT_EQ(uno("select lote from seleccione_lote('A1', '02', 30)").toString(), QStringLiteral("PRONTO"));
    EXPECT_EQ(uno("select lote from seleccione_lote('A1', '02', 60)").toString(), QStringLiteral("SINFECHA"));
    EXPECT_EQ(uno("select lote from seleccione_lote('A1', '02', 81)").toString(), QString());   // one row, empty
    EXPECT_EQ(lotes("fechas_anteriores_lote(?, ?)", {"A1", "02"}), (Filas{{"PRONTO", Decimal(30)}}));
    EXPECT_EQ(lotes("fechas_anteriores_lote(?, ?)", {"A1", "03"}), Filas{});
    EXPECT_EQ(uno("select saldo from saldo_lote('A1', '02', 'TARDE')").toDecimal(), Decimal(50));
    EXPECT_EQ(uno("select saldo from saldo_lote('A1', '02', 'NADA')").toDecimal(), Decimal(0));

    // Minimum and maximum: the stand's when above 0, else the article's.
    mov("A1", "01", {}, d, "100");   // 600 in 01 with the lot above
    auto minimo = [&](const char* bod) { return uno("select minimo from minimo_articulo('A1', null, ?)", {QString::fromLatin1(bod)}).toDecimal(); };
    auto exceso = [&](const char* cant) { return uno("select exceso from maximo_articulo('A1', null, '01', ?)", {D(cant)}).toDecimal(); };
    EXPECT_EQ(minimo("01"), Decimal(0));
    EXPECT_EQ(exceso("50"), Decimal(0));   // no maximum at all
    db->exec(QStringLiteral("update articulo set arti_min = 20, arti_max = 640 where arti_cod = 'A1'"));
    EXPECT_EQ(minimo("01"), Decimal(20));
    EXPECT_EQ(exceso("44"), Decimal(4));
    EXPECT_EQ(exceso("10"), Decimal(-30));
    db->exec(QStringLiteral("insert into stands (arti_cod, stand_bodega, stand_cod, stand_min, stand_max) values ('A1', '01', 'A-1', 0, 0)"));
    EXPECT_EQ(minimo("01"), Decimal(20));
    EXPECT_EQ(exceso("44"), Decimal(4));
    db->exec(QStringLiteral("update stands set stand_min = 35, stand_max = 620"));
    EXPECT_EQ(minimo("01"), Decimal(35));
    EXPECT_EQ(minimo("02"), Decimal(20));
    EXPECT_EQ(exceso("44"), Decimal(24));
}

TEST_F(ArticleSchemaTest, DeletesAndKeyChanges) {
    db->exec(QStringLiteral("update articulo set fain_cod = 'F1', grin_cod = 'G1', sgin_cod = 'S1', marc_cod = 'ABC', "
                            "arti_subm = '0001', taiv_cod = 1 where arti_cod = 'A1'"));
    // Every kind of row an article carries.
    for (const char* sql :
         {"insert into contabil_articulo (arti_cod, coar_ctainv) values ('A1', '1435')",
          "insert into contabil_articulo_niif (arti_cod, coar_ctainv) values ('A1', '1435')",
          "insert into producto_montaje (arti_cod, prmo_item, prmo_proceso) values ('A1', 1, 'Cortar')",
          "insert into articulo_equivalencia (arti_cod, areq_item, areq_equivale) values ('A1', 1, 'B1')",
          "insert into articulo_alertas (arti_cod, arti_item, aral_mensaje) values ('A1', 1, 'Ojo')",
          "insert into articulo_documentos (arti_cod, ardo_item, ardo_nombre) values ('A1', 0, 'Ficha')",
          "insert into stands (arti_cod, stand_bodega, stand_cod) values ('A1', '01', 'A-1')",
          "insert into lotes (arti_cod, lote_nro) values ('A1', 'L1')"})
        db->exec(QString::fromLatin1(sql));
    articulo("B1", "UND", "B");
    db->exec(QStringLiteral("insert into articulos_producto (arti_cod, arpr_item, arpr_codbar, arpr_comp, arpr_unidad) "
                            "values ('A1', 1, '77002', 'B1', 'UND')"));
    const QStringList detalles = {"unidad_articulo", "barras_articulo", "contabil_articulo", "contabil_articulo_niif",
                                  "articulos_producto", "producto_montaje", "articulo_equivalencia", "articulo_alertas",
                                  "articulo_documentos", "stands", "lotes"};
    auto filas = [&](const QString& art) {
        int n = 0;
        for (const QString& t : detalles)
            n += cuenta("select count(*) from " + t + " where arti_cod = ?", {art});
        return n;
    };
    ASSERT_EQ(filas("A1"), 13);

    // A changed code takes the rows along.
    db->exec(QStringLiteral("update articulo set arti_cod = 'A9' where arti_cod = 'A1'"));
    EXPECT_EQ(filas("A1"), 0);
    EXPECT_EQ(filas("A9"), 13);

    // In use: the component refuses its deletion, and so do the classification rows.
    EXPECT_TRUE(rechaza("delete from articulo where arti_cod = 'B1'"));
    for (const char* sql : {"delete from familia_inventario where fain_cod = 'F1'",
                            "delete from grupo_inventario where grin_cod = 'G1'",
                            "delete from subgrupo_inventario where sgin_cod = 'S1'",
                            "delete from marcas where marc_cod = 'ABC'", "delete from submarca where marc_cod = 'ABC'",
                            "delete from tarifa_iva where taiv_cod = 1", "delete from estado_articulo where esar_cod = 'A'"})
        EXPECT_TRUE(rechaza(QString::fromLatin1(sql))) << sql;

    // A ledger row refuses the deletion of its article; without it everything goes.
    mov("A9", "01", {}, kHoy, "1");
    EXPECT_TRUE(rechaza("delete from articulo where arti_cod = 'A9'"));
    db->exec(QStringLiteral("delete from movimiento_articulo"));
    db->exec(QStringLiteral("delete from articulo where arti_cod = 'A9'"));
    EXPECT_EQ(filas("A9"), 0);
    EXPECT_EQ(cuenta("select count(*) from articulo where arti_cod = 'B1'"), 1);   // a component is not a detail

    // Unused classification: groups and subgroups go with their family, sub-brands with their brand.
    db->exec(QStringLiteral("insert into bodegas_familia (bode_cod, fain_cod, grin_cod) values ('01', 'F1', 'G1')"));
    db->exec(QStringLiteral("delete from familia_inventario where fain_cod = 'F1'"));
    EXPECT_EQ(cuenta("select count(*) from grupo_inventario where fain_cod = 'F1'"), 0);
    EXPECT_EQ(cuenta("select count(*) from subgrupo_inventario where fain_cod = 'F1'"), 0);
    EXPECT_EQ(cuenta("select count(*) from bodegas_familia where fain_cod = 'F1'"), 0);
    db->exec(QStringLiteral("delete from marcas where marc_cod = 'ABC'"));
    EXPECT_EQ(cuenta("select count(*) from submarca where marc_cod = 'ABC'"), 0);
}

TEST_F(ArticleSchemaTest, AuditDefaultsAndItems) {
    auto auditoria = [&](int tipo) {
        fb::Statement st(*db, QStringLiteral("select audi_oper, audi_cod, audi_iddoc from auditoria where tido_cod = ? "
                                             "order by audi_id"));
        st.bind(0, tipo);
        st.execute();
        QStringList filas;
        while (st.next())
            filas << st.value(0).toString() + " " + st.value(1).toString() + " " + st.value(2).toString();
        return filas;
    };
    // The fixture's brand and sub-brand: 204 by the brand's code, 205 by brand "-" sub-brand.
    EXPECT_EQ(auditoria(204), (QStringList{"I ABC 0"}));
    EXPECT_EQ(auditoria(205), (QStringList{"I ABC-0001 0"}));
    db->exec(QStringLiteral("delete from auditoria"));
    // As the short article dialogs insert: no state, no assembly flag, empty classification.
    db->exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_desvar, arti_tipo, arti_exist, arti_unidad, "
                            "taiv_cod, fain_cod, marc_cod) values ('D1', 'Corto', 'S', 'A', 'B', 'UNIDAD', 0, '', '')"));
    EXPECT_EQ(uno("select esar_cod || arti_ensamble from articulo where arti_cod = 'D1'").toString(), QStringLiteral("AN"));
    EXPECT_EQ(cuenta("select count(*) from articulo where arti_cod = 'D1' and fain_cod is null and marc_cod is null"), 1);
    db->exec(QStringLiteral("update articulo set arti_des = 'Otro' where arti_cod = 'D1'"));
    db->exec(QStringLiteral("delete from articulo where arti_cod = 'D1'"));
    EXPECT_EQ(auditoria(101), (QStringList{"I D1 0", "U D1 0", "D D1 0"}));

    db->exec(QStringLiteral("insert into submarca (marc_cod, subm_cod, subm_nom) values ('ABC', '0002', 'Otra')"));
    db->exec(QStringLiteral("update marcas set marc_nom = 'ABC S.A.' where marc_cod = 'ABC'"));
    db->exec(QStringLiteral("delete from submarca where subm_cod = '0002'"));
    EXPECT_EQ(auditoria(205), (QStringList{"I ABC-0002 0", "D ABC-0002 0"}));
    EXPECT_EQ(auditoria(204), (QStringList{"U ABC 0"}));
    EXPECT_EQ(uno("select audi_usuario from auditoria where tido_cod = 204").toString(), QStringLiteral("SYSDBA"));

    // Documents without an item take the article's highest + 1; alerts keep theirs.
    for (const fb::Value& item : {fb::Value(0), fb::Value(), fb::Value(7), fb::Value(0)})
        db->exec(QStringLiteral("insert into articulo_documentos (arti_cod, ardo_item, ardo_nombre) values ('A1', ?, 'x')"), {item});
    fb::Statement st(*db, QStringLiteral("select list(ardo_item, ',') from (select ardo_item from articulo_documentos order by 1)"));
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("1,2,7,8"));

    // Replication journal: ids from the procedure; date and time even when sent empty.
    auto nuevo_id = [&] {
        fb::Transaction tr(*db);
        const int64_t id = db->executeProcedure(tr, QStringLiteral("CAMBIE_ID_REPLICART"), {}).at(0).second.toInt();
        tr.commit();
        return id;
    };
    const int64_t id1 = nuevo_id();
    const int64_t id2 = nuevo_id();
    EXPECT_EQ(id2, id1 + 1);
    db->exec(QStringLiteral("insert into replica_articulo_estado (rpae_id, rpae_fecha, rpae_hora, arti_cod, rpae_cia, "
                            "rpae_tipo, rpae_servidor) values (?, null, null, 'A1', 'INV', 'C', ?)"),
             {id2, QString(QStringLiteral("servidor:/ruta/larga/") + QString(200, u'x'))});
    EXPECT_EQ(uno("select rpae_fecha from replica_articulo_estado where rpae_id = ?", {id2}).toDate(), kHoy);
    EXPECT_FALSE(uno("select rpae_hora from replica_articulo_estado where rpae_id = ?", {id2}).isNull());
}

} // namespace
