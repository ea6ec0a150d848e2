// The purchase document consultations offscreen: rights and unknown ids close them, the
// annulled panel, the voucher command, "Replicar Inv." once into the stock company, the
// delivery's entry cost, the invoice's cost before its date, the order's approval and
// print rule as read at opening.

#include "sesion.h"
#include "guion_contabilizacion.h"

#include "platform/grid/grid.h"
#include "purchasing/consultas_compra.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPointer>

namespace {

using namespace shelltest;

// The fixture writes rows straight into the company database and then opens the real windows on
// them. Document types tie it together: 21 is an invoice, 22 a delivery and 23 an order, and
// vouchers and stock entries point back to a document by that type plus its id.
struct ConsultaTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    // The value comes back as text, so counts are compared with "0" or "1".
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db().scalar(QString::fromUtf8(sql), p).toString(); }
    // Read once per test, so documents and stock movements are dated from the same day even if
    // midnight passes while the test runs.
    const QDate hoy = QDate::currentDate();

    // The administrator flag is off so that the rows written by derecho decide what the user may
    // do. The base SetUp must run first, because the rest uses the session it prepares.
    void SetUp() override {
        WindowTest::SetUp();
        s.principal->administrador = false;
        for (int tipo : {21, 22, 23})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'S', 'N') "
                      "matching (tido_cod, pref_pre)",
                      {tipo});
        // One right for each consultation: 21 opens the invoice's, 31 the delivery's and 61 the
        // order's.
        for (int opcion : {21, 31, 61}) derecho("COMPRAS", opcion, true);
    }
    // Updates or inserts, so a test can switch the same right off and on again. It applies to the
    // session's current user only.
    void derecho(const char* modulo, int opcion, bool si) {
        db().exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {s.dm->usuario, QString::fromLatin1(modulo), opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    // Call it before opening the window that depends on the setting. The configuration is loaded
    // again after the write, so the session doesn't go on with the earlier values. The texts go
    // through UTF-8 because some property names contain an Ñ.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                  "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                  {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
                   QString::fromUtf8(valor)});
        s.dm->cargue_configuracion();
    }
    // An invoice of one line: 1 unit at 1,000 plus 190 of tax makes the total of 1,190, with 25
    // withheld. The number is the id padded to six digits, so 40 becomes "000040". The annulment
    // reason is left unset, which the annulled panel's test relies on.
    void factura(int id) {
        db().exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                  "faco_vence, faco_numprov, faco_anulado, faco_total, faco_rtftemonto) values (?, '01', '900123456', 21, "
                  "'0001', ?, ?, ?, 'F-9', 'N', 1190, 25)",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), hoy, hoy});
        db().exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
                  "fcde_factor, fcde_prunit, fcde_dtomonto, fcde_ivamonto, fcde_total, fcde_desc) "
                  "values (?, 1, '1001', '01', 1, 'UNIDAD', 1, 1000, 0, 190, 1190, 'Tornillo')",
                  {id});
    }
    // The discount is per unit: 2 units at 1,000 less 50 give the line total of 1,900. The
    // replication test expects the unit cost of 950 that follows from this.
    void remision(int id) {
        db().exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
                  "repr_numprov, repr_anulado) values (?, '900123456', 22, '0001', '01', ?, ?, 'R-5', 'N')",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), hoy});
        db().exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
                  "rpvd_factor, rpvd_prunit, rpvd_dtomonto, rpvd_total) values (?, 1, '1001', '01', 2, 'UNIDAD', 1, 1000, 50, "
                  "1900)",
                  {id});
    }
    // Only the header is written, with no lines. The approval mark and the total are parameters
    // because the approval rule turns on them; the total travels as text and the database converts
    // it.
    void orden(int id, const char* aprobado, const char* total) {
        db().exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                  "ordc_validez, ordc_aprobado, ordc_anulado, ordc_total) values (?, '900123456', 23, '0001', '01', ?, ?, 30, "
                  "?, 'N', ?)",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), hoy, QString::fromLatin1(aprobado),
                   QString::fromLatin1(total)});
    }
    // Returns a reference to the shared hand-off field, so a test can both set the id before
    // opening a window and see what the window left there. The name must be one that campos_id
    // knows.
    QString& entrega(const char* campo) { return *campos_id::campo(QString::fromLatin1(campo)); }
};

// Each consultation is opened twice on an id that has no row: first with the right, then without
// it. The second time the last message is the refusal, not the one about the unknown id.
TEST_F(ConsultaTest, MissingRightsAndUnknownIdsCloseTheConsultation) {
    struct Caso {
        const char* entrega;
        int opcion;
        const char* mensaje;
        // A factory rather than a window, since each opening needs a new one: the first is already
        // gone when the second is made.
        std::function<TMarcoConsulta*()> nueva;
    };
    const Caso casos[] = {
        {"Tfdmfact.id_factura", 21, "No se encontró la factura indicada.", [] { return new Tfconsfactcomp; }},
        {"Tfdmfact.id_remision", 31, "No se encontró la remisión indicada.", [] { return new Tfconsremiprov; }},
        {"Tfdmfact.id_orden", 61, "No se encontró la órden de compra indicada.", [] { return new Tfconsordencomp; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrega);
        entrega(c.entrega) = "999";
        // The QPointer turns null once the window is destroyed, so the check below proves that the
        // consultation closed itself.
        QPointer<TMarcoConsulta> w = abra(s, c.nueva());
        EXPECT_FALSE(w);
        EXPECT_EQ(guion.last(), QString::fromUtf8(c.mensaje));
        derecho("COMPRAS", c.opcion, false);
        w = abra(s, c.nueva());
        EXPECT_FALSE(w);
        EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
        derecho("COMPRAS", c.opcion, true);
    }
    // Only the invoice's consultation clears its hand-off field.
    EXPECT_EQ(entrega("Tfdmfact.id_factura"), "");
    // Still "999" after two openings, so these two windows leave the id for whoever reads the
    // field next.
    EXPECT_EQ(entrega("Tfdmfact.id_remision"), "999");
    EXPECT_EQ(entrega("Tfdmfact.id_orden"), "999");
}

TEST_F(ConsultaTest, AnnulledInvoiceShowsItsReasonWithoutVoucherOrCopy) {
    // With this setting the live invoice shows BReplicar, so its absence on the annulled one comes
    // from the annulment and not from the configuration.
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    factura(40);
    factura(41);
    // The annulling user is stored but no reason is, which is why the panel's text starts with
    // "Sin explicación del usuario".
    db().exec("update facturas_compra set faco_anulado = 'S', faco_usuario = ? where faco_id = 41", {s.dm->usuario});
    entrega("Tfdmfact.id_factura") = "40";
    auto vivo = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(vivo);
    EXPECT_TRUE(vivo->anulado->isHidden());
    EXPECT_TRUE(vivo->BContabilidad->isEnabled());
    EXPECT_FALSE(vivo->BReplicar->isHidden());
    EXPECT_EQ(vivo->ENombre->text(), s.dm->Velmora.scalar("select terc_nom from terceros where terc_nit = '900123456'").toString());
    EXPECT_EQ(vivo->ESubtotal->text(), "1,000.00");
    // 1,190 of total less the 25 withheld.
    EXPECT_EQ(vivo->ENeto->text(), "1,165.00");
    EXPECT_EQ(vivo->EDescripcion->text(), "Tornillo");
    EXPECT_TRUE(vivo->LabAudit->text().startsWith("Registro: "));

    // Opening invoice 40 cleared the field, so it has to be set again for the next window.
    entrega("Tfdmfact.id_factura") = "41";
    auto w = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_TRUE(w->LRazon->text().startsWith("Sin explicación del usuario. Anulado por:")) << w->LRazon->text().toStdString();
    EXPECT_FALSE(w->BContabilidad->isEnabled());
    EXPECT_TRUE(w->BReplicar->isHidden());
    // F11 on it does nothing.
    tecla(w->DBGridEh1, Qt::Key_F11);
    // The script has collected messages since the test began, so this also shows that opening both
    // invoices was silent.
    EXPECT_TRUE(guion.texts().isEmpty());
}

// Both presses use the same open window, while the voucher row is inserted between them. The
// answer changes from the interface message to the refusal, so the press looks at the database
// again instead of relying on what was read at opening.
TEST_F(ConsultaTest, VoucherNeedsTheAccountingRightAndNoInterfacePostsNothing) {
    factura(40);
    entrega("Tfdmfact.id_factura") = "40";
    auto w = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(w);
    // No voucher, no interface: the interface message, nothing posted.
    w->BContabilidad->click();
    EXPECT_EQ(guion.texts().size(), 1);
    // A voucher belongs to a document through its type and id, here 21 and 40.
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 21 and enco_idref = 40"), "0");
    // A voucher, a user without ("CONTABILIDAD", 31): the refusal.
    db().exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
              "enco_idref) values (7001, 'CE', '0001', '000001', '20260101', 21, 40)");
    derecho("CONTABILIDAD", 31, false);
    tecla(w->DBGridEh1, Qt::Key_F11);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
}

// F11, key or click, in the invoice and the delivery consultation ends in the voucher
// editor on the document's voucher; the header and the line panel name the warehouse.
TEST_F(ConsultaTest, F11OpensTheVoucherEditorAndTheWarehouseShowsItsName) {
    factura(40);
    remision(30);
    db().exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
              "enco_idref) values (7001, 'CE', '0001', '000001', '20260101', 21, 40)");
    db().exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
              "enco_idref) values (7002, 'CE', '0001', '000002', '20260101', 22, 30)");
    derecho("CONTABILIDAD", 31, true);
    // The expected name is read from the database instead of being written here. It must not be
    // empty, or a combo box showing nothing would pass the comparison below.
    const QString bodega = uno("select bode_nom from bodega where bode_cod = '01'");
    ASSERT_FALSE(bodega.isEmpty());
    struct Caso {
        const char* entrega;
        const char* id;
        std::function<TMarcoConsulta*()> nueva;
        const char* comprobante;
        bool tecla;   // the delivery's "F11:Contabilidad" is a button only: its key does nothing
    };
    const Caso casos[] = {
        {"Tfdmfact.id_factura", "40", [] { return new Tfconsfactcomp; }, "7001", true},
        {"Tfdmfact.id_remision", "30", [] { return new Tfconsremiprov; }, "7002", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrega);
        entrega(c.entrega) = QString::fromLatin1(c.id);
        QPointer<TMarcoConsulta> w = abra(s, c.nueva());
        ASSERT_TRUE(w);
        auto* caja = w->findChild<QComboBox*>(QStringLiteral("BODE_COD"));
        ASSERT_TRUE(caja);
        EXPECT_EQ(caja->currentText(), bodega);
        // The key and the click are tried in turn on the same consultation. The children are
        // counted afresh each time, so the editor must be a new window on both passes.
        for (bool tecla_f11 : {true, false}) {
            const int antes = int(s.principal->workspace()->children().size());
            if (tecla_f11) tecla(w->DBGridEh1, Qt::Key_F11);
            else w->findChild<QPushButton*>(QStringLiteral("BContabilidad"))->click();
            // Lets pending events run, so that an editor opened through the event queue is
            // counted.
            QApplication::processEvents();
            if (tecla_f11 && !c.tecla) {
                // For the delivery the key must open nothing, so the count stays as it was.
                EXPECT_EQ(int(s.principal->workspace()->children().size()), antes);
                continue;
            }
            kit::Window* editor = s.principal->workspace()->activeChild();
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->windowTitle(), "Editar comprobantes contables");
            EXPECT_EQ(int(s.principal->workspace()->children().size()), antes + 1);
            auto* id = editor->findChild<QLabel*>(QStringLiteral("LId"));
            ASSERT_TRUE(id);
            // Only the start of the label is compared: "Id:7001" for the invoice and "Id:7002" for
            // the delivery. It proves that the editor holds this document's voucher and not the
            // other's.
            EXPECT_TRUE(id->text().startsWith(QStringLiteral("Id:") + QString::fromLatin1(c.comprobante)))
                << id->text().toStdString();
            editor->done(kit::Cancelled);
            // A window waiting for its deferred deletion may still be among the workspace's
            // children. Deleting it now keeps it out of the next pass's starting count, which
            // would otherwise be one too high.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        w->closeWindow();
    }
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// A delivery left without its voucher (its posting never ended) is posted by
// "F11:Contabilidad", whose voucher then opens; a posting that gives none says so, or
// shows its errors only.
TEST_F(ConsultaTest, F11PostsADocumentWithoutVoucherAndShowsTheOutcome) {
    GuionContabilizacion guion_cnt{s};
    guion_cnt.instale({"CONTABIL_REMIPROV"}, {"CONTABIL_REMIPROV_NIIF"});
    guion_cnt.anio_niif("2100");
    // The pending posting becomes the delivery's voucher.
    s.layout.attachCompany()->execRaw(
        "create or alter procedure contabiliza_pendiente (idcnt integer) as begin "
        "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
        "enco_idref) values (:idcnt, 'CE', '0001', '000077', '20260101', 22, 30); end");
    // The interface for type 22 and prefix 0001. Without one, as the invoice's voucher test shows,
    // the press ends in the interface message and posts nothing.
    db().exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre) values (77, 22, '0001', 'Prueba')");
    derecho("CONTABILIDAD", 31, true);
    remision(30);
    entrega("Tfdmfact.id_remision") = "30";
    auto w = abra<Tfconsremiprov>(s);
    ASSERT_TRUE(w);

    // The posting answers no voucher and no error: the user is told.
    guion_cnt.responda("CONTABIL_REMIPROV", 0, "N", 0);
    // The scripted reply has 0 for errors and 0 for the voucher, so there is nothing to open and
    // nothing to list.
    w->BContabilidad->click();
    EXPECT_EQ(guion.texts(), QStringList{QString::fromUtf8("No se generó el comprobante contable del documento.")});
    // Errors: their box only.
    db().exec("delete from respuestas_prueba");
    // The earlier reply was deleted first, so that this one is the only one the posting can find.
    guion_cnt.responda("CONTABIL_REMIPROV", 1, "N", 0);
    guion_cnt.error(22, 30, "CXP", "No se definió la cuenta de CXP");
    w->BContabilidad->click();
    // One message from the first press and one from this. A third would mean that the "No se
    // generó" notice was shown on top of the error box.
    ASSERT_EQ(guion.texts().size(), 2);
    EXPECT_TRUE(guion.last().contains("CXP:No se definió la cuenta de CXP")) << guion.last().toStdString();
    // Posted: the voucher opens.
    db().exec("delete from respuestas_prueba");
    // The error row of the previous press would otherwise still be there for this document.
    db().exec("delete from errores");
    // 7077 is the id that contabiliza_pendiente receives as idcnt and stores as enco_consec, so
    // the final query must find that same number.
    guion_cnt.responda("CONTABIL_REMIPROV", 0, "N", 7077);
    w->BContabilidad->click();
    QApplication::processEvents();
    // Still the two earlier messages: a posting that succeeds opens the editor without a word.
    EXPECT_EQ(guion.texts().size(), 2);
    kit::Window* editor = s.principal->workspace()->activeChild();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), "Editar comprobantes contables");
    EXPECT_EQ(uno("select enco_consec from comprobante_encabezado where enco_tiporef = 22 and enco_idref = 30"), "7077");
}

// Both documents go to the same stock company but answer a repeated press differently: the
// delivery keeps silent and the invoice tells the user. Neither writes a second entry.
TEST_F(ConsultaTest, ReplicatingTwiceCopiesOnce) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    s.layout.addCompany("005");
    // Points warehouse 01 at company 005, the destination of its copies.
    db().exec("update bodega set bode_replica = '005', bode_prefentrep = null where bode_cod = '01'");
    auto stock = s.layout.attachCompany("005");

    // The delivery: ENDE_COSTO = 1,000 less 50; an existing copy is passed over silently.
    remision(30);
    entrega("Tfdmfact.id_remision") = "30";
    auto r = abra<Tfconsremiprov>(s);
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->BReplicar->isHidden());
    r->BReplicar->click();
    r->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 22 and entr_idref = 30").toInt(), 1);
    // The concept joins prefix, number and supplier's number: 0001, 000030 and R-5.
    EXPECT_EQ(stock->scalar("select entr_conc from entradas where entr_tiporef = 22").toString(),
              "Remisión proveedor No.0001000030-R-5");
    EXPECT_EQ(stock->scalar("select d.ende_costo from entradas_detalle d join entradas e on e.entr_id = d.entr_id "
                            "where e.entr_tiporef = 22").toDecimal().toString(2),
              "950.00");
    // A finished copy leaves no row in the journal; compare the failed ones below.
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");

    // The invoice: the second press says the entry is there.
    factura(40);
    entrega("Tfdmfact.id_factura") = "40";
    auto f = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(f);
    f->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty());
    f->BReplicar->click();
    EXPECT_EQ(guion.texts(), QStringList{"Ya se encontro la entrada en la base de datos destino."});
    // Filtered by type 21, so the delivery's entry in the same table is not counted.
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 21 and entr_idref = 40").toInt(), 1);

    // Out of reach: both messages, the journal row stays.
    db().exec("update bodega set bode_replica = '/nowhere/none.fdb' where bode_cod = '01'");
    // The window is already open, so the press must read the warehouse's destination anew to run
    // into this path.
    f->BReplicar->click();
    EXPECT_EQ(guion.texts().last(), "No se pudo abrir la conexión.");
    EXPECT_TRUE(guion.texts().at(guion.texts().size() - 2).startsWith("No se pudo entablar la conexión con "));
    // The row exists although the destination could not be opened, so it is written before the
    // connection is tried.
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "1");
}

// A copy the stock company refuses keeps its journal row for a later replication; F2
// prints the delivery and closes the consultation, which stays without a print window.
TEST_F(ConsultaTest, DeliveryRefusedCopyStaysPendingAndItsPrintCloses) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    s.layout.addCompany("005");
    {
        auto stock = s.layout.attachCompany("005");
        // The id the copy will take is used already.
        stock->exec("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha) "
                    "values (gen_id(gen_entradas, 0) + 1, 11, 'X', '000001', current_date)");
    }
    db().exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    remision(30);
    entrega("Tfdmfact.id_remision") = "30";
    auto w = abra<Tfconsremiprov>(s);
    ASSERT_TRUE(w);
    w->BReplicar->click();
    EXPECT_EQ(guion.texts(), QStringList{"Ya existe el registro en la tabla ENTRADAS"});
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado where rpae_tipo = 'P'"), "1");
    // The connection to the stock company is closed after a refused copy too.
    EXPECT_FALSE(s.dm->ConReplica.isAttached());

    tecla(w->DBGridEh1, Qt::Key_F2);   // no print window: the consultation stays
    ASSERT_TRUE(w);
    // The id is handed over even though no print window is registered to take it.
    EXPECT_EQ(fdmcmp->id_remision_impr, "30");
    ventanas::registre("Tfimprremisionc", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    // Set before the key press because a modal window holds up the test until it is closed; this
    // handler closes it.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The registration outlives this window, so it is withdrawn to keep the stand-alone print
    // window out of later tests.
    ventanas::retire("Tfimprremisionc");
    // Unlike the first F2, this one found a print window, and the consultation closed after it.
    EXPECT_FALSE(w);
}

// The header's figures and the ones the window works out show grouped with two decimals.
TEST_F(ConsultaTest, InvoiceFiguresShowGroupedWithTwoDecimals) {
    factura(40);
    db().exec("update facturas_compra set faco_total = 1114383.48, faco_ivamonto = 177922.48, faco_dtomonto = 38750 "
              "where faco_id = 40");
    entrega("Tfdmfact.id_factura") = "40";
    auto w = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(w);
    // 1,114,383.48 less the 25 withheld that factura stored. Tax and discount are not taken off
    // again, since the net starts from the total.
    EXPECT_EQ(w->ENeto->text(), "1,114,358.48");
    EXPECT_EQ(w->findChild<QLineEdit*>("FACO_TOTAL")->text(), "1,114,383.48");
    EXPECT_EQ(w->findChild<QLineEdit*>("FACO_IVAMONTO")->text(), "177,922.48");
    EXPECT_EQ(w->findChild<QLineEdit*>("FACO_DTOMONTO")->text(), "38,750.00");
}

// The cost shown comes from stock movements dated before the invoice, so one made on its own date
// must not count.
TEST_F(ConsultaTest, LastCostIsAnEntryCostOfTheDayBefore) {
    db().exec("delete from movimiento_articulo where arti_cod = '1001'");   // no cost history
    factura(40);
    // Writes an entry dated the given number of days before today. The reference is 900 plus the
    // days, which keeps the rows apart: 900, 901 and 903.
    const auto mov = [&](int dias, const char* costo) {
        db().exec("insert into movimiento_articulo (arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, mvar_item, "
                  "mvar_cant, mvar_costo) values ('1001', '01', ?, 11, ?, 1, 1, ?)",
                  {hoy.addDays(-dias), 900 + dias, QString::fromLatin1(costo)});
    };
    entrega("Tfdmfact.id_factura") = "40";
    auto w = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(w);
    // With no history the box shows a bare "0", not "0.00".
    EXPECT_EQ(w->EUltcosto->text(), "0");
    w->closeWindow();
    mov(0, "300");   // of the invoice's own date
    mov(1, "120");
    mov(3, "100");
    entrega("Tfdmfact.id_factura") = "40";
    w = abra<Tfconsfactcomp>(s);
    ASSERT_TRUE(w);
    // 300 is left out for being of the same date; of the other two, the more recent 120 wins over
    // 100.
    EXPECT_EQ(w->EUltcosto->text(), "120.00");
}

// The approval limit is exclusive: with a maximum of 1,000,000, order 18 at 999,999 can be
// approved and order 19 at exactly 1,000,000 cannot.
TEST_F(ConsultaTest, OrderApprovalAndPrintAsReadAtOpening) {
    ajuste("COMPRAS", "ORDENES", "MONTO MAXIMO DE ORDEN DE COMPRA APROBADA POR JEFE DE COMPRAS", "1000000");
    // Granted so that the amount, and not a lacking right, is what stops order 19.
    derecho("COMPRAS", 63, true);
    orden(18, "N", "999999");
    orden(19, "N", "1000000");
    entrega("Tfdmfact.id_orden") = "18";
    auto w = abra<Tfconsordencomp>(s);
    ASSERT_TRUE(w);
    // This field is shared and may hold an earlier id, so it is emptied to make the check below
    // speak for this key press alone.
    fdmcmp->id_orden_impr.clear();
    tecla(w->DBGridEh1, Qt::Key_F2);   // not approved: no print
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
    // The answer must be ready before F4 is pressed, because the question appears during that
    // call.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de aprobar la orden de compra 0001000018?"});
    EXPECT_EQ(uno("select ordc_aprobado from ordenes_compra where ordc_id = 18"), "S");
    // The window still shows the order as opened: no print.
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The table already says "S", but printing goes by the approval mark the window read when it
    // opened.
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
    w->closeWindow();

    // 1,000,000: nothing for a user who is not an administrator.
    entrega("Tfdmfact.id_orden") = "19";
    w = abra<Tfconsordencomp>(s);
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(uno("select ordc_aprobado from ordenes_compra where ordc_id = 19"), "N");
    // The only message is still the question about order 18, so F4 on order 19 did not even ask.
    EXPECT_EQ(guion.texts().size(), 1);
}

} // namespace
