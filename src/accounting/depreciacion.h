#pragma once
// Depreciation windows:
// - Tfcalculadep, "Cálculo depreciación": a run's heading (voucher heading, "Concepto:",
//   "Referencia:"). F2 asks the database which assets depreciated by units the run takes
//   (ULTIMA_DEPRECIACION_UNIDADES at the composed date): none saves at once; otherwise
//   one line per asset (#, asset, description, last run, units left, units produced)
//   shows in the units panel, and "Continuar" (or F2 again) saves once every line has
//   its units. The database computes and posts the run.
// - Tfbajaactivo, "Baja de activo": a write-off heading (DEPR_TIPO "B") saved on F2.
// - Tfbuscdep, "Depreciaciones": the runs newest voucher first, filtered by concept and
//   date; F5 opens a new run, F4 the run's voucher in the voucher editor, F3 deletes.
// A refused save keeps the window open with everything pending.

#include "shell/marcos.h"

class EncabezadoComprobante;
class QLineEdit;

class TMarcoDepreciacion : public TMarcoMaestro {
    Q_OBJECT
public:
    TMarcoDepreciacion(QWidget* parent, const QString& nombre, const QString& titulo, const QString& tipo, QSize tamano);

    ds::ClientDataset* CDepreciacion;
    ds::ClientDataset* CUnidades;
    kit::Form* FDepreciacion;
    EncabezadoComprobante* encabezado;
    QLineEdit* EConcepto;
    QLineEdit* EReferencia;
    QPushButton* BGrabar;
    QPushButton* BCancelar;

protected:
    // The run's date composed, then the heading saved with its lines.
    void guarde();
    virtual void grabe() { guarde(); }
};

class Tfcalculadep : public TMarcoDepreciacion {
    Q_OBJECT
public:
    explicit Tfcalculadep(QWidget* parent = nullptr);

    QWidget* PUnidades;
    kit::Grid* DBGridEh1;
    QPushButton* BContinuar;

protected:
    void grabe() override;

private:
    void continuar();
};

class Tfbajaactivo : public TMarcoDepreciacion {
    Q_OBJECT
public:
    explicit Tfbajaactivo(QWidget* parent = nullptr);
};

class Tfbuscdep : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscdep(QWidget* parent = nullptr);

    QLineEdit* EConcepto;
    QLineEdit* EFecha;
    QPushButton* BBuscar;
    QPushButton* BNuevo;        // "F6: Nuevo" (key F5)
    QPushButton* BComprobante;  // "F4:Comprobante"
    QPushButton* BBorrar;       // "F3: Borrar"
    QPushButton* BSalir;

protected:
    // Enter in "Concepto:" and "Fecha:" moves on as Tab does; "Buscar" searches.
    bool keyPreview(QKeyEvent* e) override;

private:
    void borre();
    QString orden_ = QStringLiteral("tico_cod desc, prco_pref desc, enco_numero desc");
};
