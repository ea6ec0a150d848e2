/*
 * Turns the tables of a Firebird database into sorted lines of text and, on request, writes them
 * to a file. storedRows() lists the tables from the system catalogue, then selects each one in
 * full and passes its non-null values through text(), which gives every type a form fit for
 * comparing.
 */
#include "support/stored_rows.h"

#include "platform/fb/firebird.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace testsupport {

namespace {

QString escaped(QString s) {
    // Backslashes go first, or those added by the later replacements would be doubled. A stored
    // `a|b` becomes `a\|b` and cannot pass for a column break.
    s.replace(u'\\', QLatin1String("\\\\"));
    s.replace(u'\n', QLatin1String("\\n"));
    s.replace(u'\r', QLatin1String("\\r"));
    s.replace(u'|', QLatin1String("\\|"));
    return s;
}

QString text(const fb::Value& v) {
    switch (v.type()) {
    case fb::Type::Timestamp:
    case fb::Type::Time:
        return QStringLiteral("*");
    case fb::Type::Blob: {
        const QByteArray b = v.toBytes();
        // Size and SHA-1 stand in for the content, which keeps the line short while a changed blob
        // still shows.
        return QStringLiteral("#%1/%2").arg(b.size()).arg(
            QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex()));
    }
    case fb::Type::Double:
        // With 17 significant digits two different doubles never print alike.
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return escaped(v.toString());
    }
}

} // namespace

QStringList storedRows(fb::Database& db) {
    QStringList tablas;
    {
        fb::Statement st(db, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                            "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                            "and coalesce(rdb$relation_type, 0) in (0, 2) order by 1"));
        st.execute();
        while (st.next()) tablas << st.value(0).toString();
    }
    QStringList lineas;
    for (const QString& tabla : tablas) {
        fb::Statement st(db, QStringLiteral("select * from \"%1\"").arg(tabla));
        st.execute();
        std::vector<int> orden(st.columns().size());
        for (int c = 0; c < int(orden.size()); ++c) orden[c] = c;
        // Positions are sorted, not the columns, so value(c) still reads the right one. The order
        // in which columns were created then makes no difference.
        std::sort(orden.begin(), orden.end(),
                  [&](int a, int b) { return st.columns()[a].name < st.columns()[b].name; });
        while (st.next()) {
            QString linea = tabla;
            for (int c : orden) {
                const QString& nombre = st.columns()[c].name;
                const fb::Value v = st.value(c);
                linea += u'|' + (v.isNull() ? nombre + QStringLiteral(":null") : nombre + u'=' + text(v));
            }
            lineas << linea;
        }
    }
    // The selects ask for no order, so rows may come in any; sorting the finished lines removes
    // that difference between runs.
    lineas.sort();
    return lineas;
}

void keepStoredRowsIfAsked(fb::Database& db, const QString& name) {
    const QString carpeta = qEnvironmentVariable("VELMORA_STORED_ROWS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    QFile f(QDir(carpeta).filePath(name + QStringLiteral(".rows")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
    for (const QString& l : storedRows(db)) f.write(l.toUtf8() + '\n');
}

} // namespace testsupport
