#include "printing/motor.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

// ---- vocabulary

void Vocabulario::columna(const QString& nombre, ds::ClientDataset* d, const QString& campo, ClaseDato clase,
                          bool moneda) {
    ItemVocabulario it{clase, moneda, {}, {}};
    it.valor = [d, campo](const MotorFormato&) {
        const ds::Field* f = d ? d->findField(campo) : nullptr;
        return f && !d->isEmpty() ? f->value() : fb::Value();
    };
    items_.insert(nombre, std::move(it));
}

void Vocabulario::agregado(const QString& nombre, ds::ClientDataset* d, const QString& expresion, ClaseDato clase,
                           bool moneda) {
    ItemVocabulario it{clase, moneda, {}, {}};
    it.valor = [d, expresion](const MotorFormato&) { return d ? d->evaluateAggregate(expresion) : fb::Value(); };
    items_.insert(nombre, std::move(it));
}

void Vocabulario::calculado(const QString& nombre, std::function<fb::Value(const MotorFormato&)> valor,
                            ClaseDato clase, bool moneda) {
    items_.insert(nombre, ItemVocabulario{clase, moneda, std::move(valor), {}});
}

void Vocabulario::consulta(const QString& nombre, fb::Database* bd, const QString& sql,
                           std::function<Parametros(const MotorFormato&)> parametros, ClaseDato clase) {
    ItemVocabulario it{clase, false, {}, {}};
    it.valor = [bd, sql, parametros](const MotorFormato& m) {
        ds::ClientDataset q(nullptr, QStringLiteral("QItem"), bd);
        q.openSql(sql, parametros ? parametros(m) : Parametros{});
        return q.isEmpty() ? fb::Value() : q.field(0).value();
    };
    items_.insert(nombre, std::move(it));
}

void Vocabulario::imagen(const QString& nombre, std::function<QImage(const MotorFormato&)> imagen) {
    items_.insert(nombre, ItemVocabulario{ClaseDato::Imagen, false, {}, std::move(imagen)});
}

const ItemVocabulario* Vocabulario::busque(const QString& nombre) const {
    auto it = items_.constFind(nombre);
    return it == items_.constEnd() ? nullptr : &it.value();
}

// ---- engine

namespace {

struct Contable {
    const char* nombre;
    const char* columna;
    bool numero;
};

constexpr Contable kContables[] = {
    {"CUENTA CONTABLE", "CUENTA", false},          {"NOMBRE CUENTA CONTABLE", "NOMCUENTA", false},
    {"TERCERO CONTABLE", "NIT", false},            {"NOMBRE TERCERO CONTABLE", "NOMTERC", false},
    {"CONCEPTO CONTABLE", "CONCEPTO", false},      {"BASE CONTABLE", "BASE", true},
    {"PORCENTAJE CONTABLE", "PORC", true},         {"CENTRO CONTABLE", "PROY", false},
    {"SUBCENTRO CONTABLE", "CENTRO", false},       {"AUXILIAR CENTRO CONTABLE", "SUBC", false},
    {"DEBITO CONTABLE", "DEBITO", true},           {"CREDITO CONTABLE", "CREDITO", true},
    {"REFERENCIA CONTABLE", "REF", false},
};

const Contable* contable(const QString& nombre) {
    for (const auto& c : kContables)
        if (nombre == QLatin1String(c.nombre))
            return &c;
    return nullptr;
}

// Digits of a plain decimal text ("-1234.50") with the locale's grouping and decimal marks.
QString con_separadores(const QString& plano, const QLocale& loc) {
    QString signo, entero = plano, decimales;
    if (entero.startsWith(QLatin1Char('-'))) {
        signo = loc.negativeSign();
        entero.remove(0, 1);
    }
    const qsizetype punto = entero.indexOf(QLatin1Char('.'));
    if (punto >= 0) {
        decimales = entero.mid(punto + 1);
        entero.truncate(punto);
    }
    QString agrupado;
    const QString grupo = loc.groupSeparator();
    for (qsizetype i = 0; i < entero.size(); ++i) {
        if (i > 0 && (entero.size() - i) % 3 == 0)
            agrupado += grupo;
        agrupado += entero[i];
    }
    return signo + agrupado + (decimales.isEmpty() ? QString() : loc.decimalPoint() + decimales);
}

} // namespace

bool MotorFormato::es_contable(const QString& nombre) { return contable(nombre) != nullptr; }

MotorFormato::MotorFormato(const FormatoImpresion& formato, const Vocabulario& vocabulario)
    : f_(formato), v_(vocabulario) {}

double MotorFormato::escala(double pulgadas, int unidades) {
    return std::round(pulgadas / unidades * 10000.0) / 10000.0;
}

QString MotorFormato::corte(const QString& valor, std::optional<int> ini, std::optional<int> longitud) {
    if (!longitud || *longitud <= 0)
        return {};
    const int desde = std::max(ini.value_or(1), 1);
    if (desde > valor.size())
        return {};
    return valor.mid(desde - 1, *longitud);
}

QString MotorFormato::numero(const QString& valor, const QString& formato, bool moneda) {
    if (valor.trimmed().isEmpty())
        return {};
    const auto d = Decimal::parse(valor);
    if (!d)
        return {};
    bool entero = false;
    int decimales = formato.trimmed().toInt(&entero);
    if (!entero)
        decimales = 2;
    decimales = std::clamp(decimales, 0, 4);
    const Decimal r = d->round(decimales, Decimal::Rounding::HalfAwayFromZero);
    const QLocale loc;
    if (moneda)
        return loc.toCurrencyString(r.toDouble(), loc.currencySymbol(), decimales);
    return con_separadores(r.toString(decimales), loc);
}

namespace {
// A date column, or a date kept as text ("yyyy/MM/dd" or "yyyyMMdd").
QDate fecha_de(const fb::Value& v) {
    if (v.type() == fb::Type::Date || v.type() == fb::Type::Timestamp)
        return v.toDate();
    const QString t = v.toString().trimmed();
    const QDate f = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    return f.isValid() ? f : QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}
} // namespace

QString MotorFormato::texto_fecha(const fb::Value& v) {
    if (v.isNull())
        return {};
    const QDate f = fecha_de(v);
    return f.isValid() ? f.toString(QStringLiteral("yyyy/MM/dd")) : v.toString();
}

QString MotorFormato::texto_fecha_larga(const fb::Value& v) {
    const QDate f = v.isNull() ? QDate() : fecha_de(v);
    if (!f.isValid())
        return {};
    return QLocale(QLocale::Spanish).toString(f, QStringLiteral("dddd, MMMM d, yyyy"));
}

void MotorFormato::fuente(page::Canvas& c, const QString& font, std::optional<int> fsize) const {
    page::Font fo = c.font();
    fo.family = font.isEmpty() ? (f_.font.isEmpty() ? fo.family : f_.font) : font;
    fo.size = fsize ? *fsize : (f_.fsize > 0 ? f_.fsize : fo.size);
    c.setFont(fo);
}

double MotorFormato::y_de(int posy, int desplazamiento) const {
    return posy * escala_v + double(f_.entrelinea) * desplazamiento * escala_v;
}

int MotorFormato::maxima_y() const {
    int y = 0;
    for (const auto& d : f_.datos)
        if (d.impreso())
            y = std::max(y, d.posy);
    return y;
}

void MotorFormato::nueva_pagina(page::Canvas& c) {
    c.newPage();
    ++pagina;
    lineas = 0;
}

void MotorFormato::RvSystem1Print(page::Canvas& c) {
    escala_v = escala(c.pageHeight(), 2000);
    escala_h = escala(c.pageWidth(), 1500);
    pagina = 1;
    lineas = 0;
    imprime_encabezado(c, false);
    imprime_detalle(c);
    if (CImpcontab)
        imprime_contabilizacion(c);
    imprime_encabezado(c, true);
}

void MotorFormato::imprime_encabezado(page::Canvas& c, bool final) {
    if (!final && anulado && !sello.isNull())
        c.image(QRectF(QPointF(1, 1), QPointF(1500 * escala_h, maxima_y() * escala_v)), sello);
    c.setPen(2);
    for (const auto& l : f_.lineas) {
        if (l.de_final() != final || l.tipo == QLatin1String("T"))
            continue;
        const double x = l.posx * escala_h, y = y_de(l.posy, lineas);
        const double w = l.x * escala_h, h = l.y * escala_v;
        if (l.tipo == QLatin1String("L"))
            c.line(x, y, x + w, y + h);
        else if (l.tipo == QLatin1String("C"))
            c.rect(x, y, x + w, y + h);
        else if (l.tipo == QLatin1String("G"))
            c.image(QRectF(QPointF(x, y), QPointF(x + w, y + h)), l.imagen);
    }
    for (const auto& l : f_.lineas) {
        if (l.de_final() != final || l.tipo != QLatin1String("T"))
            continue;
        fuente(c, l.font, l.fsize);
        if (!l.cadena.isEmpty())
            c.text(l.posx * escala_h, y_de(l.posy, lineas), l.cadena);
    }
    for (const auto& d : f_.datos) {
        if (final ? !d.de_final() : !d.de_encabezado())
            continue;
        const double x = d.posx * escala_h;
        const double y = y_de(d.posy, d.y_variable() ? lineas : 0);
        fuente(c, d.font, d.fsize);
        imprima_item(c, d, x, y);
    }
}

void MotorFormato::imprime_detalle(page::Canvas& c) {
    lineas = 0;
    if (!datos || datos->isEmpty())
        return;
    // A page that holds no row still takes one, so that a run of pages ends.
    const int por_pagina = f_.varias_paginas() ? std::max(f_.nro_items.value_or(0), 1) : f_.nro_items.value_or(0);
    for (datos->first(); !datos->eof();) {
        if (lineas >= por_pagina) {
            if (!f_.varias_paginas())
                break;
            nueva_pagina(c);
            imprime_encabezado(c, false);
            continue;
        }
        for (const auto& d : f_.datos) {
            if (!d.de_detalle())
                continue;
            fuente(c, d.font, d.fsize);
            imprima_item(c, d, d.posx * escala_h, y_de(d.posy, lineas));
        }
        datos->next();
        ++lineas;
    }
    // The header and final items read the last row, as a cursor past its end leaves it.
    datos->last();
}

void MotorFormato::imprime_contabilizacion(page::Canvas& c) {
    lineas_contables = 1;
    if (!CImpcontab || CImpcontab->isEmpty())
        return;
    // The count starts at 1: a page must hold at least one voucher line.
    const int limite = f_.varias_paginas() ? std::max(f_.nro_items.value_or(0), 2) : f_.nro_items.value_or(0);
    for (CImpcontab->first(); !CImpcontab->eof();) {
        if (lineas_contables < limite) {
            for (const auto& d : f_.datos) {
                if (!d.de_detalle() || !es_contable(d.dato))
                    continue;
                fuente(c, d.font, d.fsize);
                imprima_contable(c, d, d.posx * escala_h, y_de(d.posy, lineas_contables));
            }
            ++lineas_contables;
            CImpcontab->next();
        } else if (f_.varias_paginas()) {
            nueva_pagina(c);
            lineas_contables = 1;
            imprime_encabezado(c, false);
        } else {
            break;
        }
    }
    CImpcontab->last();
}

void MotorFormato::imprima_contable(page::Canvas& c, const DatoFormato& d, double x, double y) {
    const Contable* k = contable(d.dato);
    const ds::Field* f = k ? CImpcontab->findField(QString::fromLatin1(k->columna)) : nullptr;
    if (!f)
        return;
    if (k->numero)
        imprima_numero(c, d, f->isNull() ? QString() : f->asString(), false, x, y);
    else
        imprima_cadena(c, d, f->asString(), x, y);
}

void MotorFormato::imprima_item(page::Canvas& c, const DatoFormato& d, double x, double y) {
    const ItemVocabulario* it = v_.busque(d.dato);
    if (!it)
        return;
    switch (it->clase) {
    case ClaseDato::Imagen: {
        const QImage img = it->imagen ? it->imagen(*this) : QImage();
        const int lado = d.longitud.value_or(0);
        if (!img.isNull() && lado > 0)
            c.image(QRectF(QPointF(x, y), QPointF(x + lado * escala_h, y + lado * escala_v)), img);
        return;
    }
    case ClaseDato::Numero: {
        const fb::Value v = it->valor ? it->valor(*this) : fb::Value();
        imprima_numero(c, d, v.isNull() ? QString() : v.toString(), it->moneda, x, y);
        return;
    }
    case ClaseDato::Fecha:
        imprima_cadena(c, d, texto_fecha(it->valor ? it->valor(*this) : fb::Value()), x, y);
        return;
    case ClaseDato::FechaLarga:
        imprima_cadena(c, d, texto_fecha_larga(it->valor ? it->valor(*this) : fb::Value()), x, y);
        return;
    case ClaseDato::Letras: {
        const fb::Value v = it->valor ? it->valor(*this) : fb::Value();
        const auto monto = v.isNull() ? std::nullopt : Decimal::parse(v.toString());
        if (monto && v_.letras)
            imprima_cadena(c, d, v_.letras(*monto), x, y);
        return;
    }
    case ClaseDato::Texto:
        imprima_cadena(c, d, it->valor ? it->valor(*this).toString() : QString(), x, y);
        return;
    }
}

void MotorFormato::imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y) {
    const QString pieza = corte(texto, d.ini, d.longitud);
    if (!pieza.isEmpty())
        c.text(x, y, pieza);
}

void MotorFormato::imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda, double x,
                                  double y) {
    const QString t = numero(texto, d.formato, moneda);
    if (!t.isEmpty())
        c.textRight(x, y, t);
}

QImage sello_anulado() {
    QImage img(600, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(200, 0, 0));
    pen.setWidth(10);
    p.setPen(pen);
    p.drawRect(img.rect().adjusted(8, 8, -8, -8));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(110);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("ANULADO"));
    return img;
}
