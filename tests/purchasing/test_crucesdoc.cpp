// The document crossings viewer offscreen: an order with the quotation it came from and
// two invoices that took it, newest first; F4 or Enter hands each row's id to its type's
// consultation; a quotation row and an empty list open nothing.

#include "purchase_fixture.h"
#include "sesion.h"

#include "platform/grid/grid.h"
#include "purchasing/crucesdoc.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QDate>
#include <QPointer>

namespace {

using namespace shelltest;

struct CrucesTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }

    void SetUp() override {
        WindowTest::SetUp();
        // The upsert matches on type and prefix, so a prefix row already in the database is
        // updated to these flags instead of being duplicated.
        for (int tipo : {21, 23, 25})
            db().exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'S', 'N') "
                      "matching (tido_cod, pref_pre)",
                      {tipo});
        ventanas::registre("Tfconsfactcomp", [this] {
            // The id is read while the window is being created, so it must already be in fdmfact
            // by then.
            abiertas << fdmfact->id_factura;
            auto* w = new kit::Window;
            w->setObjectName("Fconsfactcomp");
            return w;
        });
    }
    void TearDown() override {
        // The registered factory captures this fixture, so it is withdrawn before the fixture goes
        // away.
        ventanas::retire("Tfconsfactcomp");
        WindowTest::TearDown();
    }

    // The result is stored in a document's consolida column, which ties it to the source document
    // it was taken from.
    int corrida(int tipodes, int tipoori, int idori) { return compras::corrida(db(), tipodes, {{tipoori, idori}}); }
    QDate dia(int atras) const { return QDate::currentDate().addDays(-atras); }

    // Quotation 5 (five days ago) -> order 17 of ten units (four days ago) -> invoices 31
    // (three days ago, two units) and 32 (yesterday, three units).
    void documentos() {
        db().exec("insert into cotizacion_proveedor (copr_id, terc_nit, tido_cod, pref_pre, bode_cod, copr_numero, copr_fecha) "
                  "values (5, '900123456', 25, '0001', '01', '000005', ?)",
                  {dia(5)});
        // The run in the last parameter takes quotation 5 as its source, so the quotation is
        // inserted first.
        db().exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                  "ordc_validez, ordc_aprobado, ordc_anulado, ordc_consolida) values (17, '900123456', 23, '0001', '01', "
                  "'000017', ?, 30, 'S', 'N', ?)",
                  {dia(4), corrida(23, 25, 5)});
        db().exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                  "ocde_factor, ocde_prunit) values (17, 1, '1001', '01', 10, 'UNIDAD', 1, 10)");
        factura(31, "000031", 3, "2");
        factura(32, "000032", 1, "3");
    }
    // The invoice falls due on its own date, and each call makes a separate run over order 17, so
    // both invoices point back to the same order.
    void factura(int id, const char* numero, int atras, const char* cantidad) {
        db().exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                  "faco_vence, faco_anulado, faco_consolida) values (?, '01', '900123456', 21, '0001', ?, ?, ?, 'N', ?)",
                  {id, QString::fromLatin1(numero), dia(atras), dia(atras), corrida(21, 23, 17)});
        db().exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
                  "fcde_factor) values (?, 1, '1001', '01', ?, 'UNIDAD', 1)",
                  {id, QString::fromLatin1(cantidad)});
    }

    // The type and id are written to fdm before the viewer is constructed. The QPointer turns null
    // once the window is destroyed, which lets a test check that it closed.
    QPointer<Tfcrucesdoc> abra_cruces(const char* tipo, const char* id) {
        fdm->tipo_documento = QString::fromLatin1(tipo);
        fdm->id_documento = QString::fromLatin1(id);
        return abra(s, new Tfcrucesdoc);
    }
    // Walks the viewer's own cursor and leaves it past the last row, so callers reposition before
    // acting on a row. Invoice 32 reads "Uso|0001000032|21|32": use, prefix and number, type, id.
    static QStringList filas(Tfcrucesdoc* w) {
        QStringList out;
        for (w->CCrucesdoc->first(); !w->CCrucesdoc->eof(); w->CCrucesdoc->next())
            out << w->CCrucesdoc->field("USOORI").asString() + u'|' + w->CCrucesdoc->field("PREFIJO").asString() +
                       w->CCrucesdoc->field("NUMERO").asString() + u'|' + w->CCrucesdoc->field("TIPODES").asString() +
                       u'|' + w->CCrucesdoc->field("ID").asString();
        return out;
    }

    QStringList abiertas;   // the invoice ids the consultation was opened with
};

TEST_F(CrucesTest, OrderListsItsSourceAndBothInvoicesNewestFirst) {
    documentos();
    auto w = abra_cruces("23", "17");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Cruces de documentos");
    // Dates run one, three and five days back, which gives this order.
    EXPECT_EQ(filas(w), (QStringList{"Uso|0001000032|21|32", "Uso|0001000031|21|31", "Origen|0001000005|25|5"}));
    // The opener's hand-off stays as it was written.
    EXPECT_EQ(fdm->tipo_documento, "23");
    EXPECT_EQ(fdm->id_documento, "17");

    w->CCrucesdoc->first();
    tecla(w->DBGridEh1, Qt::Key_F4);
    w->CCrucesdoc->next();
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(abiertas, (QStringList{"32", "31"}));
    EXPECT_EQ(fdmfact->id_factura, "31");
    // The quotation row is listed but opens nothing; the viewer stays open throughout.
    w->CCrucesdoc->last();
    // The cursor is on the quotation, type 25, so the count stays at the two invoices opened
    // above.
    w->consulte();
    EXPECT_EQ(abiertas.size(), 2);
    EXPECT_FALSE(w.isNull());
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(CrucesTest, InvoiceListsTheOrderItCameFromAndNoneGivesAnEmptyList) {
    documentos();
    auto w = abra_cruces("21", "31");
    ASSERT_TRUE(w);
    // Only the direct link appears: neither quotation 5, one step further back, nor invoice 32,
    // which shares the order.
    EXPECT_EQ(filas(w), QStringList{"Origen|0001000017|23|17"});

    // No document inserted here has this id, so the list has no current row when F4 arrives.
    auto vacia = abra_cruces("21", "987654");
    ASSERT_TRUE(vacia);
    EXPECT_EQ(vacia->CCrucesdoc->rowCount(), 0);
    tecla(vacia->DBGridEh1, Qt::Key_F4);
    EXPECT_TRUE(abiertas.isEmpty());
    tecla(vacia->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(vacia.isNull());
}

} // namespace
