#include "shell/consecut.h"

#include "platform/dialogs.h"
#include "platform/grid.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(TFConsecut)

namespace {

QString L(const char* s) {
    return QString::fromLatin1(s);
}

// Column values of every row of a dataset's current view.
QStringList valores(const ds::ClientDataset& d, const QString& campo) {
    QStringList r;
    ds::Field* f = d.findField(campo);
    if (!f || !d.isActive())
        return r;
    for (int i = 0; i < d.rowCount(); ++i)
        r << d.value(i, f->index()).toString();
    return r;
}

// A row left without its key is dropped without a word.
void descarte_si_vacio(ds::ClientDataset& d, std::initializer_list<const char*> campos) {
    for (const char* c : campos) {
        if (d.field(L(c)).asString().trimmed().isEmpty()) {
            d.cancel();
            throw ds::Abort();
        }
    }
}

} // namespace

TFConsecut::TFConsecut(QWidget* parent) : kit::Window(parent) {
    setObjectName(L("FConsecut"));
    setWindowTitle(QStringLiteral("Registro de consecutivos"));

    // ---- datasets
    auto cds = [this](const char* nombre, fb::Database* db, const QString& sql) {
        auto* d = new ds::ClientDataset(this, L(nombre));
        d->setDatabase(db);
        d->setCommandText(sql);
        return d;
    };
    fb::Database* bd = &fdm->Velmora;
    CTipodoc = cds("CTipodoc", bd, L("SELECT * FROM TIPO_DOCUMENTO WHERE TIDO_MODULO = :MODULO ORDER BY TIDO_NOMLARGO"));
    CTipodoc->setParam(L("MODULO"), fb::Value(L("COMPRAS")));
    CPrefijos = cds("CPrefijos", bd, L("SELECT * FROM PREFIJOS WHERE TIDO_COD = :TIDO_COD ORDER BY PREF_PRE"));
    CPrefijos->setMaster(CTipodoc, L("TIDO_COD"));
    CPrefijos->addField(L("PREF_PROY"), ds::FieldType::Text, 4);
    CPrefijos->addField(L("PREF_CENTRO"), ds::FieldType::Text, 4);
    CPrefusuario = cds("CPrefusuario", bd,
                       L("SELECT * FROM PREFIJOS_USUARIO WHERE TIDO_COD = :TIDO_COD AND PREF_PRE = :PREF_PRE"));
    CPrefusuario->setMaster(CPrefijos, L("TIDO_COD;PREF_PRE"));
    CUsuarios = cds("CUsuarios", &fdm->ConGeneral,
                    L("SELECT C.USUA_COD, U.USUA_NOMBRE FROM USUARIO U, COMPANIA_USUARIO C "
                      "WHERE U.USUA_COD = C.USUA_COD AND C.COMP_COD = :COMP_COD ORDER BY U.USUA_NOMBRE"));
    CUsuarios->setParam(L("COMP_COD"), fb::Value(fprincipal ? fprincipal->compania : QString()));
    CProyectos = cds("CProyectos", bd, L("SELECT * FROM PROYECTOS ORDER BY PROY_COD"));
    CCentros = cds("CCentros", bd, L("SELECT * FROM CENTROS WHERE PROY_COD = :PROY_COD ORDER BY CENT_COD"));
    CCentros->setMaster(CProyectos, L("PROY_COD"));
    CSubcentros = cds("CSubcentros", bd,
                      L("SELECT * FROM SUBCENTROS WHERE PROY_COD = :PROY_COD AND CENT_COD = :CENT_COD "
                        "ORDER BY SUBC_COD"));
    CSubcentros->setMaster(CCentros, L("PROY_COD;CENT_COD"));
    CTipocomp = cds("CTipocomp", bd, L("SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD"));
    CSucursales = cds("CSucursales", bd, L("SELECT * FROM SUCURSALES ORDER BY SUCU_ID"));

    CTipodoc->beforePost = [](ds::ClientDataset& d) { descarte_si_vacio(d, {"TIDO_COD"}); };
    CPrefijos->onNewRecord = [](ds::ClientDataset& d) {
        d[L("PREF_AUTO")] = L("S");
        d[L("PREF_IVAINC")] = L("N");
        d[L("PREF_ACTIVO")] = L("S");
        d[L("SUCU_ID")] = 0;   // no branch: the column is required
    };
    CPrefijos->beforePost = [](ds::ClientDataset& d) { descarte_si_vacio(d, {"PREF_PRE", "PREF_ACTUAL"}); };
    CPrefijos->afterScroll = [this](ds::ClientDataset&) { llene_listas(); };
    CPrefijos->field(L("PREF_PROY")).onChange = [this](ds::Field&) { llene_centros(); };
    CPrefijos->field(L("PREF_CENTRO")).onChange = [this](ds::Field&) { llene_subcentros(); };
    CPrefusuario->beforePost = [](ds::ClientDataset& d) { descarte_si_vacio(d, {"USER_COD"}); };

    // ---- controls
    CBTipodoc = new QComboBox(this);
    CBTipodoc->setObjectName(L("CBTipodoc"));
    auto* etiqueta = new QLabel(QStringLiteral("Documento:"), this);
    etiqueta->setBuddy(CBTipodoc);

    DBGridEh1 = new kit::Grid(this, L("DBGridEh1"));
    DBGridEh1->setDataset(CPrefijos);
    DBGridEh1->addColumn(L("PREF_PRE"), L("Prefijo"), 46);
    DBGridEh1->addColumn(L("PREF_ACTUAL"), L("Nro actual"), 66);
    DBGridEh1->addColumn(L("PREF_AUTO"), L("Auto"), 34).setCheckBox();
    DBGridEh1->addColumn(L("PREF_IVAINC"), L("IvaInc"), 40).setCheckBox();
    DBGridEh1->addColumn(L("PREF_PROY"), L("Proy."), 44).setPickList({});
    DBGridEh1->addColumn(L("PREF_CENTRO"), L("Centro"), 46).setPickList({});
    DBGridEh1->addColumn(L("PREF_SUBC"), L("Subc"), 40).setPickList({});
    DBGridEh1->addColumn(L("TICO_COD"), L("Comp."), 44)
        .setLookupList(CTipocomp, L("TICO_COD"), L("TICO_NOMBRE"));
    DBGridEh1->addColumn(L("SUCU_ID"), L("Sucursal"), 56)
        .setLookupList(CSucursales, L("SUCU_ID"), L("SUCU_NOMBRE"));
    DBGridEh1->addColumn(L("PREF_ACTIVO"), L("Activo"), 40).setCheckBox();

    PUsuarios = new QWidget(this);
    PUsuarios->setObjectName(L("PUsuarios"));
    auto* titulo = new QLabel(QStringLiteral("Usuarios permitidos"), PUsuarios);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    DBGridEh2 = new kit::Grid(PUsuarios, L("DBGridEh2"));
    DBGridEh2->setDataset(CPrefusuario);
    DBGridEh2->addColumn(L("USER_COD"), L("Usuario"), 280)
        .setLookupList(CUsuarios, L("USUA_COD"), L("USUA_NOMBRE"))
        .setLookupShowsName();
    BContinuar = new QPushButton(QStringLiteral("F2:Continuar"), PUsuarios);
    BContinuar->setObjectName(L("BContinuar"));
    auto* lu = new QVBoxLayout(PUsuarios);
    lu->setContentsMargins(0, 0, 0, 0);
    lu->addWidget(titulo);
    lu->addWidget(DBGridEh2, 1);
    auto* bu = new QHBoxLayout;
    bu->addStretch(1);
    bu->addWidget(BContinuar);
    lu->addLayout(bu);
    PUsuarios->hide();

    BGrabar = new QPushButton(QStringLiteral("F2:Grabar"), this);
    BGrabar->setObjectName(L("BGrabar"));
    BUsuarios = new QPushButton(QStringLiteral("F8:Usuarios"), this);
    BUsuarios->setObjectName(L("BUsuarios"));
    BCancela = new QPushButton(QStringLiteral("Esc:Cancela"), this);
    BCancela->setObjectName(L("BCancela"));
    for (QPushButton* b : {BGrabar, BUsuarios, BContinuar, BCancela})
        b->setAutoDefault(false);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(etiqueta);
    arriba->addWidget(CBTipodoc, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(BGrabar);
    botones->addWidget(BUsuarios);
    botones->addStretch(1);
    botones->addWidget(BCancela);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(4);
    l->addLayout(arriba);
    l->addWidget(DBGridEh1, 1);
    l->addWidget(PUsuarios, 1);
    l->addLayout(botones);

    connect(BGrabar, &QPushButton::clicked, this, [this] { grabar(); });
    connect(BUsuarios, &QPushButton::clicked, this, &TFConsecut::mostrar_usuarios);
    connect(BContinuar, &QPushButton::clicked, this, &TFConsecut::ocultar_usuarios);
    connect(BCancela, &QPushButton::clicked, this, &TFConsecut::closeWindow);
    bindKey(Qt::Key_F2, [this] { grabar(); });
    bindKey(Qt::Key_F3, [this] { borrar_prefijo(); });
    // "F8:Usuarios" and "F2:Continuar" act by click alone.
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { CBTipodoc->setFocus(); });
    connect(this, &kit::Window::activated, this, &TFConsecut::FormActivate);
    // Closing without saving discards every pending change.
    connect(this, &kit::Window::closed, this, [this] {
        CTipodoc->cancelUpdates();
        CTipodoc->close();
    });

    // ---- creation
    fdm->ConfigurarProviders(this);
    DBGridEh1->setSearchTimeout(fdm->duracion_busquedas);
    DBGridEh2->setSearchTimeout(fdm->duracion_busquedas);
    CUsuarios->open();
    CProyectos->open();
    CSucursales->open();
    CTipocomp->open();
    DBGridEh1->column(4).setPickList(valores(*CProyectos, L("PROY_COD")));
    CTipodoc->open();
    CBTipodoc->addItems(valores(*CTipodoc, L("TIDO_NOMLARGO")));
    connect(CBTipodoc, &QComboBox::currentTextChanged, this, &TFConsecut::elija_tipo);
    if (CBTipodoc->count() > 0) {
        CBTipodoc->setCurrentIndex(0);
        elija_tipo(CBTipodoc->currentText());
    }
    setPlacement(kit::centred({370, 287}));
    resize(370, 287);
}

TFConsecut::~TFConsecut() = default;

QStringList TFConsecut::centros(const QString& proyecto) {
    if (proyecto.isEmpty() || !CProyectos->locate(L("PROY_COD"), fb::Value(proyecto)))
        return {};
    return valores(*CCentros, L("CENT_COD"));
}

QStringList TFConsecut::subcentros(const QString& proyecto, const QString& centro) {
    if (centro.isEmpty() || centros(proyecto).isEmpty() || !CCentros->locate(L("CENT_COD"), fb::Value(centro)))
        return {};
    return valores(*CSubcentros, L("SUBC_COD"));
}

void TFConsecut::llene_centros() {
    DBGridEh1->column(5).setPickList(centros(CPrefijos->field(L("PREF_PROY")).asString()));
}

void TFConsecut::llene_subcentros() {
    DBGridEh1->column(6).setPickList(subcentros(CPrefijos->field(L("PREF_PROY")).asString(),
                                                CPrefijos->field(L("PREF_CENTRO")).asString()));
}

void TFConsecut::llene_listas() {
    if (CPrefijos->isEmpty())
        return;
    if (!CPrefijos->field(L("PREF_PROY")).isNull())
        llene_centros();
    if (!CPrefijos->field(L("PREF_CENTRO")).isNull())
        llene_subcentros();
}

void TFConsecut::elija_tipo(const QString& nombre) {
    try {
        for (ds::ClientDataset* d : {CPrefusuario, CPrefijos})
            d->tryPost();
        CTipodoc->locate(L("TIDO_NOMLARGO"), fb::Value(nombre));
        llene_listas();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

bool TFConsecut::grabar() {
    try {
        for (ds::ClientDataset* d : {CPrefusuario, CPrefijos, CTipodoc})
            if (d->isEditing())
                d->tryPost();
        if (CTipodoc->applyUpdates(0) > 0)
            return false;   // reported by the error sink; everything stays pending
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        return false;
    }
    closeWindow();
    return true;
}

void TFConsecut::borrar_prefijo() {
    if (!CPrefijos->isActive() || CPrefijos->isEmpty())
        return;
    // A row still being typed is asked about too: the answer "no" keeps what was typed.
    const QString prefijo = CPrefijos->field(L("PREF_PRE")).asString();
    if (kit::dialogs::ask(QStringLiteral("Esta seguro de borrar el prefijo ") + prefijo + QStringLiteral("?"), this))
        CPrefijos->remove();
}

void TFConsecut::mostrar_usuarios() {
    if (CPrefijos->isEditing())
        CPrefijos->tryPost();   // the users hang from a stored series row
    DBGridEh1->hide();
    PUsuarios->show();
    DBGridEh2->setFocus();
}

void TFConsecut::ocultar_usuarios() {
    if (CPrefusuario->isEditing())
        CPrefusuario->tryPost();
    PUsuarios->hide();
    DBGridEh1->show();
    DBGridEh1->setFocus();
}

void TFConsecut::FormActivate() {
    QString* proyecto = campos_id::campo(L("Tfdmcnt.proyecto_elegido"));
    if (!proyecto || proyecto->isEmpty() || !CPrefijos->isActive())
        return;
    QString* centro = campos_id::campo(L("Tfdmcnt.centro_elegido"));
    QString* subcentro = campos_id::campo(L("Tfdmcnt.subcentro_elegido"));
    try {
        if (!CPrefijos->isEditing()) {
            if (CPrefijos->isEmpty() || CPrefijos->field(L("PREF_PRE")).asString().isEmpty())
                CPrefijos->append();
            else
                CPrefijos->edit();
        }
        CPrefijos->field(L("PREF_PROY")) = *proyecto;
        CPrefijos->field(L("PREF_CENTRO")) = centro ? *centro : QString();
        CPrefijos->field(L("PREF_SUBC")) = subcentro ? *subcentro : QString();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
    for (QString* c : {proyecto, centro, subcentro})
        if (c)
            c->clear();
}
