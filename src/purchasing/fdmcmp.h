#pragma once
// Purchasing data module: the datasets the purchase windows build on (the five documents
// with their nested lines, their id procedures, the queries whose statements the searches
// and queries compose, the purchase accounting interfaces), the hand-off fields of the
// purchase print windows, the buffer of suggested quantities, and the two services around
// every purchase save: the choice of the accounting interface and the posting.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QDate>
#include <QObject>
#include <QString>

class QWidget;

// nullptr before the module is created.
class Tfdmcmp;
extern Tfdmcmp* fdmcmp;

class Tfdmcmp : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcmp(QObject* parent = nullptr);
    ~Tfdmcmp() override;

    // ---- documents: header by :ID (text) with the nested lines of that header
    ds::ClientDataset* TFactcomp = nullptr;          // FACTURAS_COMPRA
    ds::ClientDataset* TFactcompDetalle = nullptr;   // FACTURAS_COMPRAS_DETALLE
    ds::ClientDataset* TRemiprov = nullptr;          // REMISION_PROVEEDOR
    ds::ClientDataset* TRemiprovdetalle = nullptr;   // REMISION_PROVEEDOR_DET
    ds::ClientDataset* TOrdencomp = nullptr;         // ORDENES_COMPRA
    ds::ClientDataset* TOrcdetalle = nullptr;        // ORDENES_COMPRA_DETALLE
    ds::ClientDataset* TDevolcomp = nullptr;         // DEVOLUCIONES_COMPRAS
    ds::ClientDataset* Tdevolcompdetalle = nullptr;  // DEVOLUCIONES_COMPRAS_DET
    ds::ClientDataset* TCotiprov = nullptr;          // COTIZACION_PROVEEDOR
    ds::ClientDataset* TCotiprovdetalle = nullptr;   // COTIZACIONES_PROVEEDOR_DET

    // ---- next ids (output ID)
    ds::StoredProc* SCambieidfactc = nullptr;   // CAMBIE_ID_COMPRAS
    ds::StoredProc* SCambieidremic = nullptr;   // CAMBIE_ID_REMIPROV
    ds::StoredProc* SCambieidordenc = nullptr;  // CAMBIE_ID_ORDENCOMP
    ds::StoredProc* SCambieiddevc = nullptr;    // CAMBIE_ID_DEVOLPROV
    ds::StoredProc* SCambieidcotc = nullptr;    // CAMBIE_ID_COTICOMP
    ds::StoredProc* SIdinterfazcmp = nullptr;   // CAMBIE_ID_INTERCOMPRA

    // ---- posting and interfaces
    ds::ClientDataset* CContacmp = nullptr;     // the answer of a posting procedure
    ds::ClientDataset* CInterfaces = nullptr;   // ID (integer, required), NOMBRE (60)
    // INTERFAZ_COMPRAS with its account lines and NIIF row nested by INCO_ID.
    ds::ClientDataset* TIntercomp = nullptr;
    ds::ClientDataset* TIntercmpctas = nullptr;
    ds::ClientDataset* TIntcmpniif = nullptr;

    // ---- queries whose statements the windows compose
    ds::ClientDataset *QBuscfact = nullptr, *QBuscorden = nullptr, *QBuscremi = nullptr,
                      *QBusccoti = nullptr, *QBuscdev = nullptr, *Qprovxart = nullptr,
                      *QCompxart = nullptr, *QDetcompxart = nullptr, *Qcmpxprov = nullptr,
                      *QDetcmpxprov = nullptr, *QPrefinter = nullptr, *QBuscainterfaz = nullptr,
                      *QPrefegre = nullptr, *QOrdensug = nullptr, *QArtminimo = nullptr,
                      *QRetefact = nullptr;

    // A supplier's last twelve months (COMPRAS_ANUALES_PROVEEDOR(:NIT, :FECHA)), one row per
    // month: PERIODO "yyyy/mm", FACTURAS, COMPRAS, VENTAS, UTILM, UTILP, CXPAGAR, INVFIN,
    // RELAC. The supplier search's yearly panel reads through it.
    ds::ClientDataset* QUtilprov = nullptr;

    // Suggested quantities: Articulo (15), Bodega (2), Sugerido (8 places), Unidad (8);
    // created empty (createDataSet) at start-up.
    ds::ClientDataset* Csugerido = nullptr;

    // ---- hand-off fields
    QString id_factura_impr, id_remision_impr, id_devolucion_impr, id_orden_impr,
        id_cotizacion_impr;             // document id for its print window
    bool copiar_sugerido = false;       // Csugerido holds lines to copy
    QString imptos_incluidos;           // "S"/"N" of the document that opened the stock query
    QString factura_egreso;             // invoice shown by the cash payment dialog
    bool abrir_orden_sugerida = false;  // the order capture takes the suggested order

    // ---- services
    // The accounting interface for a document of type `tido` and `prefijo`: 0 means "do
    // not save". None defined: "No se han definido interfaces para el documento. No podrá
    // grabar hasta no definirla." and 0. Not `preguntar`: 0 (only the check). One: its id;
    // several: the picker "Tfpreginterfaz" shown modally over CInterfaces (cancelled: 0). A
    // chosen id 0: "La interfaz contable para este documento es incorrecta (ID=0)." and 0.
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);

    // Posting of a saved document with the chosen interface: runs its posting procedure,
    // lists the errors it recorded, runs the NIIF procedure when the local one had none and
    // the year of `fecha` is not before "AÑO BALANCE DE APERTURA NIIF". Answers the
    // provisional posting id (0 when the procedure answered nothing) and leaves the review
    // flag in Tfdm::revisar_contabilizacion.
    int contabilice_facturac(int id, int interfaz, const QDate& fecha);     // 21
    int contabilice_remiprov(int id, int interfaz, const QDate& fecha);     // 22
    int contabilice_devolucionc(int id, int interfaz, const QDate& fecha);  // 24
    int contabilice_facturai(int id, int interfaz, const QDate& fecha);     // 131, no NIIF step
    int contabilice_cierrefaci(int id, int interfaz, const QDate& fecha);   // 137, no NIIF step

    // What a purchase window does after a successful write: posts the document of type
    // `tido` (21, 22, 24, 131, 137), shows the review window "Tfcontabiliza" when the posting
    // asks for review, then turns the provisional posting into its voucher
    // (CONTABILIZA_PENDIENTE). Answers the provisional posting id (0: nothing was posted).
    int contabilice_documento(int tido, int id, int interfaz, const QDate& fecha, QWidget* dueno = nullptr);
    // Inside the save's own transaction `tr` of document `id` of type `tido` (21, 22, 24):
    // its posting, or what is owed of it (contabilizacion::contabilice_al_grabar); the
    // contabilice_documento after the save does the rest.
    void contabilice_al_grabar(fb::Transaction& tr, int tido, int id, int interfaz, const QDate& fecha);
    // The start-up's step: every invoice, delivery and return whose posting is owed (its
    // save recorded it and it never ran, or it failed in a book) is posted and listed
    // (contabilizacion::contabilice_debidas).
    void contabilice_debidas(QWidget* dueno = nullptr);
    // What invoice, delivery or return `id` of type `tido` owes of its posting, posted now
    // as the start-up posts it (contabilizacion::contabilice_debida); `interfaz` for one owed
    // whole.
    void contabilice_debida(int tido, int id, int interfaz, const QDate& fecha, QWidget* dueno = nullptr);

    // Supplier rating: the criteria (CRITERIOS_PROVEEDOR by code) and one supplier's ratings
    // (PROVEEDOR_CALIFICACION of :NIT) with the calculated fields Criterio (the criterion's
    // name in TCriterioprov), Pondera (its weight, read from the table on every
    // calculation) and CalifPond (rating x weight / 100 to four decimals, halves to even;
    // empty without rating). The rating windows open, edit and close them.
    ds::ClientDataset* TCriterioprov = nullptr;
    ds::ClientDataset* TProvcalifica = nullptr;
    // rating x weight / 100, rounded to four decimals with halves to the even neighbour.
    static Decimal calificacion_ponderada(Decimal calificacion, Decimal peso);

    Instancia<Tfdmcmp> instancia_{this, fdmcmp};
};
