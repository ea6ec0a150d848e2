#pragma once
// "Directorio de proveedores": the suppliers of a range and of a range of supplier groups,
// listed under their group headings or printed as contact-book cards.

#include "reports/rango_terceros.h"

class QCheckBox;
class QComboBox;

class Tfcataterceros : public VentanaTerceros {
    Q_OBJECT
public:
    explicit Tfcataterceros(QWidget* parent = nullptr);

    QComboBox *gdesde, *ghasta;   // supplier groups (GRPR_COD)
    QCheckBox* CkContacto;
    ds::ClientDataset* TGruposprv;    // the group lists
    ds::ClientDataset* QTerceros;     // the report's rows

    // The statement with its values (open ranges written back).
    Consulta compone_consulta();
    // "agendaprov" (contact book) or "dirproveedor".
    QString nombre_reporte() const;
    void disene_reporte(page::Listing& l);

private:
    // The contact book: a card per supplier, two in a row, under the group headings.
    void libreta(page::Canvas& c) const;
    QString compania_, titulo_, usuario_;   // the heading of the run's pages
};
