#pragma once
// Bank data module: the bank accounts, the bounced-cheque returns (77) with their hand-off
// field and id, their posting and the choice of a bank accounting interface.

#include "shell/fdm.h"
#include "shell/instancia.h"

#include "platform/ds/dataset.h"

#include <QDate>
#include <QObject>
#include <QString>

// nullptr before the module is created.
class Tfdmbnc;
extern Tfdmbnc* fdmbnc;

class Tfdmbnc : public QObject {
    Q_OBJECT
public:
    explicit Tfdmbnc(QObject* parent = nullptr);
    ~Tfdmbnc() override;

    // The bounced-cheque return a consultation or print window opens (text); the number
    // test of Tfdm also leaves its found id here.
    QString id_devolucion_cheque;

    ds::ClientDataset* tcuentasbanco = nullptr;    // CUENTAS_BANCO by CUBA_CODCTA
    ds::ClientDataset* TDevolcheque = nullptr;     // DEVOLUCION_CHEQUES by :ID
    ds::StoredProc* spcambieiddevcheque = nullptr; // CAMBIE_ID_DEV_CHEQUES
    // INTERFAZ_BANCOS by :ID with its NIIF row nested by INBA_ID.
    ds::ClientDataset* TInterfazBancos = nullptr;
    ds::ClientDataset* TInterfazBancosniif = nullptr;
    // The module's scratch, the posting answer and the interfaces of a choice (ID, NOMBRE).
    ds::ClientDataset* CBorrar = nullptr;
    ds::ClientDataset* Ccontabanco = nullptr;
    ds::ClientDataset* CInterfaces = nullptr;

    // Posting of a bounced-cheque return (the shell's sequence): the provisional posting
    // id, 0 when none was made.
    int contabilice_devolucion_cheque(int id, int interfaz, const QDate& fecha);

    // The bank interface of a type, bank account and prefix (0 when none or cancelled). A
    // bounced-cheque return (77) looks at every account of the prefix unless BANCOS /
    // DEVOLUCIONES "CONSECUTIVOS POR CUENTA" is "SI".
    int abre_interfaz_bancos(int tido, const QString& cuenta, const QString& prefijo, bool preguntar);

private:
    campos_id::Registros registros_;   // after the fields it registers

private:
    Instancia<Tfdmbnc> instancia_{this, fdmbnc};
};
