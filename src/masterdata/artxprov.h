#pragma once
// TFartxprov, "Artículos por proveedor": the articles one supplier sells (Tfdmter.nit_elegido
// at creation, not cleared) with its own reference, its last cost and that cost's date.
//
// Typing: a new row takes the supplier, today, cost 0 and exchange rate 1; "?" + text in
// the article opens the article search on that text, any other code brings the article's
// description or is refused ("Artículo inactivo o no encontrado.") and cleared; an article
// picked there (Tfdm.articulo_elegido) arrives on activation. F9 and a double click on the
// article column open the search on the current row's article. F2 saves every pending row
// and closes unless a row was refused; Esc closes and drops pending rows.
//
// "F9:Importar" shows the import panel: the file's records are imported whole or not at
// all (artxprov::importe) after the typed rows still pending were saved; the panel hides
// and the file closes on every way out once the file was opened.

#include "shell/marcos.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;

class TFartxprov : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit TFartxprov(QWidget* parent = nullptr);

    const QString nit;
    ds::ClientDataset* CArtprov;   // PROVEEDOR_ARTICULO of the supplier
    QLineEdit* ENit;
    QLineEdit* ENombre;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;          // "F2:Grabar"
    QPushButton* BImportar;        // "F9:Importar" (click only)
    QPushButton* BSalir;           // "ESC:Salir"

    // The import panel.
    QGroupBox* PImportar;
    kit::DateBox* DTFecha;
    QLineEdit* EArchivo;
    QPushButton* BExplorar;
    QProgressBar* PBAvance;
    QPushButton* BImportarArchivo;   // "F2: Importar" (click only: F2 saves)
    QPushButton* BCancelarImportar;  // "Esc: Cancelar"

    void busque_articulo();   // F9
    void muestre_importar();
    void explore();
    void importe();

    static inline const QString kNoEncontrado = QStringLiteral("Artículo inactivo o no encontrado.");
    static inline const QString kFinalizada = QStringLiteral("Importación finalizada.");

private:
    void articulo_cambia(ds::Field& f);
    bool importando_ = false;
};
