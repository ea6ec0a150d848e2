#include "field_sales/negocios.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"

namespace negocios {

namespace {

// Rows of a statement on the own database.
std::vector<std::vector<fb::Value>> filas(const QString& sql, const std::vector<fb::Value>& valores) {
    fb::Statement st(fdm->Velmora, sql);
    for (size_t i = 0; i < valores.size(); ++i)
        st.bind(int(i), valores[i]);
    st.execute();
    std::vector<std::vector<fb::Value>> out;
    while (st.next())
        out.push_back(st.row());
    return out;
}

// An empty value travels as an empty text.
std::vector<fb::Value> textos(const std::vector<fb::Value>& fila) {
    std::vector<fb::Value> out;
    for (const fb::Value& v : fila)
        out.emplace_back(v.toString());
    return out;
}

QString marcas(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}

const QStringList kLinea{"GRVT_ID",     "LNVT_ID",     "LNVT_NOM",    "LNVT_PROY",   "LNVT_CENTRO", "LNVT_SUBC",
                         "LNVT_CTAINV", "LNVT_CTAVNT", "LNVT_CTACOS", "LNVT_CTAIMP", "LNVT_CTACAR", "LNVT_PREF"};
const QStringList kProyecto{"PRVT_NUMERO", "PRVT_NIT",     "PRVT_FECINI",  "GRVT_ID",      "LNVT_ID",      "PRVT_NOMBRE",
                            "PRVT_OBS",    "PRVT_MONEDA",  "PRVT_USUARIO", "PRVT_ANULADO", "PRVT_TRANSMIT"};

QString actualice_o_inserte(const QString& tabla, const QStringList& columnas) {
    return L("UPDATE OR INSERT INTO ") + tabla + L(" (") + columnas.join(L(", ")) + L(") VALUES (") +
           marcas(int(columnas.size())) + u')';
}

} // namespace

std::vector<replicacion::Sentencia> grupos_del_dia(const QDate& dia) {
    std::vector<replicacion::Sentencia> out;
    for (const auto& g : filas(L("select g.grvt_id, g.grvt_nom from grupos_ventas g where exists (select 1 from "
                                 "auditoria a where a.tido_cod = 160 and a.audi_cod = g.grvt_id and a.audi_fecha = ?) "
                                 "order by g.grvt_id"),
                               {dia}))
        out.push_back({actualice_o_inserte(L("GRUPOS_VENTAS"), {"GRVT_ID", "GRVT_NOM"}), textos(g)});
    for (const auto& l : filas(L("select l.") + kLinea.join(L(", l.")) +
                                   L(" from lineas_ventas l where exists (select 1 from auditoria a where "
                                     "a.tido_cod = 161 and a.audi_cod = l.grvt_id || '|' || l.lnvt_id and "
                                     "a.audi_fecha = ?) order by l.grvt_id, l.lnvt_id"),
                               {dia}))
        out.push_back({actualice_o_inserte(L("LINEAS_VENTAS"), kLinea), textos(l)});
    return out;
}

std::vector<replicacion::Sentencia> proyectos_del_dia(const QDate& dia) {
    std::vector<replicacion::Sentencia> out;
    // Values as stored: an empty currency, date or customer stays NULL.
    for (const auto& p : filas(L("select p.") + kProyecto.join(L(", p.")) +
                                   L(" from proyectos_ventas p where exists (select 1 from auditoria a where "
                                     "a.tido_cod = 162 and a.audi_cod = p.prvt_numero and a.audi_fecha = ?) "
                                     "order by p.prvt_numero"),
                               {dia}))
        out.push_back({actualice_o_inserte(L("PROYECTOS_VENTAS"), kProyecto), p});
    return out;
}

void replique_hoy(QChar tipo, const QString& clave, QLabel* panel) {
    replicacion::Opciones opciones;
    opciones.panel = panel;
    const QDate hoy = QDate::currentDate();
    replicacion::replique(tipo, clave,
                          replicacion::sentencias(tipo == u'N' ? proyectos_del_dia(hoy) : grupos_del_dia(hoy)),
                          opciones);
}

Hecho anule(const Proyecto& p, const Razon& razon, QWidget* ventana) {
    if (p.numero.isEmpty()) return Hecho::Nada;
    Hecho hecho;
    if (p.anulado == QLatin1String("N")) {
        if (!kit::dialogs::ask(L("Esta seguro de anular el proyecto ") + p.numero + L(" a nombre de ") + p.cliente + u'?',
                               ventana))
            return Hecho::Nada;
        if (!fdm->Velmora.scalar(L("select first 1 coti_id from cotizaciones where coti_negocio = ? and coti_anulado = 'N'"),
                                 {p.numero})
                 .isNull()) {
            kit::dialogs::information(kUsadoCotizaciones, ventana);
            return Hecho::Nada;
        }
        if (!fdm->Velmora.scalar(L("select first 1 pedi_id from pedidos where pedi_negocio = ? and pedi_anulado = 'N'"),
                                 {p.numero})
                 .isNull()) {
            kit::dialogs::information(kUsadoPedidos, ventana);
            return Hecho::Nada;
        }
        hecho = Hecho::Anulado;
    } else {
        if (!fprincipal || !fprincipal->administrador) return Hecho::Nada;
        if (!kit::dialogs::ask(L("Esta seguro de eliminar completamente el proyecto ") + p.numero + u'?', ventana))
            return Hecho::Nada;
        hecho = Hecho::Eliminado;
    }
    const QString operacion = hecho == Hecho::Eliminado ? QStringLiteral("D") : QStringLiteral("A");
    fb::Transaction tr(fdm->Velmora);
    if (hecho == Hecho::Eliminado)
        fdm->Velmora.exec(tr, L("delete from proyectos_ventas where prvt_numero = ?"), {p.numero});
    else
        fdm->Velmora.exec(tr, L("update proyectos_ventas set prvt_anulado = 'S', prvt_usuario = ? where prvt_numero = ?"),
                          {fdm->usuario, p.numero});
    // The audit row this operation wrote.
    if (razon.dada)
        fdm->Velmora.exec(tr, L("update auditoria set audi_razon = ?, audi_motivo = ? where audi_id = (select max(audi_id) "
                                "from auditoria where tido_cod = 162 and audi_cod = ? and audi_oper = ?)"),
                          {razon.texto, razon.motivo, p.numero, operacion});
    tr.commit();
    return hecho;
}

QString descripcion(const QString& numero) {
    return fdm->Velmora.scalar(L("select prvt_nombre from proyectos_ventas where prvt_numero = ?"), {numero}).toString();
}

} // namespace negocios
