/*
 * Hands the base class a table of buttons, each pairing a caption with the name of a window class,
 * then places the menu by a rule that works from the client size alone.
 */
#include "shell/menumant.h"

#include "shell/registro_ventanas.h"

QRect TFMenumant::geometria(QSize cliente) {
    // With a client height of 700 the top is 700 - 288 - 120 = 292, which leaves 120 pixels free
    // under the menu.
    return QRect(1, cliente.height() - 288 - 120, 194, 288);
}

TFMenumant::TFMenumant(QWidget* parent)
    : TMenuBotones(parent, QStringLiteral("FMenumant"), QStringLiteral("Mantenimiento"),
                   {
                       {"BtGrupos", "&Grupos inventario", 70, "TFGrupinve"},
                       {"BtMarcas", "&Marcas", 71, "TFMarcas"},
                       {"BtBodegas", "&Bodegas", 72, "TFBodega"},
                       {"BtGruposacreedor", "Grupos &acreedor", 73, "Tfgruprov"},
                       {"BtNumeracion", "&Numeración", 74, "TFConsecut"},
                       {"BtInterfaz", "&Interfaz contable", 75, "Tfinterfaces"},
                       {"BtFormatos", "&Formatos", 76, "Tfformatos"},
                       {"BtImportar", "Importar &datos", 77, "Tfimportarcmp1"},
                   }) {
    setPlacement([](QSize cliente, int) { return geometria(cliente); });
}

VELMORA_REGISTRE_VENTANA(TFMenumant)
