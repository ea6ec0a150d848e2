/*
 * Posts production documents, opens the production interface and decides whether a product may be
 * scheduled with the stock of its components. Posting and interface calls pass a constant record
 * and a dataset to the contabilizacion functions. Both stock checks run through compruebe, which
 * clears the rows of its last run, takes a new id, queries the short components and lets a
 * configuration value decide. The single and the grid check keep separate ids, so neither deletes
 * the other's rows, and the destructor clears what both left.
 */
#include "inventory/fdmpro.h"

#include "platform/core/literal.h"
#include "platform/fb/firebird.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"

#include <exception>

Tfdmpro* fdmpro = nullptr;

namespace {

using contabilizacion::Procedimientos;

// The header repeats each number beside the method that uses the record, so change the two
// together.
const Procedimientos kProduccion{19, "CONTABIL_PRODUCCION", nullptr};
const Procedimientos kProduccionEnt{20, "CONTABIL_PRODUCCION_ENT", nullptr};
const Procedimientos kProduccionSal{28, "CONTABIL_PRODUCCION_SAL", nullptr};
const Procedimientos kProduccionDev{29, "CONTABIL_PRODUCCION_DEV", nullptr};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_PRODUCCION", "INPR_ID", "INPR_NOMBRE", nullptr, true};

} // namespace

Tfdmpro::Tfdmpro(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmpro"));
    // fdm may still be null here, so the database address is taken only when it exists; otherwise
    // the three datasets start with a null connection.
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;
    CContapro = new ds::ClientDataset(this, L("CContapro"), bd, QString());
    CInterfaces = new ds::ClientDataset(this, L("CInterfaces"), bd, QString());
    CRecursos = new ds::ClientDataset(this, L("CRecursos"), bd, QString());
}

Tfdmpro::~Tfdmpro() {
    // Each id has its own try, so a failed delete for the first does not skip the second, and no
    // exception leaves the destructor, which would end the program.
    for (const QString* c : {&consolidado, &consolidado_grilla}) {
        try {
            borre_consolidado(*c);
        } catch (const std::exception&) {
            // the program is ending: rows left behind are deleted by the next check of the id
        }
    }
}

int Tfdmpro::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}

// The four posting methods differ only in their record and share CContapro; the null QDate means
// no date is given.
int Tfdmpro::contabilice_produccion(int id, int interfaz) {
    return contabilizacion::contabilice(*CContapro, kProduccion, id, interfaz, QDate());
}
int Tfdmpro::contabilice_produccionEnt(int id, int interfaz) {
    return contabilizacion::contabilice(*CContapro, kProduccionEnt, id, interfaz, QDate());
}
int Tfdmpro::contabilice_produccionSal(int id, int interfaz) {
    return contabilizacion::contabilice(*CContapro, kProduccionSal, id, interfaz, QDate());
}
int Tfdmpro::contabilice_produccionDev(int id, int interfaz) {
    return contabilizacion::contabilice(*CContapro, kProduccionDev, id, interfaz, QDate());
}

// An empty id means no check has run yet. The other two tests let the destructor call this when
// fdm is gone or the connection is closed.
void Tfdmpro::borre_consolidado(const QString& consolidacion) {
    if (consolidacion.isEmpty() || !fdm || !fdm->Velmora.isAttached())
        return;
    fdm->Velmora.exec(L("DELETE FROM PROD_PLANPROD_CONSOLIDADO WHERE PRCOP_USO_CONSEC = ?"), {consolidacion.toInt()});
}

// True means scheduling may go on, not that stock is short, whatever the name suggests.
bool Tfdmpro::recurso_insuficiente(const QString& articulo, const QString& codigo, const Decimal& cantidad,
                                   const QDate& fecha) {
    return compruebe(consolidado, false, articulo, codigo, cantidad, fecha);
}

bool Tfdmpro::recurso_insuficiente_grilla(const QString& articulo, const QString& codigo, const Decimal& cantidad,
                                          const QDate& fecha) {
    return compruebe(consolidado_grilla, true, articulo, codigo, cantidad, fecha);
}

// The id comes by reference so that the new one lands in consolidado or consolidado_grilla,
// whichever the caller passed.
bool Tfdmpro::compruebe(QString& consolidacion, bool grilla, const QString& articulo, const QString& codigo,
                        const Decimal& cantidad, const QDate& fecha) {
    if (articulo.trimmed().isEmpty())
        return true;
    // The old rows go first: once the id is overwritten, nothing here could find them again.
    borre_consolidado(consolidacion);
    // The new id is stored before the query runs, so if the query throws, the next check or the
    // destructor can still delete its rows.
    consolidacion = QString::number(fdm->Velmora.scalar(L("execute procedure cambie_id_arbolprod")).toInt());
    CRecursos->close();
    CRecursos->openSql(L("select * from disponibilidad_recursos(:ARTICULO, :FECHA, :CODIGO, :CANTIDAD, 'N', :ID) "
                         "where disponible = 'N'"),
                       {{L("ARTICULO"), articulo}, {L("FECHA"), fecha}, {L("CODIGO"), codigo},
                        {L("CANTIDAD"), cantidad}, {L("ID"), consolidacion.toInt()}});
    // The statement keeps only components with disponible = 'N', so a single row is enough to mean
    // a shortage.
    const bool falta = !CRecursos->isEmpty();
    CRecursos->close();
    if (!falta)
        return true;
    const QString accion = fdm->configuracion(L("PRODUCCION"), L("DOCUMENTOS"),
                                              L("ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE"));
    const QString texto = L("El artículo ") + articulo + L(" No cuenta con los recursos sufientes para ser programado ");
    const QString en_caja = grilla ? texto + L("en la fecha ") + Tfdm::fecha_texto(fecha) : texto;
    if (accion == QLatin1String("AVISAR")) {
        fdm->mostrar_advertencia(texto);
        return true;
    }
    if (accion == QLatin1String("AVISARG")) {
        kit::dialogs::information(en_caja);
        return true;
    }
    if (accion == QLatin1String("PROHIBIR")) {
        kit::dialogs::information(en_caja);
        return false;
    }
    // Any other setting, an empty one included, allows the scheduling without a message. With one
    // short component, "AVISAR" gives true and "PROHIBIR" gives false.
    return true;
}
