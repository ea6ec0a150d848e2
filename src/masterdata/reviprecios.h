#pragma once
// Price revisions (document type 39) of one price list: the capture Tfreviprecios, the
// search Tfbuscrevision and the consultation Tfconsreviprecios. The list comes from
// TfdmArt.lista_precios.
//
// Tfreviprecios: F8 runs REVISA_PRECIOS for the list and the period; the user ticks the
// rows to change ("Cambiar") and may edit "Nuevo"; F2 stores the ticked rows as the
// revision's lines (header and lines in one apply; a retried save first drops what a
// refused attempt appended; new lines are numbered after the highest stored item). A
// confirmed revision is carried at once to the related companies of branch 0 and of the
// list's branch (revision_precios::replique); then the revision's print opens and the
// window closes. F6 shows the article's prices in every list: its ticked rows are written
// at once (and replicated), outside the document. A revision left with id 0 is offered
// again: Abort keeps it annulled under an id of its own, Retry edits it.

#include "purchasing/panel_razon.h"
#include "shell/marcos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The list's header shared by the capture and the consultation: name, margin and utility
// (beside the captions "Utilidad:" and "Margen:" as the program has always shown them)
// and "Iva incluido:".
struct CabeceraLista {
    QLineEdit *ELista = nullptr, *EMargen = nullptr, *EUtil = nullptr;
    QCheckBox* CBIva = nullptr;
    QWidget* fila(QWidget* dueno);
    void lea(int lista);
};

class Tfreviprecios : public TMarcoCaptura {
    Q_OBJECT
public:
    explicit Tfreviprecios(QWidget* parent = nullptr);

    static inline const QString kRecuperar = QStringLiteral(
        "Se encontró una revisión previa que no está correctamente registrada. Desea Eliminarla o Recuperarla?");
    static inline const QString kNotaPanel =
        QStringLiteral("Los cambios realizados por esta opción no son parte del documento de revisión de precios.");

    const int lista;
    ds::ClientDataset *CRevision = nullptr, *CRevidetalle = nullptr;
    ds::ClientDataset* CReviprecio = nullptr;   // the proposal
    ds::ClientDataset* CRevpreart = nullptr;    // the other-lists panel
    kit::Form* FRevision = nullptr;
    CabeceraLista cabecera_lista;
    QComboBox* DBLookupPrefijo = nullptr;
    QLineEdit *ENumero = nullptr, *EFecha = nullptr, *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox* CBConfirma = nullptr;
    kit::Grid* DBGridEh1 = nullptr;             // proposal
    kit::Grid* DBGridArt = nullptr;             // panel
    QWidget* PArticulo = nullptr;
    QLineEdit *EArtDesc = nullptr, *EArtUnidad = nullptr;
    QLabel* Panel1 = nullptr;                   // replication progress
    QPushButton *BRevisar = nullptr, *BOtras = nullptr, *BGrabar = nullptr, *BSalir = nullptr;
    QPushButton *BAceptarArt = nullptr, *BCancelarArt = nullptr;

    void revise();                   // F8
    void marque(ds::ClientDataset* d, bool si);   // "&Marcar todo" / "&Desmarcar todo"
    void otras_listas();             // F6
    void acepte_panel();             // the panel's F2
    void cierre_panel();             // the panel's Esc

private:
    bool prepare_lineas();
    void numere_recuperada();
    void tras_grabar_revision();
    void abandone_previa();
    int item_ = 0;                   // highest line number stored or given
    int item_guardado_ = 0;          // highest line number stored
};

class Tfconsreviprecios : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfconsreviprecios(QWidget* parent = nullptr);

    const int lista;
    const int id;
    ds::ClientDataset *CRevision = nullptr, *CRevidetalle = nullptr, *CPrefijo = nullptr;
    kit::Form* FRevision = nullptr;
    CabeceraLista cabecera_lista;
    kit::Grid* DBGridEh1 = nullptr;
    QWidget* anulado = nullptr;
    QLabel* LRazon = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton *BGrabar = nullptr, *BImprimir = nullptr, *BRotulos = nullptr, *BReplicar = nullptr,
                *BSalir = nullptr;

    bool solo_imprime() const;       // confirmed or annulled
    void imprima();                  // "F2: Imprimir"
    void rotulos();                  // "F11:Rótulos"
    void replique();                 // "Replicar Inv."

private:
    int item_ = 0;
    bool confirmada_ = false;        // as stored
};

class Tfbuscrevision : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscrevision(QWidget* parent = nullptr);

    static inline const QString kAnular = QStringLiteral(
        "Por seguridad la anulación de este documento no reversará los cambios de precios. Esta seguro de anular la "
        "Revisión ");

    const int lista;
    QLineEdit* ELista = nullptr;
    QCheckBox* CBFiltros = nullptr;
    PanelRazon* PRazon = nullptr;
    QPushButton *BModificar = nullptr, *BAnular = nullptr, *BNuevo = nullptr, *BSalir = nullptr;

    void modifique();                // F4
    void anule();                    // F3
    void nueva();                    // "F5: Nuevo"
    void continue_razon();           // F5 while the reason panel shows

private:
    void anule_con(const QString& razon);
};
