/*
 * Opens an existing customer for editing inside the shared customer frame. The constructor adds
 * what only this window has (lent assets, photo, audit line, extra buttons) and installs its
 * hooks, then abra_ficha runs the loading step last. cargue takes the tax id left in
 * fdmter->nit_consulta, opens the record, puts it in edit through en_edicion, and then fills the
 * audit line and applies the user's rights. After a save the record is read again and goes back
 * through en_edicion, so the window stays open on the same customer. Other windows are handed the
 * customer through the same nit_consulta, set just before they are opened.
 */
#include "sales/modcliente.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "sales/panel_dias.h"
#include "sales/panel_foto.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

VELMORA_REGISTRE_VENTANA(Tfmodcliente)

namespace {

// Pages are looked up by object name, not by caption, so the retitling in the constructor does not
// disturb later lookups. An unknown name gives null, and the callers that take layout() from the
// result need the page to exist.
QWidget* pestana(QTabWidget* t, const char* nombre) { return t->findChild<QWidget*>(QString::fromLatin1(nombre)); }

} // namespace

Tfmodcliente::Tfmodcliente(QWidget* parent) : TMarcoCliente(parent, "Fmodcliente", "Modificar cliente", false) {
    // The tax id is the key that nit holds and that the assets, the audit line and the contact
    // numbering are read by, so it must not change while the record is open.
    ENit->setReadOnly(true);
    primer_tipo_ = false;   // a changed identification type always moves the focus here
    // The receivables mail, its instructions and the order conditions are not edited here
    // (their stored values travel and are replicated).
    for (const char* editor : {"EMailCartera", "EInstCartera", "EPedidos"})
        fila_visible(findChild<QWidget*>(QString::fromLatin1(editor)), false);
    auto* cartera = qobject_cast<QFormLayout*>(pestana(PCPestanas, "TSCartera")->layout());
    cartera->addRow(FCliente->choice("CLIE_ESTADO", "Estado", {{"A", "&Activo"}, {"N", "No &vender"}, {"I", "I&nactivo"}},
                                     "RGEstado", kit::Form::Detached));
    PCPestanas->setTabText(PCPestanas->indexOf(pestana(PCPestanas, "TSClasificacion")), QStringLiteral("Clasifica"));
    if (fdm->configuracion(L("CARTERA"), L("CLIENTES"), L("NOMBRE DE LA PESTAÑA DE CONTACTOS/FAMILIARES")) !=
        QLatin1String("CONTACTOS"))
        PCPestanas->setTabText(PCPestanas->indexOf(pestana(PCPestanas, "TSContactos")), L("Familiares/Contactos"));

    // ---- lent assets
    CActivos = datos("CActivos", "SELECT * FROM CLIENTE_ACTIVOS WHERE TERC_NIT = :NIT ORDER BY CLAC_FECENT, ACFJ_COD");
    auto* activos = new QWidget(PCPestanas);
    activos->setObjectName("TSActivos");
    auto* forma_activos = new QFormLayout(activos);
    GActivos = rejilla(CActivos, "GActivos", {}, false);
    GActivos->setReadOnly(true);
    GActivos->addColumn("ACFJ_COD", L("Código"), 90);
    GActivos->addColumn("CLAC_FECENT", "Entrega", 80);
    GActivos->addColumn("CLAC_OBS", L("Observación"), 170);
    GActivos->addColumn("CLAC_VALOR", "Valor", 90);
    forma_activos->addRow(GActivos);
    BEntrega = new QPushButton("Entrega", activos);
    BEntrega->setObjectName("BEntrega");
    BRetirar = new QPushButton("Retirar", activos);
    BRetirar->setObjectName("BRetirar");
    BImagen = new QPushButton("Imagen", activos);
    BImagen->setObjectName("BImagen");
    forma_activos->addRow(en_fila({navegador(CActivos, "DBNavigator2", kit::NavMoves | kit::NavRefresh, false), BEntrega,
                                   BRetirar, BImagen}));
    connect(BEntrega, &QPushButton::clicked, this, [this] {
        acciones([this] {
            fdmter->nit_consulta = nit;
            ventanas::abra(QStringLiteral("Tfcliactivoe"));
        });
    });
    connect(BRetirar, &QPushButton::clicked, this, [this] { acciones([this] { abra_activo("Tfcliactivor"); }); });
    connect(BImagen, &QPushButton::clicked, this, [this] { acciones([this] { abra_activo("Tfcliactivoimg"); }); });
    PCPestanas->addTab(activos, QStringLiteral("Activos"));
    // The page is added whatever the setting says and only disabled when it is off. cargue tests
    // the same flag, so the assets query is not opened there without the setting.
    activos_ = fdm->configuracion(L("CARTERA"), L("CLIENTES"), L("CONTROLAR ACTIVOS EN PODER DEL CLIENTE")) ==
               QLatin1String("SI");
    PCPestanas->setTabEnabled(PCPestanas->indexOf(activos), activos_);

    // ---- the photo
    IFoto = new QLabel(L("Foto"), this);
    IFoto->setObjectName("IFoto");
    IFoto->setFrameShape(QFrame::Box);
    IFoto->setAlignment(Qt::AlignCenter);
    IFoto->setMinimumHeight(60);
    qobject_cast<QFormLayout*>(pestana(PCPestanas, "TSAdicionales")->layout())->addRow(IFoto);
    PFoto = new PanelFoto(this);
    PFoto->setGeometry(20, 60, 468, 460);
    // The row must be in edit before a field is assigned, and the panel can deliver its picture
    // when the customer row is not.
    PFoto->al_leer = [this](const QByteArray& bmp) {
        if (!CCliente->isEditing()) CCliente->edit();
        CCliente->field("CLIE_FOTO") = bmp;
    };
    // A QLabel has no clicked signal, so the mouse release is watched instead. The panel lies over
    // the form at a fixed place outside any layout, hence raise() to bring it above its siblings.
    al_evento(IFoto, QEvent::MouseButtonRelease, [this] {
        PFoto->show();
        PFoto->raise();
    });

    LRegistro = new QLabel(L("Registro: "), this);
    LRegistro->setObjectName("LRegistro");
    cuerpo()->addWidget(LRegistro);

    BGrabar = boton("F2:Guardar", "BGrabar", [this] { grabe(); });
    boton("Documento", "BDocumento", [this] {
        fdmter->nit_consulta = nit;
        ventanas::abra(QStringLiteral("Tfdocsterc"));
    });
    BUbicacion = boton(L("F5:Ubicación"), "BUbicacion", [this] {
        fdmter->nit_consulta = nit;
        ventanas::abra(QStringLiteral("Tfubicacli"));
    }, Qt::Key_F5);
    BNotas = boton("F8:Notas", "BNotas", [this] {
        fdmter->nit_consulta = nit;
        // The flag lives in the shared module and keeps its last value, so it is set each time
        // before the notes window opens.
        fdmter->notas_cartera = false;
        ventanas::abra(QStringLiteral("Tfbuscnotas"));
    }, Qt::Key_F8);
    BCancelar = boton("Esc:Cancelar", "BCancelar", [this] { closeWindow(); });
    // While the weekday panel shows, F2 is its "F2:Continuar" and Esc closes it untaken.
    bindKey(Qt::Key_F2, [this] {
        if (PDias->abierto()) acciones([this] { PDias->continuar(); });
        else if (BGrabar->isEnabled()) grabe();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (PDias->abierto()) PDias->cierre();
        else closeWindow();
    });

    valide = [this] { return revise_faltantes(false, false); };
    // The reopen uses the NIT parameter that cargue set. en_edicion has to come after it, because
    // closing ends the edit state and the remembered zone, photo and contact number must come from
    // the rows just read.
    despues_de_grabar = [this] {
        replique();
        CTercero->close();
        CTercero->open();
        en_edicion();
    };
    connect(this, &kit::Window::activated, this, [this] {
        // Activation can arrive while the window is still being built, so nothing is read before
        // construida(). The assets are read again because the windows opened from their page may
        // have changed them.
        acciones([this] {
            if (!construida()) return;
            refresque_listas();
            if (CActivos->isActive() && PCPestanas->isTabEnabled(PCPestanas->indexOf(pestana(PCPestanas, "TSActivos"))))
                CActivos->refresh();
        });
    });

    abra_ficha({508, 600}, [this] {
        // A district empties the zone, then asks before its accounts are copied.
        auto cuentas = CCliente->field("ZONA_ID").onChange;
        CCliente->field("ZONA_ID").onChange = [this, cuentas](ds::Field& f) {
            CCliente->field("SUBZ_COD").clear();
            if (kit::dialogs::ask(L("Desea cambiar las ctas. contables del cliente por las de la nueva zona?"), this) &&
                cuentas)
                cuentas(f);
        };
        // A zone other than the remembered one asks before its days are copied.
        auto dias = CCliente->field("SUBZ_COD").onChange;
        CCliente->field("SUBZ_COD").onChange = [this, dias](ds::Field& f) {
            const QString zona = f.asString();
            // The new zone is remembered before the question, so a "no" is not asked again for the
            // same value. With "03" remembered, setting "05" asks once, setting "05" again does
            // nothing, and going back to "03" asks anew.
            if (zona == zona_recordada) return;
            zona_recordada = zona;
            if (kit::dialogs::ask(L("Desea cambiar los dias de entrega, llamada y visita del cliente por las de la nueva "
                                    "zona?"),
                                  this) &&
                dias)
                dias(f);
        };
        // A branch row with a code goes into edit when reached.
        CSucursales->afterScroll = [this](ds::ClientDataset& d) {
            if (CTercero->isEditing() && CCliente->isActive() && !CCliente->isEmpty() && !d.isEmpty() &&
                !d.isEditing() && !d.field("CLCU_COD").asString().trimmed().isEmpty())
                d.edit();
        };
        cargue();
    });
}

void Tfmodcliente::cargue() {
    // nit is copied first because en_edicion, registro and the buttons all rely on it, while
    // nit_consulta is emptied once the load ends, found or not, so that it does not linger for
    // another window. A missing customer ends the load with Abort, before anything is put in edit.
    nit = fdmter->nit_consulta;
    CTercero->close();
    CTercero->setParam("NIT", nit);
    CTercero->open();
    if (CTercero->isEmpty()) {
        fdmter->nit_consulta.clear();
        kit::dialogs::information(L("No se encontró el cliente solicitado."), this);
        throw ds::Abort();
    }
    en_edicion();
    if (activos_) {
        CActivos->setParam("NIT", nit);
        CActivos->open();
    }
    registro();
    fdmter->nit_consulta.clear();
    derechos();
}

// Runs both on loading and after each save, so every edit() is guarded by a state test. The user
// is stamped on the third party's row each time.
void Tfmodcliente::en_edicion() {
    if (!CTercero->isEditing()) CTercero->edit();
    CTercero->field("TERC_USUARIO") = fdm->usuario;
    // Takes the highest stored item, not the number of rows, so gaps left by deleted contacts
    // cause no repeated number: with items 1, 2 and 5 it gives 5, where a count would give 3. With
    // no contacts the maximum is null and the result is 0.
    item_contacto = fdm->Velmora.scalar(L("select max(tecc_item) from terceros_contactos where terc_nit = ?"), {nit}).toInt();
    if (CCliente->isEmpty()) {
        inicie_cliente();
        // The price list shown in articles, when it is one of the lists.
        const QString lista =
            fdm->configuracion(L("FACTURACION"), L("FACTURAS"), L("CODIGO DE LA LISTA DE PRECIOS A MOSTRAR EN ARTICULOS"));
        if (!lista.isEmpty() && CListas->locate("LIPR_COD", lista))
            CCliente->field("LIPR_COD") = CListas->field("LIPR_COD").value();
    } else if (!CCliente->isEditing()) {
        CCliente->edit();
    }
    // Set after the customer row exists, so the stored or default zone counts as already known and
    // only a different one brings up the question about days.
    zona_recordada = CCliente->field("SUBZ_COD").asString();
    PFoto->muestre(CCliente->field("CLIE_FOTO").value().toBytes());
    if (CZonas->isActive()) CZonas->locate("ZONA_ID", CCliente->field("ZONA_ID").value());
}

void Tfmodcliente::registro() {
    ds::ClientDataset* audit = fdm->CAudit;
    // This dataset is shared through fdm, so it is closed before its command is replaced and again
    // after the text is taken. Descending date and time with "first 1" gives the latest insert or
    // update; without one the label keeps only its prefix.
    audit->close();
    audit->setCommandText(L("select first 1 audi_fecha || ' ' || substring(audi_hora from 1 for 8) || ' ' || audi_usuario "
                            "AUDIT from auditoria where tido_cod = 102 and ((audi_oper = 'U') or (audi_oper = 'I')) and "
                            "audi_cod = :NIT order by audi_fecha desc, audi_hora desc"));
    audit->setParam(QStringLiteral("NIT"), nit);
    audit->open();
    const QString texto = audit->isEmpty() ? QString() : audit->field(QStringLiteral("AUDIT")).asString();
    audit->close();
    LRegistro->setText(L("Registro: ") + texto);
}

void Tfmodcliente::derechos() {
    struct Derecho {
        const char* control;
        int facturacion, cartera;   // -1: unchanged in that module
    };
    // Each control has one option number per module: TSCartera is checked as option 13 in
    // FACTURACION and as 3 in CARTERA. From any other module the method returns before touching a
    // control.
    static const Derecho kDerechos[] = {
        {"BGrabar", 10, 0},          {"TSCartera", 13, 3},      {"TSSucursales", 14, 4},
        {"TSClasificacion", 15, 5},  {"TSContactos", 16, 6},    {"TSImpuestos", 17, 7},
        {"TSContabilizacion", 18, 8}, {"TSAdicionales", 19, 9}, {"TSActivos", -1, 8}};
    const bool facturacion = fdm->modulo == QLatin1String("FACTURACION");
    const bool cartera = fdm->modulo == QLatin1String("CARTERA");
    if (!facturacion && !cartera) return;
    for (const Derecho& d : kDerechos) {
        const int opcion = facturacion ? d.facturacion : d.cartera;
        if (opcion < 0) continue;
        const bool si = fdm->valide_acceso(fdm->modulo, opcion);
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(d.control));
        // indexOf gives -1 for a widget that is not a page, as with BGrabar, which is then enabled
        // or disabled directly; a name not found is skipped.
        const int i = PCPestanas->indexOf(w);
        if (i >= 0) PCPestanas->setTabEnabled(i, si);
        else if (w) w->setEnabled(si);
    }
}

// Serves the actions that need a chosen asset, so without a current row it does nothing. The
// customer and asset codes are set before the window opens, since abra receives only the class
// name.
void Tfmodcliente::abra_activo(const char* clase) {
    if (!CActivos->isActive() || CActivos->isEmpty()) return;
    fdmter->nit_consulta = nit;
    fdmcnt->activo_elegido = CActivos->field("ACFJ_COD").asString();
    ventanas::abra(QString::fromLatin1(clase));
}

void Tfmodcliente::grabe() {
    // en_edicion already leaves the row in edit, so the edit() below acts only when grabar()
    // returns with the row out of edit. An open dataset with a row is required first.
    grabar();
    // Saved or not, the record stays in edit with the focus on the tax id.
    if (CTercero->isActive() && !CTercero->isEmpty() && !CTercero->isEditing()) CTercero->edit();
    ENit->setFocus();
}
