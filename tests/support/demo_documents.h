#pragma once
// The demo company's documents taken out of a copy of the company template, for a test or a
// bench whose figures are those of its own documents alone (header only: the benches use it
// without the tests' support library).

#include "platform/fb/firebird.h"

#include <QString>

#include <initializer_list>

namespace testsupport {

namespace demo_detail {

// Runs the deletions and takes away the audit rows they wrote: the demo's documents were
// never audited, and a test's own audit rows stay.
inline void deleteUnaudited(fb::Database& db, std::initializer_list<const char*> deletions) {
    const fb::Value ultima = db.scalar(QStringLiteral("select coalesce(max(audi_id), 0) from auditoria"));
    for (const char* sql : deletions) db.exec(QString::fromLatin1(sql));
    db.exec(QStringLiteral("delete from auditoria where audi_id > ?"), {ultima});
}

} // namespace demo_detail

// Takes the demo company's customer documents out of a company copied from a template
// (sales invoices, receipts, notes, advance, application, bounced cheque, samples, points,
// redemption, route sheets: ids above 8000, series "0001") with their vouchers (series
// VTAS), postings and ledger rows, for a test whose figures are those of its own documents
// alone. The demo's purchase and inventory documents and their vouchers stay.
inline void removeDemoCustomerDocuments(fb::Database& db) {
    // Vouchers and postings first (the customer documents' own, of voucher series VTAS: the
    // demo's purchase and inventory documents post above 8000 too), then each document
    // after those that name it; the documents' triggers take their ledger, box and stock
    // rows with them.
    demo_detail::deleteUnaudited(db, {"delete from comprobante_encabezado where enco_consec > 8000 and prco_pref = 'VTAS'",
                                      "delete from contabilizacion where cntb_id > 8000 and cntb_prefcnt = 'VTAS'",
                                      "delete from rutero where rute_id > 8000",
                                      "delete from puntos_redencion where ptre_id > 8000",
                                      "delete from puntos_cliente where ptcl_id > 8000",
                                      "delete from aplicacion_cliente where apcl_id > 8000",
                                      "delete from devolucion_cheques where dvch_id > 8000",
                                      "delete from anticipos_cliente where ancl_id > 8000",
                                      "delete from recibos_caja where reca_id > 8000",
                                      "delete from notas_credito_clientes where nccl_id > 8000",
                                      "delete from notas_debito_clientes where ndcl_id > 8000",
                                      "delete from entrega_muestras where enmu_id > 8000",
                                      "delete from facturas where fact_id > 8000"});
}

// Takes the demo company's purchase, payables and treasury documents of its series "DEMO"
// out of a company copied from a template (quotations, orders, deliveries, invoices,
// returns, supplier notes, advances, applications, payment vouchers), with their stock and
// payables ledger rows and the audit rows the deletions write; their vouchers stay, and so
// do the demo's inventory documents.
inline void removeDemoPurchaseDocuments(fb::Database& db) {
    // Settlements before what they settle, returns before their invoices; their vouchers stay.
    demo_detail::deleteUnaudited(db, {"delete from aplicacion_provedor where pref_pre = 'DEMO'",
                                      "delete from egresos where pref_pre = 'DEMO'",
                                      "delete from anticipos_proveedor where pref_pre = 'DEMO'",
                                      "delete from notas_debito_proveedor where pref_pre = 'DEMO'",
                                      "delete from notas_credito_proveedor where pref_pre = 'DEMO'",
                                      "delete from devoluciones_compras where pref_pre = 'DEMO'",
                                      "delete from facturas_compra where pref_pre = 'DEMO'",
                                      "delete from remision_proveedor where pref_pre = 'DEMO'",
                                      "delete from ordenes_compra where pref_pre = 'DEMO'",
                                      "delete from cotizacion_proveedor where pref_pre = 'DEMO'"});
}

} // namespace testsupport
