// libFuzzer target: arbitrary bytes as a text file for the delimited-text reader, with
// the separator and quote of the purchase import (the first byte chooses them) and its
// choice of UTF-8 or ISO 8859-1, and with the supplier-articles import's comma and
// double quote, and every record handed to the purchase import's grouping by a column
// map that names every column it knows, columns 0 and past 51 included. A file read as
// UTF-8 gives well-formed UTF-8 in every field not cut at the byte limit.

#include "platform/core/delimited.h"
#include "purchasing/importacion_compras.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

void lea(const QByteArray& datos, char separador, char comilla, bool agrupe) {
    QByteArray copia = datos;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    core::DelimitedReader r(b, separador, comilla,
                            agrupe ? core::TextEncoding::Utf8OrLatin1 : core::TextEncoding::Latin1);
    if (r.utf8() && !agrupe) __builtin_trap();
    qint64 avances = 0;
    r.onProgress = [&](qint64, qint64) { ++avances; };
    using namespace importacion_compras;
    std::vector<FilaMapa> mapa;
    int columna = 0;
    for (const char* d : {"PREF_PRE", "FACO_NUMERO", "FACO_FECHA", "FACO_VENCE", "BODE_COD", "TERC_NIT", "FACO_NUMPROV",
                          "FACO_CONC", "FACO_OBS", "FACO_DTOMONTO", "FACO_DTOFFECHA", "FACO_IMPTOS", "ARTI_COD",
                          "FCDE_DESC", "FCDE_CANT", "FCDE_UNIDAD", "FCDE_PRUNIT", "FCDE_DTOPORC", "FCDE_DTOMONTO",
                          "FCDE_IVAPORC", "FCDE_FOMM", "FACO_FOMENTO"})
        mapa.push_back({QString::fromLatin1(d), columna++ % 53, 0, true});   // 0 .. 52
    Agrupador a(mapa, {QStringLiteral("0000"), QStringLiteral("01"), QDate(2024, 1, 1)});
    core::DelimitedRecord rec;
    while (r.next(rec)) {
        if (rec.fields.size() > size_t(core::DelimitedReader::kMaxFields)) __builtin_trap();
        for (const QByteArray& f : rec.fields)
            if (f.size() > core::DelimitedReader::kMaxFieldBytes) __builtin_trap();
        if (rec.utf8 != r.utf8()) __builtin_trap();
        if (rec.utf8 && !rec.cut)
            for (const QByteArray& f : rec.fields)
                if (!core::isUtf8(f)) __builtin_trap();
        for (int n = 1; n <= int(rec.fields.size()); ++n) (void)rec.text(n);
        (void)rec.text(core::DelimitedReader::kMaxFields + 5);
        if (!agrupe) continue;
        (void)a.registro(rec);
        (void)a.actual();
        try {
            a.procese();
        } catch (const ErrorLinea&) {
            a.descarte();
        }
    }
    (void)a.termine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char separadores[] = {',', ';', '\t'};
    const char comillas[] = {'\0', '"', '\''};
    const char separador = separadores[data[0] % 3];
    const char comilla = comillas[(data[0] / 3) % 3];
    const QByteArray datos(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    lea(datos, separador, comilla, true);
    lea(datos, ',', '"', false);   // the supplier articles' import
    return 0;
}
