// Documents taken from other documents through the windows, on the shipped demo company:
// goods invoiced first are not received again by a delivery taken from the invoice; the
// invoices of one delivery bill its discount, additional and extra values once between
// them; a save against a source annulled while its window was open is refused. Each reads
// stock, the taken columns and the accounts the documents touch in both books.

#include "avisos.h"
#include "sesion.h"

#include "purchasing/buscdevolucion.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscpedido.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/factcomp.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/remiprov.h"
#include "shell/fdm.h"

#include <QPointer>

#include <map>

namespace {

using namespace shelltest;

const char* kProveedor = "900123456";

struct DocumentosFuenteTest : WindowTest {
    DocumentosFuenteTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;
    std::map<QString, Decimal> inicial;

    // The accounts the purchase documents post to: inventory, VAT, payables, goods
    // received, discount and additional value.
    static constexpr const char* kCuentas[] = {"14350501", "24080501", "22050501", "23359501", "42104001", "51355001"};

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");
        anote_saldos();
    }
    // The balances libros() counts from.
    void anote_saldos() {
        for (const char* c : kCuentas)
            for (bool niif : {false, true}) inicial[clave(niif, c)] = saldo(niif, c);
    }

    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toString(); }
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
                 QString::fromUtf8(valor)});
        s.dm->cargue_configuracion();
    }
    Decimal cifra(const QString& sql, const std::vector<fb::Value>& p = {}) { return db.scalar(sql, p).toDecimal(); }

    QString clave(bool niif, const char* cuenta) { return QString::number(niif) + u':' + QString::fromLatin1(cuenta); }
    // An account's balance (debits less credits) over every voucher; in the NIIF book, that
    // of the local account's NIIF equivalence.
    Decimal saldo(bool niif, const char* cuenta) {
        if (!niif)
            return cifra("select coalesce(sum(code_debito - code_credito), 0) from comprobante_detalle where cuen_cod = ?",
                         {QString::fromLatin1(cuenta)});
        return cifra("select coalesce(sum(d.code_debito - d.code_credito), 0) from comprobante_detalle_niif d "
                     "join cuentas c on c.cuen_eqniif = d.cuen_cod where c.cuen_cod = ?",
                     {QString::fromLatin1(cuenta)});
    }
    // What the test moved on each account, "account=amount" for those it moved; the NIIF
    // book must have moved the same on the equivalences.
    QStringList libros() {
        QStringList local, niif;
        for (const char* c : kCuentas) {
            const Decimal l = saldo(false, c) - inicial[clave(false, c)];
            const Decimal n = saldo(true, c) - inicial[clave(true, c)];
            if (!l.isZero()) local << QString::fromLatin1(c) + u'=' + l.toString(2);
            if (!n.isZero()) niif << QString::fromLatin1(c) + u'=' + n.toString(2);
        }
        EXPECT_EQ(niif, local) << "NIIF book";
        return local;
    }
    // What the supplier is owed for the live invoices of these supplier numbers: their
    // totals less the withholdings, as payables shows it ("22050501=-…").
    QString debido(const QString& numprovs) {
        return QStringLiteral("22050501=-") +
               cifra(QStringLiteral("select sum(faco_total - coalesce(faco_rtftemonto, 0) - coalesce(faco_rtivamonto, 0) - "
                                    "coalesce(faco_rticamonto, 0) - coalesce(faco_rtcreem, 0)) from facturas_compra "
                                    "where faco_anulado = 'N' and faco_id <> 0 and faco_numprov in (%1)")
                         .arg(numprovs))
                   .toString(2);
    }
    QString existencia(const char* articulo) {
        return cifra("select coalesce(sum(mvar_cant), 0) from movimiento_articulo where arti_cod = ?",
                     {QString::fromLatin1(articulo)})
            .toString(2);
    }

    template <class W>
    static ds::Field& h(W* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    template <class W>
    static QString dinero(W* w, const char* campo) {
        return h(w, campo).asDecimal().toString(2);
    }
    template <class W>
    static void grabe(W* w) {
        tecla(w->DBGridEh1, Qt::Key_F2);
    }

    struct Linea {
        const char* codigo;
        const char* cantidad;
        const char* costo;
    };
    // A delivery typed in its window with the footer given, saved and approved; its id.
    int remision(std::initializer_list<Linea> lineas, const char* dtoporc, const char* dtomonto, const char* adicional,
                 const char* extra = nullptr) {
        auto w = abra(s, new Tfremiprov);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        for (const Linea& l : lineas) {
            w->CDetalle->append();
            w->CDetalle->field("RPVD_CODBAR") = QString::fromLatin1(l.codigo);
            w->CDetalle->field("RPVD_CANT") = QString::fromLatin1(l.cantidad);
            w->CDetalle->field("RPVD_PRUNIT") = QString::fromLatin1(l.costo);
            w->CDetalle->post();
        }
        if (dtoporc) h(w.data(), "REPR_DTOPORC") = QString::fromLatin1(dtoporc);
        if (dtomonto) h(w.data(), "REPR_DTOMONTO") = QString::fromLatin1(dtomonto);
        if (adicional) h(w.data(), "REPR_ADICIONAL") = QString::fromLatin1(adicional);
        if (extra) h(w.data(), "REPR_EXTRA") = QString::fromLatin1(extra);
        const QString numero = h(w.data(), "PREF_PRE").asString() + h(w.data(), "REPR_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
        const int id = uno("select repr_id from remision_proveedor where repr_id <> 0 and pref_pre || repr_numero = ?",
                           {numero})
                           .toInt();
        db.exec("update remision_proveedor set repr_aprobado = 'S' where repr_id = ?", {id});
        return id;
    }
    QString numero(int tipo, int id) {
        return tipo == 22 ? uno("select pref_pre || repr_numero from remision_proveedor where repr_id = ?", {id})
               : tipo == 21 ? uno("select pref_pre || faco_numero from facturas_compra where faco_id = ?", {id})
                            : uno("select pref_pre || ordc_numero from ordenes_compra where ordc_id = ?", {id});
    }
    // An invoice window of the supplier that fetched the delivery by its number.
    QPointer<Tffactcomp> factura_de(int remision, const char* numprov) {
        auto w = abra(s, new Tffactcomp);
        if (!w) return w;
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QString::fromLatin1(numprov);
        h(w.data(), "FACO_REMISION") = numero(22, remision);
        w->salga_referencia(22);
        return w;
    }
    // The invoice a window saved (0 when none).
    int guardada(const QString& numprov) {
        return uno("select max(faco_id) from facturas_compra where faco_id <> 0 and faco_numprov = ?", {numprov}).toInt();
    }
    // An invoice typed and saved, by default of 1001 x 10 at 100.00 and x 10 at 120.00; its
    // id.
    int factura_tecleada(const char* numprov,
                         std::initializer_list<Linea> lineas = {{"1001", "10", "100"}, {"1001", "10", "120"}}) {
        auto w = abra(s, new Tffactcomp);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QString::fromLatin1(numprov);
        for (const Linea& l : lineas) {
            w->CDetalle->append();
            w->CDetalle->field("FCDE_CODBAR") = QString::fromLatin1(l.codigo);
            w->CDetalle->field("FCDE_CANT") = QString::fromLatin1(l.cantidad);
            w->CDetalle->field("FCDE_PRUNIT") = QString::fromLatin1(l.costo);
            w->CDetalle->post();
        }
        grabe(w.data());
        w->done(kit::Cancelled);
        return guardada(QString::fromLatin1(numprov));
    }
    // A return window of the supplier with invoice (21) or delivery (22) `id` linked and
    // every line of it brought.
    QPointer<Tfdevolcomp> devolucion_de(int tipo, int id) {
        auto w = abra(s, new Tfdevolcomp);
        if (!w) return w;
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        guion.yes();   // every line of the source
        guion.yes();   // of every warehouse
        h(w.data(), tipo == 21 ? "DVCO_FACTURA" : "DVCO_REMISION") = numero(tipo, id);
        return w;
    }
    // A return window's lines as "article@unit cost=quantity".
    static QStringList lineas(Tfdevolcomp* w) {
        QStringList out;
        ds::ClientDataset& d = *w->CDetalle;
        for (int i = 0; i < d.rowCount(); ++i)
            out << d.value(i, d.field("ARTI_COD").index()).toString() + u'@' +
                       d.value(i, d.field("DVCD_PRUNIT").index()).toDecimal().toString(2) + u'=' +
                       d.value(i, d.field("DVCD_CANT").index()).toDecimal().toString(0);
        return out;
    }
    // Saves a return window; the returns saved against the source (type and id) afterwards.
    int devoluciones(Tfdevolcomp* w, int tipo, int id) {
        grabe(w);
        return uno(QStringLiteral("select count(*) from devoluciones_compras where dvco_id <> 0 and dvco_anulado = 'N' "
                                  "and %1 = ?")
                       .arg(QLatin1String(tipo == 21 ? "dvco_factid" : "dvco_remid")),
                   {id})
            .toInt();
    }
    // The live returns saved against invoice `id`.
    int devoluciones_vivas(int id) {
        return uno("select count(*) from devoluciones_compras where dvco_id <> 0 and dvco_anulado = 'N' and dvco_factid = ?",
                   {id})
            .toInt();
    }
    // The invoice's lines' returned base units in item order ("0 10").
    QString devuelto(int factura) {
        return uno("select cast(list(cast(fcde_devuelto as integer), ' ') as varchar(100)) from (select fcde_devuelto "
                   "from facturas_compras_detalle where faco_id = ? order by fcde_item)",
                   {factura});
    }
    // An approved order of the supplier typed straight into the tables, by default 1001 x 10
    // at 100.00 and x 10 at 120.00.
    int orden(std::initializer_list<Linea> lineas = {{"1001", "10", "100"}, {"1001", "10", "120"}}) {
        const int id = uno("execute procedure cambie_id_ordencomp").toInt();
        db.exec("insert into ordenes_compra (ordc_id, terc_nit, pref_pre, bode_cod, ordc_numero, ordc_fecha, ordc_validez, "
                "ordc_aprobado) values (?, ?, '0000', '01', ?, current_date, 30, 'S')",
                {id, QString::fromLatin1(kProveedor), QStringLiteral("%1").arg(id % 1000000, 6, 10, QLatin1Char('0'))});
        int item = 0;
        for (const Linea& l : lineas)
            db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                    "ocde_factor, ocde_prunit, ocde_codbar) values (?, ?, ?, '01', ?, 'UNIDAD', 1, ?, ?)",
                    {id, ++item, QString::fromLatin1(l.codigo), QString::fromLatin1(l.cantidad),
                     QString::fromLatin1(l.costo), QString::fromLatin1(l.codigo)});
        return id;
    }
    // An invoice of order `id` saved through "Orden:" with the footer's discount % and
    // additional value typed; its id.
    int factura_de_orden(int id, const char* numprov, const char* dtoporc = nullptr, const char* adicional = nullptr) {
        auto w = abra(s, new Tffactcomp);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QString::fromLatin1(numprov);
        h(w.data(), "FACO_ORDEN") = numero(23, id);
        guion.yes();   // every warehouse
        w->salga_referencia(23);
        if (dtoporc) h(w.data(), "FACO_DTOPORC") = QString::fromLatin1(dtoporc);
        if (adicional) h(w.data(), "FACO_ADICIONAL") = QString::fromLatin1(adicional);
        grabe(w.data());
        w->done(kit::Cancelled);
        return guardada(QString::fromLatin1(numprov));
    }
    // A delivery of invoice `id` saved and approved: its lines taken through the picker
    // beside "Factura:" (`picker`) or fetched by its number, `ajuste` changing them first;
    // its id.
    int remision_de_factura(int id, bool picker, const std::function<void(Tfremiprov*)>& ajuste = {}) {
        auto w = abra(s, new Tfremiprov);
        if (!w) return 0;
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        const QString n = numero(21, id);
        if (picker) {
            guion.modal([n](kit::Window* v) {
                auto* p = qobject_cast<Tfdocxproveedor*>(v);
                ASSERT_TRUE(p);
                ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n.right(6)));
                p->seleccione();
            });
            guion.yes();   // every warehouse
            w->consolide(21);
        } else {
            h(w.data(), "REPR_FACTURA") = n;
            guion.yes();   // every warehouse
            w->salga_referencia(21);
        }
        if (ajuste) ajuste(w.data());
        const QString propio = h(w.data(), "PREF_PRE").asString() + h(w.data(), "REPR_NUMERO").asString();
        grabe(w.data());
        w->done(kit::Cancelled);
        const int rem = uno("select repr_id from remision_proveedor where repr_id <> 0 and pref_pre || repr_numero = ?",
                            {propio})
                            .toInt();
        db.exec("update remision_proveedor set repr_aprobado = 'S' where repr_id = ?", {rem});
        return rem;
    }
    // Stock of an article less what it was, as a whole figure ("-2").
    QString movido(const char* articulo, const QString& antes) {
        return (Decimal::parse(existencia(articulo)).value() - Decimal::parse(antes).value()).toString(0);
    }
};

// The demo moves stock with its invoices: an invoice taken from an order brings the goods
// in, and a delivery that then fetches the invoice finds nothing left to receive.
TEST_F(DocumentosFuenteTest, GoodsInvoicedFirstAreNotReceivedAgainByADeliveryOfTheInvoice) {
    const QString antes = existencia("1001");
    const int id_orden = orden();
    {
        auto w = abra(s, new Tffactcomp);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "FACO_NUMPROV") = QStringLiteral("FV-810");
        h(w.data(), "FACO_ORDEN") = numero(23, id_orden);
        guion.yes();   // every warehouse
        w->salga_referencia(23);
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        EXPECT_EQ(dinero(w.data(), "FACO_TOTAL"), "2618.00");
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    const int id_factura = guardada(QStringLiteral("FV-810"));
    ASSERT_NE(id_factura, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(existencia("1001"), (Decimal::parse(antes).value() + Decimal(20)).toString(2));
    EXPECT_EQ(libros(), (QStringList{"14350501=2200.00", "24080501=418.00", debido(QStringLiteral("'FV-810'"))}));
    EXPECT_EQ(avisos(guion), QStringList{});

    {
        auto w = abra(s, new Tfremiprov);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        h(w.data(), "REPR_FACTURA") = numero(21, id_factura);
        guion.yes();   // every warehouse
        w->salga_referencia(21);
        EXPECT_EQ(w->CDetalle->rowCount(), 0);
        EXPECT_EQ(avisos(guion), QStringList{"Documento totalmente remisionado."});
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(cifra("select sum(fcde_remisionado) from facturas_compras_detalle where faco_id = ?", {id_factura}).toString(2),
              "0.00");
    EXPECT_EQ(existencia("1001"), (Decimal::parse(antes).value() + Decimal(20)).toString(2));
    EXPECT_EQ(libros(), (QStringList{"14350501=2200.00", "24080501=418.00", debido(QStringLiteral("'FV-810'"))}));
}

// A delivery of 3,700 million pesos with 2 % and 10,000,000.00 additional, invoiced in two
// parts fetched by its number: each invoice takes the share of the additional value its
// lines take, so the two bill it once, and goods received is back at zero.
TEST_F(DocumentosFuenteTest, TheInvoicesOfOneDeliveryBillItsAdditionalValueOnce) {
    const int id = remision({{"1001", "1000", "1200000"}, {"1002", "100000", "25000"}}, "2", nullptr, "10000000");
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select repr_total from remision_proveedor where repr_id = ?", {id}).toString(2), "4326840000.00");
    {
        auto w = factura_de(id, "FV-901");
        ASSERT_TRUE(w);
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "10000000.00");   // the whole delivery
        ASSERT_TRUE(w->CDetalle->locate("ARTI_COD", QStringLiteral("1002")));
        w->CDetalle->remove();
        EXPECT_EQ(dinero(w.data(), "FACO_DTOMONTO"), "24000000.00");
        // 10,000,000.00 x 1,176,000,000 / 3,626,000,000 of the lines' net.
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "3243243.24");
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    ASSERT_NE(guardada(QStringLiteral("FV-901")), 0) << guion.texts().join('|').toStdString();
    {
        auto w = factura_de(id, "FV-902");
        ASSERT_TRUE(w);
        ASSERT_EQ(w->CDetalle->rowCount(), 1) << guion.texts().join('|').toStdString();
        EXPECT_EQ(dinero(w.data(), "FACO_DTOMONTO"), "50000000.00");
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "6756756.76");
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    ASSERT_NE(guardada(QStringLiteral("FV-902")), 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select sum(faco_adicional) || ' ' || sum(faco_dtomonto) from facturas_compra "
                  "where faco_numprov in ('FV-901', 'FV-902') and faco_anulado = 'N'"),
              "10000000.00 74000000.00");
    // The two invoices bill the delivery's total, to the cent.
    EXPECT_EQ(cifra("select sum(faco_total) from facturas_compra where faco_numprov in ('FV-901', 'FV-902') "
                    "and faco_anulado = 'N'")
                  .toString(2),
              "4326840000.00");
    const QStringList l = libros();
    EXPECT_EQ(l.filter(QStringLiteral("23359501")), QStringList{});
    EXPECT_EQ(l.filter(QStringLiteral("51355001")), QStringList{"51355001=10000000.00"});
    EXPECT_EQ(l.filter(QStringLiteral("42104001")), QStringList{"42104001=-74000000.00"});
    EXPECT_EQ(l.filter(QStringLiteral("22050501")), QStringList{debido(QStringLiteral("'FV-901', 'FV-902'"))});
    EXPECT_EQ(avisos(guion), QStringList{});
}

// A fetched line's quantity changed and posted: the footer follows the quantity kept (the
// header put back to where it stood before the line changed it is worked out again), so
// three invoices of one, two and two units of five each bill their share of the additional
// value and of the 4 % discount: 650.46 in all, where 4 % of each invoice's own lines
// would come to 650.45.
TEST_F(DocumentosFuenteTest, FetchedLinesCutToPartOfTheirQuantityTakeTheirShareOfTheFooter) {
    const int id = remision({{"1001", "5", "3252.30"}}, "4", nullptr, "10000000");
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select repr_dtomonto from remision_proveedor where repr_id = ?", {id}).toString(2), "650.46");
    const struct {
        const char *numprov, *cantidad, *adicional, *descuento;
    } facturas[] = {
        {"FV-911", "1", "2000000.00", "130.09"},
        {"FV-912", "2", "4000000.00", "260.19"},
        {"FV-913", "2", "4000000.00", "260.18"},
    };
    for (const auto& f : facturas) {
        SCOPED_TRACE(f.numprov);
        auto w = factura_de(id, f.numprov);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->CDetalle->rowCount(), 1) << guion.texts().join('|').toStdString();
        w->CDetalle->edit();
        w->CDetalle->field("FCDE_CANT") = QString::fromLatin1(f.cantidad);
        w->CDetalle->post();
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), f.adicional);
        EXPECT_EQ(dinero(w.data(), "FACO_DTOMONTO"), f.descuento);
        grabe(w.data());
        w->done(kit::Cancelled);
        for (const auto& [columna, valor] : {std::pair{"faco_adicional", f.adicional}, std::pair{"faco_dtomonto", f.descuento}})
            EXPECT_EQ(cifra(QStringLiteral("select %1 from facturas_compra where faco_id <> 0 and faco_numprov = ?")
                                .arg(QLatin1String(columna)),
                            {QString::fromLatin1(f.numprov)})
                          .toString(2),
                      valor)
                << columna;
    }
    const QStringList l = libros();
    EXPECT_EQ(l.filter(QStringLiteral("23359501")), QStringList{});
    EXPECT_EQ(l.filter(QStringLiteral("51355001")), QStringList{"51355001=10000000.00"});
    EXPECT_EQ(l.filter(QStringLiteral("42104001")), QStringList{"42104001=-650.46"});
    EXPECT_EQ(avisos(guion), QStringList{});
}

// A delivery of 1001 at two costs and 1002, 2 % off with additional and extra values; a
// return of part of its first line against it; invoice A of its second line and part of
// the third, invoice B of the rest, both fetched by the delivery's number; A annulled from
// its search and its lines invoiced again as C. C shows and stores what A billed of the
// additional and extra values, so the return and the live invoices take each once to the
// cent: the account both post to holds what the two invoices billed, the discount account
// what they discounted, goods received nothing, in both books. At the users' size and at
// an importer's (lines of hundreds of millions, thousands of units).
TEST_F(DocumentosFuenteTest, AnInvoiceTakingAgainWhatAnAnnulledOneTookBillsTheFooterOnce) {
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    struct Caso {
        const char* nombre;
        Linea lineas[3];
        const char *adicional, *extra, *total;
        const char* devueltas;   // of the first line
        const char* de_tercera;  // what A takes of the third line
        // What the return takes back, and A (then C) and B bill, of the two values.
        const char *dev_adicional, *dev_extra, *a_adicional, *a_extra, *b_adicional, *b_extra;
    };
    const Caso casos[] = {
        {"users' size", {{"1001", "10", "100"}, {"1001", "10", "120"}, {"1002", "8", "50"}}, "100", "30", "3181.12", "3",
         "4", "11.54", "3.46", "53.84", "16.16", "34.62", "10.38"},
        // 552,000,000.00 of goods less 11,040,000.00, plus 25,000,000.00 and 7,500,000.00.
        {"importer's size", {{"1001", "1200", "180000"}, {"1001", "1200", "200000"}, {"1002", "1600", "60000"}},
         "25000000", "7500000", "680992400.00", "400", "500", "3260869.57", "978260.87", "12228260.86", "3668478.26",
         "9510869.57", "2853260.87"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        anote_saldos();
        const QString sufijo = QString::number(++n);
        const int id = remision({c.lineas[0], c.lineas[1], c.lineas[2]}, "2", nullptr, c.adicional, c.extra);
        ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
        EXPECT_EQ(cifra("select repr_total from remision_proveedor where repr_id = ?", {id}).toString(2), c.total);
        {
            auto w = abra(s, new Tfdevolcomp);
            ASSERT_TRUE(w);
            h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
            guion.yes().yes();   // every line, of every warehouse
            h(w.data(), "DVCO_REMISION") = numero(22, id);
            ASSERT_EQ(w->CDetalle->rowCount(), 3) << guion.texts().join('|').toStdString();
            for (int i : {2, 1}) {
                w->CDetalle->setRecNo(i);
                w->CDetalle->remove();
            }
            w->CDetalle->first();
            w->CDetalle->edit();
            w->CDetalle->field("DVCD_CANT") = QString::fromLatin1(c.devueltas);
            w->CDetalle->post();
            grabe(w.data());
            w->done(kit::Cancelled);
        }
        ASSERT_EQ(uno("select count(*) from devoluciones_compras where dvco_remid = ? and dvco_anulado = 'N'", {id}), "1")
            << guion.texts().join('|').toStdString();
        // A: the second line and part of the third.
        const QString a = QStringLiteral("FV-A") + sufijo, b = QStringLiteral("FV-B") + sufijo,
                      cc = QStringLiteral("FV-C") + sufijo;
        {
            auto w = factura_de(id, qPrintable(a));
            ASSERT_TRUE(w);
            ASSERT_EQ(w->CDetalle->rowCount(), 3) << guion.texts().join('|').toStdString();
            w->CDetalle->first();
            w->CDetalle->remove();
            w->CDetalle->last();
            w->CDetalle->edit();
            w->CDetalle->field("FCDE_CANT") = QString::fromLatin1(c.de_tercera);
            w->CDetalle->post();
            EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), c.a_adicional);
            EXPECT_EQ(dinero(w.data(), "FACO_EXTRA"), c.a_extra);
            grabe(w.data());
            w->done(kit::Cancelled);
        }
        const int id_a = guardada(a);
        ASSERT_NE(id_a, 0) << guion.texts().join('|').toStdString();
        // B and C: all the delivery has left.
        auto resto = [&](const QString& numprov, const char* adicional, const char* extra) {
            auto w = factura_de(id, qPrintable(numprov));
            ASSERT_TRUE(w);
            ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
            EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), QString::fromLatin1(adicional));
            EXPECT_EQ(dinero(w.data(), "FACO_EXTRA"), QString::fromLatin1(extra));
            grabe(w.data());
            w->done(kit::Cancelled);
            ASSERT_NE(guardada(numprov), 0) << guion.texts().join('|').toStdString();
            EXPECT_EQ(uno("select faco_adicional || ' ' || faco_extra from facturas_compra where faco_id = ?",
                          {guardada(numprov)}),
                      QString::fromLatin1(adicional) + u' ' + QString::fromLatin1(extra));
        };
        resto(b, c.b_adicional, c.b_extra);
        {
            auto w = abra(s, new Tfbuscfactura);
            ASSERT_TRUE(w);
            ASSERT_TRUE(w->resultado->locate(w->campo_id, fb::Value(id_a)));
            guion.yes();
            tecla(w->DBGridEh1, Qt::Key_F3);
            if (w) w->done(kit::Cancelled);
        }
        ASSERT_EQ(uno("select faco_anulado from facturas_compra where faco_id = ?", {id_a}), "S");
        resto(cc, c.a_adicional, c.a_extra);

        // The return and the live invoices take each value once; the books hold what the
        // live invoices billed.
        const QString vivas = QStringLiteral("'%1', '%2'").arg(b, cc);
        const Decimal facturado = cifra(QStringLiteral("select sum(faco_adicional + faco_extra) from facturas_compra "
                                                       "where faco_anulado = 'N' and faco_id <> 0 and faco_numprov in (%1)")
                                            .arg(vivas));
        auto D = [](const char* v) { return Decimal::parse(QString::fromLatin1(v)).value(); };
        EXPECT_EQ(facturado.toString(2),
                  (D(c.adicional) + D(c.extra) - D(c.dev_adicional) - D(c.dev_extra)).toString(2));
        const QStringList l = libros();
        EXPECT_EQ(l.filter(QStringLiteral("23359501")), QStringList{});
        EXPECT_EQ(l.filter(QStringLiteral("51355001")), QStringList{QStringLiteral("51355001=") + facturado.toString(2)});
        EXPECT_EQ(l.filter(QStringLiteral("42104001")),
                  QStringList{QStringLiteral("42104001=-") +
                              cifra(QStringLiteral("select sum(faco_dtomonto) from facturas_compra where faco_anulado = 'N' "
                                                   "and faco_id <> 0 and faco_numprov in (%1)")
                                        .arg(vivas))
                                  .toString(2)});
        EXPECT_EQ(l.filter(QStringLiteral("22050501")), QStringList{debido(vivas)});
        EXPECT_EQ(avisos(guion), QStringList{});
    }
}

// A delivery of goods at no cost with 100.00 of freight: 10 units of 1001 and 30 of 1002.
// The invoice of the 1001 alone bills a quarter of the freight, by units as its posting
// takes it back, and the invoice of the rest the other three quarters: the freight billed
// once and goods received back at nothing, in both books.
TEST_F(DocumentosFuenteTest, LinesOfNoAmountShareTheFooterByUnits) {
    const int id = remision({{"1001", "10", "0"}, {"1002", "30", "0"}}, nullptr, nullptr, "100");
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    for (const auto& [numprov, lineas, adicional] :
         {std::tuple{"FV-921", 2, "25.00"}, std::tuple{"FV-922", 1, "75.00"}}) {
        SCOPED_TRACE(numprov);
        auto w = factura_de(id, numprov);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->CDetalle->rowCount(), lineas) << guion.texts().join('|').toStdString();
        if (lineas == 2) {
            w->CDetalle->last();
            w->CDetalle->remove();
        }
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), QString::fromLatin1(adicional));
        grabe(w.data());
        w->done(kit::Cancelled);
        ASSERT_NE(guardada(QString::fromLatin1(numprov)), 0) << guion.texts().join('|').toStdString();
        const QStringList l = libros();
        EXPECT_EQ(l.filter(QStringLiteral("51355001")), QStringList{"51355001=100.00"});
        EXPECT_EQ(l.filter(QStringLiteral("23359501")),
                  lineas == 2 ? QStringList{"23359501=-75.00"} : QStringList{});
    }
    EXPECT_EQ(avisos(guion), QStringList{});
}

// Two deliveries consolidated with their pending lines added up by article: 1001 from both
// (10 at 100.00 of the first, 5 at 120.00 of the second) and 1002 from the second (4 at
// 50.00). The invoice owes both additional values (100.00 and 30.00); without the 1002
// line it owes the first's whole and the second's share of what its 1001 takes (600.00 of
// 800.00: 22.50), as it stores and its posting takes back: the additional value account is
// left at the deliveries' 130.00, goods received holds the second's 1002 alone.
TEST_F(DocumentosFuenteTest, LinesAddedUpByArticleOweTheFooterOfWhatTheyTake) {
    ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "SI");
    const int r1 = remision({{"1001", "10", "100"}}, nullptr, nullptr, "100");
    const int r2 = remision({{"1001", "5", "120"}, {"1002", "4", "50"}}, nullptr, nullptr, "30");
    ASSERT_TRUE(r1 != 0 && r2 != 0) << guion.texts().join('|').toStdString();
    auto w = abra(s, new Tffactcomp);
    ASSERT_TRUE(w);
    h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
    h(w.data(), "FACO_NUMPROV") = QStringLiteral("FV-931");
    const QStringList numeros{numero(22, r1).right(6), numero(22, r2).right(6)};
    guion.modal([numeros](kit::Window* v) {
        auto* p = qobject_cast<Tfdocxproveedor*>(v);
        ASSERT_TRUE(p);
        for (const QString& n : numeros) {
            ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n)) << n.toStdString();
            p->DBGridEh1->markRow(p->CDocumentos->recNo());
        }
        p->consolide();
    });
    fdm->tipo_documento = QStringLiteral("22");
    w->consolide_factura();
    ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
    EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "130.00");
    ASSERT_TRUE(w->CDetalle->locate("ARTI_COD", QStringLiteral("1002")));
    w->CDetalle->remove();
    EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "122.50");
    grabe(w.data());
    w->done(kit::Cancelled);
    const int f = guardada(QStringLiteral("FV-931"));
    ASSERT_NE(f, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select faco_adicional from facturas_compra where faco_id = ?", {f}).toString(2), "122.50");
    const QStringList l = libros();
    EXPECT_EQ(l.filter(QStringLiteral("51355001")), QStringList{"51355001=130.00"});
    // The second delivery's 1002 and its part of the additional value, with their VAT.
    EXPECT_EQ(l.filter(QStringLiteral("23359501")), QStringList{"23359501=-246.92"});
    EXPECT_EQ(avisos(guion), QStringList{});
}

// Two invoice windows fetch one delivery of two halves with 100.01 added, each keeping
// one half: each shows the half rounded up, 50.01. The second saves first; the first, saved
// after it, bills what is left, 50.00, as its save records: the two bill 100.01, and the
// additional value account holds it in both books.
TEST_F(DocumentosFuenteTest, AnInvoiceSavedAfterAnotherOfItsDeliveryBillsWhatIsLeftAsItSaves) {
    const int id = remision({{"1001", "10", "100"}, {"1002", "20", "50"}}, nullptr, nullptr, "100.01");
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    // Numbered by the database, as a series two windows share is.
    db.exec("update prefijos set pref_auto = 'S' where tido_cod = 21 and pref_pre = '0000'");
    auto mitad = [&](const char* numprov, bool primera) {
        auto w = factura_de(id, numprov);
        if (!w) return w;
        EXPECT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        if (primera) w->CDetalle->last();
        else w->CDetalle->first();
        w->CDetalle->remove();
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "50.01") << numprov;
        return w;
    };
    auto a = mitad("FV-941", true);
    auto b = mitad("FV-942", false);
    ASSERT_TRUE(a && b);
    grabe(b.data());
    b->done(kit::Cancelled);
    grabe(a.data());
    a->done(kit::Cancelled);
    const int fa = guardada(QStringLiteral("FV-941")), fb_ = guardada(QStringLiteral("FV-942"));
    ASSERT_TRUE(fa != 0 && fb_ != 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select faco_adicional from facturas_compra where faco_id = ?", {fa}).toString(2), "50.00");
    EXPECT_EQ(cifra("select faco_adicional from facturas_compra where faco_id = ?", {fb_}).toString(2), "50.01");
    const QStringList l = libros();
    EXPECT_EQ(l.filter(QStringLiteral("51355001")), QStringList{"51355001=100.01"});
    EXPECT_EQ(l.filter(QStringLiteral("23359501")), QStringList{});
    EXPECT_EQ(avisos(guion), QStringList{});
}

// A delivery's discount typed as an amount at 0 % comes with it to the invoice.
TEST_F(DocumentosFuenteTest, ADiscountTypedAsAnAmountComesWithTheDelivery) {
    const int id = remision({{"1001", "1000", "1200000"}}, nullptr, "5000000", nullptr);
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select repr_total from remision_proveedor where repr_id = ?", {id}).toString(2), "1422050000.00");
    {
        auto w = factura_de(id, "FV-903");
        ASSERT_TRUE(w);
        ASSERT_EQ(w->CDetalle->rowCount(), 1) << guion.texts().join('|').toStdString();
        EXPECT_EQ(dinero(w.data(), "FACO_DTOPORC"), "0.00");
        EXPECT_EQ(dinero(w.data(), "FACO_DTOMONTO"), "5000000.00");
        EXPECT_EQ(dinero(w.data(), "FACO_TOTAL"), "1422050000.00");
        // A value typed over the delivery's stays while the lines do not change.
        h(w.data(), "FACO_ADICIONAL") = QStringLiteral("1000");
        EXPECT_EQ(dinero(w.data(), "FACO_ADICIONAL"), "1000.00");
        h(w.data(), "FACO_ADICIONAL") = QStringLiteral("0");
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    ASSERT_NE(guardada(QStringLiteral("FV-903")), 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(libros(), (QStringList{"14350501=1200000000.00", "24080501=227050000.00", debido(QStringLiteral("'FV-903'")),
                                     "42104001=-5000000.00"}));
    EXPECT_EQ(avisos(guion), QStringList{});
}

// A return window holds an invoice's two lines while the invoice is annulled from its
// search (no live return yet, so the annulment goes through): the return's F2 is refused
// naming the invoice, stores nothing and gives nothing back of it.
TEST_F(DocumentosFuenteTest, AReturnAgainstAnInvoiceAnnulledMeanwhileIsRefused) {
    const int id_factura = factura_tecleada("FV-811");
    ASSERT_NE(id_factura, 0) << guion.texts().join('|').toStdString();
    const QString antes = existencia("1001");
    auto w = abra(s, new Tfdevolcomp);
    ASSERT_TRUE(w);
    h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
    guion.yes();   // every line of the invoice
    guion.yes();   // of every warehouse
    h(w.data(), "DVCO_FACTURA") = numero(21, id_factura);
    ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
    {
        auto b = abra(s, new Tfbuscfactura);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->resultado->locate(b->campo_id, fb::Value(id_factura)));
        guion.yes();
        tecla(b->DBGridEh1, Qt::Key_F3);
        if (b) b->done(kit::Cancelled);
    }
    ASSERT_EQ(uno("select faco_anulado from facturas_compra where faco_id = ?", {id_factura}), "S");
    const QString sin_factura = existencia("1001");
    const qsizetype vistos = guion.shown().size();
    grabe(w.data());
    EXPECT_EQ(avisos(guion).mid(avisos(guion).size() - 1),
              QStringList{QStringLiteral("La factura ") + numero(21, id_factura) + QStringLiteral(" ya fue anulada por otro usuario.")})
        << guion.texts().mid(vistos).join('|').toStdString();
    EXPECT_EQ(w->CDetalle->rowCount(), 2);   // the return stays as typed
    EXPECT_EQ(uno("select count(*) from devoluciones_compras where dvco_id <> 0 and dvco_factid = ?", {id_factura}), "0");
    EXPECT_EQ(cifra("select sum(fcde_devuelto) from facturas_compras_detalle where faco_id = ?", {id_factura}).toString(2),
              "0.00");
    EXPECT_EQ(existencia("1001"), sin_factura);
    EXPECT_EQ(sin_factura, (Decimal::parse(antes).value() - Decimal(20)).toString(2));   // the annulment took them out
    w->done(kit::Cancelled);
}

// A delivery window holds an order's lines while the order is annulled: its F2 is refused
// naming the order, and the order's lines are taken by nobody.
TEST_F(DocumentosFuenteTest, ADeliveryOfAnOrderAnnulledMeanwhileIsRefused) {
    const int id_orden = orden();
    const QString antes = existencia("1001");
    auto w = abra(s, new Tfremiprov);
    ASSERT_TRUE(w);
    h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
    const QString n = numero(23, id_orden);
    guion.modal([n](kit::Window* v) {
        auto* p = qobject_cast<Tfdocxproveedor*>(v);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n.right(6)));
        p->seleccione();
    });
    guion.yes();   // every warehouse
    w->consolide(23);
    ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
    db.exec("update ordenes_compra set ordc_anulado = 'S' where ordc_id = ?", {id_orden});
    grabe(w.data());
    EXPECT_EQ(avisos(guion).mid(avisos(guion).size() - 1),
              QStringList{QStringLiteral("La orden ") + n + QStringLiteral(" ya fue anulada por otro usuario.")})
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select count(*) from remision_proveedor where repr_id <> 0 and terc_nit = ? and repr_fecha = current_date",
                  {QString::fromLatin1(kProveedor)}),
              "0");
    EXPECT_EQ(cifra("select sum(ocde_remisionado) from ordenes_compra_detalle where ordc_id = ?", {id_orden}).toString(2),
              "0.00");
    EXPECT_EQ(existencia("1001"), antes);
    w->done(kit::Cancelled);
}

// Two windows take one order: the delivery is saved first, then the invoice's F2 is
// refused naming what took the order.
TEST_F(DocumentosFuenteTest, TheRefusalNamesTheDocumentTypeThatTookTheOrder) {
    const int id_orden = orden();
    const QString n = numero(23, id_orden);
    auto f = abra(s, new Tffactcomp);
    ASSERT_TRUE(f);
    h(f.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
    h(f.data(), "FACO_NUMPROV") = QStringLiteral("FV-812");
    h(f.data(), "FACO_ORDEN") = n;
    guion.yes();   // every warehouse
    f->salga_referencia(23);
    ASSERT_EQ(f->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
    {
        auto w = abra(s, new Tfremiprov);
        ASSERT_TRUE(w);
        h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
        guion.modal([n](kit::Window* v) {
            auto* p = qobject_cast<Tfdocxproveedor*>(v);
            ASSERT_TRUE(p);
            ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n.right(6)));
            p->seleccione();
        });
        guion.yes();   // every warehouse
        w->consolide(23);
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << guion.texts().join('|').toStdString();
        grabe(w.data());
        w->done(kit::Cancelled);
    }
    ASSERT_EQ(cifra("select sum(ocde_remisionado) from ordenes_compra_detalle where ordc_id = ?", {id_orden}).toString(2),
              "20.00")
        << guion.texts().join('|').toStdString();
    grabe(f.data());
    EXPECT_EQ(avisos(guion).mid(avisos(guion).size() - 1),
              QStringList{QStringLiteral("La orden ") + n + QStringLiteral(" ya fue remisionada por otro usuario.")});
    EXPECT_EQ(guardada(QStringLiteral("FV-812")), 0);
    EXPECT_EQ(cifra("select sum(ocde_facturado) from ordenes_compra_detalle where ordc_id = ?", {id_orden}).toString(2),
              "0.00");
    f->done(kit::Cancelled);
}

// An invoice of 1001 x 10 at 100.00 and x 10 at 120.00: a return of it that keeps only the
// 120.00 row and raises it to 15 holds to what the invoice has of 1001 (20), not to that row:
// the row gives back its 10 and the 100.00 row the other 5, each at its cost, as lines the
// window shows before the save. An invoice of 1001 at 100.00, 1002 and 1001 at 120.00: a
// return keeping 4 of the 100.00 row and typing 1001 x 8 gives back the 6 left at 100.00
// and 2 at 120.00. Stock, returned units and both books take each unit at its cost.
TEST_F(DocumentosFuenteTest, AReturnLineIsCheckedByArticleAndEachUnitGoesBackAtItsCost) {
    const QString antes = existencia("1001");
    const int id = factura_tecleada("FV-820");
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    // The supplier's ICA withholding (0.966 per thousand) stays out of payables: 2.13.
    EXPECT_EQ(libros(), (QStringList{"14350501=2200.00", "24080501=418.00", "22050501=-2615.87"}));
    {
        auto w = devolucion_de(21, id);
        ASSERT_TRUE(w);
        ASSERT_EQ(lineas(w.data()), (QStringList{"1001@100.00=10", "1001@120.00=10"}));
        w->CDetalle->first();
        w->CDetalle->remove();
        w->CDetalle->edit();
        w->CDetalle->field("DVCD_CANT") = QStringLiteral("15");
        ASSERT_TRUE(w->CDetalle->tryPost()) << guion.texts().join('|').toStdString();
        EXPECT_EQ(lineas(w.data()), (QStringList{"1001@120.00=10", "1001@100.00=5"}));
        EXPECT_EQ(dinero(w.data(), "DVCO_TOTAL"), "2023.00");
        EXPECT_EQ(devoluciones(w.data(), 21, id), 1) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(devuelto(id), "5 10");
    EXPECT_EQ(existencia("1001"), (Decimal::parse(antes).value() + Decimal(5)).toString(2));
    // The invoice's ICA is not taken back (it withheld no retefuente).
    EXPECT_EQ(libros(), (QStringList{"14350501=500.00", "24080501=95.00", "22050501=-592.87"}));
    EXPECT_EQ(avisos(guion), QStringList{});

    const int otra = factura_tecleada("FV-821", {{"1001", "10", "100"}, {"1002", "5", "50"}, {"1001", "10", "120"}});
    ASSERT_NE(otra, 0) << guion.texts().join('|').toStdString();
    {
        auto w = devolucion_de(21, otra);
        ASSERT_TRUE(w);
        ASSERT_EQ(lineas(w.data()), (QStringList{"1001@100.00=10", "1002@50.00=5", "1001@120.00=10"}));
        w->CDetalle->last();
        w->CDetalle->remove();
        w->CDetalle->last();
        w->CDetalle->remove();
        w->CDetalle->first();
        w->CDetalle->edit();
        w->CDetalle->field("DVCD_CANT") = QStringLiteral("4");
        w->CDetalle->post();
        w->CDetalle->append();
        w->CDetalle->field("DVCD_CODBAR") = QStringLiteral("1001");
        w->CDetalle->field("DVCD_CANT") = QStringLiteral("8");
        ASSERT_TRUE(w->CDetalle->tryPost()) << guion.texts().join('|').toStdString();
        EXPECT_EQ(lineas(w.data()), (QStringList{"1001@100.00=4", "1001@100.00=6", "1001@120.00=2"}));
        EXPECT_EQ(devoluciones(w.data(), 21, otra), 1) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(devuelto(otra), "10 0 2");
    EXPECT_EQ(existencia("1001"), (Decimal::parse(antes).value() + Decimal(13)).toString(2));
    // The second invoice's 2,450.00 and its VAT 465.50 (2,913.13 owed after its ICA of
    // 2.37), less 1,240.00 and its 235.60.
    EXPECT_EQ(libros(), (QStringList{"14350501=1710.00", "24080501=324.90", "22050501=-2030.40"}));
    EXPECT_EQ(avisos(guion), QStringList{});
}

// A delivery of 1001 x 10 at 100.00 (goods received 1,190.00) and two returns of it: R1 of
// 2 units, whose posting is not whole when R2 of 1 unit is saved, then annulled from its
// search. Each return takes back its own units of the delivery, whatever the other posted:
// the books hold the 9 units left, the NIIF book as the local one. R1's posting fails in
// the NIIF book (the delivery's NIIF interface without its goods-received account, put
// back before R2); or it is owed, the program ended after R1's save with its review to
// come, and the next start posts it before R1 is annulled.
TEST_F(DocumentosFuenteTest, AReturnsShareOfADeliveryIsItsOwnUnitsWhateverTheOthersPosted) {
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    const QString niif = uno("select n.inco_ctacxp from interfaz_compras_niif n join interfaz_compras i on "
                             "i.inco_id = n.inco_id where i.tido_cod = 22 and i.pref_pre = '0000'");
    for (const bool debida : {false, true}) {
        SCOPED_TRACE(debida ? "owed" : "NIIF failing");
        for (const char* c : kCuentas)
            for (bool n : {false, true}) inicial[clave(n, c)] = saldo(n, c);
        const QString antes = existencia("1001");
        const int rem = remision({{"1001", "10", "100"}}, nullptr, nullptr, nullptr);
        ASSERT_NE(rem, 0) << guion.texts().join('|').toStdString();
        EXPECT_EQ(libros(), (QStringList{"14350501=1000.00", "24080501=190.00", "23359501=-1190.00"}));
        // Returns of `cant` units of the delivery; the last saved's id.
        const auto devuelva = [&](const char* cant, const std::function<void(Tfdevolcomp*)>& antes = {}) {
            auto w = devolucion_de(22, rem);
            if (!w) return 0;
            w->CDetalle->first();
            w->CDetalle->edit();
            w->CDetalle->field("DVCD_CANT") = QString::fromLatin1(cant);
            w->CDetalle->post();
            if (antes) antes(w.data());
            grabe(w.data());
            if (w) w->done(kit::Cancelled);
            return uno("select max(dvco_id) from devoluciones_compras where dvco_remid = ?", {rem}).toInt();
        };
        int r1 = 0;
        const qsizetype vistos = guion.shown().size();
        if (!debida) {
            db.exec("update interfaz_compras_niif set inco_ctacxp = null where inco_id in (select inco_id from "
                    "interfaz_compras where tido_cod = 22 and pref_pre = '0000')");
            r1 = devuelva("2");
            db.exec("update interfaz_compras_niif set inco_ctacxp = ? where inco_id in (select inco_id from "
                    "interfaz_compras where tido_cod = 22 and pref_pre = '0000')",
                    {niif});
            EXPECT_EQ(avisos(guion).mid(vistos),
                      QStringList{QStringLiteral("Se presentaron los siguientes errores en la contabilización: CXP:No se "
                                                 "definió la cuenta NIIF de CXP en la interfaz contable de la remisión ") +
                                  numero(22, rem).insert(4, u'-') + u' '});
        } else {
            db.exec("update interfaz_compras set inco_confirmar = 'S' where tido_cod = 24");
            r1 = devuelva("2", [](Tfdevolcomp* w) { w->despues_de_grabar = [] {}; });
            db.exec("update interfaz_compras set inco_confirmar = 'N' where tido_cod = 24");
            EXPECT_EQ(uno("select count(*) from contabilizacion_debida where codb_tipodoc = 24 and codb_iddoc = ?", {r1}),
                      "1");
        }
        ASSERT_NE(r1, 0) << guion.texts().join('|').toStdString();
        const int r2 = devuelva("1");
        ASSERT_NE(r2, r1) << guion.texts().join('|').toStdString();
        if (debida) {
            fdmcmp->contabilice_debidas();
            EXPECT_EQ(uno("select count(*) from contabilizacion_debida where codb_tipodoc = 24"), "0");
            EXPECT_EQ(libros(), (QStringList{"14350501=700.00", "24080501=133.00", "23359501=-833.00"}));
        }
        {
            auto b = abra(s, new Tfbuscdevolucionc);
            ASSERT_TRUE(b);
            ASSERT_TRUE(b->resultado->locate(b->campo_id, fb::Value(r1)));
            guion.yes();
            tecla(b->DBGridEh1, Qt::Key_F3);
            if (b) b->done(kit::Cancelled);
        }
        ASSERT_EQ(uno("select dvco_anulado from devoluciones_compras where dvco_id = ?", {r1}), "S");
        // What each return gives back of the delivery's line: R2 its 1, the annulled R1 none.
        EXPECT_EQ(uno("select count(*) from devuelto_linea where dvco_id = ?", {r1}), "0");
        EXPECT_EQ(uno("select cast(sum(deli_cant) as integer) from devuelto_linea where dvco_id = ?", {r2}), "1");
        EXPECT_EQ(libros(), (QStringList{"14350501=900.00", "24080501=171.00", "23359501=-1071.00"}));
        EXPECT_EQ(existencia("1001"), (Decimal::parse(antes).value() + Decimal(9)).toString(2));
    }
}

// "AFECTAR INVENTARIO CON LA FACTURA" "NO", returns on deliveries allowed: an order of 1001
// x 10 at 100.00 and at 120.00 and 1002 x 5 at 50.00 invoiced whole through "Orden:" with
// 2 % and 100.00 of additional value moves no stock; a delivery of the invoice's three
// lines, taken through the picker beside "Factura:", brings the goods in and posts
// nothing. A return naming that delivery, 2 of the 120.00 row, takes them out of stock and
// credits the supplier at the invoice's terms: 240.00 of inventory, their 2 % (4.80) of
// discount, VAT on the rest (44.69), 279.89 off payables, goods received untouched. A return
// naming the invoice then offers what the invoice has left: its lines, less the 2 units.
TEST_F(DocumentosFuenteTest, AReturnOfADeliveryMadeFromAnInvoiceCreditsTheSupplierAtTheInvoicesTerms) {
    ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", "NO");
    ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
    const QString antes1 = existencia("1001"), antes2 = existencia("1002");
    const int id_orden = orden({{"1001", "10", "100"}, {"1001", "10", "120"}, {"1002", "5", "50"}});
    const int id = factura_de_orden(id_orden, "FV-830", "2", "100");
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select faco_total from facturas_compra where faco_id = ?", {id}).toString(2), "2976.19");
    EXPECT_EQ(movido("1001", antes1), "0");
    // Payables: 2,976.19 less the ICA withheld (2.42).
    const QStringList facturada{"14350501=2450.00", "24080501=475.19", "22050501=-2973.77", "42104001=-49.00",
                                "51355001=100.00"};
    EXPECT_EQ(libros(), facturada);

    const int rem = remision_de_factura(id, true);
    ASSERT_NE(rem, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(movido("1001", antes1), "20");
    EXPECT_EQ(movido("1002", antes2), "5");
    EXPECT_EQ(libros(), facturada);

    {
        auto w = devolucion_de(22, rem);
        ASSERT_TRUE(w);
        ASSERT_EQ(lineas(w.data()), (QStringList{"1001@100.00=10", "1001@120.00=10", "1002@50.00=5"}));
        EXPECT_EQ(h(w.data(), "DVCO_FACTID").asInt(), id);   // the invoice whose terms it takes
        w->CDetalle->first();
        w->CDetalle->remove();
        w->CDetalle->last();
        w->CDetalle->remove();
        w->CDetalle->first();
        w->CDetalle->edit();
        w->CDetalle->field("DVCD_CANT") = QStringLiteral("2");
        w->CDetalle->post();
        EXPECT_EQ(dinero(w.data(), "DVCO_DTOMONTO"), "4.80");
        EXPECT_EQ(dinero(w.data(), "DVCO_IVAMONTO"), "44.69");
        EXPECT_EQ(dinero(w.data(), "DVCO_TOTAL"), "279.89");
        EXPECT_EQ(devoluciones(w.data(), 22, rem), 1) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(movido("1001", antes1), "18");
    EXPECT_EQ(libros(), (QStringList{"14350501=2210.00", "24080501=430.50", "22050501=-2693.88", "42104001=-44.20",
                                     "51355001=100.00"}));
    EXPECT_EQ(avisos(guion), QStringList{});

    auto w = devolucion_de(21, id);
    ASSERT_TRUE(w);
    EXPECT_EQ(lineas(w.data()), (QStringList{"1001@100.00=10", "1001@120.00=8", "1002@50.00=5"}));
    w->done(kit::Cancelled);
}

// "NO": an order of 1001 x 10 at 100.00 and at 120.00 invoiced whole through "Orden:"
// (2,618.00, no stock moved), and a delivery through "Factura:" of 6 of the 100.00 row. A
// return of the invoice is offered its 20 units, takes back all of them and credits the
// supplier for them; only the 6 that came in leave stock, the rest goes back as a credit
// alone. Nothing is left to return of either document. The same whether returns may name
// deliveries or not.
TEST_F(DocumentosFuenteTest, AReturnOfAnInvoiceTakesOutOfStockOnlyWhatItsDeliveriesBroughtIn) {
    ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", "NO");
    for (const char* remisiones : {"SI", "NO"}) {
        SCOPED_TRACE(remisiones);
        ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", remisiones);
        for (const char* c : kCuentas)
            for (bool n : {false, true}) inicial[clave(n, c)] = saldo(n, c);
        const QString antes = existencia("1001");
        const qsizetype avisados = avisos(guion).size();
        const QString numprov = QStringLiteral("FV-831") + QString::fromLatin1(remisiones).left(1);
        const int id = factura_de_orden(orden(), numprov.toLatin1().constData());
        ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
        EXPECT_EQ(cifra("select faco_total from facturas_compra where faco_id = ?", {id}).toString(2), "2618.00");
        EXPECT_EQ(movido("1001", antes), "0");
        const int rem = remision_de_factura(id, false, [](Tfremiprov* r) {
            r->CDetalle->last();
            r->CDetalle->remove();
            r->CDetalle->first();
            r->CDetalle->edit();
            r->CDetalle->field("RPVD_CANT") = QStringLiteral("6");
            r->CDetalle->post();
        });
        ASSERT_NE(rem, 0) << guion.texts().join('|').toStdString();
        EXPECT_EQ(movido("1001", antes), "6");
        EXPECT_EQ(libros(), (QStringList{"14350501=2200.00", "24080501=418.00", "22050501=-2615.87"}));
        {
            auto w = devolucion_de(21, id);
            ASSERT_TRUE(w);
            EXPECT_EQ(lineas(w.data()), (QStringList{"1001@100.00=10", "1001@120.00=10"}));
            EXPECT_EQ(devoluciones(w.data(), 21, id), 1) << guion.texts().join('|').toStdString();
            w->done(kit::Cancelled);
        }
        EXPECT_EQ(movido("1001", antes), "0");
        // The invoice's ICA (2.13) is not taken back: it withheld no retefuente.
        EXPECT_EQ(libros(), (QStringList{"22050501=2.13"}));
        EXPECT_EQ(avisos(guion).mid(avisados), QStringList{});
        for (const int tipo : {21, 22}) {
            auto w = abra(s, new Tfdevolcomp);
            ASSERT_TRUE(w);
            h(w.data(), "TERC_NIT") = QString::fromLatin1(kProveedor);
            guion.yes();
            guion.yes();
            h(w.data(), tipo == 21 ? "DVCO_FACTURA" : "DVCO_REMISION") = numero(tipo, tipo == 21 ? id : rem);
            EXPECT_EQ(guion.texts().last(), QStringLiteral("No puede dejar la cantidad en cero.")) << tipo;
            w->done(kit::Cancelled);
        }
    }
}

// An invoice of 1001 x 9 at 333.33 (2,999.97 and 569.99 of VAT: 3,569.96) given back in two
// returns of 6 and 3 units: each line's VAT rounds on its own (380.00 and 190.00), so the
// two are worth a cent more than the invoice. Every unit the invoice billed goes back: the
// last return is taken, nothing is left to return, and stock comes back to where it was.
TEST_F(DocumentosFuenteTest, AnInvoiceIsReturnedWholeWhateverItsReturnLinesRound) {
    const QString antes = existencia("1001");
    const int id = factura_tecleada("FV-840", {{"1001", "9", "333.33"}});
    ASSERT_NE(id, 0) << guion.texts().join('|').toStdString();
    EXPECT_EQ(cifra("select faco_total from facturas_compra where faco_id = ?", {id}).toString(2), "3569.96");
    for (const char* cant : {"6", "3"}) {
        SCOPED_TRACE(cant);
        auto w = devolucion_de(21, id);
        ASSERT_TRUE(w);
        w->CDetalle->first();
        w->CDetalle->edit();
        w->CDetalle->field("DVCD_CANT") = QString::fromLatin1(cant);
        w->CDetalle->post();
        const int antes_de = devoluciones_vivas(id);
        EXPECT_EQ(devoluciones(w.data(), 21, id), antes_de + 1) << guion.texts().join('|').toStdString();
        w->done(kit::Cancelled);
    }
    EXPECT_EQ(cifra("select sum(dvco_total) from devoluciones_compras where dvco_anulado = 'N' and dvco_factid = ?", {id})
                  .toString(2),
              "3569.97");
    EXPECT_EQ(movido("1001", antes), "0");
    EXPECT_EQ(avisos(guion), QStringList{});
    auto w = devolucion_de(21, id);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.texts().last(), QStringLiteral("No puede dejar la cantidad en cero."));
    w->done(kit::Cancelled);
}
} // namespace
