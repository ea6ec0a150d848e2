// "Comprobantes cronológicos" over a year of purchases: 10,000 documents of the five kinds
// (2,000 each, ten lines apiece: 100,000 lines) on 2,000 articles and 300 suppliers, a
// sales project on one document in ten. Every kind, with detail, the whole year, all
// branches.
//
// Figures:
// - informe_cronologico_ratio: the report's run (its statement opened through the
//   window's dataset, the calculated columns read on every row) against the bare SQL of
//   the same rows (the one plain SELECT of the five header-line joins by UNION ALL that
//   the procedures run, with the same filters and the project join, read through
//   fb::Statement, every column of every row). Warmed up; the best of five interleaved
//   runs of each (the CPU time of the thread, where the embedded engine works too, is
//   printed beside it).
// - informe_cronologico_primera_pagina_s: from the rows read to page 1 painted in the
//   preview (offscreen): the listing's first pass over every row, the preview window, the
//   page drawn and painted.
// - informe_cronologico_pdf_s: the whole listing written as PDF.
//
// VELMORA_BENCH_BASE names a file that keeps the loaded database between runs.
// Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"
#include "masterdata/fdmart.h"
#include "platform/fb/firebird.h"
#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"
#include "platform/page/preview.h"
#include "reports/comprobantes_compra.h"
#include "reports/rngcronologico.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kPorTipo = 2000;
constexpr int kLineas = 10;
constexpr int kArticulos = 2000;
constexpr int kProveedores = 300;

struct Tabla {
    int tipo;
    const char* cabecera;
    const char* pre;       // header columns' prefix
    const char* detalle;
    const char* lin;       // line columns' prefix
    const char* id;
};
const Tabla kTablas[] = {
    {21, "FACTURAS_COMPRA", "FACO", "FACTURAS_COMPRAS_DETALLE", "FCDE", "FACO_ID"},
    {22, "REMISION_PROVEEDOR", "REPR", "REMISION_PROVEEDOR_DET", "RPVD", "REPR_ID"},
    {23, "ORDENES_COMPRA", "ORDC", "ORDENES_COMPRA_DETALLE", "OCDE", "ORDC_ID"},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO", "DEVOLUCIONES_COMPRAS_DET", "DVCD", "DVCO_ID"},
    {25, "COTIZACION_PROVEEDOR", "COPR", "COTIZACIONES_PROVEEDOR_DET", "CPRD", "COPR_ID"},
};

void cargue(fb::Database& db) {
    std::mt19937 rng(20240101);
    fb::Transaction tr(db);
    db.exec(tr, QStringLiteral("update or insert into bodega (bode_cod, bode_id, bode_nom) values ('01', 1, 'Principal') "
                               "matching (bode_cod)"));
    fb::Statement tercero(db, QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_prov) values (?, ?, 'S')"));
    for (int i = 0; i < kProveedores; ++i) {
        tercero.bind(0, QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')));
        tercero.bind(1, QStringLiteral("Proveedor de prueba %1").arg(i));
        tercero.execute(tr);
    }
    fb::Statement articulo(db, QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) "
                                              "values (?, ?, 'UND', ?)"));
    for (int i = 0; i < kArticulos; ++i) {
        articulo.bind(0, QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')));
        articulo.bind(1, QStringLiteral("Artículo de prueba número %1 caja x 12").arg(i));
        articulo.bind(2, i % 3 == 0 ? 0 : 1);
        articulo.execute(tr);
    }
    fb::Statement proyecto(db, QStringLiteral("insert into proyectos_ventas (prvt_numero, prvt_nit, grvt_id, lnvt_id, "
                                              "prvt_nombre, prvt_proy, prvt_centro, prvt_subc) "
                                              "values (?, ?, 'G1', 'L1', ?, 'P1', ?, ?)"));
    for (int i = 0; i < 100; ++i) {
        proyecto.bind(0, QStringLiteral("NEG%1").arg(i, 3, 10, QLatin1Char('0')));
        proyecto.bind(1, QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')));
        proyecto.bind(2, QStringLiteral("Proyecto %1").arg(i));
        proyecto.bind(3, QStringLiteral("C%1").arg(i % 10));
        proyecto.bind(4, QStringLiteral("S%1").arg(i % 7));
        proyecto.execute(tr);
    }
    const QDate enero(2024, 1, 1);
    for (const Tabla& t : kTablas) {
        const QString pre = QString::fromLatin1(t.pre), lin = QString::fromLatin1(t.lin);
        QString cols = QStringLiteral("%1, TERC_NIT, PREF_PRE, BODE_COD, %2_NUMERO, %2_FECHA, %2_TOTAL, %2_IVAMONTO, "
                                      "%2_DTOMONTO, %2_NEGOCIO")
                           .arg(QString::fromLatin1(t.id), pre);
        QString marcas = QStringLiteral("?, ?, '0000', '01', ?, ?, ?, ?, ?, ?");
        if (t.tipo == 21) {
            cols += QStringLiteral(", FACO_VENCE");
            marcas += QStringLiteral(", ?");
        } else if (t.tipo == 23) {
            cols += QStringLiteral(", ORDC_FECLLEGA, ORDC_FECPAGO");
            marcas += QStringLiteral(", ?, ?");
        }
        fb::Statement cabecera(db, QStringLiteral("insert into %1 (%2) values (%3)")
                                       .arg(QString::fromLatin1(t.cabecera), cols, marcas));
        fb::Statement linea(db, QStringLiteral("insert into %1 (%2, %3_ITEM, ARTI_COD, BODE_COD, %3_CANT, %3_UNIDAD, "
                                               "%3_FACTOR, %3_PRUNIT, %3_IVAPORC, %3_IVAMONTO, %3_TOTAL) "
                                               "values (?, ?, ?, '01', ?, 'UND', 1, ?, ?, ?, ?)")
                                    .arg(QString::fromLatin1(t.detalle), QString::fromLatin1(t.id), lin));
        for (int d = 0; d < kPorTipo; ++d) {
            const int id = d + 1;
            const QDate fecha = enero.addDays(int(rng() % 366));
            Decimal total, iva;
            std::vector<std::tuple<QString, Decimal, Decimal, Decimal, Decimal>> lineas;
            for (int l = 0; l < kLineas; ++l) {
                const Decimal cant(int(rng() % 20) + 1);
                const Decimal precio(int(rng() % 5000) + 100);
                const bool gravado = rng() % 3 != 0;
                const Decimal base = cant * precio;
                const Decimal v = gravado ? (base * Decimal(19) / Decimal(100)).round(2) : Decimal();
                lineas.emplace_back(QStringLiteral("R%1").arg(int(rng() % kArticulos), 5, 10, QLatin1Char('0')), cant,
                                    precio, v, base + v);
                total += base + v;
                iva += v;
            }
            std::vector<fb::Value> p{id,
                                     QStringLiteral("9%1").arg(int(rng() % kProveedores), 5, 10, QLatin1Char('0')),
                                     QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')),
                                     fecha,
                                     total,
                                     iva,
                                     Decimal(int(rng() % 50)),
                                     d % 10 == 0 ? fb::Value(QStringLiteral("NEG%1").arg(d / 10 % 100, 3, 10, QLatin1Char('0')))
                                                 : fb::Value()};
            if (t.tipo == 21) p.emplace_back(fecha.addDays(30));
            if (t.tipo == 23) {
                p.emplace_back(fecha.addDays(int(rng() % 40)));
                p.emplace_back(fecha.addDays(30 + int(rng() % 30)));
            }
            for (size_t i = 0; i < p.size(); ++i) cabecera.bind(int(i), p[i]);
            cabecera.execute(tr);
            int item = 0;
            for (const auto& [art, cant, precio, v, tot] : lineas) {
                linea.bind(0, id);
                linea.bind(1, ++item);
                linea.bind(2, art);
                linea.bind(3, cant);
                linea.bind(4, precio);
                linea.bind(5, v.isZero() ? Decimal() : Decimal(19));
                linea.bind(6, v);
                linea.bind(7, tot);
                linea.execute(tr);
            }
        }
    }
    tr.commit();
}

// The procedure's own SELECT (read from the database, so both runs read the same
// statement): the five header-line joins by UNION ALL with the project join, its
// arguments as parameters. The bare SQL.
QString sql_desnudo(fb::Database& db) {
    QString fuente = db.scalar(QStringLiteral("select rdb$procedure_source from rdb$procedures "
                                              "where rdb$procedure_name = 'REP_COMPROBANTES_CMP'"))
                         .toString();
    const qsizetype desde = fuente.indexOf(QStringLiteral("FOR SELECT"));
    const qsizetype hasta = fuente.indexOf(QRegularExpression(QStringLiteral("\\n\\s*INTO :ID")));
    if (desde < 0 || hasta < 0) throw std::runtime_error("REP_COMPROBANTES_CMP's statement not found");
    QString sql = fuente.mid(desde + 4, hasta - desde - 4);
    // The procedure's arguments become parameters of their declared types.
    const std::pair<const char*, const char*> tipos[] = {
        {"KINDS", "INTEGER"},      {"DETALLE", "CHAR(1)"},      {"FECINI", "DATE"},         {"FECFIN", "DATE"},
        {"TIPOFECHA", "CHAR(1)"},  {"PROVEEDOR", "VARCHAR(20)"}, {"ANULADOS", "CHAR(1)"},   {"SUCURSAL", "INTEGER"},
        {"PREFINI", "VARCHAR(10)"}, {"PREFFIN", "VARCHAR(10)"},   {"NUMINI", "VARCHAR(10)"}, {"NUMFIN", "VARCHAR(10)"},
        {"ORDENAR", "CHAR(1)"}};
    for (const auto& [nombre, tipo] : tipos)
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(QString::fromLatin1(nombre))),
                    QStringLiteral("CAST(:%1 AS %2)").arg(QString::fromLatin1(nombre), QString::fromLatin1(tipo)));
    return sql;
}

struct Corrida {
    double ms = 0;
    double cpu = 0;   // ms of this thread's CPU
    int filas = 0;
};

// Every column of every row of a statement through fb::Statement, its parameters bound
// by `ate`.
Corrida lea(fb::Database& db, const QString& sql, const std::function<void(fb::Statement&)>& ate) {
    QElapsedTimer t;
    const double c0 = bench::cpu_ms();
    t.start();
    fb::Transaction tr(db);
    fb::Statement st(db, sql);
    ate(st);
    st.execute(tr);
    Corrida c;
    qint64 suma = 0;
    const int columnas = int(st.columns().size());
    while (st.next()) {
        for (int i = 0; i < columnas; ++i) suma += st.value(i).isNull() ? 0 : 1;
        ++c.filas;
    }
    st.close();
    tr.commit();
    c.ms = ms(t);
    c.cpu = bench::cpu_ms() - c0;
    if (suma < 0) std::printf("%lld\n", static_cast<long long>(suma));
    return c;
}

// The bare SQL over the whole year, every kind, with detail.
Corrida crudo(fb::Database& db, const QString& sql) {
    return lea(db, sql, [](fb::Statement& st) {
        st.bind(QStringLiteral("KINDS"), 31);
        st.bind(QStringLiteral("DETALLE"), QStringLiteral("S"));
        st.bind(QStringLiteral("FECINI"), QDate(2024, 1, 1));
        st.bind(QStringLiteral("FECFIN"), QDate(2024, 12, 31));
        st.bind(QStringLiteral("TIPOFECHA"), QStringLiteral("D"));
        st.bind(QStringLiteral("PROVEEDOR"), QString());
        st.bind(QStringLiteral("ANULADOS"), QStringLiteral("N"));
        st.bind(QStringLiteral("SUCURSAL"), 0);
        st.bind(QStringLiteral("PREFINI"), QStringLiteral("0"));
        st.bind(QStringLiteral("PREFFIN"), QStringLiteral("zz"));
        st.bind(QStringLiteral("NUMINI"), QStringLiteral("0"));
        st.bind(QStringLiteral("NUMFIN"), QStringLiteral("zz"));
        st.bind(QStringLiteral("ORDENAR"), QStringLiteral("F"));
    });
}

// The window's statement read raw (how much of the window's time is the procedure's).
Corrida procedimiento(fb::Database& db, const VentanaInforme::Consulta& c) {
    return lea(db, c.sql, [&](fb::Statement& st) {
        for (const auto& [n, v] : c.parametros) st.bind(n, v);
    });
}

// The window's run up to its rows: its statement through its dataset, the calculated
// columns read on every row.
Corrida ventana(Tfrngcronologico& w) {
    QElapsedTimer t;
    const double c0 = bench::cpu_ms();
    t.start();
    const auto c = w.compone_consulta();
    ds::ClientDataset* d = w.informe;
    d->close();
    d->setCommandText(c.sql);
    d->clearParams();
    for (const auto& [n, v] : c.parametros) d->setParam(n, v);
    d->open();
    d->fetchAll();
    Decimal suma;
    const int subtotal = d->field(QStringLiteral("Subtotal")).index();
    const int diferencia = d->field(QStringLiteral("Diferencia")).index();
    const int proyecto = d->field(QStringLiteral("REFPROYECTO")).index();
    qint64 largo = 0;
    for (int r = 0; r < d->rowCount(); ++r) {
        suma += d->value(r, subtotal).toDecimal() + d->value(r, diferencia).toDecimal();
        largo += d->value(r, proyecto).toString().size();
    }
    Corrida out{ms(t), bench::cpu_ms() - c0, d->rowCount()};
    if (largo < 0 || suma < Decimal()) std::fprintf(stderr, "%lld\n", static_cast<long long>(largo));
    return out;
}

// The window's layout over its rows, as its run lays it out, sent to a destination (a
// file: a PDF at `archivo`).
page::Outcome listado(Tfrngcronologico& w, page::Destination destino, const QString& archivo = {}) {
    page::Listing l(w.informe);
    l.setText(QStringLiteral("Compania"), QStringLiteral("Distribuidora Velmora"));
    l.setText(QStringLiteral("Titulo"), w.compone_titulo_informe());
    l.setText(QStringLiteral("Usuario"), QStringLiteral("ADMIN"));
    w.disene_reporte(l);
    page::Job job;
    l.prepare(job);
    job.setupStep = false;
    job.settings.destination = destino;
    job.settings.format = page::FileFormat::Pdf;
    job.settings.outputFile = archivo;
    return job.run();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SinCajas cajas;

    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        bool cargar = false;
        const QString ruta = bench::base_de_bench(dir, &cargar);
        bench::ajuste_base(ruta, 40000);   // 320 MB of 8 KB pages: more than the loaded file

        Tfdm dm;
        TfdmArt art;
        dm.Velmora.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        if (cargar) {
            QElapsedTimer t;
            t.start();
            cargue(dm.Velmora);
            std::fprintf(stderr, "%d documents, %d lines loaded in %.1f s\n", 5 * kPorTipo, 5 * kPorTipo * kLineas,
                         ms(t) / 1000);
        }
        dm.modulo = QStringLiteral("COMPRAS");
        dm.cargue_configuracion();

        Tfrngcronologico w;
        w.EFecIni->setText(QStringLiteral("2024/01/01"));
        w.EFecFin->setText(QStringLiteral("2024/12/31"));
        w.campos->commit();
        for (QCheckBox* c : {w.comprobantes->Fact, w.comprobantes->Remi, w.comprobantes->Orde, w.comprobantes->Devo,
                             w.comprobantes->Coti})
            c->setChecked(true);
        w.comprobantes->CkDetalle->setChecked(true);

        const QString sql = sql_desnudo(dm.Velmora);
        crudo(dm.Velmora, sql);   // warm-up
        ventana(w);
        // Interleaved runs; the best of each (the least disturbed by other work on the
        // machine), with the CPU time of this thread beside it.
        double v = 1e300, c = 1e300;
        std::vector<double> vcpu, ccpu;
        int filas = 0;
        for (int i = 0; i < 5; ++i) {
            const Corrida a = ventana(w);
            const Corrida b = crudo(dm.Velmora, sql);
            if (a.filas != b.filas) throw std::runtime_error("the window and the bare SQL read different rows");
            filas = a.filas;
            const Corrida p = procedimiento(dm.Velmora, w.compone_consulta());
            std::fprintf(stderr,
                         "run %d: window %.0f ms (cpu %.0f), bare SQL %.0f ms (cpu %.0f), the window's statement raw "
                         "%.0f ms (cpu %.0f), %d rows\n",
                         i + 1, a.ms, a.cpu, b.ms, b.cpu, p.ms, p.cpu, a.filas);
            v = std::min(v, a.ms);
            c = std::min(c, b.ms);
            vcpu.push_back(a.cpu);
            ccpu.push_back(b.cpu);
        }
        std::fprintf(stderr, "best: window %.0f ms, bare SQL %.0f ms; cpu medians: window %.0f ms, bare SQL %.0f ms "
                             "(ratio %.2f)\n",
                     v, c, median(vcpu), median(ccpu), median(vcpu) / std::max(median(ccpu), 1e-6));

        // From the rows read to page 1 painted in the preview.
        std::vector<double> primera;
        int paginas = 0;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            double pintada = 0;
            cajas.script.modal([&](kit::Window* ventana) {
                auto* p = qobject_cast<page::TFormMyPreview*>(ventana);
                if (!p) throw std::runtime_error("no preview");
                p->view()->viewport()->grab();
                if (p->view()->paintedPages().empty() || p->view()->paintedPages().front() != 1)
                    throw std::runtime_error("page 1 was not painted");
                pintada = ms(t);
                paginas = p->pageCount();
            });
            listado(w, page::Destination::Preview);
            primera.push_back(pintada);
        }

        // The whole listing as PDF.
        double pdf = 0;
        {
            QElapsedTimer t;
            t.start();
            const QString archivo = dir.filePath(QStringLiteral("cronologico.pdf"));
            if (listado(w, page::Destination::File, archivo) != page::Outcome::Written)
                throw std::runtime_error("the PDF was not written");
            pdf = ms(t);
            std::fprintf(stderr, "PDF: %.1f MB\n", double(QFileInfo(archivo).size()) / 1048576.0);
        }
        std::fprintf(stderr, "%d rows, %d pages\n", filas, paginas);

        summary("informe_cronologico_ratio", v / std::max(c, 1e-6), "ratio", "<=1.5");
        summary("informe_cronologico_primera_pagina_s", median(primera) / 1000, "s", "<=1.0");
        summary("informe_cronologico_pdf_s", pdf / 1000, "s", "-");
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_informes: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_informes: %s\n", e.what());
        return 1;
    }
    return cajas.inesperadas == 0 ? 0 : 1;
}
