// The posting review window offscreen on the test company: the provisional posting of a
// document with its two parts, the rules of its accounting lines, the amount suggestion,
// voucher templates and their search, saving (both parts balanced unless the company
// allows otherwise) and closing; and the purchase posting that opens it, with the voucher
// that follows. The charts, the cost-centre register and the third-party windows stand in
// as pickers driven by the dialog script.

#include "masterdata/support.h"
#include "support/testdb.h"

#include "accounting/buscplantilla.h"
#include "accounting/contabiliza.h"
#include "accounting/lineas_contables.h"
#include "masterdata/fdmter.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/purchase_fixture.h"
#include "support/drawn.h"
#include "support/settle.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

using namespace shelltest;
using namespace mdtest;

namespace {

// The parse result is dereferenced without a test, so only well-formed figures may be passed.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// Compared in full with the script's last message: a change to the window's wording has to be
// repeated here.
const char* const kDescuadrado = "No puede grabar un comprobante descuadrado";
const char* const kNiifDescuadrado = "No puede grabar un comprobante NIIF descuadrado";

// A window registered under another area's class name: it takes the modal-picker flag;
// the script's driver answers for the user.
class SelectorPrueba : public kit::Window {
public:
    // The modal flag and the search text are taken, leaving their sources reset, so one opening
    // cannot pass its request on to the next. The tax id is only copied: whoever set it still
    // finds it in fdmter.
    explicit SelectorPrueba(const QString& clase) {
        setObjectName(clase);
        modal() = std::exchange(fdm->seleccion_modal, false);
        nit() = fdmter->nit_elegido;
        busqueda() = kit::take(fdmter->busqueda_tercero);
    }
    // The three values are function statics, shared by every instance: a test reads them after the
    // picker has closed, and they hold what the latest one found until another is built.
    static bool& modal() {
        static bool b = false;
        return b;
    }
    static QString& nit() {   // the tax id the window found preset
        static QString s;
        return s;
    }
    static QString& busqueda() {
        static QString s;
        return s;
    }
};

// One accounting line as a test writes it. The item number also says which part it belongs to:
// below 100000 the local one, from 100001 the NIIF one. Amounts are text for D(), and a null third
// party is stored as SQL null.
struct Linea {
    int item;
    const char* cuenta;
    const char* debito;
    const char* credito;
    const char* tercero = nullptr;
};

struct ReviewTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    Catalogos catalogos;

    ReviewTest() {
        ventanas::registre("Tfcentros", [] { return new SelectorPrueba("Tfcentros"); }, ventanas::Modo::Modal);
        ventanas::registre("Tfterceros", [] { return new SelectorPrueba("Tfterceros"); }, ventanas::Modo::Modal);
        ventanas::registre("Tfnvotercero", [] { return new SelectorPrueba("Tfnvotercero"); });
    }
    // The registrations last beyond the object that made them, so they are taken back here, by the
    // same names, before another test runs.
    ~ReviewTest() override {
        for (const char* c : {"Tfcentros", "Tfterceros", "Tfnvotercero"}) ventanas::retire(c);
    }

    void SetUp() override {
        WindowTest::SetUp();
        testsupport::removeDemoCustomerDocuments(s.dm->Velmora);   // the demo's customer documents: the test's own figures only
        // The books hold the vouchers and postings this test makes, not the demo's.
        s.dm->Velmora.exec("delete from comprobante_encabezado");
        s.dm->Velmora.exec("delete from contabilizacion");
        struct Cuenta {
            const char* tabla;
            const char* codigo;
            const char* tercero;
            const char* centro;
            const char* retencion;
            const char* basemin;
            const char* porc;
        };
        // The letters are the demands of each account: third party, cost centre, withholding.
        // Account 236540 is in both charts with different figures, 0 and 1 in the local one, 500
        // and 3.5 in the NIIF one, so a test can tell from the percentage which chart was read.
        const Cuenta cuentas[] = {
            {"cuentas", "51050501", "N", "N", "N", nullptr, nullptr},
            {"cuentas", "22050501", "S", "N", "N", nullptr, nullptr},
            {"cuentas", "23654001", "S", "N", "S", "1000", "2.5"},
            {"cuentas", "236540", "N", "N", "N", "0", "1"},
            {"cuentas", "51350501", "N", "S", "N", nullptr, nullptr},
            {"cuentas_niif", "510505", "N", "N", "N", nullptr, nullptr},
            {"cuentas_niif", "220505", "S", "N", "N", nullptr, nullptr},
            {"cuentas_niif", "236540", "S", "N", "S", "500", "3.5"},
        };
        // "matching (cuen_cod)" overwrites an account the company already has, so its rules are
        // the ones listed here in either case. The table name is put in with arg because a
        // statement parameter can only stand for a value.
        for (const Cuenta& c : cuentas)
            db.exec(QString("update or insert into %1 (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                            "cuen_basemin, cuen_porc) values (?, ?, ?, ?, ?, ?, ?) matching (cuen_cod)")
                        .arg(c.tabla),
                    {c.codigo, QString("Cuenta ") + c.codigo, c.tercero, c.centro, c.retencion,
                     c.basemin ? fb::Value(D(c.basemin)) : fb::Value(), c.porc ? fb::Value(D(c.porc)) : fb::Value()});
        // The third party that the lines carry, with the name that ENomtercero is expected to
        // show.
        db.exec("update or insert into terceros (terc_nit, terc_nom) values ('900', 'Tercero de prueba') "
                "matching (terc_nit)");
    }

    // A provisional posting of document (21, id) with its lines; processed or not.
    int contabilizacion(int id, const std::vector<Linea>& lineas, bool procesada = false) {
        // The id goes in as 0 and the one really stored comes back through "returning"; the lines
        // need that one. The reference FAC1 and the concept "Compra de prueba" are what empty
        // columns of a new line are later expected to take from the header.
        const int idc = int(db.scalar("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, "
                                      "cntb_numref, cntb_fecha, cntb_tipocomp, cntb_prefcnt, cntb_numero, cntb_ref, "
                                      "cntb_concepto, cntb_procesado) values (0, 21, ?, '0000', '000001', '20240315', "
                                      "'CC', 'C1', '', 'FAC1', 'Compra de prueba', ?) returning cntb_id",
                                      {id, procesada ? "S" : "N"})
                                .toInt());
        for (const Linea& l : lineas)
            db.exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_terc, cnde_conc, "
                    "cnde_debitos, cnde_creditos) values (?, ?, ?, ?, 'Linea', ?, ?)",
                    {idc, l.item, l.cuenta, l.tercero ? fb::Value(QString(l.tercero)) : fb::Value(), D(l.debito),
                     D(l.credito)});
        return idc;
    }
    // Type and id have to be in the data module before the window is built, since it takes them
    // from there. The QPointer turns null when the window is destroyed, which is how the tests see
    // that it closed.
    QPointer<Tfcontabiliza> ventana(int id = 7) {
        s.dm->contabiliza_tipodoc = 21;
        s.dm->contabiliza_iddoc = id;
        return abra(s, new Tfcontabiliza);
    }
    // Writing the row is not enough: the settings are read again afterwards. A window already open
    // sees the change too, as the test that saves an unbalanced voucher needs.
    void configure(const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values ('CONTABILIDAD', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {categoria, propiedad, valor});
        s.dm->cargue_configuracion();
    }
    // Always the current record of the lines' dataset, which lists only the part showing: after a
    // change of tab or a move the same call reaches another line.
    static ds::Field& campo(Tfcontabiliza* w, const char* nombre) { return w->CContabilizadet->field(nombre); }
    // A new line of the part showing with its values, each through its rule; posted.
    static bool linea(Tfcontabiliza* w, std::initializer_list<std::pair<const char*, const char*>> valores) {
        w->CContabilizadet->append();
        // The order of the pairs matters, because each assignment runs its field's rule over what
        // is already there: a debit of 7 followed by a credit of 3 leaves 0 and 3.
        for (const auto& [nombre, valor] : valores) campo(w, nombre) = valor;
        return w->CContabilizadet->tryPost();
    }
    // Turns the stored posting into its voucher, so that a test can check what was really saved
    // through the voucher tables.
    void pendiente(int idc) { db.exec("execute procedure contabiliza_pendiente(?)", {idc}); }
    // Gives the first column of each row as text. Queries that need several columns join them with
    // || so that a whole row compares as one string. Parameters are bound from position 0.
    QStringList filas(const QString& sql, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(db, sql);
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        QStringList r;
        while (st.next()) r << st.value(0).toString();
        return r;
    }
};

// Both parts balance: 1000 against 600 + 400 in the local one, 1000 against 1000 in NIIF. Tests
// that need a difference make it by editing one amount.
const std::vector<Linea> kPartes{{1, "51050501", "1000", "0"},   {2, "22050501", "0", "600", "900"},
                                 {3, "22050501", "0", "400", "900"}, {100001, "510505", "1000", "0"},
                                 {100002, "220505", "0", "1000", "900"}};

// ---------------------------------------------------------------- opening

TEST_F(ReviewTest, OpensOnTheDocumentsPendingPostingAndNumbersNewLinesAfterEachPart) {
    contabilizacion(7, {{1, "51050501", "5", "0"}}, true);   // an earlier posting, already a voucher
    const int idc = contabilizacion(7, kPartes);
    auto w = ventana();
    ASSERT_TRUE(w);
    // The request is used up by opening: the data module goes back to zero and the window keeps
    // its own copy, so a later window cannot open on this document by accident.
    EXPECT_EQ(s.dm->contabiliza_tipodoc, 0);
    EXPECT_EQ(s.dm->contabiliza_iddoc, 0);
    EXPECT_EQ(w->tipo_documento(), 21);
    EXPECT_EQ(w->id_documento(), 7);
    EXPECT_EQ(w->windowTitle(), "Contabilización");
    // Two postings have the same document; the id shows that the processed one was passed over.
    EXPECT_EQ(w->CContabiliza->field("CNTB_ID").asInt(), idc);
    EXPECT_EQ(w->ETipocomp->text(), "CC");
    EXPECT_TRUE(w->ETipocomp->isReadOnly());
    EXPECT_FALSE(w->EConcepto->isReadOnly());
    EXPECT_EQ(w->DBGridEh1->columnCount(), 12);
    EXPECT_EQ(w->TabPartes->tabText(0), "Dec.2649");
    EXPECT_TRUE(w->TabPartes->isTabEnabled(1));
    // Three of the five lines: the dataset shows one part at a time, and the sums in the footer
    // are that part's alone. With the NIIF lines counted they would read 2,000.00.
    EXPECT_EQ(w->CContabilizadet->recordCount(), 3);
    EXPECT_EQ(w->DBGridEh1->footerText(10), "1,000.00");
    EXPECT_EQ(w->DBGridEh1->footerText(11), "1,000.00");

    w->CContabilizadet->append();
    // One more than the part's highest item, 3; in the other part 100002 gives 100003. The two
    // series must not meet, as the number is what tells the parts apart.
    EXPECT_EQ(campo(w, "CNDE_ITEM").asInt(), 4);
    w->TabPartes->setCurrentIndex(1);   // the empty line goes
    EXPECT_EQ(w->CContabilizadet->recordCount(), 2);
    w->CContabilizadet->append();
    EXPECT_EQ(campo(w, "CNDE_ITEM").asInt(), 100003);
    w->done(kit::Cancelled);

    // An empty posting: the first new lines are 2 and 100002.
    contabilizacion(8, {});
    auto v = ventana(8);
    v->CContabilizadet->append();
    EXPECT_EQ(campo(v, "CNDE_ITEM").asInt(), 2);
    v->CContabilizadet->cancel();
    v->TabPartes->setCurrentIndex(1);
    v->CContabilizadet->append();
    EXPECT_EQ(campo(v, "CNDE_ITEM").asInt(), 100002);
    v->done(kit::Cancelled);

    // NIIF vouchers made by equivalences: the NIIF tab stays closed.
    configure("GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "EQUIVALENCIAS");
    // Document 7 still has its pending posting, since the first window was cancelled, and this one
    // opens after the setting was changed.
    auto x = ventana();
    EXPECT_FALSE(x->TabPartes->isTabEnabled(1));
    EXPECT_TRUE(guion.shown().isEmpty());
}

// At the size it opens at, shown as the posting shows it (modally, on a screen of 1280 x
// 1024): with eight- and twenty-character accounts and amounts of a million and of
// thousands of millions, every debit, credit and sum is drawn whole inside the view, the
// short codes' columns giving their titles up before the window grows; and the third
// party's long name reads from its start.
TEST_F(ReviewTest, AtItsOpeningSizeEveryDebitCreditAndSumIsDrawnWhole) {
    const QString nombre = QStringLiteral("Distribuidora Andina de Herramientas y Ferretería Industrial");
    db.exec("update or insert into terceros (terc_nit, terc_nom) values ('900123456', ?) matching (terc_nit)", {nombre});
    // Made without lines because the helper fills only some columns; here each column has to hold
    // something, so the lines are inserted apart.
    const int idc = contabilizacion(7, {});
    // Debits and credits both add up to 5647358010 + 1130500 = 5648488510, the figure expected in
    // the two footers.
    const struct {
        int item;
        const char *cuenta, *debito, *credito;
    } lineas[] = {{1, "14350501", "5647358010.00", "0"},
                  {2, "24080101000000000001", "1130500.00", "0"},
                  {3, "22050501000000000001", "0", "5647358010.00"},
                  {4, "23654001", "0", "1130500.00"}};
    for (const auto& l : lineas)
        db.exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_terc, cnde_proy, cnde_centro, "
                "cnde_subc, cnde_conc, cnde_ref, cnde_concod, cnde_base, cnde_debitos, cnde_creditos) values (?, ?, ?, "
                "'900123456', '1001', '2002', '3003', 'Factura de compra DEMO 000123', 'FAC00123', '4004', ?, ?, ?)",
                {idc, l.item, l.cuenta, D("5647358010.00"), D(l.debito), D(l.credito)});
    bool visto = false;
    // Queued now and run while showModal below is waiting. An ASSERT inside leaves only this
    // function and not the test, hence the flag that is checked at the end.
    guion.modal([&](kit::Window* v) {
        auto* w = static_cast<Tfcontabiliza*>(v);
        // The widths are measured only once the window has settled; before that they could be
        // those of an unfinished layout.
        ASSERT_TRUE(testsupport::settles(w, 2000));
        visto = true;
        kit::Grid* g = w->DBGridEh1;
        const QRect pantalla = w->screen()->availableGeometry();
        EXPECT_EQ(pantalla.width(), 1280);
        EXPECT_GT(w->width(), 751);   // the columns did not fit its size: it opened wider
        EXPECT_LE(w->width(), pantalla.width());
        EXPECT_TRUE(pantalla.contains(w->frameGeometry()));
        // A scroll range of zero means that all the columns fit in the view at once.
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
        ASSERT_EQ(g->model()->rowCount(), 4);
        // Account, base, debit and credit: the columns in which a cut figure could be misread.
        for (int fila = 0; fila < 4; ++fila)
            for (int col : {0, 8, 10, 11}) EXPECT_TRUE(testsupport::drawnWhole(g, fila, col)) << "row " << fila << ", column " << col;
        for (int col : {10, 11}) {
            EXPECT_EQ(g->footerText(col), "5,648,488,510.00");
            // The position is relative to the viewport, so a column is wholly visible when its
            // left edge is not negative and its right edge does not pass the viewport's width.
            const int x = g->columnViewportPosition(col);
            EXPECT_GE(x, 0);
            EXPECT_LE(x + g->columnWidth(col), g->viewport()->width());
            EXPECT_GE(g->columnWidth(col), g->fontMetrics().horizontalAdvance(g->footerText(col)) + 7);
        }
        // The four-character codes' columns hold their codes whole and, the screen having the
        // room, their titles too.
        const QFontMetrics titulos(g->horizontalHeader()->font());
        for (int col : {2, 3, 4, 7}) EXPECT_TRUE(testsupport::drawnWhole(g, 0, col)) << "column " << col;
        for (int col : {2, 7}) EXPECT_GE(g->columnWidth(col), titulos.horizontalAdvance(g->column(col).title())) << col;
        EXPECT_EQ(w->ENomtercero->text(), nombre);
        // A QLineEdit works out its horizontal scroll while painting. Without this drawing the
        // position asked for next could be that of a field not yet scrolled; 0 means that the
        // first letter is at the left edge.
        w->ENomtercero->grab();
        EXPECT_EQ(w->ENomtercero->cursorPositionAt(QPoint(3, w->ENomtercero->height() / 2)), 0);
        w->done(kit::Cancelled);
    });
    // Set by hand and not through ventana(), because here the window has to be shown modally, as
    // the posting does it.
    s.dm->contabiliza_tipodoc = 21;
    s.dm->contabiliza_iddoc = 7;
    (new Tfcontabiliza)->showModal(s.principal);
    EXPECT_TRUE(visto);
}

// ---------------------------------------------------------------- line rules

TEST_F(ReviewTest, LineRulesComputeCheckAndRefuse) {
    // Subcentre S3 goes to branch 3 while the session works in branch 2. With the filter on,
    // P1-C2-S3 exists but has to be refused, and P1-C2-S2 stays acceptable.
    db.exec("update subcentros set sucu_id = 3 where proy_cod = 'P1' and cent_cod = 'C2' and subc_cod = 'S3'");
    configure("COMPROBANTES", "FILTRAR CENTROS DE COSTO POR AGENCIA", "SI");
    s.dm->sucursal = 2;
    contabilizacion(7, kPartes);
    auto w = ventana();
    ds::ClientDataset& d = *w->CContabilizadet;

    // The amounts are checked for refused lines too: the rules work them out as the fields are
    // assigned, before the post is tried.
    struct Caso {
        const char* nombre;
        std::initializer_list<std::pair<const char*, const char*>> valores;
        const char* mensaje;   // "" stored
        const char* debito;
        const char* credito;
    };
    // Amount = base x percentage / 100, and the sign of the base picks the side: 2000 x 2.5 gives
    // a debit of 50, -2000 a credit of 50. A base of 1000 just reaches the minimum of 23654001, so
    // its 2.5 comes in and gives 25. The withholding line lacking both third party and base is
    // told about the third party, which shows the order of the checks.
    const Caso casos[] = {
        {"base times percentage", {{"CNDE_CUENTA", "51050501"}, {"CNDE_PORC", "2.5"}, {"CNDE_BASE", "2000"}}, "",
         "50", "0"},
        {"negative base", {{"CNDE_CUENTA", "51050501"}, {"CNDE_PORC", "2.5"}, {"CNDE_BASE", "-2000"}}, "", "0", "50"},
        {"a credit clears the debit", {{"CNDE_CUENTA", "51050501"}, {"CNDE_DEBITOS", "7"}, {"CNDE_CREDITOS", "3"}}, "",
         "0", "3"},
        {"withholding without base",
         {{"CNDE_CUENTA", "23654001"}, {"CNDE_TERC", "900"}, {"CNDE_PORC", "2.5"}, {"CNDE_CREDITOS", "10"}},
         "Debe indicar una base para el movimiento.", "0", "10"},
        {"withholding without third party", {{"CNDE_CUENTA", "23654001"}, {"CNDE_CREDITOS", "10"}},
         "Debe indicar un NIT para el movimiento.", "0", "10"},
        {"withholding base reaching the minimum takes the account's percentage",
         {{"CNDE_CUENTA", "23654001"}, {"CNDE_TERC", "900"}, {"CNDE_BASE", "1000"}}, "", "25", "0"},
        {"centre account without subcentre",
         {{"CNDE_CUENTA", "51350501"}, {"CNDE_PROY", "P1"}, {"CNDE_CENTRO", "C1"}, {"CNDE_DEBITOS", "1"}},
         "Debe indicar un Proyecto-Centro-Subcentro para el movimiento.", "1", "0"},
        {"no amount", {{"CNDE_CUENTA", "51050501"}},
         "Debe indicar un valor débito o crédito para la cuenta 51050501 o eliminar el registro completo.", "0", "0"},
        {"an amount without account", {{"CNDE_DEBITOS", "9"}}, "Debe indicar una cuenta para el movimiento.", "9", "0"},
        {"an own-branch subcentre",
         {{"CNDE_CUENTA", "51350501"}, {"CNDE_PROY", "P1"}, {"CNDE_SUBC", "S2"}, {"CNDE_CENTRO", "C2"},
          {"CNDE_DEBITOS", "1"}},
         "", "1", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int antes = guion.shown().size();
        const bool guardada = linea(w, c.valores);
        EXPECT_EQ(guardada, QString(c.mensaje).isEmpty());
        // Exactly one message for a refusal and none for a stored line.
        EXPECT_EQ(guion.shown().size(), antes + (guardada ? 0 : 1));
        if (!guardada) {
            EXPECT_EQ(guion.last(), c.mensaje);
        }
        // Stored or refused, the line just written is still the current one, so its amounts can be
        // read here.
        EXPECT_EQ(campo(w, "CNDE_DEBITOS").asDecimal(), D(c.debito));
        EXPECT_EQ(campo(w, "CNDE_CREDITOS").asDecimal(), D(c.credito));
        if (!guardada) {
            EXPECT_TRUE(d.isEditing());   // kept for correction
            // Lets go of the refused line, so that the next case begins with an append of its own.
            // Lines accepted earlier stay in the dataset.
            d.cancel();
        }
    }

    // Cost centres: an unknown triple, and another branch's subcentre under the branch
    // limit, are emptied; typed in the grid's order (the subcentre last) too.
    for (const char* subcentro : {"S9", "S3", "-S9"}) {
        d.append();
        const int antes = guion.shown().size();
        // A leading minus is only a mark for this loop: it means that the subcentre is assigned
        // last, and it is skipped when the value is passed on. So "-S9" writes S9 after the
        // centre, while "S9" writes it before.
        const bool ultimo = subcentro[0] == '-';
        campo(w, "CNDE_PROY") = "P1";
        if (ultimo) campo(w, "CNDE_CENTRO") = "C2";
        campo(w, "CNDE_SUBC") = subcentro + (ultimo ? 1 : 0);
        if (!ultimo) campo(w, "CNDE_CENTRO") = "C2";
        // One message in either order: the triple is checked when its third value arrives, not at
        // each field, where an incomplete one would be refused too early.
        EXPECT_EQ(guion.shown().size(), antes + 1) << subcentro;
        EXPECT_EQ(guion.last(), "Centro-subcentro no encontrado.") << subcentro;
        for (const char* f : {"CNDE_PROY", "CNDE_CENTRO", "CNDE_SUBC"}) EXPECT_TRUE(campo(w, f).isNull()) << f;
        d.cancel();
    }

    // A ditto mark repeats the last line stored with an account; empty columns left take
    // the header's concept and reference, an empty third party the last one where the
    // account asks for one.
    ASSERT_TRUE(linea(w, {{"CNDE_CUENTA", "22050501"}, {"CNDE_TERC", "900"}, {"CNDE_CONC", "Pago de luz"},
                          {"CNDE_REF", "R7"}, {"CNDE_CREDITOS", "5"}}));
    // The line stored just above is the source of both marks: it has an account, and its concept
    // and reference differ from the header's, so the two origins cannot be confused.
    d.append();
    campo(w, "CNDE_CONC") = "\"";
    campo(w, "CNDE_REF") = "\"";
    EXPECT_EQ(campo(w, "CNDE_CONC").asString(), "Pago de luz");
    EXPECT_EQ(campo(w, "CNDE_REF").asString(), "R7");
    d.cancel();
    d.append();
    campo(w, "CNDE_CUENTA") = "22050501";
    QAbstractItemModel* m = w->DBGridEh1->model();
    const int fila = d.recNo();
    // Stands for the user moving along the row. An empty column is filled when it is left, so the
    // walk goes one column past the reference; ending on the reference itself would leave it
    // empty.
    for (int columna : {1, 2, 5, 6, 7}) w->DBGridEh1->setCurrentIndex(m->index(fila, columna));
    EXPECT_EQ(campo(w, "CNDE_TERC").asString(), "900");
    EXPECT_EQ(campo(w, "CNDE_CONC").asString(), "Compra de prueba");
    EXPECT_EQ(campo(w, "CNDE_REF").asString(), "FAC1");
    EXPECT_EQ(w->ENomcuenta->text(), "Cuenta 22050501");
    EXPECT_EQ(w->ENomtercero->text(), "Tercero de prueba");
    // A base that is no number keeps the line with the field's message.
    EXPECT_FALSE(m->setData(m->index(fila, 8), "abc", Qt::EditRole));
    EXPECT_TRUE(d.isEditing());
    EXPECT_EQ(campo(w, "CNDE_CUENTA").asString(), "22050501");
    d.cancel();

    // An unknown third party: No empties it, Yes opens the new third party with it.
    d.append();
    // Answers are queued before the assignment, because the question comes up inside it and is
    // already settled when the assignment returns.
    guion.no();
    campo(w, "CNDE_TERC") = "123";
    EXPECT_EQ(guion.last(), "Tercero no encontrado. Desea crearlo?");
    EXPECT_TRUE(campo(w, "CNDE_TERC").isNull());
    guion.yes();
    campo(w, "CNDE_TERC") = "124";
    EXPECT_EQ(SelectorPrueba::nit(), "124");
    // The number stays in the line although no such third party is stored yet: the window opened
    // for it is to create it.
    EXPECT_EQ(campo(w, "CNDE_TERC").asString(), "124");
    d.cancel();
    // An answer left over would mean that a question the test expected was never asked.
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(ReviewTest, QuestionMarksOpenThePickersAndACancelKeepsTheText) {
    contabilizacion(7, kPartes);
    auto w = ventana();
    ds::ClientDataset& d = *w->CContabilizadet;
    d.append();
    // The picker opens and closes within the assignment below, so its driver has to be queued
    // first.
    guion.modal(elija("51050501"));
    campo(w, "CNDE_CUENTA") = "?11";
    // What follows the question mark is handed to the picker as its starting text; the mark itself
    // is not.
    EXPECT_EQ(CatalogoPrueba::inicial(), "11");
    EXPECT_TRUE(CatalogoPrueba::modal());
    EXPECT_EQ(campo(w, "CNDE_CUENTA").asString(), "51050501");
    EXPECT_EQ(w->ENomcuenta->text(), "Cuenta 51050501");
    guion.modal(cancele());
    campo(w, "CNDE_CUENTA") = "?11";
    // The typed text stays as it was, question mark included, so a cancelled picker loses nothing
    // of what the user wrote.
    EXPECT_EQ(campo(w, "CNDE_CUENTA").asString(), "?11");

    // The third-party window has no return value for its choice: it leaves the tax id in fdmter
    // and closes as Chosen, and the line picks it up from there.
    guion.modal([](kit::Window* p) {
        fdmter->nit_elegido = "900";
        p->done(kit::Chosen);
    });
    campo(w, "CNDE_TERC") = "?Terc";
    EXPECT_EQ(SelectorPrueba::busqueda(), "Terc");
    EXPECT_EQ(campo(w, "CNDE_TERC").asString(), "900");
    EXPECT_EQ(w->ENomtercero->text(), "Tercero de prueba");

    // A double click on a cost-centre column opens the register; its choice is checked.
    guion.modal([](kit::Window* p) {
        fdmcnt->proyecto_elegido = "P1";
        fdmcnt->centro_elegido = "C2";
        fdmcnt->subcentro_elegido = "S2";
        p->done(kit::Chosen);
    });
    doble_clic(w->DBGridEh1, d.recNo(), 3);
    EXPECT_EQ(guion.last(), "Tfcentros");
    EXPECT_EQ(campo(w, "CNDE_PROY").asString() + campo(w, "CNDE_CENTRO").asString() + campo(w, "CNDE_SUBC").asString(),
              "P1C2S2");
    // The choice is emptied once used; left in place, the next activation of the window would
    // write it into another line.
    EXPECT_TRUE(fdmcnt->proyecto_elegido.isEmpty());

    // The NIIF part takes its own chart, its minimum base and percentage too.
    d.cancel();
    w->TabPartes->setCurrentIndex(1);
    d.append();
    guion.modal(elija("236540"));
    doble_clic(w->DBGridEh1, d.recNo(), 0);
    EXPECT_EQ(guion.last(), "Tfcuentasniif");
    campo(w, "CNDE_TERC") = "900";
    campo(w, "CNDE_BASE") = "400";   // below the NIIF minimum of 500
    // The local chart's 236540 has a minimum of 0, so a percentage here would mean that the wrong
    // chart was read. With 600 the NIIF one applies: 600 x 3.5 / 100 = 21.
    EXPECT_TRUE(campo(w, "CNDE_PORC").isNull());
    campo(w, "CNDE_BASE") = "600";
    EXPECT_EQ(campo(w, "CNDE_PORC").asDecimal(), D("3.5"));
    EXPECT_EQ(campo(w, "CNDE_DEBITOS").asDecimal(), D("21"));
    EXPECT_TRUE(d.tryPost());
    EXPECT_EQ(guion.unused(), 0);
}

// ---------------------------------------------------------------- suggestion, hand-offs

TEST_F(ReviewTest, F5SuggestsTheAmountThatBalancesThePartShowing) {
    // First the sums the part already has, then the amounts that F5 should put in the new line.
    struct Caso {
        const char* debitos;
        const char* creditos;
        const char* debito;
        const char* credito;
    };
    // The difference goes to the side that is short: 1500 against 1000 gives a credit of 500, the
    // reverse a debit of 500, and equal sums give nothing.
    const Caso casos[] = {{"1500", "1000", "0", "500"}, {"1000", "1500", "500", "0"}, {"1000", "1000", "0", "0"}};
    int id = 10;
    for (const Caso& c : casos) {
        // The NIIF line of 7 is there to be ignored: were it counted, the suggestion would be off
        // by 7.
        contabilizacion(id, {{1, "51050501", c.debitos, "0"}, {2, "22050501", "0", c.creditos, "900"},
                             {100001, "510505", "7", "0"}});
        // Each round has a document of its own, so the posting left pending by the previous one
        // cannot be opened instead.
        auto w = ventana(id++);
        w->CContabilizadet->append();
        campo(w, "CNDE_CUENTA") = "51050501";
        tecla(w->DBGridEh1, Qt::Key_F5);
        EXPECT_EQ(campo(w, "CNDE_DEBITOS").asDecimal(), D(c.debito)) << c.debitos;
        EXPECT_EQ(campo(w, "CNDE_CREDITOS").asDecimal(), D(c.credito)) << c.debitos;
        // A line with an amount is left alone.
        campo(w, "CNDE_DEBITOS") = "3";
        tecla(w->DBGridEh1, Qt::Key_F5);
        EXPECT_EQ(campo(w, "CNDE_DEBITOS").asDecimal(), D("3"));
        w->done(kit::Cancelled);
    }
}

TEST_F(ReviewTest, ChoicesOfOtherWindowsReachTheCurrentLineOnActivation) {
    contabilizacion(7, kPartes);
    // Left over from before the window existed, so it must survive the opening; only a later
    // activation may use it.
    fdmter->nit_elegido = "900";
    auto w = ventana();   // the first activation takes nothing
    EXPECT_EQ(fdmter->nit_elegido, "900");
    fdmcnt->cuenta_elegida = "51050501";
    fdmcnt->proyecto_elegido = "P1";
    fdmcnt->centro_elegido = "C1";
    fdmcnt->subcentro_elegido = "S1";
    w->CContabilizadet->last();
    w->runActivation();
    // The choices change the line itself. Item 3, checked next, confirms that no new line was
    // started for them.
    EXPECT_EQ(w->CContabilizadet->state(), ds::State::Edit);   // the line had an account
    EXPECT_EQ(campo(w, "CNDE_ITEM").asInt(), 3);
    EXPECT_EQ(campo(w, "CNDE_CUENTA").asString() + campo(w, "CNDE_TERC").asString() + campo(w, "CNDE_PROY").asString() +
                  campo(w, "CNDE_CENTRO").asString() + campo(w, "CNDE_SUBC").asString(),
              "51050501900P1C1S1");
    // Each choice is used once: all five come back empty, so another activation finds nothing to
    // write.
    for (const QString* f : {&fdmter->nit_elegido, &fdmcnt->cuenta_elegida, &fdmcnt->proyecto_elegido,
                             &fdmcnt->centro_elegido, &fdmcnt->subcentro_elegido})
        EXPECT_TRUE(f->isEmpty());
}

// ---------------------------------------------------------------- templates

struct TemplateTest : ReviewTest {
    // Three templates that differ enough for each search condition to be told apart: 20 and 21
    // share a word and the reference but not the type, 20 and 22 share the type but not the
    // prefix. Template 1, which the search test also expects, is not made here: the test company
    // already has it.
    void SetUp() override {
        ReviewTest::SetUp();
        db.exec("insert into plantilla_encabezado (plan_id, tico_cod, prco_pref, plan_concepto, plan_refer) values "
                "(20, 'CC', 'C0', 'Servicios del mes', 'SER')");
        db.exec("insert into plantilla_encabezado (plan_id, tico_cod, prco_pref, plan_concepto, plan_refer) values "
                "(21, 'CE', 'C1', 'Servicios de caja', 'SER')");
        db.exec("insert into plantilla_encabezado (plan_id, tico_cod, prco_pref, plan_concepto, plan_refer) values "
                "(22, 'CC', 'C2', 'Arriendo', 'ARR')");
        // Line 2: a withholding by base and percentage; line 3 balances.
        db.exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_concepto, plde_debitos) values "
                "(20, 1, '51050501', 'Servicio', 2000)");
        db.exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_concepto, terc_nit, plde_base, "
                "plde_porc) values (20, 2, '23654001', 'Retención', '900', -2000, 2.5)");
        db.exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_concepto, terc_nit, plde_creditos) "
                "values (20, 3, '22050501', 'Por pagar', '900', 1950)");
        db.exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_concepto, plde_debitos) values "
                "(22, 1, '51050501', 'Arriendo', 100)");
        // Lacks the third party that its account demands, so loading template 22 stops at this
        // second line, after a first one that is valid.
        db.exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_concepto) values "
                "(22, 2, '23654001', 'Sin tercero')");
    }
    // Gives the driver for the template search: it checks that the posting's own voucher type is
    // preset, places the cursor on the template and chooses it. The id is captured by value
    // because the driver runs after this function has returned.
    static std::function<void(kit::Window*)> escoja(int plantilla) {
        return [plantilla](kit::Window* p) {
            auto* b = static_cast<Tfbuscplantilla*>(p);
            EXPECT_EQ(b->CBTipo->currentText(), "Comprobante de compras");
            EXPECT_TRUE(b->resultado->locate("PLAN_ID", plantilla));
            b->elija();
        };
    }
};

TEST_F(TemplateTest, ATemplateReplacesTheLinesOfThePartShowingOnlyWhenConfirmed) {
    contabilizacion(7, kPartes);
    auto w = ventana();
    // No: nothing changes.
    guion.modal(escoja(20)).no();
    tecla(w->DBGridEh1, Qt::Key_F9);
    EXPECT_EQ(guion.texts().last(), "Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?");
    EXPECT_EQ(w->CContabilizadet->recordCount(), 3);
    // The choice is used up even when the user then says No, so it cannot come back at the next
    // activation.
    EXPECT_TRUE(fdmcnt->plantilla_elegida.isEmpty());
    EXPECT_FALSE(w->pendiente());

    // Yes: the local lines become the template's, each through its rules; NIIF keeps its own.
    guion.modal(escoja(20)).yes();
    tecla(w->DBGridEh1, Qt::Key_F9);
    QStringList lineas;
    ds::ClientDataset& d = *w->CContabilizadet;
    for (d.first(); !d.eof(); d.next())
        lineas << QString("%1:%2:%3:%4").arg(d["CNDE_ITEM"].asString(), d["CNDE_CUENTA"].asString(),
                                               d["CNDE_DEBITOS"].asString(), d["CNDE_CREDITOS"].asString());
    EXPECT_EQ(lineas, (QStringList{"4:51050501:2000:0", "5:23654001:0:50", "6:22050501:0:1950"}));
    // The header ends with the concept of the last line loaded, not with the template's own
    // "Servicios del mes".
    EXPECT_EQ(w->CContabiliza->field("CNTB_CONCEPTO").asString(), "Por pagar");
    w->TabPartes->setCurrentIndex(1);
    EXPECT_EQ(d.recordCount(), 2);
    EXPECT_TRUE(w->pendiente());

    // A line its check refuses stops the load: the earlier lines stay, it stays in edit.
    w->TabPartes->setCurrentIndex(0);
    guion.modal(escoja(22)).yes();
    tecla(w->DBGridEh1, Qt::Key_F9);
    EXPECT_EQ(guion.last(), "Debe indicar un NIT para el movimiento.");
    EXPECT_EQ(d.state(), ds::State::Insert);
    EXPECT_EQ(d["CNDE_CUENTA"].asString(), "23654001");
    d.cancel();
    // Only the first line of template 22 is left: the lines that were there had already been
    // removed when the load stopped.
    EXPECT_EQ(d.recordCount(), 1);
    EXPECT_EQ(guion.unused(), 0);
}

TEST_F(TemplateTest, TheSearchJoinsItsConditionsAndBindsWhatIsTyped) {
    auto b = abra(s, new Tfbuscplantilla);
    EXPECT_EQ(b->windowTitle(), "Búsqueda de plantillas");
    EXPECT_EQ(b->CBTipo->itemText(0), "Todos");
    EXPECT_EQ(b->DBGridEh1->columnCount(), 4);
    // Walks the result from the start and leaves the cursor at its end, so a test that needs a
    // current row has to search again first.
    auto planes = [&] {
        QStringList r;
        for (b->resultado->first(); !b->resultado->eof(); b->resultado->next()) r << b->resultado->field("PLAN_ID").asString();
        return r;
    };
    EXPECT_EQ(planes(), (QStringList{"20", "1", "22", "21"}));   // by type and prefix
    struct Caso {
        const char* tipo;
        const char* prefijo;
        const char* concepto;
        const char* referencia;
        QStringList planes;
    };
    // The type "__" and empty fields add no condition; the others are joined with "and", so C2
    // with "Servicios" finds nothing although each alone has a match. Part of a concept or a
    // reference is enough: "mes", "SE". The percent sign and the quote are looked for as plain
    // characters, so they match no template here.
    const Caso casos[] = {
        {"__", "C1", "Servicios", "", {"21"}},
        {"CC", "", "", "", {"20", "1", "22"}},
        {"CC", "C1", "", "", {"1"}},
        {"__", "", "mes", "SE", {"20"}},
        {"__", "C2", "Servicios", "", {}},
        {"__", "", "%", "", {}},
        {"__", "", "'", "", {}},
    };
    for (const Caso& c : casos) {
        b->criterios->edit();
        b->criterios->field("TIPO") = c.tipo;
        b->criterios->field("PREFIJO") = c.prefijo;
        b->criterios->field("CONCEPTO") = c.concepto;
        b->criterios->field("REFERENCIA") = c.referencia;
        b->criterios->post();
        b->busque();
        EXPECT_EQ(planes(), c.planes) << c.prefijo << c.concepto;
    }
    // The last case left only the concept filled, so the statement has that condition alone, and
    // its value appears as a parameter and not as text.
    EXPECT_EQ(b->resultado->commandText(),
              "select * from plantilla_encabezado where position(:CONCEPTO in plan_concepto) > 0 "
              "order by tico_cod, prco_pref");
    b->criterios->edit();
    b->criterios->field("CONCEPTO") = "Servicios";
    b->criterios->field("PREFIJO") = "C1";
    b->criterios->post();
    // Only template 21 has prefix C1 and that word, so it is the current row when the window
    // accepts below.
    b->busque();
    EXPECT_EQ(b->resultado->commandText(),
              "select * from plantilla_encabezado where prco_pref = :PREFIJO and position(:CONCEPTO in plan_concepto) > 0 "
              "order by tico_cod, prco_pref");
    EXPECT_TRUE(guion.shown().isEmpty());
    b->acepte();   // Enter or a double click
    // deleteLater takes effect only when its event is delivered. No event loop is running here, so
    // it is delivered by hand before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fdmcnt->plantilla_elegida, "21");
    EXPECT_TRUE(b.isNull());
}

// ---------------------------------------------------------------- saving and closing

TEST_F(ReviewTest, SavingTestsBothPartsAndRefusesAnUnbalancedOneUnlessAllowed) {
    const int idc = contabilizacion(7, kPartes);
    auto w = ventana();
    ds::ClientDataset& d = *w->CContabilizadet;
    // Changes one field of the current line and posts it, so that F2 afterwards judges the sums
    // and finds no line half edited.
    auto escriba = [&](const char* nombre, const char* valor) {
        if (!d.isEditing()) d.edit();
        campo(w, nombre) = valor;
        d.post();
    };
    // Reads the table and not the window's dataset, and only the local part: it shows what has
    // been stored, whatever is on screen.
    auto sumas = [&] {
        return db.scalar("select sum(cnde_debitos) || '/' || sum(cnde_creditos) from contabilizacion_det "
                         "where cntb_id = ? and cnde_item < 100000",
                         {idc})
            .toString();
    };
    d.first();
    escriba("CNDE_DEBITOS", "1200");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), kDescuadrado);
    EXPECT_EQ(sumas(), "1000.00/1000.00");   // nothing written
    // Puts the local part back in balance, so that the refusals that follow can only come from the
    // NIIF one.
    escriba("CNDE_DEBITOS", "1000");

    // The NIIF part unbalanced: refused from either tab.
    w->TabPartes->setCurrentIndex(1);
    d.first();
    escriba("CNDE_DEBITOS", "999");
    // From the NIIF tab first, then from the local one, whose own sums are right: the save tests
    // both parts, not just the one showing.
    for (int parte : {1, 0}) {
        w->TabPartes->setCurrentIndex(parte);
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(guion.last(), kNiifDescuadrado) << parte;
    }
    ASSERT_TRUE(w);

    // Allowed by the company: saved, and the voucher keeps the difference.
    configure("GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    pendiente(idc);
    // The debits stay at 999 against credits of 1000: nothing is adjusted to make the voucher
    // balance.
    EXPECT_EQ(db.scalar("select sum(code_debito) from comprobante_detalle_niif").toString(), "999");
    // One refusal for the local part and two for the NIIF one; the allowed save added no message.
    EXPECT_EQ(guion.shown().size(), 3);
}

// Lines that each fit their columns but whose sums pass what the program can register:
// the save is refused in words, from either tab, for the part whose sums do not fit;
// nothing is written and each tab goes on listing its own lines.
TEST_F(ReviewTest, SumsPastTheRangeRefuseTheSaveAndEachTabKeepsItsLines) {
    const char* const kGrande = "500000000000000";   // 5 x 10^14: two of them do not add up
    const char* const kLocal = "Las sumas del comprobante exceden las cifras que se pueden registrar.";
    const char* const kNiif = "Las sumas del comprobante NIIF exceden las cifras que se pueden registrar.";
    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;
        const char* mensaje;
    };
    // In each case both parts balance, the large one with two times 5 x 10^14 on each side, so the
    // refusal cannot be the one for an unbalanced voucher.
    const Caso casos[] = {
        {"local",
         {{1, "51050501", kGrande, "0"},
          {2, "51050501", kGrande, "0"},
          {3, "22050501", "0", kGrande, "900"},
          {4, "22050501", "0", kGrande, "900"},
          {100001, "510505", "1000", "0"},
          {100002, "220505", "0", "1000", "900"}},
         kLocal},
        {"NIIF",
         {{1, "51050501", "1000", "0"},
          {2, "22050501", "0", "1000", "900"},
          {100001, "510505", kGrande, "0"},
          {100002, "510505", kGrande, "0"},
          {100003, "220505", "0", kGrande, "900"},
          {100004, "220505", "0", kGrande, "900"}},
         kNiif},
    };
    // With equivalences the NIIF tab would be closed and the second half of each case could not be
    // reached.
    configure("GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "INTERFAZ");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each round closes without saving, so its posting would still be pending for document 7
        // and could be opened in place of the new one.
        db.exec("delete from contabilizacion");
        const int idc = contabilizacion(7, c.lineas);
        const int locales = int(std::count_if(c.lineas.begin(), c.lineas.end(), [](const Linea& l) { return l.item < 100000; }));
        const int niif = int(c.lineas.size()) - locales;
        auto w = ventana();
        ASSERT_TRUE(w);
        ds::ClientDataset& d = *w->CContabilizadet;
        for (int parte : {0, 1}) {
            w->TabPartes->setCurrentIndex(parte);
            d.first();
            // An edit in each part gives the save something to write, which makes the check for
            // stored "Editada" lines meaningful.
            d.edit();
            campo(w, "CNDE_CONC") = "Editada";
            d.post();
            const qsizetype antes = guion.shown().size();
            tecla(w->DBGridEh1, Qt::Key_F2);
            ASSERT_TRUE(w) << parte;
            ASSERT_EQ(guion.shown().size(), antes + 1) << parte;
            // The message names the part whose sums do not fit, whichever tab is showing.
            EXPECT_EQ(guion.last(), c.mensaje) << parte;
            EXPECT_EQ(w->TabPartes->currentIndex(), parte);
            EXPECT_EQ(d.rowCount(), parte == 0 ? locales : niif) << parte;
            EXPECT_TRUE(w->pendiente()) << parte;
        }
        EXPECT_EQ(filas("select count(*) from contabilizacion_det where cntb_id = ? and cnde_conc = 'Editada'", {idc}),
                  QStringList{"0"});
        // F5 on a new line of that part suggests nothing and says why.
        const int parte = c.mensaje == kLocal ? 0 : 1;
        w->TabPartes->setCurrentIndex(parte);
        d.append();
        campo(w, "CNDE_CUENTA") = parte == 0 ? "51050501" : "510505";
        tecla(w->DBGridEh1, Qt::Key_F5);
        // The suggestion uses the local wording on the NIIF tab as well.
        EXPECT_EQ(guion.last(), kLocal);
        EXPECT_TRUE(campo(w, "CNDE_DEBITOS").asDecimal().isZero());
        EXPECT_TRUE(campo(w, "CNDE_CREDITOS").asDecimal().isZero());
        d.cancel();
        w->TabPartes->setCurrentIndex(1);
        guion.yes();   // leave without saving (from the NIIF tab, Esc closes)
        tecla(w->DBGridEh1, Qt::Key_Escape);
        EXPECT_TRUE(w.isNull());
    }
}

TEST_F(ReviewTest, ABalancedSaveAnswersChosenAndTheVoucherShowsTheEdits) {
    const int idc = contabilizacion(7, kPartes);
    guion.modal([&](kit::Window* p) {
        auto* w = static_cast<Tfcontabiliza*>(p);
        ds::ClientDataset& d = *w->CContabilizadet;
        d.last();
        d.edit();
        campo(w, "CNDE_CREDITOS") = "300";
        d.post();
        // A new line with the difference, and an empty one being added, which goes.
        d.append();
        campo(w, "CNDE_CUENTA") = "22050501";
        campo(w, "CNDE_TERC") = "900";
        tecla(w->DBGridEh1, Qt::Key_F5);
        d.append();
        w->CContabiliza->edit();
        w->CContabiliza->field("CNTB_CONCEPTO") = "Revisada";
        tecla(w->DBGridEh1, Qt::Key_F2);
    });
    s.dm->contabiliza_tipodoc = 21;
    s.dm->contabiliza_iddoc = 7;
    // Opened by class name, as a caller elsewhere would do it; Chosen is how that caller learns
    // that the posting was saved.
    EXPECT_EQ(ventanas::abra_modal("Tfcontabiliza"), kit::Chosen);
    // Nothing but the review window itself was shown: no message and no question.
    EXPECT_EQ(guion.texts(), QStringList{"Fcontabiliza"});
    pendiente(idc);
    EXPECT_EQ(filas("select enco_concepto from comprobante_encabezado"), QStringList{"Revisada"});
    // Four lines: the edited one, the one completed with F5 as item 4, and no trace of the empty
    // one that was being added.
    EXPECT_EQ(filas("select code_item || ':' || cuen_cod || ':' || code_debito || ':' || code_credito "
                    "from comprobante_detalle order by code_item"),
              (QStringList{"1:51050501:1000.00:0.00", "2:22050501:0.00:600.00", "3:22050501:0.00:300.00",
                           "4:22050501:0.00:100.00"}));
    EXPECT_EQ(filas("select count(*) from comprobante_detalle_niif"), QStringList{"2"});
}

TEST_F(ReviewTest, ARefusedApplyKeepsTheWindowAndTheEdits) {
    const int idc = contabilizacion(7, kPartes);
    auto w = ventana();
    ds::ClientDataset& d = *w->CContabilizadet;
    w->TabPartes->setCurrentIndex(1);
    d.first();
    d.edit();
    campo(w, "CNDE_CONC") = "Editada";
    d.post();
    // Another user takes the posting away meanwhile.
    s.layout.attachCompany()->exec("delete from contabilizacion where cntb_id = ?", {idc});
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    // The save was asked for from the NIIF tab, yet the window is left on the local one; that is
    // why the test goes back to the other tab to look for its edit.
    EXPECT_EQ(w->TabPartes->currentIndex(), 0);
    EXPECT_TRUE(w->pendiente());
    w->TabPartes->setCurrentIndex(1);
    d.first();
    EXPECT_EQ(campo(w, "CNDE_CONC").asString(), "Editada");
}

TEST_F(ReviewTest, EscCancelsTheLocalLineAndOtherwiseClosesAskingAboutChanges) {
    const int idc = contabilizacion(7, kPartes);
    auto w = ventana();
    // Without changes Esc closes at once.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty());

    w = ventana();
    // Taken from the second window: the dataset of the first went with it, so no reference to that
    // one may be kept.
    ds::ClientDataset& e = *w->CContabilizadet;
    e.first();
    e.edit();
    campo(w, "CNDE_CONC") = "Cambiada";
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Escape);   // the line's change is cancelled
    ASSERT_TRUE(w);
    // Esc undid the edit and the window stayed; with no change left there was nothing to ask
    // about.
    EXPECT_EQ(campo(w, "CNDE_CONC").asString(), "Linea");
    EXPECT_TRUE(guion.shown().isEmpty());

    e.edit();
    campo(w, "CNDE_CONC") = "Cambiada";
    // Posted, so no line is in edit any more and the next Esc means closing the window, with a
    // change not yet saved.
    e.post();
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), "Desea salir del comprobante y perder los movimientos que no ha grabado?");

    // On the NIIF tab Esc closes even while a line is being edited.
    w->TabPartes->setCurrentIndex(1);
    e.first();
    e.edit();
    campo(w, "CNDE_CONC") = "Otra";
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    pendiente(idc);
    // The voucher is made from what is stored, and every line still has its first concept: neither
    // the posted change nor the open one was written.
    EXPECT_EQ(filas("select distinct code_concepto from comprobante_detalle"), QStringList{"Linea"});
    EXPECT_EQ(guion.unused(), 0);
}

// ---------------------------------------------------------------- the purchase posting that opens it

struct InvoicePostingTest : ReviewTest {
    int factura = 0;
    int interfaz = 0;   // the test's own purchase interface, with review
    void SetUp() override {
        ReviewTest::SetUp();
        compras::prepare(db);
        // The id is drawn from the table's generator so that it does not clash with an interface
        // the company already has; rdb$database serves as the table with a single row.
        interfaz = int(db.scalar("select gen_id(gen_interfaz_compras, 1) from rdb$database").toInt());
        // inco_confirmar = 'S' is what makes the posting open the review window; the test later
        // changes it to 'N' to post without it.
        db.exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre, tico_cod, prco_pre, "
                "inco_confirmar, inco_ctainven, inco_ctaiva, inco_ctacxp, inco_inven, inco_iva, inco_cxp) "
                "values (?, 21, '0000', 'Compras', 'CC', 'C1', 'S', '51050501', '51050501', '22050501', 'K', 'K', 'K')",
                {interfaz});
        db.exec("insert into interfaz_compras_niif (inco_id, inco_ctainven, inco_ctaiva, inco_ctacxp, inco_inven, inco_iva, inco_cxp) "
                "values (?, '510505', '510505', '220505', 'K', 'K', 'K')",
                {interfaz});
        factura = compras::nuevo_id(db, 21);
        compras::inserte(db, compras::Cabecera{21, factura, QString("000001"), 0, "0000", "01", "800",
                                               QDate(2024, 3, 15)});
        // A total of 1190 with 190 of IVA leaves 1000 for the goods: three amounts and so three
        // lines in the local part. The concept "Compra" is the one a posting without review is
        // expected to keep.
        db.exec("update facturas_compra set faco_total = 1190, faco_ivamonto = 190, faco_conc = 'Compra' "
                "where faco_id = ?",
                {factura});
    }
};

// Posted with the review and again without it: one voucher, its number kept, the series
// moved once.
TEST_F(InvoicePostingTest, AnInvoicePostedTwiceKeepsOneVoucherAndItsNumber) {
    guion.modal([](kit::Window* p) {
        auto* w = static_cast<Tfcontabiliza*>(p);
        EXPECT_EQ(w->CContabilizadet->recordCount(), 3);
        w->CContabiliza->edit();
        w->CContabiliza->field("CNTB_CONCEPTO") = "Revisada";
        tecla(w->DBGridEh1, Qt::Key_F2);
    });
    // The call returns only after the review window has closed, so the voucher can be read
    // straight away.
    EXPECT_GT(fdmcmp->contabilice_documento(21, factura, interfaz, QDate(2024, 3, 15)), 0);
    EXPECT_EQ(filas("select enco_numero || ':' || enco_concepto from comprobante_encabezado"),
              QStringList{"000001:Revisada"});
    // Kept to show that the second posting leaves the voucher its internal number as well as its
    // visible one.
    const QString consec = filas("select enco_consec from comprobante_encabezado").value(0);

    db.exec("update interfaz_compras set inco_confirmar = 'N' where inco_id = ?", {interfaz});
    EXPECT_GT(fdmcmp->contabilice_documento(21, factura, interfaz, QDate(2024, 3, 15)), 0);
    // Same numbers, but the concept is "Compra" again: the second posting rewrites the voucher
    // from the invoice, and the text typed in the first review is not carried over.
    EXPECT_EQ(filas("select enco_consec || ':' || enco_numero || ':' || enco_concepto from comprobante_encabezado"),
              QStringList{consec + ":000001:Compra"});
    // The next number is 000002, so only the first posting took one from the series.
    EXPECT_EQ(filas("select pref_numero from prefijos_conta where tico_cod = 'CC' and prco_pref = 'C1'"),
              QStringList{"000002"});
    // Three lines and not six: the second posting replaces the first one's lines.
    EXPECT_EQ(filas("select count(*) from comprobante_detalle"), QStringList{"3"});
    // The window was shown once, in the first posting; the second went through without it.
    EXPECT_EQ(guion.texts(), QStringList{"Fcontabiliza"});
}

} // namespace
