// The supplier delivery window offscreen on the shell's test session: opening and recovery,
// the header and line rules, the amounts as typed, and the save with its stock ledger,
// supplier costs, posting and print, its failures and its numbering.

#include "sesion.h"
#include "ventana_prueba.h"

#include "masterdata/fdmart.h"
#include "platform/grid/grid.h"
#include "platform/kit/statusbar.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/remiprov.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>
#include <QPointer>

namespace {

using namespace shelltest;
using purchasetest::Ventana;

struct RemiprovTest : WindowTest {
    fb::Database& db = s.dm->Velmora;

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_EQ(db.scalar("select count(*) from interfaz_compras where tido_cod = 22 and pref_pre = '0000'").toInt(), 1);
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
        for (const char* c : {"14350501", "24080501", "22050501"})
            db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)",
                    {QString::fromLatin1(c)});
        // 1001: VAT 19 %, a box of 12 at 10.00 a unit from the credit supplier.
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, "
                "unar_compra, unar_venta, unar_ptovta) values ('1001', 'CAJA', 12, 12, 'S', 'S', 'S', 'N')");
        db.exec("update proveedor_articulo set pvar_costo = 10 where terc_nit = '900123456' and arti_cod = '1001'");
    }

    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    QPointer<Tfremiprov> abra_remision() { return abra(s, new Tfremiprov); }
    QPointer<Tfremiprov> con_proveedor() {
        auto w = abra_remision();
        if (w) h(w, "TERC_NIT") = "900123456";
        return w;
    }
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) { return db.scalar(QString::fromUtf8(sql), p).toString(); }

    static ds::Field& h(Tfremiprov* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    static ds::Field& l(Tfremiprov* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }
    static QString texto(Tfremiprov* w, const char* campo) { return h(w, campo).asString(); }
    static QString dinero(const ds::Field& f) { return f.asDecimal().toString(2); }
    static void escriba_linea(Tfremiprov* w, const char* codigo, const char* cantidad = nullptr,
                              const char* unidad = nullptr, const char* costo = nullptr, const char* dto = nullptr) {
        w->CDetalle->append();
        l(w, "RPVD_CODBAR") = QString::fromLatin1(codigo);
        if (unidad) l(w, "RPVD_UNIDAD") = QString::fromLatin1(unidad);
        if (cantidad) l(w, "RPVD_CANT") = QString::fromLatin1(cantidad);
        if (costo) l(w, "RPVD_PRUNIT") = QString::fromLatin1(costo);
        if (dto) l(w, "RPVD_DTOPORC") = QString::fromLatin1(dto);
    }
    static void linea(Tfremiprov* w, const char* codigo, const char* cantidad, const char* unidad = nullptr,
                      const char* costo = nullptr, const char* dto = nullptr) {
        escriba_linea(w, codigo, cantidad, unidad, costo, dto);
        w->CDetalle->post();
    }
    void grabe(Tfremiprov* w) { tecla(w->DBGridEh1, Qt::Key_F2); }
    QString barra() const { return s.principal->StatusBar1->text(); }
    // A delivery left stored with id 0: two lines of 2 x 1001 at 10.00.
    void deje_remision() {
        db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
                "values (0, '900123456', 22, '0000', '01', '000077', current_date)");
        for (int item : {1, 2})
            db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_prunit, "
                    "rpvd_total, rpvd_codbar, rpvd_unidad, rpvd_factor) values (0, ?, '1001', '01', 2, 10, 20, '1001', "
                    "'UNIDAD', 1)",
                    {item});
    }
};

// ---------------------------------------------------------------- opening and header

TEST_F(RemiprovTest, NewDeliveryDefaultsAndTheMoneyColumnsFollowTheRights) {
    auto w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Remisión de proveedor"));
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    EXPECT_EQ(h(w, "TIDO_COD").asInt(), 22);
    for (const char* c : {"REPR_ANULADO", "REPR_TRANSMIT", "REPR_SIMPLIFICADO", "NUMOK", "REPR_APROBADO"})
        EXPECT_EQ(texto(w, c), "N") << c;
    EXPECT_EQ(texto(w, "REPR_ACTCOSPROV"), "S");
    EXPECT_EQ(texto(w, "REPR_USUARIO"), s.dm->usuario);
    EXPECT_EQ(texto(w, "REPR_NUMERO"), "000001");
    EXPECT_EQ(h(w, "REPR_FECHA").asDate(), QDate::currentDate());
    EXPECT_TRUE(w->DBGridEh1->columnByField("RPVD_TOTAL")->visible());
    w->done(kit::Cancelled);

    // Only right 33: the money columns hidden; only 35: shown but the cost read only.
    s.principal->administrador = false;
    auto derecho = [this](int opcion) {
        db.exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'COMPRAS', ?, 'S')",
                {s.dm->usuario, opcion});
    };
    derecho(33);
    w = abra_remision();
    ASSERT_TRUE(w);
    for (const char* c : {"RPVD_PRUNIT", "RPVD_DTOPORC", "RPVD_IVAMONTO", "RPVD_CONSUMO", "RPVD_TOTAL"})
        EXPECT_FALSE(w->DBGridEh1->columnByField(c)->visible()) << c;
    w->done(kit::Cancelled);
    derecho(35);
    w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DBGridEh1->columnByField("RPVD_PRUNIT")->visible());
    EXPECT_TRUE(w->DBGridEh1->columnByField("RPVD_PRUNIT")->readOnly());
}

TEST_F(RemiprovTest, BadSettingsKeepTheWindowClosed) {
    for (auto [propiedad, categoria] : {std::pair{"REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "DOCUMENTOS"},
                                        std::pair{"PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO", "FACTURAS"}}) {
        const QString antes = uno("select conf_valor from configuracion where conf_propiedad = ?", {QString::fromUtf8(propiedad)});
        ajuste("COMPRAS", categoria, propiedad, "x1");
        const qsizetype vistos = guion.shown().size();
        EXPECT_TRUE(abra_remision().isNull()) << propiedad;
        EXPECT_EQ(guion.shown().size(), vistos + 1) << propiedad;
        ajuste("COMPRAS", categoria, propiedad, antes);
    }
}

TEST_F(RemiprovTest, DeliveryLeftWithIdZeroIsDeletedOrRecovered) {
    deje_remision();
    guion.answer(kit::dialogs::Answer::Abort);
    auto w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), Tfremiprov::kRecuperar);
    EXPECT_EQ(uno("select count(*) from remision_proveedor where repr_id = 0"), "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = 0"), "0");
    EXPECT_TRUE(w->CFactura->state() == ds::State::Insert);
    w->done(kit::Cancelled);

    // Retry, then F2: both lines stored under the new id, no id-0 row left.
    deje_remision();
    guion.answer(kit::dialogs::Answer::Retry);
    w = abra_remision();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CFactura->state() == ds::State::Edit);
    ASSERT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(w->ENombre->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    w->CDetalle->append();
    EXPECT_EQ(l(w, "RPVD_ITEM").asInt(), 3);
    w->CDetalle->cancel();
    grabe(w);
    const QString id = uno("select repr_id from remision_proveedor where repr_numero = '000077'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_NE(id, "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = ?", {id.toInt()}), "2");
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = 0"), "0");
    EXPECT_EQ(uno("select count(*) from remision_proveedor where repr_id = 0"), "0");
}

TEST_F(RemiprovTest, NumberIsPaddedAndATakenOneAsksToConsult) {
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
            "values (5, '900123456', 22, '0000', '01', '000050', current_date)");
    Ventana consulta("Tfconsremiprov", [] { return kit::take(fdmfact->id_remision); });
    auto w = abra_remision();
    ASSERT_TRUE(w);
    h(w, "REPR_NUMERO") = "123";
    EXPECT_EQ(texto(w, "REPR_NUMERO"), "000123");
    guion.no();
    h(w, "REPR_NUMERO") = "50";
    EXPECT_EQ(guion.last(), "Documento 000050 previamente registrado. Consultar?");
    EXPECT_EQ(texto(w, "REPR_NUMERO"), "000000");
    EXPECT_EQ(consulta.abiertas, 0);
    guion.yes();
    h(w, "REPR_NUMERO") = "000050";
    EXPECT_EQ(consulta.abiertas, 1);
    EXPECT_EQ(consulta.visto, "5");
}

TEST_F(RemiprovTest, BranchSeriesActiveWarehousesAndTheSupplier) {
    db.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (22, '0002', 'S', 2)");
    db.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (22, '0003', 'S', 3)");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('06', 'Cerrada', 0, 'N')");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('07', 'Norte', 2, 'S')");
    s.dm->sucursal = 2;
    auto w = abra_remision();
    ASSERT_TRUE(w);
    QStringList prefijos, bodegas;
    for (int i = 0; i < w->CPrefijo->rowCount(); ++i) prefijos << w->CPrefijo->value(i, w->CPrefijo->field("PREF_PRE").index()).toString();
    for (int i = 0; i < w->CBodega->rowCount(); ++i) bodegas << w->CBodega->value(i, w->CBodega->field("BODE_COD").index()).toString();
    EXPECT_EQ(prefijos, (QStringList{"0000", "0002"}));
    EXPECT_EQ(bodegas, (QStringList{"02", "05", "07"}));   // branch 0 and 2, active only

    h(w, "TERC_NIT") = "0'1";
    EXPECT_EQ(guion.last(), Tfremiprov::kSinProveedor);
    EXPECT_TRUE(h(w, "TERC_NIT").isNull() || texto(w, "TERC_NIT").isEmpty());
    // A simplified-regime supplier: its discount, VAT excluded.
    db.exec("update proveedores set prov_simplificado = 'S', prov_dto = 3 where terc_nit = '900123456'");
    h(w, "REPR_IMPTOS") = "S";
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(texto(w, "REPR_SIMPLIFICADO"), "S");
    EXPECT_EQ(dinero(h(w, "REPR_DTOPORC")), "3.00");
    EXPECT_EQ(texto(w, "REPR_IMPTOS"), "N");
}

// ---------------------------------------------------------------- lines

TEST_F(RemiprovTest, LineRulesWarehousesBatchesAndDroppedLines) {
    ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "NO");
    db.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // The chain code -> article -> unit -> amounts: the supplier's cost by the unit's factor.
    escriba_linea(w, "1001", "2", "CAJA");
    EXPECT_EQ(dinero(l(w, "RPVD_FACTOR")), "12.00");
    EXPECT_EQ(dinero(l(w, "RPVD_PRUNIT")), "120.00");
    EXPECT_EQ(l(w, "RPVD_CODPROV").asString(), "AM-TH-1402");
    EXPECT_EQ(dinero(l(w, "RPVD_TOTAL")), "285.60");
    // A line warehouse not offered: told, the header's back, the assignment stopped.
    EXPECT_THROW(l(w, "BODE_COD") = "09", ds::Abort);
    EXPECT_EQ(guion.last(), Tfremiprov::kBodegaNoOfrecida);
    EXPECT_EQ(l(w, "BODE_COD").asString(), "01");
    w->CDetalle->post();

    // A batch article in a warehouse without batches: batch "1" expiring 9999/12/31.
    escriba_linea(w, "3001", "1");
    EXPECT_EQ(l(w, "RPVD_LOTE").asString(), "1");
    EXPECT_EQ(l(w, "LOTE_VENCE").asDate(), QDate(9999, 12, 31));
    l(w, "RPVD_LOTE").clear();
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), Tfremiprov::kSinLote);
    EXPECT_TRUE(w->CDetalle->isEditing());
    l(w, "RPVD_LOTE") = "1";
    w->CDetalle->post();
    ASSERT_EQ(w->CDetalle->rowCount(), 2);

    // Quantity 0 vanishes without a word.
    const qsizetype vistos = guion.shown().size();
    escriba_linea(w, "1001", "0");
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
    EXPECT_EQ(guion.shown().size(), vistos);

    // The header's warehouse moves every line, unasked without per-line warehouses.
    h(w, "BODE_COD") = "05";
    EXPECT_EQ(guion.shown().size(), vistos);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(w->CDetalle->value(i, l(w, "BODE_COD").index()).toString(), "05");
}

TEST_F(RemiprovTest, AmountsAsTyped) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Costs with VAT: 119.00 at 19 % -> VAT 19.00; off, the cost becomes 100.00.
    h(w, "REPR_IMPTOS") = "S";
    linea(w, "1001", "1", nullptr, "119");
    EXPECT_EQ(dinero(h(w, "REPR_IVAMONTO")), "19.00");
    EXPECT_EQ(dinero(h(w, "REPR_TOTAL")), "119.00");
    h(w, "REPR_IMPTOS") = "N";
    EXPECT_EQ(dinero(l(w, "RPVD_PRUNIT")), "100.00");
    EXPECT_EQ(dinero(h(w, "REPR_TOTAL")), "119.00");
    w->done(kit::Cancelled);

    // Footer: 5 % of 200.00 is 10.00; 300.00 is too much: 0, then the 5 % again.
    w = con_proveedor();
    ASSERT_TRUE(w);
    linea(w, "1001", "2", nullptr, "100");
    h(w, "REPR_DTOPORC") = "5";
    EXPECT_EQ(w->ESubtotal->text(), "200.00");
    EXPECT_EQ(dinero(h(w, "REPR_DTOMONTO")), "10.00");
    EXPECT_EQ(dinero(h(w, "REPR_IVAMONTO")), "36.10");
    EXPECT_EQ(dinero(h(w, "REPR_TOTAL")), "226.10");
    h(w, "REPR_DTOMONTO") = "300";
    EXPECT_EQ(guion.last(), Tfremiprov::kDescuentoMayor);
    EXPECT_EQ(dinero(h(w, "REPR_DTOMONTO")), "0.00");
    h(w, "REPR_EXTRA") = "1";
    EXPECT_EQ(dinero(h(w, "REPR_DTOMONTO")), "10.00");
}

// ---------------------------------------------------------------- the save

TEST_F(RemiprovTest, NothingToSaveOrNoInterfaceStoresNothing) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString generador = uno("select gen_id(gen_remision_proveedor, 0) from rdb$database");
    grabe(w);
    EXPECT_EQ(guion.texts(), QStringList{Tfremiprov::kSinLineas});
    // A current line of quantity 0 is dropped and the save ends silently; the next F2 tells.
    escriba_linea(w, "1001", "0");
    const qsizetype vistos = guion.shown().size();
    grabe(w);
    EXPECT_EQ(guion.shown().size(), vistos);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    linea(w, "1001", "1");
    db.exec("update interfaz_compras set inco_id = 0 where tido_cod = 22");
    grabe(w);
    EXPECT_EQ(guion.last(), "La interfaz contable para este documento es incorrecta (ID=0).");
    db.exec("delete from interfaz_compras where tido_cod = 22");
    grabe(w);
    EXPECT_EQ(guion.last(), "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    EXPECT_EQ(uno("select gen_id(gen_remision_proveedor, 0) from rdb$database"), generador);
    EXPECT_EQ(uno("select count(*) from remision_proveedor"), "0");
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(RemiprovTest, SavedDeliveryMovesStockCostsPostsPrintsAndGivesWay) {
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "-2");
    db.exec("update interfaz_compras set inco_confirmar = 'S' where tido_cod = 22");
    QString revisado;
    Ventana revision("Tfcontabiliza",
                     [] { return QString::number(fdm->contabiliza_tipodoc) + ':' + QString::number(fdm->contabiliza_iddoc); },
                     ventanas::Modo::Modal);
    Ventana impresion("Tfimprremisionc", [] { return kit::take(fdmcmp->id_remision_impr); }, ventanas::Modo::Modal);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    ASSERT_EQ(texto(w, "REPR_ACTCOSPROV"), "S");
    const QString numero = texto(w, "REPR_NUMERO");
    linea(w, "1001", "2", "CAJA");
    grabe(w);
    const QString id = uno("select repr_id from remision_proveedor where repr_numero = ?", {numero});
    ASSERT_FALSE(id.isEmpty());
    const int n = id.toInt();
    EXPECT_EQ(revision.visto, "22:" + id);
    EXPECT_EQ(impresion.visto, id);
    EXPECT_EQ(uno("select sum(mvar_cant) || ':' || max(mvar_costo) from movimiento_articulo where mvar_tipodoc = 22 "
                  "and mvar_idref = ?", {n}),
              "24.0000:10.0000");
    EXPECT_EQ(db.scalar("select costo from costo_proveedor('900123456', '1001', current_date)").toDecimal().toString(2), "10.00");
    EXPECT_EQ(db.scalar("select list(code_debito || '/' || code_credito, ' ') from comprobante_detalle d join "
                        "comprobante_encabezado e on e.enco_consec = d.enco_consec where e.enco_tiporef = 22 and "
                        "e.enco_idref = ?", {n}).toString(),
              "240.00/0.00 45.60/0.00 0.00/285.60");
    // The window: the next delivery of the same series.
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(texto(w, "REPR_NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')));
    // Annulled, its stock is gone.
    db.exec("update remision_proveedor set repr_anulado = 'S' where repr_id = ?", {n});
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 22 and mvar_idref = ?", {n}), "0");
}

TEST_F(RemiprovTest, AfterTheWriteMissingWindowsAndPostingErrorsAreToldAndTheSaveEnds) {
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "REPR_NUMERO");
    linea(w, "1001", "1");
    grabe(w);
    EXPECT_TRUE(barra().contains("Tfimprremisionc")) << barra().toStdString();
    EXPECT_EQ(texto(w, "REPR_NUMERO"), QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0')));

    // No inventory account: the posting's errors, no voucher, the delivery stored.
    db.exec("update interfaz_compras set inco_ctainven = null where tido_cod = 22");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    grabe(w);
    ASSERT_FALSE(guion.texts().isEmpty());
    EXPECT_TRUE(guion.texts().join('|').contains(QString::fromUtf8("Se presentaron los siguientes errores en la contabilización: ")))
        << guion.texts().join('|').toStdString();
    const QString id = uno("select repr_id from remision_proveedor where repr_numero = ?",
                           {QStringLiteral("%1").arg(numero.toInt() + 1, 6, 10, QChar(u'0'))});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 22 and enco_idref = ?", {id.toInt()}), "0");
    EXPECT_EQ(uno("select erro_codigo from errores where erro_tipodoc = 22 and erro_iddoc = ?", {id.toInt()}), "INVENTARIO");
    EXPECT_EQ(h(w, "REPR_ID").asInt(), 0);
}

TEST_F(RemiprovTest, RefusedWriteStoresNothingAndKeepsTheDeliveryAndItsId) {
    // The 7th line is refused by the database while the flag row is there.
    {
        auto dueno = s.layout.attachCompany();
        dueno->exec("create trigger t_prueba for remision_proveedor_det before insert as begin "
                    "if (new.rpvd_item = 7 and exists(select 1 from configuracion where conf_propiedad = 'FALLA')) "
                    "then new.bode_cod = null; end");
    }
    ajuste("PRUEBA", "PRUEBA", "FALLA", "SI");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    const QString numero = texto(w, "REPR_NUMERO");
    for (int i = 0; i < 7; ++i) linea(w, "1001", "1");
    grabe(w);
    const int id = int(h(w, "REPR_ID").asInt());
    EXPECT_NE(id, 0);
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select count(*) from remision_proveedor"), "0");
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 22"), "0");
    EXPECT_EQ(uno("select pref_actual from prefijos where tido_cod = 22 and pref_pre = '0000'"), numero);
    EXPECT_EQ(w->CDetalle->rowCount(), 7);
    db.exec("delete from configuracion where conf_propiedad = 'FALLA'");
    const QString generador = uno("select gen_id(gen_remision_proveedor, 0) from rdb$database");
    grabe(w);
    EXPECT_EQ(uno("select gen_id(gen_remision_proveedor, 0) from rdb$database"), generador);
    EXPECT_EQ(uno("select count(*) from remision_proveedor_det where repr_id = ?", {id}), "7");
    EXPECT_EQ(guion.texts().size(), 1) << guion.texts().join(QLatin1Char('|')).toStdString();   // the refusal only

    // A manual number stored meanwhile by another user: the duplicate is told, the delivery kept.
    const QString siguiente = texto(w, "REPR_NUMERO");
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha) "
            "values (-3, '900123456', 22, '0000', '01', ?, current_date)", {siguiente});
    const qsizetype vistos = guion.shown().size();
    grabe(w);
    EXPECT_GT(guion.shown().size(), vistos);
    EXPECT_NE(h(w, "REPR_ID").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

TEST_F(RemiprovTest, TwoUsersOnAnAutomaticSeriesTakeConsecutiveNumbers) {
    db.exec("update prefijos set pref_auto = 'S', pref_actual = '000007' where tido_cod = 22 and pref_pre = '0000'");
    auto a = con_proveedor();
    auto b = con_proveedor();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(texto(a, "REPR_NUMERO"), "000007");
    EXPECT_EQ(texto(b, "REPR_NUMERO"), "000007");
    linea(a, "1001", "1");
    linea(b, "1001", "2");
    grabe(a);
    grabe(b);
    EXPECT_EQ(uno("select list(repr_numero || ':' || (select sum(rpvd_cant) from remision_proveedor_det d "
                  "where d.repr_id = r.repr_id), ' ') from (select * from remision_proveedor order by repr_numero) r"),
              "000007:1.0000 000008:2.0000");
}

} // namespace
