/*
 * Lets the user edit two sets of rows that belong to one article: its units with their factors,
 * and its barcodes. Both constructors bind a dataset to the article, build the grid, navigator and
 * buttons over it, and hand abra a callback that hooks the field handlers and ends in empiece. The
 * checks sit on the datasets, not on the widgets: a presentation is judged when its row is posted,
 * a barcode as soon as its code or unit changes. A scanned barcode therefore meets the same check
 * as a typed one.
 */
#include "masterdata/presentaciones.h"

#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfunidadarticulo)
VELMORA_REGISTRE_VENTANA(Tfcodigosbarrart)

namespace {

// Shared by the navigators of both windows, so a button added or removed here changes both.
constexpr int kBotones = kit::NavPrior | kit::NavNext | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel;

} // namespace

// ==================================================================== presentations

Tfunidadarticulo::Tfunidadarticulo(QWidget* parent) : TMarcoDetalle(parent, "Funidadarticulo", "Presentaciones") {
    guarde_desde_nuevo();
    maestro = CArticuloUnidad = datos("CArticuloUnidad", "SELECT * FROM UNIDAD_ARTICULO WHERE ARTI_COD = :ARTI ORDER BY UNAR_FACCAN, UNAR_UNIDAD");
    CArticuloUnidad->setParam("ARTI", articulo);
    CArticuloUnidad->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ARTI_COD") = articulo;
        d.field("UNAR_ACTIVA") = "S";
        d.field("UNAR_COMPRA") = "N";
    };
    CArticuloUnidad->beforePost = [this](ds::ClientDataset& d) { antes_de_grabar_fila(d); };
    edite_al_llegar(CArticuloUnidad, "UNAR_UNIDAD");

    DBGridEh1 = rejilla(CArticuloUnidad, "DBGridEh1", "Presentaciones");
    DBGridEh1->addColumn("UNAR_UNIDAD", "Unidad", 70);
    DBGridEh1->addColumn("UNAR_FACCAN", "Factor Cantidad", 70);
    DBGridEh1->addColumn("UNAR_FACPRE", "Factor Precio", 70);
    DBGridEh1->addColumn("UNAR_ACTIVA", "Activa", 40).setCheckBox();
    DBGridEh1->addColumn("UNAR_COMPRA", "Compra", 45).setCheckBox();
    DBGridEh1->addColumn("UNAR_VENTA", "Vta.", 35).setCheckBox();
    DBGridEh1->addColumn("UNAR_PTOVTA", "PtoVta", 40).setCheckBox();
    esc_cierra(DBGridEh1);
    DBNavigator1 = navegador(CArticuloUnidad, "DBNavigator1", kBotones);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("ESC: Cancelar", "BCancelar", [this] { closeWindow(); });

    abra({360, 206}, {CArticuloUnidad}, [this] {
        const bool igual = fdm->configuracion("INVENTARIO", "ARTICULOS",
                                              "INACTIVAR FACTOR DE PRECIO DE FORMA QUE SIEMPRE SEA IGUAL AL DE CANTIDAD") ==
                           QLatin1String("SI");
        // Columns count from 0, so 2 is UNAR_FACPRE; a column inserted before it would move the
        // lock to another field.
        DBGridEh1->column(2).setReadOnly(igual);
        // The price factor follows every change of the quantity factor.
        CArticuloUnidad->field("UNAR_FACCAN").onChange = [](ds::Field& f) {
            // Typing 12 as quantity factor sets the price factor to 12. Where the column is
            // editable the user may then change it to 11, but the next change of the quantity
            // factor overwrites that 11.
            f.dataset().field("UNAR_FACPRE") = f.value();
        };
        empiece(CArticuloUnidad);
    });
}

// Runs before a row is posted; throwing ds::Abort is what stops the post. A blank unit, spaces
// included, cancels the edit without a message. The factors are tested in list order and the first
// null one ends the check, so a row lacking both reports the quantity factor alone. That row is
// not cancelled, so the user can complete it.
void Tfunidadarticulo::antes_de_grabar_fila(ds::ClientDataset& d) {
    if (d.field("UNAR_UNIDAD").asString().trimmed().isEmpty()) {
        d.cancel();
        throw ds::Abort();
    }
    for (const auto& [campo, mensaje] : {std::pair{"UNAR_FACCAN", kSinFactorCantidad}, std::pair{"UNAR_FACPRE", kSinFactorPrecio}})
        if (d.field(campo).isNull()) {
            kit::dialogs::warning(mensaje, this);
            throw ds::Abort();
        }
}

// ==================================================================== barcodes

Tfcodigosbarrart::Tfcodigosbarrart(QWidget* parent) : TMarcoDetalle(parent, "Fcodigosbarrart", "Códigos de barras") {
    maestro = CArticuloBarras = datos("CArticuloBarras", "SELECT * FROM BARRAS_ARTICULO WHERE ARTI_COD = :ARTI ORDER BY COBA_COD");
    CArticuloBarras->setParam("ARTI", articulo);
    sin_codigo_se_descarta(CArticuloBarras, "COBA_COD");
    edite_al_llegar(CArticuloBarras, "COBA_COD");
    CArticuloBarras->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ARTI_COD") = articulo;
        d.field("COBA_DES") = fdmArt->desc_articulo(articulo);
        // value(0) yields an empty string when the article has no units, where first() would need
        // a list with entries.
        d.field("COBA_UNIDAD") = unidades.value(0);
        d.field("COBA_ACTIVO") = "S";
    };

    DBGridEh1 = rejilla(CArticuloBarras, "DBGridEh1", "CodBarras");
    DBGridEh1->addColumn("COBA_COD", "Código barras", 110);
    DBGridEh1->addColumn("COBA_DES", "Descripción", 230);
    DBGridEh1->addColumn("COBA_UNIDAD", "Unidad", 70);
    DBGridEh1->addColumn("COBA_ACTIVO", "Activo", 40).setCheckBox();
    esc_cierra(DBGridEh1);
    DBNavigator1 = navegador(CArticuloBarras, "DBNavigator1", kBotones);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });

    // A scanned code goes into the current row.
    al_elegir([this](const QString& codigo) {
        // A row already being edited or inserted is kept as it is. The assignment that follows
        // runs revise_codigo, so a code already in use is emptied here too.
        if (!CArticuloBarras->isEditing()) CArticuloBarras->edit();
        CArticuloBarras->field("COBA_COD") = codigo;
    });

    abra({510, 200}, {CArticuloBarras}, [this] {
        // The list must be filled before the pick list copies its entries into the column and
        // before a new row asks for its first unit.
        fdmArt->lista_unidades(articulo, unidades);
        DBGridEh1->column(2).setPickList(unidades);
        CArticuloBarras->field("COBA_COD").onChange = [this](ds::Field& f) { revise_codigo(f); };
        // Only the article's units: another text takes the first of them.
        CArticuloBarras->field("COBA_UNIDAD").onChange = [this](ds::Field& f) {
            // With the units UND and CAJA, typing XYZ leaves UND. The replacement is itself in the
            // list, so a further run of this handler changes nothing. Null, or an article without
            // units, passes unchanged.
            if (!f.isNull() && !unidades.isEmpty() && !unidades.contains(f.asString())) f = unidades.first();
        };
        empiece(CArticuloBarras);
    });
}

// Looks the code up with articulos::valide_codigo and acts on the type it returns: "1" names the
// article that has the barcode, "2" the one that has it as main code. Another type leaves the
// field as typed.
void Tfcodigosbarrart::revise_codigo(ds::Field& f) {
    const QString codigo = f.asString();
    if (codigo.isEmpty()) return;
    const articulos::Codigo c = articulos::valide_codigo(codigo);
    if (c.tipo == QLatin1String("1"))
        kit::dialogs::warning(QStringLiteral("El artículo ") + c.id + QStringLiteral(" ya tiene ese código de barras."), this);
    else if (c.tipo == QLatin1String("2"))
        kit::dialogs::warning(
            QStringLiteral("El código ya está asignado como código principal del artículo ") + c.descripcion, this);
    else
        return;
    // Reached just for types "1" and "2". The emptied field meets the isEmpty test at the top, so
    // clearing it starts no second lookup.
    f.clear();
}
