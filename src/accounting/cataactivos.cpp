/*
 * Supplies the base report window with the pieces of a fixed asset listing: a query, a heading, a
 * column layout and an export list. consulta may fill the range boxes before building the SQL, and
 * compone_titulo reads those same boxes, so a heading composed after the query shows the range
 * really used. pedida_ links a double click on a box with the account that comes back on a later
 * activation.
 */
#include "accounting/cataactivos.h"

#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>
#include <QLineEdit>

VELMORA_REGISTRE_VENTANA(Tfcataactivos)

namespace {
// The printed listing defines its own columns and leaves out ACFJ_OBS, so a new field has to be
// added in both places to be printed and exported.
const QStringList kColumnas = {L("ACFJ_COD"),    L("ACFJ_DESC"),   L("ACFJ_FECING"), L("ACFJ_FECGAR"), L("ACFJ_MODELO"),
                               L("ACFJ_MARCA"),  L("ACFJ_MESDEP"), L("ACFJ_DEP"),    L("ACFJ_ACTIVO"), L("ACFJ_OBS")};
} // namespace

Tfcataactivos::Tfcataactivos(QWidget* parent) : VentanaInforme(parent, L("Fcataactivos"), L("Catálogo de activos")) {
    QGroupBox* g = grupo(L(" Rango "), L("GroupBox1"));
    auto* forma = new QFormLayout;
    g->setLayout(forma);
    EDesde = new QLineEdit(g);
    EDesde->setObjectName(L("EDesde"));
    EHasta = new QLineEdit(g);
    EHasta->setObjectName(L("EHasta"));
    forma->addRow(L("Desde:"), EDesde);
    forma->addRow(L("Hasta:"), EHasta);
    RGOrden = opciones(L(" Ordenamiento "), L("RGOrden"), {L("Código"), L("Descripción")});
    titulo();
    titulo_al_entrar();

    for (QLineEdit* caja : {EDesde, EHasta})
        doble_clic(caja, [this, caja] {
            // The account comes back through fdmcnt with no sign of who asked for it, so the box
            // is noted before the chart opens.
            pedida_ = caja;
            ventanas::abra(L("Tfcuentas"));
        });
    connect(this, &kit::Window::activated, this, [this] {
        if (!pedida_) return;
        const QString cuenta = kit::take(fdmcnt->cuenta_elegida);
        if (!cuenta.isEmpty()) pedida_->setText(cuenta);
        // The request ends even when no account was picked; otherwise an account chosen later for
        // another purpose would land in this box.
        pedida_ = nullptr;
    });
    // Leaving "Hasta:" empty while "Desde:" has text copies it.
    al_evento(EHasta, QEvent::FocusOut, [this] {
        if (EHasta->text().isEmpty() && !EDesde->text().isEmpty()) EHasta->setText(EDesde->text());
    });

    consulta = [this] {
        if (EDesde->text().isEmpty() && EHasta->text().isEmpty()) {
            EDesde->setText(L("0"));
            EHasta->setText(L("ZZ"));
        }
        // Repeats the rule of the focus handler, because the query can run without the focus
        // having left "Hasta:".
        if (EHasta->text().isEmpty()) EHasta->setText(EDesde->text());
        // One column serves both filter and order. By description from "A" to "C", "BOMBA" is
        // listed but "CAMION" is not, since it sorts after "C".
        const QString columna = RGOrden->indice() == 1 ? L("acfj_desc") : L("acfj_cod");
        Consulta c;
        c.sql = L("select * from activos_fijos");
        // The open range ("0" to "ZZ") filters nothing.
        if (!(EDesde->text() == L("0") && EHasta->text() == L("ZZ"))) {
            // A parameter cannot stand for a column name, so the column is joined into the text
            // from two fixed literals, while the typed limits travel as parameters.
            c.sql += L(" where ") + columna + L(" >= :DESDE and ") + columna + L(" <= :HASTA");
            c.parametros = {{L("DESDE"), EDesde->text()}, {L("HASTA"), EHasta->text()}};
        }
        c.sql += L(" order by ") + columna;
        return c;
    };
    compone_titulo = [this] {
        return L("Orden:") + RGOrden->texto() + L(":") + EDesde->text() + L("...") + EHasta->text();
    };
    disene = [](page::Listing& l) {
        l.setText(L("Reporte"), L("RActivos"));
        l.totals = false;
        l.addColumn(L("ACFJ_COD"), L("Código"), 1.0).code = true;
        l.addColumn(L("ACFJ_DESC"), L("Descripción"), 2.6);
        l.addColumn(L("ACFJ_FECING"), L("Ingreso"), 0.8);
        l.addColumn(L("ACFJ_FECGAR"), L("Garantía"), 0.8);
        l.addColumn(L("ACFJ_MODELO"), L("Modelo"), 1.0);
        l.addColumn(L("ACFJ_MARCA"), L("Marca"), 1.0);
        l.addColumn(L("ACFJ_MESDEP"), L("Meses"), 0.5, Qt::AlignRight);
        l.addColumn(L("ACFJ_DEP"), L("Dep."), 0.4);
        l.addColumn(L("ACFJ_ACTIVO"), L("Activo"), 0.4);
    };
    exportacion(L("RepActivos."), kColumnas);
    botones();
    abra_informe({346, 247});
}
