/*
 * Builds four maintenance windows for classification lists on one shared base. Each constructor
 * creates its datasets, links any lower one to the level above with setMaster, stacks one grid per
 * level through nivel and ends with termine. The order matters: maestro has to be assigned before
 * termine, which hands it to abra, and the levels appear from top to bottom in the order of the
 * nivel calls. Saving goes through the inherited grabar, started by the F2 button.
 */
#include "sales/clasificacion.h"

#include "masterdata/fdmter.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QHBoxLayout>
#include <QLabel>

VELMORA_REGISTRE_VENTANA(TfGrupsCart)
VELMORA_REGISTRE_VENTANA(Tftiporela)
VELMORA_REGISTRE_VENTANA(Tfcanal)
VELMORA_REGISTRE_VENTANA(Tfsectores)

namespace {
// The literals are read as UTF-8, which keeps the accents of captions such as "Código" whatever
// the system's code page.
QString L(const char* s) { return QString::fromUtf8(s); }
constexpr int kMaestro = kit::NavMoves | kit::NavInsert | kit::NavDelete;
// The lower levels get a cancel button too; the top level has only moves, insert and delete.
constexpr int kDetalle = kMaestro | kit::NavCancel;
} // namespace

TMarcoClasificacion::TMarcoClasificacion(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarcoMaestro(parent, nombre, titulo) {}

// Stacks the grid and, in a row beneath it, its navigator. The grid is added with stretch 1, so
// two or three levels in one window share the spare height, while the trailing stretch of the
// navigator's row keeps the buttons together at the left.
kit::Grid* TMarcoClasificacion::nivel(ds::ClientDataset* d, const QString& rejilla_nombre, const QString& archivo,
                                      std::initializer_list<Columna> columnas, const QString& navegador_nombre,
                                      int botones) {
    kit::Grid* g = rejilla(d, rejilla_nombre, archivo, false);
    for (const Columna& c : columnas) {
        kit::GridColumn& col = g->addColumn(L(c.campo), L(c.titulo), c.ancho);
        if (c.casilla) col.setCheckBox();
    }
    kit::Navigator* nav = navegador(d, navegador_nombre, botones, false);
    cuerpo()->addWidget(g, 1);
    auto* fila = new QHBoxLayout;
    fila->addWidget(nav);
    fila->addStretch(1);
    cuerpo()->addLayout(fila);
    return g;
}

void TMarcoClasificacion::termine(QSize tamano, int opcion) {
    separe();
    boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    // The right is tested in the callback given to abra. A negative opcion short-circuits the
    // condition, so valide_acceso is not called at all; with 60 it is asked for that option of
    // "CARTERA".
    abra(tamano, {maestro}, [this, opcion] {
        if (opcion >= 0 && !fdm->valide_acceso(QStringLiteral("CARTERA"), opcion)) {
            kit::dialogs::information(kRechazo, this);
            throw ds::Abort();   // the window closes
        }
    });
}

// ---------------------------------------------------------------- receivables groups

TfGrupsCart::TfGrupsCart(QWidget* parent) : TMarcoClasificacion(parent, "FGrupsCart", "Grupos cartera") {
    maestro = CGrupos = datos("CGrupos", fdmter->TGrupocart->commandText());
    sin_codigo_se_descarta(CGrupos, "GRCA_COD");
    DBGridEh1 = nivel(CGrupos, "DBGridEh1", "grupos cartera",
                      {{"GRCA_COD", "Código", 50}, {"GRCA_NOMBRE", "Nombre", 160}, {"GRCA_DIAS", "Dias", 40},
                       {"GRCA_CARTPOS", "Cartera", 45, true}},
                      "DBNavigator1", kMaestro);
    termine({332, 265}, -1);   // the opener asks for the right
}

// ---------------------------------------------------------------- relationship types

Tftiporela::Tftiporela(QWidget* parent) : TMarcoClasificacion(parent, "Ftiporela", "Tipos de relación") {
    maestro = CRelacion = datos("CRelacion", fdmter->TRelacion->commandText());
    sin_codigo_se_descarta(CRelacion, "CORE_ID");
    // A new type starts as active; "S" is the value the check box column shows as ticked.
    CRelacion->onNewRecord = [](ds::ClientDataset& d) { d.field("CORE_ACTIVO") = "S"; };
    DBGridEh1 = nivel(CRelacion, "DBGridEh1", "grupos cartera",
                      {{"CORE_ID", "Código", 50}, {"CORE_NOM", "Nombre", 190}, {"CORE_ACTIVO", "Activo", 45, true}},
                      "DBNavigator1", kMaestro);
    termine({332, 265}, -1);
}

// ---------------------------------------------------------------- channels

Tfcanal::Tfcanal(QWidget* parent) : TMarcoClasificacion(parent, "Fcanal", "Canales de venta") {
    maestro = CCanal = datos("CCanal", fdmter->TCanal->commandText());
    CSubcanal = datos("CSubcanal", fdmter->TSubcanal->commandText());
    CSubcanal->setMaster(CCanal, "CANA_COD");
    max_errores = -1;
    DBGridEh1 = nivel(CCanal, "DBGridEh1", "Canales",
                      {{"CANA_COD", "Cód.", 50}, {"CANA_NOM", "Nombre", 280}, {"CANA_SCAU", "Centro aux.", 70}},
                      "DBNavigator1", kMaestro);
    cuerpo()->addWidget(new QLabel("Subcanal", this));
    DBGridEh2 = nivel(CSubcanal, "DBGridEh2", "Subcanales",
                      {{"SUBC_COD", "Código", 50}, {"SUBC_NOM", "Nombre", 280}, {"SUBC_DSCTO", "Dscto%", 60}},
                      "DBNavigator2", kDetalle);
    termine({560, 455}, 60);
}

// ---------------------------------------------------------------- sectors

Tfsectores::Tfsectores(QWidget* parent) : TMarcoClasificacion(parent, "Fsectores", "Sectores") {
    maestro = CSector = datos("CSector", fdmter->TSector->commandText());
    CSubsector = datos("CSubsector", fdmter->TSubsector->commandText());
    CSubsector->setMaster(CSector, "SECT_ID");
    CMicrosector = datos("CMicrosector", fdmter->TMicrosector->commandText());
    // The link needs both keys: a subsector is identified by its sector and its own code, so code
    // 1 of sector A and code 1 of sector B keep separate lists of microsectors.
    CMicrosector->setMaster(CSubsector, "SECT_ID;SSEC_ID");
    max_errores = -1;
    DBGridEh1 = nivel(CSector, "DBGridEh1", "Sectores", {{"SECT_ID", "Código", 60}, {"SECT_NOMBRE", "Nombre", 300}},
                      "DBNavigator1", kMaestro);
    cuerpo()->addWidget(new QLabel("Subsector", this));
    DBGridEh2 = nivel(CSubsector, "DBGridEh2", "Subsectores", {{"SSEC_ID", "Código", 60}, {"SSEC_NOMBRE", "Nombre", 300}},
                      "DBNavigator2", kDetalle);
    cuerpo()->addWidget(new QLabel("Microsector", this));
    DBGridEh3 = nivel(CMicrosector, "DBGridEh3", "Microsectores",
                      {{"MSEC_ID", "Código", 60}, {"MSEC_NOMBRE", "Nombre", 300}}, "DBNavigator3", kDetalle);
    termine({560, 455}, 60);
}
