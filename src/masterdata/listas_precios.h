#pragma once
// Operations on whole price lists, run by the price-list window (Tflistprecios) and the
// price calculation (Tfcalcprecios), each with its replication to the related companies:
// journal kind "L", every company connected with the current user's own name and password
// (Tfprincipal.usuario / clave), the rest as in replicacion.h. Values are always bound.
//
// Each operation first changes the own company database (an error there ends it before
// any company is written), then, when its test of the settings holds, writes every related
// company in one transaction of its own; a company that refuses ends the operation there,
// keeping its journal row.

#include "masterdata/replicacion.h"
#include "platform/core/decimal.h"

#include <QDate>
#include <QString>
#include <vector>

class QLabel;
class QWidget;

namespace ds {
class ClientDataset;
}

namespace listas_precios {

// The right both price-list windows check at opening, (FACTURACION, 126); without it the
// box "Acceso no permitido. comuníquese con el administrador del sistema." and false.
bool con_derecho(QWidget* ventana);

// The weekday names of the lists and discounts as rows DIA, NOMBRE: 0 "Todos",
// 1 "Domingo" ... 7 "Sábado".
QString dias_semana();

// Bounds of the article ranges: articles, families, groups, subgroups, brands and
// sub-brands, lower and upper.
struct Rango {
    QString codini, codfin, famini, famfin, grpini, grpfin, subini, subfin, marini, marfin, sbmini, sbmfin;
};

// ---- saving the lists (F2): after the own apply, when articles replicate at all
// (replicacion::replica_articulos), every row of `listas` in its order is written into each
// company: updated when the company has the list, inserted otherwise, with its name,
// commission %, maximum days, dates, margin, utility, commission amount, VAT flag, branch
// and automatic flag (weekday, hours, discount and default flag stay the company's own).
void replique_listas(const ds::ClientDataset& listas, const QString& clave, QLabel* panel);

// ---- recalculation (F9): CAMBIO_PRECIOS(fecha) in the own database; with immediate
// replication each company receives the rows it recalculated (the automatic rows of the
// automatic lists) as they now stand.
void recalcule(const QDate& fecha, const QString& clave, QLabel* panel);
// That payload: the rows as `propia` holds them when called, one prepared update per row.
replicacion::Carga precios_automaticos(fb::Database& propia);

// ---- copy (F5): COPIA_LISTA_PRECIOS(origen, destino) here, then in each company with
// immediate replication. An existing destination is refused and nothing is copied.
void copie(int origen, int destino, const QString& clave, QLabel* panel);

// ---- deletion (F3): the list goes with its prices (they cascade from it) in one
// transaction; with immediate replication the same in each company (both deletes in one
// transaction), journalled under the deleted list's code. A refusal changes nothing.
void borre(int lista, QLabel* panel);

// ---- change in all articles (F7): the automatic flag, margin, utility, commission %,
// commission amount and minimum quantity of the rows of `lista` whose articles are inside
// the ranges (articles and families always; groups, subgroups, brands and sub-brands only
// when given, that is lower bound not empty or upper not "zz"). PRAR_FIJO stays.
struct Cambio {
    int lista = 0;
    QString automatico;
    Decimal margen, utilidad, comision, comision_monto, cantidad_minima;
};
replicacion::Sentencia cambio_en_todos(const Cambio& c, const Rango& r);
void cambie_en_todos(const Cambio& c, const Rango& r, const QString& clave, QLabel* panel);

// ---- price calculation between lists: FORMULA_PRECIOS in the own database while every
// company's flag of kind 126 in REPLICACION_CONFIGURA reads "N" (switched off, the run
// and the kept values put back in one transaction: a failing run leaves the flags as they
// were), then with immediate replication the same run in each company.
struct Formula {
    int origen = 0, destino = 0;
    QString oper, iva;
    Decimal valor;
    int decimales = 0;
    Rango rango;
};
void calcule(const Formula& f, const QString& clave, QLabel* panel);

} // namespace listas_precios
