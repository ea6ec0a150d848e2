#pragma once
// The frame of the sales document consultations (invoices, customer deliveries, returns;
// the order consultation builds on it too): one saved document shown read-only with its
// nested lines, nothing computed in it ever saved. The window names its kind (ClaseVenta)
// and declares its boxes, columns, totals and line net price; the frame does the rest:
//   - the right FACTURACION of the kind (refused: "Acceso no permitido. …", closed); the
//     document of the id in the kind's hand-off field (an empty or non-numeric id finds
//     nothing: the kind's message, closed); the field cleared at the end in every case;
//   - "Registro: " + the latest insert audit row; the annulled panel with the reason (the
//     voucher button kept where the kind says so); "Replicar Inv." offered by INVENTARIO /
//     EXISTENCIAS "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS" for a
//     document that is not annulled;
//   - per line, window-only cost and utility (TfdmArt.utilidad_doc over the net price),
//     weight and volume (TfdmArt.peso_y_volumen); the net price PRNETO by the window's
//     formula (empty for quantity 0); a ".t" line shows its VAT and total as 0;
//   - the boxes: "Peso y Volumen" (Shift+F8), "Utilidad por documento" (Shift+F11), each
//     closed by "F5:Continuar"; the line detail panel (F5, double click) closing when it
//     loses the focus; F5 and Esc close the open box first; "Ref:" and the short
//     description of the line's article on scroll;
//   - "Ver en moneda original": the amounts divided by the exchange rate, once;
//   - column visibility by FACTURACION settings;
//   - F2 print (right to print, the print window's hand-off, modally by class name), F11
//     voucher or posting through Tfdmfact (key, or button only: shell/teclas_botones.h;
//     an annulled document's voucher only, never its posting), F12 notes, Shift+F6 the
//     line article's additional data;
//   - "Replicar Inv.": the document's stock movement copied into the stock company as an
//     exit or an entry through copia_existencias (only when the document has ledger rows;
//     an existing copy: nothing, silently).

#include "platform/core/decimal.h"
#include "purchasing/copia_existencias.h"
#include "shell/marcos.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QLabel>

class Tfdmfact;

struct ClaseVenta {
    int tipo = 0;
    const char* entrega;            // hand-off field of the id ("Tfdmfact.id_factura")
    const char* entrega_impresion;  // the print window's ("Tfdmfact.id_factura_impr")
    const char* tabla;              // FACTURAS
    const char* tabla_lineas;       // FACTURAS_DETALLE
    const char* campo_id;           // FACT_ID
    const char* campo_item;         // FADE_ITEM
    const char* prefijo;            // "FACT_" (ANULADO, FECHA, NUMERO, IVAINC, TRM follow it)
    const char* prefijo_lineas;     // "FADE_" (CANT, UNIDAD, PRUNIT, REFERENCIA follow it)
    const char* ventana;            // the window-only line fields' prefix ("fade_")
    int opcion = 0;                 // right ("FACTURACION", opcion) to open
    int opcion_impresion = 0;       // ... and to print
    const char* no_encontrado;
    const char* archivo;            // grid export name before prefix and number
    const char* impresion;          // print window's class
    int (Tfdmfact::*contabilice)(int, int, const QDate&);
    bool contabilidad_anulada;      // the voucher button stays enabled when annulled (its voucher only)
    bool notas;                     // F12
    bool peso;                      // weight and volume per line and its box
    bool utilidad_solo_boton;       // the utility box closes by its button only
    QChar letra_copia;              // journal letter of the stock copy ("F")
    const char* concepto_copia;     // "FV No."
    const char* nombre_copia;       // header field of the copy's third-party name
    bool copia_salida;              // the copy is an exit (else an entry)
};

class TMarcoConsultaVenta : public TMarco {
    Q_OBJECT
public:
    TMarcoConsultaVenta(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseVenta& clase);
    ~TMarcoConsultaVenta() override;

    const ClaseVenta clase;
    int id = 0;
    bool abierta = false;           // the right was granted
    bool copia_permitida = false;   // the stock-copy setting
    bool consumo_responsable = false;   // FACTURACION / ARTICULOS "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO"
    ds::ClientDataset* CFactura;    // the document
    ds::ClientDataset* CDetalle;    // its lines, nested
    ds::ClientDataset* CBodega;     // warehouses (line warehouse name NOMBODEGA)
    ds::ClientDataset* CVendedor;
    ds::ClientDataset* CPtoventa;
    ds::ClientDataset* CListapre;   // price lists (a line's list name)
    kit::Form* cabecera;            // header boxes (read-only)
    kit::Form* pie;                 // totals boxes (read-only)
    kit::Form* detalle;             // the line detail panel's boxes
    kit::Grid* DBGridEh1 = nullptr;
    QFrame* anulado;
    QLabel* LRazon;
    QLabel* LabAudit;
    QLineEdit* ERef;                // "Ref:"
    QLineEdit* EDescorta = nullptr; // the short description (when the kind shows it)
    QFrame* PLinea;                 // line detail panel
    QFrame* PPeso = nullptr;        // "Peso y Volumen"
    QLineEdit* EPeso = nullptr;     // "Peso Total:"
    QLineEdit* EVolumen = nullptr;  // "Volumen:"
    QFrame* PUtilidad;              // "Utilidad por documento"
    kit::Grid* GUtilidad;
    QCheckBox* CMonedaOriginal = nullptr;
    QPushButton* BImprimir = nullptr;
    QPushButton* BReplicar = nullptr;
    QPushButton* BContabilidad = nullptr;

    ds::Field& campo(const char* sufijo) const;      // "FECHA" -> FACT_FECHA
    ds::Field& de_linea(const char* sufijo) const;   // "CANT" -> FADE_CANT
    ds::Field& propio(const char* sufijo) const;     // "costo" -> fade_costo
    bool hallado() const;
    bool anulada() const;
    QString prefijo_doc() const;
    static Decimal dec(const ds::Field& f);   // 0 when empty
    static Decimal cuatro(const Decimal& d);  // four decimals
    // The current line's PRUNIT x (100 - DTOPORC) / 100, four decimals (a PRNETO).
    Decimal precio_con_descuento() const;
    static QString monto(const Decimal& d);   // "#,###.00"

    // A FACTURACION setting is "SI".
    static bool si(const char* categoria, const char* propiedad);
    // CARTERA / SALDOS "FECHA AUTORETENEDOR DE RETENCION CREE": an invalid date when the
    // setting is empty or not a date (then no CREE withholding is subtracted).
    static QDate fecha_cree();
    // The net to pay: total less the withholdings and the advance, less the CREE
    // withholding too when the document is dated before the CREE date.
    Decimal neto(const char* total, std::initializer_list<const char*> retenciones, const char* cree) const;

    // ---- what the window declares
    // The lines' grid under the header (the window adds its columns), with the detail
    // panel, "Ref:" and (descorta) the short description under it.
    kit::Grid* lineas(bool descorta);
    // A read-only box of the window's own (a window-only amount), out of the tab order.
    static QLineEdit* caja(QWidget* dueno, const QString& nombre);
    // Shows or hides the row of `w` in f (nothing without a box).
    static void fila(kit::Form* f, QWidget* w, bool visible);
    // A grid column that a FACTURACION / DOCUMENTOS setting shows.
    void columna_por_ajuste(int columna, const char* categoria, const char* propiedad, bool muestra = true);
    // The bar: "F2: Imprimir", "Replicar Inv.", "F11:Contabilidad", "ESC: Salir", audit.
    void botones();
    std::function<fb::Value()> precio_neto;   // the current line's PRNETO (null: empty)
    std::function<void()> ajustes;            // settings read after the right
    std::function<void()> totales;            // the header's window-only amounts
    bool usa_descorta = true;                 // the short description box shows ARTI_DESCORTA (else the line's)
    std::function<void(int)> al_doble_clic;   // a double click on a grid column (default: the line panel)

    // ---- actions
    virtual void imprima();
    void contabilidad();
    void notas();
    void adicionales();
    void peso_volumen();     // Shift+F8
    void utilidad();         // Shift+F11
    void tecla_f5();
    void tecla_esc();
    void panel_linea(bool en_bodega = false);
    // "Ver en moneda original": the line and header amounts divided by the rate, once.
    // False (and the message) without a rate.
    bool moneda_original(std::initializer_list<const char*> de_lineas, std::initializer_list<const char*> de_cabecera);

    // ---- the stock copy: the document's movement as an exit or entry of the stock
    // company (the kind's letter and concept; each line at the average cost of the date).
    copia_existencias::Resultado replique_inventario();

protected:
    // Ends the constructor: right, lists, settings, document, audit line, totals, lines,
    // annulled panel, copy button; `despues` runs last, only when found.
    void abra_consulta(const std::function<void()>& despues = {});

private:
    void calcule_lineas();
    QString* entrega_ = nullptr;
};
