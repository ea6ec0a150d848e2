// The official chart: the variant the setting names, its search, and the accounts made
// from the entries selected.

#include "support.h"

#include "accounting/puc.h"

using namespace cnttest;

namespace {

struct PucTest : AccountingTest {
    void variante(const char* valor) {
        // A plain update, so the setting's row must already exist in the test company: an update
        // that matches no row changes nothing.
        sql("update configuracion set conf_valor = ? where conf_modulo = 'CONTABILIDAD' and conf_propiedad = "
            "'TIPO DE PUC A UTILIZAR'",
            {L(valor)});
    }
    // Rows come out in the order the result holds them, so comparing the list tests the sorting as
    // well as the contents.
    QStringList codigos(Tfpuc* w) {
        QStringList out;
        for (int i = 0; i < w->resultado->rowCount(); ++i)
            out << w->resultado->value(i, w->resultado->field("PUC_COD").index()).toString();
        return out;
    }
};

TEST_F(PucTest, TheSettingNamesTheVariant) {
    // Variant 5 is expected to list exactly this one code, which shows that the fallback cases
    // below load its entries and not another variant's.
    sql("insert into puc (tipu_cod, puc_cod, puc_nom) values (5, '1', 'Activo (otro)')");
    sql("insert into puc (tipu_cod, puc_cod, puc_nom) values (3, '1', 'Activo cooperativo')");
    // The match is exact: the empty value and the lower-case "comercial" both end in variant 5,
    // while "COMERCIAL" gives 1.
    for (const auto& [valor, tipo] : {std::pair{"COMERCIAL", 1}, {"OFICIAL", 2}, {"COOPERATIVO", 3}, {"SERVICIOSP", 4},
                                      {"", 5}, {"comercial", 5}}) {
        // The setting must be written before the window is built, because tipo is read right after
        // construction with no call in between.
        variante(valor);
        auto* w = new Tfpuc;
        EXPECT_EQ(w->tipo, tipo) << valor;
        if (tipo == 5) {
            EXPECT_EQ(codigos(w), QStringList{"1"}) << valor;
        }
        if (tipo == 3) {
            EXPECT_EQ(w->resultado->field("PUC_NOM").asString(), "Activo cooperativo");
        }
        delete w;
    }
}

TEST_F(PucTest, SearchAndOrderByATitle) {
    auto* w = new Tfpuc;
    EXPECT_EQ(w->windowTitle(), "Plan Unico de Cuentas");
    EXPECT_EQ(codigos(w).mid(0, 3), (QStringList{"1", "11", "1105"}));
    w->RBNombre->setChecked(true);
    w->EBuscar->setText("retenid");
    w->busque();
    QStringList retenidos = codigos(w);
    retenidos.sort();   // by name; two names are each shared by two entries
    EXPECT_EQ(retenidos, (QStringList{"2367", "236705", "2368", "236805"}));
    // No busque() here: the title click alone must reorder the rows. The list is compared unsorted
    // this time, since codes leave no ties.
    w->DBGridEh1->clickTitle(0);   // the same search by code
    EXPECT_EQ(codigos(w), (QStringList{"2367", "236705", "2368", "236805"}));
    w->RBCodigo->setChecked(true);
    // With this box off the text has to begin the code: "61" finds 61, 6135 and 613505.
    w->CBCualquiera->setChecked(false);
    w->EBuscar->setText("61");
    w->busque();
    EXPECT_EQ(codigos(w), (QStringList{"61", "6135", "613505"}));
    w->DBGridEh1->clickTitle(1);   // by name
    EXPECT_EQ(codigos(w), (QStringList{"6135", "61", "613505"}));
    delete w;
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" | ").toStdString();
}

TEST_F(PucTest, SelectedEntriesBecomeAccountsWithTheirParents) {
    // The demo chart's payables and expenses are taken away first, with the demo's vouchers
    // that post to them: "23", "2365", "5" and "51" are made here.
    sql("delete from comprobante_encabezado");
    sql("delete from cuentas where cuen_cod starting with '23' or cuen_cod starting with '5'");
    int resultado = -1;
    // Queued before showModal(), which does not return until the window is done. The ASSERT inside
    // leaves only this lambda, not the test.
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfpuc*>(v);
        ASSERT_TRUE(p);
        const int c = p->resultado->field("PUC_COD").index();
        // Marked out of code order and from different branches, so the parents cannot depend on
        // the order of marking.
        for (const char* codigo : {"510506", "236540", "1105"})
            for (int i = 0; i < p->resultado->rowCount(); ++i)
                if (p->resultado->value(i, c).toString() == L(codigo)) p->DBGridEh1->markRow(i);
        tecla(p->DBGridEh1, Qt::Key_F11);
    });
    resultado = (new Tfpuc)->showModal();
    // The result is Cancelled even though accounts were made, so it says nothing about whether any
    // were.
    EXPECT_EQ(resultado, kit::Cancelled);
    // Each parent is a shorter prefix of the code: 510506 brings 5, 51 and 5105. The five letters
    // are third party, centre, withholding, type and active, so SNSNS asks for a third party and
    // is a withholding account.
    EXPECT_EQ(filas("select cuen_cod || ':' || cuen_nom || ':' || cuen_tercero || cuen_centro || cuen_retencion || "
                    "cuen_tipo || cuen_activa from cuentas where cuen_cod starting with '5' or cuen_cod starting with '23' "
                    "order by cuen_cod"),
              (QStringList{"23:Cuentas por pagar:NNNNS", "2365:Retención en la fuente:SNSNS",
                           "236540:Retención en la fuente por compras:SNSNS", "5:Gastos:NNNNS",
                           "51:Operacionales de administración:NNNNS", "5105:Gastos de personal:NNNNS",
                           "510506:Sueldos:SNNNS"}));
    EXPECT_EQ(texto("select cuen_nom from cuentas where cuen_cod = '1105'"), "Caja");   // left as it was
    // The parent 2 was not deleted above, so making 23 must neither repeat nor remove it.
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod = '2'"), "1");

    // The adjustment data comes along; a code the variant lacks makes nothing.
    sql("delete from cuentas where cuen_cod = '152405'");
    sql("execute procedure cree_cuenta_puc('152405')");
    EXPECT_EQ(texto("select cuen_ctajuste || ' ' || cuen_ctacorrecion || ' ' || cuen_ajusdb from cuentas "
                    "where cuen_cod = '152405'"),
              "152499 470510 S");
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod in ('15', '1524')"), "2");
    // The whole table is counted, so a stray parent such as 99 would be noticed too.
    const QString antes = texto("select count(*) from cuentas");
    sql("execute procedure cree_cuenta_puc('999999')");
    EXPECT_EQ(texto("select count(*) from cuentas"), antes);
}

} // namespace
