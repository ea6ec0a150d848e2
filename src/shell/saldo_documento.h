#pragma once
// The look-ups the receivables and payables modules run over their documents' ledger: a
// document's id with its balance and withholdings, its validation against a payment, and
// its balance at a date. A module describes its ledger by one row (its procedures and its
// advances); the look-ups are the same for both.

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QDate>
#include <QString>
#include <optional>

namespace saldo_documento {

struct Libro {
    // (tipo, prefijo, numero, nit, fecha, bandera) answering ID, SALDO, RTFTE, RTIVA, RTICA,
    // RCREE, DTOF, ERROR and, with `numprov`, NUMPROV, by position.
    const char* busqueda;
    bool numprov;
    // (tipo, id, fecha, bandera) answering SALDO.
    const char* saldo;
    // The advances' type, and a statement over an advance's id answering the id of the
    // document that paid it (0 or empty: not paid).
    int tipo_anticipo;
    const char* pago_anticipo;
};

// What the look-up answers.
struct Documento {
    int id = 0;
    Decimal saldo, rtfte, rtiva, rtica, rcree, dtof;
    QString numprov;
    // false: an advance that is missing (its amounts are not to be written).
    bool importes = true;
};

// The id of a document (0 when there is none, or it is another party's, later than
// `fecha` or paid). Found: its balance and withholdings in the five fields; not found:
// zeros. No message either way. Read in `tr` when given (what it holds and has written).
int id_doc(const Libro& l, int tipo, const QString& prefijo, const QDate& fecha, const QString& nit,
           const QString& numero, Decimal& saldo, Decimal& rtfte, Decimal& rtiva, Decimal& rtica, Decimal& rcree,
           fb::Transaction* tr = nullptr);

// A document against a payment dated `fecha`. Refused (no row, or an error code: its message,
// none for an unknown code): nullopt. Found: the document, an advance without a payment
// with its six amounts negated.
std::optional<Documento> valide(const Libro& l, int tipo, int bandera, const QString& nit, const QDate& fecha,
                                const QString& numero, const QString& prefijo);

// The six amounts of `d` (zeros when nullptr) into the caller's fields, withholdings first.
void ponga_importes(const Documento* d, ds::Field& saldo, ds::Field& dtof, ds::Field& rcree, ds::Field& rtica,
                    ds::Field& rtiva, ds::Field& rtfte);

// The balance of a document at `fecha` (0 when none; `bandera` 1 counts only the
// settlements dated up to `fecha`); an advance's is negated when it has no payment, and 0
// when the advance is missing.
Decimal saldo(const Libro& l, int tipo, int id, int bandera, const QDate& fecha);

} // namespace saldo_documento
