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
    : VentanaInforme(parent, QStringLiteral("Frngfaltaprov"), QStringLiteral("Faltantes por proveedor")) {
    documentos = new OrigenUsos(this, QStringLiteral(" Doc. origen "), QStringLiteral("Rgcompr"), QStringLiteral("Doc. Usos "),
                                QStringLiteral("Ordenes"));
    agencias();
    proveedores();

    rango = new RangoArticulos(this);
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    corte(g2);
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Detalle de comprobantes"));
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir articulos en cero"));
    titulo();

    QFaltaprov = informe;
    QFaltaprov->setObjectName(QStringLiteral("QFaltaprov"));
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
    const auto [terIni, terFin] = rango_proveedores();
    const RangoArticulos::Valores v = rango->valores();
    Consulta c;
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
    if (!v.subgrupos_abiertos) {
        c.sql += QStringLiteral(" where en_rango(codsubg, :SUBINI, :SUBFIN) = 1");
        c.parametros.push_back({QStringLiteral("SUBINI"), v.subIni});
        c.parametros.push_back({QStringLiteral("SUBFIN"), v.subFin});
    }
    // Rows come per supplier first, then as the article grouping orders them.
    QString orden = v.order_by;
    orden.replace(QStringLiteral(" order by "), QStringLiteral(" order by nit, "));
    c.sql += orden;
    return c;
}

QString Tfrngfaltaprov::compone_titulo_informe() const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    return documentos->Rgorigen->texto() + rango->Ord->currentText() + QStringLiteral(":") + rango->ArtIni->text() +
           QStringLiteral("...") + rango->ArtFin->text() + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) +
           QStringLiteral("...") + fecha_final().toString(f) + QStringLiteral(" Agrup:") + rango->Subt->currentText();
}

QString Tfrngfaltaprov::nombre_reporte() const {
    return CkDetalle->isChecked() ? QStringLiteral("Faltacliedet") : QStringLiteral("Faltacliecons");
}

void Tfrngfaltaprov::disene_reporte(page::Listing& l) const {
    const bool detalle = CkDetalle->isChecked();
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The supplier heading is always kept, outside the article grouping.
    l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NIT"), QStringLiteral("Proveedor: {NIT} {NOMBRE}"),
               QStringLiteral("Total proveedor {NIT}"));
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
    l.addColumn(QStringLiteral("IVA"), QStringLiteral("Iva"), 0.8, Qt::AlignRight, QStringLiteral("#,##0.00")).sum = true;
    l.landscape = detalle;
}

VELMORA_REGISTRE_VENTANA(Tfrngfaltaprov)
