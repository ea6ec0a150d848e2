// The third-party data module's services on a running session (data modules and main
// window on a copy of the test company database), with the dialogs scripted: the check
// digit, supplier validation with its withholding rates, the supplier and customer
// lookups, the driver lookups, the overdue balance, the datasets of the windows, and the
// foreign-trade module's two lookups.

#include "../shell/sesion.h"

#include "masterdata/fdmter.h"
#include "purchasing/fdmimport.h"
#include "shell/fdm.h"

using namespace shelltest;

namespace {

// The text must be a valid decimal number, because the parse result is dereferenced at once.
// Starting from text keeps a rate such as 0.966 exact, where a double literal would already be
// rounded.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// Taken once, when the program starts. The receivables procedure below compares its date with the
// server's current_date, so the overdue test needs both to fall on the same day.
const QDate kHoy = QDate::currentDate();

// googletest builds a new fixture for each test, so the session, the script and the line are made
// again every time. Member order matters: the session is constructed first, and the references
// after it are bound by dereferencing fdmter and s.dm.
struct FdmterTest : ::testing::Test {
    Sesion s;
    Guion guion;
    Tfdmter& ter = *fdmter;
    fb::Database& db = s.dm->Velmora;
    // Stands for the document line whose fields the validations fill. It is defined in memory by
    // SetUp and holds a single row.
    ds::ClientDataset linea{nullptr, QStringLiteral("CLinea")};

    // The suppliers differ in three independent things: the active state, the supplier flag on
    // terceros and the presence of a proveedores row. Each lookup asks for its own combination, so
    // 800400 has the flag without the row and 800700 the row without the flag.
    void SetUp() override {
        // nit, name, state, customer, supplier, driver
        tercero("800100", "Proveedor activo", "S", "N", "S");
        tercero("800200", "Proveedor simplificado", "S", "N", "S");
        tercero("800300", "Proveedor inactivo", "N", "N", "S");
        tercero("800400", "Marcado sin fila", "S", "N", "S");
        tercero("800500", "Activo no proveedor", "S", "N", "N");
        tercero("800700", "Fila sin marca", "S", "N", "N");
        // nit, simplified, income tax, VAT, municipal, CREE, income-tax base, municipal base
        proveedor("800100", "N", "3.5", "15", "0.966", "0.4", "100000", "50000");
        // Its own VAT rate of 10 must never show up in a validated row: the configured rate takes
        // its place because the supplier is simplified.
        proveedor("800200", "S", "4", "10", "0.5", "0", "0", "0");
        // An inactive supplier with complete, distinct figures: the rates must not reach a row,
        // while the two base lookups still return 7000 and 8000.
        proveedor("800300", "N", "6", "7", "8", "9", "7000", "8000");
        proveedor("800700", "N", "1", "2", "3", "4", "0", "0");

        // One active collector and one retired. Customer 900200 points to 82, which gives the case
        // where the customer has a collector that must not be used.
        sql("insert into cobradores (cobr_cod, cobr_nom, cobr_estado) values (81, 'Activo', 'S')");
        sql("insert into cobradores (cobr_cod, cobr_nom, cobr_estado) values (82, 'Retirado', 'N')");
        tercero("900100", "Cliente activo", "S", "S", "N");
        tercero("900200", "Cliente bloqueado", "S", "S", "N");
        tercero("900300", "Cliente inactivo", "S", "S", "N");
        tercero("900400", "Fila de cliente sin marca", "S", "N", "N");
        // nit, state, income tax, VAT, municipal, CREE, vendor, collector, limit
        cliente("900100", "A", "2.5", "15", "1.1", "0.4", 7, 81, {});
        // Blocked, with a retired collector, and the one customer here with a credit limit. The
        // others pass a null limit, which the lookup has to turn into zero.
        cliente("900200", "B", "1", "2", "3", "4", 8, 82, D("5000000"));
        cliente("900300", "I", "1", "2", "3", "4", 9, 81, {});
        cliente("900400", "A", "5", "6", "7", "8", 3, 81, {});
        // These two columns are not among those the cliente helper fills, so they are set
        // afterwards for the one customer whose values are checked.
        sql("update clientes set clie_dtomax = 12.5, clie_rtftebase = 300000 where terc_nit = '900100'");
        // State, customer and supplier flags are not given here and take whatever the table
        // defines for them; the driver lookups are tested on the driver flag.
        sql("insert into terceros (terc_nit, terc_nom, terc_conductor) values ('700100', 'Conductor', 'S')");

        for (const char* f : {"RTEFTE", "RTEIVA", "RTEICA", "RTCREE"})
            linea.addDecimalField(QString::fromLatin1(f), 4);
        linea.addField(QStringLiteral("SIMPLIFICADO"), ds::FieldType::Text, 1);
        linea.addField(QStringLiteral("VENDEDOR"), ds::FieldType::Integer);
        linea.addField(QStringLiteral("COBRADOR"), ds::FieldType::Integer);
        linea.createDataSet();
        // The row is appended and not posted anywhere in these tests, so all the later field
        // writes land in this one pending row.
        linea.append();
    }

    void sql(const char* texto, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(texto), p); }
    void tercero(const char* nit, const char* nombre, const char* estado, const char* cliente, const char* proveedor) {
        sql("insert into terceros (terc_nit, terc_nom, terc_estado, terc_clie, terc_prov) values (?, ?, ?, ?, ?)",
            {nit, nombre, estado, cliente, proveedor});
    }
    // The rates come as text and pass through D, so they are stored as exact decimals. The
    // supplier group is fixed at '01' for all the rows made here.
    void proveedor(const char* nit, const char* simplificado, const char* rf, const char* ri, const char* rc,
                   const char* cr, const char* base_rf, const char* base_rc) {
        sql("insert into proveedores (terc_nit, grpr_cod, prov_simplificado, prov_retefte, prov_rteiva, prov_rteica, "
            "prov_rtcree, prov_rtftebase, prov_rticabase) values (?, '01', ?, ?, ?, ?, ?, ?, ?)",
            {nit, simplificado, D(rf), D(ri), D(rc), D(cr), D(base_rf), D(base_rc)});
    }
    // The customer code is set to the NIT itself, which is why nit is bound twice. The limit is a
    // Value rather than text so that a caller can pass {} for null.
    void cliente(const char* nit, const char* estado, const char* rf, const char* ri, const char* rc, const char* cr,
                 int vendedor, int cobrador, const fb::Value& cupo) {
        sql("insert into clientes (terc_nit, clie_cod, clie_estado, clie_rtefte, clie_rteiva, clie_rteica, clie_rtcree, "
            "vend_cod, cobr_cod, clie_cupo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {nit, nit, estado, D(rf), D(ri), D(rc), D(cr), vendedor, cobrador, cupo});
    }
    // This is an update, so the setting's row must already exist; it would insert none. The
    // configuration is loaded again afterwards so that the module works with the new value.
    void ponga_tasa_simplificado(const fb::Value& v) {
        sql("update configuracion set conf_valor = ? where conf_propiedad = "
            "'PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO'", {v});
        s.dm->cargue_configuracion();
    }
    // Returns a reference, so assigning to the result writes into the pending row.
    ds::Field& campo(const char* nombre) { return linea.field(QString::fromLatin1(nombre)); }
    QString valor(const char* nombre) { return campo(nombre).asString(); }
    // The row's rate fields as "retefte|reteiva|reteica|retecree|simplified".
    QString fila() {
        // A null field reads as empty text and a zero as 0, so the joined text tells the two
        // apart: in "2.5||0|9|S" the VAT rate is null and the municipal rate is zero.
        return valor("RTEFTE") + u'|' + valor("RTEIVA") + u'|' + valor("RTEICA") + u'|' + valor("RTCREE") + u'|' +
               valor("SIMPLIFICADO");
    }
    // Passing {} stores null, while Decimal() or D("0") stores a zero. The validations treat both
    // as missing, but a refused call must leave each as it was.
    void ponga_fila(const fb::Value& rf, const fb::Value& ri, const fb::Value& rc, const fb::Value& cr,
                    const fb::Value& simp) {
        campo("RTEFTE") = rf;
        campo("RTEIVA") = ri;
        campo("RTEICA") = rc;
        campo("RTCREE") = cr;
        campo("SIMPLIFICADO") = simp;
    }
    // The roles are pointers into the line's fields, so the module writes straight into the row
    // without knowing its field names. A role left out of the initializer keeps its default and is
    // not written.
    Tfdmter::Campos roles() {
        return {.retefte = &campo("RTEFTE"), .reteiva = &campo("RTEIVA"), .reteica = &campo("RTEICA"),
                .retecree = &campo("RTCREE"), .simplificado = &campo("SIMPLIFICADO"), .vendedor = &campo("VENDEDOR"),
                .cobrador = &campo("COBRADOR")};
    }
};

TEST_F(FdmterTest, CheckDigit) {
    struct Caso { const char* nit; int dv; };
    // From the right, the digits are multiplied by 3, 7, 13 and so on, and the sum is taken modulo
    // 11. A remainder of 0 or 1 is the digit itself, otherwise it is 11 minus the remainder. For
    // "12", 2*3 + 1*7 = 13 leaves 2, so 9; for "103", 9 + 13 = 22 leaves 0; for "114", 12 + 7 + 13
    // = 32 leaves 10, so 1.
    for (const Caso& c : {Caso{"1", 8}, Caso{"12", 9},
                          Caso{"103", 0}, Caso{"107", 1}, Caso{"114", 1},   // remainders 0, 1 and 10
                          Caso{"900123456", 8}, Caso{"800456789", 1},
                          Caso{"100000000000000", 6},    // the fifteenth weight (71) alone
                          Caso{"123456789012345", 2},
                          Caso{"9100000000000000", 6},   // only the last fifteen count
                          Caso{"1A", 4}, Caso{"10", 4},  // a non-digit counts as 0
                          Caso{"", 0}})
        EXPECT_EQ(Tfdmter::dv(QString::fromLatin1(c.nit)), c.dv) << c.nit;
    // The character is an Arabic-Indic three. A Unicode-aware digit conversion would take it as 3
    // and give 11 - 9 = 2, so the expected 0 shows that ASCII digits alone count.
    EXPECT_EQ(ter.dv(QStringLiteral("٣")), 0);   // a digit of another script is no digit
}

TEST_F(FdmterTest, SupplierValidationFillsRatesByRole) {
    // A rate the row carries stays; empty and 0 take the supplier's; the flag always the supplier's.
    ponga_fila(D("2.5"), {}, Decimal(), {}, "S");
    EXPECT_EQ(ter.valide_proveedor_ret("800100", roles()), QStringLiteral("Proveedor activo"));
    // The row's 2.5 stays, the null VAT rate becomes 15, the zero municipal rate becomes 0.966,
    // the null CREE rate becomes 0.4, and the row's S gives way to the supplier's N.
    EXPECT_EQ(fila(), QStringLiteral("2.5|15|0.966|0.4|N"));
    ponga_fila({}, Decimal(), D("1"), D("0.1"), "N");
    EXPECT_EQ(ter.valide_proveedor_ret("800100", roles()), QStringLiteral("Proveedor activo"));
    // The reverse mix: now the municipal 1 and the CREE 0.1 are the row's own and stay, while
    // income tax and VAT come from the supplier.
    EXPECT_EQ(fila(), QStringLiteral("3.5|15|1|0.1|N"));

    // Simplified regime: the VAT-withholding rate is the setting's, even over the row's own.
    ponga_tasa_simplificado(QStringLiteral("12.5"));
    // Three VAT rates compete here: the row's 7, the supplier's 10 and the setting's 12.5. The
    // other three fields are null and take the supplier's values, including its zero CREE rate.
    ponga_fila({}, D("7"), {}, {}, {});
    EXPECT_EQ(ter.valide_proveedor_ret("800200", roles()), QStringLiteral("Proveedor simplificado"));
    EXPECT_EQ(fila(), QStringLiteral("4|12.5|0.5|0|S"));

    // Not an active supplier: no name and nothing written (inactive, flagged without a
    // supplier row, a supplier row without the flag, unknown, empty, too long, quoted).
    for (const char* nit : {"800300", "800400", "800700", "999999", "", "123456789012345678901", "' or 1=1 --"}) {
        // Filled again on each pass with a kept rate, a null, a zero and a flag of S, so that any
        // write by a refused call would alter the joined text.
        ponga_fila(D("2.5"), {}, D("0"), D("9"), "S");
        EXPECT_EQ(ter.valide_proveedor_ret(QString::fromLatin1(nit), roles()), QString()) << nit;
        EXPECT_EQ(fila(), QStringLiteral("2.5||0|9|S")) << nit;
    }
    // Refusals are silent: the missing name is the whole answer, and even the overlong NIT ends as
    // a plain miss instead of a database error in a box.
    EXPECT_TRUE(guion.shown().isEmpty());

    // valide_retenciones writes the supplier's four rates whatever the row held, for an
    // active third party with a supplier row (flagged or not); the flag is left alone.
    ponga_fila(D("2.5"), D("1"), D("1"), D("1"), "S");
    EXPECT_EQ(ter.valide_retenciones("800100", roles()), QStringLiteral("Proveedor activo"));
    EXPECT_EQ(fila(), QStringLiteral("3.5|15|0.966|0.4|S"));
    // The same supplier was refused by valide_proveedor_ret above. Here the row alone is enough
    // and the flag is not asked for.
    EXPECT_EQ(ter.valide_retenciones("800700", roles()), QStringLiteral("Fila sin marca"));
    EXPECT_EQ(fila(), QStringLiteral("1|2|3|4|S"));
    EXPECT_EQ(ter.valide_retenciones("800300", roles()), QString());
    EXPECT_EQ(ter.valide_retenciones("800400", roles()), QString());
    // Two refused calls later the row still shows the rates of 800700.
    EXPECT_EQ(fila(), QStringLiteral("1|2|3|4|S"));
    // A role the caller leaves out is not written.
    EXPECT_EQ(ter.valide_retenciones("800100", {.retefte = &campo("RTEFTE")}), QStringLiteral("Proveedor activo"));
    // Income tax alone moves, from 1 to 3.5; the other rates are still those of 800700.
    EXPECT_EQ(fila(), QStringLiteral("3.5|2|3|4|S"));
}

TEST_F(FdmterTest, SimplifiedRateThatIsNoNumberGoesToTheErrorSink) {
    // Non-numeric, then missing: the error box, no name, and the row untouched.
    ponga_tasa_simplificado(QStringLiteral("quince"));
    ponga_fila({}, D("7"), {}, {}, "N");
    EXPECT_EQ(ter.valide_proveedor_ret("800200", roles()), QString());
    // Income tax is still null although the supplier has a rate of 4, so the setting must be
    // converted before the first field is written. Writing the rates as they come would leave a
    // half-filled row.
    EXPECT_EQ(fila(), QStringLiteral("|7|||N"));
    EXPECT_EQ(guion.texts(),
              QStringList{"Se presento el siguiente error: 'quince' no es un valor de punto flotante válido"});
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    // The failure is also recorded in the session's error lines, not only shown. The last line
    // ends with a comma and the bare message, without the introduction used in the box.
    ASSERT_FALSE(s.lineasErrores().isEmpty());
    EXPECT_TRUE(s.lineasErrores().last().endsWith(QStringLiteral(",'quince' no es un valor de punto flotante válido")));

    sql("delete from configuracion where conf_propiedad = 'PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO'");
    s.dm->cargue_configuracion();
    EXPECT_EQ(ter.valide_proveedor_ret("800200", roles()), QString());
    EXPECT_EQ(fila(), QStringLiteral("|7|||N"));
    // A missing setting gives two boxes: the configuration lookup reports the name it did not
    // find, and then the empty text it leaves fails to convert. The first text is skipped because
    // it belongs to the non-numeric case.
    EXPECT_EQ(guion.texts().mid(1),
              (QStringList{"No se encontró la configuración PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO",
                           "Se presento el siguiente error: '' no es un valor de punto flotante válido"}));
    // A supplier outside the simplified regime never reads the setting.
    EXPECT_EQ(ter.valide_proveedor_ret("800100", roles()), QStringLiteral("Proveedor activo"));
    // The 7 stays because it is the row's own nonzero rate; the nulls around it take the
    // supplier's values.
    EXPECT_EQ(fila(), QStringLiteral("3.5|7|0.966|0.4|N"));
    // One box for the non-numeric setting and two for the missing one. The last call, made while
    // the setting is still absent, adds none.
    EXPECT_EQ(guion.shown().size(), 3);
}

TEST_F(FdmterTest, SupplierLookups) {
    // Each NIT is run through six lookups that ask for different things. Only existe_nit accepts
    // any stored third party; nombre_proveedor needs the supplier row but not the active state,
    // while valide_proveedor and nom_tercero need the active state but not the supplier row.
    struct Caso {
        const char* nit;
        bool existe;
        const char *proveedor, *base_rf, *base_rc, *valide, *nombre;
    };
    for (const Caso& c : {
             Caso{"800100", true, "Proveedor activo", "100000", "50000", "S", "Proveedor activo"},
             Caso{"800300", true, "Proveedor inactivo", "7000", "8000", "", ""},   // inactive: still a supplier
             Caso{"800400", true, "", "0", "0", "S", "Marcado sin fila"},          // flagged, no supplier row
             Caso{"800500", true, "", "0", "0", "N", "Activo no proveedor"},
             Caso{"999999", false, "", "0", "0", "", ""},
             Caso{"", false, "", "0", "0", "", ""},
             Caso{"123456789012345678901", false, "", "0", "0", "", ""},
             Caso{"800100' or '1'='1", false, "", "0", "0", "", ""},
         }) {
        const QString nit = QString::fromLatin1(c.nit);
        EXPECT_EQ(ter.existe_nit(nit), c.existe) << c.nit;
        EXPECT_EQ(ter.nombre_proveedor(nit), QString::fromLatin1(c.proveedor)) << c.nit;
        // When there is no supplier row, both base lookups answer zero, so a caller cannot tell a
        // missing supplier from one whose base is zero.
        EXPECT_EQ(ter.base_rtfte(nit), D(c.base_rf)) << c.nit;
        EXPECT_EQ(ter.base_rtica(nit), D(c.base_rc)) << c.nit;
        // The answer is the supplier flag of an active third party, so N means known but not a
        // supplier, and no text means inactive or unknown.
        EXPECT_EQ(ter.valide_proveedor(nit), QString::fromLatin1(c.valide)) << c.nit;
        EXPECT_EQ(ter.nom_tercero(nit), QString::fromLatin1(c.nombre)) << c.nit;
    }

    // The supplier's cost of an article, dated on or before the date.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A1', 'Tornillo', 'UND', 0)");
    // Dated yesterday so that the same row can be asked for after, on and before its own date.
    sql("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800100', 'A1', 150.5, ?)",
        {kHoy.addDays(-1)});
    struct Costo { const char* nit; const char* art; QDate fecha; const char* costo; };
    // A cost dated on the day asked still counts. Every miss gives zero without a message,
    // including the 17-character article code and a supplier that has no cost for the article.
    for (const Costo& c : {Costo{"800100", "A1", kHoy, "150.5"}, Costo{"800100", "A1", kHoy.addDays(-1), "150.5"},
                           Costo{"800100", "A1", kHoy.addDays(-2), "0"},   // cost dated after the date
                           Costo{"800100", "", kHoy, "0"}, Costo{"", "A1", kHoy, "0"},
                           Costo{"800300", "A1", kHoy, "0"}, Costo{"800100", "A1234567890123456", kHoy, "0"}})
        EXPECT_EQ(ter.precio_proveedor(QString::fromLatin1(c.nit), QString::fromLatin1(c.art), c.fecha), D(c.costo))
            << c.nit << "/" << c.art;
    EXPECT_TRUE(guion.shown().isEmpty());

    // valide_tercero tells of an inactive or unknown third party.
    EXPECT_TRUE(ter.valide_tercero("800100"));
    EXPECT_TRUE(guion.shown().isEmpty());
    // Inactive, unknown and empty share one message, so the user is not told which of the three
    // applies.
    for (const char* nit : {"800300", "999999", ""}) {
        EXPECT_FALSE(ter.valide_tercero(QString::fromLatin1(nit))) << nit;
        EXPECT_EQ(guion.last(), QStringLiteral("Tercero Inactivo o no encontrado.")) << nit;
    }
    EXPECT_EQ(guion.shown().size(), 3);
}

TEST_F(FdmterTest, CustomerValidationByModule) {
    const QString rechazo = QStringLiteral("Cliente inactivo o bloqueado. consulte el estado del cliente.");
    // The answer has three forms: the name when accepted, a marker text when the customer is
    // refused for its state, and no text when the NIT is not a customer. A caller has to tell the
    // marker from a name.
    struct Caso {
        const char *modulo, *nit, *respuesta;
        bool mensaje;
        const char* fila;   // rates and vendor after
    };
    for (const Caso& c : {
             Caso{"FACTURACION", "900200", "**__INACTIVO__**", true, "9|9|9|9|99"},   // blocked
             Caso{"FACTURACION", "900300", "**__INACTIVO__**", true, "9|9|9|9|99"},
             Caso{"FACTURACION", "900100", "Cliente activo", false, "2.5|15|1.1|0.4|7"},
             Caso{"COMPRAS", "900200", "Cliente bloqueado", false, "1|2|3|4|8"},     // blocked is accepted
             Caso{"COMPRAS", "900300", "**__INACTIVO__**", true, "9|9|9|9|99"},      // inactive never
             Caso{"COMPRAS", "900400", "", false, "9|9|9|9|99"},                     // not flagged customer
             Caso{"COMPRAS", "800100", "", false, "9|9|9|9|99"},
             Caso{"COMPRAS", "", "", false, "9|9|9|9|99"},
         }) {
        // The module name lives in the shared data module and is changed between calls on the same
        // session, so the rule for blocked customers must be read from it at each call.
        s.dm->modulo = QString::fromLatin1(c.modulo);
        // The 9s and the vendor 99 match no customer's values, so finding them afterwards proves
        // that nothing was written.
        ponga_fila(D("9"), D("9"), D("9"), D("9"), {});
        campo("VENDEDOR") = 99;
        // The script keeps the boxes of all the cases, so this count marks where the ones of the
        // current case begin.
        const qsizetype n = guion.shown().size();
        EXPECT_EQ(ter.valide_cliente(QString::fromLatin1(c.nit), roles()), QString::fromUtf8(c.respuesta))
            << c.modulo << " " << c.nit;
        EXPECT_EQ(valor("RTEFTE") + u'|' + valor("RTEIVA") + u'|' + valor("RTEICA") + u'|' + valor("RTCREE") + u'|' +
                      valor("VENDEDOR"),
                  QString::fromLatin1(c.fila))
            << c.modulo << " " << c.nit;
        EXPECT_EQ(guion.texts().mid(n), c.mensaje ? QStringList{rechazo} : QStringList{}) << c.modulo << " " << c.nit;
    }
}

TEST_F(FdmterTest, CustomerLookupsAndCollectors) {
    EXPECT_EQ(ter.nombre_cliente("900100"), QStringLiteral("Cliente activo"));
    EXPECT_EQ(ter.nombre_cliente("900400"), QString());   // a customer row without the flag
    EXPECT_EQ(ter.nombre_cliente("800100"), QString());
    // The stored limit is null, and the lookup returns zero for it.
    EXPECT_EQ(ter.cupo_credito("900100"), Decimal());     // no limit
    EXPECT_EQ(ter.cupo_credito("900200"), D("5000000"));
    EXPECT_EQ(ter.cupo_credito("900400"), Decimal());
    EXPECT_EQ(ter.descuento_max("900100"), D("12.5"));
    EXPECT_EQ(ter.descuento_max("800100"), Decimal());
    EXPECT_EQ(ter.base_rtfte_cli("900100"), D("300000"));
    EXPECT_EQ(ter.base_rtfte_cli("999999"), Decimal());
    EXPECT_EQ(ter.cobrador_cliente("900100"), 81);
    // The row names collector 81, but without the customer flag the lookup answers 0.
    EXPECT_EQ(ter.cobrador_cliente("900400"), 0);
    // Only the customer flag is reported: 900300 is inactive in its customer row and still gives
    // S.
    EXPECT_EQ(ter.valide_solocliente("900300"), QStringLiteral("S"));
    EXPECT_EQ(ter.valide_solocliente("900400"), QStringLiteral("N"));
    EXPECT_EQ(ter.valide_solocliente("999999"), QString());

    // The collector: the customer's when active, cleared when not; a non-customer leaves it.
    campo("COBRADOR") = 5;
    // The collector set beforehand is 5, a value no customer here uses, so 81 can only have come
    // from the customer.
    EXPECT_EQ(ter.valide_clientCartera("900100", campo("COBRADOR")), QStringLiteral("Cliente activo"));
    EXPECT_EQ(valor("COBRADOR"), QStringLiteral("81"));
    EXPECT_EQ(ter.valide_clientCartera("900200", campo("COBRADOR")), QStringLiteral("Cliente bloqueado"));
    // Collector 82 is retired, so the field ends null instead of keeping the 81 of the previous
    // call.
    EXPECT_TRUE(campo("COBRADOR").isNull());
    campo("COBRADOR") = 5;
    EXPECT_EQ(ter.valide_clientCartera("900400", campo("COBRADOR")), QString());
    EXPECT_EQ(valor("COBRADOR"), QStringLiteral("5"));

    // valide_retenCartera: any third party with a customer row; rates whatever they held.
    ponga_fila(D("9"), D("9"), D("9"), D("9"), "S");
    EXPECT_EQ(ter.valide_retenCartera("900400", roles()), QStringLiteral("Fila de cliente sin marca"));
    // The unflagged customer is accepted here, unlike in valide_clientCartera just above: the
    // collector goes from 5 to 81 and all four rates are replaced, while the simplified flag
    // stays.
    EXPECT_EQ(fila() + u'|' + valor("COBRADOR"), QStringLiteral("5|6|7|8|S|81"));
    EXPECT_EQ(ter.valide_retenCartera("900200", roles()), QStringLiteral("Cliente bloqueado"));
    EXPECT_EQ(fila(), QStringLiteral("1|2|3|4|S"));
    EXPECT_TRUE(campo("COBRADOR").isNull());
    ponga_fila(D("9"), D("9"), D("9"), D("9"), "S");
    EXPECT_EQ(ter.valide_retenCartera("800100", roles()), QString());
    EXPECT_EQ(fila(), QStringLiteral("9|9|9|9|S"));

    // Drivers.
    EXPECT_TRUE(ter.valide_conductor("700100"));
    EXPECT_EQ(ter.nombre_conductor("700100"), QStringLiteral("Conductor"));
    EXPECT_FALSE(ter.valide_conductor("800100"));
    EXPECT_EQ(ter.nombre_conductor("800100"), QString());
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(FdmterTest, OverdueBalanceSumsTheReceivablesRows) {
    // Asked before the procedure is replaced: with no balance returned, the sum must come out as
    // zero and not as an error.
    EXPECT_EQ(ter.cartera_vencida_cliente("900100", kHoy), Decimal());   // the schema's empty body
    // A receivables body on this copy (written by its owner): two overdue documents of
    // 900100 at today, asked with 0 days of grace and only the overdue ones.
    s.layout.attachCompany()->exec(QStringLiteral(
        "create or alter procedure vencido_cliente (nit varchar(20), fecha date, dias integer, vencidos char(1)) "
        "returns (saldo numeric(15,2)) as begin "
        "  if (nit = '900100' and fecha = current_date and dias = 0 and vencidos = 'S') then begin "
        "    saldo = 1000.50; suspend; saldo = 250.25; suspend; saldo = null; suspend; end "
        "end"));
    // 1000.50 + 250.25 = 1250.75. The third row has a null balance and must add nothing instead of
    // making the whole sum null. The procedure answers only for 0 days and 'S', so the total also
    // proves that those two arguments are passed.
    EXPECT_EQ(ter.cartera_vencida_cliente("900100", kHoy), D("1250.75"));
    // The body returns no rows for another date or NIT, which again must read as zero.
    EXPECT_EQ(ter.cartera_vencida_cliente("900100", kHoy.addDays(1)), Decimal());
    EXPECT_EQ(ter.cartera_vencida_cliente("900200", kHoy), Decimal());
    EXPECT_EQ(ter.cartera_vencida_cliente("", kHoy), Decimal());
}

TEST_F(FdmterTest, WindowDatasetsReadAndWriteTheirTables) {
    // A new supplier and its supplier row written by one apply of the nested datasets.
    ter.TTercero->setParam(QStringLiteral("NIT"), QStringLiteral("800800"));
    ter.TTercero->open();
    EXPECT_TRUE(ter.TTercero->isEmpty());
    ter.TTercero->append();
    (*ter.TTercero)[QStringLiteral("TERC_NIT")] = QStringLiteral("800800");
    (*ter.TTercero)[QStringLiteral("TERC_NOM")] = QStringLiteral("Nuevo proveedor");
    (*ter.TTercero)[QStringLiteral("TERC_PROV")] = QStringLiteral("S");
    // The third party is posted before the supplier dataset is opened, because the nested rows
    // belong to the current record of TTercero.
    ter.TTercero->post();
    ter.TProveedor->open();
    // No NIT is set on the supplier row; it takes it from the third party it is nested in. The
    // lookups after the apply find it by that NIT.
    ter.TProveedor->append();
    (*ter.TProveedor)[QStringLiteral("GRPR_COD")] = QStringLiteral("01");
    (*ter.TProveedor)[QStringLiteral("PROV_RETEFTE")] = D("2.5");
    ter.TProveedor->post();
    // The argument is the number of errors tolerated, and the result is the number that occurred.
    // Nothing reaches the tables before this call.
    EXPECT_EQ(ter.TTercero->applyUpdates(0), 0);
    // Closed before the next part sets another NIT, since the parameter takes effect when the
    // dataset is opened.
    ter.TTercero->close();
    EXPECT_EQ(ter.nombre_proveedor("800800"), QStringLiteral("Nuevo proveedor"));
    // Read back through the ordinary lookup instead of the dataset, so the rate is known to be in
    // the table and not just in memory.
    EXPECT_EQ(ter.valide_retenciones("800800", {.retefte = &campo("RTEFTE")}), QStringLiteral("Nuevo proveedor"));
    EXPECT_EQ(valor("RTEFTE"), QStringLiteral("2.5"));

    // Reading it back: the nested supplier row follows the third party.
    ter.TTercero->setParam(QStringLiteral("NIT"), QStringLiteral("800100"));
    ter.TTercero->open();
    ASSERT_EQ(ter.TTercero->recordCount(), 1);
    ter.TProveedor->open();
    ASSERT_EQ(ter.TProveedor->recordCount(), 1);
    EXPECT_EQ((*ter.TProveedor)[QStringLiteral("PROV_RTFTEBASE")].asDecimal(), D("100000"));
    ter.TTercero->close();

    // Cities with their neighbourhoods, by name.
    sql("insert into ciudades (ciud_cod, ciud_nom) values ('99001', 'Aaa ciudad')");
    sql("insert into barrios (ciud_cod, barr_id, barr_nombre) values ('99001', 1, 'Centro')");
    ter.TCiudades->open();
    ASSERT_FALSE(ter.TCiudades->isEmpty());
    // The name 'Aaa ciudad' is chosen to sort first, so the record that is current after opening
    // is this one whatever other cities the database holds.
    EXPECT_EQ((*ter.TCiudades)[QStringLiteral("CIUD_COD")].asString(), QStringLiteral("99001"));
    ter.TBarrios->open();
    EXPECT_EQ((*ter.TBarrios)[QStringLiteral("BARR_NOMBRE")].asString(), QStringLiteral("Centro"));
    ter.TCiudades->close();

    // The other datasets open on their statements.
    ter.TDocsterc->setParam(QStringLiteral("NIT"), QStringLiteral("800100"));
    // Opening is enough to show that each statement matches the schema; the contents are not
    // checked, and some of them may be empty.
    for (ds::ClientDataset* d : {ter.TPaises, ter.Ttipoid, ter.TGruposprv, ter.TDocsterc, ter.TDesctos, ter.QTercero}) {
        d->open();
        EXPECT_TRUE(d->isActive()) << d->objectName().toStdString();
        d->close();
    }
    ter.Ttipoid->open();
    EXPECT_TRUE(ter.Ttipoid->locate(QStringLiteral("TIID_COD"), QStringLiteral("J")));
    ter.Ttipoid->close();
    EXPECT_TRUE(guion.shown().isEmpty());
}

// One apply of the window's datasets writes any number of third parties (a bulk import):
// each audited once, and a customer row saved with its third party adds no second row.
TEST_F(FdmterTest, OneApplyWritesFiveThousandThirdPartiesEachAuditedOnce) {
    constexpr int kTerceros = 5000;
    // A NIT that matches nobody opens the dataset empty, ready for appending only.
    ter.TTercero->setParam(QStringLiteral("NIT"), QStringLiteral("0"));
    ter.TTercero->open();
    ASSERT_TRUE(ter.TTercero->isEmpty());
    for (int i = 0; i < kTerceros; ++i) {
        // The NITs run from 810000 to 814999, all six digits long, so the text comparisons with
        // between in the counts below follow numeric order.
        const QString nit = QString::number(810000 + i);
        ter.TTercero->append();
        (*ter.TTercero)[QStringLiteral("TERC_NIT")] = nit;
        (*ter.TTercero)[QStringLiteral("TERC_NOM")] = QStringLiteral("Importado ") + nit;
        (*ter.TTercero)[QStringLiteral("TERC_CLIE")] = i % 2 ? QStringLiteral("N") : QStringLiteral("S");
        ter.TTercero->post();
        // Odd numbers are plain third parties. The even ones, 2500 in all, go on to get a customer
        // row.
        if (i % 2) continue;
        // Opened for each customer, since the nested rows are those of the third party just
        // posted.
        ter.TCliente->open();
        ter.TCliente->append();
        (*ter.TCliente)[QStringLiteral("CLIE_COD")] = nit;
        ter.TCliente->post();
    }
    // All 7500 rows, 5000 third parties and 2500 customers, are written by this one call.
    ASSERT_EQ(ter.TTercero->applyUpdates(0), 0);
    ter.TTercero->close();
    const auto cuente = [&](const char* texto) {
        return int(db.scalar(QString::fromLatin1(texto)).toInt());
    };
    EXPECT_EQ(cuente("select count(*) from terceros where terc_nit between '810000' and '814999'"), kTerceros);
    EXPECT_EQ(cuente("select count(*) from clientes where terc_nit between '810000' and '814999'"), kTerceros / 2);
    // Exactly one insert entry per third party: a customer row that produced a second one would
    // raise the count to 7500.
    EXPECT_EQ(cuente("select count(*) from auditoria where tido_cod = 102 and audi_oper = 'I' and audi_cod between "
                     "'810000' and '814999'"),
              kTerceros);
    // Saving the customer row in the same apply must not count as a later change of its third
    // party either.
    EXPECT_EQ(cuente("select count(*) from auditoria where tido_cod = 102 and audi_oper = 'U' and audi_cod between "
                     "'810000' and '814999'"),
              0);
    // The customer row changed later, on its own: a change of its third party.
    sql("update clientes set clie_estado = 'B' where terc_nit = '810000'");
    // The change is made with a plain SQL statement, without the datasets, and is still audited,
    // under the NIT of the third party and as an update.
    EXPECT_EQ(cuente("select count(*) from auditoria where tido_cod = 102 and audi_oper = 'U' and audi_cod = '810000'"),
              1);
}

// A carrier is a third party with its own row in transportadores_internac, and a depot has its
// name in its own table, so the two lookups read different places.
TEST_F(FdmterTest, ForeignTradeLookups) {
    sql("insert into terceros (terc_nit, terc_nom, terc_trans) values ('700900', 'Naviera del Caribe', 'S')");
    sql("insert into transportadores_internac (terc_nit) values ('700900')");
    sql("insert into depositos (depo_cod, depo_nombre, terc_nit) values ('D9', 'Depósito franco', '700900')");
    EXPECT_EQ(fdmimport->nombre_transportador("700900"), QStringLiteral("Naviera del Caribe"));
    EXPECT_EQ(fdmimport->nombre_transportador("800100"), QString());   // a third party that carries nothing
    EXPECT_EQ(fdmimport->nombre_transportador(""), QString());
    // Like the other NIT lookups, one of 21 characters must give no name instead of an error.
    EXPECT_EQ(fdmimport->nombre_transportador(QString(21, u'7')), QString());
    EXPECT_EQ(fdmimport->nombre_deposito("D9"), QStringLiteral("Depósito franco"));
    // The quote is part of the code being looked up and must not break the statement.
    EXPECT_EQ(fdmimport->nombre_deposito("D'9"), QString());
    EXPECT_EQ(fdmimport->nombre_deposito(QString(11, u'D')), QString());
}

} // namespace
