// The price revision windows offscreen on the test session: the capture (proposal, save,
// retried save, recovery, confirmed save carried to the related companies, the other-lists
// panel), the search with its annulment and the consultation.

#include "support.h"

#include "masterdata/fdmart.h"
#include "masterdata/reviprecios.h"
#include "platform/core/decimal.h"
#include "platform/core/literal.h"
#include "sales/fdmfact.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace shelltest;
using namespace mdtest;

namespace {

// Prepares price list 61, articles PX, PY and PZ and their dated costs. Each test then opens a
// window on the shared session, sends it the keys a user would press, and checks both its datasets
// and the stored rows. The print windows are replaced by empty modal ones that note which ids they
// found, so a save can be followed up to its print. Answers for a modal window or question must be
// queued in guion before the key that raises it. The windows are held through QPointer, which
// turns null once the window is destroyed, and that is how the tests see that a save closed it.
struct PriceRevisionTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    const QDate hoy = QDate::currentDate();
    // Entries read class:id_revision_impr:id_revision_precios, taken when the print window is
    // created. An empty part means that id was blank at that moment.
    QStringList impresiones;   // the print windows opened, with the id they found

    void SetUp() override {
        WindowTest::SetUp();
        // Switches off the price revision series already there, so 0001 is the only active one and
        // its number 000123 can be predicted.
        sql("update prefijos set pref_activo = 'N' where tido_cod = 39");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (39, '0001', '000123', 'S', 'S', 0)");
        // Branch 3 on this list decides which related companies receive its prices, while list 62
        // below has branch 0.
        sql("insert into lista_precios (lipr_cod, lipr_nom, lipr_margen, lipr_util, lipr_modif, sucu_id) "
            "values (61, 'Mostrador', 20, 25, 'S', 3)");
        sql("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (62, 'Mayoristas', 0)");
        for (const char* a : {"PX", "PY", "PZ"}) {
            sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 1)",
                {QString::fromLatin1(a), QStringLiteral("Artículo ") + QString::fromLatin1(a)});
            // Both lists start at 1000 for the three articles, so a price a test did not mean to
            // change shows up as a difference from 1000.
            for (int lista : {61, 62})
                sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_redon) "
                    "values (?, ?, 1000, 20, 0)",
                    {lista, QString::fromLatin1(a)});
        }
        // PX and PZ cost more since yesterday; PY's cost is older.
        costo("PX", -10, "800");
        // The days are relative to today because the capture starts with the range from yesterday
        // to today. PX has a cost inside and one outside that range, PY only an old one, and PZ
        // one on its first day.
        costo("PX", 0, "900");
        costo("PY", -10, "500");
        costo("PZ", -1, "960");
        fdmArt->lista_precios = QStringLiteral("61");
        for (const char* c : {"Tfimprrevision", "Tfimprarticulo"}) {
            const QString clase = QString::fromLatin1(c);
            // The factory captures this, so it must not outlive the fixture. TearDown retires both
            // classes for that reason.
            ventanas::registre(
                clase,
                [this, clase] {
                    impresiones << clase + u':' + fdmfact->id_revision_impr + u':' + fdmfact->id_revision_precios;
                    auto* w = new kit::Window;
                    w->setObjectName(clase);
                    return w;
                },
                ventanas::Modo::Modal);
        }
    }
    void TearDown() override {
        ventanas::retire(QStringLiteral("Tfimprrevision"));
        ventanas::retire(QStringLiteral("Tfimprarticulo"));
        // The session is shared with other tests, and the search test changes its branch.
        s.dm->sucursal = 0;
        WindowTest::TearDown();
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(t), p); }
    QString uno(const char* q, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(q), p).toString(); }
    // Gives one string per row with the columns joined by '|', so a whole result can be compared
    // at once. Values are bound from index 0 in the order of the question marks, before the
    // statement runs.
    QStringList filas(const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(db, QString::fromUtf8(q));
        for (int i = 0; i < int(p.size()); ++i) st.bind(i, p[i]);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
    // Adds a movement of one article that carries its cost, dated dias days from today; a negative
    // number lies in the past.
    void costo(const char* art, int dias, const char* valor) {
        sql("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
            "mvar_item, mvar_cant, mvar_costo) values (0, ?, '01', ?, 11, 1, 1, 5, ?)",
            {QString::fromLatin1(art), hoy.addDays(dias), *Decimal::parse(QString::fromLatin1(valor))});
    }
    // Writes a revision straight into the tables, without the capture window. Id 0 stands for a
    // capture that was never finished. Line i gets the new price 1000 + 100 * i, so three lines
    // are PX 1100, PY 1200 and PZ 1300.
    void revision(int id, const char* numero, int lineas, const char* confirma = "N", const char* anulado = "N") {
        sql("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_fecha, rvpr_fecini, rvpr_fecfin, "
            "rvpr_lista, rvpr_confirma, rvpr_anulado, rvpr_numok) "
            "values (?, '0001', ?, current_date, current_date - 1, current_date, 61, ?, ?, 'N')",
            {id, QString::fromLatin1(numero), QString::fromLatin1(confirma), QString::fromLatin1(anulado)});
        const char* arts[] = {"PX", "PY", "PZ"};
        // The articles repeat after the third line, so a fourth one would be PX again.
        for (int i = 1; i <= lineas; ++i)
            sql("insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo, rvpr_anulado) "
                "values (?, ?, ?, 1000, ?, 'N')",
                {id, i, QString::fromLatin1(arts[(i - 1) % 3]), 1000 + 100 * i});
    }
    // A related company holding the three articles and list `lista` with `precio` for `articulos`.
    void relacionada(Relacionadas& r, const char* codigo, int lista, std::initializer_list<const char*> articulos,
                     bool base = true) {
        // With base false the company is registered but has no database, which is how the tests
        // get one that cannot be reached. There is then nothing to fill, hence the early return.
        r.agregue(QString::fromLatin1(codigo), QStringLiteral("Compañía ") + QString::fromLatin1(codigo), base);
        if (!base) return;
        auto b = r.base(QString::fromLatin1(codigo));
        b->exec(QStringLiteral("insert into lista_precios (lipr_cod, lipr_nom) values (?, 'Lista')"), {lista});
        for (const char* a : {"PX", "PY", "PZ"})
            b->exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 1)"),
                    {QString::fromLatin1(a), QString::fromLatin1(a)});
        // The starting price is 100, unlike any price the tests send, so an untouched row can be
        // told from a replicated one.
        for (const char* a : articulos)
            b->exec(QStringLiteral("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (?, ?, 100)"),
                    {lista, QString::fromLatin1(a)});
    }
    // Reads the rows by index and not by stepping through the dataset, so a check needs no first()
    // or next() on the window's current row.
    static QStringList columna(ds::ClientDataset* d, const char* campo) {
        QStringList r;
        const int c = d->field(QString::fromLatin1(campo)).index();
        for (int i = 0; i < d->rowCount(); ++i) r << d->value(i, c).toString();
        return r;
    }
    // Triggers a popup entry by its object name, so the test does not depend on the caption. FAIL
    // leaves this helper only; the calling test goes on.
    static void popup(kit::Grid* g, const char* accion) {
        for (QAction* a : g->popupMenu()->actions())
            if (a->objectName() == QLatin1String(accion)) return a->trigger();
        FAIL() << "no popup action " << accion;
    }
    // Selects the old text first so that the typed keys replace it instead of being inserted into
    // it.
    static void escriba(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Opens the capture and runs the proposal.
    QPointer<Tfreviprecios> captura() {
        auto w = abra<Tfreviprecios>(s);
        if (w) tecla(w->DBGridEh1, Qt::Key_F8);
        return w;
    }
    // The print window of a save: answered by the script, closed at once.
    void imprimira() {
        guion.modal([](kit::Window* w) { w->done(kit::Chosen); });
    }
};

TEST_F(PriceRevisionTest, NewRevisionProposesTheArticlesWhoseCostChanged) {
    auto w = abra<Tfreviprecios>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cabecera_lista.ELista->text(), "Mostrador");
    EXPECT_EQ(w->cabecera_lista.EMargen->text(), "20.00");   // beside "Utilidad:"
    EXPECT_EQ(w->cabecera_lista.EUtil->text(), "25.00");
    EXPECT_TRUE(w->cabecera_lista.CBIva->isChecked());
    // One active series: the box is disabled and the number is the series' next one.
    EXPECT_FALSE(w->DBLookupPrefijo->isEnabled());
    // The number comes from pref_actual of the only active series.
    EXPECT_EQ(w->CRevision->field("RVPR_NUMERO").asString(), "000123");
    EXPECT_EQ(w->CRevision->field("RVPR_FECINI").asDate(), hoy.addDays(-1));
    EXPECT_EQ(w->CRevision->field("RVPR_FECFIN").asDate(), hoy);

    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_EQ(columna(w->CReviprecio, "ARTICULO"), (QStringList{"PX", "PZ"}));
    // 900 / (1 - 20%) = 1125 and 960 / 0.8 = 1200, with the list's 19 % VAT, ticked.
    EXPECT_EQ(columna(w->CReviprecio, "SUGERIDO"), (QStringList{"1339", "1428"}));
    EXPECT_EQ(columna(w->CReviprecio, "OK"), (QStringList{"S", "S"}));

    // New dates and F8: the proposal of the new period; "Hasta" before "Desde" is empty.
    escriba(w->EDesde, hoy.addDays(-12).toString("yyyy/MM/dd"));
    // From 12 to 5 days ago only the two costs of 10 days ago count: PX at 800 and PY at 500. PZ,
    // bought yesterday, drops out, so the new proposal replaces the old rows.
    escriba(w->EHasta, hoy.addDays(-5).toString("yyyy/MM/dd"));
    // F8 is sent to the date box here and not to the grid, so the key has to work from there too.
    tecla(w->EHasta, Qt::Key_F8);
    EXPECT_EQ(columna(w->CReviprecio, "ARTICULO"), (QStringList{"PX", "PY"}));
    escriba(w->EDesde, hoy.toString("yyyy/MM/dd"));
    escriba(w->EHasta, hoy.addDays(-2).toString("yyyy/MM/dd"));
    tecla(w->EHasta, Qt::Key_F8);
    // The range now runs from today back to two days ago. The rows of the previous proposal must
    // be gone as well.
    EXPECT_TRUE(w->CReviprecio->isEmpty());

    // Two active series: the box is enabled and a change of series proposes its number.
    w->closeWindow();
    // Added while the capture is closed, so the next window finds two active series when it opens.
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (39, '0002', '000900', 'S', 'S', 0)");
    w = abra<Tfreviprecios>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DBLookupPrefijo->isEnabled());
    // The field is set directly, without the box, so the new number has to follow from the change
    // of the field itself.
    w->CRevision->field("RVPR_PREF") = QStringLiteral("0002");
    EXPECT_EQ(w->CRevision->field("RVPR_NUMERO").asString(), "000900");
}

TEST_F(PriceRevisionTest, UntickedProposalSavesARevisionWithoutLinesAndOpensItsPrint) {
    auto w = captura();
    ASSERT_TRUE(w);
    popup(w->DBGridEh1, "Desmarcartodo");
    EXPECT_EQ(columna(w->CReviprecio, "OK"), (QStringList{"N", "N"}));
    // Unticking goes through the rows, yet the current row must be the first one afterwards.
    EXPECT_EQ(w->CReviprecio->recNo(), 0);
    popup(w->DBGridEh1, "Marcartodo");
    EXPECT_EQ(columna(w->CReviprecio, "OK"), (QStringList{"S", "S"}));
    // Ticks are tried both ways and end cleared, so the save below has a header and no lines.
    popup(w->DBGridEh1, "Desmarcartodo");
    imprimira();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);   // closed after the print
    // No condition is needed, as this is the only revision stored. Its id must be positive because
    // 0 belongs to a revision still being captured.
    const QString id = uno("select rvpr_id from revision_precios");
    EXPECT_GT(id.toInt(), 0);
    EXPECT_EQ(filas("select rvpr_pref, rvpr_numero, rvpr_lista, rvpr_confirma, rvpr_anulado, rvpr_usuario "
                    "from revision_precios"),
              QStringList{"0001|000123|61|N|N|" + s.dm->usuario});
    EXPECT_EQ(uno("select count(*) from revprecios_detalle"), "0");
    // The saved id reaches the print through id_revision_impr. The other id is empty because this
    // revision was not opened from the consultation.
    EXPECT_EQ(impresiones, QStringList{"Tfimprrevision:" + id + ":"});
}

TEST_F(PriceRevisionTest, SaveRefusedOnceAndRetriedStoresEachTickedRowOnce) {
    auto w = captura();
    ASSERT_TRUE(w);
    // "Nuevo" typed changes neither the percentage nor the tick.
    w->CReviprecio->first();
    w->CReviprecio->edit();
    // 1130 differs from the suggested 1339, so the stored line can show that the typed price is
    // kept beside the suggestion.
    w->CReviprecio->field("NUEVO") = *Decimal::parse("1130");
    w->CReviprecio->post();
    EXPECT_EQ(w->CReviprecio->field("PORC").asString(), "20");
    EXPECT_EQ(w->CReviprecio->field("OK").asString(), "S");
    // A new price that is not a number is refused by its cell.
    EXPECT_ANY_THROW(w->CReviprecio->field("NUEVO").typed("mil"));

    // A generator step is not undone by a rollback, so the refusal stays armed whatever the save
    // does with its transaction.
    sql("select gen_id(gen_rechazo_revision, 1) from rdb$database");   // the next line insert is refused
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);   // refused: the window stays with its data
    EXPECT_FALSE(guion.texts().isEmpty());
    // The header must not remain without its lines: the refusal of one line leaves nothing of the
    // save behind.
    EXPECT_EQ(uno("select count(*) from revision_precios"), "0");
    // The dataset is still being edited, so the same F2 can be pressed again without typing
    // anything twice.
    EXPECT_TRUE(w->CRevision->isEditing());

    // Queued only for the second attempt, because the refused save must not get as far as the
    // print.
    imprimira();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);
    // The items run 1 and 2 with no trace of the first attempt. PX keeps the typed 1130 beside its
    // suggested 1339, while PZ, not edited, has 1428 in both columns.
    EXPECT_EQ(filas("select rvpd_item, arti_cod, rvpd_prviejo, rvpr_prnuevo, rvpd_costo, rvpd_porc, rpvd_sugerido, "
                    "rvpd_desc, rvpd_unidad, rvpr_anulado from revprecios_detalle order by rvpd_item"),
              (QStringList{"1|PX|1000|1130|900|20|1339|Artículo PX|UND|N", "2|PZ|1000|1428|960|20|1428|Artículo PZ|UND|N"}));
    // Unconfirmed: the list keeps its prices.
    EXPECT_EQ(uno("select prar_fijo from precios_articulo where lipr_cod = 61 and arti_cod = 'PX'"), "1000");
}

TEST_F(PriceRevisionTest, RevisionLeftWithIdZeroIsTakenUpOrKeptAnnulled) {
    revision(0, "000050", 3);
    // Queued before the window opens, since the question about the abandoned revision comes up
    // during the opening.
    guion.answer(kit::dialogs::Answer::Retry);
    auto w = captura();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.texts(), QStringList{Tfreviprecios::kRecuperar});
    EXPECT_EQ(w->CRevision->field("RVPR_NUMERO").asString(), "000050");
    imprimira();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w) << guion.texts().join(u'\n').toStdString();
    // Looked up by number because the id changes from 0 to a new one when the revision is saved.
    const QString id = uno("select rvpr_id from revision_precios where rvpr_numero = '000050'");
    EXPECT_GT(id.toInt(), 0);
    // The three recovered lines come first, and the F8 in captura() adds PX and PZ after them. An
    // article already present is therefore not merged but gets a second line, here items 4 and 5.
    EXPECT_EQ(filas("select rvpd_item, arti_cod from revprecios_detalle where rvpr_id = ? order by rvpd_item", {id}),
              (QStringList{"1|PX", "2|PY", "3|PZ", "4|PX", "5|PZ"}));

    // Abort: the abandoned revision stays, annulled under an id of its own; a new one starts.
    revision(0, "000060", 2);
    guion.answer(kit::dialogs::Answer::Abort);
    w = abra<Tfreviprecios>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(uno("select count(*) from revision_precios where rvpr_id = 0"), "0");
    const QString viejo = uno("select rvpr_id from revision_precios where rvpr_numero = '000060'");
    // The annulled revision takes the next id, so it comes after the one saved above.
    EXPECT_GT(viejo.toInt(), id.toInt());
    EXPECT_EQ(uno("select rvpr_anulado from revision_precios where rvpr_id = ?", {viejo}), "S");
    // Both lines moved with their header to the new id; none may stay behind under 0, where the
    // next capture works.
    EXPECT_EQ(uno("select count(*) from revprecios_detalle where rvpr_id = ?", {viejo}), "2");
    EXPECT_EQ(w->CRevision->field("RVPR_ID").asInt(), 0);
    EXPECT_EQ(w->CRevision->field("RVPR_ANULADO").asString(), "N");
    // The series still stands at 000123, as the recovered revision was saved under its own number
    // 000050.
    EXPECT_EQ(w->CRevision->field("RVPR_NUMERO").asString(), "000123");
}

TEST_F(PriceRevisionTest, ConfirmedSaveWritesThePricesAndReachesTheCompaniesOfTheListsBranch) {
    Relacionadas r{s};
    // The list belongs to branch 3, so 002 (branch 0) and 003 (branch 3) are to receive the prices
    // and 005 (branch 5) is not. 009 is in the right branch but has no database.
    for (auto [codigo, sucursal, base] : {std::tuple{"002", 0, true}, {"003", 3, true}, {"005", 5, true}, {"009", 3, false}}) {
        relacionada(r, codigo, 61, {"PX", "PZ"}, base);
        sql("update replica_compania set sucu_id = ? where rpco_cod = ?", {sucursal, QString::fromLatin1(codigo)});
    }
    // Counted beforehand so the check measures only the rows added by this save, whatever the
    // table already held.
    const int cambios = uno("select count(*) from cambia_precios").toInt();
    auto w = captura();
    ASSERT_TRUE(w);
    w->CBConfirma->click();
    imprimira();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);
    // The order matters: the connection failure is reported first and the print opens last, so the
    // companies are handled before the print. One unreachable company does not stop the save.
    EXPECT_EQ(guion.texts(), (QStringList{"No se pudo entablar la conexión con Compañía 009", "Tfimprrevision"}));
    // PY had no change of cost in the range, so it was not proposed and keeps 1000.
    EXPECT_EQ(filas("select arti_cod, prar_fijo from precios_articulo where lipr_cod = 61 order by arti_cod"),
              (QStringList{"PX|1339", "PY|1000", "PZ|1428"}));
    // One row for each price written, PX and PZ.
    EXPECT_EQ(uno("select count(*) from cambia_precios").toInt(), cambios + 2);
    // The inner query sorts the articles so that list() joins them in a fixed order. The text is
    // built by the database, which writes the column's two decimals: 1339.00 here, against 1339 in
    // the rows read by filas().
    auto precios = [&](const char* c) {
        return r.valor(QString::fromLatin1(c), "select list(arti_cod || '=' || prar_fijo, ' ') from "
                                               "(select * from precios_articulo where lipr_cod = 61 order by arti_cod)")
            .toString();
    };
    EXPECT_EQ(precios("002"), "PX=1339.00 PZ=1428.00");
    EXPECT_EQ(precios("003"), "PX=1339.00 PZ=1428.00");
    EXPECT_EQ(precios("005"), "PX=100.00 PZ=100.00");
    // The unreachable company keeps its row, keyed by the last proposal row's article.
    EXPECT_EQ(r.diario(), QStringList{"P|PZ|009|" + s.layout.location()});
    EXPECT_EQ(impresiones.size(), 1);
}

TEST_F(PriceRevisionTest, OtherListsPanelWritesTheTickedRowsHereAndInTheRelatedCompanies) {
    Relacionadas r{s};
    relacionada(r, "002", 62, {"PX"});
    auto w = captura();
    ASSERT_TRUE(w);
    // The panel opens for the article of the current row, so the test moves to PX first.
    w->CReviprecio->first();
    tecla(w->DBGridEh1, Qt::Key_F6);
    ASSERT_TRUE(w->PArticulo->isVisible());
    EXPECT_EQ(w->EArtDesc->text(), "Artículo PX");
    EXPECT_EQ(columna(w->CRevpreart, "LISTA"), (QStringList{"61", "62"}));
    // Clears all the ticks so that list 62 is the only one written; 61 must then keep its 1000.
    popup(w->DBGridArt, "Desmarcartodo");
    // An assertion and not a plain check: if the row were not found, the edit below would change
    // the price of another list.
    ASSERT_TRUE(w->CRevpreart->locate("LISTA", std::vector<fb::Value>{62}));
    w->CRevpreart->edit();
    w->CRevpreart->field("NUEVO") = *Decimal::parse("1234.50");
    w->CRevpreart->field("OK") = QStringLiteral("S");
    w->CRevpreart->post();
    tecla(w->DBGridArt, Qt::Key_F2);   // the panel's F2, not the save
    EXPECT_FALSE(w->PArticulo->isVisible());
    ASSERT_TRUE(w);
    // The panel writes the prices directly and leaves no revision behind.
    EXPECT_EQ(uno("select count(*) from revision_precios"), "0");
    EXPECT_EQ(filas("select lipr_cod, prar_fijo from precios_articulo where arti_cod = 'PX' order by lipr_cod"),
              (QStringList{"61|1000", "62|1234.5"}));
    EXPECT_EQ(r.valor("002", "select prar_fijo from precios_articulo where lipr_cod = 62 and arti_cod = 'PX'").toString(),
              "1234.5");
    // Company 002 was reached, so nothing is left pending for it.
    EXPECT_TRUE(r.diario().isEmpty());

    // Esc closes the panel only.
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->DBGridArt, Qt::Key_Escape);
    EXPECT_FALSE(w->PArticulo->isVisible());
    ASSERT_TRUE(w);
}

// ---- search

struct RevisionSearchTest : PriceRevisionTest {
    // The series carry the branch: B2 belongs to 2, B5 to 5, and 0001 to 0. The user is an
    // ordinary one, and a test that needs an administrator says so itself.
    void SetUp() override {
        PriceRevisionTest::SetUp();
        s.principal->administrador = false;
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_activo, sucu_id) values (39, 'B2', '1', 'S', 2)");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_activo, sucu_id) values (39, 'B5', '1', 'S', 5)");
        revision(121, "000121", 1);
        revision(123, "000123", 2);
        sql("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_lista) values (201, 'B2', '000001', 61)");
        sql("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_lista) values (501, 'B5', '000001', 61)");
        // This revision is of list 62, so a search on list 61 must not show it in either branch.
        sql("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_lista) values (601, '0001', '000601', 62)");
    }
    // Grants or withdraws the right. The row is updated when it exists, so a test can switch it
    // back and forth.
    void derecho(bool si) {
        sql("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
            "values (?, 'FACTURACION', 3, ?) matching (user_cod, acus_modulo, acus_opcion)",
            {s.dm->usuario, QString::fromLatin1(si ? "S" : "N")});
    }
    void razon_obligatoria() {
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
            "('GENERAL', 'GENERAL', 'ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS', 'SI') "
            "matching (conf_modulo, conf_categoria, conf_propiedad)");
        // Loads the configuration again after the row is written, so the new setting is in force
        // before the search opens.
        s.dm->cargue_configuracion();
    }
};

TEST_F(RevisionSearchTest, BranchUserSeesTheRevisionsOfItsBranchAndOfBranchZero) {
    s.dm->sucursal = 2;
    auto w = abra<Tfbuscrevision>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ELista->text(), "Mostrador");
    // Branch 2 gives 201, branch 0 gives 123 and 121, and 501 of branch 5 stays out. The highest
    // id comes first.
    EXPECT_EQ(columna(w->resultado, "RVPR_ID"), (QStringList{"201", "123", "121"}));
    w->closeWindow();
    s.dm->sucursal = 0;
    w = abra<Tfbuscrevision>(s);
    ASSERT_TRUE(w);
    // With the session on branch 0 there is no restriction, so 501 appears too.
    EXPECT_EQ(columna(w->resultado, "RVPR_ID"), (QStringList{"501", "201", "123", "121"}));

    // F4 opens the consultation of the row; on a list without revisions it does nothing.
    ASSERT_TRUE(w->resultado->locate("RVPR_ID", std::vector<fb::Value>{123}));
    // A list other than the revision's is set before F4, so the 61 checked below cannot come from
    // this variable.
    fdmArt->lista_precios = QStringLiteral("99");
    tecla(w->DBGridEh1, Qt::Key_F4);
    auto* c = s.principal->findChild<Tfconsreviprecios*>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id, 123);
    EXPECT_EQ(c->lista, 61);
    // The last check looks for a consultation anywhere under the main window, so this one has to
    // be gone by then.
    c->closeWindow();
    QApplication::processEvents();
    sql("delete from revision_precios");
    fdmArt->lista_precios = QStringLiteral("61");
    auto vacia = abra<Tfbuscrevision>(s);
    ASSERT_TRUE(vacia);
    tecla(vacia->DBGridEh1, Qt::Key_F4);
    EXPECT_FALSE(s.principal->findChild<Tfconsreviprecios*>());
}

TEST_F(RevisionSearchTest, AnnulmentTakesItsReasonAndDeletionIsTheAdministratorsOnly) {
    derecho(true);
    razon_obligatoria();
    auto w = abra<Tfbuscrevision>(s);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->resultado->locate("RVPR_ID", std::vector<fb::Value>{123}));

    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_TRUE(w->PRazon->isVisible());
    // The panel is confirmed with the reason still empty: the message appears and the revision
    // stays as it was.
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.texts(), QStringList{PanelRazon::kRazon});
    EXPECT_EQ(uno("select rvpr_anulado from revision_precios where rvpr_id = 123"), "N");

    tecla(w->DBGridEh1, Qt::Key_F3);
    // The quotes check that the reason reaches the audit table exactly as typed.
    w->PRazon->MRazon->setPlainText("precio 'errado'");
    guion.yes();
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(),
              L("Por seguridad la anulación de este documento no reversará los cambios de precios. Esta seguro de "
                "anular la Revisión 0001000123?"));
    EXPECT_EQ(filas("select rvpr_anulado, rvpr_usuario from revision_precios where rvpr_id = 123"),
              QStringList{"S|" + s.dm->usuario});
    EXPECT_EQ(uno("select audi_razon from auditoria where tido_cod = 39 and audi_iddoc = 123 and audi_oper = 'A'"),
              "precio 'errado'");
    // The row shown in the search must change too, not just the stored one.
    EXPECT_EQ(w->actual("RVPR_ANULADO"), "S");

    // Annulled: nothing for a user who is not an administrator (no question asked) ...
    const int vistas = int(guion.texts().size());
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->MRazon->setPlainText("otra");
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.texts().size(), vistas);
    EXPECT_EQ(uno("select count(*) from revprecios_detalle where rvpr_id = 123"), "2");
    // ... header and lines deleted for an administrator who confirms.
    s.principal->administrador = true;
    // The same F3 and F5 now delete instead of annulling, because the revision is already annulled
    // and the user is an administrator.
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->MRazon->setPlainText("duplicada");
    guion.yes();
    tecla(w->PRazon->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar completamente la Revisión 0001000123?");
    EXPECT_EQ(uno("select count(*) from revision_precios where rvpr_id = 123"), "0");
    EXPECT_EQ(uno("select count(*) from revprecios_detalle where rvpr_id = 123"), "0");
    // The audit row with its reason outlives the deleted document, under the operation 'D' instead
    // of 'A'.
    EXPECT_EQ(uno("select audi_razon from auditoria where tido_cod = 39 and audi_iddoc = 123 and audi_oper = 'D'"),
              "duplicada");

    // Without the right "F5: Nuevo" does nothing and F3 is refused and closes the search.
    s.principal->administrador = false;
    // The administrator flag is taken away first, so that only the missing right decides what
    // happens next.
    derecho(false);
    w->BNuevo->click();
    EXPECT_FALSE(s.principal->findChild<Tfreviprecios*>());
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_FALSE(w);
}

// ---- consultation

TEST_F(PriceRevisionTest, ConsultationSavesAnUnconfirmedRevisionAfterItsHighestItem) {
    revision(123, "000123", 2);
    // Leaves item 2 alone, so the number of lines and the highest item differ. A new line numbered
    // by count would be 2 again and clash; after the highest it is 3.
    sql("delete from revprecios_detalle where rvpr_id = 123 and rvpd_item = 1");
    // The window takes the revision to show from this variable, so it must be set before opening.
    fdmfact->id_revision_precios = QStringLiteral("123");
    auto w = abra<Tfconsreviprecios>(s);
    ASSERT_TRUE(w);
    // isVisibleTo asks whether the button would show within its window, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(w->BGrabar->isVisibleTo(w));
    EXPECT_FALSE(w->BImprimir->isVisibleTo(w));
    EXPECT_FALSE(w->anulado->isVisibleTo(w));
    w->CRevidetalle->first();
    w->CRevidetalle->edit();
    w->CRevidetalle->field("RVPR_PRNUEVO") = 1250;
    w->CRevidetalle->post();
    w->CRevidetalle->append();
    w->CRevidetalle->field("ARTI_COD") = QStringLiteral("PZ");
    w->CRevidetalle->field("RVPR_PRNUEVO") = 1300;
    w->CRevidetalle->post();
    imprimira();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_FALSE(w);
    EXPECT_EQ(filas("select rvpd_item, arti_cod, rvpr_prnuevo, rvpr_anulado from revprecios_detalle "
                    "where rvpr_id = 123 order by rvpd_item"),
              (QStringList{"2|PY|1250|N", "3|PZ|1300|N"}));
    // By the time of the print, 123 has moved to id_revision_impr and id_revision_precios is
    // empty.
    EXPECT_EQ(impresiones, QStringList{"Tfimprrevision:123:"});
}

TEST_F(PriceRevisionTest, ConfirmedOrAnnulledRevisionOnlyPrints) {
    revision(123, "000123", 2, "S");
    revision(124, "000124", 1, "N", "S");
    // This is an update, so it counts on an audit row already existing for 124. The last check of
    // the test fails if there is no reason to show.
    sql("update auditoria set audi_razon = 'mal digitada' where tido_cod = 39 and audi_iddoc = 124");
    for (const char* id : {"123", "124"}) {
        SCOPED_TRACE(id);
        // Set again on every pass, since F2 leaves the variable empty.
        fdmfact->id_revision_precios = QString::fromLatin1(id);
        auto w = abra<Tfconsreviprecios>(s);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->BGrabar->isVisibleTo(w));
        EXPECT_TRUE(w->BImprimir->isVisibleTo(w));
        w->CRevision->edit();
        // Confirmation is put in the dataset on purpose: 124 must still read 'N' in the table
        // afterwards, which shows that F2 printed without saving.
        w->CRevision->field("RVPR_CONFIRMA") = QStringLiteral("S");
        w->CRevision->post();
        imprimira();
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_FALSE(w);
    }
    EXPECT_EQ(filas("select rvpr_id, rvpr_confirma, rvpr_anulado from revision_precios order by rvpr_id"),
              (QStringList{"123|S|N", "124|N|S"}));
    EXPECT_EQ(impresiones, (QStringList{"Tfimprrevision:123:", "Tfimprrevision:124:"}));

    fdmfact->id_revision_precios = QStringLiteral("124");
    auto w = abra<Tfconsreviprecios>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->anulado->isVisibleTo(w));
    // Compared with the lookup of the data module, so the label and that lookup must agree on the
    // text.
    EXPECT_EQ(w->LRazon->text(), s.dm->razon_anulacion(39, 124));
    EXPECT_FALSE(w->LRazon->text().isEmpty());
}

TEST_F(PriceRevisionTest, ConsultationLabelsAndReplicationOfItsLines) {
    Relacionadas r{s};
    relacionada(r, "002", 61, {"PX", "PY", "PZ"});
    revision(123, "000123", 3, "S");
    revision(124, "000124", 2);

    fdmfact->id_revision_precios = QStringLiteral("123");
    auto w = abra<Tfconsreviprecios>(s);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    // The lines of the revision give 1000 + 100 x item, so the 100 of the company becomes 1100,
    // 1200 and 1300.
    EXPECT_EQ(r.valor("002", "select list(arti_cod || '=' || prar_fijo, ' ') from "
                             "(select * from precios_articulo where lipr_cod = 61 order by arti_cod)")
                  .toString(),
              "PX=1100.00 PY=1200.00 PZ=1300.00");
    EXPECT_TRUE(r.diario().isEmpty());
    EXPECT_FALSE(w->Panel1->isVisible());
    w->closeWindow();

    fdmfact->id_revision_precios = QStringLiteral("124");
    // Set to false first, so the true checked below can only come from the labels button.
    fdmArt->rotulos_documento = false;
    w = abra<Tfconsreviprecios>(s);
    ASSERT_TRUE(w);
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });
    w->BRotulos->click();
    ASSERT_TRUE(w);   // the window stays
    // The label list follows the items of the revision, and the article left as chosen is the last
    // of them, PY.
    EXPECT_EQ(filas("select arti_cod from articulos_reporte order by arre_orden"), (QStringList{"PX", "PY"}));
    EXPECT_EQ(s.dm->articulo_elegido, "PY");
    EXPECT_TRUE(fdmArt->rotulos_documento);
    // Unlike the save, the labels leave id_revision_precios at 124 and id_revision_impr empty. The
    // replication above opened no print.
    EXPECT_EQ(impresiones, QStringList{"Tfimprarticulo::124"});
    // The session outlives the test, so the chosen article is cleared for the next one.
    s.dm->articulo_elegido.clear();
}

}  // namespace
