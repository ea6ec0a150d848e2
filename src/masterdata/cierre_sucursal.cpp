/*
 * Decides whether a document may carry its date, given the lock of the branch that owns its
 * series. The two Cierre constants supply the query and the rule for moving today's date, and
 * valide applies either one.
 */
#include "masterdata/cierre_sucursal.h"

#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"

#include <QDate>

namespace cierre_sucursal {

// Both queries must return the lock as their first column and take the parameters TIPO and
// PREFIJO, because valide reads field 0.
const Cierre kInventario{"select s.sucu_cierreinv from sucursales s, prefijos p "
                        "where s.sucu_id = p.sucu_id and p.tido_cod = :TIPO and p.pref_pre = :PREFIJO",
                        true};
const Cierre kAdministrativo{"select s.sucu_cierreadm from sucursales s, prefijos p "
                            "where s.sucu_id = p.sucu_id and p.tido_cod = :TIPO and p.pref_pre = :PREFIJO",
                            false};

bool valide(ds::ClientDataset& consulta, const Cierre& cierre, ds::Field& fecha, int tipo, const QString& prefijo) {
    consulta.close();
    consulta.openSql(QString::fromLatin1(cierre.sql), {{L("TIPO"), tipo}, {L("PREFIJO"), prefijo}});
    const QDate bloqueo = consulta.isEmpty() || consulta.field(0).isNull() ? QDate() : consulta.field(0).asDate();
    consulta.close();
    if (!bloqueo.isValid())
        return true;
    const QDate dia = fecha.asDate();
    if (dia.isValid() && dia > bloqueo)
        return true;
    kit::dialogs::information(L("La sucursal esta bloqueada a: ") + Tfdm::fecha_texto(bloqueo));
    const QDate hoy = QDate::currentDate();
    // With the lock on the 15th and today the 10th, kAdministrativo moves a document dated today
    // to the 16th; kInventario refuses it.
    const bool mueve = cierre.solo_cierre_hoy ? bloqueo == hoy : hoy <= bloqueo;
    if (mueve && dia == hoy) {
        fecha.setValue(bloqueo.addDays(1));
        return true;
    }
    return false;
}

} // namespace cierre_sucursal
