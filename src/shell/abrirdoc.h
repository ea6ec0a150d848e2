#pragma once
// "Abrir documento": an inventory document that no list leads to, opened by its kind,
// series and number. The kinds are the stock adjustment ("Ajuste de existencias", type
// 14) and the production plan ("Plan de producción", type 27); the series offered are the
// kind's, and any other may be typed. F2 looks the number up (padded to six digits) and
// opens the document's own window through the table of consultations by type, whose
// rights and states are its own, then closes; a number not stored opens nothing and says
// so, keeping what was typed. Esc closes.

#include "shell/marcos.h"

class QComboBox;
class QLineEdit;

class Tfabrirdoc : public TMarco {
    Q_OBJECT
public:
    explicit Tfabrirdoc(QWidget* parent = nullptr);

    QComboBox* CBTipo;      // the kinds; item data = document type
    QComboBox* CBPrefijo;   // the kind's series, editable
    QLineEdit* ENumero;
    QPushButton* BAbrir;    // "F2: Abrir"
    QPushButton* BSalir;    // "Esc: Salir"

    // F2: true when the document's window was opened.
    bool abra_documento();
    int tipo() const;

private:
    void lea_prefijos();
};
