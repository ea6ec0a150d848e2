/*
 * Edits districts and their zones in two linked grids, with movable panels over them for contact
 * days, maps, the route description and the settlement schedule. The constructor builds the
 * datasets, grids, panels and buttons, then opens the data; after that the user's double clicks,
 * buttons and keys drive everything. The zone grid follows the current district, and the panels
 * work on the current row of the grid they belong to. Contact days and route text go into the zone
 * row and wait there with its other changes, while the schedule is applied by itself when its
 * panel is continued.
 */
#include "sales/zonas.h"

#include "accounting/fdmcnt.h"
#include "masterdata/fdmter.h"
#include "sales/panel_dias.h"
#include "shell/fdm.h"
#include "shell/panel_imagen.h"
#include "shell/registro_ventanas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfzonas)

namespace {

// Decodes the literal as UTF-8, so accented captions and day names come out right whatever the
// system's locale.
QString L(const char* s) { return QString::fromUtf8(s); }

// RDB$DATABASE holds exactly one row in Firebird, so each SELECT gives one day and the union gives
// seven, from 1 for Monday to 7 for Sunday. The casts give each branch the same column type. The
// schedule grid looks ZOLE_DIA up here: the number is stored and the name is shown.
const char* const kDiasSql =
    "SELECT 1 AS DIA, CAST('Lunes' AS VARCHAR(10)) AS NOMBRE FROM RDB$DATABASE "
    "UNION ALL SELECT 2, CAST('Martes' AS VARCHAR(10)) FROM RDB$DATABASE "
    "UNION ALL SELECT 3, CAST('Miércoles' AS VARCHAR(10)) FROM RDB$DATABASE "
    "UNION ALL SELECT 4, CAST('Jueves' AS VARCHAR(10)) FROM RDB$DATABASE "
    "UNION ALL SELECT 5, CAST('Viernes' AS VARCHAR(10)) FROM RDB$DATABASE "
    "UNION ALL SELECT 6, CAST('Sábado' AS VARCHAR(10)) FROM RDB$DATABASE "
    "UNION ALL SELECT 7, CAST('Domingo' AS VARCHAR(10)) FROM RDB$DATABASE";

// Dragging the caption moves its panel within the window.
class Arrastre : public QObject {
public:
    // The panel is also the QObject parent, so the filter is destroyed with it and needs no other
    // owner.
    explicit Arrastre(QWidget* panel) : QObject(panel), panel_(panel) {}

protected:
    // A press stores the distance from the panel's corner to the cursor, and each move subtracts
    // it from the new cursor position. Pressing at (500, 300) with the panel at (200, 100) stores
    // (300, 200); dragging to (520, 310) then puts the panel at (220, 110). Both events are
    // consumed, and the rest go on to the label.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) {
            origen_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - panel_->pos();
            return true;
        }
        // A move event reports no single button, so the held ones have to be read from buttons().
        if (e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
            panel_->move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - origen_);
            return true;
        }
        return false;
    }

private:
    QWidget* panel_;
    QPoint origen_;
};

// A movable panel over the window with a caption, its contents and a button row.
QFrame* panel(QWidget* dueno, const QString& nombre, const QString& titulo, QVBoxLayout*& cuerpo) {
    auto* p = new QFrame(dueno);
    p->setObjectName(nombre);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    // The layout goes back through the reference, so a caller that reuses one variable gets it
    // pointed at the newest panel.
    cuerpo = new QVBoxLayout(p);
    auto* t = new QLabel(titulo, p);
    t->setAlignment(Qt::AlignCenter);
    t->setCursor(Qt::SizeAllCursor);
    t->installEventFilter(new Arrastre(p));
    cuerpo->addWidget(t);
    // A child that is not hidden explicitly would appear together with the window.
    p->hide();
    return p;
}

} // namespace

Tfzonas::Tfzonas(QWidget* parent) : TMarcoMaestro(parent, "Fzonas", "Distritos/Zonas") {
    // The district dataset doubles as the frame's master. Its query, like those of several others
    // here, is the text kept by the shared masterdata module, so a change there reaches this
    // window too.
    maestro = CZona = datos("CZona", fdmter->TZona->commandText());
    CSubzona = datos("CSubzona", fdmter->TSubzona->commandText());
    // Limits the zones to those whose ZONA_ID matches the current district.
    CSubzona->setMaster(CZona, "ZONA_ID");
    CZonaleg = datos("CZonaleg", fdmter->TZonaleg->commandText());
    CSucursales = datos("CSucursales", "SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID");
    CVendedores = datos("CVendedores", fdmter->TVendedor->commandText());
    CCobradores = datos("CCobradores", fdmter->TCobrador->commandText());
    CConductores = datos("CConductores", "select * from terceros where terc_conductor = 'S'");
    CDias = datos("CDias", L(kDiasSql));
    max_errores = -1;   // every failing row reported; the window stays while one failed

    // A new zone starts without discount and with no day marked in its three masks.
    CSubzona->onNewRecord = [](ds::ClientDataset& d) {
        d.field("SUBZ_DTO") = 0;
        d.field("SUBZ_VISITA") = 0;
        d.field("SUBZ_LLAMADA") = 0;
        d.field("SUBZ_ENTREGA") = 0;
    };
    // A schedule row belongs to the district the panel was opened for.
    CZonaleg->onNewRecord = [this](ds::ClientDataset& d) {
        if (!CZona->isEmpty()) d.field("ZONA_ID") = CZona->field("ZONA_ID").asString();
    };

    // Column order matters here: doble_clic_distrito goes by index. Counting from 0, the accounts
    // run from ZONA_CTAVENTAS at 3 to ZONA_CTAANTI at 8, and ZONA_BODEGA is 12. Inserting or
    // moving a column before these means changing the constants in the header.
    DBGridEh1 = rejilla(CZona, "DBGridEh1", "Distritos", false);
    DBGridEh1->addColumn("ZONA_ID", "Cód.", 35);
    DBGridEh1->addColumn("ZONA_NOM", "Nombre", 150);
    DBGridEh1->addColumn("SUCU_ID", "Agencia", 100).setLookupList(CSucursales, "SUCU_ID", "SUCU_NOMBRE").setLookupShowsName();
    DBGridEh1->addColumn("ZONA_CTAVENTAS", "Cta.Ventas", 75);
    DBGridEh1->addColumn("ZONA_CTACLIENTE", "Cta.Cliente", 75);
    DBGridEh1->addColumn("ZONA_CTARTFTE", "Cta.Retefte", 75);
    DBGridEh1->addColumn("ZONA_CTARIVA", "Cta.ReteIva", 75);
    DBGridEh1->addColumn("ZONA_CTARICA", "Cta.ReteIca", 75);
    DBGridEh1->addColumn("ZONA_CTAANTI", "Cta.anticipo", 75);
    DBGridEh1->addColumn("ZONA_SUPERVISOR", "CC Supervisor", 80);
    DBGridEh1->addColumn("ZONA_NOMSUPER", "Supervisor", 120);
    DBGridEh1->addColumn("ZONA_CENTRO", "Centro C.", 50);
    DBGridEh1->addColumn("ZONA_BODEGA", "Bod.", 35);
    const char* const comisiones[][2] = {{"ZONA_COMV", "V%"},   {"ZONA_COMVG", "V%Gr"}, {"ZONA_COMVR", "V%Dv"},
                                         {"ZONA_COMVRG", "V%DvG"}, {"ZONA_COME", "E%"},  {"ZONA_COMEG", "E%Gr"},
                                         {"ZONA_COMER", "E%Dv"}, {"ZONA_COMERG", "E%DvG"}};
    for (const auto& c : comisiones)
        DBGridEh1->addColumn(L(c[0]), L(c[1]), 45);
    DBNavigator1 = navegador(CZona, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete, false);

    // Here too the double clicks go by index: SUBZ_DTO is column 7 and SUBZ_SUBC is column 8,
    // counting from 0.
    DBGridEh2 = rejilla(CSubzona, "DBGridEh2", "Zonas", false);
    DBGridEh2->addColumn("SUBZ_COD", "Cód.", 35);
    DBGridEh2->addColumn("SUBZ_NOM", "Nombre", 150);
    DBGridEh2->addColumn("VEND_COD", "Vendedor", 120).setLookupList(CVendedores, "VEND_COD", "VEND_NOMBRE").setLookupShowsName();
    DBGridEh2->addColumn("COBR_COD", "Cobrador", 120).setLookupList(CCobradores, "COBR_COD", "COBR_NOM").setLookupShowsName();
    DBGridEh2->addColumn("COND_COD", "Conductor", 120).setLookupList(CConductores, "TERC_NIT", "TERC_NOM").setLookupShowsName();
    DBGridEh2->addColumn("SUBZ_FRANJA", "Franja", 80);
    DBGridEh2->addColumn("SUBZ_SECCION", "Seccion", 80);
    DBGridEh2->addColumn("SUBZ_DTO", "Dscto", 45);
    DBGridEh2->addColumn("SUBZ_SUBC", "Subcentro", 55);
    // The three masks cannot be typed in the grid; they are changed through the contact days
    // panel.
    DBGridEh2->addColumn("SUBZ_VISITA", "Visita", 40).setReadOnly();
    DBGridEh2->addColumn("SUBZ_ENTREGA", "Entrega", 40).setReadOnly();
    DBGridEh2->addColumn("SUBZ_LLAMADA", "Llamada", 40).setReadOnly();
    DBGridEh2->addColumn("CRAS_ID", "", 40);
    DBNavigator2 = navegador(CSubzona, "DBNavigator2", kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel,
                             false);

    for (auto [grid, nav] : {std::pair{DBGridEh1, DBNavigator1}, std::pair{DBGridEh2, DBNavigator2}}) {
        cuerpo()->addWidget(grid, 1);
        auto* fila = new QHBoxLayout;
        fila->addWidget(nav);
        fila->addStretch(1);
        cuerpo()->addLayout(fila);
    }

    // ---- panels over the grids
    PDias = new PanelDias(this);
    // Takes the masks back from the days panel into the current zone. The row is left in edit, not
    // posted, so the change waits with the zone's other edits.
    PDias->al_continuar = [this](const PanelDias::Mascaras& m) {
        acciones([&] {
            // An empty dataset that is editing holds a first row still being entered, which counts
            // as a row; with neither there is nothing to write to.
            if (CSubzona->isEmpty() && !CSubzona->isEditing()) return;
            // A row already being edited or inserted is left in that state.
            if (!CSubzona->isEditing()) CSubzona->edit();
            CSubzona->field("SUBZ_LLAMADA") = m.llamada;
            CSubzona->field("SUBZ_VISITA") = m.visita;
            CSubzona->field("SUBZ_ENTREGA") = m.entrega;
        });
    };
    PMapazona = new TPanelImagen(this, "PMapazona", "Mapa del distrito", CZona, "ZONA_MAPA");
    PMapasubzona = new TPanelImagen(this, "PMapasubzona", "Mapa de la Subzona", CSubzona, "SUBZ_MAPA");
    for (TPanelImagen* p : {PMapazona, PMapasubzona}) {
        p->setAutoFillBackground(true);
        auto* cerrar = new QPushButton("Cerrar", p);
        cerrar->setObjectName("BCerrar");
        // Closing only hides the panel, since the same one is shown again on the next double
        // click.
        connect(cerrar, &QPushButton::clicked, p, &QWidget::hide);
        p->layout()->addWidget(cerrar);
    }

    QVBoxLayout* c = nullptr;
    PRuta = panel(this, "PRuta", L("Descripción de la ruta"), c);
    // The memo edits SUBZ_OBS of the current zone. It is created through the form bound to
    // CSubzona and then moved into the panel.
    MRuta = formulario(CSubzona)->memo("SUBZ_OBS", {}, "MRuta");
    MRuta->setParent(PRuta);
    c->addWidget(MRuta, 1);
    auto* continuar_ruta = new QPushButton("F2:Continuar", PRuta);
    continuar_ruta->setObjectName("BContinuarruta");
    connect(continuar_ruta, &QPushButton::clicked, this, [this] {
        acciones([this] {
            // Text that cannot be committed keeps the panel open, so the user stays on what must
            // be corrected.
            if (!kit::commitTyping(this)) return;
            PRuta->hide();
        });
    });
    c->addWidget(continuar_ruta, 0, Qt::AlignRight);

    // From here c points at the layout of this second panel; the route panel is already complete.
    PLegaliza = panel(this, "PLegaliza", L("Horario de legalización"), c);
    DBGridEh3 = rejilla(CZonaleg, "DBGridEh3", "Horario", false);
    DBGridEh3->setParent(PLegaliza);
    DBGridEh3->addColumn("ZONA_ID", "Zona", 40).setReadOnly();
    DBGridEh3->addColumn("ZOLE_DIA", "Dia", 90).setLookupList(CDias, "DIA", "NOMBRE").setLookupShowsName();
    DBGridEh3->addColumn("ZOLE_HORA", "Hora", 70);
    c->addWidget(DBGridEh3, 1);
    DBNavigator3 = navegador(CZonaleg, "DBNavigator3",
                             kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel | kit::NavRefresh, false);
    DBNavigator3->setParent(PLegaliza);
    auto* fila = new QHBoxLayout;
    fila->addWidget(DBNavigator3);
    fila->addStretch(1);
    BContinuarleg = new QPushButton("F2:Continuar", PLegaliza);
    BContinuarleg->setObjectName("BContinuarleg");
    connect(BContinuarleg, &QPushButton::clicked, this, [this] { acciones([this] { continuar_legalizacion(); }); });
    fila->addWidget(BContinuarleg);
    c->addLayout(fila);

    // ---- buttons (F8 and F9 by mouse only)
    BVisitas = boton("F8: Visitas", "BVisitas", [this] { visitas(); });
    BEntregas = boton("F9: Entregas", "BEntregas", [this] { entregas(); });
    separe();
    // While the days panel is open F2 confirms that panel, and the window itself is not saved by
    // that press.
    BGrabar = boton("F2: Grabar", "BGrabar", [this] {
        if (PDias->abierto())
            PDias->continuar();
        else
            grabar();
    }, Qt::Key_F2);
    BCancelar = boton("ESC:Cancelar", "BCancelar", [this] { closeWindow(); });
    // The key is bound apart from the button: the button closes the window at once, while the key
    // first closes an open days or map panel.
    bindKey(Qt::Key_Escape, [this] { escape(); });

    doble_clic(DBGridEh1, [this](int columna) { return doble_clic_distrito(columna); });
    doble_clic(DBGridEh2, [this](int columna) { return doble_clic_zona(columna); });

    abra({808, 455}, {CSucursales, CVendedores, CCobradores, CConductores, CDias}, [this] {
        CZona->open();
        // The filter needs both a current agency and the setting. With agency 3 it reads "SUCU_ID
        // = 3 OR SUCU_ID = 0", so districts of agency 0 appear for every agency. With current
        // agency 0 all districts are listed.
        if (fdm->sucursal != 0 && fdm->configuracion("CARTERA", "GENERAL", "FILTRAR ZONAS DE CARTERA POR AGENCIAS") == "SI") {
            CZona->setFilter(QStringLiteral("SUCU_ID = %1 OR SUCU_ID = 0").arg(fdm->sucursal));
            CZona->setFiltered(true);
        }
        CZonaleg->open();
    });
}

// Account columns open the account picker on the clicked field, and the warehouse column opens the
// district's map. The result is true for these columns and false for the others or when there is
// no district row.
bool Tfzonas::doble_clic_distrito(int columna) {
    if (CZona->isEmpty() && !CZona->isEditing()) return false;
    if (columna >= kPrimeraCuenta && columna <= kUltimaCuenta) {
        ds::Field* campo = DBGridEh1->column(columna).field();
        if (campo) fdmcnt->elija_cuenta(*campo, false, this);   // the pick is taken unchecked
        return true;
    }
    if (columna == kBodega) {
        muestre_panel(PMapazona, {260, 240});
        PMapazona->muestre();
        return true;
    }
    return false;
}

// The discount column opens the zone's map and the subcentre column its route description; other
// columns return false.
bool Tfzonas::doble_clic_zona(int columna) {
    if (CSubzona->isEmpty() && !CSubzona->isEditing()) return false;
    if (columna == kDescuento) {
        muestre_panel(PMapasubzona, {260, 240});
        PMapasubzona->muestre();
        return true;
    }
    if (columna == kSubcentro) {
        muestre_panel(PRuta, {360, 220});
        MRuta->setFocus();
        return true;
    }
    return false;
}

void Tfzonas::muestre_panel(QWidget* p, QSize tamano) {
    p->resize(tamano);
    // Centres the panel: 260 by 240 in a window of 808 by 455 lands at (274, 107). In a window
    // smaller than the panel the position stops at 0, which keeps the caption within reach for
    // dragging.
    p->move(qMax(0, (width() - tamano.width()) / 2), qMax(0, (height() - tamano.height()) / 2));
    p->show();
    // The panels are siblings of the grids and of each other, so the one just shown has to be
    // brought to the front.
    p->raise();
}

void Tfzonas::visitas() {
    acciones([this] {
        if (CSubzona->isEmpty() && !CSubzona->isEditing()) return;
        // The order is calls, visits, deliveries, as the panel's mask structure expects. The
        // edited values return through al_continuar.
        PDias->muestre({CSubzona->field("SUBZ_LLAMADA").asInt(), CSubzona->field("SUBZ_VISITA").asInt(),
                        CSubzona->field("SUBZ_ENTREGA").asInt()});
    });
}

void Tfzonas::entregas() {
    acciones([this] {
        if (CZona->isEmpty()) return;
        if (CZona->isEditing()) CZona->post();   // the schedule names a district that has its code
        // Narrows the schedule to the current district. The filter stays set afterwards and is
        // replaced on the next opening; filterLiteral turns the code into a literal the filter can
        // compare.
        CZonaleg->setFilter(QStringLiteral("ZONA_ID = ") + ds::filterLiteral(CZona->field("ZONA_ID").asString()));
        CZonaleg->setFiltered(true);
        if (!CZonaleg->isActive()) CZonaleg->open();
        muestre_panel(PLegaliza, {300, 260});
        DBGridEh3->setFocus();
    });
}

// The order matters: typed text goes into the row, the row is posted, and only then are pending
// rows applied. A failure at any step leaves the panel open.
void Tfzonas::continuar_legalizacion() {
    if (!kit::commitTyping(this)) return;
    if (CZonaleg->isEditing()) CZonaleg->post();
    if (CZonaleg->applyUpdates(0) > 0) return;   // told by the error sink; the rows stay pending
    PLegaliza->hide();
}

// Each press closes one thing, tried in this order: days panel, district map, zone map. The window
// closes only when none of the three is open.
void Tfzonas::escape() {
    if (PDias->abierto())
        PDias->cierre();
    else if (PMapazona->isVisibleTo(this))
        PMapazona->hide();
    else if (PMapasubzona->isVisibleTo(this))
        PMapasubzona->hide();
    else
        closeWindow();   // discards every pending change
}
