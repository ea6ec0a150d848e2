// A source document's number typed into a purchase capture's reference box and left with
// Enter or Tab, through real key events: the document's lines are fetched, asking what the
// fetch asks; a number the box refuses keeps the cursor in the box.

#include "sesion.h"
#include "support/boxes.h"

#include "platform/kit/dialogs_real.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/remiprov.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

using namespace shelltest;

const QString kTodas =
    QStringLiteral("Puede traer solamente los items de la Bodega 01 o todos los items de la orden. Traer todos los items?");

struct Caja {
    const char* nombre;
    std::function<TMarcoCompra*()> nueva;
    const char* caja;        // the reference box's object name
    const char* texto;       // typed into it
    QStringList preguntas;   // what the fetch asks, each answered Sí
    const char* linea;       // the lines' column prefix
    QString esperada;        // the fetched line: article and quantity
};

struct ReferenciaTest : WindowTest {
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        for (int tipo : {21, 22, 23, 25})
            db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'N', "
                    "'N') matching (tido_cod, pref_pre)",
                    {tipo});
        // One source of each type, of supplier 900123456 in warehouse 01, each with one
        // line of 1001 in a quantity of its own.
        db.exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                "ordc_validez, ordc_aprobado, ordc_anulado, ordc_diaspago) values (917, '900123456', 23, '0001', '01', "
                "'000017', current_date - 1, 30, 'S', 'N', 30)");
        db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                "ocde_factor, ocde_prunit, ocde_dtoporc, ocde_codbar) values (917, 1, '1001', '01', 2, 'UNIDAD', 1, 10, 0, "
                "'1001')");
        db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
                "repr_aprobado, repr_anulado) values (921, '900123456', 22, '0001', '01', '000021', current_date - 1, "
                "'S', 'N')");
        db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
                "rpvd_factor, rpvd_prunit, rpvd_codbar, rpvd_facturado) values (921, 1, '1001', '01', 3, 'UNIDAD', 1, 10, "
                "'1001', 0)");
        db.exec("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, copr_numero, "
                "copr_fecha, copr_anulado) values (907, '900123456', 25, '0001', '01', '000007', current_date, 'N')");
        db.exec("insert into cotizaciones_proveedor_det (copr_id, cprd_item, arti_cod, bode_cod, cprd_cant, cprd_unidad, "
                "cprd_prunit, cprd_dtoporc, cprd_factor) values (907, 1, '1001', '01', 5, 'UNIDAD', 250, 0, 1)");
        // The invoice moves no stock itself, so that its lines feed a delivery.
        ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", "NO");
        db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                "faco_vence, faco_anulado) values (951, '01', '900123456', 21, '0001', '000051', current_date, "
                "current_date, 'N')");
        db.exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
                "fcde_factor, fcde_prunit, fcde_codbar) values (951, 1, '1001', '01', 4, 'UNIDAD', 1, 10, '1001')");
    }
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
                 QString::fromUtf8(valor)});
        s.dm->cargue_configuracion();
    }
    QPointer<TMarcoCompra> abra_con_proveedor(const std::function<TMarcoCompra*()>& nueva) {
        QPointer<TMarcoCompra> w = abra(s, nueva());
        if (!w) return w;
        if (!w->maestro->isEditing()) w->maestro->edit();
        w->maestro->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
        QApplication::setActiveWindow(s.principal);
        return w;
    }
    // `texto` typed into the box over what it showed, and left with `tecla`.
    static void teclee(QLineEdit* caja, const QString& texto, Qt::Key tecla) {
        caja->setFocus();
        QApplication::processEvents();
        caja->selectAll();
        QTest::keyClicks(caja, texto);
        QTest::keyClick(caja, tecla);
        QApplication::processEvents();
    }
    static QStringList lineas(TMarcoCompra* w, const char* prefijo) {
        QStringList out;
        const QString cant = QString::fromLatin1(prefijo) + QStringLiteral("_CANT");
        for (w->lineas->first(); !w->lineas->eof(); w->lineas->next())
            out << w->lineas->field(QStringLiteral("ARTI_COD")).asString() + u' ' +
                       w->lineas->field(cant).asDecimal().toString(2);
        return out;
    }
};

constexpr Qt::Key kTeclas[] = {Qt::Key_Return, Qt::Key_Tab};

// Every reference box a capture fetches from by its number: typed and left by keys, the
// source's lines come, after the questions the fetch asks.
TEST_F(ReferenciaTest, ATypedNumberLeftByEnterOrTabFetchesItsDocument) {
    const Caja casos[] = {
        {"invoice's order", [] { return new Tffactcomp; }, "DBOrden", "0001000017", {kTodas}, "FCDE", "1001 2.00"},
        {"invoice's delivery", [] { return new Tffactcomp; }, "DBRemision", "0001000021", {}, "FCDE", "1001 3.00"},
        {"invoice's quotation", [] { return new Tffactcomp; }, "DBCotizaci", "0001000007", {}, "FCDE", "1001 5.00"},
        {"delivery's quotation", [] { return new Tfremiprov; }, "DBCotizaci", "0001000007", {}, "RPVD", "1001 5.00"},
        {"delivery's invoice", [] { return new Tfremiprov; }, "DBFactura", "0001000051", {kTodas}, "RPVD", "1001 4.00"},
        {"order's quotation", [] { return new Tfordencomp; }, "NroCot", "0001000007", {}, "OCDE", "1001 5.00"},
    };
    for (const Caja& c : casos)
        for (Qt::Key tecla : kTeclas) {
            SCOPED_TRACE(std::string(c.nombre) + (tecla == Qt::Key_Tab ? " by Tab" : " by Enter"));
            auto w = abra_con_proveedor(c.nueva);
            ASSERT_TRUE(w);
            auto* caja = w->findChild<QLineEdit*>(QString::fromLatin1(c.caja));
            ASSERT_TRUE(caja);
            const qsizetype antes = guion.texts().size();
            for (qsizetype i = 0; i < c.preguntas.size(); ++i) guion.yes();
            teclee(caja, QString::fromLatin1(c.texto), tecla);
            EXPECT_EQ(guion.texts().mid(antes), c.preguntas);
            EXPECT_EQ(lineas(w, c.linea), QStringList{c.esperada});
            w->done(kit::Cancelled);
        }
}

// The delivery's order box fetches by its number only once an order was picked alone: a
// second order typed there replaces the first one's lines.
TEST_F(ReferenciaTest, TheDeliverysOrderBoxFetchesAfterASinglePick) {
    db.exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
            "ordc_validez, ordc_aprobado, ordc_anulado, ordc_diaspago) values (918, '900123456', 23, '0001', '01', "
            "'000018', current_date - 1, 30, 'S', 'N', 30)");
    db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
            "ocde_factor, ocde_prunit, ocde_dtoporc, ocde_codbar) values (918, 1, '1002', '01', 6, 'UNIDAD', 1, 4, 0, "
            "'1002')");
    auto w = abra_con_proveedor([] { return new Tfremiprov; });
    ASSERT_TRUE(w);
    auto* caja = w->findChild<QLineEdit*>(QStringLiteral("DBOrden"));
    ASSERT_TRUE(caja);
    // Typed before any pick: nothing is fetched.
    teclee(caja, QStringLiteral("0001000018"), Qt::Key_Return);
    EXPECT_TRUE(lineas(w, "RPVD").isEmpty());
    // The picker's single choice, then the other order typed and left by Tab.
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfdocxproveedor*>(v);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->CDocumentos->locate("NUMERO", QStringLiteral("000017")));
        p->seleccione();
    });
    guion.yes();
    static_cast<Tfremiprov*>(w.data())->consolide(23);
    EXPECT_EQ(lineas(w, "RPVD"), QStringList{"1001 2.00"});
    guion.yes();   // the lines replaced
    guion.yes();   // every warehouse
    teclee(caja, QStringLiteral("0001000018"), Qt::Key_Tab);
    EXPECT_EQ(lineas(w, "RPVD"), QStringList{"1002 6.00"});
}

// A number the box refuses, with its message, leaves the cursor in that box (emptied where
// the rule empties it), by Enter and by Tab: the next keys typed correct it.
TEST_F(ReferenciaTest, ARefusedNumberKeepsTheCursorInItsBox) {
    ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "NO");
    ajuste("COMPRAS", "FACTURAS", "ORDEN DE COMPRA OBLIGATORIA", "SI");
    struct Rechazo {
        const char* nombre;
        std::function<TMarcoCompra*()> nueva;
        const char* caja;
        QString mensaje;
        QString queda;   // what the box shows afterwards
    };
    const Rechazo casos[] = {
        {"return's invoice", [] { return new Tfdevolcomp; }, "DBFactura", Tfdevolcomp::kFacturaNoEncontrada, {}},
        {"invoice's order", [] { return new Tffactcomp; }, "DBOrden", QStringLiteral("Orden no encontrada."),
         QStringLiteral("0001999999")},
    };
    for (const Rechazo& c : casos)
        for (Qt::Key tecla : kTeclas) {
            SCOPED_TRACE(std::string(c.nombre) + (tecla == Qt::Key_Tab ? " by Tab" : " by Enter"));
            auto w = abra_con_proveedor(c.nueva);
            ASSERT_TRUE(w);
            auto* caja = w->findChild<QLineEdit*>(QString::fromLatin1(c.caja));
            ASSERT_TRUE(caja);
            const QString nit = w->maestro->field(QStringLiteral("TERC_NIT")).asString();
            {
                // A real box, as the user sees it: its closing gives the focus back.
                kit::dialogs::showRealBoxes(guion);
                testsupport::BoxAnswerer cajas;
                teclee(caja, QStringLiteral("0001999999"), tecla);
                kit::dialogs::showRealBoxes(guion, false);
                EXPECT_EQ(cajas.texts(), QStringList{c.mensaje});
            }
            EXPECT_EQ(caja->text(), c.queda);
            EXPECT_EQ(QApplication::focusWidget(), caja);
            // The next keys go to the box, not to another control.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0001"));
            EXPECT_EQ(caja->text(), QStringLiteral("0001"));
            EXPECT_EQ(w->maestro->field(QStringLiteral("TERC_NIT")).asString(), nit);
            w->done(kit::Cancelled);
        }
}

} // namespace
