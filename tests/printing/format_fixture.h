#pragma once
// Print formats written straight into a test database, and the fixture document of type
// 999 (LLENE_IMPRESION_PRUEBA) with its print data.

#include "platform/fb/firebird.h"

#include <QString>
#include <optional>

namespace formatos {

inline constexpr int kTipo = 999;

struct Formato {
    QString prefijo = QStringLiteral("0001");
    std::optional<int> nro_items = 10;
    QString paginas = QStringLiteral("S");
    int entrelinea = 40;
    QString impresora;
    std::optional<double> ancho, alto;
};

struct Dato {
    QString dato;
    int posx = 0, posy = 0;
    QString repite = QStringLiteral("N"), liquida = QStringLiteral("N"), imprime = QStringLiteral("S");
    std::optional<int> longitud = 40;
    QString formato;
    QString posyvar = QStringLiteral("N");
    int ini = 1;
};

struct Linea {
    QString tipo;
    int posx = 0, posy = 0, x = 0, y = 0;
    QString cadena;
    QString liquida = QStringLiteral("N");
};

inline fb::Value opcional(std::optional<int> v) { return v ? fb::Value(*v) : fb::Value(); }

inline void formato(fb::Database& db, const Formato& f) {
    db.exec(QStringLiteral("insert into formatos (tido_cod, pref_pre, form_impre, form_nroitems, form_paginas, "
                           "form_entrelinea, form_font, form_fsize, form_papelan, form_papelal) "
                           "values (?, ?, ?, ?, ?, ?, 'Courier New', 10, ?, ?)"),
            {kTipo, f.prefijo, f.impresora.isEmpty() ? fb::Value() : fb::Value(f.impresora), opcional(f.nro_items),
             f.paginas, f.entrelinea, f.ancho ? fb::Value(*f.ancho) : fb::Value(),
             f.alto ? fb::Value(*f.alto) : fb::Value()});
}

inline void dato(fb::Database& db, const QString& prefijo, int item, const Dato& d) {
    db.exec(QStringLiteral("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_imprime, "
                           "dafo_posx, dafo_posy, dafo_ini, dafo_long, dafo_formato, dafo_repite, dafo_liquida, "
                           "dafo_posyvar) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kTipo, prefijo, item, d.dato, d.imprime, d.posx, d.posy, d.ini, opcional(d.longitud), d.formato,
             d.repite, d.liquida, d.posyvar});
}

inline void linea(fb::Database& db, const QString& prefijo, int item, const Linea& l) {
    db.exec(QStringLiteral("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, "
                           "foli_posy, foli_x, foli_y, foli_cadena, foli_liquida) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kTipo, prefijo, item, l.tipo, l.posx, l.posy, l.x, l.y, l.cadena, l.liquida});
}

// A document of `lineas` lines with a voucher of `contables` lines.
inline void documento(fb::Database& db, int id, const QString& prefijo, int lineas, int contables = 0,
                      bool anulado = false) {
    db.exec(QStringLiteral("execute procedure llene_impresion_prueba(?, ?, ?, ?, ?)"),
            {id, prefijo, lineas, contables, QString::fromLatin1(anulado ? "S" : "N")});
}

} // namespace formatos
