/*
 * Builds the design of the two printed purchase suggestions, previews them, opens them in the
 * designer and makes the small controls their windows share. diseno_propio composes a design in
 * code, while imprima and abra_disenador work on a template named by its relative path, with the
 * caller's dataset wrapped as report data and a map of memos for texts such as {Tit}. Nothing here
 * computes the rows: the caller brings them, and espere lets it show a waiting label meanwhile.
 */
#include "purchasing/informe_sugerido.h"

#include "platform/ds/dataset.h"
#include "platform/page/listing.h"
#include "platform/report/designer.h"
#include "shell/plantillas.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace sugeridos {

report::Plantilla diseno_propio(bool por_proveedor) {
    page::Listing l;
    l.setText(QStringLiteral("Compania"), QStringLiteral("{NomCia}"));
    l.setText(QStringLiteral("Titulo"), por_proveedor ? QStringLiteral("Sugerido proveedor") : QStringLiteral("Sugerido compras"));
    l.pageHeader = QStringLiteral("{Tit}");
    l.footerLeft = QStringLiteral("{Usuario}   {Version}   %[Today] %[Time]");
    l.footerRight = QStringLiteral("Pág:&[Page]/&[Pages]");
    l.margin = 10 / 25.4;
    l.paper = page::kLetter;
    l.addColumn(QStringLiteral("CANT"), QStringLiteral("Cantidad"), 0.8, Qt::AlignRight, QStringLiteral("#,##0.00")).sum =
        true;
    l.addColumn(QStringLiteral("UNIDAD"), {}, 0.6);
    if (por_proveedor) l.addColumn(QStringLiteral("CODBOD"), QStringLiteral("Bodega"), 0.5).code = true;
    l.addColumn(QStringLiteral("CODART"), QStringLiteral("Código"), 1.0).code = true;
    // The description gives up the 0.5 that the warehouse column takes, so both designs are 7.4
    // wide: 0.8+0.6+0.5+1.0+2.6+0.9+1.0 for one supplier, 0.8+0.6+1.0+3.1+0.9+1.0 for the other.
    l.addColumn(QStringLiteral("DESART"), QStringLiteral("Descripción"), por_proveedor ? 2.6 : 3.1);
    l.addColumn(QStringLiteral("COSTO"), QStringLiteral("Costo"), 0.9, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 1.0, Qt::AlignRight, QStringLiteral("#,##0.00")).sum =
        true;
    if (por_proveedor) {
        // One supplier: its heading names it; its sums close the report.
        l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NOMPROV"), QStringLiteral("{Nit}  {Nombre}"),
                   QStringLiteral("Total"));
    } else {
        l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NITPROV"), QStringLiteral("{NITPROV}  {NOMPROV}"),
                   QStringLiteral("Total {NOMPROV}"));
    }
    l.totals = false;
    return report::desde_listado(l);
}

void imprima(ds::ClientDataset* filas, const QString& relativa, const std::map<QString, QString>& memos,
             QWidget* parent) {
    const auto plantilla = plantillas::cargue(relativa, plantillas::SiFalta::EnBlanco, parent);
    if (!plantilla) return;
    report::DatosDataset datos(filas);
    plantillas::memos_comunes(datos);
    // Set after the common memos, so a name present in both keeps the caller's value.
    for (const auto& [nombre, valor] : memos) datos.memos[nombre] = valor;
    plantillas::muestre(*plantilla, datos, parent);
}

QLabel* panel_espera(QWidget* duenio) {
    auto* p = new QLabel(QStringLiteral("Calculando informe. Espere un momento..."), duenio);
    p->setObjectName(QStringLiteral("PEspera"));
    p->setAlignment(Qt::AlignCenter);
    p->hide();
    return p;
}

void espere(QLabel* panel, bool si) {
    panel->setVisible(si);
    // Paints the label before the caller's work holds up the event loop; user input is left out so
    // that no click or key runs in the middle.
    if (si) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QComboBox* tipos_compra(QWidget* duenio, bool todos) {
    auto* c = new QComboBox(duenio);
    c->setObjectName(QStringLiteral("Tipocmp"));
    if (todos) c->addItem(QString(), QString());
    c->addItem(QStringLiteral("Directa"), QStringLiteral("C"));
    c->addItem(QStringLiteral("Orden previa"), QStringLiteral("R"));
    c->addItem(QStringLiteral("Exterior"), QStringLiteral("E"));
    return c;
}

void abra_disenador(const ds::ClientDataset* filas, const QString& relativa, const std::map<QString, QString>& memos,
                    QWidget* parent) {
    // Declared outside the if because the designer receives a pointer to it, which must stay valid
    // for the whole call.
    std::optional<report::DatosDataset> datos;
    if (filas && filas->isActive()) {
        datos.emplace(filas);
        plantillas::memos_comunes(*datos);
        for (const auto& [nombre, valor] : memos) datos->memos[nombre] = valor;
    }
    report::disene(parent, plantillas::ruta(relativa), datos ? &*datos : nullptr);
}

} // namespace sugeridos
