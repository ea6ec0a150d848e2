/*
 * Shows a chart of accounts as a searchable list, from which an account is chosen, deleted,
 * modified or created; niif selects the chart and adds the filters, row colours and access checks.
 * Before a search, sentencia() rebuilds the statement from the search bar and the boxes. The
 * current code reaches other windows through the shared fdmcnt->cuenta_elegida. Each activation
 * reads the list again, so changes made in the account windows show on return.
 */
#include "accounting/cuentas.h"

#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <utility>

VELMORA_REGISTRE_VENTANA(Tfcuentas)
VELMORA_REGISTRE_VENTANA(Tfcuentasniif)

namespace {
const char* const kRechazo = "Acceso no permitido. comuníquese con el administrador del sistema.";
} // namespace

TMarcoCatalogo::TMarcoCatalogo(QWidget* parent, bool niif_)
    : TMarcoBusqueda(parent, niif_ ? L("Fcuentasniif") : L("Fcuentas"),
                     niif_ ? L("Mantenimiento de cuentas NIIF") : L("Mantenimiento de cuentas")),
      niif(niif_) {
    fdm->seleccion_modal = false;   // taken: a modal showing answers kit::Chosen by itself
    // Read and reset in one step, so the request applies to this opening alone; the next one is a
    // picker unless its caller asks otherwise.
    if (niif) consulta_ = std::exchange(fdm->modo_consulta, false);
    // Taken now because the list is not open yet; the opening function at the end locates it.
    const QString inicial = kit::take(fdmcnt->cuenta_inicial);

    const BarraBusqueda barra =
        barra_busqueda({{"RBCodigo", "&Código", "cuen_cod"}, {"RBNombre", "&Nombre", "cuen_nom"}}, 1);
    EBuscar = barra.texto;
    RBCodigo = barra.opciones[0];
    RBNombre = barra.opciones[1];
    CBCualquiera = barra.cualquiera;
    BBuscar = barra.buscar;
    if (niif) {
        CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
        CBFiltros->setObjectName(L("CBFiltros"));
        CBInactivas = new QCheckBox(L("Mostrar inactivas"), this);
        CBInactivas->setObjectName(L("CBInactivas"));
        barra.marcas->addWidget(CBFiltros);
        barra.marcas->addWidget(CBInactivas);
    }

    // The data module's command serves the first showing; from the first search on, sentencia()
    // replaces it.
    resultados((niif ? fdmcnt->QCuentasniif : fdmcnt->QCuentas)->commandText(), niif ? L("Cuentasniif") : L("Cuentas"));
    DBGridEh1->addColumn(L("CUEN_COD"), L("Código"), 110);
    DBGridEh1->addColumn(L("CUEN_NOM"), L("Nombre"), 300);
    DBGridEh1->addColumn(L("CUEN_TERCERO"), L("Terc"), 34).setCheckBox();
    DBGridEh1->addColumn(L("CUEN_CENTRO"), L("Cent"), 34).setCheckBox();
    DBGridEh1->addColumn(L("CUEN_RETENCION"), L("Rete"), 34).setCheckBox();
    DBGridEh1->addColumn(L("CUEN_TIPO"), L("Tipo"), 34);
    if (niif) {
        DBGridEh1->addColumn(L("CUEN_ACTIVA"), L("Act."), 34).setCheckBox();
        // Inactive accounts in red; the first two levels bold and larger.
        DBGridEh1->onRowStyle = [this](int fila, kit::CellStyle& estilo) {
            const ds::Field* activa = resultado->findField(L("CUEN_ACTIVA"));
            // Values are read by row number, so painting does not move the current record. A
            // column absent from the result leaves the colour alone.
            if (activa && resultado->value(fila, activa->index()).toString() == QLatin1String("N")) estilo.text = Qt::red;
            const ds::Field* codigo = resultado->findField(L("CUEN_COD"));
            // The level is told by the code's length: "1" is bold at 10 points, "11" bold at 9,
            // "1105" plain at 8. A missing column gives length 0 and so the plain style.
            const qsizetype largo = codigo ? resultado->value(fila, codigo->index()).toString().size() : 0;
            estilo.bold = largo == 1 || largo == 2;
            estilo.pointSize = largo == 1 ? 10 : largo == 2 ? 9 : 8;
        };
    }

    separe();
    BSeleccionar = boton(L("Enter:Seleccionar"), L("BSeleccionar"), [this] { elija(); });
    SBBorrar = boton(L("F3:&Eliminar"), L("SBBorrar"), [this] { elimine(); }, Qt::Key_F3);
    SBModificar = boton(L("F4:&Modificar"), L("SBModificar"), [this] { modifique(); }, Qt::Key_F4);
    SBNueva = boton(L("F5:&Nueva"), L("SBNueva"), [this] { nueva(); }, Qt::Key_F5);
    if (niif) {
        // Shown, their keys taken, and nothing behind them.
        BSaldos = boton(L("F7:&Saldos"), L("BSaldos"), [] {}, Qt::Key_F7);
        BMovimiento = boton(L("F8:Mo&vimiento"), L("BMovimiento"), [] {}, Qt::Key_F8);
        bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });
        setPlacement(kit::childRule(130, 140));
    }
    BSalir = boton(L("Esc: Salir"), L("BSalir"), [this] { closeWindow(); });

    // Either mode hands over CUEN_COD through cuenta_elegida; consulting also names the window
    // that receives it.
    if (consulta_) modo_consulta(L("Tfmodcuentaniif"), &fdmcnt->cuenta_elegida, L("CUEN_COD"));
    else modo_eleccion(&fdmcnt->cuenta_elegida, L("CUEN_COD"));
    // Built at search time, not here, so the text, options and boxes count as they stand at that
    // moment.
    antes_de_buscar = [this] { resultado->setCommandText(sentencia()); };
    if (niif) {
        connect(CBInactivas, &QCheckBox::clicked, this, [this] { busque(); });
        connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    }
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            // An activation can arrive before the window is fully built, when there is no list to
            // read.
            if (!construida()) return;
            // Removes a code left from an earlier use, so that a window waiting for a choice does
            // not take it for a new one.
            if (niif) fdmcnt->cuenta_elegida.clear();
            relea(L("CUEN_COD"));
            DBGridEh1->setFocus();
            DBGridEh1->setCurrentColumn(0);
        });
    });

    abra({}, {criterios}, [this, inicial] {
        if (niif && !fdm->valide_acceso(L("CONTABILIDAD"), 1)) {
            kit::dialogs::information(L(kRechazo), this);
            throw ds::Abort();   // the window closes
        }
        resultado->open();
        // The local chart starts on the first code beginning with the text, the NIIF chart
        // on that very code.
        if (!inicial.isEmpty()) resultado->locate(L("CUEN_COD"), inicial, {false, !niif});
    });
}

QString TMarcoCatalogo::tabla() const {
    return niif ? L("cuentas_niif") : L("cuentas");
}

// Each piece ends in a space so the next can follow. In the NIIF chart with no search text and
// inactive accounts hidden, ordering by code gives "select * from cuentas_niif where cuen_activa =
// 'S' order by cuen_cod"; with a search condition the same test is joined by "and".
QString TMarcoCatalogo::sentencia() const {
    QString sql = L("select * from ") + tabla() + u' ';
    const QString condicion = condicion_busqueda(niif);
    if (!condicion.isEmpty()) sql += L("where ") + condicion + u' ';
    if (niif && !CBInactivas->isChecked()) sql += condicion.isEmpty() ? L("where cuen_activa = 'S' ") : L("and cuen_activa = 'S' ");
    return sql + L("order by ") + columna_busqueda();
}

// Empty stands for no current account (no list, a closed one or one without rows), and elimine and
// modifique do nothing on it.
QString TMarcoCatalogo::codigo_actual() const {
    return resultado && resultado->isActive() && !resultado->isEmpty() ? resultado->field(L("CUEN_COD")).asString()
                                                                       : QString();
}

void TMarcoCatalogo::elimine() {
    // Copied before any dialog, so the question, the delete and the messages all refer to the same
    // account.
    const QString codigo = codigo_actual();
    if (codigo.isEmpty()) return;
    if (niif && !fdm->valide_acceso(L("CONTABILIDAD"), 2)) {
        kit::dialogs::information(L(kRechazo), this);
        return;
    }
    const QString cuenta = niif ? L("La cuenta NIIF ") : L("La cuenta ");
    const QString lineas = niif ? L("comprobante_detalle_niif") : L("comprobante_detalle");
    // Looks for lines on this exact code, unlike the prefix test that locks the flags in the
    // modify window. It comes before the question, so the user is not asked to confirm a delete
    // that would be refused.
    if (!fdm->Velmora.scalar(L("select first 1 cuen_cod from ") + lineas + L(" where cuen_cod = ?"), {codigo}).isNull()) {
        kit::dialogs::information(cuenta + u'\'' + codigo + L("' ya tiene movimientos y no puede ser eliminada."), this);
        return;
    }
    const QString pregunta = niif ? L("Desea borrar definitivamente la cuenta NIIF ") : L("Desea borrar definitivamente la cuenta ");
    if (!kit::dialogs::askDestructive(pregunta + codigo + L(" ?"), this)) return;
    // The lambda captures locals by reference, so it depends on acciones running it before
    // returning; the reread below likewise expects the delete to be over.
    acciones([&] {
        fdm->CBorrar->execSql(L("delete from ") + tabla() + L(" where cuen_cod = :CUENTA"), {{L("CUENTA"), codigo}});
    });
    relea(L("CUEN_COD"));
}

void TMarcoCatalogo::modifique() {
    const QString codigo = codigo_actual();
    if (codigo.isEmpty()) return;
    // Must be set before the window is opened, because its constructor takes the code from there.
    fdmcnt->cuenta_elegida = codigo;
    ventanas::abra(niif ? L("Tfmodcuentaniif") : L("Tfmodcuenta"));
}

void TMarcoCatalogo::nueva() {
    ventanas::abra(niif ? L("Tfnvacuentaniif") : L("Tfnvacuenta"));
}

// The two lists differ only in this flag: false for the local chart, true for NIIF.
Tfcuentas::Tfcuentas(QWidget* parent) : TMarcoCatalogo(parent, false) {}

Tfcuentasniif::Tfcuentasniif(QWidget* parent) : TMarcoCatalogo(parent, true) {}
