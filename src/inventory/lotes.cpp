/*
 * Lists the lots of one article in one warehouse. lea copies both values from fdm and reopens the
 * dataset, on opening and again on each activation, so a window that is already open follows a new
 * request. Closing the window also closes the dataset.
 */
#include "inventory/lotes.h"

#include "platform/core/literal.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>

VELMORA_REGISTRE_VENTANA(Tflistalotes)

Tflistalotes::Tflistalotes(QWidget* parent) : TMarco(parent, QStringLiteral("Flistalotes"), L("Lotes")) {
    CLotes = datos(QStringLiteral("CLotes"), L("select * from lista_lotes(:ARTI, :BOD, 0)"));
    EArticulo = new QLineEdit(this);
    EArticulo->setObjectName(QStringLiteral("EArticulo"));
    EArticulo->setReadOnly(true);
    EArticulo->setFocusPolicy(Qt::NoFocus);
    auto* fila = new QFormLayout;
    fila->addRow(L("Artículo:"), EArticulo);
    cuerpo()->addLayout(fila);
    DBGridEh1 = rejilla(CLotes, QStringLiteral("DBGridEh1"), QStringLiteral("Lotes"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(QStringLiteral("LOTE"), L("Lote Nro"), 90);
    DBGridEh1->addColumn(QStringLiteral("SALDO"), L("Saldo"), 70);
    DBGridEh1->addColumn(QStringLiteral("VENCE"), L("Vence"), 70);
    boton(L("Enter:Selecciona"), QStringLiteral("BSelecciona"), [this] { closeWindow(); }, Qt::Key_Return);
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both need a
    // binding.
    bindKey(Qt::Key_Enter, [this] { closeWindow(); });
    separe();
    boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    connect(this, &kit::Window::activated, this, [this] { acciones([this] { lea(); }); });
    connect(this, &kit::Window::closed, CLotes, &ds::ClientDataset::close);
    abra({261, 185}, {}, [this] { lea(); });
}

// The caller's hand-off as it stands now: an opening for another line reads that line.
void Tflistalotes::lea() {
    // The values are copied and not taken: clearing them would leave the next activation with no
    // article to read.
    articulo_ = fdm->articulo_consulta;
    bodega_ = fdm->bodega_lotes;
    EArticulo->setText(articulo_);
    CLotes->close();
    CLotes->setParam(QStringLiteral("ARTI"), articulo_);
    CLotes->setParam(QStringLiteral("BOD"), bodega_);
    CLotes->open();
}
