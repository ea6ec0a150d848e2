/*
 * Lists drivers and, depending on a flag read at creation, either picks one for the caller or
 * opens it for modification. Values pass between windows through fields of the shared data
 * modules, so the constructor empties the ones it receives before anything else can read them.
 * Searches get their statement from antes_de_buscar, and the list is read again when the window is
 * activated and after a deletion.
 */
#include "field_sales/buscconductor.h"

#include "masterdata/fdmter.h"
#include "masterdata/terceros_reglas.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "shell/busqueda_texto.h"
#include "shell/registro_ventanas.h"

#include <QLineEdit>
#include <utility>

VELMORA_REGISTRE_VENTANA(Tfbusconductor)

namespace {

// Ends inside a where clause, so further conditions are added with " and " and the order comes
// last.
const char* const kBase = "select T.TERC_NIT, TERC_NOM, TERC_CIU, TERC_TEL, TERC_DIR, TERC_CONTACTO, TERC_ESTADO "
                          "from terceros T where terc_conductor = 'S'";

// Creating and removing drivers.
bool derecho_conductores() {
    return fdm->valide_acceso(QStringLiteral("FACTURACION"), 147);
}

} // namespace

Tfbusconductor::Tfbusconductor(QWidget* parent) : TMarcoBusqueda(parent, "Fbusconductor", "Búsqueda de Conductores") {
    // Reads the flag and resets it in one step, so the next window created does not inherit
    // consultation mode.
    consulta_ = std::exchange(fdm->modo_consulta, false);
    fdmter->busqueda_tercero.clear();
    // Kept in a local because nit_elegido is emptied here and serves later as the place where the
    // pick is left; the copy is used once the list has been loaded.
    const QString mostrar = kit::take(fdmter->nit_elegido);

    auto* texto = new BusquedaTexto(this, cuerpo(),
                                    {{"&NIT", "t.terc_nit", "RBNit"},
                                     {"No&mbre", "terc_nom", "RBNombre"},
                                     {"&Teléfono", "terc_tel", "RBTelefono"}},
                                    1);
    EBuscar = texto->EBuscar;
    RBNit = texto->radios[0];
    RBNombre = texto->radios[1];
    RBTelefono = texto->radios[2];
    CBCualquiera = texto->CBCualquiera;
    BBuscar = texto->BBuscar;

    // This text has no filter on the state; the busque() in the opening step replaces it before
    // the first list is read.
    resultados(QString::fromLatin1(kBase) + " order by terc_nom", "Conductores");
    DBGridEh1->addColumn("TERC_NIT", "NIT", 90);
    DBGridEh1->addColumn("TERC_NOM", "Nombre", 220);
    DBGridEh1->addColumn("TERC_CIU", "Ciudad", 90);
    DBGridEh1->addColumn("TERC_TEL", "Teléfono", 90);
    DBGridEh1->addColumn("TERC_DIR", "Dirección", 150);
    DBGridEh1->addColumn("TERC_CONTACTO", "Contacto", 110);
    DBGridEh1->addColumn("TERC_ESTADO", "Activo", 40).setCheckBox();

    DBNavigator1 = navegador(resultado, "DBNavigator1", kit::NavMoves | kit::NavRefresh);
    separe();
    BSeleccionar = boton("Enter:Seleccionar", "BSeleccionar", [this] { elija(); });
    BSeleccionar->setVisible(!consulta_);
    BEliminar = boton("F3:Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BModificar = boton("F4:Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BNuevo = boton("F5:Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });

    // Enter and a double click: modify in consultation mode, pick otherwise.
    if (consulta_) modo_consulta("Tfmodconductor", &fdmter->nit_consulta, "TERC_NIT");
    else modo_eleccion(&fdmter->nit_elegido, "TERC_NIT");
    // When picking by name with nothing typed, the text is kBase plus " and terc_estado = 'S'
    // order by terc_nom"; in consultation mode the state condition is left out.
    antes_de_buscar = [this, texto] {
        QString sql = QString::fromLatin1(kBase);
        if (!consulta_) sql += " and terc_estado = 'S'";
        if (texto->hay_texto()) sql += " and " + texto->condicion();
        resultado->setCommandText(sql + " order by " + texto->columna());
    };
    // Skipped until the window is built. After that, a tax id found in nit_elegido prevents the
    // reread, and it is cleared in either case so that it cannot pass for a later pick.
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (!construida()) return;
            if (fdmter->nit_elegido.isEmpty()) relea("TERC_NIT");
            DBGridEh1->setFocus();
            fdmter->nit_elegido.clear();
        });
    });

    // The search must run first, since locate() can only find the driver among rows already
    // loaded.
    abra({}, {criterios}, [this, mostrar] {
        busque();
        if (!mostrar.isEmpty()) resultado->locate("TERC_NIT", mostrar);
    });
}

// With no current row the tax id is empty and nothing opens.
void Tfbusconductor::modifique() {
    const QString nit = actual("TERC_NIT");
    if (!nit.isEmpty()) terceros::entregue(fdmter->nit_consulta, nit, "Tfmodconductor");
}

// A refusal here leaves the search open, unlike in elimine().
void Tfbusconductor::nuevo() {
    if (!derecho_conductores()) {
        kit::dialogs::information(terceros::rechazo(), this);
        return;
    }
    ventanas::abra("Tfnvoconductor");
}

// The right is checked before the row and the confirmation, so a user without it is not asked
// anything. The tax id is read once, so the driver named in the question is the one passed to the
// procedure.
void Tfbusconductor::elimine() {
    if (!derecho_conductores()) {
        kit::dialogs::information(terceros::rechazo(), this);
        closeWindow();
        return;
    }
    const QString nit = actual("TERC_NIT");
    if (nit.isEmpty()) return;
    if (!kit::dialogs::askDestructive("Desea borrar definitivamente el conductor con NIT " + nit + " ?", this)) return;
    // One that the database refuses to delete is told, and the list is read again all
    // the same.
    acciones([&] { fdm->Velmora.exec("execute procedure borre_conductor(?)", {nit}); });
    relea("TERC_NIT");
}
