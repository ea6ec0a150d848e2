#pragma once
// The cash document prints: the cash receipt (61), the provisional receipt (65) and the
// payment voucher (62, or the cheque 72 / withdrawal 73 format of its bank movement). Each
// reads its print data, payment forms and (receipt, voucher) crossings and voucher lines
// once, at creation, from IMPR_RECICAJA / IMPR_RECIPROV / IMPR_EGRESO, IMPR_FORMAPAGO,
// IMPR_CRUCES and IMPR_CONTABILIZACION (db/company/sales/952_impr_caja.sql), and prints on the
// format of its prefix; after a print the window closes unless CAJA / DOCUMENTOS
// "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO" is "SI". Zero amounts print.
//
// Tfimprrecicaja: sections of their own, one after the other (documents, payments from
//   count 0; crossings of items not repeated and voucher lines from 1); F10 prints on
//   "0000" (kept); the stamp reaches the lowest item of the receipt's own format; "F12:Email".
// Tfimprreciprov: documents and payments share the count the final pass moves by; no F10
//   or e-mail.
// Tfimpregreso: the logo pass, then the four lists side by side on one line each (page 1
//   from count 1), the payment totals at their own place while payments remain, word-aware
//   text, empty amounts as 0; the format of the voucher, or of its bank movement's cheque
//   or withdrawal when the CAJA / EGRESOS settings ask for it; one more cheque copy for
//   the bank account the settings name; "F12:Email".

#include "printing_sales/impresion_ventas.h"

class Tfimprrecicaja : public VentanaImpresionVenta {
    Q_OBJECT
public:
    explicit Tfimprrecicaja(QWidget* parent = nullptr);

    ds::ClientDataset* CImppago = nullptr;     // IMPR_FORMAPAGO(61, id)
    ds::ClientDataset* CImpCruces = nullptr;   // IMPR_CRUCES(61, id)

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;

private:
    Vocabulario documentos_, pagos_, cruces_, contables_;
};

class Tfimprreciprov : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprreciprov(QWidget* parent = nullptr);

    ds::ClientDataset* CImppago = nullptr;     // IMPR_FORMAPAGO(65, id)

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;

private:
    Vocabulario documentos_, pagos_;
};

class Tfimpregreso : public VentanaImpresionVenta {
    Q_OBJECT
public:
    explicit Tfimpregreso(QWidget* parent = nullptr);

    ds::ClientDataset* CImppago = nullptr;     // IMPR_FORMAPAGO(62, id)
    ds::ClientDataset* CImpCruces = nullptr;   // IMPR_CRUCES(62, id)

    // "MONTO BANCO LETRAS": the words of an amount followed by "*" up to 255 characters.
    static QString letras_con_asteriscos(const QString& palabras);

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;
    QString prefijo_formato(bool en_alterno) override;
    int tipo_formato(bool en_alterno) override { return tipo_; }
    QString modulo_ajustes() const override;
    void trabajos() override;

private:
    fb::Value pago(const char* campo) const;   // a column of the current payment row

    Vocabulario documentos_, pagos_, totales_, contables_, cruces_;
    int tipo_ = 62;
    QString prefijo_;
};
