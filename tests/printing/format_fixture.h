#pragma once
// Print formats written straight into a test database, and the fixture document of type
// 999 (LLENE_IMPRESION_PRUEBA) with its print data.

#include "platform/fb/firebird.h"
#include "platform/page/document.h"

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
    int fsize = 10;   // FORM_FSIZE (labels: the row pitch)
    int documento = kTipo;   // TIDO_COD
};

struct Dato {
    QString dato;
    int posx = 0, posy = 0;
    QString repite = QStringLiteral("N"), liquida = QStringLiteral("N"), imprime = QStringLiteral("S");
    std::optional<int> longitud = 40;
    QString formato;
    QString posyvar = QStringLiteral("N");
    int ini = 1;
    QString cortar, justifica;              // DAFO_CORTARPALABRAS, DAFO_JUSTIFICA
    std::optional<int> pagina = 1;          // DAFO_PAGINA
    int documento = kTipo;   // TIDO_COD
    QString font;                           // DAFO_FONT
};

struct Linea {
    QString tipo;
    int posx = 0, posy = 0, x = 0, y = 0;
    QString cadena;
    QString liquida = QStringLiteral("N");
    std::optional<int> pagina = 1;          // FOLI_PAGINA
    int documento = kTipo;   // TIDO_COD
};

inline fb::Value opcional(std::optional<int> v) { return v ? fb::Value(*v) : fb::Value(); }

inline void formato(fb::Database& db, const Formato& f) {
    db.exec(QStringLiteral("insert into formatos (tido_cod, pref_pre, form_impre, form_nroitems, form_paginas, "
                           "form_entrelinea, form_font, form_fsize, form_papelan, form_papelal) "
                           "values (?, ?, ?, ?, ?, ?, 'Courier New', ?, ?, ?)"),
            {f.documento, f.prefijo, f.impresora.isEmpty() ? fb::Value() : fb::Value(f.impresora), opcional(f.nro_items),
             f.paginas, f.entrelinea, f.fsize, f.ancho ? fb::Value(*f.ancho) : fb::Value(),
             f.alto ? fb::Value(*f.alto) : fb::Value()});
}

inline void dato(fb::Database& db, const QString& prefijo, int item, const Dato& d) {
    db.exec(QStringLiteral("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_imprime, "
                           "dafo_posx, dafo_posy, dafo_ini, dafo_long, dafo_formato, dafo_repite, dafo_liquida, "
                           "dafo_posyvar, dafo_cortarpalabras, dafo_justifica, dafo_pagina, dafo_font) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.documento, prefijo, item, d.dato, d.imprime, d.posx, d.posy, d.ini, opcional(d.longitud), d.formato,
             d.repite, d.liquida, d.posyvar, d.cortar, d.justifica, opcional(d.pagina),
             d.font.isEmpty() ? fb::Value() : fb::Value(d.font)});
}

inline void linea(fb::Database& db, const QString& prefijo, int item, const Linea& l) {
    db.exec(QStringLiteral("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, "
                           "foli_posy, foli_x, foli_y, foli_cadena, foli_liquida, foli_pagina) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.documento, prefijo, item, l.tipo, l.posx, l.posy, l.x, l.y, l.cadena, l.liquida, opcional(l.pagina)});
}

// An article whose observations memo is `obs` (line breaks stand as lines of a block).
inline void articulo(fb::Database& db, const QString& codigo, const QString& corta, const QString& obs) {
    db.exec(QStringLiteral("update or insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_descorta, "
                           "arti_obs) values (?, 'Prueba', 'UND', 0, ?, ?) matching (arti_cod)"),
            {codigo, corta, obs});
}

// A document of `lineas` lines with a voucher of `contables` lines. The voucher does not
// balance (odd lines debit, even lines credit): the company allows it for the fixture.
inline void documento(fb::Database& db, int id, const QString& prefijo, int lineas, int contables = 0,
                      bool anulado = false) {
    if (contables > 0)
        db.exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, "
                               "conf_valor) values ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', "
                               "'SI') matching (conf_modulo, conf_categoria, conf_propiedad)"));
    db.exec(QStringLiteral("execute procedure llene_impresion_prueba(?, ?, ?, ?, ?)"),
            {id, prefijo, lineas, contables, QString::fromLatin1(anulado ? "S" : "N")});
}

// The runs of page p whose text is t, in drawing order.
inline std::vector<const page::TextOp*> en(const page::Page& p, const QString& t) {
    std::vector<const page::TextOp*> r;
    for (auto* op : p.texts())
        if (op->text == t)
            r.push_back(op);
    return r;
}

} // namespace formatos
