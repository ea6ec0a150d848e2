// The purchase captures and the voucher editor on the small screens the offices use (a main
// window filling 1024 x 768 and 1366 x 768), in the states they take once opened: a supplier
// of a 60-character name typed in, twenty lines worth some thousands of millions, a field of
// the right-hand column focused; the voucher editor with its document boxes shown. The
// window keeps the width it opened with (a long name shows its start in its own box), and
// nothing is cut: every figure, date and caption shows whole and in view, no part of the
// body scrolls sideways (windowcheck::problems, frameProblems).

#include "apertura.h"
#include "support/screens.h"
#include "support/settle.h"
#include "window_check.h"

#include "accounting/edtmovimien.h"
#include "platform/ds/dataset.h"
#include "platform/kit/form.h"
#include "platform/kit/window.h"
#include "purchasing/captura_compra.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::IsEmpty;

// Sixty characters, the longest supplier names the offices keep.
const QString kNombreLargo =
    QStringLiteral("DISTRIBUIDORA NACIONAL DE ACEROS, TORNILLERIA Y HERRAJES SAS");

struct ValoresLargos : ::testing::TestWithParam<QSize> {
    recorrido::Escena e;
    void SetUp() override {
        ASSERT_EQ(kNombreLargo.size(), 60);
        e.s.dm->Velmora.exec(QStringLiteral("update terceros set terc_nom = ? where terc_nit = '900123456'"), {kNombreLargo});
        ASSERT_TRUE(testsupport::fillScreen(e.s.principal, GetParam())) << "no test screen of that size";
        windowcheck::allowScrollingUpAndDown(true);
    }
    void TearDown() override { windowcheck::allowScrollingUpAndDown(false); }
    std::string pantalla() const { return std::to_string(GetParam().width()) + "x" + std::to_string(GetParam().height()); }

    QPointer<QWidget> abra(const char* clase) {
        bool quieta = false;
        QPointer<QWidget> w = e.abra(QString::fromLatin1(clase), quieta);
        if (!w || !quieta) ADD_FAILURE() << clase << " at " << pantalla() << ": did not open and settle";
        return quieta ? w : nullptr;
    }
    static int ancho(QWidget* w) {
        auto* kw = qobject_cast<kit::Window*>(w);
        return kw && kw->subWindow() ? kw->subWindow()->width() : w->width();
    }
    // What the user sees wrong now: the window's frame and every widget's text.
    static QStringList defectos(QWidget* w) {
        testsupport::settles(w, recorrido::kQuietudMs);
        return windowcheck::frameProblems(w) + windowcheck::problems(w);
    }
};

// The five purchase captures (the delivery and the invoice first): the supplier typed by
// keys, twenty lines of 243,338,351.90 (4,866,767,038.00 before tax); the window as wide as
// it opened, every figure and date whole.
TEST_P(ValoresLargos, APurchaseCaptureKeepsItsWidthAndItsFiguresWhole) {
    // The return takes articles not invoiced (its cost typed).
    e.s.dm->Velmora.exec(QStringLiteral(
        "update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values ('COMPRAS', "
        "'DEVOLUCIONES', 'PERMITIR DEVOLVER ARTICULOS NO FACTURADOS', 'SI') matching (conf_modulo, conf_categoria, conf_propiedad)"));
    e.s.dm->cargue_configuracion();
    const struct {
        const char* clase;
        const char* linea;    // its lines' column prefix
        const char* nit;      // the supplier's box
        const char* nombre;   // the box showing the supplier's name
    } capturas[] = {{"Tfremiprov", "RPVD_", "DBNit", "ENombre"},
                    {"Tffactcomp", "FCDE_", "DBNit", "ENombre"},
                    {"Tfordencomp", "OCDE_", "Nit", "Edit1"},
                    {"Tfdevolcomp", "DVCD_", "DBNit", "ENombre"},
                    {"Tfcoticomp", "CPRD_", "Nit", "Edit1"}};
    for (const auto& [clase, linea, caja_nit, caja_nombre] : capturas) {
        SCOPED_TRACE(std::string(clase) + " at " + pantalla());
        QPointer<QWidget> w = abra(clase);
        ASSERT_TRUE(w);
        auto* c = qobject_cast<TMarcoCompra*>(w.data());
        ASSERT_TRUE(c);
        const int abierta = ancho(w);
        EXPECT_THAT(defectos(w), IsEmpty()) << "as it opened";

        auto* nit = c->findChild<QLineEdit*>(QString::fromLatin1(caja_nit));
        ASSERT_TRUE(nit);
        nit->setFocus();
        QTest::keyClicks(nit, QStringLiteral("900123456"));
        QTest::keyClick(nit, Qt::Key_Tab);
        QApplication::processEvents();
        auto* nombre = w->findChild<QLineEdit*>(QString::fromLatin1(caja_nombre));
        ASSERT_TRUE(nombre);
        ASSERT_EQ(nombre->text(), kNombreLargo);
        EXPECT_EQ(nombre->cursorPosition(), 0);   // shows its start
        const QString prefijo = QString::fromLatin1(linea);
        for (int i = 0; i < 20; ++i) {
            c->lineas->append();
            c->lineas->field(prefijo + QStringLiteral("CODBAR")) = QStringLiteral("1001");
            c->lineas->field(prefijo + QStringLiteral("CANT")) = QStringLiteral("1");
            c->lineas->field(prefijo + QStringLiteral("PRUNIT")) = QStringLiteral("243338351.90");
            c->lineas->post();
        }
        QApplication::processEvents();
        auto* total = w->findChild<QLineEdit*>(QStringLiteral("DBTotal"));
        ASSERT_TRUE(total);
        EXPECT_THAT(total->text().toStdString(), ::testing::MatchesRegex("[1-9],[0-9]{3},[0-9]{3},[0-9]{3}\\.[0-9]{2}"));
        EXPECT_EQ(ancho(w), abierta) << "the window kept the width it opened with";
        EXPECT_THAT(defectos(w), IsEmpty()) << "with the supplier and twenty lines";

        // A field of the right-hand column focused: nothing scrolls sideways to show it.
        for (const char* derecha : {"DBNumprov", "DBTermpago", "DBExtra"})
            if (auto* d = w->findChild<QWidget*>(QString::fromLatin1(derecha)); d && d->isVisible()) {
                d->setFocus();
                QApplication::processEvents();
                EXPECT_THAT(defectos(w), IsEmpty()) << derecha << " focused";
            }
        e.cierre();
    }
}

// The voucher editor on a voucher of the walk (its amounts in the thousands of millions),
// its document boxes shown as a third-party account's line shows them.
TEST_P(ValoresLargos, TheVoucherEditorWithItsDocumentBoxesShowsItsFiguresWhole) {
    recorrido::llene_a_lo_ancho(e.s.dm->Velmora);
    QPointer<QWidget> w = abra("Tfedtmovimien");
    ASSERT_TRUE(w);
    auto* v = qobject_cast<Tfedtmovimien*>(w.data());
    ASSERT_TRUE(v);
    const int abierta = ancho(w);
    EXPECT_THAT(defectos(w), IsEmpty()) << "as it opened at " << pantalla();
    v->partes[0].PDocumento->show();
    QApplication::processEvents();
    EXPECT_GE(ancho(w), abierta);
    EXPECT_THAT(defectos(w), IsEmpty()) << "with the document boxes at " << pantalla();
}

INSTANTIATE_TEST_SUITE_P(Pantallas, ValoresLargos, ::testing::Values(QSize(1024, 768), QSize(1366, 768)),
                         [](const auto& info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

} // namespace
