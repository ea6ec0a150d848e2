// The purchase return window offscreen on the shell's test session: the source invoice and
// what linking it brings, the line rules of the restricted mode, the invoiced-article
// picker, and the save with its application, exit copy, posting and print.

#include "sesion.h"
#include "support/boxes.h"
#include "support/testdb.h"

#include "accounting/fdmcxp.h"
#include "masterdata/fdmart.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/statusbar.h"
#include "purchasing/aplicacion_devolucion.h"
#include "purchasing/artifact.h"
#include "purchasing/buscdevolucion.h"
#include "purchasing/consultas_compra.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/fdmcmp.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using namespace shelltest;

// The supplier that con_proveedor and factura take by default. Tests that need a document of
// somebody else, or a change of supplier, use 800456789, so the two codes must stay different.
const char* kProveedor = "900123456";

struct DevolcompTest : WindowTest {
    // Bound when the fixture is constructed, before SetUp runs, so the database object has to
    // exist by then. It is a reference: what the helpers write through it and what the windows
    // read are the same connection object.
    fb::Database& db = s.dm->Velmora;

    // The base fixture goes first because the rest needs its database. The asserted row is the
    // accounting interface for returns (type 24, series 0000): a save is refused without it, so a
    // fatal failure here skips the test body instead of letting each save fail for an unrelated
    // reason.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_EQ(db.scalar("select count(*) from interfaz_compras where tido_cod = 24 and pref_pre = '0000'").toInt(), 1);
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
        // The upsert leaves one row per code whether or not the data already had the account. Two
        // of them, 14350501 and 24080501, turn up in the voucher checked by the test of a delivery
        // not yet invoiced.
        for (const char* c : {"14350501", "24080501", "22050501", "23654001", "23670501", "23680501"})
            db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)",
                    {QString::fromLatin1(c)});
    }

    // Stores one setting, replacing the row with the same module, category and property, and then
    // reloads the loaded settings. The names are read as UTF-8 because several hold Ñ. Tests that
    // change a setting that governs the window open a new window afterwards instead of relying on
    // one already open.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // Reads one value as text. Callers take an empty text, or the 0 that toInt makes of it, as "no
    // such row", which is how the save tests learn whether a return was stored.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(sql), p).toString(); }

    // A stored invoice "0000" + numero of `nit`; each line: article, warehouse, quantity,
    // returned base units, unit cost, VAT amount. Its total (0: its lines' totals).
    struct LineaFactura {
        // The lines are written with a factor of 1, so the quantity and the returned base units
        // are on the same scale. The VAT is an amount for the whole line, not a rate: {"1001",
        // "01", 10, 0, 100, 190} is 10 units at 100 with 190 of VAT, 1190 in all.
        const char* articulo;
        const char* bodega;
        int cant;
        int devuelto;
        int costo;
        int iva;
    };
    // Writes straight to the tables, without any window, and answers the id that tests compare
    // with DVCO_FACTID. The withholding is stored as an amount with a rate of 0. A non-zero total
    // is stored as given, so a caller that passes one must make it agree with its lines.
    int factura(const char* numero, std::initializer_list<LineaFactura> lineas, const char* nit = kProveedor,
                int total = 0, int rtfte = 0) {
        // The generator is advanced and 1000 is added, which keeps the id apart from the next
        // values the generator hands out. Two calls in one test still get different ids, since
        // each one advances it.
        const int id = int(db.scalar("select gen_id(gen_facturas_compra, 1) from rdb$database").toInt()) + 1000;
        // Plain int arithmetic: 10 x 100 + 190 = 1190. Figures that don't fit an int can't pass
        // through here, so the test of a line beyond reach stores small numbers first and raises
        // them with an update.
        if (total == 0)
            for (const LineaFactura& l : lineas) total += l.cant * l.costo + l.iva;
        db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                "faco_vence, faco_numprov, faco_imptos, faco_total, faco_rtftemonto, faco_rtfteporc) "
                "values (?, '01', ?, 21, '0000', ?, current_date, current_date, 'P-77', 'N', ?, ?, 0)",
                {id, QString::fromLatin1(nit), QString::fromLatin1(numero), total, rtfte});
        // Items count from 1 in the order of the list. The order matters to the tests: loading
        // stops at the first refused line, and a typed article takes the first line with something
        // left.
        int item = 0;
        // The rate is stored as 19 on all lines, even where the VAT amount passed is 0, as in the
        // 1002 lines. The code bar is the article code itself, so typing "1001" finds the line by
        // either.
        for (const LineaFactura& l : lineas)
            db.exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, fcde_codbar, bode_cod, fcde_cant, "
                    "fcde_unidad, fcde_factor, fcde_devuelto, fcde_prunit, fcde_dtoporc, fcde_ivaporc, fcde_ivamonto, "
                    "fcde_total) values (?, ?, ?, ?, ?, ?, 'UNIDAD', 1, ?, ?, 0, 19, ?, ?)",
                    {id, ++item, QString::fromLatin1(l.articulo), QString::fromLatin1(l.articulo),
                     QString::fromLatin1(l.bodega), l.cant, l.devuelto, l.costo, l.iva, l.cant * l.costo + l.iva});
        return id;
    }

    // The QPointer turns null once the window is destroyed. Tests use that both to notice a window
    // that did not open and to prove that one has closed.
    QPointer<Tfdevolcomp> abra_devolucion() { return abra(s, new Tfdevolcomp); }
    // The supplier has to be set before any source is linked: the source is checked against it,
    // and changing it later drops the lines and the link. Answers a null pointer when the window
    // did not open, so callers assert on it first.
    QPointer<Tfdevolcomp> con_proveedor(const char* nit = kProveedor) {
        auto w = abra_devolucion();
        if (w) h(w, "TERC_NIT") = QString::fromLatin1(nit);
        return w;
    }
    // Puts the header in edit state before handing out the field, so that h(w, ...) = value can be
    // written at any moment, also after a save. Such an assignment runs the field's rules, which
    // is how the tests link sources and change suppliers without touching a widget. Reading
    // through it opens the edit as well.
    static ds::Field& h(Tfdevolcomp* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    // The field of the current detail line. Unlike h it doesn't open an edit: a caller that
    // assigns must have appended a line or called edit first, and one that reads gets whichever
    // line is current.
    static ds::Field& l(Tfdevolcomp* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }
    static QString texto(Tfdevolcomp* w, const char* campo) { return h(w, campo).asString(); }
    // The code is assigned before the quantity because a recognised code proposes its own quantity
    // (4 where 6 of 10 were returned); the typed one has to come afterwards to stand. Without a
    // quantity the proposal is kept. The line is left in edit: posting or cancelling it is up to
    // the caller.
    static void escriba_linea(Tfdevolcomp* w, const char* codigo, const char* cantidad = nullptr) {
        w->CDetalle->append();
        l(w, "DVCD_CODBAR") = QString::fromLatin1(codigo);
        if (cantidad) l(w, "DVCD_CANT") = QString::fromLatin1(cantidad);
    }
    // Links "0000" + numero answering the two questions of the lines.
    void enlace(Tfdevolcomp* w, const char* numero, bool traer = true, bool todas = true) {
        // The answers are queued before the field is assigned, since the questions are asked while
        // the assignment runs. The first says whether to bring lines; the second is asked only
        // after a yes and chooses between all lines and those of the return's warehouse. One
        // answer too many would be left for a later question.
        if (traer) {
            guion.yes();
            todas ? guion.yes() : guion.no();
        } else {
            guion.no();
        }
        // This assignment does the linking. The reference is the series followed by the six-digit
        // number, so "000502" is typed as "0000000502"; a shorter text is taken as incomplete.
        h(w, "DVCO_FACTURA") = QStringLiteral("0000") + QString::fromLatin1(numero);
    }
    // Writes each line as article@warehouse=quantity, for instance "1001@01=10". It reads by row
    // number and doesn't move the current record, so the tests can call it between edits without
    // posting or losing the line they are on.
    QStringList lineas(Tfdevolcomp* w) {
        QStringList out;
        for (int i = 0; i < w->CDetalle->rowCount(); ++i)
            out << w->CDetalle->value(i, l(w, "ARTI_COD").index()).toString() + u'@' +
                       w->CDetalle->value(i, l(w, "BODE_COD").index()).toString() + u'=' +
                       w->CDetalle->value(i, l(w, "DVCD_CANT").index()).toDecimal().toString(0);
        return out;
    }
    // Saves the way a user does, with F2 on the grid. A save that succeeds leaves a blank return
    // behind it, so whatever a test needs from the old one, such as its number or net, must be
    // read before this call.
    void grabe(Tfdevolcomp* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    // The print step is checked here: the status bar names the report Tfimprdevolucionc when the
    // save or the consultation gets as far as printing.
    QString barra() const { return s.principal->StatusBar1->text(); }
};

// ---------------------------------------------------------------- header and source invoice

TEST_F(DevolcompTest, NewReturnDefaultsAndTheRestrictedModeFromTheDemoSettings) {
    // No setting about articles not invoiced is written here, so the window opens in the mode the
    // demo data gives it, the restricted one. Tests that need the free mode set it explicitly.
    auto w = abra_devolucion();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Devolución en compra"));
    EXPECT_EQ(h(w, "TIDO_COD").asInt(), 24);
    // An id of 0 stands for a return that is not stored. A successful save brings the header back
    // to 0, while a refused write leaves the id it had taken, as later tests check.
    EXPECT_EQ(h(w, "DVCO_ID").asInt(), 0);
    for (const char* c : {"DVCO_ANULADO", "DVCO_TRANSMIT", "DVCO_SIMPLIFICADO", "DVCO_DEC1818", "NUMOK"})
        EXPECT_EQ(texto(w, c), "N") << c;
    EXPECT_EQ(texto(w, "DVCO_USUARIO"), s.dm->usuario);
    // The text "0", not an empty one, is how the window says that no invoice is linked. The
    // article picker receives the same "0" and shows an empty list for it.
    EXPECT_EQ(w->factura_id(), "0");
    EXPECT_FALSE(w->CBAplicar->isChecked());
    // Restricted: costs and discounts come from the invoice; no delivery field.
    EXPECT_TRUE(w->DBGridEh1->columnByField("DVCD_PRUNIT")->readOnly());
    EXPECT_TRUE(w->DBRemision->isHidden());
}

// Follows one refused source through both modes. An invoice of another supplier gives its message
// in free mode too, whereas a number that doesn't exist is told only in restricted mode. In all of
// these cases the typed reference is emptied.
TEST_F(DevolcompTest, SourceInvoiceNotFoundOrOfAnotherSupplierIsEmptiedWithItsMessage) {
    factura("000501", {{"1001", "01", 10, 0, 100, 190}}, "800456789");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Lines typed before stay untouched by a refused source.
    ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "SI");
    // The window opened under the demo's setting is closed and another one opened, so that what
    // follows runs in free mode. That mode is needed for the next step, a line typed with no
    // source linked.
    w->done(kit::Cancelled);
    w = con_proveedor();
    ASSERT_TRUE(w);
    escriba_linea(w, "1001", "1");
    w->CDetalle->post();
    // The invoice exists but belongs to 800456789, so it is refused by its supplier and not as
    // missing. The line posted just before shows that a refusal doesn't clear the detail the way a
    // change of supplier does.
    h(w, "DVCO_FACTURA") = "0000000501";
    EXPECT_EQ(guion.last(), Tfdevolcomp::kOtroProveedor);
    EXPECT_TRUE(texto(w, "DVCO_FACTURA").isEmpty());
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    // Free mode: not found is emptied silently.
    const qsizetype vistos = guion.shown().size();
    h(w, "DVCO_FACTURA") = "0000999999";
    // The count of dialogs taken before the assignment must not grow. Comparing the last text
    // would not do, because it would still be the message of the earlier refusal.
    EXPECT_EQ(guion.shown().size(), vistos);
    EXPECT_TRUE(texto(w, "DVCO_FACTURA").isEmpty());
    w->done(kit::Cancelled);

    // Restricted (the demo's): the message.
    ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "NO");
    w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "DVCO_FACTURA") = "0000999999";
    EXPECT_EQ(guion.last(), Tfdevolcomp::kFacturaNoEncontrada);
    EXPECT_TRUE(texto(w, "DVCO_FACTURA").isEmpty());
    EXPECT_EQ(w->factura_id(), "0");
}

// Follows a link from start to end: the questions, the invoice's own data, the payments applied to
// it and the lines brought, and then shows that a new supplier undoes all of it.
TEST_F(DevolcompTest, LinkingBringsTheWarehousesPendingLinesAndShowsThePayments) {
    // Item 2 is in another warehouse; item 3 had 6 of 10 returned already.
    const int id = factura("000502", {{"1001", "01", 10, 0, 100, 190}, {"1001", "02", 5, 0, 100, 95},
                                      {"1002", "01", 10, 6, 50, 0}});
    // A payment application written by hand, with a negative id to stay clear of generated ones.
    // Its detail points at the invoice by document type 21 and id, and that pair is what makes it
    // appear in EAbonos as series plus number, 0000000044.
    db.exec("insert into aplicacion_provedor (appr_id, tido_cod, pref_pre, appr_numero, terc_nit, appr_fecha) "
            "values (-7, 53, '0000', '000044', ?, current_date)", {QString::fromLatin1(kProveedor)});
    db.exec("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
            "values (-7, 1, 21, ?, 10)", {id});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Yes to bringing lines and no to bringing all of them, which leaves those of warehouse 01.
    enlace(w, "000502", true, false);
    EXPECT_EQ(w->factura_id(), QString::number(id));
    EXPECT_EQ(h(w, "DVCO_FACTID").asInt(), id);
    EXPECT_EQ(w->ENumprov->text(), "P-77");
    EXPECT_EQ(w->EAbonos->text(), "APLIPROV 0000000044, ");
    // Takes the last two texts in the order they were asked. The second names the return's
    // warehouse, so it depends on the header's warehouse being 01.
    EXPECT_EQ(guion.texts().mid(guion.texts().size() - 2),
              (QStringList{"Desea traer todos los items de la factura?",
                           "Puede traer solamente los items de la Bodega 01 o todos los items de la orden. Traer todos "
                           "los items?"}));
    // Item 1 comes with 10 - 0 = 10 and item 3 with 10 - 6 = 4. Item 2 is the same article as item
    // 1 but in warehouse 02, and the answer no left it out.
    EXPECT_EQ(lineas(w), (QStringList{"1001@01=10", "1002@01=4"}));
    // A new supplier drops the lines and the link.
    h(w, "TERC_NIT") = "800456789";
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(w->factura_id(), "0");
    EXPECT_TRUE(texto(w, "DVCO_FACTURA").isEmpty());
    EXPECT_TRUE(h(w, "DVCO_FACTID").isNull());
    EXPECT_TRUE(w->EAbonos->text().isEmpty());
}

// The middle line has 4 - 4 = 0 left. The load refuses it for its zero quantity and doesn't go on
// to the third line, although that one still has a unit to return.
TEST_F(DevolcompTest, AFullyReturnedInvoiceLineStopsTheLoadAtIt) {
    factura("000503", {{"1001", "01", 3, 0, 100, 57}, {"1002", "01", 4, 4, 50, 0}, {"1001", "01", 1, 0, 100, 19}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000503");
    EXPECT_EQ(guion.last(), Tfdevolcomp::kCantidadCero);
    // The refused line is still being edited when the load stops, so it is cancelled before the
    // lines are listed. What remains is the one line posted before it.
    w->CDetalle->cancel();
    EXPECT_EQ(lineas(w), QStringList{"1001@01=3"});
}

// An invoice line whose amounts are beyond what the program can hold (a thousand million
// units at a million) stops the loading at it, told in Spanish naming its quantity, and is
// not taken; the line before it stays, the footer shows it and the invoice stays linked.
// Nothing is told again on a click in the grid, and the window is left by "ESC:Cancelar",
// the Esc key and closing it, each after the cancel question.
TEST_F(DevolcompTest, ALineBeyondReachStopsTheLoadAndTheWindowIsLeftAsAlways) {
    // The second line goes in with small figures and is then raised by an update, since
    // 1,000,000,000 x 1,000,000 would overflow the int arithmetic of the helper.
    const int id = factura("000504", {{"1001", "01", 10, 0, 100, 190}, {"1001", "01", 1, 0, 1, 0}});
    db.exec("update facturas_compras_detalle set fcde_cant = 1000000000, fcde_prunit = 1000000 "
            "where faco_id = ? and fcde_item = 2", {id});
    const int64_t guardadas = db.scalar("select count(*) from devoluciones_compras").toInt();
    enum class Salida { Boton, Tecla, Cierre };
    // Each way out gets a fresh window and a fresh load, so no exit can lean on what another one
    // left behind. The stored returns are counted once before the loop and again after the three
    // passes.
    for (const Salida salida : {Salida::Boton, Salida::Tecla, Salida::Cierre}) {
        SCOPED_TRACE(int(salida));
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        QApplication::setActiveWindow(s.principal);
        // Switches from scripted answers to real message boxes, because the test is about focus
        // and keys passing through them. It is switched back at the end of each pass, otherwise
        // later questions would not be answered from the script.
        kit::dialogs::showRealBoxes(guion);
        testsupport::BoxWatchdog perro;
        // Presses "Sí" wherever a box offers it, comparing the label without its mnemonic
        // ampersand. For a box without that button, such as the refusal, it names none. The same
        // answerer later accepts the cancel question.
        testsupport::BoxAnswerer cajas([](QMessageBox* b) -> QAbstractButton* {
            for (QAbstractButton* x : b->buttons())
                if (x->text().remove(u'&') == QString::fromUtf8("Sí")) return x;
            return nullptr;
        });
        w->DBFacturaRef->setFocus();
        // The reference is typed with keys and left with Enter instead of being assigned, so the
        // link runs from the edit control while that control holds the focus.
        QTest::keyClicks(w->DBFacturaRef, QStringLiteral("0000000504"));
        QTest::keyClick(w->DBFacturaRef, Qt::Key_Return);
        QApplication::processEvents();
        // Three boxes: the question about bringing lines, the one about all warehouses, and the
        // refusal. A fourth would mean the refused line was told twice.
        ASSERT_EQ(cajas.texts().size(), 3) << cajas.texts().join('|').toStdString();
        EXPECT_EQ(cajas.texts().last(),
                  QString::fromUtf8("'1000000000' no es un valor válido para el campo Cantidad: las cifras que resultan "
                                    "de él exceden las que se pueden registrar."));
        EXPECT_EQ(w->factura_id(), QString::number(id));
        EXPECT_EQ(texto(w, "DVCO_FACTURA"), "0000000504");
        EXPECT_EQ(lineas(w), QStringList{"1001@01=10"});
        // Unlike the zero-quantity refusal, this one leaves no line in edit. Leaving the grid or
        // closing the window therefore has nothing left to post that could raise the message
        // again.
        EXPECT_FALSE(w->CDetalle->isEditing());
        // 10 x 100 + 190 = 1190 for the line and the same for the footer, so nothing of the
        // refused line has leaked into the totals.
        EXPECT_EQ(l(w, "DVCD_TOTAL").asDecimal(), Decimal(1190));
        EXPECT_EQ(h(w, "DVCO_TOTAL").asDecimal(), Decimal(1190));
        // From here the list has to hold just what the next step raises: nothing after the click,
        // and then the single cancel question.
        cajas.clear();
        QTest::mouseClick(w->DBGridEh1->viewport(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join('|').toStdString();
        // The three exits start from different places: a button, a key sent to whatever holds the
        // focus, and the subwindow's own close. All of them have to pass through the same
        // question.
        switch (salida) {
        case Salida::Boton: QTest::mouseClick(w->BCancelar, Qt::LeftButton); break;
        case Salida::Tecla: tecla(QApplication::focusWidget(), Qt::Key_Escape); break;
        case Salida::Cierre: w->subWindow()->close(); break;
        }
        QApplication::processEvents();
        // The window is destroyed through a deferred delete, which processEvents doesn't
        // necessarily carry out at this loop level. Without sending those events the QPointer
        // could still be set when it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(cajas.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
        EXPECT_FALSE(w);
        EXPECT_FALSE(perro.fired());
        kit::dialogs::showRealBoxes(guion, false);
        // The check above isn't fatal, so a window that failed to close is closed here and doesn't
        // stand in the way of the next pass.
        if (w) w->done(kit::Cancelled);
    }
    EXPECT_EQ(db.scalar("select count(*) from devoluciones_compras").toInt(), guardadas);
}

// Picks the invoice through the modal list instead of typing it. The result must be the same as
// typing: id, reference and DVCO_FACTID all filled in.
TEST_F(DevolcompTest, TheInvoicePickerOffersNoConsolidationAndLinksThePickedInvoice) {
    const int id = factura("000511", {{"1001", "01", 2, 0, 100, 38}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Both start as true and are expected to be false, so the checks also fail if the picker never
    // opened and the lambda never ran.
    bool consolidar = true, pendientes = true;
    // The handler is registered before the click because the picker is modal: BFactura->click()
    // doesn't return until it has closed. An assertion that fails inside ends the lambda, not the
    // test.
    guion.modal([&](kit::Window* v) {
        auto* p = qobject_cast<Tfdocxproveedor*>(v);
        ASSERT_TRUE(p);
        consolidar = p->BConsolidar->isEnabled();
        pendientes = p->BPendientes->isEnabled();
        // The list holds the number alone, without the series, whereas the window ends up with
        // both: 000511 here, 0000000511 in the header.
        ASSERT_TRUE(p->CDocumentos->locate("NUMERO", QStringLiteral("000511")));
        p->seleccione();
    });
    // Answers the question about bringing lines, which comes after the picker has handed its
    // invoice over. With a no, the second question isn't asked.
    guion.no();
    w->BFactura->click();
    EXPECT_FALSE(consolidar);
    EXPECT_FALSE(pendientes);
    EXPECT_EQ(w->factura_id(), QString::number(id));
    EXPECT_EQ(texto(w, "DVCO_FACTURA"), "0000000511");
    EXPECT_EQ(h(w, "DVCO_FACTID").asInt(), id);
    // The picker and the window talk through shared fields. Both must be empty afterwards, or the
    // next window that reads them would take this invoice for its own.
    EXPECT_TRUE(fdmfact->id_factura.isEmpty());
    EXPECT_TRUE(s.dm->documentos_elegidos.isEmpty());
}

// The percentage is set before linking, so the zeros at the end show that the link cleared a
// value. The wrong number tried in between shows that a missing delivery has a message of its own.
TEST_F(DevolcompTest, ALinkedDeliveryClearsTheWithholdingPercentages) {
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
            "values (-9, ?, 22, '0000', '01', '000321', current_date)", {QString::fromLatin1(kProveedor)});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->DBRemision->isHidden());
    h(w, "DVCO_RTFTEPORC") = "2.5";
    h(w, "DVCO_REMISION") = "0000000999";
    EXPECT_EQ(guion.last(), Tfdevolcomp::kRemisionNoEncontrada);
    // Queued after the failed reference, which gives a message and asks nothing. The no belongs to
    // the question that the existing delivery brings up.
    guion.no();
    h(w, "DVCO_REMISION") = "0000000321";
    EXPECT_EQ(w->remision_id(), "-9");
    EXPECT_EQ(h(w, "DVCO_REMID").asInt(), -9);
    for (const char* c : {"DVCO_RTFTEPORC", "DVCO_RTIVAPORC", "DVCO_RTICAPORC", "DVCO_RTCREE"})
        EXPECT_TRUE(h(w, c).asDecimal().isZero()) << c;
}

// ---------------------------------------------------------------- lines, restricted mode

TEST_F(DevolcompTest, RestrictedLinesKeepToTheInvoice) {
    // 6 of the 10 units are already returned, so 4 are left. The quantities tried below, 4 and 5,
    // lie on either side of that limit.
    factura("000504", {{"1001", "01", 10, 6, 100, 190}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // "?" and the picker key without an invoice, or with a short one.
    escriba_linea(w, "?");
    EXPECT_EQ(guion.last(), Tfdevolcomp::kSinFactura);
    w->CDetalle->cancel();
    { ds::RulesSuspended sin(*w->CFactura); h(w, "DVCO_FACTURA") = "0000504"; }
    // The short reference is written with the header's rules suspended, since assigning it
    // normally would run the lookup there and then. The picker key is thus the one that finds
    // "0000504" too short, having 7 characters instead of 10.
    tecla(w->DBGridEh1, Qt::Key_F9);
    EXPECT_EQ(guion.last(), Tfdevolcomp::kFacturaIncompleta);

    enlace(w, "000504", false);
    // The code alone brings the pending quantity, 10 - 6 = 4, and the invoice's cost. With a cost
    // column that can't be typed in, this is where a restricted line gets its price.
    escriba_linea(w, "1001");
    EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), "4");
    EXPECT_EQ(l(w, "DVCD_PRUNIT").asDecimal().toString(2), "100.00");
    // One unit above the 4 left. The refusal puts the quantity back to 0 instead of the earlier 4,
    // so the line can't be posted until another quantity is given.
    l(w, "DVCD_CANT") = "5";
    EXPECT_EQ(guion.last(), Tfdevolcomp::kSuperaFacturado);
    EXPECT_TRUE(l(w, "DVCD_CANT").asDecimal().isZero());
    // tryPost answers false and leaves the line in edit, which is why the next assignment needs no
    // call to edit.
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), Tfdevolcomp::kCantidadCero);
    l(w, "DVCD_CANT") = "4";
    EXPECT_EQ(l(w, "DVCD_TOTAL").asDecimal().toString(2), "476.00");   // 400 + 19 % VAT
    w->CDetalle->post();

    // An article that isn't on the invoice has its code emptied at once. The line stays open and
    // has to be cancelled, or it would count among the rows.
    escriba_linea(w, "1002");
    EXPECT_EQ(guion.last(), Tfdevolcomp::kNoFacturado);
    EXPECT_TRUE(l(w, "DVCD_CODBAR").asString().isEmpty());
    w->CDetalle->cancel();
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

// Against a delivery the typed quantity is checked as against an invoice: what the delivery
// holds of the article less what was returned and what an invoice took of it.
TEST_F(DevolcompTest, RestrictedLinesAgainstADeliveryKeepToWhatItHasLeft) {
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
            "repr_aprobado) values (-8, ?, 22, '0000', '01', '000322', current_date, 'S')",
            {QString::fromLatin1(kProveedor)});
    // 10 delivered, 5 of them invoiced and 1 returned, which leaves 10 - 5 - 1 = 4. Both
    // deductions matter: ignoring either would let the 5 tried below through.
    db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, rpvd_codbar, bode_cod, rpvd_cant, rpvd_unidad, "
            "rpvd_factor, rpvd_prunit, rpvd_facturado, rpvd_devuelto) values (-8, 1, '1001', '1001', '01', 10, 'UNIDAD', 1, "
            "100, 5, 1)");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    guion.no();
    h(w, "DVCO_REMISION") = "0000000322";
    ASSERT_EQ(w->remision_id(), "-8");
    escriba_linea(w, "1001");
    // The same open line takes both quantities in turn: 5 is over the 4 left and falls to 0, then
    // 4 is accepted, so a refusal doesn't spoil the next attempt.
    const struct { const char* cantidad; const char* queda; bool rechazada; } casos[] = {
        {"5", "0", true}, {"4", "4", false}};
    for (const auto& c : casos) {
        // Counted before the assignment, so that the comparison covers just the messages this
        // quantity raised. For an accepted quantity the list must be empty.
        const qsizetype antes = guion.texts().size();
        l(w, "DVCD_CANT") = QString::fromLatin1(c.cantidad);
        EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), c.queda) << c.cantidad;
        EXPECT_EQ(guion.texts().mid(antes), c.rechazada ? QStringList{Tfdevolcomp::kSuperaFacturado} : QStringList{})
            << c.cantidad;
    }
}

// A delivery's lines fetched whole; the third line's quantity typed beyond what the delivery
// holds and left with Enter or Tab: the refusal once in a real box, the quantity back to 0,
// and after "Aceptar" the focus is in that cell, so the next keys land there and are taken.
TEST_F(DevolcompTest, AReturnsRefusedQuantityKeepsItsCellForTheNextKeys) {
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
            "repr_aprobado) values (-9, ?, 22, '0000', '01', '000323', current_date, 'S')",
            {QString::fromLatin1(kProveedor)});
    int item = 0;
    // Three lines of one article, 4000 + 8000 + 5000 = 17000 in all. The other two already give
    // back 12000, so the third can't go over 5000; the 17001 typed below is more than the whole
    // delivery.
    for (int cant : {4000, 8000, 5000})
        db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, rpvd_codbar, bode_cod, rpvd_cant, "
                "rpvd_unidad, rpvd_factor, rpvd_prunit, rpvd_facturado, rpvd_devuelto) values (-9, ?, '1001', '1001', "
                "'01', ?, 'UNIDAD', 1, 100, 0, 0)",
                {++item, cant});
    // Enter and Tab move the focus in different ways, so each is tried with a window of its own.
    // The window is closed at the end of the pass and nothing is saved, which leaves the delivery
    // untouched for the second one.
    for (const Qt::Key salida : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(salida == Qt::Key_Tab ? "Tab" : "Enter");
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        // Yes to bringing the lines and yes to all warehouses, queued while the scripted answers
        // are still in use. Real boxes come in after the load, so the refusal is the first of
        // them.
        guion.yes().yes();
        h(w, "DVCO_REMISION") = "0000000323";
        ASSERT_EQ(w->remision_id(), "-9");
        ASSERT_EQ(w->CDetalle->rowCount(), 3) << lineas(w).join(u' ').toStdString();
        QApplication::setActiveWindow(s.principal);
        kit::Grid* g = w->DBGridEh1;
        const int cantidad = g->columnByField(QStringLiteral("DVCD_CANT"))->index();
        // The current line is the third, which recNo reports as 2 because it counts from 0.
        w->CDetalle->last();
        g->setFocus();
        g->setCurrentColumn(cantidad);
        kit::dialogs::showRealBoxes(guion);
        testsupport::BoxAnswerer cajas;
        // The first digit opens the cell editor and is kept in it. The other digits go to the
        // focused widget, by then the editor, and together they make 17001.
        QTest::keyClicks(g, QStringLiteral("1"));
        ASSERT_TRUE(g->editorOpen());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7001"));
        QTest::keyClick(QApplication::focusWidget(), salida);
        // The second turn lets through what the first one posted. The focus comes back to the cell
        // after the box has closed, so checking it too early could find it elsewhere.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(cajas.texts(), QStringList{Tfdevolcomp::kSuperaFacturado});
        EXPECT_TRUE(l(w, "DVCD_CANT").asDecimal().isZero());
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        // A cell editor is a child of the grid's viewport, so this tells an open editor from focus
        // on the grid itself. The line and column checks that follow establish that it is the same
        // cell.
        EXPECT_EQ(foco->parentWidget(), g->viewport())
            << foco->metaObject()->className() << " " << foco->objectName().toStdString();
        EXPECT_EQ(w->CDetalle->recNo(), 2);
        EXPECT_EQ(g->currentColumn(), cantidad);
        // Typed into whatever has the focus, as a user would. If the focus had strayed, the 7
        // would be lost and the quantity would stay at 0.
        QTest::keyClicks(foco, QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w->CDetalle->recNo(), 2);
        EXPECT_EQ(l(w, "DVCD_CANT").asDecimal(), Decimal(7));
        // Still one box after the second entry: neither the 7 nor leaving the cell raised the
        // refusal again.
        EXPECT_EQ(cajas.answered(), 1) << cajas.texts().join(u'|').toStdString();
        kit::dialogs::showRealBoxes(guion, false);
        if (w) w->done(kit::Cancelled);
    }
}

// The check in base units holds for an invoice line of a thousand units (a quantity and
// a factor of eight decimals each): what is left of it is taken, more is refused.
TEST_F(DevolcompTest, AThousandUnitInvoiceLineIsCheckedInBaseUnits) {
    factura("000505", {{"1001", "01", 1000, 0, 100, 19000}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000505", false);
    escriba_linea(w, "1001");
    EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), "1000");
    // The refused 2000 is placed between two valid quantities. 999 and the full 1000 are kept,
    // while 2000 falls to 0, so the limit is the line's 1000 base units and that last unit is
    // included.
    const struct { const char* cantidad; const char* queda; bool rechazada; } casos[] = {
        {"999", "999", false}, {"2000", "0", true}, {"1000", "1000", false}};
    for (const auto& c : casos) {
        const qsizetype antes = guion.texts().size();
        l(w, "DVCD_CANT") = QString::fromLatin1(c.cantidad);
        EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), c.queda) << c.cantidad;
        EXPECT_EQ(guion.texts().mid(antes), c.rechazada ? QStringList{Tfdevolcomp::kSuperaFacturado} : QStringList{})
            << c.cantidad;
    }
    // 1000 x 100 = 100000, plus 19 % VAT of 19000. The total follows the last accepted quantity
    // and keeps nothing of the refused one.
    EXPECT_EQ(l(w, "DVCD_TOTAL").asDecimal().toString(2), "119000.00");
}

// Two rules of the free mode, where a line needs no source. The VAT rate depends on both the
// article's family and the return's own flag, and an article handled by lots can't be posted
// without one.
TEST_F(DevolcompTest, FreeLinesFollowDecree1818AndRequireALot) {
    ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "SI");
    db.exec("update familia_inventario set fain_dec1818 = 'S' where fain_cod = '01'");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // The family is already marked but the return's flag is still N, so the line takes 19 %. With
    // the flag at S the same article gets 0. The flag is set before the second line is typed,
    // because the rate is taken when the code is.
    escriba_linea(w, "1001", "1");
    EXPECT_EQ(l(w, "DVCD_IVAPORC").asDecimal().toString(0), "19");
    w->CDetalle->cancel();
    h(w, "DVCO_DEC1818") = "S";
    escriba_linea(w, "1001", "1");
    EXPECT_TRUE(l(w, "DVCD_IVAPORC").asDecimal().isZero());
    w->CDetalle->cancel();

    escriba_linea(w, "3001", "1");
    // Makes sure the code was recognised. Otherwise the post could be refused over the article and
    // the missing lot would never be reached.
    ASSERT_FALSE(l(w, "ARTI_COD").asString().isEmpty());
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), Tfdevolcomp::kSinLote);
    EXPECT_TRUE(w->CDetalle->isEditing());
}

// ---------------------------------------------------------------- the invoiced-article picker

TEST_F(DevolcompTest, ThePickedInvoiceLineBecomesOneReturnLineAndAnEmptyListNone) {
    factura("000505", {{"1001", "01", 2, 0, 100, 38}, {"1002", "01", 1, 0, 50, 0}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000505", false);
    w->DBGridEh1->setFocus();
    // What F9 hands over: the linked invoice.
    fdmfact->id_factura = w->factura_id();
    // The picker takes the invoice id from the shared field as it opens and empties it, as the
    // next check shows. It has to be set again before every opening.
    auto p = abra(s, new Tfartifact);
    ASSERT_TRUE(p);
    EXPECT_TRUE(fdmfact->id_factura.isEmpty());
    ASSERT_EQ(p->CArticfact->rowCount(), 2);
    ASSERT_TRUE(p->CArticfact->locate("FCDE_ITEM", fb::Value(1)));
    // F2 hands the line over and closes the picker, so the pointer is null afterwards. The choice
    // travels in articulo_elegido and becomes a line when the return window is activated.
    tecla(p->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(p);
    // The return window, active again with its grid focused, takes the code once (the
    // activation may already have run as the picker closed).
    w->DBGridEh1->setFocus();
    w->runActivation();
    // One line whichever activation got there first: taking the code empties articulo_elegido, so
    // a second run finds nothing to add.
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1001");
    // The picked line arrives with all it has pending, 2 units, in the same way as a typed code.
    EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), "2");
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    w->CDetalle->post();

    // No linked invoice ("0"): an empty list, and picking hands back nothing.
    fdmfact->id_factura = "0";
    p = abra(s, new Tfartifact);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->CArticfact->rowCount(), 0);
    // Called directly on an empty list, where there is no current line to hand over. The
    // activation that follows therefore leaves the return with its one line.
    p->seleccione();
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    w->DBGridEh1->setFocus();
    w->runActivation();
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

// A return stored with id 0 is one that was never finished. The window finds it on opening, offers
// to recover it, and takes up the invoice's id and supplier number from the reference it kept.
TEST_F(DevolcompTest, RetryRecoversTheUnsavedReturnAndRelinksItsInvoice) {
    const int id = factura("000509", {{"1001", "01", 4, 0, 100, 76}});
    db.exec("insert into devoluciones_compras (dvco_id, tido_cod, pref_pre, dvco_numero, dvco_fecha, terc_nit, bode_cod, "
            "dvco_factura, dvco_factid) values (0, 24, '0000', '000088', current_date, ?, '01', '0000000509', ?)",
            {QString::fromLatin1(kProveedor), id});
    db.exec("insert into devoluciones_compras_det (dvco_id, dvcd_item, arti_cod, dvcd_codbar, bode_cod, dvcd_cant, "
            "dvcd_unidad, dvcd_factor, dvcd_prunit, dvcd_total) values (0, 1, '1001', '1001', '01', 1, 'UNIDAD', 1, 100, 119)");
    // Queued before the window is created, since the question is asked during the opening. It is
    // also the only answer queued: the lines come from the stored return, and the invoice's aren't
    // offered again.
    guion.answer(kit::dialogs::Answer::Retry);
    auto w = abra_devolucion();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), Tfdevolcomp::kRecuperar);
    EXPECT_EQ(w->factura_id(), QString::number(id));
    EXPECT_EQ(w->ENumprov->text(), "P-77");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    // The next line is item 2.
    escriba_linea(w, "1001", "1");
    // Numbering goes on from the recovered line instead of starting over, which would give the
    // return two lines with item 1.
    EXPECT_EQ(l(w, "DVCD_ITEM").asInt(), 2);
}

// ---------------------------------------------------------------- the save

TEST_F(DevolcompTest, NothingToSaveOrNoInterfaceWritesNothing) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // An increment of 0 reads the generator without moving it. Equal readings before and after
    // prove that the refusals come before an id is taken.
    const QString generador = uno("select gen_id(gen_devoluciones_compras, 0) from rdb$database");
    // No source and no lines: the save stops at the empty detail. The missing interface is tried
    // later with a line present, or this first refusal would hide it.
    grabe(w);
    EXPECT_EQ(guion.last(), Tfdevolcomp::kSinLineas);
    factura("000506", {{"1001", "01", 2, 0, 100, 38}});
    enlace(w, "000506");
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    // Removes the row that SetUp made sure of. The document is otherwise ready to save, so the
    // interface is the single thing missing.
    db.exec("delete from interfaz_compras where tido_cod = 24");
    grabe(w);
    EXPECT_EQ(guion.last(), "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    EXPECT_EQ(uno("select gen_id(gen_devoluciones_compras, 0) from rdb$database"), generador);
    // The demo's own returns carry the series DEMO and are left out here, as in the other counts
    // of the file. Tests must not store theirs under that series.
    EXPECT_EQ(uno("select count(*) from devoluciones_compras where pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

// One ordinary save seen from all its results: the return and its line, the units returned on the
// invoice, the stock movement, the voucher, the print and the blank window. The simplified flag is
// on, so the stored VAT is 0.
TEST_F(DevolcompTest, SavedReturnMarksTheInvoiceMovesStockPostsAndPrints) {
    const int fac = factura("000507", {{"1001", "01", 10, 0, 100, 190}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "DVCO_SIMPLIFICADO") = "S";
    // The link brings no lines, so the 3 units typed next are the whole return. The invoice's 10
    // and the 3 can't be confused in the checks that follow.
    enlace(w, "000507", false);
    escriba_linea(w, "1001", "3");
    w->CDetalle->post();
    // Read before saving, because the save leaves a new return in the window. The stored row is
    // then found by this number.
    const QString numero = texto(w, "DVCO_NUMERO");
    grabe(w);
    const QString id = uno("select dvco_id from devoluciones_compras where pref_pre <> 'DEMO' and dvco_numero = ?", {numero});
    ASSERT_FALSE(id.isEmpty()) << guion.texts().join('|').toStdString();
    // Formats whatever it reads with two decimals, which is why even the count of lines is
    // compared with "1.00".
    auto cifra = [&](const char* sql, const fb::Value& v) { return db.scalar(QString::fromUtf8(sql), {v}).toDecimal().toString(2); };
    EXPECT_EQ(cifra("select sum(dvcd_ivamonto) from devoluciones_compras_det where dvco_id = ?", id.toInt()), "0.00");
    EXPECT_EQ(cifra("select count(*) from devoluciones_compras_det where dvco_id = ?", id.toInt()), "1.00");
    EXPECT_EQ(cifra("select fcde_devuelto from facturas_compras_detalle where faco_id = ?", fac), "3.00");
    // A return to the supplier takes goods out, so its movement carries a negative quantity, while
    // the returned units on the invoice line are counted as positive.
    EXPECT_EQ(cifra("select sum(mvar_cant) from movimiento_articulo where mvar_tipodoc = 24 and mvar_idref = ?", id.toInt()),
              "-3.00");
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 24 and enco_idref = ?", {id.toInt()}),
              "1");
    EXPECT_TRUE(barra().contains("Tfimprdevolucionc")) << barra().toStdString();
    EXPECT_EQ(h(w, "DVCO_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(w->factura_id(), "0");
}

// A delivery of 1001 x 10 at 100.00 and x 10 at 120.00 nobody invoiced yet; 4 units typed
// in a return against it and saved: its voucher takes 4 x 100.00 and their 76.00 of VAT out
// of goods received and owes the supplier nothing.
TEST_F(DevolcompTest, AReturnAgainstADeliveryNotInvoicedTakesItOutOfGoodsReceived) {
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    // The balancing account of goods received but not invoiced. The shared setup doesn't create it
    // because the returns against invoices don't check it.
    db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values ('23359501', 'Cuenta de prueba') matching (cuen_cod)");
    const int rem = int(db.scalar("select gen_id(gen_remision_proveedor, 1) from rdb$database").toInt()) + 1000;
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
            "repr_aprobado, repr_total, repr_ivamonto) values (?, ?, 22, '0000', '01', '000323', current_date, 'S', 2618, 418)",
            {rem, QString::fromLatin1(kProveedor)});
    // Ten units per line: the VAT is 10 x cost x 19 / 100, written cost x 19 / 10, which gives 190
    // and 228. The line totals are 1190 and 1428, together the 2618 of the header. The integer
    // divisions are exact for these two costs.
    for (const auto& [item, costo] : {std::pair{1, 100}, std::pair{2, 120}})
        db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, rpvd_codbar, bode_cod, rpvd_cant, "
                "rpvd_unidad, rpvd_factor, rpvd_prunit, rpvd_ivaporc, rpvd_ivamonto, rpvd_total) "
                "values (?, ?, '1001', '1001', '01', 10, 'UNIDAD', 1, ?, 19, ?, ?)",
                {rem, item, costo, costo * 19 / 10, costo * 119 / 10});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    guion.no();
    h(w, "DVCO_REMISION") = "0000000323";
    ASSERT_EQ(w->remision_id(), QString::number(rem));
    escriba_linea(w, "1001", "4");
    // Set to the cost of the first delivery line. The expected voucher rests on this figure: at
    // 120 the goods would come to 480 instead of 400.
    l(w, "DVCD_PRUNIT") = "100";
    w->CDetalle->post();
    const QString numero = texto(w, "DVCO_NUMERO");
    grabe(w);
    const int id = uno("select dvco_id from devoluciones_compras where pref_pre <> 'DEMO' and dvco_numero = ?", {numero}).toInt();
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    // One text per account with debits less credits, so a negative figure is a credit. Ordering by
    // the text makes the list comparable however many entries an account has.
    fb::Statement st(db, QStringLiteral("select d.cuen_cod || '=' || sum(d.code_debito - d.code_credito) "
                                        "from comprobante_detalle d join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                        "where e.enco_tiporef = 24 and e.enco_idref = ? group by d.cuen_cod order by 1"));
    st.bind(0, id);
    st.execute();
    QStringList saldos;
    while (st.next()) saldos << st.value(0).toString();
    // 4 x 100 = 400 leaves the inventory and 76 leaves the VAT, both as credits, and the 476 is
    // debited to goods received. The three add up to 0, and the supplier's own account doesn't
    // appear.
    EXPECT_EQ(saldos, (QStringList{"14350501=-400.00", "23359501=476.00", "24080501=-76.00"}));
    // Nor is it a credit in the supplier's payables.
    EXPECT_EQ(uno("select count(*) from documentos_cxpagar where tipo = 24 and id = ?", {id}), "0");
    EXPECT_EQ(uno("select count(*) from saldos_cxpagar where tipo = 24 and id = ?", {id}), "0");
}

// An invoice of 1001 at 100.00 (item 1) and at 120.00 (item 2): the return that keeps
// only the 120.00 line of those the invoice brought gives back item 2. Typed, 1001 takes
// the first line with something left to return, at its cost.
TEST_F(DevolcompTest, EachReturnLineGivesBackTheInvoiceLineItCameFrom) {
    const int fac = factura("000511", {{"1001", "01", 10, 0, 100, 190}, {"1001", "01", 10, 0, 120, 228}});
    // Joins the returned units of the invoice's lines in item order, so "0 10" means nothing from
    // item 1 and ten from item 2. The subquery fixes the order before the values are joined.
    const QString devuelto = "select cast(list(cast(fcde_devuelto as integer), ' ') as varchar(100)) from "
                             "(select fcde_devuelto from facturas_compras_detalle where faco_id = ? order by fcde_item)";
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000511");
    ASSERT_EQ(lineas(w), (QStringList{"1001@01=10", "1001@01=10"}));
    // Removes the 100.00 line and keeps the 120.00 one. Both are 1001 in the same warehouse with
    // 10 units, so article and quantity alone could not tell which invoice line the remaining one
    // belongs to.
    w->CDetalle->first();
    w->CDetalle->remove();
    grabe(w);
    EXPECT_EQ(db.scalar(devuelto, {fac}).toString(), "0 10") << guion.texts().join('|').toStdString();

    // The 120.00 line is all returned: typed, 1001 is the 100.00 line's.
    auto otra = con_proveedor();
    ASSERT_TRUE(otra);
    enlace(otra, "000511", false);
    // Typed this time, not brought. Item 1 has its 10 units again, since the first return took
    // none of it, and it is the only line with anything left.
    escriba_linea(otra, "1001");
    EXPECT_EQ(l(otra, "DVCD_PRUNIT").asDecimal().toString(2), "100.00");
    EXPECT_EQ(l(otra, "DVCD_CANT").asDecimal().toString(0), "10");
    otra->CDetalle->post();
    grabe(otra);
    EXPECT_EQ(db.scalar(devuelto, {fac}).toString(), "10 10") << guion.texts().join('|').toStdString();
}

// ---------------------------------------------------------------- returns within their source

// An invoice (21) or a delivery (22) of 1001 x 10 at 100,000,000.00 (item 1) and x 10 at
// 120,000,000.00 (item 2), VAT 19 %, with its footer discount as a percentage or as an
// amount and the total the footer gives (gross 2,200,000,000.00, VAT 418,000,000.00), or
// of the lines given (quantity, unit cost, VAT).
struct SourceReturnTest : DevolcompTest {
    // Amounts are given as text and parsed as decimals, because the tests need cents and sums that
    // don't fit an int.
    struct LineaFuente {
        const char *cant, *costo, *iva;
    };
    // Raised before each use, so the first source of a test is number 000701. One test can create
    // several and refer to them by number without a clash.
    int numero = 700;
    // Deliveries are allowed for the whole group because most of its tests run once against an
    // invoice and once against a delivery. Which mode applies to articles not invoiced is left to
    // each test.
    void SetUp() override {
        DevolcompTest::SetUp();
        ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    }
    // The total is stored as passed, so a caller that gives a discount has to give the matching
    // total. With none it is 1,000,000,000 + 1,200,000,000 of merchandise plus 190,000,000 +
    // 228,000,000 of VAT, which is 2,618,000,000.00. A type other than 21 creates a delivery.
    int fuente(int tipo, const char* dtoporc = "0", const char* dtomonto = "0", const char* total = "2618000000.00",
               std::vector<LineaFuente> lineas = {{"10", "100000000", "190000000"}, {"10", "120000000", "228000000"}}) {
        const QString num = QStringLiteral("%1").arg(++numero, 6, 10, QChar('0'));
        const bool fac = tipo == 21;
        // Each kind of document has its own generator. The 5000 added keeps these ids apart from
        // generated ones and from those of the simpler invoice helper.
        const int id = int(db.scalar(fac ? "select gen_id(gen_facturas_compra, 1) from rdb$database"
                                         : "select gen_id(gen_remision_proveedor, 1) from rdb$database")
                               .toInt()) + 5000;
        if (fac)
            db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                    "faco_vence, faco_imptos, faco_dtoporc, faco_dtomonto, faco_total, faco_aprobado) values (?, '01', ?, 21, "
                    "'0000', ?, current_date, current_date, 'N', ?, ?, ?, 'S')",
                    {id, QString::fromLatin1(kProveedor), num, D(dtoporc), D(dtomonto), D(total)});
        else
            db.exec("insert into remision_proveedor (repr_id, bode_cod, terc_nit, tido_cod, pref_pre, repr_numero, repr_fecha, "
                    "repr_imptos, repr_dtoporc, repr_dtomonto, repr_total, repr_aprobado) values (?, '01', ?, 22, '0000', ?, "
                    "current_date, 'N', ?, ?, ?, 'S')",
                    {id, QString::fromLatin1(kProveedor), num, D(dtoporc), D(dtomonto), D(total)});
        int item = 0;
        for (const LineaFuente& l : lineas) {
            // Quantity by cost plus VAT, with no line discount: 10 x 100,000,000 + 190,000,000 =
            // 1,190,000,000. The footer discount isn't spread over the lines, it exists on the
            // header alone.
            const Decimal total_linea = D(l.cant) * D(l.costo) + D(l.iva);
            db.exec(fac ? "insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, fcde_codbar, bode_cod, fcde_cant, "
                          "fcde_unidad, fcde_factor, fcde_prunit, fcde_dtoporc, fcde_ivaporc, fcde_ivamonto, fcde_total) "
                          "values (?, ?, '1001', '1001', '01', ?, 'UNIDAD', 1, ?, 0, 19, ?, ?)"
                        : "insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, rpvd_codbar, bode_cod, rpvd_cant, "
                          "rpvd_unidad, rpvd_factor, rpvd_prunit, rpvd_dtoporc, rpvd_ivaporc, rpvd_ivamonto, rpvd_total) "
                          "values (?, ?, '1001', '1001', '01', ?, 'UNIDAD', 1, ?, 0, 19, ?, ?)",
                    {id, ++item, D(l.cant), D(l.costo), D(l.iva), total_linea});
        }
        return id;
    }
    // Takes the parsed value without looking whether there is one, so it is meant for the literals
    // of these tests, which must be well-formed numbers.
    static Decimal D(const char* x) { return *Decimal::parse(QString::fromLatin1(x)); }
    // Series and number joined as they are typed in the window and as the messages quote them.
    // Reading it back from the row spares the tests from knowing the counter.
    QString referencia(int tipo, int id) {
        return uno(tipo == 21 ? "select pref_pre || faco_numero from facturas_compra where faco_id = ?"
                              : "select pref_pre || repr_numero from remision_proveedor where repr_id = ?",
                   {id});
    }
    // Links the source, bringing its lines (all warehouses) or none.
    void enlace_fuente(Tfdevolcomp* w, int tipo, int id, bool traer) {
        // Same rule as for an invoice: two answers when lines are brought, one when they aren't,
        // all queued before the assignment that asks. Invoice and delivery differ in the header
        // field that receives the reference.
        if (traer) {
            guion.yes();
            guion.yes();
        } else {
            guion.no();
        }
        h(w, tipo == 21 ? "DVCO_FACTURA" : "DVCO_REMISION") = referencia(tipo, id);
    }
    // The source lines' returned base units in item order ("10 0").
    QString devuelto(int tipo, int id) {
        return uno(tipo == 21 ? "select cast(list(cast(fcde_devuelto as integer), ' ') as varchar(100)) from "
                                "(select fcde_devuelto from facturas_compras_detalle where faco_id = ? order by fcde_item)"
                              : "select cast(list(cast(rpvd_devuelto as integer), ' ') as varchar(100)) from "
                                "(select rpvd_devuelto from remision_proveedor_det where repr_id = ? order by rpvd_item)",
                   {id});
    }
    // Sums the movements of 1001 over all warehouses, 0 if there are none. It isn't the stock of a
    // single warehouse, so tests compare it before and after and don't expect a fixed figure.
    QString existencia() { return uno("select cast(coalesce(sum(mvar_cant), 0) as integer) from movimiento_articulo where arti_cod = '1001'"); }
    // Counts the returns by the source id kept on them, so a return refused at the save must leave
    // this number as it was.
    QString devoluciones(int tipo, int id) {
        return uno(tipo == 21 ? "select count(*) from devoluciones_compras where dvco_factid = ?"
                              : "select count(*) from devoluciones_compras where dvco_remid = ?",
                   {id});
    }
    QString comprobantes() { return uno("select count(*) from comprobante_encabezado where enco_tiporef = 24"); }
    // Changes the quantity of a line already posted. Rows count from 0 here, while the items of
    // the documents count from 1.
    void cantidad(Tfdevolcomp* w, int fila, const char* cant) {
        w->CDetalle->setRecNo(fila);
        w->CDetalle->edit();
        l(w, "DVCD_CANT") = QString::fromLatin1(cant);
        w->CDetalle->post();
    }
};

// Both lines of 1001 brought from the source and each raised to 15: the window refuses the
// first (its other line of 1001 already gives back 10 of the 20) and, where it does not
// check (free mode), the save does: nothing stored, stock, returned units and books as they
// were, the lines kept as typed. What the source holds saves.
TEST_F(SourceReturnTest, AReturnsOwnLinesOfAnArticleTogetherStayWithinWhatTheSourceHolds) {
    // Both kinds of source must behave alike, so the whole sequence runs for each with a source of
    // its own.
    for (const int tipo : {21, 22}) {
        SCOPED_TRACE(tipo);
        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "NO");
        const int id = fuente(tipo);
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, tipo, id, true);
        ASSERT_EQ(lineas(w), (QStringList{"1001@01=10", "1001@01=10"}));
        w->CDetalle->first();
        w->CDetalle->edit();
        const qsizetype antes = guion.texts().size();
        // This line asks for 15 and the other one already holds 10, so 25 against the 20 of the
        // source. Judged by its own invoice line or by the article alone, the 15 could not be told
        // from a valid quantity; it is the other line that makes it too much.
        l(w, "DVCD_CANT") = "15";
        EXPECT_EQ(guion.texts().mid(antes), QStringList{Tfdevolcomp::kSuperaFacturado});
        EXPECT_TRUE(l(w, "DVCD_CANT").asDecimal().isZero());
        // With 10 the two lines make exactly the 20 the source holds, so the limit itself is
        // allowed.
        l(w, "DVCD_CANT") = "10";
        w->CDetalle->post();
        w->done(kit::Cancelled);

        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "SI");
        // Taken just before the free-mode attempt. Comparing with them afterwards shows that the
        // refused save left neither stock movements nor vouchers behind.
        const QString stock = existencia(), vouchers = comprobantes();
        w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, tipo, id, true);
        // In free mode the quantities aren't held to the source while typed, so both lines reach
        // 15. The check falls to the save, where 30 is more than 20.
        cantidad(w, 0, "15");
        cantidad(w, 1, "15");
        grabe(w);
        EXPECT_EQ(guion.last(), Tfdevolcomp::kSuperaFacturado);
        EXPECT_EQ(devoluciones(tipo, id), "0");
        EXPECT_EQ(devuelto(tipo, id), "0 0");
        EXPECT_EQ(existencia(), stock);
        EXPECT_EQ(comprobantes(), vouchers);
        EXPECT_EQ(lineas(w), (QStringList{"1001@01=15", "1001@01=15"}));

        // The same window goes on after the refusal: the lines are still there, are brought down
        // to 10 each, and the next save goes through.
        cantidad(w, 0, "10");
        cantidad(w, 1, "10");
        grabe(w);
        EXPECT_EQ(devoluciones(tipo, id), "1") << guion.texts().join('|').toStdString();
        EXPECT_EQ(devuelto(tipo, id), "10 10");
        // One return of 20 units in all. A larger drop would mean that the refused attempt had
        // moved stock too.
        EXPECT_EQ(existencia().toInt(), stock.toInt() - 20);
        w->done(kit::Cancelled);
    }
}

// A source returned whole has nothing left: bringing its lines again stops at the first,
// refused for its quantity of 0, and the window goes on holding the source linked (no
// technical text after the refusal).
TEST_F(SourceReturnTest, BringingASourceWithNothingLeftStopsAtTheQuantityRefusal) {
    for (const int tipo : {21, 22}) {
        SCOPED_TRACE(tipo);
        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "NO");
        const int id = fuente(tipo);
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, tipo, id, true);
        // This first return takes all of the source, which leaves 0 on both lines for the second
        // link. The count asserted next makes sure it was really stored.
        grabe(w);
        w->done(kit::Cancelled);
        ASSERT_EQ(devoluciones(tipo, id), "1") << guion.texts().join('|').toStdString();

        w = con_proveedor();
        ASSERT_TRUE(w);
        const qsizetype antes = guion.texts().size();
        // The refusal interrupts the load from inside the assignment. It must end there as a
        // message, and no exception may come out of the field.
        EXPECT_NO_THROW(enlace_fuente(w, tipo, id, true));
        const QStringList dichos = guion.texts().mid(antes);
        ASSERT_FALSE(dichos.isEmpty());
        EXPECT_EQ(dichos.last(), QStringLiteral("No puede dejar la cantidad en cero.")) << dichos.join('|').toStdString();
        // The source stays linked although no line came in. Stopping the load doesn't undo the
        // link, unlike a refused reference, which is emptied.
        EXPECT_EQ(h(w, tipo == 21 ? "DVCO_FACTID" : "DVCO_REMID").asInt(), id);
        w->done(kit::Cancelled);
    }
}

// A typed 1001 takes the source's first line with something left, counting this return's
// lines taken from it: the 100,000,000.00 line and its 10. Raised to 15 it is held to what
// the source has of the article (20), not to that line: once posted it keeps the line's 10
// and gives back 5 of the 120,000,000.00 line on a line of its own, at that cost. Typed
// again, 1001 takes the 5 that line has left. A line whose cost was typed (free mode) is
// counted on the source's line of that cost.
TEST_F(SourceReturnTest, ATypedArticleTakesTheSourcesLineWithSomethingLeftAndIsCountedAtItsCost) {
    // Lists the lines as cost=quantity. Article and warehouse are the same in all of them here, so
    // the cost is what shows which source line each one belongs to.
    const auto costos = [](Tfdevolcomp* w) {
        QStringList out;
        for (int i = 0; i < w->CDetalle->rowCount(); ++i)
            out << w->CDetalle->value(i, l(w, "DVCD_PRUNIT").index()).toDecimal().toString(0) + u'=' +
                       w->CDetalle->value(i, l(w, "DVCD_CANT").index()).toDecimal().toString(0);
        return out;
    };
    for (const int tipo : {21, 22}) {
        SCOPED_TRACE(tipo);
        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "NO");
        const int id = fuente(tipo);
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, tipo, id, false);
        escriba_linea(w, "1001");
        EXPECT_EQ(l(w, "DVCD_PRUNIT").asDecimal().toString(2), "100000000.00");
        EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), "10");
        const qsizetype antes = guion.texts().size();
        // 15 is more than the 10 of the line it came from but within the 20 the source has of the
        // article, so no message appears.
        l(w, "DVCD_CANT") = "15";
        EXPECT_EQ(guion.texts().mid(antes), QStringList{});
        // The split happens at the post: the line keeps 10 at 100,000,000 and the remaining 5 go
        // to a new line at 120,000,000. The current record stays on the first one.
        w->CDetalle->post();
        EXPECT_EQ(costos(w), (QStringList{"100000000=10", "120000000=5"}));
        EXPECT_EQ(w->CDetalle->recNo(), 0);
        escriba_linea(w, "1001");
        EXPECT_EQ(l(w, "DVCD_PRUNIT").asDecimal().toString(2), "120000000.00");
        // This return already holds 15 of the 20, so 5 are left, all on the dearer line. They are
        // counted although nothing of this return has been saved yet.
        EXPECT_EQ(l(w, "DVCD_CANT").asDecimal().toString(0), "5");
        // Past what the source has left of the article, refused.
        l(w, "DVCD_CANT") = "6";
        EXPECT_EQ(guion.texts().mid(antes), QStringList{Tfdevolcomp::kSuperaFacturado});
        EXPECT_EQ(l(w, "DVCD_TOTAL").asDecimal().toString(2), "0.00");
        // Goes back to the 5 that are left. The refusal had set the quantity to 0, and with it the
        // total of the line.
        l(w, "DVCD_CANT") = "5";
        w->CDetalle->post();
        EXPECT_EQ(costos(w), (QStringList{"100000000=10", "120000000=5", "120000000=5"}));
        grabe(w);
        // Item 1 gives back its 10 and item 2 the two lines of 5, so the split is added up again
        // on the source.
        EXPECT_EQ(devuelto(tipo, id), "10 10") << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);

        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "SI");
        const int otra = fuente(tipo);
        w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, tipo, otra, false);
        escriba_linea(w, "1001");
        // Typing the code took the first line's cost; this replaces it with the second's. At the
        // save the 10 units go to the line with that cost, hence "0 10".
        l(w, "DVCD_PRUNIT") = "120000000";
        l(w, "DVCD_CANT") = "10";
        w->CDetalle->post();
        grabe(w);
        EXPECT_EQ(devuelto(tipo, otra), "0 10") << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
}

// A return brought from a source takes its footer discount (a discount typed as an amount
// as its share of the merchandise), so that returned whole, or in two parts, it gives back
// what the source cost and no more. A return worth more than what is left of the source's
// total (a cost typed above the source's) is refused at the save and nothing is stored.
TEST_F(SourceReturnTest, AReturnTakesItsSourcesFooterDiscountAndGivesBackNoMoreThanItsTotal) {
    // With 4 %: 2,200,000,000 less 88,000,000, plus VAT of 418,000,000 x 0.96 = 401,280,000, gives
    // 2,513,280,000. The first part is 960,000,000 + 182,400,000. The delivery has just an amount:
    // 5,000,000 over 2,200,000,000 is 0.227 %, shown as 0.23, and its parts follow the exact
    // share, not the rounded rate.
    const struct {
        int tipo;
        const char *dtoporc, *dtomonto, *total, *porcentaje, *primera, *segunda;
    } casos[] = {
        {21, "4", "88000000", "2513280000.00", "4.00", "1142400000.00", "1370880000.00"},
        {22, "0", "5000000", "2612050000.00", "0.23", "1187295454.55", "1424754545.45"},
    };
    // Adds up the returns of one source. It tells whether several partial returns together give
    // back what the source cost, which no single return can show.
    auto total = [&](const char* campo_fuente, int id) {
        return db.scalar(QStringLiteral("select sum(dvco_total) from devoluciones_compras where %1 = ?")
                             .arg(QString::fromLatin1(campo_fuente)),
                         {id})
            .toDecimal()
            .toString(2);
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        const char* campo = c.tipo == 21 ? "dvco_factid" : "dvco_remid";
        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "NO");
        // Whole.
        const int id = fuente(c.tipo, c.dtoporc, c.dtomonto, c.total);
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, c.tipo, id, true);
        EXPECT_EQ(h(w, "DVCO_DTOPORC").asDecimal().toString(2), c.porcentaje);
        EXPECT_EQ(h(w, "DVCO_TOTAL").asDecimal().toString(2), c.total);
        grabe(w);
        EXPECT_EQ(total(campo, id), c.total) << guion.texts().join('|').toStdString();
        // The delivery's row must read 0.23 and 5000000.00: the rounded rate is stored next to the
        // real amount. Recalculating the amount from 0.23 % would give 5,060,000.
        EXPECT_EQ(uno(QStringLiteral("select dvco_dtoporc || '|' || dvco_dtomonto from devoluciones_compras where %1 = ?")
                          .arg(QString::fromLatin1(campo)).toUtf8().constData(),
                      {id}),
                  QString::fromLatin1(c.porcentaje) + u'|' + D(c.dtomonto).toString(2));
        w->done(kit::Cancelled);

        // In two parts: the 100.00 line brought, then the 120.00 one typed.
        const int otra = fuente(c.tipo, c.dtoporc, c.dtomonto, c.total);
        w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, c.tipo, otra, true);
        // Leaves the 100,000,000.00 line alone, so the first part is worth 1,190,000,000 less its
        // share of the discount and of the VAT that goes with it.
        w->CDetalle->last();
        w->CDetalle->remove();
        EXPECT_EQ(h(w, "DVCO_TOTAL").asDecimal().toString(2), c.primera);
        grabe(w);
        w->done(kit::Cancelled);
        w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, c.tipo, otra, false);
        // Typing takes what is left, the other line. Its total is not brought from the source but
        // worked out from the discount still pending, so that the two parts add up to the source.
        escriba_linea(w, "1001");
        w->CDetalle->post();
        EXPECT_EQ(h(w, "DVCO_TOTAL").asDecimal().toString(2), c.segunda);
        grabe(w);
        EXPECT_EQ(devuelto(c.tipo, otra), "10 10");
        EXPECT_EQ(total(campo, otra), c.total) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);

        // The 120.00 line returned, then 10 typed at 200,000,000.00.
        ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "SI");
        const int tercera = fuente(c.tipo, c.dtoporc, c.dtomonto, c.total);
        w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, c.tipo, tercera, true);
        w->CDetalle->first();
        w->CDetalle->remove();
        grabe(w);
        w->done(kit::Cancelled);
        const QString stock = existencia();
        w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, c.tipo, tercera, false);
        escriba_linea(w, "1001");
        // The 10 units are really left on the first line, so the quantity is not what refuses it.
        // Against the invoice, 1,142,400,000.00 of its total remains, and 10 x 200,000,000 of
        // merchandise is far above that even with the discount.
        l(w, "DVCD_PRUNIT") = "200000000";
        l(w, "DVCD_CANT") = "10";
        w->CDetalle->post();
        grabe(w);
        // The message names the kind of source and its full reference. It comes from the save,
        // since in free mode the cost and the quantity were both accepted while typed.
        EXPECT_EQ(guion.last(), QStringLiteral("El valor devuelto no puede ser superior al total de %1 %2.")
                                    .arg(c.tipo == 21 ? "la factura" : QString::fromUtf8("la remisión"),
                                         referencia(c.tipo, tercera)));
        // The 1 is the earlier, valid return of the other line. The refused one adds nothing, and
        // its line stays in the window.
        EXPECT_EQ(devoluciones(c.tipo, tercera), "1");
        EXPECT_EQ(devuelto(c.tipo, tercera), "0 10");
        EXPECT_EQ(existencia(), stock);
        EXPECT_EQ(w->CDetalle->rowCount(), 1);
        w->done(kit::Cancelled);
    }
}

// Two returns of an invoice's two lines of 1,000,000.50 (1 % footer discount 20,000.01,
// VAT 376,200.20, total 2,356,201.19), one line each: each alone would round its discount
// half down (10,000.005) and the two would give back a cent more than the invoice. The
// second takes what the first left of the discount and the VAT, and the two add up to the
// invoice to the cent.
TEST_F(SourceReturnTest, ReturnsOfASourceInPartsAddUpToItsTotalToTheCent) {
    const int id = fuente(21, "1", "20000.01", "2356201.19",
                          {{"1", "1000000.50", "190000.10"}, {"1", "1000000.50", "190000.10"}});
    // Discount, VAT and total for each return. 1,000,000.50 - 10,000.00 + 188,100.10 =
    // 1,178,100.60, and the second, with one cent more of discount, gives 1,178,100.59. Together
    // they are 2,356,201.19.
    const char* esperado[][3] = {{"10000.00", "188100.10", "1178100.60"}, {"10000.01", "188100.10", "1178100.59"}};
    // The order counts: the second pass finds the first return saved and takes what it left of the
    // discount, 20,000.01 - 10,000.00 = 10,000.01.
    for (const auto& e : esperado) {
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        enlace_fuente(w, 21, id, false);
        escriba_linea(w, "1001");
        w->CDetalle->post();
        EXPECT_EQ(h(w, "DVCO_DTOMONTO").asDecimal().toString(2), e[0]);
        EXPECT_EQ(h(w, "DVCO_IVAMONTO").asDecimal().toString(2), e[1]);
        EXPECT_EQ(h(w, "DVCO_TOTAL").asDecimal().toString(2), e[2]);
        grabe(w);
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(devoluciones(21, id), "2") << guion.texts().join('|').toStdString();
    EXPECT_EQ(db.scalar("select sum(dvco_total) from devoluciones_compras where dvco_factid = ?", {id}).toDecimal().toString(2),
              "2356201.19");
}

// The rate is per thousand: 956,500 x 0.966 / 1000 = 923.979, which rounds to 923.98. Cut to two
// decimals it would be 0.97 and give 927.81, so the amount would betray a lost decimal even if the
// rate on screen looked right.
TEST_F(DevolcompTest, TheLinkedInvoicesIcaRateIsKeptWithItsFourDecimals) {
    // An invoice that withheld (a return withholds only then).
    const int fac = factura("000508", {{"1001", "01", 10, 0, 95650, 181735}}, kProveedor, 1138235, 23913);
    // The invoice helper doesn't write this rate, so it is added here, before the window links the
    // invoice and copies it.
    db.exec("update facturas_compra set faco_rticapor = 0.966 where faco_id = ?", {fac});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000508", false);
    EXPECT_EQ(h(w, "DVCO_RTICAPORC").asDecimal().toString(4), "0.9660");
    escriba_linea(w, "1001", "10");
    w->CDetalle->post();
    EXPECT_EQ(h(w, "DVCO_RTICAMONTO").asDecimal().toString(2), "923.98");
    const QString numero = texto(w, "DVCO_NUMERO");
    grabe(w);
    // Checks the stored row as well as the window, since the decimals could still be lost on the
    // way to the table.
    EXPECT_EQ(uno("select dvco_rticaporc || '|' || dvco_rticamonto from devoluciones_compras where pref_pre <> 'DEMO' and dvco_numero = ?",
                  {numero}),
              "0.9660|923.98");
}

// Restricted mode checks the returned quantity against the invoice while it is typed, and
// again at the save: another user's return saved meanwhile refuses a quantity no longer
// left, and the return stays in the window as typed.
TEST_F(DevolcompTest, AReturnSavedMeanwhileAgainstTheInvoiceRefusesWhatIsNoLongerLeft) {
    const int fac = factura("000511", {{"1001", "01", 10, 0, 100, 190}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000511");
    ASSERT_EQ(lineas(w), QStringList{"1001@01=10"});
    // The other user's return of 4 units.
    db.exec("insert into devoluciones_compras (dvco_id, pref_pre, dvco_numero, dvco_fecha, terc_nit, bode_cod, dvco_factid) "
            "values (gen_id(gen_devoluciones_compras, 1), 'X1', '000001', current_date, ?, '01', ?)",
            {QString::fromLatin1(kProveedor), fac});
    // The line is attached to the return through its series, X1, which no other return has here.
    // The test itself doesn't touch the invoice's returned units, yet they are found at 4
    // afterwards.
    db.exec("insert into devoluciones_compras_det (dvcd_id, dvco_id, dvcd_item, arti_cod, bode_cod, dvcd_cant, dvcd_factor) "
            "select 0, dvco_id, 1, '1001', '01', 4, 1 from devoluciones_compras where pref_pre = 'X1'");
    const qsizetype antes = guion.shown().size();
    // The window still holds the 10 that were valid when the invoice was linked. With the 4 of the
    // other return that would be 14 of 10, and the save checks it against what is stored now.
    grabe(w);
    EXPECT_EQ(guion.texts().mid(antes), QStringList{"La factura 0000000511 ya fue devuelta por otro usuario."});
    EXPECT_EQ(uno("select count(*) from devoluciones_compras where dvco_factid = ?", {fac}), "1");
    EXPECT_EQ(lineas(w), QStringList{"1001@01=10"});
    EXPECT_EQ(db.scalar("select fcde_devuelto from facturas_compras_detalle where faco_id = ?", {fac}).toDecimal(), Decimal(4));
    // What is left saves.
    w->CDetalle->first();
    w->CDetalle->edit();
    // 10 - 4 = 6, exactly what is left. The same window saves it without linking the invoice
    // again, which brings the returned units to the full 10.
    l(w, "DVCD_CANT") = "6";
    w->CDetalle->post();
    grabe(w);
    EXPECT_EQ(uno("select count(*) from devoluciones_compras where dvco_factid = ?", {fac}), "2");
    EXPECT_EQ(db.scalar("select fcde_devuelto from facturas_compras_detalle where faco_id = ?", {fac}).toDecimal(), Decimal(10));
}

// Makes the insertion of the detail fail after the id has been taken. Nothing may remain of the
// half-written return, and the next try has to use the same id.
TEST_F(DevolcompTest, ARefusedWriteKeepsTheReturnAndItsIdForTheNextTry) {
    {
        // The trigger is created over a connection of its own, and the inner block ends that
        // connection before the window starts working.
        auto dueno = s.layout.attachCompany();
        dueno->exec("create trigger t_prueba for devoluciones_compras_det before insert as begin "
                    "if (exists(select 1 from configuracion where conf_propiedad = 'FALLA')) then new.bode_cod = null; end");
    }
    // Turns the failure on: while this row exists the trigger empties the warehouse of each
    // inserted detail line, and the write is refused. The trigger is there from the start but does
    // nothing without it.
    ajuste("PRUEBA", "PRUEBA", "FALLA", "SI");
    factura("000510", {{"1001", "01", 4, 0, 100, 76}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    enlace(w, "000510");
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    grabe(w);
    // The id is no longer 0 although nothing was stored, since the header row was undone along
    // with the refused line.
    const int id = int(h(w, "DVCO_ID").asInt());
    EXPECT_NE(id, 0);
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select count(*) from devoluciones_compras where pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    // A plain delete is enough, without reloading the settings, because the trigger reads the
    // table itself.
    db.exec("delete from configuracion where conf_propiedad = 'FALLA'");
    const QString generador = uno("select gen_id(gen_devoluciones_compras, 0) from rdb$database");
    grabe(w);
    // The generator hasn't moved between the two readings, so the second save took no new id; the
    // line is then found under the first one.
    EXPECT_EQ(uno("select gen_id(gen_devoluciones_compras, 0) from rdb$database"), generador);
    EXPECT_EQ(uno("select count(*) from devoluciones_compras_det where dvco_id = ?", {id}), "1");
}

// ---------------------------------------------------------------- automatic application

struct ApplicationTest : DevolcompTest {
    // Filled in by devuelva and read by the tests afterwards: the invoice the return was crossed
    // with, and the net of the return, which fixes both the invoice's balance and the amounts
    // applied.
    int fac = 0;
    Decimal neto;
    // A return of 1 x 1001 at 100.00 against invoice 000508, "Aplicar inmediatamente"
    // ticked; before the save the invoice's balance is set to the return's net plus
    // `margen` (its total the net plus 50, less a payment applied where `margen` is
    // smaller). Answers the stored return's id.
    int devuelva(int margen, bool enlazar = true) {
        // A return with no source is possible only in free mode, and the setting must be stored
        // before the window opens.
        if (!enlazar) ajuste("COMPRAS", "DEVOLUCIONES", "PERMITIR DEVOLVER ARTICULOS NO FACTURADOS", "SI");
        fac = factura("000508", {{"1001", "01", 5, 0, 100, 95}});
        auto w = con_proveedor();
        if (!w) return 0;
        if (enlazar) enlace(w, "000508", false);
        escriba_linea(w, "1001", "1");
        l(w, "DVCD_PRUNIT") = "100";
        w->CDetalle->post();
        // Taken from the window before the save clears it. The invoice's balance can be set only
        // once this is known, so the update comes between posting the line and saving.
        neto = w->neto();
        db.exec("update facturas_compra set faco_total = ? where faco_id = ?", {neto + Decimal(50), fac});
        // The total is the net plus 50, and a payment of 50 - margen brings the balance to the net
        // plus margen. With -20 the payment is 70 and the balance falls 20 short of the return.
        // With 50 there is no payment at all.
        if (margen < 50) {
            // The series DEMO keeps this payment out of aplicaciones(), which would otherwise
            // count it as one made by the save.
            db.exec("insert into aplicacion_provedor (appr_id, tido_cod, pref_pre, appr_numero, terc_nit, appr_fecha) "
                    "values (-9, 53, 'DEMO', '999045', ?, current_date)", {QString::fromLatin1(kProveedor)});
            db.exec("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
                    "values (-9, 1, 21, ?, ?)", {fac, Decimal(50 - margen)});
        }
        w->CBAplicar->setChecked(true);
        const QString numero = texto(w, "DVCO_NUMERO");
        grabe(w);
        // The conversion turns a missing row into 0, so the tests assert that the answer isn't 0
        // before looking at anything else.
        return uno("select dvco_id from devoluciones_compras where pref_pre <> 'DEMO' and dvco_numero = ?", {numero}).toInt();
    }
    QString aplicaciones() { return uno("select count(*) from aplicacion_provedor where pref_pre <> 'DEMO'"); }
    // True for exactly one voucher, so a return posted twice fails as well as one that wasn't
    // posted.
    bool contabilizada(int id) {
        return uno("select count(*) from comprobante_encabezado where enco_tiporef = 24 and enco_idref = ?", {id}) == "1";
    }
};

// The refusal concerns the application alone: the return is stored, posted and printed just as if
// the box had not been ticked.
TEST_F(ApplicationTest, ABalanceBelowTheReturnRefusesItAndTheSaveGoesOn) {
    const int id = devuelva(-20);
    ASSERT_NE(id, 0);
    // Guarantees that the balance, the net less 20, is still positive. The case is then a balance
    // too small and not an invoice already paid.
    EXPECT_GT(neto, Decimal(20));
    EXPECT_TRUE(guion.texts().contains(aplicacion_devolucion::kInsuficiente)) << guion.texts().join('|').toStdString();
    EXPECT_EQ(aplicaciones(), "0");
    EXPECT_TRUE(contabilizada(id));
    EXPECT_TRUE(barra().contains("Tfimprdevolucionc"));
}

// Shows the application document and its effect. The two lines carry the net with opposite signs,
// so the crossing itself adds up to 0 and both documents are settled by the same amount.
TEST_F(ApplicationTest, EnoughBalanceCrossesTheReturnWithTheInvoice) {
    const int id = devuelva(50);
    ASSERT_NE(id, 0);
    ASSERT_EQ(aplicaciones(), "1") << guion.texts().join('|').toStdString();
    EXPECT_NE(uno("select appr_id from aplicacion_provedor where pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(uno("select pref_pre || ':' || terc_nit || ':' || appr_conc from aplicacion_provedor where pref_pre <> 'DEMO'"),
              QStringLiteral("0000:900123456:APLICACION DEVOLUCION A COMPRA No.0000000508"));
    const QString n = neto.toString(2);
    // Item 1 is the return (type 24) with the negative net, item 2 the invoice (type 21) with the
    // positive one. The inner query fixes the order before the values are joined.
    EXPECT_EQ(uno("select list(appd_item || ':' || appd_tipodoc || ':' || appd_iddoc || ':' || appd_aplicado, ' ') from "
                  "(select d.* from aplicacion_proveedor_detalle d join aplicacion_provedor a on a.appr_id = d.appr_id "
                  "where a.pref_pre <> 'DEMO' order by d.appd_item)"),
              QStringLiteral("1:24:%1:-%2 2:21:%3:%2").arg(id).arg(n).arg(fac));
    // Looking the document up also loads its balance into saldo_doc, so the call must come before
    // the next check. The balance is the net plus 50 less the net applied, 50.00.
    EXPECT_EQ(fdmcxp->id_doc(21, "0000", QDate::currentDate(), kProveedor, "000508"), fac);
    EXPECT_EQ(fdmcxp->saldo_doc.toString(2), "50.00");
    EXPECT_TRUE(contabilizada(id));
}

// The series and the number come from different places: the return's series 0000 with the number
// 000031 taken from the application's own series AP. The other series of type 53 are switched off
// so that AP is the one in force.
TEST_F(ApplicationTest, ThePrefixSettingTakesTheReturnsPrefixWithTheApplicationsNumber) {
    ajuste("COMPRAS", "DEVOLUCIONES", "PREFIJO PARA APLICACIONES AUTOMATICAS IGUAL A PREFIJO DEVOLUCION", "SI");
    db.exec("update prefijos set pref_activo = 'N' where tido_cod = 53");
    db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_actual, pref_activo) values (53, 'AP', '000031', 'S') "
            "matching (tido_cod, pref_pre)");
    ASSERT_NE(devuelva(50), 0);
    EXPECT_EQ(uno("select pref_pre || ':' || appr_numero from aplicacion_provedor where pref_pre <> 'DEMO'"), "0000:000031")
        << guion.texts().join('|').toStdString();
}

// With no active series for type 53 the application can't be numbered. It is dropped with its
// message, and the return is stored and posted all the same.
TEST_F(ApplicationTest, WithoutAnApplicationsPrefixNothingIsAppliedAndTheReturnIsPosted) {
    db.exec("update prefijos set pref_activo = 'N' where tido_cod = 53");
    const int id = devuelva(50);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(guion.texts().contains(aplicacion_devolucion::kSinPrefijo)) << guion.texts().join('|').toStdString();
    EXPECT_EQ(aplicaciones(), "0");
    EXPECT_TRUE(contabilizada(id));
}

// The box is ticked here too, but with no invoice linked there is nothing to cross. Neither
// message may appear, since the user has done nothing wrong.
TEST_F(ApplicationTest, WithoutALinkedInvoiceNothingHappensSilently) {
    const int id = devuelva(50, false);
    ASSERT_NE(id, 0);
    EXPECT_FALSE(guion.texts().contains(aplicacion_devolucion::kInsuficiente));
    EXPECT_FALSE(guion.texts().contains(aplicacion_devolucion::kSinPrefijo));
    EXPECT_EQ(aplicaciones(), "0");
}

// ---------------------------------------------------------------- exit copy

TEST_F(ApplicationTest, NoTargetNoCopyAndNoJournalRow) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "");
    // Takes away the other way of finding a target, the warehouse's own replica; the general
    // setting was emptied just above. With neither there is no copy to attempt, so no pending row
    // is written either.
    db.exec("update bodega set bode_replica = null");
    ASSERT_NE(devuelva(50, false), 0);
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
    EXPECT_EQ(uno("select count(*) from salidas where sali_tiporef = 24"), "0");
}

// The copy goes to the database of another company. The warehouse's replica code says which one,
// and with no exit series given for the warehouse the copy uses 0000.
TEST_F(ApplicationTest, ASavedReturnIsCopiedAsAnExitOfTheWarehousesReplica) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    s.layout.addCompany("005");
    db.exec("update bodega set bode_replica = '005', bode_prefsalrep = null where bode_cod = '01'");
    auto stock = s.layout.attachCompany("005");
    const int id = devuelva(50, false);
    ASSERT_NE(id, 0);
    const QString numero = uno("select dvco_numero from devoluciones_compras where dvco_id = ?", {id});
    // The exit is of type 12 and points back to the return by type 24 and id, with the return's
    // full number in its text. That is what identifies the copy from the other company's side.
    EXPECT_EQ(stock->scalar("select tido_cod || ':' || pref_pre || ':' || sali_conc || ':' || sali_tiporef || ':' || "
                            "sali_idref from salidas where sali_tiporef = 24").toString(),
              QStringLiteral("12:0000:DC No.0000%1:24:%2").arg(numero).arg(id))
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(stock->scalar("select sum(sade_cant) from salidas_detalle where sali_id in (select sali_id from salidas where sali_tiporef = 24)").toDecimal().toString(2), "1.00");
    // The pending list is for copies that could not be made. After a successful one it stays
    // empty.
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
}

// The replica here is a path to a database that doesn't exist. The failure to connect is told and
// written down as pending, and the return is stored and posted regardless.
TEST_F(ApplicationTest, AnUnreachableTargetLeavesThePendingJournalRow) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    db.exec("update bodega set bode_replica = '/no/existe/velmora.fdb' where bode_cod = '01'");
    const int id = devuelva(50, false);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(guion.texts().join('|').contains(QString::fromUtf8("No se pudo entablar la conexión con /no/existe/velmora.fdb")))
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select rpae_tipo || ':' || rpae_cia from replica_articulo_estado"), "V:INV");
    EXPECT_TRUE(contabilizada(id));
}

// ---------------------------------------------------------------- search and consultation

struct ReturnRecordTest : DevolcompTest {
    void SetUp() override {
        DevolcompTest::SetUp();
        // The record lists the test's returns: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(db);
        // As an administrator the user might pass without the rights table, so this is turned off
        // and the rights given by derecho decide.
        s.principal->administrador = false;
    }
    // Grants or denies one purchasing option to the session's user. In these tests 42 goes with
    // annulling a return, 43 with approving one and 41 with searching and consulting them.
    void derecho(int opcion, bool si) {
        db.exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, ?) "
                "matching (user_cod, acus_modulo, acus_opcion)",
                {s.dm->usuario, opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    // A stored return "0000" + its id on 6 digits, one line of 2 x 1001 at 10.00.
    void devolucion(int id, const char* anulado = "N") {
        // 2 x 10.00 plus 3.80 of VAT is 23.80, less 0.50 withheld gives the net of 23.30 that the
        // consultation shows. The id also makes the number, so return 71 is 0000000071.
        db.exec("insert into devoluciones_compras (dvco_id, tido_cod, pref_pre, dvco_numero, dvco_fecha, terc_nit, bode_cod, "
                "dvco_total, dvco_rtftemonto, dvco_anulado, dvco_aprobado, dvco_usuario) values (?, 24, '0000', ?, "
                "current_date, ?, '01', 23.80, 0.50, 'N', 'N', ?)",
                {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), QString::fromLatin1(kProveedor), s.dm->usuario});
        db.exec("insert into devoluciones_compras_det (dvco_id, dvcd_item, arti_cod, dvcd_codbar, bode_cod, dvcd_cant, "
                "dvcd_unidad, dvcd_factor, dvcd_prunit, dvcd_ivaporc, dvcd_ivamonto, dvcd_total) values (?, 1, '1001', "
                "'1001', '01', 2, 'UNIDAD', 1, 10, 19, 3.80, 23.80)",
                {id});
        // The return is stored as valid with its line and annulled afterwards by an update, so the
        // annulment falls on a return that already exists.
        if (QString::fromLatin1(anulado) == QLatin1String("S"))
            db.exec("update devoluciones_compras set dvco_anulado = 'S' where dvco_id = ?", {id});
    }
    // The shared field through which a search tells the consultation what to open, found by its
    // registered name. It answers a reference, so the tests can fill it in and later see that the
    // window emptied it.
    QString& entrega() { return *campos_id::campo(QStringLiteral("Tfdmfact.id_devolucion")); }
};

// The return appears as the origin (type 24, id 71) of a row whose destination is an invoice. That
// use blocks the annulment, and the message names the invoice by its type and number.
TEST_F(ReturnRecordTest, AUsedReturnIsRefusedNamingTheDocumentThatUsedIt) {
    derecho(42, true);
    devolucion(71);
    const int fac = factura("000601", {{"1001", "01", 1, 0, 10, 0}});
    db.exec("insert into consolidado_faltantes (cofa_cons, cofa_id, arti_cod, cofa_tipoori, cofa_idori, cofa_tipodes, "
            "cofa_iddes, cofa_ok) values (-1, -1, '1001', 24, 71, 21, ?, 'S')", {fac});
    auto w = abra(s, new Tfbuscdevolucionc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(71)));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    // The question comes first and the refusal last: the use is reported after the user has
    // confirmed. The type's name is read from its table, so the test doesn't depend on the wording
    // there.
    EXPECT_EQ(guion.texts().first(), QString::fromUtf8("Esta seguro de anular la devolución 0000000071?"));
    const QString tipo = uno("select tido_nomlargo from tipo_documento where tido_cod = 21");
    EXPECT_EQ(guion.last(),
              QString::fromUtf8("No se puede anular la devolución ya que fue utilizada en: ") + tipo + " 0000000601");
    EXPECT_EQ(uno("select dvco_anulado from devoluciones_compras where dvco_id = 71"), "N");
}

// Two documents hang from the return and are treated differently: the application stays valid,
// while the exit copied to the stock company is annulled there.
TEST_F(ReturnRecordTest, AnnulmentKeepsTheApplicationAndAnnulsTheExitCopy) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    derecho(42, true);
    devolucion(72);
    db.exec("insert into aplicacion_provedor (appr_id, tido_cod, pref_pre, appr_numero, terc_nit, appr_fecha) "
            "values (-8, 53, '0000', '000045', ?, current_date)", {QString::fromLatin1(kProveedor)});
    db.exec("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
            "values (-8, 1, 24, 72, -23.30)");
    // The copy as the save made it: the warehouse has no replica, the stock company's
    // setting gave the target.
    db.exec("update bodega set bode_replica = null where bode_cod = '01'");
    // This copy has neither the type nor the id of the return on it, just the return's number in
    // its text and reference. The annulment has to recognise it by those.
    stock->exec("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, sali_conc, sali_refer) "
                "values (5, 12, '0000', '01', '000072', current_date, 'DC No.0000000072', '0000000072')");
    auto w = abra(s, new Tfbuscdevolucionc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(72)));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select dvco_anulado from devoluciones_compras where dvco_id = 72"), "S")
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select appr_anulado from aplicacion_provedor where appr_id = -8"), "N");
    EXPECT_EQ(stock->scalar("select sali_anulado from salidas where sali_id = 5").toString(), "S");
    // The copy was annulled directly in the other company, so nothing is left pending.
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
}

// F2, which in other windows picks or saves, does nothing here: approving takes the button and a
// confirmation. Without the right the button brings the refusal and closes the search.
TEST_F(ReturnRecordTest, ApprovalByItsButtonOnlyAndWithoutTheRightTheSearchCloses) {
    derecho(43, true);
    devolucion(73);
    auto w = abra(s, new Tfbuscdevolucionc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(73)));
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select dvco_aprobado from devoluciones_compras where dvco_id = 73"), "N");
    guion.yes();
    w->BAprobar->click();
    EXPECT_EQ(guion.last(), QString::fromUtf8("Esta seguro de aprobar la devolución 0000000073?"));
    EXPECT_EQ(uno("select dvco_aprobado from devoluciones_compras where dvco_id = 73"), "S");

    devolucion(74);
    derecho(43, false);
    // The list was loaded before return 74 existed, so the search is repeated before looking for
    // it.
    w->busque();
    ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(74)));
    // No answer is queued, because the right is checked before anything is asked.
    w->BAprobar->click();
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    // Carries out the window's deferred deletion, without which the pointer would still be set at
    // the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

// The main window opens its windows by name through a register. This checks that the name gives
// the right class; the window is created but not shown, so the test has to delete it itself.
TEST_F(ReturnRecordTest, TheMainWindowsEntryOpensTheSameSearch) {
    derecho(41, true);
    auto* w = ventanas::cree("Tfbuscdevolucion");
    ASSERT_NE(qobject_cast<Tfbuscdevolucion*>(w), nullptr);
    delete w;
}

// The main window's entry: a branch's user sees only its own series' returns, and the exit
// copy is annulled only when exits are replicated at once.
TEST_F(ReturnRecordTest, TheMainWindowsEntryListsTheBranchsOwnSeriesAndAnnulsCopiesOnlyWhenImmediate) {
    derecho(41, true);
    derecho(42, true);
    devolucion(76);   // series "0000", branch 0
    devolucion(77);
    // Ties series B3 to branch 3. Moving return 77 to it leaves 76 in a series of another branch,
    // so the two searches can be told apart by what they list.
    db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (24, 'B3', 'S', 3) "
            "matching (tido_cod, pref_pre)");
    db.exec("update devoluciones_compras set pref_pre = 'B3' where dvco_id = 77");
    // Walks the list by moving its current record and sorts the ids, so the comparison doesn't
    // depend on the order in which the search shows them.
    auto ids = [](TMarcoBuscaCompra* w) {
        QStringList r;
        for (int i = 0; i < w->resultado->rowCount(); ++i) {
            w->resultado->setRecNo(i);
            r << w->resultado->field(w->campo_id).asString();
        }
        r.sort();
        return r;
    };
    // Set before the windows open, because the branch limits the query. It goes back to 0
    // afterwards, so that return 76 can be found in the second half.
    s.dm->sucursal = 3;
    {
        auto c = abra(s, new Tfbuscdevolucionc);
        ASSERT_TRUE(c);
        // The purchasing search ignores the branch and lists both; the main window's entry, opened
        // next, lists just the one of series B3.
        EXPECT_EQ(ids(c), (QStringList{"76", "77"}));
        c->closeWindow();
    }
    auto w = abra(s, new Tfbuscdevolucion);
    ASSERT_TRUE(w);
    EXPECT_EQ(ids(w), QStringList{"77"});
    w->closeWindow();
    s.dm->sucursal = 0;

    // Copies replicated but not at once: the copy stays.
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");
    // Replication stays on but becomes periodic. The target and the copy are set up as in the test
    // where the copy is annulled, so this setting, together with the entry used, is what makes the
    // difference.
    ajuste("INVENTARIO", "ARTICULOS",
           "REPLICACION INMEDIATA POR EVENTO CUANDO OCURRE EL CAMBIO O PERIODICA CADA CIERTOS MINUTOS", "PERIODICA");
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    db.exec("update bodega set bode_replica = null where bode_cod = '01'");
    stock->exec("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, sali_conc, sali_refer) "
                "values (6, 12, '0000', '01', '000076', current_date, 'DC No.0000000076', '0000000076')");
    w = abra(s, new Tfbuscdevolucion);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(76)));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select dvco_anulado from devoluciones_compras where dvco_id = 76"), "S")
        << guion.texts().join('|').toStdString();
    // The return itself is annulled, yet the copy in the other company keeps its N.
    EXPECT_EQ(stock->scalar("select sali_anulado from salidas where sali_id = 6").toString(), "N");
}

// Option 40 is denied and 41 granted, and the consultation opens with the second alone. Its button
// copies the return to the warehouse's replica, and a second click must not make another exit.
TEST_F(ReturnRecordTest, ConsultationWithTheSearchRightCopiesOnceAndPrintsStaying) {
    derecho(41, true);
    derecho(40, false);
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    s.layout.addCompany("005");
    db.exec("update bodega set bode_replica = '005', bode_prefsalrep = 'SR' where bode_cod = '01'");
    auto stock = s.layout.attachCompany("005");
    devolucion(75);
    // The consultation receives its return through the shared field, filled in before it is
    // created and emptied once taken.
    entrega() = "75";
    auto w = abra(s, new Tfconsdevolcomp);
    ASSERT_TRUE(w);
    EXPECT_TRUE(entrega().isEmpty());
    // 2 x 10.00 is 20.00 before VAT, and the net is 23.80 less 0.50 withheld, 23.30.
    EXPECT_EQ(w->ESubtotal->text(), "20.00");
    EXPECT_EQ(w->ENeto->text(), "23.30");
    EXPECT_TRUE(w->anulado->isHidden());
    ASSERT_FALSE(w->BReplicar->isHidden());
    // Two clicks in a row without any message; the count of exits that follows must still be 1.
    w->BReplicar->click();
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(stock->scalar("select count(*) from salidas where sali_tiporef = 24 and sali_idref = 75").toInt(), 1);
    EXPECT_EQ(stock->scalar("select pref_pre || ':' || sali_conc || ':' || sali_refer from salidas where sali_tiporef = 24").toString(),
              "SR:DC No.0000000075:0000000075");
    // The cost is the own company's average cost at the return's date.
    const Decimal costo = fdmArt->costo_promedio("1001", "UNIDAD", QDate::currentDate());
    // Makes the next comparison meaningful: two zeros would agree as well. The exit is valued at
    // this average cost for its 2 units, not at the 10.00 of the return.
    EXPECT_GT(costo, Decimal(0));
    EXPECT_EQ(stock->scalar("select sade_costo from salidas_detalle where sali_id in (select sali_id from salidas where sali_tiporef = 24)").toDecimal().toString(2), costo.toString(2));
    EXPECT_EQ(stock->scalar("select sade_total from salidas_detalle where sali_id in (select sali_id from salidas where sali_tiporef = 24)").toDecimal().toString(2),
              (Decimal(2) * costo).toString(2));
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
    // F2 prints (none here: the status bar says so) and the window stays.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w);
    EXPECT_TRUE(barra().contains("Tfimprdevolucionc"));
}

// An annulled return can still be read, with who annulled it, but offers neither its voucher nor a
// copy. A return that doesn't exist closes the window with a message.
TEST_F(ReturnRecordTest, AnAnnulledReturnShowsItsReasonWithoutVoucherOrCopyAndAnUnknownOneCloses) {
    derecho(41, true);
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    devolucion(76, "S");
    entrega() = "76";
    auto w = abra(s, new Tfconsdevolcomp);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_TRUE(w->LRazon->text().contains(s.dm->usuario)) << w->LRazon->text().toStdString();
    EXPECT_FALSE(w->BContabilidad->isEnabled());
    // Replication is switched on for this test, so the button is hidden because of the annulment
    // and not because copies are off.
    EXPECT_TRUE(w->BReplicar->isHidden());

    // No return has this id. The shared field must be emptied in this case too, or the next
    // consultation would try the same id again.
    entrega() = "999";
    auto n = abra(s, new Tfconsdevolcomp);
    EXPECT_EQ(guion.last(), QString::fromUtf8("No se encontró la devolución indicada."));
    EXPECT_FALSE(n);
    EXPECT_TRUE(entrega().isEmpty());
}

} // namespace

