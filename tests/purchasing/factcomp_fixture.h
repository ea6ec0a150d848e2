#pragma once
// The purchase invoice window on the shell's test session: the demo's accounting interface
// for the default series (so opening asks nothing), settings changed in the database and read
// again, stored invoices written directly, and lines typed through their fields (the
// change rules run on every assignment, as when the user types in the grid).

#include "sesion.h"

#include "platform/grid/grid.h"
#include "platform/kit/statusbar.h"
#include "purchasing/factcomp.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>
#include <QPointer>

namespace factcomptest {

using namespace shelltest;

struct FactcompTest : WindowTest {
    void SetUp() override {
        WindowTest::SetUp();
        // The demo's interface of the default series is there: opening asks nothing.
        ASSERT_EQ(s.dm->Velmora.scalar("select count(*) from interfaz_compras where tido_cod = 21 and pref_pre = '0000'")
                      .toInt(),
                  1);
        // No pending commitment: choosing a supplier opens no commitments search unless a
        // test leaves one.
        s.dm->Velmora.exec("update compromisos_prov set copr_cumplido = 'S'");
    }

    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const QString& valor) {
        s.dm->Velmora.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                           "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                           {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad), valor});
        s.dm->cargue_configuracion();
    }

    QPointer<Tffactcomp> abra_factura() { return abra(s, new Tffactcomp); }

    // A stored invoice of supplier 900123456 in warehouse 01.
    void factura(int id, const char* prefijo, const char* numero, const char* numprov = nullptr,
                 const char* anulado = "N") {
        s.dm->Velmora.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo) values (21, ?, 'N') "
                           "matching (tido_cod, pref_pre)",
                           {QString::fromLatin1(prefijo)});
        if (QString::fromLatin1(prefijo) == QLatin1String("0000"))
            s.dm->Velmora.exec("update prefijos set pref_activo = 'S' where tido_cod = 21 and pref_pre = '0000'");
        s.dm->Velmora.exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, "
                           "faco_fecha, faco_vence, faco_numprov, faco_anulado) values (?, '01', '900123456', 21, ?, ?, "
                           "current_date, current_date, ?, ?)",
                           {id, QString::fromLatin1(prefijo), QString::fromLatin1(numero),
                            numprov ? fb::Value(QString::fromLatin1(numprov)) : fb::Value(), QString::fromLatin1(anulado)});
    }

    // A header field, the header put in edit as its editors do.
    static ds::Field& h(Tffactcomp* w, const char* campo) {
        if (!w->CFactura->isEditing()) w->CFactura->edit();
        return w->CFactura->field(QString::fromLatin1(campo));
    }
    static ds::Field& l(Tffactcomp* w, const char* campo) { return w->CDetalle->field(QString::fromLatin1(campo)); }
    static QString texto(Tffactcomp* w, const char* campo) { return h(w, campo).asString(); }
    static QString dinero(const ds::Field& f) { return f.asDecimal().toString(2); }

    // A new line typed: the code, then quantity, cost and discount when given; not posted.
    static void escriba_linea(Tffactcomp* w, const char* codigo, const char* cantidad = nullptr,
                              const char* costo = nullptr, const char* dto = nullptr) {
        w->CDetalle->append();
        l(w, "FCDE_CODBAR") = QString::fromLatin1(codigo);
        if (cantidad) l(w, "FCDE_CANT") = QString::fromLatin1(cantidad);
        if (costo) l(w, "FCDE_PRUNIT") = QString::fromLatin1(costo);
        if (dto) l(w, "FCDE_DTOPORC") = QString::fromLatin1(dto);
    }
    // The same, posted.
    static void linea(Tffactcomp* w, const char* codigo, const char* cantidad, const char* costo = nullptr,
                      const char* dto = nullptr) {
        escriba_linea(w, codigo, cantidad, costo, dto);
        w->CDetalle->post();
    }

    QString barra() const { return s.principal->StatusBar1->text(); }
};

// A window registered under a class name for the test: it keeps what a hand-off field held
// when it was created.
struct Ventana {
    QString clase;
    int abiertas = 0;
    QString visto;
    Ventana(const char* nombre, QString* campo = nullptr) : clase(QString::fromLatin1(nombre)) {
        ventanas::registre(clase, [this, campo] {
            ++abiertas;
            if (campo) visto = kit::take(*campo);
            auto* v = new kit::Window;
            v->setObjectName(clase);
            return v;
        });
    }
    ~Ventana() { ventanas::retire(clase); }
};

} // namespace factcomptest
