// Article search over 100,000 articles loaded through the company schema (its triggers
// build the search structures): "<noun> <adjective> <material> <size> pulg <five random
// letters>", each with one barcode, a price in list 0 and two ledger rows.
//
// For 50 three-letter words of that vocabulary (from dozens to about 24,000 matches):
// the time from the search call of the article search window (TFBuscarti, pick mode) to
// its first packet in CArticulos, against the same statement with the same arguments run
// raw through fb::Statement to its 1,000th row. One untimed pass, then three timed ones;
// each figure is the median of the three passes' medians. Two-word searches (any word
// will do, the window's default) are reported too.
//
// One keystroke as the window runs it: the window shown, the box holding the first two
// letters of a word, the third one typed; from the key until the window has nothing left
// to do (the search, the list laid out and painted). The median over the 50 words.
//
// The database's page buffers are set to hold the whole file (the search structures
// included), as the README asks of a company database on a server.
//
// Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "masterdata/buscarti.h"
#include "bench_util.h"
#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "platform/fb/firebird.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kArticulos = 100000;

const char* const kSustantivos[] = {"Tornillo", "Tuerca",  "Arandela", "Martillo", "Llave",     "Broca",  "Clavo",
                                    "Pinza",    "Destornillador", "Abrazadera", "Bisagra", "Cerradura", "Candado",
                                    "Taladro",  "Sierra",  "Lija",     "Manguera", "Tubo",      "Codo",   "Perno"};
const char* const kAdjetivos[] = {"hexagonal", "plano",      "redondo", "largo",    "corto",
                                  "reforzado", "ajustable",  "liviano", "pesado",   "industrial",
                                  "doble",     "sencillo",   "especial", "angular", "roscado"};
const char* const kMateriales[] = {"acero", "hierro", "bronce", "cobre", "aluminio",
                                   "plastico", "madera", "zinc", "laton", "nylon"};
const char* const kMedidas[] = {"1/4", "3/8", "1/2", "5/8", "3/4", "1", "2", "3", "4", "6"};

const QString kSql = QStringLiteral(
    "select * from consulta_articulos_vtas(:FECHA, :INACTIVOS, :MODULO, :LISTA, :PALABRA1, :CUALQUIERA, :OPCION, "
    ":PALABRA2, :PALABRA3, :PALABRA4, :PALABRA5)");

void cargue(fb::Database& db) {
    std::mt19937 rng(20240611);
    auto elija = [&](auto& lista) { return lista[rng() % (sizeof lista / sizeof lista[0])]; };
    fb::Transaction tr(db);
    db.exec(tr, QStringLiteral("update or insert into bodega (bode_cod, bode_id, bode_nom) values ('01', 1, 'Principal') matching (bode_cod)"));
    fb::Statement articulo(db, QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, "
                                              "esar_cod, fain_cod) values (?, ?, 'UND', 0, ?, null)"));
    fb::Statement barras(db, QStringLiteral("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) "
                                            "values (?, ?, ?, 'UND')"));
    fb::Statement precio(db, QStringLiteral("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) "
                                            "values (0, ?, ?)"));
    fb::Statement mov(db, QStringLiteral("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, "
                                         "mvar_tipodoc, mvar_idref, mvar_item, mvar_cant, mvar_costo) "
                                         "values (0, ?, '01', ?, 14, ?, 1, ?, 100)"));
    const QDate base(2023, 1, 1);
    for (int i = 0; i < kArticulos; ++i) {
        const QString codigo = QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
        QString letras;
        for (int k = 0; k < 5; ++k)
            letras += QChar(u'a' + int(rng() % 26));
        const QString des = QStringLiteral("%1 %2 %3 %4 pulg %5")
                                .arg(QString::fromUtf8(elija(kSustantivos)), QString::fromUtf8(elija(kAdjetivos)),
                                     QString::fromUtf8(elija(kMateriales)), QString::fromUtf8(elija(kMedidas)), letras);
        articulo.bind(0, codigo);
        articulo.bind(1, des);
        articulo.bind(2, i % 20 == 0 ? QStringLiteral("I") : i % 20 == 1 ? QStringLiteral("N") : QStringLiteral("A"));
        articulo.execute(tr);
        barras.bind(0, QStringLiteral("770%1").arg(i, 10, 10, QLatin1Char('0')));
        barras.bind(1, codigo);
        barras.bind(2, des);
        barras.execute(tr);
        precio.bind(0, codigo);
        precio.bind(1, Decimal(1000 + i % 5000));
        precio.execute(tr);
        for (int k = 0; k < 2; ++k) {
            mov.bind(0, codigo);
            mov.bind(1, base.addDays(i % 300 + k * 10));
            mov.bind(2, i);
            mov.bind(3, Decimal(k == 0 ? 50 : -20));
            mov.execute(tr);
        }
    }
    tr.commit();
}

// The three-letter words: pieces of the vocabulary and a few of random letters.
QStringList palabras_de_prueba() {
    QStringList out;
    for (const char* s : kSustantivos)
        out << QString::fromUtf8(s).left(3).toLower();
    for (int i = 0; i < 10; ++i)
        out << QString::fromUtf8(kAdjetivos[i]).left(3);
    for (int i = 0; i < 8; ++i)
        out << QString::fromUtf8(kMateriales[i]).left(3);
    out << QStringLiteral("ado") << QStringLiteral("ill") << QStringLiteral("ero") << QStringLiteral("ier");
    out << QStringLiteral("qzk") << QStringLiteral("wxv") << QStringLiteral("jmo") << QStringLiteral("kfp")
        << QStringLiteral("uyt") << QStringLiteral("bvn") << QStringLiteral("zqr") << QStringLiteral("hgx");
    return out;
}

// The raw floor: the window's statement and arguments through fb::Statement, to the
// 1,000th row.
double crudo(fb::Database& db, const ds::ClientDataset& criterios) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    fb::Statement st(db, kSql);
    for (int i = 0; i < criterios.fieldCount(); ++i)
        st.bind(criterios.field(i).name(), criterios.field(i).value());
    st.execute(tr);
    int filas = 0;
    qint64 suma = 0;
    while (filas < 1000 && st.next()) {
        for (int c = 0; c < int(st.columns().size()); ++c)
            suma += st.value(c).toString().size();
        ++filas;
    }
    st.close();
    tr.commit();
    const double r = ms(t);
    if (suma < 0)
        std::printf("%lld\n", static_cast<long long>(suma));
    return r;
}

// Runs the event loop until a turn delivers nothing to w (timer ticks aside).
class Quieta : public QObject {
public:
    explicit Quieta(QWidget* w) : w_(w) { qApp->installEventFilter(this); }
    ~Quieta() override { qApp->removeEventFilter(this); }
    void espere() {
        QElapsedTimer t;
        t.start();
        do {
            eventos_ = 0;
            QCoreApplication::processEvents();
        } while (eventos_ > 0 && t.elapsed() < 5000);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Timer || !w_) return false;
        for (QObject* p = o; p; p = p->parent())
            if (p == w_) {
                ++eventos_;
                break;
            }
        return false;
    }

private:
    QPointer<QWidget> w_;
    int eventos_ = 0;
};

// The third letter of each word typed into the box holding its first two.
double teclas(TFBuscarti& w, const QStringList& palabras) {
    Quieta quieta(&w);
    std::vector<double> t;
    for (const QString& p : palabras) {
        {
            const QSignalBlocker sin_busqueda(w.TxBuscar);
            w.TxBuscar->setText(p.left(2));
        }
        quieta.espere();
        QElapsedTimer c;
        c.start();
        QTest::keyClick(w.TxBuscar, p.at(2).toLatin1());
        quieta.espere();
        t.push_back(ms(c));
        if (w.TxBuscar->text() != p) std::fprintf(stderr, "the box holds %s, not %s\n", qPrintable(w.TxBuscar->text()), qPrintable(p));
    }
    return median(t);
}

struct Medida {
    double ventana = 0, sql = 0, cpu = 0;
};

// One pass over the searches: the median of the window's times and of the raw ones.
Medida pase(TFBuscarti& w, fb::Database& db, const QStringList& busquedas) {
    std::vector<double> ventana, sql, cpu;
    for (const QString& texto : busquedas) {
        w.TxBuscar->blockSignals(true);
        w.TxBuscar->setText(texto);
        w.TxBuscar->blockSignals(false);
        QElapsedTimer t;
        const double c0 = bench::cpu_ms();
        t.start();
        w.busque_articulos();
        ventana.push_back(ms(t));
        cpu.push_back(bench::cpu_ms() - c0);
        if (w.CArticulos->rowCount() == 0 && !texto.isEmpty())
            std::fprintf(stderr, "no rows for %s\n", qPrintable(texto));
        sql.push_back(crudo(db, *w.criterios));
    }
    return {median(ventana), median(sql), median(cpu)};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SinCajas cajas;

    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        bool cargar = false;
        const QString ruta = bench::base_de_bench(dir, &cargar);
        // 640 MB of 8 KB pages: more than the loaded file.
        bench::ajuste_base(ruta, 80000);

        Tfdm dm;
        TfdmArt art;
        Tfdmfact fact;
        dm.Velmora.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        if (cargar) {
            QElapsedTimer t;
            t.start();
            cargue(dm.Velmora);
            std::fprintf(stderr, "%d articles loaded in %.1f s\n", kArticulos, ms(t) / 1000);
        }
        std::fprintf(stderr, "file %.0f MB, %s page buffers\n", double(QFileInfo(ruta).size()) / 1048576.0,
                     qPrintable(dm.Velmora.scalar(QStringLiteral("select mon$page_buffers from mon$database"))
                                    .toString()));
        std::fprintf(stderr, "description pieces: %s\n",
                     qPrintable(dm.Velmora.scalar(QStringLiteral("select count(*) from articulo_trigrama")).toString()));

        dm.modulo = QStringLiteral("COMPRAS");
        dm.cargue_configuracion();
        dm.modo_consulta = false;   // pick mode: inactive articles left out
        TFBuscarti w;

        const QStringList palabras = palabras_de_prueba();
        int menos = kArticulos, mas = 0;
        for (const QString& p : palabras) {
            const int n = int(dm.Velmora
                                  .scalar(QStringLiteral("select count(*) from articulo_trigrama where artr_trigrama = ?"),
                                          {p.toUpper()})
                                  .toInt());
            menos = std::min(menos, n);
            mas = std::max(mas, n);
        }
        std::fprintf(stderr, "%d words, %d to %d articles each\n", int(palabras.size()), menos, mas);
        QStringList pares;
        for (int i = 0; i + 1 < palabras.size() && pares.size() < 25; i += 2)
            pares << palabras[i] + u' ' + palabras[i + 1];

        pase(w, dm.Velmora, palabras);   // untimed
        std::vector<double> ventana, sql, dos;
        for (int i = 0; i < 3; ++i) {
            const Medida m = pase(w, dm.Velmora, palabras);
            std::fprintf(stderr, "pass %d: window %.2f ms (cpu %.2f ms), raw %.2f ms\n", i + 1, m.ventana, m.cpu,
                         m.sql);
            ventana.push_back(m.ventana);
            sql.push_back(m.sql);
        }
        pase(w, dm.Velmora, pares);   // untimed
        for (int i = 0; i < 3; ++i)
            dos.push_back(pase(w, dm.Velmora, pares).ventana);

        // The window on screen, typed into.
        w.resize(1200, 700);
        w.show();
        w.TxBuscar->setFocus();
        teclas(w, palabras);   // untimed
        std::vector<double> tecla;
        for (int i = 0; i < 3; ++i) {
            tecla.push_back(teclas(w, palabras));
            std::fprintf(stderr, "keystrokes pass %d: %.2f ms\n", i + 1, tecla.back());
        }

        summary("busqueda_articulos_primer_paquete_ms", median(ventana), "ms", "<=20");
        summary("busqueda_articulos_vs_sql", median(ventana) / std::max(median(sql), 1e-6), "ratio", "<=2");
        summary("busqueda_articulos_dos_palabras_ms", median(dos), "ms", "-");
        summary("busqueda_articulos_tecla_ms", median(tecla), "ms", "<=30");
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_busqueda_articulos: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_busqueda_articulos: %s\n", e.what());
        return 1;
    }
    return cajas.inesperadas == 0 ? 0 : 1;
}
