#pragma once
// The two choices of the shortage reports, side by side at the top of the window's body:
// the source documents (orders 23, supplier deliveries 22, quotations 25) and the
// documents that use them (invoices 21, supplier deliveries 22, orders 23), the first of
// each chosen.

#include <QObject>
#include <QString>

class GrupoOpciones;
class QRadioButton;
class VentanaInforme;

class OrigenUsos : public QObject {
    Q_OBJECT
public:
    // The groups' captions and object names, and the caption of the third use ("Ordenes",
    // "Pedidos"; its button is named "Uso" + that caption).
    OrigenUsos(VentanaInforme* v, const QString& titulo_origen, const QString& nombre_origen,
               const QString& titulo_usos, const QString& tercer_uso);

    GrupoOpciones *Rgorigen, *Rgusos;
    QRadioButton *Ordenes, *Remisiones, *Cotizaciones;
    QRadioButton *UsoFacturas, *UsoRemisiones, *UsoOrdenes;

    int origen() const;   // 23, 22 or 25
    int uso() const;      // 21, 22 or 23
};
