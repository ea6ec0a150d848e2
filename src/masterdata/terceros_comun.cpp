/*
 * Implements the frame for windows that edit one third party, alone or with its supplier row. The
 * constructor creates datasets, editors and the two panels, and sets the defaults of new rows;
 * derived windows then add fields and accounts and call abra_ficha, which opens the data, attaches
 * the field rules and runs their start step, in that order. From then on field changes drive the
 * behaviour: the type enables or clears the name parts, and accounts are checked against the
 * chart. Validation before a save, the role rows after it and the question before closing all read
 * the current row of CTercero.
 */
#include "masterdata/terceros_comun.h"
#include "platform/core/literal.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/lista_fija.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TMarcoTercero

TMarcoTercero::TMarcoTercero(QWidget* parent, const QString& nombre, const QString& titulo, Ficha ficha)
    : TMarcoMaestro(parent, nombre, titulo), ajustes(terceros::Ajustes::lea()), ficha_(ficha) {
    maestro = CTercero = datos("CTercero", fdmter->TTercero->commandText());
    CTercero->setParam("NIT", QString());
    editar_tras_fallo = true;
    // ficha_ is set in the initialiser list, so proveedor() and nuevo() can be asked from here on.
    // In the third-party windows CProveedor, CGrupos and FProveedor stay null, which is why later
    // methods test them.
    if (proveedor()) {
        CProveedor = datos("CProveedor", fdmter->TProveedor->commandText());
        CProveedor->setMaster(CTercero, "TERC_NIT");
        CGrupos = datos("CGrupos", fdmter->TGruposprv->commandText());
    }
    CTipoid = datos("CTipoid", "SELECT * FROM TIPO_ID ORDER BY TIID_NOM");
    CCiudades = datos("CCiudades", proveedor() ? "SELECT * FROM CIUDADES ORDER BY CIUD_NOM"
                                               : "SELECT * FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM");
    CPaises = datos("CPaises", fdmter->TPaises->commandText());
    CConcepto = lista_fija(this, "CConcepto", terceros::conceptos());

    // ---- the third party's data
    FTercero = formulario(CTercero);
    // Gives the inherited editors, such as ENit, CBTipoid and ENombre, which the rows further down
    // place in the columns; it must run before them.
    cree_editores(FTercero, CTipoid, CCiudades, ajustes, nuevo());
    CBPais = FTercero->lookup("PAIS_ID", CPaises, "PAIS_ID", "PAIS_NOM", {}, "CBPais");
    BCiudad = tres_puntos("BCiudad", [] { ventanas::abra("Tfciudades"); });
    BPais = tres_puntos("BPais", [] { ventanas::abra("Tfpaises"); });

    PDatos = new QWidget(this);
    PDatos->setObjectName("PDatos");
    // Two columns side by side while the window is wide enough for them, the second under
    // the first where it is narrower (a long e-mail keeps its box as wide as its text).
    auto* columnas = new kit::BarLayout(PDatos);
    columnas->setContentsMargins(0, 0, 0, 0);
    izquierda_ = new QFormLayout;
    derecha_ = new QFormLayout;
    for (QFormLayout* forma : {izquierda_, derecha_}) {
        auto* columna = new QWidget(PDatos);
        forma->setContentsMargins(0, 0, 0, 0);
        columna->setLayout(forma);
        columnas->addWidget(columna);
    }
    izquierda_->addRow("NIT:", en_fila({ENit, new QLabel("-", PDatos), EDv}));
    izquierda_->addRow("Tipo documento:", CBTipoid);
    izquierda_->addRow("Primer apellido:", EApellido1);
    izquierda_->addRow("Segundo apellido:", EApellido2);
    izquierda_->addRow("Primer nombre:", ENombre1);
    izquierda_->addRow("Segundo nombre:", ENombre2);
    izquierda_->addRow("Razón social:", ENombre);
    izquierda_->addRow("Dirección:", FTercero->text("TERC_DIR", {}, "EDireccion"));
    izquierda_->addRow("Ciudad:", en_fila({CBCiudad, BCiudad}));
    izquierda_->addRow("País:", en_fila({CBPais, BPais}));
    izquierda_->addRow("Teléfonos:", FTercero->text("TERC_TEL", {}, "ETelefono"));
    izquierda_->addRow("Fax:", FTercero->text("TERC_FAX", {}, "EFax"));
    izquierda_->addRow("Celular:", FTercero->text("TERC_CEL", {}, "ECelular"));
    izquierda_->addRow("E-mail:", FTercero->text("TERC_EMAIL", {}, "EEmail"));
    izquierda_->addRow("Contacto:", FTercero->text("TERC_CONTACTO", {}, "EContacto"));

    if (proveedor()) {
        FProveedor = formulario(CProveedor);
        CBGrupo = FProveedor->lookup("GRPR_COD", CGrupos, "GRPR_COD", "GRPR_NOM", {}, "CBGrupo");
        // Before the supplier row starts, the group it will start in.
        FProveedor->showWithoutRow("GRPR_COD", [this] { return grupo_de_la_lista(); });
        BGrupo = tres_puntos("BGrupo", [] { ventanas::abra("Tfgruprov"); });
        CProveedor->onNewRecord = [this](ds::ClientDataset& d) {
            // The field rules are off until the end of this handler, so filling in the defaults
            // does not set off the checks meant for typed values.
            ds::RulesSuspended sin_reglas(d);
            d.field("GRPR_COD") = grupo_actual();
            // Taken from the third party's row as it stands now, so the supplier code starts equal
            // to the tax id.
            d.field("PROV_COD") = CTercero->field("TERC_NIT").value();
            for (const char* tasa : {"PROV_RETEFTE", "PROV_RTEIVA", "PROV_RTEICA"}) d.field(tasa) = 0;
            for (const char* marca : {"PROV_SIMPLIFICADO", "PROV_EXENTO", "PROV_FOMENTO"}) d.field(marca) = "N";
        };
    }

    // ---- the accounting panel, shown in place of the data
    PContabilidad = new QGroupBox(proveedor() ? QStringLiteral(" Contabilización ") : QStringLiteral("Contabilidad"), this);
    PContabilidad->setObjectName("PContabilidad");
    auto* panel = new QVBoxLayout(PContabilidad);
    cuentas_ = new QFormLayout;
    panel->addLayout(cuentas_);
    panel->addStretch(1);
    PContabilidad->hide();
    cuerpo()->addWidget(PDatos, 1);
    cuerpo()->addWidget(PContabilidad, 1);

    // Once reglas has run these assignments set off the field rules as typing does: the type "J"
    // reaches regla_tipo, and the city has its name copied, for which CCiudades must be open.
    CTercero->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("TERC_CLIE") = "N";
        d.field("TERC_PROV") = proveedor() ? "S" : "N";
        d.field("TERC_EMPL") = "N";
        d.field("TERC_TIPOID") = "J";
        d.field("TERC_ESTADO") = "S";
        if (!proveedor()) d.field("PAIS_ID") = "169";
        if (!ajustes.ciudad.isEmpty()) d.field("CIUD_COD") = ajustes.ciudad;
    };
    // A new third party with something typed asks before closing, as a document does.
    if (nuevo()) {
        // Runs when the defaults are already in the row, so the copy holds what the user did not
        // type. Values are kept by field index, the way con_datos compares them, and each new row
        // replaces the copy.
        CTercero->afterInsert = [this](ds::ClientDataset& d) {
            iniciales_.clear();
            for (int i = 0; i < d.fieldCount(); ++i) iniciales_.push_back(d.field(i).value());
        };
        // The question appears just when con_datos finds something; an untouched new row closes
        // without it.
        mayClose = [this] { return !con_datos() || kit::dialogs::askDestructive(QString::fromUtf8(kit::kCancelQuestion), this); };
    }
    // Fills in a blank name alone; one already present is kept. Surnames come first and an empty
    // second surname or first name adds no blank of its own: "Ruiz", "", "Ana", "" gives "Ruiz Ana
    // " with a closing blank. If the four parts are blank the name stays empty.
    CTercero->beforePost = [](ds::ClientDataset& d) {
        // A row posted without a name takes it from the parts present.
        if (!d.field("TERC_NOM").asString().trimmed().isEmpty()) return;
        const QString apellido1 = d.field("TERC_APELLIDO1").asString(), apellido2 = d.field("TERC_APELLIDO2").asString(),
                      nombre1 = d.field("TERC_NOMBRE1").asString(), nombre2 = d.field("TERC_NOMBRE2").asString();
        if ((apellido1 + apellido2 + nombre1 + nombre2).trimmed().isEmpty()) return;
        QString nombre = apellido1 + u' ';
        if (!apellido2.isEmpty()) nombre += apellido2 + u' ';
        if (!nombre1.isEmpty()) nombre += nombre1 + u' ';
        nombre += nombre2;
        d.field("TERC_NOM") = nombre;
    };
}

bool TMarcoTercero::abra_ficha(QSize tamano, const std::function<void()>& inicio) {
    // CTercero is opened inside the callback and not through the list, as reglas needs its fields
    // and inicio needs the rules: a row appended there gets its defaults and any preset tax id
    // with the rules at work. An exception from inicio, such as Tfmodtercero's abort, leaves
    // through abra.
    return abra(tamano, {CTipoid, CCiudades, CPaises}, [&] {
        if (CGrupos) CGrupos->open();
        CTercero->open();
        reglas();
        if (inicio) inicio();
    });
}

void TMarcoTercero::reglas() {
    CTercero->field("TERC_TIPOID").onChange = [this](ds::Field& f) { regla_tipo(f.asString()); };
    terceros::regla_ciudad(*CTercero, *CCiudades);
    // revisadas_ was filled by the calls to cuenta, so an account added after abra_ficha would get
    // no check.
    for (auto& [d, campo] : revisadas_)
        d->field(campo).onChange = [this](ds::Field& f) { fdmcnt->revise_cuenta(f, false, this); };
}

bool TMarcoTercero::con_datos() const {
    // Text still in an editor has not reached its field, so comparing values alone would miss it.
    for (const kit::Form* f : {FTercero, FProveedor})
        if (f && f->hasPendingTyping()) return true;
    // A supplier row counts as data as soon as it is started, whatever it holds.
    if (CProveedor && CProveedor->isActive() && (CProveedor->isEditing() || !CProveedor->isEmpty())) return true;
    if (!CTercero->isActive() || CTercero->isEmpty()) return false;
    for (int i = 0; i < CTercero->fieldCount(); ++i) {
        const fb::Value v = CTercero->field(i).value();
        // An empty field is never counted, even where the default has been erased. Ticking
        // "Cliente" turns TERC_CLIE from "N" to "S" and counts; unticking it brings back the value
        // in iniciales_ and no longer does. A value with no counterpart in the copy counts as
        // typed.
        if (v.isNull()) continue;
        if (size_t(i) >= iniciales_.size() || !(v == iniciales_[size_t(i)])) return true;
    }
    return false;
}

// Closing and reopening drops the saved row, so the dataset holds just the new one. The focus goes
// last because the default type set by append may already have moved it to the name.
void TMarcoTercero::fila_nueva() {
    CTercero->close();
    CTercero->setParam("NIT", QString());
    CTercero->open();
    CTercero->append();
    ENit->setFocus();
}

void TMarcoTercero::regla_tipo(const QString& tipo) {
    if (tipo.isEmpty()) return;
    const bool natural = tipo != QLatin1String("J");
    // A legal person has no name parts, so choosing "J" erases what was typed in them; going back
    // to another type does not restore it.
    if (!natural)
        for (const char* parte : terceros::kPartesNombre) CTercero->field(parte).clear();
    muestre_tipo();
    // In a new window the first type comes from the defaults, so the cursor stays on the tax id:
    // !(true && true) is false. Later changes find primer_tipo_ false and move it. In the
    // modification windows nuevo() is false, so the first change already moves it.
    const bool mueve = !(nuevo() && primer_tipo_);
    primer_tipo_ = false;
    // Must follow muestre_tipo: a disabled editor cannot take the focus, and the target may just
    // have been enabled.
    if (mueve) (natural ? EApellido1 : ENombre)->setFocus();
}

void TMarcoTercero::muestre_tipo() {
    partes_segun_tipo(*CTercero, nombre_bloqueado);
}

void TMarcoTercero::nit_nuevo(ds::Field& nit) {
    const QString valor = nit.asString();
    // Also ends the call that emptying the field further down can cause, so the warning is not
    // repeated.
    if (valor.isEmpty()) return;
    if (fdmter->existe_nit(valor)) {
        kit::dialogs::warning("El Nit ya está Registrado.", this);
        nit.clear();
        ENit->setFocus();
        return;
    }
    // The digit is worked out from the tax id unless the settings allow letters in it; in that
    // case TERC_DV is left as it is.
    if (!ajustes.letras) CTercero->field("TERC_DV") = QString::number(Tfdmter::dv(valor));
}

// Warns but does not refuse: the name stays. The tax id in the query keeps the row from matching
// itself, and of several namesakes one is shown.
void TMarcoTercero::nombre_repetido(ds::Field& nombre) {
    const QString valor = nombre.asString();
    if (valor.isEmpty()) return;
    const fb::Value otro = fdm->Velmora.scalar("select first 1 terc_nit from terceros where terc_nom = ? and terc_nit <> ?",
                                               {valor, CTercero->field("TERC_NIT").asString()});
    if (!otro.isNull())
        kit::dialogs::warning("Ya existe un tercero con el nombre " + valor + " e identificación " + otro.toString(), this);
}

bool TMarcoTercero::valide_tercero(bool con_nit) {
    const terceros::Falta falta = terceros::revise_tercero(*CTercero, con_nit);
    if (falta == terceros::Falta::Nada) return true;
    kit::dialogs::warning(terceros::mensaje(falta), this);
    if (falta == terceros::Falta::Nit) ENit->setFocus();
    else if (falta == terceros::Falta::Tipo) CBTipoid->setFocus();
    else (ENombre->isEnabled() ? ENombre : EApellido1)->setFocus();
    return false;
}

void TMarcoTercero::filas_de_rol() {
    const QString nit = CTercero->field("TERC_NIT").asString();
    // Each insert has its own try, so a customer row that fails is reported and the supplier row
    // is still attempted.
    auto inserte = [&](const char* sql, const std::vector<fb::Value>& valores) {
        try {
            fdm->Velmora.exec(L(sql), valores);
        } catch (const std::exception& e) {
            fdm->ENoManejada(this, e);
        }
    };
    // rdb$database has exactly one row, so the merge runs once: it inserts when no customer has
    // this tax id and otherwise changes nothing. The first value is for the match, the other two
    // for terc_nit and clie_cod.
    if (CTercero->field("TERC_CLIE").asString() == QLatin1String("S"))
        inserte("merge into clientes c using rdb$database on c.terc_nit = ? "
                "when not matched then insert (terc_nit, clie_cod, clie_estado) values (?, ?, 'A')",
                {nit, nit, nit});
    // The group is the one in the settings, not one chosen on screen, and an existing supplier
    // keeps its own.
    if (CTercero->field("TERC_PROV").asString() == QLatin1String("S"))
        inserte("merge into proveedores p using rdb$database on p.terc_nit = ? "
                "when not matched then insert (terc_nit, grpr_cod, prov_simplificado) values (?, ?, 'N')",
                {nit, nit, ajustes.grupo});
}

bool TMarcoTercero::encontrado() {
    if (!CTercero->isEmpty()) return true;
    kit::dialogs::information("No se encontró el NIT seleccionado.", this);
    return false;
}

QString TMarcoTercero::grupo_actual() const {
    // An index below zero means nothing is selected in the combo; the group list's current row
    // decides then, and the result is empty if there is no group.
    if (CBGrupo && CBGrupo->currentIndex() >= 0) return CBGrupo->currentData().toString();
    return grupo_de_la_lista();
}

QString TMarcoTercero::grupo_de_la_lista() const {
    if (CGrupos && CGrupos->isActive() && !CGrupos->isEmpty()) return CGrupos->field("GRPR_COD").asString();
    return {};
}

bool TMarcoTercero::contabilidad_visible() const {
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
    // window is not yet on screen.
    return !PContabilidad->isHidden();
}

void TMarcoTercero::muestre_contabilidad(bool visible) {
    PDatos->setVisible(!visible);
    PContabilidad->setVisible(visible);
    if (!visible) return;
    // Puts the cursor in the first row that has a field widget, so accounts can be typed at once.
    for (int i = 0; i < cuentas_->rowCount(); ++i)
        if (QLayoutItem* item = cuentas_->itemAt(i, QFormLayout::FieldRole); item && item->widget()) {
            item->widget()->setFocus();
            break;
        }
}

QLineEdit* TMarcoTercero::cuenta(kit::Form* f, const QString& campo, const QString& etiqueta, bool revisa, bool doble_clic) {
    QLineEdit* e = f->text(campo, {}, campo);
    cuentas_->addRow(etiqueta, e);
    if (revisa) revisadas_.emplace_back(f->dataset(), campo);
    if (doble_clic) {
        // The editor is the key by which eventFilter finds the dataset and field to fill; an
        // editor without an entry keeps its normal double click.
        dobles_[e] = {f->dataset(), campo};
        e->installEventFilter(this);
    }
    return e;
}

QWidget* TMarcoTercero::estado() {
    QGroupBox* w = FTercero->choice("TERC_ESTADO", {}, {{"S", "&Activo"}, {"N", "I&nactivo"}}, "PEstado",
                                         kit::Form::Detached);
    // The buttons are looked up by the group's name plus "_" and the stored value, so renaming
    // "PEstado" means changing these texts too.
    RBActivo = w->findChild<QRadioButton*>("PEstado_S");
    RBInactivo = w->findChild<QRadioButton*>("PEstado_N");
    return w;
}

bool TMarcoTercero::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonDblClick) {
        if (auto it = dobles_.find(obj); it != dobles_.end()) {
            // Typed text has to reach the field first, as the chart opens positioned on it. If it
            // is refused the double click is swallowed and no chart opens.
            if (!kit::commitTyping(this)) return true;
            auto [d, campo] = it->second;
            // The pair is copied into captures of its own because C++17 does not let a lambda
            // capture structured bindings directly.
            acciones([&, d = d, campo = campo] {
                // The supplier's accounts start its row when it has none yet.
                if (d->isEmpty() && !d->isEditing()) d->append();
                fdmcnt->elija_cuenta(d->field(campo), false, this);
            });
            return true;
        }
    }
    return TMarcoMaestro::eventFilter(obj, ev);
}
