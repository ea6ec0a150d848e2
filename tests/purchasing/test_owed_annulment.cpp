// A purchase document saved with its posting owed (the program ended after the save's
// commit, before the posting ran) and then annulled from its search is never posted: the
// annulment clears what was owed, the next start posts nothing of it, F11 of its
// consultation posts nothing, and the documents that take its goods afterwards bill them
// once. On the shipped demo company, through the windows, both books read back.

#include "avisos.h"
#include "sesion.h"

#include "accounting/consultas_cxp.h"
#include "field_sales/puntos.h"
#include "inventory/consultas_inventario.h"
#include "masterdata/fdmter.h"
#include "purchasing/buscdevolucion.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscremision.h"
#include "purchasing/consultas_compra.h"
#include "purchasing/devolcomp.h"
#include "purchasing/factcomp.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/remiprov.h"
#include "sales/consultas_cartera.h"
#include "sales/consultas_venta.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "support/lockwait.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <map>

namespace {

using namespace shelltest;

struct DebidaAnuladaTest : WindowTest {
    DebidaAnuladaTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;

    // Inventory, VAT, payables, goods received and the supplier's ICA withholding: what the
    // documents post to.
    static constexpr const char* kCuentas[] = {"14350501", "24080501", "22050501", "23359501", "23680501"};
    std::map<QString, Decimal> inicial;

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        desde_ahora();
    }
    // The books as they stand become what libros() tells the moves from.
    void desde_ahora() {
        for (const char* c : kCuentas)
            for (bool niif : {false, true}) inicial[QString::number(niif) + QString::fromLatin1(c)] = saldo(niif, c);
    }

    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(sql), p).toString(); }

    // An account's balance over every voucher; in the NIIF book, that of its equivalence.
    Decimal saldo(bool niif, const char* cuenta) {
        return db
            .scalar(niif ? "select coalesce(sum(d.code_debito - d.code_credito), 0) from comprobante_detalle_niif d "
                           "join cuentas c on c.cuen_eqniif = d.cuen_cod where c.cuen_cod = ?"
                         : "select coalesce(sum(code_debito - code_credito), 0) from comprobante_detalle where cuen_cod = ?",
                    {QString::fromLatin1(cuenta)})
            .toDecimal();
    }
    // What the test moved on the accounts, "account=amount"; the NIIF book moved the same.
    QStringList libros() {
        QStringList local, niif;
        for (const char* c : kCuentas) {
            const Decimal l = saldo(false, c) - inicial[QStringLiteral("0") + QString::fromLatin1(c)];
            const Decimal n = saldo(true, c) - inicial[QStringLiteral("1") + QString::fromLatin1(c)];
            if (!l.isZero()) local << QString::fromLatin1(c) + u'=' + l.toString(2);
            if (!n.isZero()) niif << QString::fromLatin1(c) + u'=' + n.toString(2);
        }
        EXPECT_EQ(niif, local) << "NIIF book";
        return local;
    }

    // The interfaces of `tipo` ask for a review of each posting: a save then stores its
    // posting and its owed row for the steps after its commit.
    void revision(int tipo, bool si) {
        db.exec("update interfaz_compras set inco_confirmar = ? where tido_cod = ?", {QString::fromLatin1(si ? "S" : "N"), tipo});
    }

    template <class W>
    static ds::Field& h(W* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    // F2 on the capture of `tabla` (`id`, `numero` its columns); `termina`: the program ends
    // right after the save's commit, as a killed one does: nothing after the commit runs and
    // the window goes without closing (what the session keeps in memory of that save's
    // posting, the next start's step never reads). The id saved.
    template <class W>
    int grabe(QPointer<W> w, const char* tabla, const char* id, const char* numero, bool termina) {
        const QString guardado = h(w.data(), "PREF_PRE").asString() + h(w.data(), numero).asString();
        if (termina) w->despues_de_grabar = [] {};
        tecla(w->DBGridEh1, Qt::Key_F2);
        if (!termina) {
            w->done(kit::Cancelled);
        } else {
            QWidget* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            w->blockSignals(true);
            delete (marco ? marco : static_cast<QWidget*>(w.data()));
        }
        return db.scalar(QStringLiteral("select max(%1) from %2 where %1 <> 0 and pref_pre || %3 = ?")
                             .arg(QLatin1String(id), QLatin1String(tabla), QLatin1String(numero)),
                         {guardado})
            .toInt();
    }

    // A delivery of `cantidad` units of 1001 at 1,000.00, saved and approved.
    int remision(const char* cantidad, bool termina = false) {
        auto w = abra(s, new Tfremiprov);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QStringLiteral("900123456");
        w->CDetalle->append();
        w->CDetalle->field("RPVD_CODBAR") = QStringLiteral("1001");
        w->CDetalle->field("RPVD_CANT") = QString::fromLatin1(cantidad);
        w->CDetalle->field("RPVD_PRUNIT") = QStringLiteral("1000");
        w->CDetalle->post();
        const int id = grabe(w, "remision_proveedor", "REPR_ID", "REPR_NUMERO", termina);
        db.exec("update remision_proveedor set repr_aprobado = 'S' where repr_id = ?", {id});
        return id;
    }
    // An invoice of `cantidad` units of delivery `remision`, fetched by its number.
    int factura_de(int remision, const char* cantidad, const char* numprov, bool termina = false) {
        auto w = abra(s, new Tffactcomp);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QStringLiteral("900123456");
        h(w.data(), "FACO_NUMPROV") = QString::fromLatin1(numprov);
        h(w.data(), "FACO_REMISION") = uno("select pref_pre || repr_numero from remision_proveedor where repr_id = ?", {remision});
        w->salga_referencia(22);
        if (w->CDetalle->rowCount() != 1) return 0;
        w->CDetalle->edit();
        w->CDetalle->field("FCDE_CANT") = QString::fromLatin1(cantidad);
        w->CDetalle->post();
        return grabe(w, "facturas_compra", "FACO_ID", "FACO_NUMERO", termina);
    }
    // An invoice of 1001 x 3 at 1,000.00 typed.
    int factura_tecleada(const char* numprov) {
        auto w = abra(s, new Tffactcomp);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QStringLiteral("900123456");
        h(w.data(), "FACO_NUMPROV") = QString::fromLatin1(numprov);
        w->CDetalle->append();
        w->CDetalle->field("FCDE_CODBAR") = QStringLiteral("1001");
        w->CDetalle->field("FCDE_CANT") = QStringLiteral("3");
        w->CDetalle->field("FCDE_PRUNIT") = QStringLiteral("1000");
        w->CDetalle->post();
        return grabe(w, "facturas_compra", "FACO_ID", "FACO_NUMERO", false);
    }
    // A return of `cantidad` units against invoice `factura`, its line fetched.
    int devolucion(int factura, const char* cantidad, bool termina = false) {
        auto w = abra(s, new Tfdevolcomp);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QStringLiteral("900123456");
        guion.yes();   // the invoice's lines
        guion.yes();   // of every warehouse
        h(w.data(), "DVCO_FACTURA") = uno("select pref_pre || faco_numero from facturas_compra where faco_id = ?", {factura});
        if (w->CDetalle->rowCount() != 1) return 0;
        w->CDetalle->edit();
        w->CDetalle->field("DVCD_CANT") = QString::fromLatin1(cantidad);
        w->CDetalle->post();
        return grabe(w, "devoluciones_compras", "DVCO_ID", "DVCO_NUMERO", termina);
    }

    // The document annulled from its search window, F3 and Yes.
    void anule(int tipo, int id) {
        QPointer<TMarcoBuscaCompra> w;
        if (tipo == 21) w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscfactura));
        else if (tipo == 22) w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscremision));
        else w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscdevolucion));
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(id)));
        guion.yes();
        tecla(w->DBGridEh1, Qt::Key_F3);
        if (w) w->done(kit::Cancelled);
    }
    // The consultation of the document, as its search opens it.
    QPointer<TMarcoConsulta> consulta(int tipo, int id) {
        const char* entrega = tipo == 21 ? "Tfdmfact.id_factura" : tipo == 22 ? "Tfdmfact.id_remision" : "Tfdmfact.id_devolucion";
        *campos_id::campo(QString::fromLatin1(entrega)) = QString::number(id);
        if (tipo == 21) return abra(s, static_cast<TMarcoConsulta*>(new Tfconsfactcomp));
        if (tipo == 22) return abra(s, static_cast<TMarcoConsulta*>(new Tfconsremiprov));
        return abra(s, static_cast<TMarcoConsulta*>(new Tfconsdevolcomp));
    }

    // Lines of the document's live vouchers in each book, "local/NIIF".
    QString lineas_vivas(int tipo, int id) {
        const char* sql = "select count(*) from %1 d join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                          "where e.enco_tiporef = ? and e.enco_idref = ? and coalesce(e.enco_anulado, 'N') <> 'S'";
        return db.scalar(QString::fromLatin1(sql).arg(QLatin1String("comprobante_detalle")), {tipo, id}).toString() + u'/' +
               db.scalar(QString::fromLatin1(sql).arg(QLatin1String("comprobante_detalle_niif")), {tipo, id}).toString();
    }
    // The owed row and the provisional postings not made into a voucher, "owed/postings".
    QString pendiente(int tipo, int id) {
        return uno("select count(*) from contabilizacion_debida where codb_tipodoc = ? and codb_iddoc = ?", {tipo, id}) + u'/' +
               uno("select count(*) from contabilizacion where cntb_tiporef = ? and cntb_idref = ? and cntb_procesado = 'N'",
                   {tipo, id});
    }
};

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
