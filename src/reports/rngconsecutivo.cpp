/*
 * Lists purchase documents by a range of prefixes and a range of numbers, with or without their
 * items. A shared ComprobantesCompra object holds the choice of kinds, the detail and the voided
 * documents, prepares the dataset's fields and lays out the columns; this window adds the two
 * ranges, the statement and the title. Composing the statement can write default limits into the
 * range boxes, so it changes the window as well as reading it. The detail choice reaches the
 * statement, the title and the report name through the same object.
 */
#include "reports/rngconsecutivo.h"

#include "reports/comprobantes_compra.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The list covers both document fields and item fields, the latter such as ITEM, ARTICULO and
// CANT. Subtotal and Diferencia are written in mixed case, unlike the other names.
const QStringList Tfrngconsecutivo::kColumnasExportacion = {
    QStringLiteral("PREF"),       QStringLiteral("NUMERO"),     QStringLiteral("FECHA"),      QStringLiteral("VENCE"),
    QStringLiteral("CODBOD"),     QStringLiteral("NOMBOD"),     QStringLiteral("NIT"),        QStringLiteral("NOMTERCERO"),
    QStringLiteral("NUMPROV"),    QStringLiteral("ORDEN"),      QStringLiteral("COTIZACI"),   QStringLiteral("REMISION"),
    QStringLiteral("ITEM"),       QStringLiteral("ARTICULO"),   QStringLiteral("CODBAR"),     QStringLiteral("ARTIDES"),
    QStringLiteral("CANT"),       QStringLiteral("UNIDAD"),     QStringLiteral("BODITEM"),    QStringLiteral("LOTE"),
    QStringLiteral("REFERENCIA"), QStringLiteral("PRECIO"),     QStringLiteral("DTOPORCIT"),  QStringLiteral("DTOMONTOIT"),
    QStringLiteral("IVAPORCIT"),  QStringLiteral("IVAMONTOIT"), QStringLiteral("CONSUMOIT"),  QStringLiteral("SUBTOTALIT"),
    QStringLiteral("DTOPOR"),     QStringLiteral("DTOMONTO"),   QStringLiteral("ADICIONAL"),  QStringLiteral("IVAMONTO"),
    QStringLiteral("RTFTEPOR"),   QStringLiteral("RTFTEMONTO"), QStringLiteral("RTIVAPOR"),   QStringLiteral("RTIVAMONTO"),
    QStringLiteral("RTICAPOR"),   QStringLiteral("RTICAMONTO"), QStringLiteral("RTCREE"),     QStringLiteral("RTCREEM"),
    QStringLiteral("EXTRA"),      QStringLiteral("DTOFPOR"),    QStringLiteral("DTOFMONTO"),  QStringLiteral("DTOFFECHA"),
    QStringLiteral("TOTAL"),      QStringLiteral("ANULADO"),    QStringLiteral("Subtotal"),   QStringLiteral("Diferencia"),
    QStringLiteral("BASEIT"),     QStringLiteral("NOMTIPO"),    QStringLiteral("APROBADO")};

Tfrngconsecutivo::Tfrngconsecutivo(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngconsecutivo"), QStringLiteral("Consecutivo de Comprobantes")) {
    // Created before the range groups, although its controls are asked for only after them with
    // incluir(), so that the ranges come first in the window.
    comprobantes = new ComprobantesCompra(this);
    // Builds a group with a lower and an upper box and stores them in the members passed as ini
    // and fin. Those are references to pointers, so the members themselves are set; until par()
    // has run for them they must not be used.
    const auto par = [&](const QString& titulo, const char* nombre, const char* desde, const char* hasta, int largo,
                         QLineEdit*& ini, QLineEdit*& fin) {
        auto* g = grupo(titulo, QString::fromLatin1(nombre));
        auto* h = new QHBoxLayout(g);
        // Goes through the two boxes as the address of the member paired with the object name. The
        // address also tells which box it is, and so which label goes in front.
        for (auto [caja, nombre_caja] : {std::pair{&ini, desde}, {&fin, hasta}}) {
            *caja = new QLineEdit(g);
            (*caja)->setObjectName(QString::fromLatin1(nombre_caja));
            (*caja)->setMaxLength(largo);
            h->addWidget(new QLabel(caja == &ini ? QStringLiteral("Desde:") : QStringLiteral("Hasta:"), g));
            h->addWidget(*caja);
        }
    };
    // The limits on length are four characters for a prefix and six for a number; both boxes of a
    // pair share the limit, and the default "zz" fits in either.
    par(QStringLiteral(" Rango de prefijos"), "GroupBox2", "PrefIni", "PrefFin", 4, PrefIni, PrefFin);
    par(QStringLiteral("Rango de números "), "GroupBox4", "NumIni", "NumFin", 6, NumIni, NumFin);
    comprobantes->incluir();
    agencias();
    titulo();

    CRepConsecut = informe;
    CRepConsecut->setObjectName(QStringLiteral("CRepConsecut"));
    // The fields come from the shared class, so the names used by its layout are prepared in one
    // place for the windows that call it.
    ComprobantesCompra::campos(CRepConsecut);
    mensaje_vacio = QStringLiteral("No hay datos para el reporte.");

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Consecutcompras"), kColumnasExportacion);
    botones();
    // These captions are replaced after botones(), directly on the buttons, so the calls cannot
    // move above it.
    BImprimir->setText(QStringLiteral("F2:Imprimir"));
    BSalir->setText(QStringLiteral("Esc:Salir"));
    abra_informe({384, 338});
}

VentanaInforme::Consulta Tfrngconsecutivo::compone_consulta() {
    // A pair left blank becomes "0" to "zz", an open range in ASCII order for values that start
    // with a digit or a capital letter. It happens only when both boxes are empty: with blank
    // prefixes and numbers 100 to 200, the prefixes change and the numbers stay. If only one box
    // is empty, it goes to the procedure empty.
    for (auto [ini, fin] : {std::pair{PrefIni, PrefFin}, {NumIni, NumFin}})
        if (ini->text().isEmpty() && fin->text().isEmpty()) {
            ini->setText(QStringLiteral("0"));
            fin->setText(QStringLiteral("zz"));
        }
    Consulta c;
    c.sql = QStringLiteral("select * from rep_consecutivos_cmp(:KINDS, :DETALLE, :PREFINI, :PREFFIN, :NUMINI, "
                           ":NUMFIN, :ANULADOS, :SUCURSAL)");
    // Prefixes and numbers are both sent as the text typed, without conversion, which is what lets
    // "zz" serve as the upper limit of the numbers too.
    c.parametros = {
        {QStringLiteral("KINDS"), comprobantes->tipos()},
        {QStringLiteral("DETALLE"), comprobantes->detalle() ? "S" : "N"},
        {QStringLiteral("PREFINI"), PrefIni->text()},
        {QStringLiteral("PREFFIN"), PrefFin->text()},
        {QStringLiteral("NUMINI"), NumIni->text()},
        {QStringLiteral("NUMFIN"), NumFin->text()},
        {QStringLiteral("ANULADOS"), comprobantes->anulados() ? "S" : "N"},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    return c;
}

// Reads the range boxes as they stand, so defaults written by compone_consulta() appear if it ran
// first: "Comprobantes: Pref:0...zz Números:100...200".
QString Tfrngconsecutivo::compone_titulo_informe() const {
    return (comprobantes->detalle() ? QStringLiteral("Comprobantes detallados:") : QStringLiteral("Comprobantes:")) +
           QStringLiteral(" Pref:") + PrefIni->text() + QStringLiteral("...") + PrefFin->text() +
           QStringLiteral(" Números:") + NumIni->text() + QStringLiteral("...") + NumFin->text();
}

QString Tfrngconsecutivo::nombre_reporte() const {
    return comprobantes->detalle() ? QStringLiteral("ConsecutivoDet") : QStringLiteral("ConsecutivoTot");
}

void Tfrngconsecutivo::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // Only the report name is set here; columns and groups are left to the shared object, so a
    // change to them belongs in its class and reaches its other users.
    comprobantes->disene(l, false);
}

VELMORA_REGISTRE_VENTANA(Tfrngconsecutivo)
