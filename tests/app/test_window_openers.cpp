// Every window the program registers is opened by something a user of this program can do:
// each names its opener (a menu item or button of the main window, a button, key, list row,
// picker or print of another window) and the source that opens it, and following openers
// from the main window of the demo company reaches it.

#include "platform/fb/firebird.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "support/testdb.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The tests treat four of these values apart. MenuItem and Button make the control of a
// Tfprincipal row be looked up as a real QAction or QPushButton, while StartUp and OtherModule
// keep a row out of the walk from the main window. Key, Row, Picker, Print and Review are checked
// alike, by finding the control's text in the source, so the choice among them tells the reader
// how the window is reached but changes no result.
enum class Via {
    MenuItem,      // an entry of the main window's menu (control: its objectName)
    Button,        // a button (control: its objectName, or the code the button runs)
    Key,           // a function key of the opener
    Row,           // a row of the opener's list (consult mode, a document's type)
    Picker,        // a picker the opener shows to choose a value
    Print,         // the modal print of the opener's document
    Review,        // the posting review after the opener's save
    StartUp,       // opened at the start when a setting asks for it
    OtherModule,   // the opener offers it only in another module of the suite
};

// The tests use a row in two ways: as claims about source text and, for Tfprincipal, about the
// constructed window, and as one edge from abridor to ventana in the graph the second test walks.
// Names are matched exactly, case included, so TFBuscarti and Tfbuscprove must keep their
// different prefixes. Rows are filled by position, so one with an ajuste but no tabla has to write
// nullptr between them, as the Tfbuscnegocios row does.
struct Apertura {
    const char* ventana;   // the registered class
    const char* abridor;   // "Tfprincipal" or a registered class
    Via via;
    const char* control;   // what the user works (named as the source names it)
    const char* fuente;    // the source, under src/, that holds the opening code
    const char* tabla = nullptr;   // the source that names the window, when a table of types does
    const char* ajuste = nullptr;  // "MODULE|CATEGORY|PROPERTY" that must be "SI" for the opener to show
};

// A window gets a single row even when several others can open it, so the table holds one chosen
// path to it and not a full map. A new window needs a row here, its opener must be Tfprincipal or
// have a row too, and the chain of openers must end at Tfprincipal. Tfvehimarca, for one, goes
// back through Tfmodvehiculo, Tfvehiculos and Tfruteros to the menu item Nuevorutero1. Row order
// carries no meaning, since the walk begins once the whole table has been read.
const Apertura kAperturas[] = {
    {"TFBodega", "Tfprincipal", Via::MenuItem, "Bodegas1", "shell/principal.cpp"},
    {"TFBuscarti", "Tfprincipal", Via::Button, "BtArticulos", "shell/principal.cpp"},
    {"TFConsecut", "Tfprincipal", Via::MenuItem, "Numeracion1", "shell/principal.cpp"},
    {"TFEditararti", "TFBuscarti", Via::Button, "BModificar", "masterdata/buscarti.cpp"},
    {"TFExistencias", "TFBuscarti", Via::Button, "BExistencia", "masterdata/buscarti.cpp"},
    {"TFGrupinve", "Tfprincipal", Via::MenuItem, "Gruposinventario1", "shell/principal.cpp"},
    {"TFMarcas", "Tfprincipal", Via::MenuItem, "Marcas1", "shell/principal.cpp"},
    {"TFMenumant", "Tfprincipal", Via::Button, "BtMantenimiento", "shell/principal.cpp"},
    {"TFNuevoarti", "Tfprincipal", Via::MenuItem, "NuevoArticulo1", "shell/principal.cpp"},
    {"TFartxprov", "Tfbuscprove", Via::Button, "BArticulos", "masterdata/buscprove.cpp"},
    {"TFmoverforma", "Tfmodformato", Via::Button, "TFmoverforma", "printing/defformato.cpp"},
    {"TfGrupsCart", "Tfmodcliente", Via::Button, "BGrupos", "sales/ficha_cliente.cpp"},
    {"Tfabonoscli", "Tfcartcliente", Via::Button, "BAbonos", "sales/cartera_cliente.cpp"},
    {"Tfabonosprv", "Tfmovimientos", Via::Button, "BAbonos", "accounting/movimientos_cxp.cpp"},
    {"Tfabrirdoc", "Tfprincipal", Via::MenuItem, "Abrirdocumento1", "shell/principal_documentos.cpp"},
    {"Tfactivos", "Tfcliactivoe", Via::Button, "BActivos", "sales/activos_cliente.cpp"},
    {"Tfalertas", "TFEditararti", Via::Button, "BRecordar", "masterdata/editararti.cpp"},
    {"Tfartbajomin", "Tfprincipal", Via::StartUp, "MOSTRAR LA CONSULTA DE ARTICULOS BAJO MINIMO AL ENTRAR AL MODULO", "shell/principal.cpp"},
    {"Tfarticulos", "Tfedtmovimien", Via::Button, "BBuscaarticulo", "accounting/edtmovimien.cpp"},
    {"Tfarticulosprod", "TFEditararti", Via::Button, "Tfarticulosprod", "masterdata/editararti.cpp"},
    {"Tfartifact", "Tfdevolcomp", Via::Row, "Tfartifact", "purchasing/devolcomp.cpp"},
    {"Tfartxcli", "TFBuscarti", Via::OtherModule, "BProveedor", "masterdata/buscarti.cpp"},
    {"Tfasegura", "Tfmodvehiculo", Via::Button, "BAseguradora", "field_sales/vehiculos.cpp"},
    {"Tfbajaactivo", "Tfactivos", Via::Button, "BBaja", "accounting/activos.cpp"},
    {"Tfbuscclie", "Tfnvonegocio", Via::Button, "BCliente", "field_sales/negocio.cpp"},
    {"Tfbusccomproprv", "Tfbuscprove", Via::Button, "BCompromiso", "masterdata/buscprove.cpp"},
    {"Tfbusccotizaci", "Tfprincipal", Via::MenuItem, "Buscarcotizaciones1", "shell/principal.cpp"},
    {"Tfbuscdep", "Tfactivos", Via::Button, "BDepreciar", "accounting/activos.cpp"},
    {"Tfbuscdevolucion", "Tfprincipal", Via::MenuItem, "Busquedadevoluciones1", "shell/principal.cpp"},
    {"Tfbuscdevolucionc", "Tfdevolcomp", Via::Button, "BBuscdevol", "purchasing/devolcomp.cpp"},
    {"Tfbuscentregam", "Tfentregamues", Via::Button, "SBBuscar", "sales/entregamues.cpp"},
    {"Tfbuscfactura", "Tfprincipal", Via::MenuItem, "Busquedafacturas1", "shell/principal.cpp"},
    {"Tfbuscnegocios", "Tffactcomp", Via::Button, "BNegocio", "purchasing/factcomp.cpp", nullptr, "FACTURACION|DOCUMENTOS|AGRUPAR DOCUMENTOS DE VENTAS POR PROYECTO/NEGOCIO"},
    {"Tfbuscnotas", "Tfmodcliente", Via::Button, "BNotas", "sales/modcliente.cpp"},
    {"Tfbusconductor", "Tfruteros", Via::Picker, "busque_tercero", "field_sales/ruteros.cpp"},
    {"Tfbuscpedido", "Tfprincipal", Via::MenuItem, "Buscarordenes1", "shell/principal.cpp"},
    {"Tfbuscplantilla", "Tfcontabiliza", Via::Picker, "new Tfbuscplantilla", "accounting/contabiliza.cpp"},
    {"Tfbuscprove", "Tfprincipal", Via::Button, "BtProveedores", "shell/principal.cpp"},
    {"Tfbuscredencion", "Tfredimirptos", Via::Button, "BBuscar", "field_sales/puntos.cpp"},
    {"Tfbuscredencionv", "Tfredimirptosv", Via::Button, "BBuscar", "field_sales/ptosvend.cpp"},
    {"Tfbuscremision", "Tfprincipal", Via::MenuItem, "Busquedaremisiones1", "shell/principal.cpp"},
    {"Tfbuscrevision", "Tflistprecios", Via::Button, "Tfbuscrevision", "masterdata/listprecios.cpp"},
    {"Tfbuscrutero", "Tfprincipal", Via::MenuItem, "Busquedaruteros1", "shell/principal_documentos.cpp"},
    {"Tfcalcprecios", "Tflistprecios", Via::Button, "Tfcalcprecios", "masterdata/listprecios.cpp"},
    {"Tfcalculadep", "Tfbuscdep", Via::Button, "BNuevo", "accounting/depreciacion.cpp"},
    {"Tfcalificaprov", "Tfmodproveedor", Via::Button, "Tfcalificaprov", "masterdata/proveedores.cpp"},
    {"Tfcambiavence", "Tfprincipal", Via::MenuItem, "Cambiarvencimiento1", "shell/principal.cpp"},
    {"Tfcanal", "Tfmodcliente", Via::Button, "BCanales", "sales/ficha_cliente.cpp"},
    {"Tfcartcliente", "Tfbuscclie", Via::Button, "BCartera", "sales/buscclie.cpp"},
    {"Tfcataactivos", "Tfactivos", Via::Button, "BReporte", "accounting/activos.cpp"},
    {"Tfcataterceros", "Tfprincipal", Via::MenuItem, "Informe90", "shell/principal.cpp"},
    {"Tfcentros", "Tfedtmovimien", Via::Key, "Qt::Key_F7", "accounting/edtmovimien.cpp"},
    {"Tfciudades", "Tfmodcliente", Via::Button, "BCiudad", "sales/ficha_cliente.cpp"},
    {"Tfcliactivoe", "Tfmodcliente", Via::Button, "Tfcliactivoe", "sales/modcliente.cpp"},
    {"Tfcliactivoimg", "Tfmodcliente", Via::Button, "BImagen", "sales/modcliente.cpp"},
    {"Tfcliactivor", "Tfmodcliente", Via::Button, "BRetirar", "sales/modcliente.cpp"},
    {"Tfcmpxarti", "Tffactcomp", Via::Key, "Tfcmpxarti", "purchasing/captura_compra.cpp"},
    {"Tfcmpxarticulo", "Tfprincipal", Via::Button, "BtComprasarticulo", "shell/principal.cpp"},
    {"Tfcmpxproveedor", "Tfprincipal", Via::Button, "BtComprasproveedor", "shell/principal.cpp"},
    {"Tfcobrador", "Tfmodcliente", Via::Button, "BCobradores", "sales/ficha_cliente.cpp"},
    {"Tfcodigosbarrart", "TFEditararti", Via::Button, "BBarras", "masterdata/editararti.cpp"},
    {"Tfcomicobro", "Tfcobrador", Via::Button, "Tfcomicobro", "sales/vendedores.cpp"},
    {"Tfcomiventa", "Tfvendedores", Via::Button, "BComisiones", "sales/vendedores.cpp"},
    {"Tfcompromisoprov", "Tfbusccomproprv", Via::Row, "modo_consulta", "masterdata/compromisos.cpp"},
    {"Tfconceptos", "Tfedtmovimien", Via::Row, "Tfconceptos", "accounting/edtmovimien.cpp"},
    {"Tfconsanticipocar", "Tfcartcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsanticipocxp", "Tfmovimientos", Via::Row, "BConsultar", "accounting/movimientos_cxp.cpp"},
    {"TfconsaplicaCar", "Tfcartcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsaplicacxp", "Tfmovimientos", Via::Row, "BConsultar", "accounting/movimientos_cxp.cpp"},
    {"Tfconsartixprod", "TFBuscarti", Via::Key, "composicion", "masterdata/buscarti.cpp"},
    {"Tfconscoticomp", "Tfbusccotizaci", Via::Row, "modo_consulta", "purchasing/busccotizaci.cpp"},
    {"Tfconscxpagar", "Tfbuscprove", Via::Button, "BCartera", "masterdata/buscprove.cpp"},
    {"Tfconsdevolcomp", "Tfbuscdevolucion", Via::Row, "modo_consulta", "purchasing/buscdevolucion.cpp"},
    {"Tfconsdevolucion", "Tfmovcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsdevolucioncheque", "Tfcartcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsegresos", "Tfmovimientos", Via::Row, "BConsultar", "accounting/movimientos_cxp.cpp"},
    {"Tfconsentregam", "Tfbuscentregam", Via::Row, "modo_consulta", "sales/buscentregam.cpp"},
    {"Tfconsfactcomp", "Tfbuscfactura", Via::Row, "modo_consulta", "purchasing/buscfactura.cpp"},
    {"Tfconsfactventa", "Tfmovcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsnegocio", "Tfbuscnegocios", Via::Row, "modo_consulta", "field_sales/buscnegocios.cpp"},
    {"Tfconsnotacredcar", "Tfmovcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsnotadebicar", "Tfmovcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsordencomp", "Tfbuscpedido", Via::Row, "modo_consulta", "purchasing/buscpedido.cpp"},
    {"Tfconspedido", "Tfcrucesdoc", Via::Row, "consulta_tipo::abra", "purchasing/crucesdoc.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfconsprecios", "TFBuscarti", Via::Button, "BPrecios", "masterdata/buscarti.cpp"},
    {"Tfconsrecicaja", "Tfmovcliente", Via::Row, "BConsultar", "sales/cartera_cliente.cpp"},
    {"Tfconsreciprov", "Tfcartcliente", Via::Button, "BReciprov", "sales/cartera_cliente.cpp"},
    {"Tfconsrediptos", "Tfbuscredencion", Via::Row, "Tfconsrediptos", "field_sales/puntos.cpp"},
    {"Tfconsrediptosv", "Tfbuscredencionv", Via::Row, "Tfconsrediptosv", "field_sales/puntos.cpp"},
    {"Tfconsremiprov", "Tfbuscremision", Via::Row, "modo_consulta", "purchasing/buscremision.cpp"},
    {"Tfconsremision", "Tfcrucesdoc", Via::Row, "consulta_tipo::abra", "purchasing/crucesdoc.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfconsreviprecios", "Tfbuscrevision", Via::Row, "Tfconsreviprecios", "masterdata/reviprecios.cpp"},
    {"Tfcontabilart", "TFEditararti", Via::Button, "BContabil", "masterdata/editararti.cpp"},
    {"Tfcontabiliza", "Tffactcomp", Via::Review, "contabilice_y_procese", "shell/contabilizacion.cpp"},
    {"Tfcoticomp", "Tfprincipal", Via::MenuItem, "Realizarcotizacion1", "shell/principal.cpp"},
    {"Tfcriteriosprv", "Tfcalificaprov", Via::Button, "Tfcriteriosprv", "masterdata/calificaprov.cpp"},
    {"Tfcrucesdoc", "Tfbuscfactura", Via::Button, "BCruces", "purchasing/buscfactura.cpp"},
    {"Tfcuentas", "Tfedtmovimien", Via::Key, "Qt::Key_F9", "accounting/edtmovimien.cpp"},
    {"Tfcuentasniif", "Tfedtmovimien", Via::Key, "Qt::Key_F9", "accounting/edtmovimien.cpp"},
    {"Tfdatosadicart", "TFBuscarti", Via::Key, "datos_adicionales", "masterdata/buscarti.cpp"},
    {"Tfdesctosart", "Tflistprecios", Via::Button, "Tfdesctosart", "masterdata/listprecios.cpp"},
    {"Tfdescuentos", "Tfmodcliente", Via::Button, "BDescuentos", "sales/ficha_cliente.cpp"},
    {"Tfdetallecmpa", "Tfcmpxarticulo", Via::Button, "BDetalle", "purchasing/consultas_cmpx.cpp"},
    {"Tfdetallecmpprov", "Tfcmpxproveedor", Via::Button, "BDetalle", "purchasing/consultas_cmpx.cpp"},
    {"Tfdetallevtas", "Tfvtasxarticli", Via::Button, "BDetalle", "sales/cartera_cliente.cpp"},
    {"Tfdevolcomp", "Tfprincipal", Via::MenuItem, "Registrardevolucion1", "shell/principal.cpp"},
    {"Tfdocsact", "Tfedtactivo", Via::Button, "BDocumento", "accounting/activos.cpp"},
    {"Tfdocsarti", "TFEditararti", Via::Button, "BDocumento", "masterdata/editararti.cpp"},
    {"Tfdocsterc", "Tfmodcliente", Via::Button, "BDocumento", "sales/modcliente.cpp"},
    {"Tfdocxnegocio", "Tfbuscnegocios", Via::Button, "BDocumentos", "field_sales/buscnegocios.cpp"},
    {"Tfdocxproveedor", "Tffactcomp", Via::Picker, "Tfdocxproveedor", "purchasing/captura_compra.cpp"},
    {"Tfedtactivo", "Tfactivos", Via::Button, "BModificar", "accounting/activos.cpp"},
    {"Tfedtajuste", "Tfabrirdoc", Via::Button, "BAbrir", "shell/abrirdoc.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtarticulo", "Tfarticulos", Via::Button, "new Tfedtarticulo", "masterdata/articulos.cpp"},
    {"Tfedtdesensamble", "Tfmovarti", Via::Row, "consulta_tipo::abra", "inventory/movimientos_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtensambles", "Tfmovarti", Via::Row, "consulta_tipo::abra", "inventory/movimientos_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtentrada", "Tfmovarti", Via::Row, "consulta_tipo::abra", "inventory/movimientos_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtmovimien", "Tfconsfactcomp", Via::Button, "Tfedtmovimien", "shell/consulta_documento.cpp"},
    {"Tfedtordenmcia", "Tfordeninvart", Via::Row, "consulta_tipo::abra", "inventory/pendientes_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtplanproduc", "Tfabrirdoc", Via::Button, "BAbrir", "shell/abrirdoc.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtreservas", "Tfreservart", Via::Row, "consulta_tipo::abra", "inventory/pendientes_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedtsalidas", "Tfmovarti", Via::Row, "consulta_tipo::abra", "inventory/movimientos_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfedttraslado", "Tfmovarti", Via::Row, "consulta_tipo::abra", "inventory/movimientos_articulo.cpp", "shell/consulta_por_tipo.cpp"},
    {"Tfentregamcli", "Tfbuscentregam", Via::Button, "Tfentregamcli", "sales/buscentregam.cpp"},
    {"Tfentregamues", "Tfvendedores", Via::Button, "BMuestras", "sales/vendedores.cpp"},
    {"Tfenviocorreo", "Tfmodcliente", Via::Button, "Tfenviocorreo", "sales/ficha_cliente.cpp"},
    {"Tfequivaleart", "TFEditararti", Via::Button, "BEquivale", "masterdata/editararti.cpp"},
    {"Tffactcomp", "Tfprincipal", Via::MenuItem, "Realizarfactura1", "shell/principal.cpp"},
    {"Tffactorptosv", "Tfptosvend", Via::Button, "BConfigura", "field_sales/ptosvend.cpp"},
    {"Tffactrutero", "Tfruteros", Via::Picker, "Tffactrutero", "field_sales/ruteros.cpp"},
    {"Tffaltadoc", "Tfdocxproveedor", Via::Picker, "Tffaltadoc", "purchasing/docxproveedor.cpp"},
    {"Tfformatos", "Tfprincipal", Via::MenuItem, "Formatosimpresion1", "shell/principal.cpp"},
    {"Tfgruposact", "Tfedtactivo", Via::Button, "new Tfgruposact", "accounting/activos.cpp"},
    {"Tfgruprov", "Tfprincipal", Via::MenuItem, "Gruposacreedor1", "shell/principal.cpp"},
    {"Tfgrupvend", "Tfvendedores", Via::Button, "BGrupos", "sales/vendedores.cpp"},
    {"Tfgrupvtas", "Tfnvonegocio", Via::Button, "BGrupos", "field_sales/negocio.cpp"},
    {"Tfhistcartera", "Tfcartcliente", Via::Button, "Tfhistcartera", "sales/cartera_cliente.cpp"},
    {"Tfhistcostos", "TFExistencias", Via::Button, "BCostos", "inventory/existencias.cpp"},
    {"Tfhistoventas", "Tfnvopresup", Via::Button, "BHistorico", "sales/presupuesto_ventas.cpp"},
    {"Tfhistprecios", "Tfpreciosart", Via::Button, "Tfhistprecios", "masterdata/preciosart.cpp"},
    {"Tfimportarcmp1", "TFMenumant", Via::Button, "BtImportar", "shell/menumant.cpp"},
    {"Tfimportarcmp2", "Tfimportarcmp1", Via::Button, "Tfimportarcmp2", "purchasing/importarcmp.cpp"},
    {"Tfimportarcmp3", "Tfimportarcmp2", Via::Button, "Tfimportarcmp3", "purchasing/importarcmp.cpp"},
    {"Tfimpoventas", "Tfprincipal", Via::MenuItem, "Informe103", "shell/principal.cpp"},
    {"Tfimprajuste", "Tfedtajuste", Via::Print, "Tfimprajuste", "inventory/ajuste.cpp"},
    {"Tfimpranticipoprv", "Tfconsanticipocxp", Via::Print, "Tfimpranticipoprv", "accounting/consultas_cxp.cpp"},
    {"Tfimpraplicacionp", "Tfconsaplicacxp", Via::Print, "Tfimpraplicacionp", "accounting/consultas_cxp.cpp"},
    {"Tfimprarticulo", "TFBuscarti", Via::Print, "BRotulos", "masterdata/buscarti.cpp"},
    {"Tfimprbonopago", "Tfimprfactura", Via::Print, "new Tfimprbonopago", "printing_sales/impresion_factura.cpp"},
    {"Tfimprcomproba", "Tfedtmovimien", Via::Print, "Tfimprcomproba", "accounting/edtmovimien.cpp"},
    {"Tfimprcotizaci", "Tfcoticomp", Via::Print, "Tfimprcotizaci", "purchasing/coticomp.cpp"},
    {"Tfimprdesensamble", "Tfedtdesensamble", Via::Print, "Tfimprdesensamble", "inventory/consultas_inventario.cpp"},
    {"Tfimprdevcheque", "Tfconsdevolucioncheque", Via::Print, "Tfimprdevcheque", "sales/consultas_cartera.cpp"},
    {"Tfimprdevolucion", "Tfconsdevolucion", Via::Print, "Tfimprdevolucion", "sales/consultas_venta.cpp"},
    {"Tfimprdevolucionc", "Tfdevolcomp", Via::Print, "Tfimprdevolucionc", "purchasing/devolcomp.cpp"},
    {"Tfimpredencion", "Tfredimirptos", Via::Print, "Tfimpredencion", "field_sales/puntos.cpp"},
    {"Tfimpredencionv", "Tfredimirptosv", Via::Print, "Tfimpredencionv", "field_sales/ptosvend.cpp"},
    {"Tfimpregreso", "Tfconsegresos", Via::Print, "Tfimpregreso", "accounting/consultas_cxp.cpp"},
    {"Tfimprensamble", "Tfedtensambles", Via::Print, "Tfimprensamble", "inventory/consultas_inventario.cpp"},
    {"Tfimprentrada", "Tfedtentrada", Via::Print, "Tfimprentrada", "inventory/consultas_inventario.cpp"},
    {"Tfimprentregam", "Tfentregamues", Via::Print, "Tfimprentregam", "sales/entregamues.cpp"},
    {"Tfimprfactura", "Tfconsfactventa", Via::Print, "Tfimprfactura", "sales/consultas_venta.cpp"},
    {"Tfimprfacturac", "Tffactcomp", Via::Print, "Tfimprfacturac", "purchasing/factcomp.cpp"},
    {"Tfimprimeanticiposcar", "Tfconsanticipocar", Via::Print, "Tfimprimeanticiposcar", "sales/consultas_cartera.cpp"},
    {"Tfimprimenotacreditocar", "Tfconsnotacredcar", Via::Print, "Tfimprimenotacreditocar", "sales/consultas_cartera.cpp"},
    {"Tfimprimenotadebitocar", "Tfconsnotadebicar", Via::Print, "Tfimprimenotadebitocar", "sales/consultas_cartera.cpp"},
    {"Tfimprimeplicacion", "TfconsaplicaCar", Via::Print, "Tfimprimeplicacion", "sales/consultas_cartera.cpp"},
    {"Tfimprnotacrp", "Tfnotascredito2", Via::Print, "Tfimprnotacrp", "accounting/consultas_cxp.cpp"},
    {"Tfimprnotadbp", "Tfnotasdebito2", Via::Print, "Tfimprnotadbp", "accounting/consultas_cxp.cpp"},
    {"Tfimprorden", "Tfordencomp", Via::Print, "Tfimprorden", "purchasing/ordencomp.cpp"},
    {"Tfimprordeninv", "Tfedtordenmcia", Via::Print, "Tfimprordeninv", "inventory/consultas_inventario.cpp"},
    {"Tfimprpedido", "Tfconspedido", Via::Print, "Tfimprpedido", "sales/conspedido.cpp"},
    {"Tfimprplanprod", "Tfedtplanproduc", Via::Print, "Tfimprplanprod", "inventory/planproduc.cpp"},
    {"Tfimprrecicaja", "Tfconsrecicaja", Via::Print, "Tfimprrecicaja", "sales/consultas_recibos.cpp"},
    {"Tfimprreciprov", "Tfconsreciprov", Via::Print, "Tfimprreciprov", "sales/consultas_recibos.cpp"},
    {"Tfimprremision", "Tfconsremision", Via::Print, "Tfimprremision", "sales/consultas_venta.cpp"},
    {"Tfimprremisionc", "Tfremiprov", Via::Print, "Tfimprremisionc", "purchasing/remiprov.cpp"},
    {"Tfimprreserva", "Tfedtreservas", Via::Print, "Tfimprreserva", "inventory/consultas_inventario.cpp"},
    {"Tfimprrevision", "Tfreviprecios", Via::Print, "Tfimprrevision", "masterdata/reviprecios.cpp"},
    {"Tfimprsalida", "Tfedtsalidas", Via::Print, "Tfimprsalida", "inventory/consultas_inventario.cpp"},
    {"Tfimprtrasferen", "Tfedttraslado", Via::Print, "Tfimprtrasferen", "inventory/consultas_inventario.cpp"},
    {"Tfimprutero", "Tfruteros", Via::Print, "BImprimir", "field_sales/ruteros.cpp"},
    {"Tfimpruteroart", "Tfruteroart", Via::Print, "BImprimir", "field_sales/buscrutero.cpp"},
    {"Tfinterfaces", "Tfprincipal", Via::MenuItem, "Interfazcontable1", "shell/principal.cpp"},
    {"Tflegruteros", "Tfbuscrutero", Via::Row, "modo_consulta", "field_sales/buscrutero.cpp"},
    {"Tflistalotes", "Tfedtajuste", Via::Row, "Tflistalotes", "inventory/ajuste.cpp"},
    {"Tflistprecios", "Tfmodcliente", Via::Button, "BListas", "sales/ficha_cliente.cpp"},
    {"Tfmensaje", "Tfprincipal", Via::MenuItem, "Mensaje1", "shell/principal.cpp"},
    {"Tfmetasventas", "Tfvendedores", Via::Button, "BMetas", "sales/vendedores.cpp"},
    {"Tfmnuarticulo", "Tfmnuinformes", Via::Button, "BtArticulo", "reports/menus_informes.cpp"},
    {"Tfmnudocum", "Tfmnuinformes", Via::Button, "BtDocumentos", "reports/menus_informes.cpp"},
    {"Tfmnuinformes", "Tfprincipal", Via::Button, "BtInformes", "shell/principal.cpp"},
    {"Tfmnuinfxprov", "Tfmnuinformes", Via::Button, "BtProveedor", "reports/menus_informes.cpp"},
    {"Tfmodcliente", "Tfbuscclie", Via::Button, "BModificar", "sales/buscclie.cpp"},
    {"Tfmodconductor", "Tfbusconductor", Via::Row, "modo_consulta", "field_sales/buscconductor.cpp"},
    {"Tfmodcuenta", "Tfcuentas", Via::Button, "Tfmodcuenta", "accounting/cuentas.cpp"},
    {"Tfmodcuentaniif", "Tfcuentasniif", Via::Button, "Tfmodcuentaniif", "accounting/cuentas.cpp"},
    {"Tfmodformato", "Tfformatos", Via::Button, "Tfmodformato", "printing/formatos.cpp"},
    {"Tfmodinterfaz", "Tfinterfaces", Via::Row, "modo_consulta", "purchasing/interfaces_compra.cpp"},
    {"Tfmodnotacliente", "Tfnotascliente", Via::Button, "Tfmodnotacliente", "sales/notas_cliente.cpp"},
    {"Tfmodproveedor", "Tfbuscprove", Via::Button, "BModificar", "masterdata/buscprove.cpp"},
    {"Tfmodtercero", "Tfterceros", Via::Row, "Tfmodtercero", "masterdata/buscterceros.cpp"},
    {"Tfmodvehiculo", "Tfvehiculos", Via::Row, "modo_consulta", "field_sales/vehiculos.cpp"},
    {"Tfmonedas", "Tftasacambiodia", Via::Button, "new Tfmonedas", "shell/tasacambio.cpp"},
    {"Tfmovactivo", "Tfactivos", Via::Button, "BMovimiento", "accounting/activos.cpp"},
    {"Tfmovarti", "TFBuscarti", Via::Button, "BMovimiento", "masterdata/buscarti.cpp"},
    {"Tfmovcliente", "Tfbuscclie", Via::Button, "BMovimiento", "sales/buscclie.cpp"},
    {"Tfmovimientos", "Tfbuscprove", Via::Button, "BMovimiento", "masterdata/buscprove.cpp"},
    {"Tfmovlote", "TFExistencias", Via::Row, "Tfmovlote", "inventory/existencias.cpp"},
    {"Tfmovtercero", "TFExistencias", Via::Row, "Tfmovtercero", "inventory/existencias.cpp"},
    {"Tfnotascliente", "Tfbuscnotas", Via::Row, "Tfnotascliente", "sales/notas_cliente.cpp"},
    {"Tfnotascredito2", "Tfmovimientos", Via::Row, "BConsultar", "accounting/movimientos_cxp.cpp"},
    {"Tfnotasdebito2", "Tfmovimientos", Via::Row, "BConsultar", "accounting/movimientos_cxp.cpp"},
    {"Tfnotasdoc", "Tfbuscfactura", Via::Button, "BNotas", "purchasing/buscfactura.cpp"},
    {"Tfnvacuenta", "Tfcuentas", Via::Button, "Tfnvacuenta", "accounting/cuentas.cpp"},
    {"Tfnvacuentaniif", "Tfcuentasniif", Via::Button, "Tfnvacuentaniif", "accounting/cuentas.cpp"},
    {"Tfnvainterfaz", "Tfinterfaces", Via::Button, "BNuevo", "purchasing/interfaces_compra.cpp"},
    {"Tfnvanotadoc", "Tfnotasdoc", Via::Button, "new Tfnvanotadoc", "shell/notasdoc.cpp"},
    {"Tfnvoactivo", "Tfactivos", Via::Button, "BNuevo", "accounting/activos.cpp"},
    {"Tfnvoarticulo", "Tfarticulos", Via::Button, "new Tfnvoarticulo", "masterdata/articulos.cpp"},
    {"Tfnvocliente", "Tfbuscclie", Via::Button, "BNuevo", "sales/buscclie.cpp"},
    {"Tfnvoconductor", "Tfbusconductor", Via::Button, "Tfnvoconductor", "field_sales/buscconductor.cpp"},
    {"Tfnvodocact", "Tfdocsact", Via::Button, "clase_nuevo", "accounting/docsact.cpp"},
    {"Tfnvodocarti", "Tfdocsarti", Via::Button, "clase_nuevo", "masterdata/docsarti.cpp"},
    {"Tfnvodocterc", "Tfdocsterc", Via::Button, "Tfnvodocterc", "masterdata/docsterc.cpp"},
    {"Tfnvoformato", "Tfformatos", Via::Button, "Tfnvoformato", "printing/formatos.cpp"},
    {"Tfnvonegocio", "Tfbuscnegocios", Via::Button, "BNuevo", "field_sales/buscnegocios.cpp"},
    {"Tfnvopresup", "Tfvendedores", Via::Button, "BPresupuesto", "sales/vendedores.cpp"},
    {"Tfnvoproveedor", "Tfprincipal", Via::MenuItem, "NuevoProveedor1", "shell/principal.cpp"},
    {"Tfnvotercero", "Tfterceros", Via::Button, "Tfnvotercero", "masterdata/buscterceros.cpp"},
    {"Tfnvovehiculo", "Tfvehiculos", Via::Button, "BNuevo", "field_sales/vehiculos.cpp"},
    {"Tfordencomp", "Tfprincipal", Via::MenuItem, "Realizarorden1", "shell/principal.cpp"},
    {"Tfordeninvart", "TFExistencias", Via::Button, "BOrdenes", "inventory/existencias.cpp"},
    {"Tfordensugerida", "Tffactcomp", Via::Button, "Tfordensugerida", "purchasing/captura_compra.cpp"},
    {"Tfpaises", "Tfmodcliente", Via::Button, "BPais", "sales/ficha_cliente.cpp"},
    {"Tfpedxorden", "Tfordencomp", Via::Picker, "Tfpedxorden", "purchasing/ordencomp.cpp"},
    {"Tfpreciosart", "TFNuevoarti", Via::Button, "BPrecios", "masterdata/nuevoarti.cpp"},
    {"Tfpreginterfaz", "Tffactcomp", Via::Picker, "Tfpreginterfaz", "shell/contabilizacion.cpp"},
    {"Tfpremios", "Tfptoscliente", Via::Button, "BPremios", "field_sales/ptoscliente.cpp"},
    {"Tfprocusr", "Tfprincipal", Via::MenuItem, "ProcedimientosUsuario1", "shell/principal.cpp"},
    {"Tfprovxart", "TFBuscarti", Via::Button, "BProveedor", "masterdata/buscarti.cpp"},
    {"Tfptosarti", "Tfptoscliente", Via::Button, "BArticulos", "field_sales/ptoscliente.cpp"},
    {"Tfptoscliente", "Tfbuscclie", Via::Button, "BPuntos", "sales/buscclie.cpp"},
    {"Tfptosdiasesp", "Tfptoscliente", Via::Button, "BDias", "field_sales/ptoscliente.cpp"},
    {"Tfptosvend", "Tfvendedores", Via::Button, "BPuntos", "sales/vendedores.cpp"},
    {"Tfpuc", "Tfnvacuenta", Via::Key, "new Tfpuc", "accounting/cuenta.cpp"},
    {"Tfredimirptos", "Tfptoscliente", Via::Button, "BRedimir", "field_sales/ptoscliente.cpp"},
    {"Tfredimirptosv", "Tfptosvend", Via::Button, "Tfredimirptosv", "field_sales/ptosvend.cpp"},
    {"Tfremiprov", "Tfprincipal", Via::MenuItem, "Registrarremision1", "shell/principal.cpp"},
    {"Tfreservart", "TFExistencias", Via::Button, "BReservas", "inventory/existencias.cpp"},
    {"Tfreviprecios", "Tfbuscrevision", Via::Button, "Tfreviprecios", "masterdata/reviprecios.cpp"},
    {"Tfrngarticompra", "Tfprincipal", Via::MenuItem, "Informe93", "shell/principal.cpp"},
    {"Tfrngarticulos", "Tfprincipal", Via::MenuItem, "Informe80", "shell/principal.cpp"},
    {"Tfrngartiprov", "Tfprincipal", Via::MenuItem, "Informe92", "shell/principal.cpp"},
    {"Tfrngcmprasxarti", "Tfprincipal", Via::MenuItem, "Informe82", "shell/principal.cpp"},
    {"Tfrngcmpxprov", "Tfprincipal", Via::MenuItem, "Informe91", "shell/principal.cpp"},
    {"Tfrngcomprasprvano", "Tfmnuinfxprov", Via::Button, "BtAnuales", "reports/menus_informes.cpp"},
    {"Tfrngconsecutivo", "Tfprincipal", Via::MenuItem, "Informe101", "shell/principal.cpp"},
    {"Tfrngcronologico", "Tfprincipal", Via::MenuItem, "Informe100", "shell/principal.cpp"},
    {"Tfrngfaltaarti", "Tfprincipal", Via::MenuItem, "Informe83", "shell/principal.cpp"},
    {"Tfrngfaltantes", "Tfprincipal", Via::MenuItem, "Informe102", "shell/principal.cpp"},
    {"Tfrngfaltaprov", "Tfprincipal", Via::MenuItem, "Informe94", "shell/principal.cpp"},
    {"Tfrngmetaventas", "Tfmetasventas", Via::Button, "BReporte", "sales/vendedores.cpp"},
    {"Tfrngprovarticulo", "Tfprincipal", Via::MenuItem, "Informe81", "shell/principal.cpp"},
    {"Tfrngptosvend", "Tfptosvend", Via::Button, "BReporte", "field_sales/ptosvend.cpp"},
    {"Tfrngruteros", "Tfbuscrutero", Via::Button, "BInforme", "field_sales/buscrutero.cpp"},
    {"Tfrutas", "Tfruteros", Via::Button, "SBRuta", "field_sales/ruteros.cpp"},
    {"Tfruteroart", "Tfbuscrutero", Via::Button, "BArticulo", "field_sales/buscrutero.cpp"},
    {"Tfruteros", "Tfprincipal", Via::MenuItem, "Nuevorutero1", "shell/principal_documentos.cpp"},
    {"Tfsalariovend", "Tfzonavend", Via::Button, "BSalarios", "sales/vendedores.cpp"},
    {"Tfsectores", "Tfmodcliente", Via::Button, "Tfsectores", "sales/ficha_cliente.cpp"},
    {"Tfsugcompras", "Tfprincipal", Via::Button, "BtSugeridocompras", "shell/principal.cpp"},
    {"Tfsugproveedor", "Tfprincipal", Via::Button, "BtSugeridoproveedor", "shell/principal.cpp"},
    {"Tftarifiva", "TFNuevoarti", Via::Button, "BTarifas", "masterdata/ficha_articulo.cpp"},
    {"Tftasacambiodia", "Tfprincipal", Via::MenuItem, "Tasacambio1", "shell/principal.cpp"},
    {"Tfterceros", "Tfedtmovimien", Via::Key, "Qt::Key_F6", "accounting/edtmovimien.cpp"},
    {"Tftermentrega", "Tffactcomp", Via::Button, "BTermentr", "purchasing/factcomp.cpp"},
    {"Tftiporela", "Tfmodcliente", Via::Button, "Tftiporela", "sales/ficha_cliente.cpp"},
    {"Tftipovehi", "Tfmodvehiculo", Via::Button, "BTipo", "field_sales/vehiculos.cpp"},
    {"Tfubicacli", "Tfmodcliente", Via::Button, "BUbicacion", "sales/modcliente.cpp"},
    {"Tfunidadarticulo", "TFEditararti", Via::Button, "BUnidades", "masterdata/editararti.cpp"},
    {"Tfvalactivo", "Tfactivos", Via::Button, "BDeterioro", "accounting/activos.cpp"},
    {"Tfvehicarroc", "Tfmodvehiculo", Via::Button, "BCarroceria", "field_sales/vehiculos.cpp"},
    {"Tfvehiculos", "Tfruteros", Via::Button, "SBVehiculo", "field_sales/ruteros.cpp"},
    {"Tfvehilinea", "Tfmodvehiculo", Via::Button, "BLinea", "field_sales/vehiculos.cpp"},
    {"Tfvehimarca", "Tfmodvehiculo", Via::Button, "BMarca", "field_sales/vehiculos.cpp"},
    {"Tfvendedores", "Tfmodcliente", Via::Button, "BVendedores", "sales/ficha_cliente.cpp"},
    {"Tfvtasanualesa", "TFBuscarti", Via::Button, "BVentas", "masterdata/buscarti.cpp"},
    {"Tfvtasanualesc", "Tfbuscclie", Via::Button, "BAnual", "sales/buscclie.cpp"},
    {"Tfvtasxarticli", "Tfbuscclie", Via::Button, "BVtasArticulo", "sales/buscclie.cpp"},
    {"Tfzonas", "Tfmodcliente", Via::Button, "BZonas", "sales/ficha_cliente.cpp"},
    {"Tfzonavend", "Tfvendedores", Via::Button, "BZonas", "sales/vendedores.cpp"},
};

// Gives the whole text of a source, with ruta taken relative to src/. A file that can't be opened
// and one that is empty both come back as an empty string, so the caller has to tell failure from
// that. The second test does so for a row's fuente with an assertion; for a tabla the name check
// fails instead, as no class name is found in an empty text.
QString fuente(const char* ruta) {
    // VELMORA_SOURCE_DIR has to be a string literal, as it is joined to "/src/" at compile time.
    // The sources are read from that tree when the test runs, so the tree must still be in place
    // then, and the texts checked are those on disk at that moment, not those the program was
    // built from.
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/src/") + QString::fromLatin1(ruta));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The control of a row is later decoded as UTF-8 too, so a name with accented letters is
    // compared like with like.
    return QString::fromUtf8(f.readAll());
}

// Openers a user of the demo company can work: not a start-up setting the demo leaves off,
// not another module.
bool alcanzable(Via v) {
    // Written as an exclusion, so a new Via value counts as reachable unless it is added here. The
    // same answer decides which rows become edges of the graph and what the last loop expects of
    // each window, so the two can't drift apart.
    return v != Via::StartUp && v != Via::OtherModule;
}

} // namespace

// Compares two sets of names in both directions: those ventanas::clases() returns and those in the
// ventana column of kAperturas. It looks at nothing else in a row. The next test checks the
// openers and relies on this one, because it takes the table's names for the registered ones
// without asking the registry again.
TEST(WindowOpeners, EveryRegisteredWindowNamesItsOpener) {
    // Being a set, it counts a name once even if the registry returned it twice, both in the size
    // check and in the loops below. Repeats are looked for only in the table.
    QSet<QString> registradas;
    for (const QString& c : ventanas::clases()) registradas.insert(c);
    QSet<QString> nombradas;
    for (const Apertura& a : kAperturas) {
        const QString v = QString::fromLatin1(a.ventana);
        // Has to come before the insert, since a repeated name leaves no trace in the set. The
        // walk in the next test depends on this rule as well: a window with two rows, one StartUp
        // and one Button, would be expected to be reached by one row and not to be reached by the
        // other.
        EXPECT_FALSE(nombradas.contains(v)) << a.ventana << " is listed twice";
        nombradas.insert(v);
    }
    // Ends the test when it fails, because with an empty registry the next loop would pass without
    // checking anything and the one after it would complain about each row. The figure is a floor
    // and not the exact count, so adding windows needs no change here, while removing so many that
    // 250 or fewer are left does.
    ASSERT_GT(registradas.size(), 250);   // the program's windows are linked in
    // Catches a window that was registered without being given a row. The check is not fatal, so
    // one run names all the windows concerned; QSet keeps no fixed order, so the messages may come
    // in a different order from one run to the next.
    for (const QString& c : registradas)
        EXPECT_TRUE(nombradas.contains(c)) << c.toStdString() << " is registered but names no opener";
    // The other direction catches a row left behind after its window was removed or renamed. A
    // name misspelt in the table shows up in both loops: the real name has no row, and the
    // misspelt one has no registration.
    for (const QString& c : nombradas)
        EXPECT_TRUE(registradas.contains(c)) << c.toStdString() << " is listed but not registered";
}

// Works in two passes. The first takes each row alone, checks its texts, its control and its
// setting, and adds an edge to abre; the second follows the edges from Tfprincipal and compares
// what it reaches with what each row's via promises. A row that fails an EXPECT still gives its
// edge, so the windows behind it are not reported as well. A failed ASSERT ends the whole test,
// leaving the later rows and the second pass unchecked.
TEST(WindowOpeners, EachOpenerIsInTheSourceAndReachableFromTheDemoMainWindow) {
    // Nothing here shows the window or hands it the demo connection opened below, so the lookups
    // see its items and buttons as the constructor leaves them. A control created or enabled only
    // at some later step would fail the checks on the Tfprincipal rows.
    Tfprincipal principal;
    // Texts already read, by path. Many rows share a source, shell/principal.cpp for one, which
    // would otherwise be read from disk and decoded again for each of them.
    QHash<QString, QString> textos;
    // Reads a source at the first request and answers from textos after that. A failed read is
    // remembered too: contains is true for a key whose text is empty, so the same path is not
    // tried again.
    auto texto = [&](const char* ruta) -> const QString& {
        const QString k = QString::fromLatin1(ruta);
        if (!textos.contains(k)) textos.insert(k, fuente(ruta));
        return textos[k];
    };
    // The demo company serves the ajuste check alone, which reads the settings its users work
    // with. demo is declared ahead of db because locals are destroyed in reverse order, so the
    // connection is released before the object it came from.
    testsupport::TestDb demo(QString::fromLatin1(testsupport::kCompanyTemplate));
    auto db = demo.attach();

    // Holds only the rows that alcanzable accepts, so a window that appears in none of these lists
    // can't be reached. A window that opens no other has no key, and value() then gives the walk
    // an empty list.
    QHash<QString, QStringList> abre;   // opener -> windows it opens
    QSet<QString> nombradas;
    // The names are gathered in a loop of their own because a row may name an opener that comes
    // further down the table: TFartxprov, for one, is listed well ahead of its opener Tfbuscprove.
    // Collecting them during the main loop would make the opener check depend on row order.
    for (const Apertura& a : kAperturas) nombradas.insert(QString::fromLatin1(a.ventana));
    for (const Apertura& a : kAperturas) {
        // Adds the window's name to each failure reported during this turn of the loop. Messages
        // such as "no menu item" name only the control, which alone would not lead back to the
        // row.
        SCOPED_TRACE(a.ventana);
        const QString ventana = QString::fromLatin1(a.ventana);
        const QString abridor = QString::fromLatin1(a.abridor);
        const QString control = QString::fromUtf8(a.control);
        // A window named as its own opener would get an edge that leads nowhere new and would
        // later be reported as unreachable; this points at the cause directly. Longer loops, such
        // as two windows each naming the other, are left to the walk, which reaches neither of
        // them.
        EXPECT_NE(ventana, abridor);
        const QString& codigo = texto(a.fuente);
        // Fatal, so that a mistyped path is reported as such and not as a missing class name
        // followed by a missing control.
        ASSERT_FALSE(codigo.isEmpty()) << "no source " << a.fuente;
        // The window's name where the opening code (or its table of types) names it.
        const QString& nombra = a.tabla ? texto(a.tabla) : codigo;
        // Accepts two ways of naming the class: between double quotes, or right after the word
        // new. For Tfedtajuste the text searched is shell/consulta_por_tipo.cpp, because its row
        // has a tabla, while shell/abrirdoc.cpp is searched only for its control, BAbrir. When a
        // row has no tabla, GoogleTest prints the null pointer in the message as (null).
        EXPECT_TRUE(nombra.contains(u'"' + ventana + u'"') || nombra.contains(QStringLiteral("new ") + ventana))
            << a.tabla << " / " << a.fuente << " does not open it";
        // Tfprincipal is the only window built in this test, so it is the only opener whose
        // controls can be looked up as objects. It needs no row of its own, being the point where
        // the walk starts.
        if (abridor == QLatin1String("Tfprincipal")) {
            // The main window's own items and buttons, as it is built.
            if (a.via == Via::MenuItem) {
                // findChild matches the objectName and by default searches all descendants, so an
                // entry that belongs to a submenu is found as well. This shows that the entry
                // exists; its link with the window rests on the name check above.
                auto* accion = principal.findChild<QAction*>(control);
                // Fatal because the next line uses the pointer. findChild returns null both when
                // nothing has that name and when the object is of another class, so a button
                // listed by mistake as Via::MenuItem is reported here as missing.
                ASSERT_TRUE(accion) << "no menu item " << a.control;
                // Being present is not enough for a menu item: while it is disabled the user can't
                // trigger it, and the window behind it would stay closed.
                EXPECT_TRUE(accion->isEnabled());
            } else if (a.via == Via::Button) {
                // Only a QPushButton or a class derived from it passes; a tool button with the
                // same objectName would come back null. The pointer isn't used afterwards, so the
                // failure need not be fatal and the row goes on to give its edge.
                EXPECT_TRUE(principal.findChild<QPushButton*>(control)) << "no button " << a.control;
            } else {
                // Taken by the kinds that have no object to look up in the window. The
                // Tfartbajomin row comes here with Via::StartUp: its control is the text of a
                // setting, which has to appear in shell/principal.cpp.
                EXPECT_TRUE(codigo.contains(control)) << a.control;
            }
        } else {
            // The opener needs a row itself, or no edge would ever lead to it and nothing it opens
            // could be reached. The set compared with is the table's own; it is the first test
            // that makes it equal to the registry, which is why the message can speak of
            // registered windows.
            EXPECT_TRUE(nombradas.contains(abridor)) << "opener " << a.abridor << " is no registered window";
            // These openers aren't built here, so their controls are checked as text. The control
            // may be a button name such as BModificar, a key such as Qt::Key_F7 or a piece of code
            // such as new Tfpuc, but it has to be spelt just as the source spells it. Renaming it
            // in the source therefore means changing the row too.
            EXPECT_TRUE(codigo.contains(control)) << a.fuente << " has no " << a.control;
        }
        if (a.ajuste) {
            // For the Tfbuscnegocios row this gives the module FACTURACION, the category
            // DOCUMENTOS and, as the property, everything after the second bar. The slash in
            // PROYECTO/NEGOCIO is not a separator and stays in the property. A property containing
            // a vertical bar would give a fourth part and fail the count.
            const QStringList partes = QString::fromUtf8(a.ajuste).split(u'|');
            // Fatal because the query below indexes partes[0] to partes[2], which must exist by
            // then.
            ASSERT_EQ(partes.size(), 3);
            // The value must be exactly SI, in capitals. More than one window hangs on it:
            // Tfbuscnegocios leads to Tfnvonegocio, that to Tfbuscclie, and that to Tfmodcliente
            // and the windows opened from there. The walk doesn't look at settings and the edge is
            // added either way, so if the demo turned this one off, this check alone would fail
            // while those windows still counted as reached.
            EXPECT_EQ(db->scalar(QStringLiteral("select conf_valor from configuracion where conf_modulo = ? and "
                                                "conf_categoria = ? and conf_propiedad = ?"),
                                 {partes[0], partes[1], partes[2]})
                          .toString(),
                      QStringLiteral("SI"))
                << "the demo company hides the opener: " << a.ajuste;
        }
        // The key is created at an opener's first accepted row and later rows append to its list.
        // The Tfartxcli row, marked OtherModule, adds nothing here, while its opener TFBuscarti
        // still gets edges to TFEditararti, TFExistencias and its other windows.
        if (alcanzable(a.via)) abre[abridor] << ventana;
    }

    // Everything but the windows listed as opened only at a start-up setting the demo leaves
    // off or from another module is reached from the main window.
    QSet<QString> alcanzadas{QStringLiteral("Tfprincipal")};
    // Windows already reached whose own windows have not been looked up yet. Tfprincipal starts in
    // both collections: here so that the walk has somewhere to begin, and in alcanzadas so that it
    // would not be queued again if some row led back to it.
    QStringList pendientes{QStringLiteral("Tfprincipal")};
    // takeLast makes the walk depth-first, though the resulting set would be the same in any
    // order. The inner loop evaluates its range once, so one window is taken per turn and
    // pendientes can grow meanwhile. The first turn takes Tfprincipal and queues its windows,
    // Tftasacambiodia last; that one is taken next and adds Tfmonedas, which is then taken and
    // adds none.
    while (!pendientes.isEmpty())
        for (const QString& v : abre.value(pendientes.takeLast()))
            if (!alcanzadas.contains(v)) {
                // A window is marked when it is found and not when it is taken from the list, so
                // none is queued twice and the walk ends even if the rows form a loop.
                alcanzadas.insert(v);
                pendientes << v;
            }
    // Goes over the rows and not over alcanzadas, since a window that was not reached would be
    // absent from that set and go unnoticed.
    for (const Apertura& a : kAperturas) {
        const bool alcanzada = alcanzadas.contains(QString::fromLatin1(a.ventana));
        // Checks both ways: Tfartbajomin and Tfartxcli have to stay out of reach, and the other
        // windows have to be in. Since a row of an excluded kind gives no edge, such a window
        // could be reached only through a second row for it. When a chain of openers is cut, the
        // windows behind the cut fail as well, so start with one whose opener is not itself
        // reported.
        EXPECT_EQ(alcanzada, alcanzable(a.via))
            << a.ventana
            << (alcanzada ? std::string(" is reached although listed as out of the demo's reach")
                          : " cannot be reached from the main window through its opener " + std::string(a.abridor));
    }
}
