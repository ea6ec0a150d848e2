#pragma once
// The reason panel of the annulment protocol (GENERAL / GENERAL "ESTABLECER CONTROL DEL
// PORQUE SE ANULAN LOS DOCUMENTOS" = "SI"), placed by a search over its list: "Indique la
// razon por la cual está anulando este documento :", a box of at most 255 characters
// where Enter breaks no line, and "F5:Continuar". The search binds F5 and Esc to it while
// it shows and connects the button.

#include <QFrame>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class PanelRazon : public QFrame {
public:
    explicit PanelRazon(QWidget* parent);

    QPlainTextEdit* MRazon = nullptr;
    QPushButton* BContinuar = nullptr;

    // Emptied, shown and focused.
    void muestre();
    QString razon() const;
    // The reason setting is "SI".
    static bool requerida();

    static inline const QString kRazon =
        QStringLiteral("Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de nuevo.");

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
