#pragma once
// The common layer of the purchase document searches (invoices, orders, deliveries,
// returns, quotations) on TMarcoBusqueda:
//   - the search panel: "Texto a buscar:", "Buscar por " with one option per searchable
//     column, "Buscar e&n cualquier posición" (not ticked), "&Buscar", "Habilitar filtros"
//     (the grid's filter row); Shift+F12 puts the focus in the text;
//   - the statement: the window's base query (a :SUCURSAL parameter gets the user's branch,
//     0 for none) wrapped as a derived table; the text bound and compared upper-cased with
//     the chosen column from the typed value on, or anywhere in it; a date column compares
//     a typed date as a date;
//   - three orderings composed only from the window's own column names: on activation the
//     date descending; on "&Buscar" the search column descending, then the date; on a
//     title click that column, descending for dates and the number, ascending otherwise;
//   - every activation searches again in date order and returns to the document that was
//     current;
//   - the reason panel of annulments (GENERAL / GENERAL "ESTABLECER CONTROL DEL PORQUE SE
//     ANULAN LOS DOCUMENTOS" = "SI"): "Indique la razon por la cual está anulando este
//     documento :", a box of at most 255 characters where Enter breaks no line, and
//     "F5:Continuar" (F5 only while it shows); Esc hides it when it shows, else closes;
//   - the refusal of a missing right, which closes the search;
//   - hand-offs of the current document to the crossings, payments and notes windows.

#include "purchasing/acciones_busqueda.h"
#include "purchasing/anulacion.h"
#include "purchasing/panel_razon.h"
#include "shell/marcos.h"

#include <QFrame>
#include <QPlainTextEdit>

class TMarcoBuscaCompra : public TMarcoBusqueda {
    Q_OBJECT
public:
    TMarcoBuscaCompra(QWidget* parent, const QString& nombre, const QString& titulo, int tipo);

    const int tipo;   // document type
    // Columns of the result, set by the window before lista().
    QString campo_id, campo_numero, campo_fecha, campo_anulado;

    // The search panel; `opciones` name the searchable columns.
    void panel_busqueda(std::initializer_list<OpcionBusqueda> opciones, int marcada);
    // The result over `base` with its export file name; the window adds the columns.
    kit::Grid* lista(const QString& base, const QString& archivo);
    // The reason panel over the list (after lista()).
    void panel_razon();

    BarraBusqueda barra;
    QCheckBox* CBFiltros = nullptr;        // "Habilitar filtros"
    QFrame* PRazon = nullptr;              // the reason panel
    QPlainTextEdit* MRazon = nullptr;
    QPushButton* BContinuar = nullptr;     // "F5:Continuar"

    enum class Orden { Activacion, Buscar, Titulo };
    // Searches in that order (`titulo`: the grid column clicked, `descendente` ignored for
    // dates and the number, which go descending).
    void busque_en(Orden orden, const QString& titulo = {});
    // What activation does: searches in date order and returns to the current document.
    void reactive();

    int id_actual() const;
    anulacion::Documento documento() const;
    // False after showing "Acceso no permitido. …" and closing the window.
    bool permitido(const QString& modulo, int opcion);
    // The outcome of an approval or discharge: the refusal and closing for SinAcceso;
    // true when something was done.
    bool hecho(acciones_busqueda::Resultado r);
    // F3 by the annulment protocol of `clase` (right checked by the caller): at once, or
    // through the reason panel when the reason setting is "SI"; the list searched again.
    void anule(const anulacion::Clase& clase);
    // F5 of the reason panel.
    void continue_razon();
    // Writes the type and the current id into Tfdm.tipo_documento / id_documento and opens
    // `clase` (nothing without a current document).
    void abra_documento(const QString& clase);

    static inline const QString& kRazon = PanelRazon::kRazon;

protected:
    // Enter in the search text searches in the "&Buscar" order.
    bool keyPreview(QKeyEvent* e) override;

private:
    QString sentencia() const;
    void cierre_razon();
    QString base_;
    Orden orden_ = Orden::Activacion;
    QString titulo_;
    bool titulo_baja_ = false;
    anulacion::Clase clase_;   // of the annulment waiting for its reason
};
