#pragma once
// Supplier quotations (document type 25): the capture Tfcoticomp and the consultation
// Tfconscoticomp. A quotation posts nothing and moves no stock; later documents take its
// pending quantities. Both windows stand on TCotizacionCompra, the quotation's header,
// lines, line and footer rules and keys over the purchase capture frame; the consultation
// is the same document opened by id, editable only while COMPRAS / COTIZACIONES
// "PERMITIR MODIFICAR COTIZACIONES PREVIAMENTE REGISTRADAS" is "SI", with its own line and
// amount variants (no "fomento" percentage, no simplified regime, no consumption in the
// footer). The amounts are montos_compra's.

#include "purchasing/captura_compra.h"

#include "platform/core/decimal.h"

#include <QStringList>

class TCotizacionCompra : public TMarcoCompra {
    Q_OBJECT
public:
    // ---- controls
    kit::Navigator* DBNavigator1 = nullptr;
    QComboBox *LoPre = nullptr, *LoBod = nullptr, *LTermentr = nullptr, *LBodega = nullptr;
    QLineEdit *EPrefijo = nullptr;   // the consultation's prefix, read only
    QLineEdit *numero = nullptr, *Fecha = nullptr, *Nit = nullptr, *Edit1 = nullptr, *EValidez = nullptr,
              *Desc = nullptr, *Descorta = nullptr, *DBCodprov = nullptr, *DBCondentrega = nullptr,
              *DBTermpago = nullptr;
    QLineEdit* Subtotal = nullptr;
    QPlainTextEdit* DBObsLinea = nullptr;
    QCheckBox* CBActcosprov = nullptr;
    QLabel* LProyecto = nullptr;
    QWidget* Panel5 = nullptr;   // the line panel (F5)
    QPushButton *SBterc = nullptr, *SpeedButton1 = nullptr, *SpeedButton3 = nullptr, *SpeedButton15 = nullptr,
                *BTermentr = nullptr, *BContinuar = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr;

    // ---- the amount rules
    void calcule_item() override;      // the current line's amounts
    void calcule_totales();   // the footer; does nothing while it runs already

protected:
    TCotizacionCompra(QWidget* parent, const QString& nombre, const QString& titulo, bool consulta);

    // The settings both windows read; the rounding power and (capture) the simplified
    // regime's percentage must be numbers (a conversion error stops the opening).
    void lea_configuracion() override;
    // Whether the supplier `nit` is of the simplified regime.
    void lea_regimen(const QString& nit);
    // The line being edited posted (with an article) or dropped; false when it stays in
    // edit (refused).
    bool cierre_linea();
    void cierre() override;
    // The short description of `articulo` ("" none) into its box, which only the setting
    // that shows it fills.
    void muestre_descorta(const QString& articulo) override;

    const bool consulta_;
    struct Config {
        bool descorta = false, proyecto = false, actcosprov_no = false, bodega_item = false, dto_items = false,
             fecha_fija = false;
        int k = 0;
        Decimal factor_simplificado;
    } cfg_;
    bool calculando_ = false;   // calcule_totales is running
    bool simplificado_ = false; // the supplier is of the simplified regime

private:
    void defina_datos() override;
    void disene() override;
    void asigne_reglas() override;
    void nueva_linea(ds::ClientDataset& d) override;

    void proveedor_cambiado(ds::Field& f);

    void codigo_cambiado(ds::Field& f) override;
    void articulo_cambiado(ds::Field& f) override;
    void unidad_cambiada(ds::Field& f) override;
    void cantidad_cambiada(ds::Field& f) override;
    void antes_de_grabar_linea(ds::ClientDataset& d) override;
    void revalide_linea() override;
};

class Tfcoticomp : public TCotizacionCompra {
    Q_OBJECT
public:
    explicit Tfcoticomp(QWidget* parent = nullptr);

    static inline const QString kRecuperar = pregunta_recuperar("cotización");
    static inline const QString kSinLineas = QStringLiteral("Debe indicar los artículos cotizados.");

private:
    void nueva_cotizacion(ds::ClientDataset& d);
    bool prepare_grabacion() override;
    void tras_grabar(const std::function<void()>& nuevo) override;
};

class Tfconscoticomp : public TCotizacionCompra {
    Q_OBJECT
public:
    explicit Tfconscoticomp(QWidget* parent = nullptr);

    static inline const QString kNoEncontrada = QStringLiteral("No se encontró la cotización indicada.");

    QPushButton *SpeedButton5 = nullptr, *SBNotasdoc = nullptr;
    QWidget* anulado = nullptr;
    QLabel* Label40 = nullptr;
    bool modificable() const { return modificable_; }

private:
    void ponga_en_edicion();
    void imprima();
    void notas();
    void grabe_o_imprima();
    bool modificable_ = false;
};
