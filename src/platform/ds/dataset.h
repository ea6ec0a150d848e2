#pragma once
// Client datasets: in-memory row sets opened over Firebird queries (or defined at run
// time), edited through typed fields, with a change log sent back to the database by
// applyUpdates. A master row owns its nested detail rows; the whole tree is saved in one
// transaction. Everything runs on the GUI thread.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ds {

class ClientDataset;
class Field;
struct RowData;

// ---------------------------------------------------------------- enums
enum class FieldType { Integer, Decimal, Text, Memo, Date, Time, Timestamp, Blob, Boolean, Float };
// Data fields come from (and go back to) the database; calculated fields are computed per
// row by onCalcFields; lookup fields show a value of another dataset by key; in-memory
// fields are kept per row and edited like data fields but never sent to the database.
enum class FieldKind { Data, Calculated, Lookup, InMemory };
enum class State { Inactive, Browse, Edit, Insert, CalcFields };
enum class RowStatus : uint8_t { Unchanged, Inserted, Modified };
enum class UpdateKind { Insert, Modify, Delete };
// Answer of onUpdateError: Fail counts the error (the row stays pending), Abort stops the
// apply and rolls everything back, Skip leaves the row pending without counting it,
// Applied treats the row as written.
enum class UpdateAction { Fail, Abort, Skip, Applied };
enum class ErrorOp { Edit, Post, Delete };
// Answer of onError: Fail lets the error propagate, Abort turns it into ds::Abort (silent).
enum class ErrorAction { Fail, Abort };

// ---------------------------------------------------------------- errors
enum class ErrorKind {
    RequiredFields,    // required fields left empty: fields() lists them in field order
    MasterHasDetails,  // deleting a master row whose details may not be deleted with it
    Conversion,        // a value that does not fit its field (field() names it)
    NotEditing,        // assignment or post outside edit/insert state
    FieldNotFound,     // unknown field name
    KeyViolation,      // duplicate primary / unique key (from the database)
    ForeignKey,        // foreign key violation (from the database)
    RecordChanged,     // update/delete found no row by its key
    Database,          // any other database error (dbKind()/gdscode() tell more)
    Expression,        // malformed filter or aggregate expression
    Invalid            // operation not allowed in the current state
};

class DatasetError : public std::runtime_error {
public:
    DatasetError(ErrorKind kind, const QString& message, QStringList fields = {});
    static DatasetError fromDb(const fb::Error& e);
    ErrorKind kind() const { return kind_; }
    QString message() const { return message_; }      // Spanish, user-facing
    QStringList fields() const { return fields_; }     // field names involved, in field order
    QString field() const { return fields_.value(0); }
    // Database origin (Database/KeyViolation/ForeignKey/RecordChanged from the engine).
    std::optional<fb::ErrorKind> dbKind() const { return dbKind_; }
    long gdscode() const { return gdscode_; }
    QString dbText() const { return dbText_; }
    QString dbDetail() const { return dbDetail_; }
private:
    ErrorKind kind_;
    QString message_;
    QStringList fields_;
    std::optional<fb::ErrorKind> dbKind_;
    long gdscode_ = 0;
    QString dbText_, dbDetail_;
};

// Thrown to end an operation silently (a before-post handler that drops the row, an error
// hook that already told the user). Callers let it unwind; nothing is shown for it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operación abandonada"; }
};

// ---------------------------------------------------------------- field
class Field {
public:
    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    FieldKind kind() const { return kind_; }
    int index() const { return index_; }
    int size() const { return size_; }           // characters of a text field
    int decimals() const { return decimals_; }   // decimals stored for a Decimal field
    int declaredDecimals() const { return declaredDecimals_; }
    bool required() const { return required_; }
    bool readOnly() const { return readOnly_; }
    bool visible() const { return visible_; }
    // A number typed below zero is refused (Field::typed); values the program assigns are not.
    bool refusesNegative() const { return refusesNegative_; }
    // A number typed above it is refused the same way (a percentage of discount above 100).
    const std::optional<Decimal>& typedMaximum() const { return typedMaximum_; }
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    // The field as messages to the user name it: the label set by code (setDisplayLabel),
    // else the caption a view shows it under (ClientDataset::setFieldCaption: the label
    // beside its editor, the title of its grid column), else the program's caption of the
    // column (setCaptionSource), else the name itself.
    QString caption() const;
    QString displayFormat() const { return displayFormat_; }
    QString editMask() const { return editMask_; }
    QString origin() const { return origin_; }   // column of the update table ("" = same name)
    bool isData() const { return kind_ == FieldKind::Data; }

    // Fluent set-up (before open, or any time for presentation flags).
    Field& setRequired(bool v = true) { required_ = v; return *this; }
    Field& setSize(int v) { size_ = v; return *this; }
    // Decimal fields: 2, 4 or 8. Values are kept with at most Decimal::kScale (4) decimals,
    // so a field declared with 8 decimals stores 4.
    Field& setDecimals(int v);
    Field& setReadOnly(bool v = true) { readOnly_ = v; return *this; }
    Field& setVisible(bool v = true) { visible_ = v; return *this; }
    Field& setRefusesNegative(bool v = true) { refusesNegative_ = v; return *this; }
    Field& setTypedMaximum(const Decimal& v) { typedMaximum_ = v; return *this; }
    Field& setDisplayLabel(const QString& v) { label_ = v; return *this; }
    Field& setDisplayFormat(const QString& v) { displayFormat_ = v; return *this; }
    Field& setEditMask(const QString& v) { editMask_ = v; return *this; }
    Field& setOrigin(const QString& column) { origin_ = column; return *this; }
    // Lookup: keyFields of this dataset matched against lookupKeyFields of `source`
    // (";"-separated lists), showing source's resultField.
    Field& setLookup(ClientDataset* source, const QString& keyFields, const QString& lookupKeyFields,
                     const QString& resultField);

    // Current row of the dataset (the row being edited or inserted included).
    fb::Value value() const;
    fb::Value oldValue() const;   // as fetched / last applied; the current value for new rows
    bool isNull() const;
    int64_t asInt() const;
    Decimal asDecimal() const;
    double asFloat() const;
    QString asString() const;     // plain text (Decimal without trailing zeros, dates yyyy/MM/dd)
    QString displayText() const;  // through the display format
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBool() const;
    QByteArray asBytes() const;

    // Assignment: converts to the field's type (text -> number/date parsed, decimals rounded
    // half away from zero to the field's decimals as the database stores them, text cut to
    // the field's size). A value that does not fit throws DatasetError(Conversion) and
    // leaves the field as it was. Runs onChange every time, even for an equal value.
    void setValue(const fb::Value& v);
    Field& operator=(const fb::Value& v) { setValue(v); return *this; }
    Field& operator=(const Field&) = delete;
    void clear() { setValue(fb::Value()); }

    // Converts a value to this field's storage form without assigning (throws Conversion).
    // Text for a number is read by the typed-number rule (Decimal::parseTyped) and rounded
    // to the field's decimals.
    fb::Value convert(const fb::Value& v) const;
    // What a user typed into an editor or a grid cell, converted for this field. Numbers
    // follow the typed-number rule strictly: more decimals than the field stores are
    // refused, not rounded. Throws Conversion with a message naming the field and showing
    // the form expected.
    fb::Value typed(const QString& text) const;
    // Text of a value through the display format (empty for NULL).
    QString format(const fb::Value& v) const;

    // Change rule: runs synchronously inside every assignment (unless the dataset's rules
    // are suspended), after the value is stored; it may assign other fields.
    std::function<void(Field&)> onChange;

    ClientDataset& dataset() const { return *ds_; }

    // Lookup definition (read by the grid kit for lookup columns).
    ClientDataset* lookupDataset() const { return lookupDs_; }
    QString lookupKeyFields() const { return lookupKeys_; }
    QString lookupResultField() const { return lookupResult_; }
    QString keyFields() const { return keyFields_; }

private:
    friend class ClientDataset;
    Field(ClientDataset* ds, const QString& name, FieldType type, FieldKind kind);
    ClientDataset* ds_;
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int index_ = 0;
    int size_ = 0;
    int decimals_ = 0;
    int declaredDecimals_ = 0;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool refusesNegative_ = false;
    std::optional<Decimal> typedMaximum_;
    bool declared_ = false;   // defined by code (persistent) rather than from the query
    QString label_, displayFormat_, editMask_, origin_;
    ClientDataset* lookupDs_ = nullptr;
    QString keyFields_, lookupKeys_, lookupResult_;
};

// A read-only view of one row, handed to onUpdateError.
class RowView {
public:
    RowView(const ClientDataset* ds, const RowData* row) : ds_(ds), row_(row) {}
    fb::Value value(const QString& field) const;
    fb::Value oldValue(const QString& field) const;
    RowStatus status() const;
private:
    const ClientDataset* ds_;
    const RowData* row_;
};

// Formats a number with a display format such as "#,###.00", "#,##0.00", "#,###",
// "#.##%", "#,###.0000" ("," groups thousands, "." separates decimals, "0" forces a digit,
// "#" an optional one, "%" multiplies by 100; a second section after ";" formats the
// magnitude of negatives). An all-"#" format shows zero as empty text.
QString formatNumber(Decimal v, const QString& format);

// A display format read once, for formatting many values (formatNumber keeps the last few
// it read).
class NumberFormat {
public:
    explicit NumberFormat(QStringView format);
    QString operator()(Decimal v) const;
    // Every value shows the same number of decimals: with digits all of one width, a
    // value's text is then never narrower than that of a value of smaller magnitude.
    bool fixedDecimals() const;

private:
    struct Section {
        bool percent = false, group = false;
        int minInt = 0, minDec = 0, maxDec = 0;
    };
    static Section section(QStringView f);
    Section positive_, negative_;
    bool hasNegative_ = false;
};

// ---------------------------------------------------------------- client dataset
struct LocateOptions { bool caseInsensitive = false; bool partialKey = false; };
struct SortKey { QString field; bool descending = false; bool caseInsensitive = false; };

// A text as a literal of a filter expression: in quotes, every quote in it doubled, so
// typed text can only be a value compared with a field and never ends the literal:
//   d.setFilter(QStringLiteral("NOMBRE = ") + ds::filterLiteral(typed));
QString filterLiteral(const QString& text);

// A label's text as a caption in messages: "&" marks and a closing ":" dropped.
QString plainCaption(const QString& caption);

class ClientDataset : public QObject {
    Q_OBJECT
public:
    explicit ClientDataset(QObject* parent = nullptr, const QString& objectName = {});
    // Over a query: the owner, the name, the database and the command text in one call.
    ClientDataset(QObject* parent, const QString& objectName, fb::Database* db, const QString& sql = {});
    ~ClientDataset() override;

    // ---- source
    void setDatabase(fb::Database* db);
    fb::Database* database() const;
    // SELECT (or a selectable procedure "SELECT * FROM PROC(:X)") with named parameters;
    // may be replaced at run time while closed. A detail's parameters are named after
    // master fields and bound from the master row.
    void setCommandText(const QString& sql);
    QString commandText() const;
    // Parameters by name (without ':'). Text passed for a numeric parameter that is empty
    // or not a number gives an empty result instead of an error; any other value the
    // database cannot convert (text too long, a character outside ISO8859_1, a number out
    // of range) fails the open.
    void setParam(const QString& name, const fb::Value& v);
    fb::Value param(const QString& name) const;
    void clearParams();
    // Table written by applyUpdates (default: the table most data columns come from) and
    // its key fields (default: its primary key, read from the database).
    void setUpdateTable(const QString& table);
    QString updateTable() const;
    void setKeyFields(const QString& fields);   // ";"-separated
    QStringList keyFields() const;
    // Name given to onUpdateError (default: the update table).
    void setSourceName(const QString& name);
    QString sourceName() const;
    // Rows read per fetch; <= 0 reads everything at open.
    void setPacketSize(int n);
    int packetSize() const;

    // ---- fields (define before open; data fields missing from the query fail the open;
    // query columns not defined are added after the defined fields)
    Field& addField(const QString& name, FieldType type, int size = 0);
    Field& addDecimalField(const QString& name, int decimals) {
        return addField(name, FieldType::Decimal).setDecimals(decimals);
    }
    Field& addCalcField(const QString& name, FieldType type, int size = 0);
    Field& addInMemoryField(const QString& name, FieldType type, int size = 0);
    Field& addLookupField(const QString& name, FieldType type, ClientDataset* source,
                          const QString& keyFields, const QString& lookupKeyFields,
                          const QString& resultField, int size = 0);
    void clearFields();    // while closed
    int fieldCount() const;
    Field& field(int index) const;
    Field& field(const QString& name) const;     // throws FieldNotFound
    Field* findField(const QString& name) const; // case-insensitive; nullptr when absent
    Field& operator[](const QString& name) const { return field(name); }
    QStringList fieldNames() const;
    // The caption a view shows the field `field` under, for messages (Field::caption): kept
    // by name, so it may be given before the field is read and outlives a reopening. The
    // first caption given stays; "&" marks and a closing ":" are dropped.
    void setFieldCaption(const QString& field, const QString& caption);
    QString fieldCaption(const QString& field) const;   // "" when no view gave one

    // ---- nested details
    // Makes this dataset a detail of `master`: each master row owns its own detail rows,
    // read lazily by this dataset's command text with parameters bound from the master row.
    // masterFields/detailFields are the link (";"-separated, same order); a new detail row
    // takes the master's link values, and at save every detail row takes them again (the
    // master's key may have changed, e.g. id 0 -> new id).
    void setMaster(ClientDataset* master, const QString& masterFields, const QString& detailFields = {});
    ClientDataset* master() const;
    const std::vector<ClientDataset*>& details() const;
    // Deleting a master row deletes its details in the same save (default). When off, a
    // master row with details cannot be deleted (MasterHasDetails).
    void setCascadeDeletes(bool v);
    // A detail row started under a row of this dataset that is being inserted posts that row
    // first, its before-post and required checks included, and a refusal stops the detail
    // row (default). When off, the row stays in insert while detail rows gather under it:
    // its checks wait for its own post, and its detail rows take its link values again when
    // each is posted and when it is.
    void setPostsForDetails(bool v);

    // ---- lifecycle
    void open();
    void close();
    bool isActive() const;
    // In-memory dataset over the fields defined so far: active, empty, no database.
    void createDataSet();
    // Re-reads the rows keeping the current row's key (no pending changes allowed).
    void refresh();
    // Runs the command text as a statement (INSERT/UPDATE/DELETE/EXECUTE ...) with the
    // parameters; returns the rows affected. Own transaction, committed.
    int execute();
    // Opens `sql` / executes `sql` with bound parameters (scratch dataset use).
    void openSql(const QString& sql, const std::vector<std::pair<QString, fb::Value>>& params = {});
    int execSql(const QString& sql, const std::vector<std::pair<QString, fb::Value>>& params = {});

    // ---- fetching
    bool canFetchMore() const;
    int fetchMore();      // one packet; returns rows read
    void fetchAll();

    // ---- cursor (rows of the current view: filtered and sorted)
    void first();
    void last();          // fetches the rest
    bool next();          // false (and eof()) past the last row; fetches the next packet
    bool prior();
    bool eof() const;
    bool bof() const;
    int recNo() const;        // 0-based; -1 when empty
    void setRecNo(int row);
    int recordCount() const { return rowCount(); }
    bool isEmpty() const { return rowCount() == 0; }

    // ---- states and editing
    State state() const;
    bool isEditing() const;
    void edit();
    void insert();        // new row before the current one
    void append();        // new row at the end
    void post();          // throws ds::Abort when a before-post handler abandons silently
    bool tryPost();       // post(); false instead of ds::Abort
    void cancel();        // the current row's edit or insert
    void remove();        // deletes the current row (and, in the log, its details)
    void checkBrowseMode();   // posts a pending edit/insert
    void cancelUpdates(); // forgets every pending change of this dataset and its details
    bool hasChanges() const;
    int changeCount() const;
    RowStatus rowStatus() const;

    // ---- locate
    bool locate(const QString& fields, const std::vector<fb::Value>& values, LocateOptions opt = {});
    bool locate(const QString& field, const fb::Value& value, LocateOptions opt = {}) {
        return locate(field, std::vector<fb::Value>{value}, opt);
    }
    // Value of resultField in the first row matching, without moving; NULL when none.
    fb::Value lookup(const QString& keyFields, const std::vector<fb::Value>& values,
                     const QString& resultField) const;

    // ---- bookmarks
    using Bookmark = quint64;  // 0 = none
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b) const;

    // ---- filter and sort
    // Expression over the row: = <> < > <= >= AND OR NOT ( ) 'text' numbers NULL, IS [NOT]
    // NULL, + - * /, field names case-insensitive. Takes effect while filtered() is on.
    // Typed text goes into an expression only through filterLiteral (below).
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    std::function<bool(ClientDataset&)> onFilterRecord;   // extra per-row filter
    void refilter();      // re-applies filter and sort (after onFilterRecord's inputs changed)
    void setSort(const std::vector<SortKey>& keys);
    void setIndexFieldNames(const QString& fields);   // "A;B" ascending
    std::vector<SortKey> sort() const;

    // ---- aggregates over the rows of the view (NULL over zero rows)
    void addAggregate(const QString& name, const QString& expression);  // "SUM(FCDE_TOTAL)"
    fb::Value aggregate(const QString& name) const;
    fb::Value evaluateAggregate(const QString& expression) const;
    QStringList aggregateNames() const;

    // ---- apply
    // Sends the pending changes of this dataset and its details (parents before children on
    // insert/update, children before parents on delete) in one read-committed transaction.
    // maxErrors 0: all or nothing (first error rolls back, everything stays pending);
    // -1: every failing row is reported and stays pending, the rest is written; n > 0:
    // rolled back when more than n rows fail. Returns the number of failing rows.
    int applyUpdates(int maxErrors = 0);

    // ---- change rules
    void suspendRules();
    void resumeRules();
    bool rulesSuspended() const;
    // With `on` (off by default) a change rule that fails (any error but ds::Abort) takes
    // the row back to what it held before the assignment, so that no figure it had worked
    // out so far stays; and the outermost assignment of this dataset reports a figure its
    // rules could not hold (std::overflow_error) as a refusal of the value assigned, naming
    // the field (DatasetError, Conversion): what a grid cell or a Form shows, keeping the
    // text typed for correction.
    void setRulesAtomic(bool on);
    bool rulesAtomic() const;

    // While rowChanged reports the assignment of one field of the current row, that field
    // (its change rule has not run yet); nullptr while it reports anything else (a post, a
    // cancelled edit: any field of the row may differ). Lets a listener refresh only what
    // shows that field.
    const Field* changedField() const;

    // ---- random access for views (grid kit)
    int rowCount() const;
    fb::Value value(int row, int column) const;
    QString displayText(int row, int column) const;
    RowStatus rowStatus(int row) const;
    Bookmark bookmarkAt(int row) const;
    // Writes one field of a row by index: moves to the row, puts it in edit, assigns.
    void setValueAt(int row, int column, const fb::Value& v);

    // ---- events
    std::function<void(ClientDataset&)> afterOpen, beforeClose;
    std::function<void(ClientDataset&)> beforeInsert;   // throw to refuse
    std::function<void(ClientDataset&)> onNewRecord;    // defaults of a new row
    std::function<void(ClientDataset&)> afterInsert;
    std::function<void(ClientDataset&)> onEdit;         // before a row goes to edit; throw to refuse
    std::function<void(ClientDataset&)> beforePost;     // throw ds::Abort (after cancel()) or refuse
    std::function<void(ClientDataset&)> afterPost;
    std::function<void(ClientDataset&)> beforeCancel, afterCancel;
    std::function<void(ClientDataset&)> beforeDelete, afterDelete;
    std::function<void(ClientDataset&)> beforeScroll, afterScroll;
    std::function<void(ClientDataset&)> onCalcFields;   // assign calculated fields of the row
    std::function<void(ClientDataset&)> beforeFetch, afterFetch;   // per packet
    std::function<ErrorAction(ClientDataset&, const DatasetError&, ErrorOp)> onError;
    // Runs in applyUpdates' transaction before any row is written (root dataset only):
    // locks the save must hold before it writes, and the checks made under them. An
    // exception rolls back, leaves the changes pending and passes on.
    std::function<void(fb::Transaction&)> beforeWrite;
    // Runs in applyUpdates' transaction after the rows were written, before the commit
    // (root dataset only): statements that must be stored with the rows or not at all. An
    // exception rolls everything back, leaves the changes pending and passes on.
    std::function<void(fb::Transaction&)> beforeCommit;
    std::function<UpdateAction(ClientDataset&, const RowView&, const DatasetError&, UpdateKind,
                               const QString& sourceName)> onUpdateError;

signals:
    // Notifications sent after the change (rows are indexes of the view). A fetch that
    // adds rows to a non-empty view sends rowsInserted; opening, filtering, sorting and
    // reloading details send dataReset.
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void dataReset();
    void currentRowChanged(int row);
    void stateChanged(ds::State state);

private:
    friend class Field;
    friend struct ApplyRun;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// RAII: suspends a dataset's change rules while code writes several fields.
class RulesSuspended {
public:
    explicit RulesSuspended(ClientDataset& d) : d_(d) { d_.suspendRules(); }
    ~RulesSuspended() { d_.resumeRules(); }
    RulesSuspended(const RulesSuspended&) = delete;
    RulesSuspended& operator=(const RulesSuspended&) = delete;
private:
    ClientDataset& d_;
};

// ---------------------------------------------------------------- stored procedure
// Executable procedure: inputs and outputs by name ("ID").
class StoredProc : public QObject {
    Q_OBJECT
public:
    explicit StoredProc(QObject* parent = nullptr, const QString& objectName = {});
    void setDatabase(fb::Database* db) { db_ = db; }
    fb::Database* database() const { return db_; }
    void setProcedureName(const QString& name) { name_ = name; }
    QString procedureName() const { return name_; }
    void setParam(const QString& name, const fb::Value& v);   // input
    fb::Value param(const QString& name) const;                // input or output
    void clearParams() { inputs_.clear(); outputs_.clear(); }
    // Runs in a transaction of its own, committed; or in `tr`.
    void execProc();
    void execProc(fb::Transaction& tr);
private:
    fb::Database* db_ = nullptr;
    QString name_;
    std::vector<std::pair<QString, fb::Value>> inputs_, outputs_;
};

// ---------------------------------------------------------------- configuration hook
// What a data module applies to every client dataset that a window or data module holds.
struct DatasetConfig {
    int packetSize = 1000;
    std::function<void(ClientDataset&)> beforeFetch, afterFetch;
    std::function<ErrorAction(ClientDataset&, const DatasetError&, ErrorOp)> onError;
    std::function<UpdateAction(ClientDataset&, const RowView&, const DatasetError&, UpdateKind,
                               const QString& sourceName)> onUpdateError;
};
// Walks owner's children (recursively) and configures every ClientDataset found.
void configureDatasets(QObject* owner, const DatasetConfig& config);

// The program's captions of columns, by column name, asked by Field::caption for a field
// that has none of its own; an empty answer (or the name itself) means none. Empty
// function: none asked.
void setCaptionSource(std::function<QString(const QString& column)> source);

} // namespace ds
