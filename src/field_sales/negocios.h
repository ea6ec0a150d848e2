#pragma once
// Commercial groups, lines and sales projects: what their windows share.
//
// The replication of the day's changes: a save of groups and lines (kind "G") or of a
// project (kind "N") writes every group and line, or every project, that has an audit row
// dated today into every related company, by the replication protocol
// (replicacion::replique, the replication user of INVENTARIO / ARTICULOS) and with no
// setting to switch it off. Each row is sent once, as the own database holds it when the
// company is written, by "UPDATE OR INSERT" with every value bound. A line is matched by
// its audit code, group + "|" + line, exactly. A project's cost-centre columns are not
// sent; an empty currency travels as NULL. Deleted rows are not sent.
//
// The annulment of a project (F3 of the project search): a live project is annulled
// unless a live sales quotation (first) or customer order names it; an annulled one is
// deleted, by an administrator only. The flag and the user (or the deletion) and the
// reason and motive in the audit row the database wrote ("A" or "D") are committed
// together.

#include "masterdata/replicacion.h"

#include <QDate>
#include <QString>
#include <vector>

class QLabel;
class QWidget;

namespace negocios {

// The replication of the day's changes of kind `tipo` ("G" groups and lines, "N"
// projects: replicacion::grupos_ventas, proyectos_ventas), journalled under `clave`, with
// the window's progress panel.
void replique_hoy(QChar tipo, const QString& clave, QLabel* panel);

// ---- annulment
enum class Hecho { Nada, Anulado, Eliminado };

struct Proyecto {
    QString numero, cliente, anulado;
};

struct Razon {
    QString texto;
    fb::Value motivo;   // MOAN_ID, NULL without one
    bool dada = false;  // false: no reason panel, nothing written into the audit row
};

// The messages of a project in use.
inline const QString kUsadoCotizaciones = QStringLiteral("No se puede anular el proyecto ya que fue utilizada en cotizaciones");
inline const QString kUsadoPedidos = QStringLiteral("No se puede anular el proyecto ya que fue utilizada en pedidos");

// The protocol on one project (nothing without a number); asks and tells through dialogs.
Hecho anule(const Proyecto& p, const Razon& razon, QWidget* ventana);

// The project's description ("" for an unknown number).
QString descripcion(const QString& numero);

} // namespace negocios
