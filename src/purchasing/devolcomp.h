#pragma once
// Purchase return capture (Tfdevolcomp, document type 24): goods sent back to a supplier,
// normally against one purchase invoice (or a supplier delivery when the settings allow
// it). The header with its series, number, date, supplier and warehouse, the source
// document with the lines it brings, the lines typed or picked among the invoiced ones,
// the totals with the withholdings the linked invoice allows, and the save with its
// automatic application, its copy into the stock company, posting and print. It stands on
// the purchase capture frame; its amounts are montos_compra's return variant.

#include "purchasing/captura_compra.h"
#include "purchasing/montos_compra.h"

#include "platform/core/decimal.h"

#include <QStringList>

class Tfdevolcomp : public TMarcoCompra {
    Q_OBJECT
public:
    explicit Tfdevolcomp(QWidget* parent = nullptr);
    ~Tfdevolcomp() override;

    static inline const QString kRecuperar = pregunta_recuperar("devolución");
    static inline const QString kSinLineas = QStringLiteral("Debe indicar los artículos a devolver.");
    static inline const QString kOtroProveedor = QStringLiteral("La factura no corresponde al proveedor indicado.");
    static inline const QString kFacturaNoEncontrada =
        QStringLiteral("Factura no encontrada. No olvide Debe indicar el número completo.");
    static inline const QString kRemisionNoEncontrada =
        QStringLiteral("Remisión no encontrada. Debe indicar el número completo.");
    static inline const QString kSinFactura = QStringLiteral("Debe indicar el número de la factura de compra.");
    static inline const QString kFacturaIncompleta =
        QStringLiteral("Debe indicar el número completo de la factura de compra.");
    static inline const QString kNoFacturado = QStringLiteral("Artículo no facturado.");
    static inline const QString kSuperaFacturado =
        QStringLiteral("La cantidad devuelta no puede ser superior a la facturada.");

    // ---- data
    // The source document's lines, each opened by the link with bound values.
    ds::ClientDataset* CDocrelaitem = nullptr;

    // ---- controls
    kit::Navigator* DBNavigator1 = nullptr;
    QComboBox *DBLookupPrefijo = nullptr, *DBLookupBodega = nullptr, *DBBodegaLinea = nullptr;
    QLineEdit *DBNumero = nullptr, *DBNit = nullptr, *ENombre = nullptr, *DBFecha = nullptr, *DBFacturaRef = nullptr,
              *DBRemision = nullptr, *ENumprov = nullptr, *EAbonos = nullptr;
    QCheckBox *CBSimplificado = nullptr, *CBDec1818 = nullptr, *CBAplicar = nullptr;
    QLineEdit *ESubtotal = nullptr, *DBDeguello = nullptr, *DBFomento = nullptr, *DBRtivaporc = nullptr,
              *DBRticaporc = nullptr, *ENeto = nullptr;
    QLineEdit* DBLote = nullptr;
    QLabel *LRemision = nullptr, *LDeguello = nullptr, *LProyecto = nullptr;
    QWidget* PDetalle = nullptr;   // the line panel
    QPushButton *BContinuar = nullptr, *BBuscdevol = nullptr, *BBuscprove = nullptr, *BBodega = nullptr,
                *BFactura = nullptr, *BRemision = nullptr, *BNegocio = nullptr;

    // The linked invoice and delivery ids ("0": none).
    QString factura_id() const { return factid_; }
    QString remision_id() const { return remid_; }

    // ---- the amount rules
    void calcule_item() override;      // the current line's amounts
    void calcule_totales();   // the footer; does nothing while it runs already

    // The source pickers (Tfdocxproveedor with F4 and F8 off) of an invoice (21) or a
    // delivery (22).
    void elija_fuente(int tipo);
    // The invoiced-article picker (F9 in restricted mode).
    void articulos_facturados();

private:
    void defina_datos() override;
    void disene() override;
    void lea_configuracion() override;
    void asigne_reglas() override;
    void nueva_devolucion(ds::ClientDataset& d);
    void nueva_linea(ds::ClientDataset& d) override;
    void recupere();

    // header rules
    void proveedor_cambiado(ds::Field& f);
    void bodega_cambiada();
    void imptos_cambiado();
    void fuente_cambiada(ds::Field& f, bool factura);
    void tome_terminos_factura(int id);
    void borre_lineas();
    void descuento_de_fuente(bool factura, int id);

    // line rules
    void codigo_cambiado(ds::Field& f) override;
    void marque_lote(bool lote) override;
    void articulo_cambiado(ds::Field& f) override;
    void unidad_cambiada(ds::Field& f) override;
    void cantidad_cambiada(ds::Field& f) override;
    void impuestos_linea();
    void consumo_linea();
    bool cantidad_valida();     // the restricted mode's check; false: the quantity went to 0
    Decimal devuelto_en_esta(const QString& campo, const fb::Value& valor) const;
    std::pair<int, int> fuente_enlazada() const;

    // One line of the linked source as a return line takes it: its values, its quantity and
    // the base units returns and the other document type took of it.
    struct LineaFuente {
        fb::Value codbar, bodega, unidad, factor, costo, dto, lote, linori, iva;
        Decimal cant, tomado;
        Decimal base() const;   // its quantity in base units
    };
    // The linked source's lines (`factura`: an invoice, else a delivery `id`), narrowed by
    // `filtro` over the bound `valores`, in item order.
    std::vector<LineaFuente> lineas_de_fuente(bool factura, int id, const QString& filtro = {},
                                              const std::vector<std::pair<QString, fb::Value>>& valores = {});
    // The current line takes source line `f`'s warehouse, unit, factor, cost, discount, lot
    // and row key, with the line's rules held.
    void fije_linea_fuente(const LineaFuente& f);
    // A new line (appended) of source line `f`'s article and values, `cantidad` units of
    // its unit, posted.
    void tome_linea_fuente(const LineaFuente& f, const Decimal& cantidad);
    // The line just posted, when it gives back more base units than its source line has
    // left, keeps what that line has and takes the rest from the source's other lines of
    // the article, a line of its own for each.
    void reparta_en_fuente();
    void bodega_linea_cambiada(ds::Field& f) override;
    void antes_de_grabar_linea(ds::ClientDataset& d) override;
    void revalide_linea() override;
    void muestre_descorta(const QString& art) override;
    void impuestos_y_consumo() override;
    void sume_pie();   // the footer worked out (calcule_totales runs it once at a time)
    std::optional<Decimal> retencion_articulos();

    void busque_articulo_linea();   // F9, "?" and the code column's double click

    bool prepare_grabacion() override;
    void tras_grabar(const std::function<void()>& nuevo) override;
    // In the save's transaction: the return as written is checked against its invoice or
    // delivery under its lock (REVISE_DEVOLUCION): what it gives back of each article and of
    // the source's total, beside the returns saved since the lines were typed.
    void antes_de_confirmar(fb::Transaction& tr) override;

    struct Config {
        bool descorta = false, deguello = false, bodega_grupo = false, remisiones = false, editar_retenciones = false,
             ret_articulo = false, replicar_existencias = false, bodega_item = false, dto_items = false,
             restringido = false, fecha_fija = false;
        int k = 0;
        Decimal factor_simplificado;
    } cfg_;

    QString factid_ = QStringLiteral("0"), remid_ = QStringLiteral("0");
    bool calculando_ = false;   // calcule_totales is running
    bool cargando_ = false;     // a source document's lines are coming in
    bool trayendo_ = false;     // the source's lines are being brought, each with its own values
    bool fijando_dto_ = false;  // the source's discount percentage is being set
    bool repartiendo_ = false;  // a line is being spread over its source's lines
    // The linked source's footer discount over its merchandise (none: the percentage alone).
    std::optional<montos_compra::RazonDescuento> razon_dto_;
    // What the live returns against the linked source already hold (none: no such return).
    std::optional<montos_compra::DevolucionesPrevias> previas_;
    bool lote_ = false;
    bool exento_ = false, fomento_ = false;   // the supplier's flags
    bool linea_con_iva_ = true;               // the invoice line of the current line had VAT
};
