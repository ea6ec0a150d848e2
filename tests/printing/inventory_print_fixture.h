/*
 * Gives a test the rows an inventory document needs and drives its print window to a recorded job.
 * SetUp fills the company data; a test then writes a movement or adjustment, a voucher if wanted,
 * and a format whose type and prefix match the document, all before calling imprima. That call
 * hands over the id, plays the scripted keys and waits for the window to go. The result is read
 * from the last job of the printer script, through ultimo and en_x.
 */
#pragma once
// The fixture of the inventory document print tests: documents written straight into a
// copy of the test database (adjustments, entries, exits, vouchers), their formats, the
// printer script, and a print window opened through its hand-off.

#include "format_fixture.h"
#include "../page/pagetest.h"
#include "../purchasing/purchase_fixture.h"
#include "inventory/consultas_inventario.h"
#include "inventory/fdminv.h"
#include "printing/impresion_inventario.h"
#include "sesion.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace shelltest;
using formatos::Dato;
using formatos::Linea;
using formatos::en;

namespace {

constexpr double kEv = 0.0055;   // letter paper: inches per grid unit down
// Multiplied by a grid position it gives the inches en_x looks for: grid x 100 is 0.57.
constexpr double kEh = 0.0057;   // and across

const QDate kDia(2026, 12, 1);

// The parse result is dereferenced unchecked, so the text must be a valid decimal.
Decimal dec(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

struct LineaAjuste {
    const char* articulo;
    const char* exant;
    const char* exnue;
    const char* costo;
};

// Amounts are stored as given: nothing in this fixture works out total from cant, costo or iva, so
// a test sets each figure it expects to see printed.
struct LineaMovimiento {
    const char* articulo = "P1";
    const char* cant = "1";
    const char* costo = "0";
    const char* ivaporc = "0";
    const char* iva = "0";
    const char* total = "0";
    const char* consumo = "0";
    const char* unidad = "UND";
    const char* codbar = "";
    const char* stand = "";
};

class InventoryPrintTest : public WindowTest {
protected:
    // Bound while the test object is being constructed, before SetUp runs, so the session's dm
    // must exist by then.
    fb::Database& db = s.dm->Velmora;
    page::PrinterScript printers;

    void SetUp() override {
        WindowTest::SetUp();
        // The default locale belongs to the whole process. Fixing it keeps number texts the same
        // on any machine, and TearDown puts the system's back for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        printers.install("Printer Two", "", true).install("Printer One");
        compras::prepare(db);   // P1 (UND, CAJA of 12), P2; third parties 800, 801
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('P3', 'Arandela', 'UND', 0)");
        // Runs after prepare, because an update issued before P1 and P2 exist would match no rows.
        db.exec("update articulo set arti_precio = 50 where arti_cod in ('P1', 'P2')");
        ajuste("NO");
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        WindowTest::TearDown();
    }

    void ajuste(const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, 'GENERAL', 'PREVISUALIZAR IMPRESION DE DOCUMENTOS', ?) "
                "matching (conf_modulo, conf_categoria, conf_propiedad)",
                {s.dm->modulo, QString::fromLatin1(valor)});
        // The row was written straight to the table, so the session has to load its settings again
        // to see the new value.
        s.dm->cargue_configuracion();
    }

    void ajuste_saldos(int id, const QString& prefijo, const QString& numero, const std::vector<LineaAjuste>& lineas,
                       const char* noajustar = "N", const char* anulado = "N") {
        db.exec("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha, bode_cod, terc_nit, ajus_conc, "
                "ajus_noajustar) values (?, ?, ?, ?, '01', '800', 'Conteo anual', ?)",
                {id, prefijo, numero, kDia, QString::fromLatin1(noajustar)});
        // Items are numbered from 1 in the order of the vector.
        int item = 0;
        for (const auto& l : lineas)
            db.exec("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, "
                    "ajus_unidad, ajus_factor, ajde_costo) values (?, ?, ?, '01', ?, ?, 'UND', 1, ?)",
                    {id, ++item, QString::fromLatin1(l.articulo), dec(l.exant), dec(l.exnue), dec(l.costo)});
        // The void flag is set by an update once header and lines are in, so a voided adjustment
        // is first stored whole.
        db.exec("update ajustes set ajus_anulado = ? where ajus_id = ?", {QString::fromLatin1(anulado), id});
    }
    // An entry (tipo 11) or exit (12) of third party 800 in warehouse 01.
    void movimiento(int tipo, int id, const QString& prefijo, const QDate& fecha, const std::vector<LineaMovimiento>& lineas,
                    const QString& obs = {}) {
        const bool e = tipo == 11;
        // Table name and column prefixes for the shared statements: type 11 gives entradas,
        // entr_id and ende_item; any other type gives salidas, sali_id and sade_item. The document
        // number is the id padded to six digits, 7 becoming 000007.
        const QString t = e ? "entradas" : "salidas", c = e ? "entr" : "sali", d = e ? "ende" : "sade";
        db.exec(QStringLiteral("insert into %1 (%2_id, tido_cod, pref_pre, bode_cod, %2_numero, %2_fecha, terc_nit, "
                               "%2_conc, %2_refer, %2_obs) values (?, ?, ?, '01', ?, ?, '800', 'Compra local', 'REF-9', ?)")
                    .arg(t, c),
                {id, tipo, prefijo, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), fecha,
                 obs.isEmpty() ? fb::Value() : fb::Value(obs)});
        int item = 0;
        for (const auto& l : lineas) {
            db.exec(QStringLiteral("insert into %1_detalle (%2_id, %3_item, arti_cod, bode_cod, %3_cant, %3_unidad, "
                                   "%3_costo, %3_ivaporc, %3_ivamonto, %3_total, %3_consumo, %3_codbar) "
                                   "values (?, ?, ?, '01', ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(t, c, d),
                    {id, ++item, QString::fromLatin1(l.articulo), dec(l.cant), QString::fromLatin1(l.unidad),
                     dec(l.costo), dec(l.ivaporc), dec(l.iva), dec(l.total), dec(l.consumo),
                     QString::fromLatin1(l.codbar)});
            // Only entries get a stand, and only when the text is not empty; item still holds the
            // number of the line just inserted.
            if (e && *l.stand)
                db.exec("update entradas_detalle set ende_stand = ? where entr_id = ? and ende_item = ?",
                        {QString::fromLatin1(l.stand), id, item});
        }
    }
    // A balanced voucher of n lines for document (tipo, id) on accounts 1101 .. 110n.
    void comprobante(int tipo, int id, int n) {
        // Update or insert lets several vouchers in one test share the same accounts.
        for (int i = 1; i <= n; ++i)
            db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, ?) matching (cuen_cod)",
                    {QString::number(1100 + i), QStringLiteral("Cuenta %1").arg(1100 + i)});
        const int consec = int(db.scalar("execute procedure cambie_id_comproba").toInt());
        // Header and lines are committed together, since the voucher is out of balance until its
        // last line is in.
        fb::Transaction tr(db);
        db.exec(tr, "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                "enco_tiporef, enco_idref) values (?, 'CC', '0000', ?, '20261201', ?, ?)",
                {consec, QStringLiteral("%1").arg(consec, 6, 10, QLatin1Char('0')), tipo, id});
        // Odd lines debit 10 and even lines credit 10, so n must be even to balance: 4 lines give
        // 20 against 20, 3 lines give 20 against 10.
        for (int i = 1; i <= n; ++i)
            db.exec(tr, "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, subc_cod, code_debito, "
                    "code_credito) values (?, ?, ?, 'S1', ?, ?)",
                    {consec, i, QString::number(1100 + i), i % 2 ? dec("10") : dec("0"), i % 2 ? dec("0") : dec("10")});
        tr.commit();
    }
    // The format `prefijo` of type `tipo`, the one there before replaced.
    void formato(int tipo, const QString& prefijo, std::vector<Dato> datos, std::vector<Linea> lineas = {},
                 int por_pagina = 10, const QString& impresora = {}, const QString& paginas = QStringLiteral("S")) {
        db.exec("delete from formatos where tido_cod = ? and pref_pre = ?", {tipo, prefijo});
        // Fields not named here keep the defaults of Formato, such as line spacing 40 and a null
        // paper size.
        formatos::formato(db, {.prefijo = prefijo, .nro_items = por_pagina, .paginas = paginas,
                               .impresora = impresora, .documento = tipo});
        int item = 0;
        for (Dato& d : datos) {
            // A Dato starts out with type 999, so it is moved to this format's type; the vectors
            // are taken by value, leaving the caller's untouched.
            d.documento = tipo;
            formatos::dato(db, prefijo, ++item, d);
        }
        item = 0;
        for (Linea& l : lineas) {
            l.documento = tipo;
            formatos::linea(db, prefijo, ++item, l);
        }
    }

    // Opens W for `id` through its hand-off and presses `tecla`; the window is gone after.
    template <class W>
    QPointer<W> imprima(QString TfdmInv::*traspaso, const QString& id, Qt::Key tecla = Qt::Key_F2,
                        bool dialogo = false) {
        // The id is in place before the window is constructed, so it is there whenever the window
        // reads it.
        fdmInv->*traspaso = id;
        QPointer<W> w = new W;
        // Queued before showModal, which blocks until the window closes. The order counts: first
        // the key for the print window, then OK for the dialog it opens.
        guion.modal([tecla](kit::Window* v) { QTest::keyClick(v, tecla); });
        if (dialogo)
            guion.modal([](kit::Window* v) { v->findChild<QPushButton*>("bbtnOK")->click(); });
        w->showModal(s.principal);
        vuelva(s);
        EXPECT_TRUE(w.isNull());
        return w;
    }
    // Needs at least one recorded job, as last() is not valid on an empty list.
    const page::Document& ultimo() const { return printers.jobs().last().document; }
    // The texts printed at x (inches, to the grid's precision) on page p.
    static QStringList en_x(const page::Page& p, double x) {
        QStringList r;
        // Compares the run's anchor, not its left edge; the tolerance only absorbs floating-point
        // error.
        for (auto* t : p.texts())
            if (std::abs(t->at.x() - x) < 1e-6)
                r << t->text;
        return r;
    }
};

} // namespace
