/*
 * Copies a stored purchase document into a second stock database as an entry or an exit, and later
 * marks that copy annulled. destino() picks the target, a builder turns the local header and lines
 * into a Movimiento, and copie() writes it there; the annulment functions look up the document and
 * the target themselves and go through anule(). Both ways share the connection fdm->ConReplica and
 * a local journal row in replica_articulo_estado. That row is written before connecting and
 * deleted after the work has ended, so one left behind marks an operation that did not get
 * through.
 */
#include "purchasing/copia_existencias.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QObject>
#include <memory>

namespace copia_existencias {

namespace {

const QString kInventario = QStringLiteral("INVENTARIO");

// While the copy runs: the connection is closed at the end, whatever happens.
struct Conexion {
    // Held by reference: the guard closes the shared ConReplica and does not own it. The normal
    // paths detach on their own first, so the destructor matters mainly when an exception leaves
    // the function halfway.
    fb::Database& bd;
    ~Conexion() { bd.detach(); }
};

// Steps 2 and 3: the journal row stored, the connection opened. The row's id, or none
// when the database cannot be reached (told, the row kept).
std::optional<fb::Value> conecte(const QString& ruta_bd, QChar tipo, const QString& clave) {
    // ConReplica is shared by copies and annulments and may still point at another target, so it
    // is detached before being given new parameters.
    fb::Database& destino = fdm->ConReplica;
    destino.detach();
    // The procedure must run before its ID parameter is read; that value becomes the key of the
    // journal row and the handle borre_diario() needs later.
    fdmArt->SIdReplicart->execProc();
    const fb::Value id = fdmArt->SIdReplicart->param(L("ID"));
    // Inserted before the attach on purpose: if the target cannot be reached, the pending work is
    // already on record with its key, its type letter and the target path.
    fdm->Velmora.exec(L("insert into replica_articulo_estado (rpae_id, arti_cod, rpae_cia, rpae_tipo, rpae_servidor) "
                        "values (?, ?, 'INV', ?, ?)"),
                      {id, clave, QString(tipo), ruta_bd});
    const QString usuario = fdm->configuracion(kInventario, L("ARTICULOS"), L("NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    const QString clave_bd = fdm->configuracion(kInventario, L("ARTICULOS"), L("CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    try {
        destino.attach(fb::ConnectParams{ruta_bd, usuario, clave_bd, {}});
    } catch (const fb::Error&) {
        kit::dialogs::information(L("No se pudo entablar la conexión con ") + ruta_bd);
        // The callers turn this empty result into SinConexion. Just fb::Error is caught here;
        // other exceptions pass through to them.
        return std::nullopt;
    }
    return id;
}

// Called once the target has been dealt with and detached. Deleting the row earlier would lose the
// trace of a copy that fails afterwards.
void borre_diario(const fb::Value& id) {
    fdm->Velmora.exec(L("delete from replica_articulo_estado where rpae_id = ?"), {id});
}

} // namespace

// Anything with a colon or a leading slash is taken as a complete database path and returned
// untouched. Otherwise it is a folder name under the data directory: with base "/srv", "02" gives
// "/srv/datos/02/velmora.fdb". Without a main window the base is empty and the result starts at
// "/datos".
QString ruta(const QString& objetivo) {
    if (objetivo.contains(u':') || objetivo.startsWith(u'/')) return objetivo;
    const QString sep = QStringLiteral("/");
    const QString base = fprincipal ? fprincipal->ubicaciondb() : QString();
    return base + sep + L("datos") + sep + objetivo + sep + L("velmora.fdb");
}

// The warehouse's own replica wins over the stock company from the settings, which is read when
// respaldo is set. The warehouse prefix counts only together with a replica: replica "02" and
// prefix "EN" turn document prefix "A" into "EN", while a blank replica keeps "A" even if "EN" is
// stored. An empty objetivo means there is nowhere to copy to.
Destino destino(const QString& bodega, const QString& prefijo_documento, bool salida, bool respaldo) {
    Destino d;
    if (respaldo) d.objetivo = fdm->configuracion(kInventario, L("EXISTENCIAS"), L("CODIGO COMPAÑIA CONSULTA EXISTENCIAS"));
    d.prefijo = prefijo_documento;
    // Entries and exits keep separate replica prefixes. Both queries return the replica first and
    // the prefix second, so the reading below serves either.
    fb::Statement st(fdm->Velmora, salida ? L("select bode_replica, bode_prefsalrep from bodega where bode_cod = ?")
                                          : L("select bode_replica, bode_prefentrep from bodega where bode_cod = ?"));
    st.bind(0, bodega);
    st.execute();
    if (st.next()) {
        const auto fila = st.row();
        const QString replica = fila[0].toString().trimmed();
        if (!replica.isEmpty()) {
            d.objetivo = replica;
            const QString prefijo = fila[1].toString().trimmed();
            if (!prefijo.isEmpty()) d.prefijo = prefijo;
        }
    }
    d.objetivo = d.objetivo.trimmed();
    return d;
}

// The target is checked before conecte(), so a document without one leaves no journal row. After
// that, Existente and Copiada delete the row, while SinConexion, Rechazada and an exception keep
// it.
Resultado copie(const Destino& d, const Movimiento& m) {
    if (d.objetivo.isEmpty()) return Resultado::SinDestino;
    const QString ruta_bd = ruta(d.objetivo);
    const std::optional<fb::Value> diario = conecte(ruta_bd, m.tipo, m.clave);
    if (!diario) return Resultado::SinConexion;
    fb::Database& destino = fdm->ConReplica;
    Conexion conexion{destino};

    if (!m.existente.isEmpty()) {
        const fb::Value hallada = destino.scalar(m.existente, m.valores_existente);
        // Both null and 0 count as "no copy yet"; a real id stops the copy.
        if (!hallada.isNull() && hallada.toInt() != 0) {
            if (m.avisa_existente) kit::dialogs::information(L("Ya se encontro la entrada en la base de datos destino."));
            destino.detach();
            borre_diario(*diario);
            return Resultado::Existente;
        }
    }

    // The new id comes from a procedure of the target database, because the local id belongs to
    // another numbering. The local one travels in the reference fields of the header.
    ds::StoredProc id(nullptr, QStringLiteral("SPIdEntreplica"));
    id.setDatabase(&destino);
    id.setProcedureName(m.procedimiento_id);
    id.execProc();
    const fb::Value nuevo = id.param(QStringLiteral("ID"));

    // Parent of both datasets. It is declared after conexion, so when an exception unwinds the
    // function the datasets are destroyed before the connection is closed.
    QObject dueno;
    auto* cabecera = new ds::ClientDataset(&dueno, QStringLiteral("CEntreplica"), &destino,
                                           L("SELECT * FROM ") + m.tabla + L(" WHERE ") + m.campo_id + L(" = :ID"));
    // The parameter bears the name of the key field, for an entry ENTR_ID = :ENTR_ID, and the
    // master link below goes by that same field. Renaming one without the other breaks the link.
    auto* lineas = new ds::ClientDataset(&dueno, QStringLiteral("CEntdetrep"), &destino,
                                         L("SELECT * FROM ") + m.tabla_lineas + L(" WHERE ") + m.campo_id + L(" = :") +
                                             m.campo_id);
    lineas->setMaster(cabecera, m.campo_id);
    fdm->ConfigurarProviders(&dueno);
    // Opened on id 0, since what gets written comes from the append below and not from a row read
    // here.
    cabecera->setParam(QStringLiteral("ID"), QStringLiteral("0"));
    cabecera->open();
    // The builders supply no value for the line key, so its required check is lifted or posting a
    // line would be refused. This has to wait for open(), when the fields exist.
    if (!m.clave_lineas.isEmpty()) lineas->field(m.clave_lineas).setRequired(false);
    cabecera->append();
    cabecera->field(m.campo_id) = nuevo;
    for (const auto& [campo, valor] : m.cabecera) cabecera->field(campo) = valor;
    // The header is posted before the first line is appended, because the lines take their key
    // from it.
    cabecera->post();
    for (const Valores& linea : m.lineas) {
        lineas->append();
        for (const auto& [campo, valor] : linea) lineas->field(campo) = valor;
        lineas->post();
    }
    // One call on the header sends the lines linked to it too. Zero means no error is tolerated,
    // and the count returned decides between Rechazada and Copiada.
    const int errores = cabecera->applyUpdates(0);
    cabecera->close();
    destino.detach();
    if (errores > 0) return Resultado::Rechazada;   // told by the error sink; the row stays pending
    borre_diario(*diario);
    return Resultado::Copiada;
}

// Works in two ways. With buscar empty, anular runs directly with valores; otherwise buscar takes
// valores and anular receives just the id found. Only the target of d is used, not its prefix.
// Copiada means the annulment ran to its end, even if the target held no matching document.
Resultado anule(const Destino& d, QChar tipo, const QString& clave, const QString& buscar,
                const std::vector<fb::Value>& valores, const QString& anular) {
    if (d.objetivo.isEmpty()) return Resultado::SinDestino;
    const QString ruta_bd = ruta(d.objetivo);
    const std::optional<fb::Value> diario = conecte(ruta_bd, tipo, clave);
    if (!diario) return Resultado::SinConexion;
    fb::Database& destino = fdm->ConReplica;
    Conexion conexion{destino};
    if (buscar.isEmpty()) {
        destino.exec(anular, valores);
    } else {
        const fb::Value id = destino.scalar(buscar, valores);
        if (!id.isNull()) destino.exec(anular, {id});
    }
    destino.detach();
    borre_diario(*diario);
    return Resultado::Copiada;
}

namespace {

// A stored purchase document (header `tabla` with columns `h`_..., lines `tabla_lineas`
// with `l`_...) as an entry of the stock company; names come from the callers only.
struct Origen {
    char letra;
    int tipo;
    // h and l are column prefixes with their underscore: "faco_" becomes faco_numero. The start of
    // concepto is data others rely on, as the invoice annulment looks for entries whose concept
    // begins with "FC".
    const char *tabla, *campo_id, *h, *tabla_lineas, *l, *concepto;
};

// Leaves existente unset, so copie() looks for an earlier copy only if someone fills it in
// afterwards. Throws when the document does not exist.
Movimiento entrada(const Origen& o, int id, const QString& prefijo_copia) {
    Movimiento m;
    m.tipo = QLatin1Char(o.letra);
    m.tabla = QStringLiteral("ENTRADAS");
    m.tabla_lineas = QStringLiteral("ENTRADAS_DETALLE");
    m.campo_id = QStringLiteral("ENTR_ID");
    m.procedimiento_id = QStringLiteral("CAMBIE_ID_ENTRADA");
    m.clave_lineas = QStringLiteral("ENDE_ID");
    const QString h = QLatin1String(o.h), l = QLatin1String(o.l);
    // The columns are read by position below, so a change in this order must be carried to the f[]
    // indexes.
    fb::Statement c(fdm->Velmora, L("select pref_pre, %1numero, bode_cod, %1fecha, %1numprov, %1imptos, %1obs, terc_nit, "
                                    "%1usuario from %2 where %3 = ?")
                                      .arg(h, QLatin1String(o.tabla), QLatin1String(o.campo_id)));
    c.bind(0, id);
    c.execute();
    if (!c.next()) throw std::runtime_error("documento de compra inexistente");
    const auto f = c.row();
    const QString prefijo = f[0].toString(), numero = f[1].toString(), nit = f[7].toString();
    // The key uses the document's own prefix even when the copy gets another one: "A" and "120"
    // give "A120" in the journal and in ENTR_REFER. The annulments search by that value, so it
    // must not follow prefijo_copia.
    m.clave = prefijo + numero;
    // The concept joins text, key and supplier number, for example "FC No.A120-7788", cut to 60
    // characters like the name. ENTR_TIPOREF and ENTR_IDREF point back to the local document.
    m.cabecera = {{L("TIDO_COD"), 11},
                  {L("PREF_PRE"), prefijo_copia.isEmpty() ? prefijo : prefijo_copia},
                  {L("BODE_COD"), f[2]},
                  {L("ENTR_NUMERO"), numero},
                  {L("ENTR_FECHA"), f[3]},
                  {L("ENTR_CONC"), (QString::fromUtf8(o.concepto) + prefijo + numero + u'-' + f[4].toString()).left(60)},
                  {L("ENTR_REFER"), prefijo + numero},
                  {L("ENTR_IMPTOS"), f[5]},
                  {L("ENTR_NOMTERC"), fdmter->nom_tercero(nit).left(60)},
                  {L("ENTR_ANULADO"), L("N")},
                  {L("ENTR_TRANSMIT"), L("N")},
                  {L("NUMOK"), L("N")},
                  {L("ENTR_OBS"), f[6]},
                  {L("TERC_NIT"), nit},
                  {L("ENTR_USUARIO"), f[8]},
                  {L("ENTR_TIPOREF"), o.tipo},
                  {L("ENTR_IDREF"), id}};
    // The cost is the unit price less its discount, nulls taken as 0: 1000 less 150 gives 850. The
    // total is passed on as stored. The id in the ordering settles lines that share an item
    // number.
    fb::Statement q(fdm->Velmora,
                    L("select %1item, arti_cod, bode_cod, %1cant, %1unidad, %1lote, %1factor, %1desc, %1obs, %1ivaporc, "
                      "%1ivamonto, %1consumo, %1codbar, coalesce(%1prunit, 0) - coalesce(%1dtomonto, 0), %1total "
                      "from %2 where %3 = ? order by %1item, %1id")
                        .arg(l, QLatin1String(o.tabla_lineas), QLatin1String(o.campo_id)));
    q.bind(0, id);
    q.execute();
    // Paired by position with the select above. The loop runs over the columns of the row, so
    // adding one to the query requires a name here too, or it reads past the end of the array.
    static const char* kColumnas[] = {"ENDE_ITEM", "ARTI_COD", "BODE_COD", "ENDE_CANT", "ENDE_UNIDAD",
                                      "ENDE_LOTE", "ENDE_FACTOR", "ENDE_DESC", "ENDE_OBS", "ENDE_IVAPORC",
                                      "ENDE_IVAMONTO", "ENDE_CONSUMO", "ENDE_CODBAR", "ENDE_COSTO", "ENDE_TOTAL"};
    while (q.next()) {
        const auto fila = q.row();
        Valores v;
        for (size_t i = 0; i < fila.size(); ++i) v.emplace_back(L(kColumnas[i]), fila[i]);
        v.emplace_back(L("ENDE_ANULADO"), L("N"));
        v.emplace_back(L("ENDE_TRANSMIT"), L("N"));
        m.lineas.push_back(std::move(v));
    }
    return m;
}

} // namespace

Movimiento entrada_factura(int id, const QString& prefijo_copia) {
    return entrada({'C', 21, "facturas_compra", "faco_id", "faco_", "facturas_compras_detalle", "fcde_", "FC No."}, id,
                   prefijo_copia);
}

Movimiento entrada_remision(int id, const QString& prefijo_copia) {
    return entrada({'P', 22, "remision_proveedor", "repr_id", "repr_", "remision_proveedor_det", "rpvd_",
                    "Remisión proveedor No."},
                   id, prefijo_copia);
}

// Differs from entrada_remision() in its concept text and in looking for an earlier copy, which
// makes repeating it harmless: copie() then returns Existente without a message. The search asks
// for the local id and the key together.
Movimiento copia_remision(int id, const QString& prefijo_copia) {
    Movimiento m = entrada({'P', 22, "remision_proveedor", "repr_id", "repr_", "remision_proveedor_det", "rpvd_",
                            "Rem prov No."},
                           id, prefijo_copia);
    m.existente = L("select first 1 entr_id from entradas where entr_tiporef = 22 and entr_idref = ? and entr_refer = ?");
    m.valores_existente = {id, m.clave};
    m.avisa_existente = false;
    return m;
}

// Finds the copy by reference type, id and key, not by concept, so it reaches copies made with
// either delivery wording. Entries already annulled are left alone. The lower-case journal letter
// tells an annulment from a copy. A delivery that does not exist locally also gives SinDestino.
Resultado anule_entrada_remision(int id) {
    fb::Statement h(fdm->Velmora, L("select pref_pre, repr_numero, bode_cod from remision_proveedor where repr_id = ?"));
    h.bind(0, id);
    h.execute();
    if (!h.next()) return Resultado::SinDestino;
    const auto f = h.row();
    const QString clave = f[0].toString() + f[1].toString();
    return anule(destino(f[2].toString(), f[0].toString(), false, true), u'p', clave, {}, {id, clave},
                 L("update entradas set entr_anulado = 'S' where entr_tiporef = 22 and entr_idref = ? and entr_refer = ? "
                   "and coalesce(entr_anulado, 'N') <> 'S'"));
}

// Searches by key and concept instead of reference id; "FC" must stay the beginning of the text
// given in entrada_factura(), or the entry is no longer found.
Resultado anule_entrada_factura(int id) {
    fb::Statement h(fdm->Velmora, L("select pref_pre, faco_numero, bode_cod from facturas_compra where faco_id = ?"));
    h.bind(0, id);
    h.execute();
    if (!h.next()) return Resultado::SinDestino;
    const auto f = h.row();
    const QString clave = f[0].toString() + f[1].toString();
    // The target is found as the copy found it: the warehouse's replica, else the stock company.
    return anule(destino(f[2].toString(), f[0].toString(), false, true), u'c', clave,
                 L("select first 1 entr_id from entradas where entr_refer = ? and substring(entr_conc from 1 for 2) = 'FC'"),
                 {clave}, L("update entradas set entr_anulado = 'S' where entr_id = ?"));
}

// Counterpart of entrada() for a return, written as an exit. Its header query has no supplier
// number, so the f[] indexes from the taxes onward are one lower than there.
Movimiento salida_devolucion(int id, const QString& prefijo_copia) {
    Movimiento m;
    m.tipo = u'V';
    m.tabla = QStringLiteral("SALIDAS");
    m.tabla_lineas = QStringLiteral("SALIDAS_DETALLE");
    m.campo_id = QStringLiteral("SALI_ID");
    m.procedimiento_id = QStringLiteral("CAMBIE_ID_SALIDA");
    m.clave_lineas = QStringLiteral("SADE_ID");
    fb::Statement c(fdm->Velmora, L("select pref_pre, dvco_numero, bode_cod, dvco_fecha, dvco_imptos, dvco_obs, terc_nit, "
                                    "dvco_usuario from devoluciones_compras where dvco_id = ?"));
    c.bind(0, id);
    c.execute();
    if (!c.next()) throw std::runtime_error("devolucion de compra inexistente");
    const auto f = c.row();
    const QString prefijo = f[0].toString(), numero = f[1].toString(), nit = f[6].toString();
    const QDate fecha = f[3].toDate();
    m.clave = prefijo + numero;
    m.cabecera = {{L("TIDO_COD"), 12},
                  {L("PREF_PRE"), prefijo_copia.isEmpty() ? prefijo : prefijo_copia},
                  {L("BODE_COD"), f[2]},
                  {L("SALI_NUMERO"), numero},
                  {L("SALI_FECHA"), f[3]},
                  {L("SALI_CONC"), (L("DC No.") + prefijo + numero).left(60)},
                  {L("SALI_REFER"), prefijo + numero},
                  {L("SALI_IMPTOS"), f[4]},
                  {L("SALI_NOMTERC"), fdmter->nom_tercero(nit).left(60)},
                  {L("SALI_ANULADO"), L("N")},
                  {L("SALI_TRANSMIT"), L("N")},
                  {L("NUMOK"), L("N")},
                  {L("SALI_OBS"), f[5]},
                  {L("TERC_NIT"), nit},
                  {L("SALI_USUARIO"), f[7]},
                  {L("SALI_TIPOREF"), 24},
                  {L("SALI_IDREF"), id}};
    fb::Statement q(fdm->Velmora,
                    L("select dvcd_item, arti_cod, bode_cod, dvcd_cant, dvcd_unidad, dvcd_lote, dvcd_factor, dvcd_desc, "
                      "dvcd_obs, dvcd_ivaporc, dvcd_ivamonto, dvcd_consumo, dvcd_codbar "
                      "from devoluciones_compras_det where dvco_id = ? order by dvcd_item, dvcd_id"));
    q.bind(0, id);
    q.execute();
    static const char* kColumnas[] = {"SADE_ITEM",  "ARTI_COD",     "BODE_COD",      "SADE_CANT",    "SADE_UNIDAD",
                                      "SADE_LOTE",  "SADE_FACTOR",  "SADE_DESC",     "SADE_OBS",     "SADE_IVAPORC",
                                      "SADE_IVAMONTO", "SADE_CONSUMO", "SADE_CODBAR"};
    while (q.next()) {
        const auto fila = q.row();
        Valores v;
        for (size_t i = 0; i < fila.size(); ++i) v.emplace_back(L(kColumnas[i]), fila[i]);
        // The return's own prices are not used: the cost is asked of fdmArt for the article, its
        // unit and the date of the return, and the total is quantity times that cost, so 3 units
        // at 850 give 2550.
        const Decimal costo = fdmArt->costo_promedio(fila[1].toString(), fila[4].toString(), fecha);
        v.emplace_back(L("SADE_COSTO"), costo);
        v.emplace_back(L("SADE_TOTAL"), fila[3].toDecimal() * costo);
        v.emplace_back(L("SADE_ANULADO"), L("N"));
        v.emplace_back(L("SADE_TRANSMIT"), L("N"));
        m.lineas.push_back(std::move(v));
    }
    return m;
}

// Mirrors the invoice annulment on the exits table; "DC" has to match the concept start written by
// salida_devolucion().
Resultado anule_salida_devolucion(int id) {
    fb::Statement h(fdm->Velmora, L("select pref_pre, dvco_numero, bode_cod from devoluciones_compras where dvco_id = ?"));
    h.bind(0, id);
    h.execute();
    if (!h.next()) return Resultado::SinDestino;
    const auto f = h.row();
    const QString clave = f[0].toString() + f[1].toString();
    return anule(destino(f[2].toString(), f[0].toString(), true, true), u'v', clave,
                 L("select first 1 sali_id from salidas where sali_refer = ? and substring(sali_conc from 1 for 2) = 'DC'"),
                 {clave}, L("update salidas set sali_anulado = 'S' where sali_id = ?"));
}

} // namespace copia_existencias
