/*
 * Lists the vouchers of one fixed asset and passes the chosen voucher's id to the voucher editor
 * through fdmcnt. The asset is copied first, since the heading, the query parameter and the loader
 * given to abra all use that copy.
 */
#include "accounting/movactivo.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfmovactivo)

Tfmovactivo::Tfmovactivo(QWidget* parent)
    : TMarcoBusqueda(parent, "Fmovactivo", "Movimiento por activo"), activo(fdmcnt->activo_elegido) {
    cabecera("Activo:", EActivo, "EActivo", EDescripcion, "EDescripcion", activo);
    EActivo->setEnabled(false);
    EDescripcion->setEnabled(false);
    resultados("select * from comprobantes_activo(:COD) order by fecha", "Movactivo");
    // Bound once, before abra: activo is const, so each later re-read asks for the same asset.
    resultado->setParam("COD", activo);
    DBGridEh1->addColumn("TIPO", "Tipo", 40);
    DBGridEh1->addColumn("PREFIJO", "Pref.", 45);
    DBGridEh1->addColumn("NUMERO", "Número", 70);
    DBGridEh1->addColumn("FECHA", "Fecha", 70);
    DBGridEh1->addColumn("CONCEPTO", "Concepto", 380);
    modo_consulta("Tfedtmovimien", &fdmcnt->consecutivo_comprobante, "ID");
    separe();
    BConsultar = boton("F4: Consultar", "BConsultar", [this] { consulte(); });
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_F8, [this] { acepte(); });
    connect(this, &kit::Window::activated, this, [this] {
        // Activation can arrive while the constructor is still at work, hence the construida()
        // test.
        if (construida()) acciones([this] { relea("ID"); });
    });
    abra({676, 273}, {resultado}, [this] { EDescripcion->setText(fdmcnt->desc_activo(activo)); });
}
