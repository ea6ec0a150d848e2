#pragma once
// The windows of the third parties' master:
// - Tfnvotercero, "Nuevo tercero": registers third parties one after another. A tax id
//   preset in Tfdmter.nit_elegido starts the first row (and is checked); after each save
//   the role rows the flags ask for are written, the saved tax id is left in
//   Tfdmter.nit_elegido for the opener and a fresh row follows.
// - Tfmodtercero, "Modificar tercero": edits the third party of Tfdmter.nit_consulta,
//   stamping the user on every edit, and stays open after each save; saving needs option
//   10 of the current module.
// - Tfciudades, "Ciudades", with the neighbourhoods of the current city on the "Barrios"
//   panel, and Tfpaises, "Paises": lists saved in one apply that closes the window; a
//   refused apply keeps the window and every change.

#include "masterdata/terceros_comun.h"

class QLabel;

class Tfnvotercero : public TMarcoTercero {
    Q_OBJECT
public:
    explicit Tfnvotercero(QWidget* parent = nullptr);

    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BContabilidad;   // "F11:Contabilidad"
    QPushButton* BContinuar;      // "F2: Continuar" (on the accounting panel)
};

class Tfmodtercero : public TMarcoTercero {
    Q_OBJECT
public:
    explicit Tfmodtercero(QWidget* parent = nullptr);

    QLabel* LModificado;          // "Modificado: " + the last audit entry
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BContabilidad;
    QPushButton* BContinuar;
    QPushButton* BDocumento;      // the documents of the third party

    // "Modificado: " + date, time and user of the newest audit row of the third party.
    static QString ultima_modificacion(const QString& nit);

private:
    void edite();                 // the row into edit, stamped with the current user
};

class Tfciudades : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfciudades(QWidget* parent = nullptr);

    ds::ClientDataset* CCiudades;   // CIUDADES by name, with nested
    ds::ClientDataset* CBarrios;    //   BARRIOS
    kit::Grid* DBGridEh1;
    kit::Grid* DBGridEh2;           // neighbourhoods, on PBarrios
    kit::Navigator* DBNavigator1;
    kit::Navigator* DBNavigator2;
    QWidget* PBarrios;
    QPushButton* BBarrios;          // "F5: Barrios"
    QPushButton* BContinuar;        // posts the neighbourhood and hides the panel
    QPushButton* BCerrar;           // cancels it and hides the panel
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};

class Tfpaises : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfpaises(QWidget* parent = nullptr);

    ds::ClientDataset* CPaises;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};
