// The customer masters' schema on copies of the test company database: what goes with a
// district, the codes customers name that cannot be deleted, note ids, lent assets, the
// defaults of a bare customer row and the district the sales figures read.

#include "../purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

// Decodes literals as UTF-8, which matters for the accented text of the refusal message compared
// further down.
QString L(const char* s) { return QString::fromUtf8(s); }

// Googletest builds a new fixture for each test, so every test gets its own database copy and may
// delete freely. Member order matters: db is opened from copia, so copia must be declared first,
// and the connection is then destroyed before the copy it uses.
struct CustomerMastersSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        compras::prepare(*db);   // P1, P2; third parties 800, 801
        // Parents go in before their children: the district before its zones and schedule, the
        // third party before the customer row. Customer 900 starts with no district, which leaves
        // Z1 free to be deleted until a test assigns it.
        exec(L("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z1', 'Distrito uno', 1)"));
        exec(L("insert into subzona (zona_id, subz_cod, subz_nom) values ('Z1', 'A', 'Zona A')"));
        exec(L("insert into subzona (zona_id, subz_cod, subz_nom) values ('Z1', 'B', 'Zona B')"));
        exec(L("insert into zona_legaliza (zona_id, zole_dia, zole_hora) values ('Z1', 1, '17:00')"));
        exec(L("insert into zona_legaliza (zona_id, zole_dia, zole_hora) values ('Z1', 7, '10:00')"));
        exec(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S')"));
        exec(L("insert into clientes (terc_nit, clie_cod, clie_estado) values ('900', 'C900', 'A')"));
    }
    // A refused statement surfaces as an exception. Outside falla nothing catches it, so a setup
    // statement that fails also fails the test.
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    // Reads a single value as text, which is why the tests compare counts with strings such as
    // "0".
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    // The message of the statement's failure; "" when it succeeded.
    QString falla(const QString& sql) {
        // Only database errors are turned into a return value; any other exception still leaves
        // the helper and fails the test.
        try {
            exec(sql);
        } catch (const fb::Error& e) {
            return e.text();
        }
        return {};
    }
};

TEST_F(CustomerMastersSchemaTest, DistrictDeletesWithItsZonesAndSchedule) {
    // SetUp left two zones and two schedule rows under Z1, so both counts must fall from 2 to 0
    // through this one delete.
    exec(L("delete from zonas where zona_id = 'Z1'"));
    EXPECT_EQ(uno(L("select count(*) from subzona where zona_id = 'Z1'")), "0");
    EXPECT_EQ(uno(L("select count(*) from zona_legaliza where zona_id = 'Z1'")), "0");
}

TEST_F(CustomerMastersSchemaTest, ScheduleDaysAreOneToSeven) {
    // 8 and 0 sit just outside the range. SetUp already inserted days 1 and 7, so both edges are
    // tested from each side.
    EXPECT_FALSE(falla(L("insert into zona_legaliza (zona_id, zole_dia) values ('Z1', 8)")).isEmpty());
    EXPECT_FALSE(falla(L("insert into zona_legaliza (zona_id, zole_dia) values ('Z1', 0)")).isEmpty());
}

// Each master code named by a customer, a branch or a contact refuses its delete with
// the message naming the code, and the row stays.
TEST_F(CustomerMastersSchemaTest, CodesNamedByCustomersCannotBeDeleted) {
    exec(L("insert into canal (cana_cod, cana_nom) values (7, 'Canal')"));
    exec(L("insert into subcanal (cana_cod, subc_cod, subc_nom) values (7, 1, 'Sub')"));
    exec(L("insert into grupo_cartera (grca_cod, grca_nombre) values (5, 'Grupo')"));
    exec(L("insert into contactos_relacion (core_id, core_nom) values (4, 'Socio')"));
    exec(L("insert into vendedores (vend_cod, vend_nombre) values (70, 'Vendedor')"));
    exec(L("insert into cobradores (cobr_cod, cobr_nom) values (71, 'Cobrador')"));
    // The customer row names the channel, sub-channel, portfolio group and seller. The district is
    // left out on purpose of the check: only the branch below names it.
    exec(L("update clientes set clie_canal = 7, clie_subcanal = 1, grca_cod = 5, vend_cod = 70 where terc_nit = '900'"));
    // The branch is the sole holder of Z1, zone A and collector 71, so their refusals prove that
    // branches count as well as customer rows.
    exec(L("insert into cliente_sucursales (terc_nit, clcu_cod, zona_id, subz_cod, cobr_cod) values ('900', '01', 'Z1', 'A', 71)"));
    // Relation 4 is named only by this contact, which covers the third kind of reference.
    exec(L("insert into terceros_contactos (terc_nit, tecc_item, tecc_nombre, core_id) values ('900', 1, 'Ana', 4)"));

    // Each case holds the delete to try, the code its message must show, and a count that must
    // still be 1. For a two-part key the message shows the last part alone: zone Z1/A gives "A",
    // sub-channel 7/1 gives "1".
    const struct {
        const char* borrado;
        const char* codigo;
        const char* cuenta;
    } casos[] = {
        {"delete from zonas where zona_id = 'Z1'", "Z1", "select count(*) from zonas where zona_id = 'Z1'"},
        {"delete from subzona where zona_id = 'Z1' and subz_cod = 'A'", "A",
         "select count(*) from subzona where zona_id = 'Z1' and subz_cod = 'A'"},
        {"delete from canal where cana_cod = 7", "7", "select count(*) from canal where cana_cod = 7"},
        {"delete from subcanal where cana_cod = 7 and subc_cod = 1", "1", "select count(*) from subcanal where cana_cod = 7"},
        {"delete from grupo_cartera where grca_cod = 5", "5", "select count(*) from grupo_cartera where grca_cod = 5"},
        {"delete from contactos_relacion where core_id = 4", "4", "select count(*) from contactos_relacion where core_id = 4"},
        {"delete from vendedores where vend_cod = 70", "70", "select count(*) from vendedores where vend_cod = 70"},
        {"delete from cobradores where cobr_cod = 71", "71", "select count(*) from cobradores where cobr_cod = 71"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.borrado);
        // Uses contains because the error text may carry more than the message itself. The
        // streamed part runs the delete again, but only when the expectation has failed.
        EXPECT_TRUE(falla(L(c.borrado)).contains(L("El código %1 está asignado a clientes y no puede borrarse.").arg(L(c.codigo))))
            << falla(L(c.borrado)).toStdString();
        EXPECT_EQ(uno(L(c.cuenta)), "1");
    }
    // An unnamed zone and an unnamed sub-channel go.
    exec(L("delete from subzona where zona_id = 'Z1' and subz_cod = 'B'"));
    // Added only after the loop, since the sub-channel case counts all rows of channel 7 and
    // expects 1.
    exec(L("insert into subcanal (cana_cod, subc_cod, subc_nom) values (7, 2, 'Libre')"));
    exec(L("delete from subcanal where cana_cod = 7 and subc_cod = 2"));
    // SetUp made zones A and B; with B deleted, the one left is A, still named by the branch.
    EXPECT_EQ(uno(L("select count(*) from subzona where zona_id = 'Z1'")), "1");
}

TEST_F(CustomerMastersSchemaTest, ClassificationChildrenGoWithTheirParent) {
    exec(L("insert into canal (cana_cod, cana_nom) values (8, 'Canal')"));
    exec(L("insert into subcanal (cana_cod, subc_cod) values (8, 1)"));
    exec(L("insert into sector (sect_id) values ('S')"));
    exec(L("insert into subsector (sect_id, ssec_id) values ('S', 'S1')"));
    exec(L("insert into microsector (sect_id, ssec_id, msec_id) values ('S', 'S1', 'M')"));
    // Sector S exists but has no subsector S9, so a microsector needs the whole pair to exist, not
    // just the sector.
    EXPECT_FALSE(falla(L("insert into microsector (sect_id, ssec_id, msec_id) values ('S', 'S9', 'M')")).isEmpty());
    // No customer names channel 8, so its delete passes, unlike that of channel 7 in the previous
    // test.
    exec(L("delete from canal where cana_cod = 8"));
    // The delete has to reach two levels down, through the subsector to its microsector.
    exec(L("delete from sector where sect_id = 'S'"));
    // rdb$database is Firebird's one-row system table, used here to join three counts into one
    // string.
    EXPECT_EQ(uno(L("select (select count(*) from subcanal where cana_cod = 8) || '/' || "
                    "(select count(*) from subsector where sect_id = 'S') || '/' || "
                    "(select count(*) from microsector where sect_id = 'S') from rdb$database")),
              "0/0/0");
}

TEST_F(CustomerMastersSchemaTest, BranchesContactsAndNotesGoWithTheThirdParty) {
    exec(L("insert into cliente_sucursales (terc_nit, clcu_cod) values ('900', '01')"));
    exec(L("insert into terceros_contactos (terc_nit, tecc_item) values ('900', 1)"));
    exec(L("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, clsu_cod) values (1, '900', 'x', '01')"));
    // The insert left clsu_activo out, so the "S" comes from the schema.
    EXPECT_EQ(uno(L("select clsu_activo from cliente_sucursales where terc_nit = '900'")), "S");
    exec(L("delete from terceros where terc_nit = '900'"));
    EXPECT_EQ(uno(L("select (select count(*) from cliente_sucursales where terc_nit = '900') || '/' || "
                    "(select count(*) from terceros_contactos "
                    "where terc_nit = '900') || '/' || (select count(*) from notas_clientes where terc_nit = '900') "
                    "from rdb$database")),
              "0/0/0");
}

TEST_F(CustomerMastersSchemaTest, NotesSentWithIdOneGetTheirOwnIds) {
    exec(L("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, tino_cod, clsu_cod, nocl_numdoc) "
           "values (1, '900', 'Primera', 1, '01', '000112345678')"));
    // Sends id 1 a second time. Two distinct ids afterwards show that the repeated value was
    // replaced rather than refused or stored twice.
    exec(L("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, tino_cod, clsu_cod) values (1, '900', 'Segunda', 3, '01')"));
    EXPECT_EQ(uno(L("select count(distinct nocl_id) from notas_clientes where terc_nit = '900'")), "2");
    // The leading zeros must survive, so the document number has to be kept as text.
    EXPECT_EQ(uno(L("select nocl_numdoc from notas_clientes where nocl_texto = 'Primera'")), "000112345678");
    // These note types come with the database, not from SetUp. The inner ordering puts code 1
    // before code 3 in the list.
    EXPECT_EQ(uno(L("select list(tino_nom, ',') from (select tino_nom from tipo_nota_cliente where tino_cod in (1, 3) "
                    "order by tino_cod)")),
              "GENERAL,CARTERA");
}

TEST_F(CustomerMastersSchemaTest, LentAssetHoldsBothTheAssetAndTheCustomer) {
    exec(L("insert into activos_fijos (acfj_cod, acfj_desc) values ('NEV01', 'Nevera')"));
    exec(L("insert into cliente_activos (terc_nit, acfj_cod, clac_fecent) values ('900', 'NEV01', ?)"),
         {QDate(2025, 3, 1)});
    EXPECT_FALSE(falla(L("delete from activos_fijos where acfj_cod = 'NEV01'")).isEmpty());
    EXPECT_FALSE(falla(L("delete from terceros where terc_nit = '900'")).isEmpty());
    EXPECT_EQ(uno(L("select count(*) from activos_fijos where acfj_cod = 'NEV01'")), "1");
    // The refused delete was aimed at terceros, yet the customer row is counted: a refusal must
    // not leave dependent rows removed.
    EXPECT_EQ(uno(L("select count(*) from clientes where terc_nit = '900'")), "1");
}

// A bare customer row, and one sent by a client dataset with every other column NULL,
// carry the new-row defaults.
TEST_F(CustomerMastersSchemaTest, BareCustomerRowCarriesTheDefaults) {
    exec(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('901', 'Otro', 'S')"));
    // An SQL column default applies only when a column is omitted, not when NULL is sent, so these
    // explicit NULLs test a different path from customer 900's omitted columns.
    exec(L("insert into clientes (terc_nit, clie_cod, clie_estado, clie_exento, clie_llamada, clie_rteiva, clie_check3) "
           "values ('901', '901', NULL, NULL, NULL, NULL, NULL)"));
    // Joining with || yields NULL if any part is NULL, so a match also proves that every listed
    // column is filled.
    const char* columnas =
        "select clie_estado || clie_exento || clie_resaltar || clie_codobl || clie_detalle || clie_contado || "
        "clie_check1 || clie_check3 || clie_check6 || '|' || clie_llamada || clie_visita || clie_entrega || '|' || "
        "clie_rtefte || '/' || clie_rteiva || '/' || clie_rteica || '/' || clie_rticabase || '/' || clie_fpago "
        "from clientes where terc_nit = ?";
    // Reads as state A, eight flags at N, three masks at 0, three rates with four decimals, the
    // base with two, and payment form 0.
    const QString esperado = L("ANNNNNNNN|000|0.0000/0.0000/0.0000/0.00/0");
    EXPECT_EQ(uno(L(columnas), {L("900")}), esperado);
    EXPECT_EQ(uno(L(columnas), {L("901")}), esperado);
}

TEST_F(CustomerMastersSchemaTest, NewZoneHasDiscountAndMasksZero) {
    // Sends NULL explicitly, so the zeros expected below cannot come from plain column defaults.
    exec(L("insert into subzona (zona_id, subz_cod, subz_dto, subz_visita, subz_entrega, subz_llamada) "
           "values ('Z1', 'C', NULL, NULL, NULL, NULL)"));
    EXPECT_EQ(uno(L("select subz_dto || '|' || subz_visita || subz_entrega || subz_llamada from subzona "
                    "where zona_id = 'Z1' and subz_cod = 'C'")),
              "0.0000|000");
}

TEST_F(CustomerMastersSchemaTest, SalesPerArticleShowTheBuyersDistrict) {
    exec(L("update clientes set zona_id = 'Z1', subz_cod = 'A' where terc_nit = '900'"));
    EXPECT_EQ(uno(L("select codzona from zona_cliente('900')")), "Z1");
    // Third party 800 was given no district; coalesce turns the NULL into a visible "-".
    EXPECT_EQ(uno(L("select coalesce(codzona, '-') from zona_cliente('800')")), "-");
    const QDate dia(2025, 5, 10);
    exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod) "
           "values (901, '0000', '000901', ?, '900', '01')"),
         {dia});
    exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, bode_cod, fade_cant, fade_unidad, fade_total) "
           "values (901, 1, 'P1', '01', 2, 'UND', 200)"));
    // The same day serves as both ends of the range, so the invoice must be found on its limits.
    // The invoice inserts name no district: Z1 comes from the customer.
    EXPECT_EQ(uno(L("select nit || '|' || codzona from clientes_articulo(?, ?, 'P1', 0)"), {dia, dia}), "900|Z1");
}

} // namespace
