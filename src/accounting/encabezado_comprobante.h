#pragma once
// The voucher heading that the impairment test, the depreciation run and the write-off
// share: "Tipo:" (voucher types by name from Tfdm.TTipocomp), the prefix (the type's
// accounting series, Tfdm.TPrefconta), "Número:", "Fecha :" (the working year and the
// month's name, read-only) and "Día:" (a whole number, "1" when empty). The date of the
// row is Tfdmcnt.compone_fecha of the day, written when the day box is left and by
// ponga_fecha() before the row is saved.

#include "platform/ds/dataset.h"
#include "platform/kit/form.h"

#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;

class EncabezadoComprobante : public QObject {
    Q_OBJECT
public:
    // Editors over `forma`'s dataset, whose fields TICO_COD, PRCO_PREF and ENCO_NUMERO
    // take the heading and `campo_fecha` the composed date; added as rows of the form.
    EncabezadoComprobante(kit::Form* forma, const QString& campo_fecha);

    QComboBox* CBTipo;
    QComboBox* CBPrefijo;
    QLineEdit* ENumero;
    QLabel* LFecha;
    QLineEdit* EDia;

    // Reads the voucher types again and shows the working period; the day "1" when empty.
    void refresque();
    // The day as a whole number (ErrorConversion otherwise), its date into the row.
    void ponga_fecha();

private:
    void tipo_elegido(int indice);
    void prefijo_elegido(int indice);
    void numero_de_serie();
    ds::ClientDataset* fila() const { return forma_->dataset(); }

    kit::Form* forma_;
    QString campo_fecha_;
    bool llenando_ = false;
};
