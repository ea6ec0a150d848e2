// The article accounts window offscreen on the test company, the charts standing in as
// pickers.

#include "detail_fixture.h"

#include "masterdata/contabilart.h"
#include "support/opening.h"

#include <QLineEdit>
#include <QTabWidget>

using namespace shelltest;
using namespace mdtest;

namespace {

// Drives the window that keeps an article's accounts in two rows, one for the local chart and one
// for NIIF, each on its own tab. The article's family, group and VAT rate are handed over through
// the shared data module before the window opens; the tests then change dataset fields, press keys
// and read the tables back. F2 sends the local row first and the NIIF row after it, and closes the
// window once both are stored. F5 asks first and then fills the row of the shown tab. The script
// has to hold its answer before the key, click or assignment that opens a dialog.
struct ContabilartTest : DetalleTest {
    Catalogos catalogos;

    // The window on an article, handed family, group and VAT rate as the article windows do.
    QPointer<Tfcontabilart> ventana(const char* articulo, const char* familia = "01", const char* grupo = "",
                                    const char* tarifa = "1") {
        // All three are set before the window is created, because it reads them while opening. The
        // rate is not cleared by the window, so setting it on each call keeps an earlier value
        // from carrying over.
        s.dm->familia_articulo = familia;
        s.dm->grupo_articulo = grupo;
        s.dm->tarifa_iva_articulo = tarifa;
        return detalle<Tfcontabilart>(articulo);
    }
};

TEST_F(ContabilartTest, ArticleWithoutRowsStartsBothOnNewRowsAndSavesBoth) {
    auto w = ventana("1001");
    EXPECT_EQ(w->windowTitle(), "Contabilización artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(518, 340)));
    EXPECT_TRUE(s.dm->familia_articulo.isEmpty() && s.dm->grupo_articulo.isEmpty());
    EXPECT_EQ(s.dm->tarifa_iva_articulo, "1");   // read, not cleared
    EXPECT_EQ(w->PageControl1->tabText(0), "Colgap Dec.2649");
    EXPECT_EQ(w->PageControl1->tabText(1), "NIIF");
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    // Article 1001 has no row in either table, so both datasets open inserting. The two zeros are
    // already there and are never typed, which is why the saved rows end in "|0".
    for (ds::ClientDataset* d : {w->CArticuloContabil, w->CContaartn}) {
        EXPECT_EQ(d->state(), ds::State::Insert) << d->objectName().toStdString();
        EXPECT_EQ(d->field("COAR_RTFTE").asString(), "0");
        EXPECT_EQ(d->field("COAR_RTBASE").asString(), "0");
    }
    // The box shows two decimals while the field itself holds plain "0", so the format belongs to
    // the display and not to the stored value.
    EXPECT_EQ(w->caja(false, "COAR_RTBASE")->text(), "0.00");
    // The two rows get different accounts so that the queries after saving prove each dataset
    // writes to its own table.
    cambie(w->CArticuloContabil, "COAR_CTAINV", "14350501");
    cambie(w->CContaartn, "COAR_CTAINV", "X-NIIF-1");   // not checked
    pulse(w, Qt::Key_F2);
    // A successful save destroys the window and the QPointer turns null, so w must not be used
    // after this point.
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmArt->articulo_modificado);
    EXPECT_EQ(lea("select coar_ctainv, coar_rtfte from contabil_articulo where arti_cod = '1001'"),
              QStringList{"14350501|0"});
    EXPECT_EQ(lea("select coar_ctainv, coar_rtbase from contabil_articulo_niif where arti_cod = '1001'"),
              QStringList{"X-NIIF-1|0"});
}

TEST_F(ContabilartTest, TenLocalAccountsAreCheckedWhenTypedAndTheRestAreNot) {
    auto w = ventana("2001");
    ds::ClientDataset* local = w->CArticuloContabil;
    EXPECT_EQ(local->state(), ds::State::Edit);   // its stored row
    EXPECT_EQ(local->field("COAR_CTAINV").asString(), "14350501");
    const char* revisadas[] = {"COAR_CTAINV",  "COAR_CTAIVAC", "COAR_CTAIVAV",  "COAR_CTACONS",  "COAR_CTAVNT",
                               "COAR_CTACOS",  "COAR_CTACOMP", "COAR_CTADEV",   "COAR_CTARTFTE", "COAR_CTARTFTEV"};
    for (const char* c : revisadas) {
        // The refusal comes at the assignment, not at saving: the field is emptied and one box is
        // shown. Ten columns therefore give exactly ten boxes, and the same count is checked again
        // further down to prove that the unchecked columns stayed silent.
        local->field(c) = "11";   // has sub-accounts: refused
        EXPECT_TRUE(local->field(c).isNull()) << c;
    }
    EXPECT_EQ(guion.shown().size(), 10);
    for (const char* c : {"COAR_CTARTICA", "COAR_CTARTICAV", "COAR_CTAIVADV", "COAR_CTAIVADC", "COAR_CTAFOMENTO"}) {
        local->field(c) = "11";
        EXPECT_EQ(local->field(c).asString(), "11") << c;
    }
    w->CContaartn->field("COAR_CTAINV") = "11";
    EXPECT_EQ(w->CContaartn->field("COAR_CTAINV").asString(), "11");
    EXPECT_EQ(guion.shown().size(), 10);
    // The pick is scripted first because the assignment itself runs the chart. A leading "?" asks
    // for the picker: the rest, "4135", becomes its starting text and the chosen 41350502 ends up
    // in the field instead of what was typed.
    guion.modal(elija("41350502"));
    local->field("COAR_CTAVNT") = "?4135";
    EXPECT_EQ(guion.last(), "Tfcuentas");
    EXPECT_EQ(CatalogoPrueba::inicial(), "4135");
    EXPECT_EQ(local->field("COAR_CTAVNT").asString(), "41350502");
}

TEST_F(ContabilartTest, DoubleClicksPickFromTheChartOfTheirTab) {
    auto w = ventana("2001");
    struct Caso {
        bool niif;
        const char* columna;
        const char* catalogo;   // "" = no picker
    };
    // COAR_CTAVNT is listed twice on purpose: it opens the chart on the local tab and nothing on
    // the NIIF tab, so the columns with a picker are not the same on both.
    for (const Caso& c : {Caso{false, "COAR_CTAVNT", "Tfcuentas"}, Caso{false, "COAR_CTAFOMENTO", "Tfcuentas"},
                          Caso{true, "COAR_CTAINV", "Tfcuentasniif"}, Caso{true, "COAR_CTAIVADC", "Tfcuentasniif"},
                          Caso{true, "COAR_CTAVNT", ""}, Caso{false, "COAR_RTFTE", ""}}) {
        // The page is brought to the front first, since a tab widget hides the boxes of its other
        // pages.
        w->PageControl1->setCurrentIndex(c.niif ? 1 : 0);
        const int antes = guion.shown().size();
        if (*c.catalogo) guion.modal(elija("51050501"));
        QTest::mouseDClick(w->caja(c.niif, c.columna), Qt::LeftButton);
        vuelva(s);
        ds::ClientDataset* d = c.niif ? w->CContaartn : w->CArticuloContabil;
        if (*c.catalogo) {
            EXPECT_EQ(guion.last(), c.catalogo) << c.columna;
            EXPECT_EQ(d->field(c.columna).asString(), "51050501") << c.columna;
            EXPECT_EQ(w->caja(c.niif, c.columna)->text(), "51050501") << c.columna;
        } else {
            EXPECT_EQ(guion.shown().size(), antes) << c.columna;
            EXPECT_NE(d->field(c.columna).asString(), "51050501") << c.columna;
        }
    }
}

TEST_F(ContabilartTest, SuggestFillsTheShownTabFromGroupFamilyOrVatRate) {
    // The group gets values that differ from the family's, so the result tells which source was
    // used: 14350502 or N1435 from the group, 14350501 from the family.
    db.exec("update grupo_inventario set grin_ctainv = '14350502', grin_ctainvniif = 'N1435', grin_rtfporc = 2.5, "
            "grin_rtfbase = 500000 where fain_cod = '01' and grin_cod = '002'");
    struct Caso {
        const char* opcion;
        const char* grupo;
        bool niif;
        const char* esperado;   // COAR_CTAINV|COAR_CTAVNT|COAR_CTAIVAC|COAR_RTFTE|COAR_CTARTICA
    };
    const Caso casos[] = {
        {"GRUPOS", "", false, "14350501|41350501||0|CONS"},            // the family
        {"GRUPOS", "", true, "14350501|41350501||0|CONS"},             // its local accounts on the NIIF row
        {"GRUPOS", "002", false, "14350502|||2.5|CONS"},                // the group
        {"GRUPOS", "002", true, "N1435|||2.5|CONS"},                    // its NIIF accounts
        {"TARIFA", "002", false, "||24080501|0|CONS"},                  // the VAT rate
    };
    for (const Caso& c : casos) {
        configure("INVENTARIO", "ARTICULOS", "OPCION PARA CAMBIAR AUTOMATICAMENTE LAS CTAS CONTABLES DEL ARTICULO",
                  c.opcion);
        auto w = ventana("1001", "01", c.grupo, "1");
        w->PageControl1->setCurrentIndex(c.niif ? 1 : 0);
        ds::ClientDataset* d = c.niif ? w->CContaartn : w->CArticuloContabil;
        ds::ClientDataset* otra = c.niif ? w->CArticuloContabil : w->CContaartn;
        // COAR_CTAVNT is seeded to show it being overwritten, or emptied when the source has no
        // account; COAR_CTARTICA is seeded to show it being left alone. The local seed has to be
        // an acceptable account because that column is checked on assignment, while the NIIF row
        // takes any text such as "ANTES".
        d->field("COAR_CTAVNT") = c.niif ? "ANTES" : "41350502";
        d->field("COAR_CTARTICA") = "CONS";
        guion.yes();
        pulse(w, Qt::Key_F5);
        EXPECT_EQ(guion.last(), Tfcontabilart::kPregunta);
        QStringList v;
        for (const char* campo : {"COAR_CTAINV", "COAR_CTAVNT", "COAR_CTAIVAC", "COAR_RTFTE", "COAR_CTARTICA"})
            v << d->field(campo).asString();
        EXPECT_EQ(v.join(u'|'), c.esperado) << c.opcion << " " << c.grupo << " " << c.niif;
        EXPECT_TRUE(otra->field("COAR_CTAINV").isNull());   // the other tab's row untouched
        w->closeWindow();
    }
    // The VAT rate gives its purchase and sales VAT accounts.
    auto w = ventana("1001", "01", "", "1");
    // The option is still TARIFA from the last case, so the suggestion comes from rate 1 and the
    // empty group does not matter.
    guion.yes();
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(w->CArticuloContabil->field("COAR_CTAIVAC").asString(), "24080501");
    EXPECT_EQ(w->CArticuloContabil->field("COAR_CTAIVAV").asString(), "24080101");
    // No changes nothing.
    w->CArticuloContabil->field("COAR_CTAIVAC") = "24080502";
    // The field was just set to 24080502, which differs from the rate's 24080501, so an unwanted
    // refill would show.
    guion.no();
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(w->CArticuloContabil->field("COAR_CTAIVAC").asString(), "24080502");
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(ContabilartTest, ALocalRefusalLeavesTheNiifRowUnwrittenAndANiifRefusalKeepsItPending) {
    auto w = ventana("1001");
    cambie(w->CArticuloContabil, "COAR_CTAINV", "14350501");
    cambie(w->CContaartn, "COAR_CTAINV", "N1");
    // Stored after the window opened in insert state, so the window's own insert meets a row for
    // the same article.
    db.exec("insert into contabil_articulo (arti_cod, coar_ctainv) values ('1001', 'OTRO')");
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    // The local row goes first and its failure stops the save, so the NIIF row is not even sent.
    EXPECT_EQ(valor("select count(*) from contabil_articulo_niif"), "0");
    EXPECT_EQ(valor("select coar_ctainv from contabil_articulo where arti_cod = '1001'"), "OTRO");
    EXPECT_FALSE(fdmArt->articulo_modificado);
    EXPECT_EQ(w->caja(false, "COAR_CTAINV")->text(), "14350501");   // still as typed

    // The other row gone, the local row saves; now the NIIF row meets another one.
    db.exec("delete from contabil_articulo where arti_cod = '1001'");
    db.exec("insert into contabil_articulo_niif (arti_cod, coar_ctainv) values ('1001', 'OTRA')");
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 2);
    // The two rows are not undone together: the local account stays stored although the NIIF row
    // of the same F2 was refused.
    EXPECT_EQ(valor("select coar_ctainv from contabil_articulo where arti_cod = '1001'"), "14350501");
    EXPECT_EQ(w->CContaartn->changeCount(), 1);
    EXPECT_EQ(w->CContaartn->field("COAR_CTAINV").asString(), "N1");
    EXPECT_FALSE(fdmArt->articulo_modificado);
    db.exec("delete from contabil_articulo_niif where arti_cod = '1001'");
    // Only the NIIF change is still pending. The local row is not inserted again; it would meet
    // its own stored row and be refused. The article is marked as modified only now that both rows
    // are in.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(fdmArt->articulo_modificado);
    EXPECT_EQ(valor("select coar_ctainv from contabil_articulo_niif where arti_cod = '1001'"), "N1");
}

} // namespace
