#pragma once
// Window frames: a window declares its datasets, fields, columns and its own rules; the
// frame owns the program's conventions for saving, closing, keys, errors and hand-offs.
//
//   class Tfmonedas : public TMarcoMaestro {
//       Tfmonedas(QWidget* p = nullptr) : TMarcoMaestro(p, "Fmonedas", "Monedas") {
//           maestro = datos("CMonedas", "SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD");
//           auto* g = rejilla(maestro, "DBGridEh1", "Monedas");
//           g->addColumn("TIMO_COD", "Código", 60);
//           boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
//           abra({458, 282});
//       }
//   };
//
// TMarco (every frame):
// - datos / rejilla / formulario / navegador / boton build the parts, named as the program
//   names its components; cuerpo() holds the window's controls above the button bar;
// - abra() ends construction: the common dataset configuration (packets, wait message,
//   error sink, grid search time-out), the datasets opened, the placement; a failure is
//   reported by the error sink and the window closes once control returns to the loop;
// - acciones(): the body of an event handler; any error reaches the error sink
//   (Tfdm::ENoManejada), ds::Abort silently.
// TMarcoMaestro: F2 saves the tree of `maestro` in one apply and closes (or runs
//   despues_de_grabar); a refused apply keeps the window open with every change pending;
//   closing discards what was not saved; F5/F3 add and delete rows when bound.
// TMarcoBusqueda: criteria bound to the parameters of the search statement (a window whose
//   statement depends on its options composes it in antes_de_buscar), a result grid, pick
//   mode (writes the hand-off field, answers kit::Chosen and closes) and consult mode
//   (writes the hand-off field and opens a window by class name); Enter in a criterion
//   searches, elsewhere it acts as in the grid. A search the database refuses is reported
//   and the previous result is read again.
// TMarcoCaptura: a document: header form and lines grid over a master and its nested
//   lines, Esc asks first (only when the document has lines), the number proposed from the
//   series, the new id from the document's id procedure at save, the stored number shown
//   after it, then the print window by class name and a new empty document. It also keeps
//   the header's lists of series and warehouses (user and branch filters, the default
//   series registered when none is offered), offers a document left with id 0 for
//   deletion or recovery, and runs the activation hand-offs: a project, an article picked
//   or scanned (a new line when the lines grid had the focus), a supplier.
//   Function keys bound without modifiers act only while no Shift, Ctrl or Alt is held;
//   keys bound with Shift act whenever Shift is held (kit::Window::bindKey).

#include "platform/ds/dataset.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/datebox.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/form_hold.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/window.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QKeyCombination>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>



// A consultation of one document lays its header and footer boxes out in columns of at most
// this many rows, so that its lines grid keeps at least kFilasLineas rows at opening size.
inline constexpr int kFilasPorColumna = 6;
inline constexpr int kFilasLineas = 5;

class TMarco : public kit::Window {
    Q_OBJECT
public:
    TMarco(QWidget* parent, const QString& nombre, const QString& titulo);
    ~TMarco() override;

    // False while construction failed (the window is closing).
    bool construida() const { return construida_; }

    // Runs an action of the window; errors reach the error sink. False when it failed.
    bool acciones(const std::function<void()>& accion);

    // A date box named `nombre` on `*fecha` (kit::DateBox): a date the user gives that
    // differs goes into *fecha and runs `cambio` (errors reach the error sink). The window
    // shows a new *fecha with the box's setDate after setting it.
    kit::DateBox* caja_fecha(const QString& nombre, QDate* fecha, const std::function<void()>& cambio);

protected:
    // A client dataset of the window over `sql` (on the company database by default).
    ds::ClientDataset* datos(const QString& nombre, const QString& sql, fb::Database* bd = nullptr);
    // A grid over d with the popup of grid windows (copy, select all, print, save) and the
    // export file name; placed in cuerpo() unless `dentro` is false.
    kit::Grid* rejilla(ds::ClientDataset* d, const QString& nombre, const QString& archivo = {}, bool dentro = true);
    kit::Form* formulario(ds::ClientDataset* d);
    // A navigator over d, in the button bar unless `en_barra` is false (the window places it).
    kit::Navigator* navegador(ds::ClientDataset* d, const QString& nombre, int botones, bool en_barra = true);
    // Double clicks on the cells of g: `accion` gets the grid column of the cell (its row is
    // already current); when it answers true the double click was the window's and no cell
    // editor opens. Errors reach the error sink.
    void doble_clic(kit::Grid* g, std::function<bool(int columna)> accion);
    // Double clicks on a control (an editor box): `accion` runs. Errors reach the error sink.
    void doble_clic(QWidget* control, std::function<void()> accion);
    // Runs `accion` each time w receives an event of type `tipo` (the event goes on as usual).
    static void al_evento(QWidget* w, QEvent::Type tipo, std::function<void()> accion);
    // A button of the bar; `tecla` (without Shift, Ctrl or Alt) clicks it when given.
    QPushButton* boton(const QString& texto, const QString& nombre, const std::function<void()>& accion,
                       QKeyCombination tecla = {});
    void separe();                    // pushes the next buttons to the right end of the bar
    // Widgets side by side in one row of a form (buttons and labels at their own width).
    QWidget* en_fila(std::initializer_list<QWidget*> partes);
    // The small "..." button beside a box, named `nombre`; a click runs `accion` (errors
    // reach the error sink). It takes no focus: Tab and Enter go from box to box.
    QPushButton* tres_puntos(const QString& nombre, const std::function<void()>& accion);
    void otra_barra();                // the next buttons go to a new row below the bar
    // The header line of a window about one record: "etiqueta", a code box (objectName
    // `nombre_codigo`, showing `texto`) and a name box (`nombre_nombre`), both read-only and
    // out of the focus chain, added at the top of cuerpo().
    void cabecera(const QString& etiqueta, QLineEdit*& codigo, const QString& nombre_codigo, QLineEdit*& nombre,
                  const QString& nombre_nombre, const QString& texto);
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    kit::BarLayout* barra() const { return barra_; }

    // Ends construction (see above): opens the datasets (in-memory ones are created), then
    // runs `inicio`. An empty size keeps the child-window rule.
    bool abra(QSize tamano, std::initializer_list<ds::ClientDataset*> abrir, const std::function<void()>& inicio = {});

private:
    QVBoxLayout* cuerpo_;
    kit::BarLayout* barra_;
    bool construida_ = true;
};

class TMarcoMaestro : public TMarco {
    Q_OBJECT
public:
    TMarcoMaestro(QWidget* parent, const QString& nombre, const QString& titulo);

    ds::ClientDataset* maestro = nullptr;   // the tree F2 saves

    // Before the save: false keeps the rows as they are (in edit) and saves nothing.
    std::function<bool()> valide;
    // After a save without errors; by default the window closes.
    std::function<void()> despues_de_grabar;
    // Rows of the apply: 0 all or nothing; -1 every failing row reported (the rest saved).
    int max_errores = 0;
    // A window that edits one row puts it back into edit when the apply was refused.
    bool editar_tras_fallo = false;
    // The editors of the saved tree keep what they showed (the rows as typed) until
    // despues_de_grabar has ended, and then show the rows once: a step that starts a new
    // document does not show the saved rows first. Off: they show the saved rows before
    // that step. The step may show them earlier with muestre_editores().
    bool editores_tras_despues = false;
    // Question of F3 ("¿Borrar el registro?" by default).
    QString pregunta_borrar;
    // A master row saved with id 0 takes a new id from this procedure's output ID first
    // (kept when the save then fails, so the next try keeps it).
    QString campo_id, procedimiento_id;

    // Hands pending typing over, posts every level, applies; true when saved.
    bool grabar();
    // New row in the dataset of the grid with the focus (the master otherwise).
    void nuevo();
    // Asks and deletes the current row of the grid with the focus (the master otherwise).
    void borrar();
    // Binds F5 to nuevo and F3 to borrar.
    void teclas_nuevo_borrar();
    // A row of d posted without a value in `campo` is dropped silently (its insert or edit
    // is cancelled).
    static void sin_codigo_se_descarta(ds::ClientDataset* d, const QString& campo);
    // Forgets every unsaved change of the tree (what closing does).
    void descarte();

protected:
    ds::ClientDataset* enfocado() const;
    void asigne_id();
    // During grabar: the held editors show the rows now (see editores_tras_despues).
    void muestre_editores();
    // Runs inside the apply's own transaction of grabar(), after the maestro's own
    // beforeCommit and before the commit.
    virtual void antes_de_confirmar(fb::Transaction&) {}

private:
    std::vector<std::unique_ptr<kit::FormsHeld>> editores_sostenidos_;   // while grabar runs
};

class TMarcoBusqueda : public TMarco {
    Q_OBJECT
public:
    TMarcoBusqueda(QWidget* parent, const QString& nombre, const QString& titulo);

    ds::ClientDataset* criterios;       // in memory: one field per parameter of the search
    ds::ClientDataset* resultado = nullptr;
    kit::Form* campos_criterio;
    kit::Grid* DBGridEh1 = nullptr;

    // The result (a dataset named `nombre`) over `sql` with a grid; call once.
    kit::Grid* resultados(const QString& sql, const QString& archivo = {},
                          const QString& nombre = QStringLiteral("CResultado"));
    // A criterion: a field of `criterios` named as the statement's parameter, with its editor.
    QWidget* criterio(const QString& parametro, ds::FieldType tipo, int tamano, const QString& etiqueta);

    // The search bar of a list searched in one column at a time, added to cuerpo(): the
    // criterion TEXTO ("Buscar:"), "Buscar en:" with one option per column (named and
    // captioned as given; the one at `marcada` checked), "Buscar e&n cualquier posición"
    // (ticked) and "&Buscar", which searches. `marcas` and `fila` take a window's further
    // boxes (beside "cualquier posición") and controls (before "&Buscar").
    struct OpcionBusqueda {
        const char* nombre;    // objectName of the option
        const char* texto;     // its caption
        const char* columna;   // the column searched
    };
    struct BarraBusqueda {
        QLineEdit* texto = nullptr;
        std::vector<QRadioButton*> opciones;
        QCheckBox* cualquiera = nullptr;
        QPushButton* buscar = nullptr;
        QVBoxLayout* marcas = nullptr;
        QHBoxLayout* fila = nullptr;
    };
    BarraBusqueda barra_busqueda(std::initializer_list<OpcionBusqueda> opciones, int marcada = 0);
    // The same bar with captions of the window's own in place of "Buscar en:" and "Buscar
    // e&n cualquier posición", and that box ticked or not at first.
    BarraBusqueda barra_busqueda(std::initializer_list<OpcionBusqueda> opciones, int marcada, const QString& buscar_en,
                                 const QString& cualquiera, bool cualquiera_marcada);
    // The column of the option checked.
    QString columna_busqueda() const;
    // The condition of the bar's text on that column, "" without text: "position(:TEXTO in
    // c) > 0" with "cualquier posición", else "c >= :TEXTO"; with `mayusculas`, both sides
    // upper-cased. The text is bound, so quotes and "%" are searched for as typed. A text
    // with characters the database's ISO8859_1 cannot hold matches nothing: kNinguna.
    QString condicion_busqueda(bool mayusculas = false) const;
    static inline const QString kNinguna = QStringLiteral("1 = 0");

    // Re-runs the search with the criteria as they are. A failure reaches the error sink
    // and the result is read again with the values of the last search that worked.
    void busque();
    // Pick mode on an empty result: elija() answers an empty key and closes too.
    bool eleccion_vacia = false;
    // Runs in every search before the criteria are bound (the result closed): a window
    // whose statement depends on its options composes it here.
    std::function<void()> antes_de_buscar;
    // Pick mode: elija() writes the result's `campo` into *destino and closes (kit::Chosen).
    void modo_eleccion(QString* destino, const QString& campo);
    bool en_eleccion() const { return destino_ != nullptr; }
    // Consult mode: consulte() writes the result's `campo` into *destino and opens `clase`.
    void modo_consulta(const QString& clase, QString* destino, const QString& campo);
    void elija();
    void consulte();
    // Enter and double click (neither while the grid's filter row shows): pick in pick
    // mode, consult otherwise.
    void acepte();
    // Re-reads the result as last searched and returns to the row whose `campo` holds the
    // value the current row held (the first row when it is gone); "A;B" names a key of
    // several fields.
    void relea(const QString& campo);
    // The current result row's `campo` as text; "" without a result row.
    QString actual(const QString& campo) const;

protected:
    // Enter in a criterion's editor runs the search; Enter elsewhere (not on a button or in
    // multi-line text) does what Enter in the grid does, while the grid's filter row is
    // hidden.
    bool keyPreview(QKeyEvent* e) override;

private:
    BarraBusqueda barra_;
    std::vector<QString> columnas_;                        // of the bar's options
    std::vector<std::pair<QString, fb::Value>> ultimos_;   // values of the last search that worked
    QString ultima_sentencia_;                             // and its statement
    QString* destino_ = nullptr;
    QString campo_;
    QString clase_consulta_;
    QString* destino_consulta_ = nullptr;
    QString campo_consulta_;
};

class TMarcoCaptura : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoCaptura(QWidget* parent, const QString& nombre, const QString& titulo);

    ds::ClientDataset* lineas = nullptr;   // nested in `maestro`
    int tipo = 0;                          // document type
    // Off: the window asks its own question on closing (mayClose), never the capture one.
    bool pregunta_captura = true;
    QString campo_prefijo, campo_numero;   // header fields
    // Print window opened after a save, by class name, with the document's id written to
    // *id_impresion first ("" = none).
    QString clase_impresion;
    QString* id_impresion = nullptr;

    // The series' next number into the number field (remembered as the proposal).
    void proponga_numero();
    QString numero_propuesto() const { return propuesto_; }
    // An empty document: a new header row with id 0 and its proposed number.
    void nuevo_documento();
    // While nuevo_documento runs, the window's own steps tell the proposal what they
    // already know, so the series' number is read and tested once: prefijos_al_dia, the
    // new row's defaults read the series list again (its PREF_ACTUAL is current);
    // numero_libre, the window's number rule found `numero` free (no document to consult);
    // numero_probado, `numero` was found free earlier in this same step (or, for the step
    // that follows a save, in the save's own transaction), in the series now shown. A
    // window that tells nothing keeps the plain behaviour.
    void prefijos_al_dia();
    void numero_libre(const QString& numero);
    bool numero_probado(const QString& numero) const;

    // ---- the header's lists
    // Created with the frame, opened by abra_prefijos and abra_bodegas.
    ds::ClientDataset* CPrefijo = nullptr;   // the series offered
    ds::ClientDataset* CBodega = nullptr;    // the warehouses offered
    // The active series of `tipo`; only those of PREFIJOS_USUARIO for the user when
    // `por_usuario`; for a user with a branch, those of the branch and of branch 0. When
    // none is offered the default series is registered (Tfdm::registre_prefijo) and the
    // list read again.
    void abra_prefijos(bool por_usuario);
    // The active warehouses; for a user with a branch, those of the branch and of branch
    // 0; only those with a BODEGAS_USUARIO row for the user when `por_usuario`.
    void abra_bodegas(bool por_usuario);
    bool bodega_ofrecida(const QString& codigo) const;
    // The lists read again at activation, each back on the row it was on: the series and
    // warehouses (when open) and the window's own lists added here with their key field.
    void relea_listas();
    std::vector<std::pair<ds::ClientDataset*, QString>> listas_activacion;

    // ---- a document left with id 0 by an earlier session
    // Opens `maestro` (its parameter set to id 0 by the window): no row starts a new
    // document; a row asks `pregunta` with Abort and Retry. Abort deletes the id-0 rows of
    // `tabla_lineas` and `tabla` (by `campo_id`) and starts a new document; Retry puts that document in edit; closing the box
    // otherwise leaves it shown. True when a document was recovered.
    bool recupere_documento(const QString& pregunta, const QString& tabla, const QString& tabla_lineas);
    // A kind that keeps an abandoned document (annulled under an id of its own, say) sets
    // this: Abort runs it in place of the deletions, then starts a new document.
    std::function<void()> al_abortar;

    // ---- activation hand-offs (each runs only when its field names a field)
    kit::Grid* rejilla_lineas = nullptr;     // the lines grid, for "it had the focus"
    QString campo_codigo_linea;              // Tfdm.articulo_elegido goes here
    // When set, a code arriving while the current line (not being edited) has this field
    // filled replaces that line's article (the line put in edit) instead of adding a line.
    QString campo_articulo_reemplaza;
    QString campo_nit;                       // Tfdmter.nit_elegido goes here
    QWidget* foco_tras_nit = nullptr;        // focused once a supplier came
    QString campo_negocio;                   // Tfdmfact.negocio_elegido goes here
    // The window's own steps, after the frame's.
    std::function<void()> al_activar;
    // True while the lines grid (or its cell editor) was the last control of this window
    // with the focus: where the user left the window.
    bool rejilla_tenia_foco() const { return rejilla_foco_; }
    // Leaving the lines grid for another control of the window (not for another window).
    std::function<void()> al_salir_rejilla;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Reads the number the document was stored with (the triggers may have given another
    // than the one shown) in the save's own transaction, for tras_grabar; and whether the
    // series' next number is free, for the new document that follows.
    void antes_de_confirmar(fb::Transaction& tr) override;

private:
    void tras_grabar();
    void activacion();
    void foco_cambiado(QWidget* antes, QWidget* ahora);
    QString propuesto_;
    bool rejilla_foco_ = false;
    // The stored number of the document last applied, read before its commit.
    struct Guardado {
        int id = 0;
        QString numero;
        bool leido = false;
    } guardado_;
    // The new-document step under way (see prefijos_al_dia).
    struct Propuesta {
        bool en_curso = false;
        bool prefijos_al_dia = false;
        QString libre;     // a number found free ...
        QString prefijo;   // ... in this series
    } propuesta_;
    // The series of the document last applied and its PREF_ACTUAL when no document had
    // that number, read before the commit; only the new document after that save uses it.
    struct Libre {
        QString prefijo, numero;
    } libre_tras_grabar_;
    bool tras_guardar_ = false;   // tras_grabar's new document is under way
    QString prefijo_mostrado() const;
};
