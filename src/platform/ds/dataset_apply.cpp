// Sending the change log to the database; stored procedures; the configuration hook.
#include "platform/ds/dataset_internal.h"
#include "platform/fb/fb_procedures.h"

namespace ds {

// Looks up the primary key of updateTable once, so that updates and deletes can find their row. A
// keyFields list that is already filled is kept. send() calls this inside its try block, so a
// failed lookup is handled like any other row error.
void ClientDataset::Impl::prepareUpdate() {
    if (metaReady) return;
    if (keyFields.isEmpty() && db && !updateTable.isEmpty()) {
        fb::Statement st(*db,
            QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                           "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                           "ORDER BY S.RDB$FIELD_POSITION"));
        // Firebird stores unquoted names in upper case, so the name is raised to match the
        // catalog.
        st.bind(0, fb::Value(updateTable.toUpper()));
        st.execute();
        while (st.next()) {
            QString col = st.value(0).toString().trimmed();
            // the field that writes this column
            QString name = col;
            // Keys are kept as field names, not column names, because keyValues() looks them up
            // with level->field(). A column that no field writes keeps its own name.
            for (size_t i = 0; i < updCol.size(); ++i)
                if (updCol[i].compare(col, Qt::CaseInsensitive) == 0) name = fields[i]->name_;
            keyFields << name;
        }
    }
    // Set even when no key was found, so the catalog is not asked again; keyValues() then raises
    // the error for each row that needs a key. If the query throws, this stays false and the next
    // row tries again.
    metaReady = true;
}

// State of one applyUpdates() call. Rows are sent inside tr while the change log stays as it was
// apart from link values copied by carryKeys(); successes are only noted in done, and merge()
// clears them from the log after the commit. So a rollback leaves the changes pending.
struct ApplyRun {
    fb::Transaction& tr;
    // Negative means no limit. With 0 the first failure stops the run; with 2 the third does.
    int maxErrors;
    int errors = 0;
    // Set by an abort or by passing maxErrors. Both make applyUpdates() roll back everything,
    // which is why loops may leave early without tidying up.
    bool stop = false;
    bool aborted = false;
    // Raw pointers into the row sets: no row may be erased between send() and merge().
    struct Done { ClientDataset* level; RowSet* set; RowData* row; UpdateKind kind; };
    std::vector<Done> done;
    std::vector<RowData*> touched;

    // stmtCache owns the statements, and shapeCache in send() holds plain pointers to them, so an
    // entry dropped here must be dropped there too. The unique_ptr keeps each statement at a fixed
    // address while the map grows.
    fb::Statement& statement(ClientDataset* level, const QString& sql) {
        auto& cache = level->d->stmtCache;
        auto it = cache.find(sql);
        if (it == cache.end()) it = cache.emplace(sql, std::make_unique<fb::Statement>(*level->d->db, sql)).first;
        return *it->second;
    }

    std::vector<fb::Value> keyValues(ClientDataset* level, const RowData* row, QStringList* cols) {
        std::vector<fb::Value> out;
        // The database still holds the key as it was before the edit, so the original values are
        // used when there are any. If a key went from 5 to 7, the WHERE must look for 5.
        const std::vector<fb::Value>& src = row->orig ? *row->orig : row->v;
        for (const QString& k : level->d->keyFields) {
            Field& f = level->field(k);
            QString c = level->d->updCol[size_t(f.index())];
            cols->append(c.isEmpty() ? f.name() : c);
            out.push_back(src[size_t(f.index())]);
        }
        if (level->d->keyFields.isEmpty())
            throw DatasetError(ErrorKind::Invalid,
                               QStringLiteral("%1: la tabla %2 no tiene llave primaria").arg(level->objectName(), level->d->updateTable));
        return out;
    }

    QString where(const QStringList& cols) {
        QStringList parts;
        for (const QString& c : cols) parts << c + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" AND "));
    }

    // Runs one row's statement; false when it failed (the error was handled).
    bool send(ClientDataset* level, RowSet* set, RowData* row, UpdateKind kind) {
        try {
            level->d->prepareUpdate();
            const auto& upd = level->d->updCol;
            std::vector<fb::Value> binds;
            // Rows writing the same columns share one statement: its text is only put
            // together the first time that shape of row comes.
            QByteArray shape;
            // One letter for the kind, then one digit per field: 1 if its column is written. With
            // columns A, B, C and B null, an insert gives I101 and the text INSERT INTO T (A,C)
            // VALUES (?,?). The letter keeps I101 and U101 apart.
            shape.reserve(qsizetype(upd.size()) + 1);
            if (kind == UpdateKind::Insert) {
                shape += 'I';
                for (size_t i = 0; i < upd.size(); ++i) {
                    // Null values are left out of the insert, so the database can apply the
                    // column's default. An empty name in updCol marks a field that is not written.
                    const bool written = !upd[i].isEmpty() && !row->v[i].isNull();
                    shape += written ? '1' : '0';
                    if (written) binds.push_back(row->v[i]);
                }
            } else if (kind == UpdateKind::Modify) {
                shape += 'U';
                for (size_t i = 0; i < upd.size(); ++i) {
                    const bool written = !upd[i].isEmpty() && (!row->orig || !(row->v[i] == (*row->orig)[i]));
                    shape += written ? '1' : '0';
                    if (written) binds.push_back(row->v[i]);
                }
                // Nothing differs from the original, so no SQL is needed, but the row is still
                // recorded so that merge() marks it unchanged.
                if (binds.empty()) { done.push_back({level, set, row, kind}); return true; }
            } else {
                shape += 'D';
            }
            QStringList kc;
            if (kind != UpdateKind::Insert) {
                auto kv = keyValues(level, row, &kc);
                // Key values go last because the WHERE follows the SET list in the text. This is
                // needed on every call, even when the statement is already cached.
                binds.insert(binds.end(), kv.begin(), kv.end());
            }
            const QString table = level->d->updateTable;
            // A reference into the map, so the assignment below fills the cache entry itself.
            fb::Statement*& cached = level->d->shapeCache[shape];
            if (!cached) {
                QString sql;
                if (kind == UpdateKind::Insert) {
                    QStringList cols, marks;
                    for (size_t i = 0; i < upd.size(); ++i)
                        if (shape[qsizetype(i) + 1] == '1') {
                            cols << upd[i];
                            marks << QStringLiteral("?");
                        }
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u','));
                } else if (kind == UpdateKind::Modify) {
                    QStringList sets;
                    for (size_t i = 0; i < upd.size(); ++i)
                        if (shape[qsizetype(i) + 1] == '1') sets << upd[i] + QStringLiteral(" = ?");
                    sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where(kc));
                } else {
                    sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where(kc));
                }
                cached = &statement(level, sql);
            }
            fb::Statement& st = *cached;
            for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i), binds[i]);
            int n = st.execute(tr);
            // The WHERE tests only the key, so zero rows means that no row has that key any more.
            // The throw is caught below and goes through failed().
            if (kind != UpdateKind::Insert && n == 0)
                throw DatasetError(ErrorKind::RecordChanged,
                                   QStringLiteral("No se encontró el registro en la tabla %1 o fue modificado por otro usuario").arg(table));
            done.push_back({level, set, row, kind});
            return true;
        } catch (const fb::Error& e) {
            return failed(level, set, row, kind, DatasetError::fromDb(e));
        } catch (const DatasetError& e) {
            return failed(level, set, row, kind, e);
        }
    }

    // Turns an error into a decision and gives the result that send() returns. The nearest level
    // with a handler decides, climbing from the detail to its masters; with no handler the row
    // counts as failed.
    bool failed(ClientDataset* level, RowSet* set, RowData* row, UpdateKind kind, const DatasetError& err) {
        UpdateAction a = UpdateAction::Fail;
        for (ClientDataset* l = level; l; l = l->d->master)
            if (l->onUpdateError) {
                a = l->onUpdateError(*level, RowView(level, row), err, kind, level->sourceName());
                break;
            }
        switch (a) {
        // The handler vouches for the row, so merge() treats it as written.
        case UpdateAction::Applied: done.push_back({level, set, row, kind}); return true;
        // Not counted as an error; the row just stays pending.
        case UpdateAction::Skip: return false;
        // aborted is kept apart from stop because with a negative maxErrors the error count alone
        // would not cause the rollback.
        case UpdateAction::Abort: ++errors; aborted = stop = true; return false;
        case UpdateAction::Fail: ++errors; if (maxErrors >= 0 && errors > maxErrors) stop = true; return false;
        }
        return false;
    }

    // Every stored row of `set` (live or deleted) with its details, children first.
    bool deleteAll(ClientDataset* level, RowSet* set) {
        bool ok = true;
        // An inserted row was never stored, so there is nothing to delete. The recursive call
        // stands before the && so that every detail set is tried even after one has failed.
        auto one = [&](RowData* r) {
            if (stop) return;
            if (r->status == RowStatus::Inserted) return;
            bool childrenOk = true;
            for (ClientDataset* det : level->d->details)
                if (RowSet* ds = r->detailIfAny(size_t(det->d->detailSlot))) childrenOk = deleteAll(det, ds) && childrenOk;
            if (!childrenOk || stop) { ok = false; return; }
            if (!send(level, set, r, UpdateKind::Delete)) ok = false;
        };
        for (auto& r : set->deleted) one(r.get());
        for (auto& r : set->rows) one(r.get());
        return ok;
    }

    // Sends the deleted rows of one set. Results of single deletes are ignored here because
    // failed() has already counted the error and the row stays in the log.
    void deletes(ClientDataset* level, RowSet* set) {
        for (auto& r : set->deleted) {
            if (stop) return;
            bool hasDetails = false;
            for (ClientDataset* det : level->d->details)
                if (RowSet* ds = r->detailIfAny(size_t(det->d->detailSlot)); ds && (!ds->rows.empty() || !ds->deleted.empty())) hasDetails = true;
            if (!hasDetails) { send(level, set, r.get(), UpdateKind::Delete); continue; }
            // A master and its details go together or not at all.
            size_t mark = done.size();
            // The name can be reused for each row: deleteAll() opens no savepoint of its own, and
            // this one is released before the next row.
            level->d->db->exec(tr, QStringLiteral("SAVEPOINT DS_CASCADE"));
            bool ok = true;
            for (ClientDataset* det : level->d->details)
                if (RowSet* ds = r->detailIfAny(size_t(det->d->detailSlot))) ok = deleteAll(det, ds) && ok;
            if (ok && !stop) ok = send(level, set, r.get(), UpdateKind::Delete);
            if (!ok && !stop) {
                level->d->db->exec(tr, QStringLiteral("ROLLBACK TO SAVEPOINT DS_CASCADE"));
                // Forgets the detail deletes just undone, or merge() would drop rows that still
                // exist in the database.
                done.resize(mark);
            }
            if (!stop) level->d->db->exec(tr, QStringLiteral("RELEASE SAVEPOINT DS_CASCADE"));
        }
    }

    // Sends inserts and edits, master before details, so that a detail's foreign key finds its
    // master. Within each detail set the deletes go first, which frees keys that new rows may
    // reuse.
    void upserts(ClientDataset* level, RowSet* set) {
        for (auto& rp : set->rows) {
            if (stop) return;
            RowData* r = rp.get();
            if (r->status == RowStatus::Unchanged && !r->touched) continue;   // nothing below changed
            if (r->touched) touched.push_back(r);
            bool ok = true;
            if (r->status == RowStatus::Inserted) ok = send(level, set, r, UpdateKind::Insert);
            else if (r->status == RowStatus::Modified) ok = send(level, set, r, UpdateKind::Modify);
            if (!ok || stop) continue;   // its details wait with it
            for (ClientDataset* det : level->d->details) {
                RowSet* ds = r->detailIfAny(size_t(det->d->detailSlot));
                if (!ds) continue;
                // Must come before upserts() on the details: it can turn unchanged rows into
                // modified ones, which are then sent.
                carryKeys(level, r, det, ds);
                deletes(det, ds);
                if (stop) return;
                upserts(det, ds);
                if (stop) return;
            }
        }
    }

    // Detail rows take the master's link values (the master's id may have just been issued).
    static void carryKeys(ClientDataset* level, RowData* master, ClientDataset* det, RowSet* ds) {
        const QStringList& masterFields = det->d->masterFields;
        const QStringList& detailFields = det->d->detailFields;
        for (int i = 0; i < masterFields.size() && i < detailFields.size(); ++i) {
            Field* mf = level->findField(masterFields[i]);
            Field* df = det->findField(detailFields[i]);
            if (!mf || !df) continue;
            fb::Value mv = df->convert(master->v[size_t(mf->index())]);
            for (auto& r : ds->rows) {
                fb::Value& cell = r->v[size_t(df->index())];
                if (cell == mv) continue;
                if (r->status == RowStatus::Unchanged) {
                    // The old values are saved before the cell changes, since keyValues() needs
                    // them to find the row. Rows already inserted or modified keep their status
                    // and any original they have.
                    r->orig = std::make_unique<std::vector<fb::Value>>(r->v);
                    r->status = RowStatus::Modified;
                }
                cell = mv;
            }
        }
    }

    // Call only after a successful commit. Cascaded details were recorded before their master, so
    // they are dropped from their set before the master row is erased.
    void merge() {
        for (Done& x : done) {
            if (x.kind == UpdateKind::Delete) {
                auto drop = [&](std::vector<std::unique_ptr<RowData>>& v) {
                    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == x.row; });
                    if (it == v.end()) return false;
                    v.erase(it);
                    return true;
                };
                // Rows from a cascade may still be in the live list, so both lists are searched.
                if (!drop(x.set->deleted)) drop(x.set->rows);
            } else {
                x.row->status = RowStatus::Unchanged;
                x.row->orig.reset();
            }
        }
    }
};

// Writes the whole tree in one transaction and returns the number of failed rows. A detail passes
// the call to the root, because its rows may depend on keys of a master not yet written.
int ClientDataset::applyUpdates(int maxErrors) {
    if (d->master) return d->root()->applyUpdates(maxErrors);
    if (!isActive()) return 0;
    checkBrowseMode();
    if (!hasChanges()) return 0;
    if (!d->db) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    RowData* keep = d->currentRow();
    int errors = 0;
    {
        fb::Transaction tr(*d->db);
        // A hook's failure undoes the transaction and passes on, the changes still pending.
        const auto hook = [&tr](const std::function<void(fb::Transaction&)>& f) {
            if (!f) return;
            try {
                f(tr);
            } catch (const fb::Error& e) {
                tr.rollback();
                throw DatasetError::fromDb(e);
            } catch (...) {
                tr.rollback();
                throw;
            }
        };
        hook(beforeWrite);
        ApplyRun run{tr, maxErrors, 0, false, false, {}, {}};
        // Deletes go before inserts so that a new row can take the key of a deleted one.
        run.deletes(this, d->rs);
        if (!run.stop) run.upserts(this, d->rs);
        errors = run.errors;
        // Up to maxErrors failures are tolerated: with a limit of 5 and 2 failed rows, the rest is
        // committed, those two stay pending and 2 is returned.
        if (run.aborted || (maxErrors >= 0 && run.errors > maxErrors)) {
            tr.rollback();
            if (errors == 0) errors = 1;
        } else {
            hook(beforeCommit);
            try {
                tr.commit();
            } catch (const fb::Error& e) {
                throw DatasetError::fromDb(e);
            }
            run.merge();
            // After a partial failure the marks stay, because upserts() skips an unchanged master
            // without one and would never reach its pending details.
            if (errors == 0)
                for (RowData* r : run.touched) r->touched = false;
        }
    }
    // Keep the views in step with the merged log (deleted rows are gone for good).
    d->rebuildView(keep);
    if (d->cur < 0 && !d->view.empty()) d->cur = 0;
    emit dataReset();
    // The lines stay on the line the user was on: only their statuses changed.
    d->syncDetails(true);
    return errors;
}

// ---------------------------------------------------------------- stored procedures
StoredProc::StoredProc(QObject* parent, const QString& objectName) : QObject(parent) {
    if (!objectName.isEmpty()) setObjectName(objectName);
}

void StoredProc::setParam(const QString& name, const fb::Value& v) {
    if (fb::Value* p = findNamed(inputs_, name)) *p = v;
    else inputs_.emplace_back(name, v);
}

// Outputs hide inputs of the same name, and setParam() does not clear them, so after a run the
// result is returned even if the input was set again.
fb::Value StoredProc::param(const QString& name) const {
    if (const fb::Value* p = findNamed(outputs_, name)) return *p;
    if (const fb::Value* p = findNamed(inputs_, name)) return *p;
    return {};
}

// Runs inside the caller's transaction and does not commit. Inputs are passed in the order the
// procedure declares them, whatever the order of setParam() calls; an unset one goes as a default
// Value, and a name the procedure lacks is not sent.
void StoredProc::execProc(fb::Transaction& tr) {
    if (!db_) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    try {
        std::vector<fb::Value> in;
        for (const QString& pn : fb::procedureInputNames(*db_, tr, name_)) {
            const fb::Value* v = findNamed(inputs_, pn);
            in.push_back(v ? *v : fb::Value());
        }
        outputs_ = db_->executeProcedure(tr, name_, in);
    } catch (const fb::Error& e) {
        throw DatasetError::fromDb(e);
    }
}

// Runs in a transaction of its own. Outputs are stored before the commit, so they are already
// replaced if the commit fails.
void StoredProc::execProc() {
    if (!db_) throw DatasetError(ErrorKind::Invalid, QStringLiteral("%1 no tiene conexión").arg(objectName()));
    fb::Transaction tr(*db_);
    execProc(tr);
    try {
        tr.commit();
    } catch (const fb::Error& e) {
        throw DatasetError::fromDb(e);
    }
}

// ---------------------------------------------------------------- configuration hook
void configureDatasets(QObject* owner, const DatasetConfig& config) {
    if (!owner) return;
    QList<ClientDataset*> all = owner->findChildren<ClientDataset*>();
    // findChildren() does not return the owner itself, so it is added here.
    if (auto* self = qobject_cast<ClientDataset*>(owner)) all.prepend(self);
    for (ClientDataset* c : all) {
        c->setPacketSize(config.packetSize);
        c->beforeFetch = config.beforeFetch;
        c->afterFetch = config.afterFetch;
        c->onError = config.onError;
        c->onUpdateError = config.onUpdateError;
    }
}

} // namespace ds
