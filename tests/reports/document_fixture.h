#pragma once
// Purchase documents with header amounts and priced lines for the document and tax report
// tests, written with bound values over the purchasing fixture's tables.

#include "../purchasing/purchase_fixture.h"
#include "report_fixture.h"

#include "platform/page/preview.h"

#include <vector>

namespace informestest {

struct LineaDoc {
    const char* articulo = "P1";
    Decimal cant = Decimal(1);
    Decimal precio = Decimal(100);
    Decimal ivaporc;
    Decimal iva;
    Decimal total;   // base + VAT (+ consumption tax)
    const char* unidad = "UND";
    Decimal factor = Decimal(1);
};

struct Documento {
    int tipo = 21;
    QString prefijo = QStringLiteral("0000");
    QString numero = QStringLiteral("000001");
    QDate fecha = QDate(2024, 5, 10);
    QString nit = QStringLiteral("800");
    // Header columns by their names without the table's prefix ("TOTAL", "IVAMONTO", ...).
    std::vector<std::pair<const char*, fb::Value>> cabecera;
    std::vector<LineaDoc> lineas = {LineaDoc{}};
};

// The column prefix of a document type's header ("FACO") and lines ("FCDE").
inline QString prefijo_cabecera(int tipo) { return QString::fromLatin1(compras::tipo(tipo).id).left(4); }

// Writes the document; returns {header id, ids of its lines}.
inline std::pair<int, std::vector<int>> escriba(fb::Database& db, const Documento& d) {
    const compras::Tipo& t = compras::tipo(d.tipo);
    const int id = compras::nuevo_id(db, d.tipo);
    compras::Cabecera c;
    c.tipo = d.tipo;
    c.id = id;
    c.numero = d.numero;
    c.prefijo = d.prefijo;
    c.fecha = d.fecha;
    c.nit = d.nit;
    compras::inserte(db, c);
    for (const auto& [columna, valor] : d.cabecera)
        db.exec(QStringLiteral("update %1 set %2_%3 = ? where %4 = ?")
                    .arg(QString::fromLatin1(t.cabecera), prefijo_cabecera(d.tipo), QString::fromLatin1(columna),
                         QString::fromLatin1(t.id)),
                {valor, id});
    std::vector<int> lineas;
    int item = 0;
    for (const LineaDoc& l : d.lineas) {
        compras::Linea x;
        x.tipo = d.tipo;
        x.id = id;
        x.item = ++item;
        x.articulo = QString::fromLatin1(l.articulo);
        x.cant = l.cant;
        x.unidad = QString::fromLatin1(l.unidad);
        x.factor = l.factor;
        const int linea = compras::inserte(db, x);
        db.exec(QStringLiteral("update %1 set %2_PRUNIT = ?, %2_IVAPORC = ?, %2_IVAMONTO = ?, %2_TOTAL = ? where %3 = ?")
                    .arg(QString::fromLatin1(t.detalle), QString::fromLatin1(t.col), QString::fromLatin1(t.linea)),
                {l.precio, l.ivaporc, l.iva, l.total, linea});
        lineas.push_back(linea);
    }
    return {id, lineas};
}

// The titles of an exported spreadsheet's first row: its first `n` shared strings (strings
// are stored in the order of their first use, and titles come first).
inline QStringList titulos_xlsx(const QString& archivo, int n) {
    const QString cadenas = corra("unzip", {"-p", archivo, "xl/sharedStrings.xml"});
    QStringList t;
    static const QRegularExpression re(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto it = re.globalMatch(cadenas); it.hasNext() && t.size() < n;) t << it.next().captured(1);
    return t;
}

// The values bound to a window's statement, in order ("name=value"; dates yyyy/MM/dd).
inline QStringList valores(const VentanaInforme::Consulta& c) {
    QStringList out;
    for (const auto& [n, v] : c.parametros)
        out << n + u'=' + (v.type() == fb::Type::Date ? v.toDate().toString("yyyy/MM/dd") : v.toString());
    return out;
}

} // namespace informestest

namespace informestest {

// F2 through the options dialog to the preview; the texts of every page drawn.
inline QStringList a_vista(shelltest::Guion& guion, VentanaInforme* w) {
    QStringList textos;
    guion.modal([](kit::Window* f) {
        hijo<QRadioButton>(f, "PreviewRB")->setChecked(true);
        hijo<QPushButton>(f, "bbtnOK")->click();
    });
    guion.modal([&](kit::Window* v) {
        auto* p = qobject_cast<page::TFormMyPreview*>(v);
        ASSERT_TRUE(p);
        for (const page::TextOp* t : p->document().texts()) textos << t->text;
    });
    shelltest::tecla(w->BImprimir, Qt::Key_F2);
    return textos;
}

} // namespace informestest
