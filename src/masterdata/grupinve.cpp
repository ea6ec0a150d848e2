/*
 * Edits a three-level tree of inventory records and saves it through the base window. The
 * constructor links the three datasets by their codes, so moving in one grid changes what the
 * grids below it show, then sets the defaults for new rows and, once the data is open, the account
 * rules. Typed accounts go through the fields' change rules and double clicks through the picker;
 * the rules tell local from NIIF accounts by field list, the picker by column index. After a save
 * the window refreshes, replicates if that is immediate, and closes.
 */
#include "masterdata/grupinve.h"
#include "platform/core/literal.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmart.h"
#include "masterdata/replicacion.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(TFGrupinve)

namespace {


// An entry's position is its column index, counted from 0. The constructor's check-box and
// read-only columns and the ranges in the double-click handlers depend on it, so adding or moving
// an entry means adjusting those numbers too.
struct Columna {
    const char* campo;
    const char* titulo;
    int ancho;
};

// Grid columns in their order: double clicks go by index.
const Columna kFamilia[] = {
    {"FAIN_COD", "Cód.", 35},
    {"FAIN_NOM", "Nombre", 180},
    {"FAIN_BASEPRECIO", "Base Precio", 70},
    {"FAIN_DEC1818", "D.1818", 45},
    {"FAIN_CTAINV", "Cta.Inv.", 80},
    {"FAIN_CTAVNT", "Cta.Venta", 80},
    {"FAIN_CTADEV", "Cta.Dev.", 80},
    {"FAIN_CTAIVAC", "Cta.IvaC", 80},
    {"FAIN_CTAIVAV", "Cta.IvaV", 80},
    {"FAIN_CTACMP", "Cta.Compra", 80},
    {"FAIN_CTACOS", "Cta.Costos", 80},
    {"FAIN_CTARTFV", "Cta.RtfV", 80},
    {"FAIN_CTARTFC", "Cta.RtfC", 80},
    {"FAIN_CTAIVADV", "Cta.IVA DvV", 80},
    {"FAIN_CTAIVADC", "Cta. IVA DvC", 80},
    {"FAIN_CTAINVNIIF", "Cta.Inv. Niif", 90},
    {"FAIN_CTAVTANIIF", "Cta. Vtas Niif", 90},
    {"FAIN_CTADEVNIIF", "Cta. Dev Niif", 90},
    {"FAIN_CTAIVACNIIF", "Cta. IVA Cmp Niif", 90},
    {"FAIN_CTAIVAVNIIF", "Cta. IVA Vta Niif", 90},
    {"FAIN_CTACMPNIIF", "Cta.Compras Niif", 90},
    {"FAIN_CTACOSNIIF", "Cta. Costo Niif", 90},
    {"FAIN_CTARTFVNIIF", "Cta. Rtfte V Niif", 90},
    {"FAIN_CTARTFCNIIF", "Cta.Rtfte C Niif", 90},
    {"FAIN_CTAIVDVNIIF", "Cta. IVA DvV Niif", 90},
    {"FAIN_CTAIVDCNIIF", "Cta. IVA DvC Niif", 90},
};

// Positions 7 to 17 hold local accounts and 18 to 28 NIIF accounts. Base and percentage follow at
// 29 and 30, and the picture mark at 31 is a calculated field added by vista_imagen, not a column
// of the table.
const Columna kGrupo[] = {
    {"GRIN_COD", "Cód.", 35},
    {"GRIN_NOM", "Nombre", 180},
    {"GRIN_COMI", "%Com.", 50},
    {"GRIN_DSCTO", "%Dscto", 50},
    {"GRIN_COMIM", "$Comi", 60},
    {"GRIN_SUGAUTO", "Sug.Auto", 55},
    {"GRIN_IDTIENDA", "IdTienda", 55},
    {"GRIN_CTAINV", "Cta.Inv.", 80},
    {"GRIN_CTAVNT", "Cta.Venta", 80},
    {"GRIN_CTADEV", "Cta.Dev.", 80},
    {"GRIN_CTACMP", "Cta.Compra", 80},
    {"GRIN_CTACOS", "Cta.Costos", 80},
    {"GRIN_CTAIVAV", "Cta.IvaV", 80},
    {"GRIN_CTAIVAC", "ta.IvaC", 80},
    {"GRIN_CTAIVADV", "Cta.IVA DV", 80},
    {"GRIN_CTAIVADC", "Cta.IVA DC", 80},
    {"GRIN_CTARTFV", "Cta.RtfV", 80},
    {"GRIN_CTARTFC", "Cta.RtfC", 80},
    {"GRIN_CTAINVNIIF", "Cta. Inv. Niif", 90},
    {"GRIN_CTAVTANIIF", "Cta. Vta. Niif", 90},
    {"GRIN_CTADEVNIIF", "Cta. Dev. Niif", 90},
    {"GRIN_CTACMPNIIF", "Cta. Compras Niif", 90},
    {"GRIN_CTACOSNIIF", "Cta. Costo Niif", 90},
    {"GRIN_CTAIVAVNIIF", "Cta. IVA Vta Niif", 90},
    {"GRIN_CTAIVACNIIF", "Cta. IVA Cmp Niif", 90},
    {"GRIN_CTAIVDVNIIF", "Cta. IVA DvV Niif", 90},
    {"GRIN_CTAIVDCNIIF", "Cta. IVA DvC Niif", 90},
    {"GRIN_CTARTFVNIIF", "Cta. Rtfte V Niif", 90},
    {"GRIN_CTARTFCNIIF", "Cta.Rtfte C Niif", 90},
    {"GRIN_RTFBASE", "Base Rtf", 70},
    {"GRIN_RTFPORC", "%Rtf", 50},
    {"IMAGEN", "", 60},   // GRIN_IMAGEN
};

// No accounts at this level, which is why reglas_cuentas leaves CSubgrupo out.
const Columna kSubgrupo[] = {
    {"SGIN_COD", "Cód.", 35},
    {"SGIN_NOM", "Nombre", 180},
    {"SGIN_DESDE", "Num.Desde", 90},
    {"SGIN_HASTA", "Num.Hasta", 90},
    {"IMAGEN", "Imagen", 60},   // SGIN_IMAGEN
    {"SGIN_PMA", "PMA", 40},
};

// Account fields checked when typed (the NIIF ones include two that no column shows).
const char* const kFamiliaLocales[] = {"FAIN_CTAINV",  "FAIN_CTAVNT",  "FAIN_CTADEV",  "FAIN_CTAIVAC",
                                       "FAIN_CTAIVAV", "FAIN_CTACMP",  "FAIN_CTACOS",  "FAIN_CTARTFV",
                                       "FAIN_CTARTFC", "FAIN_CTAIVADV", "FAIN_CTAIVADC"};
const char* const kFamiliaNiif[] = {"FAIN_CTAINVNIIF",  "FAIN_CTAVTANIIF",  "FAIN_CTADEVNIIF",  "FAIN_CTAIVACNIIF",
                                    "FAIN_CTAIVAVNIIF", "FAIN_CTACMPNIIF",  "FAIN_CTACOSNIIF",  "FAIN_CTARTFVNIIF",
                                    "FAIN_CTARTFCNIIF", "FAIN_CTAIVDVNIIF", "FAIN_CTAIVDCNIIF", "FAIN_CTARTCRNIIF",
                                    "FAIN_CTARICANIIF"};
const char* const kGrupoLocales[] = {"GRIN_CTAINV",  "GRIN_CTAVNT", "GRIN_CTACMP",  "GRIN_CTACOS", "GRIN_CTAIVAV",
                                     "GRIN_CTAIVAC", "GRIN_CTADEV", "GRIN_CTARTFV", "GRIN_CTARTFC"};
const char* const kGrupoNiif[] = {"GRIN_CTAINVNIIF",  "GRIN_CTAVTANIIF",  "GRIN_CTADEVNIIF",  "GRIN_CTACMPNIIF",
                                  "GRIN_CTACOSNIIF",  "GRIN_CTAIVAVNIIF", "GRIN_CTAIVACNIIF", "GRIN_CTAIVDVNIIF",
                                  "GRIN_CTAIVDCNIIF", "GRIN_CTARTFVNIIF", "GRIN_CTARTFCNIIF", "GRIN_CTARTCRNIIF",
                                  "GRIN_CTARICANIIF"};

// A new family's accounts from the general accounts of the settings.
const std::pair<const char*, const char*> kCuentasGenerales[] = {
    {"CUENTA GENERAL DE INVENTARIO", "FAIN_CTAINV"},
    {"CUENTA GENERAL DE VENTAS", "FAIN_CTAVNT"},
    {"CUENTA GENERAL DE COSTO EN VENTAS", "FAIN_CTACOS"},
    {"CUENTA GENERAL DE IVA EN COMPRAS", "FAIN_CTAIVAC"},
    {"CUENTA GENERAL DE IVA EN VENTAS", "FAIN_CTAIVAV"},
};

// A new group's accounts from its family (same suffix).
const char* const kHeredadas[] = {"CTAINV", "CTAVNT", "CTACMP", "CTACOS", "CTAIVAV",
                                  "CTAIVAC", "CTADEV", "CTARTFV", "CTARTFC"};

// `hasta` is one past the last entry. The same grid is returned so that the call can wrap its
// creation.
kit::Grid* columnas(kit::Grid* g, const Columna* desde, const Columna* hasta) {
    for (const Columna* c = desde; c != hasta; ++c)
        g->addColumn(L(c->campo), L(c->titulo), c->ancho);
    return g;
}

// "IMAGEN": what the grid shows for a picture column.
void vista_imagen(ds::ClientDataset* d, const QString& campo) {
    d->addCalcField(QStringLiteral("IMAGEN"), ds::FieldType::Text, 20);
    // The handler runs long after this call, so it holds its own copy of the field name. It yields
    // only a text mark; the picture itself is shown by the panel.
    d->onCalcFields = [campo](ds::ClientDataset& x) {
        x.field(QStringLiteral("IMAGEN")) = x.field(campo).isNull() ? QString() : QStringLiteral("(Imagen)");
    };
}

// Saving is left to the window's F2 button, which applies the three levels together.
kit::Navigator* barra_navegacion(QWidget* duenio, const char* nombre, ds::ClientDataset* d) {
    auto* n = new kit::Navigator(duenio, L(nombre));
    n->setDataset(d);
    n->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel);
    return n;
}

} // namespace

// ---------------------------------------------------------------- window

TFGrupinve::TFGrupinve(QWidget* parent) : TMarcoMaestro(parent, "FGrupinve", "Grupos de inventario") {
    // The queries come from the datasets of fdmArt, which must therefore exist before this window
    // is created.
    maestro = CFamilia = datos("CFamilia", fdmArt->TFamilia->commandText());
    CGrupo = datos("CGrupo", fdmArt->TGrupos->commandText());
    CGrupo->setMaster(CFamilia, "FAIN_COD");
    CSubgrupo = datos("CSubgrupo", fdmArt->TSubgrupo->commandText());
    // Both codes are needed in the link: if families A and B each have a group 01, the group code
    // alone would show the subgroups of both.
    CSubgrupo->setMaster(CGrupo, "FAIN_COD;GRIN_COD");
    // The calculated fields are added before abra opens the data, and before the grids name them
    // as columns.
    vista_imagen(CGrupo, "GRIN_IMAGEN");
    vista_imagen(CSubgrupo, "SGIN_IMAGEN");
    // No limit of refused rows, so that one apply can report them all.
    max_errores = -1;
    sin_codigo_se_descarta(CFamilia, "FAIN_COD");
    sin_codigo_se_descarta(CGrupo, "GRIN_COD");
    sin_codigo_se_descarta(CSubgrupo, "SGIN_COD");
    CFamilia->onNewRecord = [this](ds::ClientDataset& d) { nueva_familia(d); };
    CGrupo->onNewRecord = [this](ds::ClientDataset& d) { nuevo_grupo(d); };

    DBGridEh1 = columnas(rejilla(CFamilia, "DBGridEh1", "FamInv", false), std::begin(kFamilia), std::end(kFamilia));
    DBGridEh1->column(3).setCheckBox();
    DBGridEh2 = columnas(rejilla(CGrupo, "DBGridEh2", "FamInv", false), std::begin(kGrupo), std::end(kGrupo));
    DBGridEh2->column(5).setCheckBox();
    // This column holds calculated text; the picture is changed through its panel, opened by a
    // double click.
    DBGridEh2->column(31).setReadOnly();
    DBGridEh3 = columnas(rejilla(CSubgrupo, "DBGridEh3", "FamInv", false), std::begin(kSubgrupo), std::end(kSubgrupo));
    DBGridEh3->column(4).setReadOnly();
    DBGridEh3->column(5).setCheckBox();
    DBNavigator1 = barra_navegacion(this, "DBNavigator1", CFamilia);
    DBNavigator2 = barra_navegacion(this, "DBNavigator2", CGrupo);
    DBNavigator3 = barra_navegacion(this, "DBNavigator3", CSubgrupo);
    PImagenGrupo = new TPanelImagen(this, "PImagenGrupo", "Imagen del grupo", CGrupo, "GRIN_IMAGEN");
    PImagenSubgrupo = new TPanelImagen(this, "PImagenSubgrupo", "Imagen del subgrupo", CSubgrupo, "SGIN_IMAGEN");
    Panel1 = replicacion::panel_progreso(this);

    // Families carry no picture, hence the null panel, which the loop skips.
    const std::tuple<kit::Grid*, kit::Navigator*, QWidget*> niveles[] = {
        {DBGridEh1, DBNavigator1, nullptr}, {DBGridEh2, DBNavigator2, PImagenGrupo}, {DBGridEh3, DBNavigator3, PImagenSubgrupo}};
    for (auto [grid, nav, panel] : niveles) {
        auto* fila = new QHBoxLayout;
        auto* columna = new QVBoxLayout;
        columna->addWidget(grid, 1);
        auto* barra_nav = new QHBoxLayout;
        barra_nav->addWidget(nav);
        barra_nav->addStretch(1);
        columna->addLayout(barra_nav);
        fila->addLayout(columna, 1);
        if (panel) fila->addWidget(panel);
        cuerpo()->addLayout(fila, 1);
    }
    cuerpo()->addWidget(Panel1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    doble_clic(DBGridEh1, [this](int columna) { return DBGridEh1DblClick(columna); });
    doble_clic(DBGridEh2, [this](int columna) { return DBGridEh2DblClick(columna); });
    doble_clic(DBGridEh3, [this](int columna) { return DBGridEh3DblClick(columna); });
    // Only these two grids have a picture panel to hide when the focus comes back to them.
    DBGridEh2->installEventFilter(this);
    DBGridEh3->installEventFilter(this);
    despues_de_grabar = [this] { tras_grabar(); };
    // The rules are attached to fields looked up by name, so they wait until abra reports that the
    // data is open.
    if (abra({700, 578}, {CFamilia}))
        reglas_cuentas();
}

void TFGrupinve::reglas_cuentas() {
    // The parameter is generic because the account lists have different lengths. The inner handler
    // copies `niif` and `this`, since it outlives this method.
    auto reglas = [this](ds::ClientDataset* d, const auto& campos, bool niif) {
        for (const char* c : campos)
            d->field(L(c)).onChange = [this, niif](ds::Field& f) { fdmcnt->revise_cuenta(f, niif, this); };
    };
    reglas(CFamilia, kFamiliaLocales, false);
    reglas(CFamilia, kFamiliaNiif, true);
    reglas(CGrupo, kGrupoLocales, false);
    reglas(CGrupo, kGrupoNiif, true);
}

void TFGrupinve::nueva_familia(ds::ClientDataset& d) {
    // Filling in defaults would otherwise fire the change rule of each account field, as if the
    // user had typed it.
    ds::RulesSuspended sin_reglas(d);
    for (const auto& [propiedad, campo] : kCuentasGenerales) {
        const QString cuenta = fdm->configuracion(L("INVENTARIO"), L("CONTABILIDAD"), L(propiedad));
        // An account that is not configured or has no name in the chart is left out, so the new
        // family starts without it.
        if (!fdmcnt->nom_cuenta(cuenta).isEmpty())
            d.field(L(campo)) = cuenta;
    }
}

void TFGrupinve::nuevo_grupo(ds::ClientDataset& d) {
    // An empty family set is still accepted while it is being edited, because the row being
    // entered already has values to copy.
    if (CFamilia->isEmpty() && !CFamilia->isEditing()) return;
    ds::RulesSuspended sin_reglas(d);
    // For CTAINV this copies FAIN_CTAINV into GRIN_CTAINV. It happens once, when the group is
    // created: a later change in the family does not reach its existing groups. NIIF accounts are
    // not among the suffixes and are not inherited.
    for (const char* sufijo : kHeredadas)
        d.field(L("GRIN_") + L(sufijo)) = CFamilia->field(L("FAIN_") + L(sufijo)).value();
}

bool TFGrupinve::DBGridEh1DblClick(int columna) {
    // Columns 0 to 3 hold no accounts; answering false leaves the cell to its own editor.
    if (columna < 4 || columna > 25 || CFamilia->isEmpty()) return false;
    // The field comes from the column itself, and the index only chooses the chart: 14 is
    // FAIN_CTAIVADC, local, and 15 is FAIN_CTAINVNIIF, NIIF.
    fdmcnt->elija_cuenta(CFamilia->field(DBGridEh1->column(columna).fieldName()), columna >= 15, this);
    return true;
}

bool TFGrupinve::DBGridEh2DblClick(int columna) {
    if (CGrupo->isEmpty()) return false;
    // Tested before the account range, because 31 lies outside 7 to 28 and would be turned away
    // there.
    if (columna == 31) {
        PImagenGrupo->show();
        PImagenGrupo->muestre();
        return true;
    }
    // The retention base and percentage, 29 and 30, also end here and are edited in the cell.
    if (columna < 7 || columna > 28) return false;
    fdmcnt->elija_cuenta(CGrupo->field(DBGridEh2->column(columna).fieldName()), columna >= 18, this);
    return true;
}

bool TFGrupinve::DBGridEh3DblClick(int columna) {
    if (CSubgrupo->isEmpty()) return false;
    // Done before the column is looked at, so a double click on the name starts editing as well,
    // even though the answer is then false.
    if (!CSubgrupo->isEditing()) CSubgrupo->edit();
    if (columna != 4) return false;
    PImagenSubgrupo->show();
    PImagenSubgrupo->muestre();
    return true;
}

bool TFGrupinve::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        if (obj == DBGridEh2) PImagenGrupo->hide();
        else if (obj == DBGridEh3) PImagenSubgrupo->hide();
    }
    // The event is only observed: the base class decides whether it goes on to the grid, so hiding
    // a panel does not stop the grid from taking the focus.
    return TMarcoMaestro::eventFilter(obj, ev);
}

// Runs from the base window's despues_de_grabar hook. The window closes with or without
// replication, but an exception from the refresh or the replication would leave it open.
void TFGrupinve::tras_grabar() {
    CFamilia->refresh();
    if (replicacion::inmediata()) {
        replicacion::Opciones opciones;
        opciones.panel = Panel1;
        // The code passed is that of the family current after the refresh, while the statements
        // cover the whole tree.
        replicacion::replique(u'G', CFamilia->field("FAIN_COD").asString(),
                              replicacion::sentencias(replicacion::grupos_inventario()), opciones);
    }
    closeWindow();
}
