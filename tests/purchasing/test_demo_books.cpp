// The shipped demo company agrees with itself: every purchase, payables, inventory and
// cash interface has its NIIF row and names accounts that exist in its chart; every
// document type and series the demo's documents stand on has an interface; the accounts
// its assets, cash boxes and payment forms name exist; every stock ledger row has its
// document, and that document has lines. On a copy of the shipped company template.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include <memory>

using testsupport::TestDb;

// Declared outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// which for QString searches the global namespace. With it, a failed comparison of lists prints
// its entries as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// A document type as its tables keep it.
struct Documento {
    // Matched against tido_cod in the interface table and against mvar_tipodoc in the stock
    // ledger, so one number ties the document to both.
    int tipo;
    const char* cabecera;
    // The key column has the same name in the header and in the detail table; the ledger test
    // relies on that to look up both with this one field.
    const char* id;
    const char* detalle;
    const char* interfaz;  // the interface table of its posting
};
// Shared by the series test and the ledger test, so a row added here extends both. Its header
// table must have a pref_pre column, and its detail table must carry the column named in id.
const Documento kDocumentos[] = {
    {11, "ENTRADAS", "ENTR_ID", "ENTRADAS_DETALLE", "INTERFAZ_INVENTARIO"},
    {12, "SALIDAS", "SALI_ID", "SALIDAS_DETALLE", "INTERFAZ_INVENTARIO"},
    {13, "TRASFERENCIAS", "TRAN_ID", "TRASFERENCIAS_DETALLE", "INTERFAZ_INVENTARIO"},
    {14, "AJUSTES", "AJUS_ID", "AJUSTES_DETALLE", "INTERFAZ_INVENTARIO"},
    {21, "FACTURAS_COMPRA", "FACO_ID", "FACTURAS_COMPRAS_DETALLE", "INTERFAZ_COMPRAS"},
    {22, "REMISION_PROVEEDOR", "REPR_ID", "REMISION_PROVEEDOR_DET", "INTERFAZ_COMPRAS"},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "DEVOLUCIONES_COMPRAS_DET", "INTERFAZ_COMPRAS"},
    {62, "EGRESOS", "EGRE_ID", "EGRESOS_DETALLE", "INTERFAZ_CAJA"},
};

// An interface table, its key, its NIIF table and the account columns of both rows.
struct Interfaz {
    const char* tabla;
    const char* id;
    // Holds its rows under the same key column as tabla, which is what lets the two be matched by
    // id.
    const char* niif;
    // Columns read from tabla and looked up in cuentas; those in niifs are read from the niif
    // table and looked up in cuentas_niif.
    QStringList locales;
    QStringList niifs;
};

// googletest builds a new fixture for each test, so each one works on its own copy of the
// template. The copy is declared before the connection because db is initialised from it, and
// members are destroyed in reverse order, which closes the connection before the copy goes.
struct DemoBooksTest : ::testing::Test {
    TestDb copia{QString::fromLatin1(testsupport::kCompanyTemplate)};
    std::unique_ptr<fb::Database> db = copia.attach();

    // Returns the first column of every row. The checks select offending rows and compare with an
    // empty list, so a failure prints which rows are wrong and not just how many. Trimming removes
    // the blanks Firebird pads CHAR columns with.
    QStringList columna(const QString& sql) {
        fb::Statement st(*db, sql);
        st.execute();
        QStringList l;
        while (st.next())
            l << st.value(0).toString().trimmed();
        return l;
    }
    int cuenta(const QString& sql) { return int(db->scalar(sql).toInt()); }
};

TEST_F(DemoBooksTest, EveryInterfaceHasItsNiifRowAndAccountsInBothCharts) {
    const QStringList cuentasCompra{"INCO_CTAINVEN", "INCO_CTAIVA",   "INCO_CTACONSUMO", "INCO_CTADTO",
                                    "INCO_CTAADIC",  "INCO_CTAEXTRA", "INCO_CTARTFTE",   "INCO_CTARTIVA",
                                    "INCO_CTARTICA", "INCO_CTARTCREE", "INCO_CTACXP"};
    const QStringList cuentasCxp{"INCP_CTAIVA", "INCP_CTARTFTE",  "INCP_CTARTIVA", "INCP_CTARTICA", "INCP_CTARTCREE",
                                 "INCP_CTACXP", "INCP_CTAANTICIPO", "INCP_CTADTO", "INCP_CTADIFCAMBIO"};
    const QStringList cuentasCaja{"INCJ_CTACAJA",  "INCJ_CTABANCO",  "INCJ_CTACXC",    "INCJ_CTAIVA",
                                  "INCJ_CTARTFTE", "INCJ_CTARTIVA",  "INCJ_CTARTICA",  "INCJ_CTARTCREE",
                                  "INCJ_CTACXP",   "INCJ_CTAANTICIPO", "INCJ_CTADTO", "INCJ_CTADIFCAMBIO"};
    const QStringList cuentasInventario{"ININ_CTAINVEN", "ININ_CTACONTRA"};
    const Interfaz interfaces[] = {
        {"INTERFAZ_COMPRAS", "INCO_ID", "INTERFAZ_COMPRAS_NIIF", cuentasCompra, cuentasCompra},
        {"INTERFAZ_CXPAGAR", "INCP_ID", "INTERFAZ_CXPAGAR_NIIF", cuentasCxp, cuentasCxp},
        {"INTERFAZ_INVENTARIO", "ININ_ID", "INTERFAZ_INVENTARIO_NIIF", cuentasInventario, cuentasInventario},
        {"INTERFAZ_CAJA", "INCJ_ID", "INTERFAZ_CAJA_NIIF", cuentasCaja, cuentasCaja},
    };
    // Adds up the rows of the four interface tables. The checks below look for bad rows and would
    // all pass on empty tables, so the total must end above zero.
    int filas = 0;
    for (const Interfaz& i : interfaces) {
        SCOPED_TRACE(i.tabla);
        filas += cuenta(QStringLiteral("select count(*) from %1").arg(L(i.tabla)));
        // The arguments go in one arg() call, which fills every occurrence of a marker: %2 serves
        // as the key on both sides. The check runs one way, from the interface to its NIIF row.
        EXPECT_EQ(columna(QStringLiteral("select i.%2 from %1 i where not exists (select 1 from %3 n where n.%2 = i.%2)")
                              .arg(L(i.tabla), L(i.id), L(i.niif))),
                  QStringList{})
            << "interfaces without their NIIF row";
        // One query per account column. A null or blank account counts as not configured and is
        // skipped; any other must be in the chart. A row with id 3 naming a missing 143505 is
        // reported as "3 143505".
        for (const QString& c : i.locales)
            EXPECT_EQ(columna(QStringLiteral("select i.%2 || ' ' || i.%3 from %1 i where nullif(trim(i.%3), '') is not null "
                                             "and not exists (select 1 from cuentas c where c.cuen_cod = i.%3)")
                                  .arg(L(i.tabla), L(i.id), c)),
                      QStringList{})
                << "local accounts missing from the chart";
        for (const QString& c : i.niifs)
            EXPECT_EQ(columna(QStringLiteral("select n.%2 || ' ' || n.%3 from %1 n where nullif(trim(n.%3), '') is not null "
                                             "and not exists (select 1 from cuentas_niif c where c.cuen_cod = n.%3)")
                                  .arg(L(i.niif), L(i.id), c)),
                      QStringList{})
                << "NIIF accounts missing from the NIIF chart";
    }
    EXPECT_GT(filas, 0);
    // Purchases post consumption and the CREE withholding; the cash interface its voucher.
    EXPECT_EQ(columna("select inco_id from interfaz_compras where nullif(trim(inco_ctaconsumo), '') is null "
                      "or nullif(trim(inco_ctartcree), '') is null"),
              QStringList{});
    // Here an empty column is itself the error, unlike in the loop above, which skips it.
    EXPECT_EQ(columna("select incj_id from interfaz_caja where nullif(trim(tico_cod), '') is null "
                      "or prco_pre is null or nullif(trim(incj_ctacxp), '') is null"),
              QStringList{});
}

TEST_F(DemoBooksTest, EveryTypeAndSeriesTheDemoUsesHasAnInterface) {
    int documentos = 0;
    for (const Documento& d : kDocumentos) {
        SCOPED_TRACE(d.cabecera);
        documentos += cuenta(QStringLiteral("select count(*) from %1").arg(L(d.cabecera)));
        // An interface row must match both type and series; one for the same type under another
        // series is not enough. A purchase invoice in a series X without its row is reported once,
        // as "21 X", however many invoices use it. The chained arg() calls fill the lowest marker
        // left, so their order must stay header, type, interface.
        EXPECT_EQ(columna(QStringLiteral("select distinct '%2 ' || d.pref_pre from %1 d where not exists "
                                         "(select 1 from %3 i where i.tido_cod = %2 and i.pref_pre = d.pref_pre)")
                              .arg(L(d.cabecera))
                              .arg(d.tipo)
                              .arg(L(d.interfaz))),
                  QStringList{});
    }
    EXPECT_GT(documentos, 0);
}

TEST_F(DemoBooksTest, AccountsOfAssetsCashBoxesAndPaymentFormsExist) {
    struct Caso {
        // Must select exactly two columns in this order, since the checks wrap it as a derived
        // table and rename them codigo and cuenta.
        const char* consulta;  // the code and the account named
        const char* plan;
    };
    // Assets keep separate columns for each chart, so each is checked against one. Cash boxes and
    // payment forms have a single account column used here for both charts, hence their two
    // entries.
    const Caso casos[] = {
        {"select acfj_cod, acfj_ctaconta from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctaiva from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctadepd from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctadepc from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctaniif from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctaniifd from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctaniifc from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctadeterd from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctadeterc from activos_fijos", "cuentas_niif"},
        {"select caja_id, caja_cuenta from cajas", "cuentas"},
        {"select caja_id, caja_cuenta from cajas", "cuentas_niif"},
        {"select fopa_id, fopa_ctaconta from formas_pago", "cuentas"},
        {"select fopa_id, fopa_ctaconta from formas_pago", "cuentas_niif"},
    };
    for (const Caso& c : casos) {
        // The chart is part of the trace because the same query can appear twice with different
        // charts.
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(L(c.consulta), L(c.plan)).toStdString());
        // Requires at least one account per query, so that the check after it has something to
        // look at.
        EXPECT_GT(cuenta(QStringLiteral("select count(*) from (%1) x (codigo, cuenta) where cuenta is not null")
                             .arg(L(c.consulta))),
                  0);
        EXPECT_EQ(columna(QStringLiteral("select codigo || ' ' || cuenta from (%1) x (codigo, cuenta) "
                                         "where nullif(trim(cuenta), '') is not null and not exists "
                                         "(select 1 from %2 c where c.cuen_cod = x.cuenta)")
                              .arg(L(c.consulta), L(c.plan))),
                  QStringList{});
    }
}

TEST_F(DemoBooksTest, EveryLedgerRowHasItsDocumentWithLines) {
    EXPECT_GT(cuenta("select count(*) from movimiento_articulo"), 0);
    QStringList conocidos;
    // Beside the purchase and inventory documents, the customer documents that move stock.
    std::vector<Documento> documentos(std::begin(kDocumentos), std::end(kDocumentos));
    // Added to the local copy only, so the series test does not cover these two types. The
    // interface name completes the struct and is not read in this test.
    documentos.push_back({31, "FACTURAS", "FACT_ID", "FACTURAS_DETALLE", "INTERFAZ_VENTAS"});
    documentos.push_back({48, "ENTREGA_MUESTRAS", "ENMU_ID", "ENTREGA_MUESTRAS_DETALLE", "INTERFAZ_VENTAS"});
    for (const Documento& d : documentos) {
        // Collects each type the loop covers, for the closing check on the types left over.
        conocidos << QString::number(d.tipo);
        SCOPED_TRACE(d.cabecera);
        // The type filter comes first because the reference id is only looked up in the header
        // table of that type.
        EXPECT_EQ(columna(QStringLiteral("select distinct m.mvar_idref from movimiento_articulo m where m.mvar_tipodoc = %1 "
                                         "and not exists (select 1 from %2 d where d.%3 = m.mvar_idref)")
                              .arg(d.tipo)
                              .arg(L(d.cabecera), L(d.id))),
                  QStringList{})
            << "ledger rows without their document";
        // Asks for at least one line under the document's id; articles and quantities are not
        // compared.
        EXPECT_EQ(columna(QStringLiteral("select distinct m.mvar_idref from movimiento_articulo m where m.mvar_tipodoc = %1 "
                                         "and not exists (select 1 from %2 l where l.%3 = m.mvar_idref)")
                              .arg(d.tipo)
                              .arg(L(d.detalle), L(d.id))),
                  QStringList{})
            << "documents without lines moving stock";
    }
    // The loop filters by type and would pass over a row of an unlisted one. The joined list reads
    // 11,12,13,14,21,22,24,62,31,48, and any other type found in the ledger is reported.
    EXPECT_EQ(columna(QStringLiteral("select distinct mvar_tipodoc from movimiento_articulo where mvar_tipodoc not in (%1)")
                          .arg(conocidos.join(QLatin1Char(',')))),
              QStringList{})
        << "ledger rows of a type this check does not know";
}

} // namespace
