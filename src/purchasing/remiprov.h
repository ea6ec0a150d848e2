#pragma once
// Supplier delivery capture (Tfremiprov, document type 22): the goods a supplier delivers
// into a warehouse, before or without the supplier's invoice. The header with its series,
// number, date and supplier, the lines typed or picked with their units, batches and
// taxes, the totals, and the save with its posting and print. It stands on the purchase
// capture frame (lists, recovery of a delivery left with id 0, activation hand-offs,
// cancel question); its amounts are montos_compra's delivery variant.

#include "purchasing/captura_compra.h"
#include "purchasing/consolidacion.h"

#include "platform/core/decimal.h"

#include <QStringList>

class Tfremiprov : public TMarcoCompra {
    Q_OBJECT
public:
    explicit Tfremiprov(QWidget* parent = nullptr);
    ~Tfremiprov() override;

    static inline const QString kRecuperar = pregunta_recuperar("remisión");
    static inline const QString kSinVence = QStringLiteral("Debe indicar la fecha de vencimiento del lote.");
    static inline const QString kSinLineas = QStringLiteral("Debe indicar los artículos cotizados.");
    static inline const QString kNoOrdenadoBodega = QStringLiteral("El artículo indicado no fue ordenado en esa bodega.");
    static inline const QString kSinOrden = QStringLiteral("Debe indicar el número de la orden de compra.");

    // ---- data
    ds::ClientDataset* CArticfact = nullptr; // pending order lines (source documents)

    // ---- controls
    kit::Navigator* DBNavigator1 = nullptr;
    QComboBox *DBLookupPrefijo = nullptr, *DBLookupBodega = nullptr, *DBBodegaLinea = nullptr;
    QLineEdit *DBNumero = nullptr, *DBNit = nullptr, *ENombre = nullptr, *DBFecha = nullptr, *DBNumprov = nullptr,
              *DBOrden = nullptr, *DBCotizaci = nullptr, *DBFacturaRef = nullptr;
    QCheckBox *CBSimplificado = nullptr, *CBActcosprov = nullptr;
    QLineEdit* ESubtotal = nullptr;
    QLineEdit *DBLote = nullptr, *DBLoteVence = nullptr;
    QLabel* LProyecto = nullptr;
    QLabel* Panel1 = nullptr;   // "Actualizando información en la compañia ..." while prices replicate
    QWidget* PDetalle = nullptr;   // the line panel
    QPushButton *BContinuar = nullptr, *BUltcompras = nullptr, *BBuscremision = nullptr, *BBuscprove = nullptr,
                *BBodega = nullptr, *BNegocio = nullptr;

    // ---- the amount rules the source documents and the save call
    void calcule_item() override;      // the current line's amounts
    void calcule_totales();   // the footer; does nothing while it runs already

    // ---- source documents (21 invoice, 23 order, 25 quotation)
    void salga_referencia(int tipo);   // the reference box's exit rule
    void consolide(int tipo);          // the supplier's documents picker for that type
    QString id_fuente() const { return id_fuente_; }

private:
    void defina_datos() override;
    void disene() override;
    void lea_configuracion() override;
    void asigne_reglas() override;
    void nueva_remision(ds::ClientDataset& d);
    void nueva_linea(ds::ClientDataset& d) override;

    // header rules
    void proveedor_cambiado(ds::Field& f);

    // line rules
    void codigo_cambiado(ds::Field& f) override;
    void marque_lote(bool lote) override;
    void articulo_cambiado(ds::Field& f) override;
    void unidad_cambiada(ds::Field& f) override;
    void cantidad_cambiada(ds::Field& f) override;
    void bodega_linea_cambiada(ds::Field& f) override;
    void antes_de_grabar_linea(ds::ClientDataset& d) override;
    void revalide_linea() override;
    void muestre_descorta(const QString& art) override;

    // source documents
    QString* ultima(int tipo);
    void traiga_documento(int tipo, const QString& texto);
    bool cargue_pendientes(const std::vector<consolidacion::Pendiente>& filas, int tipo, bool varios);
    bool cargue_sumados(const std::vector<consolidacion::Pendiente>& filas);
    void consolidacion_cambiada(ds::Field& f);
    bool verifique_orden();    // order verification of the scanned article
    void valide_cantorden();   // the delivered quantity against the order's

    // closing: the run given up, the lists closed
    void cierre() override;

    // the save: before the write (false: nothing is written) and after it
    bool prepare_grabacion() override;
    void tras_grabar(const std::function<void()>& nuevo) override;
    void replique_precios(const QStringList& articulos);
    void copie_existencias(int id, const QString& prefijo, const QString& bodega);

    struct Config {
        bool descorta = false, proyecto = false, actcosprov_no = false, bodega_grupo = false, bodega_item = false,
             fecha_minima = false, columna_lote = false, ver_costos = false, editar_costos = false, dto_items = false,
             consumo_en_costo = false, verificar_orden = false, fecha_fija = false, limitar_orden = false,
             replicar_existencias = false;
        int k = 0;
        Decimal factor_simplificado;
    } cfg_;

    bool calculando_ = false;   // calcule_totales is running
    bool lote_ = false;
    // Source documents: the run this window owns (0 none), the reference last taken per
    // box, the single source taken last ("0" none), the order mode, and whether "Orden:"
    // takes a typed number.
    int consolidacion_ = 0;
    QString ultima_cotizacion_, ultima_orden_, ultima_factura_;
    QString id_fuente_ = QStringLiteral("0");
    bool modo_orden_ = false;
    bool traer_orden_ = false;
    bool cargando_ = false;   // lines are being written from a source: no quantity check
};
