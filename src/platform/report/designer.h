#pragma once
// The report designer, "Diseño de informe": one template file edited on a drawing of its
// page at scale, band under band, and saved back to the same file.
//
//   report::disene(this, ruta, &datos);   // modal; datos: field list and preview rows
//
// The page view: a click selects an object (on a band's empty part, the band), Tab and
// Shift+Tab go through the objects in print order; the mouse drags an object, or sizes
// it by its lower right corner; the arrows move the selection one grid step, with Shift
// they size it; Supr deletes it. Every position and size keeps to the grid
// (kPaso inches). The property panel edits the selected object (name, text or
// expression, field from the report's field list, display format, font, alignment,
// frame, stretching, place and size) and its band's height; "Texto", "Campo" (the field
// chosen in the list), "Línea" and "Marco" add an object to the selected band (else the
// data band). "Ctrl+Z: Deshacer" takes back the last steps one by one; "F5: Vista previa"
// prints the design on the opener's current data in the preview; "F2: Grabar" writes the
// file; Esc closes, asking first while there are unsaved changes ("No" by default).
// A missing file opens an empty design without a message; a file that does not read
// shows why (file and line), opens an empty design and is written over only when the
// user agrees on saving.

#include "platform/kit/window.h"
#include "platform/report/report.h"

#include <QPointer>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

class Disenador;

// Opens the designer on the file at `ruta` modally over `opener`; `datos` (may be null)
// gives the field list and the preview's rows and memos, and must outlive the call.
// True when the design was saved.
bool disene(QWidget* opener, const QString& ruta, const Datos* datos);

// An empty design: a page header, a data band and a page footer on letter paper.
Plantilla plantilla_vacia();

// The page drawn at scale, its bands one below the other, each under a strip naming it.
class Hoja : public QWidget {
    Q_OBJECT
public:
    explicit Hoja(Disenador* disenador, QWidget* parent = nullptr);

    static constexpr double kPixeles = 80;   // pixels per inch at 100 %
    static constexpr int kTira = 18;         // the strip naming a band, pixels

    // Where band b's area starts (its top, below its strip), in pixels.
    int tope(int banda) const;
    // The object's box in pixels.
    QRect caja(int banda, int objeto) const;
    // The band and object at a point (objeto -1: the band's empty part; banda -1: nothing).
    std::pair<int, int> en(QPoint p) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    Disenador* d_;
    enum class Arrastre { Nada, Mueve, Dimensiona } arrastre_ = Arrastre::Nada;
    QPoint inicio_;          // where the drag started
    QRectF caja_inicial_;    // the object's box then
    bool paso_guardado_ = false;
};

class Disenador : public kit::Window {
    Q_OBJECT
public:
    Disenador(const QString& ruta, const Datos* datos, QWidget* parent = nullptr);

    static constexpr double kPaso = 0.05;   // the snap grid, inches
    static inline const QString kTitulo = QStringLiteral("Diseño de informe");

    const QString& ruta() const { return ruta_; }
    const Plantilla& plantilla() const { return p_; }
    // Unsaved changes.
    bool modificada() const { return p_ != guardada_; }
    // The file did not read when the designer opened (and has not been written since).
    bool danada() const { return danada_; }
    bool grabada() const { return grabada_; }

    // Selection: band and object (-1 none).
    int banda() const { return banda_; }
    int objeto() const { return objeto_; }
    const Objeto* seleccionado() const;
    void seleccione(int banda, int objeto);
    // Tab: the next (or previous) object in print order, round.
    void siguiente(bool atras = false);

    // Moves / sizes the selected object by whole grid steps; its box stays on the grid.
    void mueva(int pasos_x, int pasos_y);
    void dimensione(int pasos_x, int pasos_y);
    // Puts the selected object's box at `caja` (snapped), one undo step per `clave`.
    void ubique(const QRectF& caja, const QString& clave);
    // Adds an object to the selected band (else the first data band) and selects it; a
    // field object shows `campo` in its display format.
    void agregue(TipoObjeto tipo, const QString& campo = {});
    void elimine();
    void deshaga();
    int pasos() const { return int(historial_.size()); }
    bool grabe();
    void previsualice();

    // Records the state before a change; changes of one `clave` (a property typed key by
    // key, a drag) in a row are one step.
    void guarde_paso(const QString& clave = {});
    // The selected object to change (nullptr when none); the caller recorded the step.
    Objeto* editable();
    Plantilla& modelo() { return p_; }
    void cambiado();   // redraws and shows the selection's properties

    Hoja* hoja;
    QScrollArea* Desplaza;
    QListWidget* LCampos;        // the report's fields
    QLabel* LBanda;              // the selected band
    QDoubleSpinBox* EAltoBanda;  // its height
    QLineEdit* ENombre;
    QLineEdit* ETexto;
    QComboBox* CCampo;
    QLineEdit* EFormato;
    QFontComboBox* CFuente;
    QDoubleSpinBox* ETamano;
    QCheckBox* CNegrita;
    QCheckBox* CCursiva;
    QComboBox* CAlineacion;
    QCheckBox* CMarco;
    QCheckBox* CEstira;
    QDoubleSpinBox* EX;
    QDoubleSpinBox* EY;
    QDoubleSpinBox* EAncho;
    QDoubleSpinBox* EAlto;
    QLabel* LEstado;
    QPushButton* BTexto;
    QPushButton* BCampo;
    QPushButton* BLinea;
    QPushButton* BMarco;
    QPushButton* BEliminar;
    QPushButton* BDeshacer;
    QPushButton* BVista;
    QPushButton* BGrabar;
    QPushButton* BSalir;

    static inline const QString kReemplazar =
        QStringLiteral("La plantilla %1 no se pudo leer al abrirla. ¿Desea reemplazarla con este diseño?");
    static inline const QString kGrabada = QStringLiteral("Plantilla grabada.");
    static inline const QString kNombreRepetido = QStringLiteral("Ya hay un objeto con el nombre %1.");

private:
    void muestre_propiedades();
    void conecte_propiedades();
    QString nombre_nuevo(const QString& base) const;
    int banda_para_agregar() const;

    QString ruta_;
    const Datos* datos_;
    Plantilla p_;
    Plantilla guardada_;
    bool danada_ = false;
    QString error_;            // why the file did not read
    bool grabada_ = false;
    int banda_ = -1, objeto_ = -1;
    std::vector<Plantilla> historial_;
    QString ultima_clave_;
    bool mostrando_ = false;   // filling the panel: its signals change nothing
    friend bool disene(QWidget*, const QString&, const Datos*);
};

} // namespace report
