#pragma once
// "Definición de formatos documentos": the two windows that edit one print format with its
// data items ("Datos a imprimir") and layout elements ("Textos, Lineas y cuadros "), saved
// in one apply. TDefformato holds what both show: the header fields, the two grids with
// their navigators, the defaults of new rows from two counters (the highest DAFO_ITEM and
// FOLI_ITEM), the picture panel of "G" elements and the printer and font lists (the
// installed printers and font families). A refused save keeps the window open with every
// change pending.
//
// Tfnvoformato: a new format of a purchasing type ("Documento:") and one of its prefixes
// ("Prefijo:"); a prefix that already has a format is refused, a type without prefixes
// closes the window. Its buttons have no keys.
// Tfmodformato: the format of Tfdm.formato_tipo and Tfdm.formato_prefijo ("Formato no
// encontrado." and closes when there is none), with filter rows, sorting by titles and
// movable columns in the grids, F2 and Esc, "F5: Mover" (saves, then the move tool
// TFmoverforma on the same format) and "F8: Vista previa" (saves, then the print window of
// the type on the newest document of the prefix).
//
// The columns DAFO_CORTARPALABRAS, DAFO_JUSTIFICA, DAFO_PAGINA, FOLI_REPITE and FOLI_PAGINA
// are neither shown nor set (new rows get page 1 from the column default).

#include "shell/marcos.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class TPanelImagen;

class TDefformato : public TMarcoMaestro {
    Q_OBJECT
public:
    ds::ClientDataset* CTipodoc;       // the purchasing document types
    ds::ClientDataset* CFormato;       // FORMATOS, with nested
    ds::ClientDataset* CFormadatos;    //   FORMATO_DATOS, by DAFO_DATO
    ds::ClientDataset* CFormalineas;   //   FORMATO_LINEAS, by FOLI_CADENA and FOLI_POSY
    ds::ClientDataset* CTiposlinea;    // in memory: the kinds of element with their names

    kit::Form* campos;
    QComboBox* CBImpresora;   // "Impresora:"
    QComboBox* CBFuente;      // "Tipo de letra:"
    QCheckBox* CBPaginas;     // "Permitir varias páginas"
    kit::Grid* DBGridEh1;     // data items
    kit::Grid* DBGridEh2;     // layout elements
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    TPanelImagen* PGrafico;   // "Gráfico"
    QPushButton* BContinuar;  // hides it
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // Numbers of the last data item and layout element (the next new row takes one more).
    int ultimo_dato = 0;
    int ultima_linea = 0;

    static QStringList impresoras();   // names of the installed printers
    static QStringList fuentes();      // installed font families
    // True, after "Ya existe un formato para ese documento. Use la opción de modificar.",
    // when the type's prefix already has a format (a new one or a copy would clash).
    static bool formato_existe(QWidget* dueno, const fb::Value& tipo, const fb::Value& prefijo);

    // Double click on an element: a picture ("G") shows its panel.
    bool DBGridEh2DblClick();

protected:
    // `teclas`: F2 saves.
    TDefformato(QWidget* parent, const QString& nombre, bool teclas);
    // Where a window puts its document line, above the header fields.
    QHBoxLayout* documento() const { return documento_; }
    // The grids with their titles and navigators; `extra` goes next to each navigator.
    void rejillas(QWidget* extra1 = nullptr, QWidget* extra2 = nullptr);
    // The rows' order (once the format is open): items by name, elements by text and y.
    void ordene();
    // The bar's last button, "Esc: Cancelar" (closing discards).
    void cancelar();

private:
    void nuevo_dato(ds::ClientDataset& d);
    void nueva_linea(ds::ClientDataset& d);
    QHBoxLayout* documento_;
};

class Tfnvoformato : public TDefformato {
    Q_OBJECT
public:
    explicit Tfnvoformato(QWidget* parent = nullptr);

    ds::ClientDataset* CPrefijos;   // prefixes of the chosen type
    QComboBox* CBDocumento;         // "Documento:"
    QComboBox* CBPrefijo;           // "Prefijo:"

private:
    void elija_tipo();
    void revise_prefijo(ds::Field& prefijo);
};

class Tfmodformato : public TDefformato {
    Q_OBJECT
public:
    explicit Tfmodformato(QWidget* parent = nullptr);

    QLineEdit* EDocumento;   // the type's long name, read-only
    QLineEdit* EPrefijo;     // read-only
    QCheckBox* CBFiltrar1;   // "Filtrar": the filter row of each grid
    QCheckBox* CBFiltrar2;
    QPushButton* BMover;     // "F5: Mover"
    QPushButton* BVista;     // "F8: Vista previa"

    void mueva();
    void vista_previa();

private:
    // Applies without closing; false when the save was refused.
    bool grabe_y_siga();
    int tipo_ = 0;
    QString prefijo_;
};
