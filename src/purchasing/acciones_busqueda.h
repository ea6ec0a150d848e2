#pragma once
// The approval and discharge commands of the purchase document searches, on the selected
// row. Each answers SinAcceso when the user lacks the command's right: the search then
// shows the refusal and closes.
//   - invoice approval: only an unapproved invoice is considered (an approved one: nothing,
//     no right asked); right ("COMPRAS", 24); a live invoice is confirmed with "Esta
//     seguro de aprobar la factura " + prefix and number + "?" and gets FACO_APROBADO "S"
//     and the user;
//   - order approval: the same with right ("COMPRAS", 63), for a total below COMPRAS /
//     ORDENES "MONTO MAXIMO DE ORDEN DE COMPRA APROBADA POR JEFE DE COMPRAS" or by an
//     administrator (a larger total otherwise: nothing, silently);
//   - order discharge: right ("COMPRAS", 64) first; a live order is confirmed with "Esta
//     seguro de descargar los pendientes de la orden " + prefix and number + "?" and gets
//     validity -1 (nothing pending any more) and the user;
//   - order state: ORDC_ESTADO set to the chosen state.

#include "platform/core/decimal.h"
#include "purchasing/anulacion.h"

namespace acciones_busqueda {

enum class Resultado { Nada, Hecho, SinAcceso };

// `aprobado` is the row's approved flag; d.anulado its annulled flag.
Resultado apruebe_factura(const anulacion::Documento& d, const QString& aprobado, QWidget* ventana = nullptr);
// The supplier delivery's: right ("COMPRAS", 34), "Esta seguro de aprobar la remisión " …
Resultado apruebe_remision(const anulacion::Documento& d, const QString& aprobado, QWidget* ventana = nullptr);
// The purchase return's approval: as the invoice's, right ("COMPRAS", 43), "Esta seguro de
// aprobar la devolución " + prefix and number + "?".
Resultado apruebe_devolucion(const anulacion::Documento& d, const QString& aprobado, QWidget* ventana = nullptr);
Resultado apruebe_orden(const anulacion::Documento& d, const QString& aprobado, const Decimal& total,
                        QWidget* ventana = nullptr);
Resultado descargue_orden(const anulacion::Documento& d, QWidget* ventana = nullptr);
// The order's state (a DOCUMENTOS_ESTADO id); the state panel shows only with right 63.
void cambie_estado(int id, int estado);

} // namespace acciones_busqueda
