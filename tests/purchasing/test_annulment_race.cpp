// Two users at once on one source document: one saves a document that takes from it, the
// other annuls it. Each pair of a destination type and its source type meets in both
// orders, at a fixed interleaving (tests/support/lockwait.h):
//   (a) the save has written and checked everything and holds its transaction open; the
//       annulment runs through the search windows' protocol (anulacion::anule, its
//       question answered by the dialog script) on the session's own connection and must
//       wait for the save; the save commits; the annulment is refused as a used document;
//   (b) the annulment has written its flag under its lock (anulacion::escriba, the
//       protocol's transaction) and holds; the save runs on another connection and must
//       wait for it; the annulment commits; the save is refused ("… ya fue anulada por
//       otro usuario.").
// The saves are written as the capture windows write them (header, then lines naming
// their source line, one transaction; a return checked by REVISE_DEVOLUCION as its window
// does), through the schema's own triggers. Either way exactly one of the two is stored,
// and stock and the source's taken quantities agree with the live documents.
// Then a return's application against its invoice in payables racing another settlement
// of that invoice, and the sentence a lost lock race gets.

#include "purchase_fixture.h"
#include "save_fixture.h"
#include "sesion.h"
#include "support/demo_documents.h"
#include "support/lockwait.h"

#include "purchasing/anulacion.h"
#include "purchasing/aplicacion_devolucion.h"
#include "shell/en_curso.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QDate>

#include <tuple>

namespace {

using namespace shelltest;
using anulacion::Hecho;

QString L8(const char* s) { return QString::fromUtf8(s); }

struct Par {
    const char* nombre;
    int fuente, destino;
    const char* noun;        // how the save's refusal names the source
    bool uso_con_numero;     // the annulment's refusal names the using document's number too
    const char* afectar;     // COMPRAS / FACTURAS "AFECTAR INVENTARIO CON LA FACTURA"
    int stock_ambos;         // units in stock when both the source and the save stand
};

// The source is 10 units of 1001; the save takes 4 of them.
const Par kPares[] = {
    {"invoice of an order", 23, 21, "La orden", false, "SI", 4},
    {"invoice of a delivery", 22, 21, "La remisión", false, "SI", 10},
    {"delivery of an order", 23, 22, "La orden", false, "SI", 4},
    {"delivery of an invoice", 21, 22, "La factura", false, "NO", 4},
    {"order of a quotation", 25, 23, "La cotización", false, "SI", 0},
    {"return of an invoice", 21, 24, "La factura", true, "SI", 6},
    {"return of a delivery", 22, 24, "La remisión", true, "SI", 6},
};

anulacion::Clase clase(int tipo) {
    switch (tipo) {
    case 21: return anulacion::factura_compra(false);
    case 22: return anulacion::remision_proveedor(false);
    case 23: return anulacion::orden_compra();
    default: return anulacion::cotizacion();
    }
}

struct CarreraTest : WindowTest {
    static constexpr int kFuente = 9;
    fb::Database& db() { return s.dm->Velmora; }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db().scalar(sql, p).toString(); }
    QString ruta() const { return s.layout.companyPath(); }

    void SetUp() override {
        WindowTest::SetUp();
        for (int tipo : {21, 22, 23, 24, 25})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'S', 'N') "
                      "matching (tido_cod, pref_pre)",
                      {tipo});
        s.principal->administrador = false;
    }
    void afectar(const char* valor) {
        db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                  "('COMPRAS', 'FACTURAS', 'AFECTAR INVENTARIO CON LA FACTURA', ?) "
                  "matching (conf_modulo, conf_categoria, conf_propiedad)",
                  {QString::fromLatin1(valor)});
    }
    // The source document, committed: 10 units of 1001 at 100.00. Returns its line's key.
    int fuente(int tipo) {
        compras::inserte(db(), compras::Cabecera{tipo, kFuente, QStringLiteral("000009"), 0, QStringLiteral("0001"),
                                                 QStringLiteral("01"), QStringLiteral("900123456")});
        if (tipo == 21) db().exec("update facturas_compra set faco_total = 1000 where faco_id = ?", {kFuente});
        if (tipo == 22) db().exec("update remision_proveedor set repr_total = 1000, repr_aprobado = 'S' where repr_id = ?", {kFuente});
        if (tipo == 23) db().exec("update ordenes_compra set ordc_aprobado = 'S', ordc_validez = 30 where ordc_id = ?", {kFuente});
        return compras::inserte(db(), compras::Linea{tipo, kFuente, 1, QStringLiteral("1001"), QStringLiteral("01"), Decimal(10),
                                                     QStringLiteral("UNIDAD"), Decimal(1), Decimal(100)});
    }
    // The save of `p.destino` taking 4 units of the source's line, as its window writes it
    // (a run read beforehand for the types that cross one).
    testsupport::LockWork guardado(const Par& p, int linea) {
        const int run = p.destino == 24 ? 0 : compras::corrida(db(), p.destino, {{p.fuente, kFuente}});
        return [=](fb::Database& d, fb::Transaction& tr) {
            const int id = compras::nuevo_id(d, p.destino, &tr);
            if (p.destino == 24) {
                d.exec(tr, QStringLiteral("insert into devoluciones_compras (dvco_id, terc_nit, pref_pre, bode_cod, dvco_numero, "
                                          "dvco_fecha, dvco_total, %1) values (?, '900123456', '0001', '01', '000001', "
                                          "current_date, 400, ?)")
                               .arg(p.fuente == 21 ? QStringLiteral("dvco_factid") : QStringLiteral("dvco_remid")),
                       {id, kFuente});
                compras::inserte(d, compras::Linea{24, id, 1, QStringLiteral("1001"), QStringLiteral("01"), Decimal(4),
                                                   QStringLiteral("UNIDAD"), Decimal(1), Decimal(100), 0, 0, linea},
                                 &tr);
                d.exec(tr, QStringLiteral("execute procedure revise_devolucion(?)"), {id});
                return;
            }
            compras::inserte(d, compras::Cabecera{p.destino, id, QStringLiteral("000001"), run, QStringLiteral("0001"),
                                                  QStringLiteral("01"), QStringLiteral("900123456")},
                             &tr);
            compras::inserte(d, compras::Linea{p.destino, id, 1, QStringLiteral("1001"), QStringLiteral("01"), Decimal(4),
                                               QStringLiteral("UNIDAD"), Decimal(1), Decimal(100), p.fuente, kFuente, linea},
                             &tr);
        };
    }
    QString anulada() {
        const compras::Tipo& t = compras::tipo(fuente_actual_);
        return uno(QStringLiteral("select %1 from %2 where %3 = ?").arg(L8(t.anulado), L8(t.cabecera), L8(t.id)), {kFuente});
    }
    int guardados(int destino) {
        const compras::Tipo& t = compras::tipo(destino);
        return int(db().scalar(QStringLiteral("select count(*) from %1 where %2 > 0 and %3 = 'N'")
                                   .arg(L8(t.cabecera), L8(t.id), L8(t.anulado)))
                       .toInt());
    }
    // What every destination type took of the source's line, in base units.
    Decimal tomado(int tipo, int linea) {
        const char* sql = tipo == 21 ? "select fcde_remisionado + fcde_devuelto from facturas_compras_detalle where fcde_id = ?"
                        : tipo == 22 ? "select rpvd_facturado + rpvd_devuelto from remision_proveedor_det where rpvd_id = ?"
                        : tipo == 23 ? "select ocde_facturado + ocde_remisionado from ordenes_compra_detalle where ocde_id = ?"
                                     : "select cprd_facturado + cprd_remisionado + cprd_ordenado from cotizaciones_proveedor_det "
                                       "where cprd_id = ?";
        return db().scalar(L8(sql), {linea}).toDecimal();
    }
    // Ledger rows of a purchase document that is not live (annulled, or never stored).
    int filas_sin_documento() {
        return int(db().scalar(L8("select count(*) from movimiento_articulo m where "
                                  "(m.mvar_tipodoc = 21 and not exists (select 1 from facturas_compra f "
                                  "   where f.faco_id = m.mvar_idref and f.faco_anulado = 'N')) "
                                  "or (m.mvar_tipodoc = 22 and not exists (select 1 from remision_proveedor r "
                                  "   where r.repr_id = m.mvar_idref and r.repr_anulado = 'N')) "
                                  "or (m.mvar_tipodoc = 24 and not exists (select 1 from devoluciones_compras d "
                                  "   where d.dvco_id = m.mvar_idref and d.dvco_anulado = 'N'))"))
                       .toInt());
    }
    // Units of 1001 the test's documents (series 0001) moved.
    Decimal stock() {
        return db().scalar(L8("select coalesce(sum(m.mvar_cant), 0) from movimiento_articulo m where m.arti_cod = '1001' and ("
                              "(m.mvar_tipodoc = 21 and m.mvar_idref in (select faco_id from facturas_compra where pref_pre = '0001')) "
                              "or (m.mvar_tipodoc = 22 and m.mvar_idref in (select repr_id from remision_proveedor where pref_pre = '0001')) "
                              "or (m.mvar_tipodoc = 24 and m.mvar_idref in (select dvco_id from devoluciones_compras where pref_pre = '0001')))"))
            .toDecimal();
    }
    // A clean start for each pair: the demo's documents and the test's earlier ones gone
    // (returns before what they return, destinations before their sources).
    void limpie(const Par& p) {
        testsupport::removeDemoPurchaseDocuments(db());
        for (const char* t : {"devoluciones_compras", "facturas_compra", "remision_proveedor", "ordenes_compra",
                              "cotizacion_proveedor", "facturas_compra", "remision_proveedor"})
            db().exec(QStringLiteral("delete from %1 where pref_pre = '0001'").arg(L8(t)));
        fuente_actual_ = p.fuente;
        afectar(p.afectar);
    }
    int fuente_actual_ = 0;
};

// (a) The save holds its transaction after its checks; the annulment, through the search
// windows' protocol on the session's connection, waits for it and then finds the source
// used.
TEST_F(CarreraTest, AnAnnulmentAfterAnUncommittedSaveWaitsAndIsRefusedAsUsed) {
    for (const Par& p : kPares) {
        SCOPED_TRACE(p.nombre);
        limpie(p);
        const int linea = fuente(p.fuente);
        const auto guarda = guardado(p, linea);
        auto dbA = s.layout.attachCompany();
        fb::Transaction trA(*dbA);
        guarda(*dbA, trA);
        guion.yes();
        const int cajas = int(guion.texts().size());
        Hecho hecho = Hecho::Anulado;
        const testsupport::LockWaitResult r = testsupport::whileBRunsHere(
            ruta(),
            [&] { hecho = anulacion::anule(clase(p.fuente), {kFuente, QStringLiteral("0001"), QStringLiteral("000009"), QStringLiteral("N")}, {}); },
            [&] { trA.commit(); });
        EXPECT_TRUE(r.bWaited) << "the annulment did not wait for the save";
        EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
        EXPECT_EQ(hecho, Hecho::Nada);
        EXPECT_EQ(anulada(), "N");
        EXPECT_EQ(guardados(p.destino), 1);
        const QStringList textos = guion.texts();
        if (clase(p.fuente).sustantivo_uso.isEmpty()) {
            EXPECT_EQ(textos.size(), cajas + 1);   // the question; a used order or quotation is left silently
        } else {
            EXPECT_EQ(textos.size(), cajas + 2);
            QString esperado = L8("No se puede anular la ") + clase(p.fuente).sustantivo_uso + L8(" ya que fue utilizada en: ") +
                               uno(QStringLiteral("select tido_nomlargo from tipo_documento where tido_cod = ?"), {p.destino});
            if (p.uso_con_numero) esperado += QStringLiteral(" 0001000001");
            if (textos.size() == cajas + 2) EXPECT_EQ(textos.last(), esperado);
        }
        EXPECT_EQ(tomado(p.fuente, linea), Decimal(4));
        EXPECT_EQ(filas_sin_documento(), 0);
        EXPECT_EQ(stock(), Decimal(p.stock_ambos));
    }
}

// (b) The annulment holds its lock with its flag written; the save, on another
// connection, waits for it and is then refused naming the source; nothing of it stays.
TEST_F(CarreraTest, ASaveAfterAnUncommittedAnnulmentWaitsAndIsRefusedNamingTheSource) {
    for (const Par& p : kPares) {
        SCOPED_TRACE(p.nombre);
        limpie(p);
        const int linea = fuente(p.fuente);
        const auto guarda = guardado(p, linea);
        fb::Transaction trA(db());
        const anulacion::Escritura e = anulacion::escriba(
            trA, clase(p.fuente), {kFuente, QStringLiteral("0001"), QStringLiteral("000009"), QStringLiteral("N")}, Hecho::Anulado,
            QStringLiteral("ADMIN"));
        ASSERT_TRUE(e.hecha) << e.rechazo.toStdString();
        const testsupport::LockWaitResult r =
            testsupport::whileAHolds(ruta(), [&] { return s.layout.attachCompany(); }, guarda, [&] { trA.commit(); });
        EXPECT_TRUE(r.bWaited) << "the save did not wait for the annulment";
        EXPECT_TRUE(r.errorB.contains(L8(p.noun) + L8(" 0001000009 ya fue anulada por otro usuario."))) << r.errorB.toStdString();
        EXPECT_EQ(anulada(), "S");
        EXPECT_EQ(guardados(p.destino), 0);
        EXPECT_EQ(tomado(p.fuente, linea), Decimal(0));
        EXPECT_EQ(filas_sin_documento(), 0);
        EXPECT_EQ(stock(), Decimal(0));
        // A second annulment from a list read before the first: refused, nothing written again.
        fb::Transaction otra(db());
        const anulacion::Escritura e2 = anulacion::escriba(
            otra, clase(p.fuente), {kFuente, QStringLiteral("0001"), QStringLiteral("000009"), QStringLiteral("N")},
            Hecho::Anulado, QStringLiteral("ADMIN"));
        otra.rollback();
        EXPECT_FALSE(e2.hecha);
        EXPECT_EQ(e2.rechazo, L8("Otro usuario ya anuló la ") + clase(p.fuente).sustantivo + L8("0001000009."));
    }
}

// The return's application against its invoice in payables while another application of
// that invoice holds its transaction: the invoice's balance of 1,000.00 covers one of the
// two 600.00 applications. The second waits for the first, reads
// the balance again under the invoice's lock and stores nothing; the balance never goes
// below zero.
TEST_F(CarreraTest, AReturnsApplicationWaitsForAnotherAndIsRefusedWhenTheBalanceNoLongerCoversIt) {
    limpie(kPares[5]);
    db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
              "values (53, '0001', 'S', 'N', '000001') matching (tido_cod, pref_pre)");
    const int linea = fuente(21);
    auto devolucion = [&](int id) {
        db().exec("insert into devoluciones_compras (dvco_id, terc_nit, pref_pre, bode_cod, dvco_numero, dvco_fecha, "
                  "dvco_total, dvco_factid) values (?, '900123456', '0001', '01', ?, current_date, 100, ?)",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), kFuente});
        compras::inserte(db(), compras::Linea{24, id, 1, QStringLiteral("1001"), QStringLiteral("01"), Decimal(1),
                                               QStringLiteral("UNIDAD"), Decimal(1), Decimal(100), 0, 0, linea});
    };
    devolucion(61);
    devolucion(62);
    const Decimal saldo = db().scalar(L8("select saldo from saldo_doc_cxpagar(21, ?, null, 0)"), {kFuente}).toDecimal();
    ASSERT_EQ(saldo, Decimal(1000));
    // The other user's application of return 62: 600.00 of the invoice, written as the
    // return window writes one, not yet committed.
    auto dbA = s.layout.attachCompany();
    fb::Transaction trA(*dbA);
    const int otra = int(dbA->scalar(trA, L8("execute procedure cambie_id_apliprov")).toInt());
    dbA->exec(trA, L8("insert into aplicacion_provedor (appr_id, tido_cod, pref_pre, appr_numero, terc_nit, appr_fecha, "
                      "appr_anulado) values (?, 53, '0001', '000001', '900123456', current_date, 'N')"),
              {otra});
    for (const auto& [item, tipo, id, valor] : {std::tuple{1, 24, 62, -600}, std::tuple{2, 21, kFuente, 600}})
        dbA->exec(trA, L8("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, "
                          "appd_aplicado, appd_anulado) values (?, ?, ?, ?, ?, 'N')"),
                  {otra, item, tipo, id, valor});

    aplicacion_devolucion::Devolucion d;
    d.id = 61;
    d.prefijo = QStringLiteral("0001");
    d.numero = QStringLiteral("000061");
    d.nit = QStringLiteral("900123456");
    d.fecha = QDate::currentDate();
    d.factura = QStringLiteral("0001000009");
    d.factid = kFuente;
    d.total = Decimal(600);
    aplicacion_devolucion::Resultado resultado = aplicacion_devolucion::Resultado::Aplicada;
    const testsupport::LockWaitResult r = testsupport::whileBRunsHere(
        ruta(), [&] { resultado = aplicacion_devolucion::aplique(d); }, [&] { trA.commit(); });
    EXPECT_TRUE(r.bWaited) << "the application did not wait for the other one";
    EXPECT_TRUE(r.errorB.isEmpty()) << r.errorB.toStdString();
    EXPECT_EQ(resultado, aplicacion_devolucion::Resultado::Insuficiente);
    ASSERT_FALSE(guion.texts().isEmpty());
    EXPECT_EQ(guion.texts().last(), aplicacion_devolucion::kInsuficiente);
    EXPECT_EQ(uno(L8("select count(*) from aplicacion_proveedor_detalle where appd_tipodoc = 24 and appd_iddoc = 61")), "0");
    EXPECT_EQ(db().scalar(L8("select saldo from saldo_doc_cxpagar(21, ?, null, 0)"), {kFuente}).toDecimal(),
              saldo - Decimal(600));
}

// A lock race lost anywhere the database's own checks do not name it reaches the user as a
// Spanish sentence naming what was being done, never as the engine's text.
TEST_F(CarreraTest, ALostLockRaceIsToldInSpanishNamingTheOperation) {
    const fb::Error conflicto(fb::ErrorKind::UpdateConflict, 335544336, -913,
                              L8("deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 2140"));
    {
        const en_curso::Operacion operacion(L8("anular la remisión 0001000009"));
        s.dm->ENoManejada(nullptr, conflicto);
    }
    EXPECT_EQ(guion.texts().last(), L8("No se pudo anular la remisión 0001000009: otro usuario modificaba los mismos datos "
                                       "al mismo tiempo. No se guardó nada; vuelva a intentarlo."));
    s.dm->ENoManejada(nullptr, conflicto);
    EXPECT_EQ(guion.texts().last(),
              L8("Otro usuario modificaba los mismos datos al mismo tiempo. No se guardó nada; vuelva a intentarlo."));
}

// The invoice window itself: an invoice of a delivery saved with F2 while another user's
// annulment of that delivery holds its lock. The save waits for it and is refused in the
// window's box naming the delivery; nothing of it is stored (no invoice, no posting, the
// delivery's line not taken) and the invoice stays on screen as it was.
struct VentanaCarreraTest : factcomptest::GuardadoTest {};

TEST_F(VentanaCarreraTest, AnInvoiceOfADeliveryAnnulledWhileItSavesIsRefusedInItsBoxAndKeepsItsLines) {
    db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (22, '0001', 'S', 'N') "
            "matching (tido_cod, pref_pre)");
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
            "repr_aprobado, repr_anulado) values (9, '900123456', 22, '0001', '01', '000009', current_date - 1, 'S', 'N')");
    db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, rpvd_factor, "
            "rpvd_prunit, rpvd_codbar) values (9, 1, '1001', '01', 10, 'UNIDAD', 1, 100, '1001')");
    ventanas::registre("Tfimprfacturac", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    h(w, "FACO_REMISION") = "0001000009";
    w->salga_referencia(22);
    ASSERT_EQ(w->CDetalle->rowCount(), 1);

    auto dbA = s.layout.attachCompany();
    fb::Transaction trA(*dbA);
    ASSERT_TRUE(anulacion::escriba(trA, anulacion::remision_proveedor(false),
                                   {9, QStringLiteral("0001"), QStringLiteral("000009"), QStringLiteral("N")}, Hecho::Anulado,
                                   QStringLiteral("OTRO"))
                    .hecha);
    const qsizetype antes = guion.shown().size();
    const testsupport::LockWaitResult r = testsupport::whileBRunsHere(
        s.layout.companyPath(), [&] { tecla(w->DBGridEh1, Qt::Key_F2); }, [&] { trA.commit(); });
    ventanas::retire("Tfimprfacturac");
    EXPECT_TRUE(r.bWaited) << "the save did not wait for the annulment";
    EXPECT_EQ(guion.texts().mid(antes), QStringList{L8("La remisión 0001000009 ya fue anulada por otro usuario.")});
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(texto(w, "FACO_REMISION"), "0001000009");
    const int id = int(h(w, "FACO_ID").asInt());
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id <> 0 and pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(uno("select count(*) from contabilizacion where cntb_tiporef = 21 and cntb_idref = ?", {id}), "0");
    EXPECT_EQ(db.scalar("select rpvd_facturado from remision_proveedor_det where repr_id = 9").toDecimal(), Decimal());
    EXPECT_EQ(uno("select repr_anulado from remision_proveedor where repr_id = 9"), "S");
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 22 and mvar_idref = 9"), "0");
    w->done(kit::Cancelled);
}

} // namespace
