// The customer search over 100,000 customers of a copy of the company template (one in
// five named "... Comercial"): a one-word name search in consultation mode through the
// search window (arguments bound, BUSQUEDA_CLIENTES, its first packet into CTerceros and
// the grid) against the same rows selected raw (the joins, the LIKE, the ORDER BY), the
// same number of rows read. Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"

#include "app/modulos.h"
#include "platform/ds/dataset.h"
#include "platform/fb/firebird.h"
#include "sales/buscclie.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

// Times one customer search two ways in the same process and compares the medians. main fills a
// temporary database, opens the search window on it, and in each round runs the window's search
// first and crudo second. The row count the window reports becomes the number of rows crudo must
// read, so both ways cover the same amount of data. The exit code is 1 when the window is not
// built, when it reads too few rows, on an exception, or when cajas counted something unexpected.
constexpr int kClientes = 100000;
constexpr int kRondas = 15;

const char* const kCrudo =
    "select t.terc_nit, c.clie_cod, t.terc_nom, t.terc_contacto, t.terc_dir, "
    "coalesce(nullif(t.terc_barrio, ''), b.barr_nombre), t.terc_ciu, t.terc_tel, t.terc_cel, s.sucu_nombre, c.zona_id, "
    "c.subz_cod, c.clie_canal, c.clie_subcanal, c.vend_cod, c.cobr_cod, g.grca_nombre, c.clie_ultvta, c.clie_estado, "
    "c.clie_aniv from clientes c join terceros t on t.terc_nit = c.terc_nit "
    "left join sucursales s on s.sucu_id = c.sucu_id left join grupo_cartera g on g.grca_cod = c.grca_cod "
    "left join barrios b on b.ciud_cod = t.ciud_cod and b.barr_id = c.clie_codbarrio "
    "where t.terc_clie = 'S' and upper(t.terc_nom) like '%COMERCIAL%' order by t.terc_nom";

// The clock starts before the transaction and the statement exist, so preparing the SQL counts in
// every round, and it stops before either is destroyed.
double crudo(fb::Database& db, int n) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    fb::Statement st(db, QString::fromLatin1(kCrudo));
    st.execute(tr);
    const int columnas = int(st.columns().size());
    int filas = 0;
    // Adding up the text lengths forces every column of every row to be read and converted, and
    // the check below uses the sum.
    qint64 largo = 0;
    // The count is tested before next(), so no row past the n-th is fetched.
    while (filas < n && st.next()) {
        for (int c = 0; c < columnas; ++c) largo += st.value(c).toString().size();
        ++filas;
    }
    const double r = ms(t);
    if (filas != n || largo == 0) std::fprintf(stderr, "raw read %d rows of %d\n", filas, n);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, because the platform plugin is chosen there; a value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SinCajas cajas;
    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        const QString ruta = bench::copie_plantilla(dir, "velmora.fdb", "velmora.fdb");
        Modulos modulos;
        fdm->Velmora.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        fdm->usuario = QStringLiteral("ADMIN");
        fdm->modulo = QStringLiteral("FACTURACION");
        fdm->cargue_configuracion();
        fb::Database& db = fdm->Velmora;
        // Customer 5 becomes NIT 800000005, 'Cliente 000005 Comercial', code C5. Multiples of 5
        // give 20,000 matches, and the 2,000 customers in state 'I' (multiples of 50) are all
        // among them.
        db.execRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                  "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE, TERC_TIPOID, TERC_DIR, TERC_TEL) "
                                  "VALUES (800000000 + :I, 'Cliente ' || LPAD(:I, 6, '0') || IIF(MOD(:I, 5) = 0, "
                                  "' Comercial', ' Andino'), 'S', 'J', 'Calle ' || :I, '555' || :I); "
                                  "INSERT INTO CLIENTES (TERC_NIT, CLIE_COD, CLIE_ESTADO, SUCU_ID, VEND_COD) "
                                  "VALUES (800000000 + :I, 'C' || :I, IIF(MOD(:I, 50) = 0, 'I', 'A'), 0, NULL); "
                                  "I = I + 1; END END")
                       .arg(kClientes));

        fdm->modo_consulta = true;
        auto* w = new Tfbuscclie;
        if (!w->construida()) return 1;
        std::vector<double> ventana, directo;
        for (int r = 0; r < kRondas; ++r) {
            QElapsedTimer t;
            t.start();
            // A criteria row is appended only when there is none and none is being edited, so
            // later rounds reuse it.
            if (!w->criterios->isEditing() && w->criterios->isEmpty()) w->criterios->append();
            w->criterios->field(QStringLiteral("TEXTO")) = QStringLiteral("comercial");
            w->busque();
            ventana.push_back(ms(t));
            const int filas = w->resultado->recordCount();
            // With 20,000 matches in the table, fewer than 100 rows means the search did not do
            // its work, and its time would mean nothing.
            if (filas < 100) {
                std::fprintf(stderr, "the window read %d rows\n", filas);
                return 1;
            }
            directo.push_back(crudo(db, filas));
        }
        const double nuestro = median(ventana), base_ms = median(directo);
        std::fprintf(stderr, "first packet: %d rows\n", w->resultado->recordCount());
        summary("clientes_busqueda_ms", nuestro, "ms", "-");
        summary("clientes_busqueda_cruda_ms", base_ms, "ms", "-");
        // This is the ratio of the two medians, not the median of per-round ratios: 30 ms against
        // 20 ms gives 1.5.
        summary("clientes_busqueda_ratio", nuestro / base_ms, "x", "<=2");
        delete w;
        return cajas.inesperadas == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
