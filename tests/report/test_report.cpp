// Report templates: the file read and written (faults with their line), the renderer's
// bands, groups, sums and memos, and a template made from a listing printing what the
// listing prints.

#include "../page/pagetest.h"

#include "platform/ds/dataset.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "platform/page/metrics.h"
#include "platform/report/report.h"

#include <QTemporaryDir>

namespace {

// 60 rows: families "F1".."F3" (20 rows each) split into groups of 10; IMPORTE of row i
// is i * 3.25; NOTA is a long text on row 0 only.
class ReportTest : public ::testing::Test {
protected:
    // Both listing() and datos() take its address, so the rows appended in SetUp feed the printed
    // listing and the template alike.
    ds::ClientDataset d;
    // A fixed clock handed to both sides: the footer's date and time come out equal in the two
    // prints and do not depend on when the test runs.
    QDateTime now{QDate(2024, 5, 31), QTime(17, 45)};
    // Read when listing() is called, so a test must set it before building the listing or the
    // template.
    bool sumas_grupo = true;   // the inner group closes with its sums

    // Rows go in already ordered by family and group, which lets a group break show as a simple
    // change of value. Row 37, for instance, gets 37 / 20 + 1 = 2 and (37 % 20) / 10 + 1 = 2:
    // "F2", "F2G2", "A0037", 37 x 3.25 = 120.25.
    void SetUp() override {
        d.addField("FAMILIA", ds::FieldType::Text, 4);
        d.addField("GRUPO", ds::FieldType::Text, 6);
        d.addField("ARTICULO", ds::FieldType::Text, 10);
        d.addDecimalField("IMPORTE", 2).setDisplayFormat("#,##0.00");
        d.addField("NOTA", ds::FieldType::Text, 400);
        d.createDataSet();
        for (int i = 0; i < 60; ++i) {
            d.append();
            d.field("FAMILIA").setValue(fb::Value(QStringLiteral("F%1").arg(i / 20 + 1)));
            d.field("GRUPO").setValue(fb::Value(QStringLiteral("F%1G%2").arg(i / 20 + 1).arg((i % 20) / 10 + 1)));
            d.field("ARTICULO").setValue(fb::Value(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'))));
            // The raw value carries four implied decimals: 32500 is 3.25.
            d.field("IMPORTE").setValue(fb::Value(Decimal(i) * Decimal::fromRaw(32500)));
            if (i == 0)
                d.field("NOTA").setValue(fb::Value(QStringLiteral("palabra ").repeated(60).trimmed()));
            d.post();
        }
    }

    // Keeps its memo names in braces, as a template needs them; datos() supplies their values,
    // while listado() overwrites them for direct printing. {FAMILIA} and {GRUPO} are fields of the
    // dataset and need no memo. The band names "EFami" and "EGrupo" given here are the ones the
    // tests later look up in the template.
    page::Listing listing() {
        page::Listing l(&d);
        l.setText("Compania", "{NomCia}");
        l.setText("Titulo", "Compras por familia");
        l.pageHeader = "{Tit}";
        l.footerLeft = "{Usuario}   {Version}   %[Today] %[Time]";
        l.footerRight = "Pág: &[Page]/&[Pages]";
        // ARTICULO has to stay the first column: the code column test reaches it as columns()[0].
        l.addColumn("ARTICULO", "Artículo", 1.5);
        l.addColumn("IMPORTE", "Importe", 1.2, Qt::AlignRight, "#,##0.00").sum = true;
        l.addGroup("EFami", "FAMILIA", "Familia: {FAMILIA}", "Total familia {FAMILIA}");
        l.addGroup("EGrupo", "GRUPO", "Grupo: {GRUPO}", "Total grupo {GRUPO}").sums = sumas_grupo;
        l.totalLabel = "Total general:";
        l.closing << "" << "Revisó: ________";
        l.now = now;
        return l;
    }

    // The keys are the brace names used in listing(), and the values must equal the texts written
    // out in listado(); changing one without the other breaks the comparison of the two prints.
    report::DatosDataset datos() {
        report::DatosDataset r(&d);
        r.memos = {{"NomCia", "Distribuidora Velmora"}, {"Tit", "Del 1 al 31 de mayo"},
                   {"Usuario", "Impreso por:ADMIN"}, {"Version", "Velmora 2010"}};
        r.ahora = now;
        return r;
    }

    // The listing as printed today, its texts filled as the template's memos fill them.
    page::Document listado() {
        // Only the texts that name memos are replaced. Title, group labels and the page footer's
        // right side need no memo, so they stay as listing() set them.
        page::Listing l = listing();
        l.setText("Compania", "Distribuidora Velmora");
        l.pageHeader = "Del 1 al 31 de mayo";
        l.footerLeft = "Impreso por:ADMIN   Velmora 2010   %[Today] %[Time]";
        return l.document();
    }
};

// Copies the runs by value, in document order, so two documents can be compared index by index.
std::vector<page::TextOp> runs(const page::Document& doc) {
    std::vector<page::TextOp> out;
    for (const page::TextOp* t : doc.texts()) out.push_back(*t);
    return out;
}

// Matches a whole text, not a part of it: "F1G1" does not find "Grupo: F1G1". Returns the first
// match or null. The pointer leads into the document, so it must not be used after that document
// is reassigned or destroyed.
const page::TextOp* find(const page::Document& doc, const QString& t) {
    const auto all = doc.find(t);
    return all.empty() ? nullptr : all.front();
}

} // namespace

// A listing turned into a template prints the same texts, in the same fonts and places,
// on the same pages, with the same lines and fills; a group without its sums line too.
TEST_F(ReportTest, TemplateFromListingPrintsWhatTheListingPrints) {
    for (const bool sumas : {true, false}) {
        SCOPED_TRACE(sumas ? "group sums" : "no group sums");
        sumas_grupo = sumas;
        const page::Document antes = listado();
        // Proves that the flag reached the listing: group F1G1 closes once with its sums line, or
        // not at all.
        EXPECT_EQ(antes.find("Total grupo F1G1").size(), sumas ? 1u : 0u);
        const page::Listing l = listing();
        const report::Plantilla p = report::desde_listado(l);
        const report::DatosDataset r = datos();
        const page::Document ahora = report::documento(p, r);

        // Fatal on purpose, since the loop below indexes both documents with the page count of the
        // first.
        ASSERT_EQ(ahora.pageCount(), antes.pageCount());
        // With a single page, the page breaks and the repeated headers would go uncompared.
        ASSERT_GT(antes.pageCount(), 1);
        for (int i = 0; i < antes.pageCount(); ++i) {
            std::vector<page::TextOp> a, b;
            std::vector<page::LineOp> la, lb;
            // An op holds one of several kinds, and get_if gives null for the others. Texts and
            // lines are gathered apart, so each is paired with its counterpart by its order among
            // its own kind on the page.
            for (const page::Op& op : antes.pages[size_t(i)].ops) {
                if (auto* t = std::get_if<page::TextOp>(&op)) a.push_back(*t);
                if (auto* t = std::get_if<page::LineOp>(&op)) la.push_back(*t);
            }
            for (const page::Op& op : ahora.pages[size_t(i)].ops) {
                if (auto* t = std::get_if<page::TextOp>(&op)) b.push_back(*t);
                if (auto* t = std::get_if<page::LineOp>(&op)) lb.push_back(*t);
            }
            ASSERT_EQ(a.size(), b.size()) << "page " << i + 1;
            for (size_t k = 0; k < a.size(); ++k) {
                EXPECT_EQ(b[k].text, a[k].text) << "page " << i + 1;
                EXPECT_EQ(b[k].font, a[k].font) << a[k].text.toStdString();
                EXPECT_NEAR(b[k].left(), a[k].left(), 1e-6) << a[k].text.toStdString();
                EXPECT_NEAR(b[k].at.y(), a[k].at.y(), 1e-6) << a[k].text.toStdString();
            }
            ASSERT_EQ(la.size(), lb.size()) << "page " << i + 1;
            for (size_t k = 0; k < la.size(); ++k) {
                EXPECT_NEAR(lb[k].from.x(), la[k].from.x(), 1e-6);
                EXPECT_NEAR(lb[k].from.y(), la[k].from.y(), 1e-6);
                EXPECT_NEAR(lb[k].to.x(), la[k].to.x(), 1e-6);
            }
        }
        // The same after the template went through its file.
        const report::Lectura leida = report::leer(report::escriba(p), "prueba.informe");
        ASSERT_TRUE(leida) << leida.error.toStdString();
        const page::Document releido = report::documento(*leida.plantilla, r);
        ASSERT_EQ(releido.pageCount(), ahora.pageCount());
        const auto x = runs(ahora), y = runs(releido);
        ASSERT_EQ(x.size(), y.size());
        for (size_t k = 0; k < x.size(); ++k) {
            EXPECT_EQ(y[k].text, x[k].text);
            // Positions that went through the file are allowed a thousandth of difference, against
            // 1e-6 for the template used directly.
            EXPECT_NEAR(y[k].left(), x[k].left(), 1e-3);
            EXPECT_NEAR(y[k].at.y(), x[k].at.y(), 1e-3);
        }
    }
}

// A listing's code column becomes a template column whose codes print whole, drawn
// smaller within a box too narrow for them; its names are cut.
TEST_F(ReportTest, ACodeColumnOfAListingPrintsWholeFromItsTemplate) {
    page::Listing l = listing();
    // Much too narrow for a five-character code at its normal size, which forces the choice
    // between shrinking and cutting.
    l.columns()[0].width = 0.25;
    l.columns()[0].code = true;
    // The contrast: equally narrow but not marked as a code, so its text is cut and the whole
    // "F1G1" must not turn up as a cell.
    l.addColumn("GRUPO", "Grupo", 0.2);
    const report::Plantilla p = report::desde_listado(l);
    const report::Lectura leida = report::leer(report::escriba(p), "prueba.informe");
    ASSERT_TRUE(leida) << leida.error.toStdString();
    const page::Document doc = report::documento(*leida.plantilla, datos());
    // The codes of the first and the last row, so the shrinking is checked at both ends of the
    // print.
    for (const char* codigo : {"A0000", "A0059"}) {
        const page::TextOp* t = find(doc, QString::fromLatin1(codigo));
        ASSERT_TRUE(t) << codigo;
        EXPECT_LT(t->font.size, 8);
        // The first column starts at the margin, so its right edge is the margin plus its width;
        // the tiny addition absorbs floating point rounding.
        EXPECT_LE(t->right(), l.margin + 0.25 + 1e-9);
    }
    EXPECT_TRUE(doc.find("F1G1").empty());
    // Whole codes have five characters; a shorter text starting with "A00" could only be a code
    // that was cut.
    for (const page::TextOp* t : doc.texts()) EXPECT_FALSE(t->text.size() < 5 && t->text.startsWith("A00")) << t->text.toStdString();
}

TEST_F(ReportTest, FileRoundTripKeepsEveryProperty) {
    report::Plantilla p = report::desde_listado(listing());
    report::Objeto o;
    o.tipo = report::TipoObjeto::Texto;
    o.nombre = "Nota";
    o.caja = QRectF(0.5, 0.25, 3, 0.5);
    // Quotes, a line break, a backslash and doubled brackets: characters that the file has to
    // escape, or that could be taken for an expression, and that must come back unchanged.
    o.texto = "Dice \"[NOTA]\"\n[[sic] \\ fin";
    o.formato = "#,##0.0";
    o.fuente = {"Courier New", 9, true, true, true};
    o.alineacion = report::Alineacion::Centro;
    o.vertical = report::Vertical::Abajo;
    o.margen = 0.1;
    // One flag differs from the rest, so sides swapped on writing or reading would show.
    o.marco = {true, false, true, true, 1.5};
    o.relleno = QColor("#102030");
    o.estira = true;
    o.entero = true;
    p.bandas.front().objetos.push_back(o);
    report::Objeto foto;
    foto.tipo = report::TipoObjeto::Imagen;
    foto.caja = QRectF(1, 1, 2, 2);
    foto.texto = "ARTI_FOTO";
    p.bandas.front().objetos.push_back(foto);
    p.banda("EGrupo")->visible = false;
    p.pagina.horizontal = true;

    const QByteArray bytes = report::escriba(p);
    const report::Lectura l = report::leer(bytes, "x.informe");
    ASSERT_TRUE(l) << l.error.toStdString();
    // Writing what was read must give the same bytes, but that alone would not notice a property
    // the writer leaves out both times. The comparison with `o` below covers that for this object.
    EXPECT_EQ(report::escriba(*l.plantilla), bytes);
    // Looked up in lower case although it was stored as "Nota": names are found regardless of
    // case, bands included.
    const report::Objeto* leido = l.plantilla->objeto("nota");
    ASSERT_TRUE(leido);
    EXPECT_EQ(*leido, o);
    EXPECT_FALSE(l.plantilla->banda("egrupo")->visible);
    EXPECT_TRUE(l.plantilla->pagina.horizontal);

    QTemporaryDir dir;
    // The two folders do not exist in the fresh temporary directory, so saving has to create them.
    const QString ruta = dir.filePath("Compras/Reportes/prueba.informe");
    QString error;
    ASSERT_TRUE(report::guardar(*l.plantilla, ruta, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(ruta), bytes);
}

// A fault names the file and its line, in Spanish.
TEST_F(ReportTest, FaultsNameTheFileAndLine) {
    const QByteArray bueno = report::escriba(report::desde_listado(listing()));
    const QList<QByteArray> lineas = bueno.split('\n');
    // Returns the good file with one line replaced; line numbers start at 1, as in the error
    // messages.
    auto con = [&](int linea, const QByteArray& nueva) {
        QList<QByteArray> l = lineas;
        l[linea - 1] = nueva;
        return l.join('\n');
    };
    // Checks that the text to replace is there, or the case would run on an unchanged line. It
    // cannot be an ASSERT, which returns without a value and does not compile in a lambda that
    // returns one.
    auto cambie = [&](int linea, const QByteArray& de, const QByteArray& a) {
        QByteArray t = lineas[linea - 1];
        EXPECT_TRUE(t.contains(de)) << t.toStdString();
        return con(linea, t.replace(de, a));
    };
    const struct {
        QByteArray texto;
        int linea;
        const char* dice;
    } casos[] = {
        {con(3, "  \"version\": 1"), 4, "se esperaba"},   // missing comma: noticed on the next line
        {con(5, "  \"pagina\": {\"papel\": [8.5, -11]},"), 5, "\"papel\" fuera de rango"},
        {cambie(7, "encabezado_pagina", "cabecera"), 7, "\"tipo\" debe ser uno de"},
        {cambie(8, "\"x\": ", "\"x\": \"uno\", \"y0\": "), 8, "\"x\" debe ser un número"},
        {cambie(9, "\"tipo\": \"texto\", ", "\"tipo\": \"texto\", \"nombre\": \"Encabezado\", "), 9,
         "el nombre \"Encabezado\" ya está en la línea 7"},
        {"{\"formato\": \"informe\",\n \"bandas\": [\n  {\"tipo\": \"pie_grupo\", \"alto\": 1}\n ]}", 3, "condicion"},
        {"{\"formato\": \"otro\", \"bandas\": []}", 1, "no es una plantilla de informe"},
        {"{\"formato\": \"informe\",\n\"titulo\": \"sin cerrar\n}", 2, "comillas"},
        {"{\"formato\": \"informe\", \"bandas\": [\n]\n", 3, "termina antes de tiempo"},
    };
    for (const auto& c : casos) {
        // With bytes given, the path serves to name the file in the message; nothing has to exist
        // there.
        const report::Lectura l = report::leer(c.texto, "/app/Compras/Reportes/sugcompras.informe");
        EXPECT_FALSE(l) << c.texto.toStdString();
        EXPECT_EQ(l.linea, c.linea) << l.error.toStdString();
        EXPECT_TRUE(l.error.contains(QString::fromUtf8(c.dice))) << l.error.toStdString();
        EXPECT_TRUE(l.error.contains("sugcompras.informe")) << l.error.toStdString();
        EXPECT_TRUE(l.error.contains(QStringLiteral("línea %1").arg(c.linea))) << l.error.toStdString();
    }
    const report::Lectura falta = report::leer(QStringLiteral("/no/existe/calificacion.informe"));
    EXPECT_FALSE(falta);
    EXPECT_EQ(falta.error, "No se encontró la plantilla /no/existe/calificacion.informe.");
}

// Memos fill only what names them; sums cover their group; pages count; a stretching
// text grows its band.
TEST_F(ReportTest, ExpressionsMemosSumsAndStretch) {
    report::Plantilla p = report::desde_listado(listing());
    report::DatosDataset r = datos();
    page::Document doc = report::documento(p, r);
    const int paginas = doc.pageCount();
    EXPECT_TRUE(find(doc, "Distribuidora Velmora"));
    EXPECT_TRUE(find(doc, QStringLiteral("Pág: 1/%1").arg(paginas)));
    // arg() replaces both %1 at once, so this is the last page: with 3 pages, "Pág: 3/3".
    EXPECT_TRUE(find(doc, QStringLiteral("Pág: %1/%1").arg(paginas)));
    EXPECT_TRUE(find(doc, "Impreso por:ADMIN   Velmora 2010   2024/05/31 17:45"));
    // F1G1: rows 0..9 -> 3.25 * 45; family F2: rows 20..39 -> 3.25 * 590; all: 3.25 * 1770.
    EXPECT_TRUE(find(doc, "146.25"));
    // Also shows that the sum restarts with each family: carried on from F1, rows 0..39 would give
    // 780 x 3.25 = 2,535.00.
    EXPECT_TRUE(find(doc, "1,917.50"));
    EXPECT_TRUE(find(doc, "5,752.50"));
    EXPECT_TRUE(find(doc, "Total familia F2"));
    EXPECT_TRUE(find(doc, "Revisó: ________"));

    // Without the company memo its object prints nothing; hiding a group drops its
    // header and footer.
    r.memos.remove("NomCia");
    ASSERT_TRUE(p.muestre_banda("EGrupo", false));
    doc = report::documento(p, r);
    // An unfilled memo must leave no trace, neither in the listing's brace form, nor in the
    // template's bracket form, nor as a bare name.
    EXPECT_TRUE(find(doc, "{NomCia}") == nullptr && find(doc, "[NomCia]") == nullptr && find(doc, "NomCia") == nullptr);
    EXPECT_TRUE(doc.find("Distribuidora Velmora").empty());
    EXPECT_TRUE(doc.find("Grupo: F1G1").empty());
    EXPECT_TRUE(doc.find("Total grupo F1G1").empty());
    EXPECT_FALSE(doc.find("Total familia F1").empty());

    // A stretching note pushes the next row down by its extra lines.
    report::Banda* datos_banda = p.banda("Datos");
    // `datos_banda` points into the template's bands; adding an object to the band leaves it
    // valid, but adding a band could move it.
    report::Objeto nota;
    // As tall as the band itself, so whatever the text needs beyond one row's height has to come
    // from stretching.
    nota.caja = QRectF(3.5, 0, 2, datos_banda->alto);
    nota.texto = "[NOTA]";
    nota.estira = true;
    datos_banda->objetos.push_back(nota);
    doc = report::documento(p, r);
    const page::TextOp* a0 = find(doc, "A0000");
    const page::TextOp* a1 = find(doc, "A0001");
    ASSERT_TRUE(a0 && a1);
    // Only row 0 has a note and it repeats one word, so every wrapped line starts with it and the
    // count is the note's number of lines.
    int lineas = 0;
    for (const page::TextOp* t : doc.texts()) lineas += t->text.startsWith("palabra") ? 1 : 0;
    EXPECT_GT(lineas, 3);
    // The band's height plus the overflow: the height cancels out, leaving lines x line height.
    // Both rows belong to F1G1, so no group band comes between them.
    EXPECT_NEAR(a1->at.y() - a0->at.y(),
                datos_banda->alto + (lineas * page::metrics::lineHeight(nota.fuente) - datos_banda->alto), 1e-6);
}

// An edited template prints the edit: a memo moved, a title changed, a column removed.
TEST_F(ReportTest, EditedTemplateChangesThePrint) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("prueba.informe");
    ASSERT_TRUE(report::guardar(report::desde_listado(listing()), ruta));
    report::Lectura l = report::leer(ruta);
    ASSERT_TRUE(l);
    // A copy, because `l` is overwritten when the edited file is read back.
    report::Plantilla p = *l.plantilla;
    const report::DatosDataset r = datos();
    const page::Document antes = report::documento(p, r);
    // Points into `antes`, which stays alive and unchanged, so the old position can still be
    // compared at the end.
    const page::TextOp* cia = find(antes, "Distribuidora Velmora");
    ASSERT_TRUE(cia);

    report::Objeto* o = p.objeto("NomCia");
    ASSERT_TRUE(o);
    o->caja.translate(1.5, 0.25);
    for (report::Banda& b : p.bandas)
        for (report::Objeto& t : b.objetos)
            if (t.texto == "Compras por familia") t.texto = "Compras de mayo";
    // Takes out the column's heading and its row value by their exact texts; the sums are objects
    // with other texts and remain.
    for (report::Banda& b : p.bandas)
        std::erase_if(b.objetos, [](const report::Objeto& t) { return t.texto == "Importe" || t.texto == "[IMPORTE]"; });
    ASSERT_TRUE(report::guardar(p, ruta));
    l = report::leer(ruta);
    ASSERT_TRUE(l);
    const page::Document despues = report::documento(*l.plantilla, r);
    const page::TextOp* movida = find(despues, "Distribuidora Velmora");
    ASSERT_TRUE(movida);
    EXPECT_NEAR(movida->at.x() - cia->at.x(), 1.5, 1e-3);
    EXPECT_NEAR(movida->at.y() - cia->at.y(), 0.25, 1e-3);
    EXPECT_TRUE(find(despues, "Compras de mayo"));
    EXPECT_FALSE(find(despues, "Compras por familia"));
    EXPECT_FALSE(find(despues, "Importe"));
    EXPECT_FALSE(find(despues, "3.25"));      // row 1's amount
    EXPECT_TRUE(find(despues, "146.25"));     // the sums stay
}

// Zero rows: the headers, the summary and the page footer on one page.
TEST_F(ReportTest, NoRowsPrintsOnePage) {
    const report::Plantilla p = report::desde_listado(listing());
    // The template keeps only the layout of the filled listing; the rows come from this empty
    // dataset, which has just the summed field.
    ds::ClientDataset vacio;
    vacio.addDecimalField("IMPORTE", 2);
    vacio.createDataSet();
    report::DatosDataset r(&vacio);
    r.ahora = now;
    const page::Document doc = report::documento(p, r);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(find(doc, "Total general:"));
    // A sum over no rows prints as a formatted zero, not as a blank.
    EXPECT_TRUE(find(doc, "0.00"));
    EXPECT_TRUE(find(doc, "Pág: 1/1"));
}
