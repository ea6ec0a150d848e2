// The voucher editor offscreen on the test company: opening a stored voucher (its header
// lines, the read-only rules, rights), the month balance procedures, the editor's line
// rules (rounding, withholding base, cost centre, article, category), saving both parts
// balanced, printing and deleting. The print window and the pickers stand in, driven by
// the dialog script.

#include "support.h"

#include "accounting/edtmovimien.h"
#include "accounting/lineas_contables.h"
#include "platform/kit/calendar.h"
#include "platform/kit/reading_order.h"
#include "masterdata/fdmter.h"
#include "purchasing/purchase_fixture.h"
#include "support/screens.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>

#include <tuple>

using namespace cnttest;

namespace {

Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

struct Mov {
    const char* cuenta;
    const char* debito;
    const char* credito;
    const char* tercero = nullptr;
};

// A window registered under another area's class name: remembers the voucher handed to
// it and how many times it opened.
struct Impresion {
    static int& abiertas() {
        static int n = 0;
        return n;
    }
    static QString& comprobante() {
        static QString s;
        return s;
    }
};

struct VoucherEditorTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        Impresion::abiertas() = 0;
        Impresion::comprobante().clear();
        ventanas::registre("Tfimprcomproba", [] {
            ++Impresion::abiertas();
            Impresion::comprobante() = fdmcnt->consecutivo_comprobante;
            auto* w = new kit::Window;
            w->setObjectName("Tfimprcomproba");
            return w;
        }, ventanas::Modo::Modal);
        struct Cuenta {
            const char* tabla;
            const char* codigo;
            const char* tercero;
            const char* centro;
            const char* retencion;
            const char* tipo;
            const char* basemin;
            const char* porc;
        };
        const Cuenta cuentas[] = {
            {"cuentas", "91050501", "N", "N", "N", "N", nullptr, nullptr},
            {"cuentas", "91050502", "N", "N", "N", "N", nullptr, nullptr},
            {"cuentas", "92050501", "S", "N", "N", "N", nullptr, nullptr},
            {"cuentas", "93654001", "S", "N", "S", "N", "500", "4"},
            {"cuentas", "95350501", "N", "S", "N", "N", nullptr, nullptr},
            {"cuentas", "94350501", "N", "N", "N", "I", nullptr, nullptr},
            {"cuentas", "94250501", "N", "N", "N", "A", nullptr, nullptr},
            {"cuentas", "96050501", "N", "N", "N", "C", nullptr, nullptr},
            {"cuentas_niif", "91050501", "N", "N", "N", "N", nullptr, nullptr},
            {"cuentas_niif", "91050502", "N", "N", "N", "N", nullptr, nullptr},
        };
        for (const Cuenta& c : cuentas)
            sql(QString("update or insert into %1 (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, "
                        "cuen_tipo, cuen_basemin, cuen_porc) values (?, ?, ?, ?, ?, ?, ?, ?) matching (cuen_cod)")
                    .arg(c.tabla),
                {c.codigo, QString("Cuenta ") + c.codigo, c.tercero, c.centro, c.retencion, c.tipo,
                 c.basemin ? fb::Value(D(c.basemin)) : fb::Value(), c.porc ? fb::Value(D(c.porc)) : fb::Value()});
        sql("update or insert into terceros (terc_nit, terc_nom) values ('900', 'Tercero de prueba') matching (terc_nit)");
        sql("update or insert into concepto_contable (conc_cod, conc_nombre) values ('AB', 'Anticipos') "
            "matching (conc_cod)");
        configure("GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "NO");
    }
    void TearDown() override {
        AccountingTest::TearDown();
        ventanas::retire("Tfimprcomproba");
    }
    void configure(const char* categoria, const char* propiedad, const char* valor) {
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
            "values ('CONTABILIDAD', ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
            {categoria, propiedad, valor});
        s.dm->cargue_configuracion();
    }
    // A voucher with its local and NIIF lines, written in one transaction.
    int voucher(int id, const QString& fecha, const std::vector<Mov>& local, const std::vector<Mov>& niif = {},
                int tiporef = 0, int idref = 0, const QString& numero = {}) {
        fb::Transaction tr(db);
        db.exec(tr, "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                    "enco_concepto, enco_refer, terc_nit, enco_tiporef, enco_idref) "
                    "values (?, 'CC', 'C1', ?, ?, 'Concepto', 'REF1', '900', ?, ?)",
                {id, numero.isEmpty() ? QString::number(id).rightJustified(6, '0') : numero, fecha, tiporef, idref});
        int item = 0;
        for (const Mov& m : local)
            db.exec(tr, "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, code_debito, "
                        "code_credito) values (?, ?, ?, ?, ?, ?)",
                    {id, ++item, m.cuenta, m.tercero ? fb::Value(QString(m.tercero)) : fb::Value(), D(m.debito),
                     D(m.credito)});
        item = 0;
        for (const Mov& m : niif)
            db.exec(tr, "insert into comprobante_detalle_niif (enco_consec, code_item, cuen_cod, code_debito, "
                        "code_credito) values (?, ?, ?, ?, ?)",
                    {id, ++item, m.cuenta, D(m.debito), D(m.credito)});
        tr.commit();
        return id;
    }
    int balanced(int id, const QString& fecha = "20240531") {
        return voucher(id, fecha, {{"91050501", "100", "0"}, {"91050502", "0", "100"}},
                       {{"91050501", "100", "0"}, {"91050502", "0", "100"}});
    }
    QPointer<Tfedtmovimien> editor(int id) {
        cnt.consecutivo_comprobante = QString::number(id);
        return abra(s, new Tfedtmovimien);
    }
    static ds::Field& campo(ds::ClientDataset* d, const char* nombre) { return d->field(nombre); }
    int count(const QString& tabla, int id) {
        return db.scalar("select count(*) from " + tabla + " where enco_consec = ?", {id}).toInt();
    }
    // Clicks F2 expecting the print stand-in to open modally.
    void grabe_e_imprima(Tfedtmovimien* w) {
        guion.modal([](kit::Window* v) {
            EXPECT_EQ(v->objectName(), "Tfimprcomproba");
            v->done(kit::Chosen);
        });
        tecla(w->EConcepto, Qt::Key_F2);
        vuelva(s);
    }
};

// ---------------------------------------------------------------- balance procedures

TEST_F(VoucherEditorTest, MonthBalancesAddTheAccountsLinesUpToThePeriodsEnd) {
    configure("GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    voucher(8101, "20240515", {{"91050501", "100", "0", "900"}, {"91050501", "0", "30", "900"}},
            {{"91050501", "40", "0"}});
    voucher(8102, "20240701", {{"91050501", "999", "0", "900"}});
    sql("update comprobante_detalle set proy_cod = 'P1', cent_cod = 'C1', subc_cod = 'S1' where enco_consec = 8101");
    struct Caso {
        const char* sql;
        int periodo;
        const char* saldo;
    };
    const Caso casos[] = {
        {"select saldo, bandera_salida from saldo_cuenta_mes('910505', 2024, ?, 'N')", 5, "70"},
        {"select saldo, bandera_salida from saldo_cuenta_mes('910505', 2024, ?, 'N')", 6, "70"},
        {"select saldo, bandera_salida from saldo_cuenta_mes('910505', 2024, ?, 'N')", 4, "0"},
        {"select saldo, bandera_salida from saldo_cuenta_mes('910505', 2024, ?, 'N')", 7, "1069"},
        {"select saldo, bandera_salida from saldo_cuenta_mes_niif('91050501', 2024, ?, 'N')", 5, "40"},
        {"select saldo, bandera_salida from saldo_tercero_mes('91050501', '900', 2024, ?, 'N')", 5, "70"},
        {"select saldo, bandera_salida from saldo_tercero_mes('91050501', '901', 2024, ?, 'N')", 5, "0"},
        {"select saldo, bandera_salida from saldo_centro_mes('9105', 'P1', 'C1', 'S1', 2024, ?, 'N')", 6, "70"},
        {"select saldo, bandera_salida from saldo_centro_mes('9105', 'P1', 'C1', '', 2024, ?, 'N')", 7, "70"},
        {"select saldo, bandera_salida from saldo_centro_mes('9105', 'P1', 'C2', 'S1', 2024, ?, 'N')", 7, "0"},
        {"select saldo, bandera_salida from saldo_centro_mes_niif('9105', 'P1', 'C1', '', 2024, ?, 'N')", 7, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sql) + " " + std::to_string(c.periodo));
        fb::Statement st(db, c.sql);
        st.bind(0, c.periodo);
        st.execute();
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(0).toDecimal(), D(c.saldo));
        EXPECT_EQ(st.value(1).toString(), "N");   // the flag comes back
    }
}

// ---------------------------------------------------------------- opening

TEST_F(VoucherEditorTest, OpensTheVoucherWithItsDayIdAndAuditLines) {
    compras::prepare(db);
    compras::inserte(db, {.tipo = 21, .id = 4401, .numero = "000321", .prefijo = "FC"});
    configure("COMPROBANTES", "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", "SI");
    voucher(8201, "20240531", {{"91050501", "100", "0"}, {"91050502", "0", "100"}}, {}, 21, 4401);
    auto w = editor(8201);
    ASSERT_TRUE(w);
    EXPECT_TRUE(cnt.consecutivo_comprobante.isEmpty());   // read and cleared
    EXPECT_EQ(w->windowTitle(), "Editar comprobantes contables");
    EXPECT_EQ(w->EAno->text(), "2024");
    EXPECT_EQ(w->EPeriodo->text(), "Mayo");
    EXPECT_EQ(w->EDia->text(), "31");
    EXPECT_TRUE(w->EAno->isReadOnly());
    EXPECT_EQ(w->LId->text(), "Id:8201 Original:FACCOMP FC000321");
    EXPECT_TRUE(w->LRegistro->text().startsWith("Registro: "));
    EXPECT_GT(w->LRegistro->text().size(), QString("Registro: ").size());
    EXPECT_EQ(w->CComprobante->field("ENCO_USUARIO").asString(), s.dm->usuario);
    EXPECT_FALSE(w->solo_lectura());
    EXPECT_EQ(w->BGrabar->text(), "F2: &Grabar");
    EXPECT_EQ(w->partes[0].rejilla->columnCount(), 13);
    EXPECT_EQ(w->partes[0].rejilla->column(0).title(), "Código");
    EXPECT_EQ(w->partes[1].rejilla->column(0).title(), "Cuenta");
    EXPECT_EQ(w->partes[0].rejilla->footerText(10), "100.00");
    EXPECT_FALSE(w->EMandante->isVisibleTo(w));
    // New lines take the part's highest number plus one, "Desc." ticked.
    w->CDetalle->append();
    EXPECT_EQ(campo(w->CDetalle, "CODE_ITEM").asInt(), 3);
    EXPECT_EQ(campo(w->CDetalle, "CODE_DESCONTABLE").asString(), "S");
    w->CDetalle->cancel();
    w->CDetalleniif->append();
    EXPECT_EQ(campo(w->CDetalleniif, "CODE_ITEM").asInt(), 1);
    w->CDetalleniif->cancel();
    // Adjustments period.
    configure("GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    voucher(8202, "20241331", {});
    auto a = editor(8202);
    EXPECT_EQ(a->EPeriodo->text(), "Ajustes");
    EXPECT_EQ(a->LId->text(), "Id:8202");
    // Documents of every kind are named by their prefix and number: inventory ones too.
    sql("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha) "
        "values (77, 11, '0000', '000901', '2024-05-31')");
    sql("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha) values (8802, '0000', '000015', '2024-05-31')");
    for (auto [consec, tipo, id, linea] : {std::tuple{8203, 11, 77, "Id:8203 Original:ENTRADA 0000000901"},
                                            std::tuple{8204, 14, 8802, "Id:8204 Original:AJUSTE 0000000015"}}) {
        voucher(consec, "20240531", {}, {}, tipo, id);
        auto v = editor(consec);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->LId->text(), linea);
        v->closeWindow();
    }
    // An unknown id: the message, and the window closes.
    auto x = editor(999999);
    vuelva(s);
    EXPECT_EQ(guion.last(), "No se encontró el comprobante solicitado.");
    EXPECT_FALSE(x && x->isVisible());
}

TEST_F(VoucherEditorTest, LockDateAndDocumentVouchersAreReadOnlyAndOnlyPrint) {
    compras::prepare(db);
    compras::inserte(db, {.tipo = 21, .id = 4402, .numero = "000322", .prefijo = "FC"});
    voucher(8301, "20240531", {{"91050501", "100", "0"}, {"91050502", "0", "100"}}, {}, 21, 4402);
    balanced(8302);

    // A document's voucher, "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS" "NO".
    auto w = editor(8301);
    EXPECT_TRUE(w->solo_lectura());
    EXPECT_EQ(w->BGrabar->text(), "F2:&Imprime");
    EXPECT_TRUE(w->partes[0].rejilla->isReadOnly());
    w->BBorrar->click();
    EXPECT_EQ(guion.last(), "Debe utilizar la opcion Factura de compra para borrar el comprobante");
    EXPECT_EQ(count("comprobante_encabezado", 8301), 1);
    grabe_e_imprima(w);
    EXPECT_EQ(Impresion::comprobante(), "8301");
    EXPECT_FALSE(w);   // closed after the print

    // Lock date the day after: read-only, and a free voucher is not deleted.
    sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
        "('CONTABILIDAD', 'GENERAL', 'FECHA DE BLOQUEO', '20240601') matching (conf_modulo, conf_categoria, conf_propiedad)");
    s.dm->cargue_configuracion();
    auto b = editor(8302);
    EXPECT_TRUE(b->solo_lectura());
    b->BBorrar->click();
    EXPECT_EQ(guion.last(), "No puede borrar un comprobante anterior a la fecha de bloqueo.");
    EXPECT_EQ(count("comprobante_encabezado", 8302), 1);
    b->closeWindow();
    // Lock date on the voucher's own day: editable.
    configure("GENERAL", "FECHA DE BLOQUEO", "20240531");
    auto c = editor(8302);
    EXPECT_FALSE(c->solo_lectura());
    EXPECT_EQ(c->BGrabar->text(), "F2: &Grabar");
    EXPECT_FALSE(c->partes[0].rejilla->isReadOnly());
}

TEST_F(VoucherEditorTest, RightsGateSavingAndDeleting) {
    balanced(8401);
    solo_opciones({31});
    auto w = editor(8401);
    EXPECT_FALSE(w->BGrabar->isEnabled());
    tecla(w->EConcepto, Qt::Key_F2);   // does not save
    EXPECT_EQ(Impresion::abiertas(), 0);
    w->BBorrar->click();
    vuelva(s);
    EXPECT_EQ(guion.last(), "Acceso no permitido. comuníquese con el administrador del sistema.");
    EXPECT_FALSE(w && w->isVisible());
    EXPECT_EQ(count("comprobante_encabezado", 8401), 1);

    // A read-only voucher still prints without the right to save.
    configure("GENERAL", "FECHA DE BLOQUEO", "20240601");
    auto r = editor(8401);
    EXPECT_TRUE(r->BGrabar->isEnabled());
    grabe_e_imprima(r);
    EXPECT_EQ(Impresion::abiertas(), 1);
}

TEST_F(VoucherEditorTest, DeleteRemovesTheThreeTablesAtOnceOrNothing) {
    balanced(8501);
    auto w = editor(8501);
    guion.no();
    w->BBorrar->click();
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente el comprobante CC C1 008501?");
    EXPECT_EQ(count("comprobante_detalle", 8501), 2);
    guion.yes();
    w->BBorrar->click();
    vuelva(s);
    for (const char* t : {"comprobante_encabezado", "comprobante_detalle", "comprobante_detalle_niif"})
        EXPECT_EQ(count(t, 8501), 0) << t;
    EXPECT_FALSE(w && w->isVisible());

    // The header refuses its delete (a depreciation run names the voucher): the lines stay too.
    balanced(8502);
    sql("insert into depreciacion (depr_id, depr_fecha, depr_tipo) values (98502, '20240531', 'B')");
    sql("update depreciacion set enco_consec = 8502 where depr_id = 98502");
    auto f = editor(8502);
    guion.yes();
    f->BBorrar->click();
    EXPECT_NE(guion.last(), "Desea borrar definitivamente el comprobante CC C1 008502?");   // the refusal was told
    EXPECT_EQ(count("comprobante_detalle", 8502), 2);
    EXPECT_EQ(count("comprobante_detalle_niif", 8502), 2);
    EXPECT_EQ(count("comprobante_encabezado", 8502), 1);
    EXPECT_TRUE(f && f->isVisible());
}

// ---------------------------------------------------------------- saving

TEST_F(VoucherEditorTest, SavingTestsBothPartsThenPrintsAndCloses) {
    balanced(8601);
    auto w = editor(8601);
    // NIIF off by 0.01: refused, nothing stored, window open.
    w->PCPartes->setCurrentIndex(1);
    w->CDetalleniif->first();
    w->CDetalleniif->edit();
    campo(w->CDetalleniif, "CODE_DEBITO") = D("100.01");
    tecla(w->EConcepto, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No puede grabar un comprobante NIIF descuadrado");
    EXPECT_TRUE(w && w->isVisible());
    EXPECT_EQ(db.scalar("select code_debito from comprobante_detalle_niif where enco_consec = 8601 and code_item = 1")
                  .toDecimal(),
              D("100"));
    EXPECT_EQ(Impresion::abiertas(), 0);
    // Balanced: stored, printed, closed.
    w->CDetalleniif->edit();
    campo(w->CDetalleniif, "CODE_CREDITO") = D("0");
    w->CDetalleniif->last();
    w->CDetalleniif->edit();
    campo(w->CDetalleniif, "CODE_CREDITO") = D("100.01");
    w->EConcepto->setText("Corregido");
    grabe_e_imprima(w);
    EXPECT_FALSE(w);
    EXPECT_EQ(Impresion::comprobante(), "8601");
    EXPECT_EQ(db.scalar("select sum(code_credito) from comprobante_detalle_niif where enco_consec = 8601").toDecimal(),
              D("100.01"));
    EXPECT_EQ(db.scalar("select enco_usuario from comprobante_encabezado where enco_consec = 8601").toString(),
              s.dm->usuario);

    // Allowed unbalanced: stored.
    balanced(8602);
    configure("GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    auto u = editor(8602);
    u->CDetalleniif->first();
    u->CDetalleniif->edit();
    campo(u->CDetalleniif, "CODE_DEBITO") = D("100.01");
    grabe_e_imprima(u);
    EXPECT_EQ(db.scalar("select code_debito from comprobante_detalle_niif where enco_consec = 8602 and code_item = 1")
                  .toDecimal(),
              D("100.01"));
}

TEST_F(VoucherEditorTest, AnAccountThatGainedSubAccountsKeepsItsLineAndStopsTheSave) {
    balanced(8701);
    sql("insert into cuentas (cuen_cod, cuen_nom) values ('9105050101', 'Subcuenta')");
    auto w = editor(8701);   // the cursor on the last local line, 91050502: fine
    const int antes = guion.shown().size();
    w->CDetalle->first();    // 91050501 now has a sub-account
    EXPECT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(campo(w->CDetalle, "CUEN_COD").asString(), "91050501");   // kept
    tecla(w->EConcepto, Qt::Key_F2);
    EXPECT_TRUE(w && w->isVisible());
    EXPECT_EQ(Impresion::abiertas(), 0);
    EXPECT_EQ(w->CDetalle->recordCount(), 2);
    // A sub-account chosen: saved.
    w->CDetalle->first();
    w->CDetalle->edit();
    campo(w->CDetalle, "CUEN_COD") = "9105050101";
    grabe_e_imprima(w);
    EXPECT_EQ(filas("select cuen_cod from comprobante_detalle where enco_consec = 8701 order by code_item"),
              QStringList({"9105050101", "91050502"}));
}

// ---------------------------------------------------------------- line rules

TEST_F(VoucherEditorTest, AmountsAreRoundedToTheSettingsMultipleOfTen) {
    struct Caso {
        const char* redondeo;
        const char* base;
        const char* porc;
        const char* debito;
    };
    const Caso casos[] = {
        {"2", "12345", "4", "500"}, {"-2", "12345", "4", "493.80"}, {"", "12345", "4", "493.80"},
        {"1", "1500", "1", "20"},   {"1", "2500", "1", "20"},
    };
    balanced(8801);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.redondeo) + " " + c.base);
        configure("GENERAL", "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES", c.redondeo);
        auto w = editor(8801);
        w->CDetalle->append();
        campo(w->CDetalle, "CUEN_COD") = "91050501";
        campo(w->CDetalle, "CODE_PORC") = c.porc;
        campo(w->CDetalle, "CODE_BASE") = c.base;
        EXPECT_EQ(campo(w->CDetalle, "CODE_DEBITO").asDecimal(), D(c.debito));
        w->CDetalle->cancel();
        w->closeWindow();
    }
}

TEST_F(VoucherEditorTest, LineChecksOfTheEditor) {
    balanced(8901);
    auto w = editor(8901);
    ds::ClientDataset* d = w->CDetalle;
    // Withholding: a negative base beyond the minimum takes the account's percentage: a credit.
    d->append();
    campo(d, "CUEN_COD") = "93654001";
    campo(d, "TERC_NIT") = "900";
    campo(d, "CODE_BASE") = "-1000";
    EXPECT_EQ(campo(d, "CODE_PORC").asDecimal(), D("4"));
    EXPECT_EQ(campo(d, "CODE_CREDITO").asDecimal(), D("40"));
    EXPECT_EQ(campo(d, "CODE_DEBITO").asDecimal(), D("0"));
    EXPECT_TRUE(d->tryPost());
    // A centre account is stored with project and centre only; without them it is refused.
    d->append();
    campo(d, "CUEN_COD") = "95350501";
    EXPECT_FALSE(d->tryPost());
    EXPECT_EQ(guion.last(), "Debe indicar un Proyecto-Centro para el movimiento.");
    campo(d, "PROY_COD") = "P1";
    campo(d, "CENT_COD") = "C1";
    EXPECT_TRUE(d->tryPost());
    // An inventory account without article: the message and the box titled for articles.
    d->append();
    campo(d, "CUEN_COD") = "94350501";
    EXPECT_FALSE(d->tryPost());
    EXPECT_EQ(guion.last(), "Debe indicar un Artículo para el movimiento.");
    EXPECT_TRUE(w->partes[0].PArticulo->isVisibleTo(w));
    EXPECT_EQ(w->partes[0].LArticulo->text(), "Artículo del inventario ");
    EXPECT_TRUE(d->isEditing());
    d->cancel();
    // A line without amounts is stored; one without account is dropped silently.
    d->append();
    campo(d, "CUEN_COD") = "91050501";
    EXPECT_TRUE(d->tryPost());
    const int lineas = d->recordCount();
    const int mensajes = guion.shown().size();
    d->append();
    campo(d, "CODE_CONCEPTO") = "sin cuenta";
    d->tryPost();
    EXPECT_EQ(d->recordCount(), lineas);
    EXPECT_EQ(guion.shown().size(), mensajes);
    // Categories: unknown codes are emptied with each part's message.
    d->append();
    campo(d, "CONC_COD") = "ZZ";
    EXPECT_EQ(guion.last(), "El concepto indicado no existe.");
    EXPECT_TRUE(campo(d, "CONC_COD").isNull());
    campo(d, "CONC_COD") = "AB";
    EXPECT_EQ(campo(d, "CONC_COD").asString(), "AB");
    d->cancel();
    w->PCPartes->setCurrentIndex(1);
    w->CDetalleniif->append();
    campo(w->CDetalleniif, "CONC_COD") = "ZZ";
    EXPECT_EQ(guion.last(), "La categoria indicada no existe.");
    w->CDetalleniif->cancel();
    // A base that is no number: the field's message, the line kept.
    w->PCPartes->setCurrentIndex(0);
    d->append();
    campo(d, "CUEN_COD") = "91050501";
    QAbstractItemModel* m = w->partes[0].rejilla->model();
    EXPECT_FALSE(m->setData(m->index(d->recNo(), 8), "abc", Qt::EditRole));
    EXPECT_TRUE(d->isEditing());
    EXPECT_EQ(campo(d, "CUEN_COD").asString(), "91050501");
    d->cancel();
}

TEST_F(VoucherEditorTest, MovingToALineNamesItAndShowsBalancesAndTheDifference) {
    configure("COMPROBANTES", "MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS", "SI");
    voucher(9001, "20240531", {{"92050501", "100", "0", "900"}, {"91050502", "0", "130"}, {"95350501", "30", "0"}});
    sql("update comprobante_detalle set proy_cod = 'P1', cent_cod = 'C1', subc_cod = 'S1' "
        "where enco_consec = 9001 and code_item = 3");
    auto w = editor(9001);
    ds::ClientDataset* d = w->CDetalle;
    // Opened on the last line: the centre's names and balance.
    EXPECT_EQ(d->recNo(), 2);
    EXPECT_EQ(w->partes[0].proyecto->text(), texto("select proy_nom from proyectos where proy_cod = 'P1'"));
    EXPECT_EQ(w->partes[0].centro->text(), texto("select cent_nom from centros where proy_cod = 'P1' and cent_cod = 'C1'"));
    EXPECT_EQ(w->partes[0].subcentro->text(),
              texto("select subc_nom from subcentros where proy_cod = 'P1' and cent_cod = 'C1' and subc_cod = 'S1'"));
    EXPECT_FALSE(w->partes[0].proyecto->text().isEmpty());
    EXPECT_EQ(w->partes[0].saldo_centro->text(), "30.00");
    d->first();
    EXPECT_TRUE(w->partes[0].proyecto->text().isEmpty());   // emptied for a line without centre
    EXPECT_EQ(w->partes[0].cuenta->text(), "Cuenta 92050501");
    EXPECT_EQ(w->partes[0].tercero->text(), "Tercero de prueba");
    EXPECT_EQ(w->partes[0].saldo_cuenta->text(), "100.00");
    EXPECT_EQ(w->partes[0].saldo_tercero->text(), "100.00");
    d->next();
    EXPECT_EQ(w->partes[0].cuenta->text(), "Cuenta 91050502");
    EXPECT_TRUE(w->partes[0].tercero->text().isEmpty());
    // Rule S: a debit of 25 more shows in the debit difference box.
    d->append();
    campo(d, "CUEN_COD") = "91050501";
    campo(d, "CODE_DEBITO") = "25";
    EXPECT_EQ(w->partes[0].dif_debito->text(), "25.00");
    EXPECT_TRUE(w->partes[0].dif_credito->text().isEmpty());
    // Esc on the local line being edited undoes that line only; the difference follows.
    w->partes[0].rejilla->setFocus();
    tecla(w->partes[0].rejilla, Qt::Key_Escape);
    EXPECT_TRUE(w && w->isVisible());
    EXPECT_EQ(d->recordCount(), 3);
    EXPECT_TRUE(w->partes[0].dif_debito->text().isEmpty());
    EXPECT_TRUE(w->partes[0].dif_credito->text().isEmpty());
    // A triple the register refuses: on a NIIF line only the subcentre goes, on a local
    // line the centre too.
    sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
        "('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
        "matching (conf_modulo, conf_categoria, conf_propiedad)");
    voucher(9002, "20240531", {{"91050501", "10", "0"}}, {{"91050501", "10", "0"}});
    sql("update comprobante_detalle set proy_cod = 'P1', cent_cod = 'C1', subc_cod = 'S9' where enco_consec = 9002");
    sql("update comprobante_detalle_niif set proy_cod = 'P1', cent_cod = 'C1', subc_cod = 'S9' where enco_consec = 9002");
    auto c = editor(9002);
    EXPECT_EQ(guion.last(), "Proyecto-Centro-subcentro Inactivo o no encontrado.");
    EXPECT_TRUE(campo(c->CDetalle, "CENT_COD").isNull());
    EXPECT_TRUE(campo(c->CDetalle, "SUBC_COD").isNull());
    const int vistos = guion.shown().size();
    c->PCPartes->setCurrentIndex(1);
    EXPECT_EQ(guion.shown().size(), vistos + 1);
    EXPECT_EQ(campo(c->CDetalleniif, "CENT_COD").asString(), "C1");
    EXPECT_TRUE(campo(c->CDetalleniif, "SUBC_COD").isNull());
    c->closeWindow();
    // Cancel with a change asks; No keeps the window, Yes closes it discarding the change.
    d->first();
    d->edit();
    campo(d, "CODE_CONCEPTO") = "Cambiado";
    d->post();
    guion.no();
    w->BCancelar->click();
    EXPECT_EQ(guion.last(), "Desea salir del comprobante y perder los movimientos que no ha grabado?");
    EXPECT_TRUE(w && w->isVisible());
    guion.yes();
    w->BCancelar->click();
    vuelva(s);
    EXPECT_FALSE(w && w->isVisible());
    EXPECT_EQ(texto("select code_concepto from comprobante_detalle where enco_consec = 9001 and code_item = 1"), "");
}

// A line refused for its missing article leaves the focus in the article box; Esc there
// undoes that line (not the voucher), and the difference is the part's again, as it is
// after a stored line is deleted.
TEST_F(VoucherEditorTest, EscUndoesTheLineBeingEditedWhereverTheFocusIs) {
    balanced(9101);
    auto w = editor(9101);
    ASSERT_TRUE(w);
    ds::ClientDataset* d = w->CDetalle;
    d->append();
    campo(d, "CUEN_COD") = "94350501";
    campo(d, "CODE_DEBITO") = "16.68";
    EXPECT_EQ(w->partes[0].dif_debito->text(), "16.68");
    EXPECT_FALSE(d->tryPost());
    EXPECT_EQ(guion.last(), "Debe indicar un Artículo para el movimiento.");
    ASSERT_TRUE(w->partes[0].EArticulo->hasFocus() || !w->isActiveWindow());
    const int vistos = guion.shown().size();
    tecla(w->partes[0].EArticulo, Qt::Key_Escape);   // no question
    EXPECT_EQ(guion.shown().size(), vistos);
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_FALSE(d->isEditing());
    EXPECT_EQ(d->recordCount(), 2);
    EXPECT_FALSE(w->partes[0].PArticulo->isVisibleTo(w));
    EXPECT_TRUE(w->partes[0].dif_debito->text().isEmpty());
    EXPECT_TRUE(w->partes[0].dif_credito->text().isEmpty());
    // With no line in edit, Esc is the voucher's cancel: nothing changed, it closes.
    tecla(w->partes[0].rejilla, Qt::Key_Escape);
    vuelva(s);
    EXPECT_FALSE(w && w->isVisible());

    // A stored line deleted: the difference shows what is left.
    auto x = editor(9101);
    ASSERT_TRUE(x);
    x->CDetalle->first();
    x->CDetalle->remove();
    EXPECT_EQ(x->partes[0].dif_credito->text(), "100.00");
    EXPECT_TRUE(x->partes[0].dif_debito->text().isEmpty());
}

TEST_F(VoucherEditorTest, ColumnsLockByTheAccountAndItsTypeOpensItsBox) {
    voucher(9201, "20240531", {{"91050501", "100", "0"}, {"92050501", "0", "100", "900"}});
    configure("COMPROBANTES", "INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION", "SI");
    auto w = editor(9201);
    kit::Grid* g = w->partes[0].rejilla;
    QAbstractItemModel* m = g->model();
    ds::ClientDataset* d = w->CDetalle;
    d->first();
    g->setCurrentIndex(m->index(0, 5));
    EXPECT_TRUE(g->column(1).readOnly());    // third party: the account asks for none
    EXPECT_TRUE(g->column(3).readOnly());    // centre
    EXPECT_FALSE(g->column(9).readOnly());
    g->setCurrentIndex(m->index(1, 5));
    EXPECT_FALSE(g->column(1).readOnly());
    // A withholding account locks the percentage for good.
    d->append();
    campo(d, "CUEN_COD") = "93654001";
    g->setCurrentIndex(m->index(d->recNo(), 9));
    EXPECT_TRUE(g->column(9).readOnly());
    // The account asks for a third party: the part's last one (the header's at first).
    EXPECT_EQ(campo(d, "TERC_NIT").asString(), "900");
    d->cancel();
    // Leaving the account column: the fixed-asset box, the document box.
    struct Caso {
        const char* cuenta;
        bool articulo;
        const char* titulo;
        bool documento;
    };
    for (const Caso& c : {Caso{"94250501", true, "Activo fijo", false}, Caso{"96050501", false, "", true},
                          Caso{"91050501", false, "", false}}) {
        SCOPED_TRACE(c.cuenta);
        d->append();
        campo(d, "CUEN_COD") = c.cuenta;
        g->setCurrentIndex(m->index(d->recNo(), 0));
        g->setCurrentIndex(m->index(d->recNo(), 1));
        EXPECT_EQ(w->partes[0].PArticulo->isVisibleTo(w), c.articulo);
        if (c.articulo) EXPECT_EQ(w->partes[0].LArticulo->text(), c.titulo);
        EXPECT_EQ(w->partes[0].PDocumento->isVisibleTo(w), c.documento);
        d->cancel();
    }
    // F11 hides "Desc." of the local grid, F12 shows it again.
    tecla(g, Qt::Key_F11);
    EXPECT_FALSE(g->column(12).visible());
    tecla(g, Qt::Key_F12);
    EXPECT_TRUE(g->column(12).visible());
    // Categories are picked from the codes.
    EXPECT_TRUE(g->column(6).pickList().contains("AB"));
}

// Tab out of an account that opens a box (an article, a receivable document) goes on to
// the box; Shift+Tab is Tab backwards: it walks the lines' cells back and out of the grid,
// the box shown but never taking the focus on the way.
struct VoucherEditorKeysTest : VoucherEditorTest, ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(VoucherEditorKeysTest, ShiftTabWalksBackPastAnAccountThatOpensABox) {
    const auto [cuenta, caja] = GetParam();   // the account, where Tab from it goes
    voucher(9301, "20240531", {{cuenta, "100", "0"}, {cuenta, "0", "100"}});
    auto w = editor(9301);
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w->window());
    kit::Grid* g = w->partes[0].rejilla;
    const auto pulse = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    };
    const auto celda = [g]() -> std::pair<int, int> {
        QWidget* f = QApplication::focusWidget();
        if (f != g && !g->isAncestorOf(f)) return {-1, -1};
        return {g->currentIndex().row(), g->currentIndex().column()};
    };
    const auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : ""; };
    g->setCurrentIndex(g->model()->index(1, 1));
    g->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(celda(), std::make_pair(1, 1));
    pulse(Qt::Key_Backtab);
    EXPECT_EQ(celda(), std::make_pair(1, 0)) << foco();
    // Back from the account to the line above's last cell.
    pulse(Qt::Key_Backtab);
    EXPECT_EQ(celda(), std::make_pair(0, g->visibleColumns().back())) << foco();
    // On back cell by cell, out of the grid before its first.
    QWidget* antes = kit::nextInReadingOrder(w, g, false);
    for (int i = 0; i < g->columnCount() && celda().first >= 0; ++i) pulse(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), antes) << foco();
    // Tab out of the account goes on to its box.
    g->setCurrentIndex(g->model()->index(0, 0));
    g->setFocus(Qt::OtherFocusReason);
    pulse(Qt::Key_Tab);
    EXPECT_EQ(foco(), caja);
}

INSTANTIATE_TEST_SUITE_P(Cuentas, VoucherEditorKeysTest,
                         ::testing::Values(std::pair{"94350501", "EArticulo"}, std::pair{"96050501", "CBTipodoc"}),
                         [](const auto& info) { return info.index == 0 ? "Articulo" : "Documento"; });

// The document box's due date is a date box like every other: a day that does not exist is
// refused naming "Vence" and stays typed, Alt+Down opens its calendar, whose Enter chooses
// the day; the day is stored as its eight digits.
TEST_F(VoucherEditorTest, TheDueDateOfTheDocumentBoxIsADateBoxStoredAsEightDigits) {
    balanced(9301);
    auto w = editor(9301);
    ds::ClientDataset* d = w->CDetalle;
    d->first();
    QLineEdit* vence = w->partes[0].EVence;
    EXPECT_TRUE(kit::hasCalendar(vence));
    EXPECT_FALSE(escriba(w, vence, "2024/06/31"));
    EXPECT_EQ(guion.last(), "'2024/06/31' no es una fecha válida para el campo Vence. Escríbala como AAAA/MM/DD.");
    EXPECT_EQ(vence->text(), "2024/06/31");
    EXPECT_TRUE(campo(d, "DOCO_VENCE").isNull());
    w->partes[0].PDocumento->show();
    vence->setFocus();
    QTest::keyClick(vence, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    auto* calendario = popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    ASSERT_NE(calendario, nullptr);
    calendario->setSelectedDate(QDate(2024, 6, 30));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(campo(d, "DOCO_VENCE").asString(), "20240630");
    EXPECT_EQ(vence->text(), "2024/06/30");
    EXPECT_TRUE(escriba(w, w->partes[0].EDocnumero, "A-77"));
    grabe_e_imprima(w);
    EXPECT_EQ(filas("select doco_vence || cnde_docnumero from comprobante_detalle where enco_consec = 9301 and code_item = 1"),
              QStringList{"20240630A-77"});
}

TEST_F(VoucherEditorTest, BadInputKeepsWhatWasTyped) {
    balanced(9401);
    auto w = editor(9401);
    // Letters in "Monto:": the field's message, nothing lost.
    const int antes = guion.shown().size();
    EXPECT_FALSE(escriba(w, w->EMonto, "abc"));
    EXPECT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(w->EMonto->text(), "abc");
    w->EMonto->setText("0");
    ASSERT_TRUE(kit::commitTyping(w));
    // A pasted run: the refused line stays in edit, the ones before it are kept.
    ds::ClientDataset* d = w->CDetalle;
    d->append();
    w->partes[0].rejilla->setCurrentIndex(w->partes[0].rejilla->model()->index(d->recNo(), 0));
    QApplication::clipboard()->setText("91050501\n95350501\n91050502\n");
    w->partes[0].rejilla->pasteClipboard();
    EXPECT_EQ(guion.last(), "Debe indicar un Proyecto-Centro para el movimiento.");
    EXPECT_TRUE(d->isEditing());
    EXPECT_EQ(campo(d, "CUEN_COD").asString(), "95350501");
    EXPECT_EQ(d->recordCount(), 4);   // two stored, one pasted and kept, the refused one
    d->cancel();
    // A line whose account is not in its chart is refused at save, the window open.
    d->append();
    {
        ds::RulesSuspended sin_reglas(*d);
        campo(d, "CUEN_COD") = "99999999";
    }
    d->post();
    tecla(w->EConcepto, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "La cuenta 99999999 no existe.");
    EXPECT_TRUE(w && w->isVisible());
    EXPECT_EQ(Impresion::abiertas(), 0);
    EXPECT_EQ(count("comprobante_detalle", 9401), 2);
}

TEST_F(VoucherEditorTest, PickedAccountsAndThirdPartiesLandWhereAsked) {
    balanced(9101);
    auto w = editor(9101);
    // F9 on the NIIF tab opens the NIIF chart; its pick lands in the NIIF line.
    int niif_abiertas = 0;
    ventanas::registre("Tfcuentasniif", [&] {
        ++niif_abiertas;
        auto* v = new kit::Window;
        v->setObjectName("Tfcuentasniif");
        return v;
    });
    w->PCPartes->setCurrentIndex(1);
    w->partes[1].rejilla->setFocus();
    tecla(w->partes[1].rejilla, Qt::Key_F9);
    EXPECT_EQ(niif_abiertas, 1);
    cnt.cuenta_elegida = "91050502";
    w->CDetalleniif->append();
    emit w->activated();
    EXPECT_EQ(campo(w->CDetalleniif, "CUEN_COD").asString(), "91050502");
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    w->CDetalleniif->cancel();
    ventanas::retire("Tfcuentasniif");
    // A third party picked while the grid has the focus lands in the current line.
    w->CDetalleniif->first();
    s.dm->sin_mensaje_espera = true;
    fdmter->nit_elegido = "900";
    emit w->activated();
    EXPECT_EQ(campo(w->CDetalleniif, "TERC_NIT").asString(), "900");
    w->CDetalleniif->cancel();
    // Asked for the mandante, with the focus in the header: it lands there.
    w->EConcepto->setFocus();
    fdmter->elige_mandante = true;
    fdmter->nit_elegido = "900";
    emit w->activated();
    EXPECT_EQ(w->CComprobante->field("ENCO_MANDANTE").asString(), "900");
    EXPECT_FALSE(fdmter->elige_mandante);
    // The header's third party: named, and the local part's last third party follows it.
    sql("update or insert into terceros (terc_nit, terc_nom) values ('901', 'Otro tercero') matching (terc_nit)");
    w->CComprobante->field("TERC_NIT") = "901";
    EXPECT_EQ(w->ENomtercero->text(), "Otro tercero");
    EXPECT_EQ(w->partes[0].reglas->ultimo_tercero, "901");
    // Unknown mandante: the message, emptied.
    w->CComprobante->field("ENCO_MANDANTE") = "777";
    EXPECT_EQ(guion.last(), "El NIT indicado no esta registrado.");
    EXPECT_TRUE(w->CComprobante->field("ENCO_MANDANTE").isNull());
}

} // namespace

// A line of a receivable account that asks for a third party, typed with keys in a main
// window filling a 1024x768 screen beside the purchase invoice search opened earlier: Tab
// from the account goes into the document box and on to "Vence:", Shift+Tab goes back
// through the box into the line's cells, and Tab and Shift+Tab pressed on round the window
// never land in the other child window nor bring it to the front.
TEST_F(VoucherEditorTest, TabFromAThirdPartyAccountReachesTheDueDateAndStaysInTheEditor) {
    sql("update or insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo) "
        "values ('96050502', 'Clientes nacionales', 'S', 'N', 'N', 'C') matching (cuen_cod)");
    balanced(9401);
    ASSERT_TRUE(testsupport::fillScreen(s.principal, QSize(1024, 768)));
    QPointer<QWidget> busqueda = ventanas::abra("Tfbuscfactura");
    ASSERT_TRUE(busqueda);
    auto w = editor(9401);
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w->window());
    kit::Grid* g = w->partes[0].rejilla;
    QMdiArea* area = s.principal->workspace();
    // Where the focus is: a control of the editor by its name, a cell of the lines by its
    // place; "fuera" outside the editor or with another child in front.
    const auto foco = [&]() -> std::string {
        QWidget* f = QApplication::focusWidget();
        if (!f || !w->isAncestorOf(f) || area->activeSubWindow() != w->subWindow()) return "fuera";
        if (f == g || g->isAncestorOf(f))
            return "celda " + std::to_string(g->currentIndex().row()) + "," + std::to_string(g->currentIndex().column());
        return f->objectName().toStdString();
    };
    const auto pulse = [&](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        return foco();
    };
    g->setFocus(Qt::OtherFocusReason);
    pulse(Qt::Key_Insert);   // a new line before the last
    const int fila = g->currentIndex().row();
    ASSERT_EQ(foco(), "celda " + std::to_string(fila) + ",0");
    QTest::keyClick(g, Qt::Key_9);   // opens the cell's editor
    QTest::keyClicks(QApplication::focusWidget(), "6050502");
    const std::string celda = "celda " + std::to_string(fila) + ",";
    EXPECT_EQ(pulse(Qt::Key_Tab), "CBTipodoc");
    EXPECT_TRUE(w->partes[0].PDocumento->isVisible());
    EXPECT_EQ(campo(w->CDetalle, "TERC_NIT").asString(), "900");   // the account asks for one
    EXPECT_EQ(pulse(Qt::Key_Tab), "EDocnumero");
    EXPECT_EQ(pulse(Qt::Key_Tab), "EVence");
    EXPECT_EQ(pulse(Qt::Key_Backtab), "EDocnumero");
    EXPECT_EQ(pulse(Qt::Key_Backtab), "CBTipodoc");
    EXPECT_EQ(pulse(Qt::Key_Backtab), celda + "1");
    EXPECT_EQ(pulse(Qt::Key_Backtab), celda + "0");
    EXPECT_TRUE(w->partes[0].PDocumento->isVisible());
    // Round the whole window both ways: every stop is the editor's.
    const int paradas = int(kit::tabStops(w).size()) + 3 * g->columnCount();
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Backtab})
        for (int i = 0; i < paradas; ++i) {
            const std::string donde = pulse(k);
            ASSERT_NE(donde, "fuera") << (k == Qt::Key_Tab ? "Tab " : "Shift+Tab ") << i;
        }
    EXPECT_TRUE(busqueda && !busqueda->isAncestorOf(QApplication::focusWidget()));
    // A key that reaches the editor's frame, or the main window while no control has the
    // focus, goes into the editor too.
    for (QWidget* a : {static_cast<QWidget*>(w->subWindow()), static_cast<QWidget*>(s.principal)})
        for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Backtab}) {
            if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
            if (a != s.principal) a->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(a, k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            EXPECT_NE(foco(), "fuera") << a->metaObject()->className() << (k == Qt::Key_Tab ? " Tab" : " Shift+Tab");
        }
}
