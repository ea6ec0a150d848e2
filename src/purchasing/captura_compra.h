#pragma once
// The frame of the purchase capture windows (invoice, supplier delivery, order, return,
// quotation): the capture frame with what purchases add to it. The series and warehouse
// lists follow the purchase settings' user filters; the suggested quantities the stock
// query and the suggested order leave in Tfdmcmp.Csugerido become lines at the next
// activation; the main window's scale gives a line quantity. The amounts themselves are
// montos_compra's.

#include "shell/marcos.h"

#include "platform/core/decimal.h"

#include <QString>
#include <optional>

class TMarcoCompra : public TMarcoCaptura {
    Q_OBJECT
public:
    TMarcoCompra(QWidget* parent, const QString& nombre, const QString& titulo);

    // A setting that is on ("SI", compared exactly).
    static bool si(const QString& modulo, const QString& categoria, const QString& propiedad);

    // The series of `tipo` and the warehouses, filtered by user as COMPRAS / DOCUMENTOS
    // "FILTRAR PREFIJOS POR USUARIO" and INVENTARIO / EXISTENCIAS "FILTRAR BODEGAS POR
    // USUARIO" say.
    void abra_listas();

    // The line fields the suggested quantities are written to, in this order: article and
    // code (both the buffer's Articulo), warehouse, quantity, unit. The line rules fill the
    // rest as each is written.
    struct CamposSugerido {
        QString articulo, codigo, bodega, cantidad, unidad;
    };
    // Set by a window that takes suggested quantities: activation copies them when
    // Tfdmcmp.copiar_sugerido is set.
    std::optional<CamposSugerido> campos_sugerido;
    // The line being edited is cancelled; each buffer row becomes a posted line; then the
    // buffer is emptied and Tfdmcmp.copiar_sugerido cleared. A refused line stops the copy
    // where it is (the buffer stays for another try).
    void copiesugerido();

    // A flag set while it lives (a rule that must not run again from inside itself).
    struct Bandera {
        bool& b;
        bool antes;
        explicit Bandera(bool& x) : b(x), antes(x) { b = true; }
        ~Bandera() { b = antes; }
    };
    // The persistent fields of a document dataset, as its table has them.
    struct Campo {
        const char* nombre;
        ds::FieldType tipo;
        int tamano;   // text size, or the decimals of a decimal field
        bool requerido;
    };
    static void defina_campos(ds::ClientDataset* d, std::initializer_list<Campo> campos);
    static bool vacio_o_cero(const ds::Field& f);
    static QString cifra(Decimal v);   // an amount as the footer shows it

    // Every line, in order, in edit; the line rules that scrolling and posting run are held
    // (recorriendo_) while it goes. A line being edited is posted first (a refused one
    // stops here). Returns to the line it started on.
    void recorra_lineas(const std::function<void()>& cada);

    // One weight from the main window's scale (time-out 1,000 ms) as the whole number the
    // scale answers; none without a scale, on a failed read or for 0.
    static std::optional<qint64> peso_balanza();

protected:
    bool recorriendo_ = false;   // recorra_lineas is running
};
