#pragma once
// The people who sell and collect for the company: the vendors master Tfvendedores with its
// satellites (groups Tfgrupvend, zones Tfzonavend, salary ranges Tfsalariovend), the
// collectors master Tfcobrador with the collection commissions Tfcomicobro, and the monthly
// sales goals of one vendor Tfmetasventas with their calculation from past sales
// (SUGIERE_METAS_VENTAS). Each edits its grid in memory and writes it with one apply; a
// refused apply keeps the window open with the rows pending.

#include "shell/marcos.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>

namespace kit {
class Grid;
}

// A master whose buttons apply the pending rows before they open another window.
class TMarcoVendedores : public TMarcoMaestro {
    Q_OBJECT
public:
    using TMarcoMaestro::TMarcoMaestro;
    // Applies the pending rows without closing; true when nothing failed.
    bool aplique();
    static inline const QString kRechazo =
        QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");

protected:
    // After opening: a refused right is told and the window closes.
    void exija_derecho(const QString& modulo, int opcion);
    // "Esc: Cancelar": forgets every unsaved change and closes; Esc does the same.
    QPushButton* boton_cancelar();
};

class Tfvendedores : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfvendedores(QWidget* parent = nullptr);
    ds::ClientDataset* CVendedores;
    ds::ClientDataset* CPtoventa;
    ds::ClientDataset* CAgencia;
    ds::ClientDataset* CGrupvend;
    kit::Grid* DBGridEh1;
    QPushButton *BGrabar, *BCancelar, *BComisiones, *BMuestras, *BPresupuesto, *BPuntos, *BGrupos, *BZonas, *BMetas;

    QString actual() const;   // the current vendor's code ("" without a row)

private:
    // Applies, and only when nothing failed hands the current vendor over (when asked to)
    // and opens `clase`.
    void aplique_y_abra(const QString& clase, bool entrega_vendedor);
};

class Tfgrupvend : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfgrupvend(QWidget* parent = nullptr);
    ds::ClientDataset* CGrupvend;
    kit::Grid* DBGridEh1;
};

// The zones of the vendor in Tfdmter.vendedor_elegido (not cleared); new rows are its.
class Tfzonavend : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfzonavend(QWidget* parent = nullptr);
    ds::ClientDataset* CZonavend;
    ds::ClientDataset* CZona;
    ds::ClientDataset* CSubzona;
    kit::Grid* DBGridEh1;
    QPushButton* BSalarios;
    QString vendedor;
};

// The salary ranges of the vendor in Tfdmter.vendedor_elegido (not cleared); new rows are
// its, numbered from the highest stored item.
class Tfsalariovend : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfsalariovend(QWidget* parent = nullptr);
    ds::ClientDataset* CSalariovend;
    kit::Grid* DBGridEh1;
    QString vendedor;
    int maximo = 0;
};

class Tfcobrador : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfcobrador(QWidget* parent = nullptr);
    ds::ClientDataset* CCobrador;
    ds::ClientDataset* CAgencia;
    kit::Grid* DBGridEh1;
    QPushButton *BGrabar, *BComision, *BCancelar;
};

// The collection commissions of the collector in Tfdmter.cobrador_elegido (not cleared).
class Tfcomicobro : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfcomicobro(QWidget* parent = nullptr);
    ds::ClientDataset* CComicobro;
    kit::Grid* DBGridEh1;
    QString cobrador;
    int maximo = 0;
};

class Tfmetasventas : public TMarcoVendedores {
    Q_OBJECT
public:
    explicit Tfmetasventas(QWidget* parent = nullptr);
    ds::ClientDataset* CMetas;
    kit::Grid* DBGridEh1;
    QLineEdit *ECodigo, *ENombre;   // "Vendedor:"
    QLineEdit* EAno;
    QLineEdit* EMes;                // the month's name
    QPushButton *BAnterior, *BSiguiente;
    QPushButton *BGrabar, *BAsignar, *BReporte, *BSalir;
    // "Cálculo de meta por vendedor"
    QFrame* PCalculo;
    QComboBox* CBase;               // "M", "T", "A"
    QLineEdit* ECrecimiento;
    QPushButton *BCalcular, *BSalirCalculo;

    QString vendedor;
    int ano = 0, mes = 0;           // the month the calculation is for

    void mueva(int meses);          // the arrows: the chosen month, nothing re-read
    void calcule();                 // the panel's "F2:Grabar"
    static const QStringList kBases;
};
