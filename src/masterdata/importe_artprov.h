#pragma once
// Import of a supplier's articles and costs from a comma-separated text file: field 1 the
// article code, field 2 the cost (point for decimals, as typed numbers are read), field 3
// the supplier's own reference (optional; an empty one leaves the stored reference alone).
//
// The whole file is read and checked before anything is written, and the accepted records
// are written in one transaction (update or insert by supplier and article), so a file is
// imported whole or not at all:
// - records without article or cost, and articles the articles table does not know, are
//   skipped without a word (a header line is one of those);
// - a cost that is not a number, a reference longer than 15 characters or a field longer
//   than 255 bytes refuses the file: "Línea n: ... No se importó ningún registro.";
// - a record the database refuses rolls every record back; `rechazo` holds its error for
//   the error sink.
// Each written row takes the article's description and the given date; a new one the
// supplier's defaults (exchange rate 1).

#include "platform/fb/firebird.h"

#include <QDate>
#include <QIODevice>
#include <QString>
#include <exception>
#include <functional>

namespace artxprov {

struct Importacion {
    int escritos = 0;           // rows written
    qint64 linea = 0;           // the refused record's line, 0 when none
    QString error;              // the message of a refused file, "" when imported
    std::exception_ptr rechazo; // the database's refusal, when that was the cause
    bool importado() const { return error.isEmpty(); }
};

// Reads `archivo` (open for reading) for supplier `nit`; `progreso` follows the bytes read.
Importacion importe(fb::Database& db, const QString& nit, QIODevice& archivo, const QDate& fecha,
                    const std::function<void(qint64 leidos, qint64 total)>& progreso = {});

} // namespace artxprov
