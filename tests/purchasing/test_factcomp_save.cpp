// The purchase invoice's save through the window: what stops it before the write, the
// write with its id and the new invoice, and the steps after it (prices into the related
// companies, the copy into the stock company, posting, print), each of which may fail
// without stopping the others.

#include "save_fixture.h"

#include "../masterdata/support.h"
#include "platform/kit/reading_order.h"
#include "purchasing/copia_existencias.h"
#include "purchasing/fdmcmp.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace factcomptest {
namespace {

struct GrabarTest : GuardadoTest {
    // A window with the credit supplier and one line of 2 x 1001 at 100.00 less 5 %.
    QPointer<Tffactcomp> con_linea() {
        auto w = abra_factura();
        if (!w) return w;
        h(w, "TERC_NIT") = "900123456";
        h(w, "FACO_NUMPROV") = "F-77";
        linea(w, "1001", "2", "100", "5");
        return w;
    }
    void grabe(Tffactcomp* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    // Pending-replication rows "kind|key|company".
    QStringList diario() {
        QStringList out;
        fb::Statement st(db, QStringLiteral("select rpae_tipo, arti_cod, rpae_cia from replica_articulo_estado order by rpae_id"));
        st.execute();
        while (st.next()) out << st.value(0).toString() + u'|' + st.value(1).toString() + u'|' + st.value(2).toString();
        return out;
    }
};

TEST_F(GrabarTest, NoLinesNoSaveAndNoIdTaken) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    const QString generador = uno("select gen_id(gen_facturas_compra, 0) from rdb$database");
    grabe(w);
    EXPECT_EQ(guion.texts(), QStringList{"Debe indicar los artículos comprados."});
    EXPECT_EQ(uno("select gen_id(gen_facturas_compra, 0) from rdb$database"), generador);
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
}

TEST_F(GrabarTest, SavedInvoiceGivesWayToANewOneAndThePrintSeesItsId) {
    QString visto;
    ventanas::registre("Tfimprfacturac", [&] {
        visto = kit::take(fdmcmp->id_factura_impr);
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = con_linea();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "FACO_NUMERO");
    grabe(w);
    ventanas::retire("Tfimprfacturac");
    const QString id = uno("select faco_id from facturas_compra where pref_pre <> 'DEMO' and faco_numero = ? and faco_id <> 0", {numero});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(visto, id);
    EXPECT_EQ(guion.texts(), QStringList{"kit::Window"});   // the print window, nothing else
    EXPECT_EQ(uno("select count(*) from facturas_compras_detalle where faco_id = ?", {id.toInt()}), "1");
    // The window: an empty invoice of the same series with the next number, showing no
    // article's last cost.
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(w->EUltcosto->text(), "");
    EXPECT_EQ(texto(w, "PREF_PRE"), "0000");
    EXPECT_EQ(texto(w, "FACO_NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')));
}

TEST_F(GrabarTest, TheSuppliersIcaRateIsKeptWithItsFourDecimals) {
    // The demo supplier withholds ICA at 0.966 per thousand without base: on 956,500 that
    // is 923.98 (at 0.97 it would be 927.81).
    ASSERT_EQ(uno("select prov_rteica from proveedores where terc_nit = '900123456'"), "0.966");
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    h(w, "FACO_NUMPROV") = "F-78";
    linea(w, "1001", "1", "956500");
    EXPECT_EQ(h(w, "FACO_RTICAPOR").asDecimal().toString(4), "0.9660");
    EXPECT_EQ(dinero(h(w, "FACO_RTICAMONTO")), "923.98");
    const QString numero = texto(w, "FACO_NUMERO");
    grabe(w);
    EXPECT_EQ(uno("select faco_rticapor || '|' || faco_rticamonto from facturas_compra where pref_pre <> 'DEMO' and faco_numero = ? "
                  "and faco_id <> 0",
                  {numero}),
              "0.9660|923.98");
}

TEST_F(GrabarTest, RefusedWriteKeepsTheInvoiceAndItsId) {
    int impresas = 0;
    ventanas::registre("Tfimprfacturac", [&] {
        ++impresas;
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);
    auto w = con_linea();
    ASSERT_TRUE(w);
    // Another user stores the number first (a manual series keeps the typed number).
    const QString numero = texto(w, "FACO_NUMERO");
    factura(-7, "0000", numero.toLatin1().constData());
    grabe(w);
    ASSERT_EQ(guion.texts().size(), 1) << guion.texts().join('|').toStdString();
    const int id = int(h(w, "FACO_ID").asInt());
    EXPECT_NE(id, 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(impresas, 0);
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id = ?", {id}), "0");
    // The other invoice gone, saved again: the same id.
    db.exec("delete from facturas_compra where faco_id = -7");
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(w);
    ventanas::retire("Tfimprfacturac");
    EXPECT_EQ(uno("select faco_numero from facturas_compra where faco_id = ?", {id}), numero);
    EXPECT_EQ(impresas, 1);
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
}

// The supplier's number is checked again at the save: another user may have stored it
// since it was typed. "PROHIBIR" refuses the save; a warning already given for the same
// invoice is not given again.
TEST_F(GrabarTest, SupplierNumberStoredMeanwhileIsCheckedAgainAtTheSave) {
    struct Caso {
        const char* accion;
        bool antes;         // the other invoice was stored before the number was typed
        bool aviso;         // told at the save
        bool grabada;
    };
    const Caso casos[] = {{"PROHIBIR", false, true, false}, {"AVISAR", false, true, true}, {"AVISAR", true, false, true}};
    ventanas::registre("Tfimprfacturac", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.accion) + (c.antes ? " told while typing" : " stored meanwhile"));
        ++n;
        const QString numprov = QStringLiteral("F-%1").arg(80 + n);
        const QString otra = QStringLiteral("00005%1").arg(n);
        auto guarde_otra = [&] { factura(-n, "0001", otra.toLatin1().constData(), numprov.toLatin1().constData()); };
        ajuste("COMPRAS", "FACTURAS", "ACCION A TOMAR SI SE REPITE EL NUMERO DE FACTURA DEL PROVEEDOR", c.accion);
        if (c.antes) guarde_otra();
        auto w = con_linea();
        ASSERT_TRUE(w);
        h(w, "FACO_NUMPROV") = numprov;
        if (!c.antes) guarde_otra();
        if (c.grabada) guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
        const qsizetype antes = guion.shown().size();
        grabe(w);
        QStringList cajas;
        if (c.aviso) cajas << QString::fromUtf8("La factura de compra No. 0001%1 ya tiene ese número de proveedor.").arg(otra);
        if (c.grabada) cajas << "kit::Window";   // the print window
        EXPECT_EQ(guion.texts().mid(antes), cajas);
        EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id > 0 and faco_numprov = ?", {numprov}),
                  c.grabada ? "1" : "0");
        if (!c.grabada) {
            EXPECT_EQ(texto(w, "FACO_NUMPROV"), "");
            EXPECT_EQ(w->CDetalle->rowCount(), 1);
        }
        w->done(kit::Cancelled);
    }
    ventanas::retire("Tfimprfacturac");
}

// A character the database cannot hold, typed into a bound editor: the save is refused
// with one box that names the field (not a statement's parameter), and the typing stays.
TEST_F(GrabarTest, ACharacterTheDatabaseCannotHoldIsToldOnceNamingItsField) {
    auto w = con_linea();
    ASSERT_TRUE(w);
    w->DBNumprov->setFocus();
    w->DBNumprov->selectAll();
    QTest::keyClicks(w->DBNumprov, QStringLiteral("F-"));
    QInputMethodEvent omega;   // as an input method types it
    omega.setCommitString(QString::fromUtf8("Ω"));
    QCoreApplication::sendEvent(w->DBNumprov, &omega);
    const qsizetype antes = guion.shown().size();
    grabe(w);
    const QStringList cajas = guion.texts().mid(antes);
    ASSERT_EQ(cajas.size(), 1) << cajas.join('|').toStdString();
    EXPECT_TRUE(cajas[0].startsWith(QString::fromUtf8("El carácter «Ω» en el campo "))) << cajas[0].toStdString();
    EXPECT_FALSE(cajas[0].contains(QString::fromUtf8("parámetro"))) << cajas[0].toStdString();
    EXPECT_EQ(w->DBNumprov->text(), QString::fromUtf8("F-Ω"));
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id > 0 and pref_pre <> 'DEMO'"), "0");
}

TEST_F(GrabarTest, PricesReachEveryReachableCompanyArticleByArticle) {
    mdtest::Relacionadas r{s};
    r.agregue("002", "Sucursal norte", false);
    r.agregue("003", "Sucursal sur");
    ajuste("COMPRAS", "DOCUMENTOS", "REPLICAR PRECIOS AL GRABAR FACTURAS DE COMPRA O REMISIONES DE PROVEEDOR", "SI");
    db.exec("update articulo set arti_precio = 321.5 where arti_cod = '1001'");
    db.exec("update articulo set arti_precio = null where arti_cod = '1002'");
    db.exec("update or insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_util, prar_auto, "
            "prar_comi) values (1, '1001', 400, 20, null, 'S', null) matching (lipr_cod, arti_cod)");
    db.exec("update or insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_auto) values (1, '1002', 55, 'S') "
            "matching (lipr_cod, arti_cod)");
    auto otra = r.base("003");
    otra->exec("update articulo set arti_precio = 7 where arti_cod = '1002'");
    otra->exec("update precios_articulo set prar_util = 9, prar_comi = 3 where lipr_cod = 1 and arti_cod = '1001'");
    otra.reset();
    auto w = con_linea();
    ASSERT_TRUE(w);
    linea(w, "1002", "1", "10");
    grabe(w);
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Sucursal norte"});
    // The unreachable company keeps one row per article; the other none.
    EXPECT_EQ(diario(), (QStringList{"P|1001|002", "P|1002|002"}));
    EXPECT_EQ(r.valor("003", "select arti_precio from articulo where arti_cod = '1001'").toDecimal().toString(2), "321.50");
    EXPECT_EQ(r.valor("003", "select arti_precio from articulo where arti_cod = '1002'").toDecimal().toString(2), "7.00");
    // Only the columns with a value travel.
    EXPECT_EQ(r.valor("003", "select prar_fijo || '|' || prar_margen || '|' || prar_util || '|' || prar_comi "
                             "from precios_articulo where lipr_cod = 1 and arti_cod = '1001'").toString(),
              "400.00|20.0000|9.0000|3.0000");
    EXPECT_EQ(r.valor("003", "select prar_fijo from precios_articulo where lipr_cod = 1 and arti_cod = '1002'")
                  .toDecimal().toString(2), "55.00");
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
}

struct CopiaTest : GrabarTest {
    void SetUp() override {
        GrabarTest::SetUp();
        ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
        ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", "SI");
    }
};

TEST_F(CopiaTest, InvoiceBecomesAnEntryInTheStockCompany) {
    s.layout.addCompany("005");
    db.exec("update bodega set bode_replica = '005', bode_prefentrep = null where bode_cod = '01'");
    db.exec("update prefijos set pref_actual = '000123' where tido_cod = 21 and pref_pre = '0000'");
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    h(w, "FACO_NUMPROV") = "F-77";
    linea(w, "1001", "2", "100", "5");
    ASSERT_EQ(texto(w, "FACO_NUMERO"), "000123");
    grabe(w);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    const QString id = uno("select faco_id from facturas_compra where pref_pre = '0000' and faco_numero = '000123'");
    auto stock = s.layout.attachCompany("005");
    EXPECT_EQ(stock->scalar("select entr_conc || '|' || entr_refer || '|' || tido_cod || '|' || entr_tiporef || '|' || "
                            "entr_idref || '|' || pref_pre from entradas where entr_tiporef = 21").toString(),
              "FC No.0000000123-F-77|0000000123|11|21|" + id + "|0000");
    EXPECT_EQ(stock->scalar("select d.ende_costo from entradas_detalle d join entradas e on e.entr_id = d.entr_id "
                            "where e.entr_tiporef = 21").toDecimal().toString(2),
              "95.00");
    const QString entrada = stock->scalar("select entr_id from entradas where entr_tiporef = 21").toString();
    EXPECT_EQ(stock->scalar("select sum(mvar_cant) from movimiento_articulo where mvar_tipodoc = 11 and mvar_idref = ?",
                            {entrada.toInt()}).toDecimal().toString(2),
              "2.00");
    EXPECT_TRUE(diario().isEmpty());
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
    // Annulling the copy takes its stock away.
    EXPECT_EQ(copia_existencias::anule_entrada_factura(id.toInt()), copia_existencias::Resultado::Copiada);
    EXPECT_EQ(stock->scalar("select entr_anulado from entradas where entr_tiporef = 21").toString(), "S");
    EXPECT_EQ(stock->scalar("select count(*) from movimiento_articulo where mvar_tipodoc = 11 and mvar_idref = ?",
                            {entrada.toInt()}).toInt(), 0);
    EXPECT_TRUE(diario().isEmpty());
}

// A copy made into the stock company of the settings (the warehouse names no replica) is
// annulled there too; with that company out of reach the "c" journal row stays.
TEST_F(CopiaTest, CopyUnderTheStockCompanySettingIsAnnulledWhereItWasMade) {
    s.layout.addCompany("005");
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "005");
    db.exec("update bodega set bode_replica = null where bode_cod = '01'");
    factura(61, "0000", "000061");
    {
        // The entry the invoice's save left there.
        auto stock = s.layout.attachCompany("005");
        stock->exec("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, entr_conc, entr_refer, "
                    "entr_anulado, entr_tiporef, entr_idref) values (gen_id(gen_entradas, 0) + 1, 11, '0000', '000061', "
                    "current_date, 'FC No.0000000061', '0000000061', 'N', 21, 61)");
    }
    EXPECT_EQ(copia_existencias::anule_entrada_factura(61), copia_existencias::Resultado::Copiada);
    EXPECT_EQ(s.layout.attachCompany("005")->scalar("select entr_anulado from entradas where entr_idref = 61").toString(),
              "S");
    EXPECT_TRUE(diario().isEmpty());
    EXPECT_TRUE(guion.texts().isEmpty());

    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "007");   // no database there
    EXPECT_EQ(copia_existencias::anule_entrada_factura(61), copia_existencias::Resultado::SinConexion);
    EXPECT_EQ(guion.texts(),
              QStringList{"No se pudo entablar la conexión con " + s.layout.location() + "/datos/007/velmora.fdb"});
    EXPECT_EQ(diario(), QStringList{"c|0000000061|INV"});
}

TEST_F(CopiaTest, UnreachableStockCompanyKeepsTheJournalRowAndTheSaveGoesOn) {
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "007");   // no database there
    auto w = con_linea();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "FACO_NUMERO");
    grabe(w);
    const QString ruta = s.layout.location() + "/datos/007/velmora.fdb";
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con " + ruta});
    EXPECT_EQ(diario(), QStringList{"C|0000" + numero + "|INV"});
    EXPECT_EQ(uno("select rpae_servidor from replica_articulo_estado"), ruta);
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);   // a new invoice all the same
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
}

TEST_F(CopiaTest, RefusedCopyIsToldKeptPendingAndTheRestStillRuns) {
    s.layout.addCompany("005");
    {
        auto stock = s.layout.attachCompany("005");
        // The id the copy will take is used already.
        stock->exec("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha) "
                    "values (gen_id(gen_entradas, 0) + 1, 11, 'X', '000001', current_date)");
    }
    db.exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    int impresas = 0;
    ventanas::registre("Tfimprfacturac", [&] {
        ++impresas;
        return static_cast<QWidget*>(new kit::Window);
    }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = con_linea();
    ASSERT_TRUE(w);
    grabe(w);
    ventanas::retire("Tfimprfacturac");
    EXPECT_EQ(guion.texts(), (QStringList{"Ya existe el registro en la tabla ENTRADAS", "kit::Window"}));
    EXPECT_EQ(diario().size(), 1);
    EXPECT_EQ(impresas, 1);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_FALSE(s.dm->ConReplica.isAttached());
}

TEST_F(CopiaTest, PathsOfTheTarget) {
    EXPECT_EQ(copia_existencias::ruta("server:/bases/stock.fdb"), "server:/bases/stock.fdb");
    EXPECT_EQ(copia_existencias::ruta("/bases/stock.fdb"), "/bases/stock.fdb");
    EXPECT_EQ(copia_existencias::ruta("005"), s.layout.location() + "/datos/005/velmora.fdb");
    // No replica on the warehouse: the stock company's setting, the document's own prefix.
    ajuste("INVENTARIO", "EXISTENCIAS", "CODIGO COMPAÑIA CONSULTA EXISTENCIAS", "007");
    db.exec("update bodega set bode_replica = null where bode_cod = '01'");
    auto d = copia_existencias::destino("01", "0001", false, true);
    EXPECT_EQ(d.objetivo, "007");
    EXPECT_EQ(d.prefijo, "0001");
    EXPECT_TRUE(copia_existencias::destino("01", "0001", false, false).objetivo.isEmpty());
    db.exec("update bodega set bode_replica = 'h:/x.fdb', bode_prefentrep = 'EN' where bode_cod = '01'");
    d = copia_existencias::destino("01", "0001", false, true);
    EXPECT_EQ(d.objetivo, "h:/x.fdb");
    EXPECT_EQ(d.prefijo, "EN");
}

TEST_F(CopiaTest, ConsultationFindsAnExistingCopyAndWritesNothing) {
    s.layout.addCompany("005");
    db.exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    factura(70, "0000", "000070", "F-1");
    db.exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
            "fcde_factor, fcde_prunit) values (70, 1, '1001', '01', 1, 'UNIDAD', 1, 10)");
    const copia_existencias::Destino d = copia_existencias::destino("01", "0000", false, true);
    copia_existencias::Movimiento m = copia_existencias::entrada_factura(70, d.prefijo);
    m.existente = "SELECT ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = 21 AND ENTR_IDREF = ? AND PREF_PRE = ?";
    m.valores_existente = {70, d.prefijo};
    EXPECT_EQ(copia_existencias::copie(d, m), copia_existencias::Resultado::Copiada);
    EXPECT_EQ(copia_existencias::copie(d, m), copia_existencias::Resultado::Existente);
    EXPECT_EQ(guion.texts(), QStringList{"Ya se encontro la entrada en la base de datos destino."});
    EXPECT_EQ(s.layout.attachCompany("005")->scalar("select count(*) from entradas where entr_idref = 70").toInt(), 1);
    EXPECT_TRUE(diario().isEmpty());
}

TEST_F(GrabarTest, TwoTypedInvoicesOneAfterAnother) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    for (int i = 0; i < 2; ++i) {
        h(w, "TERC_NIT") = "900123456";
        linea(w, "1001", "2", "100");
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(h(w, "FACO_ID").asInt(), 0) << i << " " << barra().toStdString();
    }
}

// Two windows invoicing the same supplier's invoice: the second save, refused for the
// series number the first one took, shows that refusal alone, naming the invoice by its
// prefix and number. With a free number it is stored, and the supplier's number warning
// it had not shown comes then.
TEST_F(GrabarTest, ASaveRefusedForItsNumberShowsOneBoxNamingTheInvoice) {
    ventanas::registre("Tfimprfacturac", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    auto a = con_linea();
    auto b = con_linea();
    ASSERT_TRUE(a && b);
    const QString prefijo = texto(a, "PREF_PRE");
    const QString numero = texto(a, "FACO_NUMERO");
    ASSERT_EQ(texto(b, "FACO_NUMERO"), numero);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    grabe(a);
    qsizetype antes = guion.shown().size();
    grabe(b);
    EXPECT_EQ(guion.texts().mid(antes), QStringList{QStringLiteral("Factura de compra No. ") + prefijo.trimmed() + "-" + numero +
                                                    QStringLiteral(" ya existe.")});
    EXPECT_EQ(b->CDetalle->rowCount(), 1);
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id > 0 and faco_numprov = 'F-77'"), "1");

    h(b, "FACO_NUMERO") = QStringLiteral("000777");
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    antes = guion.shown().size();
    grabe(b);
    EXPECT_EQ(guion.texts().mid(antes),
              (QStringList{QStringLiteral("La factura de compra No. ") + prefijo + numero +
                               QStringLiteral(" ya tiene ese número de proveedor."),
                           "kit::Window"}));
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id > 0 and faco_numprov = 'F-77'"), "2");
    ventanas::retire("Tfimprfacturac");
}

// An invoice typed by keys alone, as a new user types it, on the three screens the program
// runs on: from the number, Tab goes down the header's first column and on to "Proveedor:"
// in the same stops whatever the screen; the supplier, the supplier's invoice number and an
// additional value are typed; Tab reaches the empty lines, where the code typed starts the
// first line, Tab goes to its quantity and past its last cell out of the lines; F2 saves.
TEST_F(GrabarTest, AnInvoiceTypedByKeysAloneFromItsNumberToF2OnEveryScreen) {
    const auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    const auto pulse = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    };
    const auto escriba = [](const QString& texto) {   // each key to where the focus is then
        for (const QChar c : texto) {
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QApplication::processEvents();
        }
    };
    const QStringList hasta_proveedor{"DBLookupBodega", "EDias",           "DBRemision", "CBImptos",
                                      "CBSimplificado", "DBLookupTermentr", "DBNit"};
    int n = 0;
    for (const QSize pantalla : {QSize(1024, 768), QSize(1366, 768), QSize(1280, 1024)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(pantalla.width()).arg(pantalla.height()).toStdString());
        s.principal->resize(pantalla);
        QApplication::processEvents();
        guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });   // the print window
        auto w = abra_factura();
        ASSERT_TRUE(w);
        QApplication::setActiveWindow(w->window());
        ASSERT_EQ(foco(), "DBNumero");
        const QString numprov = QStringLiteral("F-%1").arg(++n);
        QStringList visto;
        for (int i = 0; i < hasta_proveedor.size(); ++i) {
            pulse(Qt::Key_Tab);
            visto << foco();
        }
        ASSERT_EQ(visto, hasta_proveedor);
        escriba("900123456");
        pulse(Qt::Key_Tab);
        EXPECT_FALSE(w->ENombre->text().isEmpty());
        // On down the header to the supplier's invoice number, then the totals.
        const auto tab_hasta = [&](const char* nombre) {
            for (int i = 0; i < 60 && foco() != QLatin1String(nombre); ++i) pulse(Qt::Key_Tab);
            return foco() == QLatin1String(nombre);
        };
        ASSERT_TRUE(tab_hasta("DBNumprov"));
        escriba(numprov);
        ASSERT_TRUE(tab_hasta("DBAdicional"));
        escriba("5");
        // The lines: the first typed without Down, Tab to its quantity, then out of them.
        kit::Grid* g = w->DBGridEh1;
        ASSERT_TRUE(tab_hasta("DBGridEh1"));
        ASSERT_EQ(w->CDetalle->rowCount(), 0);
        escriba("1001");
        pulse(Qt::Key_Tab);
        ASSERT_EQ(w->CDetalle->rowCount(), 1);
        const int cantidad = g->columnByField("FCDE_CANT")->index();
        for (int i = 0; i < g->columnCount() && g->currentColumn() != cantidad; ++i) pulse(Qt::Key_Tab);
        ASSERT_EQ(g->currentColumn(), cantidad);
        escriba("2");
        const auto en_lineas = [g] { return g == QApplication::focusWidget() || g->isAncestorOf(QApplication::focusWidget()); };
        for (int i = 0; i <= g->columnCount() && en_lineas(); ++i) pulse(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), kit::nextInReadingOrder(w, g, true)) << foco().toStdString();
        pulse(Qt::Key_F2);
        vuelva(s);
        const QString id = uno("select faco_id from facturas_compra where faco_numprov = ?", {numprov});
        ASSERT_FALSE(id.isEmpty()) << guion.texts().join('|').toStdString();
        EXPECT_EQ(uno("select terc_nit from facturas_compra where faco_id = ?", {id.toInt()}), "900123456");
        EXPECT_EQ(uno("select faco_adicional from facturas_compra where faco_id = ?", {id.toInt()}), "5");
        EXPECT_EQ(uno("select arti_cod || ' x ' || cast(fcde_cant as integer) from facturas_compras_detalle where faco_id = ?",
                      {id.toInt()}),
                  "1001 x 2");
        if (w) w->done(kit::Cancelled);
        vuelva(s);
    }
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

} // namespace
} // namespace factcomptest
