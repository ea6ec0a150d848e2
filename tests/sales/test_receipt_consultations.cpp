// The receivables consultations offscreen on the test company: customer notes,
// applications, advances and bounced cheques, cash and provisional receipts (amounts,
// panels, annulment, print, posting and notes); the windows of other areas they open stand
// in under their class names.

#include "../shell/sesion.h"
#include "support/testdb.h"

#include "accounting/fdmcja.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "sales/consultas_cartera.h"
#include "sales/consultas_recibos.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/opening.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace {

using namespace shelltest;

// Literals here carry accents, as in "Aplicación" or "AÑO", so their bytes must be read as UTF-8
// to match the window texts and the stored settings.
QString L(const char* s) { return QString::fromUtf8(s); }

struct ReceiptConsultationTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    QStringList abiertas;   // class:hand-off seen by the stand-ins

    // The base SetUp must run first: it prepares the session s, and everything below goes through
    // s.dm or s.principal.
    void SetUp() override {
        WindowTest::SetUp();
        testsupport::removeDemoCustomerDocuments(s.dm->Velmora);   // the demo's customer documents: the test's own figures only
        // Without administrator status the rows written by derecho decide what may be opened,
        // which the refusal tests depend on.
        s.principal->administrador = false;
        derecho("CAJA", 21, true);
        derecho("CAJA", 31, true);
        // "update or insert ... matching" works whether or not the company already has the row. C1
        // is a customer and P1 is not, a difference that decides whether BVerpago is enabled.
        exec("update or insert into terceros (terc_nit, terc_nom, terc_clie) values ('C1', 'Cliente uno', 'S') "
             "matching (terc_nit)");
        exec("update or insert into terceros (terc_nit, terc_nom, terc_clie) values ('P1', 'Proveedor', 'N') "
             "matching (terc_nit)");
        exec("update or insert into cobradores (cobr_cod, cobr_nom) values (7, 'Cobrador siete') matching (cobr_cod)");
        exec("update or insert into cajas (caja_id, caja_nombre) values (1, 'Caja general') matching (caja_id)");
        exec("update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'Efectivo') matching (fopa_id)");
        exec("update or insert into formas_pago (fopa_id, fopa_nom) values (2, 'Cheque') matching (fopa_id)");
        ajuste("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA", "SI");
        // Only the first element spells out std::pair: the type of the list is deduced from it,
        // and the other braces convert to that type.
        for (auto [clase, modo] : {std::pair{"Tfimprrecicaja", ventanas::Modo::Modal},
                                   {"Tfimprreciprov", ventanas::Modo::Modal}, {"Tfnotasdoc", ventanas::Modo::Hija},
                                   {"Tfedtmovimien", ventanas::Modo::Hija}})
            ventanas::registre(L(clase),
                               [this, c = QString::fromLatin1(clase)] {
                                   // The hand-off is read at the moment the window is created, so
                                   // the note proves that the caller set it beforehand. Both print
                                   // windows note a receipt id, the voucher editor its
                                   // consecutive, and the notes window type and id, as in
                                   // "Tfnotasdoc:61/80".
                                   abiertas << c + L(":") +
                                                   (c == L("Tfimprrecicaja")   ? fdmcja->id_recibo_impr
                                                    : c == L("Tfimprreciprov") ? fdmcja->id_recibo_prov_impr
                                                    : c == L("Tfedtmovimien")
                                                        ? kit::take(*campos_id::campo(L("Tfdmcnt.consecutivo_comprobante")))
                                                        : fdm->tipo_documento + L("/") + fdm->id_documento);
                                   auto* w = new kit::Window;
                                   w->setObjectName(c);
                                   // The cast fixes the lambda's return type as QWidget*, not
                                   // kit::Window*.
                                   return static_cast<QWidget*>(w);
                               },
                               modo);
    }
    void TearDown() override {
        // The registered makers hold this fixture's pointer, so they must be withdrawn before it
        // goes away; otherwise a later test could call into a destroyed object.
        for (const char* c : {"Tfimprrecicaja", "Tfimprreciprov", "Tfnotasdoc", "Tfedtmovimien"}) ventanas::retire(L(c));
        WindowTest::TearDown();
    }
    void exec(const char* sql, const std::vector<fb::Value>& p = {}) { db().exec(L(sql), p); }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db().scalar(L(sql), p).toString(); }
    // Returns the live field by reference, so the same call serves to set an id before opening and
    // to see whether the window cleared it. The name must be a known one, because the pointer is
    // dereferenced directly.
    QString& entrega(const char* campo) { return *campos_id::campo(L(campo)); }
    // Matching on user, module and option means that a second call flips the same row, so a test
    // can take a right away and give it back.
    void derecho(const char* modulo, int opcion, bool si) {
        exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
             "matching (user_cod, acus_modulo, acus_opcion)",
             {s.dm->usuario, L(modulo), opcion, L(si ? "S" : "N")});
    }
    // The table alone is not enough: the settings are reloaded after the write so that windows
    // opened later see the new value.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
             "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
             {L(modulo), L(categoria), L(propiedad), L(valor)});
        s.dm->cargue_configuracion();
    }
    // Stores the header only; a test that needs payment lines adds them itself. Without trm the
    // rate stays null, and the number is the id as text, so id 80 gives number "80".
    void recibo(int id, const char* nit, const char* monto, const char* trm = nullptr) {
        exec("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, reca_nomterc, caja_id, "
             "cobr_cod, reca_monto, reca_trm) values (?, '0000', ?, '2026-03-02', ?, 'Pagador', 1, 7, ?, ?)",
             {id, QString::number(id), L(nit), L(monto), trm ? fb::Value(L(trm)) : fb::Value()});
    }
    // The id has to be in the field before abra, since the window reads it while opening.
    QPointer<Tfconsrecicaja> abre_recibo(const QString& id) {
        entrega("Tfdmcja.id_recibo_caja") = id;
        return abra<Tfconsrecicaja>(s);
    }
    QPointer<Tfconsreciprov> abre_provisional(const QString& id) {
        entrega("Tfdmcja.id_recibo_provisional") = id;
        return abra<Tfconsreciprov>(s);
    }
};

TEST_F(ReceiptConsultationTest, ReceiptAmountsPanelsAndCrossings) {
    // 8,000,000 at a rate of 4,000 gives the 2,000.00 expected in EVrOrigen. The two payment
    // lines, 7,999,000 in cash and 1,000 by cheque, add up to the same total.
    recibo(80, "P1", "8000000", "4000");
    exec("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values (80, 1, 1, 7999000)");
    exec("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, rcpa_numero, rcpa_fecha, "
         "rcpa_monto) values (80, 2, 2, '07', '123', '9', '2026-03-01', 1000)");
    auto w = abre_recibo("80");
    ASSERT_TRUE(w);
    // The window empties the field once it has read it, so a later opening cannot pick up the old
    // receipt by accident.
    EXPECT_EQ(entrega("Tfdmcja.id_recibo_caja"), "");
    EXPECT_EQ(w->windowTitle(), "Consulta de recibos de caja");
    EXPECT_EQ(w->EVrOrigen->text(), "2,000.00");
    EXPECT_EQ(w->ECruce->text(), "0");
    EXPECT_EQ(w->ECaja->text(), "Caja general");
    EXPECT_EQ(w->ECobrador->text(), "Cobrador siete");
    EXPECT_TRUE(w->EProvisional->isHidden());
    EXPECT_FALSE(w->BVerpago->isEnabled());   // the payer is no customer
    EXPECT_TRUE(w->BContabilidad->isEnabled());
    EXPECT_TRUE(w->anulado->isHidden());
    EXPECT_TRUE(w->LabAudit->text().startsWith("Registro: "));
    for (kit::Grid* g : {w->GPago, w->GDetalle, w->GCruce, w->GCruces}) EXPECT_TRUE(g->isReadOnly());

    // The cheque left the box in a payment voucher: "F8: Cruces" names it.
    exec("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
         "values (50, 62, '0000', '000050', '2026-03-05', 'P1')");
    // This update relies on the row that storing the payment line left in documentos_pago_caja.
    // Type 61 with id 80 is the receipt where the cheque came in; type 62 with id 50 is the
    // voucher by which it went out.
    exec("update documentos_pago_caja set dpca_tiposal = 62, dpca_idsal = 50 where dpca_tipoent = 61 and "
         "dpca_ident = 80 and fopa_id = 2");
    w->BCruces->click();
    EXPECT_FALSE(w->GBCruces->isHidden());
    ds::ClientDataset* c = w->CCruces;
    // Both payment forms are listed, also the cash that has not left, hence the search for the
    // cheque before its fields are read.
    ASSERT_EQ(c->rowCount(), 2);
    ASSERT_TRUE(c->locate(L("FORMA"), L("Cheque")));
    // The number is prefix and number joined: "0000" and "000050" give "0000000050".
    EXPECT_EQ(c->field(L("NUMSALIDA")).asString(), "0000000050");
    EXPECT_EQ(c->field(L("TIPOSAL")).asString(), "EGRESO");
    EXPECT_EQ(c->field(L("FECSAL")).asDate(), QDate(2026, 3, 5));

    // F2 and Esc inside the customer-payment panel only hide it; outside, F2 prints.
    exec("update terceros set terc_clie = 'S' where terc_nit = 'P1'");
    // The customer mark is read while opening, so the change to P1 shows only in a window opened
    // anew.
    w->closeWindow();
    w = abre_recibo("80");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->BVerpago->isEnabled());
    w->BVerpago->click();
    EXPECT_FALSE(w->GBPago->isHidden());
    // Entered, the panel takes the client width (that of the payment-forms grid).
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->GBPago->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(w->GBPago->width(), w->GPago->width());
    tecla(w->GDetalle, Qt::Key_Escape);
    EXPECT_TRUE(w->GBPago->isHidden());
    ASSERT_TRUE(w);
    w->BVerpago->click();
    // F2 goes to the panel here and must not reach the receipt's print action, which the still
    // empty abiertas confirms.
    tecla(w->GDetalle, Qt::Key_F2);
    EXPECT_TRUE(w->GBPago->isHidden());
    EXPECT_TRUE(abiertas.isEmpty());
    tecla(w->GPago, Qt::Key_F2, Qt::AltModifier);   // keys act only without modifiers
    EXPECT_TRUE(abiertas.isEmpty());
    // The reply has to be in place before F2, because a modal window holds the caller until it is
    // done.
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });
    tecla(w->GPago, Qt::Key_F2);
    tecla(w->GPago, Qt::Key_F12);
    EXPECT_EQ(abiertas, (QStringList{"Tfimprrecicaja:80", "Tfnotasdoc:61/80"}));
    EXPECT_EQ(guion.texts(), QStringList{"Tfimprrecicaja"});   // the print window only, no message
}

TEST_F(ReceiptConsultationTest, ReceiptNotFoundRefusedOrAnnulled) {
    // An unknown id, an empty one and one that is not a number must all end in the same message
    // with no window, and the field is cleared in each case.
    for (const char* id : {"999", "", "x1"}) {
        SCOPED_TRACE(id);
        QPointer<Tfconsrecicaja> w = abre_recibo(L(id));
        EXPECT_FALSE(w);
        EXPECT_EQ(guion.last(), "No se encontró el recibo de caja solicitado.");
        EXPECT_EQ(entrega("Tfdmcja.id_recibo_caja"), "");
    }
    recibo(81, "C1", "500");
    // The receipt exists this time, so the missing right is the only reason for the refusal.
    derecho("CAJA", 21, false);
    QPointer<Tfconsrecicaja> r = abre_recibo("81");
    EXPECT_FALSE(r);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    derecho("CAJA", 21, true);

    // Annulled in the header only (paid by crossings, no payment line): the reason, no F11.
    exec("update recibos_caja set reca_anulado = 'S' where reca_id = 81");
    // The order matters: annulling the header is what leaves the audit row of operation 'A', and
    // this update only adds a reason to it. Run earlier, it would match nothing.
    exec("update auditoria set audi_razon = 'Mal digitado' where tido_cod = 61 and audi_iddoc = 81 and audi_oper = 'A'");
    auto w = abre_recibo("81");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_EQ(w->LRazon->text(), s.dm->razon_anulacion(61, 81));
    EXPECT_TRUE(w->LRazon->text().contains("Mal digitado"));
    EXPECT_FALSE(w->BContabilidad->isEnabled());
    // The key is tried as well as the button, since a disabled button does not by itself stop a
    // shortcut.
    tecla(w->GPago, Qt::Key_F11);
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 61"), "0");
    w->closeWindow();

    // Annulled by its first payment line: the same.
    recibo(82, "C1", "500");
    // The header of receipt 82 stays untouched; the 'S' on its line is enough for the window to
    // treat the whole receipt as annulled.
    exec("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto, rcpa_anulado) "
         "values (82, 1, 1, 500, 'S')");
    w = abre_recibo("82");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_FALSE(w->BContabilidad->isEnabled());
}

TEST_F(ReceiptConsultationTest, ProvisionalReceiptStaysEmptyWhenUnknownAndClosesAfterPrinting) {
    // Unlike the cash receipt, the window opens even though the id is unknown, and hallado() tells
    // that it holds no document.
    auto w = abre_provisional("999");
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), "No se encontró el recibo provisional solicitado.");
    EXPECT_EQ(w->windowTitle(), "Consulta Recibos provisionales");
    EXPECT_FALSE(w->hallado());
    EXPECT_EQ(entrega("Tfdmcja.id_recibo_provisional"), "");
    tecla(w->GPago, Qt::Key_F2);   // nothing to print
    EXPECT_TRUE(abiertas.isEmpty());
    w->closeWindow();

    exec("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, rcpr_nomterc, caja_id, "
         "vend_cod, rcpr_monto) values (5, '0000', '000005', '2026-03-02', 'P1', 'Pagador', 1, 7, 300)");
    exec("insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, rppa_monto) values (5, 1, 1, 300)");
    exec("update recibo_provisional set rcpr_anulado = 'S' where rcpr_id = 5");
    // As with cash receipts, the annulment above creates the audit row that gets its reason here;
    // provisional receipts are type 65.
    exec("update auditoria set audi_razon = 'Repetido' where tido_cod = 65 and audi_iddoc = 5 and audi_oper = 'A'");
    w = abre_provisional("5");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_TRUE(w->LRazon->text().contains("Repetido"));
    // The receipt stores 7 in vend_cod, yet the name shown is that of collector 7.
    EXPECT_EQ(w->ECobrador->text(), "Cobrador siete");
    EXPECT_EQ(w->ECaja->text(), "Caja general");
    EXPECT_FALSE(w->BVerpago->isEnabled());
    EXPECT_TRUE(w->GPago->isReadOnly());
    EXPECT_TRUE(w->GDetalle->isReadOnly());
    EXPECT_EQ(w->GPago->footerText(w->GPago->columnCount() - 1), "300.00");
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });
    tecla(w->GPago, Qt::Key_F2);
    // Pending events are run before the check that the window is gone, so a close left to the
    // event loop has taken place.
    QCoreApplication::processEvents();
    EXPECT_EQ(abiertas, QStringList{"Tfimprreciprov:5"});
    EXPECT_FALSE(w);
}

// ---------------------------------------------------------------- notes, applications, advances, cheques

struct CarteraConsultationTest : ReceiptConsultationTest {
    // The rights cover the four windows that check one. The series for types 43 and 45 are needed
    // because the application and the advance refuse to open without them.
    void SetUp() override {
        ReceiptConsultationTest::SetUp();
        for (auto [m, o] : {std::pair{"CARTERA", 11}, {"CARTERA", 21}, {"CARTERA", 51}, {"BANCOS", 41}}) derecho(m, o, true);
        for (int t : {43, 45})
            exec("update or insert into prefijos (tido_cod, pref_pre, pref_actual, pref_activo, sucu_id) "
                 "values (?, '0000', '000001', 'S', 0) matching (tido_cod, pref_pre)",
                 {t});
    }
    // The debit note's net takes off every withholding: 1000 + 190 - 25 - 28.50 - 6.90 - 4 =
    // 1,125.60.
    void nota_debito(int id, const char* anulado = "N") {
        exec("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_monto, "
             "ndcl_ivamonto, ndcl_rtftemonto, ndcl_rtivamonto, ndcl_rticamonto, ndcl_rtcreem) values "
             "(?, 'C1', '0000', ?, '2026-03-02', 1000, 190, 25, 28.50, 6.90, 4)",
             {id, QString::number(id)});
        // Annulled by a separate update and not in the insert, so that there is an audit row whose
        // reason a test can fill in.
        if (L(anulado) == "S") exec("update notas_debito_clientes set ndcl_anulado = 'S' where ndcl_id = ?", {id});
    }
    // Same amounts as the debit note, but the 4 in nccl_rtcreem is stored and not subtracted: 1190
    // - 60.40 = 1,129.60. tipoapl is the type of the document it applies to, 31 or 41 in these
    // tests.
    void nota_credito(int id, int tipoapl) {
        exec("insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_monto, "
             "nccl_ivamonto, nccl_rtftemonto, nccl_rtivamonto, nccl_rticamonto, nccl_rtcreem, nccl_tipodocapl, "
             "nccl_numdocapl) values (?, 'C1', '0000', ?, '2026-03-02', 1000, 190, 25, 28.50, 6.90, 4, ?, 'F-7')",
             {id, QString::number(id), tipoapl});
    }
    // An advance keeps its amount in ancl_base and has no CREE value here, so its net is also 1190
    // - 60.40 = 1,129.60.
    void anticipo(int id) {
        exec("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_base, "
             "ancl_ivamonto, ancl_rtftemonto, ancl_rtivamonto, ancl_rticamonto) values "
             "(?, 'C1', '0000', ?, '2026-03-02', 1000, 190, 25, 28.50, 6.90)",
             {id, QString::number(id)});
    }
    // The window type cannot be deduced from the arguments, so callers name it; campo must be the
    // field that this window reads.
    template <class W>
    QPointer<W> abre(const char* campo, int id) {
        entrega(campo) = QString::number(id);
        return abra<W>(s);
    }
};

TEST_F(CarteraConsultationTest, AmountsAppliedToAndSizes) {
    nota_debito(1);
    exec("update notas_debito_clientes set cobr_cod = 7 where ndcl_id = 1");
    auto d = abre<Tfconsnotadebicar>("Tfdmcar.id_nota_debito", 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->CBCobrador->currentText(), "Cobrador siete");   // by name, not code
    EXPECT_EQ(d->windowTitle(), "Consulta Nota Debito");
    EXPECT_EQ(d->ETotal->text(), "1,190.00");
    EXPECT_EQ(d->ENeto->text(), "1,125.60");
    EXPECT_EQ(d->ENombre->text(), "Cliente uno");
    EXPECT_TRUE(d->LabAudit->text().startsWith("Registro: "));
    EXPECT_TRUE(testsupport::opensFrom(d, QSize(535, 417)));
    for (int tipo : {31, 41}) {
        // Ids become 41 and 51, so the two credit notes do not collide.
        nota_credito(10 + tipo, tipo);
        auto c = abre<Tfconsnotacredcar>("Tfdmcar.id_nota_credito", 10 + tipo);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->ENeto->text(), "1,129.60");   // no CREE
        EXPECT_EQ(c->EAplicar->text(), tipo == 31 ? "FACTVENT" : "NOTADBCL");
        EXPECT_EQ(c->ENombre->text(), "Cliente uno");
        EXPECT_TRUE(testsupport::opensFrom(c, QSize(487, 350)));
        c->closeWindow();
    }
    anticipo(5);
    auto a = abre<Tfconsanticipocar>("Tfdmcar.id_anticipo", 5);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ENeto->text(), "1,129.60");
    EXPECT_EQ(a->ETotal->text(), "1,190.00");
    EXPECT_EQ(a->BContabilidad, nullptr);   // no voucher action
    // The advance leaves its id in the field, while the cheque window below empties its own; a
    // caller cannot count on the same behaviour from both.
    EXPECT_EQ(entrega("Tfdmcar.id_anticipo"), "5");
    EXPECT_TRUE(testsupport::opensFrom(a, QSize(485, 365)));

    exec("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, dvch_monto, terc_nit, dvch_cartera) "
         "values (60, 'B1', '1', '2026-03-02', 500, 'C1', 'S')");
    auto ch = abre<Tfconsdevolucioncheque>("Tfdmbnc.id_devolucion_cheque", 60);
    ASSERT_TRUE(ch);
    EXPECT_TRUE(testsupport::opensFrom(ch, QSize(485, 363)));
    EXPECT_EQ(entrega("Tfdmbnc.id_devolucion_cheque"), "");
    // Centred with 80, the cheque with 120, at the size they opened at and inside the area.
    const QSize area = s.principal->workspace()->clientSize();
    const QSize room = s.principal->workspace()->room();
    // Repeats the placing rule to compare with the real geometry. The inner max keeps the upper
    // limit from going below 0, which std::clamp does not allow: a 485 wide window in a room of
    // 400 gives 0, not -85, and so starts at the left edge.
    const auto centrada = [&](QMdiSubWindow* sub, int margen) {
        const QRect g = kit::centredGeometry(area, sub->size(), margen, margen);
        return QRect(QPoint(std::clamp(g.x(), 0, std::max(0, room.width() - g.width())),
                            std::clamp(g.y(), 0, std::max(0, room.height() - g.height()))), g.size());
    };
    EXPECT_EQ(d->subWindow()->geometry(), centrada(d->subWindow(), 80));
    EXPECT_EQ(ch->subWindow()->geometry(), centrada(ch->subWindow(), 120));
}

TEST_F(CarteraConsultationTest, AdvanceShowsNamesAndReadsBranchesWhenTaxIdIsLeft) {
    // Branch 0 stands for every branch, so collector 7 is listed while working in branch 1;
    // collector 8 belongs to branch 2 and is left out.
    exec("update or insert into cobradores (cobr_cod, cobr_nom, sucu_id) values (7, 'Cobrador siete', 0) "
         "matching (cobr_cod)");
    exec("update or insert into cobradores (cobr_cod, cobr_nom, sucu_id) values (8, 'Cobrador otra', 2) "
         "matching (cobr_cod)");
    exec("update or insert into vendedores (vend_cod, vend_nombre, sucu_id) values (4, 'Vendedor cuatro', 1) "
         "matching (vend_cod)");
    exec("update or insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre) values ('C1', '3', "
         "'Sucursal norte') matching (terc_nit, clcu_cod)");
    anticipo(5);
    exec("update anticipos_cliente set cobr_cod = 7, vend_cod = 4, ancl_sucursal = 3 where ancl_id = 5");
    const int sucursal = s.dm->sucursal;
    s.dm->sucursal = 1;   // lists of branch 1 and of every branch
    auto a = abre<Tfconsanticipocar>("Tfdmcar.id_anticipo", 5);
    // Restored right after opening and before the assertion, so a failed one cannot leave the
    // session in branch 1.
    s.dm->sucursal = sucursal;
    ASSERT_TRUE(a);
    EXPECT_EQ(a->CBCobrador->currentText(), "Cobrador siete");
    EXPECT_EQ(a->CBVendedor->currentText(), "Vendedor cuatro");
    EXPECT_EQ(a->CBCobrador->findText("Cobrador otra"), -1);   // another branch's collector
    EXPECT_EQ(a->ENombre->text(), "Cliente uno");

    // Sending the event directly runs the handler at once, without relying on real focus changes
    // in an offscreen window.
    const auto deja_nit = [&] {
        QFocusEvent fuera(QEvent::FocusOut);
        QCoreApplication::sendEvent(a->ENit, &fuera);
    };
    // Messages are counted beforehand because only new ones matter to the check that a known tax
    // id stays silent.
    const int mensajes = guion.texts().size();
    deja_nit();
    EXPECT_EQ(a->CBSucursal->currentText(), "Sucursal norte");
    EXPECT_EQ(guion.texts().size(), mensajes);   // a known tax id: no message

    a->ENit->setText("X9");
    // The name is cleared as soon as the text changes; the message comes only when the field is
    // left.
    EXPECT_EQ(a->ENombre->text(), "");
    deja_nit();
    EXPECT_EQ(guion.last(), "no existe el nit No  X9");
    EXPECT_EQ(a->CSucursales->rowCount(), 0);
    EXPECT_EQ(uno("select terc_nit from anticipos_cliente where ancl_id = 5"), "C1");   // nothing written back
}

TEST_F(CarteraConsultationTest, RefusalsUnknownIdsAndMissingSeries) {
    // A null modulo marks a window without a right to check, and limpia tells whether the field is
    // emptied when the id is not found. The opener returns a plain bool, which lets windows of
    // different types share one table.
    struct Caso {
        const char* campo;
        const char* modulo;
        int opcion;
        const char* texto;
        bool limpia;
        std::function<bool()> abre;
    };
    const Caso casos[] = {
        {"Tfdmcar.id_nota_debito", "CARTERA", 11, "No se encuentra la Nota Debito solicitada", true,
         [this] { return bool(abra<Tfconsnotadebicar>(s)); }},
        {"Tfdmcar.id_nota_credito", "CARTERA", 21, "No se encuentra el Nota Credito solicitada", true,
         [this] { return bool(abra<Tfconsnotacredcar>(s)); }},
        {"Tfdmcar.id_aplicacion", nullptr, 0, "No se encuentra la Aplicación solicitada ", false,
         [this] { return bool(abra<TfconsaplicaCar>(s)); }},
        {"Tfdmcar.id_anticipo", "CARTERA", 51, "No se encuentra la Aplicación solicitada ", false,
         [this] { return bool(abra<Tfconsanticipocar>(s)); }},
        {"Tfdmbnc.id_devolucion_cheque", "BANCOS", 41, "No se encontró la devolución solicitada.", true,
         [this] { return bool(abra<Tfconsdevolucioncheque>(s)); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        entrega(c.campo) = "999";
        EXPECT_FALSE(c.abre());
        EXPECT_EQ(guion.last(), L(c.texto));
        EXPECT_EQ(entrega(c.campo), c.limpia ? "" : "999");
        if (!c.modulo) continue;
        derecho(c.modulo, c.opcion, false);
        // The first attempt may have emptied the field, so it is set again. The id is still
        // unknown, yet the refusal is the last message, so a missing right wins over a missing
        // document.
        entrega(c.campo) = "999";
        EXPECT_FALSE(c.abre());
        EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
        derecho(c.modulo, c.opcion, true);
    }
    exec("delete from prefijos where tido_cod in (43, 45)");
    anticipo(5);
    // Positions 2 and 3 of the table are the application and the advance, so its order must be
    // kept. Advance 5 exists and application 5 does not, but both get the series message.
    for (int i : {2, 3}) {
        entrega(casos[i].campo) = "5";
        EXPECT_FALSE(casos[i].abre());
        EXPECT_EQ(guion.last(), "Debe existir un prefijo para este tipo de documento");
    }
}

TEST_F(CarteraConsultationTest, AnnulledShowsItsReasonAndOnlyTheApplicationStillPosts) {
    nota_debito(2, "S");
    exec("update auditoria set audi_razon = 'Duplicada' where tido_cod = 41 and audi_iddoc = 2 and audi_oper = 'A'");
    auto d = abre<Tfconsnotadebicar>("Tfdmcar.id_nota_debito", 2);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->anulado->isHidden());
    EXPECT_TRUE(d->LRazon->text().contains("Duplicada"));
    EXPECT_FALSE(d->BContabilidad->isEnabled());
    tecla(d->ENeto, Qt::Key_F11);
    EXPECT_EQ(uno("select count(*) from contabilizacion where cntb_tiporef = 41"), "0");

    exec("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_concepto, "
         "apcl_anulado) values (3, 'C1', '0000', '3', '2026-03-02', 'Cruce', 'S')");
    // This voucher refers to type 43 and id 3, the application above, so its button has something
    // to open even though the document is annulled.
    exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
         "enco_idref) values (7100, 'CE', '0001', '007100', '20260302', 43, 3)");
    derecho("CONTABILIDAD", 31, true);
    auto a = abre<TfconsaplicaCar>("Tfdmcar.id_aplicacion", 3);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->anulado->isHidden());
    EXPECT_EQ(a->LabAudit->text(), "");   // no audit line
    tecla(a->DBGridEh1, Qt::Key_F11);      // by its button only
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_TRUE(a->BContabilidad->isEnabled());
    a->BContabilidad->click();
    // The editor receives the voucher's consecutive, 7100, and not the application's id 3.
    EXPECT_EQ(abiertas, QStringList{"Tfedtmovimien:7100"});
}

TEST_F(CarteraConsultationTest, F11PostsOnceThenOpensTheVoucherForTheAccountingRight) {
    // Each account also gets an equivalent code with an N in front, such as NT-CXC for T-CXC.
    for (const char* c : {"T-CXC", "T-CONC", "T-IVA", "T-RTFTE", "T-RTIVA", "T-RTICA", "T-RCREE", "T-DTO", "T-ANT"})
        exec("update or insert into cuentas (cuen_cod, cuen_nom, cuen_eqniif) values (?, ?, ?) matching (cuen_cod)",
             {L(c), L(c), L("N") + L(c)});
    // The interface applies to type 41 in series T1 and names the accounts created above, so these
    // must exist under the same codes.
    exec("insert into interfaz_cartera (inca_id, tido_cod, pref_pre, inca_nombre, tico_cod, prco_pre, inca_confirmar, "
         "inca_ctacxc, inca_ctaconcepto, inca_ctaiva, inca_ctartfte, inca_ctartiva, inca_ctartica, inca_ctartcree, "
         "inca_ctadto, inca_ctaanticipo) values (141, 41, 'T1', 'Cartera', 'CC', '0001', 'N', 'T-CXC', 'T-CONC', "
         "'T-IVA', 'T-RTFTE', 'T-RTIVA', 'T-RTICA', 'T-RCREE', 'T-DTO', 'T-ANT')");
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2099");
    nota_debito(1);
    exec("update notas_debito_clientes set pref_pre = 'T1' where ndcl_id = 1");   // the series of one interface
    s.dm->revisar_contabilizacion = false;
    auto d = abre<Tfconsnotadebicar>("Tfdmcar.id_nota_debito", 1);
    ASSERT_TRUE(d);
    tecla(d->ENeto, Qt::Key_F11, Qt::ControlModifier);   // Ctrl alone: ignored
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 41 and enco_idref = 1"), "0");
    tecla(d->ENeto, Qt::Key_F11);
    // Posting is silent when it succeeds; if a message does appear, its text is printed with the
    // failure.
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 41 and enco_idref = 1"), "1");
    // The voucher now exists: without the accounting right, the refusal; with it, the editor.
    derecho("CONTABILIDAD", 31, false);
    // The right is needed to open the voucher, not to create it: the first F11 posted with no
    // refusal.
    tecla(d->ENeto, Qt::Key_F11);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    derecho("CONTABILIDAD", 31, true);
    tecla(d->ENeto, Qt::Key_F11, Qt::AltModifier);   // Alt does not stop these keys
    ASSERT_EQ(abiertas.size(), 1);
    EXPECT_TRUE(abiertas.front().startsWith("Tfedtmovimien:"));
    // Still one voucher after three accepted presses of F11: the first posted it, and the later
    // ones only tried to open it.
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 41 and enco_idref = 1"), "1");
}

} // namespace
