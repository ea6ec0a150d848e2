#include "shell/contabilizacion.h"

#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace contabilizacion {

namespace {

// Closes a shared dataset whatever way the service leaves.
struct Cierre {
    ds::ClientDataset& d;
    ~Cierre() {
        try {
            d.close();
        } catch (const std::exception&) {
        }
    }
};

void abra(ds::ClientDataset& respuesta, const QString& sql, int id, int interfaz, const int* idc) {
    respuesta.close();
    respuesta.clearParams();
    respuesta.setCommandText(sql);
    respuesta.setParam(L("ID"), id);
    respuesta.setParam(L("INTERFAZ"), interfaz);
    if (idc)
        respuesta.setParam(L("IDC"), *idc);
    respuesta.open();
}

// A cash sale while the cash sales are not posted on line (a missing setting is "NO";
// read from the table, without the missing-setting message).
bool venta_de_contado_sin_contabilizar(const char* contado, int id) {
    ds::ClientDataset& b = *fdm->CBorrar;
    Cierre cierre{b};
    b.close();
    b.openSql(L(contado), {{L("ID"), id}});
    if (b.isEmpty() || b.field(0).asString() != QLatin1String("S"))
        return false;
    b.close();
    b.openSql(L("select conf_valor from configuracion where conf_modulo = 'FACTURACION' and conf_categoria = "
                "'FACTURAS' and conf_propiedad = :PROPIEDAD"),
              {{L("PROPIEDAD"), L("CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO")}});
    return b.isEmpty() || b.field(0).asString().trimmed() != QLatin1String("SI");
}

} // namespace

namespace {

// The ERRORES rows of the type and document, each as code, ":" and text, in the order they
// were written.
QStringList errores(int tipo, int id) {
    ds::ClientDataset& b = *fdm->CBorrar;
    Cierre cierre{b};
    b.close();
    b.openSql(L("select erro_codigo, erro_cadena from errores where erro_tipodoc = :TIPO and erro_iddoc = :ID "
                "order by erro_id"),
              {{L("TIPO"), tipo}, {L("ID"), id}});
    QStringList filas;
    for (b.first(); !b.eof(); b.next())
        filas << b.field(0).asString() + L(":") + b.field(1).asString();
    return filas;
}

} // namespace

void muestre_errores(int tipo, int id) {
    QString texto = L("Se presentaron los siguientes errores en la contabilización: ");
    for (const QString& e : errores(tipo, id))
        texto += e + L(" ");
    kit::dialogs::information(texto);
}

namespace {

// The first row of a posting procedure's answer, read by position: ERROR, VER and, for the
// local step, IDC.
struct Respuesta {
    bool hay = false;
    int errores = 0;
    QString revisar;
    int idc = 0;
};

QString sql_local(const Procedimientos& p) { return L("select * from ") + L(p.local) + L("(:ID, :INTERFAZ)"); }
QString sql_niif(const Procedimientos& p) { return L("select * from ") + L(p.niif) + L("(:ID, :INTERFAZ, :IDC)"); }
// The local step of a document that owes its NIIF part alone: its voucher's local lines,
// as they stand, in a new provisional posting the NIIF procedure adds its lines to.
const char* const kLocalHecha = "select * from contabilizacion_local_hecha(:TIPO, :ID, :INTERFAZ)";

// What a posting did.
struct Resultado {
    int idc = 0;               // the provisional posting (0: none)
    bool respondio = false;    // the local procedure answered
    bool falla_local = false;  // the local part failed: nothing posted
    bool falla_niif = false;   // the NIIF part failed (or could not be decided): the posting holds the local part alone
};

// The sequence every entry point shares. `paso` runs one posting procedure and reads its
// answer; `aviso` shows a message that reads or tells what the steps wrote (after making it
// visible, or later, once the transaction that holds it is committed), with the ERRORES
// type it lists (0: another message).
using Aviso = std::function<void(std::function<void()>, int errores)>;
Resultado poste(const Procedimientos& p, int id, const QDate& fecha, const QString& local_sql,
                const std::function<Respuesta(const QString&, const int*)>& paso, const Aviso& aviso) {
    Resultado r;
    if (id <= 0 || (p.contado && venta_de_contado_sin_contabilizar(p.contado, id))) {
        fdm->revisar_contabilizacion = false;
        return r;
    }
    const Respuesta local = paso(local_sql, nullptr);
    if (!local.hay) {
        fdm->revisar_contabilizacion = false;
        return r;
    }
    r.respondio = true;
    r.idc = local.idc;
    QString revisar = local.revisar;
    if (local.errores > 0) {
        r.falla_local = true;
        aviso([tipo = p.tipo, id] { muestre_errores(tipo, id); }, p.tipo);
    } else if (p.niif) {
        bool niif = false;
        try {
            const int anio = fdm->configuracion_entero(L("CONTABILIDAD"), L("GENERAL"), L("AÑO BALANCE DE APERTURA NIIF"));
            niif = fecha.year() >= anio;
        } catch (const ErrorConversion& e) {
            // The local answer stands; whether the NIIF part is due stays open.
            r.falla_niif = true;
            aviso([e] { fdm->ENoManejada(fdm, e); }, 0);
        }
        if (niif) {
            const Respuesta n = paso(sql_niif(p), &local.idc);
            if (!n.hay) {
                revisar.clear();
            } else {
                revisar = n.revisar;
                if (n.errores > 0) {
                    r.falla_niif = true;
                    aviso([tipo = p.tipo, id] { muestre_errores(1000 + tipo, id); }, 1000 + p.tipo);
                }
            }
        }
    }
    fdm->revisar_contabilizacion = revisar == QLatin1String("S");
    return r;
}

// CONTABILIZA_PENDIENTE for voucher idc, in tr when given, else in a transaction of its own.
void marque_pendiente(int idc, fb::Transaction* tr) {
    fdm->SContapend->clearParams();
    fdm->SContapend->setParam(L("IDCNT"), idc);
    if (tr) fdm->SContapend->execProc(*tr);
    else fdm->SContapend->execProc();
}

// Reads every row of the answer (a posting procedure may write on each fetch), keeps the first.
Respuesta lea(fb::Transaction& tr, const QString& sql, int tipo, int id, int interfaz, const int* idc) {
    try {
        fb::Statement st(tr.database(), sql);
        if (st.hasParam(L("TIPO"))) st.bind(L("TIPO"), tipo);
        st.bind(L("ID"), id);
        st.bind(L("INTERFAZ"), interfaz);
        if (idc) st.bind(L("IDC"), *idc);
        st.execute(tr);
        Respuesta r;
        if (st.next()) {
            r.hay = true;
            r.errores = int(st.value(0).toInt());
            r.revisar = st.value(1).toString();
            if (!idc) r.idc = int(st.value(2).toInt());
            while (st.next()) {
            }
        }
        return r;
    } catch (const fb::Error& e) {
        throw ds::DatasetError::fromDb(e);
    }
}

} // namespace

int contabilice(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz, const QDate& fecha) {
    Cierre cierre{respuesta};
    const auto paso = [&](const QString& sql, const int* idc) {
        abra(respuesta, sql, id, interfaz, idc);
        Respuesta r;
        if (respuesta.isEmpty()) return r;
        r.hay = true;
        r.errores = int(respuesta.field(0).asInt());
        r.revisar = respuesta.field(1).asString();
        if (!idc) r.idc = int(respuesta.field(2).asInt());
        return r;
    };
    // each step committed its own transaction
    return poste(p, id, fecha, sql_local(p), paso, [](const std::function<void()>& m, int) { m(); }).idc;
}

namespace {

const char* const kOlvide = "delete from contabilizacion_debida where codb_tipodoc = ? and codb_iddoc = ?";

// The location a lost connection names, or nullopt for any other error.
std::optional<QString> conexion_perdida(const std::exception& e) {
    if (const auto* f = dynamic_cast<const fb::Error*>(&e); f && f->kind() == fb::ErrorKind::ConnectionLost)
        return f->detail();
    if (const auto* x = dynamic_cast<const ds::DatasetError*>(&e); x && x->dbKind() == fb::ErrorKind::ConnectionLost)
        return x->dbDetail();
    return std::nullopt;
}

// What became of the owed posting of a document a posting ran for.
enum class Destino {
    Nada,            // no owed row to take, or the posting answered nothing (the row went)
    Contabilizada,   // posted in every book: its row went
    Debida,          // a part failed: it stays owed
};

// contabilice_y_procese; `solo_debida`: nothing is posted unless the document's owed row is
// there to be taken (gone: posted by another session, or the document annulled). A document
// owing its NIIF part alone is posted in that book only, through the owed row's interface.
// `callar_errores`: the posting's error rows are not shown (the caller tells them).
int poste_y_procese(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz,
                    const QDate& fecha, QWidget* dueno, bool solo_debida, bool callar_errores = false,
                    Destino* destino = nullptr);

// What a save's own transaction did of its document's posting, kept for the posting step
// that follows the save (by type and id).
struct Anticipada {
    Resultado resultado;
    bool revisar = false;
    bool terminada = false;                      // the voucher made and the owed mark gone
    std::vector<std::function<void()>> avisos;   // messages the posting left to show
    std::exception_ptr fallo;                    // the posting failed and was undone
};

std::map<std::pair<int, int>, Anticipada>& anticipadas() {
    static std::map<std::pair<int, int>, Anticipada> lista;
    return lista;
}

// Records (or records again) the owed row of document `id` of type `tipo`; `solo_niif`: its
// NIIF part alone.
void anote(fb::Transaction& tr, int tipo, int id, int interfaz, const QDate& fecha, int idc, bool solo_niif) {
    tr.database().exec(tr,
                       L("update or insert into contabilizacion_debida (codb_tipodoc, codb_iddoc, codb_interfaz, "
                         "codb_fecha, codb_usuario, codb_idc, codb_solo_niif) values (?, ?, ?, ?, ?, ?, ?) matching "
                         "(codb_tipodoc, codb_iddoc)"),
                       {tipo, id, interfaz, fecha, fdm->usuario, idc, solo_niif ? "S" : "N"});
}

// The owed row of a document after a posting `r` that failed in a part: a failed local part
// leaves the document owed whole; a failed NIIF part leaves it owing that book alone once
// the voucher of its local part is made (`idc` processed in `t`; a posting another session
// or an annulment took away leaves the row as it is).
void deba_parte(fb::Transaction& t, const Procedimientos& p, int id, int interfaz, const QDate& fecha,
                const Resultado& r) {
    fb::Database& db = t.database();
    if (r.falla_local) {
        deba(t, p.tipo, id, interfaz, fecha);
        return;
    }
    if (db.scalar(t, L("select 1 from contabilizacion where cntb_id = ? and cntb_procesado = 'S'"), {r.idc}).isNull())
        return;
    anote(t, p.tipo, id, interfaz, fecha, 0, true);
}

// `procese` for a document whose posting is owed: the review, then the voucher and what
// becomes of the owed row in one transaction, so that a program ended at any point leaves
// either both (the next start posts the document) or neither. Posted whole, the row goes;
// a part that failed keeps it owed (deba_parte). A NIIF part posted alone (`solo_niif`)
// that failed again makes no voucher: its posting goes and the row stays as it is.
void procese_debida(const Procedimientos& p, int id, const Resultado& r, bool solo_niif, int interfaz,
                    const QDate& fecha, fb::Database& db, QWidget* dueno) {
    const bool comprobante = r.idc != 0 && !(solo_niif && r.falla_niif);
    if (comprobante && fdm->revisar_contabilizacion) {
        fdm->contabiliza_tipodoc = p.tipo;
        fdm->contabiliza_iddoc = id;
        ventanas::abra_modal(L("Tfcontabiliza"), dueno);
    }
    fb::Transaction t(db);
    if (comprobante) {
        marque_pendiente(r.idc, &t);
        if (tras_comprobante) tras_comprobante(p.tipo, id);
    } else if (r.idc != 0) {
        db.exec(t, L("delete from contabilizacion where cntb_id = ? and cntb_procesado = 'N'"), {r.idc});
    }
    if (r.falla_local || r.falla_niif) {
        if (!solo_niif) deba_parte(t, p, id, interfaz, fecha, r);
    } else {
        db.exec(t, L(kOlvide), {p.tipo, id});
    }
    t.commit();
}

// The posting step of a document whose save already posted it.
int termine(Anticipada& a, const Procedimientos& p, int id, int interfaz, const QDate& fecha, fb::Database& db,
            QWidget* dueno) {
    if (a.fallo) std::rethrow_exception(a.fallo);   // reported by the caller; the owed mark stays
    fdm->revisar_contabilizacion = a.revisar;
    if (a.terminada) return a.resultado.idc;
    for (const std::function<void()>& m : a.avisos) m();
    fdm->revisar_contabilizacion = a.revisar;
    // A local part that failed was stored owed whole with the save: nothing is left to do.
    if (a.resultado.idc != 0) procese_debida(p, id, a.resultado, false, interfaz, fecha, db, dueno);
    return a.resultado.idc;
}

} // namespace

void contabilice_al_grabar(fb::Transaction& tr, const Procedimientos& p, int id, int interfaz, const QDate& fecha) {
    auto& lista = anticipadas();
    lista.erase({p.tipo, id});
    // A cash-sale check reads the document outside this transaction, where it is not yet.
    if (!p.debida || id <= 0 || p.contado) {
        deba(tr, p.tipo, id, interfaz, fecha);
        return;
    }
    // The owed mark is written only when the posting does not end here: a save that posts
    // whole writes no mark to delete again (each page a commit writes is a synchronous
    // write when writes are forced).
    fb::Database& db = tr.database();
    Anticipada a;
    db.exec(tr, L("savepoint contabilizacion_al_grabar"));
    // The provisional posting is made transient (it goes with the transaction), and stored
    // only when it must outlive the commit.
    const auto cierre = [&](bool guardar) {
        db.exec(tr, L("execute procedure cierre_contabilizacion_trans(?)"), {guardar ? 1 : 0});
    };
    try {
        db.exec(tr, L("execute procedure abra_contabilizacion_trans"));
        a.resultado = poste(
            p, id, fecha, sql_local(p),
            [&](const QString& sql, const int* idc) { return lea(tr, sql, p.tipo, id, interfaz, idc); },
            [&a](std::function<void()> m, int) { a.avisos.push_back(std::move(m)); });
        a.revisar = fdm->revisar_contabilizacion;
        // A review or a message comes before the voucher: those wait for the commit, and
        // the owed mark and the stored posting (which the review window, the next start
        // and the error message read) with them. A part that failed tells a message.
        if (a.avisos.empty() && !a.revisar) {
            if (a.resultado.idc != 0) marque_pendiente(a.resultado.idc, &tr);
            cierre(false);
            db.exec(tr, L(kOlvide), {p.tipo, id});   // a mark of an earlier save of the document
            a.terminada = true;
        } else {
            cierre(true);
            deba(tr, p.tipo, id, interfaz, fecha, a.resultado.idc);
        }
        db.exec(tr, L("release savepoint contabilizacion_al_grabar"));
    } catch (const std::exception& e) {
        if (conexion_perdida(e)) throw;   // nothing of the save is stored
        // The document is stored without any of its posting, owed to the next start.
        db.exec(tr, L("rollback to savepoint contabilizacion_al_grabar"));
        db.exec(tr, L("release savepoint contabilizacion_al_grabar"));
        cierre(false);   // the undo leaves the transaction's mark set
        deba(tr, p.tipo, id, interfaz, fecha);
        a = Anticipada{};
        a.fallo = std::current_exception();
    }
    lista[{p.tipo, id}] = std::move(a);
}

int contabilice_y_procese(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz,
                          const QDate& fecha, QWidget* dueno) {
    try {
        auto& lista = anticipadas();
        if (const auto it = lista.find({p.tipo, id}); it != lista.end()) {
            Anticipada a = std::move(it->second);
            lista.erase(it);
            fb::Database* db = respuesta.database();
            if (!db) throw ds::DatasetError(ds::ErrorKind::Invalid, respuesta.objectName() + L(" no tiene conexión"));
            return termine(a, p, id, interfaz, fecha, *db, dueno);
        }
        return poste_y_procese(respuesta, p, id, interfaz, fecha, dueno, false);
    } catch (const std::exception& e) {
        const std::optional<QString> donde = conexion_perdida(e);
        if (!donde) throw;
        // The document is stored: the user must not type it again.
        fdm->ENoManejada(dueno, L("Se perdió la conexión con la base de datos ") + *donde
                                    + L(". El documento quedó grabado; solo quedó pendiente su contabilización")
                                    + (p.debida ? L(", que se hará al iniciar de nuevo el programa.") : L(".")));
        throw ds::Abort();
    }
}

namespace {

// Whether the voucher step of an owed document already ran, so that its owed mark is only
// left over. `idc`: the mark's provisional posting (0: none was made at the save, -1: a mark
// that does not name one), which must be processed. A mark naming none counts as left over
// when the document has its voucher, a processed posting and no posting still to process.
bool ya_procesada(fb::Database& db, fb::Transaction& tr, int tipo, int id, int idc) {
    if (idc == 0) return false;
    if (idc > 0)
        return !db.scalar(tr, L("select 1 from contabilizacion where cntb_id = ? and cntb_procesado = 'S'"), {idc})
                    .isNull();
    return !db.scalar(tr,
                      L("select 1 from rdb$database where exists (select 1 from comprobante_documento(?, ?)) "
                        "and exists (select 1 from contabilizacion where "
                        "cntb_tiporef = ? and cntb_idref = ? and cntb_procesado = 'S') and not exists (select 1 from "
                        "contabilizacion where cntb_tiporef = ? and cntb_idref = ? and coalesce(cntb_procesado, 'N') <> 'S')"),
                      {tipo, id, tipo, id, tipo, id})
                .isNull();
}

int poste_y_procese(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz,
                    const QDate& fecha, QWidget* dueno, bool solo_debida, bool callar_errores, Destino* destino) {
    fb::Database* db = respuesta.database();
    if (!db) throw ds::DatasetError(ds::ErrorKind::Invalid, respuesta.objectName() + L(" no tiene conexión"));
    Destino sin_destino = Destino::Debida;   // a posting that throws leaves its row
    Destino& fin = destino ? *destino : sin_destino;
    fin = Destino::Debida;
    std::optional<fb::Transaction> tr;
    const auto confirme = [&tr] {
        if (!tr) return;
        tr->commit();
        tr.reset();
    };
    // The owed mark goes with the step that makes the voucher (or once the posting
    // answered nothing): a program that ends in between leaves it for the next start.
    const bool debida = p.debida && id > 0;
    const auto olvide = [&](fb::Transaction& t) { db->exec(t, L(kOlvide), {p.tipo, id}); };
    bool solo_niif = false;
    if (debida) {
        // Held until this posting's first commit: a second session waits, then finds it gone.
        tr.emplace(*db);
        fb::Statement marca(*db, L("select coalesce(codb_idc, -1), codb_solo_niif, codb_interfaz from "
                                   "contabilizacion_debida where codb_tipodoc = ? and codb_iddoc = ? with lock"));
        marca.bind(0, p.tipo);
        marca.bind(1, id);
        marca.execute(*tr);
        const bool tomada = marca.next();
        const int idc_marca = tomada ? int(marca.value(0).toInt()) : 0;
        const bool marca_niif = tomada && marca.value(1).toString() == QLatin1String("S");
        const int interfaz_marca = tomada ? int(marca.value(2).toInt()) : 0;
        marca.close();
        if (!tomada && solo_debida) {
            fin = Destino::Nada;
            tr->rollback();
            return 0;
        }
        if (marca_niif) {
            // The NIIF part alone, through the interface its local part was posted with, on
            // the voucher that holds that part; without a live voucher, the whole posting.
            interfaz = interfaz_marca;
            solo_niif = !db->scalar(*tr,
                                    L("select 1 from comprobante_documento(?, ?) v join comprobante_encabezado e on "
                                      "e.enco_consec = v.consec where coalesce(e.enco_anulado, 'N') <> 'S'"),
                                    {p.tipo, id})
                             .isNull();
        } else if (tomada && ya_procesada(*db, *tr, p.tipo, id, idc_marca)) {
            olvide(*tr);
            confirme();
            fin = Destino::Contabilizada;
            return 0;
        }
    }
    Resultado r;
    try {
        const auto paso = [&](const QString& sql, const int* idc_local) {
            if (!tr) tr.emplace(*db);
            return lea(*tr, sql, p.tipo, id, interfaz, idc_local);
        };
        r = poste(p, id, fecha, solo_niif ? L(kLocalHecha) : sql_local(p), paso,
                  [&](const std::function<void()>& m, int errores) {
                      confirme();
                      if (!(callar_errores && errores != 0)) m();
                  });
        const bool fallo = r.falla_local || r.falla_niif;
        if (tr && r.idc != 0 && !fallo && !fdm->revisar_contabilizacion) {
            marque_pendiente(r.idc, &*tr);
            if (debida) {
                if (tras_comprobante) tras_comprobante(p.tipo, id);
                olvide(*tr);
            }
            confirme();
            fin = Destino::Contabilizada;
            return r.idc;
        }
        if (debida && r.idc == 0) {
            // Nothing to make a voucher of: the posting answered nothing, or its local part
            // failed and the document is owed whole.
            if (!tr) tr.emplace(*db);
            if (r.falla_local) deba_parte(*tr, p, id, interfaz, fecha, r);
            else olvide(*tr);
        }
        confirme();
    } catch (...) {
        // A failed statement undid its own work: what the earlier steps wrote stays, as it
        // did when each step committed on its own.
        try {
            confirme();
        } catch (const std::exception&) {
        }
        throw;
    }
    if (!debida) {
        procese(p.tipo, id, r.idc, dueno);
        return r.idc;
    }
    if (r.idc != 0) procese_debida(p, id, r, solo_niif, interfaz, fecha, *db, dueno);
    fin = r.falla_local || r.falla_niif ? Destino::Debida : r.idc != 0 ? Destino::Contabilizada : Destino::Nada;
    return r.idc;
}

} // namespace

void deba(fb::Transaction& tr, int tipo, int id, int interfaz, const QDate& fecha, int idc) {
    anote(tr, tipo, id, interfaz, fecha, idc, false);
}

std::function<void(int tipo, int id)> tras_comprobante;

namespace {

// The owed rows, oldest first.
struct Fila {
    int tipo, id;
    QString nombre;   // the type's long name
    bool solo_niif;
    int interfaz;
    QDate fecha;
};

std::vector<Fila> filas_debidas(fb::Database& db) {
    std::vector<Fila> filas;
    fb::Statement st(db, L("select d.codb_tipodoc, d.codb_iddoc, coalesce(t.tido_nomlargo, ''), d.codb_solo_niif, "
                           "d.codb_interfaz, d.codb_fecha from contabilizacion_debida d left join tipo_documento t "
                           "on t.tido_cod = d.codb_tipodoc order by d.codb_grabada, d.codb_tipodoc, d.codb_iddoc"));
    st.execute();
    while (st.next())
        filas.push_back({int(st.value(0).toInt()), int(st.value(1).toInt()), st.value(2).toString().trimmed(),
                         st.value(3).toString() == QLatin1String("S"), int(st.value(4).toInt()), st.value(5).toDate()});
    return filas;
}

QString nombre_debida(const Fila& f) {
    return (f.nombre.isEmpty() ? QString::number(f.tipo) : f.nombre) + u' ' + fdm->num_documento(f.tipo, f.id);
}

} // namespace

QStringList debidas(fb::Database& db) {
    QStringList lista;
    for (const Fila& f : filas_debidas(db))
        lista << nombre_debida(f);
    return lista;
}

std::optional<Debida> debida(fb::Database& db, int tipo, int id) {
    const fb::Value marca = db.scalar(
        L("select codb_solo_niif from contabilizacion_debida where codb_tipodoc = ? and codb_iddoc = ?"), {tipo, id});
    if (marca.isNull()) return std::nullopt;
    return marca.toString() == QLatin1String("S") ? Debida::SoloNiif : Debida::Toda;
}

void contabilice_debida(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz,
                        const QDate& fecha, QWidget* dueno) {
    poste_y_procese(respuesta, p, id, interfaz, fecha, dueno, true);
}

void contabilice_debidas(ds::ClientDataset& respuesta, const std::function<const Procedimientos*(int)>& de_tipo,
                         QWidget* dueno) {
    fb::Database* db = respuesta.database();
    if (!db) return;
    const std::vector<Fila> pendientes = filas_debidas(*db);
    if (pendientes.empty()) return;
    QStringList hechas;
    for (const Fila& d : pendientes) {
        const Procedimientos* p = de_tipo(d.tipo);
        if (!p) continue;
        const QString nombre = fdm->num_documento(d.tipo, d.id);
        try {
            // A posting that fails is told below, with the documents still owed.
            Destino destino = Destino::Debida;
            poste_y_procese(respuesta, *p, d.id, d.interfaz, d.fecha, dueno, true, true, &destino);
            if (destino == Destino::Contabilizada) hechas << nombre;
        } catch (const std::exception& e) {
            fdm->ENoManejada(dueno, e);   // its row stays: tried again at the next start
        }
    }
    // Each document still owed with what its posting answered: the local part's errors, or
    // the NIIF part's for one that owes that part alone.
    QStringList quedan;
    for (const Fila& f : filas_debidas(*db)) {
        QStringList motivo = errores(f.tipo, f.id);
        if (f.solo_niif) motivo += errores(1000 + f.tipo, f.id);
        quedan << nombre_debida(f) + (motivo.isEmpty() ? QString() : L(" (") + motivo.join(u' ') + L(")"));
    }
    QString texto;
    if (!hechas.isEmpty())
        texto = L("Se contabilizaron los documentos que habían quedado grabados sin su contabilización: ")
              + hechas.join(L(", ")) + L(".");
    if (!quedan.isEmpty())
        texto += (texto.isEmpty() ? QString() : L(" ")) + L("Siguen con la contabilización pendiente: ")
               + quedan.join(L(", ")) + L(".");
    if (!texto.isEmpty()) kit::dialogs::information(texto, dueno);
}

void procese(int tipo, int id, int idc, QWidget* dueno) {
    if (idc == 0)
        return;
    if (fdm->revisar_contabilizacion) {
        fdm->contabiliza_tipodoc = tipo;
        fdm->contabiliza_iddoc = id;
        ventanas::abra_modal(L("Tfcontabiliza"), dueno);
    }
    marque_pendiente(idc, nullptr);
}

int abre_interfaz(ds::ClientDataset& lista, const Interfaces& t, int tido, const QString& prefijo, bool preguntar,
                  const QString* cuenta) {
    Cierre cierre{lista};
    lista.close();
    lista.clearParams();
    // The table and column names are the module's own constants; the values are bound.
    const bool por_cuenta = t.cuenta && cuenta;
    lista.setCommandText(L("select ") + L(t.id) + L(" ID, ") + L(t.nombre) + L(" NOMBRE from ") + L(t.tabla)
                         + L(" where tido_cod = :TIDO and pref_pre = :PREFIJO")
                         + (por_cuenta ? L(" and ") + L(t.cuenta) + L(" = :CUENTA") : QString())
                         + L(" order by ") + L(t.id));
    lista.setParam(L("TIDO"), tido);
    lista.setParam(L("PREFIJO"), prefijo);
    if (por_cuenta)
        lista.setParam(L("CUENTA"), *cuenta);
    lista.open();
    if (lista.isEmpty()) {
        kit::dialogs::information(L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla."));
        if (t.aborte_sin_filas)
            throw ds::Abort();
        return 0;
    }
    if (!preguntar)
        return 0;
    lista.first();
    if (lista.recordCount() > 1) {
        const QString clase = L("Tfpreginterfaz");
        QWidget* w = ventanas::cree(clase);
        auto* selector = qobject_cast<kit::Window*>(w);
        if (!selector) {
            delete w;
            ventanas::abra_modal(clase);   // tells the user it is not available
            return 0;
        }
        if (auto* rejilla = selector->findChild<kit::Grid*>(L("DBGridEh1")))
            rejilla->setDataset(&lista);
        QWidget* dueno = ventanas::area() ? ventanas::area()->window() : nullptr;
        if (selector->showModal(dueno) != kit::Chosen)
            return 0;
    }
    const int id = int(lista.field(L("ID")).asInt());
    if (id == 0) {
        if (t.mensaje_id_cero)
            kit::dialogs::information(L(t.mensaje_id_cero));
        return 0;
    }
    return id;
}

} // namespace contabilizacion
