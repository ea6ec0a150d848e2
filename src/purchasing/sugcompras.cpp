/*
 * Builds the window over an in-memory selection row and a query whose text is only put together at
 * calculation time. Changing either family reloads the group lists; compone_query turns the
 * selection into parameters, runs the query and goes back to the article that was current. The
 * order, supplier and article actions leave their key in a shared data module and then open
 * another window by name, so the key has to be stored first. Printing and designing work on the
 * same CMovimes as the grid: they filter it to one purchase type and lift the filter when the call
 * ends.
 */
#include "purchasing/sugcompras.h"

#include "masterdata/fdmter.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/informe_sugerido.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfsugcompras)

namespace {
// The literals carry accents ("Código", "Mínimo"), so they are converted explicitly as UTF-8.
QString L(const char* s) { return QString::fromUtf8(s); }
}

Tfsugcompras::Tfsugcompras(QWidget* parent) : TMarco(parent, L("Fsugcompras"), L("Compras sugeridas")) {
    CProv = new ds::ClientDataset(this, L("CProv"));
    for (const char* c : {"FAMINI", "FAMFIN", "GRPINI", "GRPFIN"}) CProv->addField(L(c), ds::FieldType::Text, 3);
    CProv->addField(L("FECINI"), ds::FieldType::Date);
    CProv->addField(L("DIAS"), ds::FieldType::Text, 2);
    CFamilias = datos(L("CFamilias"), L("SELECT FAIN_COD, FAIN_NOM FROM FAMILIA_INVENTARIO ORDER BY FAIN_COD"));
    // Needs a family before it can run, so it is not in the list opened by abra below; grupos_de
    // sets FAMILIA and opens it.
    CGrupos = datos(L("CGrupos"), L("SELECT GRIN_COD, GRIN_NOM FROM GRUPO_INVENTARIO WHERE FAIN_COD = :FAMILIA "
                                    "ORDER BY GRIN_COD"));
    // Has no SQL yet: compone_query writes it, because the where clause depends on the purchase
    // type chosen.
    CMovimes = datos(L("CMovimes"), {});

    // ---- selection
    auto* f = formulario(CProv);
    FamIni = f->choice(L("FAMINI"), QStringList{}, {}, L("FamIni"));
    FamFin = f->choice(L("FAMFIN"), QStringList{}, {}, L("FamFin"));
    GrpIni = f->choice(L("GRPINI"), QStringList{}, {}, L("GrpIni"));
    GrpFin = f->choice(L("GRPFIN"), QStringList{}, {}, L("GrpFin"));
    DiaP = f->choice(L("DIAS"), {L("1"), L("7"), L("15"), L("30"), L("60"), L("90")}, {}, L("DiaP"));
    Fecini = f->date(L("FECINI"), {}, L("Fecini"));
    Tipocmp = sugeridos::tipos_compra(this, true);
    ckfiltro = new QCheckBox(L("Habilitar filtros"), this);
    ckfiltro->setObjectName(L("ckfiltro"));
    f->addRow(L("Familias:"), en_fila({FamIni, FamFin}));
    f->addRow(L("Grupos:"), en_fila({GrpIni, GrpFin}));
    f->addRow(L("Dias promedio:"), en_fila({DiaP, new QLabel(L("Tipo de compra:"), this), Tipocmp}));
    f->addRow(L("Fecha:"), en_fila({Fecini, ckfiltro}));
    cuerpo()->addLayout(f->layout());
    // Both family fields feed the same handler, so the two group boxes list the groups of
    // whichever family changed last, not those of the whole range.
    for (const char* c : {"FAMINI", "FAMFIN"})
        CProv->field(L(c)).onChange = [this](ds::Field& campo) { grupos_de(campo.asString()); };

    PEspera = sugeridos::panel_espera(this);
    cuerpo()->addWidget(PEspera);

    // ---- the suggestion
    DBGridEh1 = rejilla(CMovimes, L("DBGridEh1"), L("Sugeridocompras"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->addColumn(L("CODART"), L("Código"), 80);
    DBGridEh1->addColumn(L("DESART"), L("Descripción"), 200);
    DBGridEh1->addColumn(L("NOMFAMI"), L("Familia"), 90);
    DBGridEh1->addColumn(L("NOMGRUPO"), L("Grupo"), 90);
    DBGridEh1->addColumn(L("NOMSUBG"), L("Subgrupo"), 90);
    DBGridEh1->addColumn(L("MINIMO"), L("Mínimo"), 60).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(L("PROMEDIO"), L("Promedio"), 60);
    DBGridEh1->addColumn(L("EXIST"), L("Existencia"), 60);
    DBGridEh1->addColumn(L("PEDIDO"), L("Pedidos"), 55);
    DBGridEh1->addColumn(L("ORDINV"), L("Ordenes"), 55);
    DBGridEh1->addColumn(L("CANT"), L("Cantidad"), 60).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum,
                                                                                                   L("#,###.00"));
    DBGridEh1->addColumn(L("UNIDAD"), L("Unidad"), 55);
    DBGridEh1->addColumn(L("TIPOCMP"), L("Tipo compra"), 70);
    DBGridEh1->addColumn(L("NOMPROV"), L("Proveedor"), 160);
    DBGridEh1->addColumn(L("COSTO"), L("Costo Unit."), 70).setDisplayFormat(L("#,###.00"));
    DBGridEh1->addColumn(L("TOTAL"), L("Total"), 80).setDisplayFormat(L("#,###.00")).setFooter(kit::FooterKind::Sum,
                                                                                               L("#,###.00"));
    DBGridEh1->setFooterVisible(true);
    connect(ckfiltro, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);

    // ---- print panel
    AdvPanel1 = new QFrame(this);
    AdvPanel1->setObjectName(L("AdvPanel1"));
    AdvPanel1->setFrameShape(QFrame::Panel);
    auto* pl = new QVBoxLayout(AdvPanel1);
    pl->addWidget(new QLabel(L("Informe de compras sugeridas"), AdvPanel1));
    Tipocomp = new QComboBox(AdvPanel1);
    Tipocomp->setObjectName(L("Tipocomp"));
    // The item data holds the full word because it is compared directly with the TIPOCMP column;
    // the codes of Tipocmp, by contrast, are translated in compone_query.
    Tipocomp->addItem(L("Directa"), L("DIRECTA"));
    Tipocomp->addItem(L("Orden previa"), L("ORDEN"));
    Tipocomp->addItem(L("Exterior"), L("EXTERIOR"));
    auto* tl = new QHBoxLayout;
    tl->addWidget(new QLabel(L("Tipo de compra:"), AdvPanel1));
    tl->addWidget(Tipocomp, 1);
    pl->addLayout(tl);
    auto* bl = new QHBoxLayout;
    SpeedButton4 = new QPushButton(L("F2: Imprimir"), AdvPanel1);
    SpeedButton4->setObjectName(L("SpeedButton4"));
    SpeedButton7 = new QPushButton(L("F8: Diseñar"), AdvPanel1);
    SpeedButton7->setObjectName(L("SpeedButton7"));
    SpeedButton2 = new QPushButton(L("Esc: Salir"), AdvPanel1);
    SpeedButton2->setObjectName(L("SpeedButton2"));
    bl->addWidget(SpeedButton4);
    bl->addWidget(SpeedButton7);
    bl->addWidget(SpeedButton2);
    pl->addLayout(bl);
    // imprima and disene wrap their own body in acciones, so they are connected without it, unlike
    // the actions of the buttons below.
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { imprima(); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { disene(); });
    connect(SpeedButton2, &QPushButton::clicked, AdvPanel1, &QWidget::hide);
    AdvPanel1->hide();
    cuerpo()->addWidget(AdvPanel1);

    // ---- buttons: only F5 and Shift+F6 are keys
    DBNavigator1 = navegador(CMovimes, L("DBNavigator1"), kit::NavMoves);
    SpeedButton9 = boton(L("F2:Calcula"), L("SpeedButton9"), [this] { acciones([this] { compone_query(); }); });
    SpeedButton3 = boton(L("F5: Actualizar"), L("SpeedButton3"), [this] { acciones([this] { actualice(); }); },
                         Qt::Key_F5);
    SpeedButton5 = boton(L("F6: Ordenar"), L("SpeedButton5"), [this] { acciones([this] { ordene(); }); });
    SpeedButton6 = boton(L("F8:Proveedores"), L("SpeedButton6"), [this] { acciones([this] { proveedores(); }); });
    SpeedButton1 = boton(L("F2: Imprimir"), L("SpeedButton1"), [this] {
        // The panel starts at "Directa" each time it is opened, whatever was printed before.
        Tipocomp->setCurrentIndex(0);
        AdvPanel1->show();
        Tipocomp->setFocus();
    });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] { acciones([this] { datos_adicionales(); }); });
    connect(this, &kit::Window::activated, this, [this] { DBGridEh1->setFocus(); });

    // The callback walks CFamilias, so that dataset is among those opened here. CMovimes stays
    // closed, which is why the row actions test isActive first.
    abra({}, {CProv, CFamilias}, [this, f] {
        const QStringList familias = [this] {
            QStringList r;
            for (CFamilias->first(); !CFamilias->eof(); CFamilias->next()) r << CFamilias->field(L("FAIN_COD")).asString();
            return r;
        }();
        for (QComboBox* c : {FamIni, FamFin}) c->addItems(familias);
        CProv->append();
        CProv->field(L("FAMINI")) = QString();
        // Together with the empty lower bounds, "zz" and "zzz" work as open ends: in plain
        // character order a code such as 010 or ABC falls between them, so the initial selection
        // leaves no such family or group out.
        CProv->field(L("FAMFIN")) = L("zz");
        CProv->field(L("GRPINI")) = QString();
        CProv->field(L("GRPFIN")) = L("zzz");
        CProv->field(L("FECINI")) = QDate::currentDate();
        CProv->field(L("DIAS")) = L("7");
        f->load();
    });
}

// Reopens the group query for one family and gives both group boxes the same list. The dataset is
// closed first so that the new parameter takes effect on opening.
void Tfsugcompras::grupos_de(const QString& familia) {
    CGrupos->close();
    CGrupos->setParam(L("FAMILIA"), familia);
    CGrupos->open();
    QStringList grupos;
    for (CGrupos->first(); !CGrupos->eof(); CGrupos->next()) grupos << CGrupos->field(L("GRIN_COD")).asString();
    for (QComboBox* c : {GrpIni, GrpFin}) {
        // clear() also wipes the current text, so it is kept aside and put back once the new list
        // is in; otherwise each change of family would lose the group already chosen.
        const QString texto = c->currentText();
        c->clear();
        c->addItems(grupos);
        c->setCurrentText(texto);
    }
}

void Tfsugcompras::espere(bool si) { sugeridos::espere(PEspera, si); }

// Builds and runs the query from the selection row. It remembers the current article beforehand,
// since closing CMovimes loses the position.
void Tfsugcompras::compone_query() {
    const QString codigo = CMovimes->isActive() && !CMovimes->isEmpty() ? CMovimes->field(L("CODART")).asString() : QString();
    espere(true);
    // Takes the wait panel down on every way out, also when opening the query throws. As a local
    // class of a member function it may call the private espere.
    struct Fin {
        Tfsugcompras* w;
        ~Fin() { w->espere(false); }
    } fin{this};
    CMovimes->close();
    const QString tipo = Tipocmp->currentData().toString();
    QString sql = L("select * from sugerido_total(:FECHA, :FAMINI, :FAMFIN, :GRPINI, :GRPFIN, :DIAS) ");
    // The condition and its parameter go together: TIPO is set further down under the same test.
    // The fragments start with a space so that the words stay apart, as in "... :DIAS)  where
    // TIPOCMP = :TIPO order by nomprov, desart".
    if (!tipo.isEmpty()) sql += L(" where TIPOCMP = :TIPO");
    sql += L(" order by nomprov, desart");
    CMovimes->setCommandText(sql);
    // Drops the parameters of the previous run; a TIPO left from a run with a purchase type would
    // have no place in a query without the where clause.
    CMovimes->clearParams();
    CMovimes->setParam(L("FECHA"), CProv->field(L("FECINI")).asDate());
    for (const char* c : {"FAMINI", "FAMFIN", "GRPINI", "GRPFIN"}) CMovimes->setParam(L(c), CProv->field(L(c)).asString());
    // DIAS is a text field, so "15" becomes 15 here; a text that is not a number gives 0.
    CMovimes->setParam(L("DIAS"), CProv->field(L("DIAS")).asString().toInt());
    // Translates the one-letter code of the box into the word stored in TIPOCMP: C gives DIRECTA,
    // R gives ORDEN, and whatever else is not empty gives EXTERIOR.
    if (!tipo.isEmpty())
        CMovimes->setParam(L("TIPO"), tipo == L("C") ? L("DIRECTA") : tipo == L("R") ? L("ORDEN") : L("EXTERIOR"));
    CMovimes->open();
    // The result of locate is not tested: an article that is no longer suggested is simply not
    // returned to.
    if (!codigo.isEmpty()) CMovimes->locate(L("CODART"), codigo);
    DBGridEh1->recomputeFooters();
}

// Runs the query with the parameters it already has. Changes made in the selection boxes since the
// last calculation count only after compone_query.
void Tfsugcompras::actualice() {
    espere(true);
    struct Fin {
        Tfsugcompras* w;
        ~Fin() { w->espere(false); }
    } fin{this};
    CMovimes->refresh();
    DBGridEh1->recomputeFooters();
}

void Tfsugcompras::ordene() {
    if (!CMovimes->isActive() || CMovimes->isEmpty()) return;
    const QString nit = CMovimes->field(L("NITPROV")).asString();
    // The access right is asked for only once there is a supplier to order from, so a row without
    // one ends quietly.
    if (nit.isEmpty() || !fdm->valide_acceso(L("COMPRAS"), 60)) return;
    // The order window is opened by name and gets no arguments; the supplier and the flag travel
    // through the data modules and must be in place before abra.
    fdmter->nit_elegido = nit;
    fdmcmp->abrir_orden_sugerida = true;
    if (!ventanas::abra(L("Tfordencomp"))) {
        // The window did not open, so nobody is there to take the hand-off. Both values are
        // withdrawn; otherwise an order window opened later for another purpose could find them.
        fdmter->nit_elegido.clear();
        fdmcmp->abrir_orden_sugerida = false;
    }
}

void Tfsugcompras::proveedores() {
    if (!CMovimes->isActive() || CMovimes->isEmpty()) return;
    const QString codigo = CMovimes->field(L("CODART")).asString();
    if (codigo.isEmpty()) return;
    // The article to consult is handed over through fdm, so it is set before the window opens.
    fdm->articulo_consulta = codigo;
    ventanas::abra(L("Tfprovxart"));
}

// Opens the window even with no current row. The code is then set to empty, which also overwrites
// the one left by an earlier call.
void Tfsugcompras::datos_adicionales() {
    fdm->codigo_detalle = CMovimes->isActive() && !CMovimes->isEmpty() ? CMovimes->field(L("CODART")).asString() : QString();
    ventanas::abra(L("Tfdatosadicart"));
}

// Joins the date and both ends of the range, each as family-group. With the initial selection the
// part after the date reads " Grupos:-...zz-zzz", because the lower codes are empty.
QString Tfsugcompras::titulo() const {
    return L("Sugerido compras ") + Tfdm::fecha_texto(CProv->field(L("FECINI")).asDate()) + L(" Grupos:") +
           CProv->field(L("FAMINI")).asString() + L("-") + CProv->field(L("GRPINI")).asString() + L("...") +
           CProv->field(L("FAMFIN")).asString() + L("-") + CProv->field(L("GRPFIN")).asString();
}

void Tfsugcompras::imprima() {
    acciones([this] {
        if (!CMovimes->isActive()) {
            kit::dialogs::information(sugeridos::kSinDatos, this);
            return;
        }
        // Declared after the isActive test, so the filter is only touched on an open dataset. It
        // lifts the filter on the empty-result return as well as after printing, giving the grid
        // all its rows back.
        struct Fin {
            ds::ClientDataset* d;
            ~Fin() {
                d->setFilter(QString());
                d->setFiltered(false);
            }
        } fin{CMovimes};
        // Narrows the rows already loaded without running the query again: "Orden previa" keeps
        // those whose TIPOCMP is ORDEN.
        CMovimes->setFilter(L("TIPOCMP = ") + ds::filterLiteral(Tipocomp->currentData().toString()));
        CMovimes->setFiltered(true);
        if (CMovimes->isEmpty()) {
            kit::dialogs::information(sugeridos::kSinDatos, this);
            return;
        }
        // The filter lasts only until this lambda ends, so the report has to read its rows within
        // the call.
        sugeridos::imprima(CMovimes, sugeridos::kPlantillaCompras, {{L("Tit"), titulo()}}, this);
    });
}

void Tfsugcompras::disene() {
    acciones([this] {
        // The preview shows the rows the print would: those of the panel's purchase type.
        struct Fin {
            ds::ClientDataset* d;
            ~Fin() {
                // Unlike printing, designing is allowed before anything was calculated, so the
                // dataset may be closed here and then has no filter to lift.
                if (!d->isActive()) return;
                d->setFilter(QString());
                d->setFiltered(false);
            }
        } fin{CMovimes};
        if (CMovimes->isActive()) {
            CMovimes->setFilter(L("TIPOCMP = ") + ds::filterLiteral(Tipocomp->currentData().toString()));
            CMovimes->setFiltered(true);
        }
        sugeridos::abra_disenador(CMovimes, sugeridos::kPlantillaCompras, {{L("Tit"), titulo()}}, this);
    });
}
