#pragma once
// "Registro de consecutivos": the numbering series of the purchasing document types and,
// nested in each series, the users allowed to use it. The three levels are kept in one
// tree and saved in one apply; a failed save leaves the window open with every change
// pending.

#include "shell/marcos.h"

#include <QStringList>

class QComboBox;
class QPushButton;
class QWidget;

class TFConsecut : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit TFConsecut(QWidget* parent = nullptr);

    // ---- datasets
    ds::ClientDataset* CTipodoc;       // document types of the module
    ds::ClientDataset* CPrefijos;      // series of the current type
    ds::ClientDataset* CPrefusuario;   // users of the current series
    ds::ClientDataset* CUsuarios;      // users of the company (general database)
    ds::ClientDataset* CProyectos;     // projects
    ds::ClientDataset* CCentros;       // centres of the current project
    ds::ClientDataset* CSubcentros;    // subcentres of the current centre
    ds::ClientDataset* CTipocomp;      // accounting voucher types
    ds::ClientDataset* CSucursales;    // branches

    // ---- controls
    QComboBox* CBTipodoc;
    kit::Grid* DBGridEh1;   // series
    kit::Grid* DBGridEh2;   // users of the series
    QWidget* PUsuarios;     // "Usuarios permitidos" panel
    QPushButton* BGrabar;
    QPushButton* BUsuarios;
    QPushButton* BContinuar;
    QPushButton* BCancela;

    // Centres of a project and subcentres of a project's centre, from the catalogues.
    QStringList centros(const QString& proyecto);
    QStringList subcentros(const QString& proyecto, const QString& centro);

    void borrar_prefijo();     // F3
    void mostrar_usuarios();   // "F8:Usuarios"
    void ocultar_usuarios();   // "F2:Continuar"
    void elija_tipo(const QString& nombre);
    // Values chosen in the cost-centre window (hand-off fields of the accounting module).
    void FormActivate();

private:
    void llene_listas();
    void llene_centros();
    void llene_subcentros();
};
