#pragma once
// Row storage and the client dataset's private state, shared by the dataset's source files.

#include "platform/ds/dataset.h"
#include "platform/ds/dataset_expr.h"

#include <QHash>

#include <map>

namespace ds {

struct RowSet;

struct RowData {
    std::vector<fb::Value> v;                        // one slot per field
    std::unique_ptr<std::vector<fb::Value>> orig;    // values as fetched, for modified rows
    std::unique_ptr<std::vector<std::unique_ptr<RowSet>>> details;  // one per detail dataset
    quint64 id = 0;
    RowStatus status = RowStatus::Unchanged;
    bool touched = false;   // some detail row below changed since the last successful apply

    RowSet* detail(size_t slot) {
        if (!details) details = std::make_unique<std::vector<std::unique_ptr<RowSet>>>();
        if (details->size() <= slot) details->resize(slot + 1);
        if (!(*details)[slot]) (*details)[slot] = std::make_unique<RowSet>();
        return (*details)[slot].get();
    }
    RowSet* detailIfAny(size_t slot) const {
        return details && details->size() > slot ? (*details)[slot].get() : nullptr;
    }
};

struct RowSet {
    std::vector<std::unique_ptr<RowData>> rows;      // live rows in order
    std::vector<std::unique_ptr<RowData>> deleted;   // deleted rows still to be sent
    bool loaded = false;
};

// Everything a client dataset keeps, and the steps its public operations are made of.
struct ClientDataset::Impl {
    explicit Impl(ClientDataset* owner) : q(owner) {}

    ClientDataset* const q;

    RowSet own;                  // rows of a master or standalone dataset
    RowSet* rs = nullptr;        // rows shown: own, or the current master row's details

    // open cursor
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<fb::Statement> st;
    bool pendingRow = false;     // the statement holds a row not yet read
    bool fetchDone = true;
    // A packet is being read: its hooks (a wait message that repaints, a grid totalling
    // its footers) cannot read more until it is in.
    bool fetching = false;
    std::unique_ptr<fb::Statement> detailSt;   // a detail's query, prepared at open
    QString writerText;   // the command text that tried to write in a read-only transaction

    // fields <-> columns
    std::vector<int> colIndex;   // per field: statement column, -1 none
    std::vector<QString> updCol; // per field: column of the update table, empty = not written
    bool hasCalc = false;
    bool metaReady = false;

    // edit buffer
    std::vector<fb::Value> backup;
    RowData* evalRow = nullptr;  // row read by fields during calc / filter callbacks
    bool inCalc = false;

    Expression filterExpr;
    std::vector<std::pair<QString, QString>> aggregates;

    std::map<QString, std::unique_ptr<fb::Statement>> stmtCache;
    // The apply's statements by the shape of the row they write (kind and columns), into
    // stmtCache; emptied with it and whenever the columns, the table or the key change.
    QHash<QByteArray, fb::Statement*> shapeCache;

    // source
    fb::Database* db = nullptr;
    QString commandText;
    std::vector<std::pair<QString, fb::Value>> params;
    QString updateTable, sourceName;
    QStringList keyFields;
    int packetSize = 0;
    std::vector<std::unique_ptr<Field>> fields;
    // findField's answers by the name as asked (windows look the same names up on every
    // rule and every editor refresh); emptied whenever `fields` changes.
    mutable QHash<QString, Field*> byName;
    // Captions the views gave the fields, by upper-case name (setFieldCaption).
    QHash<QString, QString> captions;

    // master / detail
    ClientDataset* master = nullptr;
    QStringList masterFields, detailFields;
    std::vector<ClientDataset*> details;
    int detailSlot = -1;   // index of this detail in the master row's detail row sets
    bool cascadeDeletes = true;
    bool postsForDetails = true;   // setPostsForDetails

    // state and view
    State state = State::Inactive;
    std::vector<RowData*> view;
    int cur = -1;
    bool eof = true, bof = true;
    QString filterText;
    bool filtered = false;
    std::vector<SortKey> sort;
    int rulesSuspended = 0;
    bool rulesAtomic = false;   // see setRulesAtomic()
    int rulesRunning = 0;       // change rules of this dataset under way, nested
    const Field* notifying = nullptr;   // see changedField()

    bool active() const { return state != State::Inactive; }
    bool editing() const { return state == State::Edit || state == State::Insert; }

    fb::Value fieldValue(const Field& f) const;
    fb::Value fieldOldValue(const Field& f) const;
    void assignField(Field& f, const fb::Value& v);
    RowData* currentRow() const;
    fb::Value rowValue(const RowData* row, int column) const;
    Field& newField(const QString& name, FieldType type, FieldKind kind, int size);
    void buildFields(const std::vector<fb::Column>& columns);
    void bindParams(fb::Statement& stmt, const RowData* masterRow) const;
    // One packet into the rows; `announce` off: the caller announces the rows itself
    // (open resets its views once, after its first packet).
    int fetchPacket(bool announce = true);
    std::unique_ptr<RowData> readRow(fb::Statement& stmt);
    void computeCalc(RowData* row);
    bool passesFilter(RowData* row);
    void rebuildView(RowData* keep);
    void moveTo(int row);
    // Every detail shows the rows of the current row. keepRows: a detail shown the same row
    // set again (an apply merged the log under the same master row) stays on its row.
    void syncDetails(bool keepRows = false);
    void attachRows(RowSet* rows, bool keepRow = false);
    // Before rows of this level are freed: every detail below cancels its pending edit
    // and lets go of the rows it shows (quietly; syncDetails attaches them again), so
    // that nothing reacting to the signals in between reads a freed row through a detail.
    void releaseDetailRows();
    void loadDetailRows(RowSet& target, const RowData* masterRow);
    void openDetail();
    void setState(State s);
    // Sends rowChanged, naming the one field assigned (nullptr: the whole row).
    void rowChanged(int row, const Field* field);
    void insertRow(bool append);
    void requiredCheck();
    void takeMasterLinks(RowData* r);
    void prepareUpdate();
    void markMasters();
    void revert(RowSet& rows);
    [[noreturn]] void raise(const DatasetError& e, ErrorOp op);
    ClientDataset* root();
};

quint64 nextRowId();

// The value paired with `name` (compared case-insensitively) in a list of named values;
// nullptr when absent.
template <typename List>
auto findNamed(List& list, const QString& name) -> decltype(&list.front().second) {
    for (auto& [n, v] : list)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

} // namespace ds
