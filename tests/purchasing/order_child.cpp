// Child process of the purchase order window's reliability tests: saves orders through the
// order window's own save (offscreen, as user ADMIN), one per quotation, until it has
// saved <orders> or is killed.
//
//   velmora-test-order-child <database> <first quotation> <orders> [<first> <orders>]
//
// Quotations are taken in number order from <first quotation> ("000001" style numbers of
// series "Q001"), skipping any of which something is ordered already. The order goes to
// the window's first prefix with the supplier 900123456. It prints "listo" once the window
// is open and "guardado <n>" after its n-th save; a box the save raises is printed as
// "caja <text>" and ends the child with 3. It exits 0 after <orders> orders, 2 on a
// database error.
//
// With the last two arguments a second user saves orders at the same time on an attachment
// of its own (an embedded database admits one process only): a thread writing what the
// window writes, one transaction per order, from its own quotations into the same series.

#include "purchase_fixture.h"
#include "support/engine_loading.h"
#include "support/engine_memory.h"

#include "app/modulos.h"
#include "platform/fb/firebird.h"
#include "platform/kit/dialogs.h"
#include "purchasing/ordencomp.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

QString numero_cotizacion(int n) { return QStringLiteral("%1").arg(n, 6, 10, QChar(u'0')); }

// The second user: `ordenes` orders of supplier 900123456 on the window's prefix, each
// taking one quotation whole through a run. Returns "" or the error.
std::string otro_usuario(const QString& ruta, const QString& prefijo, int cotizacion, int ordenes) {
    using namespace compras;
    try {
        fb::Database db;
        db.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        for (int i = 0; i < ordenes; ++i, ++cotizacion) {
            const int id_cot = int(uno(db, nullptr, QStringLiteral("select copr_id from cotizacion_proveedor where "
                                                                   "pref_pre = 'Q001' and copr_numero = ?"),
                                       {numero_cotizacion(cotizacion)})
                                       .toInt());
            const int run = corrida(db, 23, {{25, id_cot}});
            const QStringList lineas = columna(db, nullptr, QStringLiteral("select arti_cod || '|' || cprd_cant from "
                                                                          "cotizaciones_proveedor_det where copr_id = ? "
                                                                          "order by cprd_item"),
                                               {id_cot});
            fb::Transaction tr(db);
            const int id = nuevo_id(db, 23, &tr);
            Cabecera c{23, id, uno(db, &tr, QStringLiteral("select pref_actual from prefijos where tido_cod = 23 and "
                                                           "pref_pre = ?"),
                                   {prefijo}),
                       run, prefijo};
            c.nit = QStringLiteral("900123456");
            inserte(db, c, &tr);
            int item = 0;
            for (const QString& l : lineas) {
                Linea linea{23, id, ++item, l.section(u'|', 0, 0)};
                linea.cant = *Decimal::parse(l.section(u'|', 1, 1));
                linea.unidad = QStringLiteral("UNIDAD");
                inserte(db, linea, &tr);
            }
            tr.commit();
        }
    } catch (const fb::Error& e) {
        return e.text().toStdString();
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Started again and again by a test: the engine's memory and library searches as in a
    // test process.
    testsupport::keepEngineMemory();
    testsupport::shortenEngineLibrarySearch();
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: %s <database> <first quotation> <orders> [<first> <orders>]\n", argv[0]);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    int cotizacion = std::atoi(argv[2]);
    const int ordenes = std::atoi(argv[3]);
    kit::dialogs::Script cajas;
    cajas.onUnscripted([](const QString& texto) {
        std::printf("caja %s\n", qPrintable(texto));
        std::fflush(stdout);
        std::_Exit(3);
    });
    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        Modulos modulos;
        compras::attach_when_free(fdm->Velmora, ruta);
        fdm->usuario = QStringLiteral("ADMIN");
        fdm->modulo = QStringLiteral("COMPRAS");
        fdm->cargue_configuracion();
        fb::Database& db = fdm->Velmora;
        auto w = std::make_unique<Tfordencomp>();
        std::string error_otro;
        std::thread otro;
        if (argc == 6)
            otro = std::thread([&, prefijo = w->CFactura->field(QStringLiteral("PREF_PRE")).asString()] {
                error_otro = otro_usuario(ruta, prefijo, std::atoi(argv[4]), std::atoi(argv[5]));
            });
        std::printf("listo\n");
        std::fflush(stdout);
        for (int guardadas = 0; guardadas < ordenes; ++cotizacion) {
            const QString numero = numero_cotizacion(cotizacion);
            const fb::Value ordenado =
                db.scalar(QStringLiteral("select sum(d.cprd_ordenado) from cotizacion_proveedor c join "
                                         "cotizaciones_proveedor_det d on d.copr_id = c.copr_id where c.pref_pre = 'Q001' "
                                         "and c.copr_numero = ?"),
                          {numero});
            if (ordenado.isNull()) {
                std::fprintf(stderr, "no quotation %s\n", qPrintable(numero));
                return 2;
            }
            if (!ordenado.toDecimal().isZero()) continue;
            if (!w->CFactura->isEditing()) w->CFactura->edit();
            w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
            w->CFactura->field(QStringLiteral("ORDC_COTIZACION")) = QStringLiteral("Q001") + numero;
            w->traiga_cotizacion();
            if (!w->grabar()) {
                std::fprintf(stderr, "order not saved: %s\n", qPrintable(cajas.texts().join(u'|')));
                std::_Exit(2);
            }
            std::printf("guardado %d\n", ++guardadas);
            std::fflush(stdout);
        }
        if (otro.joinable()) otro.join();
        if (!error_otro.empty()) {
            std::fprintf(stderr, "second user: %s\n", error_otro.c_str());
            return 2;
        }
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 2;
    }
    return 0;
}
