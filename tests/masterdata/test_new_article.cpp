// The new-article window, offscreen on the test company (and two related companies for
// its replication).

#include "detail_fixture.h"

#include "masterdata/detalle_articulo.h"
#include "masterdata/fdmter.h"
#include "masterdata/nuevoarti.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QValidator>

using namespace shelltest;
using namespace mdtest;

namespace {

// The pointer d is the article dataset of the window opened last by nueva(). It belongs to that
// window, so it must not be used after the window closes and is set again by the next call.
struct NewArticleTest : DetalleTest {
    ds::ClientDataset* d = nullptr;

    QPointer<TFNuevoarti> nueva() {
        auto w = abra<TFNuevoarti>(s);
        if (w) d = w->CArticulo;
        return w;
    }
    void articulo(const char* campo, const char* v) { d->field(campo) = QString::fromUtf8(v); }
    // Chooses by the code stored with the item, not by its text. Changing the index runs the
    // window's own handlers, which fill the dependent lists and build automatic codes. A failed
    // assertion leaves this helper only, not the calling test.
    static void elija_lista(QComboBox* c, const char* codigo) {
        const int i = c->findData(QString::fromLatin1(codigo));
        ASSERT_GE(i, 0) << codigo;
        c->setCurrentIndex(i);
    }
    void inventario(const char* propiedad, const char* v) { configure("INVENTARIO", "ARTICULOS", propiedad, v); }
    // The detail window the new-article window opened, closed again as the user would.
    void cierre_detalle(TFNuevoarti* w, const char* clase) {
        kit::Window* abierta = s.principal->workspace()->activeChild();
        // If no detail window had opened, the active child would still be w, and the lines below
        // would close the window under test.
        ASSERT_NE(abierta, w);
        EXPECT_STREQ(abierta->metaObject()->className(), clase);
        abierta->closeWindow();
        // The closed window is deleted through a posted event, which has to be delivered by hand
        // here. The activation that follows is what brings the new-article window back to its
        // record.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->runActivation();
    }
};

TEST_F(NewArticleTest, DefaultsCodeCheckSaveCheckAndTheNextArticle) {
    auto w = nueva();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Nuevo artículo "));
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(530, 386)));
    EXPECT_TRUE(w->CBBono->isHidden());   // by its setting
    EXPECT_EQ(w->GBNiveles->title(), "Niveles de stock");
    ASSERT_EQ(d->state(), ds::State::Insert);
    // Joins ten fields and a word for the date into one string, so the first article and the one
    // after a save can be compared with the same literal. An empty code gives the leading bar, as
    // in "|N|A|B|A|0|0|0|0|N|hoy".
    auto defaults = [&] {
        QStringList v;
        for (const char* c : {"ARTI_COD", "ARTI_DESVAR", "ARTI_TIPO", "ARTI_EXIST", "ESAR_COD", "TAIV_COD", "ARTI_MAX",
                              "ARTI_PRECIO", "ARTI_VALORBONO", "ARTI_ENSAMBLE"})
            v << d->field(c).asString();
        return v.join('|') + '|' + (d->field("ARTI_FECHA").asDate() == QDate::currentDate() ? "hoy" : "otro");
    };
    EXPECT_EQ(defaults(), "|N|A|B|A|0|0|0|0|N|hoy");
    EXPECT_EQ(w->CBExistencias->currentText(), "Bodega");
    EXPECT_EQ(w->CBEstado->currentText(), "Activo");

    // A code that is taken, typed in the box: the box names its article and the code empties.
    w->ECodigo->setFocus();
    // Real keystrokes are used instead of articulo() because the check under test belongs to the
    // box; Return completes the entry.
    QTest::keyClicks(w->ECodigo, "1001");
    pulse(w, Qt::Key_Return);
    EXPECT_EQ(guion.last(), TFNuevoarti::kCodigoAsignado + QString::fromUtf8("Tornillo hexagonal acero 1/4 x 2 pulg"));
    EXPECT_TRUE(d->field("ARTI_COD").asString().isEmpty());
    EXPECT_TRUE(w->ECodigo->text().isEmpty());

    // Without a family nothing is saved and the record stays as typed.
    articulo("ARTI_COD", "N-1");
    articulo("ARTI_DES", "Llave de tubo");
    articulo("ARTI_UNIDAD", "UND");
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(guion.last(), TFNuevoarti::kSinDatos);
    // The refusal leaves the record in insert with its typed values, so the user can add the
    // family and press F2 again, as the test does next.
    EXPECT_EQ(d->state(), ds::State::Insert);
    EXPECT_EQ(d->field("ARTI_COD").asString(), "N-1");
    EXPECT_EQ(valor("select count(*) from articulo where arti_cod = 'N-1'"), "0");

    // The family's groups, then the group's subgroups, are offered.
    elija_lista(w->CBFamilia, "01");
    EXPECT_EQ(w->CBGrupo->count(), 2);
    elija_lista(w->CBGrupo, "001");
    EXPECT_EQ(w->CBSubgrupo->count(), 2);
    elija_lista(w->CBMarca, "LBR");
    EXPECT_EQ(w->CBSubmarca->count(), 1);
    // The script keeps the boxes shown earlier in the test, so a save without messages is
    // recognised by an unchanged count rather than an empty list.
    const int cajas = guion.shown().size();
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(guion.shown().size(), cajas) << guion.last().toStdString();
    // The defaults are stored along with the choices made: B, A, 0, N and N come from the new
    // record. The trailing 1 is the comparison with the current date being true.
    EXPECT_EQ(lea("select fain_cod, grin_cod, marc_cod, arti_exist, esar_cod, taiv_cod, arti_ensamble, arti_desvar, "
                  "arti_fecha = current_date from articulo where arti_cod = 'N-1'"),
              QStringList{"01|001|LBR|B|A|0|N|N|1"});
    EXPECT_EQ(w->ultimo_grabado(), "N-1");
    // The next article starts with the defaults; nothing was replicated (setting off).
    EXPECT_EQ(d->state(), ds::State::Insert);
    // The same literal as at the opening: no value of N-1 is carried over into the next article.
    EXPECT_EQ(defaults(), "|N|A|B|A|0|0|0|0|N|hoy");
    EXPECT_EQ(valor("select count(*) from replica_articulo_estado"), "0");

    // A scanned (or picked) code arrives on activation; Esc drops the record and closes.
    s.dm->articulo_elegido = "N-2";
    // Activation moves the shared code into the record and empties it, so a later activation does
    // not apply it twice.
    w->runActivation();
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(d->field("ARTI_COD").asString(), "N-2");
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from articulo where arti_cod = 'N-2'"), "0");
}

TEST_F(NewArticleTest, AutomaticCodesFollowTheModeAndASavedArticleKeepsItsCode) {
    // This family and the brand below have no articles, so their numbering starts at 1 and the
    // expected codes do not depend on the company's data.
    db.exec("insert into familia_inventario (fain_cod, fain_nom) values ('F3', 'Prueba')");
    db.exec("insert into marcas (marc_cod, marc_nom) values ('ZZ9', 'Prueba')");
    inventario("CODIFICAR CON NUMERACION CONSECUTIVA", "SI");
    {
        auto w = nueva();
        // The demo's highest code is 9002; the box takes digits only.
        EXPECT_EQ(d->field("ARTI_COD").asString(), "009003");
        ASSERT_TRUE(w->ECodigo->validator());
        QString texto = "12A";
        int pos = 0;
        // Invalid, not Intermediate: a line edit rejects such input outright, so the letter can
        // never be typed.
        EXPECT_EQ(w->ECodigo->validator()->validate(texto, pos), QValidator::Invalid);
        // The window is closed before the settings change, and a new one is opened for the next
        // mode.
        w->closeWindow();
    }
    inventario("CODIFICAR CON NUMERACION CONSECUTIVA", "FAMILIA");
    // The width covers the number alone and not the prefix: family F3 with width 3 gives F3001.
    inventario("NUMERO DE CARACTERES DEL CODIGO CONSECUTIVO AUTOMATICO", "3");
    {
        auto w = nueva();
        // In this mode there is no code until a family is chosen. The digits-only validator is
        // absent too, since the codes begin with the family's letters.
        EXPECT_TRUE(d->field("ARTI_COD").isNull());
        EXPECT_EQ(w->ECodigo->validator(), nullptr);
        elija_lista(w->CBFamilia, "F3");
        EXPECT_EQ(d->field("ARTI_COD").asString(), "F3001");
        articulo("ARTI_DES", "Primero");
        articulo("ARTI_UNIDAD", "UND");
        pulse(w, Qt::Key_F2);
        elija_lista(w->CBFamilia, "F3");
        // The first article is stored by now, so the highest number under F3 is 1 and the next
        // code takes 2.
        EXPECT_EQ(d->field("ARTI_COD").asString(), "F3002");
        articulo("ARTI_DES", "Segundo");
        articulo("ARTI_UNIDAD", "UND");
        // Saved by a detail key and back in edit, the article keeps its code when its family
        // changes.
        pulse(w, Qt::Key_F6);
        cierre_detalle(w, "Tfunidadarticulo");
        // The detail key saved the article before opening its window, and the return reopened it
        // in edit. A family change would build a new code during an insert, but must not rename a
        // stored article.
        ASSERT_EQ(d->state(), ds::State::Edit);
        EXPECT_EQ(d->field("ARTI_COD").asString(), "F3002");
        elija_lista(w->CBFamilia, "01");
        EXPECT_EQ(d->field("ARTI_COD").asString(), "F3002");
        // Closed without another F2; F3002 is still found at the end of the test because the
        // detail key had stored it.
        w->closeWindow();
    }
    inventario("CODIFICAR CON NUMERACION CONSECUTIVA", "MARCA");
    // With width 4 the brand ZZ9 gives ZZ90001: the prefix ZZ9 followed by 0001.
    inventario("NUMERO DE CARACTERES DEL CODIGO CONSECUTIVO AUTOMATICO", "4");
    auto w = nueva();
    elija_lista(w->CBMarca, "ZZ9");
    EXPECT_EQ(d->field("ARTI_COD").asString(), "ZZ90001");
    elija_lista(w->CBFamilia, "01");   // not the mode's key
    EXPECT_EQ(d->field("ARTI_COD").asString(), "ZZ90001");
    EXPECT_EQ(lea("select arti_cod from articulo where arti_cod starting with 'F3' order by 1"),
              (QStringList{"F3001", "F3002"}));
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(NewArticleTest, MandatoryPricesWindowOpensOnTheFirstSaveAndTheSecondFinishes) {
    inventario("OBLIGAR PRECIOS AL GRABAR NUEVO ARTICULO", "SI");
    auto w = nueva();
    articulo("ARTI_COD", "P-1");
    articulo("ARTI_DES", "Con precios");
    articulo("ARTI_UNIDAD", "UND");
    articulo("FAIN_COD", "02");
    // The short description marks which save wrote the row: "Precios" for the first F2 and
    // "Precios 2" for the second.
    articulo("ARTI_DESCORTA", "Precios");
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(valor("select arti_descorta from articulo where arti_cod = 'P-1'"), "Precios");
    // The cast to the common base of the detail windows gives access to the article code; the
    // class name is then checked through the meta-object.
    auto* precios = qobject_cast<TMarcoDetalle*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(precios);
    EXPECT_STREQ(precios->metaObject()->className(), "Tfpreciosart");
    EXPECT_EQ(precios->articulo, "P-1");
    // The opened window has taken the code and emptied the shared field, while the flag below
    // stays on until the user returns from it.
    EXPECT_TRUE(s.dm->codigo_detalle.isEmpty());
    EXPECT_TRUE(s.dm->desde_nuevo_articulo);
    cierre_detalle(w, "Tfpreciosart");
    // Back from the prices window: the saved article, in edit.
    EXPECT_FALSE(s.dm->desde_nuevo_articulo);
    ASSERT_EQ(d->state(), ds::State::Edit);
    EXPECT_EQ(d->field("ARTI_COD").asString(), "P-1");
    articulo("ARTI_DESCORTA", "Precios 2");
    pulse(w, Qt::Key_F2);
    // No second prices window appears. The article has been through it once, so this save finishes
    // and moves on to a new record.
    EXPECT_EQ(s.principal->workspace()->activeChild(), w.data());
    EXPECT_EQ(valor("select arti_descorta from articulo where arti_cod = 'P-1'"), "Precios 2");
    EXPECT_EQ(d->state(), ds::State::Insert);
    EXPECT_TRUE(d->field("ARTI_COD").isNull());
    EXPECT_EQ(d->field("ARTI_EXIST").asString(), "B");
    EXPECT_EQ(d->field("ESAR_COD").asString(), "A");
    EXPECT_EQ(d->field("TAIV_COD").asString(), "0");
    EXPECT_EQ(d->field("ARTI_FECHA").asDate(), QDate::currentDate());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(NewArticleTest, SupplierPanelWantsSupplierAndCostAndKeepsARefusedRow) {
    inventario("PREGUNTAR PROVEEDOR AL CREAR ARTICULO", "SI");
    // With this setting the supplier's description is taken from the short one, hence "Corta" and
    // not "Con proveedor" in the panel.
    configure("FACTURACION", "ARTICULOS",
              "USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y DOCUMENTOS DE VENTA", "SI");
    auto w = nueva();
    // Fills in a complete article and saves it, which stores the article and puts the supplier
    // panel in place of the data panel. The supplier row is a separate record saved by its own
    // button.
    auto guarde = [&](const char* codigo) {
        articulo("ARTI_COD", codigo);
        articulo("ARTI_DES", "Con proveedor");
        articulo("ARTI_DESCORTA", "Corta");
        articulo("ARTI_UNIDAD", "UND");
        articulo("FAIN_COD", "01");
        pulse(w, Qt::Key_F2);
        ASSERT_TRUE(w->proveedor_visible());
        EXPECT_TRUE(w->PDatos->isHidden());
        EXPECT_FALSE(w->BGrabar->isEnabled());
    };
    guarde("S-1");
    ds::ClientDataset* p = w->CArtxprov;
    EXPECT_EQ(p->state(), ds::State::Insert);
    EXPECT_EQ(p->field("ARTI_COD").asString(), "S-1");
    EXPECT_EQ(p->field("PVAR_DES").asString(), "Corta");
    // F2 does nothing while the panel shows.
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w->proveedor_visible());

    // The supplier search's pick arrives on activation, with the supplier's name.
    fdmter->nit_elegido = "900987654";   // a third party, not a supplier
    w->runActivation();
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_EQ(p->field("TERC_NIT").asString(), "900987654");
    w->BGrabarprov->click();
    // The third party is set but the cost is missing, so the window itself refuses before anything
    // is sent to the database.
    EXPECT_EQ(guion.last(), TFNuevoarti::kSinProveedor);
    // With a cost the window's own check passes, and the refusal now comes from the database
    // because this third party is not a supplier.
    p->field("PVAR_COSTO") = 1500;
    const int cajas = guion.shown().size();
    w->BGrabarprov->click();
    EXPECT_EQ(guion.shown().size(), cajas + 1);   // the refusal, from the error sink
    EXPECT_TRUE(w->proveedor_visible());
    // The refused row stays open with its cost, so changing the supplier is enough to try again.
    EXPECT_TRUE(p->isEditing());
    EXPECT_EQ(p->field("PVAR_COSTO").asString(), "1500");

    p->field("TERC_NIT") = "900123456";
    EXPECT_FALSE(w->ENombreprov->text().isEmpty());
    w->BGrabarprov->click();
    // A stored supplier row ends the article: the panel closes and the next record starts, as
    // after a plain save.
    EXPECT_FALSE(w->proveedor_visible());
    EXPECT_EQ(d->state(), ds::State::Insert);
    EXPECT_TRUE(d->field("ARTI_COD").isNull());
    EXPECT_EQ(lea("select terc_nit, pvar_des, pvar_costo from proveedor_articulo where arti_cod = 'S-1'"),
              QStringList{"900123456|Corta|1500"});

    // Esc on the panel: the next article, the supplier row not saved.
    guarde("S-2");
    p->field("TERC_NIT") = "900123456";
    p->field("PVAR_COSTO") = 10;
    pulse(w, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->proveedor_visible());
    EXPECT_FALSE(w->PDatos->isHidden());
    EXPECT_EQ(d->state(), ds::State::Insert);
    // The article was stored by F2 before the panel appeared, so Esc cannot undo it; what is lost
    // is the supplier row alone.
    EXPECT_EQ(valor("select count(*) from articulo where arti_cod = 'S-2'"), "1");
    EXPECT_EQ(valor("select count(*) from proveedor_articulo where arti_cod = 'S-2'"), "0");

    // Esc closes "Franquicia" first.
    w->BFranquicia->click();
    EXPECT_TRUE(w->franquicia_visible());
    pulse(w, Qt::Key_Escape);
    // Esc closes one layer at a time: the open panel goes first, and the window stays.
    EXPECT_FALSE(w->franquicia_visible());
    ASSERT_FALSE(w.isNull());
}

TEST_F(NewArticleTest, ImmediateReplicationSendsTheArticleWithWhatItsDetailWindowsSaved) {
    Relacionadas r{s};
    r.agregue("002", "Sucursal norte");
    // Two companies, so that the loop at the end shows the article reaching more than the first
    // one.
    r.agregue("003", "Sucursal sur");
    configure("FACTURACION", "ARTICULOS", "PERMITIR GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS", "SI");
    configure("FACTURACION", "ARTICULOS", "VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO", "2500");
    auto w = nueva();
    ASSERT_FALSE(w->CBBono->isHidden());
    EXPECT_FALSE(w->EValorbono->isEnabled());
    w->CBBono->click();
    EXPECT_TRUE(w->EValorbono->isEnabled());
    // Ticking the box enables the value and fills it with the default from the settings. Before
    // that the value is disabled.
    EXPECT_EQ(d->field("ARTI_VALORBONO").asString(), "2500");
    articulo("ARTI_COD", "R-1");
    articulo("ARTI_DES", "Replicado");
    articulo("ARTI_UNIDAD", "UND");
    articulo("FAIN_COD", "01");
    articulo("GRIN_COD", "002");
    // F6 stores the article and opens its units window. The article must exist first, because the
    // rows inserted next refer to it.
    pulse(w, Qt::Key_F6);
    // What the units, barcodes and prices windows store while the article is open.
    db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('R-1', 'CAJA', 12, 12)");
    db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('R-1', 'PAR', 2, 2)");
    db.exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) values ('7700099', 'R-1', 'Caja', 'CAJA')");
    db.exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (0, 'R-1', 9900)");
    // Set by hand because the rows were inserted directly. Saving in a detail window raises this
    // flag, as the prices window does after storing.
    fdmArt->articulo_modificado = true;
    cierre_detalle(w, "Tfunidadarticulo");
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(valor("select arti_valorbono from articulo where arti_cod = 'R-1'"), "2500");
    EXPECT_TRUE(r.diario().isEmpty());
    // The flag is lowered once the article has been sent, so it does not carry over to the next
    // one.
    EXPECT_FALSE(fdmArt->articulo_modificado);
    EXPECT_TRUE(w->Panel1->isHidden());
    for (const char* c : {"002", "003"}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(r.valor(c, "select arti_des || '|' || grin_cod from articulo where arti_cod = 'R-1'").toString(),
                  "Replicado|002");
        // The inner query sorts the units before they are joined, so the expected text does not
        // depend on the order in which they arrived.
        EXPECT_EQ(r.valor(c, "select list(unar_unidad, ' ') from (select unar_unidad from unidad_articulo "
                             "where arti_cod = 'R-1' order by 1)")
                      .toString(),
                  "CAJA PAR");
        EXPECT_EQ(r.valor(c, "select coba_cod from barras_articulo where arti_cod = 'R-1'").toString(), "7700099");
        EXPECT_EQ(r.valor(c, "select prar_fijo from precios_articulo where arti_cod = 'R-1'").toString(), "9900");
    }
}

} // namespace
