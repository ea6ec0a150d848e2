#pragma once
// Purchase queries, read-only child windows over the purchasing procedures:
// - Tfcmpxproveedor, "Compras por proveedor": COMPRAS_PROVEEDOR_MES of a period and the
//   user's branch, ordered by a column title; F8 opens the supplier's detail.
// - Tfdetallecmpprov, "Detalle compras por proveedor": DETALLE_COMPRAS_PROVEEDOR of
//   Tfdmter.nit_consulta; F4 opens the consultation of the invoice or return.
// - Tfcmpxarticulo, "Compras por artículo": COMPRAS_ARTICULO_MES, computed by F2, per
//   article or summed per group or family; F8 opens the article's detail.
// - Tfdetallecmpa, "Detalle compras por artículo": DETALLE_COMPRAS_ARTICULO of
//   Tfdm.articulo_elegido, every supplier.
// - Tfcmpxarti, "Compras por artículo": COMPRAS_ARTICULO_DETALLE of Tfdm.articulo_elegido
//   for the last twelve months, opened from the purchase capture windows.
// Every value reaches the procedures bound; an ORDER BY column comes from the grid's own
// columns. A procedure error reaches the error sink and leaves the list empty.

#include "shell/marcos.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Tfcmpxproveedor : public TMarco {
    Q_OBJECT
public:
    explicit Tfcmpxproveedor(QWidget* parent = nullptr);
    QDate desde, hasta;
    QString orden = QStringLiteral("NOMBRE");
    ds::ClientDataset* CProveedores = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::DateBox *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QPushButton *BActualizar = nullptr, *BDetalle = nullptr, *BSalir = nullptr;
    // Reads again and returns to the supplier that was current.
    void lea();
    void ordene(const QString& columna);
    void detalle();
};

// The detail of a supplier's or an article's purchase documents: the header line of the
// supplier or article, the period from Tfdm.fecha_desde/fecha_hasta, the grid ordered by
// a column title (FECDOC first), F4 and double click opening the consultation of the
// invoice or return behind the row, Shift+F12 moving to "Desde:", Esc closing.
class TDetalleCompras : public TMarco {
    Q_OBJECT
public:
    QDate desde, hasta;
    QString orden = QStringLiteral("FECDOC");
    ds::ClientDataset* CDetalle = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::DateBox *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QPushButton *BConsultar = nullptr, *BSalir = nullptr;
    void lea();
    void ordene(const QString& columna);
    void consulte();

protected:
    TDetalleCompras(QWidget* parent, const QString& nombre, const QString& titulo);
    // The window sets the statement (":ORDEN" stands for the order column; its values
    // are bound by name, DESDE and HASTA added), builds its grid outside cuerpo() with its
    // columns, then calls termine() with the exit caption.
    QString sentencia;
    std::vector<std::pair<QString, fb::Value>> valores;
    void termine(const QString& salir);
};

class Tfdetallecmpprov : public TDetalleCompras {
    Q_OBJECT
public:
    explicit Tfdetallecmpprov(QWidget* parent = nullptr);
    const QString nit;
    QLineEdit *ENit = nullptr, *ENombre = nullptr;
};

class Tfdetallecmpa : public TDetalleCompras {
    Q_OBJECT
public:
    explicit Tfdetallecmpa(QWidget* parent = nullptr);
    const QString articulo;
    QLineEdit *EArticulo = nullptr, *EDescripcion = nullptr;
};

class Tfcmpxarticulo : public TMarco {
    Q_OBJECT
public:
    explicit Tfcmpxarticulo(QWidget* parent = nullptr);
    QDate desde, hasta;
    ds::ClientDataset* CArticulos = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    kit::DateBox *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox *CBFiltros = nullptr, *CBGrupo = nullptr, *CBFamilia = nullptr;
    QLabel* PanelEspera = nullptr;   // "Calculando informe. Espere un momento..."
    QPushButton *BCalcula = nullptr, *BDetalle = nullptr, *BCancelar = nullptr;
    void calcule();
    void detalle();
    void datos_adicionales();
};

class Tfcmpxarti : public TMarco {
    Q_OBJECT
public:
    explicit Tfcmpxarti(QWidget* parent = nullptr);
    const QString articulo;
    QDate desde, hasta;
    ds::ClientDataset* CCompras = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit* EDescripcion = nullptr;
    kit::DateBox *EDesde = nullptr, *EHasta = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QWidget* Panel1 = nullptr;   // the button panel, shaded from Tfdm.color_ventana
    QPushButton *BActualizar = nullptr, *BConsultar = nullptr, *BSalir = nullptr;
    void lea();
    void consulte();
};
