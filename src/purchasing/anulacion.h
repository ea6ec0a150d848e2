#pragma once
// Annulment and deletion of a document from its search window, one protocol for every
// document kind, told by its `Clase`:
//   - a live document (annulled flag "N") is confirmed ("Esta seguro de anular la " + noun
//     + prefix and number + "?"), then the use test: a row of CONSOLIDADO_FALTANTES taking
//     from it with a crossed quantity refuses it ("No se puede anular la " + noun + " ya que
//     fue utilizada en: " + the long name of the using type; silently for a kind without
//     that message); then the kind's own check, which may ask and add statements;
//   - an annulled one is deleted, by an administrator only, after "Esta seguro de eliminar
//     completamente la " + noun + prefix and number + "?";
//   - once every question is answered, in one transaction (escriba): the document is
//     locked (BLOQUEE_DOCUMENTO, for the kinds the database knows), its state and the use
//     test read again under the lock, then the flag and user (or the deletion), the kind's
//     statements and the reason in the audit row the database wrote ("A" or "D"). A save
//     that takes from the document at the same moment either committed first (the use
//     test sees it and refuses) or waits for this commit and is refused then ("… ya fue
//     anulada por otro usuario."); a failure changes nothing;
//   - after the commit, the stock-company copy is annulled by the kind (its own journal row
//     keeps a copy out of reach pending).
// Every value is a bound parameter; the reason is stored as typed.

#include "platform/fb/firebird.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace anulacion {

struct Sentencia {
    QString sql;
    std::vector<fb::Value> valores;
};

struct Clase {
    int tipo = 0;
    QString tabla, campo_id, campo_anulado, campo_usuario;   // FACTURAS_COMPRA, FACO_ID, ...
    QString sustantivo;       // in the confirmations: "FACTURA ", "orden de compra "
    QString sustantivo_uso;   // in the use refusal: "factura"; empty: a used document is left silently
    QString sustantivo_eliminar;   // in the deletion's confirmation; empty: `sustantivo`
    // The kind's own use test, read in the given transaction: the using document as the
    // refusal names it ("" unused); unset: a row taking a crossed quantity, named by its
    // type's long name.
    std::function<QString(fb::Transaction&, int id)> usado;
    // The annulment question before the prefix and number, when a kind words it its own
    // way (empty: "Esta seguro de anular la " + sustantivo).
    QString pregunta_anular;
    // The same for the deletion's question (empty: "Esta seguro de eliminar completamente
    // la " + sustantivo_eliminar).
    QString pregunta_eliminar;
    bool prueba_uso = true;   // false: a kind no other document takes from
    // The kind's check after the use test (may ask): false stops; statements added run in
    // the annulment's transaction.
    std::function<bool(int id, std::vector<Sentencia>& extra, QWidget* ventana)> verifique;
    // The stock-company copy's annulment, after the commit.
    std::function<void(int id)> anule_copia;
};

enum class Hecho { Nada, Anulado, Eliminado };

struct Documento {
    int id = 0;
    QString prefijo, numero, anulado;
};

// The protocol for one document; `razon` (empty: none) goes into the audit row. A
// `motivo` (a MOTIVO_ANULACION id) goes there with the reason, even an empty one.
Hecho anule(const Clase& c, const Documento& d, const QString& razon, QWidget* ventana = nullptr,
            const fb::Value& motivo = {});

// What `escriba` did: written, or why not, with the refusal as the user is told it (empty
// for a kind that leaves a used document silently).
struct Escritura {
    bool hecha = false;
    QString rechazo;
};

// The annulment's (`hecho` Anulado) or deletion's (Eliminado) writes in `tr`, by `usuario`,
// without asking anything and without committing: the document locked first, then, under
// the lock, a document found annulled by another user (or gone) and, for an annulment, a
// used one are refused with nothing written; otherwise the flag and user or the deletion,
// `extra` and the reason.
Escritura escriba(fb::Transaction& tr, const Clase& c, const Documento& d, Hecho hecho, const QString& usuario,
                  const std::vector<Sentencia>& extra = {}, const QString& razon = {}, const fb::Value& motivo = {});

// The purchase invoice's check: with exactly one live payment voucher of the invoice,
// "La factura ya fue cancelada con el egreso " + its prefix and number + ". Desea anular
// el egreso?"; Yes annuls it with the invoice.
bool oferta_egreso(int id, std::vector<Sentencia>& extra, QWidget* ventana);

// The purchase invoice (type 21), the purchase order (type 23) and the supplier
// quotation (type 25, a used one left silently).
Clase factura_compra(bool replica);
Clase orden_compra();
// The supplier delivery (type 22): its entry copies annulled when `replica`.
Clase remision_proveedor(bool replica);
// The purchase return (type 24): used when a pending-quantity row marked COFA_OK "S"
// takes from it, named by the using type's long name and its prefix and number; its exit
// copy annulled when `replica`. Its supplier application is left in force.
Clase devolucion_compra(bool replica);
// The price revision (type 39): asked with `pregunta` before its prefix and number, no
// use test.
Clase revision_precios(const QString& pregunta);
Clase cotizacion();
// The sample delivery (type 48): no use test; its lines go with it when it is deleted.
Clase entrega_muestras();

} // namespace anulacion
