/*
 * Turns an amount into Spanish words by cutting its whole part into groups of three digits,
 * wording each group with the same helper and joining them with MIL and MILLONES. A separate
 * lookup finds a printer in a text of comma-separated lines. Neither keeps any state between
 * calls.
 */
#include "shell/montos_letras.h"

#include <QRegularExpression>
#include <QStringList>

namespace montos {
namespace {

// Index 1 is empty because grupo chooses between CIEN and CIENTO itself.
const char* const kCentenas[] = {"", "", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ",
                                 "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ",
                                 "NOVECIENTOS "};
const char* const kDiez[] = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE "};
const char* const kDecenas[] = {"", "", "", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ",
                                "SETENTA ", "OCHENTA ", "NOVENTA "};
const char* const kUnidades[] = {"", "UN ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ",
                                 "SIETE ", "OCHO ", "NUEVE "};

// Words of a group of three digits (0..999); empty for zero.
QString grupo(int n) {
    const int h = n / 100, d = (n / 10) % 10, u = n % 10;
    QString s;
    if (h == 1)
        s += (d != 0 || u != 0) ? "CIENTO " : "CIEN ";
    else
        s += kCentenas[h];
    // From 16 to 19 and 21 to 29 the tens are a prefix without a space, so the unit joins on: 16
    // gives DIECI + SEIS, 21 gives VEINTI + UN.
    if (d == 1)
        s += u <= 5 ? kDiez[u] : "DIECI";
    else if (d == 2)
        s += u != 0 ? "VEINTI" : "VEINTE ";
    else
        s += kDecenas[d];
    if (d > 2 && u != 0)
        s += "Y ";
    // Leaves out the unit for 11 to 15, whose word in kDiez already holds it.
    if (u >= 6 || (u >= 1 && d != 1))
        s += kUnidades[u];
    return s;
}

} // namespace

QString numero_a_letras(Decimal monto, const QString& moneda, const QString& fraccion,
                        const QString& final_, bool* fuera_de_rango) {
    if (fuera_de_rango)
        *fuera_de_rango = false;
    if (monto <= Decimal(0))
        return {};
    const Decimal redondeado = monto.round(2, Decimal::Rounding::HalfEven);
    const int64_t entero = redondeado.toInt64();
    if (entero >= 1000000000000LL) {
        if (fuera_de_rango)
            *fuera_de_rango = true;
        return {};
    }
    // The remainder is the fraction in raw units: for 12.50 it is 5000, and 5000 / 100 = 50 cents.
    const int64_t centavos = (redondeado.raw() % Decimal::kOne) / 100;

    // The limit above keeps this group within 999, as grupo needs. 1234567890 splits into 1, 234,
    // 567 and 890.
    const int milesMillones = int(entero / 1000000000);
    const int millones = int((entero / 1000000) % 1000);
    const int miles = int((entero / 1000) % 1000);
    const int unidades = int(entero % 1000);

    QString s;
    if (milesMillones != 0)
        s += grupo(milesMillones) + "MIL ";
    if (millones != 0)
        s += grupo(millones);
    // The singular needs exactly one million: 1001000000 has a millions group of 1 but reads
    // MILLONES.
    if (milesMillones != 0 || millones != 0)
        s += (milesMillones == 0 && millones == 1) ? "MILLON " : "MILLONES ";
    if (miles != 0)
        s += grupo(miles) + "MIL ";
    s += grupo(unidades);

    s += moneda + " ";
    if (centavos > 0)
        s += QString::number(centavos) + " " + fraccion;
    s += " " + final_;
    return s;
}

QString impresora_de(const QString& contenido, const QString& logico) {
    // The two-character break is tried first, so a CRLF does not yield an extra empty line.
    const QStringList lineas = contenido.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& linea : lineas) {
        const qsizetype coma = linea.indexOf(QLatin1Char(','));
        if (coma < 0)
            continue;
        // Commas after the first stay in the printer's name.
        if (linea.left(coma).trimmed() == logico)
            return linea.mid(coma + 1).trimmed();
    }
    return {};
}

} // namespace montos
