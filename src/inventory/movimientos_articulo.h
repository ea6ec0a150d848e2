#pragma once
// The documents that moved an article in a period, one family of read-only lists:
//   - Tfmovarti, "Movimiento por artículo": every document (MOVARTI_CANTIDADES), odd rows
//     silver, export "ConsMovArti";
//   - Tfmovlote, "Movimiento por lote": the rows of one lot in one warehouse
//     (MOVLOTES_DESDE_HASTA), export "ConsMovlote";
//   - Tfmovtercero, "Movimiento por tercero": the rows of one third party in one warehouse
//     (MOVTERCERO_DESDE_HASTA) with their lot, export "ConsMovterc".
// Hand-offs read at creation: Tfdm.articulo_elegido and TfdmArt.bodega_consulta (both
// cleared), TfdmArt.lote_consulta and vence_lote (lot), TfdmArt.tercero_consulta (third
// party); those three are left set. The dates start on the first and last day of the
// current month; the list is read on every activation and every change of date, with the
// branch Tfdm.sucursal. F4 and a double click open the row's document through
// consulta_tipo (its short name looked up in the document types).

#include "shell/marcos.h"

#include <QDate>

class QCheckBox;
class QLineEdit;

class TMovimientos : public TMarco {
    Q_OBJECT
public:
    enum class Familia { Articulo, Lote, Tercero };
    TMovimientos(QWidget* parent, Familia familia);

    const Familia familia;
    ds::ClientDataset* CMovimientos = nullptr;
    ds::ClientDataset* CTipos = nullptr;      // the document types (tipos_lista)
    kit::Grid* DBGridEh1 = nullptr;
    kit::DateBox *DTPDesde = nullptr, *DTPHasta = nullptr;
    QLineEdit *ECabecera = nullptr, *ENombre = nullptr;   // article / lot / third party; expiry / name
    QCheckBox* CHFiltros = nullptr;
    QPushButton *BActualizar = nullptr, *BConsultar = nullptr, *BSalir = nullptr;

    QString articulo() const { return articulo_; }
    QString bodega() const { return bodega_; }
    QString clave() const { return clave_; }   // the lot or the third party's NIT

    void lea();          // F5 and every change of date
    void consulte();     // F4, double click

private:
    QString articulo_, bodega_, clave_;
    bool leido_ = false;
};

class Tfmovarti : public TMovimientos {
    Q_OBJECT
public:
    explicit Tfmovarti(QWidget* parent = nullptr) : TMovimientos(parent, Familia::Articulo) {}
};

class Tfmovlote : public TMovimientos {
    Q_OBJECT
public:
    explicit Tfmovlote(QWidget* parent = nullptr) : TMovimientos(parent, Familia::Lote) {}
};

class Tfmovtercero : public TMovimientos {
    Q_OBJECT
public:
    explicit Tfmovtercero(QWidget* parent = nullptr) : TMovimientos(parent, Familia::Tercero) {}
};
