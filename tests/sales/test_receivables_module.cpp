// The receivables and bank data modules on the shell's test session: both created at
// start with their hand-off fields found by name, the look-up and validation of a
// receivable against a payment (messages, zeroed fields, an advance's sign, the branch),
// balances, postings through the real procedures and the interface choices.

#include "../shell/guion_contabilizacion.h"
#include "../shell/sesion.h"

#include "accounting/fdmbnc.h"
#include "platform/core/decimal.h"
#include "platform/core/literal.h"
#include "sales/fdmcar.h"
#include "shell/fdm.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// These tests drive the receivables and bank modules against the session's database, checking
// returned values, the module's own result fields, the caller's dataset fields and the messages
// gathered by guion. The fixture's SetUp stores two customers, one invoice and one advance, and
// opens a one-row dataset that valide hands over by reference and leidos reads back. Since
// messages pile up during a test, the checks note the count before a step and compare what came
// after it. Settings go through ajuste, which stores the row and then reloads the configuration.
// The derived fixture adds scripted answers for the posting procedures, so the order of calls and
// the error handling can be checked apart from real accounting data.
struct ReceivablesModuleTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    // Documents and look-ups are dated from this fixed day, so before and after are offsets from
    // it and do not depend on the clock.
    const QDate dia = QDate(2025, 3, 10);
    ds::ClientDataset campos{nullptr, L("campos")};

    void SetUp() override {
        WindowTest::SetUp();
        // The upsert works whether or not the customer already exists. 901 owns no document here
        // and serves as the wrong customer.
        for (const char* nit : {"900", "901"})
            sql(L("update or insert into terceros (terc_nit, terc_nom, terc_clie) values (?, 'Cliente', 'S') "
                  "matching (terc_nit)"),
                {L(nit)});
        // The fields must be declared before createDataSet. The row appended afterwards is never
        // posted; it only gives the module somewhere to write.
        campos.addField(L("SUCURSAL"), ds::FieldType::Integer);
        for (const char* n : {"SALDO", "DTOF", "RCREE", "RTICA", "RTIVA", "RTFTE"})
            campos.addDecimalField(L(n), 2);
        campos.addField(L("ID"), ds::FieldType::Integer);
        campos.createDataSet();
        campos.append();
        // Invoice 321 (branch 2) of 900 for 1,190.00 with 40.00 withheld; advance 77 of
        // 300.00 + 57.00 VAT with 5.00 withheld and no cash receipt.
        sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_sucursal, "
              "fact_total, fact_rtftemonto) values (321, '0000', '000321', ?, '900', '01', 2, 1190, 40)"),
            {dia});
        // reca_id is left out, which is what makes this an advance without a cash receipt. Branch
        // 4 differs from the invoice's 2, so a branch carried over from the other document would
        // show.
        sql(L("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_base, "
              "ancl_ivamonto, ancl_rtftemonto, ancl_sucursal) values (77, '900', '0000', '000077', ?, 300, 57, 5, 4)"),
            {dia});
    }
    void sql(const QString& q, const std::vector<fb::Value>& p = {}) { db.exec(q, p); }
    QString texto(const QString& q, const std::vector<fb::Value>& p = {}) { return db.scalar(q, p).toString(); }
    // The reload after the write is needed for the modules to work with the new value, so change
    // settings through this helper and not with plain SQL.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        sql(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
              "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
            {L(modulo), L(categoria), L(propiedad), L(valor)});
        s.dm->cargue_configuracion();
    }
    // Runs the validation with prefix 0000 and the caller's fields. Refused or not, the fields
    // keep what the call left in them, for leidos to read.
    bool valide(const char* nit, int tipo, const char* numero, const QDate& fecha, int bandera = 0) {
        auto f = [&](const char* n) -> ds::Field& { return campos.field(L(n)); };
        return fdmcar->valide_doc_cartera(L(nit), tipo, bandera, f("SUCURSAL"), f("SALDO"), f("DTOF"), f("RCREE"),
                                          f("RTICA"), f("RTIVA"), f("RTFTE"), f("ID"), fecha, L(numero), L("0000"));
    }
    // id:branch:saldo:rtfte of the caller's fields.
    QString leidos() {
        // DTOF, RCREE, RTICA and RTIVA are passed to the validation but not read here, so no test
        // checks their values.
        return campos.field(L("ID")).asString() + L(":") + campos.field(L("SUCURSAL")).asString() + L(":")
               + campos.field(L("SALDO")).asDecimal().toString(2) + L(":") + campos.field(L("RTFTE")).asDecimal().toString(2);
    }
};

TEST_F(ReceivablesModuleTest, BothModulesAreCreatedAtStartWithTheirFields) {
    ASSERT_NE(fdmcar, nullptr);
    ASSERT_NE(fdmbnc, nullptr);
    // Addresses are compared, not values: the name must lead to the module's own member, so that
    // an id written through it reaches the module.
    EXPECT_EQ(campos_id::campo(L("Tfdmbnc.id_devolucion_cheque")), &fdmbnc->id_devolucion_cheque);
    EXPECT_EQ(campos_id::campo(L("Tfdmcar.id_aplicacion")), &fdmcar->id_aplicacion);
    // Their datasets carry the common handlers; an application brings its own lines.
    EXPECT_EQ(fdmcar->tmaplicacion->packetSize(), 1000);
    EXPECT_EQ(fdmbnc->TDevolcheque->packetSize(), 1000);
    // Both applications get one line on the same invoice. Opening number 6 must then show one
    // detail record; two would mean the detail ignores its master.
    for (int id : {5, 6}) {
        sql(L("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha) "
              "values (?, '900', '0000', ?, ?)"),
            {id, QString::number(id), dia});
        sql(L("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado) "
              "values (?, 1, 31, 321, 10)"),
            {id});
    }
    // The parameter goes in before the open. The detail dataset is not opened here by hand, so its
    // record comes from opening the master.
    fdmcar->tmaplicacion->setParam(L("ID"), 6);
    fdmcar->tmaplicacion->open();
    EXPECT_EQ(fdmcar->tdaplicacion->recordCount(), 1);
    fdmcar->tmaplicacion->close();
    // The id procedures give new ids.
    fdmcar->spcambieidaplicacion->execProc();
    const int a = int(fdmcar->spcambieidaplicacion->param(L("ID")).toInt());
    fdmbnc->spcambieiddevcheque->execProc();
    EXPECT_GT(a, 0);
    EXPECT_GT(fdmbnc->spcambieiddevcheque->param(L("ID")).toInt(), 0);
    // The vendors' points factors, in code order.
    sql(L("delete from comisiones_puntos"));
    // 02 is stored before 01 on purpose: reading 01 first then proves sorting by code and not
    // insertion order.
    sql(L("insert into comisiones_puntos (copu_cod, copu_factor) values ('02', 2)"));
    sql(L("insert into comisiones_puntos (copu_cod, copu_factor) values ('01', 1)"));
    fdmcar->TPtosvend->open();
    EXPECT_EQ(fdmcar->TPtosvend->recordCount(), 2);
    EXPECT_EQ(fdmcar->TPtosvend->field(L("COPU_COD")).asString(), L("01"));
    fdmcar->TPtosvend->close();
}

TEST_F(ReceivablesModuleTest, LookupValidationAndBalances) {
    // Found: the id, the balance and withholdings; the branch from the invoice's own row.
    fdmcar->saldo_doc = Decimal(5);
    // The 5.00 placed in saldo_doc beforehand must be overwritten. The 40.00 withheld is reported
    // apart and not taken off the balance, which stays at 1190.00.
    EXPECT_EQ(fdmcar->id_doc(31, L("0000"), dia, L("900"), L("000321")), 321);
    EXPECT_EQ(fdmcar->saldo_doc.toString(2), L("1190.00"));
    EXPECT_EQ(fdmcar->rtfte_doc.toString(2), L("40.00"));
    EXPECT_TRUE(valide("900", 31, "000321", dia));
    EXPECT_EQ(leidos(), L("321:2:1190.00:40.00"));
    // Another customer's through id_doc: 0 and zeros, no message.
    EXPECT_EQ(fdmcar->id_doc(31, L("0000"), dia, L("901"), L("000321")), 0);
    // The previous look-up left 1190.00 and 40.00 in these members, so zeros here show that a
    // failed look-up clears them and leaves no stale amounts for the next reader.
    EXPECT_TRUE(fdmcar->saldo_doc.isZero() && fdmcar->rtfte_doc.isZero());
    EXPECT_TRUE(guion.texts().isEmpty());

    // Refusals: the code's message and the fields zeroed.
    sql(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total) "
          "values (322, '0000', '000322', ?, '900', '01', 100)"),
        {dia});
    // A cash payment of 100 against the invoice's total of 100 leaves nothing owed, which sets up
    // the fully paid refusal.
    sql(L("insert into facturas_contado_pago (fcnt_id, fcpa_item, fcpa_valor) values (322, 1, 100)"));
    // dias is the offset from dia: -1 dates the payment 9 March against an invoice of 10 March,
    // while 0, the same day, is accepted.
    struct Caso { const char* nit; const char* numero; int dias; const char* mensaje; };
    for (const Caso& c : {Caso{"900", "000999", 0, "No se encontró el documento indicado."},
                          Caso{"901", "000321", 0, "El documento indicado pertenece a otro Cliente."},
                          Caso{"900", "000321", -1, "La fecha del abono es anterior al documento."},
                          Caso{"900", "000322", 0, "Documento totalmente cancelado."}}) {
        // A successful validation first fills the fields with 321:2:1190.00:40.00, so the zeros
        // checked below can only come from the refusal.
        EXPECT_TRUE(valide("900", 31, "000321", dia));
        const qsizetype antes = guion.texts().size();
        EXPECT_FALSE(valide(c.nit, 31, c.numero, dia.addDays(c.dias))) << c.mensaje;
        EXPECT_EQ(guion.texts().mid(antes), QStringList{L(c.mensaje)});
        // The branch still reads 2 from the success just before: a refusal clears the id and the
        // amounts but leaves SUCURSAL alone.
        EXPECT_EQ(leidos(), L("0:2:0.00:0.00")) << c.mensaje;
    }

    // An advance without a cash receipt: its amounts negated; with one, as they come.
    const qsizetype mensajes = guion.texts().size();
    // The balance is 300 + 57 = 357.00, and the 5.00 withheld takes the opposite sign. Setting
    // reca_id below flips both, to -357.00 and 5.00, and saldo_doc_cartera must agree with the
    // validation on the sign each time.
    EXPECT_TRUE(valide("900", 45, "000077", dia));
    EXPECT_EQ(leidos(), L("77:4:357.00:-5.00"));
    EXPECT_EQ(fdmcar->saldo_doc_cartera(45, 77, dia).toString(2), L("357.00"));
    sql(L("update anticipos_cliente set reca_id = 12 where ancl_id = 77"));
    EXPECT_TRUE(valide("900", 45, "000077", dia));
    EXPECT_EQ(leidos(), L("77:4:-357.00:5.00"));
    EXPECT_EQ(fdmcar->saldo_doc_cartera(45, 77, dia).toString(2), L("-357.00"));
    // A missing advance has no balance; the flag counts what is dated up to the date.
    EXPECT_TRUE(fdmcar->saldo_doc_cartera(45, 999, dia).isZero());
    sql(L("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha) "
          "values (8, '900', '0000', '8', ?)"),
        {dia.addDays(3)});
    sql(L("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado) "
          "values (8, 1, 31, 321, 190)"));
    // The application of 190 is dated three days after dia. With the flag at 1, day two still
    // gives 1190.00 and day three gives 1190 - 190 = 1000.00, so the limit date itself counts.
    EXPECT_EQ(fdmcar->saldo_doc_carteram(31, 321, 1, dia.addDays(2)).toString(2), L("1190.00"));
    EXPECT_EQ(fdmcar->saldo_doc_carteram(31, 321, 1, dia.addDays(3)).toString(2), L("1000.00"));
    // Without the flag the date does not hold back later applications: asked for dia, the balance
    // is already 1000.00.
    EXPECT_EQ(fdmcar->saldo_doc_cartera(31, 321, dia).toString(2), L("1000.00"));
    EXPECT_EQ(guion.texts().size(), mensajes);
}

TEST_F(ReceivablesModuleTest, PostingsAndInterfaceChoices) {
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2017");   // local postings only
    // Emptying both interface tables makes the answers below depend on this test's rows alone; a
    // leftover row for type 42 would spoil the missing interface case.
    sql(L("delete from interfaz_cartera"));
    sql(L("delete from interfaz_bancos"));
    sql(L("insert into interfaz_cartera (inca_id, tido_cod, pref_pre, inca_nombre, tico_cod, prco_pre, inca_ctacxc, "
          "inca_ctaconcepto, inca_ctaiva) values (9, 41, '0000', 'Notas', 'CC', '0001', '13050101', '42950101', "
          "'24080101')"));
    sql(L("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_monto, "
          "ndcl_ivamonto) values (31, '900', '0000', '000031', ?, 1000, 190)"),
        {dia});
    EXPECT_EQ(fdmcar->abre_interfaz(41, L("0000"), true), 9);
    // The arguments are the note, its interface and the date; the result is the id of the
    // accounting entry, which the next query uses. The 2016 date falls before the opening year set
    // above, which keeps the NIIF step out.
    const int idc = fdmcar->contabilice_notadb(31, 9, QDate(2016, 1, 1));
    ASSERT_GT(idc, 0);
    // Debits and credits must balance at the note's amount plus VAT, 1000 + 190.
    EXPECT_EQ(texto(L("select sum(cnde_debitos) || ':' || sum(cnde_creditos) from contabilizacion_det where cntb_id = ?"),
                    {idc}),
              L("1190.00:1190.00"));
    EXPECT_TRUE(guion.texts().isEmpty());
    // No interface: the message, 0, nothing posted.
    EXPECT_EQ(fdmcar->abre_interfaz(42, L("0000"), true), 0);
    EXPECT_EQ(guion.texts(), QStringList{L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla.")});
    EXPECT_EQ(fdmcar->contabilice_notadb(31, 0, QDate(2016, 1, 1)), 0);
    // Position 0 holds the message of abre_interfaz, so the comparison starts at 1.
    EXPECT_EQ(guion.texts().mid(1), QStringList{L("Se presentaron los siguientes errores en la contabilización: "
                                                  "INTERFAZ:No existe la interfaz contable 0 ")});
    // This same note was posted successfully above, so the zero also means that no earlier entry
    // for it remains after the failed attempt.
    EXPECT_EQ(texto(L("select count(*) from contabilizacion where cntb_tiporef = 41 and cntb_idref = 31")), L("0"));

    // A bounced cheque posts through the bank module.
    sql(L("update or insert into cuentas (cuen_cod, cuen_nom) values ('11100501', 'Banco uno') matching (cuen_cod)"));
    sql(L("insert into cuentas_banco (cuba_cod, cuba_codcta, cuba_numero, cuba_ctaconta) values ('C1', '01', '123', '11100501')"));
    sql(L("insert into interfaz_bancos (inba_id, tido_cod, cuba_cod, pref_pre, inba_nombre, tico_cod, prco_pre, "
          "inba_ctacxc) values (7, 77, 'C1', 'B1', 'Cheques C1', 'CC', '0001', '13050101')"));
    sql(L("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, cuba_cod, dvch_monto, terc_nit) "
          "values (60, 'B1', '1', ?, 'C1', 500, '900')"),
        {dia});
    const int cheque = fdmbnc->contabilice_devolucion_cheque(60, 7, QDate(2016, 1, 1));
    ASSERT_GT(cheque, 0);
    // The receivable account of the interface is debited and the ledger account of bank account C1
    // credited, 500 each. The inner query sorts by item so that the joined text has a fixed order.
    EXPECT_EQ(texto(L("select list(cnde_cuenta || ' ' || cnde_debitos || ' ' || cnde_creditos, ', ') from "
                      "(select * from contabilizacion_det where cntb_id = ? order by cnde_item)"),
                    {cheque}),
              L("13050101 500.00 0.00, 11100501 0.00 500.00"));
    // A return takes the interfaces of any account of its prefix unless numbered per account.
    const qsizetype antes = guion.texts().size();
    // Interface 7 belongs to C1, yet asking for C2 finds it through prefix B1. With the setting at
    // SI the same request gives 0.
    EXPECT_EQ(fdmbnc->abre_interfaz_bancos(77, L("C2"), L("B1"), true), 7);
    ajuste("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", "SI");
    EXPECT_EQ(fdmbnc->abre_interfaz_bancos(77, L("C1"), L("B1"), true), 7);
    EXPECT_EQ(fdmbnc->abre_interfaz_bancos(77, L("C2"), L("B1"), true), 0);
    // The setting goes back to NO so that the type 71 checks show matching by account even when
    // returns do not need it.
    ajuste("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", "NO");
    // Other bank documents always by account.
    sql(L("insert into interfaz_bancos (inba_id, tido_cod, cuba_cod, pref_pre, inba_nombre) values (8, 71, 'C1', 'B1', 'C')"));
    EXPECT_EQ(fdmbnc->abre_interfaz_bancos(71, L("C2"), L("B1"), true), 0);
    EXPECT_EQ(fdmbnc->abre_interfaz_bancos(71, L("C1"), L("B1"), true), 8);
    const QString ninguna = L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    // Two of the five requests found nothing, C2 with the setting on and C2 for type 71; the
    // successful ones add no message.
    EXPECT_EQ(guion.texts().mid(antes), (QStringList{ninguna, ninguna}));
}

// ---------------------------------------------------------------- posting routine

struct ReceivablesRoutineTest : ReceivablesModuleTest {
    // Holds the scripted side of the postings: the answer each procedure gives, the error rows it
    // leaves and the list of calls made.
    GuionContabilizacion g{s};
    void SetUp() override {
        ReceivablesModuleTest::SetUp();
        QStringList locales, niif;
        // Each procedure has a partner with the _NIIF suffix, and both must be installed because a
        // posting may call the two in turn.
        for (const char* p : {"CONTABIL_NOTADBCL", "CONTABIL_NOTACRCL", "CONTABIL_APLICACL", "CONTABIL_DEVOLCHEQ"}) {
            locales << L(p);
            niif << L(p) + L("_NIIF");
        }
        g.instale(locales, niif);
    }
};

TEST_F(ReceivablesRoutineTest, EachPostingRunsItsProceduresAndReadsItsErrorTypes) {
    using Car = int (Tfdmcar::*)(int, int, const QDate&);
    // A null car stands for the bounced cheque, whose posting lives in the bank module and so
    // cannot share the member pointer type.
    struct Caso { Car car; int tipo; const char* local; };
    const Caso casos[] = {
        {&Tfdmcar::contabilice_notadb, 41, "CONTABIL_NOTADBCL"},
        {&Tfdmcar::contabilice_notacr, 42, "CONTABIL_NOTACRCL"},
        {&Tfdmcar::contabilice_aplica, 43, "CONTABIL_APLICACL"},
        {nullptr, 77, "CONTABIL_DEVOLCHEQ"},
    };
    const QString prefijo = L("Se presentaron los siguientes errores en la contabilización: ");
    for (const Caso& c : casos) {
        const QString local = L(c.local), niif = local + L("_NIIF");
        auto corra = [&](const QDate& fecha) {
            return c.car ? (fdmcar->*c.car)(3, 2, fecha) : fdmbnc->contabilice_devolucion_cheque(3, 2, fecha);
        };
        // The NIIF step's errors are those of 1000 + the type; the local ones of the type.
        g.error(1000 + c.tipo, 3, L("N") + QString::number(c.tipo), L("niif"));
        // Answers from the previous round are removed so that just the two set next apply.
        sql(L("delete from respuestas_prueba"));
        g.responda(local, 0, L("N"), 70 + c.tipo);
        g.responda(niif, 1, L("S"));
        qsizetype antes = guion.texts().size();
        // The local step succeeds and the NIIF step fails, yet the local entry's id is still
        // returned: 70 + 41 = 111 for a debit note.
        EXPECT_EQ(corra(QDate(2020, 5, 5)), 70 + c.tipo) << c.tipo;
        // The NIIF procedure runs second because it receives the id the local one produced, as in
        // (3,2,111) for type 41.
        EXPECT_EQ(g.llamadas(), (QStringList{local + L("(3,2)"), niif + L("(3,2,") + QString::number(70 + c.tipo) + L(")")}));
        EXPECT_EQ(guion.texts().mid(antes), QStringList{prefijo + L("N") + QString::number(c.tipo) + L(":niif ")});
        EXPECT_TRUE(s.dm->revisar_contabilizacion) << c.tipo;
        sql(L("delete from respuestas_prueba"));
        // The error row of type 1000 + tipo is still stored for document 3, so a message showing
        // only the local text proves that errors are picked by type.
        g.error(c.tipo, 3, L("L") + QString::number(c.tipo), L("local"));
        g.responda(local, 1, L("N"), 0);
        antes = guion.texts().size();
        EXPECT_EQ(corra(QDate(2020, 5, 5)), 0) << c.tipo;
        // A failed local step ends the posting: the NIIF procedure is not called, as there is no
        // entry id to give it.
        EXPECT_EQ(g.llamadas(), QStringList{local + L("(3,2)")});
        EXPECT_EQ(guion.texts().mid(antes), QStringList{prefijo + L("L") + QString::number(c.tipo) + L(":local ")});
    }
}

} // namespace
