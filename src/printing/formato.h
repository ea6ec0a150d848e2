#pragma once
// A print format read for one document type and prefix: the format row (CFormato), its
// data items (CFormdatos) and its layout elements (CFormlineas), as client datasets for
// the windows that edit them, and as plain rows for the engine that draws them.
//
// Positions and extents are grid units: 1500 across the page, 2000 down, (0, 0) the
// sheet's top-left corner.

#include "platform/ds/dataset.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace fb {
class Database;
}

// One FORMATO_DATOS row. Flags keep their stored text ("S", "N", other or empty).
struct DatoFormato {
    int item = 0;
    QString dato;                 // the item's name, compared exactly (blanks included)
    QString imprime, repite, liquida, posyvar, cortarpalabras, justifica, formato, font;
    int posx = 0, posy = 0;
    std::optional<int> ini, longitud, fsize, pagina;

    bool impreso() const { return imprime == QLatin1String("S"); }
    bool de_encabezado() const { return impreso() && repite == QLatin1String("N") && liquida != QLatin1String("S"); }
    bool de_detalle() const { return impreso() && repite == QLatin1String("S") && liquida != QLatin1String("S"); }
    bool de_final() const { return impreso() && repite == QLatin1String("N") && liquida == QLatin1String("S"); }
    bool y_variable() const { return posyvar == QLatin1String("S"); }
};

// One FORMATO_LINEAS row: "T" text, "L" line, "C" box, "G" picture.
struct LineaFormato {
    int item = 0;
    QString tipo, cadena, font, liquida;
    int posx = 0, posy = 0, x = 0, y = 0;
    std::optional<int> fsize, pagina;
    QByteArray imagen;

    bool de_pagina() const { return liquida != QLatin1String("S"); }
    bool de_final() const { return liquida == QLatin1String("S"); }
};

class FormatoImpresion : public QObject {
    Q_OBJECT
public:
    explicit FormatoImpresion(fb::Database& bd, QObject* parent = nullptr);

    ds::ClientDataset* CFormato;
    ds::ClientDataset* CFormdatos;
    ds::ClientDataset* CFormlineas;

    // Closes the three datasets and reads them again for (tipo, prefijo); the rows in item
    // order (the data items by DAFO_LIQUIDA first when asked): the order they were stored
    // in, which a table scan stops keeping once rows were deleted. False when there is no
    // such format.
    bool lea(int tipo, const QString& prefijo, bool por_liquida = false);
    // Every data item and layout element of the type whatever their prefix (formats of
    // several prefixes drawn together), the format row (printer, font, paper) of the lowest
    // prefix; prefijo() answers that prefix. False when the type has no format.
    bool lea_tipo(int tipo);
    bool encontrado() const { return encontrado_; }

    int tipo() const { return tipo_; }
    QString prefijo() const { return prefijo_; }

    // The format row.
    QString impresora;                  // FORM_IMPRE
    std::optional<int> nro_items;       // FORM_NROITEMS
    QString paginas;                    // FORM_PAGINAS
    int entrelinea = 0;                 // FORM_ENTRELINEA
    QString font;                       // FORM_FONT
    int fsize = 0;                      // FORM_FSIZE
    std::optional<double> papel_ancho, papel_alto;   // FORM_PAPELAN, FORM_PAPELAL
    bool varias_paginas() const { return paginas == QLatin1String("S"); }

    std::vector<DatoFormato> datos;
    std::vector<LineaFormato> lineas;

private:
    bool cargue();   // the rows of the three open datasets

    fb::Database& bd_;
    bool encontrado_ = false;
    int tipo_ = 0;
    QString prefijo_;
};
