#pragma once
// Sales data module: the sales documents' queries (header with nested lines, by id) and
// their id procedures, the sales masters, the price procedures of the price windows, the
// hand-off ids of the sales, route-sheet and print windows, the posting of sales-side
// documents through the shell's posting sequence, the choice of a sales interface, the
// copy name of a printed invoice and the branch's sales lock date. Purchase and sales
// documents of the same kind share one found-id field (invoices 21/31, delivery notes
// 22/32, orders 23/34, returns 24/33, quotations 25/35).

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/ds/dataset.h"

#include <QDate>
#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmfact;
extern Tfdmfact* fdmfact;

class Tfdmfact : public QObject {
    Q_OBJECT
public:
    explicit Tfdmfact(QObject* parent = nullptr);
    ~Tfdmfact() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_factura;
    QString id_remision;
    QString id_orden;
    QString id_devolucion;
    QString id_cotizacion;
    QString id_entrega_muestras;
    QString id_inicio_operdia;
    QString id_cierre_operdia;
    QString id_reabastecimiento;

    // Hand-offs: the project chosen in the project search (read and cleared by the document
    // windows on activation; registered as "Tfdmfact.negocio_elegido" for the capture
    // frame) and the route sheet the crossings viewer opens ("0": a new one).
    QString negocio_elegido;
    QString id_rutero;
    // The route code picked in the routes window ("Selecciona"); read and cleared by the
    // windows that open it to pick a route.
    QString ruta_elegida;
    // ---- hand-off fields
    // The price revision whose articles the label print prints ("" = an article range).
    QString id_revision_precios;
    // The price revision the revision print prints (registered as
    // "Tfdmfact.id_revision_impr").
    QString id_revision_impr;
    // The documents the print windows print: a sales invoice, a customer delivery, a sales
    // return, a customer order, a payment bond and a route sheet (read and cleared at
    // creation).
    QString id_factura_impr;
    QString id_remision_impr;
    QString id_devolucion_venta;
    QString id_pedido_impr;
    QString id_bono_pago;
    QString id_rutero_impr;
    // The route-sheet print uses the valued format (not cleared by its reader).
    bool rutero_valorizado = false;
    // The route-sheet search in settlement mode.
    bool legalizar_rutero = false;

    // ---- whole-list price procedures on the company database (values by name):
    // FORMULA_PRECIOS (ORIGEN, DESTINO, OPER, VALOR, DECIMALES, IVA and the twelve range
    // bounds), CAMBIO_PRECIOS (FECHA) and COPIA_LISTA_PRECIOS (ORIGEN, DESTINO).
    ds::StoredProc* SFormulaprec = nullptr;
    ds::StoredProc* SCambiaprec = nullptr;
    ds::StoredProc* SCopialista = nullptr;
    // CAMBIE_ID_REVPRECIO: the id of a price revision at its first save (output ID).
    ds::StoredProc* SRevprecio = nullptr;

    // ---- sales documents by :ID, their lines nested by the header's id
    ds::ClientDataset* TFacturas = nullptr;        // FACTURAS
    ds::ClientDataset* TFacturadetalle = nullptr;  //   FACTURAS_DETALLE
    ds::ClientDataset* TFactpago = nullptr;        //   FACTURAS_CONTADO_PAGO (FCNT_ID = FACT_ID)
    ds::ClientDataset* TRemision = nullptr;        // REMISIONES_VENTA
    ds::ClientDataset* TRemidetalle = nullptr;
    ds::ClientDataset* TPedido = nullptr;          // PEDIDOS
    ds::ClientDataset* TPeddetalle = nullptr;
    ds::ClientDataset* TCotizaci = nullptr;        // COTIZACIONES
    ds::ClientDataset* TCotidetalle = nullptr;
    ds::ClientDataset* TDevolucion = nullptr;      // DEVOLUCIONES_VENTAS
    ds::ClientDataset* Tdevdetalle = nullptr;
    ds::ClientDataset* TDevdocrela = nullptr;      //   DEVOLUCIONES_VENTAS_DOCRELA
    // INTERFAZ_VENTAS (every interface) with its account lines and its NIIF row by INVE_ID.
    ds::ClientDataset* TInterfazvn = nullptr;
    ds::ClientDataset* TInterctasvn = nullptr;
    ds::ClientDataset* TInterniif = nullptr;
    // New ids (output ID): CAMBIE_ID_FACTURA, CAMBIE_ID_REMICLIE, CAMBIE_ID_PEDIDO,
    // CAMBIE_ID_COTIZACI, CAMBIE_ID_DEVOLCLIE, CAMBIE_ID_INTERVTA.
    ds::StoredProc* SCambieidfact = nullptr;
    ds::StoredProc* SCambieidremi = nullptr;
    ds::StoredProc* SCambieidpedido = nullptr;
    ds::StoredProc* SCambieidcotiz = nullptr;
    ds::StoredProc* SCambieiddevol = nullptr;
    ds::StoredProc* SIdinterfazvta = nullptr;

    // ---- masters
    ds::ClientDataset* TAutorizacion = nullptr;    // AUTORIZACIONES
    ds::ClientDataset* TMotivdev = nullptr;        // MOTIVO_DEVOLUCION
    ds::ClientDataset* TPresventas = nullptr;      // PRESUPUESTO_VENTAS
    ds::ClientDataset* THistoventas = nullptr;     // HISTORICO_VENTAS
    ds::ClientDataset* TRutas = nullptr;           // RUTAS_ENTREGA by code
    // Commercial groups with the lines of each (:GRVT_ID) and the sales projects (:NUMERO).
    ds::ClientDataset* TGrupvtas = nullptr;
    ds::ClientDataset* TLinvtas = nullptr;
    ds::ClientDataset* TNegocios = nullptr;

    // ---- service datasets
    ds::ClientDataset* CContafactura = nullptr;    // the posting answer
    ds::ClientDataset* CInterfaces = nullptr;      // the interface list (ID, NOMBRE)
    ds::ClientDataset* CValfecha = nullptr;        // the branch's lock date
    ds::ClientDataset* QNrocopia = nullptr;        // the copy name

    // ---- posting: the provisional posting id (0: nothing posted), the review flag in
    // Tfdm::revisar_contabilizacion. Invoices, deliveries and returns post their NIIF part
    // when the year of `fecha` is not before the NIIF opening year. A cash-sale invoice
    // (its series' AUTO_CONTADO "S") is posted only while FACTURACION / FACTURAS
    // "CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO" is "SI".
    int contabilice_factura(int id, int interfaz, const QDate& fecha);
    int contabilice_remiclie(int id, int interfaz, const QDate& fecha);
    int contabilice_devolucion(int id, int interfaz, const QDate& fecha);
    int contabilice_entregam(int id, int interfaz);
    int contabilice_entregamc(int id, int interfaz);
    int contabilice_inioper(int id, int interfaz);
    int contabilice_cieroper(int id, int interfaz);
    int contabilice_reabastece(int id, int interfaz);
    int contabilice_redencion(int id, int interfaz);
    // The same members with the id as text: an empty or non-numeric id posts nothing (0).
    int contabilice_factura(const QString& id, int interfaz, const QDate& fecha);

    // The sales interface of the type and prefix (INTERFAZ_VENTAS); see
    // contabilizacion::abre_interfaz.
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);
    // The caption printed on a copy of a sales invoice: NRO_COPIA(31, n), empty when the
    // procedure answers no row. The document type passed is not used.
    QString nombre_copia(int tido, int n);
    // The branch's sales lock date (SUCU_CIERREADM of the series' branch). No lock, or a
    // date after it: true. Otherwise "La sucursal esta bloqueada a: " + the lock date, and
    // then: today after the lock, false; the field holding today, the field becomes the
    // day after the lock and true; else false.
    bool valide_fecha_fac(ds::Field& fecha, int tipo, const QString& prefijo);

    // ---- sample deliveries (type 48) by :ID with their vendor lines and their customer
    // lines (type 49) nested; CAMBIE_ID_ENTREGA gives a delivery its id (output ID).
    ds::ClientDataset* TEntrega = nullptr;       // ENTREGA_MUESTRAS
    ds::ClientDataset* TEntregadet = nullptr;    //   ENTREGA_MUESTRAS_DETALLE
    ds::ClientDataset* TEntregaCli = nullptr;    //   ENTREGA_MUESTRAS_CLIENTES
    ds::StoredProc* SIdEntrega = nullptr;

    // ---- customer discounts
    // The discount percent of `articulo` for the customer `nit` at its branch `sucursal`
    // (CLIENTE_SUCURSALES.CLCU_COD): the customer's discount definition (CLIE_DSCTO) when
    // the article lies within DCTO_ARTINI..DCTO_ARTFIN (text order, both ends in), its
    // general percent plus, each when its flag is "S" and a value is found, the article's
    // inventory group discount, its sub-brand's, the zone's of the branch (within the
    // branch's district) and the sub-channel's of the customer (within its channel). 0
    // without a definition or outside the range. Every value bound.
    Decimal descuento_cliente(const QString& nit, const QString& sucursal, const QString& articulo);

    // ---- route sheets (type 37) by :ID: the invoice lines nested by RUTE_ID, under each
    // line its returns and payments (RUTE_ID, RUTD_ITEM); the resales and the other
    // collections nested by RUTE_ID. One apply writes a sheet with everything under it.
    // CAMBIE_ID_RUTERO gives a new sheet its id (output ID).
    ds::ClientDataset* TRutero = nullptr;         // RUTERO
    ds::ClientDataset* TRuterodet = nullptr;      //   RUTERO_DETALLE
    ds::ClientDataset* TRuetrodev = nullptr;      //     RUTERO_DEVOLUCION
    ds::ClientDataset* TRuterordc = nullptr;      //     RUTERO_RECIBO
    ds::ClientDataset* TRuterorefact = nullptr;   //   RUTERO_REFACTURA
    ds::ClientDataset* TRuteroOtrordc = nullptr;  //   RUTERO_OTROS_RECIBOS
    ds::StoredProc* SCambieidrut = nullptr;

    // ---- a vendor's zones and salary ranges, by the vendor's code :VEND
    ds::ClientDataset* TZonavend = nullptr;     // VENDEDORES_ZONAS
    ds::ClientDataset* TSalariovend = nullptr;  // VENDEDOR_COMISION_SALARIO

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmfact> instancia_{this, fdmfact};
};
