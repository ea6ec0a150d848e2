#pragma once
// TFNuevoarti, "Nuevo artículo ": creates articles one after another.
//
// Every new record takes the defaults (variable description "N", type "A", stock per
// warehouse, active, VAT rate 0, the figures 0, today's date, not assembled) and, by INVENTARIO
// / ARTICULOS "CODIFICAR CON NUMERACION CONSECUTIVA", an automatic code: at once in mode
// "SI" (the code box then takes digits only), when the family, group, subgroup or brand
// the mode counts in is chosen in the others (TfdmArt::codigo_automatico). A saved
// article keeps its code. A code that already belongs to another article is refused with
// the box kCodigoAsignado + that article's description and cleared.
//
// The save check (F2 and every detail key) wants code, description and family
// (kSinDatos), remembers the code as the article last saved and applies the row; a
// refused apply keeps it in edit with what was typed. The detail keys then open their
// window by class name on that article (Tfdm.codigo_detalle, Tfdm.desde_nuevo_articulo;
// F11 also family, group and VAT rate); coming back (or when the window is not
// available) the article last saved is read again, in edit.
//
// F2 first opens, in this order, the units, barcodes and prices windows that the
// "OBLIGAR ... AL GRABAR NUEVO ARTICULO" settings make mandatory and that were not opened
// for this article; then it saves, replicates the new article (kind "A") when replication
// is immediate, and starts the next article, or, with "PREGUNTAR PROVEEDOR AL CREAR
// ARTICULO" "SI", shows the supplier panel: a PROVEEDOR_ARTICULO row for the article
// (supplier's reference, cost, description by the short-description setting; the
// supplier picked in Tfbuscprove) whose "Grabar" wants a tax id and a cost
// (kSinProveedor) and keeps the panel when its apply is refused.
//
// Esc hides the "Franquicia" panel, else leaves the supplier panel for the next article
// (its row not saved), else closes, dropping the record not saved.

#include "masterdata/ficha_articulo.h"

class TFNuevoarti : public TMarcoArticulo {
    Q_OBJECT
public:
    explicit TFNuevoarti(QWidget* parent = nullptr);

    static inline const QString kSinDatos = QStringLiteral("Debe indicar al menos código, descripción y grupo");
    static inline const QString kCodigoAsignado = QStringLiteral("El código ya está asignado al artículo:");
    static inline const QString kSinProveedor = QStringLiteral("debe indicar el proveedor del artículo y el costo");

    ds::ClientDataset* CArtxprov;   // PROVEEDOR_ARTICULO of :ARTI
    kit::Form* FProveedor;
    QGroupBox* PProveedor;
    QLineEdit *ENit, *ENombreprov, *ERefprov, *ECosto;
    QPushButton *BBuscaprov, *BGrabarprov;
    QPushButton *BGrabar, *BUnidades, *BBarras, *BPrecios, *BAdicionales, *BContabilidad, *BEnsamble,
        *BEquivalencia, *BCancelar;

    QString modo() const { return modo_; }
    QString ultimo_grabado() const { return ultimo_; }
    bool proveedor_visible() const;

    void grabe();             // F2
    void escape();            // Esc
    void grabe_proveedor();   // "Grabar" of the supplier panel

private:
    bool grabe_articulo();    // the save check
    void detalle(const char* clase, bool* marca = nullptr, bool contabilidad = false);
    void nuevo_articulo();
    void relea_ultimo();
    void proponga_codigo();
    void revise_codigo(ds::Field& codigo);
    void muestre_proveedor(bool visible);
    void FormActivate();

    QString modo_;
    int ancho_ = 0;
    bool obligar_unidades_ = false, obligar_barras_ = false, obligar_precios_ = false;
    bool unidades_ = false, barras_ = false, precios_ = false;   // opened for this article
    QString ultimo_;                                             // code of the article last saved
};
