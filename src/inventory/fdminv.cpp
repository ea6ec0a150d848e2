/*
 * Builds the inventory module's datasets once, in the constructor, and hands posting, interface
 * choice and date checks to shared helpers. The constructor ties each line dataset to its header
 * by a key column, so a header has to be created before its lines. The service methods hold no
 * logic of their own: each passes a constant descriptor and one of the working datasets to the
 * helper and returns its answer. The twelve posting methods share CContainv, while the interface
 * choice and the date check each have a dataset of their own.
 */
#include "inventory/fdminv.h"

#include "masterdata/cierre_sucursal.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"

TfdmInv* fdmInv = nullptr;

namespace {

using contabilizacion::Procedimientos;

// Each descriptor pairs a document's number with its posting procedure and its NIIF procedure.
// Both names are spelled out because the second can't be derived from the first:
// CONTABIL_TRASLAMERCANCIA goes with CONTABIL_TRASMERC_NIIF.
const Procedimientos kEntrada{11, "CONTABIL_ENTRADA", "CONTABIL_ENTRADA_NIIF"};
const Procedimientos kCambcosto{10, "CONTABIL_CAMBCOSTO", "CONTABIL_CAMBCOSTO_NIIF"};
const Procedimientos kSalida{12, "CONTABIL_SALIDA", "CONTABIL_SALIDA_NIIF"};
const Procedimientos kTraslado{13, "CONTABIL_TRASLAMERCANCIA", "CONTABIL_TRASMERC_NIIF"};
const Procedimientos kAjuste{14, "CONTABIL_AJUSTE", "CONTABIL_AJUSTE_NIIF"};
const Procedimientos kEnsamble{15, "CONTABIL_ENSAMBLE", "CONTABIL_ENSAMBLE_NIIF"};
const Procedimientos kDesensamble{16, "CONTABIL_DESENSAMBLE", "CONTABIL_DESENSAMBLE_NIIF"};
const Procedimientos kProduccion{19, "CONTABIL_PRODUCCION", "CONTABIL_PRODUCCION_NIIF"};
const Procedimientos kProduccionEnt{20, "CONTABIL_PRODUCCION_ENT", "CONTABIL_PRODENT_NIIF"};
// The null third value stands for the absent NIIF procedure, so code that reads a descriptor has
// to test it before use.
const Procedimientos kPlanproduccion{27, "CONTABIL_PLAN_PRODUCCION", nullptr};
const Procedimientos kProduccionSal{28, "CONTABIL_PRODUCCION_SAL", "CONTABIL_PRODSAL_NIIF"};
const Procedimientos kProduccionDev{29, "CONTABIL_PRODUCCION_DEV", "CONTABIL_PRODDEV_NIIF"};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_INVENTARIO", "ININ_ID", "ININ_NOMBRE", nullptr};

} // namespace

// The registry receives the address of each id field under its text name. A new id field needs an
// entry here as well, and must be declared before registros_ so that it is already constructed.
TfdmInv::TfdmInv(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("TfdmInv"), {
          {"id_cambio_costo", &id_cambio_costo},
          {"id_entrada", &id_entrada},
          {"id_salida", &id_salida},
          {"id_traslado", &id_traslado},
          {"id_ajuste", &id_ajuste},
          {"id_ensamble", &id_ensamble},
          {"id_desensamble", &id_desensamble},
          {"id_reserva", &id_reserva},
          {"id_orden_inventario", &id_orden_inventario},
          {"id_orden_produccion", &id_orden_produccion},
          {"id_produccion_entrada", &id_produccion_entrada},
          {"id_plan_produccion", &id_plan_produccion},
          {"id_produccion_salida", &id_produccion_salida},
          {"id_produccion_devolucion", &id_produccion_devolucion}
      }) {
    setObjectName(QStringLiteral("fdmInv"));
    // The connections are taken once, here. If Tfdm doesn't exist yet, both pointers stay null and
    // the datasets are created without a database, so Tfdm has to come first.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    fb::Database* replica = fdm ? &fdm->ConReplica : nullptr;
    auto datos = [&](const char* nombre, const char* sql, fb::Database* base) {
        return new ds::ClientDataset(this, L(nombre), base, L(sql));
    };
    // A header by :ID and its lines nested by the header's id.
    auto documento = [&](ds::ClientDataset*& cabeza, ds::ClientDataset*& lineas, const char* nc, const char* nl,
                         const char* tabla, const char* tabla_lineas, const char* clave, fb::Database* base) {
        // The dataset pointers come in by reference because this assigns the module's own fields.
        // For TEntrada the header reads "SELECT * FROM ENTRADAS WHERE ENTR_ID = :ID".
        cabeza = datos(nc, "", base);
        cabeza->setCommandText(L("SELECT * FROM ") + L(tabla) + L(" WHERE ") + L(clave) + L(" = :ID"));
        lineas = datos(nl, "", base);
        // The parameter carries the key column's name, as in "ENTRADAS_DETALLE WHERE ENTR_ID =
        // :ENTR_ID", so it matches the header field named in setMaster. The key column must
        // therefore have the same name in both tables.
        lineas->setCommandText(L("SELECT * FROM ") + L(tabla_lineas) + L(" WHERE ") + L(clave) + L(" = :") + L(clave));
        lineas->setMaster(cabeza, L(clave));
    };
    documento(TEntrada, TEntdetalle, "TEntrada", "TEntdetalle", "ENTRADAS", "ENTRADAS_DETALLE", "ENTR_ID", bd);
    documento(TSalidas, TSaldetalle, "TSalidas", "TSaldetalle", "SALIDAS", "SALIDAS_DETALLE", "SALI_ID", bd);
    documento(TTransfer, TTrandetalle, "TTransfer", "TTrandetalle", "TRASFERENCIAS", "TRASFERENCIAS_DETALLE", "TRAN_ID", bd);
    documento(TAjuste, TAjusdetalle, "TAjuste", "TAjusdetalle", "AJUSTES", "AJUSTES_DETALLE", "AJUS_ID", bd);
    documento(TEnsamble, TEnsdetalle, "TEnsamble", "TEnsdetalle", "ENSAMBLES", "ENSAMBLES_DETALLE", "ENSA_ID", bd);
    documento(TDesensamble, TDesedetalle, "TDesensamble", "TDesedetalle", "DESENSAMBLES", "DESENSAMBLES_DETALLE",
              "DESE_ID", bd);
    documento(TReserva, TResdetalle, "TReserva", "TResdetalle", "RESERVAS", "RESERVAS_DETALLE", "RESE_ID", bd);
    documento(TOrdenes, TOrddetalle, "TOrdenes", "TOrddetalle", "ORDENES_INVENTARIO", "ORDENINVENTARIO_DETALLE",
              "ORIN_ID", bd);
    documento(TPlanprod, TPlanprodet, "TPlanprod", "TPlanprodet", "PLAN_PRODUCCION", "PLAN_PRODUCCION_DET", "PLPR_ID", bd);
    // A second line set under the same plan. The helper above makes one header with one line set,
    // so this one is linked by hand, after TPlanprod exists.
    TPlanprodcons = datos("TPlanprodcons", "SELECT * FROM PLAN_PRODUCCION_CONS WHERE PLPR_ID = :PLPR_ID", bd);
    TPlanprodcons->setMaster(TPlanprod, L("PLPR_ID"));
    // The three masters have no WHERE clause, so opening one selects its whole table.
    TMaquinas = datos("TMaquinas", "SELECT * FROM ENSAMBLE_MAQUINA", bd);
    TOperario = datos("TOperario", "SELECT * FROM ENSAMBLE_OPERARIO", bd);
    TTurno = datos("TTurno", "SELECT * FROM ENSAMBLE_TURNO", bd);
    // Same tables and key as TAjuste, but over the replica connection. The id procedure below uses
    // that connection too, so both work on the same database.
    documento(TAjusterep, TAjusdetrep, "TAjusterep", "TAjusdetrep", "AJUSTES", "AJUSTES_DETALLE", "AJUS_ID", replica);
    SIdAjrepl = new ds::StoredProc(this, QStringLiteral("SIdAjrepl"));
    SIdAjrepl->setDatabase(replica);
    SIdAjrepl->setProcedureName(QStringLiteral("CAMBIE_ID_AJUSTEINV"));
    // These four start with an empty statement, so one must be set before they can be opened.
    QImprdet = datos("QImprdet", "", bd);
    CContainv = datos("CContainv", "", bd);
    CInterfaces = datos("CInterfaces", "", bd);
    CValfecha = datos("CValfecha", "", bd);
}

// Members are destroyed in reverse order of declaration: instancia_ goes first, then registros_,
// then the id strings. The registry is thus gone before the fields whose addresses it was given.
TfdmInv::~TfdmInv() = default;

// The posting methods differ only in the descriptor they pass; this one sends number 11 with the
// two ENTRADA procedures. A new document type needs its own descriptor and a method of this shape.
int TfdmInv::contabilice_entrada(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kEntrada, id, interfaz, fecha);
}
int TfdmInv::contabilice_cambcosto(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kCambcosto, id, interfaz, fecha);
}
int TfdmInv::contabilice_salida(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kSalida, id, interfaz, fecha);
}
int TfdmInv::contabilice_traslado(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kTraslado, id, interfaz, fecha);
}
int TfdmInv::contabilice_ajuste(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kAjuste, id, interfaz, fecha);
}
int TfdmInv::contabilice_ensamble(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kEnsamble, id, interfaz, fecha);
}
int TfdmInv::contabilice_desensamble(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kDesensamble, id, interfaz, fecha);
}
int TfdmInv::contabilice_produccion(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kProduccion, id, interfaz, fecha);
}
int TfdmInv::contabilice_produccionEnt(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kProduccionEnt, id, interfaz, fecha);
}
int TfdmInv::contabilice_planproduccion(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kPlanproduccion, id, interfaz, fecha);
}
int TfdmInv::contabilice_produccionSal(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kProduccionSal, id, interfaz, fecha);
}
int TfdmInv::contabilice_produccionDev(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContainv, kProduccionDev, id, interfaz, fecha);
}

// Works on CInterfaces rather than CContainv, so choosing an interface leaves the posting dataset
// untouched.
int TfdmInv::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}

// The field is passed by modifiable reference because its date can change. With today, the lock
// and the document all on 10 March, it becomes 11 March and the answer is true; a document of 9
// March is refused. Callers should read the date again after a true answer.
bool TfdmInv::valide_fecha_inv(ds::Field& fecha, int tipo, const QString& prefijo) {
    return cierre_sucursal::valide(*CValfecha, cierre_sucursal::kInventario, fecha, tipo, prefijo);
}
