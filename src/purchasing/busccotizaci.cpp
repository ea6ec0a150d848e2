/*
 * Sets up the shared purchase search for supplier quotations: which fields identify a document,
 * which criteria are offered, which query feeds the grid and what the buttons do. The constructor
 * does all of it, in an order where later steps use what earlier ones set, and the first search
 * runs once the window has opened.
 */
#include "purchasing/busccotizaci.h"

#include "platform/core/literal.h"
#include "purchasing/fdmcmp.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfbusccotizaci)

Tfbusccotizaci::Tfbusccotizaci(QWidget* parent)
    : TMarcoBuscaCompra(parent, QStringLiteral("Fbusccotizaci"), L("Búsqueda de cotizaciones"), 25) {
    campo_id = QStringLiteral("COPR_ID");
    campo_numero = QStringLiteral("COPR_NUMERO");
    campo_fecha = QStringLiteral("COPR_FECHA");
    campo_anulado = QStringLiteral("COPR_ANULADO");

    panel_busqueda({{"RBNumero", "Númer&o", "copr_numero"}, {"RBFecha", "Fec&ha", "copr_fecha"},
                    {"RBProveedor", "Prov&eedor", "terc_nom"}},
                   2);
    // The options come back in the order of the list given to panel_busqueda, so a change of order
    // there must be repeated here.
    RBNumero = barra.opciones[0];
    RBFecha = barra.opciones[1];
    RBProveedor = barra.opciones[2];

    lista(fdmcmp->QBusccoti->commandText(), QStringLiteral("cotcompras"));
    DBGridEh1->addColumn(QStringLiteral("PREF_PRE"), L("Pref."), 40);
    DBGridEh1->addColumn(QStringLiteral("COPR_NUMERO"), L("Número"), 55);
    DBGridEh1->addColumn(QStringLiteral("COPR_NEGOCIO"), L("Proyecto"), 60);
    DBGridEh1->addColumn(QStringLiteral("COPR_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("TERC_NOM"), L("Proveedor"), 220);
    DBGridEh1->addColumn(QStringLiteral("COPR_IVAMONTO"), L("I.V.A."), 80).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("COPR_TOTAL"), L("Total"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("COPR_ANULADO"), L("Anul."), 34).setCheckBox();
    panel_razon();
    // campo_id is passed on here, so it must have been set by now.
    modo_consulta(QStringLiteral("Tfconscoticomp"), campos_id::campo(L("Tfdmfact.id_cotizacion")), campo_id);

    // An id of 0 or less opens nothing.
    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] {
        if (id_actual() > 0) consulte();
    }, Qt::Key_F4);
    // The right is asked first; without it the annulment is not started.
    BAnular = boton(L("F3: Anular"), QStringLiteral("BAnular"), [this] {
        if (permitido(L("COMPRAS"), 52)) anule(anulacion::cotizacion());
    }, Qt::Key_F3);
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { abra_documento(L("Tfnotasdoc")); }, Qt::Key_F12);
    // No key is passed for this button, unlike F4, F3 and F12 above.
    BCruces = boton(L("F8: cruces"), QStringLiteral("BCruces"), [this] { abra_documento(L("Tfcrucesdoc")); });

    abra({}, {criterios}, [this] { busque_en(Orden::Activacion); });
}
