// The annulment protocol on the shell's test session, as the purchase invoice and order
// searches apply it: the use test, the payment voucher offer, the reason written with the
// annulment in one transaction, deletion of an annulled document by an administrator.

#include "purchase_fixture.h"
#include "sesion.h"

#include "purchasing/acciones_busqueda.h"
#include "purchasing/anulacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QDate>

namespace {

using namespace shelltest;
using anulacion::Hecho;

// Purchase documents are written straight into the test database with SQL, then annulled, deleted,
// approved or discharged through the purchasing functions, and the rows and questions left behind
// are checked. The answers to the questions are queued on `guion` before the call that asks them,
// and `guion.texts()` gathers every text shown since the test began. The helpers share the session
// `s`: its database, its user and its administrator flag. Documents must exist before a run or a
// voucher refers to them.
struct AnulacionTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    // Everything is compared as text, numbers included. A query that yields null, such as list()
    // over no rows, reads as an empty string.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db().scalar(QString::fromUtf8(sql), p).toString(); }

    void SetUp() override {
        WindowTest::SetUp();
        // The document types the tests insert: 21 invoice, 22 delivery, 23 order. "update or
        // insert" lets the row exist already.
        for (int tipo : {21, 22, 23})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'S', 'N') "
                      "matching (tido_cod, pref_pre)",
                      {tipo});
        // Administrators get past some checks and may delete, so each test starts without that and
        // switches it on where it matters.
        s.principal->administrador = false;
    }
    // The destination type comes first, then the origin: corrida(21, 23, 17) is a run that takes
    // from order 17 into an invoice. The number returned goes in the consolida column of the new
    // document's header.
    int corrida(int tipodes, int tipoori, int idori) { return compras::corrida(db(), tipodes, {{tipoori, idori}}); }
    // Order 17 of ten units of 1001.
    void orden() {
        // Id, prefix and number are fixed because `ord()` names this same order without reading
        // it. It is inserted approved and live, with a validity of 30 that the discharge test
        // later sees change.
        db().exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                  "ordc_validez, ordc_aprobado, ordc_anulado) values (17, '900123456', 23, '0001', '01', '000017', "
                  "current_date, 30, 'S', 'N')");
        db().exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                  "ocde_factor, ocde_prunit) values (17, 1, '1001', '01', 10, 'UNIDAD', 1, 10)");
    }
    // Invoice `id` of `cantidad` units of 1001, from run `run` (0: none).
    void factura(int id, const char* cantidad, int run = 0, const char* anulado = "N") {
        // The number is the id padded to six digits, so invoice 40 is 000040 and appears in the
        // questions as 0001000040, prefix first.
        db().exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                  "faco_vence, faco_anulado, faco_consolida) values (?, '01', '900123456', 21, '0001', ?, current_date, "
                  "current_date, 'N', ?)",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), run});
        db().exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
                  "fcde_factor) values (?, 1, '1001', '01', ?, 'UNIDAD', 1)",
                  {id, QString::fromLatin1(cantidad)});
        // The header goes in live in every case; the annulment is a separate update made once the
        // line exists.
        if (QLatin1String(anulado) == QLatin1String("S"))
            db().exec("update facturas_compra set faco_anulado = 'S' where faco_id = ?", {id});
    }
    // Within this method `factura` is the invoice id and hides the method of that name. The detail
    // row ties the voucher to the invoice by type 21 and id; the offer shows prefix and number
    // together, 0000 and 000501.
    void egreso(int id, const char* numero, int factura) {
        db().exec("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, egre_anulado) "
                  "values (?, 62, '0000', ?, current_date, 'N')",
                  {id, QString::fromLatin1(numero)});
        db().exec("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc) values (?, 1, 21, ?)",
                  {id, factura});
    }
    // Reads the row at each call, so a second annulment of the same id sees the state the first
    // one left. That state decides between annulling and deleting.
    anulacion::Documento doc(int id) {
        return {id, uno("select pref_pre from facturas_compra where faco_id = ?", {id}),
                uno("select faco_numero from facturas_compra where faco_id = ?", {id}),
                uno("select faco_anulado from facturas_compra where faco_id = ?", {id})};
    }
    Hecho anule(int id, const QString& razon = {}) {
        return anulacion::anule(anulacion::factura_compra(false), doc(id), razon);
    }
    QString anulada(int id) { return uno("select faco_anulado from facturas_compra where faco_id = ?", {id}); }
    // Joins the reasons of all audit rows for that invoice and operation. A row with a null reason
    // shows as "-", so it can't pass for a missing row, and a single expected text also proves
    // there is only one row.
    QString razon(int id, const char* oper) {
        return uno("select list(coalesce(audi_razon, '-'), ',') from auditoria where tido_cod = 21 and audi_iddoc = ? "
                   "and audi_oper = ?",
                   {id, QString::fromLatin1(oper)});
    }
};

TEST_F(AnulacionTest, UsedInvoiceIsRefusedAndOneCrossedWithZeroIsAnnulledGivingBackItsOrder) {
    // An invoice that moves no stock itself: its lines feed a delivery.
    db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
              "('COMPRAS', 'FACTURAS', 'AFECTAR INVENTARIO CON LA FACTURA', 'NO') "
              "matching (conf_modulo, conf_categoria, conf_propiedad)");
    // The setting was written by SQL, behind the session's back; it has to be loaded again before
    // the documents are made.
    s.dm->cargue_configuracion();
    orden();
    factura(40, "4", corrida(21, 23, 17));
    // The cast drops the decimals so that the text is plainly "4". It is an ASSERT because the "0"
    // expected at the end would prove nothing if the units had never been taken.
    ASSERT_EQ(uno("select cast(ocde_facturado as integer) from ordenes_compra_detalle where ordc_id = 17"), "4");
    // A delivery took two units of the invoice.
    db().exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
              "repr_aprobado, repr_anulado, repr_consolida) values (8, '900123456', 22, '0001', '01', '000008', "
              "current_date, 'S', 'N', ?)",
              {corrida(22, 21, 40)});
    // Two of the invoice's four units are enough to count as use.
    db().exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
              "rpvd_factor) values (8, 1, '1001', '01', 2, 'UNIDAD', 1)");
    const QString largo = uno("select tido_nomlargo from tipo_documento where tido_cod = 22");
    // The confirmation comes before the use test, so even a refused annulment needs an answer
    // queued. The last text is then the refusal and not the question.
    guion.yes();
    EXPECT_EQ(anule(40), Hecho::Nada);
    EXPECT_EQ(guion.texts().last(), "No se puede anular la factura ya que fue utilizada en: " + largo);
    EXPECT_EQ(anulada(40), "N");

    // Crossed with 0 only once the delivery is annulled.
    db().exec("update remision_proveedor set repr_anulado = 'S' where repr_id = 8");
    guion.yes();
    EXPECT_EQ(anule(40), Hecho::Anulado);
    // The question being the last text shows that no refusal followed it.
    EXPECT_EQ(guion.texts().last(), "Esta seguro de anular la FACTURA 0001000040?");
    EXPECT_EQ(anulada(40), "S");
    // The fixture leaves the user out of the invoice, so this value can only come from the
    // annulment.
    EXPECT_EQ(uno("select faco_usuario from facturas_compra where faco_id = 40"), s.dm->usuario);
    EXPECT_EQ(uno("select cast(ocde_facturado as integer) from ordenes_compra_detalle where ordc_id = 17"), "0");
}

// A live return takes from its invoice or delivery like any other document: neither is
// annulled under it, and both are once the return is annulled.
TEST_F(AnulacionTest, InvoiceOrDeliveryWithALiveReturnIsRefusedUntilTheReturnIsAnnulled) {
    factura(48, "20");
    db().exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
              "repr_aprobado, repr_anulado, repr_consolida) values (9, '900123456', 22, '0001', '01', '000009', "
              "current_date, 'S', 'N', 0)");
    db().exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
              "rpvd_factor) values (9, 1, '1001', '01', 10, 'UNIDAD', 1)");
    // `fuente` is the name of the column that points at the source, dvco_factid or dvco_remid. A
    // column name can't be a bound parameter, so it is put into the text, while the values stay
    // bound.
    auto devolucion = [&](int id, const char* fuente, int idfuente) {
        db().exec(QStringLiteral("insert into devoluciones_compras (dvco_id, terc_nit, tido_cod, pref_pre, bode_cod, "
                                 "dvco_numero, dvco_fecha, dvco_anulado, %1) values (?, '900123456', 24, '0001', '01', ?, "
                                 "current_date, 'N', ?)")
                      .arg(QLatin1String(fuente)),
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), idfuente});
        db().exec("insert into devoluciones_compras_det (dvco_id, dvcd_item, arti_cod, bode_cod, dvcd_cant, dvcd_unidad, "
                  "dvcd_factor) values (?, 1, '1001', '01', 4, 'UNIDAD', 1)",
                  {id});
    };
    // SetUp gives prefixes to types 21 to 23 only; returns are type 24 and need theirs before the
    // first one is inserted.
    db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (24, '0001', 'S', 'N') "
              "matching (tido_cod, pref_pre)");
    devolucion(61, "dvco_factid", 48);
    devolucion(62, "dvco_remid", 9);
    // Only plain inserts have run so far, so the database itself keeps the returned quantity on
    // the invoice line.
    ASSERT_EQ(uno("select cast(fcde_devuelto as integer) from facturas_compras_detalle where faco_id = 48"), "4");
    const QString largo = uno("select tido_nomlargo from tipo_documento where tido_cod = 24");
    // Built by hand because `doc()` reads invoices only. The "N" holds for both calls below, as
    // the first one is refused.
    const anulacion::Documento remision{9, "0001", "000009", "N"};

    guion.yes();
    EXPECT_EQ(anule(48), Hecho::Nada);
    // For a return the refusal adds its prefix and number, 0001 and 000061, whereas for a delivery
    // it gives the type's name alone.
    EXPECT_EQ(guion.texts().last(), "No se puede anular la factura ya que fue utilizada en: " + largo + " 0001000061");
    EXPECT_EQ(anulada(48), "N");
    guion.yes();
    EXPECT_EQ(anulacion::anule(anulacion::remision_proveedor(false), remision, {}), Hecho::Nada);
    EXPECT_EQ(guion.texts().last(), QString::fromUtf8("No se puede anular la remisión ya que fue utilizada en: ") + largo +
                                        " 0001000062");
    EXPECT_EQ(uno("select repr_anulado from remision_proveedor where repr_id = 9"), "N");

    db().exec("update devoluciones_compras set dvco_anulado = 'S' where dvco_id in (61, 62)");
    guion.yes();
    EXPECT_EQ(anule(48), Hecho::Anulado);
    EXPECT_EQ(anulada(48), "S");
    guion.yes();
    EXPECT_EQ(anulacion::anule(anulacion::remision_proveedor(false), remision, {}), Hecho::Anulado);
    EXPECT_EQ(uno("select repr_anulado from remision_proveedor where repr_id = 9"), "S");
}

TEST_F(AnulacionTest, OneLiveVoucherIsOfferedTwoAreNot) {
    factura(41, "1");
    egreso(501, "000501", 41);
    // Two answers: the first confirms the annulment, the second accepts the voucher offer.
    guion.yes();
    guion.yes();
    EXPECT_EQ(anule(41), Hecho::Anulado);
    EXPECT_EQ(guion.texts().last(), "La factura ya fue cancelada con el egreso 0000000501. Desea anular el egreso?");
    EXPECT_EQ(uno("select egre_anulado from egresos where egre_id = 501"), "S");

    factura(42, "1");
    egreso(502, "000502", 42);
    egreso(503, "000503", 42);
    // One answer is enough here: with two live vouchers nothing is offered, the invoice is
    // annulled all the same and both vouchers stay live.
    guion.yes();
    EXPECT_EQ(anule(42), Hecho::Anulado);
    // The texts add up over the test: two from invoice 41 and one from this one.
    EXPECT_EQ(guion.texts().size(), 3);   // the confirmation only
    EXPECT_EQ(uno("select list(egre_anulado) from egresos where egre_id in (502, 503)"), "N,N");
}

TEST_F(AnulacionTest, ReasonIsStoredAsTypedWithTheAnnulmentOrNotAtAll) {
    factura(43, "1");
    guion.no();
    EXPECT_EQ(anule(43, "no"), Hecho::Nada);
    EXPECT_EQ(anulada(43), "N");
    // Empty means no audit row at all, since a row without a reason would give "-".
    EXPECT_EQ(razon(43, "A"), "");

    guion.yes();
    // Quotes and a percent sign would show up any step that pasted the reason into SQL or used it
    // as a format.
    EXPECT_EQ(anule(43, "Error del proveedor's 100% 'x'"), Hecho::Anulado);
    EXPECT_EQ(razon(43, "A"), "Error del proveedor's 100% 'x'");

    // A failing reason write (longer than the audit column holds) takes the annulment and
    // the voucher's back with it.
    factura(44, "1");
    egreso(504, "000504", 44);
    guion.yes();
    guion.yes();
    // The reason is not shortened on the way; the database error reaches the caller. Both
    // questions were answered yes, so the invoice and the voucher each had a change to lose.
    EXPECT_THROW(anule(44, QString(300, u'x')), fb::Error);
    EXPECT_EQ(anulada(44), "N");
    EXPECT_EQ(uno("select egre_anulado from egresos where egre_id = 504"), "N");
    EXPECT_EQ(razon(44, "A"), "");
}

TEST_F(AnulacionTest, AnnulledInvoiceIsDeletedByAnAdministratorOnly) {
    factura(45, "2", 0, "S");
    // `doc()` passes the state "S", which leads to deletion rather than annulment. Without an
    // administrator it ends before any question, so no answer is queued.
    EXPECT_EQ(anule(45, "duplicada"), Hecho::Nada);   // nothing asked
    EXPECT_TRUE(guion.texts().isEmpty());
    EXPECT_EQ(anulada(45), "S");

    s.principal->administrador = true;
    guion.yes();
    EXPECT_EQ(anule(45, "duplicada"), Hecho::Eliminado);
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de eliminar completamente la FACTURA 0001000045?"});
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id = 45"), "0");
    EXPECT_EQ(uno("select count(*) from facturas_compras_detalle where faco_id = 45"), "0");
    // The audit row is found by type and id and outlives the invoice; its operation is "D" instead
    // of "A".
    EXPECT_EQ(razon(45, "D"), "duplicada");
}

// Approval and discharge from the searches: rights, the order's limit, annulled rows.
struct AprobacionTest : AnulacionTest {
    using R = acciones_busqueda::Resultado;
    // Grants or denies one option of the COMPRAS module to the session's user: 24 approves
    // invoices, 63 approves orders, 64 discharges them. Unlike a setting, it counts from the next
    // call with no reload.
    void derecho(int opcion, bool si) {
        db().exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {s.dm->usuario, opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    // The state is given by the caller and not read, so a test can present order 17 as annulled
    // while its row stays live.
    anulacion::Documento ord(const char* anulado = "N") { return {17, "0001", "000017", QString::fromLatin1(anulado)}; }
    // `col` goes into the statement as text, so it may be an expression joining columns as well as
    // a single name.
    QString orden_col(const char* col) {
        return uno(QStringLiteral("select %1 from ordenes_compra where ordc_id = 17").arg(QLatin1String(col)).toUtf8().constData());
    }
};

TEST_F(AprobacionTest, InvoiceApprovalAsksTheRightOnlyForAnUnapprovedInvoice) {
    factura(46, "1");
    derecho(24, false);
    // The right is denied at this point, yet the answer is Nada and not SinAcceso: the approved
    // state is looked at first.
    EXPECT_EQ(acciones_busqueda::apruebe_factura(doc(46), "S"), R::Nada);   // approved: no right asked
    EXPECT_EQ(acciones_busqueda::apruebe_factura(doc(46), "N"), R::SinAcceso);
    derecho(24, true);
    guion.yes();
    EXPECT_EQ(acciones_busqueda::apruebe_factura(doc(46), "N"), R::Hecho);
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de aprobar la factura 0001000046?"});
    EXPECT_EQ(uno("select faco_aprobado || '|' || faco_usuario from facturas_compra where faco_id = 46"),
              "S|" + s.dm->usuario);
}

TEST_F(AprobacionTest, OrderApprovalBelowTheLimitOrByAnAdministrator) {
    orden();
    db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
              "('COMPRAS', 'ORDENES', 'MONTO MAXIMO DE ORDEN DE COMPRA APROBADA POR JEFE DE COMPRAS', '1000000') "
              "matching (conf_modulo, conf_categoria, conf_propiedad)");
    s.dm->cargue_configuracion();
    derecho(63, true);
    // The limit itself is already too much: 1000000 does nothing even with the right, while 999999
    // passes.
    EXPECT_EQ(acciones_busqueda::apruebe_orden(ord(), "N", Decimal(1000000)), R::Nada);   // silently
    EXPECT_TRUE(guion.texts().isEmpty());
    guion.yes();
    EXPECT_EQ(acciones_busqueda::apruebe_orden(ord(), "N", Decimal(999999)), R::Hecho);
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de aprobar la orden de compra 0001000017?"});
    // Back to unapproved, so that the "S" read below can only come from the administrator's
    // approval.
    db().exec("update ordenes_compra set ordc_aprobado = 'N' where ordc_id = 17");
    s.principal->administrador = true;
    guion.yes();
    EXPECT_EQ(acciones_busqueda::apruebe_orden(ord(), "N", Decimal(1000000)), R::Hecho);
    EXPECT_EQ(orden_col("ordc_aprobado"), "S");
    s.principal->administrador = false;
    derecho(63, false);
    // An amount of 1 is far below the limit, which leaves the missing right as the only reason to
    // refuse.
    EXPECT_EQ(acciones_busqueda::apruebe_orden(ord(), "N", Decimal(1)), R::SinAcceso);
}

TEST_F(AprobacionTest, DischargeLeavesNothingPendingAndSkipsAnAnnulledOrder) {
    orden();
    derecho(64, false);
    EXPECT_EQ(acciones_busqueda::descargue_orden(ord()), R::SinAcceso);
    derecho(64, true);
    // The right is granted, so only the annulled state passed in stops this one. No question may
    // come up, as no answer is queued.
    EXPECT_EQ(acciones_busqueda::descargue_orden(ord("S")), R::Nada);
    EXPECT_EQ(orden_col("ordc_validez"), "30");
    guion.yes();
    EXPECT_EQ(acciones_busqueda::descargue_orden(ord()), R::Hecho);
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de descargar los pendientes de la orden 0001000017?"});
    // Discharging sets the validity to -1. The ten units were never invoiced, yet the order then
    // has no pending rows.
    EXPECT_EQ(orden_col("ordc_validez"), "-1");
    EXPECT_EQ(uno("select count(*) from pendientes_documento(23, 21, 17)"), "0");
    // Whichever state comes first will do; the check is only that the id given is the one stored.
    const int estado = db().scalar("select first 1 does_id from documentos_estado").toInt();
    acciones_busqueda::cambie_estado(17, estado);
    EXPECT_EQ(orden_col("ordc_estado"), QString::number(estado));
}

// An order an invoice took from is left as it is, without a word; once the invoice is
// annulled the order is annulled with the user.
TEST_F(AprobacionTest, UsedOrderStaysSilently) {
    orden();
    factura(47, "2", corrida(21, 23, 17));
    guion.yes();
    EXPECT_EQ(anulacion::anule(anulacion::orden_compra(), ord(), {}), Hecho::Nada);
    // The single text is the confirmation. Where an invoice in use explains the refusal, an order
    // just returns Nada.
    EXPECT_EQ(guion.texts(), QStringList{"Esta seguro de anular la orden de compra 0001000017?"});
    EXPECT_EQ(orden_col("ordc_anulado"), "N");
    // Annulling the invoice by SQL alone is enough to free the order for the second attempt.
    db().exec("update facturas_compra set faco_anulado = 'S' where faco_id = 47");
    guion.yes();
    EXPECT_EQ(anulacion::anule(anulacion::orden_compra(), ord(), "sin uso"), Hecho::Anulado);
    EXPECT_EQ(orden_col("ordc_anulado || '|' || ordc_usuario"), "S|" + s.dm->usuario);
    // Spelled out because `razon()` looks only at type 21, and orders are audited under 23.
    EXPECT_EQ(uno("select audi_razon from auditoria where tido_cod = 23 and audi_iddoc = 17 and audi_oper = 'A'"), "sin uso");
}

} // namespace
