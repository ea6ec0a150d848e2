// The sales project windows offscreen on the test company: the new-project and
// consultation windows with the series, the cost-centre rules and the customer search,
// the project search as picker and consultation, and the documents of a project; one
// related company receives the day's projects.

#include "field_sales_support.h"

#include "field_sales/buscnegocios.h"
#include "field_sales/docxnegocio.h"
#include "field_sales/negocio.h"
#include "field_sales/negocios.h"
#include "purchasing/panel_razon.h"
#include "purchasing/ordencomp.h"
#include "sales/buscclie.h"
#include "support/opening.h"

#include <QMdiSubWindow>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QSize>

using namespace fstest;

namespace {

// As in the groups, projects are sent by the date of their audit rows, so a project whose rows
// carry this date is left out.
const QDate kAyer = QDate::currentDate().addDays(-1);

// Prepares two customers, groups G1 with two lines and G2 with one, and a series whose next number
// is 000007. Projects, quotations and orders are inserted directly by the helpers, so each test
// decides what exists before a window opens.
struct NegociosTest : FieldSalesTest {
    mdtest::Relacionadas r{s};
    int centros_abiertos = 0;

    void SetUp() override {
        FieldSalesTest::SetUp();
        ventanas::registre("Tfcentros", [this] {
            ++centros_abiertos;
            fdm->seleccion_modal = false;
            auto* w = new kit::Window;
            w->setObjectName("Tfcentros");
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        // "Ñandú" is there for the searches without regard to case, which must also fold letters
        // outside ASCII.
        for (const auto& [nit, nombre] : {std::pair{"900111", "Ñandú Ltda"}, std::pair{"900222", "Acme SAS"}}) {
            tercero(nit, QString::fromUtf8(nombre), "SNNN");
            db.exec("insert into clientes (terc_nit) values (?)", {QString::fromLatin1(nit)});
        }
        db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('G1', 'Grupo uno')");
        db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('G2', 'Grupo dos')");
        for (const char* l : {"L1", "L2"})
            db.exec("insert into lineas_ventas (grvt_id, lnvt_id, lnvt_nom) values ('G1', ?, ?)",
                    {QString::fromLatin1(l), "Línea " + QString::fromLatin1(l)});
        db.exec("insert into lineas_ventas (grvt_id, lnvt_id, lnvt_nom) values ('G2', 'M1', 'Otra')");
        // The series holds the number to be given next: a new project shows 000007, and only
        // saving it moves the series to 000008.
        db.exec("update prefijos set pref_actual = '000007', pref_auto = 'S' where tido_cod = 162 and pref_pre = '0000'");
    }
    // The picker's function points into this fixture and has to be withdrawn before the fixture is
    // gone. The chosen project lives in a shared module, so it is emptied here and cannot reach
    // the next test.
    void TearDown() override {
        FieldSalesTest::TearDown();
        ventanas::retire("Tfcentros");
        fdmfact->negocio_elegido.clear();
    }
    // Stores a project in G1/L1 dated by the database's current day, past the windows and their
    // checks. Its audit rows count as today's until a test moves them.
    void proyecto(const char* numero, const char* nit, const char* nombre, const char* anulado = "N") {
        db.exec("insert into proyectos_ventas (prvt_numero, prvt_nit, prvt_fecini, grvt_id, lnvt_id, prvt_nombre, "
                "prvt_anulado) values (?, ?, current_date, 'G1', 'L1', ?, ?)",
                {QString::fromLatin1(numero), QString::fromLatin1(nit), QString::fromUtf8(nombre),
                 QString::fromLatin1(anulado)});
    }
    // Scripts the next opening of the picker. The three texts are kept as pointers and read only
    // when the picker runs, so they must still exist then; string literals do.
    void elige(const char* p, const char* c, const char* sc) {
        guion.modal([p, c, sc](kit::Window* v) {
            fdmcnt->proyecto_elegido = p;
            fdmcnt->centro_elegido = c;
            fdmcnt->subcentro_elegido = sc;
            v->done(kit::Chosen);
        });
    }
    // Sets the option whether or not the row exists, matching on module, category and property.
    // The configuration is loaded again because the session would otherwise go on with the values
    // it already holds.
    void razon_obligatoria() {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                "('GENERAL', 'GENERAL', 'ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS', 'SI') "
                "matching (conf_modulo, conf_categoria, conf_propiedad)");
        s.dm->cargue_configuracion();
    }
    // The project's audit rows of annulment and deletion: "oper|reason|motive".
    QStringList auditoria(const char* numero) {
        return lista("select audi_oper || '|' || coalesce(audi_razon, '-') || '|' || coalesce(audi_motivo, -1) "
                     "from auditoria where tido_cod = 162 and audi_cod = ? and audi_oper in ('A', 'D') order by audi_id",
                     {QString::fromLatin1(numero)});
    }
    // A sales quotation and a customer order naming a project.
    void cotizacion(int id, const char* negocio, const char* anulado = "N") {
        db.exec("insert into cotizaciones (coti_id, pref_pre, coti_numero, coti_fecha, terc_nit, coti_negocio, "
                "coti_anulado) values (?, '0000', ?, '2026-03-03', '900111', ?, ?)",
                {id, QString::number(id), QString::fromLatin1(negocio), QString::fromLatin1(anulado)});
    }
    void pedido(int id, const char* negocio, const char* anulado = "N") {
        db.exec("insert into pedidos (pedi_id, tido_cod, pref_pre, pedi_numero, pedi_fecha, terc_nit, pedi_negocio, "
                "pedi_anulado) values (?, 34, '0000', ?, '2026-03-04', '900111', ?, ?)",
                {id, QString::number(id), QString::fromLatin1(negocio), QString::fromLatin1(anulado)});
    }
    static QString valor(TMarcoNegocio* w, const char* campo) { return w->CNegocio->field(campo).asString(); }
    // The three cost-centre values in one text; "P1/C1/" means that no subcentre is set, and "//"
    // that all three are empty.
    static QString centros(TMarcoNegocio* w) {
        return valor(w, "PRVT_PROY") + "/" + valor(w, "PRVT_CENTRO") + "/" + valor(w, "PRVT_SUBC");
    }
};

TEST_F(NegociosTest, ANewProjectIsNumberedStoredAndTodaysProjectsReachTheCompany) {
    r.agregue("002", "Sucursal norte");
    auto otra = r.base("002");
    // The related company needs both customers before any project arrives, because it refuses a
    // project whose customer it does not have.
    otra->exec("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900111', 'Ñandú Ltda', 'S')");
    otra->exec("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900222', 'Acme SAS', 'S')");
    proyecto("VIEJO", "900222", "De ayer");
    // Runs between the two inserts on purpose: VIEJO becomes yesterday's and HOY1 stays today's.
    db.exec("update auditoria set audi_fecha = ? where tido_cod = 162", {kAyer});
    proyecto("HOY1", "900222", "De hoy");

    auto w = abra<Tfnvonegocio>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Nuevo proyecto/negocio");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(596, 343)));
    EXPECT_EQ(w->ENumero->text(), "000007");
    EXPECT_TRUE(w->ENumero->isReadOnly());
    EXPECT_EQ(w->CNegocio->field("PRVT_FECINI").value().toString(), QDate::currentDate().toString("yyyy/MM/dd"));

    // Writing the field does what typing in the box would: the customer's name is looked up at
    // once, and further down the group limits the lines offered to its own.
    w->CNegocio->field("PRVT_NIT") = "900111";
    EXPECT_EQ(w->LNomCliente->text(), "Ñandú Ltda");
    w->CNegocio->field("GRVT_ID") = "G1";
    EXPECT_EQ(columna(w->CLineas, "LNVT_ID"), (QStringList{"L1", "L2"}));
    w->CNegocio->field("LNVT_ID") = "L2";
    // The quotes check that the name is passed as a value, both to the local table and to the
    // related company.
    w->CNegocio->field("PRVT_NOMBRE") = "Puente 'Sur'";
    w->CNegocio->field("PRVT_OBS") = "Tramo 2";
    // "?" in the centre box: the picker's position fills the three boxes.
    elige("P1", "C2", "S3");
    QTest::mouseDClick(w->ECentro, Qt::LeftButton);
    EXPECT_EQ(centros(w), "P1/C2/S3");
    EXPECT_EQ(w->LNomSubcentro->text(), "Ventas institucionales");
    EXPECT_TRUE(fdmcnt->proyecto_elegido.isEmpty());

    // One key saves the project, advances the series, sends the day's projects and closes the
    // window. The checks below follow that order.
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Tfcentros"});   // the picker, and no message
    EXPECT_EQ(uno("select prvt_nit || '/' || grvt_id || '/' || lnvt_id || '/' || prvt_proy || prvt_centro || prvt_subc "
                  "|| '/' || prvt_usuario || '/' || prvt_anulado || '/' || prvt_transmit from proyectos_ventas "
                  "where prvt_numero = '000007'"),
              "900111/G1/L2/P1C2S3/" + s.dm->usuario + "/N/N");
    EXPECT_EQ(uno("select pref_actual from prefijos where tido_cod = 162 and pref_pre = '0000'"), "000008");

    // Today's projects, the new one with its quote and no currency, without cost centres.
    EXPECT_EQ(r.valor("002", "select list(prvt_numero, ',') from (select prvt_numero from proyectos_ventas "
                             "order by prvt_numero)").toString(),
              "000007,HOY1");
    // The -1 and the dash stand for nulls. The project has no currency, and its cost centre P1 was
    // stored here but is not part of the copy.
    EXPECT_EQ(r.valor("002", "select prvt_nombre || '/' || coalesce(prvt_moneda, -1) || '/' || coalesce(prvt_proy, '-') "
                             "|| '/' || prvt_obs from proyectos_ventas where prvt_numero = '000007'").toString(),
              "Puente 'Sur'/-1/-/Tramo 2");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(NegociosTest, WithoutSeriesTheNumberIsTypedAndRefusedSavesKeepTheEntry) {
    r.agregue("002", "Sucursal norte");
    // Without a series there is no number to propose. The window says so but still opens, with the
    // number box empty and open for typing.
    db.exec("delete from prefijos where tido_cod = 162");
    proyecto("N-1", "900222", "Tomado");
    auto w = abra<Tfnvonegocio>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(guion.texts(), QStringList{"Debe crear antes un prefijo válido para el documento."});
    EXPECT_FALSE(w->ENumero->isReadOnly());
    EXPECT_TRUE(w->ENumero->text().isEmpty());

    // No number, group or line: the required-field message, nothing written.
    w->CNegocio->field("PRVT_NOMBRE") = "Sin datos";
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    // Only the beginning is compared, because the rest of the message is not what this test is
    // about.
    EXPECT_TRUE(guion.last().startsWith("Los campos")) << guion.last().toStdString();
    EXPECT_EQ(uno("select count(*) from proyectos_ventas"), "1");

    // A taken number: the handler's message, the entry kept, nothing sent.
    w->CNegocio->field("PRVT_NUMERO") = "N-1";
    // G2 with its own line M1 is a complete and matching entry, so the taken number is the only
    // thing left to refuse.
    w->CNegocio->field("GRVT_ID") = "G2";
    w->CNegocio->field("LNVT_ID") = "M1";
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.last(), "Ya existe el registro en la tabla PROYECTOS_VENTAS");
    EXPECT_TRUE(w->CNegocio->isEditing());
    // The refusal must not cost the user the entry: the row is still being edited with its name,
    // group and line. That lets the next attempt change only the number and succeed.
    EXPECT_EQ(valor(w, "PRVT_NOMBRE") + valor(w, "GRVT_ID") + valor(w, "LNVT_ID"), "Sin datosG2M1");
    EXPECT_EQ(uno("select prvt_nombre from proyectos_ventas where prvt_numero = 'N-1'"), "Tomado");
    EXPECT_TRUE(r.diario().isEmpty());
    EXPECT_EQ(r.valor("002", "select count(*) from proyectos_ventas").toString(), "0");

    w->CNegocio->field("PRVT_NUMERO") = "N-2";
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select prvt_nombre || lnvt_id from proyectos_ventas where prvt_numero = 'N-2'"), "Sin datosM1");
}

TEST_F(NegociosTest, CostCentreBoxesCheckTheirCodesAndOpenThePicker) {
    auto w = abra<Tfnvonegocio>(s);
    ds::ClientDataset* d = w->CNegocio;
    // Each assignment to a cost-centre field runs its check straight away. An unknown project is
    // reported but stays in the box, with centre and subcentre empty.
    d->field("PRVT_PROY") = "PX";
    EXPECT_EQ(guion.last(), "No se encontró el centro de costos especificado.");
    EXPECT_EQ(centros(w), "PX//");
    d->field("PRVT_PROY") = "P1";   // takes its smallest centre
    EXPECT_EQ(centros(w), "P1/C1/");
    d->field("PRVT_CENTRO") = "C9";
    EXPECT_EQ(guion.last(), "No se encontró el subcentro de costos especificado.");
    d->field("PRVT_CENTRO") = "C2";
    // Counted here so that the next assignment can be seen to give exactly one message.
    const int mensajes = guion.shown().size();
    // The subcentre is checked against the current centre. With C2 set, S1 does not fit, and both
    // values are dropped while the project P1 stays.
    d->field("PRVT_SUBC") = "S1";   // a subcentre of C1: centre and subcentre cleared
    EXPECT_EQ(guion.shown().size(), mensajes + 1);
    EXPECT_EQ(centros(w), "P1//");
    d->field("PRVT_CENTRO") = "C2";
    d->field("PRVT_SUBC") = "S3";
    EXPECT_EQ(w->LNomProyecto->text() + "/" + w->LNomCentro->text() + "/" + w->LNomSubcentro->text(),
              "Operación general/Comercial/Ventas institucionales");
    // Typing codes, right or wrong, has not opened the picker so far; only the clicks below do.
    EXPECT_EQ(centros_abiertos, 0);

    // "?" in the subcentre box opens the picker too; cancelled, the "?" goes.
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    QTest::mouseDClick(w->ESubcentro, Qt::LeftButton);
    EXPECT_EQ(centros_abiertos, 1);
    // Cancelling leaves the subcentre empty, so the earlier S3 does not return, while project and
    // centre are untouched.
    EXPECT_EQ(centros(w), "P1/C2/");
    // The label "Observación:" and a double click on the project box ask for a project.
    elige("P2", "C1", "S9");
    QTest::mouseClick(w->LObservacion, Qt::LeftButton);
    // The chosen values are taken as the picker gives them, all three together, replacing the
    // former P1 and C2.
    EXPECT_EQ(centros(w), "P2/C1/S9");
    elige("P1", "C1", "S1");
    QTest::mouseDClick(w->EProyecto, Qt::LeftButton);
    EXPECT_EQ(centros(w), "P1/C1/S1");
    EXPECT_EQ(centros_abiertos, 3);

    // Esc starts afresh.
    d->field("PRVT_NOMBRE") = "Descartado";
    tecla(w->ENombre, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    // Escape drops the entry but not the window, and the new row shows 000007 again, since an
    // unsaved project uses up no number.
    EXPECT_EQ(centros(w) + valor(w, "PRVT_NOMBRE"), "//");
    EXPECT_EQ(w->ENumero->text(), "000007");
    w->BSalir->click();
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select count(*) from proyectos_ventas"), "0");
}

TEST_F(NegociosTest, TheCustomerSearchGetsTheBoxAndItsPickComesBack) {
    // Stands in for the customer search and notes what it was given at each opening, as "text|tax
    // id". Taking a value also empties it, so an entry cannot show something left over from the
    // opening before.
    mdtest::Relevo clientes("Tfbuscclie", [] {
        return kit::take(fdmter->busqueda_tercero) + "|" + kit::take(fdmter->nit_elegido);
    });
    auto w = abra<Tfnvonegocio>(s);
    // Ends each search without a pick. The name is checked first, so that the window being closed
    // is the search and not the project that asked for it.
    auto cierre_busqueda = [this] {
        kit::Window* b = s.principal->workspace()->activeChild();
        ASSERT_TRUE(b && b->objectName() == "Tfbuscclie");
        b->closeWindow();
        procese();
    };
    w->CNegocio->field("PRVT_NIT") = "?ACME";
    w->BCliente->click();
    cierre_busqueda();
    w->CNegocio->field("PRVT_NIT") = "900222";
    QTest::mouseDClick(w->ENit, Qt::LeftButton);
    cierre_busqueda();
    w->CNegocio->field("PRVT_NIT").clear();
    w->BCliente->click();
    cierre_busqueda();
    // A "?" followed by text becomes a search for that text, a plain tax id becomes the row to
    // show first, and an empty box passes nothing.
    EXPECT_EQ(clientes.vistos, (QStringList{"ACME|", "|900222", "|"}));

    db.exec("insert into grupos_ventas (grvt_id, grvt_nom) values ('G3', 'Nuevo')");
    // Imitates a pick: the search would leave the tax id here, and the project window collects it
    // when it becomes active again.
    fdmter->nit_elegido = "900111";
    w->runActivation();
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    EXPECT_EQ(valor(w, "PRVT_NIT"), "900111");
    EXPECT_EQ(w->LNomCliente->text(), "Ñandú Ltda");
    // The group inserted while the window was open is offered too, so activation also reads the
    // groups again. "Grupo dos" sorts before "Grupo uno", which puts G2 ahead of G1.
    EXPECT_EQ(columna(w->CGrupos, "GRVT_ID"), (QStringList{"G2", "G1", "G3", "OBRAS"}));   // by name
}

TEST_F(NegociosTest, TheSearchFindsInAnyCasePicksAndConsults) {
    proyecto("000001", "900111", "Vía al mar");
    proyecto("000002", "900222", "Bodega");
    proyecto("000003", "900111", "Anulado", "S");
    auto w = abra<Tfbuscnegocios>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Búsqueda de Proyectos/Negocios");
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Proyectos");
    // Highest number first, with the annulled project listed among the others.
    EXPECT_EQ(columna(w->resultado, "PRVT_NUMERO"), (QStringList{"000003", "000002", "000001"}));
    EXPECT_TRUE(w->barra.opciones[2]->isChecked());
    EXPECT_TRUE(w->barra.cualquiera->isChecked());

    // Lower case, capitals and a piece from the middle of the name must all reach the two projects
    // of the same customer. The accented letters have to fold as well as the plain ones.
    for (const char* texto : {"ñandú", "ÑANDÚ", "andú"}) {
        w->barra.texto->setText(QString::fromUtf8(texto));
        w->barra.buscar->click();
        EXPECT_EQ(columna(w->resultado, "PRVT_NUMERO"), (QStringList{"000003", "000001"})) << texto;
    }
    // From the typed value on: "bod" reaches "Bodega" by description.
    w->barra.opciones[3]->setChecked(true);
    w->barra.cualquiera->setChecked(false);
    w->barra.texto->setText("bod");
    w->barra.buscar->click();
    // "Anulado" sorts before "bod" and is left out; the two remaining names come in descending
    // order. Case is ignored here too, or the capital B would matter.
    EXPECT_EQ(columna(w->resultado, "PRVT_NOMBRE"), (QStringList{"Vía al mar", "Bodega"}));

    // A double click picks, annulled projects too, and closes.
    ASSERT_TRUE(w->resultado->locate("PRVT_NUMERO", "000001"));
    doble_clic(w->DBGridEh1, w->resultado->recNo(), 0);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmfact->negocio_elegido, "000001");
    // Emptied by hand, because no caller is here to collect the pick and the second search should
    // start without it.
    fdmfact->negocio_elegido.clear();

    // F4 consults: the consultation takes the number and leaves none behind.
    auto v = abra<Tfbuscnegocios>(s);
    ASSERT_TRUE(v->resultado->locate("PRVT_NUMERO", "000002"));
    tecla(v->DBGridEh1, Qt::Key_F4);
    EXPECT_TRUE(fdmfact->negocio_elegido.isEmpty());
    // F4 passes the project through the same shared field as a pick does, but the consultation has
    // already emptied it by now, so a caller behind could not mistake it for a choice.
    auto* c = activa<Tfconsnegocio>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->windowTitle(), "Consultar proyecto/negocio");
    EXPECT_TRUE(testsupport::opensFrom(c, QSize(596, 357)));
    EXPECT_EQ(c->ENumero->text(), "000002");
    EXPECT_TRUE(c->ENumero->isReadOnly());
    EXPECT_EQ(c->LNomCliente->text(), "Acme SAS");
    // The project opens ready to be changed, although its number stays read-only.
    EXPECT_EQ(c->CNegocio->state(), ds::State::Edit);
}

TEST_F(NegociosTest, TheConsultationSavesAndSendsItsProjectAndListsItsDocuments) {
    r.agregue("002", "Sucursal norte");
    r.base("002")->exec("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900111', 'Ñandú Ltda', 'S')");
    proyecto("000004", "900111", "Original");
    // The project counts as yesterday's until the window saves it, so the copy that arrives below
    // can only come from this change.
    db.exec("update auditoria set audi_fecha = ? where tido_cod = 162", {kAyer});
    fdmfact->negocio_elegido = "000004";
    QPointer<Tfconsnegocio> w = abra<Tfconsnegocio>(s);
    EXPECT_TRUE(fdmfact->negocio_elegido.isEmpty());
    w->CNegocio->field("PRVT_NOMBRE") = "Cambiado";
    w->CNegocio->field("PRVT_MONEDA") = 2;

    w->BDocumentos->click();
    auto* docs = activa<Tfdocxnegocio>();
    ASSERT_TRUE(docs);
    EXPECT_TRUE(fdmfact->negocio_elegido.isEmpty());
    EXPECT_EQ(docs->ENumero->text(), "000004");
    // The documents window reads the project from the database, so it shows the stored name and
    // not the "Cambiado" still being edited.
    EXPECT_EQ(docs->ENombre->text(), "Original");
    docs->closeWindow();
    procese();

    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The related company did not have this project, so the copy created it there. It carries both
    // the changed name and the currency.
    EXPECT_EQ(r.valor("002", "select prvt_nombre || '/' || prvt_moneda from proyectos_ventas").toString(), "Cambiado/2");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(NegociosTest, TheDocumentsOfAProjectAreTheLiveOnesNewestFirst) {
    proyecto("000005", "900111", "Con documentos");
    // The number is passed separately from the id, and the other columns are fixed because the
    // test depends only on project, annulment and date.
    auto factura = [&](int id, const char* numero, const char* negocio, const char* anulado) {
        db.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, pref_pre, faco_numero, faco_fecha, faco_vence, "
                "faco_negocio, faco_anulado) values (?, '01', '900222', '0000', ?, '2026-03-01', '2026-04-01', ?, ?)",
                {id, QString::fromLatin1(numero), QString::fromLatin1(negocio), QString::fromLatin1(anulado)});
    };
    factura(9101, "000101", "000005", "N");
    factura(9102, "000102", "000005", "S");
    factura(9103, "000103", "OTRO", "N");
    db.exec("insert into ordenes_compra (ordc_id, terc_nit, pref_pre, bode_cod, ordc_numero, ordc_fecha, ordc_negocio) "
            "values (9201, '900222', '0000', '01', '000201', '2026-03-02', '000005')");
    pedido(9401, "000005");
    pedido(9402, "000005", "S");
    fdmfact->negocio_elegido = "000005";
    auto w = abra<Tfdocxnegocio>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Documentos por proyecto");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(445, 250)));
    EXPECT_TRUE(fdmfact->negocio_elegido.isEmpty());
    EXPECT_EQ(w->ENombre->text(), "Con documentos");
    QStringList filas;
    // Reads the rows by position, without moving the dataset's cursor under the open window.
    for (int i = 0; i < w->CDocumentos->rowCount(); ++i) {
        QStringList f;
        for (const char* c : {"NOMTIPO", "PREFIJO", "NUMERO", "FECHA"})
            f << w->CDocumentos->value(i, w->CDocumentos->field(c).index()).toString();
        filas << f.join(u'|');
    }
    // Three of the six documents remain. Invoice 9102 and order 9402 are annulled, and invoice
    // 9103 names another project. The dates run from the 4th back to the 1st.
    EXPECT_EQ(filas, (QStringList{"PEDIDO|0000|9401|2026/03/04", "ORDCOMP|0000|000201|2026/03/02",
                                  "FACCOMP|0000|000101|2026/03/01"}));
}

TEST_F(NegociosTest, WithoutRightFiftyTwoF3RefusesAndClosesTheSearch) {
    proyecto("000001", "900111", "Vía");
    // The user keeps a sales right, but not the one that F3 asks for. The refusal closes the whole
    // search, so the window is gone after the events are processed.
    solo_derechos({{"FACTURACION", 51}});
    auto w = abra<Tfbuscnegocios>(s);
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select prvt_anulado from proyectos_ventas"), "N");
}

TEST_F(NegociosTest, AnAdministratorDeletesAnAnnulledProjectWithReasonAndMotive) {
    // With this option on, F3 first opens a panel for reason and motive, and F5 confirms it.
    // Without it, F3 goes straight to the question.
    razon_obligatoria();
    proyecto("000003", "900111", "Anulado", "S");
    auto w = abra<Tfbuscnegocios>(s);
    ASSERT_TRUE(w->resultado->locate("PRVT_NUMERO", "000003"));
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w->PRazon->isHidden());
    ASSERT_TRUE(w->PRazon->CBMotivo);
    EXPECT_EQ(w->PRazon->CBMotivo->itemText(0), "Debe seleccionar un motivo...");
    // The first entry is only the prompt, so the list has one more than the table of motives, and
    // index 0 means that nothing was chosen.
    EXPECT_EQ(w->PRazon->CBMotivo->count(), 1 + uno("select count(*) from motivo_anulacion").toInt());

    // No motive chosen: told, and the panel stays.
    w->PRazon->MRazon->setPlainText("Proyecto duplicado");
    tecla(w->DBGridEh1, Qt::Key_F5);
    // A written reason alone is not enough: both parts are required, and the panel stays open so
    // that the text is not lost.
    EXPECT_EQ(guion.last(), "Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de nuevo.");
    EXPECT_FALSE(w->PRazon->isHidden());

    w->PRazon->CBMotivo->setCurrentIndex(2);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F5);
    // The project is already annulled, so for an administrator the same key now deletes it, and
    // the question says so.
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar completamente el proyecto 000003?");
    EXPECT_TRUE(w->PRazon->isHidden());
    EXPECT_EQ(uno("select count(*) from proyectos_ventas"), "0");
    // The audit row outlives the project and is where the reason can still be found: D for
    // deletion, the text, and motive 2.
    EXPECT_EQ(auditoria("000003"), QStringList{"D|Proyecto duplicado|2"});
    EXPECT_TRUE(w->resultado->isEmpty());
}

TEST_F(NegociosTest, AnotherUsersF3OnAnAnnulledProjectDoesNothing) {
    razon_obligatoria();
    proyecto("000003", "900111", "Anulado", "S");
    // The user holds the right to annul but is not an administrator, so a project that is already
    // annulled leaves nothing for F3 to do.
    solo_derechos({{"FACTURACION", 52}});
    auto w = abra<Tfbuscnegocios>(s);
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->MRazon->setPlainText("Sin efecto");
    w->PRazon->CBMotivo->setCurrentIndex(1);
    tecla(w->DBGridEh1, Qt::Key_F5);
    // The panel could be opened and filled in, yet F5 neither asks nor reports anything, and the
    // project and its audit rows stay as they were.
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(uno("select count(*) from proyectos_ventas"), "1");
    EXPECT_TRUE(auditoria("000003").isEmpty());
    // Esc hides the panel first, then closes.
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w->PRazon->isHidden());
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w->PRazon->isHidden());
    // Escape was used up by the panel, so the search is still open after it.
    ASSERT_FALSE(w.isNull());
}

TEST_F(NegociosTest, ACompanyThatRefusesTheCopyKeepsItsRowAndTheProjectWindowCloses) {
    r.agregue("002", "Sucursal norte");   // lacks the customer: the copy is refused there
    auto w = abra<Tfnvonegocio>(s);
    w->CNegocio->field("PRVT_NIT") = "900111";
    w->CNegocio->field("GRVT_ID") = "G1";
    w->CNegocio->field("LNVT_ID") = "L1";
    tecla(w->ENombre, Qt::Key_F2);
    procese();
    // Unlike the groups window, this one closes although the copy failed, since the project itself
    // is stored.
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(uno("select count(*) from proyectos_ventas where prvt_numero = '000007'"), "1");
    const QStringList diario = r.diario();
    ASSERT_EQ(diario.size(), 1);
    // The row left in the journal names the kind of record, the project number and the company
    // that still lacks it.
    EXPECT_TRUE(diario[0].startsWith("N|000007|002|")) << diario[0].toStdString();
}

TEST_F(NegociosTest, AProjectUsedByAQuotationOrAnOrderIsNotAnnulledAndPurchasesDoNotBlock) {
    proyecto("000001", "900111", "Vía");
    cotizacion(9301, "000001");
    pedido(9401, "000001");
    // A purchase order naming the project, to show that purchases do not count as use.
    db.exec("insert into ordenes_compra (ordc_id, terc_nit, pref_pre, bode_cod, ordc_numero, ordc_fecha, ordc_negocio) "
            "values (9201, '900222', '0000', '01', '000201', '2026-03-02', '000001')");
    auto w = abra<Tfbuscnegocios>(s);
    const QString pregunta = "Esta seguro de anular el proyecto 000001 a nombre de Ñandú Ltda?";
    // Each pass meets one obstacle and then annuls it, so the next pass gets as far as the
    // following check. Quotations are looked at before orders, and the order of this list depends
    // on that.
    for (const QString& uso : {negocios::kUsadoCotizaciones, negocios::kUsadoPedidos}) {
        guion.yes();
        tecla(w->DBGridEh1, Qt::Key_F3);
        // The last two texts are compared because the use is checked only after the user has said
        // yes, so the question always comes first.
        EXPECT_EQ(guion.texts().mid(guion.texts().size() - 2), (QStringList{pregunta, uso}));
        EXPECT_EQ(uno("select prvt_anulado from proyectos_ventas"), "N");
        db.exec(uso == negocios::kUsadoCotizaciones ? "update cotizaciones set coti_anulado = 'S'"
                                                    : "update pedidos set pedi_anulado = 'S'");
    }
    // Declined: nothing changes.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select prvt_anulado from proyectos_ventas"), "N");
    // Only a purchase order names it: annulled, with the user, no reason.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), pregunta);
    EXPECT_EQ(uno("select prvt_anulado || prvt_usuario from proyectos_ventas"), "S" + s.dm->usuario);
    // The option for reasons is off in this test, so the audit row has neither reason nor motive.
    EXPECT_EQ(auditoria("000001"), QStringList{"A|-|-1"});
    EXPECT_EQ(w->resultado->field("PRVT_ANULADO").asString(), "S");   // read again, still listed
}

TEST_F(NegociosTest, TheReasonAndMotiveOfAnAnnulmentGoOnItsAuditRow) {
    razon_obligatoria();
    proyecto("000001", "900111", "Vía");
    auto w = abra<Tfbuscnegocios>(s);
    tecla(w->DBGridEh1, Qt::Key_F3);
    // The quotes must reach the audit row as typed.
    w->PRazon->MRazon->setPlainText("Cliente 'desistió'");
    w->PRazon->CBMotivo->setCurrentIndex(1);
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F5);
    // Saying no puts the panel away as well, without writing an audit row.
    EXPECT_TRUE(w->PRazon->isHidden());
    EXPECT_TRUE(auditoria("000001").isEmpty());

    tecla(w->DBGridEh1, Qt::Key_F3);
    // What was typed for the declined attempt is not offered again; reason and motive have to be
    // given anew.
    EXPECT_TRUE(w->PRazon->MRazon->toPlainText().isEmpty());
    w->PRazon->MRazon->setPlainText("Cliente 'desistió'");
    w->PRazon->CBMotivo->setCurrentIndex(1);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(uno("select prvt_anulado from proyectos_ventas"), "S");
    // One row only, with the motive chosen at index 1 stored as 1: the declined attempt left no
    // trace.
    EXPECT_EQ(auditoria("000001"), QStringList{"A|Cliente 'desistió'|1"});
}

} // namespace

namespace {

// From a purchase order: the project search, a new project, the customer search. The picked
// customer reaches the new-project window that asked (not the order, created first), and
// its save leaves the project search active, in front, listing the new project; no window
// is left hidden behind the order.
TEST_F(NegociosTest, FromAnOrderTheProjectPathKeepsEachWindowInFrontOfTheOrder) {
    // The windows the path opens by name, as the program registers them.
    ventanas::registre("Tfbuscnegocios", [] { return static_cast<QWidget*>(new Tfbuscnegocios); });
    ventanas::registre("Tfnvonegocio", [] { return static_cast<QWidget*>(new Tfnvonegocio); });
    ventanas::registre("Tfbuscclie", [] { return static_cast<QWidget*>(new Tfbuscclie); });
    kit::Workspace* ws = s.principal->workspace();
    auto o = abra<Tfordencomp>(s);
    ASSERT_TRUE(o && o->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(o->BNegocio->isVisibleTo(o));   // the demo company groups sales by project
    o->BNegocio->click();
    // Each click is expected to bring its new window to the front, so the active child is taken
    // and its type checked by the cast. The guarded pointers turn null when a window closes, which
    // the later checks rely on.
    QPointer<Tfbuscnegocios> b = qobject_cast<Tfbuscnegocios*>(ws->activeChild());
    ASSERT_TRUE(b);
    b->BNuevo->click();
    QPointer<Tfnvonegocio> w = qobject_cast<Tfnvonegocio*>(ws->activeChild());
    ASSERT_TRUE(w);
    // Kept now, because the window that shows the number is gone after the save.
    const QString numero = w->ENumero->text();
    w->BCliente->click();
    QPointer<Tfbuscclie> c = qobject_cast<Tfbuscclie*>(ws->activeChild());
    ASSERT_TRUE(c);
    // The row is located first, since the button picks the current one.
    ASSERT_TRUE(c->resultado->locate("NIT", QStringLiteral("900111")));
    c->BSeleccionar->click();
    procese();
    EXPECT_TRUE(c.isNull());
    ASSERT_TRUE(w);
    EXPECT_EQ(ws->activeChild(), w.data());
    EXPECT_EQ(valor(w, "PRVT_NIT"), "900111");
    // The order has a customer field of its own and could also collect a shared pick. The tax id
    // must go only to the window that asked.
    EXPECT_TRUE(o->CFactura->field("TERC_NIT").asString().isEmpty());
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" / ").toStdString();

    w->CNegocio->field("GRVT_ID") = "G1";
    w->CNegocio->field("LNVT_ID") = "L1";
    w->CNegocio->field("PRVT_NOMBRE") = "Bodega nueva";
    tecla(w->ENombre, Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull());
    ASSERT_TRUE(b);
    EXPECT_EQ(ws->activeChild(), b.data());
    EXPECT_TRUE(b->subWindow()->isVisible());
    EXPECT_FALSE(b->subWindow()->isMinimized());
    // The list was loaded before this project existed, so finding the number shows that the search
    // read its rows again on coming back.
    EXPECT_TRUE(b->resultado->locate("PRVT_NUMERO", numero));
    // Qt gives this list from the bottom window to the top one, so the larger index is the window
    // in front.
    const QList<QMdiSubWindow*> apiladas = ws->subWindowList(QMdiArea::StackingOrder);
    EXPECT_GT(apiladas.indexOf(b->subWindow()), apiladas.indexOf(o->subWindow()));
}

} // namespace
