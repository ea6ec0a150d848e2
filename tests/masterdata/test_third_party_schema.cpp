// The third-party, supplier and price schema on a copy of the test company database:
// deletes and their cascades, the audit rows, the item, id and price-log triggers, and
// the procedures behind the third-party services and the e-mail window. The copy holds
// the demo rows too, so the cases use codes of their own and count only their rows.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

// Lets a failed check print the text of a QString in quotes. It stands in the global namespace
// because QString does, and googletest finds PrintTo through the namespace of the argument; inside
// the unnamed one below it would not be found that way.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds an exact decimal from its text, so no binary rounding enters an expected value. The
// result of parse is dereferenced untested, which means the literal must be well formed.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// Read once when the program loads and compared with dates the database fills in by itself, so a
// run must begin and end on the same day.
const QDate kHoy = QDate::currentDate();

// googletest builds a new fixture for each test, so each one works on its own copy and cannot
// disturb the next. The member order matters: the copy is made before the connection and, as
// members are destroyed in reverse, outlives it.
struct ThirdPartySchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    // Starting point of every case: two articles, 901 active with the supplier flag and a supplier
    // row, and 902 active with neither. The third party must be inserted before the supplier row
    // that names it.
    void SetUp() override {
        exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A1', 'Artículo uno', 'UND', 0)");
        exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A2', 'Artículo dos', 'UND', 0)");
        tercero("901", "S", "S");
        tercero("902", "S", "N");
        exec("insert into proveedores (terc_nit, grpr_cod) values ('901', '01')");
    }

    // The SQL is read as UTF-8 because some statements carry accented letters, as in Artículo.
    void exec(const char* sql, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(sql), p); }
    // Without correo the address is sent as null. The other arguments are read as Latin-1, which
    // suits the plain codes and flags passed here.
    void tercero(const char* nit, const char* estado, const char* proveedor, const fb::Value& correo = {}) {
        db->exec(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_estado, terc_prov, terc_email) "
                                "values (?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(nit), QStringLiteral("Tercero ") + QString::fromLatin1(nit),
                  QString::fromLatin1(estado), QString::fromLatin1(proveedor), correo});
    }
    fb::Value uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db->scalar(QString::fromUtf8(sql), p); }
    int cuenta(const char* sql, const std::vector<fb::Value>& p = {}) { return int(uno(sql, p).toInt()); }
    // Returns the first column of each row as text, in the order the query gives. Parameters are
    // bound by position from 0, and a query without rows yields an empty list, which several cases
    // rely on.
    QStringList columna(const char* sql, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(*db, QString::fromUtf8(sql));
        for (size_t i = 0; i < p.size(); ++i)
            st.bind(int(i), p[i]);
        st.execute();
        QStringList l;
        while (st.next())
            l << st.value(0).toString();
        return l;
    }
    // Gives the kind of error the database raised, or nothing when the statement went through.
    // Comparing with a kind therefore also fails if the statement was accepted; testing it as a
    // boolean accepts a refusal of any kind.
    std::optional<fb::ErrorKind> falla(const char* sql) {
        try {
            exec(sql);
        } catch (const fb::Error& e) {
            return e.kind();
        }
        return std::nullopt;
    }
};

TEST_F(ThirdPartySchemaTest, DeletingAThirdPartyTakesItsRoleRowsAndIsAudited) {
    exec("update terceros set terc_clie = 'S' where terc_nit = '901'");
    exec("insert into clientes (terc_nit, clie_cod) values ('901', '901')");
    exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('901', 'A1', 10, current_date)");
    exec("insert into criterios_proveedor (cipr_cod, cipr_nombre, cipr_peso) values (91, 'Calidad', 100)");
    exec("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('901', 91, 80)");
    exec("insert into depositos (depo_cod, depo_nombre, terc_nit) values ('D1', 'Depósito', '901')");
    exec("insert into transportadores_internac (terc_nit) values ('901')");
    exec("delete from terceros where terc_nit = '901'");
    // The table name is pasted in because it cannot be a parameter. The joined string lives until
    // the end of the whole check, so the pointer from c_str stays valid during the query.
    for (const char* t : {"proveedores", "clientes", "proveedor_articulo", "proveedor_calificacion", "depositos",
                          "transportadores_internac"})
        EXPECT_EQ(cuenta((std::string("select count(*) from ") + t + " where terc_nit = '901'").c_str()), 0) << t;
    // The criterion stays; while a rating names it, it cannot go.
    EXPECT_EQ(cuenta("select count(*) from criterios_proveedor where cipr_cod = 91"), 1);
    // The rating of 901 went with its third party, so 902 is made a supplier and rated to give the
    // criterion a user again.
    exec("insert into proveedores (terc_nit, grpr_cod) values ('902', '01')");
    exec("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('902', 91, 100)");
    EXPECT_EQ(falla("delete from criterios_proveedor where cipr_cod = 91"), fb::ErrorKind::ForeignKey);
    // Criterion 92 does not exist yet, which is what refuses this rating; its value of 10 is
    // within range.
    EXPECT_EQ(falla("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('902', 92, 10)"),
              fb::ErrorKind::ForeignKey);
    // Ratings stay within 0..100.
    exec("insert into criterios_proveedor (cipr_cod, cipr_nombre, cipr_peso) values (92, 'Precio', 0)");
    EXPECT_TRUE(falla("update proveedor_calificacion set prca_califica = 100.01 where terc_nit = '902'"));
    // Criterion 92 has been added by now, so the foreign key is satisfied and the -1 alone is
    // refused. The ends belong to the range: 100 was stored above and 0 is accepted next.
    EXPECT_TRUE(falla("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('902', 92, -1)"));
    exec("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('902', 92, 0)");
    // Date and user of a rating written without them.
    EXPECT_EQ(uno("select prca_fecha from proveedor_calificacion where terc_nit = '902' and crpr_cod = 91").toDate(), kHoy);
    EXPECT_EQ(uno("select prca_usuario from proveedor_calificacion where terc_nit = '902' and crpr_cod = 91").toString(),
              QStringLiteral("SYSDBA"));

    // Audit: type 102, id 0, the tax id, one row per insert, update and delete; the customer
    // row added to 901 in a transaction of its own is a change of that third party too.
    exec("update terceros set terc_nom = 'Otro' where terc_nit = '902'");
    // Traced in order: the two inserts from SetUp, the flag update of 901, its customer row, its
    // deletion, and the new name of 902. The supplier rows and ratings add no entry, and neither
    // do the rows deleted along with 901.
    const QStringList filas = columna("select audi_oper || ':' || audi_cod || ':' || audi_iddoc from auditoria "
                                      "where tido_cod = 102 and audi_cod in ('901', '902') order by audi_id");
    EXPECT_EQ(filas, (QStringList{"I:901:0", "I:902:0", "U:901:0", "U:901:0", "D:901:0", "U:902:0"}));
}

TEST_F(ThirdPartySchemaTest, DocumentsRefuseTheDeleteAndNumberThemselves) {
    // Stored documents: items 1 and 2 for item 0 (and NULL), per tax id.
    exec("insert into tercero_documentos (terc_nit, tedo_item, tedo_nombre) values ('901', 0, 'RUT')");
    exec("insert into tercero_documentos (terc_nit, tedo_item, tedo_nombre) values ('901', 0, 'Cámara de comercio')");
    exec("insert into tercero_documentos (terc_nit, tedo_item, tedo_nombre) values ('902', null, 'RUT')");
    exec("insert into tercero_documentos (terc_nit, tedo_item, tedo_nombre) values ('902', 7, 'Certificado')");
    // Numbering is kept per third party: the null item of 902 becomes 1 although 901 already has a
    // 1 and a 2. An item given explicitly, such as 7, is kept as it is.
    EXPECT_EQ(columna("select terc_nit || '/' || tedo_item || '/' || tedo_nombre from tercero_documentos "
                      "order by terc_nit, tedo_item"),
              (QStringList{"901/1/RUT", QStringLiteral("901/2/Cámara de comercio"), "902/1/RUT", "902/7/Certificado"}));
    EXPECT_EQ(falla("delete from terceros where terc_nit = '901'"), fb::ErrorKind::ForeignKey);
    // The refusal undoes the whole statement: the supplier row, which a successful delete would
    // take along, is still there.
    EXPECT_EQ(cuenta("select count(*) from proveedores where terc_nit = '901'"), 1);

    // A document table of another area naming a third party refuses its delete too.
    exec("insert into documento_tercero_prueba (dotp_id, terc_nit) values (1, '902')");
    // The stored documents of 902 go first, so the refusal that follows can come only from the
    // other table.
    exec("delete from tercero_documentos where terc_nit = '902'");
    EXPECT_EQ(falla("delete from terceros where terc_nit = '902'"), fb::ErrorKind::ForeignKey);
    EXPECT_EQ(falla("insert into documento_tercero_prueba (dotp_id, terc_nit) values (2, '999')"),
              fb::ErrorKind::ForeignKey);
    exec("delete from documento_tercero_prueba");
    // With no document naming it, the same delete that was refused above now passes.
    exec("delete from terceros where terc_nit = '902'");
    EXPECT_EQ(cuenta("select count(*) from terceros where terc_nit = '902'"), 0);
}

TEST_F(ThirdPartySchemaTest, ThirdPartyDefaultsAndEmptyCodes) {
    // A client dataset sends every column: empty codes and missing flags.
    exec("insert into terceros (terc_nit, terc_nom, terc_tipoid, ciud_cod, pais_id, terc_estado, terc_clie, terc_prov, "
         "terc_empl, terc_conductor) values ('903', 'Nuevo', '', '', '', null, null, '', null, null)");
    // Each dash stands for a null: the empty type, city and country were turned into nulls, since
    // an empty code would match no row of the tables they refer to. Then come S for the state and
    // N for each of the four flags, whether they were sent as null or as empty text.
    EXPECT_EQ(uno("select coalesce(terc_tipoid, '-') || coalesce(ciud_cod, '-') || coalesce(pais_id, '-') || "
                  "terc_estado || terc_clie || terc_prov || terc_empl || terc_conductor from terceros where terc_nit = '903'")
                  .toString(),
              QStringLiteral("---SNNNN"));
    EXPECT_EQ(falla("update terceros set ciud_cod = '99999' where terc_nit = '903'"), fb::ErrorKind::ForeignKey);
    EXPECT_EQ(falla("update terceros set terc_tipoid = 'Z' where terc_nit = '903'"), fb::ErrorKind::ForeignKey);
    exec("update terceros set terc_tipoid = 'C', pais_id = '169' where terc_nit = '903'");
    // The update just above made 903 refer to country 169, so the country cannot be deleted.
    EXPECT_EQ(falla("delete from paises where pais_id = '169'"), fb::ErrorKind::ForeignKey);
    // The fixed rows.
    EXPECT_EQ(uno("select tiid_codigo from tipo_id where tiid_cod = 'J'").toInt(), 31);
    // The configured group is followed to its name, so the setting and the group row must agree;
    // if they did not, new suppliers could not be given that group.
    EXPECT_EQ(uno("select grpr_nom from grupos_proveedores where grpr_cod = "
                  "(select conf_valor from configuracion where conf_propiedad = 'CODIGO DE GRUPO PROVEEDORES')")
                  .toString(),
              QStringLiteral("Proveedores generales"));
    EXPECT_EQ(uno("select lipr_predet from lista_precios where lipr_cod = 0").toString(), QStringLiteral("S"));
    // A supplier row needs a group that exists.
    EXPECT_EQ(falla("insert into proveedores (terc_nit, grpr_cod) values ('903', 'ZZ')"), fb::ErrorKind::ForeignKey);
}

TEST_F(ThirdPartySchemaTest, CommitmentsTakeIdsAndListByDate) {
    for (const char* sql : {"insert into compromisos_prov (copr_id, copr_fecha, copr_nit, copr_asunto, copr_cumplido) "
                            "values (0, date '2016-03-01', '999', 'Pendiente de marzo', 'N')",
                            "insert into compromisos_prov (copr_id, copr_fecha, copr_nit, copr_asunto, copr_cumplido) "
                            "values (null, date '2016-01-15', '999', 'Cumplido de enero', 'S')",
                            "insert into compromisos_prov (copr_id, copr_fecha, copr_nit, copr_asunto) "
                            "values (0, date '2016-02-10', '999', 'Sin estado')",
                            "insert into compromisos_prov (copr_id, copr_fecha, copr_nit, copr_asunto) "
                            "values (0, date '2016-02-11', '901', 'De otro')"})
        exec(sql);
    // Each got an id of its own; "999" names no third party at all.
    EXPECT_EQ(cuenta("select count(distinct copr_id) from compromisos_prov where copr_nit in ('999', '901') "
                     "and copr_id > 0"), 4);
    // The rows come back by date, 15 January, 10 February and 1 March, and not in the order they
    // were inserted. With S the fulfilled one is listed too, and the commitment of 901 is left
    // out.
    EXPECT_EQ(columna("select asunto from busqueda_compromisos_prv('999', 'S')"),
              (QStringList{"Cumplido de enero", "Sin estado", "Pendiente de marzo"}));
    // With N the fulfilled one disappears. The row written without a state counts as N and so
    // remains pending.
    EXPECT_EQ(columna("select asunto || ':' || cumplido from busqueda_compromisos_prv('999', 'N')"),
              (QStringList{"Sin estado:N", "Pendiente de marzo:N"}));
}

TEST_F(ThirdPartySchemaTest, PriceLogFollowsTheFixedPriceAndPricesGoWithListAndArticle) {
    exec("insert into lista_precios (lipr_cod, lipr_nom) values (5, 'Mayoristas')");
    exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (5, 'A1', 1200)");
    exec("insert into precios_articulo (lipr_cod, arti_cod) values (0, 'A1')");
    // The defaults of a row written with the key only.
    EXPECT_EQ(uno("select prar_auto || '|' || prar_fijo || '|' || prar_margen || '|' || prar_cantmin from precios_articulo "
                  "where lipr_cod = 0 and arti_cod = 'A1'").toString(),
              QStringLiteral("N|0.00|0.0000|0.0000"));
    const char* log = "select lipr_cod || ':' || capr_precio || ':' || capr_usuario from cambia_precios "
                      "where arti_cod in ('A1', 'A2') order by capr_id";
    // A new price is logged even when it is the default 0.00, so the row written with only its key
    // has an entry as well.
    EXPECT_EQ(columna(log), (QStringList{"5:1200.00:SYSDBA", "0:0.00:SYSDBA"}));
    // The fixed price is named in the update but keeps its value. The log reacts to a changed
    // amount and not to a column being mentioned.
    exec("update precios_articulo set prar_nombre = 'Nombre en la lista', prar_fijo = 1200 where lipr_cod = 5");
    EXPECT_EQ(columna(log).size(), 2);   // unchanged price: no row
    exec("update precios_articulo set prar_fijo = 1350 where lipr_cod = 5");
    EXPECT_EQ(columna(log).last(), QStringLiteral("5:1350.00:SYSDBA"));
    EXPECT_EQ(uno("select max(capr_fecha) from cambia_precios where arti_cod = 'A1'").toDate(), kHoy);
    EXPECT_EQ(uno("select arti_cod from cambia_precios where capr_precio = 1350").toString(), QStringLiteral("A1"));

    // A user name longer than the log's column is cut, and the price is kept.
    db->detach();
    db->attach(copia.path(), QStringLiteral("REPLICADOR_CENTRAL"), QStringLiteral("x"));
    exec("update precios_articulo set prar_fijo = 1400 where lipr_cod = 5");
    EXPECT_EQ(columna(log).last(), QStringLiteral("5:1400.00:REPLICADOR"));

    // Deleting a list deletes its prices in the same statement; an article its prices.
    exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (5, 'A2', 10)");
    // List 5 holds prices for both articles when it is deleted, and both go with it. The price of
    // A1 in list 0 is not touched and is left for the article's own deletion.
    exec("delete from lista_precios where lipr_cod = 5");
    EXPECT_EQ(cuenta("select count(*) from precios_articulo where lipr_cod = 5"), 0);
    EXPECT_EQ(cuenta("select count(*) from precios_articulo where arti_cod = 'A1'"), 1);
    exec("delete from articulo where arti_cod = 'A1'");
    EXPECT_EQ(cuenta("select count(*) from precios_articulo where arti_cod = 'A1'"), 0);
    // The five are the insert at 1200, the default 0, the changes to 1350 and 1400, and the 10 for
    // A2. Deleting prices neither adds entries nor removes them.
    EXPECT_EQ(cuenta("select count(*) from cambia_precios where arti_cod in ('A1', 'A2')"), 5);   // the log keeps its rows
}

TEST_F(ThirdPartySchemaTest, SupplierArticleProcedures) {
    tercero("903", "S", "S");
    exec("insert into proveedores (terc_nit, grpr_cod) values ('903', '01')");
    // Supplier 901's cost from yesterday; 903's newer one from a week ahead.
    exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) values ('901', 'A1', 'REF-901', 150.25, ?)",
         {kHoy.addDays(-1)});
    exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) values ('903', 'A1', 'REF-903', 170, ?)",
         {kHoy.addDays(7)});
    exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_cod, pvar_costo, pvar_fecha) values ('901', 'A2', 'SIN-FECHA', 5, null)");
    struct Caso { const char* nit; const char* art; QDate fecha; const char* costo; };   // "" no row
    // A cost holds from its own date onwards, that day included: 901's counts yesterday and today
    // but not two days ago, and 903's starts in exactly seven days. A cost without a date never
    // applies, and a supplier that does not carry the article gives no row.
    for (const Caso& c : {Caso{"901", "A1", kHoy, "150.25"}, Caso{"901", "A1", kHoy.addDays(-1), "150.25"},
                          Caso{"901", "A1", kHoy.addDays(-2), ""}, Caso{"903", "A1", kHoy, ""},
                          Caso{"903", "A1", kHoy.addDays(7), "170"}, Caso{"901", "A2", kHoy, ""},
                          Caso{"902", "A1", kHoy, ""}}) {
        const QStringList filas = columna("select costo from costo_proveedor(?, ?, ?)",
                                          {QString::fromLatin1(c.nit), QString::fromLatin1(c.art), c.fecha});
        // The first character of costo decides what is expected: an empty string starts with the
        // terminator, which is false, and so stands for an empty list.
        EXPECT_EQ(filas, *c.costo ? QStringList{QString::fromLatin1(c.costo)} : QStringList{}) << c.nit << c.fecha.toString().toStdString();
    }
    // The code comes from the row with the latest date, even though 903's date is still a week
    // ahead and its cost does not apply yet.
    EXPECT_EQ(columna("select codprov from codigo_articulo_proveedor('A1')"), QStringList{"REF-903"});
    // Unlike the cost, the code does not need a date when the article has no dated row.
    EXPECT_EQ(columna("select codprov from codigo_articulo_proveedor('A2')"), QStringList{"SIN-FECHA"});
    // An unknown article still gives one row, with empty text, so callers get a row to read in
    // this case too.
    EXPECT_EQ(columna("select codprov from codigo_articulo_proveedor('XX')"), QStringList{""});
    // A supplier's article row goes with the article.
    exec("delete from articulo where arti_cod = 'A2'");
    EXPECT_EQ(cuenta("select count(*) from proveedor_articulo where arti_cod = 'A2'"), 0);
}

TEST_F(ThirdPartySchemaTest, SupplierRating) {
    EXPECT_EQ(uno("select califica from calificacion_prov('901')").toDecimal(), Decimal());
    exec("insert into criterios_proveedor (cipr_cod, cipr_nombre, cipr_peso) values (91, 'Calidad', 50)");
    exec("insert into criterios_proveedor (cipr_cod, cipr_nombre, cipr_peso) values (92, 'Entregas', 30)");
    exec("insert into criterios_proveedor (cipr_cod, cipr_nombre, cipr_peso) values (93, 'Precio', 20)");
    exec("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('901', 91, 100)");
    exec("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('901', 92, 50)");
    exec("insert into proveedor_calificacion (terc_nit, crpr_cod, prca_califica) values ('901', 93, 0)");
    // Each rating is weighted by its criterion's percentage: 50 x 100 / 100 = 50, 30 x 50 / 100 =
    // 15 and 20 x 0 / 100 = 0, which add up to 65.
    EXPECT_EQ(uno("select califica from calificacion_prov('901')").toDecimal(), Decimal(65));
    EXPECT_EQ(uno("select califica from calificacion_prov('902')").toDecimal(), Decimal());   // not rated
    // Four decimals, halves to the even neighbour: 33.3333 x 33.3333 / 100 = 11.11108888...
    exec("update criterios_proveedor set cipr_peso = 33.3333 where cipr_cod = 91");
    exec("update proveedor_calificacion set prca_califica = 33.3333 where crpr_cod = 91");
    // Criterion 92 is set to zero and 93 already is, so the result is the product of criterion 91
    // alone and its rounding can be seen.
    exec("update proveedor_calificacion set prca_califica = 0 where crpr_cod = 92");
    EXPECT_EQ(uno("select califica from calificacion_prov('901')").toDecimal(), D("11.1111"));
    // With a weight of 0.5, a rating of 0.01 gives 0.5 x 0.01 / 100 = 0.00005, exactly halfway
    // between 0.0000 and 0.0001. The even last digit is 0, so the result is zero; rounding halves
    // up would give 0.0001.
    exec("update criterios_proveedor set cipr_peso = 0.5 where cipr_cod = 91");
    exec("update proveedor_calificacion set prca_califica = 0.01 where crpr_cod = 91");   // 0.00005
    EXPECT_EQ(uno("select califica from calificacion_prov('901')").toDecimal(), Decimal());
    exec("update proveedor_calificacion set prca_califica = 0.03 where crpr_cod = 91");   // 0.00015
    // 0.00015 lies halfway between 0.0001 and 0.0002 and goes to the even 2. Together with the
    // previous case this tells the rule apart from always rounding halves up or always down.
    EXPECT_EQ(uno("select califica from calificacion_prov('901')").toDecimal(), D("0.0002"));
}

TEST_F(ThirdPartySchemaTest, ThirdPartyProcedures) {
    tercero("904", "N", "S");
    struct Caso { const char* nit; const char* ok; };
    // The procedure returns one row in each of these cases, so callers read S or N and need not
    // handle an empty result. An inactive third party gets the same N as an unknown or empty tax
    // id.
    for (const Caso& c : {Caso{"901", "S"}, Caso{"904", "N"}, Caso{"999", "N"}, Caso{"", "N"}})
        EXPECT_EQ(columna("select ok from existe_tercero(?)", {QString::fromLatin1(c.nit)}), QStringList{c.ok}) << c.nit;
    // Receivables replace this body; until then nothing is overdue.
    EXPECT_EQ(columna("select saldo from vencido_cliente('901', current_date, 0, 'S')"), QStringList{});

    // Addresses: each comma-separated one, trimmed, empty pieces skipped, for both flags.
    tercero("905", "S", "N", QStringLiteral("a@x.co, b@y.co"));
    tercero("906", "N", "N", QStringLiteral(" , c@z.co ,,  d@w.co"));
    tercero("907", "S", "N", QStringLiteral("solo@uno.co"));
    for (const char* cartera : {"N", "S"}) {
        const QString c = QString::fromLatin1(cartera);
        EXPECT_EQ(columna("select correo from correos_tercero('905', ?)", {c}), (QStringList{"a@x.co", "b@y.co"}));
        EXPECT_EQ(columna("select correo from correos_tercero('906', ?)", {c}), (QStringList{"c@z.co", "d@w.co"}));
        EXPECT_EQ(columna("select correo from correos_tercero('907', ?)", {c}), QStringList{"solo@uno.co"});
        // A third party without an address gives no row at all, not an empty one, and so does an
        // unknown tax id.
        EXPECT_EQ(columna("select correo from correos_tercero('901', ?)", {c}), QStringList{});   // no address
        EXPECT_EQ(columna("select correo from correos_tercero('999', ?)", {c}), QStringList{});
    }
}


TEST_F(ThirdPartySchemaTest, YearlyFiguresOfASupplierAreTwelveMonthsEndingWithTheDate) {
    // The date is passed as a database value so that the same helper can also send a null.
    auto periodos = [&](const fb::Value& fecha) {
        return columna("select periodo from compras_anuales_proveedor('901', ?)", {fecha});
    };
    // Twelve months ending in March 2024 begin in April 2023, so the list crosses the year and its
    // text form still sorts by time.
    const QStringList marzo = periodos(QDate(2024, 3, 31));
    EXPECT_EQ(marzo, (QStringList{"2023/04", "2023/05", "2023/06", "2023/07", "2023/08", "2023/09", "2023/10",
                                  "2023/11", "2023/12", "2024/01", "2024/02", "2024/03"}));
    // Without a date the months end with the current one.
    const QStringList hoy = periodos(fb::Value());
    // Stops the test on a wrong size, because taking the last or first element of an empty list is
    // not allowed.
    ASSERT_EQ(hoy.size(), 12);
    EXPECT_EQ(hoy.last(), kHoy.toString("yyyy/MM"));
    // Eleven months back, since the current month is itself one of the twelve. addMonths shortens
    // the day when the target month lacks it, so from 31 January it lands on the last day of
    // February and does not slip into March.
    EXPECT_EQ(hoy.first(), kHoy.addMonths(-11).toString("yyyy/MM"));
    // Nothing fills the figures yet.
    EXPECT_EQ(uno("select sum(facturas) + sum(compras) + sum(ventas) + sum(utilm) + sum(utilp) + sum(cxpagar) + "
                  "sum(invfin) + sum(relac) from compras_anuales_proveedor('901', current_date)")
                  .toDecimal(),
              Decimal(0));
}

} // namespace
