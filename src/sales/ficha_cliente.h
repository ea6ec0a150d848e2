#pragma once
// TMarcoCliente, the frame of the windows that edit one customer (new and modified
// customer): the third party's row (TERCEROS) with its customer row (CLIENTES), branches
// (CLIENTE_SUCURSALES) and contacts (TERCEROS_CONTACTOS) nested, and its supplier row
// travelling unchanged; all of it saved by one apply. It holds the lists the record
// offers and the rules both windows follow:
// - the identification type, the city and the composed name of terceros_reglas.h;
// - a district copies its five accounts into the third party (each checked, a refused one
//   emptied); a zone copies its call, visit and delivery days;
// - with unified vendor and collector codes the collector follows the vendor;
// - account fields: "?" + text opens the chart as a picker, any other value is checked;
// - branch rows: a row without code is dropped; empty name, address, city, phones,
//   vendor, collector and district take the customer's; a typed collector, vendor or
//   district that is not active or not of the user's branch is refused and emptied;
// - contacts are numbered from the window's running item;
// - neighbourhoods as free text or from the city's list, by setting;
// - the zones offered are the district's, the sub-channels the channel's; a contact's
//   relationship is picked from the active types and shown by its name.

#include "masterdata/terceros_reglas.h"
#include "shell/marcos.h"

#include <QString>

#include <optional>

class PanelDias;
class QComboBox;
class QLabel;
class QTabWidget;

class TMarcoCliente : public TMarcoMaestro, public terceros::EditoresTercero {
    Q_OBJECT
public:
    TMarcoCliente(QWidget* parent, const QString& nombre, const QString& titulo, bool nuevo);

    const terceros::Ajustes ajustes;
    bool unificados = false;     // CARTERA / COMISIONES "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES"
    bool detalle = false;        // new customer rows get CLIE_DETALLE "S"

    ds::ClientDataset* CTercero;        // TERCEROS (:NIT)
    ds::ClientDataset* CCliente;        //   CLIENTES
    ds::ClientDataset* CProveedor;      //   PROVEEDORES (travels)
    ds::ClientDataset* CSucursales;     //   CLIENTE_SUCURSALES
    ds::ClientDataset* CContactos;      //   TERCEROS_CONTACTOS
    ds::ClientDataset* CTipoid;
    ds::ClientDataset* CCiudades;
    ds::ClientDataset* CPaises;
    ds::ClientDataset* CZonas;          // districts (filtered by the user's branch by setting)
    ds::ClientDataset* CSubzonas;       // zones of the customer's district (:ZONA)
    ds::ClientDataset* CAgencias;       // SUCURSALES
    ds::ClientDataset* CCanales;
    ds::ClientDataset* CSubcanales;     // sub-channels of the customer's channel (:CANAL)
    ds::ClientDataset* CGrupos;         // GRUPO_CARTERA
    ds::ClientDataset* CVendedores;     // active, of the user's branch or 0
    ds::ClientDataset* CCobradores;     // active, of the user's branch or 0
    ds::ClientDataset* CListas;         // price lists
    ds::ClientDataset* CRutas;
    ds::ClientDataset* CDescuentos;
    ds::ClientDataset* CRelaciones;     // active relationship types of the contacts
    ds::ClientDataset* CConceptos;      // tax concepts of TERC_CONCSH (in memory)
    kit::Form* FTercero;
    kit::Form* FCliente;
    QTabWidget* PCPestanas;
    kit::Grid* GSucursales;
    kit::Grid* GContactos;
    QLabel* Panel1;                     // replication progress
    QPushButton* BCorreoCartera = nullptr;   // beside "mail cartera:"
    PanelDias* PDias = nullptr;              // "Programación de contactos con clientes"
    QComboBox* CBCobrador = nullptr;         // read-only with unified vendor and collector codes

    int item_contacto = 0;

    // The user's branch condition on SUCU_ID, "" without a branch.
    QString condicion_sucursal() const;
    // The save's checks of a customer (type, name, city, collector, vendor, district in
    // the order the windows ask them); false after the message of the first missing one.
    bool revise_faltantes(bool con_nit, bool con_vendedor);
    // Defaults of a new customer row.
    void valores_cliente(ds::ClientDataset& d);
    // Starts the customer row when there is none yet.
    void inicie_cliente();
    // The saved customer sent to the related companies when the settings ask for it; a
    // company's refusal is told by the error sink and the caller's steps go on.
    void replique();
    // The e-mail dialog for the customer (modal); the receivables mail (`cartera`) is sent
    // in the name of the customer's vendor, Tfprincipal.vendedor restored afterwards.
    void envie_correo(bool cartera);

    // Neighbourhoods: free text (TERC_BARRIO, CLIE_BARRIOE) when CARTERA / CLIENTES "MANEJAR
    // BARRIOS COMO TABLA CONFIGURABLE O COMO CAMPO DE TEXTO LIBRE" is "TEXTO", else picked
    // from the neighbourhoods of the third party's city (CLIE_CODBARRIO, CLIE_CODBARRIOE),
    // read again whenever the city changes.
    bool barrios_texto = false;
    ds::ClientDataset* CBarrios = nullptr;   // BARRIOS of the city (:CIUD)
    QWidget* EBarrio = nullptr;              // TERC_BARRIO
    QWidget* EBarrioE = nullptr;             // CLIE_BARRIOE
    QComboBox* CBBarrio = nullptr;           // CLIE_CODBARRIO
    QComboBox* CBBarrioE = nullptr;          // CLIE_CODBARRIOE
    void lea_barrios();
    // The zone and sub-channel lists follow the customer row's district and channel: read
    // again when either changes (typed, picked, or another row shown).
    void lea_subzonas();
    void lea_subcanales();
    // Hides (or shows) the labelled row of a form that holds `editor`.
    void fila_visible(QWidget* editor, bool visible);

protected:
    bool nuevo_;
    bool primer_tipo_ = true;
    std::optional<fb::Value> zona_leida_, canal_leido_;   // the parents the two lists were read for
    // Ends construction: lists and record open, rules in place, then `inicio`.
    bool abra_ficha(QSize tamano, const std::function<void()>& inicio);
    void reglas();
    void refresque_listas();

private:
    void regla_tipo(const QString& tipo);
    void revise_codigo_sucursal(ds::Field& f, const char* sql, const QString& mensaje);
};
