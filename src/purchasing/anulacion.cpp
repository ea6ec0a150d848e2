/*
 * Annuls a live purchase document or deletes an annulled one, driven by a Clase that holds the
 * table, columns, wording and hooks of its kind. The factories at the end fill in a Clase; anule
 * takes it with the selected document, asks every question, then opens the write transaction and
 * hands it to escriba. The use test runs twice for an annulment, once to tell the user early and
 * once under the lock, where its answer is binding. Throughout, an empty text from a use test
 * means the document is unused.
 */
#include "purchasing/anulacion.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "purchasing/copia_existencias.h"
#include "shell/en_curso.h"
#include "shell/fdm.h"
#include "shell/principal.h"

namespace anulacion {

namespace {

// The prefix and number of document `id` of type `tipo` written together, read in `tr`.
QString numero_en(fb::Transaction& tr, int tipo, int id) {
    return tr.database()
        .scalar(tr, L("select first 1 prefijo || numero from documento_compra(?, ?)"), {tipo, id})
        .toString();
}

// The first live return (saved, not annulled) against invoice (21) or delivery (22) id, as
// its type's long name and number; empty when none.
QString devolucion_viva(fb::Transaction& tr, int tipo, int id) {
    // The returns table is searched through its invoice or its delivery column, so for other
    // types, such as an order (23), the answer is empty.
    if (tipo != 21 && tipo != 22) return {};
    // A column name cannot be a bound parameter, so one of two fixed names is put into the text. A
    // null annulled flag counts as live, through the coalesce.
    fb::Statement q(tr.database(),
                    QStringLiteral("select first 1 d.dvco_id, t.tido_nomlargo from devoluciones_compras d "
                                   "join tipo_documento t on t.tido_cod = 24 "
                                   "where d.%1 = ? and d.dvco_id > 0 and coalesce(d.dvco_anulado, 'N') <> 'S' "
                                   "order by d.dvco_id")
                        .arg(tipo == 21 ? QStringLiteral("dvco_factid") : QStringLiteral("dvco_remid")));
    q.bind(0, id);
    q.execute(tr);
    if (!q.next()) return {};
    // The row is kept in f before the cursor closes, since it is still read afterwards, when
    // numero_en runs its own query in the same transaction.
    const auto f = q.row();
    q.close();
    return f[1].toString() + u' ' + numero_en(tr, 24, int(f[0].toInt()));
}

// What took from the document, as committed when `tr` reads it: the long name of the
// first type that took a quantity from it, else its first live return; empty when nothing
// did.
QString uso(fb::Transaction& tr, int tipo, int id) {
    // A row with a crossed quantity of zero or null does not count as use. This path yields just
    // the type's name, while the fallback to devolucion_viva adds the return's number.
    fb::Statement q(tr.database(), L("select first 1 t.tido_nomlargo from consolidado_faltantes c "
                                     "join tipo_documento t on t.tido_cod = c.cofa_tipodes "
                                     "where c.cofa_tipoori = ? and c.cofa_idori = ? and c.cofa_cantcr <> 0"));
    q.bind(0, tipo);
    q.bind(1, id);
    q.execute(tr);
    if (!q.next()) return devolucion_viva(tr, tipo, id);
    const QString nombre = q.row()[0].toString();
    q.close();
    // A using type with a blank name must not come back as an empty text, or the document would
    // pass as unused; "?" keeps the refusal.
    return nombre.isEmpty() ? QStringLiteral("?") : nombre;
}

// prueba_uso is looked at first: when it is false, even a kind with its own usado is reported
// unused.
QString usado(fb::Transaction& tr, const Clase& c, int id) {
    if (!c.prueba_uso) return {};
    return c.usado ? c.usado(tr, id) : uso(tr, c.tipo, id);
}

// The annulment's question before the prefix and number ("Esta seguro de anular la
// FACTURA ").
QString pregunta_anular(const Clase& c) {
    return c.pregunta_anular.isEmpty() ? L("Esta seguro de anular la ") + c.sustantivo : c.pregunta_anular;
}

// The document as that question names it, before its prefix and number ("la FACTURA ",
// "el rutero "); "el documento " for a question worded otherwise.
QString nombrado(const Clase& c) {
    // Cuts the opening off the question: "Esta seguro de anular la FACTURA " leaves "la FACTURA ".
    // The opening has to match the wording in pregunta_anular letter for letter, or the messages
    // fall back to "el documento ".
    const QString pregunta = pregunta_anular(c);
    const QString inicio = L("Esta seguro de anular ");
    return pregunta.startsWith(inicio) ? pregunta.mid(inicio.size()) : L("el documento ");
}

// An empty result means the kind has no message to show; the callers still refuse the document.
QString rechazo_uso(const Clase& c, const QString& usado) {
    if (c.sustantivo_uso.isEmpty()) return {};
    return L("No se puede anular la ") + c.sustantivo_uso + L(" ya que fue utilizada en: ") + usado;
}

} // namespace

Escritura escriba(fb::Transaction& tr, const Clase& c, const Documento& d, Hecho hecho, const QString& usuario,
                  const std::vector<Sentencia>& extra, const QString& razon, const fb::Value& motivo) {
    fb::Database& db = tr.database();
    // The lock first: whoever else writes the document, or saves taking from it, goes
    // before this or after it, never across. Table and column names come from the kind,
    // never from input.
    db.exec(tr, L("execute procedure bloquee_documento(?, ?)"), {c.tipo, d.id});
    // The coalesce turns a null flag into "N", so a null result can only mean that the row is
    // gone.
    const fb::Value anulado =
        db.scalar(tr, QStringLiteral("select coalesce(%1, 'N') from %2 where %3 = ?").arg(c.campo_anulado, c.tabla, c.campo_id),
                  {d.id});
    const QString documento = d.prefijo + d.numero;
    if (anulado.isNull()) return {false, L("Otro usuario ya eliminó ") + nombrado(c) + documento + u'.'};
    if (hecho == Hecho::Anulado) {
        if (anulado.toString() != QLatin1String("N"))
            return {false, L("Otro usuario ya anuló ") + nombrado(c) + documento + u'.'};
        // The use test guards the annulment alone; a deletion goes on without it.
        const QString u = usado(tr, c, d.id);
        // The refusal text may be empty here, so callers must go by hecha and not by the text.
        if (!u.isEmpty()) return {false, rechazo_uso(c, u)};
        db.exec(tr, QStringLiteral("update %1 set %2 = 'S', %3 = ? where %4 = ?")
                        .arg(c.tabla, c.campo_anulado, c.campo_usuario, c.campo_id),
                {usuario, d.id});
    } else {
        db.exec(tr, QStringLiteral("delete from %1 where %2 = ?").arg(c.tabla, c.campo_id), {d.id});
    }
    // These run after the main write in the same transaction, so they are kept or undone together
    // with it.
    for (const Sentencia& s : extra) db.exec(tr, s.sql, s.valores);
    // The audit row is found by type, id and this letter, so the reason can be stored only after
    // the update or delete that gave rise to it.
    const QString oper = hecho == Hecho::Eliminado ? QStringLiteral("D") : QStringLiteral("A");
    if (!motivo.isNull())
        db.exec(tr, L("update auditoria set audi_razon = ?, audi_motivo = ? where tido_cod = ? and audi_iddoc = ? "
                      "and audi_oper = ?"),
                {razon, motivo, c.tipo, d.id, oper});
    else if (!razon.isEmpty())
        db.exec(tr, L("update auditoria set audi_razon = ? where tido_cod = ? and audi_iddoc = ? and audi_oper = ?"),
                {razon, c.tipo, d.id, oper});
    return {true, {}};
}

// Nada covers every outcome in which nothing was written: no document, a No, a missing right, a
// refusal. The questions all come before the write transaction, so no lock is held while the user
// thinks.
Hecho anule(const Clase& c, const Documento& d, const QString& razon, QWidget* ventana, const fb::Value& motivo) {
    if (d.id <= 0) return Hecho::Nada;
    const QString documento = d.prefijo + d.numero;
    std::vector<Sentencia> extra;
    Hecho hecho;
    // The flag of the search row picks the branch: "N" leads to annulment, anything else, an empty
    // flag included, to deletion.
    if (d.anulado != QLatin1String("N")) {
        if (!fprincipal || !fprincipal->administrador) return Hecho::Nada;
        const QString& sustantivo = c.sustantivo_eliminar.isEmpty() ? c.sustantivo : c.sustantivo_eliminar;
        const QString pregunta =
            c.pregunta_eliminar.isEmpty() ? L("Esta seguro de eliminar completamente la ") + sustantivo : c.pregunta_eliminar;
        if (!kit::dialogs::askDestructive(pregunta + documento + u'?', ventana))
            return Hecho::Nada;
        hecho = Hecho::Eliminado;
    } else {
        if (!kit::dialogs::askDestructive(pregunta_anular(c) + documento + u'?', ventana)) return Hecho::Nada;
        // Told before the kind's questions; read again under the lock below.
        QString u;
        {
            // The block ends this reading transaction before a message is shown, so it does not
            // stay open behind the dialog.
            fb::Transaction lectura(fdm->Velmora);
            u = usado(lectura, c, d.id);
        }
        if (!u.isEmpty()) {
            const QString rechazo = rechazo_uso(c, u);
            if (!rechazo.isEmpty()) kit::dialogs::information(rechazo, ventana);
            return Hecho::Nada;
        }
        // The hook adds its statements to extra, which escriba runs later; when it answers false
        // they are dropped with everything else.
        if (c.verifique && !c.verifique(d.id, extra, ventana)) return Hecho::Nada;
        hecho = Hecho::Anulado;
    }
    // A lost lock race or a refusal of the database is told in Spanish by the error sink,
    // naming this document; nothing is kept.
    const en_curso::Operacion operacion((hecho == Hecho::Eliminado ? L("eliminar ") : L("anular ")) + nombrado(c) + documento);
    fb::Transaction tr(fdm->Velmora);
    const Escritura e = escriba(tr, c, d, hecho, fdm->usuario, extra, razon, motivo);
    // The rollback precedes the message, so other users do not wait on the lock until the dialog
    // is closed.
    if (!e.hecha) {
        tr.rollback();
        if (!e.rechazo.isEmpty()) kit::dialogs::information(e.rechazo, ventana);
        return Hecho::Nada;
    }
    tr.commit();
    // Reached only once the commit has gone through, so a failed annulment leaves the copy alone.
    // A deletion does not call it.
    if (hecho == Hecho::Anulado && c.anule_copia) c.anule_copia(d.id);
    return hecho;
}

// The result is true whatever the user answers: a No leaves the voucher in force and the invoice
// is annulled all the same.
bool oferta_egreso(int id, std::vector<Sentencia>& extra, QWidget* ventana) {
    // The distinct matters: a voucher with two lines for this invoice would otherwise give two
    // rows, and the question below would be skipped. The type filter keeps out lines whose id
    // belongs to another kind of document.
    fb::Statement q(fdm->Velmora, L("select distinct e.egre_id, e.pref_pre, e.egre_numero from egresos e "
                                    "join egresos_detalle d on d.egre_id = e.egre_id "
                                    "where e.egre_anulado = 'N' and d.egde_tipodoc = 21 and d.egde_iddoc = ?"));
    q.bind(0, id);
    q.execute();
    std::vector<std::vector<fb::Value>> egresos;
    while (q.next()) egresos.push_back(q.row());
    // With none or several vouchers nothing is asked and nothing is added.
    if (egresos.size() == 1 &&
        kit::dialogs::askDestructive(L("La factura ya fue cancelada con el egreso ") + egresos[0][1].toString() +
                                         egresos[0][2].toString() + L(". Desea anular el egreso?"),
                                     ventana))
        extra.push_back({L("update egresos set egre_anulado = 'S' where egre_id = ?"), {egresos[0][0]}});
    return true;
}

Clase factura_compra(bool replica) {
    Clase c;
    c.tipo = 21;
    c.tabla = QStringLiteral("FACTURAS_COMPRA");
    c.campo_id = QStringLiteral("FACO_ID");
    c.campo_anulado = QStringLiteral("FACO_ANULADO");
    c.campo_usuario = QStringLiteral("FACO_USUARIO");
    // This noun ends in a space because prefix and number follow directly, as in "FACTURA " + "FC"
    // + "000123"; sustantivo_uso has none, since the refusal text brings its own.
    c.sustantivo = QStringLiteral("FACTURA ");
    c.sustantivo_uso = QStringLiteral("factura");
    c.verifique = oferta_egreso;
    if (replica) c.anule_copia = [](int id) { copia_existencias::anule_entrada_factura(id); };
    return c;
}

// Without a sustantivo_uso, a used order is refused with no message. The general test in uso
// applies, as no usado is set.
Clase orden_compra() {
    Clase c;
    c.tipo = 23;
    c.tabla = QStringLiteral("ORDENES_COMPRA");
    c.campo_id = QStringLiteral("ORDC_ID");
    c.campo_anulado = QStringLiteral("ORDC_ANULADO");
    c.campo_usuario = QStringLiteral("ORDC_USUARIO");
    c.sustantivo = QStringLiteral("orden de compra ");
    return c;
}

// Its use test is the general one, which for type 22 also finds live returns made against the
// delivery.
Clase remision_proveedor(bool replica) {
    Clase c;
    c.tipo = 22;
    c.tabla = QStringLiteral("REMISION_PROVEEDOR");
    c.campo_id = QStringLiteral("REPR_ID");
    c.campo_anulado = QStringLiteral("REPR_ANULADO");
    c.campo_usuario = QStringLiteral("REPR_USUARIO");
    c.sustantivo = L("remisión ");
    c.sustantivo_uso = L("remisión");
    if (replica) c.anule_copia = [](int id) { copia_existencias::anule_entrada_remision(id); };
    return c;
}

Clase devolucion_compra(bool replica) {
    Clase c;
    c.tipo = 24;
    c.tabla = QStringLiteral("DEVOLUCIONES_COMPRAS");
    c.campo_id = QStringLiteral("DVCO_ID");
    c.campo_anulado = QStringLiteral("DVCO_ANULADO");
    c.campo_usuario = QStringLiteral("DVCO_USUARIO");
    c.sustantivo = L("devolución ");
    c.sustantivo_eliminar = QStringLiteral("DEVOLUCION ");
    c.sustantivo_uso = L("devolución");
    // Takes the place of uso for returns: what counts is the mark cofa_ok, not the crossed
    // quantity. The text ends up in the refusal after "fue utilizada en: ".
    c.usado = [](fb::Transaction& tr, int id) -> QString {
        fb::Statement q(tr.database(),
                        L("select first 1 c.cofa_tipodes, c.cofa_iddes, t.tido_nomlargo "
                          "from consolidado_faltantes c join tipo_documento t on t.tido_cod = c.cofa_tipodes "
                          "where c.cofa_tipoori = 24 and c.cofa_idori = ? and c.cofa_ok = 'S'"));
        q.bind(0, id);
        q.execute(tr);
        if (!q.next()) return {};
        const auto f = q.row();
        q.close();
        return f[2].toString() + u' ' + fdm->num_documento(int(f[0].toInt()), int(f[1].toInt()));
    };
    if (replica) c.anule_copia = [](int id) { copia_existencias::anule_salida_devolucion(id); };
    return c;
}

// The caller's question should end in a space, since prefix and number are joined to it, and start
// with "Esta seguro de anular " if later messages are to name the document. The deletion question
// still uses sustantivo.
Clase revision_precios(const QString& pregunta) {
    Clase c;
    c.tipo = 39;
    c.tabla = QStringLiteral("REVISION_PRECIOS");
    c.campo_id = QStringLiteral("RVPR_ID");
    c.campo_anulado = QStringLiteral("RVPR_ANULADO");
    c.campo_usuario = QStringLiteral("RVPR_USUARIO");
    c.sustantivo = L("Revisión ");
    c.pregunta_anular = pregunta;
    c.prueba_uso = false;
    return c;
}

Clase entrega_muestras() {
    Clase c;
    c.tipo = 48;
    c.tabla = QStringLiteral("ENTREGA_MUESTRAS");
    c.campo_id = QStringLiteral("ENMU_ID");
    c.campo_anulado = QStringLiteral("ENMU_ANULADO");
    c.campo_usuario = QStringLiteral("ENMU_USUARIO");
    c.sustantivo = QStringLiteral("Entrega ");
    // Set only to change the capital: the annulment asks about "Entrega ", the deletion about
    // "entrega ".
    c.sustantivo_eliminar = QStringLiteral("entrega ");
    c.prueba_uso = false;
    return c;
}

// The use test stays on for quotations, but type 25 has no returns to search, so only
// consolidado_faltantes can show a use.
Clase cotizacion() {
    Clase c;
    c.tipo = 25;
    c.tabla = QStringLiteral("COTIZACION_PROVEEDOR");
    c.campo_id = QStringLiteral("COPR_ID");
    c.campo_anulado = QStringLiteral("COPR_ANULADO");
    c.campo_usuario = QStringLiteral("COPR_USUARIO");
    c.sustantivo = QString::fromUtf8("Cotización ");
    c.sustantivo_eliminar = QStringLiteral("COTIZACION ");
    return c;
}

} // namespace anulacion
