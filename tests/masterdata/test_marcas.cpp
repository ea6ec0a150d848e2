// The brands window offscreen on the test company, with one related company for the
// replication of what was changed today.

#include "support.h"

#include "masterdata/fdmter.h"
#include "masterdata/marcas.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/statusbar.h"

#include <QLabel>

using namespace shelltest;
using namespace mdtest;

namespace {

// Fixed once when the program loads. It is the date envejezca() gives to audit rows, and the day
// before it serves as a day on which nothing was changed.
const QDate kAyer = QDate::currentDate().addDays(-1);

// Edits go through the window into db, and en() reads what arrived in company 002. WindowTest is
// constructed first, so its session s already exists when r is built from it.
struct MarcasTest : WindowTest {
    Relacionadas r{s};
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        r.agregue("002", "Sucursal norte");
        envejezca();
        ventanas::retire("Tfbuscprove");   // the tests stand in for the supplier search
    }
    void TearDown() override {
        WindowTest::TearDown();
        ventanas::retire("Tfbuscprove");
    }
    // Every brand and sub-brand audit row written so far dates from yesterday.
    void envejezca() { db.exec("update auditoria set audi_fecha = ? where tido_cod in (204, 205)", {kAyer}); }
    QString propio(const char* q) { return db.scalar(QString::fromUtf8(q)).toString(); }
    QString en(const char* q) { return r.valor("002", q).toString(); }
    // Walks the rows by index in the order the dataset holds them, so comparing the list checks
    // the sorting as well as the content.
    QStringList codigos(ds::ClientDataset* d, const char* campo) {
        QStringList l;
        for (int i = 0; i < d->rowCount(); ++i) l << d->value(i, d->field(campo).index()).toString();
        return l;
    }
    // The row goes in under whatever master record is current, so a sub-brand needs its brand
    // located or posted just before. Fields are assigned in the order given.
    void fila(ds::ClientDataset* d, std::initializer_list<std::pair<const char*, fb::Value>> valores) {
        d->append();
        for (const auto& [campo, valor] : valores) d->field(campo) = valor;
        d->post();
    }
};

// Brand LBR changed but its audit row is aged, so its new name must stay here. ACM, its sub-brands
// and NVA change today and must arrive in company 002.
TEST_F(MarcasTest, OnlyBrandsAndSubBrandsChangedTodayReachTheCompany) {
    db.exec("update marcas set marc_nom = 'Laboratorios Brisa SAS' where marc_cod = 'LBR'");
    envejezca();   // changed yesterday
    r.base("002")->exec("update submarca set subm_dscto = 5 where marc_cod = 'ACM' and subm_cod = '0001'");

    auto w = abra<TFMarcas>(s);
    EXPECT_EQ(w->windowTitle(), "Definición de Fabricantes/marcas");
    ASSERT_TRUE(w->CMarcas->locate("MARC_COD", "ACM"));
    w->CMarcas->edit();
    w->CMarcas->field("MARC_NOM") = "Aceros del Meta SA";
    w->CMarcas->field("MARC_DSCTO") = 9;   // stays local
    w->CMarcas->post();
    ASSERT_TRUE(w->CSubmarca->locate("SUBM_COD", "0001"));
    w->CSubmarca->edit();
    w->CSubmarca->field("SUBM_NOM") = "Industrial";
    // Cleared on purpose: company 002 was given a discount of 5 above, and its final "Industrial
    // 5.0000" shows that the name travelled while the empty discount did not overwrite the 5.
    w->CSubmarca->field("SUBM_DSCTO").clear();
    w->CSubmarca->post();
    fila(w->CSubmarca, {{"SUBM_COD", "0002"}, {"SUBM_NOM", "Construcción"}, {"SUBM_DSCTO", 3}});
    // The brand is posted before its sub-brand because the next row attaches to the current brand.
    // The join at the end of the test finds the pair in company 002.
    fila(w->CMarcas, {{"MARC_COD", "NVA"}, {"MARC_NOM", "Nueva marca"}});
    fila(w->CSubmarca, {{"SUBM_COD", "0001"}, {"SUBM_NOM", "Básica"}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(r.diario().isEmpty());

    // The 9 typed as the brand's discount is absent in company 002, where the figure is still
    // zero; the name alone was sent.
    EXPECT_EQ(en("select marc_nom || ' ' || marc_dscto from marcas where marc_cod = 'ACM'"), "Aceros del Meta SA 0.0000");
    EXPECT_EQ(en("select marc_nom from marcas where marc_cod = 'LBR'"), "Laboratorios Brisa");
    // An empty discount sends no discount statement: the company keeps its own.
    EXPECT_EQ(en("select subm_nom || ' ' || subm_dscto from submarca where marc_cod = 'ACM' and subm_cod = '0001'"),
              "Industrial 5.0000");
    EXPECT_EQ(en("select subm_nom || ' ' || subm_dscto from submarca where marc_cod = 'ACM' and subm_cod = '0002'"),
              "Construcción 3.0000");
    EXPECT_EQ(en("select m.marc_nom || '/' || s.subm_nom from marcas m join submarca s on s.marc_cod = m.marc_cod "
                 "where m.marc_cod = 'NVA'"),
              "Nueva marca/Básica");
}

TEST_F(MarcasTest, StatementsCarryTodaysRowsBoundAndTheDiscountOnlyWithAValue) {
    // SetUp() moved the earlier audit rows to yesterday, so this update and the next are the whole
    // input for today's statements.
    db.exec("update submarca set subm_dscto = null where marc_cod = 'LBR'");   // audit rows of today
    db.exec("update marcas set marc_nom = 'Aceros' where marc_cod = 'ACM'");
    QStringList lista;
    for (const replicacion::Sentencia& st : replicacion::marcas(QDate::currentDate())) {
        // A quote in the text would mean a value was written into the SQL instead of being passed
        // as a parameter.
        EXPECT_FALSE(st.sql.contains(u'\'')) << st.sql.toStdString();
        QStringList valores;
        for (const fb::Value& v : st.valores) valores << v.toString();
        lista << st.sql.section(u' ', 0, 0) + " " + valores.join(u',');
    }
    // The brand comes first although the sub-brand was updated first, so the order follows the
    // tables and not the time of change. The sub-brand's null discount adds neither a value nor a
    // second statement.
    EXPECT_EQ(lista, (QStringList{"UPDATE ACM,Aceros", "UPDATE LBR,0001,Hogar"}));
    EXPECT_TRUE(replicacion::marcas(kAyer.addDays(-1)).empty());
}

TEST_F(MarcasTest, SupplierPickedInTheSearchLandsInTheRowThatAsked) {
    auto w = abra<TFMarcas>(s);
    ASSERT_TRUE(w->CMarcas->locate("MARC_COD", "ACM"));
    // Without the supplier search nothing opens.
    doble_clic(w->DBGridEh1, w->CMarcas->recNo(), 4);
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfbuscprove no está disponible.");

    // Starts as true so that the later check passes only if the creator really ran and found the
    // query mode switched off.
    bool consulta_al_crear = true;
    ventanas::registre("Tfbuscprove", [&] {
        consulta_al_crear = s.dm->modo_consulta;
        auto* b = new kit::Window;
        b->setObjectName("Tfbuscprove");
        return b;
    });
    s.dm->modo_consulta = true;
    // The brands window is the single child of the workspace at this point; a second one would
    // mean that a double click on the name column had opened the search.
    doble_clic(w->DBGridEh1, w->CMarcas->recNo(), 1);   // "Nombre": nothing
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    doble_clic(w->DBGridEh1, w->CMarcas->recNo(), 4);
    kit::Window* busqueda = s.principal->workspace()->activeChild();
    ASSERT_TRUE(busqueda && busqueda->objectName() == "Tfbuscprove");
    EXPECT_FALSE(consulta_al_crear);

    // The user moves to another brand meanwhile, then picks a supplier.
    ASSERT_TRUE(w->CMarcas->locate("MARC_COD", "LBR"));
    // The pick travels through this shared field. It has to be set before the search closes, since
    // the brands window reads and empties it on its next activation.
    fdmter->nit_elegido = "900123456";
    busqueda->closeWindow();
    // No event loop is running, so the deferred deletion of the closed window is carried out by
    // hand before the activation is simulated.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->runActivation();
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    // The window went back from LBR to ACM and left the row in edit: the supplier is not stored
    // until F2.
    EXPECT_EQ(w->CMarcas->state(), ds::State::Edit);
    EXPECT_EQ(w->CMarcas->field("MARC_COD").asString(), "ACM");
    EXPECT_EQ(w->CMarcas->field("MARC_PROVEEDOR").asString(), "900123456");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(propio("select list(marc_cod || '=' || coalesce(marc_proveedor, '-')) from "
                     "(select * from marcas order by marc_cod)"),
              "ACM=900123456,LBR=-");
}

TEST_F(MarcasTest, BrandsInCodeOrderAndRowsWithoutCodeVanish) {
    // The name "Zeta" would sort last by name, so finding AAA first proves the order is by code.
    db.exec("insert into marcas (marc_cod, marc_nom) values ('AAA', 'Zeta')");
    auto w = abra<TFMarcas>(s);
    EXPECT_EQ(codigos(w->CMarcas, "MARC_COD"), (QStringList{"AAA", "ACM", "LBR"}));
    w->DBNavigator1->click(kit::NavInsert);
    w->CMarcas->field("MARC_NOM") = "Sin código";
    EXPECT_FALSE(w->CMarcas->tryPost());
    fila(w->CMarcas, {{"MARC_COD", "AB"}, {"MARC_NOM", "Ab"}});
    // AB was appended at the end yet appears between AAA and ACM, so the order is kept while rows
    // are added. The row without a code has gone.
    EXPECT_EQ(codigos(w->CMarcas, "MARC_COD"), (QStringList{"AAA", "AB", "ACM", "LBR"}));
    w->DBNavigator2->click(kit::NavInsert);
    w->CSubmarca->field("SUBM_NOM") = "Sin código";
    EXPECT_FALSE(w->CSubmarca->tryPost());
    EXPECT_TRUE(w->CSubmarca->isEmpty());
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(MarcasTest, RefusedRowsAreEachReportedAndNothingIsReplicated) {
    auto w = abra<TFMarcas>(s);
    ASSERT_TRUE(w->CMarcas->locate("MARC_COD", "LBR"));
    // Removal and duplicate code are both accepted by the dataset here; the database refuses them
    // when F2 applies the changes.
    w->CMarcas->remove();                                        // its sub-brand is used by an article
    fila(w->CMarcas, {{"MARC_COD", "ACM"}, {"MARC_NOM", "Repetida"}});   // duplicate code
    fila(w->CMarcas, {{"MARC_COD", "OK1"}, {"MARC_NOM", "Válida"}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 2) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(guion.texts().contains("Ya existe el registro en la tabla MARCAS")) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(w->CMarcas->hasChanges());
    // The valid row is stored even though its neighbours were refused: LBR survives the removal
    // and ACM is there once.
    EXPECT_EQ(propio("select list(marc_cod) from (select * from marcas order by marc_cod)"), "ACM,LBR,OK1");
    // One refused row is enough to hold back the replication, including that of OK1, which was
    // stored locally.
    EXPECT_EQ(en("select count(*) from marcas where marc_cod = 'OK1'"), "0");
    EXPECT_TRUE(r.diario().isEmpty());
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
}

} // namespace
