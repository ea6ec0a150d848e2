// The cash prints: IMPR_RECICAJA, IMPR_RECIPROV, IMPR_EGRESO, IMPR_FORMAPAGO, IMPR_CRUCES
// and SALDO_CLIENTE over documents written into the test database, and the cash receipt,
// provisional receipt and payment voucher print windows printing them (jobs recorded by
// the printer script) or mailing them through the test SMTP server.

#include "../printing/inventory_print_fixture.h"
#include "mail_fixture.h"
#include "../printing/sheet_check.h"
#include "accounting/fdmcja.h"
#include "accounting/consultas_cxp.h"
#include "printing_sales/impresion_caja.h"
#include "sales/consultas_recibos.h"

#include <QDir>
#include <QPointer>

namespace {

// Writes cash documents with round amounts and fixed ids, prints them through their own windows
// and checks where each text landed on the page. recibo, provisional and egreso fill the tables,
// formato supplies the layout, and imprima hands an id to the chosen window, sends the keys and
// lets it close. Positions are worked out from the layout: rows start at the item's y and go down
// 40 per line. Settings live in the database and in memory, so conf writes and reloads them.
// Documents, formats and settings must be in place before imprima runs.
class CashPrintTest : public InventoryPrintTest {
protected:
    // Read by SetUp, so a derived fixture has to set it before calling this class's SetUp.
    bool demo_ = false;   // the shipped formats stay

    void SetUp() override {
        InventoryPrintTest::SetUp();
        if (!demo_)
            db.exec("delete from formatos where tido_cod in (61, 62, 65, 72, 73)");
        // These rows may already be in the database, so they are updated or inserted; the names
        // matter because tests look for "Cobrador siete", "Efectivo" and "Cheque" on paper.
        db.exec("update or insert into cobradores (cobr_cod, cobr_nom) values (7, 'Cobrador siete') matching (cobr_cod)");
        db.exec("update or insert into cajas (caja_id, caja_nombre) values (1, 'Caja general') matching (caja_id)");
        db.exec("update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'Efectivo') matching (fopa_id)");
        db.exec("update or insert into formas_pago (fopa_id, fopa_nom) values (2, 'Cheque') matching (fopa_id)");
        // The account has two codes: bank movements refer to 'B1', while the procedure's ctabco
        // column and the extra copy setting work with '001'.
        db.exec("update or insert into cuentas_banco (cuba_cod, cuba_numero, cuba_codcta, cuba_titular) "
                "values ('B1', '123-45', '001', 'Empresa') matching (cuba_cod)");
        // fdmcja is shared by the windows; the change is reset to zero because the receipt test
        // expects "$0.00" for it on each page.
        fdmcja->cambio = Decimal(0);
        // Lets the tests keep accounting vouchers whose debits and credits differ, such as the one
        // with a single credit of 150 in the cheque test.
        conf("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    }

    void conf(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        // Matching on module, category and property replaces an earlier value, so a test can
        // switch a setting back and forth; the reload after it makes the next window see the
        // change.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(modulo), QString::fromLatin1(categoria), QString::fromLatin1(propiedad),
                 QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    }
    void cheque(const char* v) { conf("CAJA", "EGRESOS", "IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO", v); }
    void retiro(const char* v) {
        conf("CAJA", "EGRESOS", "USAR FORMATO DEL RETIRO O DEL CHEQUE SEGUN TIPO EN EL EGRESO", v);
    }
    // The value is compared with the account's '001' code: that value yields a second cheque print
    // and "002" yields none.
    void copia(const char* v) {
        conf("CAJA", "EGRESOS", "CODIGO DE LA CUENTA DEL BANCO PARA IMPRESION ADICIONAL DE CHEQUE", v);
    }

    // An invoice of customer 800 for `total`, dated `fecha`.
    void factura(int id, const QDate& fecha, const char* total) {
        // The number is the id padded to five digits, so id 101 becomes "F00101"; recibo and num
        // build theirs the same way and must stay in step with it.
        db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total) "
                "values (?, 'FV', ?, ?, '800', '01', ?)",
                {id, QStringLiteral("F%1").arg(id, 5, 10, QLatin1Char('0')), fecha, dec(total)});
    }
    // Receipt RC01 / 000012 (id 12) of customer 800 paying 10 on each of `docs` invoices
    // (101..), with `pagos` cash payments of 60 and `cruces` crossings of its payables.
    void recibo(int docs, int pagos, int cruces, const char* anulado = "N") {
        // The invoices come first, since the receipt's lines point at ids 101 and up. Each is for
        // 100 and dated before the receipt, so a payment of 10 leaves a balance of 90.
        for (int i = 1; i <= docs; ++i)
            factura(100 + i, kDia.addDays(-10), "100");
        db.exec("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, reca_nomterc, caja_id, "
                "cobr_cod, reca_monto, reca_anulado) values (12, 'RC01', '000012', ?, '800', 'Pagador', 1, 7, ?, ?)",
                {kDia, Decimal(10 * docs), QString::fromLatin1(anulado)});
        for (int i = 1; i <= docs; ++i)
            db.exec("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_prefijo, "
                    "rcde_numero, rcde_abono) values (12, ?, 31, ?, 'FV', ?, 10)",
                    {i, 100 + i, QStringLiteral("F%1").arg(100 + i, 5, 10, QLatin1Char('0'))});
        // Payments are a flat 60 whatever the receipt's amount, so their sum doesn't tie in with
        // 10 per document; tests count and place them and don't add them up.
        for (int i = 1; i <= pagos; ++i)
            db.exec("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values (12, ?, 1, 60)", {i});
        // The crossings carry document id 0, so the numbers C1, C2 and on that the tests look for
        // are those kept in the crossing rows themselves.
        for (int i = 1; i <= cruces; ++i)
            db.exec("insert into recibos_caja_crucec (reca_id, rccr_item, rccr_tipodoc, rccr_iddoc, rccr_prefijo, "
                    "rccr_numero, rccr_abono) values (12, ?, 21, 0, 'FC', ?, 5)",
                    {i, QStringLiteral("C%1").arg(i)});
    }
    // Provisional receipt RP01 / 000003 (id 3): 3 documents P1..P3 of 15, payments of 20
    // in cash and by cheque.
    void provisional() {
        factura(101, kDia.addDays(-3), "100");
        db.exec("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id, vend_cod, "
                "rcpr_monto) values (3, 'RP01', '000003', ?, '800', 1, 7, 45)",
                {kDia});
        // All three lines point at invoice 101 but carry their own numbers P1 to P3, which are
        // what the print must show. Their 3 x 15 is the 45 in the header.
        for (int i = 1; i <= 3; ++i)
            db.exec("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc, rpde_prefdoc, "
                    "rpde_numdoc, rpde_abono) values (3, ?, 31, 101, 'FV', ?, 15)",
                    {i, QStringLiteral("P%1").arg(i)});
        // The counter serves as item and as payment form, so the first payment is cash and the
        // second a cheque.
        for (int i = 1; i <= 2; ++i)
            db.exec("insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, rppa_monto) values (3, ?, ?, 20)",
                    {i, i});
    }
    // Voucher CE01 / 000005 (id 5) to supplier 800 paying 10 on each of `docs` purchase
    // invoices (201..), one cash payment of 30 when `caja`, and bank movement `banco`
    // (72 cheque, 73 withdrawal, 0 none) of 1000 from account B1 on series CH01.
    void egreso(int docs, bool caja, int banco, const char* anulado = "N") {
        // The id is fixed at 5 and the amount at 30 whatever `docs` is. A test that calls this
        // twice has to delete the voucher and its purchase invoices in between.
        db.exec("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_monto, "
                "egre_anulado, egre_tipo) values (5, 62, 'CE01', '000005', ?, '800', 30, ?, '1')",
                {kDia, QString::fromLatin1(anulado)});
        for (int i = 1; i <= docs; ++i) {
            db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, "
                    "faco_fecha, faco_vence, faco_numprov, faco_anulado, faco_total) "
                    "values (?, '01', '800', 21, 'FC', ?, ?, ?, 'P-9', 'N', 100)",
                    {200 + i, QStringLiteral("D%1").arg(i), kDia.addDays(-5), kDia});
            db.exec("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_prefijo, "
                    "egde_numero, egde_abono) values (5, ?, 21, ?, 'FC', ?, 10)",
                    {i, 200 + i, QStringLiteral("D%1").arg(i)});
        }
        if (caja)
            db.exec("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) values (5, 1, 1, 1, 30)");
        // The movement's type is also the type of the format that may print it, looked up under
        // series CH01. Its 1000 differs from the 30 paid in cash, so a mixed-up amount is easy to
        // spot.
        if (banco)
            db.exec("insert into egresos_banco (egre_id, egba_item, egba_cuenta, egba_numero, egba_monto, egba_tipobco, "
                    "egba_fecha, prba_pref, egba_benef) values (5, 1, 'B1', '777', 1000, ?, '2026-03-05', 'CH01', "
                    "'Proveedor uno')",
                    {banco});
    }

    // Opens W through its hand-off and presses the keys; the window is gone after.
    template <class W>
    QPointer<W> imprima(QString Tfdmcja::*traspaso, const QString& id, std::vector<Qt::Key> teclas = {Qt::Key_F2},
                        const std::function<void(W*)>& antes = {}) {
        // The member pointer picks which fdmcja field carries the id, so one helper serves the
        // receipt, the provisional receipt and the voucher. It is filled before the window is
        // built, because the constructor takes it and leaves it empty.
        fdmcja->*traspaso = id;
        QPointer<W> w = new W;
        // The parentheses are needed: a call binds tighter than ->*, so without them isEmpty would
        // be applied to the pointer itself.
        EXPECT_TRUE((fdmcja->*traspaso).isEmpty());
        // Runs on the built window before it is shown, early enough to set the mail port before a
        // key sends anything.
        if (antes)
            antes(w);
        // The keys are sent without looking whether the window is still open, so the list must end
        // with one that closes it; a window left open would keep showModal from returning.
        guion.modal([teclas](kit::Window* v) {
            for (Qt::Key k : teclas)
                QTest::keyClick(v, k);
        });
        w->showModal(s.principal);
        vuelva(s);
        return w;
    }
    QStringList titulos() const {
        QStringList r;
        for (const auto& j : printers.jobs())
            r << j.title;
        return r;
    }
    // The runs of text t on page p at grid (x, y).
    static int en_punto(const page::Page& p, const QString& t, double x, double y) {
        // The text's position is compared with the layout's x and y scaled to the page, within a
        // tiny tolerance for floating point. Zero means that the text is missing or printed
        // elsewhere.
        int n = 0;
        for (auto* r : en(p, t))
            if (std::abs(r->at.x() - x * kEh) < 1e-6 && std::abs(r->at.y() - y * kEv) < 1e-6)
                ++n;
        return n;
    }
    // Counts image operations, which is how the tests see the logo and the stamp, as neither
    // leaves text.
    static int imagenes(const page::Page& p) {
        int n = 0;
        for (const auto& op : p.ops)
            n += std::holds_alternative<page::ImageOp>(op) ? 1 : 0;
        return n;
    }
    // Takes the document's place on the receipt, counted from 1, not its id: num(10) is "F00110".
    static QString num(int i) { return QStringLiteral("F%1").arg(100 + i, 5, 10, QLatin1Char('0')); }
};

// ---------------------------------------------------------------- procedures

TEST_F(CashPrintTest, ProceduresGiveOneRowPerLineAndNoneForAnUnknownId) {
    // Two documents, one payment and one crossing: the receipt procedure must give two rows, so
    // the count follows the documents alone.
    recibo(2, 1, 1);
    egreso(2, true, 72);
    auto filas = [&](const char* sql) { return int(db.scalar(QString::fromLatin1(sql)).toInt()); };
    EXPECT_EQ(filas("select count(*) from impr_recicaja(12)"), 2);
    EXPECT_EQ(filas("select count(*) from impr_recicaja(99)"), 0);
    EXPECT_EQ(filas("select count(*) from impr_egreso(5)"), 2);
    EXPECT_EQ(filas("select count(*) from impr_reciprov(99)"), 0);
    EXPECT_EQ(filas("select count(*) from impr_formapago(61, 99)"), 0);
    // Receipt 12 does have a crossing, but it belongs to type 61; asked for under type 65 the same
    // id must give nothing.
    EXPECT_EQ(filas("select count(*) from impr_cruces(65, 12)"), 0);
    // Balance at the receipt's date after its payment, and before it.
    EXPECT_EQ(db.scalar("select saldodoc from impr_recicaja(12) where itemdoc = 1").toDecimal(), Decimal(90));
    // The invoice was for 100 and this receipt paid 10 of it, so 100 is the balance before the
    // payment and 90 the one after.
    EXPECT_EQ(db.scalar("select anterdoc from impr_recicaja(12) where itemdoc = 1").toDecimal(), Decimal(100));
    EXPECT_EQ(db.scalar("select tipodoc from impr_recicaja(12) where itemdoc = 1").toString(),
              db.scalar("select tido_nomcorto from tipo_documento where tido_cod = 31").toString());
    // The voucher's payment rows carry its bank movement; totals of forms 1..4.
    EXPECT_EQ(db.scalar("select tipobco from impr_formapago(62, 5)").toString(), "CHEQUES");
    EXPECT_EQ(db.scalar("select ctabco from impr_formapago(62, 5)").toString(), "001");
    EXPECT_EQ(db.scalar("select totalforma1 from impr_formapago(62, 5)").toDecimal(), Decimal(30));
    // Paid only from the bank: one row with the bank columns alone.
    db.exec("delete from egresos_caja where egre_id = 5");
    // With the cash row gone the bank movement alone must still give a row, with the payment
    // columns null and the bank amount of 1000.
    EXPECT_EQ(filas("select count(*) from impr_formapago(62, 5)"), 1);
    EXPECT_TRUE(db.scalar("select itempago from impr_formapago(62, 5)").isNull());
    EXPECT_EQ(db.scalar("select montobco from impr_formapago(62, 5)").toDecimal(), Decimal(1000));

    // The voucher's crossings against the payee's receivables: the customer invoice's
    // number, its balance at the voucher's date and before the crossing, the customer's
    // balance.
    factura(150, kDia.addDays(-10), "100");
    // Crosses 40 of an invoice of 100, which leaves 60. Invoices 101 and 102 keep 90 each after
    // the receipt's payments, and together they make the customer's 240.
    db.exec("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto) "
            "values (5, 1, 31, 150, 40)");
    EXPECT_EQ(filas("select count(*) from impr_cruces(62, 5)"), 1);
    EXPECT_EQ(filas("select count(*) from impr_cruces(62, 99)"), 0);
    // A column name can't be bound as a parameter, so it is put into the text of the query.
    const auto cruce = [&](const char* columna) {
        return db.scalar(QStringLiteral("select %1 from impr_cruces(62, 5)").arg(QString::fromLatin1(columna)));
    };
    EXPECT_EQ(cruce("prefdoc").toString(), "FV");
    EXPECT_EQ(cruce("numdoc").toString(), "F00150");
    EXPECT_EQ(cruce("abonodoc").toDecimal(), Decimal(40));
    EXPECT_EQ(cruce("saldodoc").toDecimal(), Decimal(60));
    EXPECT_EQ(cruce("anterdoc").toDecimal(), Decimal(100));
    EXPECT_EQ(cruce("saldoter").toDecimal(), Decimal(240));   // 90 + 90 + 60
    EXPECT_EQ(cruce("tipodoc").toString(),
              db.scalar("select tido_nomcorto from tipo_documento where tido_cod = 31").toString());
}

// ---------------------------------------------------------------- cash receipt

TEST_F(CashPrintTest, ReceiptSectionsFollowEachOtherAcrossPages) {
    recibo(12, 2, 3);
    comprobante(61, 12, 4);
    // Invoices the day after the receipt count in "TOTAL CARTERA"; two days after, not.
    factura(113, kDia.addDays(1), "50");
    factura(114, kDia.addDays(2), "70");
    // The same layout is written twice, with and without paging, so the two prints differ in that
    // flag alone.
    auto formato_recibo = [&](const char* paginas) {
        // The columns have different x positions while their rows all start at y 400. That lets
        // the checks tell which section a text belongs to and on which step it was printed.
        formato(61, "RC01",
                {{.dato = "NUMERO", .posx = 100, .posy = 100},
                 {.dato = "TOTAL CARTERA", .posx = 1400, .posy = 150},
                 {.dato = "CAMBIO", .posx = 1400, .posy = 200},
                 {.dato = "DOCUMENTO NUMERO", .posx = 100, .posy = 400, .repite = "S"},
                 {.dato = "DOCUMENTO RETEFUENTE", .posx = 1200, .posy = 400, .repite = "S"},
                 {.dato = "PAGO FORMA", .posx = 300, .posy = 400, .repite = "S"},
                 {.dato = "CRUCE NUMERO", .posx = 500, .posy = 400},
                 {.dato = "CRUCE ABONO", .posx = 900, .posy = 400, .repite = "S"},
                 {.dato = "AUXILIAR CENTRO CONTABLE", .posx = 700, .posy = 400, .repite = "S"},
                 {.dato = "CUENTA CONTABLE", .posx = 800, .posy = 400, .repite = "S"},
                 {.dato = "CONCEPTO", .posx = 100, .posy = 1500, .liquida = "S", .posyvar = "S"}},
                {}, 10, {}, QString::fromLatin1(paginas));
    };
    formato_recibo("S");
    imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "12");
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].title, "Recibo de caja No. RC01000012");
    const auto& doc = ultimo();
    // Ten lines fit on a page: documents 1 to 10 fill the first, and 11 and 12 open the second.
    // Payments, crossings and voucher lines then start again from the top of that second page,
    // each in its own column.
    ASSERT_EQ(doc.pageCount(), 2);
    // The tenth row sits nine steps of 40 below the first, at y 760.
    EXPECT_EQ(en_punto(doc.pages[0], num(10), 100, 400 + 9 * 40), 1);
    EXPECT_EQ(en_punto(doc.pages[1], num(11), 100, 400), 1);
    EXPECT_EQ(en_punto(doc.pages[1], num(12), 100, 440), 1);
    EXPECT_EQ(en_punto(doc.pages[1], "Efectivo", 300, 400) + en_punto(doc.pages[1], "Efectivo", 300, 440), 2);
    EXPECT_TRUE(en(doc.pages[0], "Efectivo").empty());
    for (int i = 1; i <= 3; ++i)   // one step below their item
        EXPECT_EQ(en_punto(doc.pages[1], QStringLiteral("C%1").arg(i), 500, 400 + i * 40), 1);
    // Voucher lines begin one step below the start, so the fourth, account 1104, is at 400 + 4 x
    // 40 = 560 and the first at 440.
    EXPECT_EQ(en_punto(doc.pages[1], "1104", 800, 400 + 4 * 40), 1);
    EXPECT_EQ(en_punto(doc.pages[1], "S1", 700, 440), 1);
    EXPECT_TRUE(doc.find("5.00").empty());   // a crossing item marked repeated prints nowhere
    EXPECT_EQ(doc.find("0.00").size(), 12u);  // zero amounts print
    for (const auto& p : doc.pages)   // the change, 0, in every page's header pass
        EXPECT_EQ(en_punto(p, "$0.00", 1400, 200), 1);
    // 12 x 100 - 12 x 10 settled + 50 the day after.
    EXPECT_EQ(en_punto(doc.pages[0], "$1,130.00", 1400, 150), 1);
    EXPECT_TRUE(fdmcja->id_recibo_impr.isEmpty());

    // Without pages: one page, the first 10 documents and 9 of the voucher lines' room.
    formato_recibo("N");
    imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "12");
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(ultimo().pageCount(), 1);
    // Documents past the tenth are dropped when there is one page, but payments and crossings
    // still get their place on it.
    EXPECT_TRUE(ultimo().find(num(11)).empty());
    EXPECT_EQ(ultimo().find("Efectivo").size(), 2u);
    EXPECT_EQ(ultimo().find("C3").size(), 1u);
}

TEST_F(CashPrintTest, ReceiptF10KeepsTheDefaultFormatAndAnUnknownIdFindsNone) {
    recibo(2, 1, 0, "S");
    // The two formats differ in their text and in their lowest item, y 900 here against 400 in
    // "0000". The word shows which layout printed, and the stamp's lower edge shows which one it
    // was measured by.
    formato(61, "RC01", {{.dato = "NUMERO", .posx = 100, .posy = 900}}, {{.tipo = "T", .posx = 50, .posy = 50, .cadena = "PROPIO"}});
    formato(61, "0000", {{.dato = "NUMERO", .posx = 100, .posy = 100}, {.dato = "PAGO FORMA", .posx = 300, .posy = 400, .repite = "S"}},
            {{.tipo = "T", .posx = 50, .posy = 50, .cadena = "GENERAL"}});
    // With this setting the window stays open after a print, which lets one window take both
    // printing keys and makes the closing Esc necessary.
    conf("CAJA", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "SI");
    // F10 chooses "0000", and the F2 after it must still print "GENERAL" although the receipt has
    // its own format: the choice lasts as long as the window.
    auto w = imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "12", {Qt::Key_F10, Qt::Key_F2, Qt::Key_Escape});
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(printers.jobs().size(), 2);   // kept open between the prints
    for (const auto& j : printers.jobs()) {
        EXPECT_EQ(j.document.find("GENERAL").size(), 1u);
        // The stamp reaches the lowest item of the receipt's own format.
        bool sello = false;
        // get_if yields null for operations of other kinds, so just the images are measured; one
        // whose lower edge is at 900 is enough.
        for (const auto& op : j.document.pages[0].ops)
            if (auto* i = std::get_if<page::ImageOp>(&op))
                sello = sello || std::abs(i->rect.bottom() - 900 * kEv) < 1e-6;
        EXPECT_TRUE(sello);
    }
    // An unknown id: F2 finds no format; F10 prints "0000" with empty receipt items.
    conf("CAJA", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "NO");
    imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "99");
    // The texts pile up over the whole test, so a count of 1 also shows that the earlier prints
    // gave no such message.
    EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), 1);
    imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "99", {Qt::Key_F10});
    ASSERT_EQ(printers.jobs().size(), 3);
    EXPECT_EQ(ultimo().find("GENERAL").size(), 1u);
    EXPECT_TRUE(ultimo().find("000012").empty());
}

// The shipped receipt and voucher formats ("0000", F10) with 1, 14 and 40 paid documents,
// two payments, a crossing and nine voucher lines: everything on the sheet, the amounts
// in words and the signature line included.
class CashDemoFormatTest : public CashPrintTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which would otherwise delete the shipped formats this
        // test prints.
        demo_ = true;
        CashPrintTest::SetUp();
    }
};

TEST_P(CashDemoFormatTest, ShippedFormatsStayOnTheSheet) {
    // The parameter sets the documents of both the receipt and the voucher, so one run stretches
    // the two shipped layouts equally.
    const int documentos = GetParam();
    recibo(documentos, 2, 1);
    comprobante(61, 12, 9);
    imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "12", {Qt::Key_F10});
    // Cash without a bank movement, so the voucher prints on its own type 62 format and not on a
    // cheque.
    egreso(documentos, true, 0);
    comprobante(62, 5, 9);
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5", {Qt::Key_F10});
    ASSERT_EQ(printers.jobs().size(), 2) << guion.texts().join('|').toStdString();
    // Rounds up to tens: 1 gives 1, 14 gives 2 and 40 gives 4. It is a lower bound, as the other
    // sections may need more room.
    const int paginas = (documentos + 9) / 10;
    // This local name, like egreso below, hides the fixture method that writes the document, so
    // both documents have to be written before this point.
    const page::Document& recibo = printers.jobs()[0].document;
    EXPECT_GE(recibo.pageCount(), paginas);
    for (const char* t : {"RECIBO DE CAJA", "FIRMA Y SELLO", "DOCUMENTOS PAGADOS"})
        EXPECT_FALSE(recibo.find(QString::fromLatin1(t)).empty()) << t;
    hoja::dentro(recibo);
    const page::Document& egreso = printers.jobs()[1].document;
    EXPECT_FALSE(egreso.find("FIRMA BENEFICIARIO").empty());
    hoja::dentro(egreso);
}

// One document fits easily, 14 run past a page of ten and 40 fill four pages.
INSTANTIATE_TEST_SUITE_P(PaidDocuments, CashDemoFormatTest, ::testing::Values(1, 14, 40));

// ---------------------------------------------------------------- provisional receipt

TEST_F(CashPrintTest, ProvisionalDocumentsAndPaymentsShareOneCount) {
    provisional();
    // Documents and payments both start at y 400, each in its own column. Of the two closing
    // items, the one with posyvar has to move down and the other has to stay at 1100.
    formato(65, "RP01",
            {{.dato = "NUMERO", .posx = 100, .posy = 100},
             {.dato = "COBRADOR NOMBRE", .posx = 300, .posy = 100},
             {.dato = "DOCUMENTO NUMERO", .posx = 100, .posy = 400, .repite = "S"},
             {.dato = "PAGO FORMA", .posx = 500, .posy = 400, .repite = "S"},
             {.dato = "TOTAL RECIBIDO", .posx = 1400, .posy = 1000, .liquida = "S", .posyvar = "S"},
             {.dato = "TOTAL DESCUENTO", .posx = 1400, .posy = 1100, .liquida = "S"}});
    imprima<Tfimprreciprov>(&Tfdmcja::id_recibo_prov_impr, "3", {Qt::Key_Return});
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].title, "Recibo provisional No. RP01000003");
    const auto& p = ultimo().pages[0];
    EXPECT_EQ(en_punto(p, "P1", 100, 400), 1);
    EXPECT_EQ(en_punto(p, "P3", 100, 480), 1);
    EXPECT_EQ(en_punto(p, "Efectivo", 500, 400), 1);   // payments from the first line too
    EXPECT_EQ(en_punto(p, "Cheque", 500, 440), 1);
    EXPECT_EQ(en_punto(p, "Cobrador siete", 300, 100), 1);
    // The 45 is the receipt's amount, 3 x 15, and not the payments' 2 x 20 = 40; its place is 1000
    // + 2 x 40 = 1080.
    EXPECT_EQ(en_punto(p, "$45.00", 1400, 1000 + 2 * 40), 1);   // moved by the 2 payments
    EXPECT_EQ(en_punto(p, "$0.00", 1400, 1100), 1);
    EXPECT_TRUE(fdmcja->id_recibo_prov_impr.isEmpty());
}

// ---------------------------------------------------------------- payment voucher

TEST_F(CashPrintTest, VoucherFormatFollowsThePaymentAndTheSettings) {
    // Each format prints its own type as plain text, so the job shows which one was chosen. Types
    // 72 and 73 go under the bank's series CH01, type 62 under the voucher's prefix.
    auto formato_de = [&](int tipo, const char* pref) {
        formato(tipo, QString::fromLatin1(pref), {{.dato = "NUMERO", .posx = 100, .posy = 100}},
                {{.tipo = "T", .posx = 50, .posy = 50, .cadena = QStringLiteral("FORMATO %1").arg(tipo)}});
    };
    formato_de(62, "CE01");
    formato_de(62, "0000");
    formato_de(72, "CH01");
    formato_de(73, "CH01");
    struct Caso {
        bool caja;
        int banco;
        const char* cheque;
        const char* retiro;
        Qt::Key tecla;
        const char* formato;   // "" = the missing-format message
    };
    // A bank movement leads to the cheque format when the first setting is on, even for a
    // withdrawal; the second setting sends a withdrawal to type 73. With the first setting off,
    // with no bank movement or with F10, the voucher's own type 62 is used.
    const Caso casos[] = {
        {true, 0, "SI", "NO", Qt::Key_F2, "FORMATO 62"},    // cash: the voucher's own
        {true, 72, "NO", "NO", Qt::Key_F2, "FORMATO 62"},
        {true, 72, "SI", "NO", Qt::Key_F2, "FORMATO 72"},
        {false, 73, "SI", "NO", Qt::Key_F2, "FORMATO 72"},  // a withdrawal on the cheque form
        {false, 73, "SI", "SI", Qt::Key_F2, "FORMATO 73"},
        {true, 72, "SI", "NO", Qt::Key_F10, "FORMATO 62"},  // F10: the voucher's "0000"
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.formato) + " " + std::to_string(c.banco) + c.cheque + c.retiro);
        // Every turn writes voucher 5 and purchase invoice 201 again, so the rows of the turn
        // before have to go first.
        db.exec("delete from egresos where egre_id = 5");
        db.exec("delete from facturas_compra");
        egreso(1, c.caja, c.banco);
        cheque(c.cheque);
        retiro(c.retiro);
        const qsizetype antes = printers.jobs().size();
        imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5", {c.tecla});
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        EXPECT_EQ(ultimo().find(QString::fromLatin1(c.formato)).size(), 1u);
        EXPECT_EQ(printers.jobs().last().title, "Comprobante de egreso No. CE01000005");
    }
    // The preview setting under "CXPAGAR" while the module is "C. X PAGAR": its dialog,
    // cancelled, prints nothing; the module's own setting is not read.
    cheque("NO");
    // The two preview settings are given opposite values, so the dialog appearing, and later not
    // appearing, shows which of them is read.
    s.dm->modulo = "C. X PAGAR";
    conf("C. X PAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    conf("CXPAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
    {
        const qsizetype trabajos = printers.jobs().size();
        fdmcja->id_egreso_impr = "5";
        // Opened by hand because imprima queues a handler for the print window alone, and here the
        // options dialog needs one too.
        auto* w = new Tfimpregreso;
        QString dialogo;
        // F2 opens the dialog from inside this handler, and the second handler cancels it before
        // keyClick returns. The visibility check therefore sees the window after the cancel.
        guion.modal([](kit::Window* v) {
            QTest::keyClick(v, Qt::Key_F2);
            EXPECT_TRUE(v->isVisible());   // cancelled: the window stays for another try
            QTest::keyClick(v, Qt::Key_Escape);
        });
        guion.modal([&](kit::Window* v) {
            dialogo = v->objectName();
            v->findChild<QPushButton*>("bbtnCancel")->click();
        });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_EQ(dialogo, "TdtSetupForm");
        EXPECT_EQ(printers.jobs().size(), trabajos);
        // Values swapped: no dialog is expected now, so imprima's single handler is enough and the
        // job goes straight out.
        conf("CXPAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
        conf("C. X PAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
        imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
        EXPECT_EQ(printers.jobs().size(), trabajos + 1);
    }
    cheque("SI");

    // No cheque format for the bank's series: the message, and no copy.
    db.exec("delete from formatos where tido_cod = 72");
    // The voucher left by the loop's last case is paid by cheque, so this account code would ask
    // for a copy. As the main print finds no format, a single message must appear and nothing must
    // print.
    copia("001");
    retiro("NO");
    const qsizetype antes = printers.jobs().size();
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
    EXPECT_EQ(printers.jobs().size(), antes);
    EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), 1);
}

TEST_F(CashPrintTest, VoucherListsShareLinesAndTheLogoIsOnPageOneOnly) {
    // Annulled, so that a stamp is drawn, with three documents, one cash payment and no bank
    // movement: lists of different lengths to lay side by side.
    egreso(3, true, 0, "S");
    // A null withholding must still print as 0.00 in the closing part.
    db.exec("update egresos set egre_rtcree = null where egre_id = 5");
    comprobante(62, 5, 5);
    // A small solid picture is enough: the test counts images and doesn't look at their content.
    QPixmap logo(8, 8);
    logo.fill(Qt::red);
    s.principal->logo_compania = logo;
    // The three lists start at the same y in separate columns, so line n of each should share a
    // row. The closing items differ in posyvar, which tells a total that moves with the lines from
    // those that stay.
    formato(62, "CE01",
            {{.dato = "LOGO COMPANIA", .posx = 50, .posy = 20, .repite = "S", .longitud = 60},
             {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5},
             {.dato = "DOCUMENTO NUMERO", .posx = 100, .posy = 400, .repite = "S"},
             {.dato = "PAGO FORMA", .posx = 300, .posy = 400, .repite = "S"},
             {.dato = "CUENTA CONTABLE", .posx = 500, .posy = 400, .repite = "S"},
             {.dato = "TOTAL MONTO CAJA", .posx = 900, .posy = 300},
             {.dato = "TOTAL FORMA 1", .posx = 1200, .posy = 1000, .liquida = "S", .posyvar = "S"},
             {.dato = "TOTAL EGRESO", .posx = 1200, .posy = 1100, .liquida = "S"},
             {.dato = "TOTAL RETENCION CREE", .posx = 1200, .posy = 1200, .liquida = "S"}});
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
    ASSERT_EQ(printers.jobs().size(), 1);
    const auto& p = ultimo().pages[0];
    ASSERT_EQ(ultimo().pageCount(), 1);
    EXPECT_EQ(en_punto(p, "D1", 100, 440), 1);   // line 1: document 1, the payment, voucher line 1
    EXPECT_EQ(en_punto(p, "Efectivo", 300, 440), 1);
    EXPECT_EQ(en_punto(p, "1101", 500, 440), 1);
    EXPECT_EQ(en_punto(p, "D3", 100, 520), 1);
    EXPECT_EQ(en_punto(p, "1105", 500, 600), 1);   // lines 4 and 5: voucher lines only
    // D3 and the payment appear once each, so a list that has run out leaves its column blank
    // while the voucher lines go on.
    EXPECT_EQ(en(p, "D3").size() + en(p, "Efectivo").size(), 2u);
    EXPECT_EQ(en_punto(p, "30.00", 900, 300), 1);   // the payment total on its one turn
    // The final pass at the count the detail left (from 1, 5 lines: 6); TOTAL FORMA
    // moved twice by it.
    EXPECT_EQ(en_punto(p, "30.00", 1200, 1000 + 2 * 6 * 40), 1);
    // Without posyvar the total stays at the 1100 of its layout, however many lines were printed
    // above.
    EXPECT_EQ(en_punto(p, "$30.00", 1200, 1100), 1);
    EXPECT_EQ(en_punto(p, "0.00", 1200, 1200), 1);   // the voucher's empty CREE prints 0
    EXPECT_EQ(imagenes(p), 2);                        // the stamp and the logo

    // 25 voucher lines, 10 a page: 9, then 10, then 6; the logo on page 1 only.
    db.exec("delete from comprobante_encabezado where enco_tiporef = 62");
    // The five-line voucher was deleted just before, so the pages hold these 25 lines alone and
    // the accounts run from 1101 to 1125.
    comprobante(62, 5, 25);
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
    const auto& d = ultimo();
    ASSERT_EQ(d.pageCount(), 3);
    // Page 1 starts one step down, so its ninth line already sits on the last row, y 760. Page 2
    // starts at 400 and takes ten, up to 1119, and page 3 has the six left, down to y 600.
    EXPECT_EQ(en_punto(d.pages[0], "1109", 500, 400 + 9 * 40), 1);
    EXPECT_EQ(en_punto(d.pages[1], "1110", 500, 400), 1);
    EXPECT_EQ(en_punto(d.pages[1], "1119", 500, 400 + 9 * 40), 1);
    EXPECT_EQ(en_punto(d.pages[2], "1125", 500, 400 + 5 * 40), 1);
    EXPECT_EQ(en_punto(d.pages[2], "3", 1400, 100), 1);
    EXPECT_EQ(imagenes(d.pages[0]), 2);
    EXPECT_EQ(imagenes(d.pages[1]), 1);   // the stamp, every page
    EXPECT_EQ(imagenes(d.pages[2]), 1);
}

TEST_F(CashPrintTest, FormatsWithoutRoomPrintOneLineAPageAndLoseNone) {
    egreso(3, true, 0);
    comprobante(62, 5, 5);
    recibo(3, 2, 2);
    // Room for one line, and for none: both must print a line a page, so a format with no lines
    // neither loses rows nor pages without end.
    for (int nro : {1, 0}) {
        SCOPED_TRACE(nro);
        formato(62, "CE01",
                {{.dato = "DOCUMENTO NUMERO", .posx = 100, .posy = 400, .repite = "S"},
                 {.dato = "CUENTA CONTABLE", .posx = 500, .posy = 400, .repite = "S"}},
                {}, nro);
        imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
        // The voucher's lists run side by side, so the longest decides: of 3 documents, 1 payment
        // and 5 voucher lines it is the 5.
        EXPECT_EQ(ultimo().pageCount(), 5);   // one line a page, the five voucher lines
        for (const char* t : {"D1", "D2", "D3", "1101", "1105"})
            EXPECT_EQ(ultimo().find(QString::fromLatin1(t)).size(), 1u) << t;
        formato(61, "RC01",
                {{.dato = "DOCUMENTO NUMERO", .posx = 100, .posy = 400, .repite = "S"},
                 {.dato = "PAGO FORMA", .posx = 300, .posy = 400, .repite = "S"},
                 {.dato = "CRUCE NUMERO", .posx = 500, .posy = 400}},
                {}, nro);
        // The receipt's sections follow one another instead. Documents take pages 1 to 3, the
        // payments pages 3 and 4, and the crossings pages 4 and 5, which makes 5 pages and not 7.
        imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "12");
        // 3 documents, 2 payments, 2 crossings: a section's first row goes on the page the
        // one before ended, every further row on a page of its own.
        EXPECT_EQ(ultimo().pageCount(), 5);
        EXPECT_EQ(ultimo().find(num(3)).size(), 1u);
        EXPECT_EQ(ultimo().find("Efectivo").size(), 2u);
        EXPECT_EQ(ultimo().find("C2").size(), 1u);
    }
}

TEST_F(CashPrintTest, VoucherBankItemsAndTheExtraChequeCopy) {
    egreso(1, true, 72);
    cheque("SI");
    // Matches the '001' of account B1, the account the cheque is drawn on, so a second job is due.
    copia("001");
    db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values ('2205', 'Proveedores') matching (cuen_cod)");
    // Written by hand to get a single credit of 150; the reference to type 62 and id 5 ties it to
    // the payment voucher. Its date is in December, so a month taken from here instead of from the
    // bank movement would show.
    db.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
            "enco_idref) values (900, 'CC', '0000', '000900', '20261201', 62, 5)");
    db.exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
            "values (900, 1, '2205', 0, 150)");
    // The date items must come from the bank movement's 2026-03-05, with month and day printed as
    // 3 and 5, without leading zeros.
    formato(72, "CH01",
            {{.dato = "ANO MOV. BANCO", .posx = 100, .posy = 100},
             {.dato = "MES MOV. BANCO", .posx = 200, .posy = 100},
             {.dato = "DIA MOV. BANCO", .posx = 300, .posy = 100},
             {.dato = "MONTO BANCO LETRAS", .posx = 100, .posy = 200, .longitud = 255},
             {.dato = "BENEFICIARIO MOV. BANCO", .posx = 100, .posy = 250},
             {.dato = "NETO CONTABLE", .posx = 900, .posy = 400, .repite = "S"}});
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
    ASSERT_EQ(printers.jobs().size(), 2);   // the cheque and its extra copy
    for (const auto& j : printers.jobs()) {
        const auto& p = j.document.pages[0];
        EXPECT_EQ(en_punto(p, "2026", 100, 100), 1);
        EXPECT_EQ(en_punto(p, "3", 200, 100), 1);
        EXPECT_EQ(en_punto(p, "5", 300, 100), 1);
        EXPECT_EQ(en_punto(p, "Proveedor uno", 100, 250), 1);
        // Debit less credit, 0 - 150, on the first voucher line, one step below the start at y
        // 440.
        EXPECT_EQ(en_punto(p, "-150.00", 900, 440), 1);
        // The expected text is built with the window's own functions, so this checks that the item
        // prints whole and in place; the padding is checked separately after the loop.
        const QString letras = Tfimpregreso::letras_con_asteriscos(fdm->numero_a_letras(Decimal(1000)));
        EXPECT_EQ(en_punto(p, letras, 100, 200), 1);
    }
    // Words are filled up with asterisks to 255 characters: 40 letters get 215. A text that is
    // already longer, 260 here, comes back uncut.
    const QString cuarenta(40, QLatin1Char('a'));
    EXPECT_EQ(Tfimpregreso::letras_con_asteriscos(cuarenta), cuarenta + QString(215, QLatin1Char('*')));
    EXPECT_EQ(Tfimpregreso::letras_con_asteriscos(QString(260, QLatin1Char('a'))).size(), 260);

    // Another account, or the voucher's own format: no copy.
    copia("002");
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
    EXPECT_EQ(printers.jobs().size(), 3);
    copia("001");
    // With the cheque setting off the voucher needs a type 62 format; the copy account matches
    // again, yet just one more job may follow, the fourth.
    formato(62, "CE01", {{.dato = "NUMERO", .posx = 100, .posy = 100}});
    cheque("NO");
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5");
    EXPECT_EQ(printers.jobs().size(), 4);
}

// ---------------------------------------------------------------- e-mail

TEST_F(CashPrintTest, ReceiptAndVoucherGoByMail) {
    recibo(2, 1, 0);
    egreso(1, true, 72);
    // The cheque format and its extra copy are switched on for the mail too, since both have to
    // travel in one attachment.
    cheque("SI");
    copia("001");
    formato(61, "RC01", {{.dato = "NUMERO", .posx = 100, .posy = 100},
                         {.dato = "DOCUMENTO NUMERO", .posx = 100, .posy = 400, .repite = "S"},
                         {.dato = "PAGO FORMA", .posx = 500, .posy = 400, .repite = "S"}});
    formato(72, "CH01", {{.dato = "NUMERO", .posx = 100, .posy = 100}},
            {{.tipo = "T", .posx = 50, .posy = 50, .cadena = "CHEQUE"}});
    db.exec("update terceros set terc_email = 'a@x.test' where terc_nit = '800'");
    correo_prueba::cuenta(db, s.principal->usuario, "secreta");
    s.principal->Edcompania->setText("ACME");
    testsupport::SmtpServer server(correo_prueba::servidor());
    const int puerto = server.port();
    // F12 sends instead of printing; the port goes in before the window is shown, so the mail
    // reaches the test server.
    imprima<Tfimprrecicaja>(&Tfdmcja::id_recibo_impr, "12", {Qt::Key_F12},
                            [puerto](Tfimprrecicaja* w) { w->correo.puerto = puerto; });
    imprima<Tfimpregreso>(&Tfdmcja::id_egreso_impr, "5", {Qt::Key_F12},
                          [puerto](Tfimpregreso* w) { w->correo.puerto = puerto; });
    // Waits for both messages before any is read; the receipt's window ran first, so message 0 is
    // the receipt and message 1 the voucher.
    ASSERT_TRUE(server.waitForMessages(2)) << guion.texts().join('|').toStdString();
    EXPECT_TRUE(correo_prueba::mensajes(guion).isEmpty()) << guion.texts().join('|').toStdString();
    // Mailing must leave no printer job, not even for the cheque copy.
    EXPECT_TRUE(printers.jobs().isEmpty());
    const auto recibo = testsupport::parseMail(server.messages()[0].data);
    EXPECT_EQ(recibo.decodedHeader("Subject"), "ACME-RECIBO DE CAJA No RC01000012");
    ASSERT_EQ(recibo.parts.size(), 2);
    EXPECT_TRUE(QString::fromUtf8(recibo.parts[0].body).startsWith("Adjunto recibo de caja expedido a su nombre."));
    EXPECT_EQ(recibo.parts[1].filename(), "Recibo de caja No RC01000012.PDF");
    const QString texto = correo_prueba::texto_pdf(s.directorio.path(), recibo.parts[1].body);
    // One text from each part of the receipt: its number, both paid invoices and the payment form.
    for (const char* t : {"000012", "F00101", "F00102", "Efectivo"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();

    const auto egreso = testsupport::parseMail(server.messages()[1].data);
    EXPECT_EQ(egreso.decodedHeader("Subject"), "ACME-EGRESO No CE01000005");
    ASSERT_EQ(egreso.parts.size(), 2);
    EXPECT_TRUE(QString::fromUtf8(egreso.parts[0].body).startsWith("Adjunto egreso expedido a su nombre."));
    EXPECT_EQ(egreso.parts[1].filename(), "Egreso No CE01000005.PDF");
    const QString cheques = correo_prueba::texto_pdf(s.directorio.path(), egreso.parts[1].body);
    EXPECT_EQ(cheques.count("CHEQUE"), 2) << cheques.toStdString();   // the extra copy too
}

// ---------------------------------------------------------------- the consultations

TEST_F(CashPrintTest, ConsultationsPrintButtonsOpenThePrints) {
    recibo(0, 1, 0);   // no document paid: still one print row
    egreso(1, true, 0);
    provisional();
    for (auto [tipo, pref] : {std::pair{61, "RC01"}, {62, "CE01"}, {65, "RP01"}})
        formato(tipo, QString::fromLatin1(pref), {{.dato = "NUMERO", .posx = 100, .posy = 100}});
    // Takes a consultation already open. The print window's key is queued before the click,
    // because the click opens that window modally; F2 then prints and closes it.
    auto pulse = [&](kit::Window* c) {
        ASSERT_TRUE(c);
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        c->findChild<QPushButton*>("BImprimir")->click();
        vuelva(s);
    };
    // The consultation is given its record through a different field from the print's
    // id_recibo_impr, so the print button has to pass the id on itself.
    fdmcja->id_recibo_caja = "12";
    pulse(abra<Tfconsrecicaja>(s));
    fdmcja->id_egreso = "5";
    pulse(abra<Tfconsegresos>(s));
    fdmcja->id_recibo_provisional = "3";
    pulse(abra<Tfconsreciprov>(s));
    // The titles are compared as a whole list, so an extra print, a missing one or one in another
    // order fails as well.
    EXPECT_EQ(titulos(), (QStringList{"Recibo de caja No. RC01000012", "Comprobante de egreso No. CE01000005",
                                      "Recibo provisional No. RP01000003"}));
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.failures().join('|').toStdString();
}

} // namespace
