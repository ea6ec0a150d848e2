#pragma once
// Production data module: the posting of production documents through the shell's posting
// sequence (no date, no NIIF step), the choice of a production interface, and whether the
// components of a product are in stock for a quantity to schedule.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QDate>
#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmpro;
extern Tfdmpro* fdmpro;

class Tfdmpro : public QObject {
    Q_OBJECT
public:
    explicit Tfdmpro(QObject* parent = nullptr);
    // Deletes the consolidation rows its checks left.
    ~Tfdmpro() override;

    ds::ClientDataset* CContapro = nullptr;      // the answer of a posting procedure
    ds::ClientDataset* CInterfaces = nullptr;    // ID, NOMBRE
    ds::ClientDataset* CRecursos = nullptr;      // the components short of stock

    // The production interface of a type and prefix; none: the message and ds::Abort.
    int abre_interfaz(int tido, const QString& prefijo, bool preguntar);

    // Posting: the provisional posting id, 0 when none was made.
    int contabilice_produccion(int id, int interfaz);      // 19
    int contabilice_produccionEnt(int id, int interfaz);   // 20
    int contabilice_produccionSal(int id, int interfaz);   // 28
    int contabilice_produccionDev(int id, int interfaz);   // 29

    // Whether the components of `articulo` cover `cantidad` at `fecha`; by PRODUCCION /
    // DOCUMENTOS "ACCION A TOMAR SI EL RECURSO ES INSUFICIENTE": "AVISAR" warns on the
    // status bar, "AVISARG" and "PROHIBIR" in a box ("PROHIBIR" refuses). An empty article
    // is allowed without a check. The grid's check names the date in its box.
    bool recurso_insuficiente(const QString& articulo, const QString& codigo, const Decimal& cantidad,
                              const QDate& fecha);
    bool recurso_insuficiente_grilla(const QString& articulo, const QString& codigo, const Decimal& cantidad,
                                     const QDate& fecha);

    // The consolidation ids of the last single and grid checks (empty before the first).
    QString consolidado;
    QString consolidado_grilla;

private:
    bool compruebe(QString& consolidacion, bool grilla, const QString& articulo, const QString& codigo,
                   const Decimal& cantidad, const QDate& fecha);
    void borre_consolidado(const QString& consolidacion);

    Instancia<Tfdmpro> instancia_{this, fdmpro};
};
