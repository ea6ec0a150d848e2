#pragma once
// Price revisions (document type 39) and the related companies: the new prices of a
// revision reach the related companies of its list's branch through the replication
// protocol (replicacion.h), kind "P".

#include "platform/fb/firebird.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;

namespace ds {
class ClientDataset;
}

namespace revision_precios {

// One new price of an article.
struct Precio {
    QString articulo;
    fb::Value nuevo;
};

// The related companies a revision of list `lista` reaches: those of branch 0 and of the
// list's branch (branch 0 only when the list has none). The branch is read once, here.
std::function<bool(const ds::ClientDataset& compania)> companias_de_lista(int lista);

// Writes each price into PRAR_FIJO of list `lista` in every one of those companies (one
// transaction per company), journaled as kind "P" under `clave`; the narrowing holds for
// this replication only. With `por_articulo` the panel names each article as it is written
// ("Actualizando artículo " + code + " en la compañia " + name + " ...").
void replique(int lista, const QString& clave, const std::vector<Precio>& precios, QLabel* panel = nullptr,
              bool por_articulo = false);

// The label list of this connection (ARTICULOS_REPORTE) becomes exactly `articulos`, in
// their order, in one transaction.
void rotulos(const QStringList& articulos);

}  // namespace revision_precios
