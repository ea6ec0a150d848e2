// The points redemption and samples delivery prints: IMPR_REDENCION,
// IMPR_REDENCION_VENDEDOR and IMPR_ENTREGAM over real documents, and the customer and
// vendor redemption and samples delivery print windows printing them (pages recorded by
// the printer script, or written to a PDF and read back): formats of every prefix on one
// page, the stamps, the items of each window, the page breaks, the keys and hand-offs.

#include "../printing/inventory_print_fixture.h"
#include "field_sales/ptosvend.h"
#include "field_sales/puntos.h"
#include "masterdata/fdmter.h"
#include "sales/entregamues.h"
#include "printing_sales/impresion_puntos_muestras.h"
#include "sales/fdmfact.h"

#include <QRadioButton>

namespace {

// Fixture for the redemption and samples delivery prints. The helpers insert documents straight
// into the database, formats are written by each test, and abra_imprima drives a real print window
// with a key press. Assertions then read the recorded jobs in printers. It inherits the session s,
// the database db, the modal script guion and the recorder printers, so a test sets up rows first,
// opens the window next and inspects the last job at the end.
class PointsSamplesPrintTest : public InventoryPrintTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the lines below already use db and the
        // session's directory.
        InventoryPrintTest::SetUp();
        // The demo formats go: each test writes its own.
        db.exec("delete from formatos where tido_cod in (48, 81)");
        // Vendor 5 is the owner of every vendor redemption and samples delivery the helpers
        // insert; its name, address and phone are compared literally in the tests.
        db.exec("insert into vendedores (vend_cod, vend_nombre, vend_direccion, vend_telefonos, vend_estado) "
                "values (5, 'Vera Vendedora', 'Calle 5', '555-0105', 'A')");
        // Maps the printer alias UNO to "Printer One". Formats name the alias, while the recorded
        // job carries the mapped name, so the customer redemption test can tell which format
        // supplied the printer.
        QFile cfg(s.directorio.path() + "/impresoras.cfg");
        if (cfg.open(QIODevice::WriteOnly))
            cfg.write("UNO,Printer One\n");
    }

    // A customer redemption of third party 800, after 400 points earned 10 days before.
    void redencion_cliente(int id, const char* numero, int puntos, const char* anulado = "N") {
        // Only the 400 earned points are written to the ledger. No debit is inserted for the
        // redemption, so a balance of 250 after redeeming 150 shows that the database itself
        // accounts for the redemption row. A second call in the same test would add the 400 points
        // and the prize again and shift the expected balances.
        db.exec("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) "
                "values (0, '800', ?, 31, 7, 400, 0)",
                {kDia.addDays(-10)});
        db.exec("insert into puntos_premios (ptpr_cod, ptpr_nombre, ptpr_puntos) values ('PR1', 'Licuadora', 150)");
        // The prize is referred to by code, so its name "Licuadora" can only reach a print through
        // puntos_premios. The vendor redemption below stores its prize as free text instead.
        db.exec("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptpr_cod, "
                "ptre_puntos, ptre_anulado) values (?, 'RP', ?, ?, '800', 'PR1', ?, ?)",
                {id, QString::fromLatin1(numero), kDia, puntos, QString::fromLatin1(anulado)});
    }
    void redencion_vendedor(int id, const char* numero, const char* puntos, const char* anulado = "N") {
        // The vendor's points live in their own table. The 500 earned here minus a redemption of
        // 80 gives the 420 expected later, and an annulled redemption leaves 500.
        db.exec("insert into puntos_vendedor (ptvt_id, vend_cod, ptvt_fecha, ptvt_tipodoc, ptvt_iddoc, ptvt_db, "
                "ptvt_cr, ptvt_saldo) values (0, 5, ?, 31, 9, 500, 0, 0)",
                {kDia.addDays(-3)});
        // This table has its own ids, so a vendor redemption may share an id with a customer one.
        // Tests use that on purpose to catch a window or procedure reading the wrong table.
        db.exec("insert into puntos_vend_redencion (ptvr_id, ptvr_numero, ptvr_fecha, ptvr_vend, ptvr_puntos, "
                "ptvr_premio, ptvr_anulado) values (?, ?, ?, 5, ?, 'Premio libre', ?)",
                {id, QString::fromLatin1(numero), kDia, dec(puntos), QString::fromLatin1(anulado)});
    }

    // One line of a samples delivery. The defaults describe one base unit of P1, so a test names
    // just the fields that matter to it. Quantities and factors are text that entrega converts
    // with dec, which keeps them exact decimals.
    struct LineaMuestra {
        const char* articulo = "P1";
        const char* cant = "1";
        const char* unidad = "UND";
        const char* factor = "1";
    };
    // A samples delivery of vendor 5 from warehouse 01.
    void entrega(int id, const char* prefijo, const char* numero, const std::vector<LineaMuestra>& lineas) {
        // The header goes in before its lines, which refer to it by enmu_id. An empty list of
        // lines is valid and leaves a delivery with a header alone, which the default format test
        // relies on.
        db.exec("insert into entrega_muestras (enmu_id, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod, enmu_obs) "
                "values (?, ?, ?, ?, 5, '01', 'Muestras de temporada')",
                {id, QString::fromLatin1(prefijo), QString::fromLatin1(numero), kDia});
        int item = 0;
        // Items are numbered from 1, and the typed code follows the item: CB-1, CB-2 and so on.
        // Using ++item and then item in one list is well defined because a braced initializer list
        // is evaluated left to right.
        for (const auto& l : lineas)
            db.exec("insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, bode_cod, "
                    "enmd_cant, enmd_unidad, enmd_factor) values (?, ?, ?, ?, '01', ?, ?, ?)",
                    {id, ++item, QStringLiteral("CB-%1").arg(item), QString::fromLatin1(l.articulo), dec(l.cant),
                     QString::fromLatin1(l.unidad), dec(l.factor)});
    }

    // Opens W for `id` through `campo`, presses `tecla` (with `mods`); the window is gone
    // after unless `sigue`.
    template <class W>
    QPointer<W> abra_imprima(QString& campo, const QString& id, Qt::Key tecla = Qt::Key_F2,
                             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The windows take their document id from this field rather than from a parameter, so it
        // must be set before the window is opened. It is a reference, which lets the caller check
        // afterwards whether the window kept or cleared it.
        campo = id;
        QPointer<W> w = new W;
        // The key press is registered before the window is shown, so the script already has it
        // when the modal window comes up.
        guion.modal([tecla, mods](kit::Window* v) { QTest::keyClick(v, tecla, mods); });
        w->showModal(s.principal);
        vuelva(s);
        // QPointer turns null when its object is destroyed, so this proves that the window was
        // deleted and not merely hidden. The returned pointer is therefore null whenever the check
        // passes.
        EXPECT_TRUE(w.isNull());
        return w;
    }
    static bool es_imagen(const page::Op& o) { return std::holds_alternative<page::ImageOp>(o); }
    // Collects the texts of a page without their positions. Calling contains on the result
    // compares whole strings, so looking for "1" is not satisfied by "150.00".
    static QStringList textos(const page::Page& p) {
        QStringList r;
        for (auto* t : p.texts())
            r << t->text;
        return r;
    }
};

// ---------------------------------------------------------------- the procedures

TEST_F(PointsSamplesPrintTest, ProceduresGiveTheDocumentsRows) {
    // Runs a procedure for one document and flattens each row to the named columns joined by "|".
    // Reading by name keeps the expectations independent of column order. A null and an empty text
    // both show as nothing between two bars.
    auto filas = [&](const char* sql, int id, const QStringList& columnas) {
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
    };
    // Both redemptions get id 17 and number 000017, so only the other columns reveal which table a
    // procedure has read.
    redencion_cliente(17, "000017", 150);
    redencion_vendedor(17, "000017", "80");
    const QString acum = db.scalar("select cast(ptacum as integer) from consulta_puntos_cliente(0, '800', ?)", {kDia})
                             .toString();
    // 400 points earned minus the 150 redeemed leaves 250; the procedure's PUNTOSACUM column below
    // must agree with this figure.
    EXPECT_EQ(acum, "250");
    EXPECT_EQ(filas("select * from impr_redencion(?)", 17,
                    {"NUMERO", "NIT", "NOMCLIENTE", "PREMIO", "NOMPREMIO", "PUNTOS", "PUNTOSACUM", "PUNTOSVENC"}),
              QStringList{"000017|800|Proveedor uno|PR1|Licuadora|150|250|0"});
    // The vendor's own redemption, not customer redemption 17.
    EXPECT_EQ(filas("select * from impr_redencion_vendedor(?)", 17,
                    {"NUMERO", "NIT", "NOMCLIENTE", "DIR", "TEL", "PREMIO", "NOMPREMIO", "PUNTOS", "PUNTOSACUM",
                     "PUNTOSVENC"}),
              QStringList{"000017|5|Vera Vendedora|Calle 5|555-0105||Premio libre|80|420|"});

    // The samples delivery: cost of the line's unit from the ledger row, weights per unit
    // and totals, the article's stand in the line's warehouse.
    db.exec("update articulo set arti_peso = 500 where arti_cod = 'P1'");
    // Only P1 has a stand, so the P3 line is expected to give an empty STAND.
    db.exec("insert into stands (arti_cod, stand_bodega, stand_cod) values ('P1', '01', 'A-1')");
    // The stock entry is dated 30 days before the delivery, so P1 already has a unit cost of 50
    // when the delivery is valued.
    movimiento(11, 901, "0000", kDia.addDays(-30), {{.articulo = "P1", .cant = "100", .costo = "50"}});
    entrega(22, "0003", "000022",
            {{.articulo = "P1", .cant = "3", .unidad = "CAJA", .factor = "12"}, {.articulo = "P1", .cant = "2"},
             {.articulo = "P3", .cant = "1"}});
    EXPECT_EQ(filas("select * from impr_entregam(?)", 22,
                    {"PREF", "NUMERO", "NOMVEND", "ITEM", "CODBAR", "STAND", "COSTO", "TOTALITEM", "PESOUNIT",
                     "PRECIO", "TOTAL", "PESOTOT"}),
              (QStringList{"0003|000022|Vera Vendedora|1|CB-1|A-1|600|1800|6|600|1900|19",
                           "0003|000022|Vera Vendedora|2|CB-2|A-1|50|100|0.5|50|1900|19",
                           "0003|000022|Vera Vendedora|3|CB-3||0|0|0|0|1900|19"}));
    entrega(23, "0003", "000023", {{.articulo = "P1", .cant = "3", .unidad = "CAJA", .factor = "12"}});
    // A single line of 3 boxes at 6 each gives 18, which shows that the total weight covers this
    // document alone and not delivery 22 as well.
    EXPECT_EQ(filas("select * from impr_entregam(?)", 23, {"PESOTOT"}), QStringList{"18"});
    // An annulled delivery moved nothing: no cost.
    db.exec("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 23");
    // The annulled delivery still returns its row, with cost and line total empty rather than 0,
    // while the document total is 0. The difference matters in print, where an empty cost draws
    // nothing and a 0 is drawn.
    EXPECT_EQ(filas("select * from impr_entregam(?)", 23, {"COSTO", "TOTALITEM", "TOTAL"}), QStringList{"||0"});

    // An unknown id gives no rows at all, not one row of empty values.
    for (const char* proc : {"select * from impr_redencion(?)", "select * from impr_redencion_vendedor(?)",
                              "select * from impr_entregam(?)"})
        EXPECT_TRUE(filas(proc, 999999, {"NUMERO"}).isEmpty()) << proc;
}

// ---------------------------------------------------------------- the redemptions

// Type-81 formats under "A" (printer UNO, 8.5 x 5.5 in) and "B" (printer DOS, letter).
void formatos_redencion(fb::Database& db) {
    // The two formats differ in printer and paper, so the job shows which prefix decides them even
    // though the rows of both prefixes are drawn on the same page.
    formatos::formato(db, {.prefijo = "A", .impresora = "UNO", .ancho = 8.5, .alto = 5.5, .documento = 81});
    formatos::formato(db, {.prefijo = "B", .impresora = "DOS", .documento = 81});
    // The list mixes items that the redemption windows know with some they must ignore. PUNTOS
    // DOBLES belongs to the customer window alone, and the prefix, the page number and the
    // repeated TERC NIT must never appear.
    const Dato a[] = {
        {.dato = "NUMERO", .posx = 100, .posy = 100, .documento = 81},
        {.dato = "TERC NOMBRE", .posx = 100, .posy = 150, .documento = 81},
        {.dato = "PREMIO NOMBRE", .posx = 100, .posy = 200, .documento = 81},
        {.dato = "PUNTOS", .posx = 900, .posy = 250, .formato = "2", .documento = 81},
        {.dato = "PUNTOS DOBLES", .posx = 900, .posy = 300, .formato = "0", .documento = 81},
        {.dato = "PUNTOS ACUMULADOS", .posx = 900, .posy = 350, .formato = "0", .documento = 81},
        {.dato = "FECHA REGISTRO", .posx = 100, .posy = 400, .documento = 81},
        {.dato = "PREFIJO", .posx = 100, .posy = 450, .documento = 81},
        {.dato = "NUMERO PAGINA", .posx = 300, .posy = 450, .documento = 81},
        {.dato = "TERC NIT", .posx = 500, .posy = 450, .repite = "S", .documento = 81},   // repeated: never
    };
    int item = 0;
    for (const Dato& d : a)
        formatos::dato(db, "A", ++item, d);
    formatos::linea(db, "A", 1, {.tipo = "T", .posx = 600, .posy = 50, .cadena = "REDENCION", .documento = 81});
    // B's rows print too, its final ones as well, and its item is the lowest one.
    formatos::dato(db, "B", 1,
                   {.dato = "TERC TELEFONO", .posx = 100, .posy = 1200, .liquida = "S", .documento = 81});
    // A final-marked text of the second prefix: finding "COPIA B" on the page proves both that B's
    // rows are drawn and that the final mark does not hold them back.
    formatos::linea(db, "B", 1, {.tipo = "T", .posx = 600, .posy = 80, .cadena = "COPIA B", .liquida = "S",
                                 .documento = 81});
    // This is the only row of type "C" in either format, and it accounts for the single rectangle
    // counted in the customer test.
    formatos::linea(db, "B", 2, {.tipo = "C", .posx = 50, .posy = 50, .x = 100, .y = 100, .documento = 81});
}

TEST_F(PointsSamplesPrintTest, CustomerRedemptionDrawsEveryPrefixWithTheOlderStamp) {
    formatos_redencion(db);
    redencion_cliente(17, "000017", 150, "S");
    // The balance is read with the same procedure and date as in the first test, but the
    // redemption is annulled, so the full 400 remain.
    const QString acum = db.scalar("select cast(ptacum as integer) from consulta_puntos_cliente(0, '800', ?)", {kDia})
                             .toString();
    EXPECT_EQ(acum, "400");   // an annulled redemption uses nothing

    abra_imprima<Tfimpredencion>(fdmter->redencion_elegida, "17");
    EXPECT_EQ(fdmter->redencion_elegida, "17");   // left set
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::SentJob& j = printers.jobs().last();
    EXPECT_EQ(j.title, "Redencion No. 000017");
    EXPECT_EQ(j.printer, "Printer One");        // the lowest prefix's
    EXPECT_EQ(j.paper, QSizeF(8.5, 5.5));
    ASSERT_EQ(j.document.pageCount(), 1);
    const page::Page& p = j.document.pages[0];
    // The stamp first, at its natural size (the built-in picture: 600 x 200 dots at 96 dpi)
    // 1 inch from the top and left edges.
    ASSERT_FALSE(p.ops.empty());
    ASSERT_TRUE(es_imagen(p.ops.front()));
    // The expected size is 600 / 96 = 6.25 inches wide and 200 / 96, about 2.08 inches, high.
    const QRectF sello = std::get<page::ImageOp>(p.ops.front()).rect;
    EXPECT_EQ(sello.topLeft(), QPointF(1, 1));
    EXPECT_NEAR(sello.width(), 600 / 96.0, 0.01);
    EXPECT_NEAR(sello.height(), 200 / 96.0, 0.01);
    // The points appear as "150.00" because the format asks for 2 decimals, "300" is the doubled
    // 150 without decimals, and "400" is the balance.
    const QStringList t = textos(p);
    for (const char* esperado : {"000017", "Proveedor uno", "Licuadora", "150.00", "300", "400", "REDENCION",
                                 "COPIA B"})
        EXPECT_TRUE(t.contains(esperado)) << esperado << "\n" << t.join('|').toStdString();
    EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                            [](const page::Op& o) { return std::holds_alternative<page::RectOp>(o); }),
              1);
    // B's final-marked item: the customer's phone (none stored) prints nothing either way;
    // the repeated item, the prefix and the page number are no items here.
    EXPECT_FALSE(t.contains("800"));
    EXPECT_FALSE(t.contains("RP"));
    EXPECT_FALSE(t.contains("1"));
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PointsSamplesPrintTest, VendorRedemptionPrintsItsOwnDataAndRegistration) {
    formatos_redencion(db);
    // A customer redemption with the same id but number 000099 is a decoy: any of its data on the
    // page means the window has read the wrong table.
    redencion_cliente(17, "000099", 150);
    redencion_vendedor(17, "000017", "80", "S");
    // The two redemptions' insert audit rows, told apart by their dates.
    db.exec("update auditoria set audi_fecha = '2026-01-01' where tido_cod = 81 and audi_iddoc = 17");
    // The previous statement dates every audit row of type 81 and id 17, the vendor's included, so
    // this narrower update must come second. Only the row with code V17 should then supply the
    // printed registration date.
    db.exec("update auditoria set audi_fecha = '2026-02-02' where tido_cod = 81 and audi_cod = 'V17'");
    // Checks the precondition: exactly one insert audit row carries the vendor's code. Without it,
    // a missing date further down would be hard to explain.
    ASSERT_EQ(db.scalar("select count(*) from auditoria where tido_cod = 81 and audi_cod = 'V17' and audi_oper = 'I'")
                  .toInt(),
              1);

    abra_imprima<Tfimpredencionv>(fdmter->redencion_elegida, "17");
    EXPECT_TRUE(fdmter->redencion_elegida.isEmpty());   // cleared
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Redencion No. 000017");
    const page::Page& p = ultimo().pages.at(0);
    const QStringList t = textos(p);
    // An annulled redemption took nothing from the vendor's 500 points.
    for (const char* esperado : {"000017", "Vera Vendedora", "Premio libre", "80.00", "500", "2026/02/02"})
        EXPECT_TRUE(t.contains(esperado)) << esperado << "\n" << t.join('|').toStdString();
    // Each of these belongs to the customer decoy, except "160", which would be the vendor's 80
    // points doubled.
    for (const char* ajeno : {"000099", "Proveedor uno", "Licuadora", "2026/01/01", "160"})
        EXPECT_FALSE(t.contains(ajeno)) << ajeno;   // "PUNTOS DOBLES" is no item here
    // The stamp stretched down to the lowest printed type-81 item of any prefix (B's).
    ASSERT_TRUE(es_imagen(p.ops.front()));
    const QRectF sello = std::get<page::ImageOp>(p.ops.front()).rect;
    EXPECT_EQ(sello.topLeft(), QPointF(1, 1));
    // The 1200 is the vertical position of B's TERC TELEFONO, lower than A's lowest items at 450.
    // It is converted with the scale of A's 5.5 inch paper, since A sets the page.
    EXPECT_NEAR(sello.bottom(), 1200 * MotorFormato::escala(5.5, 2000), 1e-9);
    EXPECT_NEAR(sello.right(), 1500 * MotorFormato::escala(8.5, 1500), 1e-9);
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PointsSamplesPrintTest, RedemptionKeysMissingFormatAndPdf) {
    formatos_redencion(db);
    redencion_cliente(17, "000017", 150);
    redencion_vendedor(18, "000018", "80");
    struct Caso {
        bool vendedor;
        const char* id;
    };
    for (const Caso& c : {Caso{false, "17"}, Caso{true, "18"}}) {
        SCOPED_TRACE(c.vendedor);
        // Taken afresh in each round, so the checks on the number of jobs do not depend on what
        // the previous round printed.
        const qsizetype antes = printers.jobs().size();
        // Alt+F2 does nothing, F4 closes without printing.
        fdmter->redencion_elegida = QString::fromLatin1(c.id);
        // The casts give both branches the common base type that the conditional operator needs.
        // The same captions and keys are then checked on either window.
        QPointer<VentanaImpresion> w = c.vendedor ? static_cast<VentanaImpresion*>(new Tfimpredencionv)
                                                  : static_cast<VentanaImpresion*>(new Tfimpredencion);
        EXPECT_EQ(w->windowTitle(), "Imprimir Redención puntos");
        EXPECT_EQ(w->SpeedButton1->text(), "F2:Imprimir");
        EXPECT_EQ(w->SBSalir->text(), "Esc:Salir");
        // The visibility check between the two keys shows that it is F4, and not the ignored
        // Alt+F2, that closes the window.
        guion.modal([](kit::Window* v) {
            QTest::keyClick(v, Qt::Key_F2, Qt::AltModifier);
            EXPECT_TRUE(v->isVisible());
            QTest::keyClick(v, Qt::Key_F4);
        });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(printers.jobs().size(), antes);
        // Shift+F2 prints.
        auto* v = c.vendedor ? static_cast<VentanaImpresion*>(
                                   abra_imprima<Tfimpredencionv>(fdmter->redencion_elegida, c.id, Qt::Key_F2,
                                                                 Qt::ShiftModifier).data())
                             : static_cast<VentanaImpresion*>(
                                   abra_imprima<Tfimpredencion>(fdmter->redencion_elegida, c.id, Qt::Key_F2,
                                                                Qt::ShiftModifier).data());
        EXPECT_EQ(v, nullptr);
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        EXPECT_EQ(printers.jobs().last().title, QStringLiteral("Redencion No. 0000%1").arg(c.id));
    }

    // Written to a PDF and read back.
    const QString ruta = s.directorio.path() + "/redencion.pdf";
    // The id is set again because the last round opened the vendor window, which clears this
    // shared field.
    fdmter->redencion_elegida = "17";
    QPointer<Tfimpredencion> w = new Tfimpredencion;
    guion.modal([&](kit::Window*) { EXPECT_TRUE(w->imprima_pdf(ruta)); });
    w->showModal(s.principal);
    vuelva(s);
    // simplified folds the line breaks and padding of pdftotext into single spaces, so a text such
    // as "Proveedor uno" is found whatever the layout.
    const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    for (const char* esperado : {"REDENCION", "000017", "Proveedor uno", "Licuadora", "150.00", "300"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado << "\n" << texto.toStdString();

    // No type-81 format: the message and the window closes; an unknown id prints the
    // format's texts and no items.
    db.exec("delete from formatos where tido_cod = 81 and pref_pre = 'B'");
    abra_imprima<Tfimpredencionv>(fdmter->redencion_elegida, "999999");
    const page::Page& p = ultimo().pages.at(0);
    // With B's format gone, A's fixed text is all that can be drawn. The comparison is on the
    // whole list, so any item printed for the unknown id would fail it.
    EXPECT_EQ(textos(p), QStringList{"REDENCION"});
    db.exec("delete from formatos where tido_cod = 81");
    const qsizetype trabajos = printers.jobs().size();
    for (const char* id : {"17", "abc"}) {
        // The script keeps all the messages seen so far, so the count before opening is needed to
        // show that this window added exactly one.
        const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
        abra_imprima<Tfimpredencion>(fdmter->redencion_elegida, QString::fromLatin1(id));
        EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + 1) << id;
    }
    EXPECT_EQ(printers.jobs().size(), trabajos);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the samples delivery


TEST_F(PointsSamplesPrintTest, SamplesDeliveryPagesVoucherAndFinalItems) {
    // 25 lines against 10 a page give two full pages and one of 5, so the last page still has a
    // partly filled block of lines.
    std::vector<LineaMuestra> lineas(25, LineaMuestra{.articulo = "P3"});
    entrega(21, "0003", "000021", lineas);
    // The annulment leaves the cost empty, so nothing is drawn in the COSTO column. The same
    // article in a delivery that is not annulled has a cost of 0 and prints "$0.00", as the next
    // test shows.
    db.exec("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 21");
    comprobante(48, 21, 4);
    // Rewrites the type-48 format with paging on or off, prints delivery 21 and returns the
    // recorded pages. The result is a copy, so the pages of one call stay valid after a later one
    // prints again.
    auto paginas = [&](const char* formato_paginas) {
        db.exec("delete from formatos where tido_cod = 48");
        formato(48, "0003",
                {{.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 4},
                 {.dato = "NOMBRE VENDEDOR", .posx = 100, .posy = 100},
                 {.dato = "ITEM ", .posx = 50, .posy = 500, .repite = "S"},
                 {.dato = "ITEM", .posx = 70, .posy = 500, .repite = "S"},
                 {.dato = "COSTO", .posx = 1000, .posy = 500, .repite = "S", .formato = "2"},
                 {.dato = "COD_ARTICULO", .posx = 1100, .posy = 500, .repite = "S", .liquida = "S"},   // never
                 {.dato = "CUENTA CONTABLE", .posx = 600, .posy = 1000, .repite = "S"},
                 {.dato = "OBSERVACIONES", .posx = 100, .posy = 1700, .liquida = "S", .longitud = 8},
                 {.dato = "PESO TOTAL", .posx = 1400, .posy = 1800, .liquida = "S", .formato = "3"}},
                {}, 10, {}, QString::fromLatin1(formato_paginas));
        abra_imprima<Tfimprentregam>(fdmfact->id_entrega_muestras, "21");
        EXPECT_EQ(fdmfact->id_entrega_muestras, "21");   // left set
        EXPECT_EQ(printers.jobs().last().title, "Entrada de mercancía No. 0003000021");
        return ultimo();
    };

    const page::Document d = paginas("S");
    ASSERT_EQ(d.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const page::Page& p = d.pages[size_t(i)];
        // The stamp first at its natural size, then the header with its page number.
        ASSERT_TRUE(es_imagen(p.ops.front()));
        EXPECT_EQ(std::get<page::ImageOp>(p.ops.front()).rect.topLeft(), QPointF(1, 1));
        EXPECT_NEAR(std::get<page::ImageOp>(p.ops.front()).rect.width(), 600 / 96.0, 0.01);
        EXPECT_EQ(en_x(p, 1400 * kEh).front(), QString::number(i + 1));
        EXPECT_EQ(en_x(p, 100 * kEh).front(), "Vera Vendedora");
        QStringList numeros;
        // Page i holds items i x 10 + 1 to i x 10 + 10, capped at 25: 1 to 10, 11 to 20 and 21 to
        // 25.
        for (int n = i * 10 + 1; n <= std::min(25, i * 10 + 10); ++n)
            numeros << QString::number(n);
        EXPECT_EQ(en_x(p, 50 * kEh), numeros);
        EXPECT_TRUE(en_x(p, 70 * kEh).isEmpty());     // "ITEM" is not this window's
        EXPECT_TRUE(en_x(p, 1000 * kEh).isEmpty());   // no ledger row: no cost
        EXPECT_TRUE(en_x(p, 1100 * kEh).isEmpty());
        EXPECT_FALSE(textos(p).contains("PASAN"));
    }
    // The voucher lines and the final items after the last line, on the last page.
    EXPECT_EQ(en_x(d.pages[2], 600 * kEh), (QStringList{"1101", "1102", "1103", "1104"}));
    EXPECT_TRUE(en_x(d.pages[0], 600 * kEh).isEmpty());
    // The page number shares this horizontal position, so mid(1) drops it and leaves the final
    // item. The next line skips the vendor's name in the same way.
    EXPECT_EQ(en_x(d.pages[2], 1400 * kEh).mid(1), QStringList{"0.000"});
    EXPECT_EQ(en_x(d.pages[2], 100 * kEh).mid(1), QStringList{"Muestras"});   // one cut piece

    // Without pages: the first 10 lines, then the voucher lines and the final items.
    const page::Document n = paginas("N");
    ASSERT_EQ(n.pageCount(), 1);
    // Items 11 to 25 are left out when paging is off, yet the 4 voucher lines and the final items
    // still print on that one page.
    EXPECT_EQ(en_x(n.pages[0], 50 * kEh).size(), 10);
    EXPECT_EQ(en_x(n.pages[0], 600 * kEh).size(), 4);
    EXPECT_EQ(en_x(n.pages[0], 1400 * kEh), (QStringList{"1", "0.000"}));

    // A format without room for lines: one line a page, every line printed, the job ends.
    db.exec("update formatos set form_nroitems = 0, form_paginas = 'S' where tido_cod = 48");
    abra_imprima<Tfimprentregam>(fdmfact->id_entrega_muestras, "21");
    const page::Document& z = ultimo();
    // The first voucher line on the last line's page, the others one a page.
    ASSERT_EQ(z.pageCount(), 25 + 3);
    int lineas_impresas = 0;
    for (const page::Page& p : z.pages)
        lineas_impresas += int(en_x(p, 50 * kEh).size());
    EXPECT_EQ(lineas_impresas, 25);
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PointsSamplesPrintTest, SamplesDeliveryAmountsKeysAndDefaultFormat) {
    db.exec("update articulo set arti_peso = 500 where arti_cod = 'P1'");
    movimiento(11, 901, "0000", kDia.addDays(-30), {{.articulo = "P1", .cant = "100", .costo = "50"}});
    entrega(22, "0003", "000022",
            {{.articulo = "P1", .cant = "3", .unidad = "CAJA", .factor = "12"}, {.articulo = "P1", .cant = "2"},
             {.articulo = "P3", .cant = "1"}});
    db.exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad, coba_activo) "
            "values ('B1', 'P1', 'Barra', 'UND', 'S')");
    const std::vector<Dato> lineas = {
        {.dato = "COD_ARTICULO", .posx = 150, .posy = 500, .repite = "S"},
        {.dato = "ARTICULO BARRAS", .posx = 300, .posy = 500, .repite = "S"},
        {.dato = "CANTIDAD", .posx = 700, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "COSTO", .posx = 1000, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "TOTAL", .posx = 1200, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "TOTAL DOCUMENTO", .posx = 1400, .posy = 100, .formato = "2"},
        {.dato = "CUENTA CONTABLE", .posx = 600, .posy = 1000, .repite = "S"},
    };
    formato(48, "0003", lineas);
    abra_imprima<Tfimprentregam>(fdmfact->id_entrega_muestras, "22", Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Page& p = ultimo().pages.at(0);
    EXPECT_EQ(en_x(p, 150 * kEh), (QStringList{"CB-1", "CB-2", "CB-3"}));   // the code typed
    EXPECT_EQ(en_x(p, 300 * kEh), QStringList{"B1"});                       // the unit's barcode
    EXPECT_EQ(en_x(p, 700 * kEh), (QStringList{"3.00", "2.00", "1.00"}));
    EXPECT_EQ(en_x(p, 1000 * kEh), (QStringList{"$600.00", "$50.00", "$0.00"}));   // 0 prints
    // TOTAL in the lines is the document's total repeated on every row, not the line's own 1800,
    // 100 or 0.
    EXPECT_EQ(en_x(p, 1200 * kEh), (QStringList{"$1,900.00", "$1,900.00", "$1,900.00"}));
    EXPECT_EQ(en_x(p, 1400 * kEh), QStringList{"1,900.00"});   // plain in the header

    // Enter prints too; F10 prints on "0000" and the choice is kept. A delivery without
    // lines has no prefix: F2 finds no format, F10 prints "0000" with its voucher lines.
    entrega(24, "0003", "000024", {});
    // The voucher is looked up by document type and id, not through the delivery's lines, so its 2
    // accounts can print even here.
    comprobante(48, 24, 2);
    formato(48, "0000", {{.dato = "NUMERO", .posx = 100, .posy = 100}, {.dato = "TOTAL DOCUMENTO", .posx = 1400, .posy = 100, .formato = "2"},
                         {.dato = "CUENTA CONTABLE", .posx = 600, .posy = 1000, .repite = "S"}});
    const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
    // The Ctrl held with Enter, like the Alt held with F10 below, must not stop the key from
    // working, unlike Alt+F2 in the redemption windows.
    abra_imprima<Tfimprentregam>(fdmfact->id_entrega_muestras, "24", Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + 1);
    abra_imprima<Tfimprentregam>(fdmfact->id_entrega_muestras, "24", Qt::Key_F10, Qt::AltModifier);
    // One job comes from the Shift+F2 print and one from F10; the failed Enter must not have sent
    // any.
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(printers.jobs().last().title, "Entrada de mercancía No. ");
    const page::Page& v = ultimo().pages.at(0);
    EXPECT_TRUE(en_x(v, 100 * kEh).isEmpty());
    EXPECT_TRUE(en_x(v, 1400 * kEh).isEmpty());
    EXPECT_EQ(en_x(v, 600 * kEh), (QStringList{"1101", "1102"}));
    EXPECT_EQ(fdmfact->id_entrega_muestras, "24");

    // With the preview setting, the options dialog's preview goes to TFormMyPreview.
    ajuste("SI");
    fdmfact->id_entrega_muestras = "22";
    QPointer<Tfimprentregam> w = new Tfimprentregam;
    // Three handlers are queued in the order the windows appear: the print window, the options
    // dialog and the preview. Changing the order would send the key or the clicks to the wrong
    // window.
    guion.modal([](kit::Window* x) { QTest::keyClick(x, Qt::Key_F2); });
    guion.modal([](kit::Window* x) {
        x->findChild<QRadioButton*>("PreviewRB")->setChecked(true);
        x->findChild<QPushButton*>("bbtnOK")->click();
    });
    // Starts false, so the check also fails when the third window never opens. The handler closes
    // whatever window it receives, so a wrong one does not leave the test hanging.
    bool vista = false;
    guion.modal([&](kit::Window* x) {
        vista = x->objectName() == "TFormMyPreview";
        x->closeWindow();
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(vista);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmfact->id_entrega_muestras, "22");
    // Nothing left in the queue means that all three windows really came up.
    EXPECT_EQ(guion.unused(), 0);

    // Written to a PDF and read back.
    ajuste("NO");
    const QString ruta = s.directorio.path() + "/entrega.pdf";
    w = new Tfimprentregam;
    guion.modal([&](kit::Window*) { EXPECT_TRUE(w->imprima_pdf(ruta)); });
    w->showModal(s.principal);
    vuelva(s);
    const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    for (const char* esperado : {"CB-1", "$600.00", "$1,900.00", "1,900.00"})
        EXPECT_TRUE(texto.contains(esperado)) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the openers

TEST_F(PointsSamplesPrintTest, ConsultationsPrintThroughThePrintWindows) {
    formatos_redencion(db);
    redencion_cliente(17, "000017", 150);
    redencion_vendedor(18, "000018", "80");
    movimiento(11, 901, "0000", kDia.addDays(-30), {{.articulo = "P1", .cant = "100", .costo = "50"}});
    entrega(22, "0003", "000022", {{.articulo = "P1", .cant = "2"}});
    formato(48, "0003", {{.dato = "COSTO", .posx = 1000, .posy = 500, .repite = "S", .formato = "2"}});
    // Each consultation's "F2: Imprimir" opens the print window, whose F2 prints.
    auto imprime = [&](QWidget* w, QAbstractButton* boton) {
        ASSERT_TRUE(w && boton);
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        boton->click();
        vuelva(s);
    };
    fdmter->redencion_elegida = "17";
    auto c = abra<Tfconsrediptos>(s);
    // The conditional avoids reading a member of a window that failed to open; the null button
    // then fails the ASSERT in imprime instead of crashing.
    imprime(c, c ? c->SpeedButton1 : nullptr);
    // Both redemption consultations use this one field, so it has to be given the vendor's id
    // before the second one opens.
    fdmter->redencion_elegida = "18";
    auto v = abra<Tfconsrediptosv>(s);
    imprime(v, v ? v->SpeedButton1 : nullptr);
    fdmfact->id_entrega_muestras = "22";
    auto e = abra(s, new Tfconsentregam);
    imprime(e, e ? e->findChild<QAbstractButton*>("BImprimir") : nullptr);
    QStringList titulos;
    for (const page::SentJob& j : printers.jobs())
        titulos << j.title;
    // The script has recorded the name of each print window. Comparing the whole list also rules
    // out any extra message, such as a format not found.
    EXPECT_EQ(guion.texts(), (QStringList{"Fimpredencion", "Fimpredencionv", "Fimprentregam"}));
    EXPECT_EQ(titulos, (QStringList{"Redencion No. 000017", "Redencion No. 000018",
                                    "Entrada de mercancía No. 0003000022"}));
    // The line is in base units, so the cost printed is the ledger's 50 unchanged, proof that the
    // consultation's id reached the delivery print.
    EXPECT_EQ(en_x(ultimo().pages.at(0), 1000 * kEh), QStringList{"$50.00"});
    EXPECT_TRUE(guion.failures().isEmpty());
}

} // namespace
