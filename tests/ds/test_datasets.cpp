// Client datasets on a real embedded database: apply, nested details, fields, rules,
// filters, aggregates, packets.

#include "platform/ds/dataset.h"
#include "platform/ds/dataset_expr.h"
#include "platform/fb/fb_counters.h"

#include <QTemporaryDir>
#include <stdexcept>
#include <gtest/gtest.h>

using ds::ClientDataset;
using ds::DatasetError;
using ds::ErrorKind;
using ds::FieldType;
using fb::Value;

namespace {

// A fresh database with an invoice header, its lines, the lots of each line (three nested
// levels), a warehouse lookup table and an id procedure.
class Db : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fb::Database db;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.create({dir.filePath(QStringLiteral("t.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});
        db.execRaw(QStringLiteral("CREATE TABLE BODEGA (BODE_COD VARCHAR(2) NOT NULL PRIMARY KEY, BODE_NOM VARCHAR(30))"));
        db.execRaw(QStringLiteral(
            "CREATE TABLE FACTURA (FACO_ID INTEGER NOT NULL PRIMARY KEY, TERC_NIT VARCHAR(20) NOT NULL, "
            "FACO_FECHA DATE, FACO_TOTAL NUMERIC(15,2), FACO_OBS VARCHAR(60))"));
        db.execRaw(QStringLiteral(
            "CREATE TABLE LINEA (FACO_ID INTEGER NOT NULL REFERENCES FACTURA(FACO_ID), FCDE_ITEM INTEGER NOT NULL, "
            "ARTI_COD VARCHAR(15) NOT NULL, BODE_COD VARCHAR(2) REFERENCES BODEGA(BODE_COD), FCDE_CANT NUMERIC(15,4), "
            "FCDE_TOTAL NUMERIC(15,2), PRIMARY KEY (FACO_ID, FCDE_ITEM))"));
        db.execRaw(QStringLiteral(
            "CREATE TABLE LOTE (FACO_ID INTEGER NOT NULL, FCDE_ITEM INTEGER NOT NULL, LOTE_NUM VARCHAR(15) NOT NULL, "
            "LOTE_CANT NUMERIC(15,4), PRIMARY KEY (FACO_ID, FCDE_ITEM, LOTE_NUM), "
            "FOREIGN KEY (FACO_ID, FCDE_ITEM) REFERENCES LINEA(FACO_ID, FCDE_ITEM))"));
        db.execRaw(QStringLiteral("CREATE SEQUENCE GEN_FACO"));
        db.execRaw(QStringLiteral(
            "CREATE PROCEDURE CAMBIE_ID_FACTURA (PASO INTEGER) RETURNS (ID INTEGER) AS BEGIN "
            "ID = GEN_ID(GEN_FACO, PASO); END"));
        db.exec(QStringLiteral("INSERT INTO BODEGA VALUES ('01', 'Principal')"));
        db.exec(QStringLiteral("INSERT INTO BODEGA VALUES ('02', 'Sur')"));
    }

    int count(const QString& table, const QString& where = QStringLiteral("1=1")) {
        return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where).toInt());
    }

    // Header -> lines -> lots, as a document window holds them.
    struct Doc {
        ClientDataset head, lines, lots;
        explicit Doc(fb::Database& db) : head(nullptr, "CFactura"), lines(nullptr, "CDetalle"), lots(nullptr, "CLotes") {
            head.setDatabase(&db);
            head.setCommandText(QStringLiteral("SELECT * FROM FACTURA WHERE FACO_ID = :ID"));
            lines.setCommandText(QStringLiteral("SELECT * FROM LINEA WHERE FACO_ID = :FACO_ID ORDER BY FCDE_ITEM"));
            lines.setMaster(&head, QStringLiteral("FACO_ID"));
            lots.setCommandText(QStringLiteral(
                "SELECT * FROM LOTE WHERE FACO_ID = :FACO_ID AND FCDE_ITEM = :FCDE_ITEM ORDER BY LOTE_NUM"));
            lots.setMaster(&lines, QStringLiteral("FACO_ID;FCDE_ITEM"));
        }
        void open(const QString& id) {
            head.close();
            head.setParam(QStringLiteral("ID"), Value(id));
            head.open();
        }
        void newInvoice(const QString& nit) {
            head.insert();
            head["FACO_ID"] = 0;
            head["TERC_NIT"] = nit;
            head["FACO_FECHA"] = QDate(2024, 5, 2);
        }
        void addLine(int item, const QString& art, const QString& bodega, int lots_ = 0) {
            lines.append();
            lines["FCDE_ITEM"] = item;
            lines["ARTI_COD"] = art;
            lines["BODE_COD"] = bodega;
            lines["FCDE_CANT"] = Decimal(2);
            lines.post();
            for (int k = 1; k <= lots_; ++k) {
                lots.append();
                lots["LOTE_NUM"] = QStringLiteral("L%1").arg(k);
                lots["LOTE_CANT"] = Decimal(1);
                lots.post();
            }
        }
        // The save: id 0 -> new id just before the apply, then one apply.
        int save(fb::Database& db, int maxErrors = 0) {
            if (head["FACO_ID"].asInt() == 0) {
                ds::StoredProc sp(nullptr, QStringLiteral("SCambieId"));
                sp.setDatabase(&db);
                sp.setProcedureName(QStringLiteral("CAMBIE_ID_FACTURA"));
                sp.setParam(QStringLiteral("PASO"), 1);
                sp.execProc();
                head.edit();
                head["FACO_ID"] = sp.param(QStringLiteral("ID"));
                head.post();
            }
            return head.applyUpdates(maxErrors);
        }
    };
};

// ---------------------------------------------------------------- apply

TEST_F(Db, NewIdCarriedToEveryLevelAndRepeatedApplyWritesNothing) {
    Doc doc(db);
    doc.open(QStringLiteral("0"));
    EXPECT_TRUE(doc.head.isEmpty());
    doc.newInvoice(QStringLiteral("900"));
    doc.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 2);
    doc.addLine(2, QStringLiteral("A2"), QStringLiteral("02"), 1);
    EXPECT_EQ(doc.lines["FACO_ID"].asInt(), 0);   // new lines took the master's id 0
    EXPECT_TRUE(doc.head.hasChanges());
    EXPECT_EQ(doc.save(db), 0);
    const int id = int(doc.head["FACO_ID"].asInt());
    EXPECT_GT(id, 0);
    EXPECT_EQ(count("FACTURA", QStringLiteral("FACO_ID = %1").arg(id)), 1);
    EXPECT_EQ(count("LINEA", QStringLiteral("FACO_ID = %1").arg(id)), 2);
    EXPECT_EQ(count("LOTE", QStringLiteral("FACO_ID = %1").arg(id)), 3);
    EXPECT_EQ(count("FACTURA", "FACO_ID = 0") + count("LINEA", "FACO_ID = 0") + count("LOTE", "FACO_ID = 0"), 0);
    EXPECT_FALSE(doc.head.hasChanges());
    // Nothing pending: a second apply sends nothing (a second INSERT would be a duplicate).
    EXPECT_EQ(doc.head.applyUpdates(0), 0);
    EXPECT_EQ(count("LINEA"), 2);

    // Reopened: modify one column of one line, delete a lot; only those go out.
    doc.open(QString::number(id));
    ASSERT_EQ(doc.head.recordCount(), 1);
    ASSERT_EQ(doc.lines.recordCount(), 2);
    db.exec(QStringLiteral("UPDATE LINEA SET ARTI_COD = 'OTRO' WHERE FACO_ID = ? AND FCDE_ITEM = 1"), {Value(id)});
    doc.lines.edit();
    doc.lines["FCDE_CANT"] = Decimal(5);
    doc.lines.post();
    EXPECT_EQ(doc.lots.recordCount(), 2);
    doc.lots.remove();
    EXPECT_EQ(doc.head.applyUpdates(0), 0);
    // Changed columns only: the article changed behind our back stays.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ARTI_COD || '/' || FCDE_CANT FROM LINEA WHERE FACO_ID = ? AND FCDE_ITEM = 1"),
                        {Value(id)}).toString(), QStringLiteral("OTRO/5.0000"));
    EXPECT_EQ(count("LOTE"), 2);

    // A change three levels down under unchanged rows still goes out.
    doc.open(QString::number(id));
    ASSERT_TRUE(doc.lines.locate(QStringLiteral("FCDE_ITEM"), Value(2)));
    ASSERT_EQ(doc.lots.recordCount(), 1);
    doc.lots.edit();
    doc.lots["LOTE_CANT"] = Decimal(9);
    doc.lots.post();
    doc.head.first();                    // moving away keeps the change in the log
    EXPECT_TRUE(doc.head.hasChanges());
    EXPECT_EQ(doc.head.applyUpdates(0), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LOTE_CANT FROM LOTE WHERE FACO_ID = ? AND FCDE_ITEM = 2"), {Value(id)}).toDecimal(),
              Decimal(9));
    // Pending changes in the tree are all dropped by cancelUpdates.
    doc.lines.first();
    doc.lines.remove();
    doc.lots.append();
    EXPECT_EQ(doc.lots["FCDE_ITEM"].asInt(), 2);
    doc.lots["LOTE_NUM"] = "NUEVO";
    doc.lots.post();
    doc.head.cancelUpdates();
    EXPECT_FALSE(doc.head.hasChanges());
    EXPECT_EQ(doc.lines.recordCount(), 2);
    EXPECT_EQ(doc.head.applyUpdates(0), 0);
    EXPECT_EQ(count("LINEA") + count("LOTE"), 4);
}

// Input names are read once per attachment: a procedure redefined with its inputs in
// another order, or created after a failed call, is still called with the right values.
TEST_F(Db, StoredProcInputsFollowTheProcedureAsItIsRedefined) {
    auto call = [&](const QString& name) {
        ds::StoredProc sp(nullptr, QStringLiteral("SProc"));
        sp.setDatabase(&db);
        sp.setProcedureName(name);
        sp.setParam(QStringLiteral("A"), 10);
        sp.setParam(QStringLiteral("B"), 3);
        sp.execProc();
        return sp.param(QStringLiteral("R")).toInt();
    };
    EXPECT_THROW(call(QStringLiteral("RESTA")), DatasetError);
    db.execRaw(QStringLiteral("CREATE PROCEDURE RESTA (A INTEGER, B INTEGER) RETURNS (R INTEGER) AS BEGIN R = A - B; END"));
    EXPECT_EQ(call(QStringLiteral("RESTA")), 7);
    EXPECT_EQ(call(QStringLiteral("resta")), 7);
    db.execRaw(QStringLiteral("CREATE OR ALTER PROCEDURE RESTA (B INTEGER, A INTEGER) RETURNS (R INTEGER) AS BEGIN "
                              "R = A - 2 * B; END"));
    EXPECT_EQ(call(QStringLiteral("RESTA")), 4);
    // After a reconnection too.
    db.reconnect(db.params());
    EXPECT_EQ(call(QStringLiteral("RESTA")), 4);
}

TEST_F(Db, AllOrNothingKeepsPendingWorkAndSecondApplySucceeds) {
    Doc doc(db);
    int hookCalls = 0;
    QString source;
    ds::UpdateKind kind{};
    doc.head.onUpdateError = [&](ClientDataset& level, const ds::RowView& row, const DatasetError& e, ds::UpdateKind k, const QString& src) {
        ++hookCalls;
        source = src;
        kind = k;
        EXPECT_EQ(level.objectName(), QStringLiteral("CDetalle"));
        EXPECT_EQ(row.value(QStringLiteral("BODE_COD")).toString(), QStringLiteral("09"));
        EXPECT_EQ(e.kind(), ErrorKind::ForeignKey);
        return ds::UpdateAction::Abort;
    };
    doc.open(QStringLiteral("0"));
    doc.newInvoice(QStringLiteral("900"));
    doc.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 1);
    doc.addLine(2, QStringLiteral("A2"), QStringLiteral("09"));   // unknown warehouse
    doc.addLine(3, QStringLiteral("A3"), QStringLiteral("01"));
    EXPECT_EQ(doc.save(db), 1);
    const int64_t id = doc.head["FACO_ID"].asInt();
    EXPECT_GT(id, 0);                                  // the new id stays on the invoice
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(source, QStringLiteral("LINEA"));
    EXPECT_EQ(kind, ds::UpdateKind::Insert);
    EXPECT_EQ(count("FACTURA") + count("LINEA") + count("LOTE"), 0);   // rolled back
    EXPECT_TRUE(doc.head.hasChanges());
    EXPECT_EQ(doc.head.changeCount(), 5);
    EXPECT_EQ(doc.lines.recordCount(), 3);

    // The cause is fixed: the same work goes out on the next apply.
    db.exec(QStringLiteral("INSERT INTO BODEGA VALUES ('09', 'Nueva')"));
    EXPECT_EQ(doc.save(db), 0);
    EXPECT_EQ(doc.head["FACO_ID"].asInt(), id);        // no second id was taken
    EXPECT_EQ(count("FACTURA"), 1);
    EXPECT_EQ(count("LINEA", QStringLiteral("FACO_ID = %1").arg(id)), 3);
    EXPECT_EQ(count("LOTE", QStringLiteral("FACO_ID = %1").arg(id)), 1);
    EXPECT_FALSE(doc.head.hasChanges());
}

TEST_F(Db, BeforeCommitStatementsGoWithTheRowsOrNotAtAll) {
    ClientDataset b(nullptr, "CBodega");
    b.setDatabase(&db);
    b.setCommandText(QStringLiteral("SELECT * FROM BODEGA ORDER BY BODE_COD"));
    b.open();
    b.edit();
    b["BODE_NOM"] = QStringLiteral("Central");
    b.post();
    b.beforeCommit = [&](fb::Transaction& tr) {
        db.exec(tr, QStringLiteral("UPDATE BODEGA SET BODE_NOM = 'Sur 2' WHERE BODE_COD = '02'"));
        db.exec(tr, QStringLiteral("INSERT INTO BODEGA VALUES ('01', 'Repetida')"));   // refused
    };
    EXPECT_THROW(b.applyUpdates(0), DatasetError);
    EXPECT_EQ(count("BODEGA", QStringLiteral("BODE_NOM IN ('Central', 'Sur 2')")), 0);   // all rolled back
    EXPECT_TRUE(b.hasChanges());
    b.beforeCommit = [&](fb::Transaction& tr) {
        db.exec(tr, QStringLiteral("UPDATE BODEGA SET BODE_NOM = 'Sur 2' WHERE BODE_COD = '02'"));
    };
    EXPECT_EQ(b.applyUpdates(0), 0);
    EXPECT_EQ(count("BODEGA", QStringLiteral("BODE_NOM IN ('Central', 'Sur 2')")), 2);
    EXPECT_FALSE(b.hasChanges());
}

TEST_F(Db, BeforeWriteRunsFirstInTheApplysTransactionAndItsRefusalWritesNothing) {
    ClientDataset b(nullptr, "CBodega");
    b.setDatabase(&db);
    b.setCommandText(QStringLiteral("SELECT * FROM BODEGA ORDER BY BODE_COD"));
    b.open();
    b.edit();
    b["BODE_NOM"] = QStringLiteral("Central");
    b.post();
    // The hook sees the row as stored, and what it writes goes with the rows.
    QString visto;
    b.beforeWrite = [&](fb::Transaction& tr) {
        visto = db.scalar(tr, QStringLiteral("SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = '01'")).toString();
        db.exec(tr, QStringLiteral("UPDATE BODEGA SET BODE_NOM = 'Sur 2' WHERE BODE_COD = '02'"));
    };
    b.beforeCommit = [&](fb::Transaction&) { throw std::runtime_error("refused after the rows"); };
    EXPECT_THROW(b.applyUpdates(0), std::runtime_error);
    EXPECT_NE(visto, QStringLiteral("Central"));
    EXPECT_EQ(count("BODEGA", QStringLiteral("BODE_NOM IN ('Central', 'Sur 2')")), 0);
    b.beforeCommit = nullptr;
    // Refused by the database before any row: nothing written, the change still pending.
    b.beforeWrite = [&](fb::Transaction& tr) {
        db.exec(tr, QStringLiteral("UPDATE BODEGA SET BODE_NOM = 'Sur 2' WHERE BODE_COD = '02'"));
        db.exec(tr, QStringLiteral("INSERT INTO BODEGA VALUES ('01', 'Repetida')"));
    };
    EXPECT_THROW(b.applyUpdates(0), DatasetError);
    EXPECT_EQ(count("BODEGA", QStringLiteral("BODE_NOM IN ('Central', 'Sur 2')")), 0);
    EXPECT_TRUE(b.hasChanges());
    b.beforeWrite = [&](fb::Transaction& tr) {
        db.exec(tr, QStringLiteral("UPDATE BODEGA SET BODE_NOM = 'Sur 2' WHERE BODE_COD = '02'"));
    };
    EXPECT_EQ(b.applyUpdates(0), 0);
    EXPECT_EQ(count("BODEGA", QStringLiteral("BODE_NOM IN ('Central', 'Sur 2')")), 2);
    EXPECT_FALSE(b.hasChanges());
}

TEST_F(Db, NoLimitReportsEveryFailingRowAndWritesTheRest) {
    ClientDataset b(nullptr, QStringLiteral("CBodega"));
    b.setDatabase(&db);
    b.setCommandText(QStringLiteral("SELECT * FROM BODEGA ORDER BY BODE_COD"));
    b.open();
    QStringList failed;
    b.onUpdateError = [&](ClientDataset&, const ds::RowView& row, const DatasetError& e, ds::UpdateKind, const QString&) {
        EXPECT_EQ(e.kind(), ErrorKind::KeyViolation);
        failed << row.value(QStringLiteral("BODE_COD")).toString();
        return ds::UpdateAction::Fail;
    };
    for (const char* code : {"01", "05", "02", "06"}) {
        b.append();
        b["BODE_COD"] = code;
        b["BODE_NOM"] = "x";
        b.post();
    }
    EXPECT_EQ(b.applyUpdates(-1), 2);
    EXPECT_EQ(failed, (QStringList{"01", "02"}));
    EXPECT_EQ(count("BODEGA"), 4);
    EXPECT_EQ(b.changeCount(), 2);        // the two failing rows stay pending
    // With maximum errors 0 the same two rows roll back and the count stays.
    EXPECT_EQ(b.applyUpdates(0), 1);
    EXPECT_EQ(b.changeCount(), 2);
    b.cancelUpdates();
    EXPECT_FALSE(b.hasChanges());
    EXPECT_EQ(b.recordCount(), 4);
}

TEST_F(Db, DeletingAMasterDeletesItsDetailsInTheSameSave) {
    Doc doc(db);
    doc.open(QStringLiteral("0"));
    doc.newInvoice(QStringLiteral("900"));
    doc.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 2);
    doc.addLine(2, QStringLiteral("A2"), QStringLiteral("01"), 1);
    ASSERT_EQ(doc.save(db), 0);
    const int64_t id = doc.head["FACO_ID"].asInt();

    Doc other(db);
    other.open(QString::number(id));
    other.head.remove();                 // details were never looked at: read and deleted
    EXPECT_EQ(other.head.applyUpdates(0), 0);
    EXPECT_EQ(count("FACTURA") + count("LINEA") + count("LOTE"), 0);

    // A master whose details may not go with it is refused at once.
    Doc again(db);
    again.open(QStringLiteral("0"));
    again.newInvoice(QStringLiteral("901"));
    again.addLine(1, QStringLiteral("A1"), QStringLiteral("01"));
    ASSERT_EQ(again.save(db), 0);
    again.head.setCascadeDeletes(false);
    try {
        again.head.remove();
        FAIL() << "delete accepted";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::MasterHasDetails);
    }
    EXPECT_EQ(again.head.recordCount(), 1);
    EXPECT_FALSE(again.head.hasChanges());
}

// Deleting a master stores its pending detail rows first: a row its rule drops quietly
// (an empty new row) lets the delete go on at any level; a refusal stops it and keeps
// the row being typed.
TEST_F(Db, DeletingAMasterSettlesItsPendingDetailRows) {
    Doc saved(db);
    saved.open(QStringLiteral("0"));
    saved.newInvoice(QStringLiteral("900"));
    saved.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 1);
    ASSERT_EQ(saved.save(db), 0);
    const QString id = QString::number(saved.head["FACO_ID"].asInt());
    auto dropWithout = [](const char* field) {
        return [field](ClientDataset& d) {
            if (d[field].asString().isEmpty()) {
                d.cancel();
                throw ds::Abort();
            }
        };
    };
    enum Outcome { Deleted, Refused, Abandoned };
    struct Case {
        const char* name;
        std::function<void(Doc&)> pending;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"new line without its required article",
         [](Doc& d) { d.lines.append(); d.lines["FCDE_ITEM"] = 9; }, Refused},
        {"rule abandoning without dropping the row",
         [](Doc& d) { d.lines.beforePost = [](ClientDataset&) { throw ds::Abort(); }; d.lines.append(); d.lines["FCDE_ITEM"] = 9; },
         Abandoned},
        {"empty new lot under a stored line dropped by its rule",
         [&](Doc& d) { d.lots.beforePost = dropWithout("LOTE_NUM"); d.lots.append(); }, Deleted},
        {"emptied stored line reverted by its rule",
         [&](Doc& d) { d.lines.beforePost = dropWithout("ARTI_COD"); d.lines.edit(); d.lines["ARTI_COD"] = QString(); }, Deleted},
        {"empty new line dropped by its rule",
         [&](Doc& d) { d.lines.beforePost = dropWithout("ARTI_COD"); d.lines.append(); }, Deleted},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Doc doc(db);
        doc.open(id);
        c.pending(doc);
        ASSERT_TRUE(doc.lines.isEditing() || doc.lots.isEditing());
        try {
            doc.head.remove();
            EXPECT_EQ(c.outcome, Deleted) << "delete accepted";
        } catch (const DatasetError& e) {
            EXPECT_EQ(c.outcome, Refused) << e.message().toStdString();
            EXPECT_EQ(e.kind(), ErrorKind::RequiredFields);
        } catch (const ds::Abort&) {
            EXPECT_EQ(c.outcome, Abandoned);
        }
        if (c.outcome != Deleted) {
            // The master stays and so does what was typed in the line.
            EXPECT_EQ(doc.head.recordCount(), 1);
            EXPECT_EQ(doc.lines.state(), ds::State::Insert);
            EXPECT_EQ(doc.lines["FCDE_ITEM"].asInt(), 9);
            EXPECT_EQ(doc.lines.recordCount(), 2);
        } else if (i + 1 < cases.size()) {
            EXPECT_EQ(doc.head.recordCount(), 0);
            doc.head.cancelUpdates();   // the invoice stays stored for the next case
        } else {
            // The save deletes the invoice with its line and lot and writes nothing else.
            EXPECT_EQ(doc.head.recordCount(), 0);
            EXPECT_EQ(doc.head.applyUpdates(0), 0);
            EXPECT_EQ(count("FACTURA") + count("LINEA") + count("LOTE"), 0);
        }
    }
}

// After a save every level stays on the row the user was on; moving the header to its row
// again starts the lines at the first one.
TEST_F(Db, ASaveLeavesEveryLevelOnItsRow) {
    Doc doc(db);
    doc.open(QStringLiteral("0"));
    doc.newInvoice(QStringLiteral("900"));
    doc.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 1);
    doc.addLine(2, QStringLiteral("A2"), QStringLiteral("01"), 3);
    doc.addLine(3, QStringLiteral("A3"), QStringLiteral("02"));
    ASSERT_TRUE(doc.lines.locate(QStringLiteral("FCDE_ITEM"), Value(2)));
    ASSERT_TRUE(doc.lots.locate(QStringLiteral("LOTE_NUM"), Value(QStringLiteral("L2"))));
    // Views hear of every line again (each took the new id), as changed rows: none came,
    // went or moved.
    int resets = 0;
    std::vector<int> changed;
    QObject::connect(&doc.lines, &ClientDataset::dataReset, [&] { ++resets; });
    QObject::connect(&doc.lines, &ClientDataset::rowChanged, [&](int row) { changed.push_back(row); });
    ASSERT_EQ(doc.save(db), 0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changed, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(doc.lines.value(0, doc.lines["FACO_ID"].index()).toInt(), doc.head["FACO_ID"].asInt());
    EXPECT_EQ(doc.lines.recNo(), 1);
    EXPECT_EQ(doc.lines["FCDE_ITEM"].asInt(), 2);
    EXPECT_EQ(doc.lots["LOTE_NUM"].asString(), QStringLiteral("L2"));
    EXPECT_FALSE(doc.head.hasChanges());

    // The last line deleted and saved, on the last lot of the line before it.
    doc.lines.last();
    doc.lines.remove();
    ASSERT_EQ(doc.lines["FCDE_ITEM"].asInt(), 2);
    doc.lots.last();
    resets = 0;
    ASSERT_EQ(doc.head.applyUpdates(0), 0);
    EXPECT_EQ(count("LINEA"), 2);
    EXPECT_EQ(doc.lines.recordCount(), 2);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(doc.lines["FCDE_ITEM"].asInt(), 2);
    EXPECT_EQ(doc.lots["LOTE_NUM"].asString(), QStringLiteral("L3"));

    doc.head.first();
    EXPECT_EQ(doc.lines.recNo(), 0);
    EXPECT_EQ(doc.lines["FCDE_ITEM"].asInt(), 1);
}

// Dropping the pending work frees the new rows at every level. Whatever runs on the
// header's signals meanwhile (a window summing its lines) must not reach a freed row
// through a detail: the details show nothing until they are attached again.
TEST_F(Db, DroppedNewRowsAreNeverShownThroughADetail) {
    Doc doc(db);
    doc.open(QStringLiteral("0"));
    doc.newInvoice(QStringLiteral("900"));
    doc.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 2);
    doc.addLine(2, QStringLiteral("A2"), QStringLiteral("01"), 1);
    std::vector<std::pair<int, int>> seen;   // lines and lots shown at each header signal
    auto look = [&] {
        seen.emplace_back(doc.lines.rowCount(), doc.lots.rowCount());
        for (ClientDataset* d : {&doc.lines, &doc.lots})
            for (int r = 0; r < d->rowCount(); ++r)
                for (int c = 0; c < d->fieldCount(); ++c) (void)d->value(r, c);
    };
    QObject::connect(&doc.head, &ClientDataset::dataReset, look);
    QObject::connect(&doc.head, &ClientDataset::currentRowChanged, look);
    doc.head.cancelUpdates();
    ASSERT_FALSE(seen.empty());
    for (const auto& [lines, lots] : seen) {
        EXPECT_EQ(lines, 0);
        EXPECT_EQ(lots, 0);
    }
    EXPECT_EQ(doc.head.rowCount(), 0);
    EXPECT_EQ(doc.lines.rowCount(), 0);
    EXPECT_EQ(doc.lots.rowCount(), 0);

    // A stored invoice with a new line whose lot is still being typed: the line and
    // its lot go, the stored ones come back.
    doc.newInvoice(QStringLiteral("901"));
    doc.addLine(1, QStringLiteral("A1"), QStringLiteral("01"), 1);
    ASSERT_EQ(doc.save(db), 0);
    doc.open(QString::number(doc.head["FACO_ID"].asInt()));
    doc.addLine(2, QStringLiteral("A2"), QStringLiteral("02"));
    doc.lots.append();
    doc.lots["LOTE_NUM"] = "TECLEADO";
    seen.clear();
    doc.head.cancelUpdates();
    for (const auto& [lines, lots] : seen) {
        EXPECT_EQ(lines, 0);
        EXPECT_EQ(lots, 0);
    }
    EXPECT_FALSE(doc.lots.isEditing());
    EXPECT_FALSE(doc.head.hasChanges());
    ASSERT_EQ(doc.lines.rowCount(), 1);
    EXPECT_EQ(doc.lines["ARTI_COD"].asString(), QStringLiteral("A1"));
    EXPECT_EQ(doc.lots.rowCount(), 1);
}

// ---------------------------------------------------------------- nested insert

TEST_F(Db, FirstDetailInsertPostsTheMasterAndARefusalStopsIt) {
    Doc doc(db);
    int posts = 0;
    bool refuse = true;
    doc.head.beforePost = [&](ClientDataset&) {
        ++posts;
        if (refuse) throw DatasetError(ErrorKind::Invalid, QStringLiteral("Debe indicar el proveedor."));
    };
    doc.open(QStringLiteral("0"));
    doc.head.insert();
    doc.head["FACO_ID"] = 0;
    EXPECT_THROW(doc.lines.append(), DatasetError);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(doc.head.state(), ds::State::Insert);   // still being inserted
    EXPECT_EQ(doc.lines.recordCount(), 0);

    refuse = false;
    // Required TERC_NIT still empty: the required check refuses and names the field.
    try {
        doc.lines.append();
        FAIL() << "detail insert accepted";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RequiredFields);
        EXPECT_EQ(e.fields(), QStringList{"TERC_NIT"});
    }
    doc.head["TERC_NIT"] = "900";
    doc.lines.append();
    EXPECT_EQ(doc.head.state(), ds::State::Browse);
    EXPECT_EQ(doc.lines.state(), ds::State::Insert);
    EXPECT_EQ(posts, 3);

    // A recovered master in edit state is not posted by a line insert.
    doc.lines.cancel();
    doc.head.edit();
    doc.lines.append();
    EXPECT_EQ(doc.head.state(), ds::State::Edit);
}

// A master that keeps its insert for its details: lines start under it without its checks,
// take its key as it is when each is posted and again when it is posted; a cancel takes
// them with it.
TEST_F(Db, AMasterKeepingItsInsertGathersDetailsUnderItsLatestKey) {
    Doc doc(db);
    int posts = 0;
    doc.head.beforePost = [&](ClientDataset&) { ++posts; };
    doc.head.setPostsForDetails(false);
    doc.open(QStringLiteral("0"));
    doc.head.insert();
    doc.head["FACO_ID"] = 0;   // TERC_NIT, required, still empty
    const auto line = [&](int item) {
        doc.lines.append();
        doc.lines["FCDE_ITEM"] = item;
        doc.lines["ARTI_COD"] = QStringLiteral("A%1").arg(item);
    };
    line(1);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(doc.head.state(), ds::State::Insert);
    doc.head["FACO_ID"] = 5;
    doc.lines.post();
    EXPECT_EQ(doc.lines["FACO_ID"].asInt(), 5);
    line(2);
    doc.head["FACO_ID"] = 6;
    doc.head["TERC_NIT"] = "900";
    doc.head.post();   // the second line still being inserted
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(doc.lines.state(), ds::State::Insert);
    EXPECT_EQ(doc.lines["FACO_ID"].asInt(), 6);
    EXPECT_EQ(doc.head.applyUpdates(0), 0);
    EXPECT_EQ(count("LINEA", "FACO_ID = 6"), 2);
    EXPECT_EQ(count("LINEA"), 2);

    doc.head.insert();
    doc.head["FACO_ID"] = 7;
    line(1);
    doc.lines.post();
    line(2);
    doc.head.cancel();
    EXPECT_EQ(doc.head["FACO_ID"].asInt(), 6);   // back on the stored invoice and its lines
    EXPECT_EQ(doc.lines.recordCount(), 2);
    EXPECT_FALSE(doc.head.hasChanges());
    EXPECT_EQ(doc.head.applyUpdates(0), 0);
    EXPECT_EQ(count("LINEA"), 2);
}

TEST_F(Db, BeforePostAbortDropsTheRowSilently) {
    ClientDataset b(nullptr, QStringLiteral("CBodega"));
    b.setDatabase(&db);
    b.setCommandText(QStringLiteral("SELECT * FROM BODEGA"));
    b.beforePost = [](ClientDataset& d) {
        if (d["BODE_NOM"].isNull()) {
            d.cancel();
            throw ds::Abort();
        }
    };
    b.open();
    b.append();
    b["BODE_COD"] = "07";
    EXPECT_FALSE(b.tryPost());
    EXPECT_EQ(b.state(), ds::State::Browse);
    EXPECT_EQ(b.recordCount(), 2);
    EXPECT_FALSE(b.hasChanges());
}

// ---------------------------------------------------------------- opening, packets, cursor

TEST_F(Db, TextIdAgainstIntegerKeyGivesNoRow) {
    db.exec(QStringLiteral("INSERT INTO FACTURA (FACO_ID, TERC_NIT) VALUES (7, '1')"));
    Doc doc(db);
    for (const char* id : {"", "abc", "7x", "8"}) {
        doc.open(QString::fromLatin1(id));
        EXPECT_TRUE(doc.head.isActive()) << id;
        EXPECT_EQ(doc.head.recordCount(), 0) << id;
    }
    doc.open(QStringLiteral("7"));
    EXPECT_EQ(doc.head.recordCount(), 1);
    EXPECT_EQ(doc.head["TERC_NIT"].asString(), QStringLiteral("1"));
}

// Only text without a number bound to a numeric parameter finds no row; every other value
// the database cannot take fails the open and leaves the dataset closed.
TEST_F(Db, OtherConversionErrorsFailTheOpen) {
    db.exec(QStringLiteral("INSERT INTO FACTURA (FACO_ID, TERC_NIT) VALUES (7, '1')"));
    struct Case { const char* sql; const char* param; Value value; };
    const Case cases[] = {
        {"SELECT * FROM FACTURA WHERE TERC_NIT = :NIT", "NIT", Value(QString(200, u'x'))},
        {"SELECT * FROM FACTURA WHERE TERC_NIT = :NIT", "NIT", Value(QStringLiteral("5 €"))},
        {"SELECT * FROM FACTURA WHERE FACO_ID = :ID", "ID", Value(QStringLiteral("99999999999999999999"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        ClientDataset q(nullptr, "CConsulta");
        q.setDatabase(&db);
        q.setCommandText(QString::fromLatin1(c.sql));
        q.setParam(QString::fromLatin1(c.param), c.value);
        try {
            q.open();
            ADD_FAILURE() << "opened with " << q.recordCount() << " rows";
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.dbKind(), fb::ErrorKind::Conversion) << e.message().toStdString();
        }
        EXPECT_FALSE(q.isActive());
    }
}

TEST_F(Db, PacketsOfAThousandCallTheHooksPerPacket) {
    db.execRaw(QStringLiteral("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(10))"));
    db.execRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2500) DO BEGIN "
                              "INSERT INTO N VALUES (:I, 'x'); I = I + 1; END END"));
    ClientDataset n(nullptr, QStringLiteral("CN"));
    n.setDatabase(&db);
    n.setCommandText(QStringLiteral("SELECT * FROM N ORDER BY ID"));
    n.setPacketSize(1000);
    int before = 0, after = 0;
    n.beforeFetch = [&](ClientDataset&) { ++before; };
    n.afterFetch = [&](ClientDataset&) { ++after; };
    n.open();
    EXPECT_EQ(n.recordCount(), 1000);
    EXPECT_TRUE(n.canFetchMore());
    n.setRecNo(999);
    EXPECT_TRUE(n.next());               // crossing the packet end reads the next one
    EXPECT_EQ(n["ID"].asInt(), 1001);
    EXPECT_EQ(n.recordCount(), 2000);
    n.last();
    EXPECT_EQ(n.recordCount(), 2500);
    EXPECT_EQ(n["ID"].asInt(), 2500);
    EXPECT_TRUE(n.eof());
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 3);
    EXPECT_FALSE(n.canFetchMore());

    // Sort descending, locate, bookmark, refresh keeping the key.
    n.setSort({{QStringLiteral("ID"), true}});
    n.first();
    EXPECT_EQ(n["ID"].asInt(), 2500);
    ASSERT_TRUE(n.locate(QStringLiteral("ID"), Value(1234)));
    auto mark = n.bookmark();
    n.first();
    ASSERT_TRUE(n.gotoBookmark(mark));
    EXPECT_EQ(n["ID"].asInt(), 1234);
    n.setSort({});
    n.refresh();
    EXPECT_EQ(n["ID"].asInt(), 1234);
    EXPECT_EQ(before, 6);   // reopened in packets, located through the rest
}

// Reads share the connection's read-only transaction and the statement prepared the first
// time; a table changed by DDL meanwhile is read as it is now, and a read left open across
// the DDL ends as it began.
TEST_F(Db, ReopeningReadsWithoutNewTransactionsOrPreparesAndFollowsDdl) {
    db.execRaw(QStringLiteral("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY)"));
    db.execRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1500) DO BEGIN "
                              "INSERT INTO N VALUES (:I); I = I + 1; END END"));
    ClientDataset n(nullptr, QStringLiteral("CN"), &db, QStringLiteral("SELECT * FROM N WHERE ID <= :TOPE ORDER BY ID"));
    n.setParam(QStringLiteral("TOPE"), 3);
    n.open();
    n.close();
    const fb::Counters before = fb::counters();
    for (int tope = 1; tope <= 20; ++tope) {
        n.setParam(QStringLiteral("TOPE"), tope);
        n.open();
        ASSERT_EQ(n.recordCount(), tope);
        n.close();
    }
    const fb::Counters after = fb::counters();
    EXPECT_EQ(after.prepares, before.prepares);
    EXPECT_EQ(after.transactions, before.transactions);
    EXPECT_EQ(after.executes, before.executes + 20);

    // A row another connection commits is seen by the next open.
    {
        fb::Database other;
        other.attach(db.params());
        other.exec(QStringLiteral("INSERT INTO N VALUES (0)"));
    }
    n.setParam(QStringLiteral("TOPE"), 2);
    n.open();
    EXPECT_EQ(n.recordCount(), 3);
    n.close();

    // Half read when a column is added: the open read goes on to its end, the table can be
    // dropped afterwards, and a reopen reads the table as it is then.
    n.setParam(QStringLiteral("TOPE"), 2000);
    n.setPacketSize(1000);
    n.open();
    EXPECT_TRUE(n.canFetchMore());
    db.execRaw(QStringLiteral("ALTER TABLE N ADD T VARCHAR(5) DEFAULT 'x'"));
    n.fetchAll();
    EXPECT_EQ(n.recordCount(), 1501);
    n.close();
    n.clearFields();
    n.open();
    ASSERT_NE(n.findField(QStringLiteral("T")), nullptr);
    n.close();
    db.execRaw(QStringLiteral("DROP TABLE N"));
    db.execRaw(QStringLiteral("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY, U INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO N VALUES (1, 5)"));
    n.clearFields();
    n.open();
    EXPECT_EQ(n.recordCount(), 1);
    EXPECT_EQ(n[QStringLiteral("U")].asInt(), 5);
    EXPECT_EQ(n.findField(QStringLiteral("T")), nullptr);
}

// A selectable procedure that stores rows cannot run in the shared read-only transaction:
// it runs in one of its own, writing once per open, whether it writes before its first row
// or between rows; a plain statement run on its own does the same.
TEST_F(Db, SelectsThatWriteRunWhereTheyMayAndWriteOnce) {
    db.execRaw(QStringLiteral("CREATE TABLE HUELLA (N INTEGER)"));
    db.execRaw(QStringLiteral("CREATE PROCEDURE ANTES RETURNS (X INTEGER) AS BEGIN "
                              "INSERT INTO HUELLA VALUES (1); X = 1; SUSPEND; X = 2; SUSPEND; END"));
    db.execRaw(QStringLiteral("CREATE PROCEDURE ENTRE RETURNS (X INTEGER) AS BEGIN "
                              "X = 1; SUSPEND; INSERT INTO HUELLA VALUES (2); X = 2; SUSPEND; END"));
    db.execRaw(QStringLiteral("CREATE PROCEDURE GUARDE AS BEGIN INSERT INTO HUELLA VALUES (3); END"));
    db.execRaw(QStringLiteral("CREATE PROCEDURE ANIDADA RETURNS (X INTEGER) AS BEGIN "
                              "X = 1; SUSPEND; EXECUTE PROCEDURE GUARDE; X = 2; SUSPEND; END"));
    db.execRaw(QStringLiteral("CREATE TABLE CANDADO (N INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO CANDADO VALUES (4)"));
    db.execRaw(QStringLiteral("CREATE PROCEDURE BLOQUEA RETURNS (X INTEGER) AS BEGIN "
                              "SELECT N FROM CANDADO WITH LOCK INTO :X; SUSPEND; X = 2; SUSPEND; "
                              "INSERT INTO HUELLA VALUES (4); END"));
    const auto huellas = [&](int n) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM HUELLA WHERE N = ?"), {n}).toInt();
    };
    struct Case { const char* proc; int mark; };
    for (const Case& c : {Case{"ANTES", 1}, Case{"ENTRE", 2}, Case{"ANIDADA", 3}, Case{"BLOQUEA", 4}}) {
        SCOPED_TRACE(c.proc);
        ClientDataset p(nullptr, QStringLiteral("CP"), &db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.proc)));
        for (int vez = 1; vez <= 2; ++vez) {
            p.open();
            ASSERT_EQ(p.recordCount(), 2);
            EXPECT_EQ(p.value(1, 0).toInt(), 2);
            p.close();
            EXPECT_EQ(huellas(c.mark), vez);
        }
        fb::Statement st(db, QStringLiteral("SELECT X FROM %1").arg(QLatin1String(c.proc)));
        st.execute();
        int filas = 0;
        while (st.next()) ++filas;
        EXPECT_EQ(filas, 2);
        EXPECT_EQ(huellas(c.mark), 3);
    }
}

// What a grid totalling its footers does while the wait message of a fetch repaints it.
TEST_F(Db, AFetchHookAskingForMoreRowsReadsNothingTwice) {
    db.execRaw(QStringLiteral("CREATE TABLE N (ID INTEGER NOT NULL PRIMARY KEY)"));
    db.execRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2500) DO BEGIN "
                              "INSERT INTO N VALUES (:I); I = I + 1; END END"));
    ClientDataset n(nullptr, QStringLiteral("CN"));
    n.setDatabase(&db);
    n.setCommandText(QStringLiteral("SELECT * FROM N ORDER BY ID"));
    n.setPacketSize(1000);
    int before = 0;
    n.beforeFetch = [&](ClientDataset& d) {
        ++before;
        EXPECT_FALSE(d.canFetchMore());
        d.fetchAll();
        EXPECT_EQ(d.fetchMore(), 0);
    };
    n.open();
    EXPECT_EQ(n.recordCount(), 1000);
    n.fetchAll();
    ASSERT_EQ(n.recordCount(), 2500);
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(n.value(i, 0).toInt(), i + 1);
    EXPECT_EQ(before, 3);
    EXPECT_FALSE(n.canFetchMore());
}

TEST_F(Db, LookupFieldsAndConfigurationHook) {
    QObject window;
    auto* bodegas = new ClientDataset(&window, QStringLiteral("CBodega"));
    auto* lines = new ClientDataset(&window, QStringLiteral("CLineas"));
    bodegas->setDatabase(&db);
    bodegas->setCommandText(QStringLiteral("SELECT * FROM BODEGA"));
    lines->setDatabase(&db);
    lines->setCommandText(QStringLiteral("SELECT * FROM LINEA"));
    lines->addLookupField(QStringLiteral("NomBodega"), FieldType::Text, bodegas, QStringLiteral("BODE_COD"),
                          QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"), 30);
    int fetches = 0;
    ds::configureDatasets(&window, {1000, [&](ClientDataset&) { ++fetches; }, {}, {}, {}});
    EXPECT_EQ(lines->packetSize(), 1000);
    bodegas->open();
    lines->open();
    EXPECT_EQ(fetches, 2);
    lines->append();
    lines->field(QStringLiteral("BODE_COD")) = "02";
    EXPECT_EQ(lines->field(QStringLiteral("NomBodega")).asString(), QStringLiteral("Sur"));
    EXPECT_THROW(lines->field(QStringLiteral("NomBodega")) = "x", DatasetError);
}

// Fields are found by name in any case, and only while the dataset has them: a new command
// text drops the columns it lacks, clearFields drops them all.
TEST_F(Db, FieldsFoundByNameFollowTheFieldsAsTheyChange) {
    db.exec(QStringLiteral("INSERT INTO FACTURA (FACO_ID, TERC_NIT, FACO_OBS) VALUES (1, '900', 'nota')"));
    ClientDataset d(nullptr, QStringLiteral("CFactura"));
    d.setDatabase(&db);
    d.setCommandText(QStringLiteral("SELECT FACO_ID, TERC_NIT FROM FACTURA"));
    d.open();
    ds::Field* nit = d.findField(QStringLiteral("TERC_NIT"));
    ASSERT_NE(nit, nullptr);
    EXPECT_EQ(d.findField(QStringLiteral("terc_nit")), nit);
    EXPECT_EQ(d.findField(QStringLiteral("TERC_NIT")), nit);
    EXPECT_EQ(nit->asString(), QStringLiteral("900"));
    EXPECT_EQ(d.findField(QStringLiteral("FACO_OBS")), nullptr);
    d.close();
    d.setCommandText(QStringLiteral("SELECT FACO_ID, FACO_OBS FROM FACTURA"));
    d.open();
    EXPECT_EQ(d.findField(QStringLiteral("TERC_NIT")), nullptr);
    EXPECT_EQ(d.findField(QStringLiteral("terc_nit")), nullptr);
    ASSERT_NE(d.findField(QStringLiteral("faco_obs")), nullptr);
    EXPECT_EQ(d.field(QStringLiteral("FACO_OBS")).asString(), QStringLiteral("nota"));
    EXPECT_EQ(d.field(QStringLiteral("FACO_OBS")).index(), 1);
    EXPECT_THROW(d.field(QStringLiteral("TERC_NIT")), DatasetError);
    d.close();
    d.clearFields();
    EXPECT_EQ(d.findField(QStringLiteral("FACO_ID")), nullptr);
    ds::Field& id = d.addField(QStringLiteral("FACO_ID"), FieldType::Integer);
    EXPECT_EQ(d.findField(QStringLiteral("faco_id")), &id);
    EXPECT_THROW(d.addField(QStringLiteral("faco_id"), FieldType::Integer), DatasetError);
}

// A character the database's set (ISO8859_1) cannot hold is refused when it is assigned,
// naming the field as the user sees it, so it never reaches a statement as a numbered
// parameter; a detail is checked through its master's database; a dataset with no
// database anywhere, or a field that is not stored, takes any text.
TEST_F(Db, TextTheDatabaseCannotHoldIsRefusedAtTheFieldNamingIt) {
    Doc doc(db);
    doc.open(QStringLiteral("-1"));
    doc.newInvoice(QStringLiteral("1"));
    doc.head["FACO_OBS"].setDisplayLabel(QStringLiteral("Observaciones"));
    doc.head["FACO_OBS"] = QStringLiteral("Ñandú");   // ISO 8859-1 is taken
    try {
        doc.head["FACO_OBS"] = QStringLiteral("5 Ω");
        ADD_FAILURE() << "taken";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Conversion);
        EXPECT_EQ(e.message(), QStringLiteral("El carácter «Ω» en el campo Observaciones no se puede guardar: no existe en "
                                              "el juego de caracteres de la base de datos (ISO8859_1)."));
    }
    EXPECT_EQ(doc.head["FACO_OBS"].asString(), QStringLiteral("Ñandú"));
    doc.head.post();
    doc.lines.append();
    EXPECT_THROW(doc.lines["ARTI_COD"] = QStringLiteral("A😀"), DatasetError);
    doc.lines.cancel();
    EXPECT_EQ(doc.save(db), 0);
    EXPECT_EQ(count("FACTURA", "FACO_OBS = 'Ñandú'"), 1);

    ClientDataset memoria(nullptr, QStringLiteral("CMemoria"));
    memoria.addField(QStringLiteral("T"), FieldType::Text, 10);
    memoria.createDataSet();
    memoria.append();
    memoria["T"] = QStringLiteral("Ω");
    EXPECT_EQ(memoria["T"].asString(), QStringLiteral("Ω"));
}

TEST_F(Db, CalculatedAndInMemoryFieldsNeverReachTheDatabase) {
    ClientDataset lines(nullptr, QStringLiteral("CDetalle"));
    lines.setDatabase(&db);
    lines.setCommandText(QStringLiteral("SELECT * FROM LINEA"));
    lines.addField(QStringLiteral("FACO_ID"), FieldType::Integer).setRequired();
    lines.addField(QStringLiteral("FCDE_ITEM"), FieldType::Integer).setRequired();
    lines.addField(QStringLiteral("ARTI_COD"), FieldType::Text, 15).setRequired();
    lines.addDecimalField(QStringLiteral("FCDE_CANT"), 8);
    lines.addDecimalField(QStringLiteral("FCDE_TOTAL"), 2).setDisplayFormat(QStringLiteral("#,###.00"));
    lines.addCalcField(QStringLiteral("Doble"), FieldType::Decimal);
    lines.addInMemoryField(QStringLiteral("rtfte"), FieldType::Decimal, 2);
    lines.onCalcFields = [](ClientDataset& l) { l["Doble"] = l["FCDE_TOTAL"].asDecimal() * Decimal(2); };
    lines.open();
    EXPECT_EQ(lines.fieldNames().mid(0, 7),
              (QStringList{"FACO_ID", "FCDE_ITEM", "ARTI_COD", "FCDE_CANT", "FCDE_TOTAL", "Doble", "rtfte"}));
    db.exec(QStringLiteral("INSERT INTO FACTURA (FACO_ID, TERC_NIT) VALUES (1, 'x')"));
    lines.append();
    lines["FACO_ID"] = 1;
    lines["FCDE_ITEM"] = 1;
    lines["ARTI_COD"] = "A";
    lines["FCDE_TOTAL"] = "1234.5";
    lines["rtfte"] = "3.333";
    EXPECT_EQ(lines["Doble"].asDecimal(), Decimal::fromRaw(24690000));   // recomputed as it is edited
    EXPECT_THROW(lines["Doble"] = 1, DatasetError);
    lines.post();
    EXPECT_EQ(lines.displayText(0, lines["FCDE_TOTAL"].index()), QStringLiteral("1,234.50"));
    EXPECT_EQ(lines.value(0, lines["rtfte"].index()).toDecimal(), Decimal::fromRaw(33300));
    EXPECT_EQ(lines.applyUpdates(0), 0);
    EXPECT_EQ(count("LINEA", "FCDE_TOTAL = 1234.5"), 1);

    // The scratch dataset: one statement at a time, values bound.
    ClientDataset scratch(nullptr, QStringLiteral("CBorrar"));
    scratch.setDatabase(&db);
    EXPECT_EQ(scratch.execSql(QStringLiteral("UPDATE LINEA SET ARTI_COD = :A WHERE FACO_ID = :ID"),
                              {{QStringLiteral("A"), Value("x' OR '1'='1")}, {QStringLiteral("ID"), Value(1)}}), 1);
    scratch.openSql(QStringLiteral("SELECT ARTI_COD FROM LINEA WHERE ARTI_COD = :A"), {{QStringLiteral("A"), Value("x' OR '1'='1")}});
    EXPECT_EQ(scratch.recordCount(), 1);
    EXPECT_EQ(scratch["ARTI_COD"].asString(), QStringLiteral("x' OR '1'='1"));
}

// ---------------------------------------------------------------- fields (in memory)

class Mem : public ::testing::Test {
protected:
    ClientDataset m{nullptr, QStringLiteral("CMem")};
    void SetUp() override {
        m.addField(QStringLiteral("ID"), FieldType::Integer).setRequired();
        m.addField(QStringLiteral("NOMBRE"), FieldType::Text, 5);
        m.addDecimalField(QStringLiteral("PRECIO"), 2);
        m.addDecimalField(QStringLiteral("CANT"), 8);
        m.addField(QStringLiteral("FECHA"), FieldType::Date).setRequired();
        m.addField(QStringLiteral("SUCU_ID"), FieldType::Integer);
        m.addField(QStringLiteral("AUTO"), FieldType::Text, 1);
        m.addField(QStringLiteral("DESCR"), FieldType::Text, 60).setRequired();
        m.createDataSet();
    }
    void row(int id, const char* name, const char* precio, int sucu, const char* autoFlag) {
        m.append();
        m["ID"] = id;
        m["NOMBRE"] = name;
        m["PRECIO"] = precio;
        m["CANT"] = "2";
        m["FECHA"] = QDate(2024, 1, id);
        m["SUCU_ID"] = sucu;
        m["AUTO"] = autoFlag;
        m["DESCR"] = "d";
        m.post();
    }
};

TEST_F(Mem, AssignmentRoundsCutsAndRefusesWhatDoesNotFit) {
    m.append();
    struct Case { const char* field; Value in; QString stored; };
    const Case cases[] = {
        {"PRECIO", Value("1.005"), "1.01"},          // half away from zero at storage
        {"PRECIO", Value("-1.005"), "-1.01"},
        {"PRECIO", Value("2.345"), "2.35"},
        {"PRECIO", Value(Decimal::fromRaw(12344)), "1.23"},
        {"PRECIO", Value(1.675), "1.68"},
        {"CANT", Value("1.23456"), "1.2346"},         // 8 declared decimals keep 4
        {"NOMBRE", Value("ABCDEFGH"), "ABCDE"},      // cut to the size
        {"ID", Value(" 42 "), "42"},
        {"FECHA", Value("2024/02/29"), "2024/02/29"},
        {"PRECIO", Value(""), ""},
    };
    for (const Case& c : cases) {
        m[c.field] = c.in;
        EXPECT_EQ(m[c.field].asString(), c.stored) << c.field << " " << c.in.toString().toStdString();
    }
    m["ID"] = 5;
    m["FECHA"] = QDate(2024, 3, 1);
    const std::pair<const char*, Value> bad[] = {
        {"ID", Value("abc")}, {"ID", Value("1.5x")}, {"PRECIO", Value("12a")},
        {"FECHA", Value("2023/02/30")}, {"FECHA", Value("ayer")}, {"FECHA", Value(5)},
    };
    for (auto& [f, v] : bad) {
        try {
            m[f] = v;
            ADD_FAILURE() << f << " took " << v.toString().toStdString();
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Conversion);
            EXPECT_EQ(e.field(), QString::fromLatin1(f));
        }
    }
    EXPECT_EQ(m["ID"].asInt(), 5);                   // unchanged by the refused values
    EXPECT_EQ(m["FECHA"].asDate(), QDate(2024, 3, 1));
}

TEST_F(Mem, RequiredFieldsAreNamedInFieldOrder) {
    m.append();
    m["NOMBRE"] = "x";
    try {
        m.post();
        FAIL() << "posted";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::RequiredFields);
        EXPECT_EQ(e.fields(), (QStringList{"ID", "FECHA", "DESCR"}));
    }
    EXPECT_EQ(m.state(), ds::State::Insert);
    // An error hook that answers abort turns it into a silent abort.
    int seen = 0;
    m.onError = [&](ClientDataset&, const DatasetError&, ds::ErrorOp op) {
        ++seen;
        EXPECT_EQ(op, ds::ErrorOp::Post);
        return ds::ErrorAction::Abort;
    };
    EXPECT_THROW(m.post(), ds::Abort);
    EXPECT_EQ(seen, 1);
}

// Messages name a field as the user sees it: the label set by code, else the caption a
// view gave (kept by name, "&" and ":" dropped, the first one staying), else the
// program's caption of the column, and the column's name only when none of them has one.
TEST_F(Mem, MessagesNameFieldsByTheirCaptions) {
    auto mensaje = [&](const char* campo, const char* texto) {
        try {
            m[campo] = m[campo].typed(QString::fromUtf8(texto));
        } catch (const DatasetError& e) {
            return e.message();
        }
        return QString();
    };
    m.append();
    EXPECT_TRUE(mensaje("CANT", "3a0").contains("campo CANT")) << mensaje("CANT", "3a0").toStdString();

    m.setFieldCaption(QStringLiteral("cant"), QStringLiteral("&Cantidad:"));
    m.setFieldCaption(QStringLiteral("CANT"), QStringLiteral("Otra"));   // the first caption stays
    m.setFieldCaption(QStringLiteral("FECHA"), QStringLiteral("Fecha doc:"));
    EXPECT_TRUE(mensaje("CANT", "3a0").startsWith("'3a0' no es un número válido para el campo Cantidad."))
        << mensaje("CANT", "3a0").toStdString();
    EXPECT_EQ(mensaje("FECHA", "2026/02/31"),
              QString::fromUtf8("'2026/02/31' no es una fecha válida para el campo Fecha doc. Escríbala como AAAA/MM/DD."));

    // The program's captions come after a view's and before the name.
    ds::setCaptionSource([](const QString& columna) {
        return columna == QLatin1String("DESCR") ? QStringLiteral("Descripción") : QString();
    });
    m["NOMBRE"] = "x";
    try {
        m.post();
        ADD_FAILURE() << "posted";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Los campos ID, Fecha doc, Descripción son obligatorios."));
    }
    m["ID"].setDisplayLabel(QStringLiteral("Código"));   // set by code: above them all
    EXPECT_EQ(m["ID"].caption(), QString::fromUtf8("Código"));
    ds::setCaptionSource({});
    EXPECT_EQ(m["DESCR"].caption(), "DESCR");
    m.cancel();
}

TEST_F(Mem, ChangeRulesFireOnEqualValuesChainAndCanBeSuspended) {
    QStringList log;
    m["PRECIO"].onChange = [&](ds::Field& f) {
        log << "PRECIO";
        f.dataset()["CANT"] = f.dataset()["CANT"].value();   // assigns an equal value
    };
    m["CANT"].onChange = [&](ds::Field& f) {
        log << "CANT";
        // the chained rule runs before the assigning rule goes on
        f.dataset()["DESCR"] = f.dataset()["PRECIO"].asString();
    };
    m.append();
    m["CANT"] = "3";
    m["PRECIO"] = "10";
    m["PRECIO"] = "10";    // equal value: rules run again
    EXPECT_EQ(log, (QStringList{"CANT", "PRECIO", "CANT", "PRECIO", "CANT"}));
    EXPECT_EQ(m["DESCR"].asString(), QStringLiteral("10"));
    log.clear();
    {
        ds::RulesSuspended quiet(m);
        m["PRECIO"] = "11";
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(m["DESCR"].asString(), QStringLiteral("10"));
    m["PRECIO"] = "12";
    EXPECT_EQ(log.size(), 2);
}

// With atomic rules a rule that fails takes the row back to what it held before the
// assignment (nested rules included); at the outermost assignment a figure the rules could
// not hold is reported as a refusal naming the field assigned, other errors pass as they
// are; ds::Abort takes nothing back. Off, the row keeps what the rule left.
TEST_F(Mem, AtomicRulesTakeTheRowBackAndRefuseAFigureBeyondReachNamingItsField) {
    m.setRulesAtomic(true);
    m["CANT"].onChange = [&](ds::Field& f) {
        m["NOMBRE"] = "c";
        m["DESCR"] = (m["PRECIO"].asDecimal() * f.asDecimal()).toString();   // may not fit
    };
    m["SUCU_ID"].onChange = [&](ds::Field& f) {
        m["NOMBRE"] = "s";
        m["CANT"] = f.asString();   // nested: its failure reaches this one
    };
    m["AUTO"].onChange = [&](ds::Field& f) {
        m["NOMBRE"] = "a";
        if (f.asString() == QLatin1String("X")) throw std::runtime_error("otra falla");
        if (f.asString() == QLatin1String("Z")) throw ds::Abort();
    };
    m.append();
    m["ID"] = 1;
    m["PRECIO"] = "999999999.99";
    m["CANT"] = "2";
    const auto fila = [&] {
        return QStringList{m["NOMBRE"].asString(), m["CANT"].asString(), m["SUCU_ID"].asString(), m["AUTO"].asString(),
                           m["DESCR"].asString()};
    };
    const QStringList antes = fila();
    EXPECT_EQ(antes, (QStringList{"c", "2", "", "", "1999999999.98"}));
    const auto refusal = [&](const char* campo, const char* valor) -> QString {
        try {
            m[QString::fromLatin1(campo)] = QString::fromLatin1(valor);
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Conversion);
            EXPECT_EQ(e.field(), QString::fromLatin1(campo));
            return e.message();
        } catch (const std::exception& e) {
            return QStringLiteral("other: ") + QString::fromUtf8(e.what());
        }
        return {};
    };
    EXPECT_EQ(refusal("CANT", "1000000000"),
              QString::fromUtf8("'1000000000' no es un valor válido para el campo CANT: las cifras que resultan de él "
                                "exceden las que se pueden registrar."));
    EXPECT_EQ(fila(), antes);
    EXPECT_EQ(refusal("SUCU_ID", "1000000000"),
              QString::fromUtf8("'1000000000' no es un valor válido para el campo SUCU_ID: las cifras que resultan de "
                                "él exceden las que se pueden registrar."));
    EXPECT_EQ(fila(), antes);
    EXPECT_EQ(refusal("AUTO", "X"), "other: otra falla");
    EXPECT_EQ(fila(), antes);
    EXPECT_THROW(m["AUTO"] = "Z", ds::Abort);
    EXPECT_EQ(fila(), (QStringList{"a", "2", "", "Z", "1999999999.98"}));
    m.setRulesAtomic(false);
    EXPECT_THROW(m["CANT"] = "1000000000", std::overflow_error);
    EXPECT_EQ(m["CANT"].asString(), "1000000000");
    m.cancel();
}

// rowChanged names the one field an assignment wrote, also when a listener writes another
// field or posts while it is being told; a post or a cancelled edit names none.
TEST_F(Mem, RowChangedNamesTheFieldAssigned) {
    QStringList seen;
    QObject::connect(&m, &ClientDataset::rowChanged, [&](int) {
        const ds::Field* f = m.changedField();
        seen << (f ? f->name() : QStringLiteral("*"));
        if (f && f->name() == QLatin1String("PRECIO")) {
            m["NOMBRE"] = "p";
            seen << QStringLiteral("after:") + (m.changedField() ? m.changedField()->name() : QStringLiteral("*"));
        }
    });
    m.append();
    m["ID"] = 1;
    m["PRECIO"] = "3";
    m["FECHA"] = QDate(2024, 1, 1);
    m["DESCR"] = "d";
    m.post();
    m.edit();
    m["CANT"] = "1";
    m.cancel();
    EXPECT_EQ(seen, (QStringList{"ID", "PRECIO", "NOMBRE", "after:PRECIO", "FECHA", "DESCR", "*", "CANT", "*"}));
    EXPECT_EQ(m.changedField(), nullptr);
}

TEST_F(Mem, FilterExpressions) {
    row(1, "uno", "10", 3, "S");
    row(2, "dos", "20", 0, "N");
    row(3, "tres", "30", 5, "S");
    row(4, "O'Ha", "40", 3, "N");
    m.append();
    m["ID"] = 5; m["FECHA"] = QDate(2024, 1, 5); m["DESCR"] = "con espacios"; m["AUTO"] = "S";
    m.post();   // SUCU_ID and PRECIO NULL

    struct Case { const char* expr; QString ids; };
    const Case cases[] = {
        {"SUCU_ID = 3 OR SUCU_ID = 0", "1,2,4"},
        {"PRAR_AUTO = 'S'", ""},   // replaced below: unknown fields are an error
        {"AUTO = 'S'", "1,3,5"},
        {"auto = 'S' AND sucu_id = 3", "1"},
        {"SUCU_ID = 3 OR SUCU_ID = 0 AND AUTO = 'S'", "1,4"},        // AND binds tighter
        {"(SUCU_ID = 3 OR SUCU_ID = 0) AND AUTO = 'N'", "2,4"},
        {"NOT (AUTO = 'S')", "2,4"},
        {"PRECIO >= 20 AND PRECIO < 40", "2,3"},
        {"PRECIO <> 10", "2,3,4"},                                   // NULL is not different
        {"PRECIO IS NULL", "5"},
        {"DESCR = 'con espacios'", "5"},
        {"NOMBRE = 'O''Ha'", "4"},
        {"FECHA > '2024/01/03'", "4,5"},
        {"PRECIO * 2 > 50", "3,4"},
        {"SUCU_ID>=3", "1,3,4"},
    };
    for (const Case& c : cases) {
        if (QString::fromLatin1(c.expr).startsWith(QStringLiteral("PRAR"))) {
            EXPECT_THROW(m.setFilter(QString::fromLatin1(c.expr)), DatasetError);
            continue;
        }
        m.setFilter(QString::fromLatin1(c.expr));
        m.setFiltered(true);
        QStringList ids;
        for (int r = 0; r < m.rowCount(); ++r) ids << m.value(r, 0).toString();
        EXPECT_EQ(ids.join(u','), c.ids) << c.expr;
        m.setFiltered(false);
    }
    // Locate on one or several fields, exact or case-insensitive.
    EXPECT_FALSE(m.locate(QStringLiteral("NOMBRE"), Value("TRES")));
    EXPECT_TRUE(m.locate(QStringLiteral("nombre"), Value("TRES"), {true, false}));
    EXPECT_EQ(m["ID"].asInt(), 3);
    EXPECT_TRUE(m.locate(QStringLiteral("SUCU_ID;AUTO"), {Value(3), Value("N")}));
    EXPECT_EQ(m["ID"].asInt(), 4);
    EXPECT_FALSE(m.locate(QStringLiteral("SUCU_ID;AUTO"), {Value(0), Value("S")}));
    EXPECT_EQ(m["ID"].asInt(), 4);   // a failed locate leaves the cursor
    for (const char* bad : {"SUCU_ID = ", "(SUCU_ID = 3", "AUTO = 'S", "SUCU_ID = 3 3"})
        EXPECT_THROW(m.setFilter(QString::fromLatin1(bad)), DatasetError) << bad;
}

// A sort key may ignore case: "dos" and "Dos" stay in their order, "b" comes before "C".
TEST_F(Mem, SortIgnoringCase) {
    row(1, "C", "1", 0, "S");
    row(2, "dos", "1", 0, "S");
    row(3, "b", "1", 0, "S");
    row(4, "Dos", "1", 0, "S");
    auto ids = [&] {
        QStringList l;
        for (int r = 0; r < m.rowCount(); ++r) l << m.value(r, 0).toString();
        return l.join(u',');
    };
    m.setSort({{QStringLiteral("NOMBRE"), false, true}});
    EXPECT_EQ(ids(), QStringLiteral("3,1,2,4"));
    m.setSort({{QStringLiteral("NOMBRE"), false}});
    EXPECT_EQ(ids(), QStringLiteral("1,4,3,2"));
}

// Typed text in a filter through the quoting helper is a value, never part of the expression.
TEST_F(Mem, TypedTextInAFilterIsOnlyAValue) {
    row(1, "uno", "10", 3, "S");
    row(2, "O'Ha", "20", 0, "N");
    const struct { QString typed; QString ids; } cases[] = {
        {QStringLiteral("x' or 'a'='a"), QString()},
        {QStringLiteral("O'Ha"), QStringLiteral("2")},
        {QStringLiteral("uno"), QStringLiteral("1")},
        {QStringLiteral("''"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        m.setFilter(QStringLiteral("NOMBRE = ") + ds::filterLiteral(c.typed));
        m.setFiltered(true);
        QStringList ids;
        for (int r = 0; r < m.rowCount(); ++r) ids << m.value(r, 0).toString();
        EXPECT_EQ(ids.join(u','), c.ids) << c.typed.toStdString();
        m.setFiltered(false);
    }
    // What the helper prevents: the same text pasted between quotes matches every row.
    m.setFilter(QStringLiteral("NOMBRE = 'x' or 'a'='a'"));
    m.setFiltered(true);
    EXPECT_EQ(m.rowCount(), 2);
}

TEST_F(Mem, AggregatesFollowTheRowsAndAreNullOverNone) {
    m.addAggregate(QStringLiteral("SumPrecio"), QStringLiteral("SUM(PRECIO)"));
    m.addAggregate(QStringLiteral("SumDto"), QStringLiteral("sum(precio*cant)"));
    m.addAggregate(QStringLiteral("Cuantos"), QStringLiteral("COUNT(*)"));
    m.addAggregate(QStringLiteral("Menor"), QStringLiteral("MIN(PRECIO)"));
    for (const char* a : {"SumPrecio", "SumDto", "Cuantos", "Menor"})
        EXPECT_TRUE(m.aggregate(QString::fromLatin1(a)).isNull()) << a;
    row(1, "a", "10.50", 3, "S");
    row(2, "b", "20", 0, "N");
    row(3, "c", "5.25", 3, "S");
    EXPECT_EQ(m.aggregate(QStringLiteral("SumPrecio")).toDecimal(), Decimal::fromRaw(357500));
    EXPECT_EQ(m.aggregate(QStringLiteral("SumDto")).toDecimal(), Decimal::fromRaw(715000));
    EXPECT_EQ(m.aggregate(QStringLiteral("Cuantos")).toInt(), 3);
    EXPECT_EQ(m.aggregate(QStringLiteral("Menor")).toDecimal(), Decimal::fromRaw(52500));
    m.setFilter(QStringLiteral("AUTO = 'S'"));
    m.setFiltered(true);
    EXPECT_EQ(m.aggregate(QStringLiteral("SumPrecio")).toDecimal(), Decimal::fromRaw(157500));
    m.setFilter(QStringLiteral("AUTO = 'X'"));
    EXPECT_TRUE(m.aggregate(QStringLiteral("SumPrecio")).isNull());
    m.setFiltered(false);
    // Live: a deleted row leaves the sum.
    m.locate(QStringLiteral("ID"), Value(2));
    m.remove();
    EXPECT_EQ(m.aggregate(QStringLiteral("SumPrecio")).toDecimal(), Decimal::fromRaw(157500));
}

TEST(Formats, DisplayFormats) {
    struct Case { const char* fmt; int64_t raw; const char* out; };
    const Case cases[] = {
        {"#,###.00", 12345000, "1,234.50"},
        {"#,###.00", 0, ".00"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -12345678, "-1,234.57"},
        {"#,###", 12345000, "1,235"},
        {"#,###", 0, ""},
        {"#.##%", 1250, "12.5%"},
        {"#,###.0000", 12345678912, "1,234,567.8912"},
        {"#,###.00", 50, ".01"},
        // A second section formats negatives (their magnitude); an empty one is the first's.
        {"#,##0.00;#,##0.0", -12345678, "1,234.6"},
        {"#,##0.00;#,##0.0;0", -12345678, "1,234.6"},
        {"#,##0.00;#,##0.0", 12345678, "1,234.57"},
        {"#,##0.00;", -12345678, "-1,234.57"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ds::formatNumber(Decimal::fromRaw(c.raw), QString::fromLatin1(c.fmt)), QString::fromLatin1(c.out)) << c.fmt;
}

} // namespace
