// The payables and cash data modules on the shell's test session: the validation of a
// payable document against a payment (messages, cleared fields, an advance's sign), the
// balance services, the cash services over boxes, and the posting operations with their
// interface choices against scripted posting procedures.

#include "support.h"
#include "guion_contabilizacion.h"

#include "accounting/fdmcja.h"
#include "accounting/fdmcxp.h"
#include "accounting/preginterfaz.h"

#include <QDate>

using namespace cnttest;

namespace {

// Base fixture for both groups of tests. It keeps one in-memory record, campos, that plays the
// caller's form: the validation writes its answer there and the tests read it back. GoogleTest
// builds a new fixture for each test, so the record starts blank each time.
struct PayablesModuleTest : AccountingTest {
    // Reference day of the tests; documents, payments and lock dates are placed some days before
    // or after it.
    const QDate dia = QDate(2025, 3, 10);
    ds::ClientDataset campos{nullptr, L("campos")};

    void SetUp() override {
        AccountingTest::SetUp();
        // The demo's payables interfaces of series "0000" give way to the tests' own.
        sql(L("delete from interfaz_cxpagar where pref_pre = '0000'"));
        // "Update or insert ... matching" lets the setup run whether or not the supplier already
        // exists. 900 owns the documents; 901 exists so that a mismatch is about ownership and not
        // about an unknown supplier.
        sql(L("update or insert into terceros (terc_nit, terc_nom, terc_prov) values ('900', 'Proveedor prueba', 'S') "
              "matching (terc_nit)"));
        sql(L("update or insert into terceros (terc_nit, terc_nom, terc_prov) values ('901', 'Otro proveedor', 'S') "
              "matching (terc_nit)"));
        campos.addField(L("NUMPROV"), ds::FieldType::Text, 8);
        for (const char* n : {"SALDO", "DTOF", "RCREE", "RTICA", "RTIVA", "RTFTE"})
            campos.addDecimalField(L(n), 2);
        campos.addField(L("ID"), ds::FieldType::Integer);
        campos.createDataSet();
        // The record stays in insert state, so the module can write to its fields directly. The
        // field definitions have to come before createDataSet, and this after it.
        campos.append();
    }
    // Calls the validation with the fixture's fields as its outputs and the series fixed at
    // "0000". The argument order differs from the module's: here bandera comes last and defaults
    // to 0, while the module takes it right after tipo.
    bool valide(const char* nit, int tipo, const char* numero, const QDate& fecha, int bandera = 0) {
        auto f = [&](const char* n) -> ds::Field& { return campos.field(L(n)); };
        return fdmcxp->valide_doc_cxpagar(L(nit), tipo, bandera, f("NUMPROV"), f("SALDO"), f("DTOF"), f("RCREE"),
                                          f("RTICA"), f("RTIVA"), f("RTFTE"), f("ID"), fecha, L(numero), L("0000"));
    }
    // id:numprov:saldo:rtfte of the caller's fields.
    QString leidos() {
        // Joins four of the outputs into one string, so one comparison covers both filled and
        // cleared results. Amounts are printed with two decimals, so a zero reads "0.00".
        return campos.field(L("ID")).asString() + L(":") + campos.field(L("NUMPROV")).asString() + L(":")
               + campos.field(L("SALDO")).asDecimal().toString(2) + L(":") + campos.field(L("RTFTE")).asDecimal().toString(2);
    }
};

TEST_F(PayablesModuleTest, ValidationAgainstAPaymentAndTheAdvancesSign) {
    // The balance is the total less the four withholdings: 1190 - 25 - 28 - 7 - 4 = 1126.
    sql(L("insert into facturas_compra (faco_id, terc_nit, pref_pre, bode_cod, faco_numero, faco_fecha, faco_vence, "
          "faco_total, faco_rtftemonto, faco_rtivamonto, faco_rticamonto, faco_rtcreem, faco_numprov) "
          "values (321, '900', '0000', '01', '000321', ?, ?, 1190, 25, 28, 7, 4, 'F-9')"),
        {dia, dia});
    EXPECT_TRUE(valide("900", 21, "000321", dia));
    EXPECT_EQ(leidos(), L("321:F-9:1126.00:25.00"));
    // A voucher dated three days after the invoice pays 1000 of it, so the balance falls to 1126 -
    // 1000 = 126. The withholding stays at 25, as it belongs to the invoice and not to what is
    // left to pay.
    sql(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
          "values (44, 62, '0000', '000044', ?, '900')"),
        {dia.addDays(3)});
    sql(L("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono) values (44, 1, 21, 321, 1000)"));
    EXPECT_TRUE(valide("900", 21, "000321", dia.addDays(3)));
    EXPECT_EQ(leidos(), L("321:F-9:126.00:25.00"));
    EXPECT_TRUE(guion.texts().isEmpty());

    // Refusals: the code's message, the fields cleared. The silent id_doc gives 0 and zeros.
    struct Caso {
        const char* nit;
        const char* numero;
        QDate fecha;
        const char* mensaje;
    };
    // Each row breaks one condition and keeps the others valid: the wrong supplier with a good
    // date, the right supplier one day before the invoice date, and a number that does not exist.
    const Caso casos[] = {
        {"901", "000321", dia.addDays(3), "El documento indicado pertenece a otro Cliente."},
        {"900", "000321", dia.addDays(-1), "La fecha del abono es anterior al documento."},
        {"900", "000999", dia, "No se encontró el documento indicado."},
    };
    for (const Caso& c : casos) {
        // Messages accumulate over the whole test, so the count taken before the call isolates the
        // ones it adds.
        const qsizetype antes = guion.texts().size();
        EXPECT_FALSE(valide(c.nit, 21, c.numero, c.fecha)) << c.mensaje;
        EXPECT_EQ(guion.texts().mid(antes), QStringList{L(c.mensaje)});
        // Before the first case the fields still hold invoice 321 from the accepted validation, so
        // the zeros show that a refusal clears them and does not just leave them alone.
        EXPECT_EQ(leidos(), L("0::0.00:0.00")) << c.mensaje;
    }
    // A nonzero start value, so that the zero checked below must come from the failed lookup.
    fdmcxp->saldo_doc = Decimal(7);
    EXPECT_EQ(fdmcxp->id_doc(21, L("0000"), dia.addDays(3), L("901"), L("000321")), 0);
    EXPECT_TRUE(fdmcxp->saldo_doc.isZero());
    // Raises the payment to the full net amount, 1126, so the balance is exactly 0. A document
    // that exists and matches in every other way is then refused because nothing is left to pay.
    sql(L("update egresos_detalle set egde_abono = 1126 where egre_id = 44"));
    const qsizetype antes = guion.texts().size();
    EXPECT_FALSE(valide("900", 21, "000321", dia.addDays(3)));
    EXPECT_EQ(guion.texts().mid(antes), QStringList{L("Documento totalmente cancelado.")});
    // The balance is asked for at the invoice date, three days before the voucher, and the
    // expected answer is already 0.
    EXPECT_EQ(fdmcxp->saldo_doc_cxpagar(21, 321, dia), Decimal(0));

    // An advance without a payment voucher answers its amounts negated; with one, as they
    // come; a missing advance has no balance.
    sql(L("insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_base, "
          "anpr_ivamonto, anpr_rtftemonto, egre_id) values (77, '900', '0000', '000077', ?, 300, 57, 5, 0)"),
        {dia});
    EXPECT_TRUE(valide("900", 55, "000077", dia));
    EXPECT_EQ(leidos(), L("77::352.00:-5.00"));
    EXPECT_EQ(fdmcxp->saldo_doc_cxpagar(55, 77, dia).toString(2), L("352.00"));
    // Linking voucher 44 turns both signs: -352 and 5. The validation still accepts the document,
    // so a negative balance does not count as fully paid.
    sql(L("update anticipos_proveedor set egre_id = 44 where anpr_id = 77"));
    EXPECT_TRUE(valide("900", 55, "000077", dia));
    EXPECT_EQ(leidos(), L("77::-352.00:5.00"));
    // Both balance services are held to the sign that the validation gives, one before the voucher
    // is linked and this one after.
    EXPECT_EQ(fdmcxp->saldo_doc_cxpagarm(55, 77, 1, dia).toString(2), L("-352.00"));
    EXPECT_TRUE(fdmcxp->saldo_doc_cxpagar(55, 78, dia).isZero());
}

TEST_F(PayablesModuleTest, CashOfABoxPaymentDocumentsBondsAndTheLockDate) {
    // Box 5 has its cash checked and has no lock date; box 6 is the reverse, unchecked and locked
    // at dia. The two columns are exercised separately further down.
    sql(L("insert into cajas (caja_id, caja_nombre, caja_valef) values (5, 'Con control', 'S')"));
    sql(L("insert into cajas (caja_id, caja_nombre, caja_valef, caja_fecblo) values (6, 'Sin control', 'N', ?)"),
        {dia});
    const QString insuficiente = L("El saldo de efectivo es insuficiente.");
    // No cash in a checked box: the warning for any positive amount, and the amount.
    EXPECT_EQ(fdmcja->efectivo_caja(5, dia, Decimal(1)), Decimal(1));
    EXPECT_EQ(guion.texts(), QStringList{insuficiente});
    // The unchecked box lets 500 through with no cash in it, and the message count stays at 1.
    EXPECT_EQ(fdmcja->efectivo_caja(6, dia, Decimal(500)), Decimal(500));
    EXPECT_EQ(guion.texts().size(), 1);
    // Cash in (form 1) before the next day, less cash paid out by a live voucher.
    sql(L("insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_fecha, dpca_monto) values (1, 1, 5, ?, 800)"),
        {dia});
    sql(L("update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'Efectivo') matching (fopa_id)"));
    sql(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
          "values (45, 62, '0000', '000045', ?, '900')"),
        {dia});
    // The box now holds 800 - 300 = 500 in cash. Asking for exactly 500 passes without a message;
    // asking for 501 warns and is cut down to 500. With no cash at all the answer is the amount
    // asked for, not 0, so a caller can't read the result as the cash available.
    sql(L("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) values (45, 1, 5, 1, 300)"));
    EXPECT_EQ(fdmcja->efectivo_caja(5, dia, Decimal(500)).toString(2), L("500.00"));
    EXPECT_EQ(guion.texts().size(), 1);
    EXPECT_EQ(fdmcja->efectivo_caja(5, dia, Decimal(501)).toString(2), L("500.00"));
    EXPECT_EQ(guion.texts(), (QStringList{insuficiente, insuficiente}));
    EXPECT_EQ(fdmcja->efectivo_caja(5, dia.addDays(-1), Decimal(1)), Decimal(1));   // nothing before that day

    // A cheque held in a box; cash is never such a document.
    sql(L("update or insert into formas_pago (fopa_id, fopa_nom) values (2, 'Cheque') matching (fopa_id)"));
    sql(L("insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, dpca_numero, dpca_fecha, "
          "dpca_monto) values (2, 2, 5, '07', '123', '0009', ?, 250)"),
        {dia.addDays(-2)});
    // The first lookup matches box, form, number, account and bank. The ones after it change one
    // of these at a time, and each must fail, so no part of the key can be dropped.
    EXPECT_TRUE(fdmcja->valide_doc_en_caja(5, 2, L("0009"), L("123"), L("07")));
    EXPECT_FALSE(fdmcja->valide_doc_en_caja(5, 1, L("0009"), L("123"), L("07")));
    EXPECT_FALSE(fdmcja->valide_doc_en_caja(5, 2, L("0009"), L(""), L("07")));
    EXPECT_FALSE(fdmcja->valide_doc_en_caja(6, 2, L("0009"), L("123"), L("07")));
    // A second caller's record, for the services that fill in a cheque's data. It starts blank, so
    // the values read later come from the module.
    ds::ClientDataset f{nullptr, L("f")};
    for (const char* n : {"BANCO", "CUENTA", "NUMERO"})
        f.addField(L(n), ds::FieldType::Text, 20);
    f.addField(L("FECHA"), ds::FieldType::Date);
    f.createDataSet();
    f.append();
    // Besides returning the amount, this writes the cheque's date to the field passed by pointer.
    // The pointer may be null, as in the later call that wants just the amount.
    EXPECT_EQ(fdmcja->monto_doc_en_caja(5, 2, &f.field(L("FECHA")), L("0009"), L("123"), L("07")).toString(2), L("250.00"));
    EXPECT_EQ(f.field(L("FECHA")).asDate(), dia.addDays(-2));
    // The bond: the document of that amount still in a box up to the date.
    EXPECT_FALSE(fdmcja->valide_bono(f.field(L("BANCO")), f.field(L("CUENTA")), f.field(L("FECHA")),
                                     f.field(L("NUMERO")), Decimal(250), dia.addDays(-3)));
    // The cheque is dated dia - 2, so a limit of dia - 3 misses it and a limit of dia finds it. On
    // success the bank, account and number are written to the caller's fields: "07", "123" and
    // "0009".
    EXPECT_TRUE(fdmcja->valide_bono(f.field(L("BANCO")), f.field(L("CUENTA")), f.field(L("FECHA")),
                                    f.field(L("NUMERO")), Decimal(250), dia));
    EXPECT_EQ(f.field(L("BANCO")).asString() + f.field(L("CUENTA")).asString() + f.field(L("NUMERO")).asString(),
              L("071230009"));
    // Recording an outgoing document, here voucher 45, takes the cheque out of the box. The row
    // remains, but the lookup fails and the amount is zero.
    sql(L("update documentos_pago_caja set dpca_tiposal = 62, dpca_idsal = 45 where dpca_id = 2"));
    EXPECT_FALSE(fdmcja->valide_doc_en_caja(5, 2, L("0009"), L("123"), L("07")));
    EXPECT_TRUE(fdmcja->monto_doc_en_caja(5, 2, nullptr, L("0009"), L("123"), L("07")).isZero());

    // The box's lock date: an earlier date is told and set to it.
    f.field(L("FECHA")).setValue(dia.addDays(-5));
    const qsizetype antes = guion.texts().size();
    fdmcja->valide_fecha_caja(6, f.field(L("FECHA")));
    EXPECT_EQ(guion.texts().mid(antes), QStringList{L("La fecha indicada es anterior a la fecha de bloqueo de la caja.")});
    EXPECT_EQ(f.field(L("FECHA")).asDate(), dia);
    // The date now equals the lock date, which is allowed: the comparison is strict. Box 5 has no
    // lock date and accepts it too, so the single message is still the one from the first call.
    fdmcja->valide_fecha_caja(6, f.field(L("FECHA")));
    fdmcja->valide_fecha_caja(5, f.field(L("FECHA")));
    EXPECT_EQ(guion.texts().size(), antes + 1);
}

// Runs without the scripted procedures of ModulePostingTest. The interface has its payable and tax
// accounts but no expense account, so the posting fails on that one missing piece.
TEST_F(PayablesModuleTest, ANoteWithoutExpenseAccountIsToldAndNotPosted) {
    sql(L("insert into interfaz_cxpagar (incp_id, tido_cod, pref_pre, incp_nombre, incp_ctacxp, incp_ctaiva) "
          "values (4, 51, '0000', 'Notas', '2205', '2408')"));
    sql(L("insert into notas_debito_proveedor (ndpr_id, terc_nit, pref_pre, ndpr_numero, ndpr_fecha, ndpr_monto, "
          "ndpr_ivamonto) values (31, '900', '0000', '000031', ?, 1000, 190)"),
        {dia});
    // Set beforehand so that the check below proves the failed posting clears it.
    s.dm->revisar_contabilizacion = true;
    EXPECT_EQ(fdmcxp->contabilice_notadb(31, 4, dia), 0);
    EXPECT_EQ(guion.texts(), QStringList{L("Se presentaron los siguientes errores en la contabilización: "
                                           "GASTO:No se definió la cuenta de GASTO ")});
    EXPECT_FALSE(s.dm->revisar_contabilizacion);
    // The failure leaves its row in errores under the note's type and id, which is the source of
    // the message, while contabilizacion gets nothing for the note.
    EXPECT_EQ(texto(L("select count(*) from errores where erro_tipodoc = 51 and erro_iddoc = 31")), L("1"));
    EXPECT_EQ(texto(L("select count(*) from contabilizacion where cntb_tiporef = 51 and cntb_idref = 31")), L("0"));
}

// ---------------------------------------------------------------- posting

struct ModulePostingTest : PayablesModuleTest {
    GuionContabilizacion g{s};
    void SetUp() override {
        PayablesModuleTest::SetUp();
        // Registers the interface picker as a modal window under the name by which it is opened;
        // the last test needs it when there are two interfaces to choose from.
        ventanas::registre(L("Tfpreginterfaz"), [] { return static_cast<QWidget*>(new Tfpreginterfaz); },
                           ventanas::Modo::Modal);
        QStringList locales, niif;
        for (const char* p : {"CONTABIL_NOTADBPR", "CONTABIL_NOTACRPR", "CONTABIL_APLICAPR", "CONTABIL_RECICAJA",
                              "CONTABIL_RECIPROV", "CONTABIL_EGRESO", "CONTABIL_TRASLACAJA", "CONTABIL_CONSIGNATAR"}) {
            locales << L(p);
            niif << L(p) + L("_NIIF");
        }
        // Each local procedure has a NIIF partner of the same name plus "_NIIF". The base SetUp
        // has already run, so the session is ready when they are installed.
        g.instale(locales, niif);
    }
};

TEST_F(ModulePostingTest, EachOperationRunsItsProceduresAndReadsItsErrors) {
    using Cxp = int (Tfdmcxp::*)(int, int, const QDate&);
    using Cja = int (Tfdmcja::*)(int, int, const QDate&);
    // One row per operation. Exactly one of the two member pointers is set, and it decides which
    // module the call goes to; tipo is the document type under which errors are looked up.
    struct Caso {
        Cxp cxp;
        Cja cja;
        int tipo;
        const char* local;
    };
    const Caso casos[] = {
        {&Tfdmcxp::contabilice_notadb, nullptr, 51, "CONTABIL_NOTADBPR"},
        {&Tfdmcxp::contabilice_notacr, nullptr, 52, "CONTABIL_NOTACRPR"},
        {&Tfdmcxp::contabilice_aplicapr, nullptr, 53, "CONTABIL_APLICAPR"},
        {nullptr, &Tfdmcja::contabilice_recibo, 61, "CONTABIL_RECICAJA"},
        {nullptr, &Tfdmcja::contabilice_egreso, 62, "CONTABIL_EGRESO"},
        {nullptr, &Tfdmcja::contabilice_consignatj, 64, "CONTABIL_CONSIGNATAR"},
        {nullptr, &Tfdmcja::contabilice_reciprov, 65, "CONTABIL_RECIPROV"},
        {nullptr, &Tfdmcja::contabilice_trascaja, 66, "CONTABIL_TRASLACAJA"},
    };
    const QString prefijo = L("Se presentaron los siguientes errores en la contabilización: ");
    for (const Caso& c : casos) {
        const QString local = L(c.local), niif = local + L("_NIIF");
        auto corra = [&](const QDate& fecha) { return c.cxp ? (fdmcxp->*c.cxp)(3, 2, fecha) : (fdmcja->*c.cja)(3, 2, fecha); };
        // The NIIF error is stored under type 1000 + tipo, for example 1051 for type 51, and under
        // document 3, the id that corra passes.
        g.error(1000 + c.tipo, 3, L("N") + QString::number(c.tipo), L("niif"));
        sql(L("delete from respuestas_prueba"));
        // The answers differ on purpose. For type 51 the local procedure gives "N" and 121, and
        // the NIIF one gives "S". A result of 121 with the flag true shows that the number comes
        // from the local answer and the flag from the NIIF one.
        g.responda(local, 0, L("N"), 70 + c.tipo);
        g.responda(niif, 1, L("S"));
        qsizetype antes = guion.texts().size();
        EXPECT_EQ(corra(QDate(2020, 5, 5)), 70 + c.tipo) << c.tipo;
        // The order matters: the NIIF procedure takes the local result as its third argument, as
        // in (3,2,121), so it can't run first. Reading the calls also empties the log, which is
        // why the next check sees just its own.
        EXPECT_EQ(g.llamadas(), (QStringList{local + L("(3,2)"), niif + L("(3,2,") + QString::number(70 + c.tipo) + L(")")}));
        EXPECT_EQ(guion.texts().mid(antes), QStringList{prefijo + L("N") + QString::number(c.tipo) + L(":niif ")});
        EXPECT_TRUE(s.dm->revisar_contabilizacion) << c.tipo;
        // Before the NIIF year: local only, the flag from the local answer.
        EXPECT_EQ(corra(QDate(2016, 12, 31)), 70 + c.tipo);
        // The flag was left true by the previous call, so finding it false shows that the local
        // "N" was applied.
        EXPECT_EQ(g.llamadas(), QStringList{local + L("(3,2)")});
        EXPECT_FALSE(s.dm->revisar_contabilizacion) << c.tipo;
        // No answer: 0, flag cleared.
        sql(L("delete from respuestas_prueba"));
        s.dm->revisar_contabilizacion = true;
        EXPECT_EQ(corra(QDate(2020, 5, 5)), 0);
        EXPECT_FALSE(s.dm->revisar_contabilizacion);
        // Discards the calls of the unanswered run, so the next operation starts with an empty
        // log.
        g.llamadas();
    }
}

TEST_F(ModulePostingTest, ReceiptsTakeTheirPrefixsLowestInterfaceAndInterfaceChoices) {
    sql(L("delete from interfaz_caja"));
    // The higher id is inserted first, so choosing 3 shows that the lowest id wins and not the
    // first row stored. The 2016 date keeps the NIIF procedure out of the expected calls.
    sql(L("insert into interfaz_caja (incj_id, incj_nombre, tido_cod, pref_pre) values (7, 'Recibos B', 61, '0001')"));
    sql(L("insert into interfaz_caja (incj_id, incj_nombre, tido_cod, pref_pre) values (3, 'Recibos A', 61, '0001')"));
    g.responda(L("CONTABIL_RECICAJA"), 0, L("S"), 88);
    EXPECT_EQ(fdmcja->contabilice_recicaja(12, L("0001"), QDate(2016, 1, 1)), 88);
    EXPECT_EQ(g.llamadas(), QStringList{L("CONTABIL_RECICAJA(12,3)")});
    EXPECT_TRUE(guion.shown().isEmpty());   // no picker, no message
    s.dm->revisar_contabilizacion = true;
    // With no interface for prefix "0002" the receipt is not posted: the user is told, the result
    // is 0, the flag is cleared and no procedure runs.
    EXPECT_EQ(fdmcja->contabilice_recicaja(12, L("0002"), QDate(2016, 1, 1)), 0);
    EXPECT_EQ(guion.texts(), QStringList{L("Interfaz de recibo no encontrada. No se contabilizará el recibo.")});
    EXPECT_FALSE(s.dm->revisar_contabilizacion);
    EXPECT_TRUE(g.llamadas().isEmpty());

    // The choices over each module's table: none is told; a chosen id 0 gives 0 silently.
    const QString ninguna = L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    sql(L("insert into interfaz_cxpagar (incp_id, incp_nombre, tido_cod, pref_pre) values (0, 'Mal definida', 51, '0000')"));
    sql(L("insert into interfaz_cxpagar (incp_id, incp_nombre, tido_cod, pref_pre) values (4, 'Notas', 52, '0000')"));
    const qsizetype antes = guion.texts().size();
    EXPECT_EQ(fdmcxp->abre_interfaz(51, L("0000"), true), 0);
    EXPECT_EQ(fdmcxp->abre_interfaz(52, L("0000"), true), 4);
    // With the last argument false the answer is 0 and nothing is told, even though type 52 has an
    // interface.
    EXPECT_EQ(fdmcxp->abre_interfaz(52, L("0000"), false), 0);
    EXPECT_EQ(guion.texts().size(), antes);
    EXPECT_EQ(fdmcxp->abre_interfaz(53, L("0000"), true), 0);
    // The quote inside the prefix must reach the query as data. The call has to end in the
    // ordinary "none defined" message, not in an SQL error.
    EXPECT_EQ(fdmcja->abre_interfaz(62, L("0'01"), true), 0);
    EXPECT_EQ(guion.texts().mid(antes), (QStringList{ninguna, ninguna}));
    // Two cash interfaces: the picker; its choice.
    guion.modal([](kit::Window* w) {
        auto* rejilla = w->findChild<kit::Grid*>(L("DBGridEh1"));
        ASSERT_NE(rejilla, nullptr);
        rejilla->dataset()->last();
        w->done(kit::Chosen);
    });
    EXPECT_EQ(fdmcja->abre_interfaz(61, L("0001"), true), 7);
    // The list of interfaces must be closed again once the choice is made.
    EXPECT_FALSE(fdmcja->CInterfaces->isActive());
}

} // namespace
