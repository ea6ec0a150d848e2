/*
 * Sets up the purchase tax window and supplies what a run of its report needs: a query, a title, a
 * layout and the columns to export. The constructor builds the controls and stores the first three
 * as callbacks, which read the dates, Pref and the check boxes when they are called, not when they
 * are stored. disene_reporte also queries the VAT rates through CBorrar, because column headings
 * come from that table.
 */
#include "reports/impoventas.h"

#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

// Goes beyond the listing: the address, the withholdings and IVA1 to IVA3 are exported whatever
// CkDetalle says.
const QStringList Tfimpoventas::kColumnasExportacion = {
    QStringLiteral("TIPO"),       QStringLiteral("NOMTIPO"),    QStringLiteral("PREF"),       QStringLiteral("NUMERO"),
    QStringLiteral("NUMPROV"),    QStringLiteral("FECHA"),      QStringLiteral("NIT"),        QStringLiteral("DV"),
    QStringLiteral("NOMTERCERO"), QStringLiteral("DIR"),        QStringLiteral("CIUDAD"),     QStringLiteral("TELEFONO"),
    QStringLiteral("CONTACTO"),   QStringLiteral("FAX"),        QStringLiteral("CEL"),        QStringLiteral("EMAIL"),
    QStringLiteral("EXENTOS"),    QStringLiteral("GRAVADOS1"),  QStringLiteral("GRAVADOS2"),  QStringLiteral("GRAVADOS3"),
    QStringLiteral("SUBTOTAL"),   QStringLiteral("DTOMONTO"),   QStringLiteral("ADICIONAL"),  QStringLiteral("IVAMONTO"),
    QStringLiteral("EXTRA"),      QStringLiteral("TOTAL"),      QStringLiteral("RTFTEMONTO"), QStringLiteral("RTIVAMONTO"),
    QStringLiteral("RTICAMONTO"), QStringLiteral("RTCREEM"),    QStringLiteral("NETO"),       QStringLiteral("ANULADO"),
    QStringLiteral("IVA1"),       QStringLiteral("IVA2"),       QStringLiteral("IVA3"),       QStringLiteral("CONSUMO")};

Tfimpoventas::Tfimpoventas(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Fimpoventas"), QStringLiteral("Impuestos en compras")) {
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    // The cast is unchecked and holds only while grupo gives its box a QFormLayout.
    auto* f = static_cast<QFormLayout*>(g2->layout());
    Pref = new QLineEdit(g2);
    Pref->setObjectName(QStringLiteral("Pref"));
    Pref->setMaxLength(4);
    f->addRow(QStringLiteral("Prefijo:"), Pref);
    CkAnulados = casilla(g2, QStringLiteral("CkAnulados"), QStringLiteral("Incluir anulados"));
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Detalle del IVA"));
    CkDetalle->setChecked(true);
    titulo();
    // A change of either date composes the title again; entering an empty title box
    // composes it at once.
    fechas_vacian_titulo();
    titulo_al_entrar();

    // A second name for the inherited report dataset, not a new one, so the object name set next
    // is that of informe too.
    CRepComproba = informe;
    CRepComproba->setObjectName(QStringLiteral("CRepComproba"));
    // Gets its statement in disene_reporte, through openSql.
    CBorrar = datos(QStringLiteral("CBorrar"), QString());
    mensaje_vacio = QStringLiteral("No hay datos para el reporte.");

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("impcompras"), kColumnasExportacion);
    botones();
    BImprimir->setText(QStringLiteral("F2:Imprimir"));
    BSalir->setText(QStringLiteral("Esc:Salir"));
    // Unlike the other report windows, this one fetches through the main data module's
    // configuration (packets, wait message, error handlers).
    fdm->ConfigurarProviders(this);
    // Comes last, once the controls, callbacks and datasets are in place.
    abra_informe({376, 212});
}

VentanaInforme::Consulta Tfimpoventas::compone_consulta() {
    Consulta c;
    // The typed prefix travels as a bound parameter and does not become part of the statement.
    c.sql = QStringLiteral("select * from impuestos_compras(:FECINI, :FECFIN, :PREFIJO, :ANULADOS)");
    c.parametros = {
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("PREFIJO"), Pref->text()},
        {QStringLiteral("ANULADOS"), CkAnulados->isChecked() ? "S" : "N"},
    };
    return c;
}

QString Tfimpoventas::compone_titulo_informe() const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    return QStringLiteral("Impuesto a las ventas:") + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) +
           QStringLiteral("...") + fecha_final().toString(f);
}

// Goes into the listing as the text "Reporte", so it has to follow CkDetalle just as the columns
// do.
QString Tfimpoventas::nombre_reporte() const {
    return CkDetalle->isChecked() ? QStringLiteral("Impuestosdet") : QStringLiteral("Impuestos");
}

// Works in three steps whose order matters: the default texts, the company's rates over them, then
// the columns, whose headings are read back with l.text. Adding the columns earlier would put the
// defaults in the headings.
void Tfimpoventas::disene_reporte(page::Listing& l) {
    const bool detalle = CkDetalle->isChecked();
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The texts of the VAT columns as the layout has them, then the company's rates: the
    // names of codes 0, 1 and 2 always, with the detail the name of code 3 and the rates of
    // codes 1 to 3. A rate without row, name or percentage keeps the layout's text.
    const std::pair<const char*, const char*> diseno[] = {
        {"Text4", "Exentos"},  {"Text10", "Gravados 1"}, {"Text12", "Gravados 2"}, {"Text14", "Gravados 3"},
        {"Text3", "I.V.A. 1"}, {"Text7", "I.V.A. 2"},    {"Text5", "I.V.A. 3"}};
    for (const auto& [nombre, texto] : diseno) l.setText(QString::fromLatin1(nombre), QString::fromUtf8(texto));
    // The bounds 0 to 3 also keep codigo inside the two four-entry tables below, which are indexed
    // without a check; a wider query needs longer tables.
    CBorrar->openSql(QStringLiteral("select taiv_cod, taiv_nombre, taiv_porc from tarifa_iva"
                                    " where taiv_cod between :DESDE and :HASTA"),
                     {{QStringLiteral("DESDE"), 0}, {QStringLiteral("HASTA"), 3}});
    CBorrar->fetchAll();
    static const char* const kNombres[] = {"Text4", "Text10", "Text12", "Text14"};
    // Code 0 has no rate heading, hence the nullptr, which the codigo >= 1 test keeps from being
    // used.
    static const char* const kTasas[] = {nullptr, "Text3", "Text7", "Text5"};
    for (CBorrar->first(); !CBorrar->eof(); CBorrar->next()) {
        const int codigo = int(CBorrar->field(QStringLiteral("TAIV_COD")).asInt());
        const QString nombre = CBorrar->field(QStringLiteral("TAIV_NOMBRE")).asString();
        const ds::Field& tasa = CBorrar->field(QStringLiteral("TAIV_PORC"));
        // With detail, a row with code 2, name "Reducida" and rate 5 sets Text12 to "Reducida" and
        // Text7 to "I.V.A. 5"; without detail only Text12 changes.
        if (!nombre.isEmpty() && (codigo < 3 || detalle)) l.setText(QString::fromLatin1(kNombres[codigo]), nombre);
        // Tests for null and not for zero, so a stored rate of 0 still replaces the default text.
        if (codigo >= 1 && detalle && !tasa.isNull())
            l.setText(QString::fromLatin1(kTasas[codigo]), QStringLiteral("I.V.A. ") + tasa.asString());
    }
    CBorrar->close();

    // With the detail the VAT of each rate takes the place of the type and the tax id.
    const QString dinero = QStringLiteral("#,##0.00");
    // Landscape in both forms: the widths add up to 10.5 with detail (nine money columns) and 10.7
    // without (seven).
    l.landscape = true;
    l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.7);
    if (!detalle) l.addColumn(QStringLiteral("NOMTIPO"), QStringLiteral("Comprobante"), 0.9);
    l.addColumn(QStringLiteral("PREF"), QStringLiteral("Pref."), 0.4).code = true;
    l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.55).code = true;
    if (!detalle) l.addColumn(QStringLiteral("NIT"), QStringLiteral("Nit"), 0.8).code = true;
    l.addColumn(QStringLiteral("NOMTERCERO"), QStringLiteral("Tercero"), detalle ? 1.2 : 1.4);
    const auto dineros = [&](std::initializer_list<std::pair<const char*, QString>> columnas) {
        for (const auto& [campo, titulo] : columnas)
            l.addColumn(QString::fromLatin1(campo), titulo, 0.85, Qt::AlignRight, dinero).sum = true;
    };
    dineros({{"EXENTOS", l.text(QStringLiteral("Text4"))},
             {"GRAVADOS1", l.text(QStringLiteral("Text10"))},
             {"GRAVADOS2", l.text(QStringLiteral("Text12"))},
             {"GRAVADOS3", l.text(QStringLiteral("Text14"))}});
    if (detalle)
        dineros({{"IVA1", l.text(QStringLiteral("Text3"))},
                 {"IVA2", l.text(QStringLiteral("Text7"))},
                 {"IVA3", l.text(QStringLiteral("Text5"))}});
    else
        dineros({{"IVAMONTO", QStringLiteral("I.V.A.")}});
    dineros({{"TOTAL", QStringLiteral("Total")}, {"NETO", QStringLiteral("Neto")}});
}

// The document menu opens this window by its class name held as a string, so renaming the class
// means changing that string too.
VELMORA_REGISTRE_VENTANA(Tfimpoventas)
