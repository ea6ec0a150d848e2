// A purchase document whose posting fails in one book (its interface lacks the payables
// account there) stays owed in that book: while the account is missing every start tells
// the posting's error and keeps it owed; once the account is back, the next start or F11
// of its consultation posts it there, once, in the voucher that holds the other book, and
// both books move alike. An annulled one is never posted. On the shipped demo company,
// through the windows, both books read back.

#include "avisos.h"
#include "debida_fixture.h"

#include "platform/kit/window.h"
#include "purchasing/fdmcmp.h"
#include "shell/registro_ventanas.h"

#include <QPushButton>

#include <functional>

namespace {

using namespace shelltest;

struct LibroTest : debidas_prueba::DebidaTest {
    QString comprobante;   // the voucher F11 opened the editor on

    void SetUp() override {
        DebidaTest::SetUp();
        ventanas::registre(QStringLiteral("Tfedtmovimien"), [this] {
            comprobante = *campos_id::campo(QStringLiteral("Tfdmcnt.consecutivo_comprobante"));
            return static_cast<QWidget*>(new kit::Window);
        });
    }
    void TearDown() override {
        ventanas::retire(QStringLiteral("Tfedtmovimien"));
        DebidaTest::TearDown();
    }

    // The payables account (goods received, for a delivery) of the default series'
    // interface of `tipo` in one book: emptied, and put back.
    QString quitada;
    static QString tabla(bool niif) { return QLatin1String(niif ? "interfaz_compras_niif" : "interfaz_compras"); }
    void quite(int tipo, bool niif) {
        const QString donde = QStringLiteral(" where inco_id = (select inco_id from interfaz_compras where tido_cod = ? and "
                                             "pref_pre = '0000')");
        quitada = db.scalar(QStringLiteral("select inco_ctacxp from ") + tabla(niif) + donde, {tipo}).toString();
        ASSERT_FALSE(quitada.isEmpty());
        db.exec(QStringLiteral("update ") + tabla(niif) + QStringLiteral(" set inco_ctacxp = null") + donde, {tipo});
    }
    void devuelva(int tipo, bool niif) {
        db.exec(QStringLiteral("update ") + tabla(niif) +
                    QStringLiteral(" set inco_ctacxp = ? where inco_id = (select inco_id from interfaz_compras where "
                                   "tido_cod = ? and pref_pre = '0000')"),
                {quitada, tipo});
    }

    // The document's vouchers, annulled ones too.
    QString comprobantes(int tipo, int id) {
        return uno("select count(*) from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?", {tipo, id});
    }
    QString consecutivo(int tipo, int id) {
        return uno("select enco_consec from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?", {tipo, id});
    }

    // The document's local voucher lines, "account debit credit concept" in item order.
    QString lineas_locales(int tipo, int id) {
        return uno("select list(d.cuen_cod || ' ' || d.code_debito || ' ' || d.code_credito || ' ' || "
                   "coalesce(d.code_concepto, ''), '|') from (select d.* from comprobante_detalle d join "
                   "comprobante_encabezado e on e.enco_consec = d.enco_consec where e.enco_tiporef = ? and "
                   "e.enco_idref = ? order by d.code_item) d",
                   {tipo, id});
    }

    // The boxes shown by `accion`.
    QStringList muestra(const std::function<void()>& accion) {
        const qsizetype vistos = avisos(guion).size();
        accion();
        return avisos(guion).mid(vistos);
    }
    // The start-up's step.
    QStringList inicio() {
        return muestra([] { fdmcmp->contabilice_debidas(); });
    }
    // F11 of the document's consultation.
    QStringList f11(int tipo, int id) {
        comprobante.clear();
        QPointer<TMarcoConsulta> w = consulta(tipo, id);
        if (!w) return {QStringLiteral("no consultation")};
        const QStringList vistos =
            muestra([&] { w->findChild<QPushButton*>(QStringLiteral("BContabilidad"))->click(); });
        if (w) w->done(kit::Cancelled);
        return vistos;
    }
    // "Factura de compra 0000-000012", as the start-up names a document still owed.
    QString nombre(int tipo, int id) {
        return uno("select trim(tido_nomlargo) from tipo_documento where tido_cod = ?", {tipo}) + u' ' +
               fdm->num_documento(tipo, id);
    }
};

// A kind of document: its source (saved and posted beforehand; 0: none), the document,
// its voucher lines in each book and what it moves once posted.
struct Clase {
    const char* nombre;
    int tipo;
    std::function<int(LibroTest&)> fuente;
    std::function<int(LibroTest&, int fuente)> documento;
    QString lineas;
    QStringList libros;
};

int numero = 0;
QByteArray numprov() { return "FL-" + QByteArray::number(++numero); }

const Clase kClases[] = {
    {"typed invoice of 3", 21, [](LibroTest&) { return 0; },
     [](LibroTest& t, int) { return t.factura_tecleada(numprov().constData()); }, QStringLiteral("4"),
     {"14350501=3000.00", "24080501=570.00", "22050501=-3567.10", "23680501=-2.90"}},
    // Its share of the delivery taken back in each book (goods received).
    {"invoice of a delivery of 3", 21, [](LibroTest& t) { return t.remision("3"); },
     [](LibroTest& t, int remision) { return t.factura_de(remision, "3", numprov().constData()); }, QStringLiteral("3"),
     {"22050501=-3567.10", "23359501=3570.00", "23680501=-2.90"}},
    {"delivery of 1", 22, [](LibroTest&) { return 0; }, [](LibroTest& t, int) { return t.remision("1"); },
     QStringLiteral("3"), {"14350501=1000.00", "24080501=190.00", "23359501=-1190.00"}},
    {"return of 1 of an invoice of 3", 24, [](LibroTest& t) { return t.factura_tecleada(numprov().constData()); },
     [](LibroTest& t, int factura) { return t.devolucion(factura, "1"); }, QStringLiteral("3"),
     {"14350501=-1000.00", "24080501=-190.00", "22050501=1190.00"}},
};

// The error the posting records without the account, as its message lists it.
QString error_cxp(bool niif) {
    return niif ? QStringLiteral("CXP:No se definió la cuenta NIIF de CXP en la interfaz contable")
                : QStringLiteral("CXP:No se definió la cuenta de CXP en la interfaz contable");
}
// The box a posting shows with it.
QStringList errores_cxp(bool niif) {
    return {QStringLiteral("Se presentaron los siguientes errores en la contabilización: ") + error_cxp(niif) + u' '};
}

TEST_F(LibroTest, APostingThatFailedInOneBookIsPostedThereOnceTheCauseIsPutRight) {
    for (const Clase& c : kClases)
        for (const bool niif : {true, false})
            for (const bool por_f11 : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1, %2 account missing, then %3")
                                 .arg(QLatin1String(c.nombre), QLatin1String(niif ? "NIIF" : "local"),
                                      QLatin1String(por_f11 ? "F11" : "the start"))
                                 .toStdString());
                const int fuente = c.fuente(*this);
                desde_ahora();
                quite(c.tipo, niif);
                int id = 0;
                const QStringList al_grabar = muestra([&] { id = c.documento(*this, fuente); });
                ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
                EXPECT_EQ(al_grabar, errores_cxp(niif));
                // Owed; the NIIF one holds its local part in its voucher, the local one nothing.
                EXPECT_EQ(pendiente(c.tipo, id), "1/0");
                EXPECT_EQ(lineas_vivas(c.tipo, id), niif ? c.lineas + QStringLiteral("/0") : QStringLiteral("0/0"));
                EXPECT_EQ(movido(false), niif ? c.libros : QStringList{});
                EXPECT_EQ(movido(true), QStringList{});

                // Its voucher as it stands (a line's concept changed in the voucher editor) is
                // what the local book keeps: that book is not posted again.
                const QString voucher = consecutivo(c.tipo, id);
                if (niif)
                    db.exec("update comprobante_detalle set code_concepto = 'Revisado' where enco_consec = ? and "
                            "code_item = 1",
                            {voucher});
                const QString locales = lineas_locales(c.tipo, id);

                // A start while the account is still missing, and F11: still owed, the error
                // told; F11 opens the voucher that holds the local part.
                EXPECT_EQ(inicio(), QStringList{QStringLiteral("Siguen con la contabilización pendiente: ") +
                                                nombre(c.tipo, id) + QStringLiteral(" (") + error_cxp(niif) +
                                                QStringLiteral(").")});
                EXPECT_EQ(f11(c.tipo, id), errores_cxp(niif));
                EXPECT_EQ(comprobante, niif ? voucher : QString());
                EXPECT_EQ(pendiente(c.tipo, id), "1/0");
                EXPECT_EQ(lineas_vivas(c.tipo, id), niif ? c.lineas + QStringLiteral("/0") : QStringLiteral("0/0"));
                EXPECT_EQ(lineas_locales(c.tipo, id), locales);
                EXPECT_EQ(movido(true), QStringList{});

                devuelva(c.tipo, niif);
                if (por_f11) {
                    // Posted and its voucher opened, nothing told.
                    EXPECT_EQ(f11(c.tipo, id), QStringList{});
                    EXPECT_EQ(comprobante, consecutivo(c.tipo, id));
                } else {
                    EXPECT_EQ(inicio(), QStringList{QStringLiteral("Se contabilizaron los documentos que habían quedado "
                                                                   "grabados sin su contabilización: ") +
                                                    fdm->num_documento(c.tipo, id) + u'.'});
                }
                EXPECT_EQ(pendiente(c.tipo, id), "0/0");
                EXPECT_EQ(comprobantes(c.tipo, id), "1");
                EXPECT_EQ(lineas_vivas(c.tipo, id), c.lineas + u'/' + c.lineas);
                EXPECT_EQ(libros(), c.libros);
                if (niif) {
                    EXPECT_EQ(consecutivo(c.tipo, id), voucher);   // the same voucher, its number kept
                    EXPECT_EQ(lineas_locales(c.tipo, id), locales);
                    EXPECT_TRUE(locales.contains(QLatin1String("Revisado"))) << locales.toStdString();
                }

                // Posted once: neither the next start nor F11 posts it again.
                EXPECT_EQ(inicio(), QStringList{});
                EXPECT_EQ(f11(c.tipo, id), QStringList{});
                EXPECT_EQ(comprobante, consecutivo(c.tipo, id));
                EXPECT_EQ(comprobantes(c.tipo, id), "1");
                EXPECT_EQ(lineas_vivas(c.tipo, id), c.lineas + u'/' + c.lineas);
                EXPECT_EQ(libros(), c.libros);
            }
}

// The program ended after the save of a delivery whose NIIF part failed, before its voucher:
// the next start makes the voucher of its local part and keeps it owing the NIIF part; once
// the account is back, the start after posts that part, its review showing both books.
TEST_F(LibroTest, ASaveEndedBeforeItsVoucherWithItsNiifPartFailingEndsPostedInBothBooks) {
    revision(22, true);   // the save stores its posting and its owed row for after its commit
    quite(22, true);
    const int id = remision("1", true);
    revision(22, false);
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(pendiente(22, id), "1/1");
    EXPECT_EQ(lineas_vivas(22, id), "0/0");

    EXPECT_EQ(inicio(), QStringList{QStringLiteral("Siguen con la contabilización pendiente: ") + nombre(22, id) +
                                    QStringLiteral(" (") + error_cxp(true) + QStringLiteral(").")});
    EXPECT_EQ(pendiente(22, id), "1/0");
    EXPECT_EQ(lineas_vivas(22, id), "3/0");
    const QString voucher = consecutivo(22, id);

    devuelva(22, true);
    revision(22, true);
    QString revisada;
    guion.modal([&](kit::Window* w) {
        // The posting under review: the voucher's local lines and the NIIF lines added.
        revisada = uno("select sum(iif(d.cnde_item < 100000, 1, 0)) || '/' || sum(iif(d.cnde_item >= 100000, 1, 0)) "
                       "from contabilizacion_det d join contabilizacion c on c.cntb_id = d.cntb_id where "
                       "c.cntb_tiporef = 22 and c.cntb_idref = ? and c.cntb_procesado = 'N'",
                       {id});
        w->done(kit::Cancelled);
    });
    EXPECT_EQ(inicio(), QStringList{QStringLiteral("Se contabilizaron los documentos que habían quedado grabados sin su "
                                                   "contabilización: ") +
                                    fdm->num_documento(22, id) + u'.'});
    EXPECT_EQ(revisada, "3/3");
    EXPECT_EQ(pendiente(22, id), "0/0");
    EXPECT_EQ(consecutivo(22, id), voucher);
    EXPECT_EQ(lineas_vivas(22, id), "3/3");
    EXPECT_EQ(libros(), (QStringList{"14350501=1000.00", "24080501=190.00", "23359501=-1190.00"}));
}

TEST_F(LibroTest, ADocumentAnnulledWhileOwedInABookIsNeverPosted) {
    for (const Clase& c : kClases)
        for (const bool niif : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 account missing")
                             .arg(QLatin1String(c.nombre), QLatin1String(niif ? "NIIF" : "local"))
                             .toStdString());
            const int fuente = c.fuente(*this);
            desde_ahora();
            quite(c.tipo, niif);
            int id = 0;
            muestra([&] { id = c.documento(*this, fuente); });
            ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
            anule(c.tipo, id);
            EXPECT_EQ(pendiente(c.tipo, id), "0/0");
            devuelva(c.tipo, niif);

            EXPECT_EQ(inicio(), QStringList{});
            EXPECT_EQ(f11(c.tipo, id), QStringList{});   // disabled for an annulled document
            EXPECT_EQ(comprobante, QString());
            EXPECT_EQ(pendiente(c.tipo, id), "0/0");
            EXPECT_EQ(lineas_vivas(c.tipo, id), "0/0");
            EXPECT_EQ(libros(), QStringList{});
        }
}

} // namespace
