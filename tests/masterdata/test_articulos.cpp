// The article list with its create and modify dialogs offscreen on the test company.

#include "detail_fixture.h"

#include "masterdata/articulos.h"
#include "platform/kit/statusbar.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace shelltest;
using namespace mdtest;

namespace {

// The tests open the article list on a company that SetUp has extended with three articles, then
// drive it and its dialogs with key presses. What a window shows is read from its own data set
// through lista, and what is stored is read with separate queries, so the two can be compared.
// Answers to questions are queued on guion before the key that raises them. Windows are held in
// QPointer, so a window that closed itself shows up as null.
struct ArticulosTest : DetalleTest {
    void SetUp() override {
        DetalleTest::SetUp();
        // Each entry is code and description joined by a bar, so "B1|BROCA PARA CONCRETO" splits
        // into p[0] = "B1" and p[1] = the description. They go in as B1, C1, A1, so insertion
        // order differs from code order and a list sorted by code has to be really sorted.
        for (const char* a : {"B1|BROCA PARA CONCRETO", "C1|CABLE DUPLEX", "A1|ARANDELA PLANA"}) {
            const QStringList p = QString::fromLatin1(a).split(u'|');
            db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UNIDAD', 0)",
                    {p[0], p[1]});
        }
    }
    // Reads one column by row index from the window's data set, so the result carries the order of
    // the list as well as its contents.
    QStringList lista(Tfarticulos* w, const char* campo) {
        QStringList l;
        for (int i = 0; i < w->CArticulo->rowCount(); ++i)
            l << w->CArticulo->value(i, w->CArticulo->field(campo).index()).toString();
        return l;
    }
    QStringList todos(const char* orden) {
        return lea(QString("select %1 from articulo order by %1").arg(orden));
    }
};

TEST_F(ArticulosTest, SearchByCodeOrDescriptionFromTheValueOnOrAnywhere) {
    QPointer<Tfarticulos> w = abra<Tfarticulos>(s);
    EXPECT_EQ(w->windowTitle(), "Artículos del inventario");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(512, 304)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Articulos");
    // Before any search the list holds every article, ordered by code.
    EXPECT_EQ(lista(w, "ARTI_COD"), todos("arti_cod"));
    struct Caso {
        bool descripcion;
        bool cualquiera;
        const char* texto;
        const char* columna;
        QStringList esperado;
    };
    // The expectation comes from the database because the company's own articles may also sort
    // after "CA"; the checks after the loop make sure it is not trivially right.
    const QStringList desde_ca = lea("select arti_des from articulo where arti_des >= 'CA' order by arti_des");
    // Without "anywhere" the text is a starting point, not a prefix: "5" by code gives 5001 and
    // everything sorting after it, A1 to C1 included. With it the text may sit inside the value,
    // so "CA" also finds BROCA, and "00" finds the seven numeric codes. The quotes in the last
    // case are plain search text and match nothing.
    const Caso casos[] = {
        {true, false, "", "ARTI_DES", todos("arti_des")},
        {false, false, "", "ARTI_COD", todos("arti_cod")},
        {true, false, "CA", "ARTI_DES", desde_ca},
        {true, true, "CA", "ARTI_DES", {"BROCA PARA CONCRETO", "CABLE DUPLEX"}},
        {false, false, "5", "ARTI_COD", {"5001", "9001", "9002", "A1", "B1", "C1"}},
        {false, true, "00", "ARTI_COD", {"1001", "1002", "2001", "3001", "5001", "9001", "9002"}},
        {true, true, "x' or '1'='1", "ARTI_DES", {}},
    };
    for (const Caso& c : casos) {
        (c.descripcion ? w->RBDescripcion : w->RBCodigo)->setChecked(true);
        // Both options are set before the click, since the search is run by the button.
        w->CBCualquier->setChecked(c.cualquiera);
        w->EBuscar->setText(QString::fromUtf8(c.texto));
        QTest::mouseClick(w->BBuscar, Qt::LeftButton);
        EXPECT_EQ(lista(w, c.columna), c.esperado) << c.texto << " " << c.descripcion << c.cualquiera;
    }
    // BROCA sorts before "CA" although it contains it, which is what separates the starting-point
    // search from the one anywhere.
    EXPECT_FALSE(desde_ca.contains("BROCA PARA CONCRETO"));
    EXPECT_TRUE(desde_ca.contains("CABLE DUPLEX"));
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(ArticulosTest, EnterPicksTheCodeAndTheOtherKeysDoTheirPart) {
    QPointer<Tfarticulos> w = abra<Tfarticulos>(s);
    ASSERT_TRUE(w->CArticulo->locate("ARTI_COD", "C1"));
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_F8);   // "F8: Saldos" does nothing
    // The list is still the only child window, so F8 opened nothing.
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    pulse(w, QKeyCombination(Qt::ShiftModifier, Qt::Key_F12));
    EXPECT_TRUE(w->EBuscar->hasFocus());
    w->CBFiltros->setChecked(true);
    EXPECT_TRUE(w->DBGridEh1->filterRowVisible());
    w->CBFiltros->setChecked(false);
    w->DBGridEh1->setFocus();
    pulse(w, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    // The chosen code is handed over in the data module, which outlives the closed window.
    EXPECT_EQ(s.dm->articulo_editar, "C1");
}

TEST_F(ArticulosTest, DeleteAsksWithTheCodeAndARefusalKeepsTheArticle) {
    QPointer<Tfarticulos> w = abra<Tfarticulos>(s);
    ASSERT_TRUE(w->CArticulo->locate("ARTI_COD", "B1"));
    // The answer has to be queued before the key, because the question is asked and answered while
    // the key is being handled.
    guion.no();
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente el artículo B1 ?");
    EXPECT_TRUE(w->CArticulo->locate("ARTI_COD", "B1"));
    guion.yes();
    pulse(w, Qt::Key_F3);
    EXPECT_FALSE(w->CArticulo->locate("ARTI_COD", "B1"));
    EXPECT_EQ(valor("select count(*) from articulo where arti_cod = 'B1'"), "0");
    // An article with movements: the database refuses, the list keeps it.
    ASSERT_TRUE(w->CArticulo->locate("ARTI_COD", "1001"));
    // The user agrees this time, so what keeps the article is the database and not the answer.
    guion.yes();
    pulse(w, Qt::Key_F3);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->CArticulo->locate("ARTI_COD", "1001"));
    EXPECT_EQ(valor("select count(*) from articulo where arti_cod = '1001'"), "1");
}

TEST_F(ArticulosTest, NewArticleTakesItsDefaultsAndARefusalKeepsTheDialog) {
    QPointer<Tfarticulos> lista_w = abra<Tfarticulos>(s);
    pulse(lista_w, Qt::Key_F5);
    // The cast gives null if F5 opened another kind of window, and the assertion then stops the
    // test before w is used.
    QPointer<Tfnvoarticulo> w = qobject_cast<Tfnvoarticulo*>(s.principal->workspace()->activeChild());
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Nuevo artículo");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(395, 190)));
    EXPECT_EQ(w->EUnidad->text(), "UNIDAD");
    // Values are written to the data set's fields; reading them back from the edits further down
    // also checks the binding between the two.
    w->CArticulo->field("ARTI_COD") = "1001";   // taken
    w->CArticulo->field("ARTI_DES") = "Repetido";
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(w->ECodigo->text(), "1001");
    EXPECT_EQ(w->EDescripcion->text(), "Repetido");
    // Still editing after the refusal, so the user can correct the code and save again without
    // retyping the rest.
    EXPECT_TRUE(w->CArticulo->isEditing());
    pulse(w, Qt::Key_Escape);   // a new empty article, the dialog stays
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->ECodigo->text().isEmpty());
    EXPECT_EQ(w->EUnidad->text(), "UNIDAD");
    w->CArticulo->field("ARTI_COD") = "N2";
    w->CArticulo->field("ARTI_DES") = "Nuevo";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // Only code and description were entered; the other columns show what a new article gets
    // without the user's help, including the signed-in user.
    EXPECT_EQ(lea("select arti_desvar, arti_tipo, arti_exist, arti_unidad, arti_usuario, taiv_cod from articulo "
                  "where arti_cod = 'N2'"),
              QStringList{"S|A|B|UNIDAD|ADMIN|0"});
    // The one message is the refusal of the repeated code; neither Esc nor the successful save
    // showed another.
    EXPECT_EQ(guion.shown().size(), 1);
    lista_w->runActivation();   // the list is read again on activation
    EXPECT_TRUE(lista_w->CArticulo->locate("ARTI_COD", "N2"));
}

TEST_F(ArticulosTest, ModifyingSignsTheArticleAndEscGoesBackToItAsStored) {
    // Another user's name is stored first, so finding ADMIN later can only come from the dialog.
    db.exec("update articulo set arti_usuario = 'OTRO' where arti_cod = 'C1'");
    QPointer<Tfarticulos> lista_w = abra<Tfarticulos>(s);
    ASSERT_TRUE(lista_w->CArticulo->locate("ARTI_COD", "C1"));
    pulse(lista_w, Qt::Key_F4);
    EXPECT_EQ(s.dm->articulo_editar, "");   // taken by the dialog
    QPointer<Tfedtarticulo> w = qobject_cast<Tfedtarticulo*>(s.principal->workspace()->activeChild());
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Modificar artículo");
    EXPECT_EQ(w->EDescripcion->text(), "CABLE DUPLEX");
    // The signature is already in the record being edited, before anything is saved.
    EXPECT_EQ(w->CArticulo->field("ARTI_USUARIO").asString(), "ADMIN");
    w->CArticulo->field("ARTI_COD") = "1002";   // another article's code: refused
    w->CArticulo->field("ARTI_DES") = "CABLE";
    pulse(w, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(w->ECodigo->text(), "1002");
    EXPECT_TRUE(w->CArticulo->isEditing());
    pulse(w, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->EDescripcion->text(), "CABLE DUPLEX");
    EXPECT_EQ(w->ECodigo->text(), "C1");
    // Esc drops the changes and leaves the stored article open for editing again, so the next
    // change needs no extra step.
    EXPECT_TRUE(w->CArticulo->isEditing());
    w->CArticulo->field("ARTI_DES") = "CABLE DUPLEX 2X12";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The refused save left OTRO in the table, so ADMIN here shows that the signature also holds
    // after Esc has gone back to the stored article.
    EXPECT_EQ(lea("select arti_des, arti_usuario from articulo where arti_cod = 'C1'"),
              QStringList{"CABLE DUPLEX 2X12|ADMIN"});
}

} // namespace
