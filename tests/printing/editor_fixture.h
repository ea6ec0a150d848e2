#pragma once
// Print formats of any document type written straight into the session's company
// database, with every column filled (the five the editor leaves alone included), and
// their rows read back as text for comparing whole formats.

#include "platform/fb/firebird.h"

#include <QString>
#include <QStringList>

namespace editor {

inline void formato(fb::Database& db, int tipo, const QString& prefijo, int datos = 2, int lineas = 2) {
    db.exec("delete from formatos where tido_cod = ? and pref_pre = ?", {tipo, prefijo});   // a demo format there
    db.exec("insert into formatos (tido_cod, pref_pre, form_impre, form_nroitems, form_paginas, form_entrelinea, "
            "form_font, form_fsize, form_papelan, form_papelal) values (?, ?, 'Laser', 20, 'S', 40, 'Arial', 9, 8.5, 11)",
            {tipo, prefijo});
    for (int i = 1; i <= datos; ++i)
        db.exec("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_imprime, dafo_posx, "
                "dafo_posy, dafo_ini, dafo_long, dafo_formato, dafo_repite, dafo_font, dafo_fsize, dafo_liquida, "
                "dafo_posyvar, dafo_cortarpalabras, dafo_justifica, dafo_pagina) "
                "values (?, ?, ?, ?, 'S', ?, ?, 1, 10, '2', 'N', 'Arial', 9, 'N', 'S', 'N', 'D', 2)",
                {tipo, prefijo, i * 10, QStringLiteral("DATO %1").arg(i), 100 * i, 200 * i});
    for (int i = 1; i <= lineas; ++i)
        db.exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, foli_posy, foli_x, "
                "foli_y, foli_cadena, foli_font, foli_fsize, foli_liquida, foli_imagen, foli_repite, foli_pagina) "
                "values (?, ?, ?, 'L', ?, ?, 100, -30, ?, 'Arial', 9, 'N', ?, 'S', 2)",
                {tipo, prefijo, i * 7, 50 * i, 300 * i, QStringLiteral("Texto %1").arg(i), QByteArray("BM\x01\x02", 4)});
}

// Every row of a table of the format, every column but the prefix, one text per row in
// item order.
inline QStringList filas(fb::Database& db, const char* tabla, const char* item, int tipo, const QString& prefijo) {
    fb::Statement st(db, QStringLiteral("select * from %1 where tido_cod = ? and pref_pre = ? order by %2")
                             .arg(QLatin1String(tabla), QLatin1String(item)));
    st.bind(0, tipo);
    st.bind(1, prefijo);
    st.execute();
    QStringList out;
    while (st.next()) {
        QStringList celdas;
        for (size_t c = 0; c < st.columns().size(); ++c) {
            const QString& nombre = st.columns()[c].name;
            const fb::Value v = st.value(int(c));
            if (nombre == QLatin1String("PREF_PRE")) continue;
            celdas << nombre + '=' + (v.isNull()                              ? QStringLiteral("<null>")
                                      : nombre == QLatin1String("FOLI_IMAGEN") ? QString::fromLatin1(v.toBytes().toHex())
                                                                              : v.toString());
        }
        out << celdas.join('|');
    }
    return out;
}

inline int cuente(fb::Database& db, const char* tabla, int tipo, const QString& prefijo) {
    return int(db.scalar(QStringLiteral("select count(*) from %1 where tido_cod = ? and pref_pre = ?")
                             .arg(QLatin1String(tabla)),
                         {tipo, prefijo})
                   .toInt());
}

} // namespace editor
