#pragma once
// TFmoverforma, "Mover Formato": moves or scales the whole format of Tfdm.formato_tipo and
// Tfdm.formato_prefijo through MOVER_FORMATO. The four moves take a number of positions and
// the range of vertical positions ("Empezando en:", "Terminando en:"); the four scalings
// empty the number and disable the three fields (the range keeps what it holds). F2 runs
// the procedure once with 0, 0 and 2000 for empty fields and closes; a field with other
// characters than digits stops it with the conversion message. Esc closes.
// Placed at the main window's client height - 600 and width - 800, never above or left of
// the client area.

#include "shell/marcos.h"

#include <array>

class QLineEdit;
class QRadioButton;

class TFmoverforma : public TMarco {
    Q_OBJECT
public:
    explicit TFmoverforma(QWidget* parent = nullptr);

    QLineEdit* Pos;     // "Numero de posiciones:"
    QLineEdit* Desde;   // "Empezando en:"
    QLineEdit* Hasta;   // "Terminando en:"
    // "Mover a la derecha" ... "Expandir horizontalmente al doble", in ACCION order R L U D M Y C X.
    std::array<QRadioButton*, 8> Opciones;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    QString accion() const;   // the chosen option's letter
    void elija_opcion();
    void grabe();
};
