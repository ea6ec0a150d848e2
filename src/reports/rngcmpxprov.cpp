/*
 * Reports the purchase documents of one chosen type by supplier, either document by document or as
 * one row per supplier. The window's choices feed a stored procedure, and an order by added to its
 * result puts the rows in the sequence the layout's groups rely on. Detail changes three things
 * that must agree: the procedure's argument, the report name and the columns. The ten amounts come
 * from a single table that serves both the dataset's formats and the printed columns.
 */
#include "reports/rngcmpxprov.h"

#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// NUMPROV, which the detailed layout prints, is not among the exported columns.
const QStringList Tfrngcmpxprov::kColumnasExportacion = {
    QStringLiteral("NIT"),      QStringLiteral("NOMBRE"),    QStringLiteral("TELEFONO"), QStringLiteral("CIUDAD"),
    QStringLiteral("CODZONA"),  QStringLiteral("NOMZONA"),   QStringLiteral("NOMTIPO"),  QStringLiteral("PREFIJO"),
    QStringLiteral("NUMERO"),   QStringLiteral("FECDOC"),    QStringLiteral("CANTIDAD"), QStringLiteral("SUBTOTAL"),
    QStringLiteral("DTO"),      QStringLiteral("ADICIONAL"), QStringLiteral("IVA"),      QStringLiteral("EXTRA"),
    QStringLiteral("TOTAL"),    QStringLiteral("RTFTE"),     QStringLiteral("RTIVA"),    QStringLiteral("RTICA"),
    QStringLiteral("NETO")};

namespace {

// The amounts of a document, in the order of the report's columns, with their captions.
const std::pair<const char*, const char*> kImportes[] = {
    {"SUBTOTAL", "Subtotal"}, {"DTO", "Dto."},      {"ADICIONAL", "Adicional"}, {"IVA", "IVA"},
    {"EXTRA", "Extra"},       {"TOTAL", "Total"},   {"RTFTE", "Ret. fte."},     {"RTIVA", "Ret. IVA"},
    {"RTICA", "Ret. ICA"},    {"NETO", "Neto"}};

} // namespace

Tfrngcmpxprov::Tfrngcmpxprov(QWidget* parent)
    : VentanaInforme(parent, QStringLiteral("Frngcmpxprov"), QStringLiteral("Comprobantes de compras por proveedor")) {
    auto* fila = new QHBoxLayout;
    // The two option groups on the right share a column that sits beside this one, so the row is
    // filled first and joins the window's body only when both sides are complete.
    Rgcompr = opciones(QStringLiteral(" Comprobantes "), QStringLiteral("Rgcompr"), kComprobantes, {}, Qt::Vertical,
                       fila);
    // The indexes follow the order of kComprobantes, and tipo() turns the same index into the
    // document type. Reordering those choices would shift these pointers and the types sent to the
    // procedure.
    Facturas = Rgcompr->opcion(0);
    Remisiones = Rgcompr->opcion(1);
    Ordenes = Rgcompr->opcion(2);
    Devoluciones = Rgcompr->opcion(3);
    Cotizaciones = Rgcompr->opcion(4);
    auto* columna = new QVBoxLayout;
    Ordenamiento = opciones(QStringLiteral(" Ordenamiento "), QStringLiteral("Ordenamiento"),
                            {QStringLiteral("NIT"), QStringLiteral("Nombre")}, {}, Qt::Horizontal, columna);
    Agrupacion = opciones(QStringLiteral(" Agrupación "), QStringLiteral("Agrupacion"),
                          {QStringLiteral("Ninguna"), QStringLiteral("Zona")}, {}, Qt::Horizontal, columna);
    fila->addLayout(columna);
    cuerpo_informe()->addLayout(fila);
    proveedores(nullptr, QStringLiteral("EDesde"), QStringLiteral("EHasta"));
    // The base window's supplier boxes get second names here, after proveedores() has been called;
    // both names point to the same widgets.
    EDesde = TerIni;
    EHasta = TerFin;
    auto* g2 = grupo(QStringLiteral("Rango de fechas "), QStringLiteral("GroupBox2"));
    fechas(g2);
    CkDetalle = casilla(g2, QStringLiteral("CkDetalle"), QStringLiteral("Detalle de comprobantes"));
    CkCeros = casilla(g2, QStringLiteral("CkCeros"), QStringLiteral("Incluir clientes en cero"));
    agencias();
    titulo();

    QRepcmpxprov = informe;
    QRepcmpxprov->setObjectName(QStringLiteral("QRepcmpxprov"));
    // Every amount gets two decimals and the same format. An entry added to kImportes is formatted
    // here and printed by disene_reporte() without further changes, but the export list has to be
    // extended by hand.
    for (const auto& [campo, rotulo] : kImportes)
        QRepcmpxprov->addDecimalField(QString::fromLatin1(campo), 2).setDisplayFormat(QStringLiteral("#,###.00"));

    consulta = [this] { return compone_consulta(); };
    compone_titulo = [this] { return compone_titulo_informe(); };
    disene = [this](page::Listing& l) { disene_reporte(l); };
    exportacion(QStringLiteral("Comprasxprov"), kColumnasExportacion);
    botones();
    abra_informe({379, 427});
}

// Adds the position of the choice, counted from 0, to 21: Ordenes has index 2 and gives 23.
int Tfrngcmpxprov::tipo() const { return 21 + Rgcompr->indice(); }

VentanaInforme::Consulta Tfrngcmpxprov::compone_consulta() {
    // The range is read before the parameters are built, so both limits come from one call.
    const auto [desde, hasta] = rango_proveedores();
    const bool por_nombre = Ordenamiento->indice() == 1;
    Consulta c;
    // ORDEN carries the sort choice into the procedure as "N" for the name and "C" for the NIT,
    // and the order by added below applies that same choice to the rows it returns.
    c.sql = QStringLiteral(
        "select * from rep_compras_proveedor(:TIPO, :TERINI, :TERFIN, :FECINI, :FECFIN, :DETALLE, :ORDEN, :CEROS,"
        " :SUCURSAL)");
    c.parametros = {
        {QStringLiteral("TIPO"), tipo()},
        {QStringLiteral("TERINI"), desde},
        {QStringLiteral("TERFIN"), hasta},
        {QStringLiteral("FECINI"), fecha_inicial()},
        {QStringLiteral("FECFIN"), fecha_final()},
        {QStringLiteral("DETALLE"), CkDetalle->isChecked() ? "S" : "N"},
        {QStringLiteral("ORDEN"), por_nombre ? "N" : "C"},
        {QStringLiteral("CEROS"), CkCeros->isChecked() ? "S" : "N"},
        {QStringLiteral("SUCURSAL"), filtro_agencia()},
    };
    const QString clave = por_nombre ? QStringLiteral("NOMBRE") : QStringLiteral("NIT");
    // The zone leads the sort when grouping is on, because the zone group needs its rows together.
    // Zone grouping by name gives " order by codzona, NOMBRE, fecdoc, id"; without it the clause
    // starts at NOMBRE. Date and id then put a supplier's documents in sequence.
    c.sql += (Agrupacion->indice() == 1 ? QStringLiteral(" order by codzona, ") : QStringLiteral(" order by ")) +
             clave + QStringLiteral(", fecdoc, id");
    return c;
}

// The document type's text runs straight into the ordering's text, with no separator of its own
// between them.
QString Tfrngcmpxprov::compone_titulo_informe() const {
    const QString f = QStringLiteral("yyyy/MM/dd");
    return Rgcompr->texto() + Ordenamiento->texto() + QStringLiteral(":") + EDesde->text() + QStringLiteral("...") +
           EHasta->text() + QStringLiteral(" Fechas:") + fecha_inicial().toString(f) + QStringLiteral("...") +
           fecha_final().toString(f) + QStringLiteral(" Agrup:") + Agrupacion->texto();
}

// The names say whether the run is detailed or consolidated, following the same check box that
// chooses the columns in disene_reporte().
QString Tfrngcmpxprov::nombre_reporte() const {
    return CkDetalle->isChecked() ? QStringLiteral("Vtasxcliedet") : QStringLiteral("Vtasxcliecons");
}

void Tfrngcmpxprov::disene_reporte(page::Listing& l) const {
    const bool detalle = CkDetalle->isChecked();
    l.setText(QStringLiteral("Reporte"), nombre_reporte());
    // The zone group is always added and only switched on by the choice. Its test is the one that
    // puts codzona first in the statement, so the two have to change together.
    l.addGroup(QStringLiteral("Zona"), QStringLiteral("CODZONA"), QStringLiteral("Zona: {CODZONA} {NOMZONA}"),
               QStringLiteral("Total zona {CODZONA}"))
        .enabled = Agrupacion->indice() == 1;
    // With detail the supplier moves into a group heading and the columns describe the document;
    // without it the supplier is the row itself, and NIT and name become columns.
    if (detalle) {
        // The documents under their supplier, with the supplier's sums.
        l.addGroup(QStringLiteral("Proveedor"), QStringLiteral("NIT"), QStringLiteral("Proveedor: {NIT} {NOMBRE}"),
                   QStringLiteral("Total proveedor {NIT}"));
        l.addColumn(QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 0.4).code = true;
        l.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Número"), 0.55).code = true;
        l.addColumn(QStringLiteral("FECDOC"), QStringLiteral("Fecha"), 0.7);
        l.addColumn(QStringLiteral("NUMPROV"), QStringLiteral("Nro. prov."), 0.65).code = true;
    } else {
        l.addColumn(QStringLiteral("NIT"), QStringLiteral("NIT"), 0.85).code = true;
        l.addColumn(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), 1.45);
        // The count column exists only in the consolidated layout, where a row stands for several
        // documents, and its sum gives the documents of a zone.
        l.addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Docs."), 0.4, Qt::AlignRight).sum = true;
    }
    // Both layouts share the amounts, each 0.72 wide and summed, 7.2 in all. The columns before
    // them take 2.3 with detail and 2.7 without, which is why the page is set to landscape below.
    for (const auto& [campo, rotulo] : kImportes)
        l.addColumn(QString::fromLatin1(campo), QString::fromUtf8(rotulo), 0.72, Qt::AlignRight,
                    QStringLiteral("#,##0.00"))
            .sum = true;
    l.landscape = true;
}

VELMORA_REGISTRE_VENTANA(Tfrngcmpxprov)
