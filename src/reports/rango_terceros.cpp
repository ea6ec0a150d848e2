/*
 * Builds the supplier and order boxes and turns them into a sort column, a pair of range ends and
 * a title. A derived window ends its constructor with abra_terceros, which sets the keys and then
 * opens the window. The title reads the boxes as they stand, so it shows the completed range only
 * after the last box was left or rango_terceros has run.
 */
#include "reports/rango_terceros.h"

#include "platform/page/job.h"

#include <QLineEdit>

VentanaTerceros::VentanaTerceros(QWidget* parent, const QString& nombre, const QString& titulo)
    : VentanaInforme(parent, nombre, titulo) {
    proveedores(grupo(QStringLiteral(" Rango de terceros "), QStringLiteral("GroupBox1")), QStringLiteral("EDesde"),
                QStringLiteral("EHasta"));
    EDesde = TerIni;
    EHasta = TerFin;
    al_evento(EHasta, QEvent::FocusOut, [this] { copie_desde(); });
    Ordenamiento = opciones(QStringLiteral(" Ordenamiento "), QStringLiteral("Ordenamiento"),
                            {QStringLiteral("NIT"), QStringLiteral("Nombre")}, {}, Qt::Horizontal);
    ajuste_trabajo = [](page::Job& job) {
        job.title = QStringLiteral("ReportPrinter Report");
        job.setupTitle = QStringLiteral("Output Options");
        job.previewTitle = QStringLiteral("Report Preview");
        job.settings.renderers = {page::FileFormat::Txt, page::FileFormat::Rtf};
    };
}

bool VentanaTerceros::abra_terceros(std::initializer_list<ds::ClientDataset*> listas,
                                    const std::function<void()>& inicio) {
    tecla_siempre(Qt::Key_F2, [this] { imprima(); });
    tecla_siempre(Qt::Key_Return, [this] { imprima(); });
    tecla_siempre(Qt::Key_Escape, [this] { closeWindow(); });
    return abra_informe({372, 231}, listas, inicio);
}

void VentanaTerceros::copie_desde() {
    if (EHasta->text().isEmpty() && !EDesde->text().isEmpty()) EHasta->setText(EDesde->text());
}

// Position 1 is "Nombre"; another position, also that of no choice, falls back to the NIT column.
QString VentanaTerceros::clave() const {
    return Ordenamiento->indice() == 1 ? QStringLiteral("terc_nom") : QStringLiteral("t.terc_nit");
}

// The copy must come before the reading: with 800 and an empty last box, both boxes hold 800 when
// the range is taken.
std::pair<QString, QString> VentanaTerceros::rango_terceros() {
    copie_desde();
    return rango_proveedores();
}

QString VentanaTerceros::compone_titulo_informe() const {
    return QStringLiteral("Orden:") + Ordenamiento->texto() + QStringLiteral(":") + EDesde->text() +
           QStringLiteral("...") + EHasta->text();
}
