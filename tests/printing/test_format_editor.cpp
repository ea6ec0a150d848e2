// The print-format editor on the session's company database: the list of the purchasing
// formats with delete and copy, the new and the modify windows, the picture of an element
// and the test print.

#include "../purchasing/purchase_fixture.h"
#include "editor_fixture.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/form.h"
#include "platform/kit/statusbar.h"
#include "platform/page/printers.h"
#include "printing/defformato.h"
#include "printing/formatos.h"
#include "printing/impresion_compras.h"
#include "printing/moverforma.h"
#include "purchasing/fdmcmp.h"
#include "sesion.h"
#include "shell/fdm.h"
#include "shell/panel_imagen.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/opening.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace shelltest;
using editor::cuente;
using editor::filas;
using editor::formato;

namespace {

// Drives the format list, the new window and the modify window through clicks and key presses,
// then checks both the widgets and the rows that reached the tables. The windows take the format
// to work on from `s.dm->formato_tipo` and `formato_prefijo`, so a case writes or selects the
// format before it opens one. Questions, messages and file dialogs go through `guion`, which is
// given its answers before the step that needs them and keeps what was shown. Windows close by
// deferred deletion, so events must run before a case can tell whether one is gone.
struct EditorTest : WindowTest {
    // Bound when the fixture is constructed, so `s.dm` has to exist by then; the cases use it for
    // the same database that the windows write to.
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        // The editor's cases write every format they list: the demo's go first.
        db.exec("delete from formatos");
        // Type 22 gets two prefixes besides the 0000 and DEMO it already has, which is why the
        // prefix drop-downs below hold four entries.
        for (const char* pref : {"0001", "0002"})
            db.exec("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
                    "values (22, ?, '000001', 'N', 'N', 'S', 0)",
                    {QString::fromLatin1(pref)});
    }

    // Windows opened by name, once events ran.
    template <class W>
    W* abierta() {
        // `processEvents` alone leaves deferred deletions pending, so they are sent explicitly.
        // Without that a window that has just closed could still be among the children and be
        // returned as open.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The first window of the class wins and null means none is open; cases that expect a
        // window close the previous one of its class first.
        for (kit::Window* w : s.principal->workspace()->children())
            if (auto* x = qobject_cast<W*>(w)) return x;
        return nullptr;
    }
    // The cast is unchecked, so `w` must really be a `kit::Window`. The deletion is carried out
    // before returning, and callers must not use the pointer afterwards.
    void cierre(QWidget* w) {
        static_cast<kit::Window*>(w)->done(kit::Cancelled);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads the cells of the grid, not the table, so a stale list shows up as a difference.
    // Columns 0 and 2 are joined, giving for example "21/0000"; column 1 holds the name of the
    // type.
    QStringList lista(Tfformatos* w) {
        QStringList r;
        for (int i = 0; i < w->resultado->rowCount(); ++i)
            r << w->DBGridEh1->cellText(i, 0) + '/' + w->DBGridEh1->cellText(i, 2);
        return r;
    }
    // Needed before testing a `QPointer` for null, because a closed window lives on until its
    // deferred deletion is delivered.
    void procese() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The key is set before the window is opened because the window looks for its format while
    // opening. The `QPointer` turns null by itself when the window is destroyed, which is how the
    // cases detect closing.
    QPointer<Tfmodformato> modifique(int tipo, const QString& prefijo) {
        s.dm->formato_tipo = QString::number(tipo);
        s.dm->formato_prefijo = prefijo;
        return abra<Tfmodformato>(s);
    }
};

// ---------------------------------------------------------------- list

TEST_F(EditorTest, ListShowsPurchasingFormatsOnlyAndOpensTheEditors) {
    formato(db, 21, "0000");
    formato(db, 11, "0000");   // an inventory type: not listed
    // The main menu's entry opens the list.
    auto* entrada = s.principal->findChild<QAction*>("Formatosimpresion1");
    // A missing menu entry must end the case here, since the next line dereferences it.
    ASSERT_NE(entrada, nullptr);
    entrada->trigger();
    QPointer<Tfformatos> w = abierta<Tfformatos>();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Formatos de impresión");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(425, 250)));
    EXPECT_EQ(lista(w), QStringList{"21/0000"});
    EXPECT_EQ(w->DBGridEh1->cellText(0, 1), "Factura de compra");
    EXPECT_TRUE(w->DBGridEh1->isReadOnly());

    // Read again on activation.
    formato(db, 23, "0000");
    w->runActivation();
    EXPECT_EQ(lista(w), (QStringList{"21/0000", "23/0000"}));

    // Keys with Shift, Ctrl or Alt held do nothing.
    tecla(w->DBGridEh1, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(abierta<Tfnvoformato>(), nullptr);
    tecla(w->DBGridEh1, Qt::Key_F5);
    ASSERT_NE(abierta<Tfnvoformato>(), nullptr);
    cierre(abierta<Tfnvoformato>());

    // Makes 23/0000 the current row. F4 must then hand over type 23, and the later double click on
    // row 0 must move to 21 by itself.
    w->resultado->last();
    tecla(w->DBGridEh1, Qt::Key_F4);
    auto* m = abierta<Tfmodformato>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(s.dm->formato_tipo, "23");
    EXPECT_EQ(s.dm->formato_prefijo, "0000");
    EXPECT_EQ(m->EDocumento->text(), "Orden de compra");
    cierre(m);
    doble_clic(w->DBGridEh1, 0, 1);
    m = abierta<Tfmodformato>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EPrefijo->text(), "0000");
    // Still "23" here would mean that the double click opened the row that was current before, not
    // the one clicked.
    EXPECT_EQ(s.dm->formato_tipo, "21");
    cierre(m);
}

TEST_F(EditorTest, DeleteAsksWithTheTypeAndPrefixAndTakesItemsAndElements) {
    formato(db, 22, "0001");
    auto w = abra<Tfformatos>(s);
    // The answer is queued before the key press because the question is answered while F3 is being
    // handled.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Esta seguro de borrar el formato de Remisión de proveedor 0001?");
    // After a No the format is still stored, so the same row serves for the Yes below.
    EXPECT_EQ(cuente(db, "formatos", 22, "0001"), 1);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(cuente(db, "formatos", 22, "0001"), 0);
    // Items and elements are counted separately because they live in their own tables and would
    // otherwise stay behind under a prefix without a format.
    EXPECT_EQ(cuente(db, "formato_datos", 22, "0001"), 0);
    EXPECT_EQ(cuente(db, "formato_lineas", 22, "0001"), 0);
    EXPECT_TRUE(lista(w).isEmpty());
    // Nothing to delete: no question.
    tecla(w->DBGridEh1, Qt::Key_F3);
    // Both queued answers, the No and the Yes, have been used up by the two questions.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(EditorTest, CopyGivesTheOtherPrefixEveryRowAndColumnInOneStep) {
    // Three items numbered 10, 20 and 30 and two elements numbered 7 and 14: the gaps show whether
    // a copy keeps the numbers or counts again from 1.
    formato(db, 22, "0001", 3, 2);
    auto w = abra<Tfformatos>(s);
    // F2 with an empty drop-down copies nothing.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(lista(w), QStringList{"22/0001"});

    // F8 shows the copy panel and fills its drop-down, so the prefix can be chosen only after this
    // key.
    tecla(w->DBGridEh1, Qt::Key_F8);
    ASSERT_TRUE(w->PCopiar->isVisible());
    ASSERT_EQ(w->CBPrefijo->count(), 4);   // 0000, 0001, 0002 and the demo's DEMO
    w->CBPrefijo->setCurrentText("0002");
    w->BCopiar->click();
    EXPECT_FALSE(w->PCopiar->isVisible());
    EXPECT_EQ(lista(w), (QStringList{"22/0001", "22/0002"}));
    // `filas` leaves the prefix out of its text, so the rows of two prefixes can be compared
    // directly and any other column that differs makes the lists unequal.
    EXPECT_EQ(filas(db, "formatos", "tido_cod", 22, "0002"), filas(db, "formatos", "tido_cod", 22, "0001"));
    const QStringList datos = filas(db, "formato_datos", "dafo_item", 22, "0002");
    EXPECT_EQ(datos, filas(db, "formato_datos", "dafo_item", 22, "0001"));
    ASSERT_EQ(datos.size(), 3);
    // The rows come ordered by item, so index 2 is item 30. The closing bar is part of the search
    // text so that a longer number starting with 30 would not match.
    EXPECT_TRUE(datos[2].contains("DAFO_ITEM=30|")) << datos[2].toStdString();
    // Page 2 and justification D are values that a newly entered row does not get (it has page 1
    // and null). A copy that skipped these columns would therefore be noticed, which the
    // comparison alone would not show if the source lacked them.
    EXPECT_TRUE(datos[0].contains("DAFO_PAGINA=2")) << datos[0].toStdString();
    EXPECT_TRUE(datos[0].contains("DAFO_JUSTIFICA=D")) << datos[0].toStdString();
    const QStringList lineas = filas(db, "formato_lineas", "foli_item", 22, "0002");
    EXPECT_EQ(lineas, filas(db, "formato_lineas", "foli_item", 22, "0001"));
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[1].contains("FOLI_ITEM=14|")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].contains("FOLI_PAGINA=2")) << lineas[1].toStdString();

    // Onto a prefix that has a format (the panel hidden, F2 still copies): told before
    // anything runs, and nothing is copied.
    formato(db, 22, "0000", 1, 1);
    // The 0000 format was written by SQL behind the open list, so the list is read again and 0001
    // is then made current as the source of the copy.
    w->relea("TIDO_COD;PREF_PRE");
    ASSERT_TRUE(w->resultado->locate("PREF_PRE", "0001"));
    tecla(w->DBGridEh1, Qt::Key_F8);
    w->CBPrefijo->setCurrentText("0000");
    // Cancelling hides the panel but leaves 0000 chosen in the drop-down, and F2 works from that
    // choice.
    w->BCancelarCopia->click();
    EXPECT_FALSE(w->PCopiar->isVisible());
    const int antes = guion.shown().size();
    tecla(w->DBGridEh1, Qt::Key_F2);
    // Exactly one more message: the refusal comes from the check made beforehand, with no database
    // error after it.
    ASSERT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(guion.last(), "Ya existe un formato para ese documento. Use la opción de modificar.");
    // The target keeps its own single item. Had the copy run even in part, items of the three in
    // 0001 would have been added or an error shown.
    EXPECT_EQ(cuente(db, "formato_datos", 22, "0000"), 1);
    EXPECT_EQ(cuente(db, "formato_lineas", 22, "0000"), 1);
    EXPECT_EQ(lista(w), (QStringList{"22/0000", "22/0001", "22/0002"}));
}

// ---------------------------------------------------------------- new format

TEST_F(EditorTest, NewFormatTakesTypeAndPrefixAndRefusesOneThatExists) {
    formato(db, 22, "0001");
    // Installed before the window opens, so the drop-down holds exactly these two names whatever
    // printers the machine running the test has.
    page::PrinterScript impresoras;
    impresoras.install("Laser oficina").install("Matriz bodega");
    auto w = abra<Tfnvoformato>(s);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Definición de formatos documentos");
    EXPECT_EQ(w->CBImpresora->count(), 2);
    EXPECT_EQ(w->CBImpresora->itemText(1), "Matriz bodega");
    // The window starts on a new record that is not stored yet; nothing reaches the tables before
    // the save.
    EXPECT_EQ(w->CFormato->state(), ds::State::Insert);
    // Only the purchasing types are offered.
    for (const char* tipo : {"21", "22", "23", "24", "25"}) EXPECT_GE(w->CBDocumento->findData(tipo), 0) << tipo;
    for (const char* tipo : {"11", "31", "999"}) EXPECT_EQ(w->CBDocumento->findData(tipo), -1) << tipo;

    // Choosing the type fills the prefix drop-down and preselects 0000, in the record as well as
    // on screen.
    w->CBDocumento->setCurrentIndex(w->CBDocumento->findData("22"));
    EXPECT_EQ(w->CBPrefijo->count(), 4);   // with the demo's DEMO
    EXPECT_EQ(w->CFormato->field("PREF_PRE").asString(), "0000");
    EXPECT_EQ(w->CBPrefijo->currentText(), "0000");
    // 0001 already has a format, so the choice is undone on both sides: the field goes back to
    // null and the drop-down to no selection. If only one were cleared, the screen and the record
    // would disagree.
    w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("0001"));
    EXPECT_EQ(guion.last(), "Ya existe un formato para ese documento. Use la opción de modificar.");
    EXPECT_TRUE(w->CFormato->field("PREF_PRE").isNull());
    EXPECT_EQ(w->CBPrefijo->currentIndex(), -1);

    // Without a prefix the save is refused and the window stays.
    const int antes = guion.shown().size();
    w->BGrabar->click();
    procese();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), antes + 1);
    EXPECT_TRUE(guion.last().contains("Prefijo")) << guion.last().toStdString();
    EXPECT_EQ(cuente(db, "formatos", 22, "0002"), 0);
    // F2 is no key of this window.
    w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("0002"));
    // 0002 is free and chosen at this point, so a save would succeed. The count staying at 0
    // therefore shows that the key did nothing, not that a save was refused.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(cuente(db, "formatos", 22, "0002"), 0);
}

TEST_F(EditorTest, ATypeWithoutPrefixesClosesTheNewWindow) {
    // The type belongs to the COMPRAS module, so it is offered, but it has no row in `prefijos`.
    // It is inserted before the window opens so that the list of types includes it.
    db.exec("insert into tipo_documento (tido_cod, tido_nomcorto, tido_nomlargo, tido_modulo) "
            "values (998, 'SINPREF', 'Tipo sin prefijos', 'COMPRAS')");
    auto w = abra<Tfnvoformato>(s);
    w->CBDocumento->setCurrentIndex(w->CBDocumento->findData("998"));
    EXPECT_EQ(guion.last(), "Debe crear antes los prefijos para el tipo de documento.");
    // The message is there right after the choice, but the window is gone only once the pending
    // events have run.
    procese();
    EXPECT_TRUE(w.isNull());
}

TEST_F(EditorTest, NewFormatIsStoredWithItsRowsAndTheirDefaultsInOneApply) {
    auto w = abra<Tfnvoformato>(s);
    w->CBDocumento->setCurrentIndex(w->CBDocumento->findData("22"));
    w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("0002"));
    // The name is typed, not picked: the drop-down accepts a printer that is not in its list, and
    // the text is stored as written.
    w->CBImpresora->setEditText("Laser de red");
    w->CBFuente->setEditText("Courier New");
    auto* tamano = qobject_cast<QLineEdit*>(w->campos->editor("FORM_FSIZE"));
    tamano->setText("11");
    w->CBPaginas->setChecked(true);
    // Puts the typed values into the header record. The rows inserted next take their font and
    // size from it, so without this step Courier New and 11 might not reach them.
    ASSERT_TRUE(w->campos->commit());

    for (int i = 0; i < 2; ++i) {
        // Numbering starts at 1 in an empty format: the first pass gets item 1 and the second item
        // 2.
        w->DBNavigator1->click(kit::NavInsert);
        EXPECT_EQ(w->CFormadatos->field("DAFO_ITEM").asInt(), i + 1);
        EXPECT_EQ(w->CFormadatos->field("DAFO_INI").asInt(), 1);
        EXPECT_EQ(w->CFormadatos->field("DAFO_FONT").asString(), "Courier New");
        EXPECT_EQ(w->CFormadatos->field("DAFO_FSIZE").asInt(), 11);
        EXPECT_EQ(w->CFormadatos->field("DAFO_REPITE").asString(), "N");
        EXPECT_EQ(w->CFormadatos->field("DAFO_IMPRIME").asString(), "S");
        EXPECT_EQ(w->CFormadatos->field("DAFO_LIQUIDA").asString(), "N");
        w->CFormadatos->field("DAFO_DATO") = i ? "NUMERO" : "FECHA";
        w->CFormadatos->post();
    }
    w->DBNavigator2->click(kit::NavInsert);
    EXPECT_EQ(w->CFormalineas->field("FOLI_ITEM").asInt(), 1);
    EXPECT_EQ(w->CFormalineas->field("FOLI_TIPO").asString(), "T");
    // The field stores the code T while the grid shows the word for it, so both are checked.
    // `recNo` serves directly as the grid's row.
    EXPECT_EQ(w->DBGridEh2->cellText(w->CFormalineas->recNo(), 0), "Texto");
    EXPECT_EQ(w->CFormalineas->field("FOLI_FONT").asString(), "Courier New");
    EXPECT_EQ(w->CFormalineas->field("FOLI_FSIZE").asInt(), 11);
    EXPECT_EQ(w->CFormalineas->field("FOLI_LIQUIDA").asString(), "N");
    w->CFormalineas->field("FOLI_CADENA") = "Remisión";
    w->CFormalineas->post();

    w->BGrabar->click();
    procese();
    EXPECT_TRUE(w.isNull());
    // In SQL, joining with a null gives null, so a single column left empty would blank the whole
    // text and fail the comparison.
    EXPECT_EQ(db.scalar("select form_impre || '/' || form_font || '/' || form_fsize || '/' || form_paginas "
                        "from formatos where tido_cod = 22 and pref_pre = '0002'")
                  .toString(),
              "Laser de red/Courier New/11/S");
    // The whole row is spelled out, so columns nobody filled in must be stored as null and the
    // page must be 1 although the case never sets it.
    EXPECT_EQ(filas(db, "formato_datos", "dafo_item", 22, "0002"),
              (QStringList{"TIDO_COD=22|DAFO_ITEM=1|DAFO_DATO=FECHA|DAFO_IMPRIME=S|DAFO_POSX=<null>|DAFO_POSY=<null>|"
                           "DAFO_INI=1|DAFO_LONG=<null>|DAFO_FORMATO=<null>|DAFO_REPITE=N|DAFO_FONT=Courier New|"
                           "DAFO_FSIZE=11|DAFO_LIQUIDA=N|DAFO_POSYVAR=<null>|DAFO_CORTARPALABRAS=<null>|"
                           "DAFO_JUSTIFICA=<null>|DAFO_PAGINA=1",
                           "TIDO_COD=22|DAFO_ITEM=2|DAFO_DATO=NUMERO|DAFO_IMPRIME=S|DAFO_POSX=<null>|DAFO_POSY=<null>|"
                           "DAFO_INI=1|DAFO_LONG=<null>|DAFO_FORMATO=<null>|DAFO_REPITE=N|DAFO_FONT=Courier New|"
                           "DAFO_FSIZE=11|DAFO_LIQUIDA=N|DAFO_POSYVAR=<null>|DAFO_CORTARPALABRAS=<null>|"
                           "DAFO_JUSTIFICA=<null>|DAFO_PAGINA=1"}));
    EXPECT_EQ(db.scalar("select foli_cadena || '/' || foli_tipo || '/' || foli_pagina from formato_lineas "
                        "where tido_cod = 22 and pref_pre = '0002' and foli_item = 1")
                  .toString(),
              "Remisión/T/1");
}

TEST_F(EditorTest, AFormatStoredMeanwhileFailsTheSaveAndKeepsEverythingTyped) {
    auto w = abra<Tfnvoformato>(s);
    w->CBDocumento->setCurrentIndex(w->CBDocumento->findData("22"));
    w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("0001"));
    w->DBNavigator1->click(kit::NavInsert);
    w->CFormadatos->field("DAFO_DATO") = "TOTAL";
    w->CFormadatos->post();
    w->DBNavigator2->click(kit::NavInsert);
    w->CFormalineas->field("FOLI_CADENA") = "Firma";
    w->CFormalineas->post();
    // Written after the prefix was chosen, so the check made at that moment has already passed and
    // only the save can find the duplicate. It has no items or elements, so any row found under
    // 0001 later would come from the failed save.
    formato(db, 22, "0001", 0, 0);   // another user

    const int antes = guion.shown().size();
    w->BGrabar->click();
    procese();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(guion.last(), "Ya existe el registro en la tabla FORMATOS");
    // The typed rows must survive the failure in the window, and `hasChanges` must still be true,
    // or the second save would have nothing to send.
    EXPECT_EQ(w->CFormadatos->rowCount(), 1);
    EXPECT_EQ(w->DBGridEh1->cellText(0, 0), "TOTAL");
    EXPECT_EQ(w->DBGridEh2->cellText(0, 5), "Firma");
    EXPECT_TRUE(w->CFormato->hasChanges());
    EXPECT_EQ(cuente(db, "formato_datos", 22, "0001"), 0);

    // Another prefix, and the same rows are stored.
    w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("0002"));
    w->BGrabar->click();
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(cuente(db, "formato_datos", 22, "0002"), 1);
    EXPECT_EQ(cuente(db, "formato_lineas", 22, "0002"), 1);
}

TEST_F(EditorTest, NumberColumnsTakeNumbersOnly) {
    auto w = abra<Tfnvoformato>(s);
    w->CBDocumento->setCurrentIndex(w->CBDocumento->findData("22"));
    w->DBNavigator1->click(kit::NavInsert);
    auto* m = w->DBGridEh1->model();
    const int fila = w->CFormadatos->recNo();
    // These grid columns are bound to number fields. For "12a" the model must refuse the whole
    // text and leave the field alone, rather than keep the leading 12.
    for (int col : {2, 3, 4, 5, 9}) {
        ds::Field& f = w->CFormadatos->field(w->DBGridEh1->column(col).fieldName());
        const fb::Value antes = f.value();
        EXPECT_FALSE(m->setData(m->index(fila, col), "12a", Qt::EditRole)) << col;
        EXPECT_EQ(f.value(), antes) << col;
    }
    // Column 2 is DAFO_POSX, which shows that the refusal above came from the text and not from a
    // cell that cannot be edited.
    EXPECT_TRUE(m->setData(m->index(fila, 2), "120", Qt::EditRole));
    EXPECT_EQ(w->CFormadatos->field("DAFO_POSX").asInt(), 120);
}

// ---------------------------------------------------------------- pictures

TEST_F(EditorTest, APictureElementLoadsBitmapsAndRefusesOtherFiles) {
    formato(db, 22, "0001", 0, 1);
    // The one element of the format, number 7, becomes a picture without an image; number 20,
    // added next, is the text element to compare it with.
    db.exec("update formato_lineas set foli_tipo = 'G', foli_imagen = null where tido_cod = 22 and pref_pre = '0001'");
    db.exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_cadena) "
            "values (22, '0001', 20, 'T', 'Z texto')");
    const QString bmp = s.directorio.path() + "/logo.bmp";
    // Plain text under a bitmap's extension, so it can be refused only by looking at the content.
    const QString txt = s.directorio.path() + "/notas.bmp";
    {
        // The inner block ends the life of `f`, which closes and flushes the file before the
        // window reads it.
        QImage i(8, 6, QImage::Format_RGB32);
        i.fill(Qt::blue);
        ASSERT_TRUE(i.save(bmp, "BMP"));
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy una imagen");
    }
    auto w = modifique(22, "0001");
    ASSERT_FALSE(w.isNull());
    // A text element: the cell is edited, no panel.
    ASSERT_TRUE(w->CFormalineas->locate("FOLI_ITEM", 20));
    doble_clic(w->DBGridEh2, w->CFormalineas->recNo(), 1);
    EXPECT_TRUE(w->PGrafico->isHidden());
    ASSERT_TRUE(w->CFormalineas->locate("FOLI_ITEM", 7));
    doble_clic(w->DBGridEh2, w->CFormalineas->recNo(), 1);
    ASSERT_TRUE(w->PGrafico->isVisible());

    // The file is queued first because the click opens the file dialog and takes its answer at
    // once.
    guion.file(txt);
    QTest::mouseClick(w->PGrafico->Imagen, Qt::LeftButton);
    // Two entries were added by the click: the file dialog, now second to last, and the refusal
    // after it.
    EXPECT_EQ(guion.shown()[guion.shown().size() - 2].text, "Abrir imagen");
    EXPECT_EQ(guion.last(), "El archivo " + txt + " no es una imagen válida.");
    EXPECT_TRUE(w->CFormalineas->field("FOLI_IMAGEN").isNull());

    guion.file(bmp, "Archivos de mapas de bits (*.bmp)");
    QTest::mouseClick(w->PGrafico->Imagen, Qt::LeftButton);
    EXPECT_FALSE(w->PGrafico->Imagen->pixmap().isNull());
    // Closes only the panel. The picture stays in the element's record until F2 saves the format.
    w->BContinuar->click();
    EXPECT_TRUE(w->PGrafico->isHidden());
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored bytes must equal the file's, so the picture is kept as it was read and not
    // encoded again.
    EXPECT_EQ(db.scalar("select foli_imagen from formato_lineas where tido_cod = 22 and pref_pre = '0001' "
                        "and foli_item = 7")
                  .toBytes(),
              f.readAll());
}

// ---------------------------------------------------------------- modify

TEST_F(EditorTest, ModifyWindowEditsTheHandedFormatAndNumbersNewRowsAfterTheHighest) {
    formato(db, 22, "0001", 3, 2);   // items 10, 20, 30; elements 7, 14
    page::PrinterScript impresoras;
    impresoras.install("Laser oficina");
    auto w = modifique(22, "0001");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(s.dm->formato_tipo, "22");   // never cleared
    EXPECT_EQ(w->EDocumento->text(), "Remisión de proveedor");
    EXPECT_TRUE(w->EDocumento->isReadOnly() && w->EPrefijo->isReadOnly());
    // The highest numbers in use, not the row counts: with items 10, 20 and 30 the next is 31,
    // where counting rows would give 4.
    EXPECT_EQ(w->ultimo_dato, 30);
    EXPECT_EQ(w->ultima_linea, 14);
    // The stored printer stays shown even when this machine has no such printer.
    EXPECT_EQ(w->CBImpresora->currentText(), "Laser");
    EXPECT_EQ(w->CBImpresora->count(), 1);
    EXPECT_EQ(w->CFormadatos->rowCount(), 3);
    EXPECT_EQ(w->DBGridEh1->cellText(0, 0), "DATO 1");
    // Filter rows, title sorting and movable columns.
    w->CBFiltrar2->setChecked(true);
    EXPECT_TRUE(w->DBGridEh2->filterRowVisible());
    EXPECT_EQ(w->DBGridEh1->titleClick(), kit::TitleClick::LocalSort);
    EXPECT_TRUE(w->DBGridEh1->horizontalHeader()->sectionsMovable());
    w->CBFiltrar2->setChecked(false);

    w->DBNavigator1->click(kit::NavInsert);
    EXPECT_EQ(w->CFormadatos->field("DAFO_ITEM").asInt(), 31);
    // The default comes from the stored header of this format, not from a fixed value of the
    // window.
    EXPECT_EQ(w->CFormadatos->field("DAFO_FONT").asString(), "Arial");
    w->CFormadatos->field("DAFO_DATO") = "NIT";
    w->CFormadatos->post();
    w->DBNavigator2->click(kit::NavInsert);
    EXPECT_EQ(w->CFormalineas->field("FOLI_ITEM").asInt(), 15);
    w->CFormalineas->field("FOLI_TIPO") = "C";
    w->CFormalineas->post();
    // An existing row is changed as well, because its page and justification are not shown in the
    // editor and an update must not overwrite them.
    ASSERT_TRUE(w->CFormadatos->locate("DAFO_ITEM", 10));
    w->CFormadatos->edit();
    w->CFormadatos->field("DAFO_POSX") = 999;
    w->CFormadatos->post();
    w->CBImpresora->setEditText("Laser oficina");

    // Keys with a modifier held do nothing; F2 saves and closes.
    tecla(w->DBGridEh1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_FALSE(w.isNull());
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(db.scalar("select form_impre from formatos where tido_cod = 22 and pref_pre = '0001'").toString(),
              "Laser oficina");
    EXPECT_EQ(db.scalar("select dafo_posx || '/' || dafo_pagina || '/' || dafo_justifica from formato_datos "
                        "where tido_cod = 22 and pref_pre = '0001' and dafo_item = 10")
                  .toString(),
              "999/2/D");   // the columns the editor does not show are kept
    EXPECT_EQ(db.scalar("select dafo_dato || '/' || dafo_pagina from formato_datos where tido_cod = 22 and "
                        "pref_pre = '0001' and dafo_item = 31")
                  .toString(),
              "NIT/1");
    EXPECT_EQ(db.scalar("select foli_tipo from formato_lineas where tido_cod = 22 and pref_pre = '0001' "
                        "and foli_item = 15")
                  .toString(),
              "C");

    // Esc discards.
    w = modifique(22, "0001");
    w->CFormadatos->first();
    w->CFormadatos->edit();
    w->CFormadatos->field("DAFO_DATO") = "OTRO";
    // Posting only puts the change into the window's own dataset; the table is not touched before
    // a save, which is what lets Esc drop it.
    w->CFormadatos->post();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(db.scalar("select count(*) from formato_datos where dafo_dato = 'OTRO'").toInt(), 0);
}

TEST_F(EditorTest, ModifyWithoutTheHandedFormatSaysSoAndCloses) {
    formato(db, 22, "0001");
    // An unknown prefix, a type that is no number, a prefix containing quotes, and an empty pair.
    // The quoted one must be compared as a plain value: read as SQL, it would match the stored
    // 0001. Only the first entry names `std::pair`; the others take its type.
    for (auto [tipo, prefijo] : {std::pair{"22", "0009"}, {"x", "0001"}, {"22", "0001' or '1'='1"}, {"", ""}}) {
        s.dm->formato_tipo = QString::fromLatin1(tipo);
        s.dm->formato_prefijo = QString::fromLatin1(prefijo);
        auto w = abra<Tfmodformato>(s);
        procese();
        EXPECT_TRUE(w.isNull()) << tipo << prefijo;
        EXPECT_EQ(guion.last(), "Formato no encontrado.") << tipo << prefijo;
    }
}

TEST_F(EditorTest, MoveSavesFirstAndOpensTheToolOnTheSameFormat) {
    formato(db, 22, "0001");
    auto w = modifique(22, "0001");
    w->CFormadatos->first();
    w->CFormadatos->edit();
    w->CFormadatos->field("DAFO_POSX") = 5;
    w->CFormadatos->post();
    // The shared key now names another type. The editor must write its own 22 and 0001 back before
    // it opens the tool, or the tool would work on the wrong format.
    s.dm->formato_tipo = "21";   // another window wrote it meanwhile
    w->BMover->click();
    procese();
    ASSERT_FALSE(w.isNull());   // the editor stays
    EXPECT_EQ(db.scalar("select dafo_posx from formato_datos where tido_cod = 22 and pref_pre = '0001' "
                        "and dafo_item = 10")
                  .toInt(),
              5);
    EXPECT_FALSE(w->CFormato->hasChanges());
    auto* m = abierta<TFmoverforma>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(s.dm->formato_tipo, "22");
    EXPECT_EQ(s.dm->formato_prefijo, "0001");
    // The tool shifts by the amount typed: the 5 saved by the editor plus 50 gives 55. This also
    // shows that the save came before the tool read the row.
    m->Pos->setText("50");
    tecla(m->Pos, Qt::Key_F2);   // "Mover a la derecha"
    EXPECT_EQ(db.scalar("select dafo_posx from formato_datos where tido_cod = 22 and pref_pre = '0001' "
                        "and dafo_item = 10")
                  .toInt(),
              55);
    EXPECT_EQ(abierta<TFmoverforma>(), nullptr);

    // A refused save opens nothing and keeps the edit.
    w->DBNavigator1->click(kit::NavInsert);
    w->CFormadatos->field("DAFO_DATO") = "NUEVO";
    w->CFormadatos->post();
    // Takes the number the new row has in the window, 21, one above the highest stored item, so
    // the save meets a duplicate key.
    db.exec("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato) values (22, '0001', 21, 'OTRO')");
    const int antes = guion.shown().size();
    w->BMover->click();
    procese();
    // One message for the refused save, no tool window, and the pending row still marked as
    // changed, so nothing typed is lost.
    EXPECT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(abierta<TFmoverforma>(), nullptr);
    EXPECT_TRUE(w->CFormato->hasChanges());
}

// ---------------------------------------------------------------- test print

TEST_F(EditorTest, TestPrintHandsTheNewestDocumentOfThePrefixToItsPrintWindow) {
    compras::prepare(db);
    // The highest number is inserted in the middle, so taking the last inserted order would give
    // 16 instead of 20.
    for (int id : {15, 20, 16})
        compras::inserte(db, compras::Cabecera{.tipo = 23, .id = id, .numero = QString::number(id)});
    // Higher than 20 but under another prefix, so it must not be chosen for the format of 0000.
    compras::inserte(db, compras::Cabecera{.tipo = 23, .id = 40, .numero = QString("40"), .prefijo = "0001"});
    // Being annulled does not rule an order out: 20 is still the one expected for the test print.
    db.exec("update ordenes_compra set ordc_anulado = 'S' where ordc_id = 20");
    db.exec("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
            "values (23, '0009', '000001', 'N', 'N', 'S', 0)");
    formato(db, 23, "0000");
    formato(db, 23, "0009");
    formato(db, 36, "0000");

    QStringList vistas;
    // Registering under the same name replaces the real print window. The factory records the
    // order handed over at the moment the window is created and returns an empty window, so
    // nothing is printed.
    ventanas::registre(
        "Tfimprorden",
        [&] {
            vistas << "Tfimprorden " + fdmcmp->id_orden_impr;
            return static_cast<QWidget*>(new kit::Window);
        },
        ventanas::Modo::Modal);
    // The order's print window stands in for the real one during this test.
    struct Retiro {
        // Being in a destructor, this also runs when a failed ASSERT leaves the case early.
        // `retiro` is declared after `vistas`, so it is destroyed first and the lambda that refers
        // to `vistas` is replaced before the list goes away.
        ~Retiro() {
            ventanas::registre(
                "Tfimprorden", [] { return static_cast<QWidget*>(new Tfimprorden); }, ventanas::Modo::Modal);
        }
    } retiro;

    auto w = modifique(23, "0000");
    w->CFormadatos->first();
    w->CFormadatos->edit();
    w->CFormadatos->field("DAFO_POSY") = 321;
    w->CFormadatos->post();
    int modales = 0;
    // Runs while the modal window is open, the only moment at which the order of save and print
    // can be checked. It has to close the window, or the click on `BVista` would not return.
    guion.modal([&](kit::Window* v) {
        ++modales;
        EXPECT_EQ(db.scalar("select dafo_posy from formato_datos where tido_cod = 23 and pref_pre = '0000' "
                            "and dafo_item = 10")
                      .toInt(),
                  321);   // saved before the print
        v->done(kit::Cancelled);
    });
    w->BVista->click();
    procese();
    EXPECT_EQ(vistas, QStringList{"Tfimprorden 20"});
    EXPECT_EQ(modales, 1);
    ASSERT_FALSE(w.isNull());
    cierre(w);

    // No order in the prefix.
    w = modifique(23, "0009");
    // Prefix 0009 has a format but no order, so the message appears and the recorded list stays at
    // one entry.
    w->BVista->click();
    procese();
    EXPECT_EQ(guion.last(), "Debe registrar antes al menos una orden de compra.");
    EXPECT_EQ(vistas.size(), 1);
    cierre(w);

    // Another type: saved, nothing opened.
    w = modifique(36, "0000");
    // The change gives the save something to write; 654 in the table shows that the save happens
    // even for a type that opens no print window.
    w->CFormadatos->first();
    w->CFormadatos->edit();
    w->CFormadatos->field("DAFO_POSY") = 654;
    w->CFormadatos->post();
    const int antes = guion.shown().size();
    w->BVista->click();
    procese();
    EXPECT_EQ(guion.shown().size(), antes);
    EXPECT_EQ(db.scalar("select dafo_posy from formato_datos where tido_cod = 36 and dafo_item = 10").toInt(), 654);
    EXPECT_EQ(vistas.size(), 1);
}

TEST_F(EditorTest, TestPrintOfATypeWhosePrintWindowIsMissingWarnsInTheStatusBar) {
    // The window is withdrawn for this test and registered again as the program does.
    struct Retiro {
        // Withdrawn before the click, so the lookup by name fails. The destructor puts the real
        // window back even if the case ends early.
        Retiro() { ventanas::retire("Tfimprfacturac"); }
        ~Retiro() {
            ventanas::registre(
                "Tfimprfacturac", [] { return static_cast<QWidget*>(new Tfimprfacturac); }, ventanas::Modo::Modal);
        }
    } retiro;
    compras::prepare(db);
    compras::inserte(db, compras::Cabecera{.tipo = 21, .id = 3, .numero = QString("3")});
    formato(db, 21, "0000");
    auto w = modifique(21, "0000");
    w->BVista->click();
    procese();
    // The document's number is handed over even though no window can take it; the missing window
    // is noticed only afterwards.
    EXPECT_EQ(fdmcmp->id_factura_impr, "3");
    // The warning goes to the status bar and not to a message box, and the editor stays open.
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfimprfacturac no está disponible.");
    EXPECT_FALSE(w.isNull());
}

} // namespace
