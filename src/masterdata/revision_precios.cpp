/*
 * Sends one list's new prices into other companies' databases and refills the table of articles to
 * label. For a replication, the company filter and the update job are both handed to the
 * replication module, which calls the job with each company's database and transaction; the job
 * itself never commits. The label refill runs on the main connection and commits by itself.
 */
#include "masterdata/revision_precios.h"

#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "shell/fdm.h"

#include <QCoreApplication>
#include <QLabel>

namespace revision_precios {

std::function<bool(const ds::ClientDataset&)> companias_de_lista(int lista) {
    const int sucursal = int(fdm->Velmora.scalar(L("select sucu_id from lista_precios where lipr_cod = ?"), {lista}).toInt());
    return [sucursal](const ds::ClientDataset& c) {
        const int s = int(c.field("SUCU_ID").asInt());
        // With list branch 3, companies of branches 0 and 3 pass and one of branch 5 does not.
        return s == 0 || (sucursal != 0 && s == sucursal);
    };
}

void replique(int lista, const QString& clave, const std::vector<Precio>& precios, QLabel* panel, bool por_articulo) {
    replicacion::Opciones opciones;
    opciones.incluya = companias_de_lista(lista);
    opciones.panel = panel;
    replicacion::Carga carga = [lista, precios, panel, por_articulo](fb::Database& destino, fb::Transaction& tr) {
        fb::Statement st(destino, L("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ? WHERE ARTI_COD = ? AND LIPR_COD = ?"));
        for (const Precio& p : precios) {
            if (por_articulo && panel) {
                panel->setText(L("Actualizando artículo ") + p.articulo + L(" en la compañia ") +
                               replicacion::compania_actual() + L(" ..."));
                // Lets the label repaint inside the loop while clicks and keys wait, so the user
                // cannot start another action halfway through the transaction.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            // Parameters count from 0 in the order of the question marks. An article with no row
            // for this list in that company is passed over, since the update inserts nothing.
            st.bind(0, p.nuevo);
            st.bind(1, p.articulo);
            st.bind(2, lista);
            st.execute(tr);
        }
    };
    replicacion::replique(u'P', clave, carga, opciones);
}

void rotulos(const QStringList& articulos) {
    fb::Transaction tr(fdm->Velmora);
    // The delete and the inserts share one transaction, so other connections never see a
    // half-filled list; an empty `articulos` just clears it.
    fdm->Velmora.exec(tr, L("DELETE FROM ARTICULOS_REPORTE"));
    fb::Statement st(fdm->Velmora, L("INSERT INTO ARTICULOS_REPORTE (ARTI_COD, ARRE_ORDEN) VALUES (?, ?)"));
    for (int i = 0; i < articulos.size(); ++i) {
        st.bind(0, articulos[i]);
        st.bind(1, i + 1);
        st.execute(tr);
    }
    tr.commit();
}

}  // namespace revision_precios
