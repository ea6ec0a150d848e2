// The supplier delivery search over 100,000 deliveries of a copy of the company template
// (1,000 suppliers, one in ten named "... Comercial"): a supplier-name search in any
// position through the search window (criteria bound, statement composed, first packet
// into its client dataset and grid) against the same statement run raw, the same number
// of rows read. Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "bench_util.h"

#include "app/modulos.h"
#include "platform/ds/dataset.h"
#include "platform/fb/firebird.h"
#include "purchasing/buscremision.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

// Together these give every supplier 100 deliveries. With 100 of the 1,000 suppliers named
// Comercial, 10,000 deliveries match the search, far more than the 100 rows main requires.
constexpr int kRemisiones = 100000;
constexpr int kProveedores = 1000;
constexpr int kRondas = 15;
const char* const kTexto = "Comercial";

// The statement as the window left it, run raw: its first `n` rows, every column read.
double crudo(fb::Database& db, const QString& sql, int n) {
    // The clock starts before the transaction and the statement are made, so their cost counts in
    // the raw time.
    QElapsedTimer t;
    t.start();
    fb::Transaction tr(db);
    fb::Statement st(db, sql);
    // Parameters are bound by name because the text comes from the window: TEXTO gets the search
    // word, SUCURSAL gets 0 and the rest stay null.
    for (const QString& p : st.paramNames())
        st.bind(p, p == QLatin1String("TEXTO") ? fb::Value(QString::fromLatin1(kTexto))
                   : p == QLatin1String("SUCURSAL") ? fb::Value(0)
                                                    : fb::Value());
    st.execute(tr);
    const int columnas = int(st.columns().size());
    int filas = 0;
    // Adding up the text lengths makes use of every value read; a total of zero also reveals a run
    // that read nothing.
    qint64 largo = 0;
    // The count is tested first, so no row beyond n is fetched.
    while (filas < n && st.next()) {
        for (int c = 0; c < columnas; ++c) largo += st.value(c).toString().size();
        ++filas;
    }
    // Taken before the check below and before the transaction closes, so neither is timed.
    const double r = ms(t);
    if (filas != n || largo == 0) std::fprintf(stderr, "raw read %d rows of %d\n", filas, n);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when built; a value already set
    // is kept.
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
        fdm->modulo = QStringLiteral("COMPRAS");
        fdm->cargue_configuracion();
        fb::Database& db = fdm->Velmora;
        // The load only: the deliveries' triggers (numbering, audit, ledger) are not measured.
        std::vector<QString> disparadores;
        {
            // Catalogue names can come padded with blanks, hence the trim. The names are collected
            // first, so this statement is closed before the triggers are altered.
            fb::Statement st(db, QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where "
                                                "rdb$relation_name = 'REMISION_PROVEEDOR' and coalesce(rdb$system_flag, 0) = 0"));
            st.execute();
            while (st.next()) disparadores.push_back(st.value(0).toString());
        }
        for (const QString& d : disparadores) db.execRaw(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(d));
        // MATCHING on the NIT updates a supplier the template already holds instead of failing.
        // Number 10 becomes 700000010, "Proveedor 0010 Comercial".
        db.execRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                  "UPDATE OR INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_PROV) VALUES (700000000 + :I, "
                                  "'Proveedor ' || LPAD(:I, 4, '0') || IIF(MOD(:I, 10) = 0, ' Comercial', ' Andino'), 'S') "
                                  "MATCHING (TERC_NIT); I = I + 1; END END")
                       .arg(kProveedores));
        // The supplier must exist already, so this load comes second. Delivery 9 goes to
        // 700000010, a Comercial one; delivery 1000 wraps round to 700000001.
        db.execRaw(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                  "INSERT INTO REMISION_PROVEEDOR (REPR_ID, TERC_NIT, TIDO_COD, PREF_PRE, BODE_COD, "
                                  "REPR_NUMERO, REPR_FECHA, REPR_NUMPROV, REPR_TOTAL, REPR_IVAMONTO, REPR_ANULADO, "
                                  "REPR_APROBADO) VALUES (1000000 + :I, 700000000 + MOD(:I, %2) + 1, 22, '0000', '01', "
                                  "LPAD(:I, 6, '0'), DATEADD(-MOD(:I, 1500) DAY TO DATE '2026-01-01'), 'R-' || :I, "
                                  "1000 + MOD(:I, 977), 190, 'N', 'N'); I = I + 1; END END")
                       .arg(kRemisiones)
                       .arg(kProveedores));
        // Firebird keeps the index selectivity from its last computation, so it is refreshed after
        // the load for the optimizer to plan with current figures.
        db.execRaw(QStringLiteral("SET STATISTICS INDEX IX_TERCEROS_NOM"));

        auto* w = new Tfbuscremision;
        if (!w->construida()) return 1;
        w->RBProveedor->setChecked(true);
        w->barra.cualquiera->setChecked(true);
        std::vector<double> ventana, directo;
        for (int r = 0; r < kRondas; ++r) {
            QElapsedTimer t;
            t.start();
            // Fields need a row to be written to, so one is added only when the criteria have
            // none.
            if (!w->criterios->isEditing() && w->criterios->isEmpty()) w->criterios->append();
            w->criterios->field(QStringLiteral("TEXTO")) = QString::fromLatin1(kTexto);
            w->busque_en(TMarcoBuscaCompra::Orden::Buscar);
            ventana.push_back(ms(t));
            // The window decides how many rows a packet brings; the raw run then reads exactly
            // that many.
            const int filas = w->resultado->recordCount();
            if (filas < 100) {
                std::fprintf(stderr, "the window read %d rows\n", filas);
                return 1;
            }
            // Runs after the search because it needs the statement and row count that search left.
            directo.push_back(crudo(db, w->resultado->commandText(), filas));
        }
        const double nuestro = median(ventana), base_ms = median(directo);
        std::fprintf(stderr, "first packet: %d rows\n", w->resultado->recordCount());
        summary("remision_busqueda_ms", nuestro, "ms", "-");
        summary("remision_busqueda_cruda_ms", base_ms, "ms", "-");
        // For example, 30 ms against 20 ms gives 1.5. Missing the target does not change the exit
        // code.
        summary("remision_busqueda_ratio", nuestro / base_ms, "x", "<=2");
        // The window goes before the modules and the database it works with leave scope.
        delete w;
        return cajas.inesperadas == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
