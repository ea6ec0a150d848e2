/*
 * Lets the user tick weekdays for calls, visits and deliveries, and packs each group into one bit
 * mask. muestre() loads the masks and shows the panel; continuar() hides it and passes the new
 * masks to al_continuar, while cierre() hides it without passing anything.
 */
#include "sales/panel_dias.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The position is the bit number: Monday is bit 0, Sunday bit 6.
const char* const kDias[7] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
const char* const kGrupos[3] = {"Llamada", "Visita", "Entrega"};
} // namespace

PanelDias::PanelDias(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelDias"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("Programación de contactos con clientes"), this);
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);
    auto* fila = new QHBoxLayout;
    for (int g = 0; g < 3; ++g) {
        auto* grupo = new QGroupBox(QString::fromUtf8(kGrupos[g]), this);
        grupo->setObjectName(QStringLiteral("GB") + QString::fromUtf8(kGrupos[g]));
        auto* gv = new QVBoxLayout(grupo);
        for (int d = 0; d < 7; ++d) {
            auto* c = new QCheckBox(QString::fromUtf8(kDias[d]), grupo);
            // Names count days from 1, bits from 0: "CBVisita3" is Wednesday, bit 2.
            c->setObjectName(QStringLiteral("CB%1%2").arg(QString::fromUtf8(kGrupos[g])).arg(d + 1));
            gv->addWidget(c);
            casillas_[g][d] = c;
        }
        fila->addWidget(grupo);
    }
    v->addLayout(fila);
    BContinuar = new QPushButton(QStringLiteral("F2:Continuar"), this);
    BContinuar->setObjectName(QStringLiteral("BContinuar"));
    v->addWidget(BContinuar, 0, Qt::AlignRight);
    connect(BContinuar, &QPushButton::clicked, this, [this] { continuar(); });
    // Without this, Qt would show the child together with its parent.
    hide();
}

void PanelDias::muestre(const Mascaras& m) {
    const int valores[3] = {m.llamada, m.visita, m.entrega};
    for (int g = 0; g < 3; ++g)
        for (int d = 0; d < 7; ++d)
            casillas_[g][d]->setChecked(tiene(valores[g], d));
    // Centred, but never at a negative position: a panel 520 wide on a parent 500 wide starts at
    // 0, not -10.
    if (parentWidget()) {
        adjustSize();
        const QSize s = sizeHint();
        move(qMax(0, (parentWidget()->width() - s.width()) / 2), qMax(0, (parentWidget()->height() - s.height()) / 2));
    }
    show();
    raise();
    casillas_[0][0]->setFocus();
}

// Monday, Wednesday and Sunday give 1 + 4 + 64 = 69; no days give 0.
int PanelDias::mascara(const std::array<bool, 7>& dias) {
    int m = 0;
    for (int d = 0; d < 7; ++d)
        if (dias[d]) m |= 1 << d;
    return m;
}

PanelDias::Mascaras PanelDias::mascaras() const {
    int valores[3];
    for (int g = 0; g < 3; ++g) {
        std::array<bool, 7> dias{};
        for (int d = 0; d < 7; ++d)
            dias[d] = casillas_[g][d]->isChecked();
        valores[g] = mascara(dias);
    }
    return {valores[0], valores[1], valores[2]};
}

// Hidden before the callback, so a callback that shows the panel again is not undone.
void PanelDias::continuar() {
    const Mascaras m = mascaras();
    hide();
    if (al_continuar) al_continuar(m);
}

void PanelDias::cierre() { hide(); }
