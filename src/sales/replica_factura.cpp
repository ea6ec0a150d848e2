/*
 * Copies one invoice with its lines into the database of each company set up for its prefix and
 * point of sale. The source rows are read once; then the companies are taken in turn over one
 * shared connection and one shared pair of copy datasets, which is why each turn must leave both
 * closed and without pending rows. A journal row is written before each attempt and removed once
 * the invoice is known to be on the other side. Each company that runs to its end adds one to
 * exactly one counter of the Resumen.
 */
#include "sales/replica_factura.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "purchasing/copia_existencias.h"
#include "shell/fdm.h"

#include <QObject>

namespace replica_factura {

namespace {

// One destination from replica_ventas. The point of sale stays a database value, so it is written
// in its own type, null included.
struct Compania {
    QString codigo, servidor, prefijo_destino;
    fb::Value punto_destino;
};

// Every data column of the current row of `origen` into the new row of `destino` by name
// (decimals: an empty one is 0).
void copie_campos(const ds::ClientDataset& origen, ds::ClientDataset& destino) {
    // Matching by name lets the two tables differ: a column the destination lacks is skipped. Keys
    // are copied too, so the caller must set its own afterwards.
    for (int i = 0; i < origen.fieldCount(); ++i) {
        const ds::Field& f = origen.field(i);
        if (!f.isData()) continue;
        ds::Field* d = destino.findField(f.name());
        if (!d || !d->isData()) continue;
        if (f.type() == ds::FieldType::Decimal && f.isNull())
            *d = fb::Value(Decimal(0));
        else
            *d = f.value();
    }
}

} // namespace

bool hay_companias() {
    // No row gives a null scalar; rows with a blank company code do not count.
    return !fdm->Velmora
                .scalar(L("select first 1 rpve_cod from replica_ventas where coalesce(trim(rpve_cod), '') <> ''"))
                .isNull();
}

Resumen replique(int id) {
    Resumen r;
    // Owns both source datasets, which are freed with it on any return.
    QObject dueno;
    auto* factura = new ds::ClientDataset(&dueno, QStringLiteral("CFactorigen"), &fdm->Velmora,
                                          L("SELECT * FROM FACTURAS WHERE FACT_ID = :ID"));
    auto* lineas = new ds::ClientDataset(&dueno, QStringLiteral("CDetorigen"), &fdm->Velmora,
                                         L("SELECT * FROM FACTURAS_DETALLE WHERE FACT_ID = :FACT_ID ORDER BY FADE_ITEM"));
    // The lines follow the invoice through FACT_ID, so they need no parameter of their own.
    lineas->setMaster(factura, QStringLiteral("FACT_ID"));
    fdm->ConfigurarProviders(&dueno);
    factura->setParam(QStringLiteral("ID"), id);
    factura->open();
    // An unknown id returns all counters untouched and journals nothing.
    if (factura->isEmpty()) return r;
    const QString prefijo = factura->field(QStringLiteral("PREF_PRE")).asString();
    const QString numero = factura->field(QStringLiteral("FACT_NUMERO")).asString();

    std::vector<Compania> companias;
    {
        fb::Statement st(fdm->Velmora, L("select rpve_cod, rpve_servidor, rpve_prefdes, rpve_ptvtdes from replica_ventas "
                                         "where coalesce(trim(rpve_cod), '') <> '' and rpve_pref = ? and rpve_ptvt = ? "
                                         "order by rpve_cod"));
        st.bind(0, prefijo);
        st.bind(1, factura->field(QStringLiteral("PTVT_ID")).value());
        st.execute();
        while (st.next()) {
            const auto f = st.row();
            companias.push_back({f[0].toString().trimmed(), f[1].toString().trimmed(), f[2].toString().trimmed(), f[3]});
        }
    }
    const QString usuario =
        fdm->configuracion(L("INVENTARIO"), L("ARTICULOS"), L("NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    const QString clave =
        fdm->configuracion(L("INVENTARIO"), L("ARTICULOS"), L("CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"));
    fb::Database& destino = fdm->ConReplica;
    ds::ClientDataset* copia = fdm->Tfactreplica;
    ds::ClientDataset* copia_lineas = fdm->Tfactdetreplica;
    fdm->ConfigurarProviders(copia);
    fdm->ConfigurarProviders(copia_lineas);

    for (const Compania& c : companias) {
        // The connection is shared and may still be attached elsewhere, so it is released before
        // the next attach.
        destino.detach();
        // Server "srv1" and code "002" give "srv1/datos/002/velmora.fdb"; without a server the
        // path comes from the code alone.
        const QString ruta = c.servidor.isEmpty() ? copia_existencias::ruta(c.codigo)
                                                  : c.servidor + L("/datos/") + c.codigo + L("/velmora.fdb");
        fdmArt->SIdReplicart->execProc();
        const fb::Value diario = fdmArt->SIdReplicart->param(QStringLiteral("ID"));
        // Written before the attempt, so a failed connection or a refusal leaves it standing.
        // Prefix "FV" and number "1024" are noted as "FV1024".
        fdm->Velmora.exec(L("insert into replica_articulo_estado (rpae_id, arti_cod, rpae_cia, rpae_tipo, rpae_servidor) "
                            "values (?, ?, ?, 'F', ?)"),
                          {diario, prefijo + numero, c.codigo, ruta});
        try {
            // A company that cannot be reached is counted and passed over; the others still get
            // their turn.
            destino.attach(fb::ConnectParams{ruta, usuario, clave, {}});
        } catch (const fb::Error&) {
            kit::dialogs::information(L("No se pudo entablar la conexión con ") + ruta);
            ++r.sin_conexion;
            continue;
        }
        // Closes the dataset before its connection goes, also on continue and when an exception
        // leaves the turn.
        struct Cierre {
            fb::Database& bd;
            ds::ClientDataset* d;
            ~Cierre() {
                d->close();
                bd.detach();
            }
        } cierre{destino, copia};

        // The invoice is looked for under the destination's prefix and the same number, so a
        // repeated run does not write it twice.
        const fb::Value hallada = destino.scalar(L("SELECT FACT_ID FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?"),
                                                 {c.prefijo_destino, numero});
        if (!hallada.isNull()) {
            ++r.existentes;
        } else {
            fdm->SIdfactreplica->execProc();
            const fb::Value nuevo = fdm->SIdfactreplica->param(QStringLiteral("ID"));
            copia->close();
            copia->setParam(QStringLiteral("ID"), 0);
            copia->open();
            copia->append();
            copie_campos(*factura, *copia);
            // These come after copie_campos, which has just copied the source's own id, prefix and
            // point of sale into the new row.
            copia->field(QStringLiteral("FACT_ID")) = nuevo;
            copia->field(QStringLiteral("PREF_PRE")) = c.prefijo_destino;
            copia->field(QStringLiteral("PTVT_ID")) = c.punto_destino;
            copia->post();
            // first() is needed for each company, since the previous turn left the lines at their
            // end.
            for (lineas->first(); !lineas->eof(); lineas->next()) {
                copia_lineas->append();
                copie_campos(*lineas, *copia_lineas);
                copia_lineas->field(QStringLiteral("FACT_ID")) = nuevo;
                copia_lineas->post();
            }
            // Zero tolerates no error. After a refusal the pending rows are cancelled, so they
            // cannot go to the next company, and continue skips the delete below, so the journal
            // row remains.
            if (copia->applyUpdates(0) > 0) {   // told by the error sink; the row stays pending
                copia->cancelUpdates();
                ++r.rechazadas;
                continue;
            }
            ++r.escritas;
        }
        // Reached when the invoice was written now and when it was already there.
        fdm->Velmora.exec(L("delete from replica_articulo_estado where rpae_id = ?"), {diario});
    }
    return r;
}

} // namespace replica_factura
