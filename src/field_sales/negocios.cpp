/*
 * Sends the day's commercial changes to the related companies, and annuls or deletes a sales
 * project. An annulment first settles which of the two applies from the state the caller passes
 * in, then asks and checks, and only then opens a transaction for the change and its audit reason.
 * The returned value tells the caller what was done, with Nada for every refusal or cancelled
 * question.
 */
#include "field_sales/negocios.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"

namespace negocios {

// Any kind other than "N" takes the groups branch. The date is read once here, so the set of rows
// is fixed by the day on which the call starts.
void replique_hoy(QChar tipo, const QString& clave, QLabel* panel) {
    replicacion::Opciones opciones;
    opciones.panel = panel;
    const QDate hoy = QDate::currentDate();
    replicacion::replique(tipo, clave,
                          replicacion::sentencias(tipo == u'N' ? replicacion::proyectos_ventas(hoy)
                                                                     : replicacion::grupos_ventas(hoy)),
                          opciones);
}

Hecho anule(const Proyecto& p, const Razon& razon, QWidget* ventana) {
    if (p.numero.isEmpty()) return Hecho::Nada;
    Hecho hecho;
    // The state comes from the caller's copy and is not read again. Exactly "N" leads to
    // annulment; any other text, "S" for instance, leads to the deletion branch.
    if (p.anulado == QLatin1String("N")) {
        if (!kit::dialogs::askDestructive(L("Esta seguro de anular el proyecto ") + p.numero + L(" a nombre de ") + p.cliente + u'?',
                                          ventana))
            return Hecho::Nada;
        // Annulled quotations do not hold a project back; one live quotation is enough to stop
        // here, before orders are looked at.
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
        if (!kit::dialogs::askDestructive(L("Esta seguro de eliminar completamente el proyecto ") + p.numero + u'?', ventana))
            return Hecho::Nada;
        hecho = Hecho::Eliminado;
    }
    const QString operacion = hecho == Hecho::Eliminado ? QStringLiteral("D") : QStringLiteral("A");
    // The change must run before the reason is stored: it produces the audit row that the later
    // update finds as the highest id for this project and this operation letter.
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
