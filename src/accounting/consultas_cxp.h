#pragma once
// The payables and treasury document consultations on TMarcoConsultaCxp:
//   - Tfnotasdebito2 "Consulta Cargos en Cuenta" (51) and Tfnotascredito2 "Consulta
//     Descuentos en Cuenta" (52): the supplier note with "Total:" and "Neto:" (the CREE
//     withholding deducted only before CARTERA / SALDOS "FECHA AUTORETENEDOR DE RETENCION
//     CREE"), the invoice whose cost it adjusts, F5 the VAT bases, F2 its print window then
//     the note read again, F11 voucher or posting; no right asked, an unknown id leaves the
//     window empty;
//   - Tfconsanticipocxp "Consulta Anticipos" (55, right ("C. X PAGAR", 51)): "Total",
//     "Neto:", F2 its print window; no posting;
//   - Tfconsaplicacxp "Consulta Aplicaciones  Proveedores" (53, no right, the hand-off field
//     kept): its lines with footers, "F11:Contabilidad" by click only (also annulled), F12;
//   - Tfconsegresos "Consulta de egresos" (62, right ("C. X PAGAR", 31) in that module,
//     else ("CAJA", 41)): the payment voucher, its accounting lines (read-only), the
//     documents it paid, how it was paid from cash, bank and crossings, "Vr.Origen:" and
//     "Dif. cambio:" by GENERAL / GENERAL "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS
//     POR PAGAR"; F11 only when EGRE_ANULADO is "N".

#include "shell/consulta_cxp.h"

#include <QGroupBox>

class QComboBox;

namespace kit {
class Grid;
}

// The twin supplier notes.
class TConsultaNotaCxp : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    QPushButton *BImprimir, *BContabilidad, *BSalir, *BContinuar;
    QLineEdit *ENombre, *ETotal, *ENeto, *EFactura, *ETipocosto, *ETrm;
    QGroupBox* GBases;   // "Bases de IVA" (F5)
    ds::ClientDataset* CLista;   // debit: its series; credit: the third parties' names
    void imprima();
    void bases();

protected:
    TConsultaNotaCxp(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseCxp& clase,
                     const char* impresion);
    // The common boxes; the debit note adds its own before `termine`.
    void campos();
    void termine(const std::function<void()>& despues);
    void muestre();   // totals, invoice, names
    virtual int contabilice(int interfaz) = 0;

private:
    const char* impresion_;
};

class Tfnotasdebito2 : public TConsultaNotaCxp {
    Q_OBJECT
public:
    explicit Tfnotasdebito2(QWidget* parent = nullptr);
    QLineEdit* ESubcentro;
    ds::ClientDataset* CTiposaplica;   // the kinds "Aplicar a:" names: 52, 24, 55
    QComboBox* CBTipoaplica;

protected:
    int contabilice(int interfaz) override;
};

class Tfnotascredito2 : public TConsultaNotaCxp {
    Q_OBJECT
public:
    explicit Tfnotascredito2(QWidget* parent = nullptr);

protected:
    int contabilice(int interfaz) override;
};

class Tfconsanticipocxp : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    explicit Tfconsanticipocxp(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BSalir;
    QLineEdit *ENombre, *ETotal, *ENeto;
    ds::ClientDataset* CPrefijos;
    void imprima();
    void muestre();
};

class Tfconsaplicacxp : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    explicit Tfconsaplicacxp(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BContabilidad, *BNotas, *BSalir;
    QLineEdit* ENombre;
    ds::ClientDataset* CLineas;
    kit::Grid* DBGridEh1;
};

class Tfconsegresos : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    explicit Tfconsegresos(QWidget* parent = nullptr);
    QPushButton *BImprimir, *BVerpago, *BCaja, *BBanco, *BCruce, *BContabilidad, *BNotas, *BSalir;
    QLineEdit *ETipo, *ECaja, *EClase, *ESumCaja, *ESumBanco, *ESumCruce, *EVrOrigen, *EDifCambio, *ETipoBanco, *ECuentaBanco;
    ds::ClientDataset *CContabilidad, *CDetalle, *CCaja, *CBanco, *CCruce;
    kit::Grid *DBGridEh1, *GDetalle, *GCaja, *GCruce;
    QGroupBox *GBDetalle, *GBCaja, *GBBanco, *GBCruce;
    void muestre();   // the display step
    void grupo(QGroupBox* g, QWidget* foco = nullptr);
};
