// Every report window of the registry (the report range frame), its statement replaced by
// three rows of its procedure's columns: texts as long as their columns, 999,999,999.99 in
// every amount (999,999,999 in every whole number, 99,999.9999 in every quantity). Each prints to a PDF through the
// options dialog (a report that goes straight to the preview, through the preview's
// "Imprimir"; one whose options offer no PDF, to the printer), with its check boxes all
// ticked and all cleared, and the PDF's words (read back with their boxes) hold every
// figure of every summed column whole: the rows' figures as the listing shows them and the
// sums of the three rows, on the page, and no word that is a figure cut short.

#include "report_fixture.h"
#include "../page/pagetest.h"

#include "platform/ds/dataset.h"
#include "platform/page/listing.h"
#include "platform/page/preview.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QToolButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <set>

using namespace shelltest;
using namespace informestest;

namespace {

// A column of the statement a report reads, as the catalogue gives it.
struct Columna {
    QString nombre;
    int tipo = 0, subtipo = 0, escala = 0, precision = 0, largo = 0;

    bool entero() const { return (tipo == 7 || tipo == 8 || tipo == 16) && escala == 0; }
    bool decimal() const { return (tipo == 7 || tipo == 8 || tipo == 16 || tipo == 10 || tipo == 27) && !entero(); }
    QString sql() const {
        switch (tipo) {
        case 7: case 8: case 16:
            return escala == 0 ? (tipo == 7 ? QStringLiteral("smallint") : tipo == 8 ? QStringLiteral("integer")
                                                                                        : QStringLiteral("bigint"))
                               : QStringLiteral("numeric(%1, %2)").arg(precision > 0 ? precision : 18).arg(-escala);
        case 10: return QStringLiteral("float");
        case 27: return QStringLiteral("double precision");
        case 12: return QStringLiteral("date");
        case 13: return QStringLiteral("time");
        case 35: return QStringLiteral("timestamp");
        case 14: return QStringLiteral("char(%1)").arg(largo);
        case 261: return QStringLiteral("blob sub_type text");
        default: return QStringLiteral("varchar(%1)").arg(std::max(largo, 1));
        }
    }
    // The value of every row: the largest amount a column of its kind holds up to
    // 999,999,999.99 (a quantity 99,999.9999), today, or letters as long as the column (60
    // at most).
    fb::Value valor() const {
        if (entero())
            return fb::Value(tipo == 7 ? 9999 : 999999999);
        if (decimal()) {
            const int enteros = precision > 0 ? precision + escala : 18;
            // Quantities (more than two decimals) are multiplied by prices: 99,999.9999.
            Decimal v = *Decimal::parse(escala < -2 ? QStringLiteral("99999.9999") : QStringLiteral("999999999.99"));
            if (enteros < 9)
                v = *Decimal::parse(QString(enteros, QLatin1Char('9')) + QStringLiteral(".99"));
            return fb::Value(v);
        }
        if (tipo == 12 || tipo == 35) return fb::Value(QDate(2026, 5, 14));
        if (tipo == 13) return fb::Value(QTime(10, 30));
        static const QString letras = QStringLiteral("Distribuidora de Herramientas y Ferreteria Industrial Andina ");
        const int n = tipo == 261 ? 60 : std::min(largo, 60);
        return fb::Value(letras.left(n));
    }
};

// The output columns of a selectable procedure, or the columns of a table or view.
std::vector<Columna> columnas_de(fb::Database& db, const QString& fuente) {
    std::vector<Columna> out;
    for (const char* sql :
         {"select trim(p.rdb$parameter_name), f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), "
          "coalesce(f.rdb$field_scale, 0), coalesce(f.rdb$field_precision, 0), "
          "coalesce(f.rdb$character_length, f.rdb$field_length) from rdb$procedure_parameters p "
          "join rdb$fields f on f.rdb$field_name = p.rdb$field_source "
          "where p.rdb$procedure_name = ? and p.rdb$parameter_type = 1 order by p.rdb$parameter_number",
          "select trim(r.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), "
          "coalesce(f.rdb$field_scale, 0), coalesce(f.rdb$field_precision, 0), "
          "coalesce(f.rdb$character_length, f.rdb$field_length) from rdb$relation_fields r "
          "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
          "where r.rdb$relation_name = ? order by r.rdb$field_position"}) {
        fb::Statement st(db, QString::fromLatin1(sql));
        st.bind(0, fb::Value(fuente.toUpper()));
        st.execute();
        while (st.next())
            out.push_back(Columna{st.value(0).toString(), int(st.value(1).toInt()), int(st.value(2).toInt()),
                                  int(st.value(3).toInt()), int(st.value(4).toInt()), int(st.value(5).toInt())});
        if (!out.empty()) break;
    }
    return out;
}

// Three equal rows of those columns, every value bound.
VentanaInforme::Consulta tres_filas(const std::vector<Columna>& cols) {
    VentanaInforme::Consulta c;
    QStringList fila;
    for (size_t i = 0; i < cols.size(); ++i)
        fila << QStringLiteral("cast(:V%1 as %2) as %3").arg(i).arg(cols[i].sql(), cols[i].nombre);
    QStringList filas;
    for (int r = 0; r < 3; ++r) filas << QStringLiteral("select ") + fila.join(QStringLiteral(", ")) +
                                             QStringLiteral(" from rdb$database");
    c.sql = filas.join(QStringLiteral(" union all "));
    for (size_t i = 0; i < cols.size(); ++i) c.parametros.emplace_back(QStringLiteral("V%1").arg(i), cols[i].valor());
    return c;
}

// A word of the PDF with its box (points).
struct Palabra {
    QString texto;
    QRectF caja;
};

std::vector<Palabra> palabras(const QString& pdf, double* ancho_pagina) {
    const QString bbox = corra("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression pagina(QStringLiteral("<page width=\"([\\d.]+)\""));
    if (const auto m = pagina.match(bbox); m.hasMatch()) *ancho_pagina = m.captured(1).toDouble();
    static const QRegularExpression re(QStringLiteral(
        "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Palabra> out;
    for (auto it = re.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

struct ReportFiguresTest : WindowTest {
    QTemporaryDir dir;
    page::PrinterScript impresora;
    void SetUp() override {
        WindowTest::SetUp();
        impresora.install(QStringLiteral("Laser"), QString(), true);
    }
};

// The report windows, all of them on the report range frame.
const char* const kInformes[] = {
    "Tfcataactivos",   "Tfcataterceros",    "Tfimpoventas",       "Tfrngarticompra",  "Tfrngarticulos",
    "Tfrngartiprov",   "Tfrngcmprasxarti",  "Tfrngcmpxprov",      "Tfrngcomprasprvano", "Tfrngconsecutivo",
    "Tfrngcronologico", "Tfrngfaltaarti",   "Tfrngfaltantes",     "Tfrngfaltaprov",   "Tfrngmetaventas",
    "Tfrngprovarticulo", "Tfrngptosvend",   "Tfrngruteros"};

TEST_F(ReportFiguresTest, EveryReportPrintsEveryFigureOfItsSummedColumnsWhole) {
    QStringList lista;
    for (const char* c : kInformes) lista << QString::fromLatin1(c);
    for (const QString& clase : ventanas::clases())   // a new range window joins the list
        if (clase.startsWith(QLatin1String("Tfrng"))) EXPECT_TRUE(lista.contains(clase)) << clase.toStdString();
    QStringList con_sumas;
    for (const QString& clase : lista) {
        for (const bool marcadas : {true, false}) {
            auto* w = qobject_cast<VentanaInforme*>(ventanas::abra(clase));
            ASSERT_TRUE(w) << clase.toStdString();
            SCOPED_TRACE(QStringLiteral("%1, boxes %2").arg(clase, marcadas ? "ticked" : "cleared").toStdString());
            for (QCheckBox* b : w->findChildren<QCheckBox*>()) b->setChecked(marcadas);
            // The columns of every procedure, table or view the statement reads from.
            static const QRegularExpression fuente(QStringLiteral("\\bfrom\\s+(.*?)(\\swhere\\s|\\sorder\\s|$)"),
                                                   QRegularExpression::CaseInsensitiveOption |
                                                       QRegularExpression::DotMatchesEverythingOption);
            const QString sql = w->consulta().sql;
            const auto m = fuente.match(sql);
            ASSERT_TRUE(m.hasMatch()) << sql.toStdString();
            std::vector<Columna> cols;
            static const QRegularExpression corte(QStringLiteral(",|\\bjoin\\b"), QRegularExpression::CaseInsensitiveOption);
            for (const QString& parte : m.captured(1).split(corte)) {
                const QString nombre = parte.trimmed().section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
                if (nombre.isEmpty()) continue;
                for (const Columna& c : columnas_de(s.dm->Velmora, nombre))
                    if (std::none_of(cols.begin(), cols.end(), [&c](const Columna& o) { return o.nombre == c.nombre; }))
                        cols.push_back(c);
            }
            ASSERT_FALSE(cols.empty()) << sql.toStdString();
            const VentanaInforme::Consulta sintetica = tres_filas(cols);
            w->consulta = [sintetica] { return sintetica; };

            // What the listing shows of every summed column: its rows' texts and the sum of the three.
            ds::ClientDataset* d = lea(w);
            ASSERT_EQ(d->rowCount(), 3);
            std::vector<QString> esperadas;
            {
                page::Listing l(d);
                if (w->disene) w->disene(l);
                for (size_t c = 0; c < l.columns().size(); ++c) {
                    const page::ListingColumn& col = l.columns()[c];
                    const ds::Field* f = d->findField(col.field);
                    if (!col.sum || !f) continue;
                    QString formato = col.format.isEmpty() ? f->displayFormat() : col.format;
                    if (formato.isEmpty()) formato = QStringLiteral("#,##0.00");
                    const Decimal v = d->value(0, f->index()).toDecimal();
                    esperadas.push_back(ds::formatNumber(v + v + v, formato));
                    for (int r = 0; r < 3; ++r) esperadas.push_back(l.cellText(c, r));
                }
            }
            d->close();
            if (!esperadas.empty() && marcadas) con_sumas << clase;

            // To a PDF; a report whose options offer no PDF (the supplier directory: text
            // and RTF) to the printer, its pages as the printer got them.
            const QString pdf = dir.filePath(clase + (marcadas ? "_1.pdf" : "_0.pdf"));
            bool a_pdf = true;
            const int trabajos = int(impresora.jobs().size());
            guion.modal([&](kit::Window* f) {
                if (qobject_cast<page::TFormMyPreview*>(f)) {
                    guion.printToFile(pdf);
                    hijo<QToolButton>(f, "SBImprimir")->click();
                    f->close();
                    return;
                }
                expectWholeInView(f);
                auto* formatos = hijo<QComboBox>(f, "cboxFormat");
                const int i = formatos->findText(page::formatCaption(page::FileFormat::Pdf));
                a_pdf = i >= 0;
                if (a_pdf) {
                    hijo<QRadioButton>(f, "FileRB")->setChecked(true);
                    hijo<QLineEdit>(f, "editFileName")->setText(pdf);
                    formatos->setCurrentIndex(i);
                } else {
                    hijo<QRadioButton>(f, "PrinterRB")->setChecked(true);
                }
                hijo<QPushButton>(f, "bbtnOK")->click();
            });
            w->imprima();
            vuelva(s);
            EXPECT_EQ(guion.unused(), 0);
            double ancho = 0;
            std::vector<Palabra> ps;
            if (a_pdf) {
                ASSERT_TRUE(QFile::exists(pdf)) << guion.texts().join('|').toStdString();
                ps = palabras(pdf, &ancho);
            } else {
                ASSERT_EQ(int(impresora.jobs().size()), trabajos + 1);
                for (const page::Page& p : impresora.jobs().back().document.pages) {
                    ancho = p.size.width() * 72;
                    for (const page::TextOp* t : p.texts())
                        for (const QString& w : t->text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                            ps.push_back({w, QRectF(QPointF(t->left() * 72, 0), QPointF(t->right() * 72, 1))});
                }
            }
            ASSERT_GT(ancho, 0);
            std::map<QString, int> cuenta;
            for (const Palabra& p : ps) {
                ++cuenta[p.texto];
                EXPECT_TRUE(p.caja.left() >= 0 && p.caja.right() <= ancho) << p.texto.toStdString();
                for (const QString& e : esperadas)
                    EXPECT_FALSE(p.texto.size() < e.size() && e.startsWith(p.texto) && page::isFigure(p.texto))
                        << "\"" << p.texto.toStdString() << "\" is \"" << e.toStdString() << "\" cut short";
            }
            std::map<QString, int> pedidas;
            for (const QString& e : esperadas) ++pedidas[e];
            for (const auto& [e, n] : pedidas)
                EXPECT_GE(cuenta[e], n) << "\"" << e.toStdString() << "\" is not whole in the PDF";
        }
    }
    EXPECT_GE(con_sumas.size(), 12) << con_sumas.join(' ').toStdString();
}

} // namespace
