/*
 * Turns the records of a delimited file into purchase invoices without touching a database. For
 * each record registro stores the mapped fields in valores_, where they carry over to later
 * records, and decides whether the record opens a new invoice; procese then converts those texts
 * into the header and the line of actual_. The two share nueva_, pendiente_ and linea_, so procese
 * must follow the registro call of the same record. A caller that catches ErrorLinea calls
 * descarte, and termine hands over the last invoice.
 */
#include "purchasing/importacion_compras.h"

#include "platform/core/dates.h"
#include "platform/core/literal.h"

#include <algorithm>

namespace importacion_compras {

namespace {

// Header amounts that procese copies into Factura::montos only when the file gives them, so an
// absent amount can be told from a zero.
const char* const kMontos[] = {"FACO_RTFTEMONTO", "FACO_RTIVAMONTO", "FACO_RTICAMONTO", "FACO_RTCREEM", "FACO_EXTRA",
                               "FACO_ADICIONAL",  "FACO_DTOMONTO",   "FACO_DTOFMONTO",  "FACO_FOMENTO", "FACO_DEGUELLO"};

// FCDE_IVAMONTO, FCDE_CONSUMO and FCDE_TOTAL are recognised, but procese takes no value from them;
// the importing window works those figures out itself.
const char* const kReconocidos[] = {
    "PREF_PRE",      "FACO_NUMERO",  "FACO_FECHA",     "FACO_VENCE",      "BODE_COD",        "TERC_NIT",
    "FACO_NUMPROV",  "FACO_CONC",    "FACO_OBS",       "FACO_REMISION",   "FACO_ORDEN",      "FACO_COTIZACI",
    "FACO_RTFTEMONTO", "FACO_RTIVAMONTO", "FACO_RTICAMONTO", "FACO_RTCREEM", "FACO_EXTRA",    "FACO_ADICIONAL",
    "FACO_DTOMONTO", "FACO_DTOFMONTO", "FACO_DTOFFECHA", "FACO_FOMENTO",    "FACO_DEGUELLO",   "FACO_IMPTOS",
    "ARTI_COD",      "FCDE_DESC",    "FCDE_CANT",      "FCDE_UNIDAD",     "FCDE_PRUNIT",     "FCDE_LOTE",
    "FCDE_DTOPORC",  "FCDE_DTOMONTO", "FCDE_IVAPORC",  "FCDE_FOMM",       "FCDE_REFERENCIA", "FCDE_IVAMONTO",
    "FCDE_CONSUMO",  "FCDE_TOTAL"};

QString que_monto(const QString& dato) {
    return L("el valor de ") + dato;
}

} // namespace

bool reconocido(const QString& dato) {
    return std::any_of(std::begin(kReconocidos), std::end(kReconocidos),
                       [&](const char* n) { return dato.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; });
}

ErrorLinea::ErrorLinea(const QString& m) : std::runtime_error(m.toStdString()), mensaje(m) {}

Agrupador::Agrupador(std::vector<FilaMapa> mapa, Predeterminados p) : mapa_(std::move(mapa)), pred_(std::move(p)) {
    // valor looks names up by their exact upper-case text, so a map name left in lower case or
    // with blanks would be stored under a key that no lookup finds.
    for (FilaMapa& f : mapa_) f.dato = f.dato.trimmed().toUpper();
}

QString Agrupador::valor(const char* dato) const {
    const auto it = valores_.find(QLatin1String(dato));
    return it == valores_.end() ? QString() : it->second;
}

// Blank text counts as zero, not as an error; callers for which absence matters test dado first.
Decimal Agrupador::numero(const char* dato, const char* que) const {
    const QString t = valor(dato).trimmed();
    if (t.isEmpty()) return Decimal();
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d) throw ErrorLinea(L("Línea ") + QString::number(linea_) + L(": ") + L(que) + L(" no es un número."));
    return *d;
}

// There is no default for blank text, so procese calls this only for columns that dado reports as
// given.
QDate Agrupador::fecha(const char* dato, const char* que) const {
    const QString t = valor(dato).trimmed();
    const std::optional<QDate> d = core::parseDate(t);
    if (!d || !d->isValid())
        throw ErrorLinea(L("Línea ") + QString::number(linea_) + L(": ") + L(que) + L(" no es una fecha válida."));
    return *d;
}

std::optional<Factura> Agrupador::registro(const core::DelimitedRecord& r) {
    nueva_ = pendiente_ = false;
    linea_ = r.line;
    nulo_ = r.zeroByte;
    // A record with a zero byte is not taken as blank, because procese has to reject it. The early
    // return leaves pendiente_ false, so procese does nothing for a blank record.
    if (!nulo_ &&
        std::all_of(r.fields.begin(), r.fields.end(), [](const QByteArray& f) { return f.trimmed().isEmpty(); }))
        return std::nullopt;   // a blank line adds nothing
    for (const FilaMapa& f : mapa_) {
        if (!f.importar || f.columna < 1 || f.columna > core::DelimitedReader::kMaxFields) continue;
        const QString t = r.text(f.columna);
        if (!t.isEmpty()) valores_[f.dato] = t;
    }
    const QString prefijo = valor("PREF_PRE"), numero = valor("FACO_NUMERO");
    std::optional<Factura> cerrada;
    // With the numbers 10, 10, 11 under one prefix, the first call starts invoice 10 and returns
    // nothing, the second continues it, and the third returns invoice 10 and starts 11. Only
    // neighbours are compared, so 10, 11, 10 gives three invoices.
    if (prefijo != prefijo_ || numero != numero_) {
        cerrada = std::move(actual_);
        // A moved-from optional still holds a value; without the reset the emptied invoice would
        // pass for one in progress.
        actual_.reset();
        prefijo_ = prefijo;
        numero_ = numero;
        nueva_ = true;
        rechazada_ = false;
    }
    if (!nueva_ && !actual_ && rechazada_) return cerrada;   // goes on with a dropped invoice
    if (!nueva_ && !actual_) {
        ++omitidos_;
        ultimo_omitido_ = linea_;
        return cerrada;
    }
    pendiente_ = true;
    return cerrada;
}

void Agrupador::procese() {
    if (!pendiente_) return;
    pendiente_ = false;
    if (nulo_) {
        nueva_ = false;
        throw ErrorLinea(L("Línea ") + QString::number(linea_) + L(": tiene un carácter nulo; el archivo no es de texto."));
    }
    if (nueva_) {
        nueva_ = false;
        // The header is built in a local and moved into actual_ once its conversions have
        // succeeded, so a throw leaves no half-filled invoice behind.
        Factura f;
        f.linea = linea_;
        f.prefijo = valor("PREF_PRE");
        f.numero = valor("FACO_NUMERO");
        f.fecha = dado("FACO_FECHA") ? fecha("FACO_FECHA", "la fecha de la factura") : pred_.fecha;
        if (dado("FACO_VENCE")) f.vence = fecha("FACO_VENCE", "la fecha de vencimiento");
        if (dado("FACO_DTOFFECHA")) f.dtoffecha = fecha("FACO_DTOFFECHA", "la fecha del descuento financiero");
        f.bodega = valor("BODE_COD");
        f.nit = valor("TERC_NIT");
        f.numprov = valor("FACO_NUMPROV");
        f.conc = valor("FACO_CONC");
        f.obs = valor("FACO_OBS");
        f.cotizaci = valor("FACO_COTIZACI");
        f.remision = valor("FACO_REMISION");
        f.orden = valor("FACO_ORDEN");
        f.imptos = valor("FACO_IMPTOS").trimmed().toUpper();
        for (const char* m : kMontos)
            if (dado(m)) {
                const QByteArray que = que_monto(QLatin1String(m)).toUtf8();
                f.montos[QLatin1String(m)] = numero(m, que.constData());
            }
        actual_ = std::move(f);
    }
    // Values carry over, so this returns only while no record so far has given an article code.
    if (!dado("ARTI_COD")) return;   // a record without an article adds no line
    Linea l;
    l.linea = linea_;
    l.codigo = valor("ARTI_COD").trimmed();
    l.descripcion = valor("FCDE_DESC");
    l.unidad = valor("FCDE_UNIDAD").trimmed();
    l.lote = valor("FCDE_LOTE");
    l.referencia = valor("FCDE_REFERENCIA");
    l.bodega = valor("BODE_COD");
    l.cantidad = numero("FCDE_CANT", "la cantidad");
    l.prunit = numero("FCDE_PRUNIT", "el precio unitario");
    if (dado("FCDE_DTOPORC")) l.dtoporc = numero("FCDE_DTOPORC", "el porcentaje de descuento");
    if (dado("FCDE_DTOMONTO")) l.dtomonto = numero("FCDE_DTOMONTO", "el descuento");
    if (dado("FCDE_IVAPORC")) l.ivaporc = numero("FCDE_IVAPORC", "el porcentaje de IVA");
    if (dado("FCDE_FOMM")) l.fomm = numero("FCDE_FOMM", "el fomento");
    actual_->lineas.push_back(std::move(l));
}

std::optional<Factura> Agrupador::termine() {
    std::optional<Factura> f = std::move(actual_);
    actual_.reset();
    return f;
}

QString Agrupador::actual() const {
    return valor("PREF_PRE") + L(" ") + valor("FACO_NUMERO") + L(" - ") + valor("ARTI_COD");
}

} // namespace importacion_compras
