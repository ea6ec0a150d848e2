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
// - Pickers: a double click on a registered box makes it the one picker target and opens
//   the article search (TFBuscarti) or the supplier search (Tfbuscprove) by class name;
//   when the window becomes active again (or a code is scanned) a chosen article
//   (Tfdm.articulo_elegido) or supplier ("Tfdmter.nit_elegido") goes to the target of its
//   kind, else to its kind's "to" box, and the hand-off field is cleared.

#include "shell/marcos.h"
#include "platform/page/listing.h"

#include <QPointer>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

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
    QString mensaje_vacio = QStringLiteral("No hay datos que cumplan con los rangos indicados.");
    QString texto_exportar = QStringLiteral("F4:Exportar");   // caption of the export button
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
    kit::Grid* DBGridEh1 = nullptr;         // hidden: the export's columns
    QPushButton *BImprimir = nullptr, *BExportar = nullptr, *BSalir = nullptr;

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

protected:
    // A captioned box in the body.
    QGroupBox* grupo(const QString& titulo, const QString& nombre = {});
    // "Desde:" EFecIni and "Hasta:" EFecFin (the month's first and last day) in g.
    void fechas(QWidget* g);
    // "Corte:" EFecCorte (today) in g.
    void corte(QWidget* g);
    // The branch panel "Agencias:" (hidden for a user with a branch).
    void agencias();
    // "Título:" ETit.
    void titulo();
    // A change of either date empties ETit, so the title is composed again (after
    // fechas() and titulo()).
    void fechas_vacian_titulo();
    // The hidden grid of the export: its columns in order and the save dialog's file name.
    // `titulos` (when given) head the columns in place of the field names.
    void exportacion(const QString& archivo, const QStringList& columnas, const QStringList& titulos = {});
    // "F2: Imprimir", "F4:Exportar" (when the window exports), "Esc: Salir".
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
    QPointer<QLineEdit> objetivo_articulo_, objetivo_proveedor_;
    QString archivo_;
    int agencia_ = 0;
    bool exportar_ = false;
    bool con_agencias_ = false;
};
