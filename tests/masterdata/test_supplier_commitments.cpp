// The supplier commitment list and the commitment window offscreen on the test company,
// the commitments report read back from a real PDF.

#include "detail_fixture.h"
#include "third_party_support.h"

#include "../page/pagetest.h"
#include "accounting/fdmcxp.h"
#include "masterdata/compromisos.h"
#include "platform/page/output.h"
#include "platform/page/preview.h"
#include "platform/page/setupform.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace shelltest;
using namespace mdtest;

namespace {

const QString kProveedor = QStringLiteral("900123456");   // commitment 1 pending, 2 done

struct SupplierCommitmentsTest : ThirdPartyWindowTest {
    void TearDown() override {
        ThirdPartyWindowTest::TearDown();
        // "0" stands for no stored commitment. It is put back so that an id set by one test does
        // not open that commitment in the next.
        fdmcxp->id_compromiso = QStringLiteral("0");
    }
    QPointer<Tfbusccomproprv> lista(const QString& nit = kProveedor) {
        // The supplier is handed over before opening. This window takes it and clears it, unlike
        // the articles-per-supplier window, which leaves it set.
        fdmter->nit_elegido = nit;
        auto w = abra<Tfbusccomproprv>(s);
        EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
        return w;
    }
    QPointer<Tfcompromisoprov> compromiso(const QString& id) {
        fdmcxp->id_compromiso = id;
        auto w = abra<Tfcompromisoprov>(s);
        // The window resets the id once it has read it, so the next one opened does not inherit
        // it.
        EXPECT_EQ(fdmcxp->id_compromiso, "0");
        return w;
    }
    // Finds a commitment window that the list opened by itself, for which the test holds no
    // pointer. Returns the first one in the workspace, or null when there is none.
    Tfcompromisoprov* abierto() {
        for (kit::Window* x : s.principal->workspace()->children())
            if (auto* c = qobject_cast<Tfcompromisoprov*>(x)) return c;
        return nullptr;
    }
    void compromiso_en(const QString& nit, const QDate& fecha, const char* asunto, const char* cumplido) {
        // The subject is read as UTF-8 because some tests pass accented letters; the done flag is
        // a plain S or N.
        db.exec("insert into compromisos_prov (copr_id, copr_fecha, copr_nit, copr_asunto, copr_encargado, copr_cumplido) "
                "values (0, ?, ?, ?, 'Compras', ?)",
                {fecha, nit, QString::fromUtf8(asunto), QString::fromLatin1(cumplido)});
    }
    // Today moved by `dias`, written as the date fields show it: hoy(-1) is yesterday and hoy(1)
    // tomorrow.
    static QString hoy(int dias = 0) { return QDate::currentDate().addDays(dias).toString("yyyy/MM/dd"); }
};

TEST_F(SupplierCommitmentsTest, DoneCommitmentsShowOnlyWhenIncludedAndF7StillAsks) {
    compromiso_en("800456789", QDate(2016, 5, 2), "Muestras de empaque", "S");
    auto w = lista("800456789");
    EXPECT_EQ(w->windowTitle(), "Busqueda de compromisos proveedor");
    EXPECT_TRUE(w->resultado->isEmpty());
    w->CBFiltros->click();
    EXPECT_TRUE(w->DBGridEh1->filterRowVisible());
    w->CBCumplidos->click();
    ASSERT_EQ(w->resultado->recordCount(), 1);
    // The button is disabled on a commitment already done, but F7 does not follow the button: it
    // still asks, and a yes leaves the stored S as it was.
    EXPECT_FALSE(w->BCumplido->isEnabled());
    // The answer is queued before the key, since the question comes up while the key is being
    // handled.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F7);
    EXPECT_EQ(guion.last(), "Esta seguro de marcar como cumplido el compromiso Muestras de empaque?");
    EXPECT_EQ(uno("select copr_cumplido from compromisos_prov where copr_nit = '800456789'"), "S");

    // Answering no must leave the row; the same key with a yes then deletes it and empties the
    // list.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select count(*) from compromisos_prov where copr_nit = '800456789'"), "1");
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar el compromiso Muestras de empaque?");
    EXPECT_EQ(uno("select count(*) from compromisos_prov where copr_nit = '800456789'"), "0");
    EXPECT_TRUE(w->resultado->isEmpty());
}

TEST_F(SupplierCommitmentsTest, MarkingAPendingCommitmentDone) {
    auto w = lista();
    ASSERT_EQ(w->resultado->recordCount(), 1);   // the done one hidden
    EXPECT_TRUE(w->BCumplido->isEnabled());
    guion.yes();
    w->BCumplido->click();
    EXPECT_EQ(uno("select copr_cumplido from compromisos_prov where copr_id = 1"), "S");
    // Once marked, the commitment is done and drops out of the list, which hides those until the
    // box is ticked; then both are shown.
    EXPECT_TRUE(w->resultado->isEmpty());
    w->CBCumplidos->click();
    EXPECT_EQ(w->resultado->recordCount(), 2);

    // F4 opens the current commitment.
    w->resultado->last();
    const QString id = w->resultado->field("ID").asString();
    tecla(w->DBGridEh1, Qt::Key_F4);
    Tfcompromisoprov* c = abierto();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id, id);
    EXPECT_EQ(fdmcxp->id_compromiso, "0");
}

TEST_F(SupplierCommitmentsTest, ANewCommitmentStartsTodayAndIsStoredWithItsOwnId) {
    auto w = lista();
    tecla(w->DBGridEh1, Qt::Key_F5);
    QPointer<Tfcompromisoprov> c = abierto();
    ASSERT_TRUE(c);
    // The list opened this window and not `abra`, so the test runs its activation itself.
    c->runActivation();
    EXPECT_EQ(fdmcxp->id_compromiso, "0");
    ds::ClientDataset* d = c->CComproprov;
    EXPECT_EQ(d->field("COPR_NIT").asString(), kProveedor);
    EXPECT_EQ(c->LNombre->text(), fdmter->nombre_proveedor(kProveedor));
    EXPECT_EQ(c->EFecha->text(), hoy());
    EXPECT_EQ(c->ERecordar->text(), hoy(1));
    EXPECT_TRUE(c->BGrabar->isEnabled());

    // A date before today is refused and both dates keep their values. A valid one takes the
    // reminder along, one day later: today plus 5 gives a reminder at today plus 6.
    escriba(c, c->EFecha, hoy(-1));
    EXPECT_EQ(guion.last(), Tfcompromisoprov::kFechaAnterior);
    EXPECT_EQ(d->field("COPR_FECHA").asDate(), QDate::currentDate());
    EXPECT_EQ(d->field("COPR_RECORDAR").asDate(), QDate::currentDate().addDays(1));
    escriba(c, c->EFecha, hoy(5));
    EXPECT_EQ(d->field("COPR_RECORDAR").asDate(), QDate::currentDate().addDays(6));
    c->MAsunto->setPlainText("Confirmar despacho parcial");
    escriba(c, c->EEncargado, "Laura");

    // A refused save keeps the window and what was typed.
    s.layout.attachCompany()->execRaw("ALTER TABLE COMPROMISOS_PROV ADD CONSTRAINT CK_PRUEBA CHECK (COPR_ENCARGADO <> 'Laura')");
    tecla(c->EEncargado, Qt::Key_F2);
    ASSERT_FALSE(c.isNull());
    // What was typed may be posted but unsaved, or still in edit; either way it has not been lost.
    EXPECT_TRUE(d->hasChanges() || d->isEditing());
    EXPECT_EQ(d->field("COPR_ASUNTO").asString(), "Confirmar despacho parcial");
    escriba(c, c->EEncargado, "Laura M.");
    tecla(c->EEncargado, Qt::Key_F2);
    EXPECT_TRUE(c.isNull());
    // The test company already holds commitments 1 and 2, so an id above 2 shows that the new one
    // received its own. The N was never typed: a new commitment starts as pending.
    EXPECT_EQ(uno("select copr_nit || '|' || copr_cumplido || '|' || copr_encargado from compromisos_prov "
                  "where copr_asunto = 'Confirmar despacho parcial' and copr_id > 2"),
              kProveedor + "|N|Laura M.");
}

TEST_F(SupplierCommitmentsTest, AnExistingCommitmentOpensReadOnlyAndAnUnknownOneCloses) {
    auto c = compromiso("1");
    ASSERT_FALSE(c.isNull());
    EXPECT_EQ(c->CComproprov->field("COPR_ASUNTO").asString(), "Enviar certificado de calidad del lote de tornillos");
    EXPECT_EQ(c->LNombre->text(), fdmter->nombre_proveedor(kProveedor));
    EXPECT_FALSE(c->BGrabar->isEnabled());
    // Typing and pressing F2 go past the disabled button, so the stored name proves that the
    // window really is read-only.
    escriba(c, c->EEncargado, "Otro");
    tecla(c->EEncargado, Qt::Key_F2);
    EXPECT_FALSE(c.isNull());
    EXPECT_EQ(uno("select copr_encargado from compromisos_prov where copr_id = 1"), "Laura Méndez");
    c->closeWindow();

    c = compromiso("999");
    // The window closes by itself, so the deletions are run, then the other waiting events, then
    // the deletions those may have asked for. Only after that is the pointer checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guion.last(), Tfcompromisoprov::kNoEncontrado);
    EXPECT_TRUE(c.isNull());
}

TEST_F(SupplierCommitmentsTest, TheSupplierIsPickedInTheSupplierSearch) {
    // Takes the place of the supplier search and notes the search text at the moment it opens.
    // Reading it later would not do, because the text is empty again by then.
    Relevo busqueda("Tfbuscprove", [] { return fdmter->busqueda_tercero; });
    auto c = compromiso("0");
    escriba(c, c->ENit, "?ace");
    EXPECT_EQ(busqueda.vistos, QStringList{"ace"});
    EXPECT_TRUE(fdmter->busqueda_tercero.isEmpty());
    EXPECT_TRUE(c->CComproprov->field("COPR_NIT").isNull());
    // Plays the part of the search returning a choice: the supplier is left in the data module and
    // the activation picks it up and clears it.
    fdmter->nit_elegido = "830112233";
    c->runActivation();
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_EQ(c->CComproprov->field("COPR_NIT").asString(), "830112233");
    EXPECT_EQ(c->LNombre->text(), fdmter->nombre_proveedor("830112233"));
    escriba(c, c->ENit, "12");   // not a supplier: no name
    EXPECT_TRUE(c->LNombre->text().isEmpty());
}

TEST_F(SupplierCommitmentsTest, TheReportListsTheFromSupplierAndClosesTheList) {
    // This local date hides the fixture's hoy() for the rest of the test.
    const QDate hoy = QDate::currentDate();
    // Of these three only the first may be printed: the second is done and the third belongs to
    // another supplier. All are dated today, which always lies within the proposed month.
    compromiso_en(kProveedor, hoy, "Renovar contrato marco", "N");
    compromiso_en(kProveedor, hoy, "Entregar ficha técnica", "S");
    compromiso_en("830112233", hoy, "Cotizar lámina galvanizada", "N");

    auto vacio = lista("52789456");
    vacio->BReporte->click();
    vacio->BImprimir->click();
    // Without data no dialog is scripted because none may open. The panel is hidden and the list
    // stays, so the test closes it.
    EXPECT_EQ(guion.last(), Tfbusccomproprv::kSinDatos);
    EXPECT_FALSE(vacio->PReporte->isVisibleTo(vacio));
    vacio->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto w = lista();
    w->BReporte->click();
    EXPECT_TRUE(w->PReporte->isVisibleTo(w));
    EXPECT_EQ(w->ENitDesde->text(), kProveedor);
    // The panel proposes the whole current month: in February 2025 it would run from 2025/02/01 to
    // 2025/02/28.
    EXPECT_EQ(w->DTDesde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(w->DTHasta->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("compromisos.pdf");
    // Both dialogs are scripted before the click, in the order they appear: the page setup is
    // accepted, then the preview is written out. An ASSERT that fails inside a handler leaves only
    // that handler, not the test.
    guion.modal([](kit::Window* v) {
        auto* f = qobject_cast<page::TdtSetupForm*>(v);
        ASSERT_TRUE(f);
        f->findChild<QPushButton*>("bbtnOK")->click();
    });
    guion.modal([&](kit::Window* v) {
        auto* p = qobject_cast<page::TFormMyPreview*>(v);
        ASSERT_TRUE(p);
        ASSERT_TRUE(page::writePdf(p->document(), pdf));
    });
    w->BImprimir->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Unlike the run without data, a printed report closes the list.
    EXPECT_TRUE(w.isNull());
    const QString texto = runTool("pdftotext", {"-layout", pdf, "-"});
    const QString fechas = hoy.toString("yyyy/MM/") + "01..." + QDate(hoy.year(), hoy.month(), hoy.daysInMonth()).toString("yyyy/MM/dd");
    // The heading repeats the supplier because the range starts and ends with the same one. The
    // loop variable hides the fixture's `s`.
    for (const QString& s : {QString("Distribuidora Velmora S.A.S."), QString("Compromisos"),
                             "Compromisos de proveedores:" + kProveedor + "..." + kProveedor + " Fechas:" + fechas,
                             QString("Renovar contrato marco"), QString("Impreso por:")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("Cotizar"));        // another supplier
    EXPECT_FALSE(texto.contains("ficha técnica"));  // done, not included
}

} // namespace
