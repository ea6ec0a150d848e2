#pragma once
// The receivables document consultations (customer debit and credit notes, applications,
// advances, bounced-cheque returns) on the consultation frame: one saved document shown
// read-only, printed and, except the advance, posted or its voucher opened. Each window
// is one row of `ClaseCartera`; keys are ignored while Ctrl alone is held.

#include "shell/consulta_cxp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kit {
class Grid;
}

struct ClaseCartera {
    ClaseCxp base;
    const char* impresion = nullptr;      // print window (modal), handed the id in base.entrega
    bool prefijo_requerido = false;       // no series of the type: "Debe existir un prefijo…", closed
    bool registro = true;                 // the "Registro: " line
    enum class F11 { Tecla, Boton, Ninguna } f11 = F11::Tecla;
    bool f11_anulado = false;             // an annulled document keeps F11 (its voucher; never posted)
};

class TConsultaCartera : public TMarcoConsultaCxp {
    Q_OBJECT
public:
    TConsultaCartera(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseCartera& c);
    const ClaseCartera cartera;
    QPushButton *BImprimir, *BContabilidad = nullptr, *BSalir;
    QLineEdit *ENombre = nullptr, *ETotal = nullptr, *ENeto = nullptr;
    ds::ClientDataset *CCobradores = nullptr, *CVendedores = nullptr;
    QComboBox *CBCobrador = nullptr, *CBVendedor = nullptr;

protected:
    // Ends the constructor: buttons and keys, the opening; `muestre` fills the window's own
    // boxes once the document is read.
    void termine(const std::function<void()>& muestre);
    // The interface chosen for the posting (0: none) and the posting with it.
    virtual int interfaz() { return 0; }
    virtual int contabilice(int) { return 0; }
    // A tax id box followed by the third party's name.
    void nit(const char* etiqueta);
    // Collector and vendor by name from their lists, opened with the document; `por_sucursal`:
    // only those of the user's branch and of every branch.
    void cobrador(bool por_sucursal = false);
    void vendedor(bool por_sucursal = false);
    // The "Total:" and "Neto:" boxes.
    void montos(const char* total = "Total:");
    // Percentage and amount of a tax, side by side.
    void impuesto(const char* etiqueta, const char* porc, const char* monto);
    // A note's taxes: VAT, withholding, VAT and ICA withholdings and CREE (impuesto()),
    // then montos().
    void impuestos_nota();

private:
    void imprima();
    ds::ClientDataset* lista(const char* nombre, const char* sql, bool por_sucursal);
};

class Tfconsnotadebicar : public TConsultaCartera {
    Q_OBJECT
public:
    explicit Tfconsnotadebicar(QWidget* parent = nullptr);
    QLineEdit* ETrm;

private:
    int interfaz() override;
    int contabilice(int i) override;
};

class Tfconsnotacredcar : public TConsultaCartera {
    Q_OBJECT
public:
    explicit Tfconsnotacredcar(QWidget* parent = nullptr);
    QLineEdit *ETrm, *EAplicar;
    ds::ClientDataset* CTerceros;

private:
    int interfaz() override;
    int contabilice(int i) override;
};

class TfconsaplicaCar : public TConsultaCartera {
    Q_OBJECT
public:
    explicit TfconsaplicaCar(QWidget* parent = nullptr);
    ds::ClientDataset* CLineas;
    kit::Grid* DBGridEh1;

private:
    int interfaz() override;
    int contabilice(int i) override;
};

class Tfconsanticipocar : public TConsultaCartera {
    Q_OBJECT
public:
    explicit Tfconsanticipocar(QWidget* parent = nullptr);
    // The customer's branches, read when the tax id box is left.
    ds::ClientDataset* CSucursales;
    QLineEdit* ENit;
    QComboBox* CBSucursal;
    // Leaving the tax id box: the customer's branches, and the tax id checked.
    void salga_nit();
};

class Tfconsdevolucioncheque : public TConsultaCartera {
    Q_OBJECT
public:
    explicit Tfconsdevolucioncheque(QWidget* parent = nullptr);
    QLineEdit *ECodCuenta, *ENumCuenta;

private:
    int interfaz() override;
    int contabilice(int i) override;
};
