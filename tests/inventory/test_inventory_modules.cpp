// The inventory and production data modules on the shell's test session: every posting
// member against scripted posting procedures (its own procedures, error types and NIIF
// step), the real inventory posting before and after the NIIF opening year, the interface
// choices, the branch's inventory lock date and the production resource checks.

#include "../shell/guion_contabilizacion.h"
#include "../shell/sesion.h"

#include "inventory/fdminv.h"
#include "inventory/fdmpro.h"
#include "masterdata/cierre_sucursal.h"
#include "platform/core/literal.h"
#include "platform/kit/statusbar.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using namespace shelltest;

namespace {

// Base of all the tests here: it adds short SQL helpers to the shell session. The db reference is
// bound in the member initializer, before SetUp runs, so s.dm must already exist when the fixture
// is constructed. texto reads a single value as text, which is why counts and amounts are compared
// with strings such as "2" or "300".
struct InventoryModuleTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    void sql(const QString& q, const std::vector<fb::Value>& p = {}) { db.exec(q, p); }
    QString texto(const QString& q, const std::vector<fb::Value>& p = {}) { return db.scalar(q, p).toString(); }
    // Fixed start of the message about posting errors. The tests append the rows expected after it
    // in the form "code:text ", with the trailing space, so "L11:local " is one error row.
    const QString errores = L("Se presentaron los siguientes errores en la contabilización: ");
};

// ---------------------------------------------------------------- posting members

struct ScriptedPostingTest : InventoryModuleTest {
    GuionContabilizacion g{s};
    using Miembro = int (TfdmInv::*)(int, int, const QDate&);
    // One posting member with its document type and the two procedures it must call. A null niif
    // means that the member has no NIIF step.
    struct Fila {
        Miembro miembro;
        int tipo;
        const char* local;
        const char* niif;
    };
    // The type does more than name the document: the test derives the posting ids from it (70 +
    // type, 90 + type) and the error types (type for local, 1000 + type for NIIF). Distinct types
    // therefore expose a member that runs or reads what belongs to another.
    static constexpr Fila kFilas[] = {
        {&TfdmInv::contabilice_entrada, 11, "CONTABIL_ENTRADA", "CONTABIL_ENTRADA_NIIF"},
        {&TfdmInv::contabilice_cambcosto, 10, "CONTABIL_CAMBCOSTO", "CONTABIL_CAMBCOSTO_NIIF"},
        {&TfdmInv::contabilice_salida, 12, "CONTABIL_SALIDA", "CONTABIL_SALIDA_NIIF"},
        {&TfdmInv::contabilice_traslado, 13, "CONTABIL_TRASLAMERCANCIA", "CONTABIL_TRASMERC_NIIF"},
        {&TfdmInv::contabilice_ajuste, 14, "CONTABIL_AJUSTE", "CONTABIL_AJUSTE_NIIF"},
        {&TfdmInv::contabilice_ensamble, 15, "CONTABIL_ENSAMBLE", "CONTABIL_ENSAMBLE_NIIF"},
        {&TfdmInv::contabilice_desensamble, 16, "CONTABIL_DESENSAMBLE", "CONTABIL_DESENSAMBLE_NIIF"},
        {&TfdmInv::contabilice_produccion, 19, "CONTABIL_PRODUCCION", "CONTABIL_PRODUCCION_NIIF"},
        {&TfdmInv::contabilice_produccionEnt, 20, "CONTABIL_PRODUCCION_ENT", "CONTABIL_PRODENT_NIIF"},
        {&TfdmInv::contabilice_planproduccion, 27, "CONTABIL_PLAN_PRODUCCION", nullptr},
        {&TfdmInv::contabilice_produccionSal, 28, "CONTABIL_PRODUCCION_SAL", "CONTABIL_PRODSAL_NIIF"},
        {&TfdmInv::contabilice_produccionDev, 29, "CONTABIL_PRODUCCION_DEV", "CONTABIL_PRODDEV_NIIF"},
    };
    // The names to install come from kFilas itself, so a new row is scripted without further
    // changes. The null NIIF name of type 27 has to be skipped, because there is no procedure to
    // install for it.
    void SetUp() override {
        InventoryModuleTest::SetUp();
        QStringList locales, niif;
        for (const Fila& f : kFilas) {
            locales << L(f.local);
            if (f.niif)
                niif << L(f.niif);
        }
        g.instale(locales, niif);
    }
};

TEST_F(ScriptedPostingTest, EveryMemberRunsItsOwnProceduresAndReadsItsOwnErrors) {
    for (const Fila& f : kFilas) {
        const QString local = L(f.local);
        const QString tipo = QString::number(f.tipo);
        // The interface is fixed at 2, so a call for document 3 is recorded as "(3,2)".
        auto corra = [&](int id, const QDate& fecha) { return (fdmInv->*f.miembro)(id, 2, fecha); };
        sql(L("delete from respuestas_prueba"));
        sql(L("delete from errores"));
        // Both error rows belong to document 3 and differ in type and text, so the message shows
        // which of the two the member read. For type 11 they are L11 under 11 and N11 under 1011.
        g.error(f.tipo, 3, L("L") + tipo, L("local"));
        g.error(1000 + f.tipo, 3, L("N") + tipo, L("niif"));
        // The local step succeeds with no errors, flag S and id 70 + type, 81 for an entry. That
        // id must come back from the member and also be the third argument of the NIIF call,
        // "(3,2,81)".
        g.responda(local, 0, L("S"), 70 + f.tipo);
        // The NIIF step answers with one error and the opposite flag, N. This tells its flag apart
        // from the local S and shows that its errors do not change the returned id.
        if (f.niif)
            g.responda(L(f.niif), 1, L("N"));
        // The message list keeps growing through the loop, so its size is noted first and only
        // what comes after it is compared.
        qsizetype antes = guion.texts().size();
        EXPECT_EQ(corra(3, QDate(2020, 5, 5)), 70 + f.tipo) << f.tipo;
        if (f.niif) {
            // The comparison relies on llamadas() handing over just the calls since it was last
            // read; the later checks in the same turn expect no older ones.
            EXPECT_EQ(g.llamadas(), (QStringList{local + L("(3,2)"), L(f.niif) + L("(3,2,") + QString::number(70 + f.tipo) + L(")")}));
            EXPECT_EQ(guion.texts().mid(antes), QStringList{errores + L("N") + tipo + L(":niif ")});
            EXPECT_FALSE(s.dm->revisar_contabilizacion) << f.tipo;   // from the NIIF answer
        } else {
            // The plan: no NIIF step whatever the date; the flag from the local answer.
            EXPECT_EQ(g.llamadas(), QStringList{local + L("(3,2)")});
            EXPECT_EQ(guion.texts().size(), antes);
            EXPECT_TRUE(s.dm->revisar_contabilizacion);
        }
        // Errors of the local posting: its own type's rows, no NIIF step, the id still returned.
        sql(L("delete from respuestas_prueba"));
        // Now the local step itself reports an error, with id 90 + type, 101 for an entry. The
        // rows in errores were not deleted, so the L row is still there to be read, and the N row
        // is there to show up if the wrong type were used.
        g.responda(local, 1, L("N"), 90 + f.tipo);
        antes = guion.texts().size();
        EXPECT_EQ(corra(3, QDate(2020, 5, 5)), 90 + f.tipo);
        EXPECT_EQ(g.llamadas(), QStringList{local + L("(3,2)")});
        EXPECT_EQ(guion.texts().mid(antes), QStringList{errores + L("L") + tipo + L(":local ")});
        // An id that names no document posts nothing.
        EXPECT_EQ(corra(0, QDate(2020, 5, 5)), 0);
        EXPECT_TRUE(g.llamadas().isEmpty());
    }
}

// ---------------------------------------------------------------- real postings

TEST_F(InventoryModuleTest, AnEntryPostsNiifLinesOnlyFromTheOpeningYear) {
    sql(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
          "values ('CONTABILIDAD', 'GENERAL', 'AÑO BALANCE DE APERTURA NIIF', '2020') "
          "matching (conf_modulo, conf_categoria, conf_propiedad)"));
    // The setting was written straight to the table, so the configuration has to be loaded again
    // before any posting depends on it.
    s.dm->cargue_configuracion();
    sql(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('14350599', 'Inventario NIIF')"));
    sql(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('61350599', 'Costo NIIF')"));
    // Each local account is given its NIIF equivalent. The accounts in cuentas_niif are inserted
    // first so that the equivalents name existing ones.
    sql(L("update cuentas set cuen_eqniif = '14350599' where cuen_cod = '14350501'"));
    sql(L("update cuentas set cuen_eqniif = '61350599' where cuen_cod = '61350501'"));
    sql(L("insert into terceros (terc_nit, terc_nom) values ('800', 'Proveedor')"));
    struct Caso {
        // The last day of 2019 expects no NIIF lines, the first day of 2020 expects two.
        int id;
        QDate fecha;
        const char* niif;
    } casos[] = {{901, QDate(2019, 12, 31), "0"}, {902, QDate(2020, 1, 1), "2"}};
    for (const Caso& c : casos) {
        sql(L("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
              "values (?, 11, '0000', ?, ?, '800', '01')"),
            {c.id, QString::number(c.id), c.fecha});
        sql(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo) "
              "values (?, 1, '1002', '01', 3, 100)"),
            {c.id});
        // The interface id is looked up for the series and handed to the posting; 0 would mean
        // none was found, so the test stops there.
        const int interfaz = fdmInv->abre_interfaz(11, L("0000"), true);
        ASSERT_GT(interfaz, 0);
        const int idc = fdmInv->contabilice_entrada(c.id, interfaz, c.fecha);
        ASSERT_GT(idc, 0);
        // Local and NIIF lines share the table and are told apart by item number: below 100000
        // local, from 100000 up NIIF. The two local lines must be there in both years.
        EXPECT_EQ(texto(L("select count(*) from contabilizacion_det where cntb_id = ? and cnde_item < 100000"), {idc}), L("2"));
        EXPECT_EQ(texto(L("select count(*) from contabilizacion_det where cntb_id = ? and cnde_item >= 100000"), {idc}),
                  L(c.niif));
        // Turns the posting into its voucher. The amount is 3 units at 100, or 300, in both cases,
        // so the NIIF lines of the second one must not add to it.
        contabilizacion::procese(11, c.id, idc);
        EXPECT_EQ(texto(L("select enco_monto from comprobante_encabezado where enco_tiporef = 11 and enco_idref = ?"), {c.id}),
                  L("300"));
    }
    EXPECT_TRUE(guion.texts().isEmpty());
}

// ---------------------------------------------------------------- interfaces

TEST_F(InventoryModuleTest, InterfaceChoicesOfBothModules) {
    const QString ninguna = L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    // The id is chosen here, so the production lookup below can be checked for exactly 8 and not
    // just for some interface.
    sql(L("insert into interfaz_produccion (inpr_id, tido_cod, pref_pre, inpr_nombre) values (8, 20, '0000', 'Entradas')"));
    EXPECT_GT(fdmInv->abre_interfaz(14, L("0000"), true), 0);
    EXPECT_EQ(fdmpro->abre_interfaz(20, L("0000"), true), 8);
    EXPECT_TRUE(guion.texts().isEmpty());
    // The quote in the prefix must reach the query as data: the outcome is the ordinary message
    // and 0, not an SQL error.
    EXPECT_EQ(fdmInv->abre_interfaz(17, L("0'00"), true), 0);
    EXPECT_EQ(guion.texts(), QStringList{ninguna});
    // Production: no interface ends the caller's operation after the message.
    EXPECT_THROW(fdmpro->abre_interfaz(28, L("0000"), true), ds::Abort);
    EXPECT_EQ(guion.texts(), (QStringList{ninguna, ninguna}));
    // The refused lookup must also leave its dataset closed.
    EXPECT_FALSE(fdmpro->CInterfaces->isActive());
    // Its postings: no date, no NIIF step; nothing here answers for production documents.
    s.dm->revisar_contabilizacion = true;
    EXPECT_EQ(fdmpro->contabilice_produccionEnt(5, 8), 0);
    EXPECT_FALSE(s.dm->revisar_contabilizacion);
}

// ---------------------------------------------------------------- lock date

TEST_F(InventoryModuleTest, TheBranchLockDateRefusesEarlierDatesAndMovesToday) {
    const QDate hoy = QDate::currentDate();
    sql(L("insert into sucursales (sucu_id, sucu_nombre, sucu_cierreinv) values (5, 'Centro', ?)"), {hoy});
    // Only series 0000 of type 14 moves to the locked branch. Type 15 keeps its own, which the
    // last case uses as the contrast.
    sql(L("update prefijos set sucu_id = 5 where tido_cod = 14 and pref_pre = '0000'"));
    ds::ClientDataset d{nullptr, L("d")};
    d.addField(L("FECHA"), ds::FieldType::Date);
    d.createDataSet();
    // The check can rewrite the date, so the field needs a current record being edited.
    d.append();
    ds::Field& fecha = d.field(L("FECHA"));
    const QString bloqueada = L("La sucursal esta bloqueada a: ") + Tfdm::fecha_texto(hoy);
    // resultado is what the check returns, queda the date left in the field. With the lock at
    // today, a document of today is accepted but moved to tomorrow with a message, yesterday is
    // refused and left alone, and the day after tomorrow passes in silence.
    struct Caso {
        QDate dia;
        int tipo;
        bool resultado;
        QDate queda;
        bool mensaje;
    } casos[] = {
        {hoy, 14, true, hoy.addDays(1), true},
        {hoy.addDays(-1), 14, false, hoy.addDays(-1), true},
        {hoy.addDays(2), 14, true, hoy.addDays(2), false},
        {hoy.addDays(-1), 15, true, hoy.addDays(-1), false},   // its series' branch has no lock
    };
    for (const Caso& c : casos) {
        fecha.setValue(c.dia);
        const qsizetype antes = guion.texts().size();
        EXPECT_EQ(fdmInv->valide_fecha_inv(fecha, c.tipo, L("0000")), c.resultado) << c.dia.toString().toStdString();
        EXPECT_EQ(fecha.asDate(), c.queda);
        EXPECT_EQ(guion.texts().mid(antes), c.mensaje ? QStringList{bloqueada} : QStringList{});
    }
}

// The two locks part on a document dated today while the lock is still ahead: the sales
// lock moves it past the lock, the inventory lock refuses it as it stands.
TEST_F(InventoryModuleTest, ALockAheadOfTodayMovesTodayOnlyUnderTheSalesRule) {
    ds::ClientDataset d{nullptr, L("d")};
    d.addField(L("FECHA"), ds::FieldType::Date);
    d.createDataSet();
    d.append();
    // Both lock columns get the same date, tomorrow, so the two outcomes can differ only by the
    // rule passed in.
    const QDate hoy = QDate::currentDate(), bloqueo = hoy.addDays(1);
    sql(L("insert into sucursales (sucu_id, sucu_nombre, sucu_cierreinv, sucu_cierreadm) values (5, 'Centro', ?, ?)"),
        {bloqueo, bloqueo});
    sql(L("update prefijos set sucu_id = 5 where tido_cod = 14 and pref_pre = '0000'"));
    // Today lies before the lock. The inventory rule returns false and keeps today; the
    // administrative one returns true and moves the date to the day after the lock, today + 2.
    // Both tell the lock date.
    struct Caso {
        const cierre_sucursal::Cierre* cierre;
        bool resultado;
        QDate queda;
    } casos[] = {
        {&cierre_sucursal::kInventario, false, hoy},
        {&cierre_sucursal::kAdministrativo, true, bloqueo.addDays(1)},
    };
    for (const Caso& c : casos) {
        ds::Field& fecha = d.field(L("FECHA"));
        // Every case starts again from today, whatever the previous one left in the field.
        fecha.setValue(hoy);
        const qsizetype antes = guion.texts().size();
        EXPECT_EQ(cierre_sucursal::valide(*fdmInv->CValfecha, *c.cierre, fecha, 14, L("0000")), c.resultado);
        EXPECT_EQ(fecha.asDate(), c.queda);
        EXPECT_EQ(guion.texts().mid(antes), QStringList{L("La sucursal esta bloqueada a: ") + Tfdm::fecha_texto(bloqueo)});
    }
}

// ---------------------------------------------------------------- resources

TEST_F(InventoryModuleTest, ResourceChecksFollowTheSettingAndCleanUpTheirRows) {
    sql(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('P', 'Producto', 'UND', 0)"));
    // One unit of P takes 100000 of article 1002, which makes the resources fall short. With the
    // second component, each check has two rows to store.
    sql(L("insert into articulos_producto (arti_cod, arpr_item, arpr_comp, arpr_cant, arpr_unidad) "
          "values ('P', 1, '1002', 100000, 'UNIDAD')"));
    sql(L("insert into articulos_producto (arti_cod, arpr_item, arpr_comp, arpr_cant, arpr_unidad) "
          "values ('P', 2, '1001', 1, 'UNIDAD')"));
    // Changes the action and reloads the configuration, so the same module instance meets each
    // setting in turn.
    auto accion = [&](const char* valor) {
        sql(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
              "values ('PRODUCCION', 'DOCUMENTOS', 'ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE', ?) "
              "matching (conf_modulo, conf_categoria, conf_propiedad)"),
            {L(valor)});
        s.dm->cargue_configuracion();
    };
    const QDate dia(2025, 3, 10);
    const QString falta = L("El artículo P No cuenta con los recursos sufientes para ser programado ");
    // An instance of its own, not the shared fdmpro, so the test can destroy it and look at what
    // remains in the table.
    auto pro = std::make_unique<Tfdmpro>();
    kit::StatusBar& barra = *s.principal->StatusBar1;

    accion("AVISAR");
    EXPECT_TRUE(pro->recurso_insuficiente(L("P"), L(""), Decimal(1), dia));
    EXPECT_EQ(barra.text(), L("Advertencia: ") + falta);
    // Ends the warning now; otherwise the Idle check further down could still find this text and
    // not a new one.
    barra.expire();
    accion("PROHIBIR");
    EXPECT_FALSE(pro->recurso_insuficiente(L("P"), L(""), Decimal(1), dia));
    EXPECT_EQ(guion.texts(), QStringList{falta});
    // The grid variant has its own setting value. It warns in a message that adds the date, and
    // lets the article through.
    accion("AVISARG");
    EXPECT_TRUE(pro->recurso_insuficiente_grilla(L("P"), L(""), Decimal(1), dia));
    EXPECT_EQ(guion.texts().last(), falta + L("en la fecha ") + Tfdm::fecha_texto(dia));
    // A value that is none of the known actions neither warns nor forbids: the check returns true
    // without a message.
    accion("OTRA");
    const qsizetype antes = guion.texts().size();
    EXPECT_TRUE(pro->recurso_insuficiente(L("P"), L(""), Decimal(1), dia));
    EXPECT_TRUE(pro->recurso_insuficiente(L(""), L(""), Decimal(1), dia));   // no article: nothing checked
    EXPECT_EQ(guion.texts().size(), antes);
    EXPECT_EQ(barra.state(), kit::StatusBar::State::Idle);

    // Only the last check's rows stay, each check under its own id; both go with the module.
    const QString filas = L("select count(*) from prod_planprod_consolidado where prcop_uso_consec = ?");
    // The module keeps the ids as text. They must be present and different, or the rows of the
    // plain check and the grid check could not be counted apart.
    ASSERT_FALSE(pro->consolidado.isEmpty());
    ASSERT_NE(pro->consolidado, pro->consolidado_grilla);
    EXPECT_EQ(texto(filas, {pro->consolidado.toInt()}), L("2"));
    EXPECT_EQ(texto(filas, {pro->consolidado_grilla.toInt()}), L("2"));
    // Two components under each of two ids make 4. A higher total would mean that rows of the
    // earlier AVISAR or PROHIBIR checks were left behind.
    EXPECT_EQ(texto(L("select count(*) from prod_planprod_consolidado")), L("4"));
    // Destroying the module is what removes the remaining rows, so the count has to come after it.
    pro.reset();
    EXPECT_EQ(texto(L("select count(*) from prod_planprod_consolidado")), L("0"));
}

} // namespace
