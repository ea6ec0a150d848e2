// The cash payment voucher of a purchase invoice: prepared with F4 in its dialog, refused
// by its checks, written right after the invoice's save.

#include "save_fixture.h"

#include "purchasing/egresocomp.h"

namespace factcomptest {
namespace {

// Drives the purchase invoice window with keys and reads the results back from the database. F4
// opens the voucher dialog, answered by a callback queued beforehand, and leaves a prepared
// voucher on the window; F2 saves the invoice and then writes that voucher. The cases follow this
// state from prepared to written, through refusals before and after the dialog, and on to the
// accounting voucher. The queries leave out the DEMO series or row 0, so that rows already in the
// database don't count.
struct EgresoTest : GuardadoTest {
    QPointer<Tffactcomp> con_linea() {
        auto w = abra_factura();
        if (!w) return w;
        h(w, "TERC_NIT") = "900123456";
        linea(w, "9001", "1", "2000");
        return w;
    }
    // The dialog pays `primero` with the first form and proposes the rest on a second line;
    // `forma` gets what the first line's "Forma pago" cell shows.
    void pague(const char* primero, QString* propuesto = nullptr, QString* forma = nullptr) {
        // The callback runs later, while the key press has the dialog open, so it copies the
        // pointers; the strings they point to must still be alive then. An ASSERT in it leaves the
        // callback, not the test.
        guion.modal([=](kit::Window* v) {
            auto* d = qobject_cast<Tfegresocomp*>(v);
            ASSERT_TRUE(d);
            ds::ClientDataset* c = d->DBGridEh1->dataset();
            c->field("EGCA_MONTO") = QString::fromLatin1(primero);
            c->post();
            // Read after the post and before the append, while row 0 is the one payment in the
            // grid.
            if (forma) *forma = d->DBGridEh1->cellText(0, 0);
            c->append();
            // The proposal has to be read before the second line is posted; posting it unchanged
            // makes the two payments add up to the net.
            if (propuesto) *propuesto = c->field("EGCA_MONTO").asDecimal().toString(2);
            c->post();
            v->done(kit::Chosen);
        });
    }
};

TEST_F(EgresoTest, SecondFormProposesTheRestAndTheVoucherFollowsTheSave) {
    ajuste("COMPRAS", "FACTURAS", "NUMERO DE EGRESO IGUAL AL DE FACTURA PARA COMPRAS DE CONTADO", "SI");
    auto w = con_linea();
    ASSERT_TRUE(w);
    const Decimal neto = w->neto();
    // With a net of 1000 or less the first payment would leave no rest to propose.
    ASSERT_TRUE(neto > Decimal(1000)) << neto.toString(2).toStdString();
    QString propuesto, forma;
    pague("1000", &propuesto, &forma);
    tecla(w->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(propuesto, (neto - Decimal(1000)).toString(2));
    EXPECT_EQ(forma, "Efectivo");   // the payment form by its name, not its code
    EXPECT_TRUE(w->egreso->preparado());
    // The number is kept before F2, because after the save the window already holds a new invoice.
    const QString numero = texto(w, "FACO_NUMERO");
    tecla(w->DBGridEh1, Qt::Key_F2);
    const int factura = uno("select faco_id from facturas_compra where pref_pre <> 'DEMO' and faco_numero = ? and faco_id <> 0", {numero}).toInt();
    ASSERT_NE(factura, 0);
    // The setting above makes the voucher take the invoice's own number, so the same number stands
    // in the concept and in the number column. The amount is the whole net, not the 1000 of the
    // first payment.
    EXPECT_EQ(uno("select tido_cod || '|' || egre_conc || '|' || egre_numero || '|' || egre_monto from egresos where pref_pre <> 'DEMO'"),
              "62|Ab. factura 0000" + numero + "|" + numero + "|" + neto.toString(2));
    // The detail settles the invoice (type 21) for the full net, however many forms paid it; the
    // split shows in the cash rows counted next.
    EXPECT_EQ(uno("select egde_tipodoc || '|' || egde_iddoc || '|' || egde_abono from egresos_detalle d join egresos e "
                  "on e.egre_id = d.egre_id where e.pref_pre <> 'DEMO'"),
              "21|" + QString::number(factura) + "|" + neto.toString(2));
    EXPECT_EQ(uno("select count(*) from egresos_caja c join egresos e on e.egre_id = c.egre_id where e.pref_pre <> 'DEMO'"),
              "2");
    EXPECT_EQ(uno("select count(*) from egresos where egre_id = 0"), "0");
    EXPECT_FALSE(w->egreso->preparado());
    EXPECT_FALSE(w->egreso->grabado());   // a new invoice
}

TEST_F(EgresoTest, RefusedVoucherKeepsNothing) {
    struct Caso {
        const char* nombre;
        std::function<void(fb::Database&)> prepare;
        // With nullptr the refusal comes before the dialog opens, so no callback is queued and the
        // message is the sole text expected.
        const char* monto;   // the first payment line's amount
        const char* mensaje;
    };
    const Caso casos[] = {
        {"no prefix", [](fb::Database& d) { d.exec("update prefijos set pref_activo = 'N' where tido_cod = 62"); }, nullptr,
         "Debe crear antes el prefijo de egresos."},
        {"no interface", [](fb::Database& d) { d.exec("delete from interfaz_caja"); }, "1",
         "No se ha definido interfaz para egresos. No se puede grabar el egreso."},
        {"no payment", [](fb::Database&) {}, "0", "Debe indicar la forma de pago del egreso de caja."},
    };
    for (const Caso& c : casos) {
        // A script of its own for each case lets its texts be compared whole, without those of the
        // cases before.
        kit::dialogs::Script g;
        // Puts back what an earlier case broke: the first one deactivates the prefix and the
        // second deletes the cash interface. Without this the later cases would not stand on their
        // own fault alone.
        db.exec("update prefijos set pref_activo = 'S' where tido_cod = 62");
        db.exec("update or insert into interfaz_caja (incj_id, incj_nombre, tido_cod, pref_pre) values (1, 'Egresos', 62, "
                "'0000') matching (incj_id)");
        c.prepare(db);
        if (c.monto) {
            const QString monto = QString::fromLatin1(c.monto);
            g.modal([monto](kit::Window* v) {
                ds::ClientDataset* d = qobject_cast<Tfegresocomp*>(v)->DBGridEh1->dataset();
                d->field("EGCA_MONTO") = monto;
                if (d->isEditing()) d->tryPost();
                v->done(kit::Chosen);
            });
        }
        auto w = con_linea();
        ASSERT_TRUE(w);
        tecla(w->DBGridEh1, Qt::Key_F4);
        QStringList esperados{QString::fromUtf8(c.mensaje)};
        if (c.monto) esperados.prepend("Fegresocomp");   // the dialog was shown first
        EXPECT_EQ(g.texts(), esperados) << c.nombre;
        // A refusal leaves the voucher unprepared and its dataset empty, while the invoice's own
        // line stays, so the user can go on with the invoice.
        EXPECT_FALSE(w->egreso->preparado()) << c.nombre;
        EXPECT_EQ(w->CEgreso->rowCount(), 0) << c.nombre;
        EXPECT_EQ(w->CDetalle->rowCount(), 1) << c.nombre;
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(uno("select count(*) from egresos where pref_pre <> 'DEMO'"), "0");
}

TEST_F(EgresoTest, VoucherPreparedBeforeARefusedWriteIsWrittenByTheNextSave) {
    auto w = con_linea();
    ASSERT_TRUE(w);
    // An invoice with the same series and number is put in the table, so the first F2 is refused
    // after the voucher has been prepared.
    factura(-7, "0000", texto(w, "FACO_NUMERO").toLatin1().constData());   // the number taken meanwhile
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });   // one payment of the whole net
    tecla(w->DBGridEh1, Qt::Key_F4);
    ASSERT_TRUE(w->egreso->preparado());
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.texts().size(), 2);   // the dialog, the refused write
    EXPECT_TRUE(w->egreso->preparado());
    EXPECT_EQ(uno("select count(*) from egresos where pref_pre <> 'DEMO'"), "0");
    db.exec("delete from facturas_compra where faco_id = -7");
    // No F4 and no new callback here: the save has to use the voucher prepared before the refusal.
    // The counts below show it written once, with its single payment.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(uno("select count(*) from egresos where egre_id <> 0 and pref_pre <> 'DEMO'"), "1");
    EXPECT_EQ(uno("select count(*) from egresos_caja c join egresos e on e.egre_id = c.egre_id where e.pref_pre <> 'DEMO'"),
              "1");
}

TEST_F(EgresoTest, WrittenVoucherIsPostedThroughItsCashInterface) {
    struct Caso {
        const char* nombre;
        const char* prepare;   // a statement run before the invoice is opened, or nullptr
        bool comprobante;      // a voucher is made (else the posting's errors are shown)
    };
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2016");   // both books
    const Caso casos[] = {
        {"demo interface", nullptr, true},
        {"no payable account", "update interfaz_caja set incj_ctacxp = null", false},
    };
    // The order of the cases matters: the second clears the payable account and nothing restores
    // it, so the case with the intact interface must run first.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        kit::dialogs::Script g;
        if (c.prepare) db.exec(QString::fromLatin1(c.prepare));
        auto w = con_linea();
        ASSERT_TRUE(w);
        g.modal([](kit::Window* v) { v->done(kit::Chosen); });   // one payment of the whole net
        tecla(w->DBGridEh1, Qt::Key_F4);
        ASSERT_TRUE(w->egreso->preparado());
        tecla(w->DBGridEh1, Qt::Key_F2);
        // The first case's voucher is still there in the second, so the highest id picks the one
        // just written.
        const QString egreso = uno("select max(egre_id) from egresos where egre_id <> 0");
        ASSERT_FALSE(egreso.isEmpty());
        // Keeps the posting's error message and drops the other texts, such as the dialog's.
        const QStringList errores = g.texts().filter(QStringLiteral("errores en la contabilizaci"));
        if (c.comprobante) {
            EXPECT_EQ(errores, QStringList{});
            EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 62 and enco_idref = ?", {egreso}),
                      "1");
            // The answer is 'si' when the book has lines and their debits equal their credits; an
            // empty book gives 'no' too.
            for (const char* tabla : {"comprobante_detalle", "comprobante_detalle_niif"})
                EXPECT_EQ(uno(QStringLiteral("select iif(count(*) > 0 and sum(d.code_debito - d.code_credito) = 0, 'si', 'no') "
                                             "from %1 d join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                             "where e.enco_tiporef = 62 and e.enco_idref = ?")
                                  .arg(QString::fromLatin1(tabla))
                                  .toUtf8()
                                  .constData(),
                              {egreso}),
                          "si")
                    << tabla;
            // The cash paid leaves the payment form's account.
            EXPECT_EQ(uno("select count(*) from comprobante_detalle d join comprobante_encabezado e "
                          "on e.enco_consec = d.enco_consec where e.enco_tiporef = 62 and e.enco_idref = ? "
                          "and d.cuen_cod = '110505' and d.code_credito > 0",
                          {egreso}),
                      "1");
        } else {
            // The voucher itself was written, as the id read above proves; what fails is its
            // posting, with one message naming the payable and no accounting voucher left.
            ASSERT_EQ(errores.size(), 1) << g.texts().join(" / ").toStdString();
            EXPECT_TRUE(errores[0].contains(QStringLiteral("CXP"))) << errores[0].toStdString();
            EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 62 and enco_idref = ?", {egreso}),
                      "0");
        }
        w->done(kit::Cancelled);
    }
}

} // namespace
} // namespace factcomptest
