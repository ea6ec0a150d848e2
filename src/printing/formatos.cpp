/*
 * Shows the formats of the purchasing document types in a search grid and acts on its current row.
 * tipo() and prefijo() read the row's two-part key, and the editing, deleting and copying methods
 * take their target from them. Editing passes the key to the other window through fdm; deleting
 * and copying run SQL directly and then reread the list. Copying takes two steps, since
 * muestre_copia() loads the prefix list that copie() reads.
 */
#include "printing/formatos.h"

#include "printing/defformato.h"

#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

VELMORA_REGISTRE_VENTANA(Tfformatos)

Tfformatos::Tfformatos(QWidget* parent) : TMarcoBusqueda(parent, "Fformatos", "Formatos de impresión") {
    resultados("select f.tido_cod, t.tido_nomlargo, f.pref_pre from formatos f, tipo_documento t "
               "where f.tido_cod = t.tido_cod and t.tido_modulo = 'COMPRAS' order by f.tido_cod, f.pref_pre",
               "Formatos");
    DBGridEh1->addColumn("TIDO_COD", "Tipo", 40);
    DBGridEh1->addColumn("TIDO_NOMLARGO", "Tipo documento", 250);
    DBGridEh1->addColumn("PREF_PRE", "Prefijo", 60);
    CPrefijos = datos("CPrefijos", "select pref_pre from prefijos where tido_cod = :TIPO order by pref_pre");

    PCopiar = new QFrame(this);
    PCopiar->setObjectName("PCopiar");
    PCopiar->setFrameShape(QFrame::Panel);
    auto* panel = new QHBoxLayout(PCopiar);
    auto* etiqueta = new QLabel("Nuevo prefijo:", PCopiar);
    CBPrefijo = new QComboBox(PCopiar);
    CBPrefijo->setObjectName("CBPrefijo");
    etiqueta->setBuddy(CBPrefijo);
    BCopiar = new QPushButton("F2: Copiar", PCopiar);
    BCopiar->setObjectName("BCopiar");
    BCancelarCopia = new QPushButton("ESC: Cancelar", PCopiar);
    BCancelarCopia->setObjectName("BCancelarCopia");
    panel->addWidget(etiqueta);
    panel->addWidget(CBPrefijo, 1);
    for (QPushButton* b : {BCopiar, BCancelarCopia}) {
        b->setAutoDefault(false);
        panel->addWidget(b);
    }
    PCopiar->hide();
    cuerpo()->addWidget(PCopiar);
    connect(BCopiar, &QPushButton::clicked, this, [this] { acciones([this] { copie(); }); });
    connect(BCancelarCopia, &QPushButton::clicked, PCopiar, &QWidget::hide);

    BNuevo = boton("F5: Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BModificar = boton("F4: Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BBorrar = boton("F3: Borrar", "BBorrar", [this] { borre(); }, Qt::Key_F3);
    BMostrarCopia = boton("F8: Copiar", "BMostrarCopia", [this] { muestre_copia(); }, Qt::Key_F8);
    separe();
    BSalir = boton("Esc: Salir", "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_F2, BCopiar);   // whether the panel shows or not
    doble_clic(DBGridEh1, [this](int) {
        modifique();
        return true;
    });
    // Other windows create and change formats, so the list is reread on activation. The
    // construida() test keeps an activation that comes before construction has finished from
    // rereading a list that isn't ready.
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { relea("TIDO_COD;PREF_PRE"); });
    });

    abra({425, 250}, {}, [this] { resultado->open(); });
}

// Returns 0 when the list is closed or has no rows, so callers can test tipo() <= 0 in place of
// checking the dataset themselves.
int Tfformatos::tipo() const {
    return resultado->isActive() && !resultado->isEmpty() ? int(resultado->field("TIDO_COD").asInt()) : 0;
}

QString Tfformatos::prefijo() const {
    return resultado->isActive() && !resultado->isEmpty() ? resultado->field("PREF_PRE").asString() : QString();
}

void Tfformatos::nuevo() {
    ventanas::abra("Tfnvoformato");
}

void Tfformatos::modifique() {
    // With no current row prefijo() is empty, and the window to modify isn't opened with a blank
    // key.
    if (prefijo().isEmpty()) return;
    fdm->formato_tipo = QString::number(tipo());
    fdm->formato_prefijo = prefijo();
    ventanas::abra("Tfmodformato");
}

void Tfformatos::borre() {
    if (tipo() <= 0) return;
    const QString pregunta = QStringLiteral("Esta seguro de borrar el formato de ")
                           + resultado->field("TIDO_NOMLARGO").asString() + u' ' + prefijo() + u'?';
    if (!kit::dialogs::askDestructive(pregunta, this)) return;
    // The data items and layout elements go with it (cascading keys).
    fdm->Velmora.exec("delete from formatos where tido_cod = ? and pref_pre = ?", {tipo(), prefijo()});
    relea("TIDO_COD;PREF_PRE");
}

void Tfformatos::muestre_copia() {
    // A changed parameter needs the query run again, hence close, set and open. For a row of type
    // 8 the box then offers just the prefixes that prefijos holds for type 8.
    CPrefijos->close();
    CPrefijos->setParam("TIPO", tipo());
    CPrefijos->open();
    kit::fillList(CBPrefijo, *CPrefijos, "PREF_PRE", "PREF_PRE");
    PCopiar->show();
    CBPrefijo->setFocus();
}

void Tfformatos::copie() {
    // Hidden before the checks, so the panel goes away even when nothing is copied.
    PCopiar->hide();
    const QString nuevo = CBPrefijo->currentText();
    if (nuevo.isEmpty() || tipo() <= 0) return;
    // A prefix that already has a format is modified, not copied onto; should one appear
    // meanwhile, the procedure refuses it whole (its duplicate key reaches the error sink).
    if (TDefformato::formato_existe(this, tipo(), nuevo)) return;
    // Type and source prefix come from the current row: with type 8, prefix A and B chosen, the
    // call is copiar_formato(8, 'A', 'B'). The type stays the same.
    fdm->Velmora.exec("execute procedure copiar_formato(?, ?, ?)", {tipo(), prefijo(), nuevo});
    relea("TIDO_COD;PREF_PRE");
}
