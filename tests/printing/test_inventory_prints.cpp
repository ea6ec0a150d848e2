// The inventory document prints: IMPR_AJUSTE, IMPR_ENTRADA and IMPR_SALIDA over real
// documents, and the stock adjustment, goods entry and goods exit print windows printing
// them on their formats (pages recorded by the printer script, or written to a PDF and
// read back): the items of each window and the pass each prints in, the line lookups, the
// voucher pages, the printers, the pen of line elements and the hand-offs, also from the
// entry and exit consultations.

#include "inventory_print_fixture.h"
#include "sheet_check.h"

namespace {

// ---------------------------------------------------------------- the procedures

TEST_F(InventoryPrintTest, ProceduresGiveOneRowPerLineWithTheDocumentsValues) {
    db.exec("update articulo set arti_peso = 500 where arti_cod = 'P1'");
    db.exec("insert into stands (arti_cod, stand_bodega, stand_cod) values ('P1', '01', 'A-1')");
    movimiento(11, 901, "0000", kDia.addDays(-30), {{.articulo = "P2", .cant = "100", .costo = "8"}});
    movimiento(11, 902, "0000", kDia.addDays(20), {{.articulo = "P2", .cant = "10", .costo = "20"}});   // later

    // Adjustment: the signed difference at the line's cost, or at the average without one.
    ajuste_saldos(10, "0001", "000012", {{"P1", "120", "115", "10"}, {"P2", "20", "15", "0"}});
    ajuste_saldos(11, "0001", "000013", {{"P1", "1", "2", "10"}}, "S");
    // Rows as "column|column|...", values in their plainest text ("-5.0000" reads "-5").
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
    const QStringList ajuste = {"ITEM", "CANT", "COSTO", "TOTAL", "AJUSTAR", "NOMBODEGA"};
    const QString bodega = db.scalar("select bode_nom from bodega where bode_cod = '01'").toString();
    EXPECT_EQ(filas("select * from impr_ajuste(?)", 10, ajuste),
              (QStringList{"1|-5|10|-50|SI|" + bodega, "2|-5|8|-40|SI|" + bodega}));
    EXPECT_EQ(filas("select * from impr_ajuste(?)", 11, {"AJUSTAR"}), QStringList{"NO"});

    // Entry: the stand of the article when the line has none, the sums once per document.
    movimiento(11, 903, "0005", kDia,
               {{.articulo = "P1", .cant = "5", .ivaporc = "19", .iva = "95", .total = "595", .unidad = "CAJA"},
                {.articulo = "P2", .cant = "1", .costo = "8", .ivaporc = "5", .iva = "5", .total = "105", .stand = "Z-9"}});
    EXPECT_EQ(filas("select * from impr_entrada(?)", 903,
                    {"ITEM", "STAND", "PRECIO", "PESOUNIT", "NOMTERCERO", "TOTALDOC", "CONSUMODOC", "TOTALMASIMP",
                     "PESOTOT"}),
              (QStringList{"1|A-1|600|6|Proveedor uno|600|0|600|30", "2|Z-9|50|0|Proveedor uno|600|0|600|30"}));

    // Exit: the last cost at the exit's date (the later entry does not count).
    movimiento(12, 20, "0003", kDia.addDays(9),
               {{.articulo = "P2", .cant = "2", .costo = "7", .ivaporc = "19", .iva = "19", .total = "119"}});
    EXPECT_EQ(filas("select * from impr_salida(?)", 20,
                    {"NIT", "COSTO", "ULTIMO", "TOTALULT", "PRECIO", "TOTALPR", "IVAPRECIO", "TOTALITEM", "TOTALDOC"}),
              QStringList{"800|7|8|16|50|100|19|14|100"});

    for (const char* proc : {"select * from impr_ajuste(?)", "select * from impr_entrada(?)",
                              "select * from impr_salida(?)"})
        EXPECT_TRUE(filas(proc, 999999, {"PREF"}).isEmpty()) << proc;
}

// ---------------------------------------------------------------- the stock adjustment

TEST_F(InventoryPrintTest, AdjustmentPrintsStampVoucherPagesAndItsTotal) {
    ajuste_saldos(12, "0001", "000012", {{"P1", "0", "3", "10"}, {"P2", "0", "2", "5"}, {"P3", "0", "1", "20"}}, "N",
                  "S");
    const std::vector<Dato> datos = {
        {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 4},
        {.dato = "TOTAL AJUSTE", .posx = 1400, .posy = 150, .formato = "2"},
        {.dato = "ITEM", .posx = 50, .posy = 150},                          // a line's name in the header
        {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S"},
        {.dato = "ARTICULO", .posx = 150, .posy = 500, .repite = "S"},
        {.dato = "BODEGA", .posx = 300, .posy = 500, .repite = "S"},        // a header name on a line
        {.dato = "TOTAL", .posx = 1400, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "CUENTA CONTABLE", .posx = 600, .posy = 1000, .repite = "S"},
        {.dato = "NOMBRE CUENTA CONTABLE", .posx = 800, .posy = 1000, .repite = "S"},
        {.dato = "TOTAL AJUSTE", .posx = 1000, .posy = 520, .liquida = "S", .formato = "2", .posyvar = "S"},
    };
    formato(14, "0001", datos, {{.tipo = "C", .posx = 10, .posy = 10, .x = 100, .y = 100},
                                {.tipo = "L", .posx = 10, .posy = 300, .x = 1400},
                                {.tipo = "C", .posx = 10, .posy = 400, .x = 100, .y = 50}});
    comprobante(14, 12, 14);

    imprima<Tfimprajuste>(&TfdmInv::id_ajuste, "12");
    EXPECT_TRUE(fdmInv->id_ajuste.isEmpty());
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Ajuste de Saldo  No. 0001000012");
    const page::Document& d = ultimo();
    ASSERT_EQ(d.pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const page::Page& p = d.pages[size_t(i)];
        // The stamp first, once: the final pass draws none.
        ASSERT_FALSE(p.ops.empty());
        EXPECT_TRUE(std::holds_alternative<page::ImageOp>(p.ops.front()));
        EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                                [](const page::Op& o) { return std::holds_alternative<page::ImageOp>(o); }),
                  1);
        // The sum of the lines, with the currency symbol, on every page's header.
        ASSERT_EQ(en(p, "$60.00").size(), i == 0 ? 1u : 2u);   // the final pass on the last page
        EXPECT_NEAR(en(p, "$60.00").front()->at.y(), 150 * kEv, 1e-9);
        // The adjustment's pen stays at 2 after a line.
        for (const page::Op& o : p.ops)
            if (auto* r = std::get_if<page::RectOp>(&o))
                EXPECT_EQ(r->pen, 2);
    }
    // Item numbers at the offsets of their lines; no number in the header, no warehouse
    // on the lines, no account names.
    const page::Page& p1 = d.pages[0];
    std::vector<const page::TextOp*> numeros;
    for (auto* t : p1.texts())
        if (std::abs(t->at.x() - 50 * kEh) < 1e-6)
            numeros.push_back(t);
    ASSERT_EQ(numeros.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto articulo = en(p1, QStringList{"P1", "P2", "P3"}[i]);
        ASSERT_EQ(articulo.size(), 1u);
        EXPECT_NEAR(articulo.front()->at.y(), (500 + 40 * i) * kEv, 1e-9);
        EXPECT_EQ(numeros[size_t(i)]->text, QString::number(i + 1));
        EXPECT_NEAR(numeros[size_t(i)]->at.y(), articulo.front()->at.y(), 1e-9);
    }
    EXPECT_TRUE(en_x(p1, 300 * kEh).isEmpty());
    EXPECT_TRUE(en_x(p1, 800 * kEh).isEmpty());
    // 9 voucher lines, then 5 on page 2 with its page number.
    EXPECT_EQ(en_x(p1, 600 * kEh).size(), 9);
    EXPECT_EQ(en_x(d.pages[1], 600 * kEh),
              (QStringList{"1110", "1111", "1112", "1113", "1114"}));
    ASSERT_EQ(en(d.pages[1], "2").size(), 1u);
    EXPECT_NEAR(en(d.pages[1], "2").front()->at.y(), 100 * kEv, 1e-9);
    // The final total at its own y on page 2 (after the voucher's break).
    const auto final2 = en(d.pages[1], "$60.00");
    EXPECT_NEAR(final2.back()->at.y(), 520 * kEv, 1e-9);

    // Without a voucher the final total comes 3 line steps lower, on page 1.
    db.exec("delete from comprobante_encabezado where enco_tiporef = 14 and enco_idref = 12");
    imprima<Tfimprajuste>(&TfdmInv::id_ajuste, "12");
    ASSERT_EQ(ultimo().pageCount(), 1);
    EXPECT_NEAR(en(ultimo().pages[0], "$60.00").back()->at.y(), (520 + 3 * 40) * kEv, 1e-9);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the goods entry

TEST_F(InventoryPrintTest, EntryItemsNamesPerPassLookupsAndTotals) {
    db.exec("update articulo set arti_obs = 'Observación del artículo' where arti_cod = 'P1'");
    for (const auto& [codigo, articulo, unidad, activo] :
         {std::tuple{"B2", "P1", "UND", "S"}, std::tuple{"B1", "P1", "UND", "S"}, std::tuple{"B0", "P1", "UND", "N"},
          std::tuple{"A0", "P1", "CAJA", "S"}, std::tuple{"X1", "P2", "UND", "N"}, std::tuple{"X2", "P2", "CAJA", "S"}})
        db.exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad, coba_activo) "
                "values (?, ?, 'Barra', ?, ?)",
                {QString::fromLatin1(codigo), QString::fromLatin1(articulo), QString::fromLatin1(unidad),
                 QString::fromLatin1(activo)});
    const QString obs = QString("Mercancía recibida en buen estado según la remisión del proveedor ").repeated(3).left(200);
    movimiento(11, 31, "0005", kDia,
               {{.articulo = "P1", .cant = "3", .ivaporc = "19", .iva = "19", .total = "319", .codbar = "C-1"},
                {.articulo = "P2", .cant = "2", .ivaporc = "5", .iva = "5", .total = "205", .codbar = "C-2"},
                {.articulo = "P3", .codbar = "C-3"}},
               obs);
    db.exec("update entradas set entr_conc = 'Compra local' where entr_id = 31");
    formato(11, "0005",
            {{.dato = "ITEM ", .posx = 50, .posy = 600, .repite = "S"},
             {.dato = "ITEM", .posx = 70, .posy = 600, .repite = "S"},
             {.dato = "CODIGO ARTICULO", .posx = 150, .posy = 600, .repite = "S"},
             {.dato = "COD_ARTICULO", .posx = 300, .posy = 600, .repite = "S"},
             {.dato = "ARTICULO BARRAS", .posx = 450, .posy = 600, .repite = "S"},
             {.dato = "ARTICULO DESC. ADICIONAL", .posx = 600, .posy = 600, .repite = "S", .longitud = 11},
             {.dato = "COSTO", .posx = 1000, .posy = 600, .repite = "S", .formato = "2"},
             {.dato = "IVA MONTO", .posx = 1200, .posy = 600, .repite = "S", .formato = "2"},
             {.dato = "COD_ARTICULO", .posx = 800, .posy = 200},   // a line's name in the header
             {.dato = "IVA TOTAL", .posx = 1400, .posy = 1500, .liquida = "S", .formato = "2"},
             {.dato = "TOTAL MAS IVA", .posx = 1400, .posy = 1550, .liquida = "S", .formato = "2"},
             {.dato = "TOTAL DOCUMENTO", .posx = 1400, .posy = 1600, .liquida = "S", .formato = "2"},
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1000, .repite = "S"},
             {.dato = "OBSERVACIONES", .posx = 100, .posy = 200, .longitud = 30}});

    imprima<Tfimprentrada>(&TfdmInv::id_entrada, "31");
    EXPECT_EQ(fdmInv->id_entrada, "31");   // left as the opener wrote it
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Entrada de mercancía No. 0005000031");
    const page::Page& p = ultimo().pages.at(0);
    // "ITEM " numbers the lines a line step apart; "ITEM" and "CODIGO ARTICULO" are not this
    // window's; COD_ARTICULO prints only on the lines.
    EXPECT_EQ(en_x(p, 50 * kEh), (QStringList{"1", "2", "3"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(en(p, QString::number(i + 1)).front()->at.y(), (600 + 40 * i) * kEv, 1e-9);
    EXPECT_TRUE(en_x(p, 70 * kEh).isEmpty());
    EXPECT_TRUE(en_x(p, 150 * kEh).isEmpty());
    EXPECT_EQ(en_x(p, 300 * kEh), (QStringList{"C-1", "C-2", "C-3"}));
    EXPECT_TRUE(en_x(p, 800 * kEh).isEmpty());
    // The lowest active barcode of the line's unit; only inactive or another unit's: none.
    EXPECT_EQ(en_x(p, 450 * kEh), QStringList{"B1"});
    EXPECT_EQ(en(p, "B1").front()->at.y(), en(p, "C-1").front()->at.y());
    // The article's observations as a plain text item, cut by its length.
    EXPECT_EQ(en_x(p, 600 * kEh), QStringList{"Observación"});
    // Amounts: the line's with the currency symbol, the totals plain.
    EXPECT_EQ(en(p, "$19.00").size(), 1u);
    EXPECT_EQ(en(p, "$0.00").size(), 4u);   // three costs and the third line's VAT
    EXPECT_EQ(en(p, "24.00").size(), 1u);
    EXPECT_EQ(en(p, "524.00").size(), 1u);
    EXPECT_EQ(en(p, "500.00").size(), 1u);
    for (auto* t : p.texts())   // no voucher: no accounting lines
        if (std::abs(t->at.x() - 100 * kEh) < 1e-6)
            EXPECT_LT(t->at.y(), 1000 * kEv) << t->text.toStdString();
    // The observations wrapped between words within x 100 .. 400.
    QStringList bloque;
    for (auto* t : p.texts())
        if (std::abs(t->at.x() - 100 * kEh) < 1e-6) {
            EXPECT_LE(t->right(), 400 * kEh + 1e-9) << t->text.toStdString();
            bloque << t->text;
        }
    EXPECT_GT(bloque.size(), 2);
    EXPECT_EQ(bloque.join(' ').simplified(), obs.simplified());
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(InventoryPrintTest, EntryFormatsByKeyAndThePenOfLineElements) {
    std::vector<LineaMovimiento> lineas(12, LineaMovimiento{});
    movimiento(11, 32, "0005", kDia, lineas);
    const std::vector<Linea> elementos = {{.tipo = "C", .posx = 10, .posy = 10, .x = 100, .y = 100},
                                          {.tipo = "L", .posx = 10, .posy = 300, .x = 1400},
                                          {.tipo = "C", .posx = 10, .posy = 400, .x = 100, .y = 50},
                                          {.tipo = "T", .posx = 600, .posy = 50, .cadena = "FORMATO 0005"}};
    formato(11, "0005", {{.dato = "ARTICULO", .posx = 150, .posy = 600, .repite = "S"}}, elementos);
    formato(11, "0000", {}, {{.tipo = "T", .posx = 600, .posy = 50, .cadena = "FORMATO 0000"}});

    imprima<Tfimprentrada>(&TfdmInv::id_entrada, "32");
    imprima<Tfimprentrada>(&TfdmInv::id_entrada, "32", Qt::Key_F10);
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(formatos::en(printers.jobs()[0].document.pages[0], "FORMATO 0005").size(), 1u);
    EXPECT_EQ(formatos::en(printers.jobs()[1].document.pages[0], "FORMATO 0000").size(), 1u);

    // The box before any line at 2, after a line at 1; page 2 starts at 2 again.
    const page::Document& d = printers.jobs()[0].document;
    ASSERT_EQ(d.pageCount(), 2);
    for (const page::Page& p : d.pages) {
        std::vector<double> plumas;
        for (const page::Op& o : p.ops) {
            if (auto* r = std::get_if<page::RectOp>(&o))
                plumas.push_back(r->pen);
            if (auto* l = std::get_if<page::LineOp>(&o))
                plumas.push_back(l->pen);
        }
        EXPECT_EQ(plumas, (std::vector<double>{2, 1, 1}));
    }
}

TEST_F(InventoryPrintTest, EntryToPdfAndWhatEndsAPrint) {
    movimiento(11, 33, "0005", kDia,
               {{.articulo = "P1", .cant = "3", .ivaporc = "19", .iva = "19", .total = "319"},
                {.articulo = "P2", .cant = "2", .ivaporc = "5", .iva = "5", .total = "205"}});
    comprobante(11, 33, 2);
    formato(11, "0005",
            {{.dato = "BODEGA", .posx = 100, .posy = 100},
             {.dato = "TERCERO", .posx = 600, .posy = 100},
             {.dato = "DESCRIPCION COMP", .posx = 100, .posy = 500, .repite = "S"},
             {.dato = "TOTAL MAS IVA", .posx = 1400, .posy = 900, .liquida = "S", .formato = "2"},
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1000, .repite = "S"},
             {.dato = "NOMBRE CUENTA CONTABLE", .posx = 400, .posy = 1000, .repite = "S"}});
    const QString ruta = s.directorio.path() + "/entrada.pdf";
    fdmInv->id_entrada = "33";
    QPointer<Tfimprentrada> w = new Tfimprentrada;
    guion.modal([&](kit::Window*) { EXPECT_TRUE(w->imprima_pdf(ruta)); });
    w->showModal(s.principal);
    vuelva(s);
    const QString texto = runTool("pdftotext", {"-layout", ruta, "-"}).simplified();
    for (const QString& esperado :
         {db.scalar("select bode_nom from bodega where bode_cod = '01'").toString(), QStringLiteral("Proveedor uno"),
          QStringLiteral("Tornillo de prueba"), QStringLiteral("Tuerca de prueba"), QStringLiteral("524.00"),
          QStringLiteral("1101"), QStringLiteral("Cuenta 1102")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // No format for the prefix, or no document (an empty prefix): the message, nothing
    // printed, the window closed.
    db.exec("delete from formatos where tido_cod = 11 and pref_pre = '0005'");
    for (const char* id : {"33", "999999"}) {
        const qsizetype mensajes = guion.texts().count("No se encontró el formato de impresión.");
        imprima<Tfimprentrada>(&TfdmInv::id_entrada, QString::fromLatin1(id));
        EXPECT_EQ(guion.texts().count("No se encontró el formato de impresión."), mensajes + 1) << id;
    }
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the goods exit

TEST_F(InventoryPrintTest, ExitPrintsOnItsFormatsPrinterWithItsAmounts) {
    movimiento(12, 40, "0003", kDia,
               {{.articulo = "P2", .cant = "2", .costo = "7", .ivaporc = "19", .iva = "19", .total = "119"},
                {.articulo = "P1", .cant = "1", .costo = "3", .ivaporc = "19", .iva = "9.5", .total = "59.5"}});
    const std::vector<Dato> datos = {
        {.dato = "TOTAL PRECIO", .posx = 1400, .posy = 100, .formato = "2"},
        {.dato = "TOTAL IVA PRECIO", .posx = 1400, .posy = 150, .formato = "2"},
        {.dato = "COSTO", .posx = 300, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "ULTIMO COSTO", .posx = 450, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "CONSUMO", .posx = 600, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "PRECIO", .posx = 750, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "TOTAL", .posx = 900, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "TOTAL PRECIO ITEM", .posx = 1050, .posy = 500, .repite = "S", .formato = "2"},
    };
    QFile cfg(s.directorio.path() + "/impresoras.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("CAJA,Printer One\n");
    cfg.close();

    struct Caso {
        const char* impresora;   // FORM_IMPRE
        const char* previsualizar;
        const char* esperada;
    };
    for (const Caso& c : {Caso{"Printer One", "NO", "Printer One"}, Caso{"printer one", "SI", "Printer One"},
                          Caso{"CAJA", "NO", "Printer Two"}}) {
        SCOPED_TRACE(c.impresora);
        formato(12, "0003", datos, {}, 10, QString::fromLatin1(c.impresora));
        ajuste(c.previsualizar);
        // With the dialog, its printer is the default one, Printer Two.
        imprima<Tfimprsalida>(&TfdmInv::id_salida, "40", Qt::Key_F2, QString(c.previsualizar) == "SI");
        EXPECT_TRUE(fdmInv->id_salida.isEmpty());
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_EQ(printers.jobs().last().printer.toLower(), QString::fromLatin1(c.esperada).toLower());
    }
    EXPECT_EQ(printers.jobs().last().title, "Salida de mercancía No. 0003000040");
    const page::Page& p = ultimo().pages.at(0);
    EXPECT_EQ(en(p, "150.00").size(), 1u);
    EXPECT_EQ(en(p, "28.50").size(), 1u);
    auto a_la_derecha = [&](int x) {
        QStringList r;
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - x * kEh) < 1e-6 && t->align == page::Align::Right)
                r << t->text;
        return r;
    };
    EXPECT_EQ(a_la_derecha(300), (QStringList{"7.00", "3.00"}));
    EXPECT_EQ(a_la_derecha(450), (QStringList{"0.00", "0.00"}));   // no entry of either article
    EXPECT_EQ(a_la_derecha(600), (QStringList{"0.00", "0.00"}));
    EXPECT_EQ(a_la_derecha(750), (QStringList{"$50.00", "$50.00"}));
    EXPECT_EQ(a_la_derecha(900), (QStringList{"$119.00", "$59.50"}));
    EXPECT_EQ(a_la_derecha(1050), (QStringList{"$100.00", "$50.00"}));

    // F10 on an id of no exit: the "0000" format with no lines.
    ajuste("NO");
    formato(12, "0000", datos, {{.tipo = "T", .posx = 600, .posy = 50, .cadena = "FORMATO 0000"}});
    imprima<Tfimprsalida>(&TfdmInv::id_salida, "999999", Qt::Key_F10);
    const page::Page& vacia = ultimo().pages.at(0);
    EXPECT_EQ(en(vacia, "FORMATO 0000").size(), 1u);
    for (auto* t : vacia.texts())
        EXPECT_EQ(t->text, "FORMATO 0000");
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- from the consultations

TEST_F(InventoryPrintTest, ConsultationsPrintTheirDocumentWithF2) {
    movimiento(11, 34, "0005", kDia, {{.articulo = "P1", .cant = "1"}});
    movimiento(12, 41, "0003", kDia, {{.articulo = "P2", .cant = "1"}});
    formato(11, "0005", {{.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"}});
    formato(12, "0003", {{.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"}});
    auto consulte = [&](auto nueva, QString TfdmInv::*traspaso, const char* id) {
        fdmInv->*traspaso = QString::fromLatin1(id);
        auto w = abra(s, nueva());
        ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        tecla(w->DBGridEh1, Qt::Key_F2);
        vuelva(s);
    };
    consulte([] { return new Tfedtentrada; }, &TfdmInv::id_entrada, "34");
    consulte([] { return new Tfedtsalidas; }, &TfdmInv::id_salida, "41");
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(printers.jobs()[0].title, "Entrada de mercancía No. 0005000034");
    EXPECT_EQ(formatos::en(printers.jobs()[0].document.pages[0], "P1").size(), 1u);
    EXPECT_EQ(printers.jobs()[1].title, "Salida de mercancía No. 0003000041");
    EXPECT_EQ(formatos::en(printers.jobs()[1].document.pages[0], "P2").size(), 1u);
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.texts().join('|').toStdString();
}

TEST_F(InventoryPrintTest, DemoFormatsPrintEachDocument) {
    ajuste_saldos(13, "0000", "000013", {{"P1", "0", "3", "10"}});
    movimiento(11, 35, "0005", kDia, {{.articulo = "P1", .cant = "1", .total = "10"}});
    movimiento(12, 42, "0003", kDia, {{.articulo = "P2", .cant = "1", .total = "20"}});
    imprima<Tfimprajuste>(&TfdmInv::id_ajuste, "13");
    imprima<Tfimprentrada>(&TfdmInv::id_entrada, "35", Qt::Key_F10);
    imprima<Tfimprsalida>(&TfdmInv::id_salida, "42", Qt::Key_F10);
    ASSERT_EQ(printers.jobs().size(), 3);
    const struct {
        const char* titulo;
        const char* articulo;
        const char* total;
    } esperados[] = {{"AJUSTE DE SALDOS", "P1", "$30.00"}, {"ENTRADA DE MERCANCIA", "P1", "$10.00"},
                     {"SALIDA DE MERCANCIA", "P2", "$20.00"}};
    for (int i = 0; i < 3; ++i) {
        const page::Page& p = printers.jobs()[i].document.pages.at(0);
        EXPECT_EQ(en(p, esperados[i].titulo).size(), 1u);
        EXPECT_EQ(en(p, esperados[i].articulo).size(), 1u) << esperados[i].titulo;
        EXPECT_FALSE(en(p, esperados[i].total).empty()) << esperados[i].titulo;
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

// The entry's demo format prints its lines under their column headings and its totals
// beside their labels, each in a box of its own: subtotal + VAT is the total with VAT and
// subtotal + consumption tax the total with it, for three lines of nine-digit amounts.
TEST_F(InventoryPrintTest, TheEntrysDemoFormatPrintsHeadingsAndTotalsThatAddUp) {
    movimiento(11, 36, "0000", kDia,
               {{.articulo = "P1", .cant = "1", .costo = "100000000", .ivaporc = "19", .iva = "19000000",
                 .total = "120000000", .consumo = "1000000"},
                {.articulo = "P2", .cant = "1", .costo = "200000000", .ivaporc = "19", .iva = "38000000",
                 .total = "240000000", .consumo = "2000000"},
                {.articulo = "P3", .cant = "1", .costo = "300000000", .ivaporc = "5", .iva = "15000000",
                 .total = "318000000", .consumo = "3000000"}});
    imprima<Tfimprentrada>(&TfdmInv::id_entrada, "36");
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Document& d = ultimo();
    hoja::dentro(d);
    hoja::sin_encimar(d);
    const page::Page& p = d.pages.at(0);
    for (const char* t : {"CODIGO", "DESCRIPCION", "CANTIDAD", "COSTO", "IVA", "TOTAL", "Bodega:", "Tercero:"})
        EXPECT_EQ(en(p, t).size(), 1u) << t;
    // The amount printed beside a label, on its baseline.
    auto monto = [&p](const char* etiqueta) {
        for (const page::TextOp* l : p.texts())
            if (l->text == QString::fromUtf8(etiqueta))
                for (const page::TextOp* t : p.texts())
                    if (t->align == page::Align::Right && std::abs(t->at.y() - l->at.y()) < 1e-6 && t->left() > l->right())
                        return Decimal::parse(QString(t->text).remove(QLatin1Char(',')).remove(QLatin1Char('$')));
        ADD_FAILURE() << etiqueta;
        return std::optional<Decimal>();
    };
    const auto sub = monto("Subtotal:"), iva = monto("IVA:"), con_iva = monto("Total con IVA:"),
               consumo = monto("Imp. consumo:"), con_consumo = monto("Total con consumo:");
    ASSERT_TRUE(sub && iva && con_iva && consumo && con_consumo);
    EXPECT_EQ(*sub, dec("600000000"));
    EXPECT_EQ(*iva, dec("72000000"));
    EXPECT_EQ(*sub + *iva, *con_iva);
    EXPECT_EQ(*sub + *consumo, *con_consumo);
    EXPECT_EQ(*consumo, dec("6000000"));
}

} // namespace
