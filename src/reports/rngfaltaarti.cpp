/*
 * Builds the report of pending quantities per article, with choices of origin, use, article range,
 * dates and cut-off. The base class supplies the range, the check boxes and the column layout,
 * while the constructor here adds the document choices, the row fields and the callbacks.
 * compone_consulta takes one reading of the range, binds it to faltantes_compras_articulo and then
 * adds the subgroup filter and the ordering. Grouping levels and row order both come from rango,
 * so they have to be changed together.
 */
#include "reports/rngfaltaarti.h"

#include "reports/rango_articulos.h"
#include "reports/origen_usos.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

const QStringList Tfrngfaltaarti::kColumnasExportacion = {
    QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("CODGRUPO"), QStringLiteral("NOMGRUPO"),
    QStringLiteral("CODSUBG"),  QStringLiteral("NOMSUBG"),     QStringLiteral("CODMARC"),  QStringLiteral("NOMMARC"),
    QStringLiteral("CANTIDAD"), QStringLiteral("UNIDAD"),      QStringLiteral("BASE"),     QStringLiteral("PREFIJO"),
    QStringLiteral("NUMERO"),   QStringLiteral("FECHA"),       QStringLiteral("FALTANTE"), QStringLiteral("NROPROV")};

Tfrngfaltaarti::Tfrngfaltaarti(QWidget* parent)
    : VentanaFaltantes(parent, QStringLiteral("Frngfaltaarti"), QStringLiteral("Faltantes por artículo")) {
    documentos = new OrigenUsos(this, QStringLiteral(" Comprobantes "), QStringLiteral("Rgcompr"), QStringLiteral("Usos"),
                                QStringLiteral("Pedidos"));
    agencias();
    rango_y_fechas();

    // Another name for the base dataset. The decimal fields are declared before abra_informe, so
    // they exist when the window opens.
    QFaltaarticulo = informe;
    QFaltaarticulo->setObjectName(QStringLiteral("QFaltaarticulo"));
    QFaltaarticulo->addDecimalField(QStringLiteral("BASE"), 2).setDisplayFormat(QStringLiteral("#,###.00"));
    QFaltaarticulo->addDecimalField(QStringLiteral("CANTIDAD"), 4);
    QFaltaarticulo->addDecimalField(QStringLiteral("FALTANTE"), 4);

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Faltacompras"), kColumnasExportacion);
    texto_exportar = QStringLiteral("F5: Exportar");
    botones();
    // The range's family and brand datasets are handed over together with the step that fills its
    // lists, so llene is left to the opening and is not run here.
    abra_informe({379, 421}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

VentanaInforme::Consulta Tfrngfaltaarti::compone_consulta() {
    // One reading serves the parameters, the subgroup filter and the ordering, so the three cannot
    // disagree about the range.
    const RangoArticulos::Valores v = rango->valores();
    Consulta c;
    // The sixteen placeholders each have an entry of the same name in the list below; a new
    // argument needs both.
    c.sql = QStringLiteral(
        "select * from faltantes_compras_articulo(:ARTINI, :ARTFIN, :FECINI, :FECFIN, :R1, :R2, :R3, :R4,"
        " :AGRUPA, :DETALLE, :ORIGEN, :USO, :ORDEN, :CEROS, :CORTE, :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("ARTINI"), v.artIni},
        {QStringLiteral("ARTFIN"), v.artFin},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("R1"), v.r1},
        {QStringLiteral("R2"), v.r2},
        {QStringLiteral("R3"), v.r3},
        {QStringLiteral("R4"), v.r4},
        {QStringLiteral("AGRUPA"), v.tipo},
        {QStringLiteral("DETALLE"), CkDetalle->isChecked() ? "S" : "N"},
        {QStringLiteral("ORIGEN"), documentos->origen()},
        {QStringLiteral("USO"), documentos->uso()},
        {QStringLiteral("ORDEN"), v.orden},
        {QStringLiteral("CEROS"), CkCeros->isChecked() ? "S" : "N"},
        {QStringLiteral("CORTE"), fecha_corte()},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    // The subgroup range filters the rows the procedure gives.
    RangoArticulos::filtre_subgrupos(c, v);
    // The ordering goes last because SQL does not accept a where condition after order by, and the
    // subgroup filter must be in place first.
    c.sql += v.order_by;
    return c;
}

QString Tfrngfaltaarti::nombre_reporte() const {
    // The same check box is sent as DETALLE, so the report name and the rows requested change
    // together.
    return CkDetalle->isChecked() ? QStringLiteral("Faltaarticulod") : QStringLiteral("Faltaarticuloc");
}

void Tfrngfaltaarti::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The grouping levels are added before the columns, from the same range that gave the
    // statement its order by.
    rango->niveles_en(l);

    columnas(l, false);
}

VELMORA_REGISTRE_VENTANA(Tfrngfaltaarti)
