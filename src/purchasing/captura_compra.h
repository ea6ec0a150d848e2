#pragma once
// The frame of the purchase capture windows (invoice, supplier delivery, order, return,
// quotation): the capture frame with what purchases add to it. The series and warehouse
// lists follow the purchase settings' user filters; the suggested quantities the stock
// query and the suggested order leave in Tfdmcmp.Csugerido become lines at the next
// activation; the main window's scale gives a line quantity. The amounts themselves are
// montos_compra's.

#include "shell/marcos.h"

#include "platform/core/decimal.h"
#include "purchasing/consolidacion.h"
#include "purchasing/montos_compra.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TMarcoCompra : public TMarcoCaptura {
    Q_OBJECT
public:
    // Leaving the lines grid posts the line being edited, or drops it without an article
    // (al_salir_rejilla; a window may set its own).
    TMarcoCompra(QWidget* parent, const QString& nombre, const QString& titulo);

    // A setting that is on ("SI", compared exactly).
    static bool si(const QString& modulo, const QString& categoria, const QString& propiedad);
    // A purchase line of quantity 0 may be kept (COMPRAS / ORDENES "TRAER A LAS ORDENES
    // ARTICULOS CON CANTIDAD EN CERO"); otherwise such a line is dropped.
    static bool lineas_en_cero();
    // Tfdm::valide_fecha.
    static void valide_fecha(ds::Field& f);
    // A setting that is on, its property given as text.
    static bool si(const QString& modulo, const QString& categoria, const char* propiedad);

    // The settings' modules and categories the purchase captures read.
    static inline const QString kCompras = QStringLiteral("COMPRAS"), kCategoriaDocumentos = QStringLiteral("DOCUMENTOS"),
                                kFacturas = QStringLiteral("FACTURAS"), kRemisiones = QStringLiteral("REMISIONES"),
                                kOrdenes = QStringLiteral("ORDENES"), kDevoluciones = QStringLiteral("DEVOLUCIONES"),
                                kCotizaciones = QStringLiteral("COTIZACIONES"), kModuloInventario = QStringLiteral("INVENTARIO"),
                                kExistencias = QStringLiteral("EXISTENCIAS"), kFacturacion = QStringLiteral("FACTURACION"),
                                kGeneral = QStringLiteral("GENERAL");
    // The settings more than one capture reads, each read when its window asks (a missing one
    // is told then, as Tfdm::configuracion does).
    // FACTURACION / ARTICULOS "USAR DESCRIPCION CORTA EN LUGAR DE LA ESTANDAR EN BUSQUEDA Y
    // DOCUMENTOS DE VENTA".
    static bool descripcion_corta();
    // FACTURACION / DOCUMENTOS "AGRUPAR DOCUMENTOS DE VENTAS POR PROYECTO/NEGOCIO".
    static bool por_proyecto();
    // COMPRAS / DOCUMENTOS "ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR
    // DOCUMENTOS", as set (SI, NO, PREGUNTAR).
    static QString actualizar_costos();
    // INVENTARIO / EXISTENCIAS "FILTRAR BODEGAS POR FAMILIA Y GRUPO DE INVENTARIO".
    static bool bodegas_por_grupo();
    // INVENTARIO / EXISTENCIAS "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS".
    static bool replicar_existencias();
    // COMPRAS / DOCUMENTOS "PERMITIR CAMBIAR BODEGA POR ITEM".
    static bool bodega_por_item();
    // COMPRAS / DOCUMENTOS "INHABILITAR FECHA EN DOCUMENTOS".
    static bool fecha_inhabilitada();
    // COMPRAS / DOCUMENTOS "CALCULAR RETENCIONES POR ARTICULO".
    static bool retenciones_por_articulo();
    // COMPRAS / DOCUMENTOS "PERMITIR MODIFICAR LOS PORCENTAJES DE RETENCIONES".
    static bool modificar_retenciones();
    // COMPRAS / DOCUMENTOS "MOSTRAR FECHA MINIMA DE VENCIMIENTO AL INGRESAR MERCANCIA".
    static bool fecha_minima();
    // COMPRAS / DOCUMENTOS "MOSTRAR COLUMNA DE LOTE POR ITEM".
    static bool columna_lote();
    // COMPRAS / DOCUMENTOS "PERMITIR CANTIDADES MAYORES A LAS ORDENADAS" is "NO".
    static bool limitar_a_lo_ordenado();
    // FACTURACION / ARTICULOS "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA".
    static bool consumo_en_costo();
    // COMPRAS / FACTURAS "USAR IMPOCONSUMO COMO PORCENTAJE DE FOMENTO".
    static bool consumo_porcentaje();
    // COMPRAS / FACTURAS "CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO" is set.
    static bool deguello();
    // COMPRAS / `categoria` "VERIFICAR CODIGOS DE LA ORDEN".
    static bool verificar_codigos_orden(const QString& categoria);

    // The series of `tipo` and the warehouses, filtered by user as COMPRAS / DOCUMENTOS
    // "FILTRAR PREFIJOS POR USUARIO" and INVENTARIO / EXISTENCIAS "FILTRAR BODEGAS POR
    // USUARIO" say.
    void abra_listas();
    // A new document's series list: read again (the numbers the database advanced), the
    // current series kept. Warehouses and delivery terms change only in their own windows
    // and are re-read on activation, not for each new document.
    void relea_prefijos();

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
    // Today's date by the clock and the local time zone. The local calendar is worked out
    // again only once the clock leaves the day last found (each new document asks for it;
    // a time zone changed while the program runs counts from that day's end).
    static QDate hoy();
    static QString cifra(Decimal v);   // an amount as the footer shows it

    // ---- data declarations the purchase captures share
    // What the captures tell in the same words.
    static inline const QString kSinProveedor = QStringLiteral("Proveedor no encontrado.");
    static inline const QString kDescuentoMayor = QStringLiteral("Descuento mayor que el total.");
    static inline const QString kSinLote = QStringLiteral("Debe indicar un número de lote para el artículo.");
    static inline const QString kBodegaNoOfrecida =
        QStringLiteral("La bodega indicada no existe o no esta disponible para el usuario.");
    static inline const QString kSinArticuloConsulta = QStringLiteral("Digite antes el artículo a consultar.");
    static inline const QString kNoOrdenado = QStringLiteral("El artículo indicado no fue ordenado.");
    static inline const QString kMayorOrdenado = QStringLiteral("La cantidad facturada es mayor a la ordenada.");
    static inline const QString kCantidadCero = QStringLiteral("No puede dejar la cantidad en cero.");
    static inline const QString kSinVence = QStringLiteral("Debe indicar la fecha de vencimiento del lote.");
    static inline const QString kNoOrdenadoBodega = QStringLiteral("El artículo indicado no fue ordenado en esa bodega.");
    // The offer of a `documento` ("factura", "remisión" ...) left with id 0 at opening.
    static QString pregunta_recuperar(const char* documento) {
        return QStringLiteral("Se encontró una %1 previa que no está correctamente registrada. Desea Eliminarla o "
                              "Recuperarla?")
            .arg(QString::fromUtf8(documento));
    }
    // The document: its header (by :ID, "0" for the one being captured) and its lines, nested
    // under the header's id; the scratch statements (values bound); the forms over both.
    ds::ClientDataset *CFactura = nullptr, *CDetalle = nullptr, *CBorrar = nullptr;
    kit::Form *FFactura = nullptr, *FDetalle = nullptr;
    kit::Grid* DBGridEh1 = nullptr;   // the lines grid
    // The header (maestro) over `sql_cabecera` and its lines (lineas) over `sql_lineas`,
    // nested under the document's id (documento() named it); deleting a header deletes its
    // lines.
    void datos_documento(const QString& sql_cabecera, const QString& sql_lineas);
    // A column of a document table: one of its own (name, type, text size or decimals,
    // required) or, given by its name alone, one the purchase documents declare alike. A
    // name without "_" (or NUMOK) stands for the document's <prefijo>_<name>; the header's
    // and the lines' shared columns are those of columnas_cabecera / columnas_lineas in
    // captura_compra_datos.cpp; the lines' link to the header is the header's id.
    struct Columna {
        Columna(const char* n) : nombre(n), comun(true) {}
        Columna(const char* n, ds::FieldType t, int tam, bool req = false)
            : nombre(n), comun(false), propia{n, t, tam, req} {}
        const char* nombre;
        bool comun;
        Campo propia{};
    };
    // The persistent fields of the header (`d` the header) or of the lines, in the order given.
    void defina_cabecera(ds::ClientDataset* d, const char* prefijo, std::initializer_list<Columna> columnas);
    void defina_lineas(ds::ClientDataset* d, const char* prefijo, std::initializer_list<Columna> columnas);
    static void descuento_hasta_cien(ds::ClientDataset* d, const char* prefijo, const QString& nombre);
    // The lines' quantity <prefijo>_CANT shown as #,###.00 (with `cantidad`) and their cost,
    // VAT, consumption and total as `montos`.
    void formatos_lineas(const char* prefijo, const QString& montos = QStringLiteral("#,##0.00"), bool cantidad = true);
    // The header's amounts <prefijo>_DTOMONTO, _ADICIONAL, _IVAMONTO, _EXTRA and _TOTAL (and
    // the window's `otros`, full names) shown as #,##0.00.
    void formatos_cabecera(const char* prefijo, std::initializer_list<const char*> otros = {});
    // The lines' sums the totals read: SumTotal, SumIva, SumDtoit (discount times quantity),
    // SumConsumo with `consumo`, SumFomento (the levy <prefijo>_FOMM) with `fomento`.
    void sumas_lineas_documento(const char* prefijo, bool consumo = true, bool fomento = false);
    // The delivery terms (CTermentr), re-read at each activation.
    ds::ClientDataset* CTermentr = nullptr;
    void terminos_entrega();
    // The footer boxes over the header's <prefijo>_DTOPORC, _DTOMONTO, _ADICIONAL, _IVAMONTO
    // and _EXTRA, made in that order, then, with `total`, <prefijo>_TOTAL (read only).
    QLineEdit *DBDtoporc = nullptr, *DBDtomonto = nullptr, *DBAdicional = nullptr, *DBIva = nullptr,
              *DBExtra = nullptr, *DBTotal = nullptr;
    void cajas_pie(const char* prefijo, bool total);
    // The footer's withholding boxes over the header's <prefijo>_RTFTEPORC, _RTFTEMONTO, the
    // VAT withholding's percentage column `iva_porc` (into `rtiva_porc`), _RTIVAMONTO, the
    // ICA's percentage column `ica_porc` (into `rtica_porc`), _RTICAMONTO, _RTCREE and
    // _RTCREEM, made in that order; each named "DB" and its column after the prefix with
    // only its first letter capital ("DBRtivapor" over FACO_RTIVAPOR).
    QLineEdit *DBRtfteporc = nullptr, *DBRtftemonto = nullptr, *DBRtivamonto = nullptr, *DBRticamonto = nullptr,
              *DBRtcree = nullptr, *DBRtcreem = nullptr;
    void cajas_retencion(const char* prefijo, const char* iva_porc, QLineEdit*& rtiva_porc, const char* ica_porc,
                         QLineEdit*& rtica_porc);
    // The footer's first row in `tot`: "Suma Mercancía:" `subtotal`, "Dto. %:" DBDtoporc and
    // "Descuento:" DBDtomonto, each box beside its caption.
    void pares_descuento(QGridLayout* tot, QLineEdit* subtotal);
    // The document's project box and its taxes-included check, which every capture has.
    QLineEdit* DBNegocio = nullptr;
    QCheckBox* CBImptos = nullptr;
    // The forms over the header and the lines.
    void formularios();
    // The current line's description row, into the body: "Descripción:" the line's
    // description "DBDesc" over `columna` and its short description "EDescorta" (read only)
    // at the same place; given `costo`, the last cost "EUltcosto" (read only, "Ult.Costo:")
    // before them, into it.
    QLineEdit *DBDesc = nullptr, *EDescorta = nullptr;
    void descripcion_linea(const QString& columna, QLineEdit** costo = nullptr);
    // The line's description `desc` ("Desc", over `columna`) and the short one `descorta`
    // ("Descorta", read only) over one another at row 0 of the footer `pie`, captioned
    // `titulo`.
    void descripcion_en_pie(QGridLayout* pie, const QString& columna, const QString& titulo, QLineEdit*& desc,
                            QLineEdit*& descorta);
    // The document's notes: the memo "DBObs" of two lines over <prefijo>_OBS, captioned
    // `titulo` at (`fila`, 0) of `g` and spanning `ancho` columns beside it.
    QPlainTextEdit* DBObs = nullptr;
    void observaciones_documento(QGridLayout* g, int fila, int ancho, const char* prefijo,
                                 const QString& titulo = QStringLiteral("Observaciones :"));
    // The window's buttons: "F2: Grabar" (BGrabar: saves, or hides the line panel while it
    // shows), then `otros` in their order, a gap, and "ESC:Cancelar" (BCancelar: closes, or
    // hides the line panel) last.
    struct Boton {
        const char* texto;
        const char* nombre;
        QPushButton** boton;
        std::function<void()> accion;
    };
    QPushButton *BGrabar = nullptr, *BCancelar = nullptr;
    void botones_captura(std::initializer_list<Boton> otros);

    // ---- construction pieces of the purchase windows
    // A box the window fills (a name, a sum): read only, out of the focus chain.
    QLineEdit* caja_lectura(const char* nombre);
    // `texto` into such a box; one that shows it already is left alone (setting a line
    // edit's text, even the same or an empty one, lays the text out again).
    static void muestre(QLineEdit* caja, const QString& texto);
    // The "..." button beside a box: out of the focus chain; a click hands pending typing
    // over and runs `accion` as an action of the window.
    QPushButton* boton_al_lado(const char* nombre, const std::function<void()>& accion);
    // A double click on the supplier's box opens the supplier search.
    void doble_clic_proveedor(QWidget* caja);
    // The line panel: `panel` (hidden at first) shows with F5, focused on `primero` when it
    // is enabled (or whatever its state with `siempre_primero`), else on `continuar`; F5,
    // F2, Esc, `continuar` and leaving it hide it and return to the lines grid.
    void panel_linea(QWidget* panel, QWidget* primero, QPushButton* continuar, bool siempre_primero = false);
    bool panel_visible() const;
    void alterne_panel();
    void oculte_panel();
    // F2 and Esc of a purchase capture: while the line panel shows they only hide it;
    // otherwise F2 saves and Esc closes (with the frame's cancel question).
    void grabe_o_oculte_panel();
    void cancele_o_oculte_panel();
    // The header (maestro) in edit, as its editors put it.
    void edite_cabecera();
    // Closing: the series and warehouse lists closed (errors to the error sink).
    void cierre_listas();
    // A new header warehouse: every line takes it, after "Hay artículos registrados en la
    // bodega anterior, actualizar el detalle a la nueva bodega?" when `preguntar` (line
    // warehouses can be changed). Nothing without lines.
    void bodega_a_lineas(bool preguntar);
    // A capture's construction: defina_datos, disene and asigne_reglas, in this order; then
    // prepare_grabacion checks each save (valide: false writes nothing), tras_grabar
    // follows it (given the frame's own end of a save, the stored number and the new
    // document, which closes the sequence) and cierre runs as the window closes.
    void construya();
    // A capture's opening (abra, with the further lists `listas`): its settings
    // (lea_configuracion), the series and warehouse lists (abra_listas), `antes`, a
    // document left with id 0 offered back (recupere_compra with `pregunta`, `tabla`,
    // `tabla_lineas`, `campo_item` into item_, the supplier's name into `nombre`) and, when
    // taken back, `recuperado`; then the series box `prefijos` (and the warehouse box
    // `bodegas`, when given) enabled when its list offers a choice, and `despues`.
    struct Apertura {
        QString pregunta, tabla, tabla_lineas, campo_item;
        QLineEdit* nombre;
        QComboBox *prefijos, *bodegas;
        std::function<void()> antes, recuperado, despues;
    };
    void abra_compra(std::initializer_list<ds::ClientDataset*> listas, const Apertura& a);
    // The number the next line takes is one after it.
    int item_ = 0;

    // ---- line rules shared by the purchase windows (the line columns named the same in
    // every line table: ARTI_COD, BODE_COD, LOTE_VENCE)
    // The current line's article ("" without a line).
    QString articulo_linea() const;
    // The article keeps batches (ARTI_EXIST "L").
    static bool es_lote(const QString& articulo);
    // The line being edited is posted when it has an article, dropped otherwise.
    void asiente_o_descarte_linea();
    // Every line, in order, in edit; `recorriendo` holds the rules that scrolling and
    // posting run while it goes. A line being edited is posted first (a refused one stops
    // here). Returns to the line it started on. A walk that fails (a line's figures beyond
    // reach) puts every line back as it was and the failure goes on.
    void recorra_lineas(const std::function<void()>& cada);
    bool recorriendo = false;
    // The header's totals follow the lines: `totales` runs after a line is posted, deleted
    // or cancelled, and while a line is edited each time its amounts are worked out (the
    // window's line amounts end with linea_calculada()) once the lines' sums differ from
    // those its edit began with, so "T O T A L" never waits for the line to be left (and a
    // new line's defaults leave the header as it is, not even in edit). The totals of a
    // line being typed are those its post would give: each run starts from the header as
    // it stood before that edit (the amounts the footer keeps from one run to the next,
    // such as a discount worked out from its percentage or a typed withholding, and the
    // subtotal shown), so no intermediate amount of the line stays behind, and cancelling
    // the edit puts that header back. A change of the header made meanwhile by anything
    // else is kept: the next run starts from it. Nothing runs while recorra_lineas walks
    // the lines (its caller totals once at the end), nor for lines cancelled because the
    // document is (its header is going away).
    void siga_totales(const std::function<void()>& totales);
    void linea_calculada();
    // The save works the totals out again from the lines it is about to store, after the
    // window's own checks: a header whose totals an earlier computation left behind (one
    // that failed on the way) is never written beside lines that say otherwise, and a
    // computation that fails now ends the save before anything is written.
    bool totales_al_grabar();
    // The totals are running for a line still being typed: a refusal they find waits for
    // the line's post to be told.
    bool totales_en_vivo() const { return en_vivo_; }
    // The header is being cancelled, or the window discards the document.
    bool documento_cancelado() const { return cabecera_cancelada_ || descartando_; }
    // "Suma Mercancía" as last worked out.
    Decimal subtotal() const { return subtotal_; }
    // The totals are worked out while a line is still being edited: what would walk the
    // lines (and so post that line) must wait for its post.
    bool linea_en_curso() const { return lineas && lineas->isEditing(); }
    // The units of the current line's article, as its unit column lists them.
    QStringList unidades() const { return unidades_; }
    QStringList unidades_;
    // A batch typed on a line of a batch article: an existing batch gives its expiry; an
    // unknown one in a warehouse without batches expires 9999/12/31.
    void lote_cambiado(ds::Field& lote);
    // The line panel: a group box named `nombre` (hidden at first) whose grid layout the
    // window fills; continuar_panel ends it with its "F5:Continuar" button "BContinuar" at
    // row `fila`, column 3, places it in the body and wires it as panel_linea says.
    QGridLayout* panel_detalle(const char* nombre, QWidget*& panel);
    QPushButton* continuar_panel(QWidget* panel, QGridLayout* pd, int fila, QWidget* primero,
                                 bool siempre_primero = false);
    // F5 the line panel, F8 the stock query at the header's `campo_fecha` and taxes-included
    // `campo_imptos`, F9 `buscar` (the article search by default), Shift+F6 the article's
    // additional data.
    void teclas_linea(const QString& campo_fecha, const QString& campo_imptos, std::function<void()> buscar = {});
    // Whether the line's article keeps batches (`lote`) makes the batch box `caja` and the
    // column `columna` editable or not; with `vence` (documents whose batches carry an
    // expiry) the expiry box and LOTE_VENCE follow too, and a batch article in a line
    // warehouse without batches takes batch "1".
    void marque_lote_linea(bool lote, const QString& columna, QWidget* caja, QWidget* vence = nullptr);
    // A batch article in a warehouse without batches takes batch "1" in `columna`.
    void lote_uno(const QString& articulo, const QString& bodega, const QString& columna);
    // An empty stand `columna` of the line takes the article's stand in `bodega`.
    void stand_linea(const QString& articulo, const QString& bodega, const QString& columna);
    // The article `f` in the line warehouse `bodega`: when the warehouses go by group
    // (`por_grupo`) and the article's group has not that one, "Artículo no válido en la
    // bodega ..." is told and the article and the line's code `codigo` are cleared. False
    // then.
    bool articulo_en_bodega(ds::Field& f, const QString& bodega, bool por_grupo, const QString& codigo);
    // The unit typed on a line (`con_vacia`: an empty one is checked too): checked by
    // TfdmArt.valide_unidad (one it replaces runs the rule again and gives nothing here),
    // its factor into `columna_factor` and returned. Nothing without an article.
    std::optional<Decimal> unidad_digitada(ds::Field& f, const QString& columna_factor, bool con_vacia = false);
    // The supplier's cost of the line's article at the header's `campo_fecha`.
    Decimal costo_proveedor(const QString& campo_fecha) const;
    // A line being posted (`d`, none of it while recorra_lineas walks the lines: false):
    // without an article it is dropped; of quantity 0 (`cantidad` empty or 0) it is dropped
    // too, or with `avisa_cero` told ("No puede dejar la cantidad en cero.") and kept in
    // edit. The post stops either way. True when the line goes on to be posted.
    bool linea_completa(ds::ClientDataset& d, const QString& cantidad, bool avisa_cero);
    // Each of the line's columns `ceros` left empty holds 0.
    static void ceros_linea(ds::ClientDataset& d, std::initializer_list<const char*> ceros);
    // A line of a batch article being posted needs its batch (`columna`) and, with
    // `vence`, its expiry: told and the post stopped.
    void exija_lote(ds::ClientDataset& d, const QString& columna, bool vence);
    // The line scrolled to, once the window's header was posted (asentada_), goes back in
    // edit with its article checked again (no wait message shown) while the document is
    // being captured: a saved one (campo_id set, no changes) is left alone.
    // The article of the line's `codigo` is checked by TfdmArt.valide_article into the
    // columns `descripcion` and `unidad` (with the line's rules suspended when
    // `sin_reglas`), then told to marque_lote and muestre_descorta; the description box
    // `caja` is editable as the article allows, the taxes worked out again
    // (impuestos_y_consumo), the unit column's list filled into unidades_, and
    // `al_final` runs last.
    bool linea_a_revalidar() const;
    void revalide_articulo(const QString& codigo, const QString& descripcion, const QString& unidad, QLineEdit* caja,
                           bool sin_reglas = false,
                           const std::function<void(const QString&)>& al_final = {});
    // The line columns whose change runs a line rule ("" for one the window wires itself).
    struct ColumnasLinea {
        QString codigo, unidad, cantidad, costo, dto_porc;
    };
    // The lines' rules wired to the window's line rules below: a new line's defaults; the
    // code, ARTI_COD, unit, quantity and BODE_COD of a line changed; a changed cost or
    // discount % (emptied it holds 0) works the line's amounts out again; the checks before
    // a line's post; the line scrolled to checked again (not while recorra_lineas walks the
    // lines); the header's totals by `totales` following the lines (siga_totales).
    void reglas_linea(const ColumnasLinea& c, const std::function<void()>& totales);
    virtual void nueva_linea(ds::ClientDataset&) {}
    virtual void codigo_cambiado(ds::Field&) {}
    virtual void articulo_cambiado(ds::Field&) {}
    virtual void unidad_cambiada(ds::Field&) {}
    virtual void cantidad_cambiada(ds::Field&) {}
    virtual void bodega_linea_cambiada(ds::Field& f) { valide_bodega_linea(f); }
    virtual void calcule_item() {}   // the current line's amounts
    virtual void antes_de_grabar_linea(ds::ClientDataset&) {}
    virtual void revalide_linea() {}
    // Whether the line's article keeps batches; its short description shown; the line's
    // taxes and consumption worked out again.
    virtual void marque_lote(bool) {}
    virtual void muestre_descorta(const QString&) {}
    // By default the line's taxes and consumption as documents without withholdings work
    // them out (impuestos_linea, consumo_linea).
    virtual void impuestos_y_consumo();
    // The lines grid's first columns: the code "Artículo", BODE_COD (titled `bodega`), the
    // quantity "Cantidad" (shown as #,###.00 with `formato_cantidad`) and the unit "Unidad"
    // with its list.
    void columnas_articulo(const QString& codigo, const QString& cantidad, const QString& unidad,
                           const QString& bodega = QStringLiteral("Bodega"), bool formato_cantidad = true);
    // The lines grid's batch columns: the earliest expiry "Min.Vencim." (FecMin, read
    // only), the batch "Lote" (`lote`) and its expiry "Vence" (LOTE_VENCE).
    void columnas_vencimiento(const QString& lote);
    // The lines grid's read-only VAT (titled `titulo_iva`), consumption "Consumo" and
    // "Total" columns, each summed in its footer as `formato`; the footers shown.
    void columnas_sumas(const QString& iva, const QString& consumo, const QString& total, const QString& formato,
                        const QString& titulo_iva = QStringLiteral("I.V.A."));
    // The line panel's warehouse list "DBBodegaLinea" (the offered warehouses) at row 0 and
    // batch box "DBLote" over `columna_lote` at row 1, with the expiry box "DBLoteVence"
    // over LOTE_VENCE beside it when `vence` is asked for, all from the form `f`.
    void bodega_y_lote(kit::Form* f, QGridLayout* pd, QComboBox*& bodega, const QString& columna_lote, QLineEdit*& lote,
                       QLineEdit** vence = nullptr);
    // A caption and its box in the line panel's layout at (`fila`, `columna`), the box
    // beside it.
    void campo_panel(QGridLayout* pd, int fila, int columna, const QString& titulo, QWidget* caja);
    // The line's notes (the memo "DBObsLinea" of two lines over `columna` of the form `f`)
    // across the line panel's row `fila`, captioned "Observaciones:".
    QWidget* observaciones_linea(kit::Form* f, QGridLayout* pd, int fila, const QString& columna);
    // A new line's defaults: item `item` in <prefijo>_ITEM, neither annulled nor sent
    // (<prefijo>_ANULADO, <prefijo>_TRANSMIT "N"), each <prefijo>_<cero> 0, and the
    // header's warehouse.
    void valores_linea(ds::ClientDataset& d, const char* prefijo, int item, std::initializer_list<const char*> ceros);
    // What an order still has pending for the line's article and code: quantity and unit.
    struct PendienteLinea {
        Decimal cantidad;
        fb::Value unidad;
    };
    // The line's quantity in `columna_cantidad` and unit `columna_unidad` against what its
    // order still has `pendiente`: nothing pending is told ("El artículo indicado no fue
    // ordenado en esa bodega.") and the columns `borrar` cleared; more in base units is
    // told ("La cantidad facturada es mayor a la ordenada.") and the line takes the pending
    // quantity and unit.
    void limite_ordenado(const std::optional<PendienteLinea>& pendiente, const QString& columna_cantidad,
                         const QString& columna_unidad, const QStringList& borrar);
    // The line's quantity (columnas.cantidad) against its order, as limite_ordenado says,
    // when the quantities are limited (`limitar`), the line has a quantity and a unit
    // (`columna_unidad`) and an order is being followed (`con_orden`): what the order has
    // pending for the line's code (`columna_codigo`) comes from `pendiente_de`.
    // What run `corrida` still has pending for the current line, of its article in its
    // warehouse: the row of the line's own source line when it names one, else the first
    // row of code `codigo`, else the first; none when nothing is pending.
    std::optional<PendienteLinea> pendiente_de_linea(int corrida, const QString& codigo);
    void valide_ordenado(bool limitar, const std::function<bool()>& con_orden, const QString& columna_codigo,
                         const QString& columna_unidad,
                         const std::function<std::optional<PendienteLinea>(const QString&)>& pendiente_de,
                         const QStringList& borrar);
    // The line columns of `columnas`, named <prefijo>_PRUNIT, _DTOPORC, _DTOMONTO, _IVAPORC,
    // _IVAMONTO, _CONSUMO, _FACTOR, _CANT and _TOTAL.
    void columnas_linea(const char* prefijo);
    // The current line's amounts as montos_compra::calcule_item takes them, from the line
    // columns of `columnas` and the header's taxes-included (`imptos`, "N" leaves them
    // out) and simplified-regime (`simplificado`, "S") flags.
    montos_compra::Linea linea_montos(const QString& imptos, const QString& simplificado) const;
    // The line's unit discount, VAT and total from `m` into the line columns of
    // `columnas` (the line's rules suspended with `sin_reglas`); linea_calculada follows.
    void escriba_montos(const montos_compra::MontosLinea& m, bool sin_reglas = false);

    // ---- header and line rules the purchase captures share
    // The number typed or proposed: up to 5 characters are padded to 6 (the rule runs
    // again on the padded number); 6 or more are checked against the series
    // (Tfdm::valide_numero): refused, the number is emptied; taken and the user chose to
    // consult it (`entrega`, the consultation's id hand-off, filled), `clase_consulta`
    // opens and the series' next number comes back. The lines grid exports to `archivo`
    // + prefix + number.
    void numero_documento(ds::Field& f, const QString& archivo, const QString& entrega, const QString& clase_consulta);
    // The line columns the article typed on a line fills.
    struct ColumnasArticulo {
        QString descripcion, unidad, cantidad, total, codprov;
    };
    // The code typed in the line's field `f`: emptied, a line with a total is replaced by a
    // new one (else its description and article are cleared); "?..." opens the article
    // search; anything else is resolved by TfdmArt.valide_articulo (its answer, batches
    // or not, goes to `validado`): unknown or inactive ("El artículo está inactivo.")
    // clears the codes; a good one sets `descripcion` editable as the article allows,
    // fills unidades_ and the unit column's list and takes the supplier's own code. True
    // when an active article is on the line. `desvio`, asked once the article is known to
    // be active, may take the line its own way: true skips the rest.
    bool articulo_digitado(ds::Field& f, const ColumnasArticulo& c, QLineEdit* descripcion,
                           const std::function<void(bool)>& validado = {}, const std::function<bool()>& desvio = {});

    // ---- the document a capture keeps and its opening
    // The document type and the header's columns: its id, the date its posting takes (""
    // for a document not posted), its number, the procedure that gives the id, the line's
    // code column and the header's project; the series is PREF_PRE, the supplier TERC_NIT.
    struct Documento {
        int tipo;
        QString id, fecha_contable, numero, procedimiento_id, codigo_linea, negocio;
    };
    void documento(const Documento& d);
    // Opening: the header read for id 0 and a document left with id 0 offered back
    // (`pregunta`, its tables `tabla` and `tabla_lineas`). Taken back: its lines' highest
    // `campo_item` into `item` (the next line numbers after it) and, given `nombre`, the
    // supplier's name shown; true.
    bool recupere_compra(const QString& pregunta, const QString& tabla, const QString& tabla_lineas,
                         const QString& campo_item, int& item, QLineEdit* nombre);
    // The series and warehouse boxes enabled when their lists offer a choice.
    void habilite_listas(QComboBox* prefijos, QComboBox* bodegas);

    // ---- header rules of the purchase captures
    // `metodo` of the window `W` as the rule of the column `campo` of `d`.
    template <class W>
    void regla(ds::ClientDataset* d, const char* campo, void (W::*metodo)(ds::Field&)) {
        d->field(QString::fromLatin1(campo)).onChange = [w = static_cast<W*>(this), metodo](ds::Field& f) {
            (w->*metodo)(f);
        };
    }
    // The rules every capture's header has: a new document by `nuevo` (none: the window sets
    // its own), its post marking it asentada_, its date `campo_fecha` checked by
    // Tfdm::valide_fecha ("": the window checks it its own way) and its supplier (TERC_NIT)
    // changed by `proveedor`.
    template <class W>
    void reglas_cabecera(void (W::*nuevo)(ds::ClientDataset&), const QString& campo_fecha,
                         void (W::*proveedor)(ds::Field&)) {
        if (nuevo) maestro->onNewRecord = [w = static_cast<W*>(this), nuevo](ds::ClientDataset& d) { (w->*nuevo)(d); };
        maestro->afterPost = [this](ds::ClientDataset&) { asentada_ = true; };
        if (!campo_fecha.isEmpty()) maestro->field(campo_fecha).onChange = [](ds::Field& f) { valide_fecha(f); };
        regla(maestro, "TERC_NIT", proveedor);
    }
    // The header was posted since the window opened or its document was last saved: the
    // lines scrolled to are checked again (linea_a_revalidar).
    bool asentada_ = false;
    // What the settings every capture reads show and hide: the line's description box
    // `descripcion`, or with `corta` the short description `descorta`; the project's
    // widgets (`proyecto`, a null one passed over) with `con_proyecto`; the supplier-cost
    // update box `actcosprov` (when there is one) enabled when it is asked (`preguntar_costos`);
    // the lines' BODE_COD column shown and the line's warehouse `bodega_linea` enabled with
    // `bodega_item`; the date box read only with `fecha_fija`; the footer's discount boxes
    // read only with `dto_items`.
    struct Vista {
        QWidget *descripcion, *descorta;
        bool corta;
        std::vector<QWidget*> proyecto;
        bool con_proyecto;
        QWidget* actcosprov;
        bool preguntar_costos;
        QWidget* bodega_linea;
        bool bodega_item;
        QLineEdit* fecha;
        bool fecha_fija;
        QLineEdit *dto_porc, *dto_monto;
        bool dto_items;
    };
    void muestre_ajustes(const Vista& v);
    // The series chosen in `f`: its current number into the number, the number box
    // `numero` read only when the series numbers itself, its taxes-included default into
    // `campo_imptos` (through `imptos_previo` when given: remembered first, so no cost is
    // converted). False when the series is not in the list.
    bool prefijo_documento(ds::Field& f, const QString& campo_imptos, QString* imptos_previo, QLineEdit* numero);
    // The rules of the series and number columns: the series as prefijo_documento says
    // (then, when it was in the list, `despues` with it), the number as numero_documento
    // says with `archivo`, `entrega` and `clase_consulta`.
    void reglas_serie_numero(const QString& campo_imptos, QString* imptos_previo, QLineEdit* numero,
                             const QString& archivo, const QString& entrega, const QString& clase_consulta,
                             const std::function<void(const QString&)>& despues = {});
    // After a save: the series `prefijo` (and the warehouse `bodega`, when given) chosen
    // again when the new document proposes another, as an action of the window.
    void vuelva_a_serie(const QString& prefijo, const QString* bodega = nullptr);
    // The supplier typed as "?...": the supplier search opens on the rest (out of query
    // mode first when `fuera_de_consulta`). True when it did.
    bool busqueda_proveedor(const QString& nit, bool fuera_de_consulta);
    // The "..." button beside the supplier's box: the search opens, on the box's text
    // after "?" when it begins so.
    QPushButton* boton_proveedor(QLineEdit* nit);
    // A new supplier on a document related to others (its run `campo` not 0): asked
    // whether the lines go; refused, false; accepted, the run is emptied and `suelte`
    // clears what came with it.
    bool suelte_relacion(const QString& campo, const std::function<void()>& suelte);
    // The header columns the supplier's withholding defaults fill.
    struct ColumnasRetencion {
        QString retefte, reteiva, reteica, retecree, simplificado;
    };
    // The supplier's name into `nombre` (and, given `ret`, the supplier's withholdings and
    // regime into those columns). An unknown one is told ("Proveedor no encontrado."),
    // `f` emptied and `caja` focused: false.
    bool nombre_proveedor(ds::Field& f, QLineEdit* nombre, QWidget* caja, const ColumnasRetencion* ret = nullptr);
    // A supplier of the simplified regime (`simplificado` "S") turns `imptos` off; with the
    // withholding worked out per article (`retefte` given) the header's is 0.
    void regimen_proveedor(const QString& simplificado, const QString& imptos, const QString& retefte = {});
    // The supplier's pending commitments, when it has any, shown in their window
    // (`consulta` is the window's scratch dataset).
    void compromisos_proveedor(const QString& nit, ds::ClientDataset& consulta);
    // Every line deleted (no line rule runs meanwhile), the grid's footers emptied and the
    // lines numbered from the start again (item_).
    void vacie_lineas();
    // The run of related documents in `f` replaces `corrida`: the previous run, when there
    // was one, is handed to `suelte` (its reference cleared) and its rows deleted.
    void cambie_corrida(ds::Field& f, int& corrida, const std::function<void(int)>& suelte);
    // Closing: the run the window still owns is deleted, then `listas` closed and `resto`
    // run (an error stops there, told by the error sink).
    void cierre_corrida(int& corrida, std::initializer_list<ds::ClientDataset*> listas,
                        const std::function<void()>& resto = {});
    // Bringing in a related document: the header's warehouse only, or "" for every item.
    QString bodega_a_traer();
    // The suggested order for the header's supplier and warehouse.
    void orden_sugerida();
    // The supplier's documents picker for a document of this type dated by the header's
    // `campo_fecha`, the type to pick already in Tfdm.tipo_documento: its answer.
    int documentos_proveedor(const QString& campo_fecha);
    // The run of documents chosen in the supplier's documents picker (asked whether it
    // replaces the lines there are, consolidacion::corrida_elegida): the lines emptied by
    // `borre` and `totales` run when there were any, and the run into the header's `campo`.
    // None when nothing was chosen.
    std::optional<int> tome_corrida(const QString& campo, const std::function<void()>& borre,
                                    const std::function<void()>& totales);
    // The pending lines of `corrida` brought in: summed per article by `sumados` when
    // COMPRAS / DOCUMENTOS "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS" says so
    // (the grid's `cantidad` and `unidad` then read only), else each by `pendientes` (the
    // warehouse asked first). Nothing for run 0. False when a line was refused.
    using CargaPendientes = std::function<bool(const std::vector<consolidacion::Pendiente>&)>;
    bool cargue_corrida(int corrida, const QString& cantidad, const QString& unidad, const CargaPendientes& sumados,
                        const CargaPendientes& pendientes);
    // Each of `filas` becomes a new line written by `escriba` and posted (with
    // `si_en_edicion` only when its rules left it in edit); a line refused stops there, as
    // traiga_linea says (false).
    bool agregue_lineas(const std::vector<consolidacion::Pendiente>& filas,
                        const std::function<void(const consolidacion::Pendiente&)>& escriba, bool si_en_edicion = false);
    // A line brought in by `escriba` (which writes its values, and posts it or not): true
    // when its rules took it. One they refuse stops there (false): in edit for correction
    // when its rules told why (ds::Abort); not taken, and told here, when a value of it
    // was refused (ds::DatasetError: figures that cannot be worked out).
    bool traiga_linea(const std::function<void()>& escriba);
    // A pending line into the current line: its code (the article's without one) into
    // `codigo`, its warehouse into BODE_COD (with `bodega`), its quantity, unit (into
    // `unidad`) and cost into columnas.cantidad and columnas.costo.
    void escriba_pendiente(const consolidacion::Pendiente& p, const QString& codigo, const QString& unidad,
                           bool bodega = true);
    // The source line of pending line `p` into the current line's <prefijo>_TIPOORI,
    // _IDORI and _LINORI (empty for a line summed over several sources), so that the
    // line's save counts against that line alone.
    void fuente_linea(const consolidacion::Pendiente& p);
    // Lines to be replaced by a related document's: with lines (or one being typed),
    // `pregunta` is asked (refused: false), then `borre` empties them and `totales` runs.
    bool reemplace_lineas(const QString& pregunta, const std::function<void()>& borre, const std::function<void()>& totales);

    // ---- the save
    // The lines ready to be saved: the line being typed posted (or dropped without an
    // article); one its checks refused stops the save (false), and so does a document
    // without lines (`sin_lineas` told).
    bool lineas_listas(const QString& sin_lineas);
    // The accounting interface of the series for the save under way; false when it is
    // refused.
    bool abra_interfaz();
    // The saved document as the steps after its save take it: its id, the date its posting
    // takes (campo_fecha_contable; none for a document not posted), its series and its
    // warehouse.
    struct Guardado {
        int id;
        QDate fecha;
        QString prefijo, bodega;
    };
    Guardado documento_guardado() const;
    // The lines' articles, each once, in the lines' order.
    QStringList articulos_de_lineas() const;

    // ---- the totals' settings and their run
    // COMPRAS / DOCUMENTOS "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES".
    static int redondeo_totales();
    // COMPRAS / FACTURAS "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO" as a
    // factor (19 gives 0.19); a value that is no number is refused with the engine's
    // conversion message.
    static Decimal factor_simplificado();
    // `calcula` once at a time (`guarda` is set while it runs) and only with both datasets
    // open.
    void una_vez(bool& guarda, const std::function<void()>& calcula);

    // ---- header layout and keys of the purchase captures
    // A label of the window.
    QLabel* etiqueta(const QString& texto);
    // The header's grid into the body, its `columnas` stretching.
    void ponga_cabecera(QGridLayout* cab, std::initializer_list<int> columnas);
    // A label `texto` at (`fila`, `columna`) of `g` and `w` beside it.
    void par(QGridLayout* g, int fila, int columna, const QString& texto, QWidget* w);
    // The totals' grid `tot` put in the body as parts cut before each of the `cortes`
    // columns, side by side where the window's width holds them, one under another where it
    // does not (figures in the thousands of millions on a small screen): every figure keeps
    // its whole value and nothing goes past the window's width.
    void ponga_totales(QGridLayout* tot, std::initializer_list<int> cortes);
    // The lines grid ("DBGridEh1", inside the body's layout the window gives it).
    kit::Grid* rejilla_de_lineas();
    // What a button that opens the window `clase` does.
    static std::function<void()> abre(const char* clase);
    // A key of the window: `accion` runs as an action of the window.
    void tecla(QKeyCombination k, std::function<void()> accion);
    // The keys of a capture: F2 saves and Esc closes (each only hides the line panel while
    // it shows), F6 the supplier search, Shift+F6 the article's additional data; given the
    // header's date and taxes-included columns, F8 the stock query, F9 the article search
    // and F12 the article's last purchases too.
    void teclas_compra(const QString& campo_fecha = {}, const QString& campo_imptos = {});
    // A double click on the lines grid: the first column runs `busca` (without one, the
    // article search), columns `desde` to `hasta` the stock query of the line's article at
    // the header's date `campo_fecha`.
    void doble_clic_lineas(const QString& campo_fecha, int desde, int hasta, const std::function<void()>& busca = {});
    // The lines grid: its footer shown, its popup (cut, copy, paste, delete, select all,
    // save; copy, select all and save only when `solo_consulta`) with `antes_de_pegar`
    // before a paste (without one the line being edited is posted or dropped).
    void menu_rejilla(kit::Grid* g, bool solo_consulta = false, const std::function<void()>& antes_de_pegar = {});
    // The grid with its navigator ("DBNavigator1") beside it, into the body.
    kit::Navigator* rejilla_y_navegador(kit::Grid* g);
    // The first two rows of a header, into `cab`: "`titulo`" the series ("DBLookupPrefijo"),
    // the number ("DBNumero") and the `boton` that opens `busqueda`; "Proveedor:" the NIT
    // ("DBNit", a double click on it opens the supplier search), the button `proveedor`
    // gives and the name ("ENombre", where the focus goes once a supplier is chosen);
    // "Bodega:" the warehouse ("DBLookupBodega") and its button ("BBodega"); "Fecha:" the
    // date ("DBFecha", column `campo_fecha`). Each control goes to the window's member
    // `Cabecera` points at.
    struct Cabecera {
        QComboBox** prefijo;
        QLineEdit** numero;
        QPushButton** busqueda;
        QLineEdit** nit;
        QLineEdit** nombre;
        QPushButton** proveedor;
        QComboBox** bodega;
        QPushButton** boton_bodega;
        QLineEdit** fecha;
    };
    void cabecera(QGridLayout* cab, kit::Form* form, const QString& titulo, const QString& campo_fecha, const char* boton,
                  const QString& busqueda, const std::function<QPushButton*(QLineEdit*)>& proveedor, const Cabecera& c);
    // A new document's series and warehouse: the series list read again and its current
    // series proposed, the warehouse list's current one; each box (when given) enabled
    // when its list offers a choice. The document type and a 0 id besides.
    void serie_y_bodega(ds::ClientDataset& d, QComboBox* prefijos, QComboBox* bodegas);

    // ---- amounts of the documents without withholdings (delivery, quotation)
    // The window's header and line columns the rules below read and write.
    struct ColumnasMontos {
        QString costo, dto_porc, dto_monto, iva_porc, iva_monto, consumo, factor, cantidad, total;   // lines
        QString pie_dto_porc, pie_dto_monto, adicional, iva, extra, total_documento, imptos;         // header
    };
    ColumnasMontos columnas;
    // The footer boxes: emptied they hold 0; the percentage applies again from a 0 amount;
    // every change runs `totales`.
    void reglas_pie(const std::function<void()>& totales);
    // The taxes-included flag `f` changed from `previo`: every line's cost converted and
    // recalculated by `calcula`, then `totales`; `previo` takes the new value.
    void convierta_costos(ds::Field& f, QString& previo, const std::function<void()>& calcula,
                          const std::function<void()>& totales);
    // The taxes-included flag last applied to the lines' costs.
    QString imptos_previo_;
    // The header's amount rules of a document without withholdings: its taxes-included
    // flag (columnas.imptos) converts the lines' costs (convierta_costos from
    // imptos_previo_, each line by calcule_item), a new header warehouse goes to the lines
    // (bodega_a_lineas, asking when `bodega_item` says line warehouses can change) and the
    // footer boxes follow reglas_pie; `totales` works the footer out.
    void reglas_montos(const std::function<bool()>& bodega_item, const std::function<void()>& totales);
    // The article's VAT % and consumption value into the current line (0 without one);
    // `base` keeps the consumption value.
    void impuestos_linea(Decimal& base);
    // The line's consumption from `base`: a percentage of the cost (`porcentaje`, the
    // "fomento" mode) or an amount per base unit.
    void consumo_linea(const Decimal& base, bool porcentaje);
    // A line warehouse not offered: told, the header's back and the change stopped.
    void valide_bodega_linea(ds::Field& f);
    // The current line's amounts by calcule_item_remision; `l` brings the flags, the
    // amounts come from the line.
    void calcule_linea(montos_compra::LineaRemision l);
    // The current line's amounts: taxes included unless the header's `imptos` says "N"; a
    // supplier of the simplified regime (`simplificado`) has VAT withheld at
    // `factor_simplificado` once the subtotal passes the supplier's base.
    void calcule_item_remision(bool simplificado, const Decimal& factor_simplificado);
    // The unit typed on a line: its factor (unidad_digitada into `factor`), the article's
    // taxes, the supplier's cost at the header's `campo_fecha` in that unit (taxes included
    // when `con_imptos` and the header's `imptos` is "S"; the consumption in the cost with
    // `consumo_en_costo`), the consumption and the line's amounts.
    void unidad_remision(ds::Field& f, const QString& campo_fecha, bool con_imptos, bool consumo_en_costo);
    // The current line's consumption: a percentage of its cost (the "fomento" mode) or an
    // amount per base unit; and the article's consumption value it starts from.
    bool consumo_en_porcentaje = false;
    Decimal consumo_base_;
    // The footer by `calcula` from the lines' aggregates SumTotal, SumIva, SumConsumo (when
    // the dataset has it) and SumDtoit; the header put in edit; "Descuento mayor que el
    // total." told. Returns "Suma Mercancía".
    using FuncionPie = montos_compra::ResultadoPieRemision (*)(montos_compra::PieRemision&,
                                                              const montos_compra::SumasLineas&, int, bool);
    Decimal calcule_pie(FuncionPie calcula, int k, bool dto_items);

    // ---- amounts of the documents with withholdings (invoice, order, return)
    // The header's footer columns, in montos_compra::Pie's order; a column left empty
    // counts 0 and is not written back.
    struct ColumnasPie {
        QString dto_porc, dto_monto, adicional, extra, deguello, iva, fomento, total;
        QString rtfte_porc, rtfte, rtiva_porc, rtiva, rtica_porc, rtica, rtcree_porc, rtcree;
    };
    // The footer columns named <prefijo>_DTOPORC, _DTOMONTO, _ADICIONAL, _EXTRA, _DEGUELLO,
    // _IVAMONTO, _FOMENTO, _TOTAL, _RTFTEPORC, _RTFTEMONTO, _RTIVA<por>, _RTIVAMONTO,
    // _RTICA<por>, _RTICAMONTO, _RTCREE and _RTCREEM; without `deguello_fomento` those two
    // are left empty.
    static ColumnasPie columnas_pie(const char* prefijo, const char* por, bool deguello_fomento = true);
    // The header in edit and its footer as montos_compra takes it.
    montos_compra::Pie pie_cabecera(const ColumnasPie& c);
    // The worked-out amounts into the header (its rules held: the computation applied
    // their effects itself).
    void escriba_pie(const ColumnasPie& c, const montos_compra::Pie& p);
    // A worked-out footer: its amounts into the header (escriba_pie), "Suma Mercancía" into
    // `caja_subtotal`, the net to pay, when it gives one (or always, as 0 without one, with
    // `neto_siempre`), into `caja_neto`; "Descuento mayor que el total." told unless a line
    // is being typed.
    void muestre_pie(const ColumnasPie& c, const montos_compra::Pie& p, const montos_compra::ResultadoPie& r,
                     QLineEdit* caja_subtotal, QLineEdit* caja_neto, bool neto_siempre = false);
    // "Neto a pagar" as last worked out.
    Decimal neto() const { return neto_; }
    // The footer box `campo`: emptied it holds 0 (the rule runs again on the 0); otherwise
    // the header columns `ceros` go to 0 (their rules held: they would only work the totals
    // out) and `totales` runs (none: nothing more).
    void monto_pie(const QString& campo, const QStringList& ceros, const std::function<void()>& totales);
    // What a withholding's percentage box does when it changes (emptied it holds 0 first,
    // unless it has no rule): empties its amount and works the totals out, works them out,
    // nothing more, or it has no rule at all.
    enum class PorcentajeRetencion { VaciaMonto, Totales, Nada, SinRegla };
    // The footer rules of a document with withholdings over its columns `c` (each as
    // monto_pie says): the discount % empties the discount amount; the discount amount and
    // the additional value empty the four withholdings' amounts; the income, VAT, ICA and
    // CREE percentages act as `rtfte`, `rtiva`, `rtica` and `rtcree` say; VAT, extra, excise
    // and the withholdings' amounts (CREE's only `con_cree`) work the totals out.
    void reglas_pie_retenciones(const ColumnasPie& c, PorcentajeRetencion rtfte, PorcentajeRetencion rtiva,
                                PorcentajeRetencion rtica, PorcentajeRetencion rtcree, bool con_cree,
                                const std::function<void()>& totales);
    // The prompt-payment discount: its percentage `porc` gives the amount `monto` from the
    // header's `total` and `iva`; an amount beyond what they allow is told ("Descuento mayor
    // que el total.") and goes to 0. An emptied box holds 0 with `cero_si_vacio`; without it
    // the box stays empty and nothing follows.
    void pronto_pago(const QString& porc, const QString& monto, const QString& total, const QString& iva,
                     bool cero_si_vacio);
    // The lines' aggregates SumTotal, SumIva, SumConsumo, SumDtoit and SumFomento, as
    // suma_lineas gives each.
    montos_compra::SumasLineas sumas_pie() const;
    // A lines' aggregate; none when the dataset lacks it or it is null.
    std::optional<Decimal> suma_lineas(const char* nombre) const;
    // The withholding per article: each line, walked in edit, gives its rate (`tasa_de` of
    // its article) and its base (`total` less `iva` and `consumo`); the lines of the
    // rate `tasa` withhold when together they reach `base`. Each line's withholding goes to
    // its "rtfte" and their sum comes back; `base_tasa`, given, gets the sum of the bases
    // at the rate `tasa`.
    Decimal retencion_por_articulo(const std::function<Decimal(const QString&)>& tasa_de, Decimal tasa, Decimal base,
                                   const QString& total, const QString& iva, const QString& consumo,
                                   Decimal* base_tasa = nullptr);

    // ---- searches and queries of the current line and of the supplier
    void busque_proveedor();
    void busque_articulo();
    // "Digite antes el artículo a consultar." without an article.
    void ultimas_compras();
    void datos_adicionales();
    // The stock query of the line's article at `fecha`, from a document whose costs
    // include taxes as `imptos` says.
    void existencias(const QDate& fecha, const QString& imptos);
    // Hands `valor` to the window `clase` in `campo`; a window that is not there leaves
    // nothing behind for the next activation to take.
    bool entregue(QString& campo, const QString& valor, const QString& clase);

    // One weight from the main window's scale (time-out 1,000 ms) as the whole number the
    // scale answers; none without a scale, on a failed read or for 0.
    static std::optional<qint64> peso_balanza();

protected:
    // The pieces of a capture that construya and abra_compra run.
    virtual void defina_datos() {}
    virtual void disene() {}
    virtual void asigne_reglas() {}
    virtual void lea_configuracion() {}
    virtual bool prepare_grabacion() { return true; }
    // The header's values put back as they stood before a line changed them (or before
    // totals that failed): what a window derived from the lines into the header and
    // remembers having put there is to be worked out again.
    virtual void cabecera_repuesta() {}
    virtual void tras_grabar(const std::function<void()>& nuevo) { nuevo(); }
    virtual void cierre() { cierre_listas(); }

    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Closing: the lines cancelled with the document write nothing into its header.
    void closeEvent(QCloseEvent* e) override;

    // A window whose documents are posted with their save: the accounting interface of the
    // save under way and the header's date field. While both are set, the save's own
    // transaction posts the document, or records its posting as owed when the posting
    // waits for a review or a message or fails (Tfdmcmp::contabilice_al_grabar), so a
    // program that ends after the commit leaves the document posted, or listed and posted
    // at the next start; the posting step after the save does the rest and clears the mark.
    int interfaz_ = 0;
    QString campo_fecha_contable;
    void antes_de_confirmar(fb::Transaction& tr) override;

    Decimal subtotal_;
    Decimal neto_;

private:
    std::function<void()> totales_;
    // The header as it stood before the line being typed changed it (see siga_totales).
    struct CabeceraPrevia {
        std::vector<fb::Value> valores;
        Decimal subtotal;
        std::optional<Decimal> dto_derivado;
    };
    // The footer discount amount the last run worked out from its percentage (none when the
    // amount was given otherwise): while the header still holds it, the next run works it
    // out again from the lines. A value typed in the amount's box forgets it.
    std::optional<Decimal> dto_derivado_;
    bool dto_derivado(Decimal en_cabecera) const { return dto_derivado_ && *dto_derivado_ == en_cabecera; }
    void anote_dto(bool derivado, Decimal monto);
    // The discount amount's box `campo` typed: the amount is the user's from then on.
    void dto_tecleado(const QString& campo);
    std::optional<CabeceraPrevia> previa_;
    bool en_vivo_ = false, propio_ = false, cabecera_cancelada_ = false, descartando_ = false;
    void restaure_cabecera();
    // `calcula` (the totals) run: when it fails, the header's values, the subtotal and the
    // net are put back as they stood before it, and the failure goes on. So the footer
    // never shows a step of totals that could not be worked out, and a line refused while
    // typed keeps the totals of what it held before.
    void totales_o_nada(const std::function<void()>& calcula);
    void ponga_cabecera(const std::vector<fb::Value>& v);   // rules held; only while in edit
    // A row's values, and those values put back into the row in edit (rules held; only
    // the fields that differ, calculated and lookup fields left alone).
    static std::vector<fb::Value> valores(const ds::ClientDataset& d);
    static void ponga_valores(ds::ClientDataset& d, const std::vector<fb::Value>& v);
    std::optional<std::vector<Decimal>> sumas_al_editar_;
    std::vector<Decimal> sumas_lineas() const;
    QWidget* caja_proveedor_ = nullptr;
    QWidget *panel_ = nullptr, *primero_panel_ = nullptr;
    QPushButton* continuar_panel_ = nullptr;
    bool siempre_primero_ = false;
};
