/*
 * Edits the VAT rates in TARIFA_IVA: one grid row per rate, with its code, percentage, name and
 * the ledger accounts it uses. The constructor builds the dataset, then the grid, navigator and
 * buttons bound to it, and opens the data last. Accounts can be typed in the grid or picked by
 * double-clicking, and both paths go through fdmcnt.
 */
#include "masterdata/tarifiva.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QScreen>

VELMORA_REGISTRE_VENTANA(Tftarifiva)

namespace {

const QSize kTamano(703, 306);

struct Columna {
    const char* campo;
    const char* titulo;
};

// The order matters because the window addresses columns by position: 0 to 2 are code, percentage
// and name, 3 to 11 the ordinary accounts, 12 to 20 the NIIF ones. Inserting or moving an entry
// means adjusting the width set in the constructor and the limits in the double-click handler.
const Columna kColumnas[] = {
    {"TAIV_COD", "Cod."},
    {"TAIV_PORC", "Porc.%"},
    {"TAIV_NOMBRE", "Nombre"},
    {"TAIV_CTAVTA", "Cta.Ventas"},
    {"TAIV_CTADEV", "Cta.Devol."},
    {"TAIV_CTAIVACMP", "Cta.IVA compra"},
    {"TAIV_CTAIVAVNT", "Cta.IVA venta"},
    {"TAIV_CTAIVADV", "IVA DvV"},
    {"TAIV_CTAIVADC", "IVA DvC"},
    {"TAIV_CTAINV", "Cta.Inventario"},
    {"TAIV_CTACOMP", "Cta.Compras"},
    {"TAIV_CTACOSTO", "Cta.Costos"},
    {"TAIV_CTAVTANIIF", "Cta.Vtas NIIF"},
    {"TAIV_CTADEVNIIF", "Cta. Dev NIIF"},
    {"TAIV_CTAIVAVNIIF", "Cta. IVA Vta NIIF"},
    {"TAIV_CTAIVACNIIF", "Cta. IVA Cmp NIIF"},
    {"TAIV_CTAIVDVNIIF", "Cta. IVA DvV Niif"},
    {"TAIV_CTAIVDCNIIF", "Cta.IVA DvC Niif"},
    {"TAIV_CTAINVNIIF", "Cta. Inv.NIIF"},
    {"TAIV_CTACMPNIIF", "Cta. Cmp.NIIF"},
    {"TAIV_CTACOSNIIF", "Cta.Costo NIIF"},
};

} // namespace

Tftarifiva::Tftarifiva(QWidget* parent) : TMarcoMaestro(parent, "Ftarifiva", "Tarifas de IVA") {
    maestro = CTarifiva = datos("CTarifiva", "SELECT * FROM TARIFA_IVA");
    sin_codigo_se_descarta(CTarifiva, "TAIV_COD");
    DBGridEh1 = rejilla(CTarifiva, "DBGridEh1", "TarifasIVA");
    for (const Columna& c : kColumnas)
        DBGridEh1->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), 90);
    DBGridEh1->column(2).setWidth(160);
    doble_clic(DBGridEh1, [this](int columna) { return DBGridEh1DblClick(columna); });
    DBNavigator1 = navegador(CTarifiva, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    // Centred on the screen, wherever the main window stands.
    resize(kTamano);
    // The corner is computed in screen coordinates and then mapped into the widget that holds the
    // parent. On an available area of 1920 x 1040 at the origin, the centre is (959, 519) and the
    // corner (608, 366). Without that widget or a screen, the window is centred in the client area
    // instead.
    setPlacement([this](QSize cliente, int) {
        QWidget* area = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        QScreen* pantalla = screen();
        if (!area || !pantalla) return kit::centredGeometry(cliente, kTamano);
        const QPoint esquina = pantalla->availableGeometry().center() - QPoint(kTamano.width() / 2, kTamano.height() / 2);
        return QRect(area->mapFromGlobal(esquina), kTamano);
    });
    // The sales account's check is attached only if the dataset opened.
    if (abra({}, {CTarifiva}))
        CTarifiva->field("TAIV_CTAVTA").onChange = [this](ds::Field& f) { fdmcnt->revise_cuenta(f, false, this); };
}

bool Tftarifiva::DBGridEh1DblClick(int columna) {
    // Only account columns of an existing row open the picker. Column 4 edits TAIV_CTADEV with the
    // flag false; column 12, TAIV_CTAVTANIIF, is the first to pass true.
    if (columna < 3 || columna > 20 || CTarifiva->isEmpty()) return false;
    fdmcnt->elija_cuenta(CTarifiva->field(DBGridEh1->column(columna).fieldName()), columna >= 12, this);
    return true;
}
