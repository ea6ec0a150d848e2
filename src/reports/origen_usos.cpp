/*
 * Builds two groups of three radio buttons in one row and turns the chosen position of each into a
 * document code. Captions, buttons and codes are matched by position alone, so their orders must
 * change together.
 */
#include "reports/origen_usos.h"

#include "shell/informe.h"

#include <QHBoxLayout>
#include <QRadioButton>

#include <array>

OrigenUsos::OrigenUsos(VentanaInforme* v, const QString& titulo_origen, const QString& nombre_origen,
                       const QString& titulo_usos, const QString& tercer_uso)
    : QObject(v) {
    auto* fila = new QHBoxLayout;
    Rgorigen = v->opciones(titulo_origen, nombre_origen,
                           {QStringLiteral("Ordenes"), QStringLiteral("Remisiones"), QStringLiteral("Cotizaciones")}, {},
                           Qt::Vertical, fila);
    Ordenes = Rgorigen->opcion(0);
    Remisiones = Rgorigen->opcion(1);
    Cotizaciones = Rgorigen->opcion(2);
    // The "Uso" prefix sets these names apart from the source group's captions, which include
    // "Remisiones" too.
    Rgusos = v->opciones(titulo_usos, QStringLiteral("Rgusos"),
                         {QStringLiteral("Facturas"), QStringLiteral("Remisiones"), tercer_uso},
                         {QStringLiteral("UsoFacturas"), QStringLiteral("UsoRemisiones"), QStringLiteral("Uso") + tercer_uso},
                         Qt::Vertical, fila);
    UsoFacturas = Rgusos->opcion(0);
    UsoRemisiones = Rgusos->opcion(1);
    UsoOrdenes = Rgusos->opcion(2);
    v->cuerpo_informe()->addLayout(fila);
}

// Indexed without a range check, so a button must be chosen.
int OrigenUsos::origen() const { return std::array{23, 22, 25}[Rgorigen->indice()]; }

// The third use gives 23 whatever its caption.
int OrigenUsos::uso() const { return std::array{21, 22, 23}[Rgusos->indice()]; }
