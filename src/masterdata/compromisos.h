#pragma once
// Supplier commitments.
//
// Tfbusccomproprv, "Busqueda de compromisos proveedor": the commitments of the supplier in
// Tfdmter.nit_elegido (read and cleared at creation), the pending ones unless "Incluir
// compromisos cumplidos" is checked; every activation re-reads them. F3 deletes and F7
// marks done after a question; the "F7:&Cumplido" button is enabled only on a pending
// row, the F7 key acts on any row. F4, Enter and a double click open the commitment
// (Tfdmcxp.id_compromiso := its id), F5 a new one for the supplier. "F9:&Reporte" shows the
// report panel (suppliers from-to, the current month, done ones or not); "Imprimir" runs
// the print options and the preview, then closes the list.
//
// Tfcompromisoprov, "Nuevo Compromiso": Tfdmcxp.id_compromiso (set back to "0") names the
// commitment to show ("0" a new one: today, reminder tomorrow, pending). An existing one
// shows with "F2: Grabar" disabled; an unknown id gives "No se encontró el compromiso
// seleccionado." and closes. "?" + text in the supplier opens the supplier search on that
// text, whose choice arrives on activation; a date before today is refused and becomes
// today; the reminder follows the date by one day. A refused save keeps the window open.

#include "shell/marcos.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace page {
class Listing;
}

class Tfbusccomproprv : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbusccomproprv(QWidget* parent = nullptr);

    const QString nit;
    QCheckBox* CBFiltros;       // "Habilitar filtros"
    QCheckBox* CBCumplidos;     // "Incluir compromisos cumplidos"
    kit::Navigator* DBNavigator1;
    QPushButton* BEliminar;     // "F3:&Eliminar"
    QPushButton* BConsultar;    // "F4:&Consultar"
    QPushButton* BNuevo;        // "F5:&Nuevo"
    QPushButton* BCumplido;     // "F7:&Cumplido"
    QPushButton* BReporte;      // "F9:&Reporte" (click only)
    QPushButton* BSalir;        // "Esc: Salir"

    // The report panel.
    QGroupBox* PReporte;
    QLineEdit* ENitDesde;
    QLineEdit* ENitHasta;
    kit::DateBox* DTDesde;
    kit::DateBox* DTHasta;
    QCheckBox* CBCumplidosRep;
    QPushButton* BImprimir;
    QPushButton* BCancelarRep;
    ds::ClientDataset* CReporte;   // REP_COMPROMISOS_PRV

    void elimine();   // F3
    void consulte_compromiso();   // F4
    void nuevo();     // F5
    void cumplido();  // F7
    void muestre_reporte();
    void imprima();
    // The report's title line: "Compromisos de proveedores:" + from + "..." + to + " Fechas:" ...
    QString titulo_reporte() const;

    static inline const QString kSinDatos = QStringLiteral("No hay datos para el reporte.");

private:
    QString asunto_actual() const;
    void muestre_cumplido();
};

class Tfcompromisoprov : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfcompromisoprov(QWidget* parent = nullptr);

    const QString id;
    ds::ClientDataset* CComproprov;   // COMPROMISOS_PROV (:ID)
    QLineEdit* EFecha;
    QLineEdit* ENit;
    QLabel* LNombre;
    QPushButton* BProveedor;
    QPlainTextEdit* MAsunto;
    QLineEdit* EEncargado;
    QLineEdit* ERecordar;
    QPushButton* BGrabar;      // "F2: Grabar"
    QPushButton* BCancelar;    // "ESC:Cancelar"

    void busque_proveedor(const QString& texto = {});

    static inline const QString kNoEncontrado = QStringLiteral("No se encontró el compromiso seleccionado.");
    static inline const QString kFechaAnterior = QStringLiteral("No se pueden grabar compromisos de fecha anterior a hoy.");

private:
    void fecha_cambia(ds::Field& f);
    void nit_cambia(ds::Field& f);
};
