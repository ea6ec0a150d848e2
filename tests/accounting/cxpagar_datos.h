/*
 * Fills a database with repeatable random payables and their settlements. genere registers the
 * suppliers, then deals the documents out among them, keeping those not annulled in two in-memory
 * lists per supplier: the ones to be paid and the ones that can be set against invoices. Once all
 * the documents exist it walks the suppliers again and draws vouchers, applications and receipts
 * from those lists, which lets a receipt point to the next supplier's document. The result hangs
 * on the order of the random draws: adding, removing or moving one changes the data that follows
 * it in the same stream.
 */
#pragma once
// Generated payables of many suppliers for the ledger's reconciliation test and its bench:
// the five kinds of documents over one year (some in a foreign currency, some annulled),
// payment vouchers settling part or all of invoices and debit notes (some annulled, some
// with an annulled line), applications setting advances, credit notes and returns against
// invoices, and cash receipts of the suppliers as customers crossing part of their invoices
// and debit notes (some annulled, a few naming another supplier's document). Deterministic
// for a seed. Written in one transaction, values bound.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace cxpdatos {

// proveedores must be at least 1 when there are documents, since each one takes its supplier by a
// modulo of it. For a second run in the same database, base must be at least the earlier base plus
// documentos: vouchers, applications and receipts each number at most one per document, so their
// ids stay apart too. After a run with base 0 and 3000 documents, base 3000 starts at id 3001.
struct Parametros {
    int proveedores = 30;
    int documentos = 3000;
    QDate desde = QDate(2025, 1, 1);
    unsigned semilla = 53;
    int base = 0;                                 // added to every id and number
    QString prefijo = QStringLiteral("G");        // of the suppliers' tax ids
    bool recibos = true;                          // cash receipts crossing payables
};

// Pads to five digits: 7 gives G00007, while 123456 keeps its six digits. genere stores the
// suppliers under these ids, so a caller finds one by passing the same index and prefix.
inline QString nit_de(int i, const QString& prefijo = QStringLiteral("G")) {
    return prefijo + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Writes the data; answers the number of settlement rows written (voucher and application
// lines) so a caller can tell the run did settle things.
inline int genere(fb::Database& db, const Parametros& p) {
    std::mt19937 rng(p.semilla);
    // Gives 0 to n - 1 and needs n above 0. The standard fixes the sequence of mt19937 and a plain
    // modulo keeps the results equal across standard libraries, which
    // std::uniform_int_distribution does not promise.
    auto azar = [&](int n) { return int(rng() % unsigned(n)); };
    fb::Transaction tr(db);
    auto st = [&](const char* sql) { return std::make_unique<fb::Statement>(db, QString::fromLatin1(sql)); };

    // A repeated prefix updates the suppliers already there; the documents below are plain inserts
    // and need fresh ids.
    auto tercero = st("update or insert into terceros (terc_nit, terc_nom, terc_prov) values (?, ?, 'S') matching (terc_nit)");
    for (int i = 0; i < p.proveedores; ++i) {
        tercero->bind(0, nit_de(i, p.prefijo));
        tercero->bind(1, QStringLiteral("Proveedor generado %1").arg(i));
        tercero->execute(tr);
    }
    // Bind indexes count the question marks, not the columns: the literals 'GP' and '01' take
    // none, so index 2 is faco_numero although it is the fifth column. Turning a literal into a
    // parameter shifts the binds after it.
    auto factura = st("insert into facturas_compra (faco_id, terc_nit, pref_pre, bode_cod, faco_numero, faco_fecha, "
                      "faco_vence, faco_total, faco_rtftemonto, faco_rtivamonto, faco_rticamonto, faco_rtcreem, "
                      "faco_trm, faco_anulado, faco_numprov) values (?, ?, 'GP', '01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto devolucion = st("insert into devoluciones_compras (dvco_id, terc_nit, pref_pre, bode_cod, dvco_numero, dvco_fecha, "
                         "dvco_total, dvco_rtftemonto, dvco_rtivamonto, dvco_rticamonto, dvco_rtcreem, dvco_trm, "
                         "dvco_anulado) values (?, ?, 'GP', '01', ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Both note tables have the same columns under different prefixes, so one text and one set of
    // binds serve them. Table and column names cannot be bound as values, hence arg(). The p here
    // hides the parameters' p.
    auto nota = [&](const char* tabla, const char* p) {
        return std::make_unique<fb::Statement>(
            db, QStringLiteral("insert into %1 (%2_id, terc_nit, pref_pre, %2_numero, %2_fecha, %2_monto, %2_ivamonto, "
                               "%2_rtftemonto, %2_rtivamonto, %2_rticamonto, %2_rtcreem, %2_trm, %2_anulado) "
                               "values (?, ?, 'GP', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(QString::fromLatin1(tabla), QString::fromLatin1(p)));
    };
    auto notadb = nota("notas_debito_proveedor", "ndpr");
    auto notacr = nota("notas_credito_proveedor", "ncpr");
    auto anticipo = st("insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_base, "
                       "anpr_ivamonto, anpr_rtftemonto, anpr_rtivamonto, anpr_rticamonto, anpr_trm, anpr_anulado, egre_id) "
                       "values (?, ?, 'GP', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    auto egreso = st("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_anulado) "
                     "values (?, 62, 'GP', ?, ?, ?, ?)");
    auto egrdet = st("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono, egde_rtfte, "
                     "egde_anulado) values (?, ?, ?, ?, ?, ?, ?)");
    auto aplica = st("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit, appr_anulado) "
                     "values (?, 'GP', ?, ?, ?, ?)");
    auto recibo = st("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id, "
                     "reca_anulado) values (?, 'GR', ?, ?, ?, 1, ?)");
    auto cruce = st("insert into recibos_caja_crucec (reca_id, rccr_item, rccr_tipodoc, rccr_iddoc, rccr_abono, rccr_rtfte, "
                    "rccr_dtof) values (?, ?, ?, ?, ?, ?, ?)");
    auto apldet = st("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado, "
                     "appd_anulado) values (?, ?, ?, ?, ?, ?)");

    // tipo and id together name the document in the settlement lines (tipodoc, iddoc). The codes
    // are 21 invoice, 24 return, 51 debit note, 52 credit note and 55 advance.
    struct Doc {
        int tipo, id;
        QDate fecha;
        Decimal neto;   // unsigned net, pesos
    };
    // Indexed by supplier number. Both lists are in order of creation, not of date, and take no
    // annulled document, so nothing below settles one.
    std::vector<std::vector<Doc>> abiertos(size_t(p.proveedores));   // invoices and debit notes
    std::vector<std::vector<Doc>> contra(size_t(p.proveedores));     // advances, credit notes, returns
    // Whole cents times 100, so a raw value has 10000 units to the peso. maximo is excluded and
    // must exceed minimo: the bases drawn below run from 100.00 to 49999.99.
    auto centavos = [&](int minimo, int maximo) { return Decimal::fromRaw(int64_t(minimo + azar(maximo - minimo)) * 100); };
    const QString no = QStringLiteral("N"), si = QStringLiteral("S");
    for (int n = 1; n <= p.documentos; ++n) {
        const int s = n % p.proveedores;
        // The five kinds share this counter, so no id repeats between their tables within a run.
        const int k = n + p.base;
        const QString nit = nit_de(s, p.prefijo);
        const QDate fecha = p.desde.addDays(azar(365));
        const QString numero = QStringLiteral("%1").arg(k, 6, 10, QLatin1Char('0'));
        const bool anulado = azar(100) < 3;
        // One document in three gets a rate, from 3900.25 to 4299.25. The amounts are not
        // converted by it: they are in pesos either way.
        const fb::Value trm = azar(3) == 0 ? fb::Value(Decimal::fromRaw(int64_t(3900 + azar(400)) * 10000 + 2500))
                                           : fb::Value();
        const Decimal base = centavos(10000, 5000000);
        // Each amount is taken down to cents, multiplied before dividing, and cut to whole cents.
        // A base of 123.45 is 12345 cents: VAT is 234555 / 100 = 2345, and the withholdings are
        // 308, 351 (on the VAT), 86 and 49.
        const Decimal iva = Decimal::fromRaw(base.raw() / 100 * 19 / 100 * 100);
        const Decimal rtfte = Decimal::fromRaw(base.raw() / 100 * 25 / 1000 * 100);
        const Decimal rtiva = Decimal::fromRaw(iva.raw() / 100 * 15 / 100 * 100);
        const Decimal rtica = Decimal::fromRaw(base.raw() / 100 * 7 / 1000 * 100);
        const Decimal rcree = Decimal::fromRaw(base.raw() / 100 * 4 / 1000 * 100);
        // In every ten consecutive documents, six are invoices (0 to 4 and 9), and there is one
        // return (5), one debit note (6), one credit note (7) and one advance (8).
        const int clase = n % 10;
        if (clase <= 4 || clase == 9) {
            const Decimal total = base + iva;
            factura->bind(0, k);
            factura->bind(1, nit);
            factura->bind(2, numero);
            factura->bind(3, fecha);
            factura->bind(4, fecha.addDays(30));
            factura->bind(5, total);
            factura->bind(6, rtfte);
            factura->bind(7, rtiva);
            factura->bind(8, rtica);
            factura->bind(9, rcree);
            factura->bind(10, trm);
            factura->bind(11, anulado ? si : no);
            factura->bind(12, QStringLiteral("F%1").arg(k));
            factura->execute(tr);
            // The net is what remains to be paid after the withholdings: for the base of 123.45,
            // 146.90 - 7.94 = 138.96.
            if (!anulado) abiertos[size_t(s)].push_back({21, k, fecha, total - rtfte - rtiva - rtica - rcree});
        } else if (clase == 5) {
            devolucion->bind(0, k);
            devolucion->bind(1, nit);
            devolucion->bind(2, numero);
            devolucion->bind(3, fecha);
            devolucion->bind(4, base + iva);
            devolucion->bind(5, rtfte);
            devolucion->bind(6, rtiva);
            devolucion->bind(7, rtica);
            devolucion->bind(8, rcree);
            devolucion->bind(9, trm);
            devolucion->bind(10, anulado ? si : no);
            devolucion->execute(tr);
            if (!anulado) contra[size_t(s)].push_back({24, k, fecha, base + iva - rtfte - rtiva - rtica - rcree});
        } else if (clase == 6 || clase == 7) {
            // This n hides the loop's counter, so the id has to come from k, computed above.
            fb::Statement& n = clase == 6 ? *notadb : *notacr;
            n.bind(0, k);
            n.bind(1, nit);
            n.bind(2, numero);
            n.bind(3, fecha);
            n.bind(4, base);
            n.bind(5, iva);
            n.bind(6, rtfte);
            n.bind(7, rtiva);
            n.bind(8, rtica);
            n.bind(9, rcree);
            n.bind(10, trm);
            n.bind(11, anulado ? si : no);
            n.execute(tr);
            if (!anulado) {
                const Doc d{clase == 6 ? 51 : 52, k, fecha, base + iva - rtfte - rtiva - rtica - rcree};
                (clase == 6 ? abiertos : contra)[size_t(s)].push_back(d);
            }
        } else {
            anticipo->bind(0, k);
            anticipo->bind(1, nit);
            anticipo->bind(2, numero);
            anticipo->bind(3, fecha);
            anticipo->bind(4, base);
            anticipo->bind(5, iva);
            anticipo->bind(6, rtfte);
            anticipo->bind(7, rtiva);
            anticipo->bind(8, rtica);
            anticipo->bind(9, trm);
            anticipo->bind(10, anulado ? si : no);
            anticipo->execute(tr);
            // An advance is stored without rcree, so its net must leave it out too or it would not
            // agree with the row.
            if (!anulado) contra[size_t(s)].push_back({55, k, fecha, base + iva - rtfte - rtiva - rtica});
        }
    }

    // Each counter is raised before use, so the first id is base + 1, as with the documents.
    int liquidaciones = 0, egre = p.base, appr = p.base, reca = p.base;
    // The receipts draw from their own stream: the vouchers and applications stay those of
    // the seed whether receipts are written or not.
    std::mt19937 rng_recibos(p.semilla + 1);
    auto azar_recibo = [&](int n) { return int(rng_recibos() % unsigned(n)); };
    for (int s = 0; s < p.proveedores; ++s) {
        const QString nit = nit_de(s, p.prefijo);
        auto& docs = abiertos[size_t(s)];
        // Vouchers: six in ten open documents get one, paying all, half or a third of them;
        // some vouchers pay two documents at once.
        for (size_t i = 0; i < docs.size(); ++i) {
            if (azar(10) >= 6) continue;
            ++egre;
            const Doc& d = docs[i];
            const QDate dia = d.fecha.addDays(azar(60));
            egreso->bind(0, egre);
            egreso->bind(1, QStringLiteral("%1").arg(egre, 6, 10, QLatin1Char('0')));
            egreso->bind(2, dia);
            egreso->bind(3, nit);
            egreso->bind(4, azar(100) < 3 ? si : no);
            egreso->execute(tr);
            // The pointers stay valid because the lists no longer grow once the documents are
            // written.
            std::vector<const Doc*> pagados{&d};
            // The second document must already exist on the voucher's day. It keeps its own turn
            // in the loop, so it can appear in two vouchers.
            if (i + 1 < docs.size() && docs[i + 1].fecha <= dia && azar(4) == 0) pagados.push_back(&docs[i + 1]);
            int item = 0;
            for (const Doc* x : pagados) {
                const int parte = 1 + azar(3);
                // Cut to whole cents: a third of 100.00 is raw 333333, stored as 333300, or 33.33.
                const Decimal abono = Decimal::fromRaw(x->neto.raw() / parte / 100 * 100);
                egrdet->bind(0, egre);
                egrdet->bind(1, ++item);
                egrdet->bind(2, x->tipo);
                egrdet->bind(3, x->id);
                egrdet->bind(4, abono);
                egrdet->bind(5, Decimal());
                // Drawn apart from the voucher's own annulment, so a valid voucher can hold an
                // annulled line. Both still count as settlements.
                egrdet->bind(6, azar(100) < 2 ? si : no);
                egrdet->execute(tr);
                ++liquidaciones;
            }
        }
        // Applications: most advances, credit notes and returns against a later invoice.
        for (const Doc& c : contra[size_t(s)]) {
            if (azar(10) >= 7) continue;
            // Takes the first invoice in creation order dated on or after the credit, not the
            // nearest one. Without a match the credit is skipped before appr is raised, so no
            // header is left without lines.
            auto f = std::find_if(docs.begin(), docs.end(), [&](const Doc& d) { return d.tipo == 21 && d.fecha >= c.fecha; });
            if (f == docs.end()) continue;
            ++appr;
            // All or half of the smaller net, so one application exceeds neither document: nets of
            // 90.00 and 138.96 give 90.00 or 45.00.
            const Decimal monto = Decimal::fromRaw(std::min(c.neto.raw(), f->neto.raw()) / (1 + azar(2)) / 100 * 100);
            aplica->bind(0, appr);
            aplica->bind(1, QStringLiteral("%1").arg(appr, 6, 10, QLatin1Char('0')));
            aplica->bind(2, f->fecha.addDays(azar(20)));
            aplica->bind(3, nit);
            aplica->bind(4, azar(100) < 3 ? si : no);
            aplica->execute(tr);
            for (int item = 1; item <= 2; ++item) {
                apldet->bind(0, appr);
                apldet->bind(1, item);
                apldet->bind(2, item == 1 ? f->tipo : c.tipo);
                apldet->bind(3, item == 1 ? f->id : c.id);
                apldet->bind(4, item == 1 ? monto : Decimal() - monto);
                apldet->bind(5, azar(100) < 2 ? si : no);
                apldet->execute(tr);
                ++liquidaciones;
            }
        }
        // Receipts: two in ten open documents are crossed for a quarter of their net, with a
        // withholding and a discount; one crossing in twenty names the next supplier's first
        // document instead.
        for (size_t i = 0; p.recibos && i < docs.size(); ++i) {
            if (azar_recibo(10) >= 2) continue;
            ++reca;
            const Doc* d = &docs[i];
            // The draw comes first in the condition, so it is spent whether or not there is a next
            // supplier with open documents. The receipt keeps this supplier's tax id.
            if (azar_recibo(20) == 0 && s + 1 < p.proveedores && !abiertos[size_t(s) + 1].empty())
                d = &abiertos[size_t(s) + 1].front();
            recibo->bind(0, reca);
            recibo->bind(1, QStringLiteral("%1").arg(reca, 8, 10, QLatin1Char('0')));
            // Counted from the later of the two dates, so the receipt does not precede the
            // document it crosses.
            recibo->bind(2, std::max(d->fecha, docs[i].fecha).addDays(azar_recibo(45)));
            recibo->bind(3, nit);
            recibo->bind(4, azar_recibo(100) < 4 ? si : no);
            recibo->execute(tr);
            cruce->bind(0, reca);
            cruce->bind(1, 1);
            cruce->bind(2, d->tipo);
            cruce->bind(3, d->id);
            // The smallest base, 100.00, nets 112.55 and gives 28.13 here, well above the fixed 3
            // and 2 below.
            cruce->bind(4, Decimal::fromRaw(d->neto.raw() / 4 / 100 * 100));
            cruce->bind(5, Decimal(3));
            cruce->bind(6, Decimal(2));
            cruce->execute(tr);
            // Crossings count as well, so the answer depends on p.recibos.
            ++liquidaciones;
        }
    }
    // An exception thrown before this point skips the commit.
    tr.commit();
    return liquidaciones;
}

} // namespace cxpdatos
