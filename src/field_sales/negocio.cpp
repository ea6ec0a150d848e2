/*
 * Lets the user enter or consult one sales project through a frame shared by both windows, which
 * differ in the row they start from. The frame's constructor builds boxes and datasets without
 * opening them; abra_negocio then opens the data, hangs the column rules on the open fields and
 * runs the window's own start step. From there the rules carry a change from box to box, and code
 * that writes a complete set of values suspends them and refreshes the names by hand. Other
 * windows exchange tax ids and project numbers with this one through shared fields, which are read
 * and emptied on use.
 */
#include "field_sales/negocio.h"

#include "accounting/fdmcnt.h"
#include "field_sales/negocios.h"
#include "masterdata/fdmter.h"
#include "masterdata/replicacion.h"
#include "sales/fdmfact.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>

VELMORA_REGISTRE_VENTANA(Tfnvonegocio)
VELMORA_REGISTRE_VENTANA(Tfconsnegocio)

namespace {

// The minimum width keeps room for the name while the label is still empty.
QLabel* nombre(QWidget* dueno, const char* objeto) {
    auto* l = new QLabel(dueno);
    l->setObjectName(QString::fromLatin1(objeto));
    l->setMinimumWidth(150);
    return l;
}

} // namespace

// Opens no data, so a derived constructor must finish by calling abra_negocio, after setting any
// parameter and adding the buttons it needs.
TMarcoNegocio::TMarcoNegocio(QWidget* parent, const QString& nombre_ventana, const QString& titulo, bool nuevo)
    : TMarcoMaestro(parent, nombre_ventana, titulo), nuevo_(nuevo) {
    maestro = CNegocio = datos("CNegocio", fdmfact->TNegocios->commandText());
    // The consultation window replaces this parameter before the dataset opens; the new-project
    // window leaves it and appends its own row.
    CNegocio->setParam("NUMERO", QString());
    editar_tras_fallo = true;
    CGrupos = datos("CGrupos", "SELECT * FROM GRUPOS_VENTAS ORDER BY GRVT_NOM");
    CLineas = datos("CLineas", "SELECT * FROM LINEAS_VENTAS WHERE GRVT_ID = :GRVT_ID ORDER BY LNVT_NOM");
    // No group is known yet. lineas_del_grupo sets the real one and opens the list, which is why
    // CLineas is missing from the datasets abra_negocio hands over.
    CLineas->setParam("GRVT_ID", QString());
    CMonedas = datos("CMonedas", "SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD");

    FNegocio = formulario(CNegocio);
    ENumero = FNegocio->text("PRVT_NUMERO", {}, "ENumero");
    ENit = FNegocio->text("PRVT_NIT", {}, "ENit");
    LNomCliente = nombre(this, "LNomCliente");
    BCliente = tres_puntos("BCliente", [this] { busque_cliente(); });
    ENombre = FNegocio->text("PRVT_NOMBRE", {}, "ENombre");
    CBGrupo = FNegocio->lookup("GRVT_ID", CGrupos, "GRVT_ID", "GRVT_NOM", {}, "CBGrupo");
    BGrupos = tres_puntos("BGrupos", [] { ventanas::abra("Tfgrupvtas"); });
    CBLinea = FNegocio->lookup("LNVT_ID", CLineas, "LNVT_ID", "LNVT_NOM", {}, "CBLinea");
    CBMoneda = FNegocio->lookup("PRVT_MONEDA", CMonedas, "TIMO_COD", "TIMO_NOMBRE", {}, "CBMoneda");
    EFecha = FNegocio->date("PRVT_FECINI", {}, "EFecha");
    EProyecto = FNegocio->text("PRVT_PROY", {}, "EProyecto");
    ECentro = FNegocio->text("PRVT_CENTRO", {}, "ECentro");
    ESubcentro = FNegocio->text("PRVT_SUBC", {}, "ESubcentro");
    LNomProyecto = nombre(this, "LNomProyecto");
    LNomCentro = nombre(this, "LNomCentro");
    LNomSubcentro = nombre(this, "LNomSubcentro");
    MObservacion = FNegocio->memo("PRVT_OBS", {}, "MObservacion");
    LObservacion = new QLabel(QStringLiteral("Observación:"), this);
    LObservacion->setObjectName(QStringLiteral("LObservacion"));

    auto* filas = new QFormLayout;
    filas->addRow(QStringLiteral("Número:"), ENumero);
    filas->addRow(QStringLiteral("Cliente:"), en_fila({ENit, BCliente, LNomCliente}));
    filas->addRow(QStringLiteral("Descripción:"), ENombre);
    filas->addRow(QStringLiteral("Grupo:"), en_fila({CBGrupo, BGrupos}));
    filas->addRow(QStringLiteral("Línea:"), CBLinea);
    filas->addRow(QStringLiteral("Moneda:"), CBMoneda);
    filas->addRow(QStringLiteral("Fecha inicio:"), EFecha);
    filas->addRow(QStringLiteral("Proyecto:"), en_fila({EProyecto, LNomProyecto}));
    filas->addRow(QStringLiteral("Centro:"), en_fila({ECentro, LNomCentro}));
    filas->addRow(QStringLiteral("Subcentro:"), en_fila({ESubcentro, LNomSubcentro}));
    filas->addRow(LObservacion, MObservacion);
    cuerpo()->addLayout(filas);
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // A double click puts "?" into a cost-centre box: its rule opens the picker.
    auto pregunte = [this](const char* campo) {
        // Returns a handler for one column. It keeps the bare pointer, so the column name must
        // outlive the window; the calls below pass string literals, which do.
        return [this, campo] {
            // A field can only be written while its row is in edit, and the double click may come
            // when it is not.
            if (!CNegocio->isEditing()) CNegocio->edit();
            CNegocio->field(campo) = QStringLiteral("?");
        };
    };
    doble_clic(EProyecto, pregunte("PRVT_PROY"));
    doble_clic(ECentro, pregunte("PRVT_CENTRO"));
    doble_clic(ESubcentro, pregunte("PRVT_SUBC"));
    // Only the new-project window adds these two ways in: a press on the observations label starts
    // the cost-centre picker through the project column, and a double click on the tax id starts
    // the customer search.
    if (nuevo_) {
        al_evento(LObservacion, QEvent::MouseButtonPress, [this, pregunte] { acciones(pregunte("PRVT_PROY")); });
        doble_clic(ENit, [this] { busque_cliente(); });
    }

    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    despues_de_grabar = [this] { tras_grabar(); };
    // The window can be activated while it is still being built; construida() keeps al_activar
    // away from datasets that are not open yet.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) al_activar();
        });
    });
}

// The order inside matters: the rules attach to fields of the open dataset, and `inicio` runs last
// so that the row it prepares already has them. A window that wants to fill its row quietly must
// suspend them itself.
bool TMarcoNegocio::abra_negocio(QSize tamano, const std::function<void()>& inicio) {
    BSalir = boton("Salir", "BSalir", [this] {
        descarte();
        closeWindow();
    });
    return abra(tamano, {CGrupos, CMonedas}, [&] {
        CNegocio->open();
        instale_reglas();
        if (inicio) inicio();
    });
}

// Rules can set each other off. Writing the project writes the centre, whose own rule then checks
// it against that project; the branches that must not cascade use RulesSuspended.
void TMarcoNegocio::instale_reglas() {
    CNegocio->field("PRVT_NIT").onChange = [this](ds::Field& f) {
        LNomCliente->setText(fdmter->nombre_cliente(f.asString()));
    };
    CNegocio->field("GRVT_ID").onChange = [this](ds::Field&) { lineas_del_grupo(); };
    CNegocio->field("PRVT_PROY").onChange = [this](ds::Field& f) {
        const QString proyecto = f.asString();
        if (proyecto.isEmpty()) return;
        // The question mark is tested before the lookup, since it is a request for the picker and
        // would otherwise be reported as an unknown project.
        if (proyecto.startsWith(u'?')) return elija_centro(f);
        if (fdm->Velmora.scalar("SELECT PROY_COD FROM PROYECTOS WHERE PROY_COD = ?", {proyecto}).isNull())
            kit::dialogs::information("No se encontró el centro de costos especificado.", this);
        // With centres "01" and "02" under the project, "01" is written. A project without centres
        // gives NULL, hence an empty text, and the centre's rule stops at once.
        CNegocio->field("PRVT_CENTRO") =
            fdm->Velmora.scalar("SELECT MIN(CENT_COD) FROM CENTROS WHERE PROY_COD = ?", {proyecto}).toString();
    };
    CNegocio->field("PRVT_CENTRO").onChange = [this](ds::Field& f) {
        const QString centro = f.asString();
        if (centro.isEmpty()) return;
        if (centro.startsWith(u'?')) return elija_centro(f);
        // The centre is looked up together with its project because the same code may exist under
        // another one. A miss is only told: the code stays in the box, and the subcentre's rule
        // later judges the whole position.
        if (fdm->Velmora
                .scalar("SELECT CENT_COD FROM CENTROS WHERE CENT_COD = ? AND PROY_COD = ?",
                        {centro, CNegocio->field("PRVT_PROY").asString()})
                .isNull())
            kit::dialogs::information("No se encontró el subcentro de costos especificado.", this);
    };
    CNegocio->field("PRVT_SUBC").onChange = [this](ds::Field& f) {
        // Tested first, so the picker opens even while project and centre are still empty; the
        // check further down needs both.
        if (f.asString().startsWith(u'?')) return elija_centro(f);
        const QString proyecto = CNegocio->field("PRVT_PROY").asString();
        const QString centro = CNegocio->field("PRVT_CENTRO").asString();
        if (proyecto.isEmpty() || centro.isEmpty()) return;
        if (fdmcnt->valide_centro(proyecto, centro, f.asString())) {
            muestre_nombres();
            return;
        }
        // Without the suspension, clearing these two fields would run the centre's rule and this
        // one again from inside itself.
        ds::RulesSuspended sin_reglas(*CNegocio);
        CNegocio->field("PRVT_CENTRO").clear();
        f.clear();
        muestre_nombres();
    };
}

// The picker returns a whole position, so its three codes are written with the rules off.
// Otherwise writing the project would put its smallest centre in place: a picked centre "05" could
// briefly become "01", with lookups and messages for values nobody chose. The name labels are
// refreshed here because no rule does it.
void TMarcoNegocio::elija_centro(ds::Field& campo) {
    const std::optional<Tfdmcnt::Centro> c = fdmcnt->elija_centro(this);
    ds::RulesSuspended sin_reglas(*CNegocio);
    if (!c) {
        campo.clear();   // "?" is no code
        return;
    }
    CNegocio->field("PRVT_PROY") = c->proyecto;
    CNegocio->field("PRVT_CENTRO") = c->centro;
    CNegocio->field("PRVT_SUBC") = c->subcentro;
    muestre_nombres();
}

// Closing and reopening is what makes the new group parameter take effect. It runs from the
// group's rule and also from both windows' start steps, where no rule has fired.
void TMarcoNegocio::lineas_del_grupo() {
    CLineas->close();
    CLineas->setParam("GRVT_ID", CNegocio->field("GRVT_ID").asString());
    CLineas->open();
    // A line of another group does not stay.
    ds::Field& linea = CNegocio->field("LNVT_ID");
    if (CNegocio->isEditing() && !linea.asString().isEmpty() && !CLineas->locate("LNVT_ID", linea.asString()))
        linea.clear();
}

void TMarcoNegocio::muestre_nombres() {
    // A row being entered counts as a row even if the dataset holds no posted one; with neither,
    // all the labels go blank instead of reading a missing row.
    const bool fila = CNegocio->isEditing() || !CNegocio->isEmpty();
    auto valor = [&](const char* campo) { return fila ? CNegocio->field(campo).asString() : QString(); };
    const QString p = valor("PRVT_PROY"), c = valor("PRVT_CENTRO"), s = valor("PRVT_SUBC");
    LNomCliente->setText(fila ? fdmter->nombre_cliente(valor("PRVT_NIT")) : QString());
    LNomProyecto->setText(p.isEmpty() ? QString() : fdmcnt->nom_proyecto(p));
    LNomCentro->setText(c.isEmpty() ? QString() : fdmcnt->nom_centro(p, c));
    LNomSubcentro->setText(s.isEmpty() ? QString() : fdmcnt->nom_subcentro(p, c, s));
}

// Typed text is first moved from the box into the field, and the search is given up if that fails.
// "?ferre" then searches for "ferre", while "900123" asks for that customer. The second case uses
// the same shared field through which the answer returns, so al_activar takes whatever it holds at
// the next activation.
void TMarcoNegocio::busque_cliente() {
    if (!kit::commitTyping(this)) return;
    const QString texto = CNegocio->isActive() && (CNegocio->isEditing() || !CNegocio->isEmpty())
                              ? CNegocio->field("PRVT_NIT").asString()
                              : QString();
    if (texto.startsWith(u'?')) fdmter->busqueda_tercero = texto.mid(1);
    else if (!texto.isEmpty()) fdmter->nit_elegido = texto;
    ventanas::abra("Tfbuscclie");
}

void TMarcoNegocio::al_activar() {
    // The groups as the groups window left them, each list on the row it was on.
    const QString grupo = CGrupos->isEmpty() ? QString() : CGrupos->field("GRVT_ID").asString();
    // Reopening loses the current row, so the group id is read beforehand and located again
    // afterwards.
    CGrupos->close();
    CGrupos->open();
    if (!grupo.isEmpty()) CGrupos->locate("GRVT_ID", grupo);
    if (CNegocio->isActive() && (CNegocio->isEditing() || !CNegocio->isEmpty())) {
        // The group parameter set by lineas_del_grupo is still in place, so this rereads the same
        // group's lines.
        CLineas->close();
        CLineas->open();
    }
    if (fdmter->nit_elegido.isEmpty() || !CNegocio->isActive()) return;
    // Taken before the row is checked: a picked id is used up even if there is no row to receive
    // it, and it cannot be applied twice. Writing it below fires the tax-id rule, which shows the
    // customer's name.
    const QString nit = kit::take(fdmter->nit_elegido);
    if (!CNegocio->isEditing()) {
        if (CNegocio->isEmpty()) return;
        CNegocio->edit();
    }
    CNegocio->field("PRVT_NIT") = nit;
}

void TMarcoNegocio::tras_grabar() {
    // The number serves as the journal key; which projects travel is decided by replique_hoy from
    // the day, not by this value.
    const QString numero = CNegocio->field("PRVT_NUMERO").asString();
    // The project is stored: a company that refuses the copy is reported (its journal row
    // stays) and the window closes all the same.
    acciones([&] { negocios::replique_hoy(u'N', numero, Panel1); });
    closeWindow();
}

// ---------------------------------------------------------------- new project

Tfnvonegocio::Tfnvonegocio(QWidget* parent) : TMarcoNegocio(parent, "Fnvonegocio", "Nuevo proyecto/negocio", true) {
    // Esc starts the entry over and leaves the window open; leaving is the job of "Salir".
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { acciones([this] { nuevo_negocio(); }); }, Qt::Key_Escape);
    abra_negocio({596, 343}, [this] {
        // The series is read once, when the window opens, and kept in members, so each restart
        // with Esc proposes the same number. Without a series automatica_ stays false, which
        // leaves the number box open for typing.
        fb::Statement q(fdm->Velmora, "select pref_actual, pref_auto from prefijos p where p.tido_cod = 162 and "
                                      "pref_activo = 'S' and pref_pre = '0000'");
        q.execute();
        serie_ = q.next();
        if (serie_) {
            actual_ = q.value(0).toString();
            automatica_ = q.value(1).toString() == QLatin1String("S");
        } else {
            kit::dialogs::information("Debe crear antes un prefijo válido para el documento.", this);
        }
        nuevo_negocio();
    });
}

// The current entry is dropped before a row is appended. The defaults are written with the rules
// off, so the line list and the names are brought up to date by the two calls at the end.
void Tfnvonegocio::nuevo_negocio() {
    descarte();
    CNegocio->append();
    {
        ds::RulesSuspended sin_reglas(*CNegocio);
        if (serie_) CNegocio->field("PRVT_NUMERO") = actual_;
        CNegocio->field("PRVT_FECINI") = QDate::currentDate();
        CNegocio->field("PRVT_USUARIO") = fdm->usuario;
        CNegocio->field("PRVT_ANULADO") = QStringLiteral("N");
        CNegocio->field("PRVT_TRANSMIT") = QStringLiteral("N");
    }
    ENumero->setReadOnly(automatica_);
    lineas_del_grupo();
    muestre_nombres();
}

// ---------------------------------------------------------------- consultation

Tfconsnegocio::Tfconsnegocio(QWidget* parent)
    : TMarcoNegocio(parent, "Fconsnegocio", "Consultar proyecto/negocio", false) {
    // The number must reach the parameter before abra_negocio opens the dataset. It is put back
    // into the same shared field when the documents window is asked for.
    const QString numero = kit::take(fdmfact->negocio_elegido);
    CNegocio->setParam("NUMERO", numero);
    BDocumentos = boton("F8:Documentos", "BDocumentos", [this] {
        if (CNegocio->isEmpty()) return;
        fdmfact->negocio_elegido = CNegocio->field("PRVT_NUMERO").asString();
        ventanas::abra("Tfdocxnegocio");
    });
    bindKey(Qt::Key_Escape, [this] { closeWindow(); });
    abra_negocio({596, 357}, [this] {
        ENumero->setReadOnly(true);
        // A number that finds no project leaves the window empty and out of edit.
        if (CNegocio->isEmpty()) return;
        // Edit comes before lineas_del_grupo, which clears a line foreign to the group only while
        // the row is in edit.
        CNegocio->edit();
        lineas_del_grupo();
        muestre_nombres();
    });
}
