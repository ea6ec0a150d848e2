// The article discounts and customer discount schemes windows offscreen on the test company.

#include "support.h"

#include "masterdata/desctosart.h"
#include "masterdata/descuentos.h"
#include "platform/grid/grid_navigator.h"

using namespace shelltest;
using namespace mdtest;

namespace {

// Drives the two discount windows through their grids: rows are added with the navigator or on the
// dataset, F2 sends the pending ones, and the tables are then read back over the session's own
// connection. Posting a row only keeps it in the dataset, so a repeated code is accepted there and
// refused when it is sent. Both windows send on past a refused row, show one box for it and stay
// open while it is pending.
struct DiscountsTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    QString propio(const char* q) { return db.scalar(QString::fromUtf8(q)).toString(); }
};

TEST_F(DiscountsTest, NewSchemeHasItsFlagsOffAndARowWithoutCodeVanishes) {
    EXPECT_TRUE(ventanas::registrada("Tfdescuentos"));
    auto w = abra<Tfdescuentos>(s);
    EXPECT_EQ(w->windowTitle(), "Descuentos clientes");
    EXPECT_EQ(w->DBGridEh1->column(3).title(), "Grupo");
    EXPECT_EQ(w->DBGridEh1->column(8).title(), "Art. fin");
    const int antes = w->CDesctos->rowCount();
    w->DBNavigator1->click(kit::NavInsert);
    for (const char* campo : {"DCTO_GRUPO", "DCTO_MARCA", "DCTO_ZONA", "DCTO_CANAL"})
        EXPECT_EQ(w->CDesctos->field(campo).asString(), "N") << campo;
    w->CDesctos->field("DCTO_NOMBRE") = "Sin código";
    // DCTO_ID was never given, so the post answers false and the row is dropped without any box;
    // the row count is back at its starting value.
    EXPECT_FALSE(w->CDesctos->tryPost());
    EXPECT_EQ(w->CDesctos->rowCount(), antes);
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(DiscountsTest, AFailingRowStaysPendingAndTheOthersAreStored) {
    // Stored before the window opens, so that the 901 appended below repeats an existing code.
    db.exec("insert into descuentos (dcto_id, dcto_nombre) values (901, 'Existente')");
    auto w = abra<Tfdescuentos>(s);
    for (auto [id, nombre] : {std::pair{901, "Repetido"}, std::pair{902, "Nuevo"}}) {
        w->CDesctos->append();
        w->CDesctos->field("DCTO_ID") = id;
        w->CDesctos->field("DCTO_NOMBRE") = nombre;
        w->CDesctos->post();
    }
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(w->CDesctos->hasChanges());
    // 901 keeps its old name, so the repeated row did not overwrite it, and 902 was stored
    // although it came after the failing row.
    EXPECT_EQ(propio("select list(dcto_nombre) from (select * from descuentos where dcto_id in (901, 902) order by dcto_id)"),
              "Existente,Nuevo");
    // Neither flag was assigned here; both come from the defaults of a new row.
    EXPECT_EQ(propio("select dcto_grupo || dcto_canal from descuentos where dcto_id = 902"), "NN");
    // Esc closes the window even though the refused row is still pending.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
}

TEST_F(DiscountsTest, ArticleDiscountRunsAllDayEveryDayAndShowsNames) {
    db.exec("insert into lista_articulos (liar_id, liar_nombre) values (71, 'Temporada')");
    db.exec("insert into descuentos_precios (dctp_id, dctp_nombre, dctp_listaa, dctp_diasem) values (801, 'Existente', 71, 4)");
    EXPECT_TRUE(ventanas::registrada("Tfdesctosart"));
    auto w = abra<Tfdesctosart>(s);
    EXPECT_EQ(w->windowTitle(), "Descuentos artículos");
    ASSERT_TRUE(w->CDesctos->locate("DCTP_ID", 801));
    const int fila = w->CDesctos->recNo();
    EXPECT_EQ(w->DBGridEh1->cellText(fila, 7), "Temporada");
    // Day 4 reads as Wednesday, so the days count from Sunday as 1.
    EXPECT_EQ(w->DBGridEh1->cellText(fila, 12), "Miércoles");
    w->DBNavigator1->click(kit::NavInsert);
    w->CDesctos->field("DCTP_ID") = 802;
    w->CDesctos->field("DCTP_NOMBRE") = "Nuevo";
    w->CDesctos->post();
    w->CDesctos->append();
    w->CDesctos->field("DCTP_ID") = 801;   // duplicate code
    w->CDesctos->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(w->CDesctos->hasChanges());
    // None of the three was typed. Day 0 stands outside the numbered weekdays, and the hours run
    // from the first to the last second of the day.
    EXPECT_EQ(propio("select dctp_diasem || ' ' || dctp_horaini || ' ' || dctp_horafin from descuentos_precios "
                     "where dctp_id = 802"),
              "0 00:00:00.0000 23:59:59.0000");
    EXPECT_EQ(propio("select dctp_nombre from descuentos_precios where dctp_id = 801"), "Existente");
}

} // namespace
