#include "masterdata/replicacion.h"
#include "platform/core/literal.h"

#include "masterdata/fdmart.h"
#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QLabel>

namespace replicacion {

namespace {


const QString kModulo = QStringLiteral("INVENTARIO");
const QString kCategoria = QStringLiteral("ARTICULOS");

struct Compania {
    QString codigo, nombre, servidor;
};

// While one company is written: the panel shows its name; at the end (also when the
// company refused a statement) the panel is hidden and the connection closed.
class Escritura {
public:
    Escritura(fb::Database& destino, QLabel* panel, const QString& nombre) : destino_(destino), panel_(panel) {
        if (!panel_)
            return;
        panel_->setText(L("Actualizando información en la compañia ") + nombre + L(" ..."));
        panel_->show();
        panel_->window()->repaint();
    }
    ~Escritura() {
        if (panel_)
            panel_->hide();
        destino_.detach();
    }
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
    std::vector<std::vector<fb::Value>> out;
    while (st.next())
        out.push_back(st.row());
    return out;
}

QString marcas_de_valores(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("?");
    return l.join(u',');
}

} // namespace

Carga sentencias(std::vector<Sentencia> lista) {
    return [lista = std::move(lista)](fb::Database& destino, fb::Transaction& tr) {
        for (const Sentencia& s : lista)
            destino.exec(tr, s.sql, s.valores);
    };
}

bool inmediata() {
    return fdm->configuracion(kModulo, kCategoria, L("REPLICAR CAMBIOS EN ARTICULOS")) == QLatin1String("SI")
        && fdm->configuracion(kModulo, kCategoria,
                              L("REPLICACION INMEDIATA POR EVENTO CUANDO OCURRE EL CAMBIO O PERIODICA CADA CIERTOS "
                                "MINUTOS"))
               == QLatin1String("INMEDIATA");
}

void replique(QChar tipo, const QString& clave, const Carga& carga, const Opciones& opciones) {
    QString usuario = opciones.usuario;
    QString contrasena = opciones.clave;
    if (usuario.isEmpty()) {
        usuario = fdm->configuracion(kModulo, kCategoria, L("NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS"));
        contrasena = fdm->configuracion(kModulo, kCategoria, L("CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    }

    std::vector<Compania> companias;
    ds::ClientDataset& lista = *fdm->CReplica;
    lista.close();
    lista.open();
    for (lista.first(); !lista.eof(); lista.next()) {
        if (opciones.incluya && !opciones.incluya(lista))
            continue;
        companias.push_back({lista.field(L("RPCO_COD")).asString().trimmed(), lista.field(L("RPCP_NOMBRE")).asString(),
                             lista.field(L("RPCO_SERVIDOR")).asString()});
    }
    lista.close();

    const QString sep = fprincipal ? fprincipal->separador : QStringLiteral("/");
    fb::Database& destino = fdm->ConReplica;
    for (const Compania& c : companias) {
        destino.detach();
        const QString ruta = c.servidor + sep + L("datos") + sep + c.codigo + sep + L("velmora.fdb");

        // The pending row is stored before the company is reached.
        fdmArt->SIdReplicart->execProc();
        const fb::Value id = fdmArt->SIdReplicart->param(L("ID"));
        fdm->Velmora.exec(L("insert into replica_articulo_estado (rpae_id, arti_cod, rpae_cia, rpae_tipo, rpae_servidor) "
                            "values (?, ?, ?, ?, ?)"),
                          {id, clave, c.codigo, QString(tipo), c.servidor});

        try {
            destino.attach(fb::ConnectParams{ruta, usuario, contrasena, {}});
        } catch (const fb::Error&) {
            kit::dialogs::information(L("No se pudo entablar la conexión con ") + c.nombre);
            continue;
        }
        {
            Escritura escritura(destino, opciones.panel, c.nombre);
            fb::Transaction tr(destino);
            carga(destino, tr);
            tr.commit();
        }
        fdm->Velmora.exec(L("delete from replica_articulo_estado where rpae_id = ?"), {id});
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
    static const QStringList kCifras{"GRIN_COMI", "GRIN_COMIM", "GRIN_RTFBASE", "GRIN_RTFPORC", "GRIN_DSCTO"};
    static const QStringList kSubgrupo{"FAIN_COD", "GRIN_COD", "SGIN_COD", "SGIN_NOM", "SGIN_DESDE", "SGIN_HASTA"};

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
    for (const auto& familia : familias) {
        out.push_back({inserte(L("FAMILIA_INVENTARIO"), kFamilia), textos(familia)});
        const auto grupos = filas(L("SELECT ") + kGrupo.join(L(", ")) + u',' + kCifras.join(L(", "))
                                      + L(" FROM GRUPO_INVENTARIO WHERE FAIN_COD = ? ORDER BY GRIN_COD"),
                                  {familia[0]});
        for (const auto& fila : grupos) {
            const std::vector<fb::Value> grupo(fila.begin(), fila.begin() + kGrupo.size());
            out.push_back({inserte(L("GRUPO_INVENTARIO"), kGrupo), textos(grupo)});
            QStringList asignaciones;
            std::vector<fb::Value> valores;
            for (int i = 0; i < kCifras.size(); ++i) {
                const fb::Value& v = fila[size_t(kGrupo.size() + i)];
                if (v.isNull())
                    continue;
                asignaciones << kCifras[i] + L(" = ?");
                valores.push_back(v);
            }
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
        out.push_back({L("UPDATE OR INSERT INTO SUBMARCA (MARC_COD, SUBM_COD, SUBM_NOM) VALUES (?, ?, ?)"),
                       {texto(s[0]), texto(s[1]), texto(s[2])}});
        if (!s[3].isNull())
            out.push_back({L("UPDATE SUBMARCA SET SUBM_DSCTO = ? WHERE MARC_COD = ? AND SUBM_COD = ?"),
                           {s[3], texto(s[0]), texto(s[1])}});
    }
    return out;
}

} // namespace replicacion
