#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "shell/registro_ventanas.h"

#include <QWidget>

Tfdmcnt* fdmcnt = nullptr;

namespace {


// CUEN_COD: a longer code names no account.
constexpr int kCuenta = 20;
// Parameter of the validation procedures: a longer code is refused without asking.
constexpr int kParametro = 255;

// Closes a service's dataset when the service is done with it.
struct Cierre {
    ds::ClientDataset& d;
    ~Cierre() { d.close(); }
};

// Texts of one chart.
struct Catalogo {
    const char* validacion;
    const char* nombres;
    const char* no_existe;
    const char* incompleta;
    const char* nivel;
    const char* auxiliares;
    const char* nueva;       // new-account window
    const char* ventana;     // the chart
    const char* inactiva;    // "La cuenta" / "La cuenta NIIF"
};

const Catalogo kLocal{
    "select * from valide_cuenta_c(:CUENTA)",
    "select cuen_nom, cuen_activa from cuentas where cuen_cod = :CUENTA",
    "La cuenta especificada no existe. Desea Crearla?",
    "El código de cuenta está incompleto o demasiado largo.",
    "La cuenta es de nivel inferior al mínimo afectable.",
    "La cuenta indicada tiene auxiliares definidos.",
    "Tfnvacuenta",
    "Tfcuentas",
    "La cuenta ",
};

const Catalogo kNiif{
    "select * from valide_cuenta_niif_c(:CUENTA)",
    "select cuen_nom, cuen_activa from cuentas_niif where cuen_cod = :CUENTA",
    "La cuenta NIIF especificada no existe. Desea Crearla?",
    "El código de cuenta NIIF está incompleto o demasiado largo.",
    "La cuenta NIIF es de nivel inferior al mínimo afectable.",
    "La cuenta NIIF indicada tiene auxiliares definidos.",
    "Tfnvacuentaniif",
    "Tfcuentasniif",
    "La cuenta NIIF ",
};

const Catalogo& catalogo(bool niif) {
    return niif ? kNiif : kLocal;
}

} // namespace

Tfdmcnt::Tfdmcnt(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcnt"));
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    CNomcuenta = new ds::ClientDataset(this, L("CNomcuenta"), bd, {});
    CValcuenta = new ds::ClientDataset(this, L("CValcuenta"), bd, {});
    if (fdm)
        fdm->ConfigurarProviders(this);
}

Tfdmcnt::~Tfdmcnt() = default;

// ---------------------------------------------------------------- accounts

bool Tfdmcnt::valide(const QString& codigo, bool niif) {
    const Catalogo& c = catalogo(niif);
    int error = 2;
    if (codigo.size() <= kParametro) {
        Cierre cierre{*CValcuenta};
        CValcuenta->openSql(L(c.validacion), {{L("CUENTA"), codigo}});
        error = CValcuenta->isEmpty() ? -1 : int(CValcuenta->field(L("ERROR")).asInt());
    }
    switch (error) {
    case 0:
        return true;
    case 1: {
        if (!kit::dialogs::ask(L(c.no_existe)))
            return false;
        cuenta_elegida = codigo;
        if (!ventanas::registrada(L(c.nueva))) {
            ventanas::abra(L(c.nueva));   // tells the user it is not available
            cuenta_elegida.clear();
            return false;
        }
        ventanas::abra(L(c.nueva));
        return true;
    }
    case 2:
        kit::dialogs::information(L(c.incompleta));
        return false;
    case 3:
        kit::dialogs::information(L(c.nivel));
        return false;
    case 4:
        kit::dialogs::information(L(c.auxiliares));
        return false;
    default:
        return false;
    }
}

bool Tfdmcnt::valide_cuenta(const QString& codigo) {
    return valide(codigo, false);
}

bool Tfdmcnt::valide_cuenta_niif(const QString& codigo) {
    return valide(codigo, true);
}

QString Tfdmcnt::nombre(const QString& codigo, bool niif) {
    if (codigo.isEmpty() || codigo.size() > kCuenta)
        return {};
    const Catalogo& c = catalogo(niif);
    QString nombre, activa;
    {
        Cierre cierre{*CNomcuenta};
        CNomcuenta->openSql(L(c.nombres), {{L("CUENTA"), codigo}});
        if (CNomcuenta->isEmpty())
            return {};
        nombre = CNomcuenta->field(L("CUEN_NOM")).asString();
        activa = CNomcuenta->field(L("CUEN_ACTIVA")).asString();
    }
    if (activa == QLatin1String("N")) {
        kit::dialogs::information(L(c.inactiva) + codigo + L(" está inactiva."));
        return {};
    }
    return nombre;
}

QString Tfdmcnt::nom_cuenta(const QString& codigo) {
    return nombre(codigo, false);
}

QString Tfdmcnt::nom_cuenta_niif(const QString& codigo) {
    return nombre(codigo, true);
}

// ---------------------------------------------------------------- pickers

std::optional<QString> Tfdmcnt::elija_cuenta(bool niif, const QString& inicial, QWidget* dueno) {
    const QString clase = L(catalogo(niif).ventana);
    if (fdm)
        fdm->seleccion_modal = true;
    cuenta_inicial = inicial;
    QWidget* w = ventanas::cree(clase);
    auto* ventana = qobject_cast<kit::Window*>(w);
    if (!ventana) {
        delete w;
        if (fdm)
            fdm->seleccion_modal = false;
        cuenta_inicial.clear();
        ventanas::abra_modal(clase, dueno);   // tells the user it is not available
        return std::nullopt;
    }
    for (const char* boton : {"SBModificar", "SBNueva", "SBBorrar"})
        if (auto* b = ventana->findChild<QWidget*>(L(boton)))
            b->hide();
    if (!dueno && ventanas::area())
        dueno = ventanas::area()->window();   // over the main window, as the registry shows modal windows
    if (ventana->showModal(dueno) != kit::Chosen)
        return std::nullopt;
    return kit::take(cuenta_elegida);
}

bool Tfdmcnt::elija_cuenta(ds::Field& campo, bool niif, QWidget* dueno) {
    ds::ClientDataset& d = campo.dataset();
    if (!d.isEditing())
        d.edit();
    const std::optional<QString> elegida = elija_cuenta(niif, campo.asString(), dueno);
    if (!elegida)
        return false;
    ds::RulesSuspended sin_reglas(d);   // the chart's choice is not checked again
    campo = *elegida;
    return true;
}

void Tfdmcnt::revise_cuenta(ds::Field& campo, bool niif, QWidget* dueno) {
    const QString valor = campo.asString();
    if (valor.isEmpty())
        return;
    if (valor.startsWith(u'?')) {
        if (const std::optional<QString> elegida = elija_cuenta(niif, valor.mid(1), dueno)) {
            ds::RulesSuspended sin_reglas(campo.dataset());
            campo = *elegida;
        }
        return;
    }
    if (!valide(valor, niif))
        campo.clear();
}
