#include "shell/principal.h"

#include "platform/statusbar.h"
#include "platform/window.h"

#include <QDir>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

Tfprincipal* fprincipal = nullptr;

Tfprincipal::Tfprincipal(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fprincipal"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    workspace_ = new kit::Workspace(central);
    workspace_->setObjectName(QStringLiteral("Workspace"));
    layout->addWidget(workspace_, 1);
    StatusBar1 = new kit::StatusBar(central);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);
    setCentralWidget(central);
    Timer2 = StatusBar1->timer();
    Timer2->setObjectName(QStringLiteral("Timer2"));
    if (!fprincipal)
        fprincipal = this;
}

Tfprincipal::~Tfprincipal() {
    if (fprincipal == this)
        fprincipal = nullptr;
}

QString Tfprincipal::Diraplicacion() {
    QString dir = qEnvironmentVariable("VELMORA_DIRECTORIO");
    if (dir.isEmpty()) {
        QSettings settings(QStringLiteral("Dalvo"), QStringLiteral("VelmoraERP2016"));
        dir = settings.value(QStringLiteral("Directorio")).toString();
    }
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\')))
        dir.chop(1);
    return dir;
}

void Tfprincipal::Timer2Timer() {
    StatusBar1->expire();
}
