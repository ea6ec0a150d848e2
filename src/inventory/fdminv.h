#pragma once
// Inventory data module: the inventory documents' queries (header with nested lines, by
// id), the assembly masters, the adjustment's copy in the stock company, the hand-off ids
// of the inventory windows, the posting of inventory and production documents through the
// shell's posting sequence, the choice of an inventory interface and the branch's
// inventory lock date.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/ds/dataset.h"

#include <QDate>
#include <QObject>
#include <QString>

// nullptr before the module is created.
class TfdmInv;
extern TfdmInv* fdmInv;

class TfdmInv : public QObject {
    Q_OBJECT
public:
    explicit TfdmInv(QObject* parent = nullptr);
    ~TfdmInv() override;

    // Found ids of the last number test (text, empty when the number was free).
    QString id_cambio_costo;
    QString id_entrada;
    QString id_salida;
    QString id_traslado;
    QString id_ajuste;
    QString id_ensamble;
    QString id_desensamble;
    QString id_reserva;
    QString id_orden_inventario;
    QString id_orden_produccion;
    QString id_produccion_entrada;
    QString id_plan_produccion;
    QString id_produccion_salida;
    QString id_produccion_devolucion;

    // ---- documents by :ID, their lines nested by the header's id
    ds::ClientDataset* TEntrada = nullptr;       // ENTRADAS
    ds::ClientDataset* TEntdetalle = nullptr;
    ds::ClientDataset* TSalidas = nullptr;       // SALIDAS
    ds::ClientDataset* TSaldetalle = nullptr;
    ds::ClientDataset* TTransfer = nullptr;      // TRASFERENCIAS
    ds::ClientDataset* TTrandetalle = nullptr;
    ds::ClientDataset* TAjuste = nullptr;        // AJUSTES
    ds::ClientDataset* TAjusdetalle = nullptr;
    ds::ClientDataset* TEnsamble = nullptr;      // ENSAMBLES
    ds::ClientDataset* TEnsdetalle = nullptr;
    ds::ClientDataset* TDesensamble = nullptr;   // DESENSAMBLES
    ds::ClientDataset* TDesedetalle = nullptr;
    ds::ClientDataset* TReserva = nullptr;       // RESERVAS
    ds::ClientDataset* TResdetalle = nullptr;
    ds::ClientDataset* TOrdenes = nullptr;       // ORDENES_INVENTARIO
    ds::ClientDataset* TOrddetalle = nullptr;
    // PLAN_PRODUCCION with its lines and its consolidated materials; deleting a plan
    // deletes both.
    ds::ClientDataset* TPlanprod = nullptr;
    ds::ClientDataset* TPlanprodet = nullptr;
    ds::ClientDataset* TPlanprodcons = nullptr;
    // Assembly masters.
    ds::ClientDataset* TMaquinas = nullptr;      // ENSAMBLE_MAQUINA
    ds::ClientDataset* TOperario = nullptr;      // ENSAMBLE_OPERARIO
    ds::ClientDataset* TTurno = nullptr;         // ENSAMBLE_TURNO
    // The adjustment's copy in the stock company (Tfdm.ConReplica) and its id procedure.
    ds::ClientDataset* TAjusterep = nullptr;
    ds::ClientDataset* TAjusdetrep = nullptr;
    ds::StoredProc* SIdAjrepl = nullptr;         // CAMBIE_ID_AJUSTEINV -> ID
    // Print lines: the print windows set its statement.
    ds::ClientDataset* QImprdet = nullptr;
    // Working datasets of the services below.
    ds::ClientDataset* CContainv = nullptr;
    ds::ClientDataset* CInterfaces = nullptr;    // ID, NOMBRE
    ds::ClientDataset* CValfecha = nullptr;

    // ---- posting (the shell's sequence): the provisional posting id, 0 when none was made
    int contabilice_entrada(int id, int interfaz, const QDate& fecha);          // 11
    int contabilice_cambcosto(int id, int interfaz, const QDate& fecha);        // 10
    int contabilice_salida(int id, int interfaz, const QDate& fecha);           // 12
    int contabilice_traslado(int id, int interfaz, const QDate& fecha);         // 13
    int contabilice_ajuste(int id, int interfaz, const QDate& fecha);           // 14
    int contabilice_ensamble(int id, int interfaz, const QDate& fecha);         // 15
    int contabilice_desensamble(int id, int interfaz, const QDate& fecha);      // 16
    int contabilice_produccion(int id, int interfaz, const QDate& fecha);       // 19
    int contabilice_produccionEnt(int id, int interfaz, const QDate& fecha);    // 20
    int contabilice_planproduccion(int id, int interfaz, const QDate& fecha);   // 27, no NIIF step
    int contabilice_produccionSal(int id, int interfaz, const QDate& fecha);    // 28
    int contabilice_produccionDev(int id, int interfaz, const QDate& fecha);    // 29

    // The inventory interface of a type and prefix (0 when none or cancelled).
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);

    // Whether the date in `fecha` may be used under the inventory lock date of the branch
    // that owns the series. Dated on or before the lock: "La sucursal esta bloqueada a: "
    // + the lock date; when the lock is today and the document too, the date moves to
    // tomorrow and the answer is true.
    bool valide_fecha_inv(ds::Field& fecha, int tipo, const QString& prefijo);

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<TfdmInv> instancia_{this, fdmInv};
};
