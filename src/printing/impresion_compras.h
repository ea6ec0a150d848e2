#pragma once
// The print windows of the purchase documents: the invoice (Tfimprfacturac), the supplier
// delivery (Tfimprremisionc), the order (Tfimprorden), the return (Tfimprdevolucionc) and
// the quotation (Tfimprcotizaci). Each is a VentanaImpresionCompra given its document: type, print
// procedure (IMPR_FACTCOMP ... in db/company/printing/425_impr_compras.sql), annulled column, job
// title, size, and which names of the one purchase vocabulary it prints.
//
// The purchase vocabulary keeps header and line items apart: the header and final passes
// know the header names (and the common ones), the detail pass the line names, the
// accounting pass the voucher items. Lookups are prepared once per window, which prints
// once. The purchase profile (perfil_compras) reads the items by DAFO_LIQUIDA, prints the
// repeated items of the detail and accounting passes whatever their DAFO_LIQUIDA, wraps the
// observation memos without counting their lines, marks "PASAN" only where a line's
// observations block breaks the page, prints zeros, and shows the user's name for
// "USUARIO REGISTRO".

#include "printing/ventanaimpresion.h"

#include <QCheckBox>
#include <map>

class QComboBox;

// The purchase documents, as bits of the vocabulary's table (an item names the documents
// that print it).
enum DocumentoCompra : unsigned {
    kFacturaCompra = 1,
    kRemisionProveedor = 2,
    kOrdenCompra = 4,
    kDevolucionCompra = 8,
    kCotizacionProveedor = 16,
};

PerfilImpresion perfil_compras();

class VentanaImpresionCompra : public VentanaImpresion {
    Q_OBJECT
public:
    struct Documento {
        DocumentoCompra clase;
        const char* tabla;      // header table
        const char* id;         // its id column
        const char* anulado;    // its annulled flag
    };

    VentanaImpresionCompra(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d,
                           Documento documento);

    // The line items' vocabulary (the detail pass).
    const Vocabulario& lineas() const { return lineas_; }

protected:
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;

private:
    Documento doc_;
    Vocabulario lineas_;
    std::optional<QString> lista_precios_;   // "PRECIO VENTA"'s list, read once
};

class Tfimprfacturac : public VentanaImpresionCompra {
    Q_OBJECT
public:
    explicit Tfimprfacturac(QWidget* parent = nullptr);
    QCheckBox* CBRotulos = nullptr;   // "Imprimir rótulos de artículos"

protected:
    // The label hand-off: the invoice's articles, one per line in line order, become the
    // label list of this connection, and the label print opens for them.
    void despues_de_imprimir() override;
};

class Tfimprremisionc : public VentanaImpresionCompra {
    Q_OBJECT
public:
    explicit Tfimprremisionc(QWidget* parent = nullptr);
};

class Tfimprdevolucionc : public VentanaImpresionCompra {
    Q_OBJECT
public:
    explicit Tfimprdevolucionc(QWidget* parent = nullptr);
};

class Tfimprcotizaci : public VentanaImpresionCompra {
    Q_OBJECT
public:
    explicit Tfimprcotizaci(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

// The purchase order: a warehouse range ("Desde"/"Hasta", both empty: every warehouse),
// one job per warehouse of the range when ckpagina is ticked (by warehouse name, each from
// page 1 over that warehouse's lines, none for a warehouse without lines), and F12, which
// prints every job into one PDF file and sends it to the supplier from the user's mail
// account. Print data, annulled flag and format are read at each print; the hand-off is
// cleared when a print run ends, not at opening.
class Tfimprorden : public VentanaImpresionCompra {
    Q_OBJECT
public:
    explicit Tfimprorden(QWidget* parent = nullptr);

    ds::ClientDataset* Cbodega = nullptr;   // warehouses by name
    QComboBox* bodini = nullptr;            // "Desde:" (item data: the warehouse code)
    QComboBox* Bodfin = nullptr;            // "Hasta:"
    QCheckBox* ckpagina = nullptr;          // "Imprimir una página por cada bodega"
    QPushButton* SpeedButton2 = nullptr;    // "F12:Email"

    // The e-mail to the order's supplier.
    void SpeedButton2Click();
    // The range as printed: an empty end takes the other's warehouse, both empty "0".."zz".
    std::pair<QString, QString> rango() const;

protected:
    void abra_datos() override;
    void trabajos() override;

private:
    QString bodega_;   // the warehouse of the job being drawn; empty: the range
};
