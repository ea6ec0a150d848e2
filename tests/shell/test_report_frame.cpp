// The report frame with a small report of its own: cut-off date, supplier pickers, keys,
// the wait panel during the request and the printed texts.

#include "sesion.h"

#include "platform/kit/window.h"
#include "platform/page/output.h"
#include "shell/fdm.h"
#include "shell/informe.h"
#include "shell/registro_ventanas.h"
#include "support/opening.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

namespace {

// A small supplier report built on the shared report frame, and the tests that work it from
// opening to printed file. The constructor first makes the group that holds the boxes, then gives
// the frame callbacks for the query, the title and the columns, and opens the window last.
// Supplier picks arrive through a shared id field, which the window moves into one of its boxes
// when it is activated. Printing runs the callbacks, so the values in the boxes at that moment
// decide what is printed.
class Fterceros : public VentanaInforme {
public:
    QLineEdit *NitIni, *NitFin;
    // Set each time the query callback runs, so that a test can tell whether the wait panel was
    // visible at that moment.
    bool panel_en_consulta = false;

    Fterceros() : VentanaInforme(nullptr, QStringLiteral("Fterceros"), QStringLiteral("Terceros")) {
        auto* g = grupo(QStringLiteral("Rangos"));
        corte(g);
        NitIni = new QLineEdit(g);
        NitFin = new QLineEdit(g);
        // The cast is unchecked and relies on the group made by the frame having a form layout.
        static_cast<QFormLayout*>(g->layout())->addRow(QStringLiteral("Desde:"), NitIni);
        static_cast<QFormLayout*>(g->layout())->addRow(QStringLiteral("Hasta:"), NitFin);
        seleccionable(NitIni, Elegible::Proveedor, false);
        // In the test below, a pick made with no box double-clicked lands in this box, the one
        // registered with true.
        seleccionable(NitFin, Elegible::Proveedor, true);
        titulo();
        // Called when the report is requested, not when it is assigned, so it reads the boxes as
        // they stand then. The two values travel as named parameters and not as part of the
        // statement.
        consulta = [this] {
            panel_en_consulta = Panel5->isVisible();
            return Consulta{QStringLiteral("select terc_nit, terc_nom from terceros where terc_nit between :A and :B "
                                           "order by terc_nit"),
                            {{QStringLiteral("A"), NitIni->text()}, {QStringLiteral("B"), NitFin->text()}}};
        };
        // Composed on request as well, so the title carries the cut-off date in the box at that
        // time.
        compone_titulo = [this] { return QStringLiteral("Terceros al ") + fecha_corte().toString("yyyy/MM/dd"); };
        disene = [](page::Listing& l) {
            l.addColumn(QStringLiteral("TERC_NIT"), QStringLiteral("Nit"), 1);
            l.addColumn(QStringLiteral("TERC_NOM"), QStringLiteral("Nombre"), 3);
        };
        exportacion(QStringLiteral("Terceros"), {QStringLiteral("TERC_NIT"), QStringLiteral("TERC_NOM")});
        botones();
        // Comes after the boxes, callbacks and buttons are in place. The test checks that the
        // window opens from this size.
        abra_informe({300, 250});
    }
};

using ReportFrameTest = WindowTest;

TEST_F(ReportFrameTest, CutOffSupplierPicksKeysAndThePrintedTexts) {
    s.dm->Velmora.exec("insert into terceros (terc_nit, terc_nom, terc_prov) values ('800', 'Proveedor uno', 'S')");
    // The pointer returned turns null when the window is destroyed, and the tests use this to see
    // whether a key closed it.
    auto w = abra<Fterceros>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(300, 250)));
    EXPECT_EQ(w->EFecCorte->text(), QDate::currentDate().toString("yyyy/MM/dd"));
    EXPECT_TRUE(w->Panel5->isHidden());

    // A chosen supplier goes to the "to" box, then to the box double-clicked.
    QString* nit = campos_id::campo(QStringLiteral("Tfdmter.nit_elegido"));
    ASSERT_TRUE(nit);
    *nit = "800";
    // Activation moves the id into a box and empties the shared field, so a later activation does
    // not apply the same pick twice.
    w->runActivation();
    EXPECT_EQ(w->NitFin->text(), "800");
    EXPECT_TRUE(nit->isEmpty());
    int buscadores = 0;
    // Stands in for the supplier search window: it counts how often it is opened and returns an
    // empty window. It is withdrawn right after the double click, so it does not reach other
    // tests.
    ventanas::registre("Tfbuscprove", [&] {
        ++buscadores;
        return static_cast<QWidget*>(new kit::Window);
    });
    // The double click opens the search window and also makes this box the target, so the next
    // pick goes to NitIni and not to NitFin.
    QTest::mouseDClick(w->NitIni, Qt::LeftButton);
    ventanas::retire("Tfbuscprove");
    EXPECT_EQ(buscadores, 1);
    *nit = "800";
    s.dm->articulo_elegido = "A1";   // another kind: no article box here, stays
    w->runActivation();
    EXPECT_EQ(w->NitIni->text(), "800");
    EXPECT_EQ(s.dm->articulo_elegido, "A1");
    s.dm->articulo_elegido.clear();

    // Esc with a modifier or F4 (not bound here) does nothing.
    tecla(w->NitIni, Qt::Key_Escape, Qt::ShiftModifier);
    tecla(w->NitIni, Qt::Key_F4);
    ASSERT_FALSE(w.isNull());

    // F2: the wait panel shows during the request; company, title and user are printed.
    QTemporaryDir dir;
    const QString txt = dir.filePath("r.txt");
    // Queued before F2 because the print dialog opens while that key is handled. It picks output
    // to a file, the path and the text format, then accepts.
    guion.modal([&](kit::Window* f) {
        f->findChild<QRadioButton*>("FileRB")->setChecked(true);
        f->findChild<QLineEdit*>("editFileName")->setText(txt);
        auto* lista = f->findChild<QComboBox*>("cboxFormat");
        lista->setCurrentIndex(lista->findText(page::formatCaption(page::FileFormat::Txt)));
        f->findChild<QPushButton*>("bbtnOK")->click();
    });
    Fterceros* ventana = w.data();
    bool panel = false;
    // A copy of the callback is taken before it is replaced. If the wrapper called the member
    // itself, it would call itself without end.
    const auto consulta = ventana->consulta;
    ventana->consulta = [&, consulta] {
        auto c = consulta();
        // Copied into a local because the window is gone by the time the flag is checked.
        panel = ventana->panel_en_consulta;
        return c;
    };
    tecla(w->NitIni, Qt::Key_F2);
    EXPECT_TRUE(panel);
    // The window closes itself after printing, so nothing below may use it.
    EXPECT_TRUE(w.isNull());
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // Both boxes hold 800 by now, so the range is that one supplier.
    EXPECT_TRUE(texto.contains("Proveedor uno"));
    EXPECT_TRUE(texto.contains("Terceros al " + QDate::currentDate().toString("yyyy/MM/dd")));
    EXPECT_TRUE(texto.contains("Distribuidora Velmora"));
    EXPECT_TRUE(texto.contains(s.dm->nombre_usuario)) << texto.toStdString();
}

TEST_F(ReportFrameTest, EscClosesWithoutModifiers) {
    auto w = abra<Fterceros>(s);
    ASSERT_TRUE(w);
    // Escape with Ctrl must leave the window open; the plain key that follows then closes it,
    // which shows that the modifier made the difference.
    tecla(w->NitIni, Qt::Key_Escape, Qt::ControlModifier);
    ASSERT_FALSE(w.isNull());
    tecla(w->NitIni, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
}

} // namespace
