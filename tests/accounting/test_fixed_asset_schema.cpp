// The fixed-asset schema on a copy of the test company database: book values from the
// vouchers, the vouchers of an asset, and what the database refuses to delete.

#include "../fb/fb_error_of.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

// Tests the rules that the database itself keeps for fixed assets, with plain SQL and no windows.
// A fresh copy of the test database serves each test, and SetUp adds the accounts and the assets
// A1 and A2. Tests then build vouchers with comprobante and linea, in the local book, the NIIF
// book or both, and read the results through valor and cuantos. Statements that must fail run
// through errorOf or borre, which give back the error to compare. This function lets failed
// comparisons print a QString as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The text must be a valid number, since the parsed result is used without a check.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

struct FixedAssetSchemaTest : ::testing::Test {
    // Declared before db, so it is destroyed after it: the connection closes before the copy goes
    // away.
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    // Counts the vouchers of the test and serves as the id of the latest, so ids run 1, 2, 3 in
    // order of creation.
    int comprobantes = 0;

    // Without this setting the one-sided vouchers could not be stored. The assets name every
    // account they may use in both books, because the value and the refusals depend on which of
    // its accounts a line is on.
    void SetUp() override {
        // The vouchers written here carry one-sided lines on the assets' accounts.
        db->exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                 "('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
                 "matching (conf_modulo, conf_categoria, conf_propiedad)");
        for (const char* c : {"152405", "159205", "516015", "24080501"}) cuenta(c, false);
        // The charts are separate tables. 159705 and 519905, the impairment accounts, are added
        // here to the NIIF chart alone, as 24080501 is to the local one.
        for (const char* c : {"152405", "159205", "159705", "516015", "519905"}) cuenta(c, true);
        for (const char* a : {"A1", "A2"})
            db->exec("insert into activos_fijos (acfj_cod, acfj_desc, acfj_ctaconta, acfj_ctaiva, acfj_ctadepd, "
                     "acfj_ctadepc, acfj_ctaniif, acfj_ctaniifd, acfj_ctaniifc, acfj_ctadeterd, acfj_ctadeterc) "
                     "values (?, 'Activo', '152405', '24080501', '516015', '159205', '152405', '516015', '159205', "
                     "'519905', '159705')",
                     {QString::fromLatin1(a)});
    }
    // Updates the account if it is already in the chart, so a code the database brings with it
    // causes no duplicate.
    void cuenta(const char* codigo, bool niif) {
        db->exec(QStringLiteral("update or insert into %1 (cuen_cod, cuen_nom) values (?, 'Cuenta') matching (cuen_cod)")
                     .arg(niif ? "cuentas_niif" : "cuentas"),
                 {QString::fromLatin1(codigo)});
    }
    // A voucher dated `fecha`; its id.
    int comprobante(const char* fecha, const char* concepto = "Compra") {
        ++comprobantes;
        db->exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                 "enco_concepto) values (?, 'CC', '0000', ?, ?, ?)",
                 {comprobantes, QStringLiteral("%1").arg(comprobantes, 6, 10, QLatin1Char('0')),
                  QString::fromLatin1(fecha), QString::fromUtf8(concepto)});
        return comprobantes;
    }
    // A line of the voucher carrying `activo` on `cuenta`; debit when positive.
    void linea(int id, bool niif, const char* cuenta, const char* activo, const char* valor) {
        const Decimal v = D(valor);
        // The next item is the number of lines already in that book plus one, so the two books
        // number the same voucher separately. It holds while the lines removed are the last ones.
        const int item = int(db->scalar(QStringLiteral("select count(*) from %1 where enco_consec = ?")
                                             .arg(niif ? "comprobante_detalle_niif" : "comprobante_detalle"),
                                         {id})
                                 .toInt()) + 1;
        db->exec(QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, arti_cod, code_debito, code_credito) "
                                "values (?, ?, ?, ?, ?, ?)")
                     .arg(niif ? "comprobante_detalle_niif" : "comprobante_detalle"),
                 {id, item, QString::fromLatin1(cuenta), QString::fromLatin1(activo), v < Decimal() ? Decimal() : v,
                  v < Decimal() ? -v : Decimal()});
    }
    // The procedure's name goes into the text because a name cannot be a parameter; the asset, the
    // date and the S or N are bound.
    Decimal valor(const char* procedimiento, const char* activo, const char* fecha, const char* incluida) {
        return db->scalar(QStringLiteral("select valor from %1(?, ?, ?)").arg(procedimiento),
                          {QString::fromLatin1(activo), QString::fromLatin1(fecha), QString::fromLatin1(incluida)})
            .toDecimal();
    }
    int cuantos(const char* sql) { return int(db->scalar(QString::fromUtf8(sql)).toInt()); }
    // Returns the text of the error that the statement raises. It serves for the updates that must
    // be refused as well as for deletes.
    QString borre(const QString& sql) {
        return errorOf([&] { db->exec(sql); }).text();
    }
};

TEST_F(FixedAssetSchemaTest, BookValueIsTheSumOfTheAssetsLinesOnItsAccountsUpToTheDate) {
    // Bought on 20240115, depreciated on 20240131; A2's line and A1's line on another
    // account do not count.
    const int compra = comprobante("20240115");
    linea(compra, false, "152405", "A1", "12000000.00");
    // This account is the asset's own acfj_ctaiva, yet its 2,280,000 must stay out of the book
    // value.
    linea(compra, false, "24080501", "A1", "2280000.00");
    linea(compra, false, "152405", "A2", "5000000.00");
    const int depreciacion = comprobante("20240131", "Depreciación");
    linea(depreciacion, false, "159205", "A1", "-200000.00");
    // The expense side, on acfj_ctadepd, must not count either, or it would cancel the
    // depreciation of the line before.
    linea(depreciacion, false, "516015", "A1", "200000.00");
    // The NIIF books mirror them, with an impairment on top.
    linea(compra, true, "152405", "A1", "12000000.00");
    linea(compra, true, "152405", "A2", "5000000.00");
    linea(depreciacion, true, "159205", "A1", "-200000.00");
    linea(depreciacion, true, "516015", "A1", "200000.00");
    // Dated the same day as the depreciation but held in the NIIF book alone, so the local value
    // must not change.
    const int deterioro = comprobante("20240131", "Deterioro");
    linea(deterioro, true, "159705", "A1", "-300000.00");
    linea(deterioro, true, "519905", "A1", "300000.00");

    // The last argument says whether the date itself counts. Up to 20240131 with S the local value
    // is 12,000,000 - 200,000 = 11,800,000; with N the lines of that day drop out and 12,000,000
    // remains. The NIIF value also loses the impairment: 12,000,000 - 200,000 - 300,000 =
    // 11,500,000. Before the purchase, or for an unknown code, it is 0 and not null.
    struct Caso {
        const char* procedimiento;
        const char* activo;
        const char* fecha;
        const char* incluida;
        const char* esperado;
    } casos[] = {
        {"activo_valor", "A1", "20240131", "S", "11800000.00"},
        {"activo_valor", "A1", "20240131", "N", "12000000.00"},
        {"activo_valor", "A1", "20240130", "S", "12000000.00"},
        {"activo_valor", "A1", "20240114", "S", "0"},
        {"activo_valor", "A2", "20240131", "S", "5000000.00"},
        {"activo_valor", "NO EXISTE", "20240131", "S", "0"},
        {"activo_valor_niif", "A1", "20240131", "S", "11500000.00"},
        {"activo_valor_niif", "A1", "20240131", "N", "12000000.00"},
        {"activo_valor_niif", "NO EXISTE", "20240131", "S", "0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(valor(c.procedimiento, c.activo, c.fecha, c.incluida), D(c.esperado))
            << c.procedimiento << " " << c.activo << " " << c.fecha << " " << c.incluida;
    // One row also for an unknown code.
    EXPECT_EQ(cuantos("select count(*) from activo_valor('NO EXISTE', '20240131', 'S')"), 1);

    // The asset's vouchers, oldest first (a voucher with several of its lines once); A2's
    // only voucher is the purchase.
    fb::Statement st(*db, "select tipo, prefijo, numero, fecha, concepto, id from comprobantes_activo('A1') order by fecha");
    st.execute();
    QStringList filas;
    while (st.next()) filas << st.value(3).toString() + "|" + st.value(4).toString() + "|" + st.value(5).toString();
    // The purchase has two A1 lines in the local book and one in the NIIF book, yet it gives one
    // row. The impairment is listed although its lines are in the NIIF book alone.
    EXPECT_EQ(filas, (QStringList{"20240115|Compra|1", "20240131|Depreciación|2", "20240131|Deterioro|3"}));
    EXPECT_EQ(cuantos("select count(*) from comprobantes_activo('A2')"), 1);
    // Unlike the value, the list of vouchers gives no row for an unknown code.
    EXPECT_EQ(cuantos("select count(*) from comprobantes_activo('NO EXISTE')"), 0);
}

TEST_F(FixedAssetSchemaTest, AnAssetWithMovementsIsRefusedAndOneWithoutGoesWithItsCentresAndDocuments) {
    db->exec("insert into activos_centros (acfj_cod, acce_item, acce_porc) values ('A2', 1, 100)");
    db->exec("insert into activos_documentos (acfj_cod, acdo_item, acdo_nombre) values ('A2', 0, 'Factura')");
    db->exec("insert into activos_documentos (acfj_cod, acdo_item, acdo_nombre) values ('A2', 0, 'Garantía')");
    // Both documents were stored with item 0 and the highest is now 2, so the database gives the
    // number itself when it receives 0.
    EXPECT_EQ(cuantos("select max(acdo_item) from activos_documentos where acfj_cod = 'A2'"), 2);
    // A2 has no movements; its centre and its two documents must go with it, with no delete of
    // their own.
    db->exec("delete from activos_fijos where acfj_cod = 'A2'");
    EXPECT_EQ(cuantos("select count(*) from activos_centros"), 0);
    EXPECT_EQ(cuantos("select count(*) from activos_documentos"), 0);

    // A line on another asset's account, or on an account not its own, is no movement.
    const int id = comprobante("20240115");
    linea(id, false, "516015", "A1", "100.00");
    // With this account removed from the asset, the line on 516015 no longer touches an account of
    // its own. That line stays to the end and must not block the last delete.
    db->exec("update activos_fijos set acfj_ctadepd = null where acfj_cod = 'A1'");
    // A change that leaves the code alone must go through.
    db->exec("update activos_fijos set acfj_desc = 'Se modifica' where acfj_cod = 'A1'");
    EXPECT_EQ(cuantos("select count(*) from activos_fijos where acfj_cod = 'A1'"), 1);

    const QString mensaje = QStringLiteral("El activo A1 tiene movimientos y no puede borrarse.");
    // Each case pairs a row that makes the asset count as moved with the statement that takes it
    // away again. The cases share A1, so each must be undone before the next, or a refusal could
    // come from an earlier one.
    struct Caso {
        const char* nombre;
        std::function<void()> movimiento;
        std::function<void()> quite;
    } casos[] = {
        {"impairment test",
         [&] { db->exec("insert into activos_fijos_valor (acfj_cod, acfv_fecha) values ('A1', '20240131')"); },
         [&] { db->exec("delete from activos_fijos_valor"); }},
        {"depreciation",
         [&] {
             // The header comes first because the detail row refers to it. Undoing the case
             // deletes the header alone, and the detail must go with it for A1 to be free again.
             db->exec("insert into depreciacion (depr_id, depr_fecha) values (1, '20240131')");
             db->exec("insert into depreciacion_detalle (depr_id, acfj_cod, dede_periodo, dede_valor) "
                      "values (1, 'A1', '202401', 100)");
         },
         [&] { db->exec("delete from depreciacion"); }},
        {"units", 
         [&] {
             // Units recorded for the asset block it by themselves, with no depreciation amount
             // stored.
             db->exec("insert into depreciacion (depr_id, depr_fecha) values (2, '20240131')");
             db->exec("insert into depreciacion_unidades (depr_id, depu_item, acfj_cod, depu_unidades) values (2, 1, 'A1', 5)");
         },
         [&] { db->exec("delete from depreciacion"); }},
        {"local voucher line", [&] { linea(id, false, "152405", "A1", "100.00"); },
         [&] { db->exec("delete from comprobante_detalle where cuen_cod = '152405'"); }},
        {"NIIF voucher line", [&] { linea(id, true, "159705", "A1", "-100.00"); },
         [&] { db->exec("delete from comprobante_detalle_niif"); }},
    };
    for (const Caso& c : casos) {
        c.movimiento();
        // The message is compared along with the failure, so a refusal for another reason does not
        // pass as this one.
        EXPECT_TRUE(borre("delete from activos_fijos where acfj_cod = 'A1'").contains(mensaje)) << c.nombre;
        // Nor can its code change under its movements.
        EXPECT_TRUE(borre("update activos_fijos set acfj_cod = 'A9' where acfj_cod = 'A1'").contains(mensaje)) << c.nombre;
        c.quite();
    }
    EXPECT_EQ(cuantos("select count(*) from activos_fijos where acfj_cod = 'A1'"), 1);
    // With the five movements gone, the code can change and the asset can be deleted, although the
    // voucher line on 516015 still carries A1.
    db->exec("update activos_fijos set acfj_cod = 'A9' where acfj_cod = 'A1'");
    db->exec("delete from activos_fijos where acfj_cod = 'A9'");
    EXPECT_EQ(cuantos("select count(*) from activos_fijos where acfj_cod in ('A1', 'A2', 'A9')"), 0);
}

TEST_F(FixedAssetSchemaTest, GroupsAssetsNameAreKeptAndAnUnusedOneTakesItsSubgroups) {
    db->exec("insert into activos_grupos (acgr_id, acgr_nom) values (10, 'Usado')");
    db->exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (10, 1, 'Sub usado')");
    db->exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (10, 2, 'Sub libre')");
    db->exec("insert into activos_grupos (acgr_id, acgr_nom) values (11, 'Libre')");
    db->exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (11, 1, 'Sub')");
    db->exec("update activos_fijos set acgr_id = 10, acsg_id = 1 where acfj_cod = 'A1'");
    // A2 names the group without a subgroup, which is allowed. Group 10 is then in use by both
    // assets and its subgroup 1 by A1.
    db->exec("update activos_fijos set acgr_id = 10 where acfj_cod = 'A2'");
    // New groups take their defaults; a method beyond the five is refused.
    EXPECT_EQ(db->scalar("select acgr_dep || acgr_tipodep from activos_grupos where acgr_id = 11").toString(), "S1");
    EXPECT_EQ(errorOf([&] { db->exec("update activos_grupos set acgr_tipodep = 6 where acgr_id = 11"); }).kind(),
              fb::ErrorKind::Other);
    // A subgroup of another group cannot be named.
    EXPECT_EQ(errorOf([&] { db->exec("update activos_fijos set acgr_id = 11, acsg_id = 2 where acfj_cod = 'A2'"); }).kind(),
              fb::ErrorKind::ForeignKey);

    // The group is named by the assets and the subgroup by A1, so both deletes fail on a foreign
    // key.
    for (const char* sql : {"delete from activos_grupos where acgr_id = 10",
                            "delete from activos_subgrupo where acgr_id = 10 and acsg_id = 1"})
        EXPECT_EQ(errorOf([&] { db->exec(QString::fromLatin1(sql)); }).kind(), fb::ErrorKind::ForeignKey) << sql;
    // No asset names subgroup 2, so it can go although its group is in use.
    db->exec("delete from activos_subgrupo where acgr_id = 10 and acsg_id = 2");
    db->exec("delete from activos_grupos where acgr_id = 11");
    // Group 11 had one subgroup, which must disappear with it; group 10 keeps the one in use.
    EXPECT_EQ(cuantos("select count(*) from activos_subgrupo where acgr_id = 11"), 0);
    EXPECT_EQ(cuantos("select count(*) from activos_subgrupo where acgr_id = 10"), 1);
}

// A concept can be named from three places: local voucher lines, NIIF voucher lines and the detail
// of a contabilizacion. C1, C2 and C3 take one each, and C4 stays free.
TEST_F(FixedAssetSchemaTest, AConceptThatLinesNameIsKept) {
    for (const char* c : {"C1", "C2", "C3", "C4"})
        db->exec("insert into concepto_contable (conc_cod, conc_nombre) values (?, 'Concepto')", {QString::fromLatin1(c)});
    const int id = comprobante("20240115");
    linea(id, false, "152405", "A1", "10.00");
    linea(id, true, "152405", "A1", "10.00");
    // No condition is needed to tell the lines apart: each book is its own table, so C1 goes to
    // the local lines and C2 to the NIIF ones.
    db->exec("update comprobante_detalle set conc_cod = 'C1'");
    db->exec("update comprobante_detalle_niif set conc_cod = 'C2'");
    // The detail row that names C3 hangs from this header by cntb_id, so the header is stored
    // first.
    db->exec("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, cntb_numref) "
             "values (1, 21, 1, '0000', '000001')");
    db->exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_concod) values (1, 1, '152405', 'C3')");
    for (const char* c : {"C1", "C2", "C3"}) {
        const QString codigo = QString::fromLatin1(c);
        const QString mensaje = "El concepto " + codigo + " está en uso.";
        EXPECT_TRUE(errorOf([&] { db->exec("delete from concepto_contable where conc_cod = ?", {codigo}); })
                        .text()
                        .contains(mensaje))
            << c;
        // Changing the code is refused with the same message as the delete, since the lines would
        // be left naming a code that no longer exists.
        EXPECT_TRUE(errorOf([&] { db->exec("update concepto_contable set conc_cod = 'X' where conc_cod = ?", {codigo}); })
                        .text()
                        .contains(mensaje))
            << c;
    }
    // The protection covers the code and not the name, so a concept in use can still be renamed.
    db->exec("update concepto_contable set conc_nombre = 'Otro nombre' where conc_cod = 'C1'");
    db->exec("delete from concepto_contable where conc_cod = 'C4'");
    // Three remain: the ones in use, each still under its old code, while the unused C4 was
    // deleted.
    EXPECT_EQ(cuantos("select count(*) from concepto_contable where conc_cod in ('C1', 'C2', 'C3', 'C4')"), 3);
}

} // namespace
