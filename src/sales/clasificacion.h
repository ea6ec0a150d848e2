#pragma once
// The lists customers, their branches and contacts are classified by: receivables groups
// (TfGrupsCart), sales channels with sub-channels (Tfcanal), sectors with sub-sectors and
// micro-sectors (Tfsectores) and relationship types of contacts (Tftiporela). Each level
// is a grid with its navigator; a lower level lists the rows of the row current above it
// and a new lower row takes their keys. F2 saves the tree; a refused save keeps the window
// open with every row pending.

#include "shell/marcos.h"

class TMarcoClasificacion : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoClasificacion(QWidget* parent, const QString& nombre, const QString& titulo);

    struct Columna {
        const char* campo;
        const char* titulo;
        int ancho;
        bool casilla = false;   // check box "S"/"N"
    };
    // One level: its grid (named `rejilla_nombre`, export file `archivo`) and navigator.
    kit::Grid* nivel(ds::ClientDataset* d, const QString& rejilla_nombre, const QString& archivo,
                     std::initializer_list<Columna> columnas, const QString& navegador_nombre, int botones);
    // Ends construction: size, the datasets, then the right (module "CARTERA", `opcion`;
    // none when negative). A refused right shows the refusal and the window closes.
    void termine(QSize tamano, int opcion);

    static inline const QString kRechazo =
        QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");
};

class TfGrupsCart : public TMarcoClasificacion {
    Q_OBJECT
public:
    explicit TfGrupsCart(QWidget* parent = nullptr);
    ds::ClientDataset* CGrupos;
    kit::Grid* DBGridEh1;
};

class Tftiporela : public TMarcoClasificacion {
    Q_OBJECT
public:
    explicit Tftiporela(QWidget* parent = nullptr);
    ds::ClientDataset* CRelacion;
    kit::Grid* DBGridEh1;
};

class Tfcanal : public TMarcoClasificacion {
    Q_OBJECT
public:
    explicit Tfcanal(QWidget* parent = nullptr);
    ds::ClientDataset *CCanal, *CSubcanal;
    kit::Grid *DBGridEh1, *DBGridEh2;
};

class Tfsectores : public TMarcoClasificacion {
    Q_OBJECT
public:
    explicit Tfsectores(QWidget* parent = nullptr);
    ds::ClientDataset *CSector, *CSubsector, *CMicrosector;
    kit::Grid *DBGridEh1, *DBGridEh2, *DBGridEh3;
};
