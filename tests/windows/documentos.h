#pragma once
// What the window walk opens its windows on: one document of each kind (id 7001, two lines
// where it has lines) and the records the editing windows open, on the test company's
// articles, warehouses and third parties; and, per window class, the hand-off fields the
// window reads to find them.

#include <QString>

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

} // namespace recorrido
