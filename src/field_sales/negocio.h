#pragma once
// The two windows that edit one sales project (PROYECTOS_VENTAS) on TMarcoNegocio:
// number, customer (tax id, name beside, "..." to the customer search), description,
// group and line lists (the lines of the chosen group), currency, start date, the
// cost-centre position with the names beside and the observations; a button opens the
// groups window, whose changes the lists show again when the window is active.
//
// The customer search (Tfbuscclie) gets "?" + text as its search text, a tax id as the
// customer to show, nothing for an empty box; the tax id it picks comes into the box at
// the next activation.
//
// Cost centres: a "?" in the project, centre or subcentre box (a double click on the
// centre or subcentre box, on the consultation's project box or, in the new-project
// window, on its project box or its label "Observación:" puts it there) opens the
// cost-centre register as a picker and takes the chosen position (cancelled: the "?" is
// cleared). A typed project that does not exist is told ("No se encontró el centro de
// costos especificado."); an existing one takes its smallest centre. A typed centre that
// the project lacks is told ("No se encontró el subcentro de costos especificado."). A
// subcentre with project and centre is checked by Tfdmcnt.valide_centro: valid shows the
// three names, invalid clears centre and subcentre.
//
// F2 saves: a project without number, group or line is refused by the required-field
// check; a refused write keeps the window open with the entry. A stored project is sent
// to the related companies with the rest of the day's projects (kind "N", journalled
// under its number; a company that refuses a statement is reported and the window closes
// all the same, its journal row recording the miss), then the window closes. "Salir"
// closes without saving.
//
// Tfnvonegocio, "Nuevo proyecto/negocio": a new project numbered from the series "0000"
// of type 162 (read-only when the series is automatic; without the series "Debe crear
// antes un prefijo válido para el documento." and the number is typed), dated today, the
// user's, live. Esc discards the entry and starts a new one.
// Tfconsnegocio, "Consultar proyecto/negocio": the project of Tfdmfact.negocio_elegido
// (read and cleared), in edit, its number read-only; "F8:Documentos" lists its documents.

#include "shell/marcos.h"

class QLabel;

class TMarcoNegocio : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoNegocio(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo);

    ds::ClientDataset* CNegocio;   // PROYECTOS_VENTAS (:NUMERO)
    ds::ClientDataset* CGrupos;    // GRUPOS_VENTAS
    ds::ClientDataset* CLineas;    // LINEAS_VENTAS of the project's group (:GRVT_ID)
    ds::ClientDataset* CMonedas;   // TIPOS_MONEDA
    kit::Form* FNegocio;
    QLineEdit* ENumero;
    QLineEdit* ENit;
    QLabel* LNomCliente;
    QPushButton* BCliente;         // "..." to the customer search
    QLineEdit* ENombre;
    QComboBox* CBGrupo;
    QComboBox* CBLinea;
    QComboBox* CBMoneda;
    QLineEdit* EFecha;
    QLineEdit* EProyecto;
    QLineEdit* ECentro;
    QLineEdit* ESubcentro;
    QLabel* LNomProyecto;
    QLabel* LNomCentro;
    QLabel* LNomSubcentro;
    QLabel* LObservacion;          // "Observación:"
    QPlainTextEdit* MObservacion;
    QPushButton* BGrupos;
    QLabel* Panel1;                // progress of the replication
    QPushButton* BGrabar;
    QPushButton* BSalir;

    // The customer search with what the tax-id box holds.
    void busque_cliente();

protected:
    // Ends construction: the lists opened, then `inicio` (the window's row).
    bool abra_negocio(QSize tamano, const std::function<void()>& inicio);
    void muestre_nombres();
    // The line list of the project's group; a line of another group is cleared.
    void lineas_del_grupo();
    const bool nuevo_;

private:
    void instale_reglas();
    void elija_centro(ds::Field& campo);
    void al_activar();
    void tras_grabar();
};

class Tfnvonegocio : public TMarcoNegocio {
    Q_OBJECT
public:
    explicit Tfnvonegocio(QWidget* parent = nullptr);
    QPushButton* BCancelar;   // "Esc: Cancelar"

    void nuevo_negocio();     // a new entry in place of the current one

private:
    bool serie_ = false;      // the series "0000" of type 162 is offered
    bool automatica_ = false;
    QString actual_;
};

class Tfconsnegocio : public TMarcoNegocio {
    Q_OBJECT
public:
    explicit Tfconsnegocio(QWidget* parent = nullptr);
    QPushButton* BDocumentos;   // "F8:Documentos"
};
