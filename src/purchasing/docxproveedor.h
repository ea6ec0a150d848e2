#pragma once
// "Documentos por proveedor": the modal picker of a supplier's source documents for a
// purchase document. The opener writes the source type (Tfdm.tipo_documento), the
// destination type (Tfdm.tipo_destino), the destination's date (Tfdm.fecha_documento) and
// the supplier (Tfdmter.nit_consulta); the supplier and the date are taken at creation.
// Enter or a double click hands back one document (Tfdmfact.id_factura, its prefix and
// number in Tfdm.documentos_elegidos; result 3); F4 consolidates the marked rows, in
// marking order, into a new run (Tfdm.id_consolidacion; result 1); F8 shows a row's
// pending lines; Esc closes (result 2).

#include "shell/marcos.h"

class Tfdocxproveedor : public TMarco {
    Q_OBJECT
public:
    explicit Tfdocxproveedor(QWidget* parent = nullptr);

    static constexpr int kUno = 3;   // modal result of one chosen document

    ds::ClientDataset* CDocumentos = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *ENit = nullptr, *ENombre = nullptr;
    QPushButton *BConsolidar = nullptr, *BSelecciona = nullptr, *BPendientes = nullptr, *BSalir = nullptr;

    void consolide();
    void seleccione();
    void vea_pendientes();

private:
    void liste(const QString& orden);
    QString nit_, fecha_, tipo_, destino_;
};
