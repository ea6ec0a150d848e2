// A seeded random chain of purchase documents on the shipped demo company, each step through
// the windows' own code: quotations and orders with one article on several lines at
// different costs (a second article now and then), in units or in boxes of 12, small or at
// an importer's sizes (thousands of units, hundreds of millions a line); deliveries typed or
// taken from an order or an invoice; invoices typed or taken from an order, a delivery or
// several deliveries consolidated, and the lines of an annulled invoice invoiced again;
// returns against an invoice or a delivery, whole or typed by article (mostly more than one
// source line has left); footer discounts, additional and extra values; annulments from the
// search windows, some while another window holds the source. Each seed runs under one of
// the four combinations of "AFECTAR INVENTARIO CON LA FACTURA" and "HACER DEVOLUCIONES SOBRE
// REMISIONES" (seeds 1 to 4 cover them). Now and then a save's posting does not run with it:
// the program ends between the save and its voucher (the owed posting left as a killed
// program leaves it), or one book's payable account is missing from the interfaces for that
// save (put back at once). Some steps later, with other steps and annulments between, the
// chain posts them as a user would: "F11:Contabilidad" in the consultation of a document
// whose book failed, then the start-up step of the next start of the program; an annulled
// one must stay unposted whatever is pressed.
//
// After every step the database is read back and checked, each expected figure worked out
// from the stored documents alone (which source line each returned unit went back to, and
// what each document billed of a delivery's footer, as stored at its save):
//   - stock, exactly: each unit of a chain of deliveries, invoices and returns received once
//     (by the invoice or the delivery not taken from the other with the setting "SI", by
//     the delivery alone with "NO"); a return takes out what it gives back less the units
//     that never came in: those of an invoice line that moved no stock beyond what its
//     deliveries received, which the returns naming that invoice alone give back first, as
//     a credit; no chain returns more than it bought;
//   - no source line is taken past its quantity across document types (an annulled source
//     holds nothing); no source gives back by returns more of an article than it holds (a
//     delivery less what was invoiced of it); no return is worth more than its source; each
//     live return line spread whole over its sources' lines of its article, none past what
//     a line holds;
//   - goods received of deliveries whose units are all invoiced or returned is zero; what
//     each invoice or return takes of a delivery in goods received is its lines' share of
//     the delivery's inventory and VAT (within the cents their rounding moves) and, to the
//     cent, what it billed of the footer's discount, additional and extra values; each of
//     those is billed once over a delivery's live documents, to the cent once the delivery
//     is all invoiced or returned, never more before; an invoice of deliveries bills in its
//     footer what it stored it billed of them; a chain's vouchers post each footer value to
//     the cent;
//   - the payable of a chain is what its invoices billed less what its returns gave back of
//     billed goods: a return naming a delivery made from an invoice names that invoice too;
//   - every live document is posted exactly once in each book and nothing of it is owed (a
//     delivery made from invoices posts nothing); an annulled one has no live voucher and
//     no owed posting;
//   - each chain moves both books alike, each book balances, and no voucher outside the
//     chain's documents moves the accounts looked at;
//   - a typed return line within what its source holds of the article (the return's other
//     lines counted) is taken, and the return saved.
// While a posting the chain held back is pending, the figures of its chain that depend on it
// (goods received and shares, footers, payable, the books' agreement) wait for it. A
// document left with one book's voucher alone after the chain held that book back and
// posted again breaks "libro nunca contabilizado"; that book's figures of its chain are not
// compared from then on (they lack its part), the other book's are, and the chain goes on
// past it, to tell the rest.
// A failure prints the seed, the steps so far and the invariant with its figures. The suite
// runs seeds 1 to 8; VELMORA_CADENA_SEMILLA=<seed> runs that one alone (bench/cadena runs
// seed after seed), VELMORA_CADENA_PASOS the number of steps (60 unless set),
// VELMORA_CADENA_SEGUIR goes on past a broken invariant, VELMORA_CADENA_DETALLE prints the
// steps as they run.

#include "purchase_fixture.h"
#include "sesion.h"

#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "purchasing/busccotizaci.h"
#include "purchasing/buscdevolucion.h"
#include "purchasing/buscfactura.h"
#include "purchasing/buscpedido.h"
#include "purchasing/buscremision.h"
#include "purchasing/consulta_compra.h"
#include "purchasing/coticomp.h"
#include "purchasing/devolcomp.h"
#include "purchasing/docxproveedor.h"
#include "purchasing/factcomp.h"
#include "purchasing/ordencomp.h"
#include "purchasing/remiprov.h"
#include "shell/contabilizacion.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <array>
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
const QString kOtro = QStringLiteral("1002");
const QString kCaja = QStringLiteral("CAJA12");   // a box of 12 of either article
// The invariant a document breaks when a book whose posting failed at its save is never
// posted afterwards (its voucher holds the other book alone, nothing owed); told apart from
// the others, and the chain goes on past it (see the steps' loop).
const QString kLibroNunca = QStringLiteral("libro nunca contabilizado");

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

using Clave = std::pair<int, int>;   // (type, id) of a document

struct Linea {
    int id = 0;                  // the line's row key
    Decimal base;                // quantity in base units
    Decimal total, iva;          // its amount with VAT, before the footer; its VAT
    QString articulo;
    int tipoori = 0, idori = 0, linori = 0;   // its source line (a return's: its header's source)
};
struct Documento {
    int tipo = 0, id = 0;
    QString ref;                 // series and number, as typed into a reference box
    bool vivo = true;
    bool aprobado = true;
    Decimal total, neto;         // total; total less withholdings (invoices, returns)
    Decimal descuento, adicional, extra;   // the footer of a delivery, an invoice or a return
    Decimal iva;                 // a delivery's VAT, its footer's included
    int factid = 0, remid = 0;   // a return's source
    std::vector<Linea> lineas;
    // A delivery made from invoices: the invoices received and billed its goods.
    bool de_facturas() const {
        return tipo == 22 && !lineas.empty() &&
               std::all_of(lineas.begin(), lineas.end(), [](const Linea& l) { return l.tipoori == 21; });
    }
};

// Account pairs of the demo's purchase interfaces: local, NIIF. The extra value gets an
// account of its own in SetUp, so that the three footer values are told apart.
struct Cuenta {
    const char *nombre, *local, *niif;
};
const Cuenta kCuentas[] = {
    {"inventario", "14350501", "143505"},  {"IVA", "24080501", "240805"},        {"proveedores", "22050501", "220505"},
    {"recibido", "23359501", "233595"},    {"descuento", "42104001", "421040"},  {"adicional", "51355001", "513550"},
    {"extra", "51359501", "513595"},       {"retefuente", "23654001", "236540"}, {"reteIVA", "23670501", "236705"},
    {"reteICA", "23680501", "236805"},
};
const Cuenta& cuenta(const char* nombre) {
    for (const Cuenta& c : kCuentas)
        if (QLatin1String(c.nombre) == QLatin1String(nombre)) return c;
    throw std::logic_error(nombre);
}

// Deliveries, invoices and returns joined by what they take from each other.
struct Cadenas {
    std::map<Clave, Clave> padre;
    Clave raiz(Clave k) {
        while (padre.at(k) != k) k = padre[k] = padre[padre[k]];
        return k;
    }
    void una(Clave a, Clave b) {
        if (!padre.count(a) || !padre.count(b)) return;   // a source of the demo's own
        padre[raiz(a)] = raiz(b);
    }
    std::map<Clave, std::vector<Clave>> grupos() {
        std::map<Clave, std::vector<Clave>> g;
        for (const auto& [k, p] : padre) g[raiz(k)].push_back(k);
        return g;
    }
};

// How a save's posting is left: with its save, or held back as the chain chose.
enum class Contable { Normal, Debida, SinLocal, SinNiif };

struct CadenaTest : WindowTest, ::testing::WithParamInterface<unsigned> {
    CadenaTest() : WindowTest(QString::fromLatin1(testsupport::kCompanyTemplate)) {}
    fb::Database& db = s.dm->Velmora;
    std::mt19937 azar;
    QStringList pasos;       // what each step did, for the failure's report
    QStringList vistos;      // boxes and windows of the current step
    QStringList rotos_paso;  // what a step saw a window refuse wrongly, told with the invariants
    std::map<int, int> base_id;                 // highest id of each type before the chain
    std::map<QString, Decimal> saldo_inicial;   // "book:account" before the chain
    std::map<QString, Decimal> existencia_inicial;
    int numprov = 0;
    int paso = 0;
    QString donde;   // the call a step is in, told when a window throws out of it
    bool factura_mueve = true;     // "AFECTAR INVENTARIO CON LA FACTURA" "SI"
    bool sobre_remisiones = true;  // "HACER DEVOLUCIONES SOBRE REMISIONES" "SI"
    // Postings the chain held back, and the step at which it posts them again.
    std::map<Clave, Contable> pendientes;
    std::map<Clave, Contable> retenidas;   // every posting the chain held back, and how
    int reparar_en = 0;
    std::set<int> refacturadas;   // annulled invoices whose lines were invoiced again

    void SetUp() override {
        WindowTest::SetUp();
        db.exec("update compromisos_prov set copr_cumplido = 'S'");   // no commitments search opens
        // The four combinations of the two settings, one per seed modulo 4.
        factura_mueve = GetParam() % 2 == 0;
        sobre_remisiones = GetParam() % 4 < 2;
        ajuste("COMPRAS", "FACTURAS", "AFECTAR INVENTARIO CON LA FACTURA", factura_mueve ? L("SI") : L("NO"));
        ajuste("COMPRAS", "DEVOLUCIONES", "HACER DEVOLUCIONES SOBRE REMISIONES", sobre_remisiones ? L("SI") : L("NO"));
        ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "NO");
        ajuste("COMPRAS", "DOCUMENTOS", "ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR DOCUMENTOS", "NO");
        // Boxes of 12 of both articles, bought as the units are.
        for (const QString& a : {kArticulo, kOtro})
            db.exec("update or insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, "
                    "unar_compra, unar_venta, unar_ptovta) values (?, ?, 12, 12, 'S', 'S', 'S', 'N') "
                    "matching (arti_cod, unar_unidad)",
                    {a, kCaja});
        // The extra value to an account of its own in both books (the demo posts it with
        // the additional value).
        db.exec("update or insert into cuentas_niif (cuen_cod, cuen_nom, cuen_tercero) values ('513595', "
                "'Otros servicios', 'S') matching (cuen_cod)");
        db.exec("update or insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_eqniif) values ('51359501', "
                "'Otros servicios', 'S', '513595') matching (cuen_cod)");
        db.exec("update interfaz_compras set inco_ctaextra = '51359501' where tido_cod in (21, 22, 24)");
        db.exec("update interfaz_compras_niif set inco_ctaextra = '513595' where inco_id in (select inco_id from "
                "interfaz_compras where tido_cod in (21, 22, 24))");
        for (int t : compras::kTipos) {
            const compras::Tipo& k = compras::tipo(t);
            base_id[t] = db.scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(L(k.id), L(k.cabecera))).toInt();
        }
        for (const Cuenta& c : kCuentas) {
            saldo_inicial[QStringLiteral("L:") + L(c.local)] = saldo("comprobante_detalle", c.local);
            saldo_inicial[QStringLiteral("N:") + L(c.niif)] = saldo("comprobante_detalle_niif", c.niif);
        }
        for (const QString& a : {kArticulo, kOtro}) existencia_inicial[a] = existencia(a);
    }
    void TearDown() override {
        contabilizacion::tras_comprobante = nullptr;
        WindowTest::TearDown();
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
    Decimal existencia(const QString& articulo) {
        return db.scalar("select coalesce(sum(mvar_cant), 0) from movimiento_articulo where arti_cod = ?", {articulo})
            .toDecimal();
    }

    // ---- random choices (modulo of the engine's output: the same on every library)
    int r(int n) { return n <= 1 ? 0 : int(azar() % unsigned(n)); }
    bool moneda(int de_cada = 2) { return r(de_cada) == 0; }
    QString costo() {
        static const char* kCostos[] = {"100", "120", "3252.30", "980", "1200000", "25000", "333.33"};
        return L(kCostos[r(7)]);
    }
    // An importer's line: thousands of units at costs that make it hundreds of millions.
    QString costo_grande() {
        static const char* kCostos[] = {"98765.43", "45210.77", "250000", "61803.39"};
        return L(kCostos[r(4)]);
    }
    QString cantidad() { return QString::number(1 + r(12)); }
    QString descuento() {
        static const char* k[] = {"0", "0", "2", "4", "10"};
        return L(k[r(5)]);
    }
    QString adicional() {
        static const char* k[] = {"0", "0", "100", "999.99", "10000000", "25000000"};
        return L(k[r(6)]);
    }
    QString extra() {
        static const char* k[] = {"0", "0", "0", "30", "2500.50", "3000000"};
        return L(k[r(6)]);
    }

    // ---- the documents of the chain, read from the database
    std::vector<Documento> documentos(int tipo) {
        const compras::Tipo& k = compras::tipo(tipo);
        const QString p = L(k.id).section(u'_', 0, 0);
        QString extra = QStringLiteral("0, 0, 'S', cast(0 as numeric(15,2)), 0, 0, 0, 0");
        if (tipo == 21)
            extra = QStringLiteral("0, 0, 'S', h.faco_total - coalesce(h.faco_rtftemonto, 0) - coalesce(h.faco_rtivamonto, 0) "
                                   "- coalesce(h.faco_rticamonto, 0) - coalesce(h.faco_rtcreem, 0), "
                                   "coalesce(h.faco_dtomonto, 0), coalesce(h.faco_adicional, 0), coalesce(h.faco_extra, 0), 0");
        else if (tipo == 24)
            extra = QStringLiteral("coalesce(h.dvco_factid, 0), coalesce(h.dvco_remid, 0), 'S', h.dvco_total - "
                                   "coalesce(h.dvco_rtftemonto, 0) - coalesce(h.dvco_rtivamonto, 0) - "
                                   "coalesce(h.dvco_rticamonto, 0) - coalesce(h.dvco_rtcreem, 0), "
                                   "coalesce(h.dvco_dtomonto, 0), coalesce(h.dvco_adicional, 0), coalesce(h.dvco_extra, 0), 0");
        else if (tipo == 22)
            extra = QStringLiteral("0, 0, h.repr_aprobado, cast(0 as numeric(15,2)), coalesce(h.repr_dtomonto, 0), "
                                   "coalesce(h.repr_adicional, 0), coalesce(h.repr_extra, 0), coalesce(h.repr_ivamonto, 0)");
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
            d.extra = f[10].toDecimal();
            d.iva = f[11].toDecimal();
            const QString c = L(k.col);
            // Quotations take from nothing; a return line names only its source line.
            const QString origen = tipo == 25   ? QStringLiteral("0, 0, 0")
                                   : tipo == 24 ? QStringLiteral("0, 0, coalesce(%1_linori, 0)").arg(c)
                                                : QStringLiteral("coalesce(%1_tipoori, 0), coalesce(%1_idori, 0), "
                                                                 "coalesce(%1_linori, 0)")
                                                      .arg(c);
            for (const auto& l : filas(QStringLiteral("select %1, arti_cod, cant_base(%2_cant, %2_factor), %3, "
                                                      "coalesce(%2_total, 0), coalesce(%2_ivamonto, 0) from %4 where %5 = ? order by %2_item, %1")
                                           .arg(L(k.linea), c, origen, L(k.detalle), L(k.id)),
                                       {d.id})) {
                Linea li;
                li.id = l[0].toInt();
                li.articulo = l[1].toString();
                li.base = l[2].toDecimal();
                li.tipoori = l[3].toInt();
                li.idori = l[4].toInt();
                li.linori = l[5].toInt();
                li.total = l[6].toDecimal();
                li.iva = l[7].toDecimal();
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

    // The chains of deliveries, invoices and returns, each document in one.
    static std::map<Clave, std::vector<Clave>> cadenas(std::map<int, std::vector<Documento>>& docs) {
        Cadenas c;
        for (int t : {21, 22, 24})
            for (const Documento& d : docs[t]) c.padre[{t, d.id}] = {t, d.id};
        for (const Documento& f : docs[21])
            for (const Linea& l : f.lineas)
                if (l.tipoori == 22) c.una({21, f.id}, {22, l.idori});
        for (const Documento& m : docs[22])
            for (const Linea& l : m.lineas)
                if (l.tipoori == 21) c.una({22, m.id}, {21, l.idori});
        for (const Documento& d : docs[24]) {
            if (d.factid) c.una({24, d.id}, {21, d.factid});
            if (d.remid) c.una({24, d.id}, {22, d.remid});
        }
        return c.grupos();
    }


    // The vouchers' lines of the chain's documents summed per document and account, in one
    // book (a reversing voucher counted with the document of the voucher it reverses).
    using Saldos = std::map<Clave, std::map<QString, Decimal>>;
    Saldos saldos_por_documento(const char* detalle) {
        Saldos s;
        for (const auto& f : filas(QStringLiteral("select t, i, c, sum(v) from (select iif(coalesce(e.enco_tiporef, 0) <> 0, "
                                                  "e.enco_tiporef, x.enco_tiporef) t, iif(coalesce(e.enco_tiporef, 0) <> 0, "
                                                  "e.enco_idref, x.enco_idref) i, d.cuen_cod c, d.code_debito - d.code_credito v "
                                                  "from %1 d join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                                  "left join comprobante_encabezado x on x.enco_consec = e.enco_revierte) "
                                                  "group by t, i, c")
                                       .arg(L(detalle)))) {
            const Clave k{f[0].toInt(), f[1].toInt()};
            const auto b = base_id.find(k.first);
            if (b == base_id.end() || k.second <= b->second) continue;   // the demo's own documents
            s[k][f[2].toString()] += f[3].toDecimal();
        }
        return s;
    }

    // ---- the invariants: each broken one as a line naming it with its figures
    QStringList invariantes() {
        QStringList rotos = std::exchange(rotos_paso, {});
        std::map<int, std::vector<Documento>> docs;
        for (int t : compras::kTipos) docs[t] = documentos(t);
        std::map<Clave, const Documento*> por_id;
        std::map<std::pair<int, int>, std::pair<const Documento*, const Linea*>> linea_de;   // (type, line key)
        for (auto& [t, v] : docs)
            for (const Documento& d : v) {
                por_id[{t, d.id}] = &d;
                for (const Linea& l : d.lineas) linea_de[{t, l.id}] = {&d, &l};
            }
        const std::map<Clave, std::vector<Clave>> grupos = cadenas(docs);
        std::map<Clave, Clave> cadena_de;
        for (const auto& [raiz, grupo] : grupos)
            for (const Clave& k : grupo) cadena_de[k] = raiz;
        const auto nombres = [&](const std::vector<Clave>& grupo) {
            QStringList n;
            for (const auto& [t, id] : grupo) {
                const Documento& d = *por_id.at({t, id});
                n << QStringLiteral("%1:%2%3").arg(t).arg(d.ref, d.vivo ? QString() : QStringLiteral("(anulado)"));
            }
            return n.join(u' ');
        };
        const auto refde = [&](const Clave& k) {
            const auto it = por_id.find(k);
            return it == por_id.end() ? QStringLiteral("%1 (tipo %2)").arg(k.second).arg(k.first)
                                      : QStringLiteral("%1 (tipo %2%3)").arg(it->second->ref).arg(k.first).arg(
                                            it->second->vivo ? QString() : QStringLiteral(", anulado"));
        };
        // Each book's vouchers by document, and the balance of an account over some of them.
        const Saldos libro[2] = {saldos_por_documento("comprobante_detalle"), saldos_por_documento("comprobante_detalle_niif")};
        const auto en_libro = [&](int b, const Cuenta& c, const std::vector<Clave>& de) {
            Decimal total;
            const QString cuenta = L(b ? c.niif : c.local);
            for (const Clave& k : de) {
                const auto it = libro[b].find(k);
                if (it == libro[b].end()) continue;
                const auto s = it->second.find(cuenta);
                if (s != it->second.end()) total += s->second;
            }
            return total;
        };
        static const char* const kLibro[2] = {"local", "NIIF"};
        const auto cuenta_de = [](int b, const Cuenta& c) { return L(b ? c.niif : c.local); };

        // Postings: every live document posted once in each book (a delivery made from
        // invoices posts nothing) and nothing of it owed; an annulled one with no live
        // voucher and nothing owed. A posting the chain held back is only looked at once it
        // is posted again. A document the chain saved while one book's payable account was
        // missing, left after that with a voucher in the other book alone and nothing owed,
        // is told apart ("libro nunca contabilizado"): the figures of the book it lacks are
        // then not compared in its chain (they miss its part), the other book's are.
        std::set<Clave> sin_libro[2];   // documents that lack the voucher of book 0 or 1 so
        for (int t : {21, 22, 24}) {
            const compras::Tipo& k = compras::tipo(t);
            const QString vivos_en = QStringLiteral(
                "(select count(*) from comprobante_encabezado e where e.enco_tiporef = %1 and e.enco_idref = h.%2 and "
                "coalesce(e.enco_anulado, 'N') <> 'S' and exists (select 1 from %3 x where x.enco_consec = e.enco_consec))");
            for (const auto& f : filas(QStringLiteral("select h.%1, %2, %3, (select count(*) from contabilizacion_debida o "
                                                      "where o.codb_tipodoc = %4 and o.codb_iddoc = h.%1) from %5 h "
                                                      "where h.%1 > ?")
                                           .arg(L(k.id), vivos_en.arg(t).arg(L(k.id), L("comprobante_detalle")),
                                                vivos_en.arg(t).arg(L(k.id), L("comprobante_detalle_niif")))
                                           .arg(t)
                                           .arg(L(k.cabecera)),
                                       {base_id[t]})) {
                const Documento& d = *por_id.at({t, f[0].toInt()});
                const int local = f[1].toInt(), niif = f[2].toInt(), debida = f[3].toInt();
                QString falla;
                if (!d.vivo) {
                    if (local || niif || debida) falla = QStringLiteral("anulado");
                } else if (pendientes.count({t, d.id})) {
                    if (local > 1 || niif > 1) falla = QStringLiteral("con su contabilización pendiente");
                } else {
                    const int e = d.de_facturas() ? 0 : 1;
                    const auto r = retenidas.find({t, d.id});
                    const bool un_libro = e == 1 && debida == 0 && local + niif == 1 && r != retenidas.end() &&
                                          r->second == (local ? Contable::SinNiif : Contable::SinLocal);
                    if (un_libro) {
                        sin_libro[local ? 1 : 0].insert({t, d.id});
                        rotos << QStringLiteral("%1: %2 (tipo %3), grabado sin la cuenta %4 de CXP en la interfaz, tiene "
                                                "%5 comprobantes vivos en el libro local, %6 en NIIF y %7 contabilizaciones "
                                                "debidas tras F11 y el inicio del programa")
                                     .arg(kLibroNunca, d.ref)
                                     .arg(t)
                                     .arg(local ? QStringLiteral("NIIF") : QStringLiteral("local"))
                                     .arg(local)
                                     .arg(niif)
                                     .arg(debida);
                        continue;
                    }
                    if (local != e || niif != e || debida != 0)
                        falla = e ? QStringLiteral("vivo") : QStringLiteral("vivo, tomado de facturas");
                }
                if (!falla.isEmpty())
                    rotos << QStringLiteral("contabilización: %1 (tipo %2, %3) tiene %4 comprobantes vivos en el libro "
                                                "local, %5 en NIIF y %6 contabilizaciones debidas")
                                 .arg(d.ref)
                                 .arg(t)
                                 .arg(falla)
                                 .arg(local)
                                 .arg(niif)
                                 .arg(debida);
            }
        }
        // Books whose figures a chain's checks compare: none while a posting the chain held
        // back waits there, not the book one of its documents lacks.
        std::map<Clave, std::array<bool, 2>> sano;
        for (const auto& [raiz, grupo] : grupos) {
            bool espera = false;
            std::array<bool, 2> s{true, true};
            for (const Clave& k : grupo) {
                if (pendientes.count(k) && por_id.at(k)->vivo) espera = true;
                for (int b = 0; b < 2; ++b)
                    if (sin_libro[b].count(k)) s[b] = false;
            }
            sano[raiz] = espera ? std::array<bool, 2>{false, false} : s;
        }

        // What each live return line gives back of each source line (DEVUELTO_LINEA), read
        // back and checked: only live returns, each return line spread whole over the lines of
        // its article of each source it names, no source line given back more than it holds
        // (a delivery line less what invoices took of it). The stock below rests on it.
        std::map<int, Decimal> sola;   // invoice line -> units returns naming that invoice alone give back of it
        {
            std::map<std::pair<int, int>, Decimal> en_linea;                // (type, source line)
            std::map<std::tuple<int, int, int>, Decimal> de_detalle;      // (type, source, return line)
            for (const auto& f : filas("select deli_tipo, deli_fuente, deli_linea, dvco_id, dvcd_id, deli_cant from "
                                       "devuelto_linea where dvco_id > ?",
                                       {base_id[24]})) {
                const int tipo = f[0].toInt(), fuente = f[1].toInt(), linea = f[2].toInt(), dev = f[3].toInt(),
                          det = f[4].toInt();
                const Decimal cant = f[5].toDecimal();
                const auto d = por_id.find({24, dev});
                const auto s = linea_de.find({tipo, linea});
                const auto v = linea_de.find({24, det});
                QString mal;
                if (d == por_id.end() || !d->second->vivo) mal = QStringLiteral("de una devolución anulada");
                else if (s == linea_de.end() || s->second.first->id != fuente) mal = QStringLiteral("a una línea que no es de la fuente");
                else if (v == linea_de.end() || v->second.first->id != dev) mal = QStringLiteral("de una línea que no es de la devolución");
                else if (v->second.second->articulo != s->second.second->articulo) mal = QStringLiteral("a una línea de otro artículo");
                else if ((tipo == 21 ? d->second->factid : d->second->remid) != fuente) mal = QStringLiteral("a una fuente que no nombra");
                if (!mal.isEmpty()) {
                    rotos << QStringLiteral("reparto de devolución: la línea %1 de la devolución %2 devuelve %3 %4 (línea %5 de "
                                            "%6 tipo %7)")
                                 .arg(det)
                                 .arg(refde({24, dev}), cant.toString(4), mal)
                                 .arg(linea)
                                 .arg(fuente)
                                 .arg(tipo);
                    continue;
                }
                en_linea[{tipo, linea}] += cant;
                de_detalle[{tipo, fuente, det}] += cant;
                if (tipo == 21 && d->second->remid == 0) sola[linea] += cant;
            }
            for (const auto& [clave, cant] : en_linea) {
                const auto [doc, lin] = linea_de.at(clave);
                Decimal tiene = doc->vivo ? lin->base : Decimal();
                if (clave.first == 22)
                    for (const Documento& g : docs[21])
                        if (g.vivo)
                            for (const Linea& l : g.lineas)
                                if (l.tipoori == 22 && l.linori == lin->id) tiene -= l.base;
                if (cant > tiene)
                    rotos << QStringLiteral("reparto de devolución: la línea %1 de %2 tiene %3 para devolver; las "
                                            "devoluciones vivas le devuelven %4")
                                 .arg(lin->id)
                                 .arg(refde({clave.first, doc->id}), tiene.toString(4), cant.toString(4));
            }
            for (const Documento& d : docs[24]) {
                if (!d.vivo) continue;
                for (const auto& [t, fuente] : {std::pair{21, d.factid}, std::pair{22, d.remid}}) {
                    const auto f = por_id.find({t, fuente});
                    if (!fuente || f == por_id.end() || !f->second->vivo) continue;
                    for (const Linea& l : d.lineas) {
                        const bool tiene = std::any_of(f->second->lineas.begin(), f->second->lineas.end(),
                                                       [&](const Linea& x) { return x.articulo == l.articulo; });
                        const auto it = de_detalle.find({t, fuente, l.id});
                        const Decimal repartido = it == de_detalle.end() ? Decimal() : it->second;
                        if (tiene && repartido != l.base)
                            rotos << QStringLiteral("reparto de devolución: la línea %1 de %2 devuelve %3 de %4; %5 le "
                                                    "reparte %6")
                                         .arg(l.id)
                                         .arg(refde({24, d.id}), l.base.toString(4), l.articulo, refde({t, fuente}),
                                              repartido.toString(4));
                    }
                }
            }
        }

        // Stock: each chain's units received once, by the invoices and the deliveries not
        // taken from each other ("SI"), by the deliveries alone ("NO"); a chain returns no
        // more than it bought (the invoices' and deliveries' own lines, each unit once).
        // A return takes out of stock the units it gives back less those that never came
        // in: a return naming a delivery gives back units that came in; of an invoice line
        // that moved no stock (with "NO", an invoice not made from deliveries) only what
        // the deliveries made from it received came in, and the returns naming that invoice
        // alone give back first the units never received (a credit alone), whatever order
        // the documents came in: min(what they give back of the line, its units less what
        // its deliveries received) leaves no stock.
        {
            std::map<QString, Decimal> esperado, devuelto_total, credito_total;
            std::map<int, Decimal> recibido_linea;   // invoice line -> units live deliveries took of it
            for (const Documento& m : docs[22])
                if (m.vivo)
                    for (const Linea& l : m.lineas)
                        if (l.tipoori == 21) recibido_linea[l.linori] += l.base;
            for (const auto& [raiz, grupo] : grupos) {
                std::map<QString, Decimal> recibido, comprado, devuelto, credito;
                for (const Clave& k : grupo) {
                    const Documento& d = *por_id.at(k);
                    if (!d.vivo) continue;
                    const bool de_remisiones = std::any_of(d.lineas.begin(), d.lineas.end(),
                                                           [](const Linea& l) { return l.tipoori == 22; });
                    for (const Linea& l : d.lineas) {
                        const QString& a = l.articulo;
                        if (k.first == 21 && l.tipoori != 22) {
                            comprado[a] += l.base;
                            if (factura_mueve) recibido[a] += l.base;
                        } else if (k.first == 22 && l.tipoori != 21) {
                            comprado[a] += l.base;
                            recibido[a] += l.base;
                        } else if (k.first == 22 && !factura_mueve) {
                            recibido[a] += l.base;
                        } else if (k.first == 24) {
                            devuelto[a] += l.base;
                        }
                        if (k.first == 21 && !factura_mueve && !de_remisiones) {
                            const Decimal nunca = std::max(l.base - recibido_linea[l.id], Decimal());
                            credito[a] += std::min(sola[l.id], nunca);
                        }
                    }
                }
                std::set<QString> articulos;
                for (const auto* m : {&recibido, &comprado, &devuelto})
                    for (const auto& [a, q] : *m) articulos.insert(a);
                for (const QString& a : articulos) {
                    esperado[a] += recibido[a] - (devuelto[a] - credito[a]);
                    devuelto_total[a] += devuelto[a];
                    credito_total[a] += credito[a];
                    if (devuelto[a] > comprado[a])
                        rotos << QStringLiteral("devuelto dos veces: %1 compró %2 de %3 (recibió %4); sus devoluciones "
                                                "vivas devuelven %5")
                                     .arg(nombres(grupo), comprado[a].toString(4), a, recibido[a].toString(4),
                                          devuelto[a].toString(4));
                }
            }
            for (const QString& a : {kArticulo, kOtro}) {
                const Decimal movido = existencia(a) - existencia_inicial[a];
                if (movido != esperado[a])
                    rotos << QStringLiteral("existencia: el kardex de %1 movió %2; lo recibido por los documentos vivos, "
                                            "menos lo que sus devoluciones sacaron de ello (devuelven %3, de ellas %4 nunca "
                                            "recibidas), da %5")
                                 .arg(a, movido.toString(4), devuelto_total[a].toString(4), credito_total[a].toString(4),
                                      esperado[a].toString(4));
            }
        }

        // Source lines: what live documents took of each, by type groups that share it
        // (returns by article below: a return line may give back units of several lines).
        {
            // (source type, source id, source line) -> taken, per group of taking types
            std::map<std::tuple<int, int, int>, std::map<QString, Decimal>> tomado;
            for (int t : {21, 22, 23})
                for (const Documento& d : docs[t]) {
                    if (!d.vivo) continue;
                    for (const Linea& l : d.lineas) {
                        if (!l.tipoori || !l.linori) continue;
                        QString grupo;
                        if (l.tipoori == 25) grupo = QStringLiteral("órdenes, remisiones y facturas");
                        else if (l.tipoori == 23) grupo = QStringLiteral("remisiones y facturas");
                        else if (l.tipoori == 22) grupo = QStringLiteral("facturas");
                        else if (l.tipoori == 21) grupo = QStringLiteral("remisiones");
                        else continue;
                        auto& g = tomado[{l.tipoori, l.idori, l.linori}][grupo];
                        g = g + l.base;
                    }
                }
            for (const auto& [clave, grupos_] : tomado) {
                const auto [t, id, lin] = clave;
                Decimal tiene;
                bool existe = false;
                auto it = por_id.find({t, id});
                if (it == por_id.end()) continue;   // a source of the demo's own
                for (const Linea& l : it->second->lineas)
                    if (l.id == lin) {
                        existe = true;
                        if (it->second->vivo) tiene = l.base;
                    }
                for (const auto& [grupo, cant] : grupos_)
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

        // Returns by article against their source (a delivery's invoiced units go back
        // through their invoice), and by value.
        for (int t : {21, 22})
            for (const Documento& f : docs[t]) {
                std::map<QString, Decimal> tiene, devuelto;
                Decimal valor;
                int lineas = 0, devoluciones = 0;
                if (f.vivo)
                    for (const Linea& l : f.lineas) tiene[l.articulo] += l.base;
                if (t == 22)
                    for (const Documento& g : docs[21])
                        if (g.vivo)
                            for (const Linea& l : g.lineas)
                                if (l.tipoori == 22 && l.idori == f.id) tiene[l.articulo] -= l.base;
                for (const Documento& d : docs[24]) {
                    if (!d.vivo || (t == 21 ? d.factid : d.remid) != f.id) continue;
                    valor = valor + d.total;
                    ++devoluciones;
                    for (const Linea& l : d.lineas) {
                        devuelto[l.articulo] += l.base;
                        ++lineas;
                    }
                }
                for (const auto& [art, cant] : devuelto)
                    if (cant > tiene[art])
                        rotos << QStringLiteral("devuelto de más: %1 (%2) tiene %3 de %4%5; sus devoluciones vivas "
                                                "devuelven %6")
                                     .arg(f.ref, f.vivo ? QStringLiteral("vivo") : QStringLiteral("anulado"),
                                          tiene[art].toString(4), art,
                                          t == 22 ? QStringLiteral(" sin facturar") : QString(), cant.toString(4));
                // Rounding: a cent for each returned line (its discount and VAT rounded on
                // its own share) and one for each return (its footer).
                const Decimal holgura = Decimal(lineas + devoluciones) * D("0.01");
                const Decimal fuente = f.vivo ? f.total : Decimal();
                if (lineas && valor > fuente + holgura)
                    rotos << QStringLiteral("devolución de más valor: %1 (%2) vale %3; sus devoluciones vivas valen %4")
                                 .arg(f.ref, f.vivo ? QStringLiteral("vivo") : QStringLiteral("anulado"), cifra(fuente),
                                      cifra(valor));
            }

        // Whether each live delivery is all invoiced or returned: each article's units
        // invoiced by live invoices, returned by live returns against it, or (the delivery
        // taken from an invoice) billed already.
        std::map<int, bool> cerrada;
        for (const Documento& d : docs[22]) {
            if (!d.vivo) continue;
            std::map<QString, Decimal> falta;
            for (const Linea& l : d.lineas)
                if (l.tipoori != 21) falta[l.articulo] += l.base;
            for (const Documento& f : docs[21])
                if (f.vivo)
                    for (const Linea& l : f.lineas)
                        if (l.tipoori == 22 && l.idori == d.id) falta[l.articulo] -= l.base;
            for (const Documento& v : docs[24])
                if (v.vivo && v.remid == d.id)
                    for (const Linea& l : v.lineas) falta[l.articulo] -= l.base;
            cerrada[d.id] = std::none_of(falta.begin(), falta.end(), [](const auto& p) { return p.second > Decimal(); });
        }

        // Goods received: a chain whose live deliveries are all invoiced or returned leaves
        // nothing there.
        for (const auto& [raiz, grupo] : grupos) {
            bool alguna = false, cerrado = true;
            for (const Clave& k : grupo)
                if (k.first == 22 && por_id.at(k)->vivo) {
                    alguna = true;
                    cerrado = cerrado && cerrada[k.second];
                }
            if (!alguna || !cerrado) continue;
            const Cuenta& c = cuenta("recibido");
            for (int b = 0; b < 2; ++b) {
                const Decimal s = en_libro(b, c, grupo);
                if (sano[raiz][b] && !s.isZero())
                    rotos << QStringLiteral("recibido de remisiones cerradas: %1 todo facturado o devuelto; se espera 0.00; "
                                            "%2 %3")
                                 .arg(nombres(grupo), cuenta_de(b, c), cifra(s));
            }
        }

        // Footers: what each live invoice billed of each delivery's discount, additional and
        // extra values and what each live return against the delivery alone took back of
        // them is stored at its save (PIES_REMISION), and only live documents hold it. Of
        // each delivery (not made from invoices) the live documents bill each value once: to
        // the cent once the delivery is all invoiced or returned, never past it (nor against
        // its sign) before. An invoice of deliveries bills in its own footer what it stored
        // it billed of them.
        static const char* const kPie[3] = {"descuento", "adicional", "extra"};
        using Pie = std::array<Decimal, 3>;
        std::map<std::pair<Clave, int>, Pie> pie_de;   // (document, delivery) -> what it billed
        {
            std::map<int, Pie> cobrado;
            for (const auto& f : filas("select repr_id, pire_tipo, pire_doc, pire_dtomonto, pire_adicional, pire_extra "
                                       "from pies_remision where repr_id > ?",
                                       {base_id[22]})) {
                const int rem = f[0].toInt();
                const Clave k{f[1].toInt(), f[2].toInt()};
                const Pie v{f[3].toDecimal(), f[4].toDecimal(), f[5].toDecimal()};
                const auto it = por_id.find(k);
                if (it == por_id.end() || !it->second->vivo) {
                    rotos << QStringLiteral("pie de remisión: %1 conserva lo que cobró de la remisión %2: %3 %4 %5")
                                 .arg(refde(k), refde({22, rem}), cifra(v[0]), cifra(v[1]), cifra(v[2]));
                    continue;
                }
                pie_de[{k, rem}] = v;
                for (int i = 0; i < 3; ++i) cobrado[rem][i] += v[i];
            }
            for (const Documento& m : docs[22]) {
                if (!m.vivo || m.de_facturas()) continue;
                const Pie valor{m.descuento, m.adicional, m.extra};
                const Pie& c = cobrado[m.id];
                for (int i = 0; i < 3; ++i) {
                    const bool de_mas = c[i].abs() > valor[i].abs() || (!c[i].isZero() && (c[i] < Decimal()) != (valor[i] < Decimal()));
                    if (cerrada[m.id] ? c[i] != valor[i] : de_mas)
                        rotos << QStringLiteral("%1 de remisión cobrado %2: %3 %4 tiene %5; sus documentos vivos cobraron %6")
                                     .arg(L(kPie[i]),
                                          cerrada[m.id] ? QStringLiteral("más o menos de una vez") : QStringLiteral("de más"),
                                          m.ref,
                                          cerrada[m.id] ? QStringLiteral("(todo facturado o devuelto)") : QStringLiteral("(abierta)"),
                                          cifra(valor[i]), cifra(c[i]));
                }
            }
            for (const Documento& f : docs[21]) {
                if (!f.vivo || std::none_of(f.lineas.begin(), f.lineas.end(), [](const Linea& l) { return l.tipoori == 22; }))
                    continue;
                Pie suma;
                for (const auto& [clave, v] : pie_de)
                    if (clave.first == Clave{21, f.id})
                        for (int i = 0; i < 3; ++i) suma[i] += v[i];
                if (suma != Pie{f.descuento, f.adicional, f.extra})
                    rotos << QStringLiteral("pie de factura de remisiones: %1 cobra descuento %2, adicional %3, extra %4; "
                                            "lo anotado como cobrado de sus remisiones suma %5, %6, %7")
                                 .arg(f.ref, cifra(f.descuento), cifra(f.adicional), cifra(f.extra), cifra(suma[0]),
                                      cifra(suma[1]), cifra(suma[2]));
            }
        }
        // What the vouchers of a chain post of each footer value, to the cent: each live
        // delivery (not made from invoices) its own; each live invoice its own less what it
        // took back of its deliveries (what it billed of them); each live return naming an
        // invoice takes back its own, one against a delivery alone what it billed of it.
        for (const auto& [raiz, grupo] : grupos) {
            Pie e;
            for (const Clave& k : grupo) {
                const Documento& d = *por_id.at(k);
                if (!d.vivo || d.de_facturas()) continue;
                const Pie propio{d.descuento, d.adicional, d.extra};
                for (int i = 0; i < 3; ++i) {
                    if (k.first != 24 || d.factid) e[i] += (k.first == 24 ? Decimal(-1) : Decimal(1)) * propio[i];
                    if (k.first == 22) continue;
                    for (const auto& [clave, v] : pie_de)
                        if (clave.first == k) e[i] -= v[i];
                }
            }
            for (int i = 0; i < 3; ++i) {
                const Cuenta& c = cuenta(kPie[i]);
                // The discount is a credit, the other two debits.
                const Decimal esperado = i == 0 ? -e[i] : e[i];
                for (int b = 0; b < 2; ++b) {
                    const Decimal s = en_libro(b, c, grupo);
                    if (sano[raiz][b] && s != esperado)
                        rotos << QStringLiteral("%1 contabilizado: %2; sus pies dan %3; %4 %5")
                                     .arg(L(kPie[i]), nombres(grupo), cifra(esperado), cuenta_de(b, c), cifra(s));
                }
            }
        }

        // Each document's share of the deliveries it takes from, in each book: what an
        // invoice's lines from a delivery, or a return against it alone, take out of goods
        // received is the delivery's inventory (its lines' net) in the ratio of their lines'
        // net to the delivery's, its VAT (footer's included) in the ratio of their lines'
        // VAT, and, to the cent, what the document billed of the footer's discount,
        // additional and extra values. The ratios are taken by the delivery's lines, each
        // part to the cent: within a cent for each line and part that rounds on its own, each
        // scaled by how much the part is larger than the lines it is shared by. A unit taken
        // more or less is far beyond.
        {
            struct Montos {
                Decimal total, neto, iva;
            };
            const auto montos = [](const std::vector<Linea>& lineas, const std::function<bool(const Linea&)>& de) {
                Montos m;
                for (const Linea& l : lineas)
                    if (de(l)) {
                        m.total += l.total;
                        m.neto += l.total - l.iva;
                        m.iva += l.iva;
                    }
                return m;
            };
            const auto razon = [](const Decimal& parte, const Decimal& de) {
                return de.isZero() ? Decimal(1) : Decimal::mulDiv(parte.abs(), Decimal(1), de.abs(), 4);
            };
            for (int t : {21, 24})
                for (const Documento& x : docs[t]) {
                    if (!x.vivo || (t == 24 && (!x.remid || x.factid))) continue;
                    std::set<int> remisiones;
                    for (const Linea& l : x.lineas)
                        if (l.tipoori == 22) remisiones.insert(l.idori);
                    const std::array<bool, 2>& libros = sano[cadena_de.at({t, x.id})];
                    Decimal esperado, lineas, holgura;
                    QStringList pies;
                    bool medible = !remisiones.empty();
                    for (int id : remisiones) {
                        const auto it = por_id.find({22, id});
                        const Documento* m = it != por_id.end() ? it->second : nullptr;
                        const Montos de_m = m ? montos(m->lineas, [](const Linea&) { return true; }) : Montos{};
                        if (!m || !m->vivo || m->de_facturas() || de_m.neto.isZero()) {
                            medible = false;
                            break;
                        }
                        const Montos de_x = montos(x.lineas, [id](const Linea& l) { return l.tipoori == 22 && l.idori == id; });
                        const Decimal inventario = m->total + m->descuento - m->iva - m->adicional - m->extra;
                        const bool con_iva = !de_m.iva.isZero();
                        const Decimal iva = con_iva ? Decimal::mulDiv(m->iva, de_x.iva, de_m.iva, 2)
                                                    : Decimal::mulDiv(m->iva, de_x.neto, de_m.neto, 2);
                        const auto p = pie_de.find({{t, x.id}, id});
                        const Pie pie = p == pie_de.end() ? Pie{} : p->second;
                        lineas += de_x.total;
                        esperado += Decimal::mulDiv(inventario, de_x.neto, de_m.neto, 2) + iva + pie[1] + pie[2] - pie[0];
                        const Decimal centavos = Decimal(2 * int(m->lineas.size() + x.lineas.size()) + 3) * D("0.01");
                        holgura += centavos * (Decimal(1) + razon(inventario, de_m.neto) +
                                               razon(m->iva, con_iva ? de_m.iva : de_m.neto));
                        pies << QStringLiteral("%1: %2 %3 %4").arg(m->ref, cifra(pie[0]), cifra(pie[1]), cifra(pie[2]));
                    }
                    if (!medible) continue;
                    const Cuenta& c = cuenta("recibido");
                    for (int b = 0; b < 2; ++b) {
                        const Decimal s = en_libro(b, c, {{t, x.id}});
                        if (libros[b] && (s - esperado).abs() > holgura)
                            rotos << QStringLiteral("parte de remisión: %1 (tipo %2) toma de sus remisiones líneas por %3, "
                                                    "que con su parte del inventario y del IVA y lo que cobró de cada pie "
                                                    "(%4) son %5 (±%6); %7 %8")
                                         .arg(x.ref)
                                         .arg(t)
                                         .arg(cifra(lineas), pies.join(QStringLiteral(", ")), cifra(esperado), cifra(holgura),
                                              cuenta_de(b, c), cifra(s));
                    }
                }
        }

        // Payable: what a chain's live invoices billed (less their withholdings) less what its
        // live returns gave back of billed goods, each a credit at its invoice's terms: a
        // return naming an invoice, also one naming a delivery made from an invoice, which
        // names that invoice too (the first its delivery took from) and posts as its return.
        // A return against a delivery of goods nobody invoiced names no invoice.
        for (const Documento& d : docs[24]) {
            if (!d.vivo || !d.remid) continue;
            const auto it = por_id.find({22, d.remid});
            if (it == por_id.end()) continue;
            const Documento& m = *it->second;
            const int factura = m.de_facturas() ? m.lineas.front().idori : 0;
            if (d.factid != factura)
                rotos << QStringLiteral("devolución de remisión: %1 nombra la remisión %2 y la factura %3; se espera %4")
                             .arg(d.ref, m.ref, d.factid ? refde({21, d.factid}) : QStringLiteral("ninguna"),
                                  factura ? refde({21, factura}) : QStringLiteral("ninguna"));
        }
        for (const auto& [raiz, grupo] : grupos) {
            Decimal esperado;
            for (const Clave& k : grupo) {
                const Documento& d = *por_id.at(k);
                if (!d.vivo) continue;
                if (k.first == 21) esperado = esperado - d.neto;
                if (k.first == 24 && d.factid) esperado = esperado + d.neto;
            }
            const Cuenta& c = cuenta("proveedores");
            for (int b = 0; b < 2; ++b) {
                const Decimal s = en_libro(b, c, grupo);
                if (sano[raiz][b] && s != esperado)
                    rotos << QStringLiteral("proveedores: %1; sus facturas vivas menos lo devuelto de lo facturado dan %2; "
                                            "%3 %4")
                                 .arg(nombres(grupo), cifra(esperado), cuenta_de(b, c), cifra(s));
            }
        }

        // Both books: each balances; each chain moves every account pair alike in both; no
        // voucher outside the chain's documents moves the accounts.
        for (const char* tabla : {"comprobante_detalle", "comprobante_detalle_niif"}) {
            const Decimal b = db.scalar(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1").arg(L(tabla)))
                                  .toDecimal();
            if (!b.isZero()) rotos << QStringLiteral("libro descuadrado: %1 suma %2").arg(L(tabla), cifra(b));
        }
        for (const auto& [raiz, grupo] : grupos) {
            if (!sano[raiz][0] || !sano[raiz][1]) continue;
            for (const Cuenta& c : kCuentas) {
                const Decimal local = en_libro(0, c, grupo), niif = en_libro(1, c, grupo);
                if (local != niif)
                    rotos << QStringLiteral("libros distintos en %1: %2; %3 %4, %5 %6")
                                 .arg(L(c.nombre), nombres(grupo), L(c.local), cifra(local), L(c.niif), cifra(niif));
            }
        }
        for (int b = 0; b < 2; ++b)
            for (const Cuenta& c : kCuentas) {
                const QString cod = cuenta_de(b, c);
                const Decimal movido = saldo(b ? "comprobante_detalle_niif" : "comprobante_detalle", b ? c.niif : c.local) -
                                       saldo_inicial[(b ? QStringLiteral("N:") : QStringLiteral("L:")) + cod];
                Decimal de_documentos;
                for (const auto& [k, cuentas] : libro[b]) {
                    const auto s = cuentas.find(cod);
                    if (s != cuentas.end()) de_documentos += s->second;
                }
                if (movido != de_documentos)
                    rotos << QStringLiteral("comprobante ajeno: %1 movió %2 en el libro %3; los comprobantes de los "
                                            "documentos de la cadena, %4")
                                 .arg(cod, cifra(movido), L(kLibro[b]), cifra(de_documentos));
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
    bool anulado(int tipo, int id) {
        const compras::Tipo& k = compras::tipo(tipo);
        return db.scalar(QStringLiteral("select %1 from %2 where %3 = ?").arg(L(k.anulado), L(k.cabecera), L(k.id)), {id})
                   .toString() == QLatin1String("S");
    }
    // The document's live vouchers with lines in each book, and its owed postings.
    QString contabilizado(int tipo, int id) {
        const auto f = filas("select (select count(*) from comprobante_encabezado e where e.enco_tiporef = ? and "
                             "e.enco_idref = ? and coalesce(e.enco_anulado, 'N') <> 'S' and exists (select 1 from "
                             "comprobante_detalle x where x.enco_consec = e.enco_consec)), (select count(*) from "
                             "comprobante_encabezado e where e.enco_tiporef = ? and e.enco_idref = ? and "
                             "coalesce(e.enco_anulado, 'N') <> 'S' and exists (select 1 from comprobante_detalle_niif x "
                             "where x.enco_consec = e.enco_consec)), (select count(*) from contabilizacion_debida where "
                             "codb_tipodoc = ? and codb_iddoc = ?) from rdb$database",
                             {tipo, id, tipo, id, tipo, id});
        return QStringLiteral("comprobante local %1, NIIF %2, debida %3")
            .arg(f[0][0].toInt())
            .arg(f[0][1].toInt())
            .arg(f[0][2].toInt());
    }

    // A posting the chain holds back now and then (a purchase that posts: invoice, delivery,
    // return), one time in six.
    Contable elija_contable(int tipo) {
        if (tipo != 21 && tipo != 22 && tipo != 24) return Contable::Normal;
        switch (r(18)) {
        case 0: return Contable::Debida;
        case 1: return Contable::SinNiif;
        case 2: return Contable::SinLocal;
        default: return Contable::Normal;
        }
    }
    // What the save's posting finds: the interfaces as a held-back posting needs them, put
    // back as they were when the step ends.
    struct Interfaces {
        CadenaTest& t;
        Contable modo;
        std::vector<std::vector<fb::Value>> antes;
        const char* tabla() const { return modo == Contable::SinNiif ? "interfaz_compras_niif" : "interfaz_compras"; }
        const char* columna() const { return modo == Contable::Debida ? "inco_confirmar" : "inco_ctacxp"; }
        Interfaces(CadenaTest& t_, Contable m) : t(t_), modo(m) {
            if (modo == Contable::Normal) return;
            const QString de_compras = QStringLiteral(
                "inco_id in (select inco_id from interfaz_compras where tido_cod in (21, 22, 24))");
            antes = t.filas(QStringLiteral("select inco_id, %1 from %2 where %3").arg(L(columna()), L(tabla()), de_compras));
            if (modo == Contable::Debida) {
                // A posting that asks for a review is left owed by the save's own commit and
                // made into the voucher after it: the program ends there, before the voucher.
                t.db.exec(QStringLiteral("update interfaz_compras set inco_confirmar = 'S' where %1").arg(de_compras));
                contabilizacion::tras_comprobante = [](int, int) { throw ds::Abort(); };
            } else {
                t.db.exec(QStringLiteral("update %1 set inco_ctacxp = null where %2").arg(L(tabla()), de_compras));
            }
        }
        ~Interfaces() {
            contabilizacion::tras_comprobante = nullptr;
            for (const auto& f : antes)
                t.db.exec(QStringLiteral("update %1 set %2 = ? where inco_id = ?").arg(L(tabla()), L(columna())), {f[1], f[0]});
        }
    };
    // F2 on the window; the id it stored (0: none), its window closed. A document whose
    // posting was held back is noted, to be posted again some steps later.
    template <class W>
    int grabe(QPointer<W>& w, int tipo) {
        const int antes = ultimo_id(tipo);
        const Contable modo = elija_contable(tipo);
        {
            Interfaces cambio(*this, modo);
            if (w) tecla(w->DBGridEh1, Qt::Key_F2);
        }
        const int despues = ultimo_id(tipo);
        if (w) w->done(kit::Cancelled);
        const int id = despues > antes ? despues : 0;
        if (id && modo != Contable::Normal) {
            pendientes[{tipo, id}] = modo;
            retenidas[{tipo, id}] = modo;
            if (reparar_en == 0) reparar_en = paso + 1 + r(4);
            vistos << QStringLiteral("contabilización %1: %2")
                          .arg(modo == Contable::Debida    ? QStringLiteral("interrumpida al terminar el programa")
                               : modo == Contable::SinNiif ? QStringLiteral("sin cuenta NIIF de CXP")
                                                           : QStringLiteral("sin cuenta local de CXP"),
                               contabilizado(tipo, id));
        }
        return id;
    }
    // Typed lines at different costs: mostly the article, now and then the other one; in
    // units or in boxes of 12; small, or at an importer's sizes.
    template <class W>
    QString escriba_lineas(W* w, const char* prefijo) {
        QStringList hechas;
        const int n = 1 + r(3);
        const auto campo = [&](const char* c) -> ds::Field& {
            return w->CDetalle->field(QStringLiteral("%1_%2").arg(L(prefijo), L(c)));
        };
        for (int i = 0; i < n; ++i) {
            const QString art = moneda(5) ? kOtro : kArticulo;
            const bool grande = moneda(4), caja = moneda(4);
            const QString q = grande ? QString::number(caja ? 100 + r(800) : 1000 + r(9000)) : cantidad();
            const QString c = grande ? costo_grande() : costo();
            w->CDetalle->append();
            campo("CODBAR") = art;
            if (caja) campo("UNIDAD") = kCaja;
            campo("CANT") = q;
            campo("PRUNIT") = c;
            const QString texto = QStringLiteral("%1%2@%3%4").arg(q, caja ? QStringLiteral(" cajas") : QString(), c,
                                                                art == kArticulo ? QString() : QStringLiteral(" de ") + art);
            if (w->CDetalle->tryPost()) hechas << texto;
            else {
                w->CDetalle->cancel();
                hechas << texto + QStringLiteral(" rechazada");
            }
        }
        return hechas.join(u',');
    }
    // The footer's discount percentage (now and then an amount instead), additional and
    // extra values, at random.
    template <class W>
    QString pie(W* w, const char* prefijo) {
        const QString dto = descuento(), adic = adicional(), ext = extra();
        const auto campo = [&](const char* c) { return QStringLiteral("%1_%2").arg(L(prefijo), L(c)); };
        QString texto;
        if (moneda(5)) {
            const QString monto = moneda() ? QStringLiteral("10") : QStringLiteral("1000.01");
            h(w, qPrintable(campo("DTOMONTO"))) = monto;
            texto = QStringLiteral(" dto $%1").arg(monto);
        } else {
            if (dto != QLatin1String("0")) h(w, qPrintable(campo("DTOPORC"))) = dto;
            texto = QStringLiteral(" dto %1 %").arg(dto);
        }
        if (adic != QLatin1String("0")) h(w, qPrintable(campo("ADICIONAL"))) = adic;
        if (ext != QLatin1String("0")) h(w, qPrintable(campo("EXTRA"))) = ext;
        return texto + QStringLiteral(" adic %1 extra %2").arg(adic, ext);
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
                const int nueva = 1 + r(int(std::min<int64_t>(q.toInt64(), 1 << 20)) - 1);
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
    // Fetched lines all kept: what is told of them.
    template <class W>
    QString lineas_traidas(W* w, const char* prefijo) {
        QStringList hecho;
        for (int i = 0; i < w->CDetalle->rowCount(); ++i) {
            w->CDetalle->setRecNo(i);
            hecho << QStringLiteral("%1@%2").arg(w->CDetalle->field(QStringLiteral("%1_CANT").arg(L(prefijo))).asDecimal().toString(0),
                                                w->CDetalle->field(QStringLiteral("%1_PRUNIT").arg(L(prefijo))).asDecimal().toString(2));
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
    // Of `candidatos`, those a held-back posting touches: the documents themselves, and the
    // sources of returns whose posting is held back.
    std::vector<Documento> tocados(const std::vector<Documento>& candidatos) {
        std::set<Clave> claves;
        for (const auto& [k, modo] : pendientes) {
            claves.insert(k);
            if (k.first != 24) continue;
            const auto f = filas("select coalesce(dvco_factid, 0), coalesce(dvco_remid, 0) from devoluciones_compras "
                                 "where dvco_id = ?",
                                 {k.second});
            if (f.empty()) continue;
            claves.insert({21, f[0][0].toInt()});
            claves.insert({22, f[0][1].toInt()});
        }
        std::vector<Documento> out;
        for (const Documento& d : candidatos)
            if (claves.count({d.tipo, d.id})) out.push_back(d);
        return out;
    }

    // The search window of a document type.
    QPointer<TMarcoBuscaCompra> busqueda(int tipo) {
        switch (tipo) {
        case 21: return abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscfactura));
        case 22: return abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscremision));
        case 23: return abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscpedido));
        case 24: return abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbuscdevolucion));
        default: return abra(s, static_cast<TMarcoBuscaCompra*>(new Tfbusccotizaci));
        }
    }
    void cierre_ventanas() {
        for (kit::Window* w : s.principal->workspace()->children()) w->done(kit::Cancelled);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A document annulled from its search window, F3 and Yes; what it said.
    QString anule(int tipo, int id) {
        kit::dialogs::Script g;
        g.onUnscripted([this](const QString& why) { vistos << QStringLiteral("(sin guion) ") + why; });
        g.yes();
        QPointer<TMarcoBuscaCompra> w = busqueda(tipo);
        if (!w) return QStringLiteral("búsqueda no abierta");
        if (!w->resultado->locate(w->campo_id, fb::Value(id))) {
            w->done(kit::Cancelled);
            return QStringLiteral("no está en la búsqueda");
        }
        tecla(w->DBGridEh1, Qt::Key_F3);
        if (w) w->done(kit::Cancelled);
        return (anulado(tipo, id) ? QStringLiteral("anulada") : QStringLiteral("no anulada")) + dialogos(g);
    }
    // "F11:Contabilidad" of the document's consultation, opened from its search with F4, as
    // a user posts a document left without its voucher; the windows it opened closed.
    QString f11(int tipo, int id) {
        QPointer<TMarcoBuscaCompra> w = busqueda(tipo);
        if (!w) return QStringLiteral("búsqueda no abierta");
        QString hecho;
        if (!w->resultado->locate(w->campo_id, fb::Value(id))) {
            hecho = QStringLiteral("no está en la búsqueda");
        } else {
            tecla(w->DBGridEh1, Qt::Key_F4);
            auto* c = qobject_cast<TMarcoConsulta*>(s.principal->workspace()->activeChild());
            auto* b = c ? c->findChild<QPushButton*>(QStringLiteral("BContabilidad")) : nullptr;
            if (!b) hecho = QStringLiteral("consulta no abierta");
            else if (!b->isEnabled()) hecho = QStringLiteral("F11 inhabilitado");
            else {
                b->click();
                QApplication::processEvents();
                hecho = QStringLiteral("F11");
            }
        }
        cierre_ventanas();
        return hecho + QStringLiteral(" → ") + contabilizado(tipo, id);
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

    // What a source holds of an article for a return, from the stored documents: its lines
    // less what live returns against it gave back; of a delivery, less what live invoices
    // took of it (returned through them); of an invoice, less what live returns against the
    // deliveries taken from it gave back (its billed units go back once, through either). A
    // delivery taken from an invoice holds, of each line, what neither the line nor the
    // invoice line it came from has given back yet (each by what the live returns gave back
    // of it, DEVUELTO_LINEA: the invoice's returns may have given back the line's units
    // already). `mayor`: the most one of its lines has left, as the source's own columns
    // tell (it only shapes the quantity typed).
    struct Disponible {
        Decimal total, mayor;
        bool de_factura = false;    // a delivery taken from an invoice
        bool remisionada = false;   // an invoice some delivery was taken from
    };
    Disponible disponible(const Documento& f, const QString& art) {
        Disponible d;
        d.de_factura = f.de_facturas();
        if (d.de_factura) {
            const int factura = f.lineas.front().idori;
            std::map<std::pair<int, int>, Decimal> devuelto;   // (type, line) -> given back of it
            for (const auto& p : filas("select deli_tipo, deli_linea, sum(deli_cant) from devuelto_linea where "
                                       "(deli_tipo = 22 and deli_fuente = ?) or (deli_tipo = 21 and deli_fuente = ?) "
                                       "group by deli_tipo, deli_linea",
                                       {f.id, factura}))
                devuelto[{p[0].toInt(), p[1].toInt()}] = p[2].toDecimal();
            std::vector<Linea> de_la_factura;
            for (const Documento& g : vivos(21))
                if (g.id == factura) de_la_factura = g.lineas;
            for (const Linea& l : f.lineas) {
                if (l.articulo != art) continue;
                const Decimal propio = l.base - devuelto[{22, l.id}];
                Decimal queda;
                for (const Linea& x : de_la_factura)
                    if (x.id == l.linori) queda = x.base - devuelto[{21, x.id}];
                d.total += std::max(std::min(propio, queda), Decimal());
            }
        } else {
            for (const Linea& l : f.lineas)
                if (l.articulo == art) d.total += l.base;
            std::set<Clave> fuentes{{f.tipo, f.id}};   // the return's source and what shares its units
            if (f.tipo == 22) {
                for (const Documento& g : vivos(21))
                    for (const Linea& l : g.lineas)
                        if (l.tipoori == 22 && l.idori == f.id && l.articulo == art) d.total -= l.base;
            } else {
                for (const Documento& m : vivos(22))
                    for (const Linea& l : m.lineas)
                        if (l.tipoori == 21 && l.idori == f.id) fuentes.insert({22, m.id});
                d.remisionada = fuentes.size() > 1;
            }
            for (const Documento& v : vivos(24))
                if (fuentes.count({21, v.factid}) || fuentes.count({22, v.remid}))
                    for (const Linea& l : v.lineas)
                        if (l.articulo == art) d.total -= l.base;
        }
        d.mayor = db.scalar(f.tipo == 21 ? "select coalesce(max(cant_base(fcde_cant, fcde_factor) - coalesce(fcde_devuelto, 0) - "
                                           "coalesce(fcde_remisionado, 0)), 0) from facturas_compras_detalle where faco_id = ? "
                                           "and arti_cod = ?"
                                         : "select coalesce(max(cant_base(rpvd_cant, rpvd_factor) - coalesce(rpvd_devuelto, 0) - "
                                           "coalesce(rpvd_facturado, 0)), 0) from remision_proveedor_det where repr_id = ? "
                                           "and arti_cod = ?",
                            {f.id, art})
                      .toDecimal();
        return d;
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
    // An invoice typed, of an order, of a delivery, or of several deliveries consolidated.
    // `modo` and `fuentes` force the way and its sources (taken whole, nothing annulled
    // meanwhile): the lines of an annulled invoice invoiced again.
    QString factura(int modo = -1, const std::vector<Documento>& fuentes = {}) {
        const bool forzada = modo >= 0;
        const auto ordenes = vivos(23);
        const auto remisiones = vivos(22, true);
        Paso p(vistos);
        auto w = abra(s, new Tffactcomp);
        h(w.data(), "TERC_NIT") = kProveedor;
        h(w.data(), "FACO_NUMPROV") = QStringLiteral("C%1-%2").arg(GetParam() % 1000).arg(++numprov);
        QString que;
        if (!forzada) modo = r(4);
        const auto lineas = [&](const char* prefijo) { return forzada ? lineas_traidas(w.data(), prefijo) : recorte(w.data(), prefijo); };
        const auto anule_fuente = [&](int tipo, int id) { return forzada ? QString() : tal_vez_anule(tipo, id); };
        // A delivery a held-back posting touches, now and then.
        std::vector<Documento> preferidas = tocados(remisiones);
        if (modo == 1 && (forzada || !ordenes.empty())) {
            const Documento& o = forzada ? fuentes.front() : uno_de(ordenes);
            p.g.yes();   // every item of the order
            h(w.data(), "FACO_ORDEN") = o.ref;
            w->salga_referencia(23);
            que = QStringLiteral("de orden %1: %2").arg(o.ref, lineas("FCDE"));
            que += anule_fuente(23, o.id);
        } else if (modo == 2 && (forzada || !remisiones.empty())) {
            const Documento& m = forzada                                 ? fuentes.front()
                                 : !preferidas.empty() && moneda() ? uno_de(preferidas)
                                                                         : uno_de(remisiones);
            h(w.data(), "FACO_REMISION") = m.ref;
            w->salga_referencia(22);
            que = QStringLiteral("de remisión %1: %2").arg(m.ref, lineas("FCDE"));
            que += anule_fuente(22, m.id);
        } else if (modo == 3 && (forzada || remisiones.size() >= 2)) {
            // Two or three deliveries consolidated through the picker.
            std::vector<Documento> marcadas = fuentes;
            if (!forzada) {
                std::vector<Documento> elegidas = remisiones;
                const int n = 2 + r(std::min<int>(2, int(elegidas.size()) - 1));
                for (int i = 0; i < n && !elegidas.empty(); ++i) {
                    const size_t k = size_t(r(int(elegidas.size())));
                    marcadas.push_back(elegidas[k]);
                    elegidas.erase(elegidas.begin() + long(k));
                }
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
            que = QStringLiteral("consolidando %1: %2").arg(refs.join(u','), lineas("FCDE"));
            que += anule_fuente(22, marcadas.front().id);
        } else {
            // The lines first, then the footer over them (the operands of + may be worked
            // out in either order).
            que = escriba_lineas(w.data(), "FCDE");
            que += pie(w.data(), "FACO");
        }
        const int id = grabe(w, 21);
        return QStringLiteral("factura %1 %2").arg(id ? ref(21, id) : QStringLiteral("no grabada"), que) + dialogos(p.g);
    }
    // The lines of an annulled invoice invoiced again from the same live sources: its order,
    // its delivery by number, or its deliveries consolidated.
    QString refacturacion() {
        const auto ordenes = vivos(23);
        const auto remisiones = vivos(22, true);
        std::vector<std::pair<Documento, std::vector<Documento>>> candidatas;
        for (const Documento& a : documentos(21)) {
            if (a.vivo || refacturadas.count(a.id)) continue;
            std::set<Clave> claves;
            for (const Linea& l : a.lineas)
                if (l.tipoori == 22 || l.tipoori == 23) claves.insert({l.tipoori, l.idori});
            if (claves.empty()) continue;
            if (claves.begin()->first == 23 && claves.size() > 1) continue;
            std::vector<Documento> vivas;
            for (const auto& [t, id] : claves)
                for (const Documento& d : t == 23 ? ordenes : remisiones)
                    if (d.id == id) vivas.push_back(d);
            if (vivas.size() == claves.size()) candidatas.emplace_back(a, vivas);
        }
        if (candidatas.empty()) return {};
        const auto& [a, fuentes] = uno_de(candidatas);
        refacturadas.insert(a.id);
        const int modo = fuentes.front().tipo == 23 ? 1 : fuentes.size() == 1 ? 2 : 3;
        return QStringLiteral("de nuevo lo de la factura anulada %1: ").arg(a.ref) + factura(modo, fuentes);
    }
    QString devolucion() {
        const auto facturas = vivos(21);
        const auto remisiones = sobre_remisiones ? vivos(22) : std::vector<Documento>{};
        if (facturas.empty() && remisiones.empty()) return {};
        // Now and then a source a held-back posting touches (another return of it then
        // shares its units with the one whose posting waits).
        std::vector<Documento> candidatas = facturas;
        candidatas.insert(candidatas.end(), remisiones.begin(), remisiones.end());
        const std::vector<Documento> preferidas = tocados(candidatas);
        Documento f;
        if (!preferidas.empty() && moneda()) f = uno_de(preferidas);
        else f = remisiones.empty() || (!facturas.empty() && moneda()) ? uno_de(facturas) : uno_de(remisiones);
        const bool de_factura = f.tipo == 21;
        Paso p(vistos);
        auto w = abra(s, new Tfdevolcomp);
        h(w.data(), "TERC_NIT") = kProveedor;
        QString que;
        // Typed lines by article, each within what the source holds of it (the return's
        // other lines counted), must be taken and saved.
        bool tecleadas_caben = false;
        QStringList tecleadas;
        if (moneda()) {
            p.g.yes().yes();   // every line, of every warehouse
            donde = QStringLiteral("fuente tecleada");
            h(w.data(), de_factura ? "DVCO_FACTURA" : "DVCO_REMISION") = f.ref;
            que = QStringLiteral("entera: ") + recorte(w.data(), "DVCD");
        } else {
            p.g.no();
            h(w.data(), de_factura ? "DVCO_FACTURA" : "DVCO_REMISION") = f.ref;
            std::map<QString, Decimal> puestas;   // base units of the return's lines taken, by article
            tecleadas_caben = true;
            const int n = 1 + r(2);
            for (int i = 0; i < n && !f.lineas.empty(); ++i) {
                const QString art = uno_de(f.lineas).articulo;
                const Disponible disp = disponible(f, art);
                const Decimal resta = disp.total - puestas[art];
                // Mostly more than one source line has left, now and then more than the
                // source holds (refused), else a few.
                int64_t quiere;
                if (resta > disp.mayor && disp.mayor > Decimal() && moneda())
                    quiere = disp.mayor.toInt64() + 1 + r(int(std::min<int64_t>((resta - disp.mayor).toInt64(), 1 << 20)));
                else if (moneda(4) || resta <= Decimal())
                    quiere = std::max<int64_t>(resta.toInt64(), 0) + 1 + r(6);
                else
                    quiere = 1 + r(int(std::min<int64_t>(resta.toInt64(), 12)));
                w->CDetalle->append();
                l(w.data(), "DVCD_CODBAR") = art;
                const int64_t factor = std::max<int64_t>(l(w.data(), "DVCD_FACTOR").asDecimal().toInt64(), 1);
                const int64_t cant = (quiere + factor - 1) / factor;
                l(w.data(), "DVCD_CANT") = QString::number(cant);
                const bool puesta = l(w.data(), "DVCD_CANT").asDecimal() == Decimal(cant);
                const QString c = l(w.data(), "DVCD_PRUNIT").asDecimal().toString(2);
                const bool tomada = w->CDetalle->tryPost() && puesta;
                if (w->CDetalle->isEditing()) w->CDetalle->cancel();
                const Decimal base = Decimal(cant * factor);
                const bool cabe = base <= resta;
                const QString texto = QStringLiteral("%1%2@%3%4 (%5 para devolver, %6 en una línea%7)")
                                          .arg(cant)
                                          .arg(factor > 1 ? QStringLiteral(" cajas") : QString(), c,
                                               art == kArticulo ? QString() : QStringLiteral(" de ") + art,
                                               resta.toString(0), disp.mayor.toString(0),
                                               disp.de_factura    ? QStringLiteral(", remisión de factura")
                                               : disp.remisionada ? QStringLiteral(", factura con remisiones")
                                                                  : QString());
                tecleadas << texto + (tomada ? QString() : QStringLiteral(" rechazada"));
                if (tomada) puestas[art] += base;
                else if (cabe)
                    rotos_paso << QStringLiteral("devolución por artículo rechazada: %1 %2 %3: %4 de %5 "
                                                 "(base %6), y la fuente tiene %7 de %5 para devolver")
                                      .arg(de_factura ? QStringLiteral("factura") : QStringLiteral("remisión"), f.ref,
                                           nombre_paso(), texto, art, base.toString(0), resta.toString(0));
                tecleadas_caben = tecleadas_caben && tomada && cabe;
            }
            que = QStringLiteral("tecleada: ") + tecleadas.join(u',');
        }
        const QString anulada = tal_vez_anule(de_factura ? 21 : 22, f.id);
        que += anulada;
        const int id = grabe(w, 24);
        if (!id && tecleadas_caben && anulada.isEmpty() && !tecleadas.isEmpty())
            rotos_paso << QStringLiteral("devolución por artículo no grabada: %1 %2 %3: %4%5")
                              .arg(de_factura ? QStringLiteral("factura") : QStringLiteral("remisión"), f.ref, nombre_paso(),
                                   tecleadas.join(u','), dialogos(p.g));
        return QStringLiteral("devolución %1 de %2 %3 %4")
                   .arg(id ? ref(24, id) : QStringLiteral("no grabada"),
                        de_factura ? QStringLiteral("factura") : QStringLiteral("remisión"), f.ref, que) +
               dialogos(p.g);
    }
    QString nombre_paso() const { return QStringLiteral("(paso %1)").arg(paso); }
    QString anulacion() {
        std::vector<Documento> todos;
        for (int t : {21, 22, 23, 24, 25})
            for (const Documento& d : vivos(t)) todos.push_back(d);
        if (todos.empty()) return {};
        // Now and then a document whose posting the chain held back, or an invoice of
        // deliveries (whose lines are then invoiced again).
        std::vector<Documento> esperan, de_remisiones;
        for (const Documento& d : todos) {
            if (pendientes.count({d.tipo, d.id})) esperan.push_back(d);
            if (d.tipo == 21 && !d.lineas.empty() && d.lineas.front().tipoori == 22) de_remisiones.push_back(d);
        }
        const Documento& d = !esperan.empty() && moneda()        ? uno_de(esperan)
                             : !de_remisiones.empty() && moneda(3) ? uno_de(de_remisiones)
                                                                   : uno_de(todos);
        vistos.clear();
        return QStringLiteral("anular %1 (tipo %2): %3").arg(d.ref).arg(d.tipo).arg(anule(d.tipo, d.id));
    }
    // The postings the chain held back, posted again as a user would: a document whose book
    // failed by "F11:Contabilidad" of its consultation, then whatever is owed by the next
    // start of the program (the start-up step). An annulled one is left as it is, or now
    // and then F11 is pressed on it too; either way it must stay unposted.
    QString repare() {
        Paso p(vistos);
        QStringList hecho;
        for (const auto& [k, modo] : pendientes) {
            const bool vivo = !anulado(k.first, k.second);
            if ((modo == Contable::Debida && vivo) || (!vivo && !moneda())) continue;
            hecho << QStringLiteral("%1 (tipo %2)%3: %4")
                         .arg(ref(k.first, k.second))
                         .arg(k.first)
                         .arg(vivo ? QString() : QStringLiteral(" anulado"), f11(k.first, k.second));
        }
        if (Tfprincipal::contabilice_debidas) {
            Tfprincipal::contabilice_debidas();
            QStringList estado;
            for (const auto& [k, modo] : pendientes)
                estado << QStringLiteral("%1 (tipo %2)%3: %4")
                              .arg(ref(k.first, k.second))
                              .arg(k.first)
                              .arg(anulado(k.first, k.second) ? QStringLiteral(" anulado") : QString(),
                                   contabilizado(k.first, k.second));
            hecho << QStringLiteral("inicio del programa → ") + estado.join(QStringLiteral(", "));
        }
        pendientes.clear();
        reparar_en = 0;
        return QStringLiteral("contabilización pendiente: ") + hecho.join(QStringLiteral("; ")) + dialogos(p.g);
    }
};

TEST_P(CadenaTest, EveryStepKeepsStockSourcesReturnsAndBooksInStep) {
    azar.seed(GetParam());
    const int n = pasos_por_semilla();
    std::cout << "semilla " << GetParam() << ": AFECTAR INVENTARIO CON LA FACTURA " << (factura_mueve ? "SI" : "NO")
              << ", HACER DEVOLUCIONES SOBRE REMISIONES " << (sobre_remisiones ? "SI" : "NO") << std::endl;
    // VELMORA_CADENA_SEGUIR: the chain goes on past a broken invariant (to see what else breaks).
    const bool seguir = std::getenv("VELMORA_CADENA_SEGUIR") != nullptr;
    QStringList antes, informe;
    // The steps, and one more to post what is still held back at the end.
    for (int i = 1; i <= n + 1; ++i) {
        if (i > n && pendientes.empty()) break;
        paso = i;
        QString hecho;
        int clase = 0;
        donde.clear();
        try {
            if (!pendientes.empty() && (i > n || i >= reparar_en)) {
                clase = 11;
                hecho = repare();
            }
            // While a posting is held back, a third of the steps go to what shares a source
            // with it: a return, an invoice, an annulment.
            if (hecho.isEmpty() && !pendientes.empty() && moneda(3)) {
                static const int kJunto[] = {7, 5, 9};
                switch (clase = kJunto[r(3)]) {
                case 7: hecho = devolucion(); break;
                case 5: hecho = factura(); break;
                default: hecho = anulacion(); break;
                }
            }
            while (hecho.isEmpty()) {
                switch (clase = r(11)) {
                case 0: hecho = cotizacion(); break;
                case 1: case 2: hecho = orden(); break;
                case 3: case 4: hecho = remision(); break;
                case 5: case 6: hecho = factura(); break;
                case 7: case 8: hecho = devolucion(); break;
                case 9: hecho = anulacion(); break;
                default: hecho = refacturacion(); break;
                }
            }
        } catch (const std::exception& e) {
            // A window that threw out of a rule: told with the step, the chain goes on.
            hecho = QStringLiteral("(clase %1) interrumpido en %2 por \"%3\"").arg(clase).arg(donde, QString::fromUtf8(e.what()));
            if (!vistos.isEmpty()) hecho += QStringLiteral(" [") + vistos.join(QStringLiteral(" | ")) + u']';
            cierre_ventanas();
        }
        pasos << QStringLiteral("%1. %2").arg(i).arg(hecho);
        if (std::getenv("VELMORA_CADENA_DETALLE")) std::cout << pasos.last().toStdString() << std::endl;
        QStringList rotos;
        try {
            rotos = invariantes();
        } catch (const std::exception& e) {
            rotos << QStringLiteral("invariantes interrumpidas: \"%1\"").arg(QString::fromUtf8(e.what()));
        }
        // A book never posted after its failure is a fault of its own, told at the end: the
        // chain goes on past it, to tell what else breaks.
        const bool solo_libro = std::all_of(rotos.begin(), rotos.end(), [](const QString& r) { return r.startsWith(kLibroNunca); });
        if (!rotos.isEmpty() && (seguir || solo_libro)) {
            // Told once for each invariant that breaks anew, the chain going on.
            // An invariant is known by what it names (a document, a line, a chain, an
            // article or an account) before its figures.
            const auto clave = [](const QString& r) {
                if (r.startsWith(QStringLiteral("existencia"))) return r.section(u' ', 0, 4);
                if (r.startsWith(QStringLiteral("comprobante ajeno")) || r.startsWith(QStringLiteral("libro descuadrado")))
                    return r.section(u' ', 0, 2);
                if (r.startsWith(kLibroNunca)) return r.section(u',', 0, 0);
                return r.section(u';', 0, 0);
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
                          << (informe.isEmpty() ? std::string()
                                                : "\n--- antes:\n" + informe.join(u'\n').toStdString())
                          << "\nrepetir: VELMORA_CADENA_SEMILLA=" << GetParam()
                          << " purchasing_chain_tests --gtest_filter='*EveryStep*'";
            return;
        }
    }
    if (!informe.isEmpty())
        ADD_FAILURE() << "semilla " << GetParam() << "\n" << pasos.join(u'\n').toStdString() << "\n--- invariantes rotas:\n"
                      << informe.join(u'\n').toStdString() << "\nrepetir: VELMORA_CADENA_SEMILLA=" << GetParam()
                      << " purchasing_chain_tests --gtest_filter='*EveryStep*'";
}

INSTANTIATE_TEST_SUITE_P(Semillas, CadenaTest, ::testing::ValuesIn(semillas()));

} // namespace
