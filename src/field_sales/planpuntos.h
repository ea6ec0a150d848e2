#pragma once
// The loyalty plan's three lists, each saved whole with F2 (closing only after a clean
// write; a refused one keeps every change pending) and discarded with Esc. Arriving at a
// row that has its key puts it into edit; a row posted without its key is dropped.
//
// Tfpremios, "Plan de premios" (PUNTOS_PREMIOS): new prizes start active.
// Tfptosarti, "Puntos artículo" (PUNTOS_ARTICULOS, with the description of active
// articles): F9 or a double click opens the article search; the article picked comes into
// the row being edited, or into a new row, when the window is active again.
// Tfptosdiasesp, "Puntos días especiales" (PUNTOS_DIASESPECIAL): each new row takes its id
// from the table's generator, so two windows never propose the same one.

#include "shell/marcos.h"

class TMarcoPlanPuntos : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoPlanPuntos(QWidget* parent, const QString& nombre, const QString& titulo, const QString& sql,
                     const QString& clave, const QString& archivo);

    ds::ClientDataset* CPlan;
    kit::Grid* DBGridEh1;
    kit::Navigator* DBNavigator1 = nullptr;
    QPushButton* SBGrabar = nullptr;
    QPushButton* SBCancelar = nullptr;

protected:
    // The navigator and the buttons, then the window opened at `tamano`.
    void termine(QSize tamano, std::initializer_list<ds::ClientDataset*> otros = {});
};

class Tfpremios : public TMarcoPlanPuntos {
    Q_OBJECT
public:
    explicit Tfpremios(QWidget* parent = nullptr);
};

class Tfptosarti : public TMarcoPlanPuntos {
    Q_OBJECT
public:
    explicit Tfptosarti(QWidget* parent = nullptr);
    ds::ClientDataset* CArticulos;   // the active articles' descriptions

    void busque_articulo();
};

class Tfptosdiasesp : public TMarcoPlanPuntos {
    Q_OBJECT
public:
    explicit Tfptosdiasesp(QWidget* parent = nullptr);
};
