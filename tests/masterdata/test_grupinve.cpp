// Replication to related companies (embedded company databases beside the session's
// company) and the inventory families window, offscreen with the dialogs scripted.

#include "support.h"

#include "masterdata/grupinve.h"
#include "masterdata/replicacion.h"
#include "platform/grid/grid_navigator.h"

#include <QFile>
#include <QImage>
#include <QLabel>

using namespace shelltest;
using namespace mdtest;

namespace {

// Shared ground for the tests below. The members are built in declaration order after the
// WindowTest base, so the session s already exists when r and db bind to it. Tests seed data
// through db, act through the window or call replicacion directly, then compare the session's own
// company (propio) with a related one (en).
struct GrupinveTest : WindowTest {
    Catalogos catalogos;
    Relacionadas r{s};
    fb::Database& db = s.dm->Velmora;

    // Writes straight to the session company's database, past the window and its datasets. The
    // text goes through fromUtf8 because the statements hold accented literals.
    void sql(const char* texto, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(texto), p); }
    QString propio(const char* texto, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(texto), p).toString();
    }
    QString en(const char* compania, const char* texto) { return r.valor(compania, texto).toString(); }
    QPointer<TFGrupinve> ventana() { return abra<TFGrupinve>(s); }
    // Enters edit mode only when the row is not already in it, so several calls can pile up on one
    // row, and a freshly inserted row stays an insert. Nothing is posted here: the caller moves
    // the cursor or saves.
    void cambie(ds::ClientDataset* d, const char* campo, const fb::Value& v) {
        if (!d->isEditing()) d->edit();
        d->field(QString::fromLatin1(campo)) = v;
    }
    void grabe(TFGrupinve* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    // The update touches a row that must already be there; a misspelt property changes nothing and
    // raises no error. The configuration is loaded again afterwards so that the session works with
    // the new account, which is why tests call this before they open the window.
    void configure_cuenta(const char* propiedad, const char* cuenta) {
        sql("update configuracion set conf_valor = ? where conf_modulo = 'INVENTARIO' and conf_categoria = 'CONTABILIDAD' "
            "and conf_propiedad = ?",
            {QString::fromLatin1(cuenta), QString::fromLatin1(propiedad)});
        s.dm->cargue_configuracion();
    }
};

// ---------------------------------------------------------------- protocol

TEST_F(GrupinveTest, UnreachableCompanyKeepsItsRowAndTheNextOneIsWritten) {
    r.agregue("002", "Sucursal norte", false);   // no database in its folder
    r.agregue("003", "Sucursal sur");
    sql("update familia_inventario set fain_nom = 'Ferretería y construcción' where fain_cod = '01'");
    // Called without a window: sentencias turns the list of statements into the callable that
    // replique runs against each company it reaches.
    replicacion::replique(u'G', "01", replicacion::sentencias(replicacion::grupos_inventario()));
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Sucursal norte"});
    // One journal row is left, for the company that could not be reached, holding operation, key,
    // company and location. Company 003, written after it, leaves none.
    EXPECT_EQ(r.diario(), QStringList{"G|01|002|" + s.layout.location()});
    EXPECT_EQ(en("003", "select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería y construcción");
    // The shared replication connection has to be released at the end, also after a failed
    // attempt.
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
}

// Covers the options of replique: a filter over the companies, a progress panel and the user that
// connects. The same statement runs twice with different options, so the audit rows add up across
// both halves.
TEST_F(GrupinveTest, CallersNarrowTheCompaniesAndMayGiveTheirOwnUser) {
    r.agregue("002", "Sucursal norte");
    r.agregue("003", "Sucursal sur");
    // Gives 003 a nonzero SUCU_ID, which the filter below rejects; 002 still reads as 0 and
    // passes.
    db.exec("update replica_compania set sucu_id = 5 where rpco_cod = '003'");
    QLabel panel;
    QStringList vistos;
    // The payload writes an audit row there: the company's trigger stamps the connected user.
    const auto sentencia = replicacion::sentencias(
        {{"insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_cod) values (?, 0, 'I', ?)", {198, "REPLICA"}}});
    replicacion::Opciones opciones;
    opciones.panel = &panel;
    opciones.incluya = [](const ds::ClientDataset& c) { return c.field("SUCU_ID").asInt() == 0; };
    // The lambda wraps the real payload to record the panel while the company is being written,
    // since the panel is hidden again by the time replique returns. Its single entry also proves
    // that the payload ran for one company.
    replicacion::replique(u'L', "7", [&](fb::Database& d, fb::Transaction& tr) {
        vistos << QString("%1 %2").arg(panel.isVisible() ? "visible" : "oculto", panel.text());
        sentencia(d, tr);
    }, opciones);
    EXPECT_EQ(vistos, QStringList{"visible Actualizando información en la compañia Sucursal norte ..."});
    EXPECT_TRUE(panel.isHidden());
    // LIST joins every matching row, so a payload run twice would give "ADMIN,ADMIN" and fail
    // here. Without a user in the options the connection is made as ADMIN.
    EXPECT_EQ(en("002", "select list(audi_usuario) from auditoria where audi_cod = 'REPLICA'"), "ADMIN");
    EXPECT_EQ(en("003", "select count(*) from auditoria where audi_cod = 'REPLICA'"), "0");

    opciones.usuario = "USUARIO1";
    opciones.clave = "otra";
    // An empty filter lets every company through, so 003 is written for the first time in this
    // second call.
    opciones.incluya = nullptr;
    replicacion::replique(u'L', "7", sentencia, opciones);
    // The inner query sorts by audi_id so that the list comes out in the order of writing: ADMIN
    // from the first call, USUARIO1 from the second.
    EXPECT_EQ(en("002", "select list(audi_usuario, ',') from (select audi_usuario from auditoria "
                        "where audi_cod = 'REPLICA' order by audi_id)"),
              "ADMIN,USUARIO1");
    EXPECT_EQ(en("003", "select list(audi_usuario) from auditoria where audi_cod = 'REPLICA'"), "USUARIO1");
    EXPECT_TRUE(r.diario().isEmpty());
    EXPECT_TRUE(guion.shown().isEmpty());
}

// Three companies are visited in the order 002, 003, 004, and the middle one refuses a row. The
// checks tell apart what was committed before the refusal, what was undone with it and what was
// never started.
TEST_F(GrupinveTest, RefusedStatementLeavesThatCompanyUnchangedAndTheRestUnwritten) {
    for (const char* c : {"002", "003", "004"}) r.agregue(c, QString("Compañía ") + c);
    // Only 003 gets the constraint, so the same value is accepted by the session's company and by
    // 002. The failure therefore comes from the replication and not from the local save.
    r.base("003")->execRaw("ALTER TABLE FAMILIA_INVENTARIO ADD CONSTRAINT CK_PRUEBA CHECK (FAIN_NOM <> 'Rechazada')");
    auto w = ventana();
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "01"));
    cambie(w->CFamilia, "FAIN_NOM", "Ferretería nueva");
    // Moving to family 02 leaves the edit of 01 behind without an explicit post; the checks below
    // rely on both names being saved.
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "02"));
    cambie(w->CFamilia, "FAIN_NOM", "Rechazada");
    grabe(w);
    ASSERT_FALSE(w.isNull());   // the window stays open
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().contains("CK_PRUEBA")) << guion.last().toStdString();
    EXPECT_TRUE(w->Panel1->isHidden());
    // The local save is finished before the companies are written, so a refusal there leaves
    // nothing pending here although the window stays open.
    EXPECT_FALSE(w->CFamilia->hasChanges());
    EXPECT_EQ(propio("select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería nueva");
    // 002 comes before the refusing company and keeps both new names.
    EXPECT_EQ(en("002", "select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería nueva");
    EXPECT_EQ(en("002", "select fain_nom from familia_inventario where fain_cod = '02'"), "Rechazada");
    // Family 01 is sent before 02, so 003 had already taken this change when it refused the next
    // one. The old name shows that the whole company is rolled back, not just the refused
    // statement.
    EXPECT_EQ(en("003", "select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería");
    // 004 comes after the refusal and is never written.
    EXPECT_EQ(en("004", "select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería");
    // Keyed by the family under the cursor; only the refusing company's row stays.
    EXPECT_EQ(r.diario(), QStringList{"G|02|003|" + s.layout.location()});
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
}

TEST_F(GrupinveTest, WithoutImmediateReplicationNothingLeavesTheCompany) {
    r.agregue("002", "Sucursal norte");
    // Each pair breaks one of the two conditions: replication on but periodic, then immediate but
    // switched off. Both are needed for a save to reach other companies.
    for (const auto& [replicar, modo] : {std::pair{"SI", "PERIODICA"}, {"NO", "INMEDIATA"}}) {
        r.modo(replicar, modo);
        // A new window for each pass, because the save of the previous one closed it.
        auto w = ventana();
        cambie(w->CFamilia, "FAIN_NOM", QString("Cambio ") + modo);
        grabe(w);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(propio("select fain_nom from familia_inventario where fain_cod = '01'"), QString("Cambio ") + modo);
        EXPECT_EQ(en("002", "select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería");
        EXPECT_TRUE(r.diario().isEmpty());
    }
    EXPECT_TRUE(guion.shown().isEmpty());
}

// ---------------------------------------------------------------- what a save sends

TEST_F(GrupinveTest, SaveSendsTheWholeTreeButKeepsLocalDataAndDeletionsHome) {
    r.agregue("002", "Sucursal norte");
    // Changed outside the window: unchanged there, sent all the same.
    sql("update familia_inventario set fain_nom = 'Ferretería general', fain_ctainvniif = '143505', "
        "fain_baseprecio = 'COSTO', fain_dec1818 = 'S' where fain_cod = '01'");
    // Of these columns only grin_ctacmp is expected to travel; the automatic suggestion, the NIIF
    // account and the picture belong to each company and must stay as they are in 002.
    sql("update grupo_inventario set grin_sugauto = 'N', grin_imagen = ?, grin_ctainvniif = '143505', grin_ctacmp = '1105' "
        "where fain_cod = '01' and grin_cod = '001'",
        {QByteArray("imagen")});
    // Empties both figures and changes the name in one row, to show that the name is sent while
    // the figures in 002 survive.
    sql("update grupo_inventario set grin_comi = null, grin_dscto = null, grin_nom = 'Herramientas manuales' "
        "where fain_cod = '01' and grin_cod = '002'");
    sql("update grupo_inventario set grin_comi = 7, grin_rtfbase = 1000 where fain_cod = '02' and grin_cod = '001'");
    sql("update subgrupo_inventario set sgin_desde = '100', sgin_hasta = '199', sgin_pma = 'S' "
        "where fain_cod = '01' and grin_cod = '001' and sgin_cod = '001'");
    sql("insert into familia_inventario (fain_cod, fain_nom) values ('Z9', 'Descontinuada')");
    // The family exists on both sides, so its removal in the window could show up in 002 if
    // deletions were sent.
    r.base("002")->exec("insert into familia_inventario (fain_cod, fain_nom) values ('Z9', 'Descontinuada')");

    auto w = ventana();
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "Z9"));
    w->CFamilia->remove();
    // Family, group and subgroup are posted from the top down: each child takes its parent's key
    // from the row under the cursor, and only its own code is given here.
    w->CFamilia->append();
    w->CFamilia->field("FAIN_COD") = "F3";
    w->CFamilia->field("FAIN_NOM") = "Papelería";
    w->CFamilia->post();
    w->CGrupo->append();
    w->CGrupo->field("GRIN_COD") = "010";
    w->CGrupo->field("GRIN_NOM") = "Cuadernos";
    w->CGrupo->field("GRIN_DSCTO") = "2.5";
    w->CGrupo->post();
    w->CSubgrupo->append();
    w->CSubgrupo->field("SGIN_COD") = "001";
    w->CSubgrupo->field("SGIN_NOM") = "Rayados";
    w->CSubgrupo->post();
    grabe(w);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(r.diario().isEmpty());

    auto destino = r.base("002");
    auto en2 = [&](const char* q) { return destino->scalar(QString::fromUtf8(q)).toString(); };
    EXPECT_EQ(en2("select fain_nom from familia_inventario where fain_cod = '01'"), "Ferretería general");
    EXPECT_EQ(en2("select fain_ctadev from familia_inventario where fain_cod = '01'"), "");   // empty, not NULL
    // Read as text, an empty string and a NULL could look alike, so this counts the row only if
    // the column is not NULL.
    EXPECT_EQ(en2("select count(*) from familia_inventario where fain_cod = '01' and fain_ctadev is not null"), "1");
    // Each coalesce turns a NULL into "-". The result "--N" means that 002 has neither the NIIF
    // account 143505 nor the base price COSTO, and kept its N against the local S.
    EXPECT_EQ(en2("select coalesce(fain_ctainvniif, '-') || coalesce(fain_baseprecio, '-') || fain_dec1818 "
                  "from familia_inventario where fain_cod = '01'"),
              "--N");
    // TRIM is needed because IIF pads the shorter literal to the length of the longer one: "-"
    // would come back as "-" and two blanks. Expected are the sent account 1105, the company's own
    // S, and two empty columns.
    EXPECT_EQ(en2("select grin_ctacmp || grin_sugauto || coalesce(grin_ctainvniif, '-') || "
                  "trim(iif(grin_imagen is null, '-', 'img')) from grupo_inventario where fain_cod = '01' and grin_cod = '001'"),
              "1105S--");
    // A group whose figures are all empty keeps the company's figures; the others get theirs.
    EXPECT_EQ(en2("select grin_nom || ' ' || grin_comi || ' ' || grin_dscto from grupo_inventario "
                  "where fain_cod = '01' and grin_cod = '002'"),
              "Herramientas manuales 3.0000 5.0000");
    EXPECT_EQ(en2("select grin_comi || ' ' || grin_rtfbase from grupo_inventario where fain_cod = '02' and grin_cod = '001'"),
              "7.0000 1000.00");
    // The range 100 to 199 arrives, while sgin_pma stays N against the S set locally.
    EXPECT_EQ(en2("select sgin_desde || '-' || sgin_hasta || sgin_pma from subgrupo_inventario "
                  "where fain_cod = '01' and grin_cod = '001' and sgin_cod = '001'"),
              "100-199N");
    // The inner joins give a row only if all three new levels arrived under matching keys. The
    // discount typed as 2.5 reads back with the column's four decimals.
    EXPECT_EQ(en2("select f.fain_nom || '/' || g.grin_nom || ' ' || g.grin_dscto || '/' || s.sgin_nom "
                  "from familia_inventario f join grupo_inventario g on g.fain_cod = f.fain_cod "
                  "join subgrupo_inventario s on s.fain_cod = g.fain_cod and s.grin_cod = g.grin_cod where f.fain_cod = 'F3'"),
              "Papelería/Cuadernos 2.5000/Rayados");
    EXPECT_EQ(en2("select count(*) from familia_inventario where fain_cod = 'Z9'"), "1");   // deletions stay home
    EXPECT_EQ(propio("select count(*) from familia_inventario where fain_cod = 'Z9'"), "0");
}

// Reduces each statement to a short label, table and key or "cifras" and key, so that the order of
// the whole list can be compared at once.
TEST_F(GrupinveTest, StatementsFollowTheTreeInCodeOrderWithEveryValueBound) {
    QStringList orden;
    for (const replicacion::Sentencia& st : replicacion::grupos_inventario()) {
        // A quote in the text would mean a value written into the statement instead of bound as a
        // parameter.
        EXPECT_FALSE(st.sql.contains(u'\'')) << st.sql.toStdString();
        if (st.sql.startsWith("UPDATE OR INSERT INTO ")) {
            // Number of key columns, which come first among the bound values. "INTO GRUPO" does
            // not match "INTO SUBGRUPO", so a subgroup falls through to 3.
            const int llave = st.sql.startsWith("UPDATE OR INSERT INTO FAMILIA") ? 1 : st.sql.contains("INTO GRUPO") ? 2 : 3;
            QStringList valores;
            for (int i = 0; i < llave; ++i) valores << st.valores.at(size_t(i)).toString();
            // Split at blanks, "UPDATE OR INSERT INTO FAMILIA_INVENTARIO" has the table name as
            // piece 4, counting from 0.
            orden << st.sql.section(u' ', 4, 4) + " " + valores.join(u'/');
        } else {
            // The figures statement is a plain UPDATE with its key in the WHERE clause, so family
            // and group are the last two values instead of the first.
            orden << "cifras " + st.valores.at(st.valores.size() - 2).toString() + "/" + st.valores.back().toString();
        }
    }
    // Parents come before their children, and the figures follow directly after their group: being
    // an UPDATE, they would change nothing if the group's row were not there yet.
    EXPECT_EQ(orden, (QStringList{"FAMILIA_INVENTARIO 01", "GRUPO_INVENTARIO 01/001", "cifras 01/001",
                                  "SUBGRUPO_INVENTARIO 01/001/001", "SUBGRUPO_INVENTARIO 01/001/002",
                                  "GRUPO_INVENTARIO 01/002", "cifras 01/002", "FAMILIA_INVENTARIO 02",
                                  "GRUPO_INVENTARIO 02/001", "cifras 02/001", "SUBGRUPO_INVENTARIO 02/001/001"}));
    const auto lista = replicacion::grupos_inventario();
    // Index 2 is the figures statement of group 01/001. Its SET list names just two columns;
    // GRIN_RTFBASE, which the save test above does send once it has a value, is absent.
    EXPECT_EQ(lista.at(2).sql, "UPDATE GRUPO_INVENTARIO SET GRIN_COMI = ?,GRIN_DSCTO = ? WHERE FAIN_COD = ? AND GRIN_COD = ?");
}

// ---------------------------------------------------------------- new rows

TEST_F(GrupinveTest, NewFamilyTakesTheGeneralAccountsThatHaveAName) {
    configure_cuenta("CUENTA GENERAL DE INVENTARIO", "14350501");
    configure_cuenta("CUENTA GENERAL DE VENTAS", "41350501");
    configure_cuenta("CUENTA GENERAL DE COSTO EN VENTAS", "9999");      // no such account
    configure_cuenta("CUENTA GENERAL DE IVA EN COMPRAS", "24080501");
    configure_cuenta("CUENTA GENERAL DE IVA EN VENTAS", "1110");        // inactive
    auto w = ventana();
    // The accounts are filled in by the insert itself, before anything is typed.
    w->DBNavigator1->click(kit::NavInsert);
    ASSERT_EQ(w->CFamilia->state(), ds::State::Insert);
    auto valor = [&](const char* c) { return w->CFamilia->field(c).asString(); };
    EXPECT_EQ(valor("FAIN_CTAINV"), "14350501");
    EXPECT_EQ(valor("FAIN_CTAVNT"), "41350501");
    // A missing account is left out silently, whereas the inactive one below is left out with a
    // message, the only one expected.
    EXPECT_EQ(valor("FAIN_CTACOS"), "");
    EXPECT_EQ(valor("FAIN_CTAIVAC"), "24080501");
    EXPECT_EQ(valor("FAIN_CTAIVAV"), "");
    EXPECT_EQ(guion.texts(), QStringList{"La cuenta 1110 está inactiva."});
}

// Fills the accounts of a family, inserts a group under it and sorts the group's account columns
// into copied and empty.
TEST_F(GrupinveTest, NewGroupInheritsNineLocalAccountsOfItsFamily) {
    QStringList asignaciones;
    const QStringList locales{"CTAINV", "CTAVNT", "CTADEV", "CTAIVAC", "CTAIVAV", "CTACMP", "CTACOS", "CTARTFV",
                              "CTARTFC", "CTAIVADV", "CTAIVADC"};
    // Every account gets its own column name as a mark, for example "LCTAINV" in fain_ctainv, so a
    // copy taken from the wrong column is noticed. The NIIF accounts get an N in front instead.
    for (const QString& c : locales) asignaciones << "fain_" + c + " = 'L" + c + "'";
    for (const char* c : {"CTAINVNIIF", "CTAVTANIIF", "CTACMPNIIF", "CTAIVDVNIIF"})
        asignaciones << QString("fain_%1 = 'N%1'").arg(c);
    db.exec("update familia_inventario set " + asignaciones.join(", ") + " where fain_cod = '02'");
    auto w = ventana();
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "02"));
    w->DBNavigator2->click(kit::NavInsert);
    ASSERT_EQ(w->CGrupo->state(), ds::State::Insert);
    QStringList copiadas, vacias;
    // Goes through all fields instead of a fixed list, so an account copied in excess also breaks
    // the count of nine below.
    for (int i = 0; i < w->CGrupo->fieldCount(); ++i) {
        const ds::Field& f = w->CGrupo->field(i);
        if (!f.name().startsWith("GRIN_CTA")) continue;
        (f.isNull() ? vacias : copiadas) << f.name() + (f.isNull() ? "" : "=" + f.asString());
    }
    EXPECT_EQ(copiadas.size(), 9) << copiadas.join(" ").toStdString();
    for (const QString c : {"CTAINV", "CTAVNT", "CTACMP", "CTACOS", "CTAIVAV", "CTAIVAC", "CTADEV", "CTARTFV", "CTARTFC"})
        EXPECT_TRUE(copiadas.contains("GRIN_" + c + "=L" + c)) << c.toStdString();
    EXPECT_TRUE(vacias.contains("GRIN_CTAIVADV") && vacias.contains("GRIN_CTAIVADC"));
    EXPECT_TRUE(vacias.contains("GRIN_CTAINVNIIF") && vacias.contains("GRIN_CTACMPNIIF"));
    EXPECT_TRUE(guion.shown().isEmpty());   // copies are not checked again
}

// Two kinds of row that do not reach the database: one without a code, which is dropped on
// posting, and deletions that the database refuses because articles use the rows.
TEST_F(GrupinveTest, RowsWithoutCodeVanishAndRefusedRowsStayPending) {
    sql("insert into familia_inventario (fain_cod, fain_nom) values ('F8', 'Con grupo en uso')");
    sql("insert into grupo_inventario (fain_cod, grin_cod, grin_nom) values ('F8', 'G8', 'En uso')");
    sql("insert into familia_inventario (fain_cod, fain_nom) values ('F9', 'En uso')");
    // The article uses group G8, so F8 is held through its group; the article in the next
    // statement holds F9 directly.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, grin_cod) "
        "values ('X8', 'Uno', 'UND', 1, 'F8', 'G8')");
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod) values ('X9', 'Otro', 'UND', 1, 'F9')");
    auto w = ventana();
    const int familias = w->CFamilia->rowCount();
    w->DBNavigator1->click(kit::NavInsert);
    w->CFamilia->field("FAIN_NOM") = "Sin código";
    // Posting fails and the row disappears at once, without a message, so the count is back to
    // what it was before the insert.
    EXPECT_FALSE(w->CFamilia->tryPost());
    EXPECT_EQ(w->CFamilia->rowCount(), familias);
    EXPECT_TRUE(guion.shown().isEmpty());

    for (const char* f : {"F8", "F9"}) {
        ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", f));
        // Removes the rows in memory only; the refusal comes when the save applies the deletions.
        w->CFamilia->remove();
    }
    w->CFamilia->append();
    w->CFamilia->field("FAIN_COD") = "F5";
    w->CFamilia->field("FAIN_NOM") = "Nueva";
    w->CFamilia->post();
    grabe(w);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 2);   // one box per refused row
    for (const auto& caja : guion.shown()) {
        EXPECT_EQ(caja.kind, kit::dialogs::Kind::Error);
        EXPECT_TRUE(caja.text.startsWith("Está borrando o insertando un registro en la tabla")) << caja.text.toStdString();
    }
    EXPECT_TRUE(w->CFamilia->hasChanges());   // both deletions still pending
    // F8 and F9 are still there and F5 was written, which makes 3: refused rows do not hold back
    // the accepted one.
    EXPECT_EQ(propio("select count(*) from familia_inventario where fain_cod in ('F8', 'F9', 'F5')"), "3");
    EXPECT_EQ(propio("select count(*) from grupo_inventario where fain_cod = 'F8'"), "1");
    // Esc drops them without asking.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(propio("select count(*) from familia_inventario where fain_cod in ('F8', 'F9')"), "2");
}

// ---------------------------------------------------------------- accounts

TEST_F(GrupinveTest, TypedAccountsAreCheckedOrPickedFromTheCharts) {
    auto w = ventana();
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "01"));

    // Typed into the cell: "?" and the start of a code opens the chart there; cancelled,
    // the text stays as typed.
    guion.modal(cancele());
    w->DBGridEh1->setFocus();
    // Column 4 is the inventory account, FAIN_CTAINV.
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(w->CFamilia->recNo(), 4));
    w->DBGridEh1->edit(w->DBGridEh1->currentIndex());
    // The open cell editor has taken the focus, and the keys must go to it, not to the grid.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != w->DBGridEh1);
    // Selecting the present code first makes the typed text replace it instead of extending it.
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keyClicks(editor, "?41");
    // Leaving the cell commits the text, and that is what opens the chart; the scripted cancel had
    // to be queued before this.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(guion.texts(), QStringList{"Tfcuentas"});
    EXPECT_EQ(CatalogoPrueba::inicial(), "41");
    EXPECT_EQ(w->CFamilia->field("FAIN_CTAINV").asString(), "?41");

    // One account assigned to a field, with the scripted answers it needs and the value and
    // dialogs expected. These cases set the field directly, so they show that the check hangs on
    // the field and not on the cell editor.
    struct Caso {
        ds::ClientDataset* d;
        const char* campo;
        const char* tecleado;
        std::function<void(kit::Window*)> selector;   // null: no chart opens
        const char* pregunta;                          // answered No ("" none)
        const char* resultado;
        const char* caja;                              // "" none
    };
    const Caso casos[] = {
        {w->CFamilia, "FAIN_CTAVNT", "?4135", elija("41350501"), "", "41350501", "Tfcuentas"},
        {w->CFamilia, "FAIN_CTAINVNIIF", "?14", elija("143505"), "", "143505", "Tfcuentasniif"},
        {w->CFamilia, "FAIN_CTAIVADC", "11", nullptr, "", "", "La cuenta indicada tiene auxiliares definidos."},
        {w->CFamilia, "FAIN_CTARTCRNIIF", "9999", nullptr, "La cuenta NIIF especificada no existe. Desea Crearla?", "", ""},
        {w->CFamilia, "FAIN_CTACOS", "110505", nullptr, "", "110505", ""},
        {w->CGrupo, "GRIN_CTACMP", "11", nullptr, "", "", "La cuenta indicada tiene auxiliares definidos."},
        {w->CGrupo, "GRIN_CTAIVADV", "11", nullptr, "", "11", ""},   // not checked
        {w->CGrupo, "GRIN_CTARICANIIF", "14", nullptr, "", "", "La cuenta NIIF indicada tiene auxiliares definidos."},
    };
    for (const Caso& c : casos) {
        // The script keeps every dialog shown so far, so each case compares only what was added
        // after this point.
        const qsizetype antes = guion.shown().size();
        // Answers are queued before the assignment, because the dialogs open while the field is
        // being set.
        if (c.selector) guion.modal(c.selector);
        if (*c.pregunta) guion.no();
        cambie(c.d, c.campo, c.tecleado);
        EXPECT_EQ(c.d->field(c.campo).asString(), c.resultado) << c.campo;
        QStringList esperadas;
        if (*c.pregunta) esperadas << c.pregunta;
        if (*c.caja) esperadas << c.caja;
        EXPECT_EQ(guion.texts().mid(antes), esperadas) << c.campo;
        if (c.selector) {
            // The chart opens at what follows the question mark: "?4135" gives "4135".
            EXPECT_EQ(CatalogoPrueba::inicial(), QString(c.tecleado).mid(1)) << c.campo;
        }
    }
}

TEST_F(GrupinveTest, DoubleClicksOpenTheChartsOnAccountColumnsAndThePictures) {
    auto w = ventana();
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "01"));
    // The row is taken from the dataset's cursor, so the double click lands on family 01.
    const int fila = w->CFamilia->recNo();
    doble_clic(w->DBGridEh1, fila, 2);   // "Base Precio"
    EXPECT_TRUE(guion.shown().isEmpty());

    struct Caso {
        kit::Grid* g;
        int columna;
        const char* catalogo;
        const char* inicial;
    };
    // The columns sit on the borders between the two charts: in the first grid 14 still opens the
    // local one and 15 the NIIF one, in the second grid 17 and 18.
    const Caso casos[] = {
        {w->DBGridEh1, 4, "Tfcuentas", "14350501"},   // "Cta.Inv."
        {w->DBGridEh1, 14, "Tfcuentas", ""},          // last local column
        {w->DBGridEh1, 15, "Tfcuentasniif", ""},
        {w->DBGridEh1, 25, "Tfcuentasniif", ""},
        {w->DBGridEh2, 14, "Tfcuentas", ""},          // "Cta.IVA DV": picked, though not checked when typed
        {w->DBGridEh2, 17, "Tfcuentas", ""},
        {w->DBGridEh2, 18, "Tfcuentasniif", ""},
        {w->DBGridEh2, 28, "Tfcuentasniif", ""},
    };
    for (const Caso& c : casos) {
        guion.modal(elija("1105"));
        doble_clic(c.g, c.g->dataset()->recNo(), c.columna);
        EXPECT_EQ(guion.last(), c.catalogo) << c.columna;
        // The chart starts at the code the cell already holds, and at nothing when the cell is
        // empty.
        EXPECT_EQ(CatalogoPrueba::inicial(), c.inicial) << c.columna;
        EXPECT_EQ(c.g->dataset()->field(c.g->column(c.columna).fieldName()).asString(), "1105") << c.columna;
        EXPECT_TRUE(c.g->dataset()->isEditing());
    }
    const qsizetype modales = guion.shown().size();
    // Columns on both sides of the account range; 29 and 30 lie between the last account and the
    // picture in column 31.
    for (int columna : {2, 6, 29, 30}) doble_clic(w->DBGridEh2, w->CGrupo->recNo(), columna);
    EXPECT_TRUE(w->PImagenGrupo->isHidden());
    doble_clic(w->DBGridEh2, w->CGrupo->recNo(), 31);
    EXPECT_TRUE(w->PImagenGrupo->isVisible());
    EXPECT_EQ(guion.shown().size(), modales);   // no chart for those

    // A double click on a subgroup puts it into editing; on its picture column it shows it.
    w->DBGridEh3->setFocus();
    // Moving on to the subgroups leaves the group's picture open.
    EXPECT_TRUE(w->PImagenGrupo->isVisible());
    doble_clic(w->DBGridEh3, 0, 1);
    EXPECT_EQ(w->CSubgrupo->state(), ds::State::Edit);
    EXPECT_TRUE(w->PImagenSubgrupo->isHidden());
    doble_clic(w->DBGridEh3, 0, 4);
    EXPECT_TRUE(w->PImagenSubgrupo->isVisible());
    // Entering a grid hides its panel.
    vuelva(s);
    // The focus goes to the first grid so that the second and third are really entered afterwards;
    // setFocus on a widget that already has the focus raises no event.
    w->DBGridEh1->setFocus();
    w->DBGridEh2->setFocus();
    EXPECT_TRUE(w->PImagenGrupo->isHidden());
    w->DBGridEh3->setFocus();
    EXPECT_TRUE(w->PImagenSubgrupo->isHidden());
    EXPECT_EQ(guion.shown().size(), modales);
}

// Checks that the bytes of the chosen file are stored untouched, for a file that cannot be drawn
// and for one that can.
TEST_F(GrupinveTest, PicturesAreStoredAsChosenEvenWhenTheyCannotBeShown) {
    const QString wmf = s.directorio.path() + "/logo.wmf";
    const QString bmp = s.directorio.path() + "/logo.bmp";
    {
        QFile f(wmf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These 46 bytes are no complete picture. The enclosing block closes the file, and so
        // flushes it, before the window reads it.
        f.write(QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, '\x01'));
        QImage i(8, 6, QImage::Format_RGB32);
        i.fill(Qt::red);
        ASSERT_TRUE(i.save(bmp));
    }
    auto w = ventana();
    ASSERT_TRUE(w->CFamilia->locate("FAIN_COD", "01"));
    doble_clic(w->DBGridEh2, w->CGrupo->recNo(), 31);
    ASSERT_TRUE(w->PImagenGrupo->isVisible());
    guion.file(wmf, "Archivos WMF (*.wmf)");
    QTest::mouseClick(w->PImagenGrupo->Imagen, Qt::LeftButton);
    // A fixed text takes the place of the picture, and as the next check shows, no error box
    // follows the file dialog.
    EXPECT_EQ(w->PImagenGrupo->Imagen->text(), TPanelImagen::kSinVista);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::FileOpen);

    doble_clic(w->DBGridEh3, 0, 4);
    guion.file(bmp);
    QTest::mouseClick(w->PImagenSubgrupo->Imagen, Qt::LeftButton);
    EXPECT_FALSE(w->PImagenSubgrupo->Imagen->pixmap().isNull());
    // Read before saving, because the save closes the window and its datasets can no longer be
    // asked.
    const QString subgrupo = w->CSubgrupo->field("SGIN_COD").asString();
    grabe(w);
    EXPECT_TRUE(w.isNull());
    QFile f(wmf), g(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && g.open(QIODevice::ReadOnly));
    // Compares with the raw file, so a picture decoded and encoded again on its way to the
    // database would fail.
    EXPECT_EQ(db.scalar("select grin_imagen from grupo_inventario where fain_cod = '01' and grin_cod = '001'").toBytes(),
              f.readAll());
    EXPECT_EQ(db.scalar("select sgin_imagen from subgrupo_inventario where fain_cod = '01' and grin_cod = '001' "
                        "and sgin_cod = ?",
                        {subgrupo})
                  .toBytes(),
              g.readAll());
}

} // namespace
