#pragma once
// "Imprimir comprobante": one accounting voucher with its local or its NIIF lines, on the
// type-1 print format of its voucher type when the type prints on a format (F10: the
// "0000" format), else as the voucher report ("Comprobante" on letter paper, or
// "Comprobantemed" on 8.5 x 5.5 in). The voucher is the consecutive the accounting data
// module hands over (Tfdmcnt.consecutivo_comprobante), read when the user prints and left
// in place.

#include "printing/ventanaimpresion.h"

class QCheckBox;
namespace page {
class Listing;
}

class Tfimprcomproba : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprcomproba(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;   // "Cuentas NIIF"

    // The voucher report over the print data: "Comprobante" or "Comprobantemed".
    void disene(page::Listing& l, bool carta) const;

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    bool antes_del_formato() override;
    QString prefijo_formato(bool en_alterno) override;
    QString sin_formato() const override;
    void trabajos() override;

private:
    static Disposicion disposicion();
    QString tipo() const;
    void imprima_reporte();
};
