// The purchase accounting interfaces offscreen on the test company: the list with its
// delete and copy, the new-interface window's defaults and save, and the edit window's
// selectors, account checks and line numbering. Dialogs scripted.

#include "../shell/sesion.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/interfaces_compra.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>

using namespace shelltest;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The fixture empties the interface table before each test, so queries without a where clause read
// just the rows the test itself made. The base class is constructed first, which lets db bind to
// its s. The interface to edit is passed through the shared fdm->interfaz_id, not as an argument.
struct InterfacesTest : WindowTest {
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("delete from interfaz_compras");
    }
    // fdm outlives a single test, so an id left behind by a test that stopped early must not reach
    // the next one.
    void TearDown() override {
        WindowTest::TearDown();
        fdm->interfaz_id.clear();
    }
    // Gives the single value of a query as text, so numbers are compared as strings ("0", "2").
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    // Interface `id` of invoices in series 0000 with lines 1..`lineas`.
    void interfaz(int id, int lineas = 0, const char* cree = nullptr) {
        // cree sets two columns together: with "K" the row holds K and account 236575, without it
        // both are null. The fomento pair is fixed at S and 230510, so a copy can be checked
        // against known values.
        db.exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre, tico_cod, prco_pre, inco_rtcree, "
                "inco_ctartcree, inco_fomento, inco_ctafomento) values (?, 21, '0000', ?, 'CC', '0000', ?, ?, 'S', '230510')",
                {id, QString("Interfaz %1").arg(id), cree ? fb::Value(L(cree)) : fb::Value(),
                 cree ? fb::Value(L("236575")) : fb::Value()});
        for (int i = 1; i <= lineas; ++i)
            db.exec("insert into interfaz_compras_ctas (inco_id, incc_item, incc_cuenta, incc_base, incc_porc) "
                    "values (?, ?, '530505', 'SUBTOTAL', 1)", {id, i});
    }
    // Delivers the focus loss directly and synchronously, so whatever the widget does on being
    // left has finished when this returns, whether or not it really held the focus.
    static void salga(QWidget* w) {
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &e);
    }
    // The id must be set before the window is built. The window empties it on opening, so each
    // call sets it again.
    QPointer<Tfmodinterfaz> edite(int id) {
        fdm->interfaz_id = QString::number(id);
        return abra<Tfmodinterfaz>(s);
    }
};

TEST_F(InterfacesTest, ANewInterfaceSavedAtOnceTakesTheFirstEntriesAndTheDefaults) {
    auto w = abra<Tfnvainterfaz>(s);
    ASSERT_TRUE(w && w->construida()) << (guion.texts() + s.lineasErrores()).join(" / ").toStdString();
    EXPECT_EQ(w->windowTitle(), "Nueva interface contable");
    // These accounts start disabled because their selectors default to A, A and P, not to K.
    for (const char* c : {"INCO_INVEN", "INCO_IVA", "INCO_CXP"}) EXPECT_FALSE(w->cuenta(false, L(c))->isEnabled()) << c;
    EXPECT_TRUE(w->cuenta(false, "INCO_CTADTO")->isEnabled());
    // F2 saves and closes. The QPointer turns null once the window is destroyed, which is how
    // these tests detect closing.
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());

    // The expected pair is worked out from the company's own data: the first purchase document
    // type by long name, joined to its lowest prefix. Type 21 with prefix 0000 would give
    // "21/0000".
    const QString primero = uno("select first 1 tido_cod || '/' || (select min(pref_pre) from prefijos p "
                                "where p.tido_cod = t.tido_cod) from tipo_documento t where tido_modulo = 'COMPRAS' "
                                "order by tido_nomlargo");
    // A type without prefixes yields null, and null would blank the whole concatenation, hence the
    // coalesce here and in the comparison below.
    const QString comprobante = uno("select first 1 tico_cod || '/' || coalesce((select min(prco_pref) from prefijos_conta p "
                                    "where p.tico_cod = t.tico_cod), '') from tipo_comprobante t order by tico_cod");
    EXPECT_EQ(uno("select tido_cod || '/' || pref_pre from interfaz_compras"), primero);
    EXPECT_EQ(uno("select trim(tico_cod) || '/' || coalesce(prco_pre, '') from interfaz_compras"), comprobante);
    // One letter per column, in order: inven, iva and consumo give AAA; rtfte, rtiva, rtica and
    // cxp give PPPP; confirmar gives N, centro B, and the dash stands for a null rtcree.
    EXPECT_EQ(uno("select inco_inven || inco_iva || inco_consumo || inco_rtfte || inco_rtiva || inco_rtica || inco_cxp "
                  "|| inco_confirmar || inco_centro || coalesce(inco_rtcree, '-') from interfaz_compras"),
              "AAAPPPPNB-");
    EXPECT_GT(uno("select inco_id from interfaz_compras").toInt(), 0);
    // The NIIF page was never opened, so the save must not leave a row for it.
    EXPECT_EQ(uno("select count(*) from interfaz_compras_niif"), "0");
}

TEST_F(InterfacesTest, SelectorsEnableOrEmptyTheirAccountAndTheEditWindowOpensOnTheStoredCodes) {
    interfaz(3, 0, "K");
    // "matching" updates an account that already exists instead of failing on a duplicate code.
    for (const char* c : {"143505", "240805"})
        db.exec("update or insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta NIIF') matching (cuen_cod)",
                {L(c)});
    db.exec("insert into interfaz_compras_niif (inco_id, inco_inven, inco_ctainven, inco_iva, inco_ctaiva) "
            "values (3, 'K', '143505', 'K', '240805')");
    auto w = edite(3);
    ASSERT_TRUE(w && w->construida()) << (guion.texts() + s.lineasErrores()).join(" / ").toStdString();
    EXPECT_EQ(w->windowTitle(), "Editar interface contable");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(571, 453)));
    EXPECT_TRUE(fdm->interfaz_id.isEmpty());
    EXPECT_FALSE(w->CBDocumento->isEnabled());
    EXPECT_TRUE(w->cuenta(false, "INCO_RTCREE")->isEnabled());
    EXPECT_EQ(w->cuenta(false, "INCO_RTCREE")->text(), "236575");
    EXPECT_FALSE(w->cuenta(false, "INCO_INVEN")->isEnabled());

    // Both NIIF selectors are stored as K, yet their accounts are expected disabled at first.
    // Leaving the selector is what enables them, as the INCO_IVA step further down shows.
    w->Paginas->setCurrentIndex(1);
    EXPECT_FALSE(w->cuenta(true, "INCO_INVEN")->isEnabled());
    EXPECT_FALSE(w->cuenta(true, "INCO_IVA")->isEnabled());
    for (const char* codigo : {"A", "N"}) {
        // The account is refilled on each pass because the previous code emptied it. The VAT
        // account must keep 240805, which proves that only the selector's own account is cleared.
        w->TIntcmpniif->field("INCO_CTAINVEN") = L("143505");
        w->selector(true, "INCO_INVEN")->setCurrentText(L(codigo));
        salga(w->selector(true, "INCO_INVEN"));
        EXPECT_TRUE(w->TIntcmpniif->field("INCO_CTAINVEN").asString().isEmpty()) << codigo;
        EXPECT_EQ(w->TIntcmpniif->field("INCO_CTAIVA").asString(), "240805") << codigo;
        EXPECT_FALSE(w->cuenta(true, "INCO_INVEN")->isEnabled());
    }
    w->selector(true, "INCO_IVA")->setCurrentText("K");
    salga(w->selector(true, "INCO_IVA"));
    EXPECT_TRUE(w->cuenta(true, "INCO_IVA")->isEnabled());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(InterfacesTest, LinesNumberOnTheStoredOnesTheUserIsStampedAndAccountsAreChecked) {
    interfaz(3, 3);
    interfaz(4);
    const QString usuario = s.dm->usuario;
    struct { int id; int item; } casos[] = {{3, 4}, {4, 1}};
    for (const auto& c : casos) {
        auto w = edite(c.id);
        ASSERT_TRUE(w && w->construida()) << (guion.texts() + s.lineasErrores()).join(" / ").toStdString();
        w->TIntercmpctas->append();
        EXPECT_EQ(w->TIntercmpctas->field("INCC_ITEM").asInt(), c.item) << c.id;
        EXPECT_EQ(w->TIntercmpctas->field("INCC_DB").asString(), "S");
        w->TIntercmpctas->field("INCC_CUENTA") = L("14350501");
        tecla(w->ENombre, Qt::Key_F2);
        EXPECT_TRUE(w.isNull()) << guion.texts().join(" / ").toStdString();
        // interfaz() leaves inco_usuario unset, so the name found here can only come from the
        // save.
        EXPECT_EQ(uno("select inco_usuario from interfaz_compras where inco_id = ?", {c.id}), usuario);
        EXPECT_EQ(uno("select max(incc_item) from interfaz_compras_ctas where inco_id = ?", {c.id}),
                  QString::number(c.item));
    }

    // "?" opens the local chart at the rest of the text; a NIIF account that does not
    // exist is refused and emptied, and so is the local CREE account.
    auto w = edite(4);
    QString inicio;
    // The script is queued before the field is written because the search opens inside that
    // assignment. It notes the row the search starts on, then chooses an account by setting
    // cuenta_elegida and closing with Chosen.
    guion.modal([&inicio](kit::Window* p) {
        auto* lista = qobject_cast<TMarcoBusqueda*>(p);
        if (lista && !lista->resultado->isEmpty()) inicio = lista->resultado->field("CUEN_COD").asString();
        fdmcnt->cuenta_elegida = "14350501";
        p->done(kit::Chosen);
    });
    w->TIntercomp->field("INCO_CTADTO") = L("?1435");
    EXPECT_EQ(guion.last(), "Fcuentas");
    EXPECT_TRUE(inicio.startsWith("1435")) << inicio.toStdString();
    EXPECT_EQ(w->TIntercomp->field("INCO_CTADTO").asString(), "14350501");
    // The answer is queued first, since the question is asked during the assignment itself.
    // Answering No leaves the field empty.
    guion.no();
    w->TIntercomp->field("INCO_CTARTCREE") = L("9999");
    EXPECT_EQ(guion.last(), "La cuenta especificada no existe. Desea Crearla?");
    EXPECT_TRUE(w->TIntercomp->field("INCO_CTARTCREE").asString().isEmpty());
    w->Paginas->setCurrentIndex(1);
    EXPECT_EQ(w->TIntcmpniif->field("INCO_INVEN").asString(), "N");
    guion.no();
    w->TIntcmpniif->field("INCO_CTAIVA") = L("9999");
    EXPECT_EQ(guion.last(), "La cuenta NIIF especificada no existe. Desea Crearla?");
    EXPECT_TRUE(w->TIntcmpniif->field("INCO_CTAIVA").asString().isEmpty());
    // Esc discards without asking.
    tecla(w->ENombre, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select count(*) from interfaz_compras_niif"), "0");
    // Every scripted answer was consumed, so each expected dialog really opened.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(InterfacesTest, AnApplyTheDatabaseRefusesKeepsTheWindowAndItsId) {
    auto w = abra<Tfnvainterfaz>(s);
    ASSERT_TRUE(w && w->construida()) << (guion.texts() + s.lineasErrores()).join(" / ").toStdString();
    w->TIntercomp->field("INCO_NOMBRE") = L("Rechazada");
    // The id the save takes is held by another row meanwhile: the database refuses it.
    const int id = uno("select gen_id(gen_interfaz_compras, 0) + 1 from rdb$database").toInt();
    db.exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre) values (?, 21, '9999')", {id});
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1) << s.lineasErrores().join(" / ").toStdString();
    EXPECT_EQ(w->TIntercomp->field("INCO_ID").asInt(), id);
    EXPECT_EQ(w->TIntercomp->field("INCO_NOMBRE").asString(), "Rechazada");
    // With the blocking row gone, the second F2 must store under the id already held, not draw
    // another.
    db.exec("delete from interfaz_compras where inco_id = ?", {id});
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select inco_id || inco_nombre from interfaz_compras"), QString::number(id) + "Rechazada");
}

TEST_F(InterfacesTest, TheListDeletesAndCopiesWithEverythingTheInterfaceHolds) {
    auto w = abra<Tfinterfaces>(s);
    ASSERT_TRUE(w && w->construida()) << (guion.texts() + s.lineasErrores()).join(" / ").toStdString();
    EXPECT_EQ(w->windowTitle(), "Interfaces compras");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(601, 306)));
    tecla(w->DBGridEh1, Qt::Key_F3);   // an empty list asks nothing
    EXPECT_TRUE(guion.shown().isEmpty());

    interfaz(3, 2, "K");
    db.exec("insert into interfaz_compras_niif (inco_id, inco_inven, inco_ctainven) values (3, 'K', 'N1435')");
    db.exec("insert into prefijos (tido_cod, pref_pre) values (21, '0002')");
    interfaz(4, 1);
    db.exec("insert into interfaz_compras_niif (inco_id) values (4)");
    // The copy's id therefore comes out above 4, which avoids a clash with rows 3 and 4 and lets
    // "inco_id > 4" select the copy alone.
    db.scalar("select gen_id(gen_interfaz_compras, 100) from rdb$database");   // past the ids written here
    ASSERT_TRUE(w->runActivation());   // saved elsewhere: read again
    ASSERT_EQ(w->resultado->recordCount(), 2);

    // F2 without the panel does nothing; the panel's copy to an empty prefix does nothing.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(uno("select count(*) from interfaz_compras"), "2");
    ASSERT_TRUE(w->resultado->locate("INCO_ID", 3));
    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_FALSE(w->PCopia->isHidden());
    EXPECT_EQ(w->CBNuevoprefijo->findText("0002") >= 0, true);
    // Index -1 leaves no prefix selected. F2 then hides the panel without copying, so F8 is needed
    // again below.
    w->CBNuevoprefijo->setCurrentIndex(-1);
    tecla(w->CBNuevoprefijo, Qt::Key_F2);
    EXPECT_TRUE(w->PCopia->isHidden());
    EXPECT_EQ(uno("select count(*) from interfaz_compras"), "2");

    tecla(w->DBGridEh1, Qt::Key_F8);
    w->CBNuevoprefijo->setCurrentIndex(w->CBNuevoprefijo->findText("0002"));
    tecla(w->CBNuevoprefijo, Qt::Key_F2);
    EXPECT_TRUE(guion.shown().isEmpty()) << (guion.texts() + s.lineasErrores()).join(" / ").toStdString();
    // The copy takes the chosen prefix and the current user; the CREE and fomento pairs and the
    // name come unchanged from interface 3.
    EXPECT_EQ(uno("select pref_pre || '|' || inco_usuario || '|' || inco_rtcree || '|' || inco_ctartcree || '|' || "
                  "inco_fomento || '|' || inco_ctafomento || '|' || inco_nombre from interfaz_compras where inco_id > 4"),
              "0002|" + s.dm->usuario + "|K|236575|S|230510|Interfaz 3");
    EXPECT_EQ(uno("select count(*) from interfaz_compras_ctas where inco_id > 4"), "2");
    EXPECT_EQ(uno("select inco_inven || inco_ctainven from interfaz_compras_niif where inco_id > 4"), "KN1435");
    EXPECT_EQ(w->resultado->recordCount(), 3);

    // F3: its question, and the interface goes with its lines and NIIF row.
    ASSERT_TRUE(w->resultado->locate("INCO_ID", 4));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Esta seguro de borrar la interface Interfaz 4?");
    EXPECT_EQ(uno("select count(*) from interfaz_compras where inco_id = 4"), "0");
    EXPECT_EQ(uno("select count(*) from interfaz_compras_ctas where inco_id = 4"), "0");
    EXPECT_EQ(uno("select count(*) from interfaz_compras_niif where inco_id = 4"), "0");
    // Interfaces 3 and 4 plus the copy made three; deleting 4 leaves two, and the list shows it
    // without being reopened.
    EXPECT_EQ(w->resultado->recordCount(), 2);

    // Esc closes the list even while the panel shows.
    tecla(w->DBGridEh1, Qt::Key_F8);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
}

} // namespace
