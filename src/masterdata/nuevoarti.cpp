/*
 * Creates articles in a loop: append a record with its defaults, check and save it, visit detail
 * windows if wanted, then append the next. The saving paths go through grabe_articulo, whose check
 * stores the code in ultimo_; replication, the detail windows, the supplier row and the later
 * re-read work from that code. Opening a detail window sets a flag in fdm, and the activation on
 * return uses it to read the article again in edit. The settings must be read before the first
 * append, because the new-record handler needs them.
 */
#include "masterdata/nuevoarti.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>

VELMORA_REGISTRE_VENTANA(TFNuevoarti)

TFNuevoarti::TFNuevoarti(QWidget* parent)
    : TMarcoArticulo(parent, "FNuevoarti", L("Nuevo artículo "), Ficha::Nueva) {
    // Code 0 stands in while a new record is being made; relea_ultimo puts the last saved code
    // here instead, and nuevo_articulo goes back to 0.
    CArticulo->setParam("COD", L("0"));
    CArticulo->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ARTI_DESVAR") = L("N");
        d.field("ARTI_TIPO") = L("A");
        d.field("ARTI_EXIST") = L("B");
        d.field("ESAR_COD") = L("A");
        d.field("TAIV_COD") = 0;
        for (const char* c : {"ARTI_MAX", "ARTI_MIN", "ARTI_DIAS", "ARTI_PRECIO", "ARTI_CONSUMO", "ARTI_VALORBONO"})
            d.field(QString::fromLatin1(c)) = 0;
        d.field("ARTI_FECHA") = QDate::currentDate();
        d.field("ARTI_ENSAMBLE") = L("N");
        // The marks belong to one article, so they are cleared with each new record. relea_ultimo
        // edits rather than appends, which is why they survive the return from a detail window.
        unidades_ = barras_ = precios_ = false;
        // In mode "SI" the number depends on no classification, so the four codes go empty and the
        // article has its code before anything is chosen.
        if (modo_ == QLatin1String("SI")) d.field("ARTI_COD") = fdmArt->codigo_automatico(modo_, ancho_, {}, {}, {}, {});
    };

    // ---- the article's supplier, shown after the save when the settings ask for it
    CArtxprov = datos("CArtxprov", L("SELECT * FROM PROVEEDOR_ARTICULO WHERE ARTI_COD = :ARTI"));
    CArtxprov->setParam("ARTI", L("0"));
    PProveedor = new QGroupBox(this);
    PProveedor->setObjectName("PProveedor");
    FProveedor = formulario(CArtxprov);
    ENit = FProveedor->text("TERC_NIT", {}, "ENit");
    ENombreprov = new QLineEdit(PProveedor);
    ENombreprov->setObjectName("ENombreprov");
    ENombreprov->setReadOnly(true);
    ENombreprov->setFocusPolicy(Qt::NoFocus);
    BBuscaprov = new QPushButton(L("..."), PProveedor);
    BBuscaprov->setObjectName("BBuscaprov");
    BBuscaprov->setAutoDefault(false);
    BBuscaprov->setFocusPolicy(Qt::NoFocus);
    ERefprov = FProveedor->text("PVAR_COD", {}, "ERefprov");
    ECosto = FProveedor->number("PVAR_COSTO", {}, "ECosto");
    BGrabarprov = new QPushButton(L("Grabar"), PProveedor);
    BGrabarprov->setObjectName("BGrabarprov");
    BGrabarprov->setAutoDefault(false);
    auto* pp = new QGridLayout(PProveedor);
    pp->addWidget(new QLabel(L("Proveedor:"), PProveedor), 0, 0);
    pp->addWidget(ENit, 0, 1);
    pp->addWidget(BBuscaprov, 0, 2);
    pp->addWidget(ENombreprov, 0, 3);
    pp->addWidget(new QLabel(L("Ref. prov."), PProveedor), 1, 0);
    pp->addWidget(ERefprov, 1, 1);
    pp->addWidget(new QLabel(L("Costo :"), PProveedor), 2, 0);
    pp->addWidget(ECosto, 2, 1);
    pp->addWidget(BGrabarprov, 3, 3, Qt::AlignRight);
    pp->setColumnStretch(3, 1);
    PProveedor->hide();
    // Takes the place just before PDatos in the layout; muestre_proveedor shows one of the two and
    // hides the other.
    cuerpo()->insertWidget(cuerpo()->indexOf(PDatos), PProveedor, 1);
    connect(BBuscaprov, &QPushButton::clicked, this, [] {
        fdm->modo_consulta = false;
        ventanas::abra(L("Tfbuscprove"));
    });
    connect(BGrabarprov, &QPushButton::clicked, this, [this] { acciones([this] { grabe_proveedor(); }); });

    // ---- commands
    BGrabar = boton(L("F2: Grabar"), "BGrabar", [this] { grabe(); }, Qt::Key_F2);
    BUnidades = boton(L("F6:Unidades"), "BUnidades", [this] { detalle("Tfunidadarticulo", &unidades_); }, Qt::Key_F6);
    BBarras = boton(L("F7: Cód. barras"), "BBarras", [this] { detalle("Tfcodigosbarrart", &barras_); }, Qt::Key_F7);
    BPrecios = boton(L("F9: Precios"), "BPrecios", [this] { detalle("Tfpreciosart", &precios_); }, Qt::Key_F9);
    BAdicionales = boton(L("F3:Adicionales"), "BAdicionales", [this] { detalle("Tfdatosadicart"); }, Qt::Key_F3);
    otra_barra();
    BContabilidad = boton(L("F11:Contabilidad"), "BContabilidad", [this] { detalle("Tfcontabilart", nullptr, true); },
                          Qt::Key_F11);
    BEnsamble = boton(L("F12:Ensamble"), "BEnsamble", [this] { detalle("Tfarticulosprod"); }, Qt::Key_F12);
    // By click only: the key F5 does nothing here.
    BEquivalencia = boton(L("F5:Equivalencia"), "BEquivalencia", [this] { detalle("Tfequivaleart"); });
    separe();
    BCancelar = boton(L("ESC:Cancelar"), "BCancelar", [this] { escape(); }, Qt::Key_Escape);

    valide = [this] {
        // Code and description are trimmed, so blanks alone count as missing.
        if (valor("ARTI_COD").trimmed().isEmpty() || valor("ARTI_DES").trimmed().isEmpty() || valor("FAIN_COD").isEmpty()) {
            kit::dialogs::information(kSinDatos, this);
            return false;
        }
        // Noted before the row is applied, because the steps after the save ask for ultimo_ and
        // not for the field.
        ultimo_ = valor("ARTI_COD");
        return true;
    };
    connect(this, &kit::Window::activated, this, [this] {
        // An activation that comes before the construction is complete is passed over, since
        // FormActivate uses datasets and lists that must be ready.
        if (construida()) acciones([this] { FormActivate(); });
    });

    abra_ficha([this] {
        // Mode and width come first in this block: the append at its end runs the new-record
        // handler, which may already ask for an automatic code with them.
        modo_ = fdm->configuracion(kModulo, kCategoria, L("CODIFICAR CON NUMERACION CONSECUTIVA"));
        ancho_ = fdm->configuracion_entero(kModulo, kCategoria, L("NUMERO DE CARACTERES DEL CODIGO CONSECUTIVO AUTOMATICO"));
        auto obligado = [](const char* propiedad) {
            return fdm->configuracion(kModulo, kCategoria, QString::fromLatin1(propiedad)) == QLatin1String("SI");
        };
        obligar_unidades_ = obligado("OBLIGAR UNIDADES ALTERNATIVAS AL GRABAR NUEVO ARTICULO");
        obligar_barras_ = obligado("OBLIGAR CODIGOS DE BARRAS AL GRABAR NUEVO ARTICULO");
        obligar_precios_ = obligado("OBLIGAR PRECIOS AL GRABAR NUEVO ARTICULO");
        if (modo_ == QLatin1String("SI")) {
            CArticulo->field("ARTI_COD").setEditMask(L("999999999999999;0; "));
            // Zero digits also match, so the box can be emptied; a letter or a sixteenth digit is
            // refused.
            ECodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(L("[0-9]{0,15}")), ECodigo));
        }
        regla("ARTI_COD", [this](ds::Field& f) { revise_codigo(f); });
        regla("FAIN_COD", [this](ds::Field&) {
            if (modo_ == QLatin1String("FAMILIA")) proponga_codigo();
        });
        regla("GRIN_COD", [this](ds::Field&) {
            if (modo_ == QLatin1String("GRUPO")) proponga_codigo();
        });
        regla("SGIN_COD", [this](ds::Field&) {
            if (modo_ == QLatin1String("SUBGRUPO")) proponga_codigo();
        });
        // In mode "GRUPO-MARCA" it is the choice of the brand that asks for the code;
        // proponga_codigo sends the group along with it.
        regla("MARC_COD", [this](ds::Field&) {
            if (modo_ == QLatin1String("MARCA") || modo_ == QLatin1String("GRUPO-MARCA")) proponga_codigo();
        });
        // Opened on article 0 just to have the field on which the handler is hung;
        // muestre_proveedor opens it again for the saved article.
        CArtxprov->open();
        CArtxprov->field("TERC_NIT").onChange = [this](ds::Field& f) {
            ENombreprov->setText(fdmter->nombre_proveedor(f.asString()));
        };
        CArticulo->append();
    });
}

void TFNuevoarti::FormActivate() {
    // The lists may have been edited in the windows opened from here.
    refresque_listas(true, true);
    // The tax id is taken just while a supplier row is being edited; otherwise it stays where the
    // search left it.
    if (!fdmter->nit_elegido.isEmpty() && CArtxprov->isEditing())
        CArtxprov->field("TERC_NIT") = kit::take(fdmter->nit_elegido);
    if (!fdm->articulo_elegido.isEmpty()) {
        if (!CArticulo->isEditing()) CArticulo->edit();
        CArticulo->field("ARTI_COD") = kit::take(fdm->articulo_elegido);
    }
    // The flag is lowered before reading, so one trip to a detail window causes one re-read and
    // later activations leave the typing alone.
    if (fdm->desde_nuevo_articulo) {
        fdm->desde_nuevo_articulo = false;
        relea_ultimo();
    }
}

void TFNuevoarti::revise_codigo(ds::Field& codigo) {
    const QString c = codigo.asString();
    // This also ends the pass that clear() below can set off by changing the field again.
    if (c.isEmpty()) return;
    // A saved article brought back in edit keeps its own code.
    if (CArticulo->state() == ds::State::Edit && c == codigo.oldValue().toString()) return;
    // An empty description is the sign that the code is free.
    const QString descripcion = fdmArt->desc_articulo(c);
    if (descripcion.isEmpty()) return;
    kit::dialogs::information(kCodigoAsignado + descripcion, this);
    codigo.clear();
}

void TFNuevoarti::proponga_codigo() {
    // Only a record being created: a saved article keeps its code.
    if (CArticulo->state() != ds::State::Insert) return;
    const QString codigo = fdmArt->codigo_automatico(modo_, ancho_, valor("FAIN_COD"), valor("GRIN_COD"),
                                                     valor("SGIN_COD"), valor("MARC_COD"));
    // Without a proposal the code already in the box stays.
    if (!codigo.isEmpty()) CArticulo->field("ARTI_COD") = codigo;
}

bool TFNuevoarti::grabe_articulo() {
    return grabar();
}

// Each mandatory window takes its own F2. With all three settings on and none opened, the first F2
// saves and opens units, the second barcodes, the third prices, and the fourth passes the three
// tests and finishes the article.
void TFNuevoarti::grabe() {
    if (obligar_unidades_ && !unidades_) return detalle("Tfunidadarticulo", &unidades_);
    if (obligar_barras_ && !barras_) return detalle("Tfcodigosbarrart", &barras_);
    if (obligar_precios_ && !precios_) return detalle("Tfpreciosart", &precios_);
    if (!grabe_articulo()) return;
    // A failure here leaves the article saved and on screen.
    if (replicacion::inmediata()) replique(ultimo_, true);
    // The new article's payload carried what its detail windows saved.
    fdmArt->articulo_modificado = false;
    if (fdm->configuracion(kModulo, kCategoria, L("PREGUNTAR PROVEEDOR AL CREAR ARTICULO")) == QLatin1String("SI"))
        muestre_proveedor(true);
    else
        nuevo_articulo();
}

void TFNuevoarti::detalle(const char* clase, bool* marca, bool contabilidad) {
    if (!grabe_articulo()) return;
    // Marked as soon as the article is saved, whether or not the window then opens, so a window
    // that is not available cannot hold F2 at the same step.
    if (marca) *marca = true;
    // Raised before the window opens, because the activation on the way back looks for it.
    fdm->desde_nuevo_articulo = true;
    if (contabilidad) {
        fdm->familia_articulo = valor("FAIN_COD");
        fdm->grupo_articulo = valor("GRIN_COD");
        fdm->tarifa_iva_articulo = valor("TAIV_COD");
    }
    if (abra_detalle(QString::fromLatin1(clase), ultimo_)) return;
    // Not available: the article is back in edit at once.
    fdm->desde_nuevo_articulo = false;
    relea_ultimo();
}

// Replaces what is on screen with the stored article. Being in edit and not in insert matters:
// proponga_codigo then leaves the code alone and revise_codigo accepts it as the article's own.
void TFNuevoarti::relea_ultimo() {
    if (ultimo_.isEmpty()) return;
    descarte();
    CArticulo->close();
    CArticulo->setParam("COD", ultimo_);
    CArticulo->open();
    if (!CArticulo->isEmpty()) CArticulo->edit();
}

void TFNuevoarti::nuevo_articulo() {
    descarte();
    CArticulo->close();
    CArticulo->setParam("COD", L("0"));
    CArticulo->open();
    // Runs the new-record handler: defaults, cleared marks and, in mode "SI", the next code.
    CArticulo->append();
    ECodigo->setFocus();
}

bool TFNuevoarti::proveedor_visible() const {
    // isHidden() tells whether the panel itself was hidden; isVisible() would also be false while
    // the window is not on screen.
    return !PProveedor->isHidden();
}

void TFNuevoarti::muestre_proveedor(bool visible) {
    if (visible) {
        CArtxprov->close();
        CArtxprov->setParam("ARTI", ultimo_);
        CArtxprov->open();
        // The query may bring suppliers the article already has; the panel works on a further row
        // added for the same code.
        CArtxprov->append();
        CArtxprov->field("ARTI_COD") = ultimo_;
        const bool corta = fdm->configuracion(L("FACTURACION"), kCategoria,
                                              L("USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y "
                                                "DOCUMENTOS DE VENTA"))
                        == QLatin1String("SI");
        CArtxprov->field("PVAR_DES") = valor(corta ? "ARTI_DESCORTA" : "ARTI_DES");
        ENombreprov->clear();
    }
    PProveedor->setVisible(visible);
    PDatos->setVisible(!visible);
    // Only the panel and Esc work while it shows.
    for (QWidget* w : std::initializer_list<QWidget*>{ECodigo, EDescripcion, BGrabar, BUnidades, BBarras, BPrecios,
                                                      BAdicionales, BContabilidad, BEnsamble, BEquivalencia})
        w->setEnabled(!visible);
    if (visible) ENit->setFocus();
}

void TFNuevoarti::grabe_proveedor() {
    // Text still in the focused box must reach the dataset first, or the test below would judge
    // the old value.
    if (!kit::commitTyping(this)) return;
    const ds::Field& costo = CArtxprov->field("PVAR_COSTO");
    if (CArtxprov->field("TERC_NIT").asString().trimmed().isEmpty() || costo.isNull() || costo.asDecimal().isZero()) {
        kit::dialogs::information(kSinProveedor, this);
        return;
    }
    // A refused row keeps the panel with what was typed.
    if (!fdm->grabe_fila(this, *CArtxprov, [] {})) return;
    // The panel goes first: muestre_proveedor enables ECodigo again, and a disabled box could not
    // take the focus that nuevo_articulo gives it.
    muestre_proveedor(false);
    nuevo_articulo();
}

// Closes one layer per key press, from the innermost outwards.
void TFNuevoarti::escape() {
    if (franquicia_visible()) {
        muestre_franquicia(false);
        return;
    }
    if (proveedor_visible()) {
        if (CArtxprov->isEditing()) CArtxprov->cancel();
        // cancel() drops a row still being typed; cancelUpdates() drops one already posted here
        // but refused by the database. The article itself was saved earlier and stays.
        CArtxprov->cancelUpdates();
        muestre_proveedor(false);
        nuevo_articulo();
        return;
    }
    closeWindow();
}
