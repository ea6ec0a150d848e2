#pragma once
// The frame of the purchase document consultations (orders, deliveries, invoices, returns,
// quotations): one saved document shown read-only, nothing typed in it ever saved.
//   - opening: the right of the kind (refused: "Acceso no permitido. …" and the window
//     closes); the document of the id in the kind's hand-off field (none: the kind's
//     not-found message and the window closes); the hand-off field cleared at the end only
//     when the kind says so;
//   - "Registro: " + date, time and user of the insert audit row (Tfdm.linea_registro);
//   - an annulled document: the red panel with Tfdm.razon_anulacion;
//   - the header in read-only boxes declared by the window (cabecera), the supplier's name,
//     the warehouse by its name (the list CBodega, read before the document),
//     the lines read-only with their footers, "Suma Mercancía:" = lines' total − their VAT;
//   - the line panel (F5) over the current line's boxes declared by the window;
//   - F12 the notes, Shift+F6 the additional data of the line's article;
//   - the accounting voucher ("F11:Contabilidad", disabled for an annulled document): a
//     voucher editor for a user with ("CONTABILIDAD", 31), else the refusal; no voucher:
//     the document posted now through its interface and its voucher then shown, or why
//     there is none (no interface, the posting's errors); a document annulled since the
//     window opened is refused, not posted;
//   - "Replicar Inv.": the copy into the stock company with the existing-copy check,
//     offered only while INVENTARIO / EXISTENCIAS "REPLICAR MOVIMIENTOS DE INVENTARIO EN
//     COMPAÑIA DE EXISTENCIAS" is "SI" and the document is not annulled.

#include "purchasing/copia_existencias.h"
#include "shell/marcos.h"

#include <QFrame>
#include <QLabel>

struct ClaseConsulta {
    int tipo = 0;
    int opcion = 0;                 // the right ("COMPRAS", opcion)
    const char* entrega;            // hand-off field of the id ("Tfdmfact.id_factura")
    bool limpia_entrega;            // cleared at the end of the creation
    const char* tabla;              // FACTURAS_COMPRA
    const char* campo_id;           // FACO_ID
    const char* tabla_lineas;       // FACTURAS_COMPRAS_DETALLE
    const char* campo_item;         // FCDE_ITEM
    const char* prefijo_campos;     // "FACO_" (ANULADO, NUMERO, FECHA, TOTAL follow it)
    const char* prefijo_lineas;     // "FCDE_" (TOTAL, IVAMONTO, CODBAR, DESC follow it)
    const char* no_encontrado;      // "No se encontró la factura indicada."
    const char* archivo;            // export file name before prefix and number
};

class TMarcoConsulta : public TMarco {
    Q_OBJECT
public:
    TMarcoConsulta(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseConsulta& clase);

    const ClaseConsulta clase;
    int id = 0;
    ds::ClientDataset* CFactura;    // the header
    ds::ClientDataset* CDetalle;    // its lines
    ds::ClientDataset* CBodega;     // the warehouses, for their names
    kit::Form* cabecera;            // the header's boxes (read-only)
    kit::Form* pie;                 // the footer's boxes under the lines (read-only)
    kit::Form* linea;               // the line panel's boxes (read-only)
    QLineEdit* ENombre;             // the supplier's name
    QLineEdit* ESubtotal;           // "Suma Mercancía:"
    kit::Grid* DBGridEh1 = nullptr;
    QFrame* PLinea;                 // line panel (F5)
    QFrame* anulado;                // red annulled panel
    QLabel* LRazon;
    QLabel* LabAudit;               // "Registro: …"
    QPushButton* BReplicar = nullptr;
    QPushButton* BContabilidad = nullptr;   // "F11:Contabilidad"

    // Header field `sufijo` of the kind ("ANULADO" -> FACO_ANULADO).
    ds::Field& campo(const char* sufijo) const;
    bool anulada() const;

    // The lines' grid (the window adds its columns); placed under the header.
    kit::Grid* lineas();
    // "Bodega:" in `f` (the header or the line panel): the warehouse's name from CBodega.
    void bodega(kit::Form* f);
    // "Replicar Inv." in the bar; its action.
    void boton_replica(const std::function<void()>& accion);

    // "F11:Contabilidad" in the bar, bound to F11 when `tecla`; its action.
    void boton_contabilidad(bool tecla);
    // F11: the voucher of the document or its posting now.
    void contabilidad();
    void notas();          // F12
    void adicionales();    // Shift+F6
    void panel_linea();    // F5: shows the line panel, or hides it while it has the focus
    // Hides the line panel when it has the focus (F2 then does only that); true when it did.
    bool cierre_panel();
    // "Neto a pagar:": the total less the four withholdings of the header.
    Decimal neto() const;
    // Sum of the lines' field `sufijo` ("TOTAL" -> FCDE_TOTAL).
    Decimal suma(const char* sufijo) const;
    // The current line's field `sufijo`, "" without lines.
    QString de_linea(const char* sufijo) const;
    // "Replicar Inv.": the document copied as `movimiento` builds it, to the warehouse's
    // replica or the stock company, unless an entry (an exit with `salida`) of this type,
    // id and copy prefix is there already (told only when `avisa`). No target: nothing,
    // silently.
    copia_existencias::Resultado replique(copia_existencias::Movimiento (*movimiento)(int, const QString&), bool avisa,
                                          bool salida = false);

protected:
    // Ends the constructor: rights, the document, audit line, annulled panel, derived
    // boxes; `despues` runs last (the window's own parts).
    void abra_consulta(const std::function<void()>& despues = {});

private:
    QString* entrega_ = nullptr;
};
