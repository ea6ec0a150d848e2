/*
 * Lets the user edit a report template on screen and save it to a file. Disenador owns the design,
 * the selection (a band index and an object index) and the undo history; Hoja paints that design
 * and turns mouse and keys into calls on Disenador. Boxes are held in inches, relative to their
 * band, and become pixels in Hoja alone. An edit first stores a copy of the design through
 * guarde_paso(), then changes it, then repaints the page. The property editors are filled from the
 * selection under the flag mostrando_, which keeps their signals from being taken for edits.
 * disene() opens the window and tells whether a save took place.
 */
#include "platform/report/designer.h"

#include "platform/kit/dialogs.h"
#include "platform/page/job.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

using L = QLatin1String;

constexpr int kBorde = 10;      // pixels of grey around the page
constexpr int kAsa = 7;         // the sizing handle at an object's lower right corner
constexpr int kHistorial = 100; // undo steps kept

// To the grid, kept to four decimals so that the file holds 0.95 and not 0.9500000000000001.
double ajuste(double v) {
    // The inner rounding picks the nearest multiple of the step; the outer one cuts the binary
    // tail that the multiplication leaves. ubique() compares boxes to see whether anything
    // changed, so equal positions have to come out as equal numbers.
    return std::round(std::round(v / Disenador::kPaso) * Disenador::kPaso * 10000) / 10000;
}

// The title on a band's strip and in the property panel. A hidden group header with condition A
// and name B gives "Encabezado de grupo: A  (B)  oculta"; empty parts are left out together with
// their punctuation.
QString nombre_banda(const Banda& b) {
    QString t;
    switch (b.tipo) {
    case TipoBanda::EncabezadoPagina: t = QStringLiteral("Encabezado de página"); break;
    case TipoBanda::EncabezadoColumnas: t = QStringLiteral("Encabezado de columnas"); break;
    case TipoBanda::EncabezadoGrupo: t = QStringLiteral("Encabezado de grupo"); break;
    case TipoBanda::Datos: t = QStringLiteral("Datos"); break;
    case TipoBanda::PieGrupo: t = QStringLiteral("Pie de grupo"); break;
    case TipoBanda::Resumen: t = QStringLiteral("Resumen"); break;
    case TipoBanda::PiePagina: t = QStringLiteral("Pie de página"); break;
    }
    if (!b.condicion.isEmpty()) t += QStringLiteral(": ") + b.condicion;
    if (!b.nombre.isEmpty()) t += QStringLiteral("  (") + b.nombre + QStringLiteral(")");
    if (!b.visible) t += QStringLiteral("  oculta");
    return t;
}

// A digit placeholder marks a number format: "#,##0.00" is numeric, "dd/mm/yyyy" and an empty
// format are not. agregue() uses this to right-align a new field.
bool numerico(const QString& formato) {
    return formato.contains(QLatin1Char('0')) || formato.contains(QLatin1Char('#'));
}

// The data of a designer opened without any: no fields, no rows.
class SinDatos : public Datos {
public:
    QList<Campo> campos() const override { return {}; }
    int filas() const override { return 0; }
    QString texto(int, const QString&, const QString&) const override { return {}; }
    std::optional<Decimal> numero(int, const QString&) const override { return std::nullopt; }
};

// An inch editor that moves by one grid step. With keyboard tracking off, typing 1.25 reports one
// change when the entry is finished, not one for 1, another for 1.2 and so on, which would move
// the object while the user is still typing.
QDoubleSpinBox* medida(QWidget* parent, const char* nombre, double maximo) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(nombre));
    s->setDecimals(2);
    s->setSingleStep(Disenador::kPaso);
    s->setRange(0, maximo);
    s->setSuffix(QStringLiteral(" pulg."));
    s->setKeyboardTracking(false);
    return s;
}

// The page view asks for the page's whole width and height (a scroll area would ask for a
// few dozen lines of text at most): the designer opens on the whole page where the screen
// holds it, and scrolls only where it does not.
class VistaHoja : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        // The frame takes its width on both sides, so without this allowance the view would be
        // slightly too small for the page and would show scroll bars.
        const int marco = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(marco, marco) : QScrollArea::sizeHint();
    }
};

} // namespace

// Three bands without objects, 1.1 inches high in total. It is the design in place before a file
// is read, and the one that stays when the file is missing or can't be read.
Plantilla plantilla_vacia() {
    Plantilla p;
    p.bandas.push_back({TipoBanda::EncabezadoPagina, QStringLiteral("Encabezado"), 0.6});
    p.bandas.push_back({TipoBanda::Datos, QStringLiteral("Detalle"), 0.2});
    p.bandas.push_back({TipoBanda::PiePagina, QStringLiteral("Pie"), 0.3});
    return p;
}

// ---------------------------------------------------------------- Hoja

Hoja::Hoja(Disenador* disenador, QWidget* parent) : QWidget(parent), d_(disenador) {
    // Focus comes by click as well as by Tab, since arrows and Supr work on the page itself. The
    // background is not filled beforehand because paintEvent() covers the whole widget.
    setObjectName(QStringLiteral("Hoja"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
}

// Each band's height is rounded up to whole pixels before adding, exactly as tope() does. Rounding
// the total instead would let the widget end a few pixels away from the last band. Whoever changes
// a band's height must resize the page to this size.
QSize Hoja::sizeHint() const {
    const Plantilla& p = d_->plantilla();
    const int w = int(std::ceil(p.pagina.tamano().width() * kPixeles)) + 2 * kBorde;
    int h = 2 * kBorde;
    for (const Banda& b : p.bandas) h += kTira + int(std::ceil(b.alto * kPixeles));
    return {w, h};
}

// The y of a band's own area, just under its title strip. Band 0 starts at kBorde + kTira; each
// earlier band adds another strip and its height. An index past the end gives the value for one
// band after the last.
int Hoja::tope(int banda) const {
    const Plantilla& p = d_->plantilla();
    int y = kBorde;
    for (int i = 0; i < banda && i < int(p.bandas.size()); ++i) y += kTira + int(std::ceil(p.bandas[size_t(i)].alto * kPixeles));
    return y + kTira;
}

// An object's box in widget pixels. Both indices must be valid, as they are not checked here.
// Width or height can be 0 for a line, so callers get the far corner from the top left plus the
// size: QRect's bottomRight() is one pixel less.
QRect Hoja::caja(int banda, int objeto) const {
    const Objeto& o = d_->plantilla().bandas[size_t(banda)].objetos[size_t(objeto)];
    const QRectF c = o.caja;
    return QRect(kBorde + int(std::lround(c.x() * kPixeles)), tope(banda) + int(std::lround(c.y() * kPixeles)),
                 int(std::lround(c.width() * kPixeles)), int(std::lround(c.height() * kPixeles)));
}

// Finds what lies under a point: {band, object}, {band, -1} for a strip or an empty spot, {-1, -1}
// above the first strip or below the last band. Objects are tried from last to first because later
// ones are painted on top. The 3 extra pixels around a box make a flat line possible to hit. Only
// y is tested for a band, so the grey at its sides also selects it.
std::pair<int, int> Hoja::en(QPoint p) const {
    const Plantilla& pl = d_->plantilla();
    for (int b = int(pl.bandas.size()) - 1; b >= 0; --b) {
        const int top = tope(b);
        const int bottom = top + int(std::ceil(pl.bandas[size_t(b)].alto * kPixeles));
        const auto& objs = pl.bandas[size_t(b)].objetos;
        for (int o = int(objs.size()) - 1; o >= 0; --o)
            if (caja(b, o).normalized().adjusted(-3, -3, 3, 3).contains(p)) return {b, o};
        if (p.y() >= top - kTira && p.y() < bottom) return {b, -1};
    }
    return {-1, -1};
}

// Paints band by band: strip, background, grid, margins, then the objects in their stored order.
// The selection mark is drawn with its object, so objects that come later can cover it.
void Hoja::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), QColor(0x90, 0x90, 0x90));
    const Plantilla& p = d_->plantilla();
    const QSizeF hoja = p.pagina.tamano();
    const int ancho = int(std::ceil(hoja.width() * kPixeles));
    const int izq = kBorde + int(std::lround(p.pagina.izquierda * kPixeles));
    const int der = kBorde + int(std::lround((hoja.width() - p.pagina.derecha) * kPixeles));
    for (int b = 0; b < int(p.bandas.size()); ++b) {
        const Banda& banda = p.bandas[size_t(b)];
        const int top = tope(b);
        const int alto = int(std::ceil(banda.alto * kPixeles));
        const QRect tira(kBorde, top - kTira, ancho, kTira);
        // The strip is highlighted when the band itself is selected; with an object selected, the
        // mark goes on that object instead.
        const bool elegida = b == d_->banda() && d_->objeto() < 0;
        g.fillRect(tira, elegida ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xdd, 0xe4, 0xec));
        g.setPen(QColor(0x30, 0x30, 0x30));
        // Set again for each band because the text objects of the band before leave their own font
        // in the painter.
        QFont f = font();
        f.setPixelSize(kTira - 6);
        g.setFont(f);
        g.drawText(tira.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, nombre_banda(banda));
        const QRect area(kBorde, top, ancho, alto);
        g.fillRect(area, banda.visible ? Qt::white : QColor(0xf0, 0xf0, 0xf0));
        // The grid every quarter inch, the margins dashed.
        g.setPen(QColor(0xc8, 0xc8, 0xc8));
        for (double x = 0; x < hoja.width(); x += 0.25)
            for (double y = 0; y < banda.alto; y += 0.25)
                g.drawPoint(kBorde + int(std::lround(x * kPixeles)), top + int(std::lround(y * kPixeles)));
        g.setPen(QPen(QColor(0xa0, 0xa0, 0xe0), 1, Qt::DashLine));
        g.drawLine(izq, top, izq, top + alto);
        g.drawLine(der, top, der, top + alto);
        // An object can reach past its band; the clip keeps it from painting over the next strip.
        // It is lifted after the objects so that the next band can draw.
        g.setClipRect(area);
        for (int o = 0; o < int(banda.objetos.size()); ++o) {
            const Objeto& obj = banda.objetos[size_t(o)];
            const QRect c = caja(b, o);
            switch (obj.tipo) {
            case TipoObjeto::Linea:
                // Thickness is in points, 72 to the inch, and never drops below one pixel, so a
                // hairline stays visible.
                g.setPen(QPen(Qt::black, std::max(1.0, obj.grosor * kPixeles / 72)));
                g.drawLine(c.topLeft(), c.bottomRight() + QPoint(1, 1) - QPoint(c.width() ? 1 : 0, c.height() ? 1 : 0));
                break;
            case TipoObjeto::Rectangulo:
                if (obj.relleno.isValid()) g.fillRect(c, obj.relleno);
                g.setPen(QPen(Qt::black, std::max(1.0, obj.marco.grosor * kPixeles / 72)));
                // drawRect() with a one-pixel pen reaches one pixel past the given size, so the
                // box is shrunk to keep the outline inside.
                g.drawRect(c.adjusted(0, 0, -1, -1));
                break;
            case TipoObjeto::Logo:
            case TipoObjeto::Imagen:
            case TipoObjeto::CodigoBarras: {
                g.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
                g.drawRect(c.adjusted(0, 0, -1, -1));
                const QString que = obj.tipo == TipoObjeto::Logo     ? QStringLiteral("Logo")
                                    : obj.tipo == TipoObjeto::Imagen ? QStringLiteral("Imagen: ") + obj.texto
                                                                     : QStringLiteral("Barras: ") + obj.texto;
                g.drawText(c, Qt::AlignCenter, que);
                break;
            }
            case TipoObjeto::Texto: {
                if (obj.relleno.isValid()) g.fillRect(c, obj.relleno);
                // A faint dotted outline shows the extent of a text without a frame. The sides of
                // its real frame are drawn over it in black.
                g.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1, Qt::DotLine));
                g.drawRect(c.adjusted(0, 0, -1, -1));
                g.setPen(QPen(Qt::black, 1));
                if (obj.marco.arriba) g.drawLine(c.topLeft(), c.topRight());
                if (obj.marco.abajo) g.drawLine(c.bottomLeft(), c.bottomRight());
                if (obj.marco.izquierda) g.drawLine(c.topLeft(), c.bottomLeft());
                if (obj.marco.derecha) g.drawLine(c.topRight(), c.bottomRight());
                QFont tf(obj.fuente.family);
                // From points to screen pixels, so the text keeps its proportion to the page. At
                // least 1, because Qt does not accept a pixel size of 0.
                tf.setPixelSize(std::max(1, int(std::lround(obj.fuente.size * kPixeles / 72))));
                tf.setBold(obj.fuente.bold);
                tf.setItalic(obj.fuente.italic);
                tf.setUnderline(obj.fuente.underline);
                g.setFont(tf);
                const int h = obj.alineacion == Alineacion::Derecha  ? Qt::AlignRight
                              : obj.alineacion == Alineacion::Centro ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
                const int v = obj.vertical == Vertical::Arriba ? Qt::AlignTop
                              : obj.vertical == Vertical::Abajo ? Qt::AlignBottom
                                                                : Qt::AlignVCenter;
                const int m = int(std::lround(obj.margen * kPixeles));
                QString t = obj.texto;
                // An object without text would be hard to find on the page, so its name stands in,
                // grey and in angle brackets: <Texto1>. This is done on a copy; the object's text
                // stays empty.
                if (t.isEmpty()) {
                    g.setPen(Qt::gray);
                    t = QStringLiteral("<") + obj.nombre + QStringLiteral(">");
                }
                g.drawText(c.adjusted(m, 0, -m, 0), h | v | Qt::TextSingleLine, t);
                break;
            }
            }
            if (b == d_->banda() && o == d_->objeto()) {
                g.setPen(QPen(QColor(0x10, 0x60, 0xe0), 2));
                g.setBrush(Qt::NoBrush);
                g.drawRect(c.normalized().adjusted(-1, -1, 1, 1));
                // The same corner that mousePressEvent() measures from. With kAsa at 7 the square
                // reaches 3 pixels to each side of it. Change one and the other must follow, or
                // the handle will not be where the mouse looks for it.
                const QPoint br = c.topLeft() + QPoint(c.width(), c.height());
                g.fillRect(QRect(br - QPoint(kAsa / 2, kAsa / 2), QSize(kAsa, kAsa)), QColor(0x10, 0x60, 0xe0));
            }
        }
        g.setClipping(false);
    }
}

void Hoja::mousePressEvent(QMouseEvent* e) {
    // Focus is taken before the selection changes: an editor that loses it then delivers its
    // pending value while the old object is still selected. Done later, the value would go to the
    // newly clicked object.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    const auto [b, o] = en(p);
    // Selecting comes first because the lines below read the selected object. en() has just found
    // these indices in the same design, so with o at 0 or more the selection is not null.
    d_->seleccione(b, o);
    arrastre_ = Arrastre::Nada;
    if (o < 0) return;
    const QRect c = caja(b, o);
    const QPoint br = c.topLeft() + QPoint(c.width(), c.height());
    // Close to the lower right corner the drag resizes, elsewhere it moves. The distance is the
    // sum of both axes: 3 across and 4 down make 7 and resize, 4 and 4 make 8 and move.
    arrastre_ = (p - br).manhattanLength() <= kAsa ? Arrastre::Dimensiona : Arrastre::Mueve;
    inicio_ = p;
    caja_inicial_ = d_->seleccionado()->caja;
    // A fresh number for each drag. It becomes part of the undo key, so the many moves of one drag
    // share one step and two drags of the same object stay two steps.
    static int arrastres = 0;
    ++arrastres;
    setProperty("arrastre", arrastres);
}

// The box is worked out from where the drag began plus the whole distance, not from the last
// position. Rounding to the grid therefore does not add up, and bringing the pointer back restores
// the starting place. Mouse tracking delivers moves with no button down, hence the first test.
void Hoja::mouseMoveEvent(QMouseEvent* e) {
    if (arrastre_ == Arrastre::Nada || !(e->buttons() & Qt::LeftButton) || !d_->seleccionado()) return;
    const QPointF delta = QPointF(e->position().toPoint() - inicio_) / kPixeles;
    QRectF c = caja_inicial_;
    if (arrastre_ == Arrastre::Mueve) {
        c.moveTo(std::max(0.0, ajuste(c.x() + delta.x())), std::max(0.0, ajuste(c.y() + delta.y())));
    } else {
        // A line may have no height or no width, which is what makes it level or upright. Other
        // objects keep at least one grid step so that they can't vanish.
        const double minimo = d_->seleccionado()->tipo == TipoObjeto::Linea ? 0 : Disenador::kPaso;
        c.setWidth(std::max(minimo, ajuste(c.width() + delta.x())));
        c.setHeight(std::max(minimo, ajuste(c.height() + delta.y())));
    }
    d_->ubique(c, QStringLiteral("arrastre%1").arg(property("arrastre").toInt()));
}

void Hoja::mouseReleaseEvent(QMouseEvent*) {
    arrastre_ = Arrastre::Nada;
}

bool Hoja::event(QEvent* e) {
    // Tab goes through the objects, not to the next control.
    if (e->type() == QEvent::KeyPress) {
        // Caught here because QWidget::event() uses Tab to change focus before keyPressEvent()
        // would see it. Shift+Tab usually arrives as Backtab, but Tab with Shift is taken as
        // backwards too. With Ctrl or Alt the key goes on as usual.
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            d_->siguiente(k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::event(e);
}

void Hoja::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    // Key combinations with Ctrl or Alt are left to the base class, which lets them travel on to
    // the window.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::keyPressEvent(e);
    int dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
        d_->elimine();
        return;
    default:
        return QWidget::keyPressEvent(e);
    }
    // Arrows move the object by one grid step; with Shift they move its lower right corner, so
    // right and down enlarge it while left and up shrink it.
    if (shift) d_->dimensione(dx, dy);
    else d_->mueva(dx, dy);
}

// ---------------------------------------------------------------- Disenador

Disenador::Disenador(const QString& ruta, const Datos* datos, QWidget* parent)
    : kit::Window(parent), ruta_(ruta), datos_(datos) {
    setObjectName(QStringLiteral("Disenador"));
    setWindowTitle(kTitulo + QStringLiteral(" - ") + QFileInfo(ruta).fileName());
    setPlacement({});
    setEnterAsTab(false);
    // The page reads its size from the design as soon as it is put in the scroll area, so the
    // starting bands are set before it is created.
    p_ = plantilla_vacia();
    guardada_ = p_;

    hoja = new Hoja(this);
    Desplaza = new VistaHoja(this);
    Desplaza->setObjectName(QStringLiteral("Desplaza"));
    Desplaza->setWidget(hoja);
    // The page keeps its own size rather than filling the view. The price is that code changing
    // the band heights has to call hoja->resize() itself.
    Desplaza->setWidgetResizable(false);
    Desplaza->setMinimumSize(560, 420);
    Desplaza->setBackgroundRole(QPalette::Dark);

    // Left: what can be added.
    auto* agregar = new QGroupBox(QStringLiteral("Agregar"), this);
    LCampos = new QListWidget(agregar);
    LCampos->setObjectName(QStringLiteral("LCampos"));
    // Created ahead of its panel because the loop below fills it along with the field list; it
    // moves to the panel further down. Row 0 is blank and stands for a text that is not exactly
    // one field.
    CCampo = new QComboBox(this);
    CCampo->setObjectName(QStringLiteral("CCampo"));
    CCampo->addItem(QString());
    if (datos_)
        for (const Datos::Campo& c : datos_->campos()) {
            auto* item = new QListWidgetItem(c.titulo.isEmpty() || c.titulo == c.nombre ? c.nombre
                                                                                         : c.nombre + QStringLiteral(" - ") + c.titulo,
                                             LCampos);
            // The visible text may carry the title as well, so the bare field name is stored
            // apart; it is what the add buttons and the double click read.
            item->setData(Qt::UserRole, c.nombre);
            CCampo->addItem(c.nombre, c.nombre);
        }
    auto boton = [](QWidget* parent, const QString& texto, const char* nombre) {
        auto* b = new QPushButton(texto, parent);
        b->setObjectName(QLatin1String(nombre));
        // Enter in an editor must not press one of these buttons, and a click on one leaves the
        // keyboard where it was, so arrows keep working on the page.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    BTexto = boton(agregar, QStringLiteral("Texto"), "BTexto");
    BCampo = boton(agregar, QStringLiteral("Campo"), "BCampo");
    BLinea = boton(agregar, QStringLiteral("Línea"), "BLinea");
    BMarco = boton(agregar, QStringLiteral("Marco"), "BMarco");
    auto* al = new QVBoxLayout(agregar);
    auto* ab = new QGridLayout;
    ab->addWidget(BTexto, 0, 0);
    ab->addWidget(BLinea, 0, 1);
    ab->addWidget(BMarco, 1, 0);
    ab->addWidget(BCampo, 1, 1);
    al->addLayout(ab);
    al->addWidget(new QLabel(QStringLiteral("Campos del informe:"), agregar));
    al->addWidget(LCampos, 1);
    agregar->setMaximumWidth(220);

    // Right: the selection's properties.
    auto* props = new QGroupBox(QStringLiteral("Propiedades"), this);
    auto* fl = new QFormLayout(props);
    LBanda = new QLabel(props);
    LBanda->setObjectName(QStringLiteral("LBanda"));
    EAltoBanda = medida(props, "EAltoBanda", 20);
    ENombre = new QLineEdit(props);
    ENombre->setObjectName(QStringLiteral("ENombre"));
    ETexto = new QLineEdit(props);
    ETexto->setObjectName(QStringLiteral("ETexto"));
    CCampo->setParent(props);
    EFormato = new QLineEdit(props);
    EFormato->setObjectName(QStringLiteral("EFormato"));
    CFuente = new QFontComboBox(props);
    CFuente->setObjectName(QStringLiteral("CFuente"));
    CFuente->setEditable(true);
    ETamano = new QDoubleSpinBox(props);
    ETamano->setObjectName(QStringLiteral("ETamano"));
    ETamano->setRange(4, 72);
    ETamano->setDecimals(1);
    ETamano->setKeyboardTracking(false);
    CNegrita = new QCheckBox(QStringLiteral("Negrita"), props);
    CNegrita->setObjectName(QStringLiteral("CNegrita"));
    CCursiva = new QCheckBox(QStringLiteral("Cursiva"), props);
    CCursiva->setObjectName(QStringLiteral("CCursiva"));
    CAlineacion = new QComboBox(props);
    CAlineacion->setObjectName(QStringLiteral("CAlineacion"));
    // The order must match the values of Alineacion: the row number is cast to it when the user
    // chooses, and the other way round when the selection is shown.
    CAlineacion->addItems({QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    CMarco = new QCheckBox(QStringLiteral("Marco"), props);
    CMarco->setObjectName(QStringLiteral("CMarco"));
    CEstira = new QCheckBox(QStringLiteral("Ajusta el alto al texto"), props);
    CEstira->setObjectName(QStringLiteral("CEstira"));
    EX = medida(props, "EX", 30);
    EY = medida(props, "EY", 20);
    EAncho = medida(props, "EAncho", 30);
    EAlto = medida(props, "EAlto", 20);
    auto* estilo = new QHBoxLayout;
    estilo->addWidget(ETamano);
    estilo->addWidget(CNegrita);
    estilo->addWidget(CCursiva);
    auto* marco = new QHBoxLayout;
    marco->addWidget(CMarco);
    marco->addWidget(CEstira);
    fl->addRow(QStringLiteral("Banda:"), LBanda);
    fl->addRow(QStringLiteral("Alto banda:"), EAltoBanda);
    fl->addRow(QStringLiteral("Nombre:"), ENombre);
    fl->addRow(QStringLiteral("Texto:"), ETexto);
    fl->addRow(QStringLiteral("Campo:"), CCampo);
    fl->addRow(QStringLiteral("Formato:"), EFormato);
    fl->addRow(QStringLiteral("Fuente:"), CFuente);
    fl->addRow(QStringLiteral("Tamaño:"), estilo);
    fl->addRow(QStringLiteral("Alineación:"), CAlineacion);
    fl->addRow(QString(), marco);
    fl->addRow(QStringLiteral("Izquierda:"), EX);
    fl->addRow(QStringLiteral("Arriba:"), EY);
    fl->addRow(QStringLiteral("Ancho:"), EAncho);
    fl->addRow(QStringLiteral("Alto:"), EAlto);
    props->setMinimumWidth(300);

    BEliminar = boton(this, QStringLiteral("Supr: Eliminar"), "BEliminar");
    BDeshacer = boton(this, QStringLiteral("Ctrl+Z: Deshacer"), "BDeshacer");
    BVista = boton(this, QStringLiteral("F5: Vista previa"), "BVista");
    BGrabar = boton(this, QStringLiteral("F2: Grabar"), "BGrabar");
    BSalir = boton(this, QStringLiteral("Esc: Salir"), "BSalir");
    LEstado = new QLabel(this);
    LEstado->setObjectName(QStringLiteral("LEstado"));
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {BEliminar, BDeshacer, BVista}) botones->addWidget(b);
    botones->addWidget(LEstado, 1);
    for (QPushButton* b : {BGrabar, BSalir}) botones->addWidget(b);

    auto* centro = new QHBoxLayout;
    centro->addWidget(agregar);
    centro->addWidget(Desplaza, 1);
    centro->addWidget(props);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(centro, 1);
    todo->addLayout(botones);

    connect(BTexto, &QPushButton::clicked, this, [this] { agregue(TipoObjeto::Texto); });
    connect(BLinea, &QPushButton::clicked, this, [this] { agregue(TipoObjeto::Linea); });
    connect(BMarco, &QPushButton::clicked, this, [this] { agregue(TipoObjeto::Rectangulo); });
    connect(BCampo, &QPushButton::clicked, this, [this] {
        // With no field chosen in the list the button does nothing.
        if (QListWidgetItem* i = LCampos->currentItem()) agregue(TipoObjeto::Texto, i->data(Qt::UserRole).toString());
    });
    connect(LCampos, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { agregue(TipoObjeto::Texto, i->data(Qt::UserRole).toString()); });
    connect(BEliminar, &QPushButton::clicked, this, [this] { elimine(); });
    connect(BDeshacer, &QPushButton::clicked, this, [this] { deshaga(); });
    connect(BVista, &QPushButton::clicked, this, [this] { previsualice(); });
    connect(BGrabar, &QPushButton::clicked, this, [this] { grabe(); });
    connect(BSalir, &QPushButton::clicked, this, [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Z), BDeshacer);
    // Supr deletes in the page view only (in an editor it deletes text).
    mayClose = [this] {
        // An unchanged design closes without a question; otherwise the answer decides.
        return !modificada() || kit::dialogs::askDestructive(QString::fromUtf8(kit::kCancelQuestion), this);
    };
    conecte_propiedades();

    // The file: missing, an empty design; unreadable, an empty design and the message.
    if (QFileInfo::exists(ruta_)) {
        Lectura l = leer(ruta_);
        if (l) {
            p_ = *l.plantilla;
            // What was read is also the state counted as saved, so a design just opened has no
            // changes to ask about.
            guardada_ = p_;
        } else {
            // Remembered so that grabe() asks before replacing a file that could not be read. The
            // message waits in error_ because disene() shows it, once the constructor is done.
            danada_ = true;
            error_ = l.error;
        }
    }
    // The file may bring other bands or another paper size than the empty design the page was
    // first sized for.
    hoja->resize(hoja->sizeHint());
    muestre_propiedades();
    setFocusProxy(hoja);
}

// Null when no object is selected or the indices no longer fit the design. The pointer leads into
// p_ itself: adding, deleting or undoing makes it stale, so ask again after those.
const Objeto* Disenador::seleccionado() const {
    if (banda_ < 0 || banda_ >= int(p_.bandas.size())) return nullptr;
    const auto& objs = p_.bandas[size_t(banda_)].objetos;
    return objeto_ >= 0 && objeto_ < int(objs.size()) ? &objs[size_t(objeto_)] : nullptr;
}

// The cast is sound because p_ is not const in this method. Call guarde_paso() before changing
// anything through the result, as both users do, or the change can't be undone.
Objeto* Disenador::editable() {
    return const_cast<Objeto*>(seleccionado());
}

// Brings the indices into range: a band that does not exist clears the selection, an object that
// does not exist leaves just its band. It refreshes the display even when nothing changes, which
// deshaga() relies on.
void Disenador::seleccione(int banda, int objeto) {
    if (banda < 0 || banda >= int(p_.bandas.size())) banda = objeto = -1;
    else if (objeto >= int(p_.bandas[size_t(banda)].objetos.size())) objeto = -1;
    // Another selection ends the current run of edits. Going back to the same object and typing
    // again then makes a new undo step.
    if (banda != banda_ || objeto != objeto_) ultima_clave_.clear();
    banda_ = banda;
    objeto_ = objeto;
    cambiado();
    if (objeto_ >= 0) Desplaza->ensureVisible(hoja->caja(banda_, objeto_).center().x(), hoja->caja(banda_, objeto_).center().y(), 40, 40);
}

void Disenador::siguiente(bool atras) {
    // All objects in band order form one ring. With three objects and the first selected, going
    // back gives (0 - 1 + 3) % 3 = 2, the last; adding the size keeps the remainder from being
    // negative. When no object is selected, it starts at the first, or at the last going back.
    std::vector<std::pair<int, int>> todos;
    for (int b = 0; b < int(p_.bandas.size()); ++b)
        for (int o = 0; o < int(p_.bandas[size_t(b)].objetos.size()); ++o) todos.emplace_back(b, o);
    if (todos.empty()) return;
    const auto actual = std::find(todos.begin(), todos.end(), std::make_pair(banda_, objeto_));
    int i;
    if (actual == todos.end()) i = atras ? int(todos.size()) - 1 : 0;
    else i = (int(actual - todos.begin()) + (atras ? -1 : 1) + int(todos.size())) % int(todos.size());
    seleccione(todos[size_t(i)].first, todos[size_t(i)].second);
}

// Call it before the change, since it stores the design as it stands. A repeated key means the
// same edit goes on: the copy from its start is already there, so typing five letters is undone at
// once. An empty key makes a step every time.
void Disenador::guarde_paso(const QString& clave) {
    if (!clave.isEmpty() && clave == ultima_clave_) return;
    historial_.push_back(p_);
    // The 101st step pushes out the oldest.
    if (int(historial_.size()) > kHistorial) historial_.erase(historial_.begin());
    ultima_clave_ = clave;
    // The "saved" message no longer holds once an edit begins.
    LEstado->clear();
}

// The common path for drags, arrow keys and the measure editors. All four values go to the grid
// and into range, so moving an object that was off the grid can adjust its size too. The upper
// limits are not checked: a box may pass the edge of the page or the band.
void Disenador::ubique(const QRectF& caja, const QString& clave) {
    const Objeto* o = seleccionado();
    if (!o) return;
    const double minimo = o->tipo == TipoObjeto::Linea ? 0 : kPaso;
    const QRectF c(std::max(0.0, ajuste(caja.x())), std::max(0.0, ajuste(caja.y())),
                   std::max(minimo, ajuste(caja.width())), std::max(minimo, ajuste(caja.height())));
    // Tested after rounding and before the step is stored. Pushing an object left when it is
    // already at 0 gives 0 again and adds nothing to the history.
    if (c == o->caja) return;
    guarde_paso(clave);
    editable()->caja = c;
    cambiado();
}

void Disenador::mueva(int pasos_x, int pasos_y) {
    const Objeto* o = seleccionado();
    if (!o) return;
    QRectF c = o->caja;
    c.moveTo(c.x() + pasos_x * kPaso, c.y() + pasos_y * kPaso);
    // No key, so each arrow press is undone on its own. ubique() takes care of the limits.
    ubique(c, {});
}

void Disenador::dimensione(int pasos_x, int pasos_y) {
    const Objeto* o = seleccionado();
    if (!o) return;
    QRectF c = o->caja;
    c.setWidth(c.width() + pasos_x * kPaso);
    c.setHeight(c.height() + pasos_y * kPaso);
    ubique(c, {});
}

// The first free number, gaps included: with Texto1 and Texto3 in use it returns Texto2. The
// search covers the whole design, because names are unique across bands.
QString Disenador::nombre_nuevo(const QString& base) const {
    for (int n = 1;; ++n) {
        const QString nombre = base + QString::number(n);
        if (!p_.objeto(nombre)) return nombre;
    }
}

// The selected band, else the first data band, else the first of any kind; -1 when the design has
// none, and agregue() then creates one.
int Disenador::banda_para_agregar() const {
    if (banda_ >= 0 && banda_ < int(p_.bandas.size())) return banda_;
    for (int b = 0; b < int(p_.bandas.size()); ++b)
        if (p_.bandas[size_t(b)].tipo == TipoBanda::Datos) return b;
    return p_.bandas.empty() ? -1 : 0;
}

void Disenador::agregue(TipoObjeto tipo, const QString& campo) {
    // Stored before a missing band is created, so one undo takes away both the object and the
    // band.
    guarde_paso();
    int b = banda_para_agregar();
    if (b < 0) {
        p_.bandas.push_back({TipoBanda::Datos, QStringLiteral("Detalle"), 0.2});
        b = 0;
    }
    // Taken after the possible push_back() above, which can move the bands in memory and would
    // leave an earlier reference dangling.
    Banda& banda = p_.bandas[size_t(b)];
    Objeto o;
    o.tipo = tipo;
    // Beside the band's last object when it fits before the right margin, else at the left margin.
    double x = ajuste(p_.pagina.izquierda);
    double derecha = 0;
    for (const Objeto& otro : banda.objetos) derecha = std::max(derecha, otro.caja.right());
    const double ancho = tipo == TipoObjeto::Linea ? 2 : 1;
    // On a page 8.5 wide with a right margin of 0.5 the limit is 8. If the band's objects reach
    // 6.5, a text of 1 ends at 7.5 and goes beside them; a line of 2 would end at 8.5 and goes to
    // the left margin.
    if (derecha > 0 && ajuste(derecha) + ancho <= p_.pagina.tamano().width() - p_.pagina.derecha) x = ajuste(derecha);
    switch (tipo) {
    case TipoObjeto::Linea:
        o.nombre = nombre_nuevo(QStringLiteral("Linea"));
        o.caja = QRectF(x, 0, 2, 0);
        break;
    case TipoObjeto::Rectangulo:
        o.nombre = nombre_nuevo(QStringLiteral("Marco"));
        // A new frame takes the band's full height, and one grid step at the least.
        o.caja = QRectF(x, 0, 1, std::max(kPaso, ajuste(banda.alto)));
        o.marco = {true, true, true, true};
        break;
    case TipoObjeto::Logo:
    case TipoObjeto::Imagen:
    case TipoObjeto::CodigoBarras:
        o.nombre = nombre_nuevo(QStringLiteral("Imagen"));
        o.caja = QRectF(x, 0, 1, 0.5);
        o.texto = campo;
        break;
    case TipoObjeto::Texto:
        o.caja = QRectF(x, 0, 1, 0.2);
        if (campo.isEmpty()) {
            o.nombre = nombre_nuevo(QStringLiteral("Texto"));
            o.texto = QStringLiteral("Texto");
        } else {
            o.nombre = nombre_nuevo(QStringLiteral("Campo"));
            // The brackets are how a text names a field; muestre_propiedades() looks for this same
            // form to show the field in its list.
            o.texto = QStringLiteral("[") + campo + QStringLiteral("]");
            // The field's own format comes along, found without regard to case. A numeric one also
            // puts the text to the right, so that figures line up in a column.
            if (datos_)
                for (const Datos::Campo& c : datos_->campos())
                    if (c.nombre.compare(campo, Qt::CaseInsensitive) == 0) o.formato = c.formato;
            if (numerico(o.formato)) o.alineacion = Alineacion::Derecha;
        }
        break;
    }
    banda.objetos.push_back(o);
    // The band grows to hold the new object but is not shrunk: an image 0.5 high raises a band of
    // 0.2 to 0.5.
    if (banda.alto < o.caja.bottom()) banda.alto = o.caja.bottom();
    ultima_clave_.clear();
    // Before seleccione(), which scrolls to the object and needs the page at its new size.
    hoja->resize(hoja->sizeHint());
    seleccione(b, int(banda.objetos.size()) - 1);
    hoja->setFocus();
}

void Disenador::elimine() {
    if (!seleccionado()) return;
    guarde_paso();
    auto& objs = p_.bandas[size_t(banda_)].objetos;
    objs.erase(objs.begin() + objeto_);
    ultima_clave_.clear();
    // The band stays selected, so the next object added goes into it.
    seleccione(banda_, -1);
}

void Disenador::deshaga() {
    if (historial_.empty()) {
        kit::dialogs::beep();
        return;
    }
    // The state being left is not kept, so an undo can't itself be undone.
    p_ = std::move(historial_.back());
    historial_.pop_back();
    ultima_clave_.clear();
    hoja->resize(hoja->sizeHint());
    // The old indices may point past the restored design, for instance after undoing an addition;
    // seleccione() then falls back to the band or to nothing.
    seleccione(banda_, objeto_);
}

bool Disenador::grabe() {
    // The question comes up just for a file that was unreadable on opening and is still there.
    // Refusing counts as not saved.
    if (danada_ && QFileInfo::exists(ruta_) && !kit::dialogs::askDestructive(kReemplazar.arg(ruta_), this)) return false;
    QDir().mkpath(QFileInfo(ruta_).absolutePath());
    QString error;
    if (!guardar(p_, ruta_, &error)) {
        kit::dialogs::error(error, this);
        return false;
    }
    // Reached after a successful write, so a failure leaves the design marked as changed. The
    // history is kept: undo can go back past a save.
    guardada_ = p_;
    danada_ = false;
    grabada_ = true;
    LEstado->setText(kGrabada);
    return true;
}

void Disenador::previsualice() {
    // Static, so it outlives the call. The preview shows the design as it is being edited, with no
    // need to save it.
    static const SinDatos vacios;
    const Datos& d = datos_ ? *datos_ : vacios;
    const Plantilla copia = p_;
    page::preview(paginas(copia, d), QStringLiteral("Vista preliminar"), true, this);
}

// Repaints and refills the editors but does not resize the page; a change of band height needs
// that as well.
void Disenador::cambiado() {
    hoja->update();
    muestre_propiedades();
}

void Disenador::muestre_propiedades() {
    // Setting a spin box, check box or font list fires the same signals as the user does. Without
    // this flag, showing an object would write values back and add undo steps. A value outside an
    // editor's range is shown clamped while the object keeps its own.
    mostrando_ = true;
    const Objeto* o = seleccionado();
    const bool hay_banda = banda_ >= 0;
    LBanda->setText(hay_banda ? nombre_banda(p_.bandas[size_t(banda_)]) : QString());
    EAltoBanda->setEnabled(hay_banda);
    EAltoBanda->setValue(hay_banda ? p_.bandas[size_t(banda_)].alto : 0);
    const bool texto = o && o->tipo == TipoObjeto::Texto;
    for (QWidget* w : std::initializer_list<QWidget*>{ENombre, EX, EY, EAncho, EAlto, BEliminar}) w->setEnabled(o);
    for (QWidget* w : std::initializer_list<QWidget*>{ETexto, CCampo, EFormato, CFuente, ETamano, CNegrita, CCursiva,
                                                       CAlineacion, CEstira})
        w->setEnabled(texto);
    CMarco->setEnabled(o && (o->tipo == TipoObjeto::Texto || o->tipo == TipoObjeto::Rectangulo));
    ENombre->setText(o ? o->nombre : QString());
    ETexto->setText(texto ? o->texto : QString());
    int campo = 0;
    if (texto) {
        // Matches a text that is one bracketed field and nothing else. "[Total]" selects Total in
        // the list; "Suma: [Total]" and "[A][B]" select the blank row. So does a field not in the
        // list, as findData() gives -1 and max() turns it into 0.
        static const QRegularExpression solo(QStringLiteral("^\\[([^\\[\\]]+)\\]$"));
        const auto m = solo.match(o->texto);
        if (m.hasMatch()) campo = std::max(0, CCampo->findData(m.captured(1), Qt::UserRole, Qt::MatchFixedString));
    }
    CCampo->setCurrentIndex(campo);
    EFormato->setText(texto ? o->formato : QString());
    CFuente->setCurrentFont(QFont(texto ? o->fuente.family : QStringLiteral("Arial")));
    ETamano->setValue(texto ? o->fuente.size : 10);
    CNegrita->setChecked(texto && o->fuente.bold);
    CCursiva->setChecked(texto && o->fuente.italic);
    CAlineacion->setCurrentIndex(texto ? int(o->alineacion) : 0);
    // Ticked when all four sides are drawn. A partial frame shows unticked and keeps its sides
    // until the user toggles the box.
    CMarco->setChecked(o && o->marco.izquierda && o->marco.arriba && o->marco.derecha && o->marco.abajo);
    CEstira->setChecked(texto && o->estira);
    EX->setValue(o ? o->caja.x() : 0);
    EY->setValue(o ? o->caja.y() : 0);
    EAncho->setValue(o ? o->caja.width() : 0);
    EAlto->setValue(o ? o->caja.height() : 0);
    mostrando_ = false;
}

void Disenador::conecte_propiedades() {
    // Each editor changes the selected object at once; typing in one editor is one step.
    auto cambie = [this](const char* propiedad, std::function<void(Objeto&)> f) {
        if (mostrando_ || !seleccionado()) return;
        guarde_paso(QStringLiteral("%1:%2:%3").arg(QLatin1String(propiedad)).arg(banda_).arg(objeto_));
        f(*editable());
        hoja->update();
    };
    connect(ETexto, &QLineEdit::textEdited, this, [=](const QString& t) {
        cambie("texto", [&](Objeto& o) { o.texto = t; });
        mostrando_ = true;
        const QString campo = CCampo->currentData().toString();
        // Once the typed text stops being exactly the chosen field, the list goes back to its
        // blank row.
        if (!campo.isEmpty() && t != QStringLiteral("[") + campo + QStringLiteral("]")) CCampo->setCurrentIndex(0);
        mostrando_ = false;
    });
    // activated() comes from the user alone, not from code that sets the row. Choosing the blank
    // row changes nothing. A field replaces both text and format, even with an empty format, and
    // the panel is then refilled to show them.
    connect(CCampo, &QComboBox::activated, this, [=](int i) {
        const QString campo = CCampo->itemData(i).toString();
        if (campo.isEmpty()) return;
        QString formato;
        if (datos_)
            for (const Datos::Campo& c : datos_->campos())
                if (c.nombre == campo) formato = c.formato;
        cambie("campo", [&](Objeto& o) {
            o.texto = QStringLiteral("[") + campo + QStringLiteral("]");
            o.formato = formato;
        });
        muestre_propiedades();
    });
    connect(EFormato, &QLineEdit::textEdited, this, [=](const QString& t) { cambie("formato", [&](Objeto& o) { o.formato = t; }); });
    connect(CFuente, &QFontComboBox::currentFontChanged, this,
            [=](const QFont& f) { cambie("fuente", [&](Objeto& o) { o.fuente.family = f.family(); }); });
    connect(ETamano, &QDoubleSpinBox::valueChanged, this, [=](double v) { cambie("tamano", [&](Objeto& o) { o.fuente.size = v; }); });
    connect(CNegrita, &QCheckBox::toggled, this, [=](bool on) { cambie("negrita", [&](Objeto& o) { o.fuente.bold = on; }); });
    connect(CCursiva, &QCheckBox::toggled, this, [=](bool on) { cambie("cursiva", [&](Objeto& o) { o.fuente.italic = on; }); });
    // The index is -1 when the list has no current row; the clamp keeps the cast within the three
    // alignments.
    connect(CAlineacion, &QComboBox::currentIndexChanged, this,
            [=](int i) { cambie("alineacion", [&](Objeto& o) { o.alineacion = Alineacion(std::clamp(i, 0, 2)); }); });
    connect(CMarco, &QCheckBox::toggled, this, [=](bool on) {
        cambie("marco", [&](Objeto& o) { o.marco.izquierda = o.marco.arriba = o.marco.derecha = o.marco.abajo = on; });
    });
    connect(CEstira, &QCheckBox::toggled, this, [=](bool on) { cambie("estira", [&](Objeto& o) { o.estira = on; }); });
    // Checked when the entry is finished rather than at each key, because names must be unique:
    // typing "Texto12" passes through "Texto1", which may be taken. An empty name is put back
    // silently, a repeated one with a warning.
    connect(ENombre, &QLineEdit::editingFinished, this, [=] {
        const Objeto* o = seleccionado();
        const QString nombre = ENombre->text().trimmed();
        if (mostrando_ || !o || nombre == o->nombre) return;
        const Objeto* otro = p_.objeto(nombre);
        if (nombre.isEmpty() || (otro && otro != o)) {
            if (!nombre.isEmpty()) kit::dialogs::warning(kNombreRepetido.arg(nombre), this);
            muestre_propiedades();
            return;
        }
        cambie("nombre", [&](Objeto& x) { x.nombre = nombre; });
    });
    // lado tells which measure the editor holds: 0 left, 1 top, 2 width, 3 height. moveLeft() and
    // moveTop() shift the box with its size intact, where setLeft() would stretch it. Rounding and
    // limits are left to ubique().
    auto medida_cambia = [=](QDoubleSpinBox* s, int lado) {
        connect(s, &QDoubleSpinBox::valueChanged, this, [=](double v) {
            const Objeto* o = seleccionado();
            if (mostrando_ || !o) return;
            QRectF c = o->caja;
            if (lado == 0) c.moveLeft(v);
            else if (lado == 1) c.moveTop(v);
            else if (lado == 2) c.setWidth(v);
            else c.setHeight(v);
            ubique(c, QStringLiteral("medida%1:%2:%3").arg(lado).arg(banda_).arg(objeto_));
        });
    };
    medida_cambia(EX, 0);
    medida_cambia(EY, 1);
    medida_cambia(EAncho, 2);
    medida_cambia(EAlto, 3);
    // Works on the selected band even when one of its objects is selected. The editor allows 0 but
    // the band keeps at least one grid step. Objects are not moved or cut: those beyond the new
    // bottom are just clipped when painted.
    connect(EAltoBanda, &QDoubleSpinBox::valueChanged, this, [=](double v) {
        if (mostrando_ || banda_ < 0) return;
        const double alto = std::max(kPaso, ajuste(v));
        if (alto == p_.bandas[size_t(banda_)].alto) return;
        guarde_paso(QStringLiteral("alto:%1").arg(banda_));
        p_.bandas[size_t(banda_)].alto = alto;
        hoja->resize(hoja->sizeHint());
        hoja->update();
    });
}

bool disene(QWidget* opener, const QString& ruta, const Datos* datos) {
    auto* w = new Disenador(ruta, datos);
    if (!w->error_.isEmpty()) kit::dialogs::error(w->error_, opener);
    // Turns null if the window is deleted while it is open, and the result is then false. True
    // means that at least one save succeeded, even if later changes were discarded.
    QPointer<Disenador> vivo(w);
    w->showModal(opener);
    return vivo && vivo->grabada_;
}

} // namespace report
