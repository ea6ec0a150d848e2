#pragma once
// The settlement of a route sheet, `Tflegruteros` ("Legalización Rutero"): per invoice of
// the sheet the goods returned and what was collected, the resales and other collections
// of the trip, the expenses, the totals and the commissions of vendor and deliverer. It
// opens on the id in Tfdmfact.id_rutero and writes the sheet with its invoice lines and
// the four nested sets (RUTERO_DEVOLUCION and RUTERO_RECIBO under each invoice line,
// RUTERO_REFACTURA and RUTERO_OTROS_RECIBOS under the sheet) in one apply, then prints
// the valued sheet (Tfimprutero). The save locks the sheet first and writes nothing into
// one annulled or closed meanwhile (its typing stays in the window). It makes no receipt,
// return or invoice and posts nothing. The figures are liquidacion.h's.

#include "field_sales/liquidacion.h"
#include "shell/marcos.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tflegruteros : public TMarcoCaptura {
    Q_OBJECT
public:
    explicit Tflegruteros(QWidget* parent = nullptr);

    enum class Panel { Ninguno, Devolucion, Recibo, Reventa, Otros };

    ds::ClientDataset* CRutero = nullptr;
    ds::ClientDataset* CRuterodet = nullptr;
    ds::ClientDataset* CDevolucion = nullptr;   // RUTERO_DEVOLUCION of the current invoice line
    ds::ClientDataset* CRecibo = nullptr;       // RUTERO_RECIBO of the current invoice line
    ds::ClientDataset* CRefactura = nullptr;    // RUTERO_REFACTURA of the sheet
    ds::ClientDataset* COtros = nullptr;        // RUTERO_OTROS_RECIBOS of the sheet
    // Lists
    ds::ClientDataset* CPrefFact = nullptr;   // sales invoice prefixes with a valid authorization
    ds::ClientDataset* CPrefRdc = nullptr;    // receipt prefixes (61)
    ds::ClientDataset* CPrefDev = nullptr;    // return prefixes (33)
    ds::ClientDataset* CCajas = nullptr;
    ds::ClientDataset* CZonas = nullptr;
    ds::ClientDataset* CRutas = nullptr;
    ds::ClientDataset* CMotivos = nullptr;
    ds::ClientDataset* CFormas = nullptr;
    ds::ClientDataset* CBodegas = nullptr;
    ds::ClientDataset* CPuntos = nullptr;
    ds::ClientDataset* CVendedores = nullptr;

    kit::Grid* DBGridEh1 = nullptr;   // invoice lines
    kit::Grid* GDevolucion = nullptr;
    kit::Grid* GRecibo = nullptr;
    kit::Grid* GRefactura = nullptr;
    kit::Grid* GOtros = nullptr;
    QGroupBox* PDevolucion = nullptr;
    QGroupBox* PRecibo = nullptr;
    QGroupBox* PReventa = nullptr;
    QGroupBox* POtros = nullptr;
    QLabel* LFactura = nullptr;   // "Factura:" of the return and receipt panels
    QLabel* LCliente = nullptr;
    QLineEdit* NomClienteRv = nullptr;   // "Nombre Cliente:" of the resale panel
    QLineEdit* NomClienteOr = nullptr;   // "Nombre Cliente:" of other collections
    QWidget* BloqueComision = nullptr;
    QLabel* LHoraMax = nullptr;
    QLabel* LRegistro = nullptr;
    QWidget* PAnulado = nullptr;
    QLabel* LRazon = nullptr;
    QPushButton* BGrabar = nullptr;
    QPushButton* BCalcular = nullptr;
    QPushButton* BReventa = nullptr;
    QPushButton* BRecaudos = nullptr;
    QCheckBox* CBCerrado = nullptr;
    QLineEdit* EComiVnd = nullptr;
    QLineEdit* EComiEnt = nullptr;
    QLineEdit* EComiVgr = nullptr;
    QLineEdit* EComiEgr = nullptr;

    // The footer, each figure by its caption ("Venta:", "Neto a recibir:" ...).
    QLabel* total(const QString& titulo) const;
    liquidacion::Totales totales;
    liquidacion::Comisiones comisiones;
    Decimal devoluciones_general, devoluciones_grupo;
    Decimal porcentaje_dev_general, porcentaje_dev_grupo;
    bool solo_lectura() const { return solo_lectura_; }
    Panel panel() const { return panel_; }

    // ---- what the keys, buttons and double clicks run
    void abra_devolucion();
    void abra_recibo();
    void abra_reventa();
    void abra_otros();
    void acepte_panel();    // F2 with a panel open
    void cancele_panel();   // Esc with a panel open
    void BotCalClick();     // "F5:Calcular"
    void muestre_totales();

private:
    void disene();
    void disene_paneles();
    void reglas();
    void reglas_paneles();
    void lea_ajustes();
    void abra_listas();
    void inicie();
    void porcentajes_y_horario();
    void hacer_solo_lectura();
    void muestre_comisiones();
    void numero_cambiado(ds::Field& f);
    void recibo_recalculado();
    void cliente_reventa(ds::Field& f);
    void articulo_reventa(ds::Field& f);
    void calcule_total_fac();
    void calcule_devolucion();
    void factura_otros(ds::Field& f);
    bool valide_liquidacion();
    bool cambios_pendientes() const;
    void muestre_panel(Panel p);
    QString ajuste(const char* categoria, const char* propiedad) const;
    liquidacion::ReglaLinea regla(bool iva_incluido) const;
    Decimal saldo_factura() const;
    static int siguiente(ds::ClientDataset* d, const char* campo);
    void activacion();

    Panel panel_ = Panel::Ninguno;
    bool solo_lectura_ = false;
    bool en_numero_ = false;
    bool en_recibo_ = false;
    bool en_linea_ = false;
    char parte_ = 'C';
    QString lista_cliente_;   // price list of the last resale customer
    // Settings read at opening
    bool validar_hora_ = false;
    int maximo_minutos_ = 0;
    bool preguntar_comision_ = false;
    bool por_distrito_ = false;
    QString accion_vencida_;
    bool consumo_en_base_ = false;
    bool redondear_ = false;
    int potencia_ = 0;
    QHash<QString, QLabel*> totales_;
    kit::Form* fc_ = nullptr;
};
