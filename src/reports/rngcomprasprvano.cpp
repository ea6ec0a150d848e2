/*
 * Prints one row per supplier with twelve monthly purchase totals and their sum for the year of a
 * reference date. The stored procedure delivers the months as TOTAL1 to TOTAL12, and the
 * constructor, the calculated field and the layout all build those names from the month number.
 * The yearly sum is calculated in the dataset and is not read from the procedure. Grouping is done
 * by sorting the procedure's rows and enabling the matching group in the layout, so both depend on
 * the same choice.
 */
#include "reports/rngcomprasprvano.h"

#include "shell/registro_ventanas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The months are exported, but the calculated TOTAL is not in the list.
const QStringList Tfrngcomprasprvano::kColumnasExportacion = {
    QStringLiteral("NIT"),     QStringLiteral("NOMBRE"),  QStringLiteral("TELEFONO"), QStringLiteral("CIUDAD"),
    QStringLiteral("CODZONA"), QStringLiteral("NOMZONA"), QStringLiteral("TOTAL1"),   QStringLiteral("TOTAL2"),
    QStringLiteral("TOTAL3"),  QStringLiteral("TOTAL4"),  QStringLiteral("TOTAL5"),   QStringLiteral("TOTAL6"),
    QStringLiteral("TOTAL7"),  QStringLiteral("TOTAL8"),  QStringLiteral("TOTAL9"),   QStringLiteral("TOTAL10"),
    QStringLiteral("TOTAL11"), QStringLiteral("TOTAL12")};

// Positions count from 0, so month m has its name at m - 1; the order has to stay that of the
// calendar.
const QStringList Tfrngcomprasprvano::kMeses = {
    QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),     QStringLiteral("Abril"),
    QStringLiteral("Mayo"),       QStringLiteral("Junio"),   QStringLiteral("Julio"),     QStringLiteral("Agosto"),
    QStringLiteral("Septiembre"), QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};

Tfrngcomprasprvano::Tfrngcomprasprvano(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngcomprasprvano"), QStringLiteral("Compras x proveedor anual")) {
    auto* g = grupo(QStringLiteral("Parámetros "), QStringLiteral("GroupBox1"));
    // One date is asked for instead of a range; fecha_inicial() later supplies it both to the
    // statement and to the year in the page heading.
    fecha(g);
    proveedores(g, QStringLiteral("Terini"), QStringLiteral("Terfin"));
    Terini = TerIni;
    Terfin = TerFin;
    // The title box goes inside the parameters group under its own object name, and Tit then
    // refers to the base window's ETit.
    titulo(g, QStringLiteral("Tit"));
    Tit = ETit;
    auto* fila = new QHBoxLayout;
    Ordenamiento = opciones(QStringLiteral("Ordenamiento"), QStringLiteral("Ordenamiento"),
                            {QStringLiteral("NIT"), QStringLiteral("Nombre")}, {}, Qt::Vertical, fila);
    Agrupacion = opciones(QStringLiteral(" Agrupación "), QStringLiteral("Agrupacion"),
                          {QStringLiteral("Ninguna"), QStringLiteral("Grupo")}, {}, Qt::Vertical, fila);
    cuerpo_informe()->addLayout(fila);
    agencias(QStringLiteral("Agencia:"));

    CRepcliente = informe;
    CRepcliente->setObjectName(QStringLiteral("CRepcliente"));
    // The loop runs from 1 to 12 inclusive because the month number is part of the field name,
    // TOTAL1 to TOTAL12.
    for (int m = 1; m <= 12; ++m)
        CRepcliente->addDecimalField(QStringLiteral("TOTAL%1").arg(m), 2).setDisplayFormat(QStringLiteral("#,###.00"));
    CRepcliente->addCalcField(QStringLiteral("TOTAL"), ds::FieldType::Decimal).setDecimals(2);
    // Adds the twelve months of the row: 100.00 in January, 50.00 in March and zero elsewhere give
    // 150.00. TOTAL without a number is the result, so it must stay out of the loop.
    CRepcliente->onCalcFields = [](ds::ClientDataset& d) {
        Decimal total;
        for (int m = 1; m <= 12; ++m) total = total + d.field(QStringLiteral("TOTAL%1").arg(m)).asDecimal();
        d.field(QStringLiteral("TOTAL")) = total;
    };

    // The title goes as typed: nothing is composed.
    Panel5->setText(QStringLiteral("Generando reporte. Espere un momento..."));
    espera_hasta_cerrar = true;
    consulta = [this] { return compone_consulta(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Comprasxprov"), kColumnasExportacion);
    // The captions are set before botones() so that they are in place when it runs. The F4 binding
    // comes after it because it uses the export button.
    texto_exportar = QStringLiteral("F4: Exportar");
    texto_salir = QStringLiteral("Esc: Cancelar");
    botones();
    bindKey(Qt::Key_F4, BExportar);
    abra_informe({367, 289});
}

VentanaInforme::Consulta Tfrngcomprasprvano::compone_consulta() {
    const auto [desde, hasta] = rango_proveedores();
    const bool por_nombre = Ordenamiento->indice() == 1;
    Consulta c;
    // The fifth argument is fixed at 'N' in the text, so five values are bound for six arguments;
    // a value for it would need a placeholder as well as a parameter.
    c.sql = QStringLiteral("select * from rep_compras_proveedor_ano(:TERINI, :TERFIN, :FECHA, :ORDEN, 'N', :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("TERINI"), desde},
        {QStringLiteral("TERFIN"), hasta},
        {QStringLiteral("FECHA"), fecha_inicial()},
        {QStringLiteral("ORDEN"), por_nombre ? "N" : "C"},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    // With "Grupo" the rows of a group come together, so each group prints once.
    c.sql += QStringLiteral(" ORDER BY ") + (Agrupacion->indice() == 1 ? QStringLiteral("CODGRP, ") : QString()) +
             (por_nombre ? QStringLiteral("NOMBRE") : QStringLiteral("NIT"));
    return c;
}

void Tfrngcomprasprvano::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), QStringLiteral("Cmpxprovano"));
    // The heading shows only the year: a reference date of 2024/05/17 prints "Año 2024".
    l.pageHeader = QStringLiteral("Año %1").arg(fecha_inicial().year());
    // Enabled by the same test that puts CODGRP first in the order by; enabled without that sort,
    // a group could print more than once.
    l.addGroup(QStringLiteral("Grupo"), QStringLiteral("CODGRP"), QStringLiteral("Grupo: {CODGRP} {NOMGRP}"),
               QStringLiteral("Total grupo {CODGRP}"))
        .enabled = Agrupacion->indice() == 1;
    l.addColumn(QStringLiteral("NIT"), QStringLiteral("NIT"), 0.75).code = true;
    l.addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), 1.35);
    const QString dinero = QStringLiteral("#,##0.00");
    // Month 1 takes TOTAL1 and kMeses[0], "Enero"; month 12 takes TOTAL12 and kMeses[11],
    // "Diciembre".
    for (int m = 1; m <= 12; ++m)
        l.addColumn(QStringLiteral("TOTAL%1").arg(m), kMeses[m - 1], 0.6, Qt::AlignRight, dinero).sum = true;
    l.addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 0.7, Qt::AlignRight, dinero).sum = true;
    // Fifteen columns add up to a width of 10.0, of which the months take 7.2, hence the small
    // type and the landscape page.
    l.font.size = 6;
    l.landscape = true;
}

VELMORA_REGISTRE_VENTANA(Tfrngcomprasprvano)
