#pragma once
// The frame of the two twin supplier reports (the supplier directory and the articles per
// supplier): a report range window over " Rango de terceros " (EDesde, EHasta, served by
// the supplier picker) and " Ordenamiento " ("NIT", "Nombre"), 372 x 231, where F2 and
// Enter run and Esc closes whatever Shift, Ctrl or Alt is held, and the print job carries
// the texts "ReportPrinter Report", "Output Options" and "Report Preview" with the plain
// text and RTF renderers.

#include "shell/informe.h"

class VentanaTerceros : public VentanaInforme {
    Q_OBJECT
public:
    VentanaTerceros(QWidget* parent, const QString& nombre, const QString& titulo);

    QLineEdit *EDesde, *EHasta;
    GrupoOpciones* Ordenamiento;

    // The column the range and the order apply to: "t.terc_nit" for "NIT", "terc_nom" for
    // "Nombre".
    QString clave() const;
    // The range as passed: both boxes empty get "0" and "zz"; a lone "Desde:" is copied into
    // "Hasta:" (as leaving "Hasta:" empty does), so it stands for that one supplier.
    std::pair<QString, QString> rango_terceros();
    // "Orden:" + the order chosen + ":" + first + "..." + last.
    QString compone_titulo_informe() const;

protected:
    // Ends construction: the size and the keys.
    bool abra_terceros(std::initializer_list<ds::ClientDataset*> listas = {}, const std::function<void()>& inicio = {});

private:
    void copie_desde();
};
