/*
 * Takes in new customers one after another on top of the shared customer window. The constructor
 * hands the base two hooks: valide checks and posts before a save, and despues_de_grabar
 * replicates and starts the next record. Rules on the tax id and the name run whenever those
 * fields change, whether typed or assigned by code. A tax id that already belongs to a third party
 * can leave this path: marque_como_cliente() writes to the database directly and closes the
 * window.
 */
#include "sales/nvocliente.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "sales/panel_dias.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

VELMORA_REGISTRE_VENTANA(Tfnvocliente)

Tfnvocliente::Tfnvocliente(QWidget* parent) : TMarcoCliente(parent, "Fnvocliente", "Nuevo cliente", true) {
    // The button gets no key of its own, because F2 is bound below, where it may belong to the
    // weekday panel.
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabe(); });
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });
    // While the weekday panel shows, F2 is its "F2:Continuar" and Esc closes it untaken.
    bindKey(Qt::Key_F2, [this] {
        if (PDias->abierto()) acciones([this] { PDias->continuar(); });
        else grabe();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (PDias->abierto()) PDias->cierre();
        else closeWindow();
    });

    // Nothing is posted while required data is missing.
    valide = [this] {
        if (!revise_faltantes(true, true)) return false;
        CTercero->post();
        // A customer whose own data was never touched still needs a customer row. The second test
        // keeps a row already being entered from being followed by another.
        if (CCliente->isEmpty() && !CCliente->isEditing()) CCliente->append();
        return true;
    };
    despues_de_grabar = [this] {
        // The related companies' fate never holds the window back: a refusal is told and
        // the record starts anew.
        replique();
        registro_nuevo();
    };
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) refresque_listas();
        });
    });

    abra_ficha({508, 563}, [this] {
        // The rules are attached before any value is assigned, so a waiting tax id set below is
        // checked just like a typed one.
        CTercero->field("TERC_NIT").onChange = [this](ds::Field& f) { nit_ingresado(f); };
        CTercero->field("TERC_NOM").onChange = [this](ds::Field& f) { nombre_ingresado(f); };
        CTercero->append();
        derechos();
        // The waiting value is consumed only when it is all digits: "900123456" is taken, while
        // "900-1" or an empty text stays untouched in fdmter.
        const QString esperado = fdmter->nit_elegido;
        static const QRegularExpression kDigitos(QStringLiteral("^[0-9]+$"));
        if (kDigitos.match(esperado).hasMatch()) {
            fdmter->nit_elegido.clear();
            CTercero->field("TERC_NIT") = esperado;
        }
    });
}

void Tfnvocliente::derechos() {
    struct Derecho {
        const char* pestana;
        int facturacion, cartera;
    };
    // Each tab carries two access numbers, one per module: TSCartera is checked as 13 in
    // FACTURACION and as 3 in CARTERA.
    static const Derecho kDerechos[] = {{"TSCartera", 13, 3},   {"TSSucursales", 14, 4},      {"TSClasificacion", 15, 9},
                                        {"TSContactos", 16, 6}, {"TSImpuestos", 17, 7},       {"TSContabilizacion", 18, 8},
                                        {"TSAdicionales", 19, 5}};
    const bool facturacion = fdm->modulo == QLatin1String("FACTURACION");
    const bool cartera = fdm->modulo == QLatin1String("CARTERA");
    // From any other module the tabs stay as they are, and the setting below is not consulted
    // either.
    if (!facturacion && !cartera) return;
    for (const Derecho& d : kDerechos) {
        QWidget* w = PCPestanas->findChild<QWidget*>(QString::fromLatin1(d.pestana));
        const int i = PCPestanas->indexOf(w);
        if (i >= 0) PCPestanas->setTabEnabled(i, fdm->valide_acceso(fdm->modulo, facturacion ? d.facturacion : d.cartera));
    }
    // Must come after the loop: with "SI" it enables every tab, including those the access rights
    // have just disabled.
    if (fdm->configuracion(L("CARTERA"), L("CLIENTES"), L("PERMITIR ACCESO A PESTAÑA DE CARTERA AL CREAR CLIENTES NUEVOS")) ==
        QLatin1String("SI"))
        for (int i = 0; i < PCPestanas->count(); ++i) PCPestanas->setTabEnabled(i, true);
}

// The cases go from most to least known: already a customer, a third party only, or entirely new.
// Only the last one goes on filling this record.
void Tfnvocliente::nit_ingresado(ds::Field& f) {
    const QString nit = f.asString();
    if (nit.isEmpty()) return;
    if (!fdmter->nombre_cliente(nit).isEmpty()) {
        kit::dialogs::information(
            L("Cliente previamente registrado, use la opción modificar para consultar o modificar los datos."), this);
        return;
    }
    if (!fdmter->existe_nit(nit)) {
        if (!ajustes.letras) CTercero->field("TERC_DV") = QString::number(Tfdmter::dv(nit));
        // Covers a name typed before the tax id.
        if (!CTercero->field("TERC_NOM").asString().trimmed().isEmpty()) inicie_cliente();
        // A customer row started before the tax id takes it as its code.
        if (CCliente->isActive() && !CCliente->isEmpty() && CCliente->field("CLIE_COD").isNull()) {
            if (!CCliente->isEditing()) CCliente->edit();
            CCliente->field("CLIE_COD") = nit;
        }
        return;
    }
    if (kit::dialogs::ask(L("NIT ya registrado, marcar como cliente?"), this)) marque_como_cliente(nit);
}

// Uses nothing from the form but the tax id, which also becomes the customer code.
void Tfnvocliente::marque_como_cliente(const QString& nit) {
    // The flag and the customer row together, or neither.
    fb::Transaction tr(fdm->Velmora);
    fdm->Velmora.exec(tr, L("update terceros set terc_clie = 'S' where terc_nit = ?"), {nit});
    fdm->Velmora.exec(tr,
                      L("insert into clientes (terc_nit, clie_cod, clie_estado, clie_rtefte, clie_rteiva, clie_rteica) "
                        "values (?, ?, 'A', 0, 0, 0)"),
                      {nit, nit});
    tr.commit();
    // What else was typed goes with the window (once the rule that called this is done).
    QMetaObject::invokeMethod(
        this,
        [this] {
            descarte();
            closeWindow();
        },
        Qt::QueuedConnection);
}

// Only warns, so a repeated name can still be saved. The match is exact, and one tax id is shown
// even if several third parties share the name.
void Tfnvocliente::nombre_ingresado(ds::Field& f) {
    const QString nombre = f.asString();
    if (nombre.trimmed().isEmpty()) return;
    const fb::Value otro = fdm->Velmora.scalar(L("SELECT first 1 TERC_NIT FROM TERCEROS WHERE TERC_NOM = ?"), {nombre});
    if (!otro.isNull())
        kit::dialogs::warning(L("Ya existe un tercero con el nombre ") + nombre + L(" e identificación ") + otro.toString(),
                              this);
}

void Tfnvocliente::grabe() {
    grabar();
}

// Closing and reopening leaves the saved customer behind, so the next entry starts in a fresh
// dataset with the cursor on the tax id.
void Tfnvocliente::registro_nuevo() {
    CTercero->close();
    CTercero->setParam("NIT", QString());
    CTercero->open();
    CTercero->append();
    ENit->setFocus();
}
