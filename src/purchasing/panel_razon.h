#pragma once
// The reason panel of the annulment protocol (GENERAL / GENERAL "ESTABLECER CONTROL DEL
// PORQUE SE ANULAN LOS DOCUMENTOS" = "SI"), placed by a search over its list: "Indique la
// razon por la cual está anulando este documento :", a box of at most 255 characters
// where Enter breaks no line, and "F5:Continuar". The search binds F5 and Esc to it while
// it shows and connects the button.

#include "platform/fb/firebird.h"

#include <QFrame>
#include <QString>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class PanelRazon : public QFrame {
public:
    explicit PanelRazon(QWidget* parent);

    QPlainTextEdit* MRazon = nullptr;
    QPushButton* BContinuar = nullptr;
    QComboBox* CBMotivo = nullptr;   // with con_motivos()

    // Adds the motive list: "Debe seleccionar un motivo..." and then the names of
    // MOTIVO_ANULACION, read each time the panel shows.
    void con_motivos();

    // Emptied (the motive list back on its first entry, read again), shown and focused.
    void muestre();
    QString razon() const;
    // The chosen motive's MOAN_ID; NULL while the first entry is chosen.
    fb::Value motivo() const;
    // The reason setting is "SI".
    static bool requerida();

    static inline const QString kRazon =
        QStringLiteral("Debera ingresar una razon por la cual esta anulando/eliminando el documento. Intentelo de nuevo.");

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
