/*
 * Builds the report of pending articles document by document, valuing each pending quantity at its
 * price. The constructor creates the origin and use choices, the dates and the cut-off, then
 * declares the fields, one of which is computed in the client. compone_consulta binds the choices
 * to rep_faltantes_compra and takes the rows in the order the procedure gives them. disene_reporte
 * groups those rows by prefix and number and totals their pending value. The title depends on the
 * dates and the origin, so a change in either empties it.
 */
#include "reports/rngfaltantes.h"

#include "reports/origen_usos.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// Names in export order. Vrfalta does not come from the procedure: it is the calculated field
// declared in the constructor, and both places must keep the same spelling.
const QStringList Tfrngfaltantes::kColumnasExportacion = {
    QStringLiteral("PREFIJO"),     QStringLiteral("NUMERO"),   QStringLiteral("FECHA"),    QStringLiteral("NIT"),
    QStringLiteral("NOMCLIENTE"),  QStringLiteral("VENCE"),    QStringLiteral("ARTICULO"), QStringLiteral("DESCRIPCION"),
    QStringLiteral("CANTIDAD"),    QStringLiteral("UNIDAD"),   QStringLiteral("PRECIO"),   QStringLiteral("FALTANTE"),
    QStringLiteral("Vrfalta"),     QStringLiteral("NROPROV")};

Tfrngfaltantes::Tfrngfaltantes(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngfaltantes"), QStringLiteral("Faltantes por documento")) {
    documentos = new OrigenUsos(this, QStringLiteral(" Doc. origen "), QStringLiteral("Rgorigen"), QStringLiteral("Doc. Usos "),
                                QStringLiteral("Ordenes"));
    agencias();
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    corte(g2);
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir artículos sin faltante"));
    titulo();

    // A change of either date or of the origin composes the title again.
    fechas_vacian_titulo();
    for (QRadioButton* r : {documentos->Ordenes, documentos->Remisiones, documentos->Cotizaciones})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Moving from one radio button to another emits toggled twice, once for the button
            // going off and once for the one coming on. Acting on the second alone clears the
            // title once per change.
            if (on) ETit->clear();
        });

    CRepFaltantes = informe;
    CRepFaltantes->setObjectName(QStringLiteral("CRepFaltantes"));
    // The field addresses are kept so that the calculation below need not look fields up by name
    // for every row.
    ds::Field* faltante = &CRepFaltantes->addDecimalField(QStringLiteral("FALTANTE"), 4);
    ds::Field* precio = &CRepFaltantes->addDecimalField(QStringLiteral("PRECIO"), 2);
    CRepFaltantes->addDecimalField(QStringLiteral("CANTIDAD"), 4);
    ds::Field* vrfalta = &CRepFaltantes->addCalcField(QStringLiteral("Vrfalta"), ds::FieldType::Decimal)
                              .setDecimals(2)
                              .setDisplayFormat(QStringLiteral("#,###.00"));
    // The value is what is pending times the price, not the full quantity: 2.5 pending at 1200.00
    // gives 3000.00, whatever CANTIDAD says. The pointers are captured by value because the
    // constructor's local variables no longer exist when this runs.
    CRepFaltantes->onCalcFields = [=](ds::ClientDataset&) {
        *vrfalta = faltante->asDecimal() * precio->asDecimal();
    };

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Faltacompras"), kColumnasExportacion);
    texto_exportar = QStringLiteral("F5: Exportar");
    botones();
    abra_informe({379, 300});
}

VentanaInforme::Consulta Tfrngfaltantes::compone_consulta() {
    Consulta c;
    // Seven placeholders, each matched by name below. No order by is added, so the grouping in
    // disene_reporte sees the rows in the procedure's own order.
    c.sql = QStringLiteral(
        "select * from rep_faltantes_compra(:ORIGEN, :FECINI, :FECFIN, :USO, :SINFALTANTE, :CORTE, :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("ORIGEN"), documentos->origen()},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("USO"), documentos->uso()},
        {QStringLiteral("SINFALTANTE"), CkCeros->isChecked() ? "S" : "N"},
        {QStringLiteral("CORTE"), fecha_corte()},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    return c;
}

QString Tfrngfaltantes::compone_titulo_informe() const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    // Starts with the text of the chosen origin, which is why the origin buttons clear the title
    // as the dates do.
    return documentos->Rgorigen->texto() + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) + QStringLiteral("...") +
           fecha_final().toString(f);
}

void Tfrngfaltantes::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), QStringLiteral("faltantes"));
    // The key joins both fields because the same number can occur under different prefixes. The
    // names in braces stand for the fields of the row.
    l.addGroup(QStringLiteral("Documento"), QStringLiteral("PREFIJO;NUMERO"),
               QStringLiteral("{PREFIJO}-{NUMERO}   Fecha: {FECHA}   Vence: {VENCE}   Proveedor: {NIT} {NOMCLIENTE}"
                              "   Nro. prov.: {NROPROV}"),
               QStringLiteral("Total {PREFIJO}-{NUMERO}"));
    // Up to four decimals, as many as the quantity fields hold, without padding zeros: 12.5 shows
    // as 12.5.
    const QString cantidad = QStringLiteral("#,##0.####");
    l.addColumn(QStringLiteral("ARTICULO"), QStringLiteral("Artículo"), 1.0).code = true;
    l.addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), 2.4);
    l.addColumn(QStringLiteral("UNIDAD"), QStringLiteral("Unidad"), 0.55);
    l.addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 0.75, Qt::AlignRight, cantidad);
    l.addColumn(QStringLiteral("FALTANTE"), QStringLiteral("Faltante"), 0.75, Qt::AlignRight, cantidad);
    l.addColumn(QStringLiteral("PRECIO"), QStringLiteral("Precio"), 0.85, Qt::AlignRight, QStringLiteral("#,##0.00"));
    // The one column that is summed. Quantities are left without a total because rows may be in
    // different units, whereas values can be added across articles.
    l.addColumn(QStringLiteral("Vrfalta"), QStringLiteral("Vr. faltante"), 0.95, Qt::AlignRight,
                QStringLiteral("#,##0.00"))
        .sum = true;
}

VELMORA_REGISTRE_VENTANA(Tfrngfaltantes)
