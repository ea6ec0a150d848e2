#pragma once
// Supplier rating.
//
// Tfcriteriosprv, "Criterios calificación": the rating criteria with their weights; F2
// saves them all and closes, Esc discards and closes.
//
// Tfcalificaprov, "Calificación de proveedores": the ratings of the supplier in
// Tfdmter.nit_consulta (read and cleared at creation) per criterion, over the purchasing
// module's TProvcalifica: each rating weighted by its criterion (Ponderación, Calif.Pond.)
// and the weighted total in the footer. A new row takes the supplier and rating 0; a
// criterion the supplier already has is refused ("El criterio ya existe en este
// proveedor.") and the row's changes cancelled; a rating outside 0 to 100 keeps the row in
// edit; a row without criterion is dropped. F2 saves with access option 14 and closes
// (a refused save keeps everything pending); F5 and a double click open the criteria,
// the "F5:Criterios" button only with option 15; every activation re-reads the criteria.
// F7 prints the rating in the preview window; F8 opens the report designer on its template
// (kPlantilla), with the rating rows and the print's memos for the preview. The module's dataset serves the last rating
// window opened; an older one still open is left without rows.

#include "platform/report/report.h"
#include "shell/marcos.h"

class QLineEdit;

class Tfcriteriosprv : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfcriteriosprv(QWidget* parent = nullptr);

    ds::ClientDataset* CCriterios;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
};

class Tfcalificaprov : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfcalificaprov(QWidget* parent = nullptr);
    ~Tfcalificaprov() override;

    const QString nit;
    QString nombre;
    ds::ClientDataset* TProvcalifica;   // the purchasing module's, while the window lives
    QLineEdit* ENit;
    QLineEdit* ENombre;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1;
    QPushButton* BGrabar;
    QPushButton* BCancelar;
    QPushButton* BCriterios;   // "F5:Criterios"
    QPushButton* BImprimir;    // "F7: Imprimir"
    QPushButton* BDisenar;     // "F8: Diseñar"

    void criterios();          // F5 and double click: the criteria window
    void imprima();            // F7
    void disene();             // F8
    // The title line of the printed rating.
    QString titulo_reporte() const;
    // The print's template under the application directory, and the design it ships with.
    static inline const QString kPlantilla = QStringLiteral("Cxpagar/Reportes/calificacion.informe");
    static report::Plantilla diseno_propio();

    static inline const QString kSinAcceso = QStringLiteral("Acceso no permitido. NO se grabarán los cambios.");
    static inline const QString kRepetido = QStringLiteral("El criterio ya existe en este proveedor.");
    static inline const QString kFueraDeRango = QStringLiteral("La calificación debe estar entre 0 y 100.");
    static inline const QString kSinDatos = QStringLiteral("No hay datos para el reporte.");

    // Gives the module's dataset back (rules off, changes dropped, closed).
    void suelte();

private:
    void criterio_cambia(ds::Field& f);
};
