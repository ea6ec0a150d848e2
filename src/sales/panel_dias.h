#pragma once
// The weekday panel "Programación de contactos con clientes": three groups ("Llamada",
// "Visita", "Entrega") of seven boxes "Lunes" … "Domingo", ticked from three weekday
// masks (bit 0 Monday … bit 6 Sunday) and giving them back. The districts and zones window
// and both customer windows show it over their controls:
//
//   PanelDias* dias = new PanelDias(this);
//   dias->al_continuar = [this](PanelDias::Mascaras m) { ...write m into the row... };
//   dias->muestre({llamada, visita, entrega});
//   // F2 while dias->abierto(): dias->continuar(); Esc: dias->cierre()
//
// "F2:Continuar" (the button, or continuar()) hides the panel and hands the masks to
// al_continuar; cierre() only hides it.

#include <QFrame>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;

class PanelDias : public QFrame {
    Q_OBJECT
public:
    explicit PanelDias(QWidget* parent);

    struct Mascaras {
        int llamada = 0;
        int visita = 0;
        int entrega = 0;
    };
    enum Grupo { Llamada = 0, Visita = 1, Entrega = 2 };

    // Ticks the boxes from the masks and shows the panel on top.
    void muestre(const Mascaras& m);
    // The masks of the ticked boxes.
    Mascaras mascaras() const;
    // Hides the panel and hands the masks to al_continuar (errors of al_continuar propagate:
    // the caller's error handling reports them; the panel is hidden first).
    void continuar();
    // Hides the panel, writing nothing.
    void cierre();
    bool abierto() const { return !isHidden(); }
    QCheckBox* casilla(Grupo g, int dia) const { return casillas_[g][dia]; }   // dia 0 Monday … 6 Sunday

    std::function<void(const Mascaras&)> al_continuar;
    QPushButton* BContinuar;

    // A mask from seven ticks (Monday first) and back.
    static int mascara(const std::array<bool, 7>& dias);
    static bool tiene(int mascara, int dia) { return (mascara >> dia) & 1; }

private:
    std::array<std::array<QCheckBox*, 7>, 3> casillas_{};
};
