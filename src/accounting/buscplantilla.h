#pragma once
// "Búsqueda de plantillas": the modal search of voucher templates that the posting review
// opens (F9). Its criteria: the voucher type ("Tipo:", "Todos" or a type of
// TIPO_COMPROBANTE), the prefix (exact), and texts found anywhere in the concept and the
// reference, each searched literally (a quote or "%" is just a character). A selection
// (Enter, a double click, "Enter: Seleccionar") leaves the template's PLAN_ID in
// Tfdmcnt.plantilla_elegida and answers kit::Chosen; Esc closes without a choice.
// Clears Tfdm.modo_consulta at creation; the list is read again on each activation.

#include "shell/marcos.h"

class QComboBox;

class Tfbuscplantilla : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscplantilla(QWidget* parent = nullptr);

    // "__" for every type.
    static constexpr const char* kTodos = "__";
    // Presets the type box (before the search).
    void tipo(const QString& codigo);

    ds::ClientDataset* CTipos;   // "__" "Todos", then the voucher types by code (in memory)
    QComboBox* CBTipo;
    QLineEdit* EPrefijo;
    QLineEdit* EConcepto;
    QLineEdit* EReferencia;
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;
    QPushButton* BSalir;

private:
    void componga();   // the statement of the criteria given
};
