#pragma once
// The sales invoice print and the payment bond print.
//
// Tfimprfactura prints one sales invoice (type 31) from IMPR_FACTURA(id, moneda) on the
// format of its prefix ("0000" on F10, kept; "EXTR" with the foreign-currency box ticked),
// with its voucher lines, on the sales-side profile (second printer, keep-open, zero
// suppression), and counts each invoice job when the copy counter is on. Then, as the
// settings and its three boxes ask: the withholding certificate (type 82, lowest prefix,
// IMPR_CERTRETE), the raffle tickets (type 84 of each ticket's prefix, IMPR_SORTEO, each
// ticket once per window, always on a printer) and the invoice's first payment bond through
// Tfimprbonopago. An invoice still open at the point of sale (FACT_TRANSMIT "S") is not
// printed: only Esc acts.
//
// Tfimprbonopago prints one payment bond (BONOS_PAGO, type 68) on the format of its own
// prefix in one pass, zero amounts included, and closes after every attempt. Alt alone
// held does nothing; F2 prints; Esc and F4 close.

#include "printing_sales/impresion_ventas.h"

#include <QCheckBox>
#include <map>
#include <optional>

class Tfimprfactura : public VentanaImpresionVenta {
    Q_OBJECT
public:
    explicit Tfimprfactura(QWidget* parent = nullptr);

    QCheckBox* ckcert = nullptr;
    QCheckBox* ckSorteo = nullptr;
    QCheckBox* ckmoneda = nullptr;
    ds::ClientDataset* CImprcert = nullptr;
    ds::ClientDataset* CImpSort = nullptr;

    int redondeo() const { return redondeo_; }
    bool bloqueada() const { return bloqueada_; }

    // The calculated line discount total of the current print row: CANT x DTOITMONTO plus
    // the three cascaded discounts, each rounded to a multiple of 10^redondeo (half even).
    std::optional<Decimal> dto_item_total() const;

protected:
    void al_crear() override;
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    bool moneda_extranjera() const override { return ckmoneda && ckmoneda->isChecked(); }
    bool puede_imprimir() const override { return !bloqueada_; }
    void trabajos() override;
    void despues_del_trabajo() override;

private:
    std::optional<Decimal> dec(const char* campo) const;
    void certificado();
    void sorteo();
    void bono();
    // The items the certificate and tickets share with the invoice (company, registration).
    void comunes_de(Vocabulario& v) const;

    int redondeo_ = 0;
    bool bloqueada_ = false;
    bool certificado_ = false;
    bool sorteo_ = false;
    std::optional<Decimal> sum_dtoit_;
    std::map<QString, fb::Value> consultas_;   // the lookups' answers of this print
    Vocabulario v_cert_, v_sorteo_;
    FormatoImpresion* fcert_ = nullptr;
    FormatoImpresion* fsorteo_ = nullptr;
};

class Tfimprbonopago : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprbonopago(QWidget* parent = nullptr);

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    bool keyPreview(QKeyEvent* e) override;
};
