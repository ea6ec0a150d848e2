// Document types, numbering series, number tests and document lookups.

#include "shell/fdm.h"
#include "shell/numeracion_transaccion.h"
#include "shell/registros.h"
#include "platform/core/literal.h"

#include "platform/kit/dialogs.h"

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where each document type lives. Table and column names are fixed here; every value
// (type, prefix, number, id) reaches SQL as a bound parameter.
using TipoDoc = tipos_documento::Tipo;

// A row gives the type code, table, id column, prefix column, number column and the name of the
// field that receives a found id (empty when there is none), then the flags. Types may share a
// table, as 303 and 304 do, or a field, as 21 and 31 do. The prefix column need not hold a prefix:
// 92 uses NOMI_ANO with NOMI_PERIODO. Lookups stop at the first match, so a code must appear only
// once.
constexpr TipoDoc kTipos[] = {
    {10, "CAMBIO_COSTO", "CACO_ID", "PREF_PRE", "CACO_NUMERO", "TfdmInv.id_cambio_costo", false, false, true, false},
    {11, "ENTRADAS", "ENTR_ID", "PREF_PRE", "ENTR_NUMERO", "TfdmInv.id_entrada", false, true, true, false},
    {12, "SALIDAS", "SALI_ID", "PREF_PRE", "SALI_NUMERO", "TfdmInv.id_salida", false, true, true, false},
    {13, "TRASFERENCIAS", "TRAN_ID", "PREF_PRE", "TRAN_NUMERO", "TfdmInv.id_traslado", false, true, true, false},
    {14, "AJUSTES", "AJUS_ID", "PREF_PRE", "AJUS_NUMERO", "TfdmInv.id_ajuste", false, true, true, false},
    {15, "ENSAMBLES", "ENSA_ID", "PREF_PRE", "ENSA_NUMERO", "TfdmInv.id_ensamble", false, true, true, false},
    {16, "DESENSAMBLES", "DESE_ID", "PREF_PRE", "DESE_NUMERO", "TfdmInv.id_desensamble", false, true, true, false},
    {17, "RESERVAS", "RESE_ID", "PREF_PRE", "RESE_NUMERO", "TfdmInv.id_reserva", false, false, true, false},
    {18, "ORDENES_INVENTARIO", "ORIN_ID", "PREF_PRE", "ORIN_NUMERO", "TfdmInv.id_orden_inventario", false, false, true, false},
    {19, "PRODUCCION_ORDEN", "PROR_ID", "PREF_PRE", "PROR_NUMERO", "TfdmInv.id_orden_produccion", false, false, true, false},
    {20, "PRODUCCION_ENTRADA_ENC", "PROR_ID", "PRDE_PREF", "PRDE_NUMERO", "TfdmInv.id_produccion_entrada", false, false, true, false},
    {21, "FACTURAS_COMPRA", "FACO_ID", "PREF_PRE", "FACO_NUMERO", "Tfdmfact.id_factura", true, true, true, false},
    {22, "REMISION_PROVEEDOR", "REPR_ID", "PREF_PRE", "REPR_NUMERO", "Tfdmfact.id_remision", true, true, true, false},
    {23, "ORDENES_COMPRA", "ORDC_ID", "PREF_PRE", "ORDC_NUMERO", "Tfdmfact.id_orden", true, true, true, false},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "PREF_PRE", "DVCO_NUMERO", "Tfdmfact.id_devolucion", true, true, true, false},
    {25, "COTIZACION_PROVEEDOR", "COPR_ID", "PREF_PRE", "COPR_NUMERO", "Tfdmfact.id_cotizacion", true, true, true, false},
    {27, "PLAN_PRODUCCION", "PLPR_ID", "PLPR_PREF", "PLPR_NUMERO", "TfdmInv.id_plan_produccion", false, false, true, false},
    {28, "PRODUCCION_SALIDA_ENC", "PRSA_ID", "PRSA_PREF", "PRSA_NUMERO", "TfdmInv.id_produccion_salida", false, false, true, false},
    {29, "PRODUCCION_DEVOLUCION", "PRDD_ID", "PRDD_PREF", "PRDD_NUMERO", "TfdmInv.id_produccion_devolucion", false, false, true, false},
    {31, "FACTURAS", "FACT_ID", "PREF_PRE", "FACT_NUMERO", "Tfdmfact.id_factura", true, true, true, false},
    {32, "REMISIONES_VENTA", "REVT_ID", "PREF_PRE", "REVT_NUMERO", "Tfdmfact.id_remision", true, true, true, false},
    {33, "DEVOLUCIONES_VENTAS", "DEVT_ID", "PREF_PRE", "DEVT_NUMERO", "Tfdmfact.id_devolucion", true, true, true, false},
    {34, "PEDIDOS", "PEDI_ID", "PREF_PRE", "PEDI_NUMERO", "Tfdmfact.id_orden", true, true, true, false},
    {35, "COTIZACIONES", "COTI_ID", "PREF_PRE", "COTI_NUMERO", "Tfdmfact.id_cotizacion", true, true, true, false},
    {37, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_NUMERO", "", true, false, false, false},
    {38, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_NUMERO", "", true, false, false, false},
    {39, "REVISION_PRECIOS", "RVPR_ID", "RVPR_PREF", "RVPR_NUMERO", "", true, true, true, false},
    {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "PREF_PRE", "NDCL_NUMERO", "Tfdmcar.id_nota_debito", true, true, true, false},
    {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "PREF_PRE", "NCCL_NUMERO", "Tfdmcar.id_nota_credito", true, true, true, false},
    {43, "APLICACION_CLIENTE", "APCL_ID", "PREF_PRE", "APCL_NUMERO", "Tfdmcar.id_aplicacion", true, true, true, false},
    {44, "PAGOS_CLIENTES", "PACL_ID", "PREF_PRE", "PACL_NUMERO", "Tfdmcar.id_pago", false, false, true, false},
    {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "PREF_PRE", "ANCL_NUMERO", "Tfdmcja.id_anticipo_cliente", true, true, true, false},
    {48, "ENTREGA_MUESTRAS", "ENMU_ID", "PREF_PRE", "ENMU_NUMERO", "Tfdmfact.id_entrega_muestras", true, true, true, false},
    {49, "ENTREGA_MUESTRAS", "ENMU_ID", "PREF_PRE", "ENMU_NUMERO", "", false, false, true, false},
    {50, "CAUSA_CREDITO", "CACR_ID", "CACR_PREF", "CACR_NUMERO", "Tfdmcar.id_causa_credito", false, false, true, false},
    {51, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "PREF_PRE", "NDPR_NUMERO", "Tfdmcxp.id_nota_debito", true, true, true, false},
    {52, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "PREF_PRE", "NCPR_NUMERO", "Tfdmcxp.id_nota_credito", true, true, true, false},
    {53, "APLICACION_PROVEDOR", "APPR_ID", "PREF_PRE", "APPR_NUMERO", "Tfdmcxp.id_aplicacion", true, true, true, false},
    {54, "PAGOS_PROVEEDOR", "PAPR_ID", "PREF_PRE", "PAPR_NUMERO", "Tfdmcja.id_egreso", false, false, true, false},
    {55, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "PREF_PRE", "ANPR_NUMERO", "Tfdmcja.id_anticipo_proveedor", true, true, true, false},
    {61, "RECIBOS_CAJA", "RECA_ID", "PREF_PRE", "RECA_NUMERO", "Tfdmcja.id_recibo_caja", true, true, true, false},
    {62, "EGRESOS", "EGRE_ID", "PREF_PRE", "EGRE_NUMERO", "Tfdmcja.id_egreso", false, true, true, false},
    {63, "CAMBIO_DOCUMENTOS", "CADO_ID", "PREF_PRE", "CADO_NUMERO", "Tfdmcja.id_cambio_documentos", false, false, true, false},
    {64, "CONSIGNA_TARJETAS", "COTJ_ID", "PREF_PRE", "COTJ_NUMERO", "Tfdmcja.id_consigna_tarjetas", false, true, true, false},
    {65, "RECIBO_PROVISIONAL", "RCPR_ID", "PREF_PRE", "RCPR_NUMERO", "Tfdmcja.id_recibo_provisional", false, true, true, false},
    {66, "TRASLADOS_CAJA", "TRCJ_ID", "PREF_PRE", "TRCJ_NUMERO", "Tfdmcja.id_traslado_caja", false, false, true, false},
    {67, "ARQUEO_CAJA", "ARQC_ID", "PREF_PRE", "ARQC_NUMERO", "Tfdmcja.id_arqueo_caja", false, false, true, false},
    {71, "CONSIGNA", "CONS_ID", "PRBA_PREF", "CONS_NUMERO", "", false, true, false, false},
    {74, "NOTAS_DEBITO", "NDBC_ID", "PRBA_PREF", "NDBC_NUMERO", "", false, true, false, false},
    {75, "NOTAS_CREDITO", "NCBC_ID", "PRBA_PREF", "NCBC_NUMERO", "", false, true, false, false},
    {76, "TRASLADOS", "TRAS_ID", "PRBA_PREF", "TRAS_NUMERO", "", false, true, false, false},
    {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "PRBA_PREF", "DVCH_NUMDOC", "", true, true, false, false},
    {85, "CARGA_REMESA", "CGRM_ID", "CGRM_PREF", "CGRM_NUMERO", "", false, true, true, true},
    {86, "TIQUETE_PASAJERO", "TIQP_ID", "TIQP_PREF", "TIQP_NUMERO", "", false, true, false, false},
    {87, "CARGA_REMESA", "CGRM_ID", "CGRM_PREF", "CGRM_NUMERO", "", false, true, true, true},
    {88, "PLANILLA_PASAJEROS", "PLPA_ID", "PLPA_PREF", "PLPA_NUMERO", "", false, true, false, false},
    {89, "MANIFIESTO_CARGA", "MANC_ID", "MANC_PREF", "MANC_NUMERO", "", false, true, false, false},
    {92, "NOMINA", "NOMI_ID", "NOMI_ANO", "NOMI_PERIODO", "", false, true, false, false},
    {133, "IMPORTACION", "IMPO_ID", "IMPO_PREF", "IMPO_NUMERO", "Tfdmimport.id_importacion", false, false, true, false},
    {137, "FACTURA_PROFORMA", "FAPO_ID", "PREF_PRE", "FAPO_NUMERO", "Tfdmimport.id_factura_proforma", true, true, true, false},
    {138, "GASTOS_IMPORTACION", "GAIN_ID", "GAIN_PREF", "GAIN_NUMERO", "Tfdmimport.id_gastos_importacion", true, true, true, false},
    {139, "SOLICITUD_IMPORTACION", "SLIM_ID", "PREF_PRE", "SLIM_NUMERO", "Tfdmimport.id_solicitud_importacion", true, true, true, false},
    {301, "INICIO_OPERDIA", "INOP_ID", "INOP_PREF", "INOP_NUMERO", "Tfdmfact.id_inicio_operdia", false, false, true, false},
    {303, "CIERRE_OPERDIA", "CIOP_ID", "CIOP_PREF", "CIOP_NUMERO", "Tfdmfact.id_cierre_operdia", false, false, true, false},
    {304, "CIERRE_OPERDIA", "CIOP_ID", "CIOP_PREF", "CIOP_NUMERO", "Tfdmfact.id_reabastecimiento", false, false, true, false},
};

// Types registered at run time (the tests' own document tables).
std::vector<TipoDoc>& registrados() {
    // Built on first use, so a registration made during static initialisation elsewhere already
    // finds a usable list.
    static std::vector<TipoDoc> r;
    return r;
}

// Looks in the fixed table first, then in the registered types; null when neither has the code. A
// pointer to a registered type holds only until that list changes, since the vector may move its
// elements.
const TipoDoc* busque_tipo(int tipo) {
    for (const TipoDoc& t : kTipos)
        if (t.tipo == tipo)
            return &t;
    for (const TipoDoc& t : registrados())
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}


// Every found-id field of the table but the restock one, and the advance ids.
void limpie_campos_id() {
    // Both lists are joined so that registered types get their fields cleared too. A field shared
    // by several types is simply cleared more than once.
    std::vector<TipoDoc> todos(std::begin(kTipos), std::end(kTipos));
    todos.insert(todos.end(), registrados().begin(), registrados().end());
    for (const TipoDoc& t : todos) {
        if (*t.campo == 0 || t.tipo == 304)
            continue;
        if (QString* c = campos_id::campo(L(t.campo)))
            c->clear();
    }
    // No row of kTipos names these two fields, so the loop above does not reach them.
    for (const char* extra : {"Tfdmcxp.id_anticipo", "Tfdmcar.id_anticipo"})
        if (QString* c = campos_id::campo(L(extra)))
            c->clear();
}

} // namespace

namespace tipos_documento {

// A code already present in either list is refused and the list stays as it was, which keeps
// busque_tipo unambiguous.
bool registre(const Tipo& tipo) {
    if (busque_tipo(tipo.tipo))
        return false;
    registrados().push_back(tipo);
    return true;
}

void retire(int tipo) {
    // Only registered types can be removed; the code of a fixed type, or an unknown one, changes
    // nothing.
    std::erase_if(registrados(), [tipo](const Tipo& t) { return t.tipo == tipo; });
}

// The list is copied now, and calling the returned function puts that copy back: types registered
// since then disappear and types retired since then return. It keeps its copy, so it can be called
// again.
std::function<void()> recuerde() {
    return [copia = registrados()] { registrados() = copia; };
}

bool conocido(int tipo) {
    return busque_tipo(tipo) != nullptr;
}

} // namespace tipos_documento

// Makes sure the type has an active series '0000'. A new one is not automatic and starts at
// 000001; an existing one only gets pref_activo set, keeping its current number and other
// settings. The check and the write share one transaction.
void Tfdm::registre_prefijo(int tipo) {
    fb::Transaction tr(Velmora);
    fb::Statement st(Velmora, QStringLiteral("select pref_activo from prefijos where pref_pre = '0000' and tido_cod = ?"));
    st.bind(0, tipo);
    st.execute(tr);
    const bool existe = st.next();
    if (existe)
        st.close();
    if (!existe)
        Velmora.exec(tr,
                     QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_auto, pref_actual, pref_ivainc, "
                                    "pref_activo) values (?, '0000', 'N', '000001', 'N', 'S')"),
                     {tipo});
    else
        Velmora.exec(tr, QStringLiteral("update prefijos set pref_activo = 'S' where pref_pre = '0000' and tido_cod = ?"),
                     {tipo});
    tr.commit();
}

// Six digits is the width number lookups compare with; tras_grabar repeats the same padding in
// SQL, so the two must change together.
QString Tfdm::complete_numero(const QString& numero) {
    return complete_numero_n(numero, 6);
}

// Pads with zeros on the left and never cuts: with width 6, "42" becomes "000042", "1234567" stays
// as it is and an empty text becomes "000000".
QString Tfdm::complete_numero_n(const QString& texto, int ancho) {
    if (texto.size() >= ancho)
        return texto;
    return QString(ancho - texto.size(), u'0') + texto;
}

namespace {

// Whether the number is taken in the type's table, and the id found; in `tr` when given,
// else in a transaction of its own. Throws fb::Error.
bool busque_numero(fb::Database& db, fb::Transaction* tr, const TipoDoc& t, const QString& prefijo,
                   const QString& numero, QString& id) {
    QString sql = QStringLiteral("select %1 from %2 where %3 = ? and %4 = ?")
                      .arg(L(t.id), L(t.tabla), L(t.prefijo), L(t.numero));
    // The values must stand in the order of the placeholders, since they are bound by position.
    // The number is padded first, so a typed "42" finds the stored "000042".
    std::vector<fb::Value> valores{prefijo, Tfdm::complete_numero(numero)};
    // For a table that holds several types, a number used by one of them must not count as taken
    // for another.
    if (t.filtra_tipo) {
        sql += QStringLiteral(" and tido_cod = ?");
        valores.emplace_back(t.tipo);
    }
    fb::Statement st(db, sql);
    for (size_t i = 0; i < valores.size(); ++i)
        st.bind(int(i), valores[i]);
    if (tr)
        st.execute(*tr);
    else
        st.execute();
    const bool hay = st.next();
    // A free number gives an empty id, so the caller's variable never keeps an earlier one.
    id = hay ? st.value(0).toString() : QString();
    if (hay)
        st.close();
    return hay;
}

// The number test: whether the number is taken, writing the found id into the type's
// field. Throws fb::Error (missing table, lost connection); the field then keeps its value.
bool pruebe_numero(Tfdm& m, const TipoDoc& t, const QString& prefijo, const QString& numero) {
    QString id;
    const bool hay = busque_numero(m.Velmora, nullptr, t, prefijo, numero, id);
    // A free number writes an empty id here, which also wipes the id left by an earlier test of
    // this type. A query that throws does not get this far.
    if (*t.campo)
        if (QString* c = campos_id::campo(L(t.campo)))
            *c = id;
    return hay;
}

// Null covers both an unknown code and a known type without a number test. The error has been
// reported by then, so callers only choose their own answer.
const TipoDoc* tipo_con_prueba(Tfdm& m, int tipo) {
    const TipoDoc* t = busque_tipo(tipo);
    if (!t || !t->prueba_numero) {
        m.ENoManejada(&m, ErrorConversion(
                              QStringLiteral("El tipo de documento %1 no tiene tabla de numeración conocida").arg(tipo)));
        return nullptr;
    }
    return t;
}

// Only an exact 'S' in pref_auto makes a series automatic; the series that registre_prefijo
// inserts carry 'N'.
bool serie_automatica(Tfdm& m, int tipo, const QString& prefijo) {
    return m.Velmora
               .scalar(QStringLiteral("select pref_auto from prefijos where tido_cod = ? and pref_pre = ?"), {tipo, prefijo})
               .toString() == QLatin1String("S");
}

} // namespace

// True means "do not use this number": besides a number really taken, it is the answer for an
// empty number, a type that cannot be tested and a failed query. The test also writes the found id
// into the type's field, and unlike valide_numero it does not clear the other types' fields first.
bool Tfdm::existe_numero(int tipo, const QString& prefijo, const QString& numero) {
    if (numero.isEmpty())
        return true;
    const TipoDoc* t = tipo_con_prueba(*this, tipo);
    if (!t)
        return true;   // cannot be tested: not offered as free
    try {
        return pruebe_numero(*this, *t, prefijo, numero);
    } catch (const fb::Error& e) {
        ENoManejada(this, e);
        return true;
    }
}

// True means the caller may go on: the number is empty, free, moved on to a free one, or taken and
// the user wants to consult its document, in which case the type's field, if it has one, holds the
// found id. False means the type cannot be tested, the query failed or the user declined. The
// number field is rewritten only when the number moves on.
bool Tfdm::valide_numero(int tipo, const QString& prefijo, const QString& sugerido, ds::Field& numero) {
    // Cleared before anything else: after a true answer the caller reads a found id as the
    // user's wish to consult that document, so none may survive from an earlier test.
    limpie_campos_id();
    QString n = numero.asString();
    // An empty number is accepted before the type is looked up, so it passes for unknown types as
    // well.
    if (n.isEmpty())
        return true;
    const TipoDoc* t = tipo_con_prueba(*this, tipo);
    if (!t)
        return false;
    try {
        if (!pruebe_numero(*this, *t, prefijo, n))
            return true;
        // The proposal, or any number of an automatic series (the database numbers those
        // documents as they are stored, so a number another user took meanwhile is no
        // number the user chose): moved on to the next free one, no question.
        if (n == sugerido || serie_automatica(*this, tipo, prefijo)) {
            // With 000041 taken, 000042 is tried, then 000043, until one is free. The loop ends on
            // a test that found nothing, which leaves the id field empty, so the caller does not
            // mistake the new number for a document to consult.
            do
                n = complete_numero(QString::number(n.toLongLong() + 1));
            while (pruebe_numero(*this, *t, prefijo, n));
            // Written only once a free number is known; a database error during the search leaves
            // the field as the user typed it.
            numero.setValue(n);
            return true;
        }
    } catch (const fb::Error& e) {
        ENoManejada(this, e);   // the number cannot be checked: it is not accepted
        return false;
    }
    // Reached only by a number that the user chose in a series that is not automatic. On yes, the
    // id that pruebe_numero stored stays in place for the caller.
    if (kit::dialogs::ask(QStringLiteral("Documento ") + n + QStringLiteral(" previamente registrado. Consultar?")))
        return true;
    // The user declined, so the found id is wiped; otherwise it would remain as a wish to consult
    // that document.
    limpie_campos_id();
    return false;
}

namespace {

// Prefix and number of document `id` of the type's table, read in `tr` (a transaction of
// its own when null); nullopt when there is no such row. Throws fb::Error.
std::optional<std::pair<QString, QString>> lea_prefijo_numero(fb::Database& db, fb::Transaction* tr, const TipoDoc& t,
                                                              int id) {
    // The row is found by its id alone, without the tido_cod condition busque_numero may add, so
    // types sharing a table read the same row for the same id.
    fb::Statement st(db, QStringLiteral("select %1, %2 from %3 where %4 = ?")
                             .arg(L(t.prefijo), L(t.numero), L(t.tabla), L(t.id)));
    st.bind(0, id);
    if (tr)
        st.execute(*tr);
    else
        st.execute();
    if (!st.next())
        return std::nullopt;
    // The values are copied into the pair before the statement is closed.
    std::pair<QString, QString> r{st.value(0).toString(), st.value(1).toString()};
    st.close();
    return r;
}

// The same on the company database; a failed read is reported by the error sink (nullopt).
std::optional<std::pair<QString, QString>> prefijo_numero(Tfdm& m, const TipoDoc& t, int id) {
    // The caller gets nullopt both for a missing row and for a failed read; only the failed read
    // has shown the user an error.
    try {
        return lea_prefijo_numero(m.Velmora, nullptr, t, id);
    } catch (const fb::Error& e) {
        m.ENoManejada(&m, e);
        return std::nullopt;
    }
}

// Prefix and number joined, "" for a type the lookup does not know (`conoce`: n or d) or
// no such document.
QString prefijo_y_numero(Tfdm& m, int tipo, int id, bool TipoDoc::*conoce) {
    // conoce points to the flag to check, so one body serves both lookups: num_documento passes n
    // and numero_documento passes d. Prefix "A1" and number "000042" give "A1000042", with no
    // separator.
    const TipoDoc* t = busque_tipo(tipo);
    if (!t || !(t->*conoce))
        return {};
    const auto pn = prefijo_numero(m, *t, id);
    return pn ? pn->first + pn->second : QString();
}

} // namespace

// Reads inside the caller's transaction, so it sees a document stored there but not yet committed.
// Database errors go up to the caller instead of to the error sink, unlike in Tfdm::num_documento.
QString numeracion::num_documento(fb::Transaction& tr, int tipo, int id) {
    const TipoDoc* t = busque_tipo(tipo);
    if (!t || !t->n)
        return {};
    const auto pn = lea_prefijo_numero(tr.database(), &tr, *t, id);
    return pn ? pn->first + pn->second : QString();
}

// Works on the global fdm, which must exist by now. It goes by flag d, so a type may have a number
// here and give "" in num_documento, or the reverse.
QString numeracion::numero_documento(int tipo, int id) {
    return prefijo_y_numero(*fdm, tipo, id, &TipoDoc::d);
}

// Returns the series' current number if no document holds it, and changes nothing in the series.
// Empty means that the type has no number test, that the series has no current number or that the
// number is taken. The test pads the number, but the text returned is the one stored in prefijos.
QString numeracion::actual_libre(fb::Transaction& tr, int tipo, const QString& prefijo) {
    const TipoDoc* t = busque_tipo(tipo);
    if (!t || !t->prueba_numero)
        return {};
    const QString actual =
        tr.database()
            .scalar(tr, QStringLiteral("select pref_actual from prefijos where tido_cod = ? and pref_pre = ?"), {tipo, prefijo})
            .toString();
    QString id;
    if (actual.isEmpty() || busque_numero(tr.database(), &tr, *t, prefijo, actual, id))
        return {};
    return actual;
}

// Answers in a single query what num_documento and actual_libre would answer in several: the
// stored document's joined number and the series' next number if free. nullopt says the type lacks
// flag n or the number test; a missing document or series still gives a result, with that part not
// filled in.
std::optional<numeracion::TrasGrabar> numeracion::tras_grabar(fb::Transaction& tr, int tipo, int id,
                                                              const QString& prefijo) {
    const TipoDoc* t = busque_tipo(tipo);
    if (!t || !t->n || !t->prueba_numero)
        return std::nullopt;
    // One row whatever exists: the stored document (id), the series' next number, and a
    // document already holding that number (padded as the number test pads it).
    QString sql = QStringLiteral("select d.%1, d.%2, p.pref_actual, (select first 1 x.%3 from %4 x where x.%1 = p.pref_pre "
                                 "and x.%2 = iif(char_length(p.pref_actual) >= 6, p.pref_actual, "
                                 "lpad(p.pref_actual, 6, '0'))")
                      .arg(L(t->prefijo), L(t->numero), L(t->id), L(t->tabla));
    // The iif above is needed because Firebird's LPAD also shortens: '1234567' would become
    // '123456' and match another document, whereas complete_numero keeps long numbers whole.
    std::vector<fb::Value> valores;
    if (t->filtra_tipo) {
        sql += QStringLiteral(" and x.tido_cod = ?");
        // This placeholder sits in the inner select, ahead of the three in the joins, so its value
        // has to be added first; binding goes by position.
        valores.emplace_back(t->tipo);
    }
    // RDB$DATABASE holds exactly one row and both joins are left joins, so a missing document or
    // series shows as nulls and does not lose the other half of the answer.
    sql += QStringLiteral(") from rdb$database left join %1 d on d.%2 = ? left join prefijos p on p.tido_cod = ? and "
                          "p.pref_pre = ?")
               .arg(L(t->tabla), L(t->id));
    valores.insert(valores.end(), {fb::Value(id), fb::Value(tipo), fb::Value(prefijo)});
    fb::Statement st(tr.database(), sql);
    for (size_t i = 0; i < valores.size(); ++i)
        st.bind(int(i), valores[i]);
    st.execute(tr);
    TrasGrabar r;
    if (!st.next())
        return r;
    // Both columns null is taken as no such document; if only one is null, the other still makes
    // up the number.
    if (!st.value(0).isNull() || !st.value(1).isNull())
        r.numero = st.value(0).toString() + st.value(1).toString();
    const QString actual = st.value(2).toString();
    // The number is free when the series has one and the inner select found no document holding
    // it.
    if (!actual.isEmpty() && st.value(3).isNull())
        r.libre = actual;
    st.close();
    return r;
}

// Goes by flag n and reads in a transaction of its own, so a document not yet committed elsewhere
// is not seen. A failed read is reported and gives "".
QString Tfdm::num_documento(int tipo, int id) {
    return prefijo_y_numero(*this, tipo, id, &TipoDoc::n);
}

// Both fields are filled or neither: an unknown type, a missing document or a failed read leaves
// them as they were.
void Tfdm::numero_documento(int tipo, int id, ds::Field& numero, ds::Field& prefijo) {
    const TipoDoc* t = busque_tipo(tipo);
    if (!t || !t->d)
        return;
    const auto pn = prefijo_numero(*this, *t, id);
    if (!pn)
        return;
    prefijo.setValue(pn->first);   // the prefix first: its change rule may look at the number
    numero.setValue(pn->second);
}

// Nothing is caught here, so a database error reaches the caller, unlike in the document lookups
// above.
QString Tfdm::nombre_tipo(int tipo) {
    return Velmora.scalar(QStringLiteral("select tido_nomcorto from tipo_documento where tido_cod = ?"), {tipo})
        .toString();
}

// Corrects the date in the field instead of returning a verdict, telling the user whenever it
// changes it. The lock date is checked first, and a date moved because of it is not held against
// the limit for future documents.
void Tfdm::valide_fecha(ds::Field& fecha) {
    if (fecha.isNull())
        return;
    const QString bloqueo = configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
                                          QStringLiteral("FECHA DE BLOQUEO"));
    if (bloqueo.isEmpty())
        return;
    const QDate limite = QDate::fromString(bloqueo, QStringLiteral("yyyyMMdd"));
    // Both the length and the parse must hold, so the setting has to be eight characters forming a
    // real date. Otherwise the error is reported and the document's date stays as entered.
    if (bloqueo.size() != 8 || !limite.isValid()) {
        ENoManejada(this, ErrorConversion(QStringLiteral("'%1' no es una fecha válida (aaaammdd)").arg(bloqueo)));
        return;
    }
    const QDate hoy = QDate::currentDate();
    const QDate d = fecha.asDate();
    // The lock date itself is still allowed; only earlier dates are moved.
    if (d < limite) {
        kit::dialogs::information(QStringLiteral("La compañía esta bloqueada a: ") + fecha_texto(limite));
        // Today is the replacement unless today is itself locked: with a lock at 10 March, on 15
        // March the field gets 15 March, but on 5 March it gets 10 March.
        fecha.setValue(hoy < limite ? limite : hoy);
        return;
    }
    int dias = 0;
    try {
        dias = configuracion_entero(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                    QStringLiteral("MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS"));
    } catch (const ErrorConversion& e) {
        // A setting that cannot be read as a whole number is reported, and the date is left as
        // entered.
        ENoManejada(this, e);
        return;
    }
    // The last permitted day is included: with 5 days and today 10 March, 15 March passes and 16
    // March is set back to 10 March.
    if (d > hoy.addDays(dias)) {
        kit::dialogs::information(QStringLiteral("La fecha del documento es demasiado lejana. Revise la fecha del "
                                                 "mismo y la fecha del sistema."));
        fecha.setValue(hoy);
    }
}
