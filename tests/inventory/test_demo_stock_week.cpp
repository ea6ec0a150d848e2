// A storekeeper's and an accountant's week on the shipped demo company, through the
// windows: the month's count of nuts, opened by its number, is confirmed and saved (it
// posts and prints); the hammers on their way to the north warehouse, found in the
// article's movements, are confirmed as delivered; and the count's voucher is opened in
// the voucher editor with its local and NIIF lines. Every box the program shows on the
// way is one the script expects; at the end the stock and both books agree.

#include "avisos.h"
#include "sesion.h"
#include "support/stored_rows.h"

#include "accounting/edtmovimien.h"
#include "inventory/ajuste.h"
#include "inventory/consultas_inventario.h"
#include "inventory/fdminv.h"
#include "inventory/movimientos_articulo.h"
#include "platform/grid/grid.h"
#include "platform/page/printers.h"
#include "printing/impresion_inventario.h"
#include "shell/abrirdoc.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace shelltest;

struct SemanaInventarioDemoTest : WindowTest {
    SemanaInventarioDemoTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;
    page::PrinterScript impresoras;
    void SetUp() override {
        WindowTest::SetUp();
        impresoras.install(QStringLiteral("Bodega"), {}, true);
    }

    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    Decimal cifra(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toDecimal(); }

    template <class W>
    W* abierta() {
        for (kit::Window* w : s.principal->workspace()->children())
            if (auto* x = qobject_cast<W*>(w)) return x;
        return nullptr;
    }
    // The voucher of document (tipo, id): its consecutive, or 0.
    int comprobante(int tipo, int id) {
        return uno("select enco_consec from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?", {tipo, id})
            .toInt();
    }
    // What the inventory accounts (type "I") of one book moved in voucher `consec`.
    Decimal inventario(const char* libro, const char* plan, int consec) {
        return cifra(QStringLiteral("select coalesce(sum(d.code_debito - d.code_credito), 0) from %1 d join %2 c "
                                    "on c.cuen_cod = d.cuen_cod where c.cuen_tipo = 'I' and d.enco_consec = ?")
                         .arg(QString::fromLatin1(libro), QString::fromLatin1(plan)),
                     {consec});
    }
};

TEST_F(SemanaInventarioDemoTest, ACountATransferAndAVoucherInBothBooks) {
    // ---- Monday: the month's count of nuts, opened by its number, "Abrir documento".
    const int id_conteo = uno("select ajus_id from ajustes where pref_pre = 'DEMO' and ajus_noajustar = 'S'").toInt();
    ASSERT_GT(id_conteo, 0);
    const QString numero = uno("select ajus_numero from ajustes where ajus_id = ?", {id_conteo});
    const Decimal antes = cifra("select saldo from saldo_inventario('1002', '01', current_date)");
    {
        auto* accion = s.principal->findChild<QAction*>("Abrirdocumento1");
        ASSERT_TRUE(accion);
        accion->trigger();
        QPointer<Tfabrirdoc> e = qobject_cast<Tfabrirdoc*>(s.principal->workspace()->activeChild());
        ASSERT_TRUE(e);
        e->CBTipo->setCurrentIndex(0);   // "Ajuste de existencias"
        e->CBPrefijo->setCurrentText(QStringLiteral("DEMO"));
        e->ENumero->setText(numero);
        tecla(e->ENumero, Qt::Key_F2);
        EXPECT_FALSE(e);   // the entry closes once the document opens
    }
    QPointer<Tfedtajuste> conteo = abierta<Tfedtajuste>();
    ASSERT_TRUE(conteo);
    ASSERT_TRUE(conteo->editable);
    ASSERT_EQ(conteo->CDetalle->rowCount(), 1);
    conteo->CDetalle->first();
    // The stock it counted against is the stock of its day; 10 nuts are missing.
    EXPECT_EQ(conteo->CDetalle->field("AJUS_EXANT").asDecimal().toString(2), antes.toString(2));
    EXPECT_EQ(conteo->CDetalle->field("AJUS_EXNUE").asDecimal().toString(2), (antes - Decimal(10)).toString(2));
    conteo->CBConfirmado->click();
    bool impresion = false;
    guion.modal([&impresion](kit::Window* v) {   // its print window: F2 prints
        impresion = qobject_cast<Tfimprajuste*>(v) != nullptr;
        QTest::keyClick(v, Qt::Key_F2);
    });
    tecla(conteo->DBGridEh1, Qt::Key_F2);
    vuelva(s);
    EXPECT_TRUE(impresion) << guion.texts().join('|').toStdString();
    // Printed on the series' own format: the count's article and its number on paper.
    ASSERT_EQ(impresoras.jobs().size(), 1) << guion.texts().join('|').toStdString();
    EXPECT_FALSE(impresoras.jobs()[0].document.find(QStringLiteral("1002")).empty());
    EXPECT_EQ(avisos(guion), QStringList{});
    EXPECT_EQ(uno("select ajus_noajustar from ajustes where ajus_id = ?", {id_conteo}), "N");
    EXPECT_EQ(cifra("select saldo from saldo_inventario('1002', '01', current_date)").toString(2),
              (antes - Decimal(10)).toString(2));
    const int vale_conteo = comprobante(14, id_conteo);
    ASSERT_NE(vale_conteo, 0);
    // The count's voucher takes the ten nuts out of the inventory at their cost, in both books.
    const Decimal valor = cifra("select sum(mvar_cant * mvar_costo) from movimiento_articulo where mvar_tipodoc = 14 "
                                "and mvar_idref = ?",
                                {id_conteo});
    EXPECT_LT(valor, Decimal(0));
    EXPECT_EQ(inventario("comprobante_detalle", "cuentas", vale_conteo).toString(2), valor.toString(2));
    EXPECT_EQ(inventario("comprobante_detalle_niif", "cuentas_niif", vale_conteo).toString(2), valor.toString(2));

    // ---- Wednesday: the accountant opens that voucher from the count: "F11:Contabilidad".
    conteo->BContabilidad->click();
    QPointer<Tfedtmovimien> vale = abierta<Tfedtmovimien>();
    ASSERT_TRUE(vale);
    EXPECT_EQ(vale->CComprobante->field("ENCO_CONSEC").asInt(), vale_conteo);
    EXPECT_EQ(vale->PCPartes->count(), 2);
    for (Tfedtmovimien::Parte& p : vale->partes) {
        SCOPED_TRACE(p.niif ? "NIIF" : "local");
        ASSERT_GT(p.lineas->rowCount(), 1);
        Decimal debitos, creditos;
        for (p.lineas->first(); !p.lineas->eof(); p.lineas->next()) {
            debitos = debitos + p.lineas->field("CODE_DEBITO").asDecimal();
            creditos = creditos + p.lineas->field("CODE_CREDITO").asDecimal();
        }
        EXPECT_EQ(debitos.toString(2), creditos.toString(2));
        EXPECT_EQ(debitos.toString(2), valor.abs().toString(2));
    }
    vale->PCPartes->setCurrentIndex(1);   // the NIIF tab
    EXPECT_TRUE(vale->parte_actual().niif);
    tecla(vale->PCPartes, Qt::Key_Escape);
    vuelva(s);
    if (vale) vale->done(kit::Cancelled);
    conteo->closeWindow();
    vuelva(s);
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- Tuesday: the hammers sent to the north warehouse, found in the article's
    // movements of the month, are confirmed as delivered.
    const int id_traslado =
        uno("select tran_id from trasferencias where pref_pre = 'DEMO' and tran_confirma = 'N'").toInt();
    ASSERT_GT(id_traslado, 0);
    const QDate fecha = db.scalar("select tran_fecha from trasferencias where tran_id = ?", {id_traslado}).toDate();
    fdm->articulo_elegido = QStringLiteral("2001");
    auto movimientos = abra(s, new Tfmovarti);
    ASSERT_TRUE(movimientos);
    // The month's movements show the transfer (the window's default range is this month).
    if (fecha < movimientos->DTPDesde->date()) movimientos->DTPDesde->setDate(fecha);
    movimientos->lea();
    ASSERT_TRUE(movimientos->CMovimientos->locate("IDMOV", fb::Value(id_traslado)))
        << "the transfer is not among the article's movements";
    EXPECT_EQ(movimientos->CMovimientos->field("TIPODOC").asString(), "TRASLADO");
    tecla(movimientos->DBGridEh1, Qt::Key_F4);
    QPointer<Tfedttraslado> traslado = abierta<Tfedttraslado>();
    ASSERT_TRUE(traslado);
    ASSERT_TRUE(traslado->confirmacion);
    EXPECT_TRUE(traslado->BGuardar->isVisible());
    traslado->CBConfirma->click();
    traslado->BGuardar->click();
    EXPECT_EQ(uno("select tran_confirma from trasferencias where tran_id = ?", {id_traslado}), "S");
    EXPECT_EQ(uno("select tran_usuario from trasferencias where tran_id = ?", {id_traslado}), s.dm->usuario);
    EXPECT_FALSE(traslado->BGuardar->isVisible());
    traslado->closeWindow();
    vuelva(s);
    movimientos->closeWindow();
    vuelva(s);
    EXPECT_EQ(avisos(guion), QStringList{});

    // ---- The books: every voucher balances in both, and the inventory accounts hold the
    // stock at its average cost (a peso per stocked article at most, the lines' cents).
    for (const char* libro : {"comprobante_detalle", "comprobante_detalle_niif"})
        EXPECT_EQ(cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1")
                            .arg(QString::fromLatin1(libro)))
                      .toString(2),
                  "0.00")
            << libro;
    const Decimal existencias =
        cifra("select sum(arre_salexist * arre_salprom) from articulo_resumen where arre_salexist <> 0");
    const Decimal articulos = cifra("select count(*) from articulo_resumen where arre_salexist <> 0");
    const Decimal libros = cifra("select sum(d.code_debito - d.code_credito) from comprobante_detalle d "
                                 "join cuentas c on c.cuen_cod = d.cuen_cod where c.cuen_tipo = 'I'");
    EXPECT_LE((libros - existencias).abs(), articulos) << libros.toString(2).toStdString() << " / " << existencias.toString(2).toStdString();
    testsupport::keepStoredRowsIfAsked(db, QStringLiteral("demo_week_stock"));
    EXPECT_EQ(guion.unused(), 0);
    EXPECT_EQ(guion.failures(), QStringList{});
}

} // namespace
