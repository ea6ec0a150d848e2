/*
 * Edits what a product is made of: its header figures, its component lines and its assembly steps,
 * both lists hanging from the product's row. The header boxes are not bound to the dataset:
 * lea_cabecera fills them at opening and cifras writes them back as part of the check before a
 * save. A component code, typed or picked, passes through cambio_componente, which looks up the
 * article and loads its units. The opening prepares the scratch row, the code rule, the counters
 * and the boxes before work on the lines begins.
 */
#include "masterdata/articulosprod.h"

#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>


VELMORA_REGISTRE_VENTANA(Tfarticulosprod)

namespace {

// A width of 0 leaves the box free to grow with the layout.
QLineEdit* caja(QWidget* duenio, const char* nombre, int ancho = 0) {
    auto* e = new QLineEdit(duenio);
    e->setObjectName(QString::fromLatin1(nombre));
    if (ancho) e->setMaximumWidth(ancho);
    return e;
}

QLabel* etiqueta(QWidget* duenio, const char* texto) {
    return new QLabel(QString::fromUtf8(texto), duenio);
}

} // namespace

Tfarticulosprod::Tfarticulosprod(QWidget* parent) : TMarcoDetalle(parent, "Farticulosprod", "Composición producto") {
    guarde_desde_nuevo();
    maestro = CProducto = datos("CProducto",
                                "SELECT ARTI_COD, ARTI_PRODCANT, ARTI_ENSAMBLE, ARTI_CICLO, ARTI_MERMA, ARTI_SOBRANTE, "
                                "ARTI_PORCSOBR FROM ARTICULO WHERE ARTI_COD = :ARTI");
    CProducto->setParam("ARTI", articulo);
    CArticulosProd = datos("CArticulosProd", "SELECT * FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = :ARTI_COD ORDER BY ARPR_ITEM");
    CArticulosProd->setMaster(CProducto, "ARTI_COD");
    CArticulosProd->addCalcField("Desc", ds::FieldType::Text, 60);
    CArticulosProd->onCalcFields = [](ds::ClientDataset& d) {
        d.field("Desc") = fdmArt->desc_articulo(d.field("ARPR_COMP").asString());
    };
    CMontaje = datos("CMontaje", "SELECT * FROM PRODUCTO_MONTAJE WHERE ARTI_COD = :ARTI_COD ORDER BY PRMO_ITEM");
    CMontaje->setMaster(CProducto, "ARTI_COD");
    // A scratch dataset of one row: valide_articulo wants a field to write the description into,
    // and Desc on the line is a calculated one.
    CValida = new ds::ClientDataset(this, "CValida");
    CValida->addField("DES", ds::FieldType::Text, 60);

    CArticulosProd->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ARPR_ITEM") = ++item_componente;
        // A new line starts with the waste that stands in the header box, saved or not: 5 in the
        // box gives 5 on the line. Lines already there keep theirs.
        const QString merma = EMerma->text().trimmed();
        if (!merma.isEmpty()) {
            try {
                d.field("ARPR_MERMA") = d.field("ARPR_MERMA").typed(merma);
            } catch (const ds::DatasetError&) {
                // Not a number: the line starts without waste; the save refuses the box.
            }
        }
    };
    CMontaje->onNewRecord = [this](ds::ClientDataset& d) { d.field("PRMO_ITEM") = ++item_paso; };
    sin_codigo_se_descarta(CArticulosProd, "ARPR_COMP");
    // Arriving at a line with a component: into editing, with that component's units.
    CArticulosProd->afterScroll = [this](ds::ClientDataset& d) {
        // The units are loaded again on each arrival because one pick list serves the whole
        // column. A line without component, such as a new one, is left as it is.
        if (d.isEmpty() || d.field("ARPR_COMP").asString().isEmpty()) return;
        if (!d.isEditing()) d.edit();
        cargue_unidades();
    };

    // ---- header
    auto* cabecera = new QGridLayout;
    EProducto = caja(this, "EProducto", 110);
    EDescripcion = caja(this, "EDescripcion");
    for (QLineEdit* e : {EProducto, EDescripcion}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    cabecera->addWidget(etiqueta(this, "Producto:"), 0, 0);
    auto* producto = new QHBoxLayout;
    producto->addWidget(EProducto);
    producto->addWidget(EDescripcion, 1);
    cabecera->addLayout(producto, 0, 1);
    PProduccion = new QWidget(this);
    PProduccion->setObjectName("PProduccion");
    auto* pl = new QGridLayout(PProduccion);
    pl->setContentsMargins(0, 0, 0, 0);
    ECiclo = caja(PProduccion, "ECiclo", 60);
    EMerma = caja(PProduccion, "EMerma", 60);
    ESobrante = caja(PProduccion, "ESobrante", 110);
    EPorcsobr = caja(PProduccion, "EPorcsobr", 60);
    ESobrante->setMaxLength(15);
    pl->addWidget(etiqueta(PProduccion, "Ciclo:"), 0, 0);
    pl->addWidget(ECiclo, 0, 1);
    pl->addWidget(etiqueta(PProduccion, "seg."), 0, 2);
    pl->addWidget(etiqueta(PProduccion, "Merma:"), 0, 3);
    pl->addWidget(EMerma, 0, 4);
    pl->addWidget(etiqueta(PProduccion, "%"), 0, 5);
    pl->addWidget(etiqueta(PProduccion, "Código material sobrante:"), 1, 0, 1, 3);
    pl->addWidget(ESobrante, 1, 3, 1, 2);
    pl->addWidget(etiqueta(PProduccion, "Porc:"), 1, 5);
    pl->addWidget(EPorcsobr, 1, 6);
    pl->setColumnStretch(7, 1);
    cabecera->addWidget(PProduccion, 1, 0, 1, 2);
    CBProdcant = new QCheckBox("Peso total de componentes igual a peso cantidad producida", this);
    CBProdcant->setObjectName("CBProdcant");
    CBEnsamble = new QCheckBox("Ensamblar automáticamente si se registra una salida", this);
    CBEnsamble->setObjectName("CBEnsamble");
    cabecera->addWidget(CBProdcant, 2, 0, 1, 2);
    cabecera->addWidget(CBEnsamble, 3, 0, 1, 2);
    cuerpo()->addLayout(cabecera);

    // ---- components
    DBGridEh1 = rejilla(CArticulosProd, "DBGridEh1", "CompProducto");
    DBGridEh1->setPopupEntries(kit::PopupPaste | kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    DBGridEh1->addColumn("ARPR_CODBAR", "Componente", 100);
    DBGridEh1->addColumn("Desc", "Descripción", 170).setReadOnly();
    DBGridEh1->addColumn("ARPR_CANT", "Cantidad", 70).setDisplayFormat("#,###.0000");
    // This column is number 3, counting from 0, and cambio_componente and cargue_unidades reach it
    // by that number; a column added before it means changing both. The list starts empty until a
    // component is known.
    DBGridEh1->addColumn("ARPR_UNIDAD", "Unidad", 60).setPickList({});
    DBGridEh1->addColumn("ARPR_PORC", "Porc.", 55).setDisplayFormat("#.0000");
    DBGridEh1->addColumn("ARPR_MERMA", "Merma", 55);
    // "&Pegar": the line being edited is posted when it has a component, else dropped.
    DBGridEh1->beforePaste = [this] {
        if (!CArticulosProd->isEditing()) return;
        if (CArticulosProd->field("ARPR_COMP").asString().isEmpty()) CArticulosProd->cancel();
        else CArticulosProd->post();
    };
    esc_cierra(DBGridEh1);
    doble_clic(DBGridEh1, [this](int) {
        busque_articulo();
        return true;
    });

    // ---- assembly steps
    PMontaje = new QFrame(this);
    PMontaje->setObjectName("PMontaje");
    PMontaje->setFrameShape(QFrame::Panel);
    auto* ml = new QVBoxLayout(PMontaje);
    auto* titulo = etiqueta(PMontaje, "Montaje producto");
    titulo->setAlignment(Qt::AlignCenter);
    ml->addWidget(titulo);
    DBGridEh2 = rejilla(CMontaje, "DBGridEh2", "MontajeProducto", false);
    DBGridEh2->addColumn("PRMO_PROCESO", "Proceso", 300).setFooterText("Total minutos");
    DBGridEh2->addColumn("PRMO_MINUTOS", "Minutos", 60).setFooter(kit::FooterKind::Sum, "#,###");
    DBGridEh2->setFooterVisible(true);
    esc_cierra(DBGridEh2);
    ml->addWidget(DBGridEh2, 1);
    BContinuar = new QPushButton("F5:Continuar", PMontaje);
    BContinuar->setObjectName("BContinuar");
    BContinuar->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(BContinuar);
    ml->addLayout(pie);
    PMontaje->hide();
    cuerpo()->addWidget(PMontaje, 1);
    connect(BContinuar, &QPushButton::clicked, this, [this] {
        // The pane closes only if the value being typed is accepted; otherwise it stays open.
        if (kit::commitTyping(this)) PMontaje->hide();
    });

    DBNavigator1 = navegador(CArticulosProd, "DBNavigator1",
                             kit::NavPrior | kit::NavNext | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BMontaje = boton("F8:Montaje", "BMontaje", [this] {
        PMontaje->show();
        DBGridEh2->setFocus();
    });
    BCancelar = boton("ESC: Cancelar", "BCancelar", [this] { closeWindow(); });
    bindKey(Qt::Key_F9, [this] { acciones([this] { busque_articulo(); }); });

    // The permission comes first: cifras writes the boxes into the product's row, which must not
    // happen when saving is not allowed.
    valide = [this] { return permite_grabar() && cifras(); };
    // A picked (or scanned) article: into the line being edited, else a new line.
    al_elegir([this](const QString& codigo) {
        if (!CArticulosProd->isEditing()) CArticulosProd->append();
        // Writing the code sets off the same rule as typing it, so a picked article is looked up
        // and gets its units in the same way.
        CArticulosProd->field("ARPR_CODBAR") = codigo;
    });
    // The grid is the context of the connection, so the link ends with the grid and the call
    // cannot reach a deleted one.
    connect(this, &kit::Window::activated, DBGridEh1, [this] { DBGridEh1->setFocus(); });

    abra({497, 265}, {CProducto}, [this] {
        if (CProducto->isEmpty())
            throw ds::DatasetError(ds::ErrorKind::Invalid, QStringLiteral("No se encontró el artículo %1.").arg(articulo));
        // The scratch row must exist before the code rule is hooked below, because
        // cambio_componente writes into it.
        CValida->createDataSet();
        CValida->append();
        EProducto->setText(articulo);
        EDescripcion->setText(fdmArt->desc_articulo(articulo));
        // Without production control the boxes are only hidden: they are still filled and written
        // back, so the stored figures survive a save made here, an empty one becoming 0.
        const bool produccion = fdm->configuracion("INVENTARIO", "ENSAMBLES", "HABILITAR EL CONTROL DE ORDENES DE PRODUCCION") ==
                                QLatin1String("SI");
        PProduccion->setVisible(produccion);
        BMontaje->setVisible(produccion);
        CArticulosProd->field("ARPR_CODBAR").onChange = [this](ds::Field& f) { cambio_componente(f); };
        // Both counters start at the highest number in use: with components up to 4, the next line
        // takes 5.
        item_componente = maximo("ARTICULOS_PRODUCTO", "ARPR_ITEM");
        item_paso = maximo("PRODUCTO_MONTAJE", "PRMO_ITEM");
        // The boxes come before empiece: a new component line takes its waste from EMerma, which
        // must be filled by then.
        lea_cabecera();
        empiece(CArticulosProd, true);
    });
}

void Tfarticulosprod::lea_cabecera() {
    ECiclo->setText(CProducto->field("ARTI_CICLO").asString());
    EMerma->setText(CProducto->field("ARTI_MERMA").asString());
    ESobrante->setText(CProducto->field("ARTI_SOBRANTE").asString());
    EPorcsobr->setText(CProducto->field("ARTI_PORCSOBR").asString());
    // Only "S" ticks a box; another value, or none, shows it unticked, and cifras then saves "N".
    CBProdcant->setChecked(CProducto->field("ARTI_PRODCANT").asString() == QLatin1String("S"));
    CBEnsamble->setChecked(CProducto->field("ARTI_ENSAMBLE").asString() == QLatin1String("S"));
}

// The figures of the boxes into the product's row; false (and the message) when the
// cycle, the waste or the leftover % is not a number. Empty boxes take 0.
bool Tfarticulosprod::cifras() {
    // Box and field go in pairs, and valores is filled in the same order, so index i means the
    // same figure in both.
    const std::pair<QLineEdit*, const char*> numeros[] = {
        {ECiclo, "ARTI_CICLO"}, {EMerma, "ARTI_MERMA"}, {EPorcsobr, "ARTI_PORCSOBR"}};
    std::vector<fb::Value> valores;
    try {
        for (const auto& [e, campo] : numeros) {
            const QString texto = e->text().trimmed();
            // The three figures are converted before one is written: with 30 as cycle and "x" as
            // waste, the message appears and the row keeps its old cycle.
            valores.push_back(CProducto->field(campo).typed(texto.isEmpty() ? QStringLiteral("0") : texto));
        }
    } catch (const ds::DatasetError&) {
        kit::dialogs::error(kNoNumeros, this);
        return false;
    }
    // The zeros are shown only once all figures are accepted, so a refusal leaves the boxes as
    // typed.
    for (const auto& [e, campo] : numeros)
        if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
    if (!CProducto->isEditing()) CProducto->edit();
    for (size_t i = 0; i < valores.size(); ++i) CProducto->field(numeros[i].second) = valores[i];
    CProducto->field("ARTI_SOBRANTE") = ESobrante->text();
    CProducto->field("ARTI_PRODCANT") = CBProdcant->isChecked() ? "S" : "N";
    CProducto->field("ARTI_ENSAMBLE") = CBEnsamble->isChecked() ? "S" : "N";
    return true;
}

void Tfarticulosprod::cambio_componente(ds::Field& f) {
    const QString texto = f.asString();
    ds::ClientDataset& d = f.dataset();
    // "?torn" searches for "torn" and leaves before anything is cleared, so the line keeps its
    // component and unit while the user looks.
    if (texto.startsWith(u'?')) {
        busque_articulo(texto.mid(1));
        return;
    }
    // The old units go before the lookup, so a code that is not found cannot offer those of the
    // previous component.
    unidades.clear();
    DBGridEh1->column(3).setPickList(unidades);
    d.field("ARPR_UNIDAD").clear();
    // A code that names nothing leaves the line without component (dropped when posted).
    d.field("ARPR_COMP").clear();
    if (texto.isEmpty()) return;
    CValida->field("DES").clear();
    // The lookup gets the fields themselves to fill: component and unit on the line, the
    // description in the scratch row, while Desc follows from ARPR_COMP.
    fdmArt->valide_articulo(texto, d.field("ARPR_COMP"), CValida->field("DES"), d.field("ARPR_UNIDAD"));
    cargue_unidades();
}

void Tfarticulosprod::cargue_unidades() {
    // Goes by the component found and not by the code as typed, since the two are separate fields
    // and may differ.
    fdmArt->lista_unidades(CArticulosProd->field("ARPR_COMP").asString(), unidades);
    DBGridEh1->column(3).setPickList(unidades);
}
