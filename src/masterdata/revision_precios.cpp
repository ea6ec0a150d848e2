#include "masterdata/revision_precios.h"

#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "shell/fdm.h"

namespace revision_precios {

std::function<bool(const ds::ClientDataset&)> companias_de_lista(int lista) {
    const int sucursal = int(fdm->Velmora.scalar(L("select sucu_id from lista_precios where lipr_cod = ?"), {lista}).toInt());
    return [sucursal](const ds::ClientDataset& c) {
        const int s = int(c.field("SUCU_ID").asInt());
        return s == 0 || (sucursal != 0 && s == sucursal);
    };
}

void replique(int lista, const QString& clave, const std::vector<Precio>& precios, QLabel* panel) {
    std::vector<replicacion::Sentencia> sentencias;
    sentencias.reserve(precios.size());
    for (const Precio& p : precios)
        sentencias.push_back({L("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ? WHERE ARTI_COD = ? AND LIPR_COD = ?"),
                              {p.nuevo, p.articulo, lista}});
    replicacion::Opciones opciones;
    opciones.incluya = companias_de_lista(lista);
    opciones.panel = panel;
    replicacion::replique(u'P', clave, replicacion::sentencias(std::move(sentencias)), opciones);
}

void rotulos(const QStringList& articulos) {
    fb::Transaction tr(fdm->Velmora);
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
