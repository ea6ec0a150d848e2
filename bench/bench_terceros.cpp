// The third-party search over 100,000 third parties of a copy of the company template
// (one in ten named "... Comercial"): a name search in any position through the search
// window (criteria bound, statement composed, first packet of 1,000 rows into its client
// dataset and grid) against the same statement run raw, its first 1,000 rows read.
// Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "masterdata/buscterceros.h"
#include "bench_util.h"
#include "masterdata/fdmter.h"
#include "platform/ds/dataset.h"
#include "platform/fb/firebird.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kTerceros = 100000;
constexpr int kRondas = 15;
const char* const kTexto = "Comercial";

// The statement as the window left it, run raw: its first 1,000 rows, every column read.
double crudo(fb::Database& db, const QString& sql, const fb::Value& texto) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    fb::Statement st(db, sql);
    for (const QString& p : st.paramNames()) st.bind(p, p == QLatin1String("TEXTO") ? texto : fb::Value(QString()));
    st.execute(tr);
    const int columnas = int(st.columns().size());
    int filas = 0;
    qint64 largo = 0;
    while (filas < 1000 && st.next()) {
        for (int c = 0; c < columnas; ++c) largo += st.value(c).toString().size();
        ++filas;
    }
    const double r = ms(t);
    if (filas != 1000 || largo == 0) std::fprintf(stderr, "raw read %d rows\n", filas);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath("velmora.fdb");
    if (!QFile::copy(QStringLiteral(VELMORA_TEMPLATE_DIR) + "/velmora.fdb", base)) {
        std::fprintf(stderr, "no company template in %s\n", VELMORA_TEMPLATE_DIR);
        return 1;
    }
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);

    auto* dm = new Tfdm;
    dm->Velmora.attach(fb::ConnectParams{base, "SYSDBA", "masterkey", {}});
    dm->cargue_configuracion();
    dm->usuario = "SYSDBA";
    dm->modulo = "COMPRAS";
    auto* ter = new Tfdmter;
    fb::Database& db = dm->Velmora;
    db.execRaw("ALTER TRIGGER TERCEROS_AIUD INACTIVE");
    db.execRaw(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_ESTADO) "
                       "VALUES (800000000 + :I, 'Empresa ' || LPAD(:I, 6, '0') || IIF(MOD(:I, 10) = 0, ' Comercial', "
                       "' Servicios'), 'Contacto ' || :I, '601 555 ' || :I, 'Bogota', IIF(MOD(:I, 50) = 0, 'N', 'S')); "
                       "I = I + 1; END END")
                   .arg(kTerceros));
    db.execRaw("SET STATISTICS INDEX IX_TERCEROS_NOM");

    auto* w = new Tfterceros;
    if (!w->construida()) return 1;
    std::vector<double> ventana, directo;
    for (int r = 0; r < kRondas; ++r) {
        QElapsedTimer t;
        t.start();
        if (!w->criterios->isEditing() && w->criterios->isEmpty()) w->criterios->append();
        w->criterios->field("TEXTO") = QString::fromLatin1(kTexto);
        w->busque();
        ventana.push_back(ms(t));
        if (w->resultado->recordCount() != 1000) {
            std::fprintf(stderr, "the window read %d rows\n", w->resultado->recordCount());
            return 1;
        }
        directo.push_back(crudo(db, w->resultado->commandText(), fb::Value(QString::fromLatin1(kTexto))));
    }
    const double nuestro = median(ventana), base_ms = median(directo);
    summary("terceros_busqueda_ms", nuestro, "ms", "-");
    summary("terceros_busqueda_cruda_ms", base_ms, "ms", "-");
    summary("terceros_busqueda_ratio", nuestro / base_ms, "x", "<=2");
    delete w;
    delete ter;
    delete dm;
    return 0;
}
