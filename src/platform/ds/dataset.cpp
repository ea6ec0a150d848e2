// Client dataset: opening, fetching, cursor, states, editing, filter, sort, locate.
#include "platform/ds/dataset_internal.h"
#include "platform/fb/fb_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace ds {

// Ids come from one counter shared by every dataset. The first is 1, which leaves 0 free to mean
// "no bookmark" in bookmarkAt() and gotoBookmark(). They grow in creation order, and revert()
// relies on that to put rows back in their reading order.
quint64 nextRowId() {
    static quint64 next = 0;
    return ++next;
}

namespace {

// Blank entries are dropped and names trimmed, so " ID ; ;NAME;" gives ID and NAME. Callers pair
// master and detail names by position, so a dropped entry shifts the ones after it.
QStringList splitNames(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(u';', Qt::SkipEmptyParts)) {
        QString t = s.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// An integer column with a scale holds a decimal number, so it becomes a Decimal field. A plain
// integer column has scale 0 and stays Integer.
FieldType typeOf(const fb::Column& c) {
    switch (c.type) {
    case fb::Type::Integer: return c.scale > 0 ? FieldType::Decimal : FieldType::Integer;
    case fb::Type::Numeric: return FieldType::Decimal;
    case fb::Type::Text: return FieldType::Text;
    case fb::Type::TextBlob: return FieldType::Memo;
    case fb::Type::Blob: return FieldType::Blob;
    case fb::Type::Date: return FieldType::Date;
    case fb::Type::Time: return FieldType::Time;
    case fb::Type::Timestamp: return FieldType::Timestamp;
    case fb::Type::Boolean: return FieldType::Boolean;
    case fb::Type::Double: return FieldType::Float;
    default: return FieldType::Text;
    }
}

// The match is strict: an Integer value arriving for a Decimal field, or Text for a Memo, counts
// as different. readRow() then converts the value before storing it.
bool sameType(FieldType f, fb::Type t) {
    switch (f) {
    case FieldType::Integer: return t == fb::Type::Integer;
    case FieldType::Decimal: return t == fb::Type::Numeric;
    case FieldType::Text: return t == fb::Type::Text;
    case FieldType::Memo: return t == fb::Type::TextBlob;
    case FieldType::Date: return t == fb::Type::Date;
    case FieldType::Time: return t == fb::Type::Time;
    case FieldType::Timestamp: return t == fb::Type::Timestamp;
    case FieldType::Blob: return t == fb::Type::Blob;
    case FieldType::Boolean: return t == fb::Type::Boolean;
    case FieldType::Float: return t == fb::Type::Double;
    }
    return false;
}

// Text bound to a numeric parameter that is empty or holds no number: what an id typed as
// text that is not a number asks for, which is no row.
bool textWithoutNumberForNumeric(const fb::Statement& st) {
    // At least one digit is required, so empty text does not match. "12", " -3.5 ", "5.", ".5" and
    // "1e3" match; "12a" and "1,5" do not.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const std::vector<fb::Column>& params = st.params();
    for (int i = 0; i < st.paramCount() && size_t(i) < params.size(); ++i) {
        const fb::Type t = params[size_t(i)].type;
        if (t != fb::Type::Integer && t != fb::Type::Numeric && t != fb::Type::Double) continue;
        const fb::Value v = st.boundValue(i);
        // Only values bound as text are tested; one that is no number is enough for open() to skip
        // the execution and show no rows.
        if (v.type() == fb::Type::Text && !number.match(v.toString()).hasMatch()) return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- construction
ClientDataset::ClientDataset(QObject* parent, const QString& objectName) : QObject(parent), d(std::make_unique<Impl>(this)) {
    if (!objectName.isEmpty()) setObjectName(objectName);
}

// Nothing is prepared or read here. The connection and the text are only kept until open() or
// execute() uses them.
ClientDataset::ClientDataset(QObject* parent, const QString& objectName, fb::Database* db, const QString& sql)
    : ClientDataset(parent, objectName) {
    d->db = db;
    d->commandText = sql;
}

// Both directions of the master link are cut: this dataset leaves its master's list, and its own
// details forget it. Without this, either side would keep a pointer to a destroyed object.
ClientDataset::~ClientDataset() {
    if (d->master) {
        auto& v = d->master->d->details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    for (ClientDataset* det : d->details) {
        // its rows belonged to our rows
        Impl& dd = *det->d;
        dd.master = nullptr;
        // The row set shown by a detail lives inside one of this dataset's rows, which are about
        // to be freed, so the pointer and the view built on it have to go.
        dd.rs = nullptr;
        dd.view.clear();
        dd.cur = -1;
        // The state is written directly, not through setState(), so no stateChanged signal goes
        // out while the master is being destroyed.
        dd.state = State::Inactive;
    }
}

ClientDataset* ClientDataset::Impl::root() {
    ClientDataset* r = q;
    while (r->d->master) r = r->d->master;
    return r;
}

void ClientDataset::setDatabase(fb::Database* db) { d->db = db; }
fb::Database* ClientDataset::database() const { return d->db; }
void ClientDataset::setCommandText(const QString& sql) { d->commandText = sql; }
QString ClientDataset::commandText() const { return d->commandText; }

// A leading colon is removed before the search, so ":ID" and "ID" name the same parameter. An
// existing value is replaced, otherwise the pair is appended.
void ClientDataset::setParam(const QString& name, const fb::Value& v) {
    QString n = name.startsWith(u':') ? name.mid(1) : name;
    if (fb::Value* p = findNamed(d->params, n)) *p = v;
    else d->params.emplace_back(n, v);
}

fb::Value ClientDataset::param(const QString& name) const {
    const fb::Value* p = findNamed(d->params, name.startsWith(u':') ? name.mid(1) : name);
    return p ? *p : fb::Value();
}

void ClientDataset::clearParams() { d->params.clear(); }
// The shape cache is emptied whenever the update table, the key fields or the field list changes,
// so nothing worked out for the earlier setting is used again.
void ClientDataset::setUpdateTable(const QString& table) {
    d->updateTable = table;
    d->shapeCache.clear();
}
QString ClientDataset::updateTable() const { return d->updateTable; }
void ClientDataset::setKeyFields(const QString& fields) {
    d->keyFields = splitNames(fields);
    d->shapeCache.clear();
}
QStringList ClientDataset::keyFields() const { return d->keyFields; }
void ClientDataset::setSourceName(const QString& name) { d->sourceName = name; }
QString ClientDataset::sourceName() const { return d->sourceName.isEmpty() ? d->updateTable : d->sourceName; }
void ClientDataset::setPacketSize(int n) { d->packetSize = n; }
int ClientDataset::packetSize() const { return d->packetSize; }

// ---------------------------------------------------------------- fields
Field& ClientDataset::Impl::newField(const QString& name, FieldType type, FieldKind kind, int size) {
    // A dataset without a master refuses new fields while open. A detail accepts them, so rows it
    // already holds may have fewer values than there are fields; rowValue() checks for that.
    if (active() && !master)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("No se pueden definir campos con el conjunto de datos %1 abierto").arg(q->objectName()));
    if (q->findField(name))
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 ya existe en %2").arg(name, q->objectName()), {name});
    auto f = std::unique_ptr<Field>(new Field(q, name, type, kind));
    f->declared_ = true;
    // For a Decimal field the size argument is the number of decimals, and 4 is used when none is
    // given. For the other types it is kept as the field's size.
    if (type == FieldType::Decimal) f->setDecimals(size > 0 ? size : 4);
    else f->size_ = size;
    // The index must equal the field's position in the list, because row values are stored and
    // read by it. It is taken before the push_back, when the list's size is still the new
    // position.
    f->index_ = int(fields.size());
    byName.clear();
    fields.push_back(std::move(f));
    if (kind == FieldKind::Calculated) hasCalc = true;
    return *fields.back();
}

Field& ClientDataset::addField(const QString& name, FieldType type, int size) {
    return d->newField(name, type, FieldKind::Data, size);
}
Field& ClientDataset::addCalcField(const QString& name, FieldType type, int size) {
    return d->newField(name, type, FieldKind::Calculated, size);
}
Field& ClientDataset::addInMemoryField(const QString& name, FieldType type, int size) {
    return d->newField(name, type, FieldKind::InMemory, size);
}
Field& ClientDataset::addLookupField(const QString& name, FieldType type, ClientDataset* source,
                                     const QString& keyFields, const QString& lookupKeyFields,
                                     const QString& resultField, int size) {
    return d->newField(name, type, FieldKind::Lookup, size).setLookup(source, keyFields, lookupKeyFields, resultField);
}

// The name cache holds raw pointers to the fields, so it is emptied together with them. An open
// dataset is refused because its rows are laid out by field index.
void ClientDataset::clearFields() {
    if (isActive()) throw DatasetError(ErrorKind::Invalid, QStringLiteral("No se pueden borrar los campos con el conjunto de datos abierto"));
    d->byName.clear();
    d->fields.clear();
    d->hasCalc = false;
}

int ClientDataset::fieldCount() const { return int(d->fields.size()); }
Field& ClientDataset::field(int index) const { return *d->fields.at(size_t(index)); }

// Hits are cached under the spelling asked for, so "id" and "ID" get an entry each, both pointing
// to the same field. Misses are not cached and scan the list again. Whoever replaces the field
// list must clear the cache.
Field* ClientDataset::findField(const QString& name) const {
    if (Field* f = d->byName.value(name)) return f;
    for (auto& f : d->fields)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0) {
            d->byName.insert(name, f.get());
            return f.get();
        }
    return nullptr;
}

Field& ClientDataset::field(const QString& name) const {
    if (Field* f = findField(name)) return *f;
    throw DatasetError(ErrorKind::FieldNotFound, QStringLiteral("%1: no se encontró el campo %2").arg(objectName(), name), {name});
}

// Turns a label's text into a plain caption. "&&" is parked as a control character so that
// removing the accelerator marks does not take it too, then comes back as one "&". "A && &B :"
// becomes "A & B".
QString plainCaption(const QString& caption) {
    QString c = caption;
    c.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    c.remove(u'&');
    c.replace(u'\x01', u'&');
    c = c.simplified();
    while (c.endsWith(u':')) c = c.chopped(1).trimmed();
    return c;
}

void ClientDataset::setFieldCaption(const QString& field, const QString& caption) {
    const QString c = plainCaption(caption);
    if (c.isEmpty()) return;
    const QString key = field.toUpper();
    // The first caption given to a field stays; later calls for the same field change nothing.
    // Keys are upper-cased, so the field name's case does not matter.
    if (!d->captions.contains(key)) d->captions.insert(key, c);
}

QString ClientDataset::fieldCaption(const QString& field) const {
    return d->captions.value(field.toUpper());
}

QStringList ClientDataset::fieldNames() const {
    QStringList out;
    for (auto& f : d->fields) out << f->name_;
    return out;
}

// Works out the field list for a query's columns, then two lists parallel to it: colIndex, the
// query column each field reads, and updCol, the table column it is written to. Fields move
// between lists by unique_ptr, so references to kept fields stay valid.
void ClientDataset::Impl::buildFields(const std::vector<fb::Column>& cols) {
    // Keep defined fields (and fields created by an earlier open that the query still has),
    // in their order; add the query's other columns after them.
    std::vector<std::unique_ptr<Field>> kept;
    // Grows in step with kept: each push to one has its push to the other. A field with no query
    // column (calculated, in-memory or lookup) gets -1, which readRow() skips.
    std::vector<int> colIdx;
    std::vector<bool> used(cols.size(), false);
    auto colOf = [&](const QString& name) {
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    };
    for (auto& f : fields) {
        int c = f->kind_ == FieldKind::Data ? colOf(f->name_) : -1;
        if (f->kind_ == FieldKind::Data && c < 0) {
            // A field declared by the program must be in the query, so its absence is an error. An
            // undeclared one was only made by an earlier open and is dropped quietly.
            if (f->declared_)
                throw DatasetError(ErrorKind::FieldNotFound,
                                   QStringLiteral("%1: no se encontró el campo %2").arg(q->objectName(), f->name_), {f->name_});
            continue;   // column of an earlier command text
        }
        if (c >= 0) {
            used[size_t(c)] = true;
            const fb::Column& col = cols[size_t(c)];
            // A declared text field with no size of its own takes the column's length; a size
            // given by the program is left alone.
            if (f->type_ == FieldType::Text && f->size_ == 0) f->size_ = col.length;
            // Fields created by an earlier open follow the new query: type, size, decimals and
            // required flag are taken again, since the same column name may now have another type.
            // Declared fields keep their own.
            if (!f->declared_) {
                f->type_ = typeOf(col);
                f->size_ = col.length;
                if (f->type_ == FieldType::Decimal) f->setDecimals(col.scale);
                f->required_ = !col.nullable;
            }
        }
        colIdx.push_back(c);
        kept.push_back(std::move(f));
    }
    // Columns no field has claimed get an undeclared field each, in query order, after the kept
    // ones.
    for (size_t i = 0; i < cols.size(); ++i) {
        if (used[i]) continue;
        const fb::Column& col = cols[i];
        auto f = std::unique_ptr<Field>(new Field(q, col.name, typeOf(col), FieldKind::Data));
        f->size_ = col.length;
        if (f->type_ == FieldType::Decimal) f->setDecimals(col.scale);
        f->required_ = !col.nullable;
        colIdx.push_back(int(i));
        kept.push_back(std::move(f));
    }
    // The kept fields may have new positions and others are gone, so the cached pointers are
    // dropped and the indexes renumbered below before anything looks a field up.
    byName.clear();
    shapeCache.clear();
    fields = std::move(kept);
    for (size_t i = 0; i < fields.size(); ++i) fields[i]->index_ = int(i);
    colIndex = colIdx;

    // Update table: the declared one, else the table most columns come from.
    if (updateTable.isEmpty()) {
        // Counts the columns of each relation; the strict comparison below keeps the first on a
        // tie, and the map is in name order. With ORDERS 3 and CLIENTS 3, CLIENTS wins. The choice
        // is stored in updateTable, so later builds no longer count.
        std::map<QString, int> counts;
        for (auto& c : cols)
            if (!c.relation.isEmpty()) ++counts[c.relation];
        int best = 0;
        for (auto& [rel, n] : counts)
            if (n > best) { best = n; updateTable = rel; }
    }
    bool anyFromTable = false;
    for (auto& c : cols)
        if (c.relation.compare(updateTable, Qt::CaseInsensitive) == 0) anyFromTable = true;
    // An empty name means the field has no column in the update table. An explicit origin wins;
    // next comes a column read from that table, under its table name when known. If no column of
    // the query comes from the table, each field's own name is used.
    updCol.assign(fields.size(), QString());
    for (size_t i = 0; i < fields.size(); ++i) {
        Field& f = *fields[i];
        int c = colIdx[i];
        if (f.kind_ != FieldKind::Data || c < 0) continue;
        const fb::Column& col = cols[size_t(c)];
        if (!f.origin_.isEmpty()) updCol[i] = f.origin_;
        else if (col.relation.compare(updateTable, Qt::CaseInsensitive) == 0) updCol[i] = col.field.isEmpty() ? col.name : col.field;
        else if (!anyFromTable) updCol[i] = f.name_;
    }
    metaReady = false;
}

// ---------------------------------------------------------------- values of rows
RowData* ClientDataset::Impl::currentRow() const {
    // While a calculation or filter handler runs, evalRow stands in for the cursor's row, so the
    // handler reads the row being worked on through the ordinary field calls without moving the
    // cursor.
    if (evalRow) return evalRow;
    if (cur >= 0 && cur < int(view.size())) return view[size_t(cur)];
    return nullptr;
}

fb::Value ClientDataset::Impl::rowValue(const RowData* row, int column) const {
    if (!row || column < 0 || column >= int(fields.size())) return {};
    const Field& f = *fields[size_t(column)];
    // Lookup values are not stored; they are searched on each read. The key values come through
    // this same method, so a key may itself be a lookup field. A key name with no field gives an
    // empty value.
    if (f.kind_ == FieldKind::Lookup) {
        if (!f.lookupDs_) return {};
        std::vector<fb::Value> keys;
        for (const QString& k : splitNames(f.keyFields_)) {
            Field* kf = q->findField(k);
            keys.push_back(kf ? rowValue(row, kf->index_) : fb::Value());
        }
        return f.lookupDs_->lookup(f.lookupKeys_, keys, f.lookupResult_);
    }
    // A row made before a field was added has fewer values than there are fields; the missing ones
    // read as empty.
    if (size_t(column) >= row->v.size()) return {};
    return row->v[size_t(column)];
}

fb::Value ClientDataset::Impl::fieldValue(const Field& f) const { return rowValue(currentRow(), f.index_); }

fb::Value ClientDataset::Impl::fieldOldValue(const Field& f) const {
    RowData* r = currentRow();
    if (!r) return {};
    // The oldest known value wins: orig holds the row as it was before its first posted change.
    // Only a row without one falls back to the backup of the current edit, and then to its present
    // value.
    if (r->orig) return (*r->orig)[size_t(f.index_)];
    if (state == State::Edit && !backup.empty()) return backup[size_t(f.index_)];
    return rowValue(r, f.index_);
}

fb::Value ClientDataset::value(int row, int column) const {
    if (row < 0 || row >= int(d->view.size())) return {};
    return d->rowValue(d->view[size_t(row)], column);
}

QString ClientDataset::displayText(int row, int column) const {
    if (column < 0 || column >= int(d->fields.size())) return {};
    return d->fields[size_t(column)]->format(value(row, column));
}

RowStatus ClientDataset::rowStatus(int row) const {
    if (row < 0 || row >= int(d->view.size())) return RowStatus::Unchanged;
    return d->view[size_t(row)]->status;
}

RowStatus ClientDataset::rowStatus() const { return rowStatus(d->cur); }

ClientDataset::Bookmark ClientDataset::bookmarkAt(int row) const {
    if (row < 0 || row >= int(d->view.size())) return 0;
    return d->view[size_t(row)]->id;
}

int ClientDataset::rowCount() const { return int(d->view.size()); }

// Order of an assignment: check that it is allowed, convert, store, recompute calculated fields,
// announce the change, then run the field's change rule. The rule therefore sees the new value and
// the new calculated fields.
void ClientDataset::Impl::assignField(Field& f, const fb::Value& v) {
    RowData* r = currentRow();
    // Inside onCalcFields, calculated and in-memory fields may be set without the dataset being in
    // edit state. Such a write returns right after storing: no signal, no rule, no further
    // calculation.
    const bool calcOk = inCalc && (f.kind_ == FieldKind::Calculated || f.kind_ == FieldKind::InMemory);
    if (f.kind_ == FieldKind::Lookup)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 no se puede modificar").arg(f.caption()), {f.name_});
    if (!calcOk) {
        if (f.kind_ == FieldKind::Calculated)
            throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 no se puede modificar").arg(f.caption()), {f.name_});
        if (!editing() || !r)
            throw DatasetError(ErrorKind::NotEditing,
                               QStringLiteral("%1 no está en modo de edición o inserción").arg(q->objectName()), {f.name_});
    }
    fb::Value cv = f.convert(v);   // throws before anything changes
    const bool rule = !calcOk && f.onChange && rulesSuspended == 0;
    std::vector<fb::Value> before;
    QString assigned;
    // The snapshot is taken before the new value goes in, so undoing a failed rule also takes back
    // the assignment that started it.
    if (rule && rulesAtomic) {
        before = r->v;
        assigned = cv.toString();
    }
    r->v[size_t(f.index_)] = std::move(cv);
    if (calcOk) return;
    if (hasCalc) computeCalc(r);
    rowChanged(cur, &f);
    if (!rule) return;
    if (!rulesAtomic) {
        f.onChange(f);
        return;
    }
    // The row is remembered by id, not by pointer: the rule may cancel or post, and the row it
    // started on may be freed by then.
    const quint64 id = r->id;
    const bool outermost = rulesRunning == 0;
    // Counts the rules running one inside another. The destructor brings the count down while an
    // exception unwinds too, so it is right again before the handlers below run.
    struct Running {
        int& n;
        explicit Running(int& x) : n(x) { ++n; }
        ~Running() { --n; }
    };
    try {
        Running running(rulesRunning);
        f.onChange(f);
    } catch (const Abort&) {
        // An Abort passes through with the row left as it stands: the values the rule had set so
        // far are not taken back.
        throw;
    } catch (...) {
        // Back to the row as it was, when the rule left it where it was (a rule that
        // posted, cancelled or moved on took the row elsewhere itself).
        RowData* now = currentRow();
        if (editing() && now && now->id == id) {
            now->v = std::move(before);
            if (hasCalc) computeCalc(now);
            rowChanged(cur, nullptr);
        }
        // Only the outermost assignment words the message. If setting A runs a rule that sets B,
        // and B's rule overflows, B restores its snapshot and rethrows; A then restores its own
        // and names the value given to A, the one the caller knows.
        if (!outermost) throw;
        // Rethrowing inside a second try picks out the overflow by its type. Another exception
        // leaves this block unchanged, with its own type and message.
        try {
            throw;
        } catch (const std::overflow_error&) {
            throw DatasetError(ErrorKind::Conversion,
                               QStringLiteral("'%1' no es un valor válido para el campo %2: las cifras que resultan "
                                              "de él exceden las que se pueden registrar.")
                                   .arg(assigned, f.caption()),
                               {f.name_});
        }
    }
}

void ClientDataset::Impl::computeCalc(RowData* row) {
    // The inCalc test stops recursion: an assignment made by the handler can ask for the
    // calculation again through assignField().
    if (!hasCalc || !q->onCalcFields || inCalc) return;
    // Calculated fields are emptied first, so one the handler leaves unset does not keep its
    // earlier value. In-memory fields are not touched and keep theirs.
    for (auto& f : fields)
        if (f->kind_ == FieldKind::Calculated) row->v[size_t(f->index_)] = fb::Value();
    // The previous evalRow is put back rather than nulled, because a calculation can run while
    // another row is already being evaluated, as in a filter handler. The catch block restores
    // both fields, since a flag left on would stop later calculations.
    RowData* saved = evalRow;
    evalRow = row;
    inCalc = true;
    try {
        q->onCalcFields(*q);
    } catch (...) {
        evalRow = saved;
        inCalc = false;
        throw;
    }
    evalRow = saved;
    inCalc = false;
}

void ClientDataset::Impl::rowChanged(int row, const Field* field) {
    // Keeps the changed field readable through changedField() while the signal runs. A null field
    // means the row as a whole. The guard restores the outer value, since a slot may change
    // another field and come back here.
    const Field* outer = std::exchange(notifying, field);
    struct Restore {
        const Field*& slot;
        const Field* was;
        ~Restore() { slot = was; }
    } restore{notifying, outer};
    emit q->rowChanged(row);
}

// ---------------------------------------------------------------- open / close
void ClientDataset::Impl::setState(State s) {
    if (state == s) return;
    state = s;
    emit q->stateChanged(s);
}

// A parameter is filled from the master row when a field is found for it there, otherwise from the
// dataset's own parameters, otherwise with an empty value. Old bindings are cleared first, so
// nothing of the previous master row stays.
void ClientDataset::Impl::bindParams(fb::Statement& stmt, const RowData* masterRow) const {
    stmt.clearBindings();
    for (const QString& name : stmt.paramNames()) {
        bool found = false;
        fb::Value v;
        if (masterRow && master) {
            QString mname = name;
            // An exact match is tried first; the loop then ignores case. A detail field name leads
            // to the master field at the same position: with master field ID and detail field
            // ORDER_ID, parameter ORDER_ID takes the master's ID. Other parameters look for a
            // master field of their own name.
            int li = int(detailFields.indexOf(name, 0));
            if (li < 0) {
                for (int i = 0; i < detailFields.size(); ++i)
                    if (detailFields[i].compare(name, Qt::CaseInsensitive) == 0) li = i;
            }
            if (li >= 0 && li < masterFields.size()) mname = masterFields[li];
            if (Field* mf = master->findField(mname)) { v = master->d->rowValue(masterRow, mf->index_); found = true; }
        }
        if (!found) {
            if (const fb::Value* p = findNamed(params, name)) v = *p;
        }
        stmt.bind(name, v);
    }
}

void ClientDataset::open() {
    if (isActive()) return;
    // A detail opens only under an open master and reads its rows through it. With the master
    // closed nothing happens here; the master's own open() opens its details later.
    if (d->master) {
        if (d->master->isActive()) {
            d->openDetail();
            d->master->d->syncDetails();
        }
        return;
    }
    if (!d->db) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    d->own = RowSet();
    d->rs = &d->own;
    d->st = std::make_unique<fb::Statement>(*d->db, d->commandText);
    d->buildFields(d->st->columns());
    // Set before executing, and turned off only after a select has run. When the execution is
    // skipped for a text that is no number, the dataset opens with its fields and no rows.
    d->fetchDone = true;
    d->pendingRow = false;
    // A select reads in the connection's shared read transaction, unless it turned out to
    // write (a selectable procedure storing rows): then it runs where it may, as it will
    // from then on.
    bool shared = d->st->isSelect() && d->writerText != d->commandText && fb::readShareable(d->commandText);
    // Returns false in one case only: the shared read transaction refused a write. Other database
    // errors leave as DatasetError, and the caller repeats the run in a transaction of its own.
    auto run = [&] {
        try {
            d->bindParams(*d->st, nullptr);
            // An id typed as text that is not a number finds no row; any other value the
            // database cannot take is an error.
            if (!textWithoutNumberForNumeric(*d->st)) {
                d->tr = shared ? fb::readTransaction(*d->db) : std::make_unique<fb::Transaction>(*d->db);
                d->st->execute(*d->tr);
                d->fetchDone = !d->st->isSelect();
            }
        } catch (const fb::Error& e) {
            d->tr.reset();
            if (shared && fb::refusedWrite(e.gdscode())) return false;
            throw DatasetError::fromDb(e);
        }
        return true;
    };
    if (!run()) {
        // The text is remembered so that later opens of the same command go straight to their own
        // transaction. With shared off, the second run cannot return false.
        d->writerText = d->commandText;
        shared = false;
        run();
    }
    d->own.loaded = true;
    d->view.clear();
    d->cur = -1;
    d->setState(State::Browse);
    try {
        d->fetchPacket(false);   // announced below
    } catch (const DatasetError& e) {
        // A selectable procedure may run into its first write only when rows are fetched, after
        // the execution itself succeeded. The rows read so far are thrown away and the query
        // starts again; no dataReset has been emitted yet.
        if (!shared || !fb::refusedWrite(e.gdscode())) throw;
        // Refused at its first rows: nothing of them was shown yet.
        d->writerText = d->commandText;
        d->tr.reset();
        d->own.rows.clear();
        d->view.clear();
        d->pendingRow = false;
        d->fetchDone = true;
        shared = false;
        run();
        d->fetchPacket(false);
    }
    emit dataReset();
    // Details must be open before moveTo(), because syncDetails() passes over inactive ones and
    // they would start without rows.
    for (ClientDataset* det : d->details) det->d->openDetail();
    d->moveTo(d->view.empty() ? -1 : 0);
    // moveTo() clears both end flags when there are rows, so they are set after it.
    d->bof = true;
    d->eof = d->view.empty();
    if (afterOpen) afterOpen(*this);
}

void ClientDataset::Impl::openDetail() {
    if (active()) return;
    // With a command text the statement is prepared once here and executed again for each master
    // row by loadDetailRows(). Without one, the detail keeps the fields it was given and its rows
    // live in memory only.
    if (!commandText.isEmpty()) {
        fb::Database* base = db ? db : master->database();
        if (!base) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(q->objectName()));
        db = base;
        detailSt = std::make_unique<fb::Statement>(*base, commandText);
        buildFields(detailSt->columns());
    } else {
        colIndex.assign(fields.size(), -1);
        updCol.assign(fields.size(), QString());
    }
    // No rows are attached yet; the master's next syncDetails() does that. Details further down
    // open in the same way.
    rs = nullptr;
    view.clear();
    cur = -1;
    setState(State::Browse);
    for (ClientDataset* det : details) det->d->openDetail();
}

// Opens the dataset in memory on the fields already defined. Column indexes of -1 and a row set
// marked as loaded mean that nothing is ever read from a query. Rows of an earlier open are
// discarded by close().
void ClientDataset::createDataSet() {
    if (d->master) { d->openDetail(); return; }
    close();
    d->own = RowSet();
    d->own.loaded = true;
    d->rs = &d->own;
    d->colIndex.assign(d->fields.size(), -1);
    d->updCol.assign(d->fields.size(), QString());
    d->view.clear();
    d->cur = -1;
    d->eof = d->bof = true;
    d->setState(State::Browse);
    emit dataReset();
    for (ClientDataset* det : d->details) det->d->openDetail();
    d->syncDetails();
    if (afterOpen) afterOpen(*this);
}

void ClientDataset::close() {
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    for (ClientDataset* det : d->details) det->close();
    // An edit in progress is dropped with its backup: close() does not post it and runs no cancel
    // handlers. Posted changes that were not saved go too, with the row set below.
    d->backup.clear();
    d->evalRow = nullptr;
    // The statements are released before the transaction they read in is ended. A failed commit is
    // ignored so that closing always completes.
    d->st.reset();
    d->detailSt.reset();
    if (d->tr) {
        try { d->tr->commit(); } catch (...) {}
        d->tr.reset();
    }
    d->stmtCache.clear();
    d->shapeCache.clear();
    d->view.clear();
    d->rs = nullptr;
    d->own = RowSet();
    d->cur = -1;
    d->eof = d->bof = true;
    d->fetchDone = true;
    d->setState(State::Inactive);
    emit dataReset();
}

bool ClientDataset::isActive() const { return d->active(); }

void ClientDataset::refresh() {
    if (d->master) throw DatasetError(ErrorKind::Invalid, QStringLiteral("Refresque el conjunto de datos maestro"));
    if (!isActive()) return;
    // Posts a pending edit first; hasChanges() then sees it, and the refresh is refused rather
    // than losing the change.
    checkBrowseMode();
    if (hasChanges())
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1: grabe o cancele los cambios antes de refrescar").arg(objectName()));
    QStringList keys = d->keyFields;
    std::vector<fb::Value> vals;
    if (keys.isEmpty()) {
        // Without key fields set by the program, prepareUpdate() is given the chance to find them.
        // A failure there does not stop the refresh; it only leaves the position to be restored by
        // row number.
        try { d->prepareUpdate(); keys = d->keyFields; } catch (...) {}
    }
    for (const QString& k : keys) vals.push_back(findField(k) ? field(k).value() : fb::Value());
    int oldRec = d->cur;
    close();
    open();
    // Returns to the row with the same key. If there is no key or the row is gone, the old number
    // is used, held to the last row: from row 7, with 5 rows left, it goes to row 4.
    if (!keys.isEmpty() && !vals.empty() && !locate(keys.join(u';'), vals)) setRecNo(std::min(oldRec, rowCount() - 1));
}

// Runs the command on a statement of its own, so rows, cursor and state of the dataset are left
// alone.
int ClientDataset::execute() {
    if (!d->db) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    try {
        fb::Statement st(*d->db, d->commandText);
        d->bindParams(st, nullptr);
        return st.execute();
    } catch (const fb::Error& e) {
        throw DatasetError::fromDb(e);
    }
}

// Replaces the whole parameter list rather than adding to it. Names lose their leading colon here
// because they do not pass through setParam(), while the searches are made without it.
void ClientDataset::openSql(const QString& sql, const std::vector<std::pair<QString, fb::Value>>& params) {
    close();
    d->commandText = sql;
    d->params = params;
    for (auto& p : d->params) if (p.first.startsWith(u':')) p.first.remove(0, 1);
    open();
}

int ClientDataset::execSql(const QString& sql, const std::vector<std::pair<QString, fb::Value>>& params) {
    close();
    d->commandText = sql;
    d->params = params;
    for (auto& p : d->params) if (p.first.startsWith(u':')) p.first.remove(0, 1);
    return execute();
}

// ---------------------------------------------------------------- fetching
std::unique_ptr<RowData> ClientDataset::Impl::readRow(fb::Statement& stmt) {
    auto r = std::make_unique<RowData>();
    r->id = nextRowId();
    const size_t n = fields.size();
    r->v.resize(n);
    for (size_t i = 0; i < n; ++i) {
        int c = colIndex[i];
        if (c < 0) continue;
        fb::Value v = stmt.value(c);
        const Field& f = *fields[i];
        if (!v.isNull() && !sameType(f.type_, v.type())) {
            // A value that cannot be converted is stored as the database gave it, so one odd value
            // does not stop the whole read.
            try { v = f.convert(v); } catch (const DatasetError&) {}
        }
        r->v[i] = std::move(v);
    }
    // Runs last, because the calculation handler reads the other fields of this row.
    if (hasCalc) computeCalc(r.get());
    return r;
}

// Details always answer false: loadDetailRows() reads their rows whole. The answer is also false
// during a fetch, so a handler called by it cannot start a second one on the same statement.
bool ClientDataset::canFetchMore() const { return isActive() && !d->master && !d->fetchDone && !d->fetching; }

// Reads up to packetSize rows, or the rest when it is 0 or less, and then looks one row ahead.
// With a packet of 2 and 3 rows, the first call reads two and finds the third waiting; the second
// call reads it without calling next() again, and then meets the end.
int ClientDataset::Impl::fetchPacket(bool announce) {
    if (fetchDone || !st || fetching) return 0;
    struct Reading {
        bool& f;
        explicit Reading(bool& b) : f(b) { f = true; }
        ~Reading() { f = false; }
    } reading(fetching);
    if (q->beforeFetch) q->beforeFetch(*q);
    const int limit = packetSize > 0 ? packetSize : INT_MAX;
    const int firstNew = int(view.size());
    int n = 0;
    // Without an active filter or a sort the new rows just go at the end of the view. Otherwise
    // their place is unknown and the whole view is rebuilt after the packet.
    const bool plainView = !(filtered && (!filterExpr.isEmpty() || q->onFilterRecord)) && sort.empty();
    try {
        while (n < limit) {
            if (!pendingRow && !st->next()) { fetchDone = true; break; }
            pendingRow = false;
            auto row = readRow(*st);
            // The view takes the raw pointer before ownership moves to the row set. The row itself
            // does not move when that vector grows, so view pointers stay good until the row is
            // erased.
            if (plainView) view.push_back(row.get());
            own.rows.push_back(std::move(row));
            ++n;
        }
        if (!fetchDone) {
            // Looking ahead settles whether the end was reached, so canFetchMore() does not
            // promise a row that is not there. The statement stays on the found row, and
            // pendingRow tells the next call not to advance past it.
            if (st->next()) pendingRow = true;
            else fetchDone = true;
        }
    } catch (const fb::Error& e) {
        if (q->afterFetch) q->afterFetch(*q);
        throw DatasetError::fromDb(e);
    }
    // The transaction is ended as soon as the last row is read, not held until close().
    if (fetchDone && tr) {
        try { tr->commit(); } catch (...) {}
        tr.reset();
    }
    if (plainView) {
        if (announce && firstNew == 0) emit q->dataReset();
        else if (announce && int(view.size()) > firstNew) emit q->rowsInserted(firstNew, int(view.size()) - 1);
    } else {
        // Passing the current row keeps the cursor on it, though its number may change as new rows
        // sort in before it.
        rebuildView(currentRow());
        if (announce) emit q->dataReset();
    }
    if (q->afterFetch) q->afterFetch(*q);
    return n;
}

int ClientDataset::fetchMore() {
    if (!canFetchMore()) return 0;
    return d->fetchPacket();
}

void ClientDataset::fetchAll() {
    while (canFetchMore()) d->fetchPacket();
}

// ---------------------------------------------------------------- details
void ClientDataset::setMaster(ClientDataset* master, const QString& masterFields, const QString& detailFields) {
    if (d->master) {
        auto& v = d->master->d->details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    d->master = master;
    d->masterFields = splitNames(masterFields);
    d->detailFields = detailFields.isEmpty() ? d->masterFields : splitNames(detailFields);
    if (d->master) {
        // The slot is this detail's position in the master's list and tells which row set of each
        // master row is its own, so it is taken before the detail is added.
        d->detailSlot = int(d->master->d->details.size());
        d->master->d->details.push_back(this);
    }
}

ClientDataset* ClientDataset::master() const { return d->master; }
const std::vector<ClientDataset*>& ClientDataset::details() const { return d->details; }
void ClientDataset::setCascadeDeletes(bool v) { d->cascadeDeletes = v; }
void ClientDataset::setPostsForDetails(bool v) { d->postsForDetails = v; }

void ClientDataset::Impl::loadDetailRows(RowSet& target, const RowData* masterRow) {
    // Marked before reading, so that a row set with no rows is not asked for again. A master row
    // still to be inserted has nothing stored under it, and its set is left empty without a query.
    target.loaded = true;
    if (!detailSt || !masterRow || masterRow->status == RowStatus::Inserted) return;
    try {
        bindParams(*detailSt, masterRow);
        detailSt->execute();
        while (detailSt->next()) target.rows.push_back(readRow(*detailSt));
    } catch (const fb::Error& e) {
        throw DatasetError::fromDb(e);
    }
}

void ClientDataset::Impl::syncDetails(bool keepRows) {
    // Uses the cursor's row directly rather than currentRow(), so a row being evaluated by a
    // filter or calculation does not change what the details show.
    RowData* r = (cur >= 0 && cur < int(view.size())) ? view[size_t(cur)] : nullptr;
    for (ClientDataset* det : details) {
        if (!det->isActive()) continue;
        RowSet* set = nullptr;
        if (r) {
            set = r->detail(size_t(det->d->detailSlot));
            // Detail rows are read the first time their master row becomes current and stay with
            // it. Pending detail changes therefore survive moving to another master row and back.
            if (!set->loaded) det->d->loadDetailRows(*set, r);
        }
        det->d->attachRows(set, keepRows);
    }
}

// Must run before master rows are freed: it takes the details, at every open level, off row sets
// those rows own. syncDetails() attaches them again afterwards.
void ClientDataset::Impl::releaseDetailRows() {
    for (ClientDataset* det : details) {
        if (!det->isActive()) continue;
        Impl& dd = *det->d;
        if (dd.editing()) det->cancel();   // its rows are all still there
        dd.releaseDetailRows();
        dd.rs = nullptr;
        dd.view.clear();
        dd.cur = -1;
        dd.eof = dd.bof = true;
    }
}

void ClientDataset::Impl::attachRows(RowSet* rows, bool keepRow) {
    // An edit still open at this point is cancelled, not posted. Callers that want it kept must
    // post it first, as moveTo() does through checkBrowseMode().
    if (editing()) q->cancel();
    // True when an apply asks for the same row set to be shown again. The cursor then stays on its
    // row and, if nothing moved, listeners get row changes instead of a reset that would lose
    // their position.
    const bool again = keepRow && rows && rows == rs;
    // Only compared with the rows shown next: a row the apply dropped is never read.
    const std::vector<RowData*> before = again ? view : std::vector<RowData*>();
    const int wasCur = cur;
    RowData* keep = again && cur >= 0 && cur < int(view.size()) ? view[size_t(cur)] : nullptr;
    rs = rows;
    rebuildView(keep);
    // When there is no row to keep, or the filter has dropped it, the first visible row becomes
    // current.
    if (cur < 0 && !view.empty()) cur = 0;
    bof = cur <= 0;
    eof = view.empty();
    if (again && view == before && cur == wasCur) {
        // The same rows in the same order, on the same row: each may hold other values (the
        // keys an apply carried down), none came, went or moved.
        for (int i = 0; i < int(view.size()); ++i) rowChanged(i, nullptr);
    } else {
        emit q->dataReset();
        emit q->currentRowChanged(cur);
    }
    syncDetails(keepRow);
    if (q->afterScroll) q->afterScroll(*q);
}

// ---------------------------------------------------------------- filter / sort / view
bool ClientDataset::Impl::passesFilter(RowData* row) {
    // Both filters must accept the row: first the expression, then the handler. The handler sees
    // the row through evalRow, which is restored on an exception too; otherwise later reads would
    // keep landing on the tested row.
    if (!filtered) return true;
    if (!filterExpr.isEmpty() && !filterExpr.test([row](int c) { return row->v[size_t(c)]; })) return false;
    if (q->onFilterRecord) {
        RowData* saved = evalRow;
        evalRow = row;
        bool ok = false;
        try { ok = q->onFilterRecord(*q); } catch (...) { evalRow = saved; throw; }
        evalRow = saved;
        if (!ok) return false;
    }
    return true;
}

// Rebuilds the list of visible rows from the row set, which keeps ownership and its own order. The
// cursor ends on keep, or at -1 if that row is not visible; callers choose the fallback. The
// pointer keep is only compared, never read.
void ClientDataset::Impl::rebuildView(RowData* keep) {
    view.clear();
    if (!rs) { cur = -1; return; }
    view.reserve(rs->rows.size());
    for (auto& r : rs->rows)
        if (passesFilter(r.get())) view.push_back(r.get());
    if (!sort.empty()) {
        struct Key { int column; bool desc; bool ci; };
        std::vector<Key> keys;
        // Sort names with no field are passed over: setSort() checks them, but the fields may have
        // changed with a later query.
        for (auto& k : sort)
            if (Field* f = q->findField(k.field)) keys.push_back({f->index_, k.descending, k.caseInsensitive});
        // The sort is stable, so rows with equal keys keep the row set's order. The first key that
        // differs decides: by CITY, then NAME descending, two rows of one city are ordered by NAME
        // from last to first.
        std::stable_sort(view.begin(), view.end(), [&](RowData* a, RowData* b) {
            for (auto& [c, desc, ci] : keys) {
                int x = compareValues(rowValue(a, c), rowValue(b, c), ci);
                if (x != 0) return desc ? x > 0 : x < 0;
            }
            return false;
        });
    }
    cur = -1;
    if (keep) {
        auto it = std::find(view.begin(), view.end(), keep);
        if (it != view.end()) cur = int(it - view.begin());
    }
}

void ClientDataset::setFilter(const QString& expression) {
    // The text is parsed before anything is stored, so a parse that throws leaves the previous
    // filter in place. Names are turned into field indexes here, and -1 stands for an unknown one.
    Expression e = Expression::parse(expression, [this](const QString& n) {
        Field* f = findField(n);
        return f ? f->index_ : -1;
    });
    d->filterExpr = std::move(e);
    d->filterText = expression;
    if (d->filtered) refilter();
}

QString ClientDataset::filter() const { return d->filterText; }

void ClientDataset::setFiltered(bool on) {
    if (d->filtered == on) return;
    d->filtered = on;
    refilter();
}

bool ClientDataset::filtered() const { return d->filtered; }

void ClientDataset::refilter() {
    if (!isActive()) return;
    // Pending edits are posted before the view is rebuilt, since the row being edited could be
    // filtered out of it.
    checkBrowseMode();
    RowData* keep = d->currentRow();
    d->rebuildView(keep);
    if (d->cur < 0 && !d->view.empty()) d->cur = 0;
    d->bof = d->cur <= 0;
    d->eof = d->view.empty();
    emit dataReset();
    emit currentRowChanged(d->cur);
    d->syncDetails();
    if (afterScroll) afterScroll(*this);
}

void ClientDataset::setSort(const std::vector<SortKey>& keys) {
    // Each name is checked before the keys are stored, so an unknown one throws and the former
    // sort remains.
    for (auto& k : keys) field(k.field);   // unknown names fail here
    d->sort = keys;
    if (isActive()) {
        // The remaining rows are read first so that the order covers the whole result; otherwise
        // later packets would slip rows in among those already shown.
        fetchAll();
        refilter();
    }
}

void ClientDataset::setIndexFieldNames(const QString& fields) {
    std::vector<SortKey> keys;
    for (const QString& n : splitNames(fields)) keys.push_back({n, false});
    setSort(keys);
}

std::vector<SortKey> ClientDataset::sort() const { return d->sort; }

// ---------------------------------------------------------------- aggregates
void ClientDataset::addAggregate(const QString& name, const QString& expression) {
    if (QString* e = findNamed(d->aggregates, name)) *e = expression;
    else d->aggregates.emplace_back(name, expression);
}

QStringList ClientDataset::aggregateNames() const {
    QStringList out;
    for (auto& [n, e] : d->aggregates) out << n;
    return out;
}

fb::Value ClientDataset::aggregate(const QString& name) const {
    if (const QString* e = findNamed(d->aggregates, name)) return evaluateAggregate(*e);
    throw DatasetError(ErrorKind::FieldNotFound, QStringLiteral("%1: no se encontró el agregado %2").arg(objectName(), name), {name});
}

fb::Value ClientDataset::evaluateAggregate(const QString& expression) const {
    // Aggregates run over the visible rows fetched so far: filtered rows do not count, and no
    // further packets are read. Values come through rowValue(), so lookup fields can be summed or
    // counted too.
    Expression e = Expression::parse(expression, [this](const QString& n) {
        Field* f = findField(n);
        return f ? f->index_ : -1;
    });
    if (!e.isAggregate())
        throw DatasetError(ErrorKind::Expression, QStringLiteral("Se esperaba SUM, COUNT, MIN, MAX o AVG: %1").arg(expression));
    return e.aggregate([this](const std::function<void(const Expression::Reader&)>& each) {
        for (RowData* r : d->view) each([this, r](int c) { return d->rowValue(r, c); });
    });
}

// ---------------------------------------------------------------- cursor
void ClientDataset::Impl::moveTo(int row) {
    // The target is held to the view: with 5 rows, 9 goes to 4 and -3 to 0. In an empty view it
    // ends at -1.
    if (row >= int(view.size())) row = int(view.size()) - 1;
    if (row < 0 && !view.empty()) row = 0;
    if (q->beforeScroll && row != cur) q->beforeScroll(*q);
    // Details are posted while their master row is still current. A refusal leaves by exception
    // with the cursor unmoved, and syncDetails() below would otherwise cancel the edit.
    for (ClientDataset* det : details) det->checkBrowseMode();
    cur = row;
    // Both flags are cleared on a move and set only in an empty view. first(), last() and open()
    // therefore set theirs after the call.
    bof = eof = false;
    if (view.empty()) bof = eof = true;
    syncDetails();
    emit q->currentRowChanged(cur);
    if (q->afterScroll) q->afterScroll(*q);
}

void ClientDataset::first() {
    if (!isActive()) return;
    checkBrowseMode();
    d->moveTo(0);
    d->bof = true;
}

void ClientDataset::last() {
    if (!isActive()) return;
    checkBrowseMode();
    // The last row is known only when everything has been fetched.
    fetchAll();
    d->moveTo(int(d->view.size()) - 1);
    d->eof = true;
}

bool ClientDataset::next() {
    if (!isActive()) return false;
    checkBrowseMode();
    // On the last fetched row another packet is read before deciding there is no next one.
    if (d->cur + 1 >= int(d->view.size()) && canFetchMore()) d->fetchPacket();
    if (d->cur + 1 < int(d->view.size())) {
        d->moveTo(d->cur + 1);
        return true;
    }
    // The end flag goes up only on a step past the last row, and the cursor stays on that row. A
    // loop that tests eof() after next() thus handles the last row too.
    d->eof = true;
    return false;
}

bool ClientDataset::prior() {
    if (!isActive()) return false;
    checkBrowseMode();
    if (d->cur > 0) {
        d->moveTo(d->cur - 1);
        return true;
    }
    d->bof = true;
    return false;
}

bool ClientDataset::eof() const { return d->eof; }
bool ClientDataset::bof() const { return d->bof; }
int ClientDataset::recNo() const { return d->cur; }

void ClientDataset::setRecNo(int row) {
    if (!isActive()) return;
    checkBrowseMode();
    while (row >= int(d->view.size()) && canFetchMore()) d->fetchPacket();
    d->moveTo(row);
}

// ---------------------------------------------------------------- editing
State ClientDataset::state() const { return d->state; }
bool ClientDataset::isEditing() const { return d->editing(); }

void ClientDataset::Impl::raise(const DatasetError& e, ErrorOp op) {
    // Does not return: either the handler takes charge and a silent Abort is thrown, or the error
    // itself is. Callers rely on this to stop.
    if (q->onError && q->onError(*q, e, op) == ErrorAction::Abort) throw Abort();
    throw e;
}

void ClientDataset::edit() {
    if (isEditing()) return;
    if (!isActive()) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no está abierto").arg(objectName()));
    // With no row to edit, editing starts a new one.
    if (d->view.empty()) { append(); return; }
    if (onEdit) onEdit(*this);
    // The copy serves twice: cancel() restores it, and post() compares against it to tell whether
    // anything changed.
    d->backup = d->view[size_t(d->cur)]->v;
    d->setState(State::Edit);
}

void ClientDataset::Impl::insertRow(bool atEnd) {
    if (!active()) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no está abierto").arg(q->objectName()));
    // A row being edited is posted before a new one starts; if that is refused, nothing is
    // inserted.
    q->checkBrowseMode();
    if (master) {
        // A detail row needs its master stored: a master being inserted is posted first
        // (its before-post and required checks run; a refusal aborts this insert), unless
        // it keeps its insert for its details (setPostsForDetails).
        if (master->d->state == State::Insert && master->d->postsForDetails) master->post();
        if (!master->d->currentRow())
            throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1: no hay registro maestro").arg(q->objectName()));
        if (!rs) master->d->syncDetails();
    }
    if (q->beforeInsert) q->beforeInsert(*q);
    auto row = std::make_unique<RowData>();
    row->id = nextRowId();
    row->status = RowStatus::Inserted;
    row->v.resize(fields.size());
    // Nothing can be stored yet under a new row, so its detail sets are marked as loaded and no
    // query is run for them.
    for (ClientDataset* det : details) row->detail(size_t(det->d->detailSlot))->loaded = true;
    RowData* raw = row.get();
    int pos = atEnd || view.empty() || cur < 0 ? int(view.size()) : cur;
    // An appended row must come after those not fetched yet. Fetching can lengthen or rebuild the
    // view, so the position is worked out again afterwards.
    if (atEnd) q->fetchAll();
    if (atEnd) pos = int(view.size());
    auto& rows = rs->rows;
    if (pos >= int(view.size())) rows.push_back(std::move(row));
    else {
        // The view may be filtered or sorted, so its positions do not match the row set's. The row
        // now at pos is found by pointer and the new one goes in before it.
        auto it = std::find_if(rows.begin(), rows.end(), [&](auto& p) { return p.get() == view[size_t(pos)]; });
        rows.insert(it, std::move(row));
    }
    view.insert(view.begin() + pos, raw);
    backup.clear();
    for (ClientDataset* det : details) det->checkBrowseMode();
    cur = pos;
    bof = eof = false;
    setState(State::Insert);
    markMasters();
    emit q->rowsInserted(pos, pos);
    if (master) {
        RowData* m = master->d->currentRow();
        // Link values are copied in pairs, as far as the shorter list goes. They are written
        // straight into the row, so no change rule or edit check runs for them.
        for (int i = 0; i < masterFields.size() && i < detailFields.size(); ++i) {
            Field* mf = master->findField(masterFields[i]);
            Field* df = q->findField(detailFields[i]);
            if (mf && df) raw->v[size_t(df->index_)] = df->convert(master->d->rowValue(m, mf->index_));
        }
    }
    syncDetails();
    emit q->currentRowChanged(cur);
    // A handler of the signals may have posted or dropped the new row already.
    if (state != State::Insert || cur < 0 || cur >= int(view.size()) || view[size_t(cur)] != raw) return;
    if (hasCalc) computeCalc(raw);
    // Runs in insert state, after the link values are in, so the handler can assign defaults and
    // read the master's key.
    if (q->onNewRecord) q->onNewRecord(*q);
    if (q->afterInsert) q->afterInsert(*q);
}

void ClientDataset::insert() { d->insertRow(false); }

// A change in a detail row marks the master rows above it, so that a save and the
// change checks only walk the parts of the tree that changed.
void ClientDataset::Impl::markMasters() {
    for (ClientDataset* m = master; m; m = m->d->master)
        if (RowData* r = m->d->currentRow()) r->touched = true;
}
void ClientDataset::append() { d->insertRow(true); }

// Refreshes a detail row's link fields from the current master row, for links whose master value
// was typed after the detail row began. It does nothing without a master row.
void ClientDataset::Impl::takeMasterLinks(RowData* r) {
    RowData* m = master ? master->d->currentRow() : nullptr;
    if (!m || !r) return;
    for (int i = 0; i < masterFields.size() && i < detailFields.size(); ++i) {
        Field* mf = master->findField(masterFields[i]);
        Field* df = q->findField(detailFields[i]);
        if (mf && df) r->v[size_t(df->index_)] = df->convert(master->d->rowValue(m, mf->index_));
    }
}

void ClientDataset::Impl::requiredCheck() {
    RowData* r = currentRow();
    QStringList missing;
    for (auto& f : fields)
        if (f->required_ && (f->kind_ == FieldKind::Data || f->kind_ == FieldKind::InMemory) && r->v[size_t(f->index_)].isNull())
            missing << f->name_;
    if (!missing.isEmpty()) {
        QStringList labels;
        for (const QString& m : missing) labels << q->field(m).caption();
        raise(DatasetError(ErrorKind::RequiredFields,
                           QStringLiteral("Los campos %1 son obligatorios.").arg(labels.join(QStringLiteral(", "))), missing),
              ErrorOp::Post);
    }
}

void ClientDataset::post() {
    if (!isEditing()) return;
    if (beforePost) beforePost(*this);   // ds::Abort or a refusal leave by exception
    if (!isEditing()) throw Abort();     // the handler cancelled the row
    RowData* r = d->view[size_t(d->cur)];
    // Under a master still being inserted the link values may have changed since this row
    // began (its key typed after it).
    if (d->master && d->master->d->state == State::Insert) d->takeMasterLinks(r);
    d->requiredCheck();
    const bool inserting = d->state == State::Insert;
    // Only a row so far unchanged needs this. An inserted row stays Inserted, and one already
    // Modified keeps the orig of its first change, so orig goes on describing the row as it was
    // read.
    if (d->state == State::Edit && r->status == RowStatus::Unchanged) {
        // Only data fields are compared, so changing an in-memory field, or typing a value and
        // then the old one back, leaves the row Unchanged.
        bool changed = false;
        for (size_t i = 0; i < d->fields.size() && !changed; ++i)
            if (d->fields[i]->kind_ == FieldKind::Data && !(r->v[i] == d->backup[i])) changed = true;
        if (changed) {
            // The backup becomes the row's original values instead of being copied, and is cleared
            // below because a moved-from vector holds nothing to rely on.
            r->orig = std::make_unique<std::vector<fb::Value>>(std::move(d->backup));
            r->status = RowStatus::Modified;
        }
    }
    d->backup.clear();
    if (d->hasCalc) d->computeCalc(r);
    d->markMasters();
    d->setState(State::Browse);
    // Detail rows that gathered under the row while it was inserted take its link values.
    if (inserting)
        for (ClientDataset* det : d->details) {
            // Here the details' link values follow the key of the master row just posted. Looking
            // the set up with detailIfAny() leaves it absent where no detail was ever used.
            RowSet* set = r->detailIfAny(size_t(det->d->detailSlot));
            if (!set || set->rows.empty()) continue;
            for (auto& row : set->rows) det->d->takeMasterLinks(row.get());
            if (det->d->rs == set) det->d->rowChanged(det->d->cur, nullptr);
        }
    if (d->filtered || !d->sort.empty()) {
        // The new values may change the row's place in the sort or take it out of the filter.
        // Details are attached anew only when another row became current.
        d->rebuildView(r);
        if (d->cur < 0 && !d->view.empty()) d->cur = 0;
        emit dataReset();
        emit currentRowChanged(d->cur);
        if (d->currentRow() != r) d->syncDetails();
    } else {
        d->rowChanged(d->cur, nullptr);
    }
    if (afterPost) afterPost(*this);
}

bool ClientDataset::tryPost() {
    try {
        // Only a silent Abort becomes false. Errors with a message still leave as exceptions and
        // must be handled by the caller.
        post();
        return true;
    } catch (const Abort&) {
        return false;
    }
}

void ClientDataset::checkBrowseMode() {
    // Works from the deepest detail upwards, so a master is posted after the rows under it. A
    // refusal at any level stops the rest by exception.
    for (ClientDataset* det : d->details) det->checkBrowseMode();
    if (isEditing()) post();
}

void ClientDataset::cancel() {
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    // Details under edit are cancelled before their master, while the rows they belong to still
    // exist.
    for (ClientDataset* det : d->details)
        if (det->isEditing()) det->cancel();
    RowData* r = d->view[size_t(d->cur)];
    if (d->state == State::Insert) {
        int pos = d->cur;
        // The new row goes with the detail rows under it.
        d->releaseDetailRows();
        // The pointer leaves the view before the row set frees the row; the other way round the
        // view would hold a dangling pointer for a moment.
        d->view.erase(d->view.begin() + pos);
        auto& rows = d->rs->rows;
        rows.erase(std::find_if(rows.begin(), rows.end(), [&](auto& p) { return p.get() == r; }));
        d->setState(State::Browse);
        emit rowsRemoved(pos, pos);
        // The cursor stays at the same position, now the following row, or steps back if the last
        // was removed: dropping row 4 of 0 to 4 gives 3, and dropping the only row gives -1.
        d->cur = std::min(pos, int(d->view.size()) - 1);
        d->eof = d->bof = d->view.empty();
        d->syncDetails();
        emit currentRowChanged(d->cur);
    } else {
        // Values go back to those before edit(). The status is untouched, so a row modified and
        // posted earlier stays Modified.
        r->v = std::move(d->backup);
        d->backup.clear();
        d->setState(State::Browse);
        d->rowChanged(d->cur, nullptr);
    }
    if (afterCancel) afterCancel(*this);
}

void ClientDataset::remove() {
    if (d->state == State::Insert) { cancel(); return; }
    if (!isActive() || d->view.empty() || d->cur < 0)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1: no hay registro para borrar").arg(objectName()));
    // An edit is undone first, so the delete does not have to pass the checks of a post.
    if (d->state == State::Edit) cancel();
    // Pending detail rows are stored first, so that a rule refusing one stops the delete.
    // A row its rule drops without a word (an empty new row nobody filled) is gone by
    // then and the delete goes on; an abandon that leaves the row pending stops it.
    std::function<void(ClientDataset*)> settle = [&](ClientDataset* level) {
        for (ClientDataset* det : level->d->details) {
            // Deeper levels are posted before the level above them.
            settle(det);
            try {
                det->post();
            } catch (const Abort&) {
                if (det->isEditing()) throw;
            }
        }
    };
    settle(this);
    if (beforeDelete) beforeDelete(*this);
    RowData* r = d->view[size_t(d->cur)];
    // Details go with their master: read them now so the save can delete them.
    std::function<bool(ClientDataset*, RowData*)> loadAll = [&](ClientDataset* level, RowData* row) {
        bool any = false;
        for (ClientDataset* det : level->d->details) {
            if (!det->isActive()) continue;
            // Sets not yet visited are read now, at every open level below the row. Only the
            // direct details decide the answer, since a deeper row cannot exist without one of
            // them.
            RowSet* set = row->detail(size_t(det->d->detailSlot));
            if (!set->loaded) det->d->loadDetailRows(*set, row);
            if (!set->rows.empty()) any = true;
            for (auto& child : set->rows) loadAll(det, child.get());
        }
        return any;
    };
    bool hasDetails = loadAll(this, r);
    // raise() throws, so a refused delete leaves the row in place.
    if (hasDetails && !d->cascadeDeletes)
        d->raise(DatasetError(ErrorKind::MasterHasDetails,
                              QStringLiteral("No se puede borrar un registro maestro con detalles (%1)").arg(objectName())),
                 ErrorOp::Delete);
    int pos = d->cur;
    auto& rows = d->rs->rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](auto& p) { return p.get() == r; });
    // Ownership moves to a local first. A new row is freed only when this method ends, after
    // syncDetails() has taken the details off its row sets.
    std::unique_ptr<RowData> owned = std::move(*it);
    rows.erase(it);
    // A row that was only inserted has nothing stored to delete and just disappears. Others go to
    // the deleted list with their original values, so the save can identify the stored row.
    if (owned->status != RowStatus::Inserted) {
        if (owned->orig) owned->v = *owned->orig;
        d->rs->deleted.push_back(std::move(owned));
    }
    d->view.erase(d->view.begin() + pos);
    d->markMasters();
    emit rowsRemoved(pos, pos);
    d->cur = std::min(pos, int(d->view.size()) - 1);
    d->eof = d->bof = d->view.empty();
    d->syncDetails();
    emit currentRowChanged(d->cur);
    if (afterDelete) afterDelete(*this);
}

// ---------------------------------------------------------------- change log
namespace {
// Without a counter this stops at the first change found; with one it walks on and adds each
// changed or deleted row. An unchanged row is entered only if marked as touched, so missing that
// mark would hide changes below it.
bool setHasChanges(const RowSet& s, int* count) {
    bool any = false;
    if (!s.deleted.empty()) { any = true; if (count) *count += int(s.deleted.size()); }
    if (!count && any) return true;
    // Newest first: a pending row is most often one just appended after rows long saved.
    for (auto it = s.rows.rbegin(); it != s.rows.rend(); ++it) {
        const auto& r = *it;
        if (r->status != RowStatus::Unchanged) { any = true; if (count) ++*count; }
        else if (!r->touched) continue;
        if (r->details)
            for (auto& ds : *r->details)
                if (ds && setHasChanges(*ds, count)) any = true;
        if (any && !count) return true;
    }
    // Looked at only when counting, as a deleted row has already answered yes. A deleted master
    // with three unchanged details counts as 1.
    for (auto& r : s.deleted)
        if (r->details && count)
            for (auto& ds : *r->details)
                if (ds) setHasChanges(*ds, count);
    return any;
}
} // namespace

bool ClientDataset::hasChanges() const {
    if (!d->rs) return false;
    // An open edit counts as a change even before a value differs. changeCount() instead goes by
    // row status, so an unchanged row under edit is not counted until it is posted.
    if (isEditing()) return true;
    return setHasChanges(*d->rs, nullptr);
}

int ClientDataset::changeCount() const {
    if (!d->rs) return 0;
    int n = 0;
    setHasChanges(*d->rs, &n);
    return n;
}

// Takes a row set back to what was read: inserted rows are left out, modified ones get their
// original values, deleted ones return. The same is done for the detail sets of the rows that
// remain.
void ClientDataset::Impl::revert(RowSet& s) {
    std::vector<std::unique_ptr<RowData>> keep;
    for (auto& r : s.rows) {
        if (r->status == RowStatus::Inserted) continue;
        if (r->status == RowStatus::Modified && r->orig) r->v = *r->orig;
        r->orig.reset();
        r->status = RowStatus::Unchanged;
        r->touched = false;
        keep.push_back(std::move(r));
    }
    for (auto& r : s.deleted) {
        if (r->orig) r->v = *r->orig;
        r->orig.reset();
        r->status = RowStatus::Unchanged;
        r->touched = false;
        keep.push_back(std::move(r));
    }
    s.deleted.clear();
    // Ids were given in reading order, so sorting by them puts the restored rows back in their
    // former places.
    std::sort(keep.begin(), keep.end(), [](auto& a, auto& b) { return a->id < b->id; });
    for (auto& r : keep)
        if (r->details)
            for (auto& ds : *r->details)
                if (ds) revert(*ds);
    s.rows = std::move(keep);
}

void ClientDataset::cancelUpdates() {
    if (!isActive()) return;
    for (ClientDataset* det : d->details)
        if (det->isEditing()) det->cancel();
    if (isEditing()) cancel();
    if (!d->rs) return;
    // This row may be an inserted one that revert() frees. rebuildView() only compares the
    // pointer, so the cursor then falls back to the first row.
    RowData* keep = d->currentRow();
    // Reverting frees the inserted rows at every level.
    d->releaseDetailRows();
    d->revert(*d->rs);
    d->rebuildView(keep);
    if (d->cur < 0 && !d->view.empty()) d->cur = 0;
    d->eof = d->bof = d->view.empty();
    emit dataReset();
    emit currentRowChanged(d->cur);
    d->syncDetails();
}

// ---------------------------------------------------------------- locate / lookup / bookmarks
namespace {
bool matches(const fb::Value& have, const fb::Value& want, const LocateOptions& opt) {
    // Null matches only null. With a partial key, text matches by its beginning, so "Gar" finds
    // "Garden"; other types are still compared whole.
    if (have.isNull() || want.isNull()) return have.isNull() && want.isNull();
    if (opt.partialKey && (have.type() == fb::Type::Text || have.type() == fb::Type::TextBlob))
        return have.toString().startsWith(want.toString(), opt.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return compareValues(have, want, opt.caseInsensitive) == 0;
}
} // namespace

bool ClientDataset::locate(const QString& fields, const std::vector<fb::Value>& values, LocateOptions opt) {
    if (!isActive()) return false;
    // A pending edit is posted and all rows are fetched before the search, so both can happen even
    // if nothing is found. The cursor moves only on a match.
    checkBrowseMode();
    fetchAll();
    std::vector<int> cols;
    for (const QString& n : splitNames(fields)) cols.push_back(field(n).index_);
    for (size_t i = 0; i < d->view.size(); ++i) {
        // Fields beyond the given values are compared with an empty value. An empty field list
        // matches the first row, which is why refresh() checks its keys before calling.
        bool ok = true;
        for (size_t k = 0; k < cols.size() && ok; ++k)
            ok = matches(d->rowValue(d->view[i], cols[k]), k < values.size() ? values[k] : fb::Value(), opt);
        if (ok) {
            d->moveTo(int(i));
            return true;
        }
    }
    return false;
}

// Searches the visible rows already fetched, one by one, without reading more or moving the
// cursor. This is what a lookup field calls on each read; a closed source gives an empty value.
fb::Value ClientDataset::lookup(const QString& keyFields, const std::vector<fb::Value>& values,
                                const QString& resultField) const {
    if (!isActive()) return {};
    std::vector<int> cols;
    for (const QString& n : splitNames(keyFields)) cols.push_back(field(n).index_);
    int res = field(resultField).index_;
    for (RowData* r : d->view) {
        bool ok = true;
        for (size_t k = 0; k < cols.size() && ok; ++k)
            ok = matches(d->rowValue(r, cols[k]), k < values.size() ? values[k] : fb::Value(), {});
        if (ok) return d->rowValue(r, res);
    }
    return {};
}

ClientDataset::Bookmark ClientDataset::bookmark() const { return bookmarkAt(d->cur); }

bool ClientDataset::bookmarkValid(Bookmark b) const {
    // Only visible rows are searched, so a row hidden by the filter has no valid bookmark for the
    // moment. Rows read again by refresh() get new ids, and old bookmarks stop matching.
    return b != 0 && std::any_of(d->view.begin(), d->view.end(), [b](RowData* r) { return r->id == b; });
}

bool ClientDataset::gotoBookmark(Bookmark b) {
    if (b == 0) return false;
    for (size_t i = 0; i < d->view.size(); ++i)
        if (d->view[i]->id == b) {
            checkBrowseMode();
            d->moveTo(int(i));
            return true;
        }
    return false;
}

void ClientDataset::setValueAt(int row, int column, const fb::Value& v) {
    Field& f = field(column);
    if (f.readOnly_)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 no se puede modificar").arg(f.caption()), {f.name_});
    // Moving to another row posts an edit still open on the present one. On the same row edit()
    // changes nothing if editing has already begun, so several cells can be set in one edit.
    if (row != d->cur) setRecNo(row);
    edit();
    f.setValue(v);
}

// Meaningful while rowChanged is being emitted: it names the single field that changed, or is null
// when the whole row did. Outside a notification it is null.
const Field* ClientDataset::changedField() const { return d->notifying; }

// ---------------------------------------------------------------- change rules
void ClientDataset::suspendRules() { ++d->rulesSuspended; }
// Suspensions nest: after two calls to suspendRules(), one resume still leaves rules off. An extra
// resume is ignored, so the count cannot drop below zero.
void ClientDataset::resumeRules() { if (d->rulesSuspended > 0) --d->rulesSuspended; }
bool ClientDataset::rulesSuspended() const { return d->rulesSuspended > 0; }
void ClientDataset::setRulesAtomic(bool on) { d->rulesAtomic = on; }
bool ClientDataset::rulesAtomic() const { return d->rulesAtomic; }

} // namespace ds
