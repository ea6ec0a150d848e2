// The supplier search offscreen on the test company: consultation from the main menu and
// picking for the brands window, the searches, inactive suppliers, the windows it opens
// by name with their hand-off fields, the yearly figures and the delete.

#include "third_party_support.h"
#include "support/testdb.h"

#include "masterdata/buscprove.h"
#include "masterdata/marcas.h"
#include "masterdata/proveedores.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/statusbar.h"

#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>

using namespace shelltest;
using namespace mdtest;

namespace {

// Drives the supplier list through the two flags a caller sets before opening it:
// fdmter->busqueda_tercero with a starting text and s.dm->modo_consulta with the mode. The window
// takes both at creation, so the tests set them first and then check that the shared fields are
// clear again. In consultation mode Enter opens the modification window; as a picker it puts the
// tax id in fdmter->nit_elegido and closes. The windows opened from the list also receive their
// supplier through nit_elegido, so a value left there would reach the next window that reads it.
// Messages pile up in guion for the length of a test, which is why some checks use an index or the
// last entry.
struct SupplierSearchTest : ThirdPartyWindowTest {
    void SetUp() override {
        ThirdPartyWindowTest::SetUp();
        // The demo's customer documents: 830112233 has none but the test's own.
        testsupport::removeDemoCustomerDocuments(db);
    }
    // The mode and the starting text must be in place before abra creates the window, because it
    // reads them only then. A QPointer is returned so that a test can see the window destroy
    // itself.
    QPointer<Tfbuscprove> busqueda(bool consulta, const QString& inicial = {}) {
        s.dm->modo_consulta = consulta;
        fdmter->busqueda_tercero = inicial;
        return abra<Tfbuscprove>(s);
    }
    // Reads by row index instead of walking the dataset, so the current row stays where a test
    // left it. The activation check relies on this: it lists the names and then still expects the
    // same supplier to be current.
    static QStringList columna(Tfbuscprove* w, const char* campo) {
        QStringList l;
        ds::ClientDataset* d = w->resultado;
        for (int i = 0; i < d->rowCount(); ++i) l << d->value(i, d->field(campo).index()).toString();
        return l;
    }
    // Chooses the search column and the match mode before the text, since Return runs the search
    // with whatever is set at that moment. With cualquiera the text may stand anywhere in the
    // value; without it the list starts at the text and runs on. The window is activated first
    // because setFocus only takes effect in an active window.
    void busque(Tfbuscprove* w, QRadioButton* en, const QString& texto, bool cualquiera = true) {
        en->setChecked(true);
        w->CBCualquiera->setChecked(cualquiera);
        QApplication::setActiveWindow(w->window());
        w->EBuscar->setFocus();
        w->EBuscar->setText(texto);
        tecla(w->EBuscar, Qt::Key_Return);
    }
    // The ASSERT leaves only this helper, not the calling test: if the tax id is not listed the
    // failure is recorded, no key is sent, and the test goes on to its own checks.
    void seleccione(Tfbuscprove* w, const char* nit) {
        ASSERT_TRUE(w->resultado->locate("TERC_NIT", QString::fromLatin1(nit)));
        QApplication::setActiveWindow(w->window());
        w->DBGridEh1->setFocus();
        tecla(w->DBGridEh1, Qt::Key_Return);
    }
};

// The active suppliers in the order the list shows them, by name. The inactive one is absent on
// purpose.
const QStringList kActivos{"Aceros del Meta S.A.S.", "Construcciones Andinas S.A.", "Laboratorios Brisa Ltda.",
                           "Pedro Antonio Gómez Ruiz"};

TEST_F(SupplierSearchTest, FromTheMenuEnterModifiesTheSupplier) {
    s.principal->findChild<QPushButton*>("BtProveedores")->click();
    QApplication::processEvents();
    // The menu button returns no window, so the search is found as the active child of the
    // workspace once the pending events have run.
    auto* w = qobject_cast<Tfbuscprove*>(s.principal->workspace()->activeChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Búsqueda de Acreedores");
    EXPECT_TRUE(w->consulta());
    EXPECT_FALSE(s.dm->modo_consulta);   // taken at creation
    // Picking makes no sense in consultation, so the select button is hidden. isVisibleTo asks
    // about the button relative to its window, whether or not the window itself is on screen.
    EXPECT_FALSE(w->BSeleccionar->isVisibleTo(w));
    EXPECT_EQ(columna(w, "TERC_NOM"), kActivos);
    seleccione(w, "800456789");
    auto* mod = qobject_cast<Tfmodproveedor*>(s.principal->workspace()->activeChild());
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->CTercero->field("TERC_NIT").asString(), "800456789");
    // In consultation Enter must not use the picker's field, or a window that reads nit_elegido
    // later would take this supplier as a choice.
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
}

TEST_F(SupplierSearchTest, AsThePickerOfTheBrandsWindowItHandsTheTaxIdBack) {
    auto marcas = abra<TFMarcas>(s);
    ASSERT_TRUE(marcas->CMarcas->locate("MARC_COD", "LBR"));
    s.dm->modo_consulta = true;   // left over by someone: the brands window clears it
    doble_clic(marcas->DBGridEh1, marcas->CMarcas->recNo(), 4);
    QPointer<Tfbuscprove> w = qobject_cast<Tfbuscprove*>(s.principal->workspace()->activeChild());
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->consulta());
    EXPECT_TRUE(w->BSeleccionar->isVisibleTo(w));
    seleccione(w, "800456789");
    // Closing only posts the deletion, and processEvents alone does not deliver a DeferredDelete
    // event here. Sending it explicitly makes the QPointer null before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // The brands window takes it when it becomes active again.
    QApplication::processEvents();
    // The activation may already have happened while the events ran. It is run by hand only if the
    // tax id is still waiting, so the hand-off is not processed twice.
    if (!fdmter->nit_elegido.isEmpty()) marcas->runActivation();
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    // The brand that was double-clicked must still be the current one, otherwise the tax id would
    // have landed on another row.
    EXPECT_EQ(marcas->CMarcas->field("MARC_COD").asString(), "LBR");
    EXPECT_EQ(marcas->CMarcas->field("MARC_PROVEEDOR").asString(), "800456789");
}

TEST_F(SupplierSearchTest, AnInitialTextFiltersNamesInAnyCaseAndStays) {
    auto w = busqueda(false, "aceros");
    // The text is consumed on opening; left in place it would filter the next search window too.
    EXPECT_TRUE(fdmter->busqueda_tercero.isEmpty());
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"900123456"});
    // The digit 9 also occurs in 800456789 and 79456123, yet only 900123456 is listed: the
    // starting text is combined with the later search instead of being replaced by it.
    busque(w, w->RBNit, "9");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"900123456"});
    // This name exists among the active suppliers but does not contain the starting text, so both
    // conditions together leave nothing. Clearing the search box afterwards brings back the
    // starting filter, not the full list.
    busque(w, w->RBNombre, "brisa");
    EXPECT_TRUE(columna(w, "TERC_NIT").isEmpty());
    busque(w, w->RBNombre, "");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"900123456"});
}

TEST_F(SupplierSearchTest, SearchesIgnoreCaseTakeTextsLiterallyAndShowInactiveOnRequest) {
    // Codes in mixed case show that both the comparison and the order ignore case.
    db.exec("update proveedores set prov_cod = 'A10' where terc_nit = '900123456'");
    db.exec("update proveedores set prov_cod = 'A12' where terc_nit = '800456789'");
    db.exec("update proveedores set prov_cod = 'b01' where terc_nit = '79456123'");
    // The doubled quote is SQL escaping; the stored contact holds one apostrophe and a percent
    // sign, the two characters that would upset a search text pasted into a statement or a LIKE
    // pattern.
    db.exec("update terceros set terc_contacto = 'Ana O''Neil 50%' where terc_nit = '830112233'");
    auto w = busqueda(true);
    // Without the anywhere box the search is a starting point, not a prefix: from a12 on, A10
    // drops out while A12 and b01 stay.
    busque(w, w->RBCodigo, "a12", false);
    EXPECT_EQ(columna(w, "PROV_COD"), (QStringList{"A12", "b01"}));
    busque(w, w->RBContacto, "o'neil");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"830112233"});
    busque(w, w->RBContacto, "0%");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"830112233"});
    // Taken as a wildcard, % would match the other suppliers' contacts as well. Only the contact
    // that really contains the sign may appear.
    busque(w, w->RBContacto, "%");
    EXPECT_EQ(columna(w, "TERC_NIT"), QStringList{"830112233"});

    busque(w, w->RBNombre, "");
    EXPECT_FALSE(columna(w, "TERC_NIT").contains("52789456"));
    w->CBInactivos->click();   // re-runs the search
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "52789456"));
    EXPECT_EQ(w->resultado->field("TERC_ESTADO").asString(), "N");
    // The state is stored as a letter, S or N, but this column shows it as a check box.
    EXPECT_EQ(w->DBGridEh1->column(8).title(), "Activo");
    EXPECT_EQ(w->DBGridEh1->column(8).kind(), kit::ColumnKind::Check);
    w->CBInactivos->click();
    EXPECT_FALSE(columna(w, "TERC_NIT").contains("52789456"));
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(SupplierSearchTest, WindowsOpenedByNameTakeTheTaxIdAndNothingIsLeftBehind) {
    // Filled while the window is being opened, because the flag is already back to false when the
    // key press returns. It is declared before cartera, whose lambda holds a reference to it, and
    // so outlives it.
    bool consulta_al_crear = false;
    // A Relevo answers for the window of that name and keeps in vistos what its lambda returns.
    // kit::take reads the field and empties it, as a window receiving the tax id has to do.
    Relevo cartera("Tfconscxpagar", [&] {
        consulta_al_crear = s.dm->modo_consulta;
        return kit::take(fdmter->nit_elegido);
    });
    Relevo articulos("TFartxprov", [] { return kit::take(fdmter->nit_elegido); });
    Relevo compromisos("Tfbusccomproprv", [] { return kit::take(fdmter->nit_elegido); });
    auto w = busqueda(true);
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "900123456"));
    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_EQ(cartera.vistos, QStringList{"900123456"});
    EXPECT_TRUE(consulta_al_crear);
    EXPECT_FALSE(s.dm->modo_consulta);
    // The shared flag was raised only for the opened window. The list keeps its own mode, so it
    // goes on working as a consultation.
    EXPECT_TRUE(w->consulta());
    w->BArticulos->click();
    EXPECT_EQ(articulos.vistos, QStringList{"900123456"});
    tecla(w->DBGridEh1, Qt::Key_F7);   // the key is not bound
    EXPECT_EQ(articulos.vistos.size(), 1);

    // The movements take the tax id, and none waits for another window.
    {
        Relevo movimientos("Tfmovimientos", [] { return kit::take(fdmter->nit_elegido); });
        tecla(w->DBGridEh1, Qt::Key_F9);
        EXPECT_EQ(movimientos.vistos, QStringList{"900123456"});
        EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    }

    // Commitments need option 13; refused, nothing happens.
    solo_opciones({11});
    // The option is looked up at each click, not when the list opens: the same window refuses here
    // and obeys after the options change. This refusal is silent, unlike those for deleting and
    // creating, and the empty guion at the end confirms it.
    w->BCompromiso->click();
    EXPECT_TRUE(compromisos.vistos.isEmpty());
    solo_opciones({13});
    w->BCompromiso->click();
    EXPECT_EQ(compromisos.vistos, QStringList{"900123456"});
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(SupplierSearchTest, YearlyFiguresShowTwelveMonthsWithSummedFooters) {
    auto w = busqueda(true);
    ASSERT_TRUE(w->resultado->locate("TERC_NIT", "900123456"));
    w->BUtilidad->click();
    EXPECT_TRUE(w->PUtilidad->isVisible());
    ASSERT_EQ(w->CUtilprov->rowCount(), 12);
    w->CUtilprov->last();
    EXPECT_EQ(w->CUtilprov->field("PERIODO").asString(), QDate::currentDate().toString("yyyy/MM"));
    w->BSalirUtilidad->click();
    EXPECT_FALSE(w->PUtilidad->isVisible());
    // Hiding the panel also closes the dataset, so the next click runs the procedure again and
    // picks up the version installed below.
    EXPECT_FALSE(w->CUtilprov->isActive());

    // Figures as purchasing and sales will give them.
    s.layout.attachCompany()->execRaw("CREATE OR ALTER PROCEDURE COMPRAS_ANUALES_PROVEEDOR (NIT VARCHAR(20), FECHA DATE) RETURNS (PERIODO VARCHAR(7), "
               "FACTURAS INTEGER, COMPRAS NUMERIC(15,2), VENTAS NUMERIC(15,2), UTILM NUMERIC(15,2), UTILP NUMERIC(15,2), "
               "CXPAGAR NUMERIC(15,2), INVFIN NUMERIC(15,2), RELAC NUMERIC(15,2)) AS DECLARE VARIABLE I INTEGER; BEGIN "
               "I = 1; WHILE (I <= 12) DO BEGIN PERIODO = '2024/' || LPAD(I, 2, '0'); FACTURAS = I; "
               "COMPRAS = I * 1000.25; VENTAS = I * 1500; UTILM = I * 499.75; UTILP = 33.32; CXPAGAR = 0; INVFIN = 0; "
               "RELAC = 0; IF (NIT = '900123456') THEN SUSPEND; I = I + 1; END END");
    w->BUtilidad->click();
    ASSERT_EQ(w->CUtilprov->rowCount(), 12);
    // The months 1 to 12 add up to 78, hence 78 * 1000.25 = 78,019.50, 78 * 1500 = 117,000.00 and
    // 78 * 499.75 = 38,980.50.
    EXPECT_EQ(w->DBGridEh2->footerText(1), "78");
    EXPECT_EQ(w->DBGridEh2->footerText(2), "78,019.50");
    EXPECT_EQ(w->DBGridEh2->footerText(3), "117,000.00");
    EXPECT_EQ(w->DBGridEh2->footerText(4), "38,980.50");
    EXPECT_TRUE(w->DBGridEh2->footerText(5).isEmpty());   // "%" is not summed
    // A double click there does what it does on the list: modify the supplier.
    doble_clic(w->DBGridEh2, 0, 1);
    auto* mod = qobject_cast<Tfmodproveedor*>(s.principal->workspace()->activeChild());
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->CTercero->field("TERC_NIT").asString(), "900123456");
}

TEST_F(SupplierSearchTest, DeletesTheWholeThirdPartyAndEveryReadReturnsToTheSameSupplier) {
    solo_opciones({11});
    auto w = busqueda(true);
    // Without option 12 the refusal also closes the list, before any question about a supplier is
    // asked.
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});

    solo_opciones({11, 12});
    // A document pointing at the supplier makes the database refuse the delete after the user has
    // said yes.
    db.exec("insert into documento_tercero_prueba (dotp_id, terc_nit) values (1, '800456789')");
    auto v = busqueda(true);
    ASSERT_TRUE(v->resultado->locate("TERC_NIT", "800456789"));
    guion.yes();
    tecla(v->DBGridEh1, Qt::Key_F3);
    // Index 1, because entry 0 is still the access message from the first window.
    EXPECT_EQ(guion.texts().at(1), "Desea borrar definitivamente el tercero con NIT 800456789 ?");
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(v->resultado->field("TERC_NIT").asString(), "800456789");

    // A supplier without documents goes.
    ASSERT_TRUE(v->resultado->locate("TERC_NIT", "79456123"));
    guion.yes();
    tecla(v->DBGridEh1, Qt::Key_F3);
    // The third party's own row is gone, not just its supplier row.
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '79456123'"), "0");
    EXPECT_EQ(columna(v, "TERC_NIT"), (QStringList{"900123456", "830112233", "800456789"}));

    // An activation reads the list again and stays on the supplier.
    ASSERT_TRUE(v->resultado->locate("TERC_NIT", "830112233"));
    db.exec("update terceros set terc_nom = 'Abel Gómez' where terc_nit = '830112233'");
    // The new name moves this supplier from second to first place. The position is therefore
    // restored by tax id; going back to the old row number would land on another supplier.
    v->runActivation();
    EXPECT_EQ(columna(v, "TERC_NOM").first(), "Abel Gómez");
    EXPECT_EQ(v->resultado->field("TERC_NIT").asString(), "830112233");
}

TEST_F(SupplierSearchTest, NewNeedsOption10) {
    solo_opciones({11});
    auto w = busqueda(true);
    // Here the list survives the refusal, and the second F5 is sent to the same window.
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
    solo_opciones({10, 11});
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_NE(qobject_cast<Tfnvoproveedor*>(s.principal->workspace()->activeChild()), nullptr);
}

} // namespace
