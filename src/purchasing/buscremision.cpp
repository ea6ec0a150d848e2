/*
 * Sets up the search window for supplier deliveries on top of TMarcoBuscaCompra. The constructor
 * fills in the column names first, because the shared layer composes its statements from them,
 * then builds the search panel, the grid, the reason panel and the buttons, and last asks for the
 * first search through abra. The buttons only route to the shared methods, which check for a
 * current row or a right before acting.
 */
#include "purchasing/buscremision.h"

#include "platform/core/literal.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfbuscremision)

Tfbuscremision::Tfbuscremision(QWidget* parent)
    : TMarcoBuscaCompra(parent, QStringLiteral("Fbuscremision"), L("Búsqueda de remisiones a proveedor"), 22) {
    // The text must be exactly SI once trimmed. F3 uses this member when it is pressed, so an open
    // window keeps the value read here even if the setting changes meanwhile.
    replica_ = fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"),
                                  L("REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS"))
                   .trimmed() == QLatin1String("SI");
    campo_id = QStringLiteral("REPR_ID");
    campo_numero = QStringLiteral("REPR_NUMERO");
    campo_fecha = QStringLiteral("REPR_FECHA");
    campo_anulado = QStringLiteral("REPR_ANULADO");

    panel_busqueda({{"RBNumero", "&Número", "repr_numero"},
                    {"RBFecha", "Fec&ha", "repr_fecha"},
                    {"RBProveedor", "Prov&eedor", "terc_nom"},
                    {"RBNumprov", "Nro. P&rov.", "repr_numprov"}},
                   2);
    // Taken by position: these indexes must follow the order of the list given to panel_busqueda
    // just above.
    RBNumero = barra.opciones[0];
    RBFecha = barra.opciones[1];
    RBProveedor = barra.opciones[2];
    RBNumprov = barra.opciones[3];

    // Must come before the addColumn calls and panel_razon, which both work on the grid that
    // exists only after this call.
    lista(fdmcmp->QBuscremi->commandText(), QStringLiteral("remcompras"));
    DBGridEh1->addColumn(QStringLiteral("PREF_PRE"), L("Pref."), 40);
    DBGridEh1->addColumn(QStringLiteral("REPR_NUMERO"), L("Número"), 55);
    DBGridEh1->addColumn(QStringLiteral("REPR_NUMPROV"), L("Nro.Doc."), 60);
    DBGridEh1->addColumn(QStringLiteral("REPR_NEGOCIO"), L("Proyecto"), 60);
    DBGridEh1->addColumn(QStringLiteral("REPR_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("TERC_NOM"), L("Proveedor"), 220);
    DBGridEh1->addColumn(QStringLiteral("REPR_IVAMONTO"), L("I.V.A."), 80).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("REPR_TOTAL"), L("Total"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("REPR_APROBADO"), L("OK"), 30).setCheckBox();
    DBGridEh1->addColumn(QStringLiteral("REPR_ANULADO"), L("Anul."), 34).setCheckBox();
    panel_razon();
    modo_consulta(QStringLiteral("Tfconsremiprov"), campos_id::campo(L("Tfdmfact.id_remision")), campo_id);

    // id_actual gives 0 when there is no current row, so F4 on an empty list does nothing.
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] {
        if (id_actual() > 0) consulte();
    }, Qt::Key_F4);
    // permitido shows the refusal and closes the window itself, so nothing has to follow when it
    // returns false.
    BAnular = boton(L("F3: Anular"), QStringLiteral("BAnular"), [this] {
        if (permitido(L("COMPRAS"), 32)) anule(anulacion::remision_proveedor(replica_));
    }, Qt::Key_F3);
    BAprobar = boton(L("F2:Aprobar"), QStringLiteral("BAprobar"), [this] { apruebe(); });
    BCruces = boton(L("F8: cruces"), QStringLiteral("BCruces"), [this] { abra_documento(L("Tfcrucesdoc")); });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { abra_documento(L("Tfnotasdoc")); }, Qt::Key_F12);
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({}, {criterios}, [this] { busque_en(Orden::Activacion); });
}

// The row's approval mark travels with the document, and hecho turns a SinAcceso outcome into the
// refusal message and the closing of the window.
void Tfbuscremision::apruebe() {
    hecho(acciones_busqueda::apruebe_remision(documento(), actual(QStringLiteral("REPR_APROBADO")), this));
}
