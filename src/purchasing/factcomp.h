#pragma once
// Purchase invoice capture (Tffactcomp, document type 21): the header with its series,
// number, dates and supplier, the lines typed, picked, scanned, weighed or copied from
// the suggested quantities, the totals with taxes and withholdings, and the keys of the
// invoice. It stands on the purchase capture frame (lists, recovery of an invoice left
// with id 0, activation hand-offs, cancel question); its amounts are montos_compra's; the
// invoice's own rules are the field rules below, which run on every assignment.

#include "purchasing/captura_compra.h"
#include "purchasing/consolidacion.h"
#include "purchasing/egreso_compra.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <map>

class Tffactcomp : public TMarcoCompra {
    Q_OBJECT
public:
    explicit Tffactcomp(QWidget* parent = nullptr);
    ~Tffactcomp() override;

    static inline const QString kRecuperar = pregunta_recuperar("factura");
    static inline const QString kVencimiento =
        QStringLiteral("El vencimiento debe ser igual o posterior a la fecha de la factura.");

    // ---- data
    ds::ClientDataset* CMoneda = nullptr;      // currencies
    ds::ClientDataset* CPreciosart = nullptr;  // prices replicated by the save
    ds::ClientDataset* CArticfact = nullptr;   // pending order lines of one article
    ds::ClientDataset* CFomento = nullptr;     // the article's levy, shelf life and base unit
    // the cash payment voucher (the treasury's queries) and its lists
    ds::ClientDataset *CEgreso = nullptr, *CEgredeta = nullptr, *CEgrecaja = nullptr, *CCaja = nullptr,
                      *CFormapago = nullptr, *CPrefegre = nullptr;
    std::unique_ptr<EgresoCompra> egreso;
    // F4: the voucher prepared in its dialog.
    void prepare_egreso();

    // ---- controls
    kit::Navigator* DBNavigator1 = nullptr;
    QComboBox *DBLookupPrefijo = nullptr, *DBLookupBodega = nullptr, *DBLookupTermentr = nullptr, *CBMoneda = nullptr;
    QLineEdit *DBNumero = nullptr, *DBNit = nullptr, *ENombre = nullptr, *DBFecha = nullptr, *DBFecfac = nullptr,
              *DBVence = nullptr, *EDias = nullptr, *DBNumprov = nullptr, *DBRemision = nullptr, *DBOrden = nullptr,
              *DBCotizaci = nullptr, *DBTrm = nullptr, *DBCondentrega = nullptr;
    QPlainTextEdit* DBTermpago = nullptr;
    QCheckBox *CBSimplificado = nullptr, *CBDec1818 = nullptr, *CBFomento = nullptr, *CBActcosprov = nullptr;
    // totals
    QLineEdit *ESubtotal = nullptr, *ENeto = nullptr, *DBFomento = nullptr, *DBDeguello = nullptr, *DBRtivapor = nullptr,
              *DBRticapor = nullptr, *DBDtoffecha = nullptr, *DBDtofmonto = nullptr, *DBDtofpor = nullptr;
    // the current line
    QLineEdit* EUltcosto = nullptr;
    QLabel *LProyecto = nullptr, *LDeguello = nullptr, *LMoneda = nullptr;
    // the line-detail panel
    QWidget* PDetalle = nullptr;
    QComboBox* DBBodegaLinea = nullptr;
    QLineEdit *DBLote = nullptr, *DBLoteVence = nullptr;
    QPushButton *BContinuar = nullptr;
    QLabel* Panel1 = nullptr;   // "Actualizando información en la compañia ..." while prices replicate
    // buttons
    QPushButton *BEgreso = nullptr, *BOrdensug = nullptr, *BUltcompras = nullptr, *BPrecios = nullptr,
                *BBuscfactura = nullptr, *BBuscprove = nullptr, *BRemision = nullptr, *BOrden = nullptr,
                *BCotizacion = nullptr, *BBodega = nullptr, *BNegocio = nullptr, *BTermentr = nullptr;

    // ---- rules the window and later steps call
    void calcule_item() override;        // the current line's amounts
    void valide_cantorden();    // the current line's quantity against the fetched order
    void calcule_totales();     // the footer; does nothing while it runs already

    // ---- source documents (22 supplier delivery, 23 order, 25 quotation)
    // Leaving a reference field: "?" opens its picker; a number not fetched yet is fetched.
    void salga_referencia(int tipo);
    // One document by its prefix and number: its header values and pending lines.
    void traiga_documento_relacionado(int tipo, const QString& texto);
    // The picker of the source type in Tfdm.tipo_documento: one document or a consolidation.
    void consolide_factura();
    bool traer_al_salir = true;   // leaving "Remisión:" or "Orden:" fetches

    // ---- state the source-document fetch shares (its fields, as the window keeps them)
    bool lineas_de_remisiones = false;   // lines consolidated from supplier deliveries
    bool lineas_de_orden = false;        // an order was fetched by its number (stays set)
    QString id_orden = QStringLiteral("0");   // the order fetched by number ("0" none)
    int tipo_consolidado = 0;            // source type of the last consolidation
    bool cargando_lineas = false;        // lines are being loaded from another document
    int consolidacion_guardada() const { return consolidacion_; }

private:
    // construction
    void defina_datos() override;
    void disene() override;
    void lea_configuracion() override;
    void asigne_reglas() override;
    void cabecera_repuesta() override { pie_tomado_ = {}; }
    void nueva_factura(ds::ClientDataset& d);

    // header rules
    void fecha_cambiada(ds::Field& f);
    void fecfac_cambiada(ds::Field& f);
    void vence_cambiado(ds::Field& f);
    void dias_cambiados();
    void muestre_dias(const QString& texto, bool regla = true);
    void proveedor_cambiado(ds::Field& f);
    void numprov_cambiado(ds::Field& f);
    bool repita_numprov(ds::Field& f, bool al_grabar);
    void moneda_cambiada();
    void imptos_cambiado(ds::Field& f);
    void consolidacion_cambiada(ds::Field& f);
    void revise_encabezado(ds::ClientDataset& d);

    // line rules
    void nueva_linea(ds::ClientDataset& d) override;
    void codigo_cambiado(ds::Field& f) override;
    bool verifique_orden(const QString& codigo);
    void marque_lote(bool lote) override;
    void articulo_cambiado(ds::Field& f) override;
    void unidad_cambiada(ds::Field& f) override;
    void impuestos_linea();
    void cantidad_cambiada(ds::Field& f) override;
    void bodega_linea_cambiada(ds::Field& f) override;
    void antes_de_grabar_linea(ds::ClientDataset& d) override;
    void revalide_linea() override;
    void ultimo_costo_linea();
    void muestre_descorta(const QString& art) override;
    void impuestos_y_consumo() override;

    // totals
    void sume_pie();   // the footer worked out (calcule_totales runs it once at a time)
    void pie_de_remisiones();   // the footer values owed of the deliveries the lines come from
    // The run and what the lines take of each delivery's lines when the footer values were
    // last taken: values typed since stay until the lines change.
    std::pair<int, std::map<int, QStringList>> pie_tomado_;
    // The discount amount, additional and extra values the deliveries' footer last put in
    // the header: while the header still holds them, a save works them out again.
    std::optional<std::array<Decimal, 3>> pie_puesto_;
    std::optional<Decimal> retencion_articulos();

    // keys and buttons
    void lea_balanza();
    void precios();
    void abra_fuente(const char* tipo);
    // The pending lines as posted lines, each set as the source type says; false when a
    // line stopped the load.
    bool cargue_pendientes(const std::vector<consolidacion::Pendiente>& filas, int tipo, bool de_consolidacion);
    bool cargue_sumados(const std::vector<consolidacion::Pendiente>& filas);
    QString* ultima(int tipo);
    void cierre() override;

    // the save: steps before the write (false: nothing is written) and after it
    bool prepare_grabacion() override;
    EgresoCompra::Factura para_egreso();
    void tras_grabar(const std::function<void()>& nuevo) override;
    void replique_precios(const QStringList& articulos);
    void copie_existencias(int id, const QString& prefijo, const QString& bodega);

    // settings read at creation
    struct Config {
        bool descorta = false, cant_cero = false, proyecto = false, deguello = false, actcosprov_preguntar = false,
             actcosprov_no = false, bodega_grupo = false, moneda = false, ret_articulo = false,
             modificar_porcentajes = false, bodega_item = false, fecha_minima = false, columna_lote = false,
             derecho_costos = false, dto_items = false, consumo_en_costo = false, orden_obligatoria = false,
             verificar_orden = false, fecha_fija = false, limitar_orden = false, numprov_obligatorio = false,
             remision_obligatoria = false, recalcular_costos = false;
        int k = 0;
        Decimal factor_simplificado;
        QString moneda_predeterminada;
    } cfg_;

    // window state
    bool calculando_ = false;    // calcule_totales is running
    bool dias_en_regla_ = false; // the days box is being set without its rule
    bool exento_ = false, contado_ = false, lote_ = false;
    QString prefijo_con_interfaz_;  // while a save ends: its series, whose interfaces it just read
    QString numprov_avisado_;    // the supplier's number and the stored invoice last told of
    QString numprov_tras_grabar_;   // a warning of the save, told once the invoice is stored
    QString numprov_antes_;         // numprov_avisado_ before that warning (a refused save never told it)
    int consolidacion_ = 0;      // the run whose rows go when replaced or at closing
    QString ultima_remision_, ultima_orden_, ultima_cotizacion_;
    QString dias_;               // what the days box shows
    // The supplier's withholding bases, read once per supplier of the invoice under way.
    struct BasesProveedor {
        bool leidas = false;
        QString nit;
        Decimal rtfte, rtica;
    } bases_;
    const BasesProveedor& bases_proveedor(const QString& nit);
};
