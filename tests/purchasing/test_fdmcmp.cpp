// The purchasing data module's services around a save: the choice of the accounting
// interface (with its picker), the posting of the five document kinds against scripted
// posting procedures on the session's own database copy, and what the caller does with
// the answer.

#include "sesion.h"
#include "guion_contabilizacion.h"

#include "accounting/preginterfaz.h"
#include "platform/fb/firebird.h"
#include "platform/kit/statusbar.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QDate>

using namespace shelltest;

namespace {

// Exercises the purchasing data module in two stages: finding the interface for a document type
// and series, then posting a document with it. The posting cases replace the database's posting
// procedures with scripted ones that record their calls and answer from respuestas_prueba. A
// contabilice method runs the local procedure, may run the NIIF one with the id obtained, lists
// the errors and leaves its review request in revisar_contabilizacion. contabilice_documento adds
// the review window and the pending voucher step. The scripted answers, the error rows and the
// shown messages outlive a single call, so cases clear them or count from a remembered position.
struct FdmcmpTest : WindowTest {
    // Bound while the fixture is being constructed, so the global module has to exist before SetUp
    // runs.
    Tfdmcmp& cmp = *fdmcmp;

    void SetUp() override {
        WindowTest::SetUp();
        // Registered under its class name as a modal window, so that the cases with several
        // interfaces can answer it through the script.
        ventanas::registre(QStringLiteral("Tfpreginterfaz"), [] { return static_cast<QWidget*>(new Tfpreginterfaz); },
                           ventanas::Modo::Modal);
        // The cases define every interface they count on (the demo's goes).
        s.dm->Velmora.exec("delete from interfaz_compras");
    }

    // The id is given by the case because it is the very value abre_interfaz returns for a chosen
    // interface.
    void interfaz(int id, int tido, const QString& prefijo, const QString& nombre) {
        s.dm->Velmora.exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre) values (?, ?, ?, ?)",
                           {id, tido, prefijo, nombre});
    }
};

// ---------------------------------------------------------------- interface choice

TEST_F(FdmcmpTest, InterfaceChoiceByCountAndAsk) {
    // Type 21 has one interface, 23 has two, and 24 has one whose id is 0, which can't be told
    // from "none chosen" and so must be refused with its own message.
    interfaz(7, 21, "0000", "Compras contado");
    interfaz(8, 23, "0000", "Ordenes A");
    interfaz(9, 23, "0000", "Ordenes B");
    interfaz(0, 24, "0000", "Mal definida");
    const QString ninguna = "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.";
    struct Caso {
        int tido;
        QString prefijo;
        bool preguntar;
        // The id of the interface found, or 0 when there is none, when it is unusable, or when
        // asking is off.
        int respuesta;
        QString mensaje;
    };
    const Caso casos[] = {
        {21, "0000", true, 7, ""},                 // one: no picker
        {21, "0000", false, 0, ""},                // ask clear, one exists: silent 0
        {23, "0000", false, 0, ""},                // ask clear, two exist
        {21, "0001", true, 0, ninguna},
        {21, "0001", false, 0, ninguna},           // ask clear, none: the message still
        {21, "0'00", true, 0, ninguna},            // the prefix is a bound value
        {24, "0000", true, 0, "La interfaz contable para este documento es incorrecta (ID=0)."},
    };
    for (const Caso& c : casos) {
        // Messages pile up in the script over the loop, so the case looks only at those after this
        // position. This relies on texts() having one entry for each thing shown.
        const qsizetype antes = guion.shown().size();
        EXPECT_EQ(cmp.abre_interfaz(c.tido, c.prefijo, c.preguntar), c.respuesta) << c.tido << c.prefijo.toStdString();
        EXPECT_EQ(guion.texts().mid(antes), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje})
            << c.tido << c.prefijo.toStdString() << c.preguntar;
        // The query must be closed on all these paths, the refused ones included, or the next call
        // would start with it open.
        EXPECT_FALSE(cmp.CInterfaces->isActive());
    }
}

TEST_F(FdmcmpTest, SeveralInterfacesAskThePicker) {
    interfaz(8, 23, "0000", "Ordenes A");
    interfaz(9, 23, "0000", "Ordenes B");
    // F2 on the second row.
    QString titulo, columna;
    QSize tamano;
    // Captures by reference: the callback runs inside abre_interfaz below, and the title, size and
    // column it stores are compared after that call returns.
    guion.modal([&](kit::Window* w) {
        titulo = w->windowTitle();
        tamano = w->size();
        auto* g = w->findChild<kit::Grid*>("DBGridEh1");
        columna = g->column(0).title();
        EXPECT_EQ(g->cellText(1, 0), "Ordenes B");
        // Record numbers count from 0 here: 1 is the row that showed "Ordenes B", whose id 9 is
        // expected back.
        g->dataset()->setRecNo(1);
        tecla(w, Qt::Key_F2);
    });
    EXPECT_EQ(cmp.abre_interfaz(23, "0000", true), 9);
    EXPECT_EQ(titulo, "Interfaz contable");
    EXPECT_EQ(tamano, QSize(271, 172));
    EXPECT_EQ(columna, "Interfaz a aplicar");
    EXPECT_FALSE(cmp.CInterfaces->isActive());

    // Enter on the first row chooses it, as a double click on the second does; Esc cancels.
    guion.modal([](kit::Window* w) { tecla(w->findChild<kit::Grid*>("DBGridEh1"), Qt::Key_Return); });
    EXPECT_EQ(cmp.abre_interfaz(23, "0000", true), 8);
    guion.modal([](kit::Window* w) { doble_clic(w->findChild<kit::Grid*>("DBGridEh1"), 1, 0); });
    EXPECT_EQ(cmp.abre_interfaz(23, "0000", true), 9);
    guion.modal([](kit::Window* w) { tecla(w, Qt::Key_Escape); });
    // Cancelling gives 0 as a missing interface does, but without a message; the loop below checks
    // that nothing except pickers was shown.
    EXPECT_EQ(cmp.abre_interfaz(23, "0000", true), 0);
    for (const kit::dialogs::Shown& m : guion.shown())   // the pickers only, no message
        EXPECT_EQ(m.kind, kit::dialogs::Kind::Modal) << m.text.toStdString();
}

// ---------------------------------------------------------------- posting

// Posting procedures replaced by scripts (GuionContabilizacion).
struct PostingTest : FdmcmpTest {
    // Built on the session's state; the procedures themselves are replaced in SetUp, once the base
    // has prepared the interfaces table.
    GuionContabilizacion g{s};
    void SetUp() override {
        FdmcmpTest::SetUp();
        // The first list holds the local procedures and the second the NIIF ones, which also take
        // the local posting's id. The two import kinds have no NIIF procedure.
        g.instale({"CONTABIL_FACTCOMP", "CONTABIL_REMIPROV", "CONTABIL_DEVOLCOMP", "CONTABIL_FACTCOMP_INT",
                   "CONTABIL_CIERRE_COMP_INT"},
                  {"CONTABIL_FACTCOMP_NIIF", "CONTABIL_REMIPROV_NIIF", "CONTABIL_DEVOLCOMP_NIIF"});
    }
    void anio_niif(const QString& valor) { g.anio_niif(valor); }
    // Sets what procedure p will answer: its error count, whether a review is wanted ("S" or "N"),
    // and the posting's id. A procedure given no answer returns no row.
    void responda(const QString& p, int error, const QString& ver, int idc = 0) { g.responda(p, error, ver, idc); }
    void error(int tipo, int id, const QString& codigo, const QString& texto) { g.error(tipo, id, codigo, texto); }
    QStringList llamadas() { return g.llamadas(); }
};

TEST_F(PostingTest, ErrorsOfTheLocalPostingAreListedAndStopTheNiifStep) {
    // The procedure reports three errors, yet the message lists two: the text comes from the error
    // rows of type 21 and document 5, not from the count. Rows of document 6 and of type 1021 must
    // stay out.
    responda("CONTABIL_FACTCOMP", 3, "S", 41);
    error(21, 5, "E1", "a");
    error(21, 5, "E2", "b");
    error(21, 6, "X", "otro documento");
    error(1021, 5, "N", "otro tipo");
    // Starts at the opposite of the expected value, so that the check below proves the call has
    // set it.
    s.dm->revisar_contabilizacion = false;
    // The id comes back in spite of the errors, so the caller can still find the posting. The date
    // alone would have allowed the NIIF step; the errors are what stops it.
    EXPECT_EQ(cmp.contabilice_facturac(5, 7, QDate(2020, 1, 1)), 41);
    EXPECT_EQ(guion.texts(), QStringList{"Se presentaron los siguientes errores en la contabilización: E1:a E2:b "});
    EXPECT_EQ(llamadas(), QStringList{"CONTABIL_FACTCOMP(5,7)"});
    EXPECT_TRUE(s.dm->revisar_contabilizacion);
    EXPECT_FALSE(cmp.CContacmp->isActive());
}

TEST_F(PostingTest, TheNiifStepByYearAndItsAnswer) {
    struct Caso {
        const char* nombre;
        QDate fecha;
        // The local procedure's review request. Once the NIIF step runs it no longer counts: the
        // second case has "S" here and "N" there, and ends without review.
        QString ver_local;
        bool niif_responde;
        int niif_errores;
        QString ver_niif;
        QStringList esperadas;
        bool revisar;
        QStringList mensajes;
    };
    const QString lista = "Se presentaron los siguientes errores en la contabilización: N1:x N2:y ";
    // The first two dates are neighbours, 31 December 2016 and 1 January 2017, and mark the edge
    // from which the NIIF step runs. In the last case the NIIF procedure returns no row, which
    // clears the review the local one had asked for.
    const Caso casos[] = {
        {"year before", QDate(2016, 12, 31), "S", true, 0, "N", {"CONTABIL_FACTCOMP(5,7)"}, true, {}},
        {"NIIF errors", QDate(2017, 1, 1), "S", true, 2, "N",
         {"CONTABIL_FACTCOMP(5,7)", "CONTABIL_FACTCOMP_NIIF(5,7,41)"}, false, {lista}},
        {"NIIF review", QDate(2018, 3, 1), "N", true, 0, "S",
         {"CONTABIL_FACTCOMP(5,7)", "CONTABIL_FACTCOMP_NIIF(5,7,41)"}, true, {}},
        {"NIIF no row", QDate(2018, 3, 1), "S", false, 0, "", 
         {"CONTABIL_FACTCOMP(5,7)", "CONTABIL_FACTCOMP_NIIF(5,7,41)"}, false, {}},
    };
    // NIIF errors are kept under 1000 plus the document type. They are there for all the cases, so
    // a case that lists nothing shows that the rows are read only when the procedure reports
    // errors.
    error(1021, 5, "N1", "x");
    error(1021, 5, "N2", "y");
    for (const Caso& c : casos) {
        // Removes the earlier case's answers; otherwise the case without a NIIF row would still
        // find the previous one.
        s.dm->Velmora.exec("delete from respuestas_prueba");
        responda("CONTABIL_FACTCOMP", 0, c.ver_local, 41);
        if (c.niif_responde) responda("CONTABIL_FACTCOMP_NIIF", c.niif_errores, c.ver_niif);
        s.dm->revisar_contabilizacion = !c.revisar;
        const qsizetype antes = guion.shown().size();
        EXPECT_EQ(cmp.contabilice_facturac(5, 7, c.fecha), 41) << c.nombre;
        // Holds just this case's calls: the lists expected from case to case don't grow, so
        // reading them also starts afresh. The third argument, 41, is the id the local step
        // returned.
        EXPECT_EQ(llamadas(), c.esperadas) << c.nombre;
        EXPECT_EQ(s.dm->revisar_contabilizacion, c.revisar) << c.nombre;
        EXPECT_EQ(guion.texts().mid(antes), c.mensajes) << c.nombre;
    }
}

TEST_F(PostingTest, NoAnswerAndABadNiifYear) {
    // Set to true first: a procedure that returns no row must clear the flag as well as give 0.
    s.dm->revisar_contabilizacion = true;
    EXPECT_EQ(cmp.contabilice_facturac(5, 7, QDate(2020, 1, 1)), 0);
    EXPECT_FALSE(s.dm->revisar_contabilizacion);
    EXPECT_EQ(llamadas(), QStringList{"CONTABIL_FACTCOMP(5,7)"});
    EXPECT_TRUE(guion.texts().isEmpty());

    // Not a whole number: the error sink reports the conversion, the NIIF step is skipped
    // and the local answer stands.
    anio_niif("dos mil");
    responda("CONTABIL_FACTCOMP", 0, "S", 41);
    EXPECT_EQ(cmp.contabilice_facturac(5, 7, QDate(2020, 1, 1)), 41);
    // With the NIIF step skipped, the local answer "S" is what decides the review.
    EXPECT_TRUE(s.dm->revisar_contabilizacion);
    EXPECT_EQ(llamadas(), QStringList{"CONTABIL_FACTCOMP(5,7)"});
    ASSERT_EQ(guion.texts().size(), 1);
    EXPECT_TRUE(guion.texts().first().contains("dos mil")) << guion.texts().first().toStdString();
}

TEST_F(PostingTest, EachMethodCallsItsOwnProceduresAndReadsItsOwnErrors) {
    using Metodo = int (Tfdmcmp::*)(int, int, const QDate&);
    // One row per posting method, called through a member pointer, so that the same two rounds run
    // for them all.
    struct Caso {
        Metodo metodo;
        int tipo;
        QString local, niif;   // niif "": none
    };
    const Caso casos[] = {
        {&Tfdmcmp::contabilice_facturac, 21, "CONTABIL_FACTCOMP", "CONTABIL_FACTCOMP_NIIF"},
        {&Tfdmcmp::contabilice_remiprov, 22, "CONTABIL_REMIPROV", "CONTABIL_REMIPROV_NIIF"},
        {&Tfdmcmp::contabilice_devolucionc, 24, "CONTABIL_DEVOLCOMP", "CONTABIL_DEVOLCOMP_NIIF"},
        {&Tfdmcmp::contabilice_facturai, 131, "CONTABIL_FACTCOMP_INT", ""},
        {&Tfdmcmp::contabilice_cierrefaci, 137, "CONTABIL_CIERRE_COMP_INT", ""},
    };
    // Both error types are filled for document 3 of all the kinds before any posting. Their codes
    // carry the type number, so a method reading another kind's rows would show it in its message.
    for (const Caso& c : casos) {
        error(c.tipo, 3, "L" + QString::number(c.tipo), "local");
        error(1000 + c.tipo, 3, "N" + QString::number(c.tipo), "niif");
    }
    for (const Caso& c : casos) {
        // Without errors, in a NIIF year (an invalid date for the import kinds: not used).
        s.dm->Velmora.exec("delete from respuestas_prueba");
        // The id differs by kind: 81 for type 21, 82 for 22, 191 for 131. A result taken from
        // another procedure's answer would not match.
        responda(c.local, 0, "S", 60 + c.tipo);
        // The NIIF procedure reports one error on purpose: its message proves which error type the
        // method reads for that step.
        if (!c.niif.isEmpty()) responda(c.niif, 1, "S");
        const QDate fecha = c.niif.isEmpty() ? QDate() : QDate(2020, 5, 5);
        const qsizetype antes = guion.shown().size();
        // Errors of the NIIF step don't change the result, which stays the local posting's id.
        EXPECT_EQ((cmp.*c.metodo)(3, 2, fecha), 60 + c.tipo) << c.tipo;
        QStringList esperadas{c.local + "(3,2)"};
        if (!c.niif.isEmpty()) esperadas << c.niif + "(3,2," + QString::number(60 + c.tipo) + ")";
        EXPECT_EQ(llamadas(), esperadas) << c.tipo;
        const QString prefijo = "Se presentaron los siguientes errores en la contabilización: ";
        EXPECT_EQ(guion.texts().mid(antes),
                  c.niif.isEmpty() ? QStringList() : QStringList{prefijo + "N" + QString::number(c.tipo) + ":niif "})
            << c.tipo;

        // With errors: the local ones of its own type.
        s.dm->Velmora.exec("delete from respuestas_prueba");
        // Now the local procedure fails and the NIIF one has no answer set; the call list below
        // shows that it isn't even tried.
        responda(c.local, 1, "N", 60 + c.tipo);
        const qsizetype antes2 = guion.shown().size();
        EXPECT_EQ((cmp.*c.metodo)(3, 2, fecha), 60 + c.tipo) << c.tipo;
        EXPECT_EQ(guion.texts().mid(antes2), QStringList{prefijo + "L" + QString::number(c.tipo) + ":local "}) << c.tipo;
        EXPECT_EQ(llamadas(), QStringList{c.local + "(3,2)"}) << c.tipo;
    }
}

TEST_F(PostingTest, TheCallerReviewsWhenAskedThenMakesTheVoucher) {
    // Review asked while the review window is not available: the warning, then the
    // pending posting still runs with the posting's id.
    ventanas::retire("Tfcontabiliza");
    responda("CONTABIL_DEVOLCOMP", 0, "S", 77);
    // A first NIIF year after the document's date keeps that step out, so the recorded calls are
    // the posting and the voucher step alone.
    anio_niif("2100");
    // A missing review window is no reason to stop: the user gets a warning in the status bar and
    // the pending posting is still made with id 77.
    EXPECT_EQ(cmp.contabilice_documento(24, 12, 3, QDate(2020, 1, 1)), 77);
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana Tfcontabiliza no está disponible.");
    EXPECT_EQ(llamadas(), (QStringList{"CONTABIL_DEVOLCOMP(12,3)", "CONTABILIZA_PENDIENTE(77)"}));

    // With the window: it finds the document in the hand-off fields.
    int tipo = 0, id = 0;
    ventanas::registre("Tfcontabiliza", [&] {
        // The window takes the document from the shared fields and resets them to 0, so that a
        // later opening doesn't find a stale one.
        tipo = std::exchange(fdm->contabiliza_tipodoc, 0);
        id = std::exchange(fdm->contabiliza_iddoc, 0);
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);
    // Even a cancelled review goes on to the voucher step, as the calls below show.
    guion.modal([](kit::Window* w) { w->done(kit::Cancelled); });
    EXPECT_EQ(cmp.contabilice_documento(24, 12, 3, QDate(2020, 1, 1)), 77);
    EXPECT_EQ(tipo, 24);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(llamadas(), (QStringList{"CONTABIL_DEVOLCOMP(12,3)", "CONTABILIZA_PENDIENTE(77)"}));

    // No review asked: no window, the voucher still made.
    s.dm->Velmora.exec("update respuestas_prueba set ver = 'N'");
    EXPECT_EQ(cmp.contabilice_documento(24, 12, 3, QDate(2020, 1, 1)), 77);
    EXPECT_EQ(llamadas(), (QStringList{"CONTABIL_DEVOLCOMP(12,3)", "CONTABILIZA_PENDIENTE(77)"}));

    // Result 0: nothing more runs.
    s.dm->Velmora.exec("delete from respuestas_prueba");
    // Without an id there is nothing to make a voucher from, so the second procedure must not be
    // called.
    EXPECT_EQ(cmp.contabilice_documento(24, 12, 3, QDate(2020, 1, 1)), 0);
    EXPECT_EQ(llamadas(), QStringList{"CONTABIL_DEVOLCOMP(12,3)"});
    // The factory refers to this test's local variables and must be gone from the register before
    // they are.
    ventanas::retire("Tfcontabiliza");
}

// Without a review and without errors the voucher is made in the posting's own transaction.
// A review, an error list (which reads the rows the posting wrote) or a failing voucher
// step keep the posting as if it had been committed on its own.
TEST_F(PostingTest, TheVoucherSharesThePostingsTransactionAndItsFailureKeepsThePosting) {
    {
        // The definitions are changed over an attachment of their own, which goes out of scope
        // with this block, before the module's connection does the postings.
        auto bd = s.layout.attachCompany();
        // Stores the transaction in which a call was recorded; counting the distinct values tells
        // whether both steps shared one.
        bd->execRaw("alter table llamadas_prueba add tr bigint");
        // The trigger stamps the transaction and, for the posting, also adds an error row for its
        // document. That row is written in the posting's own transaction, so listing it depends on
        // how that transaction is handled.
        bd->execRaw("create trigger llamadas_prueba_tr for llamadas_prueba before insert as begin "
                    "new.tr = current_transaction; "
                    "if (new.proc = 'CONTABIL_DEVOLCOMP') then "
                    "insert into errores (erro_tipodoc, erro_iddoc, erro_codigo, erro_cadena) "
                    "values (24, new.id, 'P', 'propio'); end");
        bd->execRaw("create exception ex_pendiente_prueba 'pendiente fallido'");
        bd->execRaw("grant usage on exception ex_pendiente_prueba to public");
        // A FALLE answer makes the voucher step fail after it wrote its call.
        bd->execRaw("create or alter procedure contabiliza_pendiente (idcnt integer) as begin "
                    "insert into llamadas_prueba (proc, id) values ('CONTABILIZA_PENDIENTE', :idcnt); "
                    "if (exists (select 1 from respuestas_prueba where proc = 'FALLE')) then "
                    "exception ex_pendiente_prueba; end");
    }
    ventanas::retire("Tfcontabiliza");
    anio_niif("2100");
    // One means that the posting and the voucher step ran in the same transaction, two that the
    // posting was committed before the voucher step began.
    auto transacciones = [this] {
        return int(s.dm->Velmora.scalar("select count(distinct tr) from llamadas_prueba").toInt());
    };
    const QStringList ambas{"CONTABIL_DEVOLCOMP(12,3)", "CONTABILIZA_PENDIENTE(77)"};
    struct Caso {
        const char* nombre;
        int error;
        const char* ver;
        int transacciones;
        QStringList mensajes;
    };
    // The three ways through: nothing to show keeps a single transaction, while a requested review
    // and a list of errors each split the work into two. The voucher step is called in all of
    // them, errors included.
    const Caso casos[] = {
        {"clean", 0, "N", 1, {}},
        {"review asked", 0, "S", 2, {}},
        {"errors listed", 1, "N", 2, {"Se presentaron los siguientes errores en la contabilización: P:propio "}},
    };
    for (const Caso& c : casos) {
        s.dm->Velmora.exec("delete from respuestas_prueba");
        // The trigger adds a row at each posting, so leftovers would make the message list
        // "P:propio" more than once.
        s.dm->Velmora.exec("delete from errores");
        responda("CONTABIL_DEVOLCOMP", c.error, c.ver, 77);
        const qsizetype antes = guion.shown().size();
        EXPECT_EQ(cmp.contabilice_documento(24, 12, 3, QDate(2020, 1, 1)), 77) << c.nombre;
        EXPECT_EQ(guion.texts().mid(antes), c.mensajes) << c.nombre;
        // Counted before llamadas() is read, as that reading starts the record of calls afresh.
        EXPECT_EQ(transacciones(), c.transacciones) << c.nombre;
        EXPECT_EQ(llamadas(), ambas) << c.nombre;
    }

    // The voucher step fails: its own work is undone, the posting stays.
    s.dm->Velmora.exec("delete from respuestas_prueba");
    s.dm->Velmora.exec("delete from errores");
    responda("CONTABIL_DEVOLCOMP", 0, "N", 77);
    // A row with this name makes the replaced voucher procedure raise its exception after it has
    // recorded its call.
    responda("FALLE", 0, "N");
    // No error and no review, so this is the path with a shared transaction, where a failure could
    // also take the posting with it. The exception reaches the caller.
    EXPECT_THROW(cmp.contabilice_documento(24, 12, 3, QDate(2020, 1, 1)), std::exception);
    // The voucher step did insert its call before failing; its absence here shows that the step
    // was undone while the posting's call stayed.
    EXPECT_EQ(llamadas(), QStringList{"CONTABIL_DEVOLCOMP(12,3)"});
    // The row the posting's trigger wrote is still there, seen from outside the failed call, so
    // the posting was kept in full.
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from errores where erro_codigo = 'P'").toInt(), 1);
}

} // namespace
