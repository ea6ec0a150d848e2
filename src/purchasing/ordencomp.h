#pragma once
// Purchase order capture (Tfordencomp, document type 23): the header with its series,
// number, date, supplier (minimum rating, defaults, commitments), warehouse, terms and
// dates; lines typed, picked, taken from quotations, suggested quantities or customer
// orders; the footer with discounts, VAT and the four withholdings; the save, the customer
// order raised in a related company and the print. It stands on the purchase capture
// frame; its amounts are montos_compra's (the order's own variants where they differ).

#include "purchasing/captura_compra.h"
#include "purchasing/consolidacion.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <QStringList>

class Tfordencomp : public TMarcoCompra {
    Q_OBJECT
public:
    explicit Tfordencomp(QWidget* parent = nullptr);
    ~Tfordencomp() override;

    static inline const QString kRecuperar = pregunta_recuperar("orden");
    static inline const QString kSinLineas = QStringLiteral("Debe indicar los artículos ordenados.");
    static inline const QString kRepetido = QStringLiteral("Articulo previamente ordenado en la bodega.");
    static inline const QString kTotalmente = QStringLiteral("Documento totalmente ordenado.");
    static inline const QString kFechaPosterior = QStringLiteral("La fecha debe ser posterior a la fecha del documento.");
    static inline const QString kRelacionado = QStringLiteral(
        "Hay un documento relacionado previamente digitado se perderá la relacion con este documento. Desea borrar "
        "los items previamente digitados?");

    // ---- data
    // the related company (on Tfdm.ConReplica): the customer order, its series and points of sale
    ds::ClientDataset *CPedreplica = nullptr, *CPeddetrep = nullptr, *CPrefrep = nullptr, *CBodrep = nullptr;

    // ---- controls
    QComboBox *LoPre = nullptr, *LoBod = nullptr, *LTermentr = nullptr, *LBodega = nullptr;
    QLineEdit *numero = nullptr, *Fecha = nullptr, *Nit = nullptr, *Edit1 = nullptr, *NroCot = nullptr, *Desc = nullptr,
              *Descorta = nullptr, *EDiaspago = nullptr, *EDiasllega = nullptr;
    QCheckBox *CBSimplificado = nullptr, *CBActcosprov = nullptr;
    QLineEdit *Subtotal = nullptr, *Neto = nullptr, *DBFecllega = nullptr, *DBFecpago = nullptr, *DBDtofecha = nullptr;
    QWidget* Panel5 = nullptr;   // the line panel (F5)
    QPushButton *BOrdensug = nullptr, *BPedidos = nullptr, *BUltcompras = nullptr, *BCotizaciones = nullptr,
                *BBuscorden = nullptr, *BTermentr = nullptr, *BNegocio = nullptr, *BBodega = nullptr;
    // "Replicar como pedido"
    QGroupBox* GReplica = nullptr;
    QCheckBox* CBGenerar = nullptr;   // "Generar pedido en otra compañía"
    QComboBox *Server = nullptr, *PrefRep = nullptr, *BodRep = nullptr;
    QLineEdit* Numrep = nullptr;
    QPushButton* BConectar = nullptr;

    // ---- rules the window and its tests call
    void calcule_item() override;       // the current line's amounts
    void calcule_totales();    // the footer; does nothing while it runs already
    // Leaving "Cotización:": the quotation of that prefix and number becomes the lines.
    void traiga_cotizacion();
    // The button beside "Cotización:": several quotations through the picker.
    void consolide_cotizaciones();
    // "F11: Pedidos": a customer order awaiting purchase becomes lines.
    void pedidos();
    // "Conectar": the related company of the server box, for the customer order.
    void conecte();

    int consolidacion_guardada() const { return consolidacion_; }

private:
    void defina_datos() override;
    void disene() override;
    void lea_configuracion() override;
    void asigne_reglas() override;
    void nueva_orden(ds::ClientDataset& d);

    // header rules
    void proveedor_cambiado(ds::Field& f);
    void consolidacion_cambiada(ds::Field& f);
    void imptos_cambiado(ds::Field& f);
    void dias_cambiados(const char* dias, const char* fecha);
    void fecha_dias_cambiada(ds::Field& f, QDate& recordada, QLineEdit* caja);

    // line rules
    void nueva_linea(ds::ClientDataset& d) override;
    void codigo_cambiado(ds::Field& f) override;
    void articulo_cambiado(ds::Field& f) override;
    void unidad_cambiada(ds::Field& f) override;
    void cantidad_cambiada(ds::Field& f) override;
    void impuestos_linea();
    void aplique_consumo();
    void antes_de_grabar_linea(ds::ClientDataset& d) override;
    void revalide_linea() override;
    void impuestos_y_consumo() override;
    void salga_de_rejilla();
    bool cargue(const std::vector<consolidacion::Pendiente>& filas, bool sumados);

    // totals
    void sume_pie();   // the footer worked out (calcule_totales runs it once at a time)
    std::optional<Decimal> retencion_articulos(Decimal& base);
    void pronto_pago_fecha(ds::Field& f);

    // keys, buttons, the save
    bool prepare_grabacion() override;
    void tras_grabar(const std::function<void()>& nuevo) override;
    void grabe_pedido();
    void cierre() override;

    struct Config {
        bool cant_cero = false, descorta = false, proyecto = false, ret_articulo = false, actcosprov_preguntar = false,
             actcosprov_no = false, bodega_grupo = false, dto_items = false, unicos = false, aprobacion = false,
             imprimir_sin_confirmar = false, bodega_item = false, fecha_fija = false, fomento_porcentaje = false;
        int k = 0, validez = 0;
        Decimal factor_simplificado;
        QString nit_replica;
    } cfg_;

    bool calculando_ = false, cargando_ = false;
    bool exento_ = false;
    int consolidacion_ = 0;
    QString nit_previo_;   // the supplier the order had before the change under way
    QDate pago_recordado_, llegada_recordada_;
    Decimal consumo_tasa_;   // the current line's article consumption rate
};
