/*
 * Collects a document type, a supplier range, an article range and dates, and runs them through
 * one stored procedure whose rows are printed per supplier. The constructor builds the boxes from
 * top to bottom and hands the window three callbacks: the statement, the title and the layout.
 * Each callback reads the boxes when it is called, so nothing chosen is kept apart from the
 * widgets. The statement sorts by supplier before the article grouping, and the layout adds its
 * groups in the same order; the two have to change together.
 */
#include "reports/rngarticompra.h"

#include "reports/rango_articulos.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// The list is fixed: PREFIJO, NUMERO and FECHA stay in it whether "Mostrar detalle" is ticked or
// not.
const QStringList Tfrngarticompra::kColumnasExportacion = {
    QStringLiteral("NIT"),      QStringLiteral("NOMBRE"),   QStringLiteral("TELEFONO"), QStringLiteral("CIUDAD"),
    QStringLiteral("CODZONA"),  QStringLiteral("NOMZONA"),  QStringLiteral("NOMTIPO"),  QStringLiteral("ARTICULO"),
    QStringLiteral("DESCRIPCION"), QStringLiteral("CODGRUPO"), QStringLiteral("CODSUBG"), QStringLiteral("CODMARC"),
    QStringLiteral("UNIDAD"),   QStringLiteral("CANTIDAD"), QStringLiteral("BASE"),     QStringLiteral("IVA"),
    QStringLiteral("CONSUMO"),  QStringLiteral("PREFIJO"),  QStringLiteral("NUMERO"),   QStringLiteral("FECHA"),
    QStringLiteral("DTO")};

Tfrngarticompra::Tfrngarticompra(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngarticompra"), QStringLiteral("Artículos comprados por proveedor")) {
    Rgcompr = opciones(QStringLiteral(" Comprobantes "), QStringLiteral("Rgcompr"), kComprobantes, {},
                       Qt::Horizontal);
    // The pointers follow the positions in kComprobantes, the same positions tipo() counts from,
    // so reordering that list changes both the buttons and the number sent to the procedure.
    Facturas = Rgcompr->opcion(0);
    Remisiones = Rgcompr->opcion(1);
    Ordenes = Rgcompr->opcion(2);
    Devoluciones = Rgcompr->opcion(3);
    Cotizaciones = Rgcompr->opcion(4);
    proveedores();

    rango = new RangoArticulos(this);
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Mostrar detalle"));
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir articulos en cero"));
    titulo();

    QArticulos = informe;
    QArticulos->setObjectName(QStringLiteral("QArticulos"));
    for (const char* c : {"BASE", "IVA", "CONSUMO", "DTO", "TOTAL"})
        QArticulos->addDecimalField(QString::fromLatin1(c), 2).setDisplayFormat(QStringLiteral("#,###.00"));
    QArticulos->addDecimalField(QStringLiteral("CANTIDAD"), 8);

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Articompra"), kColumnasExportacion);
    botones();
    // Comes last because it takes the lists that rango created; llene goes in as a callback since
    // the combo boxes can be filled only once those lists are open.
    abra_informe({379, 478}, {rango->TFamilia, rango->TMarcas}, [this] { rango->llene(); });
}

// The position counts from 0: Facturas gives 21 + 0 = 21, Devoluciones 21 + 3 = 24 and
// Cotizaciones 25.
int Tfrngarticompra::tipo() const { return 21 + Rgcompr->indice(); }

VentanaInforme::Consulta Tfrngarticompra::compone_consulta() {
    // Reading both ranges can write the open defaults into their boxes, so a title composed after
    // this shows "0...zz" for an article range left empty.
    const auto [terIni, terFin] = rango_proveedores();
    const RangoArticulos::Valores v = rango->valores();
    Consulta c;
    c.sql = QStringLiteral(
        "select * from rep_articulos_proveedor(:TIPO, :DETALLE, :TERINI, :TERFIN, :FECINI, :FECFIN, :ARTINI, :ARTFIN,"
        " :R1, :R2, :R3, :R4, :ORDEN, :AGRUPA, :CEROS)");
    c.parametros = {
        {QStringLiteral("TIPO"), tipo()},
        {QStringLiteral("DETALLE"), CkDetalle->isChecked() ? "S" : "N"},
        {QStringLiteral("TERINI"), terIni},
        {QStringLiteral("TERFIN"), terFin},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("ARTINI"), v.artIni},
        {QStringLiteral("ARTFIN"), v.artFin},
        {QStringLiteral("R1"), v.r1},
        {QStringLiteral("R2"), v.r2},
        {QStringLiteral("R3"), v.r3},
        {QStringLiteral("R4"), v.r4},
        {QStringLiteral("ORDEN"), v.orden},
        {QStringLiteral("AGRUPA"), v.tipo},
        {QStringLiteral("CEROS"), CkCeros->isChecked() ? "S" : "N"},
    };
    // The subgroup range filters the rows the procedure gives.
    RangoArticulos::filtre_subgrupos(c, v);
    // Rows come per supplier first, then as the article grouping orders them.
    QString orden = v.order_by;
    // Puts nit ahead of the grouping's own keys: " order by codfami" becomes " order by nit,
    // codfami". The search needs the exact text with its spaces; if the clause were spelled
    // otherwise the supplier key would be missing and one supplier's rows could be split over
    // several headings.
    orden.replace(QStringLiteral(" order by "), QStringLiteral(" order by nit, "));
    c.sql += orden;
    return c;
}

QString Tfrngarticompra::compone_titulo_informe() const {
    return rango->titulo(Rgcompr->texto(), fecha_inicial(), fecha_final());
}

QString Tfrngarticompra::nombre_reporte() const {
    return CkDetalle->isChecked() ? QStringLiteral("Artixcliedet") : QStringLiteral("Artixcliecons");
}

void Tfrngarticompra::disene_reporte(page::Listing& l) const {
    const bool detalle = CkDetalle->isChecked();
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The supplier heading is always kept, outside the article grouping.
    l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NIT"), QStringLiteral("Proveedor: {NIT} {NOMBRE}"),
               QStringLiteral("Total proveedor {NIT}"));
    // Added after "Proveedor" so that the article levels nest inside the supplier.
    rango->niveles_en(l);

    l.addColumn(QStringLiteral("ARTICULO"), QStringLiteral("Código"), 0.8).code = true;
    // The detail columns take 0.35 + 0.5 + 0.65 = 1.5, of which the description gives up 0.8. The
    // row adds up to 8.45 with detail and 7.75 without.
    l.addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), detalle ? 1.6 : 2.4);
    if (detalle) {
        l.addColumn(QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 0.35).code = true;
        l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.5).code = true;
        l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.65);
    }
    l.addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 0.45);
    const QString dinero = QStringLiteral("#,##0.00");
    l.addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 0.6, Qt::AlignRight, QStringLiteral("#,##0.##")).sum = true;
    // The heading is the field name with only its first letter kept in capitals: CONSUMO gives
    // "Consumo" and IVA gives "Iva".
    for (const char* c : {"BASE", "IVA", "CONSUMO", "DTO", "TOTAL"})
        l.addColumn(QString::fromLatin1(c), QString::fromLatin1(c).at(0) + QString::fromLatin1(c).mid(1).toLower(), 0.7,
                    Qt::AlignRight, dinero).sum = true;
    l.landscape = true;
}

VELMORA_REGISTRE_VENTANA(Tfrngarticompra)
