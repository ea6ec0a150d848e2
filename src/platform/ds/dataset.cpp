// Client dataset: opening, fetching, cursor, states, editing, filter, sort, locate.
#include "platform/ds/dataset_internal.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace ds {

quint64 nextRowId() {
    static quint64 next = 0;
    return ++next;
}

namespace {

QStringList splitNames(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(u';', Qt::SkipEmptyParts)) {
        QString t = s.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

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
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const std::vector<fb::Column>& params = st.params();
    for (int i = 0; i < st.paramCount() && size_t(i) < params.size(); ++i) {
        const fb::Type t = params[size_t(i)].type;
        if (t != fb::Type::Integer && t != fb::Type::Numeric && t != fb::Type::Double) continue;
        const fb::Value v = st.boundValue(i);
        if (v.type() == fb::Type::Text && !number.match(v.toString()).hasMatch()) return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- construction
ClientDataset::ClientDataset(QObject* parent, const QString& objectName) : QObject(parent), d(std::make_unique<Impl>()) {
    if (!objectName.isEmpty()) setObjectName(objectName);
}

ClientDataset::ClientDataset(QObject* parent, const QString& objectName, fb::Database* db, const QString& sql)
    : ClientDataset(parent, objectName) {
    db_ = db;
    commandText_ = sql;
}

ClientDataset::~ClientDataset() {
    if (master_) {
        auto& v = master_->details_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    for (ClientDataset* det : details_) {
        // its rows belonged to our rows
        det->master_ = nullptr;
        det->d->rs = nullptr;
        det->view_.clear();
        det->cur_ = -1;
        det->state_ = State::Inactive;
    }
}

ClientDataset* ClientDataset::root() {
    ClientDataset* r = this;
    while (r->master_) r = r->master_;
    return r;
}

void ClientDataset::setParam(const QString& name, const fb::Value& v) {
    QString n = name.startsWith(u':') ? name.mid(1) : name;
    if (fb::Value* p = findNamed(params_, n)) *p = v;
    else params_.emplace_back(n, v);
}

fb::Value ClientDataset::param(const QString& name) const {
    const fb::Value* p = findNamed(params_, name.startsWith(u':') ? name.mid(1) : name);
    return p ? *p : fb::Value();
}

void ClientDataset::setKeyFields(const QString& fields) { keyFields_ = splitNames(fields); }

// ---------------------------------------------------------------- fields
Field& ClientDataset::newField(const QString& name, FieldType type, FieldKind kind, int size) {
    if (isActive() && !master_)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("No se pueden definir campos con el conjunto de datos %1 abierto").arg(objectName()));
    if (findField(name))
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 ya existe en %2").arg(name, objectName()), {name});
    auto f = std::unique_ptr<Field>(new Field(this, name, type, kind));
    f->declared_ = true;
    if (type == FieldType::Decimal) f->setDecimals(size > 0 ? size : 4);
    else f->size_ = size;
    f->index_ = int(fields_.size());
    fields_.push_back(std::move(f));
    if (kind == FieldKind::Calculated) d->hasCalc = true;
    return *fields_.back();
}

Field& ClientDataset::addField(const QString& name, FieldType type, int size) {
    return newField(name, type, FieldKind::Data, size);
}
Field& ClientDataset::addCalcField(const QString& name, FieldType type, int size) {
    return newField(name, type, FieldKind::Calculated, size);
}
Field& ClientDataset::addInMemoryField(const QString& name, FieldType type, int size) {
    return newField(name, type, FieldKind::InMemory, size);
}
Field& ClientDataset::addLookupField(const QString& name, FieldType type, ClientDataset* source,
                                     const QString& keyFields, const QString& lookupKeyFields,
                                     const QString& resultField, int size) {
    return newField(name, type, FieldKind::Lookup, size).setLookup(source, keyFields, lookupKeyFields, resultField);
}

void ClientDataset::clearFields() {
    if (isActive()) throw DatasetError(ErrorKind::Invalid, QStringLiteral("No se pueden borrar los campos con el conjunto de datos abierto"));
    fields_.clear();
    d->hasCalc = false;
}

Field* ClientDataset::findField(const QString& name) const {
    for (auto& f : fields_)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& ClientDataset::field(const QString& name) const {
    if (Field* f = findField(name)) return *f;
    throw DatasetError(ErrorKind::FieldNotFound, QStringLiteral("%1: no se encontró el campo %2").arg(objectName(), name), {name});
}

QStringList ClientDataset::fieldNames() const {
    QStringList out;
    for (auto& f : fields_) out << f->name_;
    return out;
}

void ClientDataset::buildFields(const std::vector<fb::Column>& cols) {
    // Keep defined fields (and fields created by an earlier open that the query still has),
    // in their order; add the query's other columns after them.
    std::vector<std::unique_ptr<Field>> kept;
    std::vector<int> colIdx;
    std::vector<bool> used(cols.size(), false);
    auto colOf = [&](const QString& name) {
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    };
    for (auto& f : fields_) {
        int c = f->kind_ == FieldKind::Data ? colOf(f->name_) : -1;
        if (f->kind_ == FieldKind::Data && c < 0) {
            if (f->declared_)
                throw DatasetError(ErrorKind::FieldNotFound,
                                   QStringLiteral("%1: no se encontró el campo %2").arg(objectName(), f->name_), {f->name_});
            continue;   // column of an earlier command text
        }
        if (c >= 0) {
            used[size_t(c)] = true;
            const fb::Column& col = cols[size_t(c)];
            if (f->type_ == FieldType::Text && f->size_ == 0) f->size_ = col.length;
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
    for (size_t i = 0; i < cols.size(); ++i) {
        if (used[i]) continue;
        const fb::Column& col = cols[i];
        auto f = std::unique_ptr<Field>(new Field(this, col.name, typeOf(col), FieldKind::Data));
        f->size_ = col.length;
        if (f->type_ == FieldType::Decimal) f->setDecimals(col.scale);
        f->required_ = !col.nullable;
        colIdx.push_back(int(i));
        kept.push_back(std::move(f));
    }
    fields_ = std::move(kept);
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = int(i);
    d->colIndex = colIdx;

    // Update table: the declared one, else the table most columns come from.
    if (updateTable_.isEmpty()) {
        std::map<QString, int> counts;
        for (auto& c : cols)
            if (!c.relation.isEmpty()) ++counts[c.relation];
        int best = 0;
        for (auto& [rel, n] : counts)
            if (n > best) { best = n; updateTable_ = rel; }
    }
    bool anyFromTable = false;
    for (auto& c : cols)
        if (c.relation.compare(updateTable_, Qt::CaseInsensitive) == 0) anyFromTable = true;
    d->updCol.assign(fields_.size(), QString());
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field& f = *fields_[i];
        int c = colIdx[i];
        if (f.kind_ != FieldKind::Data || c < 0) continue;
        const fb::Column& col = cols[size_t(c)];
        if (!f.origin_.isEmpty()) d->updCol[i] = f.origin_;
        else if (col.relation.compare(updateTable_, Qt::CaseInsensitive) == 0) d->updCol[i] = col.field.isEmpty() ? col.name : col.field;
        else if (!anyFromTable) d->updCol[i] = f.name_;
    }
    d->metaReady = false;
}

// ---------------------------------------------------------------- values of rows
RowData* ClientDataset::currentRow() const {
    if (d->evalRow) return d->evalRow;
    if (cur_ >= 0 && cur_ < int(view_.size())) return view_[size_t(cur_)];
    return nullptr;
}

fb::Value ClientDataset::rowValue(const RowData* row, int column) const {
    if (!row || column < 0 || column >= int(fields_.size())) return {};
    const Field& f = *fields_[size_t(column)];
    if (f.kind_ == FieldKind::Lookup) {
        if (!f.lookupDs_) return {};
        std::vector<fb::Value> keys;
        for (const QString& k : splitNames(f.keyFields_)) {
            Field* kf = findField(k);
            keys.push_back(kf ? rowValue(row, kf->index_) : fb::Value());
        }
        return f.lookupDs_->lookup(f.lookupKeys_, keys, f.lookupResult_);
    }
    if (size_t(column) >= row->v.size()) return {};
    return row->v[size_t(column)];
}

fb::Value ClientDataset::fieldValue(const Field& f) const { return rowValue(currentRow(), f.index_); }

fb::Value ClientDataset::fieldOldValue(const Field& f) const {
    RowData* r = currentRow();
    if (!r) return {};
    if (r->orig) return (*r->orig)[size_t(f.index_)];
    if (state_ == State::Edit && !d->backup.empty()) return d->backup[size_t(f.index_)];
    return rowValue(r, f.index_);
}

fb::Value ClientDataset::value(int row, int column) const {
    if (row < 0 || row >= int(view_.size())) return {};
    return rowValue(view_[size_t(row)], column);
}

QString ClientDataset::displayText(int row, int column) const {
    if (column < 0 || column >= int(fields_.size())) return {};
    return fields_[size_t(column)]->format(value(row, column));
}

RowStatus ClientDataset::rowStatus(int row) const {
    if (row < 0 || row >= int(view_.size())) return RowStatus::Unchanged;
    return view_[size_t(row)]->status;
}

RowStatus ClientDataset::rowStatus() const { return rowStatus(cur_); }

ClientDataset::Bookmark ClientDataset::bookmarkAt(int row) const {
    if (row < 0 || row >= int(view_.size())) return 0;
    return view_[size_t(row)]->id;
}

void ClientDataset::assignField(Field& f, const fb::Value& v) {
    RowData* r = currentRow();
    const bool calcOk = d->inCalc && (f.kind_ == FieldKind::Calculated || f.kind_ == FieldKind::InMemory);
    if (f.kind_ == FieldKind::Lookup)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 no se puede modificar").arg(f.displayLabel()), {f.name_});
    if (!calcOk) {
        if (f.kind_ == FieldKind::Calculated)
            throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 no se puede modificar").arg(f.displayLabel()), {f.name_});
        if (!isEditing() || !r)
            throw DatasetError(ErrorKind::NotEditing,
                               QStringLiteral("%1 no está en modo de edición o inserción").arg(objectName()), {f.name_});
    }
    fb::Value cv = f.convert(v);   // throws before anything changes
    r->v[size_t(f.index_)] = std::move(cv);
    if (calcOk) return;
    if (d->hasCalc) computeCalc(r);
    emit rowChanged(cur_);
    if (f.onChange && !rulesSuspended()) f.onChange(f);
}

void ClientDataset::computeCalc(RowData* row) {
    if (!d->hasCalc || !onCalcFields || d->inCalc) return;
    for (auto& f : fields_)
        if (f->kind_ == FieldKind::Calculated) row->v[size_t(f->index_)] = fb::Value();
    RowData* saved = d->evalRow;
    d->evalRow = row;
    d->inCalc = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        d->evalRow = saved;
        d->inCalc = false;
        throw;
    }
    d->evalRow = saved;
    d->inCalc = false;
}

// ---------------------------------------------------------------- open / close
void ClientDataset::setState(State s) {
    if (state_ == s) return;
    state_ = s;
    emit stateChanged(s);
}

void ClientDataset::bindParams(fb::Statement& st, const RowData* masterRow) const {
    st.clearBindings();
    for (const QString& name : st.paramNames()) {
        bool found = false;
        fb::Value v;
        if (masterRow && master_) {
            QString mname = name;
            int li = int(detailFields_.indexOf(name, 0));
            if (li < 0) {
                for (int i = 0; i < detailFields_.size(); ++i)
                    if (detailFields_[i].compare(name, Qt::CaseInsensitive) == 0) li = i;
            }
            if (li >= 0 && li < masterFields_.size()) mname = masterFields_[li];
            if (Field* mf = master_->findField(mname)) { v = master_->rowValue(masterRow, mf->index_); found = true; }
        }
        if (!found) {
            if (const fb::Value* p = findNamed(params_, name)) v = *p;
        }
        st.bind(name, v);
    }
}

void ClientDataset::open() {
    if (isActive()) return;
    if (master_) {
        if (master_->isActive()) {
            openDetail();
            master_->syncDetails();
        }
        return;
    }
    if (!db_) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    d->own = RowSet();
    d->rs = &d->own;
    d->st = std::make_unique<fb::Statement>(*db_, commandText_);
    buildFields(d->st->columns());
    d->fetchDone = true;
    d->pendingRow = false;
    try {
        bindParams(*d->st, nullptr);
        // An id typed as text that is not a number finds no row; any other value the
        // database cannot take is an error.
        if (!textWithoutNumberForNumeric(*d->st)) {
            d->tr = std::make_unique<fb::Transaction>(*db_);
            d->st->execute(*d->tr);
            d->fetchDone = !d->st->isSelect();
        }
    } catch (const fb::Error& e) {
        d->tr.reset();
        throw DatasetError::fromDb(e);
    }
    d->own.loaded = true;
    view_.clear();
    cur_ = -1;
    setState(State::Browse);
    fetchPacket();
    emit dataReset();
    for (ClientDataset* det : details_) det->openDetail();
    moveTo(view_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.empty();
    if (afterOpen) afterOpen(*this);
}

void ClientDataset::openDetail() {
    if (isActive()) return;
    if (!commandText_.isEmpty()) {
        fb::Database* db = db_ ? db_ : master_->database();
        if (!db) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
        db_ = db;
        d->detailSt = std::make_unique<fb::Statement>(*db, commandText_);
        buildFields(d->detailSt->columns());
    } else {
        d->colIndex.assign(fields_.size(), -1);
        d->updCol.assign(fields_.size(), QString());
    }
    d->rs = nullptr;
    view_.clear();
    cur_ = -1;
    setState(State::Browse);
    for (ClientDataset* det : details_) det->openDetail();
}

void ClientDataset::createDataSet() {
    if (master_) { openDetail(); return; }
    close();
    d->own = RowSet();
    d->own.loaded = true;
    d->rs = &d->own;
    d->colIndex.assign(fields_.size(), -1);
    d->updCol.assign(fields_.size(), QString());
    view_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    setState(State::Browse);
    emit dataReset();
    for (ClientDataset* det : details_) det->openDetail();
    syncDetails();
    if (afterOpen) afterOpen(*this);
}

void ClientDataset::close() {
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    for (ClientDataset* det : details_) det->close();
    d->backup.clear();
    d->evalRow = nullptr;
    d->st.reset();
    d->detailSt.reset();
    if (d->tr) {
        try { d->tr->commit(); } catch (...) {}
        d->tr.reset();
    }
    d->stmtCache.clear();
    view_.clear();
    d->rs = nullptr;
    d->own = RowSet();
    cur_ = -1;
    eof_ = bof_ = true;
    d->fetchDone = true;
    setState(State::Inactive);
    emit dataReset();
}

void ClientDataset::refresh() {
    if (master_) throw DatasetError(ErrorKind::Invalid, QStringLiteral("Refresque el conjunto de datos maestro"));
    if (!isActive()) return;
    checkBrowseMode();
    if (hasChanges())
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1: grabe o cancele los cambios antes de refrescar").arg(objectName()));
    QStringList keys = keyFields_;
    std::vector<fb::Value> vals;
    if (keys.isEmpty()) {
        try { prepareUpdate(); keys = keyFields_; } catch (...) {}
    }
    for (const QString& k : keys) vals.push_back(findField(k) ? field(k).value() : fb::Value());
    int oldRec = cur_;
    close();
    open();
    if (!keys.isEmpty() && !vals.empty() && !locate(keys.join(u';'), vals)) setRecNo(std::min(oldRec, rowCount() - 1));
}

int ClientDataset::execute() {
    if (!db_) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    try {
        fb::Statement st(*db_, commandText_);
        bindParams(st, nullptr);
        return st.execute();
    } catch (const fb::Error& e) {
        throw DatasetError::fromDb(e);
    }
}

void ClientDataset::openSql(const QString& sql, const std::vector<std::pair<QString, fb::Value>>& params) {
    close();
    commandText_ = sql;
    params_ = params;
    for (auto& p : params_) if (p.first.startsWith(u':')) p.first.remove(0, 1);
    open();
}

int ClientDataset::execSql(const QString& sql, const std::vector<std::pair<QString, fb::Value>>& params) {
    close();
    commandText_ = sql;
    params_ = params;
    for (auto& p : params_) if (p.first.startsWith(u':')) p.first.remove(0, 1);
    return execute();
}

// ---------------------------------------------------------------- fetching
std::unique_ptr<RowData> ClientDataset::readRow(fb::Statement& st) {
    auto r = std::make_unique<RowData>();
    r->id = nextRowId();
    const size_t n = fields_.size();
    r->v.resize(n);
    for (size_t i = 0; i < n; ++i) {
        int c = d->colIndex[i];
        if (c < 0) continue;
        fb::Value v = st.value(c);
        const Field& f = *fields_[i];
        if (!v.isNull() && !sameType(f.type_, v.type())) {
            try { v = f.convert(v); } catch (const DatasetError&) {}
        }
        r->v[i] = std::move(v);
    }
    if (d->hasCalc) computeCalc(r.get());
    return r;
}

bool ClientDataset::canFetchMore() const { return isActive() && !master_ && !d->fetchDone && !d->fetching; }

int ClientDataset::fetchPacket() {
    if (d->fetchDone || !d->st || d->fetching) return 0;
    struct Reading {
        bool& f;
        explicit Reading(bool& b) : f(b) { f = true; }
        ~Reading() { f = false; }
    } reading(d->fetching);
    if (beforeFetch) beforeFetch(*this);
    const int limit = packetSize_ > 0 ? packetSize_ : INT_MAX;
    const int firstNew = int(view_.size());
    int n = 0;
    const bool plainView = !(filtered_ && (!d->filterExpr.isEmpty() || onFilterRecord)) && sort_.empty();
    try {
        while (n < limit) {
            if (!d->pendingRow && !d->st->next()) { d->fetchDone = true; break; }
            d->pendingRow = false;
            auto row = readRow(*d->st);
            if (plainView) view_.push_back(row.get());
            d->own.rows.push_back(std::move(row));
            ++n;
        }
        if (!d->fetchDone) {
            if (d->st->next()) d->pendingRow = true;
            else d->fetchDone = true;
        }
    } catch (const fb::Error& e) {
        if (afterFetch) afterFetch(*this);
        throw DatasetError::fromDb(e);
    }
    if (d->fetchDone && d->tr) {
        try { d->tr->commit(); } catch (...) {}
        d->tr.reset();
    }
    if (plainView) {
        if (firstNew == 0) emit dataReset();
        else if (int(view_.size()) > firstNew) emit rowsInserted(firstNew, int(view_.size()) - 1);
    } else {
        rebuildView(currentRow());
        emit dataReset();
    }
    if (afterFetch) afterFetch(*this);
    return n;
}

int ClientDataset::fetchMore() {
    if (!canFetchMore()) return 0;
    return fetchPacket();
}

void ClientDataset::fetchAll() {
    while (canFetchMore()) fetchPacket();
}

// ---------------------------------------------------------------- details
void ClientDataset::setMaster(ClientDataset* master, const QString& masterFields, const QString& detailFields) {
    if (master_) {
        auto& v = master_->details_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    master_ = master;
    masterFields_ = splitNames(masterFields);
    detailFields_ = detailFields.isEmpty() ? masterFields_ : splitNames(detailFields);
    if (master_) {
        detailSlot_ = int(master_->details_.size());
        master_->details_.push_back(this);
    }
}

void ClientDataset::loadDetailRows(RowSet& target, const RowData* masterRow) {
    target.loaded = true;
    if (!d->detailSt || !masterRow || masterRow->status == RowStatus::Inserted) return;
    try {
        bindParams(*d->detailSt, masterRow);
        d->detailSt->execute();
        while (d->detailSt->next()) target.rows.push_back(readRow(*d->detailSt));
    } catch (const fb::Error& e) {
        throw DatasetError::fromDb(e);
    }
}

void ClientDataset::syncDetails() {
    RowData* r = (cur_ >= 0 && cur_ < int(view_.size())) ? view_[size_t(cur_)] : nullptr;
    for (ClientDataset* det : details_) {
        if (!det->isActive()) continue;
        RowSet* set = nullptr;
        if (r) {
            set = r->detail(size_t(det->detailSlot_));
            if (!set->loaded) det->loadDetailRows(*set, r);
        }
        det->attachRows(set);
    }
}

void ClientDataset::attachRows(RowSet* rows) {
    if (isEditing()) cancel();
    d->rs = rows;
    rebuildView(nullptr);
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    emit dataReset();
    emit currentRowChanged(cur_);
    syncDetails();
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------- filter / sort / view
bool ClientDataset::passesFilter(RowData* row) {
    if (!filtered_) return true;
    if (!d->filterExpr.isEmpty() && !d->filterExpr.test([row](int c) { return row->v[size_t(c)]; })) return false;
    if (onFilterRecord) {
        RowData* saved = d->evalRow;
        d->evalRow = row;
        bool ok = false;
        try { ok = onFilterRecord(*this); } catch (...) { d->evalRow = saved; throw; }
        d->evalRow = saved;
        if (!ok) return false;
    }
    return true;
}

void ClientDataset::rebuildView(RowData* keep) {
    view_.clear();
    if (!d->rs) { cur_ = -1; return; }
    view_.reserve(d->rs->rows.size());
    for (auto& r : d->rs->rows)
        if (passesFilter(r.get())) view_.push_back(r.get());
    if (!sort_.empty()) {
        struct Key { int column; bool desc; bool ci; };
        std::vector<Key> keys;
        for (auto& k : sort_)
            if (Field* f = findField(k.field)) keys.push_back({f->index_, k.descending, k.caseInsensitive});
        std::stable_sort(view_.begin(), view_.end(), [&](RowData* a, RowData* b) {
            for (auto& [c, desc, ci] : keys) {
                int x = compareValues(rowValue(a, c), rowValue(b, c), ci);
                if (x != 0) return desc ? x > 0 : x < 0;
            }
            return false;
        });
    }
    cur_ = -1;
    if (keep) {
        auto it = std::find(view_.begin(), view_.end(), keep);
        if (it != view_.end()) cur_ = int(it - view_.begin());
    }
}

void ClientDataset::setFilter(const QString& expression) {
    Expression e = Expression::parse(expression, [this](const QString& n) {
        Field* f = findField(n);
        return f ? f->index_ : -1;
    });
    d->filterExpr = std::move(e);
    filterText_ = expression;
    if (filtered_) refilter();
}

void ClientDataset::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    refilter();
}

void ClientDataset::refilter() {
    if (!isActive()) return;
    checkBrowseMode();
    RowData* keep = currentRow();
    rebuildView(keep);
    if (cur_ < 0 && !view_.empty()) cur_ = 0;
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    emit dataReset();
    emit currentRowChanged(cur_);
    syncDetails();
    if (afterScroll) afterScroll(*this);
}

void ClientDataset::setSort(const std::vector<SortKey>& keys) {
    for (auto& k : keys) field(k.field);   // unknown names fail here
    sort_ = keys;
    if (isActive()) {
        fetchAll();
        refilter();
    }
}

void ClientDataset::setIndexFieldNames(const QString& fields) {
    std::vector<SortKey> keys;
    for (const QString& n : splitNames(fields)) keys.push_back({n, false});
    setSort(keys);
}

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
    Expression e = Expression::parse(expression, [this](const QString& n) {
        Field* f = findField(n);
        return f ? f->index_ : -1;
    });
    if (!e.isAggregate())
        throw DatasetError(ErrorKind::Expression, QStringLiteral("Se esperaba SUM, COUNT, MIN, MAX o AVG: %1").arg(expression));
    return e.aggregate([this](const std::function<void(const Expression::Reader&)>& each) {
        for (RowData* r : view_) each([this, r](int c) { return rowValue(r, c); });
    });
}

// ---------------------------------------------------------------- cursor
void ClientDataset::moveTo(int row) {
    if (row >= int(view_.size())) row = int(view_.size()) - 1;
    if (row < 0 && !view_.empty()) row = 0;
    if (beforeScroll && row != cur_) beforeScroll(*this);
    for (ClientDataset* det : details_) det->checkBrowseMode();
    cur_ = row;
    bof_ = eof_ = false;
    if (view_.empty()) bof_ = eof_ = true;
    syncDetails();
    emit currentRowChanged(cur_);
    if (afterScroll) afterScroll(*this);
}

void ClientDataset::first() {
    if (!isActive()) return;
    checkBrowseMode();
    moveTo(0);
    bof_ = true;
}

void ClientDataset::last() {
    if (!isActive()) return;
    checkBrowseMode();
    fetchAll();
    moveTo(int(view_.size()) - 1);
    eof_ = true;
}

bool ClientDataset::next() {
    if (!isActive()) return false;
    checkBrowseMode();
    if (cur_ + 1 >= int(view_.size()) && canFetchMore()) fetchPacket();
    if (cur_ + 1 < int(view_.size())) {
        moveTo(cur_ + 1);
        return true;
    }
    eof_ = true;
    return false;
}

bool ClientDataset::prior() {
    if (!isActive()) return false;
    checkBrowseMode();
    if (cur_ > 0) {
        moveTo(cur_ - 1);
        return true;
    }
    bof_ = true;
    return false;
}

void ClientDataset::setRecNo(int row) {
    if (!isActive()) return;
    checkBrowseMode();
    while (row >= int(view_.size()) && canFetchMore()) fetchPacket();
    moveTo(row);
}

// ---------------------------------------------------------------- editing
void ClientDataset::raise(const DatasetError& e, ErrorOp op) {
    if (onError && onError(*this, e, op) == ErrorAction::Abort) throw Abort();
    throw e;
}

void ClientDataset::edit() {
    if (isEditing()) return;
    if (!isActive()) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no está abierto").arg(objectName()));
    if (view_.empty()) { append(); return; }
    if (onEdit) onEdit(*this);
    d->backup = view_[size_t(cur_)]->v;
    setState(State::Edit);
}

void ClientDataset::insertRow(bool atEnd) {
    if (!isActive()) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no está abierto").arg(objectName()));
    checkBrowseMode();
    if (master_) {
        // A detail row needs its master stored: a master being inserted is posted first
        // (its before-post and required checks run; a refusal aborts this insert).
        if (master_->state_ == State::Insert) master_->post();
        if (!master_->currentRow())
            throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1: no hay registro maestro").arg(objectName()));
        if (!d->rs) master_->syncDetails();
    }
    if (beforeInsert) beforeInsert(*this);
    auto row = std::make_unique<RowData>();
    row->id = nextRowId();
    row->status = RowStatus::Inserted;
    row->v.resize(fields_.size());
    for (ClientDataset* det : details_) row->detail(size_t(det->detailSlot_))->loaded = true;
    RowData* raw = row.get();
    int pos = atEnd || view_.empty() || cur_ < 0 ? int(view_.size()) : cur_;
    if (atEnd) fetchAll();
    if (atEnd) pos = int(view_.size());
    auto& rows = d->rs->rows;
    if (pos >= int(view_.size())) rows.push_back(std::move(row));
    else {
        auto it = std::find_if(rows.begin(), rows.end(), [&](auto& p) { return p.get() == view_[size_t(pos)]; });
        rows.insert(it, std::move(row));
    }
    view_.insert(view_.begin() + pos, raw);
    d->backup.clear();
    for (ClientDataset* det : details_) det->checkBrowseMode();
    cur_ = pos;
    bof_ = eof_ = false;
    setState(State::Insert);
    markMasters();
    emit rowsInserted(pos, pos);
    if (master_) {
        RowData* m = master_->currentRow();
        for (int i = 0; i < masterFields_.size() && i < detailFields_.size(); ++i) {
            Field* mf = master_->findField(masterFields_[i]);
            Field* df = findField(detailFields_[i]);
            if (mf && df) raw->v[size_t(df->index_)] = df->convert(master_->rowValue(m, mf->index_));
        }
    }
    syncDetails();
    emit currentRowChanged(cur_);
    if (d->hasCalc) computeCalc(raw);
    if (onNewRecord) onNewRecord(*this);
    if (afterInsert) afterInsert(*this);
}

void ClientDataset::insert() { insertRow(false); }

// A change in a detail row marks the master rows above it, so that a save and the
// change checks only walk the parts of the tree that changed.
void ClientDataset::markMasters() {
    for (ClientDataset* m = master_; m; m = m->master_)
        if (RowData* r = m->currentRow()) r->touched = true;
}
void ClientDataset::append() { insertRow(true); }

void ClientDataset::requiredCheck() {
    RowData* r = currentRow();
    QStringList missing;
    for (auto& f : fields_)
        if (f->required_ && (f->kind_ == FieldKind::Data || f->kind_ == FieldKind::InMemory) && r->v[size_t(f->index_)].isNull())
            missing << f->name_;
    if (!missing.isEmpty()) {
        QStringList labels;
        for (const QString& m : missing) labels << field(m).displayLabel();
        raise(DatasetError(ErrorKind::RequiredFields,
                           QStringLiteral("Los campos %1 son obligatorios.").arg(labels.join(QStringLiteral(", "))), missing),
              ErrorOp::Post);
    }
}

void ClientDataset::post() {
    if (!isEditing()) return;
    if (beforePost) beforePost(*this);   // ds::Abort or a refusal leave by exception
    if (!isEditing()) throw Abort();     // the handler cancelled the row
    requiredCheck();
    RowData* r = view_[size_t(cur_)];
    if (state_ == State::Edit && r->status == RowStatus::Unchanged) {
        bool changed = false;
        for (size_t i = 0; i < fields_.size() && !changed; ++i)
            if (fields_[i]->kind_ == FieldKind::Data && !(r->v[i] == d->backup[i])) changed = true;
        if (changed) {
            r->orig = std::make_unique<std::vector<fb::Value>>(std::move(d->backup));
            r->status = RowStatus::Modified;
        }
    }
    d->backup.clear();
    if (d->hasCalc) computeCalc(r);
    markMasters();
    setState(State::Browse);
    if (filtered_ || !sort_.empty()) {
        rebuildView(r);
        if (cur_ < 0 && !view_.empty()) cur_ = 0;
        emit dataReset();
        emit currentRowChanged(cur_);
        if (currentRow() != r) syncDetails();
    } else {
        emit rowChanged(cur_);
    }
    if (afterPost) afterPost(*this);
}

bool ClientDataset::tryPost() {
    try {
        post();
        return true;
    } catch (const Abort&) {
        return false;
    }
}

void ClientDataset::checkBrowseMode() {
    for (ClientDataset* det : details_) det->checkBrowseMode();
    if (isEditing()) post();
}

void ClientDataset::cancel() {
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    for (ClientDataset* det : details_)
        if (det->isEditing()) det->cancel();
    RowData* r = view_[size_t(cur_)];
    if (state_ == State::Insert) {
        int pos = cur_;
        view_.erase(view_.begin() + pos);
        auto& rows = d->rs->rows;
        rows.erase(std::find_if(rows.begin(), rows.end(), [&](auto& p) { return p.get() == r; }));
        setState(State::Browse);
        emit rowsRemoved(pos, pos);
        cur_ = std::min(pos, int(view_.size()) - 1);
        eof_ = bof_ = view_.empty();
        syncDetails();
        emit currentRowChanged(cur_);
    } else {
        r->v = std::move(d->backup);
        d->backup.clear();
        setState(State::Browse);
        emit rowChanged(cur_);
    }
    if (afterCancel) afterCancel(*this);
}

void ClientDataset::remove() {
    if (state_ == State::Insert) { cancel(); return; }
    if (!isActive() || view_.empty() || cur_ < 0)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1: no hay registro para borrar").arg(objectName()));
    if (state_ == State::Edit) cancel();
    for (ClientDataset* det : details_) det->checkBrowseMode();
    if (beforeDelete) beforeDelete(*this);
    RowData* r = view_[size_t(cur_)];
    // Details go with their master: read them now so the save can delete them.
    std::function<bool(ClientDataset*, RowData*)> loadAll = [&](ClientDataset* level, RowData* row) {
        bool any = false;
        for (ClientDataset* det : level->details_) {
            if (!det->isActive()) continue;
            RowSet* set = row->detail(size_t(det->detailSlot_));
            if (!set->loaded) det->loadDetailRows(*set, row);
            if (!set->rows.empty()) any = true;
            for (auto& child : set->rows) loadAll(det, child.get());
        }
        return any;
    };
    bool hasDetails = loadAll(this, r);
    if (hasDetails && !cascadeDeletes_)
        raise(DatasetError(ErrorKind::MasterHasDetails,
                           QStringLiteral("No se puede borrar un registro maestro con detalles (%1)").arg(objectName())),
              ErrorOp::Delete);
    int pos = cur_;
    auto& rows = d->rs->rows;
    auto it = std::find_if(rows.begin(), rows.end(), [&](auto& p) { return p.get() == r; });
    std::unique_ptr<RowData> owned = std::move(*it);
    rows.erase(it);
    if (owned->status != RowStatus::Inserted) {
        if (owned->orig) owned->v = *owned->orig;
        d->rs->deleted.push_back(std::move(owned));
    }
    view_.erase(view_.begin() + pos);
    markMasters();
    emit rowsRemoved(pos, pos);
    cur_ = std::min(pos, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
    syncDetails();
    emit currentRowChanged(cur_);
    if (afterDelete) afterDelete(*this);
}

// ---------------------------------------------------------------- change log
namespace {
bool setHasChanges(const RowSet& s, int* count) {
    bool any = false;
    if (!s.deleted.empty()) { any = true; if (count) *count += int(s.deleted.size()); }
    for (auto& r : s.rows) {
        if (r->status != RowStatus::Unchanged) { any = true; if (count) ++*count; }
        else if (!r->touched) continue;
        if (r->details)
            for (auto& ds : *r->details)
                if (ds && setHasChanges(*ds, count)) any = true;
        if (any && !count) return true;
    }
    for (auto& r : s.deleted)
        if (r->details && count)
            for (auto& ds : *r->details)
                if (ds) setHasChanges(*ds, count);
    return any;
}
} // namespace

bool ClientDataset::hasChanges() const {
    if (!d->rs) return false;
    if (isEditing()) return true;
    return setHasChanges(*d->rs, nullptr);
}

int ClientDataset::changeCount() const {
    if (!d->rs) return 0;
    int n = 0;
    setHasChanges(*d->rs, &n);
    return n;
}

void ClientDataset::revert(RowSet& s) {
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
    std::sort(keep.begin(), keep.end(), [](auto& a, auto& b) { return a->id < b->id; });
    for (auto& r : keep)
        if (r->details)
            for (auto& ds : *r->details)
                if (ds) revert(*ds);
    s.rows = std::move(keep);
}

void ClientDataset::cancelUpdates() {
    if (!isActive()) return;
    for (ClientDataset* det : details_)
        if (det->isEditing()) det->cancel();
    if (isEditing()) cancel();
    if (!d->rs) return;
    RowData* keep = currentRow();
    revert(*d->rs);
    rebuildView(keep);
    if (cur_ < 0 && !view_.empty()) cur_ = 0;
    eof_ = bof_ = view_.empty();
    emit dataReset();
    emit currentRowChanged(cur_);
    syncDetails();
}

// ---------------------------------------------------------------- locate / lookup / bookmarks
namespace {
bool matches(const fb::Value& have, const fb::Value& want, const LocateOptions& opt) {
    if (have.isNull() || want.isNull()) return have.isNull() && want.isNull();
    if (opt.partialKey && (have.type() == fb::Type::Text || have.type() == fb::Type::TextBlob))
        return have.toString().startsWith(want.toString(), opt.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return compareValues(have, want, opt.caseInsensitive) == 0;
}
} // namespace

bool ClientDataset::locate(const QString& fields, const std::vector<fb::Value>& values, LocateOptions opt) {
    if (!isActive()) return false;
    checkBrowseMode();
    fetchAll();
    std::vector<int> cols;
    for (const QString& n : splitNames(fields)) cols.push_back(field(n).index_);
    for (size_t i = 0; i < view_.size(); ++i) {
        bool ok = true;
        for (size_t k = 0; k < cols.size() && ok; ++k)
            ok = matches(rowValue(view_[i], cols[k]), k < values.size() ? values[k] : fb::Value(), opt);
        if (ok) {
            moveTo(int(i));
            return true;
        }
    }
    return false;
}

fb::Value ClientDataset::lookup(const QString& keyFields, const std::vector<fb::Value>& values,
                                const QString& resultField) const {
    if (!isActive()) return {};
    std::vector<int> cols;
    for (const QString& n : splitNames(keyFields)) cols.push_back(field(n).index_);
    int res = field(resultField).index_;
    for (RowData* r : view_) {
        bool ok = true;
        for (size_t k = 0; k < cols.size() && ok; ++k)
            ok = matches(rowValue(r, cols[k]), k < values.size() ? values[k] : fb::Value(), {});
        if (ok) return rowValue(r, res);
    }
    return {};
}

ClientDataset::Bookmark ClientDataset::bookmark() const { return bookmarkAt(cur_); }

bool ClientDataset::bookmarkValid(Bookmark b) const {
    return b != 0 && std::any_of(view_.begin(), view_.end(), [b](RowData* r) { return r->id == b; });
}

bool ClientDataset::gotoBookmark(Bookmark b) {
    if (b == 0) return false;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i]->id == b) {
            checkBrowseMode();
            moveTo(int(i));
            return true;
        }
    return false;
}

void ClientDataset::setValueAt(int row, int column, const fb::Value& v) {
    Field& f = field(column);
    if (f.readOnly_)
        throw DatasetError(ErrorKind::Invalid, QStringLiteral("El campo %1 no se puede modificar").arg(f.displayLabel()), {f.name_});
    if (row != cur_) setRecNo(row);
    edit();
    f.setValue(v);
}

} // namespace ds
