/*
 * Copies master data of the own database into the databases of other companies. The builders read
 * the own rows and produce statements or a Carga, a function that writes to a given target within
 * a given transaction. replique() runs each Carga against each selected company, one transaction
 * per key, over the shared connection fdm->ConReplica. It records a row in replica_articulo_estado
 * before connecting and deletes it after the commit, so the rows that remain are the copies still
 * pending. Two settings, read by inmediata(), tell whether changes are to be replicated at once.
 */
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"

#include "masterdata/fdmart.h"
#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QLabel>

#include <map>
#include <stdexcept>

namespace replicacion {

namespace {


const QString kModulo = QStringLiteral("INVENTARIO");
const QString kCategoria = QStringLiteral("ARTICULOS");

// Set just before a payload runs and cleared on success, on Omitida and on any other exception, so
// it is empty outside a payload.
QString compania_actual_;   // name of the company a payload is writing

struct Compania {
    QString codigo, nombre, servidor;
};

// While one company is written: the panel shows its name; at the end (also when the
// company refused a statement) the panel is hidden and the connection closed.
class Escritura {
public:
    // Created only once the connection is open. A null panel is allowed: nothing is shown, but the
    // destructor still detaches.
    Escritura(fb::Database& destino, QLabel* panel, const QString& nombre) : destino_(destino), panel_(panel) {
        if (!panel_)
            return;
        panel_->setText(L("Actualizando información en la compañia ") + nombre + L(" ..."));
        panel_->show();
        // repaint() draws at once; the copying that follows does not return to the event loop, so
        // an ordinary update would wait until the work is over.
        panel_->window()->repaint();
    }
    ~Escritura() {
        if (panel_)
            panel_->hide();
        destino_.detach();
    }
    // A copy would hide the panel and detach the connection a second time, while the first object
    // is still in use.
    Escritura(const Escritura&) = delete;
    Escritura& operator=(const Escritura&) = delete;

private:
    fb::Database& destino_;
    QLabel* panel_;
};

// An empty value travels as an empty text.
fb::Value texto(const fb::Value& v) {
    return fb::Value(v.toString());
}

// Rows of a statement on the own database, every column.
std::vector<std::vector<fb::Value>> filas(const QString& sql, const std::vector<fb::Value>& valores = {}) {
    fb::Statement st(fdm->Velmora, sql);
    for (size_t i = 0; i < valores.size(); ++i)
        st.bind(int(i), valores[i]);
    st.execute();
    // All rows are held in memory, so callers can run further queries while they walk through the
    // result.
    std::vector<std::vector<fb::Value>> out;
    while (st.next())
        out.push_back(st.row());
    return out;
}

// Placeholders for a VALUES list: 3 gives "?,?,?". The count must equal the number of values
// bound.
QString marcas_de_valores(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("?");
    return l.join(u',');
}

} // namespace

Carga sentencias(std::vector<Sentencia> lista) {
    // The closure owns the list, so the same Carga can run for several companies. Statements run
    // in list order, and one that throws stops those after it.
    return [lista = std::move(lista)](fb::Database& destino, fb::Transaction& tr) {
        for (const Sentencia& s : lista)
            destino.exec(tr, s.sql, s.valores);
    };
}

QLabel* panel_progreso(QWidget* ventana) {
    auto* p = new QLabel(ventana);
    p->setObjectName(L("Panel1"));
    p->setAlignment(Qt::AlignCenter);
    p->setFrameShape(QFrame::Panel);
    p->hide();
    return p;
}

bool replica_articulos() {
    // Only the exact text "SI" turns replication on; any other setting, also an empty one, leaves
    // it off.
    return fdm->configuracion(kModulo, kCategoria, L("REPLICAR CAMBIOS EN ARTICULOS")) == QLatin1String("SI");
}

bool modo_inmediato() {
    return fdm->configuracion(kModulo, kCategoria,
                              L("REPLICACION INMEDIATA POR EVENTO CUANDO OCURRE EL CAMBIO O PERIODICA CADA CIERTOS "
                                "MINUTOS"))
        == QLatin1String("INMEDIATA");
}

bool inmediata() {
    // Both settings must agree: with replication switched off the mode has no effect.
    return replica_articulos() && modo_inmediato();
}

QString compania_actual() { return compania_actual_; }

void replique(QChar tipo, const QString& clave, const Carga& carga, const Opciones& opciones) {
    // A single key follows the same path as a list of one.
    replique(tipo, std::vector<Clave>{{clave, carga}}, opciones);
}

void replique(QChar tipo, const std::vector<Clave>& claves, const Opciones& opciones) {
    if (claves.empty())
        return;
    QString usuario = opciones.usuario;
    QString contrasena = opciones.clave;
    // User and password go together: when the caller gives a user, the caller's password is used
    // even if empty; otherwise both come from the settings.
    if (usuario.isEmpty()) {
        usuario = fdm->configuracion(kModulo, kCategoria, L("NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS"));
        contrasena = fdm->configuracion(kModulo, kCategoria, L("CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    }

    // The companies are copied out and the shared dataset closed before any writing, so the loop
    // below does not depend on its current row. Closing and opening it first reads the list
    // afresh.
    std::vector<Compania> companias;
    ds::ClientDataset& lista = *fdm->CReplica;
    lista.close();
    lista.open();
    for (lista.first(); !lista.eof(); lista.next()) {
        // Without a filter every company of the list is taken.
        if (opciones.incluya && !opciones.incluya(lista))
            continue;
        companias.push_back({lista.field(L("RPCO_COD")).asString().trimmed(), lista.field(L("RPCP_NOMBRE")).asString(),
                             lista.field(L("RPCO_SERVIDOR")).asString()});
    }
    lista.close();

    const QString sep = fprincipal ? fprincipal->separador : QStringLiteral("/");
    fb::Database& destino = fdm->ConReplica;
    for (const Compania& c : companias) {
        // The connection object is shared, so one left open is closed before it is pointed at the
        // next company.
        destino.detach();
        // With server "srv:/opt", code "01" and separator "/" this gives
        // "srv:/opt/datos/01/velmora.fdb". The code was trimmed above because it becomes a
        // directory name.
        const QString ruta = c.servidor + sep + L("datos") + sep + c.codigo + sep + L("velmora.fdb");

        // The pending rows are stored before the company is reached, one per key.
        std::vector<fb::Value> ids;
        // ids runs parallel to claves: ids[i] is the pending row of claves[i] for this company.
        // Two companies and three keys make six rows. The new id must be read from the procedure's
        // parameter before the next execProc replaces it.
        for (const Clave& k : claves) {
            fdmArt->SIdReplicart->execProc();
            ids.push_back(fdmArt->SIdReplicart->param(L("ID")));
            // Written to the own database, outside the target's transaction, so a failure at the
            // target does not undo it.
            fdm->Velmora.exec(L("insert into replica_articulo_estado (rpae_id, arti_cod, rpae_cia, rpae_tipo, "
                                "rpae_servidor) values (?, ?, ?, ?, ?)"),
                              {ids.back(), k.clave, c.codigo, QString(tipo), c.servidor});
        }

        try {
            destino.attach(fb::ConnectParams{ruta, usuario, contrasena, {}});
        } catch (const fb::Error&) {
            // An unreachable company does not stop the others; its rows stay pending for all keys.
            kit::dialogs::information(L("No se pudo entablar la conexión con ") + c.nombre);
            continue;
        }
        // Lives until the end of this company's turn, so every way out of the loop below hides the
        // panel and detaches.
        Escritura escritura(destino, opciones.panel, opciones.panel_con_codigo ? c.codigo : c.nombre);
        for (size_t i = 0; i < claves.size(); ++i) {
            try {
                compania_actual_ = c.nombre;
                // One transaction per key: if the third key fails, the first two are already
                // committed and their pending rows deleted.
                fb::Transaction tr(destino);
                claves[i].carga(destino, tr);
                tr.commit();
                compania_actual_.clear();
            } catch (const Omitida&) {
                // The payload found nothing to write to. The transaction is left without commit,
                // the delete below is skipped so the row stays pending, and the next key is tried.
                compania_actual_.clear();
                continue;
            } catch (...) {
                // Any other failure ends the whole call and reaches the caller; the rows of this
                // key and of this company's later keys stay pending.
                compania_actual_.clear();
                throw;
            }
            // Deleted only after the commit. A stop between the two leaves a pending row for data
            // already copied, whereas the opposite order could lose a change.
            fdm->Velmora.exec(L("delete from replica_articulo_estado where rpae_id = ?"), {ids[i]});
        }
    }
}

// ---------------------------------------------------------------- inventory classification

std::vector<Sentencia> grupos_inventario() {
    static const QStringList kFamilia{"FAIN_COD",    "FAIN_NOM",    "FAIN_CTAINV", "FAIN_CTAVNT",
                                      "FAIN_CTACOS", "FAIN_CTAIVAC", "FAIN_CTAIVAV", "FAIN_CTACMP",
                                      "FAIN_CTADEV", "FAIN_CTARTFV", "FAIN_CTARTFC"};
    static const QStringList kGrupo{"FAIN_COD",     "GRIN_COD",    "GRIN_NOM",    "GRIN_CTAINV",
                                    "GRIN_CTAVNT",  "GRIN_CTACOS", "GRIN_CTAIVAC", "GRIN_CTAIVAV",
                                    "GRIN_CTACMP",  "GRIN_CTADEV", "GRIN_CTARTFV", "GRIN_CTARTFC"};
    // Kept apart from kGrupo, whose values pass through texto() and turn null into empty text.
    // These keep their own value and are left out when null.
    static const QStringList kCifras{"GRIN_COMI", "GRIN_COMIM", "GRIN_RTFBASE", "GRIN_RTFPORC", "GRIN_DSCTO"};
    static const QStringList kSubgrupo{"FAIN_COD", "GRIN_COD", "SGIN_COD", "SGIN_NOM", "SGIN_DESDE", "SGIN_HASTA"};

    // Without a MATCHING clause Firebird finds the row by the table's primary key, so sending the
    // same row again updates it instead of failing or duplicating it.
    auto inserte = [](const QString& tabla, const QStringList& columnas) {
        return L("UPDATE OR INSERT INTO ") + tabla + L(" (") + columnas.join(L(", ")) + L(") VALUES (")
             + marcas_de_valores(int(columnas.size())) + u')';
    };
    auto textos = [](const std::vector<fb::Value>& fila) {
        std::vector<fb::Value> out;
        for (const fb::Value& v : fila)
            out.push_back(texto(v));
        return out;
    };

    const auto familias = filas(L("SELECT ") + kFamilia.join(L(", ")) + L(" FROM FAMILIA_INVENTARIO ORDER BY FAIN_COD"));
    std::vector<Sentencia> out;
    // Parents go before children: a family, then each of its groups followed by that group's
    // subgroups. A group therefore does not reach a company ahead of its family.
    for (const auto& familia : familias) {
        out.push_back({inserte(L("FAMILIA_INVENTARIO"), kFamilia), textos(familia)});
        const auto grupos = filas(L("SELECT ") + kGrupo.join(L(", ")) + u',' + kCifras.join(L(", "))
                                      + L(" FROM GRUPO_INVENTARIO WHERE FAIN_COD = ? ORDER BY GRIN_COD"),
                                  {familia[0]});
        for (const auto& fila : grupos) {
            // The row holds the 12 columns of kGrupo and then the 5 of kCifras, so the figures
            // start at index 12. A column added to either list shifts them without further change.
            const std::vector<fb::Value> grupo(fila.begin(), fila.begin() + kGrupo.size());
            out.push_back({inserte(L("GRUPO_INVENTARIO"), kGrupo), textos(grupo)});
            QStringList asignaciones;
            std::vector<fb::Value> valores;
            for (int i = 0; i < kCifras.size(); ++i) {
                const fb::Value& v = fila[size_t(kGrupo.size() + i)];
                // A null figure is not sent, so the company keeps the one it has.
                if (v.isNull())
                    continue;
                asignaciones << kCifras[i] + L(" = ?");
                valores.push_back(v);
            }
            // With no figure at all the SET list would be empty and the statement invalid. With
            // only GRIN_COMI and GRIN_DSCTO filled, four values are bound: the two figures, then
            // family and group for the WHERE.
            if (!asignaciones.isEmpty()) {
                valores.push_back(grupo[0]);
                valores.push_back(grupo[1]);
                out.push_back({L("UPDATE GRUPO_INVENTARIO SET ") + asignaciones.join(u',')
                                   + L(" WHERE FAIN_COD = ? AND GRIN_COD = ?"),
                               valores});
            }
            const auto subgrupos = filas(L("SELECT ") + kSubgrupo.join(L(", "))
                                             + L(" FROM SUBGRUPO_INVENTARIO WHERE FAIN_COD = ? AND GRIN_COD = ? "
                                                 "ORDER BY SGIN_COD"),
                                         {grupo[0], grupo[1]});
            for (const auto& subgrupo : subgrupos)
                out.push_back({inserte(L("SUBGRUPO_INVENTARIO"), kSubgrupo), textos(subgrupo)});
        }
    }
    return out;
}

// ---------------------------------------------------------------- brands

std::vector<Sentencia> marcas(const QDate& dia) {
    // Only what has an audit entry dated dia is sent, brands before sub-brands. These are plain
    // joins, so a brand audited twice that day appears twice; the repeated UPDATE OR INSERT writes
    // the same values again.
    std::vector<Sentencia> out;
    for (const auto& m : filas(L("select m.marc_cod, m.marc_nom from marcas m, auditoria a where a.tido_cod = 204 "
                                 "and a.audi_cod = m.marc_cod and a.audi_fecha = ?"),
                               {dia}))
        out.push_back({L("UPDATE OR INSERT INTO MARCAS (MARC_COD, MARC_NOM) VALUES (?, ?)"), {texto(m[0]), texto(m[1])}});
    // A sub-brand's audit code is its brand's code, one separator and its own code.
    for (const auto& s : filas(L("select m.marc_cod, m.subm_cod, m.subm_nom, m.subm_dscto from submarca m, auditoria a "
                                 "where a.tido_cod = 205 and a.audi_fecha = ? "
                                 "and substring(a.audi_cod from 1 for char_length(m.marc_cod)) = m.marc_cod "
                                 "and substring(a.audi_cod from char_length(m.marc_cod) + 2 for char_length(m.subm_cod)) "
                                 "= m.subm_cod"),
                               {dia})) {
        // The query cuts audi_cod by the lengths of the codes: for brand "AB" and sub-brand "01",
        // the text "AB-01" gives "AB" from position 1 and "01" from position 4, whatever the
        // separator is.
        out.push_back({L("UPDATE OR INSERT INTO SUBMARCA (MARC_COD, SUBM_COD, SUBM_NOM) VALUES (?, ?, ?)"),
                       {texto(s[0]), texto(s[1]), texto(s[2])}});
        // The discount is sent separately and only when it has a value; a null leaves the
        // company's discount alone. The row exists by then, thanks to the statement before.
        if (!s[3].isNull())
            out.push_back({L("UPDATE SUBMARCA SET SUBM_DSCTO = ? WHERE MARC_COD = ? AND SUBM_COD = ?"),
                           {s[3], texto(s[0]), texto(s[1])}});
    }
    return out;
}

// ---------------------------------------------------------------- commercial groups and projects

namespace {

// The same list builds the SELECT and the INSERT, which keeps values and columns in step. Any
// reordering has to go through this list.
const QStringList kLineaVentas{"GRVT_ID",     "LNVT_ID",     "LNVT_NOM",    "LNVT_PROY",
                               "LNVT_CENTRO", "LNVT_SUBC",   "LNVT_CTAINV", "LNVT_CTAVNT",
                               "LNVT_CTACOS", "LNVT_CTAIMP", "LNVT_CTACAR", "LNVT_PREF"};
const QStringList kProyectoVentas{"PRVT_NUMERO", "PRVT_NIT",    "PRVT_FECINI",  "GRVT_ID",
                                  "LNVT_ID",     "PRVT_NOMBRE", "PRVT_OBS",     "PRVT_MONEDA",
                                  "PRVT_USUARIO", "PRVT_ANULADO", "PRVT_TRANSMIT"};

// Rows are matched by primary key, so the key columns must be in columnas.
QString actualice_o_inserte(const QString& tabla, const QStringList& columnas) {
    return L("UPDATE OR INSERT INTO ") + tabla + L(" (") + columnas.join(L(", ")) + L(") VALUES (") +
           marcas_de_valores(int(columnas.size())) + u')';
}

std::vector<fb::Value> textos_de(const std::vector<fb::Value>& fila) {
    std::vector<fb::Value> out;
    for (const fb::Value& v : fila)
        out.push_back(texto(v));
    return out;
}

} // namespace

std::vector<Sentencia> grupos_ventas(const QDate& dia) {
    // exists returns a group once, however many audit entries it has that day. Groups are queued
    // before the lines that refer to them by GRVT_ID.
    std::vector<Sentencia> out;
    for (const auto& g : filas(L("select g.grvt_id, g.grvt_nom from grupos_ventas g where exists (select 1 from "
                                 "auditoria a where a.tido_cod = 160 and a.audi_cod = g.grvt_id and a.audi_fecha = ?) "
                                 "order by g.grvt_id"),
                               {dia}))
        out.push_back({actualice_o_inserte(L("GRUPOS_VENTAS"), {L("GRVT_ID"), L("GRVT_NOM")}), textos_de(g)});
    // Joining with ", l." after "select l." puts the alias on every column. The audit code of a
    // line is group and line joined by a bar, as in "10|A".
    for (const auto& l : filas(L("select l.") + kLineaVentas.join(L(", l.")) +
                                   L(" from lineas_ventas l where exists (select 1 from auditoria a where "
                                     "a.tido_cod = 161 and a.audi_cod = l.grvt_id || '|' || l.lnvt_id and "
                                     "a.audi_fecha = ?) order by l.grvt_id, l.lnvt_id"),
                               {dia}))
        out.push_back({actualice_o_inserte(L("LINEAS_VENTAS"), kLineaVentas), textos_de(l)});
    return out;
}

std::vector<Sentencia> proyectos_ventas(const QDate& dia) {
    std::vector<Sentencia> out;
    // Unlike the groups and lines, a project row travels unconverted: nulls stay null. The
    // reference is not const so that the row can be moved into the statement.
    for (auto& p : filas(L("select p.") + kProyectoVentas.join(L(", p.")) +
                             L(" from proyectos_ventas p where exists (select 1 from auditoria a where "
                               "a.tido_cod = 162 and a.audi_cod = p.prvt_numero and a.audi_fecha = ?) "
                               "order by p.prvt_numero"),
                         {dia}))
        out.push_back({actualice_o_inserte(L("PROYECTOS_VENTAS"), kProyectoVentas), std::move(p)});
    return out;
}

// ---------------------------------------------------------------- articles

namespace {

struct Tabla {
    const char* nombre;
    QStringList columnas;
};

// A plain INSERT, which fails if the key is already there, so callers delete or check first.
// valores must follow the order of columnas.
Sentencia inserte(const QString& tabla, const QStringList& columnas, std::vector<fb::Value> valores) {
    return {L("INSERT INTO ") + tabla + L(" (") + columnas.join(L(", ")) + L(") VALUES (")
                + marcas_de_valores(int(columnas.size())) + u')',
            std::move(valores)};
}

// "UPDATE ARTICULO SET" of `siempre` and of those of `si_tiene` that have a value; empty
// when there is nothing to set.
Sentencia actualice(const QStringList& siempre, const QStringList& si_tiene,
                    const std::map<QString, fb::Value>& fila, const QString& codigo) {
    // With ARTI_DES in siempre, and ARTI_MAX null and ARTI_MIN 5 in si_tiene, the result sets
    // ARTI_DES and ARTI_MIN and binds the description, 5 and the code. Columns of siempre are
    // written even when null.
    QStringList asignaciones;
    std::vector<fb::Value> valores;
    for (const QString& c : siempre) {
        asignaciones << c + L(" = ?");
        valores.push_back(fila.at(c));
    }
    for (const QString& c : si_tiene) {
        const fb::Value& v = fila.at(c);
        // A value emptied here is therefore not emptied in the companies.
        if (v.isNull())
            continue;
        asignaciones << c + L(" = ?");
        valores.push_back(v);
    }
    if (asignaciones.isEmpty())
        return {};
    valores.push_back(codigo);
    return {L("UPDATE ARTICULO SET ") + asignaciones.join(L(", ")) + L(" WHERE ARTI_COD = ?"), valores};
}

} // namespace

// Everything is read from the own database now, and the returned function only writes, so all
// companies receive the same state of the article. nuevo chooses between inserting the article and
// updating it.
Carga articulo(const QString& codigo, bool nuevo) {
    static const QStringList kPrincipales{"ARTI_COD",    "ARTI_DES",   "FAIN_COD",     "ARTI_DESVAR", "ARTI_TIPO",
                                          "ARTI_EXIST",  "ARTI_FECHA", "ARTI_UNIDAD",  "ARTI_PRECIO", "TAIV_COD",
                                          "ARTI_CONSUMO", "ARTI_MAX",  "ARTI_MIN",     "ARTI_DIAS",   "ESAR_COD"};
    static const QStringList kOtrosNuevo{"GRIN_COD",      "SGIN_COD",     "MARC_COD",     "ARTI_SUBM",
                                         "ARTI_DIANALIS", "ARTI_CLASE",   "ARTI_DESCORTA", "ARTI_PRODCANT",
                                         "ARTI_CICLO",    "ARTI_TIENDA",  "ARTI_ENSAMBLE", "ARTI_MERMA",
                                         "ARTI_SOBRANTE", "ARTI_PORCSOBR", "ARTI_FOMENTO", "ARTI_REUSOB",
                                         "ARTI_DEC2799"};
    // These, and ESAR_COD added below, are overwritten on every change, null or not; those of
    // kSiTiene only when they have a value.
    static const QStringList kSiempre{"ARTI_DES",   "FAIN_COD",    "ARTI_DESVAR", "ARTI_TIPO",
                                      "ARTI_EXIST", "ARTI_FECHA", "ARTI_UNIDAD", "TAIV_COD"};
    static const QStringList kSiTiene{"ARTI_PRECIO",  "ARTI_CONSUMO",  "ARTI_MAX",      "ARTI_MIN",     "ARTI_DIAS",
                                      "GRIN_COD",     "SGIN_COD",      "MARC_COD",      "ARTI_SUBM",    "ARTI_DIANALIS",
                                      "ARTI_CLASE",   "ARTI_DESCORTA", "ARTI_PRODCANT", "ARTI_CICLO",   "ARTI_TIENDA",
                                      "ARTI_ENSAMBLE", "ARTI_MERMA",   "ARTI_SOBRANTE", "ARTI_PORCSOBR", "ARTI_FOMENTO",
                                      "ARTI_REUSOB",  "ARTI_INVIMA",   "ARTI_DEC2799",  "ARTI_OBS"};
    // The order matters: the writing code below takes the unit from index 1 and the other four
    // fields from 2 to 5.
    static const QStringList kUnidad{"ARTI_COD", "UNAR_UNIDAD", "UNAR_FACCAN", "UNAR_FACPRE", "UNAR_ACTIVA", "UNAR_COMPRA"};
    // Details replaced whole: table, columns (the code first).
    static const std::vector<Tabla> kDetalles{
        {"BARRAS_ARTICULO", {"ARTI_COD", "COBA_COD", "COBA_DES", "COBA_UNIDAD"}},
        {"ARTICULO_EQUIVALENCIA", {"ARTI_COD", "AREQ_ITEM", "AREQ_EQUIVALE"}},
        {"PRECIOS_ARTICULO",
         {"ARTI_COD", "LIPR_COD", "PRAR_FIJO", "PRAR_MARGEN", "PRAR_UTIL", "PRAR_AUTO", "PRAR_CONSUMO", "PRAR_COMI",
          "PRAR_COMIMONTO", "PRAR_CANTMIN", "PRAR_REDON", "PRAR_NOMBRE"}},
        {"ARTICULOS_PRODUCTO", {"ARTI_COD", "ARPR_ITEM", "ARPR_CANT", "ARPR_UNIDAD", "ARPR_CODBAR", "ARPR_COMP"}}};
    static const QStringList kContable{"ARTI_COD",       "COAR_CTAINV",   "COAR_CTAIVAC",  "COAR_CTAIVAV",
                                       "COAR_CTACONS",   "COAR_CTADEV",   "COAR_CTAVNT",   "COAR_CTACOS",
                                       "COAR_CTACOMP",   "COAR_CTARTFTEV", "COAR_CTARTFTE", "COAR_RTFTE",
                                       "COAR_RTBASE",    "COAR_CTAIVADEC", "COAR_CTAFOMENTO"};

    // The article row, by column name.
    QStringList todas = kPrincipales + kSiTiene;
    // Each column that the statements use must be read here, as fila.at() throws for one that was
    // not. kSiempre is not added, so its columns must also be in kPrincipales or kSiTiene.
    for (const QString& c : kOtrosNuevo)
        if (!todas.contains(c))
            todas << c;
    const auto articulos = filas(L("SELECT ") + todas.join(L(", ")) + L(" FROM ARTICULO WHERE ARTI_COD = ?"), {codigo});
    if (articulos.empty())
        throw std::runtime_error((L("Código ") + codigo + L(" no encontrado")).toStdString());
    std::map<QString, fb::Value> fila;
    // A column that is in both lists, such as ARTI_PRECIO, is selected twice; the map keeps one
    // entry with the same value.
    for (int i = 0; i < todas.size(); ++i)
        fila[todas[i]] = articulos.front()[size_t(i)];

    std::vector<Sentencia> cabecera;
    if (nuevo) {
        std::vector<fb::Value> valores;
        for (const QString& c : kPrincipales)
            valores.push_back(fila.at(c));
        cabecera.push_back(inserte(L("ARTICULO"), kPrincipales, valores));
        // The remaining columns go in a second statement and only when they have a value, so a
        // null leaves the column as the INSERT made it.
        Sentencia resto = actualice({}, kOtrosNuevo, fila, codigo);
        if (!resto.sql.isEmpty())
            cabecera.push_back(resto);
    } else {
        // A copy, because << changes the list in place and would lengthen the static one on each
        // call.
        QStringList siempre = kSiempre;
        cabecera.push_back(actualice(siempre << L("ESAR_COD"), kSiTiene, fila, codigo));
    }

    // Units are only read here; they are merged with the company's own rows when the payload runs,
    // not deleted and inserted like the other details.
    const auto unidades = filas(L("SELECT ") + kUnidad.join(L(", ")) + L(" FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? "
                                                                         "ORDER BY UNAR_UNIDAD"),
                                {codigo});
    std::vector<Sentencia> detalles;
    for (const Tabla& t : kDetalles) {
        const QString tabla = QString::fromLatin1(t.nombre);
        // The DELETE comes first even when no rows follow, so details removed here also disappear
        // there.
        detalles.push_back({L("DELETE FROM ") + tabla + L(" WHERE ARTI_COD = ?"), {codigo}});
        for (const auto& f : filas(L("SELECT ") + t.columnas.join(L(", ")) + L(" FROM ") + tabla + L(" WHERE ARTI_COD = ?"),
                                   {codigo}))
            detalles.push_back(inserte(tabla, t.columnas, f));
    }
    detalles.push_back({L("DELETE FROM CONTABIL_ARTICULO WHERE ARTI_COD = ?"), {codigo}});
    auto contable = filas(L("SELECT ") + kContable.join(L(", ")) + L(" FROM CONTABIL_ARTICULO WHERE ARTI_COD = ?"), {codigo});
    // A row is always sent. For an article without accounts it is the code, empty texts, and 0 at
    // indexes 11 and 12, the two figures set below.
    std::vector<fb::Value> cuentas(size_t(kContable.size()), fb::Value(QString()));
    if (!contable.empty())
        for (size_t i = 0; i < cuentas.size(); ++i)
            cuentas[i] = contable.front()[i].isNull() ? fb::Value(QString()) : contable.front()[i];
    // Set explicitly, since without a row here the first position would still be empty.
    cuentas[0] = codigo;
    for (const char* cifra : {"COAR_RTFTE", "COAR_RTBASE"}) {
        fb::Value& v = cuentas[size_t(kContable.indexOf(QLatin1String(cifra)))];
        // An empty text is no number, so the two figures fall back to 0.
        if (v.isNull() || v.toString().isEmpty())
            v = 0;
    }
    detalles.push_back(inserte(L("CONTABIL_ARTICULO"), kContable, cuentas));

    // The captures are copies, so the payload does not depend on this call's variables and can run
    // once per company. The article goes first, then its units, then the other details.
    return [=](fb::Database& destino, fb::Transaction& tr) {
        for (const Sentencia& s : cabecera) {
            const int n = destino.exec(tr, s.sql, s.valores);
            // A changed article the company lacks: its details would have no article.
            if (!nuevo && n == 0)
                throw Omitida{};
        }
        QStringList propias;
        // Existing units are updated in place and missing ones inserted; propias collects the
        // units to keep for the clean-up below.
        for (const auto& u : unidades) {
            propias << u[1].toString();
            const bool tiene = destino.scalar(tr, L("SELECT COUNT(*) FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? "
                                                    "AND UNAR_UNIDAD = ?"),
                                              {codigo, u[1]})
                                   .toInt()
                               > 0;
            if (tiene)
                destino.exec(tr, L("UPDATE UNIDAD_ARTICULO SET UNAR_FACCAN = ?, UNAR_FACPRE = ?, UNAR_ACTIVA = ?, "
                                   "UNAR_COMPRA = ? WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?"),
                             {u[2], u[3], u[4], u[5], codigo, u[1]});
            else {
                const Sentencia s = inserte(L("UNIDAD_ARTICULO"), kUnidad, u);
                destino.exec(tr, s.sql, s.valores);
            }
        }
        QStringList sobrantes;
        {
            // The leftover units are collected first and the block closes the statement, so no
            // DELETE runs on the table while it is still being read. It reads inside tr and so
            // sees the units just written.
            fb::Statement st(destino, L("SELECT UNAR_UNIDAD FROM UNIDAD_ARTICULO WHERE ARTI_COD = ?"));
            st.bind(0, codigo);
            st.execute(tr);
            while (st.next())
                if (!propias.contains(st.value(0).toString()))
                    sobrantes << st.value(0).toString();
        }
        for (const QString& u : sobrantes)
            destino.exec(tr, L("DELETE FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?"), {codigo, u});
        for (const Sentencia& s : detalles)
            destino.exec(tr, s.sql, s.valores);
    };
}

// ---------------------------------------------------------------- prices of a purchase

Carga precios_articulo(const QString& codigo, bool con_precio) {
    // Unlike articulo(), only the code and the flag are captured: the prices are read when the
    // payload runs, again for each company.
    return [codigo, con_precio](fb::Database& destino, fb::Transaction& tr) {
        const fb::Value precio = con_precio
            ? fdm->Velmora.scalar(L("SELECT ARTI_PRECIO FROM ARTICULO WHERE ARTI_COD = ?"), {codigo})
            : fb::Value();
        // Without con_precio, or with a null price here, the company's ARTI_PRECIO is left alone.
        if (!precio.isNull())
            destino.exec(tr, L("UPDATE ARTICULO SET ARTI_PRECIO = ? WHERE ARTI_COD = ?"), {precio, codigo});
        static const QStringList kOpcionales{"PRAR_MARGEN", "PRAR_UTIL", "PRAR_CONSUMO", "PRAR_COMI",
                                             "PRAR_COMIMONTO", "PRAR_CANTMIN"};
        const auto precios = filas(L("SELECT LIPR_COD, PRAR_FIJO, ") + kOpcionales.join(L(", "))
                                       + L(" FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND PRAR_AUTO = 'S' ORDER BY LIPR_COD"),
                                   {codigo});
        // Only updates are made: a price list that the company lacks for this article touches no
        // row and is not created.
        for (const auto& fila : precios) {
            QString sql = L("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ?");
            std::vector<fb::Value> valores{fila[1]};
            // The 'S' is written into the text, so it adds no placeholder and the values stay
            // aligned.
            if (!con_precio) sql += L(", PRAR_AUTO = 'S'");   // only automatic rows are read
            for (int i = 0; i < kOpcionales.size(); ++i) {
                // Optional columns start at index 2, after list and fixed price. With con_precio
                // and only PRAR_MARGEN filled, the values are fixed price, margin, list and code,
                // in the order of the marks.
                if (fila[size_t(i) + 2].isNull())
                    continue;
                sql += L(", ") + kOpcionales[i] + L(" = ?");
                valores.push_back(fila[size_t(i) + 2]);
            }
            sql += L(" WHERE LIPR_COD = ? AND ARTI_COD = ?");
            valores.push_back(fila[0]);
            valores.push_back(codigo);
            destino.exec(tr, sql, valores);
        }
    };
}

} // namespace replicacion
