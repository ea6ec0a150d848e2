#pragma once
// The lock dates of a branch (SUCURSALES): a document of a series may not be dated on or
// before the lock of the branch that owns the series. Inventory documents read the
// inventory lock (SUCU_CIERREINV), sales documents the administrative one (SUCU_CIERREADM);
// the two also differ in when a document dated today is moved past the lock.

#include <QString>

namespace ds {
class ClientDataset;
class Field;
}

namespace cierre_sucursal {

// What differs between the locks.
struct Cierre {
    const char* sql;   // the lock of the series' branch (:TIPO, :PREFIJO)
    // True: a document dated today moves to the day after the lock only when the lock is
    // today; false: whenever today is not after the lock.
    bool solo_cierre_hoy;
};
extern const Cierre kInventario;       // SUCU_CIERREINV, moves only under today's lock
extern const Cierre kAdministrativo;   // SUCU_CIERREADM

// Whether the date in `fecha` may be used for a document of series (`tipo`, `prefijo`),
// read through `consulta` (left closed). No lock, or a date after it: true. Otherwise
// "La sucursal esta bloqueada a: " + the lock date, and then the field holding today
// becomes the day after the lock and the answer is true when `cierre` allows it; else false.
bool valide(ds::ClientDataset& consulta, const Cierre& cierre, ds::Field& fecha, int tipo, const QString& prefijo);

} // namespace cierre_sucursal
