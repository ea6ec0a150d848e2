// Every report window of the registry (the report range frame), its statement replaced by
// three rows of its procedure's columns in the users' shapes: series "DEMO", a NIT with its
// check digit, supplier invoice numbers "FV-1187", document numbers of six digits, accounts
// of eight digits and of twenty characters, other codes as long as their column (twenty
// characters at most), names of sixty letters, 9,999,999,999.99 in every amount
// (999,999,999 in every whole number, 9,999.9999 in every quantity). Each prints through
// the options dialog to a PDF (a report that goes straight to the preview, through the
// preview's "Imprimir"; one whose options offer no PDF, to the printer) and to a plain
// text file, with its check boxes all ticked and all cleared. The PDF's words (read back
// with their boxes) hold every figure of every summed column and every code, series and
// number whole, the rows' values as the listing shows them and the sums of the three rows,
// on the page, and no word that is one of them cut short; the text file holds each of them
// as a word of its own, never glued to a run beside it.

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
#include <optional>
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
    bool texto() const { return !entero() && !decimal() && tipo != 12 && tipo != 13 && tipo != 35; }
    // A code, series, NIT or document number in the users' shape, as long as the column
    // holds; "" for a name or any other text.
    QString codigo() const {
        if (!texto() || tipo == 261) return {};
        static const QRegularExpression serie(QStringLiteral("^PREF(IJO)?$")), nit(QStringLiteral("(^|_)NIT$")),
            proveedor(QStringLiteral("^(NUMPROV|NROPROV|FACTURA|NUMDOC)$")), numero(QStringLiteral("^NUMERO$")),
            cuenta(QStringLiteral("^(CUENTA|COAR_CTA\\w*)$")),
            otro(QStringLiteral("^(ARTICULO|ARTIC|CODIGO|CODART|CODBOD|CODBAR|LOTE|VEHICULO|NEGOCIO|REFPROYECTO|"
                                "PROYECTO|CENTRO|SUBCENTRO|CODVEN|\\w+_COD)$"));
        QString v;
        if (serie.match(nombre).hasMatch()) v = QStringLiteral("DEMO");
        else if (nit.match(nombre).hasMatch()) v = QStringLiteral("900123456-7");
        else if (proveedor.match(nombre).hasMatch()) v = QStringLiteral("FV-1187");
        else if (numero.match(nombre).hasMatch()) v = QStringLiteral("2").rightJustified(std::min(largo, 8), QLatin1Char('0'));
        else if (cuenta.match(nombre).hasMatch())   // eight digits and twenty characters, column by column
            v = nombre.size() % 2 ? QStringLiteral("14350501") : QStringLiteral("1435050101-MED-00001");
        else if (otro.match(nombre).hasMatch()) v = QStringLiteral("ART-0123456789ABCDEF");
        return v.left(largo);
    }
    // The value of every row: the largest amount a column of its kind holds up to
    // 9,999,999,999.99 (a quantity 9,999.9999), today, a code in its shape, or letters as
    // long as the column (60 at most).
    fb::Value valor() const {
        if (entero())
            return fb::Value(tipo == 7 ? 9999 : 999999999);
        if (decimal()) {
            const int enteros = precision > 0 ? precision + escala : 18;
            // Quantities (more than two decimals) are multiplied by prices: 9,999.9999.
            Decimal v = *Decimal::parse(escala < -2 ? QStringLiteral("9999.9999") : QStringLiteral("9999999999.99"));
            if (enteros < (escala < -2 ? 4 : 10))
                v = *Decimal::parse(QString(enteros, QLatin1Char('9')) + QStringLiteral(".99"));
            return fb::Value(v);
        }
        if (tipo == 12 || tipo == 35) return fb::Value(QDate(2026, 5, 14));
        if (tipo == 13) return fb::Value(QTime(10, 30));
        if (const QString c = codigo(); !c.isEmpty()) return fb::Value(c);
        static const QString letras = QStringLiteral("Herramientas y Ferreteria Industrial Andina del Norte Ltda y ");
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

TEST_F(ReportFiguresTest, EveryReportPrintsEveryFigureAndCodeWholeOnPaperAndInText) {
    QStringList lista;
    for (const char* c : kInformes) lista << QString::fromLatin1(c);
    for (const QString& clase : ventanas::clases())   // a new range window joins the list
        if (clase.startsWith(QLatin1String("Tfrng"))) EXPECT_TRUE(lista.contains(clase)) << clase.toStdString();
    QStringList con_sumas, con_codigos;
    for (const QString& clase : lista) {
        for (const bool marcadas : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, boxes %2").arg(clase, marcadas ? "ticked" : "cleared").toStdString());
            // The window with its boxes set and its statement giving the three rows.
            std::vector<Columna> cols;
            std::optional<VentanaInforme::Consulta> sintetica;
            auto abra = [&]() -> VentanaInforme* {
                auto* w = qobject_cast<VentanaInforme*>(ventanas::abra(clase));
                EXPECT_TRUE(w) << clase.toStdString();
                if (!w) return nullptr;
                for (QCheckBox* b : w->findChildren<QCheckBox*>()) b->setChecked(marcadas);
                if (!sintetica) {
                    // The columns of every procedure, table or view the statement reads from.
                    static const QRegularExpression fuente(
                        QStringLiteral("\\bfrom\\s+(.*?)(\\swhere\\s|\\sorder\\s|$)"),
                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
                    const QString sql = w->consulta().sql;
                    const auto m = fuente.match(sql);
                    EXPECT_TRUE(m.hasMatch()) << sql.toStdString();
                    static const QRegularExpression corte(QStringLiteral(",|\\bjoin\\b"),
                                                          QRegularExpression::CaseInsensitiveOption);
                    for (const QString& parte : m.captured(1).split(corte)) {
                        const QString nombre = parte.trimmed().section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
                        if (nombre.isEmpty()) continue;
                        for (const Columna& c : columnas_de(s.dm->Velmora, nombre))
                            if (std::none_of(cols.begin(), cols.end(), [&c](const Columna& o) { return o.nombre == c.nombre; }))
                                cols.push_back(c);
                    }
                    EXPECT_FALSE(cols.empty()) << sql.toStdString();
                    sintetica = tres_filas(cols);
                }
                const VentanaInforme::Consulta c = *sintetica;
                w->consulta = [c] { return c; };
                return w;
            };
            VentanaInforme* w = abra();
            ASSERT_TRUE(w && !cols.empty());

            // What the listing shows of every summed column (its rows' texts and the sum of
            // the three) and of every column of codes.
            ds::ClientDataset* d = lea(w);
            ASSERT_EQ(d->rowCount(), 3);
            std::vector<QString> figuras, codigos;
            {
                page::Listing l(d);
                if (w->disene) w->disene(l);
                for (size_t c = 0; c < l.columns().size(); ++c) {
                    const page::ListingColumn& col = l.columns()[c];
                    const ds::Field* f = d->findField(col.field);
                    if (!f) continue;
                    const bool codigo = std::any_of(cols.begin(), cols.end(), [&](const Columna& k) {
                        return k.nombre.compare(col.field, Qt::CaseInsensitive) == 0 && !k.codigo().isEmpty();
                    });
                    if (codigo)
                        for (int r = 0; r < 3; ++r) codigos.push_back(l.cellText(c, r));
                    if (!col.sum) continue;
                    QString formato = col.format.isEmpty() ? f->displayFormat() : col.format;
                    if (formato.isEmpty()) formato = QStringLiteral("#,##0.00");
                    const Decimal v = d->value(0, f->index()).toDecimal();
                    figuras.push_back(ds::formatNumber(v + v + v, formato));
                    for (int r = 0; r < 3; ++r) figuras.push_back(l.cellText(c, r));
                }
            }
            d->close();
            if (!figuras.empty() && marcadas) con_sumas << clase;
            if (!codigos.empty() && marcadas) con_codigos << clase;
            std::vector<QString> enteras = figuras;
            enteras.insert(enteras.end(), codigos.begin(), codigos.end());
            std::map<QString, int> pedidas;
            for (const QString& e : enteras) ++pedidas[e];
            QStringList plantados;   // the codes of every column, a short one the beginning of a longer one
            for (const Columna& k : cols) plantados << k.codigo();

            // To a PDF; a report whose options offer no PDF (the supplier directory: text
            // and RTF) to the printer, its pages as the printer got them. Then to text.
            const QString base = dir.filePath(clase + (marcadas ? "_1" : "_0"));
            const QString pdf = base + ".pdf", txt = base + ".txt";
            bool ofrecido = true, vista = false;   // the format offered; straight to the preview
            auto imprima = [&](page::FileFormat formato, const QString& archivo) {
                guion.modal([&, formato, archivo](kit::Window* f) {
                    if (qobject_cast<page::TFormMyPreview*>(f)) {
                        vista = true;
                        guion.printToFile(archivo);
                        hijo<QToolButton>(f, "SBImprimir")->click();
                        f->close();
                        return;
                    }
                    expectWholeInView(f);
                    auto* formatos = hijo<QComboBox>(f, "cboxFormat");
                    const int i = formatos->findText(page::formatCaption(formato));
                    ofrecido = i >= 0;
                    if (ofrecido) {
                        hijo<QRadioButton>(f, "FileRB")->setChecked(true);
                        hijo<QLineEdit>(f, "editFileName")->setText(archivo);
                        formatos->setCurrentIndex(i);
                    } else if (formato == page::FileFormat::Pdf) {
                        hijo<QRadioButton>(f, "PrinterRB")->setChecked(true);
                    } else {
                        hijo<QPushButton>(f, "bbtnCancel")->click();
                        return;
                    }
                    hijo<QPushButton>(f, "bbtnOK")->click();
                });
                w->imprima();
                vuelva(s);
                EXPECT_EQ(guion.unused(), 0);
            };
            const int trabajos = int(impresora.jobs().size());
            imprima(page::FileFormat::Pdf, pdf);
            double ancho = 0;
            std::vector<Palabra> ps;
            if (ofrecido) {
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
                for (const QString& e : figuras)
                    EXPECT_FALSE(p.texto.size() < e.size() && e.startsWith(p.texto) && page::isFigure(p.texto))
                        << "\"" << p.texto.toStdString() << "\" is \"" << e.toStdString() << "\" cut short";
                for (const QString& e : codigos)
                    EXPECT_FALSE(p.texto.size() < e.size() && e.startsWith(p.texto) && !plantados.contains(p.texto))
                        << "\"" << p.texto.toStdString() << "\" is \"" << e.toStdString() << "\" cut short";
            }
            for (const auto& [e, n] : pedidas)
                EXPECT_GE(cuenta[e], n) << "\"" << e.toStdString() << "\" is not whole in the PDF";

            // The text file: each a word of its own, none glued to the run beside it (a
            // report shown straight in the preview prints, and writes no text file).
            if (!ofrecido || vista) continue;
            w = abra();
            ASSERT_TRUE(w);
            imprima(page::FileFormat::Txt, txt);
            if (!ofrecido) continue;
            ASSERT_TRUE(QFile::exists(txt));
            QFile f(txt);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            std::map<QString, int> en_texto;
            static const QRegularExpression blancos(QStringLiteral("\\s+"));
            for (const QString& p : QString::fromUtf8(f.readAll()).split(blancos, Qt::SkipEmptyParts)) ++en_texto[p];
            for (const auto& [e, n] : pedidas)
                EXPECT_GE(en_texto[e], n) << "\"" << e.toStdString() << "\" is not a word of its own in the text file";
        }
    }
    EXPECT_GE(con_sumas.size(), 12) << con_sumas.join(' ').toStdString();
    EXPECT_GE(con_codigos.size(), 12) << con_codigos.join(' ').toStdString();
}

} // namespace
