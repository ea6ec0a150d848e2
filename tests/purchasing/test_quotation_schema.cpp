// The supplier costs that supplier quotation lines leave, on a copy of the test company
// database: only for a saved quotation with COPR_ACTCOSPROV "S" that is not annulled, at
// the net cost of one base unit on the quotation's date, and only when a line is new or
// repriced; annulled, the quotation takes back what it left.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct QuotationCostTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate hoy = QDate::currentDate();

    void SetUp() override {
        prepare(*db);
        exec(L("insert into proveedores (terc_nit, grpr_cod) values ('800', (select min(grpr_cod) from grupos_proveedores))"));
    }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // Supplier 800's row for P1 as "cost:date", or empty.
    QString costo() {
        return columna(L("select cast(pvar_costo as numeric(15,2)) || ':' || pvar_fecha from proveedor_articulo "
                         "where terc_nit = '800' and arti_cod = 'P1'"))
            .value(0);
    }
    // A quotation of 2 CAJA (12) of P1 at `prunit` with VAT 19 % and a 10 % discount.
    int cotizacion(int id, const char* numero, const char* actcosprov, const char* imptos, const char* prunit,
                   const QDate& fecha) {
        inserte(*db, Cabecera{25, id, L(numero), 0, L("0000"), L("01"), L("800"), fecha});
        exec(L("update cotizacion_proveedor set copr_actcosprov = ?, copr_imptos = ? where copr_id = ?"),
             {L(actcosprov), L(imptos), id});
        const int linea = inserte(*db, Linea{25, id, 1, L("P1"), L("01"), Decimal(2), L("CAJA"), Decimal(12)});
        exec(L("update cotizaciones_proveedor_det set cprd_prunit = ?, cprd_ivaporc = 19, cprd_dtoporc = 10 "
               "where cprd_id = ?"),
             {L(prunit), linea});
        return linea;
    }
};

TEST_F(QuotationCostTest, ASavedQuotationWithCostsOnLeavesTheNetCostOfABaseUnit) {
    struct Caso {
        const char* actcosprov;
        const char* imptos;
        const char* prunit;
        QString esperado;
    };
    const QString dia = hoy.toString(Qt::ISODate);
    // 120 less 10 % is 108, per base unit 9; with VAT included 142.80 less 10 % is 128.52,
    // without VAT 108, per base unit 9.
    const Caso casos[] = {
        {"S", "N", "120", L("9.00:") + dia},
        {"S", "S", "142.80", L("9.00:") + dia},
        {"N", "N", "120", QString()},
    };
    int numero = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromLatin1("%1/%2").arg(L(c.actcosprov), L(c.imptos)).toStdString());
        exec(L("delete from proveedor_articulo where terc_nit = '800'"));
        const int id = nuevo_id(*db, 25);
        cotizacion(id, QString::number(numero++).rightJustified(6, '0').toLatin1().constData(), c.actcosprov,
                   c.imptos, c.prunit, hoy);
        EXPECT_EQ(costo(), c.esperado);
    }
}

TEST_F(QuotationCostTest, IdZeroAnnulledAndQuantitiesTakenLeaveTheCostAlone) {
    const QString dia = hoy.toString(Qt::ISODate);
    // A quotation with id 0 writes nothing until it takes its id.
    const int linea = cotizacion(0, "000070", "S", "N", "120", hoy);
    EXPECT_EQ(costo(), QString());
    const int id = nuevo_id(*db, 25);
    exec(L("update cotizacion_proveedor set copr_id = ? where copr_id = 0"), {id});
    EXPECT_EQ(costo(), L("9.00:") + dia);

    // Quantities taken by orders leave a cost changed meanwhile alone; a new price writes it.
    exec(L("update proveedor_articulo set pvar_costo = 1 where terc_nit = '800' and arti_cod = 'P1'"));
    exec(L("update cotizaciones_proveedor_det set cprd_ordenado = 5 where cprd_id = ?"), {linea});
    EXPECT_EQ(costo(), L("1.00:") + dia);
    exec(L("update cotizaciones_proveedor_det set cprd_prunit = 240 where cprd_id = ?"), {linea});
    EXPECT_EQ(costo(), L("18.00:") + dia);

    // An annulled quotation takes back the cost it left (the row it added goes) and writes
    // nothing more; an older quotation does not replace a later cost.
    exec(L("update cotizacion_proveedor set copr_anulado = 'S' where copr_id = ?"), {id});
    EXPECT_EQ(costo(), QString());
    exec(L("update cotizaciones_proveedor_det set cprd_prunit = 360 where cprd_id = ?"), {linea});
    EXPECT_EQ(costo(), QString());
    cotizacion(nuevo_id(*db, 25), "000071", "S", "N", "480", hoy);
    EXPECT_EQ(costo(), L("36.00:") + dia);
    cotizacion(nuevo_id(*db, 25), "000072", "S", "N", "120", hoy.addDays(-3));
    EXPECT_EQ(costo(), L("36.00:") + dia);
}

TEST_F(QuotationCostTest, QuotationSettingsAndTheDefaultSeriesAreSeeded) {
    EXPECT_EQ(columna(L("select conf_propiedad || '=' || conf_valor from configuracion "
                        "where conf_modulo = 'COMPRAS' and conf_categoria = 'COTIZACIONES' order by conf_propiedad")),
              (QStringList{L("DESCUENTO PIE COTIZACION IGUAL A SUMA DE DESCUENTOS POR ITEM=NO"),
                           L("PERMITIR MODIFICAR COTIZACIONES PREVIAMENTE REGISTRADAS=NO")}));
    EXPECT_EQ(columna(L("select pref_actual from prefijos where tido_cod = 25 and pref_pre = '0000'")).size(), 1);
}

} // namespace
