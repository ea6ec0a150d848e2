#pragma once
// Purchase invoice import, the part without a database: the records of a delimited text
// file (core::DelimitedReader) turned into invoices by a column map.
//
//   importacion_compras::Agrupador a(mapa, {prefijo, bodega, fecha});
//   while (reader.next(rec)) {
//       if (auto f = a.registro(rec)) write(*f);   // the invoice the record closed
//       a.procese();                                // converts; throws ErrorLinea
//   }
//   if (auto f = a.termine()) write(*f);
//
// Rules: map rows with `importar` take the text of their field (number `columna`, 1 to
// 51) when it is not empty; an empty field keeps the value an earlier record gave (values
// carry over). A record whose prefix or number value differs from the invoice being built
// starts a new one; a record with an article code adds a line to it. A blank record (every
// field empty, no zero byte) is skipped; a record before any invoice started is skipped
// and counted in `omitidos`. Values convert by their target column: dates "yyyy/mm/dd"
// (or as the program reads dates), numbers with "." for decimals; a value that does not
// convert, or a record holding a zero byte, throws ErrorLinea ("Línea n: la cantidad no
// es un número.") and the invoice being built is to be dropped whole (descarte): the
// records that go on with its prefix and number belong to it and are passed over.

#include "platform/core/decimal.h"
#include "platform/core/delimited.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace importacion_compras {

struct FilaMapa {
    QString dato;         // target column name (FACO_NUMERO, FCDE_CANT...)
    int columna = 0;      // field number, from 1
    int ancho = 0;
    bool importar = true;
};

struct Predeterminados {
    QString prefijo, bodega;
    QDate fecha;
};

struct Linea {
    qint64 linea = 0;   // of the file
    QString codigo, descripcion, unidad, lote, referencia, bodega;   // empty: not given
    Decimal cantidad, prunit;
    std::optional<Decimal> dtoporc, dtomonto, ivaporc, fomm;
};

struct Factura {
    qint64 linea = 0;   // of its first record
    QString prefijo, numero;   // empty: not given
    QDate fecha;               // the value, else the step's date
    std::optional<QDate> vence, dtoffecha;
    QString bodega, nit, numprov, conc, obs, cotizaci, remision, orden, imptos;
    // Amount columns given (FACO_DTOMONTO, FACO_ADICIONAL, FACO_RTFTEMONTO...).
    std::map<QString, Decimal> montos;
    std::vector<Linea> lineas;
};

class ErrorLinea : public std::runtime_error {
public:
    explicit ErrorLinea(const QString& mensaje);
    QString mensaje;
};

class Agrupador {
public:
    Agrupador(std::vector<FilaMapa> mapa, Predeterminados predeterminados);

    // Takes a record's values; answers the invoice it closes when it starts a new one.
    std::optional<Factura> registro(const core::DelimitedRecord& r);
    // Builds the record's header (for a new invoice) and line. Throws ErrorLinea.
    void procese();
    // The invoice being built, if any (after the last record).
    std::optional<Factura> termine();
    // Drops the invoice being built, and with it the records that follow with its prefix
    // and number.
    void descarte() {
        actual_.reset();
        rechazada_ = true;
    }

    // "prefix number - article" of the last record, for "Actual:".
    QString actual() const;
    int omitidos() const { return omitidos_; }
    // The file line of the last record skipped for want of an invoice (0 when none).
    qint64 ultimo_omitido() const { return ultimo_omitido_; }

private:
    QString valor(const char* dato) const;
    bool dado(const char* dato) const { return !valor(dato).isEmpty(); }
    Decimal numero(const char* dato, const char* que) const;
    QDate fecha(const char* dato, const char* que) const;

    std::vector<FilaMapa> mapa_;
    Predeterminados pred_;
    std::map<QString, QString> valores_;
    std::optional<Factura> actual_;
    QString prefijo_, numero_;   // values of the invoice being built
    bool nueva_ = false, pendiente_ = false;
    bool rechazada_ = false;   // the invoice of prefijo_ and numero_ was dropped
    bool nulo_ = false;        // the record held a zero byte
    qint64 linea_ = 0;
    int omitidos_ = 0;
    qint64 ultimo_omitido_ = 0;
};

// The recognised target columns (header and lines).
bool reconocido(const QString& dato);

} // namespace importacion_compras
