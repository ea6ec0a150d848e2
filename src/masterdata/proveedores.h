#pragma once
// The windows of suppliers ("acreedores"): a third party flagged supplier with its
// PROVEEDORES row, both edited together and saved in one apply.
// - Tfnvoproveedor, "Nuevo acreedor": needs option 10 of the current module; registers
//   suppliers one after another. A tax id already active is refused with a message; the
//   tax id of an inactive third party may be marked as supplier (flag and supplier row in
//   one transaction), which closes the window. A refused save keeps the row as typed.
// - Tfmodproveedor, "Modificar acreedor": the supplier of Tfdmter.nit_consulta; closes
//   after a save, stays open with the changes when the save is refused; saving needs
//   option 10. F5 and F8 open the rating and the documents of the supplier by name.
// - Tfgruprov, "Grupos acreedores": the supplier groups with their default accounts; a
//   double click on an account column picks it from the chart.

#include "masterdata/terceros_comun.h"

class Tfnvoproveedor : public TMarcoTercero {
    Q_OBJECT
public:
    explicit Tfnvoproveedor(QWidget* parent = nullptr);

    QPushButton* BGrabar;
    QPushButton* BContabilidad;   // "F11:Contabilidad"
    QPushButton* BContinuar;      // "F5:Continuar" (on the panel)
    QPushButton* BCancelar;

private:
    void nit_cambiado(ds::Field& nit);
    // Flags the inactive third party as supplier and gives it a supplier row of the
    // current group, in one transaction.
    void marque_proveedor(const QString& nit);
    // Before the apply: the third party posted and a supplier row with the defaults when
    // it has none.
    void complete_proveedor();
};

class Tfmodproveedor : public TMarcoTercero {
    Q_OBJECT
public:
    explicit Tfmodproveedor(QWidget* parent = nullptr);

    QPushButton* BGrabar;
    QPushButton* BContabilidad;
    QPushButton* BContinuar;
    QPushButton* BCalificacion;   // "F5:Calificación"
    QPushButton* BDocumento;      // "F8:Documento"
    QPushButton* BCancelar;
};

class Tfgruprov : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfgruprov(QWidget* parent = nullptr);

    ds::ClientDataset* CGrupos;   // GRUPOS_PROVEEDORES
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

    // The four account columns (third to sixth) pick from the chart without a starting
    // position; false for the others.
    bool DBGridEh1DblClick(int columna);
};
