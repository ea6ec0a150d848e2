/*
 * Approves purchase invoices, supplier deliveries, purchase returns and purchase orders,
 * discharges an order's pending quantities and sets an order's state, each by one update of the
 * document's row. An approval passes its tests in a fixed sequence, approved flag, access right,
 * live document, and ends in a shared question and update. Except for the state change, the result
 * tells the caller whether the row was written, left alone or barred by a missing right.
 */
#include "purchasing/acciones_busqueda.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"

namespace acciones_busqueda {

namespace {

// Just the exact flag "N" counts as live, so a row with an empty flag is turned away like an
// annulled one.
bool vivo(const anulacion::Documento& d) { return d.id > 0 && d.anulado == QLatin1String("N"); }

// The confirmed update of one row: `sql` takes the user and the id. `cierra`: the update
// closes something for good, so Enter on the question answers No.
Resultado confirme(const QString& pregunta, const QString& sql, int id, QWidget* ventana, bool cierra = false) {
    if (!(cierra ? kit::dialogs::askDestructive(pregunta, ventana) : kit::dialogs::ask(pregunta, ventana)))
        return Resultado::Nada;
    // Values bind by position, user then id, so a statement passed here needs its two placeholders
    // in that order.
    fdm->Velmora.exec(sql, {fdm->usuario, id});
    return Resultado::Hecho;
}

// Only an unapproved row; the right `opcion`; a live document confirmed by its noun.
Resultado apruebe(const anulacion::Documento& d, const QString& aprobado, int opcion, const QString& sustantivo,
                  const QString& sql, QWidget* ventana) {
    // Tested before the right, so an approved row answers Nada even to a user without it;
    // SinAcceso would make the search close.
    if (aprobado != QLatin1String("N")) return Resultado::Nada;
    if (!fdm->valide_acceso(QStringLiteral("COMPRAS"), opcion)) return Resultado::SinAcceso;
    if (!vivo(d)) return Resultado::Nada;
    return confirme(L("Esta seguro de aprobar la ") + sustantivo + d.prefijo + d.numero + u'?', sql, d.id, ventana);
}

} // namespace

Resultado apruebe_factura(const anulacion::Documento& d, const QString& aprobado, QWidget* ventana) {
    return apruebe(d, aprobado, 24, L("factura "),
                   L("update facturas_compra set faco_aprobado = 'S', faco_usuario = ? where faco_id = ?"), ventana);
}

Resultado apruebe_remision(const anulacion::Documento& d, const QString& aprobado, QWidget* ventana) {
    return apruebe(d, aprobado, 34, L("remisión "),
                   L("update remision_proveedor set repr_aprobado = 'S', repr_usuario = ? where repr_id = ?"), ventana);
}

Resultado apruebe_devolucion(const anulacion::Documento& d, const QString& aprobado, QWidget* ventana) {
    // The same sequence of tests as in apruebe, repeated here and in apruebe_orden: a change of
    // order there has to be made in these two as well.
    if (aprobado != QLatin1String("N")) return Resultado::Nada;
    if (!fdm->valide_acceso(QStringLiteral("COMPRAS"), 43)) return Resultado::SinAcceso;
    if (!vivo(d)) return Resultado::Nada;
    return confirme(L("Esta seguro de aprobar la devolución ") + d.prefijo + d.numero + u'?',
                    L("update devoluciones_compras set dvco_aprobado = 'S', dvco_usuario = ? where dvco_id = ?"), d.id,
                    ventana);
}

Resultado apruebe_orden(const anulacion::Documento& d, const QString& aprobado, const Decimal& total, QWidget* ventana) {
    if (aprobado != QLatin1String("N")) return Resultado::Nada;
    if (!fdm->valide_acceso(QStringLiteral("COMPRAS"), 63)) return Resultado::SinAcceso;
    if (!vivo(d)) return Resultado::Nada;
    // A setting that does not parse becomes 0, which leaves any order with a total of zero or more
    // to administrators.
    const Decimal limite =
        Decimal::parse(fdm->configuracion(QStringLiteral("COMPRAS"), QStringLiteral("ORDENES"),
                                          L("MONTO MAXIMO DE ORDEN DE COMPRA APROBADA POR JEFE DE COMPRAS"))
                           .trimmed())
            .value_or(Decimal(0));
    // The limit itself is excluded: with 1000000 set, a total of 999999 passes and 1000000 needs
    // an administrator. A null fprincipal counts as no administrator.
    if (!(total < limite) && !(fprincipal && fprincipal->administrador)) return Resultado::Nada;
    return confirme(L("Esta seguro de aprobar la orden de compra ") + d.prefijo + d.numero + u'?',
                    L("update ordenes_compra set ordc_aprobado = 'S', ordc_usuario = ? where ordc_id = ?"), d.id, ventana);
}

Resultado descargue_orden(const anulacion::Documento& d, QWidget* ventana) {
    // The right comes first here, so without it even an annulled row answers SinAcceso, not Nada.
    if (!fdm->valide_acceso(QStringLiteral("COMPRAS"), 64)) return Resultado::SinAcceso;
    if (!vivo(d)) return Resultado::Nada;
    return confirme(L("Esta seguro de descargar los pendientes de la orden ") + d.prefijo + d.numero + u'?',
                    L("update ordenes_compra set ordc_validez = -1, ordc_usuario = ? where ordc_id = ?"), d.id, ventana,
                    true);
}

// Writes at once, with no question, right or live test of its own, and does not set ordc_usuario.
void cambie_estado(int id, int estado) {
    fdm->Velmora.exec(L("update ordenes_compra set ordc_estado = ? where ordc_id = ?"), {estado, id});
}

} // namespace acciones_busqueda
