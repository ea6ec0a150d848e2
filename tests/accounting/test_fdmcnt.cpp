// The accounting data module's services on the test company: account validation and the
// rules of codes, cost centres, voucher numbers, the working period and its start-up
// load, and the voucher with its two line parts.

#include "support.h"
#include "support/testdb.h"

#include "accounting/cuenta.h"
#include "app/modulos.h"
#include "shell/descifre_clave.h"

#include <QDate>

using namespace cnttest;

namespace {

// These tests call the accounting module's services directly and compare three things: the value
// returned, the messages and beeps recorded by guion, and the rows read back from the database.
// Set-up gives both charts the same two accounts, so a case can be repeated for either. An answer
// for a question is scripted before the call that asks it, and messages and beeps pile up during a
// test, so several checks compare against a count taken earlier. The last test builds its own
// session instead, because it has to write the user's row before start-up reads it.
struct ModuleTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        testsupport::removeDemoCustomerDocuments(db);   // the demo's customer documents: the test's own figures only
        cuenta("110505", "Caja general");
        cuenta("9", "Cuentas de orden");
        cuenta("110505", "Caja general", true);
        cuenta("9", "Cuentas de orden", true);
    }
};

TEST_F(ModuleTest, ValidationOfBothChartsAsATable) {
    struct Caso {
        bool niif;
        QString codigo;
        bool respuesta;
        QString mensaje;   // "" none
    };
    // The same five codes run against each chart. 1105 is refused because set-up put 110505
    // beneath it, while 9 has nothing beneath it and fails on its level alone. An empty code
    // counts as a wrong length, not as a missing account, so it never leads to the offer to create
    // one.
    const Caso casos[] = {
        {false, "110505", true, ""},
        {false, "", false, "El código de cuenta está incompleto o demasiado largo."},
        {false, "110", false, "El código de cuenta está incompleto o demasiado largo."},
        {false, "1105", false, "La cuenta indicada tiene auxiliares definidos."},
        {false, "9", false, "La cuenta es de nivel inferior al mínimo afectable."},
        {true, "110505", true, ""},
        {true, "", false, "El código de cuenta NIIF está incompleto o demasiado largo."},
        {true, "110", false, "El código de cuenta NIIF está incompleto o demasiado largo."},
        {true, "1105", false, "La cuenta NIIF indicada tiene auxiliares definidos."},
        {true, "9", false, "La cuenta NIIF es de nivel inferior al mínimo afectable."},
    };
    for (const Caso& c : casos) {
        // The size before the call marks where this case's messages start. The slice after it must
        // hold exactly the expected text, and for a valid code it must be empty.
        const qsizetype antes = guion.shown().size();
        EXPECT_EQ(c.niif ? cnt.valide_cuenta_niif(c.codigo) : cnt.valide_cuenta(c.codigo), c.respuesta)
            << c.niif << " " << c.codigo.toStdString();
        EXPECT_EQ(guion.texts().mid(antes), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje})
            << c.codigo.toStdString();
    }

    // A missing account: No refuses; Yes opens the new-account window with the code typed.
    guion.no();
    EXPECT_FALSE(cnt.valide_cuenta("9999"));
    EXPECT_EQ(guion.last(), "La cuenta especificada no existe. Desea Crearla?");
    EXPECT_TRUE(s.principal->workspace()->children().isEmpty());
    guion.yes();
    // Yes makes the validation answer true on the strength of the opened window, so a caller
    // cannot read true as proof that the account was already in the chart.
    EXPECT_TRUE(cnt.valide_cuenta("9999"));
    auto* nueva = qobject_cast<Tfnvacuenta*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(nueva);
    EXPECT_EQ(nueva->ECodigo->text(), "9999");
    // The code has reached the window by now, and the module's chosen account must not keep it.
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    guion.yes();
    EXPECT_TRUE(cnt.valide_cuenta_niif("8888"));
    EXPECT_EQ(guion.last(), "La cuenta NIIF especificada no existe. Desea Crearla?");
    // Nothing here closes the first window, so the active child being of the NIIF type shows that
    // the second question opened its own window in front.
    auto* niif = qobject_cast<Tfnvacuentaniif*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(niif);
    EXPECT_EQ(niif->ECodigo->text(), "8888");

    // An answer of the procedure beyond 0 to 4 refuses silently.
    s.layout.attachCompany()->execRaw("create or alter procedure valide_cuenta_c (cuenta varchar(255)) returns (error integer) "
               "as begin error = 7; suspend; end");
    const qsizetype antes = guion.shown().size();
    EXPECT_FALSE(cnt.valide_cuenta("110505"));
    EXPECT_EQ(guion.shown().size(), antes);
}

TEST_F(ModuleTest, CodeLevelsParentsAndBalances) {
    // The procedures' answers in their order: length, existence, sub-accounts, level.
    struct Caso {
        const char* codigo;
        int error;
    };
    // Twenty digits is the longest code accepted: this account answers 0, and the same digit
    // repeated once more answers 2.
    cuenta(QString(20, u'1'), "Veinte");
    // The checks run in a fixed order. 1234567 is not in the chart either, yet it answers 2
    // because its length is judged first; 12 has a valid length and so gets as far as 1, not
    // found. 11 and 1 answer 4 for the accounts beneath them, and 9, which has none, goes on to 3.
    for (const Caso& c : {Caso{"110505", 0}, {"110", 2}, {"1234567", 2}, {"111111111111111111111", 2}, {"12", 1},
                          {"123456", 1}, {"11", 4}, {"9", 3}, {"1", 4}, {"11111111111111111111", 0}})
        EXPECT_EQ(db.scalar("select error from valide_cuenta_c(?)", {L(c.codigo)}).toInt(), c.error) << c.codigo;

    // The parent is not simply the code with its last digits cut off: 14350599 gives 1435 and not
    // 143505, and 77 gives nothing rather than 7. A top-level, empty or unknown code yields an
    // empty string.
    for (const auto& [codigo, padre] : {std::pair{"110510", "1105"}, {"1105", "11"}, {"14350599", "1435"},
                                        {"9", ""}, {"", ""}, {"77", ""}})
        EXPECT_EQ(cnt.padre(L(codigo)), L(padre)) << codigo;

    cuenta("11050501", "Caja principal");
    comprobante("000001", {"110505", "11050501"}, false, "20240110");
    comprobante("000002", {"110505"}, false, "20240220");
    // This turns the second voucher's line into a credit of 30, so the balance has something to
    // subtract after January.
    sql("update comprobante_detalle set code_debito = 0, code_credito = 30 where enco_consec = "
        "(select enco_consec from comprobante_encabezado where prco_pref = '0001' and enco_numero = '000002')");
    // The balance of 1105 gathers the accounts beneath it up to the date given. January holds two
    // lines of 100, giving 200; by December the credit of 30 brings it to 170. The line on
    // 11050501 counts there and also alone, as 100.
    EXPECT_EQ(cnt.saldo_cuenta("1105", "20240131"), Decimal(200));
    EXPECT_EQ(cnt.saldo_cuenta("1105", "20241231"), Decimal(170));
    EXPECT_EQ(cnt.saldo_cuenta("11050501", "20241231"), Decimal(100));
    EXPECT_EQ(cnt.saldo_cuenta("15", "20241231"), Decimal(0));   // no line names it
}

TEST_F(ModuleTest, CostCentresAndTheirNames) {
    // S2 is switched off but stays in the table, so its refusal below comes from the active flag
    // and not from a missing row.
    sql("update subcentros set subc_activo = 'N' where proy_cod = 'P1' and cent_cod = 'C2' and subc_cod = 'S2'");
    EXPECT_TRUE(cnt.valide_centro("P1", "C1", "S1"));
    EXPECT_TRUE(cnt.valide_centro("P1", "C2", ""));   // a centre alone
    EXPECT_TRUE(guion.shown().isEmpty());
    // One message covers both causes: the first case is inactive, the others match no row. The
    // quote in the last project code has to be compared as an ordinary character, neither breaking
    // the query nor matching P1.
    for (const auto& [p, c, sc] : {std::tuple{"P1", "C2", "S2"}, {"P1", "C9", ""}, {"P2", "C2", "S3"}, {"P1'", "C1", "S1"}}) {
        EXPECT_FALSE(cnt.valide_centro(p, c, sc)) << p << c << sc;
        EXPECT_EQ(guion.last(), "Proyecto-Centro-subcentro Inactivo o no encontrado.");
    }
    EXPECT_EQ(cnt.nom_proyecto("P1"), "Operación general");
    EXPECT_EQ(cnt.nom_centro("P1", "C1"), "Administración");
    EXPECT_EQ(cnt.nom_subcentro("P1", "C1", "S1"), "Gerencia");
    // A centre is looked up within its project: C2 under P2 has no name even though P1 has a C2.
    // Unknown codes give an empty name and no error.
    EXPECT_EQ(cnt.nom_centro("P2", "C2"), "");
    EXPECT_EQ(cnt.nom_subcentro("P1", "C1", "S12345"), "");
    EXPECT_EQ(cnt.nom_proyecto("' or ''='"), "");
}

TEST_F(ModuleTest, VoucherNumbersMoveThePrefixPastTakenOnes) {
    // The series proposes 000010, and the two vouchers that follow take that number and the next.
    sql("insert into prefijos_conta (tico_cod, prco_pref, pref_numero) values ('CC', '0001', '000010')");
    comprobante("000010", {"110505"});
    const int once = comprobante("000011", {"110505"});
    // A one-field data set in memory plays the part of the voucher's number field, which the
    // validation may rewrite.
    ds::ClientDataset d(nullptr, "CNumero");
    d.addField("NUMERO", ds::FieldType::Text, 6);
    d.createDataSet();
    d.append();

    // The series' own proposal taken: it moves on to the first free number.
    d.field("NUMERO") = "000010";
    // The field equals the proposal passed as third argument, so a taken number is not the user's
    // choice and is replaced without asking. 10 and 11 are taken, so both the field and the stored
    // series move to 000012.
    EXPECT_TRUE(cnt.valide_NumComConta("CC", "0001", "000010", d.field("NUMERO")));
    EXPECT_EQ(d.field("NUMERO").asString(), "000012");
    EXPECT_EQ(texto("select pref_numero from prefijos_conta where tico_cod = 'CC' and prco_pref = '0001'"), "000012");
    EXPECT_TRUE(guion.shown().isEmpty());

    // Another taken number typed: asked; Yes leaves the voucher's id, No nothing.
    d.field("NUMERO") = "11";
    guion.yes();
    // 11 differs from the proposal 000012, so it counts as typed and leads to a question. It is
    // found although it lacks the leading zeros of the stored 000011.
    EXPECT_TRUE(cnt.valide_NumComConta("CC", "0001", "000012", d.field("NUMERO")));
    EXPECT_EQ(guion.last(), "Comprobante 11 previamente registrado. Consultar?");
    EXPECT_EQ(cnt.consecutivo_comprobante, QString::number(once));
    guion.no();
    EXPECT_FALSE(cnt.valide_NumComConta("CC", "0001", "000012", d.field("NUMERO")));
    // The id left by the earlier Yes must be cleared, or a caller would open a voucher the user
    // declined.
    EXPECT_TRUE(cnt.consecutivo_comprobante.isEmpty());

    // Free, empty, another series.
    for (const char* numero : {"000012", ""}) {
        // An empty number passes the validation, so a caller that needs a number must check for
        // that itself.
        d.field("NUMERO") = L(numero);
        EXPECT_TRUE(cnt.valide_NumComConta("CC", "0001", "000012", d.field("NUMERO"))) << numero;
    }
    // The same number under another prefix is a different voucher.
    EXPECT_FALSE(cnt.existe_ComContable("CC", "0002", "000010"));
    EXPECT_TRUE(cnt.existe_ComContable("CC", "0001", "10"));
    EXPECT_FALSE(cnt.existe_ComContable("CC", "0001", ""));
}

TEST_F(ModuleTest, DatesOfTheWorkingPeriod) {
    struct Caso {
        const char* ano;
        int indice;
        int dia;
        const char* fecha;
        bool pita;
    };
    // The month index starts at 0, so index 3 with day 31 becomes 30 April, with a beep for the
    // correction. Indexes 12 and 13 are the periods written as months 13 and 14, which accept up
    // to 31 days. Day 0 is raised to 1. 2100 is no leap year but 2000 is, so day 29 is cut only in
    // the first.
    const Caso casos[] = {
        {"2023", 3, 31, "20230430", true},   {"2023", 3, 30, "20230430", false}, {"2024", 1, 29, "20240229", false},
        {"2100", 1, 29, "21000228", true},   {"2000", 1, 29, "20000229", false}, {"2023", 0, 5, "20230105", false},
        {"2024", 12, 31, "20241331", false}, {"2024", 13, 31, "20241431", false}, {"2024", 13, 32, "20241431", true},
        {"2024", 1, 0, "20240201", true},
    };
    for (const Caso& c : casos) {
        cnt.ano_trabajo = L(c.ano);
        cnt.mes_trabajo = c.indice;
        const int pitidos = guion.beeps();
        EXPECT_EQ(cnt.compone_fecha(c.dia), L(c.fecha)) << c.ano << " " << c.indice << " " << c.dia;
        EXPECT_EQ(guion.beeps() - pitidos, c.pita ? 1 : 0) << c.ano << " " << c.indice << " " << c.dia;
    }
    cnt.ano_trabajo = "2024";
    cnt.mes_trabajo = 1;
    EXPECT_EQ(cnt.compone_fecha_admin(29), "2024/02/29");
    // The names are counted from 1 and the working month from 0, hence the added 1; index 12 is
    // therefore "Ajustes" at position 13.
    EXPECT_EQ(cnt.nombres_periodo[cnt.mes_trabajo + 1], "Febrero");
    EXPECT_EQ(cnt.nombres_periodo[13], "Ajustes");
    EXPECT_EQ(cnt.nombres_periodo[14], "Cierre");
}

TEST_F(ModuleTest, MovingThePeriodStoresItAndStopsAtTheStart) {
    // Reads the period from the user's row, so each check shows that the move was stored and not
    // only made in memory.
    auto guardado = [&] { return texto("select user_anocnt || '/' || user_percnt from usuario where user_cod = 'ADMIN'"); };
    cnt.ano_trabajo = "2019";
    cnt.mes_trabajo = 12;   // "Ajustes"
    cnt.mes_mas();
    EXPECT_EQ(cnt.ano_trabajo + "/" + QString::number(cnt.mes_trabajo), "2020/0");
    EXPECT_EQ(guardado(), "2020/0");
    // Back from January lands on index 12 of the year before, not on 13.
    cnt.mes_menos();
    EXPECT_EQ(guardado(), "2019/12");
    cnt.mes_menos();
    EXPECT_EQ(guardado(), "2019/11");
    cnt.mes_trabajo = 13;   // "Cierre" goes forward to January too
    cnt.mes_mas();
    EXPECT_EQ(guardado(), "2020/0");

    // The start period (2016, January): back beeps and changes nothing.
    cnt.ano_trabajo = "2016";
    cnt.mes_trabajo = 1;
    // The first step back reaches index 0, the start period itself, and is allowed without a beep;
    // only the next one is stopped.
    cnt.mes_menos();
    EXPECT_EQ(guardado(), "2016/0");
    EXPECT_EQ(guion.beeps(), 0);
    cnt.mes_menos();
    EXPECT_EQ(guion.beeps(), 1);
    EXPECT_EQ(cnt.ano_trabajo + "/" + QString::number(cnt.mes_trabajo), "2016/0");
    EXPECT_EQ(guardado(), "2016/0");
    sql("update configuracion set conf_valor = '3' where conf_modulo = 'CONTABILIDAD' and conf_propiedad = 'MES DE INICIO'");
    // The configuration has to be loaded again for the new start month to apply. Month 3 is index
    // 2, so the step from 3 to 2 passes and the following one beeps.
    s.dm->cargue_configuracion();
    cnt.mes_trabajo = 3;
    cnt.mes_menos();
    EXPECT_EQ(cnt.mes_trabajo, 2);
    cnt.mes_menos();
    EXPECT_EQ(cnt.mes_trabajo, 2);
    EXPECT_EQ(guion.beeps(), 2);
}

TEST_F(ModuleTest, TheVoucherWithBothLinePartsSavesTogetherAndNamesChartAccounts) {
    const int id = comprobante("000001", {"110505"});
    // A second voucher on the same account, so that the counts of 1 below show the lines are
    // limited to the voucher opened.
    comprobante("000002", {"110505"}, true);
    sql("insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, code_credito) values (?, 1, '110505', 100)",
        {id});
    ds::ClientDataset& v = *cnt.TComprobante;
    // The parameter must be set before opening, since it selects the voucher whose two line parts
    // are loaded with it.
    v.setParam("ID", id);
    v.open();
    ASSERT_EQ(v.recordCount(), 1);
    EXPECT_EQ(cnt.TComprobantedet->recordCount(), 1);
    EXPECT_EQ(cnt.TComprobanteniif->recordCount(), 1);
    EXPECT_EQ(actual(cnt.TComprobanteniif), "110505");

    // A line naming an account its chart lacks: refused with the code, nothing stored.
    cnt.TComprobantedet->append();
    cnt.TComprobantedet->field("CODE_ITEM") = 2;
    cnt.TComprobantedet->field("CUEN_COD") = "14350501";
    cnt.TComprobantedet->post();
    cnt.TComprobanteniif->append();
    cnt.TComprobanteniif->field("CODE_ITEM") = 2;
    cnt.TComprobanteniif->field("CUEN_COD") = "14350501";   // a local account only
    cnt.TComprobanteniif->post();
    // Applying the voucher sends both line parts as one unit. The local line is valid by itself,
    // yet the refused NIIF line must keep it out too, so the stored count stays at 1.
    EXPECT_GT(v.applyUpdates(0), 0);
    EXPECT_TRUE(guion.last().contains("La cuenta NIIF 14350501 no existe.")) << guion.last().toStdString();
    EXPECT_EQ(texto("select count(*) from comprobante_detalle where enco_consec = ?", {id}), "1");
    // The refused rows are still pending in the data sets, so correcting the one account is enough
    // for the second attempt to store both lines.
    ASSERT_TRUE(cnt.TComprobanteniif->locate("CODE_ITEM", 2));
    cnt.TComprobanteniif->edit();
    cnt.TComprobanteniif->field("CUEN_COD") = "143505";
    cnt.TComprobanteniif->post();
    EXPECT_EQ(v.applyUpdates(0), 0) << guion.texts().join(" | ").toStdString();
    EXPECT_EQ(texto("select count(*) from comprobante_detalle where enco_consec = ?", {id}), "2");
    EXPECT_EQ(texto("select list(cuen_cod) from comprobante_detalle_niif where enco_consec = ?", {id}), "110505,143505");
    v.close();

    // Straight into the table, and an account with lines cannot go.
    try {
        // This bypasses the data sets, so the refusal and its text come from the database itself.
        sql("insert into comprobante_detalle (enco_consec, code_item, cuen_cod) values (?, 9, '9999')", {id});
        ADD_FAILURE() << "a line on a missing account was stored";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains("La cuenta 9999 no existe.")) << e.text().toStdString();
    }
    // The line saved above now uses 143505, which is what blocks the deletion.
    EXPECT_THROW(sql("delete from cuentas_niif where cuen_cod = '143505'"), fb::Error);
}

// The start-up loads the user's stored period; a user without one works in this month.
TEST(AccountingStartup, TheWorkingPeriodComesFromTheUsersRow) {
    for (const bool guardado : {true, false}) {
        // The session is created without connecting, which leaves room to change the user's row
        // before start-up reads it.
        Sesion s(QStringLiteral("ADMIN"), Sesion::Inicio::SinConectar);
        Guion guion;
        s.parametros(QStringLiteral("ADMIN"));
        // What an earlier session stored, written into the template copy before the start.
        {
            // The inner block lets go of this connection before the start-up begins.
            auto db = s.layout.attachCompany(s.layout.company());
            db->exec(guardado ? "update usuario set user_anocnt = '2019', user_percnt = 12 where user_cod = 'ADMIN'"
                              : "update usuario set user_anocnt = null, user_percnt = null where user_cod = 'ADMIN'");
        }
        // Emptied so that a year left by the previous round cannot satisfy the check.
        fdmcnt->ano_trabajo.clear();
        s.principal->FormActivate();
        ASSERT_TRUE(s.principal->arranque_exitoso) << guion.texts().join(" | ").toStdString();
        const QDate hoy = QDate::currentDate();
        EXPECT_EQ(fdmcnt->ano_trabajo, guardado ? "2019" : QString::number(hoy.year()));
        // The current month is turned into the index counted from 0, so January gives 0; the
        // stored 12 is taken as it is.
        EXPECT_EQ(fdmcnt->mes_trabajo, guardado ? 12 : hoy.month() - 1);
    }
}

} // namespace
