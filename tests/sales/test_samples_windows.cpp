// The sample delivery windows offscreen on the shell's test session: the capture's opening,
// recovery, number and line rules and its save with stock and posting; the search with its
// annulment, deletion and balances; the customer delivery and the consultation.

#include "../shell/sesion.h"
#include "support/testdb.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "purchasing/panel_razon.h"
#include "sales/buscentregam.h"
#include "sales/entregamcli.h"
#include "sales/entregamues.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// What the print stand-in was handed, each time it opened.
QStringList& impresos() {
    static QStringList s;
    return s;
}

// Fixture for the capture, search, customer and consultation tests. It seeds third parties,
// articles and stock with plain SQL, opens the real windows on the session, and checks results by
// querying the tables rather than trusting what the window shows.
struct SamplesTest : WindowTest {
    // A reference to the session's own database object, not a second connection: the seeds and the
    // checks go through it alike.
    fb::Database& db = s.dm->Velmora;
    // Read once for each test object, so a date that is seeded and later expected, such as the
    // lot's expiry 60 days ahead, is counted from the same day.
    const QDate hoy = QDate::currentDate();

    // The base set-up comes first, then the clean-up of demo data, then the seeds in order of
    // dependence: third parties before the customer row and the stock entry, articles before their
    // units and entry lines.
    void SetUp() override {
        WindowTest::SetUp();
        // The demo's deliveries and their series: this company holds the test's own.
        testsupport::removeDemoCustomerDocuments(db);
        // With 0001 inactive, 0000 is the series the windows open with. The tests count on that
        // when they expect PREF_PRE 0000 and when they list the series offered to a user.
        sql("update prefijos set pref_activo = 'N' where tido_cod in (48, 49) and pref_pre = '0001'");
        impresos().clear();
        // Registers a bare window under the name the save opens for printing. It notes the
        // delivery id at the moment it is created, so a test can tell both which delivery was
        // printed and how often. The cast fixes the lambda's return type as QWidget*.
        ventanas::registre(L("Tfimprentregam"), [] {
            impresos() << fdmfact->id_entrega_muestras;
            auto* w = new kit::Window;
            w->setObjectName(L("Tfimprentregam"));
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        // Third party 800 is the supplier of stock entry 950 below; 900 is the customer of the
        // customer lines; 52123456 is the third party that the postings of vendor 1 must carry.
        sql("insert into terceros (terc_nit, terc_nom) values ('800', 'Proveedor')");
        sql("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S')");
        sql("insert into clientes (terc_nit, clie_cod, clie_estado) values ('900', '900', 'A')");
        sql("insert into terceros (terc_nit, terc_nom) values ('52123456', 'Marcela')");
        // M1 with a box of 12, M2 kept by lots; 100 and 50 units at 50.00 a month ago in 01.
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('M1', 'Muestra uno', 'UND', 0)");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist) "
            "values ('M2', 'Muestra por lotes', 'UND', 0, 'L')");
        sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
            "values ('M1', 'CAJA', 12, 12, 'S')");
        sql("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
            "values (950, 11, '0000', 'T950', ?, '800', '01')",
            {hoy.addDays(-30)});
        sql("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
            "values (950, 1, 'M1', '01', 100, 50)");
        sql("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo, ende_lote) "
            "values (950, 2, 'M2', '01', 50, 50, 'L1')");
        // No statement here inserts the lot's own row, so the update counts on it being there once
        // the entry line with lot L1 is stored. It must therefore stay after that insert.
        sql("update lotes set lote_vence = ? where arti_cod = 'M2' and lote_nro = 'L1'", {hoy.addDays(60)});
    }
    void sql(const char* q, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(q), p); }
    // Gives a single value as text, which is why the tests compare counts with "0" or "1" and
    // amounts with their printed decimals.
    QString uno(const char* q, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(q), p).toString(); }
    // First column of every row as text, in the order the query gives. Parameters are bound by
    // position from 0, in the order of the vector.
    QStringList columna(const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList r;
        fb::Statement st(db, QString::fromUtf8(q));
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        while (st.next()) r << st.value(0).toString();
        return r;
    }
    // Writes one setting, replacing the row with the same module, category and property, then
    // loads the configuration again. Without the reload the session would go on with the values it
    // had read before.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
            "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
            {L(modulo), L(categoria), L(propiedad), L(valor)});
        s.dm->cargue_configuracion();
    }
    // A saved delivery of vendor 1 in 01 with `lineas` lines of (article, quantity, unit, factor, lot).
    struct L_ {
        const char* art;
        int cant;
        const char* unidad;
        // Base units in one unit of the line: 2 CAJA with factor 12 are 24 units.
        int factor;
        // A null pointer means no lot and is stored as SQL null, not as an empty text.
        const char* lote;
    };
    // Writes header and lines straight into the tables, so none of the window's rules or questions
    // run. Items are numbered from 1 in list order, the article code doubles as the typed code,
    // and an empty list leaves a header without lines. Id 0 stands for a delivery left unsaved.
    void guarde(int id, const char* numero, std::initializer_list<L_> lineas, const char* pref = "0000") {
        sql("insert into entrega_muestras (enmu_id, pref_pre, enmu_numero, enmu_fecha, vend_cod, bode_cod) "
            "values (?, ?, ?, ?, 1, '01')",
            {id, L(pref), L(numero), hoy});
        int item = 0;
        for (const L_& l : lineas)
            sql("insert into entrega_muestras_detalle (enmu_id, enmd_item, enmd_codbar, arti_cod, bode_cod, enmd_cant, "
                "enmd_unidad, enmd_factor, enmd_lote) values (?, ?, ?, ?, '01', ?, ?, ?, ?)",
                {id, ++item, L(l.art), L(l.art), l.cant, L(l.unidad), l.factor, l.lote ? fb::Value(L(l.lote)) : fb::Value()});
    }
    // Header field, ready to be assigned. Reading through it also puts the header in edit, so a
    // test that needs the header posted must post it again after any call.
    static ds::Field& h(TEntregaMuestras* w, const char* c) {
        if (!w->CEntrega->isEditing()) w->CEntrega->edit();
        return w->CEntrega->field(L(c));
    }
    // Field of the current line. Unlike h(), it does not start an edit: the line must already be
    // in edit before a value is assigned.
    static ds::Field& l(TEntregaMuestras* w, const char* c) { return w->CEntregaDet->field(L(c)); }
    // A new line typed: code, then unit, then quantity (each rule runs as the user's typing would).
    static void escriba(TEntregaMuestras* w, const char* codigo, const char* cant, const char* unidad = nullptr) {
        // The line is left unposted, so the caller decides between post, tryPost and cancel. A
        // null quantity or unit is not typed at all, while "0" is typed and goes through the
        // quantity's rule.
        w->CEntregaDet->append();
        l(w, "ENMD_CODBAR") = L(codigo);
        if (unidad) l(w, "ENMD_UNIDAD") = L(unidad);
        if (cant) l(w, "ENMD_CANT") = L(cant);
    }
    // Opens the capture with vendor 1 and warehouse 01 filled in, the least the tests need before
    // typing lines. The pointer is checked before each use because the window may close itself
    // while opening.
    QPointer<Tfentregamues> captura() {
        auto w = abra(s, new Tfentregamues);
        if (w) h(w, "VEND_COD") = 1;
        if (w) h(w, "BODE_COD") = L("01");
        return w;
    }
    // Sends F2 to the given widget and lets the session settle. The window may be gone afterwards,
    // which is why callers keep a QPointer and test it again.
    void grabe(QWidget* w) {
        tecla(w, Qt::Key_F2);
        vuelva(s);
    }
    // F2 expecting the print stand-in to open modally.
    void grabe_e_imprima(QWidget* w) {
        // The answer has to be queued before F2 is pressed, because the modal window opens inside
        // that key press and control returns here only once it has been closed.
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), L("Tfimprentregam"));
            v->done(kit::Chosen);
        });
        grabe(w);
    }
    // The local lines of the document's only pending posting as "account third D|C amount".
    QStringList posteo(int tipo, int id) {
        // Builds one text per line, such as "14650501 52123456 D 1200.00". The coalesce matters
        // because joining a null third party would turn the whole text into null; the side is D
        // when the debit is not zero, otherwise C.
        QStringList r = columna(
            "select d.cnde_cuenta || ' ' || coalesce(d.cnde_terc, '') || iif(d.cnde_debitos <> 0, ' D ', ' C ') || "
            "cast(iif(d.cnde_debitos <> 0, d.cnde_debitos, d.cnde_creditos) as numeric(15,2)) "
            "from contabilizacion_det d join contabilizacion c on c.cntb_id = d.cntb_id "
            "where c.cntb_tiporef = ? and c.cntb_idref = ?",
            {tipo, id});
        if (r.isEmpty())   // processed into the document's voucher
            r = columna("select d.cuen_cod || ' ' || coalesce(d.terc_nit, '') || iif(d.code_debito <> 0, ' D ', ' C ') || "
                        "cast(iif(d.code_debito <> 0, d.code_debito, d.code_credito) as numeric(15,2)) "
                        "from comprobante_detalle d join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                        "where e.enco_tiporef = ? and e.enco_idref = ?",
                        {tipo, id});
        // Neither query has an order, so the lines are sorted as text. Expected lists must be
        // written in that order: account, third party, C before D, then the amount compared
        // character by character.
        r.sort();
        return r;
    }
};

// ---------------------------------------------------------------- capture: opening

TEST_F(SamplesTest, WithoutASeriesTheCaptureCloses) {
    // Deactivates every series of type 48, whatever its prefix, so the capture has none left to
    // number with.
    sql("update prefijos set pref_activo = 'N' where tido_cod = 48");
    auto w = abra(s, new Tfentregamues);
    // A window that closes while opening may be hidden or already destroyed; both count as closed.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(guion.last(), L("Debe crear antes un prefijo válido para el documento."));
}

TEST_F(SamplesTest, AnUnsavedDeliveryIsDeletedOrRecoveredAndItsNewLinesFollow) {
    // The leftover has id 0, the same id a delivery still to be saved carries in the capture, with
    // three lines and number 000077. It is laid down twice, once for each answer.
    auto deje = [&] {
        guarde(0, "000077", {{"M1", 1, "UND", 1, nullptr}, {"M1", 2, "UND", 1, nullptr}, {"M1", 3, "UND", 1, nullptr}});
    };
    deje();
    // Abort answers the question asked on opening and discards the leftover: header and lines go
    // from the tables and the capture starts empty.
    guion.answer(kit::dialogs::Answer::Abort);
    auto w = abra(s, new Tfentregamues);
    ASSERT_TRUE(w);
    EXPECT_EQ(uno("select count(*) from entrega_muestras where enmu_id = 0"), L("0"));
    EXPECT_EQ(uno("select count(*) from entrega_muestras_detalle where enmu_id = 0"), L("0"));
    EXPECT_EQ(w->CEntregaDet->recordCount(), 0);
    w->done(kit::Cancelled);

    deje();
    // Set apart from the leftover's 000077 to show where the number comes from: a recovered
    // delivery keeps its lines but takes the series' current number, 000040.
    sql("update prefijos set pref_actual = '000040' where tido_cod = 48 and pref_pre = '0000'");
    guion.answer(kit::dialogs::Answer::Retry);
    w = abra(s, new Tfentregamues);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CEntregaDet->recordCount(), 3);
    EXPECT_EQ(h(w, "PREF_PRE").asString(), L("0000"));
    EXPECT_EQ(h(w, "ENMU_NUMERO").asString(), L("000040"));
    // The recovered lines hold items 1 to 3, so the next must be 4. Starting again from 1 would
    // clash with a recovered line when all four are saved.
    escriba(w, "M1", "1");
    EXPECT_EQ(l(w, "ENMD_ITEM").asInt(), 4);
    w->CEntregaDet->post();
    grabe_e_imprima(w->GrDetentr);
    // The leftover has id 0, so the highest id is that of the delivery just saved.
    const int id = uno("select max(enmu_id) from entrega_muestras").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(columna("select enmd_item from entrega_muestras_detalle where enmu_id = ? order by enmd_item", {id}),
              (QStringList{L("1"), L("2"), L("3"), L("4")}));
    EXPECT_EQ(uno("select enmu_numero from entrega_muestras where enmu_id = ?", {id}), L("000040"));
    EXPECT_EQ(uno("select count(*) from entrega_muestras where enmu_id = 0"), L("0"));   // the leftover went with the save
}

TEST_F(SamplesTest, NumbersArePaddedAndLineChecksRefuseInOrder) {
    auto w = captura();
    ASSERT_TRUE(w);
    // A typed number is filled with zeros to six digits as soon as it is assigned: 12 becomes
    // 000012.
    h(w, "ENMU_NUMERO") = L("12");
    EXPECT_EQ(h(w, "ENMU_NUMERO").asString(), L("000012"));

    // The lot checks below need a warehouse that manages lots; the same article behaves otherwise
    // once this is set to N further down.
    sql("update bodega set bode_lotes = 'S' where bode_cod = '01'");
    // One refused line: the code and quantity to type, a step that then spoils one field, and the
    // message expected. The step runs after typing because the typing rules fill in lot, expiry
    // and warehouse, and would undo anything cleared earlier.
    struct Caso {
        const char* codigo;
        const char* cant;
        std::function<void()> despues;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"M1", "0", [] {}, "No puede dejar la cantidad en cero."},
        {"M2", "2", [&] { l(w, "ENMD_LOTE").clear(); }, "Debe indicar un número de lote para el artículo."},
        {"M2", "2", [&] {
             l(w, "ENMD_LOTE") = L("ZZ9");   // unknown, in a warehouse with lots: the expiry is the user's
             l(w, "LOTE_VENCE").clear();
         }, "Debe indicar la fecha de vencimiento del lote."},
        {"M1", "2", [&] { l(w, "BODE_COD").clear(); }, "Debe indicar una bodega para el movimiento."},
        {"M1", "2", [&] {
             sql("insert into bodega (bode_cod, bode_nom) values ('77', 'Nueva')");   // not in the window's list
             l(w, "BODE_COD") = L("77");
         }, "La bodega indicada no existe."},
    };
    // A refused post must leave the line in edit with its own message. Cancelling it afterwards
    // keeps one case from reaching the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        escriba(w, c.codigo, c.cant);
        c.despues();
        EXPECT_FALSE(w->CEntregaDet->tryPost());
        EXPECT_EQ(guion.last(), L(c.mensaje));
        EXPECT_TRUE(w->CEntregaDet->isEditing());
        w->CEntregaDet->cancel();
    }
    // A lot article in 01 managing lots takes the lot that covers it, with its expiry.
    escriba(w, "M2", "2");
    // The lot is filled in by typing the quantity: L1 holds 50 units and covers the 2 asked for.
    EXPECT_EQ(l(w, "ENMD_LOTE").asString(), L("L1"));
    EXPECT_EQ(l(w, "LOTE_VENCE").asDate(), hoy.addDays(60));
    w->CEntregaDet->cancel();

    // In a warehouse without lots: lot "1", which M2 does not have, expiring 9999/12/31.
    sql("update bodega set bode_lotes = 'N' where bode_cod = '01'");
    // No quantity is typed, so the lot and expiry checked next come from the code alone.
    escriba(w, "M2", nullptr);
    EXPECT_EQ(l(w, "ENMD_LOTE").asString(), L("1"));
    EXPECT_EQ(l(w, "LOTE_VENCE").asDate(), QDate(9999, 12, 31));
    // A cleared article drops its line.
    l(w, "ENMD_CODBAR") = QString();
    // The result is not checked because the line is neither stored nor refused: it disappears. The
    // two checks that follow, no records and no edit under way, tell that apart from a refusal.
    w->CEntregaDet->tryPost();
    EXPECT_EQ(w->CEntregaDet->recordCount(), 0);
    EXPECT_FALSE(w->CEntregaDet->isEditing());
}

// An article picked in the search (or scanned) while the grid had the focus: a line with an
// article takes it in place of its own, an empty grid or line gets a new line.
TEST_F(SamplesTest, APickedArticleReplacesTheCurrentLinesArticle) {
    auto w = captura();
    ASSERT_TRUE(w);
    w->GrDetentr->setFocus();
    // The chosen article travels through the session's data module. The window picks it up when
    // activated and empties it, so the next activation does not apply the same article again.
    s.dm->articulo_elegido = L("M1");
    w->runActivation();
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    ASSERT_EQ(w->CEntregaDet->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), L("M1"));
    l(w, "ENMD_CANT") = 2;
    w->CEntregaDet->post();

    // The settled line with M1 takes M2: still one line, now M2 with its own unit.
    s.dm->articulo_elegido = L("M2");
    w->runActivation();
    EXPECT_EQ(w->CEntregaDet->rowCount(), 1);
    EXPECT_TRUE(w->CEntregaDet->isEditing());
    EXPECT_EQ(l(w, "ARTI_COD").asString(), L("M2"));
    EXPECT_EQ(l(w, "ENMD_CODBAR").asString(), L("M2"));
    // The item stays 1: the line is changed in place, not deleted and added again.
    EXPECT_EQ(l(w, "ENMD_ITEM").asInt(), 1);
    // The line being edited takes the next code as well.
    s.dm->articulo_elegido = L("M1");
    w->runActivation();
    EXPECT_EQ(w->CEntregaDet->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), L("M1"));
    w->done(kit::Cancelled);
}

// Compares what branch 0 and branch 3 are offered. Branch 0 gets the series of all branches but no
// inactive vendor; branch 3 gets its own series and those of branch 0, and vendors of both
// whatever their state.
TEST_F(SamplesTest, ABranchUserGetsTheBranchsListsAndVendorsOfAnyState) {
    sql("update or insert into sucursales (sucu_id, sucu_nombre) values (3, 'Tres') matching (sucu_id)");
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (48, 'S3', '000001', 'N', 'S', 3)");
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (48, 'S4', '000001', 'N', 'S', 4)");
    sql("insert into vendedores (vend_cod, vend_nombre, vend_estado, sucu_id) values (31, 'Retirado tres', 'I', 3)");
    // Two inactive vendors, one of branch 3 and one of branch 0, so that state and branch can be
    // told apart in the lists.
    sql("insert into vendedores (vend_cod, vend_nombre, vend_estado, sucu_id) values (32, 'Inactivo cero', 'I', 0)");
    // Walks the whole dataset, which moves its current record, and sorts the codes so the check
    // does not depend on the list's own order.
    auto codigos = [](ds::ClientDataset* d, const char* c) {
        QStringList r;
        for (d->first(); !d->eof(); d->next()) r << d->field(L(c)).asString();
        r.sort();
        return r;
    };
    auto w = abra(s, new Tfentregamues);
    ASSERT_TRUE(w);
    EXPECT_EQ(codigos(w->CPrefijo, "PREF_PRE"), (QStringList{L("0000"), L("S3"), L("S4")}));
    EXPECT_FALSE(codigos(w->CVendedor, "VEND_COD").contains(L("32")));   // only active ones
    w->done(kit::Cancelled);

    // The branch is set before the window is created, as the lists are expected to follow the
    // branch in force when it opens.
    s.dm->sucursal = 3;
    w = abra(s, new Tfentregamues);
    ASSERT_TRUE(w);
    // S4 belongs to branch 4 and drops out, while 0000 is still offered.
    EXPECT_EQ(codigos(w->CPrefijo, "PREF_PRE"), (QStringList{L("0000"), L("S3")}));
    const QStringList vendedores = codigos(w->CVendedor, "VEND_COD");
    EXPECT_TRUE(vendedores.contains(L("31")));
    EXPECT_TRUE(vendedores.contains(L("32")));
    EXPECT_FALSE(vendedores.contains(L("1")));   // branch 1
    w->done(kit::Cancelled);
    // Back to branch 0, the value the other tests work under.
    s.dm->sucursal = 0;
}

// ---------------------------------------------------------------- capture: save

TEST_F(SamplesTest, ASaveMovesStockAuditsAdvancesThePostsPrintsAndStartsAgain) {
    auto w = captura();
    ASSERT_TRUE(w);
    // Kept before the save, because afterwards the window already shows the next delivery and its
    // number.
    const QString numero = h(w, "ENMU_NUMERO").asString();
    // Two boxes of 12 are 24 base units. The stock movement is therefore -24 at 50.00, and the
    // posting 24 x 50.00 = 1200.00.
    escriba(w, "M1", "2", "CAJA");
    w->CEntregaDet->post();
    grabe_e_imprima(w->GrDetentr);
    const int id = uno("select enmu_id from entrega_muestras where enmu_numero = ?", {numero}).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(uno("select cast(mvar_cant as integer) || '@' || cast(mvar_costo as numeric(15,2)) from movimiento_articulo "
                  "where mvar_tipodoc = 48 and mvar_idref = ?", {id}),
              L("-24@50.00"));
    EXPECT_EQ(uno("select count(*) from auditoria where tido_cod = 48 and audi_iddoc = ? and audi_oper = 'I'", {id}), L("1"));
    // The value moves from one account to the other under the vendor's third party, so debit and
    // credit are equal.
    EXPECT_EQ(posteo(48, id), (QStringList{L("14350501 52123456 C 1200.00"), L("14650501 52123456 D 1200.00")}));
    EXPECT_EQ(impresos(), QStringList{QString::number(id)});
    // A new delivery under the same series, with its next number.
    EXPECT_EQ(h(w, "ENMU_ID").asInt(), 0);
    EXPECT_EQ(w->CEntregaDet->recordCount(), 0);
    // The number shown must be the one the series now holds, and not the one just used.
    EXPECT_EQ(h(w, "ENMU_NUMERO").asString(), uno("select pref_actual from prefijos where tido_cod = 48 and pref_pre = '0000'"));
    EXPECT_NE(h(w, "ENMU_NUMERO").asString(), numero);
}

TEST_F(SamplesTest, TheNextDeliveryStaysUnderTheSavedSeriesThatIsNotTheFirst) {
    sql("insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual, sucu_id) "
        "values (48, 'Z9', 'S', 'N', '000007', 0)");
    // The new series gets its own interface row, copied from that of 0000 with the same accounts,
    // since a save without an interface is refused. The id comes from the generator to avoid
    // clashing with existing rows.
    sql("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre, tico_cod, prco_pre, inve_confirmar, "
        "inve_ctainven, inve_ctacosto, inve_ctamuestras) select gen_id(gen_interfaz_ventas, 1), 48, 'Z9', 'Muestras', "
        "tico_cod, prco_pre, 'N', inve_ctainven, inve_ctacosto, inve_ctamuestras from interfaz_ventas "
        "where tido_cod = 48 and pref_pre = '0000'");
    auto w = captura();
    ASSERT_TRUE(w);
    EXPECT_EQ(h(w, "PREF_PRE").asString(), L("0000"));
    // Changing the series brings that series' current number into the header at once.
    h(w, "PREF_PRE") = L("Z9");
    EXPECT_EQ(h(w, "ENMU_NUMERO").asString(), L("000007"));
    escriba(w, "M1", "1");
    w->CEntregaDet->post();
    grabe_e_imprima(w->GrDetentr);
    EXPECT_EQ(uno("select count(*) from entrega_muestras where pref_pre = 'Z9' and enmu_numero = '000007'"), L("1"));
    EXPECT_EQ(h(w, "PREF_PRE").asString(), L("Z9"));
    // The series is not automatic, yet the save moves it on from 000007 to 000008.
    EXPECT_EQ(h(w, "ENMU_NUMERO").asString(), L("000008"));
}

TEST_F(SamplesTest, WithoutInterfaceNothingIsWritten) {
    auto w = captura();
    ASSERT_TRUE(w);
    // Removed after the window is open, so it is the save that must notice the missing interface,
    // not the opening.
    sql("delete from interfaz_ventas where tido_cod = 48");
    escriba(w, "M1", "1");
    w->CEntregaDet->post();
    // Plain grabe(), with no answer queued for a print window: a refused save must not get as far
    // as printing.
    grabe(w->GrDetentr);
    EXPECT_EQ(guion.last(), L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla."));
    EXPECT_EQ(uno("select count(*) from entrega_muestras"), L("0"));
    EXPECT_TRUE(impresos().isEmpty());
    EXPECT_EQ(w->CEntregaDet->recordCount(), 1);
}

TEST_F(SamplesTest, ARefusedApplyKeepsWindowLinesAndId) {
    auto w = captura();
    ASSERT_TRUE(w);
    const QString numero = h(w, "ENMU_NUMERO").asString();
    escriba(w, "M1", "1");
    w->CEntregaDet->post();
    // Another user takes the number meanwhile (a manual series keeps typed numbers).
    guarde(900, numero.toLatin1().constData(), {});
    grabe(w->GrDetentr);
    ASSERT_TRUE(w);
    // The id is assigned before the database refuses the delivery, so the header holds one that no
    // stored row has. It is kept for the second attempt, which is looked up by this same id under
    // number 000500.
    const int id = int(h(w, "ENMU_ID").asInt());
    EXPECT_GT(id, 0);
    EXPECT_EQ(uno("select count(*) from entrega_muestras where enmu_id = ?", {id}), L("0"));
    EXPECT_EQ(w->CEntregaDet->recordCount(), 1);
    h(w, "ENMU_NUMERO") = L("000500");
    grabe_e_imprima(w->GrDetentr);
    EXPECT_EQ(uno("select enmu_numero from entrega_muestras where enmu_id = ?", {id}), L("000500"));
}

// Once the header was posted, moving to a line still to be saved reads its article again
// (here: whether its description may be changed), also after a save the database refused,
// whose lines stay pending.
TEST_F(SamplesTest, MovingToAPendingLineAfterTheHeaderWasPostedReadsItsArticleAgain) {
    auto w = captura();
    ASSERT_TRUE(w);
    const QString numero = h(w, "ENMU_NUMERO").asString();
    for (const char* cant : {"1", "2"}) {
        escriba(w, "M1", cant);
        w->CEntregaDet->post();
    }
    // The starting point: as seeded, M1 does not allow its description to be changed.
    EXPECT_TRUE(w->Desc->isReadOnly());
    guarde(900, numero.toLatin1().constData(), {});   // the save is refused on the number
    grabe(w->GrDetentr);
    ASSERT_TRUE(w);
    ASSERT_GT(h(w, "ENMU_ID").asInt(), 0);
    ASSERT_EQ(w->CEntregaDet->recordCount(), 2);
    // The article is changed behind the window's back. Only a fresh read can make the description
    // editable, so a value remembered from the first typing would show up as a failure.
    sql("update articulo set arti_desvar = 'S' where arti_cod = 'M1'");
    // The h() calls above put the header in edit again. It has to be posted here, since the
    // reading under test belongs to a header already posted.
    if (w->CEntrega->isEditing()) w->CEntrega->post();
    if (w->CEntregaDet->isEditing()) w->CEntregaDet->post();
    // Going to the last line and back to the first makes sure the current line really changes.
    w->CEntregaDet->last();
    w->CEntregaDet->first();
    EXPECT_FALSE(w->Desc->isReadOnly());
    // The reverse change, checked on the other line, shows that the article is read on each of
    // these moves and not just once.
    sql("update articulo set arti_desvar = 'N' where arti_cod = 'M1'");
    w->CEntregaDet->post();
    w->CEntregaDet->last();
    EXPECT_TRUE(w->Desc->isReadOnly());
    w->CEntregaDet->post();
    h(w, "ENMU_NUMERO") = L("000500");
    grabe_e_imprima(w->GrDetentr);
    // Both lines that stayed pending after the refused save must reach the table with the second
    // one.
    EXPECT_EQ(uno("select count(*) from entrega_muestras_detalle d join entrega_muestras e on e.enmu_id = d.enmu_id "
                  "where e.enmu_numero = '000500'"),
              L("2"));
}

TEST_F(SamplesTest, TwoWindowsInOneAutomaticSeriesSaveConsecutiveNumbers) {
    sql("update prefijos set pref_auto = 'S', pref_actual = '000010' where tido_cod = 48 and pref_pre = '0000'");
    // Both windows are open before either saves, so both show 000010. The second must take a fresh
    // number when it saves: 000010 for the first, 000011 for the second.
    auto a = captura();
    auto b = captura();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(h(a, "ENMU_NUMERO").asString(), h(b, "ENMU_NUMERO").asString());
    for (Tfentregamues* w : {a.data(), b.data()}) {
        escriba(w, "M1", "1");
        w->CEntregaDet->post();
        grabe_e_imprima(w->GrDetentr);
    }
    EXPECT_EQ(columna("select enmu_numero from entrega_muestras order by enmu_id"), (QStringList{L("000010"), L("000011")}));
}

// ---------------------------------------------------------------- search

struct SamplesSearchTest : SamplesTest {
    // Delivery 11 hands vendor 1 two boxes of 12, and one unit of it has already gone to customer
    // 900. The vendor's balance is thus 2 x 12 - 1 = 23, the figure the balances panel must show.
    void SetUp() override {
        SamplesTest::SetUp();
        guarde(11, "000011", {{"M1", 2, "CAJA", 12, nullptr}});
        sql("insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, arti_cod, enmc_cant, enmc_factor) "
            "values (11, 1, '900', 'M1', 1, 1)");
    }
    // Opens the search and stands on delivery 11, because F3 and the balances button act on the
    // current row.
    QPointer<Tfbuscentregam> busqueda() {
        auto w = abra(s, new Tfbuscentregam);
        if (w) w->resultado->locate(L("ENMU_ID"), fb::Value(11));
        return w;
    }
    // Turns on the setting under which F3 asks for a motive and a reason in a panel. The
    // property's text is the key of the setting and must match letter by letter.
    void con_razon() { ajuste("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI"); }
};

TEST_F(SamplesSearchTest, EscClosesThePanelsOneAtATime) {
    con_razon();
    auto w = busqueda();
    ASSERT_TRUE(w);
    w->BSaldos->click();
    EXPECT_TRUE(w->PSaldos->isVisible());
    EXPECT_EQ(w->CSaldomues->field(L("SALDO")).asDecimal().toString(0), L("23"));
    EXPECT_TRUE(w->LSaldos->text().startsWith(L("Saldo muestras vendedor Marcela Ríos ")));
    // The reason panel opens while the balances are still showing, so both are visible when the
    // first Escape arrives.
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w->PRazon->isVisible());
    // Each Escape takes away one layer: the reason panel, then the balances, and finally the
    // window.
    tecla(w->PRazon->MRazon, Qt::Key_Escape);
    EXPECT_FALSE(w->PRazon->isVisible());
    EXPECT_TRUE(w->PSaldos->isVisible());
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w->PSaldos->isVisible());
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST_F(SamplesSearchTest, AnnulWithMotiveAndQuotedReasonInOneTransaction) {
    con_razon();
    auto w = busqueda();
    ASSERT_TRUE(w);
    // No motive: told, the panel stays.
    tecla(w->DBGridEh1, Qt::Key_F3);
    // F5 confirms the panel. Motive and reason are still empty, so the message comes before any
    // question about annulling.
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), PanelRazon::kRazon);
    EXPECT_TRUE(w->PRazon->isVisible());
    // Declined: nothing stored.
    w->PRazon->CBMotivo->setCurrentIndex(2);
    w->PRazon->MRazon->setPlainText(L("no"));
    // The refusal is queued before F5 because the question is asked and answered inside that key
    // press.
    guion.no();
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), L("Esta seguro de anular la Entrega 0000000011?"));
    EXPECT_EQ(uno("select enmu_anulado from entrega_muestras where enmu_id = 11"), L("N"));
    EXPECT_FALSE(w->PRazon->isVisible());
    // A reason the database cannot store: nothing annulled.
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->CBMotivo->setCurrentIndex(2);
    w->PRazon->MRazon->setPlainText(QString::fromUtf8("\xF0\x9F\x98\x80"));
    guion.yes();
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    // The annulled mark and the audit row stand or fall together: when the reason cannot be
    // stored, the delivery stays N and no audit row is left.
    EXPECT_EQ(uno("select enmu_anulado from entrega_muestras where enmu_id = 11"), L("N"));
    EXPECT_EQ(uno("select count(*) from auditoria where tido_cod = 48 and audi_iddoc = 11 and audi_oper = 'A'"), L("0"));
    // Motive 2 and a quote in the reason.
    w->resultado->locate(L("ENMU_ID"), fb::Value(11));
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->CBMotivo->setCurrentIndex(2);
    w->PRazon->MRazon->setPlainText(L("vendedor O'Neil"));
    guion.yes();
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(uno("select enmu_anulado || enmu_usuario from entrega_muestras where enmu_id = 11"), L("S") + s.dm->usuario);
    // The quote must come back exactly as typed, and the motive stored is 2, the index chosen in
    // the box.
    EXPECT_EQ(uno("select audi_razon || '|' || audi_motivo from auditoria where tido_cod = 48 and audi_iddoc = 11 "
                  "and audi_oper = 'A'"),
              L("vendedor O'Neil|2"));
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 48 and mvar_idref = 11"), L("0"));
}

TEST_F(SamplesSearchTest, OnlyAnAdministratorDeletesAnAnnulledDeliveryWithItsLines) {
    // Already annulled, so F3 now asks to delete the delivery for good instead of annulling it.
    sql("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 11");
    s.principal->administrador = false;
    // The user is given this option explicitly, to show that the grant alone is not enough to
    // delete: the administrator mark decides.
    sql("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'FACTURACION', 52, 'S')",
        {s.dm->usuario});
    auto w = busqueda();
    ASSERT_TRUE(w);
    // The number of messages before the key, so that silence can be checked: F3 must do nothing,
    // not even ask.
    const qsizetype vistos = guion.shown().size();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.shown().size(), vistos);   // no question
    EXPECT_EQ(uno("select count(*) from entrega_muestras where enmu_id = 11"), L("1"));

    s.principal->administrador = true;
    con_razon();
    w->resultado->locate(L("ENMU_ID"), fb::Value(11));
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->CBMotivo->setCurrentIndex(1);
    w->PRazon->MRazon->setPlainText(L("duplicada"));
    guion.yes();
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), L("Esta seguro de eliminar completamente la entrega 0000000011?"));
    // The header, its lines and the customer lines must all be gone; a row left in any of the
    // three would be an orphan.
    for (const char* t : {"entrega_muestras", "entrega_muestras_detalle", "entrega_muestras_clientes"})
        EXPECT_EQ(db.scalar(L("select count(*) from ") + L(t) + L(" where enmu_id = 11")).toString(), L("0")) << t;
    // The audit row outlives the delivery and is the record of who-knows-what id 11 was deleted
    // for: operation D, with reason and motive.
    EXPECT_EQ(uno("select audi_razon || '|' || audi_motivo from auditoria where tido_cod = 48 and audi_iddoc = 11 "
                  "and audi_oper = 'D'"),
              L("duplicada|1"));
}

TEST_F(SamplesSearchTest, NewestFirstThenEnterOrdersByTheSearchColumn) {
    // The later id gets the lower number, so the two orders differ. Newest first gives 13, 11; by
    // number, highest first, 000011 precedes 000005 and gives 11, 13.
    guarde(13, "000005", {});
    auto w = busqueda();
    ASSERT_TRUE(w);
    // Reads the ids in the order of the grid and does not sort them, since the order is what is
    // being checked.
    auto ids = [&] {
        QStringList r;
        for (w->resultado->first(); !w->resultado->eof(); w->resultado->next()) r << w->resultado->field(L("ENMU_ID")).asString();
        return r;
    };
    EXPECT_EQ(ids(), (QStringList{L("13"), L("11")}));
    w->barra.opciones[0]->setChecked(true);   // "&Número"
    w->barra.texto->setFocus();
    // Both numbers, 000005 and 000011, contain this text, so the search reorders the rows without
    // dropping either.
    w->barra.texto->setText(L("0000"));
    tecla(w->barra.texto, Qt::Key_Return);
    EXPECT_EQ(ids(), (QStringList{L("11"), L("13")}));
}

TEST_F(SamplesSearchTest, ABranchUserSeesOnlyItsBranchsSeries) {
    sql("update or insert into sucursales (sucu_id, sucu_nombre) values (3, 'Tres') matching (sucu_id)");
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (48, 'S3', '000001', 'N', 'S', 3)");
    // Delivery 12 belongs to the series of branch 3 and delivery 11 to 0000. The search shows only
    // the first, although the capture also offers series 0000 to that branch.
    guarde(12, "000001", {}, "S3");
    s.dm->sucursal = 3;
    auto w = busqueda();
    ASSERT_TRUE(w);
    QStringList ids;
    for (w->resultado->first(); !w->resultado->eof(); w->resultado->next())
        ids << w->resultado->field(L("ENMU_ID")).asString();
    EXPECT_EQ(ids, QStringList{L("12")});
    s.dm->sucursal = 0;
}

// ---------------------------------------------------------------- customer delivery

struct SamplesCustomerTest : SamplesTest {
    // Delivery 21 hands over 10 units of M2 from lot L1. Customer lines of 3 and 2 are live and
    // the one of 4 is annulled, so the balance left is 10 - 3 - 2 = 5.
    void SetUp() override {
        SamplesTest::SetUp();
        sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
            "values ('M2', 'PAR', 2, 2, 'S')");
        guarde(21, "000021", {{"M2", 10, "UND", 1, "L1"}});
        // The line's warehouse is made different from the header's 01, so a test can see that the
        // customer window takes it from the line.
        sql("update entrega_muestras_detalle set bode_cod = '02' where enmu_id = 21");
        for (int item : {1, 2, 3})
            sql("insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, arti_cod, enmc_cant, enmc_factor, "
                "enmc_lote, enmc_anulado) values (21, ?, '900', 'M2', ?, 1, 'L1', ?)",
                {item, item == 1 ? 3 : item == 2 ? 2 : 4, L(item == 3 ? "S" : "N")});
    }
    // The window receives its delivery, article and lot through the shared data modules, so all
    // three must be set before it is created. An empty lot means that none was chosen.
    QPointer<Tfentregamcli> cliente(const char* lote = "L1") {
        fdmfact->id_entrega_muestras = L("21");
        s.dm->articulo_elegido = L("M2");
        fdmArt->lote_consulta = L(lote);
        return abra(s, new Tfentregamcli);
    }
    static ds::Field& c(Tfentregamcli* w, const char* campo) { return w->CEntregaCli->field(L(campo)); }
};

TEST_F(SamplesCustomerTest, TheBalanceOfTheLotBoundsTheQuantity) {
    auto w = cliente();
    ASSERT_TRUE(w);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join('|').toStdString();   // opens without a box
    // Three customer lines exist, the annulled one included, so the new one is item 4.
    EXPECT_EQ(c(w, "ENMC_ITEM").asInt(), 4);
    EXPECT_EQ(c(w, "ARTI_COD").asString(), L("M2"));
    EXPECT_EQ(c(w, "ENMC_LOTE").asString(), L("L1"));
    EXPECT_EQ(c(w, "BODE_COD").asString(), L("02"));   // where the vendor took it from
    EXPECT_EQ(w->EVendedor->text(), L("Marcela Ríos"));
    // Seven exceeds the balance of 5: the window tells the user and lowers the quantity to 5
    // instead of leaving it as typed.
    c(w, "ENMC_CANT") = 7;
    EXPECT_EQ(guion.last(), L("El saldo de la muestras es insuficente. Saldo: 5"));
    EXPECT_EQ(c(w, "ENMC_CANT").asDecimal().toString(0), L("5"));
    // In pairs the quantity is compared in base units and lowered to the balance in pairs.
    c(w, "ENMC_UNIDAD") = L("PAR");
    // Three pairs are 6 units against a balance of 5, so the quantity drops to 5 / 2 = 2.5 pairs.
    // The message still gives the balance in base units.
    c(w, "ENMC_CANT") = 3;
    EXPECT_EQ(guion.last(), L("El saldo de la muestras es insuficente. Saldo: 5"));
    EXPECT_EQ(c(w, "ENMC_CANT").asDecimal().toString(1), L("2.5"));
    EXPECT_EQ(c(w, "ENMC_FACTOR").asDecimal().toString(0), L("2"));
    w->done(kit::Cancelled);

    // Without a lot (a warehouse that keeps lots), the first lot with a balance.
    sql("update bodega set bode_lotes = 'S' where bode_cod = '02'");
    w = cliente("");
    ASSERT_TRUE(w);
    EXPECT_TRUE(c(w, "ENMC_LOTE").asString().isEmpty());
    // The lot is still empty on opening; typing the quantity is what fills it in.
    c(w, "ENMC_CANT") = 1;
    EXPECT_EQ(c(w, "ENMC_LOTE").asString(), L("L1"));
    w->done(kit::Cancelled);
}

TEST_F(SamplesCustomerTest, AnArticleWithoutLotsIsHeldToTheBalanceOfTheWindowAndOfTheSave) {
    // The vendor holds 5 of M1, kept without lots.
    guarde(22, "000022", {{"M1", 5, "UND", 1, nullptr}});
    fdmfact->id_entrega_muestras = L("22");
    s.dm->articulo_elegido = L("M1");
    auto w = abra(s, new Tfentregamcli);
    ASSERT_TRUE(w);
    const QString aviso = L("El saldo de la muestras es insuficente. Saldo: ");
    c(w, "ENMC_CANT") = 7;
    EXPECT_EQ(guion.last(), aviso + L("5"));
    EXPECT_EQ(c(w, "ENMC_CANT").asDecimal().toString(0), L("5"));

    // Lines of 4 then 3: the second keeps to what the first leaves.
    c(w, "ENMC_CANT") = 4;
    // Posted in the window only, not saved: the next line has to count these 4 as well as what the
    // tables hold.
    w->CEntregaCli->post();
    w->CEntregaCli->append();
    c(w, "ENMC_ITEM") = 2;
    c(w, "ENMC_CODBAR") = L("M1");
    // Counting the messages shows that lowering the quantity does not set off a second warning.
    const qsizetype vistos = guion.shown().size();
    c(w, "ENMC_CANT") = 3;
    EXPECT_EQ(guion.shown().size(), vistos + 1);
    // Of the 5 held, 4 are on the first line, so 1 is left for the second.
    EXPECT_EQ(guion.last(), aviso + L("1"));
    EXPECT_EQ(c(w, "ENMC_CANT").asDecimal().toString(0), L("1"));

    // Another passing of one is saved meanwhile: F2 tests again, lowers the line to what is
    // left and saves nothing.
    sql("insert into entrega_muestras_clientes (enmu_id, enmc_item, enmc_nit, arti_cod, enmc_cant, enmc_factor, "
        "enmc_anulado) values (22, 9, '900', 'M1', 1, 1, 'N')");
    c(w, "ENMC_NIT") = L("900");
    grabe(w->Cantidad);
    EXPECT_EQ(guion.last(), aviso + L("0"));
    EXPECT_TRUE(c(w, "ENMC_CANT").asDecimal().isZero());
    EXPECT_EQ(uno("select count(*) from entrega_muestras_clientes where enmu_id = 22"), L("1"));
    w->done(kit::Cancelled);
}

TEST_F(SamplesCustomerTest, ACustomerIsRequiredAndTheSavePostsType49) {
    auto w = cliente();
    ASSERT_TRUE(w);
    c(w, "ENMC_CANT") = 5;
    const qsizetype vistos = guion.shown().size();
    grabe(w->Cantidad);
    EXPECT_EQ(guion.shown().size(), vistos + 1);   // nothing but the message: no interface asked
    EXPECT_EQ(guion.last(), L("Debe indicar el cliente en la entrega."));
    // An unknown customer is reported and the field emptied, so the code cannot stay behind and
    // reach the save.
    c(w, "ENMC_NIT") = L("999");
    EXPECT_EQ(guion.last(), L("No se encontró el cliente."));
    EXPECT_TRUE(c(w, "ENMC_NIT").asString().isEmpty());
    c(w, "ENMC_NIT") = L("900");
    EXPECT_EQ(w->NomCliente->text(), L("Cliente"));
    grabe_e_imprima(w->Cantidad);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(uno("select enmc_cant || ' ' || enmc_nit from entrega_muestras_clientes where enmu_id = 21 and enmc_item = 4"),
              L("5.0000 900"));
    EXPECT_EQ(impresos(), QStringList{L("21")});
    // Over the live lines 3, 2 and 5 of the lot at 50.00.
    EXPECT_EQ(posteo(49, 21), (QStringList{L("14650501 52123456 C 100.00"), L("14650501 52123456 C 150.00"),
                                           L("14650501 52123456 C 250.00"), L("61350501 900 D 100.00"),
                                           L("61350501 900 D 150.00"), L("61350501 900 D 250.00")}));
}

// The delivery annulled by another user while its samples were being passed on: the save
// is refused naming it, nothing is written and the window keeps the line.
TEST_F(SamplesCustomerTest, ADeliveryAnnulledMeanwhileTakesNoCustomerLine) {
    auto w = cliente();
    ASSERT_TRUE(w);
    c(w, "ENMC_CANT") = 5;
    c(w, "ENMC_NIT") = L("900");
    // Done after the window has opened and the line is typed, so only a check made at the save can
    // find it.
    sql("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 21");
    grabe(w->Cantidad);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), L("La entrega de muestras 0000-000021 ya fue anulada: no se grabó la entrega al cliente."));
    // The three customer lines from the set-up and nothing more.
    EXPECT_EQ(uno("select count(*) from entrega_muestras_clientes where enmu_id = 21"), L("3"));
    EXPECT_TRUE(impresos().isEmpty());
    EXPECT_EQ(c(w, "ENMC_CANT").asDecimal().toString(0), L("5"));
    EXPECT_EQ(c(w, "ENMC_NIT").asString(), L("900"));
    w->done(kit::Cancelled);
}

// ---------------------------------------------------------------- consultation

TEST_F(SamplesTest, TheConsultationShowsTheRecordAndPrints) {
    // An empty id, one that is not a number and one that does not exist must end alike: the same
    // message and no window left open.
    for (const char* id : {"", "x1", "404"}) {
        fdmfact->id_entrega_muestras = L(id);
        auto w = abra(s, new Tfconsentregam);
        EXPECT_TRUE(w.isNull() || !w->isVisible()) << id;
        EXPECT_EQ(guion.last(), L("No se encuentra la entrega solicitada")) << id;
    }
    guarde(31, "000031", {{"M1", 1, "UND", 1, nullptr}});
    sql("update entrega_muestras set enmu_anulado = 'S' where enmu_id = 31");   // annulled: still shown and printed
    fdmfact->id_entrega_muestras = L("31");
    auto w = abra(s, new Tfconsentregam);
    ASSERT_TRUE(w);
    // Only the start of the text is compared: the label and the date of the record.
    EXPECT_TRUE(w->LRegistro->text().startsWith(L("Registro: ") + hoy.toString(L("yyyy-MM-dd"))));
    EXPECT_EQ(w->CEntregaDet->recordCount(), 1);
    EXPECT_FALSE(w->LoVend->isEnabled());
    // F2 writes nothing here: it prints the delivery shown, and the window closes afterwards.
    grabe_e_imprima(w->GrDetentr);
    EXPECT_EQ(impresos(), QStringList{L("31")});
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

} // namespace
