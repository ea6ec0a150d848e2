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
    : VentanaInforme(parent, QStringLiteral("Frngfaltaarti"), QStringLiteral("Faltantes por artículo")) {
    documentos = new OrigenUsos(this, QStringLiteral(" Comprobantes "), QStringLiteral("Rgcompr"), QStringLiteral("Usos"),
                                QStringLiteral("Pedidos"));
    agencias();
    rango = new RangoArticulos(this);
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    corte(g2);
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Detalle de comprobantes"));
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir articulos en cero"));
    titulo();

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
    abra_informe({379, 421}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

VentanaInforme::Consulta Tfrngfaltaarti::compone_consulta() {
    const RangoArticulos::Valores v = rango->valores();
    Consulta c;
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
    if (!v.subgrupos_abiertos) {
        c.sql += QStringLiteral(" where en_rango(codsubg, :SUBINI, :SUBFIN) = 1");
        c.parametros.push_back({QStringLiteral("SUBINI"), v.subIni});
        c.parametros.push_back({QStringLiteral("SUBFIN"), v.subFin});
    }
    c.sql += v.order_by;
    return c;
}

QString Tfrngfaltaarti::compone_titulo_informe() const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    return documentos->Rgorigen->texto() + rango->Ord->currentText() + QStringLiteral(":") + rango->ArtIni->text() +
           QStringLiteral("...") + rango->ArtFin->text() + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) +
           QStringLiteral("...") + fecha_final().toString(f) + QStringLiteral(" Agrup:") + rango->Subt->currentText();
}

QString Tfrngfaltaarti::nombre_reporte() const {
    return CkDetalle->isChecked() ? QStringLiteral("Faltaarticulod") : QStringLiteral("Faltaarticuloc");
}

void Tfrngfaltaarti::disene_reporte(page::Listing& l) const {
    const bool detalle = CkDetalle->isChecked();
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    rango->niveles_en(l);

    l.addColumn(QStringLiteral("ARTICULO"), QStringLiteral("Código"), 0.9);
    l.addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), detalle ? 2.0 : 2.8);
    if (detalle) {
        l.addColumn(QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 0.4);
        l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.55);
        l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.7);
        l.addColumn(QStringLiteral("NROPROV"), QStringLiteral("Nro. prov."), 0.7);
    }
    l.addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 0.5);
    const QString cantidad = QStringLiteral("#,##0.##");
    l.addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 0.75, Qt::AlignRight, cantidad).sum = true;
    l.addColumn(QStringLiteral("FALTANTE"), QStringLiteral("Faltante"), 0.75, Qt::AlignRight, cantidad).sum = true;
    l.addColumn(QStringLiteral("BASE"), QStringLiteral("Base"), 0.9, Qt::AlignRight, QStringLiteral("#,##0.00")).sum = true;
    l.landscape = detalle;
}

VELMORA_REGISTRE_VENTANA(Tfrngfaltaarti)
