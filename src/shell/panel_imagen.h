#pragma once
// The picture of the current row of a dataset in a panel; a click on it loads another from
// a file. Shown by windows that keep pictures in blob fields (groups, articles, print
// formats).

#include "platform/ds/dataset.h"

#include <QFrame>
#include <QPointer>

class QLabel;

class TPanelImagen : public QFrame {
    Q_OBJECT
public:
    TPanelImagen(QWidget* parent, const QString& nombre, const QString& titulo, ds::ClientDataset* d,
                 const QString& campo);

    QLabel* Imagen;
    // The file dialog's filter.
    QString filtro = kFiltro;
    // False: a file that cannot be shown is kept as chosen and shown as a placeholder
    // text. True: it is refused ("El archivo … no es una imagen válida.") and nothing is
    // stored.
    bool solo_imagenes = false;

    // Shows the current row's picture.
    void muestre();
    // Asks for a file and stores its bytes in the current row (put into editing).
    void cargue();

    static inline const QString kSinVista = QStringLiteral("(Imagen no visible)");
    static inline const QString kFiltro =
        QStringLiteral("Archivos de mapas de bits (*.bmp);;Archivos JPEG (*.jpg);;Archivos WMF (*.wmf)");

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QPointer<ds::ClientDataset> d_;   // the window's datasets may go before the panel
    QString campo_;
};
