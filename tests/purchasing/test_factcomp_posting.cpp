// The posting of a purchase invoice saved through the window. A posting that needs no
// review and leaves no message becomes the voucher in the save's own transaction and is
// not stored; one that asks for a review or leaves messages is stored with the owed mark
// and finished after the commit (the review window edits the stored posting).

#include "save_fixture.h"

#include "accounting/contabiliza.h"
#include "purchasing/fdmcmp.h"

namespace factcomptest {
namespace {

struct PostingSaveTest : GuardadoTest {
    int interfaz = 0;
    void SetUp() override {
        GuardadoTest::SetUp();
        interfaz = uno("select inco_id from interfaz_compras where tido_cod = 21 and pref_pre = '0000'").toInt();
    }
    // Saves an invoice of three lines of two articles and answers its id.
    int guarde() {
        auto w = abra_factura();
        if (!w) return 0;
        h(w, "TERC_NIT") = "900123456";
        linea(w, "1001", "2", "100", "5");
        linea(w, "1002", "3", "40");
        linea(w, "1001", "1", "90");
        const QString numero = texto(w, "FACO_NUMERO");
        tecla(w->DBGridEh1, Qt::Key_F2);
        return uno("select faco_id from facturas_compra where pref_pre = '0000' and faco_numero = ?", {numero}).toInt();
    }
    QString posting(int id) {
        return uno("select count(*) || ':' || coalesce(list(distinct cntb_procesado), '') from contabilizacion "
                   "where cntb_tiporef = 21 and cntb_idref = ?",
                   {id});
    }
    QString marca(int id) {
        return uno("select count(*) from contabilizacion_debida where codb_tipodoc = 21 and codb_iddoc = ?", {id});
    }
    // The voucher of the invoice: header and every line of both books, in order.
    QStringList comprobante(int id) {
        QStringList out;
        fb::Statement st(db, QStringLiteral(
            "select e.enco_consec || '|' || e.tico_cod || '|' || e.prco_pref || '|' || e.enco_numero || '|' || "
            "e.enco_fecha || '|' || coalesce(e.enco_concepto, '') || '|' || e.enco_monto || '|' || e.enco_repniif "
            "from comprobante_encabezado e where e.enco_tiporef = 21 and e.enco_idref = ?"));
        st.bind(0, id);
        st.execute();
        while (st.next()) out << st.value(0).toString();
        for (const char* tabla : {"comprobante_detalle", "comprobante_detalle_niif"}) {
            fb::Statement d(db, QStringLiteral(
                "select '%1|' || d.code_item || '|' || d.cuen_cod || '|' || coalesce(d.terc_nit, '') || '|' || "
                "coalesce(d.cent_cod, '') || '|' || coalesce(d.arti_cod, '') || '|' || d.code_debito || '|' || "
                "d.code_credito || '|' || coalesce(d.cnde_docnumero, '') from %1 d join comprobante_encabezado e on "
                "e.enco_consec = d.enco_consec where e.enco_tiporef = 21 and e.enco_idref = ? order by d.code_item")
                                       .arg(QLatin1String(tabla)));
            d.bind(0, id);
            d.execute();
            while (d.next()) out << d.value(0).toString();
        }
        return out;
    }
    QString cuadre(int id, const char* tabla) {
        return uno(QStringLiteral("select count(*) || ':' || coalesce(sum(d.code_debito - d.code_credito), 0) from %1 d "
                                  "join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                  "where e.enco_tiporef = 21 and e.enco_idref = ?")
                       .arg(QLatin1String(tabla))
                       .toUtf8()
                       .constData(),
                   {id});
    }
};

// Without a review: the voucher at the save, no stored posting and no mark; posting the
// invoice again through the stored path gives the same voucher (same id and number).
TEST_F(PostingSaveTest, AVoucherMadeInTheSaveLeavesNoStoredPostingAndMatchesTheStoredPath) {
    for (const bool ambos : {false, true}) {
        SCOPED_TRACE(ambos ? "both books" : "local book");
        kit::dialogs::Script g;
        if (ambos) ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2016");
        const QString generador = uno("select gen_id(gen_contabilizacion, 0) from rdb$database");
        const int id = guarde();
        ASSERT_GT(id, 0);
        EXPECT_EQ(g.texts(), QStringList{});
        EXPECT_EQ(posting(id), "0:");
        EXPECT_EQ(marca(id), "0");
        EXPECT_EQ(uno("select count(*) from contabilizacion where cntb_procesado = 'N'"), "0");
        // The posting still took its id: nothing after it shifts.
        EXPECT_EQ(uno("select gen_id(gen_contabilizacion, 0) from rdb$database").toInt(), generador.toInt() + 1);
        const QStringList hecho = comprobante(id);
        ASSERT_GE(hecho.size(), 4);
        EXPECT_EQ(cuadre(id, "comprobante_detalle").section(u':', 1), "0.00");
        const QString niif = cuadre(id, "comprobante_detalle_niif");
        if (ambos) {
            EXPECT_GT(niif.section(u':', 0, 0).toInt(), 0);
            EXPECT_EQ(niif.section(u':', 1), "0.00");
        } else {
            EXPECT_EQ(niif, "0:0.00");
        }

        EXPECT_GT(fdmcmp->contabilice_documento(21, id, interfaz, QDate::currentDate()), 0);
        EXPECT_EQ(posting(id), "1:S");
        EXPECT_EQ(comprobante(id), hecho);
    }
}

// With a review asked: the posting is stored with the mark at the commit, the real review
// window opens on it and its edit reaches the voucher; the mark goes with the voucher.
TEST_F(PostingSaveTest, AReviewFindsThePostingStoredAndItsEditReachesTheVoucher) {
    db.exec("update interfaz_compras set inco_confirmar = 'S' where inco_id = ?", {interfaz});
    int lineas = -1;
    QString guardada;
    guion.modal([&](kit::Window* p) {
        auto* w = qobject_cast<Tfcontabiliza*>(p);
        ASSERT_TRUE(w);
        lineas = w->CContabilizadet->recordCount();
        // Committed by the save: another transaction reads it.
        guardada = uno("select count(*) || ':' || coalesce(max(c.cntb_idref), 0) from contabilizacion c join "
                       "contabilizacion_det d on d.cntb_id = c.cntb_id where c.cntb_tiporef = 21 and "
                       "c.cntb_procesado = 'N'");
        w->CContabiliza->edit();
        w->CContabiliza->field("CNTB_CONCEPTO") = "Revisada";
        tecla(w->DBGridEh1, Qt::Key_F2);
    });
    const int id = guarde();
    ASSERT_GT(id, 0);
    EXPECT_EQ(guion.texts(), QStringList{"Fcontabiliza"});
    EXPECT_GE(lineas, 3);
    EXPECT_EQ(guardada, QString::number(lineas) + ":" + QString::number(id));
    EXPECT_EQ(posting(id), "1:S");
    EXPECT_EQ(marca(id), "0");
    const QStringList hecho = comprobante(id);
    ASSERT_FALSE(hecho.isEmpty());
    EXPECT_EQ(hecho[0].section(u'|', 5, 5), "Revisada");
    EXPECT_EQ(cuadre(id, "comprobante_detalle"), QString::number(lineas) + ":0.00");
}

// Messages: a NIIF step that fails leaves the local posting stored with the mark, the
// errors are told after the commit and the voucher is made of the stored posting, the mark
// then owing the NIIF part alone; a local posting that fails is stored as before (nothing),
// makes no voucher and leaves the invoice owed whole.
TEST_F(PostingSaveTest, APostingWithErrorsIsStoredAsBeforeAndToldAfterTheCommit) {
    struct Caso {
        const char* nombre;
        const char* prepare;
        const char* error;       // part of the message
        const char* posting;     // the stored posting afterwards
        int comprobantes;
        const char* debida;      // what the invoice still owes: "S" its NIIF part, "N" all
    };
    const Caso casos[] = {
        {"no NIIF row", "delete from interfaz_compras_niif where inco_id = ?", "NIIF", "1:S", 1, "S"},
        {"no payable account", "update interfaz_compras set inco_ctacxp = null, inco_cxp = 'K' where inco_id = ?", "CXP",
         "0:", 0, "N"},
    };
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2016");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        kit::dialogs::Script g;
        if (c.prepare) db.exec(QString::fromLatin1(c.prepare), {interfaz});
        const int id = guarde();
        ASSERT_GT(id, 0);
        const QStringList errores = g.texts().filter(QStringLiteral("errores en la contabilizaci"));
        ASSERT_EQ(errores.size(), 1) << g.texts().join(" / ").toStdString();
        EXPECT_TRUE(errores[0].contains(QLatin1String(c.error))) << errores[0].toStdString();
        EXPECT_EQ(posting(id), c.posting);
        EXPECT_EQ(uno("select list(codb_solo_niif) from contabilizacion_debida where codb_tipodoc = 21 and codb_iddoc = ?",
                      {id}),
                  c.debida);
        EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 21 and enco_idref = ?", {id}),
                  QString::number(c.comprobantes));
        if (c.comprobantes) {
            EXPECT_EQ(uno("select count(*) from contabilizacion_det d join contabilizacion c on c.cntb_id = d.cntb_id "
                          "where c.cntb_tiporef = 21 and c.cntb_idref = ?",
                          {id}),
                      cuadre(id, "comprobante_detalle").section(u':', 0, 0));
        }
    }
}

} // namespace
} // namespace factcomptest
