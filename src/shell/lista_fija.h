#pragma once
// A fixed list of codes and their names, the source of a lookup box (kit::Form::lookup) or
// a grid's lookup column that shows a stored code by its name ("Aplicar a:" 52 shows
// "NOTACRPR"). An in-memory dataset with the fields CODIGO (integer) and NOMBRE, owned by
// `dueno` and created with its rows, in the order given.

#include "platform/ds/dataset.h"

#include <QString>
#include <utility>
#include <vector>

ds::ClientDataset* lista_fija(QObject* dueno, const QString& nombre, const std::vector<std::pair<int, QString>>& filas);
// The same with text codes (CODIGO a text field), for a column that stores codes as text.
ds::ClientDataset* lista_fija(QObject* dueno, const QString& nombre, const std::vector<std::pair<QString, QString>>& filas);
