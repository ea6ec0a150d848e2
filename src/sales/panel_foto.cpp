/*
 * Loads a customer's picture from stored bytes or a chosen file, shows a reduced copy of it and
 * resamples that copy on demand. Both ways in, muestre and abra, end in presente, which sets the
 * labels and fills mostrada; redimensione then works from mostrada alone. The full-size picture is
 * not kept in the panel: abra hands it to al_leer as BMP bytes, and only the shown copy remains.
 */
#include "sales/panel_foto.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/lanczos.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The hourglass while a picture is worked on.
struct Espera {
    // Qt stacks override cursors, so one restore must answer each set; the destructor gives it on
    // any way out of the scope.
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

PanelFoto::PanelFoto(QWidget* parent) : QFrame(parent) {
    setObjectName("PFoto");
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(L("Haga click sobre el campo para asociar el archivo de imagen"), this));
    auto* botones = new QHBoxLayout;
    auto boton = [&](const char* texto, const char* nombre, void (PanelFoto::*accion)()) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nombre));
        connect(b, &QPushButton::clicked, this, accion);
        botones->addWidget(b);
        return b;
    };
    BAbrir = boton("Abrir", "BAbrir", &PanelFoto::abra);
    BAumentar = boton("Aumentar", "BAumentar", &PanelFoto::aumente);
    BDisminuir = boton("Disminuir", "BDisminuir", &PanelFoto::disminuya);
    BCerrar = boton("Cerrar", "BCerrar", &QWidget::hide);
    v->addLayout(botones);
    LImagen = new QLabel(this);
    LImagen->setObjectName("LImagen");
    auto* area = new QScrollArea(this);
    area->setWidget(LImagen);
    v->addWidget(area, 1);
    auto* estado = new QHBoxLayout;
    LTamano = new QLabel(L("Tamaño:"), this);
    LArchivo = new QLabel(L("Archivo:"), this);
    estado->addWidget(LTamano);
    estado->addWidget(LArchivo, 1);
    v->addLayout(estado);
    // An explicit hide keeps the panel closed when the parent window is shown.
    hide();
}

// The size label tells the original's dimensions, not the copy's: a 1000 x 500 picture reads "1000
// x 500" while 400 x 200 is shown.
void PanelFoto::presente(const QImage& original, const QString& archivo) {
    LTamano->setText(L("Tamaño: ") + QString::asprintf("%d x %d", original.width(), original.height()));
    LArchivo->setText(L("Archivo: ") + archivo);
    mostrada = kit::lanczos3(original, kit::escala(original.size(), 40));
    LImagen->setPixmap(QPixmap::fromImage(mostrada));
    // The scroll area does not resize its widget, so the label must take the pixmap's size itself
    // for the scroll bars to fit.
    LImagen->adjustSize();
}

// Everything is cleared first, so empty or unreadable bytes leave a blank panel and not the
// previous customer's picture.
void PanelFoto::muestre(const QByteArray& foto) {
    mostrada = QImage();
    LImagen->clear();
    LTamano->setText(L("Tamaño:"));
    LArchivo->setText(L("Archivo:"));
    if (foto.isEmpty()) return;
    QImage original;
    if (!original.loadFromData(foto)) return;
    Espera espera;
    presente(original, {});
}

void PanelFoto::abra() {
    const QString archivo = kit::dialogs::openFileName(
        L("Abrir"), {},
        L("All (*.bmp *.jpg *.png *.tif);;Mapas de bits (*.bmp);;JPEG (*.jpg);;PNG (*.png);;TIFF (*.tif)"), this);
    if (archivo.isEmpty()) return;
    Espera espera;
    QImageReader lector(archivo);
    // Turns the picture as its file's orientation mark says; the BMP made below does not carry
    // that mark.
    lector.setAutoTransform(true);
    const QImage leida = lector.read();
    if (leida.isNull()) {
        kit::dialogs::warning(L("No se pudo leer la imagen."), this);
        return;
    }
    // RGB888 has no alpha channel, which is what makes the saved BMP a 24-bit one.
    const QImage original = leida.convertToFormat(QImage::Format_RGB888);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    original.save(&buffer, "BMP");
    if (al_leer) al_leer(bmp);
    presente(original, QFileInfo(archivo).fileName());
}

void PanelFoto::redimensione(int porcentaje) {
    if (mostrada.isNull()) return;
    const QSize tamano = kit::escala(mostrada.size(), porcentaje);
    if (tamano.isEmpty()) return;
    Espera espera;
    // Steps compound, as each starts from the shown copy: 110 % and then 90 % gives about 99 % of
    // the first width, and lost detail does not come back.
    mostrada = kit::lanczos3(mostrada, tamano);
    LImagen->setPixmap(QPixmap::fromImage(mostrada));
    LImagen->adjustSize();
}
