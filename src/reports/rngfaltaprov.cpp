/*
 * Builds the report of pending quantities per supplier and, inside each supplier, per article. It
 * follows the same path as the other reports: the constructor prepares controls, fields and
 * callbacks, and compone_consulta reads them into a call to rep_faltantes_proveedor. Supplier
 * comes first in two places that must agree, the order by of the statement and the first group of
 * the layout. The article range supplies the remaining order and levels, plus a subgroup filter on
 * the returned rows.
 */
#include "reports/rngfaltaprov.h"

#include "reports/rango_articulos.h"
#include "reports/origen_usos.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

const QStringList Tfrngfaltaprov::kColumnasExportacion = {
    QStringLiteral("NIT"),      QStringLiteral("NOMBRE"),   QStringLiteral("TELEFONO"),    QStringLiteral("CIUDAD"),
    QStringLiteral("CODZONA"),  QStringLiteral("NOMZONA"),  QStringLiteral("NOMTIPO"),     QStringLiteral("ARTICULO"),
    QStringLiteral("DESCRIPCION"), QStringLiteral("CODGRUPO"), QStringLiteral("NOMGRUPO"), QStringLiteral("CODSUBG"),
    QStringLiteral("NOMSUBG"),  QStringLiteral("CODMARC"),  QStringLiteral("NOMMARC"),     QStringLiteral("CANTIDAD"),
    QStringLiteral("UNIDAD"),   QStringLiteral("FALTANTE"), QStringLiteral("BASE"),        QStringLiteral("IVA"),
    QStringLiteral("PREFIJO"),  QStringLiteral("NUMERO"),   QStringLiteral("FECHA"),       QStringLiteral("NROPROV")};

Tfrngfaltaprov::Tfrngfaltaprov(QWidget* parent)
    : VentanaFaltantes(parent, QStringLiteral("Frngfaltaprov"), QStringLiteral("Faltantes por proveedor")) {
    documentos = new OrigenUsos(this, QStringLiteral(" Doc. origen "), QStringLiteral("Rgcompr"), QStringLiteral("Doc. Usos "),
                                QStringLiteral("Ordenes"));
    agencias();
    proveedores();

    // Has to run before abra_informe below, which uses the datasets of rango.
    rango_y_fechas();

    QFaltaprov = informe;
    QFaltaprov->setObjectName(QStringLiteral("QFaltaprov"));
    // Both amounts share two decimals and the same display format, while the quantities below keep
    // four decimals.
    for (const char* c : {"BASE", "IVA"})
        QFaltaprov->addDecimalField(QString::fromLatin1(c), 2).setDisplayFormat(QStringLiteral("#,###.00"));
    QFaltaprov->addDecimalField(QStringLiteral("CANTIDAD"), 4);
    QFaltaprov->addDecimalField(QStringLiteral("FALTANTE"), 4);

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Faltacompras"), kColumnasExportacion);
    texto_exportar = QStringLiteral("F5: Exportar");
    botones();
    abra_informe({379, 466}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

VentanaInforme::Consulta Tfrngfaltaprov::compone_consulta() {
    // Both ranges are read once at the start, so the same ends serve the parameters and, for
    // articles, the filter and the ordering.
    const auto [terIni, terFin] = rango_proveedores();
    const RangoArticulos::Valores v = rango->valores();
    Consulta c;
    // Eighteen placeholders, each with an entry of the same name below. Supplier and article
    // ranges travel as separate pairs, TERINI to TERFIN and ARTINI to ARTFIN.
    c.sql = QStringLiteral(
        "select * from rep_faltantes_proveedor(:TERINI, :TERFIN, :FECINI, :FECFIN, :DETALLE, :ORIGEN, :USO,"
        " :ARTINI, :ARTFIN, :R1, :R2, :R3, :R4, :AGRUPA, :ORDEN, :CEROS, :CORTE, :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("TERINI"), terIni},
        {QStringLiteral("TERFIN"), terFin},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("DETALLE"), CkDetalle->isChecked() ? "S" : "N"},
        {QStringLiteral("ORIGEN"), documentos->origen()},
        {QStringLiteral("USO"), documentos->uso()},
        {QStringLiteral("ARTINI"), v.artIni},
        {QStringLiteral("ARTFIN"), v.artFin},
        {QStringLiteral("R1"), v.r1},
        {QStringLiteral("R2"), v.r2},
        {QStringLiteral("R3"), v.r3},
        {QStringLiteral("R4"), v.r4},
        {QStringLiteral("AGRUPA"), v.tipo},
        {QStringLiteral("ORDEN"), v.orden},
        {QStringLiteral("CEROS"), CkCeros->isChecked() ? "S" : "N"},
        {QStringLiteral("CORTE"), fecha_corte()},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    // The subgroup range filters the rows the procedure gives.
    RangoArticulos::filtre_subgrupos(c, v);
    // Rows come per supplier first, then as the article grouping orders them.
    QString orden = v.order_by;
    // Puts the supplier in front of the existing keys: " order by nomgrupo, articulo" would become
    // " order by nit, nomgrupo, articulo". The search is case-sensitive and needs exactly one
    // space on each side, so other spacing or capitals in order_by would leave the text unchanged,
    // and rows of one supplier could then be scattered among the others.
    orden.replace(QStringLiteral(" order by "), QStringLiteral(" order by nit, "));
    // Added after the subgroup filter, since conditions must come before order by.
    c.sql += orden;
    return c;
}

QString Tfrngfaltaprov::nombre_reporte() const {
    // Tied to the check box that is also sent as DETALLE, so name and rows follow one choice.
    return CkDetalle->isChecked() ? QStringLiteral("Faltacliedet") : QStringLiteral("Faltacliecons");
}

void Tfrngfaltaprov::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The supplier heading is always kept, outside the article grouping.
    l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NIT"), QStringLiteral("Proveedor: {NIT} {NOMBRE}"),
               QStringLiteral("Total proveedor {NIT}"));
    // Called after the supplier group so that the article levels nest inside it, in line with nit
    // leading the sort. Calling it first would reverse the nesting without changing the row order.
    rango->niveles_en(l);

    columnas(l, true);
}

VELMORA_REGISTRE_VENTANA(Tfrngfaltaprov)
