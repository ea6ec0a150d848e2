/*
 * Looks up ledger documents by running the selectable procedures named in a Libro and reading
 * their answers by column position. `busque` is the shared query: `id_doc` turns its outcome into
 * an id and amounts without telling the user anything, while `valide` shows a message for a known
 * refusal and gives advances their sign. `saldo` asks a different procedure but applies the same
 * sign rule, through `pago_anticipo`. Nothing is kept between calls, and every query goes through
 * the connection in `fdm`, which must exist beforehand.
 */
#include "shell/saldo_documento.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"

namespace saldo_documento {

namespace {

// `fila` separates an answer without rows from a row that carries an error code; `d` is only
// meaningful when `fila` is true and `error` is 0.
struct Busqueda {
    bool fila = false;
    int error = 0;
    Documento d;
};

Busqueda busque(const Libro& l, int tipo, const QString& prefijo, const QString& numero, const QString& nit,
                const QDate& fecha, int bandera, fb::Transaction* tr = nullptr) {
    Busqueda b;
    // The procedure name and the optional ninth column are joined into the text because
    // identifiers cannot be bound; the six search values are bound. The column order here must
    // match the positions read below.
    fb::Statement st(fdm->Velmora, L("select id, saldo, rtfte, rtiva, rtica, rcree, dtof, error")
                                       + (l.numprov ? L(", numprov") : QString()) + L(" from ") + L(l.busqueda)
                                       + L("(?, ?, ?, ?, ?, ?)"));
    st.bind(0, tipo);
    st.bind(1, prefijo);
    st.bind(2, numero);
    st.bind(3, nit);
    st.bind(4, fecha);
    st.bind(5, bandera);
    if (tr)
        st.execute(*tr);
    else
        st.execute();
    if (!st.next())
        return b;
    b.fila = true;
    b.d.id = int(st.value(0).toInt());
    b.d.saldo = st.value(1).toDecimal();
    b.d.rtfte = st.value(2).toDecimal();
    b.d.rtiva = st.value(3).toDecimal();
    b.d.rtica = st.value(4).toDecimal();
    b.d.rcree = st.value(5).toDecimal();
    b.d.dtof = st.value(6).toDecimal();
    b.error = int(st.value(7).toInt());
    if (l.numprov)
        b.d.numprov = st.value(8).toString();
    if (tr)
        st.close();
    return b;
}

// The advance's payment: 1 it has one, 0 it has none, -1 no such advance.
int pago_anticipo(const Libro& l, int id) {
    // A row whose value is 0 means the advance exists but is unpaid, which callers must tell apart
    // from no row at all.
    fb::Statement st(fdm->Velmora, L(l.pago_anticipo));
    st.bind(0, id);
    st.execute();
    if (!st.next())
        return -1;
    return st.value(0).toInt() != 0 ? 1 : 0;
}

} // namespace

int id_doc(const Libro& l, int tipo, const QString& prefijo, const QDate& fecha, const QString& nit,
           const QString& numero, Decimal& saldo, Decimal& rtfte, Decimal& rtiva, Decimal& rtica, Decimal& rcree,
           fb::Transaction* tr) {
    // Cleared before the search, so each early return leaves zeros rather than the caller's
    // previous amounts.
    saldo = rtfte = rtiva = rtica = rcree = Decimal();
    const Busqueda b = busque(l, tipo, prefijo, numero, nit, fecha, 0, tr);
    if (!b.fila || b.error != 0)
        return 0;
    saldo = b.d.saldo;
    rtfte = b.d.rtfte;
    rtiva = b.d.rtiva;
    rtica = b.d.rtica;
    rcree = b.d.rcree;
    return b.d.id;
}

std::optional<Documento> valide(const Libro& l, int tipo, int bandera, const QString& nit, const QDate& fecha,
                                const QString& numero, const QString& prefijo) {
    Busqueda b = busque(l, tipo, prefijo, numero, nit, fecha, bandera);
    if (!b.fila)
        return std::nullopt;
    if (b.error != 0) {
        // Indexed by the procedure's error code, so the order matters: code 3, for example, shows
        // the message about the payment's date. Entry 0 only fills the place of "no error" and is
        // never reached.
        static const char* const mensajes[] = {nullptr, "No se encontró el documento indicado.",
                                               "El documento indicado pertenece a otro Cliente.",
                                               "La fecha del abono es anterior al documento.",
                                               "Documento totalmente cancelado."};
        if (b.error > 0 && b.error < 5)
            kit::dialogs::information(L(mensajes[b.error]));
        return std::nullopt;
    }
    Decimal signo(1);
    // An unpaid advance counts the other way: a balance of 500 becomes -500, while a paid one
    // stays 500. A missing advance (-1) also gets the negative sign, but `importes` is false and
    // tells the caller not to write the amounts.
    if (tipo == l.tipo_anticipo) {
        const int pago = pago_anticipo(l, b.d.id);
        b.d.importes = pago >= 0;
        signo = Decimal(pago == 1 ? 1 : -1);
    }
    Documento& d = b.d;
    for (Decimal* x : {&d.rtfte, &d.rtiva, &d.rtica, &d.rcree, &d.dtof, &d.saldo})
        *x = *x * signo;
    return d;
}

void ponga_importes(const Documento* d, ds::Field& saldo, ds::Field& dtof, ds::Field& rcree, ds::Field& rtica,
                    ds::Field& rtiva, ds::Field& rtfte) {
    // A named local, so that `x` can refer to it for the whole function when `d` is null.
    const Documento cero;
    const Documento& x = d ? *d : cero;
    rtfte = fb::Value(x.rtfte);
    rtiva = fb::Value(x.rtiva);
    rtica = fb::Value(x.rtica);
    rcree = fb::Value(x.rcree);
    dtof = fb::Value(x.dtof);
    saldo = fb::Value(x.saldo);
}

Decimal saldo(const Libro& l, int tipo, int id, int bandera, const QDate& fecha) {
    fb::Statement st(fdm->Velmora, L("select saldo from ") + L(l.saldo) + L("(?, ?, ?, ?)"));
    st.bind(0, tipo);
    st.bind(1, id);
    st.bind(2, fecha);
    st.bind(3, bandera);
    st.execute();
    if (!st.next())
        return Decimal();
    const Decimal s = st.value(0).toDecimal();
    // Other document types need no second query; only advances depend on whether they were paid.
    if (tipo != l.tipo_anticipo)
        return s;
    const int pago = pago_anticipo(l, id);
    if (pago < 0)
        return Decimal();
    return pago == 1 ? s : Decimal() - s;
}

} // namespace saldo_documento
