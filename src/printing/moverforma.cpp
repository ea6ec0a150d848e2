/*
 * A small dialog turns a choice of eight options and up to three numbers into one call of a stored
 * procedure. The constructor builds the fields and radio buttons from kOpciones, and each change
 * of option goes through elija_opcion, which decides whether the fields can be edited. grabe then
 * validates the texts, adds the letter given by accion, runs fdm->Smueveformato and closes.
 */
#include "printing/moverforma.h"

#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

VELMORA_REGISTRE_VENTANA(TFmoverforma)

namespace {

struct Opcion {
    const char* texto;
    char accion;
    bool mueve;   // a move (the fields apply) rather than a scaling
};

// The position in this table is the index of the button in Opciones, so both must keep the same
// length and order: accion and elija_opcion read kOpciones[i] for the button at i.
const Opcion kOpciones[] = {
    {"Mover a la derecha", 'R', true},
    {"Mover a la izquierda", 'L', true},
    {"Mover hacia arriba", 'U', true},
    {"Mover hacia abajo", 'D', true},
    {"Reducir verticalmente a la mitad", 'M', false},
    {"Reducir horizontalmente a la mitad", 'Y', false},
    {"Expandir verticalmente al doble", 'C', false},
    {"Expandir horizontalmente al doble", 'X', false},
};

// A field of digits, or `vacio` when it is empty; anything else is a conversion error.
int entero(const QString& texto, int vacio) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return vacio;
    // toInt alone would take a sign and the pattern alone any length: "-5" converts but fails the
    // pattern, while "99999999999" matches but overflows int. Both tests must pass.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || !digitos.match(t).hasMatch())
        throw ErrorConversion(QStringLiteral("'%1' no es un valor entero válido").arg(texto));
    return v;
}

} // namespace

TFmoverforma::TFmoverforma(QWidget* parent) : TMarco(parent, "Fmoverforma", "Mover Formato") {
    auto* campos = new QFormLayout;
    Pos = new QLineEdit(this);
    Pos->setObjectName("Pos");
    Desde = new QLineEdit(this);
    Desde->setObjectName("Desde");
    Hasta = new QLineEdit(this);
    Hasta->setObjectName("Hasta");
    campos->addRow("Numero de posiciones:", Pos);
    campos->addRow("Empezando en:", Desde);
    campos->addRow("Terminando en:", Hasta);
    cuerpo()->addLayout(campos);
    auto* grupo = new QGroupBox("Opciones", this);
    grupo->setObjectName("Opciones");
    // The moves in the first column, the scalings in the second.
    auto* lista = new QGridLayout(grupo);
    // Row i % 4 and column i / 4: index 5 lands in row 1 of the second column.
    for (size_t i = 0; i < Opciones.size(); ++i) {
        Opciones[i] = new QRadioButton(QString::fromUtf8(kOpciones[i].texto), grupo);
        Opciones[i]->setObjectName(QStringLiteral("Opcion%1").arg(QChar::fromLatin1(kOpciones[i].accion)));
        lista->addWidget(Opciones[i], int(i % 4), int(i / 4));
        // A change of option toggles two buttons, the old one off and the new one on; only the
        // second is acted on.
        connect(Opciones[i], &QRadioButton::toggled, this, [this](bool si) {
            if (si) elija_opcion();
        });
    }
    // Checked after connecting, so that the signal runs elija_opcion and the fields start enabled.
    Opciones[0]->setChecked(true);
    cuerpo()->addWidget(grupo, 1);

    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabe(); }, Qt::Key_F2);
    separe();
    BCancelar = boton("Esc:Cancelar", "BCancelar", [this] { closeWindow(); });

    // client height - 600, client width - 800, at least 0
    setPlacement([](QSize cliente, int) {
        // A client area of 1024 by 768 puts the window at 224, 168.
        return QRect(qMax(0, cliente.width() - 800), qMax(0, cliente.height() - 600), 443, 261);
    });
    abra({}, {});
}

QString TFmoverforma::accion() const {
    for (size_t i = 0; i < Opciones.size(); ++i)
        if (Opciones[i]->isChecked()) return QString(QChar::fromLatin1(kOpciones[i].accion));
    return {};
}

void TFmoverforma::elija_opcion() {
    bool mueve = true;
    for (size_t i = 0; i < Opciones.size(); ++i)
        if (Opciones[i]->isChecked()) mueve = kOpciones[i].mueve;
    // With Pos emptied, grabe sends 0 positions for a scaling; Desde and Hasta are still read and
    // sent while disabled.
    if (!mueve) Pos->clear();
    for (QLineEdit* e : {Pos, Desde, Hasta}) e->setEnabled(mueve);
}

void TFmoverforma::grabe() {
    // Every field is read before the procedure runs: a bad one runs nothing.
    const int posiciones = entero(Pos->text(), 0);
    const int desde = entero(Desde->text(), 0);
    const int hasta = entero(Hasta->text(), 2000);
    // The type is held as text too, so one that is not all digits raises the same conversion
    // error.
    const int tipo = entero(fdm->formato_tipo, 0);
    ds::StoredProc& sp = *fdm->Smueveformato;
    sp.clearParams();
    sp.setParam("TIPO", tipo);
    sp.setParam("PREFI", fdm->formato_prefijo);
    sp.setParam("POSICIONES", posiciones);
    sp.setParam("DESDE", desde);
    sp.setParam("HASTA", hasta);
    sp.setParam("ACCION", accion());
    sp.execProc();
    closeWindow();
}
