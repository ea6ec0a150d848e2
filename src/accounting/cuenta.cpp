/*
 * Builds the new-account and modify-account windows of both charts from one constructor, where
 * niif picks the table and the extra editors and nueva picks the buttons and the way of starting.
 * Widgets and handlers are set up first; the function given to abra then opens CCuenta, attaches
 * the field rules and places the window on its row. F2 goes through the inherited grabar(), with
 * valide_cuenta and tras_grabar as its hooks, while F4 / F5 go through muevase and
 * grabe_sin_preguntar. Codes travel between windows in the shared fdmcnt->cuenta_elegida, and
 * banderas_ holds the flags that tras_grabar compares against, so it is refreshed after each save
 * or move in the modify windows.
 */
#include "accounting/cuenta.h"

#include "accounting/fdmcnt.h"
#include "accounting/puc.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// The account lists open these windows by class name through ventanas::abra, so a renamed class
// needs its new name there too.
VELMORA_REGISTRE_VENTANA(Tfnvacuenta)
VELMORA_REGISTRE_VENTANA(Tfmodcuenta)
VELMORA_REGISTRE_VENTANA(Tfnvacuentaniif)
VELMORA_REGISTRE_VENTANA(Tfmodcuentaniif)

namespace {

const char* const kRechazo = "Acceso no permitido. comuníquese con el administrador del sistema.";

// The two flags compose the name: niif true with nueva false gives "Fmodcuentaniif".
QString nombre_ventana(bool niif, bool nueva) {
    return (nueva ? L("Fnvacuenta") : L("Fmodcuenta")) + (niif ? L("niif") : QString());
}

QString titulo(bool niif, bool nueva) {
    return (nueva ? L("Nueva cuenta") : L("Modificar cuenta")) + (niif ? L(" NIIF") : QString());
}

// Double clicks on one editor run an action.
class DobleClicEditor : public QObject {
public:
    // The editor is the parent of the filter and deletes it, which is why the caller creates it
    // without keeping a pointer.
    DobleClicEditor(QWidget* editor, std::function<void()> accion) : QObject(editor), accion_(std::move(accion)) {
        editor->installEventFilter(this);
    }
    // Returning true consumes the double click, so the line edit does not also select a word;
    // other events pass through untouched.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::MouseButtonDblClick) return false;
        accion_();
        return true;
    }

private:
    std::function<void()> accion_;
};

} // namespace

TMarcoCuenta::TMarcoCuenta(QWidget* parent, bool niif_, bool nueva_)
    : TMarcoMaestro(parent, nombre_ventana(niif_, nueva_), titulo(niif_, nueva_)), niif(niif_), nueva(nueva_) {
    // Read once here and captured by value for the opening function below, because cuenta_elegida
    // is shared with the other account windows.
    const QString codigo = kit::take(fdmcnt->cuenta_elegida);   // the account to show, or the new code
    // The modify windows reuse the command of the data module's chart dataset: locate finds the
    // account among its rows, and those same rows are what F4 / F5 walk through. A new account
    // uses a query on a single code instead.
    const QString sql = nueva ? L("SELECT * FROM ") + tabla() + L(" WHERE CUEN_COD = :CUEN_COD")
                              : (niif ? fdmcnt->TCuentasniif : fdmcnt->TCuentas)->commandText();
    maestro = CCuenta = datos(L("CCuenta"), sql);
    editar_tras_fallo = true;

    kit::Form* f = Formulario = formulario(CCuenta);
    ECodigo = f->text(L("CUEN_COD"), L("Código:"), L("ECodigo"));
    ECodigo->setReadOnly(!nueva);
    ENombre = f->text(L("CUEN_NOM"), L("Nombre:"), L("ENombre"));
    // Detached controls are tied to their field but get no row of their own; they are placed by
    // hand, which lets these two flags share one line.
    CBTercero = f->check(L("CUEN_TERCERO"), L("&Tercero"), L("S"), L("N"), L("CBTercero"), kit::Form::Detached);
    CBCentro = f->check(L("CUEN_CENTRO"), L("Centro de &costo"), L("S"), L("N"), L("CBCentro"), kit::Form::Detached);
    auto* banderas = new QHBoxLayout;
    banderas->addWidget(CBTercero);
    banderas->addWidget(CBCentro);
    banderas->addStretch(1);
    f->layout()->addRow(banderas);
    CBRetencion = f->check(L("CUEN_RETENCION"), L("Acumular información para certi&ficados:"), L("S"), L("N"),
                           L("CBRetencion"), kit::Form::Detached);
    f->layout()->addRow(CBRetencion);
    EBase = f->number(L("CUEN_BASEMIN"), L("Base mínima:"), L("EBase"));
    EPorcentaje = f->number(L("CUEN_PORC"), L("Porcentaje:"), L("EPorcentaje"));
    // The stored value is "A" under either caption; the window changes just the wording.
    RGTipo = f->choice(L("CUEN_TIPO"), L("Tipo"),
                       {{L("N"), L("Nor&mal")}, {L("I"), L("&Inventario")}, {L("C"), L("C&artera")},
                        {L("A"), niif && !nueva ? L("&A. Fijo") : L("&Activo")}},
                       L("RGTipo"), kit::Form::Detached);
    f->layout()->addRow(RGTipo);
    if (!niif) {
        // This box has no field behind it. Its tick is derived from CUEN_CTAJUSTE in muestre_fila,
        // and toggling it enables or disables the three adjustment editors without touching their
        // values.
        CBAjustable = new QCheckBox(L("Aj&ustable:"), this);
        CBAjustable->setObjectName(L("CBAjustable"));
        f->layout()->addRow(CBAjustable);
        ECtaAjuste = f->text(L("CUEN_CTAJUSTE"), L("Cuenta Ajuste:"), L("ECtaAjuste"));
        ECtaCorreccion = f->text(L("CUEN_CTACORRECION"), L("Cta corrección:"), L("ECtaCorreccion"));
        RGNaturaleza = f->choice(L("CUEN_AJUSDB"), L("Naturaleza ajuste"), {{L("S"), L("Dé&bito")}, {L("N"), L("Cré&dito")}},
                                 L("RGNaturaleza"), kit::Form::Detached);
        f->layout()->addRow(RGNaturaleza);
        connect(CBAjustable, &QCheckBox::toggled, this, [this] { muestre_ajustable(); });
    }
    RGEstado = f->choice(L("CUEN_ACTIVA"), L("Estado"), {{L("S"), L("&Activo")}, {L("N"), L("I&nactivo")}}, L("RGEstado"),
                         kit::Form::Detached);
    f->layout()->addRow(RGEstado);
    if (!niif) {
        EEqNiif = f->text(L("CUEN_EQNIIF"), {}, L("EEqNiif"));
        LNomNiif = new QLabel(this);
        LNomNiif->setObjectName(L("LNomNiif"));
        auto* equivalente = new QHBoxLayout;
        equivalente->addWidget(EEqNiif);
        equivalente->addWidget(LNomNiif, 1);
        f->layout()->addRow(L("Equivalencia NIIF"), equivalente);
        new DobleClicEditor(EEqNiif, [this] { acciones([this] { elija_equivalente(); }); });
    }
    cuerpo()->addLayout(f->layout());
    cuerpo()->addStretch(1);

    separe();
    BGrabar = boton(L("F2: Grabar"), L("BGrabar"), [this] { grabar(); }, Qt::Key_F2);
    // F5 has two meanings that cannot meet in one window: the official chart needs nueva, the next
    // account needs !nueva.
    if (nueva && !niif) BPuc = boton(L("F5: PUC"), L("BPuc"), [this] { puc(); }, Qt::Key_F5);
    if (!nueva) {
        BAnterior = boton(L("F4: Anterior"), L("BAnterior"), [this] { anterior(); }, Qt::Key_F4);
        BSiguiente = boton(L("F5: Siguiente"), L("BSiguiente"), [this] { siguiente(); }, Qt::Key_F5);
    }
    BInventario = boton(L("F11: Inventario"), L("BInventario"), [] { ventanas::abra(L("Tfarticulos")); }, Qt::Key_F11);
    // The NIIF modify window's cancel button does nothing; Esc and "Salir" close it.
    if (niif && !nueva) BCancelar = boton(L("Esc: Cancelar"), L("BCancelar"), [] {});
    else BCancelar = boton(L("Esc: Cancelar"), L("BCancelar"), [this] { closeWindow(); });
    if (!nueva) BSalir = boton(L("Salir"), L("BSalir"), [this] { closeWindow(); });

    valide = [this] { return valide_cuenta(); };
    despues_de_grabar = [this] { tras_grabar(); };
    // Defaults are written with the field rules suspended, so CUEN_RETENCION = "N" does not run
    // its handler. Base and percentage therefore start at 0, whereas unticking withholding later
    // clears them.
    CCuenta->onNewRecord = [this](ds::ClientDataset& d) {
        ds::RulesSuspended sin_reglas(d);
        for (const char* bandera : {"CUEN_TIPO", "CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION"})
            d.field(L(bandera)) = L("N");
        d.field(L("CUEN_BASEMIN")) = 0;
        d.field(L("CUEN_PORC")) = 0;
        d.field(L("CUEN_ACTIVA")) = L("S");
        if (!niif) d.field(L("CUEN_AJUSDB")) = L("S");
    };
    // The adjustable box, the equivalent's name and the locks are not bound to fields, so they are
    // recomputed on each change of row; muevase relies on this and does not call muestre_fila
    // itself.
    CCuenta->afterScroll = [this](ds::ClientDataset&) { muestre_fila(); };
    connect(this, &kit::Window::activated, this, [this] { acciones([this] { FormActivate(); }); });

    const QSize tamano = niif ? QSize(384, 301) : nueva ? QSize(384, 403) : QSize(384, 416);
    abra(tamano, {}, [this, codigo] {
        if (nueva && !fdm->valide_acceso(L("CONTABILIDAD"), 0)) {
            kit::dialogs::information(L(kRechazo), this);
            throw ds::Abort();   // the window closes
        }
        CCuenta->open();
        CCuenta->field(L("CUEN_COD")).onChange = [this](ds::Field& x) { codigo_cambia(x); };
        // Any value other than "S", an empty one included, counts as no withholding and clears
        // both amounts.
        CCuenta->field(L("CUEN_RETENCION")).onChange = [this](ds::Field& x) {
            if (x.asString() == QLatin1String("S")) {
                if (CCuenta->state() == ds::State::Insert) CCuenta->field(L("CUEN_TERCERO")) = L("S");
            } else {
                CCuenta->field(L("CUEN_BASEMIN")).clear();
                CCuenta->field(L("CUEN_PORC")).clear();
            }
            muestre_retencion();
        };
        if (!niif) {
            for (const char* ajuste : {"CUEN_CTAJUSTE", "CUEN_CTACORRECION"})
                CCuenta->field(L(ajuste)).onChange = [this](ds::Field& x) { fdmcnt->revise_cuenta(x, false, this); };
            // Covers a code typed by hand as well as the one FormActivate assigns from the NIIF
            // chart.
            CCuenta->field(L("CUEN_EQNIIF")).onChange = [this](ds::Field& x) {
                LNomNiif->setText(fdmcnt->nom_cuenta_niif(x.asString()));
            };
        }
        if (nueva) {
            nueva_fila();
            // Assigned with the rules active, after nueva_fila has put the dataset in insert
            // state, so codigo_cambia checks the waiting code and copies the parent's flags just
            // as for a typed one.
            if (!codigo.isEmpty()) CCuenta->field(L("CUEN_COD")) = codigo;
            return;
        }
        CCuenta->locate(L("CUEN_COD"), codigo);
        muestre_fila();
        // Taken before edit(), so the baseline is the flags as stored and not as the user is
        // changing them.
        recuerde_banderas();
        if (!CCuenta->isEmpty()) CCuenta->edit();
    });
}

// One of two fixed names, which is why it is concatenated into the SQL while account codes go in
// as parameters.
QString TMarcoCuenta::tabla() const {
    return niif ? L("CUENTAS_NIIF") : L("CUENTAS");
}

// Looks in this window's chart only; a null answer is read as a free code.
bool TMarcoCuenta::existe(const QString& codigo) {
    return !fdm->Velmora.scalar(L("select cuen_nom from ") + tabla() + L(" where cuen_cod = ?"), {codigo}).isNull();
}

// Any row still being edited is cancelled first, so appending cannot carry a half-typed account
// along. After a save there is nothing left to cancel and this simply starts the next one.
void TMarcoCuenta::nueva_fila() {
    if (CCuenta->isEditing()) CCuenta->cancel();
    CCuenta->append();
    muestre_fila();
    ECodigo->setFocus();
}

void TMarcoCuenta::codigo_cambia(ds::Field& f) {
    const QString codigo = f.asString();
    // The test for an empty code also ends any further call set off by f.clear() below.
    if (!nueva || CCuenta->state() != ds::State::Insert || codigo.isEmpty()) return;
    if (existe(codigo)) {
        kit::dialogs::information(L("La cuenta ") + codigo + L(" ya existe."), this);
        f.clear();
        return;
    }
    // A new code takes its parent's requirement flags.
    const QString padre = fdmcnt->padre(codigo);
    if (padre.isEmpty()) return;
    QStringList banderas;
    {
        // CBorrar is a work dataset shared through fdm, so the flags are copied out and it is
        // closed before the assignments below can run other rules.
        ds::ClientDataset& d = *fdm->CBorrar;
        d.openSql(L("select cuen_tercero, cuen_centro, cuen_retencion from ") + tabla() + L(" where cuen_cod = :PADRE"),
                  {{L("PADRE"), padre}});
        if (!d.isEmpty())
            for (int i = 0; i < 3; ++i) banderas << d.field(i).asString();
        d.close();
    }
    // The parent has no row in this chart: the flags keep the values they had.
    if (banderas.isEmpty()) return;
    // Withholding goes last because its handler may override the first flag. With parent flags
    // "N", "N", "S", the third-party flag is set to "N" here, then CUEN_RETENCION = "S" turns it
    // to "S" while the row is being inserted.
    CCuenta->field(L("CUEN_TERCERO")) = banderas[0];
    CCuenta->field(L("CUEN_CENTRO")) = banderas[1];
    CCuenta->field(L("CUEN_RETENCION")) = banderas[2];
}

void TMarcoCuenta::muestre_fila() {
    if (CBAjustable) {
        // setChecked emits toggled only when the tick changes. Blocking the signal and calling
        // muestre_ajustable directly makes it run exactly once, including when two rows in a row
        // have the same tick.
        const QSignalBlocker quieto(CBAjustable);
        CBAjustable->setChecked(CCuenta->isActive() && !CCuenta->field(L("CUEN_CTAJUSTE")).asString().isEmpty());
        muestre_ajustable();
    }
    if (LNomNiif) {
        const QString equivalente = CCuenta->isActive() ? CCuenta->field(L("CUEN_EQNIIF")).asString() : QString();
        LNomNiif->setText(equivalente.isEmpty() ? QString() : fdmcnt->nom_cuenta_niif(equivalente));
    }
    muestre_retencion();
    if (!nueva) bloquee_si_usada();
}

void TMarcoCuenta::muestre_retencion() {
    const bool retencion = CCuenta->isActive() && CCuenta->field(L("CUEN_RETENCION")).asString() == QLatin1String("S");
    EBase->setEnabled(retencion);
    EPorcentaje->setEnabled(retencion);
}

void TMarcoCuenta::muestre_ajustable() {
    const bool ajustable = CBAjustable->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ECtaAjuste), static_cast<QWidget*>(ECtaCorreccion),
                       static_cast<QWidget*>(RGNaturaleza)})
        w->setEnabled(ajustable);
}

// Joins the flags as third party, cost centre, withholding, for example "SNN". tras_grabar builds
// its string in the same order and cuts it by position, so the order must match in both places and
// each flag must be one letter.
void TMarcoCuenta::recuerde_banderas() {
    banderas_.clear();
    if (!CCuenta->isActive() || CCuenta->isEmpty()) return;
    for (const char* bandera : {"CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION"})
        banderas_ += CCuenta->field(L(bandera)).asString();
}

void TMarcoCuenta::bloquee_si_usada() {
    // A voucher line of the account or of a sub-account locks its flags and type.
    bool usada = false;
    const QString codigo = CCuenta->isActive() && !CCuenta->isEmpty() ? CCuenta->field(L("CUEN_COD")).asString() : QString();
    // The prefix test means a line on 110505 also locks 1105 and 11 when they are shown. The
    // result is applied both ways, so moving to an unused account unlocks the controls again.
    if (!codigo.isEmpty())
        usada = !fdm->Velmora
                     .scalar(L("select first 1 cuen_cod from ") +
                                 (niif ? L("comprobante_detalle_niif") : L("comprobante_detalle")) +
                                 L(" where cuen_cod starting with ?"),
                             {codigo})
                     .isNull();
    for (QWidget* w : {static_cast<QWidget*>(CBTercero), static_cast<QWidget*>(CBCentro),
                       static_cast<QWidget*>(CBRetencion), static_cast<QWidget*>(RGTipo)})
        w->setEnabled(!usada);
}

bool TMarcoCuenta::valide_cuenta() {
    // Checked in the new windows alone, since the code is read-only in the others.
    if (nueva && CCuenta->field(L("CUEN_COD")).asString().isEmpty()) {
        kit::dialogs::information(L("Falta ingresar el código de la cuenta."), this);
        return false;
    }
    if (CCuenta->field(L("CUEN_NOM")).asString().isEmpty()) {
        kit::dialogs::information(L("Falta ingresar el nombre de la cuenta."), this);
        return false;
    }
    // Compares emptiness, not codes: both empty or both filled give equal results and pass, while
    // one filled and one empty differ and are refused.
    if (!niif && CCuenta->field(L("CUEN_CTAJUSTE")).asString().isEmpty() !=
                     CCuenta->field(L("CUEN_CTACORRECION")).asString().isEmpty()) {
        kit::dialogs::information(L("Debe ingresar tanto la cuenta de ajuste como la de corrección."), this);
        return false;
    }
    return true;
}

void TMarcoCuenta::tras_grabar() {
    if (nueva) {
        nueva_fila();   // the next account
        return;
    }
    QString ahora;
    for (const char* bandera : {"CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION"})
        ahora += CCuenta->field(L(bandera)).asString();
    // The flags are compared first, so no question appears after a save that changed, say, just
    // the name.
    if (ahora != banderas_ && kit::dialogs::ask(L("Desea aplicar el cambio a las subcuentas?"), this)) {
        // Writes all three flags even if one changed: from "SNN" to "SSN", the sub-accounts get S,
        // S and N. The prefix also matches the account itself, already saved with these values.
        // The statement bypasses CCuenta, hence the refresh after it.
        fdm->CBorrar->execSql(L("update ") + tabla() +
                                  L(" set cuen_tercero = :T, cuen_centro = :C, cuen_retencion = :R "
                                    "where cuen_cod starting with :CUENTA"),
                              {{L("T"), ahora.mid(0, 1)},
                               {L("C"), ahora.mid(1, 1)},
                               {L("R"), ahora.mid(2, 1)},
                               {L("CUENTA"), CCuenta->field(L("CUEN_COD")).asString()}});
        CCuenta->refresh();
    }
    // Also done when the user declines, so the same change is not asked about again at the next
    // save.
    recuerde_banderas();
    CCuenta->edit();   // the window stays on the account
}

// Posts the row being edited, then applies what is pending; true means nothing is left to save. It
// does not go through tras_grabar, so flags changed before F4 / F5 are saved for this account
// without the sub-account question.
bool TMarcoCuenta::grabe_sin_preguntar() {
    if (CCuenta->isEditing()) {
        if (!valide_cuenta() || !CCuenta->tryPost()) return false;
    }
    if (CCuenta->hasChanges() && CCuenta->applyUpdates(0) > 0) {
        CCuenta->edit();   // told by the error sink; the change stays pending
        return false;
    }
    return true;
}

void TMarcoCuenta::muevase(bool adelante) {
    if (!grabe_sin_preguntar()) return;
    // Without all rows fetched, rowCount() could stop short of the chart's end and cause an early
    // beep.
    CCuenta->fetchAll();
    const int fila = CCuenta->recNo();
    // Rows count from 0: with three rows, going forward from recNo 2 or back from recNo 0 beeps
    // and stays.
    if (adelante ? fila >= CCuenta->rowCount() - 1 : fila <= 0) {
        kit::dialogs::beep();
    } else if (adelante) {
        CCuenta->next();
    } else {
        CCuenta->prior();
    }
    // Needed after a beep too, because the save above may have stored new flags and left edit
    // state.
    recuerde_banderas();
    if (!CCuenta->isEmpty()) CCuenta->edit();
}

void TMarcoCuenta::anterior() {
    muevase(false);
}

void TMarcoCuenta::siguiente() {
    muevase(true);
}

void TMarcoCuenta::puc() {
    auto* ventana = new Tfpuc;
    if (ventana->showModal(this) != kit::Chosen) return;
    ds::ClientDataset& entrada = *ventana->resultado;   // released once the event loop runs again
    if (!entrada.isActive() || entrada.isEmpty()) return;
    // The account being typed gives way to the chosen entry.
    if (CCuenta->isEditing()) CCuenta->cancel();
    CCuenta->append();
    {
        // With the rules on, CUEN_COD would pull in the parent's flags and the copied withholding
        // value could alter other fields; suspended, the row takes the entry as it is. Cost centre
        // and type have no counterpart in the entry and get "N".
        ds::RulesSuspended sin_reglas(*CCuenta);
        const std::pair<const char*, const char*> campos[] = {
            {"CUEN_COD", "PUC_COD"},       {"CUEN_NOM", "PUC_NOM"},           {"CUEN_TERCERO", "PUC_TERC"},
            {"CUEN_RETENCION", "PUC_RETEN"}, {"CUEN_CTAJUSTE", "PUC_CTAAJUS"}, {"CUEN_CTACORRECION", "PUC_CTACORR"},
            {"CUEN_AJUSDB", "PUC_AJDB"}};
        for (const auto& [cuenta, plan] : campos) CCuenta->field(L(cuenta)) = entrada.field(L(plan)).value();
        CCuenta->field(L("CUEN_CENTRO")) = L("N");
        CCuenta->field(L("CUEN_TIPO")) = L("N");
    }
    // The handlers did not run during the copy, so the unbound controls are brought up to date
    // here.
    muestre_fila();
    const QString codigo = CCuenta->field(L("CUEN_COD")).asString();
    // Stands in for the duplicate check of codigo_cambia, which was suspended. Just the code is
    // cleared; the name and the other values stay for the user to give another code.
    if (existe(codigo)) {
        kit::dialogs::information(L("La cuenta ") + codigo + L(" ya existe."), this);
        ds::RulesSuspended sin_reglas(*CCuenta);
        CCuenta->field(L("CUEN_COD")).clear();
    }
    ECodigo->setFocus();
}

void TMarcoCuenta::elija_equivalente() {
    // Marks that the next code found in cuenta_elegida is meant for this window; FormActivate
    // ignores it otherwise.
    espera_equivalente_ = true;
    fdm->modo_consulta = false;   // a picker
    ventanas::abra(L("Tfcuentasniif"));
}

void TMarcoCuenta::FormActivate() {
    // Coming back without a choice leaves the wait on, so a later activation can still deliver the
    // code.
    if (!construida() || !espera_equivalente_ || fdmcnt->cuenta_elegida.isEmpty()) return;
    espera_equivalente_ = false;
    const QString codigo = kit::take(fdmcnt->cuenta_elegida);
    // A field can be assigned only in edit or insert state, so one is entered first, appending
    // when there is no row.
    if (!CCuenta->isEditing()) CCuenta->isEmpty() ? CCuenta->append() : CCuenta->edit();
    CCuenta->field(L("CUEN_EQNIIF")) = codigo;
}

// The four classes differ only in the two flags passed here, in the order niif, nueva.
Tfnvacuenta::Tfnvacuenta(QWidget* parent) : TMarcoCuenta(parent, false, true) {}

Tfmodcuenta::Tfmodcuenta(QWidget* parent) : TMarcoCuenta(parent, false, false) {}

Tfnvacuentaniif::Tfnvacuentaniif(QWidget* parent) : TMarcoCuenta(parent, true, true) {}

Tfmodcuentaniif::Tfmodcuentaniif(QWidget* parent) : TMarcoCuenta(parent, true, false) {}
