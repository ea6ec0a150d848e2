#pragma once
// Frame of the report range windows: the user narrows the data by ranges, F2 prints (or
// "F4:Exportar" exports) and the window closes. A report window declares its controls, its
// statement, its title, its layouts and its export columns; the frame owns the rest.
//
//   Tfrngejemplo::Tfrngejemplo(QWidget* p) : VentanaInforme(p, "Frngejemplo", "Ejemplo") {
//       auto* g = grupo("Rango de fechas ");
//       fechas(g);                                   // "Desde:" / "Hasta:", this month
//       agencias();                                  // "Agencias:" unless the user has a branch
//       titulo();                                    // "Título:" ETit
//       consulta = [this] { return Consulta{"select * from rep(:A)", {{"A", 1}}}; };
//       compone_titulo = [this] { return QString("..."); };
//       disene = [this](page::Listing& l) { ... };   // the report of the run
//       exportacion("Ejemplo", {"ARTICULO", "TOTAL"});
//       botones();
//       abra_informe({379, 412});
//   }
//
// - Fixed size, centred; F2 runs and Esc closes, only with no Shift, Ctrl or Alt; the
//   export button is used with the mouse unless the window binds a key to it.
// - The datasets fetch all rows at once and show no wait message: the frame does not hand
//   them to the main data module's configuration.
// - Run: the wait panel "Generando informe. espere un momento..." is painted, the one
//   statement opens with its values bound (an ORDER BY only from the window's fixed
//   clauses), the panel hides (on every way out); no rows: the window's message and the
//   window closes; else the title is composed when ETit is empty, then the report is
//   printed through the options dialog (preview, printer or file) or the rows exported,
//   and the window closes. A failed read, print or write is told once and the window
//   stays open with its ranges; a cancelled dialog closes it with nothing written.
// - Pickers: a double click on a registered box opens the article search (TFBuscarti) or
//   the supplier search (Tfbuscprove) by class name and makes that box's side ("from" or
//   "to") the one picker target; when the window becomes active again (or a code is
//   scanned) a chosen article (Tfdm.articulo_elegido) or supplier ("Tfdmter.nit_elegido")
//   goes to the box of its kind on that side ("to" until the first double click), and the
//   hand-off field is cleared. So a supplier picked after a double click on the last
//   article box lands in the last supplier box.

#include "shell/marcos.h"
#include "platform/page/listing.h"

#include <QEvent>
#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// A radio group: a captioned box (objectName `nombre`) with one button per item, the first
// checked; the buttons are named by `nombres` (by their captions when none are given).
class GrupoOpciones : public QGroupBox {
public:
    GrupoOpciones(const QString& titulo, const QString& nombre, const QStringList& items, QWidget* padre,
                  Qt::Orientation orientacion = Qt::Vertical, const QStringList& nombres = {});
    int indice() const;          // the checked item (0 when none is)
    QString texto() const;       // its caption
    QRadioButton* opcion(int i) const { return botones_.at(i); }

private:
    QList<QRadioButton*> botones_;
};

class VentanaInforme : public TMarco {
    Q_OBJECT
public:
    VentanaInforme(QWidget* parent, const QString& nombre, const QString& titulo);
    ~VentanaInforme() override;

    // ---- what a report window declares
    struct Consulta {
        QString sql;   // parameters as :NAME
        std::vector<std::pair<QString, fb::Value>> parametros;
    };
    std::function<Consulta()> consulta;
    // The title when ETit is empty (after the statement was composed).
    std::function<QString()> compone_titulo;
    // Lays out the report of the run over `informe` (columns, levels, texts of its own).
    std::function<void(page::Listing&)> disene;
    // Told when the statement gives no rows (and the window closes); empty: an empty report
    // is printed instead.
    QString mensaje_vacio = QStringLiteral("No hay datos que cumplan con los rangos indicados.");
    QString texto_exportar = QStringLiteral("F4:Exportar");   // caption of the export button
    QString texto_salir = QStringLiteral("Esc: Salir");       // caption of the close button
    // The wait panel shows while the statement is read; with `espera_hasta_cerrar` it stays
    // up until the window closes (a failed run still hides it, the window staying open).
    bool panel_espera = true;
    bool espera_hasta_cerrar = false;
    // The report goes straight to the preview ("Vista preliminar"), without the options dialog.
    bool vista_directa = false;
    // Last word on the job after the listing prepared it (a body of the window's own...).
    std::function<void(page::Job&)> ajuste_trabajo;

    ds::ClientDataset* informe = nullptr;   // the report's rows (statement replaced per run)
    ds::ClientDataset* rangos = nullptr;    // in memory: the date fields of the editors
    kit::Form* campos = nullptr;            // editors over `rangos`

    QLineEdit* ETit = nullptr;
    QLabel* Panel5 = nullptr;               // wait panel
    QWidget* Panel7 = nullptr;              // branch panel
    QComboBox* CboAgencia = nullptr;
    QLineEdit *EFecIni = nullptr, *EFecFin = nullptr, *EFecCorte = nullptr;
    QLineEdit *TerIni = nullptr, *TerFin = nullptr;   // the supplier range (see proveedores)
    kit::Grid* DBGridEh1 = nullptr;         // hidden: the export's columns
    QPushButton *BImprimir = nullptr, *BExportar = nullptr, *BSalir = nullptr;

    // The items of a " Comprobantes " choice of one purchase document type: the type is the
    // item's position plus 21.
    static const QStringList kComprobantes;

    // ---- the run (F2 / F4:Exportar)
    void imprima();
    void exporte();
    bool exportando() const { return exportar_; }

    // The branch filter: the user's branch, else the one chosen ("Todas" = 0).
    int filtro_agencia() const { return agencia_; }
    // The date editors' values.
    QDate fecha_inicial() const;
    QDate fecha_final() const;
    QDate fecha_corte() const;

    enum class Elegible { Articulo, Proveedor };
    // A box the pickers serve: a double click makes it the target; a "to" box receives
    // picks of its kind until some box of that kind was double-clicked.
    void seleccionable(QLineEdit* caja, Elegible tipo, bool hasta);
    QLineEdit* objetivo(Elegible tipo) const;
    // Where range blocks put their boxes.
    QVBoxLayout* cuerpo_informe() const { return cuerpo(); }

    // The supplier range: boxes "Desde:" and "Hasta:" of at most 20 characters, served by the
    // supplier picker, named `desde` and `hasta` (TerIni, TerFin point at them), added to the
    // form of g, or to a new " Rango de proveedores " box (GroupBox1) in the body.
    void proveedores(QWidget* g = nullptr, const QString& desde = QStringLiteral("TerIni"),
                     const QString& hasta = QStringLiteral("TerFin"));
    // The supplier range as passed: both boxes empty get "0" and "zz" written in; otherwise
    // both go as they stand.
    std::pair<QString, QString> rango_proveedores();

    // A radio group (GrupoOpciones) in the body, or in `fila` when given.
    GrupoOpciones* opciones(const QString& titulo, const QString& nombre, const QStringList& items,
                            const QStringList& nombres = {}, Qt::Orientation orientacion = Qt::Vertical,
                            QBoxLayout* fila = nullptr);

    // A list showing code and name of each row of d and yielding the code; the first item is
    // empty (no bound). The item chosen before stays chosen when it is still there.
    static void lista_codigos(QComboBox* c, ds::ClientDataset* d, const QString& codigo, const QString& nombre);

protected:
    // A captioned box in the body.
    QGroupBox* grupo(const QString& titulo, const QString& nombre = {});
    // "Desde:" EFecIni and "Hasta:" EFecFin (the month's first and last day) in g.
    void fechas(QWidget* g);
    // "Corte:" EFecCorte (today) in g.
    void corte(QWidget* g);
    // "Fecha:" EFecIni (today) in g: the one reference date of a report (fecha_inicial()).
    void fecha(QWidget* g);
    // The branch panel "Agencias:" (hidden for a user with a branch).
    void agencias(const QString& etiqueta = QStringLiteral("Agencias:"));
    // "Título:" ETit, in its own line, or in the form of g (named `nombre`) when given.
    void titulo(QWidget* g = nullptr, const QString& nombre = QStringLiteral("ETit"));
    // A check box `texto` named `nombre`, a row of the form of g.
    QCheckBox* casilla(QWidget* g, const QString& nombre, const QString& texto);
    // Binds `tecla` to `accion` whatever Shift, Ctrl or Alt is held.
    void tecla_siempre(Qt::Key tecla, const std::function<void()>& accion);
    // A change of either date empties ETit, so the title is composed again (after
    // fechas() and titulo()).
    void fechas_vacian_titulo();
    // Entering the empty title box composes the title at once (after titulo()).
    void titulo_al_entrar();
    // The hidden grid of the export: its columns in order and the save dialog's file name.
    // `titulos` (when given) head the columns in place of the field names.
    void exportacion(const QString& archivo, const QStringList& columnas, const QStringList& titulos = {});
    // "F2: Imprimir", the export button (when the window exports), the close button.
    void botones();
    // Ends construction: fixed size, the range lists opened, the date defaults, the branch
    // list filled, then `inicio`.
    bool abra_informe(QSize tamano, std::initializer_list<ds::ClientDataset*> listas = {},
                      const std::function<void()>& inicio = {});

private:
    void ejecute(bool exportar);
    bool imprima_listado();
    bool exporte_filas();
    void reciba_elegidos();
    void abra_selector(QLineEdit* caja, Elegible tipo);

    struct Caja {
        QPointer<QLineEdit> caja;
        Elegible tipo;
        bool hasta;
    };
    std::vector<Caja> cajas_;
    bool objetivo_hasta_ = true;   // the side of the last double click
    QString archivo_;
    int agencia_ = 0;
    bool exportar_ = false;
    bool con_agencias_ = false;
};
