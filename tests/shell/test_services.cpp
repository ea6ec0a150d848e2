// Numbering, document lookups, dates, audit rows, annulment reasons, amounts in words,
// printer map and spreadsheet export, on the test company database (document type 999
// lives in DOCUMENTO_PRUEBA; the program's document tables are not there yet).

#include "sesion.h"

#include "accounting/fdmcja.h"
#include "accounting/fdmcxp.h"
#include "inventory/fdminv.h"
#include "purchasing/fdmimport.h"
#include "sales/fdmcar.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace shelltest;

namespace {

// The tests call the session's data module directly and check what it returns, what it leaves in
// the found-id fields, which dialogs it shows and what it stores in the test database. The fixture
// registers its own document type before the session starts and keeps one open record whose change
// rules log each assignment. Helpers add documents, change the configuration and mark the found-id
// fields so that a forgotten clearing shows. Assignments made by a test are logged too, so the log
// is emptied just before the call under test.
struct ServicesTest : ::testing::Test {
    // Declared before the session, so the type is registered first and withdrawn last.
    TipoPrueba tipo_prueba;
    Sesion s;
    Guion guion;
    ds::ClientDataset doc{nullptr, QStringLiteral("CDocumento")};
    QStringList asignados;   // change rules that ran, in order

    void SetUp() override {
        // Each assignment is logged with its new value, which lets a test check the order of
        // assignments, their number and that none took place.
        doc.addField("PREF_PRE", ds::FieldType::Text, 4).onChange = [&](ds::Field& f) {
            asignados << "PREF_PRE=" + f.asString();
        };
        doc.addField("NUMERO", ds::FieldType::Text, 10).onChange = [&](ds::Field& f) {
            asignados << "NUMERO=" + f.asString();
        };
        doc.addField("FECHA", ds::FieldType::Date);
        // The fields are defined before the dataset is created, and the appended record gives the
        // tests something to assign to.
        doc.createDataSet();
        doc.append();
    }
    void documento(int id, const char* prefijo, const char* numero) {
        s.dm->Velmora.exec(QStringLiteral("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) "
                                          "values (?, 999, ?, ?)"),
                           {id, QString::fromLatin1(prefijo), QString::fromLatin1(numero)});
    }
    // Inserts the setting or overwrites it, then loads the configuration again so that the next
    // call works with the new value.
    void ponga(const QString& modulo, const QString& propiedad, const QString& valor) {
        s.dm->Velmora.exec(QStringLiteral("update or insert into configuracion (conf_modulo, conf_categoria, "
                                          "conf_propiedad, conf_valor) values (?, 'GENERAL', ?, ?) "
                                          "matching (conf_modulo, conf_categoria, conf_propiedad)"),
                           {modulo, propiedad, valor});
        s.dm->cargue_configuracion();
    }
    // Every found-id field that the number check clears, set to a marker.
    void marque() {
        // A leftover "viejo" after a check means that the field was not cleared. The restocking id
        // gets a marker of its own, since it has to survive.
        fdmfact->id_factura = fdmfact->id_remision = fdmInv->id_entrada = fdmcar->id_anticipo =
            fdmcxp->id_anticipo = fdmcja->id_egreso = fdmimport->id_importacion = QStringLiteral("viejo");
        fdmfact->id_reabastecimiento = QStringLiteral("reabastecer");
    }
    void limpios() {
        for (QString* c : {&fdmfact->id_factura, &fdmfact->id_remision, &fdmInv->id_entrada, &fdmcar->id_anticipo,
                           &fdmcxp->id_anticipo, &fdmcja->id_egreso, &fdmimport->id_importacion})
            EXPECT_EQ(*c, QString());
        EXPECT_EQ(fdmfact->id_reabastecimiento, QStringLiteral("reabastecer"));   // never cleared here
    }
};

TEST(Numbering, Padding) {
    struct Caso { const char *de, *a; };
    // Short numbers are filled with zeros to six digits, and an empty one becomes all zeros.
    // Longer ones are returned whole: cutting "1000000" would turn it into another document's
    // number.
    for (const Caso& c : {Caso{"45", "000045"}, Caso{"", "000000"}, Caso{"7", "000007"}, Caso{"12345", "012345"},
                          Caso{"123456", "123456"}, Caso{"1000000", "1000000"}})
        EXPECT_EQ(Tfdm::complete_numero(QString::fromLatin1(c.de)), QString::fromLatin1(c.a)) << c.de;
    // The same rule with the width given by the caller: "7" at width 8 gets seven zeros, while
    // nine digits stay nine.
    EXPECT_EQ(Tfdm::complete_numero_n("7", 8), QStringLiteral("00000007"));
    EXPECT_EQ(Tfdm::complete_numero_n("123456789", 8), QStringLiteral("123456789"));
    EXPECT_EQ(Tfdm::complete_numero_n("", 3), QStringLiteral("000"));
}

// The test document type is the tests' own: the program's table does not hold it.
TEST(Numbering, TestTypeOnlyWhileRegistered) {
    EXPECT_FALSE(tipos_documento::conocido(TipoPrueba::kTipo));
    EXPECT_TRUE(tipos_documento::conocido(21));
    {
        // The type is known only while this object lives; the check after the block shows that its
        // destructor withdraws it.
        TipoPrueba tipo;
        EXPECT_TRUE(tipos_documento::conocido(TipoPrueba::kTipo));
        // A code already in the table is refused, so a registration cannot replace one of the
        // program's own types.
        EXPECT_FALSE(tipos_documento::registre({21, "OTRA", "ID", "PREF", "NUM", "", true, true, true, false}));
    }
    EXPECT_FALSE(tipos_documento::conocido(TipoPrueba::kTipo));
    tipos_documento::retire(21);   // the program's own types stay
    EXPECT_TRUE(tipos_documento::conocido(21));
}

TEST_F(ServicesTest, NumberCheck) {
    // 123 and 124 are both taken, so the search for a free number has to go past more than one.
    // Series ZZ99 stands at the largest six-digit number.
    documento(10, "0000", "000050");
    documento(11, "0000", "000123");
    documento(12, "0000", "000124");
    documento(13, "ZZ99", "999999");
    ds::Field& numero = doc.field("NUMERO");

    // Free number: true, fields cleared, the number as typed.
    marque();
    numero = "000051";
    // The third argument is the number the program suggested and the field holds the one typed.
    // Here they differ, but 51 is free, so there is nothing to ask.
    EXPECT_TRUE(s.dm->valide_numero(999, "0000", "000060", numero));
    EXPECT_EQ(numero.asString(), QStringLiteral("000051"));
    limpios();

    // The suggested number is taken: silently on to the next free one.
    marque();
    numero = "000123";
    // Assigning the number above was logged too; the log is emptied so that it shows only what the
    // check assigns.
    asignados.clear();
    EXPECT_TRUE(s.dm->valide_numero(999, "0000", "000123", numero));
    EXPECT_EQ(numero.asString(), QStringLiteral("000125"));
    // The field is assigned once, with the final number. Its change rule does not run for 000124,
    // which was tried and found taken.
    EXPECT_EQ(asignados, QStringList{"NUMERO=000125"});
    limpios();
    numero = "999999";
    EXPECT_TRUE(s.dm->valide_numero(999, "ZZ99", "999999", numero));
    EXPECT_EQ(numero.asString(), QStringLiteral("1000000"));   // kept unpadded
    EXPECT_TRUE(guion.shown().isEmpty());

    // A typed number that is taken: the user may consult it.
    marque();
    numero = "000050";
    // The answer has to be waiting before the call, because the question is asked inside it.
    guion.yes();
    EXPECT_TRUE(s.dm->valide_numero(999, "0000", "000060", numero));
    EXPECT_EQ(guion.last(), QStringLiteral("Documento 000050 previamente registrado. Consultar?"));
    // The found id is the key of the stored row, 10, left in the invoice field for this test type.
    // The other fields are cleared, so the caller cannot open a document of another kind.
    EXPECT_EQ(fdmfact->id_factura, QStringLiteral("10"));
    EXPECT_EQ(fdmInv->id_entrada, QString());
    EXPECT_EQ(numero.asString(), QStringLiteral("000050"));

    marque();
    // Answering no makes the check fail and clears the id that was just found, so the caller has
    // nothing to open.
    guion.no();
    EXPECT_FALSE(s.dm->valide_numero(999, "0000", "000060", numero));
    limpios();

    // In an automatic series the database numbers the document as it is stored: a number
    // another user took after it was proposed moves on, no question.
    s.dm->Velmora.exec("update or insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto) "
                       "values (999, 'ZZ99', '999999', 'S') matching (tido_cod, pref_pre)");
    // The typed number differs from the suggestion and is taken, which in a manual series would
    // raise the question. In an automatic one it moves on to 1000000.
    numero = "999999";
    EXPECT_TRUE(s.dm->valide_numero(999, "ZZ99", "999998", numero));
    EXPECT_EQ(numero.asString(), QStringLiteral("1000000"));
    EXPECT_EQ(guion.last(), QStringLiteral("Documento 000050 previamente registrado. Consultar?"));   // still the earlier one

    // The series is part of the key; an empty number is accepted without a test, and no
    // found id of an earlier test is left for the caller to open.
    numero = "000050";
    // 000050 is taken in series 0000 but free in 0001.
    EXPECT_TRUE(s.dm->valide_numero(999, "0001", "000001", numero));
    marque();
    numero = "";
    EXPECT_TRUE(s.dm->valide_numero(999, "0000", "000060", numero));
    limpios();
    EXPECT_EQ(guion.unused(), 0);

    // "50" is widened to 000050 and finds the row with id 10, which is left in the invoice field
    // as in the full check.
    EXPECT_TRUE(s.dm->existe_numero(999, "0000", "50"));   // padded before the test
    EXPECT_EQ(fdmfact->id_factura, QStringLiteral("10"));
    // The quotes are compared as plain text and match no number. The failed search also clears the
    // id found by the call before.
    EXPECT_FALSE(s.dm->existe_numero(999, "0000", "' OR ''='"));
    EXPECT_EQ(fdmfact->id_factura, QString());
    EXPECT_TRUE(s.dm->existe_numero(999, "0000", ""));   // empty counts as taken
    EXPECT_EQ(guion.shown().size(), 2);   // the two questions above
}

TEST_F(ServicesTest, CargoRemittancesAreNumberedWithinTheirOwnType) {
    // Types 85 and 87 share one table; a number is taken only among rows of the type tested.
    {
        // The table is created on a separate connection that ends with this block, so it is in
        // place before the lookups start. The grant gives the session's user access to it.
        const std::unique_ptr<fb::Database> duenio = s.layout.attachCompany();
        duenio->exec(QStringLiteral("create table carga_remesa (cgrm_id integer not null primary key, "
                                    "tido_cod integer, cgrm_pref varchar(4), cgrm_numero varchar(10))"));
        duenio->exec(QStringLiteral("grant all on carga_remesa to public"));
        duenio->exec(QStringLiteral("insert into carga_remesa values (1, 85, 'R001', '000010')"));
        duenio->exec(QStringLiteral("insert into carga_remesa values (2, 87, 'R001', '000020')"));
    }

    struct Caso { int tipo; const char* numero; bool tomado; };
    // Number 10 is taken under 85 and free under 87, and number 20 the reverse. Without the type
    // in the search, both would count as taken in both.
    for (const Caso& c : {Caso{85, "10", true}, Caso{85, "20", false}, Caso{87, "000020", true},
                          Caso{87, "10", false}, Caso{87, "30", false}})
        EXPECT_EQ(s.dm->existe_numero(c.tipo, "R001", QString::fromLatin1(c.numero)), c.tomado)
            << c.tipo << "/" << c.numero;

    ds::Field& numero = doc.field("NUMERO");
    numero = "000010";
    // Typed and suggested are the same and taken under 85, so the number moves to 000011 without a
    // question.
    EXPECT_TRUE(s.dm->valide_numero(85, "R001", "000010", numero));
    EXPECT_EQ(numero.asString(), QStringLiteral("000011"));
    numero = "000010";
    // The typed number differs from the suggestion, so a search that ignored the type would find
    // the row of type 85 and ask.
    EXPECT_TRUE(s.dm->valide_numero(87, "R001", "000020", numero));   // free among type 87
    EXPECT_EQ(numero.asString(), QStringLiteral("000010"));
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_FALSE(s.dm->hubo_error);
}

TEST_F(ServicesTest, LookupsOnMissingDocumentTablesReportAndGoOn) {
    ds::Field& numero = doc.field("NUMERO");
    numero = "000050";
    // The failed query is reported and the check returns false; no exception reaches the caller.
    EXPECT_FALSE(s.dm->valide_numero(137, "0000", "000001", numero));   // FACTURA_PROFORMA is not there
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_TRUE(guion.last().startsWith(QStringLiteral("Se presento el siguiente error: ")));
    EXPECT_TRUE(guion.last().contains(QStringLiteral("FACTURA_PROFORMA"))) << guion.last().toStdString();
    EXPECT_EQ(s.dm->num_documento(138, 1), QString());   // GASTOS_IMPORTACION is not there either
    asignados.clear();
    // When the lookup fails, neither field is assigned, so the record keeps the values it had.
    s.dm->numero_documento(138, 1, doc.field("NUMERO"), doc.field("PREF_PRE"));
    EXPECT_TRUE(asignados.isEmpty());
    // One dialog for each of the three failed calls, and the error log has as many entries.
    EXPECT_EQ(guion.shown().size(), 3);
    EXPECT_EQ(s.entradasErrores().size(), 3);
    EXPECT_TRUE(s.dm->hubo_error);
}

TEST_F(ServicesTest, IdToNumberAndTypeNames) {
    documento(45, "0000", "000045");
    // The result is the series followed by the number: "0000" and "000045" give ten digits.
    EXPECT_EQ(s.dm->num_documento(999, 45), QStringLiteral("0000000045"));
    EXPECT_EQ(s.dm->num_documento(999, 46), QString());
    // A type it does not read gives an empty text without an error; the end of the test checks
    // that no dialog was shown.
    EXPECT_EQ(s.dm->num_documento(12, 45), QString());   // not a type it reads

    // Both fields get values unlike the stored ones, so a change can be told apart from a value
    // that was already there.
    doc.field("PREF_PRE") = "AAAA";
    doc.field("NUMERO") = "1";
    asignados.clear();
    s.dm->numero_documento(999, 45, doc.field("NUMERO"), doc.field("PREF_PRE"));
    // With the series assigned first, a change rule on the number already finds the new series in
    // the record.
    EXPECT_EQ(asignados, (QStringList{"PREF_PRE=0000", "NUMERO=000045"}));   // prefix first
    asignados.clear();
    // An unknown id and a type that is not read both assign nothing, so the change rules do not
    // run.
    s.dm->numero_documento(999, 46, doc.field("NUMERO"), doc.field("PREF_PRE"));
    s.dm->numero_documento(10, 45, doc.field("NUMERO"), doc.field("PREF_PRE"));
    EXPECT_TRUE(asignados.isEmpty());

    EXPECT_EQ(s.dm->nombre_tipo(21), QStringLiteral("FACCOMP"));
    EXPECT_EQ(s.dm->nombre_tipo(5000), QString());
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(ServicesTest, DefaultSeries) {
    fb::Database& db = s.dm->Velmora;
    // The series is removed first, so the call has to create the row and its starting values can
    // be checked.
    db.exec(QStringLiteral("delete from prefijos where tido_cod = 21 and pref_pre = '0000'"));
    s.dm->registre_prefijo(21);
    fb::Statement st(db, QStringLiteral("select pref_auto, pref_actual, pref_ivainc, pref_activo from prefijos "
                                        "where tido_cod = 21 and pref_pre = '0000'"));
    st.execute();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("N"));
    // A new series is manual, active and starts at 000001.
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("000001"));
    EXPECT_EQ(st.value(2).toString(), QStringLiteral("N"));
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("S"));
    st.close();

    // The row now exists but is inactive, with its counter at 77. The second call has to activate
    // it without starting the counter over, or numbers already used would be given out again.
    db.exec(QStringLiteral("update prefijos set pref_activo = 'N', pref_actual = '000077' where tido_cod = 21"));
    s.dm->registre_prefijo(21);
    EXPECT_EQ(db.scalar(QStringLiteral("select pref_activo || pref_actual from prefijos where tido_cod = 21 and "
                                       "pref_pre = '0000'")).toString(),
              QStringLiteral("S000077"));
    // The second call must not add another row; the DEMO series of this type is left out of the
    // count.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from prefijos where tido_cod = 21 and pref_pre <> 'DEMO'")).toInt(),
              1);
}

TEST_F(ServicesTest, DocumentDates) {
    ds::Field& fecha = doc.field("FECHA");
    const QDate hoy = QDate::currentDate();
    // Assigns a date, runs the check and returns what the field holds afterwards: the same date if
    // accepted, another if replaced.
    auto pruebe = [&](QDate d) {
        fecha = d;
        s.dm->valide_fecha(fecha);
        return fecha.asDate();
    };

    // No lock date: nothing is tested, not even the future limit.
    ponga("CONTABILIDAD", "FECHA DE BLOQUEO", "");
    EXPECT_EQ(pruebe(QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(pruebe(hoy.addYears(5)), hoy.addYears(5));
    EXPECT_TRUE(guion.shown().isEmpty());

    ponga("CONTABILIDAD", "FECHA DE BLOQUEO", "20160131");
    // One day before the lock date: the user is told and the date becomes today.
    EXPECT_EQ(pruebe(QDate(2016, 1, 30)), hoy);
    EXPECT_EQ(guion.last(), QStringLiteral("La compañía esta bloqueada a: 2016/01/31"));
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Information);
    // The lock day itself is still open; only earlier dates are refused. The dialog count stays at
    // one.
    EXPECT_EQ(pruebe(QDate(2016, 1, 31)), QDate(2016, 1, 31));
    EXPECT_EQ(guion.shown().size(), 1);

    ponga("GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS", "30");
    EXPECT_EQ(pruebe(hoy.addDays(30)), hoy.addDays(30));   // exactly the limit passes
    EXPECT_EQ(pruebe(hoy.addDays(31)), hoy);
    EXPECT_EQ(guion.last(), QStringLiteral("La fecha del documento es demasiado lejana. Revise la fecha del mismo y "
                                           "la fecha del sistema."));
    // Zero allows no day ahead, so tomorrow is refused; it does not switch the limit off.
    ponga("GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS", "0");
    EXPECT_EQ(pruebe(hoy.addDays(1)), hoy);

    // A lock date still ahead: an earlier date becomes the lock date.
    const QDate futuro = hoy.addDays(10);
    ponga("CONTABILIDAD", "FECHA DE BLOQUEO", futuro.toString("yyyyMMdd"));
    // Today lies before the lock date here, so falling back to today would give another locked
    // date. The limit of zero future days is still set, yet the lock date ten days ahead is
    // accepted as the result.
    EXPECT_EQ(pruebe(hoy), futuro);
    EXPECT_EQ(guion.last(), QStringLiteral("La compañía esta bloqueada a: ") + futuro.toString("yyyy/MM/dd"));

    // A lock date that is no date: reported, the date stays as typed.
    ponga("CONTABILIDAD", "FECHA DE BLOQUEO", "2016-01-31");
    // The setting is read as eight digits without dashes, so this text cannot be turned into a
    // date to compare with.
    EXPECT_EQ(pruebe(QDate(2015, 5, 5)), QDate(2015, 5, 5));
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(guion.last().startsWith(QStringLiteral("Se presento el siguiente error: ")));
    EXPECT_EQ(s.entradasErrores().size(), 1);

    // An empty date is left alone.
    fecha.clear();
    s.dm->valide_fecha(fecha);
    EXPECT_TRUE(fecha.isNull());
}

TEST_F(ServicesTest, AmountsInWords) {
    struct Caso { const char *monto, *letras; };
    // Thousands and millions are read in groups of three digits: 2001000 gives DOS MILLONES and UN
    // MIL. Cents are written as a number, and when there are none two spaces remain before M/CTE.
    // An amount below one peso starts directly with PESOS. Zero and negative amounts give an empty
    // text and are not errors.
    const Caso casos[] = {
        {"21", "VEINTIUN PESOS  M/CTE"},
        {"16", "DIECISEIS PESOS  M/CTE"},
        {"31", "TREINTA Y UN PESOS  M/CTE"},
        {"100", "CIEN PESOS  M/CTE"},
        {"101", "CIENTO UN PESOS  M/CTE"},
        {"115", "CIENTO QUINCE PESOS  M/CTE"},
        {"120", "CIENTO VEINTE PESOS  M/CTE"},
        {"21000", "VEINTIUN MIL PESOS  M/CTE"},
        {"1100.50", "UN MIL CIEN PESOS 50 CENTAVOS M/CTE"},
        {"1000000", "UN MILLON PESOS  M/CTE"},
        {"2000000", "DOS MILLONES PESOS  M/CTE"},
        {"1000001", "UN MILLON UN PESOS  M/CTE"},
        {"2001000", "DOS MILLONES UN MIL PESOS  M/CTE"},
        {"0.05", "PESOS 5 CENTAVOS M/CTE"},
        {"0.995", "UN PESOS  M/CTE"},            // rounded to cents first
        {"0.125", "PESOS 12 CENTAVOS M/CTE"},    // halves to even
        {"1000000000", "UN MIL MILLONES PESOS  M/CTE"},
        {"2000000000", "DOS MIL MILLONES PESOS  M/CTE"},
        {"1500000000", "UN MIL QUINIENTOS MILLONES PESOS  M/CTE"},
        {"1001000000", "UN MIL UN MILLONES PESOS  M/CTE"},
        {"999999999999.99",
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
         "NOVECIENTOS NOVENTA Y NUEVE PESOS 99 CENTAVOS M/CTE"},
        {"0", ""},
        {"-5", ""},
    };
    // The parse result is used without a test, so each amount in the table has to be a valid
    // number.
    for (const Caso& c : casos)
        EXPECT_EQ(s.dm->numero_a_letras(*Decimal::parse(c.monto)), QString::fromUtf8(c.letras)) << c.monto;
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_FALSE(s.dm->hubo_error);

    // A million millions and more: out of range, reported, never digits dropped.
    for (const char* monto : {"1000000000000", "999999999999.995", "5000000000000"}) {
        // 999999999999.995 is below the limit as typed, but rounding to cents takes it to
        // 1000000000000.00, so the range has to be checked after rounding.
        EXPECT_EQ(s.dm->numero_a_letras(*Decimal::parse(monto)), QString()) << monto;
    }
    // The ordinary amounts above raised nothing, so these are one report for each amount out of
    // range.
    EXPECT_EQ(guion.shown().size(), 3);
    EXPECT_EQ(s.entradasErrores().size(), 3);
    EXPECT_TRUE(s.dm->hubo_error);
}

TEST_F(ServicesTest, AuditRowsAndRecordLine) {
    fb::Database& db = s.dm->Velmora;
    // True writes a row of type 198 and false one of type 199.
    s.dm->grabe_auditoria(true);
    s.dm->grabe_auditoria(false);
    // Ordering by the row id gives the rows in the order they were written.
    fb::Statement st(db, QStringLiteral("select tido_cod, audi_iddoc, audi_oper, audi_cod, audi_usuario from auditoria "
                                        "where tido_cod in (198, 199) order by audi_id"));
    st.execute();
    QStringList filas;
    while (st.next())
        filas << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                             st.value(3).toString(), st.value(4).toString()}.join('|');
    // These rows refer to no document, so the document id is 0; the module and the user come from
    // the session.
    EXPECT_EQ(filas, (QStringList{"198|0|I|COMPRAS|ADMIN", "199|0|I|COMPRAS|ADMIN"}));

    EXPECT_EQ(s.dm->linea_registro(21, 5), QStringLiteral("Registro: "));
    // The insert names neither user nor time, yet both appear in the line read next.
    db.exec(QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper) values (21, 5, 'I')"));
    db.exec(QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper) values (21, 6, 'U')"));
    const QString linea = s.dm->linea_registro(21, 5);
    // The time changes with each run, so only its form is checked. The anchors make sure that
    // nothing stands before or after it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Registro: \\d{4}-\\d\\d-\\d\\d-\\d\\d:\\d\\d:\\d\\d-ADMIN$"))
                    .match(linea)
                    .hasMatch())
        << linea.toStdString();
    // Document 6 has only an update row. The line tells who registered a document, so other
    // operations do not count.
    EXPECT_EQ(s.dm->linea_registro(21, 6), QStringLiteral("Registro: "));
}

TEST_F(ServicesTest, AnnulmentReasons) {
    fb::Database& db = s.dm->Velmora;
    // A reason with an empty name, needed for the cases where the code exists but adds no text.
    db.exec(QStringLiteral("insert into motivo_anulacion (moan_id, moan_nom) values (9, '')"));
    // Writes an annulment row for a document of type 21. The reason code is passed as a database
    // value so that it can also be null.
    auto anule = [&](int id, const fb::Value& motivo, const QString& razon) {
        db.exec(QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_motivo, audi_razon) "
                               "values (21, ?, 'A', ?, ?)"),
                {id, motivo, razon});
    };
    anule(2, 1, QStringLiteral("mal digitado"));
    anule(3, 9, QStringLiteral("precio errado"));
    anule(4, 9, QString());
    anule(5, fb::Value(), QStringLiteral("a pedido"));
    anule(6, 77, QString());   // a code whose reason no longer exists
    db.exec(QStringLiteral("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_razon) values (22, 2, 'U', 'x')"));

    struct Caso { int tipo, id; const char* texto; };
    // The named reason and the user's own text are joined by a colon. If only the text is there it
    // stands alone, and if neither is there the standard phrase is used. The user's name follows
    // only when an annulment row exists: document 4 ends in ADMIN and document 1 in nothing.
    const Caso casos[] = {
        {21, 1, "Sin explicación del usuario. Anulado por:"},
        {22, 2, "Sin explicación del usuario. Anulado por:"},   // not an annulment row
        {21, 2, "Error de digitación:mal digitado. Anulado por:ADMIN"},
        {21, 3, "precio errado. Anulado por:ADMIN"},
        {21, 4, "Sin explicación del usuario. Anulado por:ADMIN"},
        {21, 5, "a pedido. Anulado por:ADMIN"},
        {21, 6, "Sin explicación del usuario. Anulado por:ADMIN"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(s.dm->razon_anulacion(c.tipo, c.id), QString::fromUtf8(c.texto)) << c.tipo << "/" << c.id;
}

TEST_F(ServicesTest, PrinterMap) {
    const QString ruta = s.directorio.path() + QStringLiteral("/impresoras.cfg");
    // The file does not exist yet: the result is empty and the user is told the path that could
    // not be opened.
    EXPECT_EQ(s.dm->nombre_impresora("FACTURA"), QString());
    EXPECT_EQ(guion.last(), QStringLiteral("Error abriendo el archivo") + ruta);

    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // XFACTURA comes before FACTURA, so a search for part of a name would return the wrong
    // printer. The other lines try spaces around both parts, a line without a comma, and a last
    // line with an accent and no line end.
    f.write("XFACTURA,Otra\r\nFACTURA,Laser caja\r\n ORDEN , Matriz 1\r\nsin coma\r\nREMISION,Térmica");
    f.close();
    struct Caso { const char *logico, *impresora; };
    // A name matches only as a whole and in the same case: "factura" and "ACTURA" find nothing.
    // Spaces around a name or a printer are dropped, but the one inside "Matriz 1" stays.
    const Caso casos[] = {{"FACTURA", "Laser caja"}, {"XFACTURA", "Otra"}, {"ORDEN", "Matriz 1"},
                          {"REMISION", "Térmica"},   {"factura", ""},     {"NADA", ""},
                          {"ACTURA", ""}};
    // The message about the missing file is already recorded, so the later count is compared with
    // this one and not with zero.
    const int cajas = int(guion.shown().size());
    for (const Caso& c : casos)
        EXPECT_EQ(s.dm->nombre_impresora(QString::fromUtf8(c.logico)), QString::fromUtf8(c.impresora)) << c.logico;
    EXPECT_EQ(guion.shown().size(), cajas);   // an unknown name shows nothing
}

// Reads one part of the zip archive through the program's standard output. If it fails or takes
// more than ten seconds, the text comes back empty or incomplete and the caller's checks on its
// content fail.
QString descomprima(const QString& archivo, const QString& parte) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archivo, parte});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ServicesTest, SpreadsheetExport) {
    // Without the tool the file cannot be read back, so the test is skipped and not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is needed to read the file back";
    ds::ClientDataset datos(nullptr, QStringLiteral("CDatos"));
    datos.addField("CODIGO", ds::FieldType::Text, 10);
    datos.addField("NOMBRE", ds::FieldType::Text, 40);
    datos.addDecimalField("VALOR", 2);
    datos.addField("FECHA", ds::FieldType::Date);
    datos.createDataSet();
    // The first row has an accent and characters that XML must escape; the second has a negative
    // amount and no date.
    const std::tuple<const char*, const char*, const char*, QDate> filas[] = {
        {"A1", "Café & Cía <norte>", "12.5", QDate(2016, 1, 31)}, {"B2", "Segundo", "-3", QDate()}};
    for (const auto& [codigo, nombre, valor, fecha] : filas) {
        datos.append();
        datos.field("CODIGO") = codigo;
        datos.field("NOMBRE") = QString::fromUtf8(nombre);
        datos.field("VALOR") = *Decimal::parse(valor);
        datos.field("FECHA") = fecha;
        // The record is complete only once posted, so this ends each round before the next append.
        datos.post();
    }
    datos.first();
    datos.next();   // the export leaves the cursor where it was

    const QString archivo = s.directorio.path() + QStringLiteral("/lista.xlsx");
    // A file with other content already stands at the target path; the export has to replace it
    // whole, or the archive could not be read.
    QFile viejo(archivo);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("no es una hoja");
    viejo.close();

    s.dm->archivo_excel(archivo, datos);
    // Record numbers start at 0, so 1 is the second row, where the cursor was placed before the
    // export.
    EXPECT_EQ(datos.recNo(), 1);
    EXPECT_TRUE(descomprima(archivo, "xl/workbook.xml").contains(QStringLiteral("name=\"None\"")));
    const QString hoja = descomprima(archivo, "xl/worksheets/sheet1.xml");
    // The header takes row 1 and the two records rows 2 and 3, so a fourth row would be one too
    // many.
    EXPECT_TRUE(hoja.contains(QStringLiteral("<row r=\"3\"")));
    EXPECT_FALSE(hoja.contains(QStringLiteral("<row r=\"4\"")));
    QStringList textos;
    // The cells' texts are kept in a separate part of the workbook. The missing date adds none, so
    // "-3" is the last one.
    const QString compartidos = descomprima(archivo, "xl/sharedStrings.xml");
    // Captures the raw text of each element. Nothing is decoded, which is why the expected list
    // has the escaped forms of the ampersand and the angle brackets.
    QRegularExpression t(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto it = t.globalMatch(compartidos); it.hasNext();)
        textos << it.next().captured(1);
    // Header row, then the rows as text (strings are stored in order of first use).
    EXPECT_EQ(textos, (QStringList{"CODIGO", "NOMBRE", "VALOR", "FECHA", "A1", "Café &amp; Cía &lt;norte&gt;", "12.5",
                                   "2016/01/31", "B2", "Segundo", "-3"}));
    EXPECT_TRUE(guion.shown().isEmpty());

    // A bare name goes next to the program.
    const QString nombre = QStringLiteral("exportacion_%1.xlsx").arg(QCoreApplication::applicationPid());
    // The process id in the name keeps test programs running at the same time from writing to the
    // same file.
    s.dm->archivo_excel(nombre, datos);
    const QString junto = QCoreApplication::applicationDirPath() + u'/' + nombre;
    EXPECT_TRUE(descomprima(junto, "xl/workbook.xml").contains(QStringLiteral("name=\"None\"")));
    // This file lies in the program's folder and not in the session's directory, so the test
    // removes it itself.
    QFile::remove(junto);
}

} // namespace
