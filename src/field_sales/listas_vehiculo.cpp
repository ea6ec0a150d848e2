/*
 * Builds one editing window that serves five vehicle-related code lists. Each list is a constant
 * descriptor holding the window class, title, table, columns and options, and the constructor
 * reads everything that differs from it. The registry array ties each descriptor's class name to a
 * function that creates its window, so another list needs both a descriptor and a registry entry.
 */
#include "field_sales/listas_vehiculo.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

// The last value is false here, so this list gets neither title-click sorting nor the find dialog.
const ListaVehiculo ListaVehiculo::tipos{"Tftipovehi", "Tipos vehículo", "TIPO_VEHICULO", "TIVH_COD", "Tipo",
                                         "TICH_NOM", false};
const ListaVehiculo ListaVehiculo::lineas{"Tfvehilinea", "Linea vehículos", "VEHICULO_LINEA", "VHLI_COD", "Código",
                                          "VHLI_NOM", true};
const ListaVehiculo ListaVehiculo::marcas{"Tfvehimarca", "Vehículo marcas", "VEHICULO_MARCA", "VHMA_COD", "Código",
                                          "VHMA_NOM", true};
const ListaVehiculo ListaVehiculo::carrocerias{"Tfvehicarroc", "Carrocería vehículos", "VEHICULO_CARROCERIA", "VHCA_ID",
                                               "Código", "VHCA_NOM", true};
const ListaVehiculo ListaVehiculo::aseguradoras{"Tfasegura", "Aseguradoras", "ASEGURADORA", "ASEG_NIT", "NIT",
                                                "ASEG_NOMBRE", true};

namespace {

// Stands below the descriptors because objects in one source file are initialised from top to
// bottom, and these entries read their class names.
ventanas::Registro registros[] = {
    {ListaVehiculo::tipos.clase, [] { return static_cast<QWidget*>(new TListaVehiculo(ListaVehiculo::tipos)); }},
    {ListaVehiculo::lineas.clase, [] { return static_cast<QWidget*>(new TListaVehiculo(ListaVehiculo::lineas)); }},
    {ListaVehiculo::marcas.clase, [] { return static_cast<QWidget*>(new TListaVehiculo(ListaVehiculo::marcas)); }},
    {ListaVehiculo::carrocerias.clase,
     [] { return static_cast<QWidget*>(new TListaVehiculo(ListaVehiculo::carrocerias)); }},
    {ListaVehiculo::aseguradoras.clase,
     [] { return static_cast<QWidget*>(new TListaVehiculo(ListaVehiculo::aseguradoras)); }},
};

} // namespace

// The window name swaps the first two letters of the class for "F": "Tftipovehi" becomes
// "Ftipovehi". A class name must therefore have at least two characters.
TListaVehiculo::TListaVehiculo(const ListaVehiculo& l, QWidget* parent)
    : TMarcoMaestro(parent, QStringLiteral("F") + QLatin1String(l.clase + 2), QString::fromUtf8(l.titulo)), lista(l) {
    const QString codigo = QString::fromLatin1(l.codigo);
    // SQL cannot bind table or column names as parameters, so they are spliced in and must be
    // plain identifiers. Both pointers refer to the same dataset.
    maestro = CLista = datos("CLista", QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(l.tabla), codigo));
    sin_codigo_se_descarta(CLista, codigo);
    DBGridEh1 = rejilla(CLista, "DBGridEh1", QString::fromUtf8(l.titulo));
    DBGridEh1->addColumn(codigo, QString::fromUtf8(l.etiqueta), 80);
    DBGridEh1->addColumn(QString::fromLatin1(l.nombre), "Nombre", 420);
    if (l.ordena_y_busca) {
        DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
        DBGridEh1->setFindDialog(true);
    }
    // The navigator offers moving, inserting and deleting; saving goes through the F2 button.
    DBNavigator1 = navegador(CLista, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });
    // The column name is captured by value and the label is read from the member, so the callback
    // does not depend on the constructor's locals or its argument.
    abra({655, 206}, {CLista}, [this, codigo] {
        // A refused code names the field as the grid titles it.
        CLista->field(codigo).setDisplayLabel(QString::fromUtf8(lista.etiqueta));
    });
}
