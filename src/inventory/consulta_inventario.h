#pragma once
// The frame of the inventory document consultations (entries, exits, transfers,
// assemblies, disassemblies, reservations, inventory orders): one saved document shown
// read-only with its nested lines. The window names its kind (ClaseInv) and declares its
// boxes and columns; the frame does the rest:
//   - the settings of the kind, read before the right or, with ajustes_tras_acceso, after
//     it: the consumption tax column (INVENTARIO / DOCUMENTOS "MOSTRAR COLUMNA DE
//     IMPOCONSUMO EN DOCUMENTOS"), the lines' warehouse column ("PERMITIR CAMBIAR BODEGA
//     POR ITEM") and the stock-company copy (INVENTARIO / EXISTENCIAS "REPLICAR MOVIMIENTOS
//     DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", then "… DE COMPROBANTES DE INVENTARIO",
//     the second read only after a "SI");
//   - the right INVENTARIO of the kind (refused: "Acceso no permitido. …", the window
//     closes); the document of the id in the kind's hand-off field, an empty or
//     non-numeric id finding nothing (the kind's message, the window closes); the hand-off
//     field cleared in every case unless the kind keeps it;
//   - "Registro: " + the latest insert audit row (Tfdm.linea_registro);
//   - the warehouse list CBodega: the header's warehouse and each line's shown by name
//     (read again at each activation where the window asks for it);
//   - an annulled document: the red panel with Tfdm.razon_anulacion, no voucher (unless
//     the kind keeps the button) and no "Replicar Inv.";
//   - F2 print (the document's id into the hand-off field, the print window modally by
//     class name), F11 voucher (the button's key, unless the window's button acts by
//     click only: shell/teclas_botones.h), Shift+F6 the line article's additional data,
//     Esc closes;
//   - the voucher: Tfedtmovimien for a user with ("CONTABILIDAD", 31); none: the posting
//     now through TfdmInv's interface and the kind's posting, never for an annulled one;
//   - the copy into the stock company through copia_existencias, with the existing-copy
//     check by reference type, reference id and prefix, and the status-bar reminder.

#include "inventory/fdminv.h"
#include "purchasing/copia_existencias.h"
#include "shell/marcos.h"

#include <QFrame>
#include <QLabel>

struct ClaseInv {
    int tipo = 0;
    const char* entrega = nullptr;         // hand-off field of the id ("TfdmInv.id_entrada")
    bool limpia_entrega = true;            // cleared at the end of the opening
    const char* tabla = nullptr;           // ENTRADAS
    const char* tabla_lineas = nullptr;    // ENTRADAS_DETALLE
    const char* campo_id = nullptr;        // ENTR_ID
    const char* campo_item = nullptr;      // ENDE_ITEM
    const char* prefijo = nullptr;         // "ENTR_" (ANULADO, FECHA, NUMERO follow it)
    const char* prefijo_lineas = nullptr;  // "ENDE_" (DESC follows it)
    int opcion = 0;                        // right ("INVENTARIO", opcion); 0: none
    const char* no_encontrado = nullptr;
    const char* archivo = nullptr;         // file name of the grid's save dialog
    const char* impresion = nullptr;       // print window's class
    // The posting of the kind; nullptr: the window has no voucher.
    int (TfdmInv::*contabilice)(int, int, const QDate&) = nullptr;
    bool contabilidad_anulada = false;     // the voucher button stays enabled when annulled (its voucher only)
    bool registro_modificaciones = false;  // "Registro: " from the latest insert or update row
};

class TMarcoConsultaInv : public TMarco {
    Q_OBJECT
public:
    TMarcoConsultaInv(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseInv& clase);
    ~TMarcoConsultaInv() override;

    const ClaseInv clase;
    int id = 0;
    bool abierta = false;            // the right was granted
    bool copia_permitida = false;    // the copy settings
    ds::ClientDataset* CEncabezado;  // the document
    ds::ClientDataset* CDetalle;     // its lines, nested
    ds::ClientDataset* CBodega;      // the warehouse list
    kit::Form* cabecera;             // header boxes (read-only)
    kit::Form* linea;                // the current line's boxes under the grid (read-only)
    kit::Grid* DBGridEh1 = nullptr;
    QFrame* anulado;
    QLabel* LRazon;
    QLabel* LabAudit;
    QPushButton* BImprimir = nullptr;
    QPushButton* BReplicar = nullptr;
    QPushButton* BContabilidad = nullptr;
    QPushButton* BSalir = nullptr;

    // ---- what the window sets before abra_consulta
    bool ajustes_tras_acceso = false;   // the settings after the right
    bool con_copia = false;             // the copy settings are read
    int col_consumo = -1;               // the grid's consumption tax column
    int col_bodega = -1;                // the grid's line warehouse column
    QString campo_bodega = QStringLiteral("BODE_COD");   // the header's warehouse shown
    QString campo_prefijo = QStringLiteral("PREF_PRE");  // the header's series
    QString campo_fecha;                // the date the voucher posts with ("" = prefix + FECHA)
    bool refresca_bodegas = false;      // each activation reads the warehouse list again
    // F2 runs this in place of the print (a window that saves before printing).
    std::function<void()> accion_f2;

    ds::Field& campo(const char* sufijo) const;   // "FECHA" -> ENTR_FECHA
    ds::Field& de_linea(const char* sufijo) const; // "CANT" -> ENDE_CANT
    bool hallado() const;
    bool anulada() const;
    QString prefijo_doc() const;                  // the series (campo_prefijo)
    // The warehouse's name from the list ("" when unknown).
    QString nombre_bodega(const QString& codigo) const;
    // A read-only box of the window's own (a name, a description).
    QLineEdit* caja(const QString& nombre);

    // The lines' grid under the header, its looked-up warehouse name NOMBODEGA, the
    // "Artículo:" / "Bodega:" boxes of the current line (descripcion: the lines' field;
    // lines without a warehouse have neither the name nor its box).
    kit::Grid* lineas(const QString& descripcion, const QString& etiqueta_desc = QStringLiteral("Artículo:"),
                      bool bodega_linea = true);
    // The bottom bar: "F2: Imprimir", "Replicar Inv." (with_copia), "F11:Contabilidad"
    // (a kind with a posting), "ESC: Salir" and the audit label; keys F2, F11, Shift+F6.
    void botones(const std::function<void()>& replica = {});

    void imprima();          // P1
    void contabilidad();     // V1 to V3
    void adicionales();      // K4
    // Every line put into edit, given `calculo` and posted into the change log.
    void recalcule(const std::function<void()>& calculo);

    // ---- windows whose lines are edited
    // True while the lines grid (or its cell editor) is where the user left the window.
    bool rejilla_tenia_foco() const;
    // The activation hand-off of an article picked in the search or read by the scanner
    // (Tfdm.articulo_elegido) while the lines grid had the focus: the current line put into
    // edit when it has an article, else a new line (nothing new while one is edited), its
    // `campo_codigo` set to the code, the hand-off cleared.
    void tome_articulo(const QString& campo_codigo);

    // ---- the copy
    // A movement into ENTRADAS (salida false) or SALIDAS, journal letter and key.
    static copia_existencias::Movimiento movimiento(bool salida, QChar letra, const QString& clave);
    // The header values `mapa` takes from CEncabezado (copy field, own field; an own field
    // starting with "=" is the literal after it).
    copia_existencias::Valores valores(std::initializer_list<std::pair<const char*, const char*>> mapa) const;
    // One set of values per line, as the lines are held.
    std::vector<copia_existencias::Valores> valores_lineas(std::initializer_list<std::pair<const char*, const char*>> mapa) const;
    // The copy to `d`, unless an entry (an exit with salida) of type `tipo_ref`, this id
    // and the copy's prefix is there: then `aviso` in the status bar (when not empty).
    copia_existencias::Resultado replique(const copia_existencias::Destino& d, copia_existencias::Movimiento m,
                                          bool salida, const QString& aviso);

protected:
    // Ends the constructor: settings, right, document, audit line, warehouse, annulled
    // panel, copy button; `despues` runs last, only when found.
    void abra_consulta(const std::function<void()>& despues = {});

private:
    void lea_ajustes();
    QString* entrega_ = nullptr;
    bool rejilla_foco_ = false;   // where the user left the window
};
