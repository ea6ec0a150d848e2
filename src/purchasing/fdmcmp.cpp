/*
 * Sets up the datasets and stored procedures of purchasing once, in the constructor, and routes
 * the choice of interface and the posting to the shared contabilizacion functions. Those functions
 * know nothing of purchases: they get the table and column names from abre_interfaz and the
 * procedure names from the table in procedimientos, looked up by document type. Postings outside a
 * save's transaction share the dataset CContacmp, while contabilice_al_grabar works in the
 * caller's transaction. Two static hooks of Tfprincipal point into this object from construction
 * to destruction.
 */
#include "purchasing/fdmcmp.h"
#include "shell/contabilizacion.h"
#include "platform/core/literal.h"

#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <exception>

Tfdmcmp* fdmcmp = nullptr;

Tfdmcmp::Tfdmcmp(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmcmp"));
    // fdm has to exist before this module for the datasets to get a connection; without it they
    // are built with a null database.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    auto datos = [&](const char* nombre, const char* sql = "") {
        return new ds::ClientDataset(this, L(nombre), bd, L(sql));
    };
    // The link name does two jobs: it is the key column of the header and, in each statement
    // below, the parameter of the detail. With FACO_ID, the header's FACO_ID fills :FACO_ID, so
    // renaming one side alone breaks the nesting.
    auto detalle = [&](const char* nombre, const char* sql, ds::ClientDataset* maestro, const char* enlace) {
        ds::ClientDataset* d = datos(nombre, sql);
        d->setMaster(maestro, L(enlace));
        return d;
    };
    auto procedimiento = [&](const char* nombre, const char* proc) {
        auto* s = new ds::StoredProc(this, L(nombre));
        s->setDatabase(bd);
        s->setProcedureName(L(proc));
        return s;
    };

    // Headers take :ID, set by whoever opens them, while their details take the key's own name
    // from the header row. Each header is created before its detail because detalle needs the
    // pointer.
    TFactcomp = datos("TFactcomp", "SELECT * FROM FACTURAS_COMPRA WHERE FACO_ID = :ID");
    TFactcompDetalle = detalle("TFactcompDetalle", "SELECT * FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = :FACO_ID",
                               TFactcomp, "FACO_ID");
    TRemiprov = datos("TRemiprov", "SELECT * FROM REMISION_PROVEEDOR WHERE REPR_ID = :ID");
    TRemiprovdetalle = detalle("TRemiprovdetalle", "SELECT * FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = :REPR_ID",
                               TRemiprov, "REPR_ID");
    TOrdencomp = datos("TOrdencomp", "SELECT * FROM ORDENES_COMPRA WHERE ORDC_ID = :ID");
    TOrcdetalle = detalle("TOrcdetalle", "SELECT * FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = :ORDC_ID",
                          TOrdencomp, "ORDC_ID");
    TDevolcomp = datos("TDevolcomp", "SELECT * FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = :ID");
    Tdevolcompdetalle = detalle("Tdevolcompdetalle", "SELECT * FROM DEVOLUCIONES_COMPRAS_DET WHERE DVCO_ID = :DVCO_ID",
                                TDevolcomp, "DVCO_ID");
    TCotiprov = datos("TCotiprov", "SELECT * FROM COTIZACION_PROVEEDOR WHERE COPR_ID = :ID");
    TCotiprovdetalle = detalle("TCotiprovdetalle", "SELECT * FROM COTIZACIONES_PROVEEDOR_DET WHERE COPR_ID = :COPR_ID",
                               TCotiprov, "COPR_ID");

    SCambieidfactc = procedimiento("SCambieidfactc", "CAMBIE_ID_COMPRAS");
    SCambieidremic = procedimiento("SCambieidremic", "CAMBIE_ID_REMIPROV");
    SCambieidordenc = procedimiento("SCambieidordenc", "CAMBIE_ID_ORDENCOMP");
    SCambieiddevc = procedimiento("SCambieiddevc", "CAMBIE_ID_DEVOLPROV");
    SCambieidcotc = procedimiento("SCambieidcotc", "CAMBIE_ID_COTICOMP");
    SIdinterfazcmp = procedimiento("SIdinterfazcmp", "CAMBIE_ID_INTERCOMPRA");

    // Created without a statement; the posting functions below receive it as their working
    // dataset.
    CContacmp = datos("CContacmp");
    CInterfaces = datos("CInterfaces");
    // The fields are declared by hand because this dataset has no statement to take them from;
    // abre_interfaz hands it over to hold the interfaces on offer.
    CInterfaces->addField(L("ID"), ds::FieldType::Integer).setRequired();
    CInterfaces->addField(L("NOMBRE"), ds::FieldType::Text, 60);
    TIntercomp = datos("TIntercomp", "SELECT * FROM INTERFAZ_COMPRAS");
    TIntercmpctas = detalle("TIntercmpctas", "SELECT * FROM INTERFAZ_COMPRAS_CTAS WHERE INCO_ID = :INCO_ID",
                            TIntercomp, "INCO_ID");
    TIntcmpniif = detalle("TIntcmpniif", "SELECT * FROM INTERFAZ_COMPRAS_NIIF WHERE INCO_ID = :INCO_ID",
                          TIntercomp, "INCO_ID");

    // Each entry pairs the address of a member with its dataset name, and the loop stores the new
    // dataset through that address. The first entry spells out std::pair so that the type of the
    // list can be deduced; the others follow it. All start with an empty statement, and the ones
    // with a fixed base query get it below.
    for (auto [campo, nombre] : {std::pair{&QBuscfact, "QBuscfact"}, {&QBuscorden, "QBuscorden"},
                                 {&QBuscremi, "QBuscremi"}, {&QBusccoti, "QBusccoti"}, {&QBuscdev, "QBuscdev"},
                                 {&Qprovxart, "Qprovxart"}, {&QCompxart, "QCompxart"},
                                 {&QDetcompxart, "QDetcompxart"}, {&Qcmpxprov, "Qcmpxprov"},
                                 {&QDetcmpxprov, "QDetcmpxprov"}, {&QPrefinter, "QPrefinter"},
                                 {&QBuscainterfaz, "QBuscainterfaz"}, {&QPrefegre, "QPrefegre"},
                                 {&QOrdensug, "QOrdensug"}, {&QArtminimo, "QArtminimo"},
                                 {&QRetefact, "QRetefact"}})
        *campo = datos(nombre);

    // The purchase searches' base queries. QBuscfact: every purchase invoice with its
    // supplier's name; QBuscorden: every purchase order (BUSQUEDA_ORDENES_COMPRA); QBuscdev:
    // every purchase return with its supplier's name. A :SUCURSAL
    // other than 0 keeps the documents of the type's prefixes of that branch and of branch 0.
    QBuscfact->setCommandText(QStringLiteral(
        "select f.faco_id, f.pref_pre, f.faco_numero, f.faco_fecha, t.terc_nom, f.faco_anulado, f.faco_ivamonto, "
        "f.faco_total, f.faco_numprov, f.bode_cod, f.faco_aprobado, f.faco_negocio "
        "from facturas_compra f left join terceros t on t.terc_nit = f.terc_nit "
        "where cast(:SUCURSAL as integer) = 0 or exists (select 1 from prefijos p where p.tido_cod = 21 "
        "and p.pref_pre = f.pref_pre and (p.sucu_id = :SUCURSAL or p.sucu_id = 0))"));
    QBuscorden->setCommandText(QStringLiteral("select * from busqueda_ordenes_compra(:SUCURSAL)"));
    // QBuscremi: every supplier delivery, with the invoices' branch rule.
    QBuscremi->setCommandText(QStringLiteral(
        "select r.repr_id, r.pref_pre, r.repr_numero, r.repr_numprov, r.repr_fecha, t.terc_nom, r.repr_total, "
        "r.repr_ivamonto, r.repr_anulado, r.repr_aprobado, r.bode_cod, r.repr_negocio "
        "from remision_proveedor r left join terceros t on t.terc_nit = r.terc_nit "
        "where cast(:SUCURSAL as integer) = 0 or exists (select 1 from prefijos p where p.tido_cod = 22 "
        "and p.pref_pre = r.pref_pre and (p.sucu_id = :SUCURSAL or p.sucu_id = 0))"));
    // The type code in the subquery matters because a prefix counts only as registered for
    // returns. With :SUCURSAL = 3, a return passes if its prefix is listed under type 24 for
    // branch 3 or 0; one listed only for branch 2 is left out. With 0 the first condition is
    // already true and prefixes play no part.
    QBuscdev->setCommandText(QStringLiteral(
        "select d.dvco_id, d.pref_pre, d.dvco_numero, d.dvco_fecha, t.terc_nom, d.bode_cod, d.dvco_ivamonto, "
        "d.dvco_total, d.dvco_aprobado, d.dvco_anulado "
        "from devoluciones_compras d left join terceros t on t.terc_nit = d.terc_nit "
        "where cast(:SUCURSAL as integer) = 0 or exists (select 1 from prefijos p where p.tido_cod = 24 "
        "and p.pref_pre = d.pref_pre and (p.sucu_id = :SUCURSAL or p.sucu_id = 0))"));
    // QBusccoti: every supplier quotation with its supplier's name, by branch as QBuscfact.
    QBusccoti->setCommandText(QStringLiteral(
        "select c.copr_id, c.pref_pre, c.copr_numero, c.copr_fecha, t.terc_nom, c.copr_total, c.copr_ivamonto, "
        "c.copr_anulado, c.copr_negocio "
        "from cotizacion_proveedor c join terceros t on t.terc_nit = c.terc_nit "
        "where cast(:SUCURSAL as integer) = 0 or exists (select 1 from prefijos p where p.tido_cod = 25 "
        "and p.pref_pre = c.pref_pre and (p.sucu_id = :SUCURSAL or p.sucu_id = 0))"));

    QUtilprov = datos("QUtilprov", "SELECT * FROM COMPRAS_ANUALES_PROVEEDOR(:NIT, :FECHA)");

    // Has neither database nor statement: it lives in memory, so its fields must be declared
    // before createDataSet runs.
    Csugerido = new ds::ClientDataset(this, QStringLiteral("Csugerido"));
    Csugerido->addField(QStringLiteral("Articulo"), ds::FieldType::Text, 15);
    Csugerido->addField(QStringLiteral("Bodega"), ds::FieldType::Text, 2);
    Csugerido->addDecimalField(QStringLiteral("Sugerido"), 8);
    Csugerido->addField(QStringLiteral("Unidad"), ds::FieldType::Text, 8);
    TCriterioprov = datos("TCriterioprov", "SELECT * FROM CRITERIOS_PROVEEDOR ORDER BY CIPR_COD");
    TProvcalifica = datos("TProvcalifica", "SELECT * FROM PROVEEDOR_CALIFICACION WHERE TERC_NIT = :NIT ORDER BY CRPR_COD");
    // TCriterioprov is created first because the lookup keeps it as its source: CRPR_COD of the
    // rating is matched to CIPR_COD and brings back CIPR_NOMBRE.
    TProvcalifica->addLookupField(QStringLiteral("Criterio"), ds::FieldType::Text, TCriterioprov, QStringLiteral("CRPR_COD"),
                                  QStringLiteral("CIPR_COD"), QStringLiteral("CIPR_NOMBRE"), 60);
    TProvcalifica->addCalcField(QStringLiteral("Pondera"), ds::FieldType::Decimal).setDecimals(4);
    TProvcalifica->addCalcField(QStringLiteral("CalifPond"), ds::FieldType::Decimal).setDecimals(4);
    TProvcalifica->onCalcFields = [](ds::ClientDataset& d) {
        // The rating is tested before the weight is read, so an unrated row costs no query.
        const ds::Field& califica = d.field(QStringLiteral("PRCA_CALIFICA"));
        if (califica.isNull()) return;
        // Read straight from the table, so the result does not depend on TCriterioprov being open
        // or up to date.
        const fb::Value peso = d.database()->scalar(
            QStringLiteral("select cipr_peso from criterios_proveedor where cipr_cod = ?"), {d.field(QStringLiteral("CRPR_COD")).value()});
        // Covers a criterion that no longer exists as well as one without a weight; neither
        // calculated field is assigned then.
        if (peso.isNull()) return;
        d.field(QStringLiteral("Pondera")) = peso.toDecimal();
        d.field(QStringLiteral("CalifPond")) = calificacion_ponderada(califica.asDecimal(), peso.toDecimal());
    };
    // The start-up creates the buffer empty.
    Tfprincipal::cree_sugerido = [this] {
        // An active buffer is closed first, so the hook can be run again and starts over without
        // the earlier lines.
        if (Csugerido->isActive())
            Csugerido->close();
        Csugerido->createDataSet();
    };
    // The owner is looked up when the hook runs, not here, as the window area may not exist yet;
    // without one the owner is null.
    Tfprincipal::contabilice_debidas = [this] { contabilice_debidas(ventanas::area() ? ventanas::area()->window() : nullptr); };
}

// A rating of 85.5 with weight 30 gives 25.65. On exact halves the last digit ends up even: 3.5 x
// 0.15 / 100 = 0.00525 becomes 0.0052, and 4.5 x 0.15 / 100 = 0.00675 becomes 0.0068. A plain
// multiply and divide could round twice and shift that digit.
Decimal Tfdmcmp::calificacion_ponderada(Decimal calificacion, Decimal peso) {
    // The rating x its weight / 100, rounded once to four decimals, halves to even.
    return Decimal::mulDiv(calificacion, peso, Decimal(100), Decimal::kScale, Decimal::Rounding::HalfEven);
}

// Both hooks captured this object, so they are emptied here; left set, a later call would reach a
// destroyed module.
Tfdmcmp::~Tfdmcmp() {
    Tfprincipal::cree_sugerido = nullptr;
    Tfprincipal::contabilice_debidas = nullptr;
}

// ---------------------------------------------------------------- interface choice

int Tfdmcmp::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    // Gives the shared chooser the purchase table, its id and name columns and the message for an
    // id of 0. Being static, it is built once, on the first call.
    static const contabilizacion::Interfaces compras{
        "INTERFAZ_COMPRAS", "INCO_ID", "INCO_NOMBRE", "La interfaz contable para este documento es incorrecta (ID=0)."};
    return contabilizacion::abre_interfaz(*CInterfaces, compras, tido, prefijo, preguntar);
}

// ---------------------------------------------------------------- posting

namespace {

// The posting procedures of each purchase document type.
const contabilizacion::Procedimientos* procedimientos(int tido) {
    // Each row starts with the document type, followed by its posting procedure and its NIIF
    // procedure. Rows 131 and 137 hold nullptr in the NIIF place, which leaves them without that
    // step.
    static const contabilizacion::Procedimientos tabla[] = {
        {21, "CONTABIL_FACTCOMP", "CONTABIL_FACTCOMP_NIIF", nullptr, true},
        {22, "CONTABIL_REMIPROV", "CONTABIL_REMIPROV_NIIF", nullptr, true},
        {24, "CONTABIL_DEVOLCOMP", "CONTABIL_DEVOLCOMP_NIIF", nullptr, true},
        {131, "CONTABIL_FACTCOMP_INT", nullptr},
        {137, "CONTABIL_CIERRE_COMP_INT", nullptr},
    };
    // The result points into the static table, so it stays valid and nobody frees it. A type
    // without a row, such as 25, gives nullptr, which callers with a variable type must test.
    for (const auto& p : tabla)
        if (p.tipo == tido) return &p;
    return nullptr;
}

} // namespace

// The lookup is dereferenced untested because 21 has a row in the table; this and the four
// functions below rely on their rows staying there.
int Tfdmcmp::contabilice_facturac(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacmp, *procedimientos(21), id, interfaz, fecha);
}

int Tfdmcmp::contabilice_remiprov(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacmp, *procedimientos(22), id, interfaz, fecha);
}

int Tfdmcmp::contabilice_devolucionc(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacmp, *procedimientos(24), id, interfaz, fecha);
}

// Same path as the supplier invoice, but row 131 names another procedure and no NIIF one.
int Tfdmcmp::contabilice_facturai(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacmp, *procedimientos(131), id, interfaz, fecha);
}

int Tfdmcmp::contabilice_cierrefaci(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContacmp, *procedimientos(137), id, interfaz, fecha);
}

// Passes the lookup function itself rather than one row, since the owed documents may be of
// different types and each needs its own procedures.
void Tfdmcmp::contabilice_debidas(QWidget* dueno) {
    contabilizacion::contabilice_debidas(*CContacmp, procedimientos, dueno);
}

void Tfdmcmp::contabilice_debida(int tido, int id, int interfaz, const QDate& fecha, QWidget* dueno) {
    // A type without procedures is passed over silently, with no message and no result.
    if (const contabilizacion::Procedimientos* p = procedimientos(tido))
        contabilizacion::contabilice_debida(*CContacmp, *p, id, interfaz, fecha, dueno);
}

// Both branches work through tr, so what they write is kept or undone together with the document.
// A type without a row is not dropped here: deba gets its data instead.
void Tfdmcmp::contabilice_al_grabar(fb::Transaction& tr, int tido, int id, int interfaz, const QDate& fecha) {
    if (const contabilizacion::Procedimientos* p = procedimientos(tido))
        contabilizacion::contabilice_al_grabar(tr, *p, id, interfaz, fecha);
    else
        contabilizacion::deba(tr, tido, id, interfaz, fecha);
}

// Unlike contabilice_al_grabar, a type without procedures stops here with 0, before CContacmp is
// touched.
int Tfdmcmp::contabilice_documento(int tido, int id, int interfaz, const QDate& fecha, QWidget* dueno) {
    const contabilizacion::Procedimientos* p = procedimientos(tido);
    if (!p) return 0;
    return contabilizacion::contabilice_y_procese(*CContacmp, *p, id, interfaz, fecha, dueno);
}
