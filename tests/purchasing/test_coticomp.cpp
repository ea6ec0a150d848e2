// The supplier quotation windows offscreen on the shell's test session: the capture's
// opening, number, supplier and line rules, its amounts as typed and its save; the
// consultation's rights, modes, line variants and save.

#include "sesion.h"
#include "ventana_prueba.h"

#include "platform/grid/grid.h"
#include "purchasing/coticomp.h"
#include "purchasing/fdmcmp.h"
#include "masterdata/fdmter.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using namespace shelltest;
using purchasetest::Ventana;

// The static helpers take TCotizacionCompra pointers, so the same typing and reading code serves
// both windows, the capture and the consultation. The non-static ones work on the session `s`
// inherited from WindowTest.
struct CotizacionTest : WindowTest {
    // A reference to the session's own database: rows a test writes here are the ones the windows
    // read, and a saved quotation is checked through it.
    fb::Database& db = s.dm->Velmora;

    // The base SetUp runs first because the statements below need the session it prepares.
    void SetUp() override {
        WindowTest::SetUp();
        // With a commitment pending, typing the supplier opens the commitments window. Marking
        // them all fulfilled keeps that window out of the tests; the one that wants it inserts its
        // own row.
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        // 1001: VAT 19 %, a box of 12 at 10.00 a unit from the supplier.
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, "
                "unar_compra, unar_venta, unar_ptovta) values ('1001', 'CAJA', 12, 12, 'S', 'S', 'S', 'N')");
        db.exec("update proveedor_articulo set pvar_costo = 10 where terc_nit = '900123456' and arti_cod = '1001'");
    }

    // Writes one setting, inserting or updating by module, category and property, then has the
    // data module load its configuration again. Tests call it before opening the window whose
    // behaviour the setting decides.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    // The QPointer comes back null when the window refuses to open and turns null if the window is
    // deleted on closing, so callers check it before use.
    QPointer<Tfcoticomp> abra_cotizacion() { return abra(s, new Tfcoticomp); }
    // Opens a capture and types the supplier, whose costs and tax regime the line rules use. Lines
    // are typed after it.
    QPointer<Tfcoticomp> con_proveedor() {
        auto w = abra_cotizacion();
        if (w) h(w, "TERC_NIT") = "900123456";
        return w;
    }
    // The id travels as text in fdmfact->id_cotizacion, which the window empties as it opens or
    // refuses, so it is set again for each consultation.
    QPointer<Tfconscoticomp> consulte(int id) {
        fdmfact->id_cotizacion = QString::number(id);
        return abra(s, new Tfconscoticomp);
    }
    // Gives the first value of a query as text, which is why counts and ids are compared with
    // strings such as "0". Callers take an empty result as no row found.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(sql), p).toString(); }
    // Leaves the session user as a non-administrator with exactly one purchasing right. The old
    // rights are deleted first, or one of them could open the window and hide a refusal.
    void solo_derecho(int opcion) {
        s.principal->administrador = false;
        db.exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, 'S')",
                {s.dm->usuario, opcion});
    }

    // Gives a header field ready for assignment, putting the header into edit first if it is not
    // there yet. A mere read through it does the same, so it is not neutral on the dataset's
    // state.
    static ds::Field& h(TCotizacionCompra* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    // Reads or writes the current line and, unlike the header helper, does not start an edit:
    // append a line before assigning through it.
    static ds::Field& l(TCotizacionCompra* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }
    static QString texto(TCotizacionCompra* w, const char* campo) { return h(w, campo).asString(); }
    // Two decimals and no thousands separator, "1200.00", while the footer labels compared
    // directly show "1,000.00".
    static QString dinero(const ds::Field& f) { return f.asDecimal().toString(2); }
    // A line typed: code, unit, quantity, VAT rate, cost, discount; nullptr leaves a field
    // as the rules set it (the cost or discount typed last recalculates the line).
    static void escriba_linea(TCotizacionCompra* w, const char* codigo, const char* cantidad = nullptr,
                              const char* unidad = nullptr, const char* costo = nullptr, const char* dto = nullptr,
                              const char* iva = nullptr) {
        w->CDetalle->append();
        // The code goes first because the article brings the unit, cost and VAT rate that the
        // later fields replace.
        l(w, "CPRD_CODBAR") = QString::fromLatin1(codigo);
        // The unit sets the factor and recalculates the cost from it, so it has to come before a
        // typed cost.
        if (unidad) l(w, "CPRD_UNIDAD") = QString::fromLatin1(unidad);
        if (cantidad) l(w, "CPRD_CANT") = QString::fromLatin1(cantidad);
        // Changing the quantity puts the article's VAT rate back, so a rate typed before the
        // quantity would be lost.
        if (iva) l(w, "CPRD_IVAPORC") = QString::fromLatin1(iva);
        if (costo) l(w, "CPRD_PRUNIT") = QString::fromLatin1(costo);
        if (dto) l(w, "CPRD_DTOPORC") = QString::fromLatin1(dto);
    }
    // Types a line and posts it, for lines expected to be accepted. Where a refusal is expected,
    // tests use escriba_linea and then tryPost, which reports it as false.
    static void linea(TCotizacionCompra* w, const char* codigo, const char* cantidad, const char* unidad = nullptr,
                      const char* costo = nullptr, const char* dto = nullptr, const char* iva = nullptr) {
        escriba_linea(w, codigo, cantidad, unidad, costo, dto, iva);
        w->CDetalle->post();
    }
    // Sends the key to the grid as a user would, so the window's own key handling is exercised.
    // The consultation closes after it, so its pointer must be checked again before use.
    void grabe(TCotizacionCompra* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    // Adds one and pads with zeros to six digits: "000099" gives "000100".
    static QString siguiente(const QString& numero) { return QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')); }

    // A stored quotation (id `id`, number 0000/`numero`) with lines of items 1..`lineas`,
    // each 2 x 1001 at 10.00 without VAT.
    void guarde(int id, const char* numero, int lineas) {
        // The user 'OTRO' differs from the session's, so a later read of copr_usuario tells
        // whether a window has written the header. The total is 20 a line, 2 x 10.00, so seven
        // lines give 140.
        db.exec("insert into cotizacion_proveedor (copr_id, copr_numero, terc_nit, tido_cod, pref_pre, bode_cod, copr_fecha, "
                "copr_dtoporc, copr_dtomonto, copr_total, copr_imptos, copr_usuario, copr_actcosprov) values "
                "(?, ?, '900123456', 25, '0000', '01', current_date, 0, 0, ?, 'S', 'OTRO', 'N')",
                {id, QString::fromLatin1(numero), lineas * 20});
        // Items run from 1 without gaps, so the next line a window adds must be `lineas` + 1.
        for (int i = 1; i <= lineas; ++i)
            db.exec("insert into cotizaciones_proveedor_det (copr_id, cprd_item, arti_cod, bode_cod, cprd_cant, cprd_unidad, "
                    "cprd_prunit, cprd_factor, cprd_ivaporc, cprd_ivamonto, cprd_total, cprd_codbar) values "
                    "(?, ?, '1001', '01', 2, 'UNIDAD', 10, 1, 0, 0, 20, '1001')",
                    {id, i});
    }
};

// ---------------------------------------------------------------- capture: opening, header

TEST_F(CotizacionTest, NewQuotationDefaultsAndTheCostUpdateSetting) {
    auto w = abra_cotizacion();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Cotización compra"));
    // Zero marks a quotation not yet saved; the real id is given at F2.
    EXPECT_EQ(h(w, "COPR_ID").asInt(), 0);
    EXPECT_EQ(h(w, "TIDO_COD").asInt(), 25);
    EXPECT_EQ(h(w, "COPR_VALIDEZ").asInt(), 15);
    for (const char* c : {"COPR_ANULADO", "COPR_TRANSMIT", "NUMOK"}) EXPECT_EQ(texto(w, c), "N") << c;
    EXPECT_EQ(texto(w, "COPR_ACTCOSPROV"), "S");
    EXPECT_EQ(texto(w, "COPR_USUARIO"), s.dm->usuario);
    EXPECT_EQ(texto(w, "PREF_PRE"), "0000");
    // pref_actual holds the number to be offered next, not the last one used, so it is compared
    // without adding one.
    EXPECT_EQ(texto(w, "COPR_NUMERO"), uno("select pref_actual from prefijos where tido_cod = 25 and pref_pre = '0000'"));
    EXPECT_EQ(h(w, "COPR_FECHA").asDate(), QDate::currentDate());
    w->done(kit::Cancelled);

    // NO fixes the header at "N" with the box disabled; PREGUNTAR starts at "S" and leaves the box
    // enabled for the user to change.
    for (auto [valor, esperado] : {std::pair{"NO", "N"}, std::pair{"PREGUNTAR", "S"}}) {
        ajuste("COMPRAS", "DOCUMENTOS", "ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR DOCUMENTOS", valor);
        w = abra_cotizacion();
        ASSERT_TRUE(w);
        EXPECT_EQ(texto(w, "COPR_ACTCOSPROV"), esperado) << valor;
        EXPECT_EQ(w->CBActcosprov->isEnabled(), QLatin1String(valor) == QLatin1String("PREGUNTAR")) << valor;
        w->done(kit::Cancelled);
    }
}

TEST_F(CotizacionTest, BadNumericSettingsKeepTheWindowClosed) {
    for (auto [propiedad, categoria] : {std::pair{"REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "DOCUMENTOS"},
                                        std::pair{"PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO", "FACTURAS"}}) {
        // The good value is kept and put back at the end of the round, so that the second refusal
        // can come only from the second property.
        const QString antes = uno("select conf_valor from configuracion where conf_propiedad = ?", {QString::fromUtf8(propiedad)});
        ajuste("COMPRAS", categoria, propiedad, "x1");
        // Counting the dialogs before and after shows that the refusal is told exactly once.
        const qsizetype vistos = guion.shown().size();
        EXPECT_TRUE(abra_cotizacion().isNull()) << propiedad;
        EXPECT_EQ(guion.shown().size(), vistos + 1) << propiedad;
        ajuste("COMPRAS", categoria, propiedad, antes);
    }
}

TEST_F(CotizacionTest, QuotationLeftWithIdZeroIsDeletedOrRecovered) {
    // A header and lines stored under id 0 are what a capture finds as an unfinished quotation
    // when it opens.
    guarde(0, "000077", 2);
    // The answer is set before opening because the question comes up while the window opens. Abort
    // discards the stored rows, header and lines, and the window goes on with a new quotation.
    guion.answer(kit::dialogs::Answer::Abort);
    auto w = abra_cotizacion();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), Tfcoticomp::kRecuperar);
    EXPECT_EQ(uno("select count(*) from cotizacion_proveedor where copr_id = 0"), "0");
    EXPECT_EQ(uno("select count(*) from cotizaciones_proveedor_det where copr_id = 0"), "0");
    EXPECT_TRUE(w->CFactura->state() == ds::State::Insert);
    w->done(kit::Cancelled);

    // Retry, then F2: both lines under the id the procedure gives, nothing left at 0.
    guarde(0, "000077", 2);
    guion.answer(kit::dialogs::Answer::Retry);
    w = abra_cotizacion();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CFactura->state() == ds::State::Edit);
    ASSERT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(w->Edit1->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    w->CDetalle->append();
    // Numbering goes on from the recovered lines: two are there, so the next is 3. The line is
    // cancelled afterwards to keep the count at two.
    EXPECT_EQ(l(w, "CPRD_ITEM").asInt(), 3);
    w->CDetalle->cancel();
    // The recovered supplier's regime holds for the lines added: simplified, below its base.
    db.exec("update proveedores set prov_simplificado = 'S', prov_rtftebase = 1000 where terc_nit = '900123456'");
    // The window is closed and recovered again so that it reads the supplier's changed regime.
    // Cancelling leaves the rows at id 0, which is why Retry can find them a second time.
    w->done(kit::Cancelled);
    guion.answer(kit::dialogs::Answer::Retry);
    w = abra_cotizacion();
    ASSERT_TRUE(w);
    h(w, "COPR_IMPTOS") = "N";
    // At 19 % this line would carry 19.00 of VAT. The goods, two recovered lines of 20 and this
    // one of 100, stay far below the base of 1000, so it carries none.
    linea(w, "1001", "1", nullptr, "100");
    EXPECT_EQ(dinero(l(w, "CPRD_IVAMONTO")), "0.00");
    // The extra line is taken out before saving so that the stored count is that of the two
    // recovered lines.
    w->CDetalle->remove();
    grabe(w);
    // Looked up by number because the id is not known until the save gives it.
    const QString id = uno("select copr_id from cotizacion_proveedor where copr_numero = '000077'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, "0");
    EXPECT_EQ(uno("select count(*) from cotizaciones_proveedor_det where copr_id = ?", {id.toInt()}), "2");
    EXPECT_EQ(uno("select count(*) from cotizacion_proveedor where copr_id = 0"), "0");
}

TEST_F(CotizacionTest, NumberIsPaddedCheckedAndATakenOneAsksToConsult) {
    guarde(5, "000050", 1);   // the series moves on past it
    const QString actual = uno("select pref_actual from prefijos where tido_cod = 25 and pref_pre = '0000'");
    // Catches the opening of the consultation, counting it and keeping the id it was handed. The
    // id is taken out of fdmfact, as the real window does.
    Ventana consulta("Tfconscoticomp", [] { return kit::take(fdmfact->id_cotizacion); });
    auto w = abra_cotizacion();
    ASSERT_TRUE(w);
    h(w, "COPR_NUMERO") = "45";
    EXPECT_EQ(texto(w, "COPR_NUMERO"), "000045");
    // The name joins "cotcompra", the prefix "0000" and the padded number "000045".
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "cotcompra0000000045");
    // Seven characters are never cut into another six-character number: the check tells
    // the number cannot be a quotation's.
    h(w, "COPR_NUMERO") = "0000123";
    EXPECT_NE(texto(w, "COPR_NUMERO"), "000012");
    // One text in all: padding "45" said nothing, and only the overlong number was told.
    ASSERT_EQ(guion.texts().size(), 1);
    EXPECT_TRUE(guion.last().contains(QString::fromUtf8("«0000123» es demasiado largo"))) << guion.last().toStdString();
    guion.no();
    h(w, "COPR_NUMERO") = "50";
    EXPECT_EQ(guion.last(), "Documento 000050 previamente registrado. Consultar?");
    // Declining leaves 000000 rather than the taken number. Accepting, below, opens the
    // consultation and puts the series' own number back.
    EXPECT_EQ(texto(w, "COPR_NUMERO"), "000000");
    EXPECT_EQ(consulta.abiertas, 0);
    guion.yes();
    h(w, "COPR_NUMERO") = "000050";
    EXPECT_EQ(consulta.abiertas, 1);
    EXPECT_EQ(consulta.visto, "5");
    EXPECT_EQ(texto(w, "COPR_NUMERO"), actual);

    // The series' next number taken meanwhile: the next free one, nothing asked.
    guarde(6, actual.toLatin1().constData(), 1);
    const qsizetype vistos = guion.shown().size();
    // The field already holds this number from the step above; assigning it again makes the rules
    // check it once more, now that it is taken. A taken number typed by hand asks, while the
    // series' own one just moves on by one.
    h(w, "COPR_NUMERO") = actual;
    EXPECT_EQ(texto(w, "COPR_NUMERO"), siguiente(actual));
    EXPECT_EQ(guion.shown().size(), vistos);
}

TEST_F(CotizacionTest, UnknownSupplierIsClearedAndPendingCommitmentsOpenTheirWindow) {
    Ventana compromisos("Tfbusccomproprv", [] { return fdmter->nit_elegido; });
    auto w = abra_cotizacion();
    ASSERT_TRUE(w);
    // The quote in the code checks that it is searched for as plain text: the answer is "no such
    // supplier", not an SQL error.
    h(w, "TERC_NIT") = "0'1";
    EXPECT_EQ(guion.last(), TCotizacionCompra::kSinProveedor);
    EXPECT_TRUE(texto(w, "TERC_NIT").isEmpty());
    EXPECT_EQ(compromisos.abiertas, 0);
    db.exec("insert into compromisos_prov (copr_id, copr_fecha, copr_nit, copr_asunto, copr_cumplido) "
            "values (0, current_date, '900123456', 'Enviar muestras', 'N')");
    // Makes sure the procedure does report the new commitment, so that a window that fails to open
    // below is the window's doing and not the data's.
    ASSERT_NE(uno("select count(*) from busqueda_compromisos_prv('900123456', 'N')"), "0");
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(w->Edit1->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    EXPECT_EQ(compromisos.abiertas, 1);
    EXPECT_EQ(compromisos.visto, "900123456");
}

// ---------------------------------------------------------------- capture: lines and amounts

TEST_F(CotizacionTest, LineRulesUnitsWarehousesAndDroppedLines) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // "N" means that costs are typed without VAT, which is then added to the line's total.
    h(w, "COPR_IMPTOS") = "N";
    // The supplier's cost by the unit's factor; a typed VAT rate goes back to the
    // article's on a quantity change.
    escriba_linea(w, "1001", "2", "CAJA");
    EXPECT_EQ(dinero(l(w, "CPRD_FACTOR")), "12.00");
    // The supplier's 10.00 a unit by the box's factor of 12.
    EXPECT_EQ(dinero(l(w, "CPRD_PRUNIT")), "120.00");
    EXPECT_EQ(l(w, "CPRD_CODPROV").asString(), "AM-TH-1402");
    // 2 x 120.00 is 240.00, and 19 % on top gives 285.60.
    EXPECT_EQ(dinero(l(w, "CPRD_TOTAL")), "285.60");
    l(w, "CPRD_IVAPORC") = "5";
    l(w, "CPRD_CANT") = "3";
    EXPECT_EQ(dinero(l(w, "CPRD_IVAPORC")), "19.00");
    // 3 x 120.00 is 360.00, and with the article's 19 % it is 428.40; at the typed 5 % it would
    // have been 378.00.
    EXPECT_EQ(dinero(l(w, "CPRD_TOTAL")), "428.40");
    // A line warehouse not offered: told, the header's back, the change stopped.
    EXPECT_THROW(l(w, "BODE_COD") = "09", ds::Abort);
    EXPECT_EQ(guion.last(), TCotizacionCompra::kBodegaNoOfrecida);
    EXPECT_EQ(l(w, "BODE_COD").asString(), "01");
    w->CDetalle->post();
    EXPECT_EQ(l(w, "CPRD_ITEM").asInt(), 1);

    // Quantity 0 vanishes without a word; an unknown code is cleared.
    const qsizetype vistos = guion.shown().size();
    escriba_linea(w, "1001", "0");
    // In the capture a refused post of quantity 0 also drops the line, leaving one row and no
    // dialog. The consultation treats the same quantity differently: it tells the user and keeps
    // the line.
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(guion.shown().size(), vistos);
    w->CDetalle->append();
    l(w, "CPRD_CODBAR") = "NO'EXISTE";
    EXPECT_TRUE(l(w, "CPRD_CODBAR").asString().isEmpty());
    EXPECT_TRUE(l(w, "ARTI_COD").asString().isEmpty());
    w->CDetalle->cancel();
}

// The short description box is filled only under the setting that shows it in place of
// the description: a line's article puts it there, a new line or quotation empties it.
TEST_F(CotizacionTest, ShortDescriptionBoxFollowsTheLineOnlyUnderItsSetting) {
    db.exec("update articulo set arti_descorta = 'CORTA 1001' where arti_cod = '1001'");
    for (const char* valor : {"SI", "NO"}) {
        ajuste("FACTURACION", "ARTICULOS",
               "USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y DOCUMENTOS DE VENTA", QString::fromLatin1(valor));
        const bool corta = QLatin1String(valor) == QLatin1String("SI");
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        // isVisibleTo asks whether the box would show if its window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_EQ(w->Descorta->isVisibleTo(w), corta) << valor;
        linea(w, "1001", "1");
        EXPECT_EQ(w->Descorta->text(), corta ? "CORTA 1001" : "") << valor;
        w->CDetalle->append();
        EXPECT_TRUE(w->Descorta->text().isEmpty()) << valor;
        w->CDetalle->cancel();
        // Moving back to a stored line must fill the box again, not just typing the article.
        w->CDetalle->first();
        EXPECT_EQ(w->Descorta->text(), corta ? "CORTA 1001" : "") << valor;
        w->done(kit::Cancelled);
    }
}

TEST_F(CotizacionTest, TaxesIncludedConversionRoundingAndFooterDiscount) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "COPR_IMPTOS") = "N";
    linea(w, "1001", "1", nullptr, "100");
    h(w, "COPR_IMPTOS") = "S";
    // 100 x 1.19 = 119.00. The line's total does not move, since the 19.00 of VAT passes from
    // being added to being contained in the cost; going back to "N" divides it out again.
    EXPECT_EQ(dinero(l(w, "CPRD_PRUNIT")), "119.00");
    EXPECT_EQ(dinero(l(w, "CPRD_IVAMONTO")), "19.00");
    EXPECT_EQ(dinero(h(w, "COPR_TOTAL")), "119.00");
    h(w, "COPR_IMPTOS") = "N";
    EXPECT_EQ(dinero(l(w, "CPRD_PRUNIT")), "100.00");
    // A discount above the goods: told and 0.
    h(w, "COPR_DTOMONTO") = "500";
    EXPECT_EQ(guion.last(), TCotizacionCompra::kDescuentoMayor);
    EXPECT_EQ(dinero(h(w, "COPR_DTOMONTO")), "0.00");
    w->done(kit::Cancelled);

    // Rounding to thousands, halves to the even thousand.
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "3");
    // 125 x 100 is 12,500 and goes down to 12,000; 135 x 100 is 13,500 and goes up to 14,000.
    // Rounding halves upwards would give 13,000 in the first case, which is why both are tried.
    for (auto [cantidad, suma] : {std::pair{"125", "12,000.00"}, std::pair{"135", "14,000.00"}}) {
        w = con_proveedor();
        ASSERT_TRUE(w);
        h(w, "COPR_IMPTOS") = "N";
        linea(w, "1001", cantidad, nullptr, "100", nullptr, "0");
        EXPECT_EQ(w->Subtotal->text(), suma) << cantidad;
        w->done(kit::Cancelled);
    }
    // The setting is a power of ten, and -2 rounds to hundredths. Left at 3, the 900.00 expected
    // below would come out as 1,000.
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "-2");

    // The footer discount as the lines' discounts.
    ajuste("COMPRAS", "COTIZACIONES", "DESCUENTO PIE COTIZACION IGUAL A SUMA DE DESCUENTOS POR ITEM", "SI");
    w = con_proveedor();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DBDtomonto->isReadOnly());
    h(w, "COPR_IMPTOS") = "N";
    // Each line is 10 x 50 = 500 with 10 % off, 50. Two of them give goods of 1,000 before
    // discount, a footer discount of 100 and a total of 900.
    for (int i = 0; i < 2; ++i) linea(w, "1001", "10", nullptr, "50", "10", "0");
    EXPECT_EQ(w->Subtotal->text(), "1,000.00");
    EXPECT_EQ(dinero(h(w, "COPR_DTOMONTO")), "100.00");
    EXPECT_EQ(dinero(h(w, "COPR_TOTAL")), "900.00");
}

TEST_F(CotizacionTest, ConsumptionTaxPerUnitAsPercentageAndAllConsumptionGoods) {
    db.exec("update articulo set arti_consumo = 50 where arti_cod = '1001'");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "COPR_IMPTOS") = "N";
    escriba_linea(w, "1001", "2", "CAJA");
    // The tax is per base unit: 2 boxes x 12 units x 50 = 1200.
    EXPECT_EQ(dinero(l(w, "CPRD_CONSUMO")), "1200.00");
    w->CDetalle->cancel();
    // Goods that are all consumption tax carry no VAT and divide nothing by zero.
    linea(w, "1001", "1", nullptr, "0", nullptr, "0");
    EXPECT_EQ(dinero(l(w, "CPRD_TOTAL")), "50.00");
    // With a cost of 0, the line's 50.00 is all consumption tax. Taking it out leaves nothing to
    // bear VAT, so the typed 7 goes back to 0.
    h(w, "COPR_IVAMONTO") = "7";
    EXPECT_EQ(dinero(h(w, "COPR_IVAMONTO")), "0.00");
    EXPECT_EQ(dinero(h(w, "COPR_TOTAL")), "50.00");
    w->done(kit::Cancelled);

    ajuste("COMPRAS", "FACTURAS", "USAR IMPOCONSUMO COMO PORCENTAJE DE FOMENTO", "SI");
    db.exec("update articulo set arti_consumo = 5 where arti_cod = '1001'");
    w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "COPR_IMPTOS") = "N";
    // The quantity is left out here and typed after the cost, so that its change is what
    // recalculates the tax: 5 % of 2 x 100 is 10.00.
    escriba_linea(w, "1001", nullptr, nullptr, "100");
    l(w, "CPRD_CANT") = "2";
    EXPECT_EQ(dinero(l(w, "CPRD_CONSUMO")), "10.00");
}

TEST_F(CotizacionTest, SimplifiedRegimeVatFollowsTheGoodsAtEntry) {
    ajuste("COMPRAS", "FACTURAS", "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO", "50");
    db.exec("update proveedores set prov_simplificado = 'S', prov_rtftebase = 150 where terc_nit = '900123456'");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "COPR_IMPTOS") = "N";
    // Each line looks at the goods entered before it: 0, 100 and 200 against a base of 150. Only
    // the third finds the base reached and gets 19.00 less the 50 % withheld, 9.50; the first two
    // are not recalculated.
    for (int i = 0; i < 3; ++i) linea(w, "1001", "1", nullptr, "100");
    QStringList iva;
    // Reads each row by position, without moving the current line.
    for (int i = 0; i < 3; ++i) iva << w->CDetalle->value(i, l(w, "CPRD_IVAMONTO").index()).toDecimal().toString(2);
    EXPECT_EQ(iva, (QStringList{"0.00", "0.00", "9.50"}));
}

// ---------------------------------------------------------------- capture: save and cancel

TEST_F(CotizacionTest, SavedQuotationPrintsAdvancesTheSeriesAndWritesTheSupplierCost) {
    Ventana impresion("Tfimprcotizaci", [] { return kit::take(fdmcmp->id_cotizacion_impr); }, ventanas::Modo::Modal);
    // Closes the modal print window as soon as it shows; otherwise the save would wait on it and
    // F2 would not return.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Kept as the text of an untouched footer, to compare with the one shown after the save.
    const QString vacio_subtotal = w->Subtotal->text();
    grabe(w);
    EXPECT_EQ(guion.texts(), QStringList{Tfcoticomp::kSinLineas});
    ASSERT_EQ(texto(w, "COPR_ACTCOSPROV"), "S");
    h(w, "COPR_IMPTOS") = "N";
    const QString numero = texto(w, "COPR_NUMERO");
    linea(w, "1001", "2", "CAJA", "144");
    grabe(w);
    // Prefix DEMO is left out so that only quotations made by the test itself are found.
    const QString id = uno("select copr_id from cotizacion_proveedor where pref_pre <> 'DEMO' and copr_numero = ?", {numero});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, "0");
    EXPECT_EQ(impresion.visto, id);
    EXPECT_EQ(uno("select count(*) from cotizaciones_proveedor_det where copr_id = ?", {id.toInt()}), "1");
    EXPECT_EQ(uno("select pref_actual from prefijos where tido_cod = 25 and pref_pre = '0000'"), siguiente(numero));
    // The box of 12 at 144.00: 12.00 a base unit, in place of the 10.00 the supplier had.
    EXPECT_EQ(db.scalar("select costo from costo_proveedor('900123456', '1001', current_date)").toDecimal().toString(2),
              "12.00");
    // The window stays open after the save and begins another quotation, back at id 0 and with no
    // lines.
    EXPECT_EQ(h(w, "COPR_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(texto(w, "COPR_NUMERO"), siguiente(numero));
    // The next quotation's footer starts at zero, not empty and not the saved one's.
    for (const char* c : {"COPR_TOTAL", "COPR_IVAMONTO", "COPR_DTOMONTO"}) {
        EXPECT_FALSE(h(w, c).isNull()) << c;
        EXPECT_EQ(dinero(h(w, c)), "0.00") << c;
    }
    EXPECT_EQ(w->Subtotal->text(), vacio_subtotal);
    // And the editors show it, not the saved one.
    EXPECT_EQ(w->numero->text(), siguiente(numero));
    EXPECT_TRUE(w->Nit->text().isEmpty());
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(w->DBTotal->text(), h(w, "COPR_TOTAL").displayText());
    EXPECT_EQ(w->DBIva->text(), h(w, "COPR_IVAMONTO").displayText());
}

// Each new quotation reads the series again: one added meanwhile is offered, the series in
// use stays chosen.
TEST_F(CotizacionTest, TheNextQuotationOffersTheSeriesAsTheyAreNow) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const int antes = w->LoPre->count();
    EXPECT_EQ(w->LoPre->findText("Q777"), -1);
    linea(w, "1001", "1");
    // Inserted while the window is open, so it can appear in the list only if the series are read
    // again for the next quotation.
    db.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto, pref_actual) "
            "values (25, 'Q777', 'S', 'N', '000001')");
    grabe(w);
    // Id 0 proves that the save went through and a new quotation began; without that, the checks
    // below would say nothing about the reload.
    ASSERT_EQ(h(w, "COPR_ID").asInt(), 0);
    EXPECT_EQ(w->LoPre->count(), antes + 1);
    EXPECT_NE(w->LoPre->findText("Q777"), -1);
    EXPECT_EQ(w->LoPre->currentText(), "0000");
    EXPECT_EQ(texto(w, "PREF_PRE"), "0000");
}

TEST_F(CotizacionTest, RefusedWriteKeepsTheQuotationAndItsIdForTheNextF2) {
    {
        // The trigger is created through a separate connection, released at the end of the block
        // before the window opens.
        auto dueno = s.layout.attachCompany();
        // The trigger empties the line's warehouse, which makes the insert fail, but only while a
        // FALLA row exists. Deleting that row repairs the write without changing the schema under
        // an open window.
        dueno->exec("create trigger t_prueba for cotizaciones_proveedor_det before insert as begin "
                    "if (exists(select 1 from configuracion where conf_propiedad = 'FALLA')) "
                    "then new.bode_cod = null; end");
    }
    ajuste("PRUEBA", "PRUEBA", "FALLA", "SI");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "COPR_NUMERO");
    linea(w, "1001", "1");
    grabe(w);
    // The id was already given when the line was refused, and the quotation keeps it: the second
    // F2 must store under this same id.
    const int id = int(h(w, "COPR_ID").asInt());
    EXPECT_NE(id, 0);
    EXPECT_FALSE(guion.texts().isEmpty());
    // The header was written before the lines failed, so finding none shows that the whole save
    // was undone.
    EXPECT_EQ(uno("select count(*) from cotizacion_proveedor where pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    // The editors follow the quotation again after the refused save.
    h(w, "COPR_VALIDEZ") = 20;
    EXPECT_EQ(w->EValidez->text(), "20");
    db.exec("delete from configuracion where conf_propiedad = 'FALLA'");
    grabe(w);
    EXPECT_EQ(uno("select copr_numero from cotizacion_proveedor where copr_id = ?", {id}), numero);
    EXPECT_EQ(uno("select count(*) from cotizaciones_proveedor_det where copr_id = ?", {id}), "1");

    // A manual number another user stored meanwhile: the duplicate told at F2, kept on screen.
    const QString otro = texto(w, "COPR_NUMERO");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    // The negative id keeps this row apart from the ids the save hands out, so what clashes is the
    // number and not the key.
    guarde(-3, otro.toLatin1().constData(), 1);
    const qsizetype vistos = guion.shown().size();
    grabe(w);
    EXPECT_GT(guion.shown().size(), vistos);
    EXPECT_NE(h(w, "COPR_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(CotizacionTest, NonNumericValidityOrFooterIsRefusedAndNothingIsLost) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    linea(w, "1001", "1");
    for (QLineEdit* caja : {w->EValidez, w->DBAdicional}) {
        // setText changes just the box, so the bad text is still waiting there when F2 arrives.
        // The key goes to the box itself, and the save has to deal with its text first.
        caja->setText("1'x");
        tecla(caja, Qt::Key_F2);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error) << caja->objectName().toStdString();
        EXPECT_EQ(caja->text(), "1'x");
        // A valid value goes back in, or the next box's refusal could come from this one's text.
        caja->setText(caja == w->EValidez ? "15" : "0");
    }
    EXPECT_EQ(h(w, "COPR_VALIDEZ").asInt(), 15);
    EXPECT_EQ(uno("select count(*) from cotizacion_proveedor where pref_pre <> 'DEMO'"), "0");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(CotizacionTest, EscClosesAnEmptyQuotationAtOnceAndAsksWithLines) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    // Closing may delete the window or just hide it, and either counts as closed.
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_TRUE(guion.texts().isEmpty());

    w = con_proveedor();
    ASSERT_TRUE(w);
    linea(w, "1001", "1");
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_EQ(guion.last(), "Si cancela ahora perderá los datos no grabados, continuar?");
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

// ---------------------------------------------------------------- consultation

TEST_F(CotizacionTest, ConsultationRefusesWithoutTheRightAndAnUnknownId) {
    guarde(9, "000090", 1);
    solo_derecho(50);
    EXPECT_TRUE(consulte(9).isNull());
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    // The id is emptied on a refusal too, so it cannot reach the next consultation opened.
    EXPECT_TRUE(fdmfact->id_cotizacion.isEmpty());
    solo_derecho(51);
    EXPECT_TRUE(consulte(404).isNull());
    EXPECT_EQ(guion.last(), Tfconscoticomp::kNoEncontrada);
    // Set directly because consulte takes a number; text that is not an id gets the same answer as
    // an id that does not exist.
    fdmfact->id_cotizacion = "x'1";
    EXPECT_TRUE(abra(s, new Tfconscoticomp).isNull());
    EXPECT_EQ(guion.last(), Tfconscoticomp::kNoEncontrada);
    auto w = consulte(9);
    ASSERT_TRUE(w);
    EXPECT_TRUE(fdmfact->id_cotizacion.isEmpty());
}

TEST_F(CotizacionTest, ConsultationWithoutModificationPrintsAndWritesNothing) {
    guarde(9, "000090", 2);
    db.exec("update cotizacion_proveedor set copr_anulado = 'S' where copr_id = 9");
    db.exec("update auditoria set audi_razon = 'Precio vencido' where tido_cod = 25 and audi_iddoc = 9 and audi_oper = 'A'");
    // The update above would pass silently with no row to change, so this confirms that annulling
    // left exactly one audit entry to carry the reason.
    ASSERT_EQ(uno("select count(*) from auditoria where tido_cod = 25 and audi_iddoc = 9 and audi_oper = 'A'"), "1");
    Ventana impresion("Tfimprcotizaci", [] { return kit::take(fdmcmp->id_cotizacion_impr); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = consulte(9);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->modificable());
    EXPECT_TRUE(w->DBGridEh1->isReadOnly());
    EXPECT_FALSE(w->SpeedButton7->isVisibleTo(w));
    EXPECT_TRUE(w->SpeedButton5->isVisibleTo(w));
    EXPECT_TRUE(w->anulado->isVisibleTo(w));
    EXPECT_TRUE(w->Label40->text().startsWith("Precio vencido. Anulado por:")) << w->Label40->text().toStdString();
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "cotcompra0000000090");
    // "Consumo" is entered on "I.V.A.".
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, 8));
    // Lets pending events run so that the jump from column 8 back to 7 has happened before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->DBGridEh1->currentIndex().column(), 7);
    // The field accepts the change even in this mode; what is tested is that F2 prints without
    // storing it, so 15 and OTRO remain.
    h(w, "COPR_VALIDEZ") = "30";
    grabe(w);
    EXPECT_EQ(impresion.visto, "9");
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(uno("select copr_validez || ':' || copr_usuario from cotizacion_proveedor where copr_id = 9"), "15:OTRO");
}

TEST_F(CotizacionTest, ConsultationWithModificationSavesTheUserThenPrintsAndCloses) {
    ajuste("COMPRAS", "COTIZACIONES", "PERMITIR MODIFICAR COTIZACIONES PREVIAMENTE REGISTRADAS", "SI");
    guarde(9, "000090", 7);
    Ventana impresion("Tfimprcotizaci", [] { return kit::take(fdmcmp->id_cotizacion_impr); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });

    // Esc after changing the discount: nothing stored.
    auto w = consulte(9);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Subtotal->text(), "140.00");
    // 10 % of the seven lines' 140.00 is 14.00.
    h(w, "COPR_DTOPORC") = "10";
    EXPECT_EQ(dinero(h(w, "COPR_DTOMONTO")), "14.00");
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // Unlike the capture with lines, the consultation drops the change without asking.
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select copr_dtoporc from cotizacion_proveedor where copr_id = 9"), "0");

    w = consulte(9);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->modificable());
    EXPECT_FALSE(w->DBGridEh1->isReadOnly());
    // A new line after item 7 is 8; the unit's cost is the supplier's by the factor, no VAT
    // added although the costs include it; a quantity of 0 is refused and the line stays.
    escriba_linea(w, "1001", "0", "CAJA");
    EXPECT_EQ(l(w, "CPRD_ITEM").asInt(), 8);
    EXPECT_EQ(dinero(l(w, "CPRD_PRUNIT")), "120.00");
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), TCotizacionCompra::kCantidadCero);
    EXPECT_TRUE(w->CDetalle->isEditing());
    // The refused line is still being edited, so correcting the quantity is enough to post it.
    l(w, "CPRD_CANT") = "1";
    w->CDetalle->post();
    grabe(w);
    EXPECT_EQ(impresion.visto, "9");
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(uno("select copr_usuario from cotizacion_proveedor where copr_id = 9"), s.dm->usuario);
    EXPECT_EQ(uno("select count(*) || ':' || max(cprd_item) from cotizaciones_proveedor_det where copr_id = 9"), "8:8");
    // One box at 120.00 and no VAT on top.
    EXPECT_EQ(uno("select cprd_total from cotizaciones_proveedor_det where copr_id = 9 and cprd_item = 8"), "120");
}

} // namespace
