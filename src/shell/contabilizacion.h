#pragma once
// The posting sequence every data module runs, and the choice of an accounting interface.
// A module describes each document it posts by one row (its type and its local and NIIF
// procedures) and each interface table by one row; the sequence and the choice are the
// same for all of them.

#include "platform/ds/dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace contabilizacion {

// The posting procedures of one document type. The ERRORES rows of the local posting carry
// `tipo`, those of the NIIF posting 1000 + `tipo`. `niif` nullptr: no NIIF step (the date
// is then not looked at).
// `contado`: a statement over :ID answering "S" in its first column for a cash sale; such a
// document is posted only while FACTURACION / FACTURAS "CONTABILIZAR EN LINEA LAS FACTURAS
// DE VENTA Y DEVOLUCIONES DE CONTADO" is "SI" (otherwise: 0, the review flag off, nothing
// run, no message).
// `debida`: the type's saves post the document in their own transaction
// (`contabilice_al_grabar`), or else record the posting as owed (`deba`);
// `contabilice_y_procese` clears the mark in the transaction of CONTABILIZA_PENDIENTE (after
// a review too), or once the posting answered nothing. A posting that fails in a book leaves
// the document owed in that book: its local part failing, owed whole (nothing is posted);
// its NIIF part failing, the voucher is made of its local part and the mark owes the NIIF
// part alone, which a later posting adds to that voucher without posting the local book
// again. A posting that throws leaves the mark as it was.
struct Procedimientos {
    int tipo;
    const char* local;
    const char* niif;
    const char* contado = nullptr;
    bool debida = false;
};

// Runs `local`(id, interfaz) into `respuesta` (an answer ERROR, VER, IDC read by position).
// An id of 0 or less names no document: nothing runs. No row: the review flag is cleared
// and the result is 0. Errors: the ERRORES rows of the
// document in one message, and no NIIF step. Otherwise, when the year of `fecha` is not
// before CONTABILIDAD / GENERAL "AÑO BALANCE DE APERTURA NIIF", `niif`(id, interfaz, idc)
// with its own error message. Tfdm::revisar_contabilizacion takes the last answer's "S"
// (an empty NIIF answer clears it). The result is the provisional posting id of the local
// answer, also when errors were shown.
int contabilice(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz, const QDate& fecha);

// "Se presentaron los siguientes errores en la contabilización: " and each ERRORES row of
// the type and document as code, ":", text and a blank, in one message box.
void muestre_errores(int tipo, int id);

// What the caller does with a posting: the review window "Tfcontabiliza" when the review
// flag is set, then CONTABILIZA_PENDIENTE with the provisional id. Nothing for id 0.
void procese(int tipo, int id, int idc, QWidget* dueno = nullptr);

// `contabilice` and then `procese` as one step, for a document just saved. Without a review
// and without errors the posting and CONTABILIZA_PENDIENTE share one transaction; a review or
// an error commits the posting first and goes on as the two calls do (the review window must
// see the posting, the error message reads its ERRORES rows). A step that fails keeps what
// the steps before it wrote, as when each had its own transaction. The result is
// `contabilice`'s.
int contabilice_y_procese(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz,
                          const QDate& fecha, QWidget* dueno = nullptr);
// A lost connection anywhere in it is told as "Se perdió la conexión con la base de datos
// <location>. El documento quedó grabado; solo quedó pendiente su contabilización" (with
// ", que se hará al iniciar de nuevo el programa." for a `debida` type) and ends in ds::Abort.

// Records in `tr` (the save's own transaction) that document `id` of type `tipo` owes its
// whole posting with `interfaz` as of `fecha`; `idc`: the provisional posting the save made and
// left for the steps after its commit (0: none).
void deba(fb::Transaction& tr, int tipo, int id, int interfaz, const QDate& fecha, int idc = 0);

// Run inside the transaction of an owed document's voucher step, after CONTABILIZA_PENDIENTE
// and before the owed mark is deleted and the transaction commits, with the document's type
// and id. Empty in the program; the crash tests stop a session there.
extern std::function<void(int tipo, int id)> tras_comprobante;

// For a `debida` type, in `tr` (the save's own transaction, before its commit): behind a
// savepoint, the posting itself; without a review and without messages also
// CONTABILIZA_PENDIENTE, so that the save commits once, and no owed mark; with them, the
// owed mark. The provisional posting is transient (ABRA_CONTABILIZACION_TRANS): it is
// stored only with the owed mark, for the steps after the commit. A posting that fails is undone to the savepoint and the document is stored
// with its mark (a lost connection fails the save). The next `contabilice_y_procese` of that document does what
// is left after the commit: the failure reported, the messages, the review and the
// voucher, and then the mark cleared. Other types: the mark only.
void contabilice_al_grabar(fb::Transaction& tr, const Procedimientos& p, int id, int interfaz, const QDate& fecha);

// Posts every document whose posting is owed (oldest first) by `contabilice_y_procese`, each
// row locked first so that two sessions starting together do not post one twice; a mark
// whose document's voucher step already ran (its posting processed) is deleted without
// posting again; a mark gone meanwhile (another session posted the document, or it was
// annulled: its annulment deletes the mark, and an annulled document's posting answers
// nothing) is neither posted nor listed. A document owing its NIIF part alone is posted in
// that book through its mark's interface, the local lines of its voucher kept as they stand
// (CONTABILIZACION_LOCAL_HECHA), and its voucher made again with both; without a live
// voucher it is posted whole.
// `de_tipo` gives a type's procedures (nullptr: left owed). A posting that throws is
// reported by the error sink and the rest go on. Then one message lists the documents
// posted ("Se contabilizaron los documentos que habían quedado grabados sin su
// contabilización: ") and those still owed ("Siguen con la contabilización pendiente: "),
// each of these with the error rows its posting left, as code ":" text, in parentheses.
void contabilice_debidas(ds::ClientDataset& respuesta, const std::function<const Procedimientos*(int)>& de_tipo,
                         QWidget* dueno = nullptr);

// The documents whose posting is still owed, as "<type name> <prefix-number>", oldest first.
QStringList debidas(fb::Database& db);

// What document `id` of type `tipo` owes of its posting: nothing (nullopt), all of it, or
// its NIIF part alone (its voucher holds the local part).
enum class Debida { Toda, SoloNiif };
std::optional<Debida> debida(fb::Database& db, int tipo, int id);

// Posts what document `id` of a `debida` type owes, as the start-up does for it (its owed
// row locked first; gone: nothing), the messages, the review and the voucher as
// `contabilice_y_procese` shows them. `interfaz` serves a document owed whole; one owing its
// NIIF part alone is posted through its owed row's interface.
void contabilice_debida(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz,
                        const QDate& fecha, QWidget* dueno = nullptr);

// One table of accounting interfaces: its name and its id and name columns, and the
// message for a chosen row whose id is 0 (nullptr: 0 without a message). `aborte_sin_filas`:
// with no interface the caller's operation ends (ds::Abort) after the message. `cuenta`:
// the column of a further key (a bank account) the choice may be narrowed by.
struct Interfaces {
    const char* tabla;
    const char* id;
    const char* nombre;
    const char* mensaje_id_cero;
    bool aborte_sin_filas = false;
    const char* cuenta = nullptr;
};

// The interfaces of the type and prefix, as ID and NOMBRE in `lista`. None: "No se han
// definido interfaces para el documento. No podrá grabar hasta no definirla." and 0. Not
// `preguntar`: 0 (only the check). One: its id. Several: the picker "Tfpreginterfaz" shown
// modally over `lista` (anything but a choice: 0). `lista` is closed on return. `cuenta`
// given (and the table's `cuenta` column named): only the interfaces of that key.
int abre_interfaz(ds::ClientDataset& lista, const Interfaces& t, int tido, const QString& prefijo, bool preguntar,
                  const QString* cuenta = nullptr);

} // namespace contabilizacion
