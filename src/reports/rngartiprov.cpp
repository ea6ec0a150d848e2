/*
 * Lists, for a range of suppliers, the articles they supply, and exports the same rows. The
 * constructor hands the base window callbacks for the statement, the title and the layout, so the
 * range is read when the statement is composed, not when the window is built. The statement joins
 * suppliers to their articles, and the layout breaks those rows by TERC_NIT. Field names tie the
 * pieces together: the layout and the export ask by name for what the select returns.
 */
#include "reports/rngartiprov.h"

#include "shell/registro_ventanas.h"

// These are field names of the select, so renaming or dropping one there means changing it here.
// fain_cod and arti_subm are selected but not exported.
const QStringList Tfrngartiprov::kColumnasExportacion = {
    QStringLiteral("TERC_NIT"), QStringLiteral("TERC_NOM"),    QStringLiteral("TERC_TEL"), QStringLiteral("TERC_CIU"),
    QStringLiteral("ARTI_COD"), QStringLiteral("ARTI_DES"),    QStringLiteral("PVAR_COD"), QStringLiteral("GRIN_COD"),
    QStringLiteral("SGIN_COD"), QStringLiteral("MARC_COD"),    QStringLiteral("ARTI_UNIDAD"), QStringLiteral("PVAR_COSTO"),
    QStringLiteral("PVAR_FECHA")};
// Captions pair by position with kColumnasExportacion: the seventh, CODIGO PROV, heads PVAR_COD.
// Add, move or remove entries in both lists together.
const QStringList Tfrngartiprov::kTitulosExportacion = {
    QStringLiteral("NIT"),      QStringLiteral("PROVEEDOR"),   QStringLiteral("TELEFONO"), QStringLiteral("CIUDAD"),
    QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO PROV"), QStringLiteral("GRP"),
    QStringLiteral("SUBG"),     QStringLiteral("MARC"),        QStringLiteral("UNIDAD"),   QStringLiteral("COSTO"),
    QStringLiteral("FECHA")};

Tfrngartiprov::Tfrngartiprov(QWidget* parent)
    : VentanaTerceros(parent, QStringLiteral("Frngartiprov"), QStringLiteral("Artículos por proveedor")) {
    titulo();
    QTerceros = informe;
    QTerceros->setObjectName(QStringLiteral("QTerceros"));
    QTerceros->addDecimalField(QStringLiteral("PVAR_COSTO"), 2).setDisplayFormat(QStringLiteral("#,##0.00"));

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Artixprov"), kColumnasExportacion, kTitulosExportacion);
    botones();
    abra_terceros();
}

VentanaInforme::Consulta Tfrngartiprov::compone_consulta() {
    const auto [desde, hasta] = rango_terceros();
    const QString k = clave();
    Consulta c;
    // The key goes into the SQL text at both places of %1, so the range test and the sort use the
    // same one, while the limits stay bound parameters. The joins are inner, so a supplier with no
    // articles gives no row.
    c.sql = QStringLiteral(
                "select t.terc_nit, terc_nom, terc_tel, terc_ciu, p.arti_cod, arti_des, arti_unidad, fain_cod,"
                " grin_cod, sgin_cod, marc_cod, arti_subm, pvar_cod, pvar_fecha, pvar_costo"
                " from terceros t, proveedor_articulo p, articulo a where terc_prov = 'S'"
                " and p.terc_nit = t.terc_nit and p.arti_cod = a.arti_cod and en_rango(%1, :DESDE, :HASTA) = 1"
                " order by %1, arti_des")
                .arg(k);
    c.parametros = {{QStringLiteral("DESDE"), desde}, {QStringLiteral("HASTA"), hasta}};
    return c;
}

void Tfrngartiprov::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), QStringLiteral("Artiprov"));
    // A heading starts when TERC_NIT changes, so one supplier's rows have to arrive together. The
    // supplier's fields print here and need no columns below.
    l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("TERC_NIT"),
               QStringLiteral("Proveedor: {TERC_NIT} {TERC_NOM}  Tel: {TERC_TEL}  {TERC_CIU}"));
    l.totals = false;
    l.addColumn(QStringLiteral("ARTI_COD"), QStringLiteral("Artículo"), 0.9).code = true;
    l.addColumn(QStringLiteral("ARTI_DES"), QStringLiteral("Descripción"), 2.6);
    l.addColumn(QStringLiteral("PVAR_COD"), QStringLiteral("Cód. prov."), 0.9).code = true;
    l.addColumn(QStringLiteral("ARTI_UNIDAD"), QStringLiteral("Unidad"), 0.55);
    l.addColumn(QStringLiteral("PVAR_COSTO"), QStringLiteral("Costo"), 0.85, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.addColumn(QStringLiteral("PVAR_FECHA"), QStringLiteral("Fecha"), 0.75);
}

VELMORA_REGISTRE_VENTANA(Tfrngartiprov)
