/*
 * Turns a document's type code and id into an open consultation window: a switch maps the type to
 * a hand-off field and a window class, and the opener stores the id in that field before opening
 * the window by name.
 */
#include "shell/consulta_por_tipo.h"

#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

namespace consulta_tipo {

// The pointers refer to string literals, so a returned row stays valid for the whole run.
Destino destino(int tipo) {
    switch (tipo) {
    case 11: return {"TfdmInv.id_entrada", "Tfedtentrada"};
    case 12: return {"TfdmInv.id_salida", "Tfedtsalidas"};
    case 13: return {"TfdmInv.id_traslado", "Tfedttraslado"};
    case 14: return {"TfdmInv.id_ajuste", "Tfedtajuste"};
    case 15: return {"TfdmInv.id_ensamble", "Tfedtensambles"};
    case 16: return {"TfdmInv.id_desensamble", "Tfedtdesensamble"};
    case 17: return {"TfdmInv.id_reserva", "Tfedtreservas"};
    case 18: return {"TfdmInv.id_orden_inventario", "Tfedtordenmcia"};
    case 21: return {"Tfdmfact.id_factura", "Tfconsfactcomp"};
    case 22: return {"Tfdmfact.id_remision", "Tfconsremiprov"};
    case 23: return {"Tfdmfact.id_orden", "Tfconsordencomp"};
    case 24: return {"Tfdmfact.id_devolucion", "Tfconsdevolcomp"};
    case 27: return {"TfdmInv.id_plan_produccion", "Tfedtplanproduc"};
    // Types 21 and 31 share id_factura, so each opening overwrites the other's id; only the window
    // differs.
    case 31: return {"Tfdmfact.id_factura", "Tfconsfactventa"};
    case 32: return {"Tfdmfact.id_remision", "Tfconsremision"};
    case 33: return {"Tfdmfact.id_devolucion", "Tfconsdevolucion"};
    case 34: return {"Tfdmfact.id_orden", "Tfconspedido"};
    case 37: return {"Tfdmfact.id_rutero", "Tfruteros"};
    default: return {};
    }
}

bool abra(int tipo, const QString& id) {
    const Destino d = destino(tipo);
    // Checked before the write, so an unlisted type or an id of blanks leaves the earlier field
    // value intact.
    if (!d.ventana || id.trimmed().isEmpty()) return false;
    if (QString* campo = campos_id::campo(QString::fromLatin1(d.campo))) *campo = id.trimmed();
    // The call carries no id, so the field must already hold it.
    ventanas::abra(QString::fromLatin1(d.ventana));
    return true;
}

} // namespace consulta_tipo
