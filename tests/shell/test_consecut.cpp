// Numbering register: series and their users in one tree on the test company database.

#include "sesion.h"

#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "shell/consecut.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

namespace {

// Drives the TFConsecut window on a test company database: a case picks a document type, changes
// series in CPrefijos or their users in CPrefusuario, sends keys or clicks, and compares the
// datasets, the dialog script and the stored rows. Changes stay in the window's datasets until a
// save, so actual() and usuarios() ask the database itself what was written. w turns null once the
// window is destroyed, which is how a case tells a window that closed from one that stayed open.
// After that, only the database helpers and the script may be used, since the other helpers go
// through w.
struct ConsecutTest : WindowTest {
    QPointer<TFConsecut> w;

    // The base goes first: it turns off the main window's start-up and shows it, and only then can
    // a child window open in its workspace.
    void SetUp() override {
        WindowTest::SetUp();
        w = abra<TFConsecut>(s);
    }
    // An unknown name gives index -1 from findText and is caught by the check on the dataset. The
    // ASSERT leaves only this helper, so the calling test still runs on.
    void tipo(const QString& nombre) {
        w->CBTipodoc->setCurrentIndex(w->CBTipodoc->findText(nombre));
        ASSERT_EQ(w->CTipodoc->field("TIDO_NOMLARGO").asString(), nombre);
    }
    // Leaves the new row unposted, so a case can go on typing, post it or leave it. An empty
    // argument skips its field, which keeps whatever the append put there.
    void serie(const QString& prefijo, const QString& actual) {
        w->CPrefijos->append();
        if (!prefijo.isEmpty())
            w->CPrefijos->field("PREF_PRE") = prefijo;
        if (!actual.isEmpty())
            w->CPrefijos->field("PREF_ACTUAL") = actual;
    }
    // Hides the free function of the same name and sends its keys to the series grid; a key meant
    // for another widget needs shelltest::tecla.
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { shelltest::tecla(w->DBGridEh1, k, m); }
    // Next number of a stored series ("" when the series does not exist).
    QString actual(int tipo, const QString& prefijo) {
        return s.dm->Velmora
            .scalar("select pref_actual from prefijos where tido_cod = ? and pref_pre = ?", {tipo, prefijo})
            .toString();
    }
    // Counts stored rows, so users added in the window but not yet saved do not show here.
    int usuarios(int tipo, const QString& prefijo) {
        return int(s.dm->Velmora
                       .scalar("select count(*) from prefijos_usuario where tido_cod = ? and pref_pre = ?",
                               {tipo, prefijo})
                       .toInt());
    }
};

// The expected names come from the database by the same module filter and order, so the comparison
// covers the sorting as well as the content.
TEST_F(ConsecutTest, SelectorListsOnlyThePurchasingTypesByName) {
    QStringList esperados;
    fb::Transaction tr(s.dm->Velmora);
    fb::Statement st(s.dm->Velmora,
                     "select tido_nomlargo from tipo_documento where tido_modulo = 'COMPRAS' order by tido_nomlargo");
    st.execute(tr);
    while (st.next())
        esperados << st.value(0).toString();
    // Fixes the size of the expected list; without it an empty query and an empty selector would
    // compare as equal.
    ASSERT_EQ(esperados.size(), 5);
    QStringList vistos;
    for (int i = 0; i < w->CBTipodoc->count(); ++i)
        vistos << w->CBTipodoc->itemText(i);
    EXPECT_EQ(vistos, esperados);
    // The first type is chosen and its series are shown.
    EXPECT_EQ(w->CBTipodoc->currentIndex(), 0);
    // The selector and the type dataset must agree from the start, before anybody touches the
    // selector.
    EXPECT_EQ(w->CTipodoc->field("TIDO_NOMLARGO").asString(), esperados.first());
    // Its default series first, then the demo's.
    EXPECT_EQ(w->CPrefijos->rowCount(), 2);
    EXPECT_EQ(w->CPrefijos->field("PREF_PRE").asString(), "0000");
}

TEST_F(ConsecutTest, NewSeriesIsSavedWithItsDefaultsAndProposesItsNumber) {
    tipo("Factura de compra");
    serie("FC01", "000100");
    // The type code was not typed: the row has it from the chosen type while it is still unposted.
    EXPECT_EQ(w->CPrefijos->field("TIDO_COD").asInt(), 21);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.isNull());   // saved and closed
    EXPECT_EQ(actual(21, "FC01"), "000100");
    // Four columns the case never set are read as one string: "S", "N", "S" and branch 0 give
    // "SNS0". In SQL a null in one of them would make the whole string null, so this also proves
    // that each was filled.
    auto fila = s.dm->Velmora.scalar(
        "select pref_auto || pref_ivainc || pref_activo || sucu_id from prefijos where tido_cod = 21 and pref_pre = 'FC01'");
    EXPECT_EQ(fila.toString(), "SNS0");
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(ConsecutTest, RowWithoutPrefixOrNumberDisappearsWhenLeft) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    // The first pair lacks the prefix and the second lacks the number; either gap alone is enough
    // for the row to go.
    for (auto [prefijo, numero] : {std::pair{"", "000005"}, std::pair{"FC09", ""}}) {
        serie(QString::fromLatin1(prefijo), QString::fromLatin1(numero));
        EXPECT_EQ(w->CPrefijos->rowCount(), antes + 1);
        // Moving to the first row posts the new one, which drops itself.
        w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, 0));
        EXPECT_EQ(w->CPrefijos->rowCount(), antes) << prefijo << numero;
        EXPECT_FALSE(w->CPrefijos->isEditing());
    }
    // The dropped rows leave no trace in the change log either, so a save would have nothing to
    // write for them.
    EXPECT_FALSE(w->CTipodoc->hasChanges());
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(ConsecutTest, PickListsFollowProjectAndCentreOfTheRow) {
    // Columns 4, 5 and 6 hold project, centre and subcentre. The project list does not depend on
    // the row, while the other two do.
    EXPECT_EQ(w->DBGridEh1->column(4).pickList(), QStringList({"P1", "P2"}));
    struct Caso { const char *proy, *centro; QStringList centros, subcentros; };
    // C1 gives S1 under P1 but S9 under P2, so a subcentre list needs both values. C2 is not a
    // centre of P2, and that pair must give an empty list instead of the S2 and S3 it has under
    // P1.
    for (const Caso& c : {Caso{"P1", "C2", {"C1", "C2"}, {"S2", "S3"}}, Caso{"P1", "C1", {"C1", "C2"}, {"S1"}},
                          Caso{"P2", "C1", {"C1"}, {"S9"}}, Caso{"P2", "C2", {"C1"}, {}}}) {
        w->CPrefijos->first();
        w->CPrefijos->edit();
        w->CPrefijos->field("PREF_PROY") = QString::fromLatin1(c.proy);
        // Read before the centre is set: changing the project alone must already rebuild the
        // centre list.
        EXPECT_EQ(w->DBGridEh1->column(5).pickList(), c.centros) << c.proy;
        w->CPrefijos->field("PREF_CENTRO") = QString::fromLatin1(c.centro);
        EXPECT_EQ(w->DBGridEh1->column(6).pickList(), c.subcentros) << c.proy << c.centro;
        w->CPrefijos->post();
    }
    // Moving to a row rebuilds both lists for that row.
    tipo("Factura de compra");
    serie("FC05", "000001");
    w->CPrefijos->field("PREF_PROY") = QString("P1");
    w->CPrefijos->field("PREF_CENTRO") = QString("C1");
    w->CPrefijos->post();
    // The first row is now given P2 and C1, which leaves the lists at C1 and S9. Going back to
    // FC05, with P1 and C1, must bring C1, C2 and S1 without a field being edited.
    w->CPrefijos->first();
    w->CPrefijos->edit();
    w->CPrefijos->field("PREF_PROY") = QString("P2");
    w->CPrefijos->field("PREF_CENTRO") = QString("C1");
    w->CPrefijos->post();
    ASSERT_TRUE(w->CPrefijos->locate("PREF_PRE", QString("FC05")));
    EXPECT_EQ(w->DBGridEh1->column(5).pickList(), QStringList({"C1", "C2"}));
    EXPECT_EQ(w->DBGridEh1->column(6).pickList(), QStringList({"S1"}));
}

TEST_F(ConsecutTest, UsersOfANewSeriesAreSavedInTheSameApply) {
    tipo("Orden de compra");
    serie("OC01", "000010");
    // The series is still in insert state here; the click has to post it so that user rows have a
    // stored series to hang from.
    w->BUsuarios->click();
    EXPECT_TRUE(w->PUsuarios->isVisible());
    EXPECT_FALSE(w->DBGridEh1->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->DBGridEh2);
    EXPECT_FALSE(w->CPrefijos->isEditing());   // the series row was stored first
    // The users panel offers the company's users by name.
    w->DBGridEh2->setFocus();
    w->CPrefusuario->append();
    // Opens the cell editor by hand; it takes the focus, which is how the next line gets hold of
    // the combo box.
    w->DBGridEh2->edit(w->DBGridEh2->model()->index(0, 0));
    auto* lista = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 2);
    // The items show names but carry the user code as data, so the search does not depend on how
    // the user is called.
    const int i = lista->findData("USUARIO1");
    ASSERT_GE(i, 0);
    lista->setCurrentIndex(i);
    // Tab closes the editor and passes the chosen code to the field.
    QTest::keyClick(lista, Qt::Key_Tab);
    EXPECT_EQ(w->CPrefusuario->field("USER_COD").asString(), "USUARIO1");
    w->CPrefusuario->post();
    const QString nombre = s.dm->ConGeneral.scalar("select usua_nombre from usuario where usua_cod = 'USUARIO1'").toString();
    // The field holds the code while the cell shows the name, which is kept in the general
    // database and not in the company's.
    EXPECT_EQ(w->DBGridEh2->cellText(0, 0), nombre);
    // The prefix was not typed in the users grid; it comes from the series the panel was opened
    // for.
    EXPECT_EQ(w->CPrefusuario->field("PREF_PRE").asString(), "OC01");

    w->BContinuar->click();
    EXPECT_FALSE(w->PUsuarios->isVisible());
    EXPECT_TRUE(w->DBGridEh1->isVisible());
    w->BGrabar->click();
    // A click sent directly does not release closed windows as the tecla helpers do. Without this
    // line the window would still be waiting for its deletion and w would not be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(23, "OC01"), "000010");
    EXPECT_EQ(usuarios(23, "OC01"), 1);
}

// F2 pressed while a cell is still being typed saves what the cell shows.
TEST_F(ConsecutTest, F2TakesTheValueStillInTheCellEditor) {
    tipo("Factura de compra");
    // The number is left empty on purpose: such a row would drop itself when posted, so it
    // survives only if the text in the editor reaches the field first.
    serie("FC06", "");
    w->DBGridEh1->setFocus();
    // recNo() serves directly as the grid row, and column 1 is the number.
    w->DBGridEh1->edit(w->DBGridEh1->model()->index(w->CPrefijos->recNo(), 1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != w->DBGridEh1);
    QTest::keyClicks(editor, "000777");
    // Sent to the editor, not to the grid, because the editor has the focus while somebody types.
    QTest::keyClick(editor, Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(21, "FC06"), "000777");
}

TEST_F(ConsecutTest, FailedSaveKeepsTheWindowAndEveryChange) {
    tipo("Factura de compra");
    serie("FC03", "000001");
    w->CPrefijos->post();
    // Both rows post without complaint; the clash with the stored 0000 only appears when the save
    // reaches the database.
    serie("0000", "000009");   // the type's default series exists already
    w->CPrefijos->post();
    tecla(Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().contains("Ya existe el registro")) << guion.last().toStdString();
    // FC03 was valid by itself, yet it must not be stored either: the save writes both rows or
    // none.
    EXPECT_EQ(actual(21, "FC03"), "");   // nothing written
    EXPECT_EQ(w->CPrefijos->changeCount(), 2);

    // Corrected, the same window saves both rows.
    ASSERT_TRUE(w->CPrefijos->locate("PREF_PRE;PREF_ACTUAL", {QString("0000"), QString("000009")}));
    // Two rows now have the prefix 0000, the stored one with 000001 and the new one with 000009.
    // The search above therefore uses the number too, so that the new one gets corrected.
    w->CPrefijos->edit();
    w->CPrefijos->field("PREF_PRE") = QString("FC04");
    w->CPrefijos->post();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(21, "FC03"), "000001");
    EXPECT_EQ(actual(21, "FC04"), "000009");
    // The series that was there before keeps its own number, untouched by the row that had taken
    // its prefix.
    EXPECT_EQ(actual(21, "0000"), "000001");
}

TEST_F(ConsecutTest, DeleteAsksAndEscKeepsTheSeries) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    ASSERT_EQ(w->CPrefijos->field("PREF_PRE").asString(), "0000");
    // The answers are used in order: no for the first F3, yes for the second.
    guion.no().yes();
    tecla(Qt::Key_F3);
    EXPECT_EQ(w->CPrefijos->rowCount(), antes);   // answered no
    tecla(Qt::Key_F3);
    EXPECT_EQ(guion.texts(), QStringList({"Esta seguro de borrar el prefijo 0000?", "Esta seguro de borrar el prefijo 0000?"}));
    EXPECT_EQ(w->CPrefijos->rowCount(), antes - 1);
    // No answer is left in the script, so a question at this point would fail the test: Esc
    // discards the pending deletion without asking.
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(21, "0000"), "000001");
}

// Only the mapped keys act: "F8:Usuarios" and "F2:Continuar" are buttons to click, F2, F3
// and Esc act without Shift, Ctrl or Alt, Shift+F12 goes to the type selector.
TEST_F(ConsecutTest, KeysActOnlyWhereTheWindowMapsThem) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    struct Caso { Qt::Key tecla; Qt::KeyboardModifiers mod; };
    for (const Caso& c : {Caso{Qt::Key_F8, Qt::NoModifier}, Caso{Qt::Key_F2, Qt::ShiftModifier},
                          Caso{Qt::Key_F3, Qt::ControlModifier}, Caso{Qt::Key_Escape, Qt::AltModifier}}) {
        tecla(c.tecla, c.mod);
        // Stops the test at once if the window closed, since the next checks go through w.
        ASSERT_FALSE(w.isNull()) << c.tecla;
        EXPECT_FALSE(w->PUsuarios->isVisible()) << c.tecla;
        EXPECT_EQ(w->CPrefijos->rowCount(), antes) << c.tecla;
    }
    // Ctrl+F3 must not even ask; an unchanged row count alone would not show that.
    EXPECT_TRUE(guion.texts().isEmpty());
    w->DBGridEh1->setFocus();
    tecla(Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->CBTipodoc);
    // Enter in the selector moves on to the next control.
    QTest::keyClick(w->CBTipodoc, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->CBTipodoc);
}

// F3 asks before it drops a series that is still being typed, too.
TEST_F(ConsecutTest, DeletingANewRowAsksFirst) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    serie("FC07", "000001");
    guion.no().yes();
    tecla(Qt::Key_F3);
    EXPECT_EQ(w->CPrefijos->rowCount(), antes + 1);   // answered no: the typed row stays
    EXPECT_EQ(w->CPrefijos->field("PREF_PRE").asString(), "FC07");
    tecla(Qt::Key_F3);
    EXPECT_EQ(guion.texts(), QStringList({"Esta seguro de borrar el prefijo FC07?", "Esta seguro de borrar el prefijo FC07?"}));
    // Back to the count before serie(): the row is gone without ever having been posted.
    EXPECT_EQ(w->CPrefijos->rowCount(), antes);
    EXPECT_FALSE(w->CTipodoc->hasChanges());
}

TEST_F(ConsecutTest, DeletedSeriesGoesWithItsUsersOnSave) {
    // Both rows are written straight to the database, behind the window SetUp has already opened.
    s.dm->Velmora.exec("insert into prefijos (tido_cod, pref_pre, pref_actual, sucu_id) values (24, 'DV01', '000001', 0)");
    s.dm->Velmora.exec("insert into prefijos_usuario (tido_cod, pref_pre, user_cod) values (24, 'DV01', 'ADMIN')");
    // The open window loaded its data before these rows existed, so it is closed and a new one is
    // opened to read them.
    w->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = new TFConsecut;
    s.principal->workspace()->open(w);
    tipo(QString::fromUtf8("Devolución en compras"));
    ASSERT_TRUE(w->CPrefijos->locate("PREF_PRE", QString("DV01")));
    // The users dataset follows the current series, so the single row here is the one stored for
    // DV01.
    EXPECT_EQ(w->CPrefusuario->rowCount(), 1);
    guion.yes();
    tecla(Qt::Key_F3);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(24, "DV01"), "");
    // The user row was never deleted by hand; it has to go together with its series in the same
    // save.
    EXPECT_EQ(usuarios(24, "DV01"), 0);
}

// F3 while the users panel holds a new row nobody filled: that row goes without a word and
// the series is deleted. A pending user row refused with a message keeps the series, the
// row and what was typed, and the message is shown.
TEST_F(ConsecutTest, DeletingASeriesSettlesItsPendingUserRow) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    ASSERT_TRUE(w->CPrefijos->locate("PREF_PRE", QString("0000")));
    w->BUsuarios->click();
    // Adds a user row and fills in nothing, which leaves it pending in insert state.
    QTest::keyClick(w->DBGridEh2, Qt::Key_Insert);
    ASSERT_EQ(w->CPrefusuario->state(), ds::State::Insert);

    // Refused first: the rule stands for any refusal of the users' rows.
    auto regla = w->CPrefusuario->beforePost;
    // Replaces the window's own rule for a while; the copy in regla is put back for the second
    // half.
    w->CPrefusuario->beforePost = [](ds::ClientDataset&) {
        throw ds::DatasetError(ds::ErrorKind::Invalid, QString::fromUtf8("El usuario no puede usar la serie."));
    };
    guion.yes();
    // The users panel hides the series grid, where the fixture's tecla sends its keys, so F3 goes
    // to the type selector.
    shelltest::tecla(w->CBTipodoc, Qt::Key_F3);
    ASSERT_FALSE(w.isNull());
    // The question comes first and the refusal after it: answering yes does not help while the
    // user row cannot be settled.
    ASSERT_EQ(guion.shown().size(), 2);
    EXPECT_EQ(guion.texts().first(), "Esta seguro de borrar el prefijo 0000?");
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().contains("El usuario no puede usar la serie.")) << guion.last().toStdString();
    EXPECT_EQ(w->CPrefijos->rowCount(), antes);
    EXPECT_EQ(w->CPrefijos->field("PREF_PRE").asString(), "0000");
    // The refused row is still being edited, so what was typed in it can be corrected.
    EXPECT_EQ(w->CPrefusuario->state(), ds::State::Insert);

    // The window's own rule drops the empty row quietly and the series goes.
    w->CPrefusuario->beforePost = regla;
    guion.yes();
    shelltest::tecla(w->CBTipodoc, Qt::Key_F3);
    // Two boxes from the refused attempt plus one new question; a fourth would mean that dropping
    // the empty row was reported.
    ASSERT_EQ(guion.shown().size(), 3);
    EXPECT_EQ(guion.last(), "Esta seguro de borrar el prefijo 0000?");
    EXPECT_EQ(w->CPrefijos->rowCount(), antes - 1);
    EXPECT_FALSE(w->CPrefusuario->isEditing());
    // Brings the series grid back, so the fixture's tecla works on a visible widget again.
    w->BContinuar->click();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(21, "0000"), "");
}

// Rows are added and deleted from the keyboard: Down on the last row, Insert, Ctrl+Delete.
TEST_F(ConsecutTest, KeysAddSeriesAndUsersAndDeleteRows) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    w->DBGridEh1->setFocus();
    // Down adds a row only from the last one; from an earlier row it would just move.
    w->CPrefijos->last();
    tecla(Qt::Key_Down);
    ASSERT_EQ(w->CPrefijos->rowCount(), antes + 1);
    EXPECT_EQ(w->CPrefijos->state(), ds::State::Insert);
    EXPECT_EQ(w->DBGridEh1->currentColumn(), 0);
    // The first letter goes to the grid and the rest to the editor it opened, which together make
    // FC01.
    QTest::keyClicks(w->DBGridEh1, "F");   // opens the cell editor
    QTest::keyClicks(QApplication::focusWidget(), "C01");
    // Tab moves on to the number's cell. The focus widget is asked for again each time because the
    // editor changes with the cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "000100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->CPrefijos->field("PREF_ACTUAL").asString(), "000100");

    // The users of the new series: Insert adds one to the users grid.
    w->BUsuarios->click();
    QTest::keyClick(w->DBGridEh2, Qt::Key_Insert);
    ASSERT_EQ(w->CPrefusuario->rowCount(), 1);
    EXPECT_EQ(w->CPrefusuario->state(), ds::State::Insert);
    w->CPrefusuario->field("USER_COD") = QString("USUARIO1");
    // The user row is still in insert state when the panel closes; the count of 1 after the save
    // shows that it was not lost.
    w->BContinuar->click();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(21, "FC01"), "000100");
    EXPECT_EQ(usuarios(21, "FC01"), 1);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

TEST_F(ConsecutTest, CtrlDeleteAsksAndDeletesAtTheNextSave) {
    tipo("Factura de compra");
    const int antes = w->CPrefijos->rowCount();
    ASSERT_TRUE(w->CPrefijos->locate("PREF_PRE", QString("0000")));
    w->DBGridEh1->setFocus();
    guion.no();
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    // Ctrl+Delete asks the general question about a record, unlike F3, which names the prefix.
    EXPECT_EQ(guion.texts(), QStringList({QString::fromUtf8("¿Borrar el registro?")}));
    EXPECT_EQ(w->CPrefijos->rowCount(), antes);
    guion.yes();
    tecla(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->CPrefijos->rowCount(), antes - 1);
    EXPECT_EQ(actual(21, "0000"), "000001");   // not before the save
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(actual(21, "0000"), "");
}

TEST_F(ConsecutTest, CostCentreChosenElsewhereFillsTheSeries) {
    QString proyecto, centro, subcentro;
    // The registry keeps the addresses of these local variables, so they must be retired before
    // the test ends.
    campos_id::registre("Tfdmcnt.proyecto_elegido", &proyecto);
    campos_id::registre("Tfdmcnt.centro_elegido", &centro);
    campos_id::registre("Tfdmcnt.subcentro_elegido", &subcentro);
    tipo("Factura de compra");
    w->runActivation();   // nothing chosen: nothing happens
    EXPECT_FALSE(w->CPrefijos->isEditing());

    proyecto = "P1", centro = "C2", subcentro = "S3";
    w->runActivation();
    EXPECT_EQ(w->CPrefijos->state(), ds::State::Edit);
    EXPECT_EQ(w->CPrefijos->field("PREF_PRE").asString(), "0000");
    // The three fields are joined to compare them at once: P1, C2 and S3 give "P1C2S3".
    EXPECT_EQ(w->CPrefijos->field("PREF_PROY").asString() + w->CPrefijos->field("PREF_CENTRO").asString() +
                  w->CPrefijos->field("PREF_SUBC").asString(),
              "P1C2S3");
    // Filling the fields from outside rebuilds the subcentre list as typing them does; S2 and S3
    // belong to P1 with C2.
    EXPECT_EQ(w->DBGridEh1->column(6).pickList(), QStringList({"S2", "S3"}));
    // The choice is used up by the activation, so a later one does not fill another series with
    // it.
    EXPECT_TRUE(proyecto.isEmpty() && centro.isEmpty() && subcentro.isEmpty());
    for (QString* c : {&proyecto, &centro, &subcentro})
        campos_id::retire(c);
}

} // namespace

namespace {

// Menus and other subsystems open these windows by class name.
TEST_F(ConsecutTest, ShellWindowsAreRegisteredByClassName) {
    struct Caso { const char *clase, *titulo; };
    for (const Caso& c : {Caso{"TFConsecut", "Registro de consecutivos"}, Caso{"Tftasacambiodia", "Tasa de cambio diaria"},
                          Caso{"Tfmonedas", "Monedas"}, Caso{"Tfnotasdoc", "Notas al documento"},
                          Caso{"Tfnvanotadoc", "Registrar Nota al documento"}}) {
        s.dm->tipo_documento = "21";
        s.dm->id_documento = "1";
        // These windows are never opened in the workspace, so TearDown would not close them; the
        // pointer destroys each one at the end of its turn.
        std::unique_ptr<QWidget> v(ventanas::cree(QString::fromLatin1(c.clase)));
        ASSERT_NE(v, nullptr) << c.clase;
        // Qt reports the nearest class that has the Q_OBJECT macro, so a window lacking it would
        // show its base class's name here.
        EXPECT_EQ(v->metaObject()->className(), QByteArray(c.clase));
        EXPECT_EQ(v->windowTitle(), QString::fromLatin1(c.titulo));
        EXPECT_EQ(ventanas::modo(QString::fromLatin1(c.clase)), ventanas::Modo::Hija);
    }
    EXPECT_TRUE(guion.texts().isEmpty());
}

} // namespace
