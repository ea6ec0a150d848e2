/*
 * Lists the detail lines of one purchase invoice and returns the chosen line's code through shared
 * data modules. The invoice id comes in from fdmfact when the window is built, and seleccione
 * writes the answer to fdm before closing.
 */
#include "purchasing/artifact.h"

#include "platform/core/literal.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfartifact)

Tfartifact::Tfartifact(QWidget* parent) : TMarco(parent, QStringLiteral("Fartifact"), L("Artículos facturados")) {
    CArticfact = datos(QStringLiteral("CArticfact"), L("select * from facturas_compras_detalle where faco_id = :ID "
                                                       "order by fcde_item"));
    // Without an id the parameter becomes "0" instead of empty text, so the query still gets a
    // number to compare with faco_id.
    const QString id = kit::take(fdmfact->id_factura);
    CArticfact->setParam(QStringLiteral("ID"), id.isEmpty() ? QStringLiteral("0") : id);
    DBGridEh1 = rejilla(CArticfact, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn(QStringLiteral("FCDE_CODBAR"), L("Artículo"), 100);
    DBGridEh1->addColumn(QStringLiteral("FCDE_DESC"), L("Descripción"), 200);
    DBGridEh1->addColumn(QStringLiteral("FCDE_CANT"), L("Cantidad"), 60);
    DBGridEh1->addColumn(QStringLiteral("FCDE_UNIDAD"), L("Unidad"), 55);
    DBGridEh1->addColumn(QStringLiteral("FCDE_LOTE"), L("Lote"), 70);
    DBGridEh1->addColumn(QStringLiteral("FCDE_PRUNIT"), L("Costo Unit."), 75).setDisplayFormat(QStringLiteral("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("FCDE_DTOPORC"), L("Dto%"), 40);
    for (const char* c : {"FCDE_IVAMONTO", "FCDE_CONSUMO", "FCDE_TOTAL"})
        DBGridEh1->addColumn(L(c), QString(), 75).setDisplayFormat(QStringLiteral("#,###.00"));
    // Seven columns were added before the loop, at positions 0 to 6, so its three land on 7, 8 and
    // 9. A column inserted earlier moves these positions too.
    DBGridEh1->column(7).setTitle(L("I.V.A."));
    DBGridEh1->column(8).setTitle(L("Consumo"));
    DBGridEh1->column(9).setTitle(L("Total"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->onEnter = [this] { acciones([this] { seleccione(); }); };
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { acciones([this] { seleccione(); }); });
    BSeleccionar = boton(L("F2: Seleccionar"), QStringLiteral("BSeleccionar"), [this] { seleccione(); }, Qt::Key_F2);
    separe();
    BSalir = boton(L("ESC:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); }, Qt::Key_Escape);
    abra({}, {CArticfact});
}

void Tfartifact::seleccione() {
    // An empty list writes an empty code, which replaces any earlier choice. BSalir does not write
    // the field, so after Esc it keeps what it held before.
    fdm->articulo_elegido = CArticfact->isEmpty() ? QString() : CArticfact->field(QStringLiteral("FCDE_CODBAR")).asString();
    closeWindow();
}
