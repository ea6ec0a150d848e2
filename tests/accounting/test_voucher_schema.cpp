// The database side of vouchers: the voucher a provisional posting becomes
// (CONTABILIZA_PENDIENTE), one voucher per document and one number per series, the
// balance every voucher keeps when its transaction commits (unless the company allows
// unbalanced vouchers), the balance of automatic postings, and voucher templates. On a
// copy of the test company database; each case writes its own rows.

#include "platform/fb/firebird.h"
#include "purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

struct Linea {
    int item;
    const char* cuenta;
    const char* debito;
    const char* credito;
};

const char* const kDescuadrado = "No puede grabar un comprobante descuadrado";
const char* const kNiifDescuadrado = "No puede grabar un comprobante NIIF descuadrado";

struct VoucherSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's customer documents: the test's own figures only
        // The books hold the vouchers and postings this test makes, not the demo's.
        db->exec("delete from comprobante_encabezado");
        db->exec("delete from contabilizacion");
        for (const char* c : {"51050501", "22050501"})
            db->exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)",
                     {L(c)});
        for (const char* c : {"510505", "220505"})
            db->exec("update or insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') "
                     "matching (cuen_cod)",
                     {L(c)});
    }

    QString texto(const QString& sql, const std::vector<fb::Value>& p = {}) { return db->scalar(sql, p).toString(); }
    int cuenta(const QString& sql, const std::vector<fb::Value>& p = {}) { return int(db->scalar(sql, p).toInt()); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(*db, sql);
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        QStringList r;
        while (st.next()) r << st.value(0).toString();
        return r;
    }
    // The message of what `accion` raised ("" when it raised nothing).
    static QString error_de(const std::function<void()>& accion) {
        try {
            accion();
        } catch (const fb::Error& e) {
            return e.text();
        }
        return {};
    }

    // A provisional posting of document (tipo, id) in series (tico, prco) with its lines.
    static int contabilizacion(fb::Database& d, fb::Transaction& tr, int tipo, int id, const std::vector<Linea>& lineas,
                               const char* tico = "CC", const char* prco = "C1") {
        const int idc = int(d.scalar(tr,
                                     "insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, "
                                     "cntb_numref, cntb_fecha, cntb_tipocomp, cntb_prefcnt, cntb_ref, cntb_concepto) "
                                     "values (0, ?, ?, '0000', '1', '20240315', ?, ?, 'R1', 'Prueba') returning cntb_id",
                                     {tipo, id, L(tico), L(prco)})
                              .toInt());
        for (const Linea& l : lineas)
            d.exec(tr,
                   "insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_debitos, cnde_creditos) "
                   "values (?, ?, ?, ?, ?)",
                   {idc, l.item, L(l.cuenta), *Decimal::parse(L(l.debito)), *Decimal::parse(L(l.credito))});
        return idc;
    }
    int contabilizacion(int tipo, int id, const std::vector<Linea>& lineas, const char* tico = "CC",
                        const char* prco = "C1") {
        fb::Transaction tr(*db);
        const int idc = contabilizacion(*db, tr, tipo, id, lineas, tico, prco);
        tr.commit();
        return idc;
    }
    void pendiente(int idc) { db->exec("execute procedure contabiliza_pendiente(?)", {idc}); }
    void permitir(const char* valor) {
        db->exec("update configuracion set conf_valor = ? where conf_modulo = 'CONTABILIDAD' and conf_categoria = "
                 "'GENERAL' and conf_propiedad = 'PERMITIR COMPROBANTES DESCUADRADOS'",
                 {L(valor)});
    }
    QString comprobantes() {
        return columna("select enco_consec || ':' || tico_cod || ':' || prco_pref || ':' || enco_numero || ':' || "
                       "enco_concepto from comprobante_encabezado order by enco_consec")
            .join(u'|');
    }
    QString serie(const char* tico = "CC", const char* prco = "C1") {
        return texto("select pref_numero from prefijos_conta where tico_cod = ? and prco_pref = ?", {L(tico), L(prco)});
    }
};

const std::vector<Linea> kCuadrada{{1, "51050501", "100", "0"}, {2, "22050501", "0", "100"},
                                   {100001, "510505", "100", "0"}, {100002, "220505", "0", "100"}};

// ---------------------------------------------------------------- the voucher of a posting

TEST_F(VoucherSchemaTest, APostingBecomesTheDocumentsOnlyVoucherKeepingItsNumber) {
    pendiente(contabilizacion(21, 7, kCuadrada));
    const int consec = cuenta("select enco_consec from comprobante_encabezado");
    EXPECT_EQ(comprobantes(), QString("%1:CC:C1:000001:Prueba").arg(consec));
    EXPECT_EQ(columna("select code_item || ':' || cuen_cod || ':' || code_debito from comprobante_detalle order by 1"),
              (QStringList{"1:51050501:100.00", "2:22050501:0.00"}));
    EXPECT_EQ(cuenta("select count(*) from comprobante_detalle_niif"), 2);
    EXPECT_EQ(serie(), "000002");

    // Posted again in the same series: the same voucher and number, the series not moved.
    const int otra = contabilizacion(21, 7, {{1, "51050501", "250", "0"}, {2, "22050501", "0", "250"}});
    db->exec("update contabilizacion set cntb_concepto = 'Corregido' where cntb_id = ?", {otra});
    pendiente(otra);
    EXPECT_EQ(comprobantes(), QString("%1:CC:C1:000001:Corregido").arg(consec));
    EXPECT_EQ(texto("select sum(code_debito) from comprobante_detalle"), "250");
    EXPECT_EQ(cuenta("select count(*) from comprobante_detalle_niif"), 0);
    EXPECT_EQ(serie(), "000002");
    EXPECT_EQ(columna("select audi_oper from auditoria where tido_cod = 1 and audi_iddoc = ? order by audi_id", {consec}),
              (QStringList{"I", "U"}));
    EXPECT_EQ(texto("select cntb_procesado || cntb_numero from contabilizacion where cntb_id = ?", {otra}), "S000001");

    // In another series the old voucher goes and the new one takes that series' number; a
    // number already taken there is passed over.
    db->exec("update or insert into prefijos_conta (tico_cod, prco_pref, pref_numero) values ('CE', 'E1', '000004') "
             "matching (tico_cod, prco_pref)");
    const int libre = contabilizacion(31, 1, {{1, "51050501", "5", "0"}, {2, "22050501", "0", "5"}}, "CE", "E1");
    pendiente(libre);
    pendiente(contabilizacion(21, 7, kCuadrada, "CE", "E1"));
    EXPECT_EQ(columna("select enco_tiporef || ':' || tico_cod || ':' || enco_numero from comprobante_encabezado "
                      "order by enco_consec"),
              (QStringList{"31:CE:000004", "21:CE:000005"}));
    EXPECT_EQ(serie("CE", "E1"), "000006");

    // Processed and unknown postings make nothing.
    pendiente(libre);
    pendiente(999999);
    EXPECT_EQ(cuenta("select count(*) from comprobante_encabezado"), 2);
}

// The header names the posting's third party with his name, as the voucher editor shows
// it beside "Tercero:": on a new voucher, on one made again in its series (the third
// party changed with the document), and empty for a third party not kept or none.
TEST_F(VoucherSchemaTest, TheHeaderCarriesTheThirdPartysName) {
    struct Caso {
        int id;
        const char* nit;
        const char* esperado;   // TERC_NIT|ENCO_NOMTERC
    };
    const Caso casos[] = {
        {7, "830112233", "830112233|Construcciones Andinas S.A."},
        {7, "860001234", "860001234|Ferretería El Tornillo S.A.S."},
        {8, "999999999", "999999999|"},
        {9, nullptr, "|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        const int idc = contabilizacion(21, c.id, kCuadrada);
        db->exec("update contabilizacion set cntb_terc = ? where cntb_id = ?",
                 {c.nit ? fb::Value(L(c.nit)) : fb::Value(), idc});
        pendiente(idc);
        EXPECT_EQ(texto("select coalesce(terc_nit, '') || '|' || coalesce(enco_nomterc, '') from comprobante_encabezado "
                        "where enco_tiporef = 21 and enco_idref = ?",
                        {c.id}),
                  L(c.esperado));
    }
    EXPECT_EQ(cuenta("select count(*) from comprobante_encabezado where enco_tiporef = 21 and enco_idref = 7"), 1);
}

TEST_F(VoucherSchemaTest, AnUnbalancedOrWronglyAccountedPostingWritesNothing) {
    pendiente(contabilizacion(21, 7, kCuadrada));
    const QString antes = comprobantes();

    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"local", {{1, "51050501", "100", "0"}, {2, "22050501", "0", "90"}}, kDescuadrado},
        {"niif", {{1, "51050501", "1", "0"}, {2, "22050501", "0", "1"}, {100001, "510505", "1", "0"}}, kNiifDescuadrado},
        {"both, local first", {{1, "51050501", "2", "0"}, {100001, "510505", "1", "0"}}, kDescuadrado},
        {"missing account", {{1, "51050501", "1", "0"}, {2, "9999", "0", "1"}}, "La cuenta 9999 no existe."},
        {"missing NIIF account", {{100001, "510505", "1", "0"}, {100002, "51050501", "0", "1"}},
         "La cuenta NIIF 51050501 no existe."},
    };
    for (const Caso& c : casos) {
        const int idc = contabilizacion(21, 7, c.lineas);
        EXPECT_TRUE(error_de([&] { pendiente(idc); }).contains(L(c.mensaje))) << c.nombre;
        EXPECT_EQ(comprobantes(), antes) << c.nombre;   // the old voucher, as it was
        EXPECT_EQ(texto("select cntb_procesado from contabilizacion where cntb_id = ?", {idc}), "N") << c.nombre;
        EXPECT_EQ(serie(), "000002") << c.nombre;
    }

    // Allowed by the company, the unbalanced posting becomes its voucher.
    permitir("SI");
    pendiente(contabilizacion(21, 7, {{1, "51050501", "100", "0"}, {2, "22050501", "0", "90"}}));
    EXPECT_EQ(texto("select sum(code_debito) || '/' || sum(code_credito) from comprobante_detalle"), "100.00/90.00");
}

// ---------------------------------------------------------------- keys and the commit guard

TEST_F(VoucherSchemaTest, ADocumentHasOneVoucherAndASeriesNumberOneVoucher) {
    auto inserte = [&](int consec, const char* numero, int tipo, int id) {
        return error_de([&] {
            db->exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                     "enco_tiporef, enco_idref) values (?, 'CC', 'C9', ?, '20240315', ?, ?)",
                     {consec, L(numero), tipo, id});
        });
    };
    EXPECT_EQ(inserte(1, "000001", 21, 5), "");
    EXPECT_NE(inserte(2, "000001", 21, 6), "");   // the number is taken
    EXPECT_NE(inserte(3, "000002", 21, 5), "");   // the document has its voucher
    EXPECT_EQ(inserte(4, "000003", 24, 5), "");
    EXPECT_EQ(inserte(5, "000004", 0, 0), "");    // vouchers of no document are not counted
    EXPECT_EQ(inserte(6, "000005", 0, 0), "");
    EXPECT_EQ(cuenta("select count(*) from comprobante_encabezado"), 4);
    EXPECT_EQ(cuenta("select count(*) from auditoria where tido_cod = 1 and audi_oper = 'I'"), 4);

    // A document's voucher is looked up by that key; vouchers of no document are nobody's.
    const struct {
        int tipo, id;
        const char* consec;
    } busquedas[] = {{21, 5, "1"}, {24, 5, "4"}, {21, 6, ""}, {5, 21, ""}, {0, 0, ""}};
    for (const auto& b : busquedas)
        EXPECT_EQ(columna("select consec from comprobante_documento(?, ?)", {b.tipo, b.id}).join(u','), L(b.consec))
            << b.tipo << '-' << b.id;
}

TEST_F(VoucherSchemaTest, EveryWriterIsHeldToBalancedVouchersAtCommit) {
    auto encabezado = [&](fb::Transaction& tr, int consec) {
        db->exec(tr,
                 "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) "
                 "values (?, 'CC', 'C9', ?, '20240315')",
                 {consec, QString("%1").arg(consec, 6, 10, QChar('0'))});
    };
    auto linea = [&](fb::Transaction& tr, bool niif, int consec, int item, const char* db_, const char* cr) {
        db->exec(tr,
                 QString("insert into %1 (enco_consec, code_item, cuen_cod, code_debito, code_credito) "
                         "values (?, ?, ?, ?, ?)")
                     .arg(niif ? "comprobante_detalle_niif" : "comprobante_detalle"),
                 {consec, item, L(niif ? (item == 1 ? "510505" : "220505") : (item == 1 ? "51050501" : "22050501")),
                  *Decimal::parse(L(db_)), *Decimal::parse(L(cr))});
    };
    // Unbalanced when committed: refused, nothing stored.
    {
        fb::Transaction tr(*db);
        encabezado(tr, 1);
        linea(tr, false, 1, 1, "100", "0");
        linea(tr, false, 1, 2, "0", "99.99");
        EXPECT_TRUE(error_de([&] { tr.commit(); }).contains(L(kDescuadrado)));
    }
    {
        fb::Transaction tr(*db);
        encabezado(tr, 2);
        linea(tr, false, 2, 1, "5", "0");
        linea(tr, false, 2, 2, "0", "5");
        linea(tr, true, 2, 1, "5", "0");
        EXPECT_TRUE(error_de([&] { tr.commit(); }).contains(L(kNiifDescuadrado)));
    }
    EXPECT_EQ(cuenta("select count(*) from comprobante_encabezado"), 0);
    EXPECT_EQ(cuenta("select count(*) from comprobante_detalle"), 0);

    // Unbalanced between the statements of a transaction, balanced at its commit: stored.
    {
        fb::Transaction tr(*db);
        encabezado(tr, 3);
        linea(tr, false, 3, 1, "40", "0");
        linea(tr, false, 3, 2, "0", "40");
        tr.commit();
    }
    EXPECT_EQ(cuenta("select count(*) from comprobante_detalle where enco_consec = 3"), 2);

    // A changed amount or a line taken away unbalances it; the whole voucher may go.
    EXPECT_TRUE(error_de([&] { db->exec("update comprobante_detalle set code_debito = 41 where enco_consec = 3 and code_item = 1"); })
                    .contains(L(kDescuadrado)));
    EXPECT_TRUE(error_de([&] { db->exec("delete from comprobante_detalle where enco_consec = 3 and code_item = 2"); })
                    .contains(L(kDescuadrado)));
    EXPECT_EQ(error_de([&] { db->exec("delete from comprobante_encabezado where enco_consec = 3"); }), "");

    // The company may allow unbalanced vouchers.
    permitir("SI");
    {
        fb::Transaction tr(*db);
        encabezado(tr, 4);
        linea(tr, false, 4, 1, "7", "0");
        tr.commit();
    }
    EXPECT_EQ(cuenta("select count(*) from comprobante_detalle where enco_consec = 4"), 1);
}

// Eight users turn postings into vouchers of one series at the same time: every voucher
// takes its own number and the series has no gap.
TEST_F(VoucherSchemaTest, ConcurrentPostingsTakeEveryNumberOfTheSeriesOnce) {
    constexpr int kHilos = 8;
    constexpr int kCada = 100;
    std::atomic<int> errores{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h)
        hilos.emplace_back([&, h] {
            try {
                auto d = copia.attach();
                for (int i = 0; i < kCada; ++i) {
                    try {
                        fb::Transaction tr(*d);
                        const int idc = contabilizacion(*d, tr, 21, h * 1000 + i,
                                                        {{1, "51050501", "10", "0"}, {2, "22050501", "0", "10"}});
                        d->exec(tr, "execute procedure contabiliza_pendiente(?)", {idc});
                        tr.commit();
                    } catch (const fb::Error& e) {
                        if (errores++ == 0) ADD_FAILURE() << e.text().toStdString();
                    }
                }
            } catch (const fb::Error& e) {
                ++errores;
                ADD_FAILURE() << e.text().toStdString();
            }
        });
    for (std::thread& t : hilos) t.join();
    EXPECT_EQ(errores.load(), 0);
    const QStringList numeros = columna("select enco_numero from comprobante_encabezado order by enco_numero");
    ASSERT_EQ(numeros.size(), kHilos * kCada);
    for (int i = 0; i < numeros.size(); ++i) EXPECT_EQ(numeros[i], QString("%1").arg(i + 1, 6, 10, QChar('0')));
    EXPECT_EQ(serie(), "000801");
}

// ---------------------------------------------------------------- automatic postings

// A posting procedure whose parts would not balance, whatever the company allows for
// vouchers, leaves an error row and no posting (or no NIIF lines).
TEST_F(VoucherSchemaTest, AnAutomaticPostingThatWouldNotBalanceIsAnError) {
    permitir("SI");
    // The purchase posting replaced by one whose sums come from the document's total.
    db->execRaw(
        "create or alter procedure contabil_compra (tipo integer, id integer, interfaz integer, idc_niif integer, "
        "niif smallint) returns (error integer, ver char(1), idc integer) as "
        "declare variable credito numeric(15,2); "
        "begin error = 0; ver = 'S'; "
        "select coalesce(faco_total, 0) from facturas_compra where faco_id = :id into :credito; "
        "if (niif = 0) then begin "
        "  insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, cntb_numref, cntb_tipocomp, "
        "  cntb_prefcnt) values (0, :tipo, :id, '0000', '1', 'CC', 'C1') returning cntb_id into :idc; "
        "  insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_debitos, cnde_creditos) "
        "  values (:idc, 1, '51050501', 100, 0); "
        "  insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_debitos, cnde_creditos) "
        "  values (:idc, 2, '22050501', 0, :credito); "
        "end else begin idc = idc_niif; "
        "  insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_debitos, cnde_creditos) "
        "  values (:idc, 100001, '510505', 100, 0); "
        "  insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_debitos, cnde_creditos) "
        "  values (:idc, 100002, '220505', 0, :credito - 1); "
        "end suspend; end");
    compras::prepare(*db);
    compras::inserte(*db, compras::Cabecera{21, 7, L("000001"), 0, L("0000"), L("01"), L("800"), QDate(2024, 3, 15)});
    db->exec("update facturas_compra set faco_total = 90 where faco_id = 7");
    EXPECT_EQ(texto("select error || ',' || ver || ',' || idc from contabil_factcomp(7, 1)"), "1,S,0");
    EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_codigo from errores"), QStringList{"21:DESCUADRE"});
    EXPECT_EQ(cuenta("select count(*) from contabilizacion"), 0);

    // Balanced locally, the NIIF lines off by one: the local posting stays, without them.
    db->exec("update facturas_compra set faco_total = 100 where faco_id = 7");
    const int idc = cuenta("select idc from contabil_factcomp(7, 1)");
    ASSERT_GT(idc, 0);
    EXPECT_EQ(texto("select error || ',' || ver from contabil_factcomp_niif(7, 1, ?)", {idc}), "1,S");
    EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_codigo from errores order by erro_id"),
              (QStringList{"21:DESCUADRE", "1021:DESCUADRE"}));
    EXPECT_EQ(columna("select cnde_item from contabilizacion_det where cntb_id = ? order by 1", {idc}),
              (QStringList{"1", "2"}));
}

// ---------------------------------------------------------------- templates

TEST_F(VoucherSchemaTest, TemplatesTakeTheirIdAndTheirLinesGoWithThem) {
    const int id = cuenta("insert into plantilla_encabezado (plan_id, tico_cod, prco_pref, plan_concepto) "
                          "values (0, 'CC', 'C1', 'Prueba') returning plan_id");
    EXPECT_GT(id, 1);   // the demo template is 1
    db->exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_debitos) values (?, 1, '51050501', 5)",
             {id});
    db->exec("delete from plantilla_encabezado where plan_id = ?", {id});
    EXPECT_EQ(cuenta("select count(*) from plantilla_detalle where plan_id = ?", {id}), 0);
    EXPECT_EQ(cuenta("select count(*) from plantilla_detalle where plan_id = 1"), 3);
}

} // namespace
