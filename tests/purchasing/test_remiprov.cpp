// The supplier delivery window offscreen on the shell's test session: opening and recovery,
// the header and line rules, the amounts as typed, and the save with its stock ledger,
// supplier costs, posting and print, its failures and its numbering.

#include "sesion.h"
#include "ventana_prueba.h"

#include "../masterdata/support.h"

#include "masterdata/fdmart.h"
#include "platform/grid/grid.h"
#include "platform/kit/statusbar.h"
#include "purchasing/copia_existencias.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/remiprov.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/demo_documents.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

using namespace shelltest;
using purchasetest::Ventana;

// Shared fixture. Its helpers work on the open window through its header and line datasets and
// through the F2 key, so each assignment sets off the window's own field rules. The derived
// fixtures add their settings on top of this SetUp and must call it first.
struct RemiprovTest : WindowTest {
    // A reference to the data module's own connection, bound while the fixture is constructed. The
    // session must therefore already exist when the base part of the fixture is complete, before
    // SetUp runs.
    fb::Database& db = s.dm->Velmora;

    // The base SetUp has to come first. The statements after it prepare what the tests take for
    // granted: an accounting interface for the 0000 series, the accounts, a second unit for
    // article 1001 and a known supplier cost.
    void SetUp() override {
        WindowTest::SetUp();
        // Checked as a precondition: many tests update or delete this one row to provoke a
        // refusal, and would prove nothing if the demo data had none or several. A fatal failure
        // here keeps the test body from running.
        ASSERT_EQ(db.scalar("select count(*) from interfaz_compras where tido_cod = 22 and pref_pre = '0000'").toInt(), 1);
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
        // "update or insert ... matching" makes the loop work whether or not the demo data already
        // has the account, so no duplicate key can arise.
        for (const char* c : {"14350501", "24080501", "22050501"})
            db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)",
                    {QString::fromLatin1(c)});
        // 1001: VAT 19 %, a box of 12 at 10.00 a unit from the credit supplier.
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, "
                "unar_compra, unar_venta, unar_ptovta) values ('1001', 'CAJA', 12, 12, 'S', 'S', 'S', 'N')");
        // The cost is per base unit. With the box of 12 above, a line typed in boxes gets 12 x 10
        // = 120.00, the figure that the expected totals further down build on.
        db.exec("update proveedor_articulo set pvar_costo = 10 where terc_nit = '900123456' and arti_cod = '1001'");
    }

    // Writes one setting, keyed by module, category and property together; a different category
    // would create a second row instead of replacing the first. The names go through fromUtf8
    // because some of them carry accented letters or an Ñ.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        // Makes the data module load the settings again, so that a window opened afterwards works
        // with the new value. Tests that change a setting for the window therefore call this
        // helper instead of writing to the table directly.
        s.dm->cargue_configuracion();
    }
    // The pointer is null when the window refuses to open, and a QPointer also turns null if the
    // window is destroyed later. Callers check it before touching any dataset.
    QPointer<Tfremiprov> abra_remision() { return abra(s, new Tfremiprov); }
    // Opens the window with the credit supplier already chosen, which the line tests need for the
    // supplier's cost. A window that did not open is passed on as null for the caller's
    // ASSERT_TRUE.
    QPointer<Tfremiprov> con_proveedor() {
        auto w = abra_remision();
        if (w) h(w, "TERC_NIT") = "900123456";
        return w;
    }
    // Reads a single value as text, so that ids, counts and concatenated columns can all be
    // compared with string literals. Callers that look up a document take an empty text to mean
    // that no row was found.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(sql), p).toString(); }

    // Puts the header in edit before handing out the field, because adding a line posts the header
    // and an assignment would then find it closed. This holds for reads too: a look at a header
    // value through texto leaves the header in edit.
    static ds::Field& h(Tfremiprov* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    // Gives the field of the current line and does not open it for editing. Before an assignment
    // the caller must have called append or edit; after moving the cursor, the same call refers to
    // another line.
    static ds::Field& l(Tfremiprov* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }
    static QString texto(Tfremiprov* w, const char* campo) { return h(w, campo).asString(); }
    // Fixes two decimals, so amounts, factors and quantities compare as text whatever scale they
    // are stored with: a factor of 12 reads "12.00".
    static QString dinero(const ds::Field& f) { return f.asDecimal().toString(2); }
    // Fills a new line in the order that the window's chain of rules needs. The code comes first
    // because it brings the article, its unit and its cost; the unit comes before the cost because
    // choosing it sets the cost by its factor. A null argument leaves what the chain filled in.
    // The line is left unposted, so a test can look at it or provoke a refusal.
    static void escriba_linea(Tfremiprov* w, const char* codigo, const char* cantidad = nullptr,
                              const char* unidad = nullptr, const char* costo = nullptr, const char* dto = nullptr) {
        w->CDetalle->append();
        l(w, "RPVD_CODBAR") = QString::fromLatin1(codigo);
        if (unidad) l(w, "RPVD_UNIDAD") = QString::fromLatin1(unidad);
        if (cantidad) l(w, "RPVD_CANT") = QString::fromLatin1(cantidad);
        if (costo) l(w, "RPVD_PRUNIT") = QString::fromLatin1(costo);
        if (dto) l(w, "RPVD_DTOPORC") = QString::fromLatin1(dto);
    }
    // The same line, but posted, for tests in which the line is expected to be accepted. Tests of
    // refused lines use escriba_linea followed by tryPost, which reports the refusal as false.
    static void linea(Tfremiprov* w, const char* codigo, const char* cantidad, const char* unidad = nullptr,
                      const char* costo = nullptr, const char* dto = nullptr) {
        escriba_linea(w, codigo, cantidad, unidad, costo, dto);
        w->CDetalle->post();
    }
    // Saves as a user does, with F2 pressed in the lines grid. A line still being edited is thus
    // part of what the save has to settle. On success the window moves on to a new delivery, so
    // anything a test needs from the saved one must be read beforehand.
    void grabe(Tfremiprov* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    QString barra() const { return s.principal->StatusBar1->text(); }
    // A delivery left stored with id 0: two lines of 2 x 1001 at 10.00.
    void deje_remision() {
        // The number 000077 is far from the 000001 that a new delivery proposes, so the recovered
        // document can be found by its number once it has been given a real id.
        db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
                "values (0, '900123456', 22, '0000', '01', '000077', current_date)");
        for (int item : {1, 2})
            db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_prunit, "
                    "rpvd_total, rpvd_codbar, rpvd_unidad, rpvd_factor) values (0, ?, '1001', '01', 2, 10, 20, '1001', "
                    "'UNIDAD', 1)",
                    {item});
    }
};

// ---------------------------------------------------------------- opening and header

TEST_F(RemiprovTest, NewDeliveryDefaultsAndTheMoneyColumnsFollowTheRights) {
    // The administrator's view comes first: every default of a new delivery, with the money
    // columns visible. The window is then closed and opened again for each single right.
    auto w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Remisión de proveedor"));
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    EXPECT_EQ(h(w, "TIDO_COD").asInt(), 22);
    for (const char* c : {"REPR_ANULADO", "REPR_TRANSMIT", "REPR_SIMPLIFICADO", "NUMOK", "REPR_APROBADO"})
        EXPECT_EQ(texto(w, c), "N") << c;
    EXPECT_EQ(texto(w, "REPR_ACTCOSPROV"), "S");
    EXPECT_EQ(texto(w, "REPR_USUARIO"), s.dm->usuario);
    EXPECT_EQ(texto(w, "REPR_NUMERO"), "000001");
    EXPECT_EQ(h(w, "REPR_FECHA").asDate(), QDate::currentDate());
    EXPECT_TRUE(w->DBGridEh1->columnByField("RPVD_TOTAL")->visible());
    w->done(kit::Cancelled);

    // Only right 33: the money columns hidden; only 35: shown but the cost read only.
    s.principal->administrador = false;
    // Deletes all of the user's rights before granting one, so each case runs with exactly that
    // right and nothing carried over from the case before.
    auto derecho = [this](int opcion) {
        db.exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, 'S')",
                {s.dm->usuario, opcion});
    };
    derecho(33);
    w = abra_remision();
    ASSERT_TRUE(w);
    for (const char* c : {"RPVD_PRUNIT", "RPVD_DTOPORC", "RPVD_IVAMONTO", "RPVD_CONSUMO", "RPVD_TOTAL"})
        EXPECT_FALSE(w->DBGridEh1->columnByField(c)->visible()) << c;
    w->done(kit::Cancelled);
    derecho(35);
    // Opened anew after the change of rights, so the column states checked below come from an
    // opening under right 35 alone.
    w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DBGridEh1->columnByField("RPVD_PRUNIT")->visible());
    EXPECT_TRUE(w->DBGridEh1->columnByField("RPVD_PRUNIT")->readOnly());
}

// Two numeric settings are spoiled one at a time with a text that is no number. Each time the
// window must stay closed and give exactly one message.
TEST_F(RemiprovTest, BadSettingsKeepTheWindowClosed) {
    // Mind the order within each pair: property first, category second, the reverse of the order
    // in which ajuste takes them.
    for (auto [propiedad, categoria] : {std::pair{"REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "DOCUMENTOS"},
                                        std::pair{"PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO", "FACTURAS"}}) {
        // The value in force is kept and written back at the end of the round, so the second round
        // fails because of its own setting and not the first one's.
        const QString antes = uno("select conf_valor from configuracion where conf_propiedad = ?", {QString::fromUtf8(propiedad)});
        ajuste("COMPRAS", categoria, propiedad, "x1");
        // The script keeps adding to its list of messages, so the check is on the increase: one
        // message more than before the window was tried.
        const qsizetype vistos = guion.shown().size();
        EXPECT_TRUE(abra_remision().isNull()) << propiedad;
        EXPECT_EQ(guion.shown().size(), vistos + 1) << propiedad;
        ajuste("COMPRAS", categoria, propiedad, antes);
    }
}

// Both ways out of a delivery stored with id 0 are tried: Abort deletes it together with its lines
// and starts a new one, Retry takes it back into the window so that it can be saved under a proper
// id.
TEST_F(RemiprovTest, DeliveryLeftWithIdZeroIsDeletedOrRecovered) {
    deje_remision();
    // Queued before the window is opened, because the question is asked during the opening and has
    // to find its answer waiting.
    guion.answer(kit::dialogs::Answer::Abort);
    auto w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), Tfremiprov::kRecuperar);
    EXPECT_EQ(uno("select count(*) from remision_proveedor where repr_id = 0"), "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = 0"), "0");
    // Insert means a fresh header. After a recovery the state is Edit instead, since the header
    // row already exists in the database.
    EXPECT_TRUE(w->CFactura->state() == ds::State::Insert);
    w->done(kit::Cancelled);

    // Retry, then F2: both lines stored under the new id, no id-0 row left.
    deje_remision();
    guion.answer(kit::dialogs::Answer::Retry);
    w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CFactura->state() == ds::State::Edit);
    // Fatal on purpose: the next steps rely on the two recovered lines being there.
    ASSERT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(w->ENombre->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    w->CDetalle->append();
    // Numbering goes on after the recovered items: with 1 and 2 present the appended line gets 3.
    // The line is cancelled straight away so that only the two recovered lines are saved.
    EXPECT_EQ(l(w, "RPVD_ITEM").asInt(), 3);
    w->CDetalle->cancel();
    grabe(w);
    // Found by number because the new id is not known beforehand. The checks that follow make sure
    // that header and lines moved together: two lines under the new id and none left under 0.
    const QString id = uno("select repr_id from remision_proveedor where repr_numero = '000077'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = ?", {id.toInt()}), "2");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = 0"), "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor where repr_id = 0"), "0");
}

// A typed number is padded to six digits before it is looked up, so "50" and "000050" find the
// same stored delivery.
TEST_F(RemiprovTest, NumberIsPaddedAndATakenOneAsksToConsult) {
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
            "values (5, '900123456', 22, '0000', '01', '000050', current_date)");
    // Registers a window under this name for the length of the test. The function reads the id
    // handed over at the moment of opening, and the object keeps it in visto and counts the
    // openings in abiertas.
    Ventana consulta("Tfconsremiprov", [] { return kit::take(fdmfact->id_remision); });
    auto w = abra_remision();
    ASSERT_TRUE(w);
    h(w, "REPR_NUMERO") = "123";
    EXPECT_EQ(texto(w, "REPR_NUMERO"), "000123");
    // The answer No is queued for the question that the next assignment raises: the number falls
    // back to 000000 and the consultation window stays unopened.
    guion.no();
    h(w, "REPR_NUMERO") = "50";
    EXPECT_EQ(guion.last(), "Documento 000050 previamente registrado. Consultar?");
    EXPECT_EQ(texto(w, "REPR_NUMERO"), "000000");
    EXPECT_EQ(consulta.abiertas, 0);
    // With Yes the consultation window opens once and receives the id of the stored delivery, 5,
    // not its number.
    guion.yes();
    h(w, "REPR_NUMERO") = "000050";
    EXPECT_EQ(consulta.abiertas, 1);
    EXPECT_EQ(consulta.visto, "5");
}

// With branch 2 active the lists offer what belongs to that branch or to branch 0. The extra rows
// include one of another branch and one inactive warehouse, so a filter that fails shows up as a
// surplus entry.
TEST_F(RemiprovTest, BranchSeriesActiveWarehousesAndTheSupplier) {
    db.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (22, '0002', 'S', 2)");
    db.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (22, '0003', 'S', 3)");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('06', 'Cerrada', 0, 'N')");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('07', 'Norte', 2, 'S')");
    // Set before the window is opened, so that the series and warehouse lists are loaded for this
    // branch.
    s.dm->sucursal = 2;
    auto w = abra_remision();
    ASSERT_TRUE(w);
    QStringList prefijos, bodegas;
    // Reads each row by its index and the field's column, without moving the dataset's cursor; the
    // cursor in these lists may matter to the window.
    for (int i = 0; i < w->CPrefijo->rowCount(); ++i) prefijos << w->CPrefijo->value(i, w->CPrefijo->field("PREF_PRE").index()).toString();
    for (int i = 0; i < w->CBodega->rowCount(); ++i) bodegas << w->CBodega->value(i, w->CBodega->field("BODE_COD").index()).toString();
    EXPECT_EQ(prefijos, (QStringList{"0000", "0002"}));
    EXPECT_EQ(bodegas, (QStringList{"02", "05", "07"}));   // branch 0 and 2, active only

    // The code holds a quote, so it must reach the query as plain data. The expected outcome is
    // the ordinary message that there is no such supplier, with the field emptied, and not an SQL
    // error.
    h(w, "TERC_NIT") = "0'1";
    EXPECT_EQ(guion.last(), Tfremiprov::kSinProveedor);
    EXPECT_TRUE(h(w, "TERC_NIT").isNull() || texto(w, "TERC_NIT").isEmpty());
    // A simplified-regime supplier: its discount, VAT excluded.
    db.exec("update proveedores set prov_simplificado = 'S', prov_dto = 3 where terc_nit = '900123456'");
    // Set to S first, so that the N found after choosing the supplier proves that the choice
    // itself switched the flag back.
    h(w, "REPR_IMPTOS") = "S";
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(texto(w, "REPR_SIMPLIFICADO"), "S");
    EXPECT_EQ(dinero(h(w, "REPR_DTOPORC")), "3.00");
    EXPECT_EQ(texto(w, "REPR_IMPTOS"), "N");
}

// ---------------------------------------------------------------- lines

TEST_F(RemiprovTest, LineRulesWarehousesBatchesAndDroppedLines) {
    // With this setting at NO a change of the header's warehouse moves all the lines without
    // asking, which the last part of the test depends on. It is made before the window is opened.
    ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "NO");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // The chain code -> article -> unit -> amounts: the supplier's cost by the unit's factor.
    escriba_linea(w, "1001", "2", "CAJA");
    EXPECT_EQ(dinero(l(w, "RPVD_FACTOR")), "12.00");
    EXPECT_EQ(dinero(l(w, "RPVD_PRUNIT")), "120.00");
    EXPECT_EQ(l(w, "RPVD_CODPROV").asString(), "AM-TH-1402");
    // 2 boxes x 120.00 = 240.00, plus VAT at 19 % = 45.60, gives 285.60: the line total includes
    // the tax.
    EXPECT_EQ(dinero(l(w, "RPVD_TOTAL")), "285.60");
    // A line warehouse not offered: told, the header's back, the assignment stopped.
    EXPECT_THROW(l(w, "BODE_COD") = "09", ds::Abort);
    // The message, the restored value and the exception belong together: the refused assignment
    // ends in ds::Abort, and by then the line already has the header's warehouse 01 again.
    EXPECT_EQ(guion.last(), Tfremiprov::kBodegaNoOfrecida);
    EXPECT_EQ(l(w, "BODE_COD").asString(), "01");
    w->CDetalle->post();

    // A batch article in a warehouse without batches: batch "1" expiring 9999/12/31.
    escriba_linea(w, "3001", "1");
    EXPECT_EQ(l(w, "RPVD_LOTE").asString(), "1");
    EXPECT_EQ(l(w, "LOTE_VENCE").asDate(), QDate(9999, 12, 31));
    // Emptying the batch makes the post fail with a message, yet the line stays open for editing,
    // so the batch can be filled in again and the same line posted.
    l(w, "RPVD_LOTE").clear();
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), Tfremiprov::kSinLote);
    EXPECT_TRUE(w->CDetalle->isEditing());
    l(w, "RPVD_LOTE") = "1";
    w->CDetalle->post();
    // Fatal because the next checks compare against these two lines.
    ASSERT_EQ(w->CDetalle->rowCount(), 2);

    // Quantity 0 vanishes without a word.
    const qsizetype vistos = guion.shown().size();
    escriba_linea(w, "1001", "0");
    // tryPost gives false here as it does for the line without a batch, but the outcome differs:
    // this line is removed instead of kept open, and no message appears.
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(guion.shown().size(), vistos);

    // The header's warehouse moves every line, unasked without per-line warehouses.
    h(w, "BODE_COD") = "05";
    EXPECT_EQ(guion.shown().size(), vistos);
    // The field serves only to find the column; the value is read from each row by index, so both
    // lines are checked without moving the cursor.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(w->CDetalle->value(i, l(w, "BODE_COD").index()).toString(), "05");
}

// A unit typed in the lines grid's "Unidad" and Enter, as a user types it: one of the
// article's units (in any case) is taken as the list spells it, with its factor; one the
// article lacks becomes its first unit.
TEST_F(RemiprovTest, AUnitTypedInTheGridIsTaken) {
    db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, "
            "unar_compra, unar_venta, unar_ptovta) values ('1001', 'CJ24', 24, 24, 'S', 'S', 'S', 'N')");
    // Three kinds of input, each with the unit and factor expected from it: an exact name, a name
    // in lower case that is taken in the list's spelling, and an unknown one that falls back to
    // UNIDAD with factor 1.
    const struct {
        const char* tecleado;
        const char* unidad;
        const char* factor;
    } casos[] = {{"CJ24", "CJ24", "24.00"}, {"caja", "CAJA", "12.00"}, {"XX", "UNIDAD", "1.00"}};
    for (const auto& c : casos) {
        // A new window for each case, so the unit and focus left by one case cannot influence the
        // next.
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        escriba_linea(w, "1001", "2");
        kit::Grid* g = w->DBGridEh1;
        int columna = -1;
        // The column is looked up by field name, so the test does not depend on the order of the
        // grid's columns.
        for (int i = 0; i < g->columnCount(); ++i)
            if (g->column(i).fieldName() == QLatin1String("RPVD_UNIDAD")) columna = i;
        ASSERT_GE(columna, 0);
        g->setFocus();
        // The cell must be in the row of the line being edited; recNo gives that row of the grid's
        // model.
        g->setCurrentIndex(g->model()->index(w->CDetalle->recNo(), columna));
        // Each key where the focus is: the first opens the cell's box.
        for (QChar ch : QString::fromLatin1(c.tecleado)) QTest::keyClicks(QApplication::focusWidget(), ch);
        // Enter is sent to whichever widget has the focus, by now the box opened in the cell. That
        // is what ends the typing and hands the text over to the line.
        tecla(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(l(w, "RPVD_UNIDAD").asString(), QString::fromLatin1(c.unidad)) << c.tecleado;
        EXPECT_EQ(dinero(l(w, "RPVD_FACTOR")), QString::fromLatin1(c.factor)) << c.tecleado;
        // The line was never posted, so it is dropped before closing; the test is about the unit
        // taken, not about saving.
        w->CDetalle->cancel();
        w->done(kit::Cancelled);
    }
}

// Follows the amounts through the two ways of entering costs and through the footer's discount. No
// delivery is saved here; every figure comes from the window while it is being edited.
TEST_F(RemiprovTest, AmountsAsTyped) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Costs with VAT: 119.00 at 19 % -> VAT 19.00; off, the cost becomes 100.00.
    h(w, "REPR_IMPTOS") = "S";
    linea(w, "1001", "1", nullptr, "119");
    // 119.00 / 1.19 = 100.00 before tax, which leaves 19.00 of VAT inside the typed cost, and the
    // total stays at 119.00.
    EXPECT_EQ(dinero(h(w, "REPR_IVAMONTO")), "19.00");
    EXPECT_EQ(dinero(h(w, "REPR_TOTAL")), "119.00");
    h(w, "REPR_IMPTOS") = "N";
    EXPECT_EQ(dinero(l(w, "RPVD_PRUNIT")), "100.00");
    // Switching the flag rewrites the line's cost to 100.00 and now adds the 19.00 on top, so the
    // document's total must not move.
    EXPECT_EQ(dinero(h(w, "REPR_TOTAL")), "119.00");
    w->done(kit::Cancelled);

    // Footer: 5 % of 200.00 is 10.00; 300.00 is too much: 0, then the 5 % again.
    w = con_proveedor();
    ASSERT_TRUE(w);
    linea(w, "1001", "2", nullptr, "100");
    h(w, "REPR_DTOPORC") = "5";
    EXPECT_EQ(w->ESubtotal->text(), "200.00");
    EXPECT_EQ(dinero(h(w, "REPR_DTOMONTO")), "10.00");
    // VAT is worked out after the footer discount: (200.00 - 10.00) x 19 % = 36.10, and the total
    // is 190.00 + 36.10 = 226.10.
    EXPECT_EQ(dinero(h(w, "REPR_IVAMONTO")), "36.10");
    EXPECT_EQ(dinero(h(w, "REPR_TOTAL")), "226.10");
    h(w, "REPR_DTOMONTO") = "300";
    EXPECT_EQ(guion.last(), Tfremiprov::kDescuentoMayor);
    EXPECT_EQ(dinero(h(w, "REPR_DTOMONTO")), "0.00");
    // Changing this other footer field makes the footer be worked out again. The percentage was
    // still 5 after the refused amount, so the discount returns to 10.00.
    h(w, "REPR_EXTRA") = "1";
    EXPECT_EQ(dinero(h(w, "REPR_DTOMONTO")), "10.00");
}

// ---------------------------------------------------------------- the save

TEST_F(RemiprovTest, NothingToSaveOrNoInterfaceStoresNothing) {
    // Goes through the reasons that stop a save before anything is written: no lines, a line that
    // vanishes, an interface with id 0 and no interface at all. The checks at the end cover all of
    // them together.
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // gen_id with a step of 0 reads the generator without advancing it. The same value at the end
    // shows that none of the stopped saves used up an id.
    const QString generador = uno("select gen_id(gen_remision_proveedor, 0) from rdb$database");
    grabe(w);
    EXPECT_EQ(guion.texts(), QStringList{Tfremiprov::kSinLineas});
    // A current line of quantity 0 is dropped and the save ends silently; the next F2 tells.
    escriba_linea(w, "1001", "0");
    const qsizetype vistos = guion.shown().size();
    grabe(w);
    EXPECT_EQ(guion.shown().size(), vistos);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    linea(w, "1001", "1");
    // One row of the interface is spoiled first, and only afterwards are the rows deleted; the two
    // cases have different messages and need this order.
    db.exec("update interfaz_compras set inco_id = 0 where tido_cod = 22 and pref_pre = '0000'");
    grabe(w);
    EXPECT_EQ(guion.last(), "La interfaz contable para este documento es incorrecta (ID=0).");
    db.exec("delete from interfaz_compras where tido_cod = 22");
    grabe(w);
    EXPECT_EQ(guion.last(), "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    EXPECT_EQ(uno("select gen_id(gen_remision_proveedor, 0) from rdb$database"), generador);
    // The demo deliveries carry the DEMO series and are left out of the count, so 0 means that
    // this window stored nothing.
    EXPECT_EQ(uno("select count(*) from remision_proveedor where pref_pre <> 'DEMO'"), "0");
    // The line typed before the two interface refusals is still in the window, ready for another
    // attempt.
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(RemiprovTest, SavedDeliveryMovesStockCostsPostsPrintsAndGivesWay) {
    // With the value -2 the total keeps its cents, as the 285.60 in the voucher below shows.
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "-2");
    // Makes the posting open its review window, so this save opens two modal windows: the review
    // and then the print window. One answer for each is queued below.
    db.exec("update interfaz_compras set inco_confirmar = 'S' where tido_cod = 22");
    QString revisado;
    // Records document type and id as they stand at the moment the review window opens. By the end
    // of the save the window has gone on to another delivery, so they have to be caught here.
    Ventana revision("Tfcontabiliza",
                     [] { return QString::number(fdm->contabiliza_tipodoc) + ':' + QString::number(fdm->contabiliza_iddoc); },
                     ventanas::Modo::Modal);
    Ventana impresion("Tfimprremisionc", [] { return kit::take(fdmcmp->id_remision_impr); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    ASSERT_EQ(texto(w, "REPR_ACTCOSPROV"), "S");
    // Taken before F2: afterwards the header already shows the number of the next delivery.
    const QString numero = texto(w, "REPR_NUMERO");
    linea(w, "1001", "2", "CAJA");
    grabe(w);
    const QString id = uno("select repr_id from remision_proveedor where pref_pre <> 'DEMO' and repr_numero = ?", {numero});
    ASSERT_FALSE(id.isEmpty());
    const int n = id.toInt();
    EXPECT_EQ(revision.visto, "22:" + id);
    EXPECT_EQ(impresion.visto, id);
    // The stock ledger works in base units: 2 boxes x 12 = 24, and the cost is 120.00 / 12 = 10.00
    // a unit.
    EXPECT_EQ(uno("select sum(mvar_cant) || ':' || max(mvar_costo) from movimiento_articulo where mvar_tipodoc = 22 "
                  "and mvar_idref = ?", {n}),
              "24.0000:10.0000");
    EXPECT_EQ(db.scalar("select costo from costo_proveedor('900123456', '1001', current_date)").toDecimal().toString(2), "10.00");
    // The voucher balances: debits of 240.00 for the goods and 45.60 for the VAT against a credit
    // of 285.60.
    EXPECT_EQ(db.scalar("select list(code_debito || '/' || code_credito, ' ') from comprobante_detalle d join "
                        "comprobante_encabezado e on e.enco_consec = d.enco_consec where e.enco_tiporef = 22 and "
                        "e.enco_idref = ?", {n}).toString(),
              "240.00/0.00 45.60/0.00 0.00/285.60");
    // The window: the next delivery of the same series.
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    // The expected number is the saved one plus 1, padded with zeros to six digits: 000001 becomes
    // 000002.
    EXPECT_EQ(texto(w, "REPR_NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')));
    // Annulled, its stock is gone.
    db.exec("update remision_proveedor set repr_anulado = 'S' where repr_id = ?", {n});
    // The annulment above was a plain update, made without the window. The database itself must
    // therefore remove the movements.
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 22 and mvar_idref = ?", {n}), "0");
}

// Troubles that arise once the delivery has been written must not undo it: they are told, and the
// window goes on to the next delivery.
TEST_F(RemiprovTest, AfterTheWriteMissingWindowsAndPostingErrorsAreToldAndTheSaveEnds) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "REPR_NUMERO");
    linea(w, "1001", "1");
    grabe(w);
    // The test registers no print window, so the save can only name it in the main window's status
    // bar. The number checked next shows that the save still ran to its end.
    EXPECT_TRUE(barra().contains("Tfimprremisionc")) << barra().toStdString();
    EXPECT_EQ(texto(w, "REPR_NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')));

    // No inventory account: the posting's errors, no voucher, the delivery stored.
    db.exec("update interfaz_compras set inco_ctainven = null where tido_cod = 22");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    grabe(w);
    ASSERT_FALSE(guion.texts().isEmpty());
    EXPECT_TRUE(guion.texts().join('|').contains(QString::fromUtf8("Se presentaron los siguientes errores en la contabilización: ")))
        << guion.texts().join('|').toStdString();
    // This is the second delivery of the test, so it carries the number after the first one. The
    // voucher count and the error row below are looked up by its id.
    const QString id = uno("select repr_id from remision_proveedor where pref_pre <> 'DEMO' and repr_numero = ?",
                           {QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0'))});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 22 and enco_idref = ?", {id.toInt()}), "0");
    // A posting that finds errors of its own leaves rows in errores. The next test covers the
    // other kind of failure, where an exception undoes the posting and leaves no such row.
    EXPECT_EQ(uno("select erro_codigo from errores where erro_tipodoc = 22 and erro_iddoc = ?", {id.toInt()}), "INVENTARIO");
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
}

// The posting runs inside the save's transaction: when it fails, the delivery is stored
// with none of its posting and with its owed mark, the failure is told, and the next
// start's posting makes its voucher.
TEST_F(RemiprovTest, APostingThatFailsLeavesTheDeliveryStoredUnpostedAndOwedToTheNextStart) {
    auto dueno = s.layout.attachCompany();   // the owner of the database may change its metadata
    dueno->execRaw("create exception prueba_contabilizacion 'Contabilidad cerrada para pruebas'");
    // Fails while the test's setting is there (metadata changed here reaches the session's
    // attachment only once it lets go of what it compiled).
    // On the view every posting procedure writes through (the save's posting is transient).
    dueno->execRaw("create trigger prueba_contabilizacion_bi for contabilizacion_toda before insert as begin if (exists "
                   "(select 1 from configuracion where conf_propiedad = 'PRUEBA CONTABILIDAD CERRADA')) then "
                   "exception prueba_contabilizacion; end");
    // Firebird asks for the usage right on an exception from whoever raises it. Without the grant
    // the session could get a permission error in place of the text that the test looks for.
    dueno->execRaw("grant usage on exception prueba_contabilizacion to public");
    // Switches the trigger on. The trigger reads the table directly, so deleting the row later is
    // enough to switch it off, without reloading the settings or touching the metadata again.
    ajuste("CONTABILIDAD", "GENERAL", "PRUEBA CONTABILIDAD CERRADA", "SI");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "REPR_NUMERO");
    linea(w, "1001", "1");
    grabe(w);
    EXPECT_TRUE(guion.texts().join('|').contains("Contabilidad cerrada para pruebas")) << guion.texts().join('|').toStdString();
    const int id = uno("select repr_id from remision_proveedor where pref_pre <> 'DEMO' and repr_numero = ?", {numero}).toInt();
    ASSERT_GT(id, 0);
    // The stock movement survives: only the posting part of the save was undone.
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 22 and mvar_idref = ?", {id}), "1");
    EXPECT_EQ(uno("select count(*) from contabilizacion where cntb_tiporef = 22 and cntb_idref = ?", {id}), "0");
    // No rows in errores, because the failure was an exception and whatever the posting had
    // written went back with it. What remains is the mark in contabilizacion_debida, checked next.
    EXPECT_EQ(uno("select count(*) from errores where erro_tipodoc = 22 and erro_iddoc = ?", {id}), "0");
    EXPECT_EQ(uno("select count(*) from contabilizacion_debida where codb_tipodoc = 22 and codb_iddoc = ?", {id}), "1");
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);   // the window went on to a new delivery

    db.exec("delete from configuracion where conf_propiedad = 'PRUEBA CONTABILIDAD CERRADA'");
    // Called directly in place of a new start of the program. It must make the voucher and also
    // remove the mark, otherwise the same delivery would stay owed.
    fdmcmp->contabilice_debidas();
    EXPECT_EQ(uno("select count(*) from contabilizacion_debida where codb_tipodoc = 22 and codb_iddoc = ?", {id}), "0")
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 22 and enco_idref = ?", {id}), "1");
}

// Two writes that the database refuses: one by a trigger on a line, the other by a number already
// taken. Both times the window must keep the delivery and its id so that F2 can be pressed again.
TEST_F(RemiprovTest, RefusedWriteStoresNothingAndKeepsTheDeliveryAndItsId) {
    // The 7th line is refused by the database while the flag row is there.
    {
        auto dueno = s.layout.attachCompany();
        // Emptying the warehouse of item 7 is what gets the line refused. The condition on the
        // FALLA row lets the test lift the refusal by deleting that row, so the trigger itself can
        // stay.
        dueno->exec("create trigger t_prueba for remision_proveedor_det before insert as begin "
                    "if (new.rpvd_item = 7 and exists(select 1 from configuracion where conf_propiedad = 'FALLA')) "
                    "then new.bode_cod = null; end");
    }
    ajuste("PRUEBA", "PRUEBA", "FALLA", "SI");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "REPR_NUMERO");
    // Seven lines are needed to reach the item that the trigger looks for; the first six would be
    // accepted on their own.
    for (int i = 0; i < 7; ++i) linea(w, "1001", "1");
    grabe(w);
    // The id taken for the refused write stays in the header. The later lookups use it, first to
    // show that nothing was stored and then to find the delivery after the second F2.
    const int id = int(h(w, "REPR_ID").asInt());
    EXPECT_NE(id, 0);
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select count(*) from remision_proveedor where pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 22 and mvar_idref = ?", {id}), "0");
    // The series has not moved on either, so the refused delivery leaves no gap in the numbering.
    EXPECT_EQ(uno("select pref_actual from prefijos where tido_cod = 22 and pref_pre = '0000'"), numero);
    EXPECT_EQ(w->CDetalle->rowCount(), 7);
    db.exec("delete from configuracion where conf_propiedad = 'FALLA'");
    // Read again before the retry: an unchanged generator afterwards proves that the second F2
    // reused the id already held and took no other.
    const QString generador = uno("select gen_id(gen_remision_proveedor, 0) from rdb$database");
    grabe(w);
    EXPECT_EQ(uno("select gen_id(gen_remision_proveedor, 0) from rdb$database"), generador);
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = ?", {id}), "7");
    EXPECT_EQ(guion.texts().size(), 1) << guion.texts().join(QLatin1Char('|')).toStdString();   // the refusal only

    // A manual number stored meanwhile by another user: the duplicate is told, the delivery kept.
    const QString siguiente = texto(w, "REPR_NUMERO");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    // The negative id keeps this row away from the ids that the generator hands out, so the clash
    // can only come from the number.
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
            "values (-3, '900123456', 22, '0000', '01', ?, current_date)", {siguiente});
    const qsizetype vistos = guion.shown().size();
    grabe(w);
    EXPECT_GT(guion.shown().size(), vistos);
    // A non-zero id and the line still present mean that the window did not move on: a successful
    // save would have reset both.
    EXPECT_NE(h(w, "REPR_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(RemiprovTest, TwoUsersOnAnAutomaticSeriesTakeConsecutiveNumbers) {
    // Made before the windows are opened, so both propose 000007. The number finally stored has to
    // be settled during the save.
    db.exec("update prefijos set pref_auto = 'S', pref_actual = '000007' where tido_cod = 22 and pref_pre = '0000'");
    auto a = con_proveedor();
    auto b = con_proveedor();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(texto(a, "REPR_NUMERO"), "000007");
    EXPECT_EQ(texto(b, "REPR_NUMERO"), "000007");
    linea(a, "1001", "1");
    // The quantities differ, 1 and 2, so that the final list shows which window's delivery got
    // which number.
    linea(b, "1001", "2");
    grabe(a);
    grabe(b);
    // Pairs each number with its total quantity. The first window to save keeps 000007 and the
    // second gets 000008, although its header had shown 000007 too.
    EXPECT_EQ(uno("select list(repr_numero || ':' || (select sum(rpvd_cant) from remision_proveedor_det d "
                  "where d.repr_id = r.repr_id), ' ') from (select * from remision_proveedor where pref_pre <> 'DEMO' order by repr_numero) r"),
              "000007:1.0000 000008:2.0000");
}

// ---------------------------------------------------------------- the other companies

// Prices of the delivered articles into the related companies: only the automatic rows the
// company already has, only the values that are not empty, nothing of the article itself;
// an unreachable company keeps one journal row per article; periodic replication sends
// nothing.
TEST_F(RemiprovTest, SavedPricesReachTheReachableCompanyOnlyInItsExistingAutomaticRows) {
    // Sets up two related companies: 002 that cannot be reached and 003 that can. The rows
    // prepared next cover each rule with a value that would be visibly wrong if the rule were
    // broken.
    mdtest::Relacionadas r{s};
    r.agregue("002", "Sucursal norte", false);
    r.agregue("003", "Sucursal sur");
    db.exec("update articulo set arti_precio = 321.5 where arti_cod = '1001'");
    db.exec("update precios_articulo set prar_auto = 'S', prar_fijo = 400, prar_margen = 20, prar_util = null, "
            "prar_comi = null where lipr_cod = 1 and arti_cod = '1001'");
    db.exec("update precios_articulo set prar_fijo = 999 where lipr_cod = 0 and arti_cod = '1001'");   // not automatic
    db.exec("update or insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_auto) values (0, '1002', 55, 'S') "
            "matching (lipr_cod, arti_cod)");
    {
        auto a = r.base("003");
        // In the sending company these two values are null, so 9 and 3 must still be here after
        // the save.
        a->exec("update precios_articulo set prar_util = 9, prar_comi = 3 where lipr_cod = 1 and arti_cod = '1001'");
        // The row is taken away in 003 only. It is automatic in the sending company, so finding it
        // again later would mean that the save creates rows.
        a->exec("delete from precios_articulo where lipr_cod = 0 and arti_cod = '1002'");
    }
    // The sender's article price was set to 321.5; the receiver's own is noted here to show at the
    // end that it was left alone.
    const QString precio_a = r.valor("003", "select arti_precio from articulo where arti_cod = '1001'").toString();
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    linea(w, "1001", "1");
    linea(w, "1002", "2");
    // Article 1001 appears a second time on purpose: the journal must still get one row for the
    // article, not one for each line.
    linea(w, "1001", "3");
    grabe(w);
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Sucursal norte"});
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);   // saved: the next delivery
    // One row per delivered article for the unreachable company, none for the other.
    const QString lejos = s.layout.location();
    EXPECT_EQ(r.diario(), (QStringList{"P|1001|002|" + lejos, "P|1002|002|" + lejos}));
    // 400.00 and 20 came from the sender; 9 and 3 are the receiver's own values, kept because the
    // sender had nulls there.
    EXPECT_EQ(r.valor("003", "select prar_fijo || '|' || prar_margen || '|' || prar_util || '|' || prar_comi || '|' || "
                             "prar_auto from precios_articulo where lipr_cod = 1 and arti_cod = '1001'").toString(),
              "400.00|20.0000|9.0000|3.0000|S");
    // The sender's 999 belongs to a row that is not automatic, so the receiver keeps its 450.00.
    EXPECT_EQ(r.valor("003", "select prar_fijo from precios_articulo where lipr_cod = 0 and arti_cod = '1001'")
                  .toDecimal().toString(2), "450.00");
    EXPECT_EQ(r.valor("003", "select count(*) from precios_articulo where arti_cod = '1002' and lipr_cod = 0").toInt(), 0);
    EXPECT_EQ(r.valor("003", "select arti_precio from articulo where arti_cod = '1001'").toString(), precio_a);

    // Periodic replication: no statement, no journal row.
    r.modo("SI", "PERIODICA");
    db.exec("update precios_articulo set prar_fijo = 410 where lipr_cod = 1 and arti_cod = '1001'");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    grabe(w);
    EXPECT_EQ(guion.texts().size(), 1);
    EXPECT_EQ(r.diario().size(), 2);
    EXPECT_EQ(r.valor("003", "select prar_fijo from precios_articulo where lipr_cod = 1 and arti_cod = '1001'")
                  .toDecimal().toString(2), "400.00");
}

// Adds the setting that has each saved delivery copied as a stock entry into another company's
// database. The tests then choose that company through the warehouse's replica or through a
// further setting.
struct RemisionCopiaTest : RemiprovTest {
    void SetUp() override {
        RemiprovTest::SetUp();
        ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    }
    QStringList diario() { return mdtest::Relacionadas{s}.diario(); }
    // Must be called before the window is opened, since a new delivery takes its number from the
    // series at that point.
    QString numero_siguiente(const char* numero) {
        db.exec("update prefijos set pref_actual = ? where tido_cod = 22 and pref_pre = '0000'", {QString::fromLatin1(numero)});
        return QString::fromLatin1(numero);
    }
    // Counts the vouchers made for one delivery. The tests expect 1 even where the copy fails,
    // because posting does not depend on the copy.
    int vouchers(int id) {
        return int(db.scalar("select count(*) from comprobante_encabezado where enco_tiporef = 22 and enco_idref = ?", {id})
                       .toInt());
    }
};

TEST_F(RemisionCopiaTest, SavedDeliveryBecomesOneEntryOfTheStockCompany) {
    // The company has to exist before the save for the copy to reach it. The next test names 007
    // without adding it, to get the opposite.
    s.layout.addCompany("005");
    // The warehouse names company 005 but no prefix for the entry, so the copy takes the
    // delivery's own series, 0000.
    db.exec("update bodega set bode_replica = '005', bode_prefentrep = null where bode_cod = '01'");
    numero_siguiente("000123");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    ASSERT_EQ(texto(w, "REPR_NUMERO"), "000123");
    h(w, "REPR_NUMPROV") = "4567";
    linea(w, "1001", "2", nullptr, "100", "5");
    grabe(w);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    const int id = int(db.scalar("select repr_id from remision_proveedor where repr_numero = '000123'").toInt());
    ASSERT_GT(id, 0);
    auto stock = s.layout.attachCompany("005");
    // The reference joins series and number: 0000 and 000123 give 0000000123. The supplier's
    // number 4567 appears only at the end of the concept, and 11 is the entry's own document type.
    EXPECT_EQ(stock->scalar("select entr_conc || '|' || entr_refer || '|' || tido_cod || '|' || entr_tiporef || '|' || "
                            "entr_idref || '|' || pref_pre || '|' || entr_numero from entradas where entr_tiporef = 22")
                  .toString(),
              "Rem prov No.0000000123-4567|0000000123|11|22|" + QString::number(id) + "|0000|000123");
    const int entrada = int(stock->scalar("select entr_id from entradas where entr_tiporef = 22").toInt());
    // The entry carries the cost after the line's discount: 100 less 5 % = 95.00.
    EXPECT_EQ(stock->scalar("select ende_costo || '|' || ende_cant from entradas_detalle where entr_id = ?", {entrada})
                  .toString(), "95.00|2.0000");
    EXPECT_EQ(stock->scalar("select sum(mvar_cant) from movimiento_articulo where mvar_tipodoc = 11 and mvar_idref = ?",
                            {entrada}).toDecimal().toString(2), "2.00");
    EXPECT_TRUE(diario().isEmpty());
    // The connection to the other company must be closed again once the copy is done, whether it
    // went well or was refused.
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
    EXPECT_EQ(vouchers(id), 1);

    // A second copy of the same delivery writes nothing and says nothing, whichever
    // concept the first one was written with (the consultation's included).
    const copia_existencias::Destino d = copia_existencias::destino("01", "0000", false, true);
    EXPECT_EQ(copia_existencias::copie(d, copia_existencias::copia_remision(id, d.prefijo)),
              copia_existencias::Resultado::Existente);
    stock->exec("update entradas set entr_conc = 'Remisión proveedor No.0000000123-4567' where entr_id = ?", {entrada});
    EXPECT_EQ(copia_existencias::copie(d, copia_existencias::copia_remision(id, d.prefijo)),
              copia_existencias::Resultado::Existente);
    EXPECT_EQ(stock->scalar("select count(*) from entradas where entr_tiporef = 22").toInt(), 1);
    EXPECT_TRUE(diario().isEmpty());
    EXPECT_TRUE(guion.texts().isEmpty());

    // Without the supplier's number the concept ends in "-"; the setting's company with the
    // delivery's own prefix when the warehouse names no replica.
    db.exec("update bodega set bode_replica = null, bode_prefentrep = 'EN' where bode_cod = '01'");
    // With no replica on the warehouse, the company comes from this setting. The prefix EN given
    // to the warehouse just above is then passed over, as the 0000 in the expected text shows.
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    grabe(w);
    EXPECT_EQ(stock->scalar("select entr_conc || '|' || pref_pre from entradas where entr_refer = '0000000124'").toString(),
              "Rem prov No.0000000124-|0000");
}

TEST_F(RemisionCopiaTest, UnreachableOrRefusedCopyKeepsItsJournalRowAndTheDeliveryIsStillPosted) {
    // Out of reach: the path told, the "P" row kept with it.
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "007");
    db.exec("update bodega set bode_replica = null where bode_cod = '01'");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "REPR_NUMERO");
    linea(w, "1001", "1");
    grabe(w);
    // The path where company 007 would be. It was never added, so the connection cannot succeed
    // and this same path appears in both the message and the journal.
    const QString ruta = s.layout.location() + "/datos/007/velmora.fdb";
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con " + ruta});
    EXPECT_EQ(diario(), QStringList{"P|0000" + numero + "|INV|" + ruta});
    const int id = int(db.scalar("select repr_id from remision_proveedor where pref_pre <> 'DEMO' and repr_numero = ?", {numero}).toInt());
    EXPECT_EQ(vouchers(id), 1);
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    // Cleared so that the journal check in the second half sees only the row of the refused copy.
    db.exec("delete from replica_articulo_estado");

    // Refused by the stock company (the id it would take is used): told by the error sink,
    // the row kept; posting and print still run and the next delivery follows.
    s.layout.addCompany("005");
    {
        auto stock = s.layout.attachCompany("005");
        // Adding 1 to the generator's present value, without advancing it, gives the id that the
        // next entry will ask for. With that id occupied, the copy runs into a duplicate key.
        stock->exec("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha) "
                    "values (gen_id(gen_entradas, 0) + 1, 11, 'X', '000001', current_date)");
    }
    db.exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    Ventana impresion("Tfimprremisionc", [] { return kit::take(fdmcmp->id_remision_impr); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    const QString otro = texto(w, "REPR_NUMERO");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    grabe(w);
    // The first text belongs to the unreachable company above and is skipped. The print window is
    // logged after the error, which shows that the save went on past the refused copy.
    EXPECT_EQ(guion.texts().mid(1), (QStringList{"Ya existe el registro en la tabla ENTRADAS", "Tfimprremisionc"}));
    EXPECT_EQ(diario(), QStringList{"P|0000" + otro + "|INV|" + s.layout.location() + "/datos/005/velmora.fdb"});
    const int id2 = int(db.scalar("select repr_id from remision_proveedor where pref_pre <> 'DEMO' and repr_numero = ?", {otro}).toInt());
    EXPECT_EQ(vouchers(id2), 1);
    EXPECT_EQ(impresion.visto, QString::number(id2));
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
}

// ---------------------------------------------------------------- source documents

struct RemisionFuentesTest : RemiprovTest {
    // All values are text, as in the helpers for typed lines; the database converts them when the
    // order is stored.
    struct Linea {
        const char *articulo, *cantidad, *unidad, *factor, *costo, *dto;
    };
    void SetUp() override {
        RemiprovTest::SetUp();
        // The orders used here go under type 23 and series ORD1, which is why typed references
        // look like ORD1000123: series first, then the six-digit number.
        db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (23, 'ORD1', 'S', 'N') "
                "matching (tido_cod, pref_pre)");
    }
    // An order of the credit supplier in warehouse 01, `dias` ago.
    void orden(int id, const char* numero, std::initializer_list<Linea> lineas, const char* obs = "De la orden",
               const char* aprobado = "S", const char* anulado = "N", int dias = 1) {
        db.exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                "ordc_validez, ordc_aprobado, ordc_anulado, ordc_obs, ordc_diaspago) values (?, '900123456', 23, 'ORD1', "
                "'01', ?, ?, 30, ?, ?, ?, 45)",
                {id, QString::fromLatin1(numero), QDate::currentDate().addDays(-dias), QString::fromLatin1(aprobado),
                 QString::fromLatin1(anulado), QString::fromLatin1(obs)});
        // Items go up in steps of 3 (3, 6, 9), so a test can tell lines that kept the order's item
        // from lines numbered anew as 1, 2, 3.
        int item = 0;
        for (const Linea& l : lineas)
            db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                    "ocde_factor, ocde_prunit, ocde_dtoporc, ocde_codbar) values (?, ?, ?, '01', ?, ?, ?, ?, ?, ?)",
                    {id, item += 3, QString::fromLatin1(l.articulo), QString::fromLatin1(l.cantidad),
                     QString::fromLatin1(l.unidad), QString::fromLatin1(l.factor), QString::fromLatin1(l.costo),
                     QString::fromLatin1(l.dto), QString::fromLatin1(l.articulo)});
    }
    // The picker answers by choosing one row, or by marking rows and consolidating.
    void elija(const char* numero) {
        // Only queues the answer; it runs when consolide opens the picker. The number is therefore
        // copied into the function. A failed ASSERT in it leaves just that function, not the test.
        guion.modal([n = QString::fromLatin1(numero)](kit::Window* v) {
            auto* p = qobject_cast<Tfdocxproveedor*>(v);
            ASSERT_TRUE(p);
            ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n));
            p->seleccione();
        });
    }
    void marque(std::initializer_list<const char*> numeros) {
        // The initializer list's storage lasts only for this call, whereas the answer runs later,
        // so the numbers are copied into a vector first.
        std::vector<QString> lista;
        for (const char* n : numeros) lista.push_back(QString::fromLatin1(n));
        guion.modal([lista](kit::Window* v) {
            auto* p = qobject_cast<Tfdocxproveedor*>(v);
            ASSERT_TRUE(p);
            for (const QString& n : lista) {
                ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n)) << n.toStdString();
                // locate has just moved to the wanted document, so its row number is the one to
                // mark. Marking several rows before consolide is what makes the result a
                // consolidation.
                p->DBGridEh1->markRow(p->CDocumentos->recNo());
            }
            p->consolide();
        });
    }
    // One text for each line: item, article, quantity, unit, cost and discount. Reading moves the
    // cursor to the end, and the tests post or cancel an open line before calling it.
    QStringList lineas(Tfremiprov* w) {
        QStringList out;
        for (w->CDetalle->first(); !w->CDetalle->eof(); w->CDetalle->next())
            out << l(w, "RPVD_ITEM").asString() + u' ' + l(w, "ARTI_COD").asString() + u' ' + dinero(l(w, "RPVD_CANT")) +
                       u' ' + l(w, "RPVD_UNIDAD").asString() + u' ' + dinero(l(w, "RPVD_PRUNIT")) + u' ' +
                       dinero(l(w, "RPVD_DTOPORC"));
        return out;
    }
    // Adds up the rows that a run has in both of its tables, so 0 means that nothing of the run is
    // left in either.
    int filas_corrida(int corrida) {
        return int(db.scalar("select (select count(*) from consolide_faltantes where cefa_id = ?) + "
                             "(select count(*) from consolidado_faltantes where cofa_id = ?) from rdb$database",
                             {corrida, corrida})
                       .toInt());
    }
    static inline const QString kTodas =
        QStringLiteral("Puede traer solamente los items de la Bodega 01 o todos los items de la orden. Traer todos los items?");
};

TEST_F(RemisionFuentesTest, TypedOrdersNeedAPickedOneFirstAndOnlyApprovedLiveOnesAreTaken) {
    orden(123, "000123", {{"1001", "2", "UNIDAD", "1", "10", "5"}});
    orden(124, "000124", {{"1002", "4", "UNIDAD", "1", "3", "0"}}, "Otra orden");
    orden(125, "000125", {{"1002", "1", "UNIDAD", "1", "3", "0"}}, "Sin aprobar", "N");
    orden(126, "000126", {{"1002", "1", "UNIDAD", "1", "3", "0"}}, "Anulada", "S", "S");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Typed before any order was picked: nothing.
    h(w, "REPR_ORDEN") = "ORD1000124";
    // Type 23 says that the reference is an order. The reference is complete and the order valid,
    // yet it is ignored because none has been picked in this window.
    w->salga_referencia(23);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(h(w, "REPR_CONSOLIDA").asInt(), 0);
    // Picked alone: its lines with their own items, its observations, its id remembered.
    elija("000123");
    guion.yes();   // every warehouse
    w->consolide(23);
    // Item 3 is the order's own, not a new number: an order picked alone keeps its items, whereas
    // a consolidation numbers them again.
    EXPECT_EQ(lineas(w), QStringList{"3 1001 2.00 UNIDAD 10.00 5.00"});
    EXPECT_EQ(texto(w, "REPR_ORDEN"), "ORD1000123");
    EXPECT_EQ(texto(w, "REPR_OBS"), "De la orden");
    EXPECT_EQ(w->id_fuente(), "123");
    // The id of the run that holds the source's rows. The refused references below must leave it
    // as it is, and closing the window must delete its rows.
    const int corrida = int(h(w, "REPR_CONSOLIDA").asInt());
    ASSERT_NE(corrida, 0);
    // Unapproved, annulled, unknown orders and references shorter than six characters
    // typed now: nothing changes, nothing is said.
    for (const char* n : {"ORD1000125", "ORD1000126", "ORD1999999", "12345", "O'1"}) {
        h(w, "REPR_ORDEN") = QString::fromLatin1(n);
        w->salga_referencia(23);
        EXPECT_EQ(h(w, "REPR_CONSOLIDA").asInt(), corrida) << n;
        EXPECT_EQ(w->CDetalle->rowCount(), 1) << n;
    }
    // Another order typed, No to the question: the lines stay, the observations are the new source's.
    guion.no();
    h(w, "REPR_ORDEN") = "ORD1000124";
    w->salga_referencia(23);
    EXPECT_EQ(lineas(w), QStringList{"3 1001 2.00 UNIDAD 10.00 5.00"});
    EXPECT_EQ(texto(w, "REPR_OBS"), "Otra orden");
    // The whole dialogue in order: the picker, the question about warehouses, and the question
    // about replacing the lines. The five references refused in between left no text.
    EXPECT_EQ(guion.texts(), (QStringList{"Fdocxproveedor", kTodas,
                                         "Perderá los items actuales y se reemplazarán por los del documento seleccionado. "
                                         "Continuar?"}));
    // Closing without saving deletes the owned run's rows.
    EXPECT_GT(filas_corrida(corrida), 0);
    w->done(kit::Cancelled);
    EXPECT_EQ(filas_corrida(corrida), 0);
}

// Two orders are consolidated twice, once line by line and once summed by article, because the
// setting changes the lines, the questions asked and whether the quantities can be edited.
TEST_F(RemisionFuentesTest, ConsolidatedOrdersPlainAndSummed) {
    // Order 123 is dated a day before 124. In both modes the header's order box ends up holding
    // only ORD1000123.
    orden(123, "000123", {{"1001", "3", "CAJA", "12", "120", "10"}, {"1002", "5", "UNIDAD", "1", "4", "0"}}, "A", "S", "N", 2);
    orden(124, "000124", {{"1001", "6", "UNIDAD", "1", "11", "0"}}, "B", "S", "N", 1);
    struct Caso {
        const char* sumar;
        QStringList lineas;
    };
    const Caso casos[] = {
        // In the source items' order (3, 3, 6); the rows' discounts are not taken.
        {"NO", {"1 1001 3.00 CAJA 120.00 0.00", "2 1001 6.00 UNIDAD 11.00 0.00", "3 1002 5.00 UNIDAD 4.00 0.00"}},
        // 3 boxes of 12 at 120.00 less 10 % and 6 units at 11.00: (324.00 + 66.00) / 42.
        {"SI", {"1 1001 42.00 UNIDAD 9.29 0.00", "2 1002 5.00 UNIDAD 4.00 0.00"}},
    };
    for (const Caso& c : casos) {
        ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", QString::fromLatin1(c.sumar));
        // A script of its own for each round, so that answers queued and texts logged in one round
        // do not reach the other.
        kit::dialogs::Script g;
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        g.modal([](kit::Window* v) {
            auto* p = qobject_cast<Tfdocxproveedor*>(v);
            ASSERT_TRUE(p);
            for (const char* n : {"000123", "000124"}) {
                ASSERT_TRUE(p->CDocumentos->locate("NUMERO", QString::fromLatin1(n)));
                p->DBGridEh1->markRow(p->CDocumentos->recNo());
            }
            p->consolide();
        });
        // The question about warehouses comes only when the lines are not summed, so in the summed
        // round no answer is queued for it.
        if (QLatin1String(c.sumar) == QLatin1String("NO")) g.yes();   // every warehouse
        w->consolide(23);
        EXPECT_EQ(lineas(w), c.lineas) << c.sumar;
        EXPECT_EQ(texto(w, "REPR_ORDEN"), "ORD1000123") << c.sumar;
        // With several sources there is no single one to remember, hence 0 where an order picked
        // alone gives its id.
        EXPECT_EQ(w->id_fuente(), "0");
        // Summed lines mix units and sources, and their quantity column is closed to editing; in
        // the plain consolidation it stays open.
        EXPECT_EQ(w->DBGridEh1->columnByField("RPVD_CANT")->readOnly(), QLatin1String(c.sumar) == QLatin1String("SI"));
        // Typed order numbers are not taken after a consolidation.
        h(w, "REPR_ORDEN") = "ORD1000124";
        w->salga_referencia(23);
        EXPECT_EQ(w->CDetalle->rowCount(), int(c.lineas.size())) << c.sumar;
        // A new supplier, confirmed: the lines and the run's rows go.
        const int corrida = int(h(w, "REPR_CONSOLIDA").asInt());
        g.yes();
        // Changing the supplier of a delivery with lines asks first. After Yes the lines go, and
        // the rows of the run must go with them.
        h(w, "TERC_NIT") = "79456123";
        EXPECT_EQ(filas_corrida(corrida), 0) << c.sumar;
        EXPECT_EQ(w->CDetalle->rowCount(), 0) << c.sumar;
        w->done(kit::Cancelled);
    }
}

TEST_F(RemisionFuentesTest, DeliveredAndOverusedOrdersAreRefused) {
    orden(123, "000123", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    // The 2 delivered equal the 2 ordered, so nothing is pending and the order counts as fully
    // delivered.
    db.exec("update ordenes_compra_detalle set ocde_remisionado = 2 where ordc_id = 123");
    orden(124, "000124", {{"1001", "1", "UNIDAD", "1", "10", "0"}});
    // Two earlier runs towards document type 21 already took order 124. With the setting below at
    // NO this makes the order refused as already used.
    for (int run : {-5, -6})
        db.exec("insert into consolide_faltantes (cefa_id, cefa_item, cefa_tipodes, cefa_tipoori, cefa_idori) "
                "values (?, 0, 21, 23, 124)",
                {run});
    ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR LLAMAR DOCUMENTOS PREVIAMENTE USADOS EN OTRO TIPO DE DOCUMENTO", "NO");
    orden(125, "000125", {{"1002", "1", "UNIDAD", "1", "3", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    elija("000125");   // lets "Orden:" take typed numbers
    guion.yes();
    w->consolide(23);
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    guion.yes().yes();   // replace the lines, every warehouse
    h(w, "REPR_ORDEN") = "ORD1000123";
    w->salga_referencia(23);
    // The old lines are gone by the time the refusal is told, so the window is left empty. The
    // next typed reference therefore gets no queued answers.
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(guion.last(), "Documento totalmente remisionado.");
    h(w, "REPR_ORDEN") = "ORD1000124";
    w->salga_referencia(23);
    EXPECT_EQ(guion.last(), "la Orden de compra ya fue usada en otro documento.");
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    w->done(kit::Cancelled);
}

// With code verification the order supplies the lines only as its codes are scanned. The second
// setting also limits each quantity to what was ordered, compared in base units.
TEST_F(RemisionFuentesTest, VerifiedCodesFollowTheOrderAndQuantitiesStayWithinIt) {
    ajuste("COMPRAS", "REMISIONES", "VERIFICAR CODIGOS DE LA ORDEN", "SI");
    ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR CANTIDADES MAYORES A LAS ORDENADAS", "NO");
    orden(123, "000123", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    auto w = abra_remision();
    ASSERT_TRUE(w);
    // No order yet: no line can be added (it would post the header).
    h(w, "TERC_NIT") = "900123456";
    // The window refuses with ds::Abort before any line exists, so the dataset must still be empty
    // afterwards.
    EXPECT_THROW(w->CDetalle->append(), ds::Abort);
    EXPECT_EQ(guion.last(), Tfremiprov::kSinOrden);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    // The order picked alone brings no lines; scanned codes bring its pending rows.
    elija("000123");
    ASSERT_NO_THROW(w->consolide(23));
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    ASSERT_NO_THROW(w->CDetalle->append());
    ASSERT_NO_THROW(l(w, "RPVD_CODBAR") = "1002");
    // Article 1002 is not in the order: the message appears and the line stays without an article,
    // still open for the next code.
    EXPECT_EQ(guion.last(), Tfremiprov::kNoOrdenado);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "");
    ASSERT_NO_THROW(l(w, "RPVD_CODBAR") = "1001");
    ASSERT_EQ(w->CDetalle->rowCount(), 2);   // the order's line and an empty one
    EXPECT_TRUE(w->CDetalle->isEditing());
    // Drops the empty line that the window opened for the next scan, leaving the order's line
    // alone for the comparison.
    ASSERT_NO_THROW(w->CDetalle->cancel());
    EXPECT_EQ(lineas(w), QStringList{"3 1001 2.00 UNIDAD 10.00 0.00"});
    // Too much: told, unit and quantity put back.
    ASSERT_NO_THROW(w->CDetalle->first());
    ASSERT_NO_THROW(w->CDetalle->edit());
    ASSERT_NO_THROW(l(w, "RPVD_CANT") = "3");
    EXPECT_EQ(guion.last(), Tfremiprov::kMayorOrdenado);
    // 3 exceeds the 2 ordered, so the earlier quantity comes back in place of the typed one.
    EXPECT_EQ(dinero(l(w, "RPVD_CANT")), "2.00");
    EXPECT_EQ(l(w, "RPVD_UNIDAD").asString(), "UNIDAD");
    // A box is 12 units: more than ordered too.
    ASSERT_NO_THROW(l(w, "RPVD_UNIDAD") = "CAJA");
    ASSERT_NO_THROW(l(w, "RPVD_CANT") = "1");
    EXPECT_EQ(guion.last(), Tfremiprov::kMayorOrdenado);
    EXPECT_EQ(l(w, "RPVD_UNIDAD").asString(), "UNIDAD");
    // Ordered only in another warehouse: told, the code emptied.
    const int mensajes = int(guion.texts().size());
    ASSERT_NO_THROW(l(w, "BODE_COD") = "05");
    ASSERT_NO_THROW(l(w, "RPVD_CANT") = "1");
    EXPECT_EQ(guion.texts().mid(mensajes).contains(Tfremiprov::kNoOrdenadoBodega), true);
    EXPECT_EQ(l(w, "RPVD_CODBAR").asString(), "");
    w->done(kit::Cancelled);
}

// Invoices as sources (invoices that move no stock themselves): the references listed as
// far as the box holds them; summed without discounts, the cost is the plain weighted one.
TEST_F(RemisionFuentesTest, ConsolidatedInvoicesListTheirReferencesAndSumAtTheWeightedCost) {
    ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", "NO");
    db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (21, 'FC01', 'S', 'N') "
            "matching (tido_cod, pref_pre)");
    struct Linea {
        const char *cantidad, *unidad, *factor, *costo;
    };
    // Invoice 55 has 3 boxes of 12 at 120 and invoice 56 has 6 single units at 11, so the sum has
    // to convert both the units and the costs.
    for (auto [id, numero, linea] : {std::tuple{55, "000055", Linea{"3", "CAJA", "12", "120"}},
                                     {56, "000056", Linea{"6", "UNIDAD", "1", "11"}}}) {
        db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
                "faco_vence, faco_anulado) values (?, '01', '900123456', 21, 'FC01', ?, current_date - 1, current_date, 'N')",
                {id, QString::fromLatin1(numero)});
        db.exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
                "fcde_factor, fcde_prunit, fcde_dtoporc, fcde_codbar) values (?, 1, '1001', '01', ?, ?, ?, ?, ?, '1001')",
                {id, QString::fromLatin1(linea.cantidad), QString::fromLatin1(linea.unidad),
                 QString::fromLatin1(linea.factor), QString::fromLatin1(linea.costo),
                 id == 55 ? fb::Value(0) : fb::Value()});   // no discount at all on the second
    }
    ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "SI");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    marque({"000055", "000056"});
    w->consolide(21);
    // Both references are listed, each followed by a comma, unlike consolidated orders, where only
    // the first one is shown.
    EXPECT_EQ(texto(w, "REPR_FACTURA"), "FC01000055,FC01000056,");
    EXPECT_EQ(texto(w, "REPR_ORDEN"), "");
    // (3 x 120.00 + 6 x 11.00) / 42 = 10.142...
    EXPECT_EQ(lineas(w), QStringList{"1 1001 42.00 UNIDAD 10.14 0.00"});
    w->done(kit::Cancelled);
}

// Order verification: the same article scanned twice brings the order's line twice, and
// the delivery saves with both.
TEST_F(RemisionFuentesTest, ArticleScannedTwiceUnderVerificationSaves) {
    Ventana impresion("Tfimprremisionc", {}, ventanas::Modo::Modal);
    ajuste("COMPRAS", "REMISIONES", "VERIFICAR CODIGOS DE LA ORDEN", "SI");
    orden(123, "000123", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    elija("000123");
    w->consolide(23);
    for (int vez = 0; vez < 2; ++vez) {
        // The first scan leaves an empty line open for the next code, so a line is appended only
        // when none is being edited.
        if (!w->CDetalle->isEditing()) w->CDetalle->append();
        l(w, "RPVD_CODBAR") = "1001";
    }
    w->CDetalle->cancel();
    // Both lines carry the order's item 3. The save must cope with this repeated item and store
    // two rows, 4 units in all.
    EXPECT_EQ(lineas(w), (QStringList{"3 1001 2.00 UNIDAD 10.00 0.00", "3 1001 2.00 UNIDAD 10.00 0.00"}));
    const QString numero = texto(w, "REPR_NUMERO");
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    EXPECT_TRUE(guion.texts().filter("error", Qt::CaseInsensitive).isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select count(*) || ':' || sum(d.rpvd_cant) from remision_proveedor_det d join remision_proveedor r "
                  "on r.repr_id = d.repr_id where r.pref_pre <> 'DEMO' and r.repr_numero = ? and r.repr_id > 0",
                  {numero}),
              "2:4.0000");
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    w->done(kit::Cancelled);
}

// An order of 1001 on three lines at 100.00, 120.00 and 90.00: a delivery takes 4 of the
// first, the second whole and 25 of the third's 30, each checked against its own line;
// what each line has left is pending for the next delivery, at its own cost.
TEST_F(RemisionFuentesTest, EachLineLeavesItsOwnRemainderAtItsOwnCost) {
    Ventana revision("Tfcontabiliza", {}, ventanas::Modo::Modal);
    Ventana impresion("Tfimprremisionc", {}, ventanas::Modo::Modal);
    // Limits each quantity to what was ordered, so the lack of messages below is a real check: the
    // quantities have to be measured against the right line.
    ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR CANTIDADES MAYORES A LAS ORDENADAS", "NO");
    orden(123, "000123", {{"1001", "10", "UNIDAD", "1", "100", "0"}, {"1001", "10", "UNIDAD", "1", "120", "0"},
                          {"1001", "30", "UNIDAD", "1", "90", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    elija("000123");
    guion.yes();
    w->consolide(23);
    ASSERT_EQ(lineas(w), (QStringList{"3 1001 10.00 UNIDAD 100.00 0.00", "6 1001 10.00 UNIDAD 120.00 0.00",
                                      "9 1001 30.00 UNIDAD 90.00 0.00"}));
    const int mensajes = int(guion.texts().size());
    w->CDetalle->first();
    w->CDetalle->edit();
    l(w, "RPVD_CANT") = "4";
    w->CDetalle->post();
    w->CDetalle->last();
    w->CDetalle->edit();
    l(w, "RPVD_CANT") = "25";
    w->CDetalle->post();
    // 4 of 10 and 25 of 30 are both within their own lines. Measured against the first line's 10,
    // the 25 would have been refused.
    EXPECT_EQ(guion.texts().mid(mensajes), QStringList{});
    EXPECT_EQ(dinero(l(w, "RPVD_CANT")), "25.00");
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    // What was delivered, line by line: 4, 10 and 25. The remainders are 6, 0 and 5, so the second
    // line no longer counts as pending below. The cast turns the blob that list returns into plain
    // text.
    EXPECT_EQ(uno("select cast(list(cast(ocde_remisionado as integer), ' ') as varchar(100)) from (select ocde_remisionado from "
                  "ordenes_compra_detalle where ordc_id = 123 order by ocde_item)"),
              "4 10 25");
    w->done(kit::Cancelled);

    // What the next delivery's run takes from the order.
    EXPECT_EQ(uno("select cast(list(item || ':' || cant || ':' || prunit, ' ') as varchar(200)) "
                  "from pendientes_documento(23, 22, 123)"),
              "3:6.0000:100.00 9:5.0000:90.00");
}

TEST_F(RemisionFuentesTest, SavedDeliveryKeepsItsRunAndCountsAsDelivered) {
    Ventana revision("Tfcontabiliza", {}, ventanas::Modo::Modal);
    Ventana impresion("Tfimprremisionc", {}, ventanas::Modo::Modal);
    orden(123, "000123", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    elija("000123");
    guion.yes();
    w->consolide(23);
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    // Read before F2, because the header of the next delivery no longer carries this run.
    const int corrida = int(h(w, "REPR_CONSOLIDA").asInt());
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    const QString id = uno("select repr_id from remision_proveedor where repr_consolida = ?", {corrida});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);   // the next delivery
    // The run now belongs to the stored delivery, so its rows stay. In a delivery closed without
    // saving they are deleted.
    EXPECT_GT(filas_corrida(corrida), 0);
    EXPECT_EQ(uno("select ocde_remisionado from ordenes_compra_detalle where ordc_id = 123"), "2");
    w->done(kit::Cancelled);
    EXPECT_GT(filas_corrida(corrida), 0);   // closing leaves the saved delivery's run
    db.exec("update remision_proveedor set repr_anulado = 'S' where repr_id = ?", {id.toInt()});
    // Annulling gives the quantity back to the order, which is then open for another delivery.
    EXPECT_EQ(uno("select ocde_remisionado from ordenes_compra_detalle where ordc_id = 123"), "0");
}

// An order in boxes half delivered: the delivery takes base units from the order's line,
// and what is still ordered is the other half, in base units and in boxes, in every
// figure that reads it (the article's ordered quantity and its list, the stock query and
// the suggested orders).
TEST_F(RemisionFuentesTest, AnOrderInBoxesHalfDeliveredStaysOrderedByHalf) {
    // Without the demo orders, order 123 is the only source of ordered quantities, so the totals
    // below can be exact.
    testsupport::removeDemoPurchaseDocuments(db);
    Ventana revision("Tfcontabiliza", {}, ventanas::Modo::Modal);
    Ventana impresion("Tfimprremisionc", {}, ventanas::Modo::Modal);
    orden(123, "000123", {{"1001", "10", "CAJA", "12", "120", "0"}});
    const QDate hoy = QDate::currentDate();
    const QString ordenado = QStringLiteral("select cantidad from ordenado('1001', '01', ?)");
    // 10 boxes x 12 = 120 base units ordered before anything is delivered.
    EXPECT_EQ(db.scalar(ordenado, {hoy}).toString(), "120");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    elija("000123");
    guion.yes();
    w->consolide(23);
    ASSERT_EQ(lineas(w), QStringList{"3 1001 10.00 CAJA 120.00 0.00"});
    w->CDetalle->first();
    w->CDetalle->edit();
    // 5 boxes are 60 base units, which is the figure marked as delivered on the order's line and
    // also the half still pending.
    l(w, "RPVD_CANT") = "5";
    w->CDetalle->post();
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    ASSERT_EQ(uno("select count(*) from remision_proveedor where repr_anulado = 'N' and repr_id <> 0"), "1");
    EXPECT_EQ(uno("select ocde_remisionado from ordenes_compra_detalle where ordc_id = 123"), "60");
    EXPECT_EQ(uno("select cantidad from ordenes_pendientes('1001', '01', ?)", {hoy}), "60");
    EXPECT_EQ(db.scalar(ordenado, {hoy}).toString(), "60");
    // The list gives the remainder in both measures, 5 boxes and 60 base units; the two stock
    // queries that follow ask in CAJA and so return 5.
    EXPECT_EQ(uno("select tipo || '|' || id || '|' || bodega || '|' || cantidad || '|' || unidad || '|' || base "
                  "from ordenes_articulo_fecha('1001', ?) where tipo = 23",
                  {hoy}),
              "23|123|01|5.0000|CAJA|60.0000");
    EXPECT_EQ(uno("select ordenado from existencias_unidad_bod('1001', ?, 'CAJA', '01')", {hoy}), "5");
    EXPECT_EQ(uno("select ordenado from existencias_compras('1001', ?, 'CAJA') where bodega = '01'", {hoy}), "5");
    // This procedure is given its date as ISO text, unlike the others here, and answers in base
    // units.
    EXPECT_EQ(uno("select ordenado from orden_sugerida_total('900123456', '01', ?) where articulo = '1001'",
                  {hoy.toString(Qt::ISODate)}),
              "60");
    // The rest delivered: nothing is ordered any more, and the line leaves the list.
    db.exec("update ordenes_compra_detalle set ocde_remisionado = 120 where ordc_id = 123");
    // 120 delivered of 120 ordered: the quantity reads 0 rather than null, while the list of
    // orders drops the line altogether.
    EXPECT_EQ(db.scalar(ordenado, {hoy}).toString(), "0");
    EXPECT_EQ(uno("select count(*) from ordenes_articulo_fecha('1001', ?) where tipo = 23", {hoy}), "0");
    w->done(kit::Cancelled);
}

} // namespace
