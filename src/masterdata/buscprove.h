#pragma once
// Tfbuscprove, "Búsqueda de Acreedores": lists and searches the suppliers.
//
// Opened with Tfdm.modo_consulta set (the main menu) it is a consultation window: Enter
// and a double click modify the supplier, and from it the user creates and deletes
// suppliers and reaches their commitments, articles, payables, movements and yearly
// figures. Opened without it (capture and master windows) it is a picker: Enter and a
// double click leave the tax id in Tfdmter.nit_elegido and close, and the opener takes it
// when it becomes active again. Both flags are cleared at creation, and
// Tfdmter.busqueda_tercero gives an initial name text that bounds every later search.
//
// The typed text is searched for literally (a quote or "%" is just a character) and
// ignoring case, anywhere in the chosen column or from the typed value on. Every
// activation and every delete re-read the list and return to the supplier that was
// current.

#include "shell/marcos.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QRadioButton;

class Tfbuscprove : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscprove(QWidget* parent = nullptr);

    bool consulta() const { return consulta_; }

    QLineEdit* EBuscar;
    QRadioButton* RBNit;
    QRadioButton* RBNombre;
    QRadioButton* RBCodigo;
    QRadioButton* RBContacto;
    QCheckBox* CBCualquiera;      // "Buscar e&n cualquier posición"
    QCheckBox* CBFiltros;         // "Habilitar filtros"
    QCheckBox* CBInactivos;       // "Mostrar inactivos"
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;    // "Enter:Seleccionar" (hidden in consultation mode)
    QPushButton* BEliminar;
    QPushButton* BModificar;
    QPushButton* BNuevo;
    QPushButton* BCompromiso;     // "F6:Compromiso" (click only)
    QPushButton* BArticulos;      // "F7:Artículos" (click only)
    QPushButton* BCartera;
    QPushButton* BMovimiento;
    QPushButton* BUtilidad;       // "F11:Utilidad" (click only)
    QPushButton* BSalir;
    kit::Navigator* DBNavigator1;

    // The yearly figures of the current supplier (COMPRAS_ANUALES_PROVEEDOR, today).
    QFrame* PUtilidad;
    ds::ClientDataset* CUtilprov;
    kit::Grid* DBGridEh2;
    QPushButton* BSalirUtilidad;  // "Esc:Salir" on the panel

    // The statement of a search over `columna` (t.terc_nit, terc_nom, prov_cod or
    // terc_contacto).
    QString sentencia(const QString& columna, bool con_texto, bool cualquier_posicion) const;
    void modifique();             // F4
    void nuevo();                 // F5
    void elimine();               // F3
    void compromisos();           // "F6:Compromiso"
    void articulos();             // "F7:Artículos"
    void cartera();               // F8
    void movimiento();            // F9
    void utilidad();              // "F11:Utilidad"

private:
    QString columna() const;
    void componga();              // the statement of the options chosen, before each search
    QString nit_actual() const;
    bool consulta_ = false;
    QString inicial_;
};
