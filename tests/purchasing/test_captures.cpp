// What the five purchase captures share as the user types, offscreen through real key
// events: the header totals follow the line being typed (and no step of its typing stays
// behind in them), closing with a line in edit leaves the header alone, refusals name
// fields by their captions and never by their columns, Esc in a cell being edited cancels
// that edit only, and Enter on the cancel question keeps the document.

#include "captura_teclas.h"
#include "sesion.h"
#include "support/boxes.h"
#include "support/screens.h"

#include "platform/grid/grid.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/form.h"
#include "platform/kit/form_list.h"
#include "purchasing/coticomp.h"
#include "purchasing/devolcomp.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/remiprov.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

using namespace shelltest;
using namespace capturatest;

// A capture by its header and line column prefixes.
struct Captura {
    const char* nombre;
    std::function<TMarcoCompra*()> nueva;
    const char* cabecera;   // "FACO_"
    const char* linea;      // "FCDE_"
    const char* tabla;      // of the headers
};

const Captura kCapturas[] = {
    {"invoice", [] { return new Tffactcomp; }, "FACO_", "FCDE_", "FACTURAS_COMPRA"},
    {"delivery", [] { return new Tfremiprov; }, "REPR_", "RPVD_", "REMISION_PROVEEDOR"},
    {"order", [] { return new Tfordencomp; }, "ORDC_", "OCDE_", "ORDENES_COMPRA"},
    {"return", [] { return new Tfdevolcomp; }, "DVCO_", "DVCD_", "DEVOLUCIONES_COMPRAS"},
    {"quotation", [] { return new Tfcoticomp; }, "COPR_", "CPRD_", "COTIZACION_PROVEEDOR"},
};

// Questions answered Sí (a real box's Enter takes its default button otherwise).
QAbstractButton* si(QMessageBox* caja) {
    for (QAbstractButton* b : caja->buttons())
        if (b->text().remove(u'&') == QString::fromUtf8("Sí")) return b;
    return nullptr;
}

struct CapturaTest : WindowTest {
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        db.exec("update proveedor_articulo set pvar_costo = 10 where terc_nit = '900123456' and arti_cod = '1001'");
    }
    // The return takes articles not invoiced, whose cost is typed (restricted to an
    // invoice, the cost is the invoice's and the column is read only).
    void devoluciones_libres() {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('COMPRAS', 'DEVOLUCIONES', 'PERMITIR DEVOLVER ARTICULOS NO FACTURADOS', 'SI') "
                "matching (conf_modulo, conf_categoria, conf_propiedad)");
        s.dm->cargue_configuracion();
    }
    QPointer<TMarcoCompra> abra_captura(const Captura& c) {
        QPointer<TMarcoCompra> w = abra(s, c.nueva());
        if (!w) return w;
        if (!w->maestro->isEditing()) w->maestro->edit();
        w->maestro->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
        QApplication::setActiveWindow(s.principal);
        return w;
    }
    static QString col(const char* prefijo, const char* sufijo) {
        return QString::fromLatin1(prefijo) + QString::fromLatin1(sufijo);
    }
    // A line of 1001 typed through its fields and posted.
    static void linea(TMarcoCompra* w, const Captura& c, const char* cantidad) {
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        w->lineas->field(col(c.linea, "CANT")) = QString::fromLatin1(cantidad);
        w->lineas->post();
    }
    static QString dinero(TMarcoCompra* w, const QString& campo) { return w->maestro->field(campo).asDecimal().toString(2); }
    static QString total(TMarcoCompra* w, const Captura& c) { return dinero(w, col(c.cabecera, "TOTAL")); }
};

// A negative unit cost typed in its cell is refused there in every capture, its message
// in a real box naming the column; the text stays in the cell for correction, the line
// keeps its cost, and the corrected figure is taken.
TEST_F(CapturaTest, ANegativeUnitCostIsRefusedAtItsCell) {
    devoluciones_libres();
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        w->lineas->field(col(c.linea, "CANT")) = QStringLiteral("12.5");
        ds::Field& costo = w->lineas->field(col(c.linea, "PRUNIT"));
        const Decimal antes = costo.asDecimal();
        {
            kit::dialogs::showRealBoxes(guion);
            testsupport::BoxAnswerer cajas;
            teclee_celda(w->rejilla_lineas, col(c.linea, "PRUNIT"), QStringLiteral("-240"));
            kit::dialogs::showRealBoxes(guion, false);
            EXPECT_EQ(cajas.texts(),
                      QStringList{QString::fromUtf8("'-240' no es un valor válido para el campo Costo Unit.: no puede ser "
                                                    "negativo.")});
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_TRUE(w->rejilla_lineas->editorOpen());
        EXPECT_EQ(editor->text(), QStringLiteral("-240"));
        EXPECT_EQ(costo.asDecimal(), antes);
        const qsizetype dichos = guion.texts().size();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("240"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(costo.asDecimal(), Decimal(240));
        EXPECT_EQ(guion.texts().size(), dichos);
        w->lineas->cancel();
        w->done(kit::Cancelled);
    }
}

// A discount percentage typed above 100 is refused in every capture, at the line's cell
// (naming the column as it is titled there) and at the footer's box, so no line and no
// document can carry a negative total; each keeps its discount, and 100 is taken.
TEST_F(CapturaTest, ADiscountAboveAHundredIsRefusedAtItsCellAndBox) {
    devoluciones_libres();
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        linea(w, c, "3");
        w->lineas->edit();
        w->lineas->field(col(c.linea, "PRUNIT")) = 240;
        const QString dto = col(c.linea, "DTOPORC");
        const QString titulo = w->rejilla_lineas->columnByField(dto)->title();
        {
            kit::dialogs::showRealBoxes(guion);
            testsupport::BoxAnswerer cajas;
            teclee_celda(w->rejilla_lineas, dto, QStringLiteral("1000"));
            kit::dialogs::showRealBoxes(guion, false);
            EXPECT_EQ(cajas.texts(),
                      QStringList{QString::fromUtf8("'1000' no es un valor válido para el campo %1: no puede ser mayor "
                                                    "que 100.")
                                      .arg(titulo)});
        }
        EXPECT_TRUE(w->lineas->field(dto).asDecimal().isZero());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("100"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w->lineas->field(dto).asDecimal(), Decimal(100));
        EXPECT_TRUE(w->lineas->field(col(c.linea, "TOTAL")).asDecimal().isZero());
        w->lineas->post();
        // The footer's percentage the same way in its box.
        w->lineas->edit();
        w->lineas->field(dto) = 0;
        w->lineas->post();
        auto* caja = w->findChild<QLineEdit*>(QStringLiteral("DBDtoporc"));
        ASSERT_TRUE(caja);
        {
            kit::dialogs::showRealBoxes(guion);
            testsupport::BoxAnswerer cajas;
            escriba_caja(caja, QStringLiteral("250"));
            kit::dialogs::showRealBoxes(guion, false);
            ASSERT_EQ(cajas.texts().size(), 1);
            EXPECT_TRUE(cajas.texts()[0].startsWith(QStringLiteral("'250' no es un valor válido para el campo ")))
                << cajas.texts()[0].toStdString();
            EXPECT_TRUE(cajas.texts()[0].endsWith(QStringLiteral(": no puede ser mayor que 100.")));
        }
        EXPECT_TRUE(w->maestro->field(col(c.cabecera, "DTOPORC")).asDecimal().isZero());
        EXPECT_EQ(total(w, c), QStringLiteral("856.80")) << "3 x 240.00 and its VAT, no discount";
        w->done(kit::Cancelled);
    }
}

// A code that names no article, typed in a line's cell of every capture and left with Enter
// or Tab: "Código no encontrado" once in a real box, and after "Aceptar" the focus is in
// that cell, emptied, so the code typed next lands there and is taken.
TEST_F(CapturaTest, ARefusedCodeKeepsItsCellForTheNextKeys) {
    devoluciones_libres();
    for (const Captura& c : kCapturas) {
        for (const Qt::Key salida : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(std::string(c.nombre) + (salida == Qt::Key_Tab ? " Tab" : " Enter"));
            auto w = abra_captura(c);
            ASSERT_TRUE(w);
            kit::Grid* g = w->rejilla_lineas;
            const QString codigo = col(c.linea, "CODBAR");
            kit::dialogs::showRealBoxes(guion);
            testsupport::BoxAnswerer cajas;
            escriba_en_celda(g, codigo, QStringLiteral("ZZZ999"));
            QTest::keyClick(QApplication::focusWidget(), salida);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(cajas.texts(), QStringList{QString::fromUtf8("Código no encontrado")});
            EXPECT_TRUE(w->lineas->field(codigo).asString().isEmpty());
            QWidget* foco = QApplication::focusWidget();
            ASSERT_TRUE(foco);
            EXPECT_EQ(foco->parentWidget(), g->viewport())
                << foco->metaObject()->className() << " " << foco->objectName().toStdString();
            EXPECT_TRUE(g->editorOpen());
            EXPECT_EQ(g->currentColumn(), g->columnByField(codigo)->index());
            QTest::keyClicks(foco, QStringLiteral("1001"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(w->lineas->field(codigo).asString(), QStringLiteral("1001"));
            EXPECT_EQ(w->lineas->field(QStringLiteral("ARTI_COD")).asString(), QStringLiteral("1001"));
            EXPECT_EQ(cajas.answered(), 1) << cajas.texts().join(u'|').toStdString();
            kit::dialogs::showRealBoxes(guion, false);
            if (w && w->lineas->isEditing()) w->lineas->cancel();
            if (w) w->done(kit::Cancelled);
        }
    }
}

// A minus sign typed in "Cantidad" is refused at its cell in every capture, naming it; the
// line keeps its quantity, F2 is refused again while the text stays, and nothing is stored.
TEST_F(CapturaTest, ANegativeQuantityIsRefusedAtItsCellAndNothingIsStored) {
    const QString rechazo = QString::fromUtf8("'-12.5' no es un valor válido para el campo Cantidad: no puede ser negativo.");
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        const QString cuenta = QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.tabla));
        const int64_t antes = db.scalar(cuenta).toInt();
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        const QString cantidad = col(c.linea, "CANT");
        kit::dialogs::showRealBoxes(guion);
        testsupport::BoxAnswerer cajas(si);
        teclee_celda(w->rejilla_lineas, cantidad, QStringLiteral("-12.5"));
        EXPECT_EQ(cajas.texts(), QStringList{rechazo});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), QStringLiteral("-12.5"));
        EXPECT_TRUE(w->lineas->field(cantidad).asDecimal().isZero());
        tecla(editor, Qt::Key_F2);
        EXPECT_EQ(cajas.texts(), (QStringList{rechazo, rechazo}));
        kit::dialogs::showRealBoxes(guion, false);
        EXPECT_EQ(db.scalar(cuenta).toInt(), antes);
        if (w) w->done(kit::Cancelled);
    }
}

// Figures typed into a line that the program cannot carry (a thousand million units at
// 999,999,999.99; a thousand at 100,000.00 where its totals could not be worked out) are
// refused whole at the cell in every capture, in Spanish naming "Cantidad": the line keeps
// what it held, and "T O T A L" is always the sum of the lines on screen (also for a figure
// taken). "ESC:Cancelar" then asks and leaves.
TEST_F(CapturaTest, AFigureBeyondReachLeavesTheFooterWithTheLinesOnScreen) {
    devoluciones_libres();
    struct Cifra {
        const char* costo;
        const char* cantidad;
        bool siempre_rechazada;   // whatever the arithmetic can hold: its line amount cannot be held
    };
    const Cifra cifras[] = {{"999999999.99", "1000000000", true}, {"100000", "1000", false}};
    for (const Cifra& cifra : cifras) {
        for (const Captura& c : kCapturas) {
            SCOPED_TRACE(std::string(c.nombre) + " " + cifra.cantidad);
            auto w = abra_captura(c);
            ASSERT_TRUE(w);
            linea(w, c, "1");
            w->lineas->append();
            w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
            teclee_celda(w->rejilla_lineas, col(c.linea, "PRUNIT"), QString::fromLatin1(cifra.costo));
            ASSERT_TRUE(w->lineas->isEditing());
            kit::dialogs::showRealBoxes(guion);
            testsupport::BoxAnswerer cajas(si);
            teclee_celda(w->rejilla_lineas, col(c.linea, "CANT"), QString::fromLatin1(cifra.cantidad));
            const bool rechazada = !cajas.texts().isEmpty();
            if (cifra.siempre_rechazada) {
                EXPECT_TRUE(rechazada);
            }
            for (const QString& t : cajas.texts())
                EXPECT_EQ(t, QString::fromUtf8("'%1' no es un valor válido para el campo Cantidad: las cifras que "
                                               "resultan de él exceden las que se pueden registrar.")
                                 .arg(QString::fromLatin1(cifra.cantidad)));
            ASSERT_TRUE(w->lineas->isEditing());
            EXPECT_EQ(w->lineas->field(col(c.linea, "CANT")).asDecimal(),
                      rechazada ? Decimal() : Decimal(int64_t(QByteArray(cifra.cantidad).toLongLong())));
            // The footer: the lines on screen, the one being typed as it stands.
            const int t = w->lineas->field(col(c.linea, "TOTAL")).index();
            Decimal suma;
            for (int i = 0; i < w->lineas->rowCount(); ++i) suma += w->lineas->value(i, t).toDecimal();
            EXPECT_EQ(total(w, c), suma.toString(2));
            auto* caja = w->findChild<QLineEdit*>(QStringLiteral("DBTotal"));
            ASSERT_TRUE(caja);
            EXPECT_EQ(Decimal::parseTyped(caja->text(), -1).value_or(Decimal(-1)).toString(2), suma.toString(2))
                << caja->text().toStdString();
            // A refused text stays in its cell for correction: Esc drops it.
            if (rechazada) {
                EXPECT_EQ(w->rejilla_lineas->editorOpen() ? qobject_cast<QLineEdit*>(QApplication::focusWidget())->text()
                                                          : QString(),
                          QString::fromLatin1(cifra.cantidad));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            cajas.clear();
            auto* cancelar = w->findChild<QPushButton*>(QStringLiteral("BCancelar"));
            if (!cancelar) cancelar = w->findChild<QPushButton*>(QStringLiteral("SpeedButton8"));
            ASSERT_TRUE(cancelar);
            QTest::mouseClick(cancelar, Qt::LeftButton);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(cajas.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
            EXPECT_FALSE(w);
            kit::dialogs::showRealBoxes(guion, false);
            if (w) w->done(kit::Cancelled);
        }
    }
}

// A cost whose figures cannot be carried beside a quantity already taken (a thousand
// million units) is refused at its cell in every capture, in a real box naming "Costo
// Unit."; after "Aceptar" the cell still shows what was typed, for correction, while the
// line keeps its former cost; the corrected figure is then taken.
TEST_F(CapturaTest, ARefusedCostKeepsTheTypedTextInItsCell) {
    devoluciones_libres();
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        teclee_celda(w->rejilla_lineas, col(c.linea, "CANT"), QStringLiteral("1000000000"));
        ASSERT_EQ(w->lineas->field(col(c.linea, "CANT")).asDecimal(), Decimal(1000000000));
        ds::Field& costo = w->lineas->field(col(c.linea, "PRUNIT"));
        const Decimal antes = costo.asDecimal();
        {
            kit::dialogs::showRealBoxes(guion);
            testsupport::BoxAnswerer cajas;
            teclee_celda(w->rejilla_lineas, col(c.linea, "PRUNIT"), QStringLiteral("999999999.99"));
            kit::dialogs::showRealBoxes(guion, false);
            EXPECT_EQ(cajas.texts(), QStringList{QString::fromUtf8("'999999999.99' no es un valor válido para el campo "
                                                                   "Costo Unit.: las cifras que resultan de él exceden "
                                                                   "las que se pueden registrar.")});
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_TRUE(w->rejilla_lineas->editorOpen());
        EXPECT_EQ(editor->text(), QStringLiteral("999999999.99"));
        EXPECT_EQ(costo.asDecimal(), antes);
        EXPECT_EQ(w->lineas->field(col(c.linea, "CANT")).asDecimal(), Decimal(1000000000));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("62.45"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(costo.asDecimal(), *Decimal::parse(QStringLiteral("62.45")));
        w->lineas->cancel();
        w->done(kit::Cancelled);
    }
}

// Line 2's quantity typed in its cell shows in "T O T A L" before the line is left: the
// total then is the one the post gives; cancelling a line's edit takes its amounts back out.
TEST_F(CapturaTest, TheTotalFollowsTheQuantityOfTheLineBeingTyped) {
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        // The first line writes the header; until its amounts count nothing puts the header
        // back in edit.
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        EXPECT_EQ(w->maestro->state(), ds::State::Browse);
        w->lineas->field(col(c.linea, "CANT")) = QStringLiteral("1");
        w->lineas->post();
        const QString con_una = total(w, c);
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        teclee_celda(w->rejilla_lineas, col(c.linea, "CANT"), QStringLiteral("3"));
        ASSERT_TRUE(w->lineas->isEditing());
        EXPECT_EQ(w->lineas->field(col(c.linea, "CANT")).asDecimal(), Decimal(3));
        const QString tecleado = total(w, c);
        auto* caja = w->findChild<QLineEdit*>(QStringLiteral("DBTotal"));
        ASSERT_TRUE(caja);
        EXPECT_EQ(Decimal::parseTyped(caja->text(), -1).value_or(Decimal(-1)).toString(2), tecleado) << caja->text().toStdString();
        EXPECT_NE(tecleado, con_una);
        w->lineas->post();
        EXPECT_EQ(total(w, c), tecleado);
        w->lineas->edit();
        w->lineas->field(col(c.linea, "CANT")) = QStringLiteral("7");
        EXPECT_NE(total(w, c), tecleado);
        w->lineas->cancel();
        EXPECT_EQ(total(w, c), tecleado);
        EXPECT_EQ(Decimal::parseTyped(caja->text(), -1).value_or(Decimal(-1)).toString(2), tecleado) << caja->text().toStdString();
        w->done(kit::Cancelled);
    }
}

// The footer discount worked out from its percentage takes the line as typed, not a step
// on the way: the quantity typed at the supplier's cost of 10 gives a subtotal of 100 before
// the cost of 100 makes it 1,000. Lines of 10 x 100 with VAT 19 %, 10 % discount: 100.00
// off, VAT 171.00, total 1,071.00, while typing and after the post; a second line typed and
// cancelled leaves them so.
TEST_F(CapturaTest, TheFooterDiscountTakesTheTypedLineNotItsSteps) {
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        w->maestro->field(col(c.cabecera, "IMPTOS")) = QStringLiteral("N");
        w->maestro->field(col(c.cabecera, "DTOPORC")) = 10;
        auto pie = [&] {
            return QStringList{dinero(w, col(c.cabecera, "DTOMONTO")), dinero(w, col(c.cabecera, "IVAMONTO")), total(w, c)};
        };
        const QStringList esperado{"100.00", "171.00", "1071.00"};
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        teclee_celda(w->rejilla_lineas, col(c.linea, "CANT"), QStringLiteral("10"));
        // Cost and VAT % in their cells where the grid offers them (the delivery and the
        // return show VAT as an amount, the return takes its costs from the invoice).
        for (const auto& [campo, texto] : {std::pair{"PRUNIT", "100"}, std::pair{"IVAPORC", "19"}}) {
            const QString columna = col(c.linea, campo);
            const kit::GridColumn* celda = w->rejilla_lineas->columnByField(columna);
            if (celda && !celda->readOnly()) teclee_celda(w->rejilla_lineas, columna, QString::fromLatin1(texto));
            else w->lineas->field(columna) = QString::fromLatin1(texto);
        }
        ASSERT_TRUE(w->lineas->isEditing());
        EXPECT_EQ(pie(), esperado);
        w->lineas->post();
        EXPECT_EQ(pie(), esperado);
        w->lineas->append();
        w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
        teclee_celda(w->rejilla_lineas, col(c.linea, "CANT"), QStringLiteral("4"));
        ASSERT_TRUE(w->lineas->isEditing());
        EXPECT_NE(total(w, c), esperado.last());
        w->lineas->cancel();
        EXPECT_EQ(pie(), esperado);
        EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
}

// A footer discount the program works out from its percentage follows the lines in every
// capture: 2 % over twenty lines of 1,000 x 207,500.00 is 83,000,000.00, not 2 % of the
// first line. An amount typed over it stays as lines come; a new percentage works it out
// again, and it follows the lines from then on.
TEST_F(CapturaTest, AFooterDiscountFromItsPercentageFollowsTheLines) {
    devoluciones_libres();
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        w->maestro->field(col(c.cabecera, "IMPTOS")) = QStringLiteral("N");
        w->maestro->field(col(c.cabecera, "DTOPORC")) = 2;
        auto lineas = [&](int n) {
            for (int i = 0; i < n; ++i) {
                w->lineas->append();
                w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
                w->lineas->field(col(c.linea, "CANT")) = 1000;
                w->lineas->field(col(c.linea, "PRUNIT")) = 207500;
                w->lineas->post();
            }
        };
        const QString descuento = col(c.cabecera, "DTOMONTO");
        lineas(1);
        EXPECT_EQ(dinero(w, descuento), "4150000.00");
        lineas(19);
        EXPECT_EQ(dinero(w, descuento), "83000000.00");

        w->maestro->field(descuento) = 5000000;   // typed in its box
        lineas(1);
        EXPECT_EQ(dinero(w, descuento), "5000000.00");

        w->maestro->field(col(c.cabecera, "DTOPORC")) = 3;
        EXPECT_EQ(dinero(w, descuento), "130725000.00");   // 3 % of 21 lines
        lineas(1);
        EXPECT_EQ(dinero(w, descuento), "136950000.00");
        w->lineas->first();
        w->lineas->remove();
        EXPECT_EQ(dinero(w, descuento), "130725000.00");
        EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
}

// Closing a capture while a line is being typed (its totals already in the header) cancels
// the document: no totals are written into the header on its way out, and nothing breaks.
// Both ways out: the window's own close answered Yes, and the caller's done().
TEST_F(CapturaTest, ClosingWithALineInEditLeavesTheHeaderAlone) {
    for (const bool pregunta : {true, false}) {
        for (const Captura& c : kCapturas) {
            SCOPED_TRACE(std::string(c.nombre) + (pregunta ? " closed" : " done"));
            auto w = abra_captura(c);
            ASSERT_TRUE(w);
            linea(w, c, "1");
            w->lineas->append();
            w->lineas->field(col(c.linea, "CODBAR")) = QStringLiteral("1001");
            teclee_celda(w->rejilla_lineas, col(c.linea, "CANT"), QStringLiteral("3"));
            ASSERT_TRUE(w->lineas->isEditing());
            ASSERT_TRUE(w->maestro->isEditing());
            ds::ClientDataset* cabecera = w->maestro;
            int escritos = 0;
            QObject::connect(cabecera, &ds::ClientDataset::rowChanged, cabecera, [&escritos, cabecera] {
                if (cabecera->changedField()) ++escritos;
            });
            if (pregunta) {
                guion.yes();
                w->closeWindow();
            } else {
                w->done(kit::Cancelled);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(escritos, 0);
            if (w) {
                EXPECT_FALSE(w->isVisible());
                EXPECT_FALSE(w->lineas->isEditing());
                EXPECT_FALSE(w->maestro->isEditing());
            }
            EXPECT_EQ(guion.unused(), 0);
        }
    }
}

// Whatever a user mistypes into a number or date box or cell of a capture, the refusal
// names the field as the window shows it; no message names a column.
TEST_F(CapturaTest, NoRefusalNamesAColumn) {
    static const QRegularExpression columna(QStringLiteral("\\b[A-Z][A-Z0-9]+_[A-Z0-9_]+\\b"));
    for (const Captura& c : kCapturas) {
        SCOPED_TRACE(c.nombre);
        auto w = abra_captura(c);
        ASSERT_TRUE(w);
        linea(w, c, "1");
        w->lineas->edit();
        QStringList nombres;
        for (ds::ClientDataset* d : {w->maestro, w->lineas}) nombres << d->fieldNames();
        int probados = 0;
        auto revise = [&](const QString& donde) {
            ASSERT_FALSE(guion.shown().isEmpty()) << donde.toStdString();
            const QString m = guion.last();
            EXPECT_FALSE(columna.match(m).hasMatch()) << donde.toStdString() << ": " << m.toStdString();
            for (const QString& n : nombres)
                EXPECT_FALSE(QRegularExpression(QStringLiteral("\\b%1\\b").arg(n)).match(m).hasMatch())
                    << donde.toStdString() << ": " << m.toStdString();
            ++probados;
        };
        // The boxes of every Form of the window.
        for (kit::Form* f : kit::formsWithin(w)) {
            for (const QString& n : f->dataset()->fieldNames()) {
                auto* e = qobject_cast<QLineEdit*>(f->editor(n));
                const ds::Field& campo = f->dataset()->field(n);
                const bool fecha = campo.type() == ds::FieldType::Date;
                const bool numero = campo.type() == ds::FieldType::Decimal || campo.type() == ds::FieldType::Integer;
                if (!e || e->isReadOnly() || !e->isEnabled() || !(fecha || numero)) continue;
                const QString antes = e->text();
                e->setText(fecha ? QStringLiteral("2026/02/31") : QStringLiteral("3a0"));
                EXPECT_FALSE(f->commit()) << n.toStdString();
                revise(n);
                e->setText(antes);
                f->load();
            }
        }
        // The cells of every column that takes typing.
        kit::Grid* g = w->rejilla_lineas;
        for (int i = 0; i < g->columnCount(); ++i) {
            ds::Field* campo = g->column(i).field();
            const QModelIndex celda = g->model()->index(w->lineas->recNo(), i);
            if (!campo || !(g->model()->flags(celda) & Qt::ItemIsEditable)) continue;
            const bool fecha = campo->type() == ds::FieldType::Date;
            if (!fecha && campo->type() != ds::FieldType::Decimal && campo->type() != ds::FieldType::Integer) continue;
            EXPECT_FALSE(g->model()->setData(celda, fecha ? QStringLiteral("2026/02/31") : QStringLiteral("3a0")));
            revise(campo->name());
        }
        EXPECT_GT(probados, 3);
        w->lineas->cancel();
        w->done(kit::Cancelled);
    }
    // The two the user met: the delivery's quantity cell and the invoice's document date.
    auto remision = abra_captura(kCapturas[1]);
    ASSERT_TRUE(remision);
    remision->lineas->append();
    remision->lineas->field(QStringLiteral("RPVD_CODBAR")) = QStringLiteral("1001");
    guion.onUnscripted([](const QString&) {});
    teclee_celda(remision->rejilla_lineas, QStringLiteral("RPVD_CANT"), QStringLiteral("3a0"));
    EXPECT_TRUE(guion.last().startsWith(QString::fromUtf8("'3a0' no es un número válido para el campo Cantidad.")))
        << guion.last().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    remision->done(kit::Cancelled);

    auto factura = abra_captura(kCapturas[0]);
    ASSERT_TRUE(factura);
    auto* fecfac = factura->findChild<QLineEdit*>(QStringLiteral("DBFecfac"));
    ASSERT_TRUE(fecfac);
    fecfac->setText(QStringLiteral("2026/02/31"));
    EXPECT_FALSE(kit::commitTyping(factura));
    EXPECT_EQ(guion.last(),
              QString::fromUtf8("'2026/02/31' no es una fecha válida para el campo Fecha doc. Escríbala como AAAA/MM/DD."));
}

// Esc while typing "25" in a cell drops that typing only; Esc on the row cancels the
// line's edit; only then does Esc ask, and Enter on the question keeps the document.
TEST_F(CapturaTest, EscCancelsTheCellEditAndEnterOnTheQuestionKeepsTheDocument) {
    const Captura& c = kCapturas[1];
    auto w = abra_captura(c);
    ASSERT_TRUE(w);
    linea(w, c, "1");
    kit::Grid* g = w->rejilla_lineas;
    escriba_en_celda(g, QStringLiteral("RPVD_CANT"), QStringLiteral("25"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(w->lineas->rowCount(), 1);
    EXPECT_EQ(w->lineas->field(QStringLiteral("RPVD_CANT")).asDecimal(), Decimal(1));

    // Nothing in edit: Esc asks; Enter answers No and the document stays as it was.
    guion.box([](QMessageBox* caja) {
        QApplication::setActiveWindow(caja);
        QTest::keyClick(caja->focusWidget() ? caja->focusWidget() : caja, Qt::Key_Return);
    });
    tecla(g, Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lineas->rowCount(), 1);
    EXPECT_EQ(w->maestro->field(QStringLiteral("TERC_NIT")).asString(), "900123456");
    w->done(kit::Cancelled);
}

// A delivery of 25 lines typed with keys in a main window filling a 1024x768 screen: the
// line being typed is always in view above the grid's totals row, and so is every line the
// cursor goes back down to from the first.
TEST_F(CapturaTest, TheCurrentLineStaysInViewAboveTheTotals) {
    ASSERT_TRUE(testsupport::fillScreen(s.principal, QSize(1024, 768)));
    auto w = abra_captura(kCapturas[1]);
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w->window());
    kit::Grid* g = w->rejilla_lineas;
    QWidget* sumas = nullptr;
    for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qstrcmp(c->metaObject()->className(), "kit::GridFooter") == 0) sumas = c;
    ASSERT_TRUE(sumas && sumas->isVisible());
    // The current row's cells inside the rows' view and above the totals row.
    const auto a_la_vista = [&]() -> std::string {
        const QRect r = g->visualRect(g->currentIndex());
        const QRect en_rejilla(g->viewport()->mapTo(g, r.topLeft()), r.size());
        if (g->viewport()->rect().contains(r) && en_rejilla.bottom() < sumas->geometry().top()) return "a la vista";
        return "row " + std::to_string(g->currentIndex().row()) + " at " + std::to_string(en_rejilla.top()) + ".." +
               std::to_string(en_rejilla.bottom()) + ", totals from " + std::to_string(sumas->geometry().top()) +
               ", rows' view " + std::to_string(g->viewport()->geometry().top()) + ".." +
               std::to_string(g->viewport()->geometry().bottom());
    };
    g->setFocus();
    for (int i = 0; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);   // a new line
        teclee_celda(g, QStringLiteral("RPVD_CODBAR"), QStringLiteral("1001"));
        teclee_celda(g, QStringLiteral("RPVD_CANT"), QStringLiteral("2"));
        QApplication::processEvents();
        ASSERT_EQ(g->currentIndex().row(), i);
        EXPECT_EQ(a_la_vista(), "a la vista") << "line " << i + 1;
    }
    ASSERT_EQ(w->lineas->rowCount(), 25) << guion.texts().join('|').toStdString();
    for (int i = 0; i < 24; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(g->currentIndex().row(), 0);
    EXPECT_EQ(a_la_vista(), "a la vista");
    for (int i = 1; i < 25; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(g->currentIndex().row(), i);
        EXPECT_EQ(a_la_vista(), "a la vista") << "line " << i + 1;
    }
    w->done(kit::Cancelled);
}

} // namespace
