#pragma once
// The receivables queries of one customer, read from the customer ledger through the
// procedures of db/company/sales/863_... (CARTERA_CLIENTE, MOVIMIENTO_CARTERA_DESDE_HASTA,
// HISTORICO_CARTERA_CLIENTE, ABONOS_DOCUMENTO_CARTERA, VENTAS_ARTICULO_CLIENTE,
// VENTAS_ANUALES_CLIENTE):
//   - Tfcartcliente "Cartera por cliente": the open documents at a cut-off date, with the
//     drill-down into each document, its payments, its provisional receipt and notes, the
//     selection of one document (Enter) or of the marked ones (F5, a CONSOLIDE_FALTANTES
//     run for a cash receipt), the reminder e-mail (F12) and the statement sent as
//     "Cartera.rtf";
//   - Tfmovcliente "Movimientos": the movements between two dates with both balances;
//   - Tfhistcartera "Histórico cartera": the balance per day, as a table or a chart;
//   - Tfabonoscli "Abonos al documento": the documents that settled one receivable;
//   - Tfvtasxarticli "Ventas por artículo" and Tfvtasanualesc "Ventas anulaes por
//     cliente": the customer's sales per article in a period and per month (a chart).

#include "shell/marcos.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <QLabel>

class GraficoHistorico;
class QChartView;
class QLineSeries;

namespace cartera_cliente {
// GENERAL / GENERAL "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA" is "SI": the
// receivables windows offer the currency box.
bool pregunta_tasa();
// The reminder's body (CRLF lines): the customer's name and contact, the cut-off date as
// shown, one line per row (type, prefix and number, date, due date, balance), the total
// when there is one, and the stored text 999 last.
struct FilaRecordatorio {
    QString tipo, documento, fecha, vence;
    Decimal saldo;
};
QString recordatorio(const QString& nombre, const QString& contacto, const QString& corte,
                     const std::vector<FilaRecordatorio>& filas, const QString& texto_final);
// An amount in the locale's currency style with two decimals (as the prints show them).
QString moneda(const Decimal& d);
} // namespace cartera_cliente

class Tfcartcliente : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfcartcliente(QWidget* parent = nullptr);
    ~Tfcartcliente() override;
    const QString nit;
    const bool consulta;   // Tfdm.modo_consulta as read at creation
    QLineEdit *ENit, *ENombre;
    QWidget* EFecha;
    QComboBox *CBSucursal, *CBMoneda;
    QCheckBox* CHFiltros;
    ds::ClientDataset *CSucursales, *CMonedas, *CConsolide;
    QPushButton *BConsultar, *BSalir, *BAbonos, *BSeleccionar, *BMarcados, *BReciprov, *BNotas, *BActualizar,
        *BCorreo, *BHistorico;

    void consulte_documento();   // F4
    void abonos();               // F8
    void seleccione();           // Enter
    void seleccione_marcados();  // F5
    void recibo_provisional();   // F7
    void notas();                // F9
    void historico();
    void recordatorio();         // F12: the reminder e-mail
    void envie_relacion();       // popup "Enviar por correo"
    // The newest note of the current row (its id; "" when none) opened in the note editor.
    void abra_nota();

private:
    void pida();
    void botones();
};

class Tfmovcliente : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfmovcliente(QWidget* parent = nullptr);
    const QString nit;
    QLineEdit *ENit, *ENombre, *ESaldoini, *ESaldofin;
    QWidget *EDesde, *EHasta;
    QComboBox *CBMoneda, *CBAgencia;
    QCheckBox* CHFiltros;
    ds::ClientDataset *CMonedas, *CAgencias;
    QPushButton *BConsultar, *BAbonos, *BReciprov, *BActualizar, *BSalir;
    void consulte_documento();   // F4, Enter, double click
    void abonos();               // F8
    void recibo_provisional();   // F7

private:
    void saldos();
    void pida();
};

class Tfhistcartera : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfhistcartera(QWidget* parent = nullptr);
    const QString nit;
    QLineEdit *ENit, *ENombre;
    QWidget *EDesde, *EHasta;
    QComboBox* CBSucursal;
    QCheckBox* CHFiltros;
    ds::ClientDataset* CSucursales;
    GraficoHistorico* Grafico;
    QPushButton *BHistorico, *BSalir;
    void alterne();   // table <-> chart

private:
    void grafique();
};

class Tfabonoscli : public TMarco {
    Q_OBJECT
public:
    explicit Tfabonoscli(QWidget* parent = nullptr);
    ds::ClientDataset* CAbonos;
    kit::Grid* DBGridEh1;
    QPushButton *BConsultar, *BSalir;
    void consulte();
};

class Tfvtasxarticli : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfvtasxarticli(QWidget* parent = nullptr);
    const QString nit;
    QLineEdit *ENit, *ENombre;
    QWidget *EDesde, *EHasta;
    QCheckBox* CHFiltros;
    QPushButton *BDetalle, *BSalir;
    void detalle();         // F8, double click
    void datos_articulo();  // Shift+F6
};

class Tfvtasanualesc : public TMarco {
    Q_OBJECT
public:
    explicit Tfvtasanualesc(QWidget* parent = nullptr);
    const QString nit;
    QLineEdit *ENit, *ENombre;
    ds::ClientDataset* CVentas;
    QChartView* Grafico;
    QLineSeries* Serie;
    QPushButton* BSalir;

protected:
    bool keyPreview(QKeyEvent* e) override;   // Esc, whatever the modifiers
};
