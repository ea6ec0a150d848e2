// The customer order consultation offscreen: rights, unknown ids, the approval state, the
// totals (window, pure routine and the database's recomputation agreeing), the save with
// its print (an order of a thousand million pesos typed in its grid, saved and printed to a
// PDF read back), a save the database refuses, the article change with its audit row, and
// the original currency.

#include "../page/pagetest.h"
#include "../printing/format_fixture.h"
#include "../shell/sesion.h"
#include "support/settle.h"

#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "printing_sales/impresion_ventas.h"
#include "sales/conspedido.h"
#include "sales/fdmfact.h"
#include "sales/totales_pedido.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QMdiSubWindow>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace shelltest;

// Orders are written straight into the tables by SQL, not through the capture window, so a test
// can store any header, line or approval value, including figures that do not agree with each
// other.
struct PedidoTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db().scalar(sql, p).toString(); }
    // A null result reads as zero, so a check against zero cannot tell a null column from a stored
    // 0.
    Decimal cifra(const QString& sql, const std::vector<fb::Value>& p = {}) {
        const fb::Value v = db().scalar(sql, p);
        return v.isNull() ? Decimal(0) : v.toDecimal();
    }
    // Id of the order last sent to print, taken when the print window is created. Empty means that
    // no print was launched; a test that prints twice must clear it in between.
    QString impreso;

    void SetUp() override {
        WindowTest::SetUp();
        // With the administrator flag off, withdrawing a right with derecho() leads to the
        // refusals the tests look for.
        s.principal->administrador = false;
        // 61 governs opening and saving, 62 the article change and 63 the print; all three are
        // granted here, and a test withdraws the one it studies.
        for (int opcion : {61, 62, 63}) derecho(opcion, true);
        // The value is a power of ten: -2 rounds totals to cents, 2 to hundreds.
        ajuste("FACTURACION", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "-2");
        // The default order nets exactly 1,000.00, which does not exceed this base, so it carries
        // no withholding at source unless a test lowers the base or raises the order.
        base_cliente(Decimal(1000));
        // Puts a plain window in the place of the order print and notes which order it was asked
        // for. It is modal, so a test that reaches the print must queue a guion.modal() answer
        // before the click or key that launches it.
        ventanas::registre(L("Tfimprpedido"),
                           [this] {
                               impreso = fdmfact->id_pedido_impr;
                               return static_cast<QWidget*>(new kit::Window);
                           },
                           ventanas::Modo::Modal);
    }
    // The matching clause makes this one row per user and option, so a right can be withdrawn and
    // granted again within a test. The change also applies to a window already open, as the
    // article change test relies on.
    void derecho(int opcion, bool si) {
        db().exec(L("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, "
                    "'FACTURACION', ?, ?) matching (user_cod, acus_modulo, acus_opcion)"),
                  {s.dm->usuario, opcion, L(si ? "S" : "N")});
    }
    // Writes the row and then reloads the session's configuration, so the program and the database
    // routines work from the same value. Call it before opening the window under test.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db().exec(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                    "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
                  {L(modulo), L(categoria), L(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    void base_cliente(const Decimal& b) {
        db().exec(L("update clientes set clie_rtftebase = ? where terc_nit = '860001234'"), {b});
    }
    // An order of one line: 10 x 100.00 of 1001 at 19 % (VAT 190.00, total 1,190.00), ICA
    // 6.9 per thousand, CREE 0.4 %, withholding 2.5 %.
    void pedido(int id, const fb::Value& aprobado, const Decimal& dtopor = Decimal(0), bool con_linea = true) {
        db().exec(L("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_nomterc, "
                    "pedi_ivainc, pedi_dtopor, pedi_total, pedi_ivamonto, pedi_aprobado, pedi_rtfteporc, "
                    "pedi_rticaporc, pedi_rtcree, pedi_trm, pedi_usuario) values (?, 34, '0001', ?, ?, '860001234', "
                    "'Cliente', 'N', ?, 1190, 190, ?, 2.5, 6.9, 0.4, 0, 'ADMIN')"),
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), QDate::currentDate(), dtopor, aprobado});
        if (con_linea) linea(id, 1, "1001", 10, Decimal(100), Decimal(190), Decimal(1190));
    }
    // Stores the figures as given, with no calculation: total includes the VAT, and the caller
    // must keep price, VAT and total consistent if the test depends on it. The article code also
    // serves as barcode.
    void linea(int id, int item, const char* articulo, int cant, const Decimal& precio, const Decimal& iva,
               const Decimal& total) {
        db().exec(L("insert into pedidos_detalle (pedi_id, pede_item, arti_cod, pede_codbar, pede_desc, bode_cod, "
                    "pede_cant, pede_unidad, pede_factor, pede_prunit, pede_dtoporc, pede_ivaporc, pede_ivamonto, "
                    "pede_consumo, pede_total) values (?, ?, ?, ?, 'Tornillo', '01', ?, 'UNIDAD', 1, ?, 0, 19, ?, 0, ?)"),
                  {id, item, L(articulo), L(articulo), cant, precio, iva, total});
    }
    // The window takes its order from fdmfact->id_orden, which must be set before it is created.
    // The result is null when the window refuses to open, and becomes null once an opened window
    // is destroyed.
    QPointer<Tfconspedido> abre(const QString& id) {
        fdmfact->id_orden = id;
        return abra<Tfconspedido>(s);
    }
    // Reads the window's header dataset, not the table, so it gives what is on screen including
    // changes not yet saved.
    Decimal de(Tfconspedido* w, const char* campo) { return w->CFactura->field(L(campo)).asDecimal(); }
};

TEST_F(PedidoTest, OpeningRightsAndTheApprovalState) {
    // An unknown number, an empty id and a text that is no number all end in the same message, and
    // the pending id is cleared so that it cannot reach a later opening.
    for (const char* id : {"999", "", "x"}) {
        QPointer<Tfconspedido> w = abre(L(id));
        EXPECT_FALSE(w);
        EXPECT_EQ(guion.last(), L("No se encontró el pedido a consultar"));
        EXPECT_EQ(fdmfact->id_orden, QString());
    }
    pedido(801, L("N"));
    pedido(802, L("S"));
    pedido(803, L(""));
    // Order 801 exists, so this refusal can only come from the missing right.
    derecho(61, false);
    EXPECT_FALSE(abre(L("801")));
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    derecho(61, true);

    // Only "N" is open to editing. An empty approval counts as not waiting, so 803 behaves like
    // the approved 802: no save button, a print button, and a read-only grid and discount.
    struct Caso {
        const char* id;
        bool edita;
    } casos[] = {{"801", true}, {"802", false}, {"803", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        auto w = abre(L(c.id));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->BGrabar->isHidden(), !c.edita);
        EXPECT_EQ(w->BImprimir->isHidden(), c.edita);
        EXPECT_EQ(w->DBGridEh1->isReadOnly(), !c.edita);
        EXPECT_EQ(static_cast<QLineEdit*>(w->pie->editor(L("PEDI_DTOPOR")))->isReadOnly(), !c.edita);
        // Document name, prefix and padded number: order 801 gives pedido0001000801.
        EXPECT_EQ(w->DBGridEh1->exportFileName(), L("pedido0001") + L(c.id).rightJustified(6, '0'));
        EXPECT_TRUE(w->LabAudit->text().startsWith(L("Registro: ")));
        w->closeWindow();
    }

    // F2 prints, an order waiting for approval too; without right 63 the refusal.
    auto w = abre(L("801"));
    ASSERT_TRUE(w);
    // The answer is queued first because the modal print window holds up the key press until it is
    // closed.
    guion.modal([](kit::Window* p) { p->done(kit::Cancelled); });
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(impreso, "801");
    impreso.clear();
    derecho(63, false);
    // No modal answer is queued this time: the refusal has to come before a print window exists.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_TRUE(impreso.isEmpty());
}

// An order whose lines do not fit the grid at the window's opening size: the window
// opens, settles with at least five lines in sight, and Esc closes it.
TEST_F(PedidoTest, AnOrderOfManyLinesOpensSettlesAndClosesOnEsc) {
    s.principal->resize(1600, 1000);
    for (int lineas : {2, 20}) {
        SCOPED_TRACE(lineas);
        // Ids 302 and 320, one order for each size.
        const int id = 300 + lineas;
        pedido(id, QStringLiteral("S"));
        // pedido() has already written item 1, so the extra lines start at 2 and the order ends
        // with exactly lineas lines.
        for (int item = 2; item <= lineas; ++item) linea(id, item, "1001", 10, Decimal(100), Decimal(190), Decimal(1190));
        QPointer<Tfconspedido> w = abre(QString::number(id));
        ASSERT_TRUE(w);
        EXPECT_TRUE(testsupport::settles(w->subWindow(), 2000));
        EXPECT_EQ(w->CDetalle->rowCount(), lineas);
        // The height is measured in default rows and must hold for the two-line order as well,
        // where the rows alone would not fill it.
        const int fila = w->DBGridEh1->verticalHeader()->defaultSectionSize();
        EXPECT_GE(w->DBGridEh1->viewport()->height(), 5 * fila);
        tecla(w->DBGridEh1, Qt::Key_Escape);
        // Closing only schedules the window's deletion. Delivering the deferred deletes here lets
        // the QPointer turn null, which is what proves that Esc closed it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
    }
}

// Each case is worked out three times: expected figures by hand, the window's calcule_totales(),
// and the stored procedure run over the same stored order. A change to rounding or to the order of
// the steps in one of them shows up as a difference.
TEST_F(PedidoTest, TotalsOfTheWindowAndOfTheDatabaseAgree) {
    // In the first case 10 % of 1,000 is 100, VAT is 19 % of the remaining 900 = 171 and the total
    // 1,071. ICA is 900 x 6.9 / 1000 = 6.21, CREE 900 x 0.4 % = 3.60, and the net 1,071 - 6.21 -
    // 3.60 = 1,061.19.
    struct Caso {
        const char* nombre;
        int n;
        // The withholding compares the discounted 900 with the base and needs to exceed it: base
        // 800 gives 2.5 % of 900 = 22.50, while base 900 gives zero.
        Decimal base, dtopor;
        // In "hundreds" each amount is rounded separately: VAT 171 becomes 200, ICA 6.21 and CREE
        // 3.60 become 0, and the total is 900 + 200 = 1,100.
        Decimal dto, iva, total, rtfte, ica, cree, neto;
        // True when the discount exceeds the goods. 120 % of 1,000 is 1,200, so the window warns,
        // the discount drops to zero and everything is worked out on the full 1,000.
        bool mayor;
    } casos[] = {
        {"cents", -2, Decimal(1000), Decimal(10), Decimal(100), Decimal(171), Decimal(1071), Decimal(0),
         Decimal::parse("6.21").value(), Decimal::parse("3.6").value(), Decimal::parse("1061.19").value(), false},
        {"base below", -2, Decimal(800), Decimal(10), Decimal(100), Decimal(171), Decimal(1071),
         Decimal::parse("22.5").value(), Decimal::parse("6.21").value(), Decimal::parse("3.6").value(),
         Decimal::parse("1038.69").value(), false},
        {"base equal", -2, Decimal(900), Decimal(10), Decimal(100), Decimal(171), Decimal(1071), Decimal(0),
         Decimal::parse("6.21").value(), Decimal::parse("3.6").value(), Decimal::parse("1061.19").value(), false},
        {"hundreds", 2, Decimal(1000), Decimal(10), Decimal(100), Decimal(200), Decimal(1100), Decimal(0), Decimal(0),
         Decimal(0), Decimal(1100), false},
        {"discount above", -2, Decimal(1000), Decimal(120), Decimal(0), Decimal(190), Decimal(1190), Decimal(0),
         Decimal::parse("6.9").value(), Decimal(4), Decimal::parse("1179.1").value(), true},
    };
    int id = 810;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both the rounding and the client's base have to be in place before the window opens and
        // before the procedure runs.
        ajuste("FACTURACION", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", QString::number(c.n));
        base_cliente(c.base);
        pedido(++id, L("N"), c.dtopor);
        auto w = abre(QString::number(id));
        ASSERT_TRUE(w);
        // Counting from here keeps a warning given during the opening, or by an earlier case, from
        // being taken for one given by the calculation.
        const int antes = guion.texts().size();
        w->calcule_totales();
        EXPECT_EQ(guion.texts().size() > antes && guion.last() == L("Descuento mayor que el total."), c.mayor);
        EXPECT_EQ(de(w, "PEDI_DTOMONTO"), c.dto);
        EXPECT_EQ(de(w, "PEDI_IVAMONTO"), c.iva);
        EXPECT_EQ(de(w, "PEDI_TOTAL"), c.total);
        EXPECT_EQ(de(w, "PEDI_RTFTEMONTO"), c.rtfte);
        EXPECT_EQ(de(w, "PEDI_RTICAMONTO"), c.ica);
        EXPECT_EQ(de(w, "PEDI_RTCREEM"), c.cree);
        EXPECT_EQ(w->ENeto->text(), ds::formatNumber(c.neto, L("#,###.00")));
        // The database stores exactly what the window shows.
        db().exec(L("execute procedure actualice_total_docventa(34, ?)"), {id});
        // The window has not saved anything, so these stored amounts come from the procedure
        // alone. PEDI_RTIVAMONTO has no expected figure in the table of cases; here it only has to
        // match the window.
        for (const char* campo : {"PEDI_DTOMONTO", "PEDI_IVAMONTO", "PEDI_TOTAL", "PEDI_RTFTEMONTO", "PEDI_RTIVAMONTO",
                                  "PEDI_RTICAMONTO", "PEDI_RTCREEM"})
            EXPECT_EQ(cifra(L("select ") + L(campo) + L(" from pedidos where pedi_id = ?"), {id}), de(w, campo)) << campo;
        w->closeWindow();
    }
    // Other types change nothing.
    const QString total = uno(L("select pedi_total from pedidos where pedi_id = ?"), {id});
    // 5 is a value no recalculation of this order would produce, so finding it untouched shows
    // that a call with a type other than 34 leaves the order alone.
    db().exec(L("update pedidos set pedi_total = 5 where pedi_id = ?"), {id});
    db().exec(L("execute procedure actualice_total_docventa(31, ?)"), {id});
    EXPECT_EQ(cifra(L("select pedi_total from pedidos where pedi_id = ?"), {id}), Decimal(5));

    // "Suma Mercancía:" at hundreds, from the routine and from an opened order's header.
    totales_pedido::Entrada e;
    e.suma_total = Decimal::parse("12345.67").value();
    e.n = 2;
    EXPECT_EQ(totales_pedido::calcule(e).subtotal, Decimal(12300));
    ajuste("FACTURACION", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "2");
    pedido(820, L("S"));
    // The header is made to differ from its line, which still holds 1,000 of goods, so 12,300.00
    // on screen can only come from the header. The VAT is zero so that the whole total is
    // merchandise.
    db().exec(L("update pedidos set pedi_total = 12345.67, pedi_ivamonto = 0 where pedi_id = 820"));
    auto w = abre(L("820"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ESubtotal->text(), "12,300.00");
    // Halves go to the even multiple.
    EXPECT_EQ(Decimal(1250).roundToPowerOfTen(2, Decimal::Rounding::HalfEven), Decimal(1200));
    // 1,250 and 1,350 both lie halfway: the first goes down to 1,200 and the second up to 1,400,
    // which tells half-even from both half-up and half-down. The negative case checks that -0.125
    // goes to -0.12.
    EXPECT_EQ(cifra(L("select redondee_multiplo(1250, 2) from rdb$database")), Decimal(1200));
    EXPECT_EQ(cifra(L("select redondee_multiplo(1350, 2) from rdb$database")), Decimal(1400));
    EXPECT_EQ(cifra(L("select redondee_multiplo(-0.125, -2) from rdb$database")), Decimal::parse("-0.12").value());
    // Figures of hundreds of thousands of millions, up to the column's limit.
    EXPECT_EQ(cifra(L("select redondee_multiplo(123456789012.345, -2) from rdb$database")),
              Decimal::parse("123456789012.34").value());
    // This is about as far as a 64-bit number with four decimals reaches, so a routine that scaled
    // the value up before rounding would overflow here.
    EXPECT_EQ(cifra(L("select redondee_multiplo(-922337203685477.5807, -2) from rdb$database")),
              Decimal::parse("-922337203685477.58").value());
}

TEST_F(PedidoTest, SavingAnOrderWaitingForApproval) {
    // No lines: the message and nothing written.
    pedido(830, L("N"), Decimal(0), false);
    auto w = abre(L("830"));
    ASSERT_TRUE(w);
    w->BGrabar->click();
    EXPECT_EQ(guion.last(), L("Debe incluir al menos un item en el pedido."));
    EXPECT_TRUE(w);
    w->closeWindow();

    // A changed quantity: stored, the header as shown, printed, closed.
    pedido(831, L("N"), Decimal(10));
    w = abre(L("831"));
    ASSERT_TRUE(w);
    // Posting the line is what recalculates it and then the header: 20 x 100 = 2,000 plus 19 % is
    // 2,380.
    w->CDetalle->edit();
    w->CDetalle->field(L("PEDE_CANT")) = 20;
    w->CDetalle->post();
    EXPECT_EQ(w->CDetalle->field(L("PEDE_TOTAL")).asDecimal(), Decimal(2380));
    // The header figures are copied now because a successful save destroys the window, and they
    // are compared with the stored row afterwards.
    const Decimal total = de(w, "PEDI_TOTAL");
    EXPECT_EQ(total, Decimal(2142));   // 2,000 - 200 + VAT 342
    const Decimal ica = de(w, "PEDI_RTICAMONTO");
    // A successful save goes on to the print, whose modal window needs its answer ready before the
    // click.
    guion.modal([](kit::Window* p) { p->done(kit::Cancelled); });
    w->BGrabar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << guion.texts().join('|').toStdString();
    EXPECT_EQ(impreso, "831");
    EXPECT_EQ(cifra(L("select pede_cant from pedidos_detalle where pedi_id = 831")), Decimal(20));
    EXPECT_EQ(cifra(L("select pedi_total from pedidos where pedi_id = 831")), total);
    EXPECT_EQ(cifra(L("select pedi_rticamonto from pedidos where pedi_id = 831")), ica);

    // A refused apply: the box, the window open, the change pending.
    {
        auto bd = s.layout.attachCompany();
        bd->execRaw("create exception ex_pedido_prueba 'Pedido rechazado'");
        bd->execRaw("grant usage on exception ex_pedido_prueba to public");
        // The trigger is bound to order 832 with quantity 7, so setting up the order and saving
        // others are not affected.
        bd->execRaw("create trigger pedidos_detalle_prueba for pedidos_detalle before update as begin "
                    "if (new.pedi_id = 832 and new.pede_cant = 7) then exception ex_pedido_prueba; end");
    }
    pedido(832, L("N"));
    w = abre(L("832"));
    ASSERT_TRUE(w);
    w->CDetalle->edit();
    w->CDetalle->field(L("PEDE_CANT")) = 7;
    w->CDetalle->post();
    // Still holds 831 from the previous save; without clearing it the check below could not show
    // that the refused save never printed.
    impreso.clear();
    w->BGrabar->click();
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().join('|').contains(L("Pedido rechazado"))) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(impreso.isEmpty());
    // The edit has to survive the refusal on both sides: 7 still pending in the window, 10 still
    // in the table.
    EXPECT_GT(w->CFactura->changeCount(), 0);
    EXPECT_EQ(w->CDetalle->field(L("PEDE_CANT")).asDecimal(), Decimal(7));
    EXPECT_EQ(cifra(L("select pede_cant from pedidos_detalle where pedi_id = 832")), Decimal(10));

    // Without right 61 nothing happens.
    derecho(61, false);
    const int antes = guion.texts().size();
    w->BGrabar->click();
    EXPECT_TRUE(w);
    EXPECT_EQ(guion.texts().size(), antes);
    EXPECT_EQ(cifra(L("select pede_cant from pedidos_detalle where pedi_id = 832")), Decimal(10));
}

// A trading company's order: 10 x 1,200,000.00 + 19 % set to 1,000 units in its grid
// (1,428,000,000.00), saved with F2: the stored header agrees with the stored lines, and
// the order print (the real window) writes those figures to a PDF that is read back.
TEST_F(PedidoTest, AThousandMillionPesoOrderIsSavedWithItsHeaderEqualToItsLinesAndPrinted) {
    pedido(860, L("N"));
    // pedido() writes a price of 100, so line and header are raised to 10 x 1,200,000 = 12,000,000
    // plus 2,280,000 of VAT before the window reads them.
    db().exec(L("update pedidos_detalle set pede_prunit = 1200000, pede_ivamonto = 2280000, pede_total = 14280000 "
                "where pedi_id = 860"));
    db().exec(L("update pedidos set pedi_total = 14280000, pedi_ivamonto = 2280000 where pedi_id = 860"));
    formatos::formato(db(), {.prefijo = L("0001"), .documento = 34});
    int item = 0;
    // The print layout: article and quantity repeat for each line, while VAT and total are printed
    // once with the totals. The formats "0" and "2" lead to 1,000 and 228,000,000.00 in the text
    // checked at the end.
    for (const formatos::Dato& d :
         {formatos::Dato{.dato = L("ARTICULO CODIGO"), .posx = 100, .posy = 400, .repite = L("S"), .documento = 34},
          formatos::Dato{.dato = L("CANTIDAD"), .posx = 500, .posy = 400, .repite = L("S"), .formato = L("0"),
                         .documento = 34},
          formatos::Dato{.dato = L("IVA TOTAL"), .posx = 900, .posy = 1450, .liquida = L("S"), .formato = L("2"),
                         .documento = 34},
          formatos::Dato{.dato = L("TOTAL FACTURA"), .posx = 900, .posy = 1500, .liquida = L("S"), .formato = L("2"),
                         .documento = 34}})
        formatos::dato(db(), L("0001"), ++item, d);
    // Takes the place of the plain window registered in SetUp, which the cast to Tfimprpedido
    // further down depends on. The next test's SetUp registers the plain one again.
    ventanas::registre(L("Tfimprpedido"), [] { return static_cast<QWidget*>(new Tfimprpedido); },
                       ventanas::Modo::Modal);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(L("pedido.pdf"));

    QPointer<Tfconspedido> w = abre(L("860"));
    ASSERT_TRUE(w);
    kit::Grid* g = w->DBGridEh1;
    g->setFocus();
    g->setCurrentColumn(g->columnByField(L("PEDE_CANT"))->index());
    // The first digit is sent to the grid, which opens the cell editor and moves the focus to it;
    // the remaining digits and Return have to go to that editor. Sending them all to the grid
    // would not follow what a user's keyboard does.
    QTest::keyClicks(g, L("1"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, L("000"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->CDetalle->field(L("PEDE_TOTAL")).asDecimal(), Decimal(1428000000));

    // Runs while the save is waiting on the modal print window. Esc is sent only if that window is
    // still visible after writing the PDF, so that the save can finish and close the order.
    guion.modal([&](kit::Window* v) {
        EXPECT_TRUE(static_cast<Tfimprpedido*>(v)->imprima_pdf(pdf));
        if (v->isVisible()) QTest::keyClick(v, Qt::Key_Escape);
    });
    w->BGrabar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << guion.texts().join('|').toStdString();

    EXPECT_EQ(cifra(L("select pede_cant from pedidos_detalle where pedi_id = 860")), Decimal(1000));
    // Compared as text, so the two decimals of the stored columns count too and no rounding of the
    // sums can hide.
    EXPECT_EQ(uno(L("select sum(pede_total) || '|' || sum(pede_ivamonto) from pedidos_detalle where pedi_id = 860")),
              L("1428000000.00|228000000.00"));
    // On goods of 1,200,000,000 the withholding is 2.5 % = 30,000,000, ICA 6.9 per thousand =
    // 8,280,000 and CREE 0.4 % = 4,800,000. The withholding applies because the goods far exceed
    // the client's base of 1,000.
    EXPECT_EQ(uno(L("select pedi_total || '|' || pedi_ivamonto || '|' || pedi_dtomonto || '|' || pedi_rtftemonto || "
                    "'|' || pedi_rticamonto || '|' || pedi_rtcreem from pedidos where pedi_id = 860")),
              L("1428000000.00|228000000.00|0.00|30000000.00|8280000.00|4800000.00"));
    // Hides the fixture's member of the same name, which the real print window does not fill. The
    // text comes from the external pdftotext tool, with runs of blanks collapsed so that column
    // spacing does not matter.
    const QString impreso = runTool(L("pdftotext"), {L("-layout"), pdf, L("-")}).simplified();
    for (const char* t : {"1001", "1,000", "228,000,000.00", "1,428,000,000.00"})
        EXPECT_TRUE(impreso.contains(L(t))) << t << " in " << impreso.toStdString();
}

// A quantity whose figures cannot be carried is refused at its cell in Spanish naming
// "Cantidad", as in the purchase captures: 800,000,000 units at 1,200,000.00 (the line
// itself), and 380,000,000 on the second of two lines that each fit but whose sum does not
// (the footer). The cell keeps the text, the line its quantity and total, "F2: Grabar" is
// refused again and nothing of it is stored.
TEST_F(PedidoTest, AQuantityBeyondReachIsRefusedAndNoContradictionIsStored) {
    pedido(870, L("N"));
    linea(870, 2, "1001", 10, Decimal(100), Decimal(190), Decimal(1190));
    db().exec(L("update pedidos_detalle set pede_prunit = 1200000, pede_ivamonto = 2280000, pede_total = 14280000 "
                "where pedi_id = 870"));
    db().exec(L("update pedidos set pedi_total = 28560000, pedi_ivamonto = 4560000 where pedi_id = 870"));
    // Quantity and total of both lines as first stored, with the decimals of their columns. It has
    // to stay the same until the end of the test.
    const QString guardado = L("10.0000|14280000.00|10.0000|14280000.00");
    auto guardadas = [&] {
        return uno(L("select list(pede_cant || '|' || pede_total, '|') from (select pede_cant, pede_total from "
                     "pedidos_detalle where pedi_id = 870 order by pede_item)"));
    };
    QPointer<Tfconspedido> w = abre(L("870"));
    ASSERT_TRUE(w);
    kit::Grid* g = w->DBGridEh1;
    // Types into the quantity of the current line, so the caller must first move to the right one.
    // If no editor opens it returns quietly and the checks that follow fail instead.
    auto teclee_cantidad = [&](const QString& texto) {
        g->setFocus();
        g->setCurrentColumn(g->columnByField(L("PEDE_CANT"))->index());
        QTest::keyClicks(g, texto.left(1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor) return;
        QTest::keyClicks(editor, texto.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    auto refusal = [](const char* cifra) {
        return QString::fromUtf8("'%1' no es un valor válido para el campo Cantidad: las cifras que resultan de él "
                                 "exceden las que se pueden registrar.")
            .arg(L(cifra));
    };
    // A refused value leaves the editor open and focused, so its text can be read; an empty string
    // means that no cell is being edited.
    auto celda = [] {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor ? editor->text() : QString();
    };
    // A save attempted over a refused cell must repeat exactly one message and leave the table as
    // it was. The deferred deletes are delivered before checking w, since a window that had closed
    // would otherwise still look alive.
    auto grabe_rechazado = [&](const char* cifra) {
        const qsizetype antes = guion.texts().size();
        w->BGrabar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w);
        EXPECT_EQ(guion.texts().mid(antes), QStringList{refusal(cifra)});
        EXPECT_EQ(guardadas(), guardado);
    };

    qsizetype dichos = guion.texts().size();
    // The goods alone would come to 960,000,000,000,000.00, beyond the 922,337,203,685,477.58 that
    // the column holds.
    teclee_cantidad(L("800000000"));
    EXPECT_EQ(guion.texts().mid(dichos), QStringList{refusal("800000000")});
    EXPECT_EQ(celda(), L("800000000"));
    // The typed text lives only in the cell: the dataset keeps the last accepted quantity and its
    // total, so the two never contradict each other.
    EXPECT_EQ(w->CDetalle->field(L("PEDE_CANT")).asDecimal(), Decimal(10));
    EXPECT_EQ(w->CDetalle->field(L("PEDE_TOTAL")).asDecimal(), Decimal(14280000));
    grabe_rechazado("800000000");
    // Drops the refused text and its editor, so that the next quantity can be typed into the same
    // first line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // 380,000,000 at 1,200,000.00 plus 19 %: 542,640,000,000,000.00 a line, twice past the range.
    dichos = guion.texts().size();
    teclee_cantidad(L("380000000"));
    EXPECT_EQ(guion.texts().size(), dichos) << guion.texts().join('|').toStdString();
    EXPECT_EQ(w->CDetalle->field(L("PEDE_TOTAL")).asDecimal(), Decimal(int64_t(542640000000000)));
    // recNo() counts from zero, so 1 is the second line. The footer at this point is
    // 542,640,000,000,000 + 14,280,000.
    w->CDetalle->next();
    ASSERT_EQ(w->CDetalle->recNo(), 1);
    EXPECT_EQ(de(w, "PEDI_TOTAL"), Decimal(int64_t(542640014280000)));
    dichos = guion.texts().size();
    teclee_cantidad(L("380000000"));
    EXPECT_EQ(guion.texts().mid(dichos), QStringList{refusal("380000000")});
    EXPECT_EQ(celda(), L("380000000"));
    EXPECT_EQ(w->CDetalle->field(L("PEDE_CANT")).asDecimal(), Decimal(10));
    // The footer still adds the second line at its old quantity; the refused one has not touched
    // it.
    EXPECT_EQ(de(w, "PEDI_TOTAL"), Decimal(int64_t(542640014280000)));
    grabe_rechazado("380000000");
}

// The database refuses the save after the lines were written (here a trigger refuses the
// recomputation of the stored totals, the one write of the header that leaves them as they
// are, while a row marks the refusal on): nothing of the order is stored, the window keeps
// what was typed, and the same F2 saves it once the refusal is lifted.
TEST_F(PedidoTest, ARefusedSaveStoresNothingAndKeepsWhatWasTyped) {
    {
        auto bd = s.layout.attachCompany();
        bd->execRaw("create exception ex_totales_prueba 'Totales rechazados'");
        bd->execRaw("grant usage on exception ex_totales_prueba to public");
        // The save first writes the changed header, 1190 to 2380, which passes the condition. The
        // recomputation then writes the same figures again, and that second update is the one
        // refused, when the lines are already written. The configuration row acts as the switch.
        bd->execRaw("create trigger pedidos_totales_prueba for pedidos before update as begin "
                    "if (new.pedi_id = 833 and new.pedi_total = old.pedi_total and new.pedi_ivamonto = old.pedi_ivamonto "
                    "and exists (select 1 from configuracion where conf_modulo = 'PRUEBA')) "
                    "then exception ex_totales_prueba; end");
    }
    ajuste("PRUEBA", "PEDIDOS", "RECHAZA TOTALES", L("SI"));
    pedido(833, L("N"));
    auto w = abre(L("833"));
    ASSERT_TRUE(w);
    w->CDetalle->edit();
    w->CDetalle->field(L("PEDE_CANT")) = 20;
    w->CDetalle->post();
    w->BGrabar->click();
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.texts().join('|').contains(L("Totales rechazados"))) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(impreso.isEmpty());
    // The line had been updated before the refusal, so finding 10 and 1190 again shows that lines,
    // header and recomputation belong to one transaction.
    EXPECT_EQ(uno(L("select pede_cant || '|' || pede_total from pedidos_detalle where pedi_id = 833")),
              L("10.0000|1190.00"));
    EXPECT_EQ(uno(L("select pedi_total || '|' || pedi_ivamonto from pedidos where pedi_id = 833")), L("1190.00|190.00"));
    EXPECT_EQ(w->CDetalle->field(L("PEDE_CANT")).asDecimal(), Decimal(20));
    EXPECT_EQ(de(w, "PEDI_TOTAL"), Decimal(2380));
    // The header must still be in edit with its changes counted, otherwise the second click would
    // have nothing to save.
    EXPECT_EQ(w->CFactura->state(), ds::State::Edit);
    EXPECT_GT(w->CFactura->changeCount(), 0);

    // Deleted directly, without reloading the session's configuration, because only the trigger
    // looks at this row and it reads the table each time.
    db().exec(L("delete from configuracion where conf_modulo = 'PRUEBA'"));
    guion.modal([](kit::Window* p) { p->done(kit::Cancelled); });
    w->BGrabar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << guion.texts().join('|').toStdString();
    EXPECT_EQ(impreso, "833");
    EXPECT_EQ(uno(L("select pede_cant || '|' || pede_total from pedidos_detalle where pedi_id = 833")),
              L("20.0000|2380.00"));
    EXPECT_EQ(uno(L("select pedi_total || '|' || pedi_ivamonto from pedidos where pedi_id = 833")), L("2380.00|380.00"));
}

TEST_F(PedidoTest, ArticleChangeWritesTheAuditRowWithTheLine) {
    // The order is approved: its grid is read-only, yet the article of a line can still be changed
    // through this panel.
    pedido(840, L("S"));
    derecho(62, false);
    auto w = abre(L("840"));
    ASSERT_TRUE(w);
    w->BCambiar->click();
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_TRUE(w->PCambio->isHidden());
    derecho(62, true);
    w->BCambiar->click();
    ASSERT_FALSE(w->PCambio->isHidden());
    EXPECT_EQ(w->EActual->text(), "1001");

    w->ENuevo->setText("ZZ");
    // An unknown code is announced and the box emptied, so the button pressed next finds nothing
    // typed and asks for the code instead of repeating the first message.
    EXPECT_FALSE(w->valide_nuevo());
    EXPECT_EQ(guion.last(), L("No se encontró el artículo ZZ"));
    EXPECT_TRUE(w->ENuevo->text().isEmpty());
    w->BCambiarArt->click();
    EXPECT_EQ(guion.last(), L("Debe indicar el nuevo código"));
    // Typed and never left: checked again when changing.
    w->ENuevo->setText("ZZ");
    w->BCambiarArt->click();
    EXPECT_EQ(guion.last(), L("No se encontró el artículo ZZ"));
    EXPECT_EQ(uno(L("select count(*) from auditoria where tido_cod = 1034")), "0");

    // A refused update leaves no audit row.
    {
        auto bd = s.layout.attachCompany();
        bd->execRaw("create exception ex_cambio_prueba 'Cambio rechazado'");
        bd->execRaw("grant usage on exception ex_cambio_prueba to public");
        // 2001 passes the article check and is stopped only when the line is updated, which is the
        // point where an audit row written separately would be left behind.
        bd->execRaw("create trigger pedidos_detalle_cambio for pedidos_detalle before update as begin "
                    "if (new.arti_cod = '2001') then exception ex_cambio_prueba; end");
    }
    w->ENuevo->setText("2001");
    // F2 in the box does the same as the change button.
    tecla(w->ENuevo, Qt::Key_F2);
    EXPECT_TRUE(guion.texts().join('|').contains(L("Cambio rechazado"))) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno(L("select count(*) from auditoria where tido_cod = 1034")), "0");
    EXPECT_EQ(uno(L("select arti_cod from pedidos_detalle where pedi_id = 840")), "1001");

    w->ENuevo->setText("1002");
    tecla(w->ENuevo, Qt::Key_F2);
    EXPECT_TRUE(w->PCambio->isHidden());
    // The pieces read as one row, operation U, old code 1001, then the new code 1002 as the
    // reason.
    EXPECT_EQ(uno(L("select count(*) || audi_oper || audi_cod || '>' || audi_razon from auditoria where tido_cod = 1034 "
                    "and audi_iddoc = 840 group by audi_oper, audi_cod, audi_razon")),
              "1U1001>1002");
    // Code, barcode and description all have to follow the new article; the description is
    // compared with the article's own, not with a fixed text.
    EXPECT_EQ(uno(L("select arti_cod || pede_codbar || '|' || pede_desc from pedidos_detalle where pedi_id = 840")),
              L("10021002|") + uno(L("select arti_des from articulo where arti_cod = '1002'")));
    // The change goes straight to the table; the line loaded in the open window still shows the
    // old code.
    EXPECT_EQ(w->CDetalle->field(L("ARTI_COD")).asString(), "1001");
}

TEST_F(PedidoTest, OriginalCurrencyConvertsOnceAndBlocksTheSave) {
    pedido(850, L("N"), Decimal(0), false);
    auto w = abre(L("850"));
    ASSERT_TRUE(w);
    // pedido() stores a rate of 0, so there is nothing to divide by: the window only warns,
    // converts nothing and still allows saving.
    w->CMonedaOriginal->setChecked(true);
    EXPECT_EQ(guion.last(), L("No se especificó una tasa de cambio para este documento."));
    EXPECT_TRUE(w->BGrabar->isEnabled());
    w->closeWindow();

    struct Caso {
        int id;
        const char* ivainc;
        // At a rate of 4,000 both prices lead to the same line. Without VAT, 400,000 is 100 and 2
        // x 100 + 19 % = 238; with VAT included, 476,000 is 119 and 2 x 119 = 238, of which 38 is
        // VAT.
        int precio;
    } casos[] = {{851, "N", 400000}, {852, "S", 476000}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ivainc);
        pedido(c.id, L("N"), Decimal(0), false);
        db().exec(L("update pedidos set pedi_trm = 4000, pedi_ivainc = ? where pedi_id = ?"), {L(c.ivainc), c.id});
        // VAT and total are stored as zero, so the 38 and 238 checked below must have been
        // calculated by the conversion and not merely divided.
        linea(c.id, 1, "1001", 2, Decimal(c.precio), Decimal(0), Decimal(0));
        w = abre(QString::number(c.id));
        ASSERT_TRUE(w);
        w->CMonedaOriginal->setChecked(true);
        EXPECT_EQ(w->CDetalle->field(L("PEDE_TOTAL")).asDecimal(), Decimal(238));
        EXPECT_EQ(w->CDetalle->field(L("PEDE_IVAMONTO")).asDecimal(), Decimal(38));
        if (c.ivainc[0] == 'N') EXPECT_EQ(w->CDetalle->field(L("PEDE_PRUNIT")).asDecimal(), Decimal(100));
        // The box is locked once used, since a second conversion would divide amounts already
        // converted.
        EXPECT_FALSE(w->CMonedaOriginal->isEnabled());
        EXPECT_FALSE(w->BGrabar->isEnabled());
        // Nothing converted reaches the database.
        w->BGrabar->click();
        EXPECT_EQ(cifra(L("select pede_prunit from pedidos_detalle where pedi_id = ?"), {c.id}), Decimal(c.precio));
        w->closeWindow();
    }
}

} // namespace
