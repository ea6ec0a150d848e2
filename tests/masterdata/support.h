#pragma once
// Support of the master-data window tests: stand-ins for windows of other areas that the
// windows open by class name, pickers driven through the dialog script, related companies
// for replication, and a few helpers to work a window's widgets.

#include "../shell/sesion.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

namespace mdtest {

// A chart of accounts as the account fields see it: it takes the picker's hand-off fields
// at creation; the script's driver answers for the user.
class CatalogoPrueba : public kit::Window {
public:
    explicit CatalogoPrueba(const QString& clase) {
        setObjectName(clase);
        inicial() = kit::take(fdmcnt->cuenta_inicial);
        modal() = std::exchange(fdm->seleccion_modal, false);
        for (const char* b : {"SBModificar", "SBNueva", "SBBorrar"}) {
            auto* boton = new QPushButton(QString::fromLatin1(b), this);
            boton->setObjectName(QString::fromLatin1(b));
        }
    }
    static QString& inicial() {
        static QString s;
        return s;
    }
    static bool& modal() {
        static bool b = false;
        return b;
    }
};

// Registers the two charts while it lives.
struct Catalogos {
    Catalogos() {
        for (const char* c : {"Tfcuentas", "Tfcuentasniif"}) {
            const QString clase = QString::fromLatin1(c);
            ventanas::registre(clase, [clase] { return new CatalogoPrueba(clase); }, ventanas::Modo::Modal);
        }
        CatalogoPrueba::inicial().clear();
        CatalogoPrueba::modal() = false;
    }
    ~Catalogos() {
        ventanas::retire(QStringLiteral("Tfcuentas"));
        ventanas::retire(QStringLiteral("Tfcuentasniif"));
    }
};

// Drivers of a chart shown modally: the user picks `cuenta`, or leaves without choosing.
// `botones_ocultos` receives whether the modify, new and delete buttons were hidden.
inline std::function<void(kit::Window*)> elija(const QString& cuenta, bool* botones_ocultos = nullptr) {
    return [cuenta, botones_ocultos](kit::Window* w) {
        if (botones_ocultos) {
            *botones_ocultos = true;
            for (const char* b : {"SBModificar", "SBNueva", "SBBorrar"})
                *botones_ocultos = *botones_ocultos && w->findChild<QPushButton*>(QString::fromLatin1(b))->isHidden();
        }
        fdmcnt->cuenta_elegida = cuenta;
        w->done(kit::Chosen);
    };
}
inline std::function<void(kit::Window*)> cancele() {
    return [](kit::Window* w) { w->done(kit::Cancelled); };
}

// Related companies: folders beside the session's company, rows of REPLICA_COMPANIA
// naming them (server = the session's location) and the replication settings on.
struct Relacionadas {
    shelltest::Sesion& s;

    explicit Relacionadas(shelltest::Sesion& sesion) : s(sesion) { modo("SI", "INMEDIATA"); }

    // A related company; without `con_base` its folder holds no database.
    void agregue(const QString& codigo, const QString& nombre, bool con_base = true) {
        if (con_base)
            s.layout.addCompany(codigo);
        s.dm->Velmora.exec(QStringLiteral("insert into replica_compania (rpco_cod, rpcp_nombre, rpco_servidor, sucu_id) "
                                          "values (?, ?, ?, 0)"),
                           {codigo, nombre, s.layout.location()});
    }
    void modo(const char* replicar, const char* inmediata) {
        ponga("REPLICAR CAMBIOS EN ARTICULOS", replicar);
        ponga("REPLICACION INMEDIATA POR EVENTO CUANDO OCURRE EL CAMBIO O PERIODICA CADA CIERTOS MINUTOS", inmediata);
    }
    void ponga(const char* propiedad, const char* valor) {
        s.dm->Velmora.exec(QStringLiteral("update configuracion set conf_valor = ? where conf_modulo = 'INVENTARIO' "
                                          "and conf_categoria = 'ARTICULOS' and conf_propiedad = ?"),
                           {QString::fromUtf8(valor), QString::fromUtf8(propiedad)});
        s.dm->cargue_configuracion();
    }
    std::unique_ptr<fb::Database> base(const QString& codigo) { return s.layout.attachCompany(codigo); }
    fb::Value valor(const QString& codigo, const char* sql, const std::vector<fb::Value>& p = {}) {
        return base(codigo)->scalar(QString::fromUtf8(sql), p);
    }
    // Pending-replication rows of the own database: "kind|key|company|server", by id.
    QStringList diario() {
        QStringList out;
        fb::Statement st(s.dm->Velmora, QStringLiteral("select rpae_tipo, arti_cod, rpae_cia, rpae_servidor "
                                                       "from replica_articulo_estado order by rpae_id"));
        st.execute();
        while (st.next())
            out << QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                               st.value(3).toString()}
                       .join(u'|');
        return out;
    }
};

using shelltest::abra;
using shelltest::doble_clic;
using shelltest::tecla;
using shelltest::vuelva;

} // namespace mdtest
