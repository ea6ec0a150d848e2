#include "purchasing/informe_sugerido.h"

#include "platform/page/job.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

namespace sugeridos {

void disene(page::Listing& l, const Informe& i) {
    const QString cia = fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                           QStringLiteral("NOMBRE COMPAÑIA"));
    const QString usuario = QStringLiteral("Impreso por:") + fdm->nombre_usuario;
    const QString version = fprincipal ? fprincipal->version_programa : QString();
    l.setText(QStringLiteral("NomCia"), cia);
    l.setText(QStringLiteral("Compania"), cia);
    l.setText(QStringLiteral("Titulo"), i.titulo);
    l.setText(QStringLiteral("Tit"), i.tit);
    l.setText(QStringLiteral("Usuario"), usuario);
    l.setText(QStringLiteral("Version"), version);
    l.pageHeader = i.tit;
    l.footerLeft = usuario + QStringLiteral("   ") + version + QStringLiteral("   %[Today] %[Time]");
    l.footerRight = QStringLiteral("Pág:&[Page]/&[Pages]");
    l.margin = 10 / 25.4;
    l.paper = page::kLetter;
    l.addColumn(QStringLiteral("CANT"), QStringLiteral("Cantidad"), 0.8, Qt::AlignRight, QStringLiteral("#,##0.00")).sum =
        true;
    l.addColumn(QStringLiteral("UNIDAD"), {}, 0.6);
    if (i.por_proveedor) l.addColumn(QStringLiteral("CODBOD"), QStringLiteral("Bodega"), 0.5);
    l.addColumn(QStringLiteral("CODART"), QStringLiteral("Código"), 1.0);
    l.addColumn(QStringLiteral("DESART"), QStringLiteral("Descripción"), i.por_proveedor ? 2.6 : 3.1);
    l.addColumn(QStringLiteral("COSTO"), QStringLiteral("Costo"), 0.9, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.addColumn(QStringLiteral("TOTAL"), QStringLiteral("Total"), 1.0, Qt::AlignRight, QStringLiteral("#,##0.00")).sum =
        true;
    if (i.por_proveedor) {
        l.setText(QStringLiteral("Nit"), i.nit);
        l.setText(QStringLiteral("Nombre"), i.nombre);
        // One supplier: its heading names it; its sums close the report.
        l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NOMPROV"), i.nit + QStringLiteral("  ") + i.nombre,
                   QStringLiteral("Total"));
    } else {
        l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NITPROV"), QStringLiteral("{NITPROV}  {NOMPROV}"),
                   QStringLiteral("Total {NOMPROV}"));
    }
    l.totals = false;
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

void muestre(const page::Listing& l, QWidget* parent) {
    page::Job job;
    l.prepare(job);
    job.parent = parent;
    job.setupStep = false;
    job.settings.destination = page::Destination::Preview;
    job.run();
}

} // namespace sugeridos
