// The purchase suggestion windows and the invoice due-date change, offscreen on the
// shell's test session: look-ups, messages, what reaches the database and what does not.

#include "sesion.h"

#include "platform/grid/grid.h"
#include "purchasing/artbajomin.h"
#include "purchasing/cambiavence.h"
#include "purchasing/informe_sugerido.h"
#include <QFile>
#include "purchasing/fdmcmp.h"
#include "purchasing/sugcompras.h"
#include "purchasing/sugproveedor.h"
#include "masterdata/fdmter.h"
#include "platform/page/preview.h"
#include "platform/report/designer.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>

#include <memory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <QRadioButton>

namespace {

using namespace shelltest;

// Reads the bytes as UTF-8, so accented literals such as "Código no encontrado" compare equal to
// what the windows show. It also wraps SQL text, column names and article codes.
QString L(const char* s) { return QString::fromUtf8(s); }

// Common ground of the window fixtures below. It leaves the print templates in the session's
// directory and gives them helpers that write test rows straight to the database. A derived SetUp
// has to call this one first, because its inserts go through the session prepared here.
struct SuggestionWindowTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        // The templates the program ships, where the prints read them.
        ASSERT_TRUE(report::guardar(sugeridos::diseno_propio(false), s.directorio.filePath(sugeridos::kPlantillaCompras)));
        // The flag passed to diseno_propio picks the design: true for the per-supplier report,
        // false for the general purchases one. Each has to be saved under its own template name,
        // since the prints find them by file name.
        ASSERT_TRUE(report::guardar(sugeridos::diseno_propio(true), s.directorio.filePath(sugeridos::kPlantillaProveedor)));
    }
    fb::Database& db() { return s.dm->Velmora; }
    // Returns one value as text, so expectations compare strings. A date column read on its own
    // arrives as 2026/03/31, while a date joined with || inside the SQL is already text and
    // arrives in ISO form; that is why the order header check uses Qt::ISODate.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db().scalar(L(sql), p).toString(); }
    // Taken once per test object, so all relative dates of a test count from the same day.
    const QDate hoy = QDate::currentDate();

    // Writes two rows under one terc_nit: the party flagged as supplier, then its supplier record.
    // The group is the lowest code present, so the tests depend on no particular group.
    void proveedor(const char* nit, const char* nombre) {
        db().exec("insert into terceros (terc_nit, terc_nom, terc_prov) values (?, ?, 'S')", {L(nit), L(nombre)});
        db().exec("insert into proveedores (terc_nit, grpr_cod) values (?, (select min(grpr_cod) from grupos_proveedores))",
                  {L(nit)});
    }
    // An article of the supplier at `costo` a base unit, of purchase type `tipo`.
    void articulo(const char* cod, const char* des, const char* tipo, const char* nit, int costo, int minimo = 0) {
        // taiv_cod 0 means no VAT in these tests: G2 keeps it and its order lines show 0.00, while
        // G1 is moved to taiv_cod 1 later and gets 19 %.
        db().exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_tipocmp, arti_min) values "
                  "(?, ?, 'UND', 0, ?, ?)",
                  {L(cod), L(des), L(tipo), minimo});
        // An empty `nit` leaves the article without a supplier row, which is how X4 is made. The
        // pointer is dereferenced, so pass "" and not null.
        if (*nit)
            db().exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values (?, ?, ?, ?)",
                      {L(nit), L(cod), costo, hoy.addDays(-10)});
    }
    // Makes the session's user a non-administrator for the rest of the test, then writes one right
    // as S or N. Matching on user, module and option lets a test call it again to flip the same
    // right.
    void derecho(const char* modulo, int opcion, bool si) {
        s.principal->administrador = false;
        db().exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {s.dm->usuario, L(modulo), opcion, L(si ? "S" : "N")});
    }
    // Texts of the preview the next action shows, filled when it shows.
    std::shared_ptr<QStringList> vista() {
        // The list is filled later, when the preview opens, so it is shared between the scripted
        // callback and the caller and outlives this function. Call vista() before the action that
        // prints, and read the list after that action returns.
        auto textos = std::make_shared<QStringList>();
        guion.modal([textos](kit::Window* v) {
            auto* p = qobject_cast<page::TFormMyPreview*>(v);
            ASSERT_TRUE(p);
            for (const page::TextOp* t : p->document().texts()) *textos << t->text;
            // The preview runs modally, so it has to be closed here for the click or key that
            // opened it to return to the test.
            v->closeWindow();
        });
        return textos;
    }
};

// ---------------------------------------------------------------- due-date change

struct DueDateTest : SuggestionWindowTest {
    void SetUp() override {
        SuggestionWindowTest::SetUp();
        // The numbers follow from the ids: 9101 - 9101 + 123 gives 000123 and 9102 gives 000124.
        // Both share prefix 0000, the supplier and the due date, so a change to the wrong invoice
        // shows up in the other one.
        for (int id : {9101, 9102})
            db().exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                      "faco_vence, faco_numprov, faco_anulado, faco_total) values (?, '01', '900123456', 21, '0000', ?, ?, ?, "
                      "?, 'N', 1190)",
                      {id, QStringLiteral("%1").arg(id - 9101 + 123, 6, 10, QChar('0')), QDate(2026, 3, 1),
                       QDate(2026, 3, 31), QStringLiteral("F-%1").arg(id)});
    }
    // Every column of the invoice but its due date, to see nothing else moved.
    QString resto(int id) {
        // In SQL a null operand makes the whole concatenation null, and two nulls would compare
        // equal whatever had changed. The insert in SetUp fills each column listed here, which
        // keeps the before and after comparison meaningful.
        return uno("select faco_fecha || faco_numero || pref_pre || terc_nit || faco_numprov || faco_anulado || faco_total "
                   "|| bode_cod from facturas_compra where faco_id = ?",
                   {id});
    }
    QString vence(int id) { return uno("select faco_vence from facturas_compra where faco_id = ?", {id}); }
    void escriba(Tfcambiavence* w, const char* numero) {
        // The box needs the focus first: without it, moving on to NvoVence would not count as
        // leaving the number box and no look-up would run.
        w->NroFac->setFocus();
        w->NroFac->setText(L(numero));
        w->NvoVence->setFocus();   // leaving the number box looks it up
    }
};

TEST_F(DueDateTest, PrefixAndNumberTypedTogetherFindTheInvoiceAndOnlyItsDueDateChanges) {
    auto w = abra(s, new Tfcambiavence);
    ASSERT_TRUE(w);
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(403, 263)));
    const QString antes = resto(9101);
    // Ten characters are split into prefix and number: 0000 and 000123, which is invoice 9101.
    escriba(w, "0000000123");
    EXPECT_EQ(w->NroProv->text(), L("F-9101"));
    EXPECT_EQ(w->NomProv->text(), L("Aceros del Meta S.A.S."));
    EXPECT_EQ(w->Vence->text(), Tfdm::fecha_texto(QDate(2026, 3, 31)));
    // The look-up also fills the new date with the current one, so a test that wants another date
    // has to type it after the look-up.
    EXPECT_EQ(w->NvoVence->text(), w->Vence->text());
    // An earlier date than the invoice's own is accepted.
    w->NvoVence->setText(Tfdm::fecha_texto(QDate(2026, 2, 1)));
    tecla(w->NvoVence, Qt::Key_F5);
    // F5 saves and closes the window. The pointer from abra turns null when its window is gone, so
    // EXPECT_FALSE(w) means closed and EXPECT_TRUE(w) means still open.
    EXPECT_FALSE(w);
    EXPECT_EQ(vence(9101), L("2026/02/01"));
    EXPECT_EQ(resto(9101), antes);
    EXPECT_EQ(vence(9102), L("2026/03/31"));
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(DueDateTest, UnknownOrIncompleteInputWritesNothing) {
    auto w = abra(s, new Tfcambiavence);
    ASSERT_TRUE(w);
    // "123" alone is number 000123 of an empty prefix: not found, box emptied.
    escriba(w, "123");
    EXPECT_EQ(guion.last(), Tfcambiavence::kNoEncontrada);
    EXPECT_TRUE(w->NroFac->text().isEmpty());
    // The failed look-up emptied the number box, so F5 now finds no invoice to change and reports
    // incomplete input instead of writing.
    tecla(w->NvoVence, Qt::Key_F5);
    EXPECT_EQ(guion.last(), Tfcambiavence::kIncompleto);
    // A found invoice with its new date emptied.
    escriba(w, "0000000123");
    // The invoice is found this time and only the date is missing. The message is the same, the
    // window stays open and the stored due date does not move.
    w->NvoVence->clear();
    tecla(w->NvoVence, Qt::Key_F5);
    EXPECT_EQ(guion.last(), Tfcambiavence::kIncompleto);
    EXPECT_TRUE(w);
    EXPECT_EQ(vence(9101), L("2026/03/31"));
}

TEST_F(DueDateTest, ANumberChangedWithoutLeavingTheBoxIsLookedUpBeforeTheChange) {
    auto w = abra(s, new Tfcambiavence);
    ASSERT_TRUE(w);
    escriba(w, "0000000123");
    w->NvoVence->setText(Tfdm::fecha_texto(QDate(2026, 5, 5)));
    // An unknown number typed over it: the invoice found before is not touched.
    w->NroFac->setFocus();
    w->NroFac->setText(L("0000000999"));
    // The focus is still in the number box, so no look-up has run for 999 yet and the window still
    // holds invoice 9101. F5 must look the number up first, or the May date would be written to
    // 9101.
    tecla(w->NroFac, Qt::Key_F5);
    EXPECT_EQ(guion.last(), Tfcambiavence::kNoEncontrada);
    EXPECT_TRUE(w);
    EXPECT_EQ(vence(9101), L("2026/03/31"));
    // Another invoice typed over it: that one changes, the first does not.
    escriba(w, "0000000123");
    w->NvoVence->setText(Tfdm::fecha_texto(QDate(2026, 5, 5)));
    w->NroFac->setFocus();
    w->NroFac->setText(L("0000000124"));
    // Here the look-up made by F5 succeeds and the typed date has to survive it: 9102 gets
    // 2026/05/05, not its own 2026/03/31, which an ordinary look-up puts in the new date box.
    tecla(w->NroFac, Qt::Key_F5);
    EXPECT_FALSE(w);
    EXPECT_EQ(vence(9101), L("2026/03/31"));
    EXPECT_EQ(vence(9102), L("2026/05/05"));
}

// ---------------------------------------------------------------- articles below minimum

struct BelowMinimumTest : SuggestionWindowTest {
    // Two articles without stock, with minimums of 10 and 5. Each test books the movements that
    // decide how far below the minimum they are.
    void SetUp() override {
        SuggestionWindowTest::SetUp();
        db().exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_min) values ('M1', 'Minimo uno', "
                  "'UND', 0, 10)");
        db().exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_min) values ('M2', 'Minimo dos', "
                  "'UND', 0, 5)");
    }
    // Books a movement in warehouse 01: a positive `cant` comes in, a negative one goes out.
    void libro(const char* art, QDate fecha, int cant) {
        db().exec("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_cant, mvar_costo) "
                  "values (?, '01', ?, 11, ?, 5)",
                  {L(art), fecha, cant});
    }
    // The rows of the test's articles as "article:missing".
    static QStringList filas(ds::ClientDataset* d) {
        // Keeps the M articles in warehouse 01 so that other rows in the list do not disturb the
        // expectation. The loop leaves the dataset at its end, so check the selected row before
        // calling this, not after.
        QStringList r;
        for (d->first(); !d->eof(); d->next())
            if (d->field("CODIGO").asString().startsWith('M') && d->field("CODBOD").asString() == L("01"))
                r << d->field("CODIGO").asString() + ':' + d->field("FALTANTE").asDecimal().toString(0);
        return r;
    }
};

TEST_F(BelowMinimumTest, ShortagesFollowTheStockAndTheDateKeepsTheArticle) {
    libro("M1", hoy.addDays(-3), 4);
    libro("M2", hoy.addDays(-3), 5);
    libro("M2", hoy.addDays(-1), -2);
    auto w = abra(s, new Tfartbajomin);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Fecini->text(), Tfdm::fecha_texto(hoy));
    // Missing is minimum less stock: M1 has 4 of 10, so 6 are missing; M2 has 5 - 2 = 3 of 5, so 2
    // are missing.
    EXPECT_EQ(filas(w->CMovimes), (QStringList{L("M1:6"), L("M2:2")}));
    // A delivery of 6 elsewhere, then F2: M1 is gone.
    libro("M1", hoy, 6);
    tecla(w->DBGridEh1, Qt::Key_F2);
    // M1 now has 4 + 6 = 10, exactly its minimum, and an article at its minimum is not listed.
    EXPECT_EQ(filas(w->CMovimes), QStringList{L("M2:2")});
    // Back two days: M2 was still full then, M1 short again; the selected article stays.
    ASSERT_TRUE(w->CMovimes->locate("CODIGO", L("M2")));
    w->Fecini->setFocus();
    // As of yesterday, today's delivery to M1 does not count, so 6 are missing again, while the 2
    // units that left M2 yesterday do count. The chosen day itself is therefore included.
    w->Fecini->setText(Tfdm::fecha_texto(hoy.addDays(-1)));
    w->DBGridEh1->setFocus();
    // Leaving the date box recomputes the list, yet the selection stays on M2. This has to come
    // before filas, which walks the dataset to its end.
    EXPECT_EQ(w->CMovimes->field("CODIGO").asString(), L("M2"));
    EXPECT_EQ(filas(w->CMovimes), (QStringList{L("M1:6"), L("M2:2")}));
    w->Fecini->setFocus();
    w->Fecini->setText(Tfdm::fecha_texto(hoy.addDays(-2)));
    w->DBGridEh1->setFocus();
    // Two days back M2 still held 5 of 5, so it has no row, while M1 held 4 of 10 as before.
    EXPECT_EQ(filas(w->CMovimes), QStringList{L("M1:6")});
}

// ---------------------------------------------------------------- suggested purchases

struct SuggestedPurchasesTest : SuggestionWindowTest {
    // The articles have no movements, so the suggested quantity equals the minimum: 4 of X1, 5 of
    // X2, 2 of X3 and 1 of X4. Type R shows as ORDEN and C as DIRECTA. Codes and descriptions sort
    // differently within Alfa, so the expected order tells which one is used.
    void SetUp() override {
        SuggestionWindowTest::SetUp();
        proveedor("A1", "Alfa");
        proveedor("B1", "Beta");
        articulo("X1", "Arandela", "R", "B1", 2, 4);
        articulo("X2", "Zeta", "C", "A1", 3, 5);
        articulo("X3", "Broca", "R", "A1", 10, 2);
        articulo("X4", "Sin proveedor", "C", "", 0, 1);
    }
    // The test's rows as "article:supplier:type", in the list's order.
    static QStringList filas(ds::ClientDataset* d) {
        // Rows whose article does not start with X are skipped, so the demo's own articles do not
        // matter here.
        QStringList r;
        for (d->first(); !d->eof(); d->next())
            if (d->field("CODART").asString().startsWith('X'))
                r << d->field("CODART").asString() + ':' + d->field("NOMPROV").asString() + ':' +
                         d->field("TIPOCMP").asString();
        return r;
    }
    // The distinct types over the whole list, the demo's articles included, in order of first
    // appearance. It shows whether the type filter holds for rows that filas leaves out.
    static QStringList tipos(ds::ClientDataset* d) {
        QStringList r;
        for (d->first(); !d->eof(); d->next()) r << d->field("TIPOCMP").asString();
        r.removeDuplicates();
        return r;
    }
};

TEST_F(SuggestedPurchasesTest, ComputesBySupplierAndDescriptionNarrowsByTypeAndKeepsTheArticle) {
    auto w = abra(s, new Tfsugcompras);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->CMovimes->isActive());   // empty until computed
    EXPECT_EQ(w->titulo(), L("Sugerido compras ") + Tfdm::fecha_texto(hoy) + L(" Grupos:-...zz-zzz"));
    EXPECT_EQ(w->DiaP->currentText(), L("7"));
    w->SpeedButton9->click();
    // Sorted by supplier name, then description: the empty supplier comes first, then Broca before
    // Zeta under Alfa although X3 follows X2, then Beta.
    EXPECT_EQ(filas(w->CMovimes), (QStringList{L("X4::DIRECTA"), L("X3:Alfa:ORDEN"), L("X2:Alfa:DIRECTA"),
                                               L("X1:Beta:ORDEN")}));
    ASSERT_TRUE(w->CMovimes->locate("CODART", L("X2")));
    w->Fecini->setFocus();
    w->Fecini->setText(Tfdm::fecha_texto(hoy.addDays(-1)));
    w->DBGridEh1->setFocus();
    w->SpeedButton9->click();
    // The recomputation replaces the rows, but the article selected before it is selected again.
    EXPECT_EQ(w->CMovimes->field("CODART").asString(), L("X2"));
    EXPECT_FALSE(w->PEspera->isVisible());
    // "Orden previa" keeps only ORDEN rows.
    w->Tipocmp->setCurrentIndex(2);
    w->SpeedButton9->click();
    EXPECT_EQ(tipos(w->CMovimes), QStringList{L("ORDEN")});
    EXPECT_EQ(filas(w->CMovimes), (QStringList{L("X3:Alfa:ORDEN"), L("X1:Beta:ORDEN")}));
    // F5 re-reads the same computation: a new minimum shows, the type stays.
    db().exec("update articulo set arti_min = 9 where arti_cod = 'X1'");
    // The combo goes back to its first entry without a new computation. F5 must repeat the
    // computation already made, so the list stays on ORDEN although the combo now says otherwise.
    w->Tipocmp->setCurrentIndex(0);
    tecla(w->DBGridEh1, Qt::Key_F5);
    ASSERT_TRUE(w->CMovimes->locate("CODART", L("X1")));
    EXPECT_EQ(w->CMovimes->field("CANT").asDecimal().toString(0), L("9"));
    EXPECT_EQ(tipos(w->CMovimes), QStringList{L("ORDEN")});
}

// The print panel has its own type combo, Tipocomp, apart from the window's Tipocmp. Their
// positions differ: "Orden previa" is index 1 here and index 2 there.
TEST_F(SuggestedPurchasesTest, PrintsOneTypeGroupedBySupplierAndRefusesAnEmptyType) {
    // The demo's imported articles bought locally: no article is of type "Exterior".
    db().exec("update articulo set arti_tipocmp = 'C' where arti_tipocmp = 'E'");
    auto w = abra(s, new Tfsugcompras);
    ASSERT_TRUE(w);
    w->SpeedButton9->click();
    w->SpeedButton1->click();
    EXPECT_TRUE(w->AdvPanel1->isVisible());
    w->Tipocomp->setCurrentIndex(2);   // "Exterior": none
    // Printing one type filters the list for the time of the print. The row count taken here shows
    // that the filter is lifted on the refusal path too, not just after a completed print.
    const int filas_antes = w->CMovimes->recordCount();
    w->SpeedButton4->click();
    EXPECT_EQ(guion.last(), sugeridos::kSinDatos);
    EXPECT_FALSE(w->CMovimes->filtered());
    EXPECT_EQ(w->CMovimes->recordCount(), filas_antes);
    // "Orden previa": the ORDEN rows under their suppliers with their sums.
    w->Tipocomp->setCurrentIndex(1);
    // The preview's handler has to be in place before the click, because the click returns after
    // the preview has closed.
    const auto vistos = vista();
    w->SpeedButton4->click();
    const QStringList t = *vistos;
    EXPECT_TRUE(t.contains(L("Sugerido compras")));
    EXPECT_TRUE(t.contains(w->titulo()));
    EXPECT_TRUE(t.contains(L("A1  Alfa")));
    EXPECT_TRUE(t.contains(L("B1  Beta")));
    EXPECT_TRUE(t.contains(L("Broca")));
    EXPECT_FALSE(t.contains(L("Zeta")));   // DIRECTA
    EXPECT_TRUE(t.contains(L("20.00")));  // 2 x 10 of Broca, and its supplier's sum
    EXPECT_TRUE(t.contains(L("8.00")));   // 4 x 2 of Arandela
    EXPECT_FALSE(w->CMovimes->filtered());

    // The template is read when the print runs: a missing one previews an empty report
    // without a message.
    ASSERT_TRUE(QFile::remove(s.directorio.filePath(sugeridos::kPlantillaCompras)));
    // Earlier messages of this test are still in the script's list, so the count marks where those
    // of this print begin.
    const qsizetype mensajes = guion.texts().size();
    const auto vacia = vista();
    w->SpeedButton4->click();
    EXPECT_TRUE(vacia->isEmpty()) << vacia->join(" / ").toStdString();
    for (const QString& m : guion.texts().mid(mensajes)) EXPECT_FALSE(m.contains(L("plantilla"))) << m.toStdString();
    EXPECT_FALSE(w->CMovimes->filtered());
}

// "F8: Diseñar" of the print panel acts by click only (F8 is no key of this window): the
// designer on the template, its preview on the rows of the panel's purchase type.
TEST_F(SuggestedPurchasesTest, DesignButtonOpensTheTemplateOverThePanelsRows) {
    auto w = abra(s, new Tfsugcompras);
    ASSERT_TRUE(w);
    w->SpeedButton9->click();
    w->SpeedButton1->click();
    w->Tipocomp->setCurrentIndex(1);   // "Orden previa"
    tecla(w->Tipocomp, Qt::Key_F8);    // nothing: an unscripted window would fail the test
    ASSERT_TRUE(report::guardar(sugeridos::diseno_propio(false), s.directorio.filePath(sugeridos::kPlantillaCompras)));
    QString ruta;
    int campos = 0;
    // Two handlers are queued, the designer's first and the preview's through vista(), in the
    // order the windows open. The captures by reference hold because the handler runs inside the
    // click below, while the locals are alive.
    guion.modal([&](kit::Window* v) {
        auto* d = qobject_cast<report::Disenador*>(v);
        ASSERT_TRUE(d);
        ruta = d->ruta();
        campos = d->LCampos->count();
        EXPECT_FALSE(d->LCampos->findItems(L("NITPROV"), Qt::MatchStartsWith).isEmpty());
        // F5 opens the preview from inside the designer and takes the second handler. Escape then
        // closes the designer, so that the click on SpeedButton7 can return.
        QTest::keyClick(d, Qt::Key_F5);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    const auto vistos = vista();
    w->SpeedButton7->click();
    EXPECT_EQ(ruta, s.directorio.filePath(sugeridos::kPlantillaCompras));
    EXPECT_GT(campos, 5);
    EXPECT_TRUE(vistos->contains(L("Broca")));
    EXPECT_FALSE(vistos->contains(L("Zeta")));   // DIRECTA
    EXPECT_TRUE(vistos->contains(w->titulo()));
    EXPECT_FALSE(w->CMovimes->filtered());
    // Zero unused handlers means that both the designer and its preview really opened; the
    // captured text alone would not tell about the designer.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(SuggestedPurchasesTest, OrderHandsTheSupplierToTheOrderCaptureOnlyWithSupplierAndRight) {
    QString visto_nit;
    bool visto_sugerido = false;
    int abiertas = 0;
    // A plain window stands in for the order capture and records what it is handed: the supplier
    // and the flag for a suggested order. It clears the flag, as it has consumed the request. The
    // lambda refers to locals of this test, so it is withdrawn at the end.
    ventanas::registre(L("Tfordencomp"), [&] {
        ++abiertas;
        visto_nit = kit::take(fdmter->nit_elegido);
        visto_sugerido = fdmcmp->abrir_orden_sugerida;
        fdmcmp->abrir_orden_sugerida = false;
        return new kit::Window;
    });
    auto w = abra(s, new Tfsugcompras);
    ASSERT_TRUE(w);
    w->SpeedButton9->click();
    // The right is granted first, so the refusal for X4 can come from the missing supplier alone.
    // The next step reverses it: X1 has a supplier and the right is taken away.
    derecho("COMPRAS", 60, true);
    ASSERT_TRUE(w->CMovimes->locate("CODART", L("X4")));   // no supplier
    w->SpeedButton5->click();
    EXPECT_EQ(abiertas, 0);
    ASSERT_TRUE(w->CMovimes->locate("CODART", L("X1")));
    derecho("COMPRAS", 60, false);
    w->SpeedButton5->click();
    EXPECT_EQ(abiertas, 0);
    derecho("COMPRAS", 60, true);
    w->SpeedButton5->click();
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(visto_nit, L("B1"));
    EXPECT_TRUE(visto_sugerido);
    // Both refusals are silent: no window opens and no message appears.
    EXPECT_TRUE(guion.texts().isEmpty());
    ventanas::retire(L("Tfordencomp"));
}

// ---------------------------------------------------------------- suggested order per supplier

// Supplier S1 with G1 "Alambre" (cost 100, VAT 19 %) suggested 10 in "01" and 5 in "02",
// and G2 "Bisagra" (cost 50, no VAT) 3 in "02" only; type "R", level 50.
struct SupplierOrderTest : SuggestionWindowTest {
    void SetUp() override {
        SuggestionWindowTest::SetUp();
        proveedor("S1", "Suministros Uno");
        // These terms have to reappear in the order header: payment 30 days after the order date,
        // 5 days to arrive and a discount of 2.00.
        db().exec("update proveedores set prov_diaspago = 30, prov_diase = 5, prov_dto = 2 where terc_nit = 'S1'");
        articulo("G1", "Alambre", "R", "S1", 100);
        articulo("G2", "Bisagra", "R", "S1", 50);
        // With both day counts at 10, the suggestion equals the units that left the warehouse: 10
        // out gives an average of 1 a day, ten days of that is 10, and stock is 0. taiv_cod 1
        // gives G1 its 19 % VAT.
        db().exec("update articulo set arti_dias = 10, arti_dianalis = 10, taiv_cod = 1 where arti_cod = 'G1'");
        db().exec("update articulo set arti_dias = 10, arti_dianalis = 10 where arti_cod = 'G2'");
        libro("G1", "01", 10);
        libro("G1", "02", 5);
        libro("G2", "02", 3);
        // pref_actual is the number the next order takes, padded to six digits: '123' becomes
        // 000123 and the order after it 000124. OB1 belongs to branch 1 with VAT apart, OB2 to
        // branch 2 with VAT included.
        db().exec("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
                  "values (23, 'OB1', '123', 'N', 'N', 'S', 1)");
        db().exec("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
                  "values (23, 'OB2', '000040', 'N', 'S', 'S', 2)");
    }
    // `cant` units in and out of the warehouse over the last days: stock 0, average cant/10.
    void libro(const char* art, const char* bod, int cant) {
        // The units come in eight days ago and leave two days ago, so the stock is not negative in
        // between and ends at 0.
        for (int signo : {1, -1})
            db().exec("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_cant, mvar_costo) "
                      "values (?, ?, ?, 11, ?, 1)",
                      {L(art), L(bod), hoy.addDays(signo > 0 ? -8 : -2), signo * cant});
    }
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                  "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                  {L(modulo), L(categoria), L(propiedad), L(valor)});
        // The settings are loaded again after the write so that the session sees the new value.
        // The tests call this before they open the window.
        s.dm->cargue_configuracion();
    }
    // Opens the window, enters supplier S1 and computes. The supplier is looked up when its box
    // loses the focus, hence the step to NRep before the click. A window that did not open comes
    // back null, which callers have to assert.
    QPointer<Tfsugproveedor> calculada() {
        auto w = abra(s, new Tfsugproveedor);
        if (!w) return w;
        w->Nit->setFocus();
        w->Nit->setText(L("S1"));
        w->NRep->setFocus();
        w->SpeedButton9->click();
        return w;
    }
    // A pivot row as "article:01:02:Total" ("-" for an empty cell).
    static QString pivote(Tfsugproveedor* w, const char* art) {
        // Leaves the pivot on the article's row, which some callers rely on. An article that is
        // not in the pivot gives an empty string, so the comparison fails.
        if (!w->CProv->locate("CODART", L(art))) return {};
        QStringList r{L(art)};
        for (const char* c : {"01", "02", "Total"}) {
            const ds::Field& f = w->CProv->field(L(c));
            r << (f.isNull() ? L("-") : f.asString());
        }
        return r.join(':');
    }
    static QString sugerido(Tfsugproveedor* w, const char* art, const char* bod) {
        // The field object follows the dataset's current row, so taking it before locate still
        // reads the row found. The text is quantity with one decimal, then total with two, as in
        // "8.0:800.00".
        const ds::Field& f = w->CMovimes->field("CANT");
        if (!w->CMovimes->locate("CODART;CODBOD", {L(art), L(bod)})) return {};
        return f.asDecimal().toString(1) + ':' + w->CMovimes->field("TOTAL").asDecimal().toString(2);
    }
    // Warehouse columns are created by the computation, so their position is found by field name.
    // The result is -1 when there is no such column; assert on it before using it as an index
    // where the column may be absent.
    int columna(Tfsugproveedor* w, const char* campo) {
        for (int i = 0; i < w->DBGridEh1->columnCount(); ++i)
            if (w->DBGridEh1->column(i).fieldName() == L(campo)) return i;
        return -1;
    }
    // The orders written as "prefix number warehouse total", by id.
    QStringList ordenes() {
        // Reads the table, not the window, so it shows what was really written. Ids follow the
        // order of writing, so the last entries belong to the latest generation.
        QStringList r;
        fb::Statement st(db(), L("select pref_pre || ' ' || ordc_numero || ' ' || bode_cod || ' ' || ordc_total from "
                                 "ordenes_compra where terc_nit = 'S1' order by ordc_id"));
        st.execute();
        while (st.next()) r << st.value(0).toString();
        return r;
    }
    QStringList lineas(int id) {
        QStringList r;
        fb::Statement st(db(), L("select ocde_item || ' ' || arti_cod || ' ' || bode_cod || ' ' || ocde_cant || ' ' || "
                                 "ocde_prunit || ' ' || ocde_ivamonto || ' ' || ocde_total from ordenes_compra_detalle "
                                 "where ordc_id = ? order by ocde_item"));
        st.bind(0, id);
        st.execute();
        while (st.next()) r << st.value(0).toString();
        return r;
    }
};

TEST_F(SupplierOrderTest, PivotHasOneColumnPerWarehouseAndEditsReachTheSuggestion) {
    auto w = calculada();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Edit1->text(), L("Suministros Uno"));
    EXPECT_EQ(pivote(w, "G1"), L("G1:10:5:15"));
    // The dash is an empty cell: G2 has no suggestion in "01", which differs from a suggestion of
    // 0. Total adds up the warehouses that have one.
    EXPECT_EQ(pivote(w, "G2"), L("G2:-:3:3"));
    EXPECT_EQ(w->DBGridEh1->column(columna(w, "01")).title(), L("Bodega principal"));
    EXPECT_EQ(w->DBGridEh1->column(columna(w, "02")).title(), L("Bodega norte (lotes)"));
    EXPECT_FALSE(w->PEspera->isVisible());
    // A cell changed and its row left: the suggestion row follows, TOTAL = CANT x COSTO.
    ASSERT_TRUE(w->CProv->locate("CODART", L("G1")));
    w->CProv->edit();
    // The pivot's field name is the warehouse code, while the column title shows the warehouse
    // name. Posting 8 gives a row total of 10 + 8 = 18 and, in the suggestion, 8 x 100 = 800.00;
    // the row for "01" stays as it was.
    w->CProv->field("02") = 8;
    w->CProv->post();
    EXPECT_EQ(pivote(w, "G1"), L("G1:10:8:18"));
    EXPECT_EQ(sugerido(w, "G1", "02"), L("8.0:800.00"));
    EXPECT_EQ(sugerido(w, "G1", "01"), L("10.0:1000.00"));
}

TEST_F(SupplierOrderTest, DetailPanelChangesOneWarehouseKeepingFractions) {
    auto w = calculada();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->CProv->locate("CODART", L("G1")));
    const int fila = w->CProv->recNo();
    doble_clic(w->DBGridEh1, fila, columna(w, "01"));
    ASSERT_TRUE(w->AdvPanel2->isVisible());
    EXPECT_EQ(w->CMovimes->field("CODBOD").asString(), L("01"));
    // The cases build on each other: the panel closes on F2 and is opened again for the second
    // one. Zero is kept as a value, so the cell shows 0 and the total is 5; then 2.5 + 5 gives 7.5
    // without rounding.
    for (const auto& [tecleado, esperado, pivote_g1] :
         {std::tuple{"0", "0.0:0.00", "G1:0:5:5"}, std::tuple{"2.5", "2.5:250.00", "G1:2.5:5:7.5"}}) {
        if (!w->AdvPanel2->isVisible()) doble_clic(w->DBGridEh1, w->CProv->recNo(), columna(w, "01"));
        w->ECant->setFocus();
        w->ECant->setText(L(tecleado));
        tecla(w->ECant, Qt::Key_F2);
        EXPECT_FALSE(w->AdvPanel2->isVisible());
        EXPECT_EQ(sugerido(w, "G1", "01"), L(esperado)) << tecleado;
        EXPECT_EQ(pivote(w, "G1"), L(pivote_g1)) << tecleado;
    }
    // A cell that is no warehouse of the article.
    ASSERT_TRUE(w->CProv->locate("CODART", L("G2")));
    // A description column and an empty warehouse cell are answered alike: the message ends in the
    // field name of the clicked column and the panel stays closed.
    doble_clic(w->DBGridEh1, w->CProv->recNo(), columna(w, "DESART"));
    EXPECT_EQ(guion.last(), Tfsugproveedor::kSinSugerido + L("DESART"));
    doble_clic(w->DBGridEh1, w->CProv->recNo(), columna(w, "01"));
    EXPECT_EQ(guion.last(), Tfsugproveedor::kSinSugerido + L("01"));
    EXPECT_FALSE(w->AdvPanel2->isVisible());
}

TEST_F(SupplierOrderTest, ASecondComputationRebuildsThePivotWithANewWarehouse) {
    auto w = calculada();
    ASSERT_TRUE(w);
    // Added after the first computation, so the second has to create a column that the pivot did
    // not have. G2 then totals 3 + 20 = 23.
    db().exec("insert into bodega (bode_cod, bode_id, bode_nom, sucu_id, bode_activa) values ('03', 3, 'Bodega sur', 1, 'S')");
    libro("G2", "03", 20);
    w->SpeedButton9->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(u'|').toStdString();
    EXPECT_FALSE(w->PEspera->isVisible());
    ASSERT_GE(columna(w, "03"), 0);
    EXPECT_EQ(w->DBGridEh1->column(columna(w, "03")).title(), L("Bodega sur"));
    ASSERT_TRUE(w->CProv->locate("CODART", L("G2")));
    EXPECT_EQ(w->CProv->field("03").asDecimal().toString(0), L("20"));
    EXPECT_EQ(w->CProv->field("Total").asDecimal().toString(0), L("23"));
    // Still one row for each article: the second computation replaces the rows of the first
    // instead of adding to them.
    EXPECT_EQ(w->CProv->recordCount(), 2);
}

TEST_F(SupplierOrderTest, BadSupplierOrLevelComputesNothing) {
    auto w = abra(s, new Tfsugproveedor);
    ASSERT_TRUE(w);
    // Computing before a supplier was entered gives its own message. Leaving the supplier box with
    // an unknown or empty code gives another and empties the box.
    w->SpeedButton9->click();
    EXPECT_EQ(guion.last(), Tfsugproveedor::kSinNit);
    for (const char* nit : {"NOEXISTE", ""}) {
        w->Nit->setFocus();
        w->Nit->setText(L(nit));
        w->NRep->setFocus();
        EXPECT_EQ(guion.last(), Tfsugproveedor::kNoProveedor) << nit;
        EXPECT_TRUE(w->Nit->text().isEmpty());
    }
    w->Nit->setFocus();
    w->Nit->setText(L("S1"));
    // The supplier is valid from here on and is looked up when the focus first moves to NRep, so
    // the refusals are due to the level. It has to be a whole number: "5x", nothing and "50.5" are
    // all refused.
    for (const char* nivel : {"5x", "", "50.5"}) {
        w->NRep->setFocus();
        w->NRep->setText(L(nivel));
        w->SpeedButton9->click();
        EXPECT_EQ(guion.last(), Tfsugproveedor::kSinNivel) << nivel;
        EXPECT_FALSE(w->CMovimes->isActive());
    }
}

TEST_F(SupplierOrderTest, ReportShowsTheRowsAsFilteredAndEscClosesOverTheWarehousePanel) {
    auto w = calculada();
    ASSERT_TRUE(w);
    w->SpeedButton3->click();   // "F5: Ord x Bod"
    ASSERT_TRUE(w->AdvPanel3->isVisible());
    // The combo's entries carry the warehouse code as data, so the choice is made by code and not
    // by the name shown. Two rows remain, G1 and G2 in "02".
    w->LBodega->setCurrentIndex(w->LBodega->findData(L("02")));
    EXPECT_EQ(w->CMovimes->recordCount(), 2);
    w->SpeedButton1->click();
    const auto vistos = vista();
    tecla(w->DBGridEh1, Qt::Key_F2);
    const QStringList& t = *vistos;
    EXPECT_TRUE(t.contains(L("Sugerido proveedor")));
    EXPECT_TRUE(t.contains(L("S1  Suministros Uno")));
    EXPECT_TRUE(t.contains(L("Bisagra")));
    // The sum covers the filtered rows: 5 x 100 + 3 x 50 = 650. G1 in "01" would have shown 10 x
    // 100 = 1,000.00.
    EXPECT_TRUE(t.contains(L("650.00")));    // 500 + 150 of "02"
    EXPECT_FALSE(t.contains(L("1,000.00"))); // "01" is filtered out
    EXPECT_FALSE(w->CMovimes->filtered());
    // Esc while only the warehouse panel shows closes the window.
    w->AdvPanel1->hide();
    w->SpeedButton3->click();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
}

// The print panel's "F8: Diseñar": the designer on the supplier's template, its preview
// naming the supplier; F8 stays the stock of the pivot's article.
TEST_F(SupplierOrderTest, DesignButtonOpensTheSupplierTemplate) {
    auto w = calculada();
    ASSERT_TRUE(w);
    w->SpeedButton1->click();
    // F8 stays bound to the stock button even with the print panel open, so the designer has to be
    // opened by clicking SpeedButton7.
    EXPECT_TRUE(w->bindsKeyTo(Qt::Key_F8, w->SpeedButton10));
    ASSERT_TRUE(report::guardar(sugeridos::diseno_propio(true), s.directorio.filePath(sugeridos::kPlantillaProveedor)));
    QString ruta;
    guion.modal([&](kit::Window* v) {
        auto* d = qobject_cast<report::Disenador*>(v);
        ASSERT_TRUE(d);
        ruta = d->ruta();
        EXPECT_FALSE(d->LCampos->findItems(L("CODBOD"), Qt::MatchStartsWith).isEmpty());
        QTest::keyClick(d, Qt::Key_F5);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    const auto vistos = vista();
    w->SpeedButton7->click();
    EXPECT_EQ(ruta, s.directorio.filePath(sugeridos::kPlantillaProveedor));
    EXPECT_TRUE(vistos->contains(L("S1  Suministros Uno"))) << vistos->join('|').toStdString();
    EXPECT_TRUE(vistos->contains(L("Bisagra")));
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(SupplierOrderTest, PerWarehouseOrdersTakeTheirBranchSeriesAndTheSupplierTerms) {
    // The two settings show up at the start of the header check as "N15": the order starts
    // unapproved and is valid for 15 days.
    ajuste("COMPRAS", "ORDENES", "REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA", "SI");
    ajuste("COMPRAS", "ORDENES", "DIAS DE VALIDEZ PARA LAS ORDENES DE COMPRA", "15");
    auto w = calculada();
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F6);
    ASSERT_TRUE(w->AdvPanel4->isVisible());
    w->Memo1->setPlainText(L("Urgente"));
    tecla(w->Memo1, Qt::Key_F2);
    EXPECT_FALSE(w->AdvPanel4->isVisible()) << guion.texts().join('|').toStdString();
    // "01" on OB1 (VAT apart): 10 x 100 + 19 %; "02" on OB2 (VAT included): 5 x 100 + 19 %
    // and 3 x 50.
    EXPECT_EQ(ordenes(), (QStringList{L("OB1 000123 01 1190.00"), L("OB2 000040 02 745.00")}));
    ASSERT_EQ(w->ultimas_ordenes.size(), 2u);
    // The same article is stored in two ways. In the VAT-apart series the price is 100.00 and
    // 190.00 is added to reach 1190.00; in the VAT-included one the price is 119.00, and the 95.00
    // of VAT is already within 5 x 119 = 595.00.
    EXPECT_EQ(lineas(w->ultimas_ordenes[0]), QStringList{L("1 G1 01 10.00000000 100.00 190.00 1190.00")});
    EXPECT_EQ(lineas(w->ultimas_ordenes[1]), (QStringList{L("1 G1 02 5.00000000 119.00 95.00 595.00"),
                                                          L("2 G2 02 3.00000000 50.00 0.00 150.00")}));
    // In order: approval, validity, date, payment days and date, arrival days, discount, VAT
    // included, simplified supplier and user. "SN" reads as VAT included, taken from OB2, and
    // supplier not simplified. The discount is recorded, but the order's total stays at 745.00.
    EXPECT_EQ(uno("select ordc_aprobado || ordc_validez || ' ' || ordc_fecha || ' ' || ordc_diaspago || ' ' || ordc_fecpago "
                  "|| ' ' || ordc_diasllega || ' ' || ordc_dtoporc || ' ' || ordc_imptos || ordc_simplificado || ' ' || "
                  "ordc_usuario from ordenes_compra where ordc_id = ?",
                  {w->ultimas_ordenes[1]}),
              L("N15 ") + hoy.toString(Qt::ISODate) + L(" 30 ") + hoy.addDays(30).toString(Qt::ISODate) + L(" 5 2.00 SN ") +
                  s.dm->usuario);
    EXPECT_EQ(uno("select ordc_obs from ordenes_compra where ordc_id = ?", {w->ultimas_ordenes[0]}), L("Urgente"));
    // Again: a second set with the series' next numbers.
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->Memo1, Qt::Key_F2);
    EXPECT_EQ(ordenes().size(), 4);
    // The third order by id is the first of the second set. Ten characters cover the prefix, a
    // space and the six-digit number.
    EXPECT_EQ(ordenes().value(2).left(10), L("OB1 000124"));
}

TEST_F(SupplierOrderTest, GeneralOrderKeepsEachLinesWarehouseAndZeroQuantitiesGiveNothing) {
    auto w = calculada();
    ASSERT_TRUE(w);
    // "02" emptied: no line there; the header's warehouse is the one chosen in the panel.
    for (const char* art : {"G1", "G2"}) {
        ASSERT_TRUE(w->CProv->locate("CODART", L(art)));
        w->CProv->edit();
        w->CProv->field("02") = 0;
        w->CProv->post();
    }
    w->SpeedButton3->click();
    // Choosing "02" sets the header's warehouse but does not limit the lines: the order is for 02
    // while its line still belongs to 01.
    w->LBodega->setCurrentIndex(w->LBodega->findData(L("02")));
    tecla(w->DBGridEh1, Qt::Key_F6);
    w->RGeneral->setChecked(true);
    EXPECT_TRUE(w->LoPre->isEnabled());
    w->LoPre->setCurrentIndex(w->LoPre->findText(L("0000")));
    tecla(w->Memo1, Qt::Key_F2);
    ASSERT_EQ(w->ultimas_ordenes.size(), 1u);
    EXPECT_EQ(ordenes(), QStringList{L("0000 000001 02 1190.00")});
    EXPECT_EQ(lineas(w->ultimas_ordenes[0]), QStringList{L("1 G1 01 10.00000000 100.00 190.00 1190.00")});
    // "Por bodega" now: "02" has nothing to order, so only "01" gives an order.
    tecla(w->DBGridEh1, Qt::Key_F6);
    w->RPorbod->setChecked(true);
    // Per warehouse, the series follows from each branch, so the choice of one is disabled. The
    // general order took its number from 0000, which is why OB1 still starts at 000123.
    EXPECT_FALSE(w->LoPre->isEnabled());
    tecla(w->Memo1, Qt::Key_F2);
    EXPECT_EQ(ordenes().size(), 2);
    EXPECT_EQ(ordenes().value(1), L("OB1 000123 01 1190.00"));
}

TEST_F(SupplierOrderTest, AnOrderWithoutSeriesIsRefusedAndTheOthersAreWritten) {
    // Switching off OB2 alone would not be enough: a warehouse whose branch has no series falls
    // back to 0000. With both off, "02" has nothing to number its order with.
    db().exec("update prefijos set pref_activo = 'N' where tido_cod = 23 and pref_pre in ('0000', 'OB2')");
    auto w = calculada();
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->Memo1, Qt::Key_F2);
    EXPECT_EQ(ordenes(), QStringList{L("OB1 000123 01 1190.00")});
    EXPECT_EQ(w->ultimas_ordenes.size(), 1u);
    EXPECT_TRUE(guion.last().contains(L("PREF_PRE")) || guion.last().contains(L("obligatori")))
        << guion.last().toStdString();   // the refusal of "02" as a required field
    EXPECT_EQ(uno("select count(*) from ordenes_compra_detalle d join ordenes_compra o on o.ordc_id = d.ordc_id "
                  "where o.terc_nit = 'S1'"),
              L("1"));
}

TEST_F(SupplierOrderTest, PerWarehouseOrdersTakeOnlyTheUsersSeriesWhenTheSettingFiltersThem) {
    // Branch 1 has OB1 and OB1Z, the user only OB1Z; branch 2's OB2 is not the user's, so
    // "02" falls back to the user's series of every branch.
    db().exec("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_ivainc, pref_activo, sucu_id) "
              "values (23, 'OB1Z', '7', 'N', 'N', 'S', 1)");
    // The user also gets 0000, the series "02" ends up with once OB2 is ruled out. OB1Z starts at
    // '7', hence 000007.
    for (const char* pre : {"OB1Z", "0000"})
        db().exec("insert into prefijos_usuario (tido_cod, pref_pre, user_cod) values (23, ?, ?)", {L(pre), s.dm->usuario});
    ajuste("COMPRAS", "DOCUMENTOS", "FILTRAR PREFIJOS POR USUARIO", "SI");
    auto w = calculada();
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->Memo1, Qt::Key_F2);
    EXPECT_EQ(ordenes(), (QStringList{L("OB1Z 000007 01 1190.00"), L("0000 000001 02 745.00")}))
        << guion.texts().join('|').toStdString();
}

TEST_F(SupplierOrderTest, PerWarehouseOrdersFollowEachWarehousesBranchAndTheSeriesNumberAdvancesBetweenThem) {
    auto w = calculada();
    ASSERT_TRUE(w);
    // The branch of "02" before each generation, and the two orders it gives ("01" stays
    // on branch 1's OB1, whose number goes on from set to set).
    const struct {
        // Null stands for a warehouse without a branch. The cases run in sequence on the same
        // window, and the expected numbers go on from case to case, so reordering or removing one
        // changes the others.
        const char* sucursal;
        QStringList ordenes;
    } casos[] = {
        {"1", {L("OB1 000123 01 1190.00"), L("OB1 000124 02 745.00")}},   // one series twice in a set
        {nullptr, {L("OB1 000125 01 1190.00"), L("0000 000001 02 745.00")}},   // no branch: branch 0's
        {"7", {L("OB1 000126 01 1190.00"), L("0000 000002 02 745.00")}},   // a branch without series
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sucursal ? c.sucursal : "null");
        // The branch changes after the suggestion was computed, and the window is not computed
        // again, so the series must be chosen from the branch stored when the orders are
        // generated.
        db().exec("update bodega set sucu_id = ? where bode_cod = '02'",
                  {c.sucursal ? fb::Value(L(c.sucursal).toInt()) : fb::Value()});
        tecla(w->DBGridEh1, Qt::Key_F6);
        tecla(w->Memo1, Qt::Key_F2);
        // Each generation adds two orders, so the last two by id are those of this case.
        EXPECT_EQ(ordenes().mid(ordenes().size() - 2), c.ordenes) << guion.texts().join('|').toStdString();
        EXPECT_EQ(w->ultimas_ordenes.size(), 2u);
    }
}

TEST_F(SupplierOrderTest, AnUnknownArticleRefusesItsOrderOnly) {
    auto w = calculada();
    ASSERT_TRUE(w);
    // The row is changed in the suggestion itself, not in the pivot. The order for "02" is refused
    // whole, including its valid G1 line, while the one for "01" is written.
    ASSERT_TRUE(w->CMovimes->locate("CODART;CODBOD", {L("G2"), L("02")}));
    w->CMovimes->edit();
    w->CMovimes->field("CODART") = L("NOEXISTE");
    w->CMovimes->post();
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->Memo1, Qt::Key_F2);
    EXPECT_TRUE(guion.texts().contains(L("Código no encontrado")));
    EXPECT_EQ(ordenes(), QStringList{L("OB1 000123 01 1190.00")});
}

TEST_F(SupplierOrderTest, SimplifiedSupplierOrdersCarryNoIncludedVatAndRoundedTotals) {
    // The base of 1000000 is far above the order's 650, so the order falls within it and carries
    // neither VAT nor withholding.
    db().exec("update proveedores set prov_simplificado = 'S', prov_rtftebase = 1000000 where terc_nit = 'S1'");
    // The value is the power of ten to round to: 2 means hundreds.
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "2");
    auto w = calculada();
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->Memo1, Qt::Key_F2);
    // Within the supplier's base the simplified supplier's VAT is none; OB2 is VAT-included
    // but the order is not; 5 x 100 + 3 x 50 = 650 rounds to hundreds: 600 (halves even: 650
    // -> 600).
    EXPECT_EQ(uno("select ordc_imptos || ' ' || ordc_ivamonto || ' ' || ordc_total || ' ' || ordc_rtftemonto from "
                  "ordenes_compra where terc_nit = 'S1' and bode_cod = '02'"),
              L("N 0.00 600.00 0.00"));
}

TEST_F(SupplierOrderTest, ASettingThatIsNoNumberKeepsTheWindowClosed) {
    // The setting has to be numeric. With "dos" the window does not open: abra returns null and a
    // message is shown.
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "dos");
    auto w = abra(s, new Tfsugproveedor);
    EXPECT_FALSE(w);
    EXPECT_FALSE(guion.texts().isEmpty());
}

} // namespace
