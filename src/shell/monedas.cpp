#include "shell/monedas.h"

#include "platform/grid.h"
#include "platform/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfmonedas)


Tfmonedas::Tfmonedas(QWidget* parent) : kit::Window(parent) {
    setObjectName(QStringLiteral("Fmonedas"));
    setWindowTitle(QStringLiteral("Monedas"));

    CMonedas = new ds::ClientDataset(this, QStringLiteral("CMonedas"));
    CMonedas->setDatabase(&fdm->Velmora);
    CMonedas->setCommandText(QStringLiteral("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));

    DBGridEh1 = new kit::Grid(this, QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataset(CMonedas);
    DBGridEh1->addColumn(QStringLiteral("TIMO_COD"), QStringLiteral("Código"), 60);
    DBGridEh1->addColumn(QStringLiteral("TIMO_NOMBRE"), QStringLiteral("Nombre"), 341);
    DBGridEh1->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    DBGridEh1->setExportFileName(QStringLiteral("Monedas"));
    DBGridEh1->printOptions().title = QStringLiteral("Monedas");
    DBGridEh1->printOptions().pageHeader = QStringLiteral("Page. &[Page]    %[Today]");

    DBNavigator1 = new kit::Navigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataset(CMonedas);
    DBNavigator1->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);

    BGrabar = new QPushButton(QStringLiteral("F2: Grabar"), this);
    BGrabar->setObjectName(QStringLiteral("BGrabar"));
    BCancelar = new QPushButton(QStringLiteral("Esc: Cancelar"), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    for (QPushButton* b : {BGrabar, BCancelar})
        b->setAutoDefault(false);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(DBNavigator1);
    abajo->addStretch(1);
    abajo->addWidget(BGrabar);
    abajo->addWidget(BCancelar);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(DBGridEh1, 1);
    l->addLayout(abajo);

    connect(BGrabar, &QPushButton::clicked, this, [this] { grabar(); });
    connect(BCancelar, &QPushButton::clicked, this, &Tfmonedas::closeWindow);
    bindKey(Qt::Key_F2, [this] { grabar(); });
    // Closing (Esc, the button or the frame) discards whatever was not saved.
    connect(this, &kit::Window::closed, this, [this] {
        if (CMonedas->isEditing())
            CMonedas->cancel();
        CMonedas->cancelUpdates();
    });

    fdm->ConfigurarProviders(this);
    DBGridEh1->setSearchTimeout(fdm->duracion_busquedas);
    CMonedas->open();
    setPlacement(kit::centred({458, 282}));
    resize(458, 282);
}

Tfmonedas::~Tfmonedas() = default;

bool Tfmonedas::grabar() {
    try {
        if (CMonedas->isEditing() && !CMonedas->tryPost())
            return false;
        if (CMonedas->applyUpdates(0) > 0)
            return false;   // the error sink told the user; the changes stay
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
        return false;
    }
    closeWindow();
    return true;
}
