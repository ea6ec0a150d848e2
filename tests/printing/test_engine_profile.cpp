// The engine under the switches of a print profile: the word-keeping cut and the fill,
// memo blocks and the observations block of a line with their page breaks, "PASAN" at
// page breaks, the page filter with the extra pages, zero suppression, sections of a
// window's own lists, the first detail offset, underlined items and labels.

#include "format_fixture.h"
#include "printing/motor.h"
#include "support/testdb.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace formatos;

namespace {

constexpr double kEh = 0.0057, kEv = 0.0055;   // letter paper

// A text of n characters with blanks at the given positions (1-based).
QString con_blancos(int n, std::initializer_list<int> blancos) {
    QString t;
    for (int i = 1; i <= n; ++i)
        t += QChar(QLatin1Char('a' + (i - 1) % 26));
    for (int b : blancos)
        t[b - 1] = QLatin1Char(' ');
    return t;
}
QList<int> blancos(const QString& t) {
    QList<int> r;
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char(' '))
            r << i + 1;
    return r;
}

TEST(VocabularyPasses, AnEntryPrintsInThePassesItNames) {
    // Entries told apart by their kind.
    using C = ClaseDato;
    Vocabulario v;
    auto ponga = [&](const char* nombre, C clase) { v.calculado(QString::fromLatin1(nombre), {}, clase); };
    ponga("COMUN", C::Texto);
    v.pases(kPaseEncabezado);
    ponga("TOTAL", C::Numero);
    ponga("BODEGA", C::Letras);
    v.pases(kPaseDetalle);
    ponga("TOTAL", C::Fecha);
    ponga("TOTAL", C::FechaLarga);   // replaces the detail entry only
    v.pases(kPasePropio | kPaseContable);
    ponga("BODEGA", C::Bloque);
    struct Caso {
        const char* nombre;
        unsigned pase;
        std::optional<C> clase;   // none: nothing prints
    };
    for (const Caso& c : {Caso{"COMUN", kPaseEncabezado, C::Texto}, Caso{"COMUN", kPaseDetalle, C::Texto},
                          Caso{"TOTAL", kPaseEncabezado, C::Numero}, Caso{"TOTAL", kPaseDetalle, C::FechaLarga},
                          Caso{"TOTAL", kPaseContable, {}}, Caso{"BODEGA", kPaseDetalle, {}},
                          Caso{"BODEGA", kPasePropio, C::Bloque}, Caso{"BODEGA", kPaseContable, C::Bloque},
                          Caso{"BODEGA", kPaseEncabezado, C::Letras}, Caso{"OTRO", kPaseDetalle, {}}}) {
        SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(c.pase));
        const ItemVocabulario* it = v.busque(QString::fromLatin1(c.nombre), c.pase);
        ASSERT_EQ(it != nullptr, c.clase.has_value());
        if (it)
            EXPECT_EQ(it->clase, *c.clase);
    }
    v.quite("TOTAL");
    EXPECT_FALSE(v.contiene("TOTAL", kPaseEncabezado) || v.contiene("TOTAL", kPaseDetalle));
}

TEST(WordCut, PiecesKeepWordsWholeAndFillSpreadsBlanks) {
    const QString t = con_blancos(29, {5, 13, 17, 21, 23, 27});
    const QString viejo = con_blancos(29, {5, 10, 17});
    struct Caso {
        QString valor;
        int ini, longitud;
        bool palabras;
        int desde, hasta;   // expected characters (0, 0: empty)
    };
    const Caso casos[] = {
        {t, 1, 22, true, 1, 22},       // a blank follows the room: its last word is whole
        {t, 21, 22, true, 21, 29},     // starts with the blank at 21
        {t, 1, 20, true, 1, 20},       // a blank follows the room (the one at 17 is not looked for)
        {t, 1, 19, true, 1, 16},       // the end moves back to the blank at 17, in the last fifth
        {t, 1, 22, false, 1, 22},      // no word cut
        {viejo, 1, 20, true, 1, 20},   // the rule, not the "1 to 16" of the older example
        {viejo, 21, 20, true, 21, 29}, // the blank at 17 opens the start window: it does not count
        {con_blancos(29, {5, 10, 16, 22}), 1, 20, true, 1, 20},
        {t, 1, 0, true, 0, 0},
        {t, 41, 10, true, 0, 0},
        {t, 1, 40, true, 1, 29},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString() + " " + std::to_string(c.ini) + "/" + std::to_string(c.longitud));
        const QString pieza = c.palabras ? MotorFormato::corte_palabras(c.valor, c.ini, c.longitud)
                                         : MotorFormato::corte(c.valor, c.ini, c.longitud);
        EXPECT_EQ(pieza, c.desde ? c.valor.mid(c.desde - 1, c.hasta - c.desde + 1) : QString());
    }

    struct Relleno {
        QString pieza;
        int longitud;
        QList<int> blancos;
    };
    const Relleno rellenos[] = {
        {con_blancos(8, {3, 6}), 9, {3, 4, 7}},
        {con_blancos(9, {3, 6}), 11, {3, 4, 7, 8}},
        {con_blancos(8, {3, 6}), 10, {3, 6}},    // 8 is not more than 0.8 x 10
        {con_blancos(9, {}), 10, {}},            // no blank: unchanged
    };
    for (const auto& r : rellenos) {
        QString lleno = MotorFormato::rellene(r.pieza, r.longitud);
        EXPECT_EQ(blancos(lleno), r.blancos) << r.pieza.toStdString();
        EXPECT_EQ(lleno.remove(QLatin1Char(' ')), QString(r.pieza).remove(QLatin1Char(' ')));
    }
}

class EngineProfileTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Prints document `id` on format 0001 with profile p to letter pages; `secciones`
    // replaces the default passes when given.
    page::Document imprima(int id, const PerfilImpresion& p = {}, bool ceros = true,
                           const std::function<std::vector<SeccionImpresion>()>& secciones = {},
                           const std::function<void(Vocabulario&)>& mas = {}) {
        datos.openSql("select * from impr_prueba(:ID)", {{"ID", id}});
        datos.fetchAll();
        contab.openSql("select * from impr_contabilizacion(999, :ID)", {{"ID", id}});
        contab.fetchAll();
        f.lea(kTipo, "0001", p.por_liquida);
        v = Vocabulario();
        v.columna("ITEM", &datos, "ITEM");
        v.columna("NUMERO", &datos, "NUMERO");
        v.columna("CONCEPTO", &datos, "CONCEPTO");
        v.columna("DESCRIPCION", &datos, "DESCRIPCION");
        v.columna("PRECIO", &datos, "PRECIO", ClaseDato::Numero);
        v.agregado("TOTAL FACTURA", &datos, "SUM(TOTAL_LINEA)", ClaseDato::Numero);
        v.columna("TOTAL A PAGAR", &datos, "TOTAL", ClaseDato::Numero);
        v.calculado("CERO", [](const MotorFormato&) { return fb::Value(Decimal(0)); }, ClaseDato::Numero);
        v.calculado("NUMERO PAGINA", [](const MotorFormato& m) { return fb::Value(m.pagina); });
        v.observaciones("ARTICULO DESC. ADICIONAL", db.get(), &datos, "ARTICULO");
        v.columna("OBS ITEM", &datos, "OBS_LINEA", ClaseDato::Bloque);
        v.columna("OBSERVACIONES", &datos, "OBSERVACIONES", ClaseDato::Bloque);
        if (mas)
            mas(v);
        MotorFormato m(f, v, p);
        m.datos = &datos;
        m.CImpcontab = &contab;
        m.ceros = ceros;
        if (secciones)
            m.secciones = secciones();
        page::Document doc;
        page::Canvas c(doc, page::kLetter);
        m.RvSystem1Print(c);
        return doc;
    }

    // A run of t on page p at grid (x, y).
    static void en_punto(const page::Page& p, const QString& t, double x, double y) {
        for (auto* r : en(p, t))
            if (qAbs(r->at.x() - x * kEh) < 1e-9 && qAbs(r->at.y() - y * kEv) < 1e-9)
                return;
        ADD_FAILURE() << t.toStdString() << " not at " << x << ", " << y;
    }
    static int cuenta(const page::Document& d, const QString& t) { return int(d.find(t).size()); }

    testsupport::TestDb tdb;
    std::unique_ptr<fb::Database> db = tdb.attach();
    ds::ClientDataset datos{nullptr, "CImprime", db.get()};
    ds::ClientDataset contab{nullptr, "CImpcontab", db.get()};
    FormatoImpresion f{*db};
    Vocabulario v;
};

// A text item on two rows of 20 characters with the word-keeping cut, printed in a window
// that reads only the cut and in one that also aligns: the second row goes on where the
// first ended, words whole, nothing printed twice.
TEST_F(EngineProfileTest, TwoRowsOfAWordCutItemGoOnWithoutRepeatingOrSplittingAWord) {
    documento(*db, 1, "0001", 1);
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "NOMBRE", .posx = 100, .posy = 100, .longitud = 20, .cortar = "N"});
    dato(*db, "0001", 2, {.dato = "NOMBRE", .posx = 100, .posy = 130, .longitud = 20, .ini = 21, .cortar = "N"});
    struct Caso {
        QString valor, primera, segunda;
    };
    const Caso casos[] = {
        {"Tornillo hexagonal galvanizado", "Tornillo hexagonal", " galvanizado"},
        {"Cable de cobre 12 x", "Cable de cobre 12 x", ""},                    // ends in the row's last fifth
        {"Cable de cobre 12 xy", "Cable de cobre 12 xy", ""},                  // fills the row
        {"Tornillo de acero xy cabeza", "Tornillo de acero xy", " cabeza"},   // nothing skipped
        {"Interruptor termomagnetico", "Interruptor", " termomagnetico"},      // a long word to the next row
        {"Interruptortermomagnetico bipolar", "Interruptortermomagn", "etico bipolar"},   // no blank: cut at L
        {"Abrazaderaindustrial tipo U", "Abrazaderaindustrial", " tipo U"},    // a blank right after the room
    };
    for (const PerfilImpresion& perfil : {PerfilImpresion{}, PerfilImpresion::ventas()})
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.valor.toStdString() + (perfil.texto_palabras ? " (aligning window)" : ""));
            const auto doc = imprima(1, perfil, true, {}, [&](Vocabulario& v) {
                v.calculado("NOMBRE", [t = c.valor](const MotorFormato&) { return fb::Value(t); });
            });
            QString filas[2];
            for (auto* t : doc.pages[0].texts())
                for (int f = 0; f < 2; ++f)
                    if (qAbs(t->at.x() - 100 * kEh) < 1e-9 && qAbs(t->at.y() - (100 + 30 * f) * kEv) < 1e-9)
                        filas[f] += t->text;
            EXPECT_EQ(filas[0], c.primera);
            EXPECT_EQ(filas[1], c.segunda);
        }
}

// ITEM at x 50, the observations block at x 100 (30 wide), PRECIO after it in the
// format's order, the page number in the header and TOTAL FACTURA among the totals.
void formato_observaciones(fb::Database& db, std::optional<int> nro, const QString& paginas, bool con_total = true) {
    formato(db, {.nro_items = nro, .paginas = paginas});
    dato(db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(db, "0001", 2, {.dato = "ARTICULO DESC. ADICIONAL", .posx = 100, .posy = 500, .repite = "S", .longitud = 30});
    dato(db, "0001", 3, {.dato = "PRECIO", .posx = 1400, .posy = 500, .repite = "S"});
    dato(db, "0001", 4, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5});
    if (con_total)
        dato(db, "0001", 5, {.dato = "TOTAL FACTURA", .posx = 1400, .posy = 1800, .liquida = "S", .longitud = 10});
}

TEST_F(EngineProfileTest, ObservationsBlockTakesItsLinesAndBreaksThePageItself) {
    articulo(*db, "ART1", "CORTA1", "o1\no2\no3");
    documento(*db, 1, "0001", 3);
    formato_observaciones(*db, 10, "S");
    {
        const auto doc = imprima(1);
        ASSERT_EQ(doc.pageCount(), 1);
        const auto& p = doc.pages[0];
        en_punto(p, "CORTA1", 100, 500);
        en_punto(p, "o1", 100, 540);                       // one line step below the line
        const auto precios = en(p, "1,000.00");
        ASSERT_EQ(precios.size(), 3u);
        EXPECT_NEAR(precios[0]->at.y(), (500 + 3 * 40) * kEv, 1e-9);   // after the block in the format's order
        en_punto(p, "2", 50, 500 + 4 * 40);                // the next row below the block
        en_punto(p, "3", 50, 500 + 5 * 40);
        EXPECT_EQ(cuenta(doc, "PASAN"), 0);
    }

    // Five observation lines where three slots are left: "PASAN" at TOTAL FACTURA, the rest
    // at the item's own y on the next page, with its header and page number; a format of
    // one page breaks the same way.
    articulo(*db, "ART1", "CORTA1", "o1\no2\no3\no4\no5");
    for (const char* paginas : {"S", "N"}) {
        SCOPED_TRACE(paginas);
        db->exec("delete from formatos");
        formato_observaciones(*db, 4, paginas);
        const auto doc = imprima(1);
        ASSERT_EQ(doc.pageCount(), 2);
        en_punto(doc.pages[0], "PASAN", 1300, 1800);
        en_punto(doc.pages[0], "o1", 100, 540);
        EXPECT_EQ(en(doc.pages[0], "o3").size(), 1u);
        EXPECT_TRUE(en(doc.pages[0], "o4").empty());
        en_punto(doc.pages[1], "o4", 100, 500);
        en_punto(doc.pages[1], "2", 1400, 100);
        EXPECT_NEAR(en(doc.pages[1], "1,000.00")[0]->at.y(), (500 + 40) * kEv, 1e-9);
        en_punto(doc.pages[1], "2", 50, 500 + 2 * 40);
    }

    // Without "TOTAL FACTURA" the mark stands at the item's own x - 100 and y.
    db->exec("delete from formatos");
    formato_observaciones(*db, 4, "S", false);
    en_punto(imprima(1).pages[0], "PASAN", 0, 500);

    // A block that fills the slots left exactly stays on its page.
    documento(*db, 2, "0001", 1);
    articulo(*db, "ART1", "CORTA1", "o1\no2\no3");
    const auto exacto = imprima(2);
    EXPECT_EQ(exacto.pageCount(), 1);
    EXPECT_EQ(cuenta(exacto, "PASAN"), 0);
    EXPECT_EQ(cuenta(exacto, "o3"), 1);
}

TEST_F(EngineProfileTest, BlocksEndOnFormatsWithoutRoom) {
    articulo(*db, "ART1", "", "o1\no2\no3\no4\no5");
    documento(*db, 1, "0001", 1);
    for (std::optional<int> nro : {std::optional<int>(1), std::optional<int>(0), std::optional<int>()}) {
        SCOPED_TRACE(nro.value_or(-1));
        db->exec("delete from formatos");
        formato_observaciones(*db, nro, "S");
        const auto doc = imprima(1);
        for (const char* o : {"o1", "o2", "o3", "o4", "o5"})
            EXPECT_EQ(cuenta(doc, o), 1) << o;
        EXPECT_LE(doc.pageCount(), 6);
    }
}

TEST_F(EngineProfileTest, WrappedMemosStayInTheirColumn) {
    documento(*db, 1, "0001", 2);
    db->exec("update impresion_prueba_det set impd_obs = ? where impd_item = 1",
             {QString("palabra ").repeated(40).trimmed()});
    db->exec("update impresion_prueba set impr_obs = ?", {QString("m1\nm2\nm3\nm4\nm5\nm6")});
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(*db, "0001", 2, {.dato = "OBS ITEM", .posx = 100, .posy = 500, .repite = "S", .longitud = 30});
    dato(*db, "0001", 3, {.dato = "OBSERVACIONES", .posx = 100, .posy = 1960, .longitud = 30});
    linea(*db, "0001", 1, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "ORDEN"});

    const auto doc = imprima(1);
    int lineas = 0;
    for (auto* t : doc.texts())
        if (t->text.contains("palabra")) {
            ++lineas;
            EXPECT_GE(t->left(), 100 * kEh - 1e-9);
            EXPECT_LE(t->right(), 400 * kEh + 1e-9);
        }
    EXPECT_GT(lineas, 2);
    ASSERT_EQ(doc.pageCount(), 1);                   // nothing counts, nothing breaks
    en_punto(doc.pages[0], "2", 50, 540);
    EXPECT_EQ(cuenta(doc, "m6"), 1);                 // the header memo runs off the sheet whole

    // Counted lines (the sales profile): the next row below the memo; a header memo past
    // the bottom goes on at the top of a new page without header pass or page change.
    db->exec("update impresion_prueba_det set impd_obs = 'n1' || ascii_char(10) || 'n2' || ascii_char(10) || 'n3' "
             "where impd_item = 1");
    const auto ventas = imprima(1, PerfilImpresion::ventas());
    ASSERT_EQ(ventas.pageCount(), 2);
    EXPECT_EQ(cuenta(ventas, "ORDEN"), 1);
    EXPECT_FALSE(en(ventas.pages[0], "m1").empty());
    const auto m6 = en(ventas.pages[1], "m6");
    ASSERT_EQ(m6.size(), 1u);
    EXPECT_LT(m6[0]->at.y(), 2.0);
    const auto n1 = en(ventas.pages[1], "n1");   // the detail follows on the page the memo opened
    ASSERT_EQ(n1.size(), 1u);
    EXPECT_NEAR(n1[0]->at.y(), 500 * kEv, 1e-9);
    en_punto(ventas.pages[1], "2", 50, 500 + 3 * 40);

    // A header memo that starts below the sheet: its lines all on the next page.
    db->exec("update formato_datos set dafo_posy = 2050 where dafo_dato = 'OBSERVACIONES'");
    const auto debajo = imprima(1, PerfilImpresion::ventas());
    ASSERT_EQ(debajo.pageCount(), 2);
    EXPECT_EQ(en(debajo.pages[1], "m1").size(), 1u);
    EXPECT_EQ(cuenta(debajo, "m1"), 1);

    // No width, nothing.
    db->exec("update formato_datos set dafo_long = 0 where dafo_dato in ('OBS ITEM', 'OBSERVACIONES')");
    const auto sin = imprima(1, PerfilImpresion::ventas());
    EXPECT_EQ(cuenta(sin, "n1") + cuenta(sin, "m1"), 0);
}

TEST_F(EngineProfileTest, SalesProfileMarksTotalsAndSuppressesZeros) {
    documento(*db, 1, "0001", 25);
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(*db, "0001", 2, {.dato = "TOTAL FACTURA", .posx = 1400, .posy = 1800, .liquida = "S", .longitud = 10});
    dato(*db, "0001", 3, {.dato = "TOTAL A PAGAR", .posx = 1400, .posy = 1850, .liquida = "S", .longitud = 10});
    dato(*db, "0001", 4, {.dato = "CERO", .posx = 1400, .posy = 100, .liquida = "S"});
    dato(*db, "0001", 5, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 150, .longitud = 5});
    dato(*db, "0001", 6, {.dato = "NUMERO", .posx = 700, .posy = 500, .repite = "S", .liquida = "S"});

    struct Caso {
        const char* cambio;
        QString marca;   // at TOTAL FACTURA
        page::Align alineado;
    };
    const Caso casos[] = {
        {"", "PASAN", page::Align::Left},
        {"dafo_long = 0", "", page::Align::Left},
        {"dafo_long = 3", "PAS", page::Align::Left},
        {"dafo_long = 3, dafo_cortarpalabras = 'N', dafo_justifica = 'D'", "PAS", page::Align::Right},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cambio);
        if (*c.cambio)
            db->exec(QString("update formato_datos set ") + c.cambio + " where dafo_dato = 'TOTAL FACTURA'");
        const auto doc = imprima(1, PerfilImpresion::ventas(), false);
        ASSERT_EQ(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const auto& pg = doc.pages[p];
            const auto pagar = en(pg, "PASAN");
            const auto marca = en(pg, c.marca);
            if (p == 2) {
                EXPECT_TRUE(pagar.empty());
                EXPECT_TRUE(c.marca.isEmpty() || marca.empty());
                continue;
            }
            en_punto(pg, QString::number(p + 1), 1400, 150);
            // "TOTAL A PAGAR" keeps its own cut.
            const auto* a_pagar = [&]() -> const page::TextOp* {
                for (auto* t : pagar)
                    if (qAbs(t->at.y() - 1850 * kEv) < 1e-9)
                        return t;
                return nullptr;
            }();
            ASSERT_TRUE(a_pagar);
            EXPECT_NEAR(a_pagar->at.x(), 1300 * kEh, 1e-9);
            if (c.marca.isEmpty()) {
                EXPECT_EQ(pagar.size(), 1u);
                continue;
            }
            const page::TextOp* m = nullptr;
            for (auto* t : marca)
                if (qAbs(t->at.y() - 1800 * kEv) < 1e-9)
                    m = t;
            ASSERT_TRUE(m);
            EXPECT_NEAR(m->at.x(), 1300 * kEh, 1e-9);
            EXPECT_EQ(m->align, c.alineado);
        }
        EXPECT_EQ(cuenta(doc, "0.00"), 0);
        EXPECT_EQ(cuenta(doc, "325,000.00"), 2);   // both totals, once
        EXPECT_EQ(cuenta(doc, "000123"), 25);      // a repeated item whatever DAFO_LIQUIDA
    }
    // Zeros print when the setting says so; the purchase profile marks nothing.
    EXPECT_EQ(cuenta(imprima(1, PerfilImpresion::ventas(), true), "0.00"), 1);
    const auto compras = imprima(1);
    EXPECT_EQ(cuenta(compras, "PASAN") + cuenta(compras, "PAS"), 0);
    EXPECT_EQ(cuenta(compras, "000123"), 0);
}

TEST_F(EngineProfileTest, FormatPagesFilterTheRowsAndAddExtraPages) {
    documento(*db, 1, "0001", 3, 12);
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(*db, "0001", 2, {.dato = "PRECIO", .posx = 1400, .posy = 500, .repite = "S", .pagina = 2});
    dato(*db, "0001", 3, {.dato = "NUMERO", .posx = 700, .posy = 500, .repite = "S", .pagina = std::nullopt});
    dato(*db, "0001", 4, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5});
    dato(*db, "0001", 5, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 150, .longitud = 5, .pagina = 2});
    dato(*db, "0001", 6, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 200, .longitud = 5, .pagina = 3});
    dato(*db, "0001", 7, {.dato = "CONCEPTO", .posx = 100, .posy = 100, .pagina = 2});
    dato(*db, "0001", 8, {.dato = "TOTAL FACTURA", .posx = 1400, .posy = 1800, .liquida = "S", .pagina = 3});
    dato(*db, "0001", 9, {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1200, .repite = "S", .longitud = 20});
    linea(*db, "0001", 1, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "HOJA UNO"});
    linea(*db, "0001", 2, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "HOJA DOS", .pagina = 2});
    linea(*db, "0001", 3, {.tipo = "L", .posx = 0, .posy = 60, .x = 1500, .pagina = 3});

    struct Caso {
        PerfilImpresion perfil;
        QStringList paginas;   // NUMERO PAGINA of the voucher's second page and the extra pages
    };
    PerfilImpresion compras;
    compras.paginas_formato = true;
    const Caso casos[] = {{PerfilImpresion::ventas(), {"1", "1", "1"}}, {compras, {"2", "3", "4"}}};
    for (const auto& c : casos) {
        const auto doc = imprima(1, c.perfil);
        ASSERT_EQ(doc.pageCount(), 4);   // 9 voucher lines, 3 more, then pages 2 and 3
        EXPECT_EQ(cuenta(doc, "1,000.00"), 0);   // page 2's detail item prints on no line
        EXPECT_EQ(cuenta(doc, "000123"), 0);     // no page: nowhere
        EXPECT_EQ(en(doc.pages[0], "3").size(), 1u);
        en_punto(doc.pages[1], c.paginas[0], 1400, 100);
        EXPECT_EQ(cuenta(doc, "HOJA UNO"), 2);
        en_punto(doc.pages[2], "HOJA DOS", 100, 50);
        en_punto(doc.pages[2], "COMPRA DE PRUEBA", 100, 100);
        en_punto(doc.pages[2], c.paginas[1], 1400, 150);
        for (int p : {2, 3})   // no line, no page-1 row
            for (auto* t : doc.pages[p].texts())
                EXPECT_TRUE(qAbs(t->at.x() - 50 * kEh) > 1e-9 && t->text != "HOJA UNO") << t->text.toStdString();
        en_punto(doc.pages[3], c.paginas[2], 1400, 200);
        EXPECT_EQ(en(doc.pages[3], "6,000.00").size(), 1u);
        EXPECT_EQ(doc.pages[3].ops.size(), 3u);   // its line, page number and total only
    }
    // Without the page switch every row prints, whatever page it names.
    const auto llano = imprima(1);
    EXPECT_EQ(llano.pageCount(), 2);
    EXPECT_EQ(cuenta(llano, "1,000.00"), 3);
    EXPECT_EQ(cuenta(llano, "HOJA DOS"), 2);
}

TEST_F(EngineProfileTest, SectionsWalkTheirOwnListsWithTheirOwnCounts) {
    documento(*db, 1, "0001", 3, 12);
    db->exec("update impresion_prueba_det set impd_des = 'S' where impd_item = 2");
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(*db, "0001", 2, {.dato = "PRECIO", .posx = 1400, .posy = 500, .repite = "S"});
    dato(*db, "0001", 3, {.dato = "CRUCE CUENTA", .posx = 100, .posy = 1200, .longitud = 20});
    dato(*db, "0001", 4, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5});
    Vocabulario cruces;
    cruces.columna("CRUCE CUENTA", &contab, "CUENTA");

    // A list of the window's own, of items not repeated, counted from 1: 9 on the page.
    PerfilImpresion p;
    p.subrayado.insert("ITEM", "DESCRIPCION");
    const auto doc = imprima(1, p, true, [&] {
        SeccionImpresion detalle{{{&datos, &v}}, true};
        SeccionImpresion cruce{{{&contab, &cruces}}};
        cruce.no_repetidos = true;
        cruce.inicio = cruce.inicio_pagina = 1;
        return std::vector<SeccionImpresion>{detalle, cruce};
    });
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(en(doc.pages[0], "11050501").size() + en(doc.pages[0], "22050501").size(), 9u);
    EXPECT_NEAR(en(doc.pages[0], "11050501")[0]->at.y(), (1200 + 40) * kEv, 1e-9);
    en_punto(doc.pages[1], "2", 1400, 100);
    EXPECT_EQ(cuenta(doc, "11050501") + cuenta(doc, "22050501"), 12);
    // The underline of ITEM follows the row's column, and stops at ITEM.
    EXPECT_FALSE(en(doc.pages[0], "1").back()->font.underline);
    EXPECT_TRUE(en(doc.pages[0], "2")[0]->font.underline);
    for (auto* t : en(doc.pages[0], "1,000.00"))
        EXPECT_FALSE(t->font.underline);

    // Two lists side by side: line k holds row k of each, the longer one goes on alone.
    Vocabulario cuentas;
    cuentas.contables(&contab);
    db->exec("update formato_datos set dafo_repite = 'S' where dafo_dato = 'CRUCE CUENTA'");
    db->exec("update formato_datos set dafo_dato = 'CUENTA CONTABLE', dafo_posy = 500 where dafo_dato = 'CRUCE CUENTA'");
    const auto lado = imprima(1, {}, true, [&] {
        SeccionImpresion juntas{{{&datos, &v}, {&contab, &cuentas}}, true};
        return std::vector<SeccionImpresion>{juntas};
    });
    ASSERT_EQ(lado.pageCount(), 2);
    for (int k = 1; k <= 3; ++k) {
        const auto item = en(lado.pages[0], QString::number(k));
        ASSERT_FALSE(item.empty());
        EXPECT_NEAR(item.back()->at.y(), (500 + (k - 1) * 40) * kEv, 1e-9);
    }
    const auto cuentas1 = en(lado.pages[0], "11050501");
    ASSERT_EQ(cuentas1.size(), 5u);   // voucher lines 1, 3, 5, 7, 9
    EXPECT_NEAR(cuentas1[0]->at.y(), 500 * kEv, 1e-9);
    EXPECT_NEAR(cuentas1[4]->at.y(), (500 + 8 * 40) * kEv, 1e-9);
    EXPECT_EQ(cuenta(lado, "11050501") + cuenta(lado, "22050501"), 12);
}

TEST_F(EngineProfileTest, SectionsShareTheFinalCountAndListsKeepTheirFixedItems) {
    // 3 document lines, then 6 voucher lines counted on the final pass's counter, 4 a page.
    documento(*db, 1, "0001", 3, 6);
    formato(*db, {.nro_items = 4});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(*db, "0001", 2, {.dato = "CUENTA CONTABLE", .posx = 300, .posy = 500, .repite = "S", .longitud = 20});
    dato(*db, "0001", 3, {.dato = "SUMA", .posx = 600, .posy = 400, .longitud = 10});
    dato(*db, "0001", 4, {.dato = "FINAL", .posx = 1400, .posy = 1000, .liquida = "S", .posyvar = "S"});
    dato(*db, "0001", 5, {.dato = "BAJO", .posx = 1400, .posy = 1100, .liquida = "S", .posyvar = "S"});
    dato(*db, "0001", 6, {.dato = "FIJO", .posx = 1400, .posy = 1200, .liquida = "S"});
    dato(*db, "0001", 7, {.dato = "VACIO", .posx = 1400, .posy = 1300, .liquida = "S"});
    Vocabulario cuentas, suma;
    cuentas.contables(&contab);
    suma.calculado("SUMA", [](const MotorFormato&) { return fb::Value(QStringLiteral("SUMA")); });
    auto mas = [](Vocabulario& v) {
        v.calculado("FINAL", [](const MotorFormato&) { return fb::Value(QStringLiteral("FINAL")); });
        v.calculado("BAJO", [](const MotorFormato&) { return fb::Value(QStringLiteral("BAJO")); });
        v.calculado("FIJO", [](const MotorFormato&) { return fb::Value(QStringLiteral("FIJO")); });
        v.calculado("VACIO", [](const MotorFormato&) { return fb::Value(); }, ClaseDato::Numero);
    };
    PerfilImpresion p;
    p.vacio_cero = true;
    const auto doc = imprima(1, p, true, [&] {
        SeccionImpresion docs{{{&datos, &v}}, true};
        SeccionImpresion cont{{{&contab, &cuentas, &suma}}};
        cont.cuenta_final = true;
        return std::vector<SeccionImpresion>{docs, cont};
    }, [&](Vocabulario& v) {
        mas(v);
        v.calculado("BAJO", [](const MotorFormato&) { return fb::Value(QStringLiteral("BAJO")); }).desplazado = true;
    });
    ASSERT_EQ(doc.pageCount(), 2);
    // The voucher lines restart at the first line after the documents, 4 then 2.
    EXPECT_EQ(en(doc.pages[0], "11050501").size() + en(doc.pages[0], "22050501").size(), 4u);
    en_punto(doc.pages[0], "11050501", 300, 500);
    en_punto(doc.pages[1], "22050501", 300, 540);
    // The list's fixed item, at its own place on every line its list printed; the header
    // pass does not know it.
    EXPECT_EQ(en(doc.pages[0], "SUMA").size(), 4u);
    EXPECT_EQ(en(doc.pages[1], "SUMA").size(), 2u);
    en_punto(doc.pages[1], "SUMA", 600, 400);
    // The final pass moves by the 2 voucher lines of the last page; BAJO twice that.
    en_punto(doc.pages[1], "FINAL", 1400, 1000 + 2 * 40);
    en_punto(doc.pages[1], "BAJO", 1400, 1100 + 4 * 40);
    en_punto(doc.pages[1], "FIJO", 1400, 1200);
    en_punto(doc.pages[1], "0.00", 1400, 1300);

    // Without vacio_cero an empty number prints nothing; a section that does not take the
    // final count leaves the final pass at 0 after its break.
    const auto sin = imprima(1, {}, true, [&] {
        SeccionImpresion docs{{{&datos, &v}}, true};
        SeccionImpresion cont{{{&contab, &cuentas}}};
        return std::vector<SeccionImpresion>{docs, cont};
    }, mas);
    ASSERT_EQ(sin.pageCount(), 2);
    EXPECT_TRUE(sin.find("0.00").empty());
    EXPECT_TRUE(sin.find("SUMA").empty());
    en_punto(sin.pages[1], "FINAL", 1400, 1000);
}

TEST_F(EngineProfileTest, SideBySideListsLogoPassAndWholeHeader) {
    // The voucher's shape: documents (3) and voucher lines (6) on one line each, page 1
    // from count 1 (3 lines), later pages from 0; the documents' totals while they last.
    documento(*db, 1, "0001", 3, 6);
    formato(*db, {.nro_items = 4});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
    dato(*db, "0001", 2, {.dato = "CUENTA CONTABLE", .posx = 300, .posy = 500, .repite = "S", .longitud = 20});
    dato(*db, "0001", 3, {.dato = "SUMA", .posx = 600, .posy = 400, .liquida = "S", .longitud = 10});
    dato(*db, "0001", 4, {.dato = "LOGO COMPANIA", .posx = 100, .posy = 100, .repite = "S", .liquida = "S", .longitud = 50});
    dato(*db, "0001", 5, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5});
    dato(*db, "0001", 6, {.dato = "FIJO", .posx = 1400, .posy = 1200, .liquida = "S"});
    linea(*db, "0001", 1, {.tipo = "T", .posx = 50, .posy = 1500, .cadena = "PIE", .liquida = "S"});
    Vocabulario cuentas, suma;
    cuentas.contables(&contab);
    suma.calculado("SUMA", [](const MotorFormato&) { return fb::Value(QStringLiteral("SUMA")); });
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    auto mas = [&](Vocabulario& v) {
        v.imagen("LOGO COMPANIA", [&](const MotorFormato&) { return logo; });
        v.calculado("FIJO", [](const MotorFormato&) { return fb::Value(QStringLiteral("FIJO")); });
    };
    auto lado = [&] {
        SeccionImpresion s{{{&datos, &v, &suma}, {&contab, &cuentas}}, true};
        s.inicio = 1;
        return std::vector<SeccionImpresion>{s};
    };
    auto imagenes = [](const page::Page& pg) {
        std::vector<QRectF> r;
        for (const auto& op : pg.ops)
            if (auto* i = std::get_if<page::ImageOp>(&op))
                r.push_back(i->rect);
        return r;
    };
    PerfilImpresion p;
    p.pase_logo = true;
    const auto doc = imprima(1, p, true, lado, mas);
    ASSERT_EQ(doc.pageCount(), 2);
    for (int k = 1; k <= 3; ++k)
        en_punto(doc.pages[0], QString::number(k), 50, 500 + k * 40);
    en_punto(doc.pages[0], "11050501", 300, 540);
    en_punto(doc.pages[1], "22050501", 300, 500);   // voucher line 4 opens page 2
    EXPECT_EQ(cuenta(doc, "11050501") + cuenta(doc, "22050501"), 6);
    EXPECT_EQ(en(doc.pages[0], "SUMA").size(), 3u);
    EXPECT_TRUE(en(doc.pages[1], "SUMA").empty());   // the documents ran out
    en_punto(doc.pages[1], "2", 1400, 100);
    // The logo once, on page 1 (a repeated, final row all the same), not by the header pass.
    const auto logos = imagenes(doc.pages[0]);
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_NEAR(logos[0].left(), 100 * kEh, 1e-9);
    EXPECT_NEAR(logos[0].height(), 50 * kEv, 1e-9);
    EXPECT_TRUE(imagenes(doc.pages[1]).empty());
    EXPECT_FALSE(en(doc.pages[1], "PIE").empty());   // final pass at the end

    // The whole header pass: every non-repeated row whatever DAFO_LIQUIDA / FOLI_LIQUIDA,
    // on every page, never moved; no final pass (so nothing twice on the last page).
    p.encabezado_entero = true;
    const auto entero = imprima(1, p, true, lado, mas);
    ASSERT_EQ(entero.pageCount(), 2);
    for (const auto& pg : entero.pages) {
        en_punto(pg, "FIJO", 1400, 1200);
        EXPECT_EQ(en(pg, "FIJO").size(), 1u);
        EXPECT_EQ(en(pg, "PIE").size(), 1u);
    }
    EXPECT_EQ(imagenes(entero.pages[0]).size(), 1u);
    EXPECT_TRUE(imagenes(entero.pages[1]).empty());
}

TEST_F(EngineProfileTest, FirstDetailLineOneStepDownOnThePageItStarts) {
    documento(*db, 1, "0001", 12);
    PerfilImpresion p;
    p.primera_linea = 1;
    struct Caso {
        std::optional<int> nro;
        int paginas;
    };
    for (const Caso& c : {Caso{10, 2}, Caso{0, 12}, Caso{std::nullopt, 12}}) {
        SCOPED_TRACE(c.nro.value_or(-1));
        db->exec("delete from formatos");
        formato(*db, {.nro_items = c.nro});
        dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 500, .repite = "S", .longitud = 5});
        const auto doc = imprima(1, p);
        ASSERT_EQ(doc.pageCount(), c.paginas);
        en_punto(doc.pages[0], "1", 50, 540);
        if (c.paginas == 2) {
            en_punto(doc.pages[0], "9", 50, 500 + 9 * 40);
            en_punto(doc.pages[1], "10", 50, 500);
            en_punto(doc.pages[1], "12", 50, 580);
        } else {
            en_punto(doc.pages[11], "12", 50, 500);
        }
    }
}

TEST_F(EngineProfileTest, LabelsShiftAcrossAndDownTheSheet) {
    documento(*db, 1, "0001", 7);
    formato(*db, {.nro_items = 3, .entrelinea = 500, .fsize = 250});
    linea(*db, "0001", 1, {.tipo = "C", .posx = 10, .posy = 10, .x = 400, .y = 200});
    dato(*db, "0001", 1, {.dato = "ITEM", .posx = 50, .posy = 300, .longitud = 5});
    f.lea(kTipo, "0001");
    datos.openSql("select * from impr_prueba(1)");
    datos.fetchAll();
    Vocabulario rotulo;
    rotulo.columna("ITEM", &datos, "ITEM");
    MotorFormato m(f, rotulo);
    auto imprima_rotulos = [&](double libres) {
        page::Document doc;
        page::Canvas c(doc, page::kLetter);
        m.imprime_rotulos(c, &datos, libres);
        return doc;
    };
    const auto doc = imprima_rotulos(0);
    ASSERT_EQ(doc.pageCount(), 1);
    for (int i = 1; i <= 7; ++i)
        en_punto(doc.pages[0], QString::number(i), 50 + 500 * ((i - 1) % 3), 300 + 250 * ((i - 1) / 3));

    // Six and a half rows left free: the second row's box still fits, its ITEM does not,
    // so the label splits and the rest go on from the top row, in their columns.
    const auto partido = imprima_rotulos(6.5);
    ASSERT_EQ(partido.pageCount(), 2);
    for (int i = 1; i <= 3; ++i)
        en_punto(partido.pages[0], QString::number(i), 50 + 500 * (i - 1), 300 + 1625);
    auto cajas = [](const page::Page& p) {
        return std::count_if(p.ops.begin(), p.ops.end(),
                             [](const page::Op& o) { return std::holds_alternative<page::RectOp>(o); });
    };
    EXPECT_EQ(cajas(partido.pages[0]), 4);
    EXPECT_EQ(cajas(partido.pages[1]), 3);
    en_punto(partido.pages[1], "4", 50, 300);
    en_punto(partido.pages[1], "5", 550, 300);
    en_punto(partido.pages[1], "7", 50, 550);
}

} // namespace
