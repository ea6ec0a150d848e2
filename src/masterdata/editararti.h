#pragma once
// TFEditararti, "Consultar/Modificar artículo": one article at a time, always in edit.
//
// An article comes through the code box (a code or a barcode, VALIDE_ARTICULO; unknown:
// "Código " + text + " no encontrado" and the current article stays), at creation and on
// activation from Tfdm.articulo_elegido (read and cleared, so a scanned code loads once).
// Another article drops the changes of the one shown that were not saved. Entering edit
// shows "Registro: " + the latest insert or change audit row, enables "Existencias" only
// for an article without movements and checks "Bono de pago" by the value.
//
// F2 saves with the right (module, 0) (refused: kSinAcceso and the changes dropped); a
// clean save clears TfdmArt.articulo_modificado and replicates the changed article (kind
// "A") when replication is immediate; a refused apply keeps the typed values pending.
// F4 / F5 save, then move to the previous / next article by code when Tfdm.orden_articulos
// is "ARTI_COD" (ignoring case), else by description (a beep at the end); Ctrl+F shows the
// quick search by description, whose Enter saves as F2 does and moves. Nothing moves while
// changes are pending after a refused save.
//
// While a detail window's saved change waits for F2 (TfdmArt.articulo_modificado) and
// replication is immediate, loading another article or closing is refused with
// kNoReplicado; on activation the article is read again keeping what was typed. Closing
// with changes pending asks kSalir; Esc first drops edits not yet posted while posted ones
// wait, else closes.
//
// Guards (silent while the window loads or saves): "Inactivo" with stock becomes "N"
// after kInactivo; another VAT rate on an article with movements warns kIvaMovimientos;
// another family clears group and subgroup, another group the subgroup, both warning
// kClasificacionMovimientos on an article with movements; another brand clears the
// sub-brand.

#include "masterdata/ficha_articulo.h"

class TFEditararti : public TMarcoArticulo {
    Q_OBJECT
public:
    explicit TFEditararti(QWidget* parent = nullptr);

    static inline const QString kNoReplicado = QStringLiteral(
        "No se han replicado los cambios del artículo. Use el botón grabar antes de editar un nuevo artículo.");
    static inline const QString kSalir = QStringLiteral("Si sale ahora perderá los datos no grabados, continuar?");
    static inline const QString kInactivo = QStringLiteral(
        "No se puede inactivar un artículo con existencias. Se dejara en No Vender. Haga la salida de la existencia "
        "para inactivarlo.");
    static inline const QString kIvaMovimientos = QStringLiteral(
        "Advertencia. El artículo ya tiene movimientos. Los documentos previos no se actualizarán con este cambio.");
    static inline const QString kClasificacionMovimientos = QStringLiteral(
        "Advertencia. El artículo ya tiene movimientos. La contabilización no se actualizará automáticamente ni se "
        "afectarán los documentos previamente contabilizados.");

    const QString modulo;            // the module rights are checked under
    ds::ClientDataset* CSig;         // previous, next and quick search
    QLabel* LRegistro;               // "Ult.modificación:", then "Registro: " + the last change
    QGroupBox* PBusqueda;            // "Búsqueda rápida por descripción "
    QLineEdit* EBusqueda;
    QPushButton *BGrabar, *BAnterior, *BSiguiente, *BUnidades, *BBarras, *BExistencia, *BPrecios, *BAdicional,
        *BContabil, *BEnsamble, *BReplica, *BEquivale, *BRecordar, *BDocumento, *BSalir;

    void cargue(const QString& texto);   // the code box
    bool grabe();                        // F2; false when the changes stay pending
    void mueva(bool siguiente);          // F5 / F4
    void busque_rapido();                // Enter in the quick search
    void replique_articulo();            // Alt+F8
    void escape();                       // Esc
    bool pendiente() const;              // changes posted and not applied

protected:
    bool keyPreview(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    bool hay_articulo() const;
    void abra_articulo(const QString& codigo);
    void edite();
    void relea();
    bool puede_dejar();
    void detalle(const char* clase, bool contabilidad = false);
    void FormActivate();
    void reglas();

    QString familia_, grupo_, tarifa_;   // as loaded (or on entering their lists)
    bool listo_ = false;                               // not while loading or saving
};
