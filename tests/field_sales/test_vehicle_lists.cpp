// The five small vehicle lists offscreen on the test company, the dialogs scripted: one
// table of cases over the five windows, the deletion of an entry in use and a code that
// is no number.

#include "field_sales_support.h"

#include "field_sales/listas_vehiculo.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

#include <QSize>

using namespace fstest;

namespace {

struct VehicleListsTest : FieldSalesTest {
    QPointer<TListaVehiculo> abra_lista(const ListaVehiculo& l) { return abra(s, new TListaVehiculo(l)); }
    // A new row typed into the grid's dataset (code "" leaves it without one).
    static void fila(TListaVehiculo* w, const QString& codigo, const QString& nombre) {
        w->DBNavigator1->click(kit::NavInsert);
        if (!codigo.isEmpty()) w->CLista->field(w->lista.codigo) = codigo;
        w->CLista->field(w->lista.nombre) = nombre;
        w->CLista->tryPost();
    }
};

// Each list: its caption, size and grid; a row without code vanishes; a duplicate code
// keeps the window with both new rows pending after one message; Esc discards them.
TEST_F(VehicleListsTest, EachListDropsRowsWithoutCodeKeepsARefusedSaveAndDiscardsOnEsc) {
    struct Caso {
        const ListaVehiculo& lista;
        const char* titulo;
        const char* etiqueta;
        const char* existente;   // a demo code
        const char* nuevo;
        bool ordena;
    };
    const Caso casos[] = {
        {ListaVehiculo::tipos, "Tipos vehículo", "Tipo", "1", "77", false},
        {ListaVehiculo::lineas, "Linea vehículos", "Código", "NPR", "ZZ1", true},
        {ListaVehiculo::marcas, "Vehículo marcas", "Código", "CHV", "ZZ2", true},
        {ListaVehiculo::carrocerias, "Carrocería vehículos", "Código", "1", "78", true},
        {ListaVehiculo::aseguradoras, "Aseguradoras", "NIT", "860002400", "900555", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista.clase);
        const QString tabla = QString::fromLatin1(c.lista.tabla), codigo = QString::fromLatin1(c.lista.codigo);
        const QString cuantos = "select count(*) from " + tabla;
        const QString antes = db.scalar(cuantos).toString();
        auto w = abra_lista(c.lista);
        ASSERT_TRUE(w && w->construida());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_TRUE(testsupport::opensFrom(w, QSize(655, 206)));
        EXPECT_EQ(w->DBGridEh1->column(0).title(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(w->DBGridEh1->titleClick() == kit::TitleClick::LocalSort, c.ordena);
        EXPECT_EQ(w->DBGridEh1->findDialog(), c.ordena);
        EXPECT_EQ(w->BGrabar->text(), "F2: Grabar");
        EXPECT_EQ(w->BCancelar->text(), "ESC:Cancelar");

        const qsizetype mensajes = guion.shown().size();
        const int filas = w->CLista->rowCount();
        fila(w, "", "Sin código");
        EXPECT_EQ(w->CLista->rowCount(), filas);
        EXPECT_FALSE(w->CLista->hasChanges());

        fila(w, QString::fromLatin1(c.nuevo), "Nueva");
        fila(w, QString::fromLatin1(c.existente), "Repetida");
        tecla(w->DBGridEh1, Qt::Key_F2);
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(guion.shown().size(), mensajes + 1) << guion.texts().join(" / ").toStdString();
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
        EXPECT_EQ(w->CLista->changeCount(), 2);
        EXPECT_EQ(db.scalar(cuantos).toString(), antes);

        tecla(w->DBGridEh1, Qt::Key_Escape);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(db.scalar(cuantos).toString(), antes);
        EXPECT_EQ(db.scalar("select count(*) from " + tabla + " where " + codigo + " = ?",
                            {QString::fromLatin1(c.nuevo)}).toString(), "0");
    }
}

TEST_F(VehicleListsTest, AListSavesAndCloses) {
    auto w = abra_lista(ListaVehiculo::marcas);
    fila(w, "REN", "Renault");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select vhma_nom from vehiculo_marca where vhma_cod = 'REN'"), "Renault");
}

TEST_F(VehicleListsTest, ABodyAVehicleUsesCannotBeDeletedAndAWordIsNoTypeCode) {
    auto w = abra_lista(ListaVehiculo::carrocerias);
    ASSERT_TRUE(w->CLista->locate("VHCA_ID", 1));   // the body of the demo vehicle SNK482
    guion.yes();
    w->DBNavigator1->click(kit::NavDelete);
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(uno("select count(*) from vehiculo_carroceria where vhca_id = 1"), "1");
    EXPECT_TRUE(w->CLista->hasChanges());   // the deletion stays pending

    auto t = abra_lista(ListaVehiculo::tipos);
    t->DBNavigator1->click(kit::NavInsert);
    const qsizetype antes = guion.shown().size();
    QAbstractItemModel* m = t->DBGridEh1->model();
    EXPECT_FALSE(m->setData(m->index(t->CLista->recNo(), 0), QStringLiteral("A"), Qt::EditRole));
    ASSERT_EQ(guion.shown().size(), antes + 1);
    EXPECT_TRUE(guion.last().startsWith("'A' no es un número válido para el campo Tipo.")) << guion.last().toStdString();
    EXPECT_TRUE(t->CLista->field("TIVH_COD").isNull());
}

} // namespace
