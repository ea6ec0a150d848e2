#pragma once
// "Procedimientos de usuario": runs one of the selectable procedures a company registered
// in PROCEDIMIENTOS_USUARIO with a date range and up to five text parameters, and shows
// its result in a grid with sums of the numeric columns, the filter row, print preview
// and export.
//
// Contract of a registered procedure: the first two inputs are the start and end dates as
// text "yyyy/MM/dd", then one text input for each non-empty parameter caption
// (PRUS_PARAM1 to PRUS_PARAM5), in order. Every value is bound; the procedure's name is
// used only when it is a plain identifier.

#include "platform/fb/firebird.h"
#include "platform/kit/datebox.h"
#include "platform/kit/window.h"

#include <QDate>

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ds {
class ClientDataset;
}
namespace kit {
class Grid;
class Navigator;
} // namespace kit

namespace procusr {

// A registered procedure.
struct Procedimiento {
    int codigo = 0;
    QString nombre;                 // PRUS_NOMBRE
    QString sp;                     // PRUS_SP
    std::array<QString, 5> param;   // PRUS_PARAM1..5
};

// True for a plain SQL identifier: a letter, then letters, digits, "_" or "$" (63 at most).
bool identificador_valido(const QString& nombre);

// "select * from NAME(:DESDE, :HASTA, :P1, ...)" with a parameter for each non-empty
// caption; nullopt when the name is not a plain identifier.
std::optional<QString> sentencia(const Procedimiento& p);

// Names of the statement's parameters in order with the values that go with them.
std::vector<std::pair<QString, fb::Value>> parametros(const Procedimiento& p, const QDate& desde, const QDate& hasta,
                                                      const std::array<QString, 5>& textos);

} // namespace procusr

class Tfprocusr : public kit::Window {
    Q_OBJECT
public:
    explicit Tfprocusr(QWidget* parent = nullptr);
    ~Tfprocusr() override;

    ds::ClientDataset* CProcedimientos = nullptr;   // PROCEDIMIENTOS_USUARIO offered
    ds::ClientDataset* CResultado = nullptr;        // the procedure's rows

    QComboBox* CBProcedimiento = nullptr;           // "Nombre del procedimiento:"
    kit::DateBox* Desde = nullptr;
    kit::DateBox* Hasta = nullptr;
    std::array<QLabel*, 5> Etiquetas{};             // captions PRUS_PARAM1..5
    std::array<QLineEdit*, 5> Parametros{};         // Parametro1..5
    QCheckBox* CheckFiltros = nullptr;              // "Habilitar filtros"
    QPushButton* BotonGenerar = nullptr;            // F5:Generar
    QPushButton* BotonGrabar = nullptr;             // F2:Grabar
    QPushButton* BotonSalir = nullptr;              // Esc:Salir
    kit::Grid* DBGridEh1 = nullptr;
    kit::Navigator* Navegador = nullptr;
    QLabel* PanelEspera = nullptr;                  // "Ejecutando procedimiento. espere un momento ..."

    // The chosen procedure (index of the drop-down); nullopt when none.
    std::optional<procusr::Procedimiento> elegido() const;
    void elija(int indice);
    // F5: runs the chosen procedure. False when nothing ran.
    bool genere();
    // F2: selects every row and exports it.
    bool grabe();
    // Writes the grid's selected rows to a file: text, CSV or spreadsheet, as the type
    // chosen in the save dialog says; that type's extension is added to a name that does
    // not end in it. The grid popup's "Guardar selección" runs it too. False when
    // cancelled or not written.
    bool exporte();

private:
    std::vector<procusr::Procedimiento> procedimientos_;
};
