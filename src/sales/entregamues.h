#pragma once
// Sample deliveries to a vendor (document type 48): the capture `Tfentregamues` and the
// read-only consultation `Tfconsentregam`, one layout (`TEntregaMuestras`) over a
// delivery header with its nested lines. The capture keeps one delivery at a time (a new
// one, or an unsaved id-0 one recovered), numbers its lines after the highest stored item,
// checks each line before it is stored, saves header and lines in one apply, posts the
// delivery (48), prints it and starts the next delivery under the saved series.

#include "shell/marcos.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;

// The stored columns of the sample delivery tables, declared on a window's datasets before
// they open (rules and editors bind to them by name).
namespace entrega_muestras {
void campos_entrega(ds::ClientDataset* d);
void campos_lineas(ds::ClientDataset* d);
void campos_clientes(ds::ClientDataset* d);
} // namespace entrega_muestras

class TEntregaMuestras : public TMarcoCaptura {
    Q_OBJECT
public:
    TEntregaMuestras(QWidget* parent, const QString& nombre, const QString& titulo, bool consulta);

    ds::ClientDataset* CEntrega = nullptr;
    ds::ClientDataset* CEntregaDet = nullptr;
    ds::ClientDataset* CVendedor = nullptr;
    kit::Grid* GrDetentr = nullptr;
    QComboBox* LoPre = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* Fecha = nullptr;
    QComboBox* LoVend = nullptr;
    QComboBox* LoBod = nullptr;
    QLineEdit* Desc = nullptr;
    QLineEdit* NomBod = nullptr;
    QPlainTextEdit* DBObs = nullptr;
    QLabel* LRegistro = nullptr;

    // The line counter: the highest item of the delivery's lines (new lines follow it).
    int contador = 0;
    // The current line's article keeps lots.
    bool lote = false;

protected:
    // The series, vendor and warehouse lists with the user's branch filters
    // (`solo_prefijos`: the series only).
    void abra_listas(bool solo_prefijos = false);
    // The date and warehouse-column settings of FACTURACION / DOCUMENTOS.
    void lea_configuracion();
    void disene();
    // Keys and double clicks shared by capture and consultation.
    void teclas_consulta();
    void existencias();
    void busque_articulo();
    void datos_adicionales();
    void nombre_bodega();
    QString articulo_linea() const;
    QDate fecha() const;

    const bool consulta_;
    QStringList unidades_;
};

class Tfentregamues : public TEntregaMuestras {
    Q_OBJECT
public:
    explicit Tfentregamues(QWidget* parent = nullptr);

    // The accounting interface the last save took (0 before).
    int interfaz = 0;

private:
    void reglas();
    void inicie();
    void prefijo_cambiado(ds::Field& f);
    void numero_cambiado(ds::Field& f);
    void nueva_linea(ds::ClientDataset& d);
    void codigo_cambiado(ds::Field& f);
    void articulo_cambiado(ds::Field& f);
    void unidad_cambiada(ds::Field& f);
    void cantidad_cambiada(ds::Field& f);
    void lote_cambiado(ds::Field& f);
    void columnas_lote();
    // Stock check of the current line; false (quantity 0, column `volver`) when refused.
    bool existencia(const char* volver);
    void elija_lote();
    void antes_de_grabar_linea(ds::ClientDataset& d);
    // The current line is one the last save stored (the save is moving through its rows).
    bool linea_guardada() const;
    void revalide_linea();
    void asiente_o_descarte_linea();
    bool valide_entrega();
    void tras_grabar_entrega();
    void nuevo_encabezado(const QString& serie = {});   // under that series when listed, else the first
    void cancele();

    bool asentada_ = false;      // the header was posted since the last save
    bool recuperada_ = false;    // the delivery took over the rows left with id 0
    bool en_cantidad_ = false;   // the quantity rule is running
    QString actual_;             // the series' PREF_ACTUAL
    QString con_interfaz_;       // a series whose interface the save just found (not looked up again)
};

class Tfconsentregam : public TEntregaMuestras {
    Q_OBJECT
public:
    explicit Tfconsentregam(QWidget* parent = nullptr);

private:
    void imprima();
    int id_ = 0;
};
