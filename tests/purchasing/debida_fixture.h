#pragma once
// Purchase documents saved through their windows on the shipped demo company, with what
// became of their posting: their live vouchers, their owed rows and the books they moved
// (both books read back). The owed-posting tests share it.

#include "sesion.h"

#include "purchasing/buscdevolucion.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscremision.h"
#include "purchasing/consultas_compra.h"
#include "purchasing/devolcomp.h"
#include "purchasing/factcomp.h"
#include "purchasing/remiprov.h"
#include "shell/fdm.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>

#include <map>
#include <vector>

namespace debidas_prueba {

using namespace shelltest;

struct DebidaTest : shelltest::WindowTest {
    DebidaTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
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
    // What the test moved on the accounts of one book, "account=amount" (the NIIF book's
    // under the local accounts they are the equivalences of).
    QStringList movido(bool niif) {
        QStringList movidas;
        for (const char* c : kCuentas) {
            const Decimal m = saldo(niif, c) - inicial[QString::number(niif) + QString::fromLatin1(c)];
            if (!m.isZero()) movidas << QString::fromLatin1(c) + u'=' + m.toString(2);
        }
        return movidas;
    }
    // What the test moved on the accounts; the NIIF book moved the same.
    QStringList libros() {
        const QStringList local = movido(false);
        EXPECT_EQ(movido(true), local) << "NIIF book";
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

} // namespace debidas_prueba
