/*
 * Builds a read-only, one-column list in which each gesture just ends the dialog with an answer;
 * the grid starts without a dataset, so the creator must bind one before the picker shows rows.
 */
#include "accounting/preginterfaz.h"

#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA_MODAL(Tfpreginterfaz)

Tfpreginterfaz::Tfpreginterfaz(QWidget* parent)
    : TMarco(parent, QStringLiteral("Fpreginterfaz"), QStringLiteral("Interfaz contable")) {
    DBGridEh1 = rejilla(nullptr, QStringLiteral("DBGridEh1"));
    DBGridEh1->addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Interfaz a aplicar"), 230);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setOddRowColor(Qt::lightGray);
    DBGridEh1->onEnter = [this] { done(kit::Chosen); };
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { done(kit::Chosen); });
    boton(QStringLiteral("F2:Grabar"), QStringLiteral("BGrabar"), [this] { done(kit::Chosen); }, Qt::Key_F2);
    boton(QStringLiteral("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] { done(kit::Cancelled); });
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
    // bound.
    bindKey(Qt::Key_Return, [this] { done(kit::Chosen); });
    bindKey(Qt::Key_Enter, [this] { done(kit::Chosen); });
    abra({271, 172}, {});
}
