/*
 * Draws the picture held in one field of a dataset's current row and replaces it from a file when
 * clicked. Row changes and resets lead to muestre, but only while the panel is visible. A click
 * reaches cargue through the event filter, and cargue writes the bytes to the field and redraws.
 */
#include "shell/panel_imagen.h"

#include "platform/kit/dialogs.h"
#include "shell/marcos.h"

#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TPanelImagen::TPanelImagen(QWidget* parent, const QString& nombre, const QString& titulo, ds::ClientDataset* d,
                           const QString& campo)
    : QFrame(parent), d_(d), campo_(campo) {
    setObjectName(nombre);
    setFrameShape(QFrame::Panel);
    auto* l = new QVBoxLayout(this);
    auto* t = new QLabel(titulo, this);
    t->setAlignment(Qt::AlignCenter);
    l->addWidget(t);
    Imagen = new QLabel(this);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    Imagen->setAlignment(Qt::AlignCenter);
    Imagen->setMinimumSize(140, 110);
    Imagen->setFrameShape(QFrame::Box);
    // A QLabel has no clicked signal, so its mouse presses are caught here.
    Imagen->installEventFilter(this);
    l->addWidget(Imagen, 1);
    auto sigue = [this] {
        if (isVisible()) muestre();
    };
    connect(d, &ds::ClientDataset::currentRowChanged, this, sigue);
    connect(d, &ds::ClientDataset::dataReset, this, sigue);
    // Starts hidden; row changes are not drawn until it is shown.
    hide();
}

void TPanelImagen::muestre() {
    // A first row still being inserted can leave the dataset empty, so editing counts as having a
    // row.
    const QByteArray bytes = d_ && d_->isActive() && (!d_->isEmpty() || d_->isEditing())
                                 ? d_->field(campo_).asBytes()
                                 : QByteArray();
    QPixmap imagen;
    if (bytes.isEmpty())
        Imagen->clear();
    else if (imagen.loadFromData(bytes))
        Imagen->setPixmap(imagen.scaled(Imagen->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Imagen->setText(kSinVista);
}

void TPanelImagen::cargue() {
    if (!d_ || (d_->isEmpty() && !d_->isEditing()))
        return;
    const QString archivo = kit::dialogs::openFileName(QStringLiteral("Abrir imagen"), {}, filtro, this);
    if (archivo.isEmpty())
        return;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        kit::dialogs::error(QStringLiteral("No se pudo leer el archivo ") + archivo, this);
        return;
    }
    const QByteArray bytes = f.readAll();
    if (solo_imagenes && QImage::fromData(bytes).isNull()) {
        kit::dialogs::error(QStringLiteral("El archivo ") + archivo + QStringLiteral(" no es una imagen válida."), this);
        return;
    }
    // A row already being edited or inserted is left in that state.
    if (!d_->isEditing())
        d_->edit();
    d_->field(campo_) = bytes;
    muestre();
}

bool TPanelImagen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == Imagen && ev->type() == QEvent::MouseButtonPress) {
        TMarco* ventana = nullptr;
        // Climbs to the nearest enclosing TMarco so the load runs through its acciones; without
        // one, cargue runs directly.
        for (QWidget* w = parentWidget(); w && !ventana; w = w->parentWidget()) ventana = qobject_cast<TMarco*>(w);
        if (ventana) ventana->acciones([this] { cargue(); });
        else cargue();
        return true;
    }
    return QFrame::eventFilter(obj, ev);
}
