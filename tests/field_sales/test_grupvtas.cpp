// The commercial groups window offscreen on the test company, with related companies for
// the replication of the day's changes and stand-ins for the cost-centre register and the
// chart of accounts.

#include "field_sales_support.h"

#include "field_sales/grupvtas.h"
#include "field_sales/negocios.h"
#include "platform/grid/grid_navigator.h"
#include "support/opening.h"

#include <QSize>

using namespace fstest;

namespace {

// The replication picks changes by the date of their audit rows. Moving those rows to this date is
// how the tests take a change out of today's batch.
const QDate kAyer = QDate::currentDate().addDays(-1);

// The cost-centre register as a picker: it records whether it was asked modally.
struct RegistroCentros {
    // Read and reset with one exchange at each opening, so the value tells how the latest opening
    // was asked and the flag does not leak into the next window.
    bool modal = false;
    int abierto = 0;
    // The registered function keeps a pointer to this object, so the object must stay where it is
    // while the registration stands, and the destructor withdraws it.
    RegistroCentros() {
        ventanas::registre("Tfcentros", [this] {
            ++abierto;
            modal = std::exchange(fdm->seleccion_modal, false);
            auto* w = new kit::Window;
            w->setObjectName("Tfcentros");
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
    }
    ~RegistroCentros() { ventanas::retire("Tfcentros"); }
};

struct GrupvtasTest : FieldSalesTest {
    mdtest::Relacionadas r{s};
    RegistroCentros centros;

    void SetUp() override {
        FieldSalesTest::SetUp();
        db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('1', 'Uno')");
        db.exec("insert into lineas_ventas (grvt_id, lnvt_id, lnvt_nom) values ('1', '23', 'Veintitrés')");
        db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('VIEJO', 'De ayer')");
        envejezca();
    }
    // Plain inserts leave audit rows dated today, so this has to run after the last one that
    // should not count as a change of the day.
    void envejezca() { db.exec("update auditoria set audi_fecha = ? where tido_cod in (160, 161)", {kAyer}); }
    // Types one row into a dataset and posts it, leaving that row current. The result of tryPost
    // is not looked at, because some tests enter rows without a code, which are meant to
    // disappear.
    static void fila(ds::ClientDataset* d, std::initializer_list<std::pair<const char*, fb::Value>> valores) {
        d->append();
        for (const auto& [campo, valor] : valores) d->field(campo) = valor;
        d->tryPost();
    }
    // Finds a grid column by its field, so the double clicks do not depend on the column order. It
    // gives -1 when no column shows the field.
    int columna_de(Tfgrupvtas* w, const char* campo) {
        for (int i = 0; i < w->DBGridEh2->columnCount(); ++i)
            if (w->DBGridEh2->column(i).fieldName() == campo) return i;
        return -1;
    }
    // The day's statements as "table values".
    static QStringList resumen(const std::vector<replicacion::Sentencia>& sentencias) {
        // Turns each statement into its table and its values joined by slashes. The table is the
        // fifth word, as in "update or insert into GRUPOS_VENTAS", so a statement worded otherwise
        // would give a wrong name here. No quote may appear in the SQL, because values must travel
        // as parameters.
        QStringList l;
        for (const auto& st : sentencias) {
            EXPECT_FALSE(st.sql.contains(u'\'')) << st.sql.toStdString();
            QStringList v;
            for (const fb::Value& x : st.valores) v << x.toString();
            l << st.sql.section(u' ', 4, 4) + " " + v.join(u'/');
        }
        return l;
    }
};

TEST_F(GrupvtasTest, RowsWithoutCodeVanishAndPickersFillTheLine) {
    auto w = abra<Tfgrupvtas>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Grupos y lilneas comerciales");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(550, 530)));
    EXPECT_EQ(w->DBGridEh2->exportFileName(), "Lineas ventas");
    EXPECT_EQ(w->DBGridEh2->columnCount(), 11);

    fila(w->CGrupvtas, {{"GRVT_NOM", "Sin código"}});
    // The lines shown belong to the current group, so the cursor goes to group 1 before a line is
    // added.
    ASSERT_TRUE(w->CGrupvtas->locate("GRVT_ID", "1"));
    fila(w->CLinvtas, {{"LNVT_NOM", "Sin código"}});
    EXPECT_EQ(columna(w->CLinvtas, "LNVT_ID"), QStringList{"23"});
    EXPECT_EQ(columna(w->CGrupvtas, "GRVT_ID"), (QStringList{"1", "OBRAS", "VIEJO"}));

    // A subcentre picked for a line that is not being edited.
    ASSERT_EQ(w->CLinvtas->state(), ds::State::Browse);
    // The picker runs modally inside the double click, so what it will do is scripted first. It
    // leaves its choice in the shared fields, and the window must copy the three values and then
    // empty them.
    guion.modal([](kit::Window* v) {
        fdmcnt->proyecto_elegido = "P1";
        fdmcnt->centro_elegido = "C2";
        fdmcnt->subcentro_elegido = "S3";
        v->done(kit::Chosen);
    });
    doble_clic(w->DBGridEh2, w->CLinvtas->recNo(), columna_de(w, "LNVT_SUBC"));
    EXPECT_TRUE(centros.modal);
    EXPECT_EQ(w->CLinvtas->field("LNVT_PROY").asString() + w->CLinvtas->field("LNVT_CENTRO").asString() +
                  w->CLinvtas->field("LNVT_SUBC").asString(),
              "P1C2S3");
    EXPECT_TRUE(fdmcnt->proyecto_elegido.isEmpty() && fdmcnt->centro_elegido.isEmpty() &&
                fdmcnt->subcentro_elegido.isEmpty());
    // Cancelled: the line keeps its values.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    doble_clic(w->DBGridEh2, w->CLinvtas->recNo(), columna_de(w, "LNVT_PROY"));
    EXPECT_EQ(w->CLinvtas->field("LNVT_PROY").asString(), "P1");
    EXPECT_EQ(centros.abierto, 2);

    // An account column starts the chart at the column's value, its edit buttons hidden.
    w->CLinvtas->field("LNVT_CTAVNT") = "4135";
    w->CLinvtas->post();
    bool ocultos = false;
    guion.modal(mdtest::elija("41350501", &ocultos));
    doble_clic(w->DBGridEh2, w->CLinvtas->recNo(), columna_de(w, "LNVT_CTAVNT"));
    EXPECT_TRUE(ocultos);
    EXPECT_EQ(mdtest::CatalogoPrueba::inicial(), "4135");
    EXPECT_EQ(w->CLinvtas->field("LNVT_CTAVNT").asString(), "41350501");
    // "Nombre" opens nothing.
    doble_clic(w->DBGridEh2, w->CLinvtas->recNo(), columna_de(w, "LNVT_NOM"));
    EXPECT_EQ(centros.abierto, 2);

    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // In SQL a null part would make the whole concatenation null, so one comparison shows all four
    // columns stored: P1, C2, S3 and 41350501.
    EXPECT_EQ(uno("select lnvt_proy || lnvt_centro || lnvt_subc || lnvt_ctavnt from lineas_ventas "
                  "where grvt_id = '1' and lnvt_id = '23'"),
              "P1C2S341350501");
    EXPECT_EQ(uno("select count(*) from grupos_ventas where grvt_id not in ('1', 'VIEJO', 'OBRAS')"), "0");
    EXPECT_EQ(guion.texts(), (QStringList{"Tfcentros", "Tfcentros", "Tfcuentas"}));   // pickers, no message
}

TEST_F(GrupvtasTest, ADuplicateCodeKeepsTheWindowAndItsChangesAndSendsNothing) {
    r.agregue("002", "Sucursal norte");
    auto w = abra<Tfgrupvtas>(s);
    // Two new groups go into one save: code 1 is already taken and NUEVO is free.
    fila(w->CGrupvtas, {{"GRVT_ID", "1"}, {"GRVT_NOM", "Repetido"}});
    fila(w->CGrupvtas, {{"GRVT_ID", "NUEVO"}, {"GRVT_NOM", "Nuevo"}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->CGrupvtas->hasChanges());
    EXPECT_EQ(uno("select grvt_nom from grupos_ventas where grvt_id = '1'"), "Uno");
    // The good row is stored although the other failed. The failed one stays pending in the
    // dataset, and because the save was not complete the replication did not start, so neither the
    // related company nor the journal has anything.
    EXPECT_EQ(uno("select count(*) from grupos_ventas where grvt_id = 'NUEVO'"), "1");
    EXPECT_EQ(r.valor("002", "select count(*) from grupos_ventas where grvt_id = 'NUEVO'").toString(), "0");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(GrupvtasTest, TodaysGroupsAndLinesReachTheCompaniesThatCanBeReached) {
    // The last argument makes this company unreachable, while 002 can be connected to.
    r.agregue("000", "Sucursal caída", false);
    r.agregue("002", "Sucursal norte");
    r.modo("NO", "PERIODICA");   // no setting switches this copy off
    // The related company already has a group with lines that is deleted here today.
    db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('BORRAR', 'Se va')");
    db.exec("insert into lineas_ventas (grvt_id, lnvt_id) values ('BORRAR', 'L1')");
    r.base("002")->exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('BORRAR', 'Se va')");
    r.base("002")->exec("insert into lineas_ventas (grvt_id, lnvt_id) values ('BORRAR', 'L1')");
    // Aged again, because the two inserts above would otherwise count as today's work.
    envejezca();

    auto w = abra<Tfgrupvtas>(s);
    ASSERT_TRUE(w->CGrupvtas->locate("GRVT_ID", "BORRAR"));
    w->CGrupvtas->remove();
    fila(w->CGrupvtas, {{"GRVT_ID", "12"}, {"GRVT_NOM", "Doce"}});
    // The group just added is still the current one, so this line goes under 12. The apostrophes
    // in its name have to arrive unchanged.
    fila(w->CLinvtas, {{"LNVT_ID", "3"}, {"LNVT_NOM", "Línea 'A'"}, {"LNVT_CTAINV", "1435"}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Sucursal caída"});

    // The unreachable company keeps its row; the reached one's is gone.
    const QStringList diario = r.diario();
    // One row for group 12 and company 000. Company 002 received its copy, so its row was removed.
    ASSERT_EQ(diario.size(), 1);
    EXPECT_TRUE(diario[0].startsWith("G|12|000|")) << diario[0].toStdString();

    // The project column comes back empty and not as the dash, so the copy stored an empty text
    // and not a null.
    EXPECT_EQ(r.valor("002", "select lnvt_nom || '/' || lnvt_ctainv || '/' || coalesce(lnvt_proy, '-') "
                             "from lineas_ventas where grvt_id = '12' and lnvt_id = '3'").toString(),
              "Línea 'A'/1435/");
    EXPECT_EQ(r.valor("002", "select grvt_nom from grupos_ventas where grvt_id = '12'").toString(), "Doce");
    // Yesterday's changes are not sent; nor is the deletion.
    EXPECT_EQ(r.valor("002", "select count(*) from grupos_ventas where grvt_id in ('1', 'VIEJO')").toString(), "0");
    // The related company keeps both the group's line and the group, while here the line went
    // together with its group.
    EXPECT_EQ(r.valor("002", "select count(*) from lineas_ventas where grvt_id = 'BORRAR'").toString(), "1");
    EXPECT_EQ(uno("select count(*) from lineas_ventas where grvt_id = 'BORRAR'"), "0");
}

TEST_F(GrupvtasTest, ALineIsMatchedByItsOwnGroupAndCodeAndSentOnce) {
    db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('12', 'Doce')");
    db.exec("insert into lineas_ventas (grvt_id, lnvt_id, lnvt_nom) values ('12', '3', 'Tres')");
    // Group "1" line "23" changed yesterday; group "12" line "3" today, twice.
    db.exec("update lineas_ventas set lnvt_pref = '0001' where grvt_id = '12'");
    // The line was inserted and updated today, yet it appears once, with its present values. The
    // group comes before its line. The line has twelve values, eight of them empty, which makes
    // the run of slashes.
    EXPECT_EQ(resumen(replicacion::grupos_ventas(QDate::currentDate())),
              (QStringList{"GRUPOS_VENTAS 12/Doce", "LINEAS_VENTAS 12/3/Tres/////////0001"}));
    db.exec("update lineas_ventas set lnvt_nom = 'Otra' where grvt_id = '1'");
    EXPECT_EQ(resumen(replicacion::grupos_ventas(QDate::currentDate())).size(), 3);
    EXPECT_TRUE(replicacion::grupos_ventas(kAyer.addDays(-1)).empty());
}

TEST_F(GrupvtasTest, ACompanyThatRefusesAStatementKeepsTheWindowOpen) {
    r.agregue("002", "Sucursal norte");
    // This company can be reached but will refuse the statement, which is a different failure from
    // a connection that cannot be made.
    r.base("002")->exec("alter table grupos_ventas add constraint ck_prueba check (grvt_id <> 'NO')");
    auto w = abra<Tfgrupvtas>(s);
    fila(w->CGrupvtas, {{"GRVT_ID", "NO"}, {"GRVT_NOM", "Rechazado allá"}});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    // The local save came first and is not undone by the refusal. The journal row stays as the
    // record that the copy is still owed.
    EXPECT_EQ(uno("select grvt_nom from grupos_ventas where grvt_id = 'NO'"), "Rechazado allá");
    ASSERT_EQ(r.diario().size(), 1);
    EXPECT_TRUE(r.diario()[0].startsWith("G|")) << r.diario()[0].toStdString();
}

} // namespace
