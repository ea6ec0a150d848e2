#pragma once
// "Listas de precios": the price lists in one grid (weekday and branch by name, "Iva Inc."
// toggled by a double click) and the operations on whole lists (listas_precios.h):
// F2 saves the lists and, when articles replicate, writes them into the related companies,
// then closes (a refused save keeps the window open with everything pending); F9
// recalculates the automatic lists; F5 opens "Crear nueva lista con base en otra" (F2
// copies a list and the lists are read again); F3 deletes the list under the cursor with
// its prices and closes; F7 opens "Modificar en todos los artículos", F2 goes on to
// " Rango de artículos" and F2 there changes the list's rows of those articles; F8 opens
// the price calculation, "F6:Revisar" the revisions of the list and "F4:Descuentos" the
// article discounts. Right (FACTURACION, 126) at opening.

#include "masterdata/listas_precios.h"
#include "shell/marcos.h"

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class RangoPrecios;

class Tflistprecios : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tflistprecios(QWidget* parent = nullptr);

    static inline const QString kSinNombre = QStringLiteral("No puede dejar el nombre de lista vacio.");
    static inline const QString kSinLista = QStringLiteral("Debe indicar la lista.");
    static inline const QString kSinCopia =
        QStringLiteral("Debe indicar la lista base y el código de la nueva lista.");

    ds::ClientDataset* CListprec;   // LISTA_PRECIOS by code
    ds::ClientDataset* CListas;     // the stored lists the panels offer
    ds::ClientDataset* CAgencia;    // the branches
    ds::ClientDataset* CDias;       // the weekday names
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QLabel* Panel1;                 // progress of the replication

    // "Crear nueva lista con base en otra"
    QGroupBox* PCopia;
    QComboBox* CBListabase;         // "Código lista base:"
    QLineEdit* ENuevalista;         // "Código nueva lista:"
    QPushButton* BCopiar;           // "F2:Copia lista"

    // "Modificar en todos los artículos"
    QGroupBox* PModificar;
    QComboBox *CBLista, *CBAuto;
    QLineEdit *EMargen, *EUtil, *EComi, *EComimonto, *ECantmin;
    QPushButton* BContinuar;        // "F2: Continuar"
    // " Rango de artículos" of the change
    RangoPrecios* Rango;
    QPushButton* BGrabarRango;      // "F2: Grabar"

    QPushButton *BGrabar, *BCancelar, *BBorrar, *BNueva, *BModificar, *BFormula, *BRecalcular, *BRevisar,
        *BDescuentos;

    void teclaF2();        // what F2 does with the panels as they are
    void recalcular();     // F9
    void nueva_lista();    // F5
    void copiar();         // "F2:Copia lista"
    void borrar_lista();   // F3
    void modificar();      // F7
    void continuar();      // "F2: Continuar"
    void cambiar();        // "F2: Grabar" of the range
    void formula();        // F8
    void revisar();        // "F6:Revisar"
    void descuentos();     // "F4:Descuentos"

private:
    QString lista_actual() const;   // code of the list under the cursor ("" without one)
    void lista_elegida();           // the chosen list's figures into the change panel
    // The change panel's values; a missing list or figure is told and gives nothing.
    std::optional<listas_precios::Cambio> lea_cambio();
    void relea_listas();
};
