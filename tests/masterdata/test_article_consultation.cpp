// The article consultation and modification window, offscreen on the test company (and
// related companies for its replication).

#include "detail_fixture.h"

#include "masterdata/detalle_articulo.h"
#include "masterdata/editararti.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace shelltest;
using namespace mdtest;

namespace {

// Exercises TFEditararti: loading an article, moving between articles, the warnings on sensitive
// fields, saving, replicating and closing. consulte leaves a code in the shared articulo_elegido
// and opens the window, which loads that article; the tests then edit through d or the controls
// and press the window's keys. Saving leaves the window open and back in edit, so success is read
// from the database and from guion, not from the window closing. The derived fixture repeats this
// as a user with fewer rights.
struct ConsultationTest : DetalleTest {
    // Lets a derived fixture run the same helpers as another user.
    explicit ConsultationTest(const QString& usuario = QStringLiteral("ADMIN")) : DetalleTest(usuario) {}
    // Dataset of the window opened last. consulte sets it anew each time, so it must not be used
    // once that window has closed.
    ds::ClientDataset* d = nullptr;

    // Opens the window the way other parts of the program do, through the chosen code, which may
    // be a main code or a barcode. If no window results, d keeps its former value, so check the
    // returned pointer first.
    QPointer<TFEditararti> consulte(const char* codigo) {
        s.dm->articulo_elegido = QString::fromLatin1(codigo);
        auto w = abra<TFEditararti>(s);
        if (w) d = w->CArticulo;
        return w;
    }
    // Typed into the code box and left with Enter.
    static void teclee(TFEditararti* w, const char* texto) {
        w->ECodigo->setFocus();
        // Selects the code already there so that the typed one replaces it instead of being added
        // to it.
        w->ECodigo->selectAll();
        QTest::keyClicks(w->ECodigo, QString::fromLatin1(texto));
        pulse(w, Qt::Key_Return);
    }
    static void elija_lista(QComboBox* c, const char* codigo) {
        // The list shows descriptions and keeps the codes as item data, so the search goes by
        // data. The ASSERT leaves only this helper when a code is missing; the calling test
        // carries on.
        const int i = c->findData(QString::fromLatin1(codigo));
        ASSERT_GE(i, 0) << codigo;
        c->setCurrentIndex(i);
    }
    QString codigo() const { return d->field("ARTI_COD").asString(); }
    // A click on a button; the windows it closed are released.
    static void clic(QPushButton* b) {
        b->click();
        // A closed window is deleted through a deferred event, and no event loop is running here
        // to deliver it. Without this call the guarded pointers would still look alive after the
        // click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Tests may end with unsaved changes in an open window. Ending each one as cancelled skips the
    // closing question, and it has to happen before the base fixture takes the session down.
    void TearDown() override {
        for (kit::Window* w : s.principal->workspace()->children()) w->done(kit::Cancelled);   // never asks
        DetalleTest::TearDown();
    }
};

// USUARIO1 lacks the rights (COMPRAS, 0), (COMPRAS, 3) and (COMPRAS, 6).
struct ConsultationWithoutRightsTest : ConsultationTest {
    ConsultationWithoutRightsTest() : ConsultationTest(QStringLiteral("USUARIO1")) {}
};

// Follows one window through a barcode load, an unknown code, a scanned code and a save, checking
// at each step whether typed changes are kept or dropped.
TEST_F(ConsultationTest, LoadsByCodeOrBarcodeOnceAndRefusesUnknownCodes) {
    auto w = consulte("7701234000011");   // a barcode of 1001
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Consultar/Modificar artículo"));
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(530, 386)));
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    // The box shows the main code even though a barcode was asked for.
    EXPECT_EQ(w->ECodigo->text(), "1001");
    EXPECT_EQ(d->state(), ds::State::Edit);
    EXPECT_EQ(w->LRegistro->text(), "Registro: ");   // the demo leaves no audit rows
    EXPECT_EQ(w->GBNiveles->title(), "Nivel de stock");
    EXPECT_TRUE(w->EFecha->isReadOnly());
    EXPECT_TRUE(w->BReplica->isHidden());
    EXPECT_FALSE(w->CBExistencias->isEnabled());   // 1001 has movements
    EXPECT_EQ(w->CBGrupo->currentText(), QString::fromUtf8("Tornillería"));
    EXPECT_EQ(w->CBSubgrupo->currentText(), "Tornillos");
    EXPECT_EQ(w->CBSubmarca->currentText(), QString::fromUtf8("Línea industrial"));

    // A typed change survives leaving and re-entering the window.
    d->field("ARTI_DES") = "Tecleado";
    // No code is waiting in articulo_elegido this time, so activation has nothing to load and must
    // not read the article again over the typed text.
    w->runActivation();
    EXPECT_EQ(d->field("ARTI_DES").asString(), "Tecleado");
    teclee(w, "ZZ");
    EXPECT_EQ(guion.last(), QString::fromUtf8("Código ZZ no encontrado"));
    // After an unknown code the box goes back to the loaded article, and its unsaved description
    // stays.
    EXPECT_EQ(w->ECodigo->text(), "1001");
    EXPECT_EQ(d->field("ARTI_DES").asString(), "Tecleado");

    // A scanned code loads its article once; the changes of the other one are dropped.
    s.dm->articulo_elegido = "9001";
    w->runActivation();
    // Emptied once used; otherwise the next activation would load the article again and drop
    // whatever had been typed.
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(w->ECodigo->text(), "9001");
    EXPECT_EQ(codigo(), "9001");
    EXPECT_TRUE(w->CBExistencias->isEnabled());
    // The text "Tecleado" was dropped on changing article, not saved behind the user's back.
    EXPECT_EQ(valor("select arti_des from articulo where arti_cod = '1001'"),
              QString::fromUtf8("Tornillo hexagonal acero 1/4 x 2 pulg"));

    // After a save the line names the latest change.
    d->field("ARTI_DESCORTA") = "Corte";
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(valor("select arti_descorta from articulo where arti_cod = '9001'"), "Corte");
    // F2 stores and goes straight back to edit, so work can continue in the same window.
    EXPECT_EQ(d->state(), ds::State::Edit);
    EXPECT_TRUE(w->LRegistro->text().startsWith("Registro: " + QDate::currentDate().toString("yyyy-MM-dd") + "-"))
        << w->LRegistro->text().toStdString();
    // The only message of the whole test is the one about code ZZ.
    EXPECT_EQ(guion.shown().size(), 1);
}

// F5 goes forward and F4 back, saving first. The order is by description unless the search order
// names the code column.
TEST_F(ConsultationTest, MovesAfterSavingByTheSearchOrderAndBeepsAtTheEnd) {
    s.dm->orden_articulos = "CODIGO";   // only "ARTI_COD" moves by code
    auto w = consulte("1001");
    d->field("ARTI_DESCORTA") = "Cambio";
    // Saves the pending short description and then moves; both effects are checked next.
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(valor("select arti_descorta from articulo where arti_cod = '1001'"), "Cambio");
    EXPECT_EQ(codigo(), "1002");   // "Tuerca ..." follows "Tornillo ..."
    EXPECT_EQ(d->state(), ds::State::Edit);
    // 1002 is the last article by description, so this press beeps and stays.
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(guion.beeps(), 1);
    EXPECT_EQ(codigo(), "1002");
    pulse(w, Qt::Key_F4);
    EXPECT_EQ(codigo(), "1001");
    pulse(w, Qt::Key_F4);
    EXPECT_EQ(codigo(), "9001");   // "Servicio ..."

    // Lower case on purpose: the column name must be recognised whatever its case. The same key
    // now leads from 9001 to 9002, the next code.
    s.dm->orden_articulos = "arti_cod";
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(codigo(), "9002");
    pulse(w, Qt::Key_F5);
    // Beeps add up: one at the end by description, one at the end by code.
    EXPECT_EQ(guion.beeps(), 2);
    pulse(w, Qt::Key_F4);
    EXPECT_EQ(codigo(), "9001");

    // The quick search: Ctrl+F shows it, Enter saves and goes to the first description after
    // the text.
    pulse(w, QKeyCombination(Qt::ControlModifier, Qt::Key_F));
    ASSERT_FALSE(w->PBusqueda->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->EBusqueda);
    // Left unsaved so the search below can be seen to store it before leaving 9001.
    d->field("ARTI_DESCORTA") = "Antes de buscar";
    QTest::keyClicks(w->EBusqueda, "Martillo");
    pulse(w, Qt::Key_Return);
    // "Martillo de uña..." is the first description that sorts after the bare word "Martillo".
    EXPECT_EQ(codigo(), "2001");
    EXPECT_TRUE(w->PBusqueda->isHidden());
    EXPECT_EQ(valor("select arti_descorta from articulo where arti_cod = '9001'"), "Antes de buscar");
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

// Some changes on an article with movements are refused and others only warned of. The test tells
// the two apart by what is finally stored, and then checks how the bonus box picks its value.
TEST_F(ConsultationTest, GuardsOfStateVatFamilyGroupBrandAndTheBonus) {
    configure("FACTURACION", "ARTICULOS", "PERMITIR GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS", "SI");
    configure("FACTURACION", "ARTICULOS", "VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO", "2500");
    // Prepares the two articles for the loop further down: one with a bonus of its own, one with a
    // bonus of 0.
    db.exec("update articulo set arti_valorbono = 4000 where arti_cod = '1002'");
    db.exec("update articulo set arti_valorbono = 0 where arti_cod = '2001'");
    auto w = consulte("1001");   // stock and movements
    elija_lista(w->CBEstado, "I");
    EXPECT_EQ(guion.last(), TFEditararti::kInactivo);
    // This change is refused: the field and the list both return to the earlier state.
    EXPECT_EQ(d->field("ESAR_COD").asString(), "N");
    EXPECT_EQ(w->CBEstado->currentText(), "No Vender");
    // Only a warning: the new value stays and is stored by the F2 below.
    elija_lista(w->CBIva, "2");
    EXPECT_EQ(guion.last(), TFEditararti::kIvaMovimientos);
    int cajas = guion.shown().size();
    elija_lista(w->CBFamilia, "02");
    EXPECT_EQ(guion.shown().size(), cajas + 1);   // one warning, not one per cleared field
    EXPECT_EQ(guion.last(), TFEditararti::kClasificacionMovimientos);
    // Group and subgroup depend on the family, so a new family empties them and reloads the group
    // list.
    EXPECT_TRUE(d->field("GRIN_COD").isNull());
    EXPECT_TRUE(d->field("SGIN_COD").isNull());
    EXPECT_EQ(w->CBGrupo->count(), 1);
    elija_lista(w->CBMarca, "LBR");
    // The sub-brand depends on the brand and is emptied with it.
    EXPECT_TRUE(d->field("ARTI_SUBM").isNull());
    elija_lista(w->CBGrupo, "001");
    EXPECT_EQ(guion.last(), TFEditararti::kClasificacionMovimientos);
    cajas = guion.shown().size();
    pulse(w, Qt::Key_F2);
    // The state is still N, while VAT, family, group and brand were stored. Subgroup and sub-brand
    // are blank because nothing was chosen after they were emptied.
    EXPECT_EQ(lea("select esar_cod, taiv_cod, fain_cod, grin_cod, sgin_cod, marc_cod, arti_subm from articulo "
                  "where arti_cod = '1001'"),
              QStringList{"N|2|02|001||LBR|"});

    // The bonus: checking takes the default value unless the article has one.
    EXPECT_FALSE(w->CBBono->isChecked());
    EXPECT_FALSE(w->EValorbono->isEnabled());
    w->CBBono->click();
    // Article 1001 had no bonus, so checking the box brings in the configured 2500.
    EXPECT_EQ(d->field("ARTI_VALORBONO").asString(), "2500");
    EXPECT_TRUE(w->EValorbono->isEnabled());
    w->CBBono->click();
    // Entered while the box is unchecked; checking it again must keep 3000 and not fall back to
    // 2500.
    d->field("ARTI_VALORBONO") = 3000;
    w->CBBono->click();
    EXPECT_EQ(d->field("ARTI_VALORBONO").asString(), "3000");
    // Article 1002 holds 4000, so it loads checked and gets 4000 back after unchecking and
    // checking. Article 2001 holds 0, which counts as no bonus: it loads unchecked and takes 2500.
    for (auto [articulo, marcado, tras_marcar] : {std::tuple{"1002", true, "4000"}, std::tuple{"2001", false, "2500"}}) {
        SCOPED_TRACE(articulo);
        teclee(w, articulo);
        ASSERT_EQ(codigo(), articulo);
        EXPECT_EQ(w->CBBono->isChecked(), marcado);
        if (marcado) w->CBBono->click();   // unchecked first
        w->CBBono->click();
        EXPECT_EQ(d->field("ARTI_VALORBONO").asString(), tras_marcar);
    }

    // Loading and moving warn of nothing; an article without movements changes silently.
    EXPECT_EQ(guion.shown().size(), cajas);
    teclee(w, "9001");
    elija_lista(w->CBFamilia, "01");
    elija_lista(w->CBGrupo, "002");
    // The group is emptied here as well; only the warning depends on the article having movements.
    elija_lista(w->CBFamilia, "02");
    EXPECT_TRUE(d->field("GRIN_COD").isNull());
    EXPECT_EQ(guion.shown().size(), cajas) << guion.last().toStdString();
}

// Under immediate replication, a change stored by a detail window ties the user to the article
// until a save here. A typed code, a scanned code and the exit button are each held back, while F5
// gets through because it saves first.
TEST_F(ConsultationTest, ADetailWindowsChangeHoldsTheArticleUntilItIsSavedUnderImmediateReplication) {
    Relacionadas r{s};   // immediate, no related company
    auto w = consulte("1001");
    d->field("ARTI_DES") = "Tecleado";
    // What the prices window stores, then its mark.
    db.exec("update articulo set arti_precio = 777 where arti_cod = '1001'");
    // The mark makes the next activation read the stored article again; without it the new price
    // would go unnoticed.
    fdmArt->articulo_modificado = true;
    w->runActivation();
    // The reread merges: the price comes from the database while the description typed here stays.
    EXPECT_EQ(d->field("ARTI_PRECIO").asString(), "777");
    EXPECT_EQ(d->field("ARTI_DES").asString(), "Tecleado");
    EXPECT_EQ(d->state(), ds::State::Edit);

    teclee(w, "2001");
    EXPECT_EQ(guion.last(), TFEditararti::kNoReplicado);
    EXPECT_EQ(w->ECodigo->text(), "1001");
    s.dm->articulo_elegido = "2001";
    w->runActivation();
    EXPECT_EQ(codigo(), "1001");
    // The code is used up even when refused, so it cannot load the other article at some later
    // activation.
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    const int cajas = guion.shown().size();
    clic(w->BSalir);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), cajas + 1);
    EXPECT_EQ(guion.last(), TFEditararti::kNoReplicado);

    // F5 saves first, so it moves.
    pulse(w, Qt::Key_F5);
    // The save clears the mark, and that is what lets F5 go on to 1002.
    EXPECT_FALSE(fdmArt->articulo_modificado);
    EXPECT_EQ(codigo(), "1002");
    // The typed description was stored without overwriting the price the other window had saved.
    EXPECT_EQ(lea("select arti_des, arti_precio from articulo where arti_cod = '1001'"), QStringList{"Tecleado|777"});

    // Without immediate replication the mark holds nothing back.
    r.modo("SI", "PERIODICA");
    fdmArt->articulo_modificado = true;
    teclee(w, "2001");
    EXPECT_EQ(codigo(), "2001");
    // Raised again so that leaving is tested with the mark set, whatever the move just before did
    // to it.
    fdmArt->articulo_modificado = true;
    clic(w->BSalir);
    EXPECT_TRUE(w.isNull());
}

// Distinguishes changes still being typed from changes already posted whose save was refused. Esc
// drops the first kind only; the second kind makes the exit button ask.
TEST_F(ConsultationTest, EscAndTheClosingQuestionAfterARefusedSave) {
    auto w = consulte("1001");
    // With nothing changed, Esc closes at once and asks nothing.
    pulse(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());

    w = consulte("1001");
    d->field("ARTI_DES") = "Con familia borrada";
    d->field("FAIN_COD") = "ZZ";   // a family another user deleted
    // Assigning the family already raises the movements warning, so this is box one and the
    // refused save below is box two.
    ASSERT_EQ(guion.last(), TFEditararti::kClasificacionMovimientos);
    pulse(w, Qt::Key_F2);
    ASSERT_EQ(guion.shown().size(), 2);   // the refusal, from the error sink
    // The changes were posted to the dataset but not stored. They stay pending, and the row is
    // open for editing again.
    EXPECT_TRUE(w->pendiente());
    EXPECT_EQ(d->state(), ds::State::Edit);
    EXPECT_EQ(d->field("ARTI_DES").asString(), "Con familia borrada");
    // Nothing moves while it waits.
    pulse(w, Qt::Key_F5);
    EXPECT_EQ(codigo(), "1001");
    // F5 tries to save before moving, is refused again and shows a third box.
    EXPECT_EQ(guion.shown().size(), 3);

    // Esc drops what was typed since, and stays.
    d->field("ARTI_DESCORTA") = "Suelto";
    pulse(w, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(d->state(), ds::State::Edit);
    // The short description was typed after the refused save, so Esc takes it back to the loaded
    // text. The long one had been posted by F2 and stays.
    EXPECT_EQ(d->field("ARTI_DESCORTA").asString(), "Tornillo hex 1/4x2");
    EXPECT_EQ(d->field("ARTI_DES").asString(), "Con familia borrada");

    // Answers the closing question with no, which must keep the window; the yes further down
    // discards the pending changes.
    guion.no();
    clic(w->BSalir);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.last(), TFEditararti::kSalir);
    guion.yes();
    clic(w->BSalir);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select arti_des from articulo where arti_cod = '1001'"),
              QString::fromUtf8("Tornillo hexagonal acero 1/4 x 2 pulg"));
}

// Sets up two related companies, one holding the article and one not. It covers the sending that
// follows a save and the sending on demand, which must ignore whatever is typed but unsaved.
TEST_F(ConsultationTest, SavingReplicatesTheChangedArticleAndReplicaSendsOnlyWhatIsStored) {
    Relacionadas r{s};
    r.agregue("002", "Sucursal norte");
    r.agregue("003", "Sucursal sur");
    // Makes company 003 the one that lacks the article; a change must not create it there.
    r.base("003")->exec("delete from articulo where arti_cod = '9001'");
    auto w = consulte("9001");
    // The replica button appears because related companies exist; without them it is hidden, as in
    // the first test.
    ASSERT_FALSE(w->BReplica->isHidden());
    d->field("ARTI_DES") = "Guardado";
    pulse(w, Qt::Key_F2);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(r.valor("002", "select arti_des from articulo where arti_cod = '9001'").toString(), "Guardado");
    // The company lacking the article keeps its journal row and gets nothing.
    EXPECT_EQ(r.diario(), QStringList{"A|9001|003|" + s.layout.location()});
    // Not even the accounting row may be created where the article itself is missing.
    EXPECT_EQ(r.valor("003", "select count(*) from contabil_articulo where arti_cod = '9001'").toInt(), 0);
    EXPECT_EQ(r.valor("002", "select count(*) from contabil_articulo where arti_cod = '9001'").toInt(), 1);

    // On demand, without saving, whatever the mode: what is stored travels.
    r.modo("SI", "PERIODICA");
    db.exec("delete from replica_articulo_estado");
    // Makes company 002 differ from the stored article, so finding "Guardado" there again proves
    // that the key sent something.
    r.base("002")->exec("update articulo set arti_des = 'Otra' where arti_cod = '9001'");
    d->field("ARTI_DES") = "Sin guardar";
    pulse(w, QKeyCombination(Qt::AltModifier, Qt::Key_F8));
    EXPECT_EQ(r.valor("002", "select arti_des from articulo where arti_cod = '9001'").toString(), "Guardado");
    EXPECT_EQ(valor("select arti_des from articulo where arti_cod = '9001'"), "Guardado");
    // The unsaved text neither travelled nor was stored, and it is still on screen.
    EXPECT_EQ(d->field("ARTI_DES").asString(), "Sin guardar");
    EXPECT_EQ(r.diario(), QStringList{"A|9001|003|" + s.layout.location()});
}

// Refusals for lack of rights, which unlike a save refused by the database leave nothing pending:
// the typed change is dropped at once.
TEST_F(ConsultationWithoutRightsTest, SaveQuickSearchPricesAndAssemblyAreRefused) {
    // Read before any edit, as the reference for everything that must remain unchanged.
    const QString guardada = valor("select arti_des from articulo where arti_cod = '1001'");
    auto w = consulte("1001");
    d->field("ARTI_DES") = "Sin derecho";
    pulse(w, Qt::Key_F2);
    EXPECT_EQ(guion.last(), TMarcoDetalle::kSinAcceso);
    EXPECT_EQ(d->state(), ds::State::Edit);
    // The refused save puts the stored description back in place of the typed one.
    EXPECT_EQ(d->field("ARTI_DES").asString(), guardada);

    // The quick search saves as F2 does: refused, nothing stored, and it moves on.
    pulse(w, QKeyCombination(Qt::ControlModifier, Qt::Key_F));
    d->field("ARTI_DES") = "Tampoco";
    QTest::keyClicks(w->EBusqueda, "Martillo");
    pulse(w, Qt::Key_Return);
    EXPECT_EQ(guion.last(), TMarcoDetalle::kSinAcceso);
    // The lack of rights stops the save but not the search, so the window still goes to the
    // hammer.
    EXPECT_EQ(codigo(), "2001");
    EXPECT_EQ(valor("select arti_des from articulo where arti_cod = '1001'"), guardada);

    const int cajas = guion.shown().size();
    pulse(w, Qt::Key_F9);
    EXPECT_EQ(guion.last(), TfdmArt::kSinAccesoPrecios);
    pulse(w, Qt::Key_F12);
    // F9 gives one message and F12 none, so the count rises by one for the two keys.
    EXPECT_EQ(guion.shown().size(), cajas + 1);
    // Only the consultation window is open: neither key opened another one.
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    EXPECT_EQ(valor("select count(*) from auditoria where tido_cod = 101"), "0");
}

} // namespace
