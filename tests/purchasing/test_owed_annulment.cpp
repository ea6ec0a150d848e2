// A purchase document saved with its posting owed (the program ended after the save's
// commit, before the posting ran) and then annulled from its search is never posted: the
// annulment clears what was owed, the next start posts nothing of it, F11 of its
// consultation posts nothing, and the documents that take its goods afterwards bill them
// once. On the shipped demo company, through the windows, both books read back.

#include "avisos.h"
#include "debida_fixture.h"

#include "accounting/consultas_cxp.h"
#include "field_sales/puntos.h"
#include "inventory/consultas_inventario.h"
#include "masterdata/fdmter.h"
#include "purchasing/fdmcmp.h"
#include "sales/consultas_cartera.h"
#include "sales/consultas_venta.h"
#include "shell/contabilizacion.h"
#include "support/lockwait.h"

#include <QPushButton>

#include <functional>

namespace {

using namespace shelltest;

using DebidaAnuladaTest = debidas_prueba::DebidaTest;

// One kind of document left owed and annulled: its source posted at its save and the
// document itself (saved through its window, the program ended after the commit), what
// takes the same goods after the next start (`despues`), and the books the test moved after
// the start and at the end.
struct Caso {
    const char* nombre;
    int tipo;
    std::function<int(DebidaAnuladaTest&, int& fuente)> antes_y_documento;
    std::function<void(DebidaAnuladaTest&, int fuente)> despues;
    QStringList tras_inicio, al_final;
};

const Caso kCasos[] = {
    {"invoice of 1 of a delivery of 3", 21,
     [](DebidaAnuladaTest& t, int& remision) {
         remision = t.remision("3");
         return t.factura_de(remision, "1", "FV-A", true);
     },
     // The delivery invoiced whole afterwards: the supplier is owed its 3,570.00 once, less
     // the ICA withheld (0.966 per thousand of 3,000.00).
     [](DebidaAnuladaTest& t, int remision) { EXPECT_NE(t.factura_de(remision, "3", "FV-B"), 0); },
     {"14350501=3000.00", "24080501=570.00", "23359501=-3570.00"},
     {"14350501=3000.00", "24080501=570.00", "22050501=-3567.10", "23680501=-2.90"}},
    {"return of 1 of an invoice of 3", 24,
     [](DebidaAnuladaTest& t, int& factura) {
         factura = t.factura_tecleada("FV-C");
         return t.devolucion(factura, "1", true);
     },
     // Another return of that unit: it goes back once.
     [](DebidaAnuladaTest& t, int factura) { EXPECT_NE(t.devolucion(factura, "1"), 0); },
     {"14350501=3000.00", "24080501=570.00", "22050501=-3567.10", "23680501=-2.90"},
     {"14350501=2000.00", "24080501=380.00", "22050501=-2377.10", "23680501=-2.90"}},
    {"delivery of 1", 22,
     [](DebidaAnuladaTest& t, int&) { return t.remision("1", true); },
     // Another delivery of the unit: received once.
     [](DebidaAnuladaTest& t, int) { EXPECT_NE(t.remision("1"), 0); },
     {},
     {"14350501=1000.00", "24080501=190.00", "23359501=-1190.00"}},
};

TEST_F(DebidaAnuladaTest, AnAnnulledDocumentWhosePostingWasOwedIsNeverPosted) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        desde_ahora();
        int fuente = 0;
        revision(c.tipo, true);
        const int id = c.antes_y_documento(*this, fuente);
        revision(c.tipo, false);
        ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
        ASSERT_EQ(pendiente(c.tipo, id), "1/1");   // owed, its posting stored for a review
        ASSERT_EQ(lineas_vivas(c.tipo, id), "0/0");

        // A consultation opened while it is live, its F11 pressed once it is annulled.
        QPointer<TMarcoConsulta> abierta = consulta(c.tipo, id);
        ASSERT_TRUE(abierta);
        anule(c.tipo, id);
        ASSERT_EQ(uno(c.tipo == 21   ? "select faco_anulado from facturas_compra where faco_id = ?"
                      : c.tipo == 22 ? "select repr_anulado from remision_proveedor where repr_id = ?"
                                     : "select dvco_anulado from devoluciones_compras where dvco_id = ?",
                      {id}),
                  "S")
            << guion.texts().join('|').toStdString();
        EXPECT_EQ(pendiente(c.tipo, id), "0/0");   // the annulment took what was owed away

        // The next start: nothing of it is posted, nothing is told.
        const qsizetype antes_del_inicio = guion.shown().size();
        fdmcmp->contabilice_debidas();
        EXPECT_EQ(guion.texts().mid(antes_del_inicio), QStringList{});
        EXPECT_EQ(lineas_vivas(c.tipo, id), "0/0");
        EXPECT_EQ(pendiente(c.tipo, id), "0/0");
        EXPECT_EQ(libros(), c.tras_inicio);

        const qsizetype vistos = guion.shown().size();
        abierta->findChild<QPushButton*>(QStringLiteral("BContabilidad"))->click();
        EXPECT_EQ(guion.texts().mid(vistos), QStringList{"No se contabiliza un documento anulado."});
        if (abierta) abierta->done(kit::Cancelled);
        // Opened now: F11 refused by its button.
        QPointer<TMarcoConsulta> w = consulta(c.tipo, id);
        ASSERT_TRUE(w);
        auto* boton = w->findChild<QPushButton*>(QStringLiteral("BContabilidad"));
        EXPECT_FALSE(boton->isEnabled());
        boton->click();
        tecla(w->DBGridEh1, Qt::Key_F11);
        w->done(kit::Cancelled);
        EXPECT_EQ(lineas_vivas(c.tipo, id), "0/0");

        const qsizetype tras_consulta = avisos(guion).size();
        c.despues(*this, fuente);
        EXPECT_EQ(lineas_vivas(c.tipo, id), "0/0");
        EXPECT_EQ(libros(), c.al_final);
        EXPECT_EQ(avisos(guion).mid(tras_consulta), QStringList{});
    }
}

// Another user annuls an owed delivery while the start posts the one before it: the start
// posts the first, and neither posts nor names the annulled one.
TEST_F(DebidaAnuladaTest, ADocumentAnnulledWhileTheStartPostsIsNeitherPostedNorToldAsPosted) {
    revision(22, true);
    const int primera = remision("2", true);
    const int segunda = remision("1", true);
    revision(22, false);
    ASSERT_NE(primera, 0);
    ASSERT_NE(segunda, 0);
    ASSERT_EQ(pendiente(22, segunda), "1/1");
    struct Sin {
        ~Sin() { contabilizacion::tras_comprobante = nullptr; }
    } sin;
    contabilizacion::tras_comprobante = [&](int tipo, int id) {
        if (tipo != 22 || id != primera) return;
        auto otro = s.layout.attachCompany();
        otro->exec("update remision_proveedor set repr_anulado = 'S', repr_usuario = 'OTRO' where repr_id = ?", {segunda});
    };
    fdmcmp->contabilice_debidas();
    EXPECT_EQ(guion.texts(), QStringList{QStringLiteral("Se contabilizaron los documentos que habían quedado grabados sin "
                                                        "su contabilización: ") +
                                         fdm->num_documento(22, primera) + u'.'});
    EXPECT_EQ(lineas_vivas(22, primera), "3/3");
    EXPECT_EQ(lineas_vivas(22, segunda), "0/0");
    EXPECT_EQ(pendiente(22, segunda), "0/0");
    EXPECT_EQ(libros(), (QStringList{"14350501=2000.00", "24080501=380.00", "23359501=-2380.00"}));
}

// The consultations of other kinds that keep "F11:Contabilidad" for an annulled document
// (its voucher): a sales invoice, a customer's and a supplier's application, an assembly
// and a points redemption, each annulled and without a voucher, are not posted by it.
TEST_F(DebidaAnuladaTest, NoConsultationPostsAnAnnulledDocument) {
    struct Caso {
        int tipo;
        const char* entrega;   // the id's hand-off field; none: Tfdmter.redencion_elegida
        std::function<kit::Window*()> ventana;
        const char *boton, *tabla, *id, *anulado;
    };
    const Caso casos[] = {
        {31, "Tfdmfact.id_factura", [] { return new Tfconsfactventa; }, "BContabilidad", "facturas", "fact_id",
         "fact_anulado"},
        {43, "Tfdmcar.id_aplicacion", [] { return new TfconsaplicaCar; }, "BContabilidad", "aplicacion_cliente", "apcl_id",
         "apcl_anulado"},
        {53, "Tfdmcxp.id_aplicacion", [] { return new Tfconsaplicacxp; }, "BContabilidad", "aplicacion_provedor", "appr_id",
         "appr_anulado"},
        {15, "TfdmInv.id_ensamble", [] { return new Tfedtensambles; }, "BContabilidad", "ensambles", "ensa_id",
         "ensa_anulado"},
        {81, nullptr, [] { return new Tfconsrediptos; }, "SpeedButton3", "puntos_redencion", "ptre_id", "ptre_anulado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The demo's posted document of the kind, annulled and its voucher gone.
        const int id = db.scalar(QStringLiteral("select min(e.enco_idref) from comprobante_encabezado e join %1 d on "
                                                "d.%2 = e.enco_idref where e.enco_tiporef = ?")
                                     .arg(QLatin1String(c.tabla), QLatin1String(c.id)),
                                 {c.tipo})
                           .toInt();
        ASSERT_NE(id, 0);
        db.exec(QStringLiteral("update %1 set %2 = 'S' where %3 = ?").arg(QLatin1String(c.tabla), QLatin1String(c.anulado),
                                                                          QLatin1String(c.id)),
                {id});
        db.exec("delete from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?", {c.tipo, id});
        QString* entrega = c.entrega ? campos_id::campo(QString::fromLatin1(c.entrega)) : &fdmter->redencion_elegida;
        ASSERT_TRUE(entrega);
        *entrega = QString::number(id);
        QPointer<kit::Window> w = c.ventana();
        abra_ventana(s, w);
        ASSERT_TRUE(w) << guion.texts().join('|').toStdString();
        auto* boton = w->findChild<QPushButton*>(QString::fromLatin1(c.boton));
        ASSERT_TRUE(boton);
        ASSERT_TRUE(boton->isEnabled());
        const qsizetype vistos = guion.shown().size();
        boton->click();
        EXPECT_EQ(guion.texts().mid(vistos), QStringList{"No se contabiliza un documento anulado."});
        EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?", {c.tipo, id}),
                  "0");
        if (w) w->done(kit::Cancelled);
    }
}

// The start's voucher step holds an owed delivery's row while it posts the delivery; an
// annulment meeting it waits, then goes through once that posting has committed, and takes
// the voucher just made away: no live voucher, no owed row, no engine text.
TEST_F(DebidaAnuladaTest, AnAnnulmentMeetingTheStartsPostingWaitsForItAndTakesItsVoucherAway) {
    revision(22, true);
    const int id = remision("1", true);
    revision(22, false);
    ASSERT_NE(id, 0);
    const int interfaz = db.scalar("select interfaz from interfaz_documento(22, (select pref_pre from remision_proveedor "
                                   "where repr_id = ?), null, null)",
                                   {id})
                             .toInt();
    // A: the start's step on the delivery, its commit held.
    auto a = s.layout.attachCompany();
    fb::Transaction ta(*a);
    ASSERT_FALSE(a->scalar(ta, "select codb_iddoc from contabilizacion_debida where codb_tipodoc = 22 and codb_iddoc = ? "
                               "with lock", {id}).isNull());
    a->exec(ta, "execute procedure poste_documento(22, ?, ?)", {id, interfaz});
    ASSERT_EQ(a->scalar(ta, "select count(*) from comprobante_encabezado where enco_tiporef = 22 and enco_idref = ?", {id})
                  .toInt(),
              1);
    a->exec(ta, "delete from contabilizacion_debida where codb_tipodoc = 22 and codb_iddoc = ?", {id});
    // B: the annulment.
    const auto anule_b = [id](fb::Database& b, fb::Transaction& tr) {
        b.exec(tr, "update remision_proveedor set repr_anulado = 'S' where repr_id = ?", {id});
    };
    const testsupport::LockWaitResult r = testsupport::whileAHolds(
        s.layout.companyPath(), [&] { return s.layout.attachCompany(); }, anule_b, [&] { ta.commit(); });
    EXPECT_TRUE(r.bWaited);
    EXPECT_EQ(r.errorB, QString());
    EXPECT_EQ(uno("select repr_anulado from remision_proveedor where repr_id = ?", {id}), "S");
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 22 and enco_idref = ?", {id}), "1");
    EXPECT_EQ(lineas_vivas(22, id), "0/0");
    EXPECT_EQ(pendiente(22, id), "0/0");
    EXPECT_EQ(libros(), QStringList{});
}

} // namespace
