/*
 * Builds the range filter of a route sheet report and turns it into a parameterised query and a
 * page layout. The constructor fills the window and hands the base class closures for the query,
 * the title and the listing, so each reads the boxes when it is called and not when the window is
 * built. A double click records the side in hasta_ before a picker opens, and reciba collects the
 * chosen code from the shared data modules once this window is active again. The detail checkbox
 * steers both the query and the layout, which must agree on what one row is.
 */
#include "field_sales/rngruteros.h"

#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/kit/window.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VELMORA_REGISTRE_VENTANA(Tfrngruteros)

namespace {
QString C(const char* s) { return QString::fromLatin1(s); }
} // namespace

// Field names of the rep_ruteros result, handed to the export. They include codes the printed
// listing leaves out, such as CONDUCTOR, ZONA and CANAL, so a field renamed in the procedure has
// to be renamed here as well as in disene_reporte.
const QStringList Tfrngruteros::kColumnasExportacion = {
    C("ID"),       C("FECHA"),    C("PREF"),    C("NUMERO"),  C("VEHICULO"), C("CONDUCTOR"), C("NOMCOND"),
    C("PROPIETARIO"), C("NOMPROP"), C("RUTA"),  C("NOMRUTA"), C("ZONA"),     C("NOMZONA"),   C("CANAL"),
    C("NOMCANAL"), C("FACTURAS"), C("FACTURA"), C("KILOS"),   C("ITEMS"),    C("VALOR")};

Tfrngruteros::Tfrngruteros(QWidget* parent) : VentanaInforme(parent, C("Frngruteros"), L("Reporte de ruteros")) {
    auto* incluir = grupo(L("Incluir "), C("GroupBox2"));
    auto* rejilla = new QGridLayout(incluir);
    rejilla->addWidget(new QLabel(L("Desde:"), incluir), 0, 1);
    rejilla->addWidget(new QLabel(L("Hasta:"), incluir), 0, 2);
    // Creates one box of a range. Column 1 is the "from" side and column 2 the "to" side; tipo
    // picks the search window, 0 for vehicles, 1 for third parties and otherwise routes. The inner
    // closure copies hasta and tipo because it runs long after this lambda's locals are gone.
    auto caja = [&](QLineEdit*& e, const char* nombre, int largo, int fila, int columna, int tipo) {
        e = new QLineEdit(incluir);
        e->setObjectName(C(nombre));
        e->setMaxLength(largo);
        rejilla->addWidget(e, fila, columna);
        const bool hasta = columna == 2;
        doble_clic(e, [this, hasta, tipo] {
            hasta_ = hasta;
            ventanas::abra(tipo == 0 ? C("Tfvehiculos") : tipo == 1 ? C("Tfterceros") : C("Tfrutas"));
        });
    };
    rejilla->addWidget(new QLabel(L("Vehículos:"), incluir), 1, 0);
    caja(Vehini, "Vehini", 10, 1, 1, 0);
    caja(Vehfin, "Vehfin", 10, 1, 2, 0);
    rejilla->addWidget(new QLabel(L("Propietarios:"), incluir), 2, 0);
    caja(Proini, "Proini", 20, 2, 1, 1);
    caja(Profin, "Profin", 20, 2, 2, 1);
    rejilla->addWidget(new QLabel(L("Rutas:"), incluir), 3, 0);
    caja(RutIni, "RutIni", 10, 3, 1, 2);
    caja(RutFin, "RutFin", 10, 3, 2, 2);
    auto* g = grupo(L("Rango de fechas "), C("GroupBox1"));
    fechas(g);
    CBDetalle = casilla(g, C("CBDetalle"), L("Detalle de comprobantes"));
    titulo(g);
    agencias(L("Agencia:"));

    mensaje_vacio = L("No hay datos para el reporte.");
    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] {
        return L(" Fechas:") + fecha_inicial().toString(C("yyyy/MM/dd")) + C("...") +
               fecha_final().toString(C("yyyy/MM/dd"));
    };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(C("Ruteros"), kColumnasExportacion);
    texto_exportar = L("F4: Exportar");
    botones();
    bindKey(Qt::Key_F4, BExportar);
    connect(this, &kit::Window::activated, this, [this] { reciba(); });
    abra_informe({382, 251}, {}, [this] { Panel7->show(); });
}

void Tfrngruteros::reciba() {
    if (!construida()) return;
    // The side comes from the last double click, whatever the kind of code. After a double click
    // on Vehini, hasta_ is false and a picked vehicle lands in Vehini; before the first double
    // click the "to" side receives it.
    auto pase = [this](QString& campo, QLineEdit* desde, QLineEdit* hasta) {
        if (!campo.isEmpty()) (hasta_ ? hasta : desde)->setText(kit::take(campo));
    };
    pase(fdmter->vehiculo_elegido, Vehini, Vehfin);
    pase(fdmter->nit_elegido, Proini, Profin);
    pase(fdmfact->ruta_elegida, RutIni, RutFin);
}

VentanaInforme::Consulta Tfrngruteros::compone_consulta() {
    // Writes the default into the box as well as returning it, so after a run the user sees the
    // range that was really asked for.
    auto defecto = [](QLineEdit* e, const char* valor) {
        if (e->text().isEmpty()) e->setText(C(valor));
        return e->text();
    };
    Consulta c;
    c.sql = C("select * from rep_ruteros(:FECINI, :FECFIN, :VEHINI, :VEHFIN, :PROINI, :PROFIN, :DETALLE, :RUTINI, "
              ":RUTFIN, :AGENCIA)");
    c.parametros = {{C("FECINI"), fecha_inicial()},
                    {C("FECFIN"), fecha_final()},
                    {C("VEHINI"), defecto(Vehini, "")},
                    {C("VEHFIN"), defecto(Vehfin, "zz")},
                    {C("PROINI"), defecto(Proini, "")},
                    {C("PROFIN"), defecto(Profin, "zz")},
                    {C("DETALLE"), CBDetalle->isChecked() ? C("S") : C("N")},
                    {C("RUTINI"), defecto(RutIni, "0")},
                    {C("RUTFIN"), defecto(RutFin, "9999")},
                    {C("AGENCIA"), filtro_agencia()}};
    return c;
}

// DETALLE went to the query from this same checkbox. In detail the sheet's own data moves to a
// group heading keyed by ID and the invoice column appears; in totals those data are ordinary
// columns. The widths add up to 8.5 in totals and 5.7 in detail.
void Tfrngruteros::disene_reporte(page::Listing& l) const {
    const bool detalle = CBDetalle->isChecked();
    l.setText(C("Reporte"), detalle ? C("RuterosDet") : C("RuterosTot"));
    const QString dinero = C("#,##0.00");
    if (detalle)
        l.addGroup(C("Rutero"), C("ID"), L("Rutero {PREF}{NUMERO} {FECHA}  Vehículo {VEHICULO}  {NOMCOND}"),
                   C("Total rutero {PREF}{NUMERO}"));
    else {
        l.addColumn(C("FECHA"), L("Fecha"), 0.7);
        l.addColumn(C("PREF"), L("Pref."), 0.4).code = true;
        l.addColumn(C("NUMERO"), L("Número"), 0.6).code = true;
        l.addColumn(C("VEHICULO"), L("Vehículo"), 0.6).code = true;
        l.addColumn(C("NOMCOND"), L("Conductor"), 1.4);
    }
    l.addColumn(C("NOMPROP"), L("Propietario"), 1.3);
    l.addColumn(C("NOMRUTA"), L("Ruta"), 1.0);
    if (detalle) l.addColumn(C("FACTURA"), L("Factura"), 0.9).code = true;
    l.addColumn(C("FACTURAS"), L("Facturas"), 0.5, Qt::AlignRight).sum = true;
    l.addColumn(C("KILOS"), L("Kilos"), 0.7, Qt::AlignRight, dinero).sum = true;
    l.addColumn(C("ITEMS"), L("Items"), 0.5, Qt::AlignRight).sum = true;
    l.addColumn(C("VALOR"), L("Valor"), 0.8, Qt::AlignRight, dinero).sum = true;
    l.landscape = true;
}
