// The supplier payables prints and the bounced-cheque print: IMPR_NOTADBPR, IMPR_NOTACRPR,
// IMPR_ANTIPROV and IMPR_APLIPROV over real documents, and the supplier debit note, credit
// note, advance, application and bounced-cheque return print windows printing them (pages
// recorded by the printer script): the logo pass, the header pass, the voucher lines and
// the applied documents across pages, the keys, hand-offs and titles, and the
// consultations' print buttons.

#include "../printing/inventory_print_fixture.h"
#include "accounting/consultas_cxp.h"
#include "accounting/fdmbnc.h"
#include "accounting/fdmcxp.h"
#include "printing_sales/impresion_cartera_prov.h"
#include "sales/consultas_cartera.h"

#include <functional>

namespace {

// The windows show this one message in two cases, when the document has no print row and when its
// prefix has no format. The tests therefore count how often it came up instead of checking that it
// came up once, and the text must match the window's wording exactly.
const QString kSinFormato = QStringLiteral("No se encontró el formato de impresión.");

// Each test runs on the base fixture's database, print recorder and window script, which this
// class fills with one supplier, "800", and helpers that insert one document per call. Ids and
// numbers are chosen by hand so that they agree, as id 31 with number "000031". The padded id
// built in the application lines and in the window checks relies on that.
class SupplierNotePrintTest : public InventoryPrintTest {
protected:
    // The base has to run first, because it provides the database and the main window used below.
    // The supplier's portfolio "Cartera norte" and code "INT-8" are distinctive texts, so finding
    // them on a page proves which column an item read.
    void SetUp() override {
        InventoryPrintTest::SetUp();
        // The tests write their formats under other prefixes than the demo formats' "0000".
        db.exec("update or insert into proveedores (terc_nit, grpr_cod, prov_cod, prov_cartera, prov_codigoint) "
                "values ('800', '01', 'PV-800', 'Cartera norte', 'INT-8') matching (terc_nit)");
        // Branch 4 is only a row here, and a test turns it on by setting s.dm->sucursal. The
        // "NOMBRE COMPANIA" item then prints "SUCURSAL NORTE" in place of the company name set
        // below, while the company's NIT stays the same.
        db.exec("insert into sucursales (sucu_id, sucu_nombre) values (4, 'SUCURSAL NORTE')");
        // Vouchers of any line count.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
                "matching (conf_modulo, conf_categoria, conf_propiedad)");
        fprincipal->nombre_compania = "COMPANIA DE PRUEBA";
        fprincipal->nit_compania = "900123";
        // Any non-empty picture will do, since the checks count the images on a page and do not
        // look at what they show.
        QPixmap logo(40, 40);
        logo.fill(Qt::red);
        fprincipal->logo_compania = logo;
        // This maps the short printer name "UNO", which a format can carry, to "Printer One". The
        // advance test expects the job to go to that mapped name.
        QFile cfg(s.directorio.path() + "/impresoras.cfg");
        if (cfg.open(QIODevice::WriteOnly))
            cfg.write("UNO,Printer One\n");
    }
    // Some tests switch to branch 4. The branch goes back to 0 while the session is still up,
    // before the base takes it down.
    void TearDown() override {
        s.dm->sucursal = 0;
        InventoryPrintTest::TearDown();
    }

    // With these amounts the total is 1000 + 190 = 1190, and the amount to pay is 1190 - 25 - 10 -
    // 5 - 4 = 1146. That 1146 is also the balance which the applications draw on, so changing a
    // withholding here shifts the balances expected in the procedure test. The due date is 30 days
    // after kDia: 2026/12/01 gives 2026/12/31.
    void nota_debito(int id, const char* numero, const char* anulado = "N") {
        db.exec("insert into notas_debito_proveedor (ndpr_id, terc_nit, pref_pre, ndpr_numero, ndpr_fecha, ndpr_conc, "
                "ndpr_monto, ndpr_ivaporc, ndpr_ivamonto, ndpr_rtftemonto, ndpr_rtivamonto, ndpr_rticamonto, "
                "ndpr_rtcreem, ndpr_numprov, ndpr_vence, ndpr_tipoapl, ndpr_numapl, ndpr_anulado) "
                "values (?, '800', '0001', ?, ?, 'Cargo por fletes', 1000, 19, 190, 25, 10, 5, 4, 'PRV-12345678', ?, "
                "'21', '0001000045', ?)",
                {id, QString::fromLatin1(numero), kDia, kDia.addDays(30), QString::fromLatin1(anulado)});
    }
    // The total is 500 + 95 = 595, and 595 - 12.5 = 582.5 is left to pay. No discount amount or
    // date is given, and the procedure's row must then show 0 and an empty text for them.
    void nota_credito(int id, const char* numero, const char* anulado = "N") {
        db.exec("insert into notas_credito_proveedor (ncpr_id, terc_nit, pref_pre, ncpr_numero, ncpr_fecha, ncpr_conc, "
                "ncpr_monto, ncpr_ivaporc, ncpr_ivamonto, ncpr_rtftemonto, ncpr_anulado) "
                "values (?, '800', '0001', ?, ?, 'Descuento comercial', 500, 19, 95, 12.5, ?)",
                {id, QString::fromLatin1(numero), kDia, QString::fromLatin1(anulado)});
    }
    void anticipo(int id, const char* numero, const char* anulado = "N") {
        db.exec("insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_conc, "
                "anpr_base, anpr_ivamonto, anpr_rtftemonto, anpr_anulado) "
                "values (?, '800', '0001', ?, ?, 'Anticipo de obra', 2000, 380, 50, ?)",
                {id, QString::fromLatin1(numero), kDia, QString::fromLatin1(anulado)});
    }
    // An application of `lineas` lines, each applying 10 x item of debit note `nota`.
    void aplicacion(int id, const char* numero, int nota, int lineas, const char* anulado = "N") {
        db.exec("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit, appr_conc, "
                "appr_anulado) values (?, '0001', ?, ?, '800', 'Cruce de saldos', 'N')",
                {id, QString::fromLatin1(numero), kDia});
        // Type 51 is the debit note, and the line's number is the note's id padded to six digits,
        // so note 31 must have been created as "000031". The amounts grow with the item, 10, 20,
        // 30 and so on, which lets a test tell from a balance which line was counted.
        for (int i = 1; i <= lineas; ++i)
            db.exec("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, "
                    "appd_aplicado, appd_rtfte, appd_prefijo, appd_numero) values (?, ?, 51, ?, ?, 1, '0001', ?)",
                    {id, i, nota, Decimal(10 * i), QStringLiteral("%1").arg(nota, 6, 10, QLatin1Char('0'))});
        // The header goes in as "N" and takes its real state only after the lines exist, so an
        // annulled application is built in the same order as one that is annulled later on.
        db.exec("update aplicacion_provedor set appr_anulado = ? where appr_id = ?", {QString::fromLatin1(anulado), id});
    }
    // A bounced cheque of customer 800 on account CTA1 of bank 01 "Banco Uno", the cheque
    // drawn on bank "07".
    void cheque(int id, const char* numero, const char* anulado = "N") {
        // The bank and the account use update-or-insert, so a second cheque in the same test does
        // not collide with the first. Bank "07", on which the cheque is drawn, gets no row here,
        // and the print is expected to show the bare code.
        db.exec("update or insert into bancos (banc_cod, banc_nombre) values ('01', 'Banco Uno') matching (banc_cod)");
        db.exec("update or insert into cuentas_banco (cuba_cod, cuba_numero, banc_cod, cuba_codcta) "
                "values ('CTA1', '123-45', '01', 'C1') matching (cuba_cod)");
        db.exec("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, cuba_cod, dvch_banco, "
                "dvch_cuenta, dvch_nroch, dvch_monto, dvch_conc, terc_nit, dvch_cartera, dvch_anulado) "
                "values (?, 'BC', ?, ?, 'CTA1', '07', '555-1', 'CH-77', 750, 'Cheque sin fondos', '800', 'N', ?)",
                {id, QString::fromLatin1(numero), kDia, QString::fromLatin1(anulado)});
    }

    // Opens W (made by `nueva`) and runs `accion` while it is shown; true when it closed.
    bool abra_ventana(const std::function<VentanaImpresion*()>& nueva, const std::function<void(kit::Window*)>& accion) {
        // Nothing here deletes the window, so the QPointer turns null only if the window destroys
        // itself when it closes. A window that is merely hidden would give false. The script step
        // is queued before showModal, because that call does not return until the window is done.
        QPointer<VentanaImpresion> w = nueva();
        guion.modal(accion);
        w->showModal(s.principal);
        vuelva(s);
        return w.isNull();
    }
    // Sets the hand-off, opens W and presses F2; the window must close.
    template <class W>
    void imprima_con(QString& campo, const QString& id) {
        // The window gets the document's id through this field and no other way, so it is set
        // before the window is built. Taking the field by reference lets a caller check afterwards
        // whether the window cleared it or kept it.
        campo = id;
        EXPECT_TRUE(abra_ventana([] { return new W; }, [](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); }));
    }
    // The logo and the annulled stamp are both plain images on the page, so tests tell them apart
    // by number alone: a live note with a logo gives 1 on its first page, and the same note
    // annulled gives 2.
    static int imagenes(const page::Page& p) {
        int n = 0;
        for (const auto& op : p.ops)
            n += std::holds_alternative<page::ImageOp>(op) ? 1 : 0;
        return n;
    }
    // The match is on the whole text: asking for "1" finds a page number but not the 1 inside
    // "000031" or "1101".
    static int veces(const page::Page& p, const QString& t) { return int(en(p, t).size()); }
};

// Columns are read by name, so a test can pick a few of them in its own order whatever order the
// procedure returns them in. Each row becomes one string joined with "|", and a null column is
// expected to leave an empty place, as at the end of "000032|595|582.5|0|".
QStringList filas(fb::Database& db, const char* sql, int id, const QStringList& columnas) {
    fb::Statement st(db, QString::fromLatin1(sql));
    st.bind(0, id);
    st.execute();
    QStringList r;
    while (st.next()) {
        QStringList f;
        for (const QString& c : columnas)
            f << st.value(c).toString();
        r << f.join('|');
    }
    return r;
}

// ---------------------------------------------------------------- the procedures

TEST_F(SupplierNotePrintTest, ProceduresGiveTheDocumentsRows) {
    nota_debito(31, "000031");
    nota_credito(32, "000032");
    anticipo(33, "000033");
    aplicacion(34, "000034", 31, 2);
    // Totals, the supplier's number cut to 8, the applied document by its type's short
    // name, the supplier's codes.
    EXPECT_EQ(filas(db, "select * from impr_notadbpr(?)", 31,
                    {"PREFIJO", "NUMERO", "NUMPROV", "VENCE", "TOTAL", "TOTALPAGAR", "DOCAPLICADO", "PROV_COD",
                     "PROV_CARTERA", "PROV_CODIGOINT", "NOMBRE"}),
              QStringList{"0001|000031|PRV-1234|2026/12/31|1190|1146|FACCOMP 0001000045|PV-800|Cartera norte|INT-8|"
                          "Proveedor uno"});
    EXPECT_EQ(filas(db, "select * from impr_notacrpr(?)", 32, {"NUMERO", "TOTAL", "TOTALPAGAR", "DTOMONTO", "DTOFECHA"}),
              QStringList{"000032|595|582.5|0|"});
    EXPECT_EQ(filas(db, "select * from impr_antiprov(?)", 33, {"NUMERO", "MONTO", "IVAMONTO", "RTFTEMONTO", "PROV_COD"}),
              QStringList{"000033|2000|380|50|PV-800"});
    // The note's net 1146 less 10 and 20 applied: each line its balance before and after.
    EXPECT_EQ(filas(db, "select * from impr_apliprov(?)", 34,
                    {"NUMERO", "ITEM", "TIPODOC", "PREFDOC", "NUMDOC", "ABONO", "RTFTEMONTO", "SALDODOC", "ANTERDOC"}),
              (QStringList{"000034|1|NDPROVEE|0001|000031|10|1|1116|1126", "000034|2|NDPROVEE|0001|000031|20|1|1116|1136"}));
    // An annulled application settled nothing.
    db.exec("update aplicacion_provedor set appr_anulado = 'S' where appr_id = 34");
    // With nothing settled the note is back at 1146, which is now the balance before on both
    // lines. The balance after takes off just the line's own amount: 1146 - 10 = 1136 and 1146 -
    // 20 = 1126.
    EXPECT_EQ(filas(db, "select * from impr_apliprov(?)", 34, {"ITEM", "SALDODOC", "ANTERDOC"}),
              (QStringList{"1|1136|1146", "2|1126|1146"}));
    // An id that does not exist gives no row at all instead of a row of nulls. The windows depend
    // on this, as they take a missing row to mean that there is no format to print on.
    for (const char* sql : {"select * from impr_notadbpr(?)", "select * from impr_notacrpr(?)",
                            "select * from impr_antiprov(?)", "select * from impr_apliprov(?)"})
        EXPECT_TRUE(filas(db, sql, 999999, {"NUMERO"}).isEmpty()) << sql;
}

// ---------------------------------------------------------------- the five windows

TEST_F(SupplierNotePrintTest, EachWindowKeysTitleStampAndMissingFormat) {
    nota_debito(31, "000031");
    nota_credito(32, "000032");
    anticipo(33, "000033");
    aplicacion(34, "000034", 31, 1);
    cheque(35, "000035");
    // One row per window, so that a single loop can put all five through the same steps. The field
    // is held as a pointer because the windows take their ids from different members of two
    // modules. The factory makes a new window for every opening, since each one destroys itself on
    // closing.
    struct Caso {
        const char* caption;
        std::function<VentanaImpresion*()> nueva;
        QString* campo;
        int tipo;
        const char* prefijo;
        const char* id;
        const char* titulo;
        const char* anule;
        bool f4;            // F4 closes
        bool conserva;      // the hand-off stays set
        const char* salir;  // the cancel button's text
        const char* documento = nullptr;   // the pages' title; none: the job's
    };
    const Caso casos[] = {
        {"Imprimir Cargos a Cuenta", [] { return new Tfimprnotadbp; }, &fdmcxp->id_nota_debito, 51, "0001", "31",
         "Cargo acreedor No. 0001000031", "update notas_debito_proveedor set ndpr_anulado = 'S'", true, false,
         "Esc:Cancelar ", "Cargos en Cuenta No. 0001000031"},
        {"Imprimir descuento Cuenta", [] { return new Tfimprnotacrp; }, &fdmcxp->id_nota_credito, 52, "0001", "32",
         "Descuento acreedor No. 0001000032", "update notas_credito_proveedor set ncpr_anulado = 'S'", true, false,
         "Esc:Cancelar ", "Abono a Cuenta No. 0001000032"},
        {"Imprimir Anticipo Proveedor", [] { return new Tfimpranticipoprv; }, &fdmcxp->id_anticipo, 55, "0001", "33",
         "Anticipo proveedor No. 0001000033", "update anticipos_proveedor set anpr_anulado = 'S'", true, false,
         "Esc:Cancelar ", "Anticipo Proveedor No. 0001000033"},
        {"Imprimir Aplicación", [] { return new Tfimpraplicacionp; }, &fdmcxp->id_aplicacion, 53, "0001", "34",
         "Aplicación de crédito No. 0001000034", "update aplicacion_provedor set appr_anulado = 'S'", true, false,
         "Esc:Cancelar ", "Aplicación Proveedor No. 0001000034"},
        {"Imprimir dev cheques", [] { return new Tfimprdevcheque; }, &fdmbnc->id_devolucion_cheque, 77, "BC", "35",
         "Devolución No. BC000035", "update devolucion_cheques set dvch_anulado = 'S'", false, true, "Esc:Salir"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caption);
        // The format has no logo item, so any image found on a page further down can only be the
        // annulled stamp.
        formato(c.tipo, QString::fromLatin1(c.prefijo),
                {{.dato = "NUMERO", .posx = 100, .posy = 300, .longitud = 6},
                 {.dato = "NOMBRE COMPANIA", .posx = 100, .posy = 100}});
        // The recorder keeps the jobs of the earlier cases, so each case measures against the
        // count it starts from.
        const qsizetype trabajos = printers.jobs().size();
        // Alt+F2 and Enter do nothing; F4 closes (the cheque: Esc).
        *c.campo = QString::fromLatin1(c.id);
        EXPECT_TRUE(abra_ventana(c.nueva, [&](kit::Window* v) {
            auto* w = static_cast<VentanaImpresion*>(v);
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(w->SpeedButton1->text(), "F2:Imprimir");
            EXPECT_EQ(w->SBSalir->text(), QString::fromLatin1(c.salir));
            QTest::keyClick(v, Qt::Key_F2, Qt::AltModifier);
            QTest::keyClick(v, Qt::Key_Return);
            QTest::keyClick(v, Qt::Key_F4);
            // The window is still read here after F4 has closed it, which relies on its deletion
            // waiting until control returns to abra_ventana. The cheque window ignores F4 and is
            // closed with Esc, because otherwise the modal call would not end.
            EXPECT_EQ(v->isVisible(), !c.f4);
            if (v->isVisible())
                QTest::keyClick(v, Qt::Key_Escape);
        }));
        EXPECT_EQ(printers.jobs().size(), trabajos);
        // No print took place in this opening, so clearing the id belongs to closing the window
        // and not to printing. The cheque window is the exception and leaves its id set.
        EXPECT_EQ(*c.campo, c.conserva ? QString::fromLatin1(c.id) : QString());

        // Annulled: the stamp; the recorded title; the window closes after the print.
        db.exec(QString::fromLatin1(c.anule));
        *c.campo = QString::fromLatin1(c.id);
        EXPECT_TRUE(abra_ventana(c.nueva, [](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); }));
        ASSERT_EQ(printers.jobs().size(), trabajos + 1);
        const page::SentJob& j = printers.jobs().last();
        EXPECT_EQ(j.title, QString::fromUtf8(c.titulo));
        // The job's title, seen in the print queue, and the title inside the document are two
        // separate texts. The debit note, for example, queues as "Cargo acreedor No. 0001000031"
        // but its pages carry "Cargos en Cuenta No. 0001000031". The cheque uses one text for
        // both.
        EXPECT_EQ(j.document.title, QString::fromUtf8(c.documento ? c.documento : c.titulo));
        ASSERT_EQ(j.document.pageCount(), 1);
        EXPECT_EQ(imagenes(j.document.pages[0]), 1);
        EXPECT_EQ(veces(j.document.pages[0], "COMPANIA DE PRUEBA"), 1);
        EXPECT_EQ(j.document.find(QStringLiteral("%1").arg(QString::fromLatin1(c.id).toInt(), 6, 10, QLatin1Char('0')))
                      .size(),
                  1u);

        // An unknown id has no print row, so no format; no format of the prefix: the
        // message, nothing printed, closed.
        qsizetype mensajes = guion.texts().count(kSinFormato);
        for (const char* id : {"999999", "abc"}) {
            *c.campo = QString::fromLatin1(id);
            EXPECT_TRUE(abra_ventana(c.nueva, [](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); }));
            EXPECT_EQ(guion.texts().count(kSinFormato), ++mensajes) << id;
        }
        db.exec("delete from formatos where tido_cod = ?", {c.tipo});
        *c.campo = QString::fromLatin1(c.id);
        EXPECT_TRUE(abra_ventana(c.nueva, [](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); }));
        EXPECT_EQ(guion.texts().count(kSinFormato), mensajes + 1);
        // The one extra job is the stamped print above, and the three refused attempts must have
        // added none.
        EXPECT_EQ(printers.jobs().size(), trabajos + 1);
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the notes

TEST_F(SupplierNotePrintTest, DebitNoteHeaderOnEveryPageVoucherLinesRestartAtZero) {
    nota_debito(31, "000031");
    // Nineteen lines fill two pages of a ten-line format exactly as the rules require. The first
    // page counts from 1 and holds nine lines, 1101 to 1109, and the second counts from 0 and
    // holds ten, 1110 to 1119. A line's height is its item's y plus 40 for each count.
    comprobante(51, 31, 19);
    s.dm->sucursal = 4;
    // Writes the same layout for either note type, with the lines per page and the page-break
    // switch left to the caller. It mixes plain items with ones marked liquida, so the test can
    // show that the mark does not hold back a header item or a header text, yet does keep a
    // repeating voucher item off the page.
    auto formato_nota = [&](int tipo, int por_pagina, const char* paginas) {
        formato(tipo, "0001",
                {{.dato = "LOGO COMPANIA", .posx = 1000, .posy = 20, .longitud = 100},
                 {.dato = "NOMBRE COMPANIA", .posx = 100, .posy = 20},
                 {.dato = "NIT COMPANIA", .posx = 100, .posy = 50},
                 {.dato = "NUMERO", .posx = 100, .posy = 100, .longitud = 6},
                 {.dato = "CARTERA", .posx = 100, .posy = 130},
                 {.dato = "CARTERA PROV", .posx = 600, .posy = 130},
                 {.dato = "DIAS VENCE", .posx = 100, .posy = 160, .longitud = 10},
                 {.dato = "TERC NOMBRE", .posx = 100, .posy = 190, .liquida = "S"},   // prints in the header
                 {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 400, .repite = "S", .longitud = 10},
                 {.dato = "NOMBRE CUENTA CONTABLE", .posx = 600, .posy = 400, .repite = "S", .liquida = "S"}},
                {{.tipo = "T", .posx = 500, .posy = 10, .cadena = "CARGO"},
                 {.tipo = "T", .posx = 500, .posy = 300, .cadena = "PIE", .liquida = "S"}},
                por_pagina, {}, QString::fromLatin1(paginas));
    };
    // Header items share this x with the account codes, so the "^11" filter is what separates
    // them. Header texts added at x 100 must not begin with 11.
    auto cuentas = [&](const page::Page& p) { return en_x(p, 100 * kEh).filter(QRegularExpression("^11")); };

    formato_nota(51, 10, "S");
    imprima_con<Tfimprnotadbp>(fdmcxp->id_nota_debito, "31");
    const page::Document& d = ultimo();
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_EQ(cuentas(d.pages[0]).size(), 9);
    EXPECT_EQ(cuentas(d.pages[1]).size(), 10);
    EXPECT_EQ(cuentas(d.pages[1]).first(), "1110");
    // Page 1's first line one spacing below its item, page 2's at the item itself.
    EXPECT_NEAR(en(d.pages[0], "1101").at(0)->at.y(), 440 * kEv, 1e-9);
    EXPECT_NEAR(en(d.pages[1], "1110").at(0)->at.y(), 400 * kEv, 1e-9);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const page::Page& pg = d.pages[size_t(p)];
        // These texts come from the header items and the two fixed texts. Exactly one of each per
        // page shows that the header is drawn again on page 2 and that no item prints twice. The
        // due date is what the "DIAS VENCE" item prints.
        for (const char* t : {"CARGO", "PIE", "000031", "SUCURSAL NORTE", "900123", "Cartera norte", "2026/12/31",
                              "Proveedor uno"})
            EXPECT_EQ(veces(pg, QString::fromLatin1(t)), 1) << t;
        EXPECT_TRUE(en(pg, "Cuenta 1101").empty() && en(pg, "Cuenta 1110").empty());
    }
    EXPECT_EQ(imagenes(d.pages[0]), 1);   // the logo, on page 1 only
    EXPECT_EQ(imagenes(d.pages[1]), 0);
    // Annulled: the stamp on every page, the logo still on page 1 only. (In a locked period,
    // so the note's voucher stays whole beside its reversal and still prints.)
    db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
            "('CONTABILIDAD', 'GENERAL', 'FECHA DE BLOQUEO', '20261231') matching (conf_modulo, conf_categoria, conf_propiedad)");
    db.exec("update notas_debito_proveedor set ndpr_anulado = 'S' where ndpr_id = 31");
    imprima_con<Tfimprnotadbp>(fdmcxp->id_nota_debito, "31");
    ASSERT_EQ(ultimo().pageCount(), 2);
    // Page 1 carries the logo and the stamp, and page 2 the stamp alone.
    EXPECT_EQ(imagenes(ultimo().pages[0]), 2);
    EXPECT_EQ(imagenes(ultimo().pages[1]), 1);
    db.exec("update notas_debito_proveedor set ndpr_anulado = 'N' where ndpr_id = 31");
    db.exec("update configuracion set conf_valor = '' where conf_modulo = 'CONTABILIDAD' and conf_categoria = 'GENERAL' "
            "and conf_propiedad = 'FECHA DE BLOQUEO'");

    // Without pages: at most FORM_NROITEMS - 1 lines. One line a page: every line, one each.
    formato_nota(51, 10, "N");
    imprima_con<Tfimprnotadbp>(fdmcxp->id_nota_debito, "31");
    ASSERT_EQ(ultimo().pageCount(), 1);
    EXPECT_EQ(cuentas(ultimo().pages[0]).size(), 9);
    db.exec("delete from comprobante_detalle where code_item > 3");
    formato_nota(51, 1, "S");
    imprima_con<Tfimprnotadbp>(fdmcxp->id_nota_debito, "31");
    ASSERT_EQ(ultimo().pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(cuentas(ultimo().pages[size_t(p)]), QStringList{QStringLiteral("110%1").arg(p + 1)});

    // The credit note names its portfolio item "CARTERA PROV".
    nota_credito(32, "000032");
    formato_nota(52, 10, "S");
    imprima_con<Tfimprnotacrp>(fdmcxp->id_nota_credito, "32");
    EXPECT_EQ(en_x(ultimo().pages.at(0), 600 * kEh), QStringList{"Cartera norte"});
    // The format also has a "CARTERA" item at x 100. One match in the whole document shows that
    // the credit note leaves that item blank.
    EXPECT_EQ(ultimo().find("Cartera norte").size(), 1u);
    EXPECT_EQ(ultimo().find("SUCURSAL NORTE").size(), 1u);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the application

TEST_F(SupplierNotePrintTest, ApplicationDocumentsThenVoucherLinesAcrossPages) {
    nota_debito(31, "000031");
    // Twelve documents split as nine on page 1 and three on page 2, and the voucher's three lines
    // then follow on page 2. Keeping the two groups at different heights, y 200 and y 1000, lets
    // the checks tell their counts apart.
    aplicacion(34, "000034", 31, 12);
    comprobante(53, 34, 3);
    formato(53, "0001",
            {{.dato = "NUMERO PAGINA", .posx = 1400, .posy = 50, .longitud = 4},
             {.dato = "CARTERA", .posx = 100, .posy = 80},
             {.dato = "ITEM", .posx = 300, .posy = 200, .repite = "S"},
             {.dato = "NUMDOC", .posx = 400, .posy = 200, .repite = "S", .liquida = "S"},   // a detail item still
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1000, .repite = "S"},
             {.dato = "CREDITO CONTABLE", .posx = 900, .posy = 1000, .repite = "S", .liquida = "S"},   // never
             {.dato = "TERC NOMBRE", .posx = 100, .posy = 700, .liquida = "S", .posyvar = "S"}},
            {{.tipo = "T", .posx = 500, .posy = 680, .cadena = "TOTALES", .liquida = "S"}});
    // The item number prints with two decimals, as "3.00", and that ending is what marks a
    // document row. The lowest row of page 1 is at count 9, y 200 + 9 * 40 = 560, well inside the
    // band that is searched.
    auto items = [&](const page::Page& p) {
        QStringList r;
        for (auto* t : p.texts())
            if (t->text.endsWith(".00") && std::abs(t->at.y() - 200 * kEv) < 1000 * kEv)
                r << t->text;
        return r;
    };
    imprima_con<Tfimpraplicacionp>(fdmcxp->id_aplicacion, "34");
    {
        const page::Document& d = ultimo();
        ASSERT_EQ(d.pageCount(), 2);
        EXPECT_EQ(items(d.pages[0]).size(), 9);
        EXPECT_EQ(en(d.pages[0], "3.00").size(), 1u);
        EXPECT_EQ(en(d.pages[0], "000031").size(), 9u);
        EXPECT_EQ(veces(d.pages[0], "1"), 1);
        EXPECT_EQ(veces(d.pages[1], "2"), 1);
        EXPECT_NEAR(en(d.pages[1], "000031").at(0)->at.y(), 200 * kEv, 1e-9);   // count 0 on page 2
        EXPECT_EQ(en(d.pages[1], "000031").size(), 3u);
        EXPECT_EQ(veces(d.pages[0], "Cartera norte"), 1);
        // The voucher lines after the documents, from their own count 1.
        EXPECT_EQ(en_x(d.pages[1], 100 * kEh).filter(QRegularExpression("^110")),
                  (QStringList{"1101", "1102", "1103"}));
        // The voucher lines do not go on from the documents' count of the page. They start at
        // their own count 1, so the first one is at 1000 + 40 = 1040.
        EXPECT_NEAR(en(d.pages[1], "1101").at(0)->at.y(), 1040 * kEv, 1e-9);
        EXPECT_TRUE(en_x(d.pages[1], 900 * kEh).isEmpty());   // the voucher item marked "S"
        // The final pass below the three lines of page 2.
        ASSERT_EQ(en(d.pages[1], "Proveedor uno").size(), 1u);
        // The final pass moves down by 40 for each of the three document rows on this page, so the
        // name goes from 700 to 820 and the fixed text from 680 to 800. The fixed text moves too,
        // although only the name's item sets posyvar.
        EXPECT_NEAR(en(d.pages[1], "Proveedor uno").at(0)->at.y(), (700 + 3 * 40) * kEv, 1e-9);
        EXPECT_NEAR(en(d.pages[1], "TOTALES").at(0)->at.y(), (680 + 3 * 40) * kEv, 1e-9);
        EXPECT_TRUE(en(d.pages[0], "TOTALES").empty());
    }
    // Twelve voucher lines: their page break keeps the page number; the final pass follows
    // at count 0.
    db.exec("delete from comprobante_detalle where enco_consec in "
            "(select enco_consec from comprobante_encabezado where enco_tiporef = 53)");
    // The headers go after the lines, because the delete above finds its lines through them.
    db.exec("delete from comprobante_encabezado where enco_tiporef = 53");
    comprobante(53, 34, 12);
    imprima_con<Tfimpraplicacionp>(fdmcxp->id_aplicacion, "34");
    const page::Document& d = ultimo();
    // Page 1 has the nine documents, page 2 the other three and the first voucher lines, and page
    // 3 the rest of the voucher. Only the documents' break raises the page number, so page 3 still
    // prints "2". As the count is back at 0, the final pass sits at its plain y of 700.
    ASSERT_EQ(d.pageCount(), 3);
    EXPECT_EQ(veces(d.pages[2], "2"), 1);
    EXPECT_NEAR(en(d.pages[2], "Proveedor uno").at(0)->at.y(), 700 * kEv, 1e-9);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the advance

TEST_F(SupplierNotePrintTest, AdvanceIsOnePageOnItsFormatsPrinterAndPaper) {
    anticipo(33, "000033");
    // The format and its items are written directly here, with a printer and a paper size of their
    // own, so every item has to carry document type 55 and a running number itself.
    formatos::formato(db, {.prefijo = "0001", .nro_items = 1, .paginas = "S", .impresora = "UNO", .ancho = 8.5,
                           .alto = 5.5, .documento = 55});
    const Dato datos[] = {
        {.dato = "LOGO COMPANIA", .posx = 1000, .posy = 20, .longitud = 100, .documento = 55},
        {.dato = "CARTERA PROV", .posx = 100, .posy = 100, .documento = 55},
        {.dato = "CARTERA", .posx = 600, .posy = 100, .documento = 55},
        {.dato = "MONTO", .posx = 1400, .posy = 150, .formato = "2", .documento = 55},
        {.dato = "COD PROVEEDOR", .posx = 100, .posy = 1900, .liquida = "S", .documento = 55},
        {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 300, .repite = "S", .documento = 55},
    };
    int item = 0;
    for (const Dato& x : datos)
        formatos::dato(db, "0001", ++item, x);
    comprobante(55, 33, 4);   // an advance prints no voucher lines
    imprima_con<Tfimpranticipoprv>(fdmcxp->id_anticipo, "33");
    const page::SentJob& j = printers.jobs().last();
    EXPECT_EQ(j.title, "Anticipo proveedor No. 0001000033");
    EXPECT_EQ(j.printer, "Printer One");
    EXPECT_EQ(j.paper, QSizeF(8.5, 5.5));
    ASSERT_EQ(j.document.pageCount(), 1);
    const page::Page& p = j.document.pages[0];
    // Positions depend on the paper's width, so the scale is worked out for 8.5 and kEh is not
    // used. The list also shows that the liquida item at y 1900 does print on the advance, and
    // that the voucher's account item at the same x prints nothing.
    EXPECT_EQ(en_x(p, 100 * MotorFormato::escala(8.5, 1500)), (QStringList{"Cartera norte", "PV-800"}));
    EXPECT_EQ(veces(p, "$2,000.00"), 1);
    EXPECT_EQ(imagenes(p), 1);
    EXPECT_TRUE(j.document.find("1101").empty());
    EXPECT_EQ(fdmcxp->id_anticipo, QString());
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the bounced cheque

TEST_F(SupplierNotePrintTest, BouncedChequeBankItemsCompanyRowLogoAndEmptyAmount) {
    cheque(61, "000061");
    // Twelve lines at ten a page give nine on page 1 and three on page 2. Unlike on the notes, the
    // count on page 2 starts again at 1 and not 0, so its first line is at 400 + 40 = 440.
    comprobante(77, 61, 12);
    s.dm->sucursal = 4;
    formato(77, "BC",
            {{.dato = "LOGO COMPANIA", .posx = 1000, .posy = 20, .longitud = 100},
             {.dato = "NOMBRE COMPANIA", .posx = 100, .posy = 20},
             {.dato = "NIT COMPANIA", .posx = 100, .posy = 50},
             {.dato = "BANCO", .posx = 100, .posy = 100},
             {.dato = "BANCO CHEQUE", .posx = 600, .posy = 100, .longitud = 4},
             {.dato = "MONTO", .posx = 1400, .posy = 130, .formato = "2"},
             {.dato = "FECHA LETRAS", .posx = 100, .posy = 160, .longitud = 10},
             {.dato = "TERCERO NOMBRE", .posx = 100, .posy = 190},
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 400, .repite = "S"},
             {.dato = "NOMBRE CUENTA CONTABLE", .posx = 600, .posy = 400, .repite = "S"}});   // not offered
    imprima_con<Tfimprdevcheque>(fdmbnc->id_devolucion_cheque, "61");
    EXPECT_EQ(fdmbnc->id_devolucion_cheque, "61");   // kept
    {
        const page::Document& d = ultimo();
        ASSERT_EQ(d.pageCount(), 2);
        const page::Page& p = d.pages[0];
        EXPECT_EQ(en_x(p, 100 * kEh).mid(0, 6),
                  (QStringList{"SUCURSAL NORTE", "900123", "Banco Uno", "2026/12/01", "Proveedor uno", "1101"}));
        // The account's bank prints by name, reached through account CTA1, while the cheque's own
        // bank prints as the code stored with it. Nothing else may appear at this x, which proves
        // that the account-name item is ignored here.
        EXPECT_EQ(en_x(p, 600 * kEh), QStringList{"07"});
        EXPECT_EQ(veces(p, "750.00"), 1);
        EXPECT_EQ(imagenes(p), 1);
        EXPECT_EQ(imagenes(d.pages[1]), 0);
        // Nine lines on page 1; page 2 repeats the header and goes on from count 1.
        EXPECT_EQ(en_x(p, 100 * kEh).filter(QRegularExpression("^11")).size(), 9);
        EXPECT_EQ(en_x(d.pages[1], 100 * kEh).filter(QRegularExpression("^11")),
                  (QStringList{"1110", "1111", "1112"}));
        EXPECT_NEAR(en(d.pages[1], "1110").at(0)->at.y(), 440 * kEv, 1e-9);
        EXPECT_EQ(veces(d.pages[1], "Banco Uno"), 1);
    }
    // An empty amount prints nothing; the rest prints. The data is read at each print.
    db.exec("update devolucion_cheques set dvch_monto = null");
    imprima_con<Tfimprdevcheque>(fdmbnc->id_devolucion_cheque, "61");
    EXPECT_TRUE(ultimo().find("750.00").empty());
    // The column is looked at as well as the old amount, so a null that printed as a zero would be
    // caught.
    EXPECT_TRUE(en_x(ultimo().pages.at(0), 1400 * kEh).isEmpty());
    // The header repeats on both pages, so two matches mean one on each page and show that the
    // null amount did not stop the rest.
    EXPECT_EQ(ultimo().find("Banco Uno").size(), 2u);
    // No bank row: no print data, so no format.
    db.exec("update cuentas_banco set banc_cod = null");
    const qsizetype trabajos = printers.jobs().size();
    imprima_con<Tfimprdevcheque>(fdmbnc->id_devolucion_cheque, "61");
    EXPECT_EQ(guion.texts().count(kSinFormato), 1);
    EXPECT_EQ(printers.jobs().size(), trabajos);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- settings and demo formats

TEST_F(SupplierNotePrintTest, DemoFormatsAndThePreviewSettingsModule) {
    // The documents of the default series print on the demo formats.
    nota_debito(31, "000031");
    nota_credito(32, "000032");
    anticipo(33, "000033");
    aplicacion(34, "000034", 31, 2);
    cheque(35, "000035");
    for (const char* t : {"notas_debito_proveedor", "notas_credito_proveedor", "anticipos_proveedor",
                          "aplicacion_provedor", "devolucion_cheques"})
        db.exec(QStringLiteral("update %1 set %2 = '0000'")
                    .arg(QString::fromLatin1(t), QString::fromLatin1(QByteArray(t) == "devolucion_cheques" ? "prba_pref"
                                                                                                          : "pref_pre")));
    comprobante(51, 31, 2);
    imprima_con<Tfimprnotadbp>(fdmcxp->id_nota_debito, "31");
    imprima_con<Tfimprnotacrp>(fdmcxp->id_nota_credito, "32");
    imprima_con<Tfimpranticipoprv>(fdmcxp->id_anticipo, "33");
    imprima_con<Tfimpraplicacionp>(fdmcxp->id_aplicacion, "34");
    imprima_con<Tfimprdevcheque>(fdmbnc->id_devolucion_cheque, "35");
    // The jobs are looked up by position from here on, in the order of the five prints above, so a
    // print that is added or moved needs the titles and the indexes changed with it.
    ASSERT_EQ(printers.jobs().size(), 5);
    const char* titulos[] = {"CARGO A CUENTA", "DESCUENTO EN CUENTA", "ANTICIPO A PROVEEDOR", "APLICACION DE PROVEEDOR",
                             "DEVOLUCION DE CHEQUE"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(titulos[i]);
        const page::Document& d = printers.jobs()[i].document;
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_EQ(d.find(QString::fromLatin1(titulos[i])).size(), 1u);
        EXPECT_EQ(d.find("COMPANIA DE PRUEBA").size(), 1u);
        EXPECT_EQ(d.find("Proveedor uno").size(), 1u);
        EXPECT_EQ(imagenes(d.pages[0]), 1);   // the logo
    }
    EXPECT_EQ(printers.jobs()[0].document.find("1101").size(), 1u);
    EXPECT_EQ(printers.jobs()[1].document.find("Cartera norte").size(), 1u);
    EXPECT_EQ(printers.jobs()[3].document.find("2.00").size(), 1u);   // ITEM 2
    EXPECT_EQ(printers.jobs()[4].document.find("Banco Uno").size(), 1u);

    // The notes and the application read the preview setting under "CXPAGAR", the advance
    // under the current module: "SI" there shows the options dialog for the advance only.
    ajuste("SI");
    // Only the print window itself has a scripted step here. An options dialog would come up with
    // no step of its own to answer it, so these two prints also show that the setting is not read
    // for them.
    imprima_con<Tfimprnotadbp>(fdmcxp->id_nota_debito, "31");
    imprima_con<Tfimpraplicacionp>(fdmcxp->id_aplicacion, "34");
    EXPECT_EQ(printers.jobs().size(), 7);
    fdmcxp->id_anticipo = "33";
    EXPECT_TRUE(abra_ventana([] { return new Tfimpranticipoprv; }, [&](kit::Window* v) {
        // The dialog's step is queued from inside the window's step, just before the F2 that opens
        // the dialog. The two modal windows are nested, and the inner one needs its answer ready
        // before the key is sent.
        guion.modal([](kit::Window* o) { o->findChild<QPushButton*>("bbtnOK")->click(); });
        QTest::keyClick(v, Qt::Key_F2);
    }));
    EXPECT_EQ(printers.jobs().size(), 8);
    EXPECT_EQ(guion.unused(), 0);   // the dialog was shown
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the consultations

TEST_F(SupplierNotePrintTest, ConsultationsPrintThroughThePrintWindows) {
    nota_debito(31, "000031");
    nota_credito(32, "000032");
    anticipo(33, "000033");
    aplicacion(34, "000034", 31, 1);
    cheque(35, "000035");
    for (int tipo : {51, 52, 53, 55})
        formato(tipo, "0001", {{.dato = "NUMERO", .posx = 100, .posy = 100}});
    formato(77, "BC", {{.dato = "NUMERO", .posx = 100, .posy = 100}});
    // Presses the consultation's own print button and answers the print window it opens with F2.
    // The step is queued before the click, because the click does not return until that window
    // closes. The assertion for a missing button leaves only this helper, and the test then goes
    // on to the next consultation.
    auto imprime = [&](QWidget* w) {
        auto* boton = w ? w->findChild<QAbstractButton*>("BImprimir") : nullptr;
        ASSERT_TRUE(boton);
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        boton->click();
        vuelva(s);
    };
    // The id is set once, before the consultation opens, and not again before the print. The
    // consultation therefore has to pass the right document on to the print window by itself.
    fdmcxp->id_nota_debito = "31";
    imprime(abra<Tfnotasdebito2>(s));
    fdmcxp->id_nota_credito = "32";
    imprime(abra<Tfnotascredito2>(s));
    fdmcxp->id_anticipo = "33";
    imprime(abra<Tfconsanticipocxp>(s));
    fdmcxp->id_aplicacion = "34";
    imprime(abra<Tfconsaplicacxp>(s));
    fdmbnc->id_devolucion_cheque = "35";
    imprime(abra<Tfconsdevolucioncheque>(s));
    QStringList titulos;
    for (const page::SentJob& j : printers.jobs())
        titulos << j.title;
    // The titles carry each document's prefix and number, so this one list checks that every
    // button opened its own kind of print, for the right document, and exactly once.
    EXPECT_EQ(titulos, (QStringList{"Cargo acreedor No. 0001000031", "Descuento acreedor No. 0001000032",
                                    "Anticipo proveedor No. 0001000033", "Aplicación de crédito No. 0001000034",
                                    "Devolución No. BC000035"}));
    EXPECT_TRUE(guion.failures().isEmpty());
}

} // namespace
