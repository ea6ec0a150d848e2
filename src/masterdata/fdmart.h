#pragma once
// Article data module: the services every window with article lines calls while a line
// is typed (validation of a code or barcode, units and factors, VAT, lots, stock checks,
// weight and volume), the datasets other windows stand on (warehouses, families, brands,
// stands, free queries) and the hand-off fields between article windows. Created once
// at start (global `fdmArt`); every dataset runs on the main data module's company
// connection except the two on `Compania2`.
//
// The services run their statements with bound values, read the first row (or every
// row for lists) and close the dataset again. A code, unit or warehouse that matches
// nothing never raises: lookups answer "", 0, 1 (factors) or false. Database errors
// propagate to the caller's error handling.
//
// Money in the cost and price services is Decimal (four decimals); every product and
// quotient is rounded to four decimals, halves to the even neighbour, before it is used
// further. Price rounding codes: 5 rounds to the nearest multiple of 50; any other d to
// the nearest multiple of 10^d (0 units, 2 hundreds, -2 cents), halves to even.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

// nullptr before the module is created.
class TfdmArt;
extern TfdmArt* fdmArt;

class TfdmArt : public QObject {
    Q_OBJECT
public:
    explicit TfdmArt(QObject* parent = nullptr);
    ~TfdmArt() override;

    // ---- hand-off fields between windows
    QString busqueda_articulo;   // initial search text of the article search
    QString lista_precios;       // price list code of the search's price column ("" = list 0)
    QString bodega_consulta;     // warehouse handed to the stock and movement windows
    QString lote_consulta;       // lot handed to the movement-per-lot and sample windows
    QString vence_lote;          // that lot's expiry date, as text
    QString tercero_consulta;    // tax id handed to the movement-per-third-party window
    QString articulo_ventas;     // article of the annual sales window
    bool rotulos_documento = false;    // label print: the document's articles (true) or a range
    bool articulo_modificado = false;  // set by the article detail windows after a save

    // ---- connections
    fb::Database Compania2;   // the stock company, for stock queries

    // ---- datasets of the services below (statements with bound parameters)
    ds::ClientDataset* CValarticulo = nullptr;     // VALIDE_ARTICULO(:CODIGO)
    ds::ClientDataset* CValarticulov = nullptr;    // VALIDE_ARTICULOV(:CODIGO)
    ds::ClientDataset* CArticulo = nullptr;        // free statements over ARTICULO, TARIFA_IVA
    ds::ClientDataset* CArticuloUnidad = nullptr;  // UNIDADES(:ARTI)
    ds::ClientDataset* CFactor = nullptr;          // FACTOR_UNIDAD_CANT(:ARTI, :UNIDAD)
    ds::ClientDataset* CLotes = nullptr;           // LISTA_LOTES(:ARTI, :BOD, :CANT)
    ds::ClientDataset* CSeleclote = nullptr;       // SELECCIONE_LOTE(:ARTI, :BOD, :CANT)
    ds::ClientDataset* CMaxlote = nullptr;         // FECHAS_ANTERIORES_LOTE(:ARTI, :BOD)
    ds::ClientDataset* CValexistencia = nullptr;   // EXISTENCIA_RESERVADO_BOD(:ARTI, :FECHA, :UNIDAD, :BOD)
    ds::ClientDataset* CMinimo = nullptr;          // MINIMO_ARTICULO(:ARTI, :FECHA, :BOD)
    ds::ClientDataset* CMovarti = nullptr;         // free statements over ARTICULO, MOVIMIENTO_ARTICULO
    ds::ClientDataset* CAlerta = nullptr;          // alerts of an article valid at a date
    ds::ClientDataset* CStand = nullptr;           // stand of an article in a warehouse
    ds::ClientDataset* CRef = nullptr;             // first barcode or short description
    ds::ClientDataset* QBodlote = nullptr;         // BODE_LOTES of a warehouse
    ds::ClientDataset* CValbodgrp = nullptr;       // article's group admitted by a warehouse
    ds::ClientDataset* CPesoart = nullptr;         // weight and dimensions of an article
    ds::ClientDataset* CSaldolote = nullptr;       // SALDO_LOTE(:ARTI, :BOD, :LOTE)
    ds::ClientDataset* CMaximo = nullptr;          // MAXIMO_ARTICULO(:ARTI, :FECHA, :BOD, :CANT)

    // ---- datasets other windows stand on
    ds::ClientDataset* QBodega = nullptr;          // SELECT * FROM BODEGA
    ds::ClientDataset* TBodega = nullptr;          // warehouses by name, with two nested details:
    ds::ClientDataset* TBodegasusuario = nullptr;  //   the users allowed in the warehouse
    ds::ClientDataset* TBodegasfamilia = nullptr;  //   the groups it admits
    ds::ClientDataset* TFamilia = nullptr;         // families, with nested
    ds::ClientDataset* TGrupos = nullptr;          //   groups, with nested
    ds::ClientDataset* TSubgrupo = nullptr;        //   subgroups
    ds::ClientDataset* TMarcas = nullptr;          // brands by name, with nested
    ds::ClientDataset* TSubmarca = nullptr;        //   sub-brands
    ds::ClientDataset* TStands = nullptr;          // STANDS of (:ARTI, :BOD), written back
    ds::ClientDataset* QArtactivos = nullptr;      // code and description of the active articles
    ds::ClientDataset* QArticulos = nullptr;       // select * from articulo (text replaceable)
    // Queries without fixed text: the caller sets the statement and its parameters.
    ds::ClientDataset* QRepArticulos = nullptr;
    ds::ClientDataset* QExistencias = nullptr;
    ds::ClientDataset* QExistencia2 = nullptr;     // on Compania2
    ds::ClientDataset* Query2 = nullptr;           // on Compania2
    ds::ClientDataset* QLotesaldo = nullptr;
    ds::ClientDataset* QSaldoter = nullptr;
    ds::ClientDataset* QLotes = nullptr;
    ds::ClientDataset* QMovarti = nullptr;
    ds::ClientDataset* QMovlotes = nullptr;
    ds::ClientDataset* QReservart = nullptr;
    ds::ClientDataset* QHistcosto = nullptr;
    ds::ClientDataset* Qmovimes = nullptr;
    ds::StoredProc* SIdReplicart = nullptr;        // CAMBIE_ID_REPLICART -> ID
    ds::ClientDataset* TArticuloPrecios = nullptr; // the prices of an article (:ARTI_COD), written back
    ds::ClientDataset* TListprecios = nullptr;     // LISTA_PRECIOS by code, written back
    // The article search's statement: CONSULTA_ARTICULOS_VTAS with its eleven arguments
    // bound by name (:FECHA, :INACTIVOS, :MODULO, :LISTA, :PALABRA1, :CUALQUIERA, :OPCION,
    // :PALABRA2 ... :PALABRA5); the search window reads its rows through a dataset of its own.
    ds::ClientDataset* QBuscarti = nullptr;

    // ---- datasets of the cost and price services
    ds::ClientDataset* CUltcosto = nullptr;        // ULTIMO_COSTO(:ARTI, :FECHA, :UNIDAD)
    ds::ClientDataset* CCostoprom = nullptr;       // COSTO_PROMEDIO_UNIDAD(:ARTI, :FECHA, :UNIDAD)
    ds::ClientDataset* CPrecioart = nullptr;       // free statements over the price tables
    ds::ClientDataset* CFactorpre = nullptr;       // FACTOR_UNIDAD_PRE(:ARTI, :UNIDAD)
    ds::ClientDataset* CUltimoc = nullptr;         // VAT %, consumption tax and base price
    ds::ClientDataset* CListapre = nullptr;        // LISTAS_ARTICULO(...) by list code

    // ---- validation
    // Validates a code or barcode typed on a line. Empty: false, nothing changes. Not
    // found: the box "Código no encontrado", false, nothing changes. Found: the article's
    // code goes to `articulo`, its alert of today is shown, `descripcion` and `unidad`
    // receive the article's (or barcode's) description and unit only when empty. True
    // when the article keeps stock by lots.
    bool valide_articulo(const QString& codigo, ds::Field& articulo, ds::Field& descripcion, ds::Field& unidad);
    // The same through the procedure VALIDE_ARTICULOV.
    bool valide_articulov(const QString& codigo, ds::Field& articulo, ds::Field& descripcion, ds::Field& unidad);
    // True when the code or barcode names an article; false for "" without a message.
    bool existe_articulo(const QString& codigo);

    // ---- article columns
    QString estado_articulo(const QString& codigo);      // ESAR_COD; "A" for "", "" when unknown
    bool descvar_articulo(const QString& codigo);        // ARTI_DESVAR = "S"; true for ""
    QString desc_articulo(const QString& codigo);        // ARTI_DES
    QString descorta_articulo(const QString& codigo);    // ARTI_DESCORTA
    // VAT % of the article's rate and its consumption tax per base unit; both 0 when
    // there is no such article (or rate).
    void imptos_articulo(const QString& codigo, ds::Field& iva, ds::Field& consumo);
    // As imptos_articulo, but both 0 when the article's family and the document's series
    // (type, prefix) both carry the "DEC1818" exemption.
    void imptos_articulov(const QString& codigo, ds::Field& iva, const QString& prefijo, int tipo,
                          ds::Field& consumo);
    // VAT %, consumption tax and import tariff % (ARTI_PORCARAN); 0 when unknown.
    void imptos_articuloimp(const QString& codigo, ds::Field& iva, ds::Field& consumo, ds::Field& arancel);
    // ARTI_DTOMAX, the maximum discount %; 100 when empty, 0 or unknown.
    Decimal descuento_articulo(const QString& codigo);
    // The reference shown for an article on lines: its short description when the setting
    // asks for it, else its lowest barcode; "" when none.
    QString barras_articulo(const QString& codigo);
    bool tiene_movimiento(const QString& codigo);        // a row in the stock ledger

    // ---- units
    // The article's units (base unit first, then active presentations), in `lista`.
    void lista_unidades(const QString& codigo, QStringList& lista);
    // Keeps a unit the article has (exact text), else puts the article's first unit.
    // Nothing for an empty code or unit, or an article without units (unknown).
    void valide_unidad(const QString& codigo, ds::Field& unidad);
    // Base units in one `unidad`; 1 for an empty argument (no statement) or no factor.
    Decimal factor_unidad(const QString& codigo, const QString& unidad);

    // ---- warehouses, lots and stock
    // The lots of the article in the warehouse that hold `cantidad` base units, in `lista`.
    void lista_lotes(const QString& codigo, const QString& bodega, Decimal cantidad, QStringList& lista);
    // Chooses the lot of an exit of `cantidad` (in `unidad`): the earliest-expiring lot that
    // covers it; else, after a status-bar warning, the earliest-expiring lot with any
    // balance, lowering `cantidad` to that balance; else a box, lot "" and `cantidad` 0.
    void seleccione_lote(const QString& codigo, const QString& bodega, ds::Field& cantidad, const QString& unidad,
                         QString& lote);
    Decimal saldo_lote(const QString& codigo, const QString& bodega, const QString& lote);   // 0 for "" code or lot
    bool bodega_lote(const QString& bodega);                                 // BODE_LOTES = "S"
    bool grupo_bodega(const QString& codigo, const QString& bodega);         // the warehouse admits its group
    QString stand_articulo(const QString& codigo, const QString& bodega);    // STAND_COD; "" when none
    // True when `cantidad` (in `unidad`) may leave the warehouse at `fecha`, by the stock
    // policies of INVENTARIO / EXISTENCIAS; warnings and boxes as they decide.
    bool existencia_insuficiente(const QString& codigo, const QString& bodega, const QDate& fecha,
                                 Decimal cantidad, const QString& unidad, bool reservas);
    // A box when the stock plus `cantidad` (base units) goes over the article's maximum.
    void maximo_articulo(const QString& codigo, const QString& bodega, Decimal cantidad, const QDate& fecha);
    // Shows the article's first alert valid at `fecha` as a reminder in the status bar.
    void mostrar_alerta_articulo(const QString& codigo, const QDate& fecha);

    // ---- weight and volume of a line
    // peso := ARTI_PESO (g) x quantity in base units / 1000 (kg); volumen := width x
    // length x height (cm) x quantity in base units / 1000 (litres); 0 where a figure is
    // missing or the article is unknown.
    void peso_y_volumen(const QString& codigo, const QString& unidad, Decimal cantidad, ds::Field& peso,
                        ds::Field& volumen);

    // ---- costs and prices
    // Last purchase cost and average cost of one `unidad` at `fecha`; 0 when the code or
    // the unit is empty (no statement runs).
    Decimal ultimo_costo(const QString& codigo, const QString& unidad, const QDate& fecha);
    Decimal costo_promedio(const QString& codigo, const QString& unidad, const QDate& fecha);
    // Sale price of one `unidad` in `lista` for `cantidad` of that unit sold at the point
    // of sale `punto_venta`, converted by `tasa` (1 or 0: none):
    // - with FACTURACION / DOCUMENTOS "TRAER PRECIO MINIMO SEGUN CANTIDAD" "SI" (unless the
    //   list is the one of "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD"), the
    //   lowest price, consumption tax and rounding code over the article's prices in the
    //   lists open to the user's branch (its own and 0; without a branch the point of
    //   sale's and 0) whose least quantity is between 0.01 and the quantity in base units;
    // - else, or when none fits, the article's price in `lista` (none: 0, nothing written).
    // The price is divided by the rate, then rounded by its code after taking the unit's
    // price factor (code 5: redondeo_a_cincuenta with that factor). `consumo` receives the
    // row's consumption tax when it has one (divided by the rate); from the list's row
    // without one, the article's ARTI_CONSUMO. 0 and no statement for an empty code or unit.
    Decimal precio_articulo(const QString& codigo, const QString& unidad, int lista, ds::Field& consumo,
                            Decimal cantidad, int punto_venta, Decimal tasa);
    // Point-of-sale price: the list becomes the first (by code) whose weekday is today's
    // and whose hours hold the current time (restricted to the user's branch and 0 when
    // the user has one); quantity pricing as precio_articulo (no fixed-list exception,
    // only lists valid today); the row's discounts PRAR_DTO1 then PRAR_DTO2 come off the
    // price before the factor and the rounding; no exchange rate.
    Decimal precio_articulo_pos(const QString& codigo, const QString& unidad, int punto_venta, Decimal cantidad,
                                ds::Field& consumo, int lista);
    // Minimum sale price from the base price: ARTI_PRECIO x the unit's quantity factor,
    // divided by the rate, with "S" plus VAT (and, by FACTURACION / ARTICULOS "IMPOCONSUMO
    // INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", plus the consumption tax of the
    // unit), rounded by the code of "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS".
    Decimal precio_minimo(const QString& codigo, const QString& unidad, Decimal tasa, const QString& con_iva);
    // As precio_minimo, with VAT 0 when the article's family and the document's series
    // (type, prefix) both carry the "DEC1818" exemption.
    Decimal precio_minimov(const QString& codigo, const QString& unidad, const QString& prefijo, int tipo,
                           Decimal tasa, const QString& con_iva);
    // The price (times the factor when it is not 0) to the nearest multiple of 50, halves
    // to the even hundred of its double (1025 -> 1000, 1075 -> 1100).
    static Decimal redondeo_a_cincuenta(Decimal precio, Decimal factor);
    // The price rounded by a rounding code (5: multiple of 50; d: multiple of 10^d).
    static Decimal redondeo_precio(Decimal precio, int codigo);
    // A sales line's unit cost (the average cost, plus VAT when `iva_incluido` is "S") into
    // `costo`, and (net unit price - cost) x quantity into `utilidad`.
    void utilidad_doc(const QString& codigo, const QString& unidad, const QString& iva_incluido, ds::Field& utilidad,
                      ds::Field& costo, Decimal neto, Decimal cantidad, const QDate& fecha);
    // Fills `lista` with the names of the price lists that apply to the article at `fecha`
    // and now (LISTAS_ARTICULO with `bandera` and the user's branch), by list code; answers
    // the first list's code, 0 when there is none.
    int lista_listas(const QString& codigo, const QString& bandera, QStringList& lista, const QDate& fecha);

    // ---- the prices window
    // Opens the prices window (Tfpreciosart) of `articulo` for the article and purchase
    // windows: without an article "Debe indicar antes el artículo."; with the right
    // (Tfdm.modulo, 3) it opens; without it, read-only when FACTURACION / ARTICULOS
    // "PERMITIR ENTRAR A LA OPCION DE PRECIOS EN MODO DE SOLO LECTURA A USUARIOS SIN ACCESO"
    // is "SI", else kSinAccesoPrecios and nothing opens. True when it opened.
    bool abra_precios(const QString& articulo, QWidget* dueno = nullptr);
    static inline const QString kSinArticuloPrecios = QStringLiteral("Debe indicar antes el artículo.");
    static inline const QString kSinAccesoPrecios =
        QStringLiteral("Acceso no permitido. Contacte al administrador del sistema.");

    // ---- hand-off to the article search
    // An article code cell whose text starts with "?" asks for the article search: the
    // rest of the text, when there is any, becomes the search's text (kept for later
    // openings; "?" alone keeps the last one) and the search opens to pick. True when the
    // text asked for it; any other text is the caller's to validate.
    bool pida_articulo(const QString& texto);
    // Opens the article search (TFBuscarti) to pick, as a child window; positioned on
    // `articulo` when one is given and no search text is kept. The choice comes back in
    // Tfdm.articulo_elegido at the opener's next activation.
    void abra_busqueda_articulo(const QString& articulo = {});

    // The automatic code proposed for a new article in `modo` ("SI", "FAMILIA", "GRUPO",
    // "SUBGRUPO", "MARCA", "GRUPO-MARCA"; "" for any other mode or a missing key of the
    // mode's scope): the highest code of the scope (codes starting with "." never count)
    // with its counter (its last `ancho` characters; the whole code in "SI", padded to 6)
    // plus one. A counter that is not a number shows kCodigoAlfanumerico and counts as 0.
    QString codigo_automatico(const QString& modo, int ancho, const QString& familia, const QString& grupo,
                              const QString& subgrupo, const QString& marca);
    static inline const QString kCodigoAlfanumerico =
        QStringLiteral("No se puede usar la opción de codificación automática por usar códigos alfanuméricos");

private:
    bool valide(ds::ClientDataset& d, const QString& codigo, ds::Field& articulo, ds::Field& descripcion,
                ds::Field& unidad);
    QStringList unidades(const QString& codigo);
    // The price factor of a unit; false when the article has no such unit.
    bool factor_precio(const QString& codigo, const QString& unidad, Decimal& factor);
    // precio_articulo and precio_articulo_pos.
    Decimal precio(const QString& codigo, const QString& unidad, int lista, ds::Field& consumo, Decimal cantidad,
                   int punto_venta, Decimal tasa, bool punto);
    Decimal minimo(const QString& codigo, const QString& unidad, Decimal tasa, const QString& con_iva, bool sin_iva);

private:
    Instancia<TfdmArt> instancia_{this, fdmArt};
};

