#pragma once
// Tfbuscnegocios, "Búsqueda de Proyectos/Negocios": the sales projects whose customer is
// a third party, annulled ones too, searched by number, date, customer name (the default)
// or description, case-insensitively, anywhere in the column (the default) or from the
// typed value on; newest first in the order column (the number at opening, the column of
// a title clicked, the searched column after "&Buscar"). Read again on every activation.
//
// A double click leaves the project's number in Tfdmfact.negocio_elegido and closes (the
// purchase documents' project picker); F4 and Enter hand it to the consultation
// (Tfconsnegocio); "F5:Nuevo" opens the new-project window and "F8:Documentos" the
// project's documents. F3 annuls a live project or, for an administrator, deletes an
// annulled one (negocios::anule), after the right ("FACTURACION", 52) and, when the
// reason setting asks for it, the reason panel with its motive list.

#include "shell/marcos.h"

class PanelRazon;

class Tfbuscnegocios : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscnegocios(QWidget* parent = nullptr);

    BarraBusqueda barra;
    QCheckBox* CBFiltros;       // "Habilitar filtros"
    PanelRazon* PRazon;
    QPushButton* BAnular;       // "F3:Anular"
    QPushButton* BConsultar;    // "F4:Consultar"
    QPushButton* BNuevo;        // "F5:Nuevo"
    QPushButton* BDocumentos;   // "F8:Documentos"
    QPushButton* BSalir;

    void anule();               // F3
    void continue_razon();      // F5 while the reason panel shows

private:
    void opere(bool con_razon);
    QString orden_ = QStringLiteral("prvt_numero");
};
