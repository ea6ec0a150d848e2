#pragma once
// "Imprimir revisión": one price revision (the id the sales data module hands over in
// Tfdmfact.id_revision_impr, read and cleared at creation) as the report "Revision":
// company, title and user, the revision's list, validity and confirmation, and each line
// with its old and new price. F2, F10 and Enter print through the options dialog and
// close the window.

#include "shell/marcos.h"

class QLabel;
namespace page {
class Listing;
}

class Tfimprrevision : public TMarco {
    Q_OBJECT
public:
    explicit Tfimprrevision(QWidget* parent = nullptr);

    ds::ClientDataset* CImpfactura = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBSalir = nullptr;
    QString id_revision;

    void SpeedButton1Click();
    // "REVISION No. " or "Revisión No. " followed by PREF and NUMERO.
    QString numero(const QString& antes) const;
    void disene(page::Listing& l) const;
};
