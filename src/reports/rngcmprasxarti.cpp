/*
 * Reports purchases by article for the document kinds ticked, within a range of articles and
 * dates. The constructor builds the controls, prepares the dataset's fields and leaves callbacks
 * that read the controls at each call. The statement calls a stored procedure and then narrows and
 * sorts its rows with what the article range object supplies. That same object adds the group
 * levels to the layout, so sorting and grouping both come from one set of choices. The detail
 * check box acts on the procedure's argument, the report name and the columns alike.
 */
#include "reports/rngcmprasxarti.h"

#include "reports/rango_articulos.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

// Total is the calculated field added in the constructor, not a column of the procedure, and keeps
// the mixed case of its name there.
const QStringList Tfrngcmprasxarti::kColumnasExportacion = {
    QStringLiteral("NOMTIPO"),  QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCION"), QStringLiteral("CODGRUPO"),
    QStringLiteral("NOMGRUPO"), QStringLiteral("CODSUBG"),  QStringLiteral("NOMSUBG"),     QStringLiteral("CODMARC"),
    QStringLiteral("NOMMARC"),  QStringLiteral("UNIDAD"),   QStringLiteral("CANTIDAD"),    QStringLiteral("BASE"),
    QStringLiteral("IVA"),      QStringLiteral("CONSUMO"),  QStringLiteral("PREFIJO"),     QStringLiteral("NUMERO"),
    QStringLiteral("FECHA"),    QStringLiteral("Total"),    QStringLiteral("DTO"),         QStringLiteral("CODFAMI"),
    QStringLiteral("NOMFAMI"),  QStringLiteral("CODSUBM"),  QStringLiteral("NOMSUBM")};

Tfrngcmprasxarti::Tfrngcmprasxarti(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngcmprasxarti"), QStringLiteral("Compras por artículo")) {
    auto* g1 = grupo(QStringLiteral("Comprobantes"), QStringLiteral("GroupBox1"));
    auto* l1 = new QHBoxLayout(g1);
    // Creates one document kind check box inside the first group; the object name it sets is the
    // same as the member's name. The captures are by reference, which is fine because the lambda
    // is used only within the constructor.
    const auto caja = [&](const char* nombre, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), g1);
        c->setObjectName(QString::fromLatin1(nombre));
        l1->addWidget(c);
        return c;
    };
    Fact = caja("Fact", "Facturas");
    Remi = caja("Remi", "Remisiones");
    Devo = caja("Devo", "Devoluciones");
    Pedi = caja("Pedi", "Ordenes de compra");
    Coti = caja("Coti", "Cotizaciones");
    // Invoices start ticked, so the first run has a kind to ask for; with no box ticked tipos()
    // would give 0.
    Fact->setChecked(true);
    agencias();
    rango = new RangoArticulos(this);
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Detalle de comprobantes"));
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir articulos en cero"));
    titulo();

    CRepArticulos = informe;
    CRepArticulos->setObjectName(QStringLiteral("CRepArticulos"));
    for (const char* c : {"BASE", "IVA", "CONSUMO", "DTO"})
        CRepArticulos->addDecimalField(QString::fromLatin1(c), 2).setDisplayFormat(QStringLiteral("#,###.00"));
    // Quantities keep eight decimals in the dataset, unlike the money fields with two; the
    // layout's format shows at most two of them.
    CRepArticulos->addDecimalField(QStringLiteral("CANTIDAD"), 8);
    CRepArticulos->addCalcField(QStringLiteral("Total"), ds::FieldType::Decimal)
        .setDecimals(2)
        .setDisplayFormat(QStringLiteral("#,###.00"));
    // Total is worked out for each row from BASE and IVA alone: 1000.00 and 190.00 give 1190.00.
    // CONSUMO and DTO have their own columns and do not enter the sum.
    CRepArticulos->onCalcFields = [](ds::ClientDataset& d) {
        d.field(QStringLiteral("Total")) =
            d.field(QStringLiteral("BASE")).asDecimal() + d.field(QStringLiteral("IVA")).asDecimal();
    };

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Comprasartic"), kColumnasExportacion);
    botones();
    // Opening comes last, once the controls, dataset and callbacks are in place. The lambda fills
    // the range's choices through rango, which therefore has to exist by then.
    abra_informe({379, 412},
                 {rango->TFamilia, rango->TMarcas},
                 [this] { rango->llene(); });
}

// Packs the ticked kinds into one number, a distinct power of two for each, so that every
// combination has its own value. Invoices and returns together give 1 + 4 = 5, and all five give
// 31. The procedure receives it as KINDS, so a new kind needs the next free bit, 32.
int Tfrngcmprasxarti::tipos() const {
    return (Fact->isChecked() ? 1 : 0) + (Remi->isChecked() ? 2 : 0) + (Devo->isChecked() ? 4 : 0) +
           (Pedi->isChecked() ? 8 : 0) + (Coti->isChecked() ? 16 : 0);
}

VentanaInforme::Consulta Tfrngcmprasxarti::compone_consulta() {
    // Takes the range once, so the subgroup filter, the sort and the parameters below all work
    // from the same values.
    const RangoArticulos::Valores v = rango->valores();
    Consulta c;
    c.sql = QStringLiteral(
        "select * from rep_compras_articulo(:KINDS, :DETALLE, :ARTINI, :ARTFIN, :FECINI, :FECFIN, :R1, :R2, :R3, :R4,"
        " :ORDEN, :AGRUPA, :SUCURSAL, :CEROS)");
    // The subgroup range filters the rows the procedure gives.
    RangoArticulos::filtre_subgrupos(c, v);
    // The sort is appended after the subgroup filter because SQL wants the order by clause behind
    // any condition on the rows.
    c.sql += v.order_by;
    const std::pair<QString, fb::Value> p[] = {
        {QStringLiteral("KINDS"), tipos()},
        {QStringLiteral("DETALLE"), CkDetalle->isChecked() ? "S" : "N"},
        {QStringLiteral("ARTINI"), v.artIni},
        {QStringLiteral("ARTFIN"), v.artFin},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("R1"), v.r1},
        {QStringLiteral("R2"), v.r2},
        {QStringLiteral("R3"), v.r3},
        {QStringLiteral("R4"), v.r4},
        {QStringLiteral("ORDEN"), v.orden},
        {QStringLiteral("AGRUPA"), v.tipo},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
        {QStringLiteral("CEROS"), CkCeros->isChecked() ? "S" : "N"},
    };
    // These values go in front of whatever the subgroup filter has already put in the list, in the
    // order in which the procedure's arguments appear in the statement. Assigning the list instead
    // would lose the filter's own values.
    c.parametros.insert(c.parametros.begin(), std::begin(p), std::end(p));
    return c;
}

// Each ticked kind adds its word with a comma, and the range follows directly, so invoices and
// returns begin the title with "facturas,devoluciones," and then the ordering's name. The dates
// read as 2024/01/31.
QString Tfrngcmprasxarti::compone_titulo_informe() const {
    QString t;
    if (Fact->isChecked()) t += QStringLiteral("facturas,");
    if (Remi->isChecked()) t += QStringLiteral("remisiones,");
    if (Devo->isChecked()) t += QStringLiteral("devoluciones,");
    if (Pedi->isChecked()) t += QStringLiteral("ordenes,");
    if (Coti->isChecked()) t += QStringLiteral("cotizaciones,");
    const QString f = QStringLiteral("yyyy/MM/dd");
    t += rango->Ord->currentText() + QStringLiteral(":") + rango->ArtIni->text() + QStringLiteral("...") +
         rango->ArtFin->text() + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) + QStringLiteral("...") +
         fecha_final().toString(f);
    t += QStringLiteral(" Agrup:") + rango->Subt->currentText();
    return t;
}

QString Tfrngcmprasxarti::nombre_reporte() const {
    return CkDetalle->isChecked() ? QStringLiteral("Cmpxarticulod") : QStringLiteral("Cmpxarticuloc");
}

// With detail, the description and document columns give up 0.6 and 0.2 of width to make room for
// prefix, number and date, which take 1.5. The columns are added in their printed order.
void Tfrngcmprasxarti::disene_reporte(page::Listing& l) const {
    const bool detalle = CkDetalle->isChecked();
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The group levels come from the range object, which also supplies the statement's order by; a
    // group prints once only if its rows come together.
    rango->niveles_en(l);

    l.addColumn(QStringLiteral("ARTICULO"), QStringLiteral("Código"), 0.8).code = true;
    l.addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), detalle ? 1.6 : 2.2);
    l.addColumn(QStringLiteral("NOMTIPO"), QStringLiteral("Documento"), detalle ? 0.9 : 1.1);
    if (detalle) {
        l.addColumn(QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 0.35).code = true;
        l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.5).code = true;
        l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.65);
    }
    l.addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 0.45);
    const QString dinero = QStringLiteral("#,##0.00");
    l.addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 0.6, Qt::AlignRight, QStringLiteral("#,##0.##")).sum = true;
    // The caption is the field name with all but its first letter lowered: BASE becomes "Base" and
    // IVA becomes "Iva".
    for (const char* c : {"BASE", "IVA", "CONSUMO", "DTO"})
        l.addColumn(QString::fromLatin1(c), QString::fromLatin1(c).at(0) + QString::fromLatin1(c).mid(1).toLower(), 0.7,
                    Qt::AlignRight, dinero).sum = true;
    l.addColumn(QStringLiteral("Total"), QStringLiteral("Total"), 0.8, Qt::AlignRight, dinero).sum = true;
    l.landscape = true;
}

VELMORA_REGISTRE_VENTANA(Tfrngcmprasxarti)
