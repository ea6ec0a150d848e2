#pragma once
// The document types a list window reads when it opens (TIDO_COD, TIDO_NOMCORTO of
// TIPO_DOCUMENTO, statement kSql): a row's short name to its type code (0 when not there).

#include "platform/ds/dataset.h"

namespace tipos_lista {

inline const char* const kSql = "SELECT TIDO_COD, TIDO_NOMCORTO FROM TIPO_DOCUMENTO ORDER BY TIDO_COD";

int tipo(ds::ClientDataset& tipos, const QString& nombre);

} // namespace tipos_lista
