/*
 * Builds the report comparing sales with goals for a range of vendors and dates. The constructor
 * prepares a vendor query limited by branch, two lists filled from it and the callbacks that run
 * the report. rango_vendedores turns the two lists into numeric ends, and both compone_consulta
 * and titulo_compuesto use it, so the title shows the ends that are bound. The lists can be filled
 * only once their dataset has rows, so that step is passed to abra_informe instead of being done
 * in place.
 */
#include "reports/rngmetaventas.h"

#include "platform/core/literal.h"
#include "shell/degradado.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

VELMORA_REGISTRE_VENTANA(Tfrngmetaventas)

namespace {
// Ends used for an empty box, so that leaving both empty covers the codes from 0 to 999999. A
// vendor code above the upper end would fall outside an open range.
constexpr int kPrimerVendedor = 0;
constexpr int kUltimoVendedor = 999999;
} // namespace

const QStringList Tfrngmetaventas::kColumnasExportacion = {
    QStringLiteral("CODVEND"), QStringLiteral("NOMVEND"),  QStringLiteral("FECHA"),    QStringLiteral("META"),
    QStringLiteral("VENTAS"),  QStringLiteral("COMIPORC"), QStringLiteral("COMIMONTO")};

Tfrngmetaventas::Tfrngmetaventas(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngmetaventas"), L("Cumplimiento metas de ventas")) {
    QString vendedores = L("SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES");
    // Branch 0 sees all vendors. Another branch sees its own and those of branch 0, and only then
    // does the statement contain :SUCU, which is why the value is set below under the same
    // condition.
    if (fdm->sucursal != 0) vendedores += L(" WHERE SUCU_ID = :SUCU OR SUCU_ID = 0");
    CVendedores = datos(QStringLiteral("CVendedores"), vendedores + L(" ORDER BY VEND_COD"));
    if (fdm->sucursal != 0) CVendedores->setParam(L("SUCU"), fdm->sucursal);

    auto* g = grupo(L(" Rango de vendedores "), QStringLiteral("GroupBox1"));
    auto* f = new QFormLayout(g);
    EDesde = new QComboBox(g);
    EDesde->setObjectName(QStringLiteral("EDesde"));
    EHasta = new QComboBox(g);
    EHasta->setObjectName(QStringLiteral("EHasta"));
    f->addRow(L("Desde:"), EDesde);
    f->addRow(L("Hasta:"), EHasta);
    // Leaving the last vendor empty while the first shows one makes the range that vendor.
    auto copie = [this] {
        // Index 0 is the empty item and -1 means no selection. With the first list at 3 and the
        // last at 0, the last moves to 3; if it already stands at 5 it is left alone. Copying the
        // index works because both lists are filled from the same dataset in the same order.
        if (EDesde->currentIndex() > 0 && EHasta->currentIndex() <= 0) EHasta->setCurrentIndex(EDesde->currentIndex());
    };
    // activated is emitted for a choice by the user and not for changes made by code. The focus
    // event below also covers leaving the first box without choosing anew.
    connect(EDesde, &QComboBox::activated, this, copie);
    al_evento(EDesde, QEvent::FocusOut, copie);

    fechas(grupo(L("Rango de fechas "), QStringLiteral("GroupBox2")));
    agencias(L("Agencia:"));
    titulo();

    RMetaventas = informe;
    RMetaventas->setObjectName(QStringLiteral("RMetaventas"));
    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return titulo_compuesto(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Metaventas"), kColumnasExportacion);
    texto_salir = L("Esc:Salir");
    botones();
    BImprimir->setText(L("F2:Imprimir"));
    bindKey(Qt::Key_F4, BExportar);
    pinte_degradado(this, fdm->color_ventana);
    // Both lists use VEND_COD as the code and VEND_NOMBRE as the name; rango_vendedores reads the
    // code back from the current item's data.
    abra_informe({396, 258}, {CVendedores}, [this] {
        lista_codigos(EDesde, CVendedores, L("VEND_COD"), L("VEND_NOMBRE"));
        lista_codigos(EHasta, CVendedores, L("VEND_COD"), L("VEND_NOMBRE"));
    });
}

std::pair<int, int> Tfrngmetaventas::rango_vendedores() const {
    auto codigo = [](QComboBox* c, int vacio) {
        const QVariant v = c->currentData();
        // No selection, the empty item, missing data and blank data all count as an empty box and
        // give the default end. Two empty boxes yield 0 and 999999; vendor 7 in both yields 7 and
        // 7.
        return c->currentIndex() <= 0 || !v.isValid() || v.toString().trimmed().isEmpty() ? vacio : v.toInt();
    };
    return {codigo(EDesde, kPrimerVendedor), codigo(EHasta, kUltimoVendedor)};
}

VentanaInforme::Consulta Tfrngmetaventas::compone_consulta() {
    const auto [desde, hasta] = rango_vendedores();
    Consulta c;
    c.sql = L("select * from rep_metas_ventas(:VENDINI, :VENDFIN, :DESDE, :HASTA, :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("VENDINI"), desde},
        {QStringLiteral("VENDFIN"), hasta},
        {QStringLiteral("DESDE"), fecha_inicial()},
        {QStringLiteral("HASTA"), fecha_final()},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    return c;
}

QString Tfrngmetaventas::titulo_compuesto() const {
    const auto [desde, hasta] = rango_vendedores();
    auto mostrado = [](QComboBox* c, int valor) {
        // A chosen vendor appears with the text of the list, and an empty box with the number
        // actually bound, so an open range reads "0...999999".
        return c->currentIndex() > 0 ? c->currentText() : QString::number(valor);
    };
    const QString formato = QStringLiteral("yyyy/MM/dd");
    return L(" Vendedores:") + mostrado(EDesde, desde) + L("...") + mostrado(EHasta, hasta) + L(" Fechas:") +
           fecha_inicial().toString(formato) + L("...") + fecha_final().toString(formato);
}

void Tfrngmetaventas::disene_reporte(page::Listing& l) const {
    l.setText(QStringLiteral("Reporte"), QStringLiteral("Metaventas"));
    // A new group starts when CODVEND changes. The statement adds no ordering of its own, so the
    // rows are grouped in the order the procedure returns them.
    l.addGroup(QStringLiteral("Vendedor"), QStringLiteral("CODVEND"), QStringLiteral("Vendedor: {CODVEND} {NOMVEND}"),
               QStringLiteral("Total vendedor {CODVEND}"));
    const QString dinero = QStringLiteral("#,##0.00");
    l.addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 0.9);
    l.addColumn(QStringLiteral("META"), QStringLiteral("Meta"), 1.2, Qt::AlignRight, dinero).sum = true;
    l.addColumn(QStringLiteral("VENTAS"), QStringLiteral("Ventas"), 1.2, Qt::AlignRight, dinero).sum = true;
    // The percentage is the one figure without a sum: rates of 5 and 3 do not make a rate of 8.
    // The commission amounts can be added and are totalled in the next column.
    l.addColumn(QStringLiteral("COMIPORC"), QStringLiteral("% Comisión"), 0.9, Qt::AlignRight, QStringLiteral("#,##0.00"));
    l.addColumn(QStringLiteral("COMIMONTO"), QStringLiteral("Comisión"), 1.2, Qt::AlignRight, dinero).sum = true;
}
