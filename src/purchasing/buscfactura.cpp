/*
 * Sets up the shared purchase search for supplier invoices and adds approval and selection to it.
 * The constructor names the identifying fields, offers four criteria, loads the query from fdmcmp
 * and wires the buttons; the first search follows once the window has opened. Approval refreshes
 * the list, while selection leaves the invoice id in fdmcmp and closes the window.
 */
#include "purchasing/buscfactura.h"

#include "platform/core/literal.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfbuscfactura)

Tfbuscfactura::Tfbuscfactura(QWidget* parent)
    : TMarcoBuscaCompra(parent, QStringLiteral("Fbuscfactura"), L("Búsqueda de facturas de compra"), 21) {
    // Read once, when the window is built, and used by each annulment from it. Spaces around the
    // value are ignored, but the comparison is exact: " SI " turns replication on, "si" does not.
    replica_ = fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"),
                                  L("REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS"))
                   .trimmed() == QLatin1String("SI");
    campo_id = QStringLiteral("FACO_ID");
    campo_numero = QStringLiteral("FACO_NUMERO");
    campo_fecha = QStringLiteral("FACO_FECHA");
    campo_anulado = QStringLiteral("FACO_ANULADO");

    panel_busqueda({{"RBNumero", "Númer&o", "faco_numero"},
                    {"RBFecha", "Fec&ha", "faco_fecha"},
                    {"RBProveedor", "Prov&eedor", "terc_nom"},
                    {"RBNumprov", "Nro. P&rov.", "faco_numprov"}},
                   2);
    // Positions 0 to 3 follow the four entries given to panel_busqueda. A new criterion put before
    // the last one shifts the buttons after it.
    RBNumero = barra.opciones[0];
    RBFecha = barra.opciones[1];
    RBProveedor = barra.opciones[2];
    RBNumprov = barra.opciones[3];

    lista(fdmcmp->QBuscfact->commandText(), QStringLiteral("faccompras"));
    DBGridEh1->addColumn(QStringLiteral("PREF_PRE"), L("Prefijo"), 40);
    DBGridEh1->addColumn(QStringLiteral("FACO_NUMERO"), L("Número"), 55);
    DBGridEh1->addColumn(QStringLiteral("FACO_NUMPROV"), L("Num.Prov."), 60);
    DBGridEh1->addColumn(QStringLiteral("FACO_NEGOCIO"), L("Proyecto"), 60);
    DBGridEh1->addColumn(QStringLiteral("FACO_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("TERC_NOM"), L("Proveedor"), 220);
    DBGridEh1->addColumn(QStringLiteral("BODE_COD"), L("Bod."), 30);
    DBGridEh1->addColumn(QStringLiteral("FACO_IVAMONTO"), L("I.V.A."), 80).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("FACO_TOTAL"), L("Total"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("FACO_APROBADO"), L("OK"), 30).setCheckBox();
    DBGridEh1->addColumn(QStringLiteral("FACO_ANULADO"), L("Anul."), 34).setCheckBox();
    panel_razon();
    // The consultation window gets the invoice through Tfdmfact.id_factura, the same field the
    // window of invoiced articles reads.
    modo_consulta(QStringLiteral("Tfconsfactcomp"), campos_id::campo(L("Tfdmfact.id_factura")), campo_id);

    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] {
        if (id_actual() > 0) consulte();
    }, Qt::Key_F4);
    // The right is checked before the protocol is built, so a refusal has no effect on the
    // invoice.
    BAnular = boton(L("F3: Anular"), QStringLiteral("BAnular"), [this] {
        if (permitido(L("COMPRAS"), 22)) anule(anulacion::factura_compra(replica_));
    }, Qt::Key_F3);
    // Here the F2 key is bound as well as the button, unlike in the searches for returns and
    // orders.
    BAprobar = boton(L("F2:Aprobar"), QStringLiteral("BAprobar"), [this] { apruebe(); }, Qt::Key_F2);
    BCruces = boton(L("F8: cruces"), QStringLiteral("BCruces"), [this] { abra_documento(L("Tfcrucesdoc")); });
    BAbonos = boton(L("F7: Abonos"), QStringLiteral("BAbonos"), [this] { abra_documento(L("Tfabonosprv")); });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { abra_documento(L("Tfnotasdoc")); }, Qt::Key_F12);
    separe();
    BSeleccionar = boton(L("Enter:Selecc."), QStringLiteral("BSeleccionar"), [this] { seleccione(); });
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({}, {criterios}, [this] { busque_en(Orden::Activacion); });
}

// The row's current approval mark goes along with the document. Only a true result from hecho
// reactivates the list, so a refused approval leaves it as it was.
void Tfbuscfactura::apruebe() {
    if (hecho(acciones_busqueda::apruebe_factura(documento(), actual(QStringLiteral("FACO_APROBADO")), this)))
        reactive();
}

void Tfbuscfactura::seleccione() {
    // The id is written before the window closes. BSalir only closes, so leaving that way keeps
    // any id already held in id_factura_impr.
    fdmcmp->id_factura_impr = actual(campo_id);
    closeWindow();
}
