// The article data module's services on a running session (data modules and main window
// on a copy of the test company database), with the dialogs scripted: validation, units,
// lots, stock checks, weight and volume, taxes and the small lookups.

#include "../shell/sesion.h"

#include "masterdata/fdmart.h"
#include "platform/kit/statusbar.h"
#include "shell/fdm.h"
#include "shell/principal.h"

using namespace shelltest;

namespace {

// Runs the article data module's services against a live session: the articles are inserted by
// SQL, a service is called, and its outcome is read from the return value, from the fields of an
// in-memory document line, from the boxes the script recorded or from the status bar. Boxes and
// bar are separate channels, and a bar text is cleared with expire before the next check. Stock
// comes from movement rows, so tests set it by inserting movements dated yesterday. Settings are
// written to the configuration table and must be reloaded before a service sees them.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// Taken once at start-up, so that alerts, lots and movements are all placed relative to the same
// day.
const QDate kHoy = QDate::currentDate();

struct FdmArtTest : ::testing::Test {
    Sesion s;
    Guion guion;
    // The references below are bound when the fixture is built. Members are initialised in the
    // order of their declaration, so the session has to stay above them for the data modules to
    // exist by then.
    TfdmArt& art = *fdmArt;
    fb::Database& db = s.dm->Velmora;
    // Stands for a document line: the services read and write its fields, and no table lies behind
    // it.
    ds::ClientDataset linea{nullptr, QStringLiteral("CLinea")};
    // Raised for each movement, so that several movements of one article in one warehouse get
    // different document references.
    int documento = 0;

    void SetUp() override {
        // The two families differ in the exemption flag, which the tax test combines with a flag
        // on the document's prefix.
        sql("insert into familia_inventario (fain_cod, fain_nom, fain_dec1818) values ('F1', 'Exenta', 'S')");
        sql("insert into familia_inventario (fain_cod, fain_nom, fain_dec1818) values ('F2', 'Gravada', 'N')");
        sql("insert into grupo_inventario (fain_cod, grin_cod, grin_nom) values ('F2', 'G2', 'Tornillos')");
        sql("insert into articulo (arti_cod, arti_des, arti_descorta, arti_desvar, arti_unidad, fain_cod, grin_cod, "
            "taiv_cod, arti_consumo, arti_porcaran, arti_exist, arti_dtomax, arti_peso, arti_ancho, arti_largo, arti_alto) "
            "values ('A1', 'Tornillo', 'Torn', 'S', 'UND', 'F2', 'G2', 1, 50, 7.5, 'B', 0, 500, 10, 20, 30)");
        // A2 has gaps on purpose: no group, no length, no short description and no barcode, so the
        // lookups and the volume meet their empty case.
        sql("insert into articulo (arti_cod, arti_des, arti_desvar, arti_unidad, fain_cod, esar_cod, taiv_cod, "
            "arti_exist, arti_dtomax, arti_peso, arti_ancho, arti_alto) "
            "values ('A2', 'Jabón', 'N', 'UND', 'F1', 'N', 2, 'B', 15, 500, 10, 30)");
        // L1 differs from the others in ARTI_EXIST 'L', and validation answers true for it.
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist) values ('L1', 'Vacuna', 'DOSIS', 0, 'L')");
        sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
            "values ('A1', 'CAJA', 12, 12, 'S')");
        // An inactive unit: its factor can still be looked up, but it is neither offered in the
        // list nor accepted as a line's unit.
        sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa) "
            "values ('A1', 'PAQ', 6, 6, 'N')");
        // The higher barcode is inserted before the lower one, so a lookup of the lowest cannot
        // pass merely by taking the first row.
        sql("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) values ('77009', 'A1', 'Tornillo suelto', 'UND')");
        sql("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) values ('77001', 'A1', 'Tornillo caja x 12', 'CAJA')");

        for (const char* f : {"CODIGO", "DESCRIPCION", "UNIDAD", "LOTE"})
            linea.addField(QString::fromLatin1(f), ds::FieldType::Text, 60);
        for (const char* f : {"CANTIDAD", "IVA", "CONSUMO", "ARANCEL", "PESO", "VOLUMEN"})
            linea.addDecimalField(QString::fromLatin1(f), 4);
        linea.createDataSet();
        // The appended row stays open for editing, so the tests and the services can assign its
        // fields without a further call.
        linea.append();
    }

    void sql(const char* texto, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(texto), p); }
    ds::Field& campo(const char* nombre) { return linea.field(QString::fromLatin1(nombre)); }
    QString valor(const char* nombre) { return campo(nombre).asString(); }
    // Updates the setting or adds it, matched by module, category and property, and then reloads
    // the configuration. Without the reload the services would go on using the values read
    // earlier.
    void ponga(const char* modulo, const char* categoria, const char* propiedad, const QString& v) {
        db.exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                               "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)"),
                {QString::fromLatin1(modulo), QString::fromLatin1(categoria), QString::fromLatin1(propiedad), v});
        s.dm->cargue_configuracion();
    }
    void existencias(const char* propiedad, const QString& v) { ponga("INVENTARIO", "EXISTENCIAS", propiedad, v); }
    // Adds stock to a warehouse. An empty value for the lot is stored as NULL, which is stock
    // without a lot; the date is yesterday, so the movement already counts for a line of today.
    void mov(const char* articulo, const char* bodega, const fb::Value& lote, const char* cantidad) {
        db.exec(QStringLiteral("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_lote, mvar_fecha, "
                               "mvar_tipodoc, mvar_idref, mvar_item, mvar_cant) values (0, ?, ?, ?, ?, 11, ?, 1, ?)"),
                {QString::fromLatin1(articulo), QString::fromLatin1(bodega), lote, kHoy.addDays(-1), ++documento,
                 D(cantidad)});
    }
    kit::StatusBar& barra() { return *s.principal->StatusBar1; }
    // Boxes shown since `desde` boxes had been shown.
    QStringList cajas(qsizetype desde) { return guion.texts().mid(desde); }
};

TEST_F(FdmArtTest, ValidationFillsTheLineOrLeavesItAlone) {
    struct Caso {
        const char *codigo, *des, *unidad;            // typed
        bool resultado;
        const char *art_, *des_, *unidad_, *caja;    // after; caja: box shown ("" none)
    };
    const QString largo(20, u'7');
    // Only blank fields are filled: barcode 77001 gives A1 with its own text and CAJA, but a typed
    // "Mi texto" or PAQ stays. The result does not say whether the code was found: A1 answers
    // false and L1 true. A failed search shows in the box and in CODIGO keeping "previo", and an
    // empty code does the same without a box. The quote in X'Y has to be searched for as plain
    // text.
    for (const Caso& c : {
             Caso{"77001", "", "", false, "A1", "Tornillo caja x 12", "CAJA", ""},
             Caso{"77001", "Mi texto", "", false, "A1", "Mi texto", "CAJA", ""},
             Caso{"A1", "", "PAQ", false, "A1", "Tornillo", "PAQ", ""},
             Caso{"L1", "", "", true, "L1", "Vacuna", "DOSIS", ""},
             Caso{"XX", "algo", "UND", false, "previo", "algo", "UND", "Código no encontrado"},
             Caso{"X'Y", "", "", false, "previo", "", "", "Código no encontrado"},
             Caso{"", "", "", false, "previo", "", "", ""},
         }) {
        // Both variants have to agree on every case. The fields are set again for each one,
        // because the first call may have filled blanks that the second must find blank.
        for (bool v : {false, true}) {
            campo("CODIGO") = "previo";
            campo("DESCRIPCION") = QString::fromUtf8(c.des);
            campo("UNIDAD") = QString::fromLatin1(c.unidad);
            // Remembers how many boxes there were, so that only those of this call are compared.
            const qsizetype n = guion.shown().size();
            const QString codigo = QString::fromUtf8(c.codigo);
            const bool r = v ? art.valide_articulov(codigo, campo("CODIGO"), campo("DESCRIPCION"), campo("UNIDAD"))
                             : art.valide_articulo(codigo, campo("CODIGO"), campo("DESCRIPCION"), campo("UNIDAD"));
            EXPECT_EQ(r, c.resultado) << c.codigo;
            EXPECT_EQ(valor("CODIGO"), QString::fromLatin1(c.art_)) << c.codigo;
            EXPECT_EQ(valor("DESCRIPCION"), QString::fromUtf8(c.des_)) << c.codigo;
            EXPECT_EQ(valor("UNIDAD"), QString::fromLatin1(c.unidad_)) << c.codigo;
            EXPECT_EQ(cajas(n), *c.caja ? QStringList{QString::fromUtf8(c.caja)} : QStringList{}) << c.codigo;
        }
    }
    // A code longer than any article code or barcode is simply not found.
    campo("CODIGO") = "previo";
    EXPECT_FALSE(art.valide_articulo(largo, campo("CODIGO"), campo("DESCRIPCION"), campo("UNIDAD")));
    EXPECT_EQ(guion.last(), QStringLiteral("Código no encontrado"));
    EXPECT_EQ(valor("CODIGO"), QStringLiteral("previo"));

    const qsizetype n = guion.shown().size();
    // Barcodes count as existing articles too, and unlike validation this check shows no box for
    // an unknown or empty code.
    EXPECT_TRUE(art.existe_articulo("77001"));
    EXPECT_TRUE(art.existe_articulo("A2"));
    EXPECT_FALSE(art.existe_articulo("XX"));
    EXPECT_FALSE(art.existe_articulo(""));
    EXPECT_EQ(cajas(n), QStringList{});
}

TEST_F(FdmArtTest, ValidationShowsTheAlertOfToday) {
    // Item 2 is inserted before item 1 and both apply today, so the alert shown is the one with
    // the lowest item and not the first one stored.
    sql("insert into articulo_alertas (arti_cod, arti_item, aral_mensaje, aral_fechaini, aral_fechafin) values ('A1', 2, 'Segunda', ?, ?)",
        {kHoy.addDays(-1), kHoy.addDays(1)});
    sql("insert into articulo_alertas (arti_cod, arti_item, aral_mensaje, aral_fechaini, aral_fechafin) values ('A1', 1, 'Revisar empaque', ?, ?)",
        {kHoy, kHoy});
    sql("insert into articulo_alertas (arti_cod, arti_item, aral_mensaje, aral_fechaini, aral_fechafin) values ('A2', 1, 'Vencida', ?, ?)",
        {kHoy.addDays(-10), kHoy.addDays(-1)});
    // The bar has to start idle, otherwise a text left from opening the session could be taken for
    // an alert.
    ASSERT_EQ(barra().state(), kit::StatusBar::State::Idle);
    // By barcode: the alert of the article it names.
    EXPECT_FALSE(art.valide_articulo("77001", campo("CODIGO"), campo("DESCRIPCION"), campo("UNIDAD")));
    EXPECT_EQ(barra().text(), QStringLiteral("RECORDAR: Revisar empaque"));
    barra().expire();
    // Tomorrow the first alert is over and the second is on its last day. The first one starts and
    // ends today and was shown, so both end dates are part of the period.
    art.mostrar_alerta_articulo("A1", kHoy.addDays(1));
    EXPECT_EQ(barra().text(), QStringLiteral("RECORDAR: Segunda"));
    barra().expire();
    campo("CODIGO") = "";
    EXPECT_FALSE(art.valide_articulo("A2", campo("CODIGO"), campo("DESCRIPCION"), campo("UNIDAD")));
    // The article is found and filled in, but its only alert ended yesterday, so the bar stays
    // idle.
    EXPECT_EQ(barra().state(), kit::StatusBar::State::Idle);
    EXPECT_EQ(valor("CODIGO"), QStringLiteral("A2"));
}

TEST_F(FdmArtTest, UnitsAndFactors) {
    // An empty argument answers 1 without touching the database.
    art.CFactor->setDatabase(nullptr);
    EXPECT_EQ(art.factor_unidad("A1", ""), Decimal(1));
    EXPECT_EQ(art.factor_unidad("", "CAJA"), Decimal(1));
    // The query needs its connection back before the factors below, which do read the database.
    art.CFactor->setDatabase(&db);
    struct Caso { const char *art_, *unidad; Decimal factor; };
    // An unknown unit or an unknown article answers 1 just like the base unit, so a factor of 1
    // does not prove that the unit exists. The inactive PAQ still gives 6.
    for (const Caso& c : {Caso{"A1", "CAJA", Decimal(12)}, Caso{"A1", "UND", Decimal(1)}, Caso{"A1", "PAQ", Decimal(6)},
                          Caso{"A1", "XX", Decimal(1)}, Caso{"ZZ", "CAJA", Decimal(1)}, Caso{"A1", "UNIDADESX", Decimal(1)}})
        EXPECT_EQ(art.factor_unidad(c.art_, c.unidad), c.factor) << c.art_ << " " << c.unidad;

    // The old entry shows that the list is replaced and not added to. The base unit comes first,
    // and an unknown article leaves the list empty.
    QStringList lista{"viejo"};
    art.lista_unidades("A1", lista);
    EXPECT_EQ(lista, (QStringList{"UND", "CAJA"}));   // the inactive PAQ is not offered
    art.lista_unidades("ZZ", lista);
    EXPECT_EQ(lista, QStringList{});

    struct Unidad { const char *art_, *antes, *despues; };
    // Only the base unit and active units pass, and case matters: "caja" and the inactive PAQ both
    // become UND. With an empty unit, an empty article or an unknown one there is nothing to
    // correct and the field is left alone.
    for (const Unidad& c : {Unidad{"A1", "caja", "UND"}, Unidad{"A1", "CAJA", "CAJA"}, Unidad{"A1", "PAQ", "UND"},
                            Unidad{"A1", "", ""}, Unidad{"", "caja", "caja"}, Unidad{"ZZ", "CAJA", "CAJA"}}) {
        campo("UNIDAD") = QString::fromLatin1(c.antes);
        art.valide_unidad(c.art_, campo("UNIDAD"));
        EXPECT_EQ(valor("UNIDAD"), QString::fromLatin1(c.despues)) << c.art_ << " " << c.antes;
    }
}

TEST_F(FdmArtTest, LotForAnExit) {
    const QString advertencia = QStringLiteral("Advertencia: La existencia de cualquier lote de A1 en Bod: 01 es "
                                               "insuficiente. Se suguiere la cantidad máxima disponible.");
    // The starting text shows that the lot is overwritten with an empty one when nothing is found,
    // rather than left as it was.
    QString lote = QStringLiteral("previo");
    // No lot at all: the warning, then the box; lot "" and quantity 0.
    campo("CANTIDAD") = D("5");
    art.seleccione_lote("A1", "01", campo("CANTIDAD"), "CAJA", lote);
    EXPECT_EQ(barra().text(), advertencia);
    EXPECT_EQ(guion.texts(), QStringList{"No hay ningún lote para el artículo A1 en la bod. 01 con cantidad >= 5"});
    EXPECT_EQ(lote, QString());
    EXPECT_EQ(campo("CANTIDAD").asDecimal(), Decimal(0));
    barra().expire();

    // One lot of 24 units: 5 boxes (60) do not fit, so it is taken with 2 boxes.
    sql("insert into lotes (arti_cod, lote_nro, lote_vence) values ('A1', 'L24', ?)", {kHoy.addYears(1)});
    // The lot's row holds only its expiry; its 24 units come from this movement, which carries the
    // lot number.
    mov("A1", "01", QStringLiteral("L24"), "24");
    campo("CANTIDAD") = D("5");
    art.seleccione_lote("A1", "01", campo("CANTIDAD"), "CAJA", lote);
    EXPECT_EQ(lote, QStringLiteral("L24"));
    EXPECT_EQ(campo("CANTIDAD").asDecimal(), Decimal(2));
    EXPECT_EQ(barra().text(), advertencia);
    // Still the one box from before: when some lot can be taken, the shortfall is told in the
    // status bar and corrected in the quantity, without stopping the user.
    EXPECT_EQ(guion.shown().size(), 1);
    barra().expire();

    // Two lots that cover it: the earlier expiry, quantity untouched, no warning.
    sql("insert into lotes (arti_cod, lote_nro, lote_vence) values ('A1', 'TARDE', ?)", {kHoy.addYears(3)});
    sql("insert into lotes (arti_cod, lote_nro, lote_vence) values ('A1', 'PRONTO', ?)", {kHoy.addYears(2)});
    // Five boxes are 60 units, which both of these lots cover. L24 expires before either but holds
    // only 24, so it is passed over. TARDE is stored first, so the order of insertion cannot
    // explain the choice of PRONTO.
    mov("A1", "01", QStringLiteral("TARDE"), "100");
    mov("A1", "01", QStringLiteral("PRONTO"), "100");
    campo("CANTIDAD") = D("5");
    art.seleccione_lote("A1", "01", campo("CANTIDAD"), "CAJA", lote);
    EXPECT_EQ(lote, QStringLiteral("PRONTO"));
    EXPECT_EQ(campo("CANTIDAD").asDecimal(), Decimal(5));
    EXPECT_EQ(barra().state(), kit::StatusBar::State::Idle);

    QStringList lista;
    // The quantity is given here in base units, 60 for the five boxes. L24 is left out because it
    // is too small, and the others are ordered by expiry.
    art.lista_lotes("A1", "01", D("60"), lista);
    EXPECT_EQ(lista, (QStringList{"PRONTO", "TARDE"}));
    EXPECT_EQ(art.saldo_lote("A1", "01", "L24"), Decimal(24));
    // An empty lot number answers 0, although the warehouse does hold stock of the article.
    EXPECT_EQ(art.saldo_lote("A1", "01", ""), Decimal(0));
    EXPECT_TRUE(art.bodega_lote("02"));
    EXPECT_FALSE(art.bodega_lote("01"));
    EXPECT_FALSE(art.bodega_lote("99"));
    EXPECT_EQ(guion.shown().size(), 1);
}

TEST_F(FdmArtTest, StockPolicies) {
    struct Caso {
        const char* nombre;
        const char *stock, *cantidad, *unidad;
        const char *insuficiente, *reservada, *minimo_setting;
        bool reservas;
        const char* minimo;            // ARTI_MIN in base units
        // True lets the line go on, with or without a warning, and false refuses it, whatever the
        // name of the service suggests.
        bool resultado;
        const char *caja, *barra_;     // "" none
    };
    // The checks run in order: stock, reservations, minimum. AVISAR warns in the bar and passes,
    // AVISARG shows a box and passes, PROHIBIR shows a box and refuses, and each of them ends the
    // matter there. That is why the first cases pair the stock policy with a different reservation
    // policy: in "avisar" the result is true although reservations are forbidden.
    for (const Caso& c : {
             Caso{"avisar", "3", "5", "UND", "AVISAR", "PROHIBIR", "SI", true, "0", true, "",
                  "Advertencia: la existencia del artículo A1 es insuficiente en la bodega 01. Disponible: 3.00"},
             Caso{"avisarg", "3", "5", "UND", "AVISARG", "PROHIBIR", "SI", true, "0", true,
                  "la existencia del artículo A1 es insuficiente en la bodega 01\rDisponible: 3.00", ""},
             Caso{"prohibir", "3", "5", "UND", "PROHIBIR", "AVISAR", "SI", true, "0", false,
                  "la existencia del artículo A1 es insuficiente en la bodega 01\rDisponible: 3.00", ""},
             // Any other policy goes on to the reservations (none counted here) and the minimum.
             Caso{"vacio sigue", "3", "5", "UND", "", "PROHIBIR", "SI", false, "0", true, "", ""},
             Caso{"vacio reservas", "3", "5", "UND", "", "PROHIBIR", "SI", true, "0", false,
                  "La existencia del artículo A1 está reservada.\rDisponible: 3.00", ""},
             Caso{"miles", "1234.5", "2000", "UND", "AVISAR", "PROHIBIR", "SI", true, "0", true, "",
                  "Advertencia: la existencia del artículo A1 es insuficiente en la bodega 01. Disponible: 1,234.50"},
             Caso{"bajo minimo", "10", "5", "UND", "PROHIBIR", "PROHIBIR", "SI", false, "6", true, "",
                  "Advertencia: La existencia quedará bajo el mínimo."},
             Caso{"minimo sin aviso", "10", "5", "UND", "PROHIBIR", "PROHIBIR", "NO", false, "6", true, "", ""},
             Caso{"sobre minimo", "10", "4", "UND", "PROHIBIR", "PROHIBIR", "SI", false, "6", true, "", ""},
             // 10 boxes less 5 leave 60 units, above a minimum of 24 units.
             Caso{"minimo en cajas", "120", "5", "CAJA", "PROHIBIR", "PROHIBIR", "SI", false, "24", true, "", ""},
             Caso{"cajas bajo minimo", "120", "9", "CAJA", "PROHIBIR", "PROHIBIR", "SI", false, "24", true, "",
                  "Advertencia: La existencia quedará bajo el mínimo."},
         }) {
        SCOPED_TRACE(c.nombre);
        // Each case starts without movements, so its stock is exactly the number in its row and
        // nothing adds up from one case to the next.
        sql("delete from movimiento_articulo");
        mov("A1", "01", {}, c.stock);
        sql("update articulo set arti_min = ? where arti_cod = 'A1'", {D(c.minimo)});
        // All settings are written for each case, because those of the case before are still in
        // the database.
        existencias("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", QString::fromLatin1(c.insuficiente));
        existencias("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", QString::fromLatin1(c.reservada));
        existencias("AVISAR SI EXISTENCIA BAJO MINIMO", QString::fromLatin1(c.minimo_setting));
        // Clears the warning of the case before, so that an expected empty text means this call
        // wrote nothing.
        barra().expire();
        const qsizetype n = guion.shown().size();
        // The minimum is compared with what is left: 10 less 5 leaves 5, below 6, and warns, while
        // 10 less 4 leaves exactly 6 and does not. In boxes, 120 units are 10 boxes; taking 9
        // leaves 12 units, below 24.
        EXPECT_EQ(art.existencia_insuficiente("A1", "01", kHoy, D(c.cantidad), QString::fromLatin1(c.unidad), c.reservas),
                  c.resultado);
        EXPECT_EQ(cajas(n), *c.caja ? QStringList{QString::fromUtf8(c.caja)} : QStringList{});
        EXPECT_EQ(barra().text(), QString::fromUtf8(c.barra_));
    }
}

TEST_F(FdmArtTest, StockChecksThatPassOrNeverHadStock) {
    // With the strictest stock policy set, a check that really ran would refuse and show a box, so
    // the silence below means that the check was skipped.
    existencias("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", "PROHIBIR");
    existencias("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", "AVISAR");
    // No stock kept, assembled on exit, unknown or without warehouse: true, silently.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist) values ('N1', 'Servicio', 'UND', 0, 'N')");
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_exist, arti_ensamble) values ('E1', 'Kit', 'UND', 0, 'B', 'S')");
    for (const char* codigo : {"N1", "E1", "ZZ", ""})
        EXPECT_TRUE(art.existencia_insuficiente(codigo, "01", kHoy, D("5"), "UND", true)) << codigo;
    EXPECT_TRUE(art.existencia_insuficiente("A1", "", kHoy, D("5"), "UND", true));
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_EQ(barra().state(), kit::StatusBar::State::Idle);

    // As the short article dialog creates it (no assembly flag given): checked.
    sql("insert into articulo (arti_cod, arti_des, arti_desvar, arti_tipo, arti_exist, arti_unidad, arti_usuario, taiv_cod) "
        "values ('D1', 'Corto', 'S', 'A', 'B', 'UNIDAD', 'ADMIN', 0)");
    // The line passes even under PROHIBIR: an article without any movement in the warehouse gets
    // its own message and is not judged by the stock policy.
    EXPECT_TRUE(art.existencia_insuficiente("D1", "01", kHoy, D("5"), "UNIDAD", false));
    EXPECT_EQ(guion.texts(), QStringList{"El artículo nunca ha tenido existencia en la bodega."});
    // Never had stock, with reservations counted: on with zero stock to the reservation policy.
    EXPECT_TRUE(art.existencia_insuficiente("D1", "01", kHoy, D("5"), "UNIDAD", true));
    EXPECT_EQ(barra().text(), QStringLiteral("Advertencia: La existencia del artículo D1 está reservada. Disponible: 0.00"));
    // Stock dated after the line's date does not count yet.
    mov("A1", "01", {}, "100");
    // The movement is dated yesterday and the line two days ago, so at the line's date there was
    // no movement yet, although the warehouse holds 100 today.
    EXPECT_TRUE(art.existencia_insuficiente("A1", "01", kHoy.addDays(-2), D("5"), "UND", false));
    EXPECT_EQ(guion.last(), QStringLiteral("El artículo nunca ha tenido existencia en la bodega."));
}

TEST_F(FdmArtTest, ReservedStock) {
    // Two units reserved in every warehouse (the stock reservations of the inventory
    // subsystem replace this procedure's body).
    s.layout.attachCompany()->execRaw(QStringLiteral("CREATE OR ALTER PROCEDURE RESERVADO (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), FECHA DATE) "
                              "RETURNS (CANTIDAD NUMERIC(18,4)) AS BEGIN CANTIDAD = 2; SUSPEND; END"));
    mov("A1", "01", {}, "10");
    existencias("ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", "PROHIBIR");
    existencias("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", "PROHIBIR");
    // The minimum check is switched off so that its warning cannot mix with those of the
    // reservations.
    existencias("AVISAR SI EXISTENCIA BAJO MINIMO", "NO");
    // Of 10 units 2 are reserved, which leaves 8. Nine are refused although the stock itself would
    // cover them, and exactly 8 pass. When reservations are not counted, 9 pass as well.
    EXPECT_FALSE(art.existencia_insuficiente("A1", "01", kHoy, D("9"), "UND", true));
    EXPECT_EQ(guion.texts(), QStringList{"La existencia del artículo A1 está reservada.\rDisponible: 8.00"});
    EXPECT_TRUE(art.existencia_insuficiente("A1", "01", kHoy, D("8"), "UND", true));
    EXPECT_TRUE(art.existencia_insuficiente("A1", "01", kHoy, D("9"), "UND", false));
    existencias("ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", "AVISAR");
    EXPECT_TRUE(art.existencia_insuficiente("A1", "01", kHoy, D("9"), "UND", true));
    EXPECT_EQ(barra().text(), QStringLiteral("Advertencia: La existencia del artículo A1 está reservada. Disponible: 8.00"));
    // The last warning went to the bar, so the only box is still the one of the refusal.
    EXPECT_EQ(guion.shown().size(), 1);
}

TEST_F(FdmArtTest, WeightAndVolume) {
    // The weight is given as an explicit NULL, which has to come out as 0.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) values ('P1', 'Sin datos', 'UND', 0, null)");
    struct Caso { const char *art_, *unidad, *cantidad, *peso, *volumen; };
    for (const Caso& c : {Caso{"A1", "CAJA", "2", "12", "144"},   // 500 g x 24 units; 6 l x 24
                          Caso{"A1", "UND", "1", "0.5", "6"},     // 10 x 20 x 30 cm = 6 l
                          Caso{"A2", "UND", "3", "1.5", "0"},     // no length: no volume
                          Caso{"P1", "UND", "3", "0", "0"},
                          Caso{"ZZ", "UND", "3", "0", "0"}}) {
        // Starting from -1 shows that a 0 is really written when data is missing, and not merely
        // left in the field.
        campo("PESO") = Decimal(-1);
        campo("VOLUMEN") = Decimal(-1);
        // The quantity is first turned into base units, 2 boxes being 24. Grams become kilograms
        // and cubic centimetres become litres, each divided by 1000: 500 x 24 / 1000 = 12.
        art.peso_y_volumen(c.art_, c.unidad, D(c.cantidad), campo("PESO"), campo("VOLUMEN"));
        EXPECT_EQ(campo("PESO").asDecimal(), D(c.peso)) << c.art_ << " " << c.unidad;
        EXPECT_EQ(campo("VOLUMEN").asDecimal(), D(c.volumen)) << c.art_ << " " << c.unidad;
    }
}

TEST_F(FdmArtTest, TaxesAndDiscount) {
    // The exemption needs two flags together, the one of this prefix and the one of the article's
    // family. A2 with DX pays 0, but A2 with another prefix pays its 5 and A1 with DX its 19.
    sql("insert into prefijos (tido_cod, pref_pre, pref_dec1818) values (21, 'DX', 'S')");
    struct Caso { const char *art_, *prefijo; const char *iva, *consumo; };
    // A1: family F2 (no exemption), 19 %, 50. A2: family F1 (exempt), 5 %, no tax.
    for (const Caso& c : {Caso{"A2", "DX", "0", "0"}, Caso{"A2", "0000", "5", "0"}, Caso{"A1", "DX", "19", "50"},
                          Caso{"A1", "0000", "19", "50"}, Caso{"ZZ", "DX", "0", "0"}}) {
        campo("IVA") = Decimal(-1);
        campo("CONSUMO") = Decimal(-1);
        // The 21 is the document type under which the prefix DX was stored above; the prefix is
        // looked up together with it.
        art.imptos_articulov(c.art_, campo("IVA"), c.prefijo, 21, campo("CONSUMO"));
        EXPECT_EQ(campo("IVA").asDecimal(), D(c.iva)) << c.art_ << " " << c.prefijo;
        EXPECT_EQ(campo("CONSUMO").asDecimal(), D(c.consumo)) << c.art_ << " " << c.prefijo;
    }
    // This variant receives no document, so the exemption cannot apply and A2 pays its 5. An
    // unknown article gets 0 in both fields instead of keeping the -1.
    for (const Caso& c : {Caso{"A2", "", "5", "0"}, Caso{"A1", "", "19", "50"}, Caso{"ZZ", "", "0", "0"}}) {
        campo("IVA") = Decimal(-1);
        campo("CONSUMO") = Decimal(-1);
        art.imptos_articulo(c.art_, campo("IVA"), campo("CONSUMO"));
        EXPECT_EQ(campo("IVA").asDecimal(), D(c.iva)) << c.art_;
        EXPECT_EQ(campo("CONSUMO").asDecimal(), D(c.consumo)) << c.art_;
    }
    // The third variant also fills ARANCEL, with the 7.5 stored in ARTI_PORCARAN.
    art.imptos_articuloimp("A1", campo("IVA"), campo("CONSUMO"), campo("ARANCEL"));
    EXPECT_EQ(campo("IVA").asDecimal(), Decimal(19));
    EXPECT_EQ(campo("CONSUMO").asDecimal(), Decimal(50));
    EXPECT_EQ(campo("ARANCEL").asDecimal(), D("7.5"));

    EXPECT_EQ(art.descuento_articulo("A1"), Decimal(100));   // 0 means no limit
    EXPECT_EQ(art.descuento_articulo("A2"), Decimal(15));
    // An unknown article answers the same 100 as an article without a limit.
    EXPECT_EQ(art.descuento_articulo("ZZ"), Decimal(100));
}

TEST_F(FdmArtTest, LookupsAndTheMaximum) {
    // An empty code answers "A" as an active article would, while an unknown one answers an empty
    // text, so the two can be told apart.
    EXPECT_EQ(art.estado_articulo(""), QStringLiteral("A"));
    EXPECT_EQ(art.estado_articulo("A1"), QStringLiteral("A"));
    EXPECT_EQ(art.estado_articulo("A2"), QStringLiteral("N"));
    EXPECT_EQ(art.estado_articulo("ZZ"), QString());
    // Here an empty code answers true and an unknown one false, so a caller must not treat the two
    // alike.
    EXPECT_TRUE(art.descvar_articulo(""));
    EXPECT_TRUE(art.descvar_articulo("A1"));
    EXPECT_FALSE(art.descvar_articulo("A2"));
    EXPECT_FALSE(art.descvar_articulo("ZZ"));
    EXPECT_EQ(art.desc_articulo("A1"), QStringLiteral("Tornillo"));
    EXPECT_EQ(art.desc_articulo("Z'Z"), QString());
    EXPECT_EQ(art.descorta_articulo("A1"), QStringLiteral("Torn"));
    EXPECT_EQ(art.descorta_articulo(""), QString());

    // The reference: the lowest barcode, or the short description by the setting.
    EXPECT_EQ(art.barras_articulo("A1"), QStringLiteral("77001"));
    EXPECT_EQ(art.barras_articulo("A2"), QString());
    // The setting stays on for the rest of the test; the same call that gave a barcode now gives
    // the short description.
    ponga("FACTURACION", "ARTICULOS", "MOSTRAR DESCRIPCION CORTA EN LUGAR DE CODIGO DE BARRAS EN BUSQUEDA DE ARTICULOS", "SI");
    EXPECT_EQ(art.barras_articulo("A1"), QStringLiteral("Torn"));

    sql("insert into bodegas_familia (bode_cod, fain_cod, grin_cod) values ('01', 'F2', 'G2')");
    // The match takes the warehouse together with the article's family and group, so the same
    // article fails for warehouse 02.
    EXPECT_TRUE(art.grupo_bodega("A1", "01"));
    EXPECT_FALSE(art.grupo_bodega("A1", "02"));
    EXPECT_FALSE(art.grupo_bodega("A2", "01"));   // no group
    // This row serves two checks: the stand's code just below and, further down, the maximum of
    // 30.
    sql("insert into stands (arti_cod, stand_bodega, stand_cod, stand_max) values ('A1', '01', 'P-04', 30)");
    EXPECT_EQ(art.stand_articulo("A1", "01"), QStringLiteral("P-04"));
    EXPECT_EQ(art.stand_articulo("A1", "02"), QString());

    EXPECT_FALSE(art.tiene_movimiento("A1"));
    mov("A1", "01", {}, "26");
    EXPECT_TRUE(art.tiene_movimiento("A1"));

    // 26 in stock + 8 goes 4 over the stand's 30.
    art.maximo_articulo("A1", "01", D("8"), kHoy);
    EXPECT_EQ(guion.texts(), QStringList{"El artículo A1 quedará por encima del máximo recomendado en 4 unidades."});
    // 26 plus 4 is exactly 30 and not above it, so there is no box. A zero quantity and an empty
    // article are silent too, which leaves the count at one.
    art.maximo_articulo("A1", "01", D("4"), kHoy);
    art.maximo_articulo("A1", "01", D("0"), kHoy);
    art.maximo_articulo("", "01", D("100"), kHoy);
    art.maximo_articulo("A2", "01", D("100"), kHoy);   // no maximum
    EXPECT_EQ(guion.shown().size(), 1);
}

TEST_F(FdmArtTest, DatasetsOfOtherWindows) {
    // Families with their groups, nested.
    art.TFamilia->open();
    // The groups dataset follows the family's current row, so locating F2 is what brings its
    // single group into TGrupos.
    ASSERT_TRUE(art.TFamilia->locate("FAIN_COD", fb::Value("F2")));
    EXPECT_EQ(art.TGrupos->recordCount(), 1);
    EXPECT_EQ(art.TGrupos->field("GRIN_NOM").asString(), QStringLiteral("Tornillos"));
    art.TFamilia->close();

    // A stand written back through its dataset.
    art.TStands->setParam("ARTI", fb::Value("A1"));
    art.TStands->setParam("BOD", fb::Value("02"));
    art.TStands->open();
    EXPECT_TRUE(art.TStands->isEmpty());
    art.TStands->append();
    art.TStands->field("ARTI_COD") = "A1";
    art.TStands->field("STAND_BODEGA") = "02";
    art.TStands->field("STAND_COD") = "N-01";
    art.TStands->post();
    // The post only kept the row in the dataset; this call writes it. The argument allows no
    // errors and the result is the number that occurred. The lookup below then reads the stored
    // row through its own query.
    EXPECT_EQ(art.TStands->applyUpdates(0), 0);
    art.TStands->close();
    EXPECT_EQ(art.stand_articulo("A1", "02"), QStringLiteral("N-01"));

    // Warehouses with their allowed users; the stock company's queries on Compania2.
    art.TBodega->open();
    ASSERT_TRUE(art.TBodega->locate("BODE_COD", fb::Value("01")));
    // Checked as at least one, since the users come from the test company and not from this test.
    EXPECT_GE(art.TBodegasusuario->recordCount(), 1);
    art.TBodega->close();
    // Only the connection each query is bound to is compared; neither query is run here.
    EXPECT_EQ(art.QExistencia2->database(), &art.Compania2);
    EXPECT_EQ(art.Query2->database(), &art.Compania2);

    art.QArtactivos->open();
    QStringList activos;
    // The codes are gathered first and just two of them are checked, because the test company
    // brings articles of its own.
    for (art.QArtactivos->first(); !art.QArtactivos->eof(); art.QArtactivos->next())
        activos << art.QArtactivos->field("ARTI_COD").asString();
    art.QArtactivos->close();
    EXPECT_TRUE(activos.contains("A1"));
    EXPECT_FALSE(activos.contains("A2"));   // "No Vender"

    art.SIdReplicart->execProc();
    // The number is copied before the second call, which overwrites the same parameter. Each call
    // moves the sequence on by one, so no two calls get the same number.
    const int64_t id = art.SIdReplicart->param("ID").toInt();
    art.SIdReplicart->execProc();
    EXPECT_EQ(art.SIdReplicart->param("ID").toInt(), id + 1);
}

} // namespace
