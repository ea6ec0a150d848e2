// The inventory order and production plan prints: IMPR_ORDENINV, IMPR_PLANPROD and
// IMPR_PLANPROD_CONS over real documents, and their print windows on their formats (pages
// recorded by the printer script): memo blocks that move no counter, the plan's rows read
// with the box's flag at F2, the consolidated pass with its own counter and pages, the
// underline of assembled components, hand-offs, missing formats and the demo formats.

#include "inventory_print_fixture.h"
#include "inventory/planproduc.h"

#include <QCheckBox>

namespace {

// Literals here carry accented text, such as the missing-format message compared further down, so
// they are decoded as UTF-8.
QString txt(const char* t) { return QString::fromUtf8(t); }

// One order line with its amounts as decimal text, converted with dec() when stored. Tests name
// just the columns they need and the defaults fill the rest; designated initializers must keep the
// order of these fields, so a new field belongs where existing calls still compile.
struct LineaOrden {
    const char* articulo = "P1";
    const char* cant = "1";
    const char* costo = "0";
    const char* dtoporc = nullptr;   // null: none stored
    const char* iva = "0";
    const char* consumo = "0";
    const char* total = "0";
    // Empty text is stored as NULL, not as an empty string.
    QString obs;
};

class OrderPlanPrintTest : public InventoryPrintTest {
protected:
    // Stores an order header and its lines straight into the tables, without going through an edit
    // window. The number is the id padded to six digits, so id 31 under prefix 0001 is later
    // titled 0001000031. Both warehouses and the arrival date are fixed, and the tests rely on
    // those values.
    void orden(int id, const QString& prefijo, const std::vector<LineaOrden>& lineas, const QString& obs = {},
               const char* anulado = "N") {
        db.exec("insert into ordenes_inventario (orin_id, pref_pre, orin_numero, orin_fecha, orin_fecllega, "
                "orin_conc, orin_refer, orin_nomterc, bode_cod, orin_boddes, orin_obs, orin_anulado) "
                "values (?, ?, ?, ?, '2026-12-20', 'Pedido', 'REF-O', 'Proveedor nuevo', '01', '02', ?, ?)",
                {id, prefijo, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), kDia,
                 obs.isEmpty() ? fb::Value() : fb::Value(obs), txt(anulado)});
        // Lines are numbered 1, 2, 3 in the order given; the pre-increment sits in a braced list,
        // which is evaluated left to right.
        int item = 0;
        for (const auto& l : lineas)
            db.exec("insert into ordeninventario_detalle (orin_id, orid_item, arti_cod, bode_cod, orid_cant, "
                    "orid_unidad, orin_costo, orid_dtoporc, orid_ivamonto, orid_consumo, orid_total, orid_obs) "
                    "values (?, ?, ?, '01', ?, 'UND', ?, ?, ?, ?, ?, ?)",
                    {id, ++item, txt(l.articulo), dec(l.cant), dec(l.costo),
                     l.dtoporc ? fb::Value(dec(l.dtoporc)) : fb::Value(), dec(l.iva), dec(l.consumo), dec(l.total),
                     l.obs.isEmpty() ? fb::Value() : fb::Value(l.obs)});
    }
    // Rows of a query with one or two parameters as "column|column|...".
    QStringList filas(const QString& sql, std::vector<fb::Value> parametros, const QStringList& columnas) {
        // Parameters are bound by position from 0 and must match the question marks in the SQL; an
        // empty vector suits a query without parameters.
        fb::Statement st(db, sql);
        for (int i = 0; i < int(parametros.size()); ++i)
            st.bind(i, parametros[size_t(i)]);
        st.execute();
        QStringList r;
        // A null column comes out as an empty field, so a row such as "2|P2|50||50|" shows a
        // missing discount and a missing note. Null and empty text cannot be told apart in this
        // form.
        while (st.next()) {
            QStringList f;
            for (const QString& c : columnas)
                f << st.value(c).toString();
            r << f.join('|');
        }
        return r;
    }
    // Texts anchored at format column x and aligned right, in the order the page holds them. It
    // takes x in format units and scales it itself; positions are floating point, hence the
    // tolerance instead of equality.
    static QStringList derecha(const page::Page& p, int x) {
        QStringList r;
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - x * kEh) < 1e-6 && t->align == page::Align::Right)
                r << t->text;
        return r;
    }
    // Vertical positions of the texts at format column x, whatever their alignment and without
    // sorting. A wrapped memo contributes one entry per printed line, so an index here counts
    // texts, not document rows.
    static std::vector<double> ys(const page::Page& p, int x) {
        std::vector<double> r;
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - x * kEh) < 1e-6)
                r.push_back(t->at.y());
        return r;
    }
};

// ---------------------------------------------------------------- the inventory order

TEST_F(OrderPlanPrintTest, OrderProcedureGivesLinesWithWarehousesAndTotals) {
    // The expected document total, 150, equals the line totals 120 + 50 less the tax 19 and the
    // consumption 1. The total with tax is 150 + 19 = 169, not 170: the consumption stays out of
    // it.
    orden(30, "0001",
          {{.articulo = "P1", .cant = "2", .costo = "100", .dtoporc = "5", .iva = "19", .consumo = "1", .total = "120",
            .obs = "Nota"},
           {.articulo = "P2", .cant = "1", .costo = "50", .iva = "0", .total = "50"}});
    const QString sql = "select * from impr_ordeninv(?)";
    // Header columns and document totals repeat on each detail row, so two lines give two
    // identical strings.
    EXPECT_EQ(filas(sql, {30},
                    {"PREF", "NUMERO", "FECLLEGA", "NOMTERCERO", "CODBODEGA", "CODBODDES", "TOTALDOC", "IVADOC",
                     "TOTALMASIVADOC"}),
              QStringList(2, "0001|000030|2026/12/20|Proveedor nuevo|01|02|150|19|169"));
    EXPECT_EQ(filas(sql, {30}, {"ITEM", "ARTICULO", "COSTO", "DTOPORC", "TOTAL", "OBSITEM"}),
              (QStringList{"1|P1|100|5|120|Nota", "2|P2|50||50|"}));
    // The warehouse names are read from the table instead of being written here, so the test holds
    // if the fixture renames them. rdb$database has exactly one row, which makes this a one-row
    // query.
    const QString bodegas = filas("select (select bode_nom from bodega where bode_cod = '01') || '|' || "
                                  "(select bode_nom from bodega where bode_cod = '02') as b from rdb$database",
                                  {}, {"B"})
                                .value(0);
    EXPECT_EQ(filas(sql, {30}, {"NOMBODEGA", "NOMBODDES"}).value(0), bodegas);
    // An unknown id gives no rows rather than a row of nulls; the print window has to cope with
    // that empty result.
    EXPECT_TRUE(filas(sql, {999999}, {"PREF"}).isEmpty());
}

TEST_F(OrderPlanPrintTest, OrderPrintsBlocksThatMoveNoCounterAndPlainTotals) {
    // 240 characters with a trailing space: far too long for the 300-unit column, so it must wrap.
    // The trailing space is why both sides are compared through simplified().
    const QString memo = QString("Revisar la mercancia antes de despachar ").repeated(6);
    const QString corta = QString("Una dos tres cuatro cinco seis siete ocho nueve diez once doce trece ").repeated(2);
    orden(31, "0001",
          {{.articulo = "P1", .cant = "2", .costo = "100", .dtoporc = "5", .iva = "19", .total = "119",
            .obs = memo},
           {.articulo = "P2", .cant = "1", .costo = "50", .total = "50"},
           {.articulo = "P3", .cant = "1", .costo = "10", .total = "10"}},
          corta);
    // Both starting positions must give the same print. With 30, a window that honoured the start
    // would lose the head of the 138-character order memo, and the joined text checked below would
    // differ.
    for (int ini : {1, 30}) {
        SCOPED_TRACE(ini);
        // A memo's longitud counts ten format units each: 50 from x 100 and 30 from x 300 both end
        // at x 600, the right edge checked below. Each column has its own x so that texts can be
        // found by position; the order memo and ARTICULO share x 100 on purpose and are told apart
        // by y or by order.
        formato(18, "0001",
                {{.dato = "OBSERVACIONES", .posx = 100, .posy = 200, .longitud = 50, .ini = ini},
                 {.dato = "TOTAL DOCUMENTO", .posx = 1400, .posy = 100, .formato = "2"},
                 {.dato = "IVA TOTAL", .posx = 1400, .posy = 130, .formato = "2"},
                 {.dato = "TOTAL MAS IVA", .posx = 1400, .posy = 160, .formato = "2"},
                 {.dato = "FECHA LLEGADA", .posx = 900, .posy = 100},
                 {.dato = "ITEM", .posx = 20, .posy = 500, .repite = "S"},
                 {.dato = "ITEM ", .posx = 50, .posy = 500, .repite = "S"},
                 {.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"},
                 {.dato = "OBS ITEM", .posx = 300, .posy = 500, .repite = "S", .longitud = 30},
                 {.dato = "DESCUENTO PORC", .posx = 1000, .posy = 500, .repite = "S", .formato = "2"},
                 {.dato = "TOTAL", .posx = 1200, .posy = 500, .repite = "S", .formato = "2"}});
        imprima<Tfimprordeninv>(&TfdmInv::id_orden_inventario, "31");
        // The id is a one-time hand-off: the window takes it and leaves the field empty, so a
        // later window cannot pick up a stale document.
        EXPECT_TRUE(fdmInv->id_orden_inventario.isEmpty());
        EXPECT_EQ(printers.jobs().last().title, "Orden Inventario  No. 0001000031");
        const page::Page& p = ultimo().pages.at(0);
        // The line memo: several lines from the line's y, within 300 .. 600.
        const std::vector<double> memo_ys = ys(p, 300);
        ASSERT_GE(memo_ys.size(), 3u);
        EXPECT_NEAR(memo_ys.front(), 500 * kEv, 1e-9);
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - 300 * kEh) < 1e-6)
                EXPECT_LE(t->right(), 600 * kEh + 1e-9);
        // en_x expects a page coordinate, so the caller multiplies by kEh, unlike ys and derecha,
        // which take format units. Joining the pieces and collapsing spaces proves that wrapping
        // lost no word and repeated none.
        QStringList bloque = en_x(p, 300 * kEh);
        EXPECT_EQ(bloque.join(' ').simplified(), memo.simplified());
        // The lines still one FORM_ENTRELINEA apart (the default 40).
        const std::vector<double> lineas = ys(p, 100);
        ASSERT_GE(lineas.size(), 4u);   // the header memo first, then P1, P2, P3
        // The article codes are taken from the end because the order memo occupies the same column
        // and comes first, in a number of lines that depends on the font.
        EXPECT_EQ(en_x(p, 100 * kEh).mid(en_x(p, 100 * kEh).size() - 3), (QStringList{"P1", "P2", "P3"}));
        EXPECT_NEAR(lineas[lineas.size() - 3], 500 * kEv, 1e-9);
        // P2 stays at 540 although the memo of P1 wraps to three lines or more from 500: the block
        // runs down beside the following rows and does not push them.
        EXPECT_NEAR(lineas[lineas.size() - 2], 540 * kEv, 1e-9);
        EXPECT_NEAR(lineas[lineas.size() - 1], 580 * kEv, 1e-9);
        // The order's memo wrapped within 500 units whatever DAFO_INI, all of it printed.
        QStringList cabeza;
        // The memo starts at y 200 and the rows at 500, so the cut at 490 keeps the article codes
        // of the same column out.
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - 100 * kEh) < 1e-6 && t->at.y() < 490 * kEv) {
                EXPECT_LE(t->right(), 600 * kEh + 1e-9) << t->text.toStdString();
                cabeza << t->text;
            }
        EXPECT_GT(cabeza.size(), 1);
        EXPECT_EQ(cabeza.join(' ').simplified(), corta.simplified());
        // "ITEM" is not this window's; "ITEM " numbers the lines.
        EXPECT_TRUE(en_x(p, 20 * kEh).isEmpty());
        EXPECT_EQ(en_x(p, 50 * kEh), (QStringList{"1", "2", "3"}));
        // Totals plain; line amounts in currency style; a null discount prints nothing.
        EXPECT_EQ(derecha(p, 1400), (QStringList{"160.00", "19.00", "179.00"}));
        EXPECT_EQ(derecha(p, 1200), (QStringList{"$119.00", "$50.00", "$10.00"}));
        // One entry for three lines: P2 and P3 have a null discount and leave the cell blank
        // instead of printing 0.00.
        EXPECT_EQ(derecha(p, 1000), QStringList{"5.00"});
        EXPECT_EQ(en_x(p, 900 * kEh), QStringList{"2026/12/20"});
    }
    // An empty memo prints nothing.
    orden(32, "0001", {{.articulo = "P1"}});
    // This uses the format left by the last pass of the loop. Order 32 has no memo of either kind,
    // so column 100, shared with the order memo, must hold the article code alone.
    imprima<Tfimprordeninv>(&TfdmInv::id_orden_inventario, "32");
    EXPECT_TRUE(en_x(ultimo().pages.at(0), 300 * kEh).isEmpty());
    EXPECT_EQ(en_x(ultimo().pages.at(0), 100 * kEh), QStringList{"P1"});
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(OrderPlanPrintTest, OrderStampsAnnulledHeadersAndReportsAMissingFormat) {
    // Twelve default lines are enough to overflow one page of this format, so the stamp can be
    // checked on a second page as well.
    orden(33, "0001", std::vector<LineaOrden>(12, LineaOrden{}), {}, "S");
    formato(18, "0001",
            {{.dato = "ARTICULO", .posx = 100, .posy = 500, .repite = "S"},
             {.dato = "NUMERO", .posx = 100, .posy = 1500, .liquida = "S"}});
    imprima<Tfimprordeninv>(&TfdmInv::id_orden_inventario, "33");
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Document& d = ultimo();
    ASSERT_EQ(d.pageCount(), 2);
    // The format places no image, so the one image counted on each page is the annulment stamp.
    // Exactly one is required: a stamp drawn per row, or on the first page only, would fail.
    for (const page::Page& p : d.pages)
        EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                                [](const page::Op& o) { return std::holds_alternative<page::ImageOp>(o); }),
                  1);
    db.exec("delete from formatos where tido_cod = 18 and pref_pre = '0001'");
    // One order that exists but has lost its format and one id that does not exist: both end in
    // the same message, with the id consumed and nothing sent to the printer.
    for (const char* id : {"33", "999999"}) {
        // The script keeps all the messages seen so far, so the count is taken before each print
        // and must grow by exactly one.
        const qsizetype mensajes = guion.texts().count(txt("No se encontró el formato de impresión."));
        imprima<Tfimprordeninv>(&TfdmInv::id_orden_inventario, QString::fromLatin1(id));
        EXPECT_EQ(guion.texts().count(txt("No se encontró el formato de impresión.")), mensajes + 1) << id;
        EXPECT_TRUE(fdmInv->id_orden_inventario.isEmpty());
    }
    EXPECT_EQ(printers.jobs().size(), 1);
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(OrderPlanPrintTest, OrderConsultationPrintsWithF2AndTheDemoFormat) {
    orden(34, "0000", {{.articulo = "P1", .cant = "2", .costo = "15", .total = "30", .obs = "Fragil"}});
    // The id has to be set before the window is constructed on the next line, since that is how
    // the window learns which order to show.
    fdmInv->id_orden_inventario = "34";
    auto w = abra(s, new Tfedtordenmcia);
    ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
    // The answer to the print window is queued before the key that opens it: the modal window
    // would otherwise block with nobody to press F2.
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    tecla(w->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Orden Inventario  No. 0000000034");
    const page::Page& p = ultimo().pages.at(0);
    EXPECT_EQ(en(p, "ORDEN DE INVENTARIO").size(), 1u);
    EXPECT_EQ(en(p, "P1").size(), 1u);
    EXPECT_EQ(en(p, "Fragil").size(), 1u);
    // The same amount is sought in both styles: the line's total carries the currency sign, the
    // document total does not.
    EXPECT_FALSE(en(p, "$30.00").empty());
    EXPECT_FALSE(en(p, "30.00").empty());   // TOTAL DOCUMENTO, plain
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.texts().join('|').toStdString();
}

// ---------------------------------------------------------------- the production plan

// Product PP: 2 of CA, 1 of CS; CS (an assembly) of 3 of CB. PX has no formula.
class PlanPrintTest : public OrderPlanPrintTest {
protected:
    // Base set-up comes first because the inserts go through its database. The formulas nest two
    // levels deep, so a plan for 5 PP needs 5 x 2 = 10 CA, 5 x 1 = 5 CS and, through CS, 5 x 3 =
    // 15 CB; the expectations below keep returning to these figures.
    void SetUp() override {
        OrderPlanPrintTest::SetUp();
        for (const char* a : {"PP", "CA", "CS", "CB", "PX"})
            db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 0)",
                    {txt(a), QStringLiteral("Articulo %1").arg(txt(a))});
        componente("PP", 1, "CA", "2");
        componente("PP", 2, "CS", "1");
        componente("CS", 1, "CB", "3");
    }
    // Adds one component to a product's formula. cant is the amount per unit produced, and merma
    // is a waste percentage on top of it, stored as NULL when not given.
    void componente(const char* producto, int item, const char* comp, const char* cant, const char* merma = nullptr,
                    const char* unidad = "UND") {
        db.exec("insert into articulos_producto (arti_cod, arpr_item, arpr_comp, arpr_cant, arpr_unidad, arpr_merma) "
                "values (?, ?, ?, ?, ?, ?)",
                {txt(producto), item, txt(comp), dec(cant), txt(unidad), merma ? fb::Value(dec(merma)) : fb::Value()});
    }
    // Plan `id` of the given products, 5 each unless told, from warehouse 01.
    void plan(int id, const QString& prefijo, const std::vector<std::pair<const char*, const char*>>& lineas,
              const char* anulado = "N") {
        // Header and lines go in directly, with the number padded as for orders. The origin
        // warehouse is fixed at 01, which decides whose stock the consolidated rows count.
        db.exec("insert into plan_produccion (plpr_id, plpr_pref, plpr_numero, plpr_fecini, plpr_fecfin, plpr_conc, "
                "plpr_responsable, plpr_bodori, plpr_anulado) values (?, ?, ?, ?, '2026-12-31', 'Produccion', "
                "'Jefe de planta', '01', ?)",
                {id, prefijo, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), kDia, txt(anulado)});
        int item = 0;
        for (const auto& [articulo, cant] : lineas)
            db.exec("insert into plan_produccion_det (plpr_id, plpd_item, arti_cod, plpd_cant, plpd_unidad, "
                    "plpd_factor) values (?, ?, ?, ?, 'UND', 1)",
                    {id, ++item, txt(articulo), dec(cant)});
    }
    // Rows of the plan procedure; flag "S" adds the formulas of the assemblies found among the
    // components, "N" leaves them out.
    QStringList plan_filas(int id, const char* flag) {
        return filas("select * from impr_planprod(?, ?)", {id, txt(flag)},
                     {"ITEM", "ARTICULO", "CODCOMP", "CANTCOMP", "ESENSAMBLE", "ESBASE"});
    }
    // Needed, in stock and to order for each material, in that order in the last columns apart
    // from the unit between the first two.
    QStringList consolidado(int id) {
        return filas("select * from impr_planprod_cons(?)", {id},
                     {"ITEM", "ARTICULO", "CANT", "UNIDAD", "EXISTEN", "ORDENADO"});
    }
    // Sets a balance, it does not add to it: the same article, warehouse and date match the
    // earlier row, so 4 followed by 20 leaves 20. The balance is dated the day before kDia, the
    // plan's start date.
    void stock(const char* articulo, const char* saldo, const char* bodega = "01") {
        db.exec("update or insert into saldo_bodega_dia (arti_cod, bode_cod, sbdi_fecha, sbdi_saldo) "
                "values (?, ?, ?, ?) matching (arti_cod, bode_cod, sbdi_fecha)",
                {txt(articulo), txt(bodega), kDia.addDays(-1), dec(saldo)});
    }
};

TEST_F(PlanPrintTest, PlanRowsFollowEachFormulaAndItsPreviousAssemblies) {
    plan(40, "0001", {{"PP", "5"}, {"PX", "2"}});
    // PX has no formula yet keeps a row of its own, with the component fields empty, so a planned
    // product is not lost from the print.
    EXPECT_EQ(plan_filas(40, "N"), (QStringList{"1|PP|CA|10|N|S", "1|PP|CS|5|S|S", "2|PX||||S"}));
    EXPECT_EQ(plan_filas(40, "S"),
              (QStringList{"1|PP|CA|10|N|S", "1|PP|CS|5|S|S", "2|PX||||S", "3|CS|CB|15|N|N"}));
    // Index 3 is the row added for the assembly CS; it carries the plan's header columns like the
    // others.
    EXPECT_EQ(filas("select * from impr_planprod(?, 'S')", {40}, {"PREF", "FECHA", "FECFIN", "RESPONSABLE", "CANT"})
                  .value(3),
              "0001|2026/12/01|2026/12/31|Jefe de planta|5");
    // Waste: 10 % more of CA.
    db.exec("update articulos_producto set arpr_merma = 10 where arti_cod = 'PP' and arpr_comp = 'CA'");
    // 10 CA plus 10 % waste is 11.
    EXPECT_EQ(plan_filas(40, "N").value(0), "1|PP|CA|11|N|S");
    // A formula naming its own product ends: PP -> CS -> PP.
    componente("CS", 2, "PP", "1");
    // PP shows up as a component of CS, 5 x 1 = 5 and marked as an assembly, but its own formula
    // is not opened again. Without that stop the two formulas would call each other endlessly.
    EXPECT_EQ(plan_filas(40, "S"),
              (QStringList{"1|PP|CA|11|N|S", "1|PP|CS|5|S|S", "2|PX||||S", "3|CS|CB|15|N|N", "3|CS|PP|5|S|N"}));
    EXPECT_TRUE(plan_filas(999999, "S").isEmpty());
}

TEST_F(PlanPrintTest, ConsolidatedMaterialsWithStockAndOrderQuantities) {
    plan(41, "0001", {{"PP", "5"}});
    // With no stock, the amount to order equals the amount needed. Rows come by article code and
    // are numbered anew, so CB, found one level down, stands before CS.
    EXPECT_EQ(consolidado(41), (QStringList{"1|CA|10|UND|0|10", "2|CB|15|UND|0|15", "3|CS|5|UND|0|5"}));
    stock("CA", "4");
    stock("CA", "100", "02");   // another warehouse than the plan's origin
    // 10 needed less 4 in stock leaves 6; the 100 in warehouse 02 do not count.
    EXPECT_EQ(consolidado(41).value(0), "1|CA|10|UND|4|6");
    stock("CA", "20");
    // Stock beyond the need gives 0 to order, not 10 - 20 = -10.
    EXPECT_EQ(consolidado(41).value(0), "1|CA|10|UND|20|0");
    // Without an origin warehouse, the stock of all.
    db.exec("update plan_produccion set plpr_bodori = null where plpr_id = 41");
    // 20 in warehouse 01 plus 100 in 02 make 120.
    EXPECT_EQ(consolidado(41).value(0), "1|CA|10|UND|120|0");
    // A unit of factor 12 divides the stock.
    db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('CB', 'DOC', 12, 12)");
    // CB is the only component of CS, so this changes the unit of CB alone. Its 24 in stock become
    // 24 / 12 = 2, while the 15 needed are already in the formula's unit and stay as they are: 15
    // - 2 = 13.
    db.exec("update articulos_producto set arpr_unidad = 'DOC' where arti_cod = 'CS'");
    stock("CB", "24");
    EXPECT_EQ(consolidado(41).value(1), "2|CB|15|DOC|2|13");
    // Stored consolidated rows are the plan's.
    db.exec("insert into plan_produccion_cons (plpr_id, plpc_item, arti_cod, plpc_cant, plpc_unidad) "
            "values (41, 2, 'CA', 1, 'UND')");
    // Item 1 is inserted after item 2 so that the result shows ordering by item, not by insertion.
    db.exec("insert into plan_produccion_cons (plpr_id, plpc_item, arti_cod, plpc_cant, plpc_unidad) "
            "values (41, 1, 'PX', 3, 'UND')");
    // Stored rows replace the computed ones entirely: CB and CS are gone and CA needs 1 instead of
    // 10. Stock is still looked up live, and the amount to order follows from it.
    EXPECT_EQ(consolidado(41), (QStringList{"1|PX|3|UND|0|3", "2|CA|1|UND|120|0"}));
    EXPECT_TRUE(consolidado(999999).isEmpty());
}

namespace formato_plan {
// Plan rows from y 500, consolidated rows from y 1200 (one line below: their slot 1).
const std::vector<Dato> kDatos = {
    {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100},
    {.dato = "FECHA FINAL", .posx = 900, .posy = 100},
    {.dato = "PRODUCTO ITEM", .posx = 20, .posy = 500, .repite = "S"},
    {.dato = "PRODUCTO ITEM ", .posx = 40, .posy = 500, .repite = "S"},
    {.dato = "PRODUCTO ARTICULO", .posx = 100, .posy = 500, .repite = "S"},
    {.dato = "FORMULA CODIGO", .posx = 300, .posy = 500, .repite = "S"},
    {.dato = "FORMULA DESCRIPCION", .posx = 500, .posy = 500, .repite = "S"},
    {.dato = "FORMULA CANTIDAD", .posx = 900, .posy = 500, .repite = "S", .formato = "2"},
    {.dato = "CONSOLIDADO ARTICULO", .posx = 1000, .posy = 1200, .repite = "S"},
    {.dato = "CONSOLIDADO ITEM", .posx = 1100, .posy = 1200, .repite = "S"},
    {.dato = "CONSOLIDADO ITEM ", .posx = 1150, .posy = 1200, .repite = "S"},
    {.dato = "CONSOLIDADO CANTIDAD", .posx = 1300, .posy = 1200, .repite = "S", .formato = "2"},
    {.dato = "CONSOLIDADO EXISTENCIA", .posx = 1450, .posy = 1200, .repite = "S", .formato = "2"},
};
} // namespace formato_plan

TEST_F(PlanPrintTest, PlanPrintsItsRowsWithTheBoxReadAtF2AndItsConsolidatedPass) {
    plan(42, "0001", {{"PP", "5"}});
    stock("CA", "4");
    formato(27, "0001", formato_plan::kDatos);
    // The box is not touched here, so this print shows its default, ticked.
    imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, "42");
    EXPECT_TRUE(fdmInv->id_plan_produccion.isEmpty());
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().last().title, "Plan Produccion No. 0001000042");
    const page::Page& p = ultimo().pages.at(0);
    // The plan rows in slots 0..2, the previous assembly's row included.
    EXPECT_EQ(en_x(p, 300 * kEh), (QStringList{"CA", "CS", "CB"}));
    EXPECT_EQ(en_x(p, 100 * kEh), (QStringList{"PP", "PP", "CS"}));
    // Slots are 40 units apart, which puts the three rows at 500, 540 and 580.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(ys(p, 300)[size_t(i)], (500 + 40 * i) * kEv, 1e-9);
    EXPECT_TRUE(en_x(p, 20 * kEh).isEmpty());
    // Both components of PP belong to plan item 1; the added row for CS takes the next number.
    EXPECT_EQ(en_x(p, 40 * kEh), (QStringList{"1", "1", "2"}));
    // The formula quantities share column 900 with the final date, so only the first text, printed
    // with the header, is compared.
    EXPECT_EQ(en_x(p, 900 * kEh).first(), "2026/12/31");
    // Only the assembled component's description is underlined.
    for (auto* t : p.texts()) {
        if (std::abs(t->at.x() - 500 * kEh) < 1e-6)
            EXPECT_EQ(t->font.underline, t->text == "Articulo CS") << t->text.toStdString();
        else
            EXPECT_FALSE(t->font.underline) << t->text.toStdString();
    }
    // The consolidated rows in their own slots 1..3, their own items only.
    EXPECT_EQ(en_x(p, 1000 * kEh), (QStringList{"CA", "CB", "CS"}));
    // 1200 + 40 = 1240 is slot 1. Three plan rows came before, so a counter carried over from them
    // would have started lower on the page.
    EXPECT_NEAR(ys(p, 1000).front(), 1240 * kEv, 1e-9);
    EXPECT_TRUE(en_x(p, 1100 * kEh).isEmpty());
    EXPECT_EQ(en_x(p, 1150 * kEh), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(derecha(p, 1300), (QStringList{"10.00", "15.00", "5.00"}));
    EXPECT_EQ(derecha(p, 1450), (QStringList{"$4.00", "$0.00", "$0.00"}));

    // The box unticked before F2: no previous assemblies.
    fdmInv->id_plan_produccion = "42";
    // A guarded pointer, because the window is deleted once it closes; the null check below
    // depends on it.
    QPointer<Tfimprplanprod> w = new Tfimprplanprod;
    EXPECT_TRUE(fdmInv->id_plan_produccion.isEmpty());
    EXPECT_TRUE(w->ckens->isChecked());
    // The box is changed inside the modal step, after construction and just before F2, so a window
    // that read it any earlier would still print CB.
    guion.modal([](kit::Window* v) {
        v->findChild<QCheckBox*>("ckens")->setChecked(false);
        QTest::keyClick(v, Qt::Key_F2);
    });
    w->showModal(s.principal);
    vuelva(s);
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(en_x(ultimo().pages.at(0), 300 * kEh), (QStringList{"CA", "CS"}));
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PlanPrintTest, ConsolidatedPassBreaksPagesWithItsOwnCounter) {
    plan(43, "0001", {{"PP", "5"}});
    // Stored rows stand in for the computed materials, which gives twelve rows from a plan that
    // would yield three. Item and quantity both equal i, so each row can be recognised.
    for (int i = 1; i <= 12; ++i)
        db.exec("insert into plan_produccion_cons (plpr_id, plpc_item, arti_cod, plpc_cant, plpc_unidad) "
                "values (43, ?, 'CA', ?, 'UND')",
                {i, i});
    auto items = [](const page::Page& p) { return en_x(p, 1150 * kEh); };
    // n is a count, not an end: hasta(10, 3) gives 10, 11, 12.
    auto hasta = [](int desde, int n) {
        QStringList r;
        for (int i = desde; i < desde + n; ++i)
            r << QString::number(i);
        return r;
    };
    // With pages: 9 on the first page, 3 on a new one after its header.
    formato(27, "0001", formato_plan::kDatos, {}, 10, {}, "S");
    imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, "43");
    {
        const page::Document& d = ultimo();
        ASSERT_EQ(d.pageCount(), 2);
        // Ten lines a page leave nine for this pass because its first row sits in slot 1, not 0.
        EXPECT_EQ(items(d.pages[0]), hasta(1, 9));
        EXPECT_EQ(items(d.pages[1]), hasta(10, 3));
        // After the break the rows start again at slot 1, the same height as on the first page.
        EXPECT_NEAR(ys(d.pages[1], 1150).front(), 1240 * kEv, 1e-9);
        EXPECT_EQ(en_x(d.pages[0], 1400 * kEh), QStringList{"1"});
        EXPECT_EQ(en_x(d.pages[1], 1400 * kEh), QStringList{"2"});
        // The plan's own rows are not printed again on the page added by the consolidated pass.
        EXPECT_TRUE(en_x(d.pages[1], 300 * kEh).isEmpty());
    }
    // Without pages: the first 9 only.
    formato(27, "0001", formato_plan::kDatos, {}, 10, {}, "N");
    imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, "43");
    ASSERT_EQ(ultimo().pageCount(), 1);
    // Rows 10 to 12 are dropped, not printed over the earlier ones.
    EXPECT_EQ(items(ultimo().pages[0]), hasta(1, 9));
    // One line a page: every row printed, one a page, and the job ends.
    formato(27, "0001", formato_plan::kDatos, {}, 1, {}, "S");
    imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, "43");
    QStringList todos;
    // A page without consolidated rows adds nothing here, so the joined list checks that no row is
    // lost, repeated or out of order without fixing the number of pages. A limit of one line is
    // the edge case where breaking before printing could go on forever.
    for (const page::Page& p : ultimo().pages)
        todos << items(p);
    EXPECT_EQ(todos, hasta(1, 12));
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PlanPrintTest, PlanStampsAnnulledHeadersAndReportsAMissingFormat) {
    plan(44, "0001", {{"PP", "5"}}, "S");
    formato(27, "0001",
            {{.dato = "FORMULA CODIGO", .posx = 100, .posy = 500, .repite = "S"},
             {.dato = "NUMERO", .posx = 100, .posy = 1500, .liquida = "S"}});
    // The consolidated pass runs for annulled plans too, yet the page must still hold a single
    // stamp.
    imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, "44");
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Page& p = ultimo().pages.at(0);
    EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(),
                            [](const page::Op& o) { return std::holds_alternative<page::ImageOp>(o); }),
              1);
    db.exec("delete from formatos where tido_cod = 27 and pref_pre = '0001'");
    for (const char* id : {"44", "999999"}) {
        const qsizetype mensajes = guion.texts().count(txt("No se encontró el formato de impresión."));
        imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, QString::fromLatin1(id));
        EXPECT_EQ(guion.texts().count(txt("No se encontró el formato de impresión.")), mensajes + 1) << id;
    }
    EXPECT_EQ(printers.jobs().size(), 1);
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PlanPrintTest, DemoFormatPrintsThePlanAndItsMaterials) {
    // No format is stored by this test: prefix 0000 relies on the demo format already in the
    // database.
    plan(45, "0000", {{"PP", "5"}});
    imprima<Tfimprplanprod>(&TfdmInv::id_plan_produccion, "45");
    ASSERT_EQ(printers.jobs().size(), 1);
    const page::Page& p = ultimo().pages.at(0);
    EXPECT_EQ(en(p, "PLAN DE PRODUCCION").size(), 1u);
    EXPECT_EQ(en(p, "MATERIALES CONSOLIDADOS").size(), 1u);
    EXPECT_EQ(en(p, "CB").size(), 2u);   // a formula row and a material
    // 15 needed with no stock, so all 15 are to be ordered.
    EXPECT_FALSE(en(p, "$15.00").empty());   // CB to order
    EXPECT_TRUE(guion.failures().isEmpty());
}

TEST_F(PlanPrintTest, SavedPlanPrintsFromThePlanWindow) {
    plan(46, "0001", {{"PP", "5"}});
    formato(27, "0001", formato_plan::kDatos);
    fdmInv->id_plan_produccion = "46";
    auto w = abra(s, new Tfedtplanproduc);
    ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
    guion.modal([](kit::Window* v) { QTest::keyClick(v, Qt::Key_F2); });
    // The first F2 goes to the plan's grid and opens the print window; the step queued above then
    // presses F2 there. CB in the result shows that the box is ticked on this path too.
    tecla(w->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    ASSERT_EQ(printers.jobs().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_EQ(printers.jobs().last().title, "Plan Produccion No. 0001000046");
    EXPECT_EQ(en_x(ultimo().pages.at(0), 300 * kEh), (QStringList{"CA", "CS", "CB"}));
    EXPECT_TRUE(guion.failures().isEmpty()) << guion.texts().join('|').toStdString();
}

} // namespace
