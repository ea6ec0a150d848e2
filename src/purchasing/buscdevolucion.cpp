/*
 * Sets up the purchase return search in two variants that share one class. The public constructors
 * differ only in the Variante they pass to the protected one, which picks the query and decides
 * whether annulling also reaches the replicated copy. That decision is kept in replica_ and handed
 * to the annulment each time F3 is used.
 */
#include "purchasing/buscdevolucion.h"

#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "purchasing/fdmcmp.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfbuscdevolucionc)
VELMORA_REGISTRE_VENTANA(Tfbuscdevolucion)

namespace {
// The returns of the user's branch's own series only (every return without a branch).
const char* const kDevolucionesSucursal =
    "select d.dvco_id, d.pref_pre, d.dvco_numero, d.dvco_fecha, t.terc_nom, d.bode_cod, d.dvco_ivamonto, d.dvco_total, "
    "d.dvco_aprobado, d.dvco_anulado "
    "from devoluciones_compras d left join terceros t on t.terc_nit = d.terc_nit "
    "where cast(:SUCURSAL as integer) = 0 or exists (select 1 from prefijos p where p.tido_cod = 24 "
    "and p.pref_pre = d.pref_pre and p.sucu_id = :SUCURSAL)";
} // namespace

Tfbuscdevolucionc::Tfbuscdevolucionc(QWidget* parent) : Tfbuscdevolucionc(parent, Variante{}) {}

// The flags are, in order, sucursal_propia and replica_inmediata; the base window leaves both
// false.
Tfbuscdevolucion::Tfbuscdevolucion(QWidget* parent) : Tfbuscdevolucionc(parent, Variante{true, true}) {}

Tfbuscdevolucionc::Tfbuscdevolucionc(QWidget* parent, Variante v)
    : TMarcoBuscaCompra(parent, QStringLiteral("Fbuscdevolucionc"), L("Búsqueda de devoluciones en compras"), 24) {
    // The setting must be exactly "SI" once trimmed, so "si" counts as no. The immediate mode
    // matters only when the variant asks for it: with "SI" and a mode that is not immediate,
    // Tfbuscdevolucionc gets true and Tfbuscdevolucion gets false.
    replica_ = fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"),
                                  L("REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS"))
                       .trimmed() == QLatin1String("SI") &&
               (!v.replica_inmediata || replicacion::modo_inmediato());
    campo_id = QStringLiteral("DVCO_ID");
    campo_numero = QStringLiteral("DVCO_NUMERO");
    campo_fecha = QStringLiteral("DVCO_FECHA");
    campo_anulado = QStringLiteral("DVCO_ANULADO");

    panel_busqueda({{"RBNumero", "Númer&o", "dvco_numero"},
                    {"RBFecha", "Fec&ha", "dvco_fecha"},
                    {"RBProveedor", "Prov&eedor", "terc_nom"}},
                   2);
    RBNumero = barra.opciones[0];
    RBFecha = barra.opciones[1];
    RBProveedor = barra.opciones[2];

    // Both queries must supply the fields named in the columns below. In the branch query,
    // SUCURSAL 0 makes the first condition true and lists every return; SUCURSAL 3 keeps a return
    // only if its prefix has a type 24 row in prefijos with sucu_id 3.
    lista(v.sucursal_propia ? L(kDevolucionesSucursal) : fdmcmp->QBuscdev->commandText(), QStringLiteral("devcompras"));
    DBGridEh1->addColumn(QStringLiteral("PREF_PRE"), L("Pref."), 40);
    DBGridEh1->addColumn(QStringLiteral("DVCO_NUMERO"), L("Número"), 55);
    DBGridEh1->addColumn(QStringLiteral("DVCO_FECHA"), L("Fecha"), 70);
    DBGridEh1->addColumn(QStringLiteral("TERC_NOM"), L("Proveedor"), 240);
    DBGridEh1->addColumn(QStringLiteral("BODE_COD"), L("Bod."), 30);
    DBGridEh1->addColumn(QStringLiteral("DVCO_IVAMONTO"), L("I.V.A."), 80).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("DVCO_TOTAL"), L("Total"), 90).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(QStringLiteral("DVCO_APROBADO"), L("OK"), 30).setCheckBox();
    DBGridEh1->addColumn(QStringLiteral("DVCO_ANULADO"), L("Anul."), 34).setCheckBox();
    panel_razon();
    modo_consulta(QStringLiteral("Tfconsdevolcomp"), campos_id::campo(L("Tfdmfact.id_devolucion")), campo_id);

    BConsultar = boton(L("F4: Consultar"), QStringLiteral("BConsultar"), [this] {
        if (id_actual() > 0) consulte();
    }, Qt::Key_F4);
    // replica_ was fixed when the window was built, so a setting changed later takes effect only
    // in a new window.
    BAnular = boton(L("F3: Anular"), QStringLiteral("BAnular"), [this] {
        if (permitido(L("COMPRAS"), 42)) anule(anulacion::devolucion_compra(replica_));
    }, Qt::Key_F3);
    // Approval by its button only: F2 does nothing here.
    BAprobar = boton(L("F2:Aprobar"), QStringLiteral("BAprobar"), [this] { apruebe(); });
    // No key is passed here, so F7 is only part of the caption as far as this call goes.
    BAbonos = boton(L("F7: Abonos"), QStringLiteral("BAbonos"), [this] { abra_documento(L("Tfabonosprv")); });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { abra_documento(L("Tfnotasdoc")); }, Qt::Key_F12);
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    abra({}, {criterios}, [this] { busque_en(Orden::Activacion); });
}

// The list is reactivated only when hecho reports true for the approval.
void Tfbuscdevolucionc::apruebe() {
    if (hecho(acciones_busqueda::apruebe_devolucion(documento(), actual(QStringLiteral("DVCO_APROBADO")), this)))
        reactive();
}
