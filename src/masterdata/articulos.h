#pragma once
// A plain list of articles, the look-up of the accounting windows, with quick create,
// modify and delete of code, description and unit:
// - Tfarticulos, "Artículos del inventario": searched by code or description, from the
//   typed value on or anywhere in the column; F5 new, F4 modify, F3 delete, Enter picks
//   the code into Tfdm.articulo_editar and closes; re-read on every activation.
// - Tfnvoarticulo, "Nuevo artículo", and Tfedtarticulo, "Modificar artículo": the three
//   fields of one article; F2 saves and closes (a refused save keeps the dialog with what
//   was typed), Esc starts again (a new empty article / the article as stored), "Salir"
//   closes. Neither checks rights nor replicates.

#include "shell/marcos.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class Tfarticulos : public TMarco {
    Q_OBJECT
public:
    explicit Tfarticulos(QWidget* parent = nullptr);

    ds::ClientDataset* CArticulo;   // code, description and unit of the articles found
    QRadioButton* RBCodigo;         // "Buscar por: "
    QRadioButton* RBDescripcion;
    QCheckBox* CBCualquier;         // "Buscar e&n cualquier orden"
    QCheckBox* CBFiltros;           // "Habilitar filtros"
    QLineEdit* EBuscar;
    QPushButton* BBuscar;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BNuevo;
    QPushButton* BModificar;
    QPushButton* BEliminar;
    QPushButton* BSelecciona;
    QPushButton* BSaldos;           // "F8: Saldos", no action

    // Re-reads the list with the search as it is, back on the article that was current.
    void busque();
    void nuevo();        // F5
    void modifique();    // F4
    void elimine();      // F3
    void seleccione();   // Enter
};

class Tfnvoarticulo : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfnvoarticulo(QWidget* parent = nullptr);

    ds::ClientDataset* CArticulo;
    QLineEdit* ECodigo;
    QLineEdit* EDescripcion;
    QLineEdit* EUnidad;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BSalir;

    void cancele();   // Esc: a new empty article
};

class Tfedtarticulo : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfedtarticulo(QWidget* parent = nullptr);

    ds::ClientDataset* CArticulo;
    QLineEdit* ECodigo;
    QLineEdit* EDescripcion;
    QLineEdit* EUnidad;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BSalir;

    void cancele();   // Esc: the article as stored, in edit again

private:
    void edite();
};
