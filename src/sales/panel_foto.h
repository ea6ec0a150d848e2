#pragma once
// PanelFoto, the floating panel of a customer's photo: "Abrir" reads a picture file (the
// formats Qt reads: bmp, jpg, png, tif) and hands it on as a 24-bit bitmap; the shown
// picture is 40 % of it; "Aumentar" and "Disminuir" resample the shown picture to 110 % and
// 90 % (Lanczos-3) without touching what is stored; "Cerrar" hides the panel.

#include <QFrame>
#include <QImage>
#include <functional>

class QLabel;
class QPushButton;

class PanelFoto : public QFrame {
    Q_OBJECT
public:
    explicit PanelFoto(QWidget* parent);

    QLabel* LImagen;
    QLabel* LTamano;     // "Tamaño: %d x %d"
    QLabel* LArchivo;    // "Archivo: " + the file read
    QPushButton* BAbrir;
    QPushButton* BAumentar;
    QPushButton* BDisminuir;
    QPushButton* BCerrar;
    QImage mostrada;     // the picture as shown

    // The 24-bit bitmap of a picture just read, to be stored.
    std::function<void(const QByteArray&)> al_leer;

    // Shows a stored photo (empty: none).
    void muestre(const QByteArray& foto);
    void abra();
    void aumente() { redimensione(110); }
    void disminuya() { redimensione(90); }

private:
    void redimensione(int porcentaje);
    void presente(const QImage& original, const QString& archivo);
};
