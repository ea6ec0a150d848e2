// Child process of the owed-posting tests: saves purchase invoices or supplier deliveries
// through the window's own save (offscreen, as user ADMIN) until it has saved <documents>
// or is killed; or, as a new session, runs the start-up's posting of what is owed.
//
//   velmora-test-posting-child <database> factura <documents> [pausa]
//   velmora-test-posting-child <database> remision <documents> [pausa]
//   velmora-test-posting-child <database> inicio
//   velmora-test-posting-child <database> comprobante factura|remision|devolucion
//
// An invoice takes a purchase order of its own, in number order from "B001" 000001 (orders
// something was invoiced from are passed over); a delivery has 10 typed lines of 1001 and
// 1002. It prints "listo" once the window is open and "guardado <n>" after its n-th save.
// With "pausa", the first save stops right after its commit, before anything that follows
// it runs: the child prints "grabada <id>" and waits to be killed. Boxes and modal windows
// are dismissed and printed on stderr. "inicio" prints "quedan <n>" with the documents
// still owed afterwards, then each box's text as "caja <text>". "comprobante" saves one
// document (a return: 3 of 1001 against a purchase invoice it writes, "0000" 9<id>) and stops
// inside its voucher step, after the voucher is made and before that step commits: it prints
// "comprobante <type> <id>" and waits to be killed. Exits 0 when done, 2 on an error.

#include "app/modulos.h"
#include "platform/fb/firebird.h"
#include "platform/kit/dialogs.h"
#include "purchase_fixture.h"
#include "support/engine_loading.h"
#include "support/engine_memory.h"
#include "purchasing/devolcomp.h"
#include "purchasing/factcomp.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/remiprov.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void diga(const QString& linea) {
    std::printf("%s\n", qPrintable(linea));
    std::fflush(stdout);
}

// The first save stops after its commit when `pausa`: the window's after-save step is
// replaced by a wait for the kill, so nothing of it runs.
void pause_tras_grabar(TMarcoMaestro& w, ds::ClientDataset* cabecera, const char* id, bool pausa) {
    if (!pausa) return;
    w.despues_de_grabar = [cabecera, id] {
        diga(QStringLiteral("grabada %1").arg(cabecera->field(QString::fromLatin1(id)).asInt()));
        for (;;) QThread::sleep(1);
    };
}

int facturas(int documentos, bool pausa) {
    fb::Database& db = fdm->Velmora;
    auto w = std::make_unique<Tffactcomp>();
    pause_tras_grabar(*w, w->CFactura, "FACO_ID", pausa);
    diga(QStringLiteral("listo"));
    for (int guardadas = 0, orden = 1; guardadas < documentos; ++orden) {
        const QString numero = QStringLiteral("%1").arg(orden, 6, 10, QChar(u'0'));
        const fb::Value facturado = db.scalar(QStringLiteral("select sum(d.ocde_facturado) from ordenes_compra o join "
                                                             "ordenes_compra_detalle d on d.ordc_id = o.ordc_id where "
                                                             "o.pref_pre = 'B001' and o.ordc_numero = ?"),
                                              {numero});
        if (facturado.isNull()) {
            std::fprintf(stderr, "no order %s\n", qPrintable(numero));
            return 2;
        }
        if (!facturado.toDecimal().isZero()) continue;
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
        w->CFactura->field(QStringLiteral("FACO_ORDEN")) = QStringLiteral("B001") + numero;
        w->salga_referencia(23);
        if (!w->grabar()) {
            std::fprintf(stderr, "invoice not saved\n");
            return 2;
        }
        diga(QStringLiteral("guardado %1").arg(++guardadas));
    }
    return 0;
}

int remisiones(int documentos, bool pausa) {
    auto w = std::make_unique<Tfremiprov>();
    pause_tras_grabar(*w, w->CFactura, "REPR_ID", pausa);
    diga(QStringLiteral("listo"));
    for (int guardadas = 0; guardadas < documentos;) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
        for (int l = 1; l <= 10; ++l) {
            w->CDetalle->append();
            w->CDetalle->field(QStringLiteral("RPVD_CODBAR")) = l % 2 ? QStringLiteral("1001") : QStringLiteral("1002");
            w->CDetalle->field(QStringLiteral("RPVD_CANT")) = l;
            w->CDetalle->field(QStringLiteral("RPVD_PRUNIT")) = 10;
            w->CDetalle->post();
        }
        if (!w->grabar()) {
            std::fprintf(stderr, "delivery not saved\n");
            return 2;
        }
        diga(QStringLiteral("guardado %1").arg(++guardadas));
    }
    return 0;
}

int devolucion() {
    fb::Database& db = fdm->Velmora;
    const int factura = int(db.scalar(QStringLiteral("select gen_id(gen_facturas_compra, 1) from rdb$database")).toInt()) + 1000;
    const QString numero = QStringLiteral("9%1").arg(factura, 5, 10, QChar(u'0'));
    db.exec(QStringLiteral("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, "
                           "faco_fecha, faco_vence, faco_numprov, faco_imptos, faco_total, faco_rtftemonto, "
                           "faco_rtfteporc) values (?, '01', '900123456', 21, '0000', ?, current_date, current_date, "
                           "'P-77', 'N', 1190, 0, 0)"),
            {factura, numero});
    db.exec(QStringLiteral("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, fcde_codbar, bode_cod, "
                           "fcde_cant, fcde_unidad, fcde_factor, fcde_devuelto, fcde_prunit, fcde_dtoporc, "
                           "fcde_ivaporc, fcde_ivamonto, fcde_total) values (?, 1, '1001', '1001', '01', 10, 'UNIDAD', "
                           "1, 0, 100, 0, 19, 190, 1190)"),
            {factura});
    auto w = std::make_unique<Tfdevolcomp>();
    w->CFactura->edit();
    w->CFactura->field(QStringLiteral("TERC_NIT")) = QStringLiteral("900123456");
    w->CFactura->field(QStringLiteral("DVCO_SIMPLIFICADO")) = QStringLiteral("S");
    // The question whether to bring the invoice's lines is answered no (unscripted).
    w->CFactura->field(QStringLiteral("DVCO_FACTURA")) = QStringLiteral("0000") + numero;
    w->CDetalle->append();
    w->CDetalle->field(QStringLiteral("DVCD_CODBAR")) = QStringLiteral("1001");
    w->CDetalle->field(QStringLiteral("DVCD_CANT")) = QStringLiteral("3");
    w->CDetalle->post();
    if (!w->grabar()) {
        std::fprintf(stderr, "return not saved\n");
        return 2;
    }
    return 0;
}

// One document saved, stopped inside its voucher step.
int comprobante(const QByteArray& clase) {
    contabilizacion::tras_comprobante = [](int tipo, int id) {
        diga(QStringLiteral("comprobante %1 %2").arg(tipo).arg(id));
        for (;;) QThread::sleep(1);
    };
    if (clase == "factura") return facturas(1, false);
    if (clase == "remision") return remisiones(1, false);
    if (clase == "devolucion") return devolucion();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Started again and again by a test: the engine's memory and library searches as in a
    // test process.
    testsupport::keepEngineMemory();
    testsupport::shortenEngineLibrarySearch();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <database> factura|remision <documents> [pausa] | <database> inicio\n", argv[0]);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString ruta = QString::fromLocal8Bit(argv[1]);
    const QByteArray modo = argv[2];
    const int documentos = argc > 3 && modo != "comprobante" ? std::atoi(argv[3]) : 0;
    const bool pausa = argc > 4 && std::strcmp(argv[4], "pausa") == 0;
    kit::dialogs::Script cajas;
    cajas.onUnscripted([](const QString& texto) { std::fprintf(stderr, "box: %s\n", qPrintable(texto)); });
    try {
        QTemporaryDir dir;
        qputenv("VELMORA_DIRECTORIO", dir.path().toLocal8Bit());
        Modulos modulos;
        compras::attach_when_free(fdm->Velmora, ruta);
        fdm->usuario = QStringLiteral("ADMIN");
        fdm->modulo = QStringLiteral("COMPRAS");
        fdm->cargue_configuracion();
        if (modo == "factura") return facturas(documentos, pausa);
        if (modo == "remision") return remisiones(documentos, pausa);
        if (modo == "comprobante" && argc > 3) return comprobante(argv[3]);
        if (modo == "inicio") {
            fdmcmp->contabilice_debidas();
            diga(QStringLiteral("quedan %1").arg(contabilizacion::debidas(fdm->Velmora).size()));
            for (const QString& t : cajas.texts()) diga(QStringLiteral("caja ") + t);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 1;
}
