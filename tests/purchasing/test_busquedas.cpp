// The purchase invoice, order and quotation searches offscreen: search text bound and compared
// upper-cased from the typed value on or anywhere, the three orderings, the branch's
// prefixes, the reason panel of annulments, rights that close the search, approval,
// state panel, print by its button only, and the hand-offs.

#include "sesion.h"
#include "support/testdb.h"

#include "platform/grid/grid.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscpedido.h"
#include "purchasing/buscremision.h"
#include "purchasing/busccotizaci.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QEvent>
#include <QDate>
#include <QPointer>

namespace {

using namespace shelltest;

struct BusquedaTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db().scalar(QString::fromUtf8(sql), p).toString(); }
    QDate dia(int atras) const { return QDate::currentDate().addDays(-atras); }

    void SetUp() override {
        WindowTest::SetUp();
        // The window lists the test's documents: the demo's own purchases are taken away.
        testsupport::removeDemoPurchaseDocuments(s.dm->Velmora);
        s.principal->administrador = false;
        for (auto [tipo, prefijo, sucursal] : {std::tuple{21, "0001", 0}, {21, "B3", 3}, {21, "B5", 5}, {23, "0001", 0}})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, sucu_id) "
                      "values (?, ?, 'S', 'N', ?) matching (tido_cod, pref_pre)",
                      {tipo, QString::fromLatin1(prefijo), sucursal});
        for (auto [nit, nombre] : {std::pair{"801A", "ACME ltda"}, {"802A", "zeta o'brien 50%"}, {"803A", "Beta"},
                                   {"804A", "Sur acme"}})
            db().exec("insert into terceros (terc_nit, terc_nom, terc_prov) values (?, ?, 'S')",
                      {QString::fromLatin1(nit), QString::fromLatin1(nombre)});
    }
    void TearDown() override {
        s.dm->sucursal = 0;
        WindowTest::TearDown();
    }
    void factura(int id, const char* prefijo, const char* nit, int atras) {
        db().exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                  "faco_vence, faco_anulado, faco_aprobado, faco_total) values (?, '01', ?, 21, ?, ?, ?, ?, 'N', 'N', 100)",
                  {id, QString::fromLatin1(nit), QString::fromLatin1(prefijo), QStringLiteral("%1").arg(id, 6, 10, QChar('0')),
                   dia(atras), dia(atras)});
    }
    // 110 ACME (5 days ago), 120 Beta (4), 130 Sur acme (3), 200 zeta (2), 301 Beta of
    // branch 3 (1), 501 ACME of branch 5 (today).
    void facturas() {
        factura(110, "0001", "801A", 5);
        factura(120, "0001", "803A", 4);
        factura(130, "0001", "804A", 3);
        factura(200, "0001", "802A", 2);
        factura(301, "B3", "803A", 1);
        factura(501, "B5", "801A", 0);
    }
    void derecho(int opcion, bool si) {
        db().exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {s.dm->usuario, opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                  "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                  {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
                   QString::fromUtf8(valor)});
        s.dm->cargue_configuracion();
    }
    // The result's column `campo`, row by row.
    static QStringList columna(TMarcoBuscaCompra* w, const char* campo) {
        QStringList r;
        const int c = w->resultado->field(QString::fromLatin1(campo)).index();
        for (int i = 0; i < w->resultado->rowCount(); ++i) r << w->resultado->value(i, c).toString();
        return r;
    }
    static void busque(TMarcoBuscaCompra* w, QRadioButton* opcion, const QString& texto, bool cualquiera) {
        opcion->setChecked(true);
        w->barra.cualquiera->setChecked(cualquiera);
        w->barra.texto->setText(texto);
        w->barra.buscar->click();
    }
    static void vaya(TMarcoBuscaCompra* w, int id) {
        ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(id)));
    }
    QString razon(int tipo, int id) {
        return uno("select list(coalesce(audi_razon, '-'), ',') from auditoria where tido_cod = ? and audi_iddoc = ? "
                   "and audi_oper = 'A'",
                   {tipo, id});
    }
};

TEST_F(BusquedaTest, InvoiceSearchComparesTheTextFromItsValueOrAnywhereInItsOwnOrders) {
    facturas();
    auto w = abra<Tfbuscfactura>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RBProveedor->isChecked(), true);
    EXPECT_FALSE(w->barra.cualquiera->isChecked());
    // Activation: every prefix for a user without a branch, newest first.
    EXPECT_EQ(columna(w, "FACO_ID"), (QStringList{"501", "301", "200", "130", "120", "110"}));

    // By number from "00012" on, highest first; Enter in the text searches.
    w->RBNumero->setChecked(true);
    w->barra.texto->setText("00012");
    w->barra.texto->setFocus();
    tecla(w->barra.texto, Qt::Key_Return);
    EXPECT_EQ(columna(w, "FACO_NUMERO"), (QStringList{"000501", "000301", "000200", "000130", "000120"}));

    // By supplier anywhere, whatever the case: name descending, then date.
    busque(w, w->RBProveedor, "acme", true);
    EXPECT_EQ(columna(w, "FACO_ID"), (QStringList{"130", "501", "110"}));
    // A quote and "%" are searched as typed.
    busque(w, w->RBProveedor, "O'B", true);
    EXPECT_EQ(columna(w, "FACO_ID"), QStringList{"200"});
    busque(w, w->RBProveedor, "%", true);
    EXPECT_EQ(columna(w, "FACO_ID"), QStringList{"200"});
    // A typed date from that day on.
    busque(w, w->RBFecha, dia(2).toString("dd/MM/yyyy"), false);
    EXPECT_EQ(columna(w, "FACO_ID"), (QStringList{"501", "301", "200"}));

    // Title clicks: names ascending, numbers descending.
    busque(w, w->RBProveedor, "", false);
    w->DBGridEh1->clickTitle(5);   // TERC_NOM
    EXPECT_EQ(columna(w, "TERC_NOM").first(), "ACME ltda");
    EXPECT_EQ(columna(w, "TERC_NOM").last(), "zeta o'brien 50%");
    w->DBGridEh1->clickTitle(1);   // FACO_NUMERO
    EXPECT_EQ(columna(w, "FACO_ID").first(), "501");

    // Activation goes back to date order and stays on the invoice that was current.
    vaya(w, 120);
    w->reactive();
    EXPECT_EQ(columna(w, "FACO_ID").first(), "501");
    EXPECT_EQ(w->actual("FACO_ID"), "120");
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(BusquedaTest, BranchUserSeesThePrefixesOfItsBranchAndOfBranchZero) {
    facturas();
    s.dm->sucursal = 3;
    auto w = abra<Tfbuscfactura>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(columna(w, "FACO_ID"), (QStringList{"301", "200", "130", "120", "110"}));
}

TEST_F(BusquedaTest, InvoiceAnnulmentWaitsForAReasonAndMissingRightsCloseTheSearch) {
    facturas();
    derecho(22, true);
    ajuste("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI");
    auto w = abra<Tfbuscfactura>(s);
    ASSERT_TRUE(w);
    vaya(w, 120);

    // An empty reason: the message, the panel closes, nothing changes.
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w->PRazon->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w->MRazon);
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.texts(), QStringList{TMarcoBuscaCompra::kRazon});
    EXPECT_TRUE(w->PRazon->isHidden());
    EXPECT_EQ(uno("select faco_anulado from facturas_compra where faco_id = 120"), "N");

    // Esc hides the panel and leaves the window open.
    tecla(w->DBGridEh1, Qt::Key_F3);
    tecla(w->MRazon, Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->PRazon->isHidden());

    // Declined: no reason stored. Accepted: annulled with the reason as typed (Enter breaks no line).
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setFocus();
    w->MRazon->insertPlainText("no 'llegó'");
    tecla(w->MRazon, Qt::Key_Return);
    w->MRazon->insertPlainText(" 100%");
    guion.no();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(uno("select faco_anulado from facturas_compra where faco_id = 120"), "N");
    EXPECT_EQ(razon(21, 120), "");
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->insertPlainText(QString(300, 'x'));
    EXPECT_EQ(w->MRazon->toPlainText().size(), 255);
    w->MRazon->setPlainText("no 'llegó' 100%");
    guion.yes();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "Esta seguro de anular la FACTURA 0001000120?");
    EXPECT_EQ(uno("select faco_anulado from facturas_compra where faco_id = 120"), "S");
    EXPECT_EQ(razon(21, 120), "no 'llegó' 100%");
    // The list was read again, on the same invoice.
    EXPECT_EQ(w->actual("FACO_ANULADO"), "S");
    EXPECT_EQ(w->actual("FACO_ID"), "120");

    // Without the right: the refusal, and the search closes.
    derecho(22, false);
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_FALSE(w);
}

TEST_F(BusquedaTest, InvoiceApprovalConsultationAndPick) {
    facturas();
    derecho(24, true);
    QStringList consultadas;
    ventanas::registre("Tfconsfactcomp", [&] {
        consultadas << *campos_id::campo("Tfdmfact.id_factura");
        return new kit::Window;
    });
    QStringList notas;
    ventanas::registre("Tfnotasdoc", [&] {
        notas << s.dm->tipo_documento + ":" + s.dm->id_documento;
        return new kit::Window;
    });
    auto w = abra<Tfbuscfactura>(s);
    ASSERT_TRUE(w);
    vaya(w, 130);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de aprobar la factura 0001000130?"});
    EXPECT_EQ(w->actual("FACO_APROBADO"), "S");
    // An approved one: nothing, no right asked.
    derecho(24, false);
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.texts().size(), 1);
    ASSERT_TRUE(w);

    // F4 and Enter on the list consult the row.
    tecla(w->DBGridEh1, Qt::Key_F4);
    vaya(w, 110);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(consultadas, (QStringList{"130", "110"}));

    // F12: the notes of the invoice.
    tecla(w->DBGridEh1, Qt::Key_F12);
    EXPECT_EQ(notas, QStringList{"21:110"});

    // "Enter:Selecc." hands the id to the print and closes.
    w->BSeleccionar->click();
    EXPECT_EQ(fdmcmp->id_factura_impr, "110");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    ventanas::retire("Tfconsfactcomp");
    ventanas::retire("Tfnotasdoc");
}

struct BusquedaOrdenTest : BusquedaTest {
    void orden(int id, const char* aprobado, const char* total, int atras) {
        db().exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                  "ordc_validez, ordc_aprobado, ordc_anulado, ordc_total) values (?, '801A', 23, '0001', '01', ?, ?, 30, ?, "
                  "'N', ?)",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), dia(atras), QString::fromLatin1(aprobado),
                   QString::fromLatin1(total)});
    }
    void SetUp() override {
        BusquedaTest::SetUp();
        orden(17, "S", "500", 3);
        orden(18, "N", "999999", 2);
        orden(19, "N", "1000000", 1);
        ajuste("COMPRAS", "ORDENES", "MONTO MAXIMO DE ORDEN DE COMPRA APROBADA POR JEFE DE COMPRAS", "1000000");
        db().exec("insert into documentos_estado (does_id, does_nombre, does_ord) values (901, 'Abierta', 'S')");
        db().exec("insert into documentos_estado (does_id, does_nombre, does_ord) values (902, 'Cartera', 'N')");
        db().exec("insert into documentos_estado (does_id, does_nombre, does_ord) values (903, 'Cerrada', 'S')");
    }
    QString col(const char* c, int id) {
        return db().scalar(QStringLiteral("select %1 from ordenes_compra where ordc_id = ?").arg(QLatin1String(c)), {id})
            .toString();
    }
};

TEST_F(BusquedaOrdenTest, ApprovalUnderTheLimitStatePanelAndPrintByItsButtonOnly) {
    derecho(63, true);
    QStringList notas;
    ventanas::registre("Tfnotasdoc", [&] {
        notas << s.dm->tipo_documento + ":" + s.dm->id_documento;
        return new kit::Window;
    });
    auto w = abra<Tfbuscpedido>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(columna(w, "ORDC_ID"), (QStringList{"19", "18", "17"}));

    // 999,999 under the limit of 1,000,000: approved; 1,000,000: nothing, silently.
    vaya(w, 18);
    guion.yes();
    w->BAprobar->click();
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de aprobar la orden de compra 0001000018?"});
    EXPECT_EQ(col("ordc_aprobado", 18), "S");
    vaya(w, 19);
    w->BAprobar->click();
    EXPECT_EQ(col("ordc_aprobado", 19), "N");
    EXPECT_EQ(guion.texts().size(), 1);

    // The state panel offers the order states only and sets the chosen one.
    w->BEstado->click();
    ASSERT_FALSE(w->PEstado->isHidden());
    EXPECT_GE(w->CBEstado->findData(901), 0);
    EXPECT_EQ(w->CBEstado->findData(902), -1);
    ASSERT_GE(w->CBEstado->findData(903), 0);
    w->CBEstado->setCurrentIndex(w->CBEstado->findData(903));
    w->BCambiar->click();
    EXPECT_EQ(col("ordc_estado", 19), "903");
    EXPECT_TRUE(w->PEstado->isHidden());

    // F12 opens the notes, not the print; the print button prints an approved order only.
    fdmcmp->id_orden_impr.clear();
    tecla(w->DBGridEh1, Qt::Key_F12);
    EXPECT_EQ(notas, QStringList{"23:19"});
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
    w->BImprimir->click();
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
    vaya(w, 17);
    w->BImprimir->click();
    EXPECT_EQ(fdmcmp->id_orden_impr, "17");

    // Without 63 the state panel does not show and the search stays; without 64 the
    // discharge refuses and closes it.
    derecho(63, false);
    w->BEstado->click();
    EXPECT_TRUE(w->PEstado->isHidden());
    ASSERT_TRUE(w);
    derecho(64, false);
    w->BDescargar->click();
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    ventanas::retire("Tfnotasdoc");
}

TEST_F(BusquedaOrdenTest, UnapprovedOrderPrintsUnderTheSettingAndAnnulmentRunsAtOnceWithoutTheReasonSetting) {
    ajuste("COMPRAS", "ORDENES", "PERMITIR IMPRIMIR ORDENES DE COMPRA SIN CONFIRMAR", "SI");
    derecho(62, true);
    auto w = abra<Tfbuscpedido>(s);
    ASSERT_TRUE(w);
    vaya(w, 18);
    w->BImprimir->click();
    EXPECT_EQ(fdmcmp->id_orden_impr, "18");
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w->PRazon->isHidden());
    EXPECT_EQ(col("ordc_anulado", 18), "S");
    EXPECT_EQ(w->actual("ORDC_ANULADO"), "S");
}

// ---------------------------------------------------------------- supplier deliveries

struct BusquedaRemisionTest : BusquedaTest {
    void SetUp() override {
        BusquedaTest::SetUp();
        for (auto [prefijo, sucursal] : {std::pair{"0001", 0}, {"B3", 3}, {"B5", 5}})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, sucu_id) "
                      "values (22, ?, 'S', 'N', ?) matching (tido_cod, pref_pre)",
                      {QString::fromLatin1(prefijo), sucursal});
        // 110 ACME (5 days ago, supplier's number R-77), 120 Beta (4), 130 zeta (3), 301 of
        // branch 3 (1), 501 of branch 5 (today); each of one line.
        remision(110, "0001", "801A", 5, "R-77");
        remision(120, "0001", "803A", 4);
        remision(130, "0001", "802A", 3);
        remision(301, "B3", "803A", 1);
        remision(501, "B5", "801A", 0);
    }
    void remision(int id, const char* prefijo, const char* nit, int atras, const char* numprov = nullptr) {
        db().exec("insert into remision_proveedor (repr_id, bode_cod, terc_nit, tido_cod, pref_pre, repr_numero, repr_fecha, "
                  "repr_anulado, repr_aprobado, repr_total, repr_numprov) values (?, '01', ?, 22, ?, ?, ?, 'N', 'N', 100, ?)",
                  {id, QString::fromLatin1(nit), QString::fromLatin1(prefijo), QStringLiteral("%1").arg(id, 6, 10, QChar('0')),
                   dia(atras), numprov ? fb::Value(QString::fromLatin1(numprov)) : fb::Value()});
        db().exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_prunit, "
                  "rpvd_total, rpvd_codbar, rpvd_unidad, rpvd_factor) values (?, 1, '1001', '01', 2, 10, 20, '1001', "
                  "'UNIDAD', 1)",
                  {id});
    }
    QString col(const char* c, int id) {
        return db().scalar(QStringLiteral("select %1 from remision_proveedor where repr_id = ?").arg(QLatin1String(c)), {id})
            .toString();
    }
    // An entry of the stock company `cia` copying delivery `id` with concept `concepto`.
    void copia(const char* cia, int id, const char* concepto, int tiporef = 22) {
        auto stock = s.layout.attachCompany(QString::fromLatin1(cia));
        stock->exec("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, entr_conc, entr_refer, "
                    "entr_anulado, entr_tiporef, entr_idref) values (gen_id(gen_entradas, 1), 11, '0001', ?, current_date, "
                    "?, ?, 'N', ?, ?)",
                    {QStringLiteral("%1").arg(id, 6, 10, QChar('0')), QString::fromUtf8(concepto),
                     QStringLiteral("0001%1").arg(id, 6, 10, QChar('0')), tiporef, id});
    }
    QString anuladas(const char* cia, int id) {
        return s.layout.attachCompany(QString::fromLatin1(cia))
            ->scalar("select list(entr_tiporef || entr_anulado, ',') from (select entr_tiporef, entr_anulado from "
                     "entradas where entr_idref = ? order by entr_id)",
                     {id})
            .toString();
    }
    QStringList diario() {
        QStringList out;
        fb::Statement st(db(), QStringLiteral("select rpae_tipo || '|' || arti_cod || '|' || rpae_cia from "
                                              "replica_articulo_estado order by rpae_id"));
        st.execute();
        while (st.next()) out << st.value(0).toString();
        return out;
    }
};

TEST_F(BusquedaRemisionTest, SearchByTheSuppliersNumberBranchAndTextsThatAreNotSql) {
    auto w = abra<Tfbuscremision>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Búsqueda de remisiones a proveedor"));
    EXPECT_TRUE(w->RBProveedor->isChecked());
    EXPECT_EQ(columna(w, "REPR_ID"), (QStringList{"501", "301", "130", "120", "110"}));
    busque(w, w->RBNumprov, "r-7", true);
    EXPECT_EQ(columna(w, "REPR_ID"), QStringList{"110"});
    busque(w, w->RBProveedor, "O'Brien", true);
    EXPECT_EQ(columna(w, "REPR_ID"), QStringList{"130"});
    // Typed texts are only texts: nothing found, no message.
    for (const QString& t : {QStringLiteral("' or 1=1 --"), QStringLiteral("_"), QString(5000, u'x'),
                             QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87")}) {
        busque(w, w->RBProveedor, t, true);
        EXPECT_EQ(w->resultado->rowCount(), 0) << t.left(20).toStdString();
    }
    busque(w, w->RBProveedor, "%", true);
    EXPECT_EQ(columna(w, "REPR_ID"), QStringList{"130"});   // "zeta o'brien 50%"
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    w->closeWindow();

    // Branch 2 has no prefix of its own: branch 0's only; branch 3: its own and branch 0's.
    s.dm->sucursal = 2;
    auto b2 = abra<Tfbuscremision>(s);
    ASSERT_TRUE(b2);
    EXPECT_EQ(columna(b2, "REPR_ID"), (QStringList{"130", "120", "110"}));
    b2->closeWindow();
    s.dm->sucursal = 3;
    auto b3 = abra<Tfbuscremision>(s);
    ASSERT_TRUE(b3);
    EXPECT_EQ(columna(b3, "REPR_ID"), (QStringList{"301", "130", "120", "110"}));
}

TEST_F(BusquedaRemisionTest, UsedDeliveryIsRefusedOthersAreAnnulledWithEveryCopyInTheStockCompany) {
    derecho(32, true);
    s.layout.addCompany("005");
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    db().exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    // 110 gave two units to invoice 900; 120 is in a run with nothing crossed.
    db().exec("insert into consolidado_faltantes (cofa_id, arti_cod, cofa_tipoori, cofa_idori, cofa_tipodes, cofa_iddes, "
              "cofa_cantcr, cofa_ok) values (1, '1001', 22, 110, 21, 900, 2, 'S')");
    db().exec("insert into consolidado_faltantes (cofa_id, arti_cod, cofa_tipoori, cofa_idori, cofa_tipodes, cofa_iddes, "
              "cofa_cantcr, cofa_ok) values (2, '1001', 22, 120, 21, 901, 0, 'S')");
    copia("005", 110, "Rem prov No.0001000110-");
    // 120: the save's copy and the consultation's, and an invoice's entry with the same id.
    copia("005", 120, "Rem prov No.0001000120-");
    copia("005", 120, "Remisión proveedor No.0001000120-");
    copia("005", 120, "FC No.0001000120-", 21);
    auto w = abra<Tfbuscremision>(s);
    ASSERT_TRUE(w);

    vaya(w, 110);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts(), (QStringList{QString::fromUtf8("Esta seguro de anular la remisión 0001000110?"),
                                          QString::fromUtf8("No se puede anular la remisión ya que fue utilizada en: "
                                                            "Factura de compra")}));
    EXPECT_EQ(col("repr_anulado", 110), "N");
    EXPECT_EQ(anuladas("005", 110), "22N");

    vaya(w, 120);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts().size(), 3);
    EXPECT_EQ(col("repr_anulado", 120), "S");
    EXPECT_EQ(col("repr_usuario", 120), s.dm->usuario);
    EXPECT_EQ(anuladas("005", 120), "22S,22S,21N");
    EXPECT_TRUE(diario().isEmpty());
    EXPECT_EQ(w->actual("REPR_ANULADO"), "S");

    // Under the stock company of the settings (no replica on the warehouse) the copy is
    // annulled there; out of reach, the "p" row stays and the delivery is annulled.
    db().exec("update bodega set bode_replica = null where bode_cod = '01'");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");
    copia("005", 130, "Rem prov No.0001000130-");
    vaya(w, 130);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(anuladas("005", 130), "22S");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "007");
    vaya(w, 501);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "No se pudo entablar la conexión con " + s.layout.location() + "/datos/007/velmora.fdb");
    EXPECT_EQ(col("repr_anulado", 501), "S");
    EXPECT_EQ(diario(), QStringList{"p|B5000501|INV"});
}

TEST_F(BusquedaRemisionTest, ReasonsDeletionApprovalAndRightsThatCloseTheSearch) {
    derecho(32, true);
    derecho(34, true);
    ajuste("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI");
    auto w = abra<Tfbuscremision>(s);
    ASSERT_TRUE(w);
    vaya(w, 120);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("llegó rota");
    guion.yes();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(col("repr_anulado", 120), "S");
    EXPECT_EQ(razon(22, 120), QString::fromUtf8("llegó rota"));

    // Not an administrator: an annulled delivery stays, and so does its reason.
    vaya(w, 120);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("otra");
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.texts().size(), 1);
    EXPECT_EQ(col("repr_id", 120), "120");
    EXPECT_EQ(razon(22, 120), QString::fromUtf8("llegó rota"));

    // An administrator deletes it with its lines; the reason goes on the "D" row.
    s.principal->administrador = true;
    vaya(w, 120);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("duplicada");
    guion.yes();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), QString::fromUtf8("Esta seguro de eliminar completamente la remisión 0001000120?"));
    EXPECT_EQ(uno("select count(*) from remision_proveedor where repr_id = 120"), "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = 120"), "0");
    EXPECT_EQ(uno("select audi_razon from auditoria where tido_cod = 22 and audi_iddoc = 120 and audi_oper = 'D'"),
              "duplicada");

    // Approval: asked for an unapproved live row, the list not read again; an approved
    // row: no question and no right asked.
    s.principal->administrador = false;
    vaya(w, 130);
    guion.yes();
    w->BAprobar->click();
    EXPECT_EQ(guion.last(), QString::fromUtf8("Esta seguro de aprobar la remisión 0001000130?"));
    EXPECT_EQ(col("repr_aprobado", 130), "S");
    EXPECT_EQ(w->actual("REPR_APROBADO"), "N");
    w->reactive();
    const int preguntas = guion.texts().size();
    derecho(34, false);
    w->BAprobar->click();
    EXPECT_EQ(guion.texts().size(), preguntas);
    ASSERT_TRUE(w);

    // Without the approval right on an unapproved one: the refusal, and the search closes.
    vaya(w, 110);
    w->BAprobar->click();
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);

    derecho(32, false);
    auto otra = abra<Tfbuscremision>(s);
    ASSERT_TRUE(otra);
    tecla(otra->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(otra);
}

// ---------------------------------------------------------------- quotations

struct BusquedaCotizacionTest : BusquedaTest {
    void cotizacion(int id, const char* prefijo, const char* nit, int atras, const char* anulado = "N") {
        db().exec("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, copr_numero, "
                  "copr_fecha, copr_anulado, copr_total) values (?, ?, 25, ?, '01', ?, ?, ?, 100)",
                  {id, QString::fromLatin1(nit), QString::fromLatin1(prefijo), QStringLiteral("%1").arg(id, 6, 10, QChar('0')),
                   dia(atras), QString::fromLatin1(anulado)});
    }
    void SetUp() override {
        BusquedaTest::SetUp();
        for (auto [prefijo, sucursal] : {std::pair{"0001", 0}, {"B3", 3}, {"B5", 5}})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, sucu_id) "
                      "values (25, ?, 'S', 'N', ?) matching (tido_cod, pref_pre)",
                      {QString::fromLatin1(prefijo), sucursal});
        // 11 ACME (5 days ago), 12 Beta (4), 13 Sur acme (3), 14 zeta (2), 31 Beta of branch 3
        // (1), 51 ACME of branch 5 (today).
        cotizacion(11, "0001", "801A", 5);
        cotizacion(12, "0001", "803A", 4);
        cotizacion(13, "0001", "804A", 3);
        cotizacion(14, "0001", "802A", 2);
        cotizacion(31, "B3", "803A", 1);
        cotizacion(51, "B5", "801A", 0);
    }
    QString anulado(int id) { return uno("select copr_anulado from cotizacion_proveedor where copr_id = ?", {id}); }
    QString razones(int id, const char* oper) {
        return uno("select list(coalesce(audi_razon, '-'), ',') from auditoria where tido_cod = 25 and audi_iddoc = ? "
                   "and audi_oper = ?",
                   {id, QString::fromLatin1(oper)});
    }
};

TEST_F(BusquedaCotizacionTest, BranchPrefixesSupplierTextFromItsValueAndTheSelectionKept) {
    s.dm->sucursal = 3;
    {
        auto w = abra<Tfbusccotizaci>(s);
        ASSERT_TRUE(w);
        EXPECT_EQ(columna(w, "COPR_ID"), (QStringList{"31", "14", "13", "12", "11"}));
        w->closeWindow();
    }
    s.dm->sucursal = 0;
    auto w = abra<Tfbusccotizaci>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(columna(w, "COPR_ID").size(), 6);
    // "ab" by supplier from its value on: names at or after "AB", name then date descending.
    busque(w, w->RBProveedor, "ab", false);
    EXPECT_EQ(columna(w, "COPR_ID"), (QStringList{"14", "13", "31", "12", "51", "11"}));
    // "%" is searched literally: only "zeta o'brien 50%".
    busque(w, w->RBProveedor, "%", true);
    EXPECT_EQ(columna(w, "COPR_ID"), QStringList{"14"});
    busque(w, w->RBProveedor, "acme", true);
    EXPECT_EQ(columna(w, "COPR_ID"), (QStringList{"13", "51", "11"}));
    // Coming back searches again and keeps the quotation selected.
    vaya(w, 51);
    w->reactive();
    EXPECT_EQ(w->actual("COPR_ID"), "51");
}

TEST_F(BusquedaCotizacionTest, UsedQuotationStaysSilentlyAndDeletionKeepsItsReason) {
    derecho(52, true);
    ajuste("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI");
    // An order took 5 from quotation 12.
    db().exec("insert into consolidado_faltantes (cofa_cons, cofa_id, cofa_tipoori, cofa_idori, cofa_tipodes, cofa_iddes, "
              "cofa_cantcr) values (gen_id(gen_consolidado_faltantes, 1), 900, 25, 12, 23, 1, 5)");
    auto w = abra<Tfbusccotizaci>(s);
    ASSERT_TRUE(w);
    vaya(w, 12);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("repetida");
    guion.yes();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.texts(), QStringList{QString::fromUtf8("Esta seguro de anular la Cotización 0001000012?")});
    EXPECT_EQ(anulado(12), "N");
    EXPECT_EQ(razones(12, "A"), "");

    // A reason then No writes nothing.
    vaya(w, 13);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("no");
    guion.no();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(anulado(13), "N");
    EXPECT_EQ(razones(13, "A"), "");
    // Annulled with its reason; a non-administrator's F3 on it then does nothing.
    vaya(w, 13);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("precio 'alto'");
    guion.yes();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(anulado(13), "S");
    EXPECT_EQ(razones(13, "A"), "precio 'alto'");
    const int preguntas = guion.texts().size();
    vaya(w, 13);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("fuera");
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.texts().size(), preguntas);
    EXPECT_EQ(uno("select count(*) from cotizacion_proveedor where copr_id = 13"), "1");
    // The administrator deletes it; the reason goes with operation "D".
    s.principal->administrador = true;
    vaya(w, 13);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->MRazon->setPlainText("borrada");
    guion.yes();
    tecla(w->MRazon, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar completamente la COTIZACION 0001000013?");
    EXPECT_EQ(uno("select count(*) from cotizacion_proveedor where copr_id = 13"), "0");
    EXPECT_EQ(razones(13, "D"), "borrada");

    // Without the right: the refusal, and the search closes.
    s.principal->administrador = false;
    derecho(52, false);
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_FALSE(w);
}

} // namespace
