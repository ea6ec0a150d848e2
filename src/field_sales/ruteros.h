#pragma once
// Route sheets (document type 37): the capture `Tfruteros` ("Rutero"), the sheet with the
// sales invoices one vehicle takes out on a date, along a delivery route or within a sales
// district, and the invoice picker `Tffactrutero` ("Facturas por rutero").
//
// The capture opens on the id in Tfdmfact.id_rutero ("0": a new sheet; read, not
// cleared). A new sheet is numbered from its series; a sheet left with id 0 by an
// interrupted save is annulled under an id of its own (Abort) or completed (Retry). Lines
// are invoices looked up by prefix and number (RUTERO_FACTURA); the picker offers the
// invoices of a date span (FACTURAS_RUTERO) and hands back one invoice (result 2) or a
// run of CONSOLIDE_FALTANTES rows (result 1), which the capture reads and deletes. F2
// writes the sheet with its lines in one apply and prints it (Tfimprutero); the database
// refuses a line whose invoice another live sheet took or that was annulled meanwhile,
// and a stored sheet annulled meanwhile, naming them, and nothing is written.

#include "shell/marcos.h"

#include <QHash>
#include <QPair>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The stored columns of a sheet and of its invoice lines, declared on a window's datasets
// before they open (rules and editors bind to them by name).
namespace ruteros {
void campos_rutero(ds::ClientDataset* d);
void campos_lineas(ds::ClientDataset* d);
// One stored column: its name, type and text size (or the decimals of a decimal field).
struct Campo {
    const char* nombre;
    ds::FieldType tipo;
    int tamano;
};
// Declares `campos` on `d`, in order.
void defina(ds::ClientDataset* d, std::initializer_list<Campo> campos);
// The hidden "ANULADO" panel of an annulled sheet (objectName "PAnulado") with the label
// that shows the annulment's reason (`razon`, "LRazon"); the window places the panel.
QWidget* panel_anulado(QWidget* ventana, QLabel*& razon);
// RUTE_CONDUCTOR changed to `f`: the driver's name into RUTE_NOMCOND of `rutero`; an
// unknown driver: "No se encontró el conductor." and the name cleared.
void conductor_cambiado(ds::ClientDataset& rutero, ds::Field& f, QWidget* ventana);
// Makes every save of `rutero` that writes a stored sheet lock it first, in the save's
// transaction before any row is written, and refuse it (nothing written, the changes kept
// pending) when it was annulled meanwhile, or closed when `abierto` (BLOQUEE_RUTERO).
void bloquee_al_grabar(ds::ClientDataset& rutero, bool abierto);
} // namespace ruteros

class Tfruteros : public TMarcoCaptura {
    Q_OBJECT
public:
    explicit Tfruteros(QWidget* parent = nullptr);

    ds::ClientDataset* CRutero = nullptr;
    ds::ClientDataset* CRuterodet = nullptr;
    ds::ClientDataset* CRutas = nullptr;
    ds::ClientDataset* CZonas = nullptr;
    ds::ClientDataset* CCanal = nullptr;
    ds::ClientDataset* CAsegura = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QComboBox* LoPre = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* Fecha = nullptr;
    QLabel* LRuta = nullptr;
    QComboBox* LoRuta = nullptr;
    QPushButton* SBRuta = nullptr;
    QComboBox* LoZona = nullptr;
    QComboBox* LoCanal = nullptr;
    QLineEdit* Vehiculo = nullptr;
    QPushButton* SBVehiculo = nullptr;
    QLabel* LCapacidad = nullptr;
    QLineEdit* Conductor = nullptr;
    QLineEdit* NomCond = nullptr;
    QLineEdit* Auxiliar1 = nullptr;
    QLineEdit* NomAux1 = nullptr;
    QLineEdit* Auxiliar2 = nullptr;
    QLineEdit* NomAux2 = nullptr;
    QComboBox* LoAsegura = nullptr;
    QLineEdit* Hora = nullptr;
    QCheckBox* CBConfirmado = nullptr;
    QCheckBox* CBCerrado = nullptr;
    QPushButton* BTraer = nullptr;
    QPushButton* SBBuscar = nullptr;
    QLabel* LRegistro = nullptr;
    QWidget* PAnulado = nullptr;
    QLabel* LRazon = nullptr;
    QPushButton* BGrabar = nullptr;
    QPushButton* BImprimir = nullptr;
    QPushButton* BAseguradora = nullptr;

    // The highest line number given so far.
    int contador = 0;
    // Whether new lines may be added.
    bool agregar = true;
    // District mode ("TRAER AUTOMATICAMENTE FACTURAS DEL DISTRITO ASIGNADO" = "SI").
    bool por_distrito = false;
    bool nuevo() const { return nuevo_; }

    // The invoice picker (F8, grid double click, "Traer facturas" in route mode).
    void facturas_rutero();
    void traer_facturas();

private:
    void disene();
    void reglas();
    void inicie();
    void abra_listas();
    void existente(int id);
    void nuevo_rutero();
    void prefijo_cambiado(ds::Field& f);
    void vehiculo_cambiado(ds::Field& f);
    void auxiliar_cambiado(ds::Field& f, QLineEdit* nombre);
    void numero_cambiado(ds::Field& f);
    void calcule(ds::ClientDataset& d);
    bool hay_linea(const QString& prefijo, const QString& numero, int salvo_fila) const;
    // A new line with the invoice's prefix and number written (the number rule runs); it
    // is posted when the invoice was found and dropped otherwise.
    void agregue_factura(int id_factura);
    void asiente_o_descarte();
    void borre_lineas();
    bool valide_rutero();
    void tras_grabar_rutero();
    void imprima(bool valorizado);
    void activacion_rutero();
    void busque_tercero(char parte);
    bool cambios_pendientes() const;

    bool nuevo_ = true;
    bool en_numero_ = false;
    char parte_ = 'C';   // the party of the last third-party pick: C driver, A and B assistants
    QHash<int, QPair<QString, fb::Value>> calculados_;   // invoice id -> sub-zone, weight
    kit::Form* fc_ = nullptr;
};

class Tffactrutero : public TMarco {
    Q_OBJECT
public:
    explicit Tffactrutero(QWidget* parent = nullptr);

    ds::ClientDataset* criterios = nullptr;   // DESDE, HASTA
    ds::ClientDataset* CFacturas = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QString ruta;

    void liste();
    // F4: the selected invoices as one CONSOLIDE_FALTANTES run (result 1).
    void consolide();
    // Enter: the current invoice (result 2).
    void seleccione();

protected:
    bool keyPreview(QKeyEvent* e) override;
};
