#pragma once
// What the window walk opens its windows on: one document of each kind (id 7001, two lines
// where it has lines) and the records the editing windows open, on the test company's
// articles, warehouses and third parties; and, per window class, the hand-off fields the
// window reads to find them.

#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace recorrido {

inline constexpr int kDocumento = 7001;

// Writes the documents and records into the company database.
void cree_documentos(fb::Database& db);

// Writes the hand-off fields `clase` reads when it opens (nothing for a window that needs
// none).
void entregue(const QString& clase);

// The longest values the windows must show: every text column of the documents written
// (and of the third parties and the article they name) filled to its width, codes, keys
// and references to other rows aside, and every amount of the documents' headers set to
// nine digits. Values a table's rules refuse are left as they were.
void llene_a_lo_ancho(fb::Database& db);

// Every document written, annulled (its flag "S") with a reason of the audit's full width
// where the window reads one.
void anule_documentos(fb::Database& db);

// The windows that show one of those documents (the consultations and the document
// windows reading an id), walked again once the documents are annulled.
QStringList ventanas_de_documento();

} // namespace recorrido
