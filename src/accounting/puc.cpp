/*
 * Searches the chart accounts of one variant and either hands back the current one or creates
 * local accounts from several. The variant is read once, during construction, and goes as the
 * parameter TIPO into the statements that list accounts. A search passes through antes_de_buscar,
 * which takes the text from sentencia(); a title click goes the same way after lending its column
 * through orden_.
 */
#include "accounting/puc.h"

#include "platform/core/literal.h"
#include "shell/fdm.h"
#include "platform/grid/grid.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>

VELMORA_REGISTRE_VENTANA_MODAL(Tfpuc)

Tfpuc::Tfpuc(QWidget* parent)
    : TMarcoBusqueda(parent, L("Fpuc"), L("Plan Unico de Cuentas")),
      tipo(int(fdm->Velmora.scalar(L("select tipo from tipo_puc")).toInt())) {
    const BarraBusqueda barra =
        barra_busqueda({{"RBCodigo", "&Código", "puc_cod"}, {"RBNombre", "&Nombre", "puc_nom"}}, 0);
    EBuscar = barra.texto;
    // The options come back in the order of the list given to barra_busqueda, so these indexes
    // must follow any change in that list.
    RBCodigo = barra.opciones[0];
    RBNombre = barra.opciones[1];
    CBCualquiera = barra.cualquiera;
    BBuscar = barra.buscar;

    resultados(L("select * from PUC where TIPU_COD = :TIPO order by puc_cod"), L("PlanUnico"));
    DBGridEh1->addColumn(L("PUC_COD"), L("Código"), 90);
    DBGridEh1->addColumn(L("PUC_NOM"), L("Nombre de la cuenta"), 250);
    DBGridEh1->addColumn(L("PUC_TERC"), L("Terc"), 34).setCheckBox();
    DBGridEh1->addColumn(L("PUC_RETEN"), L("Reten"), 38).setCheckBox();
    DBGridEh1->addColumn(L("PUC_CTAAJUS"), L("Cta.Ajuste"), 70);
    DBGridEh1->addColumn(L("PUC_AJDB"), L("Aj. D/C"), 40);
    DBGridEh1->addColumn(L("PUC_CTACORR"), L("Cta.Correc"), 70);
    DBGridEh1->setMultiSelect(true);
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    // orden_ is filled just around busque(), so the clicked column orders that one search and the
    // next one from the bar goes back to the column of the chosen option.
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& columna, bool) {
        orden_ = columna.fieldName();
        busque();
        orden_.clear();
    };

    separe();
    BSeleccionar = boton(L("Enter:Seleccionar"), L("BSeleccionar"), [this] { elija(); });
    BCrear = boton(L("Crear Seleccionadas"), L("BCrear"), [this] { cree_seleccionadas(); }, Qt::Key_F11);
    BSalir = boton(L("Esc: Salir"), L("BSalir"), [this] { done(kit::Cancelled); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });

    modo_eleccion(&elegida_, L("PUC_COD"));
    antes_de_buscar = [this] {
        resultado->setCommandText(sentencia());
        resultado->setParam(L("TIPO"), tipo);
    };

    // The opening list does not go through sentencia(): it runs the text given to resultados(),
    // ordered by code, and needs TIPO set before open().
    abra({615, 375}, {criterios}, [this] {
        resultado->setParam(L("TIPO"), tipo);
        resultado->open();
    });
}

// A title click on PUC_NOM with no condition gives "select * from PUC where TIPU_COD = :TIPO order
// by PUC_NOM". The pieces carry their own trailing spaces, which keep the words apart when a
// condition is put between them.
QString Tfpuc::sentencia() const {
    QString sql = L("select * from PUC where TIPU_COD = :TIPO ");
    const QString condicion = condicion_busqueda();
    if (!condicion.isEmpty()) sql += L("and ") + condicion + u' ';
    return sql + L("order by ") + (orden_.isEmpty() ? columna_busqueda() : orden_);
}

// With no rows listed it returns and the window stays open; with rows listed but none selected,
// both loops do nothing and the window closes.
void Tfpuc::cree_seleccionadas() {
    if (!resultado->isActive() || resultado->isEmpty()) return;
    // The codes are copied out of the grid before the first procedure runs, so creating accounts
    // does not depend on the selection or the dataset staying as they were.
    QStringList codigos;
    const int columna = resultado->field(L("PUC_COD")).index();
    for (int fila : DBGridEh1->selectedRows()) codigos << resultado->value(fila, columna).toString();
    for (const QString& codigo : codigos) {
        ds::StoredProc sp(nullptr, L("SCreecuenta"));
        sp.setDatabase(&fdm->Velmora);
        sp.setProcedureName(L("CREE_CUENTA_PUC"));
        sp.setParam(L("CUENTA"), codigo);
        sp.execProc();
    }
    done(kit::Cancelled);   // no entry chosen
}
