// The sales data module on the shell's test session: every posting member against
// scripted posting procedures (its own procedures, error types and NIIF step, the cash-sale
// rule of invoices), the real postings of an invoice, a return and a delivery, the
// interface choice, the copy name and the branch's sales lock date.

#include "../shell/guion_contabilizacion.h"
#include "support/testdb.h"
#include "../shell/sesion.h"

#include "accounting/preginterfaz.h"
#include "masterdata/fdmter.h"
#include "platform/core/decimal.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "sales/fdmfact.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <gtest/gtest.h>

#include <functional>

using namespace shelltest;

namespace {

struct SalesModuleTest : WindowTest {
    // The same connection object the data module works with, so the rows a test writes and the
    // module's reads share one database.
    fb::Database& db = s.dm->Velmora;
    void sql(const QString& q, const std::vector<fb::Value>& p = {}) { db.exec(q, p); }
    QString texto(const QString& q, const std::vector<fb::Value>& p = {}) { return db.scalar(q, p).toString(); }
    // Writes the setting whether or not it exists, matching on module, category and property, and
    // then has the module load its configuration again so that the next posting works with the new
    // value.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        sql(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
              "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
            {L(modulo), L(categoria), L(propiedad), L(valor)});
        s.dm->cargue_configuracion();
    }
    // The fixed start of the error message; the rows follow as code:text and a space, for instance
    // E1:a.
    const QString errores = L("Se presentaron los siguientes errores en la contabilización: ");
};

TEST_F(SalesModuleTest, HandOffFieldsAreRegisteredAndTheMastersRead) {
    for (const char* campo : {"id_factura_impr", "id_remision_impr", "id_devolucion_venta", "id_pedido_impr",
                              "id_bono_pago", "id_rutero", "id_rutero_impr", "negocio_elegido", "id_revision_precios"}) {
        // The registry key is the class name, a dot and the field name, so renaming a member
        // without its registration makes this lookup return null.
        QString* f = campos_id::campo(L("Tfdmfact.") + L(campo));
        ASSERT_NE(f, nullptr) << campo;
    }
    // The registry hands out the address of the module's own member, so a value written through it
    // is the one the module reads.
    EXPECT_EQ(campos_id::campo(L("Tfdmfact.id_pedido_impr")), &fdmfact->id_pedido_impr);
    // The document groups nest their lines: a header by :ID brings its own lines only.
    sql(L("insert into terceros (terc_nit, terc_nom) values ('900', 'Cliente')"));
    for (int id : {4, 5}) {
        sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod) "
              "values (?, '0000', ?, ?, '900', '01')"),
            {id, QString::number(id), QDate(2025, 1, 2)});
        // Each invoice gets one payment. If the payments were not tied to the open header, the
        // count below would be 2 and not 1.
        sql(L("insert into facturas_contado_pago (fcnt_id, fcpa_item, fcpa_valor) values (?, 1, 10)"), {id});
    }
    sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant) values (5, 1, '1002', 1)"));
    sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant) values (5, 2, '1001', 1)"));
    // The header is chosen through its parameter before opening; opening it also brings the lines
    // and payments of that invoice, without opening them separately.
    fdmfact->TFacturas->setParam(L("ID"), 5);
    fdmfact->TFacturas->open();
    EXPECT_EQ(fdmfact->TFacturadetalle->recordCount(), 2);
    EXPECT_EQ(fdmfact->TFactpago->recordCount(), 1);
    fdmfact->TFacturas->close();
    sql(L("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (92, 'Activo', 'A')"));
    // Seller 93 has state I, and the query is expected to leave it out and keep 92, whose state is
    // A.
    sql(L("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (93, 'Retirado', 'I')"));
    fdmter->QVendedores->open();
    QStringList activos;
    for (fdmter->QVendedores->first(); !fdmter->QVendedores->eof(); fdmter->QVendedores->next())
        activos << fdmter->QVendedores->field(L("VEND_COD")).asString();
    EXPECT_TRUE(activos.contains(L("92")));
    EXPECT_FALSE(activos.contains(L("93")));
    fdmter->QVendedores->close();
}

// ---------------------------------------------------------------- posting members

struct SalesScriptedPostingTest : SalesModuleTest {
    GuionContabilizacion g{s};
    // One row of the table the tests walk through: the member to call, the document kind its
    // errors are stored under and the procedures it should run. A null niif means the kind has no
    // NIIF step.
    struct Fila {
        std::function<int(int, int, const QDate&)> miembro;
        int tipo;
        const char* local;
        const char* niif;
    };
    // The lambdas give all members the same signature and drop the date for those that do not take
    // one. They read fdmfact when called, not when the table is built.
    std::vector<Fila> filas{
        {[](int i, int n, const QDate& f) { return fdmfact->contabilice_factura(i, n, f); }, 31, "CONTABIL_FACTURA",
         "CONTABIL_FACTURA_NIIF"},
        {[](int i, int n, const QDate& f) { return fdmfact->contabilice_remiclie(i, n, f); }, 32, "CONTABIL_REMICLIE",
         "CONTABIL_REMICLIE_NIIF"},
        {[](int i, int n, const QDate& f) { return fdmfact->contabilice_devolucion(i, n, f); }, 33, "CONTABIL_DEVOLCLI",
         "CONTABIL_DEVOLCLI_NIIF"},
        {[](int i, int n, const QDate&) { return fdmfact->contabilice_entregam(i, n); }, 48, "CONTABIL_ENTREGAM", nullptr},
        {[](int i, int n, const QDate&) { return fdmfact->contabilice_entregamc(i, n); }, 49, "CONTABIL_ENTREGAMC", nullptr},
        {[](int i, int n, const QDate&) { return fdmfact->contabilice_inioper(i, n); }, 301, "CONTABIL_INIOPER", nullptr},
        {[](int i, int n, const QDate&) { return fdmfact->contabilice_cieroper(i, n); }, 303, "CONTABIL_CIEROPER", nullptr},
        {[](int i, int n, const QDate&) { return fdmfact->contabilice_reabastece(i, n); }, 304, "CONTABIL_REABASTECE",
         nullptr},
        {[](int i, int n, const QDate&) { return fdmfact->contabilice_redencion(i, n); }, 81, "CONTABIL_REDENCION", nullptr},
    };
    // Collects the procedure names from the table, so a new row in filas has its procedures
    // installed without further changes here.
    void SetUp() override {
        SalesModuleTest::SetUp();
        QStringList locales, niif;
        for (const Fila& f : filas) {
            locales << L(f.local);
            if (f.niif)
                niif << L(f.niif);
        }
        g.instale(locales, niif);
    }
};

TEST_F(SalesScriptedPostingTest, EveryMemberRunsItsOwnProceduresAndReadsItsOwnErrors) {
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.tipo);
        const QString local = L(f.local);
        const QString tipo = QString::number(f.tipo);
        auto corra = [&](int id) { return f.miembro(id, 2, QDate(2020, 5, 5)); };
        // Answers and error rows left by the previous kind would otherwise be mixed with those of
        // this one.
        sql(L("delete from respuestas_prueba"));
        sql(L("delete from errores"));
        g.error(f.tipo, 3, L("E1"), L("a"));
        // Errors of the NIIF step are kept under the kind plus 1000, 1031 for an invoice, next to
        // the local ones under 31. Writing both shows which set the member reads.
        g.error(1000 + f.tipo, 3, L("N") + tipo, L("niif"));
        // The scripted answer holds the number of errors, the flag that ends up in
        // revisar_contabilizacion and the id of the posting.
        g.responda(local, 0, L("S"), 70);
        if (f.niif)
            g.responda(L(f.niif), 1, L("N"));
        // Messages pile up during the whole test, so only those after this mark belong to the call
        // being checked.
        qsizetype antes = guion.texts().size();
        // The id comes from the local posting even where the NIIF step then reports an error.
        EXPECT_EQ(corra(3), 70);
        if (f.niif) {
            // The NIIF procedure receives the id of the local posting, 70, as its third argument,
            // so it can run only after the local one has answered.
            EXPECT_EQ(g.llamadas(), (QStringList{local + L("(3,2)"), L(f.niif) + L("(3,2,70)")}));
            EXPECT_EQ(guion.texts().mid(antes), QStringList{errores + L("N") + tipo + L(":niif ")});
            EXPECT_FALSE(s.dm->revisar_contabilizacion);   // from the NIIF answer
        } else {
            EXPECT_EQ(g.llamadas(), QStringList{local + L("(3,2)")});
            EXPECT_EQ(guion.texts().size(), antes);
            EXPECT_TRUE(s.dm->revisar_contabilizacion);
        }
        // Errors of the local posting: its own type's rows, no NIIF step, the id still returned.
        sql(L("delete from respuestas_prueba"));
        // With one error in the local answer the NIIF step must not run, which the list of calls
        // confirms below.
        g.responda(local, 1, L("N"), 90);
        antes = guion.texts().size();
        EXPECT_EQ(corra(3), 90);
        EXPECT_EQ(g.llamadas(), QStringList{local + L("(3,2)")});
        EXPECT_EQ(guion.texts().mid(antes), QStringList{errores + L("E1:a ")});
        // No row: 0 and the flag off; an id that names no document posts nothing.
        sql(L("delete from respuestas_prueba"));
        // Set to true first, so that the check shows the member turning it off and not merely
        // leaving it alone.
        s.dm->revisar_contabilizacion = true;
        EXPECT_EQ(corra(3), 0);
        EXPECT_FALSE(s.dm->revisar_contabilizacion);
        // Reading the calls also empties them; this discards the one just made, so the list after
        // corra(0) can hold only its own.
        g.llamadas();
        EXPECT_EQ(corra(0), 0);
        EXPECT_TRUE(g.llamadas().isEmpty());
    }
}

TEST_F(SalesScriptedPostingTest, CashInvoicesPostOnlyWhenTheSettingSaysSo) {
    sql(L("insert into terceros (terc_nit, terc_nom) values ('900', 'Cliente')"));
    sql(L("insert into prefijos (tido_cod, pref_pre) values (31, 'CAJ1')"));
    // auto_contado S on the authorization of the series is what makes invoice 8 a cash invoice
    // here; changing it to N later turns the same invoice into a credit one.
    sql(L("insert into autorizaciones (pref_pre, auto_numero, auto_contado) values ('CAJ1', '18760001', 'S')"));
    sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit) values (8, 'CAJ1', '1', ?, '900')"),
        {QDate(2020, 5, 5)});
    // The answers are ready from the start, so the zeros below come from the cash rule and not
    // from a procedure without an answer.
    g.responda(L("CONTABIL_FACTURA"), 0, L("S"), 44);
    g.responda(L("CONTABIL_FACTURA_NIIF"), 0, L("S"));
    const QString propiedad = L("CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO");
    // The null stands for the setting not existing and must come first, because ajuste() leaves
    // the row behind. The cast is needed so that both elements of the list deduce to the same
    // type.
    for (const char* valor : {static_cast<const char*>(nullptr), "NO"}) {
        if (valor)
            ajuste("FACTURACION", "FACTURAS", "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO",
                   valor);
        s.dm->revisar_contabilizacion = true;
        EXPECT_EQ(fdmfact->contabilice_factura(8, 2, QDate(2020, 5, 5)), 0);
        EXPECT_FALSE(s.dm->revisar_contabilizacion);
        EXPECT_TRUE(g.llamadas().isEmpty());
    }
    EXPECT_TRUE(guion.texts().isEmpty());   // no message, not even the missing setting's
    ajuste("FACTURACION", "FACTURAS", "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO", "SI");
    EXPECT_EQ(fdmfact->contabilice_factura(8, 2, QDate(2020, 5, 5)), 44);
    EXPECT_EQ(g.llamadas(), (QStringList{L("CONTABIL_FACTURA(8,2)"), L("CONTABIL_FACTURA_NIIF(8,2,44)")}));
    EXPECT_TRUE(s.dm->revisar_contabilizacion);
    // A credit series is posted whatever the setting; empty or non-numeric ids post nothing.
    sql(L("update autorizaciones set auto_contado = 'N'"));
    ajuste("FACTURACION", "FACTURAS", "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO", "NO");
    // The setting still says NO, so the 44 shows that it applies to cash series only.
    EXPECT_EQ(fdmfact->contabilice_factura(8, 2, QDate(2020, 5, 5)), 44);
    g.llamadas();
    // The text 8' begins with the number of an existing invoice whose answers are ready, so
    // reading only the leading digits would post it and fail the check.
    for (const char* id : {"", "abc", "8'"}) {
        EXPECT_EQ(fdmfact->contabilice_factura(L(id), 2, QDate(2020, 5, 5)), 0);
        EXPECT_TRUE(g.llamadas().isEmpty()) << id;
    }
}

TEST_F(SalesScriptedPostingTest, ANonIntegerNiifYearGoesToTheSinkAndTheLocalAnswerStands) {
    g.anio_niif(L("dos mil"));
    g.responda(L("CONTABIL_REMICLIE"), 0, L("S"), 61);
    // This answer carries N. The flag still being on at the end shows that the NIIF procedure
    // never ran.
    g.responda(L("CONTABIL_REMICLIE_NIIF"), 0, L("N"));
    EXPECT_EQ(fdmfact->contabilice_remiclie(3, 2, QDate(2020, 5, 5)), 61);
    EXPECT_EQ(g.llamadas(), QStringList{L("CONTABIL_REMICLIE(3,2)")});
    ASSERT_FALSE(guion.texts().isEmpty());
    EXPECT_TRUE(guion.texts().last().contains(L("no es un valor entero válido")));
    EXPECT_TRUE(s.dm->revisar_contabilizacion);
}

// ---------------------------------------------------------------- real postings

struct SalesRealPostingTest : SalesModuleTest {
    const QDate dia = QDate(2025, 3, 10);
    void SetUp() override {
        SalesModuleTest::SetUp();
        sql(L("insert into terceros (terc_nit, terc_nom) values ('800', 'Proveedor')"));
        testsupport::removeDemoCustomerDocuments(s.dm->Velmora);   // the demo's customer documents: the test's own figures only
        sql(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S')"));
        sql(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('V1', 'Con existencias', 'UND', 0)"));
        // V2 keeps no stock, so its lines post income but no cost; the account given to it next
        // separates its income from that of V1.
        sql(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist) "
              "values ('V2', 'Servicio', 'UND', 0, 'N')"));
        sql(L("insert into contabil_articulo (arti_cod, coar_ctavnt) values ('V2', '41350502')"));
        sql(L("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
              "values (900, 11, '0000', 'T900', ?, '800', '01')"),
            {dia.addDays(-30)});
        // The only receipt of V1, ten units at 300 and dated before every sale, fixes its cost:
        // two units sold cost 600 and three cost 900.
        sql(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
              "values (900, 1, 'V1', '01', 10, 300)"));
        // NIIF lines on one account, so that the NIIF part balances whatever it holds.
        sql(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('N1', 'Todo NIIF')"));
        // Each local account maps to the single NIIF account, so whatever is debited and credited
        // there nets out.
        sql(L("update cuentas set cuen_eqniif = 'N1'"));
    }
    // The local lines of the document's posting as "account D|C amount", sorted.
    QStringList lineas(int idc) {
        QStringList r;
        // A query object of the data module, not one of the test's own, so it is closed again
        // before returning.
        auto& b = *s.dm->CBorrar;
        // Local lines have item numbers below 100000 and NIIF lines above it; niif() counts the
        // other side of the same limit.
        b.openSql(L("select cnde_cuenta, cnde_debitos, cnde_creditos from contabilizacion_det "
                    "where cntb_id = :IDC and cnde_item < 100000"),
                  {{L("IDC"), idc}});
        for (b.first(); !b.eof(); b.next()) {
            // A line counts as a debit when its debit column is not zero; otherwise the credit
            // column is shown.
            const bool debito = b.field(1).asDecimal() != Decimal(0);
            r << b.field(0).asString() + (debito ? L(" D ") : L(" C "))
                     + (debito ? b.field(1) : b.field(2)).asDecimal().toString(2);
        }
        b.close();
        // Sorting is by text, so the expected lists follow the account and then the letter,
        // whatever order the posting wrote the lines in.
        r.sort();
        return r;
    }
    QString niif(int idc) {
        return texto(L("select count(*) from contabilizacion_det where cntb_id = ? and cnde_item > 100000"), {idc});
    }
    int interfaz(int tipo) { return fdmfact->abre_interfaz(tipo, L("0000"), true); }
};

TEST_F(SalesRealPostingTest, AnInvoicePostsReceivablesAdvanceIncomeVatAndItsCost) {
    sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_subtotal, "
          "fact_ivamonto, fact_total, fact_anticipo) values (501, '0000', 'T501', ?, '900', '01', 1000, 190, 1190, 200)"),
        {dia});
    // The lines carry 600 + 400 of base and 114 + 76 of VAT, matching the 1000 and 190 of the
    // header; with the 200 advance the customer owes 990.
    sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_base, fade_ivaporc, "
          "fade_ivamonto) values (501, 1, 'V1', 2, 'UND', 600, 19, 114)"));
    sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_base, fade_ivaporc, "
          "fade_ivamonto) values (501, 2, 'V2', 1, 'UND', 400, 19, 76)"));
    const int inter = interfaz(31);
    ASSERT_GT(inter, 0);

    // Before the NIIF opening year: local lines only.
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2026");
    int idc = fdmfact->contabilice_factura(501, inter, dia);
    ASSERT_GT(idc, 0);
    // Both sides add up to 1790: 990 + 200 + 600 in debits, 600 + 190 + 600 + 400 in credits. The
    // 600 on 14350501 and 61350501 is the cost of two units of V1 at 300.
    EXPECT_EQ(lineas(idc), (QStringList{L("13050101 D 990.00"), L("14350501 C 600.00"), L("24080101 C 190.00"),
                                        L("28050101 D 200.00"), L("41350501 C 600.00"), L("41350502 C 400.00"),
                                        L("61350501 D 600.00")}));
    EXPECT_EQ(niif(idc), L("0"));
    contabilizacion::procese(31, 501, idc);

    // From the opening year the NIIF lines too; posted again, still one voucher.
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2025");
    idc = fdmfact->contabilice_factura(501, inter, dia);
    ASSERT_GT(idc, 0);
    // One NIIF line for each of the seven local lines above.
    EXPECT_EQ(niif(idc), L("7"));
    contabilizacion::procese(31, 501, idc);
    // The invoice has been posted and processed twice by now, so a second run has to replace its
    // voucher and not add another.
    EXPECT_EQ(texto(L("select count(*) from comprobante_encabezado where enco_tiporef = 31 and enco_idref = 501")), L("1"));
    EXPECT_EQ(texto(L("select count(*) from contabilizacion where cntb_tiporef = 31 and cntb_idref = 501 "
                      "and cntb_procesado = 'N'")),
              L("0"));
    EXPECT_TRUE(guion.texts().isEmpty());

    // No VAT account: one error row naming the part, nothing posted.
    sql(L("update interfaz_ventas set inve_ctaiva = null where inve_id = ?"), {inter});
    // Only the VAT account is removed, so the single error names that part; the member returns 0
    // and its error row stays stored under the invoice.
    EXPECT_EQ(fdmfact->contabilice_factura(501, inter, dia), 0);
    EXPECT_EQ(guion.texts(), QStringList{errores + L("IVA:No se definió la cuenta de IVA ")});
    EXPECT_EQ(texto(L("select count(*) from errores where erro_tipodoc = 31 and erro_iddoc = 501")), L("1"));
}

TEST_F(SalesRealPostingTest, FooterDiscountConsumptionAndTheRoundingLeftGoToTheirAccounts) {
    sql(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist) "
          "values ('V3', 'Servicio sin cuentas', 'UND', 0, 'N')"));
    // Three lines of 333.33 make 999.99; less 100 of discount, plus 171 of VAT and 10 of
    // consumption tax, that is 1080.99. The header says 1081, so one cent is left over.
    sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_dtomonto, "
          "fact_ivamonto, fact_total) values (504, '0000', 'T504', ?, '900', '01', 100, 171, 1081)"),
        {dia});
    for (int item : {1, 2, 3})
        sql(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_base, fade_consumo) "
              "values (504, ?, 'V3', 1, 333.33, ?)"),
            {item, item == 1 ? 10 : 0});
    // NIIF lines on the interface's NIIF accounts.
    ajuste("CONTABILIDAD", "GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "INTERFAZ");
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2025");
    const int inter = interfaz(31);
    sql(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('N2', 'Clientes NIIF')"));
    sql(L("delete from interfaz_ventas_niif where inve_id = ?"), {inter});   // the demo's: the test's own accounts
    // Customers get an NIIF account of their own, N2, so the check below can tell that line from
    // the rest, which all go to N1.
    sql(L("insert into interfaz_ventas_niif (inve_id, inve_ctacxc, inve_ctaventas, inve_ctaiva, inve_ctaconsumo, "
          "inve_ctadescto) values (?, 'N2', 'N1', 'N1', 'N1', 'N1')"),
        {inter});
    const int idc = fdmfact->contabilice_factura(504, inter, dia);
    ASSERT_GT(idc, 0);
    // The leftover cent is credited to the income account as a line of its own. With it both sides
    // reach 1181: 1081 + 100 in debits, 171 + 10 + 0.01 + 999.99 in credits.
    EXPECT_EQ(lineas(idc), (QStringList{L("13050101 D 1081.00"), L("24080101 C 171.00"), L("24950101 C 10.00"),
                                        L("41350501 C 0.01"), L("41350501 C 333.33"), L("41350501 C 333.33"),
                                        L("41350501 C 333.33"), L("41750201 D 100.00")}));
    EXPECT_EQ(texto(L("select cnde_debitos from contabilizacion_det where cntb_id = ? and cnde_item > 100000 "
                      "and cnde_cuenta = 'N2'"),
                    {idc}),
              L("1081"));
    EXPECT_EQ(niif(idc), L("8"));
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(SalesRealPostingTest, AReturnAndADeliveryBalance) {
    // The documents are from 2025, before this opening year, so only local lines are posted and
    // checked.
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2026");
    sql(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
          "devt_ivamonto, devt_total) values (502, '0000', 'T502', ?, '900', '01', 57, 357)"),
        {dia});
    sql(L("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, dvde_cant, dvde_unidad, dvde_base) "
          "values (502, 1, 'V1', 1, 'UND', 300)"));
    int idc = fdmfact->contabilice_devolucion(502, interfaz(33), dia);
    ASSERT_GT(idc, 0);
    // The return reverses a sale: the customer is credited 357, made of 300 and 57 of VAT, and one
    // unit goes back to stock at its cost of 300. Both sides add up to 657.
    EXPECT_EQ(lineas(idc), (QStringList{L("13050101 C 357.00"), L("14350501 D 300.00"), L("24080101 D 57.00"),
                                        L("41750101 D 300.00"), L("61350501 C 300.00")}));
    contabilizacion::procese(33, 502, idc);

    sql(L("insert into remisiones_venta (revt_id, pref_pre, revt_numero, revt_fecha, terc_nit, bode_cod) "
          "values (503, '0000', 'T503', ?, '900', '01')"),
        {dia});
    sql(L("insert into remisiones_venta_detalle (revt_id, rvde_item, arti_cod, rvde_cant, rvde_unidad) "
          "values (503, 1, 'V1', 3, 'UND')"));
    idc = fdmfact->contabilice_remiclie(503, interfaz(32), dia);
    ASSERT_GT(idc, 0);
    // A delivery without invoice moves only the cost, three units at 300, with no income, VAT or
    // receivable.
    EXPECT_EQ(lineas(idc), (QStringList{L("14350501 C 900.00"), L("61350501 D 900.00")}));
    contabilizacion::procese(32, 503, idc);
    EXPECT_EQ(texto(L("select count(*) from comprobante_encabezado where enco_tiporef in (32, 33) "
                      "and enco_idref in (502, 503)")),
              L("2"));
    EXPECT_TRUE(guion.texts().isEmpty());
}

// ---------------------------------------------------------------- interfaces, copies, lock date

TEST_F(SalesModuleTest, InterfaceChoice) {
    // The module opens the picker through this registry, so it has to be registered before a
    // choice between two interfaces. The cast makes the lambda return a plain QWidget pointer.
    ventanas::registre(L("Tfpreginterfaz"), [] { return static_cast<QWidget*>(new Tfpreginterfaz); },
                       ventanas::Modo::Modal);
    const QString ninguna = L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    sql(L("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre) values (41, 33, 'D1', 'Una')"));
    sql(L("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre) values (42, 32, 'R1', 'Primera')"));
    sql(L("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre) values (43, 32, 'R1', 'Segunda')"));
    // No interface has this series, so the answer is 0 with the message; the quote inside it must
    // not upset the search.
    EXPECT_EQ(fdmfact->abre_interfaz(33, L("D'1"), true), 0);
    EXPECT_EQ(guion.texts(), QStringList{ninguna});
    EXPECT_EQ(fdmfact->abre_interfaz(33, L("D1"), true), 41);   // one: no picker
    // With false as the last argument the answer is 0 even though the series has an interface, and
    // no message is added, as the final list of texts shows.
    EXPECT_EQ(fdmfact->abre_interfaz(33, L("D1"), false), 0);
    // Scripts what the next modal window does; cancelling the picker has to give 0 and not one of
    // the two interfaces.
    guion.modal([](kit::Window* w) { w->done(kit::Cancelled); });
    EXPECT_EQ(fdmfact->abre_interfaz(32, L("R1"), true), 0);
    // Moves to the last row through the grid's own dataset, so the 43 returned shows that the
    // member takes the row selected in the picker.
    guion.modal([](kit::Window* w) {
        w->findChild<kit::Grid*>(L("DBGridEh1"))->dataset()->last();
        w->done(kit::Chosen);
    });
    EXPECT_EQ(fdmfact->abre_interfaz(32, L("R1"), true), 43);
    // The picker only for the two interfaces, and no further message.
    EXPECT_EQ(guion.texts(), (QStringList{ninguna, L("Fpreginterfaz"), L("Fpreginterfaz")}));
    EXPECT_FALSE(fdmfact->CInterfaces->isActive());
}

TEST_F(SalesModuleTest, CopyNameFollowsThePrints) {
    EXPECT_EQ(fdmfact->nombre_copia(31, 12), L("ORIGINAL"));
    // Each call counts one more print of document 31, 12; after two the name changes from ORIGINAL
    // to COPIA 2.
    sql(L("execute procedure incremente_nrocopia(31, 12)"));
    sql(L("execute procedure incremente_nrocopia(31, 12)"));
    EXPECT_EQ(fdmfact->nombre_copia(99, 12), L("COPIA 2"));   // the type passed is not used
    EXPECT_FALSE(fdmfact->QNrocopia->isActive());
}

TEST_F(SalesModuleTest, TheBranchSalesLockDate) {
    // The rule compares with the current date, so all the locks and cases are set relative to it
    // and none of them expires.
    const QDate hoy = QDate::currentDate();
    sql(L("insert into sucursales (sucu_id, sucu_nombre, sucu_cierreadm) values (5, 'Centro', ?)"), {hoy.addDays(1)});
    sql(L("insert into sucursales (sucu_id, sucu_nombre, sucu_cierreadm) values (6, 'Norte', ?)"), {hoy.addDays(-1)});
    sql(L("insert into prefijos (tido_cod, pref_pre, sucu_id) values (31, 'MAN', 5)"));
    sql(L("insert into prefijos (tido_cod, pref_pre, sucu_id) values (31, 'AYE', 6)"));
    // The check takes a dataset field and may change its date, so a data set in memory with one
    // row supplies that field.
    ds::ClientDataset d{nullptr, L("d")};
    d.addField(L("FECHA"), ds::FieldType::Date);
    d.createDataSet();
    d.append();
    ds::Field& fecha = d.field(L("FECHA"));
    auto bloqueada = [](const QDate& f) { return L("La sucursal esta bloqueada a: ") + Tfdm::fecha_texto(f); };
    // queda is the date the field should hold after the call, which differs from dia only when the
    // check moves it; an empty mensaje means no message is expected. In the first case the lock is
    // tomorrow and the field holds today, so the date moves to the day after the lock and is
    // accepted, but the message still appears.
    struct Caso {
        const char* prefijo;
        QDate dia;
        bool resultado;
        QDate queda;
        QString mensaje;
    } casos[] = {
        {"MAN", hoy, true, hoy.addDays(2), bloqueada(hoy.addDays(1))},          // lock tomorrow, field today
        {"MAN", hoy.addDays(-3), false, hoy.addDays(-3), bloqueada(hoy.addDays(1))},
        {"MAN", hoy.addDays(5), true, hoy.addDays(5), QString()},
        {"AYE", hoy.addDays(-2), false, hoy.addDays(-2), bloqueada(hoy.addDays(-1))},   // today after the lock
        {"AYE", hoy, true, hoy, QString()},
        {"0000", hoy.addDays(-400), true, hoy.addDays(-400), QString()},        // no lock
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.prefijo) + " " + c.dia.toString().toStdString());
        // The row is shared by all the cases and an earlier one may have moved its date, so each
        // case writes its own before the call.
        fecha.setValue(c.dia);
        const qsizetype antes = guion.texts().size();
        EXPECT_EQ(fdmfact->valide_fecha_fac(fecha, 31, L(c.prefijo)), c.resultado);
        EXPECT_EQ(fecha.asDate(), c.queda);
        EXPECT_EQ(guion.texts().mid(antes), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
    }
}

} // namespace
