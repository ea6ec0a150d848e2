#pragma once
// Support of the fixed-asset window tests: the session fixture of the detail windows (rows
// read back, keys pressed where the user would), assets and vouchers of the test company,
// and stand-ins for the windows of other areas that the asset windows open by class name.

#include "../masterdata/detail_fixture.h"

#include "accounting/fdmcnt.h"

#include <QMdiSubWindow>
#include <functional>

namespace aftest {

using mdtest::pulse;

// A window of another area, registered under its class name while this lives: it counts
// its openings and records what `entrega` reads of the hand-off fields at each one.
struct Suplente {
    QString clase;
    int abiertas = 0;
    QStringList entregas;
    QPointer<kit::Window> ultima;

    explicit Suplente(const QString& nombre, std::function<QString()> entrega = {}) : clase(nombre) {
        ventanas::registre(clase, [this, entrega] {
            ++abiertas;
            if (entrega) entregas << entrega();
            auto* w = new kit::Window;
            w->setObjectName(clase);
            ultima = w;
            return w;
        });
    }
    ~Suplente() { ventanas::retire(clase); }
};

struct ActivosTest : mdtest::DetalleTest {
    explicit ActivosTest(const QString& usuario = QStringLiteral("ADMIN")) : DetalleTest(usuario) {}

    void SetUp() override {
        DetalleTest::SetUp();
        // The vouchers written here carry one-sided lines on the assets' accounts.
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                "('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', 'SI') "
                "matching (conf_modulo, conf_categoria, conf_propiedad)");
        // The demo company's assets and groups make way for the tests' own.
        db.exec("delete from activos_fijos");
        db.exec("delete from activos_grupos");
        db.exec("insert into activos_grupos (acgr_id, acgr_nom, acgr_tipodep) values (1, 'Muebles', 1)");
        db.exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (1, 1, 'Escritorios')");
        db.exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (1, 2, 'Sillas')");
        db.exec("insert into activos_grupos (acgr_id, acgr_nom, acgr_tipodep) values (2, 'Maquinaria', 2)");
        db.exec("insert into activos_subgrupo (acgr_id, acsg_id, acsg_nombre) values (2, 1, 'Empacadoras')");
        for (const char* c : {"152405", "159205", "516015"})
            db.exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta') matching (cuen_cod)",
                    {QString::fromLatin1(c)});
        for (const char* c : {"152405", "159205"})
            db.exec("update or insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta') matching (cuen_cod)",
                    {QString::fromLatin1(c)});
    }
    // An asset of group 1 on the accounts above.
    void activo(const QString& codigo, const QString& descripcion) {
        db.exec("insert into activos_fijos (acfj_cod, acfj_desc, acgr_id, acsg_id, acfj_ctaconta, acfj_ctadepc, "
                "acfj_ctaniif, acfj_ctaniifc) values (?, ?, 1, 1, '152405', '159205', '152405', '159205')",
                {codigo, descripcion});
    }
    // A voucher with one local line carrying `activo` on `cuenta` (a debit, or a credit when
    // negative) and the NIIF line that mirrors it; its id.
    int comprobante(int id, const char* fecha, const QString& activo, const char* cuenta, const char* valor,
                    const char* concepto = "Movimiento") {
        db.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, "
                "enco_concepto) values (?, 'CC', '0000', ?, ?, ?)",
                {id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), QString::fromLatin1(fecha),
                 QString::fromUtf8(concepto)});
        const Decimal v = *Decimal::parse(QString::fromLatin1(valor));
        for (const char* tabla : {"comprobante_detalle", "comprobante_detalle_niif"})
            db.exec(QStringLiteral("insert into %1 (enco_consec, code_item, cuen_cod, arti_cod, code_debito, "
                                   "code_credito) values (?, 1, ?, ?, ?, ?)")
                        .arg(QString::fromLatin1(tabla)),
                    {id, QString::fromLatin1(cuenta), activo, v < Decimal() ? Decimal() : v, v < Decimal() ? -v : Decimal()});
        return id;
    }
    // The child window of class W that is active now.
    template <class W>
    QPointer<W> activa() {
        return QPointer<W>(qobject_cast<W*>(s.principal->workspace()->activeChild()));
    }
    // Back to `w` as when the window that covered it closes.
    void vuelva_a(kit::Window* w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->runActivation();
    }
};

} // namespace aftest
