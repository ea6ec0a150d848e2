#pragma once
// "Contabilización": the posting review. A posting procedure that asks for review leaves
// the document's type and id in Tfdm.contabiliza_tipodoc / contabiliza_iddoc (read and
// reset to 0 at creation); the window, shown modally, works on the document's first
// unprocessed provisional posting (CONTABILIZACION with its CONTABILIZACION_DET lines):
// the voucher type, series, number and date are shown, the reference and concept and
// every line may be changed. The lines are one dataset shown in two tabs: "Dec.2649"
// (items below 100000, the local chart) and "NIIF" (from 100000, the NIIF chart; open
// only when CONTABILIDAD / GENERAL "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O
// EQUIVALENCIAS" is "INTERFAZ"); a new line takes the next number of its tab. The lines'
// rules are those of LineasContables.
//
// Keys: F2 saves ("F2: Grabar"), F5 suggests the current line's amount, F9 loads a
// voucher template ("F9:Plantilla"), Esc cancels the local tab's line being edited and
// otherwise closes with kit::Cancelled; closing with changes not saved asks "Desea salir
// del comprobante y perder los movimientos que no ha grabado?".
//
// Saving stores the line being edited (one without an account is dropped), refuses a
// local or NIIF part whose debits and credits differ ("No puede grabar un comprobante
// descuadrado" / "No puede grabar un comprobante NIIF descuadrado", unless CONTABILIDAD /
// GENERAL "PERMITIR COMPROBANTES DESCUADRADOS" is "SI") and one whose sums pass what the
// program can register ("Las sumas del comprobante [NIIF] exceden las cifras que se pueden
// registrar."), each tab keeping its own lines; writes the header with both
// parts in one apply and answers kit::Chosen. A refused apply keeps the window open on
// "Dec.2649" with every change pending. The window writes the provisional posting only:
// the caller then makes the voucher (CONTABILIZA_PENDIENTE), which replaces the
// document's earlier voucher.

#include "shell/marcos.h"

class LineasContables;
class QTabBar;

class Tfcontabiliza : public TMarcoCaptura {
    Q_OBJECT
public:
    explicit Tfcontabiliza(QWidget* parent = nullptr);

    int tipo_documento() const { return tipo_doc_; }
    int id_documento() const { return id_doc_; }
    // The numbers the last new line of each part took (a new line takes one more).
    int item_local() const { return item_local_; }
    int item_niif() const { return item_niif_; }

    ds::ClientDataset* CContabiliza;      // the document's unprocessed postings, by CNTB_ID
    ds::ClientDataset* CContabilizadet;   // lines of the current posting (nested)
    LineasContables* lineas_contables;
    kit::Form* campos;
    QLineEdit* ETipocomp;
    QLineEdit* EPrefijo;
    QLineEdit* ENumero;
    QLineEdit* EFecha;
    QLineEdit* EReferencia;
    QLineEdit* EConcepto;
    QTabBar* TabPartes;                   // "Dec.2649", "NIIF"
    kit::Grid* DBGridEh1;
    QWidget* PInferior;
    QLineEdit* ENomcuenta;                // "Cuenta:"
    QLineEdit* ENomtercero;               // "Tercero:"
    QPushButton* BGrabar;
    QPushButton* BPlantilla;
    QPushButton* BCancelar;

    void guarde();             // F2
    void sugiera_db_cr();      // F5
    void traiga_plantilla();   // F9
    // Whether something was changed and not saved.
    bool pendiente() const;

protected:
    bool event(QEvent* e) override;

private:
    void muestre_parte(int parte);
    bool cuadra();
    void activacion();

    int tipo_doc_ = 0;
    int id_doc_ = 0;
    int item_local_ = 1;
    int item_niif_ = 100001;
    int parte_ = 0;
    bool activada_ = false;
    bool aplicando_ = false;
    bool modificado_ = false;
};
