#pragma once
// Support of the tests of the delivery masters: the third-party window fixture of the
// master-data tests (typing into bound editors, reading the database back), rights given
// per module and option, third parties and vehicles of the test's own, and the hand-off
// fields left clean for the next test.

#include "../masterdata/third_party_support.h"

#include "platform/grid/grid.h"
#include "sales/fdmfact.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <utility>
#include <vector>

namespace fstest {

using namespace shelltest;
using mdtest::Relevo;

class FieldSalesTest : public mdtest::ThirdPartyWindowTest {
protected:
    void TearDown() override {
        mdtest::ThirdPartyWindowTest::TearDown();
        fdmter->vehiculo_elegido.clear();
        fdmfact->ruta_elegida.clear();
    }
    // The user loses the administrator's rights and keeps only these (module, option).
    void solo_derechos(std::initializer_list<std::pair<const char*, int>> derechos) {
        s.principal->administrador = false;
        db.exec("delete from acceso_usuario where user_cod = ?", {s.dm->usuario});
        for (const auto& [modulo, opcion] : derechos)
            db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, 'S')",
                    {s.dm->usuario, QString::fromLatin1(modulo), opcion});
    }
    // A third party with the roles given as "CPED" flags (customer, supplier, employee,
    // driver), active unless `estado` says "N".
    void tercero(const QString& nit, const QString& nombre, const char* roles, const char* estado = "S") {
        const QString r = QString::fromLatin1(roles);
        db.exec("insert into terceros (terc_nit, terc_nom, terc_clie, terc_prov, terc_empl, terc_conductor, terc_estado, "
                "terc_tel) values (?, ?, ?, ?, ?, ?, ?, ?)",
                {nit, nombre, r.mid(0, 1), r.mid(1, 1), r.mid(2, 1), r.mid(3, 1), QString::fromLatin1(estado),
                 "555 " + nit.right(4)});
    }
    void vehiculo(const QString& placa, const QString& propietario, const char* activo = "S",
                  const fb::Value& conductor = {}) {
        db.exec("insert into vehiculos (vehi_cod, terc_nit, vehi_tipo, vehi_activo, vehi_conductor) values (?, ?, 1, ?, ?)",
                {placa, propietario, QString::fromLatin1(activo), conductor});
    }
    // The values of a column of a dataset, in its order.
    static QStringList columna(const ds::ClientDataset* d, const char* campo) {
        QStringList l;
        const int f = d->field(QString::fromLatin1(campo)).index();
        for (int i = 0; i < d->rowCount(); ++i) l << d->value(i, f).toString();
        return l;
    }
    // Deferred closes and deletes run.
    static void procese() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class W>
    W* activa() const {
        return qobject_cast<W*>(s.principal->workspace()->activeChild());
    }
};

} // namespace fstest
