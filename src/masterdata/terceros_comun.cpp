#include "masterdata/terceros_comun.h"
#include "platform/core/literal.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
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
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const char* const kPartes[] = {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"};

// Tax concepts of TERC_CONCSH.
const char* const kConceptos[] = {"Venta/Compra de servicios", "Venta/Compra de Bienes", "Venta/Compra Bienes y servicios",
                                  "Venta/Compra para terceros", "Venta Activos fijos"};

// A row of the form: the widgets side by side.
QWidget* fila(QWidget* duenio, std::initializer_list<QWidget*> partes) {
    auto* w = new QWidget(duenio);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    for (QWidget* p : partes) l->addWidget(p, qobject_cast<QPushButton*>(p) || qobject_cast<QLabel*>(p) ? 0 : 1);
    return w;
}

QPushButton* tres_puntos(QWidget* duenio, const char* nombre) {
    auto* b = new QPushButton(QStringLiteral("..."), duenio);
    b->setObjectName(L(nombre));
    b->setAutoDefault(false);
    b->setFixedWidth(26);
    return b;
}

} // namespace

// ---------------------------------------------------------------- terceros

namespace terceros {

Ajustes Ajustes::lea() {
    Ajustes a;
    if (!fdm) return a;
    auto valor = [](const char* propiedad) { return fdm->configuracion(L("CONTABILIDAD"), L("TERCEROS"), L(propiedad)); };
    a.letras = valor("PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT") != L("NO");
    a.dv_modificable = valor("PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT") != L("NO");
    a.ciudad = valor("CODIGO DE CIUDAD A SUGERIR");
    a.grupo = valor("CODIGO DE GRUPO PROVEEDORES");
    return a;
}

QString nombre_natural(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                       const QString& nombre2) {
    return apellido1 + u' ' + apellido2 + u' ' + nombre1 + u' ' + nombre2;
}

void entregue(QString& campo, const QString& valor, const QString& clase) {
    campo = valor;
    ventanas::abra(clase);
    campo.clear();
}

QString rechazo(bool mayuscula) {
    return mayuscula ? L("Acceso no permitido. Comuníquese con el administrador del sistema.")
                     : L("Acceso no permitido. comuníquese con el administrador del sistema.");
}

} // namespace terceros

// ---------------------------------------------------------------- TMarcoTercero

TMarcoTercero::TMarcoTercero(QWidget* parent, const QString& nombre, const QString& titulo, Ficha ficha)
    : TMarcoMaestro(parent, nombre, titulo), ajustes(terceros::Ajustes::lea()), ficha_(ficha) {
    maestro = CTercero = datos("CTercero", fdmter->TTercero->commandText());
    CTercero->setParam("NIT", QString());
    editar_tras_fallo = true;
    if (proveedor()) {
        CProveedor = datos("CProveedor", fdmter->TProveedor->commandText());
        CProveedor->setMaster(CTercero, "TERC_NIT");
        CGrupos = datos("CGrupos", fdmter->TGruposprv->commandText());
    }
    CTipoid = datos("CTipoid", "SELECT * FROM TIPO_ID ORDER BY TIID_NOM");
    CCiudades = datos("CCiudades", proveedor() ? "SELECT * FROM CIUDADES ORDER BY CIUD_NOM"
                                               : "SELECT * FROM CIUDADES WHERE CIUD_ACTIVA = 'S' ORDER BY CIUD_NOM");
    CPaises = datos("CPaises", fdmter->TPaises->commandText());
    CConcepto = new ds::ClientDataset(this, "CConcepto");
    CConcepto->addField("CODIGO", ds::FieldType::Text, 1);
    CConcepto->addField("NOMBRE", ds::FieldType::Text, 40);

    // ---- the third party's data
    FTercero = formulario(CTercero);
    ENit = FTercero->text("TERC_NIT", {}, "ENit");
    EDv = FTercero->text("TERC_DV", {}, "EDv");
    EDv->setMaximumWidth(34);
    CBTipoid = FTercero->lookup("TERC_TIPOID", CTipoid, "TIID_COD", "TIID_NOM", {}, "CBTipoid");
    EApellido1 = FTercero->text("TERC_APELLIDO1", {}, "EApellido1");
    EApellido2 = FTercero->text("TERC_APELLIDO2", {}, "EApellido2");
    ENombre1 = FTercero->text("TERC_NOMBRE1", {}, "ENombre1");
    ENombre2 = FTercero->text("TERC_NOMBRE2", {}, "ENombre2");
    ENombre = FTercero->text("TERC_NOM", {}, "ENombre");
    CBCiudad = FTercero->lookup("CIUD_COD", CCiudades, "CIUD_COD", "CIUD_NOM", {}, "CBCiudad");
    CBPais = FTercero->lookup("PAIS_ID", CPaises, "PAIS_ID", "PAIS_NOM", {}, "CBPais");
    BCiudad = tres_puntos(this, "BCiudad");
    BPais = tres_puntos(this, "BPais");
    connect(BCiudad, &QPushButton::clicked, this, [this] { acciones([] { ventanas::abra("Tfciudades"); }); });
    connect(BPais, &QPushButton::clicked, this, [this] { acciones([] { ventanas::abra("Tfpaises"); }); });
    if (nuevo()) {
        if (!ajustes.letras)
            ENit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,15}"), ENit));
    } else {
        ENit->setReadOnly(true);
    }
    EDv->setReadOnly(!ajustes.dv_modificable);

    PDatos = new QWidget(this);
    PDatos->setObjectName("PDatos");
    auto* columnas = new QHBoxLayout(PDatos);
    columnas->setContentsMargins(0, 0, 0, 0);
    izquierda_ = new QFormLayout;
    derecha_ = new QFormLayout;
    columnas->addLayout(izquierda_, 1);
    columnas->addLayout(derecha_, 1);
    izquierda_->addRow("NIT:", fila(PDatos, {ENit, new QLabel("-", PDatos), EDv}));
    izquierda_->addRow("Tipo documento:", CBTipoid);
    izquierda_->addRow("Primer apellido:", EApellido1);
    izquierda_->addRow("Segundo apellido:", EApellido2);
    izquierda_->addRow("Primer nombre:", ENombre1);
    izquierda_->addRow("Segundo nombre:", ENombre2);
    izquierda_->addRow("Razón social:", ENombre);
    izquierda_->addRow("Dirección:", FTercero->text("TERC_DIR", {}, "EDireccion"));
    izquierda_->addRow("Ciudad:", fila(PDatos, {CBCiudad, BCiudad}));
    izquierda_->addRow("País:", fila(PDatos, {CBPais, BPais}));
    izquierda_->addRow("Teléfonos:", FTercero->text("TERC_TEL", {}, "ETelefono"));
    izquierda_->addRow("Fax:", FTercero->text("TERC_FAX", {}, "EFax"));
    izquierda_->addRow("Celular:", FTercero->text("TERC_CEL", {}, "ECelular"));
    izquierda_->addRow("E-mail:", FTercero->text("TERC_EMAIL", {}, "EEmail"));
    izquierda_->addRow("Contacto:", FTercero->text("TERC_CONTACTO", {}, "EContacto"));

    if (proveedor()) {
        FProveedor = formulario(CProveedor);
        CBGrupo = FProveedor->lookup("GRPR_COD", CGrupos, "GRPR_COD", "GRPR_NOM", {}, "CBGrupo");
        BGrupo = tres_puntos(this, "BGrupo");
        connect(BGrupo, &QPushButton::clicked, this, [this] { acciones([] { ventanas::abra("Tfgruprov"); }); });
        CProveedor->onNewRecord = [this](ds::ClientDataset& d) {
            ds::RulesSuspended sin_reglas(d);
            d.field("GRPR_COD") = grupo_actual();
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

    CTercero->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("TERC_CLIE") = "N";
        d.field("TERC_PROV") = proveedor() ? "S" : "N";
        d.field("TERC_EMPL") = "N";
        d.field("TERC_TIPOID") = "J";
        d.field("TERC_ESTADO") = "S";
        if (!proveedor()) d.field("PAIS_ID") = "169";
        if (!ajustes.ciudad.isEmpty()) d.field("CIUD_COD") = ajustes.ciudad;
    };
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
    return abra(tamano, {CTipoid, CCiudades, CPaises, CConcepto}, [&] {
        if (CGrupos) CGrupos->open();
        for (int i = 0; i < 5; ++i) {
            CConcepto->append();
            CConcepto->field("CODIGO") = QString::number(i + 1);
            CConcepto->field("NOMBRE") = L(kConceptos[i]);
            CConcepto->post();
        }
        CTercero->open();
        reglas();
        if (inicio) inicio();
    });
}

void TMarcoTercero::reglas() {
    CTercero->field("TERC_TIPOID").onChange = [this](ds::Field& f) { regla_tipo(f.asString()); };
    CTercero->field("CIUD_COD").onChange = [this](ds::Field& f) {
        const QString codigo = f.asString();
        fb::Value nombre = CCiudades->lookup("CIUD_COD", {codigo}, "CIUD_NOM");
        if (nombre.isNull() && !codigo.isEmpty())
            nombre = fdm->Velmora.scalar("select ciud_nom from ciudades where ciud_cod = ?", {codigo});
        CTercero->field("TERC_CIU") = nombre;
    };
    for (auto& [d, campo] : revisadas_)
        d->field(campo).onChange = [this](ds::Field& f) { fdmcnt->revise_cuenta(f, false, this); };
    estado_en_pantalla();
}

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
    if (!natural)
        for (const char* parte : kPartes) CTercero->field(parte).clear();
    muestre_tipo();
    const bool mueve = !(nuevo() && primer_tipo_);
    primer_tipo_ = false;
    if (mueve) (natural ? EApellido1 : ENombre)->setFocus();
}

void TMarcoTercero::muestre_tipo() {
    const bool fila = CTercero->isActive() && (!CTercero->isEmpty() || CTercero->isEditing());
    const QString tipo = fila ? CTercero->field("TERC_TIPOID").asString() : QString();
    const bool natural = !tipo.isEmpty() && tipo != QLatin1String("J");
    for (QLineEdit* e : {EApellido1, EApellido2, ENombre1, ENombre2}) e->setEnabled(natural);
    if (nombre_bloqueado) ENombre->setEnabled(!natural);
}

void TMarcoTercero::nit_nuevo(ds::Field& nit) {
    const QString valor = nit.asString();
    if (valor.isEmpty()) return;
    if (fdmter->existe_nit(valor)) {
        kit::dialogs::warning("El Nit ya está Registrado.", this);
        nit.clear();
        ENit->setFocus();
        return;
    }
    if (!ajustes.letras) CTercero->field("TERC_DV") = QString::number(Tfdmter::dv(valor));
}

void TMarcoTercero::nombre_repetido(ds::Field& nombre) {
    const QString valor = nombre.asString();
    if (valor.isEmpty()) return;
    const fb::Value otro = fdm->Velmora.scalar("select first 1 terc_nit from terceros where terc_nom = ? and terc_nit <> ?",
                                               {valor, CTercero->field("TERC_NIT").asString()});
    if (!otro.isNull())
        kit::dialogs::warning("Ya existe un tercero con el nombre " + valor + " e identificación " + otro.toString(), this);
}

bool TMarcoTercero::valide_tercero(bool con_nit) {
    if (!CTercero->isEditing()) CTercero->edit();
    const QString tipo = CTercero->field("TERC_TIPOID").asString();
    bool sin_nombre = false;
    if (!tipo.isEmpty() && tipo != QLatin1String("J")) {
        QStringList partes;
        for (const char* parte : kPartes) partes << CTercero->field(parte).asString();
        const QString nombre = terceros::nombre_natural(partes[0], partes[1], partes[2], partes[3]);
        // Blank parts compose no name: the name counts as missing, and nothing typed is lost.
        if (nombre.trimmed().isEmpty()) sin_nombre = true;
        else CTercero->field("TERC_NOM") = nombre;
    }
    if (con_nit && CTercero->field("TERC_NIT").asString().trimmed().isEmpty()) {
        kit::dialogs::warning("Falta ingresar el NIT o identificación del tercero.", this);
        ENit->setFocus();
        return false;
    }
    if (tipo.isEmpty()) {
        kit::dialogs::warning("Falta ingresar el tipo de documento.", this);
        CBTipoid->setFocus();
        return false;
    }
    if (sin_nombre || CTercero->field("TERC_NOM").asString().trimmed().isEmpty()) {
        kit::dialogs::warning("Falta ingresar el nombre del tercero.", this);
        (ENombre->isEnabled() ? ENombre : EApellido1)->setFocus();
        return false;
    }
    return true;
}

void TMarcoTercero::filas_de_rol() {
    const QString nit = CTercero->field("TERC_NIT").asString();
    auto inserte = [&](const char* sql, const std::vector<fb::Value>& valores) {
        try {
            fdm->Velmora.exec(L(sql), valores);
        } catch (const std::exception& e) {
            fdm->ENoManejada(this, e);
        }
    };
    if (CTercero->field("TERC_CLIE").asString() == QLatin1String("S"))
        inserte("merge into clientes c using rdb$database on c.terc_nit = ? "
                "when not matched then insert (terc_nit, clie_cod, clie_estado) values (?, ?, 'A')",
                {nit, nit, nit});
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
    if (CBGrupo && CBGrupo->currentIndex() >= 0) return CBGrupo->currentData().toString();
    if (CGrupos && CGrupos->isActive() && !CGrupos->isEmpty()) return CGrupos->field("GRPR_COD").asString();
    return {};
}

bool TMarcoTercero::contabilidad_visible() const {
    return !PContabilidad->isHidden();
}

void TMarcoTercero::muestre_contabilidad(bool visible) {
    PDatos->setVisible(!visible);
    PContabilidad->setVisible(visible);
    if (!visible) return;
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
        dobles_[e] = {f->dataset(), campo};
        e->installEventFilter(this);
    }
    return e;
}

QWidget* TMarcoTercero::estado() {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    RBActivo = new QRadioButton("&Activo", w);
    RBActivo->setObjectName("RBActivo");
    RBInactivo = new QRadioButton("I&nactivo", w);
    RBInactivo->setObjectName("RBInactivo");
    l->addWidget(RBActivo);
    l->addWidget(RBInactivo);
    l->addStretch(1);
    auto escriba = [this](const char* valor) {
        if (CTercero->field("TERC_ESTADO").asString() == L(valor)) return;
        acciones([&] {
            if (!CTercero->isEditing()) CTercero->edit();
            CTercero->field("TERC_ESTADO") = L(valor);
        });
    };
    connect(RBActivo, &QRadioButton::toggled, this, [escriba](bool si) { if (si) escriba("S"); });
    connect(RBInactivo, &QRadioButton::toggled, this, [escriba](bool si) { if (si) escriba("N"); });
    connect(CTercero, &ds::ClientDataset::dataReset, this, [this] { estado_en_pantalla(); });
    connect(CTercero, &ds::ClientDataset::currentRowChanged, this, [this] { estado_en_pantalla(); });
    connect(CTercero, &ds::ClientDataset::rowChanged, this, [this] { estado_en_pantalla(); });
    connect(CTercero, &ds::ClientDataset::stateChanged, this, [this] { estado_en_pantalla(); });
    return w;
}

void TMarcoTercero::estado_en_pantalla() {
    if (!RBActivo || !CTercero->isActive() || (CTercero->isEmpty() && !CTercero->isEditing())) return;
    const bool inactivo = CTercero->field("TERC_ESTADO").asString() == QLatin1String("N");
    const QSignalBlocker b1(RBActivo), b2(RBInactivo);
    (inactivo ? RBInactivo : RBActivo)->setChecked(true);
}

bool TMarcoTercero::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::MouseButtonDblClick) {
        if (auto it = dobles_.find(obj); it != dobles_.end()) {
            if (!kit::commitTyping(this)) return true;
            auto [d, campo] = it->second;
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
