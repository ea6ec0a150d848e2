#pragma once
// Tfformatos, "Formatos de impresión": the print formats of the purchasing document types
// (TIDO_MODULO 'COMPRAS'), read again every time the window becomes active. F5 opens a new
// format (Tfnvoformato), F4 or a double click modifies the current one (Tfmodformato, through
// Tfdm.formato_tipo and Tfdm.formato_prefijo), F3 deletes it with its items and elements
// after a question, F8 shows the copy panel with the prefixes of the row's type and F2
// copies the format to the prefix chosen there (panel shown or not; nothing without one).

#include "shell/marcos.h"

class QComboBox;
class QFrame;

class Tfformatos : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfformatos(QWidget* parent = nullptr);

    ds::ClientDataset* CPrefijos;   // prefixes of the current row's type
    QFrame* PCopiar;                // copy panel
    QComboBox* CBPrefijo;           // "Nuevo prefijo:"
    QPushButton* BCopiar;           // "F2: Copiar"
    QPushButton* BCancelarCopia;    // "ESC: Cancelar": hides the panel
    QPushButton* BNuevo;
    QPushButton* BModificar;
    QPushButton* BBorrar;
    QPushButton* BMostrarCopia;     // "F8: Copiar"
    QPushButton* BSalir;

    void nuevo();          // F5
    void modifique();      // F4, double click
    void borre();          // F3
    void muestre_copia();  // F8
    void copie();          // F2

private:
    int tipo() const;
    QString prefijo() const;
};
