/*
 * Edits the three lists of the loyalty plan in grids over one common frame. The frame makes the
 * dataset and the grid, a derived constructor adds its columns, defaults and lookups, and termine
 * closes the sequence with navigator, buttons and the opening of the data. Changes gather in the
 * dataset until F2 saves them or Esc throws them away. The article list also takes codes from the
 * article search through a shared field read at activation.
 */
#include "field_sales/planpuntos.h"

#include "masterdata/fdmart.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfpremios)
VELMORA_REGISTRE_VENTANA(Tfptosarti)
VELMORA_REGISTRE_VENTANA(Tfptosdiasesp)

TMarcoPlanPuntos::TMarcoPlanPuntos(QWidget* parent, const QString& nombre, const QString& titulo, const QString& sql,
                                   const QString& clave, const QString& archivo)
    : TMarcoMaestro(parent, nombre, titulo) {
    maestro = CPlan = datos("CPlan", sql);
    sin_codigo_se_descarta(CPlan, clave);
    CPlan->afterScroll = [clave](ds::ClientDataset& d) {
        // Empty lists and rows without a key are left alone, so merely arriving there starts no
        // edit. The isEditing test spares a row that is already being entered.
        if (!d.isEditing() && !d.isEmpty() && !d.field(clave).asString().isEmpty()) d.edit();
    };
    DBGridEh1 = rejilla(CPlan, "DBGridEh1", archivo);
    // A row with its key is always being edited: Esc is the window's ("Esc: Cancelar"), not
    // the row's (a cell's editor still takes it back first).
    DBGridEh1->setEscapeCancelsRow(false);
}

// Must be the last call of a derived constructor, because it opens the data and everything that
// shapes a row has to be in place by then.
void TMarcoPlanPuntos::termine(QSize tamano, std::initializer_list<ds::ClientDataset*> otros) {
    DBNavigator1 = navegador(CPlan, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    SBGrabar = boton("F2: Grabar", "SBGrabar", [this] { grabar(); }, Qt::Key_F2);
    SBCancelar = boton("Esc: Cancelar", "SBCancelar", [this] {
        descarte();
        closeWindow();
    }, Qt::Key_Escape);
    // The other datasets go before CPlan so that lookup fields find their source filled when the
    // plan's rows load. The handler keeps its own copy of this vector.
    std::vector<ds::ClientDataset*> abrir(otros);
    abrir.push_back(CPlan);
    abra(tamano, {}, [this, abrir] {
        for (ds::ClientDataset* d : abrir) d->open();
    });
}

Tfpremios::Tfpremios(QWidget* parent)
    : TMarcoPlanPuntos(parent, "Fpremios", "Plan de premios", "SELECT * FROM PUNTOS_PREMIOS ORDER BY PTPR_COD",
                       "PTPR_COD", "Premios") {
    DBGridEh1->addColumn("PTPR_COD", "Cód", 60);
    DBGridEh1->addColumn("PTPR_NOMBRE", "Nombre", 170);
    DBGridEh1->addColumn("PTPR_PUNTOS", "Puntos", 50);
    DBGridEh1->addColumn("PTPR_ACTIVO", "Activo", 40).setCheckBox();
    CPlan->onNewRecord = [](ds::ClientDataset& d) { d.field("PTPR_ACTIVO") = QStringLiteral("S"); };
    termine({360, 350});
}

Tfptosarti::Tfptosarti(QWidget* parent)
    : TMarcoPlanPuntos(parent, "Fptosarti", "Puntos artículo", "SELECT * FROM PUNTOS_ARTICULOS ORDER BY PTAR_COD",
                       "PTAR_COD", "Puntos_Articulo") {
    CArticulos = datos("CArticulos", "select arti_cod, arti_des from articulo where esar_cod = 'A'");
    // An article that is not active is absent from CArticulos, so its row has no description to
    // match although its code stays.
    CPlan->addLookupField("ARTI_DES", ds::FieldType::Text, CArticulos, "PTAR_COD", "ARTI_COD", "ARTI_DES", 60);
    DBGridEh1->addColumn("PTAR_COD", "Artículo", 100);
    DBGridEh1->addColumn("ARTI_DES", "Descripción", 250).setReadOnly(true);
    DBGridEh1->addColumn("PTAR_FACTOR", "Factor", 50);
    doble_clic(DBGridEh1, [this](int) {
        busque_articulo();
        return true;
    });
    bindKey(Qt::Key_F9, [this] { acciones([this] { busque_articulo(); }); });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            // Anything missing leaves the picked code in the shared field; it is taken only when
            // it can be used.
            if (!construida() || !CPlan->isActive() || fdm->articulo_elegido.isEmpty()) return;
            const QString codigo = kit::take(fdm->articulo_elegido);
            // Rows with a key are in edit on arrival, so a pick replaces the code of the current
            // row: on "A10", picking "B20" turns that row into "B20". Only when nothing is in
            // edit, as in an empty list, is a row appended.
            if (!CPlan->isEditing()) CPlan->append();
            CPlan->field("PTAR_COD") = codigo;
        });
    });
    termine({490, 350}, {CArticulos});
}

void Tfptosarti::busque_articulo() {
    // Without a row there is no code to read, and the search opens with an empty text.
    const bool fila = CPlan->isActive() && (CPlan->isEditing() || !CPlan->isEmpty());
    fdmArt->abra_busqueda_articulo(fila ? CPlan->field("PTAR_COD").asString() : QString());
}

Tfptosdiasesp::Tfptosdiasesp(QWidget* parent)
    : TMarcoPlanPuntos(parent, "Fptosdiasesp", "Puntos días especiales",
                       "SELECT * FROM PUNTOS_DIASESPECIAL ORDER BY PTDE_FECINI, PTDE_ID", "PTDE_FECINI", "Puntos_Dias") {
    DBGridEh1->addColumn("PTDE_FECINI", "Fecha inicial", 80);
    DBGridEh1->addColumn("PTDE_FECFIN", "Fecha final", 80);
    DBGridEh1->addColumn("PTDE_HORINI", "Hora inicial", 70);
    DBGridEh1->addColumn("PTDE_HORFIN", "Hora final", 70);
    DBGridEh1->addColumn("PTDE_FACTOR", "Factor", 50);
    // The id is filled in as soon as the row starts, so it cannot show whether the user entered
    // anything; that is why this list uses the start date as the key that decides whether a row is
    // dropped.
    CPlan->onNewRecord = [](ds::ClientDataset& d) {
        d.field("PTDE_ID") = int(fdm->Velmora.scalar("select gen_id(gen_puntos_diasespecial, 1) from rdb$database").toInt());
    };
    termine({490, 350});
}
