// The transfer, reservation, assembly and disassembly prints: IMPR_TRASFERENCIA,
// IMPR_RESERVA, IMPR_ENSAMBLE and IMPR_DESENSAMBLE over real documents, and their print
// windows on their formats (pages recorded by the printer script): each window's items and
// passes, header items reading the row the detail stands on, items printed at their own
// place on every line, the printers, the annulled stamp, hand-offs and missing formats,
// also from the consultations, and the demo formats.

#include "inventory_print_fixture.h"

#include <functional>

namespace {

// One document line, shared by the four kinds of document, with amounts as text so that a value
// like 0.55 reaches dec() exactly as written. The defaults make a lone article a full line: one
// unit, with no cost or tax. Designated initialisers must follow the order of the fields, so
// moving a field breaks the calls that name it. The texts are bare pointers and must outlive the
// insert.
struct LineaDoc {
    const char* articulo = "P1";
    const char* cant = "1";
    const char* costo = "0";
    const char* ivaporc = "0";
    const char* iva = "0";
    const char* total = "0";
    const char* consumo = "0";
    const char* codbar = "";
    const char* peso = "0";
};

// Needed for accented texts: read as Latin-1, "mercancía" would become other characters and no
// title would match.
QString txt(const char* t) { return QString::fromUtf8(t); }

class DocumentPrintTest : public InventoryPrintTest {
protected:
    // Pads the id to six digits: 51 gives "000051", which after prefix 0001 makes the "0001000051"
    // expected in the titles.
    static QString numero(int id) { return QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')); }

    // A transfer from warehouse 01 to 02 of third party 800.
    void traslado(int id, const QString& prefijo, const QDate& fecha, const std::vector<LineaDoc>& lineas,
                  const QString& obs = {}, const char* anulado = "N") {
        // Empty observations go in as an empty fb::Value instead of as empty text. The warehouses,
        // third party and reference are fixed here, and the tests expect these same values in the
        // prints.
        db.exec("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, "
                "terc_nit, tran_conc, tran_refer, tran_obs) values (?, ?, '01', '02', ?, ?, '800', 'Traslado', "
                "'REF-7', ?)",
                {id, prefijo, numero(id), fecha, obs.isEmpty() ? fb::Value() : fb::Value(obs)});
        // Lines are numbered from 1 in the order given. The expected rows begin with these
        // numbers, so the order of the vector matters.
        int item = 0;
        for (const auto& l : lineas)
            db.exec("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_codbar, tras_cant, "
                    "tras_unidad, tras_factor, tras_costo, tras_ivaporc, tras_ivamonto, tras_total, tras_consumo) "
                    "values (?, ?, ?, ?, ?, 'UND', 1, ?, ?, ?, ?, ?)",
                    {id, ++item, txt(l.articulo), txt(l.codbar), dec(l.cant), dec(l.costo), dec(l.ivaporc),
                     dec(l.iva), dec(l.total), dec(l.consumo)});
        // The annulled flag is written last, so the lines are entered while the document does not
        // yet carry the caller's value.
        db.exec("update trasferencias set tran_anulado = ? where tran_id = ?", {txt(anulado), id});
    }
    // A reservation in warehouse 01 of third party 800; lines in their own warehouse 02.
    void reserva(int id, const QString& prefijo, const std::vector<LineaDoc>& lineas, const QString& obs = {},
                 const char* anulado = "N", const char* nombre = "") {
        // The due date is fixed, and the reservation print expects it as 2024/03/15. An empty
        // nombre is stored as empty text, and IMPR_RESERVA then gives the name of third party 800.
        db.exec("insert into reservas (rese_id, pref_pre, rese_numero, rese_fecha, rese_vence, rese_conc, rese_refer, "
                "rese_nomterc, terc_nit, bode_cod, rese_obs, rese_anulado) "
                "values (?, ?, ?, ?, '2024-03-15', 'Separado', 'REF-R', ?, '800', '01', ?, ?)",
                {id, prefijo, numero(id), kDia, txt(nombre), obs.isEmpty() ? fb::Value() : fb::Value(obs),
                 txt(anulado)});
        int item = 0;
        // Lines use only article, barcode and quantity from LineaDoc. Warehouse 02 on them against
        // 01 in the header lets a test tell BODITEM from CODBODEGA.
        for (const auto& l : lineas)
            db.exec("insert into reservas_detalle (rese_id, rsde_item, arti_cod, rsde_codbar, bode_cod, rdse_cant, "
                    "rsde_unidad, rsde_obs) values (?, ?, ?, ?, '02', ?, 'UND', 'Nota de la línea')",
                    {id, ++item, txt(l.articulo), txt(l.codbar), dec(l.cant)});
    }
    // An assembly (tipo 15) or disassembly (16) in warehouse 01 of product `producto`
    // (its code or a barcode); assemblies by operator 1 on machine 1, remnant R1.
    void produccion(int tipo, int id, const QString& prefijo, const char* producto, const char* cant,
                    const char* costo, const std::vector<LineaDoc>& lineas, const char* anulado = "N") {
        // Any tipo other than 15 is entered as a disassembly. The costo argument is stored only
        // for assemblies, so the value passed for a disassembly has no effect.
        if (tipo == 15) {
            // Only ensa_codbar receives the product, whether a code or a barcode. The article
            // behind it is found by the database, which is why "7701" comes back from the
            // procedure as P3.
            db.exec("insert into ensambles (ensa_id, pref_pre, ensa_numero, ensa_fecha, bode_cod, ensa_codbar, "
                    "ensa_cant, ensa_unidad, ensa_costo, ensa_codretal, ensa_cantretal, ensa_peso, ensa_oper, "
                    "ensa_maquina, ensa_conc) values (?, ?, ?, ?, '01', ?, ?, 'UND', ?, 'R1', 1.5, 12.25, 1, 1, "
                    "'Armado')",
                    {id, prefijo, numero(id), kDia, txt(producto), dec(cant), dec(costo)});
            int item = 0;
            for (const auto& l : lineas)
                db.exec("insert into ensambles_detalle (ensa_id, esde_item, arti_cod, esde_codbar, bode_cod, "
                        "esde_cant, esde_unidad, esde_factor, esde_costo, esde_total, esde_ivaporc, esde_ivamonto, "
                        "esde_consumo, esde_peso) values (?, ?, ?, ?, '01', ?, 'UND', 1, ?, ?, ?, ?, ?, ?)",
                        {id, ++item, txt(l.articulo), txt(l.codbar), dec(l.cant), dec(l.costo), dec(l.total),
                         dec(l.ivaporc), dec(l.iva), dec(l.consumo), dec(l.peso)});
            db.exec("update ensambles set ensa_anulado = ? where ensa_id = ?", {txt(anulado), id});
        } else {
            db.exec("insert into desensambles (dese_id, pref_pre, dese_numero, dese_fecha, bode_cod, dese_codbar, "
                    "dese_cant, dese_unidad, dese_conc) values (?, ?, ?, ?, '01', ?, ?, 'UND', 'Despiece')",
                    {id, prefijo, numero(id), kDia, txt(producto), dec(cant)});
            int item = 0;
            // The tax, consumption and weight of a LineaDoc are not stored for a disassembly;
            // setting them on such a line changes nothing.
            for (const auto& l : lineas)
                db.exec("insert into desensambles_detalle (dese_id, dede_item, arti_cod, dede_codbar, bode_cod, "
                        "dede_cant, dede_unidad, dede_costo, dede_total) values (?, ?, ?, ?, '01', ?, 'UND', ?, ?)",
                        {id, ++item, txt(l.articulo), txt(l.codbar), dec(l.cant), dec(l.costo), dec(l.total)});
            db.exec("update desensambles set dese_anulado = ? where dese_id = ?", {txt(anulado), id});
        }
    }
    void SetUp() override {
        // The base fixture is set up before rows are added to its database.
        InventoryPrintTest::SetUp();
        // R1, operator 1 and machine 1 are the values that produccion writes into every assembly,
        // so the three rows are here before any test enters one.
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) "
                "values ('R1', 'Retal de lamina galvanizada', 'UND', 0)");
        // Works whether or not operator 1 is already there, and in both cases leaves the name the
        // tests expect.
        db.exec("update or insert into ensamble_operario (enop_id, enop_nombre) values (1, 'Operario uno') "
                "matching (enop_id)");
        db.exec("update or insert into ensamble_maquina (enma_id, enma_nombre) values (1, 'Prensa') matching (enma_id)");
    }
    // Rows of a procedure as "column|column|...", values in their plainest text.
    QStringList filas(const char* sql, int id, const QStringList& columnas) {
        // The statement must have exactly one parameter, the document id. Columns are read by
        // name, so the expected strings do not depend on the column order of the procedure.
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
    // Picks the right-aligned texts anchored at grid column x, in the order the page lists them.
    // The tolerance allows for rounding when grid units are turned into page units with kEh.
    static QStringList derecha(const page::Page& p, int x) {
        QStringList r;
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - x * kEh) < 1e-6 && t->align == page::Align::Right)
                r << t->text;
        return r;
    }
    // Unlike derecha, takes texts of any alignment. The heights come back in page units, so they
    // are compared with a grid height times kEv.
    static std::vector<double> ys(const page::Page& p, int x) {
        std::vector<double> r;
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - x * kEh) < 1e-6)
                r.push_back(t->at.y());
        return r;
    }
};

// ---------------------------------------------------------------- the procedures

TEST_F(DocumentPrintTest, ProceduresGiveOneRowPerLineWithTheirHeaderAndSums) {
    // Last costs before the transfer: P2 500, P3 0.55; P1 has none.
    movimiento(11, 901, "0000", kDia.addDays(-5),
               {{.articulo = "P2", .cant = "10", .costo = "500"}, {.articulo = "P3", .cant = "10", .costo = "0.55"}});
    db.exec("update articulo set arti_precio = 10 where arti_cod = 'P1'");
    db.exec("update articulo set arti_precio = 5.5 where arti_cod = 'P2'");
    // P1 and P3 carry no cost of their own. P3 still has a last cost of 0.55 from the movement
    // above, which separates the columns based on last cost from those based on the line.
    traslado(50, "0001", kDia,
             {{.articulo = "P1", .cant = "3"},
              {.articulo = "P2", .cant = "2", .costo = "500", .ivaporc = "19", .iva = "190", .total = "1190"},
              {.articulo = "P3", .cant = "1"}});
    EXPECT_EQ(filas("select * from impr_trasferencia(?)", 50,
                    {"ITEM", "BODITEM", "ULTCOSTO", "IVAMONTOU", "TOTALULT", "COSTOMASIVAITEM", "PRECIO"}),
              (QStringList{"1|01|0|0|0|0|10", "2|01|500|190|1190|1190|5.5", "3|01|0.55|0|0.55|0|0"}));
    // Document sums repeat on each of the three rows. TOTALDOCULT adds the lines at last cost, 0 +
    // 1190 + 0.55 = 1190.55, while TOTALDOC stays at 1190.
    EXPECT_EQ(filas("select * from impr_trasferencia(?)", 50,
                    {"TOTALDOC", "IVATOTAL", "TOTALDOCULT", "IVATOTALULT", "TOTALMASIMP", "CODBODORI", "CODBODDES",
                     "NIT", "NOMTERC"}),
              QStringList(3, "1190|190|1190.55|190|1190|01|02|800|Proveedor uno"));

    // Reservation: the third party's name without one of its own; lines without batch.
    reserva(60, "0002", {{.articulo = "P1", .cant = "2"}, {.articulo = "P2", .cant = "1.5"}});
    reserva(61, "0002", {{.articulo = "P1"}}, {}, "N", "Cliente reservado");
    // The reservation's lines are entered without a price: 10 and 5.5 are the article prices set
    // above.
    EXPECT_EQ(filas("select * from impr_reserva(?)", 60,
                    {"ITEM", "CANT", "BODITEM", "LOTE", "PRECIO", "OBSITEM", "NOMTERCERO", "CODBODEGA"}),
              (QStringList{"1|2|02||10|Nota de la línea|Proveedor uno|01",
                           "2|1.5|02||5.5|Nota de la línea|Proveedor uno|01"}));
    EXPECT_EQ(filas("select * from impr_reserva(?)", 61, {"NOMTERCERO"}), QStringList{"Cliente reservado"});

    // Assembly: the product typed as a barcode, its cost total; at cost 0 the lines' totals.
    db.exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad, coba_activo) "
            "values ('7701', 'P3', 'Barra', 'UND', 'S')");
    const std::vector<LineaDoc> componentes = {
        {.articulo = "P1", .cant = "2", .costo = "50", .ivaporc = "19", .iva = "19", .total = "100",
         .consumo = "8", .peso = "1.5"},
        {.articulo = "P2", .cant = "1", .costo = "30", .total = "30"}};
    // Both assemblies share the same components. The first totals 2.5 * 40 = 100; the second has
    // cost 0 and falls back on its lines, 100 + 30 = 130.
    produccion(15, 70, "0001", "7701", "2.5", "40", componentes);
    produccion(15, 71, "0001", "P3", "3", "0", componentes);
    // PRODCODBAR keeps the barcode as typed next to the article found for it. DESCRETAL holds just
    // the first 20 characters of the 27 in R1's description.
    EXPECT_EQ(filas("select * from impr_ensamble(?)", 70,
                    {"PRODARTI", "PRODCODBAR", "PRODDES", "PRODCANT", "TOTENSAMBLE", "OPERARIO", "MAQUINA", "CODRETAL",
                     "DESCRETAL", "CANTRETAL", "PESOTOTAL", "ITEM", "PESO", "CONSUMO"}),
              (QStringList{"P3|7701|Arandela|2.5|100|Operario uno|Prensa|R1|Retal de lamina galv|1.5|12.25|1|1.5|8",
                           "P3|7701|Arandela|2.5|100|Operario uno|Prensa|R1|Retal de lamina galv|1.5|12.25|2|0|0"}));
    EXPECT_EQ(filas("select * from impr_ensamble(?)", 71, {"TOTENSAMBLE"}), QStringList(2, "130"));

    // Disassembly: the sum of its lines, no taxes on them.
    produccion(16, 80, "0001", "P3", "3", "0",
               {{.articulo = "P1", .cant = "1", .costo = "10", .total = "10", .codbar = "007A"},
                {.articulo = "P2", .cant = "1", .costo = "15", .total = "15"}});
    // The total, 10 + 15 = 25, stands on both rows. The second line was entered without a barcode
    // and gives an empty CODBAR.
    EXPECT_EQ(filas("select * from impr_desensamble(?)", 80,
                    {"PRODARTI", "TOTENSAMBLE", "CODBAR", "IVAPORC", "IVAMONTO", "CONSUMO", "ARTIDES"}),
              (QStringList{"P3|25|007A|0|0|0|Tornillo de prueba", "P3|25||0|0|0|Tuerca de prueba"}));

    // An unknown document must give no row at all, not a single row of empty columns.
    for (const char* proc : {"select * from impr_trasferencia(?)", "select * from impr_reserva(?)",
                              "select * from impr_ensamble(?)", "select * from impr_desensamble(?)"})
        EXPECT_TRUE(filas(proc, 999999, {"PREF"}).isEmpty()) << proc;
}

// ---------------------------------------------------------------- the transfer

TEST_F(DocumentPrintTest, TransferPrintsItsTotalsWarehousesAndObservations) {
    movimiento(11, 901, "0000", kDia.addDays(-5),
               {{.articulo = "P2", .cant = "10", .costo = "500"}, {.articulo = "P3", .cant = "10", .costo = "0.55"}});
    db.exec("update articulo set arti_precio = 10 where arti_cod = 'P1'");
    db.exec("update articulo set arti_precio = 5.5 where arti_cod = 'P2'");
    // The sentence has 61 characters; four of them cut at 200 end inside the word "mercancía".
    // That is far more than one line of the column holds, so wrapping has to happen.
    const QString obs = QString("Traslado de mercancía entre bodegas para reponer existencias ").repeated(4).left(200);
    traslado(51, "0001", kDia,
             {{.articulo = "P1", .cant = "3"},
              {.articulo = "P2", .cant = "2", .costo = "500", .ivaporc = "19", .iva = "190", .total = "1190"},
              {.articulo = "P3", .cant = "1"}},
             obs);
    // The checks find items by their x. The three sums at 1400 are told apart by their order, and
    // the first and last items at x 100 by their height.
    formato(13, "0001",
            {{.dato = "SUBTOTAL DOCUMENTO", .posx = 1400, .posy = 100, .formato = "2"},
             {.dato = "SUBTOTAL DOCUMENTO ULTIMO", .posx = 1400, .posy = 150, .formato = "2"},
             {.dato = "TOTAL PRECIO", .posx = 1400, .posy = 200, .formato = "2"},
             {.dato = "COD BODEGA ORIGEN", .posx = 100, .posy = 100},
             {.dato = "FECHA LETRAS", .posx = 600, .posy = 100},
             {.dato = "OBSERVACIONES", .posx = 100, .posy = 250, .longitud = 30},
             {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S"},
             {.dato = "CODBODORI", .posx = 300, .posy = 500, .repite = "S"},
             {.dato = "ULTIMO COSTO", .posx = 800, .posy = 500, .repite = "S", .formato = "2"},
             {.dato = "TOTAL ITEM MAS IVA", .posx = 1000, .posy = 500, .repite = "S", .formato = "2"},
             {.dato = "CODBODORI", .posx = 700, .posy = 150}});   // a line's name in the header

    // The id travels to the window through this member of fdmInv, which must be empty again
    // afterwards so that the id does not linger for a later window.
    imprima<Tfimprtrasferen>(&TfdmInv::id_traslado, "51");
    EXPECT_TRUE(fdmInv->id_traslado.isEmpty());
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, txt("Trasferencia mercancía No. 0001000051"));
    const page::Page& p = ultimo().pages.at(0);
    // The first sum is 2 * 500 without tax, and the second adds P3's last cost of 0.55. The third
    // goes by sale price: 3 * 10 + 2 * 5.5 = 41, as P3 has no price.
    EXPECT_EQ(derecha(p, 1400), (QStringList{"1,000.00", "1,000.55", "41.00"}));
    // The origin once in the header, on every line at the line's offset; no line numbers,
    // no date in words.
    EXPECT_EQ(en_x(p, 100 * kEh).first(), "01");
    EXPECT_EQ(en_x(p, 300 * kEh), (QStringList{"01", "01", "01"}));
    // The line step is 40 grid units, so the three lines stand at 500, 540 and 580.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(ys(p, 300)[size_t(i)], (500 + 40 * i) * kEv, 1e-9);
    EXPECT_TRUE(en_x(p, 50 * kEh).isEmpty());
    EXPECT_TRUE(en_x(p, 600 * kEh).isEmpty());
    EXPECT_TRUE(en_x(p, 700 * kEh).isEmpty());
    // The last cost prints for P3 although its line has no cost, while the total with tax goes by
    // the line and gives zero. Both carry the currency sign that the header sums lack.
    EXPECT_EQ(derecha(p, 800), (QStringList{"$0.00", "$500.00", "$0.55"}));
    EXPECT_EQ(derecha(p, 1000), (QStringList{"$0.00", "$1,190.00", "$0.00"}));
    // The observations wrapped within x 100 .. 400.
    QStringList bloque;
    // The origin warehouse shares x 100 but stands at y 100; the height test leaves it out.
    for (auto* t : p.texts())
        if (std::abs(t->at.x() - 100 * kEh) < 1e-6 && t->at.y() > 200 * kEv) {
            EXPECT_LE(t->right(), 400 * kEh + 1e-9) << t->text.toStdString();
            bloque << t->text;
        }
    EXPECT_GT(bloque.size(), 2);
    // Joining the pieces with blanks undoes the wrapping, so any word dropped or printed twice at
    // a line break would show.
    EXPECT_EQ(bloque.join(' ').simplified(), obs.simplified());
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(DocumentPrintTest, HeaderItemsReadTheRowTheDetailStandsOn) {
    // 25 lines of articles weighing 1 .. 25 kg.
    std::vector<LineaDoc> lineas;
    // LineaDoc keeps only a pointer to the code, so these byte arrays must live until traslado has
    // run. A temporary would leave the pointer dangling.
    std::vector<QByteArray> codigos;
    for (int i = 1; i <= 25; ++i)
        codigos.push_back(QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1());
    for (int i = 1; i <= 25; ++i) {
        // The weight is stored as i * 1000 and printed divided by 1000: W11 holds 11000 and prints
        // 11.00. Each printed weight thus tells which line was read.
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) "
                "values (?, 'Peso', 'UND', 0, ?)",
                {QString::fromLatin1(codigos[size_t(i - 1)]), i * 1000});
        lineas.push_back({.articulo = codigos[size_t(i - 1)].constData()});
    }
    traslado(52, "0001", kDia, lineas);
    // The same item stands in the header and in the final pass, at different x, so the test sees
    // which line each of them reads.
    const std::vector<Dato> datos = {
        {.dato = "PESO UNIT", .posx = 1400, .posy = 100, .formato = "2"},
        {.dato = "PESO UNIT", .posx = 1200, .posy = 1500, .liquida = "S", .formato = "2"},
        {.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"},
    };
    struct Caso {
        const char* paginas;
        std::vector<QStringList> encabezados;   // per page
        const char* final;
        int pagina_final;
    };
    for (const Caso& c :
         {Caso{"S", {QStringList{"1.00"}, QStringList{"11.00"}, QStringList{"21.00"}}, "25.00", 2},
          Caso{"N", std::vector<QStringList>{QStringList{"1.00"}}, "11.00", 0}}) {
        SCOPED_TRACE(c.paginas);
        formato(13, "0001", datos, {}, 10, {}, QString::fromLatin1(c.paginas));
        imprima<Tfimprtrasferen>(&TfdmInv::id_traslado, "52");
        const page::Document& d = ultimo();
        ASSERT_EQ(d.pageCount(), int(c.encabezados.size()));
        for (size_t i = 0; i < c.encabezados.size(); ++i)
            EXPECT_EQ(derecha(d.pages[i], 1400), c.encabezados[i]) << i;
        // The final item must stand on one page only, so the column is expected to be empty on the
        // others.
        for (size_t i = 0; i < c.encabezados.size(); ++i)
            EXPECT_EQ(derecha(d.pages[i], 1200),
                      int(i) == c.pagina_final ? QStringList{txt(c.final)} : QStringList()) << i;
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(DocumentPrintTest, TransferAndReservationPrintOnTheFormatsOwnPrinter) {
    traslado(53, "0001", kDia, {{.articulo = "P1"}});
    reserva(62, "0002", {{.articulo = "P2"}});
    const std::vector<Dato> datos = {{.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"}};
    // Only the formats of the documents' own prefixes name a printer. The 0000 formats give none,
    // so a job on Printer One shows that the right format was read.
    formato(13, "0001", datos, {}, 10, "Printer One");
    formato(17, "0002", datos, {}, 10, "Printer One");
    formato(13, "0000", datos);
    formato(17, "0000", datos);
    // Each round prints one transfer and one reservation, first without and then with the preview,
    // which makes the four jobs counted after the loop.
    for (const char* previsualizar : {"NO", "SI"}) {
        SCOPED_TRACE(previsualizar);
        ajuste(previsualizar);
        const bool dialogo = QString(previsualizar) == "SI";   // its printer: the default, Printer Two
        // F2 and Return both print: the transfer is sent with one and the reservation with the
        // other.
        imprima<Tfimprtrasferen>(&TfdmInv::id_traslado, "53", Qt::Key_F2, dialogo);
        EXPECT_EQ(printers.jobs().last().printer, "Printer One");
        imprima<Tfimprreserva>(&TfdmInv::id_reserva, "62", Qt::Key_Return, dialogo);
        EXPECT_EQ(printers.jobs().last().printer, "Printer One");
        EXPECT_EQ(printers.jobs().last().title, txt("Reserva de mercancía No. 00020000") + "62");
    }
    ASSERT_EQ(printers.jobs().size(), 4);
    // F10 prints nothing in either window.
    ajuste("NO");
    for (auto abra_con_f10 : std::vector<std::function<void()>>{
             [&] {
                 fdmInv->id_traslado = "53";
                 QPointer<Tfimprtrasferen> w = new Tfimprtrasferen;
                 // The keys have to be queued before showModal, which does not return until the
                 // window closes. Escape closes it, since F10 alone is not expected to print.
                 guion.modal([](kit::Window* v) {
                     QTest::keyClick(v, Qt::Key_F10);
                     QTest::keyClick(v, Qt::Key_Escape);
                 });
                 w->showModal(s.principal);
             },
             [&] {
                 fdmInv->id_reserva = "62";
                 QPointer<Tfimprreserva> w = new Tfimprreserva;
                 guion.modal([](kit::Window* v) {
                     QTest::keyClick(v, Qt::Key_F10);
                     QTest::keyClick(v, Qt::Key_Escape);
                 });
                 w->showModal(s.principal);
             }}) {
        // Each lambda sets the id itself and opens its window directly, because this check sends
        // two keys of its own and expects no job.
        abra_con_f10();
        vuelva(s);
    }
    EXPECT_EQ(printers.jobs().size(), 4);
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- the reservation

TEST_F(DocumentPrintTest, ReservationItemsAtTheirPlaceAndPerPass) {
    // 120 characters against a length of 60: the item must keep only the first half.
    const QString obs = QString("0123456789").repeated(12);
    reserva(63, "0002", {{.articulo = "P1"}, {.articulo = "P2"}, {.articulo = "P3"}}, obs);
    // The warehouse items repeat with the detail but stand at y 300, away from the lines at 600.
    // Copies that moved with the lines would appear at 340 and 380.
    formato(17, "0002",
            {{.dato = "BODEGA", .posx = 100, .posy = 300, .repite = "S"},
             {.dato = "COD BODEGA", .posx = 50, .posy = 300, .repite = "S"},
             {.dato = "ARTICULO", .posx = 100, .posy = 600, .repite = "S"},
             {.dato = "LOTE", .posx = 300, .posy = 600, .repite = "S"},
             {.dato = "REFERENCIA", .posx = 500, .posy = 600, .repite = "S"},
             {.dato = "REFERENCIA", .posx = 500, .posy = 100},
             {.dato = "VENCE", .posx = 700, .posy = 100},
             {.dato = "OBSERVACIONES", .posx = 100, .posy = 200, .longitud = 60},
             {.dato = "PRECIO", .posx = 1400, .posy = 600, .repite = "S", .formato = "2"}});
    imprima<Tfimprreserva>(&TfdmInv::id_reserva, "63");
    EXPECT_TRUE(fdmInv->id_reserva.isEmpty());
    const page::Page& p = ultimo().pages.at(0);
    // Read from the table, so the test holds whatever name the warehouse has.
    const QString bodega = db.scalar("select bode_nom from bodega where bode_cod = '01'").toString();
    // The warehouse three times over itself at y 300; the lines a line step apart.
    EXPECT_EQ(en_x(p, 100 * kEh).mid(0, 4), (QStringList{obs.left(60), bodega, "P1", bodega}));
    // Counted by x and y together, since column 100 also holds the articles and the observations.
    for (const char* x : {"COD BODEGA", "BODEGA"}) {
        const int posx = QString(x) == "BODEGA" ? 100 : 50;
        int veces = 0;
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - posx * kEh) < 1e-6 && std::abs(t->at.y() - 300 * kEv) < 1e-9)
                ++veces;
        EXPECT_EQ(veces, 3) << x;
    }
    // The first line stands exactly at the item's own height. The next two add a step of 40 each,
    // so they are compared with a tolerance.
    EXPECT_EQ(en(p, "P1").front()->at.y(), 600 * kEv);
    EXPECT_NEAR(en(p, "P2").front()->at.y(), 640 * kEv, 1e-9);
    EXPECT_NEAR(en(p, "P3").front()->at.y(), 680 * kEv, 1e-9);
    EXPECT_TRUE(en_x(p, 300 * kEh).isEmpty());   // reservation lines keep no batch
    // The reference on every line and not in the header.
    EXPECT_EQ(en_x(p, 500 * kEh), (QStringList{"REF-R", "REF-R", "REF-R"}));
    // Three texts in the column are not enough proof: one could be the header copy at y 100. Their
    // heights show that all belong to the detail.
    for (double y : ys(p, 500))
        EXPECT_GE(y, 600 * kEv - 1e-9);
    EXPECT_EQ(en_x(p, 700 * kEh), QStringList{"2024/03/15"});
    // The observations cut to their 60 characters, on one line.
    EXPECT_EQ(en(p, obs.left(60)).size(), 1u);
    // This test sets no prices, so these are the ones the articles already have.
    EXPECT_EQ(derecha(p, 1400), (QStringList{"$50.00", "$50.00", "$0.00"}));
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- assembly and disassembly

TEST_F(DocumentPrintTest, AssemblyItemsTotalsAndVoucherLines) {
    std::vector<LineaDoc> lineas = {{.articulo = "P1", .cant = "2", .costo = "50", .ivaporc = "19", .iva = "19",
                                     .total = "100", .consumo = "8", .codbar = "007A"}};
    // Twelve lines take more than one page, which tells document sums from running ones. The tax
    // is 19 + 11 * 1 = 30 for the document but only 28 after the ten lines of page 1.
    for (int i = 0; i < 11; ++i)
        lineas.push_back({.articulo = "P2", .cant = "1", .ivaporc = "10", .iva = "1", .total = "10"});
    produccion(15, 7, "0001", "P3", "2.5", "40", lineas);
    produccion(15, 8, "0001", "P3", "3", "40", {{.articulo = "P1"}});
    // Document 7 gets two voucher lines and document 8 none, for the comparison at the end.
    comprobante(15, 7, 2);
    const std::vector<Dato> datos = {
        {.dato = "IVA TOTAL", .posx = 1400, .posy = 100, .formato = "2"},
        {.dato = "CANTIDAD RETAL", .posx = 1400, .posy = 150, .formato = "3"},
        {.dato = "CANTIDAD PRODUCTO", .posx = 100, .posy = 100},
        {.dato = "TOTAL ENSAMBLE", .posx = 1400, .posy = 200, .formato = "2"},
        {.dato = "TOTAL", .posx = 1400, .posy = 250, .formato = "2"},
        {.dato = "OPERARIO", .posx = 400, .posy = 100},
        {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S"},
        {.dato = "ITEM ", .posx = 70, .posy = 500, .repite = "S"},
        {.dato = "CODIGO COMP", .posx = 150, .posy = 500, .repite = "S"},
        {.dato = "TOTAL ITEM CON IMPTOS", .posx = 1400, .posy = 500, .repite = "S", .formato = "2"},
        {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1000, .repite = "S"},
        {.dato = "NOMBRE CUENTA CONTABLE", .posx = 300, .posy = 1000, .repite = "S"},
        {.dato = "AUXILIAR CENTRO CONTABLE", .posx = 600, .posy = 1000, .repite = "S"},
    };
    formato(15, "0001", datos);
    imprima<Tfimprensamble>(&TfdmInv::id_ensamble, "7");
    EXPECT_TRUE(fdmInv->id_ensamble.isEmpty());
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Ensamble No. 0001000007");
    const page::Document& d = ultimo();
    ASSERT_GE(d.pageCount(), 2);
    // The header items come first in column 1400; mid(0, 3) leaves out the line totals that follow
    // them. The assembly total is 2.5 * 40 = 100, and the remnant shows three decimals because of
    // its format.
    const page::Page& p = d.pages[0];
    // Sums over every line already on page 1, amounts in currency style.
    EXPECT_EQ(derecha(p, 1400).mid(0, 3), (QStringList{"$30.00", "$1.500", "$100.00"}));
    EXPECT_EQ(en_x(p, 100 * kEh).first(), "2.5");
    EXPECT_EQ(en_x(p, 400 * kEh), QStringList{"Operario uno"});
    // "ITEM" numbers the lines; "ITEM " and the disassembly's "TOTAL" are not this window's.
    EXPECT_EQ(en_x(p, 50 * kEh).mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(en_x(p, 70 * kEh).isEmpty());
    // A line total here adds both taxes: 100 + 19 + 8 = 127 for the first line and 10 + 1 = 11 for
    // the others. Page 1 holds ten lines, hence one of the first and nine of the rest.
    EXPECT_EQ(derecha(p, 1400).count("$127.00"), 1);
    EXPECT_EQ(derecha(p, 1400).count("$11.00"), 9);
    EXPECT_EQ(en_x(p, 150 * kEh).first(), "007A");
    // TOTAL is the only item placed at y 250, so that height must stay empty on every page. Its
    // column would not do, as other items share it.
    for (const page::Page& q : d.pages)
        for (auto* t : q.texts())
            EXPECT_GT(std::abs(t->at.y() - 250 * kEv), 1e-9) << t->text.toStdString();
    // The voucher lines with their account names, no sub-centre.
    QStringList cuentas;
    // Gathered over all pages, so the check does not depend on which page the voucher lines fall.
    for (const page::Page& q : d.pages)
        cuentas << en_x(q, 300 * kEh);
    EXPECT_EQ(cuentas, (QStringList{"Cuenta 1101", "Cuenta 1102"}));
    for (const page::Page& q : d.pages)
        EXPECT_TRUE(en_x(q, 600 * kEh).isEmpty());

    // Without a voucher, no accounting lines; a whole quantity prints without decimals.
    imprima<Tfimprensamble>(&TfdmInv::id_ensamble, "8");
    const page::Page& sin = ultimo().pages.at(0);
    EXPECT_EQ(en_x(sin, 100 * kEh).first(), "3");
    // Column 300 holds nothing but account names, so an empty column means that no voucher line
    // was printed.
    EXPECT_TRUE(en_x(sin, 300 * kEh).isEmpty());
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(DocumentPrintTest, DisassemblyItemsAndWhatItDoesNotPrint) {
    // The second line's total, 1500, is not its quantity times its cost, 15. The printed 1,510.00
    // is 10 + 1500, so the window adds the totals as stored.
    produccion(16, 9, "0001", "P3", "3", "0",
               {{.articulo = "P1", .cant = "1", .costo = "10", .total = "10", .codbar = "007A"},
                {.articulo = "P2", .cant = "1", .costo = "15", .total = "1500"}});
    // The voucher has two lines, so the empty columns for names, third parties and sub-centres
    // below come from the window and not from a lack of rows.
    comprobante(16, 9, 2);
    formato(16, "0001",
            {{.dato = "TOTAL ENSAMBLE", .posx = 1400, .posy = 100, .formato = "2"},
             {.dato = "TOTAL", .posx = 1400, .posy = 150, .formato = "2"},
             {.dato = "CODIGO COMP", .posx = 150, .posy = 500, .repite = "S"},
             {.dato = "TOTAL ITEM", .posx = 1400, .posy = 500, .repite = "S", .formato = "2"},
             {.dato = "PESO ITEM", .posx = 1200, .posy = 500, .repite = "S", .formato = "2"},
             {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1000, .repite = "S"},
             {.dato = "NOMBRE CUENTA CONTABLE", .posx = 300, .posy = 1000, .repite = "S"},
             {.dato = "NOMBRE TERCERO CONTABLE", .posx = 500, .posy = 1000, .repite = "S"},
             {.dato = "AUXILIAR CENTRO CONTABLE", .posx = 700, .posy = 1000, .repite = "S"}});
    imprima<Tfimprdesensamble>(&TfdmInv::id_desensamble, "9");
    EXPECT_TRUE(fdmInv->id_desensamble.isEmpty());
    ASSERT_EQ(printers.jobs().size(), 1);
    // The title is compared letter for letter, including the two blanks before "No.".
    const QString titulo = printers.jobs().last().title;
    EXPECT_TRUE(titulo.startsWith("Desemsamble  No. "));
    EXPECT_EQ(titulo.mid(QString("Desemsamble  No. ").size()), "0001000009");
    const page::Page& p = ultimo().pages.at(0);
    // Only one of the two header totals prints, followed by the line totals. If both did, the
    // column would hold four amounts.
    EXPECT_EQ(derecha(p, 1400), (QStringList{"$1,510.00", "$10.00", "$1,500.00"}));
    EXPECT_EQ(en_x(p, 150 * kEh), QStringList{"007A"});   // as stored; the second line has none
    EXPECT_TRUE(derecha(p, 1200).isEmpty());
    EXPECT_EQ(en_x(p, 100 * kEh), (QStringList{"1101", "1102"}));
    for (int x : {300, 500, 700})
        EXPECT_TRUE(en_x(p, x * kEh).isEmpty()) << x;
    EXPECT_TRUE(guion.failures().isEmpty());
}

// ---------------------------------------------------------------- what every window shares

TEST_F(DocumentPrintTest, EachWindowStampsAnnulledPagesAndReportsAMissingFormat) {
    // Twelve lines need two pages at ten a page, so the stamp is checked on a following page as
    // well as on the first.
    std::vector<LineaDoc> doce(12, LineaDoc{.articulo = "P1", .cant = "1"});
    traslado(54, "0001", kDia, doce, {}, "S");
    reserva(64, "0001", doce, {}, "S");
    produccion(15, 10, "0001", "P3", "1", "1", doce, "S");
    produccion(16, 11, "0001", "P3", "1", "0", doce, "S");
    // The window class is a template argument and cannot be stored in a table, so each case wraps
    // its call in a function. The member pointer lets the loop read back the id each window should
    // have cleared.
    struct Caso {
        int tipo;
        const char* id;
        std::function<void(const QString&)> imprima;
        QString TfdmInv::*traspaso;
        const char* titulo;
    };
    const Caso casos[] = {
        {13, "54", [&](const QString& id) { imprima<Tfimprtrasferen>(&TfdmInv::id_traslado, id); },
         &TfdmInv::id_traslado, "Trasferencia mercancía No. 0001000054"},
        {17, "64", [&](const QString& id) { imprima<Tfimprreserva>(&TfdmInv::id_reserva, id); },
         &TfdmInv::id_reserva, "Reserva de mercancía No. 0001000064"},
        {15, "10", [&](const QString& id) { imprima<Tfimprensamble>(&TfdmInv::id_ensamble, id); },
         &TfdmInv::id_ensamble, "Ensamble No. 0001000010"},
        {16, "11", [&](const QString& id) { imprima<Tfimprdesensamble>(&TfdmInv::id_desensamble, id); },
         &TfdmInv::id_desensamble, "Desemsamble  No. 0001000011"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The format draws in the detail and in the final pass, with data and layout items, so the
        // pages have other content for the stamp to precede.
        formato(c.tipo, "0001",
                {{.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"},
                 {.dato = "NUMERO", .posx = 100, .posy = 1500, .liquida = "S"}},
                {{.tipo = "C", .posx = 10, .posy = 10, .x = 100, .y = 100},
                 {.tipo = "C", .posx = 10, .posy = 1600, .x = 100, .y = 100, .liquida = "S"}});
        // Jobs add up over the four cases, so each case checks the increase and not the total.
        const qsizetype antes = printers.jobs().size();
        c.imprima(QString::fromLatin1(c.id));
        EXPECT_TRUE((fdmInv->*c.traspaso).isEmpty());
        ASSERT_EQ(printers.jobs().size(), antes + 1);
        EXPECT_EQ(printers.jobs().last().title, txt(c.titulo));
        const page::Document& d = ultimo();
        ASSERT_EQ(d.pageCount(), 2);
        for (const page::Page& p : d.pages) {
            ASSERT_FALSE(p.ops.empty());
            // Being the first operation of the page, the stamp lies under everything drawn after
            // it. The count that follows makes sure it is there only once.
            EXPECT_TRUE(std::holds_alternative<page::ImageOp>(p.ops.front()));
            EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                                    [](const page::Op& o) { return std::holds_alternative<page::ImageOp>(o); }),
                      1);
        }
        // No format for the prefix, or no document: the message, nothing printed.
        db.exec("delete from formatos where tido_cod = ? and pref_pre = '0001'", {c.tipo});
        // The first id is a document whose format has just been deleted; the second matches no
        // document. Messages pile up over the cases too, so the count before each call is kept.
        for (const char* id : {c.id, "999999"}) {
            const qsizetype mensajes = guion.texts().count(txt("No se encontró el formato de impresión."));
            c.imprima(QString::fromLatin1(id));
            EXPECT_EQ(guion.texts().count(txt("No se encontró el formato de impresión.")), mensajes + 1) << id;
        }
        EXPECT_EQ(printers.jobs().size(), antes + 1);
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(DocumentPrintTest, ConsultationsPrintTheirDocumentWithF2) {
    traslado(55, "0001", kDia, {{.articulo = "P1"}});
    reserva(65, "0001", {{.articulo = "P2"}});
    produccion(15, 12, "0001", "P3", "1", "1", {{.articulo = "P1"}});
    produccion(16, 13, "0001", "P3", "1", "0", {{.articulo = "P2"}});
    for (int tipo : {13, 15, 16, 17})
        formato(tipo, "0001", {{.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"}});
    // The consultation is built by a function passed in, so it is created only after its id is in
    // place. A failed ASSERT leaves just this lambda, and the list of titles then shows the
    // missing print.
    auto consulte = [&](auto nueva, QString TfdmInv::*traspaso, const char* id) {
        fdmInv->*traspaso = QString::fromLatin1(id);
        auto w = abra(s, nueva());
        ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
        // Queued before the key is sent: F2 in the grid opens the print window, and the F2 queued
        // here prints from it.
        guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
        tecla(w->DBGridEh1, Qt::Key_F2);
        vuelva(s);
    };
    consulte([] { return new Tfedttraslado; }, &TfdmInv::id_traslado, "55");
    consulte([] { return new Tfedtreservas; }, &TfdmInv::id_reserva, "65");
    consulte([] { return new Tfedtensambles; }, &TfdmInv::id_ensamble, "12");
    consulte([] { return new Tfedtdesensamble; }, &TfdmInv::id_desensamble, "13");
    QStringList titulos;
    for (const auto& j : printers.jobs())
        titulos << j.title;
    // Jobs are listed in the order of the four calls, so the titles also show that each
    // consultation opened its own print window.
    EXPECT_EQ(titulos, (QStringList{txt("Trasferencia mercancía No. 0001000055"),
                                    txt("Reserva de mercancía No. 0001000065"), "Ensamble No. 0001000012",
                                    "Desemsamble  No. 0001000013"}));
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.texts().join('|').toStdString();
}

TEST_F(DocumentPrintTest, DemoFormatsPrintEachDocument) {
    // No format is created in this test: the documents use prefix 0000, whose formats are already
    // in the database.
    traslado(56, "0000", kDia, {{.articulo = "P1", .cant = "2", .total = "30"}});
    reserva(66, "0000", {{.articulo = "P2", .cant = "1"}});
    produccion(15, 14, "0000", "P3", "1", "40", {{.articulo = "P1", .cant = "1", .total = "40"}});
    produccion(16, 15, "0000", "P3", "1", "0", {{.articulo = "P2", .cant = "1", .total = "25"}});
    imprima<Tfimprtrasferen>(&TfdmInv::id_traslado, "56");
    imprima<Tfimprreserva>(&TfdmInv::id_reserva, "66");
    imprima<Tfimprensamble>(&TfdmInv::id_ensamble, "14");
    imprima<Tfimprdesensamble>(&TfdmInv::id_desensamble, "15");
    ASSERT_EQ(printers.jobs().size(), 4);
    // In the order of the four prints, because jobs are read by index. The reservation's 50.00 is
    // one unit at the price of P2; the other amounts come from the totals and cost entered above.
    const struct {
        const char* titulo;
        const char* articulo;
        const char* total;
    } esperados[] = {{"TRASLADO DE MERCANCIA", "P1", "$30.00"}, {"RESERVA DE MERCANCIA", "P2", "$50.00"},
                     {"ENSAMBLE", "P1", "$40.00"}, {"DESENSAMBLE", "P2", "$25.00"}};
    for (int i = 0; i < 4; ++i) {
        const page::Page& p = printers.jobs()[i].document.pages.at(0);
        EXPECT_EQ(en(p, esperados[i].titulo).size(), 1u);
        EXPECT_EQ(en(p, esperados[i].articulo).size(), 1u) << esperados[i].titulo;
        // The title and the article must stand once on the page, but the amount may appear more
        // than once, as a line total and as the document's sum.
        EXPECT_FALSE(en(p, esperados[i].total).empty()) << esperados[i].titulo;
    }
    EXPECT_TRUE(guion.failures().isEmpty());
}

} // namespace
