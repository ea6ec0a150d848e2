#include "support/demo.h"

#include "platform/fb/firebird.h"

namespace testsupport {

void quite_compras_demo(fb::Database& db) {
    // The deletions' audit rows go too: the demo's documents were never audited.
    const fb::Value ultima = db.scalar(QStringLiteral("select coalesce(max(audi_id), 0) from auditoria"));
    // Settlements before what they settle, returns before their invoices.
    for (const char* tabla : {"aplicacion_provedor", "egresos", "anticipos_proveedor", "notas_debito_proveedor",
                              "notas_credito_proveedor", "devoluciones_compras", "facturas_compra", "remision_proveedor",
                              "ordenes_compra", "cotizacion_proveedor"})
        db.exec(QStringLiteral("delete from %1 where pref_pre = 'DEMO'").arg(QString::fromLatin1(tabla)));
    db.exec(QStringLiteral("delete from auditoria where audi_id > ?"), {ultima});
}

} // namespace testsupport
