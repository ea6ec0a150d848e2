// The purchase documents' schema on a copy of the test company database: ids, keys and
// cascades, numbering of the series, audit rows, the pending-quantity runs, the
// crossings made when a document is saved, the returned quantities and the selectable
// procedures of the pickers and the crossings viewer. Each case writes its own articles
// (P1 with a box of 12, P2), suppliers and documents and counts only its rows.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using testsupport::TestDb;
using namespace compras;

// Makes a failed comparison show the string as quoted text. It stands outside the unnamed
// namespace because gtest finds it by argument-dependent lookup, which searches the namespace of
// QString.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The parse result is used without a check, so the text must be a valid number.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }
// For plain literals only: accented text, such as the engine's messages, goes through
// QStringLiteral, because a UTF-8 source read as Latin-1 would come out wrong.
QString L(const char* s) { return QString::fromLatin1(s); }

// Read once when the program starts, so documents and expectations agree on the day even if a run
// goes past midnight.
const QDate kHoy = QDate::currentDate();

// gtest builds a new fixture for each case, and with it a new copy of the database. That is why
// cases can reuse numbers such as "000001", change series and configuration, and leave their rows
// behind.
struct PurchaseSchemaTest : ::testing::Test {
    // Declared before the connection because members are destroyed in reverse order: the
    // connection has to close before the copy goes away.
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override { prepare(*db); }

    // These members shorten the calls to the functions of the same name in `compras`. The
    // qualification is needed, because inside the class the member name hides the free function.
    // The null argument means that the case brings no transaction of its own.
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    fb::Value uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return compras::uno(*db, nullptr, sql, p); }
    QString texto(const QString& sql, const std::vector<fb::Value>& p = {}) { return uno(sql, p).toString(); }
    int cuenta(const QString& sql, const std::vector<fb::Value>& p = {}) { return int(uno(sql, p).toInt()); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // Turns the engine's error into a value, so a case can check its kind and text; an empty
    // result means the statement was accepted. Other exceptions pass through and fail the case.
    std::optional<fb::Error> falla(const QString& sql, const std::vector<fb::Value>& p = {}) {
        try {
            exec(sql, p);
        } catch (const fb::Error& e) {
            return e;
        }
        return std::nullopt;
    }

    // A saved document (a new id) of type t, numbered `numero` in series "0000".
    int documento(int t, const char* numero, int run = 0, const char* nit = "800", QDate fecha = kHoy) {
        // The id is drawn before the insert because a header stored with id 0 counts as unsaved:
        // it crosses nothing and leaves no audit row until it gets its number. A `run` of 0 means
        // that the document comes from no consolidation.
        const int id = nuevo_id(*db, t);
        inserte(*db, Cabecera{t, id, L(numero), run, QStringLiteral("0000"), QStringLiteral("01"), L(nit), fecha});
        return id;
    }
    // Returns the row key of the new line. The quantity is in `unidad` and the factor says how
    // many base units one of them holds, so 2 CAJA with factor 12 are 24 units. The factor is not
    // looked up from the unit: the caller passes both.
    int linea(int t, int id, const char* art, const char* bod, const char* cant, const char* unidad = "UND",
              const char* factor = "1", int item = 1) {
        return inserte(*db, Linea{t, id, item, L(art), L(bod), D(cant), L(unidad), D(factor)});
    }
    // Value of a column of a row of a table, by its key column.
    QString valor(const char* tabla, const char* col, const char* clave, int id) {
        // Table and column names go into the text because SQL cannot bind them as parameters; the
        // id is bound.
        return texto(QStringLiteral("select %1 from %2 where %3 = ?").arg(L(col), L(tabla), L(clave)), {id});
    }
    QString ordenFacturado(int ocde) { return valor("ordenes_compra_detalle", "ocde_facturado", "ocde_id", ocde); }
    // Rows of a run as "article:quantity:unit:crossed:ok:destination", in the run's order.
    QStringList filas(int run) {
        // In SQL one null in a concatenation makes the whole text null, so a matching row also
        // shows that none of these columns is null. Numbers keep their column's scale, as in
        // "P1:6.0000:UND:0.00000000:N:0".
        return columna(QStringLiteral("select arti_cod || ':' || cofa_cant || ':' || cofa_unidad || ':' || cofa_cantcr || ':' || "
                                      "cofa_ok || ':' || cofa_iddes from consolidado_faltantes where cofa_id = ? order by cofa_cons"),
                       {run});
    }
    // Only the header's flag is changed; giving back crossings and returned quantities is left to
    // the database, and that is what the cases check.
    void anule(int t, int id) {
        const Tipo& k = tipo(t);
        exec(QStringLiteral("update %1 set %2 = 'S' where %3 = ?").arg(L(k.cabecera), L(k.anulado), L(k.id)), {id});
    }
    // Deletes the header alone. The lines follow through the cascade of their foreign key.
    void borre(int t, int id) {
        const Tipo& k = tipo(t);
        exec(QStringLiteral("delete from %1 where %2 = ?").arg(L(k.cabecera), L(k.id)), {id});
    }
    // Counter of the series: the number it will propose next, not the last one used. It is
    // six-digit text, compared with its leading zeros.
    QString actual(int t, const char* prefijo = "0000") {
        return texto(QStringLiteral("select pref_actual from prefijos where tido_cod = ? and pref_pre = ?"), {t, L(prefijo)});
    }
};

// Numeric values compared as numbers (the engine's text carries the column's scale).
#define EXPECT_NUM(valor, esperado) EXPECT_EQ(D(qPrintable(valor)), D(esperado))

// ------------------------------------------------------------------ ids, keys, cascades

TEST_F(PurchaseSchemaTest, IdProceduresRiseAndNeverAnswerZero) {
    for (const char* proc : {"cambie_id_compras", "cambie_id_remiprov", "cambie_id_ordencomp", "cambie_id_devolprov",
                             "cambie_id_coticomp", "cambie_id_cons"}) {
        // Two calls in a row have to give neighbouring numbers. Nothing else draws from the
        // generators of this private copy between them.
        const int64_t a = uno(QStringLiteral("execute procedure ") + L(proc)).toInt();
        const int64_t b = uno(QStringLiteral("execute procedure ") + L(proc)).toInt();
        EXPECT_GT(a, 0) << proc;
        EXPECT_EQ(b, a + 1) << proc;
    }
    // A generator left below 1 does not hand out 0 (nor a negative id).
    db->execRaw(QStringLiteral("alter sequence gen_consolidacion restart with -2"));
    // From -2 the next plain values would still be below 1, so the procedure has to pass over them
    // and answer exactly 1.
    EXPECT_EQ(uno(QStringLiteral("execute procedure cambie_id_cons")).toInt(), 1);
}

// The same steps run for each document type, with table and column names taken from `tipo`. The
// trace adds the type to a failure message, which otherwise would not tell which turn failed.
TEST_F(PurchaseSchemaTest, LinesGoWithTheirHeaderAndNamedRowsRefuseTheDelete) {
    for (int t : kTipos) {
        SCOPED_TRACE(t);
        const Tipo& k = tipo(t);
        const int id = documento(t, "000001");
        // Items repeat; each line gets a row key of its own.
        const int l1 = linea(t, id, "P1", "01", "2", "UND", "1", 0);
        const int l2 = linea(t, id, "P2", "01", "3", "UND", "1", 0);
        // Both lines were given item 0, so the keys cannot have come from the item; they have to
        // be positive and rising.
        EXPECT_GT(l1, 0);
        EXPECT_GT(l2, l1);
        // The id stays a parameter because the same count is asked later for the old id and for
        // the new one.
        const QString lineas = QStringLiteral("select count(*) from %1 where %2 = ?").arg(L(k.detalle), L(k.id));
        // The article and the supplier a document names cannot go; nor can an unknown one be named.
        EXPECT_EQ(falla(QStringLiteral("delete from articulo where arti_cod = 'P2'"))->kind(), fb::ErrorKind::ForeignKey);
        EXPECT_EQ(falla(QStringLiteral("delete from terceros where terc_nit = '800'"))->kind(), fb::ErrorKind::ForeignKey);
        EXPECT_EQ(falla(QStringLiteral("update %1 set arti_cod = 'NO' where %2 = ?").arg(L(k.detalle), L(k.linea)), {l1})->kind(),
                  fb::ErrorKind::ForeignKey);
        // The supplier has to exist already when a header is changed to name it; '999' is not
        // among the suppliers.
        EXPECT_EQ(falla(QStringLiteral("update %1 set terc_nit = '999' where %2 = ?").arg(L(k.cabecera), L(k.id)), {id})->kind(),
                  fb::ErrorKind::ForeignKey);
        // A new id for the header takes the lines along; deleting it deletes them.
        const int otro = nuevo_id(*db, t);
        // The lines are not touched by this statement. If the key did not cascade on update, the
        // change would be refused or the lines would stay under the old id.
        exec(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(L(k.cabecera), L(k.id)), {otro, id});
        EXPECT_EQ(cuenta(lineas, {id}), 0);
        EXPECT_EQ(cuenta(lineas, {otro}), 2);
        borre(t, otro);
        EXPECT_EQ(cuenta(lineas, {otro}), 0);
    }
    // With the documents of all types deleted, the same delete that was refused in each turn goes
    // through, which shows that it was their lines that held the article.
    exec(QStringLiteral("delete from articulo where arti_cod = 'P2'"));
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from articulo where arti_cod = 'P2'")), 0);
}

TEST_F(PurchaseSchemaTest, PresentationUsedByDocumentLinesCannotBeDeletedOrRenamed) {
    // PAQ is the counterpart: a second presentation of the same article that no line uses, so it
    // can be deleted while CAJA is judged by its use.
    exec(QStringLiteral("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('P1', 'PAQ', 6, 6)"));
    std::map<int, int> docs;
    for (int t : kTipos) {
        docs[t] = documento(t, "000001");
        linea(t, docs[t], "P1", "01", "1", "CAJA", "12");
    }
    // Each turn tries the delete and the rename, then removes that type's document. The refusal
    // has to hold while documents run out, down to the last turn, where a single line of the last
    // type still uses CAJA.
    for (int t : kTipos) {
        SCOPED_TRACE(t);
        auto e = falla(QStringLiteral("delete from unidad_articulo where arti_cod = 'P1' and unar_unidad = 'CAJA'"));
        // The error is read on the next line, so a delete that was accepted must stop the case
        // here.
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->text().contains(QStringLiteral("La presentación CAJA del artículo P1 está en uso"))) << e->text().toStdString();
        EXPECT_TRUE(falla(QStringLiteral("update unidad_articulo set unar_unidad = 'CJ' where arti_cod = 'P1' and unar_unidad = 'CAJA'")));
        borre(t, docs[t]);
    }
    // Its factor may change; an unused presentation goes; once no line uses it, so does this one.
    exec(QStringLiteral("update unidad_articulo set unar_faccan = 24 where arti_cod = 'P1' and unar_unidad = 'CAJA'"));
    exec(QStringLiteral("delete from unidad_articulo where arti_cod = 'P1' and unar_unidad = 'PAQ'"));
    exec(QStringLiteral("delete from unidad_articulo where arti_cod = 'P1' and unar_unidad = 'CAJA'"));
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from unidad_articulo where arti_cod = 'P1'")), 0);
}

// ------------------------------------------------------------------ numbering

TEST_F(PurchaseSchemaTest, AutomaticSeriesGivesTheNextFreeNumberManualKeepsTheTypedOne) {
    // A series is identified by document type and prefix, so "0000", M1 and X1 are separate
    // counters for each type and the turns do not disturb one another.
    for (int t : kTipos) {
        SCOPED_TRACE(t);
        const Tipo& k = tipo(t);
        // The inner select sorts the numbers before they are joined, which gives one text to
        // compare. It shows both what was stored and that a refused document left nothing.
        const QString numeros = QStringLiteral("select list(%1, ',') from (select %1 from %2 where pref_pre = ? order by %1)")
                                    .arg(L(k.numero), L(k.cabecera));
        // Saves a bare header with a new id. The number is a Value rather than text so that null
        // can be passed too.
        auto guarde = [&](const fb::Value& numero, const char* prefijo) {
            inserte(*db, Cabecera{t, nuevo_id(*db, t), numero, 0, L(prefijo)});
        };
        exec(QStringLiteral("update prefijos set pref_auto = 'S', pref_actual = '000005' where tido_cod = ? and pref_pre = '0000'"), {t});
        guarde(QStringLiteral("000005"), "0000");   // the proposed number, free: kept
        guarde(QStringLiteral("000005"), "0000");   // proposed again, now stored: the next free one
        guarde(QStringLiteral("000009"), "0000");   // a free number stays
        guarde(fb::Value(), "0000");                // no number: the series' next one
        guarde(QString(), "0000");
        // The two saves without a number got 10 and 11, not 7 and 8: storing the typed 9 had moved
        // the counter past it. An empty text is treated like null.
        EXPECT_EQ(texto(numeros, {L("0000")}), QStringLiteral("000005,000006,000009,000010,000011"));
        EXPECT_EQ(actual(t), QStringLiteral("000012"));
        // A counter left behind stored numbers skips them.
        exec(QStringLiteral("update prefijos set pref_actual = '000005' where tido_cod = ? and pref_pre = '0000'"), {t});
        // 5 and 6 are both stored by now, so the typed 6 is replaced by 7, the first free number,
        // and the counter moves on to 8.
        guarde(QStringLiteral("000006"), "0000");
        EXPECT_EQ(texto(numeros, {L("0000")}), QStringLiteral("000005,000006,000007,000009,000010,000011"));
        EXPECT_EQ(actual(t), QStringLiteral("000008"));
        // A free number below the counter (a gap) stays too.
        guarde(QStringLiteral("000004"), "0000");
        EXPECT_EQ(texto(numeros, {L("0000")}), QStringLiteral("000004,000005,000006,000007,000009,000010,000011"));
        // Filling the gap at 4 must not pull the counter back from 8, or the next document would
        // be offered numbers that are already stored.
        EXPECT_EQ(actual(t), QStringLiteral("000008"));

        // The import keeps its numbers in an automatic series: a stored one is refused.
        exec(QStringLiteral("select rdb$set_context('USER_SESSION', 'NUMERO_FIJO', 'S') from rdb$database"));
        // The setting belongs to the session, so it holds for the saves that follow on this
        // connection until it is set back to null below. The counter still moves on behind the
        // fixed number, from 20 to 21.
        guarde(QStringLiteral("000020"), "0000");
        EXPECT_EQ(actual(t), QStringLiteral("000021"));
        // The insert goes through `guarde`, not through a plain statement, so `falla` cannot be
        // used and the error is caught here in the same form.
        auto e = [&] {
            try {
                guarde(QStringLiteral("000009"), "0000");
            } catch (const fb::Error& err) {
                return std::optional<fb::Error>(err);
            }
            return std::optional<fb::Error>();
        }();
        ASSERT_TRUE(e);
        // With the fixed number the refusal comes from the unique key, while the manual series
        // below raises a message of its own. That is why the two cases expect different kinds of
        // error.
        EXPECT_EQ(e->kind(), fb::ErrorKind::DuplicateKey);
        // Must be cleared before going on: the next turn of the loop expects taken numbers to be
        // replaced again.
        exec(QStringLiteral("select rdb$set_context('USER_SESSION', 'NUMERO_FIJO', null) from rdb$database"));

        // A manual series keeps the typed number and refuses it twice, naming the document
        // that has it.
        exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto) values (?, 'M1', '000001', 'N')"), {t});
        // A manual series accepts 3 although its counter stands at 1, and afterwards proposes 4.
        guarde(QStringLiteral("000003"), "M1");
        try {
            guarde(QStringLiteral("000003"), "M1");
            ADD_FAILURE() << "duplicate number accepted";
        } catch (const fb::Error& err) {
            EXPECT_EQ(err.kind(), fb::ErrorKind::Raised);
            // The start of the message is left open because it changes with the document type;
            // only the number and the refusal are compared.
            EXPECT_TRUE(err.detail().endsWith(QStringLiteral(" No. M1-000003 ya existe."))) << err.detail().toStdString();
        }
        EXPECT_EQ(texto(numeros, {L("M1")}), QStringLiteral("000003"));
        EXPECT_EQ(actual(t, "M1"), QStringLiteral("000004"));

        // An exhausted automatic series refuses the document and keeps its counter.
        exec(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto) values (?, 'X1', '999999', 'S')"), {t});
        try {
            // 999999 is itself free, but it is the last six-digit number and leaves the counter
            // nowhere to go. The document is refused, not stored with a counter that cannot
            // follow.
            guarde(QStringLiteral("999999"), "X1");
            ADD_FAILURE() << "exhausted series accepted a document";
        } catch (const fb::Error& err) {
            EXPECT_TRUE(err.text().contains(QStringLiteral("Se terminaron los consecutivos del prefijo X1"))) << err.text().toStdString();
        }
        // The list over no rows is null, which reads as an empty text.
        EXPECT_EQ(texto(numeros, {L("X1")}), QString());
        EXPECT_EQ(actual(t, "X1"), QStringLiteral("999999"));
    }
}

// The counter moves in the same transaction as the document. If it moved in a separate one, a save
// that failed halfway would leave a hole in the numbering.
TEST_F(PurchaseSchemaTest, RolledBackInsertConsumesNoNumber) {
    exec(QStringLiteral("update prefijos set pref_auto = 'S', pref_actual = '000007' where tido_cod = 23 and pref_pre = '0000'"));
    {
        // Header, line and the counter's step all go through this transaction. Reading the counter
        // through it shows 8; after the rollback it is 7 again.
        fb::Transaction tr(*db);
        const int id = nuevo_id(*db, 23);
        inserte(*db, Cabecera{23, id, QStringLiteral("000007")}, &tr);
        inserte(*db, Linea{23, id}, &tr);
        EXPECT_EQ(compras::uno(*db, &tr, QStringLiteral("select pref_actual from prefijos where tido_cod = 23 and pref_pre = '0000'"))
                      .toString(),
                  QStringLiteral("000008"));
        tr.rollback();
    }
    EXPECT_EQ(actual(23), QStringLiteral("000007"));
    // The number of the undone order is free, so the next order gets it.
    const int id = documento(23, "000007");
    EXPECT_EQ(valor("ordenes_compra", "ordc_numero", "ordc_id", id), QStringLiteral("000007"));
}

// ------------------------------------------------------------------ audit

TEST_F(PurchaseSchemaTest, AuditRowsOfInsertUpdateAnnulmentAndDelete) {
    for (int t : kTipos) {
        SCOPED_TRACE(t);
        const Tipo& k = tipo(t);
        // One text per type in the order the rows were written, each as operation, document id and
        // code, so that a missing, extra or misplaced row shows in one comparison.
        const QString filasAudit = QStringLiteral("select list(audi_oper || audi_iddoc || ':' || audi_cod, ' ') from "
                                                  "(select * from auditoria where tido_cod = ? order by audi_id)");
        // Sets a column to its own value. An update that changes nothing still has to leave a row.
        const QString cambio = QStringLiteral("update %1 set pref_pre = pref_pre where %2 = ?").arg(L(k.cabecera), L(k.id));
        const int id = documento(t, "000001");
        exec(cambio, {id});
        anule(t, id);
        exec(cambio, {id});
        borre(t, id);
        // The code is the series followed by the number: "0000" and "000001".
        const QString c = QStringLiteral(":0000000001");
        const QString n = QString::number(id);
        // Annulling is written as A instead of U, once. The update that follows it on the annulled
        // document is an ordinary U again.
        EXPECT_EQ(texto(filasAudit, {t}), QStringLiteral("I%1 U%1 A%1 U%1 D%1").arg(n + c));

        // An unsaved document leaves no row until its id goes from 0 to its number.
        exec(QStringLiteral("delete from auditoria where tido_cod = ?"), {t});
        inserte(*db, Cabecera{t, 0, QStringLiteral("000002")});
        exec(cambio, {0});
        const int nuevo = nuevo_id(*db, t);
        // Going from 0 to a real id is the moment the document is saved. It is written as I, as if
        // inserted then, and the earlier insert and update under id 0 leave nothing.
        exec(QStringLiteral("update %1 set %2 = ? where %2 = 0").arg(L(k.cabecera), L(k.id)), {nuevo});
        EXPECT_EQ(texto(filasAudit, {t}), QStringLiteral("I%1:0000000002").arg(nuevo));
        inserte(*db, Cabecera{t, 0, QStringLiteral("000003")});
        // An unsaved document that is thrown away leaves no trace either, so the list is still the
        // single row of the one that was saved.
        borre(t, 0);
        EXPECT_EQ(texto(filasAudit, {t}), QStringLiteral("I%1:0000000002").arg(nuevo));
    }
}

// ------------------------------------------------------------------ pending quantities

TEST_F(PurchaseSchemaTest, ConsolidationWritesOneRowPerLineWithSomethingPending) {
    // Two lines with different fates: 10 units less 4 invoiced leave 6 pending, and 5 less 5 leave
    // nothing, so the second line gets no row.
    const int orden = documento(23, "000001");
    const int l1 = linea(23, orden, "P1", "02", "10", "UND", "1", 3);
    const int l2 = linea(23, orden, "P2", "01", "5", "UND", "1", 4);
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_facturado = 4, ocde_codbar = '7701', ocde_prunit = 1500, "
                        "ocde_dtoporc = 10, ocde_desc = 'Tornillo pedido', ocde_pediid = 77 where ocde_id = ?"), {l1});
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_facturado = 5 where ocde_id = ?"), {l2});
    // Makes a run towards type 21 from the listed sources, given as type and id, and reads their
    // pending lines.
    const int run = corrida(*db, 21, {{23, orden}});
    ASSERT_EQ(cuenta(QStringLiteral("select count(*) from consolidado_faltantes where cofa_id = ?"), {run}), 1);
    // Checks the columns a line passes on to its destination, then the state of a row not yet
    // crossed: destination 0, crossed quantity 0, mark N. The last field is the key of the source
    // line, through which a crossing finds its way back.
    EXPECT_EQ(texto(QStringLiteral("select arti_cod || '|' || cofa_codbar || '|' || cofa_bodega || '|' || cofa_cant || '|' || "
                                   "cofa_unidad || '|' || cofa_factor || '|' || cofa_prunit || '|' || cofa_dtoite || '|' || "
                                   "cofa_descite || '|' || cofa_pediid || '|' || cofa_item || '|' || cofa_tipoori || '|' || "
                                   "cofa_idori || '|' || cofa_tipodes || '|' || cofa_iddes || '|' || cofa_cantcr || '|' || "
                                   "cofa_ok || '|' || cofa_idlin from consolidado_faltantes where cofa_id = ?"),
                    {run}),
              QStringLiteral("P1|7701|02|6.0000|UND|1.00000000|1500.00|10.0000|Tornillo pedido|77|3|23|%1|21|0|0.00000000|N|%2")
                  .arg(orden)
                  .arg(l1));

    // Consolidating again replaces the run's rows; a run without sources has none.
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_facturado = 0 where ocde_id = ?"), {l2});
    // The second line has all of its 5 units pending again and appears now. The first keeps a
    // single row, which shows that the run was rewritten and not added to.
    exec(QStringLiteral("execute procedure consolide_pendientes (?)"), {run});
    EXPECT_EQ(filas(run), (QStringList{"P1:6.0000:UND:0.00000000:N:0", "P2:5.0000:UND:0.00000000:N:0"}));
    const int vacia = corrida(*db, 21, {});
    EXPECT_EQ(filas(vacia), QStringList{});
    // An unknown run is accepted without error and leaves the rows of other runs alone.
    exec(QStringLiteral("execute procedure consolide_pendientes (?)"), {987654});
    EXPECT_EQ(filas(run).size(), 2);

    // A discharged order and an annulled one have nothing pending.
    exec(QStringLiteral("update ordenes_compra set ordc_validez = -1 where ordc_id = ?"), {orden});
    EXPECT_EQ(filas(corrida(*db, 21, {{23, orden}})), QStringList{});
    // With the validity back at 30 both lines return, so it was the -1 that hid them and not some
    // change to the lines.
    exec(QStringLiteral("update ordenes_compra set ordc_validez = 30 where ordc_id = ?"), {orden});
    EXPECT_EQ(filas(corrida(*db, 21, {{23, orden}})).size(), 2);
    anule(23, orden);
    EXPECT_EQ(filas(corrida(*db, 21, {{23, orden}})), QStringList{});
}

TEST_F(PurchaseSchemaTest, EachSourceCountsWhatItsDestinationTypeTook) {
    // Invoices that move no stock themselves: their lines feed deliveries.
    exec(QStringLiteral("update configuracion set conf_valor = 'NO' where conf_modulo = 'COMPRAS' "
                        "and conf_categoria = 'FACTURAS' and conf_propiedad = 'AFECTAR INVENTARIO CON LA FACTURA'"));
    struct Caso {
        int ori;
        int des;
        const char* columna;  // nullptr: the pair does not feed
    };
    // The nine pairs that feed, each with the column of the source line that counts what that
    // destination took, and three that do not. The columns are separate because what was delivered
    // of an invoice and what was returned of it are different figures.
    const Caso casos[] = {
        {21, 22, "FCDE_REMISIONADO"}, {21, 24, "FCDE_DEVUELTO"}, {22, 21, "RPVD_FACTURADO"}, {22, 24, "RPVD_DEVUELTO"},
        {23, 21, "OCDE_FACTURADO"},   {23, 22, "OCDE_REMISIONADO"}, {25, 21, "CPRD_FACTURADO"}, {25, 22, "CPRD_REMISIONADO"},
        {25, 23, "CPRD_ORDENADO"},    {23, 24, nullptr}, {24, 21, nullptr}, {21, 23, nullptr},
    };
    // Numbers the documents across the cases, since several share a source type and so a series.
    // The invoice written after the loop uses 000100 to stay clear of them.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.ori).arg(c.des).toStdString());
        const Tipo& k = tipo(c.ori);
        const int id = documento(c.ori, qPrintable(QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'))));
        // 2 boxes of 12 = 24 base units, of which 6 were taken: 1.5 boxes pending.
        const int lin = linea(c.ori, id, "P1", "01", "2", "CAJA", "12");
        if (c.columna)
            exec(QStringLiteral("update %1 set %2 = 6 where %3 = ?").arg(L(k.detalle), L(c.columna), L(k.linea)), {lin});
        // For a pair that feeds, (24 - 6) / 12 = 1.5 boxes. For the others the line is wholly
        // untaken and still must not appear.
        const QStringList r = filas(corrida(*db, c.des, {{c.ori, id}}));
        EXPECT_EQ(r, c.columna ? QStringList{"P1:1.5000:CAJA:0.00000000:N:0"} : QStringList{});
    }
    // An invoice or delivery passes on its lot, expiry and (invoice) reference.
    const int factura = documento(21, "000100");
    const int lin = linea(21, factura, "P1", "01", "4");
    exec(QStringLiteral("update facturas_compras_detalle set fcde_lote = 'L-9', lote_vence = ?, fcde_referencia = 'REF-1', "
                        "fcde_pediid = 12 where fcde_id = ?"),
         {kHoy.addDays(90), lin});
    // These fields are checked as one text, so a lot, expiry, reference or order number that was
    // not carried over would turn the whole result empty.
    const int run = corrida(*db, 22, {{21, factura}});
    EXPECT_EQ(texto(QStringLiteral("select cofa_lote || '|' || lote_vence || '|' || code_ref || '|' || cofa_pediid "
                                   "from consolidado_faltantes where cofa_id = ?"),
                    {run}),
              QStringLiteral("L-9|%1|REF-1|12").arg(kHoy.addDays(90).toString(QStringLiteral("yyyy-MM-dd"))));
}

// ------------------------------------------------------------------ crossings

TEST_F(PurchaseSchemaTest, InvoiceCrossesAnOrderInBaseUnitsAndTracksNoMoreThanWasPending) {
    const int orden = documento(23, "000001");
    const int ocde = linea(23, orden, "P1", "01", "3", "CAJA", "12");
    // The run is made before the invoice because the header names it. Each line saved afterwards
    // is matched with the rows of that run.
    const int run = corrida(*db, 21, {{23, orden}});
    const int factura = documento(21, "000001", run);
    linea(21, factura, "P1", "01", "30");
    EXPECT_NUM(ordenFacturado(ocde), "30");
    // The pending quantity stays in the source's unit, 3 boxes, while the crossed one is in base
    // units, 30. The mark turns to S and the row now names the invoice.
    EXPECT_EQ(filas(run), QStringList{QStringLiteral("P1:3.0000:CAJA:30.00000000:S:%1").arg(factura)});
    // A new run sees half a box pending; an invoice of 40 units takes only those 6.
    const int run2 = corrida(*db, 21, {{23, orden}});
    EXPECT_EQ(filas(run2), QStringList{"P1:0.5000:CAJA:0.00000000:N:0"});
    const int factura2 = documento(21, "000002", run2);
    linea(21, factura2, "P1", "01", "40");
    // The order has 36 units: 30 were taken, and only 6 of the 40 are counted. The other 34 are
    // invoiced without an order behind them, and that is accepted because this run was up to date.
    EXPECT_NUM(ordenFacturado(ocde), "36");
    EXPECT_EQ(filas(run2), QStringList{QStringLiteral("P1:0.5000:CAJA:6.00000000:S:%1").arg(factura2)});
    // An invoice without run, or an article the run does not hold, takes nothing.
    const int factura3 = documento(21, "000003");
    linea(21, factura3, "P1", "01", "5");
    // This invoice does have a run, but its only row is for P1, so a line of P2 finds nothing to
    // cross.
    linea(21, factura2, "P2", "01", "5");
    EXPECT_NUM(ordenFacturado(ocde), "36");
}

// A run holds what was pending when it was read. Saved later, its document takes no more
// than is still pending then: a line beyond it refuses the save and names the source and
// what was done with it.
TEST_F(PurchaseSchemaTest, ARunReadBeforeAnotherDocumentTookTheOrderRefusesWhatIsNoLongerPending) {
    // One order of 12 units and two documents wanting it, called B, which is saved first, and A,
    // whose line is the one tested.
    struct Caso {
        const char* nombre;
        const char* tomaB;      // units of P1 the other document (saved first) takes
        const char* tomaA;      // what this document's line holds
        const char* unidadA;
        bool leeTrasB;          // this run read after the other document was saved
        bool rechazada;
        const char* facturado;  // the order line's taken units afterwards
        int destino = 21;       // invoices, or deliveries
    };
    // With 8 of 12 taken 4 are left: a line of 4 fills the order to 12, and a line of 5 is refused
    // and leaves it at 8. In the rounded case B takes 4, 8 are left, and the line's 8.0004 units
    // still end at 12.
    const Caso casos[] = {
        {"all of it taken", "12", "4", "UND", false, true, "12"},
        {"exactly what is left", "8", "4", "UND", false, false, "12"},
        {"one more than is left", "8", "5", "UND", false, true, "8"},
        // 8 units left are 0.6667 of a box of 12 (8.0004 units): the rounding is no excess.
        {"what is left as a rounded box", "4", "0.6667", "CAJA", true, false, "12"},
        {"deliveries of one order", "10", "4", "UND", false, true, "10", 22},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString numero = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        const int orden = documento(23, qPrintable(numero));
        const int ocde = linea(23, orden, "P1", "01", "1", "CAJA", "12");
        const int d = c.destino;
        // Read here, before B is saved, this run still shows the 12 units as pending and will be
        // out of date later. In the late case 0 only holds the place until the run is read further
        // down.
        const int runA = c.leeTrasB ? 0 : corrida(*db, d, {{23, orden}});
        // B is saved completely in this statement, with a run of its own. Its number starts with 1
        // and A's with 2, so the two do not clash in the series they share.
        linea(d, documento(d, qPrintable(QStringLiteral("1") + numero.mid(1)), corrida(*db, d, {{23, orden}})), "P1", "01",
              c.tomaB);
        // In the late case the run is made at this point, after B's line, so it holds 8 units as
        // 0.6667 of a box.
        const int id = documento(d, qPrintable(QStringLiteral("2") + numero.mid(1)),
                                 c.leeTrasB ? corrida(*db, d, {{23, orden}}) : runA);
        std::optional<fb::Error> error;
        // Only the line is inside the try: the header saves without trouble, and the refusal comes
        // when a line asks for more than is left.
        try {
            linea(d, id, "P1", "01", c.tomaA, c.unidadA, std::string(c.unidadA) == "CAJA" ? "12" : "1");
        } catch (const fb::Error& e) {
            error = e;
        }
        ASSERT_EQ(error.has_value(), c.rechazada) << (error ? error->text().toStdString() : std::string());
        if (error) {
            EXPECT_EQ(error->kind(), fb::ErrorKind::Raised);
            // The message names the order by series and number, and its verb depends on the
            // destination: invoiced for type 21, delivered for type 22.
            EXPECT_EQ(error->userMessage(), QStringLiteral("La orden 0000%1 ya fue %2 por otro usuario.")
                                                .arg(numero, d == 21 ? QStringLiteral("facturada") : QStringLiteral("remisionada")));
            // The header is already stored by now, so it is the lines that are counted: the
            // refused one must not remain.
            EXPECT_EQ(cuenta(QStringLiteral("select count(*) from %1 where %2 = ?").arg(L(tipo(d).detalle), L(tipo(d).id)), {id}), 0);
        }
        EXPECT_NUM(valor("ordenes_compra_detalle", d == 21 ? "ocde_facturado" : "ocde_remisionado", "ocde_id", ocde),
                   c.facturado);
    }
}

TEST_F(PurchaseSchemaTest, TwoOrdersInOneRunTheLinesWarehouseFirstThenTheSourceOrder) {
    // A third warehouse: invoice lines write stock rows, which name an existing warehouse.
    exec(QStringLiteral("insert into bodega (bode_cod, bode_nom) values ('03', 'Bodega tres')"));
    // Each order has 5 units of P1, the first in warehouse 02 and the second in 01. The run lists
    // them in the order A, B.
    const int a = documento(23, "000001");
    const int la = linea(23, a, "P1", "02", "5");
    const int b = documento(23, "000002");
    const int lb = linea(23, b, "P1", "01", "5");
    struct Caso {
        const char* bodega;
        const char* cant;
        const char* enA;
        const char* enB;
    };
    // Warehouse 01 takes B's row first; a warehouse neither has follows the run's order (A, B).
    for (const Caso& c : {Caso{"01", "7", "2", "5"}, Caso{"03", "7", "5", "2"}, Caso{"02", "12", "5", "5"}}) {
        SCOPED_TRACE(c.bodega);
        // A new run is read in each turn. It finds both orders wholly pending because the previous
        // turn deleted its invoice.
        const int run = corrida(*db, 21, {{23, a}, {23, b}});
        const int factura = documento(21, qPrintable(QStringLiteral("0000%1").arg(c.bodega)), run);
        // From 01, 7 units take B's 5 and then 2 of A; from 03 they take A's 5 and then 2 of B.
        // From 02, 12 units take both fives, and the remaining 2 cross nothing.
        linea(21, factura, "P1", c.bodega, c.cant);
        EXPECT_NUM(ordenFacturado(la), c.enA);
        EXPECT_NUM(ordenFacturado(lb), c.enB);
        borre(21, factura);
    }
    EXPECT_NUM(ordenFacturado(la), "0");
    EXPECT_NUM(ordenFacturado(lb), "0");
}

TEST_F(PurchaseSchemaTest, AnnulledOrDeletedDestinationGivesItsCrossingsBack) {
    const int orden = documento(23, "000001");
    const int ocde = linea(23, orden, "P1", "01", "10");
    // Annulling and deleting both give the order its units back but treat the run differently, so
    // each has its own turn. The second needs the order back at 0, which the first leaves behind.
    for (bool anular : {true, false}) {
        SCOPED_TRACE(anular ? "annul" : "delete");
        const int run = corrida(*db, 21, {{23, orden}});
        const int factura = documento(21, anular ? "000001" : "000002", run);
        linea(21, factura, "P1", "01", "4");
        // A second line of the same article goes on with the same run row: 4 + 3 = 7.
        linea(21, factura, "P1", "01", "3");
        EXPECT_NUM(ordenFacturado(ocde), "7");
        if (anular) {
            anule(21, factura);
            // The run survives an annulment with its row as it was before the crossing: nothing
            // crossed, mark N, no destination. It has to stay, since the annulment can be undone.
            EXPECT_EQ(filas(run), QStringList{"P1:10.0000:UND:0.00000000:N:0"});
            // Annulled no longer: crossed again.
            exec(QStringLiteral("update facturas_compra set faco_anulado = 'N' where faco_id = ?"), {factura});
            EXPECT_NUM(ordenFacturado(ocde), "7");
            anule(21, factura);
        } else {
            borre(21, factura);
            // A deleted document cannot come back, so its run goes as well, both the rows and the
            // record that heads them.
            EXPECT_EQ(cuenta(QStringLiteral("select count(*) from consolidado_faltantes where cofa_id = ?"), {run}), 0);
            EXPECT_EQ(cuenta(QStringLiteral("select count(*) from consolide_faltantes where cefa_id = ?"), {run}), 0);
        }
        EXPECT_NUM(ordenFacturado(ocde), "0");
    }
}

TEST_F(PurchaseSchemaTest, ChangingOrDeletingALineOfASavedDestinationCrossesItAgain) {
    const int a = documento(23, "000001");
    const int la = linea(23, a, "P1", "01", "5");
    const int b = documento(23, "000002");
    const int lb = linea(23, b, "P1", "01", "5");
    const int run = corrida(*db, 21, {{23, a}, {23, b}});
    const int factura = documento(21, "000001", run);
    const int f1 = linea(21, factura, "P1", "01", "4");
    const int f2 = linea(21, factura, "P1", "01", "4");
    // The 8 units of the two lines fill the first order with 5 and leave 3 for the second.
    EXPECT_NUM(ordenFacturado(la), "5");
    EXPECT_NUM(ordenFacturado(lb), "3");
    // The first line now takes 6: the document is crossed again from the start.
    exec(QStringLiteral("update facturas_compras_detalle set fcde_cant = 6 where fcde_id = ?"), {f1});
    // 6 + 4 = 10 units now fill both orders.
    EXPECT_NUM(ordenFacturado(la), "5");
    EXPECT_NUM(ordenFacturado(lb), "5");
    exec(QStringLiteral("delete from facturas_compras_detalle where fcde_id = ?"), {f1});
    // Only the line of 4 is left, and it falls on the first order. Had the crossing merely been
    // reduced by the deleted line, part of the second order would still be marked as taken.
    EXPECT_NUM(ordenFacturado(la), "4");
    EXPECT_NUM(ordenFacturado(lb), "0");
    // A change that does not touch the quantities crosses nothing anew.
    exec(QStringLiteral("update facturas_compras_detalle set fcde_desc = 'otra', fcde_prunit = 9 where fcde_id = ?"), {f2});
    // The price and description were changed without altering the figures: a recrossing here would
    // be wasted work, and the amounts must stay as they were.
    EXPECT_NUM(ordenFacturado(la), "4");
    // Consolidating the saved run again keeps the source columns accounted for.
    exec(QStringLiteral("execute procedure consolide_pendientes (?)"), {run});
    EXPECT_NUM(ordenFacturado(la), "4");
    // Consolidating rewrites the run's rows, so what the invoice had crossed has to be put on them
    // again. The sum over the run must equal the 4 units counted on the order.
    EXPECT_NUM(texto(QStringLiteral("select sum(cofa_cantcr) from consolidado_faltantes where cofa_id = ?"), {run}), "4");
}

TEST_F(PurchaseSchemaTest, RecoveredDocumentMovesItsLinesCrossesAndIsAudited) {
    const int orden = documento(23, "000001");
    const int ocde = linea(23, orden, "P1", "01", "2", "CAJA", "12");
    const int run = corrida(*db, 21, {{23, orden}});
    // Id 0 stands for a document still being typed. It already names its run, so that the crossing
    // can be made when it is finally saved.
    inserte(*db, Cabecera{21, 0, QStringLiteral("000001"), run});
    linea(21, 0, "P1", "01", "12");
    linea(21, 0, "P1", "01", "6");
    EXPECT_NUM(ordenFacturado(ocde), "0");   // unsaved: nothing crossed
    const int id = nuevo_id(*db, 21);
    // This one statement has to do the rest: the cascade brings the lines to the new id, they are
    // crossed and the audit row is written.
    exec(QStringLiteral("update facturas_compra set faco_id = ? where faco_id = 0"), {id});
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from facturas_compras_detalle where faco_id = ?"), {id}), 2);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from facturas_compras_detalle where faco_id = 0")), 0);
    // 12 + 6 units from the order's 2 boxes, which hold 24.
    EXPECT_NUM(ordenFacturado(ocde), "18");
    EXPECT_EQ(filas(run), QStringList{QStringLiteral("P1:2.0000:CAJA:18.00000000:S:%1").arg(id)});
    // A single I: neither the change of id nor the crossing that follows it adds an update row.
    EXPECT_EQ(columna(QStringLiteral("select audi_oper from auditoria where tido_cod = 21 and audi_iddoc = ?"), {id}),
              QStringList{"I"});
}

TEST_F(PurchaseSchemaTest, EveryDestinationKindCrossesItsSourceColumn) {
    // Invoices that move no stock themselves: their lines feed deliveries.
    exec(QStringLiteral("update configuracion set conf_valor = 'NO' where conf_modulo = 'COMPRAS' "
                        "and conf_categoria = 'FACTURAS' and conf_propiedad = 'AFECTAR INVENTARIO CON LA FACTURA'"));
    struct Caso {
        int ori;
        int des;
        const char* columna;
    };
    // Returns are not among these destinations: their quantities are set from the invoice or
    // delivery that their header names, as the cases on returned quantities show.
    const Caso casos[] = {{23, 22, "OCDE_REMISIONADO"}, {22, 21, "RPVD_FACTURADO"}, {21, 22, "FCDE_REMISIONADO"},
                          {25, 23, "CPRD_ORDENADO"},    {25, 22, "CPRD_REMISIONADO"}, {25, 21, "CPRD_FACTURADO"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.ori).arg(c.des).toStdString());
        const QString numero = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        const int fuente = documento(c.ori, qPrintable(numero));
        const int lin = linea(c.ori, fuente, "P1", "01", "10");
        const QString tomado = QStringLiteral("select %1 from %2 where %3 = ?").arg(L(c.columna), L(tipo(c.ori).detalle),
                                                                                      L(tipo(c.ori).linea));
        // The destination's number starts with 1 because its type is also a source in other cases,
        // and the two could otherwise meet in one series.
        const int destino = documento(c.des, qPrintable(QStringLiteral("1") + numero.mid(1)), corrida(*db, c.des, {{c.ori, fuente}}));
        linea(c.des, destino, "P1", "01", "4");
        EXPECT_NUM(texto(tomado, {lin}), "4");
        anule(c.des, destino);
        // An annulment must give the units back in the same column that took them.
        EXPECT_NUM(texto(tomado, {lin}), "0");
    }
}

// Guards the cost of saving a line that comes from no run: looking for crossings should end after
// reading the header, without visiting the tables of the runs.
TEST_F(PurchaseSchemaTest, LineOfADocumentWithoutRunReadsOnlyItsHeader) {
    const int orden = documento(23, "000001");
    // Per-table record reads of this attachment, from the monitoring tables.
    auto lecturas = [&] {
        std::map<QString, int64_t> m;
        // Limited to the counters of this connection, adding indexed and sequential reads, and
        // leaving out the system and monitoring tables. The engine shows one snapshot of these
        // figures per transaction, so two readings within the same one would not differ.
        fb::Statement st(*db, QStringLiteral(
            "select trim(t.mon$table_name), r.mon$record_idx_reads + r.mon$record_seq_reads from mon$table_stats t "
            "join mon$record_stats r on r.mon$stat_id = t.mon$record_stat_id "
            "where t.mon$stat_group = 1 and t.mon$stat_id = (select mon$stat_id from mon$attachments "
            "where mon$attachment_id = current_connection) and t.mon$table_name not starting with 'RDB$' "
            "and t.mon$table_name not starting with 'MON$'"));
        st.execute();
        while (st.next())
            m[st.value(0).toString()] = st.value(1).toInt();
        return m;
    };
    linea(23, orden, "P1", "01", "1");   // statements prepared once
    const auto antes = lecturas();
    // This is the insert being measured; the one before it also paid for preparing the statements.
    linea(23, orden, "P1", "01", "2");
    const auto despues = lecturas();
    // Keeps only the tables whose counter moved; one missing from the first reading starts from 0.
    // The comparison is with the exact map, so a read of any further table fails the case.
    std::map<QString, int64_t> delta;
    for (const auto& [tabla, n] : despues)
        if (const int64_t d = n - (antes.count(tabla) ? antes.at(tabla) : 0))
            delta[tabla] = d;
    // The foreign keys check the header and the article; the trigger reads the header once.
    EXPECT_EQ(delta, (std::map<QString, int64_t>{{"ARTICULO", 1}, {"ORDENES_COMPRA", 2}}));
}

// ------------------------------------------------------------------ returned quantities

TEST_F(PurchaseSchemaTest, ReturnsSetTheInvoicesReturnedQuantitiesAndValue) {
    const int factura = documento(21, "000001");
    const int fl = linea(21, factura, "P1", "01", "10");
    // The return is linked to the invoice and given its total before its line is written, so the
    // line is counted against that invoice as soon as it is inserted.
    auto devolucion = [&](const char* numero, const char* cant, const char* total, const char* unidad = "UND",
                          const char* factor = "1") {
        const int id = documento(24, numero);
        exec(QStringLiteral("update devoluciones_compras set dvco_factid = ?, dvco_total = ? where dvco_id = ?"),
             {factura, D(total), id});
        linea(24, id, "P1", "01", cant, unidad, factor);
        return id;
    };
    auto devuelto = [&] { return valor("facturas_compras_detalle", "fcde_devuelto", "fcde_id", fl); };
    auto valorDevuelto = [&] { return valor("facturas_compra", "faco_devuelto", "faco_id", factura); };
    const int d1 = devolucion("000001", "6", "600");
    EXPECT_NUM(devuelto(), "6");
    EXPECT_NUM(valorDevuelto(), "600");
    const int d2 = devolucion("000002", "3", "300");
    EXPECT_NUM(devuelto(), "9");
    EXPECT_NUM(valorDevuelto(), "900");
    // Annulling the return of 6 leaves the other one's figures, 3 units and 300, on the invoice.
    anule(24, d1);
    EXPECT_NUM(devuelto(), "3");
    EXPECT_NUM(valorDevuelto(), "300");
    // A line change of a live return counts; one beyond the invoice is capped at its quantity.
    exec(QStringLiteral("update devoluciones_compras_det set dvco_id = dvco_id, dvcd_cant = 1, dvcd_unidad = 'CAJA', "
                        "dvcd_factor = 12 where dvco_id = ?"), {d2});
    // One box of 12 would exceed the 10 invoiced, so the returned quantity stops at 10.
    EXPECT_NUM(devuelto(), "10");
    // No live return remains, as the first is annulled and the second deleted, so both figures go
    // back to zero.
    borre(24, d2);
    EXPECT_NUM(devuelto(), "0");
    EXPECT_NUM(valorDevuelto(), "0");
    // The database's own updates of the invoice leave no audit row.
    EXPECT_EQ(columna(QStringLiteral("select audi_oper from auditoria where tido_cod = 21 and audi_iddoc = ?"), {factura}),
              QStringList{"I"});
}

TEST_F(PurchaseSchemaTest, ReturnedQuantitiesPreferTheLinesWarehouseThenItemOrder) {
    const int factura = documento(21, "000001");
    // Three lines of the same article, where only the middle one is in warehouse 02, so preferring
    // the warehouse and following the item order give different results.
    const int f1 = linea(21, factura, "P1", "01", "5", "UND", "1", 1);
    const int f2 = linea(21, factura, "P1", "02", "5", "UND", "1", 2);
    const int f3 = linea(21, factura, "P1", "01", "5", "UND", "1", 3);
    const int dev = documento(24, "000001");
    exec(QStringLiteral("update devoluciones_compras set dvco_factid = ? where dvco_id = ?"), {factura, dev});
    linea(24, dev, "P1", "02", "7");
    auto devuelto = [&](int fl) { return valor("facturas_compras_detalle", "fcde_devuelto", "fcde_id", fl); };
    // The 7 units returned from 02 fill that warehouse's line with 5. The other 2 go to the first
    // item, and the third line is not reached.
    EXPECT_NUM(devuelto(f2), "5");
    EXPECT_NUM(devuelto(f1), "2");
    EXPECT_NUM(devuelto(f3), "0");
    // Pointing the return at another invoice frees the first one.
    const int otra = documento(21, "000002");
    const int o1 = linea(21, otra, "P1", "01", "20");
    exec(QStringLiteral("update devoluciones_compras set dvco_factid = ? where dvco_id = ?"), {otra, dev});
    EXPECT_NUM(devuelto(f1), "0");
    EXPECT_NUM(devuelto(f2), "0");
    // All 7 units move, because this line of 20 has room for them.
    EXPECT_NUM(devuelto(o1), "7");

    // A return against a delivery sets the delivery's lines.
    const int remision = documento(22, "000001");
    const int rl = linea(22, remision, "P2", "01", "8");
    const int dr = documento(24, "000002");
    // The header names a delivery here instead of an invoice, and the quantity is set in the
    // delivery's own column.
    exec(QStringLiteral("update devoluciones_compras set dvco_remid = ? where dvco_id = ?"), {remision, dr});
    linea(24, dr, "P2", "01", "3");
    EXPECT_NUM(valor("remision_proveedor_det", "rpvd_devuelto", "rpvd_id", rl), "3");
    anule(24, dr);
    EXPECT_NUM(valor("remision_proveedor_det", "rpvd_devuelto", "rpvd_id", rl), "0");
}

// ------------------------------------------------------------------ pickers and crossings viewer

TEST_F(PurchaseSchemaTest, SupplierDocumentsPickerListsWhatCanStillBeTaken) {
    // Writes an approved or unapproved order with one line of 10 units. It returns the key of the
    // line, not of the order, because one case marks that line as invoiced.
    auto orden = [&](const char* numero, const char* aprobado, int validez, const char* nit, QDate fecha) {
        const int id = documento(23, numero, 0, nit, fecha);
        exec(QStringLiteral("update ordenes_compra set ordc_aprobado = ?, ordc_validez = ?, ordc_total = 1190, "
                            "ordc_ivamonto = 190 where ordc_id = ?"),
             {L(aprobado), validez, id});
        const int lin = linea(23, id, "P1", "01", "10");
        exec(QStringLiteral("update ordenes_compra_detalle set ocde_consumo = 25 where ocde_id = ?"), {lin});
        return lin;
    };
    orden("000001", "S", 30, "800", kHoy.addDays(-3));          // listed
    orden("000002", "N", 30, "800", kHoy);                      // not approved
    orden("000003", "S", -1, "800", kHoy);                      // discharged
    orden("000004", "S", 30, "801", kHoy);                      // another supplier
    orden("000005", "S", 30, "800", kHoy.addDays(1));           // after the date
    const int lleno = orden("000006", "S", 30, "800", kHoy);    // wholly invoiced
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_facturado = 10 where ocde_id = ?"), {lleno});
    orden("000007", "S", 15, "800", kHoy);
    // Annulled apart, since the helper has no argument for it; this order is otherwise fit to be
    // listed.
    exec(QStringLiteral("update ordenes_compra set ordc_anulado = 'S' where ordc_numero = '000007'"));
    // An order has no supplier's number, and without the coalesce that null would blank the whole
    // row. The parameters are supplier, source type, destination type and latest date.
    const QString sql = QStringLiteral("select prefijo || numero || '|' || validez || '|' || fecdoc || '|' || subtotal || '|' || "
                                       "iva || '|' || consumo || '|' || total || '|' || coalesce(nroprov, '-') "
                                       "from doccompra_x_proveedor(?, ?, ?, ?) order by numero");
    // Each of the other orders misses exactly one condition, so a condition that stopped working
    // would show as one extra row. The subtotal is 1190 - 190 = 1000; the 25 of consumption is
    // listed but not taken off.
    EXPECT_EQ(columna(sql, {L("800"), 23, 21, kHoy}),
              QStringList{QStringLiteral("0000000001|30|%1|1000.00|190.00|25.00|1190.00|-")
                              .arg(kHoy.addDays(-3).toString(QStringLiteral("yyyy-MM-dd")))});
    // An order wholly invoiced is not delivered again either.
    EXPECT_EQ(columna(QStringLiteral("select numero from doccompra_x_proveedor('800', 23, 22, ?) order by numero"), {kHoy}),
              QStringList{"000001"});

    // Deliveries need approval; an invoice wholly returned is not offered to returns.
    const int remision = documento(22, "000001");
    linea(22, remision, "P1", "01", "2");
    // The delivery has units pending, and only the missing approval keeps it out; the update that
    // follows sets it and the row appears.
    EXPECT_EQ(columna(QStringLiteral("select numero from doccompra_x_proveedor('800', 22, 21, ?)"), {kHoy}), QStringList{});
    exec(QStringLiteral("update remision_proveedor set repr_aprobado = 'S', repr_numprov = 'R-77' where repr_id = ?"), {remision});
    EXPECT_EQ(columna(QStringLiteral("select numero || nroprov from doccompra_x_proveedor('800', 22, 21, ?)"), {kHoy}),
              QStringList{"000001R-77"});
    const int factura = documento(21, "000001");
    const int fl = linea(21, factura, "P1", "01", "2");
    // An invoice is offered to returns without any approval. Once its 2 units are marked as
    // returned, it disappears from the list.
    EXPECT_EQ(columna(QStringLiteral("select numero from doccompra_x_proveedor('800', 21, 24, ?)"), {kHoy}), QStringList{"000001"});
    exec(QStringLiteral("update facturas_compras_detalle set fcde_devuelto = 2 where fcde_id = ?"), {fl});
    EXPECT_EQ(columna(QStringLiteral("select numero from doccompra_x_proveedor('800', 21, 24, ?)"), {kHoy}), QStringList{});
}

TEST_F(PurchaseSchemaTest, PendingLinesOfOneDocument) {
    const int orden = documento(23, "000001");
    const int l1 = linea(23, orden, "P1", "01", "3", "CAJA", "12", 1);
    linea(23, orden, "P2", "02", "4", "UND", "1", 2);
    // 36 units less 6 leave 30, which the procedure gives as 2.5 boxes. Quantity, price and total
    // are all in the line's own unit.
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_facturado = 6, ocde_prunit = 120000, ocde_dtoporc = 12.5, "
                        "ocde_desc = 'Caja de tornillos' where ocde_id = ?"), {l1});
    const QString sql = QStringLiteral("select arti || '|' || des || '|' || bod || '|' || cant || '|' || unidad || '|' || "
                                       "prunit || '|' || dto || '|' || total from faltante_documento(?, ?, ?)");
    // 2.5 boxes x 120,000 x 0.875; the line without description shows the article's.
    EXPECT_EQ(columna(sql, {23, 21, orden}),
              (QStringList{"P1|Caja de tornillos|01|2.5000|CAJA|120000.00|12.50|262500.00",
                           "P2|Tuerca de prueba|02|4.0000|UND|0.00|0.00|0.00"}));
    // An unknown document gives no rows rather than an error.
    EXPECT_EQ(columna(sql, {23, 21, 987654}), QStringList{});
}

TEST_F(PurchaseSchemaTest, CrossingsListOriginsUsesAndReturns) {
    const int orden = documento(23, "000001");
    linea(23, orden, "P1", "01", "10");
    const int run = corrida(*db, 21, {{23, orden}});
    const int factura = documento(21, "000001", run);
    linea(21, factura, "P1", "01", "2");
    // Two lines cross the same order, yet each document is to be listed once, not once per line.
    linea(21, factura, "P1", "01", "3");
    const int dev = documento(24, "000001");
    exec(QStringLiteral("update devoluciones_compras set dvco_factid = ? where dvco_id = ?"), {factura, dev});
    // A second invoice took the order but crossed nothing (annulled).
    const int anulada = documento(21, "000002", corrida(*db, 21, {{23, orden}}));
    // The line does take units of the order at first; the annulment then gives them back, so this
    // invoice has no crossing left to show.
    linea(21, anulada, "P1", "01", "1");
    anule(21, anulada);

    // The first column is seen from the document asked about: Origen for what it was made from,
    // Uso for what was made from it. The same invoice is therefore a Uso of the order and an
    // Origen of the return.
    const QString sql = QStringLiteral("select usoori || '|' || nomtipo || '|' || prefijo || numero || '|' || fecha || '|' || "
                                       "tipodes || '|' || id from cruces_documentos(?, ?) order by tipodes, id");
    const QString hoy = kHoy.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(columna(sql, {23, orden}), QStringList{QStringLiteral("Uso|FACCOMP|0000000001|%1|21|%2").arg(hoy).arg(factura)});
    EXPECT_EQ(columna(sql, {21, factura}),
              (QStringList{QStringLiteral("Origen|ORDCOMP|0000000001|%1|23|%2").arg(hoy).arg(orden),
                           QStringLiteral("Uso|DEVCOMP|0000000001|%1|24|%2").arg(hoy).arg(dev)}));
    // The return lists only the invoice it names, not the order further back.
    EXPECT_EQ(columna(sql, {24, dev}), QStringList{QStringLiteral("Origen|FACCOMP|0000000001|%1|21|%2").arg(hoy).arg(factura)});
    EXPECT_EQ(columna(sql, {21, 987654}), QStringList{});
    anule(24, dev);
    // Only the order is left as origin; an annulled return no longer counts as a use.
    EXPECT_EQ(columna(sql, {21, factura}).size(), 1);
}

// ORDENADO reads only the pending lines (an index on them); its figure must stay the sum of
// the formula over every line of the live, approved, open orders, whatever their state.
TEST_F(PurchaseSchemaTest, OrderedQuantityMatchesTheSumOverEveryOrderLine) {
    struct Orden {
        const char* numero;
        int dias;   // days before today
        const char* aprobado;
        int validez;
        const char* anulado;
    };
    // Inside this case the name hides the fixture's own `Linea`. The lines are still written by
    // the `linea` helper, and these values are applied afterwards.
    struct Linea {
        int orden;   // index in the orders below
        const char* art;
        const char* bod;
        const char* cant;
        const char* factor;
        const char* facturado;
        const char* remisionado;
        const char* anulado;
    };
    // Only the first two orders count today. The others each fail one condition, and the last,
    // with its negative number of days, is dated two days ahead.
    const Orden ordenes[] = {{"000101", 3, "S", 30, "N"},    // open
                             {"000102", 1, "S", 30, "N"},    // open, later
                             {"000103", 2, "S", -1, "N"},    // closed
                             {"000104", 2, "S", 30, "N"},    // annulled below
                             {"000105", 2, "N", 30, "N"},    // not approved
                             {"000106", -2, "S", 30, "N"}};  // dated after today
    const Linea lineas[] = {
        {0, "P1", "01", "5", "12", "0", "0", "N"},      // pending, in boxes
        {0, "P1", "01", "3", "12", "12", "0", "N"},     // 3 boxes, one invoiced (taken in base units)
        {0, "P1", "01", "4", "1", "1", "2", "N"},       // partly invoiced and partly delivered
        {0, "P1", "01", "2", "1", "2", "0", "N"},       // fully invoiced
        {0, "P1", "01", "2", "1", "3", "1", "N"},       // over-invoiced
        {0, "P1", "01", "7", "1", "0", "0", "S"},       // annulled line
        {0, "P1", "02", "9", "1", "0", "0", "N"},       // another warehouse
        {0, "P2", "01", "6", "1", "0", "0", "N"},       // another article
        {1, "P1", "01", "2.5", "0", "0.5", "0", "N"},   // factor 0 counts as 1
        {2, "P1", "01", "11", "1", "0", "0", "N"},
        {3, "P1", "01", "13", "1", "0", "0", "N"},
        {4, "P1", "01", "17", "1", "0", "0", "N"},
        {5, "P1", "01", "19", "1", "0", "0", "N"},
    };
    // Keeps the ids in the order of the table above, because each line names its order by that
    // position.
    std::vector<int> ids;
    for (const Orden& o : ordenes) {
        const int id = documento(23, o.numero);
        exec(QStringLiteral("update ordenes_compra set ordc_fecha = ?, ordc_aprobado = ?, ordc_validez = ? where ordc_id = ?"),
             {kHoy.addDays(-o.dias), L(o.aprobado), o.validez, id});
        ids.push_back(id);
    }
    // Rising items give the first line item 1 of the first order, which a later update uses to
    // find it.
    int item = 0;
    for (const Linea& l : lineas) {
        // Inserted with factor 1 and corrected right after, which also allows a factor of 0.
        const int ocde = linea(23, ids[size_t(l.orden)], l.art, l.bod, l.cant, "UND", "1", ++item);
        exec(QStringLiteral("update ordenes_compra_detalle set ocde_factor = ?, ocde_facturado = ?, ocde_remisionado = ?, "
                            "ocde_anulado = ? where ocde_id = ?"),
             {D(l.factor), D(l.facturado), D(l.remisionado), L(l.anulado), ocde});
    }
    // Annulled only now, so that the lines were already there as pending and have to leave the
    // figure through the change of the header.
    anule(23, ids[3]);

    // The formula over every line of the article, without the index: each line's quantity
    // in base units less what invoices and deliveries took (base units too).
    const QString todas = QStringLiteral(
        "select cast(coalesce(sum(iif(l.ocde_cant * coalesce(nullif(l.ocde_factor, 0), 1) "
        "- coalesce(l.ocde_facturado, 0) - coalesce(l.ocde_remisionado, 0) > 0, "
        "l.ocde_cant * coalesce(nullif(l.ocde_factor, 0), 1) "
        "- coalesce(l.ocde_facturado, 0) - coalesce(l.ocde_remisionado, 0), 0)), 0) as numeric(18,4)) "
        "from ordenes_compra_detalle l join ordenes_compra o on o.ordc_id = l.ordc_id "
        "where l.arti_cod = ? and l.bode_cod = ? and o.ordc_anulado = 'N' and o.ordc_aprobado = 'S' "
        "and o.ordc_validez <> -1 and coalesce(l.ocde_anulado, 'N') = 'N' and o.ordc_fecha <= ?");
    const QString ordenado = QStringLiteral("select cantidad from ordenado(?, ?, ?)");
    for (const char* art : {"P1", "P2"})
        for (const char* bod : {"01", "02", "03"})
            for (int dias : {-5, 0, 1, 2, 3, 4}) {
                // The days go from five ahead, where the order dated after today already counts,
                // to four back, before the oldest one. Warehouse 03 has no lines, so the empty sum
                // is compared too.
                const QDate f = kHoy.addDays(-dias);
                EXPECT_EQ(texto(ordenado, {L(art), L(bod), f}), texto(todas, {L(art), L(bod), f}))
                    << art << ' ' << bod << ' ' << dias;
            }
    // Today: 60 (5 boxes of 12) + 24 (2 boxes) + 1 + 2; the day before the later order: 85;
    // before any: 0.
    EXPECT_EQ(texto(ordenado, {L("P1"), L("01"), kHoy}), L("87"));
    // The second order is dated yesterday, so two days ago its 2 units (2.5 less 0.5 invoiced)
    // were not yet counted: 87 - 2 = 85. The over-invoiced line adds 0 and does not take anything
    // off.
    EXPECT_EQ(texto(ordenado, {L("P1"), L("01"), kHoy.addDays(-2)}), L("85"));
    EXPECT_EQ(texto(ordenado, {L("P1"), L("01"), kHoy.addDays(-4)}), L("0"));
    // A line received later (its 5 boxes, 60 base units) leaves the figure; the stock
    // procedure answers it in the unit.
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_remisionado = 60 where ordc_id = ? and ocde_item = 1"), {ids[0]});
    // 87 less the 60 units of the line now received.
    EXPECT_EQ(texto(ordenado, {L("P1"), L("01"), kHoy}), L("27"));
    exec(QStringLiteral("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_cant, mvar_costo) "
                        "values ('P1', '01', ?, 11, 36, 10)"),
         {kHoy.addDays(-5)});
    // The movement put 36 units in stock, which are 3 boxes of 12, and the 27 units on order are
    // 2.25 boxes.
    EXPECT_EQ(columna(QStringLiteral("select bodega || '|' || existencia || '|' || reservado || '|' || ordenado "
                                     "from existencias_unidad_bod('P1', ?, 'CAJA', '01')"),
                      {kHoy}),
              QStringList{L("01|3.0000|0.0000|2.2500")});
    EXPECT_EQ(columna(QStringLiteral("select existencia || '|' || reservado || '|' || factor "
                                     "from existencia_reservado_bod('P1', ?, 'CAJA', '01')"),
                      {kHoy}),
              QStringList{L("3.0000|0.0000|12.0000")});
    // There are 9 units on order for warehouse 02, but the stock was moved only in 01, and the
    // procedure gives 02 no row.
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from existencias_unidad_bod('P1', ?, 'CAJA', '02')"), {kHoy}), 0);
    // Large quantities sum without overflow (eight-decimal terms made it fail past 922 units).
    const int grande = linea(23, ids[0], "P2", "03", "100", "CAJA", "12", ++item);
    linea(23, ids[0], "P2", "03", "12345.5", "UND", "1", ++item);
    // The factor is written again together with a quarter unit invoiced, so that the product and
    // the subtraction both carry decimals.
    exec(QStringLiteral("update ordenes_compra_detalle set ocde_factor = 12, ocde_facturado = 0.25 where ocde_id = ?"),
         {grande});
    // 100 boxes of 12 less a quarter unit invoiced, and 12345.5 units.
    EXPECT_EQ(texto(ordenado, {L("P2"), L("03"), kHoy}), L("13545.25"));
}

} // namespace
