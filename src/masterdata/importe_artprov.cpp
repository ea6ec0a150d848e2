/*
 * Loads a supplier's article costs from a comma-separated file into PROVEEDOR_ARTICULO. importe
 * first reads and checks the whole file, collecting the good rows, and only then writes them, all
 * in one transaction. Rows that match no article are passed over in silence, whereas a malformed
 * row of a known article ends the import with its line and a message. The caller gets either the
 * number of rows written or the error.
 */
#include "masterdata/importe_artprov.h"

#include "platform/core/decimal.h"
#include "platform/core/delimited.h"
#include "platform/core/literal.h"

#include <optional>
#include <vector>

namespace artxprov {

namespace {

constexpr int kCodigo = 15;        // ARTI_COD, PVAR_COD
constexpr int kDescripcion = 60;   // PVAR_DES

// The line number is kept so that a row refused by the database during the writing can still be
// traced to the file.
struct Registro {
    qint64 linea;
    QString articulo, descripcion, referencia;
    Decimal costo;
};

QString rechazado(qint64 linea, const QString& que) {
    return L("Línea ") + QString::number(linea) + L(": ") + que + L(". No se importó ningún registro.");
}

} // namespace

Importacion importe(fb::Database& db, const QString& nit, QIODevice& archivo, const QDate& fecha,
                    const std::function<void(qint64, qint64)>& progreso) {
    Importacion r;
    fb::Transaction tr(db);
    fb::Statement descripcion(db, L("select arti_des from articulo where arti_cod = ?"));

    // Everything read and checked first.
    std::vector<Registro> aceptados;
    core::DelimitedReader lector(archivo, ',', '"');
    lector.onProgress = progreso;
    core::DelimitedRecord rec;
    while (lector.next(rec)) {
        if (rec.cut) {
            r.linea = rec.line;
            r.error = rechazado(rec.line, L("un campo tiene más de 255 caracteres"));
            return r;
        }
        const QString articulo = rec.text(1), costo = rec.text(2), referencia = rec.text(3);
        if (articulo.isEmpty() || costo.isEmpty()) continue;
        if (articulo.size() > kCodigo) continue;   // no article has such a code
        descripcion.bind(0, articulo);
        descripcion.execute(tr);
        const QString des = descripcion.next() ? descripcion.value(0).toString() : QString();
        // Closed before the row is judged, so that skipping it leaves no open cursor for the next
        // execute.
        descripcion.close();
        // This comes before the cost is parsed, so a heading line is skipped rather than refused,
        // unless its text is an article code. An article with an empty description is skipped too.
        if (des.isEmpty()) continue;
        const std::optional<Decimal> valor = Decimal::parseTyped(costo, 2);
        if (!valor) {
            r.linea = rec.line;
            r.error = rechazado(rec.line, L("el costo no es un número"));
            return r;
        }
        // Unlike a long article code, a long reference stops the import: 15 characters pass, 16 do
        // not.
        if (referencia.size() > kCodigo) {
            r.linea = rec.line;
            r.error = rechazado(rec.line, L("la referencia tiene más de 15 caracteres"));
            return r;
        }
        aceptados.push_back({rec.line, articulo, des.left(kDescripcion), referencia, *valor});
    }
    if (!lector.error().isEmpty()) {
        r.error = L("Error al leer el archivo: ") + lector.error() + L(". No se importó ningún registro.");
        return r;
    }

    // Then written whole, or not at all.
    fb::Statement con_ref(db, L("update or insert into proveedor_articulo (terc_nit, arti_cod, pvar_des, pvar_fecha, "
                                "pvar_costo, pvar_cod) values (?, ?, ?, ?, ?, ?) matching (terc_nit, arti_cod)"));
    // Leaves pvar_cod out, so a row without a reference keeps the one already stored instead of
    // blanking it.
    fb::Statement sin_ref(db, L("update or insert into proveedor_articulo (terc_nit, arti_cod, pvar_des, pvar_fecha, "
                                "pvar_costo) values (?, ?, ?, ?, ?) matching (terc_nit, arti_cod)"));
    // Rows are written in file order, so when an article is repeated its last line wins, though
    // `escritos` counts both.
    for (const Registro& g : aceptados) {
        fb::Statement& st = g.referencia.isEmpty() ? sin_ref : con_ref;
        st.bind(0, nit);
        st.bind(1, g.articulo);
        st.bind(2, g.descripcion);
        st.bind(3, fecha);
        st.bind(4, g.costo);
        if (!g.referencia.isEmpty()) st.bind(5, g.referencia);
        try {
            st.execute(tr);
        } catch (const fb::Error&) {
            // Undoes the rows already written in this loop, which is what the message promises.
            tr.rollback();
            r.linea = g.linea;
            r.error = rechazado(g.linea, L("la base de datos rechazó el registro"));
            r.rechazo = std::current_exception();
            return r;
        }
    }
    tr.commit();
    r.escritos = int(aceptados.size());
    return r;
}

} // namespace artxprov
