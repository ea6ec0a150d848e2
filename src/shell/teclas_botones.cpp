#include "shell/teclas_botones.h"

#include "platform/kit/button_keys.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QString>
#include <QWidget>

namespace teclas_botones {

const std::vector<SoloClic>& tabla() {
    static const std::vector<SoloClic> t = {
        // Shell: the e-mail window has no keys of its own; the numbering register's users
        // panel opens and closes by its buttons.
        {"Tfenviocorreo", "BotonEnviar"},
        {"TFConsecut", "BUsuarios"},
        {"TFConsecut", "BContinuar"},

        // Articles: equivalences from the article windows, the assembly panel of a product's
        // composition, the annual sales and the suppliers (or customers) of the article
        // search, the price history and copies of prices, price calculation, revisions and
        // discounts of the price lists, the import panel of a supplier's articles.
        {"TFNuevoarti", "BEquivalencia"},
        {"TFEditararti", "BEquivale"},
        {"Tfarticulosprod", "BMontaje"},
        {"Tfarticulosprod", "BContinuar"},
        {"TFBuscarti", "BProveedor"},
        {"TFBuscarti", "BVentas"},
        {"Tfpreciosart", "BVariacion"},
        {"Tfcalcprecios", "BGrabar"},
        {"Tfcalcprecios", "BCancelar"},
        {"Tfbuscrevision", "BNuevo"},
        {"Tfconsreviprecios", "BRotulos"},
        {"Tflistprecios", "BRevisar"},
        {"Tflistprecios", "BDescuentos"},
        {"TFartxprov", "BImportar"},
        {"TFartxprov", "BImportarArchivo"},
        {"TFartxprov", "BCancelarImportar"},

        // Third parties and suppliers: the accounting panel of a third party, the
        // neighbourhoods of a city, a supplier's documents, the supplier search's
        // commitments, articles and yearly figures, the commitments' report panel.
        {"Tfnvotercero", "BContabilidad"},
        {"Tfnvotercero", "BContinuar"},
        {"Tfmodtercero", "BContabilidad"},
        {"Tfmodtercero", "BContinuar"},
        {"Tfciudades", "BBarrios"},
        {"Tfmodproveedor", "BDocumento"},
        {"Tfbuscprove", "BCompromiso"},
        {"Tfbuscprove", "BArticulos"},
        {"Tfbuscprove", "BUtilidad"},
        {"Tfbusccomproprv", "BReporte"},

        // Purchase documents: approval, crossings, payments, discharge, states and print
        // of the searches; the suggested order and pending customer orders of the purchase
        // order; the delivery consultation's voucher; the pending lines' print; the
        // purchases per article, which Esc does not close; the suggested purchases.
        {"Tfbuscfactura", "BCruces"},
        {"Tfbuscfactura", "BAbonos"},
        {"Tfbuscremision", "BAprobar"},
        {"Tfbuscremision", "BCruces"},
        {"Tfbuscdevolucionc", "BAprobar"},
        {"Tfbuscdevolucionc", "BAbonos"},
        {"Tfbuscdevolucion", "BAprobar"},
        {"Tfbuscdevolucion", "BAbonos"},
        {"Tfbusccotizaci", "BCruces"},
        {"Tfbuscpedido", "BAprobar"},
        {"Tfbuscpedido", "BDescargar"},
        {"Tfbuscpedido", "BEstado"},
        {"Tfbuscpedido", "BCruces"},
        {"Tfbuscpedido", "BImprimir"},
        {"Tfordencomp", "BOrdensug"},
        {"Tfordencomp", "BPedidos"},
        {"Tfconsremiprov", "BContabilidad"},
        {"Tffaltadoc", "BImprimir"},
        {"Tfcmpxarticulo", "BCancelar"},
        {"Tfsugcompras", "SpeedButton9"},
        {"Tfsugcompras", "SpeedButton5"},
        {"Tfsugcompras", "SpeedButton6"},
        {"Tfsugcompras", "SpeedButton1"},
        {"Tfsugcompras", "SpeedButton4"},
        {"Tfsugcompras", "SpeedButton7"},
        {"Tfsugcompras", "SpeedButton2"},
        {"Tfsugproveedor", "SpeedButton9"},
        {"Tfsugproveedor", "SpeedButton3"},
        {"Tfsugproveedor", "SpeedButton1"},
        {"Tfsugproveedor", "SpeedButton7"},

        // The purchase accounting interfaces: Esc closes the list, also while the copy panel
        // shows; the panel's cancel button hides it by click.
        {"Tfinterfaces", "BCancelarPanel"},

        // Print formats: the format windows act by their buttons.
        {"Tfnvoformato", "BGrabar"},
        {"Tfmodformato", "BMover"},
        {"Tfmodformato", "BVista"},

        // Inventory: the vouchers of the transfer, adjustment, assembly, disassembly and
        // production plan consultations; the stock query's third parties and costs; the
        // cost history.
        {"Tfedttraslado", "BContabilidad"},
        {"Tfedtajuste", "BContabilidad"},
        {"Tfedtensambles", "BContabilidad"},
        {"Tfedtdesensamble", "BContabilidad"},
        {"Tfedtplanproduc", "BContabilidad"},
        {"TFExistencias", "BTerceros"},
        {"TFExistencias", "BCostos"},
        {"Tfhistcostos", "BHistorico"},
        {"Tfhistcostos", "BConsultar"},
        {"Tfhistcostos", "BActualizar"},

        // Accounting: deleting a voucher, the NIIF account's cancel button (Esc and "Salir"
        // discard), the payment voucher's crossings, the application's voucher, the fixed
        // assets' lists and reports, the depreciation runs.
        {"Tfedtmovimien", "BBorrar"},
        {"Tfmodcuentaniif", "BCancelar"},
        {"Tfconsegresos", "BCruce"},
        {"Tfconsaplicacxp", "BContabilidad"},
        {"Tfactivos", "BMovimiento"},
        {"Tfactivos", "BReporte"},
        {"Tfactivos", "BDeterioro"},
        {"Tfactivos", "BBaja"},
        {"Tfactivos", "BDepreciar"},
        {"Tfbuscdep", "BNuevo"},
        {"Tfmovactivo", "BConsultar"},

        // The report windows' frame: the export button is used with the mouse.
        {"VentanaInforme", "botonExportar", "Tfrngcmprasxarti"},

        // Customers and sales: the customer delivery's voucher, the customer order's save
        // and article change, the sales budget's copy, the customer search's annual sales,
        // the vendors master's satellites, the salaries of the vendor zones, the goals'
        // report, the districts' visits and deliveries, the samples' balances, the
        // statement's e-mail, the movements' refresh, the history's chart, the payments of
        // a document, the customer application's voucher, the cash receipt's crossings.
        {"Tfconsremision", "BContabilidad"},
        {"Tfconspedido", "BGrabar"},
        {"Tfconspedido", "BCambiar"},
        {"Tfnvopresup", "BCopiar"},
        {"Tfbuscclie", "BAnual"},
        {"Tfvendedores", "BPuntos"},
        {"Tfvendedores", "BGrupos"},
        {"Tfvendedores", "BZonas"},
        {"Tfvendedores", "BMetas"},
        {"Tfzonavend", "BSalarios"},
        {"Tfmetasventas", "BReporte"},
        {"Tfzonas", "BVisitas"},
        {"Tfzonas", "BEntregas"},
        {"Tfbuscentregam", "BSaldos"},
        {"Tfcartcliente", "BCorreo"},
        {"Tfmovcliente", "BActualizar"},
        {"Tfhistcartera", "BHistorico"},
        {"Tfabonoscli", "BConsultar"},
        {"TfconsaplicaCar", "BContabilidad"},
        {"Tfconsrecicaja", "BCruce"},
        {"Tfconsrecicaja", "BCruces"},

        // Customer notes and application prints: the e-mail goes by its button.
        {"Tfimprimenotadebitocar", "SpeedButton2"},
        {"Tfimprimenotacreditocar", "SpeedButton2"},
        {"Tfimprimeplicacion", "SpeedButton2"},

        // Route sheets, points and projects: the redemption's voucher, the points ledgers'
        // report and import panels, the insurer's print of a route sheet, the search's
        // valued print, consolidation, report and district export, the by-article print
        // (F8 prints there), the settlement's calculation, resale and other collections,
        // the project search's new project and documents.
        {"Tfconsrediptos", "SpeedButton3"},
        {"Tfptoscliente", "BReporte"},
        {"Tfptoscliente", "SpeedButton11"},
        {"Tfptoscliente", "BExportar"},
        {"Tfptoscliente", "BSalirRep"},
        {"Tfptosvend", "SpeedButton6"},
        {"Tfptosvend", "BCancelarImp"},
        {"Tfruteros", "BAseguradora"},
        {"Tfbuscrutero", "BValorizado"},
        {"Tfbuscrutero", "BConsolidar"},
        {"Tfbuscrutero", "BInforme"},
        {"Tfbuscrutero", "BZona"},
        {"Tfruteroart", "BImprimir"},
        {"Tflegruteros", "BCalcular"},
        {"Tflegruteros", "BReventa"},
        {"Tflegruteros", "BRecaudos"},
        {"Tfbuscnegocios", "BNuevo"},
        {"Tfbuscnegocios", "BDocumentos"},
    };
    return t;
}

void instale() {
    kit::setClickOnly([](const QWidget& ventana, const QAbstractButton& boton) {
        const QByteArray nombre = boton.objectName().toLatin1();
        for (const SoloClic& f : tabla())
            if (nombre == f.boton && ventana.inherits(f.ventana)) return true;
        return false;
    });
}

} // namespace teclas_botones
