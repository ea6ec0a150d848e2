#pragma once
// The purchase invoice import, a wizard of three child windows that stay open behind each
// other:
// - Tfimportarcmp1, "Importación de datos compras": kind ("Facturas"/"Remisiones"), date,
//   series of type 21, its next number and the warehouse, into Tfdm.importar_*.
// - Tfimportarcmp2, "Importación de datos compras 2/3": the file, its kind, separator and
//   quote, into Tfdm.importar_*.
// - Tfimportarcmp3, "Importación de datos compras 3/3": the column map of
//   IMPORTACION_INVENTARIO (kind 27 or 28) with "Columna" and "Importar" editable, and the
//   import: the file read by core::DelimitedReader, its records grouped into invoices by
//   importacion_compras::Agrupador, each invoice written by the frame's save (new id from
//   CAMBIE_ID_COMPRAS, header and lines in one apply) with the connection's NUMERO_FIJO
//   set so the file's numbers stay. Nothing is posted, copied or replicated.
//   One rule for whatever is wrong: the invoice is dropped whole, the import goes on with
//   the next, and the closing message counts the invoices written and lists, by file
//   line, the invoices refused and why: a value that does not convert, a zero byte, an
//   invoice left without lines, a series, supplier, warehouse or article that does not
//   exist (checked before the invoice is written), a character the database cannot hold,
//   figures (a line's, or the invoice's sums) past what the program can register, or the
//   database's own refusal. A line of quantity 0 follows the invoice window's rule
//   (dropped unless TMarcoCompra::lineas_en_cero()), a negative quantity is written; both
//   are listed too. The file is read as UTF-8 when it is valid UTF-8 (with or without its
//   byte-order mark), else as ISO 8859-1.

#include "purchasing/importacion_compras.h"
#include "shell/marcos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <map>

class Tfimportarcmp1 : public TMarco {
    Q_OBJECT
public:
    explicit Tfimportarcmp1(QWidget* parent = nullptr);
    ds::ClientDataset *CPrefijos = nullptr, *CBodegas = nullptr;
    QComboBox *CBImportar = nullptr, *CBPrefijo = nullptr, *CBBodega = nullptr;
    QWidget* GBFactura = nullptr;   // "Datos de la factura"
    kit::DateBox* EFecha = nullptr;
    QLineEdit* ENumero = nullptr;
    QPushButton *BSiguiente = nullptr, *BCancelar = nullptr;
    void siguiente();
};

class Tfimportarcmp2 : public TMarco {
    Q_OBJECT
public:
    explicit Tfimportarcmp2(QWidget* parent = nullptr);
    QLineEdit* EArchivo = nullptr;
    QPushButton *BExplorar = nullptr, *BSiguiente = nullptr, *BCancelar = nullptr;
    QRadioButton *RBAncho = nullptr, *RBDelimitado = nullptr;
    QComboBox *CBSeparador = nullptr, *CBDelimitador = nullptr;
    void explore();
    void siguiente();
};

class Tfimportarcmp3 : public TMarcoMaestro {
    Q_OBJECT
public:
    explicit Tfimportarcmp3(QWidget* parent = nullptr);
    ds::ClientDataset* CMapa = nullptr;      // in memory: DATO, COLUMNA, NOMBRE, ANCHO, IMPORTAR
    ds::ClientDataset* CFactura = nullptr;   // the invoice being written
    ds::ClientDataset* CDetalle = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QProgressBar* Progreso = nullptr;
    QLineEdit* EActual = nullptr;
    QPushButton *BImportar = nullptr, *BCancelar = nullptr;
    // Runs the import; true when it reached the end of the file.
    bool importe();
    int escritas() const { return escritas_; }
    // The closing message: "Importación finalizada.", the invoices written, then the
    // refused invoices and the lines to look at, each "Línea n: why".
    QString resumen() const;

private:
    std::vector<importacion_compras::FilaMapa> mapa() const;
    // Checks, builds and saves the invoice; false (the reason listed) when it was refused.
    bool escriba(const importacion_compras::Factura& f);
    // Why the invoice cannot be written as it stands ("" when it can): no lines, or a
    // series, supplier, warehouse or article the database does not hold.
    QString revise(const importacion_compras::Factura& f);
    bool existe(const char* sql, const QString& codigo);
    void agregue_linea(const importacion_compras::Linea& l);
    int tipo_ = 0;
    int k_ = 0;   // totals rounded to 10^k
    bool cant_cero_ = false;
    int escritas_ = 0;
    QStringList rechazos_, avisos_;
    std::map<std::pair<QString, QString>, bool> existentes_;   // (statement, code) -> found
    // What the article services answered for a code, kept for the rest of the import:
    // the validation (with its messages) runs once per code, not once per line.
    struct Articulo {
        QString codigo, descripcion, unidad;
        Decimal iva, consumo, fomento;
    };
    std::map<QString, Articulo> articulos_;
    std::map<std::pair<QString, QString>, Decimal> factores_;
};
