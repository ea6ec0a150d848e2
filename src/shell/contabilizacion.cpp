#include "shell/contabilizacion.h"

#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <exception>

namespace contabilizacion {

namespace {

// Closes a shared dataset whatever way the service leaves.
struct Cierre {
    ds::ClientDataset& d;
    ~Cierre() {
        try {
            d.close();
        } catch (const std::exception&) {
        }
    }
};

void abra(ds::ClientDataset& respuesta, const QString& sql, int id, int interfaz, const int* idc) {
    respuesta.close();
    respuesta.clearParams();
    respuesta.setCommandText(sql);
    respuesta.setParam(L("ID"), id);
    respuesta.setParam(L("INTERFAZ"), interfaz);
    if (idc)
        respuesta.setParam(L("IDC"), *idc);
    respuesta.open();
}

// A cash sale while the cash sales are not posted on line (a missing setting is "NO";
// read from the table, without the missing-setting message).
bool venta_de_contado_sin_contabilizar(const char* contado, int id) {
    ds::ClientDataset& b = *fdm->CBorrar;
    Cierre cierre{b};
    b.close();
    b.openSql(L(contado), {{L("ID"), id}});
    if (b.isEmpty() || b.field(0).asString() != QLatin1String("S"))
        return false;
    b.close();
    b.openSql(L("select conf_valor from configuracion where conf_modulo = 'FACTURACION' and conf_categoria = "
                "'FACTURAS' and conf_propiedad = :PROPIEDAD"),
              {{L("PROPIEDAD"), L("CONTABILIZAR EN LINEA LAS FACTURAS DE VENTA Y DEVOLUCIONES DE CONTADO")}});
    return b.isEmpty() || b.field(0).asString().trimmed() != QLatin1String("SI");
}

} // namespace

void muestre_errores(int tipo, int id) {
    ds::ClientDataset& b = *fdm->CBorrar;
    Cierre cierre{b};
    b.close();
    b.openSql(L("select erro_codigo, erro_cadena from errores where erro_tipodoc = :TIPO and erro_iddoc = :ID "
                "order by erro_id"),
              {{L("TIPO"), tipo}, {L("ID"), id}});
    QString texto = L("Se presentaron los siguientes errores en la contabilización: ");
    for (b.first(); !b.eof(); b.next())
        texto += b.field(0).asString() + L(":") + b.field(1).asString() + L(" ");
    kit::dialogs::information(texto);
}

int contabilice(ds::ClientDataset& respuesta, const Procedimientos& p, int id, int interfaz, const QDate& fecha) {
    Cierre cierre{respuesta};
    if (id <= 0 || (p.contado && venta_de_contado_sin_contabilizar(p.contado, id))) {
        fdm->revisar_contabilizacion = false;
        return 0;
    }
    abra(respuesta, L("select * from ") + L(p.local) + L("(:ID, :INTERFAZ)"), id, interfaz, nullptr);
    if (respuesta.isEmpty()) {
        fdm->revisar_contabilizacion = false;
        return 0;
    }
    const int resultado = int(respuesta.field(2).asInt());
    const int errores = int(respuesta.field(0).asInt());
    QString revisar = respuesta.field(1).asString();
    if (errores > 0) {
        muestre_errores(p.tipo, id);
    } else if (p.niif) {
        bool niif = false;
        try {
            const int anio = fdm->configuracion_entero(L("CONTABILIDAD"), L("GENERAL"), L("AÑO BALANCE DE APERTURA NIIF"));
            niif = fecha.year() >= anio;
        } catch (const ErrorConversion& e) {
            fdm->ENoManejada(fdm, e);   // the local answer stands
        }
        if (niif) {
            abra(respuesta, L("select * from ") + L(p.niif) + L("(:ID, :INTERFAZ, :IDC)"), id, interfaz, &resultado);
            if (respuesta.isEmpty()) {
                revisar.clear();
            } else {
                revisar = respuesta.field(1).asString();
                if (respuesta.field(0).asInt() > 0)
                    muestre_errores(1000 + p.tipo, id);
            }
        }
    }
    fdm->revisar_contabilizacion = revisar == QLatin1String("S");
    return resultado;
}

void procese(int tipo, int id, int idc, QWidget* dueno) {
    if (idc == 0)
        return;
    if (fdm->revisar_contabilizacion) {
        fdm->contabiliza_tipodoc = tipo;
        fdm->contabiliza_iddoc = id;
        ventanas::abra_modal(L("Tfcontabiliza"), dueno);
    }
    fdm->SContapend->clearParams();
    fdm->SContapend->setParam(L("IDCNT"), idc);
    fdm->SContapend->execProc();
}

int abre_interfaz(ds::ClientDataset& lista, const Interfaces& t, int tido, const QString& prefijo, bool preguntar,
                  const QString* cuenta) {
    Cierre cierre{lista};
    lista.close();
    lista.clearParams();
    // The table and column names are the module's own constants; the values are bound.
    const bool por_cuenta = t.cuenta && cuenta;
    lista.setCommandText(L("select ") + L(t.id) + L(" ID, ") + L(t.nombre) + L(" NOMBRE from ") + L(t.tabla)
                         + L(" where tido_cod = :TIDO and pref_pre = :PREFIJO")
                         + (por_cuenta ? L(" and ") + L(t.cuenta) + L(" = :CUENTA") : QString())
                         + L(" order by ") + L(t.id));
    lista.setParam(L("TIDO"), tido);
    lista.setParam(L("PREFIJO"), prefijo);
    if (por_cuenta)
        lista.setParam(L("CUENTA"), *cuenta);
    lista.open();
    if (lista.isEmpty()) {
        kit::dialogs::information(L("No se han definido interfaces para el documento. No podrá grabar hasta no definirla."));
        if (t.aborte_sin_filas)
            throw ds::Abort();
        return 0;
    }
    if (!preguntar)
        return 0;
    lista.first();
    if (lista.recordCount() > 1) {
        const QString clase = L("Tfpreginterfaz");
        QWidget* w = ventanas::cree(clase);
        auto* selector = qobject_cast<kit::Window*>(w);
        if (!selector) {
            delete w;
            ventanas::abra_modal(clase);   // tells the user it is not available
            return 0;
        }
        if (auto* rejilla = selector->findChild<kit::Grid*>(L("DBGridEh1")))
            rejilla->setDataset(&lista);
        QWidget* dueno = ventanas::area() ? ventanas::area()->window() : nullptr;
        if (selector->showModal(dueno) != kit::Chosen)
            return 0;
    }
    const int id = int(lista.field(L("ID")).asInt());
    if (id == 0) {
        if (t.mensaje_id_cero)
            kit::dialogs::information(L(t.mensaje_id_cero));
        return 0;
    }
    return id;
}

} // namespace contabilizacion
