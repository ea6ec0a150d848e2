#pragma once
// Tfpuc, "Plan Unico de Cuentas": the official chart in the company's variant (TIPO_PUC),
// read-only, shown modally by the new-account window. Enter ("Enter:Seleccionar") answers
// kit::Chosen with the entry as the current row of `resultado`; Esc ("Esc: Salir")
// answers kit::Cancelled. "Crear Seleccionadas" (F11) makes a local account of every
// selected entry, in the order they were selected, with its missing parents
// (CREE_CUENTA_PUC), and closes without a choice. The search runs on the code or the
// name; a click on a column title searches again ordered by that column.

#include "shell/marcos.h"

class Tfpuc : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfpuc(QWidget* parent = nullptr);

    const int tipo;               // the variant listed
    QLineEdit* EBuscar;
    QRadioButton* RBCodigo;
    QRadioButton* RBNombre;
    QCheckBox* CBCualquiera;
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;    // "Enter:Seleccionar"
    QPushButton* BCrear;          // "Crear Seleccionadas"
    QPushButton* BSalir;          // "Esc: Salir"

    void cree_seleccionadas();

private:
    QString sentencia() const;
    QString orden_;               // while a title click searches: its column
    QString elegida_;             // what pick mode writes; the caller reads the row
};
