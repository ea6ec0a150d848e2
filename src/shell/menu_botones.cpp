#include "shell/menu_botones.h"

#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QPushButton>
#include <QVBoxLayout>

TMenuBotones::TMenuBotones(QWidget* parent, const QString& nombre, const QString& titulo,
                           const std::vector<BotonMenu>& botones)
    : kit::Window(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(4);
    for (const BotonMenu& b : botones) {
        auto* pb = new QPushButton(QString::fromUtf8(b.texto), this);
        pb->setObjectName(QString::fromLatin1(b.nombre));
        pb->setAutoDefault(false);
        const int opcion = b.opcion;
        const QString clase = QString::fromLatin1(b.clase);
        connect(pb, &QPushButton::clicked, this, [this, opcion, clase] { abra(opcion, clase); });
        v->addWidget(pb);
        botones_.push_back(pb);
    }
    v->addStretch(1);
}

void TMenuBotones::botones_fijos(QSize tamano, const QColor& fondo) {
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (QPushButton* b : botones_) {
        b->setFixedSize(tamano);
        v->setAlignment(b, Qt::AlignLeft | Qt::AlignTop);
    }
    QPalette p = palette();
    p.setColor(QPalette::Window, fondo);
    setPalette(p);
    setAutoFillBackground(true);
}

QPushButton* TMenuBotones::boton(const QString& nombre) const {
    for (QPushButton* b : botones_)
        if (b->objectName() == nombre) return b;
    return nullptr;
}

bool TMenuBotones::abra(int opcion, const QString& clase) {
    if (opcion != kSinDerecho && (!fdm || !fdm->valide_acceso(QStringLiteral("COMPRAS"), opcion))) {
        kit::dialogs::information(kRechazo, this);
        return false;
    }
    ventanas::abra(clase);
    return true;
}
