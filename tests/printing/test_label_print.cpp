// The article label window: document mode printing at once, the sheet layout (columns,
// rows, start rows, page breaks that split a label), the label items, the range list and
// the refusals that keep the window open.

#include "print_fixture.h"
#include "printing/imprarticulo.h"

#include "masterdata/fdmart.h"
#include "sales/fdmfact.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace formatos;
using namespace impresiontest;
using namespace shelltest;

namespace {

const QString kSinArticulos = "No se encontraron artículos para imprimir.";

class LabelPrintTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        db->exec("delete from formatos where tido_cod = 36");
    }
    // An article with 3 units in stock.
    void articulo(const QString& cod, const char* precio = "1000") {
        db->exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_precio) values (?, ?, 'UND', 1, ?)",
                 {cod, "Artículo " + cod, *Decimal::parse(QString::fromLatin1(precio))});
        db->exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
                 "mvar_item, mvar_cant, mvar_costo) values (0, ?, '01', current_date, 11, 1, 1, 3, 100)",
                 {cod});
    }
    // The label list of the window's connection.
    void lista(const QStringList& articulos) {
        s.dm->Velmora.exec("delete from articulos_reporte");
        int orden = 0;
        for (const QString& a : articulos)
            s.dm->Velmora.exec("insert into articulos_reporte (arti_cod, arre_orden) values (?, ?)", {a, ++orden});
    }
    // A label format of type 36 with FORM_NROITEMS n, 500 across, 250 down.
    void rotulo(const QString& pref, int n = 3, int paso_y = 250) {
        formato(*db, {.prefijo = pref, .nro_items = n, .paginas = "N", .entrelinea = 500, .fsize = paso_y, .documento = 36});
    }
    void item(const QString& pref, int n, const Dato& d) {
        Dato c = d;
        c.documento = 36;
        dato(*db, pref, n, c);
    }
    // Opens the window; `drive` runs once it shows (nothing: it shows and is left alone).
    QPointer<Tfimprarticulo> abra(bool documento, const QString& articulo = {},
                                   const std::function<void(Tfimprarticulo*)>& drive = {}) {
        fdmArt->rotulos_documento = documento;
        fdmfact->id_revision_precios = documento ? "77" : "";
        s.dm->articulo_elegido = articulo;
        QPointer<Tfimprarticulo> w = new Tfimprarticulo;
        EXPECT_TRUE(fdmfact->id_revision_precios.isEmpty());
        EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
        guion.modal([drive](kit::Window* v) {
            if (drive)
                drive(static_cast<Tfimprarticulo*>(v));
        });
        w->showModal(s.principal);
        vuelva(s);
        return w;
    }
    static std::vector<const page::TextOp*> de(const page::Page& p, const QString& t) { return en(p, t); }
};

const double kH = 0.0057, kV = 0.0055;   // inches per grid unit on letter paper

TEST_F(LabelPrintTest, DocumentModePrintsTheListAcrossTheSheetAtOnce) {
    rotulo("R2");
    rotulo("R1");
    item("R1", 1, {.dato = "CODIGO", .posx = 100, .posy = 100, .longitud = 15});
    item("R1", 2, {.dato = "LOGO COMPANIA", .posx = 1200, .posy = 20, .longitud = 50});
    linea(*db, "R1", 1, {.tipo = "C", .posx = 50, .posy = 50, .x = 400, .y = 200, .documento = 36});
    articulo("LA");
    articulo("LB");
    lista({"LA", "LA", "LA", "LB"});
    QPixmap logo(20, 20);
    logo.fill(Qt::red);
    fprincipal->logo_compania = logo;

    const QPointer<Tfimprarticulo> w = abra(true, "LB");
    EXPECT_TRUE(w.isNull());   // printed and closed without a key
    ASSERT_EQ(printers.jobs().size(), 1);
    const auto& job = printers.jobs()[0];
    EXPECT_EQ(job.title, "Rótulo articulo LA");
    ASSERT_EQ(job.document.pageCount(), 1);
    const page::Page& p = job.document.pages[0];
    const auto a = de(p, "LA"), b = de(p, "LB");
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i]->at.x(), (100 + 500 * i) * kH, 1e-9);
        EXPECT_NEAR(a[i]->at.y(), 100 * kV, 1e-9);
    }
    EXPECT_NEAR(b[0]->at.x(), 100 * kH, 1e-9);
    EXPECT_NEAR(b[0]->at.y(), 350 * kV, 1e-9);
    int imagenes = 0, cajas = 0;
    for (const auto& op : p.ops) {
        imagenes += std::holds_alternative<page::ImageOp>(op);
        cajas += std::holds_alternative<page::RectOp>(op);
    }
    EXPECT_EQ(imagenes, 1);   // the logo once
    EXPECT_EQ(cajas, 4);      // a box per label
}

TEST_F(LabelPrintTest, StartRowsPageBreaksAndSplitLabels) {
    rotulo("R1");
    item("R1", 1, {.dato = "CODIGO", .posx = 100, .posy = 100, .longitud = 15});
    item("R1", 2, {.dato = "DESCRIPCION", .posx = 100, .posy = 300, .longitud = 30});
    QStringList codigos;
    for (int i = 1; i <= 20; ++i) {
        codigos << QStringLiteral("ZQ%1").arg(i, 2, 10, QLatin1Char('0'));
        articulo(codigos.last());
    }
    abra(false, "ZQ01", [](Tfimprarticulo* v) {
        EXPECT_EQ(v->Pref->text(), "R1");
        EXPECT_EQ(v->Desde->text(), "ZQ01");
        EXPECT_EQ(v->Cant->text(), "1");
        EXPECT_EQ(v->PosI->text(), "0");
        v->Hasta->setText("ZQ20");
        v->PosI->setText("2");
        v->ckcero->setChecked(true);
        QTest::keyClick(v, Qt::Key_F2);
    });
    ASSERT_EQ(printers.jobs().size(), 1);
    const auto& doc = printers.jobs()[0].document;
    ASSERT_EQ(doc.pageCount(), 2);
    const page::Page &p1 = doc.pages[0], &p2 = doc.pages[1];
    // Two rows left free: the first label 500 grid units down.
    ASSERT_EQ(de(p1, "ZQ01").size(), 1u);
    EXPECT_NEAR(de(p1, "ZQ01")[0]->at.y(), 600 * kV, 1e-9);
    EXPECT_NEAR(de(p1, "ZQ04")[0]->at.y() - de(p1, "ZQ01")[0]->at.y(), 250 * kV, 1e-9);
    // Label 16 (row 5, column 0) is split: its code on page 1, its description at the top
    // of page 2; label 17 goes on in column 1 of the new page's first row.
    ASSERT_EQ(de(p1, "ZQ16").size(), 1u);
    EXPECT_TRUE(de(p1, "Artículo ZQ16").empty());
    ASSERT_EQ(de(p2, "Artículo ZQ16").size(), 1u);
    EXPECT_NEAR(de(p2, "Artículo ZQ16")[0]->at.x(), 100 * kH, 1e-9);
    EXPECT_NEAR(de(p2, "Artículo ZQ16")[0]->at.y(), 300 * kV, 1e-9);
    ASSERT_EQ(de(p2, "ZQ17").size(), 1u);
    EXPECT_NEAR(de(p2, "ZQ17")[0]->at.x(), 600 * kH, 1e-9);
    EXPECT_NEAR(de(p2, "Artículo ZQ17")[0]->at.y(), de(p2, "Artículo ZQ16")[0]->at.y(), 1e-9);
    EXPECT_NEAR(de(p2, "ZQ19")[0]->at.x(), 100 * kH, 1e-9);   // next row, column 0
    EXPECT_NEAR(de(p2, "ZQ19")[0]->at.y(), 350 * kV, 1e-9);
    int codigos_p1 = 0;
    for (const QString& c : codigos)
        codigos_p1 += int(de(p1, c).size());
    EXPECT_EQ(codigos_p1, 16);
    // The list holds the range, in code order.
    EXPECT_EQ(s.dm->Velmora.scalar("select list(arti_cod, ',') from (select arti_cod from articulos_reporte "
                                   "order by arre_orden)")
                  .toString(),
              codigos.join(','));
}

TEST_F(LabelPrintTest, NoLabelsPerRowAndAnElementBelowEverySheet) {
    // FORM_NROITEMS 0: one label per row; an element below the sheet even at the top row
    // asks for no new sheet.
    formato(*db, {.prefijo = "R1", .nro_items = 0, .paginas = "N", .entrelinea = 500, .fsize = 250, .documento = 36});
    item("R1", 1, {.dato = "CODIGO", .posx = 100, .posy = 100, .longitud = 15});
    item("R1", 2, {.dato = "DESCRIPCION", .posx = 100, .posy = 2100, .longitud = 30});
    for (const char* a : {"ZQ1", "ZQ2", "ZQ3"})
        articulo(QString::fromLatin1(a));
    abra(false, "ZQ1", [](Tfimprarticulo* v) {
        v->Hasta->setText("ZQ3");
        QTest::keyClick(v, Qt::Key_F2);
    });
    ASSERT_EQ(printers.jobs().size(), 1);
    const auto& doc = printers.jobs()[0].document;
    ASSERT_EQ(doc.pageCount(), 1);
    for (int i = 0; i < 3; ++i) {
        const auto t = de(doc.pages[0], QStringLiteral("ZQ%1").arg(i + 1));
        ASSERT_EQ(t.size(), 1u);
        EXPECT_NEAR(t[0]->at.x(), 100 * kH, 1e-9);
        EXPECT_NEAR(t[0]->at.y(), (100 + 250 * i) * kV, 1e-9);
    }
}

TEST_F(LabelPrintTest, LabelItems) {
    rotulo("R1", 1, 900);
    const Dato items[] = {
        {.dato = "CODIGO BARRAS", .posx = 100, .posy = 50, .longitud = 20, .font = "Free 3 of 9"},
        {.dato = "BARRAS 128", .posx = 100, .posy = 150, .longitud = 20, .font = "Code 128"},
        {.dato = "PRECIO LIBRA", .posx = 900, .posy = 250, .longitud = 15, .formato = "2"},
        {.dato = "FAMILIA", .posx = 100, .posy = 300},
        {.dato = "NOMBRE FAMILIA", .posx = 100, .posy = 350},
        {.dato = "FABRICANTE", .posx = 100, .posy = 400},
        {.dato = "MARCA", .posx = 300, .posy = 400},
        {.dato = "UNIDAD", .posx = 500, .posy = 400},
        {.dato = "TEXTO FIJO", .posx = 100, .posy = 450},
        {.dato = "TOTAL PRECIO1", .posx = 900, .posy = 450, .formato = "2"},
        {.dato = "USUARIO REGISTRO", .posx = 100, .posy = 500},
        {.dato = "NUMERO PAGINA", .posx = 100, .posy = 550},
    };
    int n = 0;
    for (const Dato& d : items)
        item("R1", ++n, d);
    db->exec("insert into familia_inventario (fain_cod, fain_nom) values ('F9', 'Aseo hogar')");
    db->exec("insert into marcas (marc_cod, marc_nom) values ('M9', 'Fabricante')");
    db->exec("insert into submarca (marc_cod, subm_cod, subm_nom) values ('M9', 'S9', 'Marca')");
    articulo("ZQA1", "1000");
    articulo("ZQB1", "800");
    db->exec("update articulo set fain_cod = 'F9', marc_cod = 'M9', arti_subm = 'S9', arti_pesoauto = 'S' "
             "where arti_cod = 'ZQA1'");
    db->exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) values ('7701', 'ZQA1', 'x', 'UND')");
    db->exec("insert into lista_precios (lipr_cod, lipr_nom) values (88, 'Mayoristas')");
    db->exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_cantmin) values (88, 'ZQA1', 900, 12)");
    db->exec("update auditoria set audi_usuario = 'CREADOR' where tido_cod = 101 and audi_cod = 'ZQA1'");

    abra(false, "ZQA1", [](Tfimprarticulo* v) {
        v->Hasta->setText("ZQB1");
        v->Texto->setText("Oferta");
        v->ckcero->setChecked(true);
        QTest::keyClick(v, Qt::Key_F2);
    });
    ASSERT_EQ(printers.jobs().size(), 1);
    const auto& doc = printers.jobs()[0].document;
    QStringList barras;
    for (const auto& p : doc.pages)
        for (const auto& op : p.ops)
            if (auto* b = std::get_if<page::BarcodeOp>(&op))
                barras << QString::number(int(b->symbology)) + ":" + b->data;
    // Code 39 of each code, Code 128 of the one barcode; no bare delimiters.
    EXPECT_EQ(barras, (QStringList{QString::number(int(page::Symbology::Code39)) + ":ZQA1",
                                   QString::number(int(page::Symbology::Code128)) + ":7701",
                                   QString::number(int(page::Symbology::Code39)) + ":ZQB1"}));
    const QStringList t = textos(doc);
    EXPECT_EQ(t.count("$500.00"), 1);            // half the price, weighed articles only
    EXPECT_EQ(t.count("Aseo hogar"), 2);         // family and family name
    EXPECT_TRUE(t.contains("M9"));
    EXPECT_TRUE(t.contains("S9"));
    EXPECT_EQ(t.count("UND"), 1);                // the unit of the barcode found
    EXPECT_EQ(t.count("Oferta"), 2);
    EXPECT_EQ(t.count("$10,800.00"), 1);         // 900 x 12
    EXPECT_EQ(t.count("CREADOR"), 1);
    EXPECT_FALSE(t.contains("1"));               // no page number on labels
    EXPECT_FALSE(t.contains("**"));
}

TEST_F(LabelPrintTest, RefusalsAndEmptySelections) {
    rotulo("R1");
    item("R1", 1, {.dato = "CODIGO", .posx = 100, .posy = 100, .longitud = 15});
    db->exec("insert into familia_inventario (fain_cod, fain_nom) values ('F8', 'Ocho')");
    articulo("ZQ1");
    db->exec("update articulo set fain_cod = 'F8' where arti_cod = 'ZQ1'");

    // A bad quantity or start row: the message naming the field, no query, window open;
    // Enter does nothing.
    const qsizetype mensajes = guion.texts().size();
    QPointer<Tfimprarticulo> w = abra(false, "ZQ1", [](Tfimprarticulo* v) {
        for (const auto& [cant, posi] : {std::pair{"abc", "0"}, std::pair{"0", "0"}, std::pair{"1.5", "0"},
                                         std::pair{"2", "-1"}, std::pair{"2", "x"}}) {
            v->Cant->setText(cant);
            v->PosI->setText(posi);
            QTest::keyClick(v, Qt::Key_F2);
            EXPECT_TRUE(v->isVisible());
        }
        QTest::keyClick(v, Qt::Key_Return);
        EXPECT_TRUE(v->isVisible());
        QTest::keyClick(v, Qt::Key_Escape);
    });
    EXPECT_TRUE(printers.jobs().isEmpty());
    QStringList vistos = guion.texts().mid(mensajes);
    vistos.removeAll("Fimprarticulo");
    EXPECT_EQ(vistos,
              (QStringList{"Cantidad: escriba un número entero mayor o igual a 1.",
                           "Cantidad: escriba un número entero mayor o igual a 1.",
                           "Cantidad: escriba un número entero mayor o igual a 1.",
                           "Fila Inicio: escriba un número mayor o igual a 0.",
                           "Fila Inicio: escriba un número mayor o igual a 0."}));

    // A print, then a range that finds nothing: the list is emptied, the message shows and
    // nothing prints; a family range with only its first bound selects none either.
    abra(false, "ZQ1", [](Tfimprarticulo* v) { QTest::keyClick(v, Qt::Key_F2); });
    ASSERT_EQ(printers.jobs().size(), 1);
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(caso);
        lista({"ZQ1"});
        w = abra(false, caso == 0 ? "ZZZZ9" : "ZQ1", [caso](Tfimprarticulo* v) {
            if (caso == 1)
                v->FamIni->setCurrentIndex(v->FamIni->findData("F8"));
            QTest::keyClick(v, Qt::Key_F2);
        });
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(printers.jobs().size(), 1);
        EXPECT_EQ(guion.last(), kSinArticulos);
        EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from articulos_reporte").toInt(), 0);
    }

    // Document mode over an empty list: the message; without a label format: the format
    // message, closing without a key.
    abra(true);
    EXPECT_EQ(guion.last(), kSinArticulos);
    db->exec("delete from formatos where tido_cod = 36");
    lista({"ZQ1"});
    w = abra(true);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.last(), "No se encontró el formato de impresión.");
    EXPECT_EQ(printers.jobs().size(), 1);
}

} // namespace
