#pragma once
// The windows of the purchase accounting interfaces (INTERFAZ_COMPRAS with its further
// account lines and its NIIF row).
//
// Tfinterfaces, "Interfaces compras": the list of the purchase interfaces. F5 opens the
// new-interface window; F4 or a double click hands the row's id over in Tfdm.interfaz_id
// and opens the edit window; F3 deletes the row (its lines and NIIF row go with it) after
// its question; F8 shows the copy panel ("Nuevo prefijo:" among the series of the row's
// document type), whose F2 copies the interface, lines and NIIF row under the chosen
// series in one transaction and whose "ESC: Cancelar" hides it. The list is read again on
// every activation.
//
// TMarcoInterfaz, the frame of Tfnvainterfaz ("Nueva interface contable") and
// Tfmodinterfaz ("Editar interface contable"): the interface as one master row of
// Tfdmcmp.TIntercomp with TIntercmpctas and TIntcmpniif nested, saved in one apply (F2; a
// refused apply keeps the window with every change pending). The document type and
// voucher type lists come from Tfdm.TTipodoc (module "COMPRAS") and Tfdm.TTipocomp with
// their nested series. A code selector left on "K" enables its account and focuses it;
// any other code empties and disables it. Every account is checked when it changes ("?"
// opens the page's chart as a picker); a double click on an account opens that chart.
// Entering the "NIIF" page edits the NIIF row, or makes one with every code "N". Added
// account lines start as debits and are numbered by the window's counter. Esc discards
// the changes and closes without asking.

#include "shell/marcos.h"

#include <map>

class QComboBox;
class QFrame;
class QTabWidget;

class Tfinterfaces : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfinterfaces(QWidget* parent = nullptr);

    QPushButton* BNuevo;       // F5
    QPushButton* BModificar;   // F4
    QPushButton* BBorrar;      // F3
    QPushButton* BCopiar;      // F8
    QPushButton* BSalir;       // Esc
    // The copy panel.
    QFrame* PCopia;
    QComboBox* CBNuevoprefijo;
    QPushButton* BCopiarPanel;     // "F2: Copiar"
    QPushButton* BCancelarPanel;   // "ESC: Cancelar"
    ds::ClientDataset* CPrefcopia;   // the series of the row's document type

    void borre();          // F3
    void muestre_copia();  // F8
    void copie();          // F2 of the panel
    void oculte_copia();   // "ESC: Cancelar"
};

class TMarcoInterfaz : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoInterfaz(QWidget* parent, const QString& nombre, const QString& titulo, bool nueva);
    ~TMarcoInterfaz() override;

    const bool nueva;
    ds::ClientDataset* TIntercomp;
    ds::ClientDataset* TIntercmpctas;
    ds::ClientDataset* TIntcmpniif;
    kit::Form* FInterfaz;
    kit::Form* FNiif;
    QComboBox* CBDocumento;
    QComboBox* CBPrefijo;
    QComboBox* CBComprobante;
    QComboBox* CBPrefconta;
    QComboBox* CBCentro;
    QLineEdit* ENombre;
    QCheckBox* CHConfirmar;
    QTabWidget* Paginas;
    kit::Grid* DBGCuentas;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    int contador = 0;   // numbers the added account lines

    // The code selector and the account box of a part by its column (INCO_INVEN,
    // INCO_CTAINVEN ...), on the local page or the NIIF page; nullptr when none.
    QComboBox* selector(bool niif, const QString& campo) const;
    QLineEdit* cuenta(bool niif, const QString& campo) const;

    // Leaving the selector of code column `campo`.
    void salga_selector(bool niif, const QString& campo);
    // Entering the NIIF page.
    void entre_niif();

protected:
    // Opens the lists and the interface, then runs `inicio`.
    bool abra_interfaz(QSize tamano, const std::function<void()>& inicio);
    // The series lists of the current document type and voucher type, and the type lists'
    // entries on the interface's codes.
    void muestre_listas();
    // Type and voucher type chosen in their lists.
    void elija_documento(int indice);
    void elija_comprobante(int indice);
    void en_edicion(ds::ClientDataset* d);

private:
    struct Pagina {
        std::map<QString, QComboBox*> selectores;   // by code column
        std::map<QString, QLineEdit*> cuentas;      // by code column, and by account column
    };
    Pagina local_, niif_;
    QWidget* pagina(bool niif);
    void vigile_cuentas(bool niif);
};

class Tfnvainterfaz : public TMarcoInterfaz {
    Q_OBJECT
public:
    explicit Tfnvainterfaz(QWidget* parent = nullptr);
};

class Tfmodinterfaz : public TMarcoInterfaz {
    Q_OBJECT
public:
    explicit Tfmodinterfaz(QWidget* parent = nullptr);
};
