#pragma once
// Support of the accounting tests: a session with the accounting windows, a few accounts
// and vouchers written straight into the test company (unbalanced vouchers allowed), and
// the hand-off fields cleared.

#include "../shell/sesion.h"

#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

namespace cnttest {

using namespace shelltest;

struct AccountingTest : WindowTest {
    fb::Database& db = s.dm->Velmora;
    Tfdmcnt& cnt = *fdmcnt;

    // The vouchers written here carry one-sided lines on purpose (balances, uses of an
    // account): the company allows unbalanced vouchers for these tests.
    void SetUp() override {
        WindowTest::SetUp();
        sql("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
            "('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
            "matching (conf_modulo, conf_categoria, conf_propiedad)");
    }

    void sql(const QString& q, const std::vector<fb::Value>& p = {}) { db.exec(q, p); }
    QString texto(const QString& q, const std::vector<fb::Value>& p = {}) { return db.scalar(q, p).toString(); }
    // The first column of every row, as text.
    QStringList filas(const QString& q, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(db, q);
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        QStringList out;
        while (st.next()) out << st.value(0).toString();
        return out;
    }
    // An account of the local (or NIIF) chart.
    void cuenta(const QString& codigo, const QString& nombre, bool niif = false) {
        sql(L("update or insert into ") + (niif ? L("cuentas_niif") : L("cuentas")) +
                L(" (cuen_cod, cuen_nom) values (?, ?) matching (cuen_cod)"),
            {codigo, nombre});
    }
    // A voucher of type CC, series 0001, with one line per account (debit 100 each) on
    // the local or NIIF side; its ENCO_CONSEC.
    int comprobante(const QString& numero, const QStringList& cuentas, bool niif = false,
                    const QString& fecha = L("20240115")) {
        const int id = int(db.scalar(L("select max(enco_consec) from comprobante_encabezado")).toInt()) + 1;
        sql(L("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha) "
              "values (?, 'CC', '0001', ?, ?)"),
            {id, numero, fecha});
        int item = 0;
        for (const QString& c : cuentas)
            sql(L("insert into ") + (niif ? L("comprobante_detalle_niif") : L("comprobante_detalle")) +
                    L(" (enco_consec, code_item, cuen_cod, code_debito) values (?, ?, ?, 100)"),
                {id, ++item, c});
        return id;
    }
    // What the user types into a bound editor, handed over as leaving it would; false when
    // the field refused it.
    static bool escriba(kit::Window* w, QLineEdit* e, const QString& texto) {
        e->setText(texto);
        return kit::commitTyping(w);
    }
    // The user loses the administrator's rights and keeps only these options of
    // CONTABILIDAD.
    void solo_opciones(std::initializer_list<int> opciones) {
        s.principal->administrador = false;
        sql("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        for (int o : opciones)
            sql("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, 'CONTABILIDAD', ?, 'S')",
                {s.dm->usuario, o});
    }
    void TearDown() override {
        WindowTest::TearDown();
        for (QString* c : {&cnt.cuenta_elegida, &cnt.cuenta_inicial, &cnt.proyecto_elegido, &cnt.centro_elegido,
                           &cnt.subcentro_elegido, &cnt.consecutivo_comprobante})
            c->clear();
    }
};

// The code of a list's current row.
inline QString actual(ds::ClientDataset* d, const char* campo = "CUEN_COD") {
    return d->isEmpty() ? QString() : d->field(L(campo)).asString();
}

} // namespace cnttest
