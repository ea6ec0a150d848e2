// "Directorio de proveedores" and "Artículos por proveedor" offscreen on the demo suppliers
// of the test company: bound ranges with their fill-ins, group headings, the contact book,
// keys whatever the modifiers, the print job's texts and the titled export.

#include "report_fixture.h"

#include "reports/cataterceros.h"
#include "reports/rngartiprov.h"
#include "platform/grid/grid.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QMdiSubWindow>

using namespace shelltest;
using namespace informestest;

namespace {

// Delivers a focus event straight to the widget, without moving the real focus, which is
// unreliable offscreen. sendEvent() returns after the handlers have run and does not take
// ownership, so the event can live on the stack.
void foco(QWidget* w, QEvent::Type t) {
    QFocusEvent e(t);
    QCoreApplication::sendEvent(w, &e);
}

// Gives the tests of both supplier windows a scripted printer whose jobs can be read back as text.
// A test opens a window with ventana(), compares the query or its rows, sends it to the printer
// and looks for texts in the recorded document.
struct SupplierDirectoryTest : WindowTest {
    QTemporaryDir dir;
    page::PrinterScript impresoras;

    void SetUp() override {
        WindowTest::SetUp();
        impresoras.install("Laser", {}, true);
    }
    // A template because the two window classes under test are opened and checked in the same way.
    template <class W>
    QPointer<W> ventana() {
        auto w = abra<W>(s);
        EXPECT_TRUE(w && w->construida());
        return w;
    }
    // For tests that print once: it expects exactly one job. With none it returns an empty text,
    // so the test fails on its checks and does not read the last element of an empty list.
    QString impreso() const {
        EXPECT_EQ(impresoras.jobs().size(), 1);
        return impresoras.jobs().isEmpty() ? QString() : texto(impresoras.jobs().last().document);
    }
};

TEST_F(SupplierDirectoryTest, DirectoryByNameListsTheRangeUnderItsGroupWithTheJobTexts) {
    auto w = ventana<Tfcataterceros>();
    EXPECT_EQ(w->windowTitle(), "Directorio de proveedores");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(372, 231)));
    EXPECT_FALSE(w->BExportar);   // no export
    EXPECT_EQ(w->BSalir->text(), "Esc:Salir");
    EXPECT_EQ(w->gdesde->count(), 3);   // empty, 01, 02
    // The second option orders by name, and the bounds then apply to terc_nom and no longer to the
    // tax id.
    w->Ordenamiento->opcion(1)->setChecked(true);
    w->EDesde->setText("A");
    w->EHasta->setText("B");
    const auto c = w->compone_consulta();
    EXPECT_TRUE(c.sql.contains("en_rango(terc_nom, :DESDE, :HASTA) = 1")) << c.sql.toStdString();
    EXPECT_FALSE(c.sql.contains("grpr_cod >="));   // open groups add no condition
    EXPECT_TRUE(c.sql.endsWith(" order by g.grpr_cod, terc_nom"));
    // Read before printing, because the print run below closes the window.
    EXPECT_EQ(filas(lea(w), {"TERC_NOM"}), QStringList{"Aceros del Meta S.A.S."});

    a_impresora(guion, w, "Output Options");
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(impresoras.jobs().size(), 1);
    // The job carries this fixed title and not the window's. The range shows inside the page, as
    // "Orden:Nombre:A...B".
    EXPECT_EQ(impresoras.jobs().first().title, "ReportPrinter Report");
    const QString t = impreso();
    EXPECT_TRUE(t.contains("Grupo: 01 Proveedores generales")) << t.toStdString();
    EXPECT_TRUE(t.contains("Aceros del Meta S.A.S."));
    EXPECT_TRUE(t.contains("(601) 555 2300"));
    EXPECT_TRUE(t.contains("Laura Méndez"));
    EXPECT_TRUE(t.contains("Orden:Nombre:A...B"));
    EXPECT_FALSE(t.contains("Laboratorios Brisa"));
}

TEST_F(SupplierDirectoryTest, ALoneFirstSupplierOrGroupStandsForItselfAndAnEmptyRangePrintsEmpty) {
    auto w = ventana<Tfcataterceros>();
    // Leaving "Hasta:" empty copies "Desde:".
    w->EDesde->setText("830112233");
    // The box is empty when the event arrives; that is the case in which the first bound is
    // copied.
    foco(w->EHasta, QEvent::FocusOut);
    EXPECT_EQ(w->EHasta->text(), "830112233");
    EXPECT_EQ(filas(lea(w), {"TERC_NIT"}), QStringList{"830112233"});
    // Also when "Hasta:" was never left.
    w->EDesde->setText("800456789");
    // The step before left 830112233 here. Without the clear the range would run from 800456789 to
    // that value and could list more than one supplier.
    w->EHasta->clear();
    EXPECT_EQ(filas(lea(w), {"TERC_NIT"}), QStringList{"800456789"});

    // A first group alone: that group only, shown in the last box too.
    w->EDesde->clear();
    w->EHasta->clear();
    elija(w->gdesde, "02");
    const auto c = w->compone_consulta();
    EXPECT_TRUE(c.sql.contains(" and g.grpr_cod >= :GDESDE and g.grpr_cod <= :GHASTA"));
    // Checked after compone_consulta(), which has to fill in the last group when just the first
    // was chosen. The same value closes the condition, so the list stays within group 02.
    EXPECT_EQ(w->ghasta->currentData().toString(), "02");
    EXPECT_EQ(filas(lea(w), {"GRPR_COD", "TERC_NIT"}),
              (QStringList{"02|52789456", "02|79456123", "02|830112233"}));

    // A range without suppliers prints an empty report, no message.
    w->EDesde->setText("9999");
    w->EHasta->setText("9999");
    // The run still makes a job: impreso() below expects one, and its text has no group heading.
    a_impresora(guion, w, "Output Options");
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"TdtSetupForm"});   // the options dialog, no message
    EXPECT_FALSE(impreso().contains("Grupo:"));
}

TEST_F(SupplierDirectoryTest, KeysWhateverTheModifiersAndTheTitleComposedOnEnteringItsBox) {
    {
        auto w = ventana<Tfcataterceros>();
        // Control is held on purpose: the window has to close on Escape even with a modifier
        // pressed.
        tecla(w->EDesde, Qt::Key_Escape, Qt::ControlModifier);
        EXPECT_TRUE(w.isNull());
    }
    {
        auto w = ventana<Tfcataterceros>();
        w->EDesde->setText("900123456");
        foco(w->ETit, QEvent::FocusIn);
        // There is no last bound yet, so the title ends in the dots. Entering the title box does
        // not copy the first bound; leaving "Hasta:" does that.
        EXPECT_EQ(w->ETit->text(), "Orden:NIT:900123456...");
        w->ETit->setText("Mi directorio");
        foco(w->ETit, QEvent::FocusIn);
        EXPECT_EQ(w->ETit->text(), "Mi directorio");   // a typed title stays
        // Enter in the title box runs.
        a_impresora(guion, w, "Output Options", [&] { tecla(w->ETit, Qt::Key_Return); });
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(impreso().contains("Mi directorio"));
    }
    // Shift+F2 runs too; the contact book prints a card per supplier.
    auto w = ventana<Tfcataterceros>();
    w->CkContacto->setChecked(true);
    // The same tax id in both boxes leaves one supplier, which the count of cards below depends
    // on.
    w->EDesde->setText("900123456");
    w->EHasta->setText("900123456");
    EXPECT_EQ(w->nombre_reporte(), "agendaprov");
    a_impresora(guion, w, "Output Options", [&] { tecla(w->EDesde, Qt::Key_F2, Qt::ShiftModifier); });
    EXPECT_TRUE(w.isNull());
    // Two jobs by now, as the one printed in the block above is still on the list. That is why
    // this part reads the last job directly and does not use impreso(), which expects one.
    ASSERT_EQ(impresoras.jobs().size(), 2);
    const page::Document& d = impresoras.jobs().last().document;
    const QString t = texto(d);
    EXPECT_TRUE(t.contains("Contacto: Laura Méndez")) << t.toStdString();
    EXPECT_TRUE(t.contains("NIT: 900123456"));
    EXPECT_TRUE(t.contains("Grupo: 01 Proveedores generales"));
    int tarjetas = 0;
    // Counts the rectangles on the first page: holds_alternative() adds 1 for a RectOp and 0 for
    // any other operation. One supplier gives one card, drawn as one rectangle.
    for (const page::Op& op : d.pages.front().ops) tarjetas += std::holds_alternative<page::RectOp>(op);
    EXPECT_EQ(tarjetas, 1);
}

TEST_F(SupplierDirectoryTest, ArticlesPerSupplierLeaveOutSuppliersWithoutArticlesAndExportTitled) {
    auto w = ventana<Tfrngartiprov>();
    EXPECT_EQ(w->windowTitle(), "Artículos por proveedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(372, 231)));
    EXPECT_EQ(w->BExportar->text(), "F4:Exportar");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Artixprov");
    const auto c = w->compone_consulta();
    EXPECT_EQ(w->EDesde->text(), "0");
    EXPECT_EQ(w->EHasta->text(), "zz");
    EXPECT_TRUE(c.sql.contains("en_rango(t.terc_nit, :DESDE, :HASTA) = 1"));
    EXPECT_TRUE(c.sql.endsWith(" order by t.terc_nit, arti_des"));
    // 52789456 has a supplier row but no articles.
    QStringList nits = filas(lea(w), {"TERC_NIT"});
    nits.removeDuplicates();
    EXPECT_EQ(nits, (QStringList{"79456123", "800456789", "830112233", "900123456"}));

    w->EDesde->setText("900123456");
    // Composing the query above filled this box with "zz". Left there, the range would run on past
    // 900123456; cleared, the first supplier stands for itself.
    w->EHasta->clear();
    a_impresora(guion, w, "Output Options");
    EXPECT_TRUE(w.isNull());
    const QString t = impreso();
    EXPECT_TRUE(t.contains("Proveedor: 900123456 Aceros del Meta S.A.S.")) << t.toStdString();
    EXPECT_TRUE(t.contains("AM-MAR16"));
    EXPECT_TRUE(t.contains("24,000.00"));
    EXPECT_FALSE(t.contains("CA-1/4X2"));

    // A new window, since the print run destroyed the one `w` pointed to.
    w = ventana<Tfrngartiprov>();
    const QString cadenas = exporte_hoja(guion, dir, w);
    EXPECT_TRUE(w.isNull());
    en_orden(cadenas, Tfrngartiprov::kTitulosExportacion);
    EXPECT_EQ(Tfrngartiprov::kTitulosExportacion.size(), 13);
    EXPECT_TRUE(cadenas.contains(">AM-TH-1402<"));

    // No rows: the message, and the window closes.
    w = ventana<Tfrngartiprov>();
    // The supplier without articles, alone in the range. The directory window prints an empty
    // report in such a case, whereas this one shows a message and prints nothing.
    w->EDesde->setText("52789456");
    tecla(w->EDesde, Qt::Key_Return);
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(w.isNull());
}

} // namespace
