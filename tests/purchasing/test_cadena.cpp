// A seeded random chain of purchase documents on the shipped demo company, each step through
// the windows' own code: quotations and orders with one article on several lines at
// different costs, deliveries typed or taken from an order or an invoice, invoices typed or
// taken from an order, a delivery or several deliveries consolidated, returns against an
// invoice or a delivery (whole or typed), footer discounts and additional values, and
// annulments from the search windows, some while another window holds the source. After
// every step the database is read back and checked, each expected figure worked out from
// the stored documents alone:
//   - stock is what the live documents received less what they returned (goods received
//     once: an invoice line taken from a delivery, or a delivery line taken from an
//     invoice, receives nothing again);
//   - no source line is taken past its quantity across document types (an annulled source
//     holds nothing);
//   - no source gives back by returns more of an article than it holds;
//   - no return is worth more than what is left of its source;
//   - goods received of deliveries whose units are all invoiced or returned is zero, over
//     the vouchers of those deliveries and of the invoices and returns linked to them (with
//     no return among them and every invoice line from those deliveries, the discount and
//     additional value posted there are the deliveries' own, once);
//   - the payable is what the invoices billed less what was returned of invoiced goods;
//   - both books agree, and each balances.
// A failure prints the seed, the steps so far and the invariant with its figures. The suite
// runs a few seeds; VELMORA_CADENA_SEMILLA=<seed> runs that one alone (bench/cadena runs seed
// after seed), VELMORA_CADENA_PASOS the number of steps (60 unless set).

#include "purchase_fixture.h"
#include "sesion.h"

#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "purchasing/busccotizaci.h"
#include "purchasing/buscdevolucion.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscpedido.h"
#include "purchasing/buscremision.h"
#include "purchasing/coticomp.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/remiprov.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QPointer>
#include <QPushButton>

#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <iostream>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace shelltest;

const QString kProveedor = QStringLiteral("900123456");
const QString kArticulo = QStringLiteral("1001");

QString L(const char* s) { return QString::fromLatin1(s); }
Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
QString cifra(const Decimal& d) { return d.toString(2); }

// The seeds the suite runs, or the one VELMORA_CADENA_SEMILLA names.
std::vector<unsigned> semillas() {
    if (const char* s = std::getenv("VELMORA_CADENA_SEMILLA"); s && *s) return {unsigned(std::strtoul(s, nullptr, 10))};
    return {1, 2, 3, 4, 5, 6, 7, 8};
}
int pasos_por_semilla() {
    if (const char* s = std::getenv("VELMORA_CADENA_PASOS"); s && *s) return std::atoi(s);
    return 60;
}

// ---- what the database holds, read back after each step

struct Linea {
    int id = 0;                  // the line's row key
    Decimal base;                // quantity in base units
    QString articulo;
    int tipoori = 0, idori = 0, linori = 0;   // its source line (a return's: its header's source)
};
struct Documento {
    int tipo = 0, id = 0;
    QString ref;                 // series and number, as typed into a reference box
    bool vivo = true;
    bool aprobado = true;
    Decimal total, neto;         // total; total less withholdings (invoices, returns)
    Decimal descuento, adicional;   // a delivery's footer
    int factid = 0, remid = 0;   // a return's source
    std::vector<Linea> lineas;
};

// Account pairs of the demo's purchase interfaces: local, NIIF.
struct Cuenta {
    const char *nombre, *local, *niif;
};
const Cuenta kCuentas[] = {
    {"inventario", "14350501", "143505"},  {"IVA", "24080501", "240805"},        {"proveedores", "22050501", "220505"},
    {"recibido", "23359501", "233595"},    {"descuento", "42104001", "421040"},  {"adicional", "51355001", "513550"},
    {"retefuente", "23654001", "236540"},  {"reteIVA", "23670501", "236705"},    {"reteICA", "23680501", "236805"},
};

struct CadenaTest : WindowTest, ::testing::WithParamInterface<unsigned> {
    CadenaTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;
    std::mt19937 azar;
    QStringList pasos;       // what each step did, for the failure's report
    QStringList vistos;      // boxes and windows of the current step
    std::map<int, int> base_id;                 // highest id of each type before the chain
    std::map<QString, Decimal> saldo_inicial;   // "book:account" before the chain
    Decimal existencia_inicial;
    int numprov = 0;
    QString donde;   // the call a step is in, told when a window throws out of it

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");   // no commitments search opens
        // Invoices move stock (as in the demo), so the stock check counts their lines.
        ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", "SI");
        ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", "SI");
        ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "NO");
        ajuste("COMPRAS", "DOCUMENTOS", "ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR DOCUMENTOS", "NO");
        for (int t : compras::kTipos) {
            const compras::Tipo& k = compras::tipo(t);
            base_id[t] = db.scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(L(k.id), L(k.cabecera))).toInt();
        }
        for (const Cuenta& c : kCuentas) {
            saldo_inicial[QStringLiteral("L:") + L(c.local)] = saldo("comprobante_detalle", c.local);
            saldo_inicial[QStringLiteral("N:") + L(c.niif)] = saldo("comprobante_detalle_niif", c.niif);
        }
        existencia_inicial = existencia();
    }

    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }
    std::vector<std::vector<fb::Value>> filas(const QString& sql, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(db, sql);
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        std::vector<std::vector<fb::Value>> out;
        while (st.next()) out.push_back(st.row());
        return out;
    }
    Decimal saldo(const char* tabla, const char* cuenta) {
        return db.scalar(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1 where cuen_cod = ?")
                             .arg(L(tabla)),
                         {L(cuenta)})
            .toDecimal();
    }
    Decimal existencia() {
        return db.scalar("select coalesce(sum(mvar_cant), 0) from movimiento_articulo where arti_cod = ?", {kArticulo})
            .toDecimal();
    }

    // ---- random choices (modulo of the engine's output: the same on every library)
    int r(int n) { return n <= 1 ? 0 : int(azar() % unsigned(n)); }
    bool moneda(int de_cada = 2) { return r(de_cada) == 0; }
    QString costo() {
        static const char* kCostos[] = {"100", "120", "3252.30", "980", "1200000", "25000", "333.33"};
        return L(kCostos[r(7)]);
    }
    QString cantidad() { return QString::number(1 + r(12)); }
    QString descuento() {
        static const char* k[] = {"0", "0", "2", "4", "10"};
        return L(k[r(5)]);
    }
    QString adicional() {
        static const char* k[] = {"0", "0", "100", "999.99", "10000000"};
        return L(k[r(5)]);
    }

    // ---- the documents of the chain, read from the database
    std::vector<Documento> documentos(int tipo) {
        const compras::Tipo& k = compras::tipo(tipo);
        const QString p = L(k.id).section(u'_', 0, 0);
        QString extra = QStringLiteral("0, 0, 'S', cast(0 as numeric(15,2)), 0, 0");
        if (tipo == 21)
            extra = QStringLiteral("0, 0, 'S', h.faco_total - coalesce(h.faco_rtftemonto, 0) - coalesce(h.faco_rtivamonto, 0) "
                                   "- coalesce(h.faco_rticamonto, 0) - coalesce(h.faco_rtcreem, 0), 0, 0");
        else if (tipo == 24)
            extra = QStringLiteral("coalesce(h.dvco_factid, 0), coalesce(h.dvco_remid, 0), 'S', h.dvco_total - "
                                   "coalesce(h.dvco_rtftemonto, 0) - coalesce(h.dvco_rtivamonto, 0) - "
                                   "coalesce(h.dvco_rticamonto, 0) - coalesce(h.dvco_rtcreem, 0), 0, 0");
        else if (tipo == 22)
            extra = QStringLiteral("0, 0, h.repr_aprobado, cast(0 as numeric(15,2)), coalesce(h.repr_dtomonto, 0), "
                                   "coalesce(h.repr_adicional, 0)");
        std::vector<Documento> out;
        for (const auto& f : filas(QStringLiteral("select h.%1, h.pref_pre || h.%2, coalesce(h.%3, 'N'), coalesce(h.%4_total, 0), %5 "
                                                  "from %6 h where h.%1 > ? order by h.%1")
                                       .arg(L(k.id), L(k.numero), L(k.anulado), p, extra, L(k.cabecera)),
                                   {base_id[tipo]})) {
            Documento d;
            d.tipo = tipo;
            d.id = f[0].toInt();
            d.ref = f[1].toString();
            d.vivo = f[2].toString() != QLatin1String("S");
            d.total = f[3].toDecimal();
            d.factid = f[4].toInt();
            d.remid = f[5].toInt();
            d.aprobado = f[6].toString() == QLatin1String("S");
            d.neto = f[7].toDecimal();
            d.descuento = f[8].toDecimal();
            d.adicional = f[9].toDecimal();
            const QString c = L(k.col);
            // Quotations take from nothing; a return line names only its source line.
            const QString origen = tipo == 25   ? QStringLiteral("0, 0, 0")
                                   : tipo == 24 ? QStringLiteral("0, 0, coalesce(%1_linori, 0)").arg(c)
                                                : QStringLiteral("coalesce(%1_tipoori, 0), coalesce(%1_idori, 0), "
                                                                 "coalesce(%1_linori, 0)")
                                                      .arg(c);
            for (const auto& l : filas(QStringLiteral("select %1, arti_cod, %2_cant * %2_factor, %3 from %4 "
                                                      "where %5 = ? order by %2_item, %1")
                                           .arg(L(k.linea), c, origen, L(k.detalle), L(k.id)),
                                       {d.id})) {
                Linea li;
                li.id = l[0].toInt();
                li.articulo = l[1].toString();
                li.base = l[2].toDecimal();
                li.tipoori = l[3].toInt();
                li.idori = l[4].toInt();
                li.linori = l[5].toInt();
                if (tipo == 24) {
                    li.tipoori = d.factid ? 21 : d.remid ? 22 : 0;
                    li.idori = d.factid ? d.factid : d.remid;
                }
                d.lineas.push_back(li);
            }
            out.push_back(std::move(d));
        }
        return out;
    }

    // The balance of `cuenta` in a book over the vouchers of the documents (type, id) and the
    // vouchers reversing them.
    Decimal saldo_documentos(const char* detalle, const char* cuenta, const std::set<std::pair<int, int>>& docs) {
        Decimal total;
        for (const auto& [t, id] : docs)
            total = total + db.scalar(QStringLiteral("select coalesce(sum(d.code_debito - d.code_credito), 0) from %1 d "
                                                     "join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                                     "where d.cuen_cod = ? and ((e.enco_tiporef = ? and e.enco_idref = ?) or "
                                                     "e.enco_revierte in (select x.enco_consec from comprobante_encabezado x "
                                                     "where x.enco_tiporef = ? and x.enco_idref = ?))")
                                          .arg(L(detalle)),
                                      {L(cuenta), t, id, t, id})
                                .toDecimal();
        return total;
    }

    // What a source line's own taken columns say (told beside a broken invariant, never
    // compared: the figures checked are worked out from the documents).
    QString tomado_segun_linea(int tipo, int linea) {
        const char* columnas = tipo == 21   ? "'remisionado ' || fcde_remisionado || ', devuelto ' || fcde_devuelto"
                               : tipo == 22 ? "'facturado ' || rpvd_facturado || ', devuelto ' || rpvd_devuelto"
                               : tipo == 23 ? "'facturado ' || ocde_facturado || ', remisionado ' || ocde_remisionado"
                                            : "'ordenado ' || cprd_ordenado || ', remisionado ' || cprd_remisionado || "
                                              "', facturado ' || cprd_facturado";
        const compras::Tipo& k = compras::tipo(tipo);
        return db.scalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(L(columnas), L(k.detalle), L(k.linea)), {linea})
            .toString();
    }

    // ---- the invariants: each broken one as a line naming it with its figures
    QStringList invariantes() {
        QStringList rotos;
        std::map<int, std::vector<Documento>> docs;
        for (int t : compras::kTipos) docs[t] = documentos(t);
        std::map<std::pair<int, int>, const Documento*> por_id;
        for (auto& [t, v] : docs)
            for (const Documento& d : v) por_id[{t, d.id}] = &d;

        // Stock: what live documents received less what they returned, each unit received once.
        {
            Decimal esperado;
            for (const Documento& d : docs[21])
                if (d.vivo)
                    for (const Linea& l : d.lineas)
                        if (l.tipoori != 22) esperado = esperado + l.base;
            for (const Documento& d : docs[22])
                if (d.vivo)
                    for (const Linea& l : d.lineas)
                        if (l.tipoori != 21) esperado = esperado + l.base;
            for (const Documento& d : docs[24])
                if (d.vivo)
                    for (const Linea& l : d.lineas) esperado = esperado - l.base;
            const Decimal movido = existencia() - existencia_inicial;
            if (movido != esperado)
                rotos << QStringLiteral("existencia: el kardex de %1 movió %2, los documentos vivos recibieron menos "
                                        "devolvieron %3")
                             .arg(kArticulo, movido.toString(4), esperado.toString(4));
        }

        // Source lines: what live documents took of each, by type groups that share it.
        {
            // (source type, source id, source line) -> taken, per group of taking types
            std::map<std::tuple<int, int, int>, std::map<QString, Decimal>> tomado;
            for (int t : {21, 22, 23, 24})
                for (const Documento& d : docs[t]) {
                    if (!d.vivo) continue;
                    for (const Linea& l : d.lineas) {
                        if (!l.tipoori || !l.linori) continue;
                        QString grupo;
                        if (l.tipoori == 25) grupo = QStringLiteral("órdenes, remisiones y facturas");
                        else if (l.tipoori == 23) grupo = QStringLiteral("remisiones y facturas");
                        else if (l.tipoori == 22) grupo = QStringLiteral("facturas y devoluciones");
                        else if (l.tipoori == 21) grupo = t == 24 ? QStringLiteral("devoluciones") : QStringLiteral("remisiones");
                        else continue;
                        auto& g = tomado[{l.tipoori, l.idori, l.linori}][grupo];
                        g = g + l.base;
                    }
                }
            for (const auto& [clave, grupos] : tomado) {
                const auto [t, id, lin] = clave;
                Decimal tiene;
                bool existe = false;
                auto it = por_id.find({t, id});
                if (it != por_id.end())
                    for (const Linea& l : it->second->lineas)
                        if (l.id == lin) {
                            existe = true;
                            if (it->second->vivo) tiene = l.base;
                        }
                if (it == por_id.end()) continue;   // a source of the demo's own
                for (const auto& [grupo, cant] : grupos)
                    if (cant > tiene)
                        rotos << QStringLiteral("línea tomada de más: la línea %1 de %2 (tipo %3, %4) tiene %5; %6 vivas "
                                                "tomaron %7 (la línea dice %8)")
                                     .arg(lin)
                                     .arg(it->second->ref)
                                     .arg(t)
                                     .arg(!existe ? QStringLiteral("línea inexistente")
                                                  : it->second->vivo ? QStringLiteral("vivo") : QStringLiteral("anulado"),
                                          tiene.toString(4), grupo, cant.toString(4), tomado_segun_linea(t, lin));
            }
        }

        // Returns by article against their source, and by value.
        for (int t : {21, 22})
            for (const Documento& f : docs[t]) {
                std::map<QString, Decimal> tiene, devuelto;
                Decimal valor;
                int lineas = 0, devoluciones = 0;
                if (f.vivo)
                    for (const Linea& l : f.lineas) tiene[l.articulo] = tiene[l.articulo] + l.base;
                for (const Documento& d : docs[24]) {
                    if (!d.vivo || (t == 21 ? d.factid : d.remid) != f.id) continue;
                    valor = valor + d.total;
                    ++devoluciones;
                    for (const Linea& l : d.lineas) {
                        devuelto[l.articulo] = devuelto[l.articulo] + l.base;
                        ++lineas;
                    }
                }
                for (const auto& [art, cant] : devuelto)
                    if (cant > tiene[art])
                        rotos << QStringLiteral("devuelto de más: %1 (%2) tiene %3 de %4; sus devoluciones vivas devuelven %5")
                                     .arg(f.ref, f.vivo ? QStringLiteral("vivo") : QStringLiteral("anulado"),
                                          tiene[art].toString(4), art, cant.toString(4));
                // Rounding: a cent for each returned line (its discount and VAT rounded on
                // its own share) and one for each return (its footer).
                const Decimal holgura = Decimal(lineas + devoluciones) * D("0.01");
                const Decimal fuente = f.vivo ? f.total : Decimal();
                if (lineas && valor > fuente + holgura)
                    rotos << QStringLiteral("devolución de más valor: %1 (%2) vale %3; sus devoluciones vivas valen %4")
                                 .arg(f.ref, f.vivo ? QStringLiteral("vivo") : QStringLiteral("anulado"), cifra(fuente),
                                      cifra(valor));
            }

        // Goods received: deliveries linked through invoices and returns, every live one's
        // units all invoiced or returned, leave nothing in goods received.
        {
            std::set<std::pair<int, int>> vistos_;
            for (const Documento& r : docs[22]) {
                if (vistos_.count({22, r.id})) continue;
                // The deliveries, invoices and returns linked to this one.
                std::set<std::pair<int, int>> grupo{{22, r.id}};
                for (bool crece = true; crece;) {
                    crece = false;
                    auto agregue = [&](int t, int id) {
                        if (por_id.count({t, id}) && grupo.insert({t, id}).second) crece = true;
                    };
                    for (const Documento& f : docs[21])
                        for (const Linea& l : f.lineas)
                            if (l.tipoori == 22 && grupo.count({22, l.idori})) agregue(21, f.id);
                    for (const Documento& m : docs[22])
                        for (const Linea& l : m.lineas)
                            if (l.tipoori == 21 && grupo.count({21, l.idori})) agregue(22, m.id);
                    for (const Documento& f : docs[21])
                        if (grupo.count({21, f.id}))
                            for (const Linea& l : f.lineas)
                                if (l.tipoori == 22) agregue(22, l.idori);
                    for (const Documento& m : docs[22])
                        if (grupo.count({22, m.id}))
                            for (const Linea& l : m.lineas)
                                if (l.tipoori == 21) agregue(21, l.idori);
                    for (const Documento& d : docs[24])
                        if ((d.remid && grupo.count({22, d.remid})) || (d.factid && grupo.count({21, d.factid})))
                            agregue(24, d.id);
                }
                for (const auto& g : grupo)
                    if (g.first == 22) vistos_.insert(g);
                // Every live delivery of the group: each article's units invoiced by live
                // invoices, returned by live returns against it, or taken from an invoice.
                bool cerrado = true, alguna = false;
                QStringList nombres;
                for (const auto& [t, id] : grupo) {
                    const Documento& d = *por_id[{t, id}];
                    nombres << QStringLiteral("%1:%2%3").arg(t).arg(d.ref, d.vivo ? QString() : QStringLiteral("(anulado)"));
                    if (t != 22 || !d.vivo) continue;
                    alguna = true;
                    std::map<QString, Decimal> falta;
                    for (const Linea& l : d.lineas)
                        if (l.tipoori != 21) falta[l.articulo] = falta[l.articulo] + l.base;
                    for (const Documento& f : docs[21])
                        if (f.vivo)
                            for (const Linea& l : f.lineas)
                                if (l.tipoori == 22 && l.idori == d.id) falta[l.articulo] = falta[l.articulo] - l.base;
                    for (const Documento& v : docs[24])
                        if (v.vivo && v.remid == d.id)
                            for (const Linea& l : v.lineas) falta[l.articulo] = falta[l.articulo] - l.base;
                    for (const auto& [art, q] : falta)
                        if (q > Decimal()) cerrado = false;
                }
                if (!alguna || !cerrado) continue;
                // With no return among them and every invoice line taken from a delivery of
                // them, the discount and additional value posted are the deliveries' own, once.
                bool solo_remisiones = true;
                Decimal descuento, adicional;
                for (const auto& [t, id] : grupo) {
                    const Documento& d = *por_id[{t, id}];
                    if (t == 24) solo_remisiones = false;
                    for (const Linea& l : d.lineas)
                        if ((t == 21 && l.tipoori != 22) || (t == 22 && l.tipoori == 21)) solo_remisiones = false;
                    if (t == 22 && d.vivo) {
                        descuento = descuento - d.descuento;
                        adicional = adicional + d.adicional;
                    }
                }
                struct Esperado {
                    const char* cuenta;
                    Decimal valor;
                    bool siempre;
                };
                const Esperado esperados[] = {
                    {"recibido", Decimal(), true}, {"descuento", descuento, false}, {"adicional", adicional, false}};
                for (const Esperado& e : esperados) {
                    if (!e.siempre && !solo_remisiones) continue;
                    for (const Cuenta& c : kCuentas) {
                        if (QLatin1String(c.nombre) != QLatin1String(e.cuenta)) continue;
                        const Decimal local = saldo_documentos("comprobante_detalle", c.local, grupo);
                        const Decimal niif = saldo_documentos("comprobante_detalle_niif", c.niif, grupo);
                        if (local != e.valor || niif != e.valor)
                            rotos << QStringLiteral("%1 de remisiones cerradas: %2 todo facturado o devuelto; se espera %3; "
                                                    "%4 %5, %6 %7")
                                         .arg(L(e.cuenta), nombres.join(u' '), cifra(e.valor), L(c.local), cifra(local),
                                              L(c.niif), cifra(niif));
                    }
                }
            }
        }

        // Payable: what live invoices billed (less their withholdings) less what live
        // returns against invoices gave back.
        {
            Decimal esperado;
            for (const Documento& f : docs[21])
                if (f.vivo) esperado = esperado - f.neto;
            for (const Documento& d : docs[24])
                if (d.vivo && d.factid) esperado = esperado + d.neto;
            const Decimal local = saldo("comprobante_detalle", "22050501") - saldo_inicial[QStringLiteral("L:22050501")];
            const Decimal niif = saldo("comprobante_detalle_niif", "220505") - saldo_inicial[QStringLiteral("N:220505")];
            if (local != esperado || niif != esperado)
                rotos << QStringLiteral("proveedores: las facturas vivas menos lo devuelto de lo facturado dan %1; "
                                        "22050501 movió %2, 220505 movió %3")
                             .arg(cifra(esperado), cifra(local), cifra(niif));
        }

        // Both books: each balances, and every account pair moved alike.
        for (const char* libro : {"comprobante_detalle", "comprobante_detalle_niif"}) {
            const Decimal b = db.scalar(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1").arg(L(libro)))
                                  .toDecimal();
            if (!b.isZero()) rotos << QStringLiteral("libro descuadrado: %1 suma %2").arg(L(libro), cifra(b));
        }
        for (const Cuenta& c : kCuentas) {
            const Decimal local = saldo("comprobante_detalle", c.local) - saldo_inicial[QStringLiteral("L:") + L(c.local)];
            const Decimal niif = saldo("comprobante_detalle_niif", c.niif) - saldo_inicial[QStringLiteral("N:") + L(c.niif)];
            if (local != niif)
                rotos << QStringLiteral("libros distintos en %1: %2 movió %3, %4 movió %5")
                             .arg(L(c.nombre), L(c.local), cifra(local), L(c.niif), cifra(niif));
        }
        return rotos;
    }

    // ---- driving the windows

    // The script of one step: the answers queued by the step, anything else recorded and
    // answered as a user who says no (a modal window nobody queued is not shown).
    struct Paso {
        kit::dialogs::Script g;
        QStringList& vistos;
        explicit Paso(QStringList& v) : vistos(v) {
            vistos.clear();
            g.onUnscripted([&v](const QString& why) { v << QStringLiteral("(sin guion) ") + why; });
        }
        // What the step showed stays told when a window throws out of it.
        ~Paso() {
            if (std::uncaught_exceptions()) vistos = g.texts() + vistos;
        }
    };
    QString dialogos(const kit::dialogs::Script& g) {
        QStringList t = g.texts();
        t += vistos;
        return t.isEmpty() ? QString() : QStringLiteral(" [") + t.join(QStringLiteral(" | ")) + u']';
    }

    template <class W>
    static ds::Field& h(W* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    template <class W>
    static ds::Field& l(W* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }

    int ultimo_id(int tipo) {
        const compras::Tipo& k = compras::tipo(tipo);
        return db.scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(L(k.id), L(k.cabecera))).toInt();
    }
    QString ref(int tipo, int id) {
        const compras::Tipo& k = compras::tipo(tipo);
        return db.scalar(QStringLiteral("select pref_pre || %1 from %2 where %3 = ?").arg(L(k.numero), L(k.cabecera), L(k.id)),
                         {id})
            .toString();
    }
    QString numero(int tipo, int id) {
        const compras::Tipo& k = compras::tipo(tipo);
        return db.scalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(L(k.numero), L(k.cabecera), L(k.id)), {id})
            .toString();
    }
    // F2 on the window; the id it stored (0: none), its window closed.
    template <class W>
    int grabe(QPointer<W>& w, int tipo) {
        const int antes = ultimo_id(tipo);
        if (w) tecla(w->DBGridEh1, Qt::Key_F2);
        const int despues = ultimo_id(tipo);
        if (w) w->done(kit::Cancelled);
        return despues > antes ? despues : 0;
    }
    // Typed lines of the article at different costs.
    template <class W>
    QString escriba_lineas(W* w, const char* prefijo) {
        QStringList hechas;
        const int n = 1 + r(3);
        for (int i = 0; i < n; ++i) {
            const QString q = cantidad(), c = costo();
            w->CDetalle->append();
            w->CDetalle->field(QStringLiteral("%1_CODBAR").arg(L(prefijo))) = kArticulo;
            w->CDetalle->field(QStringLiteral("%1_CANT").arg(L(prefijo))) = q;
            w->CDetalle->field(QStringLiteral("%1_PRUNIT").arg(L(prefijo))) = c;
            if (w->CDetalle->tryPost()) hechas << q + u'@' + c;
            else {
                w->CDetalle->cancel();
                hechas << q + u'@' + c + QStringLiteral(" rechazada");
            }
        }
        return hechas.join(u',');
    }
    // The footer's discount percentage (now and then an amount instead) and additional
    // value, at random.
    template <class W>
    QString pie(W* w, const char* prefijo) {
        const QString dto = descuento(), adic = adicional();
        QString texto;
        if (moneda(5)) {
            const QString monto = moneda() ? QStringLiteral("10") : QStringLiteral("1000.01");
            h(w, qPrintable(QStringLiteral("%1_DTOMONTO").arg(L(prefijo)))) = monto;
            texto = QStringLiteral(" dto $%1").arg(monto);
        } else {
            if (dto != QLatin1String("0")) h(w, qPrintable(QStringLiteral("%1_DTOPORC").arg(L(prefijo)))) = dto;
            texto = QStringLiteral(" dto %1 %").arg(dto);
        }
        if (adic != QLatin1String("0")) h(w, qPrintable(QStringLiteral("%1_ADICIONAL").arg(L(prefijo)))) = adic;
        return texto + QStringLiteral(" adic %1").arg(adic);
    }
    // Fetched lines kept, cut to part of their quantity or deleted, at random (one kept at least).
    template <class W>
    QString recorte(W* w, const char* prefijo) {
        QStringList hecho;
        const QString cant = QStringLiteral("%1_CANT").arg(L(prefijo)), prunit = QStringLiteral("%1_PRUNIT").arg(L(prefijo));
        for (int i = w->CDetalle->rowCount() - 1; i >= 0; --i) {
            w->CDetalle->setRecNo(i);
            const Decimal q = w->CDetalle->field(cant).asDecimal();
            const QString c = w->CDetalle->field(prunit).asDecimal().toString(2);
            const int que = r(4);
            if (que == 1 && w->CDetalle->rowCount() > 1) {
                donde = QStringLiteral("línea borrada");
                w->CDetalle->remove();
                hecho.prepend(QStringLiteral("-%1@%2").arg(q.toString(0), c));
            } else if (que == 2 && q > Decimal(1)) {
                const int nueva = 1 + r(int(q.toInt64()) - 1);
                donde = QStringLiteral("cantidad cambiada");
                w->CDetalle->edit();
                w->CDetalle->field(cant) = nueva;
                const bool ok = w->CDetalle->tryPost();
                if (!ok) w->CDetalle->cancel();
                hecho.prepend(QStringLiteral("%1→%2@%3%4").arg(q.toString(0)).arg(nueva).arg(c, ok ? QString() : QStringLiteral(" rechazada")));
            } else {
                hecho.prepend(QStringLiteral("%1@%2").arg(q.toString(0), c));
            }
        }
        return hecho.join(u',');
    }

    // Live documents of the chain of `tipo` (deliveries approved when asked).
    std::vector<Documento> vivos(int tipo, bool aprobados = false) {
        std::vector<Documento> out;
        for (Documento& d : documentos(tipo))
            if (d.vivo && (!aprobados || d.aprobado)) out.push_back(d);
        return out;
    }
    template <class T>
    const T& uno_de(const std::vector<T>& v) { return v[size_t(r(int(v.size())))]; }

    // A document annulled from its search window, F3 and Yes; what it said.
    QString anule(int tipo, int id) {
        kit::dialogs::Script g;
        g.onUnscripted([this](const QString& why) { vistos << QStringLiteral("(sin guion) ") + why; });
        g.yes();
        QPointer<TMarcoBuscaCompra> w;
        switch (tipo) {
        case 21: w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscfactura)); break;
        case 22: w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscremision)); break;
        case 23: w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscpedido)); break;
        case 24: w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscdevolucion)); break;
        default: w = abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbusccotizaci)); break;
        }
        if (!w) return QStringLiteral("búsqueda no abierta");
        if (!w->resultado->locate(w->campo_id, fb::Value(id))) {
            w->done(kit::Cancelled);
            return QStringLiteral("no está en la búsqueda");
        }
        tecla(w->DBGridEh1, Qt::Key_F3);
        if (w) w->done(kit::Cancelled);
        const compras::Tipo& k = compras::tipo(tipo);
        const QString estado =
            db.scalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(L(k.anulado), L(k.cabecera), L(k.id)), {id}).toString();
        return (estado == QLatin1String("S") ? QStringLiteral("anulada") : QStringLiteral("no anulada")) + dialogos(g);
    }
    QString apruebe_remision(int id) {
        kit::dialogs::Script g;
        g.onUnscripted([this](const QString& why) { vistos << QStringLiteral("(sin guion) ") + why; });
        g.yes();
        auto w = abra(s, new Tfbuscremision);
        if (!w) return QStringLiteral("búsqueda no abierta");
        if (w->resultado->locate(w->campo_id, fb::Value(id))) w->BAprobar->click();
        if (w) w->done(kit::Cancelled);
        return db.scalar("select repr_aprobado from remision_proveedor where repr_id = ?", {id}).toString() == QLatin1String("S")
                   ? QStringLiteral("aprobada")
                   : QStringLiteral("no aprobada") + dialogos(g);
    }
    // While a window holds its source, the source annulled at random: the save that follows
    // must then store nothing.
    QString tal_vez_anule(int tipo, int id) {
        if (!moneda(8)) return {};
        return QStringLiteral(" / fuente %1 anulada con la ventana abierta: %2").arg(ref(tipo, id), anule(tipo, id));
    }

    // ---- the steps; each returns what it did
    QString cotizacion() {
        Paso p(vistos);
        auto w = abra(s, new Tfcoticomp);
        h(w.data(), "TERC_NIT") = kProveedor;
        const QString lineas = escriba_lineas(w.data(), "CPRD");
        const int id = grabe(w, 25);
        return QStringLiteral("cotización %1: %2").arg(id ? ref(25, id) : QStringLiteral("no grabada"), lineas) + dialogos(p.g);
    }
    QString orden() {
        const auto cotizaciones = vivos(25);
        Paso p(vistos);
        auto w = abra(s, new Tfordencomp);
        h(w.data(), "TERC_NIT") = kProveedor;
        QString que;
        int fuente = 0;
        if (!cotizaciones.empty() && moneda()) {
            const Documento& c = uno_de(cotizaciones);
            fuente = c.id;
            h(w.data(), "ORDC_COTIZACION") = c.ref;
            w->traiga_cotizacion();
            que = QStringLiteral("de cotización %1: %2").arg(c.ref, recorte(w.data(), "OCDE"));
            que += tal_vez_anule(25, fuente);
        } else {
            que = escriba_lineas(w.data(), "OCDE");
        }
        const int id = grabe(w, 23);
        QString aprobada;
        if (id && db.scalar("select ordc_aprobado from ordenes_compra where ordc_id = ?", {id}).toString() != QLatin1String("S"))
            aprobada = QStringLiteral(" (sin aprobar)");
        return QStringLiteral("orden %1%2 %3").arg(id ? ref(23, id) : QStringLiteral("no grabada"), aprobada, que) + dialogos(p.g);
    }
    QString remision() {
        const auto ordenes = vivos(23);
        const auto facturas = vivos(21);
        Paso p(vistos);
        auto w = abra(s, new Tfremiprov);
        h(w.data(), "TERC_NIT") = kProveedor;
        QString que;
        bool de_factura = false;
        const int modo = r(3);
        if (modo == 1 && !ordenes.empty()) {
            const Documento& o = uno_de(ordenes);
            p.g.modal([id = o.id](kit::Window* v) {
                auto* picker = qobject_cast<Tfdocxproveedor*>(v);
                if (!picker || !picker->CDocumentos->locate(QStringLiteral("ID"), fb::Value(id))) {
                    v->done(kit::Cancelled);
                    return;
                }
                picker->seleccione();
            });
            p.g.yes();   // every warehouse
            w->consolide(23);
            que = QStringLiteral("de orden %1: %2").arg(o.ref, recorte(w.data(), "RPVD"));
            que += tal_vez_anule(23, o.id);
        } else if (modo == 2 && !facturas.empty()) {
            de_factura = true;
            const Documento& f = uno_de(facturas);
            p.g.yes();   // every warehouse
            h(w.data(), "REPR_FACTURA") = f.ref;
            w->salga_referencia(21);
            que = QStringLiteral("de factura %1: %2").arg(f.ref, recorte(w.data(), "RPVD"));
            que += tal_vez_anule(21, f.id);
        } else {
            que = escriba_lineas(w.data(), "RPVD");
        }
        // A footer of its own on a delivery typed or taken from an order; one taken from an
        // invoice receives what the invoice billed already, footer included.
        if (w && !de_factura) que += pie(w.data(), "REPR");
        const int id = grabe(w, 22);
        return QStringLiteral("remisión %1 %2").arg(id ? ref(22, id) : QStringLiteral("no grabada"), que) + dialogos(p.g) +
               (id ? QStringLiteral(" → ") + apruebe_remision(id) : QString());
    }
    QString factura() {
        const auto ordenes = vivos(23);
        const auto remisiones = vivos(22, true);
        Paso p(vistos);
        auto w = abra(s, new Tffactcomp);
        h(w.data(), "TERC_NIT") = kProveedor;
        h(w.data(), "FACO_NUMPROV") = QStringLiteral("C%1-%2").arg(GetParam() % 1000).arg(++numprov);
        QString que;
        const int modo = r(4);
        if (modo == 1 && !ordenes.empty()) {
            const Documento& o = uno_de(ordenes);
            p.g.yes();   // every item of the order
            h(w.data(), "FACO_ORDEN") = o.ref;
            w->salga_referencia(23);
            que = QStringLiteral("de orden %1: %2").arg(o.ref, recorte(w.data(), "FCDE"));
            que += tal_vez_anule(23, o.id);
        } else if (modo == 2 && !remisiones.empty()) {
            const Documento& m = uno_de(remisiones);
            h(w.data(), "FACO_REMISION") = m.ref;
            w->salga_referencia(22);
            que = QStringLiteral("de remisión %1: %2").arg(m.ref, recorte(w.data(), "FCDE"));
            que += tal_vez_anule(22, m.id);
        } else if (modo == 3 && remisiones.size() >= 2) {
            // Two or three deliveries consolidated through the picker.
            std::vector<Documento> elegidas = remisiones;
            std::vector<Documento> marcadas;
            const int n = 2 + r(std::min<int>(2, int(elegidas.size()) - 1));
            for (int i = 0; i < n && !elegidas.empty(); ++i) {
                const size_t k = size_t(r(int(elegidas.size())));
                marcadas.push_back(elegidas[k]);
                elegidas.erase(elegidas.begin() + long(k));
            }
            std::vector<int> ids;
            QStringList refs;
            for (const Documento& m : marcadas) {
                ids.push_back(m.id);
                refs << m.ref;
            }
            p.g.modal([ids](kit::Window* v) {
                auto* picker = qobject_cast<Tfdocxproveedor*>(v);
                if (!picker) return;
                for (int id : ids)
                    if (picker->CDocumentos->locate(QStringLiteral("ID"), fb::Value(id)))
                        picker->DBGridEh1->markRow(picker->CDocumentos->recNo());
                picker->consolide();
            });
            p.g.yes();   // every warehouse
            fdm->tipo_documento = QStringLiteral("22");
            w->consolide_factura();
            que = QStringLiteral("consolidando %1: %2").arg(refs.join(u','), recorte(w.data(), "FCDE"));
            que += tal_vez_anule(22, marcadas.front().id);
        } else {
            // The lines first, then the footer over them (the operands of + may be worked
            // out in either order).
            que = escriba_lineas(w.data(), "FCDE");
            que += pie(w.data(), "FACO");
        }
        const int id = grabe(w, 21);
        return QStringLiteral("factura %1 %2").arg(id ? ref(21, id) : QStringLiteral("no grabada"), que) + dialogos(p.g);
    }
    QString devolucion() {
        const auto facturas = vivos(21);
        const auto remisiones = vivos(22);
        const bool de_factura = remisiones.empty() || (!facturas.empty() && moneda());
        if (de_factura && facturas.empty()) return {};
        const Documento& f = de_factura ? uno_de(facturas) : uno_de(remisiones);
        Paso p(vistos);
        auto w = abra(s, new Tfdevolcomp);
        h(w.data(), "TERC_NIT") = kProveedor;
        QString que;
        if (moneda()) {
            p.g.yes().yes();   // every line, of every warehouse
            donde = QStringLiteral("fuente tecleada");
            h(w.data(), de_factura ? "DVCO_FACTURA" : "DVCO_REMISION") = f.ref;
            que = QStringLiteral("entera: ") + recorte(w.data(), "DVCD");
        } else {
            p.g.no();
            h(w.data(), de_factura ? "DVCO_FACTURA" : "DVCO_REMISION") = f.ref;
            QStringList hechas;
            const int n = 1 + r(2);
            for (int i = 0; i < n; ++i) {
                const QString q = QString::number(1 + r(8));
                w->CDetalle->append();
                l(w.data(), "DVCD_CODBAR") = kArticulo;
                l(w.data(), "DVCD_CANT") = q;
                const QString c = l(w.data(), "DVCD_PRUNIT").asDecimal().toString(2);
                const QString puesta = l(w.data(), "DVCD_CANT").asDecimal().toString(0);
                if (w->CDetalle->tryPost()) hechas << puesta + u'@' + c + (puesta != q ? QStringLiteral(" (pedidas ") + q + u')' : QString());
                else {
                    w->CDetalle->cancel();
                    hechas << q + QStringLiteral(" rechazada");
                }
            }
            que = QStringLiteral("tecleada: ") + hechas.join(u',');
        }
        que += tal_vez_anule(de_factura ? 21 : 22, f.id);
        const int id = grabe(w, 24);
        return QStringLiteral("devolución %1 de %2 %3 %4")
                   .arg(id ? ref(24, id) : QStringLiteral("no grabada"),
                        de_factura ? QStringLiteral("factura") : QStringLiteral("remisión"), f.ref, que) +
               dialogos(p.g);
    }
    QString anulacion() {
        std::vector<Documento> todos;
        for (int t : {21, 22, 23, 24, 25})
            for (const Documento& d : vivos(t)) todos.push_back(d);
        if (todos.empty()) return {};
        const Documento& d = uno_de(todos);
        vistos.clear();
        return QStringLiteral("anular %1 (tipo %2): %3").arg(d.ref).arg(d.tipo).arg(anule(d.tipo, d.id));
    }
};

TEST_P(CadenaTest, EveryStepKeepsStockSourcesReturnsAndBooksInStep) {
    azar.seed(GetParam());
    const int n = pasos_por_semilla();
    // VELMORA_CADENA_SEGUIR: the chain goes on past a broken invariant (to see what else breaks).
    const bool seguir = std::getenv("VELMORA_CADENA_SEGUIR") != nullptr;
    QStringList antes, informe;
    for (int i = 1; i <= n; ++i) {
        QString hecho;
        int clase = 0;
        donde.clear();
        try {
            while (hecho.isEmpty()) {
                switch (clase = r(10)) {
                case 0: hecho = cotizacion(); break;
                case 1: case 2: hecho = orden(); break;
                case 3: case 4: hecho = remision(); break;
                case 5: case 6: hecho = factura(); break;
                case 7: case 8: hecho = devolucion(); break;
                default: hecho = anulacion(); break;
                }
            }
        } catch (const std::exception& e) {
            // A window that threw out of a rule: told with the step, the chain goes on.
            hecho = QStringLiteral("(clase %1) interrumpido en %2 por \"%3\"").arg(clase).arg(donde, QString::fromUtf8(e.what()));
            if (!vistos.isEmpty()) hecho += QStringLiteral(" [") + vistos.join(QStringLiteral(" | ")) + u']';
            for (kit::Window* w : s.principal->workspace()->children()) w->done(kit::Cancelled);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        pasos << QStringLiteral("%1. %2").arg(i).arg(hecho);
        if (std::getenv("VELMORA_CADENA_DETALLE")) std::cout << pasos.last().toStdString() << std::endl;
        const QStringList rotos = invariantes();
        if (!rotos.isEmpty() && seguir) {
            // Told once for each invariant that breaks anew, the chain going on.
            // An invariant of one document or line is known by what it names; the others by
            // their name alone.
            const auto clave = [](const QString& r) {
                const QString nombre = r.section(u':', 0, 0);
                return nombre.startsWith(QStringLiteral("existencia")) || nombre.startsWith(QStringLiteral("proveedores")) ||
                               nombre.startsWith(QStringLiteral("libro"))
                           ? nombre
                           : r.section(u';', 0, 0);
            };
            QStringList nuevos;
            for (const QString& r : rotos)
                if (!antes.contains(clave(r))) nuevos << r;
            antes.clear();
            for (const QString& r : rotos) antes << clave(r);
            if (!nuevos.isEmpty()) {
                informe << QStringLiteral("tras el paso %1: %2").arg(i).arg(nuevos.join(QStringLiteral("\n    ")));
                std::cout << "semilla " << GetParam() << " " << informe.last().toStdString() << std::endl;
            }
            continue;
        }
        antes.clear();
        if (!rotos.isEmpty()) {
            ADD_FAILURE() << "semilla " << GetParam() << ", paso " << i << "\n"
                          << pasos.join(u'\n').toStdString() << "\n--- invariantes rotas tras el paso " << i << ":\n"
                          << rotos.join(u'\n').toStdString()
                          << "\nrepetir: VELMORA_CADENA_SEMILLA=" << GetParam()
                          << " purchasing_chain_tests --gtest_filter='*EveryStep*'";
            return;
        }
    }
    if (!informe.isEmpty())
        ADD_FAILURE() << "semilla " << GetParam() << "\n" << pasos.join(u'\n').toStdString() << "\n--- invariantes rotas:\n"
                      << informe.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Semillas, CadenaTest, ::testing::ValuesIn(semillas()));

} // namespace
