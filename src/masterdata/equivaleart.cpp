/*
 * Edits the list of equivalents of one article in a grid. The dataset is filtered by the article,
 * new lines are numbered from item, and the description is calculated through fdmArt for each row.
 * A choice from the article search comes in through al_elegir and is checked by the same change
 * rule as typed text.
 */
#include "masterdata/equivaleart.h"

#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfequivaleart)

Tfequivaleart::Tfequivaleart(QWidget* parent) : TMarcoDetalle(parent, "Fequivaleart", "Equivalencias") {
    guarde_desde_nuevo();
    maestro = CArtEquivale = datos("CArtEquivale", "SELECT * FROM ARTICULO_EQUIVALENCIA WHERE ARTI_COD = :ARTI ORDER BY AREQ_ITEM");
    CArtEquivale->setParam("ARTI", articulo);
    CArtEquivale->addCalcField("Descripcion", ds::FieldType::Text, 60);
    CArtEquivale->onCalcFields = [](ds::ClientDataset& d) {
        d.field("Descripcion") = fdmArt->desc_articulo(d.field("AREQ_EQUIVALE").asString());
    };
    // The counter goes up before use, so with a highest stored line of 4 the first new one is 5.
    // The article code has to be filled in for the line to belong to this list.
    CArtEquivale->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("AREQ_ITEM") = ++item;
        d.field("ARTI_COD") = articulo;
    };
    sin_codigo_se_descarta(CArtEquivale, "AREQ_EQUIVALE");
    edite_al_llegar(CArtEquivale, "AREQ_EQUIVALE");

    DBGridEh1 = rejilla(CArtEquivale, "DBGridEh1", "Equivalencias");
    DBGridEh1->addColumn("AREQ_ITEM", "#", 35).setReadOnly();
    DBGridEh1->addColumn("AREQ_EQUIVALE", "Equivalencia", 110);
    DBGridEh1->addColumn("Descripcion", "Descripción", 250).setReadOnly();
    esc_cierra(DBGridEh1);
    doble_clic(DBGridEh1, [this](int) {
        busque_articulo();
        return true;
    });
    DBNavigator1 = navegador(CArtEquivale, "DBNavigator1",
                             kit::NavPrior | kit::NavNext | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("ESC: Cancelar", "BCancelar", [this] { closeWindow(); });

    al_elegir([this](const QString& codigo) {
        // A line already being edited receives the choice; appending then would leave it behind.
        if (!CArtEquivale->isEditing()) CArtEquivale->append();
        CArtEquivale->field("AREQ_EQUIVALE") = codigo;
    });
    connect(this, &kit::Window::activated, DBGridEh1, [this] { DBGridEh1->setFocus(); });

    abra({476, 216}, {CArtEquivale}, [this] {
        CArtEquivale->field("AREQ_EQUIVALE").onChange = [this](ds::Field& f) {
            // The null test also ends the second call that clear() may cause below.
            if (f.isNull() || f.asString() != articulo) return;
            kit::dialogs::warning(kMismoArticulo, this);
            f.clear();
        };
        // Read before empiece starts the list, so that a line begun there already gets a free
        // number.
        item = maximo("ARTICULO_EQUIVALENCIA", "AREQ_ITEM");
        empiece(CArtEquivale);
    });
}
