// The route sheet capture and its invoice picker offscreen on the shell's test session:
// new and existing sheets, the header checks, the invoice look-up, the picker's single and
// multiple choice, district mode, confirmed and annulled sheets, a sheet left with id 0,
// the closing question, the computed weight, and what another window or user stored
// meanwhile (one invoice on one live sheet, a sheet annulled under its capture).

#include "../shell/sesion.h"
#include "support/testdb.h"

#include "field_sales/ruteros.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

using namespace shelltest;

namespace {

// Drives the route sheet capture and its invoice picker by keys, clicks and field assignments,
// then checks their datasets, the messages shown and the rows stored. The fixture stores a small
// set of customers, vehicles, invoices and one sheet, 900, which holds invoice 3. A test opens a
// window with captura, fills it with encabezado and escriba or picker, and saves with grabe.
// Printing goes to a plain window registered under the print window's name, which records what
// fdmfact asked for in impresos. Replies to dialogs have to be queued in guion before the key or
// click that brings the dialog up.
struct Impreso {
    QString id;
    // False after a save with F2, true when the print came from BAseguradora.
    bool valorizado;
};
// The list is a function static, so it outlives a single test; SetUp empties it, and the size
// checks count from there.
std::vector<Impreso>& impresos() {
    static std::vector<Impreso> s;
    return s;
}

// The dates of the fixture's invoices are counted from this day, so the picker's span and the
// expected lists depend on it.
const QDate kDia(2024, 5, 10);

struct RouteSheetTest : WindowTest {
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        testsupport::removeDemoCustomerDocuments(db);   // the demo's sheets: this company holds the test's own
        impresos().clear();
        // The factory runs when the print window is opened, so it reads the sheet id and the flag
        // as the capture has set them at that moment, not as they were at registration.
        ventanas::registre(L("Tfimprutero"), [] {
            impresos().push_back({fdmfact->id_rutero_impr, fdmfact->rutero_valorizado});
            auto* w = new kit::Window;
            w->setObjectName(L("Tfimprutero"));
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        sql("insert into terceros (terc_nit, terc_nom, terc_clie, terc_contacto) values ('RC1', 'Carla Cliente', 'S', "
            "'Tienda Carla')");
        sql("insert into terceros (terc_nit, terc_nom, terc_clie) values ('RC2', 'Camilo Sur', 'S')");
        sql("insert into terceros (terc_nit, terc_nom, terc_conductor) values ('RD1', 'Diego Conductor', 'S')");
        sql("insert into terceros (terc_nit, terc_nom) values ('RP1', 'Pablo Propietario')");
        sql("insert into vehiculos (vehi_cod, terc_nit, vehi_capacidad, vehi_conductor) values ('ABC123', 'RP1', 12, 'RD1')");
        sql("insert into vehiculos (vehi_cod, terc_nit, vehi_capacidad) values ('XYZ999', 'RP1', 8)");
        sql("insert into rutas_entrega (ruta_id, ruta_nom) values (5, 'Norte')");
        sql("insert into rutas_entrega (ruta_id, ruta_nom) values (6, 'Sur')");
        sql("insert into canal (cana_cod, cana_nom) values (91, 'Tiendas')");
        sql("insert into canal (cana_cod, cana_nom) values (92, 'Mayoristas')");
        // Both customers share zone Z1 and subzone S1 and differ in route and channel, so a wrong
        // filter on either of these shows up as an extra invoice.
        sql("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z1', 'Centro', 0)");
        sql("insert into subzona (zona_id, subz_cod, subz_nom) values ('Z1', 'S1', 'Plaza')");
        sql("insert into clientes (terc_nit, clie_cod, clie_estado, clie_ruta, clie_canal) values ('RC1', 'RC1', 'A', 5, 91)");
        sql("insert into clientes (terc_nit, clie_cod, clie_estado, clie_ruta, clie_canal) values ('RC2', 'RC2', 'A', 6, 92)");
        // Only ABC123 has a driver. Tests that use XYZ999 must get the driver from elsewhere.
        sql("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, zona_id, subz_cod) "
            "values ('RC1', '1', 'Sede Carla', 'Z1', 'S1')");
        sql("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, zona_id, subz_cod) "
            "values ('RC2', '1', 'Sede Sur', 'Z1', 'S1')");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) "
            "values ('RW1', 'Medio kilo', 'UND', 0, 0.5)");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) "
            "values ('RW2', 'Dos kilos', 'UND', 0, 2)");
        factura(1, "00000123", kDia);
        factura(2, "00000124", kDia, "RC1", "S");   // annulled
        factura(3, "00000125", kDia);               // on a live sheet
        factura(4, "00000126", kDia.addDays(1));
        factura(5, "00000127", kDia.addDays(2));
        factura(6, "00000128", kDia.addDays(3));
        factura(7, "00000129", kDia.addDays(4));    // after the picker's span
        factura(8, "00000130", kDia, "RC2");        // route 6, channel 2
        // Invoice 1 is the one with detail rows here: 3 and 1 boxes, and units that need the
        // factor (3 x 12 of RW1, 1 x 1 of RW2) before they are multiplied by the article's weight.
        sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_factor, fade_cajas) "
            "values (1, 1, 'RW1', 3, 12, 3)");
        sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_factor, fade_cajas) "
            "values (1, 2, 'RW2', 1, 1, 1)");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (37, 'RT', '000005', 'S', 'S', 0)");
        // Leaves RT as the one active series of document type 37, so a new sheet is sure to
        // propose RT and its number 000005.
        sql("update prefijos set pref_activo = 'N' where tido_cod = 37 and pref_pre <> 'RT'");
        // Sheet 900 makes invoice 3 a held invoice. It has no vehicle, driver or route, so a test
        // that saves it must fill those in first.
        sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha) values (900, '0000', '000900', ?)", {kDia});
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero) "
            "values (900, 1, 3, '0000', '00000125')");
        // Three days from the sheet's date: with kDia at May 10 the picker's span ends on May 13,
        // which leaves out invoice 7 of May 14.
        ajuste("NUMERO DE DIAS PARA LLAMAR FACTURAS AL RUTERO", "3");
        fdmfact->id_rutero = L("0");
    }
    // The data modules carry picks from one window to the next and are still there after the base
    // TearDown. A value left in them would be taken up by the next test's window.
    void TearDown() override {
        WindowTest::TearDown();
        fdmfact->id_rutero.clear();
        fdmfact->ruta_elegida.clear();
        fdm->id_consolidacion = 0;
        fdm->prefijo_doc.clear();
        fdm->numero_doc.clear();
        fdmter->vehiculo_elegido.clear();
        fdmter->nit_elegido.clear();
        fdmfact->id_devolucion_venta.clear();
    }
    void sql(const char* q, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(q), p); }
    QString uno(const char* q, const std::vector<fb::Value>& p = {}) {
        return db.scalar(QString::fromUtf8(q), p).toString();
    }
    // Returns one string per row with the columns joined by a bar, as in "S|2". Rows come in the
    // order the query gives them, so a query that yields several needs its own order by.
    QStringList filas(const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(db, QString::fromUtf8(q));
        for (int i = 0; i < int(p.size()); ++i) st.bind(i, p[i]);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
    // Stores an invoice under prefix 0000 at branch 1, the branch both customers have in
    // cliente_sucursales. The total is 100 times the id, so invoice 4 is worth 400.
    void factura(int id, const char* numero, const QDate& dia, const char* nit = "RC1", const char* anulada = "N") {
        sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, fact_sucursal, bode_cod, "
            "fact_total, vend_cod, fact_anulado) values (?, '0000', ?, ?, ?, 1, '01', ?, 1, ?)",
            {id, L(numero), dia, L(nit), 100 * id, L(anulada)});
    }
    // Writes a setting of the route sheet. Matching on module, category and property makes a
    // second call replace the value instead of adding a row.
    void ajuste(const char* propiedad, const char* valor) {
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
            "values ('FACTURACION', 'RUTERO', ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
            {L(propiedad), L(valor)});
        // The row alone is not enough: the data module has to load the configuration again. The
        // tests do this before opening the capture whose behaviour they mean to change.
        s.dm->cargue_configuracion();
    }
    // Puts the header into edit state before handing out the field, so it is meant for
    // assignments. Checks read CRutero->field directly, since going through here would alter the
    // state that isEditing reports.
    static ds::Field& h(Tfruteros* w, const char* c) {
        if (!w->CRutero->isEditing()) w->CRutero->edit();
        return w->CRutero->field(L(c));
    }
    // A new line with the invoice typed as prefix and number.
    static void escriba(Tfruteros* w, const char* numero, const char* prefijo = "0000") {
        // A line still being edited is posted first, so two calls in a row give two lines. The new
        // line itself stays in edit; the caller posts or cancels it.
        if (w->CRuterodet->isEditing()) w->CRuterodet->post();
        w->CRuterodet->append();
        // The prefix goes in before the number, because assigning the number already looks the
        // invoice up: tests read RUTD_FACTID right after this call.
        w->CRuterodet->field(L("RUTD_PREF")) = L(prefijo);
        w->CRuterodet->field(L("RUTD_NUMERO")) = L(numero);
    }
    // Reads the numbers by row index, as they stand on the sheet: a typed 123 shows as 000123,
    // while a picked invoice keeps its stored 00000123.
    static QStringList lineas(Tfruteros* w) {
        QStringList r;
        const int n = w->CRuterodet->field(L("RUTD_NUMERO")).index();
        for (int i = 0; i < w->CRuterodet->rowCount(); ++i) r << w->CRuterodet->value(i, n).toString();
        return r;
    }
    // The id must be in fdmfact before the window is built; "0" asks for a new sheet. The QPointer
    // turns null once the window is destroyed, which is how tests check that it has closed.
    QPointer<Tfruteros> captura(const char* id = "0") {
        fdmfact->id_rutero = L(id);
        return abra(s, new Tfruteros);
    }
    // A sheet ready to save: vehicle with its driver and route 5.
    void encabezado(Tfruteros* w) {
        h(w, "RUTE_FECHA") = kDia;
        h(w, "RUTE_VEHICULO") = L("ABC123");
        h(w, "RUTE_RUTA") = 5;
    }
    // Saves a sheet that is expected to go through. A save that should be refused sends F2
    // directly instead, since the print window awaited here would not open.
    void grabe(Tfruteros* w) {
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), L("Tfimprutero"));
            v->done(kit::Chosen);
        });
        tecla(w->DBGridEh1, Qt::Key_F2);
        vuelva(s);
    }
    // The picker, driven by `elija` once it shows.
    void picker(Tfruteros* w, std::function<void(Tffactrutero*)> elija,
                std::optional<kit::dialogs::Answer> respuesta = std::nullopt) {
        // The lambda holds its own copy of elija, as it runs later, from inside the key press
        // below.
        guion.modal([elija](kit::Window* v) {
            auto* p = qobject_cast<Tffactrutero*>(v);
            // A failed ASSERT leaves this lambda only, not the test that called picker.
            ASSERT_NE(p, nullptr);
            elija(p);
        });
        // Queued only when the caller expects the question about lines already on the sheet; a
        // reply nobody asks for would stay behind in guion.
        if (respuesta) guion.answer(*respuesta);
        tecla(w, Qt::Key_F8);
        vuelva(s);
    }
    // Moves the picker's cursor to the invoice as well as returning its row, and the Enter test
    // calls it just for that move.
    static int fila(Tffactrutero* p, int id) {
        EXPECT_TRUE(p->CFacturas->locate(L("ID"), fb::Value(id)));
        return p->CFacturas->recNo();
    }
};

// Follows one sheet through its whole course: numbered from the series, filled, saved, printed,
// and replaced in the same window by an empty one.
TEST_F(RouteSheetTest, ANewSheetIsNumberedSavedInOneGoPrintedAndFollowedByTheNext) {
    auto w = captura();
    ASSERT_TRUE(w);
    // isVisibleTo asks whether the control would show inside its window, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_FALSE(w->CBConfirmado->isVisibleTo(w));
    EXPECT_EQ(w->CRutero->field(L("PREF_PRE")).asString(), L("RT"));
    EXPECT_EQ(w->CRutero->field(L("RUTE_NUMERO")).asString(), L("000005"));
    // The series numbers automatically (pref_auto is S), so the number cannot be typed. With N the
    // field is open, as the refused save test shows.
    EXPECT_TRUE(w->numero->isReadOnly());
    encabezado(w);
    // The vehicle brings its driver and capacity.
    EXPECT_EQ(w->CRutero->field(L("RUTE_CONDUCTOR")).asString(), L("RD1"));
    EXPECT_EQ(w->CRutero->field(L("RUTE_NOMCOND")).asString(), L("Diego Conductor"));
    EXPECT_EQ(w->LCapacidad->text(), L("Capacidad: 12"));
    escriba(w, "123");
    // The typed 123 is filled up to six digits, yet finds the invoice stored with eight as
    // 00000123: the look-up does not depend on the count of leading zeros.
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_NUMERO")).asString(), L("000123"));
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_FACTID")).asInt(), 1);
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_CONTACTO")).asString(), L("Tienda Carla"));
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_ZONA")).asString(), L("Z1"));
    w->CRuterodet->post();
    EXPECT_EQ(w->CRuterodet->field(L("SUBZONA")).asString(), L("S1"));
    // 3 x 12 x 0.5 kg + 1 x 2 kg
    EXPECT_EQ(w->CRuterodet->field(L("PESO")).asDecimal().toString(2), L("20.00"));
    // Boxes are the sum of fade_cajas over the invoice's two detail rows, 3 + 1.
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_CAJAS")).asDecimal().toString(0), L("4"));
    grabe(w);
    ASSERT_TRUE(w);
    // The sheet gets its id during the save, so it is found again by the series and number the
    // window showed before.
    const QString id = uno("select rute_id from rutero where pref_pre = 'RT' and rute_numero = '000005'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(filas("select rutd_item, rutd_factid, rutd_numero from rutero_detalle where rute_id = ?", {id.toInt()}),
              QStringList{"1|1|000123"});
    ASSERT_EQ(impresos().size(), 1u);
    EXPECT_EQ(impresos()[0].id, id);
    EXPECT_FALSE(impresos()[0].valorizado);
    // The next sheet, under the same series, at the series' new number.
    EXPECT_EQ(w->CRutero->field(L("RUTE_ID")).asInt(), 0);
    EXPECT_EQ(w->CRutero->field(L("RUTE_NUMERO")).asString(), L("000006"));
    EXPECT_TRUE(w->CRuterodet->isEmpty());
}

// Both missing entries must be reported by one save, so the texts are searched for each message
// instead of looking at the last one only.
TEST_F(RouteSheetTest, HeaderChecksAllShowAndALineWithoutInvoiceIsNoLine) {
    auto w = captura();
    ASSERT_TRUE(w);
    h(w, "RUTE_RUTA") = 5;
    escriba(w, "123");
    tecla(w, Qt::Key_F2);
    EXPECT_TRUE(guion.texts().contains(L("Debe indicar el Vehículo."))) << guion.texts().join(u'|').toStdString();
    EXPECT_TRUE(guion.texts().contains(L("Debe indicar el conductor.")));
    EXPECT_EQ(uno("select count(*) from rutero"), L("1"));   // the sheet of the fixture only
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CRuterodet->recordCount(), 1);   // the line stays

    // A sheet whose only line has no invoice.
    w->CRuterodet->remove();
    encabezado(w);
    w->CRuterodet->append();
    // Prefix without number: the line exists in the dataset but names no invoice. The save drops
    // it before counting, hence the empty grid afterwards.
    w->CRuterodet->field(L("RUTD_PREF")) = L("0000");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), L("Debe incluir al menos una factura en el rutero.")) << guion.texts().join(u'|').toStdString();
    EXPECT_TRUE(w->CRuterodet->isEmpty());
    EXPECT_EQ(uno("select count(*) from rutero"), L("1"));
}

// The three refusals share one message and leave number and invoice id null, so a refused line
// cannot pass for a loaded one.
TEST_F(RouteSheetTest, InvoicesNotToBeLoadedAndDuplicatesAreRefused) {
    auto w = captura();
    ASSERT_TRUE(w);
    for (const char* n : {"124", "125", "999"}) {   // annulled, on a live sheet, unknown
        escriba(w, n);
        EXPECT_EQ(guion.last(), L("No se encontró la factura.")) << n;
        EXPECT_TRUE(w->CRuterodet->field(L("RUTD_NUMERO")).isNull()) << n;
        EXPECT_TRUE(w->CRuterodet->field(L("RUTD_FACTID")).isNull()) << n;
        // Without the cancel the next escriba would post this blank line and leave it on the
        // sheet.
        w->CRuterodet->cancel();
    }
    // An annulled sheet holds its invoices no more.
    sql("update rutero set rute_anulado = 'S' where rute_id = 900");
    escriba(w, "125");
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_FACTID")).asInt(), 3);
    // Typed with eight digits, the number keeps them. This sets up the later 123, which becomes
    // 000123 and differs as text but is the same invoice.
    escriba(w, "00000123");
    escriba(w, "127");
    w->CRuterodet->post();
    // The same number, and the same invoice with other zeros: the cursor goes to the line.
    for (const char* n : {"127", "123"}) {
        escriba(w, n);
        EXPECT_EQ(guion.last(), L("La Factura ya existe en este rutero.")) << n;
        EXPECT_EQ(lineas(w), (QStringList{"000125", "00000123", "000127"})) << n;
        EXPECT_FALSE(w->CRuterodet->isEditing()) << n;
        // recNo counts from 0: 127 is the third line, 123 the second. The refused line is gone and
        // the cursor shows where the invoice already stands.
        EXPECT_EQ(w->CRuterodet->recNo(), QString::fromLatin1(n) == "127" ? 2 : 1) << n;
    }
}

// Marks rows out of list order to show that the lines follow the order of marking, not that of
// date or number.
TEST_F(RouteSheetTest, PickerOffersTheSpanAndAddsTheSelectedInvoicesInOrder) {
    auto w = captura();
    ASSERT_TRUE(w);
    encabezado(w);
    escriba(w, "130");   // route 6 customer, typed by hand
    w->CRuterodet->post();
    picker(w, [](Tffactrutero* p) {
        EXPECT_EQ(p->criterios->field(L("DESDE")).asDate(), kDia);
        EXPECT_EQ(p->criterios->field(L("HASTA")).asDate(), QDate(2024, 5, 13));
        EXPECT_EQ(p->ruta, L("5"));   // the sheet's route
        QStringList ids;
        for (int i = 0; i < p->CFacturas->rowCount(); ++i)
            ids << p->CFacturas->value(i, p->CFacturas->field(L("ID")).index()).toString();
        // Of the eight invoices, 2 is annulled, 3 is on sheet 900, 7 is dated after the span, and
        // 8 belongs to a customer of route 6.
        EXPECT_EQ(ids, (QStringList{"1", "4", "5", "6"}));
        for (int id : {6, 1, 4}) p->DBGridEh1->markRow(fila(p, id));
        tecla(p, Qt::Key_F4);
    }, kit::dialogs::Answer::No);
    // The question: No keeps the typed line and appends after it.
    EXPECT_EQ(guion.unused(), 0);
    EXPECT_EQ(lineas(w), (QStringList{"000130", "00000128", "00000123", "00000126"}));
    // The transfer must leave nothing behind: no rows in consolide_faltantes and no consolidation
    // id that a later pick could take up.
    EXPECT_EQ(uno("select count(*) from consolide_faltantes"), L("0"));
    EXPECT_EQ(fdm->id_consolidacion, 0);
    // The cursor ends on the last invoice added, row 3 counted from 0.
    EXPECT_EQ(w->CRuterodet->recNo(), 3);
}

// Goes through the ways of picking in turn: marked rows with F4, Enter on the grid, and a direct
// call to seleccione. Only the marked rows bring up the question about replacing lines; single
// picks are appended.
TEST_F(RouteSheetTest, PickerQuestionYesReplacesTheLinesAndEnterPicksOne) {
    auto w = captura();
    ASSERT_TRUE(w);
    encabezado(w);
    escriba(w, "130");
    w->CRuterodet->post();
    picker(w, [](Tffactrutero* p) {
        p->DBGridEh1->markRow(fila(p, 5));
        tecla(p, Qt::Key_F4);
    }, kit::dialogs::Answer::Yes);
    EXPECT_TRUE(guion.texts().contains(L("Perderá las facturas previamente digitadas, Continuar?")));
    EXPECT_EQ(lineas(w), QStringList{"00000127"});
    // Replacing the lines starts the item numbers again at 1.
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_ITEM")).asInt(), 1);
    // Enter: one invoice; one already on the sheet is refused.
    picker(w, [](Tffactrutero* p) {
        fila(p, 4);
        tecla(p->DBGridEh1, Qt::Key_Return);
    });
    EXPECT_EQ(lineas(w), (QStringList{"00000127", "00000126"}));
    w->CRuterodet->post();
    picker(w, [](Tffactrutero* p) {
        p->CFacturas->locate(L("ID"), fb::Value(1));
        p->seleccione();
    });
    EXPECT_EQ(lineas(w), (QStringList{"00000127", "00000126", "00000123"}));
    w->CRuterodet->post();
    // The pick is written into fdm by hand and the picker just closed with result 2, so what is
    // tested is the capture's own refusal of an invoice it already has.
    fdm->prefijo_doc = L("0000");
    fdm->numero_doc = L("00000123");
    guion.modal([](kit::Window* v) { v->done(2); });
    tecla(w, Qt::Key_F8);
    vuelva(s);
    EXPECT_EQ(guion.last(), L("La factura ya existe en este rutero."));
    EXPECT_EQ(w->CRuterodet->recordCount(), 3);
    // The pick is used up even when refused; otherwise it would be offered to the sheet again.
    EXPECT_TRUE(fdm->numero_doc.isEmpty());
}

// With this setting the sheet is filled by district and channel through BTraer instead of by
// route, and the zone box takes the place of the route box.
TEST_F(RouteSheetTest, DistrictModeBringsTheDistrictsAndChannelsInvoices) {
    ajuste("TRAER AUTOMATICAMENTE FACTURAS DEL DISTRITO ASIGNADO", "SI");
    auto w = captura();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->LRuta->text(), L("Distrito:"));
    EXPECT_FALSE(w->LoRuta->isVisibleTo(w));
    EXPECT_TRUE(w->LoZona->isVisibleTo(w));
    h(w, "RUTE_FECHA") = kDia;
    h(w, "RUTE_ZONA") = L("Z1");
    // The zone is set but the channel is not, and one missing value is enough to stop the load.
    w->BTraer->click();
    EXPECT_EQ(guion.last(), L("Debe indicar la ruta/zona y canal a traer."));
    EXPECT_TRUE(w->CRuterodet->isEmpty());
    h(w, "RUTE_CANAL") = 91;
    w->BTraer->click();
    // Invoices 126 to 129 match the zone and channel too but stay out: they are dated after the
    // sheet's day, and this load does not reach forward as the picker's span does.
    EXPECT_EQ(lineas(w), QStringList{"00000123"});   // 124 annulled, 125 held, 130 of channel 92
    h(w, "RUTE_CANAL") = 92;
    // The sheet now has a line, so loading again asks first; Yes replaces 123 with the invoice of
    // channel 92.
    guion.yes();
    w->BTraer->click();
    EXPECT_EQ(lineas(w), QStringList{"00000130"});
}

TEST_F(RouteSheetTest, ExistingSheetsOpenAsTheirStateSays) {
    // The latest insert or update row: an update after the insert.
    sql("update auditoria set audi_fecha = '2020-01-02' where tido_cod = 37 and audi_iddoc = 900");
    sql("insert into auditoria (tido_cod, audi_iddoc, audi_oper) values (37, 900, 'U')");
    // An operation A comes after the U and must not be taken. Only the U row gets the user OTRO,
    // so the label's ending tells which row was read.
    sql("insert into auditoria (tido_cod, audi_iddoc, audi_oper) values (37, 900, 'A')");
    sql("update auditoria set audi_usuario = 'OTRO' where tido_cod = 37 and audi_iddoc = 900 and audi_oper = 'U'");
    auto w = captura("900");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->LRegistro->text().startsWith(L("Registro: "))) << w->LRegistro->text().toStdString();
    EXPECT_TRUE(w->LRegistro->text().endsWith(L("-OTRO"))) << w->LRegistro->text().toStdString();
    EXPECT_FALSE(w->SBBuscar->isVisibleTo(w));
    EXPECT_FALSE(w->Vehiculo->isEnabled());
    EXPECT_TRUE(w->CRutero->isEditing());
    // The setting that allows more invoices after the first save is not on in this test, so append
    // is aborted by exception and the stored line stays the only one.
    EXPECT_THROW(w->CRuterodet->append(), ds::Abort);
    EXPECT_EQ(guion.last(), L("No puede agregar nuevas facturas al rutero."));
    EXPECT_EQ(w->CRuterodet->recordCount(), 1);
    w->closeWindow();   // nothing unwritten: no question
    vuelva(s);
    EXPECT_FALSE(w);
    // A confirmed sheet: printed, not edited.
    sql("update rutero set rute_confimado = 'S' where rute_id = 900");
    w = captura("900");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->BGrabar->isVisibleTo(w));
    EXPECT_TRUE(w->BImprimir->isVisibleTo(w));
    EXPECT_TRUE(w->BAseguradora->isVisibleTo(w));
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });
    w->BAseguradora->click();
    vuelva(s);
    EXPECT_FALSE(w);
    // The first print of this test: opening and closing the sheet before did not print.
    // BAseguradora prints with valorizado set and then closes the window.
    ASSERT_EQ(impresos().size(), 1u);
    EXPECT_EQ(impresos()[0].id, L("900"));
    EXPECT_TRUE(impresos()[0].valorizado);

    // The sheet is now both confirmed and annulled, and the annulled state shows: the panel is
    // visible and the header does not go into edit.
    sql("update rutero set rute_anulado = 'S' where rute_id = 900");
    w = captura("900");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->PAnulado->isVisibleTo(w));
    EXPECT_TRUE(w->DBGridEh1->isReadOnly());
    EXPECT_FALSE(w->CRutero->isEditing());
    w->closeWindow();
    vuelva(s);

    // No sheet 4711 exists. The capture says so and closes by itself, so the pointer is expected
    // to be null without any closeWindow.
    auto x = captura("4711");
    EXPECT_TRUE(guion.texts().contains(L("No se encontró el rutero a consultar")));
    vuelva(s);
    EXPECT_FALSE(x);
}

TEST_F(RouteSheetTest, ConfirmingASavedSheetAndTheClosingQuestion) {
    ajuste("PERMITIR AGREGAR FACTURAS DESPUES DE GRABAR POR PRIMERA VEZ EL RUTERO", "SI");
    // Sheet 900 was stored without these values, and the header checks would refuse the save
    // further down.
    sql("update rutero set rute_vehiculo = 'XYZ999', rute_conductor = 'RD1', rute_ruta = 5 where rute_id = 900");
    auto w = captura("900");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CBConfirmado->isVisibleTo(w));
    escriba(w, "123");
    w->CRuterodet->post();
    // A line added to a stored sheet goes on from its highest item, here 1.
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_ITEM")).asInt(), 2);
    // Closing with the unwritten line: No keeps window and line.
    guion.no();
    w->closeWindow();
    vuelva(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), L("Perderá los items previamente digitados, Continuar?"));
    EXPECT_EQ(w->CRuterodet->recordCount(), 2);
    w->CBConfirmado->click();
    EXPECT_EQ(w->CRutero->field(L("RUTE_CONFIMADO")).asString(), L("S"));
    grabe(w);
    EXPECT_FALSE(w);   // an existing sheet's window closes after its save
    // Both the flag and the added line must have reached the database in the same save.
    EXPECT_EQ(filas("select rute_confimado, (select count(*) from rutero_detalle d where d.rute_id = r.rute_id) "
                    "from rutero r where rute_id = 900"),
              QStringList{"S|2"});
    w = captura("900");
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->BGrabar->isVisibleTo(w));
    EXPECT_TRUE(w->BImprimir->isVisibleTo(w));
    EXPECT_TRUE(w->DBGridEh1->isReadOnly());
}

// Runs once for each answer. Abort annuls the sheet found under id 0, Retry loads it for
// completion; either way it ends under a new id with its two lines, and the window goes on with an
// empty new sheet.
TEST_F(RouteSheetTest, ASheetLeftWithIdZeroIsAnnulledOrCompletedUnderANewId) {
    for (const auto respuesta : {kit::dialogs::Answer::Abort, kit::dialogs::Answer::Retry}) {
        sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_vehiculo, rute_conductor, rute_ruta) "
            "values (0, 'RT', ?, ?, 'ABC123', 'RD1', 5)",
            {respuesta == kit::dialogs::Answer::Abort ? L("000050") : L("000051"), kDia});
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero) "
            "values (0, 1, 1, '0000', '00000123')");
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero) "
            "values (0, 2, 4, '0000', '00000126')");
        // Queued before the window opens, because the question comes up during opening.
        guion.answer(respuesta);
        auto w = captura();
        ASSERT_TRUE(w);
        if (respuesta == kit::dialogs::Answer::Retry) {
            EXPECT_EQ(w->CRuterodet->recordCount(), 2);
            grabe(w);
            // One print in all: the Abort round saves nothing by hand and so prints nothing.
            EXPECT_TRUE(impresos().size() == 1) << guion.texts().join(u'|').toStdString();
        }
        EXPECT_EQ(uno("select count(*) from rutero where rute_id = 0"), L("0"));
        const QString id = uno("select rute_id from rutero where rute_numero = ?",
                               {respuesta == kit::dialogs::Answer::Abort ? L("000050") : L("000051")});
        // The count comes from the join on the new id, so it also shows that the lines moved along
        // with their header.
        EXPECT_EQ(filas("select r.rute_anulado, count(*) from rutero r join rutero_detalle d on d.rute_id = r.rute_id "
                        "where r.rute_id = ? group by r.rute_anulado",
                        {id.toInt()}),
                  QStringList{respuesta == kit::dialogs::Answer::Abort ? "S|2" : "N|2"});
        EXPECT_EQ(w->CRutero->field(L("RUTE_ID")).asInt(), 0);
        EXPECT_TRUE(w->CRuterodet->isEmpty());
        w->closeWindow();
        vuelva(s);
        sql("update rutero set rute_anulado = 'S'");   // its invoices free again
    }
}

// Makes the proposed number collide: sheet 901 already has RT-000900, and the series is set to
// propose that same number. With pref_auto at N the user can then type another one.
TEST_F(RouteSheetTest, ARefusedSaveKeepsTheWindowAndItsLines) {
    sql("update prefijos set pref_auto = 'N' where tido_cod = 37 and pref_pre = 'RT'");
    sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha) values (901, 'RT', '000900', ?)", {kDia});
    sql("update prefijos set pref_actual = '000900' where tido_cod = 37 and pref_pre = 'RT'");
    auto w = captura();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->numero->isReadOnly());
    EXPECT_EQ(w->CRutero->field(L("RUTE_NUMERO")).asString(), L("000900"));   // taken by the fixture's sheet
    encabezado(w);
    escriba(w, "123");
    tecla(w, Qt::Key_F2);
    vuelva(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(impresos().empty());
    EXPECT_EQ(w->CRuterodet->recordCount(), 1);
    EXPECT_TRUE(w->CRutero->isEditing());
    // Sheets 900 and 901, nothing more: the refused save left no header behind.
    EXPECT_EQ(uno("select count(*) from rutero"), L("2"));
    // The same window saves once the number is free, without the line having to be typed again.
    h(w, "RUTE_NUMERO") = L("000901");
    grabe(w);
    EXPECT_EQ(uno("select count(*) from rutero_detalle d join rutero r on r.rute_id = d.rute_id "
                  "where r.rute_numero = '000901'"),
              L("1"));
}

// Two windows take one invoice before either saved (no stored sheet held it when it was
// typed): the second save is refused naming the invoice and the sheet that took it, stores
// nothing, and its window keeps its lines.
TEST_F(RouteSheetTest, TwoWindowsTakingOneInvoiceStoreItOnce) {
    auto a = captura();
    ASSERT_TRUE(a);
    encabezado(a);
    escriba(a, "123");
    a->CRuterodet->post();
    // Opened while the first capture is still unsaved, so the series has not moved on and this
    // window, saving first, gets 000005.
    auto b = captura();
    ASSERT_TRUE(b);
    encabezado(b);
    escriba(b, "123");
    EXPECT_EQ(b->CRuterodet->field(L("RUTD_FACTID")).asInt(), 1);   // it loads: nothing stored holds it
    grabe(b);
    ASSERT_EQ(uno("select r.pref_pre || '-' || r.rute_numero from rutero r join rutero_detalle d on d.rute_id = r.rute_id "
                  "where d.rutd_factid = 1"),
              L("RT-000005"));
    tecla(a->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    ASSERT_TRUE(a);
    // The message names the invoice by its stored number, 00000123, although the line in the grid
    // shows 000123.
    EXPECT_TRUE(guion.texts().contains(L("La factura 0000-00000123 ya está en el rutero RT-000005.")))
        << guion.texts().join(u'|').toStdString();
    EXPECT_EQ(impresos().size(), 1u);   // B's print only
    EXPECT_EQ(uno("select count(*) from rutero_detalle where rutd_factid = 1"), L("1"));
    // No header may remain from the refused save, not even one without lines.
    EXPECT_EQ(uno("select count(*) from rutero where rute_id not in (900) and rute_numero <> '000005'"), L("0"));
    EXPECT_EQ(lineas(a), QStringList{L("000123")});
}

// A stored sheet annulled by another user while its capture was open takes nothing more.
TEST_F(RouteSheetTest, AStoredSheetAnnulledMeanwhileIsNotWrittenByItsCapture) {
    ajuste("PERMITIR AGREGAR FACTURAS DESPUES DE GRABAR POR PRIMERA VEZ EL RUTERO", "SI");
    sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_vehiculo, rute_conductor, rute_ruta) "
        "values (902, 'RT', '000902', ?, 'ABC123', 'RD1', 5)",
        {kDia});
    sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_pref, rutd_numero) "
        "values (902, 1, 4, '0000', '00000126')");
    auto w = captura("902");
    ASSERT_TRUE(w);
    escriba(w, "127");
    w->CRuterodet->post();
    // Written straight to the table, so the open capture still holds the sheet as live; the save
    // has to look at the stored state again.
    sql("update rutero set rute_anulado = 'S' where rute_id = 902");
    tecla(w->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), L("El rutero RT-000902 ya fue anulado: no se grabaron los cambios."));
    EXPECT_TRUE(impresos().empty());
    // Only the line stored at the start. The typed 127 stays in the window's grid but does not
    // reach the table.
    EXPECT_EQ(uno("select count(*) from rutero_detalle where rute_id = 902"), L("1"));
    EXPECT_EQ(lineas(w), (QStringList{L("00000126"), L("000127")}));
}

// Other windows leave their picks in the data modules, and the capture collects them when it is
// activated; runActivation stands for that return. Each pick is cleared once taken, so a second
// activation does not apply it again.
TEST_F(RouteSheetTest, ActivationTakesThePickedVehiclePartyAndReturn) {
    auto w = captura();
    ASSERT_TRUE(w);
    fdmter->vehiculo_elegido = L("XYZ999");
    fdmter->nit_elegido = L("RP1");   // cleared with the vehicle
    w->runActivation();
    EXPECT_EQ(w->CRutero->field(L("RUTE_VEHICULO")).asString(), L("XYZ999"));
    EXPECT_TRUE(fdmter->vehiculo_elegido.isEmpty());
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    // A tax id goes to the party the last pick was opened for: the driver by default.
    fdmter->nit_elegido = L("RD1");
    w->runActivation();
    // XYZ999 has no driver of its own, so RD1 can only have come from the picked tax id.
    EXPECT_EQ(w->CRutero->field(L("RUTE_CONDUCTOR")).asString(), L("RD1"));
    EXPECT_EQ(w->CRutero->field(L("RUTE_NOMCOND")).asString(), L("Diego Conductor"));
    // An assistant who is no third party is refused.
    h(w, "RUTE_AUXILIAR2") = L("NADIE");
    EXPECT_EQ(guion.last(), L("No se encontró el tercero."));
    EXPECT_TRUE(w->CRutero->field(L("RUTE_AUXILIAR2")).asString().isEmpty());
    // RP1 is neither customer nor driver, and being a third party is enough for an assistant.
    h(w, "RUTE_AUXILIAR1") = L("RP1");
    EXPECT_EQ(w->NomAux1->text(), L("Pablo Propietario"));
    h(w, "RUTE_VEHICULO") = L("NOHAY");
    EXPECT_EQ(guion.last(), L("No se encontró el vehículo indicado."));
    EXPECT_TRUE(w->CRutero->field(L("RUTE_VEHICULO")).isNull());
    // A sales return picked for the current line.
    escriba(w, "123");
    // The pick is a string and the field a number. The id goes into the line being edited, which
    // escriba has left open.
    fdmfact->id_devolucion_venta = L("77");
    w->runActivation();
    EXPECT_EQ(w->CRuterodet->field(L("RUTD_DEVID")).asInt(), 77);
    EXPECT_TRUE(fdmfact->id_devolucion_venta.isEmpty());
}

} // namespace
