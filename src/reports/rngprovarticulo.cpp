/*
 * Builds the list of suppliers for each article, with code, cost and date, from a statement put
 * together here and not from a stored procedure. The constructor reuses the shared article range,
 * dropping one grouping that this report does not offer. compone_consulta completes the article
 * ends, adds a condition for each range that is not open and sorts by the chosen grouping. The
 * position selected in Subt drives that sorting, and the levels given by rango switch the layout's
 * groups on or off, so the two have to stay in step.
 */
#include "reports/rngprovarticulo.h"

#include "reports/rango_articulos.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

// Field names of the result in export order. kTitulos below has the same twelve places and is
// matched by position, so a column inserted here needs its title at the same place.
const QStringList Tfrngprovarticulo::kColumnasExportacion = {
    QStringLiteral("ARTI_COD"),   QStringLiteral("ARTI_DES"), QStringLiteral("GRIN_COD"), QStringLiteral("SGIN_COD"),
    QStringLiteral("MARC_COD"),   QStringLiteral("ARTI_UNIDAD"), QStringLiteral("ESAR_NOM"), QStringLiteral("TERC_NIT"),
    QStringLiteral("TERC_NOM"),   QStringLiteral("PVAR_COD"), QStringLiteral("PVAR_COSTO"), QStringLiteral("PVAR_FECHA")};

namespace {

const QStringList kTitulos = {
    QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("GRP"),       QStringLiteral("SUBG"),
    QStringLiteral("MARC"),     QStringLiteral("UNIDAD"),      QStringLiteral("ESTADO"),    QStringLiteral("NIT"),
    QStringLiteral("PROVEEDOR"), QStringLiteral("COD. PROVEEDOR"), QStringLiteral("COSTO"), QStringLiteral("FECHA")};

// Gives the code stored with the current item, not its visible text. With nothing selected the
// data is invalid and converts to an empty string, which the ranges treat as an open end.
QString codigo(const QComboBox* c) { return c->currentData().toString(); }

} // namespace

Tfrngprovarticulo::Tfrngprovarticulo(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngprovarticulo"), QStringLiteral("Proveedores por artículo")) {
    rango = new RangoArticulos(this);
    // The orderings in compone_consulta are picked by position in this list and hold none for this
    // entry. Adding or removing items changes which ordering an index selects. If the text is not
    // found, removeItem gets -1 and does nothing.
    rango->Subt->removeItem(rango->Subt->findText(QStringLiteral("Tarifa IVA")));
    rango->complete_finales();
    ckInactivos = new QCheckBox(QStringLiteral("Incluir inactivos"), this);
    ckInactivos->setObjectName(QStringLiteral("ckInactivos"));
    cuerpo_informe()->addWidget(ckInactivos);
    titulo();

    CRepArticulos = informe;
    CRepArticulos->setObjectName(QStringLiteral("CRepArticulos"));
    CRepArticulos->addDecimalField(QStringLiteral("PVAR_COSTO"), 2).setDisplayFormat(QStringLiteral("#,##0.00"));

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Provxarti"), kColumnasExportacion, kTitulos);
    botones();
    abra_informe({379, 291}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

VentanaInforme::Consulta Tfrngprovarticulo::compone_consulta() {
    // The article range: a lone "from" is also the "to"; both empty run from '' to 'zz'.
    if (rango->ArtFin->text().isEmpty()) rango->ArtFin->setText(rango->ArtIni->text());
    // Tested again after the copy above, so it acts only when both boxes were empty. "A10" alone
    // becomes "A10" to "A10", and an empty start with "M" stays as it is. The ends are written
    // into the boxes themselves, so a title composed afterwards shows them.
    if (rango->ArtFin->text().isEmpty()) rango->ArtFin->setText(QStringLiteral("zz"));
    const bool descripcion = rango->Ord->currentIndex() == 1;
    // The same key serves the article range and the final sort. When ordering by description, the
    // texts in the two article boxes are therefore compared with descriptions, not with codes.
    const QString clave = descripcion ? QStringLiteral("a.arti_des") : QStringLiteral("a.arti_cod");

    Consulta c;
    // The result has one row per article and supplier. The tables after the comma are inner joins,
    // so an article without a supplier row does not appear. Brand, group, subgroup and sub-brand
    // are outer joins, so an article lacking one of them is kept with empty names.
    c.sql = QStringLiteral(
        "select a.arti_cod, a.arti_des, a.fain_cod, f.fain_nom, a.grin_cod, g.grin_nom, a.sgin_cod, s.sgin_nom,"
        " a.marc_cod, m.marc_nom, a.arti_subm, sm.subm_nom, a.arti_unidad, e.esar_nom, t.terc_nit, t.terc_nom,"
        " p.pvar_cod, p.pvar_costo, p.pvar_fecha"
        " from articulo a"
        " left outer join marcas m on (a.marc_cod = m.marc_cod)"
        " left outer join grupo_inventario g on (a.fain_cod = g.fain_cod and a.grin_cod = g.grin_cod)"
        " left outer join subgrupo_inventario s"
        " on (a.fain_cod = s.fain_cod and a.grin_cod = s.grin_cod and a.sgin_cod = s.sgin_cod)"
        " left outer join submarca sm on (a.marc_cod = sm.marc_cod and a.arti_subm = sm.subm_cod),"
        " familia_inventario f, estado_articulo e, proveedor_articulo p, terceros t"
        " where a.esar_cod = e.esar_cod and a.arti_cod = p.arti_cod and p.terc_nit = t.terc_nit"
        " and a.fain_cod = f.fain_cod");
    // A pair filters only when it is not open (both boxes empty, or '' to 'zz').
    const auto rango_de = [&c](const QString& columna, const QString& nombre, const QString& desde,
                               const QString& hasta) {
        // An end of "zz" counts as open only when the start is empty: '' to 'zz' adds nothing,
        // while '' to 'M' still filters.
        if (desde.isEmpty() && (hasta.isEmpty() || hasta == QStringLiteral("zz"))) return;
        // The name is used twice to build the placeholders, so FAM gives :FAMINI and :FAMFIN. Each
        // call needs a different name or two ranges would share their values. The condition can
        // begin with "and" because the statement already has a where.
        c.sql += QStringLiteral(" and en_rango(%1, :%2INI, :%2FIN) = 1").arg(columna, nombre);
        c.parametros.push_back({nombre + QStringLiteral("INI"), desde});
        c.parametros.push_back({nombre + QStringLiteral("FIN"), hasta});
    };
    rango_de(clave, QStringLiteral("ART"), rango->ArtIni->text(), rango->ArtFin->text());
    rango_de(QStringLiteral("a.fain_cod"), QStringLiteral("FAM"), codigo(rango->FamIni), codigo(rango->FamFin));
    rango_de(QStringLiteral("a.grin_cod"), QStringLiteral("GRP"), codigo(rango->GrpIni), codigo(rango->GrpFin));
    rango_de(QStringLiteral("a.sgin_cod"), QStringLiteral("SUB"), codigo(rango->SubIni), codigo(rango->SubFin));
    rango_de(QStringLiteral("a.marc_cod"), QStringLiteral("MAR"), codigo(rango->MarIni), codigo(rango->MarFin));
    rango_de(QStringLiteral("a.arti_subm"), QStringLiteral("SUBM"), codigo(rango->SubmIni), codigo(rango->SubmFin));
    // Drops articles in state 'I' unless the box asks for them. It has to be added before the
    // order by.
    if (!ckInactivos->isChecked()) c.sql += QStringLiteral(" and a.esar_cod <> 'I'");
    // One entry for each position of Subt, from no grouping to brand with sub-brand. Each
    // non-empty entry ends in a comma because the article key always follows it.
    static const char* const kOrden[] = {"", "a.fain_cod, ", "a.fain_cod, a.grin_cod, ",
                                          "a.fain_cod, a.grin_cod, a.sgin_cod, ", "a.marc_cod, ",
                                          "a.marc_cod, a.arti_subm, "};
    // With index 2 and order by description this gives " order by a.fain_cod, a.grin_cod,
    // a.arti_des". The clamp keeps the lookup inside the six entries: an index of -1, no
    // selection, falls back to sorting by the article key alone.
    c.sql += QStringLiteral(" order by ") + QString::fromLatin1(kOrden[std::clamp(rango->Subt->currentIndex(), 0, 5)]) +
             clave;
    return c;
}

QString Tfrngprovarticulo::compone_titulo_informe() const {
    // Takes the article ends straight from the boxes, including what compone_consulta may have
    // written there.
    QString t = QStringLiteral("Orden:") + rango->Ord->currentText() + QStringLiteral(":") + rango->ArtIni->text() +
                QStringLiteral("..") + rango->ArtFin->text() + QStringLiteral(";Agrup:") + rango->Subt->currentText() +
                QStringLiteral(" ");
    const std::tuple<const char*, QComboBox*, QComboBox*> pares[] = {
        {";Fam:", rango->FamIni, rango->FamFin},   {";Grp:", rango->GrpIni, rango->GrpFin},
        {";Sub:", rango->SubIni, rango->SubFin},   {";Mar:", rango->MarIni, rango->MarFin},
        {";SubM:", rango->SubmIni, rango->SubmFin}};
    // A pair is mentioned as soon as one of its ends has a code: families 01 to 03 add
    // ";Fam:01..03", and a pair with both ends empty leaves no trace in the title.
    for (const auto& [rotulo, desde, hasta] : pares)
        if (!codigo(desde).isEmpty() || !codigo(hasta).isEmpty())
            t += QString::fromLatin1(rotulo) + codigo(desde) + QStringLiteral("..") + codigo(hasta);
    return t;
}

void Tfrngprovarticulo::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), QStringLiteral("Provxarticulo"));
    // Rows are supplier quotes for articles, and no column is marked for summing, so the listing
    // has no totals to show.
    l.totals = false;
    // The levels are added from the outside in, family before group before subgroup and brand
    // before sub-brand, matching the order of the sort keys. All five are declared here and the
    // unused ones are switched off below.
    l.addGroup(QStringLiteral("Fami"), QStringLiteral("FAIN_COD"), QStringLiteral("Familia: {FAIN_COD} {FAIN_NOM}"));
    l.addGroup(QStringLiteral("Grupo"), QStringLiteral("GRIN_COD"), QStringLiteral("Grupo: {GRIN_COD} {GRIN_NOM}"));
    l.addGroup(QStringLiteral("SubGrupo"), QStringLiteral("SGIN_COD"),
               QStringLiteral("Subgrupo: {SGIN_COD} {SGIN_NOM}"));
    // The printed labels differ from the internal names: this level is headed "Fabricante", and
    // the next one, Subm, is headed "Marca".
    l.addGroup(QStringLiteral("Marca"), QStringLiteral("MARC_COD"), QStringLiteral("Fabricante: {MARC_COD} {MARC_NOM}"));
    l.addGroup(QStringLiteral("Subm"), QStringLiteral("ARTI_SUBM"), QStringLiteral("Marca: {ARTI_SUBM} {SUBM_NOM}"));
    const QStringList activos = rango->niveles();
    for (const QString& n : RangoArticulos::todos_los_niveles()) l.setGroupEnabled(n, activos.contains(n));
    // The article heads its supplier rows.
    l.addGroup(QStringLiteral("Articulo"), QStringLiteral("ARTI_COD"),
               QStringLiteral("{ARTI_COD} {ARTI_DES} ({ARTI_UNIDAD}) {ESAR_NOM}"));

    // The columns hold supplier data only, since the article's code, description, unit and state
    // are already in the group heading above them.
    l.addColumn(QStringLiteral("TERC_NIT"), QStringLiteral("Nit"), 1.0).code = true;
    l.addColumn(QStringLiteral("TERC_NOM"), QStringLiteral("Proveedor"), 2.6);
    l.addColumn(QStringLiteral("PVAR_COD"), QStringLiteral("Cód. proveedor"), 1.1).code = true;
    l.addColumn(QStringLiteral("PVAR_COSTO"), QStringLiteral("Costo"), 0.9, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.addColumn(QStringLiteral("PVAR_FECHA"), QStringLiteral("Fecha"), 0.8);
}

VELMORA_REGISTRE_VENTANA(Tfrngprovarticulo)
