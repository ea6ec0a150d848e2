/*
 * Calculates what to buy from one supplier and shows it as a pivot, one row per article and one
 * column per warehouse. calcule runs the queries, defina_pivote builds the columns from the
 * warehouses found, and the rows of CMovimes are then folded into CProv. CMovimes remains the
 * source for the printout and the orders, so escriba_fila writes pivot edits back to it and
 * cambie_detalle copies a detail edit into the pivot. The detail panel, the warehouse grid and the
 * report share CMovimes with its cursor and filter, so moving or filtering it for one affects the
 * others.
 */
#include "purchasing/sugproveedor.h"

#include "masterdata/fdmter.h"
#include "purchasing/informe_sugerido.h"
#include "purchasing/montos_compra.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfsugproveedor)

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The pivot's fixed columns: field, size (0: currency), title, width in characters.
struct Fija {
    const char* campo;
    int tamano;
    const char* titulo;
    int ancho;
};
// Drives the fields, the grid columns and the copy in calcule, so each name must also be a field
// of CMovimes. COSTO has to stay last: defina_pivote reaches it by position.
constexpr Fija kFijas[] = {{"CODART", 15, "Articulo", 80}, {"DESART", 60, "Descripcion", 200},
                           {"CODFAM", 3, "Fam.", 30},      {"CODGRP", 3, "Grp.", 30},
                           {"CODSUBG", 3, "Subg.", 30},    {"CODMAR", 3, "Fab.", 30},
                           {"CODSUBM", 3, "Marca", 30},    {"UNIDAD", 8, "Unidad", 80},
                           {"COSTO", 0, "Costo", 80}};
// Taken from the table's size, so it follows when a fixed column is added. With nine entries it is
// index 9.
constexpr int kPrimeraBodega = int(std::size(kFijas));   // the tenth column
// Serves as field name and as column title of the row total.
const QString kTotal = QStringLiteral("Total");

// Makes a hidden titled frame and hands its layout back through cuerpo. The constructor passes the
// same pl each time, so a panel must be filled before the next one is created.
QFrame* panel(QWidget* duenio, const char* nombre, const char* titulo, QVBoxLayout*& cuerpo) {
    auto* p = new QFrame(duenio);
    p->setObjectName(L(nombre));
    p->setFrameShape(QFrame::Panel);
    cuerpo = new QVBoxLayout(p);
    auto* t = new QLabel(L(titulo), p);
    t->setAlignment(Qt::AlignCenter);
    cuerpo->addWidget(t);
    p->hide();
    return p;
}

QPushButton* boton_panel(QWidget* duenio, const char* nombre, const char* texto) {
    auto* b = new QPushButton(L(texto), duenio);
    b->setObjectName(L(nombre));
    return b;
}

} // namespace

Tfsugproveedor::Tfsugproveedor(QWidget* parent) : TMarco(parent, L("Fsugproveedor"), L("Sugerido proveedor")) {
    // Holds the selection; CProv, further down, is the pivot and gets its fields only in
    // defina_pivote.
    CSel = new ds::ClientDataset(this, L("CSel"));
    CSel->addField(L("NIT"), ds::FieldType::Text, 20);
    CSel->addField(L("FECINI"), ds::FieldType::Date);
    CSel->addField(L("NREP"), ds::FieldType::Text, 10);
    // Both queries call the procedure with the same four parameters: the distinct warehouses of
    // the second become the columns into which the rows of the first are written.
    CMovimes = datos(L("CMovimes"), L("select * from sugerido_proveedor(:FECHA, :NIT, :NIVEL, :TIPO) order by desart, codbod"));
    CBodega = datos(L("CBodega"), L("select distinct codbod, nombod from sugerido_proveedor(:FECHA, :NIT, :NIVEL, :TIPO)"));
    CProv = new ds::ClientDataset(this, L("CProv"));
    // Attached after each opening, so the line total follows CANT wherever it is changed: the
    // warehouse grid, the detail panel or escriba_fila. A CANT of 12 at a COSTO of 2500 passes
    // 30000 to monto.
    CMovimes->afterOpen = [](ds::ClientDataset& d) {
        d.field(L("CANT")).onChange = [](ds::Field& f) {
            ds::ClientDataset& s = f.dataset();
            s.field(L("TOTAL")) = montos_compra::monto(f.asDecimal() * s.field(L("COSTO")).asDecimal());
        };
    };

    // ---- selection
    auto* f = formulario(CSel);
    Nit = f->text(L("NIT"), {}, L("Nit"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(L("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    SBterc = tres_puntos(L("SBterc"), [this] { ventanas::abra(L("Tfbuscprove")); });
    doble_clic(Nit, [this] { ventanas::abra(L("Tfbuscprove")); });
    Fecini = f->date(L("FECINI"), {}, L("Fecini"));
    Tipocmp = sugeridos::tipos_compra(this, false);
    Tipocmp->setCurrentIndex(1);
    NRep = f->text(L("NREP"), {}, L("NRep"));
    ckfiltro = new QCheckBox(L("Habilitar filtros"), this);
    ckfiltro->setObjectName(L("ckfiltro"));
    f->addRow(L("Proveedor:"), en_fila({Nit, SBterc, Edit1}));
    f->addRow(L("Fecha:"), en_fila({Fecini, new QLabel(L("Tipo de compra:"), this), Tipocmp}));
    f->addRow(L("Nivel reposición:"), en_fila({NRep, ckfiltro}));
    cuerpo()->addLayout(f->layout());
    // Checks the supplier when the box loses the focus, so the name beside it always comes from a
    // lookup and not from typing.
    al_evento(Nit, QEvent::FocusOut, [this] { acciones([this] { salga_nit(); }); });

    PEspera = sugeridos::panel_espera(this);
    cuerpo()->addWidget(PEspera);

    // ---- the pivot
    DBGridEh1 = rejilla(CProv, L("DBGridEh1"), L("Sugeridocompras"));
    DBGridEh1->setAllowInsert(false);
    DBGridEh1->setAllowDelete(false);
    DBGridEh1->setFooterVisible(true);
    connect(ckfiltro, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    // In a warehouse column the field name is the warehouse code, which muestre_detalle uses as
    // half of its key. A fixed column or Total gives a name that matches no warehouse row, and the
    // message appears.
    doble_clic(DBGridEh1, [this](int columna) {
        muestre_detalle(DBGridEh1->column(columna).fieldName());
        return true;
    });
    // Carries pivot edits back to CMovimes. It is off while calcule fills the pivot, because
    // escriba_fila moves the cursor of CMovimes, the very dataset calcule is walking at that
    // moment.
    CProv->beforePost = [this](ds::ClientDataset&) {
        if (!calculando_) escriba_fila();
    };

    // ---- "Detalle cálculo por bodega"
    QVBoxLayout* pl = nullptr;
    AdvPanel2 = panel(this, "AdvPanel2", "Detalle cálculo por bodega", pl);
    // The form works directly on the current row of CMovimes, so opening the panel means placing
    // that cursor first.
    detalle = new kit::Form(AdvPanel2, CMovimes);
    auto* g = new QGridLayout;
    const std::pair<const char*, const char*> kDetalle[] = {
        {"NOMBOD", "Bodega:"},           {"MINIMO", "Días ideal:"},       {"EXIST", "Existencia:"},
        {"OPTIMO", "Optimo:"},           {"PORCR", "Porcentaje:"},        {"ORDCMP", "Ordenes compra:"},
        {"ORDINV", "Ordenes Inv.:"},     {"PEDIDO", "Pedidos pendientes:"}, {"PROMEDIO", "Promedio venta dia:"},
        {"VENTANT", "Venta año anterior:"}, {"CANT", "Sugerido:"},        {"COSTO", "Costo:"},
        {"TOTAL", "Total:"}};
    int fila = 0;
    for (const auto& [campo, etiqueta] : kDetalle) {
        QLineEdit* e = std::string_view(campo) == "NOMBOD" ? detalle->text(L(campo), {}, L("E") + L(campo))
                                                           : detalle->number(L(campo), {}, L("E") + L(campo));
        // Only the suggested quantity can be typed; the rest explains how it came about. The
        // string_view makes this a comparison of text, where two plain char pointers would compare
        // addresses.
        if (std::string_view(campo) == "CANT") ECant = e;
        else {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        // Lays the fields out two per row, each as label and box. Entry 3 (OPTIMO) goes to row 1,
        // columns 2 and 3; entry 10 (CANT) goes to row 5, columns 0 and 1.
        g->addWidget(new QLabel(L(etiqueta), AdvPanel2), fila / 2, (fila % 2) * 2);
        g->addWidget(e, fila / 2, (fila % 2) * 2 + 1);
        ++fila;
    }
    pl->addLayout(g);
    SpeedButton13 = boton_panel(AdvPanel2, "SpeedButton13", "F2:Cambiar");
    SpeedButton8 = boton_panel(AdvPanel2, "SpeedButton8", "Esc: Salir");
    pl->addWidget(en_fila({SpeedButton13, SpeedButton8}));
    connect(SpeedButton13, &QPushButton::clicked, this, [this] { acciones([this] { cambie_detalle(); }); });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] {
        // muestre_detalle left the row in edit mode, so leaving without F2 has to undo it;
        // otherwise the typed quantity would remain pending on the shared dataset.
        if (CMovimes->isActive() && CMovimes->isEditing()) CMovimes->cancel();
        AdvPanel2->hide();
    });
    cuerpo()->addWidget(AdvPanel2);

    // ---- "Orden de compra por bodega"
    AdvPanel3 = panel(this, "AdvPanel3", "Orden de compra por bodega", pl);
    LBodega = new QComboBox(AdvPanel3);
    LBodega->setObjectName(L("LBodega"));
    BCerrar3 = boton_panel(AdvPanel3, "BCerrar3", "X");
    pl->addWidget(en_fila({new QLabel(L("Bodega:"), AdvPanel3), LBodega, BCerrar3}));
    // A second grid on CMovimes itself: it shows one warehouse by filtering the dataset, not by a
    // query of its own.
    DBGridEh2 = rejilla(CMovimes, L("DBGridEh2"), L("Sugeridocompras"), false);
    DBGridEh2->setAllowInsert(false);
    DBGridEh2->setAllowDelete(false);
    DBGridEh2->addColumn(L("CODART"), L("Código"), 80).setReadOnly();
    DBGridEh2->addColumn(L("DESART"), L("Descripción"), 200).setReadOnly();
    DBGridEh2->addColumn(L("CANT"), L("Cant."), 60);
    DBGridEh2->addColumn(L("UNIDAD"), L("Unidad"), 60).setReadOnly();
    DBGridEh2->addColumn(L("COSTO"), L("Costo:"), 70).setReadOnly();
    DBGridEh2->addColumn(L("TOTAL"), L("Total:"), 80).setReadOnly().setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh2->setFooterVisible(true);
    pl->addWidget(DBGridEh2, 1);
    pl->addWidget(navegador(CMovimes, L("DBNavigator2"), kit::NavMoves | kit::NavRefresh, false));
    // Changes made while the panel is hidden set no filter; the F5 button applies the current
    // warehouse when it shows the panel.
    connect(LBodega, &QComboBox::currentIndexChanged, this, [this] {
        if (AdvPanel3->isVisible()) acciones([this] { elija_bodega(); });
    });
    connect(BCerrar3, &QPushButton::clicked, this, [this] { acciones([this] { cierre_bodega(); }); });
    cuerpo()->addWidget(AdvPanel3, 1);

    // ---- "Informe de compras sugeridas"
    AdvPanel1 = panel(this, "AdvPanel1", "Informe de compras sugeridas", pl);
    pl->addWidget(new QLabel(L("Aliste la impresora y presione F2 para generar"), AdvPanel1));
    SpeedButton4 = boton_panel(AdvPanel1, "SpeedButton4", "F2: Imprimir");
    SpeedButton7 = boton_panel(AdvPanel1, "SpeedButton7", "F8: Diseñar");
    SpeedButton2 = boton_panel(AdvPanel1, "SpeedButton2", "Esc: Salir");
    pl->addWidget(en_fila({SpeedButton4, SpeedButton7, SpeedButton2}));
    // imprima does not wrap itself in acciones, so the caller does; disene does its own wrapping.
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { acciones([this] { imprima(); }); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { disene(); });
    connect(SpeedButton2, &QPushButton::clicked, AdvPanel1, &QWidget::hide);
    cuerpo()->addWidget(AdvPanel1);

    // ---- "Generar ordenes de compra"
    AdvPanel4 = panel(this, "AdvPanel4", "Generar ordenes de compra", pl);
    auto* modo = new QGroupBox(L("Generar orden"), AdvPanel4);
    modo->setObjectName(L("RPorbodGrupo"));
    auto* ml = new QHBoxLayout(modo);
    RPorbod = new QRadioButton(L("Por bodega"), modo);
    RPorbod->setObjectName(L("RPorbod"));
    RGeneral = new QRadioButton(L("General"), modo);
    RGeneral->setObjectName(L("RGeneral"));
    // Checked before the toggled signal is connected, so modo_generacion does not run during
    // construction. The disabled, empty prefix box below already matches this mode.
    RPorbod->setChecked(true);
    ml->addWidget(RPorbod);
    ml->addWidget(RGeneral);
    pl->addWidget(modo);
    Memo1 = new QPlainTextEdit(AdvPanel4);
    Memo1->setObjectName(L("Memo1"));
    LoPre = new QComboBox(AdvPanel4);
    LoPre->setObjectName(L("LoPre"));
    LoPre->setEnabled(false);
    auto* gl = new QFormLayout;
    gl->addRow(L("Observación:"), Memo1);
    gl->addRow(L("Prefijo:"), LoPre);
    pl->addLayout(gl);
    SpeedButton12 = boton_panel(AdvPanel4, "SpeedButton12", "F2: Grabar");
    SpeedButton11 = boton_panel(AdvPanel4, "SpeedButton11", "Esc: Salir");
    pl->addWidget(en_fila({SpeedButton12, SpeedButton11}));
    // One button of the pair is enough: RGeneral toggles both when it is chosen and when "Por
    // bodega" replaces it.
    connect(RGeneral, &QRadioButton::toggled, this, [this] { acciones([this] { modo_generacion(); }); });
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { acciones([this] { genere(); }); });
    connect(SpeedButton11, &QPushButton::clicked, AdvPanel4, &QWidget::hide);
    cuerpo()->addWidget(AdvPanel4);

    // ---- buttons and keys
    SpeedButton9 = boton(L("F2:Calcula"), L("SpeedButton9"), [this] { acciones([this] { calcule(); }); });
    SpeedButton3 = boton(L("F5: Ord x Bod"), L("SpeedButton3"), [this] {
        AdvPanel3->show();
        acciones([this] { elija_bodega(); });
    });
    SpeedButton5 = boton(L("F6: Ordenar"), L("SpeedButton5"), [this] { AdvPanel4->show(); }, Qt::Key_F6);
    SpeedButton10 = boton(L("F8:Existencia"), L("SpeedButton10"), [this] {
        if (!CProv->isActive() || CProv->isEmpty()) return;
        fdm->articulo_consulta = CProv->field(L("CODART")).asString();
        ventanas::abra(L("TFExistencias"));
    }, Qt::Key_F8);
    SpeedButton6 = boton(L("F9:Proveedores"), L("SpeedButton6"), [this] {
        if (!CMovimes->isActive() || CMovimes->isEmpty()) return;
        const QString codigo = CMovimes->field(L("CODART")).asString();
        if (codigo.isEmpty()) return;
        fdm->articulo_consulta = codigo;
        ventanas::abra(L("Tfprovxart"));
    }, Qt::Key_F9);
    SpeedButton1 = boton(L("F2: Imprimir"), L("SpeedButton1"), [this] { AdvPanel1->show(); });
    separe();
    SpeedButton14 = boton(L("Esc: Salir"), L("SpeedButton14"), [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F6), [this] {
        fdm->codigo_detalle = CMovimes->isActive() && !CMovimes->isEmpty() ? CMovimes->field(L("CODART")).asString()
                                                                            : QString();
        ventanas::abra(L("Tfdatosadicart"));
    });
    bindKey(Qt::Key_F2, [this] { acciones([this] { f2(); }); });
    bindKey(Qt::Key_Escape, [this] { esc(); });
    // The supplier search leaves its choice in fdmter, and it is collected when this window
    // becomes active again. The field is set first and then loaded into the box; the name is
    // looked up here because the box was not left by the user.
    connect(this, &kit::Window::activated, this, [this, f] {
        const QString nit = kit::take(fdmter->nit_elegido);
        if (!nit.isEmpty()) {
            CSel->field(L("NIT")) = nit;
            f->load();
            Edit1->setText(fdmter->nombre_proveedor(nit));
        }
        DBGridEh1->setFocus();
    });

    abra({}, {CSel}, [this, f] {
        // The settings are read once at opening; modo_generacion and genere use this copy.
        ajustes = sugeridos::lea_ajustes();
        CSel->append();
        CSel->field(L("FECINI")) = QDate::currentDate();
        CSel->field(L("NREP")) = L("50");
        f->load();
    });
}

// An empty supplier and an unknown one end the same way: no name, a message, and both the box and
// the field of CSel cleared. The field matters because genere and the report read the supplier
// from it, not from the box.
void Tfsugproveedor::salga_nit() {
    const QString nit = Nit->text().trimmed();
    const QString nombre = nit.isEmpty() ? QString() : fdmter->nombre_proveedor(nit);
    Edit1->setText(nombre);
    if (nombre.isEmpty()) {
        kit::dialogs::information(kNoProveedor, this);
        Nit->clear();
        CSel->field(L("NIT")) = QString();
    }
}

void Tfsugproveedor::espere(bool si) { sugeridos::espere(PEspera, si); }

// Rebuilds the pivot's structure for the warehouses now in CBodega, which must be open. The field
// order is a rule other methods count on: fixed fields, warehouses, Total. With warehouses 01 and
// 02 they take indexes 9 and 10, and Total takes 11.
void Tfsugproveedor::defina_pivote() {
    CProv->close();
    CProv->clearFields();
    for (const Fija& c : kFijas) {
        // Size 0 marks an amount, stored as a decimal with two places; the others are text of that
        // length.
        if (c.tamano) CProv->addField(L(c.campo), ds::FieldType::Text, c.tamano);
        else CProv->addDecimalField(L(c.campo), 2);
    }
    for (CBodega->first(); !CBodega->eof(); CBodega->next()) {
        ds::Field& b = CProv->addDecimalField(CBodega->field(L("CODBOD")).asString(), 4);
        // The total is kept by the field, so it follows both the filling in calcule and a quantity
        // typed in the grid.
        b.onChange = [this](ds::Field&) { total_fila(); };
    }
    // Must come after the last warehouse, since bodegas leaves out just the final field. It has no
    // change rule, so total_fila can write it without starting itself again.
    CProv->addDecimalField(kTotal, 4);
    CProv->createDataSet();
    DBGridEh1->clearColumns();
    for (const Fija& c : kFijas) DBGridEh1->addColumn(L(c.campo), L(c.titulo), c.ancho);
    // The same walk as for the fields, so that column and field positions agree.
    for (CBodega->first(); !CBodega->eof(); CBodega->next())
        DBGridEh1->addColumn(CBodega->field(L("CODBOD")).asString(), CBodega->field(L("NOMBOD")).asString(), 55)
            .setDisplayFormat(L("#,###.##"));
    DBGridEh1->addColumn(kTotal, kTotal, 55).setDisplayFormat(L("#,###.##")).setFooter(kit::FooterKind::Sum,
                                                                                      L("#,###.##"));
    for (int i = 0; i < kPrimeraBodega; ++i) {
        if (std::string_view(kFijas[i].campo) != "COSTO") DBGridEh1->column(i).setReadOnly();
    }
    // Locks COSTO, the one fixed column the loop passed over, and the next line locks Total. Only
    // the warehouse quantities stay editable.
    DBGridEh1->column(kPrimeraBodega - 1).setReadOnly();
    DBGridEh1->column(DBGridEh1->columnCount() - 1).setReadOnly();
}

// Finds the warehouses by position, between the fixed fields and Total. The names returned are the
// warehouse codes themselves, usable as field names in CProv and as CODBOD values in CMovimes.
QStringList Tfsugproveedor::bodegas() const {
    QStringList r;
    for (int i = kPrimeraBodega; i < CProv->fieldCount() - 1; ++i) r << CProv->field(i).name();
    return r;
}

// Adds the row up from scratch instead of applying the difference, so repeated edits cannot pile
// up: 4 and 6 give 10, and changing the 6 to 8 gives 12.
void Tfsugproveedor::total_fila() {
    Decimal t;
    for (const QString& b : bodegas()) t += CProv->field(b).asDecimal();
    CProv->field(kTotal) = t;
}

void Tfsugproveedor::escriba_fila() {
    const QString codart = CProv->field(L("CODART")).asString();
    // The warehouse panel may have CMovimes filtered to a single warehouse, which would hide the
    // row's other warehouses from locate. The filter is lifted for the walk and put back as it
    // was.
    const QString filtro = CMovimes->filter();
    const bool filtrado = CMovimes->filtered();
    CMovimes->setFiltered(false);
    for (const QString& b : bodegas()) {
        // An article need not have a row for every warehouse; pairs that do not exist are passed
        // over and no row is added.
        if (!CMovimes->locate(L("CODART;CODBOD"), {codart, b})) continue;
        CMovimes->edit();
        // Writing CANT also renews TOTAL through the rule attached in afterOpen.
        CMovimes->field(L("CANT")) = CProv->field(b).asDecimal();
        CMovimes->post();
    }
    CMovimes->setFilter(filtro);
    CMovimes->setFiltered(filtrado);
}

void Tfsugproveedor::calcule() {
    // Settles what is typed in the detail panel first, and stops there if the form does not accept
    // it; the datasets are closed further on.
    if (!detalle->commit()) return;
    const QString nit = Nit->text().trimmed();
    if (nit.isEmpty()) {
        kit::dialogs::information(kSinNit, this);
        return;
    }
    bool entero = false;
    // The conversion rejects an empty box as well as a text such as "5a", so the procedure always
    // gets a whole number.
    const int nivel = NRep->text().trimmed().toInt(&entero);
    if (!entero) {
        kit::dialogs::information(kSinNivel, this);
        return;
    }
    espere(true);
    // Keeps beforePost from writing back while the pivot is filled. The guard below resets it
    // together with the wait panel, also when a query fails.
    calculando_ = true;
    struct Fin {
        Tfsugproveedor* w;
        ~Fin() {
            w->calculando_ = false;
            w->espere(false);
        }
    } fin{this};
    AdvPanel2->hide();
    AdvPanel3->hide();
    // The two queries must get identical values, or a row could name a warehouse that has no
    // column. The filter goes too, since one left by the warehouse panel would keep rows out of
    // the pivot.
    for (ds::ClientDataset* d : {CBodega, CMovimes}) {
        d->close();
        d->setFilter(QString());
        d->setFiltered(false);
        d->setParam(L("FECHA"), CSel->field(L("FECINI")).asDate());
        d->setParam(L("NIT"), nit);
        d->setParam(L("NIVEL"), nivel);
        d->setParam(L("TIPO"), Tipocmp->currentData().toString());
    }
    CBodega->open();
    // Refilling the list changes its index several times; the signals are held back so that none
    // of those steps counts as a choice of warehouse.
    LBodega->blockSignals(true);
    LBodega->clear();
    for (CBodega->first(); !CBodega->eof(); CBodega->next())
        LBodega->addItem(CBodega->field(L("NOMBOD")).asString(), CBodega->field(L("CODBOD")).asString());
    LBodega->setCurrentIndex(LBodega->count() ? 0 : -1);
    LBodega->blockSignals(false);
    // Comes after CBodega is open, which supplies the columns, and before the loop, which writes
    // into them.
    defina_pivote();
    CMovimes->open();
    for (CMovimes->first(); !CMovimes->eof(); CMovimes->next()) {
        const QString codart = CMovimes->field(L("CODART")).asString();
        // Folds the rows by article. With rows A1/01/5 and A1/02/3, the first appends A1 and sets
        // column 01 to 5; the second finds A1 and sets column 02 to 3, and Total ends at 8. The
        // fixed columns, COSTO included, come from the article's first row.
        if (CProv->locate(L("CODART"), codart)) {
            CProv->edit();
        } else {
            CProv->append();
            for (const Fija& c : kFijas) CProv->field(L(c.campo)) = CMovimes->field(L(c.campo)).value();
        }
        CProv->field(CMovimes->field(L("CODBOD")).asString()) = CMovimes->field(L("CANT")).asDecimal();
        CProv->post();
    }
    // F9 and Shift+F6 read the article from the current row of CMovimes, so the cursor is left on
    // a row.
    if (!CMovimes->isEmpty()) CMovimes->last();
    CProv->first();
    DBGridEh1->recomputeFooters();
}

// The first two tests protect the reading of CODART inside the third: with no pivot row there is
// no article to look for. A successful locate also leaves CMovimes on the row the panel is to
// show.
void Tfsugproveedor::muestre_detalle(const QString& campo) {
    if (!CProv->isActive() || CProv->isEmpty() ||
        !CMovimes->locate(L("CODART;CODBOD"), {CProv->field(L("CODART")).asString(), campo})) {
        kit::dialogs::information(kSinSugerido + campo, this);
        return;
    }
    AdvPanel2->show();
    // The row enters edit mode before the form loads it, and stays so until F2 posts it or the
    // exit button cancels it.
    CMovimes->edit();
    detalle->load();
    ECant->setFocus();
}

void Tfsugproveedor::cambie_detalle() {
    if (!detalle->commit()) return;
    if (CMovimes->isEditing()) CMovimes->post();
    // The key and quantity are copied out before the pivot is touched: posting CProv runs
    // escriba_fila, which moves CMovimes through every warehouse of the article.
    const QString codart = CMovimes->field(L("CODART")).asString();
    const QString bodega = CMovimes->field(L("CODBOD")).asString();
    const Decimal cant = CMovimes->field(L("CANT")).asDecimal();
    if (CProv->locate(L("CODART"), codart)) {
        CProv->edit();
        // Total follows by itself through the change rule of the warehouse field.
        CProv->field(bodega) = cant;
        CProv->post();
    }
    AdvPanel2->hide();
    DBGridEh1->recomputeFooters();
}

void Tfsugproveedor::elija_bodega() {
    if (!CMovimes->isActive()) return;
    const QString bodega = LBodega->currentData().toString();
    // Compares with the warehouse code kept as item data, not with the name the box displays.
    CMovimes->setFilter(L("CODBOD = ") + ds::filterLiteral(bodega));
    CMovimes->setFiltered(true);
    DBGridEh2->recomputeFooters();
}

void Tfsugproveedor::cierre_bodega() {
    AdvPanel3->hide();
    // Posts a quantity still being typed before the filter changes, so that the edit is not left
    // hanging on a row.
    if (CMovimes->isActive() && CMovimes->isEditing()) CMovimes->post();
    CMovimes->setFilter(QString());
    CMovimes->setFiltered(false);
}

void Tfsugproveedor::imprima() {
    // Set up ahead of the checks, so CMovimes is without a filter after every way out, even when
    // there was nothing to print.
    struct Fin {
        ds::ClientDataset* d;
        ~Fin() {
            d->setFilter(QString());
            d->setFiltered(false);
        }
    } fin{CMovimes};
    if (!CMovimes->isActive() || CMovimes->isEmpty()) {
        kit::dialogs::information(sugeridos::kSinDatos, this);
        return;
    }
    // A row still in edit mode is posted so that the report shows the latest quantity.
    if (CMovimes->isEditing()) CMovimes->post();
    sugeridos::imprima(CMovimes, sugeridos::kPlantillaProveedor,
                       {{L("Tit"), L("Sugerido compras ") + Tfdm::fecha_texto(CSel->field(L("FECINI")).asDate())},
                        {L("Nit"), CSel->field(L("NIT")).asString()},
                        {L("Nombre"), Edit1->text()}},
                       this);
}

// Runs on each switch between the two modes. A prefix is chosen only for a general order; in the
// other mode the list is left empty and disabled.
void Tfsugproveedor::modo_generacion() {
    LoPre->clear();
    LoPre->setEnabled(RGeneral->isChecked());
    if (RGeneral->isChecked()) LoPre->addItems(sugeridos::prefijos(ajustes, fdm->sucursal, false));
}

void Tfsugproveedor::genere() {
    // Brings a pending edit into the rows the orders are made from.
    if (CMovimes->isActive() && CMovimes->isEditing()) CMovimes->post();
    if (!CMovimes->isActive()) CMovimes->first();   // not computed: the data-access error, nothing written
    sugeridos::Pedido p;
    p.nit = CSel->field(L("NIT")).asString();
    p.observacion = Memo1->toPlainText();
    // Tells sugeridos::genere which set of values applies: the general prefix and warehouse, or
    // the list of warehouses. Both are filled in either case, and the prefix is empty unless
    // "General" is chosen.
    p.general = RGeneral->isChecked();
    p.prefijo_general = LoPre->currentText();
    p.bodega_general = LBodega->currentData().toString();
    for (CBodega->first(); !CBodega->eof(); CBodega->next()) p.bodegas.push_back(CBodega->field(L("CODBOD")).asString());
    // The result is kept in the window after the panel closes.
    ultimas_ordenes = sugeridos::genere(*CMovimes, ajustes, p);
    AdvPanel4->hide();
}

// Gives F2 to the first visible panel in this order: detail, orders, print. Only one action runs
// per key press.
void Tfsugproveedor::f2() {
    if (AdvPanel2->isVisible()) cambie_detalle();
    else if (AdvPanel4->isVisible()) genere();
    else if (AdvPanel1->isVisible()) imprima();
}

void Tfsugproveedor::esc() {
    if (AdvPanel1->isVisible()) AdvPanel1->hide();
    else if (AdvPanel2->isVisible()) SpeedButton8->click();
    else if (AdvPanel4->isVisible()) AdvPanel4->hide();
    else closeWindow();
}

// Does not require calculated rows, so the template can be edited at any time. The values passed
// are the same three the printout gets.
void Tfsugproveedor::disene() {
    acciones([this] {
        if (CMovimes->isActive() && CMovimes->isEditing()) CMovimes->post();
        sugeridos::abra_disenador(CMovimes, sugeridos::kPlantillaProveedor,
                                  {{L("Tit"), L("Sugerido compras ") + Tfdm::fecha_texto(CSel->field(L("FECINI")).asDate())},
                                   {L("Nit"), CSel->field(L("NIT")).asString()},
                                   {L("Nombre"), Edit1->text()}},
                                  this);
    });
}
