// The customer search, the new-customer window, the replication of a customer to the
// related companies, the customer discount and the customer's e-mail addresses, offscreen
// on the shell's test session (related companies as further embedded databases).

#include <algorithm>
#include <tuple>
#include "../masterdata/third_party_support.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/skin.h"
#include "sales/buscclie.h"
#include "sales/clientes.h"
#include "sales/fdmfact.h"
#include "sales/nvocliente.h"
#include "sales/replica_cliente.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace shelltest;
using namespace mdtest;

namespace {

// Fixture shared by the customer tests. Rows go into the tables directly through `db`, windows
// open on the session `s`, and `guion` answers and records the boxes they raise. The helpers leave
// the branch, the module and the settings in session state, so the window under test must be
// opened after they are set.
class CustomerTest : public ThirdPartyWindowTest {
protected:
    // A value typed into a row of the record (the row goes into edit as the form puts it).
    static void pon(ds::ClientDataset* d, const char* campo, const fb::Value& valor) {
        // An empty dataset has no row to edit, so the first value appends one. Later calls find
        // the row already in edit and add to the same unposted record, which lets a test build a
        // customer field by field.
        if (!d->isEditing()) {
            if (d->isEmpty()) d->append();
            else d->edit();
        }
        // The assignment is the event under test in many places: the window reacts to it at once,
        // filling other fields or raising a box. Any scripted answer must therefore be queued
        // before `pon` is called.
        d->field(campo) = valor;
    }
    // The base goes first because it prepares the session whose branch and module are set here.
    // Branch 0 and FACTURACION are the starting point; tests that need another branch or module
    // change it themselves.
    void SetUp() override {
        ThirdPartyWindowTest::SetUp();
        s.dm->sucursal = 0;
        s.dm->modulo = "FACTURACION";
    }
    // Some tests leave branch 3 in the session, so it is put back to 0 while the session is still
    // up, before the base takes it down.
    void TearDown() override {
        s.dm->sucursal = 0;
        ThirdPartyWindowTest::TearDown();
    }
    // A customer: third party and customer row.
    void cliente(const QString& nit, const QString& nombre, const QString& estado = "A", int sucursal = 0,
                 const QString& contacto = {}) {
        // `estado` does not reach this row: the third party is written with 'S' even when the
        // customer is inactive. A test of inactive customers thus depends on `clie_estado` alone.
        db.exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, terc_clie, terc_estado, terc_contacto) "
                "values (?, ?, 'J', 'S', 'S', ?)",
                {nit, nombre, contacto});
        // The code is "C" plus the tax id, so 9001 gets C9001. Codes and tax ids differ, which
        // lets a search by code be told from one by tax id.
        db.exec("insert into clientes (terc_nit, clie_cod, clie_estado, sucu_id) values (?, ?, ?, ?)",
                {nit, "C" + nit, estado, sucursal});
    }
    // Writes one setting of module CARTERA. The three key columns are matched, so a second call
    // with the same property replaces the value, as the loops over setting values need. The
    // property and the value are read as UTF-8 because some carry accented letters or Ñ.
    void cartera(const char* propiedad, const char* valor, const char* categoria = "CLIENTES") {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('CARTERA', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(categoria), QString::fromUtf8(propiedad), QString::fromUtf8(valor)});
        // The table alone is not enough: the session's settings are loaded again after the write.
        // The tests call this before opening the window that depends on the setting.
        s.dm->cargue_configuracion();
    }
    // Lists the tax ids of the search result without disturbing the window. The bookmark puts the
    // cursor back on its row, so a test can still check or pick the current customer afterwards.
    // Sorting makes the comparison independent of the order on screen; an empty result gives an
    // empty list.
    QStringList nits(Tfbuscclie* w) {
        QStringList out;
        ds::ClientDataset* r = w->resultado;
        const auto marca = r->bookmark();
        for (r->first(); !r->eof(); r->next()) out << r->field("NIT").asString();
        r->gotoBookmark(marca);
        out.sort();
        return out;
    }
};

// ---------------------------------------------------------------- search

TEST_F(CustomerTest, SearchComposesItsBoundArguments) {
    // A branch other than 0 makes the bound branch recognisable among the arguments.
    s.dm->sucursal = 3;
    auto w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->consulta());
    const std::vector<fb::Value> a = w->argumentos("juan perez");
    QStringList texto;
    for (const fb::Value& v : a) texto << v.toString();
    // The values follow the order of the parameters in the query, not the order of the words:
    // INACTIVOS=N, SUCURSAL=3, PALABRA1=%juan%, CUALQUIERA=S, CAMPO=1, PALABRA2=%perez%, and three
    // empty slots. The fourth and fifth values therefore stand between the first word and the
    // second.
    EXPECT_EQ(texto.join('|'), "N|3|%juan%|S|1|%perez%|||");
    EXPECT_EQ(w->compone_query(), "select * from busqueda_clientes(:INACTIVOS,:SUCURSAL,:PALABRA1,:CUALQUIERA,:CAMPO,"
                                  ":PALABRA2,:PALABRA3,:PALABRA4,:PALABRA5) where ESTADO = 'A'");
    w->RBCodigo->setChecked(true);
    w->CBTodas->setChecked(true);
    w->CBInactivos->setChecked(true);
    // The window was opened as a picker, so ticking the inactive box does not take the state
    // condition out of the query, even though the INACTIVOS argument below turns to "S".
    EXPECT_TRUE(w->compone_query().endsWith("where ESTADO = 'A'"));
    EXPECT_EQ(w->argumentos("x")[0].toString(), "S");
    // Requiring all the words turns CUALQUIERA from "S" to "N". Index 4 is CAMPO, which goes from
    // 1 to 3 with the code button.
    EXPECT_EQ(w->argumentos("x")[3].toString(), "N");
    EXPECT_EQ(w->argumentos("x")[4].toInt(), 3);

    // The text is cut at single blanks into five slots. A double or leading blank yields an empty
    // word, bound as "%%", which matches any text; slots without a word stay "", as do all five
    // for an empty text. A sixth word is dropped.
    struct Caso {
        const char* texto;
        QStringList ranuras;
    } casos[] = {{"a  b", {"%a%", "%%", "%b%", "", ""}},
                 {"1 2 3 4 5 6", {"%1%", "%2%", "%3%", "%4%", "%5%"}},
                 {"", {"", "", "", "", ""}},
                 {" x", {"%%", "%x%", "", "", ""}}};
    for (const Caso& c : casos) {
        const std::vector<QString> p = Tfbuscclie::palabras(c.texto);
        EXPECT_EQ(QStringList(p.begin(), p.end()), c.ranuras) << c.texto;
    }
}

TEST_F(CustomerTest, SearchFindsWordsLiterallyWithinTheBranchAndState) {
    // The five customers differ in one respect or more: branch 0, 3 or 5, active or not, and
    // characters that SQL treats specially (an apostrophe, a percent sign, an underscore). The
    // last one also has a contact.
    cliente("9001", "Pedro O'Brien");
    cliente("9002", "Juan Perez", "A", 3);
    cliente("9003", "Juan Perez Cinco", "A", 5);
    cliente("9004", "Juana Perez Inactiva", "I", 3);
    cliente("9005", "100% Perez_", "A", 0, "Maria");
    s.dm->sucursal = 3;

    // A picker lists active customers only, whatever "Mostrar inactivos" says.
    auto w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    w->EBuscar->setText("juan perez");
    w->CBTodas->setChecked(true);
    // No press of the search button follows, so the list read next is the one this click leaves.
    // Of the three customers with both words within reach of the name search, 9003 belongs to
    // branch 5 and 9004 is inactive, which leaves 9002.
    w->CBInactivos->click();
    EXPECT_EQ(nits(w), QStringList{"9002"});
    w->closeWindow();

    // The flag is a one-time request: the window takes it while opening and clears it, so it must
    // be set just before `abra`. The mode then stays in the window, as `consulta()` shows while
    // the session flag is already false.
    s.dm->modo_consulta = true;
    w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->consulta());
    EXPECT_TRUE(w->BSeleccionar->isHidden());
    EXPECT_FALSE(s.dm->modo_consulta);
    // Runs one search from the window's own controls and returns the sorted tax ids. The searched
    // field is not an argument: the radio button chosen last stays in force between calls.
    auto busque = [&](const char* texto, bool todas, bool inactivos) {
        w->EBuscar->setText(QString::fromUtf8(texto));
        w->CBTodas->setChecked(todas);
        w->CBInactivos->setChecked(inactivos);
        w->BBuscar->click();
        return nits(w);
    };
    // Branch 3 sees its own and branch 0's, never branch 5's.
    EXPECT_EQ(busque("juan perez", true, true), (QStringList{"9002", "9004"}));
    // The same words without the inactive box lose 9004, so in this mode the box does decide.
    EXPECT_EQ(busque("juan perez", true, false), QStringList{"9002"});
    // With any word enough, "juan" finds 9002 although "zzz" matches nothing; the next line asks
    // for both words and finds no one.
    EXPECT_EQ(busque("juan zzz", false, false), QStringList{"9002"});
    EXPECT_EQ(busque("juan zzz", true, false), QStringList{});
    // The apostrophe travels inside a bound value, so it neither ends a string nor has to be
    // doubled. The lower-case text finds "O'B", so case does not count.
    EXPECT_EQ(busque("o'b", true, false), QStringList{"9001"});
    // Here % is a character to find, not a wildcard: "0%" is met by "100% Perez_". The underscore
    // in "z_" is taken the same way in the next check.
    EXPECT_EQ(busque("0%", true, false), QStringList{"9005"});
    EXPECT_EQ(busque("z_", true, false), QStringList{"9005"});
    // No words: every customer of the branch (the demo's of other branches too are left out).
    const QStringList todos = busque("", true, false);
    // Membership is checked instead of the whole list because the demo data may add customers of
    // its own to an open search.
    for (const char* nit : {"9001", "9002", "9005"}) EXPECT_TRUE(todos.contains(nit)) << nit;
    for (const char* nit : {"9003", "9004", "860001234"}) EXPECT_FALSE(todos.contains(nit)) << nit;
    // The procedure hands the rows over in the searched field's order (the query sorts nothing).
    auto columna = [&](const char* campo) {
        // Unlike `nits`, this keeps the rows in the order they arrived, which is the point of the
        // check, and leaves the cursor at the end.
        QStringList out;
        ds::ClientDataset* r = w->resultado;
        for (r->first(); !r->eof(); r->next()) out << r->field(campo).asString();
        return out;
    };
    const QStringList nombres = columna("NOMBRE");
    // A list of none or one is sorted by definition, so at least three rows are required before
    // the order means anything.
    ASSERT_GE(nombres.size(), 3);
    EXPECT_TRUE(std::is_sorted(nombres.begin(), nombres.end())) << nombres.join('|').toStdString();
    w->RBCodigo->setChecked(true);
    // The change of button needs a new search, since the rows come already ordered by the field
    // that was searched. The list it returns is not used.
    busque("", true, false);
    const QStringList codigos = columna("CODIGO");
    ASSERT_GE(codigos.size(), 3);
    EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end())) << codigos.join('|').toStdString();
    w->RBNombre->setChecked(true);
    w->RBContacto->setChecked(true);
    // The text is sought in the contact, which is filled in for 9005 and not for the other four
    // customers added here.
    EXPECT_EQ(busque("mar", true, false), QStringList{"9005"});
    w->RBCodigo->setChecked(true);
    // Finds C9001 by its code in spite of the lower-case "c".
    EXPECT_EQ(busque("c9001", true, false), QStringList{"9001"});
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(CustomerTest, SearchPicksAndStandsOnTheOpenersCustomer) {
    cliente("9101", "Pérez Uno");
    cliente("9102", "Pérez Dos");
    cliente("9103", "Gómez");
    // An opener's "?" text is the search text; a tax id is the row to stand on.
    clientes::prepare_busqueda("?Pér");
    EXPECT_EQ(fdmter->busqueda_tercero, "Pér");
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    // This second call leaves the text of the first in place: each one fills its own field, and
    // the window below opens with both the search text and the row to stand on.
    clientes::prepare_busqueda("9102");
    EXPECT_EQ(fdmter->nit_elegido, "9102");
    auto w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EBuscar->text(), "Pér");
    // The text is used up by the opening, so a later search window does not start with it.
    EXPECT_TRUE(fdmter->busqueda_tercero.isEmpty());
    // The cursor is on 9102, not merely on some match. `nits` in the next check restores it, and
    // the final Enter depends on that row.
    EXPECT_EQ(w->actual("NIT"), "9102");
    EXPECT_EQ(nits(w), (QStringList{"9101", "9102"}));

    // Enter while the filter row shows does nothing.
    w->activateWindow();
    // Cleared so that the value found after each Enter can only come from that key press.
    fdmter->nit_elegido.clear();
    w->CBFiltros->setChecked(true);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    ASSERT_TRUE(w);
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    w->CBFiltros->setChecked(false);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    // `w` is a guarded pointer, so a false value means the window has gone. With the filter row
    // hidden, the same key picks the current customer and closes the search.
    EXPECT_FALSE(w);
    EXPECT_EQ(fdmter->nit_elegido, "9102");
}

// Only the selected row is painted: its focused cell in the skin's selection colour with
// yellow text, its other cells with white text; every other row as the grid paints it.
TEST_F(CustomerTest, SearchPaintsTheSelectedRowOnly) {
    cliente("9111", "Pintado Uno");
    cliente("9112", "Pintado Dos");
    cliente("9113", "Pintado Tres");
    // The shared text is set directly, so the window opens with exactly these three rows and no
    // search has to be typed.
    fdmter->busqueda_tercero = "Pintado";
    auto w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->resultado->rowCount(), 3);
    w->activateWindow();
    w->DBGridEh1->setFocus();
    ASSERT_TRUE(w->DBGridEh1->hasFocus());
    // Record numbers start at 0 here, so this is the middle of three rows. Rows 0 and 2 are left
    // as neighbours on both sides that must stay unpainted.
    w->resultado->setRecNo(1);
    w->DBGridEh1->setCurrentColumn(2);
    const QColor seleccion = kit::skin().selectionColor();
    struct Caso { int fila, columna; QColor fondo, texto; };
    // Each case is row, column, background and text. Column 2 of row 1 is the focused cell and
    // expects yellow; columns 0 and 5 of that row expect white. An invalid QColor() means the
    // style sets no colour and the grid's own applies.
    for (const Caso& c : {Caso{1, 2, seleccion, QColor(Qt::yellow)}, Caso{1, 0, seleccion, QColor(Qt::white)},
                          Caso{1, 5, seleccion, QColor(Qt::white)}, Caso{0, 2, QColor(), QColor()},
                          Caso{2, 0, QColor(), QColor()}}) {
        const kit::CellStyle e = w->DBGridEh1->cellStyle(c.fila, c.columna);
        EXPECT_EQ(e.background, c.fondo) << c.fila << "/" << c.columna;
        EXPECT_EQ(e.text, c.texto) << c.fila << "/" << c.columna;
    }
}

TEST_F(CustomerTest, SearchKeysByModuleAndHandOffs) {
    cliente("9201", "Cliente F");
    // Each Relevo takes the place of the window with that name, and its function notes the shared
    // state when the window is asked for. `vistos` gathers those notes, so its length is also the
    // number of openings.
    Relevo nuevo("Tfnvocliente", [] { return QString(); });
    // The note joins the consultation flag and the tax id, so the "19201" expected below reads as
    // "1" followed by 9201: the receivables window is asked for in consultation mode on that
    // customer.
    Relevo cartera("Tfcartcliente", [this] { return QString(s.dm->modo_consulta ? "1" : "0") + fdmter->nit_elegido; });
    Relevo anual("Tfvtasanualesc", [] { return fdmter->nit_consulta; });
    s.dm->modo_consulta = true;
    auto w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    s.dm->modulo = "COMPRAS";
    // In COMPRAS the key must do nothing; the same key opens the new-customer window once the
    // module is FACTURACION. The module is changed with the window already open, so it is
    // consulted at the key press.
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(nuevo.vistos.isEmpty());
    s.dm->modulo = "FACTURACION";
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(nuevo.vistos.size(), 1);
    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_EQ(cartera.vistos, QStringList{"19201"});
    // The flag was set for the receivables window and must not outlive it, or the next window
    // opened would take the request as its own.
    EXPECT_FALSE(s.dm->modo_consulta);
    // F11 is not the annual-sales key; its button is.
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_TRUE(anual.vistos.isEmpty());
    w->BAnual->click();
    EXPECT_EQ(anual.vistos, QStringList{"9201"});
    // The tax id is there while the annual-sales window opens, as its note shows, and is emptied
    // once that is over.
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
}

TEST_F(CustomerTest, SearchDeleteOfAReferencedCustomerIsReportedAndTheListKept) {
    cliente("9301", "Con historia");
    cliente("9302", "Sin historia");
    // A document row that refers to 9301 is what makes its deletion fail; 9302 has none and serves
    // as the customer that can be deleted.
    db.exec("insert into tercero_documentos (terc_nit, tedo_item, tedo_nombre) values ('9301', 1, 'rut.pdf')");
    s.dm->modo_consulta = true;
    auto w = abra(s, new Tfbuscclie);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->resultado->locate("NIT", fb::Value("9301")));
    // The answer is queued before the key because the question is modal and has to be answered
    // while the key press is still being handled.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_TRUE(w);
    // Two boxes: the confirmation, then the report of the failed deletion. The checks that follow
    // prove that neither the list nor the table lost the row and that the cursor stayed on it.
    EXPECT_EQ(guion.shown().size(), 2) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(guion.shown().front().text, "Desea borrar definitivamente el tercero con NIT 9301 ?");
    EXPECT_TRUE(nits(w).contains("9301"));
    EXPECT_TRUE(nits(w).contains("9302"));
    EXPECT_EQ(w->actual("NIT"), "9301");
    EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '9301'"), "1");
    // Deleting a second customer from the same window shows that the failed attempt left it in
    // working order.
    ASSERT_TRUE(w->resultado->locate("NIT", fb::Value("9302")));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(nits(w).contains("9301"));
    EXPECT_FALSE(nits(w).contains("9302"));
    EXPECT_EQ(uno("select count(*) from clientes where terc_nit = '9302'"), "0");
}

// ---------------------------------------------------------------- replication

class CustomerReplicationTest : public CustomerTest {
protected:
    // Held by pointer because it is built on a session that exists only after the base SetUp, and
    // must go before that session is taken down.
    std::unique_ptr<Relacionadas> r;
    void SetUp() override {
        CustomerTest::SetUp();
        r = std::make_unique<Relacionadas>(s);
        r->modo("NO", "INMEDIATA");   // the articles' switch plays no part
        cartera("REPLICAR CAMBIOS DE CLIENTES", "SI");
    }
    // The related companies are released first, as they were built on the session that the base is
    // about to close.
    void TearDown() override {
        r.reset();
        CustomerTest::TearDown();
    }
    QString en(const char* compania, const char* sql) { return r->valor(compania, sql).toString(); }
};

TEST_F(CustomerReplicationTest, SendsBothRowsWithEmptyValuesByTheirRule) {
    // One reachable company and one without a database, so a single call shows both the copy and
    // the failure.
    r->agregue("002", "Sucursal norte");
    r->agregue("003", "Sucursal sur", false);   // no database: unreachable
    const QString nit = "12345678901234567890";   // twenty characters
    // The row carries values that are easy to spoil on the way: a twenty-character key, an
    // apostrophe in the name and 29 February. `terc_email` is left out and so is null at the
    // source.
    db.exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, terc_clie, terc_estado, terc_aniv) "
            "values (?, 'D''Alba Ltda', 'J', 'S', 'S', date '2020-02-29')",
            {nit});
    db.exec("insert into clientes (terc_nit, clie_cod, clie_estado, clie_cupo, vend_cod, cobr_cod) "
            "values (?, 'DA', 'A', null, null, null)",
            {nit});
    replica_cliente::replique(nit);
    // The unreachable company is reported by name, and the log gets one row for 003. Nothing is
    // logged for 002, where the copy succeeded.
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Sucursal sur"});
    EXPECT_EQ(r->diario(), QStringList{"T|" + nit + "|003|" + s.layout.location()});
    // The null address arrives as an empty string: had it stayed null, `coalesce` would have put
    // "null" after the last bar instead of nothing.
    EXPECT_EQ(r->valor("002", "select terc_nom || '|' || terc_aniv || '|' || coalesce(terc_email, 'null') from terceros "
                              "where terc_nit = ?",
                       {nit})
                  .toString(),
              "D'Alba Ltda|2020-02-29|");
    // Null codes stay null, which `coalesce` shows as -1, while the null credit limit arrives as
    // 0.00. Copying the codes as 0 would show here as 0 in place of -1.
    EXPECT_EQ(r->valor("002", "select coalesce(vend_cod, -1) || '|' || coalesce(cobr_cod, -1) || '|' || clie_cupo || '|' "
                              "|| clie_rtefte || '|' || coalesce(lipr_cod, -1) || '|' || clie_cod from clientes where "
                              "terc_nit = ?",
                       {nit})
                  .toString(),
              "-1|-1|0.00|0.0000|-1|DA");
    // The counts pin the two lists of copied columns, so adding or dropping a column in either
    // list calls for changing its number here.
    EXPECT_EQ(replica_cliente::columnas_tercero().size(), 38);
    EXPECT_EQ(replica_cliente::columnas_cliente().size(), 57);
}

TEST_F(CustomerReplicationTest, OffWritesNothingOutside) {
    // Replaces the "SI" written by SetUp. `replique()` is then called straight on the window, so
    // it is the setting, and not the lack of a saved customer, that this test means to see stop
    // the copy.
    cartera("REPLICAR CAMBIOS DE CLIENTES", "NO");
    r->agregue("002", "Sucursal norte");
    auto w = abra(s, new Tfnvocliente);
    ASSERT_TRUE(w);
    w->replique();
    EXPECT_TRUE(r->diario().isEmpty());
    EXPECT_TRUE(guion.shown().isEmpty());
}

// ---------------------------------------------------------------- discount and e-mails

TEST_F(CustomerTest, CustomerDiscountAddsWhatItsDefinitionAsks) {
    // The definition starts at 5 and asks for the group, zone and channel discounts but not the
    // brand's, for articles from 1000 to 1999.
    db.exec("insert into descuentos (dcto_id, dcto_nombre, dcto_porcg, dcto_grupo, dcto_marca, dcto_zona, dcto_canal, "
            "dcto_artini, dcto_artfin) values (7, 'Mayorista', 5, 'S', 'N', 'S', 'S', '1000', '1999')");
    db.exec("update grupo_inventario set grin_dscto = 2 where fain_cod = (select fain_cod from articulo where arti_cod = "
            "'1001') and grin_cod = (select grin_cod from articulo where arti_cod = '1001')");
    db.exec("insert into zonas (zona_id, zona_nom) values ('D1', 'Norte')");
    db.exec("insert into zonas (zona_id, zona_nom) values ('D2', 'Sur')");
    // Both zones use subzone code 01 with different discounts, so a lookup that forgot the zone
    // could take the wrong one. The two channels repeat the same trap with subchannel 1.
    db.exec("insert into subzona (zona_id, subz_cod, subz_nom, subz_dto) values ('D1', '01', 'Uno norte', 1)");
    db.exec("insert into subzona (zona_id, subz_cod, subz_nom, subz_dto) values ('D2', '01', 'Uno sur', 3)");
    db.exec("update or insert into canal (cana_cod, cana_nom) values (1, 'Tiendas') matching (cana_cod)");
    db.exec("update or insert into canal (cana_cod, cana_nom) values (2, 'Mayoristas') matching (cana_cod)");
    db.exec("update or insert into subcanal (cana_cod, subc_cod, subc_nom, subc_dscto) values (1, 1, 'Barrio', 0.5) "
            "matching (cana_cod, subc_cod)");
    db.exec("update or insert into subcanal (cana_cod, subc_cod, subc_nom, subc_dscto) values (2, 1, 'Grandes', 4) "
            "matching (cana_cod, subc_cod)");
    cliente("9401", "Descontado");
    db.exec("update clientes set clie_dscto = 7, clie_canal = 1, clie_subcanal = 1 where terc_nit = '9401'");
    db.exec("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, zona_id, subz_cod, vend_cod, cobr_cod) "
            "values ('9401', 'S1', 'Norte', 'D1', '01', 1, 1)");
    db.exec("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, zona_id, subz_cod, vend_cod, cobr_cod) "
            "values ('9401', 'S2', 'Sur', 'D2', '01', 1, 1)");
    // Branch S1 gives 5 + 2 for the group + 1 for the subzone + 0.5 for the subchannel = 8.5.
    // Branch S2 changes just the subzone, from 1 to 3, which makes 10.5.
    EXPECT_EQ(fdmfact->descuento_cliente("9401", "S1", "1001").toString(), Decimal::parse("8.5")->toString());
    EXPECT_EQ(fdmfact->descuento_cliente("9401", "S2", "1001").toString(), Decimal::parse("10.5")->toString());
    // Article 2000 lies outside the range, and then the whole discount is zero, not merely its
    // base of 5. An unknown customer gives zero too, without an error.
    EXPECT_TRUE(fdmfact->descuento_cliente("9401", "S1", "2000").isZero());
    EXPECT_TRUE(fdmfact->descuento_cliente("9999", "S1", "1001").isZero());
}

TEST_F(CustomerTest, CustomerMailsByPurpose) {
    cliente("9501", "Con correos");
    db.exec("update terceros set terc_email = 'a@x.co, b@x.co' where terc_nit = '9501'");
    // The contacts are inserted in reverse item order and one repeats an address of the third
    // party, so the expected lists check order and duplicates together.
    db.exec("insert into terceros_contactos (terc_nit, tecc_item, tecc_nombre, tecc_email) values ('9501', 2, 'Dos', 'c@x.co')");
    db.exec("insert into terceros_contactos (terc_nit, tecc_item, tecc_nombre, tecc_email) values ('9501', 1, 'Uno', 'b@x.co')");
    auto correos = [&](const char* cartera) {
        return lista("select correo from correos_tercero('9501', ?)", {QString::fromLatin1(cartera)});
    };
    EXPECT_EQ(correos("N"), (QStringList{"a@x.co", "b@x.co", "c@x.co"}));
    EXPECT_EQ(correos("S"), (QStringList{"a@x.co", "b@x.co"}));
    // A receivables address on the customer takes the place of the general ones when "S" is asked.
    // The blanks around each entry are trimmed before comparing, so the two entries count as one.
    db.exec("update clientes set clie_mailcart = ' cart@x.co ,cart@x.co' where terc_nit = '9501'");
    EXPECT_EQ(correos("S"), QStringList{"cart@x.co"});
}

// ---------------------------------------------------------------- new customer

class NewCustomerTest : public CustomerTest {
protected:
    void SetUp() override {
        CustomerTest::SetUp();
        // The zone brings five accounts, two ending in 02 and three in 01, so a test can notice
        // some of the mix-ups between them. Update-or-insert is used because the demo data may
        // already hold these keys.
        db.exec("update or insert into zonas (zona_id, zona_nom, sucu_id, zona_ctacliente, zona_ctaventas, zona_ctartfte, "
                "zona_ctariva, zona_ctarica) values ('01', 'Centro', 0, '24080502', '24080501', '24080501', '24080502', "
                "'24080501') matching (zona_id)");
        // The null `subz_entrega` is deliberate: it stands for a zone value that must not be
        // copied to the customer.
        db.exec("update or insert into subzona (zona_id, subz_cod, subz_nom, subz_visita, subz_llamada, subz_entrega) "
                "values ('01', 'A', 'Zona A', 5, 2, null) matching (zona_id, subz_cod)");
        db.exec("update or insert into vendedores (vend_cod, vend_nombre, vend_estado, sucu_id) "
                "values (5, 'Vendedor cinco', 'A', 0) matching (vend_cod)");
        // The collector has the same code as the vendor above, as the test that unifies both codes
        // needs. Collector 6, added next, is inactive and is there to be refused.
        db.exec("update or insert into cobradores (cobr_cod, cobr_nom, cobr_estado, sucu_id) "
                "values (5, 'Cobrador cinco', 'S', 0) matching (cobr_cod)");
        db.exec("update or insert into cobradores (cobr_cod, cobr_nom, cobr_estado, sucu_id) "
                "values (6, 'Cobrador inactivo', 'N', 0) matching (cobr_cod)");
    }
    // A function that returns a value cannot use ASSERT, so a failed opening is just recorded here
    // and each caller asserts on the pointer again before using it.
    QPointer<Tfnvocliente> nuevo() {
        auto w = abra(s, new Tfnvocliente);
        EXPECT_TRUE(w);
        return w;
    }
    // A complete customer but for what a test leaves out.
    void llene(Tfnvocliente* w, const QString& nit, const QString& nombre) {
        // The name goes in before the tax id, since entering the tax id is what starts the
        // customer row. Nothing is posted, so a test may call this again to restore whatever field
        // it emptied.
        pon(w->CTercero, "TERC_TIPOID", "J");
        pon(w->CTercero, "TERC_NOM", nombre);
        pon(w->CTercero, "TERC_NIT", nit);
        pon(w->CTercero, "CIUD_COD", uno("select first 1 ciud_cod from ciudades where ciud_activa = 'S'"));
        // The customer row must exist before its vendor, collector and zone are given. The codes
        // used are those written by SetUp.
        w->inicie_cliente();
        pon(w->CCliente, "VEND_COD", 5);
        pon(w->CCliente, "COBR_COD", 5);
        pon(w->CCliente, "ZONA_ID", "01");
    }
};

// "Cliente desde:" given tomorrow by its calendar; the calendar of the empty "Aniversario:"
// then opens on today, not on the other box's day.
TEST_F(NewCustomerTest, AnEmptyDateBoxsCalendarOpensOnToday) {
    auto w = nuevo();
    ASSERT_TRUE(w);
    llene(w, QStringLiteral("9611"), QStringLiteral("Cliente de fechas"));
    auto* desde = w->findChild<QLineEdit*>(QStringLiteral("EClienteDesde"));
    auto* aniversario = w->findChild<QLineEdit*>(QStringLiteral("EAniversario"));
    ASSERT_TRUE(desde && aniversario);
    // The date boxes are on this page, and a widget on a page that is not showing cannot take the
    // focus the keys below need.
    w->findChild<QTabWidget*>()->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("TSCartera")));
    QApplication::setActiveWindow(s.principal);
    QApplication::processEvents();
    // Gives the calendar of the open popup, or null when none is open. The same function therefore
    // tells both that a calendar opened and that it closed.
    const auto calendario = [] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    };
    const QDate hoy = QDate::currentDate();
    desde->setFocus();
    QTest::keyClick(desde, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* c = calendario();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->selectedDate(), hoy);
    // The keys go to whatever has the focus, which is now inside the popup and not the date box.
    // Right moves one day on from today and Return accepts it, hence the tomorrow expected in
    // CLIE_FECHA.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(calendario());
    EXPECT_EQ(w->CCliente->field(QStringLiteral("CLIE_FECHA")).asDate(), hoy.addDays(1));
    // The second box has to be still empty at this point, or its calendar would open on its own
    // date and the check on today would prove nothing.
    ASSERT_TRUE(aniversario->text().isEmpty()) << aniversario->text().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), aniversario);
    QTest::keyClick(aniversario, Qt::Key_Down, Qt::AltModifier);
    c = calendario();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->selectedDate(), hoy);
    // Escape closes the calendar without choosing, so merely looking at it must not put a date in
    // the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(aniversario->text().isEmpty());
}

// The same path on an empty record, as a user starts one: the day is taken without a word
// about the tax id and the name (those are asked at save), the Tab reaches "Aniversario:"
// and its calendar opens on today; the day is stored once the record is complete.
TEST_F(NewCustomerTest, ADayChosenBeforeTheTaxIdIsTakenAndTheNextCalendarOpensOnToday) {
    auto w = nuevo();
    ASSERT_TRUE(w);
    auto* desde = w->findChild<QLineEdit*>(QStringLiteral("EClienteDesde"));
    auto* aniversario = w->findChild<QLineEdit*>(QStringLiteral("EAniversario"));
    ASSERT_TRUE(desde && aniversario);
    w->findChild<QTabWidget*>()->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("TSCartera")));
    QApplication::setActiveWindow(s.principal);
    QApplication::processEvents();
    const auto calendario = [] {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    };
    const QDate hoy = QDate::currentDate();
    // Messages are counted from here, so the later comparisons prove that neither choosing the day
    // nor moving on with Tab raised a box.
    const qsizetype dichos = guion.shown().size();
    desde->setFocus();
    QTest::keyClick(desde, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(calendario());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_FALSE(calendario());
    EXPECT_EQ(guion.shown().size(), dichos) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->CCliente->field(QStringLiteral("CLIE_FECHA")).asDate(), hoy.addDays(1));
    // The day belongs to the customer row, yet the third party must still be in edit: its tax id
    // and name have not been given.
    EXPECT_TRUE(w->CTercero->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), aniversario) << qPrintable(QApplication::focusWidget()->objectName());
    QTest::keyClick(aniversario, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* c = calendario();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->selectedDate(), hoy);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(aniversario->text().isEmpty());
    EXPECT_EQ(guion.shown().size(), dichos) << guion.texts().join(" / ").toStdString();

    // Filling in the rest afterwards must not start the customer row afresh, or the day chosen
    // earlier would be lost; the stored row below still holds tomorrow.
    llene(w, QStringLiteral("9612"), QStringLiteral("Cliente sin prisa"));
    w->BGrabar->click();
    ASSERT_TRUE(w);
    // The customer code was never typed and comes out as the tax id. The anniversary is null,
    // shown as "-", so opening its calendar stored nothing.
    EXPECT_EQ(uno("select clie_cod || '|' || clie_fecha || '|' || coalesce(clie_aniv, '-') from clientes "
                  "where terc_nit = '9612'"),
              "9612|" + hoy.addDays(1).toString(Qt::ISODate) + "|-");
}

TEST_F(NewCustomerTest, TaxIdTypeAndNameRules) {
    cliente("9601", "Ya cliente");
    db.exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, terc_clie, terc_prov, terc_estado) "
            "values ('9602', 'Proveedor', 'J', 'N', 'S', 'S')");
    const QString grupo = uno("select first 1 grpr_cod from grupos_proveedores");
    // A third party that is a supplier and not a customer, which is the case where the window
    // offers to mark it as one.
    db.exec("insert into proveedores (terc_nit, prov_cod, grpr_cod) values ('9602', '9602', ?)", {grupo});
    auto w = nuevo();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CTercero->field("TERC_CLIE").asString(), "S");
    EXPECT_EQ(w->CTercero->field("TERC_TIPOID").asString(), "J");
    EXPECT_EQ(w->CTercero->field("PAIS_ID").asString(), "169");
    // The separate name boxes go with the type: closed for J, open for C, and closed again when it
    // returns to J.
    EXPECT_FALSE(w->EApellido1->isEnabled());
    pon(w->CTercero, "TERC_TIPOID", "C");
    EXPECT_TRUE(w->EApellido1->isEnabled());
    pon(w->CTercero, "TERC_TIPOID", "J");
    EXPECT_FALSE(w->ENombre1->isEnabled());

    pon(w->CTercero, "TERC_NIT", "800197268");
    EXPECT_EQ(w->CTercero->field("TERC_DV").asString(), "4");
    // The window warns but keeps the tax id in the field, so the user can still correct it.
    pon(w->CTercero, "TERC_NIT", "9601");
    EXPECT_EQ(guion.last(),
              "Cliente previamente registrado, use la opción modificar para consultar o modificar los datos.");
    EXPECT_EQ(w->CTercero->field("TERC_NIT").asString(), "9601");

    // A supplier becomes a customer at once; the window closes and nothing else is kept.
    guion.yes();
    pon(w->CTercero, "TERC_NIT", "9602");
    QCoreApplication::processEvents();
    // Qt runs deferred deletions when control returns to an event loop, which a test body does not
    // do. They are sent by hand here so that the guarded pointer can show that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guion.last(), "NIT ya registrado, marcar como cliente?");
    EXPECT_FALSE(w);
    // The customer row is created with the tax id as its code, active, and with zero in the three
    // rates, not null; a null would make the whole joined text null.
    EXPECT_EQ(uno("select t.terc_clie || '|' || c.clie_cod || '|' || c.clie_estado || '|' || c.clie_rtefte || '|' || "
                  "c.clie_rteiva || '|' || c.clie_rteica from terceros t join clientes c on c.terc_nit = t.terc_nit "
                  "where t.terc_nit = '9602'"),
              "S|9602|A|0.0000|0.0000|0.0000");
}

TEST_F(NewCustomerTest, DistrictZoneAndVendorFillTheRecord) {
    // With this setting the vendor's code is also taken as the collector's, which is checked at
    // the end when VEND_COD alone is given.
    cartera("UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES", "SI", "COMISIONES");
    // Replaces the valid sales account from SetUp with one that does not exist, while the zone's
    // other four accounts stay good.
    db.exec("update zonas set zona_ctaventas = '9999' where zona_id = '01'");
    auto w = nuevo();
    ASSERT_TRUE(w);
    pon(w->CTercero, "TERC_NOM", "Distrito");
    // The tax id after the name starts the customer row.
    pon(w->CTercero, "TERC_NIT", "9701");
    ASSERT_FALSE(w->CCliente->isEmpty()) << guion.texts().join(" / ").toStdString();
    // The refused sales account ("9999") is asked about and emptied.
    guion.no();
    // The assignment copies the zone's accounts and raises the question within the same call.
    // Answering no empties just the sales account; the other four are kept.
    pon(w->CCliente, "ZONA_ID", "01");
    EXPECT_EQ(guion.last(), "La cuenta especificada no existe. Desea Crearla?");
    EXPECT_EQ(w->CTercero->field("TERC_CTACLIENTE").asString(), "24080502");
    EXPECT_TRUE(w->CTercero->field("TERC_CTAVENTA").asString().isEmpty());
    EXPECT_EQ(w->CTercero->field("TERC_CTARTFTE").asString(), "24080501");
    EXPECT_EQ(w->CTercero->field("TERC_CTARTIVA").asString(), "24080502");
    EXPECT_EQ(w->CTercero->field("TERC_CTARTICA").asString(), "24080501");
    pon(w->CCliente, "SUBZ_COD", "A");
    // The subzone's 5 and 2 are copied as they are, without a save.
    EXPECT_EQ(w->CCliente->field("CLIE_VISITA").asInt(), 5);
    EXPECT_EQ(w->CCliente->field("CLIE_LLAMADA").asInt(), 2);
    EXPECT_EQ(w->CCliente->field("CLIE_ENTREGA").asInt(), 0);   // a null mask copies nothing
    pon(w->CCliente, "VEND_COD", 5);
    EXPECT_EQ(w->CCliente->field("COBR_COD").asInt(), 5);
    EXPECT_EQ(w->CCliente->field("CLIE_COD").asString(), "9701");
    EXPECT_EQ(w->CCliente->field("CLIE_ESTADO").asString(), "A");
}

TEST_F(NewCustomerTest, SettingsCaptionTheAdditionalFieldsAndPlaceTheVendor) {
    // These rows are written without a reload of their own. The `cartera` call inside the loop
    // below reloads the settings before each window opens.
    for (auto [propiedad, valor] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NOMBRE CAMPO DE TEXTO2", "Colegio:"}, {"NOMBRE CAMPO NUMERICO1", "Ventas año:"},
             {"NOMBRE CAMPO CHECK3", "Tiene parqueadero"}})
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('CRM', 'PROSPECTOS', ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(propiedad), QString::fromUtf8(valor)});
    // A missing tab or editor also gives false. Checking both tabs guards against that: one of the
    // two must be true, so the vendor box has to exist and stand in the expected one.
    auto en_pestana = [](QWidget* w, const char* pestana, const char* editor) {
        QWidget* tab = w->findChild<QWidget*>(pestana);
        QWidget* e = w->findChild<QWidget*>(editor);
        return tab && e && tab->isAncestorOf(e);
    };
    // Each case gives the setting and whether the vendor belongs on the receivables page or on the
    // classification page. An empty setting behaves like CLASIFICACION.
    for (auto [valor, cartera_, clasificacion] : std::initializer_list<std::tuple<const char*, bool, bool>>{
             {"CARTERA", true, false}, {"CLASIFICACION", false, true}, {"", false, true}}) {
        cartera("MOSTRAR VENDEDOR EN PESTAÑA DE CARTERA O CLASIFICACION", valor);
        auto w = nuevo();
        ASSERT_TRUE(w);
        EXPECT_EQ(en_pestana(w, "TSCartera", "CBVendedor"), cartera_) << valor;
        EXPECT_EQ(en_pestana(w, "TSClasificacion", "CBVendedor"), clasificacion) << valor;
        EXPECT_EQ(en_pestana(w, "TSCartera", "BVendedores"), cartera_) << valor;
        auto* form = qobject_cast<QFormLayout*>(w->findChild<QWidget*>("TSAdicionales")->layout());
        ASSERT_TRUE(form);
        auto etiqueta = [&](const char* editor) {
            auto* l = qobject_cast<QLabel*>(form->labelForField(w->findChild<QWidget*>(editor)));
            return l ? l->text() : QStringLiteral("<none>");
        };
        EXPECT_EQ(etiqueta("ECampo2"), "Colegio:");
        EXPECT_EQ(etiqueta("EMonto1"), "Ventas año:");
        // This caption was not changed above, so it is compared with whatever the settings table
        // holds instead of a fixed text.
        EXPECT_EQ(etiqueta("ECampo1"), uno("select conf_valor from configuracion where conf_modulo = 'CRM' and "
                                           "conf_categoria = 'PROSPECTOS' and conf_propiedad = 'NOMBRE CAMPO DE TEXTO1'"));
        auto* check = w->findChild<QCheckBox*>("CHCheck3");
        ASSERT_TRUE(check);
        EXPECT_EQ(check->text(), "Tiene parqueadero");
        w->close();
        // The closed window is deleted here and not at some later moment, so each pass starts
        // without the previous one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Neighbourhoods as free text or from the list of the customer's city, by setting; the
// list follows the city, and the delivery address is saved with the record.
TEST_F(NewCustomerTest, NeighbourhoodsAsTextOrFromTheCitysList) {
    const QStringList ciudades{"99001", "99002"};
    for (const QString& c : ciudades)
        db.exec("insert into ciudades (ciud_cod, ciud_nom, ciud_activa) values (?, ?, 'S')", {c, "Ciudad " + c});
    // The first number picks the city from the list above: 99001 gets Centro and Norte, 99002 gets
    // Ribera. No name is shared, so entries left over from the other city would be noticed.
    for (auto [ciudad, id, nombre] : std::initializer_list<std::tuple<int, int, const char*>>{
             {0, 1, "Centro"}, {0, 2, "Norte"}, {1, 7, "Ribera"}})
        db.exec("insert into barrios (ciud_cod, barr_id, barr_nombre) values (?, ?, ?)",
                {ciudades[ciudad], id, QString::fromLatin1(nombre)});
    auto opciones = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            if (!c->itemText(i).isEmpty()) out << c->itemText(i);
        return out;
    };
    // Only TEXTO gives the free-text boxes; TABLA and an empty setting both give the lists.
    for (auto [valor, texto] : std::initializer_list<std::pair<const char*, bool>>{
             {"TEXTO", true}, {"TABLA", false}, {"", false}}) {
        SCOPED_TRACE(valor);
        cartera("MANEJAR BARRIOS COMO TABLA CONFIGURABLE O COMO CAMPO DE TEXTO LIBRE", valor);
        auto w = nuevo();
        ASSERT_TRUE(w);
        // `isVisibleTo` asks whether the box would show along with the window, so the answer does
        // not depend on the window itself being on screen.
        EXPECT_EQ(w->EBarrio->isVisibleTo(w), texto);
        EXPECT_EQ(w->EBarrioE->isVisibleTo(w), texto);
        EXPECT_EQ(w->CBBarrio->isVisibleTo(w), !texto);
        EXPECT_EQ(w->CBBarrioE->isVisibleTo(w), !texto);
        if (!texto) {
            // The city goes to the second one and then back to the first, so the lists must be
            // refilled on each change and not just loaded once.
            pon(w->CTercero, "CIUD_COD", ciudades[1]);
            EXPECT_EQ(opciones(w->CBBarrioE), QStringList{"Ribera"});
            pon(w->CTercero, "CIUD_COD", ciudades[0]);
            EXPECT_EQ(opciones(w->CBBarrio), (QStringList{"Centro", "Norte"}));
            EXPECT_EQ(opciones(w->CBBarrioE), (QStringList{"Centro", "Norte"}));
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Listed neighbourhoods and the delivery address reach the customer's row.
    auto w = nuevo();
    ASSERT_TRUE(w);
    llene(w, "9811", "Con barrio");
    // Given after `llene`, which chose some active city of its own, so that the lists hold this
    // city's neighbourhoods before one is picked.
    pon(w->CTercero, "CIUD_COD", ciudades[0]);
    pon(w->CCliente, "CLIE_DIRE", "Calle 1 # 2-3");
    pon(w->CCliente, "CLIE_PEDIDOS", "Antes de las 10");
    // The delivery neighbourhood is chosen in its box and the other through its field, so both
    // ways in are covered. Norte has number 2, which gives the "1|2" expected in the stored row.
    w->CBBarrioE->setCurrentIndex(w->CBBarrioE->findText("Norte"));
    pon(w->CCliente, "CLIE_CODBARRIO", 1);
    w->BGrabar->click();
    EXPECT_EQ(uno("select clie_dire || '|' || clie_codbarrio || '|' || clie_codbarrioe || '|' || clie_pedidos "
                  "from clientes where terc_nit = '9811'"),
              "Calle 1 # 2-3|1|2|Antes de las 10");
    // The next record offers its own city's neighbourhoods, not the saved customer's.
    ASSERT_TRUE(w->CTercero->isEditing());
    EXPECT_EQ(opciones(w->CBBarrio), lista("select barr_nombre from barrios where ciud_cod = ? order by barr_nombre",
                                           {w->CTercero->field("CIUD_COD").asString()}));
}

TEST_F(NewCustomerTest, SaveChecksInOrderThenWritesTheWholeRecord) {
    auto w = nuevo();
    ASSERT_TRUE(w);
    // Each case empties one required field and names the message it must bring. A name made of
    // blanks counts as missing.
    struct Caso {
        std::function<void()> quite;
        const char* mensaje;
    } casos[] = {
        {[&] { pon(w->CTercero, "TERC_NIT", fb::Value()); }, "Falta ingresar el NIT o identificación del tercero."},
        {[&] { pon(w->CTercero, "TERC_TIPOID", fb::Value()); }, "Falta ingresar el tipo de documento."},
        {[&] { pon(w->CTercero, "TERC_NOM", "   "); }, "Falta ingresar el nombre del tercero."},
        {[&] { pon(w->CTercero, "CIUD_COD", fb::Value()); }, "Falta ingresar la Ciudad"},
        {[&] { pon(w->CCliente, "COBR_COD", fb::Value()); }, "Falta ingresar el Cobrador"},
        {[&] { pon(w->CCliente, "VEND_COD", fb::Value()); }, "Falta ingresar el vendedor"},
        {[&] { pon(w->CCliente, "ZONA_ID", fb::Value()); }, "Falta ingresar la Zona"},
    };
    for (Caso& c : casos) {
        // Refills the record left by the previous case, whose save was refused, so that a single
        // field is missing each time.
        llene(w, "9801", "Completo");
        c.quite();
        w->BGrabar->click();
        EXPECT_EQ(guion.last(), c.mensaje);
        // A refused save must leave nothing behind, so the third party is looked for as well as
        // the message.
        EXPECT_EQ(uno("select count(*) from terceros where terc_nit = '9801'"), "0") << c.mensaje;
    }

    llene(w, "9801", "Completo");
    // The receivables instructions are typed only in a new customer.
    auto* instrucciones = w->findChild<QLineEdit*>("EInstCartera");
    ASSERT_TRUE(instrucciones && instrucciones->isVisibleTo(w));
    instrucciones->setText("Cobrar en sede");
    // Text set in the box is still only typing; this passes it to the record, and the save below
    // stores it.
    ASSERT_TRUE(kit::commitTyping(w));
    // A natural person's name from its parts: the first surname alone and three blanks.
    pon(w->CTercero, "TERC_TIPOID", "C");
    // The name "Completo" stays in the record for now. The save composes the four name parts with
    // blanks between them, so one surname and three empty parts give "Pérez" and three blanks.
    pon(w->CTercero, "TERC_APELLIDO1", "Pérez");
    // Branches: one without code is dropped, one without name takes the third party's as
    // it is when the branch is posted (here before the name is composed at save); a
    // collector that is not active is refused and emptied.
    w->CSucursales->append();
    w->CSucursales->field("CLSU_NOMBRE") = "Sin código";
    w->CSucursales->tryPost();
    EXPECT_TRUE(w->CSucursales->isEmpty());
    w->CSucursales->append();
    w->CSucursales->field("CLCU_COD") = "S1";
    // Collector 6 exists but is inactive. The refusal comes at the assignment, before any post,
    // and leaves the field null.
    w->CSucursales->field("COBR_COD") = 6;
    EXPECT_EQ(guion.last(), "El cobrador indicado no existe, no esta activo o no esta asociado a la agencia.");
    EXPECT_TRUE(w->CSucursales->field("COBR_COD").isNull());
    // Posting fills the gaps of the branch: the stored row ends with collector 5 and zone 01, the
    // customer's own, and the name held at this moment.
    w->CSucursales->post();
    for (const char* nombre : {"Ana", "Luis"}) {
        w->CContactos->append();
        // No item number is given; the stored rows show them numbered 1 and 2 in the order they
        // were added.
        w->CContactos->field("TECC_NOMBRE") = nombre;
        w->CContactos->post();
    }
    w->BGrabar->click();
    ASSERT_TRUE(w);
    EXPECT_EQ(uno("select terc_nom from terceros where terc_nit = '9801'"), "Pérez   ");
    EXPECT_EQ(uno("select clie_cod || '|' || vend_cod || '|' || cobr_cod || '|' || zona_id || '|' || clie_instcartera "
                  "from clientes where terc_nit = '9801'"),
              "9801|5|5|01|Cobrar en sede");
    EXPECT_EQ(lista("select clcu_cod || '|' || clsu_nombre || '|' || cobr_cod || '|' || zona_id from cliente_sucursales "
                    "where terc_nit = '9801'"),
              QStringList{"S1|Completo|5|01"});
    EXPECT_EQ(lista("select tecc_item || tecc_nombre from terceros_contactos where terc_nit = '9801' order by tecc_item"),
              (QStringList{"1Ana", "2Luis"}));
    // Then an empty record on the tax id.
    EXPECT_TRUE(w->CTercero->isEditing());
    EXPECT_TRUE(w->CTercero->field("TERC_NIT").isNull());
    // Offscreen the window may not be the active one, and then it cannot hold the focus, so the
    // focus is required just when it is active.
    EXPECT_TRUE(w->ENit->hasFocus() || !w->isActiveWindow());
}

TEST_F(NewCustomerTest, DuplicateTaxIdIsRefusedOnceAndTheRecordKept) {
    cliente("9901", "Existente");
    auto w = nuevo();
    ASSERT_TRUE(w);
    llene(w, "9901", "Repetido");
    // Counted after `llene`, because entering the tax id of an existing customer already raises
    // its own message. The save must then add exactly one more.
    const int antes = guion.shown().size();
    w->BGrabar->click();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.shown().size(), antes + 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->CTercero->field("TERC_NOM").asString(), "Repetido");
    // The existing customer keeps its name, so the refused record did not overwrite it.
    EXPECT_EQ(uno("select terc_nom from terceros where terc_nit = '9901'"), "Existente");
}

TEST_F(NewCustomerTest, ReceivablesMailRestoresTheUsersVendor) {
    QString visto;
    // A plain window takes the place of the mail window. It notes the shared values at the moment
    // it is created, which is the only time the vendor is changed.
    ventanas::registre(
        "Tfenviocorreo",
        [&visto] {
            visto = fprincipal->vendedor + "|" + QString::number(fdm->id_mensaje_correo) + "|" +
                    (fdm->correo_cartera ? "S" : "N") + "|" + fdm->nit_correo;
            auto* v = new kit::Window;
            v->setObjectName("Tfenviocorreo");
            return static_cast<QWidget*>(v);
        },
        ventanas::Modo::Modal);
    // Queued before the click, since the click does not return until the modal window is closed.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    s.principal->vendedor = "7";
    auto w = nuevo();
    ASSERT_TRUE(w);
    llene(w, "9902", "Con correo");
    w->BCorreoCartera->click();
    // The registered function refers to the local `visto`, so it is withdrawn before the test
    // ends.
    ventanas::retire("Tfenviocorreo");
    // The first value is the customer's vendor, 5, in place of the user's 7. The 7 in second place
    // is the message number and has nothing to do with the vendor. After the window closes the
    // user's vendor must be back.
    EXPECT_EQ(visto, "5|7|S|9902");
    EXPECT_EQ(s.principal->vendedor, "7");
}

// Adds the related companies and the replication switch to the new-customer data, so that a save
// from the window also sends the customer on.
class NewCustomerReplicationTest : public NewCustomerTest {
protected:
    std::unique_ptr<Relacionadas> r;
    void SetUp() override {
        NewCustomerTest::SetUp();
        r = std::make_unique<Relacionadas>(s);
        cartera("REPLICAR CAMBIOS DE CLIENTES", "SI");
    }
    void TearDown() override {
        // Released before the base closes the session on which it was built.
        r.reset();
        NewCustomerTest::TearDown();
    }
};

TEST_F(NewCustomerReplicationTest, ARefusingCompanyStopsTheRestButNotTheWindow) {
    r->agregue("002", "Sucursal norte");
    r->agregue("003", "Sucursal sur");
    // The first company refuses the customer row (a value its trigger cannot convert).
    r->base("002")->exec("create trigger clientes_prueba for clientes before insert as begin "
                         "new.clie_dias = cast('rechazado' as integer); end");
    auto w = nuevo();
    ASSERT_TRUE(w);
    llene(w, "9903", "Replicado");
    w->BGrabar->click();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(guion.last().contains("rechazado")) << guion.last().toStdString();
    // The local save stands although the copy failed: the customer is in this company's table.
    EXPECT_EQ(uno("select count(*) from clientes where terc_nit = '9903'"), "1");
    // Only 002 is logged. Its third party is absent as well, so a refused customer row leaves no
    // half copy, and 003 received nothing because the sending stopped at the first refusal.
    EXPECT_EQ(r->diario(), (QStringList{"T|9903|002|" + s.layout.location()}));
    EXPECT_EQ(r->valor("002", "select count(*) from terceros where terc_nit = '9903'").toInt(), 0);
    EXPECT_EQ(r->valor("003", "select count(*) from terceros where terc_nit = '9903'").toInt(), 0);
    // The window went on to a new record: a second F2 inserts nothing again.
    EXPECT_TRUE(w->CTercero->field("TERC_NIT").isNull());
}

} // namespace
