#pragma once
// The article range block of the article report windows: "Orden y subtotales" (Ord, Subt)
// and " Rango de artículos" (articles, families with their groups and subgroups, or
// manufacturers with their brands), the rules that turn the boxes into range values, the
// order clauses and the report levels of each grouping.

#include "shell/informe.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class VentanaInforme;
namespace ds {
class ClientDataset;
}
namespace page {
class Listing;
}

class RangoArticulos : public QObject {
    Q_OBJECT
public:
    // Builds both boxes in the window's body; the article boxes serve the article picker.
    explicit RangoArticulos(VentanaInforme* v);

    QComboBox *Ord, *Subt;
    QLineEdit *ArtIni, *ArtFin;
    QComboBox *FamIni, *FamFin, *GrpIni, *GrpFin, *SubIni, *SubFin;
    QComboBox *MarIni, *MarFin, *SubmIni, *SubmFin;
    QLabel *LFamilias, *LGrupos, *LSubgrupos;
    // The window's lists: families > groups > subgroups, manufacturers (by name) > brands.
    ds::ClientDataset *TFamilia, *TGrupos, *TSubgrupo, *TMarcas, *TSubmarca;

    // Shows the family or the manufacturer lists for the grouping chosen ("Tarifa IVA"
    // changes nothing).
    void SubtChange();
    // Fills the family and manufacturer lists (after the lists were opened).
    void llene();

    struct Valores {
        QString artIni, artFin;          // as passed (open defaults "0" to "zz")
        QString r1, r2, r3, r4;          // families and groups, or manufacturers and brands
        QString subIni, subFin;          // subgroups ("0" to "zzz" when open)
        bool subgrupos_abiertos = true;
        QString tipo;                    // "G" or "M": the kind of the lists on show
        QString orden;                   // "C" code, "D" description
        QString clave;                   // "articulo" or "descripcion"
        QString order_by;                // " order by ..." of the grouping
    };
    // The ranges by their rules; an empty pair of article boxes gets "0" and "zz" written in.
    Valores valores();
    // When the subgroup range is not open, filters the procedure's rows of `c` on CODSUBG
    // (SUBINI, SUBFIN), ahead of any ORDER BY.
    static void filtre_subgrupos(VentanaInforme::Consulta& c, const Valores& v);
    // `documentos` + the order + ":" + first...last article + " Fechas:" + the dates
    // (yyyy/MM/dd) + " Agrup:" + the grouping: the title of the purchase reports by article.
    QString titulo(const QString& documentos, const QDate& desde, const QDate& hasta) const;

    // Choosing a first group, subgroup, manufacturer or brand fills its last box with the
    // same value when that box is empty.
    void complete_finales();

    bool por_fabricante() const;   // the manufacturer lists are on show
    // Names of the report levels kept for the grouping ("Fami", "Grupo", "SubGrupo",
    // "Marca", "Subm", "Iva"), outermost first.
    QStringList niveles() const;
    static QStringList todos_los_niveles();
    // Adds the six grouping levels over the report columns CODFAMI/NOMFAMI … CODIVA/NOMIVA,
    // each with its heading and total, and keeps only those of niveles().
    void niveles_en(page::Listing& l) const;

private:
    void grupos_de(const QString& familia);
    void subgrupos_de(const QString& grupo);
    void marcas_de(const QString& fabricante);
};
