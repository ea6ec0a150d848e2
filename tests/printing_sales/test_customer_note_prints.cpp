// The customer note, application and advance prints: IMPR_NOTADBCL, IMPR_NOTACRCL,
// IMPR_APLICLIE and IMPR_ANTICLIE over documents written into the test database, and the
// debit note, credit note, application and advance print windows printing them (jobs
// recorded by the printer script) or mailing them as PDF files through the test SMTP
// server; the receivables consultations opening them.

#include "../printing/inventory_print_fixture.h"
#include "mail_fixture.h"
#include "printing_sales/impresion_cartera.h"
#include "sales/consultas_cartera.h"
#include "sales/fdmcar.h"

#include <QCheckBox>
#include <QDir>

namespace {

// Literals in this file carry accents ("Nota débito"), so they are decoded as UTF-8 before they
// are compared with window captions, titles or database text.
QString L(const char* s) { return QString::fromUtf8(s); }

// Customer 800 is the owner of every document written here. The helpers use fixed keys, so a test
// can name a document by a short id such as "3", "7" or "5". Calling a helper twice with the same
// id within one test would insert the same key again.
class CustomerNotePrintTest : public InventoryPrintTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines after it already use db and s.
        InventoryPrintTest::SetUp();
        // The demo formats of "0000" stay; each test writes the formats of its prefixes.
        db.exec("delete from formatos where tido_cod in (41, 42, 43, 45) and pref_pre <> '0000'");
        // Maps the printer code UNO, which the formats below carry, to the printer name that the
        // recorded jobs are expected to show.
        ASSERT_TRUE(writeBytes(s.directorio.path() + "/impresoras.cfg", "UNO,Printer One\n"));
        // These writes match on the key, so the collector, zone and channel rows end up with the
        // names the tests compare, whether or not the database already held them.
        db.exec("update or insert into cobradores (cobr_cod, cobr_nom) values (7, 'Cobrador siete') matching (cobr_cod)");
        db.exec("update or insert into zonas (zona_id, zona_nom) values ('Z1', 'Zona Norte') matching (zona_id)");
        db.exec("update or insert into subzona (zona_id, subz_cod, subz_nom) values ('Z1', 'S1', 'Barrio Alto') "
                "matching (zona_id, subz_cod)");
        db.exec("update or insert into canal (cana_cod, cana_nom) values (1, 'Mayoristas') matching (cana_cod)");
        db.exec("update or insert into subcanal (cana_cod, subc_cod, subc_nom) values (1, 2, 'Tiendas') "
                "matching (cana_cod, subc_cod)");
        // Ties the customer to the collector, zone, subzone, channel and subchannel written above.
        // The procedure test expects their names in the printed rows, so a change to any of these
        // codes must be made in both places.
        db.exec("update or insert into clientes (terc_nit, clie_cod, cobr_cod, zona_id, subz_cod, clie_canal, "
                "clie_subcanal) values ('800', 'CLI-800', 7, 'Z1', 'S1', 1, 2) matching (terc_nit)");
        // A plain update: the third party '800' must already exist, otherwise nothing changes and
        // no error is raised. The city is expected in the procedure rows.
        db.exec("update terceros set terc_ciu = 'Ciudad Sur', terc_email = 'cliente@x.test' where terc_nit = '800'");
    }

    // Debit note ND01 / 00000n (id n) of customer 800: 1000 + 190 VAT, withholdings 25, 10,
    // 5 and 2; rate `trm` (none: empty).
    void nota_debito(int id, const char* trm = "1", const char* anulado = "N", const char* monto = "1000") {
        // The VAT amount is worked out from `monto` in exact decimals: 1000 x 0.19 = 190, total
        // 1190. The withholdings are fixed at 25 + 10 + 5 + 2 = 42, which leaves 1148 to pay. The
        // number is the id padded to six digits, so id 3 becomes 000003, and the due date falls 30
        // days after kDia.
        db.exec("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_vence, "
                "ndcl_conc, ndcl_monto, ndcl_ivaporc, ndcl_ivamonto, ndcl_rtftemonto, ndcl_rtivamonto, "
                "ndcl_rticamonto, ndcl_rtcreem, ndcl_trm, ndcl_sucursal) "
                "values (?, '800', 'ND01', ?, ?, ?, 'Intereses de mora', ?, 19, ?, 25, 10, 5, 2, ?, 3)",
                {id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), kDia, kDia.addDays(30), dec(monto),
                 dec(monto) * dec("0.19"), *trm ? fb::Value(dec(trm)) : fb::Value()});
        // The flag is written on every call, also for 'N', so a note's state does not depend on
        // the column's default.
        db.exec("update notas_debito_clientes set ndcl_anulado = ? where ndcl_id = ?", {L(anulado), id});
    }
    // Credit note NC01 / 00000n (id n): 500 + 95 VAT = 595, with no withholdings, so the total and
    // the amount to pay are the same. It is applied to document FV01000123 of type 31 and has
    // branch 4, unlike the debit note's 3, so the two can't be mistaken for each other in the
    // expected rows.
    void nota_credito(int id, const char* anulado = "N") {
        db.exec("insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_conc, "
                "nccl_monto, nccl_ivamonto, nccl_tipodocapl, nccl_numdocapl, nccl_trm, nccl_sucursal) "
                "values (?, '800', 'NC01', ?, ?, 'Descuento comercial', 500, 95, 31, 'FV01000123', 1, 4)",
                {id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), kDia});
        db.exec("update notas_credito_clientes set nccl_anulado = ? where nccl_id = ?", {L(anulado), id});
    }
    // Application AP01 / 000007 (id 7) of `n` lines, line i applying 30 (withholding 1) to
    // debit note 100 + i of 1000.
    void aplicacion(int n, const char* anulado = "N") {
        for (int i = 1; i <= n; ++i)
            nota_debito(100 + i, "1", "N", "1000");
        db.exec("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_concepto, "
                "cobr_cod) values (7, '800', 'AP01', '000007', ?, 'Cruce de saldos', 7)",
                {kDia});
        for (int i = 1; i <= n; ++i)
            db.exec("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_prefijo, "
                    "acde_numero, acde_aplicado, acde_rtfte) values (7, ?, 41, ?, 'ND01', ?, 30, 1)",
                    {i, 100 + i, QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0'))});
        // Annulling comes last, once the header and all its lines are in place.
        db.exec("update aplicacion_cliente set apcl_anulado = ? where apcl_id = 7", {L(anulado)});
    }
    // Advance AN01 / 000005 (id 5): base 400, VAT 76.
    void anticipo(const char* anulado = "N") {
        // No collector is stored with the advance, yet the expected row shows "Cobrador siete",
        // the one assigned to customer 800.
        db.exec("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_conc, "
                "ancl_base, ancl_ivaporc, ancl_ivamonto, ancl_anulado) "
                "values (5, '800', 'AN01', '000005', ?, 'Anticipo pedido', 400, 19, 76, ?)",
                {kDia, L(anulado)});
    }

    // Opens W through its hand-off, lets `accion` work on it, then presses Esc when it is
    // still open; the window is gone after.
    template <class W>
    void ventana(QString& campo, const QString& id, std::function<void(W*)> accion) {
        // The id goes into the hand-off field before the window is created, since that field is
        // how the window learns which document to print. The script step is also registered before
        // showModal, so that it is waiting when the window opens.
        campo = id;
        QPointer<W> w = new W;
        // `accion` may already have closed the window with F2, F4 or F12, so Esc is sent only to a
        // visible one. The window is read again at this point, so it must outlive its own closing
        // until this handler returns; its destruction is checked only after `vuelva`.
        guion.modal([accion](kit::Window* v) {
            accion(static_cast<W*>(v));
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        });
        w->showModal(s.principal);
        vuelva(s);
        // QPointer turns null when its object is destroyed, so this shows that the window was
        // deleted and not merely hidden. The helper never deletes it itself.
        EXPECT_TRUE(w.isNull());
    }
    // Sends the keys in order and drops the rest once one of them has closed the window. A key
    // that prints therefore has to come last if the earlier ones are to count.
    template <class W>
    void teclas(QString& campo, const QString& id, std::vector<Qt::Key> ks) {
        ventana<W>(campo, id, [ks](W* v) {
            for (Qt::Key k : ks)
                if (v->isVisible())
                    QTest::keyClick(v, k);
        });
    }
    // The stamp is recognised as an image that is the first operation of the page, so it lies
    // under everything drawn later. A format that began with an image of its own would pass for a
    // stamped page too.
    static bool con_sello(const page::Page& p) {
        return !p.ops.empty() && std::holds_alternative<page::ImageOp>(p.ops.front());
    }
    // Converted to int so that the count can be compared with plain literals without mixing signed
    // and unsigned values.
    static int veces(const page::Page& p, const QString& t) { return int(en(p, t).size()); }
};

// ---------------------------------------------------------------- the procedures

TEST_F(CustomerNotePrintTest, ProceduresGiveTheDocumentsRows) {
    // Runs a query with positional parameters and turns each row into one text, its chosen columns
    // joined by '|'. Comparing the whole list checks the number of rows as well as their values. A
    // null column gives an empty piece, as with DTOMONTO, which leaves the advance's row ending in
    // '|'.
    auto filas = [&](const QString& sql, const std::vector<fb::Value>& p, const QStringList& columnas) {
        fb::Statement st(db, sql);
        for (int i = 0; i < int(p.size()); ++i)
            st.bind(i, p[size_t(i)]);
        st.execute();
        QStringList r;
        while (st.next()) {
            QStringList f;
            for (const QString& c : columnas)
                f << st.value(c).toString();
            r << f.join('|');
        }
        return r;
    };
    // A rate of 4 gives results that are exact and easy to follow: 1000 / 4 = 250, 190 / 4 = 47.5,
    // 25 / 4 = 6.25, 1190 / 4 = 297.5 and 1148 / 4 = 287. Note 4 has a null rate for the other
    // branch.
    nota_debito(3, "4");
    nota_debito(4, "");
    const QStringList cols{"PREFIJO", "NUMERO", "VENCE", "NOMBRE", "CIU", "CLIE_COD", "COBR_COD", "COBR_NOM",
                           "ZONA", "SUBZONA", "CANAL", "SUBCANAL", "MONTO", "IVAMONTO", "TOTAL", "TOTALPAGAR", "SUCURSAL"};
    EXPECT_EQ(filas("select * from impr_notadbcl(?, ?)", {3, L("N")}, cols),
              QStringList{"ND01|000003|2026/12/31|Proveedor uno|Ciudad Sur|CLI-800|7|Cobrador siete|Zona Norte|"
                          "Barrio Alto|Mayoristas|Tiendas|1000|190|1190|1148|3"});
    // In the note's currency: every amount over the rate; an empty rate divides by nothing.
    EXPECT_EQ(filas("select * from impr_notadbcl(?, ?)", {3, L("S")},
                    {"MONTO", "IVAMONTO", "RTFTEMONTO", "TOTAL", "TOTALPAGAR", "TRM"}),
              QStringList{"250|47.5|6.25|297.5|287|4"});
    // With 'S' and a null rate the amounts come back undivided, neither null nor a division error.
    EXPECT_EQ(filas("select * from impr_notadbcl(?, ?)", {4, L("S")}, {"TOTAL", "TOTALPAGAR"}),
              QStringList{"1190|1148"});

    nota_credito(3);
    // DOCAPLICADO joins the name of document type 31 and the stored number into "FACTVENT
    // FV01000123". Both totals are 595 because this note has no withholdings.
    EXPECT_EQ(filas("select * from impr_notacrcl(?, ?)", {3, L("N")},
                    {"PREFIJO", "NUMERO", "SUCURSAL", "DOCAPLICADO", "TOTAL", "TOTALPAGAR", "COBR_NOM"}),
              QStringList{"NC01|000003|4|FACTVENT FV01000123|595|595|Cobrador siete"});

    anticipo();
    EXPECT_EQ(filas("select * from impr_anticlie(?)", {5},
                    {"PREFIJO", "NUMERO", "NIT", "MONTO", "IVAMONTO", "ZONA_ID", "COBR_NOM", "DTOMONTO"}),
              QStringList{"AN01|000005|800|400|76|Z1|Cobrador siete|"});

    // Two lines: each note's balance before the application and after its line.
    aplicacion(2);
    // ANTERDOC is 1190, the note's total without its own withholdings taken off. The line then
    // lowers it by the amount applied and by the withholding: 1190 - 30 - 1 = 1159.
    EXPECT_EQ(filas("select * from impr_apliclie(?)", {7},
                    {"PREFIJO", "NUMERO", "ITEM", "TIPODOC", "PREFDOC", "NUMDOC", "ABONO", "RTFTEMONTO", "ANTERDOC",
                     "SALDODOC"}),
              (QStringList{"AP01|000007|1|NOTADBCL|ND01|000101|30|1|1190|1159",
                           "AP01|000007|2|NOTADBCL|ND01|000102|30|1|1190|1159"}));
    // The ledger agrees: what is left of the note after the application.
    EXPECT_EQ(db.scalar("select saldo from saldo_doc_cartera(41, 101, null, 0)").toString(), "1159");

    // An unknown id must give no row at all, not one row of nulls; the windows tell a missing
    // document from an empty one by this.
    for (const char* sql : {"select * from impr_notadbcl(?, 'N')", "select * from impr_notacrcl(?, 'S')",
                            "select * from impr_anticlie(?)", "select * from impr_apliclie(?)"})
        EXPECT_TRUE(filas(L(sql), {999999}, {"NUMERO"}).isEmpty()) << sql;
}

// SetUp has left only the formats of prefix "0000", so each document has to be led to that one.
// The notes get there with F10, while the application and the advance are moved onto the prefix
// itself and printed with F2.
TEST_F(CustomerNotePrintTest, DemoFormatsPrintEachDocument) {
    nota_debito(3);
    nota_credito(3);
    aplicacion(2);
    anticipo();
    // Two voucher lines for debit note 3, with accounts 1101 and 1102, which are looked for on its
    // page below.
    comprobante(41, 3, 2);
    // Only the header's prefix changes; the number stays 000007, so the page can still be
    // recognised by it.
    db.exec("update aplicacion_cliente set pref_pre = '0000' where apcl_id = 7");
    db.exec("update anticipos_cliente set pref_pre = '0000' where ancl_id = 5");
    teclas<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", {Qt::Key_F10});
    teclas<Tfimprimenotacreditocar>(fdmcar->id_nota_credito, "3", {Qt::Key_F10});
    teclas<Tfimprimeplicacion>(fdmcar->id_aplicacion, "7", {Qt::Key_F2});
    teclas<Tfimprimeanticiposcar>(fdmcar->id_anticipo, "5", {Qt::Key_F2});
    // The jobs are matched with `esperados` by position, so the four windows above must run in the
    // same order as that table. The count is asserted first because the loop indexes into the
    // jobs.
    ASSERT_EQ(printers.jobs().size(), 4);
    const QStringList esperados[] = {{"NOTA DEBITO", "000003", "$1,190.00", "Proveedor uno", "1101", "1102", "2026/12/31"},
                                     {"NOTA CREDITO", "000003", "$595.00", "FACTVENT FV01000123"},
                                     {"APLICACION DE CREDITOS", "000007", "$30.00", "000101", "000102"},
                                     {"ANTICIPO", "000005", "$400.00", "$76.00", "CLI-800"}};
    for (int i = 0; i < 4; ++i) {
        const page::Document& d = printers.jobs()[i].document;
        ASSERT_EQ(d.pageCount(), 1) << i;
        // At least once, not exactly once: a demo format is free to show the same text in more
        // than one place.
        for (const QString& t : esperados[i])
            EXPECT_GE(veces(d.pages[0], t), 1) << i << " " << t.toStdString();
    }
}

// ---------------------------------------------------------------- common behaviour

// Each window on an annulled document: caption, size, hand-off cleared, Alt+F2 and Enter
// print nothing (Enter moves on as Tab does), F2 prints one job with its title and the stamp, then the window is closed;
// F4 closes without printing; without a format the message, then closed.
TEST_F(CustomerNotePrintTest, EachWindowPrintsOnceClosesAndIgnoresAltAndEnter) {
    nota_debito(3, "1", "S");
    nota_credito(3, "S");
    aplicacion(1, "S");
    anticipo("S");
    // One row for each window class. `abre` hides the template argument of `ventana`, so the loop
    // can drive all four through their common base, and `campo` points to the hand-off field that
    // must be empty once the window is open.
    struct Caso {
        const char* clase;
        QString* campo;
        const char* id;
        int tipo;
        const char* prefijo;
        const char* caption;
        QSize tamano;
        const char* titulo;
        const char* titulo_documento;
        std::function<void(std::function<void(VentanaImpresionCartera*)>)> abre;
    };
    // The job title and the document title are checked separately because they differ for the
    // notes and the application ("Nota débito No. ..." against "Nota Débito Cliente No. ..."). For
    // the advance they are the same. In both, prefix and number are joined without a space: ND01 +
    // 000003.
    const Caso casos[] = {
        {"Tfimprimenotadebitocar", &fdmcar->id_nota_debito, "3", 41, "ND01", "Imprimir Nota débito", {355, 176},
         "Nota débito No. ND01000003", "Nota Débito Cliente No. ND01000003",
         [&](auto f) { ventana<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", f); }},
        {"Tfimprimenotacreditocar", &fdmcar->id_nota_credito, "3", 42, "NC01", "Imprimir Nota crédito", {360, 163},
         "Nota crédito No. NC01000003", "Nota Crédito Cliente No. NC01000003",
         [&](auto f) { ventana<Tfimprimenotacreditocar>(fdmcar->id_nota_credito, "3", f); }},
        {"Tfimprimeplicacion", &fdmcar->id_aplicacion, "7", 43, "AP01", "Imprimir Aplicación", {372, 176},
         "Aplicación de créditos No. AP01000007", "Aplicación No. AP01000007",
         [&](auto f) { ventana<Tfimprimeplicacion>(fdmcar->id_aplicacion, "7", f); }},
        {"Tfimprimeanticiposcar", &fdmcar->id_anticipo, "5", 45, "AN01", "Imprimir Anticipo", {357, 176},
         "Anticipo Cliente No. AN01000005", "Anticipo Cliente No. AN01000005",
         [&](auto f) { ventana<Tfimprimeanticiposcar>(fdmcar->id_anticipo, "5", f); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        formato(c.tipo, L(c.prefijo), {{.dato = "NUMERO", .posx = 100, .posy = 100}}, {}, 10, "UNO");
        // Jobs pile up over the four cases, so the checks compare with the count taken before this
        // window is opened.
        const qsizetype antes = printers.jobs().size();
        c.abre([&](VentanaImpresionCartera* w) {
            EXPECT_EQ(w->windowTitle(), L(c.caption));
            EXPECT_EQ(w->size(), c.tamano);
            // The window must have taken the id and emptied the field by the time it is shown; a
            // later window could otherwise pick up a stale document.
            EXPECT_TRUE(c.campo->isEmpty());
            // The keys that must do nothing are sent before the plain F2, since F2 closes the
            // window and nothing could be tested on it afterwards.
            QTest::keyClick(w, Qt::Key_F2, Qt::AltModifier);
            QTest::keyClick(w, Qt::Key_Return);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(printers.jobs().size(), antes);
            QTest::keyClick(w, Qt::Key_F2);
        });
        // Exactly one new job, asserted because the following lines read the last one and would
        // otherwise be looking at the previous case.
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        const page::SentJob& j = printers.jobs().last();
        EXPECT_EQ(j.title, L(c.titulo));
        EXPECT_EQ(j.document.title, L(c.titulo_documento));
        EXPECT_EQ(j.printer, "Printer One");
        ASSERT_EQ(j.document.pageCount(), 1);
        EXPECT_TRUE(con_sello(j.document.pages[0]));
        // Wrapping the literal in std::string makes these comparisons look at the characters.
        // Comparing two const char* would compare addresses.
        EXPECT_EQ(veces(j.document.pages[0], L(c.prefijo == std::string("AP01") ? "000007"
                                                : c.prefijo == std::string("AN01") ? "000005"
                                                                                   : "000003")),
                  1);

        // F4 closes without printing.
        c.abre([](VentanaImpresionCartera* w) { QTest::keyClick(w, Qt::Key_F4); });
        EXPECT_EQ(printers.jobs().size(), antes + 1);

        // No format: the message, then closed.
        db.exec("delete from formatos where tido_cod = ?", {c.tipo});
        // The script keeps the messages of earlier windows too, so only the increase by one shows
        // that this window reported the missing format.
        const qsizetype mensajes = guion.texts().count(L("No se encontró el formato de impresión."));
        c.abre([](VentanaImpresionCartera* w) {
            QTest::keyClick(w, Qt::Key_F2);
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(guion.texts().count(L("No se encontró el formato de impresión.")), mensajes + 1);
        EXPECT_EQ(printers.jobs().size(), antes + 1);
    }
}

// ---------------------------------------------------------------- the notes

TEST_F(CustomerNotePrintTest, CurrencyBoxShowsUnlessTheRateIsOneAndF10KeepsTheForeignData) {
    nota_debito(3, "1");
    nota_debito(4, "");
    nota_debito(5, "4");
    // A null rate counts as not being one, so note 4 shows the box just as note 5 with its rate of
    // 4 does. Only a stored 1 hides it.
    for (auto [id, visible] : {std::pair{"3", false}, {"4", true}, {"5", true}}) {
        SCOPED_TRACE(id);
        // Starts as the opposite of what is expected, so the check fails if the window's callback
        // never runs.
        bool visto = !visible;
        ventana<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, L(id),
                                     [&](Tfimprimenotadebitocar* w) { visto = w->ckmoneda->isVisible(); });
        EXPECT_EQ(visto, visible);
    }
    // The three formats share these items and differ only in one fixed text, which tells from the
    // page which format was chosen.
    const std::vector<Dato> datos = {{.dato = "TOTAL", .posx = 900, .posy = 100, .formato = "2"},
                                     {.dato = "DIAS VENCE", .posx = 100, .posy = 150},
                                     {.dato = "NETO LETRAS", .posx = 100, .posy = 200, .longitud = 0}};
    formato(41, "ND01", datos, {{.tipo = "T", .posx = 100, .posy = 50, .cadena = "PROPIO"}}, 10, "UNO");
    // EXTR is the prefix whose format serves a note printed in its own currency with F2.
    formato(41, "EXTR", datos, {{.tipo = "T", .posx = 100, .posy = 50, .cadena = "EXTRANJERA"}}, 10, "UNO");
    formato(41, "0000", datos, {{.tipo = "T", .posx = 100, .posy = 50, .cadena = "DEFECTO"}}, 10, "UNO");
    struct Caso {
        bool marcada;
        Qt::Key tecla;
        const char* texto;
        const char* total;
    };
    // All three print note 5, rate 4. Unticked, F2 takes the note's own format and 1190. Ticked,
    // F2 takes EXTR and 1190 / 4 = 297.50. Ticked with F10, the format is "0000" but the amounts
    // are still the divided ones, so the key changes the layout and not the data.
    for (const Caso& c : {Caso{false, Qt::Key_F2, "PROPIO", "$1,190.00"}, Caso{true, Qt::Key_F2, "EXTRANJERA", "$297.50"},
                          Caso{true, Qt::Key_F10, "DEFECTO", "$297.50"}}) {
        SCOPED_TRACE(c.texto);
        ventana<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "5", [&](Tfimprimenotadebitocar* w) {
            w->ckmoneda->setChecked(c.marcada);
            QTest::keyClick(w, c.tecla);
        });
        ASSERT_FALSE(printers.jobs().isEmpty());
        const page::Page& p = printers.jobs().last().document.pages[0];
        EXPECT_EQ(veces(p, L(c.texto)), 1);
        EXPECT_EQ(veces(p, L(c.total)), 1);
        // The due date as a date; an amount in words without a length prints nothing.
        EXPECT_EQ(veces(p, "2026/12/31"), 1);
        // The fixed text, the total and the due date. NETO LETRAS, with length 0, must not add
        // even an empty text.
        EXPECT_EQ(p.texts().size(), 3u);
    }
}

// On "0000" (F10) an annulled note's stamp still reaches down to the lowest item of its
// own prefix's format; a note that does not exist finds no format of its own, and prints
// the "0000" format with empty items under F10.
TEST_F(CustomerNotePrintTest, DefaultFormatStampDepthAndUnknownNote) {
    nota_debito(3, "1", "S");
    // The two depths are far apart on purpose of the check: 1500 here against 300 in "0000", so
    // the bottom of the stamp tells which format it was measured on.
    formato(41, "ND01", {{.dato = "NUMERO", .posx = 100, .posy = 1500}}, {}, 10, "UNO");
    formato(41, "0000", {{.dato = "NUMERO", .posx = 100, .posy = 300}},
            {{.tipo = "T", .posx = 100, .posy = 50, .cadena = "DEFECTO"}}, 10, "UNO");
    teclas<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", {Qt::Key_F10});
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Page& p = ultimo().pages[0];
    // Asserted, not just expected: the std::get below throws if the first operation is not an
    // image.
    ASSERT_TRUE(con_sello(p));
    EXPECT_NEAR(std::get<page::ImageOp>(p.ops.front()).rect.bottom(), 1500 * kEv, 1e-6);
    EXPECT_EQ(veces(p, "DEFECTO"), 1);

    const qsizetype mensajes = guion.texts().count(L("No se encontró el formato de impresión."));
    // Note 999 has no row and so no prefix to look a format up by. F2 reports this and the job
    // count stays at one.
    teclas<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "999", {Qt::Key_F2});
    EXPECT_EQ(guion.texts().count(L("No se encontró el formato de impresión.")), mensajes + 1);
    ASSERT_EQ(printers.jobs().size(), 1);
    teclas<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "999", {Qt::Key_F10});
    ASSERT_EQ(printers.jobs().size(), 2);
    QStringList textos;
    for (auto* t : ultimo().pages[0].texts())
        textos << t->text;
    // The NUMERO item has no value and leaves no text on the page, so only the format's fixed text
    // remains.
    EXPECT_EQ(textos, QStringList{"DEFECTO"});
}

// 14 voucher lines, ten a page: nine on page 1 and five on page 2 under the whole header
// pass again; a header item marked LIQUIDA prints, a voucher item marked LIQUIDA not.
TEST_F(CustomerNotePrintTest, DebitNoteVoucherLinesBreakPagesUnderTheHeaderPass) {
    // Annulled, so that the stamp can be checked on the second page as well as the first. The 14
    // voucher lines have accounts 1101 to 1114.
    nota_debito(3, "1", "S");
    comprobante(41, 3, 14);
    for (const char* paginas : {"S", "N"}) {
        SCOPED_TRACE(paginas);
        // Items with `repite` are the voucher columns, printed once per line; the others belong to
        // the header. USUARIO REGISTRO lies at 1800, far below the lines, and is still expected on
        // each page as part of the header pass.
        formato(41, "ND01",
                {{.dato = "NUMERO", .posx = 100, .posy = 100},
                 {.dato = "TERC NOMBRE", .posx = 100, .posy = 150, .liquida = "S"},
                 {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 400, .repite = "S"},
                 {.dato = "DEBITO CONTABLE", .posx = 900, .posy = 400, .repite = "S", .formato = "2"},
                 {.dato = "CREDITO CONTABLE", .posx = 1200, .posy = 400, .repite = "S", .liquida = "S"},
                 {.dato = "USUARIO REGISTRO", .posx = 100, .posy = 1800}},
                {{.tipo = "T", .posx = 600, .posy = 50, .cadena = "NOTA"}}, 10, "UNO", L(paginas));
        teclas<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", {Qt::Key_F2});
        ASSERT_FALSE(printers.jobs().isEmpty());
        const page::Document& d = ultimo();
        // With paging off, the lines that do not fit are left out: one page with the first nine,
        // and the other five are not printed anywhere.
        ASSERT_EQ(d.pageCount(), *paginas == 'S' ? 2 : 1);
        std::vector<int> cuentas;
        for (const page::Page& p : d.pages) {
            EXPECT_TRUE(con_sello(p));
            EXPECT_EQ(veces(p, "NOTA"), 1);
            EXPECT_EQ(veces(p, "000003"), 1);
            EXPECT_EQ(veces(p, "Proveedor uno"), 1);
            EXPECT_EQ(veces(p, s.dm->usuario), 1);   // the stored code
            int n = 0;
            // Every account number is different, so adding up their occurrences gives the number
            // of voucher lines on this page.
            for (int i = 1; i <= 14; ++i)
                n += veces(p, QString::number(1100 + i));
            cuentas.push_back(n);
            // The first line of the page one line spacing below its item.
            const auto primera = en(p, QString::number(&p == &d.pages[0] ? 1101 : 1110));
            ASSERT_EQ(primera.size(), 1u);
            // The spacing is 40, so the first line sits at 440 on both pages: account 1101 on page
            // 1 and 1110, the tenth line, on page 2. The line offset must therefore start again
            // with each page.
            EXPECT_NEAR(primera.front()->at.y(), (400 + 40) * kEv, 1e-6);
        }
        EXPECT_EQ(cuentas, (*paginas == 'S' ? std::vector<int>{9, 5} : std::vector<int>{9}));
        EXPECT_EQ(veces(d.pages[0], "10.00"), 5);   // debits of lines 1, 3 .. 9; credits print nowhere
    }
}

// A note page holds one line fewer than its format says, nine for ten. Taken literally, a setting
// of 1 or 0 would leave no room at all, so the printing must place at least one line a page to
// move forward: four lines give four pages.
TEST_F(CustomerNotePrintTest, ANoteFormatOfOneLineAPageStillPrintsEveryVoucherLine) {
    nota_debito(3);
    comprobante(41, 3, 4);
    for (int por_pagina : {1, 0}) {
        SCOPED_TRACE(por_pagina);
        formato(41, "ND01", {{.dato = "CUENTA CONTABLE", .posx = 100, .posy = 400, .repite = "S"}}, {}, por_pagina,
                "UNO");
        teclas<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", {Qt::Key_F2});
        ASSERT_FALSE(printers.jobs().isEmpty());
        const page::Document& d = ultimo();
        ASSERT_EQ(d.pageCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(veces(d.pages[size_t(i)], QString::number(1101 + i)), 1);
    }
}

TEST_F(CustomerNotePrintTest, CreditNotePrintsItsOwnItems) {
    nota_credito(3);
    comprobante(42, 3, 2);
    // DIAS VENCE is included although a credit note has no due date to show; the list expected
    // below has no entry for it. CUENTA CONTABLE gives one text for each of the two voucher lines.
    formato(42, "NC01",
            {{.dato = "APLICADO A", .posx = 100, .posy = 100},
             {.dato = "SUCURSAL", .posx = 100, .posy = 150},
             {.dato = "NETO", .posx = 900, .posy = 200, .formato = "2"},
             {.dato = "DIAS VENCE", .posx = 100, .posy = 250},
             {.dato = "COD COBRADOR", .posx = 100, .posy = 300},
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 400, .repite = "S"}},
            {}, 10, "UNO");
    teclas<Tfimprimenotacreditocar>(fdmcar->id_nota_credito, "3", {Qt::Key_F2});
    ASSERT_FALSE(printers.jobs().isEmpty());
    const page::Page& p = ultimo().pages[0];
    QStringList textos;
    for (auto* t : p.texts())
        textos << t->text;
    // The exact list fixes the order too: header items in the order of the format, then the
    // voucher lines.
    EXPECT_EQ(textos, (QStringList{"FACTVENT FV01000123", "4", "$595.00", "7", "1101", "1102"}));
}

// ---------------------------------------------------------------- application and advance

// 12 applied documents, ten a page: page 2 carries the header with its page number, the
// last two lines, and the final items moved down by those two lines.
TEST_F(CustomerNotePrintTest, ApplicationBreaksPagesAndPrintsTheFinalItemsOnTheLast) {
    aplicacion(12, "S");
    // LIQUIDA has two meanings here. On an item that is not repeated, and on the fixed text, it
    // puts the output on the last page only, after the lines. On a repeated item such as NUMDOC it
    // has no effect.
    formato(43, "AP01",
            {{.dato = "NUMERO PAGINA", .posx = 1300, .posy = 100},
             {.dato = "ITEM", .posx = 200, .posy = 400, .repite = "S"},
             {.dato = "NUMDOC", .posx = 300, .posy = 400, .repite = "S", .liquida = "S"},
             {.dato = "ABONO", .posx = 900, .posy = 400, .repite = "S", .formato = "2"},
             {.dato = "USUARIO REGISTRO", .posx = 100, .posy = 900, .liquida = "S", .posyvar = "S"}},
            {{.tipo = "T", .posx = 100, .posy = 880, .cadena = "FIN", .liquida = "S"}}, 10, "UNO");
    teclas<Tfimprimeplicacion>(fdmcar->id_aplicacion, "7", {Qt::Key_F2});
    ASSERT_FALSE(printers.jobs().isEmpty());
    const page::Document& d = ultimo();
    // An application page takes the full ten lines, where a note page with the same setting takes
    // nine: 12 documents give 10 + 2.
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_TRUE(con_sello(d.pages[0]));
    EXPECT_TRUE(con_sello(d.pages[1]));
    // Finding "1" exactly once relies on `en` matching whole texts: the same page also holds 1.00,
    // 10.00 and 000101.
    EXPECT_EQ(veces(d.pages[0], "1"), 1);
    EXPECT_EQ(veces(d.pages[1], "2"), 1);
    EXPECT_EQ(veces(d.pages[0], "3.00"), 1);   // ITEM, a plain number
    EXPECT_EQ(veces(d.pages[0], "$30.00"), 10);
    EXPECT_EQ(veces(d.pages[1], "$30.00"), 2);
    EXPECT_EQ(veces(d.pages[1], "000112"), 1);   // a line item marked LIQUIDA still prints
    EXPECT_EQ(veces(d.pages[0], "FIN"), 0);
    const auto fin = en(d.pages[1], "FIN");
    ASSERT_EQ(fin.size(), 1u);
    // Two lines were printed on this page, so the text moves from 880 to 880 + 80 = 960. The lines
    // of page 1 do not count towards the shift.
    EXPECT_NEAR(fin.front()->at.y(), (880 + 2 * 40) * kEv, 1e-6);
    const auto usuario = en(d.pages[1], s.dm->usuario);
    ASSERT_EQ(usuario.size(), 1u);
    EXPECT_NEAR(usuario.front()->at.y(), (900 + 2 * 40) * kEv, 1e-6);

    // A format without pages: the first ten documents, the final items below them.
    db.exec("update formatos set form_paginas = 'N' where tido_cod = 43 and pref_pre = 'AP01'");
    teclas<Tfimprimeplicacion>(fdmcar->id_aplicacion, "7", {Qt::Key_F2});
    // Documents 11 and 12 are dropped, and the single page counts as the last one, so the final
    // items appear on it.
    ASSERT_EQ(ultimo().pageCount(), 1);
    const page::Page& p = ultimo().pages[0];
    EXPECT_EQ(veces(p, "$30.00"), 10);
    const auto fin1 = en(p, "FIN");
    ASSERT_EQ(fin1.size(), 1u);
    // Ten lines push the text down by 400, from 880 to 1280.
    EXPECT_NEAR(fin1.front()->at.y(), (880 + 10 * 40) * kEv, 1e-6);
}

TEST_F(CustomerNotePrintTest, AdvanceIsOnePageOnTheFormatsPrinterAndPaper) {
    anticipo();
    // Written through `formatos` directly so that the paper size can be given; the job is later
    // checked for 8.5 by 5.5.
    formatos::formato(db, {.prefijo = "AN01", .nro_items = 1, .impresora = "UNO", .ancho = 8.5, .alto = 5.5,
                           .documento = 45});
    // The item marked LIQUIDA prints here like any other, while the repeated one has no lines to
    // repeat over. IVA PORC has no format of its own and comes out as the plain number 19.00.
    const Dato datos[] = {
        {.dato = "NUMERO", .posx = 100, .posy = 100, .documento = 45},
        {.dato = "MONTO", .posx = 900, .posy = 150, .formato = "2", .documento = 45},
        {.dato = "IVA PORC", .posx = 900, .posy = 200, .documento = 45},
        {.dato = "COD ZONA", .posx = 100, .posy = 250, .liquida = "S", .documento = 45},
        {.dato = "TERC NOMBRE", .posx = 100, .posy = 300, .repite = "S", .documento = 45},   // repeated: nowhere
        {.dato = "NIT", .posx = 100, .posy = 1900, .documento = 45},
    };
    int item = 0;
    // Items are numbered from 1 in the order of the array, and the texts expected below follow
    // that order.
    for (const Dato& x : datos)
        formatos::dato(db, "AN01", ++item, x);
    teclas<Tfimprimeanticiposcar>(fdmcar->id_anticipo, "5", {Qt::Key_F2});
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::SentJob& j = printers.jobs().last();
    EXPECT_EQ(j.printer, "Printer One");
    EXPECT_EQ(j.paper, QSizeF(8.5, 5.5));
    ASSERT_EQ(j.document.pageCount(), 1);
    QStringList textos;
    for (auto* t : j.document.pages[0].texts())
        textos << t->text;
    EXPECT_EQ(textos, (QStringList{"000005", "$400.00", "19.00", "Z1", "800"}));
    EXPECT_TRUE(fdmcar->id_anticipo.isEmpty());
}

// ---------------------------------------------------------------- the e-mail

TEST_F(CustomerNotePrintTest, NotesAndApplicationGoToTheCustomerAsPdfAsFirstAction) {
    nota_debito(3);
    nota_credito(3);
    aplicacion(2);
    const std::vector<Dato> datos = {{.dato = "NUMERO", .posx = 100, .posy = 100},
                                     {.dato = "TOTAL", .posx = 900, .posy = 150, .formato = "2"}};
    formato(41, "ND01", datos, {}, 10, "UNO");
    formato(42, "NC01", datos, {}, 10, "UNO");
    formato(43, "AP01",
            {{.dato = "NUMERO", .posx = 100, .posy = 100}, {.dato = "ABONO", .posx = 900, .posy = 400, .repite = "S"}},
            {}, 10, "UNO");
    // Sets up the mail account for the user of the main window. The company name set next is the
    // start of each expected subject.
    correo_prueba::cuenta(db, s.principal->usuario, "secreta");
    s.principal->Edcompania->setText("ACME");
    testsupport::SmtpServer server(correo_prueba::servidor());
    // The server's port is known only once it is running, so it is read here and handed to each
    // window before F12 is pressed.
    const int puerto = server.port();
    struct Caso {
        std::function<void(std::function<void(VentanaImpresionCartera*)>)> abre;
        const char* archivo;
        const char* asunto;
        const char* cuerpo;
        QStringList textos;
        const char* titulo;
    };
    // File names and subjects are written without accents, while the message text and the document
    // title keep them. `titulo` is the document title, the one that goes into the PDF.
    const Caso casos[] = {
        {[&](auto f) { ventana<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", f); }, "Nota debito No ND01000003.PDF",
         "ACME-NOTA DEBITO No ND01000003", "Adjunto nota debito de cartera expedida a su nombre.",
         {"000003", "$1,190.00"}, "Nota Débito Cliente No. ND01000003"},
        {[&](auto f) { ventana<Tfimprimenotacreditocar>(fdmcar->id_nota_credito, "3", f); },
         "Nota credito No NC01000003.PDF", "ACME-NOTA CREDITO No NC01000003",
         "Adjunto nota crédito de cartera expedida a su nombre.", {"000003", "$595.00"},
         "Nota Crédito Cliente No. NC01000003"},
        {[&](auto f) { ventana<Tfimprimeplicacion>(fdmcar->id_aplicacion, "7", f); }, "Aplicacion No AP01000007.PDF",
         "ACME-APLICACION No AP01000007", "Adjunto aplicación de cartera expedida a su nombre.", {"000007", "$30.00"},
         "Aplicación No. AP01000007"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        c.abre([&](VentanaImpresionCartera* w) {
            w->correo->puerto = puerto;
            QTest::keyClick(w, Qt::Key_F12);
            EXPECT_FALSE(w->isVisible());   // closed after sending
        });
        // One server receives all the mails, so the count waited for rises with each case: 1, 2,
        // 3. After the wait, the last message is the one this case sent.
        ASSERT_TRUE(server.waitForMessages(++n)) << guion.texts().join('|').toStdString();
        const testsupport::ParsedMail p = testsupport::parseMail(server.messages().last().data);
        EXPECT_EQ(p.decodedHeader("Subject"), L(c.asunto));
        // The message text comes first and the PDF second; the checks below index the parts in
        // that order.
        ASSERT_EQ(p.parts.size(), 2);
        // Three line ends separate the sentence from the footer, which leaves two blank lines
        // between them.
        EXPECT_TRUE(QString::fromUtf8(p.parts[0].body).startsWith(L(c.cuerpo) + "\r\n\r\n\r\n" + correo_prueba::pie()))
            << p.parts[0].body.toStdString();
        EXPECT_EQ(p.parts[1].filename(), L(c.archivo));
        const QString texto = correo_prueba::texto_pdf(s.directorio.path(), p.parts[1].body);
        for (const QString& t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        // The file's title is the report's, not the job's.
        ASSERT_TRUE(writeBytes(s.directorio.path() + "/titulo.pdf", p.parts[1].body));
        const QString info = runTool("pdfinfo", {s.directorio.path() + "/titulo.pdf"});
        EXPECT_TRUE(info.contains("Title:") && info.contains(L(c.titulo))) << info.toStdString();
        // The PDF is also left in the application directory under the name of the attachment;
        // sending does not remove it.
        EXPECT_TRUE(QFile::exists(QDir(Tfprincipal::Diraplicacion()).filePath(L(c.archivo))));
    }
    // Mailing must not go through the printer, and a successful sending shows the user no message.
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_TRUE(correo_prueba::mensajes(guion).isEmpty()) << guion.texts().join('|').toStdString();
}

// A database error while the note is read for its e-mail reaches the error handling:
// nothing is printed or sent, and no file is written.
TEST_F(CustomerNotePrintTest, DatabaseErrorOfTheEmailLeavesNoFile) {
    nota_debito(3);
    formato(41, "ND01", {{.dato = "NUMERO", .posx = 100, .posy = 100}}, {}, 10, "UNO");
    correo_prueba::cuenta(db, s.principal->usuario, "secreta");
    {
        // The procedure is replaced over a separate connection, held in a block of its own so that
        // `bd` is out of scope before the window reads the note.
        auto bd = s.layout.attachCompany();
        bd->execRaw("create exception ex_prueba_impresion 'Falla de prueba'");
        bd->execRaw("grant usage on exception ex_prueba_impresion to public");
        // The replacement keeps the name and both parameters, so the window's call still fits and
        // the failure comes from running it. The exception is raised before `suspend`, so no row
        // is ever returned.
        bd->execRaw("create or alter procedure impr_notadbcl (id integer, moneda char(1)) "
                    "returns (numero varchar(6)) as begin exception ex_prueba_impresion; suspend; end");
    }
    testsupport::SmtpServer server(correo_prueba::servidor());
    const int puerto = server.port();
    // Whether or not F12 leaves the window open after the error, `ventana` closes it and checks
    // that it is gone.
    ventana<Tfimprimenotadebitocar>(fdmcar->id_nota_debito, "3", [&](Tfimprimenotadebitocar* w) {
        w->correo->puerto = puerto;
        QTest::keyClick(w, Qt::Key_F12);
    });
    // The text of the database exception must reach the user, not just a general failure message.
    EXPECT_TRUE(guion.texts().join('|').contains("Falla de prueba")) << guion.texts().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(Tfprincipal::Diraplicacion()).filePath("Nota debito No ND01000003.PDF")));
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_TRUE(printers.jobs().isEmpty());
}

// ---------------------------------------------------------------- the consultations

TEST_F(CustomerNotePrintTest, ConsultationsPrintThroughTheseWindows) {
    nota_debito(3);
    nota_credito(3);
    aplicacion(1);
    anticipo();
    // Besides its format, each document type gets an active prefix row here, which the tests that
    // open the print windows directly do without.
    for (auto [tipo, prefijo] : {std::pair{41, "ND01"}, {42, "NC01"}, {43, "AP01"}, {45, "AN01"}}) {
        db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_actual, pref_activo, sucu_id) "
                "values (?, ?, '000001', 'S', 0) matching (tido_cod, pref_pre)",
                {tipo, L(prefijo)});
        formato(tipo, L(prefijo), {{.dato = "NUMERO", .posx = 100, .posy = 100}}, {}, 10, "UNO");
    }
    struct Caso {
        std::function<kit::Window*()> abre;
        const char* clase;
        const char* titulo;
    };
    // The hand-off field is set once, for the consultation. The print window opened from it
    // receives its document without the test writing the field again, so the consultation must
    // pass the id on itself.
    const Caso casos[] = {
        {[&]() -> kit::Window* {
             fdmcar->id_nota_debito = "3";
             return abra<Tfconsnotadebicar>(s);
         },
         "Tfimprimenotadebitocar", "Nota débito No. ND01000003"},
        {[&]() -> kit::Window* {
             fdmcar->id_nota_credito = "3";
             return abra<Tfconsnotacredcar>(s);
         },
         "Tfimprimenotacreditocar", "Nota crédito No. NC01000003"},
        {[&]() -> kit::Window* {
             fdmcar->id_aplicacion = "7";
             return abra<TfconsaplicaCar>(s);
         },
         "Tfimprimeplicacion", "Aplicación de créditos No. AP01000007"},
        {[&]() -> kit::Window* {
             fdmcar->id_anticipo = "5";
             return abra<Tfconsanticipocar>(s);
         },
         "Tfimprimeanticiposcar", "Anticipo Cliente No. AN01000005"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        QPointer<kit::Window> w = c.abre();
        ASSERT_TRUE(w);
        const QString clase = L(c.clase);
        // Registered before the click so that the step is ready when the print window opens. The
        // handler gets a base pointer, so the class name is what proves that the right window came
        // up.
        guion.modal([clase](kit::Window* v) {
            EXPECT_EQ(QString::fromLatin1(v->metaObject()->className()), clase);
            QTest::keyClick(v, Qt::Key_F2);
        });
        w->findChild<QPushButton*>("BImprimir")->click();
        vuelva(s);
        // No step may be left over: an unused one would mean that the button opened no window.
        EXPECT_EQ(guion.unused(), 0) << guion.texts().join('\n').toStdString();
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_EQ(printers.jobs().last().title, L(c.titulo));
        // Printing closes only the print window. The consultation stays open and has to be closed
        // before the next case starts.
        w->closeWindow();
        vuelva(s);
    }
}

} // namespace
