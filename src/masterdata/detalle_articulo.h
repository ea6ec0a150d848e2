#pragma once
// Frame of the article detail windows (presentations, barcodes, accounts, composition,
// equivalences, additional data and alerts of one article):
// - the article comes from Tfdm.codigo_detalle, which is cleared at creation;
// - F2 first asks for the right (module, 0): refused, "Acceso no permitido. NO se grabarán
//   los cambios." and the window stays with its changes; a clean save sets
//   TfdmArt.articulo_modificado and closes (grabado);
// - Esc and closing otherwise discard without asking, also while a grid row is edited;
// - a window opened from the new-article window gives Tfdm.desde_nuevo_articulo back, on
//   closing, as it found it (guarde_desde_nuevo);
// - grid windows put the row the cursor arrives at into editing when it has its key value
//   (edite_al_llegar), start on their first row in edit or on a new row (empiece), number
//   their rows from the article's highest stored item (maximo), and pick articles in the
//   article search, whose answer arrives on activation (busque_articulo, al_elegir).

#include "shell/marcos.h"

#include <functional>

namespace kit {
class Grid;
}

class TMarcoDetalle : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoDetalle(QWidget* parent, const QString& nombre, const QString& titulo);

    const QString articulo;   // the article whose rows the window edits

    static inline const QString kSinAcceso = QStringLiteral("Acceso no permitido. NO se grabarán los cambios.");

    // The right to save (module, 0); refused: the box and false.
    bool permite_grabar();
    // After a clean save: the article counts as modified and the window closes.
    void grabado();

protected:
    // Copies and clears Tfdm.desde_nuevo_articulo; closing gives the copy back.
    void guarde_desde_nuevo();
    // Arriving at a row whose `campo` is not empty puts that row into editing.
    static void edite_al_llegar(ds::ClientDataset* d, const QString& campo);
    // Puts the first (or the last) row into editing, or starts a new row when there is none.
    static void empiece(ds::ClientDataset* d, bool ultimo = false);
    // Esc on the grid closes the window even while the grid's row is being edited (a cell
    // editor still takes its own Esc first).
    void esc_cierra(kit::Grid* g);
    // The highest `campo` stored for the article in `tabla` (0 when none); the names are
    // the window's own constants, the article is bound.
    int maximo(const char* tabla, const char* campo) const;
    // Opens the article search to pick; a non-empty `texto` becomes its starting text.
    void busque_articulo(const QString& texto = {});
    // On every activation: a picked (or scanned) article in Tfdm.articulo_elegido is
    // taken, cleared and handed to `accion`; errors reach the error sink.
    void al_elegir(std::function<void(const QString&)> accion);

private:
    bool guarda_nuevo_ = false;
    bool desde_nuevo_ = false;
};

namespace articulos {
// What VALIDE_ARTICULO answers for a typed code: "2" an article's own code, "1" a barcode,
// "0" neither; the owning article's code and the article's (or barcode's) description.
struct Codigo {
    QString tipo, id, descripcion;
};
Codigo valide_codigo(const QString& codigo);
} // namespace articulos
