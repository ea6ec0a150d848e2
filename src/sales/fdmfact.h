#pragma once
// Sales data module. Purchase and sales documents of the same kind share one found-id
// field (invoices 21/31, delivery notes 22/32, orders 23/34, returns 24/33, quotations 25/35).

#include "shell/fdm.h"
#include "shell/instancia.h"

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
    // frame) and the route sheet the crossings viewer opens.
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

    // ---- whole-list price procedures on the company database (values by name):
    // FORMULA_PRECIOS (ORIGEN, DESTINO, OPER, VALOR, DECIMALES, IVA and the twelve range
    // bounds), CAMBIO_PRECIOS (FECHA) and COPIA_LISTA_PRECIOS (ORIGEN, DESTINO).
    ds::StoredProc* SFormulaprec = nullptr;
    ds::StoredProc* SCambiaprec = nullptr;
    ds::StoredProc* SCopialista = nullptr;
    // CAMBIE_ID_REVPRECIO: the id of a price revision at its first save (output ID).
    ds::StoredProc* SRevprecio = nullptr;

    // ---- datasets the windows' client datasets stand on
    ds::ClientDataset* TRutas = nullptr;   // RUTAS_ENTREGA by code
    // Commercial groups with the lines of each (:GRVT_ID) and the sales projects (:NUMERO).
    ds::ClientDataset* TGrupvtas = nullptr;
    ds::ClientDataset* TLinvtas = nullptr;
    ds::ClientDataset* TNegocios = nullptr;

    // ---- services (filled in by this area's own code)

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmfact> instancia_{this, fdmfact};
};

